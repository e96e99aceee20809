// Water running onto a dry bed through the implicit step: a cell wets only with the
// water its faces bring, so the volume is kept as in a closed basin, and the front
// advances as the fluxes carry it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "flow/flow_imp.h"
#include "flow/flow_test_support.h"
#include "flow/flow_update.h"
#include "flow/hll_reference.h"
#include "main/timing.h"
#include "model/model.h"
#include "support/dam_break.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Water held by every cell, wet or dry: its level above its bed (dry cells start on
// their beds, and a cell only drains to its bed).
double volume(const Model& m) {
  double v = 0.0;
  for (int i = 1; i <= m.geo.NCELLS; ++i)
    v += (static_cast<double>(m.flow.P(i)) / m.flow.GRAV - m.geo.ZB(i)) * m.geo.AREAP(i);
  return v;
}

// Largest departure |h - h_R| / h_R of depths h at the centres x from Ritter's h_R,
// where h_R exceeds `above`.
template <class Depth, class Centre>
double worst_departure(int n, Depth h, Centre x, double t, double x0, double h0, double g, double above) {
  double worst = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double hr = dam_break::ritter_depth(x(i) - x0, t, h0, g);
    if (hr > above) worst = std::max(worst, std::fabs(h(i) - hr) / hr);
  }
  return worst;
}

}  // namespace

// A 1 m deep reservoir (x < 300 m) released onto a dry flat bed, frictionless, in a
// channel of 600 m. Ritter's solution has its tip at x0 + 2 c0 t, c0 = sqrt(g h0), and
// its depth h at x0 + (2 c0 - 3 sqrt(g h)) t. The jump at the dam makes the variable
// step halve the first step, so the run is compared with Ritter at its own time, 10 s
// and 20 s. On 10 m cells and 0.5 s steps:
// - A cell passes water on only once it holds the drying depth, so the front of the run
//   is where Ritter's depth falls to the drying depth: 2 m behind the tip at 20 s with
//   1 mm, 42 m behind it with the default 0.05 m. The farthest cell holding water lies
//   within three cells of that point, and with 1 mm within three cells of the tip.
// - Water enters a dry cell only through its faces: after every step the volume the
//   cells hold is kept as a closed basin keeps it, to the round-off of single-precision
//   levels of 1 m over the 180 cells, well below 1e-6.
// - With 1 mm, the walls hold 1 m and nothing, so the x-momentum sum h u A is g h0^2/2
//   times the width and the time. The first step, the jump itself, ends at the
//   outer-iteration limit and keeps about 1 % less: within 2 %. (With 0.05 m the water
//   shallower than the drying depth, the fastest, stands still, and the sum falls
//   10 to 15 % short.)
// - With 1 mm, where Ritter's depth exceeds 0.1 h0 the run departs from it no more than
//   a first-order Godunov scheme (HLL fluxes, explicit) on the same cells with the same
//   step does (21 % at 10 s, 15 % at 20 s, both at the shallow end of that range). The
//   run's faces where the flow passes the critical speed take their depth from
//   upstream; with the interpolated level there the run departs 22 % and 24 %.
TEST(Wetting, a_dam_break_onto_a_dry_bed_follows_ritter_and_keeps_its_water) {
  struct Case {
    const char* card;  // the drying-depth card, or none for the default
    double hdry;
    bool at_tip;  // the drying-depth point lies within a cell of Ritter's tip
  };
  for (const Case c : {Case{"DRYING_DEPTH 0.001\n", 0.001, true}, Case{"", 0.05, false}}) {
    SCOPED_TRACE(c.hdry);
    CapturedMessages cap;
    const int nx = 60, ny = 3;
    const double dx = 10.0, dt = 0.5, x0 = 300.0, h0 = 1.0, g = 9.81, c0 = std::sqrt(g * h0);
    const fs::path dir = scratch_dir("imp_dambreak");
    write_flat_channel(dir, nx, ny, dx,
                       "HYDRO_TIMESTEP 0.5 sec\nDURATION_RUN 20.0 sec\nMANNINGS_N_CONSTANT 0.0\n"
                       "USE_MIXING_TERMS OFF\nUSE_WALL_FRICTION_TERMS OFF\n" +
                           std::string(c.card));
    auto mp = prestart_basin(dir);
    Model& m = *mp;
    const GEO_DEF& geo = m.geo;
    ASSERT_FLOAT_EQ(m.flow.HDRY, static_cast<float>(c.hdry));
    start_level(m, [&](float x, float) { return x < x0 ? h0 : 0.0; });
    const double v0 = volume(m);
    ASSERT_NEAR(v0, x0 * ny * dx * h0, 1e-3);
    const auto depth = [&](int i) { return static_cast<double>(m.flow.P(i)) / m.flow.GRAV - geo.ZB(i); };

    int n = 0;
    for (const double t : {10.0, 20.0}) {
      while (m.time.SIM_TIME_SEC < t - 1e-6 && n < 100) {
        TIMING(m);
        FLOW_IMP(m);
        FLOW_UPDATE(m);
        ++n;
        EXPECT_NEAR(volume(m), v0, 1e-6 * v0) << "step " << n;
      }
      ASSERT_NEAR(m.time.SIM_TIME_SEC, t, 1e-6);
      double front = 0.0, momentum = 0.0;  // east face of the farthest cell holding water
      for (int i = 1; i <= geo.NCELLS; ++i) {
        if (depth(i) > 0.0) front = std::max(front, geo.X(i) + 0.5 * dx);
        if (m.flow.IWET(i) == 1) momentum += depth(i) * m.flow.U(i) * geo.AREAP(i);
      }
      EXPECT_NEAR(front, x0 + (2.0 * c0 - 3.0 * std::sqrt(g * c.hdry)) * t, 3.0 * dx) << "t = " << t << " s";
      if (!c.at_tip) continue;
      const double impulse = 0.5 * g * h0 * h0 * ny * dx * t;
      EXPECT_NEAR(momentum, impulse, 0.02 * impulse) << "t = " << t << " s";
      EXPECT_NEAR(front, x0 + 2.0 * c0 * t, 3.0 * dx) << "t = " << t << " s, Ritter's tip";
      const double worst = worst_departure(geo.NCELLS, depth, [&](int i) { return static_cast<double>(geo.X(i)); },
                                           t, x0, h0, g, 0.1 * h0);
      std::vector<double> start(nx);
      for (int i = 0; i < nx; ++i) start[i] = (i + 0.5) * dx < x0 ? h0 : 0.0;
      const std::vector<double> hll =
          hll_reference::depths(start, dx, dt, static_cast<int>(std::lround(t / dt)), g);
      const double reference = worst_departure(
          nx, [&](int i) { return hll[i - 1]; }, [&](int i) { return (i - 0.5) * dx; }, t, x0, h0, g, 0.1 * h0);
      EXPECT_LE(worst, reference) << "t = " << t << " s, Ritter's depth profile";
    }
  }
}

// The same dam break on cells of 2.5 m with 0.125 s steps (the same Courant number)
// converges to Ritter's solution: at 20 s, where Ritter's depth exceeds 0.3 h0 (the fan
// away from its shallow end, which the front of a first-order scheme holds back), the
// run stands within 5 % of it. On 10 m cells it departs 7 % there.
TEST(Wetting, a_dam_break_onto_a_dry_bed_approaches_ritter_as_the_cells_are_refined) {
  CapturedMessages cap;
  const int nx = 240, ny = 3;
  const double x0 = 300.0, h0 = 1.0, g = 9.81;
  const fs::path dir = scratch_dir("imp_dambreak_fine");
  write_flat_channel(dir, nx, ny, 2.5,
                     "HYDRO_TIMESTEP 0.125 sec\nDURATION_RUN 20.0 sec\nMANNINGS_N_CONSTANT 0.0\n"
                     "USE_MIXING_TERMS OFF\nUSE_WALL_FRICTION_TERMS OFF\nDRYING_DEPTH 0.001\n");
  auto mp = prestart_basin(dir);
  Model& m = *mp;
  const GEO_DEF& geo = m.geo;
  start_level(m, [&](float x, float) { return x < x0 ? h0 : 0.0; });
  for (int n = 1; m.time.SIM_TIME_SEC < 20.0 - 1e-6 && n <= 400; ++n) {
    TIMING(m);
    FLOW_IMP(m);
    FLOW_UPDATE(m);
  }
  ASSERT_NEAR(m.time.SIM_TIME_SEC, 20.0, 1e-6);
  const double worst = worst_departure(
      geo.NCELLS, [&](int i) { return static_cast<double>(m.flow.P(i)) / m.flow.GRAV - geo.ZB(i); },
      [&](int i) { return static_cast<double>(geo.X(i)); }, 20.0, x0, h0, g, 0.3 * h0);
  EXPECT_LT(worst, 0.05);
}

// A plane beach of slope 1:100, 60 x 3 cells of 10 m rising from 2 m below datum at
// its sea (west) edge, frictionless, under a tide of 0.5 m and 4 h at the sea string
// (a long wave crosses the 600 m in about 3 min, a seventieth of the period: the
// level stands nearly flat over the beach and lags the string by a few hundredths of
// a metre). The shoreline, the landward face of the last cell of a row holding the
// drying depth, follows the still-water line of the string's level, x = 100 (eta + 2),
// to within a cell every 10 min on the rise and the fall; a cell wets once the water
// beside it stands the drying depth above its bed, so the line of the model lies up
// to 0.02 m / (1/100) = 2 m seaward. The water every cell holds over its bed, wet or
// dry, changes by what came in through the string's faces, checked every 10 min (the
// tide takes out and brings back some 6000 m^3): to the round-off of single-precision
// levels over 240 steps, far below 1e-6 of the water held.
TEST(Wetting, the_shoreline_of_a_plane_beach_follows_a_slow_tide_and_the_beach_keeps_the_water_it_takes_in) {
  CapturedMessages cap;
  const int nx = 60, ny = 3;
  const double dx = 10.0, slope = 0.01, dt = 60.0, a = 0.5, period_h = 4.0, pi = 3.14159265358979323846;
  const fs::path dir = scratch_dir("imp_plane_beach");
  std::string grid = "GRID_NUMBER_CELLS_X " + std::to_string(nx) + "\nGRID_NUMBER_CELLS_Y " + std::to_string(ny) +
                     "\nGRID_RESOLUTION_X 10.0\nGRID_RESOLUTION_Y 10.0\nGRID_DEPTHS_BEGIN\n";
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) grid += std::to_string(2.0 - slope * (i + 0.5) * dx) + " ";
    grid += "\n";
  }
  write_file(dir / "beach.cart", grid + "GRID_DEPTHS_END\n");
  std::string cells = "1\n" + std::to_string(ny) + "\n";
  for (int j = 0; j < ny; ++j) cells += std::to_string(j * nx + 1) + "\n";
  write_file(dir / "beach.bid", cells);
  write_file(dir / "basin.tavcards",
             "GRID_FILE beach.cart\nHYDRO_TIMESTEP 60.0 sec\nDURATION_RUN 4.0 hrs\n"
             "STARTING_DATE_TIME 2000-01-01 00:00:00\nRAMP_DURATION 0.0 hrs\nMANNINGS_N_CONSTANT 0.0\n"
             "USE_MIXING_TERMS OFF\nUSE_WALL_FRICTION_TERMS OFF\nDRYING_DEPTH 0.02\n"
             "BOUNDARY_BEGIN\n CELLSTRING beach.bid 1\n HARMONIC_BEGIN\n  HARMONIC " +
                 std::to_string(360.0 / period_h) + " " + std::to_string(a) +
                 " 0.0\n HARMONIC_END\nBOUNDARY_END\nEND_PARAMETERS\n");
  auto mp = prestart_basin(dir);
  Model& m = *mp;
  const GEO_DEF& geo = m.geo;
  ASSERT_EQ(m.bnd.NBNDSTR, 1);
  const BND_STR_RECORD& sea = m.bnd.BND_STR(1);
  ASSERT_EQ(sea.NCELLS, ny);
  const auto tide = [&](double t) { return a * std::cos(2.0 * pi * t / (period_h * 3600.0)); };
  start_level(m, [&](float x, float) { return std::max(tide(0.0), -2.0 + slope * x); });
  const double v0 = volume(m);
  double inflow = 0.0;  // through the string's faces, m^3
  int nwet_min = nx, nwet_max = 0;
  double hlow = 1e9;  // lowest depth over the run
  const int steps = static_cast<int>(period_h * 3600.0 / dt);
  for (int n = 1; n <= steps; ++n) {
    TIMING(m);
    FLOW_IMP(m);
    for (int j = 1; j <= sea.NCELLS; ++j) inflow -= dt * m.flow.FLUX(sea.FACES(j), sea.CELLS(j));
    FLOW_UPDATE(m);
    for (int i = 1; i <= geo.NCELLS; ++i)
      hlow = std::min(hlow, static_cast<double>(m.flow.P(i) / m.flow.GRAV - geo.ZB(i)));
    if (n % 10 != 0) continue;
    const double t = n * dt;
    EXPECT_NEAR(volume(m) - v0, inflow, 1e-6 * v0) << "t = " << t / 60.0 << " min, held " << v0 << " m^3";
    const double shore = (tide(t) + 2.0) / slope;
    for (int j = 1; j <= ny; ++j) {
      int wet = 0;  // cells of the row holding the drying depth, from the sea
      for (int i = 1; i <= nx; ++i)
        if (m.flow.IWET((j - 1) * nx + i) == 1) wet = i;
      nwet_min = std::min(nwet_min, wet);
      nwet_max = std::max(nwet_max, wet);
      EXPECT_NEAR(wet * dx, shore, dx) << "t = " << t / 60.0 << " min, row " << j;
    }
  }
  EXPECT_GE(nwet_max - nwet_min, 8);  // the shoreline really went up and down the beach
  // No cell drains below its bed, beyond the round-off of its level.
  EXPECT_GE(hlow, -1e-6);
}

// Water running onto a dry bed wets cells step after step. A step whose wet cells differ
// from those of the last factorisation solves with fresh factors: the pressure-correction
// and momentum factors stand for the wet cells of the step after every step, and the
// steps whose wet cells changed factorised both systems again.
TEST(Wetting, a_changed_wet_set_gives_fresh_factors) {
  CapturedMessages cap;
  const int nx = 60, ny = 3;
  const double dx = 10.0, x0 = 300.0;
  const fs::path dir = scratch_dir("imp_wet_factors");
  write_flat_channel(dir, nx, ny, dx,
                     "HYDRO_TIMESTEP 0.5 sec\nDURATION_RUN 10.0 sec\nMANNINGS_N_CONSTANT 0.0\n"
                     "USE_MIXING_TERMS OFF\nUSE_WALL_FRICTION_TERMS OFF\nDRYING_DEPTH 0.001\n");
  auto mp = prestart_basin(dir);
  Model& m = *mp;
  const int n = m.geo.NCELLS;
  start_level(m, [&](float x, float) { return x < x0 ? 1.0 : 0.0; });
  const ILU_SET& P = m.solv.ILUSET(ILU_SET_PRESSURE);
  const ILU_SET& M = m.solv.ILUSET(ILU_SET_MOMENTUM);
  std::vector<int> before(n);
  int changed_steps = 0;
  for (int s = 1; s <= 12; ++s) {
    for (int i = 1; i <= n; ++i) before[i - 1] = m.flow.IWET(i);
    const long p0 = P.FACTORISATIONS, m0 = M.FACTORISATIONS;
    TIMING(m);
    FLOW_IMP(m);
    bool changed = false;
    for (int i = 1; i <= n; ++i) {
      ASSERT_EQ(P.WET(i), m.flow.IWET(i)) << "step " << s << " cell " << i;
      ASSERT_EQ(M.WET(i), m.flow.IWET(i)) << "step " << s << " cell " << i;
      changed = changed || before[i - 1] != m.flow.IWET(i);
    }
    if (changed) {
      ++changed_steps;
      EXPECT_GT(P.FACTORISATIONS, p0) << "step " << s;
      EXPECT_GT(M.FACTORISATIONS, m0) << "step " << s;
    }
    FLOW_UPDATE(m);
  }
  EXPECT_GE(changed_steps, 5);
}
