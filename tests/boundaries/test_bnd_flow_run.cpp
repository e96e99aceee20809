// Open boundaries acting in the flow step, run through the program: a basin fed by a
// river gains the volume it receives, a river channel runs to its normal depth between
// a discharge and a water level, a short channel follows its tidal mouth, still water
// stays still behind a level boundary, a dam break advances like Ritter's solution, a
// rising sea floods a plane beach and a river falls over a levee onto dry land with the
// water it brings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "boundaries/bnd_run_fixtures.h"
#include "flow/flow_test_support.h"
#include "output/out_fixtures.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using namespace bnd_run_test;
using out_test::numbers;
using out_test::steps_of;

constexpr double G = 9.81;

// The water an output of levels holds over the beds of an nx by ny grid of square cells
// of side dx, bed(i) the bed of column i (dry cells hold none).
double water_over_beds(const std::vector<double>& eta, int nx, int ny, double dx,
                       const std::function<double(int)>& bed) {
  double w = 0.0;
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) {
      const double e = eta[static_cast<std::size_t>((j - 1) * nx + i - 1)];
      if (e > -900.0) w += std::max(e - bed(i), 0.0) * dx * dx;
    }
  return w;
}

// ---- A basin fed by a river ----

// A closed 2 km by 1 km basin, 5 m deep, fed by one river of two cells on its west
// side for 6 h. Given per boundary the discharge of the string is 100 m^3/s; given with
// no units it is 100 m^3/s per cell, 200 m^3/s for the two cells.
TEST(BndFlowRun, a_basin_fed_by_a_river_gains_the_volume_it_receives) {
  OUT_NEED_H5PY();
  struct Case {
    const char* units;
    double discharge;
  } cases[] = {{"  FLUX_UNITS m^3/s/boundary\n", 100.0}, {"", 200.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.discharge);
    const fs::path dir = scratch_dir("bndrun_river_basin");
    const int nx = 20, ny = 10;
    write_file(dir / "case.cart", cart_grid(nx, ny, 100.0, 100.0, [](int, int) { return 5.0; }));
    write_file(dir / "river.bid", bid_text({{81, 101}}));
    const ProcessResult r = run_case(dir,
                                     "HYDRO_TIMESTEP 60.0\nDURATION_RUN 6.0\nWATER_BALANCE ON\nTIME_LIST_1 1 0 6 6\n"
                                     "WSE_OUT_TIMES_LIST 1\nCELL_AREA_OUTPUT ON\n" +
                                         boundary("river.bid", 1, "FLUX", "  FLUX_VALUE 100.0\n" + std::string(c.units)));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(other_warning(r.out), std::string::npos) << r.out;
    const double received = c.discharge * 6.0 * 3600.0;
    const Balance b = last_balance(r.out);
    // The balance prints four digits: 0.1 % is resolved.
    EXPECT_NEAR(b.storage, received, 1e-3 * received);
    EXPECT_NEAR(-b.boundary_efflux, received, 1e-3 * received);
    EXPECT_NEAR(-b.face_efflux, received, 1e-3 * received);
    // The same volume from what the run wrote: the rise of each cell's level times its
    // area, both read from the solution file.
    const auto eta = steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
    const auto area = steps_of(dir / "case_sol.h5", "Simulation/Cell_Area");
    ASSERT_EQ(eta.size(), 2u);
    ASSERT_EQ(area.size(), 1u);
    ASSERT_EQ(area[0].size(), eta[1].size());
    double gain = 0.0, total = 0.0;
    for (std::size_t p = 0; p < eta[1].size(); ++p) {
      gain += (eta[1][p] - eta[0][p]) * area[0][p];
      total += area[0][p];
    }
    EXPECT_NEAR(total, 2.0e6, 1.0);  // the 2 km by 1 km of the basin
    EXPECT_NEAR(gain, received, 1e-3 * received);
  }
}

// ---- A river channel at normal depth ----

// 10 km of channel 200 m wide on a slope of 1e-4 with Manning's n 0.025 and free-slip
// walls, 500 m^3/s in at the upper end and the level of the normal depth at the lower
// one. Normal depth of the wide channel: h = (q n / sqrt(S))^(3/5) with q = 2.5 m^2/s,
// 3.003 m; the run starts from a flat level at the outlet's and fills the channel.
TEST(BndFlowRun, a_river_channel_runs_to_normal_depth) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("bndrun_channel");
  const int nx = 100, ny = 4;
  const double dx = 100.0, dy = 50.0, slope = 1.0e-4, n = 0.025, Q = 500.0, width = ny * dy;
  const double hn = std::pow(Q / width * n / std::sqrt(slope), 0.6);
  ASSERT_NEAR(hn, 3.003, 5e-4);
  // Bed 2 m below datum at the inlet, 3 m at the outlet.
  auto bed = [&](double x) { return -2.0 - slope * x; };
  write_file(dir / "case.cart", cart_grid(nx, ny, dx, dy, [&](int i, int) { return -bed((i - 0.5) * dx); }));
  write_file(dir / "channel.bid", bid_text({column_ids(nx, ny, 1), column_ids(nx, ny, nx)}));
  // The boundary level stands in the ghost cells half a cell beyond the outlet, whose
  // bed is that of the last cell: the normal-depth surface continued to there.
  const double outlet = bed((nx - 0.5) * dx) + hn - slope * dx;
  std::ostringstream level;
  level.precision(9);
  level << outlet;
  const ProcessResult r = run_case(dir, "HYDRO_TIMESTEP 60.0\nDURATION_RUN 12.0\nMANNINGS_N_CONSTANT 0.025\n"
                                        "USE_WALL_FRICTION_TERMS OFF\nTIME_LIST_1 1 12 12 1\n"
                                        "WSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n" +
                                            boundary("channel.bid", 1, "FLUX",
                                                     "  FLUX_VALUE 500.0\n  FLUX_UNITS m^3/s/boundary\n") +
                                            boundary("channel.bid", 2, "WSE", "  WSE_CONSTANT " + level.str() + "\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Problem distributing flow"), std::string::npos) << r.out;
  const auto eta = steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
  const auto vel = steps_of(dir / "case_sol.h5", "Simulation/Current_Velocity");
  ASSERT_EQ(eta.size(), 1u);
  ASSERT_EQ(vel.size(), 1u);
  for (int i = 1; i <= nx; ++i) {
    double q = 0.0;
    for (int j = 1; j <= ny; ++j) {
      const int p = (j - 1) * nx + i - 1;
      const double h = eta[0][p] - bed((i - 0.5) * dx);
      EXPECT_NEAR(h, hn, 0.01 * hn) << "column " << i << " row " << j;
      q += vel[0][2 * p] * h * dy;
    }
    // The inlet cell's centre velocity comes from a level gradient taken against its
    // ghost, which holds the cell's own level; its face carries the river's discharge
    // by construction, so the sections are checked from the second column on.
    if (i > 1) {
      EXPECT_NEAR(q, Q, 0.005 * Q) << "column " << i;
    }
  }
}

// ---- A tidal mouth ----

// A channel 1 km long and 10 m deep, closed but for its mouth, whose level follows M2 of
// 1 m and phase 0 from 2000-01-01 00:00 without a ramp. The year's nodal factor and
// equilibrium argument of M2 are 1.022 and 134.705 degrees (0 h on 1 January 2000: mean
// longitudes of the moon 211.73 and sun 279.97 degrees, the moon's node at 125.07), so
// the mouth stands at 1.022 cos(28.9841042 t + 134.705) with t in hours. The tidal wave
// is 440 km long: the channel fills and empties with its mouth at once (its head stands
// higher by 1 / cos(k L) - 1 = 1e-4 of the tide), so every cell follows the mouth within
// 1 cm once the start, at rest against a mouth 0.72 m down, has died away.
TEST(BndFlowRun, a_short_channel_follows_its_m2_mouth_with_the_nodal_factor_of_its_year) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("bndrun_m2_channel");
  const int nx = 10, ny = 3;
  write_file(dir / "case.cart", cart_grid(nx, ny, 100.0, 100.0, [](int, int) { return 10.0; }));
  write_file(dir / "mouth.bid", bid_text({column_ids(nx, ny, nx)}));
  const ProcessResult r =
      run_case(dir, "HYDRO_TIMESTEP 300.0\nDURATION_RUN 13.0\nSTARTING_DATE_TIME 2000-01-01 00:00:00\n"
                    "TIME_LIST_1 1 0 13 1\nWSE_OUT_TIMES_LIST 1\n"
                    "BOUNDARY_BEGIN\n CELLSTRING mouth.bid 1\n TIDAL_CONSTITUENTS_BEGIN\n  CONSTITUENT M2 1.0 0.0\n"
                    " TIDAL_CONSTITUENTS_END\nBOUNDARY_END\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(other_warning(r.out), std::string::npos) << r.out;
  const auto eta = steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(eta.size(), 14u);
  for (int s = 1; s <= 13; ++s) {
    const double tide = 1.022 * std::cos((28.9841042 * s + 134.705) * std::acos(-1.0) / 180.0);
    for (std::size_t p = 0; p < eta[s].size(); ++p) EXPECT_NEAR(eta[s][p], tide, 0.01) << "hour " << s << " cell " << p + 1;
  }
}

// ---- Water passing between two level boundaries ----

// Two basins of 100 m by 100 m, 2 m deep, joined by two gaps of 20 m in the bank between
// them; the level string of the west one rises to 1 m over the first half hour, the
// east one holds datum, so the water runs through the gaps (at 1 to 2 m/s) and out of
// the east string for three hours. What the domain stores is what came in through the
// strings: the faces of the level strings take their share of every pressure correction,
// as the faces inside do, so the cumulative balance closes to 1e-4 of the stored volume,
// what the pressure-correction solves leave at their tolerance over 180 steps nearly
// all of which end at their last outer iteration. (Left without their share, those faces lost 1 % of
// the stored volume in three hours.)
TEST(BndFlowRun, water_running_between_two_level_strings_is_kept) {
  const fs::path dir = scratch_dir("bndrun_two_levels");
  const int nx = 11, ny = 5;
  write_file(dir / "case.cart", cart_grid(nx, ny, 20.0, 20.0, [](int i, int j) {
               return i == 6 && j % 2 == 1 ? -999.0 : 2.0;
             }));
  write_file(dir / "ends.bid", bid_text({column_ids(nx, ny, 1), column_ids(nx, ny, nx)}));
  const ProcessResult r =
      run_case(dir, "HYDRO_TIMESTEP 60.0\nDURATION_RUN 3.0\nRAMP_DURATION 0.5 hrs\nMANNINGS_N_CONSTANT 0.025\n"
                    "WATER_BALANCE ON\n" +
                        boundary("ends.bid", 1, "WSE", "  WSE_CONSTANT 1.0\n") +
                        boundary("ends.bid", 2, "WSE", "  WSE_CONSTANT 0.0\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<StepBalance> bal = cumulative_balances(r.out);
  ASSERT_EQ(bal.size(), 180u);
  const double stored = bal.back().strings.storage;
  EXPECT_NEAR(stored, 25 * 400.0, 0.05 * 25 * 400.0);  // the west basin raised by about 1 m
  for (const StepBalance& b : bal) {
    EXPECT_LT(std::fabs(b.strings.balance), 1e-4 * stored);
    EXPECT_LT(std::fabs(b.faces.balance), 1e-4 * stored);
  }
}

// ---- Still water behind a level boundary ----

// Still water over a bed sloping in x and y, behind a water-level string that holds the
// water's own level: nothing may move.
TEST(BndFlowRun, still_water_stays_still_behind_a_level_boundary) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("bndrun_still");
  const int nx = 12, ny = 5;
  write_file(dir / "case.cart",
             cart_grid(nx, ny, 100.0, 100.0, [](int i, int j) { return 2.0 + 0.4 * i + 0.3 * j; }));
  write_file(dir / "sea.bid", bid_text({column_ids(nx, ny, nx)}));
  const ProcessResult r =
      run_case(dir, "HYDRO_TIMESTEP 300.0\nDURATION_RUN 3.0\nTIME_LIST_1 1 0 3 1\nWSE_OUT_TIMES_LIST 1\n"
                    "VEL_OUT_TIMES_LIST 1\n" +
                        boundary("sea.bid", 1, "WSE", "  WSE_CONSTANT 0.0\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  const auto eta = steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
  const auto vel = steps_of(dir / "case_sol.h5", "Simulation/Current_Velocity");
  ASSERT_EQ(eta.size(), 4u);
  for (std::size_t s = 0; s < eta.size(); ++s) {
    for (double e : eta[s]) EXPECT_LT(std::fabs(e), 1e-6) << "hour " << s;
    for (double u : vel[s]) EXPECT_LT(std::fabs(u), 1e-6) << "hour " << s;
  }
}

// An air pressure 1000 Pa below the ambient 101325 Pa over a basin open to a water
// level at datum: the sea outside rises by the inverse barometer, 1000 / (rho g) =
// 0.0995 m, and the basin fills to it.
TEST(BndFlowRun, low_air_pressure_raises_the_sea_and_the_basin_behind_it) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("bndrun_barometer");
  const int nx = 12, ny = 5;
  write_file(dir / "case.cart", cart_grid(nx, ny, 100.0, 100.0, [](int, int) { return 5.0; }));
  write_file(dir / "sea.bid", bid_text({column_ids(nx, ny, nx)}));
  write_file(dir / "pres.xys", "XYS 1 2 \"pressure\"\n0 100325\n100 100325\n");
  const ProcessResult r = run_case(dir, "HYDRO_TIMESTEP 60.0\nDURATION_RUN 6.0\nWATER_DENSITY 1025\n"
                                        "PRESSURE_CURVE pres.xys\nTIME_LIST_1 1 6 6 1\nWSE_OUT_TIMES_LIST 1\n" +
                                            boundary("sea.bid", 1, "WSE", "  WSE_CONSTANT 0.0\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  const auto eta = steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(eta.size(), 1u);
  for (double e : eta[0]) EXPECT_NEAR(e, 1000.0 / (1025.0 * G), 1e-4);
}

// ---- Flooding ----

// A 1 m deep reservoir released onto a dry flat bed without friction. Ritter's solution
// has the depth h = (2 sqrt(g h0) - (x - x0)/t)^2 / (9 g) between the retreating wave
// and the front at x0 + 2 sqrt(g h0) t, so the depth h stands at
// x0 + (2 sqrt(g h0) - 3 sqrt(g h)) t. The run follows it within three cells for depths
// from 5 % to 30 % of h0 at 10 s and 20 s (the last few centimetres of the tip are
// smeared over more cells); no water runs ahead of Ritter's tip but a film under twice
// the drying depth in the cell beyond it (the faces the flow crosses faster than a
// long wave take their depth from upstream, which smears the tip over a cell as an
// upwind scheme does), and the volume is kept: a cell wets only with the water its faces bring, and what the output levels
// leave out (the levels of dry cells at the tip, which lie within the drying depth of
// their beds) is less than the drying depth over each cell the front has wetted.
TEST(BndFlowRun, a_dam_break_advances_its_front_as_ritters_solution) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("bndrun_dambreak");
  const int nx = 100, ny = 4;
  const double dx = 5.0, x0 = 200.0, h0 = 1.0, dry = 0.001, c0 = std::sqrt(G * h0);
  write_file(dir / "case.cart", cart_grid(nx, ny, dx, dx, [](int, int) { return 0.0; }));
  // The initial level: h0 in the reservoir (x < x0), the bed beyond it.
  std::ostringstream ic;
  ic << "DATASET\nOBJTYPE \"grid2d\"\nBEGSCL\nND " << nx * ny << "\nNC " << nx * ny
     << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 1 0.0\n";
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) ic << ((i - 0.5) * dx < x0 ? 1 : 0) << "\n";
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) ic << ((i - 0.5) * dx < x0 ? h0 : 0.0) << "\n";
  ic << "ENDDS\nBEGVEC\nND " << nx * ny << "\nNAME \"Current_Velocity\"\nTS 0 0.0\n";
  for (int p = 0; p < nx * ny; ++p) ic << "0 0\n";
  ic << "ENDDS\n";
  write_file(dir / "ic.dat", ic.str());
  const ProcessResult r = run_case(dir, "HYDRO_TIMESTEP 0.25\nDURATION_RUN 20 sec\nDRYING_DEPTH 0.001\n"
                                        "MANNINGS_N_CONSTANT 0.0\nUSE_WALL_FRICTION_TERMS OFF\n"
                                        "INITIAL_CONDITION_FILE ic.dat\nTIME_LIST_1 1 0 20 10 sec\n"
                                        "WSE_OUT_TIMES_LIST 1\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto eta = steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(eta.size(), 3u);
  auto depth = [&](int s, int i, int j) {  // the bed is at datum; a dry cell holds none
    const double e = eta[s][(j - 1) * nx + i - 1];
    return e > -900.0 ? e : 0.0;
  };
  auto wet_cells = [&](int s) {
    int n = 0;
    for (double e : eta[s]) n += e > -900.0 ? 1 : 0;
    return n;
  };
  auto volume = [&](int s) {
    double v = 0.0;
    for (int j = 1; j <= ny; ++j)
      for (int i = 1; i <= nx; ++i) v += depth(s, i, j) * dx * dx;
    return v;
  };
  for (int s = 1; s <= 2; ++s) {
    const double t = 10.0 * s;
    for (int j = 1; j <= ny; ++j) {
      for (double h : {0.05, 0.1, 0.2, 0.3}) {
        // Where the run's depth falls through h, between the centres about it.
        double at = 0.0;
        for (int i = 1; i < nx; ++i)
          if (depth(s, i, j) >= h && depth(s, i + 1, j) < h)
            at = (i - 0.5) * dx + dx * (depth(s, i, j) - h) / (depth(s, i, j) - depth(s, i + 1, j));
        EXPECT_NEAR(at, x0 + (2.0 * c0 - 3.0 * std::sqrt(G * h)) * t, 3.0 * dx)
            << "t = " << t << " s, row " << j << ", depth " << h;
      }
      const double tip = x0 + 2.0 * c0 * t;
      double wet = 0.0;  // east face of the farthest wet cell of the row
      for (int i = 1; i <= nx; ++i) {
        if (eta[s][(j - 1) * nx + i - 1] <= -900.0) continue;
        wet = i * dx;
        if ((i - 1) * dx >= tip) {
          EXPECT_LT(depth(s, i, j), 2.0 * dry) << "t = " << t << " s, row " << j << ", cell " << i;
        }
      }
      EXPECT_LT(wet - dx, tip + dx) << "t = " << t << " s, row " << j;
      EXPECT_GE(wet, x0 + (2.0 * c0 - 3.0 * std::sqrt(G * 0.05)) * t) << "t = " << t << " s, row " << j;
    }
    const double reached = (wet_cells(s) - wet_cells(0)) * dry * dx * dx;
    EXPECT_NEAR(volume(s), volume(0), reached + 1e-6 * volume(0)) << "t = " << t << " s";
  }
}

// A plane beach of slope 1/200 behind a water-level boundary whose level rises from 0
// to 1 m over 6 h: the shoreline (the landward face of the last wet cell) follows the
// still-water line x = 200 (eta + 5) to within a cell, every hour. A cell wets once the
// water beside it stands the drying depth above its bed, so the model's shoreline lies
// up to 0.02 m / (1/200) = 4 m seaward of that line. The water the beach holds is the
// water that came in.
TEST(BndFlowRun, a_rising_sea_floods_a_plane_beach_cell_after_cell) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("bndrun_beach");
  const int nx = 100, ny = 4;
  const double dx = 20.0, slope = 1.0 / 200.0, hdry = 0.02;
  auto bed = [&](double x) { return -5.0 + slope * x; };
  write_file(dir / "case.cart", cart_grid(nx, ny, dx, dx, [&](int i, int) { return -bed((i - 0.5) * dx); }));
  write_file(dir / "sea.bid", bid_text({column_ids(nx, ny, 1)}));
  write_file(dir / "tide.xys", "XYS 1 2 \"rise\"\n0.0 0.0\n6.0 1.0\n");
  const ProcessResult r = run_case(dir, "HYDRO_TIMESTEP 60.0\nDURATION_RUN 6.0\nWATER_BALANCE ON\nDRYING_DEPTH 0.02\n"
                                        "TIME_LIST_1 1 0 6 1\nWSE_OUT_TIMES_LIST 1\n" +
                                            boundary("sea.bid", 1, "WSE", "  WSE_CURVE tide.xys\n  TIME_INTERP_ORDER 1\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  const auto eta = steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(eta.size(), 7u);
  int first = 0, last = 0;  // wet cells of a row at the start and at the end
  for (int s = 0; s < 7; ++s) {
    const double level = s / 6.0;
    const double shore = (level + 5.0) / slope;
    for (int j = 1; j <= ny; ++j) {
      int wet = 0;
      for (int i = 1; i <= nx; ++i)
        if (eta[s][(j - 1) * nx + i - 1] > -900.0) wet = i;
      EXPECT_NEAR(wet * dx, shore, dx) << "hour " << s << " row " << j;
      if (j == 1) (s == 0 ? first : last) = wet;
    }
  }
  EXPECT_GT(last - first, 8);  // the sea really came up the beach
  // Volume: what the levels hold against what came in through the string. A cell wets
  // only with the water its faces bring, so no water is made; the output levels leave
  // out the water of dry cells, less than the drying depth: the two differ by less
  // than the drying depth over the cells the sea has reached.
  const Balance b = last_balance(r.out);
  const double tol = (last - first + 1) * ny * hdry * dx * dx;
  EXPECT_NEAR(b.storage, -b.boundary_efflux, tol);
  double gain = 0.0;
  for (std::size_t p = 0; p < eta[6].size(); ++p) {
    const double x = (p % nx + 0.5) * dx;
    const double h6 = eta[6][p] > -900.0 ? eta[6][p] - bed(x) : 0.0;
    const double h0 = eta[0][p] > -900.0 ? eta[0][p] - bed(x) : 0.0;
    gain += (h6 - h0) * dx * dx;
  }
  EXPECT_NEAR(gain, -b.boundary_efflux, tol);
  EXPECT_GT(gain, 0.9 * (1.0 * (5.0 / slope) * ny * dx));  // at least the rise over the wet start
}

// A sea basin 3 m deep (15 columns of 20 m), a levee two columns wide with its crest
// 1 m above datum and a dry polder 0.2 m above datum behind it, the sea string's level
// rising from datum to 1.5 m over 3 h (Manning 0.02, steps of 10 s, drying depth 1 cm).
// From 2 h the sea runs over the crest and fills the polder, a flow over a step of
// 0.8 m that the water over the crest barely covers. The water the cells hold over
// their beds at 3 h, read from the solution file, exceeds what they held at the start
// by what came in through the sea string, to the four digits of the balance: the face
// depth interpolated over the steps of the levee drained the crest cells below their
// bed, and the polder took 12 % more water than the sea gave. Every step converges
// (no step is shortened).
TEST(BndFlowRun, a_sea_running_over_a_levee_fills_the_polder_with_the_water_it_brings) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("bndrun_levee");
  const int nx = 40, ny = 3;
  const double dx = 20.0;
  auto bed = [](int i) { return i <= 15 ? -3.0 : i <= 17 ? 1.0 : 0.2; };
  write_file(dir / "case.cart", cart_grid(nx, ny, dx, dx, [&](int i, int) { return -bed(i); }));
  write_file(dir / "sea.bid", bid_text({column_ids(nx, ny, 1)}));
  write_file(dir / "tide.xys", "XYS 1 2 \"rise\"\n0.0 0.0\n3.0 1.5\n");
  const ProcessResult r = run_case(dir, "HYDRO_TIMESTEP 10.0\nDURATION_RUN 3.0\nWATER_BALANCE ON\nDRYING_DEPTH 0.01\n"
                                        "MANNINGS_N_CONSTANT 0.02\nTIME_LIST_1 1 0 3 3\nWSE_OUT_TIMES_LIST 1\n" +
                                            boundary("sea.bid", 1, "WSE", "  WSE_CURVE tide.xys\n  TIME_INTERP_ORDER 1\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Time Step Reduced"), std::string::npos);
  const auto eta = steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(eta.size(), 2u);
  auto water = [&](int s) { return water_over_beds(eta[s], nx, ny, dx, bed); };
  double polder = 0.0;
  for (int j = 1; j <= ny; ++j)
    for (int i = 18; i <= nx; ++i) {
      const double e = eta[1][(j - 1) * nx + i - 1];
      if (e > -900.0) polder += std::max(e - bed(i), 0.0) * dx * dx;
    }
  EXPECT_GT(polder, 0.5 * 0.3 * (nx - 17) * ny * dx * dx);  // the sea really came over
  const Balance b = last_balance(r.out);
  EXPECT_NEAR(water(1) - water(0), -b.boundary_efflux, 1e-3 * std::fabs(b.boundary_efflux));
}

// A river of 2 m^3/s fills a basin 1 m deep (5 columns of 10 m cells, 3 rows) behind a
// levee one cell wide whose crest stands 2 m above datum, and from some 25 minutes on
// runs over it onto a dry basin 0.1 m above datum, a fall of 1.9 m (steps of 5 s, the
// default drying depth of 5 cm). After an hour every cell is wet, and the water the
// cells hold over their beds, read from the solution file, has grown by the river's
// 7200 m^3. (The face over the crest carried at least the minimum depth, 5 cm, while the
// crest cells held less water than that above their beds: they drained below their beds
// step after step, and the basins gained 7406 m^3, 2.9 % more than the river gave.)
TEST(BndFlowRun, a_river_over_a_levee_onto_dry_land_brings_its_water_and_no_more) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("bndrun_levee_fall");
  const int nx = 12, ny = 3;
  const double dx = 10.0, Q = 2.0, hours = 1.0;
  auto bed = [](int i) { return i <= 5 ? -1.0 : i == 6 ? 2.0 : 0.1; };
  write_file(dir / "case.cart", cart_grid(nx, ny, dx, dx, [&](int i, int) { return -bed(i); }));
  write_file(dir / "river.bid", bid_text({column_ids(nx, ny, 1)}));
  const ProcessResult r = run_case(dir, "HYDRO_TIMESTEP 5.0\nDURATION_RUN 1.0\nWATER_BALANCE ON\n"
                                        "MANNINGS_N_CONSTANT 0.025\nTIME_LIST_1 1 0 1 1\nWSE_OUT_TIMES_LIST 1\n" +
                                            boundary("river.bid", 1, "FLUX",
                                                     "  FLUX_VALUE 2.0\n  FLUX_UNITS m^3/s/boundary\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  const auto eta = steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(eta.size(), 2u);
  auto water = [&](int s) { return water_over_beds(eta[s], nx, ny, dx, bed); };
  for (int p = 0; p < nx * ny; ++p) ASSERT_GT(eta[1][p], -900.0) << "cell " << p + 1 << " dry at 1 h";
  const double received = Q * hours * 3600.0;
  EXPECT_NEAR(water(0), 1500.0, 1e-3);
  // The levels are read to single precision: some 2e-7 m a cell, 1e-3 m^3 over the grid.
  EXPECT_NEAR(water(1) - water(0), received, 1e-4 * received);
  EXPECT_NEAR(last_balance(r.out).storage, received, 1e-3 * received);  // four digits
}

// A plane beach of slope 1/100 rising from 2 m below datum at its sea string, at rest
// at datum, under a tide of 0.5 m and 4 h that starts there, 0.5 sin(2 pi t / 4 h) (a
// long wave crosses the 600 m in about 3 min, so the level stands nearly flat over the
// beach): on the rise and the fall, every 20 min, the
// shoreline (the landward face of the last wet cell of a row) follows the still-water
// line x = 100 (eta + 2) of the string's level to within a cell; a cell wets once the
// water beside it stands the drying depth above its bed, so the line of the model lies
// up to 0.02 m / (1/100) = 2 m seaward of it.
TEST(BndFlowRun, the_shoreline_of_a_plane_beach_follows_a_slow_tide_up_and_down) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("bndrun_tidal_beach");
  const int nx = 60, ny = 3;
  const double dx = 10.0, slope = 1.0 / 100.0, a = 0.5, period = 4.0;
  write_file(dir / "case.cart", cart_grid(nx, ny, dx, dx, [&](int i, int) { return 2.0 - slope * (i - 0.5) * dx; }));
  write_file(dir / "sea.bid", bid_text({column_ids(nx, ny, 1)}));
  const ProcessResult r = run_case(
      dir, "HYDRO_TIMESTEP 60.0\nDURATION_RUN 4.0\nSTARTING_DATE_TIME 2000-01-01 00:00:00\nRAMP_DURATION 0.0 hrs\n"
           "MANNINGS_N_CONSTANT 0.0\nDRYING_DEPTH 0.02\nTIME_LIST_1 1 0 240 20 min\n"
           "WSE_OUT_TIMES_LIST 1\nBOUNDARY_BEGIN\n CELLSTRING sea.bid 1\n HARMONIC_BEGIN\n  HARMONIC 90.0 0.5 90.0\n"
           " HARMONIC_END\nBOUNDARY_END\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto eta = steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(eta.size(), 13u);
  int lowest = nx, highest = 0;
  for (int s = 1; s < 13; ++s) {
    const double level = a * std::sin(2.0 * std::acos(-1.0) * s / 3.0 / period);
    const double shore = (level + 2.0) / slope;
    for (int j = 1; j <= ny; ++j) {
      int wet = 0;
      for (int i = 1; i <= nx; ++i)
        if (eta[s][(j - 1) * nx + i - 1] > -900.0) wet = i;
      EXPECT_NEAR(wet * dx, shore, dx) << "at " << 20 * s << " min, row " << j;
      lowest = std::min(lowest, wet);
      highest = std::max(highest, wet);
    }
  }
  EXPECT_GE(highest - lowest, 8);  // the shoreline really went up and down the beach
}

// ---- A level series across a hot start ----

// A basin 2 km long, 5 m deep, behind a level string whose series has points 3 h apart
// (0, 0.5, -0.3 and 0.4 m at 0, 2, 5 and 8 h), read with the default quadratic
// interpolation: from 2 h to 5 h the run in one go interpolates through the points of
// 0, 2 and 5 h, the window its search reached first (0.44 m at 3 h), not through those
// of 2, 5 and 8 h (0.067 m). A run continued from a hot start at 2.5 h takes the same
// window, so its levels at 3 and 4 h are those of the run in one go.
TEST(BndFlowRun, a_level_series_goes_on_through_a_hot_start_as_in_one_run) {
  OUT_NEED_H5PY();
  const int nx = 20, ny = 3;
  const std::string cards = "HYDRO_TIMESTEP 60.0\nSTARTING_DATE_TIME 2000-01-01 00:00:00\n"
                            "TIME_LIST_1 1 0 4 1\nWSE_OUT_TIMES_LIST 1\n" +
                            boundary("sea.bid", 1, "WSE", "  WSE_CURVE tide.xys\n");
  auto basin = [&](const std::string& tag) {
    const fs::path dir = scratch_dir(tag);
    write_file(dir / "case.cart", cart_grid(nx, ny, 100.0, 100.0, [](int, int) { return 5.0; }));
    write_file(dir / "sea.bid", bid_text({column_ids(nx, ny, 1)}));
    write_file(dir / "tide.xys", "XYS 1 4 \"tide\"\n0 0\n2 0.5\n5 -0.3\n8 0.4\n");
    return dir;
  };
  const fs::path whole = basin("bndrun_series_whole"), split = basin("bndrun_series_split");
  ASSERT_EQ(run_case(whole, cards + "DURATION_RUN 4.0\n").status, 0);
  ASSERT_EQ(run_case(split, cards + "DURATION_RUN 2.5\nHOT_START_TIME 2.5\n").status, 0);
  const ProcessResult r = run_case(split, cards + "DURATION_RUN 4.0\nINITIAL_CONDITION_FILE case_Hot_Start.h5\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto one = steps_of(whole / "case_sol.h5", "Simulation/Water_Elevation");
  const auto two = steps_of(split / "case_sol.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(one.size(), 5u);
  ASSERT_EQ(two.size(), 5u);
  // The basin stands within a millimetre of the string's level (a long wave crosses it
  // in under five minutes): the quadratic through 0, 2 and 5 h.
  EXPECT_NEAR(one[3][0], 0.44, 2e-3);
  EXPECT_NEAR(one[4][0], 0.52 / 3.0, 2e-3);
  for (int s = 3; s <= 4; ++s)
    for (std::size_t p = 0; p < one[s].size(); ++p) EXPECT_NEAR(two[s][p], one[s][p], 1e-6) << "hour " << s << " " << p;
}

}  // namespace
