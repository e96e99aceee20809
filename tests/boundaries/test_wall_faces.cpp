// The closed boundary: faces towards ghost cells that no open string claims.
#include <gtest/gtest.h>

#include <vector>

#include "boundaries/boundaries.h"
#include "interpolation/interp_test_grids.h"
#include "model/model.h"

namespace {

TEST(WallFaces, every_boundary_face_outside_the_strings_in_cell_and_face_order) {
  auto mp = read_cart(scratch_dir("wall_faces"), cart_uniform(3, 2, 10.0f));
  Model& m = *mp;
  const GEO_DEF& g = m.geo;
  // An open string over the west faces of the grid.
  BND_STR_RECORD s;
  // Ghost cells are numbered above NCELLS, so a neighbour beyond NCELLS marks an outer boundary
  // face; face 4 looks west.
  for (int i = 1; i <= g.NCELLS; ++i)
    if (g.CELL2CELL(4, i) > g.NCELLS) {
      // Both lists grow to NCELLS + 1 before the count goes up, because the 1-based writes below
      // go into that new last slot.
      s.CELLS.resize(s.NCELLS + 1);
      s.FACES.resize(s.NCELLS + 1);
      ++s.NCELLS;
      s.CELLS(s.NCELLS) = i;
      s.FACES(s.NCELLS) = 4;
    }
  ASSERT_EQ(s.NCELLS, 2);
  m.bnd.NBNDSTR = 1;
  m.bnd.BND_STR.allocate(1);
  m.bnd.BND_STR(1) = s;
  BND_WALL_FACES(m);
  const BND_STR_RECORD& w = m.bnd.WALL_STR;
  // 3 x 2 cells have 10 boundary faces, 2 of them open.
  ASSERT_EQ(w.NCELLS, 8);
  for (int n = 1; n <= w.NCELLS; ++n) {
    EXPECT_GT(g.CELL2CELL(w.FACES(n), w.CELLS(n)), g.NCELLS);
    EXPECT_NE(w.FACES(n), 4) << n;
    // The key cell * 10 + face sorts by cell first as long as face numbers stay below 10: cell 1
    // face 3 gives 13, cell 2 face 1 gives 21. The strict comparison also rules out a face listed
    // twice.
    if (n > 1) { EXPECT_LT(w.CELLS(n - 1) * 10 + w.FACES(n - 1), w.CELLS(n) * 10 + w.FACES(n)) << n; }
  }
}

TEST(WallFaces, a_string_face_without_a_neighbour_stops_the_run) {
  auto mp = read_cart(scratch_dir("wall_faces_bad"), cart_uniform(2, 1, 10.0f));
  Model& m = *mp;
  // Neighbour 0 is neither a cell nor a ghost, and the string below still claims this face.
  m.geo.CELL2CELL(4, 1) = 0;
  BND_STR_RECORD s;
  s.NCELLS = 1;
  s.CELLS.allocate(1, 1);
  s.FACES.allocate(1, 4);
  m.bnd.NBNDSTR = 1;
  m.bnd.BND_STR.allocate(1);
  m.bnd.BND_STR(1) = s;
  CapturedMessages cap;
  EXPECT_THROW(BND_WALL_FACES(m), RunStop);
  EXPECT_NE(cap.screen().find("ERROR:  Problem at boundary cell: " + std::to_string(m.geo.MAPID(1))), std::string::npos)
      << cap.screen();
}

}  // namespace
