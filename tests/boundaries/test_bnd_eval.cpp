// Boundary values of the new time level: series, ramp, rating curves, tidal and
// harmonic sums, tidal-database sums with their currents turned into grid axes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "boundaries/bnd_eval.h"
#include "model/model.h"
#include "support/test_support.h"

namespace {

constexpr double DEG = std::numbers::pi / 180.0;

Array1<float> arr(const std::vector<float>& v) {
  Array1<float> a(static_cast<int>(v.size()));
  for (int k = 1; k <= a.size(); ++k) a(k) = v[k - 1];
  return a;
}

void set_clock(Model& m, double hours, float ramp) {
  m.time.SIM_TIME_SEC = hours * 3600.0;
  m.time.SIM_TIME_SEC_SP = static_cast<float>(m.time.SIM_TIME_SEC);
  m.time.SIM_TIME_HOURS = m.time.SIM_TIME_SEC_SP / 3600.0f;
  m.time.RAMP_FACTOR = ramp;
}

// p(t) = 1 + t - 0.5 t^2 + 0.1 t^3 sampled at t = 0, 1, 2, 3, 4.
float cubic(float t) { return 1.0f + t - 0.5f * t * t + 0.1f * t * t * t; }

TEST(BndSeries, lagrange_in_time_with_held_ends_and_kept_window) {
  const Array1<float> X = arr({0, 1, 2, 3, 4});
  Array1<float> Y(5);
  for (int k = 1; k <= 5; ++k) Y(k) = cubic(X(k));
  struct Case {
    float t;
    int maxord;
    float expect;
  };
  const std::vector<Case> cases = {
      {1.7f, 3, cubic(1.7f)},                          // a cubic is reproduced by four points
      {3.5f, 3, cubic(3.5f)},                          // last window
      {0.25f, 1, Y(1) + 0.25f * (Y(2) - Y(1))},        // linear between neighbours
      {2.5f, 1, 0.5f * (Y(3) + Y(4))},
      {-1.0f, 3, Y(1)},                                // before the series: first value
      {9.0f, 3, Y(5)},                                 // after it: last value
      {1.0f, 2, Y(2)},                                 // on a point
  };
  int istart = 1;
  for (const Case& c : cases) {
    // The kept window start follows the calls forwards and backwards.
    EXPECT_NEAR(bnd_series_value(5, X, Y, c.t, c.maxord, istart), c.expect, 1e-5) << c.t;
    int fresh = 0;
    EXPECT_NEAR(bnd_series_value(5, X, Y, c.t, c.maxord, fresh), c.expect, 1e-5) << c.t;
  }
  // One point is a constant; no point gives 0.
  int s = 1;
  EXPECT_EQ(bnd_series_value(1, arr({5}), arr({2.5f}), 100.0f, 3, s), 2.5f);
  EXPECT_EQ(bnd_series_value(0, Array1<float>(), Array1<float>(), 1.0f, 3, s), 0.0f);
}

// A model with `n` wet cells of the given depths for rating curves.
void depths(Model& m, const std::vector<float>& h) {
  m.flow.H.allocate(static_cast<int>(h.size()));
  for (int i = 1; i <= m.flow.H.size(); ++i) m.flow.H(i) = h[i - 1];
}

TEST(BndEval, ramp_offset_and_level_variation_of_water_level_strings) {
  for (float ramp : {0.0f, 0.5f, 1.0f}) {
    Model m;
    H_STR_RECORD& h = SINGLEWSE_ALLOC(m.bnd);
    h.NCELLS = 2;
    h.NTIMES = 3;
    h.IORDER = 1;
    h.TIMES = arr({0, 10, 20});
    h.WSECURV = arr({0, 1, 0});
    h.WSEOFFSET = 0.3f;
    h.WSEVAR = arr({0.0f, -0.1f});
    h.WSEBND0 = arr({-0.5f, -0.5f});
    h.WSEBND = arr({9, 9});
    MHV_STR_RECORD& v = MULTIWSEVEL_ALLOC(m.bnd);
    v.NCELLS = 1;
    v.NTIMES = 2;
    v.TIMESWSE = arr({0, 10});
    v.WSEDATA.allocate(2, 1);
    v.WSEDATA(1, 1) = 1.0f, v.WSEDATA(2, 1) = 2.0f;
    v.IORDER = 1;
    // Velocities on their own times.
    v.NTIMESVEL = 3;
    v.TIMESVEL = arr({4, 6, 8});
    v.UDATA.allocate(3, 1);
    v.VDATA.allocate(3, 1);
    v.UDATA(1, 1) = 0.0f, v.UDATA(2, 1) = 1.0f, v.UDATA(3, 1) = 0.0f;
    v.VDATA(1, 1) = -1.0f, v.VDATA(2, 1) = -1.0f, v.VDATA(3, 1) = -1.0f;
    v.IORDERVEL = 1;
    v.WSEOFFSET = 0.5f;
    v.WSEBND0 = arr({0.2f});
    v.UBND0 = arr({0.4f});
    v.VBND0 = arr({0.0f});
    v.WSEBND = arr({0});
    v.UBND = arr({0});
    v.VBND = arr({0});
    Q_STR_RECORD& q = FLUX_ALLOC(m.bnd);
    q.QTYPE = 1;
    q.QCONST = 40.0f;
    set_clock(m, 5.0, ramp);
    BND_EVAL(m);
    // Level 0.5 at 5 h, plus the offset, plus each cell's variation.
    EXPECT_NEAR(m.bnd.H_STR(1).WSEBND(1), ramp * 0.8f + (1 - ramp) * -0.5f, 1e-6) << ramp;
    EXPECT_NEAR(m.bnd.H_STR(1).WSEBND(2), ramp * 0.7f + (1 - ramp) * -0.5f, 1e-6) << ramp;
    const MHV_STR_RECORD& r = m.bnd.MHV_STR(1);
    EXPECT_NEAR(r.WSEBND(1), ramp * 2.0f + (1 - ramp) * 0.2f, 1e-6) << ramp;
    EXPECT_NEAR(r.UBND(1), ramp * 0.5f + (1 - ramp) * 0.4f, 1e-6) << ramp;
    EXPECT_NEAR(r.VBND(1), -ramp, 1e-6) << ramp;
    EXPECT_NEAR(m.bnd.Q_STR(1).QBND, ramp * 40.0f, 1e-5) << ramp;
  }
}

TEST(BndEval, rating_curve_at_below_and_above_its_stages) {
  struct Case {
    std::vector<float> h;
    float q;
  };
  // Stages 1, 2, 4 m with discharges 10, 30, 50.
  const std::vector<Case> cases = {{{2.0f, 2.0f}, 30.0f}, {{1.0f, 2.0f}, 20.0f}, {{3.0f, 3.0f}, 40.0f},
                                   {{0.2f, 0.4f}, 10.0f}, {{5.0f, 7.0f}, 50.0f}};
  for (const Case& c : cases) {
    Model m;
    depths(m, {c.h[0], 9.0f, c.h[1]});
    Q_STR_RECORD& q = FLUX_ALLOC(m.bnd);
    q.QTYPE = 3;
    q.NCELLS = 2;
    q.CELLS.allocate(2);
    q.CELLS(1) = 1, q.CELLS(2) = 3;
    q.NSTAGE = 3;
    q.STAGE = arr({1, 2, 4});
    q.RFLOW = arr({10, 30, 50});
    set_clock(m, 1.0, 1.0f);
    BND_EVAL(m);
    EXPECT_NEAR(m.bnd.Q_STR(1).QBND, c.q, 1e-4) << c.h[0] << " " << c.h[1];
  }
}

TEST(BndEval, a_halved_redo_takes_the_values_of_its_own_earlier_time) {
  Model m;
  MH_STR_RECORD& s = MULTIWSE_ALLOC(m.bnd);
  s.NCELLS = 2;
  s.NTIMES = 5;
  s.IORDER = 3;
  s.TIMES = arr({0, 1, 2, 3, 4});
  s.WSEDATA.allocate(5, 2);
  for (int k = 1; k <= 5; ++k) {
    s.WSEDATA(k, 1) = cubic(s.TIMES(k));
    s.WSEDATA(k, 2) = 2.0f * s.TIMES(k);
  }
  s.WSEBND0 = arr({0, 0});
  s.WSEBND = arr({0, 0});
  for (double t : {3.6, 1.3, 3.9, 0.2}) {  // a step, its redo with half the step, ...
    set_clock(m, t, 1.0f);
    BND_EVAL(m);
    EXPECT_NEAR(m.bnd.MH_STR(1).WSEBND(1), cubic(static_cast<float>(t)), 1e-5) << t;
    EXPECT_NEAR(m.bnd.MH_STR(1).WSEBND(2), 2.0 * t, 1e-5) << t;
  }
}

TEST(TidalSums, m2_of_the_year_2000_against_its_closed_form) {
  // M2 of amplitude 1 m and phase 0 from 2000-01-01 00:00: f = 1.022, V0+u = 134.705.
  TH_STR_RECORD s;
  s.NCELLS = 2;
  s.NCON = 1;
  s.ISTIDAL = true;
  s.AMP = arr({1.0f});
  s.SPEED = arr({static_cast<float>(28.9841042 * DEG)});
  s.PHASE = arr({0.0f});
  s.F = arr({1.022f});
  s.VU = arr({static_cast<float>(134.705 * DEG)});
  s.PSI.allocate(2, 1, 0.0f);
  s.PSI(2, 1) = static_cast<float>(10.0 * DEG);  // the second cell 10 degrees later
  s.WSEVAR = arr({0.0f, 0.05f});
  s.WSEBND0 = arr({0, 0});
  s.WSEBND = arr({0, 0});
  // Speeds are held in single precision: after 8000 h the argument may be 2e-4 rad off.
  for (double t : {0.0, 3.1, 100.25, 8000.5}) {
    TH_STR_EVAL(s, t, t, 1.0f);
    const double arg = (28.9841042 * t + 134.705) * DEG;
    EXPECT_NEAR(s.WSEBND(1), 1.022 * std::cos(arg), 5e-4) << t;
    EXPECT_NEAR(s.WSEBND(2), 1.022 * std::cos(arg + 10.0 * DEG) + 0.05, 5e-4) << t;
  }
}

TEST(TidalSums, harmonic_and_tidal_forms_of_one_constituent) {
  auto string_of = [](bool tidal) {
    TH_STR_RECORD s;
    s.NCELLS = 1;
    s.NCON = 2;
    s.ISTIDAL = tidal;
    s.AMP = arr({0.8f, 0.3f});
    s.SPEED = arr({0.5f, 0.0f});  // the second is a steady component
    s.PHASE = arr({0.4f, 0.25f});
    s.F = arr({1.0f, 1.0f});
    s.VU = arr({0.0f, 0.0f});
    s.PSI.allocate(1, 2, 0.0f);
    s.PSI(1, 2) = 1.0f;
    s.WSEOFFSET = 0.1f;
    s.WSEVAR = arr({0.0f});
    s.WSEBND0 = arr({0.0f});
    s.WSEBND = arr({0.0f});
    return s;
  };
  TH_STR_RECORD tidal = string_of(true), harm = string_of(false);
  // A run starting at 0 h on 1 January: year time equals run time, f = 1, V0+u = 0.
  for (double t : {0.0, 2.0, 7.5}) {
    TH_STR_EVAL(tidal, t, t, 1.0f);
    TH_STR_EVAL(harm, t, t, 1.0f);
    const double expect = 0.1 + 0.8 * std::cos(0.5 * t - 0.4) + 0.3 * std::cos(1.0 - 0.25);
    EXPECT_NEAR(tidal.WSEBND(1), expect, 1e-6);
    EXPECT_NEAR(harm.WSEBND(1), expect, 1e-6);
  }
  // Harmonics count from the start of the run, tides from the start of the year.
  TH_STR_EVAL(tidal, 1.0, 25.0, 1.0f);
  TH_STR_EVAL(harm, 1.0, 25.0, 1.0f);
  EXPECT_NEAR(tidal.WSEBND(1), 0.1 + 0.8 * std::cos(12.5 - 0.4) + 0.3 * std::cos(0.75), 1e-5);
  EXPECT_NEAR(harm.WSEBND(1), 0.1 + 0.8 * std::cos(0.5 - 0.4) + 0.3 * std::cos(0.75), 1e-5);
  // No constituents: the offset and the variation; ramp 0: the initial level.
  TH_STR_RECORD none = string_of(true);
  none.NCON = 0;
  none.WSEVAR(1) = 0.02f;
  TH_STR_EVAL(none, 5.0, 5.0, 1.0f);
  EXPECT_NEAR(none.WSEBND(1), 0.12f, 1e-7);
  none.WSEBND0(1) = -0.4f;
  TH_STR_EVAL(none, 5.0, 5.0, 0.0f);
  EXPECT_EQ(none.WSEBND(1), -0.4f);
}

TEST(TidalSums, database_currents_turn_into_grid_axes_by_the_stored_grid_angle) {
  // One constituent: a 1 m/s northward current at the peak, level amplitude 0.5.
  struct Case {
    float rotangle;     // grid's stored angle, 360 minus the card angle
    float u, v;         // expected grid components at the peak
  };
  const std::vector<Case> cases = {{0.0f, 0.0f, 1.0f}, {270.0f, -1.0f, 0.0f}, {90.0f, 1.0f, 0.0f},
                                   {330.0f, -0.5f, std::sqrt(3.0f) / 2}};
  for (const Case& c : cases) {
    NTHV_STR_RECORD s;
    s.NCELLS = 1;
    s.NCON = 1;
    s.SPEED = arr({0.3f});
    s.F = arr({1.1f});
    s.VU = arr({0.2f});
    s.AMP.allocate(1, 1, 0.5f);
    s.PHASE.allocate(1, 1, 0.2f);
    s.AMPU.allocate(1, 1, 0.0f);
    s.PHASEU.allocate(1, 1, 0.0f);
    s.AMPV.allocate(1, 1, 1.0f / 1.1f);
    s.PHASEV.allocate(1, 1, 0.2f);
    s.ROTANGLE = c.rotangle;
    s.WSEOFFSET = 0.1f;
    s.WSEBND0 = arr({0}), s.UBND0 = arr({0}), s.VBND0 = arr({0});
    s.WSEBND = arr({0}), s.UBND = arr({0}), s.VBND = arr({0});
    // At year time 0 the argument 0.3 t + 0.2 - 0.2 is 0: the peak.
    NTHV_STR_EVAL(s, 0.0, 1.0f);
    EXPECT_NEAR(s.WSEBND(1), 0.1f + 0.55f, 1e-6) << c.rotangle;
    EXPECT_NEAR(s.UBND(1), c.u, 1e-5) << c.rotangle;
    EXPECT_NEAR(s.VBND(1), c.v, 1e-5) << c.rotangle;
    // Half the ramp: half way from the initial values.
    NTHV_STR_EVAL(s, 0.0, 0.5f);
    EXPECT_NEAR(s.VBND(1), 0.5f * c.v, 1e-5);
  }
  NTH_STR_RECORD w;
  w.NCELLS = 2;
  w.NCON = 1;
  w.SPEED = arr({0.3f});
  w.F = arr({1.1f});
  w.VU = arr({0.2f});
  w.AMP.allocate(2, 1, 0.5f);
  w.PHASE.allocate(2, 1, 0.2f);
  w.PHASE(2, 1) = 0.2f + static_cast<float>(std::numbers::pi);
  w.WSEBND0 = arr({0, 0}), w.WSEBND = arr({0, 0});
  NTH_STR_EVAL(w, 0.0, 1.0f);
  EXPECT_NEAR(w.WSEBND(1), 0.55f, 1e-6);
  EXPECT_NEAR(w.WSEBND(2), -0.55f, 1e-6);
}

}  // namespace
