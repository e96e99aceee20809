// Finite-volume geometry of Cartesian and telescoping grids: face lengths and
// distances, owned faces, joint cells, world centres and projection texts.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geospatial/geo_test_grids.h"
#include "geospatial/geospatial.h"

namespace {

// Checks computed grid geometry against numbers that can be worked out by hand. Cartesian grids
// come from card text through cart_model, telescoping ones from cell records through tel_model,
// and the assertions index face arrays by face first and cell second. Where a setting must change
// between reading and geometry, the model is built with false and GEO_INIT_CART is called
// afterwards. The regular_cart helper supplies the text of an evenly spaced, fully wet grid and
// puts any extra cards in front of the counts.
std::string regular_cart(int nc, int nr, float a, float b, const std::string& extra = "") {
  std::string depths;
  // The reader wants exactly as many depths as cells, so a 3 by 2 grid gets six.
  for (int k = 0; k < nc * nr; ++k) depths += "1 ";
  return extra + "GRID_NUMBER_CELLS_X " + std::to_string(nc) + "\nGRID_NUMBER_CELLS_Y " + std::to_string(nr) +
         "\nGRID_RESOLUTION_X " + std::to_string(a) + "\nGRID_RESOLUTION_Y " + std::to_string(b) +
         "\nGRID_DEPTHS_BEGIN\n" + depths + "\nGRID_DEPTHS_END\n";
}

}  // namespace

TEST(GridGeometry, uniform_grid_has_aligned_faces_of_the_cell_sizes) {
  const float a = 4.0f, b = 3.0f;
  const auto dir = scratch_dir("geom");
  auto m = cart_model(dir, regular_cart(3, 2, a, b));
  const GEO_DEF& g = m->geo;
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= 4; ++k) {
      // East and west faces are as long as the cell is high and lie half a width from its centre:
      // 3 m long and 2 m away in a 4 x 3 m cell.
      const bool xface = k == 2 || k == 4;
      const bool inner = g.CELL2CELL(k, i) <= g.NCELLS;
      EXPECT_FLOAT_EQ(g.RPX(k, i), 0.0f);
      EXPECT_FLOAT_EQ(g.RPY(k, i), 0.0f);
      EXPECT_FLOAT_EQ(g.DC(k, i), g.DN(k, i));
      EXPECT_FLOAT_EQ(g.DS(k, i), xface ? b : a);
      EXPECT_FLOAT_EQ(std::fabs(xface ? g.RNX(k, i) : g.RNY(k, i)), 0.5f * (xface ? a : b));
      // DSXY is face length over centre distance, here 3 / 4 or 4 / 3. Neighbours numbered above
      // NCELLS are ghosts and are left out.
      if (inner) {
        EXPECT_FLOAT_EQ(g.DSXY(k, i), xface ? b / a : a / b);
      }
    }
  EXPECT_EQ(g.NCELLSJOINT, 0);
  EXPECT_EQ(g.NCELLSSIMPLE, 6);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(g.IDCELLSIMPLE(n), n);
  EXPECT_FLOAT_EQ(g.AREAPMIN, a * b);
  EXPECT_FLOAT_EQ(g.AREAPMAX, a * b);
  EXPECT_FLOAT_EQ(g.AREAPAVG, a * b);
  expect_grid_invariants(g, 6.0 * a * b);
}

TEST(GridGeometry, columns_of_different_widths_meet_at_the_mean_distance_without_joint_cells) {
  const auto dir = scratch_dir("geom");
  auto m = cart_model(dir, CART_3X3_HOLE);
  const GEO_DEF& g = m->geo;
  // Cells 2 (width 10) and 3 (width 20) in row 1, rows 5 m high.
  EXPECT_FLOAT_EQ(g.DS(2, 2), 5.0f);
  // Half of each width: 5 + 10 = 15.
  EXPECT_FLOAT_EQ(g.DN(2, 2), 15.0f);
  EXPECT_FLOAT_EQ(g.DSXY(2, 2), 5.0f / 15.0f);
  EXPECT_FLOAT_EQ(g.RX(2, 2), 5.0f);
  // RX is signed from the cell's own centre, so a west face gives minus half the width.
  EXPECT_FLOAT_EQ(g.RX(4, 3), -10.0f);
  // The widths differ by a factor of 2, which would make joint cells in a telescoping grid.
  EXPECT_EQ(g.NCELLSJOINT, 0);
}

TEST(GridGeometry, each_face_is_owned_once_by_the_first_of_its_cells) {
  const auto dir = scratch_dir("geom");
  auto m = cart_model(dir, regular_cart(2, 1, 10, 10));
  const GEO_DEF& g = m->geo;
  // Cell 1 owns all four of its faces and cell 2 the remaining three, so a loop over owned faces
  // meets the 7 faces once each.
  EXPECT_EQ(g.NXFACE(1), 2);
  EXPECT_EQ(g.NYFACE(1), 2);
  EXPECT_EQ(g.NXYFACE(1), 4);
  EXPECT_EQ(g.NXFACE(2), 1);
  EXPECT_EQ(g.NYFACE(2), 2);
  EXPECT_EQ(g.NXYFACE(2), 3);
  for (int j = 1; j <= 3; ++j) EXPECT_NE(g.KXYFACE(j, 2), 4);  // the shared west face is cell 1's
  EXPECT_EQ(g.KXFACE(1, 2), 2);
  // LLEC2LLEC gives the neighbour's number for the same face: the east face 2 of cell 1 is the
  // west face 4 of cell 2.
  EXPECT_EQ(g.LLEC2LLEC(2, 1), 4);
  EXPECT_EQ(g.LLEC2LLEC(4, 2), 2);
}

TEST(GridGeometry, joint_cells_need_a_size_ratio_above_one_point_two) {
  // The heights 12 and 10 give exactly 1.2 and stay simple; 12.1 gives 1.21 and makes both cells
  // joint.
  for (const auto& [dy, joint] : {std::pair<const char*, int>{"12", 0}, {"12.1", 2}}) {
    SCOPED_TRACE(dy);
    const auto dir = scratch_dir("geom");
    auto m = tel_model(dir, std::string("t\n0 0 0 2\n1 5 6 10 ") + dy +
                                " 0 0 2 0 0 0 0 0 1\n2 15 5 10 10 0 0 0 0 0 0 1 0 1\n");
    EXPECT_EQ(m->geo.NCELLSJOINT, joint);
    EXPECT_EQ(m->geo.NCELLSSIMPLE, 2 - joint);
  }
}

TEST(GridGeometry, world_centres_rotate_and_shift_the_local_frame_but_not_the_geometry) {
  const auto dir = scratch_dir("geom");
  auto flat = cart_model(dir, CART_3X3_HOLE, true, "flat.cart");
  struct Case {
    float card_angle;
    double x0, y0;
  };
  for (const Case& c : {Case{30.0f, 512345.5, 4234567.25}, Case{270.0f, 0.0, 0.0}, Case{360.0f, 100.0, 50.0}}) {
    SCOPED_TRACE(c.card_angle);
    const std::string head = "GRID_ANGLE " + std::to_string(c.card_angle) + "\nGRID_ORIGIN_X " +
                             std::to_string(c.x0) + "\nGRID_ORIGIN_Y " + std::to_string(c.y0) + "\n";
    auto m = cart_model(dir, head + CART_3X3_HOLE, true, "turned.cart");
    const GEO_DEF& g = m->geo;
    const GEO_DEF& f = flat->geo;
    EXPECT_FLOAT_EQ(g.GRIDANGLE, 360.0f - c.card_angle);
    // The rotation is by the stored angle, anticlockwise.
    const double t = (360.0 - c.card_angle) * std::numbers::pi / 180.0;
    // The tolerance grows with the origin, since single precision near 4 million resolves only a
    // fraction of a metre: about 4.7 m in the first case, 1e-4 at origin zero.
    const double tol = 1e-6 * (std::fabs(c.x0) + std::fabs(c.y0)) + 1e-4;
    for (int i = 1; i <= g.NCELLSD; ++i) {
      EXPECT_NEAR(g.XC(i), c.x0 + f.X(i) * std::cos(t) - f.Y(i) * std::sin(t), tol) << i;
      EXPECT_NEAR(g.YC(i), c.y0 + f.X(i) * std::sin(t) + f.Y(i) * std::cos(t), tol) << i;
      EXPECT_FLOAT_EQ(g.AREAP(i), f.AREAP(i));
    }
    for (int i = 1; i <= g.NCELLS; ++i)
      for (int k = 1; k <= 4; ++k) {
        EXPECT_FLOAT_EQ(g.DS(k, i), f.DS(k, i));
        EXPECT_FLOAT_EQ(g.DN(k, i), f.DN(k, i));
      }
    expect_grid_invariants(g, 550.0);
  }
  // Stored angle 90: XC = XORIGIN - Y, YC = YORIGIN + X.
  auto q = cart_model(dir, "GRID_ANGLE 270\n" + std::string(CART_3X3_HOLE), true, "quarter.cart");
  // Cell 3 lies at (30, 2.5) locally and so lands at (-2.5, 30).
  EXPECT_NEAR(q->geo.XC(3), -q->geo.Y(3), 1e-4);
  EXPECT_NEAR(q->geo.YC(3), q->geo.X(3), 1e-4);
}

TEST(GridGeometry, telescoping_cells_far_from_the_origin_keep_their_areas_and_distances) {
  // The refinement step moved by 500 km east and 4000 km north.
  const auto dir = scratch_dir("geom");
  auto m = tel_model(dir,
                     "far\n0 0 0 3\n"
                     "1  500010 4000010 20 20   0 0  2 3  0 0  0 0   3\n"
                     "2  500025 4000015 10 10   0 0  0 0  3 0  1 0   2\n"
                     "3  500025 4000005 10 10   2 0  0 0  0 0  1 0   1\n");
  const GEO_DEF& g = m->geo;
  expect_grid_invariants(g, 600.0);
  // Half of each width, 10 + 5; the face centre lies 5 m north of cell 1's centre.
  EXPECT_NEAR(g.DN(2, 1), 15.0f, 1e-3);
  EXPECT_NEAR(g.RY(2, 1), 5.0f, 1e-3);
}

TEST(GridGeometry, projection_texts_name_datum_system_zone_and_units) {
  const auto dir = scratch_dir("geom");
  auto m = cart_model(dir, CART_3X3_HOLE);
  EXPECT_EQ(m->geo.AHORIZPROJ, "\"LOCAL, LOCAL, ZONE    0, METERS\"");
  EXPECT_EQ(m->geo.AVERTPROJ, "\"LOCAL, METERS\"");

  auto p = cart_model(dir, CART_3X3_HOLE, false);
  // Set before the geometry step, which builds both texts. Vertical feet are accepted, unlike
  // horizontal feet.
  p->geo.GRIDPROJ = {1, 2, 3104, 2, 7, 3, 0.0f};
  GEO_INIT_CART(*p);
  EXPECT_EQ(p->geo.AHORIZPROJ, "\"NAD83, STATE_PLANE, ZONE 3104, METERS\"");
  EXPECT_EQ(p->geo.AVERTPROJ, "\"NAVD88, US_FEET\"");
}

TEST(GridGeometry, feet_and_one_way_neighbours_are_refused) {
  const auto dir = scratch_dir("geom");
  auto feet = cart_model(dir, CART_3X3_HOLE, false);
  feet->geo.GRIDPROJ.HORIZ_UNITS = 1;
  StopResult r = run_captured([&] { GEO_INIT_CART(*feet); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.screen.find("ERROR: Input horizontal units must be meters"), std::string::npos);
  // The stop comes before the geometry arrays are allocated.
  EXPECT_FALSE(feet->geo.AREAP.allocated());

  // Record 1 names record 2 as its east neighbour, but record 2 does not name it back.
  r = run_captured([&] {
    // Records 2 and 3 name each other, so the only one-way link is east from cell 1, through face
    // 2.
    tel_model(dir,
              "t\n0 0 0 3\n1 5 5 10 10 0 0 2 0 0 0 0 0 1\n2 15 5 10 10 3 0 0 0 0 0 0 0 1\n"
              "3 15 15 10 10 0 0 0 0 2 0 0 0 1\n");
  });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.screen.find("ERROR: Problem is calculating backwards cell to cell connectivity\n  Cell: 1\n  Face: 2"),
            std::string::npos)
      << r.screen;
}
