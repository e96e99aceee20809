// Runs of the implicit step through the program: a river off a ledge higher than the
// water over it, a river poured onto one or two dry cells of a ledge, beside a puddle or
// not, a river over a dry crest and a tide up a flat on every kind of grid, a beach of
// triangles flooding and drying beside its quadrilateral twin, a basin of random
// triangles under the higher-order momentum schemes, a closed basin started from the
// velocities of a dataset, and the length of a run in seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "boundaries/bnd_run_fixtures.h"
#include "explicit/exp_test_grids.h"
#include "flow/flow_test_support.h"
#include "output/out_fixtures.h"
#include "support/mesh_text.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using bnd_run_test::bid_text;
using bnd_run_test::boundary;
using bnd_run_test::cart_grid;
using bnd_run_test::column_ids;
using bnd_run_test::run_case;
using out_test::steps_of;

namespace {

// The "Percent Mass Error" value of the last line beginning with `title`.
double last_percent_error(const std::string& out, const std::string& title) {
  double e = 1e30;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    if (l.rfind(title, 0) == 0) e = std::stod(l.substr(l.find(':') + 1));
  return e;
}

}  // namespace

// A river of 10 m^3/s comes onto an emergent ledge (10 x 3 cells of 100 m, bed +0.5 m
// and +0.3 m in the first two columns, -2 m beyond) and falls into a sea held at datum
// at the east end. Every section carries the river once the run has settled (4 h): the
// written cell velocities over the cell depths within 5 % of 10 m^3/s, the ledge's
// cells, into which the river comes and out of which it falls over the steps, included.
// The jet that falls into the deep water raises its level downstream by its momentum,
// q (u_jet - u)/(g h), about a millimetre; no cell stands 2 cm below the sea. (Taking
// the face between ledge and pool at the level and depth interpolated across the step,
// the pool cell at the foot took the speed of the water above it, 216 m^3/s through
// its section, and stood 8 cm below the sea.) The water balance of a steady river is
// taken against the water that went through: round-off, not 100 %.
TEST(ImplicitRun, a_river_off_an_emergent_ledge_carries_its_discharge_through_every_section) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("imprun_ledge");
  const int nx = 10, ny = 3;
  const double dx = 100.0, Q = 10.0;
  const auto bed = [](int i) { return i == 1 ? 0.5 : i == 2 ? 0.3 : -2.0; };  // above datum
  write_file(dir / "case.cart", cart_grid(nx, ny, dx, dx, [&](int i, int) { return -bed(i); }));
  write_file(dir / "ends.bid", bid_text({column_ids(nx, ny, 1), column_ids(nx, ny, nx)}));
  const ProcessResult r = run_case(dir, "HYDRO_TIMESTEP 60.0\nDURATION_RUN 4.0\nMANNINGS_N_CONSTANT 0.025\n"
                                        "WATER_BALANCE ON\nTIME_LIST_1 1 4 4 1\nWSE_OUT_TIMES_LIST 1\n"
                                        "VEL_OUT_TIMES_LIST 1\n" +
                                            boundary("ends.bid", 1, "FLUX",
                                                     "  FLUX_VALUE 10.0\n  FLUX_UNITS m^3/s/boundary\n") +
                                            boundary("ends.bid", 2, "WSE", "  WSE_CONSTANT 0.0\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  const auto eta = steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
  const auto vel = steps_of(dir / "case_sol.h5", "Simulation/Current_Velocity");
  ASSERT_EQ(eta.size(), 1u);
  ASSERT_EQ(vel.size(), 1u);
  for (int i = 1; i <= nx; ++i) {
    double q = 0.0;
    for (int j = 1; j <= ny; ++j) {
      const int p = (j - 1) * nx + i - 1;
      ASSERT_GT(eta[0][p], bed(i)) << "column " << i << " row " << j << " is dry";
      q += vel[0][2 * p] * (eta[0][p] - bed(i)) * dx;
      if (bed(i) < 0.0) {
        EXPECT_GT(eta[0][p], -0.02) << "column " << i << " row " << j;
      }
    }
    EXPECT_NEAR(q, Q, 0.05 * Q) << "column " << i;
  }
  EXPECT_LT(std::fabs(last_percent_error(r.out, " Current Water Percent Mass Error:")), 0.01) << r.out;
}

// A river of 30 m^3/s runs over a flat ledge (10 x 3 cells of 100 m, bed +1 m in the
// first two, three or four columns, -4 m beyond) and from its brink into a pool held at
// the east end: at datum, the water falling freely from the brink, or about the ledge's
// crest, below it, at it and above it, drowning the brink, or well above it, a deep pool
// over a drowned bed step (2, 3 and 6 m: the run starts with the water at the pool's
// level, the grid and the pool lowered by it, as a pool that has long stood there).
// Once the run has settled (1 h) every section carries the river: the written cell
// velocities times the cell depths within 1 % of 30 m^3/s, on the ledge as in the pool.
// Towards the brink the water surface falls ever faster (some 7 cm in the last 100 m,
// whether the water falls freely from the brink or the pool drowns it by 5 cm); the
// ledge's cells keep the velocities of the water they pass. (The momentum the brink
// cell's velocity held beyond its faces was handed back up the ledge to the cell before
// it, which wrote the velocity of its face towards the brink, 12.8 % more than the river
// at a free fall, 12.6 % with the pool at 1.05 m; on cells of 100 m the momentum balance
// of the cells in the fall ran their velocities 3 % to 6 % ahead of the water they pass;
// a drowned brink cell was held to the speed of its face over the crest at the depth of
// the water the two cells hold above the crest together, writing 12.6 % less than the
// river at 1.05 m; and the faces at the step, carrying the mean of the two cells'
// velocities over the face depth, made the level rise across the step to hold the flux
// to the river, which slowed the brink cell and the cell at its foot: 28.96 and 25.46
// m^3/s at 2 m, 27.76 and 24.32 at 3 m, 28.59 and 28.05 at 6 m.) The water balance of
// the steady river closes to round-off.
TEST(ImplicitRun, the_written_velocities_on_a_flat_ledge_carry_the_river_over_its_brink_free_or_drowned) {
  OUT_NEED_H5PY();
  const int nx = 10, ny = 3;
  const double dx = 100.0, Q = 30.0;
  struct Case {
    int ledge;          // columns of ledge
    double tail;        // level of the pool at the east end (m above the datum of the beds)
    bool full = false;  // the run starts with the water at the pool's level
  };
  const std::vector<Case> cases = {{2, 0.0},  {3, 0.0},  {4, 0.0},  {3, 0.95}, {3, 1.0},
                                   {2, 1.0},  {3, 1.05}, {3, 1.15}, {4, 1.15}, {3, 1.5},
                                   {3, 2.0, true}, {3, 3.0, true}, {3, 6.0, true}};
  // A run starts with its water at datum: a pool that starts full has its beds and level
  // lowered by its level.
  const auto lowered = [](const Case& c) { return c.full ? c.tail : 0.0; };
  const auto name = [](const Case& c) {
    std::ostringstream s;
    s << c.ledge << " columns of ledge, pool at " << c.tail << " m";
    return s.str();
  };
  std::vector<fs::path> dirs;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const int n = cases[c].ledge;
    const double d = lowered(cases[c]);
    const fs::path dir = scratch_dir("imprun_flat_ledge_" + std::to_string(c));
    write_file(dir / "case.cart",
               cart_grid(nx, ny, dx, dx, [n, d](int i, int) { return (i <= n ? -1.0 : 4.0) + d; }));
    write_file(dir / "ends.bid", bid_text({column_ids(nx, ny, 1), column_ids(nx, ny, nx)}));
    std::ostringstream tail;
    tail << "  WSE_CONSTANT " << cases[c].tail - d << "\n";
    write_file(dir / "case.tavcards",
               "GRID_FILE case.cart\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\nMANNINGS_N_CONSTANT 0.025\n"
               "WATER_BALANCE ON\nTIME_LIST_1 1 1 1 1\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n" +
                   boundary("ends.bid", 1, "FLUX", "  FLUX_VALUE 30.0\n  FLUX_UNITS m^3/s/boundary\n") +
                   boundary("ends.bid", 2, "WSE", tail.str()) + "END_PARAMETERS\n");
    dirs.push_back(dir);
  }
  // Three runs at a time.
  std::vector<ProcessResult> results(cases.size());
  for (std::size_t first = 0; first < cases.size(); first += 3) {
    std::vector<std::future<ProcessResult>> runs;
    for (std::size_t c = first; c < std::min(cases.size(), first + 3); ++c)
      runs.push_back(std::async(std::launch::async, [dir = dirs[c]] { return run_tav({"case.tavcards"}, dir); }));
    for (std::size_t c = first; c < first + runs.size(); ++c) results[c] = runs[c - first].get();
  }
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const int n = cases[c].ledge;
    const ProcessResult& r = results[c];
    ASSERT_EQ(r.status, 0) << name(cases[c]) << "\n" << r.out;
    const auto eta = steps_of(dirs[c] / "case_sol.h5", "Simulation/Water_Elevation");
    const auto vel = steps_of(dirs[c] / "case_sol.h5", "Simulation/Current_Velocity");
    ASSERT_EQ(eta.size(), 1u);
    ASSERT_EQ(vel.size(), 1u);
    for (int i = 1; i <= nx; ++i) {
      const double bed = (i <= n ? 1.0 : -4.0) - lowered(cases[c]);
      double q = 0.0;
      for (int j = 1; j <= ny; ++j) {
        const int p = (j - 1) * nx + i - 1;
        ASSERT_GT(eta[0][p], bed) << name(cases[c]) << ": column " << i << " row " << j << " is dry";
        q += vel[0][2 * p] * (eta[0][p] - bed) * dx;
      }
      EXPECT_NEAR(q, Q, 0.01 * Q) << name(cases[c]) << ": column " << i;
    }
    EXPECT_LT(std::fabs(last_percent_error(r.out, " Current Water Percent Mass Error:")), 0.01)
        << name(cases[c]) << "\n" << r.out;
  }
}

namespace {

// A river poured onto dry cells of a flat ledge (bed +1 m in the first three columns,
// -4 m beyond, the pool held at datum at the east end), 60 s steps for an hour, the
// river's cells and any puddles given by column and row (from 1, rows from the south);
// a puddle's bed lies 0.5 m below datum, so it holds water at the start. On a
// telescoping grid one column is cut into cells of half the size, and a cell given
// there is the south-western of its four. The river's cells fill until they
// wet and the river runs on off them, over the ledge and down into the pool, the cells
// it runs into wetting in turn: after the hour every cell is written wet (the water
// spreads over the flat ledge), the puddles filled above the ledge's bed, the river's
// cells stand a few tenths of a metre deep (the critical depth of 30 m^3/s over one
// cell of 100 m is 0.21 m, over the whole ledge of three 0.10 m), every column of the
// pool carries the river (the cell velocities times depths within 5 %, the fall
// spreading across the pool) and the pool passes on what the river brings: over the
// last ten minutes its storage changes by less than 1 % of the inflow.
struct LedgeRiver {
  std::string name;
  int nx, ny;
  double dx, Q;
  std::vector<std::pair<int, int>> river, puddles;
  int cut = 0;  // the column cut into cells of half the size on a telescoping grid (0: Cartesian)
};

void expect_the_river_runs_off_the_ledge(const std::vector<LedgeRiver>& cases) {
  OUT_NEED_H5PY();
  const auto bed_of = [](int column) { return column <= 3 ? 1.0 : -4.0; };
  // The output cells of a case: column (from 1), width across the flow (m) and bed.
  struct Cell {
    int column;
    double width, bed;
  };
  std::vector<std::vector<Cell>> cells(cases.size());
  std::vector<std::vector<int>> river(cases.size()), puddles(cases.size());  // positions in the output
  std::vector<fs::path> dirs;
  std::vector<std::future<ProcessResult>> runs;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const LedgeRiver& k = cases[c];
    const fs::path dir = scratch_dir("imprun_dry_cell_river_" + std::to_string(c));
    const auto given = [](const std::vector<std::pair<int, int>>& v, int column, int row) {
      return std::find(v.begin(), v.end(), std::make_pair(column, row)) != v.end();
    };
    std::vector<int> ids, sea;
    std::string grid;
    if (k.cut == 0) {
      grid = "case.cart";
      write_file(dir / grid, cart_grid(k.nx, k.ny, k.dx, k.dx, [&](int i, int j) {
                   return given(k.puddles, i, j) ? 0.5 : -bed_of(i);
                 }));
      for (int j = 1; j <= k.ny; ++j)
        for (int i = 1; i <= k.nx; ++i) {
          const int p = static_cast<int>(cells[c].size());
          cells[c].push_back({i, k.dx, given(k.puddles, i, j) ? -0.5 : bed_of(i)});
          if (given(k.river, i, j)) ids.push_back(p + 1);
          if (given(k.puddles, i, j)) puddles[c].push_back(p);
        }
      sea = column_ids(k.nx, k.ny, k.nx);
    } else {
      grid = "case.tel";
      const float h = static_cast<float>(k.dx / 2.0);
      const std::vector<TelLeaf> leaves = patch_leaves(k.nx, k.ny, k.cut - 1, k.cut);
      const auto column = [](const TelLeaf& l) { return l.x / 2 + 1; };
      const auto at = [&](const std::vector<std::pair<int, int>>& v, const TelLeaf& l) {
        return l.x % 2 == 0 && l.y % 2 == 0 && given(v, column(l), l.y / 2 + 1);
      };
      write_file(dir / grid, tel_text_of("ledge", leaves, 2 * k.nx, 2 * k.ny, h, [&](std::size_t n) {
                   return static_cast<float>(at(k.puddles, leaves[n]) ? 0.5 : -bed_of(column(leaves[n])));
                 }));
      for (std::size_t n = 0; n < leaves.size(); ++n) {
        const TelLeaf& l = leaves[n];
        cells[c].push_back({column(l), h * l.s, at(k.puddles, l) ? -0.5 : bed_of(column(l))});
        if (at(k.river, l)) ids.push_back(static_cast<int>(n) + 1);
        if (at(k.puddles, l)) puddles[c].push_back(static_cast<int>(n));
        if (l.x + l.s == 2 * k.nx) sea.push_back(static_cast<int>(n) + 1);
      }
    }
    for (int id : ids) river[c].push_back(id - 1);
    write_file(dir / "ends.bid", bid_text({ids, sea}));
    std::ostringstream q;
    q << "  FLUX_VALUE " << k.Q << "\n  FLUX_UNITS m^3/s/boundary\n";
    write_file(dir / "case.tavcards",
               "GRID_FILE " + grid + "\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\nMANNINGS_N_CONSTANT 0.025\n"
               "WATER_BALANCE ON\nTIME_LIST_1 1 1 1 1\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n" +
                   boundary("ends.bid", 1, "FLUX", q.str()) + boundary("ends.bid", 2, "WSE", "  WSE_CONSTANT 0.0\n") +
                   "END_PARAMETERS\n");
    dirs.push_back(dir);
    runs.push_back(std::async(std::launch::async, [dir] { return run_tav({"case.tavcards"}, dir); }));
  }
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const LedgeRiver& k = cases[c];
    SCOPED_TRACE(k.name);
    const ProcessResult r = runs[c].get();
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(count_in(r.out, "WARNING: River inflow onto dry cells"), 1u) << r.out;
    const auto eta = steps_of(dirs[c] / "case_sol.h5", "Simulation/Water_Elevation");
    const auto vel = steps_of(dirs[c] / "case_sol.h5", "Simulation/Current_Velocity");
    ASSERT_EQ(eta.size(), 1u);
    ASSERT_EQ(vel.size(), 1u);
    ASSERT_EQ(eta[0].size(), cells[c].size());
    for (int p : river[c]) {
      EXPECT_GT(eta[0][p] - 1.0, 0.1) << "river cell " << p + 1;
      EXPECT_LT(eta[0][p] - 1.0, 1.0) << "river cell " << p + 1;
    }
    for (int p : puddles[c]) EXPECT_GT(eta[0][p], 1.0) << "puddle " << p + 1;
    std::vector<double> q(static_cast<std::size_t>(k.nx) + 1, 0.0);
    for (std::size_t p = 0; p < cells[c].size(); ++p) {
      const Cell& cell = cells[c][p];
      EXPECT_GT(eta[0][p], cell.bed) << "column " << cell.column << ", cell " << p + 1 << " is dry";
      if (eta[0][p] > cell.bed) q[cell.column] += vel[0][2 * p] * (eta[0][p] - cell.bed) * cell.width;
    }
    for (int i = 4; i <= k.nx; ++i) EXPECT_NEAR(q[i], k.Q, 0.05 * k.Q) << "column " << i;
    const std::vector<StepBalance> bal = cumulative_balances(r.out);
    ASSERT_EQ(bal.size(), 60u);
    EXPECT_LT(std::fabs(bal[59].strings.storage - bal[49].strings.storage), 0.01 * k.Q * 600.0);
    EXPECT_LT(std::fabs(last_percent_error(r.out, " Cumulative Water Percent Mass Error:")), 0.01) << r.out;
  }
}

}  // namespace

// A river of 30 m^3/s poured onto one or two dry cells of the ledge: onto the middle
// cell of the first column of three rows, onto its two southern cells, onto the two
// middle cells of five rows, and onto the middle cell of three rows of a telescoping
// grid. (The cells of one or two river cells, with at most one wet neighbour beside the
// river's ghost or in a strip two cells wide, were taken out of the flow at every step
// whatever their depth: the river piled up in them, 10.8 m after an hour on one cell
// and 11.8 m after two on two, written as dry or with the ledge dry beside them, the
// pool carrying nothing.)
TEST(ImplicitRun, a_river_poured_onto_one_or_two_dry_cells_runs_off_them_into_the_pool) {
  expect_the_river_runs_off_the_ledge({{"one cell of three rows", 10, 3, 100.0, 30.0, {{1, 2}}, {}},
                                       {"two cells of three rows", 10, 3, 100.0, 30.0, {{1, 1}, {1, 2}}, {}},
                                       {"two cells of five rows", 10, 5, 100.0, 30.0, {{1, 2}, {1, 3}}, {}},
                                       {"one cell of three rows, telescoping", 10, 3, 100.0, 30.0, {{1, 2}}, {}, 2}});
}

// A river poured onto one dry cell of the ledge beside a puddle, wet at the start: the
// puddle fills and the river runs on past it over the ledge into the pool, wherever
// the puddle lies beside the river: 30 m^3/s onto the middle cell of the first column
// of three rows of 100 m cells with the puddle downstream of it or north of it, on a
// telescoping grid with the puddle in the cut column or with the ledge's last column
// cut, and 10 m^3/s onto the middle cell of the first column of nine rows of twenty
// cells of 50 m with the puddle downstream (the critical depth of the river over one
// cell 0.16 m). (The shallow ledge beside the river had wet cells on both sides of it
// when the river's course was found, so the course ended at the river's cell; the strip
// tests then dried the ledge from its far edge back, and the puddle with it, leaving
// the river's cell without a wet neighbour: the river piled up in it, 9.65 m deep after
// the hour on three rows and 13.2 m on nine, the pool carrying nothing.)
TEST(ImplicitRun, a_river_beside_a_puddle_fills_it_and_runs_on_into_the_pool) {
  expect_the_river_runs_off_the_ledge({{"three rows, the puddle downstream", 10, 3, 100.0, 30.0, {{1, 2}}, {{2, 2}}},
                                       {"three rows, the puddle north of it", 10, 3, 100.0, 30.0, {{1, 2}}, {{1, 3}}},
                                       {"telescoping, the puddle in the cut column", 10, 3, 100.0, 30.0, {{1, 2}},
                                        {{2, 2}}, 2},
                                       {"telescoping, the third column cut", 10, 3, 100.0, 30.0, {{1, 2}}, {{2, 2}}, 3},
                                       {"nine rows of 50 m", 20, 9, 50.0, 10.0, {{1, 5}}, {{2, 5}}}});
}

namespace {

// The ledge with a puddle beside the river as a mesh of quadrilaterals with a strip a fifth
// of a cell wide along every side of its base cells of 100 m (nx by ny), each node on the
// bed of the base cell it lies in, so that the bed steps across the strips: +1 m in the
// first three columns, -4 m beyond, the puddle's base cell at -0.5 m. The river comes in
// through the west side of its row's core (nodestring 1), the pool is held at the east
// side (nodestring 2).
std::string ledge_puddle_mesh(int nx, int ny, int river_row, std::pair<int, int> puddle) {
  const double d = 100.0;
  const std::vector<double> xs = strip_lattice_lines(nx, d), ys = strip_lattice_lines(ny, d);
  const auto base = [d](double x, int n) { return std::clamp(static_cast<int>(std::floor(x / d)) + 1, 1, n); };
  const auto bed = [&](double x, double y) {
    const int i = base(x, nx), j = base(y, ny);
    return std::make_pair(i, j) == puddle ? -0.5 : i <= 3 ? 1.0 : -4.0;
  };
  const int across = static_cast<int>(xs.size());
  std::vector<int> west, east;
  for (std::size_t j = 0; j < ys.size(); ++j) {
    if (ys[j] > (river_row - 1) * d && ys[j] < river_row * d) west.push_back(static_cast<int>(j) * across + 1);
    east.push_back(static_cast<int>(j + 1) * across);
  }
  return lattice_mesh_2dm(xs, ys, [&](double x, double y) { return -bed(x, y); }, {west, east});
}

// The water the step of the line " Current Water Percent Mass Error:" moved and its
// balance (m^3), step by step.
std::vector<std::pair<double, double>> step_balances(const std::string& out) {
  std::vector<std::pair<double, double>> v;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    if (l.rfind(" Current Water Percent Mass Error:", 0) == 0)
      v.push_back({std::stod(l.substr(l.find(" % of ") + 6)), std::stod(l.substr(l.find("balance ") + 8))});
  return v;
}

}  // namespace

// The river of 30 m^3/s poured onto one dry cell of the ledge beside a puddle, on a mesh
// whose bed steps across strips between the base cells (ledge_puddle_mesh), 60 s steps
// for an hour: three rows with the river and the puddle in the middle row, the puddle
// downstream of the river, and five rows with the river in the middle row and the puddle
// south of it in the next column. As the river's water reaches the strips about the
// puddle they wet, and the puddle, held dry while no wet cell joined it, joins the flow.
// Every step stores what enters: its balance closes to the single-precision round-off of
// the depths of its cells at either end of the step, two roundings of each cell's water
// column about datum, 2 eps sum A (|zb| + 2 m) (the levels stand below 2 m), and of the
// water it moved. (A strip beside the puddle took the speed of the puddle's deep column
// for the water falling from it into the puddle, the velocity the puddle started with
// from its neighbours when it joined the flow: the strip passed more than it held in one
// step, its level went below its bed, and the next step put it back on its bed: 25.8 m^3
// made in one step on three rows, 35.9 m^3 in the hour; 1.98 m^3 in one step on five.)
TEST(ImplicitRun, a_river_beside_a_puddle_on_a_mesh_stores_what_enters_at_every_step) {
  struct Case {
    const char* name;
    int ny, river_row;
    std::pair<int, int> puddle;
  };
  const std::vector<Case> cases = {{"three rows, the puddle downstream", 3, 2, {2, 2}},
                                   {"five rows, the puddle south of the river's row", 5, 3, {2, 2}}};
  const int nx = 10;
  std::vector<std::future<ProcessResult>> runs;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const fs::path dir = scratch_dir("imprun_mesh_puddle_" + std::to_string(c));
    write_file(dir / "case.2dm", ledge_puddle_mesh(nx, cases[c].ny, cases[c].river_row, cases[c].puddle));
    write_file(dir / "case.tavcards",
               "GRID_FILE case.2dm\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\nMANNINGS_N_CONSTANT 0.025\n"
               "RAMP_DURATION 1.0 hrs\nWATER_BALANCE ON\n"
               "BOUNDARY_BEGIN\n NODESTRING case.2dm 1\n FLUX_BEGIN\n  FLUX_VALUE 30.0\n  FLUX_UNITS m^3/s/boundary\n"
               " FLUX_END\nBOUNDARY_END\nBOUNDARY_BEGIN\n NODESTRING case.2dm 2\n WSE_BEGIN\n  WSE_CONSTANT 0.0\n"
               " WSE_END\nBOUNDARY_END\nEND_PARAMETERS\n");
    runs.push_back(std::async(std::launch::async, [dir] { return run_tav({"case.tavcards"}, dir); }));
  }
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(cases[c].name);
    const ProcessResult r = runs[c].get();
    ASSERT_EQ(r.status, 0) << r.out;
    // The water column of the base cells about datum: the ledge 1 m, the puddle 0.5 m,
    // the pool 4 m, each under levels below 2 m.
    double column = 0.0;
    for (int j = 1; j <= cases[c].ny; ++j)
      for (int i = 1; i <= nx; ++i)
        column += 1e4 * ((std::make_pair(i, j) == cases[c].puddle ? 0.5 : i <= 3 ? 1.0 : 4.0) + 2.0);
    const std::vector<std::pair<double, double>> steps = step_balances(r.out);
    ASSERT_GE(steps.size(), 60u);  // an hour of steps, and any halved on the way
    for (std::size_t s = 0; s < steps.size(); ++s)
      EXPECT_LE(std::fabs(steps[s].second), 2.0 * FLT_EPSILON * (column + steps[s].first))
          << "step " << s + 1 << ": " << steps[s].second << " m^3 of " << steps[s].first << " m^3 moved";
  }
}

namespace {

// A basin with a dry crest between the river and the water beyond, as a run of the
// implicit step sees it: the grid file, the boundary-id file (if any), the boundary
// blocks and the cards of the run.
struct CrestCase {
  std::string name;
  std::string grid_file, grid, bid, boundaries, cards;
  double inflow = 0.0;  // m^3 the river brings over the run (0: a tide, no river)
};

// The beds west to east of the crest basin: a pocket, the crest, and a fall beyond.
constexpr double CREST_BEDS[] = {-0.5, 0.5, 0.25, 0.0, -0.25, -0.5, -0.75, -1.0, -1.25, -1.5};

std::string river_block(const std::string& where) {
  return "BOUNDARY_BEGIN\n " + where + "\n FLUX_BEGIN\n  FLUX_VALUE 10.0\n  FLUX_UNITS m^3/s/boundary\n FLUX_END\n"
         "BOUNDARY_END\n";
}

std::string crest_cards(double step, const std::string& extra = "") {
  std::ostringstream s;
  s << "HYDRO_TIMESTEP " << step << "\nDURATION_RUN 2.0\nMANNINGS_N_CONSTANT 0.025\nWATER_BALANCE ON\n"
    << "TIME_LIST_1 1 0 120 10 min\nVEL_OUT_TIMES_LIST 1\n" << extra;
  return s.str();
}

// A Cartesian basin of nx by ny cells of 100 m with the river of 10 m^3/s into column 1.
CrestCase cart_crest(const std::string& name, int nx, int ny, const std::function<double(int)>& bed, double step,
                     const std::string& extra = "") {
  return {name,
          "case.cart",
          cart_grid(nx, ny, 100.0, 100.0, [&](int i, int) { return -bed(i); }),
          bid_text({column_ids(nx, ny, 1)}),
          river_block("CELLSTRING ends.bid 1"),
          crest_cards(step, extra),
          10.0 * 7200.0};
}

// The crest basin of 10 x 3 cells with its crest and the column beyond cut into cells
// of 50 m (a telescoping grid).
CrestCase tel_crest() {
  const int nx = 10, ny = 3;
  const std::vector<TelLeaf> leaves = patch_leaves(nx, ny, 1, 3);
  std::vector<int> river;
  for (std::size_t n = 0; n < leaves.size(); ++n)
    if (leaves[n].x == 0) river.push_back(static_cast<int>(n) + 1);
  return {"the crest basin on a telescoping grid",
          "case.tel",
          tel_text_of("crest", leaves, 2 * nx, 2 * ny, 50.0f,
                      [&](std::size_t n) { return static_cast<float>(-CREST_BEDS[leaves[n].x / 2]); }),
          bid_text({river}),
          river_block("CELLSTRING ends.bid 1"),
          crest_cards(60.0),
          10.0 * 7200.0};
}

// The crest basin as a mesh of 10 x 3 squares of 100 m whose nodes lie on the beds of the
// Cartesian basin's columns, the crest line at +0.5 m (the cells take the mean of their
// nodes: a pocket at -0.5 and 0 m, the crest cell at +0.375 m, the fall beyond); the
// river comes in through the west side, nodestring 1.
CrestCase mesh_crest() {
  const int nx = 10, ny = 3;
  const double lines[] = {-0.5, -0.5, 0.5, 0.25, 0.0, -0.25, -0.5, -0.75, -1.0, -1.25, -1.5};
  const auto node = [&](int i, int j) { return j * (nx + 1) + i + 1; };
  std::ostringstream s;
  s << "MESH2D\n";
  int id = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      s << "E4Q " << ++id << " " << node(i, j) << " " << node(i + 1, j) << " " << node(i + 1, j + 1) << " "
        << node(i, j + 1) << " 1\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) s << "ND " << node(i, j) << " " << 100.0 * i << " " << 100.0 * j << " " << -lines[i] << "\n";
  s << "NS";
  for (int j = 0; j < ny; ++j) s << " " << node(0, j);
  s << " -" << node(0, ny) << "\n";
  return {"the crest basin on a mesh of quadrilaterals", "case.2dm", s.str(), "",
          river_block("NODESTRING case.2dm 1"), crest_cards(60.0), 10.0 * 7200.0};
}

// A tidal flat of slope 1:100, 24 x 3 cells of 25 m from 2 m below datum at its sea
// string, under a tide of 1 m and 12 h from a cold start at datum: the three hours of its
// rise, which wet the flat column by column.
CrestCase tidal_flat() {
  const int nx = 24, ny = 3;
  return {"a tidal flat",
          "case.cart",
          cart_grid(nx, ny, 25.0, 25.0, [](int i, int) { return 2.0 - 0.25 * (i - 1); }),
          bid_text({column_ids(nx, ny, 1)}),
          "BOUNDARY_BEGIN\n CELLSTRING ends.bid 1\n HARMONIC_BEGIN\n  HARMONIC 30.0 1.0 90.0\n HARMONIC_END\n"
          "BOUNDARY_END\n",
          "HYDRO_TIMESTEP 60.0\nDURATION_RUN 3.0\nSTARTING_DATE_TIME 2000-01-01 00:00:00\nRAMP_DURATION 0.0 hrs\n"
          "MANNINGS_N_CONSTANT 0.025\nWATER_BALANCE ON\nTIME_LIST_1 1 0 180 10 min\nVEL_OUT_TIMES_LIST 1\n",
          0.0};
}

}  // namespace

// A river of 10 m^3/s comes into a closed basin at datum through its first column, whose
// bed lies at -0.5 m, fills it and runs over a dry crest at +0.5 m onto a bed falling
// away beyond (10 x 3 cells of 100 m, beds -0.5, +0.5, +0.25, 0, ... -1.5 m west to east,
// steps of 60 s, 2 h); the same on 20 x 5 cells (the bed falling on by 0.25 m a column),
// a pocket before a flat ledge at +0.5 m into a pool at -1.5 m, steps of 10 s, 100
// iterations allowed, the crest basin with its crest cut into cells of 50 m and on a
// mesh of quadrilaterals; and a tidal flat that a rising tide wets column by column.
// The basin stores what comes in: its storage changes by the river's 72000 m^3 (the
// balance line's four digits), and the cumulative water balance closes to the
// single-precision round-off of the water moved, well below 1e-5 of it. Every row
// carries the same water, so no row draws water from another: the cross-row velocities
// stay within 1 % of the fastest current. (Where a deep cell pushed its water up onto a
// crest, the face took the velocity of the water on the crest, a film of nothing where
// the crest had just wetted: the face lost all the water the deep cell brings, and the
// pressure part of that cell's pseudo-velocity drew water back down off the crest, out
// of a cell holding none above its bed, whose level the next step put back on its bed.
// The 10 x 3 basin held 195000 m^3, 40.7 % of the water moved, with 82 of 130 steps at
// the iteration limit and cross-row currents of 0.26 m/s; 20 x 5 cells 298000 m^3; the
// ledge 82980 m^3; steps of 10 s 78540 m^3; 100 iterations 127300 m^3; the telescoping
// basin 76290 m^3 and the mesh 75660 m^3; the tidal flat made 0.46 to 0.89 m^3 at each
// first wetting of a column, 13.3 m^3 in all, 3.4e-4 of the water moved.)
TEST(ImplicitRun, a_river_over_a_dry_crest_stores_what_enters_on_every_grid) {
  OUT_NEED_H5PY();
  const auto crest = [](int i) { return CREST_BEDS[i - 1]; };
  const auto long_fall = [](int i) { return i == 1 ? -0.5 : 0.5 - 0.25 * (i - 2); };
  const auto ledge = [](int i) { return i == 1 ? -0.5 : i <= 4 ? 0.5 : -1.5; };
  const std::vector<CrestCase> cases = {
      cart_crest("the crest basin", 10, 3, crest, 60.0),
      cart_crest("the crest basin of 20 x 5 cells", 20, 5, long_fall, 60.0),
      cart_crest("a flat ledge into a pool", 10, 3, ledge, 60.0),
      cart_crest("the crest basin, steps of 10 s", 10, 3, crest, 10.0),
      cart_crest("the crest basin, 100 iterations", 10, 3, crest, 60.0, "HYDRO_MAX_ITERATIONS 100\n"),
      tel_crest(),
      mesh_crest(),
      tidal_flat()};
  std::vector<fs::path> dirs;
  std::vector<std::future<ProcessResult>> runs;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const CrestCase& k = cases[c];
    const fs::path dir = scratch_dir("imprun_dry_crest_" + std::to_string(c));
    write_file(dir / k.grid_file, k.grid);
    if (!k.bid.empty()) write_file(dir / "ends.bid", k.bid);
    write_file(dir / "case.tavcards", "GRID_FILE " + k.grid_file + "\n" + k.cards + k.boundaries + "END_PARAMETERS\n");
    dirs.push_back(dir);
    runs.push_back(std::async(std::launch::async, [dir] { return run_tav({"case.tavcards"}, dir); }));
  }
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const CrestCase& k = cases[c];
    SCOPED_TRACE(k.name);
    const ProcessResult r = runs[c].get();
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<StepBalance> bal = cumulative_balances(r.out);
    ASSERT_FALSE(bal.empty());
    if (k.inflow > 0.0) {
      EXPECT_NEAR(bal.back().strings.storage, k.inflow, 1e-3 * k.inflow);
    }
    EXPECT_LT(std::fabs(last_percent_error(r.out, " Cumulative Water Percent Mass Error:")), 1e-3) << r.out;
    double u = 0.0, v = 0.0;
    for (const auto& s : steps_of(dirs[c] / "case_sol.h5", "Simulation/Current_Velocity"))
      for (std::size_t p = 0; p + 1 < s.size(); p += 2) {
        if (std::fabs(s[p]) > 900.0) continue;  // dry
        u = std::max(u, std::fabs(s[p]));
        v = std::max(v, std::fabs(s[p + 1]));
      }
    EXPECT_LE(v, 0.01 * u) << "cross-row current " << v << " m/s, fastest " << u << " m/s";
  }
}

namespace {

// A plane beach of slope 1:100 rising from 2 m below datum at x = 0 (40 by 4 squares
// of 10 m) as a ".2dm" mesh of quadrilaterals, or of the same squares cut into two
// triangles along diagonals that turn from square to square; the west side is
// nodestring 1.
std::string beach_mesh(bool triangles) {
  const int nx = 40, ny = 4;
  const double h = 10.0;
  std::vector<double> xs, ys;
  for (int i = 0; i <= nx; ++i) xs.push_back(i * h);
  for (int j = 0; j <= ny; ++j) ys.push_back(j * h);
  std::vector<int> west;
  for (int j = 0; j <= ny; ++j) west.push_back(j * (nx + 1) + 1);
  return node_lattice_2dm(xs, ys, triangles, 0.0, [&](int i, int) { return 2.0 - 0.01 * i * h; }, {west});
}

// The fastest current at the wet nodes over a run of the beach under a tide of 0.5 m
// and 4 hours at the nodestring, written every 10 minutes, under an advection scheme.
double beach_peak_speed(bool triangles, const std::string& scheme = "EXPONENTIAL") {
  const fs::path dir = scratch_dir(triangles ? "imprun_beach_tri" : "imprun_beach_quad");
  write_file(dir / "beach.2dm", beach_mesh(triangles));
  write_file(dir / "beach.tavcards",
             "GRID_FILE beach.2dm\nHYDRO_TIMESTEP 60.0 sec\nDURATION_RUN 4.0 hrs\n"
             "STARTING_DATE_TIME 2000-01-01 00:00:00\nMANNINGS_N_CONSTANT 0.025\nDRYING_DEPTH 0.02\n"
             "ADVECTION_SCHEME " + scheme + "\nBOUNDARY_BEGIN\n NODESTRING beach.2dm 1\n HARMONIC_BEGIN\n  HARMONIC 90.0 0.5 0.0\n HARMONIC_END\n"
             "BOUNDARY_END\nTIME_LIST_1 1 0.0 240.0 10.0 min\nVEL_OUT_TIMES_LIST 1\nEND_PARAMETERS\n");
  const ProcessResult r = run_tav({"beach.tavcards"}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  const auto vel = steps_of(dir / "beach_sol.h5", "Simulation/Current_Velocity");
  EXPECT_EQ(vel.size(), 25u);
  double peak = 0.0;
  for (const auto& s : vel)
    for (std::size_t p = 0; p + 1 < s.size(); p += 2)
      if (std::fabs(s[p]) < 900.0) peak = std::max(peak, std::hypot(s[p], s[p + 1]));
  return peak;
}

}  // namespace

// The same beach of quadrilaterals and of triangles floods and dries under the same
// tide; its shoreline moves at no more than a w / slope = 0.02 m/s. The films at the
// shoreline may run faster than the shoreline itself, but the triangles' currents stay
// within twice the quadrilaterals'. (A triangle in the corner of the shoreline and a
// side wall, with a single wet face, carried its own surface slope back into its faces
// beside the dry cell and the wall, and its film ran at 0.47 m/s against 0.075 m/s on
// the quadrilaterals.) So under every kind of advection scheme, none, the default, and
// the normalised-variable schemes GAMMA and CUBISTA, whose higher-order terms on
// triangles grew without bound beside the open string.
TEST(ImplicitRun, a_triangle_beach_floods_and_dries_with_the_currents_of_its_quadrilateral_twin) {
  OUT_NEED_H5PY();
  const double quad = beach_peak_speed(false);
  EXPECT_GT(quad, 0.02);  // the films move at least as fast as the shoreline
  for (const char* scheme : {"EXPONENTIAL", "NONE", "GAMMA", "CUBISTA"}) {
    const double tri = beach_peak_speed(true, scheme);
    EXPECT_LT(tri, 2.0 * quad) << scheme << ": triangles " << tri << " m/s, quadrilaterals " << quad << " m/s";
  }
}

namespace {

// The fastest current of a run's step lines, "U(cell)=  value" (1e9 for a field of
// stars).
double fastest_step_current(const std::string& out) {
  double fastest = 0.0;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    const std::size_t u = l.find(" U(");
    if (u == std::string::npos) continue;
    const std::string value = l.substr(l.find('=', u) + 1, 8);
    fastest = std::max(fastest, value.find('*') != std::string::npos ? 1e9 : std::fabs(std::stod(value)));
  }
  return fastest;
}

// The basin of random triangles of `seed` (random_triangle_basin.py) under an advection
// scheme, in a folder of its own: an M2 tide of 1 m along its west side, ramped in over
// 2 hours, steps of 60 s, for `hours`, on one thread.
fs::path random_basin_case(int seed, const std::string& scheme, const std::string& hours) {
  const std::string py = h5py_python().empty() ? std::string("/usr/bin/python3") : h5py_python();
  const fs::path dir = scratch_dir("imprun_random_triangles");
  const ProcessResult mesh = run_command(py + " '" + std::string(TAV_TEST_SOURCE_DIR) +
                                         "/tests/flow/random_triangle_basin.py' '" + (dir / "basin.2dm").string() +
                                         "' " + std::to_string(seed) + " 2000 3.0");
  EXPECT_EQ(mesh.status, 0) << mesh.out;
  write_file(dir / "basin.tavcards",
             "GRID_FILE basin.2dm\nHYDRO_TIMESTEP 60.0 sec\nDURATION_RUN " + hours + " hrs\nRAMP_DURATION 2.0 hrs\n"
             "STARTING_DATE_TIME 2000-01-01 00:00:00\nNUM_THREADS 1\nADVECTION_SCHEME " +
                 scheme +
                 "\nBOUNDARY_BEGIN\n NODESTRING basin.2dm 1\n HARMONIC_BEGIN\n  HARMONIC 28.9841042 1.0 0.0\n"
                 " HARMONIC_END\nBOUNDARY_END\nEND_PARAMETERS\n");
  return dir;
}

}  // namespace

// Basins of random triangles, 2 km by 1 km and 3 m deep (498 triangles about 100 m
// across, some of them slivers beside triangles of a hundred times their size; two
// meshes), open to an M2 tide of 1 m along the west side. The tide fills and empties
// the basin at about a w L / h = 0.1 m/s at its mouth; upwind advection runs it at 0.13
// to 0.18 m/s at the fastest cell. Under HLPA and the normalised-variable schemes GAMMA
// and CUBISTA every run ends, no step diverging, with its fastest current within twice
// that of upwind advection on the same mesh. (Higher-order face values carried from a
// cell on the open string, whose ghost holds the face's normal velocity alone, and
// across slivers fed eddies beside the string and the slivers: on the first mesh 0.27
// to 1.1 m/s in 24 hours, on the second "Model is divergent" under HLPA and 7 to 8 m/s
// under GAMMA and CUBISTA within 15 hours, which is as long as that mesh runs.) The eight
// runs go side by side, one thread each.
TEST(ImplicitRun, the_higher_order_schemes_stay_bounded_on_basins_of_random_triangles) {
  const std::vector<int> seeds = {2, 5};
  const std::vector<std::string> hours = {"24.0", "15.0"};
  const std::vector<std::string> schemes = {"UPWIND", "HLPA", "GAMMA", "CUBISTA"};
  std::vector<fs::path> dirs;
  for (std::size_t s = 0; s < seeds.size(); ++s)
    for (const std::string& scheme : schemes) dirs.push_back(random_basin_case(seeds[s], scheme, hours[s]));
  std::vector<std::future<ProcessResult>> runs;
  for (const fs::path& dir : dirs)
    runs.push_back(std::async(std::launch::async, [dir] { return run_tav({"basin.tavcards"}, dir); }));
  std::vector<ProcessResult> results;
  for (auto& r : runs) results.push_back(r.get());

  for (std::size_t s = 0; s < seeds.size(); ++s) {
    SCOPED_TRACE("seed " + std::to_string(seeds[s]));
    double upwind = 0.0;
    for (std::size_t c = 0; c < schemes.size(); ++c) {
      SCOPED_TRACE(schemes[c]);
      const ProcessResult& r = results[s * schemes.size() + c];
      ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 4000 ? r.out.size() - 4000 : 0);
      EXPECT_EQ(r.out.find("divergent"), std::string::npos);
      const double fastest = fastest_step_current(r.out);
      if (c == 0) {
        upwind = fastest;
        EXPECT_GT(upwind, 0.05);  // the tide moves the basin
      } else {
        EXPECT_LT(fastest, 2.0 * upwind) << "upwind " << upwind << " m/s";
      }
    }
  }
}

// A closed basin 2 km by 400 m and 5 m deep (20 by 4 cells of 100 m) starts from a QEL
// dataset holding its level at datum and a current of 0.5 m/s along x, with and without
// ponding allowed. The written velocities at the start are those of the file; after the
// first step of 10 s the implicit step has felt the walls over a few times c dt = 70 m,
// so the cells 400 m and more from them still move at 0.5 m/s, within 2 %. (The set-up
// found a closed basin all dry before it let it pond, and the reader of the dataset
// zeroed the velocities of the cells it thought dry: 0 at the start.) The water that
// moves against the walls is held to round-off in the water balance.
TEST(ImplicitRun, a_closed_basin_started_from_a_velocity_dataset_keeps_its_velocities) {
  OUT_NEED_H5PY();
  const int nx = 20, ny = 4, n = nx * ny;
  for (const std::string ponding : {"", "WATER_PONDING ON\n"}) {
    SCOPED_TRACE(ponding);
    const fs::path dir = scratch_dir("imprun_ic_basin");
    write_file(dir / "case.cart", cart_grid(nx, ny, 100.0, 100.0, [](int, int) { return 5.0; }));
    std::string dat = "DATASET\nOBJTYPE \"grid2d\"\nBEGSCL\nND " + std::to_string(n) + "\nNC " + std::to_string(n) +
                      "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 0 0.0\n";
    for (int p = 0; p < n; ++p) dat += "0.0\n";
    dat += "ENDDS\nBEGVEC\nND " + std::to_string(n) + "\nNAME \"Current_Velocity\"\nTS 0 0.0\n";
    for (int p = 0; p < n; ++p) dat += "0.5 0.0\n";
    write_file(dir / "start.dat", dat + "ENDDS\n");
    const ProcessResult r =
        run_case(dir, "HYDRO_TIMESTEP 10.0 sec\nDURATION_RUN 10.0 sec\nMANNINGS_N_CONSTANT 0.025\n"
                      "INITIAL_CONDITION_FILE start.dat\nINITIAL_CONDITION_TIME 0.0\nWATER_BALANCE ON\n" +
                          ponding + "TIME_LIST_1 1 0 10 10 sec\nVEL_OUT_TIMES_LIST 1\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const auto vel = steps_of(dir / "case_sol.h5", "Simulation/Current_Velocity");
    ASSERT_EQ(vel.size(), 2u);
    for (int p = 0; p < n; ++p) {
      EXPECT_FLOAT_EQ(vel[0][2 * p], 0.5f) << "cell " << p + 1 << " at the start";
      const int i = p % nx + 1;
      if (i > 4 && i <= nx - 4) {
        EXPECT_NEAR(vel[1][2 * p], 0.5, 0.01) << "cell " << p + 1 << " after a step";
      }
    }
    EXPECT_LT(std::fabs(last_percent_error(r.out, " Cumulative Water Percent Mass Error:")), 1e-3) << r.out;
  }
}

// A duration in seconds is the end of the run to the step: 60 s at steps of 1 s are 60
// steps (3600 times the hours of single precision, 60.0000024 s, took a 61st step).
TEST(ImplicitRun, a_duration_in_seconds_runs_that_many_steps) {
  const CaseRun run = run_bay_cards("HYDRO_TIMESTEP 1.0 sec\nDURATION_RUN 60 sec\n");
  ASSERT_EQ(run.r.status, 0) << run.r.out;
  EXPECT_NE(run.r.out.find("ntime=      60,"), std::string::npos) << run.r.out;
  EXPECT_EQ(run.r.out.find("ntime=      61,"), std::string::npos) << run.r.out;
}

// A step longer than the run is not shortened: the run takes that one step, says that
// it ends past its duration, and writes its initial state at 0 h. (The end of the run
// was reached within a thousandth of the step, so a step of 1000 times the run or more
// took none; and a cold start with steps of 3 h or more wrote nothing at 0 h.)
TEST(ImplicitRun, a_step_longer_than_the_run_takes_one_step_and_writes_the_start) {
  OUT_NEED_H5PY();
  const struct {
    const char* step;
    const char* shown, *end;  // the step (s) and the end (hours) as the warning writes them
  } cases[] = {{"7200", "7200", "2"}, {"1e30", "1.00000002E+30", "2.77777787E+26"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    const fs::path dir = scratch_dir("imprun_longstep");
    write_file(dir / "case.cart", BAY_CART);
    const ProcessResult r = run_case(dir, std::string("HYDRO_TIMESTEP ") + c.step +
                                              "\nDURATION_RUN 1\nTIME_LIST_1 1 0 1 1\nWSE_OUT_TIMES_LIST 1\n");
    ASSERT_EQ(r.status, 0) << r.out;
    expect_in_order(r.out, {std::string("WARNING: The time step is longer than the run: HYDRO_TIMESTEP ") + c.shown,
                            std::string("The run takes one step and ends at ") + c.end + " hrs", "ntime=       1,"});
    EXPECT_EQ(r.out.find("ntime=       2,"), std::string::npos) << r.out;
    const out_test::H5View eta = out_test::h5_dataset(dir / "case_sol.h5", "Simulation/Water_Elevation");
    const std::vector<double> times = out_test::numbers(eta.count("times") ? eta.at("times") : "");
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(times.front(), 0.0);
    fs::remove_all(dir);
  }
}
