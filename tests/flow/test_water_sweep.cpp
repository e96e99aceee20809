// A water sweep through the program: one table of small beds that meet the flow with
// bed steps (steps up and down, a dry crest, a ledge into a pool left dry or drowned, a
// dry shelf, an island, a puddle beside a river, a tidal flat), each run by both flow
// solvers on the grids they take (the implicit step on a Cartesian grid, a telescoping
// grid and a mesh of quadrilaterals; the explicit step on the first two), and each run
// held to the water's own laws:
//   water    the water the basin stores is the water that came in less what went out,
//            to the round-off of the water moved;
//   head     no wet cell stands above the water that feeds it by more than that water's
//            velocity head;
//   settles  a steady river into a held sea settles, every section carrying the river;
//   at rest  a lake at rest beside dry cells stays at rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <future>
#include <random>
#include <iostream>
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

// A bed of nx by ny base cells of dx metres: z(i, j) is the bed above datum of column i
// and row j (both from 1, rows from the south). On the telescoping grid the base
// columns refine[0] to refine[1] are cut into cells of dx / 2, so that a transition
// lies beside the bed's step.
struct Bed {
  int nx, ny;
  double dx;
  std::function<double(int i, int j)> z;
  int refine[2];
};

enum class Forcing {
  river_to_sea,  // a river at the west column, the sea held at the east column
  river_only,    // a closed basin but for a river at the west column
  tide,          // a flood tide from datum to 1 m at the west column
  none,          // a lake at rest at datum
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
  int record = 10;                  // minutes between records
  double settled = 0.0;         // the flow counts as settled from this time on (h)
  double imp_dt = 60.0, exp_dt = 1.0;  // steps (s)
  bool explicit_only = false;  // run by the explicit step alone
  bool explicit_telescoping = true;  // run by the explicit step on the telescoping grid too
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
  const char* all = std::getenv("TAV_WATER_SWEEP_ALL");
  std::vector<unsigned> seeds = {1, 2, 3, 4, 21, 39, 40};
  if (all != nullptr && std::string(all) == "1") {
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
                  .hours = 4.0, .record = 2, .settled = 2.0, .exp_dt = 2.0};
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
                   .hours = 4.0, .record = 2, .settled = 2.0, .exp_dt = 2.0};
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
  std::vector<Row> rows = {steps, crest, ledge, drowned, shelf, island, puddle, flat, corner, spill, spill_pool, pits,
                           pools, level, wide,
          // The lakes: each bed with some of its cells dry.
          lake(steps, -1.0),    // the block 0.5 m above the lake
          lake(crest, 0.1),     // the crest dry, the basin's head 0.1 m deep
          lake(ledge, 0.5),     // the ledge dry, the pool 4.5 m deep
          lake(drowned, -1.5),  // the ledge 0.5 m above the pool
          lake(shelf, 0.0), lake(island, 0.0),
          lake(puddle, 0.0),    // the puddle a pond of its own on the dry ledge
          lake(flat, 0.0),
          lake(pits, 0.0)};    // the pits of the upper reach ponds of their own
  for (const Row& r : random_rows()) rows.push_back(r);
  return rows;
}

// ---- Grids ----

enum class Solver { implicit, explicit_step };
enum class GridKind { cartesian, telescoping, mesh };
const char* name_of(Solver s) { return s == Solver::implicit ? "implicit" : "explicit"; }
const char* name_of(GridKind k) {
  return k == GridKind::cartesian ? "Cartesian" : k == GridKind::telescoping ? "telescoping" : "mesh";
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

// The strings of a Cartesian or telescoping grid: a boundary-id file of the cells of the
// west column the river or tide enters, and of the east column.
void cell_strings(Grid& g, const Row& r, const std::vector<int>& west, const std::vector<int>& east) {
  std::vector<std::vector<int>> strings;
  if (r.forcing != Forcing::none) strings.push_back(west);
  if (r.forcing == Forcing::river_to_sea) strings.push_back(east);
  for (const auto& s : strings)
    for (int id : s) g.forced[static_cast<std::size_t>(id - 1)] = true;
  g.files.push_back({"case.bid", bnd_run_test::bid_text(strings)});
  g.river_line = " CELLSTRING case.bid 1\n";
  g.sea_line = " CELLSTRING case.bid 2\n";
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
    if (l.x == 0 && west_string(r, j)) west.push_back(id);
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
  // The strings: the west side's nodes along the river's rows, the east side's nodes.
  int first = b.ny, last = 1;
  for (int j = 1; j <= b.ny; ++j)
    if (west_string(r, j)) first = std::min(first, j), last = std::max(last, j);
  const double ylo = first > 1 ? (first - 1) * b.dx + 0.5 * w : 0.0, yhi = last < b.ny ? last * b.dx - 0.5 * w : ys.back();
  const auto half = [](const std::vector<double>& v, std::size_t k, int side) {
    if (side < 0) return k == 0 ? v[0] : 0.5 * (v[k - 1] + v[k]);
    return k + 1 == v.size() ? v[k] : 0.5 * (v[k] + v[k + 1]);
  };
  std::vector<int> west, east;
  for (std::size_t j = 0; j < ys.size(); ++j)
    for (std::size_t i = 0; i < xs.size(); ++i) {
      g.cells.push_back({half(xs, i, -1), half(xs, i, 1), half(ys, j, -1), half(ys, j, 1), node_bed(xs[i], ys[j])});
      const int id = static_cast<int>(g.cells.size());
      const bool in_river = i == 0 && ys[j] >= ylo - 1e-6 && ys[j] <= yhi + 1e-6, at_sea = i + 1 == xs.size();
      if (in_river) west.push_back(id);
      if (at_sea) east.push_back(id);
      g.forced.push_back((r.forcing != Forcing::none && in_river) || (r.forcing == Forcing::river_to_sea && at_sea));
    }
  std::vector<std::vector<int>> strings;
  if (r.forcing != Forcing::none) strings.push_back(west);
  if (r.forcing == Forcing::river_to_sea) strings.push_back(east);
  g.text = lattice_mesh_2dm(xs, ys, [&](double x, double y) { return -node_bed(x, y); }, strings);
  g.river_line = " NODESTRING case.2dm 1\n";
  g.sea_line = " NODESTRING case.2dm 2\n";
  return g;
}

Grid grid_of(const Row& r, GridKind k) {
  Grid g = k == GridKind::mesh ? mesh_grid(r) : cell_grid(r, k == GridKind::telescoping);
  link(g);
  return g;
}

// ---- A run ----

// The flood tide: a half cosine from datum to 1 m over the run, every quarter hour.
std::string tide_series(double hours) {
  std::ostringstream s;
  const int n = static_cast<int>(std::lround(4.0 * hours));
  s << "XYS 1 " << n + 1 << " \"flood\"\n";
  for (int k = 0; k <= n; ++k) s << 0.25 * k << " " << 0.5 * (1.0 - std::cos(M_PI * k / n)) << "\n";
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
  cards << "HYDRO_TIMESTEP " << dt << "\nDURATION_RUN " << row.hours << "\nMANNINGS_N_CONSTANT 0.025\nDRYING_DEPTH " << HDRY << "\n";
  if (row.ramp > 0.0) cards << "RAMP_DURATION " << row.ramp << " hrs\n";
  if (s == Solver::implicit) cards << "WATER_BALANCE ON\n";
  cards << "TIME_LIST_1 1 0 " << 60.0 * row.hours << " " << row.record << " min\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n"
        << "PRESSURE_OUTPUT ON\n";
  std::ostringstream flux, sea;
  flux << "  FLUX_VALUE " << row.river << "\n  FLUX_UNITS m^3/s/boundary\n";
  sea << "  WSE_CONSTANT " << row.sea << "\n";
  if (row.forcing == Forcing::river_to_sea || row.forcing == Forcing::river_only)
    cards << block(c.grid.river_line, "FLUX", flux.str());
  if (row.forcing == Forcing::river_to_sea) cards << block(c.grid.sea_line, "WSE", sea.str());
  if (row.forcing == Forcing::tide) {
    write_file(c.dir / "tide.xys", tide_series(row.hours));
    cards << block(c.grid.river_line, "WSE", "  WSE_CURVE tide.xys\n  TIME_INTERP_ORDER 1\n");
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
    // The run's own balance closes to the round-off of the water it moved and of its
    // single-precision cumulative sums, rounded once a step.
    double moved = 0.0, closure = 1e30;
    std::istringstream in(o.r.out);
    const std::string title = " Cumulative Water Percent Mass Error:";
    for (std::string l; std::getline(in, l);)
      if (l.rfind(title, 0) == 0) {
        const std::size_t of = l.find(" % of "), b = l.find("balance ");
        moved = std::stod(l.substr(of + 6));
        closure = std::stod(l.substr(b + 8));
      }
    const double sums = std::fabs(bal.back().strings.storage) + std::fabs(bal.back().strings.efflux);
    std::ostringstream w;
    w << "the cumulative balance " << closure << " m^3 of " << moved << " m^3 moved";
    f.push_back({"balance line closes", std::fabs(closure), 4.0 * EPS * (moved + c.steps * sums), w.str()});
  }
  return f;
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

std::vector<Finding> findings(const Case& c, const Outcome& o) {
  if (o.r.status != 0) return {{"run", static_cast<double>(o.r.status), 0.0, "exit status; the run's screen ends\n" +
                                    o.r.out.substr(o.r.out.size() > 3000 ? o.r.out.size() - 3000 : 0)}};
  if (!o.trouble.empty()) return {{"outputs", 1.0, 0.0, o.trouble}};
  std::vector<Finding> f = water(c, o);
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
  for (const Row& r : rows)
    for (const auto& [s, k] : runs_on)
      if ((!r.explicit_only || s == Solver::explicit_step) &&
          (r.explicit_telescoping || s != Solver::explicit_step || k != GridKind::telescoping))
        cases.push_back(make_case(r, s, k));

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
