// Open boundary strings as the cards give them, run through the program: level strings
// of every kind of card fill a basin to their level, a rating curve delivers its
// discharge in the units of its card, a grid file's angle turns the cards' directions
// and gradients, a river onto dry land wets it, a cross-shore strip carries the current
// of the wind-friction balance and a mesh run writes its boundary ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "boundaries/bnd_run_fixtures.h"
#include "output/out_fixtures.h"
#include "salinity/sal_fixtures.h"

namespace fs = std::filesystem;

namespace {

using namespace bnd_run_test;
using out_test::steps_of;
using sal_test::pryl_strings;

// ---- A basin filled by a level string ----

// A closed basin of 10 by 3 cells of 100 m, 2 m deep, open along its west side (cells
// 1, 11, 21) or round its south-west corner, whose boundary level rises from datum to
// 0.2 m over the first hour and stays there. A long wave crosses the basin in 4 min,
// so the basin follows its boundary within a few millimetres once the rise has ended:
// every cell within 2 mm of 0.2 m after 3 h. Each case is a different card of the
// same level; none may warn.
TEST(BndStringsRun, a_basin_fills_to_the_level_of_its_string_by_every_card) {
  OUT_NEED_H5PY();
  const int nx = 10, ny = 3;
  struct Case {
    const char* what;
    std::string cards;
    std::vector<std::string> summary = {};  // texts of the settings summary, in order
  };
  const std::string west = "CELLSTRING sea.bid 1\n";
  const std::vector<Case> cases = {
      {"a time series dated from the run's start",
       "STARTING_DATE_TIME 2020-01-01 00:00:00\nBOUNDARY_BEGIN\n " + west +
           " WSE_BEGIN\n  WSE_CURVE level.tsd\n WSE_END\nBOUNDARY_END\n"},
      {"a time series per cell dated an hour before the run's start",
       "STARTING_DATE_TIME 2020-01-01 01:00:00\nBOUNDARY_BEGIN\n " + west +
           " WSE_BEGIN\n  WSE_DATA cells.tsd\n WSE_END\nBOUNDARY_END\n"},
      // Its second cell is the corner: the west face of cell 11, the west and south
      // faces of cell 1, the south faces of 2 and 3.
      {"a level curve on a string round the corner",
       "BOUNDARY_BEGIN\n CELLSTRING sea.bid 2\n WSE_BEGIN\n  WSE_CURVE level.xys\n WSE_END\nBOUNDARY_END\n"},
      {"a one-line string and its series", "HDRIVER_CELLSTRING sea.h5 \"Sea\"\n"},
      {"a one-line string of a series per cell", "MULTI_HDRIVER_CELLSTRING sea.h5 \"Sea\"\n"},
      // The smoothing along the string keeps the width of its card.
      {"a series per cell smoothed along the string",
       "BOUNDARY_BEGIN\n " + west +
           " WSE_BEGIN\n  WSE_DATA sea.h5 \"Sea\"\n  SPACE_SMOOTH_ITER 1\n  SPACE_SMOOTH_WIDTH 3\n WSE_END\nBOUNDARY_END\n",
       {"        Spatial Smothing:\n          Iterations:               1\n          Width:                    3\n"}},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    const fs::path dir = scratch_dir("bndstr_basin" + std::to_string(k));
    write_file(dir / "case.cart", cart_grid(nx, ny, 100.0, 100.0, [](int, int) { return 2.0; }));
    write_file(dir / "sea.bid", bid_text({{1, 11, 21}, {11, 1, 2, 3}}));
    // 0 at the start, 0.1 m at half an hour, 0.2 m from the hour on.
    write_file(dir / "level.tsd", "\"Sea\" \"WSE\" 2 3 \"01/01/2020 00:00:00\"\n0 0\n1800 0.1\n3600 0.2\n");
    // From an hour before the start: datum until the start, then the same rise.
    write_file(dir / "cells.tsd", "\"Sea\" \"WSE\" 4 4 \"01/01/2020 00:00:00\"\n0 0 0 0\n3600 0 0 0\n"
                                  "5400 0.1 0.1 0.1\n7200 0.2 0.2 0.2\n");
    write_file(dir / "level.xys", "XYS 1 3\n0 0\n0.5 0.1\n1 0.2\n");
    const std::vector<float> times = {0.0f, 0.5f, 1.0f}, level = {0.0f, 0.1f, 0.2f};
    pryl_strings(dir / "sea.h5", {{"Sea", {1, 11, 21}, {{"Times", times}, {"WaterLevel", level}}},
                                  {"Sea/WSE", {}, {{"WaterLevel_1", level}, {"WaterLevel_11", level},
                                                   {"WaterLevel_21", level}}}});
    const ProcessResult r =
        run_case(dir, "HYDRO_TIMESTEP 60.0\nDURATION_RUN 3.0\nTIME_LIST_1 1 0 3 1\nWSE_OUT_TIMES_LIST 1\n" +
                          cases[k].cards);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(other_warning(r.out), std::string::npos) << r.out;
    expect_in_order(r.out, cases[k].summary);
    const auto eta = steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
    EXPECT_EQ(eta.size(), 4u);
    if (eta.size() != 4u) continue;
    for (std::size_t p = 0; p < eta[3].size(); ++p) {
      EXPECT_NEAR(eta[0][p], 0.0, 1e-6) << "cell " << p + 1;
      EXPECT_NEAR(eta[3][p], 0.2, 0.002) << "cell " << p + 1;
    }
  }
}

// ---- A rating curve in the units of its card ----

// A closed 2 km by 1 km basin, 5 m deep, fed for 2 h through the cells of its west side
// by a rating curve of the same discharge at every stage: without "FLUX_UNITS" the
// curve's 30 m^3/s are those of the whole string of three cells, not of each; with
// units the curve takes their factor, 1000 ft^3/s giving 28.316847 m^3/s (0.3048^3 per
// ft^3/s) for the string of two cells, or for each of them. What came in is counted
// by the water balance (four digits: 0.1 % is resolved).
TEST(BndStringsRun, a_rating_curve_delivers_its_discharge_in_the_units_of_its_card) {
  const double ft3 = 0.3048 * 0.3048 * 0.3048;
  struct Case {
    std::string units, printed;  // on the card (none: no card), in the summary
    std::vector<int> cells;
    double curve, discharge;  // the curve's value; m^3/s for the string
  };
  const std::vector<Case> cases = {{"", "m^3/s/boundary", {81, 101, 121}, 30.0, 30.0},
                                   {"ft^3/s", "ft^3/s/boundary", {81, 101}, 1000.0, 1000.0 * ft3},
                                   {"ft^3/s/cell", "ft^3/s/cell", {81, 101}, 1000.0, 2.0 * 1000.0 * ft3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    const fs::path dir = scratch_dir("bndstr_rating");
    write_file(dir / "case.cart", cart_grid(20, 10, 100.0, 100.0, [](int, int) { return 5.0; }));
    write_file(dir / "river.bid", bid_text({c.cells}));
    const std::string q = std::to_string(c.curve);
    write_file(dir / "rating.xys", "XYS 1 2\n-10 " + q + "\n100 " + q + "\n");
    const ProcessResult r = run_case(
        dir, "HYDRO_TIMESTEP 60.0\nDURATION_RUN 2.0\nWATER_BALANCE ON\n" +
                 boundary("river.bid", 1, "FLUX",
                          "  RATING_CURVE rating.xys\n" + (c.units.empty() ? "" : "  FLUX_UNITS " + c.units + "\n")));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Flux Input Units:          " + c.printed), std::string::npos) << r.out;
    const double received = c.discharge * 2.0 * 3600.0;
    const Balance b = last_balance(r.out);
    EXPECT_NEAR(-b.boundary_efflux, received, 1e-3 * received);
    EXPECT_NEAR(b.storage, received, 1e-3 * received);
  }
}

// ---- A grid turned in its grid file ----

// A basin of 10 by 5 cells of 100 m, 5 m deep, fed by a river of 50 m^3/s through the
// middle three cells of its west side, towards the grid's x axis, open on its east side
// to a level that rises 0.0005 m per metre along the grid's y axis and on its north side
// to a tide of no amplitude coming from the grid's y axis. Once on a grid
// turned by 30 degrees clockwise in its ".cart" file, whose x axis then points to 120
// degrees from north: the cards give the river's direction, the tide's direction and
// the level's gradient in map terms (120 deg, 100 deg, 0.001 m/m towards east). Once
// on the unturned grid with the same directions in its terms (90 deg, 70 deg and the
// gradient (0.001 cos 30, 0.001 sin 30)). The two runs are one computation: the same
// level and speed in every cell, and the summary prints the cards' values back.
TEST(BndStringsRun, a_grid_files_angle_turns_the_directions_and_gradients_of_the_cards) {
  OUT_NEED_H5PY();
  const int nx = 10, ny = 5;
  struct Run {
    const char* angle;
    std::string river, tide, level;
    std::vector<std::vector<double>> eta, vel;
  };
  std::vector<Run> runs = {
      {"30.0", "  INFLOW_DIRECTION 120\n", "  INCIDENT_ANGLE 100\n", "  WSE_GRADIENTS 0.001 0.0\n", {}, {}},
      {"0.0", "  INFLOW_DIRECTION 90\n", "  INCIDENT_ANGLE 70\n", "  WSE_GRADIENTS 0.000866025404 0.0005\n", {}, {}},
  };
  std::string turned_out;
  for (Run& run : runs) {
    SCOPED_TRACE(run.angle);
    const fs::path dir = scratch_dir("bndstr_turned");
    write_file(dir / "case.cart", "GRID_ANGLE " + std::string(run.angle) + "\n" +
                                      cart_grid(nx, ny, 100.0, 100.0, [](int, int) { return 5.0; }));
    write_file(dir / "ends.bid", bid_text({{11, 21, 31}, column_ids(nx, ny, nx), {42, 43, 44, 45, 46, 47, 48, 49}}));
    const ProcessResult r = run_case(
        dir, "HYDRO_TIMESTEP 60.0\nDURATION_RUN 2.0\nSTARTING_DATE_TIME 2000-01-01 00:00:00\nTIME_LIST_1 1 2 2 1\n"
             "WSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n" +
                 boundary("ends.bid", 1, "FLUX", "  FLUX_VALUE 50.0 m^3/s\n" + run.river) +
                 boundary("ends.bid", 2, "WSE", "  WSE_CONSTANT 0.0\n" + run.level) +
                 "BOUNDARY_BEGIN\n CELLSTRING ends.bid 3\n TIDAL_BEGIN\n  CONSTITUENT M2 0.0 0.0\n" + run.tide +
                 " TIDAL_END\nBOUNDARY_END\n");
    ASSERT_EQ(r.status, 0) << r.out;
    if (turned_out.empty()) turned_out = r.out;
    run.eta = steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
    run.vel = steps_of(dir / "case_sol.h5", "Simulation/Current_Velocity");
    ASSERT_EQ(run.eta.size(), 1u);
    ASSERT_EQ(run.vel.size(), 1u);
    ASSERT_EQ(run.vel[0].size(), 2u * run.eta[0].size());
  }
  const auto& a = runs[0];
  const auto& b = runs[1];
  ASSERT_EQ(a.eta[0].size(), b.eta[0].size());
  double top = 0.0;
  for (std::size_t p = 0; p < a.eta[0].size(); ++p) {
    EXPECT_NEAR(a.eta[0][p], b.eta[0][p], 1e-5) << "cell " << p + 1;
    const double sa = std::hypot(a.vel[0][2 * p], a.vel[0][2 * p + 1]);
    const double sb = std::hypot(b.vel[0][2 * p], b.vel[0][2 * p + 1]);
    EXPECT_NEAR(sa, sb, 1e-5) << "cell " << p + 1;
    top = std::max(top, sb);
  }
  EXPECT_GT(top, 1e-3);  // the river really runs through the basin
  for (const char* line : {"      Direction:                 120.000 deg", "      Incident Direction:       100.000 deg",
                           "      Water Level Gradients:     0.10E-02  0.00E+00"})
    EXPECT_NE(turned_out.find(line), std::string::npos) << line << "\n" << turned_out;
}

// ---- A river onto dry land ----

// A closed basin of 20 by 5 cells of 100 m, 3 m deep, but for a bench 0.05 m above
// datum along its west side, three cells wide; the water stands at datum, so the bench
// is dry. A river of 50 m^3/s enters across the whole west side, onto the dry bench.
// The river fills its cells until they wet, says so once, and from then on delivers
// its discharge: between the first and the second hour the boundary takes in and the
// basin stores 50 x 3600 m^3, each within 1 % (the water balance prints four digits),
// and the river's cells are wet at the end. No water is made on the way: the water
// the cells hold over their beds at 2 h, read from the levels of the solution file,
// is the 3 m of the start over the deep cells plus 50 x 7200 m^3, to the rounding of
// the single-precision levels (below 1e-5 of the inflow), and the cumulative balance
// stores what came in to its four digits. (Over the crest of the bench, 3.05 m above
// the deep cells, the face depth interpolated between the cells would be about half
// the step and drain the edge cells below their bed: 4 % more water.)
TEST(BndStringsRun, a_river_onto_dry_cells_wets_them_and_delivers_its_discharge) {
  OUT_NEED_H5PY();
  const int nx = 20, ny = 5;
  const double Q = 50.0;
  const fs::path dir = scratch_dir("bndstr_dry_river");
  write_file(dir / "case.cart", cart_grid(nx, ny, 100.0, 100.0, [](int i, int) { return i <= 3 ? -0.05 : 3.0; }));
  write_file(dir / "river.bid", bid_text({column_ids(nx, ny, 1)}));
  const ProcessResult r = run_case(dir, "HYDRO_TIMESTEP 60.0\nDURATION_RUN 2.0\nWATER_BALANCE ON\n"
                                        "TIME_LIST_1 1 2 2 1\nWSE_OUT_TIMES_LIST 1\n" +
                                            boundary("river.bid", 1, "FLUX", "  FLUX_VALUE 50.0 m^3/s\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string warning = "WARNING: River inflow onto dry cells";
  const std::size_t w = r.out.find(warning);
  ASSERT_NE(w, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(warning, w + 1), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Problem distributing flow"), std::string::npos) << r.out;
  const std::vector<StepBalance> bal = cumulative_balances(r.out);
  ASSERT_EQ(bal.size(), 120u);
  const double hour = Q * 3600.0;
  EXPECT_NEAR(bal[59].strings.efflux - bal[119].strings.efflux, hour, 0.01 * hour);
  EXPECT_NEAR(bal[119].strings.storage - bal[59].strings.storage, hour, 0.01 * hour);
  EXPECT_NEAR(bal[119].strings.storage, -bal[119].strings.efflux, 1e-3 * 2.0 * hour);
  const auto eta = steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(eta.size(), 1u);
  for (int id : column_ids(nx, ny, 1)) EXPECT_GT(eta[0][id - 1], 0.05) << "river cell " << id;
  double water = 0.0;
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) {
      const double e = eta[0][(j - 1) * nx + i - 1], bed = i <= 3 ? 0.05 : -3.0;
      if (e > -900.0) water += std::max(e - bed, 0.0) * 100.0 * 100.0;
    }
  EXPECT_NEAR(water, 3.0 * (nx - 3) * ny * 100.0 * 100.0 + 2.0 * hour, 1e-5 * 2.0 * hour);
}

// ---- A cross-shore strip ----

// A strip of 10 by 3 cells of 100 m, 1 m deep, between walls to the north and south,
// open at both ends through cross-shore strings, under a steady wind of 10 m/s from the
// west, with a bottom drag coefficient of 0.0025 and no wall drag. Its equilibrium is
// the balance of wind stress and bottom friction, tau = Cd |u| u, with tau = 0.0012
// cd(W) W^2 (Hsu's cd at 10 m/s): u = sqrt(tau / Cd), 0.278 m/s, at the open ends as
// inside. After 6 h (the spin-up takes h / (Cd u) = 24 min) every cell carries it
// within 5 %, the ends' current as the interior's.
TEST(BndStringsRun, a_cross_shore_strip_carries_the_current_of_the_wind_and_friction_balance) {
  OUT_NEED_H5PY();
  const int nx = 10, ny = 3;
  const double W = 10.0;
  const double cd = std::pow(0.4 / (14.56 - 2.0 * std::log(W)), 2);
  const double tau = 0.0012 * cd * W * W;
  const double u = std::sqrt(tau / 0.0025);
  const fs::path dir = scratch_dir("bndstr_cross_shore");
  write_file(dir / "case.cart", cart_grid(nx, ny, 100.0, 100.0, [](int, int) { return 1.0; }));
  write_file(dir / "ends.bid", bid_text({column_ids(nx, ny, 1), column_ids(nx, ny, nx)}));
  write_file(dir / "wind.tsd", "TIME_SERIES\n\"west wind\" \"m/s\" 3 2 \"01/01/2000 00:00:00\"\n0 10 270\n86400 10 270\n");
  const ProcessResult r = run_case(
      dir, "HYDRO_TIMESTEP 60.0\nDURATION_RUN 6.0\nSTARTING_DATE_TIME 2000-01-01 00:00:00\nWIND_INPUT_CURVE wind.tsd\n"
           "BOTTOM_FRICTION_COEF_CONSTANT 0.0025\nUSE_WALL_FRICTION_TERMS OFF\nTIME_LIST_1 1 6 6 1\n"
           "VEL_OUT_TIMES_LIST 1\nCROSS_SHORE_CELLSTRING ends.bid 1\nCROSS_SHORE_CELLSTRING ends.bid 2\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto vel = steps_of(dir / "case_sol.h5", "Simulation/Current_Velocity");
  ASSERT_EQ(vel.size(), 1u);
  ASSERT_EQ(vel[0].size(), 2u * nx * ny);
  for (int p = 0; p < nx * ny; ++p) {
    EXPECT_NEAR(vel[0][2 * p], u, 0.05 * u) << "cell " << p + 1;
    EXPECT_NEAR(vel[0][2 * p + 1], 0.0, 0.05 * u) << "cell " << p + 1;
  }
}

}  // namespace
