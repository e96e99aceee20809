// Telescoping grids: the ".tel" file, faces in slot order, ghost cells of full and
// half size, and the geometry across a 2:1 refinement step.
#include <gtest/gtest.h>

#include "geospatial/geo_test_grids.h"
#include "geospatial/geospatial.h"

namespace {

struct Face {
  int cell, face, neighbour, dir;
};

void expect_faces(const GEO_DEF& g, std::initializer_list<Face> faces) {
  for (const Face& f : faces) {
    EXPECT_EQ(g.CELL2CELL(f.face, f.cell), f.neighbour) << "cell " << f.cell << " face " << f.face;
    EXPECT_EQ(g.IDIRFACE(f.face, f.cell), f.dir) << "cell " << f.cell << " face " << f.face;
  }
}

// B (20 m, centre (10, 10)) with the 10 m cell S on the western half of its north
// side and land on the eastern half (record 3) and south of it (records 4, 5).
const char* const TEL_HALF_GHOST =
    "mixed sides\n"
    "1 2 3\n5\n"  // the header may run over two lines
    "1  10 10 20 20   2 3  0 0  4 5  0 0   2\n"
    "2   5 25 10 10   0 0  3 0  1 0  0 0   1\n"
    "3  15 25 10 10   0 0  0 0  1 0  2 0   -999\n"
    "4  15 -5 10 10   1 0  0 0  0 0  5 0   -999\n"
    "5   5 -5 10 10   1 0  4 0  0 0  0 0   -999\n";

}  // namespace

TEST(TelGrid, refinement_step_links_the_large_cell_to_both_small_ones) {
  const auto dir = scratch_dir("tel");
  auto m = tel_model(dir, TEL_STEP);
  const GEO_DEF& g = m->geo;
  ASSERT_EQ(g.NCELLS, 3);
  ASSERT_EQ(g.NCELLSD, 10);
  EXPECT_EQ(g.NMAXFACES, 6);
  EXPECT_EQ(g.NCELLSFULL, 4);
  const int idmap[] = {0, 1, 2, 3, 0};
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(g.IDMAP(k), idmap[k]);
  for (int gh = 4; gh <= 10; ++gh) EXPECT_EQ(g.MAPID(gh), 0);

  // Faces in slot order; ghosts in owner and slot order. The land cell east of S1
  // makes a full-size ghost.
  EXPECT_EQ(g.NCFACE(1), 5);
  EXPECT_EQ(g.NCFACE(2), 4);
  EXPECT_EQ(g.NCFACE(3), 4);
  expect_faces(g, {{1, 1, 4, 1}, {1, 2, 2, 2}, {1, 3, 3, 2}, {1, 4, 5, 3}, {1, 5, 6, 4},
                   {2, 1, 7, 1}, {2, 2, 8, 2}, {2, 3, 3, 3}, {2, 4, 1, 4},
                   {3, 1, 2, 1}, {3, 2, 9, 2}, {3, 3, 10, 3}, {3, 4, 1, 4}});
  EXPECT_EQ(g.CELL2CELL(3, 4), 1);  // the ghost north of B points back south
  EXPECT_FLOAT_EQ(g.X(4), 10.0f);
  EXPECT_FLOAT_EQ(g.Y(4), 30.0f);
  EXPECT_FLOAT_EQ(g.X(8), 35.0f);
  EXPECT_FLOAT_EQ(g.DX(8), 10.0f);
  EXPECT_FLOAT_EQ(g.ZB(8), -2.0f);

  // Across the step (h = 10): B's east faces have DS = h, DN = 1.5 h, RX = h and
  // RY = +-h/2 to the centres of the two small cells' sides; the small cells' west faces
  // RX = -h/2 and RY = 0, since each small side is the whole face and its centre is
  // level with the small cell's.
  const float h = 10.0f;
  for (int k : {2, 3}) {
    EXPECT_FLOAT_EQ(g.DS(k, 1), h);
    EXPECT_FLOAT_EQ(g.DN(k, 1), 1.5f * h);
    EXPECT_FLOAT_EQ(g.RX(k, 1), h);
    EXPECT_FLOAT_EQ(g.RNX(k, 1), h);
    EXPECT_FLOAT_EQ(g.DSXY(k, 1), 2.0f / 3.0f);
  }
  EXPECT_FLOAT_EQ(g.RY(2, 1), 0.5f * h);
  EXPECT_FLOAT_EQ(g.RPY(2, 1), 0.5f * h);
  EXPECT_FLOAT_EQ(g.RY(3, 1), -0.5f * h);
  EXPECT_FLOAT_EQ(g.RPY(3, 1), -0.5f * h);
  EXPECT_FLOAT_EQ(g.RX(4, 2), -0.5f * h);
  EXPECT_FLOAT_EQ(g.RY(4, 2), 0.0f);
  EXPECT_FLOAT_EQ(g.RPY(4, 2), 0.0f);
  EXPECT_FLOAT_EQ(g.RY(4, 3), 0.0f);
  // Both sides of a step face point at the same face centre.
  for (int k : {2, 3}) {
    const int s = g.CELL2CELL(k, 1), ks = g.LLEC2LLEC(k, 1);
    EXPECT_FLOAT_EQ(g.X(1) + g.RX(k, 1), g.X(s) + g.RX(ks, s));
    EXPECT_FLOAT_EQ(g.Y(1) + g.RY(k, 1), g.Y(s) + g.RY(ks, s));
  }
  EXPECT_FLOAT_EQ(g.DN(4, 2), 1.5f * h);
  // Between the two small cells nothing is skewed.
  EXPECT_FLOAT_EQ(g.RPX(3, 2), 0.0f);
  EXPECT_FLOAT_EQ(g.DN(3, 2), h);

  // All three cells are joint; B, the lowest number, owns both faces of the step.
  EXPECT_EQ(g.NCELLSJOINT, 3);
  EXPECT_EQ(g.NCELLSSIMPLE, 0);
  EXPECT_EQ(g.NXYFACE(1), 5);
  EXPECT_EQ(g.NXFACE(1), 3);
  EXPECT_EQ(g.NXYFACE(2), 3);
  EXPECT_EQ(g.NXYFACE(3), 2);
  EXPECT_EQ(g.LLEC2LLEC(2, 1), 4);
  EXPECT_EQ(g.LLEC2LLEC(3, 1), 4);
  EXPECT_EQ(g.LLEC2LLEC(4, 2), 2);
  EXPECT_EQ(g.LLEC2LLEC(4, 3), 3);
  expect_grid_invariants(g, 600.0);
}

TEST(TelGrid, split_sides_with_land_get_half_or_full_ghosts) {
  const auto dir = scratch_dir("tel");
  auto m = tel_model(dir, TEL_HALF_GHOST);
  const GEO_DEF& g = m->geo;
  ASSERT_EQ(g.NCELLS, 2);
  ASSERT_EQ(g.NCELLSD, 9);
  // North: a face to S and a half-size ghost in the land half; south: both halves
  // land, so one full-size ghost replaces the side.
  expect_faces(g, {{1, 1, 2, 1}, {1, 2, 3, 1}, {1, 3, 4, 2}, {1, 4, 5, 3}, {1, 5, 6, 4},
                   {2, 1, 7, 1}, {2, 2, 8, 2}, {2, 3, 1, 3}, {2, 4, 9, 4}});
  EXPECT_FLOAT_EQ(g.X(3), 15.0f);
  EXPECT_FLOAT_EQ(g.Y(3), 25.0f);
  EXPECT_FLOAT_EQ(g.DX(3), 10.0f);
  EXPECT_FLOAT_EQ(g.DY(3), 10.0f);
  EXPECT_FLOAT_EQ(g.X(5), 10.0f);
  EXPECT_FLOAT_EQ(g.Y(5), -10.0f);
  EXPECT_FLOAT_EQ(g.DX(5), 20.0f);
  EXPECT_EQ(g.NCELLSJOINT, 2);
  expect_grid_invariants(g, 500.0);
}

TEST(TelGrid, cell_whose_only_water_neighbour_is_its_fifth_face_is_not_isolated) {
  // B's north, east and south sides are open and the southern half of its west side
  // is land: faces 1 to 4 lead to ghosts, face 5 to the small cell S.
  const auto dir = scratch_dir("tel");
  auto m = tel_model(dir,
                     "fifth face\n0 0 0 3\n"
                     "1  10 10 20 20   0 0  0 0  0 0  3 2   1\n"
                     "2  -5 15 10 10   0 0  1 0  3 0  0 0   1\n"
                     "3  -5  5 10 10   2 0  1 0  0 0  0 0   -999\n");
  const GEO_DEF& g = m->geo;
  ASSERT_EQ(g.NCFACE(1), 5);
  for (int k = 1; k <= 4; ++k) EXPECT_GT(g.CELL2CELL(k, 1), g.NCELLS);
  EXPECT_EQ(g.CELL2CELL(5, 1), 2);
  // The half-size ghost in the land half of the west side.
  const int gh = g.CELL2CELL(4, 1);
  EXPECT_FLOAT_EQ(g.X(gh), -5.0f);
  EXPECT_FLOAT_EQ(g.Y(gh), 5.0f);
  expect_grid_invariants(g, 500.0);
}

TEST(TelGrid, malformed_files_stop_the_run_naming_the_record) {
  const std::string isolated9 = [] {
    std::string s;
    for (int k = 2; k <= 9; ++k) s += std::to_string(k) + " 0 0 1 1 0 0 0 0 0 0 0 0 1\n";
    return s;
  }();
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"slot above N", "t\n0 0 0 2\n1 5 5 10 10 0 0 2 0 0 0 0 0 1\n2 15 5 10 10 0 0 0 0 0 0 3 0 1\n",
       {"Neighbour slot out of range in telescoping file", "  Record: 2", "  Slot 7: 3"}},
      {"negative slot", "t\n0 0 0 1\n1 5 5 10 10 0 -1 0 0 0 0 0 0 1\n",
       {"Neighbour slot out of range in telescoping file", "  Record: 1", "  Slot 2: -1"}},
      {"eight faces", "t\n0 0 0 9\n1 10 10 20 20 2 3 4 5 6 7 8 9 1\n" + isolated9,
       {"Cell with more than six faces in telescoping file", "  Record: 1"}},
      {"no records", "t\n0 0 0 0\n", {"Problem reading telescoping file", "  Number of cells 0 outside"}},
      {"negative count", "t\n0 0 0 -3\n", {"Number of cells -3 outside"}},
      {"count not an integer", "t\n0 0 0 2.5\n", {"Number of cells is not an integer: 2.5"}},
      {"fewer lines than records", "t\n0 0 0 3\n1 5 5 10 10 0 0 2 0 0 0 0 0 1\n2 15 5 10 10 0 0 0 0 0 0 1 0 1\n",
       {"The header announces 3 cells, the file holds 2 more lines"}},
      {"record cut short", "t\n0 0 0 2\n1 5 5 10 10 0 0 2 0 0 0 0 0 1\n2 15 5 10 10 0 0 0 0\n",
       {"Telescoping file ended before all cell records were read", "  Record: 2"}},
      {"text for a number", "t\n0 0 0 1\n1 five 5 10 10 0 0 0 0 0 0 0 0 1\n",
       {"Value is not a number: five", "  Record: 1"}},
      {"no header", "t\n", {"Missing header with the number of cells"}},
      // Slots name records by id, so records out of order would be another topology.
      {"records out of order", "t\n0 0 0 2\n2 5 5 10 10 0 0 2 0 0 0 0 0 1\n1 15 5 10 10 0 0 0 0 0 0 1 0 1\n",
       {"Record id out of order in telescoping file", "  Record: 1", "  Id: 2"}},
      {"record id skipped", "t\n0 0 0 2\n1 5 5 10 10 0 0 2 0 0 0 0 0 1\n3 15 5 10 10 0 0 0 0 0 0 1 0 1\n",
       {"Record id out of order in telescoping file", "  Record: 2", "  Id: 3"}},
      {"record id no integer", "t\n0 0 0 1\n1.5 5 5 10 10 0 0 0 0 0 0 0 0 1\n",
       {"Record id out of order in telescoping file", "  Record: 1", "  Id: 1.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = scratch_dir("tel");
    const StopResult r = run_captured([&] { tel_model(dir, c.text, false); });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.screen.find((dir / "grid.tel").string()), std::string::npos) << r.screen;
    for (const auto& l : c.lines) EXPECT_NE(r.screen.find(l), std::string::npos) << l << "\n" << r.screen;
  }

  Model absent;
  GEO_DEFAULT(absent);
  absent.geo.TELFILE = "/nonexistent/grid.tel";
  const StopResult r = run_captured([&] { READ_TEL(absent); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.screen.find("Could not open telescoping grid file:\n/nonexistent/grid.tel"), std::string::npos);
}

TEST(TelGrid, isolated_cell_is_reported_with_its_record_and_world_centre) {
  const auto dir = scratch_dir("tel");
  auto m = std::make_unique<Model>();
  GEO_DEFAULT(*m);
  // Card angle 270 (stored 90): world x = XORIGIN - Y, y = YORIGIN + X.
  m->geo.GRIDANGLE = 90.0f;
  m->geo.XORIGIN = 100.0f;
  write_file(dir / "g.tel", "t\n0 0 0 2\n1 5 5 10 10 0 0 0 0 0 0 0 0 -999\n2 10 20 10 10 0 0 0 0 0 0 0 0 1\n");
  m->geo.TELFILE = (dir / "g.tel").string();
  const StopResult r = run_captured([&] { READ_TEL(*m); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.screen.find("ERROR: Invalid ocean cell\n  id=     2\n   Coordinates: "), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("80.0000"), std::string::npos) << r.screen;
}

TEST(TelGrid, zero_size_or_coincident_centres_stop_the_geometry_set_up) {
  struct Case {
    const char* what;
    std::string text;
    std::string lines;
  };
  const Case cases[] = {
      // The first face of cell 1 leads to its north ghost, which has no full-grid id:
      // the message names the ghost's owner.
      {"zero width", "t\n0 0 0 2\n1 5 5 0 10 0 0 2 0 0 0 0 0 1\n2 15 5 10 10 0 0 0 0 0 0 1 0 1\n",
       "ERROR: Problem in calculating cell face length at:\n  Cell: 1\n  Face: 1\n  Neighbor: boundary ghost of cell 1\n"},
      {"same centre", "t\n0 0 0 2\n1 5 5 10 10 0 0 2 0 0 0 0 0 1\n2 5 5 10 10 0 0 0 0 0 0 1 0 1\n",
       "ERROR: Problem in calculating cell centre distance at:\n  Cell: 1\n  Face: 2\n  Neighbor: 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = scratch_dir("tel");
    const StopResult r = run_captured([&] { tel_model(dir, c.text, true); });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.screen.find(c.lines), std::string::npos) << r.screen;
  }
}
