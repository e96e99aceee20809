// Wind and pressure acting on a closed basin, checked against the steady balances.
//
// A closed basin under a steady uniform wind comes to rest with a surface slope that
// balances the wind stress: g h d(eta)/dx = tau, tau = rho_a/rho_w Cd(W) W^2 (the water
// is at rest, so the bed takes no stress). A uniform atmospheric pressure has no
// gradient and leaves the basin still; a pressure gradient tilts the surface by the
// inverse barometer, eta + p_atm/(rho g) = const.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "boundaries/bnd_fixtures.h"
#include "flow/flow_imp.h"
#include "flow/flow_update.h"
#include "main/timing.h"
#include "meteorological/met_lib.h"
#include "output/out_fixtures.h"
#include "square_basin.h"

namespace fs = std::filesystem;
using namespace out_test;

namespace {

using namespace square_basin;

double y_spread_of_rows(const std::vector<double>& eta) {
  // Largest difference between two cells of one column: a wind along x leaves none.
  double worst = 0.0;
  for (int i = 0; i < NX; ++i)
    for (int j = 1; j < NX; ++j)
      worst = std::max(worst, std::fabs(eta[static_cast<std::size_t>(j * NX + i)] - eta[static_cast<std::size_t>(i)]));
  return worst;
}

}  // namespace

TEST(MetRun, a_steady_wind_sets_up_the_slope_that_balances_its_stress) {
  // 10 m/s from the west (direction 270) at 10 m, a time series in seconds from the
  // start date; the ramp is a single step.
  const double W = 10.0;
  const double cd = std::pow(0.4 / (14.56 - 2.0 * std::log(W)), 2);  // Hsu at 10 m/s
  const double tau = 0.0012 * cd * W * W;                              // m2/s2
  const double expected = tau / (9.81 * DEPTH);
  for (const char* frame : {"EULERIAN", "LAGRANGIAN"}) {
    const fs::path dir = scratch_dir("met_setup");
    write_file(dir / "wind.tsd",
               "TIME_SERIES\n\"west wind\" \"m/s\" 3 2 \"01/01/2000 00:00:00\"\n0 10 270\n172800 10 270\n");
    write_square(dir, "WIND_INPUT_CURVE wind.tsd\nWIND_REFERENCE_FRAME " + std::string(frame) +
                          "\nGRAVITY 9.81\nTIME_LIST_1 1 22 24 1 hrs\nWSE_OUT_TIMES_LIST 1\nWIND_OUT_TIMES_LIST 1\n");
    const ProcessResult r = run_tav({"square.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Wind Forcing:                   ON"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string("  Reference frame:              ") + frame), std::string::npos) << r.out;
    OUT_NEED_H5PY();
    const std::vector<H5View> v =
        h5_datasets(dir / "square_wse.h5", {"Simulation/Water_Elevation"});
    const std::vector<double> e23 = numbers(v[0].at("values2")), e24 = numbers(v[0].at("values3"));
    ASSERT_EQ(e24.size(), static_cast<std::size_t>(NX * NX));
    const double s24 = x_slope(e24), s23 = x_slope(e23);
    // Steady: the slope no longer changes from one hour to the next.
    EXPECT_NEAR(s24, s23, 1e-3 * expected) << frame;
    // The balance g h d(eta)/dx = tau: the depth is h + eta, within 0.1 % of h here;
    // the linear surface is what the finite volumes represent exactly.
    EXPECT_NEAR(s24, expected, 0.02 * expected) << frame << ": slope " << s24 << ", expected " << expected;
    EXPECT_LT(y_spread_of_rows(e24), 1e-3 * expected * NX * DX) << frame;
    // The basin keeps its volume: the mean level stays 0.
    double mean = 0.0;
    for (double x : e24) mean += x / static_cast<double>(e24.size());
    EXPECT_NEAR(mean, 0.0, 1e-3 * expected * NX * DX) << frame;

    // The wind written beside the level: 10 m/s towards +x in every cell.
    const std::vector<H5View> w =
        h5_datasets(dir / "square_met.h5", {"Simulation/Wind_Velocity", "Simulation/Wind_Magnitude"});
    const std::vector<double> uv = numbers(w[0].at("values3")), mag = numbers(w[1].at("values3"));
    ASSERT_EQ(uv.size(), static_cast<std::size_t>(2 * NX * NX));
    for (std::size_t k = 0; k < mag.size(); ++k) {
      EXPECT_NEAR(uv[2 * k], 10.0, 1e-5);
      EXPECT_NEAR(uv[2 * k + 1], 0.0, 1e-5);
      EXPECT_NEAR(mag[k], 10.0, 1e-5);
    }
  }
}

TEST(MetRun, a_uniform_pressure_change_leaves_a_closed_basin_still) {
  const fs::path dir = scratch_dir("met_prescurve");
  write_file(dir / "pres.xys", "XYS 1 3 pressure\n0 101325\n6 100325\n24 100325\n");
  write_square(dir, "PRESSURE_CURVE pres.xys\nTIME_LIST_1 1 0 24 6 hrs\nWSE_OUT_TIMES_LIST 1\n");
  const ProcessResult r = run_tav({"square.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Atm Pressure Forcing:           ON"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  Ambient Atm Pressure:         101325.00 Pa"), std::string::npos) << r.out;
  OUT_NEED_H5PY();
  const H5View d = h5_dataset(dir / "square_wse.h5", "Simulation/Water_Elevation");
  EXPECT_EQ(d.at("shape"), "5,625");
  for (int s = 1; s <= 5; ++s)
    for (double x : numbers(d.at("values" + std::to_string(s)))) ASSERT_EQ(x, 0.0) << "output " << s;
}

// A pressure field of 1000 Pa over the 10 km from a single file (zero wind), through
// the set-up and the time loop's calls.
TEST(MetRun, a_pressure_gradient_tilts_the_basin_by_the_inverse_barometer) {
  const fs::path dir = scratch_dir("met_presgrad");
  const double dpdx = 1000.0 / (NX * DX);
  // 15 x 15 points 1 km apart over (-2, 12) km, one snapshot held for the run.
  std::string field;
  for (int i = 1; i <= 15; ++i)
    for (int j = 1; j <= 15; ++j)
      field += "0 0 " + std::to_string(101325.0 + dpdx * (-2000.0 + 1000.0 * (j - 1) - 0.5 * NX * DX)) + "\n";
  write_file(dir / "field.txt", field);
  write_square(dir, "WATER_DENSITY 1025\nGRAVITY 9.81\nWIND_PRESSURE_SINGLE_FILE field.txt\n"
                    "WIND_GRID_PARAMETERS 15 15 12000 -2000 1000 1000\nWIND_TIME_INCREMENT 24 hrs\n");
  auto m = std::make_unique<Model>();
  m->tav.FLOWPATH = dir.string() + "/";
  m->tav.CASENAME = "square";
  m->tav.FLOWFILE = (dir / "square.tavcards").string();
  m->tav.noptset = RUNMODE_FLOW_ALONE;
  CapturedMessages cap;
  PRESTART(*m);
  const MET_DEF& t = m->met;
  const GEO_DEF& g = m->geo;
  for (int n = 0; n < 144; ++n) {  // 24 hours
    TIMING(*m);
    FLOW_IMP(*m);
    FLOW_UPDATE(*m);
  }
  const double rg = 1025.0 * 9.81;
  const double range = 1000.0 / rg;  // 0.0995 m over the basin
  double lo = 1e9, hi = -1e9;
  for (int i = 1; i <= g.NCELLS; ++i) {
    const double level = m->flow.P(i) / m->flow.GRAV + t.PRESSATM(i) / rg;  // the inverse-barometer sum
    lo = std::min(lo, level);
    hi = std::max(hi, level);
  }
  // eta + p/(rho g) is one value over the basin, to 1 % of the tilt.
  EXPECT_LT(hi - lo, 0.01 * range) << "spread " << hi - lo << " of " << range;
  std::vector<double> eta;
  for (int i = 1; i <= g.NCELLS; ++i) eta.push_back(m->flow.P(i) / m->flow.GRAV);
  // The cells run row by row with x fastest on this full grid.
  EXPECT_NEAR(x_slope(eta), -dpdx / rg, 0.01 * dpdx / rg);
}

// Wind records that the drag cannot take stop the run, naming the series and the record:
// a PRYL curve or station series holding a speed or direction that is not a number, and
// a speed whose stress would overflow.
TEST(MetRun, wind_records_that_are_not_numbers_stop_the_run_naming_the_record) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::string cards;
    std::vector<float> speed, dir;
    std::vector<std::string> texts;
  } cases[] = {
      {"a curve speed", "WIND_INPUT_CURVE winds.h5 Wind\n", {10.0f, nan, 10.0f}, {270.0f, 270.0f, 270.0f},
       {"ERROR: Wind record that is not a number in the wind curve", "  File: ", "winds.h5", "  Path: Wind",
        "  Record 2 of 3: time 24, speed NaN, direction 270"}},
      {"a station direction",
       "MET_STATION_BEGIN\n NAME gauge\n WIND_INPUT_CURVE winds.h5 Wind\n COORDINATES 5000 5000\nMET_STATION_END\n",
       {10.0f, 10.0f, 10.0f}, {270.0f, 270.0f, -nan},
       {"ERROR: Wind record that is not a number in the Met Station: gauge", "  Path: Wind",
        "  Record 3 of 3: time 48, speed 10, direction NaN"}},
      {"a curve speed beyond the drag", "WIND_INPUT_CURVE winds.h5 Wind\n", {1e20f, 10.0f, 10.0f},
       {270.0f, 270.0f, 270.0f},
       {"ERROR: Wind speed too large for the wind drag in the wind curve",
        "  Record 1 of 3: time 0, speed 1e+20, direction 270"}},
  };
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("met_nan");
    pryl_file(dir / "winds.h5",
              {{"Wind", "Times", {0.0f, 24.0f, 48.0f}}, {"Wind", "Magnitude", c.speed}, {"Wind", "Direction", c.dir}});
    write_square(dir, c.cards);
    const ProcessResult r = run_tav({"square.tavcards"}, dir);
    EXPECT_EQ(r.status, 1) << c.what << "\n" << r.out;
    for (const std::string& x : c.texts) EXPECT_NE(r.out.find(x), std::string::npos) << c.what << ": " << x << "\n" << r.out;
  }
}

// A run continued from a hot start writes, at its start time, the wind and pressure of
// that time, not those of the start of the run that wrote the file: each input changes
// over the run (a curve turning from the west to the south with its pressure falling,
// a field growing in time, a station strengthening), and the continued run's first
// output equals the run in one go at 1.5 h.
TEST(MetRun, a_continued_run_starts_with_the_wind_of_its_start_time) {
  // Field: 15 x 15 points 1 km apart over (-2, 12) km, u = 2 + 2 t (t the snapshot's
  // hour), v = 1, four snapshots an hour apart.
  std::string field;
  for (int s = 0; s < 4; ++s)
    for (int k = 0; k < 15 * 15; ++k) field += std::to_string(2.0 + 2.0 * s) + " 1.0 101325.0\n";
  struct Case {
    const char* what;
    std::string cards;
    double u, v;  // wind at 1.5 h, grid axes (the grid is not turned)
  } cases[] = {
      {"curve",
       "WIND_INPUT_CURVE wind.tsd\nPRESSURE_CURVE pres.xys\nATM_PRES_OUTPUT ON\n", 5.0, 5.0},
      {"field",
       "WIND_PRESSURE_SINGLE_FILE field.txt\nWIND_GRID_PARAMETERS 15 15 12000 -2000 1000 1000\n"
       "WIND_TIME_INCREMENT 1 hrs\n",
       5.0, 1.0},
      {"station",
       "MET_STATION_BEGIN\n NAME gauge\n WIND_SPEED_CURVE s.xys\n WIND_DIRECTION_CURVE d.xys\n"
       " COORDINATES 5000 5000\nMET_STATION_END\n",
       7.0, 0.0},
  };
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("met_continued");
    // Curve: from the west (270) at 0 h to the south (180) at 3 h, 10 m/s; the pressure
    // falls by 300 Pa over the 3 hours.
    write_file(dir / "wind.tsd",
               "TIME_SERIES\n\"w\" \"m/s\" 3 2 \"01/01/2000 00:00:00\"\n0 10 270\n10800 10 180\n");
    write_file(dir / "pres.xys", "XYS 1 2 pressure\n0 101325\n3 101025\n");
    write_file(dir / "field.txt", field);
    // Station: 4 m/s from the west at 0 h, 10 m/s at 3 h.
    write_file(dir / "s.xys", "XYS 1 2 speed\n0 4\n3 10\n");
    write_file(dir / "d.xys", "XYS 2 2 dir\n0 270\n3 270\n");
    const std::string run = "DURATION_RUN 3 hrs\nRAMP_DURATION 0.5 hrs\nTIME_LIST_1 1 0 3 0.5 hrs\n"
                            "WSE_OUT_TIMES_LIST 1\nWIND_OUT_TIMES_LIST 1\n" + c.cards;
    write_square(dir, run + "HOT_START_TIME 1.5 hrs\n");
    ProcessResult r = run_tav({"square.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << c.what << "\n" << r.out;
    OUT_NEED_H5PY();
    const std::vector<std::string> paths = {"Simulation/Wind_Velocity", "Simulation/Atm_Pressure"};
    const std::size_t nd = c.cards.find("ATM_PRES") != std::string::npos ? 2 : 1;
    const std::vector<H5View> whole =
        h5_datasets(dir / "square_met.h5", std::vector<std::string>(paths.begin(), paths.begin() + nd));
    const fs::path later = dir / "later";
    fs::create_directory(later);
    for (const char* f : {"square.cart", "wind.tsd", "pres.xys", "field.txt", "s.xys", "d.xys"})
      fs::copy_file(dir / f, later / f);
    fs::copy_file(dir / "square_Hot_Start.h5", later / "start.h5");
    write_square(later, run + "INITIAL_CONDITION_FILE start.h5\n");
    r = run_tav({"square.tavcards"}, later);
    ASSERT_EQ(r.status, 0) << c.what << "\n" << r.out;
    const std::vector<H5View> cont =
        h5_datasets(later / "square_met.h5", std::vector<std::string>(paths.begin(), paths.begin() + nd));
    ASSERT_EQ(cont[0].at("times"), "1.5,2.0,2.5,3.0") << c.what;
    ASSERT_EQ(whole[0].at("times"), "0.0,0.5,1.0,1.5,2.0,2.5,3.0") << c.what;
    for (std::size_t d = 0; d < nd; ++d) {
      const std::vector<double> a = numbers(cont[d].at("values1")), b = numbers(whole[d].at("values4"));
      ASSERT_EQ(a.size(), b.size()) << c.what << " " << paths[d];
      double worst = 0.0;
      for (std::size_t k = 0; k < a.size(); ++k) worst = std::max(worst, std::fabs(a[k] - b[k]));
      EXPECT_EQ(worst, 0.0) << c.what << " " << paths[d] << ": first values " << a[0] << " and " << b[0];
    }
    const std::vector<double> uv = numbers(cont[0].at("values1"));
    ASSERT_EQ(uv.size(), static_cast<std::size_t>(2 * NX * NX));
    for (std::size_t k = 0; k < uv.size(); k += 2) {
      ASSERT_NEAR(uv[k], c.u, 1e-4) << c.what << " cell " << k / 2 + 1;
      ASSERT_NEAR(uv[k + 1], c.v, 1e-4) << c.what << " cell " << k / 2 + 1;
    }
    if (nd == 2) {
      for (double p : numbers(cont[1].at("values1"))) ASSERT_NEAR(p, 101175.0, 0.05) << c.what;
    }
  }
}
