// Transport capacity of the five formulas and the hiding and exposure correction, on the
// set-up basin with one class of 0.25 mm sand (or two classes for hiding), each cell
// given its own current, depth and waves. Expected values are the published formulas
// evaluated by hand for 2650 kg/m^3 sand in 1025 kg/m^3 water.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "sediment/lund_vork.h"
#include "sediment/sed_capac.h"
#include "sediment/sed_fixtures.h"
#include "sediment/sed_lib.h"
#include "waves/wave_flowgrid_lib.h"

using namespace sed_test;

namespace {

// One cell's flow, friction and waves.
struct CellState {
  float h = 2.0f, u = 0.0f, v = 0.0f;
  int wet = 1;
  float worb = 0.0f, per = 0.0f, ang = 0.0f, whgt = 0.0f, whgt2 = 0.0f, wlen = 0.0f, diss = 0.0f;
  float bsxy = 0.0f, coefman = 0.02f, cfrict = 0.003f;
};

void set_cell(Model& m, int i, const CellState& c) {
  m.flow.H(i) = c.h;
  m.flow.U(i) = c.u;
  m.flow.V(i) = c.v;
  m.flow.UV(i) = std::sqrt(c.u * c.u + c.v * c.v);
  m.flow.IWET(i) = c.wet;
  m.fric.BSXY(i) = c.bsxy;
  m.fric.COEFMAN(i) = c.coefman;
  m.fric.CFRICT(i) = c.cfrict;
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  if (w.WORB.allocated()) {
    w.WORB(i) = w.WORBREP(i) = c.worb;
    w.WPER(i) = c.per;
    w.WANG(i) = c.ang;
    w.WHGT(i) = c.whgt;
    w.WHGT2(i) = c.whgt2;
    w.WLEN(i) = c.wlen;
    w.WAVEDISS(i) = c.diss;
  }
}

// Wave fields on the flow grid, all zero, and the run mode of constant waves.
void with_waves(Model& m) {
  const int nd = m.geo.NCELLSD;
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  for (Array1<float>* a : {&w.WHGT, &w.WHGT2, &w.WPER, &w.WLEN, &w.WORB, &w.WORBREP, &w.WANG, &w.WAVEDISS})
    a->allocate(nd, 0.0f);
  m.tav.noptset = RUNMODE_FLOW_CONST_WAVES;
}

// The basin with one class of 0.25 mm, the formula of `capacity`; waves on the flow grid
// when asked for, with wave-induced transport when `induced`.
std::unique_ptr<Model> sand(const std::string& tag, const std::string& capacity, bool waves = false,
                            bool induced = false, int nx = 4, int ny = 3) {
  auto m = basin(tag, nx, ny);
  if (waves) with_waves(*m);
  sed_setup(*m, "SEDIMENT_GRAIN_SIZE 0.25\nTRANSPORT_FORMULA " + capacity + "\n" +
                    (induced ? "WAVE_INDUCED_SED_TRANS ON\n" : ""));
  return m;
}

// Waves of 0.6 m/s orbital velocity and 8 s at 0.7 rad to a current of u m/s in 3 m.
CellState waves_in_3m(float u) {
  CellState w;
  w.h = 3.0f;
  w.u = u;
  w.worb = 0.6f;
  w.per = 8.0f;
  w.ang = 0.7f;
  w.diss = 20.0f;
  w.bsxy = 1.0f;
  return w;
}

void expect_rel(float got, double want, double tol, const std::string& what) {
  EXPECT_NEAR(got, want, tol * std::fabs(want)) << what;
}

bool finite(float x) { return std::isfinite(x); }

}  // namespace

// Current alone: 1 m/s in 5 m (van Rijn, Soulsby, Watanabe with a bed stress of 2 Pa,
// Lund-VORK), 1 m/s in 2 m with 1.5 Pa and Manning's n 0.02 (Wu).
TEST(SedCapacity, current_capacities_by_hand) {
  struct Case {
    const char* formula;
    CellState cell;
    double ctstarp, rsk;
  };
  const Case cases[] = {
      {"VAN_RIJN", {5.0f, 0.6f, 0.8f}, 0.1344678, 0.9401100},
      {"SOULSBY", {5.0f, 0.6f, 0.8f}, 0.1468119, 2.385181e-4 / (3.848561e-5 + 2.385181e-4)},
      {"WATANABE", {5.0f, 0.6f, 0.8f, 1, 0, 0, 0, 0, 0, 0, 0, 2.0f}, 0.04800700, 0.9401100},
      {"LUND-VORK", {5.0f, 1.0f, 0.0f}, 0.3111899, 0.9659487},
      {"WU", {2.0f, 0.0f, 1.0f, 1, 0, 0, 0, 0, 0, 0, 0, 1.5f}, 0.01982919, 0.7892410},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    CapturedMessages cap;
    auto mp = sand(std::string("cap_current_") + c.formula, c.formula);
    Model& m = *mp;
    for (int i = 1; i <= m.geo.NCELLS; ++i) set_cell(m, i, c.cell);
    SED_CAPACITY(m);
    for (int i : {1, m.geo.NCELLS}) {
      expect_rel(m.sed.CTSTARP(i, 1), c.ctstarp, 2e-4, "capacity");
      expect_rel(m.sed.RSK(i, 1), c.rsk, 1e-4, "suspended fraction");
    }
  }
}

// Wu's capacity under waves as the current dies away (waves of 0.6 m/s orbital velocity
// and 8 s, 0.7 rad to the current, in 3 m): the half-cycle bed load stays while the
// discharge h U vanishes, so the load over it grew like 1/U (at 1e-8 m/s it reached the
// cap of 200 kg/m^3). The discharge takes the current as at least 0.1 m/s: below it the
// capacity is the waves' load over h 0.1 m/s, finite, never above its value at 0.1 m/s
// and far below the cap, in still water too. At 0.5 m/s it is the value by hand above.
TEST(SedCapacity, wu_under_waves_stays_bounded_as_the_current_vanishes) {
  CellState w = waves_in_3m(0.0f);
  CapturedMessages cap;
  auto mp = sand("cap_wu_quiet", "WU", true);
  Model& m = *mp;
  auto capacity = [&](float u) {
    w.u = u;
    for (int i = 1; i <= m.geo.NCELLS; ++i) set_cell(m, i, w);
    SED_CAPACITY(m);
    return static_cast<double>(m.sed.CTSTARP(2, 1));
  };
  const double at01 = capacity(0.1f);
  ASSERT_GT(at01, 0.0);
  EXPECT_LT(at01, 0.01 * m.sed.CONCENTRATION_CAPACITY_MAX);
  for (float u : {0.0f, 1.0e-8f, 1.0e-6f, 1.0e-4f, 1.0e-3f, 0.01f, 0.05f}) {
    const double c = capacity(u);
    EXPECT_TRUE(std::isfinite(c)) << u;
    EXPECT_GE(c, 0.0) << u;
    EXPECT_LE(c, at01 * (1.0 + 1e-5)) << u;
  }
  expect_rel(static_cast<float>(capacity(0.5f)), 0.1416826, 5e-4, "capacity at 0.5 m/s");
}

// Waves of 0.6 m/s orbital velocity and 8 s at 0.7 rad to a current of 0.5 m/s in 3 m.
TEST(SedCapacity, wave_and_current_capacities_by_hand) {
  const CellState w = waves_in_3m(0.5f);
  struct Case {
    const char* formula;
    double ctstarp, rsk;
  };
  const Case cases[] = {
      {"VAN_RIJN", 0.1247986, 0.9185710},
      {"WATANABE", 0.08622391, 0.9185710},
      {"LUND-VORK", 0.1827934, 0.8819421},
      {"WU", 0.1416826, 0.6758715},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    CapturedMessages cap;
    auto mp = sand(std::string("cap_waves_") + c.formula, c.formula, true);
    Model& m = *mp;
    for (int i = 1; i <= m.geo.NCELLS; ++i) set_cell(m, i, w);
    SED_CAPACITY(m);
    expect_rel(m.sed.CTSTARP(2, 1), c.ctstarp, 5e-4, "capacity");
    expect_rel(m.sed.RSK(2, 1), c.rsk, 1e-4, "suspended fraction");
  }
  // Soulsby with waves: the rms orbital velocity of 0.3 m/s under 1 m/s in 5 m.
  CapturedMessages cap;
  auto mp = sand("cap_waves_soulsby", "SOULSBY", true);
  Model& m = *mp;
  CellState s;
  s.h = 5.0f;
  s.u = 1.0f;
  s.worb = 0.3f * 1.4142135f;
  s.per = 8.0f;
  set_cell(m, 1, s);
  SED_CAPACITY(m);
  expect_rel(m.sed.CTSTARP(1, 1), 2650.0 * (9.877701e-5 + 6.121795e-4) / 5.0, 2e-4, "Soulsby capacity");
  expect_rel(m.sed.RSK(1, 1), 6.121795e-4 / (9.877701e-5 + 6.121795e-4), 1e-4, "Soulsby suspended fraction");
}

// Dry, still, wave-only and very shallow cells, with and without waves, under every
// formula: every output finite, dry cells empty (all suspended but under Wu), the cap
// respected.
TEST(SedCapacity, every_formula_stays_finite_on_dry_still_and_shallow_cells) {
  std::vector<CellState> cells(12);
  cells[0].wet = 0;                          // dry
  cells[1].u = 0.0f;                         // still
  cells[2].worb = 0.5f, cells[2].per = 6.0f;  // waves, no current
  cells[2].whgt = 1.0f, cells[2].whgt2 = 1.0f, cells[2].wlen = 30.0f;
  cells[3].h = 0.0001f, cells[3].u = 0.3f;   // very shallow
  cells[4].h = 0.0016f, cells[4].u = 0.3f;   // near Soulsby's singular drag
  cells[5].h = 0.05f, cells[5].u = 2.0f, cells[5].worb = 1.0f, cells[5].per = 0.0f;  // no period
  cells[6].h = 0.2f, cells[6].u = 0.01f, cells[6].whgt = 0.6f, cells[6].whgt2 = 0.6f;  // trough below 0
  cells[6].wlen = 10.0f, cells[6].per = 5.0f, cells[6].worb = 0.8f;
  cells[7].u = 3.0f, cells[7].worb = 1.5f, cells[7].per = 10.0f, cells[7].bsxy = 10.0f;
  cells[7].whgt = 1.5f, cells[7].whgt2 = 1.2f, cells[7].wlen = 40.0f;
  cells[8].coefman = 0.0f, cells[8].u = 1.0f, cells[8].bsxy = 2.0f;  // no Manning coefficient
  cells[9].u = 0.00005f;                     // below the Watanabe current threshold
  for (const char* formula : {"LUND-VORK", "VAN_RIJN", "WATANABE", "SOULSBY", "WU"})
    for (bool waves : {false, true}) {
      SCOPED_TRACE(std::string(formula) + (waves ? " with waves" : ""));
      CapturedMessages cap;
      auto mp = sand(std::string("cap_finite_") + formula + (waves ? "_w" : ""), formula, waves, waves);
      Model& m = *mp;
      for (int i = 1; i <= m.geo.NCELLS; ++i) set_cell(m, i, cells[static_cast<std::size_t>(i - 1)]);
      m.sed.CTSTARP.fill(-1.0f);
      m.sed.RSK.fill(-1.0f);
      SED_CAPACITY(m);
      const bool wu = std::string(formula) == "WU";
      EXPECT_EQ(m.sed.CTSTARP(1, 1), 0.0f);
      EXPECT_EQ(m.sed.RSK(1, 1), wu ? 0.0f : 1.0f);
      EXPECT_EQ(m.sed.CTSTARP(2, 1), 0.0f) << "still water";
      for (int i = 1; i <= m.geo.NCELLS; ++i) {
        const SED_DEF& s = m.sed;
        EXPECT_TRUE(finite(s.CTSTARP(i, 1)) && s.CTSTARP(i, 1) >= 0.0f && s.CTSTARP(i, 1) <= 200.0f)
            << "cell " << i << " CTSTARP " << s.CTSTARP(i, 1);
        EXPECT_TRUE(finite(s.RSK(i, 1)) && s.RSK(i, 1) >= 0.0f && s.RSK(i, 1) <= 1.0f)
            << "cell " << i << " RSK " << s.RSK(i, 1);
        EXPECT_TRUE(finite(s.CAK(i, 1)) && finite(s.EPSVK(i, 1))) << "cell " << i;
        if (s.QWSP.allocated()) {
          EXPECT_TRUE(finite(s.QWSP(i, 1))) << "cell " << i << " QWSP " << s.QWSP(i, 1);
        }
      }
    }
}

// Lund-VORK: without a current nothing is carried and all of it counts as suspended;
// the wave-related potential ignores the hiding factor and stays where the waves are
// low; a dry cell keeps its reference concentration and mixing.
TEST(SedCapacity, lund_vork_still_water_hiding_and_the_wave_potential) {
  CapturedMessages cap;
  auto mp = sand("cap_lund_vork_waves", "LUND-VORK", true, true);
  Model& m = *mp;
  SED_DEF& s = m.sed;
  CellState surf;
  surf.h = 1.5f;
  surf.u = 0.3f;
  surf.worb = 0.6f;
  surf.per = 8.0f;
  surf.whgt = 1.0f;
  surf.whgt2 = 1.0f;
  surf.wlen = 30.0f;
  surf.diss = 50.0f;
  CellState still = surf;
  still.u = 0.0f;
  CellState low = surf;
  low.whgt = 0.09f;  // not above 2 HMIN
  CellState dry = surf;
  dry.wet = 0;
  set_cell(m, 1, surf);
  set_cell(m, 2, still);
  set_cell(m, 3, low);
  set_cell(m, 4, dry);
  s.QWSP.fill(7.0f);
  s.CAK.fill(5.0f);
  s.EPSVK.fill(6.0f);
  SED_CAPACITY(m);
  EXPECT_EQ(s.CTSTARP(2, 1), 0.0f);
  EXPECT_EQ(s.RSK(2, 1), 1.0f);
  EXPECT_NE(s.QWSP(1, 1), 7.0f);
  EXPECT_NE(s.QWSP(2, 1), 7.0f) << "asymmetry and undertow without a current";
  EXPECT_EQ(s.QWSP(3, 1), 7.0f);
  EXPECT_EQ(s.QWSP(4, 1), 7.0f);
  EXPECT_EQ(s.CAK(4, 1), 5.0f);
  EXPECT_EQ(s.EPSVK(4, 1), 6.0f);
  const float c1 = s.CTSTARP(1, 1), q1 = s.QWSP(1, 1);
  s.VARSIGMA(1, 1) = 2.0f;
  SED_CAPACITY(m);
  EXPECT_NEAR(s.CTSTARP(1, 1), 0.5f * c1, 1e-6f * c1) << "the loads are divided by the hiding factor";
  EXPECT_EQ(s.QWSP(1, 1), q1);
}

// Lund-VORK formula pieces: the mixing factors of both branches meet at ws/u* = 1
// (3.9 for the current, 1.65 for the waves); the wave friction factor is capped at 0.3;
// the undertow of a trough at or below the bed carries nothing.
TEST(SedCapacity, lund_vork_mixing_friction_and_undertow) {
  const float g = 9.81f, rhow = 1025.0f, rhos = 2650.0f, h = 2.0f;
  LUND_STRESS st;
  st.fc = 0.02f;  // u*c = sqrt(0.5 fc) U = 0.1 m/s at U = 1
  st.tauc = rhow * 0.01f;
  float cR, eps, qs;
  for (float ws : {0.0999f, 0.1001f}) {
    SUSPLUND(g, h, 1.0f, 0.0f, rhos, rhow, 0.0002f, ws, 4.5f, st, 0.0f, 0.2f, cR, eps, qs);
    const double want = h * (0.4 * 3.9 / 6.0) * 0.1;
    EXPECT_NEAR(eps, want, 1e-4 * want) << "current, ws " << ws;
  }
  LUND_STRESS sw;
  sw.fw = 0.02f;  // u*w = 0.1 m/s at Uw = 1
  sw.tauw = rhow * 0.01f;
  for (float ws : {0.0999f, 0.1001f}) {
    SUSPLUND(g, h, 0.0f, 1.0f, rhos, rhow, 0.0002f, ws, 4.5f, sw, 0.0f, 0.2f, cR, eps, qs);
    const double want = h * (0.4 * 1.65 / 9.42) * 0.1;
    EXPECT_NEAR(eps, want, 1e-4 * want) << "waves, ws " << ws;
  }
  // An orbital excursion within the roughness: exp(5.2 - 5.98) = 0.46 is capped.
  LUND_STRESS t;
  SHEARLUND(g, h, 0.0f, 0.01f, 0.1f, 0.0f, rhos, rhow, 0.0002f, t);
  EXPECT_EQ(t.fw, 0.3f);
  float qsu = -1.0f, qsc = -1.0f, qbu = -1.0f;
  for (float hs : {2.0f * 1.4142135f * h, 3.0f * h}) {
    CROSSMEAN(h, hs, 8.0f, 40.0f, 0.5f, rhos, rhow, 0.0002f, 0.02f, 0.01f, 0.2f, 1.0f, 2.0f, 0.001f, 0.01f, qsu, qsc,
              qbu);
    EXPECT_EQ(qsu, 0.0f);
    EXPECT_EQ(qsc, 0.0f);
    EXPECT_EQ(qbu, 0.0f);
  }
  // Breaking fraction: exp(-1) at Hrms = Hmax, none without waves or
  // without a wave length.
  const float L = 40.0f, kw = 6.2831855f / L, hmax = 0.88f / kw * std::tanh(0.78f * kw * h / 0.88f);
  float qb = -1.0f;
  BRKWAVRATIO(h, hmax, L, 0.78f, qb);
  EXPECT_NEAR(qb, std::exp(-1.0), 1e-6);
  BRKWAVRATIO(h, 0.0f, L, 0.78f, qb);
  EXPECT_EQ(qb, 0.0f);
  BRKWAVRATIO(h, 1.0f, 0.0f, 0.78f, qb);
  EXPECT_EQ(qb, 0.0f);
  BRWRATIO(h, 0.1f, 0.78f, qb);
  EXPECT_EQ(qb, 0.0f);
  BRWRATIO(h, 2.0f, 0.78f, qb);
  EXPECT_EQ(qb, 1.0f);
}

// Hiding and exposure of two classes of 0.1 and 0.4 mm at fractions 0.3 and 0.7 in every
// cell (mean 0.31 mm), exponent 0.6; a cell without fractions takes the upper limit
// under Wu; dry cells are corrected like wet ones.
TEST(SedCapacity, hiding_factors_of_every_cell) {
  struct Case {
    int form;
    double fine, coarse;
  };
  const Case cases[] = {{1, 2.637496, 0.847006}, {3, 1.711261, 0.803821}, {5, 3.1, 0.793538}, {4, 0.843 * 3.1, 0.847006}};
  for (const Case& c : cases) {
    SCOPED_TRACE(AHIDEXPFORM[c.form]);
    CapturedMessages cap;
    auto mp = basin(std::string("cap_hiding_") + AHIDEXPFORM[c.form]);
    Model& m = *mp;
    sed_setup(m,
              "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.4\nSEDIMENT_SIZE_CLASS_FRACTIONS 2 0.3 0.7\n"
              "HIDING_EXPOSURE_COEFFICIENT 0.6\n");
    SED_DEF& s = m.sed;
    s.IHIDEXPFORM = c.form;
    m.flow.IWET(3) = 0;
    s.PBK(4, 1, 1) = s.PBK(4, 2, 1) = 0.0f;
    SED_HIDING_EXPOSURE(m);
    for (int i : {1, 3}) {
      EXPECT_NEAR(s.VARSIGMA(i, 1), c.fine, 1e-5 * c.fine) << "cell " << i;
      EXPECT_NEAR(s.VARSIGMA(i, 2), c.coarse, 1e-5) << "cell " << i;
    }
    if (c.form == 3) {
      EXPECT_EQ(s.VARSIGMA(4, 1), 100.0f);
      EXPECT_EQ(s.VARSIGMA(4, 2), 100.0f);
    }
  }
  // Parker takes the cell's D50; limits above each other leave the lower one everywhere.
  CapturedMessages cap;
  auto mp = basin("cap_hiding_parker");
  Model& m = *mp;
  sed_setup(m,
            "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.4\nSEDIMENT_SIZE_CLASS_FRACTIONS 2 0.3 0.7\n"
            "HIDING_EXPOSURE_FORMULA PARKER\nHIDING_EXPOSURE_COEFFICIENT 0.6\n");
  SED_DEF& s = m.sed;
  SED_HIDING_EXPOSURE(m);
  EXPECT_NEAR(s.VARSIGMA(2, 1), std::pow(s.D50(2) / 0.0001f, 0.6f), 1e-5);
  EXPECT_NEAR(s.VARSIGMA(2, 2), std::pow(s.D50(2) / 0.0004f, 0.6f), 1e-5);
  s.HIDING_EXPOSURE_MINIMUM = 2.0f;
  s.HIDING_EXPOSURE_MAXIMUM = 1.0f;
  SED_HIDING_EXPOSURE(m);
  for (int i = 1; i <= m.geo.NCELLS; ++i) EXPECT_EQ(s.VARSIGMA(i, 1) + s.VARSIGMA(i, 2), 4.0f) << i;
  // Without a formula the factors stay.
  s.IHIDEXPFORM = 0;
  s.VARSIGMA.fill(1.5f);
  SED_HIDING_EXPOSURE(m);
  EXPECT_EQ(s.VARSIGMA(1, 1), 1.5f);
}

// Each cell writes only its rows: one and four threads give the same capacities, to the
// bit, on a basin of varied cells.
TEST(SedCapacity, one_and_four_threads_give_one_result) {
  for (const char* formula : {"LUND-VORK", "WU", "VAN_RIJN", "WATANABE", "SOULSBY"}) {
    SCOPED_TRACE(formula);
    CapturedMessages cap;
    auto mp = sand(std::string("cap_threads_") + formula, formula, true, true, 9, 7);
    Model& m = *mp;
    for (int i = 1; i <= m.geo.NCELLS; ++i) {
      CellState c;
      c.h = 0.5f + 0.1f * static_cast<float>(i % 17);
      c.u = 0.05f * static_cast<float>(i % 11);
      c.v = 0.03f * static_cast<float>(i % 7);
      c.wet = i % 13 == 0 ? 0 : 1;
      c.worb = 0.04f * static_cast<float>(i % 9);
      c.per = 4.0f + static_cast<float>(i % 5);
      c.ang = 0.2f * static_cast<float>(i % 8);
      c.whgt = 0.1f * static_cast<float>(i % 10);
      c.whgt2 = c.whgt;
      c.wlen = 20.0f + static_cast<float>(i % 6);
      c.diss = static_cast<float>(i % 4);
      c.bsxy = 0.2f * static_cast<float>(i % 6);
      set_cell(m, i, c);
    }
    std::vector<std::vector<float>> runs;
    for (int threads : {1, 4}) {
      const int before = omp_get_max_threads();
      omp_set_num_threads(threads);
      SED_CAPACITY(m);
      omp_set_num_threads(before);
      std::vector<float> all;
      for (const Array2<float>* a : {&m.sed.CTSTARP, &m.sed.RSK, &m.sed.CAK, &m.sed.EPSVK, &m.sed.QWSP})
        all.insert(all.end(), a->data(), a->data() + a->size());
      runs.push_back(all);
    }
    EXPECT_EQ(runs[0], runs[1]);
  }
}

// Waves on the flow grid that are not there stop the run instead of being read.
TEST(SedCapacity, missing_wave_fields_stop_the_run) {
  CapturedMessages cap;
  auto mp = sand("cap_no_wave_fields", "VAN_RIJN");
  Model& m = *mp;
  m.tav.noptset = RUNMODE_FLOW_WAVE_DATASETS;
  expect_stop_with([&] { SED_CAPACITY(m); }, {"Wave fields on the flow grid are missing"}, "no wave fields");
}
