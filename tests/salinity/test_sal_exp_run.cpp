// Salinity of explicit runs through the program, against closed forms: a Gaussian
// spreading in still water, a front carried down a channel with the numerical
// diffusion of first-order upwind, a closed basin stirred by the wind that keeps its
// salt, and rain that dilutes it; values read from the PRYL output with h5py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "output/out_lib.h"
#include "salinity/sal_fixtures.h"

using namespace sal_test;

namespace {

// A Cartesian grid of nx by ny cells of d metres, the depth of column i, row j (from 1,
// from the south-west) given by `depth`.
std::string cart_depths(int nx, int ny, float d, const std::function<float(int, int)>& depth) {
  std::string s = "GRID_NUMBER_CELLS_X " + std::to_string(nx) + "\nGRID_NUMBER_CELLS_Y " + std::to_string(ny) +
                  "\nGRID_RESOLUTION_X " + std::to_string(d) + "\nGRID_RESOLUTION_Y " + std::to_string(d) +
                  "\nGRID_DEPTHS_BEGIN\n";
  for (int j = 1; j <= ny; ++j) {
    for (int i = 1; i <= nx; ++i) s += std::to_string(depth(i, j)) + " ";
    s += "\n";
  }
  return s + "GRID_DEPTHS_END\n";
}

// Writes the initial salinity S(x, y) of the cell centres as "ic.h5" "Simulation/Start"
// for the grid "basin.cart" of the directory.
void initial_salinity(const fs::path& dir, const std::string& grid, const std::function<float(float, float)>& s) {
  CapturedMessages quiet;
  auto m = set_up_case(dir, "basin.cart", grid, "HYDRO_TIMESTEP 1.0\nDURATION_RUN 1.0\n");
  Array1<float> v(m->geo.NCELLSD, 0.0f);
  for (int i = 1; i <= m->geo.NCELLS; ++i) v(i) = s(m->geo.X(i), m->geo.Y(i));
  WRITESCALH5(*m, (dir / "ic.h5").string(), "Simulation/", "Start", v, "ppt", 0.0f, 1);
}

struct ExpRun {
  ProcessResult r;
  std::vector<Field> sal, wse;
};

// Runs "basin.tavcards" (the cards given, under the explicit scheme) in dir and reads
// the salinity and level output.
ExpRun run_explicit(const fs::path& dir, const std::string& cards) {
  write_file(dir / "basin.tavcards", "TAV_VERSION 5.0\nGRID_FILE basin.cart\nSOLUTION_SCHEME EXPLICIT\n" + cards +
                                         "WSE_OUT_TIMES_LIST 1\nSALT_OUT_TIMES_LIST 1\nEND_PARAMETERS\n");
  ExpRun run;
  run.r = run_tav({"basin.tavcards"}, dir);
  if (run.r.status == 0 && !h5py_python().empty()) {
    run.sal = read_field(dir / "basin_salt.h5", "Simulation/Salinity");
    run.wse = read_field(dir / "basin_wse.h5", "Simulation/Water_Elevation");
  }
  return run;
}

// Salt sum S h A of a record over cells of area `area`, the depth from the bed `bed`.
double salt_of(const ExpRun& run, std::size_t n, double area, const std::function<double(std::size_t)>& depth) {
  double s = 0.0;
  for (std::size_t c = 0; c < run.sal[n].v.size(); ++c) s += run.sal[n].v[c] * (depth(c) + run.wse[n].v[c]) * area;
  return s;
}

}  // namespace

// Still water 3 m deep in a row of 300 cells of 10 m, K = 2 m^2/s, salinity
// 20 + 10 exp(-x^2 / 2 sigma0^2), sigma0 = 40 m, updated every 5 s: at 800 s the excess
// is the Gaussian of sigma^2 = sigma0^2 + 2 K t (the explicit three-point diffusion
// keeps the variance law exactly), its peak 10 sigma0 / sigma within 1 % (the lattice
// and the interval each take a part in (dx / sigma)^2 / 8 of it), and the salt to 1e-6.
TEST(SalExpRun, a_gaussian_spreads_in_still_water_as_diffusion_says) {
  const fs::path dir = scratch_dir("sal_exp_gauss");
  const std::string grid = cart_flat(300, 1, 10.0f, 3.0f);
  const float x0 = 1495.0f, s0 = 40.0f;  // the centre of cell 150
  initial_salinity(dir, grid, [&](float x, float) { return 20.0f + 10.0f * std::exp(-(x - x0) * (x - x0) / (2 * s0 * s0)); });
  const ExpRun run = run_explicit(
      dir, "HYDRO_TIMESTEP 1.0\nSIMULATION_DURATION 800 sec\nTIME_LIST_1 1 0.0 800.0 400.0 sec\n"
           "CALC_SALINITY ON\nSALINITY_IC_DATASET ic.h5 \"Simulation/Start\"\nSALINITY_CALC_INTERVAL 5.0\n"
           "TURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 2.0\n");
  ASSERT_EQ(run.r.status, 0) << run.r.out;
  EXPECT_EQ(run.r.out.find("cards without effect"), std::string::npos) << run.r.out;
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed";
  ASSERT_EQ(run.sal.size(), 3u);
  const auto flat = [](std::size_t) { return 3.0; };
  EXPECT_NEAR(salt_of(run, 2, 100.0, flat), salt_of(run, 0, 100.0, flat), salt_of(run, 0, 100.0, flat) * 1e-6);
  double mass = 0.0, mean = 0.0, var = 0.0, peak = 0.0;
  const std::vector<double>& v = run.sal[2].v;
  for (std::size_t c = 0; c < v.size(); ++c) {
    const double x = 5.0 + 10.0 * static_cast<double>(c), e = v[c] - 20.0;
    mass += e;
    mean += e * x;
    peak = std::max(peak, e);
  }
  mean /= mass;
  for (std::size_t c = 0; c < v.size(); ++c) {
    const double x = 5.0 + 10.0 * static_cast<double>(c);
    var += (v[c] - 20.0) * (x - mean) * (x - mean);
  }
  var /= mass;
  const double sigma2 = 40.0 * 40.0 + 2.0 * 2.0 * 800.0;
  EXPECT_NEAR(mean, 1495.0, 0.5);
  EXPECT_NEAR(var, sigma2, sigma2 * 0.01);
  EXPECT_NEAR(peak, 10.0 * 40.0 / std::sqrt(sigma2), 10.0 * 40.0 / std::sqrt(sigma2) * 0.01);
}

// A channel 8 km long of 40 m cells at 4 m normal depth (the bed falls by the friction
// slope n^2 u^2 / h^(4/3) towards the sea), started in its steady flow of 1.6 m^2/s
// (0.4 m/s) with sea water of 30 ppt and a fresh river, no eddy viscosity: between 1 h
// and 3 h the front, the distribution of -dS/dx, moves u dt (within a cell) and its
// variance grows by u dx (1 - Cr) dt with Cr = u T / dx, the numerical diffusion of
// first-order upwind over the salinity interval T (each update moves a share Cr of a
// cell's content one cell on), within 5 % for T = 4 s and 40 s.
TEST(SalExpRun, a_front_moves_with_the_current_and_spreads_by_upwind_s_own_diffusion) {
  const int nx = 200, ny = 3;
  const double n = 0.025, u = 0.4, h = 4.0, slope = n * n * u * u / std::pow(h, 4.0 / 3.0);
  const auto level = [&](int i) { return slope * (40.0 * nx - 40.0 * (i - 0.5)); };
  for (float T : {4.0f, 40.0f}) {
    const fs::path dir = scratch_dir("sal_exp_front");
    write_file(dir / "basin.cart", cart_depths(nx, ny, 40.0f, [&](int i, int) { return static_cast<float>(h - level(i)); }));
    // The steady flow as the initial condition: levels and currents.
    std::ostringstream ic;
    ic.precision(9);
    ic << "DATASET\nOBJTYPE \"grid2d\"\nBEGSCL\nND " << nx * ny << "\nNC " << nx * ny
       << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 1 0.0\n";
    for (int p = 0; p < nx * ny; ++p) ic << "1\n";
    for (int j = 1; j <= ny; ++j)
      for (int i = 1; i <= nx; ++i) ic << level(i) << "\n";
    ic << "ENDDS\nBEGVEC\nND " << nx * ny << "\nNAME \"Current_Velocity\"\nTS 0 0.0\n";
    for (int p = 0; p < nx * ny; ++p) ic << u << " 0\n";
    ic << "ENDDS\n";
    write_file(dir / "start.dat", ic.str());
    const std::vector<std::pair<std::string, std::vector<float>>> fresh = {{"Sal_Times", {0.0f, 48.0f}},
                                                                         {"Salinity", {0.0f, 0.0f}}};
    const std::vector<std::pair<std::string, std::vector<float>>> sea = {{"Sal_Times", {0.0f, 48.0f}},
                                                                       {"Salinity", {30.0f, 30.0f}}};
    pryl_strings(dir / "bid.h5", {{"River", {1, 201, 401}, fresh}, {"Sea", {200, 400, 600}, sea}});
    const std::string interval = T > 4.0f ? "SALINITY_CALC_INTERVAL 40.0\n" : "";
    const ExpRun run = run_explicit(
        dir, "HYDRO_TIMESTEP 4.0\nSIMULATION_DURATION 3.0 hrs\nRAMP_DURATION 0.0 hrs\nTIME_LIST_1 1 0.0 3.0 1.0 hrs\n"
             "INITIAL_CONDITION_FILE start.dat\nMANNINGS_N_CONSTANT 0.025\nTURBULENCE_MODEL CONSTANT\n"
             "EDDY_VISCOSITY_CONSTANT 0.0\n"
             "BOUNDARY_BEGIN\n CELLSTRING bid.h5 \"River\"\n FLUX_BEGIN\n  FLUX_VALUE 192.0 m^3/s\n FLUX_END\n"
             "BOUNDARY_END\nBOUNDARY_BEGIN\n CELLSTRING bid.h5 \"Sea\"\n WSE_BEGIN\n  WSE_CONSTANT 0.0\n WSE_END\n"
             "BOUNDARY_END\nCALC_SALINITY ON\nWATER_SALINITY 30.0\n" + interval);
    ASSERT_EQ(run.r.status, 0) << run.r.out;
    if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed";
    ASSERT_EQ(run.sal.size(), 4u);
    // Moments of -dS/dx along the middle row (faces between cells c and c + 1 at 40 (c + 1) m).
    const auto moments = [&](std::size_t k) {
      double m0 = 0.0, m1 = 0.0, m2 = 0.0;
      for (std::size_t c = 200; c + 1 < 400; ++c) {
        const double g = run.sal[k].v[c + 1] - run.sal[k].v[c], x = 40.0 * static_cast<double>(c - 200 + 1);
        m0 += g;
        m1 += g * x;
        m2 += g * x * x;
      }
      const double mean = m1 / m0;
      return std::make_pair(mean, m2 / m0 - mean * mean);
    };
    const auto [x1, v1] = moments(1);
    const auto [x3, v3] = moments(3);
    const double dt = 7200.0, cr = u * T / 40.0;
    EXPECT_NEAR(x3 - x1, u * dt, 40.0) << T;
    EXPECT_NEAR(v3 - v1, u * 40.0 * (1.0 - cr) * dt, u * 40.0 * (1.0 - cr) * dt * 0.05) << T;
    fs::remove_all(dir);
  }
}

// A closed basin 2 km by 1 km of 100 m cells, 2 m deep along its south side and 8 m
// along its north side, its western half at 20 ppt and its eastern at 30, under a west
// wind of 15 m/s for 6 h: the wind drives the shallow water downwind and the deep water
// back, stirring the halves together. The salt stays to 1e-5 of itself (single
// precision fluxes over some 10^3 updates) and every salinity within [20, 30] (each
// stable update is a mean of the old value and the inflowing ones); a uniform 25 ppt
// stays 25 to 1e-4.
TEST(SalExpRun, a_basin_stirred_by_the_wind_keeps_its_salt_and_its_range) {
  for (bool uniform : {false, true}) {
    const fs::path dir = scratch_dir("sal_exp_wind");
    const auto depth = [](int, int j) { return 2.0f + 6.0f * (static_cast<float>(j) - 0.5f) / 10.0f; };
    const std::string grid = cart_depths(20, 10, 100.0f, depth);
    initial_salinity(dir, grid, [&](float x, float) { return uniform ? 25.0f : (x < 1000.0f ? 20.0f : 30.0f); });
    write_file(dir / "wind.tsd", "TIME_SERIES\n\"west wind\" \"m/s\" 3 2 \"01/01/2000 00:00:00\"\n0 15 270\n172800 15 270\n");
    const ExpRun run = run_explicit(
        dir, "HYDRO_TIMESTEP 5.0\nSIMULATION_DURATION 6.0 hrs\nTIME_LIST_1 1 0.0 6.0 6.0 hrs\n"
             "STARTING_DATE_TIME 2000-01-01 00:00:00\nWIND_INPUT_CURVE wind.tsd\nRAMP_DURATION 0.5 hrs\n"
             "CALC_SALINITY ON\nSALINITY_IC_DATASET ic.h5 \"Simulation/Start\"\nSALINITY_CALC_INTERVAL 30.0\n");
    ASSERT_EQ(run.r.status, 0) << run.r.out;
    if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed";
    ASSERT_EQ(run.sal.size(), 2u);
    const auto bed = [&](std::size_t c) { return static_cast<double>(depth(1, static_cast<int>(c / 20) + 1)); };
    const double s0 = salt_of(run, 0, 1e4, bed), s1 = salt_of(run, 1, 1e4, bed);
    EXPECT_NEAR(s1, s0, s0 * 1e-5) << uniform;
    double lo = 1e9, hi = -1e9;
    for (double s : run.sal[1].v) {
      lo = std::min(lo, s);
      hi = std::max(hi, s);
    }
    if (uniform) {
      EXPECT_NEAR(lo, 25.0, 1e-4);
      EXPECT_NEAR(hi, 25.0, 1e-4);
    } else {
      EXPECT_GE(lo, 20.0 - 1e-4);
      EXPECT_LE(hi, 30.0 + 1e-4);
      EXPECT_GT(lo, 20.5) << "the wind stirred the western half";  // the halves did mix
      EXPECT_LT(hi, 29.5) << "the wind stirred the eastern half";
    }
    fs::remove_all(dir);
  }
}

// A still basin 2 m deep at 25 ppt under five hourly records of 10 mm of rain (the rain
// clock passes its hours at 4800 s, 8400 s, ... within the 6 h): the salt stays and
// dilutes into the new water, S0 V / (V + r A) = 25 * 2 / 2.05 everywhere.
TEST(SalExpRun, rain_dilutes_the_salt_of_a_closed_basin) {
  const fs::path dir = scratch_dir("sal_exp_rain");
  write_file(dir / "basin.cart", cart_flat(10, 5, 100.0f, 2.0f));
  std::string rain;
  for (int k = 0; k < 8; ++k) rain += "0.01 0.0\n";
  write_file(dir / "rain.txt", rain);
  const ExpRun run = run_explicit(dir, "HYDRO_TIMESTEP 10.0\nSIMULATION_DURATION 6.0 hrs\nTIME_LIST_1 1 0.0 6.0 6.0 hrs\n"
                                       "RF_FILENAME rain.txt\nCALC_SALINITY ON\nWATER_SALINITY 25.0\n");
  ASSERT_EQ(run.r.status, 0) << run.r.out;
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed";
  ASSERT_EQ(run.sal.size(), 2u);
  for (std::size_t c = 0; c < run.sal[1].v.size(); ++c) {
    EXPECT_NEAR(run.wse[1].v[c], 0.05, 1e-5) << c + 1;
    EXPECT_NEAR(run.sal[1].v[c], 25.0 * 2.0 / 2.05, 25.0 * 1e-5) << c + 1;
  }
}

// The shipped estuary channel run explicitly: the river flushes the sea water out
// through the sea face at its discharge times 30 ppt, 10.8e6 ppt m^3 an hour, as the
// implicit run does, until the fresh water reaches the sea some 6 h after the full
// discharge; within 5 % in hours 2 to 4 (first-order upwind spreads the front wider
// than the implicit scheme, but not as far as the sea by then), and fresh by the end
// but for the cells of the sea string, which hold its salinity.
TEST(SalExpRun, the_estuary_channel_run_explicitly_exports_the_salt_of_the_implicit_run) {
  const fs::path dir = scratch_dir("sal_exp_estuary");
  copy_estuary_example(dir);
  const ProcessResult r = run_tav({"estuary_channel_explicit.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("cards without effect"), std::string::npos) << r.out;
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed";
  const std::vector<Field> sal = read_field(dir / "estuary_channel_explicit_salt.h5", "Simulation/Salinity");
  const std::vector<Field> wse = read_field(dir / "estuary_channel_explicit_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(sal.size(), 13u);
  ASSERT_EQ(wse.size(), 13u);
  const auto salt = [&](std::size_t n) { return estuary_salt(sal, wse, n); };
  const double hourly = 100.0 * 30.0 * 3600.0;
  EXPECT_NEAR(salt(0), 30.0 * 5.0 * 450000.0, 1.0);
  for (std::size_t n = 2; n < 4; ++n) EXPECT_NEAR(salt(n) - salt(n + 1), hourly, hourly * 0.05) << sal[n].t << " h";
  // The sea string's cells (the east column) hold the sea's salinity.
  for (std::size_t c = 0; c < 180; ++c) {
    if (c % 60 == 59)
      EXPECT_EQ(sal[12].v[c], 30.0) << "12 h, cell " << c + 1;
    else
      EXPECT_LT(sal[12].v[c], 1e-2) << "12 h, cell " << c + 1;
  }
}

// The scattered initial field is filled on the implicit step's equations, which an
// explicit run does not build: the run stops at its set-up naming the card, where it
// used to run past the end of those arrays.
TEST(SalExpRun, a_scattered_initial_salinity_stops_an_explicit_run_naming_its_card) {
  const fs::path dir = scratch_dir("sal_exp_scatter");
  write_file(dir / "basin.cart", cart_flat(4, 2, 10.0f, 2.0f));
  write_file(dir / "points.txt", "x y salinity\n5 5 10\n35 15 30\n");
  const ExpRun run = run_explicit(dir, "HYDRO_TIMESTEP 1.0\nSIMULATION_DURATION 10 sec\nCALC_SALINITY ON\n"
                                       "SALINITY_IC_ASCII points.txt\n");
  EXPECT_EQ(run.r.status, 1) << run.r.out;
  EXPECT_NE(run.r.out.find("Scattered initial conditions are not available with SOLUTION_SCHEME EXPLICIT"),
            std::string::npos) << run.r.out;
  EXPECT_NE(run.r.out.find("SALINITY_IC_ASCII"), std::string::npos) << run.r.out;
  EXPECT_FALSE(fs::exists(dir / "basin_salt.h5"));
  fs::remove_all(dir);
}
