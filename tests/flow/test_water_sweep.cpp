// A water sweep through the program: one table of small beds that meet the flow with
// bed steps (steps up and down, a dry crest, a ledge into a pool left dry or drowned, a
// dry shelf, an island, a puddle beside a river, a tidal flat) and of deep basins filled
// by a river at steps of 300 and 600 s, each run by both flow
// solvers on the grids they take (the implicit step on a Cartesian grid, a telescoping
// grid and a mesh of quadrilaterals; the explicit step on the first two), and each run
// held to the water's own laws:
//   water    the water the basin stores is the water that came in less what went out,
//            to the round-off of the water moved;
//   head     no wet cell stands above the water that feeds it by more than that water's
//            velocity head;
//   settles  a steady river into a held sea settles, every section carrying the river;
//   at rest  a lake at rest beside dry cells stays at rest;
//   flat     a deep basin under a slow tide stays level with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "boundaries/bnd_run_fixtures.h"
#include "explicit/exp_test_grids.h"
#include "flow/flow_test_support.h"
#include "output/out_fixtures.h"
#include "support/mesh_text.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr double G = 9.81;
constexpr double EPS = FLT_EPSILON;  // the fields are single precision
constexpr double HDRY = 0.05;       // the drying depth of every run

// ---- The table of beds ----

// The long table: every row of the sweep, with TAV_WATER_SWEEP_ALL=1 in the environment.
bool sweep_all() {
  const char* all = std::getenv("TAV_WATER_SWEEP_ALL");
  return all != nullptr && std::string(all) == "1";
}

// A bed of nx by ny base cells of dx metres: z(i, j) is the bed above datum of column i
// and row j (both from 1, rows from the south). On the telescoping grid the base
// columns refine[0] to refine[1] are cut into cells of dx / 2, so that a transition
// lies beside the bed's step.
// A bed is built by its constructor, not as an aggregate: GCC 12's optimiser takes the
// clean-up of a row whose river rows fail to build for one that may destroy the bed's z
// unbuilt, and warns of it.
struct Bed {
  int nx = 0, ny = 0;
  double dx = 0.0;
  std::function<double(int i, int j)> z;
  std::array<int, 2> refine = {0, 0};
  Bed() = default;
  Bed(int nx_, int ny_, double dx_, std::function<double(int i, int j)> z_, std::array<int, 2> refine_)
      : nx(nx_), ny(ny_), dx(dx_), z(std::move(z_)), refine(refine_) {}
};

enum class Forcing {
  river_to_sea,   // a river at the west column, the sea held at the east column
  river_only,     // a closed basin but for a river at the west column
  tide,           // a flood tide from datum to 1 m at the west column (or the row's tide)
  none,           // a lake at rest at datum
  river_to_tide,  // a river at the west column, the row's tide at the east column
};

enum class Solver { implicit, explicit_step };
// The grids: Cartesian; telescoping (the bed's columns to refine cut in four); a mesh of
// quadrilaterals with strips a fifth of a cell wide along every side of the base cells,
// each node on the bed of the base cell it lies in; and meshes whose nodes are the
// corners of the base cells, each on the row's node bed: the base cells as
// quadrilaterals, or cut into triangles along alternating diagonals.
enum class GridKind { cartesian, telescoping, mesh, quads, triangles };
struct RunOn {
  Solver solver;
  GridKind kind;
};

struct Row {
  std::string name;
  Bed bed;
  Forcing forcing;
  double river = 0.0;           // m^3/s
  std::vector<int> river_rows = {};  // rows of the west column the river enters (all when empty)
  double sea = 0.0;             // the sea's held level (m)
  double ramp = 0.0;            // of the river (h)
  double hours = 0.0;               // the run (h)
  double record = 10.0;             // minutes between records
  double settled = 0.0;         // the flow counts as settled from this time on (h)
  double imp_dt = 60.0, exp_dt = 1.0;  // steps (s)
  bool explicit_only = false;  // run by the explicit step alone
  bool explicit_telescoping = true;  // run by the explicit step on the telescoping grid too
  // The tide's knots (h, m), a half cosine between each two: the flood's (datum to 1 m
  // over the run) when empty; at the east column where `tide_east` or with a river.
  std::vector<std::pair<double, double>> tide = {};
  bool tide_east = false;
  std::vector<RunOn> runs = {};  // the solvers and grids it runs on: the sweep's five when empty
  double jitter = 0.0;         // of the triangles' interior nodes, a share of a base cell
  // The bed of the node at the corner (i, j) of the base cells (from 0) of a mesh of
  // quads or triangles: the mean of the base cells about it when empty.
  std::function<double(int i, int j)> node_z = {};
  // The grids on which the row's steps end converged with a continuity residual above
  // round-off, so that its balance closes only to the water each step leaves.
  std::vector<GridKind> residual_steps = {};
  // A deep basin under a slow tide, whose level stays flat but for the tide's rise over
  // the time a long wave crosses it.
  bool flat = false;
};

// A seeded random bed under the explicit step: a closed basin of a few cells filled by a
// river on a few cells of its west column (a lone cell, a corner among them), or a river
// into a held sea, over a bed of noise about a base depth with steps, crests, shelves,
// islands and pits, some of them dry, on cells of 25 to 100 m. Its step is at most a
// third to a half of the limit of the shallow-water waves over the deepest water the
// river raises.
Row random_row(unsigned seed) {
  std::mt19937 gen(seed);
  const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(gen); };
  const auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(gen); };
  Row r;
  r.name = "random bed " + std::to_string(seed);
  r.explicit_only = true;
  const int nx = pick(5, 10), ny = pick(2, 5);
  const double dx = std::vector<double>{25.0, 50.0, 100.0}[static_cast<std::size_t>(pick(0, 2))];
  const double base = uniform(-3.0, -1.0), noise = uniform(0.0, 0.3);
  std::vector<double> z(static_cast<std::size_t>(nx * ny));
  const auto at = [&](int i, int j) -> double& { return z[static_cast<std::size_t>((j - 1) * nx + i - 1)]; };
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) at(i, j) = base + uniform(-noise, noise);
  const int features = pick(1, 4);
  for (int k = 0; k < features; ++k) {
    const int kind = pick(0, 4), i0 = pick(2, nx), j0 = pick(1, ny);
    const double top = uniform(-0.5, 0.6);  // above or below the water at datum
    if (kind == 0) {  // a step up or down of the columns from i0 on
      const double dz = uniform(-2.0, 2.0);
      for (int j = 1; j <= ny; ++j)
        for (int i = i0; i <= nx; ++i) at(i, j) += dz;
    } else if (kind == 1) {  // a crest across the basin
      for (int j = 1; j <= ny; ++j) at(i0, j) = top + uniform(0.0, 0.05);
    } else if (kind == 2) {  // a shelf
      const int i1 = std::min(nx, i0 + pick(0, 3)), j1 = std::min(ny, j0 + pick(0, 2));
      for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) at(i, j) = top;
    } else if (kind == 3) {  // an island
      at(i0, j0) = top + 0.3;
    } else {  // a pit
      at(i0, j0) -= uniform(0.5, 3.0);
    }
  }
  r.bed = {nx, ny, dx, [z, nx](int i, int j) { return z[static_cast<std::size_t>((j - 1) * nx + i - 1)]; },
           {std::min(nx, pick(2, nx)), 0}};
  r.bed.refine[1] = std::min(nx, r.bed.refine[0] + pick(0, 2));
  int first = pick(1, ny), last = std::min(ny, first + pick(0, ny - 1));
  r.forcing = pick(0, 1) == 0 ? Forcing::river_only : Forcing::river_to_sea;
  // A river into the sea enters through the west faces of its cells; a lone corner cell
  // of the west column would take its south face, and a section of the column would not
  // see the river the cell passes on.
  if (r.forcing == Forcing::river_to_sea && ny > 1 && first == last && (first == 1 || first == ny))
    last = first == 1 ? 2 : ny, first = std::min(first, ny - 1);
  for (int j = first; j <= last; ++j) r.river_rows.push_back(j);
  r.river = uniform(0.2, 2.0) * dx * static_cast<double>(r.river_rows.size());
  // The closed basin's water is held against the river at its full discharge throughout.
  const bool ramped = pick(0, 1) == 1;
  r.ramp = ramped && r.forcing == Forcing::river_to_sea ? 0.5 : 0.0;
  r.hours = r.forcing == Forcing::river_only ? 1.0 : 3.0;
  r.settled = 2.0;
  r.record = 10;
  double deepest = 0.0;
  for (double b : z) deepest = std::max(deepest, -b);
  const double rise = r.forcing == Forcing::river_only ? r.river * r.hours * 3600.0 / (nx * ny * dx * dx) : 0.5;
  // The largest step of whole divisors of a minute within the limit, so that the run ends
  // on its last record.
  const double limit = uniform(0.35, 0.5) * dx / std::sqrt(2.0 * G * (deepest + rise + 0.5));
  r.exp_dt = 0.25;
  for (double dt : {0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0})
    if (dt <= limit) r.exp_dt = dt;
  return r;
}

// The seeded random beds: a handful, with three that the explicit step once failed (21:
// the water above a crest piled up by the crest's fast water mixing through the deep
// cell below it; 39 and 40: a brink's and a crest's outflow pulsing at the refresh of
// the friction), or with TAV_WATER_SWEEP_ALL=1 in the environment forty of them.
std::vector<Row> random_rows() {
  std::vector<unsigned> seeds = {1, 2, 3, 4, 21, 39, 40};
  if (sweep_all()) {
    seeds.clear();
    for (unsigned seed = 1; seed <= 40; ++seed) seeds.push_back(seed);
  }
  std::vector<Row> rows;
  for (unsigned seed : seeds) rows.push_back(random_row(seed));
  return rows;
}

// The same bed under a lake at rest at `level`, no forcing: the run starts at datum, so
// the bed is lowered by the level.
Row lake(const Row& r, double level) {
  Row l = r;
  l.name = "lake at rest on the " + r.name;
  const auto z = r.bed.z;
  l.bed.z = [z, level](int i, int j) { return z(i, j) - level; };
  l.forcing = Forcing::none;
  l.river = l.ramp = 0.0;
  l.hours = 0.5;
  l.record = 5;
  l.settled = 0.0;
  return l;
}

// Beds on which a cell's faces would draw more water than the cell holds: a shallow
// cell about a bed step, a crest, a refinement or a mesh's rim, first wetted or fed and
// drained at once. Each runs on the grid it was found on (the implicit step).
std::vector<Row> overdraw_rows() {
  const auto on = [](GridKind k) { return std::vector<RunOn>{{Solver::implicit, k}}; };
  const bool long_table = sweep_all();
  // A cell on a crest, 0.365 m above datum, beside a refinement, in a basin 6.8 m deep
  // (3 x 3 cells of 150 m, the east column cut in four) wetted by a tide rising to 0.485 m
  // at the west column: on wetting, the crest cell passed its deep neighbour more than it
  // held, against a level 1.4 m higher, and the levels about the refinement swung by
  // metres.
  const Row crest_tide{.name = "crest beside a refinement under a tide",
                       .bed = {3, 3, 150.0, [](int i, int j) { return i == 2 && j == 3 ? 0.365 : -6.8; }, {3, 3}},
                       .forcing = Forcing::tide, .hours = 1.0, .imp_dt = 10.0,
                       .tide = {{0.0, 0.0}, {1.2725, 0.485}}, .runs = on(GridKind::telescoping), .flat = true};
  // A river poured without a ramp onto a column of dry cells (+0.50 to +0.62 m) beside a
  // pool (-0.2 m) below a bank (+1.3 to +1.6 m), 3 x 7 cells of 14 m, steps of 300 s that
  // the run halves: at its first spill each river cell passed on more than it held.
  const Row spill{.name = "a river's first spill",
                  .bed = {3, 7, 14.0, [](int i, int j) { return i == 1 ? 0.5 + 0.02 * (j - 1) : i == 2 ? -0.2 : 1.3 + 0.05 * (j - 1); }, {2, 2}},
                  .forcing = Forcing::river_only, .river = 1.016, .hours = 0.5, .record = 5.0, .imp_dt = 300.0,
                  .runs = on(GridKind::cartesian)};
  // A river of 10 m^3/s over a ledge (+1 m to x = 300 m, -4 m beyond) beside a pit
  // (-0.5 m, the four nodes about the second base cell of the middle row), into the sea
  // at datum, on 10 x 3 squares of 100 m cut into triangles.
  const auto pit_ledge = [](int i, int j) { return (i == 1 || i == 2) && (j == 1 || j == 2) ? -0.5 : i <= 3 ? 1.0 : -4.0; };
  const Row pit{.name = "a river beside a pit on triangles",
                .bed = {10, 3, 100.0, [](int i, int) { return i <= 3 ? 1.0 : -4.0; }, {4, 5}},
                .forcing = Forcing::river_to_sea, .river = 10.0, .river_rows = {2}, .ramp = 1.0, .hours = 2.0,
                .record = 5.0, .settled = 1.5, .imp_dt = 30.0, .runs = on(GridKind::triangles), .node_z = pit_ledge};
  // A shelf (+1.71 m, rows 1 to 3) behind a rim (+1.32 m, row 4) above a channel 2.2 m
  // deep (row 5), 18 x 5 quadrilaterals of 109 m, beds averaged at the nodes, flooded by
  // a tide from the east rising 2 m in 2 h: the rim cell, at its drying depth, passed on
  // more than it held.
  const Row rim{.name = "a mesh rim flooded by a tide",
                .bed = {18, 5, 109.0, [](int, int j) { return j <= 3 ? 1.71 : j == 4 ? 1.32 : -2.2; }, {1, 1}},
                .forcing = Forcing::tide, .hours = 2.0, .tide = {{0.0, 0.0}, {2.0, 2.0}}, .tide_east = true,
                .runs = on(GridKind::quads)};
  // A shelf (+0.3 m, columns 15 to 17 of rows 3 to 5) in a channel 2 m deep, 30 x 7 cells
  // of 50 m, first wetted by a river of 300 m^3/s under a tide rising 1 m at the east.
  const auto shelf_bed = [](int i, int j) { return i >= 15 && i <= 17 && j >= 3 && j <= 5 ? 0.3 : -2.0; };
  const Row shelf{.name = "a shelf wetted by a river under a tide",
                  .bed = {30, 7, 50.0, shelf_bed, {18, 19}},
                  .forcing = Forcing::river_to_tide, .river = 300.0, .ramp = 1.0, .hours = long_table ? 3.0 : 1.0,
                  .imp_dt = 30.0, .tide = {{0.0, 0.0}, {1.5, 1.0}, {3.0, 0.0}},
                  .runs = long_table ? std::vector<RunOn>{{Solver::implicit, GridKind::cartesian}, {Solver::implicit, GridKind::telescoping}}
                                     : on(GridKind::cartesian)};
  std::vector<Row> rows = {crest_tide, spill, pit, rim, shelf};
  if (!long_table) return rows;
  // The long table: an island cell at +0.2 m or +0.5 m beside a refinement on its lee,
  // 30 x 7 cells of 50 m, the columns 12 to 14 cut in four, under a tide at the east rising
  // 0.5 m (1 m) over 3 h and falling to -0.3 m (-0.6 m) over the next three, at steps of
  // 10, 30 and 60 s; the crest beside a refinement at steps of 5 and 30 s; the pit
  // beside the river with the triangles' nodes moved by up to a tenth of a cell, and
  // with three times the river.
  for (const double dt : {10.0, 30.0, 60.0})
    for (const double top : {0.2, 0.5}) {
      const double tide = top < 0.3 ? 0.5 : 1.0;
      rows.push_back({.name = "an island at " + std::to_string(top).substr(0, 3) + " m beside a refinement, steps of " +
                              std::to_string(static_cast<int>(dt)) + " s",
                      .bed = {30, 7, 50.0, [top](int i, int j) { return i == 15 && j == 4 ? top : -2.0; }, {12, 14}},
                      .forcing = Forcing::tide, .hours = 6.0, .imp_dt = dt,
                      .tide = {{0.0, 0.0}, {3.0, tide}, {6.0, -0.6 * tide}}, .tide_east = true,
                      .runs = {{Solver::implicit, GridKind::telescoping}, {Solver::implicit, GridKind::cartesian}}});
    }
  for (const double dt : {5.0, 30.0}) {
    Row r = crest_tide;
    r.name += ", steps of " + std::to_string(static_cast<int>(dt)) + " s";
    r.imp_dt = dt;
    rows.push_back(r);
  }
  Row jittered = pit;
  jittered.name += ", the nodes moved";
  jittered.jitter = 0.1;
  rows.push_back(jittered);
  Row more = pit;
  more.name += ", 30 m^3/s";
  more.river = 30.0;
  rows.push_back(more);
  return rows;
}

// Seeded random beds: a channel 0.5 to 2 m deep with steps, crests, shelves, islands, pits
// and noise, under a river into a held sea, a tide from the west or the east, or a river
// under a tide; on a Cartesian grid, a telescoping one refined beside a feature, or
// triangles with their nodes moved; at steps of 1 s to 600 s on cells of 10 m to 100 m, as long as 240 steps or
// about three hours. A handful always, forty-four in the long table (TAV_WATER_SWEEP_ALL=1).
Row random_implicit_row(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const double steps[] = {1.0, 5.0, 10.0, 30.0, 60.0, 120.0, 300.0, 600.0};
  const double dt = steps[pick(8)];
  const double dx = dt <= 5.0 ? 10.0 : dt <= 30.0 ? 25.0 : dt <= 120.0 ? 50.0 : 100.0;
  const int nx = 8 + pick(9), ny = 3 + pick(4);
  const double depth = 0.5 + 1.5 * u(rng);
  std::vector<double> z(static_cast<std::size_t>(nx * ny), -depth);
  const auto at = [&](int i, int j) -> double& { return z[static_cast<std::size_t>((j - 1) * nx + i - 1)]; };
  const int features = 2 + pick(3);
  std::string what;
  // The telescoping grid's refinement lies against the first feature, on its west or
  // east side.
  int refine0 = 0, refine1 = 0;
  for (int f = 0; f < features; ++f) {
    const int kind = pick(6), c0 = 2 + pick(nx - 3), r0 = 1 + pick(ny);
    if (f == 0) {
      const bool west = pick(2) == 0;
      refine0 = west ? std::max(1, c0 - 2) : c0 + 1;
      refine1 = west ? c0 - 1 : std::min(nx, c0 + 2);
    }
    switch (kind) {
      case 0: {  // a step up or down along the channel
        const double h = (2.0 * u(rng) - 1.0) * depth;
        for (int j = 1; j <= ny; ++j)
          for (int i = c0; i <= nx; ++i) at(i, j) += h;
        what += " step";
        break;
      }
      case 1: {  // a crest across the channel, up to 0.6 m above datum
        const double top = 0.6 * u(rng);
        for (int j = 1; j <= ny; ++j) at(c0, j) = top;
        what += " crest";
        break;
      }
      case 2: {  // a shelf of a few cells, up to 0.5 m above datum
        const double top = 0.5 * u(rng);
        for (int j = r0; j <= std::min(ny, r0 + pick(3)); ++j)
          for (int i = c0; i <= std::min(nx - 1, c0 + pick(4)); ++i) at(i, j) = top;
        what += " shelf";
        break;
      }
      case 3:  // an island
        at(c0, r0) = 0.1 + 0.5 * u(rng);
        what += " island";
        break;
      case 4:  // a pit
        at(c0, r0) -= 0.5 + 1.5 * u(rng);
        what += " pit";
        break;
      default:  // noise over the whole bed
        for (double& v : z) v += 0.4 * (u(rng) - 0.5);
        what += " noise";
    }
  }
  // The beds to the millimetre, as the grid files hold them.
  for (double& v : z) v = std::round(1000.0 * v) / 1000.0;
  const int forcing = pick(4);
  // Twelve records, each a whole number of steps.
  const int records = 12, every = std::min(20, static_cast<int>(3.0 * 3600.0 / dt) / records);
  const double hours = records * every * dt / 3600.0, width = ny * dx;
  const double amplitude = 0.5 + u(rng);
  Row r{.name = "random bed " + std::to_string(seed) + ":" + what,
        .bed = {nx, ny, dx, [z, nx](int i, int j) { return z[static_cast<std::size_t>((j - 1) * nx + i - 1)]; },
                {refine0, refine1}},
        .forcing = Forcing::river_to_tide,
        .river = width * (0.5 + 2.5 * u(rng)),
        .ramp = 0.5 * hours,
        .hours = hours,
        .record = every * dt / 60.0,
        .imp_dt = dt,
        .tide = {{0.0, 0.0}, {hours, 0.0}}};
  if (forcing >= 1) r.tide = {{0.0, 0.0}, {0.5 * hours, amplitude}, {hours, -0.5 * amplitude}};
  if (forcing == 1 || forcing == 2) {
    r.forcing = Forcing::tide;
    r.river = r.ramp = 0.0;
    r.tide_east = forcing == 2;
  }
  const int grid = pick(3);
  r.runs = {{Solver::implicit, grid == 0 ? GridKind::cartesian : grid == 1 ? GridKind::telescoping : GridKind::triangles}};
  r.jitter = 0.2 * u(rng);
  return r;
}

// Always the first four, and two that once lost water at steps of 600 s: 7 (noise on
// triangles under a tide, where the skewness source of the pressure correction took a
// flux through the faces of the level string that the correction never applies) and 17
// (a step, a shelf and a pit on a telescoping grid under a tide, a step kept at its last
// iteration while its iterations were still taking its water).
std::vector<Row> random_implicit_rows() {
  std::vector<unsigned> seeds = {1, 2, 3, 4, 7, 17};
  if (sweep_all()) {
    seeds.clear();
    for (unsigned seed = 1; seed <= 44; ++seed) seeds.push_back(seed);
  }
  std::vector<Row> rows;
  for (unsigned seed : seeds) rows.push_back(random_implicit_row(seed));
  return rows;
}

// The bed of a channel `rows` cells wide (rows 2 to rows + 1) between banks at +2 m,
// falling evenly from `head` at the first of its nx columns to `foot` at the last, with a
// pit 0.6 m deep and `length` columns long starting at every `every`-th column.
std::function<double(int, int)> channel_bed(int nx, int rows, double head, double foot, int every, int length) {
  return [=](int i, int j) {
    if (j == 1 || j > rows + 1) return 2.0;
    const double z = head + (foot - head) * (i - 1) / (nx - 1);
    return i >= every && i % every < length ? z - 0.6 : z;
  };
}

std::vector<Row> sweep_rows() {
  // Steps up and down: a channel 2 m deep over a block 0.5 m deep in columns 6 to 10.
  const Row steps{.name = "steps up and down",
                  .bed = {16, 3, 100.0, [](int i, int) { return i >= 6 && i <= 10 ? -0.5 : -2.0; }, {4, 6}},
                  .forcing = Forcing::river_to_sea, .river = 20.0, .ramp = 1.0,
                  .hours = 3.0, .settled = 2.0, .exp_dt = 2.0};
  // A dry crest between a river and a lower basin, closed but for the river.
  const Row crest{.name = "dry crest",
                  .bed = {10, 3, 100.0, [](int i, int) { return i == 1 ? -0.5 : 0.5 - 0.25 * (i - 2); }, {3, 4}},
                  .forcing = Forcing::river_only, .river = 10.0,
                  .hours = 2.0, .record = 15, .settled = 1.0, .exp_dt = 2.0};
  // A ledge 1 m above the sea, its brink over a pool 4 m deep. The river reaches the
  // brink only once it has wetted the ledge, and then falls into the pool at once,
  // whatever its ramp: the pool rings, and the run is long enough, its records close
  // enough, to see the ringing fall.
  const Row ledge{.name = "ledge into a dry pool",
                  .bed = {10, 3, 100.0, [](int i, int) { return i <= 3 ? 1.0 : -4.0; }, {4, 5}},
                  .forcing = Forcing::river_to_sea, .river = 30.0, .ramp = 1.0,
                  .hours = 4.0, .record = 2, .settled = 2.0, .exp_dt = 2.0,
                  // Each step of the steady fall leaves some 2e-7 of its water to the
                  // continuity residual of its converged iterations (1e-5 on the mesh).
                  .residual_steps = {GridKind::cartesian, GridKind::telescoping, GridKind::mesh}};
  // A ledge 1 m deep drowned by a sea 0.1 m over it, its brink over a pool 6 m deep.
  const Row drowned{.name = "ledge drowned by its pool",
                    .bed = {10, 3, 100.0, [](int i, int) { return i <= 3 ? -1.0 : -6.0; }, {4, 5}},
                    .forcing = Forcing::river_to_sea, .river = 30.0, .sea = -0.9, .ramp = 1.0,
                    .hours = 6.0, .settled = 4.0, .exp_dt = 2.0};
  // A dry shelf beside a river 2 m deep, rows 1 and 2 of columns 26 to 29.
  const Row shelf{.name = "dry shelf",
                  .bed = {30, 7, 50.0, [](int i, int j) { return i >= 26 && i <= 29 && j <= 2 ? 0.5 : -2.0; }, {22, 25}},
                  .forcing = Forcing::river_to_sea, .river = 500.0, .ramp = 1.0,
                  .hours = 2.5, .settled = 2.0};
  // One dry island cell in the same river.
  const Row island{.name = "island",
                   .bed = {30, 7, 50.0, [](int i, int j) { return i == 15 && j == 4 ? 0.2 : -2.0; }, {12, 14}},
                   .forcing = Forcing::river_to_sea, .river = 100.0, .ramp = 1.0,
                   .hours = 2.5, .settled = 2.0};
  // A river poured onto one dry cell of a ledge, beside a puddle: a pit wet at the start.
  // Its river too falls into the pool at once, once over the ledge.
  const Row puddle{.name = "puddle beside a river",
                   .bed = {10, 3, 100.0, [](int i, int j) { return i == 2 && j == 2 ? -0.5 : i <= 3 ? 1.0 : -4.0; }, {4, 5}},
                   .forcing = Forcing::river_to_sea, .river = 30.0, .river_rows = {2}, .ramp = 1.0,
                   .hours = 4.0, .record = 2, .settled = 2.0, .exp_dt = 2.0,
                   // As over the ledge, each step of the fall leaves some 1e-6 of its
                   // water to the continuity residual of its converged iterations.
                   .residual_steps = {GridKind::cartesian}};
  // A tidal flat of slope 1:100 flooded from datum by a tide of 1 m.
  const Row flat{.name = "tidal flat",
                 .bed = {24, 3, 25.0, [](int i, int) { return -2.0 + 0.25 * (i - 0.5); }, {9, 12}},
                 .forcing = Forcing::tide,
                 .hours = 3.0, .settled = 0.5};
  // A river on one corner cell of a closed basin of 2 by 2 cells, 2 m deep.
  const Row corner{.name = "river on a corner cell",
                   .bed = {2, 2, 100.0, [](int, int) { return -2.0; }, {2, 2}},
                   .forcing = Forcing::river_only, .river = 10.0, .river_rows = {1},
                   .hours = 1.0, .record = 15, .exp_dt = 2.0};
  // A river over a dry crest just above the sea, falling into a pool 6.65 m deep: the
  // crest cells stand at the drying depth as the river first spills over them.
  const Row spill{.name = "river over a crest at the drying depth",
                  .bed = {4, 4, 51.0, [](int i, int j) { return i == 1 ? -1.3 : i == 2 ? 0.02 + 0.01 * j : -6.65; },
                          {2, 2}},
                  .forcing = Forcing::river_to_sea, .river = 2.81, .river_rows = {2}, .ramp = 1.0,
                  .hours = 8.0, .settled = 2.0, .exp_dt = 1.5};
  // The same river with the pool refined in place of the crest: the sea cells border two
  // smaller cells each.
  Row spill_pool = spill;
  spill_pool.name = "river over a crest at the drying depth, the pool refined";
  spill_pool.bed.refine[0] = spill_pool.bed.refine[1] = 3;
  spill_pool.explicit_only = true;
  // A river of 1 m^3/s poured onto the head of a channel one cell wide between banks at
  // +2 m, 60 cells of 10 m whose bed falls from +0.5 m to -0.1 m with a pit 0.6 m deep
  // every seventh cell; the sea at datum at its foot. The pits of the dry upper reach
  // hold water at the start, each a pool of its own; the channel below datum starts wet
  // but, a dead end one cell wide, dries. The river runs down the channel, filling each
  // pool to its rim and running on through it, and comes down to the sea.
  const Row pits{.name = "channel of pits",
                 .bed = {60, 3, 10.0, channel_bed(60, 1, 0.5, -0.1, 7, 1), {24, 26}},
                 .forcing = Forcing::river_to_sea, .river = 1.0, .river_rows = {2},
                 .hours = 2.0, .settled = 1.5};
  // Pools three cells long, whose water stands level across them.
  const Row pools{.name = "channel of long pools",
                  .bed = {60, 3, 10.0, channel_bed(60, 1, 0.5, -0.1, 10, 3), {24, 26}},
                  .forcing = Forcing::river_to_sea, .river = 1.0, .river_rows = {2},
                  .hours = 2.0, .settled = 1.25};
  // A channel dry at the start but for its pits, every one a pool standing at datum: the
  // river meets one pool after another, each as high as the one before.
  const Row level{.name = "channel of pools at one level",
                  .bed = {60, 3, 10.0, channel_bed(60, 1, 0.3, -0.1, 7, 1), {24, 26}},
                  .forcing = Forcing::river_to_sea, .river = 1.0, .river_rows = {2},
                  .hours = 2.5, .settled = 1.75};
  // The channel of pits two cells wide, the river onto both its cells; on the
  // telescoping grid its refined columns are wide water, a pool the river fills, with
  // the channel two cells wide its way out.
  const Row wide{.name = "channel of pits two cells wide",
                 .bed = {60, 4, 10.0, channel_bed(60, 2, 0.5, -0.1, 7, 1), {24, 26}},
                 .forcing = Forcing::river_to_sea, .river = 1.0, .river_rows = {2, 3},
                 .hours = 2.0, .settled = 1.25};
  // A closed flat basin 4 m deep filled by a river through its west column at long
  // steps, where the solve of the pressure correction can leave the basin's mean level
  // where it was (Courant numbers of 100 and more). A step of 300 or 600 s moves the
  // level of water 4 m deep by a few centimetres, which single-precision levels round
  // to some 1e-7 of their depth at every step, all cells of the flat basin alike: the
  // water the steps keep beyond what they were brought is carried on and given back once
  // the levels can hold it, so that the balance closes to the roundings of the start and
  // the end, not of every step.
  const auto deep = [](int, int) { return -4.0; };
  const Row basin600{.name = "basin filled at steps of 600 s", .bed = {20, 3, 29.0, deep, {8, 10}},
                     .forcing = Forcing::river_only, .river = 25.96, .hours = 1.0, .imp_dt = 600.0};
  const Row wide600{.name = "wide basin filled at steps of 600 s", .bed = {29, 7, 29.0, deep, {12, 14}},
                    .forcing = Forcing::river_only, .river = 25.96, .hours = 1.0, .imp_dt = 600.0};
  const Row wide300{.name = "wide basin filled at steps of 300 s", .bed = {29, 7, 29.0, deep, {10, 20}},
                    .forcing = Forcing::river_only, .river = 25.96, .hours = 1.0, .imp_dt = 300.0};
  std::vector<Row> rows = {steps, crest, ledge, drowned, shelf, island, puddle, flat, corner, spill, spill_pool, pits,
                           pools, level, wide, basin600, wide600, wide300,
          // The lakes: each bed with some of its cells dry.
          lake(steps, -1.0),    // the block 0.5 m above the lake
          lake(crest, 0.1),     // the crest dry, the basin's head 0.1 m deep
          lake(ledge, 0.5),     // the ledge dry, the pool 4.5 m deep
          lake(drowned, -1.5),  // the ledge 0.5 m above the pool
          lake(shelf, 0.0), lake(island, 0.0),
          lake(puddle, 0.0),    // the puddle a pond of its own on the dry ledge
          lake(flat, 0.0),
          lake(pits, 0.0)};    // the pits of the upper reach ponds of their own
  for (const Row& r : overdraw_rows()) rows.push_back(r);
  for (const Row& r : random_implicit_rows()) rows.push_back(r);
  for (const Row& r : random_rows()) rows.push_back(r);
  return rows;
}

// ---- Grids ----

const char* name_of(Solver s) { return s == Solver::implicit ? "implicit" : "explicit"; }
const char* name_of(GridKind k) {
  switch (k) {
    case GridKind::cartesian: return "Cartesian";
    case GridKind::telescoping: return "telescoping";
    case GridKind::mesh: return "mesh";
    case GridKind::quads: return "quadrilaterals";
    case GridKind::triangles: return "triangles";
  }
  return "";
}

// A rectangular cell of a grid, in the order the outputs list them.
struct Cell {
  double x0, x1, y0, y1, z;
  double area() const { return (x1 - x0) * (y1 - y0); }
};

// The points of a grid's outputs: its cells, or on a mesh, whose outputs are the nodes'
// values, the nodes, each with the cell of its share of the mesh (halfway to the nodes
// beside it) and its own bed.
struct Grid {
  std::string file, text;  // the grid file
  bool nodes = false;
  std::vector<Cell> cells;
  std::vector<std::vector<int>> neighbours;
  std::vector<bool> forced;  // a cell of a string: fed from beyond the grid
  std::string river_line, sea_line;  // the lines naming the strings in a boundary block
  std::vector<std::pair<std::string, std::string>> files;  // beside the grid
};

bool west_string(const Row& r, int row) {
  return r.river_rows.empty() || std::find(r.river_rows.begin(), r.river_rows.end(), row) != r.river_rows.end();
}

// The cells that share a side.
void link(Grid& g) {
  const double tol = 1e-6;
  const std::size_t n = g.cells.size();
  g.neighbours.assign(n, {});
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = 0; b < n; ++b) {
      const Cell &p = g.cells[a], &q = g.cells[b];
      const bool side_x = (std::fabs(p.x1 - q.x0) < tol || std::fabs(p.x0 - q.x1) < tol) &&
                          std::min(p.y1, q.y1) - std::max(p.y0, q.y0) > tol;
      const bool side_y = (std::fabs(p.y1 - q.y0) < tol || std::fabs(p.y0 - q.y1) < tol) &&
                          std::min(p.x1, q.x1) - std::max(p.x0, q.x0) > tol;
      if (a != b && (side_x || side_y)) g.neighbours[a].push_back(static_cast<int>(b));
    }
}

// The sides of the grid that carry a string: the west column takes the river or a tide
// from the west, the east column the sea or a tide from the east.
bool west_side(const Row& r) {
  return r.forcing == Forcing::river_to_sea || r.forcing == Forcing::river_only ||
         r.forcing == Forcing::river_to_tide || (r.forcing == Forcing::tide && !r.tide_east);
}
bool east_side(const Row& r) {
  return r.forcing == Forcing::river_to_sea || r.forcing == Forcing::river_to_tide ||
         (r.forcing == Forcing::tide && r.tide_east);
}

// The strings of the sides that carry one, the west one first, each cell or node of
// them fed from beyond the grid, and the lines that name them in a boundary block.
std::vector<std::vector<int>> side_strings(Grid& g, const Row& r, const std::vector<int>& west,
                                           const std::vector<int>& east, const std::string& line) {
  std::vector<std::vector<int>> strings;
  if (west_side(r)) strings.push_back(west);
  if (east_side(r)) strings.push_back(east);
  for (const auto& s : strings)
    for (int id : s) g.forced[static_cast<std::size_t>(id - 1)] = true;
  g.river_line = line + " 1\n";
  g.sea_line = line + (west_side(r) ? " 2\n" : " 1\n");
  return strings;
}

// The strings of a Cartesian or telescoping grid: a boundary-id file of the cells of the
// west column the river or tide enters, and of the east column.
void cell_strings(Grid& g, const Row& r, const std::vector<int>& west, const std::vector<int>& east) {
  g.files.push_back({"case.bid", bnd_run_test::bid_text(side_strings(g, r, west, east, " CELLSTRING case.bid"))});
}

// A Cartesian grid of the base cells, or a telescoping one with the base columns to
// refine cut into four: cells on a raster of half a base cell, in the order of the
// grid file, the Cartesian one row by row from the south.
Grid cell_grid(const Row& r, bool telescoping) {
  const Bed& b = r.bed;
  Grid g;
  const double h = 0.5 * b.dx;  // the raster
  const std::vector<TelLeaf> leaves =
      telescoping ? patch_leaves(b.nx, b.ny, b.refine[0] - 1, b.refine[1]) : patch_leaves(b.nx, b.ny, 0, 0);
  std::vector<int> west, east;
  for (const TelLeaf& l : leaves) {
    const int i = l.x / 2 + 1, j = l.y / 2 + 1;
    g.cells.push_back({l.x * h, (l.x + l.s) * h, l.y * h, (l.y + l.s) * h, b.z(i, j)});
    const int id = static_cast<int>(g.cells.size());
    if (l.x == 0 && (r.forcing == Forcing::tide || west_string(r, j))) west.push_back(id);
    if (l.x + l.s == 2 * b.nx) east.push_back(id);
  }
  g.file = telescoping ? "case.tel" : "case.cart";
  g.text = telescoping ? tel_text_of("sweep", leaves, 2 * b.nx, 2 * b.ny, static_cast<float>(h),
                                     [&](std::size_t k) { return static_cast<float>(-g.cells[k].z); })
                       : bnd_run_test::cart_grid(b.nx, b.ny, b.dx, b.dx, [&](int i, int j) { return -b.z(i, j); });
  g.forced.assign(g.cells.size(), false);
  cell_strings(g, r, west, east);
  return g;
}

// The outputs' cell of the node at xs[i], ys[j] of a mesh: its share, halfway to the
// nodes beside it.
Cell node_share(const std::vector<double>& xs, const std::vector<double>& ys, std::size_t i, std::size_t j, double z) {
  const auto half = [](const std::vector<double>& v, std::size_t k, int side) {
    if (side < 0) return k == 0 ? v[0] : 0.5 * (v[k - 1] + v[k]);
    return k + 1 == v.size() ? v[k] : 0.5 * (v[k] + v[k + 1]);
  };
  return {half(xs, i, -1), half(xs, i, 1), half(ys, j, -1), half(ys, j, 1), z};
}

// The nodes of a mesh's strings: those of the west side from ylo to yhi, all of the east
// side; the outputs' cells of the nodes are those of `z`, the bed of node (i, j).
void node_strings(Grid& g, const Row& r, const std::vector<double>& xs, const std::vector<double>& ys, double ylo,
                  double yhi, std::vector<std::vector<int>>& strings, const std::function<double(int, int)>& z) {
  std::vector<int> west, east;
  g.forced.clear();
  for (std::size_t j = 0; j < ys.size(); ++j)
    for (std::size_t i = 0; i < xs.size(); ++i) {
      g.cells.push_back(node_share(xs, ys, i, j, z(static_cast<int>(i), static_cast<int>(j))));
      const int id = static_cast<int>(g.cells.size());
      if (i == 0 && ys[j] >= ylo - 1e-6 && ys[j] <= yhi + 1e-6) west.push_back(id);
      if (i + 1 == xs.size()) east.push_back(id);
      g.forced.push_back(false);
    }
  strings = side_strings(g, r, west, east, " NODESTRING case.2dm");
}

// The span of the west side the river enters: its rows (from 1), short of the strips
// of width w between the rows on either side.
std::pair<double, double> river_span(const Row& r, double top, double w) {
  const Bed& b = r.bed;
  int first = b.ny, last = 1;
  for (int j = 1; j <= b.ny; ++j)
    if (r.forcing == Forcing::tide || west_string(r, j)) first = std::min(first, j), last = std::max(last, j);
  return {first > 1 ? (first - 1) * b.dx + 0.5 * w : 0.0, last < b.ny ? last * b.dx - 0.5 * w : top};
}

// A mesh of quadrilaterals with a strip a fifth of a cell wide along every side of the
// base cells: the nodes of a base cell's core all take its bed, so the core has it, and
// the bed steps across the strips (each node's bed is that of the base cell it lies in).
Grid mesh_grid(const Row& r) {
  const Bed& b = r.bed;
  Grid g;
  g.file = "case.2dm";
  g.nodes = true;
  const double w = 0.2 * b.dx;
  const std::vector<double> xs = strip_lattice_lines(b.nx, b.dx), ys = strip_lattice_lines(b.ny, b.dx);
  const auto base = [&](double x, int n) { return std::clamp(static_cast<int>(std::floor(x / b.dx)) + 1, 1, n); };
  const auto node_bed = [&](double x, double y) { return b.z(base(x, b.nx), base(y, b.ny)); };
  const auto [ylo, yhi] = river_span(r, ys.back(), w);
  std::vector<std::vector<int>> strings;
  node_strings(g, r, xs, ys, ylo, yhi, strings, [&](int i, int j) {
    return node_bed(xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(j)]);
  });
  g.text = lattice_mesh_2dm(xs, ys, [&](double x, double y) { return -node_bed(x, y); }, strings);
  return g;
}

// A mesh whose nodes are the corners of the base cells, each on the row's node bed (the
// mean of the base cells about it unless the row gives it): the base cells as
// quadrilaterals, or each cut into two triangles along diagonals that turn from cell to
// cell, the interior nodes moved by the row's jitter. The outputs' cell of a node is its
// share of the lattice before the jitter.
Grid corner_grid(const Row& r, bool triangles) {
  const Bed& b = r.bed;
  Grid g;
  g.file = "case.2dm";
  g.nodes = true;
  std::vector<double> xs, ys;
  for (int i = 0; i <= b.nx; ++i) xs.push_back(i * b.dx);
  for (int j = 0; j <= b.ny; ++j) ys.push_back(j * b.dx);
  const std::function<double(int, int)> z = r.node_z ? r.node_z : [&b](int i, int j) {
    double sum = 0.0;
    int n = 0;
    for (int ci : {i, i + 1})
      for (int cj : {j, j + 1})
        if (ci >= 1 && ci <= b.nx && cj >= 1 && cj <= b.ny) sum += b.z(ci, cj), ++n;
    return sum / n;
  };
  const auto [ylo, yhi] = river_span(r, ys.back(), 0.0);
  std::vector<std::vector<int>> strings;
  node_strings(g, r, xs, ys, ylo, yhi, strings, z);
  const auto depth = [&](int i, int j) { return -z(i, j); };
  g.text = node_lattice_2dm(xs, ys, triangles, triangles ? r.jitter : 0.0, depth, strings);
  return g;
}

Grid grid_of(const Row& r, GridKind k) {
  Grid g = k == GridKind::mesh        ? mesh_grid(r)
           : k == GridKind::quads     ? corner_grid(r, false)
           : k == GridKind::triangles ? corner_grid(r, true)
                                      : cell_grid(r, k == GridKind::telescoping);
  link(g);
  return g;
}

// ---- A run ----

// The flood tide: a half cosine from datum to 1 m over the run, every quarter hour.
// The row's own tide: a half cosine between each two of its knots, at least eight points
// and every five minutes along each.
std::string tide_series(const Row& r) {
  if (r.tide.empty()) {
    std::ostringstream s;
    const int n = static_cast<int>(std::lround(4.0 * r.hours));
    s << "XYS 1 " << n + 1 << " \"flood\"\n";
    for (int k = 0; k <= n; ++k) s << 0.25 * k << " " << 0.5 * (1.0 - std::cos(M_PI * k / n)) << "\n";
    return s.str();
  }
  std::vector<std::pair<double, double>> points;
  for (std::size_t k = 0; k + 1 < r.tide.size(); ++k) {
    const auto [t0, z0] = r.tide[k];
    const auto [t1, z1] = r.tide[k + 1];
    const int n = std::max(8, static_cast<int>(std::lround(12.0 * (t1 - t0))));
    for (int p = 0; p < n; ++p)
      points.push_back({t0 + (t1 - t0) * p / n, z0 + (z1 - z0) * 0.5 * (1.0 - std::cos(M_PI * p / n))});
  }
  points.push_back(r.tide.back());
  std::ostringstream s;
  s.precision(9);
  s << "XYS 1 " << points.size() << " \"tide\"\n";
  for (const auto& [t, z] : points) s << t << " " << z << "\n";
  return s.str();
}

std::string block(const std::string& string_line, const std::string& kind, const std::string& cards) {
  return "BOUNDARY_BEGIN\n" + string_line + " " + kind + "_BEGIN\n" + cards + " " + kind + "_END\nBOUNDARY_END\n";
}

struct Case {
  const Row* row;
  Solver solver;
  GridKind kind;
  Grid grid;
  fs::path dir;
  int steps = 0;
};

struct Records {
  std::vector<double> t;                          // h
  std::vector<std::vector<double>> eta, u, v, level;  // level: the pressure's, every cell
};

struct Outcome {
  ProcessResult r;
  Records rec;
  std::string trouble;  // why the outputs could not be read
};

Case make_case(const Row& row, Solver s, GridKind k) {
  Case c{&row, s, k, grid_of(row, k), scratch_dir("sweep")};
  const double dt = s == Solver::implicit ? row.imp_dt : row.exp_dt;
  c.steps = static_cast<int>(std::lround(row.hours * 3600.0 / dt));
  write_file(c.dir / c.grid.file, c.grid.text);
  for (const auto& [name, text] : c.grid.files) write_file(c.dir / name, text);
  std::ostringstream cards;
  cards << "GRID_FILE " << c.grid.file << "\n";
  if (s == Solver::explicit_step) cards << "SOLUTION_SCHEME EXPLICIT\n";
  cards << "HYDRO_TIMESTEP " << dt << "\nDURATION_RUN " << row.hours * 3600.0 << " sec\nMANNINGS_N_CONSTANT 0.025\nDRYING_DEPTH "
        << HDRY << "\n";
  if (row.ramp > 0.0) cards << "RAMP_DURATION " << row.ramp << " hrs\n";
  if (s == Solver::implicit) cards << "WATER_BALANCE ON\n";
  cards << "TIME_LIST_1 1 0 " << row.hours * 3600.0 << " " << row.record * 60.0 << " sec\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n"
        << "PRESSURE_OUTPUT ON\n";
  std::ostringstream flux, sea;
  flux << "  FLUX_VALUE " << row.river << "\n  FLUX_UNITS m^3/s/boundary\n";
  sea << "  WSE_CONSTANT " << row.sea << "\n";
  const Forcing f = row.forcing;
  if (f == Forcing::river_to_sea || f == Forcing::river_only || f == Forcing::river_to_tide)
    cards << block(c.grid.river_line, "FLUX", flux.str());
  if (f == Forcing::river_to_sea) cards << block(c.grid.sea_line, "WSE", sea.str());
  if (f == Forcing::tide || f == Forcing::river_to_tide) {
    write_file(c.dir / "tide.xys", tide_series(row));
    cards << block(east_side(row) ? c.grid.sea_line : c.grid.river_line, "WSE",
                   "  WSE_CURVE tide.xys\n  TIME_INTERP_ORDER 1\n");
  }
  write_file(c.dir / "case.tavcards", cards.str() + "END_PARAMETERS\n");
  return c;
}

Outcome run(const Case& c) {
  Outcome o;
  o.r = run_tav({"case.tavcards"}, c.dir);
  if (o.r.status != 0) return o;
  const std::vector<out_test::H5View> d = out_test::h5_datasets(
      c.dir / "case_sol.h5", {"Simulation/Water_Elevation", "Simulation/Current_Velocity", "Simulation/Pressure"});
  const std::size_t n = c.grid.cells.size();
  const std::size_t records = static_cast<std::size_t>(std::lround(60.0 * c.row->hours / c.row->record)) + 1;
  for (int s = 1; d[0].count("values" + std::to_string(s)); ++s) {
    const std::string key = "values" + std::to_string(s);
    const std::vector<double> eta = out_test::numbers(d[0].at(key));
    const std::vector<double> uv = d[1].count(key) ? out_test::numbers(d[1].at(key)) : std::vector<double>{};
    const std::vector<double> p = d[2].count(key) ? out_test::numbers(d[2].at(key)) : std::vector<double>{};
    if (eta.size() != n || uv.size() != 2 * n || p.size() != n) {
      o.trouble = "record " + std::to_string(s) + " does not hold every cell";
      return o;
    }
    o.rec.t.push_back(c.row->record * (s - 1) / 60.0);
    o.rec.eta.push_back(eta);
    o.rec.u.emplace_back(n);
    o.rec.v.emplace_back(n);
    o.rec.level.emplace_back(n);
    for (std::size_t k = 0; k < n; ++k) {
      o.rec.u.back()[k] = uv[2 * k];
      o.rec.v.back()[k] = uv[2 * k + 1];
      o.rec.level.back()[k] = p[k] / G;
    }
  }
  if (o.rec.t.size() != records)
    o.trouble = std::to_string(o.rec.t.size()) + " records written, " + std::to_string(records) + " asked for";
  return o;
}

// ---- The checks ----

struct Finding {
  std::string check;
  double value, bound;
  std::string where;
  bool failed() const { return !(value <= bound); }
};

bool wet(double eta) { return eta > -900.0; }  // a dry cell is written as -999

std::string at(const Grid& g, std::size_t c, double t) {
  const Cell& k = g.cells[c];
  std::ostringstream s;
  s << "cell " << c + 1 << " (x " << 0.5 * (k.x0 + k.x1) << " m, y " << 0.5 * (k.y0 + k.y1) << " m, bed " << k.z
    << " m) at " << t << " h";
  return s.str();
}

// The water the basin holds: every cell's depth under its level (the pressure's, which
// the outputs give for dry cells too, so that the films count), times its area.
double stored(const Grid& g, const std::vector<double>& level) {
  double v = 0.0;
  for (std::size_t c = 0; c < g.cells.size(); ++c) v += g.cells[c].area() * std::max(0.0, level[c] - g.cells[c].z);
  return v;
}

// Water: the change of what the basin stores against what came in less what went out
// (a closed basin: the river's volume; an open one under the implicit step: the net
// inflow through the strings of the run's cumulative balance line, whose four digits
// are good to half a unit of the last). What the basin stores is summed from the
// outputs, and under the implicit step held against the balance line's storage too; on
// a mesh, whose outputs are the nodes' values, the balance line's storage stands for
// it. The round-off of the water moved: each step rounds each face's share of the water
// it moves and each cell's level (about datum) in single precision; four roundings of
// epsilon cover the flux to either cell, the level and the sums, on the water moved
// through the faces (the discharges times the record interval, and the water in and
// out) and on every level of every step.
std::vector<Finding> water(const Case& c, const Outcome& o) {
  const Row& r = *c.row;
  const Grid& g = c.grid;
  const Records& rec = o.rec;
  const bool balance_line = c.solver == Solver::implicit;
  const std::vector<StepBalance> bal = balance_line ? cumulative_balances(o.r.out) : std::vector<StepBalance>{};
  if (balance_line && bal.empty()) return {{"water", 1.0, 0.0, "no water balance lines"}};
  double net_in = 0.0, printed = 0.0;
  if (r.forcing == Forcing::river_only) {
    net_in = r.river * r.hours * 3600.0;
  } else if (r.forcing != Forcing::none && balance_line) {
    net_in = -bal.back().strings.efflux;
    printed = 5e-4 * std::fabs(net_in);
  } else {
    return {};  // an open basin under the explicit step: no balance line; a lake: at rest
  }
  const std::size_t last = rec.t.size() - 1;
  double faces = std::fabs(net_in), levels = 0.0;
  for (std::size_t k = 0; k < g.cells.size(); ++k) {
    const Cell& cell = g.cells[k];
    double top = 0.0;
    for (std::size_t t = 0; t <= last; ++t) {
      top = std::max(top, std::fabs(rec.level[t][k]));
      if (t == 0 || !wet(rec.eta[t][k])) continue;
      const double h = std::max(0.0, rec.eta[t][k] - cell.z);
      faces += (std::fabs(rec.u[t][k]) * (cell.y1 - cell.y0) + std::fabs(rec.v[t][k]) * (cell.x1 - cell.x0)) * h *
               r.record * 60.0;
    }
    levels += cell.area() * top;
  }
  const double round_off = 4.0 * EPS * (faces + c.steps * levels);
  std::vector<Finding> f;
  const auto finding = [&](const char* check, double change, double bound, const char* what) {
    std::ostringstream w;
    w.precision(9);
    w << what << " " << change << " m^3, in less out " << net_in << " m^3, water moved " << faces << " m^3";
    f.push_back({check, std::fabs(change - net_in), bound, w.str()});
  };
  if (!g.nodes) {
    const double change = stored(g, rec.level[last]) - stored(g, rec.level[0]);
    finding("water", change, round_off + printed, "stored");
    if (balance_line) {
      const double s = bal.back().strings.storage;
      std::ostringstream w;
      w.precision(9);
      w << "stored " << change << " m^3, the balance line's storage " << s << " m^3";
      f.push_back({"water (balance line)", std::fabs(change - s), round_off + 5e-4 * std::fabs(s), w.str()});
    }
  } else {
    const double s = bal.back().strings.storage;
    finding("water (balance line)", s, round_off + printed + 5e-4 * std::fabs(s), "the balance line stores");
  }
  if (balance_line) {
    // The run's own balance closes to the round-off of the water it moved and of the
    // single-precision levels of the water the basin holds: within 1e-5 % of the water
    // moved, beyond each cell's level rounded to epsilon of its level and its bed about
    // datum, at the start and at the end. (Where the row's runs on a grid keep steps
    // whose iterations end converged with a continuity residual above round-off, their
    // balance is held to four roundings of the water moved on every step's sums.)
    double moved = 0.0, closure = 1e30, column = 0.0;
    std::istringstream in(o.r.out);
    const std::string title = " Cumulative Water Percent Mass Error:";
    for (std::string l; std::getline(in, l);)
      if (l.rfind(title, 0) == 0) {
        const std::size_t of = l.find(" % of "), b = l.find("balance ");
        moved = std::stod(l.substr(of + 6));
        closure = std::stod(l.substr(b + 8));
      }
    for (const Cell& cell : g.cells) column += cell.area() * std::fabs(cell.z);
    const bool residual = std::find(r.residual_steps.begin(), r.residual_steps.end(), c.kind) != r.residual_steps.end();
    const double sums = std::fabs(bal.back().strings.storage) + std::fabs(bal.back().strings.efflux);
    const double bound = residual ? 4.0 * EPS * (moved + c.steps * sums) : 1e-7 * moved + EPS * (levels + column);
    std::ostringstream w;
    w << "the cumulative balance " << closure << " m^3 of " << moved << " m^3 moved";
    f.push_back({"balance line closes", std::fabs(closure), bound, w.str()});
  }
  return f;
}

// Beds: no cell's water stands below its bed. A level the flow has moved from where it
// stood at the start (land the water never reached keeps a level below its bed) lies
// no lower than the bed, to the rounding of a single-precision level. On a mesh the
// outputs are the nodes' values, averaged from the cells about them, and say nothing of
// any one cell's level against its bed: the water check holds those.
std::vector<Finding> beds(const Case& c, const Outcome& o) {
  const Grid& g = c.grid;
  const Records& rec = o.rec;
  if (g.nodes) return {};
  Finding worst{"no level below its bed", 0.0, 0.0, ""};
  double worst_excess = 0.0;
  for (std::size_t t = 1; t < rec.t.size(); ++t)
    for (std::size_t k = 0; k < g.cells.size(); ++k) {
      const double level = rec.level[t][k], start = rec.level[0][k], z = g.cells[k].z;
      const double tol = 4.0 * EPS * std::max({1.0, std::fabs(level), std::fabs(z)});
      if (std::fabs(level - start) <= tol) continue;
      const double below = z - level;
      if (below - tol > worst_excess) {
        worst_excess = below - tol;
        std::ostringstream w;
        w << at(g, k, rec.t[t]) << ": level " << level << " m";
        worst = {"no level below its bed", below, tol, w.str()};
      }
    }
  return {worst};
}

// The discharges of the sections of a river row at its settled records: the cells'
// velocities times depths times widths across each section, a quarter of a base cell
// into each column; q[i][t] for column i + 1 and settled record t. On a mesh, whose
// outputs are the nodes' values averaged from the cells about them, a line of nodes
// does not measure the water that crosses it: the sum of their velocities times depths
// moves with the current's profile across the section while the water carried does not
// change (the river's jet spreading down the pool below the puddle moved it by 0.66
// m^3/s from 2 h to 4 h, rising all the while, where the faces across the pool carried
// the river to 5e-4 m^3/s). There a section's discharge is taken from continuity: the
// river, in once its ramp is over, less the rate at which the water stored upstream of
// the section changes between the record before and this one (the nodes whose share of
// the mesh lies wholly upstream of it). So too under the implicit step on every grid:
// its written velocities are the cells' momentum velocities, held to the range of the
// normal velocities of their faces, not the water the cells carry; where the flow turns
// inside a cell (a pit between shallow cells, which the river falls into over one face
// and leaves over three) they run to the speed of the face it enters by, and the column
// of the puddle below the river wrote 11 % more than the river its faces carried to the
// last digit. The explicit step writes each cell's mean face discharge over its depth,
// which a section of them measures as it is.
struct Sections {
  std::vector<double> t;               // h
  std::vector<std::vector<double>> q;  // m^3/s
};

Sections sections(const Case& c, const Outcome& o) {
  const Row& r = *c.row;
  const Grid& g = c.grid;
  const Records& rec = o.rec;
  const bool continuity = g.nodes || c.solver == Solver::implicit;
  Sections s;
  s.q.assign(static_cast<std::size_t>(r.bed.nx), {});
  for (std::size_t t = 0; t < rec.t.size(); ++t) {
    if (rec.t[t] < r.settled - 1e-9) continue;
    s.t.push_back(rec.t[t]);
    for (int i = 1; i <= r.bed.nx; ++i) {
      const double xs = (i - 1) * r.bed.dx + 0.25 * r.bed.dx;
      double q = 0.0;
      if (continuity && t > 0) {
        double change = 0.0;
        for (std::size_t k = 0; k < g.cells.size(); ++k) {
          const Cell& cell = g.cells[k];
          if (cell.x1 <= xs)
            change += cell.area() * (std::max(0.0, rec.level[t][k] - cell.z) - std::max(0.0, rec.level[t - 1][k] - cell.z));
        }
        q = r.river - change / ((rec.t[t] - rec.t[t - 1]) * 3600.0);
      } else {
        for (std::size_t k = 0; k < g.cells.size(); ++k) {
          const Cell& cell = g.cells[k];
          if (cell.x0 < xs && xs < cell.x1 && wet(rec.eta[t][k]))
            q += rec.u[t][k] * (rec.eta[t][k] - cell.z) * (cell.y1 - cell.y0);
        }
      }
      s.q[static_cast<std::size_t>(i - 1)].push_back(q);
    }
  }
  return s;
}

// The spread of a section's discharges over the settled records from t0 to t1 (h).
double swing(const Sections& s, std::size_t i, double t0, double t1) {
  double lo = 1e30, hi = -1e30;
  for (std::size_t t = 0; t < s.t.size(); ++t)
    if (s.t[t] >= t0 - 1e-9 && s.t[t] <= t1 + 1e-9) lo = std::min(lo, s.q[i][t]), hi = std::max(hi, s.q[i][t]);
  return hi > lo ? hi - lo : 0.0;
}

// The largest spread of any section over all the settled records.
double largest_swing(const Case& c, const Outcome& o) {
  const Sections s = sections(c, o);
  double w = 0.0;
  for (std::size_t i = 0; i < s.q.size(); ++i) w = std::max(w, swing(s, i, c.row->settled, c.row->hours));
  return w;
}

// Head: at the records of a settled river no water stands above the water that feeds
// it by more than that water's velocity head. (A basin filling or flooding rings with
// the waves its start and its wetting set off, a few millimetres at a wall: the water
// check holds those rows. On a mesh the outputs are the nodes' values, averaged from
// the cells about them, so the check is left to the cells of the other grids.) For each wet cell that
// is not fed from beyond the grid, the wet cells joined to it that stand no lower than
// it (less the tolerance) must touch a string or a neighbour whose water reaches that
// high: a wet neighbour with its level and velocity head, u^2 / (2 g); a dry one with
// at most its bed and the energy of critical flow in the drying depth, 3/2 HDRY (water
// shallower than the drying depth runs over it). The tolerance: the round-off of
// single-precision levels, the long wave that carries the swing dQ of the settled
// discharges (at least 1 % of the river; the swing is checked below), dQ / (W sqrt(g h)), and the
// slope of a long wave that raises the level as fast as the fastest rise of any cell
// since the record before, over the cell's size, L |d eta/dt| / sqrt(g h).
std::vector<Finding> head(const Case& c, const Outcome& o) {
  const Grid& g = c.grid;
  const Records& rec = o.rec;
  const double width = c.row->bed.ny * c.row->bed.dx;
  const double unsteady = std::max(0.01 * c.row->river, largest_swing(c, o));
  Finding worst{"head", 0.0, 0.0, ""};
  double worst_excess = -1e30;
  std::vector<int> mark(g.cells.size(), -1);
  int visit = 0;
  for (std::size_t t = 1; t < rec.t.size(); ++t) {
    if (rec.t[t] < c.row->settled - 1e-9) continue;
    const double dt = (rec.t[t] - rec.t[t - 1]) * 3600.0;
    const std::vector<double>& eta = rec.eta[t];
    double rise = 0.0;
    for (std::size_t k = 0; k < g.cells.size(); ++k)
      if (wet(eta[k]) && wet(rec.eta[t - 1][k])) rise = std::max(rise, std::fabs(eta[k] - rec.eta[t - 1][k]) / dt);
    for (std::size_t a = 0; a < g.cells.size(); ++a) {
      if (g.forced[a] || !wet(eta[a])) continue;
      const double depth = std::max(eta[a] - g.cells[a].z, 1e-3);
      const double wave = std::sqrt(G * depth);
      const double tol = 8.0 * EPS * std::max(1.0, std::fabs(eta[a])) + unsteady / (width * wave) +
                         (g.cells[a].x1 - g.cells[a].x0) * rise / wave;
      const double floor = eta[a] - tol;
      // The wet cells joined to a at or above the floor, and the highest feed about them.
      ++visit;
      std::vector<std::size_t> front = {a};
      mark[a] = visit;
      double feed = -1e30;
      bool from_beyond = false;
      while (!front.empty() && !from_beyond) {
        const std::size_t k = front.back();
        front.pop_back();
        for (int nb : g.neighbours[k]) {
          const std::size_t b = static_cast<std::size_t>(nb);
          if (mark[b] == visit) continue;
          if (!wet(eta[b])) {
            feed = std::max(feed, g.cells[b].z + 1.5 * HDRY);
          } else if (eta[b] >= floor) {
            mark[b] = visit;
            if (g.forced[b]) from_beyond = true;
            front.push_back(b);
          } else {
            const double u = rec.u[t][b], v = rec.v[t][b];
            feed = std::max(feed, eta[b] + (u * u + v * v) / (2.0 * G));
          }
        }
      }
      if (from_beyond) continue;
      const double excess = eta[a] - feed;
      if (excess - tol > worst_excess) {
        worst_excess = excess - tol;
        std::ostringstream w;
        w << at(g, a, rec.t[t]) << ": level " << eta[a] << " m, the highest head of the water about it ";
        if (feed < -1e29) w << "none (no wet or dry neighbour)";
        else w << feed << " m";
        worst = {"head", excess, tol, w.str()};
      }
    }
  }
  if (worst_excess < -1e29) return {};
  return {worst};
}

// Settles: a steady river into a held sea has a steady state, and the flow goes to it.
// A start ramped in over an hour (a half cosine) rings the basin by a few tenths of a
// percent; but a river that has to wet a dry ledge first reaches its brink at once,
// whatever its ramp, and rings the pool below it in its quarter wave (4 L / sqrt(g h),
// some 7 minutes on these pools), which on a basin held at a level only the bottom
// friction damps, over hours. So every section's swing (the spread of its discharge
// over a window of records) must fall from the first half of the settled records to the
// second at least as fast as the friction alone damps it, by exp(-k dt) over the time
// dt between the halves, with k = g n^2 U / h^(4/3), U the river's speed through the
// deepest water at the sea, h its depth (half the linearised rate of the quadratic
// friction on a wave riding that current, so a decay any sound step beats), or be
// within 1 % of the river already. A swing that holds or grows is fed by the step's own
// terms. And every section carries the river: the mean of its settled discharges within
// 5 % of it (the explicit step's written velocities, beside a dry cell, carry the river
// to a few percent; under the implicit step the discharge of continuity falls short of
// the river by what the water upstream stores, as where a river piles up in its cell).
std::vector<Finding> settles(const Case& c, const Outcome& o) {
  const Row& r = *c.row;
  const Sections s = sections(c, o);
  double h = 0.0;  // the deepest water at the sea
  for (int j = 1; j <= r.bed.ny; ++j) h = std::max(h, r.sea - r.bed.z(r.bed.nx, j));
  const double width = r.bed.ny * r.bed.dx, n = 0.025;
  const double k = G * n * n * (r.river / (width * h)) / std::pow(h, 4.0 / 3.0);
  const double mid = 0.5 * (r.settled + r.hours), dt = 0.5 * (r.hours - r.settled) * 3600.0;
  Finding carries{"carries the river", 0.0, 0.05 * r.river, ""}, steady{"settles", 0.0, 0.01 * r.river, ""};
  double worst = -1e30;
  for (std::size_t i = 0; i < s.q.size(); ++i) {
    if (s.q[i].empty()) continue;
    double mean = 0.0;
    for (double q : s.q[i]) mean += q / static_cast<double>(s.q[i].size());
    if (std::fabs(mean - r.river) > carries.value) {
      carries.value = std::fabs(mean - r.river);
      std::ostringstream w;
      w << "column " << i + 1 << " carries " << mean << " m^3/s of " << r.river << " on the mean from " << r.settled
        << " h";
      carries.where = w.str();
    }
    const double first = swing(s, i, r.settled, mid), second = swing(s, i, mid, r.hours);
    const double bound = std::max(0.01 * r.river, first * std::exp(-k * dt));
    if (second - bound > worst) {
      worst = second - bound;
      std::ostringstream w;
      w << "column " << i + 1 << " swings by " << first << " m^3/s from " << r.settled << " h to " << mid
        << " h and by " << second << " from then to " << r.hours << " h (friction alone leaves "
        << first * std::exp(-k * dt) << ")";
      steady = {"settles", second, bound, w.str()};
    }
  }
  return {carries, steady};
}

// At rest: no level moves by more than sixteen roundings of the largest bed height or
// depth in play, delta = 16 eps L, and no wet cell's current exceeds what a long wave of
// that height drives, delta sqrt(g / h).
std::vector<Finding> at_rest(const Case& c, const Outcome& o) {
  const Grid& g = c.grid;
  const Records& rec = o.rec;
  double scale = 1.0;
  for (const Cell& k : g.cells) scale = std::max(scale, std::fabs(k.z));
  const double delta = 16.0 * EPS * scale;
  Finding level{"lake level at rest", 0.0, delta, ""}, current{"lake current at rest", 0.0, 0.0, ""};
  double worst_ratio = -1.0;
  for (std::size_t t = 1; t < rec.t.size(); ++t)
    for (std::size_t k = 0; k < g.cells.size(); ++k) {
      const double moved = std::fabs(rec.level[t][k] - rec.level[0][k]);
      if (moved > level.value) {
        level.value = moved;
        std::ostringstream w;
        w << at(g, k, rec.t[t]) << ": level " << rec.level[t][k] << " m from " << rec.level[0][k] << " m";
        level.where = w.str();
      }
      if (!wet(rec.eta[t][k])) continue;
      const double h = std::max(rec.eta[t][k] - g.cells[k].z, 1e-3);
      const double speed = std::hypot(rec.u[t][k], rec.v[t][k]), bound = delta * std::sqrt(G / h);
      if (speed / bound > worst_ratio) {
        worst_ratio = speed / bound;
        std::ostringstream w;
        w << at(g, k, rec.t[t]) << ", " << h << " m deep";
        current = {"lake current at rest", speed, bound, w.str()};
      }
    }
  return {level, current};
}

// Flat: water some metres deep under a slow tide rises and falls with it, level to the
// tide's rise over the time a long wave crosses the basin, L / sqrt(g h): the water at
// the far side follows the tide that much later, and the mean level of the basin lies
// between. Twice that bounds the departure of any cell's level from the basin's mean at
// every record: the one half for the tide's lag, the other for the long waves the
// wetting of a cell sets off, which ring in a closed basin whose deep water friction
// barely damps (on a Cartesian grid the same bed's levels stand within a tenth of the
// bound at every step). The cells that count stand deeper than the drying depth: a cell
// just wetted on a crest holds its film on its bed, below the water about it.
std::vector<Finding> flat(const Case& c, const Outcome& o) {
  const Row& r = *c.row;
  const Grid& g = c.grid;
  const Records& rec = o.rec;
  double rise = 0.0;  // the tide's fastest rise (m/s): the half cosine's at its middle
  for (std::size_t k = 0; k + 1 < r.tide.size(); ++k)
    rise = std::max(rise, std::fabs(r.tide[k + 1].second - r.tide[k].second) * M_PI /
                              (2.0 * (r.tide[k + 1].first - r.tide[k].first) * 3600.0));
  double shallow = 1e30, length = std::max(r.bed.nx, r.bed.ny) * r.bed.dx;
  for (const Cell& k : g.cells)
    if (k.z < -HDRY) shallow = std::min(shallow, -k.z);
  const double bound = 2.0 * rise * length / std::sqrt(G * shallow);
  Finding worst{"level flat under the tide", 0.0, bound, ""};
  for (std::size_t t = 1; t < rec.t.size(); ++t) {
    double area = 0.0, sum = 0.0;
    std::vector<std::size_t> deep;
    for (std::size_t k = 0; k < g.cells.size(); ++k)
      if (wet(rec.eta[t][k]) && rec.level[t][k] - g.cells[k].z > HDRY) {
        deep.push_back(k);
        area += g.cells[k].area();
        sum += g.cells[k].area() * rec.level[t][k];
      }
    for (std::size_t k : deep) {
      const double off = std::fabs(rec.level[t][k] - sum / area);
      if (off > worst.value) {
        std::ostringstream w;
        w << at(g, k, rec.t[t]) << ": level " << rec.level[t][k] << " m, the basin's mean " << sum / area << " m";
        worst = {"level flat under the tide", off, bound, w.str()};
      }
    }
  }
  return {worst};
}

std::vector<Finding> findings(const Case& c, const Outcome& o) {
  if (o.r.status != 0) return {{"run", static_cast<double>(o.r.status), 0.0, "exit status; the run's screen ends\n" +
                                    o.r.out.substr(o.r.out.size() > 3000 ? o.r.out.size() - 3000 : 0)}};
  if (!o.trouble.empty()) return {{"outputs", 1.0, 0.0, o.trouble}};
  std::vector<Finding> f = water(c, o);
  for (const Finding& x : beds(c, o)) f.push_back(x);
  if (c.row->flat)
    for (const Finding& x : flat(c, o)) f.push_back(x);
  const Forcing k = c.row->forcing;
  if (k == Forcing::none) {
    for (const Finding& x : at_rest(c, o)) f.push_back(x);
    return f;
  }
  if (k != Forcing::river_to_sea) return f;
  if (!c.grid.nodes)
    for (const Finding& x : head(c, o)) f.push_back(x);
  for (const Finding& x : settles(c, o)) f.push_back(x);
  return f;
}

}  // namespace

// Every row of the table under each solver and grid it runs on, three runs at a time,
// one thread each; a failure names the row, the solver, the grid, the check, the value
// found and its bound, and where.
TEST(WaterSweep, water_at_bed_steps_keeps_its_volume_its_head_its_steady_state_and_its_rest) {
  OUT_NEED_H5PY();
  const std::vector<Row> rows = sweep_rows();
  const std::vector<std::pair<Solver, GridKind>> runs_on = {
      {Solver::implicit, GridKind::cartesian},      {Solver::implicit, GridKind::telescoping},
      {Solver::implicit, GridKind::mesh},           {Solver::explicit_step, GridKind::cartesian},
      {Solver::explicit_step, GridKind::telescoping}};
  std::vector<Case> cases;
  for (const Row& r : rows) {
    if (!r.runs.empty()) {
      for (const RunOn& run : r.runs) cases.push_back(make_case(r, run.solver, run.kind));
      continue;
    }
    for (const auto& [s, k] : runs_on)
      if ((!r.explicit_only || s == Solver::explicit_step) &&
          (r.explicit_telescoping || s != Solver::explicit_step || k != GridKind::telescoping))
        cases.push_back(make_case(r, s, k));
  }

  std::vector<Outcome> outcomes(cases.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::future<void>> workers;
  for (int w = 0; w < 3; ++w)
    workers.push_back(std::async(std::launch::async, [&] {
      for (std::size_t c = next++; c < cases.size(); c = next++) outcomes[c] = run(cases[c]);
    }));
  for (auto& w : workers) w.get();

  std::ostringstream table;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const Case& k = cases[c];
    for (const Finding& f : findings(k, outcomes[c])) {
      if (!f.failed()) continue;
      std::ostringstream line;
      line << k.row->name << " | " << name_of(k.solver) << " | " << name_of(k.kind) << " | " << f.check << ": "
           << f.value << " > bound " << f.bound;
      table << line.str() << "\n";
      ADD_FAILURE() << line.str() << "\n  " << f.where;
    }
  }
  if (!table.str().empty()) std::cout << "Rows that fail (row | solver | grid | check: value > bound):\n" << table.str();
}
