// The temperature step in-process: the surface exchange of a still basin against the
// step's balance, the wind it takes, the boundary strings with their series and ramp,
// and the iteration lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "boundaries/bnd_fixtures.h"
#include "boundaries/boundaries.h"
#include "salinity/sal_fixtures.h"
#include "temperature/temperature.h"

using namespace sal_test;

namespace {

constexpr float CP = 4186.0f;

// A closed basin of nx by 2 cells of 10 m, 2 m deep, temperature on, with one constant
// heat record (air 20 deg C, dew point 10, half cloud, 200 W/m2 of sun).
std::unique_ptr<Model> basin(const std::string& tag, int nx, const std::string& cards = "") {
  const fs::path dir = scratch_dir(tag);
  write_file(dir / "fort.41", "1\n0.0 20 10 0.5 200\n");
  setenv("FORT41", (dir / "fort.41").string().c_str(), 1);
  auto m = set_up_case(dir, "basin.cart", cart_flat(nx, 2, 10.0f, 2.0f),
                       "HYDRO_TIMESTEP 600.0\nDURATION_RUN 1.0\nCALC_HEAT ON\nWATER_HEAT 12\n" + cards);
  unsetenv("FORT41");
  return m;
}

}  // namespace

// Still water exchanging heat with the air: per unit area the step is
//   h (T - T1) / dt = (E + I T) / (rho c_p),
// E + I T the flux at the start temperature with its implicit part in the new one; the
// wind is that of the cells where field files give winds (stress files give none), else
// the curve's.
TEST(HeatStep, still_water_warms_by_the_surface_flux_of_the_step) {
  struct Case {
    const char* what;
    float u, v;    // wind of the curve or of every cell (m/s)
    int field;     // -1 the curve (none when u = v = 0), else the kind of the field files at the cells
    float expect;  // wind speed the exchange takes
  };
  const std::vector<Case> cases = {{"calm", 0.0f, 0.0f, -1, 0.0f},
                                   {"wind curve", 3.0f, 4.0f, -1, 5.0f},
                                   {"wind fields", 6.0f, 8.0f, 6, 10.0f},
                                   {"stress fields", 6.0f, 8.0f, 7, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedMessages cap;
    auto mp = basin("heat_step_still", 4);
    Model& m = *mp;
    const double dt = 600.0;
    prescribe_channel(m, 0.0f, 2.0f, 0.5f, dt);
    if (c.field < 0) {
      m.met.WNDCURVE = c.u != 0.0f || c.v != 0.0f;
      m.met.UWNDCRV = c.u;
      m.met.VWNDCRV = c.v;
    } else {
      m.met.WNDFIELD = true;
      m.met.WNDFILETYPE = c.field;
      m.met.UWIND.allocate(m.geo.NCELLSD, c.u);
      m.met.VWIND.allocate(m.geo.NCELLSD, c.v);
    }
    m.time.SIM_TIME_SEC_SP = 600.0f;
    HEAT_IMP(m);
    const float W = c.expect;
    const double E = HEAT_SURFACE_FLUX(12.0f, 0.0f, 20.0f, 10.0f, 0.5f, 200.0f, W);
    const double I = HEAT_SURFACE_FLUX(12.0f, 1.0f, 20.0f, 10.0f, 0.5f, 200.0f, W) - E;
    const double rc = static_cast<double>(m.flow.RHOW) * CP;
    const double expect = (2.0 / dt * 12.0 + E / rc) / (2.0 / dt - I / rc);
    ASSERT_GT(expect, 12.0);
    for (int i = 1; i <= m.geo.NCELLS; ++i) EXPECT_NEAR(m.heat.HEAT(i), expect, 1e-5 * expect) << i;
    EXPECT_FLOAT_EQ(m.heat.WINDSPD, W);
  }
}

// Temperature strings take their series from "Temp_Times" and "Temperature" (below
// 0 deg C is allowed), the nearer end beyond it; inflow brings the ramped value
// r T + (1 - r) T0.
TEST(HeatStep, strings_bring_their_ramped_series_on_inflow) {
  CapturedMessages cap;
  auto mp = grid_5x4("heat_strings");
  Model& m = *mp;
  const fs::path h5 = scratch_dir("heat_strings_files") / "strings.h5";
  pryl_strings(h5, {{"West", {1, 6, 11, 16}, {{"Temp_Times", {0.0f, 2.0f}}, {"Temperature", {-2.0f, 6.0f}}}}});
  Q_STR_RECORD& q = FLUX_ALLOC(m.bnd);
  q.STRKIND = 1;
  q.BIDFILE = h5.string();
  q.BIDPATH = "West";
  q.QTYPE = 1;
  BND_INIT(m);
  HEAT_BC_INIT(m);
  ASSERT_EQ(m.heat.NHEATSTR, 1);
  HEAT_STR_RECORD& r = m.heat.HEAT_STR(1);
  EXPECT_EQ(r.LABEL, "Temperature string 1 (Flux string 1)");
  struct Case {
    float hours, value;
  };
  for (const Case& c : std::vector<Case>{{0.5f, 0.0f}, {1.0f, 2.0f}, {3.0f, 6.0f}}) {
    m.time.SIM_TIME_HOURS = c.hours;
    BNDHEATEVAL(m);
    EXPECT_FLOAT_EQ(r.HEATBND, c.value) << c.hours;
  }
  // Beyond the series the nearer end holds, with one warning.
  EXPECT_EQ(lines_with(cap.screen(), "WARNING: Time outside the temperature series").size(), 1u) << cap.screen();
  m.time.SIM_TIME_HOURS = -1.0f;
  r.INC = 1;
  BNDHEATEVAL(m);
  EXPECT_FLOAT_EQ(r.HEATBND, -2.0f);
}

TEST(HeatStep, boundary_inflow_takes_the_ramped_value) {
  struct Case {
    float ramp, bnd, bnd0, expect;
  };
  const std::vector<Case> cases = {{1.0f, 8.0f, 20.0f, 8.0f}, {0.0f, 8.0f, 20.0f, 20.0f}, {0.25f, 8.0f, 20.0f, 17.0f}};
  for (const Case& c : cases) {
    CapturedMessages cap;
    auto mp = basin("heat_bound", 5);
    Model& m = *mp;
    prescribe_channel(m, 0.2f, 2.0f, 0.5f, 600.0);
    // One string on the west edge, its ghosts wet like their cells.
    HEAT_DEF& h = m.heat;
    h.NHEATSTR = 1;
    h.HEAT_STR.allocate(1);
    HEAT_STR_RECORD& r = h.HEAT_STR(1);
    const std::vector<std::pair<int, int>> west = edge_faces(m, 4);
    r.NCELLS = static_cast<int>(west.size());
    r.CELLS.allocate(r.NCELLS);
    r.FACES.allocate(r.NCELLS);
    r.HEATBND0.allocate(r.NCELLS, c.bnd0);
    r.HEATBND = c.bnd;
    for (int j = 1; j <= r.NCELLS; ++j) {
      r.CELLS(j) = west[j - 1].first;
      r.FACES(j) = west[j - 1].second;
      m.flow.IWET(m.geo.CELL2CELL(r.FACES(j), r.CELLS(j))) = 1;
    }
    m.time.RAMP_FACTOR = c.ramp;
    COEFFSOURCESINK_HEAT(m, UPWINDCOEF);
    const Array1<float> su = h.SUHEAT0;
    const Array2<float> a = m.flow.ACOEF;
    BOUND_HEAT(m);
    for (const auto& [cell, k] : west) {
      EXPECT_FLOAT_EQ(h.HEAT(m.geo.CELL2CELL(k, cell)), c.expect) << c.ramp;
      EXPECT_FLOAT_EQ(h.SUHEAT0(cell), su(cell) + a(k, cell) * c.expect) << c.ramp;
      EXPECT_EQ(m.flow.ACOEF(k, cell), 0.0f);
    }
  }
}

// At least six iterations when met at once; a loop run to its limit reports one more;
// a limit of 0 solves nothing.
TEST(HeatStep, iteration_counts_report_the_limit_plus_one) {
  struct Case {
    int maxiter;
    float tol;
    std::vector<std::string> counts;
    std::string last;
  };
  const std::vector<Case> cases = {
      {30, 1.0e3f, {"1", "6"}, "6"}, {3, -1.0f, {"1", "4"}, "4"}, {12, -1.0f, {"1", "10", "13"}, "13"}, {0, 1e-5f, {"1"}, "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxiter);
    CapturedMessages cap;
    auto mp = basin("heat_iter", 4);
    Model& m = *mp;
    prescribe_channel(m, 0.0f, 2.0f, 0.5f, 600.0);
    m.heat.HEAT_MAX_ITERATIONS = c.maxiter;
    m.heat.HEAT_TOLERANCE = c.tol;
    for (int i = 1; i <= m.geo.NCELLSD; ++i) m.heat.HEAT(i) = m.heat.HEAT1(i) = 12.0f + (i % 3);
    const Array1<float> before = m.heat.HEAT;
    cap.clear_screen();
    HEAT_IMP(m);
    EXPECT_EQ(lines_with(cap.screen(), " Temperature: iteration     residual").size(), 1u);
    EXPECT_EQ(iteration_counts(cap.screen()), c.counts) << cap.screen();
    const std::vector<std::string> file = iteration_counts(cap.diag_file());
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.back(), c.last);
    EXPECT_EQ(lines_with(cap.screen(), "   Avg Temp=").size(), 1u);
    if (c.maxiter == 0) {
      for (int i = 1; i <= m.geo.NCELLS; ++i) EXPECT_EQ(m.heat.HEAT(i), before(i));
    }
  }
}
