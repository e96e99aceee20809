// Closed basins driven through the implicit flow step: still water, volume, the seiche
// period of long-wave theory, divergence handling and the refusal of settings that
// cannot solve anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "boundaries/bnd_terms.h"
#include "derivatives/der_lib.h"
#include "flow/flow_imp.h"
#include "flow/flow_imp_conv.h"
#include "flow/flow_imp_flux.h"
#include "flow/flow_test_support.h"
#include "flow/flow_update.h"
#include "flow/flow_wetdry.h"
#include "interpolation/interp_lib.h"
#include "main/timing.h"
#include "model/model.h"
#include "schemes/comp_lib.h"
#include "support/mesh_text.h"
#include "support/test_support.h"
#include "utilities/time_lib.h"

namespace fs = std::filesystem;

namespace {

constexpr double PI = 3.14159265358979323846;

// Cartesian grid of nx by ny square cells of side d; depth(i, j) for column i, row j
// (both from 1, rows from the south).
template <class Depth>
std::string cart_text(int nx, int ny, float d, Depth depth) {
  std::string s = "GRID_NUMBER_CELLS_X " + std::to_string(nx) + "\nGRID_NUMBER_CELLS_Y " + std::to_string(ny) +
                  "\nGRID_RESOLUTION_X " + std::to_string(d) + "\nGRID_RESOLUTION_Y " + std::to_string(d) +
                  "\nGRID_DEPTHS_BEGIN\n";
  for (int j = ny; j >= 1; --j) {
    for (int i = 1; i <= nx; ++i) s += std::to_string(depth(i, j)) + " ";
    s += "\n";
  }
  return s + "GRID_DEPTHS_END\n";
}

// The mesh text `in` with the node depths depth(x, y).
template <class Depth>
std::string with_node_depths(const std::string& in, Depth depth) {
  std::string out;
  std::size_t pos = 0;
  while (pos < in.size()) {
    const std::size_t end = in.find('\n', pos);
    std::string line = in.substr(pos, end - pos);
    if (line.rfind("ND ", 0) == 0) {
      int id = 0;
      float x = 0, y = 0, z = 0;
      std::sscanf(line.c_str(), "ND %d %f %f %f", &id, &x, &y, &z);
      line = "ND " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
             std::to_string(depth(x, y));
    }
    out += line + "\n";
    pos = end + 1;
  }
  return out;
}

// A quadrilateral mesh whose node depths are depth(x, y).
template <class Depth>
std::string mesh_text(int nx, int ny, float d, Depth depth) {
  return with_node_depths(quad_mesh_2dm(nx, ny, d, false), depth);
}

// Telescoping basin: a 20 m cell on the west beside four 10 m cells, depths varying.
const char* const TEL_BASIN =
    "telescoping basin\n"
    "0.0 0.0 0.0 5\n"
    "1  10 10 20 20   0 0  4 2  0 0  0 0   3.0\n"
    "2  25  5 10 10   4 0  3 0  0 0  1 0   2.0\n"
    "3  35  5 10 10   5 0  0 0  0 0  2 0   1.5\n"
    "4  25 15 10 10   0 0  5 0  2 0  1 0   2.5\n"
    "5  35 15 10 10   0 0  0 0  3 0  4 0   1.0\n";

struct Grid {
  const char* kind;
  std::string file;
  std::string text;
  double length = 0.0;  // extent of the basin in x (m)
};

// A model set up from a case directory holding the grid and a card file.
std::unique_ptr<Model> set_up(const std::string& tag, const Grid& grid, const std::string& cards) {
  const fs::path dir = scratch_dir(tag);
  write_file(dir / grid.file, grid.text);
  write_file(dir / "basin.tavcards", "GRID_FILE " + grid.file + "\n" + cards + "END_PARAMETERS\n");
  return prestart_basin(dir);
}

void step(Model& m) {
  TIMING(m);
  FLOW_IMP(m);
  FLOW_UPDATE(m);
}

double volume(const Model& m) {
  double v = 0.0;
  for (int i = 1; i <= m.geo.NCELLS; ++i) v += static_cast<double>(m.flow.H(i)) * m.geo.AREAP(i);
  return v;
}

std::vector<Grid> uneven_basins() {
  auto bed = [](int i, int j) { return 4.0f + 0.5f * static_cast<float>((i * 7 + j * 3) % 5); };
  auto node_bed = [](float x, float y) { return 2.0f + 0.01f * x + 0.02f * y; };
  return {{"cartesian", "basin.cart", cart_text(6, 4, 50.0f, bed), 300.0},
          {"mesh", "basin.2dm", mesh_text(6, 4, 50.0f, node_bed), 300.0},
          {"telescoping", "basin.tel", TEL_BASIN, 40.0}};
}

const char* const STEP_CARDS = "HYDRO_TIMESTEP 10.0\nDURATION_RUN 1.0\n";

}  // namespace

// A level surface over an uneven bed is a state of rest: the pressure gradient that
// drives the flow is the gradient of the level alone, so nothing may start to move.
TEST(ImplicitStep, still_water_stays_still_over_an_uneven_bed) {
  for (const Grid& grid : uneven_basins()) {
    CapturedMessages cap;
    auto m = set_up("imp_still", grid, STEP_CARDS);
    start_level(*m, [](float, float) { return 0.5; });
    for (int n = 0; n < 20; ++n) step(*m);
    const FLOW_DEF& f = m->flow;
    for (int i = 1; i <= m->geo.NCELLS; ++i) {
      ASSERT_EQ(f.IWET(i), 1) << grid.kind << " cell " << i;
      // Round-off of a uniform level (relative 1e-7 of P) over 200 s moves water by
      // less than 1e-5 m/s.
      EXPECT_NEAR(f.U(i), 0.0f, 1e-5f) << grid.kind << " cell " << i;
      EXPECT_NEAR(f.V(i), 0.0f, 1e-5f) << grid.kind << " cell " << i;
      EXPECT_NEAR(f.ETA(i), 0.5f, 1e-5f) << grid.kind << " cell " << i;
    }
  }
}

// Still water standing 0.2 m over a bench 4.3 m above the rest of the basin: the bench's
// edge faces, a step higher than the water over its crest, carry no more than the
// water above the crest, and their level is still the interpolated one, so nothing
// starts to move there either.
TEST(ImplicitStep, still_water_stays_still_over_a_bench_it_barely_covers) {
  CapturedMessages cap;
  auto bed = [](int i, int) { return i <= 2 ? -0.3f : 4.0f; };
  const Grid grid{"bench", "basin.cart", cart_text(6, 4, 50.0f, bed), 300.0};
  auto m = set_up("imp_still_bench", grid, STEP_CARDS);
  start_level(*m, [](float, float) { return 0.5; });
  for (int n = 0; n < 20; ++n) step(*m);
  const FLOW_DEF& f = m->flow;
  for (int i = 1; i <= m->geo.NCELLS; ++i) {
    ASSERT_EQ(f.IWET(i), 1) << "cell " << i;
    EXPECT_NEAR(f.U(i), 0.0f, 1e-5f) << "cell " << i;
    EXPECT_NEAR(f.V(i), 0.0f, 1e-5f) << "cell " << i;
    EXPECT_NEAR(f.ETA(i), 0.5f, 1e-5f) << "cell " << i;
  }
}

// Still water over an uneven bed stays still at any height above datum, on an
// irregular triangle mesh, in both time schemes. The surface slope is the gradient of
// the level alone, and a uniform level has none: no current may start and no level may
// change, whether the surface lies at 0.37 m or 50 m above datum (where the face
// vectors of a cell, closing only to single-precision rounding, would otherwise turn
// the level itself into a slope).
TEST(ImplicitStep, still_water_stays_still_at_any_datum_on_a_triangle_mesh) {
  auto bed = [](float x, float y) { return 3.0f + 2.0f * std::sin(0.013f * x) * std::cos(0.02f * y); };
  for (const double lift : {0.0, 5.0, 50.0})
    for (const char* scheme : {"TWO-LEVEL", "THREE-LEVEL"}) {
      const Grid grid{"triangles", "basin.2dm",
                      with_node_depths(tri_mesh_2dm(6, 3, 50.0, 0.2, true),
                                       [&](float x, float y) { return bed(x, y) - static_cast<float>(lift); })};
      CapturedMessages cap;
      auto m = set_up("imp_still_datum", grid,
                      "HYDRO_TIMESTEP 600.0\nDURATION_RUN 2.0\nTEMPORAL_SCHEME " + std::string(scheme) + "\n");
      start_level(*m, [&](float, float) { return lift + 0.37; });
      const Array1<float> start = m->flow.P;
      for (int n = 0; n < 12; ++n) step(*m);  // 2 h
      const FLOW_DEF& f = m->flow;
      for (int i = 1; i <= m->geo.NCELLS; ++i) {
        ASSERT_EQ(f.IWET(i), 1) << lift << " " << scheme << " cell " << i;
        EXPECT_LT(std::fabs(f.U(i)), 1e-6f) << lift << " " << scheme << " cell " << i;
        EXPECT_LT(std::fabs(f.V(i)), 1e-6f) << lift << " " << scheme << " cell " << i;
        EXPECT_LT(std::fabs(f.P(i) - start(i)) / f.GRAV, 1e-6f) << lift << " " << scheme << " cell " << i;
      }
    }
}

// A closed basin keeps its water: a sloping surface sets it sloshing, yet the volume
// stays what it was while the level moves by decimetres.
TEST(ImplicitStep, closed_basin_conserves_its_volume) {
  for (const Grid& grid : uneven_basins()) {
    CapturedMessages cap;
    auto m = set_up("imp_volume", grid, STEP_CARDS);
    start_level(*m, [&](float x, float) { return 0.2 * std::cos(PI * x / grid.length); });
    const double v0 = volume(*m);
    const Array1<float> start = m->flow.P;
    double moved = 0.0;  // largest level change seen, to show the basin did move
    for (int n = 0; n < 30; ++n) {
      step(*m);
      for (int i = 1; i <= m->geo.NCELLS; ++i)
        moved = std::max(moved, static_cast<double>(std::fabs(m->flow.P(i) - start(i)) / m->flow.GRAV));
      // The depths are single-precision values of a few metres, good to about 1e-7 of
      // themselves; a volume within 1e-6 of the start is conserved to that precision.
      EXPECT_NEAR(volume(*m), v0, 1e-6 * v0) << grid.kind << " step " << n;
    }
    EXPECT_GT(moved, 0.005) << grid.kind;
  }
}

// The pressure correction linearises continuity in the correction of the level: the
// stored volume of a cell changes by the weight of the new level (1 in the two-level
// scheme, 3/2 in the three-level one) times A PP/(g dt), the face fluxes by the
// coefficients of the system. A single outer iteration must therefore leave every cell
// of a sloshing basin in balance, up to the linear solver's tolerance (it reduces the
// residual a thousandfold): storage change plus net outflow of the step under one
// percent of the storage change. A storage coefficient without the weight of the new
// level would leave a third of the imbalance.
TEST(ImplicitStep, one_outer_iteration_restores_continuity_in_both_time_schemes) {
  const Grid grid = uneven_basins().front();
  for (const char* scheme : {"TWO-LEVEL", "THREE-LEVEL"}) {
    CapturedMessages cap;
    auto m = set_up("imp_one_iter", grid, std::string(STEP_CARDS) + "TEMPORAL_SCHEME " + scheme + "\n");
    start_level(*m, [&](float x, float) { return 0.2 * std::cos(PI * x / grid.length); });
    for (int n = 0; n < 3; ++n) step(*m);
    m->flow.HYDRO_MAX_ITER = 1;
    TIMING(*m);
    ASSERT_EQ(m->time.TIME_ORDER, std::string(scheme) == "TWO-LEVEL" ? 1 : 2);
    FLOW_IMP(*m);
    const GEO_DEF& g = m->geo;
    const FLOW_DEF& f = m->flow;
    Array1<float> res(g.NCELLSD, 0.0f);
    FLOW_VOLRES(*m, res);
    double residual = 0.0, storage = 0.0;
    const bool three = m->time.TIME_ORDER == 2;
    for (int i = 1; i <= g.NCELLS; ++i) {
      residual += std::fabs(res(i));
      const double dh = three ? 1.5 * (f.H(i) - f.H1(i)) - 0.5 * (f.H1(i) - f.H2(i)) : f.H(i) - f.H1(i);
      storage += std::fabs(dh) * g.AREAP(i);
    }
    EXPECT_GT(storage, 1.0) << scheme;  // m3: the basin does move
    EXPECT_LT(residual, 0.01 * storage) << scheme;
  }
}

// The same holds for the cells along a water-level string. The boundary term takes the
// prescribed correction of the ghost into the cell's equation and the face out of the
// system on the cell's side; the correction of that face's flux must then use the
// coefficient its ghost side keeps, or the level of the cell rises by the water the
// equation let in through the face while the face's flux never carries it. A basin at
// rest whose west string holds 0.1 m above its still level: after one outer iteration
// every string cell, where nearly all the water comes in, is in balance as the cells
// inside are.
TEST(ImplicitStep, one_outer_iteration_restores_continuity_along_a_level_string) {
  CapturedMessages cap;
  const int nx = 6, ny = 4;
  const fs::path dir = scratch_dir("imp_one_iter_level");
  write_file(dir / "basin.cart", cart_text(nx, ny, 50.0f, [](int, int) { return 4.0f; }));
  write_file(dir / "west.bid", "1 string\n4\n1 7 13 19\n");
  write_file(dir / "basin.tavcards", std::string("GRID_FILE basin.cart\n") + STEP_CARDS +
                                         "RAMP_DURATION 0.0 hrs\nBOUNDARY_BEGIN\n CELLSTRING west.bid 1\n"
                                         " WSE_BEGIN\n  WSE_CONSTANT 0.1\n WSE_END\nBOUNDARY_END\nEND_PARAMETERS\n");
  auto m = prestart_basin(dir);
  start_level(*m, [](float, float) { return 0.0; });
  m->flow.HYDRO_MAX_ITER = 1;
  TIMING(*m);
  FLOW_IMP(*m);
  const GEO_DEF& g = m->geo;
  const FLOW_DEF& f = m->flow;
  Array1<float> res(g.NCELLSD, 0.0f);
  FLOW_VOLRES(*m, res);
  double storage = 0.0;
  for (int j = 1; j <= ny; ++j) {
    const int c = (j - 1) * nx + 1;
    const double dh = f.H(c) - f.H1(c);
    storage += dh * g.AREAP(c);
    EXPECT_GT(dh, 1e-4) << "cell " << c;  // the string lets water in
    EXPECT_LT(std::fabs(res(c)), 0.01 * dh * g.AREAP(c)) << "cell " << c;
  }
  EXPECT_GT(storage, 1.0);  // m3
}

// A run on several threads factorises blocks of the pressure and momentum systems
// instead of the whole matrix. Only the preconditioner differs: the outer iterations
// converge both runs to the same discrete equations each step, so the sloshing basin
// follows the run with the whole factorisation to round-off, far inside 1e-5 m on a
// 0.2 m slope.
TEST(ImplicitStep, blocked_factorisation_follows_the_whole_factorisation) {
  auto bed = [](int i, int j) { return 4.0f + 0.5f * static_cast<float>((i * 7 + j * 3) % 5); };
  const Grid grid{"cartesian", "basin.cart", cart_text(40, 30, 50.0f, bed), 2000.0};
  CapturedMessages cap;
  auto whole = set_up("imp_whole", grid, STEP_CARDS);
  auto blocked = set_up("imp_blocked", grid, std::string(STEP_CARDS) + "PRECONDITIONER_BLOCKS 4\n");
  ASSERT_EQ(whole->solv.ILU_BLOCKS, 1);
  ASSERT_EQ(blocked->solv.ILU_BLOCKS, 4);
  for (Model* m : {whole.get(), blocked.get()}) {
    start_level(*m, [&](float x, float) { return 0.2 * std::cos(PI * x / grid.length); });
    for (int n = 0; n < 20; ++n) step(*m);
  }
  ASSERT_EQ(blocked->solv.ILUSET(ILU_SET_PRESSURE).FAC_BLOCKS, 4);
  double dmax = 0.0, umax = 0.0, moved = 0.0;
  for (int i = 1; i <= whole->geo.NCELLS; ++i) {
    dmax = std::max(dmax, static_cast<double>(std::fabs(whole->flow.ETA(i) - blocked->flow.ETA(i))));
    umax = std::max(umax, static_cast<double>(std::fabs(whole->flow.U(i) - blocked->flow.U(i))));
    moved = std::max(moved, static_cast<double>(std::fabs(whole->flow.U(i))));
  }
  EXPECT_GT(moved, 0.01);
  EXPECT_LT(dmax, 1e-5) << "level";
  EXPECT_LT(umax, 1e-4 * moved) << "velocity";
}

// The pressure-correction and momentum solves keep their incomplete factors through a
// step's iterations while they serve (fresh at each step's first solves). Only the
// preconditioner is older: the outer iterations converge to the same discrete
// equations each step, so the sloshing basin follows the run that factorises every
// matrix to round-off, far inside 1e-5 m on a 0.2 m slope, while it factorises its
// matrices little more than twice a step instead of at every solve.
TEST(ImplicitStep, kept_factors_follow_the_factorisation_of_every_matrix) {
  auto bed = [](int i, int j) { return 4.0f + 0.5f * static_cast<float>((i * 7 + j * 3) % 5); };
  const Grid grid{"cartesian", "basin.cart", cart_text(40, 30, 50.0f, bed), 2000.0};
  CapturedMessages cap;
  auto fresh = set_up("imp_fresh", grid, STEP_CARDS);
  auto kept = set_up("imp_kept", grid, STEP_CARDS);
  fresh->solv.LAG_FACTORS = false;
  constexpr int STEPS = 20;
  for (Model* m : {fresh.get(), kept.get()}) {
    start_level(*m, [&](float x, float) { return 0.2 * std::cos(PI * x / grid.length); });
    for (int n = 0; n < STEPS; ++n) step(*m);
  }
  auto factorisations = [](const Model& m) {
    return m.solv.ILUSET(ILU_SET_PRESSURE).FACTORISATIONS + m.solv.ILUSET(ILU_SET_MOMENTUM).FACTORISATIONS;
  };
  auto solves = [](const Model& m) {
    return m.solv.ILUSET(ILU_SET_PRESSURE).SOLVES + m.solv.ILUSET(ILU_SET_MOMENTUM).SOLVES;
  };
  EXPECT_EQ(factorisations(*fresh), solves(*fresh));
  EXPECT_GE(solves(*kept), 3 * STEPS);
  EXPECT_GE(factorisations(*kept), 2 * STEPS);
  EXPECT_LT(factorisations(*kept), 3 * STEPS);
  double dmax = 0.0, umax = 0.0, moved = 0.0;
  for (int i = 1; i <= fresh->geo.NCELLS; ++i) {
    dmax = std::max(dmax, static_cast<double>(std::fabs(fresh->flow.ETA(i) - kept->flow.ETA(i))));
    umax = std::max(umax, static_cast<double>(std::fabs(fresh->flow.U(i) - kept->flow.U(i))));
    moved = std::max(moved, static_cast<double>(std::fabs(fresh->flow.U(i))));
  }
  EXPECT_GT(moved, 0.01);
  EXPECT_LT(dmax, 1e-5) << "level";
  EXPECT_LT(umax, 1e-4 * moved) << "velocity";
}

// The semi-implicit keyword runs the implicit driver: the same sloshing basin is
// advanced by the implicit step, with every array that step uses, and keeps its water.
TEST(ImplicitStep, semi_implicit_keyword_runs_the_implicit_step) {
  const Grid grid = uneven_basins().front();
  CapturedMessages cap;
  auto m = set_up("imp_sem", grid, std::string(STEP_CARDS) + "SOLUTION_SCHEME SEMI-IMPLICIT\n");
  ASSERT_EQ(m->tav.nfsch, 2);
  start_level(*m, [&](float x, float) { return 0.2 * std::cos(PI * x / grid.length); });
  const double v0 = volume(*m);
  const Array1<float> start = m->flow.P;
  for (int n = 0; n < 10; ++n) step(*m);
  double moved = 0.0;
  for (int i = 1; i <= m->geo.NCELLS; ++i)
    moved = std::max(moved, static_cast<double>(std::fabs(m->flow.P(i) - start(i)) / m->flow.GRAV));
  EXPECT_GT(moved, 0.005);
  EXPECT_NEAR(volume(*m), v0, 1e-6 * v0);
}

// The first seiche mode of a closed rectangular basin of length L and depth h has the
// period T = 2L / sqrt(g h). With 20 cells along the basin the discrete wave speed of
// the first mode differs from sqrt(g h) by (pi/20)^2/24, about 0.1 %, and the implicit
// time step of 1/100 of the period shifts the frequency by (omega dt)^2/3, about
// 0.1 %; a tolerance of 1.5 % leaves room for the weak damping of the scheme.
TEST(ImplicitStep, surface_hump_oscillates_at_the_long_wave_period) {
  struct Case {
    Grid grid;
    double length, depth;
  };
  const std::vector<Case> cases = {
      {{"cartesian", "seiche.cart", cart_text(20, 2, 50.0f, [](int, int) { return 10.0f; }), 1000.0}, 1000.0, 10.0},
      {{"mesh", "seiche.2dm", mesh_text(20, 2, 50.0f, [](float, float) { return 10.0f; }), 1000.0}, 1000.0, 10.0},
  };
  for (const Case& c : cases) {
    CapturedMessages cap;
    const double period = 2.0 * c.length / std::sqrt(9.81 * c.depth);
    const double dt = 2.0;
    auto m = set_up("imp_seiche", c.grid, "HYDRO_TIMESTEP 2.0\nDURATION_RUN 1.0\n");
    // Cell centres lie at x0 + (n - 1/2) d along the basin whatever the origin.
    double xmin = 1e30;
    for (int i = 1; i <= m->geo.NCELLS; ++i) xmin = std::min(xmin, static_cast<double>(m->geo.X(i)));
    const double x0 = xmin - 25.0;
    const double amp = 0.01;
    start_level(*m, [&](float x, float) { return amp * std::cos(PI * (x - x0) / c.length); });
    // The level of the westmost cells crosses zero at T/4, 3T/4, 5T/4, ...
    int west = 1;
    for (int i = 1; i <= m->geo.NCELLS; ++i)
      if (m->geo.X(i) < m->geo.X(west)) west = i;
    std::vector<double> crossings;
    double prev = m->flow.P(west), t = 0.0;
    while (t < 1.4 * period) {
      step(*m);
      t += dt;
      const double now = m->flow.P(west);
      if ((prev > 0.0) != (now > 0.0)) crossings.push_back(t - dt * now / (now - prev));
      prev = now;
    }
    ASSERT_GE(crossings.size(), 3u) << c.grid.kind;
    const double measured = crossings[2] - crossings[0];
    EXPECT_NEAR(measured / period, 1.0, 0.015) << c.grid.kind << " measured " << measured << " s, theory " << period;
    EXPECT_NEAR(crossings[0] / period, 0.25, 0.02) << c.grid.kind;
  }
}

namespace {

// What a seiche run keeps of its first mode: the amplitude kept over one period and
// the period in steps, measured between two extremes of the mode one period apart,
// against the ideal oscillator of its time scheme; and the steps that ended
// unconverged and the most outer iterations a step took.
struct SeicheResult {
  double kept_ratio = 0.0;   // amplitude kept per period over the ideal oscillator's
  double period_ratio = 0.0;  // period in steps over the ideal oscillator's
  int unconverged = 0, most_iterations = 0;
};

// The first mode of a closed frictionless basin of extent `length` (from x = 0) and
// depth `depth`, started at rest with the amplitude `amp` above the level `lift`, run
// over 1.65 periods at the step `dt`. The first mode is an oscillator of angular
// frequency w = 2 pi / T: backward Euler (the two-level scheme) multiplies it by
// 1/(1 + i w dt) per step, the second-order backward difference (the three-level
// scheme) by the root z of (3/2 - i w dt) z^2 - 2 z + 1/2 = 0 that tends to 1. The
// extremes are taken after the first step (which the three-level scheme takes with one
// old level) and placed by the parabola through three samples of the mode, the level
// projected on its shape.
SeicheResult run_seiche(const Grid& grid, const char* scheme, double lift, double length, double dt) {
  const double depth = 10.0, amp = 0.01;
  CapturedMessages cap;
  auto m = set_up("imp_seiche_amp", grid,
                  "HYDRO_TIMESTEP " + std::to_string(dt) +
                      "\nDURATION_RUN 1.0\nUSE_MIXING_TERMS OFF\nMANNINGS_N_CONSTANT 0.0\nTEMPORAL_SCHEME " +
                      std::string(scheme) + "\n");
  const GEO_DEF& g = m->geo;
  std::vector<double> shape(g.NCELLS + 1);
  double norm = 0.0;
  for (int i = 1; i <= g.NCELLS; ++i) {
    shape[i] = std::cos(PI * g.X(i) / length);
    norm += shape[i] * shape[i] * g.AREAP(i);
  }
  start_level(*m, [&](float x, float) { return lift + amp * std::cos(PI * x / length); });
  auto mode = [&] {
    double s = 0.0;
    for (int i = 1; i <= g.NCELLS; ++i) s += (m->flow.P(i) / m->flow.GRAV - lift) * shape[i] * g.AREAP(i);
    return s / norm;
  };
  SeicheResult r;
  const double period = 2.0 * length / std::sqrt(9.81 * depth);
  std::vector<double> a_n;
  while (static_cast<double>(a_n.size()) * dt < 1.65 * period) {
    TIMING(*m);
    FLOW_IMP(*m);
    if (m->solv.ICONV != ICONV_CONVERGED) ++r.unconverged;
    r.most_iterations = std::max(r.most_iterations, m->flow.HYDRO_ITER);
    FLOW_UPDATE(*m);
    a_n.push_back(mode());
  }
  std::vector<double> t_ext, a_ext;
  for (std::size_t n = 1; n + 1 < a_n.size(); ++n) {
    const double y0 = a_n[n - 1], y1 = a_n[n], y2 = a_n[n + 1];
    if ((y1 - y0) * (y2 - y1) >= 0.0) continue;
    const double p = 0.5 * (y0 - y2) / (y0 - 2.0 * y1 + y2);
    t_ext.push_back((static_cast<double>(n) + p) * dt);
    a_ext.push_back(std::fabs(y1 - 0.25 * (y0 - y2) * p));
  }
  if (a_ext.size() < 3) return r;
  const double wdt = 2.0 * PI / period * dt;
  const std::complex<double> a(1.5, -wdt);
  const std::complex<double> z = std::string(scheme) == "TWO-LEVEL" ? 1.0 / std::complex<double>(1.0, wdt)
                                                                     : (2.0 + std::sqrt(4.0 - 2.0 * a)) / (2.0 * a);
  const double steps = (t_ext[2] - t_ext[0]) / dt;
  r.period_ratio = steps / (2.0 * PI / std::fabs(std::arg(z)));
  r.kept_ratio = a_ext[2] / a_ext[0] / std::pow(std::abs(z), steps);
  return r;
}

}  // namespace

// A frictionless seiche without mixing loses amplitude only through its time scheme:
// the amplitude kept per period must be that of the ideal oscillator within 1 %, and
// the period that of the oscillator, 2 pi dt / arg(factor), within 1 %. With 20 cells
// along the basin the discrete mode runs a few tenths of a percent slower than w (the
// centred cell gradients span two cells), which moves the period by as much and the
// amplitude factors by less; 25 steps a period place the extremes to 1e-4.
// The same basin with bed and surface raised 5 m or 50 m above datum is the same
// oscillator. Every step must be recognised as converged, on the Cartesian grid within
// 8 outer iterations: the residuals of a level held to single precision stop at its
// round-off, which grows with the height of the surface above datum.
TEST(ImplicitStep, seiche_keeps_the_amplitude_of_its_ideal_time_scheme) {
  struct Case {
    Grid grid;
    const char* scheme;
    double lift;
  };
  auto cart = [](double lift) { return cart_text(20, 2, 50.0f, [=](int, int) { return 10.0f - float(lift); }); };
  auto quads = [](double lift) {
    return mesh_text(20, 2, 50.0f, [=](float, float) { return 10.0f - float(lift); });
  };
  const std::vector<Case> cases = {{{"cartesian", "seiche.cart", cart(0.0)}, "TWO-LEVEL", 0.0},
                                   {{"cartesian", "seiche.cart", cart(0.0)}, "THREE-LEVEL", 0.0},
                                   {{"mesh", "seiche.2dm", quads(0.0)}, "TWO-LEVEL", 0.0},
                                   {{"mesh", "seiche.2dm", quads(0.0)}, "THREE-LEVEL", 0.0},
                                   {{"cartesian", "seiche.cart", cart(5.0)}, "THREE-LEVEL", 5.0},
                                   {{"mesh", "seiche.2dm", quads(50.0)}, "TWO-LEVEL", 50.0}};
  for (const Case& c : cases) {
    const SeicheResult r = run_seiche(c.grid, c.scheme, c.lift, 1000.0, 8.0);
    const std::string what = std::string(c.grid.kind) + " " + c.scheme + " " + std::to_string(c.lift) + " m";
    EXPECT_EQ(r.unconverged, 0) << what;
    if (std::string(c.grid.kind) == "cartesian") {
      EXPECT_LE(r.most_iterations, 8) << what;
    }
    EXPECT_NEAR(r.period_ratio, 1.0, 0.01) << what;
    EXPECT_NEAR(r.kept_ratio, 1.0, 0.01) << what << ": kept per period over the ideal oscillator";
  }
}

// The same oscillator on triangles: a 10 km basin, 10 m deep, two rows of squares cut
// along alternating diagonals into triangles of 100, 50 and 25 m, steps of 30 s (67
// a period). The mode must keep the amplitude of the ideal oscillator within 1 % per
// period at every size, a finer mesh never further from it than a coarser one (beyond
// the 1e-3 to which the extremes are placed), and every step must converge within 10
// outer iterations.
TEST(ImplicitStep, seiche_on_triangles_keeps_its_ideal_amplitude_at_every_refinement) {
  for (const char* scheme : {"TWO-LEVEL", "THREE-LEVEL"}) {
    double coarser = 1.0;
    for (const double side : {100.0, 50.0, 25.0}) {
      const int nx = static_cast<int>(10000.0 / side);
      const Grid grid{"triangles", "seiche.2dm",
                      with_node_depths(tri_mesh_2dm(nx, 2, side, 0.0, true), [](float, float) { return 10.0f; })};
      const SeicheResult r = run_seiche(grid, scheme, 0.0, 10000.0, 30.0);
      const std::string what = std::string(scheme) + " " + std::to_string(side) + " m triangles";
      EXPECT_EQ(r.unconverged, 0) << what;
      EXPECT_LE(r.most_iterations, 10) << what;
      EXPECT_NEAR(r.period_ratio, 1.0, 0.01) << what;
      EXPECT_NEAR(r.kept_ratio, 1.0, 0.01) << what << ": kept per period over the ideal oscillator";
      EXPECT_LE(std::fabs(r.kept_ratio - 1.0), std::fabs(coarser - 1.0) + 1e-3) << what;
      coarser = r.kept_ratio;
    }
  }
}

// A state that cannot be computed (a level that is not a number) makes every attempt
// diverge: with the variable time step the step is halved and recomputed down to 1/128
// of the card step before the run stops; without it the first divergence stops it.
TEST(ImplicitStep, a_divergent_step_is_halved_and_retried_before_the_run_stops) {
  struct Case {
    const char* variable;
    int retries;
  };
  const Grid grid = uneven_basins()[0];
  for (const Case c : {Case{"ON", 7}, Case{"OFF", 0}}) {
    CapturedMessages cap;
    auto m = set_up("imp_diverge", grid, std::string(STEP_CARDS) + "VARIABLE_TIMESTEP " + c.variable + "\n");
    start_level(*m, [](float, float) { return 0.5; });
    m->flow.P(3) = m->flow.P1(3) = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(step(*m), RunStop) << c.variable;
    const std::string screen = cap.screen();
    int n = 0;
    for (std::size_t p = screen.find("Recalculating"); p != std::string::npos; p = screen.find("Recalculating", p + 1))
      ++n;
    EXPECT_EQ(n, c.retries) << c.variable;
    EXPECT_NE(screen.find("ERROR: Model is divergent"), std::string::npos) << c.variable;
    if (c.retries > 0) {
      EXPECT_NEAR(m->time.STEP_DT, 10.0 / 256.0, 1e-12) << c.variable;
    }
  }
}

// Every attempt of a step takes the boundary values of its own time: a discharge that
// rises with time carries the time of the last retry, 1/128 of the card step, not that
// of the first attempt.
TEST(ImplicitStep, boundary_values_are_evaluated_again_for_every_retry) {
  CapturedMessages cap;
  auto m = set_up("imp_bnd_retry", uneven_basins()[0], std::string(STEP_CARDS) + "VARIABLE_TIMESTEP ON\n");
  start_level(*m, [](float, float) { return 0.5; });
  Q_STR_RECORD& q = FLUX_ALLOC(m->bnd);
  q.QTYPE = 2;
  q.NTIMES = 2;
  q.IORDER = 1;
  q.TIMES.allocate(2);
  q.QCURV.allocate(2);
  q.TIMES(1) = 0.0f, q.TIMES(2) = 1.0f;
  q.QCURV(1) = 0.0f, q.QCURV(2) = 3600.0f;  // the discharge is the time in seconds
  m->flow.P(3) = m->flow.P1(3) = std::numeric_limits<float>::quiet_NaN();
  EXPECT_THROW(step(*m), RunStop);
  // Without a ramp card the forcing is full from the start, in the halves of the first
  // step too.
  const float t_last = 10.0f / 128.0f;
  EXPECT_NEAR(m->bnd.Q_STR(1).QBND, t_last, 1e-5);
}

// Settings under which the implicit step could not solve anything stop the set-up.
TEST(ImplicitStep, settings_that_solve_nothing_are_refused_at_set_up) {
  struct Case {
    const char* cards;
    const char* message;
  };
  const Grid grid = uneven_basins()[0];
  for (const Case c : {Case{"HYDRO_TIMESTEP 0.0\n", "Invalid time step"},
                       // A negative count is refused by its card, naming it.
                       Case{"HYDRO_TIMESTEP 10.0\nHYDRO_MAX_ITERATIONS -1\n", "Card: HYDRO_MAX_ITERATIONS, line 3"},
                       Case{"HYDRO_TIMESTEP 10.0\nVELOCITY_RELAXATION 0.0\n", "Invalid relaxation factor"}}) {
    CapturedMessages cap;
    EXPECT_THROW(set_up("imp_refuse", grid, c.cards), RunStop) << c.cards;
    EXPECT_NE(cap.screen().find(c.message), std::string::npos) << c.cards << cap.screen();
  }
}

// The shipped mesh basin runs through the program to its end (here after half an hour
// instead of two, to keep the test short).
TEST(ImplicitStep, the_shipped_mesh_basin_runs_through_the_program) {
  const fs::path dir = scratch_dir("imp_example_mesh");
  const fs::path src =
      fs::path(TAV_TEST_SOURCE_DIR) / "examples" / "closed_basin_mesh";
  for (const auto& e : fs::directory_iterator(src)) fs::copy_file(e.path(), dir / e.path().filename());
  std::string cards = read_file(dir / "closed_basin_mesh.tavcards");
  const std::size_t at = cards.find("DURATION_RUN");
  ASSERT_NE(at, std::string::npos);
  cards.replace(at, cards.find('\n', at) - at, "DURATION_RUN 0.5 hrs");
  write_file(dir / "closed_basin_mesh.tavcards", cards);
  const ProcessResult r = run_tav({"closed_basin_mesh.tavcards"}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("not found"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ntime=      30,  dt=  60.000, time= 1.80000E+03, Active Cells=20"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("ntime=      31,"), std::string::npos);
  EXPECT_NE(r.out.find("END OF SIMULATION"), std::string::npos);
}

// A relaxation factor above 1 would over-relax the flow equations: it is lowered to 1
// with a warning and the run goes on.
TEST(ImplicitStep, a_relaxation_factor_above_one_is_lowered_to_one) {
  CapturedMessages cap;
  auto m = set_up("imp_relax", uneven_basins()[0], "HYDRO_TIMESTEP 10.0\nVELOCITY_RELAXATION 1.5\n");
  EXPECT_FLOAT_EQ(m->solv.RELAX(2), 1.0f);
  EXPECT_FLOAT_EQ(m->solv.RELAX(3), 1.0f);
  EXPECT_NE(cap.screen().find("WARNING: Relaxation factor above 1"), std::string::npos) << cap.screen();
}

// The iterations form the face levels, face depths, pressure gradient and surface-slope
// force of a grid without skewed faces in one pass, and the pressure-correction
// coefficients with the face fluxes in another, reading the rows of the upstream shares
// and crest degrees only for the cells whose flags say a face has one. Each must give,
// bit for bit, what the separate passes give: the wet-dry face values of P, the face
// depths and slope, the depth slope of every cell, and the plain face fluxes. A dam
// break onto a bench it barely covers, with a dry strip beyond, has faces of all
// kinds: upstream shares where the flow runs fast, crests at the bench's edge, faces
// beside dry cells and the closed ghosts. With a slope limiter the separate passes
// limit the gradient first; without skewed faces the face values do not read it, and
// the fused pass forms the gradient afresh.
namespace {

void check_fused_face_passes(const std::string& name, const std::string& cards) {
  SCOPED_TRACE(name);
  CapturedMessages cap;
  auto bed = [](int i, int) { return i <= 5 ? 2.0f : i <= 7 ? -0.15f : i == 8 ? -1.5f : i == 9 ? 3.0f : -0.15f; };
  const Grid grid{"bench", "basin.cart", cart_text(10, 3, 10.0f, bed), 100.0};
  auto m = set_up(name, grid, "HYDRO_TIMESTEP 1.0\nDURATION_RUN 1.0\n" + cards);
  start_level(*m, [](float x, float) { return x < 50.0 ? 3.0 : 0.35; });
  Model& md = *m;
  FLOW_DEF& f = md.flow;
  const GEO_DEF& g = md.geo;
  const int nc = g.NCELLS;
  ASSERT_FALSE(f.SKEWNESS_CORR_ON);
  for (int n = 0; n < 3; ++n) step(md);
  FLOW_UPSTREAM_SHARES(md);

  // The flags of every cell name exactly the kinds of face it has, and both kinds occur.
  int flagged[2] = {0, 0};
  for (int i = 1; i <= nc; ++i) {
    bool up = false, crest = false;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      up = up || f.HK_UPSTREAM(k, i) != 0.0f;
      crest = crest || f.HK_CREST(k, i) > 0.0f;
    }
    EXPECT_EQ((f.HK_FACE_FLAGS(i) & HK_FLAG_UPSTREAM) != 0, up) << "cell " << i;
    EXPECT_EQ((f.HK_FACE_FLAGS(i) & HK_FLAG_CREST) != 0, crest) << "cell " << i;
    flagged[0] += up;
    flagged[1] += crest;
  }
  ASSERT_GT(flagged[0], 0);
  ASSERT_GT(flagged[1], 0);
  int dry = 0;
  for (int i = 1; i <= nc; ++i) dry += f.IWET(i) == 0;
  ASSERT_GT(dry, 0);

  // The separate passes first: face values, face depths and gradient, then the slope.
  if (md.der.ILIM > 0) {
    const Array1<float> before = f.DPX;
    SLOPELIM(md, f.P, md.der.ILIM, f.DPX, f.DPY);
    int limited = 0;
    for (int i = 1; i <= nc; ++i) limited += f.DPX(i) != before(i);
    EXPECT_GT(limited, 0) << "the limiter acts on the bench";
  }
  INTERP_SCAL_CELL2FACE(md, f.P, 1, f.PK, f.DPX, f.DPY);
  FLOW_PRES_GRAD_FACE_DEPTH(md);
  const Array2<float> pk = f.PK, hk = f.HK;
  const Array1<float> dpx = f.DPX, dpy = f.DPY;
  std::vector<float> sx(nc + 1), sy(nc + 1);
  for (int i = 1; i <= nc; ++i) FLOW_DEPTH_SLOPE(md, i, sx[i], sy[i]);
  f.PK.fill(-1.0f);
  f.HK.fill(-1.0f);
  ASSERT_TRUE(FLOW_GRAD_INTERP(md));
  for (int i = 1; i <= nc; ++i) {
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i), kk = g.LLEC2LLEC(k, i);
      EXPECT_EQ(f.PK(k, i), pk(k, i)) << "face " << k << " of cell " << i;
      EXPECT_EQ(f.HK(k, i), hk(k, i)) << "face " << k << " of cell " << i;
      if (nb > nc) {
        EXPECT_EQ(f.PK(kk, nb), pk(kk, nb)) << "ghost side of face " << k << " of cell " << i;
      }
    }
    EXPECT_EQ(f.DPX(i), dpx(i)) << "cell " << i;
    EXPECT_EQ(f.DPY(i), dpy(i)) << "cell " << i;
    EXPECT_EQ(f.SLOPEX(i), sx[i]) << "cell " << i;
    EXPECT_EQ(f.SLOPEY(i), sy[i]) << "cell " << i;
  }

  // The pressure-correction pass's fluxes against the flux pass of their own.
  COEFFSOURCESINK_UV(md, UPWINDCOEF, true);
  COEFSOURCESINK_PP(md);
  const Array2<float> fused = f.FLUX;
  f.FLUX.fill(0.0f);
  FLOW_IMP_FLUX_NOSKEW(md);
  BNDFLUX(md);
  int moving = 0;
  for (int i = 1; i <= nc; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      EXPECT_EQ(fused(k, i), f.FLUX(k, i)) << "face " << k << " of cell " << i;
      moving += f.FLUX(k, i) != 0.0f;
    }
  EXPECT_GT(moving, 0);
}

}  // namespace

TEST(ImplicitStep, the_fused_face_passes_give_what_the_separate_passes_give) {
  check_fused_face_passes("imp_fused_passes", "");
  check_fused_face_passes("imp_fused_passes_limited", "SLOPE_LIMITER MINMOD\n");
}
