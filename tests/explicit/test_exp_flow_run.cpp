// Closed Cartesian basins run through the program under the explicit scheme, from
// initial levels, against closed forms: a seiche, Stoker's and Ritter's dam breaks,
// still water over an uneven bed, the volume of a sloshing basin, the stop of an
// unstable step, and results that depend neither on the grid angle nor on the threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <random>
#include <sstream>

#include "explicit/exp_test_grids.h"
#include "support/dam_break.h"

namespace fs = std::filesystem;

namespace {

constexpr double G = 9.81;

// A closed basin of nx by ny cells of size h: the beds (m, positive up) and starting
// levels of cell (i, j) from the south-west, i and j from 1.
struct Basin {
  int nx = 1, ny = 1;
  float h = 10.0f;
  std::function<float(int, int)> bed = [](int, int) { return -1.0f; };
  std::function<float(int, int)> level = [](int, int) { return 0.0f; };
};

std::string grid_text(const Basin& b) {
  std::vector<std::vector<float>> rows(static_cast<std::size_t>(b.ny));
  for (int j = 1; j <= b.ny; ++j)
    for (int i = 1; i <= b.nx; ++i) rows[static_cast<std::size_t>(j - 1)].push_back(-b.bed(i, j));
  return cart_text(b.nx, b.ny, b.h, rows);
}

// Starting levels at rest as a QEL dataset file.
std::string start_text(const Basin& b) {
  const int n = b.nx * b.ny;
  std::ostringstream s;
  s.precision(9);
  s << "DATASET\nOBJTYPE \"grid2d\"\nBEGSCL\nND " << n << "\nNC " << n
    << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 1 0.0\n";
  for (int p = 0; p < n; ++p) s << "1\n";
  for (int j = 1; j <= b.ny; ++j)
    for (int i = 1; i <= b.nx; ++i) s << b.level(i, j) << "\n";
  s << "ENDDS\nBEGVEC\nND " << n << "\nNAME \"Current_Velocity\"\nTS 0 0.0\n";
  for (int p = 0; p < n; ++p) s << "0 0\n";
  s << "ENDDS\n";
  return s.str();
}

struct BasinRun {
  ProcessResult r;
  std::string diag, eta, vel;  // the screen, the diagnostic file, the level and velocity files
  std::vector<std::vector<double>> levels, velocities;
};

// Runs the basin for `seconds` with step `dt`, writing levels and velocities at the
// times of `times` (a "TIME_LIST_1" line), with `cards` added.
BasinRun run_basin(const Basin& b, double dt, double seconds, const std::string& times, const std::string& cards) {
  const fs::path dir = scratch_dir("expflow");
  write_file(dir / "bay.cart", grid_text(b));
  write_file(dir / "start.dat", start_text(b));
  std::ostringstream c;
  c << "GRID_FILE bay.cart\nSOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP " << dt << "\nSIMULATION_DURATION "
    << seconds / 3600.0 << " hrs\nINITIAL_CONDITION_FILE start.dat\nGLOBAL_SUPER_FILES ON\n" << times
    << "\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n" << cards << "END_PARAMETERS\n";
  write_file(dir / "bay.tavcards", c.str());
  BasinRun run;
  run.r = run_tav({"bay.tavcards"}, dir);
  run.diag = read_file(dir / "TAV_DIAG.txt");
  if (fs::exists(dir / "bay_eta.dat")) run.eta = read_file(dir / "bay_eta.dat");
  if (fs::exists(dir / "bay_vel.dat")) run.vel = read_file(dir / "bay_vel.dat");
  run.levels = dataset_steps(run.eta);
  run.velocities = dataset_steps(run.vel);
  fs::remove_all(dir);
  return run;
}

// No friction or viscosity; without advection too.
const std::string INVISCID = "MANNINGS_N_CONSTANT 0.0\nTURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 0.0\n";
const std::string FRICTIONLESS = INVISCID + "ADVECTION_SCHEME NONE\n";

// Times at which a series crosses zero upwards, by linear interpolation.
std::vector<double> up_crossings(const std::vector<double>& t, const std::vector<double>& y) {
  std::vector<double> c;
  for (std::size_t k = 1; k < y.size(); ++k)
    if (y[k - 1] < 0.0 && y[k] >= 0.0) c.push_back(t[k - 1] + (t[k] - t[k - 1]) * (-y[k - 1]) / (y[k] - y[k - 1]));
  return c;
}

}  // namespace

TEST(ExpFlowRun, a_seiche_keeps_its_period_and_amplitude) {
  // 1500 m basin, 50 cells of 30 m, 6 m deep, eta = 0.01 cos(pi x / L): the first mode,
  // T = 2 L / sqrt(g h) = 391.03 s; the staggered forward-backward scheme at
  // k dx = pi/50 and dt 1 s has T = pi dt / asin((c dt/dx) sin(k dx/2)) = 391.09 s and no
  // damping.
  const double L = 1500.0, a = 0.01;
  // Three rows, so that the set-up sees no one-cell-wide channel; the middle row is probed.
  Basin b;
  b.nx = 50;
  b.ny = 3;
  b.h = 30.0f;
  b.bed = [](int, int) { return -6.0f; };
  b.level = [&](int i, int) { return static_cast<float>(a * std::cos(M_PI * (i - 0.5) * 30.0 / L)); };
  const BasinRun run = run_basin(b, 1.0, 2000.0, "TIME_LIST_1 1 0 2000 1 sec", FRICTIONLESS);
  ASSERT_EQ(run.r.status, 0) << run.r.out;
  ASSERT_EQ(run.levels.size(), 2001u) << run.r.out;
  // The probe: the level of the west end cell minus that of the east end cell, which
  // doubles the signal and cancels the mean.
  std::vector<double> t, y;
  for (std::size_t k = 0; k < run.levels.size(); ++k) {
    ASSERT_EQ(run.levels[k].size(), 150u);
    t.push_back(static_cast<double>(k));
    y.push_back(run.levels[k][50] - run.levels[k][99]);
  }
  // Rising through zero at a quarter period: five periods between the first and the sixth.
  const std::vector<double> up = up_crossings(t, y);
  ASSERT_GE(up.size(), 5u);
  const double period = (up.back() - up.front()) / static_cast<double>(up.size() - 1);
  const double exact = 2.0 * L / std::sqrt(G * 6.0);
  EXPECT_NEAR(period, exact, 1e-3 * exact) << "continuous " << exact;
  const double discrete = M_PI / std::asin(std::sqrt(G * 6.0) / 30.0 * std::sin(M_PI / 100.0));
  EXPECT_NEAR(period, discrete, 1e-3 * discrete);
  // Each crest at the end cell (x = 15 m) within 0.5 % of the amplitude there.
  const double crest = a * std::cos(M_PI * 15.0 / L);
  for (std::size_t k = 1; k + 1 < y.size(); ++k)
    if (run.levels[k][50] > run.levels[k - 1][50] && run.levels[k][50] >= run.levels[k + 1][50] &&
        run.levels[k][50] > 0.5 * crest) {
      EXPECT_NEAR(run.levels[k][50], crest, 5e-3 * a) << "t = " << k;
    }
}

// A dam break: 400 cells of 0.5 m along three rows (the middle one probed), the dam at
// x = 100 m, a flat bed at 0 m; advection carries the momentum of the bore, no
// friction or viscosity.
namespace {
Basin dam_basin() {
  Basin b;
  b.nx = 400;
  b.ny = 3;
  b.h = 0.5f;
  b.bed = [](int, int) { return 0.0f; };
  return b;
}
// Distance from the dam of the centre of cell k (from 0) of a row.
double x_of(std::size_t k) { return (static_cast<double>(k) + 0.5) * 0.5 - 100.0; }
}  // namespace

// Stoker: 1 m against 0.1 m. The shock conditions with the rarefaction's invariant
// u + 2 sqrt(g h) = 2 sqrt(g h0) give a plateau of h = 0.3962 m moving at 2.321 m/s
// between rarefaction and bore, and a bore running at 3.105 m/s, at 62.1 m after 20 s.
//
// The plateau runs at a Froude number of 1.18, where the momentum flux of a cell centre
// takes the discharge of the face upstream of it: stepped forward in time, linearised
// about the plateau, that is neutral up to (u + c) dt/dx = 0.73, 0.085 s on cells of
// 0.5 m. (The centred mean discharge, three quarters upwind and one quarter downwind, was
// neutral only below 0.0268 s, and at 0.05 s grew a grid-scale wave behind the bore that
// carried it to 67.8 m with a plateau of 0.50 m.) At 0.025 s and at 0.05 s the bore, a
// few cells wide, meets the closed form to the tolerances below: 2 % and 3 % on the
// plateau, 1 m (two cells) on the bore. At 0.025 s nothing stands beyond the limit of
// the momentum advection and no warning is given.
TEST(ExpFlowRun, a_dam_break_onto_shallow_water_follows_stoker) {
  Basin b = dam_basin();
  b.level = [](int i, int) { return i <= 200 ? 1.0f : 0.1f; };
  for (const double dt : {0.025, 0.05}) {
    SCOPED_TRACE(dt);
    const BasinRun st = run_basin(b, dt, 20.0, "TIME_LIST_1 1 20 20 1 sec", INVISCID);
    ASSERT_EQ(st.r.status, 0) << st.r.out;
    ASSERT_EQ(st.levels.size(), 1u) << st.r.out;
    const std::vector<double> h(st.levels[0].begin() + 400, st.levels[0].begin() + 800);
    const std::vector<double> uv(st.velocities.at(0).begin() + 800, st.velocities.at(0).begin() + 1600);
    for (double x : {25.0, 35.0, 45.0}) {
      const std::size_t k = static_cast<std::size_t>((x + 100.0) / 0.5);
      EXPECT_NEAR(h[k], 0.396, 0.02 * 0.396) << "x = " << x;
      EXPECT_NEAR(uv[2 * k], 2.32, 0.03 * 2.32) << "x = " << x;
    }
    // The bore: where the level falls through the mean of plateau and still water.
    double bore = 0.0;
    for (std::size_t k = 1; k < h.size(); ++k)
      if (h[k - 1] >= 0.248 && h[k] < 0.248) bore = x_of(k);
    EXPECT_NEAR(bore, 62.1, 1.0);
    if (dt == 0.025) {
      EXPECT_EQ(st.diag.find("stability limit"), std::string::npos) << st.diag;
    }
  }
}

// The same dam break at 0.05 s, inside the wave limit (0.08 s at the dam), stands beyond
// the limit of the momentum advection in the rarefaction beside the dam, where the
// current runs at a Froude number a little above 1/2 and the flux is still nearly the
// centred one (c dx / (2 (u + c)^2) there, 0.0268 s at the plateau's current): the run
// warns once, naming the step that meets the limit where the current stays beyond it,
// below 0.05 s and no lower than that (at 0.025 s, above, only the bore's front stands
// beyond it, passing, and no warning is given).
TEST(ExpFlowRun, a_step_beyond_the_advection_limit_is_warned_of_naming_the_step_that_meets_it) {
  Basin b = dam_basin();
  b.level = [](int i, int) { return i <= 200 ? 1.0f : 0.1f; };
  const BasinRun run = run_basin(b, 0.05, 20.0, "TIME_LIST_1 1 20 20 1 sec", INVISCID);
  ASSERT_EQ(run.r.status, 0) << run.r.out;
  const std::string w = "WARNING: The explicit time step exceeds the stability limit of the momentum advection";
  const std::size_t at = run.diag.find(w);
  ASSERT_NE(at, std::string::npos) << run.diag;
  EXPECT_EQ(run.diag.find(w, at + 1), std::string::npos) << "warned once";
  EXPECT_EQ(run.diag.find("shallow-water waves"), std::string::npos);
  const std::string lead = "  HYDRO_TIMESTEP 5.000E-02 s, limit ";
  const std::size_t l = run.diag.find(lead, at);
  ASSERT_NE(l, std::string::npos) << run.diag;
  const double limit = std::stod(run.diag.substr(l + lead.size()));
  EXPECT_LT(limit, 0.05);
  EXPECT_GT(limit, 0.0268 * 0.9);
  EXPECT_NE(run.diag.find(" at cell ", l), std::string::npos);
}

namespace {
using dam_break::ritter_point;
using dam_break::stoker_bore_speed;

// The explicit set-up starts a dry cell with a film of 0.9 of the drying depth: a dam
// break onto a dry bed is one onto that film, whose front is Stoker's bore.
constexpr double FILM_SHARE = 0.9;
}  // namespace

TEST(ExpFlowRun, a_dam_break_onto_a_dry_bed_follows_ritter) {
  Basin b = dam_basin();

  // Ritter: 0.5 m onto a dry bed. At the dam h = 4/9 h0, u = 2/3 sqrt(g h0). The front:
  // the bed holds the film of 0.9 mm, so it is Stoker's bore onto it, 0.043 m high, at
  // 32.0 m after 10 s, where Ritter's depth is 0.017 m (his 0.01 m is at 34.9 m, his tip
  // at 44.3 m). The farthest cell holding more than 0.01 m lies within three cells (the
  // width of the scheme's bore) of it.
  b.level = [](int i, int) { return i <= 200 ? 0.5f : 0.0f; };
  const BasinRun rt = run_basin(b, 0.05, 10.0, "TIME_LIST_1 1 10 10 1 sec", INVISCID + "DRYING_DEPTH 0.001\n");
  ASSERT_EQ(rt.r.status, 0) << rt.r.out;
  ASSERT_EQ(rt.levels.size(), 1u) << rt.r.out;
  const std::vector<double> hr(rt.levels[0].begin() + 400, rt.levels[0].begin() + 800);
  const std::vector<double> ur(rt.velocities.at(0).begin() + 800, rt.velocities.at(0).begin() + 1600);
  // The dam lies between cells 200 and 201 (index 199 and 200).
  const double h_dam = 0.5 * (hr[199] + hr[200]), u_dam = 0.5 * (ur[2 * 199] + ur[2 * 200]);
  EXPECT_NEAR(h_dam, 4.0 / 9.0 * 0.5, 0.03 * 4.0 / 9.0 * 0.5);
  EXPECT_NEAR(u_dam, 2.0 / 3.0 * std::sqrt(G * 0.5), 0.05 * 2.0 / 3.0 * std::sqrt(G * 0.5));
  double front = 0.0;
  for (std::size_t k = 0; k < hr.size(); ++k)
    if (hr[k] > 0.01) front = x_of(k);
  const double bore = stoker_bore_speed(0.5, FILM_SHARE * 0.001, G) * 10.0;
  EXPECT_NEAR(bore, 32.0, 0.05);
  EXPECT_NEAR(front, bore, 3.0 * 0.5) << "Ritter's 0.01 m at " << ritter_point(0.01, 10.0, 0.5, G);
}

// A metre of water released onto a dry flat bed (bed -1 m, the level 0 m behind the
// dam), frictionless, advection carrying the momentum, on three rows of cells of 10 m
// with steps of 0.5 s and of 2.5 m with 0.125 s (the same Courant number), the dam
// 100 m from the west wall, compared at 20 s with Ritter's fan:
// - Where his depth exceeds 0.1 h0 the run departs from it by no more than 25 %, and
//   less on the finer cells: the profile converges to his.
// - The depth falls along the channel from the reservoir to the front and rises nowhere
//   (the round-off of single-precision levels aside): no cell of water stands before a
//   cell of almost none.
// - The front, where the depth falls through 0.01 m between cell centres, runs between
//   Stoker's bore onto the dry bed's film of 0.9 mm (95.0 m, where Ritter's depth is
//   0.026 m: a scheme that keeps the momentum of the film's water can get no nearer to
//   Ritter as its cells are refined) and Ritter's 0.01 m point (106.5 m), a cell either
//   side; on the 10 m cells it stands within 10 % of Ritter's point.
TEST(ExpFlowRun, a_dam_break_onto_a_dry_bed_converges_to_ritter_on_finer_cells) {
  const double h0 = 1.0, t = 20.0, hdry = 0.001, reservoir = 100.0, length = 250.0;
  const double bore = stoker_bore_speed(h0, FILM_SHARE * hdry, G) * t, point = ritter_point(0.01, t, h0, G);
  ASSERT_NEAR(bore, 95.0, 0.05);
  ASSERT_NEAR(point, 106.5, 0.05);
  double coarse_worst = 0.0;
  for (const double dx : {10.0, 2.5}) {
    SCOPED_TRACE(dx);
    const int nx = static_cast<int>(std::lround(length / dx)), dam = static_cast<int>(std::lround(reservoir / dx));
    Basin b;
    b.nx = nx;
    b.ny = 3;
    b.h = static_cast<float>(dx);
    b.level = [&](int i, int) { return i <= dam ? 0.0f : -1.0f; };
    std::ostringstream times;
    times << "TIME_LIST_1 1 " << t << " " << t << " 1 sec";
    const BasinRun run = run_basin(b, dx / 20.0, t, times.str(), INVISCID + "DRYING_DEPTH 0.001\n");
    ASSERT_EQ(run.r.status, 0) << run.r.out;
    ASSERT_EQ(run.levels.size(), 1u) << run.r.out;
    ASSERT_EQ(run.levels[0].size(), static_cast<std::size_t>(3 * nx));
    // Depths of the middle row; a dry cell is written as the null value.
    std::vector<double> h, x;
    for (int i = 0; i < nx; ++i) {
      const double level = run.levels[0][static_cast<std::size_t>(nx + i)];
      h.push_back(level > -998.0 ? level + 1.0 : 0.0);
      x.push_back((i + 0.5) * dx - reservoir);
    }
    double worst = 0.0;
    for (int i = 0; i < nx; ++i) {
      const double hr = dam_break::ritter_depth(x[i], t, h0, G);
      if (hr > 0.1 * h0) worst = std::max(worst, std::fabs(h[i] - hr) / hr);
    }
    EXPECT_LE(worst, 0.25);
    if (dx < 10.0) {
      EXPECT_LT(worst, coarse_worst) << "on 10 m cells " << coarse_worst;
    }
    coarse_worst = worst;
    for (int i = 1; i < nx; ++i) EXPECT_LE(h[i], h[i - 1] + 1e-5) << "x = " << x[i];
    double front = x[0];
    for (int i = 1; i < nx; ++i)
      if (h[i - 1] > 0.01 && h[i] <= 0.01) front = x[i - 1] + (h[i - 1] - 0.01) / (h[i - 1] - h[i]) * dx;
    EXPECT_GE(front, bore - dx);
    EXPECT_LE(front, point + dx);
    if (dx == 10.0) {
      EXPECT_NEAR(front, point, 0.1 * point);
    }
  }
}

TEST(ExpFlowRun, still_water_over_any_bed_stays_at_rest) {
  // 20 x 10 cells of 50 m, a random bed from -5 to -0.5 m with an island at +0.5 m,
  // advection, Manning 0.025, dt 2 s, 2000 steps from a level surface at 0 m.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> bed(-5.0f, -0.5f);
  std::vector<float> beds(200);
  for (float& z : beds) z = bed(rng);
  Basin b;
  b.nx = 20;
  b.ny = 10;
  b.h = 50.0f;
  const auto island = [](int i, int j) { return i >= 8 && i <= 10 && j >= 4 && j <= 6; };
  b.bed = [&](int i, int j) { return island(i, j) ? 0.5f : beds[static_cast<std::size_t>((j - 1) * 20 + i - 1)]; };
  b.level = [](int, int) { return 0.0f; };
  const BasinRun run =
      run_basin(b, 2.0, 4000.0, "TIME_LIST_1 1 0 4000 4000 sec", "MANNINGS_N_CONSTANT 0.025\nDRYING_DEPTH 0.05\n");
  ASSERT_EQ(run.r.status, 0) << run.r.out;
  ASSERT_EQ(run.levels.size(), 2u) << run.r.out;
  for (int j = 1; j <= 10; ++j)
    for (int i = 1; i <= 20; ++i) {
      const std::size_t k = static_cast<std::size_t>((j - 1) * 20 + i - 1);
      if (island(i, j)) {
        // The island stays dry, its film of 0.9 of the drying depth wetting nothing: its
        // level and current are the null value, as in the PRYL file.
        for (std::size_t s = 0; s < 2; ++s) {
          EXPECT_EQ(run.levels[s][k], -999.0) << i << " " << j;
          EXPECT_EQ(run.velocities[s][2 * k], -999.0) << i << " " << j;
          EXPECT_EQ(run.velocities[s][2 * k + 1], -999.0) << i << " " << j;
        }
        continue;
      }
      EXPECT_NEAR(run.levels[0][k], 0.0, 1e-6) << i << " " << j;
      EXPECT_NEAR(run.levels[1][k], 0.0, 1e-5) << i << " " << j;
      EXPECT_LT(std::fabs(run.velocities[1][2 * k]), 1e-5) << i << " " << j;
      EXPECT_LT(std::fabs(run.velocities[1][2 * k + 1]), 1e-5) << i << " " << j;
    }
}

TEST(ExpFlowRun, a_sloshing_basin_keeps_its_volume) {
  // 20 x 10 cells of 100 m, a bed sloping from -6 to -4 m, the surface tilted by 0.2 m
  // across the basin; advection, friction and the default eddy viscosity; 10^4 steps.
  Basin b;
  b.nx = 20;
  b.ny = 10;
  b.h = 100.0f;
  b.bed = [](int i, int) { return -6.0f + 2.0f * (i - 0.5f) / 20.0f; };
  b.level = [](int i, int j) { return 0.1f - 0.2f * (i - 0.5f) / 20.0f + 0.01f * (j - 5.5f); };
  const BasinRun run = run_basin(b, 2.0, 20000.0, "TIME_LIST_1 1 0 20000 20000 sec", "MANNINGS_N_CONSTANT 0.02\n");
  ASSERT_EQ(run.r.status, 0) << run.r.out;
  ASSERT_EQ(run.levels.size(), 2u) << run.r.out;
  double v0 = 0.0, v1 = 0.0, moved = 0.0;
  for (int j = 1; j <= 10; ++j)
    for (int i = 1; i <= 20; ++i) {
      const std::size_t k = static_cast<std::size_t>((j - 1) * 20 + i - 1);
      v0 += run.levels[0][k] - b.bed(i, j);
      v1 += run.levels[1][k] - b.bed(i, j);
      moved = std::max(moved, std::fabs(run.levels[1][k] - run.levels[0][k]));
    }
  EXPECT_GT(moved, 0.02);  // the water did move
  EXPECT_NEAR(v1 / v0, 1.0, 1e-6);
}

TEST(ExpFlowRun, a_step_beyond_the_wave_limit_is_warned_of_and_stops_when_levels_run_away) {
  // 20 x 20 cells of 10 m, 2 m deep: the limit is 10 / (sqrt(2 g) sqrt(2)) = 1.596 s.
  Basin b;
  b.nx = b.ny = 20;
  b.bed = [](int, int) { return -2.0f; };
  b.level = [](int i, int j) { return static_cast<float>(0.1 * std::exp(-((i - 10.5) * (i - 10.5) + (j - 10.5) * (j - 10.5)) / 8.0)); };
  const double limit = 10.0 / (std::sqrt(G * 2.0) * std::sqrt(2.0));
  const BasinRun run = run_basin(b, 1.5 * limit, 600.0, "TIME_LIST_1 1 0 0 1 sec", FRICTIONLESS);
  EXPECT_EQ(run.r.status, 1) << run.r.out;
  expect_in_order(run.diag, {"WARNING: The explicit time step exceeds the stability limit of the shallow-water waves",
                             "ERROR: ETA values greater than 100 are evident.  Reduce the timestep", "  Limit: 1000"});
  EXPECT_EQ(run.diag.find("END OF SIMULATION"), std::string::npos);
  // Below the limit: no warning, the run ends.
  const BasinRun ok = run_basin(b, 0.9 * limit, 60.0, "TIME_LIST_1 1 0 0 1 sec", FRICTIONLESS);
  EXPECT_EQ(ok.r.status, 0) << ok.r.out;
  EXPECT_EQ(ok.diag.find("stability limit"), std::string::npos);
}

TEST(ExpFlowRun, results_depend_neither_on_the_grid_angle_nor_on_the_threads) {
  // A hump at 45 degrees north spreading under Coriolis, advection and mixing.
  Basin b;
  b.nx = 24;
  b.ny = 16;
  b.h = 50.0f;
  b.bed = [](int i, int) { return -3.0f - 0.05f * i; };
  b.level = [](int i, int j) { return static_cast<float>(0.2 * std::exp(-((i - 8.5) * (i - 8.5) + (j - 6.5) * (j - 6.5)) / 6.0)); };
  const auto levels = [&](const std::string& angle, const char* threads) {
    const char* old = std::getenv("OMP_NUM_THREADS");
    const std::string keep = old ? old : "";
    setenv("OMP_NUM_THREADS", threads, 1);
    const BasinRun run = run_basin(b, 2.0, 1200.0, "TIME_LIST_1 1 1200 1200 1 sec",
                                   "AVERAGE_LATITUDE 45\nMANNINGS_N_CONSTANT 0.02\nNUM_THREADS " + std::string(threads) +
                                       "\n" + angle);
    if (old) setenv("OMP_NUM_THREADS", keep.c_str(), 1);
    else unsetenv("OMP_NUM_THREADS");
    EXPECT_EQ(run.r.status, 0) << run.r.out;
    EXPECT_EQ(run.levels.size(), 1u) << run.r.out;
    return run.levels.empty() ? std::vector<double>{} : run.levels[0];
  };
  const std::vector<double> base = levels("", "1");
  ASSERT_EQ(base.size(), 24u * 16u);
  // The water moved: the top of the hump (cell 8, 6 and its neighbours) has spread.
  EXPECT_LT(base[5 * 24 + 7], 0.15);
  EXPECT_EQ(levels("GRID_ANGLE 90\n", "1"), base);
  for (const char* n : {"2", "3", "8"}) EXPECT_EQ(levels("", n), base) << n << " threads";
}

// A basin started from an initial condition at 0.5 h, with observation cells every
// 5 s: the series of both schemes begin at the start, with the levels of the initial
// condition and at rest, and go on every 5 s, as a cold start's do. The same case run
// again does not continue the files of the first run: it writes them afresh.
TEST(ExpFlowRun, observation_series_from_an_initial_condition_begin_at_the_start) {
  Basin b;
  b.nx = 5;
  b.ny = 3;
  b.bed = [](int, int) { return -2.0f; };
  b.level = [](int i, int) { return 0.1f * static_cast<float>(i); };
  for (const char* scheme : {"EXPLICIT", "IMPLICIT"}) {
    const fs::path dir = scratch_dir("expobs");
    write_file(dir / "bay.cart", grid_text(b));
    write_file(dir / "start.dat", start_text(b));
    // Cells 7 and 9 of the full grid: columns 2 and 4 of the middle row.
    write_file(dir / "bay.tavcards", std::string("GRID_FILE bay.cart\nSOLUTION_SCHEME ") + scheme +
                                         "\nHYDRO_TIMESTEP 1\nSIMULATION_DURATION 1810 sec\n"
                                         "INITIAL_CONDITION_FILE start.dat\nINITIAL_CONDITION_TIME 1800 sec\n"
                                         "TIME_SERIES_OBS_CELLS_BEGIN\n7\n9\nELEV_OBS_CELLS_END\n"
                                         "TIME_SERIES_INCREMENT 5\nEND_PARAMETERS\n");
    for (int again : {0, 1}) {
      const ProcessResult r = run_tav({"bay.tavcards"}, dir);
      ASSERT_EQ(r.status, 0) << scheme << "\n" << r.out;
      for (const char* var : {"eta", "u", "v"}) {
        const std::string text = read_file(dir / (std::string("bay_") + var + ".txt"));
        EXPECT_EQ(std::count(text.begin(), text.end(), '%'), 1) << scheme << " run " << again + 1 << ": one header\n" << text;
        std::istringstream in(text);
        std::vector<std::vector<double>> records;
        for (std::string line; std::getline(in, line);) {
          if (line.empty() || line[0] == '%') continue;
          std::istringstream l(line);
          std::vector<double> v;
          for (double x; l >> x;) v.push_back(x);
          records.push_back(v);
        }
        ASSERT_EQ(records.size(), 3u) << scheme << " " << var << "\n" << text;
        // Times in hours to the file's four decimals.
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(records[k][0], 0.5 + 5.0 * k / 3600.0, 1e-4) << scheme << var;
        const bool eta = std::string(var) == "eta";
        ASSERT_EQ(records[0].size(), 3u);
        EXPECT_NEAR(records[0][1], eta ? 0.2 : 0.0, 1e-5) << scheme << " " << var;
        EXPECT_NEAR(records[0][2], eta ? 0.4 : 0.0, 1e-5) << scheme << " " << var;
      }
    }
    fs::remove_all(dir);
  }
}

// Steps of 0.1 s and a sample every second for 3 s: one record at each whole second,
// under either scheme.
TEST(ExpFlowRun, observation_samples_are_written_once_each_with_steps_under_half_a_second) {
  Basin b;
  b.nx = 5;
  b.ny = 3;
  b.bed = [](int, int) { return -2.0f; };
  for (const char* scheme : {"EXPLICIT", "IMPLICIT"}) {
    const fs::path dir = scratch_dir("expobsdt");
    write_file(dir / "bay.cart", grid_text(b));
    write_file(dir / "bay.tavcards", std::string("GRID_FILE bay.cart\nSOLUTION_SCHEME ") + scheme +
                                         "\nHYDRO_TIMESTEP 0.1\nSIMULATION_DURATION 3 sec\n"
                                         "TIME_SERIES_OBS_CELLS_BEGIN\n7\nELEV_OBS_CELLS_END\n"
                                         "TIME_SERIES_INCREMENT 1\nEND_PARAMETERS\n");
    const ProcessResult r = run_tav({"bay.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << scheme << "\n" << r.out;
    std::istringstream in(read_file(dir / "bay_eta.txt"));
    std::vector<double> times;
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '%') continue;
      times.push_back(std::stod(line));
    }
    ASSERT_EQ(times.size(), 4u) << scheme << "\n" << read_file(dir / "bay_eta.txt");
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(times[k] * 3600.0, static_cast<double>(k), 0.5) << scheme;
    fs::remove_all(dir);
  }
}
