// Stencils of the telescoping face model: the faces beyond a face's cells, the faces
// meeting at its ends, the faces of the water-level strings, the regular and
// transition sets and the gradient stencils, on the refined-centre fixture, uniform
// and random grids; and the refusal of grids the scheme cannot carry.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <limits>
#include <set>

#include "explicit/exp_test_grids.h"

namespace {

// The steps of the face model up to the sets, without the stencil check.
void steps_to_sets(Model& m) {
  EXP_TEL_DUMMY_LINKS(m);
  EXP_TEL_CELLMAP(m);
  EXP_TEL_FACES(m);
  EXP_TEL_ADVF(m);
  EXP_TEL_CADVF(m);
  EXP_TEL_SPECIALS(m);
  EXP_TEL_FLOW_ARRAYS(m);
  EXP_TEL_SETS(m);
}

std::vector<int> list(const Array1<int>& a, int n) {
  std::vector<int> v;
  for (int k = 1; k <= n; ++k) v.push_back(a(k));
  return v;
}

// Faces of the fixture worked out by hand from its cell records (numbering as in the
// face-list test: x-faces 6 and 7 join cell 5 to the small cells 10 and 12 west of it,
// 13 and 15 the small cells 9 and 11 to cell 4 west of them; y-faces 8 and 9 join cell
// 7 to 12 and 11 south of it, 13 and 14 the small cells 9 and 10 to cell 2).
struct FaceCase {
  bool x;
  int f;
  int advf[4];
  int cadvf[8];
  float gcoef[4];
  int extra[2];
  int second_larger;
};
const FaceCase TWELVE_FACES[] = {
    {true, 6, {8, 0, 14, 0}, {11, 16, 7, 3, 7, 3, 5, 16}, {0.75f, 1, 0.25f, 0}, {3, 3}, 0},
    {true, 7, {8, 0, 16, 0}, {11, 8, 11, 6, 11, 6, 11, 8}, {0.75f, 1, 0.25f, 0}, {8, 8}, 0},
    {true, 13, {14, 0, 5, 0}, {15, 6, 15, 2, 15, 2, 15, 4}, {1, 0.75f, 0.25f, 0}, {1, 1}, 1},
    {true, 15, {16, 0, 5, 0}, {9, 6, 10, 13, 10, 13, 9, 6}, {1, 0.75f, 0.25f, 0}, {6, 6}, 1},
    {false, 8, {10, 0, 16, 0}, {7, 11, 11, 9, 11, 9, 7, 11}, {0.75f, 1, 0.25f, 0}, {8, 8}, 0},
    {false, 9, {10, 0, 15, 0}, {16, 11, 8, 6, 8, 6, 16, 10}, {0.75f, 1, 0.25f, 0}, {6, 6}, 0},
    {false, 13, {15, 0, 2, 0}, {3, 14, 14, 4, 14, 4, 2, 14}, {1, 0.75f, 0.25f, 0}, {1, 1}, 1},
    {false, 14, {16, 0, 2, 0}, {3, 6, 5, 13, 5, 13, 3, 6}, {1, 0.75f, 0.25f, 0}, {3, 3}, 1},
};

// Every stencil entry names a face of the right direction (or the face itself), every
// gradient cell a cell, every weight set is one of the four, and every face stands in
// exactly one of the two sets of its direction.
void expect_whole_stencils(const Model& m) {
  const GEO_DEF& g = m.geo;
  const EXP_TELESCOPING& t = m.exptel;
  EXPECT_EQ(t.nregcells + t.ntbcells, g.NCELLS);
  for (bool x : {true, false}) {
    const int n = x ? t.nxfaces : t.nyfaces, other = x ? t.nyfaces : t.nxfaces;
    const Array2<int>&advf = x ? t.XFACE_ADVF : t.YFACE_ADVF, &cadvf = x ? t.XFACE_CADVF : t.YFACE_CADVF;
    const Array2<int>& cells = x ? t.XFACE_CELLS : t.YFACE_CELLS;
    const Array2<float>& w = x ? t.XFACE_GCOEF : t.YFACE_GCOEF;
    const Array1<int>& wall = x ? t.XFACE_WALL : t.YFACE_WALL;
    for (int f = 1; f <= n; ++f) {
      if (wall(f)) {
        for (int k = 1; k <= 8; ++k) EXPECT_EQ(cadvf(k, f), 0) << f;
      } else {
        for (int k : {1, 2, 7, 8}) EXPECT_TRUE(cadvf(k, f) >= 1 && cadvf(k, f) <= other) << x << " " << f << " " << k;
        for (int k : {3, 4, 5, 6}) EXPECT_TRUE(cadvf(k, f) >= 1 && cadvf(k, f) <= n) << x << " " << f << " " << k;
        EXPECT_TRUE(advf(1, f) >= 1 && advf(3, f) >= 1) << f;
      }
      for (int k = 1; k <= 4; ++k) EXPECT_TRUE(advf(k, f) >= 0 && advf(k, f) <= n) << f;
      for (int k = 3; k <= 4; ++k) EXPECT_TRUE(cells(k, f) >= 1 && cells(k, f) <= g.NCELLSD) << f;
      const float lw = std::min(w(1, f), w(2, f)), sw = std::max(w(1, f), w(2, f));
      EXPECT_EQ(sw, 1.0f) << f;
      const bool known = (lw == 1.0f && w(3, f) == 0.0f && w(4, f) == 0.0f) ||
                         (lw == 0.75f && w(3, f) == 0.25f && w(4, f) == 0.0f) ||
                         (lw == 0.75f && w(3, f) == 0.125f && w(4, f) == 0.125f);
      EXPECT_TRUE(known) << (x ? "x-face " : "y-face ") << f;
    }
    std::multiset<int> seen;
    for (int f : list(x ? t.REGXFACES : t.REGYFACES, x ? t.nregxfaces : t.nregyfaces)) seen.insert(f);
    for (int f : list(x ? t.TBXFACES : t.TBYFACES, x ? t.ntbxfaces : t.ntbyfaces)) seen.insert(f);
    EXPECT_EQ(static_cast<int>(seen.size()), n);
    for (int f = 1; f <= n; ++f) EXPECT_EQ(seen.count(f), 1u) << f;
  }
}

// On a plane surface a + b y (a + b x for y-faces), the level a face's gradient stencil
// gives on the side of its larger cell, where that cell's one transverse neighbour is
// as large as it is, equals the level at the face's midpoint, which lies level with the
// smaller cell's centre. Returns the number of faces checked.
int expect_planar_levels_exact(const Model& m) {
  const GEO_DEF& g = m.geo;
  const EXP_TELESCOPING& t = m.exptel;
  const double a = 1.5, b = 0.013;
  int checked = 0;
  for (bool x : {true, false}) {
    const int n = x ? t.nxfaces : t.nyfaces;
    const Array2<int>& cells = x ? t.XFACE_CELLS : t.YFACE_CELLS;
    const Array2<float>& w = x ? t.XFACE_GCOEF : t.YFACE_GCOEF;
    const Array1<int>& larger_second = x ? t.XFACE_BASIC_ORIENTATION : t.YFACE_BASIC_ORIENTATION;
    const Array1<float>& along = x ? g.Y : g.X;
    const Array1<float>& size = x ? g.DY : g.DX;
    auto eta = [&](int c) { return a + b * along(c); };
    for (int f = 1; f <= n; ++f) {
      if (w(3, f) != 0.25f) continue;
      const int big_slot = larger_second(f) ? 2 : 1;
      const int L = cells(big_slot, f), S = cells(3 - big_slot, f), p = cells(3, f);
      if (p > g.NCELLS || size(p) != size(L)) continue;
      const double level = w(big_slot, f) * eta(L) + w(3, f) * eta(p) + w(4, f) * eta(cells(4, f));
      EXPECT_NEAR(level, eta(S), 1e-6) << (x ? "x-face " : "y-face ") << f;
      ++checked;
    }
  }
  return checked;
}

}  // namespace

TEST(ExpTelStencils, the_refined_centre_worked_by_hand) {
  const TelRun r = tel_run(TEL_TWELVE);
  ASSERT_FALSE(r.stopped) << r.screen;
  const EXP_TELESCOPING& t = r.m->exptel;
  for (const FaceCase& c : TWELVE_FACES) {
    const Array2<int>&advf = c.x ? t.XFACE_ADVF : t.YFACE_ADVF, &cadvf = c.x ? t.XFACE_CADVF : t.YFACE_CADVF;
    const Array2<int>& cells = c.x ? t.XFACE_CELLS : t.YFACE_CELLS;
    const Array2<float>& w = c.x ? t.XFACE_GCOEF : t.YFACE_GCOEF;
    const std::string name = (c.x ? "x-face " : "y-face ") + std::to_string(c.f);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(advf(k, c.f), c.advf[k - 1]) << name << " advf " << k;
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(cadvf(k, c.f), c.cadvf[k - 1]) << name << " cadvf " << k;
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(w(k, c.f), c.gcoef[k - 1]) << name << " gcoef " << k;
    EXPECT_EQ(cells(3, c.f), c.extra[0]) << name;
    EXPECT_EQ(cells(4, c.f), c.extra[1]) << name;
    EXPECT_EQ((c.x ? t.XFACE_BASIC_ORIENTATION : t.YFACE_BASIC_ORIENTATION)(c.f), c.second_larger) << name;
  }
  // Like-sized small cells below one large cell: a pair of the cross stencil differs.
  EXPECT_EQ(t.XFACE_CADVF(4, 14), 3);
  EXPECT_EQ(t.XFACE_CADVF(6, 14), 2);
  EXPECT_EQ(t.XFACE_GCOEF(2, 14), 1.0f);
  EXPECT_EQ(t.XFACE_CELLS(3, 14), 9);
  EXPECT_EQ(t.XFACE_CELLS(4, 14), 10);
  // The west wall of cell 4 keeps both faces beyond it and gets the plain stencil.
  EXPECT_EQ(t.XFACE_ADVF(1, 5), 15);
  EXPECT_EQ(t.XFACE_ADVF(2, 5), 13);
  EXPECT_EQ(t.XFACE_CELLS(3, 5), 18);
  EXPECT_EQ(t.XFACE_CELLS(4, 5), 4);
  EXPECT_EQ(t.XFACE_GCOEF(3, 5), 0.0f);
  // Cells with two neighbours on a side are the transitions; faces by size, by a
  // second face beyond a cell (the walls of cells 4 and 2) and by a split cross pair
  // (x-faces 14 and 16, y-faces 15 and 16). The second face of a larger west (south)
  // cell has side 2.
  EXPECT_EQ(list(t.REGCELLS, t.nregcells), (std::vector<int>{1, 3, 6, 8, 9, 10, 11, 12}));
  EXPECT_EQ(list(t.TBCELLS, t.ntbcells), (std::vector<int>{2, 4, 5, 7}));
  EXPECT_EQ(list(t.TBXFACES, t.ntbxfaces), (std::vector<int>{5, 6, 7, 13, 14, 15, 16}));
  EXPECT_EQ(list(t.XFACE_SIDE, t.ntbxfaces), (std::vector<int>{1, 1, 1, 2, 1, 1, 1}));
  EXPECT_EQ(list(t.REGXFACES, t.nregxfaces), (std::vector<int>{1, 2, 3, 4, 8, 9, 10, 11, 12}));
  EXPECT_EQ(list(t.TBYFACES, t.ntbyfaces), (std::vector<int>{2, 8, 9, 13, 14, 15, 16}));
  EXPECT_EQ(list(t.YFACE_SIDE, t.ntbyfaces), (std::vector<int>{1, 1, 1, 1, 2, 1, 1}));
  EXPECT_EQ(t.nspecx + t.nspecy, 0);
  expect_whole_stencils(*r.m);
  EXPECT_EQ(expect_planar_levels_exact(*r.m), 8);
}

TEST(ExpTelStencils, water_level_strings_list_their_west_and_south_walls) {
  // Cells 1, 4 and 6 along the west edge, then 8 and 4 again: 1 also borders the south
  // edge, 8 only the north and east edges.
  const TelRun r = tel_run(TEL_TWELVE, [](Model& m) {
    for (std::vector<int> cells : {std::vector<int>{1, 4, 6}, std::vector<int>{8, 4}}) {
      H_STR_RECORD& s = SINGLEWSE_ALLOC(m.bnd);
      s.NCELLS = static_cast<int>(cells.size());
      s.CELLS.allocate(s.NCELLS);
      for (int j = 1; j <= s.NCELLS; ++j) s.CELLS(j) = cells[static_cast<std::size_t>(j - 1)];
    }
  });
  ASSERT_FALSE(r.stopped) << r.screen;
  const EXP_TELESCOPING& t = r.m->exptel;
  EXPECT_EQ(list(t.SPECX, t.nspecx), (std::vector<int>{1, 5, 9, 5}));
  EXPECT_EQ(list(t.SPECY, t.nspecy), (std::vector<int>{1}));
  // Cell 4's west wall keeps only the first of its two east faces, and is regular.
  EXPECT_EQ(t.XFACE_ADVF(1, 5), 15);
  EXPECT_EQ(t.XFACE_ADVF(2, 5), 0);
  EXPECT_EQ(list(t.TBXFACES, t.ntbxfaces), (std::vector<int>{6, 7, 13, 14, 15, 16}));
  EXPECT_EQ(t.XFACE_ADVF(1, 1), 2);
  EXPECT_EQ(t.YFACE_ADVF(1, 1), 4);
}

TEST(ExpTelStencils, a_uniform_grid_is_regular_with_the_cartesian_neighbour_faces) {
  const int nx = 4, ny = 3;
  const TelRun r = tel_run(uniform_tel_text(nx, ny, 10.0f));
  ASSERT_FALSE(r.stopped) << r.screen;
  const GEO_DEF& g = r.m->geo;
  const EXP_TELESCOPING& t = r.m->exptel;
  EXPECT_EQ(t.ntbcells + t.ntbxfaces + t.ntbyfaces, 0);
  EXPECT_EQ(t.nregcells, nx * ny);
  // Faces by the cells they join; cell (i, j) is j nx + i + 1, outside the grid 0.
  auto id = [&](int i, int j) { return i < 0 || j < 0 || i >= nx || j >= ny ? 0 : j * nx + i + 1; };
  auto face = [&](bool x, int first, int second) {
    const int n = x ? t.nxfaces : t.nyfaces;
    const Array2<int>& cells = x ? t.XFACE_CELLS : t.YFACE_CELLS;
    int found = 0;
    for (int f = 1; f <= n; ++f) {
      const int a = cells(1, f) > g.NCELLS ? 0 : cells(1, f), b = cells(2, f) > g.NCELLS ? 0 : cells(2, f);
      if (a == first && b == second) found = f;
    }
    return found;
  };
  // The slots of the cross stencil that coincide on a uniform grid.
  const std::pair<int, int> PAIRS[] = {{1, 7}, {2, 8}, {3, 5}, {4, 6}};
  for (int j = 0; j < ny; ++j)
    for (int i = 1; i < nx; ++i) {
      // The x-face between (i, j) east and (i - 1, j) west.
      const int f = face(true, id(i, j), id(i - 1, j));
      ASSERT_GT(f, 0);
      EXPECT_EQ(t.XFACE_ADVF(1, f), face(true, id(i + 1, j), id(i, j)));
      EXPECT_EQ(t.XFACE_ADVF(3, f), face(true, id(i - 1, j), id(i - 2, j)));
      EXPECT_EQ(t.XFACE_ADVF(2, f) + t.XFACE_ADVF(4, f), 0);
      EXPECT_EQ(t.XFACE_CADVF(1, f), face(false, id(i, j + 1), id(i, j)));
      EXPECT_EQ(t.XFACE_CADVF(2, f), face(false, id(i - 1, j + 1), id(i - 1, j)));
      EXPECT_EQ(t.XFACE_CADVF(3, f), j + 1 < ny ? face(true, id(i, j + 1), id(i - 1, j + 1)) : f);
      EXPECT_EQ(t.XFACE_CADVF(4, f), j > 0 ? face(true, id(i, j - 1), id(i - 1, j - 1)) : f);
      for (auto [k1, k2] : PAIRS) EXPECT_EQ(t.XFACE_CADVF(k1, f), t.XFACE_CADVF(k2, f)) << f;
      EXPECT_EQ(t.XFACE_CELLS(3, f), id(i - 1, j));
      EXPECT_EQ(t.XFACE_CELLS(4, f), id(i, j));
    }
  for (int j = 1; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      // The y-face between (i, j) north and (i, j - 1) south.
      const int f = face(false, id(i, j), id(i, j - 1));
      ASSERT_GT(f, 0);
      EXPECT_EQ(t.YFACE_ADVF(1, f), face(false, id(i, j + 1), id(i, j)));
      EXPECT_EQ(t.YFACE_ADVF(3, f), face(false, id(i, j - 1), id(i, j - 2)));
      EXPECT_EQ(t.YFACE_CADVF(1, f), face(true, id(i + 1, j - 1), id(i, j - 1)));
      EXPECT_EQ(t.YFACE_CADVF(2, f), face(true, id(i + 1, j), id(i, j)));
      EXPECT_EQ(t.YFACE_CADVF(3, f), i + 1 < nx ? face(false, id(i + 1, j), id(i + 1, j - 1)) : f);
      EXPECT_EQ(t.YFACE_CADVF(4, f), i > 0 ? face(false, id(i - 1, j), id(i - 1, j - 1)) : f);
      for (auto [k1, k2] : PAIRS) EXPECT_EQ(t.YFACE_CADVF(k1, f), t.YFACE_CADVF(k2, f)) << f;
    }
  expect_whole_stencils(*r.m);
}

TEST(ExpTelStencils, size_classes_in_single_precision) {
  // The x-face between the centre cell 5 (its first cell) and cell 4 west of it in a
  // grid of 3 by 3 cells of 10 m, with the sizes of the two cells changed.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float dy5, dy4;   // sizes along the face: the gradient classes
    float dx5, dx4;   // sizes across it: the regular test
    int larger;       // 0 like-sized, 1 cell 4 larger, -1 cell 5 larger
    bool regular;
  };
  const Case cases[] = {
      {10, 11, 10, 10, 0, true},  {10, 9, 10, 10, 0, true},      {11, 10, 10, 10, 0, true},
      {9, 10, 10, 10, 1, true},   {10, 12, 10, 10, 1, true},     {10, 20, 10, 10, 1, true},
      {10, 8, 10, 10, -1, true},  {10, nan, 10, 10, 0, true},
      {10, 10, 11, 10, 0, false},  // exactly 1.1 times in single precision
      {10, 10, 9, 10, 0, false},   // exactly 0.9 times
      {10, 10, 10, 11, 0, true},   {10, 10, nan, 10, 0, false},
  };
  for (const Case& c : cases) {
    const TelRun r = tel_run(
        uniform_tel_text(3, 3, 10.0f),
        [&](Model& m) {
          m.geo.DY(5) = c.dy5;
          m.geo.DY(4) = c.dy4;
          m.geo.DX(5) = c.dx5;
          m.geo.DX(4) = c.dx4;
        },
        [](Model& m) {
          steps_to_sets(m);
          EXP_GRADIENT_INDEXES_TEL(m);
        });
    ASSERT_FALSE(r.stopped) << r.screen;
    const EXP_TELESCOPING& t = r.m->exptel;
    const int f = t.CELLFACES(7, 5);
    const std::string name = "dy " + std::to_string(c.dy5) + " " + std::to_string(c.dy4) + " dx " +
                             std::to_string(c.dx5) + " " + std::to_string(c.dx4);
    ASSERT_EQ(t.XFACE_CELLS(2, f), 4) << name;
    // Larger cell 4: its north neighbour 7 takes a quarter; larger cell 5: its south
    // neighbour 2; like-sized: the two cells alone.
    const float w1 = c.larger < 0 ? 0.75f : 1.0f, w2 = c.larger > 0 ? 0.75f : 1.0f;
    const int e3 = c.larger > 0 ? 7 : c.larger < 0 ? 2 : 4, e4 = c.larger > 0 ? 7 : c.larger < 0 ? 2 : 5;
    EXPECT_EQ(t.XFACE_GCOEF(1, f), w1) << name;
    EXPECT_EQ(t.XFACE_GCOEF(2, f), w2) << name;
    EXPECT_EQ(t.XFACE_GCOEF(3, f), c.larger != 0 ? 0.25f : 0.0f) << name;
    EXPECT_EQ(t.XFACE_CELLS(3, f), e3) << name;
    EXPECT_EQ(t.XFACE_CELLS(4, f), e4) << name;
    EXPECT_EQ(t.XFACE_BASIC_ORIENTATION(f), c.larger > 0 ? 1 : 0) << name;
    const std::vector<int> reg = list(t.REGXFACES, t.nregxfaces);
    EXPECT_EQ(std::find(reg.begin(), reg.end(), f) != reg.end(), c.regular) << name;
  }
}

TEST(ExpTelStencils, random_two_to_one_grids_pass_the_checks) {
  int built = 0, planar = 0;
  for (unsigned seed = 21; seed <= 40; ++seed) {
    const TelRun r = tel_run(random_tel_text(seed, 4, 5.0f, seed % 4 == 0 ? 0.1 : 0.0));
    if (r.stopped) {
      // Land can leave a cell without any wet neighbour, which the reader refuses.
      EXPECT_NE(r.screen.find("Invalid ocean cell"), std::string::npos) << seed << r.screen;
      continue;
    }
    ++built;
    expect_whole_stencils(*r.m);
    planar += expect_planar_levels_exact(*r.m);
  }
  EXPECT_GE(built, 15);
  EXPECT_GT(planar, 20);
}

TEST(ExpTelStencils, a_size_jump_without_a_split_is_refused_naming_the_face) {
  // The face between the 20 m cell and the 30 m one north of it has no face beyond its
  // west end on the side of the larger cell: the error names the two cells by their
  // records and sizes, with the rule they break.
  const std::string rule = "  Cells that share a face must be within 10 % of each other in size, or one of\n"
                           "  them twice as large as the other with its side split between two cells:\n";
  const TelRun r = tel_run(TEL_SIZE_JUMP);
  EXPECT_TRUE(r.stopped);
  expect_in_order(r.screen, {"ERROR: The telescoping grid has faces whose cross-advection stencil is incomplete\n" + rule +
                             "  cell 1 (20 x 20 m) and cell 2 (20 x 30 m) north of it\n"});
  // Turned a quarter: a cell 30 m long in x east of the 20 m cell.
  const TelRun e = tel_run(
      "size jump east\n0 0 0 2\n"
      "1 10 10 20 20   0 0   2 0   0 0   0 0   2\n"
      "2 35 10 30 20   0 0   0 0   0 0   1 0   2\n");
  EXPECT_TRUE(e.stopped);
  expect_in_order(e.screen, {rule + "  cell 1 (20 x 20 m) and cell 2 (30 x 20 m) east of it\n"});
  for (const TelRun* t : {&r, &e}) EXPECT_EQ(t->screen.find("cadvf"), std::string::npos) << t->screen;
}

TEST(ExpTelStencils, a_smaller_cell_missing_from_its_larger_neighbour_is_refused) {
  // Cell 4 loses its second east neighbour 9 and cell 2 its second north neighbour 10
  // after the cross stencils: the gradient stencils of x-face 13 (9|4) and y-face 14
  // (10|2) find the smaller cell on neither slot of the larger one.
  const TelRun r = tel_run(TEL_TWELVE, {}, [](Model& m) {
    steps_to_sets(m);
    m.exptel.CELLMAP(4, 4) = 0;
    m.exptel.CELLMAP(2, 2) = 0;
    EXP_GRADIENT_INDEXES_TEL(m);
  });
  EXPECT_TRUE(r.stopped);
  expect_in_order(r.screen, {"ERROR: Telescoping faces whose smaller cell is not a neighbour of the larger cell",
                             "problem with grid indexing, xface i = ,", " 13\n",
                             "probelm with grid indexing, yface i = ,", " 14\n"});
  EXPECT_EQ(r.m->exptel.XFACE_BASIC_ORIENTATION(13), 1);
}
