// Telescoping grids run through the program under the explicit scheme, from initial
// levels, against closed forms: still water over a bed that steps across the size
// changes, a seiche through a refined reach (and without refinement the Cartesian
// run), a river at normal depth through a refined middle reach, a dam break onto a dry
// bed through a refined reach, and results that do not depend on the threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <future>
#include <random>
#include <sstream>

#include "explicit/exp_test_grids.h"
#include "support/dam_break.h"
#include "salinity/sal_fixtures.h"

namespace fs = std::filesystem;

namespace {

constexpr double G = 9.81;

// A grid on a raster of fine units: its ".tel" or ".cart" text and the centre of each
// cell in the order of the records.
struct Grid {
  std::string name, text;
  std::vector<double> x, y, size;
};

// nx by ny base cells of 2h metres, columns [r0, r1) and rows [q0, q1) split into four
// cells of h; the bed (m, positive up) of a cell from its centre and size.
Grid patch_grid(int nx, int ny, float h, int r0, int r1, int q0, int q1,
                const std::function<float(double x, double y, double size)>& bed) {
  Grid g;
  g.name = "bay.tel";
  const std::vector<TelLeaf> leaves = patch_leaves(nx, ny, r0, r1, q0, q1);
  for (const TelLeaf& l : leaves) {
    g.size.push_back(l.s * h);
    g.x.push_back((l.x + 0.5 * l.s) * h);
    g.y.push_back((l.y + 0.5 * l.s) * h);
  }
  g.text = tel_text_of("patch", leaves, 2 * nx, 2 * ny, h,
                       [&](std::size_t k) { return -bed(g.x[k], g.y[k], g.size[k]); });
  return g;
}

// The Cartesian twin of an unrefined patch grid.
Grid cart_grid(int nx, int ny, float cell, const std::function<float(double x, double y, double size)>& bed) {
  Grid g;
  g.name = "bay.cart";
  std::vector<std::vector<float>> rows(static_cast<std::size_t>(ny));
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      g.x.push_back((i + 0.5) * cell);
      g.y.push_back((j + 0.5) * cell);
      g.size.push_back(cell);
      rows[static_cast<std::size_t>(j)].push_back(-bed(g.x.back(), g.y.back(), cell));
    }
  g.text = cart_text(nx, ny, cell, rows);
  return g;
}

// Starting levels at rest as a QEL dataset file.
std::string start_text(const std::vector<float>& levels) {
  const std::size_t n = levels.size();
  std::ostringstream s;
  s.precision(9);
  s << "DATASET\nOBJTYPE \"grid2d\"\nBEGSCL\nND " << n << "\nNC " << n
    << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 1 0.0\n";
  for (std::size_t p = 0; p < n; ++p) s << "1\n";
  for (float v : levels) s << v << "\n";
  s << "ENDDS\nBEGVEC\nND " << n << "\nNAME \"Current_Velocity\"\nTS 0 0.0\n";
  for (std::size_t p = 0; p < n; ++p) s << "0 0\n";
  s << "ENDDS\n";
  return s.str();
}

struct TelCaseRun {
  ProcessResult r;
  std::string diag;
  std::vector<std::vector<double>> levels, velocities, salinities;
  std::vector<std::vector<double>> observed;  // rows of the level series of the observation cells
};

// Runs the grid with `cards` (time step, duration, output times, boundaries), from the
// starting levels when there are any, writing levels (and velocities when the cards
// ask for them with VELOCITIES); `files` are written beside the cards.
TelCaseRun run_grid(const Grid& g, const std::vector<float>& start, const std::string& cards,
                    const std::vector<std::pair<std::string, std::string>>& files = {},
                    const std::function<void(const fs::path&)>& prepare = {}) {
  const fs::path dir = scratch_dir("exptelrun");
  write_file(dir / g.name, g.text);
  for (const auto& [name, text] : files) write_file(dir / name, text);
  if (prepare) prepare(dir);
  std::ostringstream c;
  c << "GRID_FILE " << g.name << "\nSOLUTION_SCHEME EXPLICIT\nGLOBAL_SUPER_FILES ON\nWSE_OUT_TIMES_LIST 1\n";
  if (!start.empty()) {
    write_file(dir / "start.dat", start_text(start));
    c << "INITIAL_CONDITION_FILE start.dat\n";
  }
  c << cards << "END_PARAMETERS\n";
  write_file(dir / "bay.tavcards", c.str());
  TelCaseRun run;
  run.r = run_tav({"bay.tavcards"}, dir);
  run.diag = read_file(dir / "TAV_DIAG.txt");
  if (fs::exists(dir / "bay_eta.dat")) run.levels = dataset_steps(read_file(dir / "bay_eta.dat"));
  if (fs::exists(dir / "bay_vel.dat")) run.velocities = dataset_steps(read_file(dir / "bay_vel.dat"));
  if (fs::exists(dir / "bay_sal.dat")) run.salinities = dataset_steps(read_file(dir / "bay_sal.dat"));
  if (fs::exists(dir / "bay_eta.txt")) {
    std::istringstream in(read_file(dir / "bay_eta.txt"));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind('%', 0) == 0) continue;
      std::istringstream v(line);
      run.observed.emplace_back();
      for (double x; v >> x;) run.observed.back().push_back(x);
    }
  }
  fs::remove_all(dir);
  return run;
}

const std::string VELOCITIES = "VEL_OUT_TIMES_LIST 1\n";
const std::string FRICTIONLESS = "MANNINGS_N_CONSTANT 0.0\nTURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 0.0\n"
                                 "USE_ADVECTION_TERMS OFF\n";

// The grids run side by side from their cold start, each with the same cards.
std::vector<std::future<TelCaseRun>> start_runs(const std::vector<Grid>& grids, const std::string& cards) {
  std::vector<std::future<TelCaseRun>> runs;
  for (const Grid& g : grids) runs.push_back(std::async(std::launch::async, [&g, cards] { return run_grid(g, {}, cards); }));
  return runs;
}

// Times at which a series crosses zero upwards, by linear interpolation.
std::vector<double> up_crossings(const std::vector<double>& t, const std::vector<double>& y) {
  std::vector<double> c;
  for (std::size_t k = 1; k < y.size(); ++k)
    if (y[k - 1] < 0.0 && y[k] >= 0.0) c.push_back(t[k - 1] + (t[k] - t[k - 1]) * (-y[k - 1]) / (y[k] - y[k - 1]));
  return c;
}

// The rest basin: 16 x 8 cells of 50 m with a patch of 25 m cells in columns 5 to 10
// and rows 2 to 5 (from 0), a random bed from -5 to -1 m outside it and 1 m deeper
// inside, so that the bed steps at every size change.
Grid rest_grid() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> z(-5.0f, -1.0f);
  std::vector<float> beds(400);
  for (float& b : beds) b = z(rng);
  std::size_t k = 0;
  return patch_grid(16, 8, 25.0f, 5, 11, 2, 6, [&, k](double, double, double size) mutable {
    return beds[k++ % beds.size()] - (size < 30.0 ? 1.0f : 0.0f);
  });
}

}  // namespace

TEST(ExpTelRun, still_water_over_a_bed_stepping_across_the_size_changes_stays_at_rest) {
  // Level at 0.3 m, advection, the default eddy viscosity, Manning 0.025, DT 1 s, 2000
  // steps: a level surface has no slope over any bed, the interpolated level of a larger
  // cell included, so nothing may move.
  const Grid g = rest_grid();
  const std::vector<float> start(g.x.size(), 0.3f);
  const TelCaseRun run = run_grid(g, start, "HYDRO_TIMESTEP 1\nSIMULATION_DURATION 2000 sec\nMANNINGS_N_CONSTANT 0.025\n"
                                     "TIME_LIST_1 1 0 2000 2000 sec\n" + VELOCITIES);
  ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
  ASSERT_EQ(run.levels.size(), 2u) << run.r.out;
  ASSERT_EQ(run.levels[1].size(), g.x.size());
  ASSERT_EQ(run.velocities.size(), 2u);
  for (std::size_t k = 0; k < g.x.size(); ++k) {
    EXPECT_NEAR(run.levels[1][k], 0.3, 1e-5) << "cell " << k + 1;
    EXPECT_LT(std::fabs(run.velocities[1][2 * k]), 1e-5) << "cell " << k + 1;
    EXPECT_LT(std::fabs(run.velocities[1][2 * k + 1]), 1e-5) << "cell " << k + 1;
  }
}

// A lake at rest at datum, 2 m deep, beside dry cells whose bed stands 0.5 m above it,
// on 10 by 5 cells of 50 m with a reach of 25 m cells in columns 3 to 6 and rows 1 to 3
// (from 0): a coarse cell beside the transition into the reach (the case), coarse
// cells at two corners of the reach and north of it, a refined cell at the transition,
// and the Cartesian twin of the first; 1 s steps, Manning 0.025, 0.25 h, written every
// 3 minutes. Nothing may move: the wet cells keep datum and their currents stay at
// round-off, the dry cells are written dry at every record. (The level of a larger cell
// interpolated towards the smaller one took a dry neighbour's film, 0.545 m, as a level:
// currents of 1.1 m/s in the reach, the dry cell flooded to 0.6 m.)
TEST(ExpTelRun, a_lake_at_rest_beside_dry_cells_at_the_transitions_stays_at_rest) {
  struct Case {
    const char* name;
    bool tel;
    std::vector<std::pair<double, double>> dry;  // centres of the dry cells
  };
  const std::vector<Case> cases = {
      {"telescoping, a coarse cell beside the transition", true, {{125.0, 125.0}}},
      {"telescoping, coarse cells at the corners and north of the reach", true,
       {{125.0, 25.0}, {375.0, 225.0}, {225.0, 225.0}}},
      {"telescoping, a refined cell at the transition", true, {{162.5, 112.5}}},
      {"Cartesian, a cell", false, {{125.0, 125.0}}},
  };
  const auto is_dry = [](const Case& c, double x, double y) {
    for (const auto& [dx, dy] : c.dry)
      if (x == dx && y == dy) return true;
    return false;
  };
  const auto grid_of = [&](const Case& c) {
    const auto bed = [&](double x, double y, double) { return is_dry(c, x, y) ? 0.5f : -2.0f; };
    return c.tel ? patch_grid(10, 5, 25.0f, 3, 7, 1, 4, bed) : cart_grid(10, 5, 50.0f, bed);
  };
  std::vector<Grid> grids;
  for (const Case& c : cases) grids.push_back(grid_of(c));
  std::vector<std::future<TelCaseRun>> runs = start_runs(
      grids, "HYDRO_TIMESTEP 1\nSIMULATION_DURATION 0.25 hrs\nMANNINGS_N_CONSTANT 0.025\nTIME_LIST_1 1 0 0.25 0.05 hrs\n" +
                 VELOCITIES);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Grid& g = grids[i];
    SCOPED_TRACE(c.name);
    const TelCaseRun run = runs[i].get();
    ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
    ASSERT_EQ(run.levels.size(), 6u) << run.r.out;
    ASSERT_EQ(run.velocities.size(), 6u);
    // The largest departure of a wet cell's level from datum and its fastest current,
    // with where they stand, and the records of dry cells written wet.
    double rise = 0.0, speed = 0.0;
    std::string rise_at, speed_at, wetted;
    std::size_t ndry = 0;
    for (std::size_t t = 0; t < run.levels.size(); ++t) {
      ASSERT_EQ(run.levels[t].size(), g.x.size());
      for (std::size_t k = 0; k < g.x.size(); ++k) {
        const std::string at = "record " + std::to_string(t) + ", cell " + std::to_string(k + 1);
        const double eta = run.levels[t][k];
        if (is_dry(c, g.x[k], g.y[k])) {
          ndry += t == 0 ? 1 : 0;
          if (eta != -999.0) wetted += " " + at + " (" + std::to_string(eta) + " m)";
          continue;
        }
        const double sp = std::hypot(run.velocities[t][2 * k], run.velocities[t][2 * k + 1]);
        if (std::fabs(eta) > rise) rise = std::fabs(eta), rise_at = at;
        if (sp > speed) speed = sp, speed_at = at;
      }
    }
    EXPECT_LT(rise, 1e-5) << rise_at;
    EXPECT_LT(speed, 1e-5) << speed_at;
    EXPECT_EQ(wetted, "") << "dry cells written wet";
    EXPECT_EQ(ndry, c.dry.size());
  }
}

TEST(ExpTelRun, a_seiche_through_a_refined_reach_keeps_its_period_and_amplitude) {
  // 1200 m, 8 m deep, 40 x 3 cells of 30 m with columns 14 to 25 split into cells of
  // 15 m, eta = 0.01 cos(pi x / L), no friction, viscosity or advection, DT 0.5 s: the
  // first mode has T = 2 L / sqrt(g h) = 270.9 s and no damping.
  const double L = 1200.0, a = 0.01;
  const auto bed = [](double, double, double) { return -8.0f; };
  const Grid g = patch_grid(40, 3, 15.0f, 14, 26, 0, 3, bed);
  std::vector<float> start;
  for (double x : g.x) start.push_back(static_cast<float>(a * std::cos(M_PI * x / L)));
  // The probe: the west end cell of the middle row minus the east one, every 2 s.
  std::size_t west = 0, east = 0;
  for (std::size_t k = 0; k < g.x.size(); ++k) {
    if (g.x[k] == 15.0 && g.y[k] == 45.0) west = k;
    if (g.x[k] == L - 15.0 && g.y[k] == 45.0) east = k;
  }
  ASSERT_NE(west, east);
  const std::string cards = "HYDRO_TIMESTEP 0.5\nSIMULATION_DURATION 1400 sec\nTIME_LIST_1 1 0 0 1 sec\n"
                            "TIME_SERIES_OBS_CELLS_BEGIN\n" + std::to_string(west + 1) + "\n" + std::to_string(east + 1) +
                            "\nELEV_OBS_CELLS_END\nTIME_SERIES_INCREMENT 2\n" + FRICTIONLESS;
  const TelCaseRun run = run_grid(g, start, cards);
  ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
  ASSERT_GE(run.observed.size(), 700u) << run.r.out;
  std::vector<double> t, y, w;
  for (std::size_t s = 0; s < run.observed.size(); ++s) {
    ASSERT_EQ(run.observed[s].size(), 3u);
    t.push_back(3600.0 * run.observed[s][0]);
    w.push_back(run.observed[s][1]);
    y.push_back(run.observed[s][1] - run.observed[s][2]);
  }
  const std::vector<double> up = up_crossings(t, y);
  ASSERT_GE(up.size(), 5u);
  const double period = (up.back() - up.front()) / static_cast<double>(up.size() - 1);
  const double exact = 2.0 * L / std::sqrt(G * 8.0);
  EXPECT_NEAR(exact, 270.9, 0.05);
  EXPECT_NEAR(period, exact, 3e-3 * exact);
  // Every crest at the west end cell (x = 15 m) within 2 % of the amplitude there (the
  // samples 2 s apart miss the top by at most a (1 - cos(2 pi / 270)) = 3e-4 a).
  const double crest = a * std::cos(M_PI * 15.0 / L);
  int crests = 0;
  for (std::size_t s = 1; s + 1 < w.size(); ++s) {
    if (w[s] > w[s - 1] && w[s] >= w[s + 1] && w[s] > 0.5 * crest) {
      EXPECT_NEAR(w[s], crest, 0.02 * a) << "t = " << t[s];
      ++crests;
    }
  }
  EXPECT_GE(crests, 5);

  // Without refinement the telescoping grid is the Cartesian grid: the same levels.
  const Grid tu = patch_grid(40, 3, 15.0f, 0, 0, 0, 0, bed);
  const Grid cu = cart_grid(40, 3, 30.0f, bed);
  std::vector<float> su;
  for (double x : cu.x) su.push_back(static_cast<float>(a * std::cos(M_PI * x / L)));
  const std::string short_cards = "HYDRO_TIMESTEP 0.5\nSIMULATION_DURATION 300 sec\nTIME_LIST_1 1 0 300 10 sec\n" + FRICTIONLESS;
  const TelCaseRun tr = run_grid(tu, su, short_cards), cr = run_grid(cu, su, short_cards);
  ASSERT_EQ(tr.r.status, 0) << tr.r.out << tr.diag;
  ASSERT_EQ(cr.r.status, 0) << cr.r.out << cr.diag;
  ASSERT_EQ(tr.levels.size(), 31u);
  ASSERT_EQ(cr.levels.size(), 31u);
  for (std::size_t s = 0; s < tr.levels.size(); ++s) {
    ASSERT_EQ(tr.levels[s].size(), cr.levels[s].size());
    for (std::size_t k = 0; k < tr.levels[s].size(); ++k)
      EXPECT_NEAR(tr.levels[s][k], cr.levels[s][k], 1e-4 * a) << "t = " << 10 * s << " cell " << k + 1;
  }
}

// A metre of water released onto a dry flat bed (bed -1 m, the level 0 m behind the dam)
// through a reach refined from cells of 10 m to 5 m over the fan's first 80 m beyond the
// dam, three base rows, frictionless, advection carrying the momentum, steps of 0.25 s:
// after 20 s, where Ritter's depth exceeds 0.1 h0 the run departs from his by no more
// than 25 %, and the depth falls along the channel across both size changes, rising
// nowhere (the round-off of single-precision levels aside).
TEST(ExpTelRun, a_dam_break_onto_a_dry_bed_through_a_refined_reach_follows_ritter) {
  const double h0 = 1.0, t = 20.0, dam = 100.0;
  const Grid g = patch_grid(25, 3, 5.0f, 10, 18, 0, 3, [](double, double, double) { return -1.0f; });
  std::vector<float> start;
  for (double x : g.x) start.push_back(x < dam ? 0.0f : -1.0f);
  const TelCaseRun run = run_grid(g, start,
                                  "HYDRO_TIMESTEP 0.25\nSIMULATION_DURATION 20 sec\nTIME_LIST_1 1 20 20 1 sec\n"
                                  "MANNINGS_N_CONSTANT 0.0\nTURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 0.0\n"
                                  "DRYING_DEPTH 0.001\n");
  ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
  ASSERT_EQ(run.levels.size(), 1u) << run.r.out;
  ASSERT_EQ(run.levels[0].size(), g.x.size());
  // The middle base row, by its lower half (one cell at each place along it); a dry cell
  // is written as the null value.
  std::vector<std::pair<double, double>> row;
  for (std::size_t k = 0; k < g.x.size(); ++k)
    if (g.y[k] > 10.0 && g.y[k] <= 15.0) {
      const double level = run.levels[0][k];
      row.emplace_back(g.x[k] - dam, level > -998.0 ? level + 1.0 : 0.0);
    }
  std::sort(row.begin(), row.end());
  ASSERT_EQ(row.size(), 33u);
  double worst = 0.0;
  for (const auto& [x, h] : row) {
    const double hr = dam_break::ritter_depth(x, t, h0, G);
    if (hr > 0.1 * h0) worst = std::max(worst, std::fabs(h - hr) / hr);
  }
  EXPECT_LE(worst, 0.25);
  for (std::size_t k = 1; k < row.size(); ++k) EXPECT_LE(row[k].second, row[k - 1].second + 1e-5) << "x = " << row[k].first;
}

TEST(ExpTelRun, a_river_through_a_refined_middle_reach_is_at_normal_depth_and_carries_its_discharge) {
  // The Cartesian channel of the boundary tests, 10 km by 200 m of 100 m cells, bed
  // slope 1e-4, n 0.025, 500 m^3/s at the west end and 0 m at the east end over a bed
  // at -3.003 m, with columns 40 to 59 split into cells of 50 m: the normal depth of a
  // wide channel (q n / S^0.5)^(3/5) = 3.003 m everywhere, and the river's discharge
  // through every section, across the size changes too.
  const auto bed = [](double x, double, double) { return static_cast<float>(-3.003 + 1e-4 * (9950.0 - x)); };
  const Grid g = patch_grid(100, 2, 50.0f, 40, 60, 0, 2, bed);
  // The strings: 1 the cells of the west column, 2 those of the east column.
  std::vector<int> west, east;
  for (std::size_t k = 0; k < g.x.size(); ++k) {
    if (g.x[k] == 50.0) west.push_back(static_cast<int>(k + 1));
    if (g.x[k] == 9950.0) east.push_back(static_cast<int>(k + 1));
  }
  ASSERT_EQ(west.size(), 2u);
  ASSERT_EQ(east.size(), 2u);
  std::ostringstream bid;
  bid << "2\n2\n" << west[0] << "\n" << west[1] << "\n2\n" << east[0] << "\n" << east[1] << "\n";
  // From rest with the level of the normal depth, the river in full from the start: the
  // flow takes some u / (g S) = 850 s to reach its speed and the level to settle.
  std::vector<float> start;
  for (double x : g.x) start.push_back(static_cast<float>(bed(x, 0.0, 0.0) + 3.003));
  const TelCaseRun run = run_grid(g, start,
                                  "HYDRO_TIMESTEP 3\nSIMULATION_DURATION 4 hrs\nDURATION_RAMP 0 hrs\n"
                                  "MANNINGS_N_CONSTANT 0.025\nTIME_LIST_1 1 4 4 1 hrs\n" + VELOCITIES +
                                      "BOUNDARY_BEGIN\nCELLSTRING ch.bid 1\nFLUX_BEGIN\nFLUX_VALUE 500.0\n"
                                      "FLUX_UNITS m^3/s/boundary\nFLUX_END\nBOUNDARY_END\n"
                                      "BOUNDARY_BEGIN\nCELLSTRING ch.bid 2\nWSE_BEGIN\nWSE_CONSTANT 0.0\nWSE_END\n"
                                      "BOUNDARY_END\n",
                                  {{"ch.bid", bid.str()}});
  ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
  ASSERT_EQ(run.levels.size(), 1u) << run.r.out;
  ASSERT_EQ(run.velocities.size(), 1u);
  const std::vector<double>& eta = run.levels[0];
  const std::vector<double>& uv = run.velocities[0];
  ASSERT_EQ(eta.size(), g.x.size());
  // Sections every 50 m: the cells whose centre lies in each.
  std::vector<double> q(200, 0.0);
  std::vector<int> cells(200, 0);
  for (std::size_t k = 0; k < g.x.size(); ++k) {
    const double depth = eta[k] - bed(g.x[k], 0.0, 0.0);
    EXPECT_NEAR(depth, 3.003, 0.01 * 3.003) << "cell " << k + 1 << " at x = " << g.x[k] << ", y = " << g.y[k];
    const int first = static_cast<int>((g.x[k] - 0.5 * g.size[k]) / 50.0 + 0.5);
    for (int s = first; s < first + static_cast<int>(g.size[k] / 50.0 + 0.5); ++s) {
      q[static_cast<std::size_t>(s)] += uv[2 * k] * depth * g.size[k];
      ++cells[static_cast<std::size_t>(s)];
    }
  }
  for (std::size_t s = 0; s < q.size(); ++s) {
    EXPECT_EQ(cells[s], s >= 80 && s < 120 ? 4 : 2) << "section " << s;
    EXPECT_NEAR(q[s], 500.0, 0.005 * 500.0) << "section at x = " << 50.0 * static_cast<double>(s) + 25.0;
  }
}

TEST(ExpTelRun, results_do_not_depend_on_the_threads) {
  // A hump spreading over the rest basin's bed through the size changes, advection,
  // mixing and friction, 200 steps.
  const Grid g = rest_grid();
  std::vector<float> start;
  for (std::size_t k = 0; k < g.x.size(); ++k) {
    const double r2 = (g.x[k] - 300.0) * (g.x[k] - 300.0) + (g.y[k] - 180.0) * (g.y[k] - 180.0);
    start.push_back(static_cast<float>(0.2 * std::exp(-r2 / (2.0 * 80.0 * 80.0))));
  }
  const auto levels = [&](const char* threads) {
    const char* old = std::getenv("OMP_NUM_THREADS");
    const std::string keep = old ? old : "";
    setenv("OMP_NUM_THREADS", threads, 1);
    const TelCaseRun run = run_grid(g, start,
                             "HYDRO_TIMESTEP 1\nSIMULATION_DURATION 200 sec\nTIME_LIST_1 1 200 200 1 sec\n"
                             "MANNINGS_N_CONSTANT 0.02\nNUM_THREADS " + std::string(threads) + "\n");
    if (old) setenv("OMP_NUM_THREADS", keep.c_str(), 1);
    else unsetenv("OMP_NUM_THREADS");
    EXPECT_EQ(run.r.status, 0) << run.r.out;
    EXPECT_EQ(run.levels.size(), 1u) << run.r.out;
    return run.levels.empty() ? std::vector<double>{} : run.levels[0];
  };
  const std::vector<double> base = levels("1");
  ASSERT_EQ(base.size(), g.x.size());
  double moved = 0.0;
  for (std::size_t k = 0; k < base.size(); ++k) moved = std::max(moved, std::fabs(base[k] - start[k]));
  EXPECT_GT(moved, 0.01) << "the hump spread";
  for (const char* n : {"2", "4", "8"}) EXPECT_EQ(levels(n), base) << n << " threads";
}

TEST(ExpTelRun, a_coriolis_parameter_is_warned_of_once) {
  const Grid g = patch_grid(4, 3, 10.0f, 1, 2, 1, 2, [](double, double, double) { return -2.0f; });
  const TelCaseRun run = run_grid(g, {}, "HYDRO_TIMESTEP 1\nSIMULATION_DURATION 20 sec\nTIME_LIST_1 1 0 0 1 sec\n"
                                  "AVERAGE_LATITUDE 45\n");
  ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
  const std::string w = "WARNING: The explicit step on a telescoping grid has no Coriolis term";
  const std::size_t at = run.diag.find(w);
  ASSERT_NE(at, std::string::npos) << run.diag;
  EXPECT_EQ(run.diag.find(w, at + 1), std::string::npos);
  // f = 2 (2 pi / 86400 s) sin 45 degrees.
  EXPECT_NE(run.diag.find("  The Coriolis parameter 1.028E-04 1/s of the run is ignored"), std::string::npos)
      << run.diag;
}

// A basin of 12 by 8 cells of 10 m whose south row is land, 0.5 m deep but for a block
// 8 m deep (x 40 to 80 m, y 20 to 60 m; on the telescoping grid its cells are split into
// cells of 5 m), started from a hump on the block. The step lies between the wave limits
// of the shallow and the deep water (1.5 times the deep one), so the levels run away in
// the block alone: the run warns, then stops with exit status 1 naming a cell of the
// block by its id in the grid file (the land row puts the active numbers 12 below).
TEST(ExpTelRun, a_step_beyond_the_wave_limit_stops_either_grid_naming_a_cell_where_the_levels_ran_away) {
  const auto deep = [](double x, double y) { return x > 40.0 && x < 80.0 && y > 20.0 && y < 60.0; };
  const auto bed = [&](double x, double y, double) { return y < 10.0 ? 999.0f : deep(x, y) ? -8.0f : -0.5f; };
  struct Case {
    Grid g;
    double dt;  // 1.5 times the wave limit of the deep cells, dx / (sqrt(2 g 8))
  };
  const double limit = 1.0 / std::sqrt(2.0 * G * 8.0);  // per metre of cell
  const std::vector<Case> cases = {{patch_grid(12, 8, 5.0f, 4, 8, 2, 6, bed), 1.5 * 5.0 * limit},
                                   {cart_grid(12, 8, 10.0f, bed), 1.5 * 10.0 * limit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.g.name);
    std::vector<float> start;
    std::vector<std::size_t> block;
    for (std::size_t k = 0; k < c.g.x.size(); ++k) {
      const double r2 = (c.g.x[k] - 60.0) * (c.g.x[k] - 60.0) + (c.g.y[k] - 40.0) * (c.g.y[k] - 40.0);
      start.push_back(c.g.y[k] < 10.0 ? 0.0f : static_cast<float>(0.05 * std::exp(-r2 / 200.0)));
      if (deep(c.g.x[k], c.g.y[k])) block.push_back(k + 1);
    }
    std::ostringstream cards;
    cards << "HYDRO_TIMESTEP " << c.dt << "\nSIMULATION_DURATION 1 hrs\nTIME_LIST_1 1 0 0 1 sec\n" << FRICTIONLESS;
    const TelCaseRun run = run_grid(c.g, start, cards.str());
    EXPECT_EQ(run.r.status, 1) << run.r.out;
    expect_in_order(run.diag, {"WARNING: The explicit time step exceeds the stability limit of the shallow-water waves",
                               "ERROR: ETA values greater than 100 are evident.  Reduce the timestep", "  Cell "});
    EXPECT_EQ(run.diag.find("END OF SIMULATION"), std::string::npos);
    const std::size_t at = run.diag.find("  Cell ", run.diag.find("ERROR: ETA values"));
    ASSERT_NE(at, std::string::npos);
    const std::size_t id = std::stoul(run.diag.substr(at + 7));
    EXPECT_NE(std::find(block.begin(), block.end(), id), block.end()) << "cell " << id << " is not in the deep block\n"
                                                                      << run.diag;
  }
}

// A river of fresh water at the west end of a channel of 30 by 2 cells of 100 m, 3 m
// deep, full of sea water (30 ppt), the east end held at 0 m and 30 ppt: without eddy
// viscosity both grids carry salt by the same upwind update, so the telescoping twin of
// the Cartesian channel has its salinities, those of the river's cells too, which the
// river freshens through their boundary faces.
// A lake at rest at datum, 2 m deep, south of a row of dry cells on high ground, their
// beds 1000.5 m and 8999 m above datum (the grid readers take beds to 9000 m), on both
// grids, 1 s steps for 10 minutes: the run goes to its end, the lake at rest and the high
// cells written dry. (The level check took the film on the high beds, 1000.545 m, for
// levels running away and stopped the run at its first step.)
TEST(ExpTelRun, dry_cells_on_ground_above_the_level_limit_are_no_divergence) {
  const auto bed = [](double x, double y, double) { return y < 50.0 ? (x < 150.0 ? 1000.5f : 8999.0f) : -2.0f; };
  const std::vector<Grid> grids = {patch_grid(6, 4, 25.0f, 2, 4, 1, 3, bed), cart_grid(6, 4, 50.0f, bed)};
  std::vector<std::future<TelCaseRun>> runs = start_runs(
      grids, "HYDRO_TIMESTEP 1\nSIMULATION_DURATION 600 sec\nMANNINGS_N_CONSTANT 0.025\nTIME_LIST_1 1 600 600 600 sec\n" +
                 VELOCITIES);
  for (std::size_t i = 0; i < grids.size(); ++i) {
    const Grid& g = grids[i];
    SCOPED_TRACE(g.name);
    const TelCaseRun run = runs[i].get();
    ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
    EXPECT_EQ(run.diag.find("ETA values greater than 100"), std::string::npos);
    ASSERT_EQ(run.levels.size(), 1u) << run.r.out;
    ASSERT_EQ(run.levels[0].size(), g.x.size());
    for (std::size_t k = 0; k < g.x.size(); ++k) {
      if (g.y[k] < 50.0) {
        EXPECT_EQ(run.levels[0][k], -999.0) << "high cell " << k + 1;
        continue;
      }
      EXPECT_NEAR(run.levels[0][k], 0.0, 1e-5) << "cell " << k + 1;
      EXPECT_LT(std::hypot(run.velocities[0][2 * k], run.velocities[0][2 * k + 1]), 1e-5) << "cell " << k + 1;
    }
  }
}

TEST(ExpTelRun, a_river_freshens_its_cells_through_their_faces_as_on_the_cartesian_twin) {
  const auto bed = [](double, double, double) { return -3.0f; };
  const Grid tel = patch_grid(30, 2, 50.0f, 0, 0, 0, 0, bed), cart = cart_grid(30, 2, 100.0f, bed);
  const auto strings = [](const fs::path& dir) {
    const std::vector<float> times = {0.0f, 24.0f};
    sal_test::pryl_strings(dir / "ch_bid.h5", {{"River", {1, 31}, {{"Sal_Times", times}, {"Salinity", {0.0f, 0.0f}}}},
                                               {"Sea", {30, 60}, {{"Sal_Times", times}, {"Salinity", {30.0f, 30.0f}}}}});
  };
  const std::string cards =
      "HYDRO_TIMESTEP 5\nSIMULATION_DURATION 2 hrs\nDURATION_RAMP 0 hrs\nMANNINGS_N_CONSTANT 0.025\n"
      "TURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 0.0\nCALC_SALINITY ON\nWATER_SALINITY 30.0\n"
      "SALINITY_CALC_INTERVAL 30\nTIME_LIST_1 1 0.25 2 0.25 hrs\nSALT_OUT_TIMES_LIST 1\n" +
      sal_test::river_and_sea_cards("ch_bid.h5", 60.0);
  const TelCaseRun t = run_grid(tel, {}, cards, {}, strings), c = run_grid(cart, {}, cards, {}, strings);
  ASSERT_EQ(t.r.status, 0) << t.r.out << t.diag;
  ASSERT_EQ(c.r.status, 0) << c.r.out << c.diag;
  ASSERT_EQ(t.salinities.size(), 8u) << t.r.out;
  ASSERT_EQ(c.salinities.size(), 8u) << c.r.out;
  for (std::size_t s = 0; s < 8; ++s) {
    ASSERT_EQ(t.salinities[s].size(), 60u);
    for (std::size_t k = 0; k < 60; ++k)
      EXPECT_NEAR(t.salinities[s][k], c.salinities[s].at(k), 0.01) << 0.25 * (s + 1) << " h, cell " << k + 1;
  }
  // The river's cells were freshened, not emptied of their salt at once.
  EXPECT_GT(c.salinities[0][0], 1.0);
  EXPECT_LT(c.salinities[7][0], c.salinities[0][0]);
}

namespace {

// The ledge of the river tests: 10 by 3 cells of 100 m, the bed +1 m in the first three
// columns and -4 m beyond; on the telescoping grid the pool's columns 6 and 7 are split
// into cells of 50 m.
constexpr double LEDGE_TOP = 1.0, POOL_BED = -4.0, RIVER = 30.0, DRYING = 0.05;
float ledge_bed(double x, double, double) { return static_cast<float>(x < 300.0 ? LEDGE_TOP : POOL_BED); }
Grid ledge_grid(bool tel) {
  return tel ? patch_grid(10, 3, 50.0f, 5, 7, 0, 3, ledge_bed) : cart_grid(10, 3, 100.0f, ledge_bed);
}

// A string file of two strings of cell numbers: 1 the river, 2 the sea.
std::string two_strings(const std::vector<int>& river, const std::vector<int>& sea) {
  std::ostringstream bid;
  bid << "2\n" << river.size() << "\n";
  for (int c : river) bid << c << "\n";
  bid << sea.size() << "\n";
  for (int c : sea) bid << c << "\n";
  return bid.str();
}

// The string file: 1 the river, the whole west column or its middle cell; 2 the east column.
std::string ledge_strings(const Grid& g, bool one_cell) {
  std::vector<int> river, sea;
  for (std::size_t k = 0; k < g.x.size(); ++k) {
    if (g.x[k] == 50.0 && (!one_cell || g.y[k] == 150.0)) river.push_back(static_cast<int>(k + 1));
    if (g.x[k] == 950.0) sea.push_back(static_cast<int>(k + 1));
  }
  return two_strings(river, sea);
}

}  // namespace

// A river of 30 m^3/s pours onto the ledge across the whole west column or through the
// middle cell of it, on the Cartesian grid and on a telescoping grid with a refined
// reach in the pool, 2 s steps, Manning 0.025, started at rest at datum (the issue's
// case: the ledge dry, holding only the start's film) or with the ledge's water at
// +1.3 m. It enters as through wet cells: the dry cells take it and wet, the run says
// once that the river pours onto dry cells, as the implicit step does, and
// - with the sea held at datum at the east column, the river runs on over the brink
//   and through the pool: from 1 h to 3 h every cell of the ledge stays wet, its brink
//   too, and the written velocities times depths through every section of the ledge
//   carry the river within 5 % at every record: the pool's level lies 1 m below the
//   crest, so the fall is free and the water over the ledge does not feel the pool.
//   Through the pool they carry it on the mean of the records, to 2 % of the river,
//   less what the water above each section gains in the two hours: the river's arrival
//   rings the pool between the free fall, a wall to its long waves, and the held sea
//   (a quarter wave, 4 L / sqrt(g h) = 7 min for the 650 m from the brink to the sea's
//   cells), which friction in 4 m of slow water damps only over hours, and the wet
//   ledge empties into the pool at once;
// - with the east end closed, the water over the beds after 1 h is the pool's, the
//   ledge's start film of 0.9 times the drying depth and the river's hour, the cells
//   written dry holding between 0.1 and 1 times the drying depth.
// (The outflow rule of dry cells took the discharge off the face between a dry river
// cell and the dummy beyond, which mirrors it: nothing entered, the ledge stayed dry.
// The face from the thin brink cell into the pool took the mean depth of the two
// cells, some 2 m, drained the brink to its film in a few steps, and the pulses rang
// the pool.)
TEST(ExpTelRun, a_river_onto_a_dry_ledge_wets_it_and_runs_on_through_the_pool) {
  struct Case {
    const char* name;
    bool tel, one_cell, wet;
  };
  const std::vector<Case> cases = {
      {"Cartesian, whole column", false, false, false},   {"Cartesian, one cell", false, true, false},
      {"telescoping, whole column", true, false, false},  {"telescoping, one cell", true, true, false},
      {"Cartesian, wet ledge", false, false, true},       {"telescoping, wet ledge", true, false, true},
  };
  const std::string river = "BOUNDARY_BEGIN\nCELLSTRING ch.bid 1\nFLUX_BEGIN\nFLUX_VALUE 30.0\n"
                            "FLUX_UNITS m^3/s/boundary\nFLUX_END\nBOUNDARY_END\n";
  const std::string sea = "BOUNDARY_BEGIN\nCELLSTRING ch.bid 2\nWSE_BEGIN\nWSE_CONSTANT 0.0\nWSE_END\nBOUNDARY_END\n";
  const std::string common = "HYDRO_TIMESTEP 2\nMANNINGS_N_CONSTANT 0.025\nDRYING_DEPTH 0.05\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Grid g = ledge_grid(c.tel);
    const std::vector<std::pair<std::string, std::string>> files = {{"ch.bid", ledge_strings(g, c.one_cell)}};
    std::vector<float> levels;
    if (c.wet)
      for (double x : g.x) levels.push_back(x < 300.0 ? 1.3f : 0.0f);
    auto open = std::async(std::launch::async, [&] {
      return run_grid(g, levels,
                      common + "SIMULATION_DURATION 3 hrs\nTIME_LIST_1 1 1 3 0.01 hrs\n" + VELOCITIES + river + sea, files);
    });
    auto closed = std::async(std::launch::async, [&] {
      return c.wet ? TelCaseRun{}
                   : run_grid(g, {}, common + "SIMULATION_DURATION 1 hrs\nTIME_LIST_1 1 1 1 1 hrs\n" + river, files);
    });
    const TelCaseRun o = open.get(), s = closed.get();
    ASSERT_EQ(o.r.status, 0) << o.r.out << o.diag;
    const std::string warning = "WARNING: River inflow onto dry cells";
    if (!c.wet) {
      ASSERT_EQ(s.r.status, 0) << s.r.out << s.diag;
      for (const TelCaseRun* run : {&o, &s}) {
        const std::size_t at = run->diag.find(warning);
        ASSERT_NE(at, std::string::npos) << run->diag;
        EXPECT_EQ(run->diag.find(warning, at + 1), std::string::npos) << run->diag;
      }
    }

    // The open ledge: sections of 50 m, each record, and over the records the mean
    // (trapezoidal, 1 h to 3 h) against what the river brings less what the water west
    // of the section's cell centres gains in that time (the written velocity of a cell
    // is the mean of its faces' discharges over its depth, that of its centre).
    ASSERT_EQ(o.levels.size(), 201u) << o.r.out;
    ASSERT_EQ(o.velocities.size(), 201u);
    const auto section_centre = [&](std::size_t p) {
      const double x = 50.0 * static_cast<double>(p) + 25.0;
      for (std::size_t k = 0; k < g.x.size(); ++k)
        if (std::fabs(x - g.x[k]) < 0.5 * g.size[k]) return g.x[k];
      return x;
    };
    const auto stored_west = [&](std::size_t t, double x) {
      double v = 0.0;
      for (std::size_t k = 0; k < g.x.size(); ++k) {
        const double eta = o.levels[t][k], bed = ledge_bed(g.x[k], 0.0, 0.0);
        const double w = std::clamp(x - (g.x[k] - 0.5 * g.size[k]), 0.0, g.size[k]);
        if (eta > -900.0) v += (eta - bed) * w * g.size[k];
      }
      return v;
    };
    const std::size_t last = o.levels.size() - 1;
    std::vector<double> mean(20, 0.0);
    for (std::size_t t = 0; t <= last; ++t) {
      ASSERT_EQ(o.levels[t].size(), g.x.size());
      std::vector<double> q(20, 0.0);
      for (std::size_t k = 0; k < g.x.size(); ++k) {
        const double bed = ledge_bed(g.x[k], 0.0, 0.0), eta = o.levels[t][k];
        if (g.x[k] < 300.0) {
          ASSERT_GT(eta, bed + DRYING) << "record " << t << ": cell " << k + 1 << " is dry";
        }
        if (eta < -900.0) continue;  // dry
        const int first = static_cast<int>((g.x[k] - 0.5 * g.size[k]) / 50.0 + 0.5);
        for (int p = first; p < first + static_cast<int>(g.size[k] / 50.0 + 0.5); ++p)
          q[static_cast<std::size_t>(p)] += o.velocities[t][2 * k] * (eta - bed) * g.size[k];
      }
      const double weight = (t == 0 || t == last ? 0.5 : 1.0) / static_cast<double>(last);
      for (std::size_t p = 0; p < q.size(); ++p) {
        mean[p] += weight * q[p];
        if (p < 6) {
          EXPECT_NEAR(q[p], RIVER, 0.05 * RIVER) << "record " << t << ", section at x = " << 50.0 * p + 25.0;
        }
      }
    }
    for (std::size_t p = 0; p < mean.size(); ++p) {
      const double xc = section_centre(p);
      const double carried = RIVER - (stored_west(last, xc) - stored_west(0, xc)) / (2.0 * 3600.0);
      EXPECT_NEAR(mean[p], carried, 0.02 * RIVER) << "section at x = " << 50.0 * static_cast<double>(p) + 25.0;
    }
    if (c.wet) continue;

    // The closed ledge: its water after an hour.
    ASSERT_EQ(s.levels.size(), 1u) << s.r.out;
    ASSERT_EQ(s.levels[0].size(), g.x.size());
    double start = 0.0, wet = 0.0, dry = 0.0;
    for (std::size_t k = 0; k < g.x.size(); ++k) {
      const double bed = ledge_bed(g.x[k], 0.0, 0.0), area = g.size[k] * g.size[k], eta = s.levels[0][k];
      start += area * (bed < 0.0 ? -bed : 0.9 * DRYING);
      if (eta < -900.0) dry += area;
      else wet += area * (eta - bed);
    }
    const double expected = start + RIVER * 3600.0, rounding = 1e-4 * RIVER * 3600.0;
    EXPECT_GE(expected, wet + 0.1 * DRYING * dry - rounding) << "dry area " << dry << " m^2";
    EXPECT_LE(expected, wet + DRYING * dry + rounding) << "dry area " << dry << " m^2";
  }
}

namespace {

// The string file of a grid `width` metres wide: 1 the cells along its west edge, 2
// those along its east edge.
std::string edge_strings(const Grid& g, double width) {
  std::vector<int> west, east;
  for (std::size_t k = 0; k < g.x.size(); ++k) {
    if (g.x[k] - 0.5 * g.size[k] < 1.0) west.push_back(static_cast<int>(k + 1));
    if (g.x[k] + 0.5 * g.size[k] > width - 1.0) east.push_back(static_cast<int>(k + 1));
  }
  return two_strings(west, east);
}

// The cells of a grid that share a side with cell k.
std::vector<std::size_t> side_neighbours(const Grid& g, std::size_t k) {
  std::vector<std::size_t> n;
  for (std::size_t j = 0; j < g.x.size(); ++j) {
    const double reach = 0.5 * (g.size[k] + g.size[j]), dx = std::fabs(g.x[j] - g.x[k]), dy = std::fabs(g.y[j] - g.y[k]);
    if (j != k && ((std::fabs(dx - reach) < 0.5 && dy < reach - 0.5) || (std::fabs(dy - reach) < 0.5 && dx < reach - 0.5)))
      n.push_back(j);
  }
  return n;
}

// A river of q m^3/s on string 1 and the sea held at `sea` on string 2 of "ch.bid".
std::string river_and_sea(double q, double sea) {
  std::ostringstream s;
  s << "BOUNDARY_BEGIN\nCELLSTRING ch.bid 1\nFLUX_BEGIN\nFLUX_VALUE " << q
    << "\nFLUX_UNITS m^3/s/boundary\nFLUX_END\nBOUNDARY_END\nBOUNDARY_BEGIN\nCELLSTRING ch.bid 2\nWSE_BEGIN\n"
    << "WSE_CONSTANT " << sea << "\nWSE_END\nBOUNDARY_END\n";
  return s.str();
}

// The grids run side by side, each with its cards and the strings of its west and east
// edges (`width` metres apart) in "ch.bid"; each run ended without an error.
std::vector<TelCaseRun> runs_beside(const std::vector<Grid>& grids, const std::vector<std::string>& cards, double width) {
  std::vector<std::future<TelCaseRun>> futures;
  for (std::size_t r = 0; r < grids.size(); ++r)
    futures.push_back(std::async(std::launch::async, [&, r] {
      return run_grid(grids[r], {}, cards[r], {{"ch.bid", edge_strings(grids[r], width)}});
    }));
  std::vector<TelCaseRun> runs;
  for (auto& f : futures) {
    runs.push_back(f.get());
    EXPECT_EQ(runs.back().r.status, 0) << runs.back().r.out << runs.back().diag;
  }
  return runs;
}

}  // namespace

// A river runs past a bed step higher than its water: 30 by 7 cells of 50 m, the bed at
// -2 m, a shelf over columns 26 to 29 of the two southern rows (at +0.5 m or +2 m)
// under a river of 500 m^3/s, or one island cell at +0.2 m in the middle under
// 100 m^3/s, the river at the west column ramped in over 0.25 h, the sea held at datum
// at the east column, Manning 0.025, 1 s steps; on the Cartesian grid and on
// telescoping grids refined before the shelf's edge or about the island. No cell's
// water rises above the water of the cells about it by more than their velocity head,
// u^2 / 2g; the water about the shelf and the island stands 0.2 m to 0.4 m below their
// tops, far more than that head (the river runs at 1 m/s at most, 0.05 m), so they are
// written dry at every record of the half hour. (The deep cell's momentum flux pushed
// water up the step against the thrust of the step's film alone, the riser holding the
// deep water's pressure but not its momentum, and the deep water's eddy viscosity
// through the corners dragged the step's faces along: within 0.2 h the shelf was
// written wet at 0.55 to 0.64 m while the water about it stood at 0.13 m at most, the
// +2 m shelf at 2.05 to 2.14 m, the island at 0.25 m in water at 0.014 m at most.)
TEST(ExpTelRun, water_rises_up_a_dry_step_no_higher_than_the_water_about_it_by_its_velocity_head) {
  struct Case {
    const char* name;
    bool tel, island;
    float top;   // the step's bed (m, positive up)
    double q;    // the river (m^3/s)
    int r0, r1;  // refined columns (from 0) on the telescoping grid
  };
  const std::vector<Case> cases = {
      {"Cartesian, shelf at +0.5 m", false, false, 0.5f, 500.0, 0, 0},
      {"Cartesian, shelf at +2 m", false, false, 2.0f, 500.0, 0, 0},
      {"telescoping, shelf at +0.5 m", true, false, 0.5f, 500.0, 23, 27},
      {"Cartesian, island at +0.2 m", false, true, 0.2f, 100.0, 0, 0},
      {"telescoping, island at +0.2 m", true, true, 0.2f, 100.0, 13, 16},
  };
  // The step's cells by their centres: the island is cell (15, 4), the shelf columns 26
  // to 29 of rows 1 and 2.
  const auto on_step = [](const Case& c, double x, double y) {
    return c.island ? x > 700.0 && x < 750.0 && y > 150.0 && y < 200.0 : x > 1250.0 && x < 1450.0 && y < 100.0;
  };
  std::vector<Grid> grids;
  std::vector<std::string> cards;
  for (const Case& c : cases) {
    const auto bed = [&, c](double x, double y, double) { return on_step(c, x, y) ? c.top : -2.0f; };
    grids.push_back(c.tel ? patch_grid(30, 7, 25.0f, c.r0, c.r1, 0, 7, bed) : cart_grid(30, 7, 50.0f, bed));
    cards.push_back("HYDRO_TIMESTEP 1\nSIMULATION_DURATION 0.5 hrs\nRAMP_DURATION 0.25 hrs\n"
                    "MANNINGS_N_CONSTANT 0.025\nTIME_LIST_1 1 0.02 0.5 0.02 hrs\n" +
                    VELOCITIES + river_and_sea(c.q, 0.0));
  }
  const std::vector<TelCaseRun> runs = runs_beside(grids, cards, 1500.0);
  for (std::size_t r = 0; r < cases.size(); ++r) {
    SCOPED_TRACE(cases[r].name);
    const Grid& g = grids[r];
    const TelCaseRun& run = runs[r];
    ASSERT_EQ(run.levels.size(), 25u) << run.r.out;
    ASSERT_EQ(run.velocities.size(), 25u);
    std::vector<std::size_t> high;
    for (std::size_t k = 0; k < g.x.size(); ++k)
      if (on_step(cases[r], g.x[k], g.y[k])) high.push_back(k);
    ASSERT_FALSE(high.empty());
    // Each record: the wet cells of the step, and the highest rise of one above the
    // water about it with its velocity head.
    int wet = 0;
    double rise = -1e9;
    std::string first;
    for (std::size_t t = 0; t < run.levels.size(); ++t) {
      const std::vector<double>&eta = run.levels[t], &vel = run.velocities[t];
      ASSERT_EQ(eta.size(), g.x.size());
      for (std::size_t k : high) {
        if (eta[k] < -900.0) continue;
        double feed = -1e9;
        for (std::size_t j : side_neighbours(g, k)) {
          if (eta[j] < -900.0) continue;
          const double u2 = vel[2 * j] * vel[2 * j] + vel[2 * j + 1] * vel[2 * j + 1];
          feed = std::max(feed, eta[j] + u2 / (2.0 * G));
        }
        if (wet++ == 0)
          first = "record " + std::to_string(t + 1) + ": cell " + std::to_string(k + 1) + " at " + std::to_string(eta[k]) +
                  " m, the water about it " + std::to_string(feed) + " m with its velocity head";
        rise = std::max(rise, eta[k] - feed);
      }
    }
    EXPECT_EQ(wet, 0) << "the step's cells written wet " << wet << " times; first " << first;
    EXPECT_LE(rise, 0.0) << first;
  }
}

// A river of 30 m^3/s over a ledge drowned by a pool held at the sea: 10 by 3 cells of
// 100 m, the bed at -1 m in the first three columns and -6 m beyond, the river at the
// west column ramped in over an hour, the sea held at -0.9 m (0.1 m over the ledge) at
// the east column, 2 s steps, 12 h, Manning 0.025 and 0.05, on the Cartesian grid and
// on the telescoping one with the pool's columns 6 and 7 refined. The river's arrival
// rings the pool between the ledge and the held sea (a quarter wave of 6 min), and the
// ring must die away: the written velocities times depths through every section of the
// pool carry the river within 5 % at every record from 10 h (as the pool's own friction
// brings them by then, were the ledge a wall), and they swing from 10 h to 12 h no more
// than that friction would leave of their swing from 2 h to 4 h: a wall or a weir at
// the ledge only adds to the damping. (The momentum flux of the pool cell below the
// ledge took the centred discharge of its two faces at the speed of the thin water on
// the crest, five to twenty-five times its own, so the pool's face beyond pushed itself
// on by its own growth; and the friction of the face over the crest followed the pool's
// level, lower the higher it stood, so the ledge passed more water as the pool rose,
// feeding the ring where a weir damps it: from 10 h the sections swung from -63 to
// 122 m^3/s, -122 to 190 on the telescoping grid, and 27 to 33 with Manning 0.05, more
// than from 2 h.)
TEST(ExpTelRun, a_pool_below_a_drowned_ledge_settles_to_the_river) {
  struct Case {
    const char* name;
    bool tel;
    double n;
  };
  const std::vector<Case> cases = {{"Cartesian, Manning 0.025", false, 0.025},
                                   {"Cartesian, Manning 0.05", false, 0.05},
                                   {"telescoping, Manning 0.025", true, 0.025},
                                   {"telescoping, Manning 0.05", true, 0.05}};
  constexpr double POOL_LEVEL = -0.9, POOL_FLOOR = -6.0;
  const auto bed = [](double x, double, double) { return static_cast<float>(x < 300.0 ? -1.0 : POOL_FLOOR); };
  std::vector<Grid> grids;
  std::vector<std::string> cards;
  for (const Case& c : cases) {
    grids.push_back(c.tel ? patch_grid(10, 3, 50.0f, 5, 7, 0, 3, bed) : cart_grid(10, 3, 100.0f, bed));
    std::ostringstream text;
    text << "HYDRO_TIMESTEP 2\nSIMULATION_DURATION 12 hrs\nRAMP_DURATION 1 hrs\nMANNINGS_N_CONSTANT " << c.n
         << "\nTIME_LIST_1 2 2 4 0.005 10 12 0.005 hrs\n"
         << VELOCITIES << river_and_sea(RIVER, POOL_LEVEL);
    cards.push_back(text.str());
  }
  const std::vector<TelCaseRun> runs = runs_beside(grids, cards, 1000.0);
  for (std::size_t r = 0; r < cases.size(); ++r) {
    SCOPED_TRACE(cases[r].name);
    const Grid& g = grids[r];
    const TelCaseRun& run = runs[r];
    ASSERT_EQ(run.levels.size(), 802u) << run.r.out;
    ASSERT_EQ(run.velocities.size(), 802u);
    // The sections of 50 m through the pool, x from 325 m to 975 m, each record.
    double early_low = 1e9, early_high = -1e9, late_low = 1e9, late_high = -1e9, worst = 0.0;
    std::string where;
    for (std::size_t t = 0; t < run.levels.size(); ++t) {
      // Records every 18 s, from 2 h to 4 h and from 10 h to 12 h.
      const double hours = t < 401 ? 2.0 + 0.005 * static_cast<double>(t) : 10.0 + 0.005 * static_cast<double>(t - 401);
      std::vector<double> q(20, 0.0);
      for (std::size_t k = 0; k < g.x.size(); ++k) {
        const double eta = run.levels[t][k];
        ASSERT_GT(eta, -900.0) << "record at " << hours << " h: cell " << k + 1 << " is dry";
        const int first = static_cast<int>((g.x[k] - 0.5 * g.size[k]) / 50.0 + 0.5);
        for (int p = first; p < first + static_cast<int>(g.size[k] / 50.0 + 0.5); ++p)
          q[static_cast<std::size_t>(p)] += run.velocities[t][2 * k] * (eta - bed(g.x[k], 0.0, 0.0)) * g.size[k];
      }
      for (std::size_t p = 6; p < q.size(); ++p) {
        if (hours < 4.0 + 1e-9) {
          early_low = std::min(early_low, q[p]);
          early_high = std::max(early_high, q[p]);
        }
        if (hours > 10.0 - 1e-9) {
          late_low = std::min(late_low, q[p]);
          late_high = std::max(late_high, q[p]);
          if (std::fabs(q[p] - RIVER) > worst) {
            worst = std::fabs(q[p] - RIVER);
            where = std::to_string(q[p]) + " m^3/s at " + std::to_string(hours) + " h, section at x = " +
                    std::to_string(50.0 * static_cast<double>(p) + 25.0);
          }
        }
      }
    }
    EXPECT_LE(worst, 0.05 * RIVER) << where;
    // The pool's friction alone damps the ring at least at cf U / h, cf = g n^2 / h^(1/3)
    // (the drag on a small swing about the river's current U, on its half of the
    // ring's energy); the ledge, were it a wall or a weir, would damp it more.
    const double h = POOL_LEVEL - POOL_FLOOR, u = RIVER / (300.0 * h);
    const double decay = std::exp(-G * cases[r].n * cases[r].n * u / std::pow(h, 4.0 / 3.0) * 8.0 * 3600.0);
    EXPECT_LE(late_high - late_low, decay * (early_high - early_low))
        << "from 2 h to 4 h " << early_low << " to " << early_high << " m^3/s, from 10 h " << late_low << " to "
        << late_high;
  }
}
