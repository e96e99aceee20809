// The cells of a pass's working grid: the clean-up of the wet and dry pattern, the
// cell type codes with blocked cells, the reflection lists with their wall angles and
// coefficients, the row of the deep open water, and the arrays derived from the depth.
#include "waves/wave_fixtures.h"

using namespace wave_test;

namespace {

struct Cell {
  int i, j;
  float value;
};

// A working grid of ni rows of nj cells, `depth` everywhere but the listed cells.
void working_depth(WaveRun& run, int ni, int nj, float depth, const std::vector<Cell>& cells) {
  small_grid(run, ni, nj, depth);
  run.w.D1.fill(depth);
  for (const Cell& c : cells) run.w.D1(c.i, c.j) = c.value;
}

}  // namespace

TEST(WaveCells, the_working_depth_gets_a_wet_sea_boundary_and_no_slivers) {
  struct C {
    const char* what;
    int nj;
    std::vector<Cell> set, expect;
  };
  const std::vector<C> cases = {
      {"land on the sea boundary becomes shallow water", 5, {{1, 3, -3.0f}}, {{1, 3, 0.01f}}},
      {"a gap of the far row between wet cells takes their mean", 5,
       {{4, 2, 1.0f}, {4, 3, -0.5f}, {4, 4, 1.0f}}, {{4, 3, 1.0f}}},
      {"a far-row gap beside land stays and dries as too shallow", 5,
       {{4, 1, -1.0f}, {4, 2, -1.0f}, {4, 3, 0.005f}, {4, 4, 1.0f}}, {{4, 2, -2.0002f}, {4, 3, 0.0f}}},
      {"successive far-row gaps are filled to the floor", 4,
       {{4, 1, 0.003f}, {4, 2, 0.004f}, {4, 3, 0.002f}, {4, 4, 0.001f}}, {{4, 2, 0.01f}, {4, 3, 0.01f}}},
      {"an edge cell beside too shallow water dries, and so does the water", 5,
       {{2, 1, 2.0f}, {2, 2, 0.005f}}, {{2, 1, 0.0f}, {2, 2, 0.0f}}},
      {"a single wet cell between dry ones dries", 5, {{2, 2, 0.0f}, {2, 3, 0.5f}, {2, 4, 0.0f}}, {{2, 3, 0.0f}}},
      {"the sea boundary is never dried", 5,
       {{1, 2, 0.0f}, {1, 3, 0.5f}, {1, 4, 0.0f}}, {{1, 2, 0.01f}, {1, 3, 0.5f}, {1, 4, 0.01f}}},
  };
  for (const C& c : cases) {
    WaveDir d;
    WaveRun run(d);
    working_depth(run, 4, c.nj, 3.0f, c.set);
    WAVE_DEPTH_CONDITION(*run.m);
    for (const Cell& e : c.expect) EXPECT_FLOAT_EQ(run.w.D1(e.i, e.j), e.value) << c.what << " at " << e.i << "," << e.j;
  }
}

TEST(WaveCells, cell_codes_tell_open_water_from_edges_and_shorelines) {
  WaveDir d;
  WaveRun run(d);
  // A dry cell inside open water, a wet cell with dry cells behind it and on both
  // sides, and dry water behind an edge cell.
  working_depth(run, 7, 9, 3.0f, {{3, 5, 0.0f}, {5, 2, 0.0f}, {6, 1, 0.0f}, {5, 7, 0.0f}, {6, 6, 0.0f}, {6, 8, 0.0f}});
  WAVE_CELL_CODES(*run.m);
  const Array2<int>& c = run.w.IJB;
  EXPECT_EQ(c(3, 5), 0);
  EXPECT_EQ(c(3, 4), 5);  // dry at j + 1
  EXPECT_EQ(c(3, 6), 4);  // dry at j - 1
  EXPECT_EQ(c(4, 5), 8);  // dry behind
  EXPECT_EQ(c(2, 5), 1);  // open water in front of it
  EXPECT_EQ(c(6, 7), 7);  // dry behind and on both sides
  EXPECT_EQ(c(6, 2), 6);  // dry behind (5, 2) and at j - 1 (6, 1)
  EXPECT_EQ(c(7, 1), 9);  // edge row behind a dry cell
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(c(i, 1), 2) << i;
    EXPECT_EQ(c(i, 9), 2) << i;
  }
  EXPECT_EQ(c(1, 5), 1);  // row 1 keeps 0, 1 or 2
}

TEST(WaveCells, blocked_cells_are_closed_and_their_neighbours_are_not_shorelines) {
  WaveDir d;
  d.put("block.dat", "2\n1 7\n3 7\n");
  WaveRun run(d);
  working_depth(run, 5, 9, 3.0f, {});
  WAVE_CELL_CODES(*run.m);
  const GLOBAL& w = run.w;
  EXPECT_FLOAT_EQ(w.D1(3, 7), 0.0f);
  EXPECT_FLOAT_EQ(w.D1(1, 7), 3.0f);  // the sea boundary stays open
  EXPECT_EQ(w.IJB(1, 7), -1);
  EXPECT_EQ(w.IJB(3, 7), -1);
  EXPECT_EQ(w.IJB(3, 8), 2);  // would be 4 beside the dry cell
  EXPECT_EQ(w.IJB(3, 6), 2);  // would be 5
  EXPECT_EQ(w.IJB(4, 7), 8);
  EXPECT_TRUE(run.said("  *** block.dat FILE FOUND ***\n      Read block cell file\n")) << run.screen();

  // A cell outside the working grid is skipped with a warning naming the file and the
  // record; the others are blocked.
  d.put("block.dat", "3\n2 3\n6 3\n3 4\n");
  WaveRun outside(d);
  working_depth(outside, 5, 9, 3.0f, {});
  EXPECT_FALSE(outside.stops([&] { WAVE_CELL_CODES(*outside.m); }));
  EXPECT_TRUE(outside.said("WARNING: A blocked cell lies outside the working grid: i = 6, j = 3\n  File: block.dat\n"
                           "  Blocked cell record 2\n"))
      << outside.screen();
  EXPECT_EQ(outside.w.D1(2, 3), 0.0f);
  EXPECT_EQ(outside.w.D1(3, 4), 0.0f);
}

namespace {

// A 5 x 5 working grid of cell codes, 1 everywhere but the listed cells.
void codes(WaveRun& run, const std::vector<std::array<int, 3>>& cells, int ni = 5, int nj = 5) {
  small_grid(run, ni, nj, 3.0f);
  run.w.D1.fill(3.0f);
  run.w.IJB.fill(1);
  for (const auto& c : cells) run.w.IJB(c[0], c[1]) = c[2];
}

}  // namespace

TEST(WaveCells, forward_reflection_cells_take_the_wall_angle_of_their_neighbours) {
  struct C {
    const char* what;
    std::vector<std::array<int, 3>> cells;  // (i, j, code); the cell (3, 3) is listed
    float angle;
  };
  const std::vector<C> cases = {
      {"straight wall", {{3, 3, 4}, {3, 2, 0}, {2, 2, 0}, {4, 2, 0}, {2, 3, 4}, {4, 3, 4}}, 0.0f},
      {"land-side behind on the wall side", {{3, 3, 4}, {2, 2, 4}}, 45.0f},
      {"land-side ahead on the open side", {{3, 3, 5}, {4, 4, 4}}, 45.0f},
      {"land-side ahead on the wall side", {{3, 3, 4}, {4, 2, 4}}, -45.0f},
      {"land-side behind on the open side", {{3, 3, 5}, {2, 4, 4}}, -45.0f},
      {"land-side ahead and behind across", {{3, 3, 4}, {4, 3, 4}, {2, 4, 4}}, -30.0f},
      {"land-side ahead and behind on the wall side", {{3, 3, 4}, {4, 3, 4}, {2, 2, 4}}, 30.0f},
      {"land-side behind and ahead across", {{3, 3, 5}, {2, 3, 4}, {4, 4, 4}}, 30.0f},
      {"the same with land ahead on the other side", {{3, 3, 5}, {2, 3, 4}, {4, 4, 4}, {4, 2, 4}}, -30.0f},
  };
  for (const C& c : cases) {
    WaveDir d;
    WaveRun run(d);
    codes(run, c.cells);
    run.w.iark = 1;
    run.w.ark = 0.4f;
    WAVE_REFLECTION_LISTS(*run.m);
    const GLOBAL& w = run.w;
    int k = 0;
    for (int n = 1; n <= w.NKR; ++n)
      if (w.KR(1, n) == 3 && w.KR(2, n) == 3) k = n;
    ASSERT_GT(k, 0) << c.what;
    EXPECT_FLOAT_EQ(w.YANGL(k), c.angle) << c.what;
    EXPECT_FLOAT_EQ(w.RK(k), 0.4f);
    EXPECT_TRUE(run.said("Total forward reflection cells  =")) << c.what;
  }
}

TEST(WaveCells, a_reflecting_wall_along_the_march_sees_the_depth_of_its_own_row_at_its_corners) {
  // Land (-1 m) in cells 1..4 of every row, water deepening along the march (3 + 0.5 i)
  // beyond: the corners on the land side of the wall cells 5 are means over land and
  // water, a slope of some 2 m toward the land across one cell. A reflecting wall is
  // vertical: there the corners take the mean of the wall's own row.
  for (int iark : {0, 1}) {
    WaveDir d;
    WaveRun run(d);
    const int ni = 6, nj = 8;
    std::vector<Cell> cells;
    for (int i = 1; i <= ni; ++i)
      for (int j = 1; j <= nj; ++j) cells.push_back({i, j, j <= 4 ? -1.0f : 3.0f + 0.5f * static_cast<float>(i)});
    working_depth(run, ni, nj, 3.0f, cells);
    GLOBAL& w = run.w;
    w.ISTRROW = 9999;
    WAVE_DEPTH_ARRAYS(*run.m);
    WAVE_CELL_CODES(*run.m);
    w.iark = iark;
    WAVE_WALL_CORNER_DEPTHS(w);
    auto depth = [](double i) { return 3.0 + 0.5 * i; };
    for (int a = 2; a <= ni; ++a) {
      // The mean of the wall's cells a - 1 and a, or of all four cells sharing the corner.
      const double wall = depth(a - 0.5), mixed = 0.5 * (depth(a - 0.5) - 1.0);
      EXPECT_NEAR(w.DEP(a, 5), iark == 1 ? wall : mixed, 1e-5) << "iark " << iark << " corner " << a;
      // The corners inside the water keep their four cells.
      EXPECT_NEAR(w.DEP(a, 6), depth(a - 0.5), 1e-5) << "iark " << iark << " corner " << a;
      // The land beyond is not touched.
      EXPECT_NEAR(w.DEP(a, 4), 0.01, 1e-6) << "iark " << iark << " corner " << a;
    }
    if (iark == 1) { EXPECT_NEAR(w.DEP(ni + 1, 5), depth(ni), 1e-5); }
  }
}

TEST(WaveCells, a_straight_shoreline_along_the_march_lists_its_first_wet_column) {
  WaveDir d;
  WaveRun run(d);
  std::vector<Cell> land;
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 4; ++j) land.push_back({i, j, -1.0f});
  working_depth(run, 6, 8, 3.0f, land);
  WAVE_CELL_CODES(*run.m);
  run.w.iark = 1;
  WAVE_REFLECTION_LISTS(*run.m);
  const GLOBAL& w = run.w;
  ASSERT_EQ(w.NKR, 4);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(w.KR(1, k), k + 1);
    EXPECT_EQ(w.KR(2, k), 5);
    EXPECT_FLOAT_EQ(w.YANGL(k), 0.0f);
  }
  EXPECT_TRUE(run.said(" Total forward reflection cells  =           4\n")) << run.screen();
}

TEST(WaveCells, backward_reflection_cells_face_a_dry_cell_down_wave) {
  WaveDir d;
  WaveRun run(d);
  // A wall across the grid at row 4; a blocked cell in front of (2, 3) is no wall.
  std::vector<std::array<int, 3>> cells;
  for (int j = 1; j <= 5; ++j) cells.push_back({4, j, 0});
  cells.push_back({3, 3, -1});
  codes(run, cells);
  run.w.iarkr = 1;
  run.w.arkr = 0.3f;
  WAVE_REFLECTION_LISTS(*run.m);
  const GLOBAL& w = run.w;
  ASSERT_EQ(w.NKCR, 5);  // (3, j) for every j, the blocked cell included
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(w.KCR(1, k), 3);
    EXPECT_EQ(w.KCR(2, k), k);
    EXPECT_FLOAT_EQ(w.XANGL(k), 0.0f);
    EXPECT_FLOAT_EQ(w.RKR(k), 0.3f);
  }
  EXPECT_TRUE(run.said(" Total backward reflection cells =           5\n")) << run.screen();

  // An edge cell whose neighbour across is dry, and behind it too: -45 on row 1.
  WaveRun edge(d);
  codes(edge, {{3, 1, 1}, {4, 1, 0}, {3, 2, 0}, {2, 2, 0}});
  WAVE_REFLECTION_LISTS(*edge.m);
  ASSERT_GE(edge.w.NKCR, 1);
  EXPECT_EQ(edge.w.KCR(1, 1), 3);
  EXPECT_EQ(edge.w.KCR(2, 1), 1);
  EXPECT_FLOAT_EQ(edge.w.XANGL(1), -45.0f);
}

TEST(WaveCells, reflection_coefficients_come_from_the_depth_grid_cell_of_the_working_cell) {
  // Corner 2 on a 5 x 4 grid: working cell (3, 3) is depth-grid cell (3, 2). The field
  // is given on the depth grid; a value above 1 falls back to the constant.
  WaveDir d;
  WaveRun run(d);
  codes(run, {{3, 3, 4}, {3, 2, 0}}, 5, 4);
  GLOBAL& w = run.w;
  w.IORIG = 2;
  w.REFLTY.fill(0.9f);
  w.REFLTY(3, 2) = 0.25f;
  w.REFLTY(3, 3) = 0.75f;  // the working indices' own cell, not the one it stands for
  w.iark = 2;
  w.ark = 0.5f;
  WAVE_REFLECTION_LISTS(*run.m);
  ASSERT_EQ(w.NKR, 1);
  EXPECT_FLOAT_EQ(w.RK(1), 0.25f);
  w.REFLTY(3, 2) = 1.3f;
  WAVE_REFLECTION_LISTS(*run.m);
  EXPECT_FLOAT_EQ(w.RK(1), 0.5f);
}

TEST(WaveCells, an_overflowing_reflection_list_stops_the_run_only_when_it_is_in_use) {
  // 101 x 101 interior cells of code 4: more than the 10000 forward cells the model holds.
  {
    WaveDir d;
    WaveRun run(d);
    codes(run, {}, 103, 103);
    for (int j = 2; j <= 102; ++j)
      for (int i = 2; i <= 102; ++i) run.w.IJB(i, j) = 4;
    run.w.iark = 0;
    WAVE_REFLECTION_LISTS(*run.m);
    EXPECT_EQ(run.w.NKR, WAVE_MAX_FWD_REFL);  // the count never passes the list
    EXPECT_FALSE(run.said("forward reflection"));
    run.w.iark = 1;
    EXPECT_TRUE(run.stops([&] { WAVE_REFLECTION_LISTS(*run.m); }));
    EXPECT_TRUE(run.said(" Total forward reflection cells  =       10001\n Total forward reflection cells >       10000\n"
                         " Need to increase total reflection cells\n allowed -- Stop run\n"))
        << run.screen();
  }
  // Every other row dry: 49 rows of 120 backward cells, more than 5000.
  {
    WaveDir d;
    WaveRun run(d);
    codes(run, {}, 101, 120);
    for (int i = 2; i <= 101; i += 2)
      for (int j = 1; j <= 120; ++j) run.w.IJB(i, j) = 0;
    run.w.iarkr = 0;
    WAVE_REFLECTION_LISTS(*run.m);
    EXPECT_EQ(run.w.NKCR, WAVE_MAX_BWD_REFL);
    run.w.iarkr = 1;
    EXPECT_TRUE(run.stops([&] { WAVE_REFLECTION_LISTS(*run.m); }));
    EXPECT_TRUE(run.said(" Total backward reflection cells =        5001\n")) << run.screen();
  }
}

TEST(WaveCells, the_deep_open_water_ends_at_the_first_row_with_a_shallow_shoreline_cell) {
  WaveDir d;
  WaveRun run(d);
  // A shelf: 6 m over rows 1 to 3, 2 m beyond; a shoreline cell in the deep water at
  // row 3 and one in the shallow water at row 6.
  codes(run, {{3, 3, 4}, {6, 3, 4}}, 8, 5);
  for (int i = 4; i <= 8; ++i)
    for (int j = 1; j <= 5; ++j) run.w.D1(i, j) = 2.0f;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 5; ++j) run.w.D1(i, j) = 6.0f;
  run.w.DMIN1 = 6.0f;
  WAVE_REFLECTION_LISTS(*run.m);
  EXPECT_EQ(run.w.I0, 5);
  // A sea boundary 1 m deep or less has no deep water.
  run.w.DMIN1 = 1.0f;
  WAVE_REFLECTION_LISTS(*run.m);
  EXPECT_EQ(run.w.I0, 1);
}

TEST(WaveCells, uniformity_marks_start_where_the_bed_or_a_structure_breaks_the_alongshore_sameness) {
  struct C {
    const char* what;
    int bump_row;   // 0: a plane beach
    int first_structure_row;
    int ix1_from, ix2_from;  // 0: never
  };
  const std::vector<C> cases = {
      {"plane beach", 0, 9999, 0, 0},
      {"a bump at row 10", 10, 9999, 9, 8},
      {"a structure in row 11", 0, 10, 9, 9},
  };
  for (const C& c : cases) {
    WaveDir d;
    WaveRun run(d);
    small_grid(run, 14, 5, 3.0f);
    GLOBAL& w = run.w;
    for (int i = 1; i <= 14; ++i)
      for (int j = 1; j <= 5; ++j) w.D1(i, j) = 10.0f - 0.5f * static_cast<float>(i);
    if (c.bump_row > 0) w.D1(c.bump_row, 3) += 1.0f;
    w.ISTRROW = c.first_structure_row;
    WAVE_DEPTH_ARRAYS(*run.m);
    for (int i = 1; i <= 14; ++i) {
      EXPECT_EQ(w.IX1(i), c.ix1_from > 0 && i >= c.ix1_from ? 1 : 0) << c.what << " row " << i;
      EXPECT_EQ(w.IX2(i), c.ix2_from > 0 && i >= c.ix2_from ? 1 : 0) << c.what << " row " << i;
    }
  }
}

TEST(WaveCells, corner_depths_and_row_minima_follow_the_cells) {
  WaveDir d;
  WaveRun run(d);
  small_grid(run, 3, 3, 3.0f);
  GLOBAL& w = run.w;
  const float rows[3][3] = {{-100, -100, -100}, {2, 4, 6}, {3, -1, 4}};  // row 1 closed by a wind-only sea
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) w.D1(i, j) = rows[i - 1][j - 1];
  w.ISTRROW = 9999;
  WAVE_DEPTH_ARRAYS(*run.m);
  EXPECT_FLOAT_EQ(w.DEP(1, 1), -100.0f);
  EXPECT_FLOAT_EQ(w.DEP(1, 4), -100.0f);
  EXPECT_FLOAT_EQ(w.DEP(1, 2), 0.01f);  // inner corners are at least 0.01
  // The first row is not wet: the second corner row comes from row 2 alone.
  EXPECT_FLOAT_EQ(w.DEP(2, 1), 2.0f);
  EXPECT_FLOAT_EQ(w.DEP(2, 2), 3.0f);
  EXPECT_FLOAT_EQ(w.DEP(2, 3), 5.0f);
  EXPECT_FLOAT_EQ(w.DEP(2, 4), 6.0f);
  EXPECT_FLOAT_EQ(w.DEP(3, 2), 0.25f * (2 + 4 + 3 - 1));
  EXPECT_FLOAT_EQ(w.DEP(4, 3), 0.5f * (-1 + 4));
  EXPECT_FLOAT_EQ(w.DEPS(3), -1.0f);
  EXPECT_FLOAT_EQ(w.DEPS(2), 2.0f);
  EXPECT_FLOAT_EQ(w.DEPS(1), w.DEPS(2));
}
