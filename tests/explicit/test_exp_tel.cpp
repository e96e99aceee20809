// The face model of telescoping grids: dummy links, the cell map, the x-faces and
// y-faces with their cells, lengths and wall flags, and the flow arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "explicit/exp_flow_arrays.h"
#include "explicit/exp_test_grids.h"

namespace fs = std::filesystem;

namespace {

// Checks that hold for every telescoping face model.
void expect_face_model(const Model& m) {
  const GEO_DEF& g = m.geo;
  const EXP_TELESCOPING& t = m.exptel;
  const int nc = g.NCELLS;
  for (bool x : {true, false}) {
    const int n = x ? t.nxfaces : t.nyfaces;
    const Array2<int>& cells = x ? t.XFACE_CELLS : t.YFACE_CELLS;
    const Array1<int>& wall = x ? t.XFACE_WALL : t.YFACE_WALL;
    const Array1<float>& len = x ? t.XFACE_LENGTH : t.YFACE_LENGTH;
    const int slots[4] = {x ? 3 : 1, x ? 4 : 2, x ? 7 : 5, x ? 8 : 6};
    std::vector<int> seen(static_cast<std::size_t>(n + 1), 0);
    for (int c = 1; c <= nc; ++c)
      for (int s : slots)
        if (t.CELLFACES(s, c) > 0) ++seen[static_cast<std::size_t>(t.CELLFACES(s, c))];
    for (int f = 1; f <= n; ++f) {
      const int a = cells(1, f), b = cells(2, f);
      ASSERT_TRUE(a >= 1 && b >= 1 && (a <= nc || b <= nc)) << f;
      EXPECT_EQ(wall(f), (a > nc || b > nc) ? 1 : 0) << f;
      // An interior face stands in the lists of both its cells, a wall face in one.
      EXPECT_EQ(seen[static_cast<std::size_t>(f)], wall(f) ? 1 : 2) << (x ? "x-face " : "y-face ") << f;
      // The first cell lies east (north) of the second.
      if (x)
        EXPECT_GT(g.X(a), g.X(b)) << f;
      else
        EXPECT_GT(g.Y(a), g.Y(b)) << f;
      EXPECT_GT(len(f), 0.0f);
    }
    // The null face.
    EXPECT_EQ(len(0), 0.0f);
    EXPECT_EQ(cells(1, 0) + cells(2, 0) + wall(0), 0);
    EXPECT_EQ((x ? t.XFACE_Q : t.YFACE_Q)(0), 0.0f);
    EXPECT_EQ((x ? t.XFACE_QN : t.YFACE_QN)(0), 0.0f);
    EXPECT_EQ((x ? t.XFACE_WET : t.YFACE_WET)(0), 1);
  }
  // The faces of a side add up to it.
  for (int c = 1; c <= nc; ++c)
    for (int s = 1; s <= 4; ++s) {
      const bool x = s == 2 || s == 4;
      const Array1<float>& len = x ? t.XFACE_LENGTH : t.YFACE_LENGTH;
      const float side = x ? g.DY(c) : g.DX(c);
      const float sum = len(t.CELLFACES(2 * s - 1, c)) + len(t.CELLFACES(2 * s, c));
      EXPECT_EQ(sum, side) << "cell " << c << " side " << s;
      EXPECT_GT(t.CELLFACES(2 * s - 1, c), 0) << "cell " << c << " side " << s;
    }
}

void replace_once(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

}  // namespace

TEST(ExpTelFaces, the_refined_centre_counts_by_hand) {
  const TelRun r = tel_run(TEL_TWELVE);
  ASSERT_FALSE(r.stopped) << r.screen;
  const Model& m = *r.m;
  const GEO_DEF& g = m.geo;
  const EXP_TELESCOPING& t = m.exptel;
  // Twelve open sides: south and west of 1, south of 2, south and east of 3, west of
  // 4, east of 5, north and west of 6, north of 7, north and east of 8.
  ASSERT_EQ(g.NCELLS, 12);
  ASSERT_EQ(g.NCELLSD, 24);
  ASSERT_EQ(m.exp.ndummylinks, 12);
  // Per row of 20 m: 4 x-faces in the south and north rows, 8 across the middle row
  // (the west wall, two faces at each of x = 20, 30 and 40 m, the east wall).
  EXPECT_EQ(t.nxfaces, 16);
  EXPECT_EQ(t.nyfaces, 16);
  // Cell 2: the two small cells north, 3 east, its dummy south (the first dummy of
  // cell 2, after the two of cell 1), 1 west.
  const int map2[8] = {9, 10, 3, 0, 15, 0, 1, 0};
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(t.CELLMAP(j, 2), map2[j - 1]) << j;
  // Links in cell order with the owner's size.
  EXPECT_EQ(m.exp.LINKTODUMMIESTEL(1, 1), 1);
  EXPECT_EQ(m.exp.LINKTODUMMIESTEL(2, 1), 13);
  EXPECT_EQ(m.exp.LINKTODUMMIESTEL(1, 3), 2);
  EXPECT_EQ(m.exp.LINKTODUMMIESTEL(2, 3), 15);
  for (int k = 1; k <= 12; ++k) {
    const int a = m.exp.LINKTODUMMIESTEL(1, k), d = m.exp.LINKTODUMMIESTEL(2, k);
    EXPECT_EQ(g.DX(d), g.DX(a));
    EXPECT_EQ(g.DY(d), g.DY(a));
  }
  // x-faces cell by cell: 1 its west wall, 2 (2|1), 3 (3|2), 4 the east wall of 3,
  // 5 the west wall of 4, then 6 and 7 from cell 5 to its small west neighbours 10
  // and 12, 8 its east wall.
  EXPECT_EQ(t.XFACE_CELLS(1, 1), 1);
  EXPECT_EQ(t.XFACE_CELLS(2, 1), 14);
  EXPECT_EQ(t.XFACE_CELLS(1, 4), 16);
  EXPECT_EQ(t.XFACE_CELLS(2, 4), 3);
  EXPECT_EQ(t.XFACE_CELLS(1, 6), 5);
  EXPECT_EQ(t.XFACE_CELLS(2, 6), 10);
  EXPECT_EQ(t.XFACE_CELLS(2, 7), 12);
  EXPECT_EQ(t.CELLFACES(7, 5), 6);
  EXPECT_EQ(t.CELLFACES(8, 5), 7);
  EXPECT_EQ(t.CELLFACES(3, 5), 8);
  EXPECT_EQ(t.CELLFACES(3, 10), 6);
  EXPECT_EQ(t.CELLFACES(3, 12), 7);
  EXPECT_EQ(t.XFACE_LENGTH(6), 10.0f);
  EXPECT_EQ(t.XFACE_LENGTH(8), 20.0f);
  EXPECT_EQ(t.XFACE_WALL(8), 1);
  EXPECT_EQ(t.XFACE_WALL(6), 0);
  // Cell 4 has the two small cells east, north half first.
  EXPECT_EQ(t.CELLMAP(3, 4), 11);
  EXPECT_EQ(t.CELLMAP(4, 4), 9);
  EXPECT_EQ(t.XFACE_CELLS(2, t.CELLFACES(3, 4)), 4);
  EXPECT_EQ(t.XFACE_CELLS(1, t.CELLFACES(3, 4)), 11);
  expect_face_model(m);
  // Face arrays from the null face, flow accumulators by faces, the work arrays.
  EXPECT_EQ(t.XFACE_Q.lbound(), 0);
  EXPECT_EQ(t.XFACE_Q.ubound(), 16);
  EXPECT_EQ(t.XFACE_CADVF.size1(), 8);
  EXPECT_EQ(m.exp.FUU.ubound(), 16);
  EXPECT_EQ(m.exp.GVU.ubound(), 16);
  EXPECT_EQ(m.exptelwork.XFACE_WORK.size(), 16);
  EXPECT_FALSE(m.exp.LINKTODUMMIES.allocated());
  EXPECT_FALSE(m.exp.QX.allocated());
  EXPECT_EQ(m.exp.CDX(24), 0.005f);
}

TEST(ExpTelFaces, an_open_half_side_gets_a_wall_face_of_half_the_side) {
  // A 10 m cell 13 east of the northern half of cell 5 and land (14) east of its
  // southern half.
  std::string text = TEL_TWELVE;
  replace_once(text, "0 0 0 12\n", "0 0 0 14\n");
  replace_once(text, " 5 50 30 20 20    8  0   0  0", " 5 50 30 20 20    8  0  13 14");
  text += "13 65 35 10 10    0  0   0  0  14  0   5  0   1\n"
          "14 65 25 10 10   13  0   0  0   0  0   5  0   -999\n";
  const TelRun r = tel_run(text);
  ASSERT_FALSE(r.stopped) << r.screen;
  const EXP_TELESCOPING& t = r.m->exptel;
  const int nc = r.m->geo.NCELLS;
  ASSERT_EQ(nc, 13);
  EXPECT_EQ(t.CELLMAP(3, 5), 13);
  EXPECT_GT(t.CELLMAP(4, 5), nc);
  const int north = t.CELLFACES(3, 5), south = t.CELLFACES(4, 5);
  ASSERT_GT(north, 0);
  ASSERT_GT(south, 0);
  EXPECT_EQ(t.XFACE_LENGTH(north), 10.0f);
  EXPECT_EQ(t.XFACE_LENGTH(south), 10.0f);
  EXPECT_EQ(t.XFACE_WALL(north), 0);
  EXPECT_EQ(t.XFACE_WALL(south), 1);
  EXPECT_EQ(t.XFACE_CELLS(2, south), 5);
  expect_face_model(*r.m);
}

TEST(ExpTelFaces, random_refinements_keep_the_face_model_whole) {
  int built = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    const TelRun r = tel_run(random_tel_text(seed, 4, 5.0f, seed % 3 == 0 ? 0.1 : 0.0));
    if (r.stopped) {
      // Land can leave a cell without any wet neighbour, which the reader refuses.
      EXPECT_NE(r.screen.find("Invalid ocean cell"), std::string::npos) << seed << r.screen;
      continue;
    }
    ++built;
    const GEO_DEF& g = r.m->geo;
    EXPECT_EQ(r.m->exp.ndummylinks, g.NCELLSD - g.NCELLS) << seed;
    expect_face_model(*r.m);
  }
  EXPECT_GE(built, 8);
}

TEST(ExpTelFaces, a_uniform_grid_has_the_faces_of_its_cartesian_twin) {
  const int nx = 4, ny = 3;
  const float h = 10.0f;
  const TelRun r = tel_run(uniform_tel_text(nx, ny, h));
  ASSERT_FALSE(r.stopped) << r.screen;
  const fs::path dir = scratch_dir("exptwin");
  auto cart = exp_cart_model(dir, cart_text(nx, ny, h, std::vector<std::vector<float>>(ny, std::vector<float>(nx, 2.0f))));
  fs::remove_all(dir);
  const GEO_DEF& cg = cart->geo;
  ASSERT_EQ(cg.NCELLSD, r.m->geo.NCELLSD);
  const EXP_TELESCOPING& t = r.m->exptel;
  EXPECT_EQ(t.nxfaces, (nx + 1) * ny);
  EXPECT_EQ(t.nyfaces, nx * (ny + 1));
  // The Cartesian faces: each cell's west and south face, and the east and north
  // faces on the edge, as (first cell, second cell) pairs.
  std::set<std::pair<int, int>> xcart, ycart, xtel, ytel;
  for (int i = 1; i <= cg.NCELLS; ++i) {
    xcart.insert({i, cg.CELL2CELL(4, i)});
    ycart.insert({i, cg.CELL2CELL(3, i)});
    if (cg.CELL2CELL(2, i) > cg.NCELLS) xcart.insert({cg.CELL2CELL(2, i), i});
    if (cg.CELL2CELL(1, i) > cg.NCELLS) ycart.insert({cg.CELL2CELL(1, i), i});
  }
  for (int f = 1; f <= t.nxfaces; ++f) xtel.insert({t.XFACE_CELLS(1, f), t.XFACE_CELLS(2, f)});
  for (int f = 1; f <= t.nyfaces; ++f) ytel.insert({t.YFACE_CELLS(1, f), t.YFACE_CELLS(2, f)});
  EXPECT_EQ(xtel, xcart);
  EXPECT_EQ(ytel, ycart);
  for (int f = 1; f <= t.nxfaces; ++f) EXPECT_EQ(t.XFACE_LENGTH(f), h);
}

TEST(ExpTelFaces, starting_levels_and_currents_of_a_continued_run) {
  // Beds of 1 m depth; a continued run with levels 0.4 m, u = 0.2 m/s and v = -0.1 m/s
  // everywhere but cell 9, which is dry.
  const TelRun r = tel_run(TEL_TWELVE, [](Model& m) {
    FLOW_DEF& f = m.flow;
    const int nd = m.geo.NCELLSD;
    f.ETA.allocate(nd, 0.4f);
    f.U.allocate(nd, 0.2f);
    f.V.allocate(nd, -0.1f);
    f.IWET.allocate(nd, 1);
    f.ETA(9) = -999.0f;
    f.IWET(9) = 0;
    m.hot.COLD_START = false;
  });
  ASSERT_FALSE(r.stopped) << r.screen;
  const Model& m = *r.m;
  const EXP_TELESCOPING& t = m.exptel;
  EXPECT_EQ(m.flow.ETA(1), 0.4f);
  EXPECT_NEAR(m.flow.ETA(9), -1.0f + 0.045f, 1e-6f);
  for (int k = 1; k <= m.exp.ndummylinks; ++k)
    EXPECT_EQ(m.flow.ETA(m.exp.LINKTODUMMIESTEL(2, k)), m.flow.ETA(m.exp.LINKTODUMMIESTEL(1, k)));
  // u h = 0.28 m2/s between wet cells; nothing at walls or next to the dry cell.
  EXPECT_NEAR(t.XFACE_Q(2), 0.28f, 1e-6f);
  EXPECT_EQ(t.XFACE_Q(1), 0.0f);
  EXPECT_EQ(t.XFACE_Q(t.CELLFACES(3, 9)), 0.0f);
  EXPECT_NEAR(t.YFACE_Q(t.CELLFACES(1, 10)), -0.14f, 1e-6f);
  EXPECT_EQ(t.YFACE_Q(t.CELLFACES(1, 9)), 0.0f);
  EXPECT_EQ(t.XFACE_QN(2), t.XFACE_Q(2));
}

TEST(ExpTelFaces, a_map_that_does_not_close_stops_the_set_up) {
  // Cell 9 does not name cell 4 west of it, though cell 4 names it.
  std::string text = TEL_TWELVE;
  replace_once(text, " 9 25 25 10 10   11  0  10  0   2  0   4  0", " 9 25 25 10 10   11  0  10  0   2  0   0  0");
  const TelRun r = tel_run(text);
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.screen.find("Telescoping neighbours do not name each other"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("cell 4 (grid record 4) has cell 9 (grid record 9) on its east side"), std::string::npos)
      << r.screen;

  // A face turned to another side leaves the east side of cell 1 without a neighbour.
  const TelRun s = tel_run(TEL_TWELVE, [](Model& m) { m.geo.IDIRFACE(2, 1) = 1; });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(s.screen.find("no neighbour on one side"), std::string::npos) << s.screen;
}
