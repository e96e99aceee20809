// Face weights of Cartesian and telescoping grids and the inverse-area node weights.
#include <gtest/gtest.h>

#include <cmath>

#include "interpolation/interp_lib.h"
#include "interpolation/interp_test_grids.h"
#include "interpolation/interpolation.h"

namespace {

// The neighbour's weight from the positions alone: the distance from the cell centre
// to the face centre over the distance between the two centres, along the face normal.
float weight_from_positions(const GEO_DEF& g, int k, int i) {
  const int nb = g.CELL2CELL(k, i);
  const bool ew = g.IDIRFACE(k, i) == 2 || g.IDIRFACE(k, i) == 4;
  const float to_face = ew ? std::fabs(g.RX(k, i)) : std::fabs(g.RY(k, i));
  const float across = ew ? std::fabs(g.X(nb) - g.X(i)) : std::fabs(g.Y(nb) - g.Y(i));
  return to_face / across;
}

}  // namespace

TEST(InterpInit, cartesian_face_weight_is_the_cells_share_of_the_centre_distance) {
  CapturedMessages cap;
  auto m = read_cart(cap.dir(), CART_3X3_VARIED);
  INTERP_INIT(*m);
  const GEO_DEF& g = m->geo;
  const Array2<float>& f = m->interp.FINTP;
  ASSERT_EQ(f.size1(), g.NMAXFACES);
  ASSERT_EQ(f.size2(), g.NCELLSD);
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      if (nb <= g.NCELLS) {
        EXPECT_NEAR(f(k, i), weight_from_positions(g, k, i), 1e-6) << "cell " << i << " face " << k;
        EXPECT_NEAR(f(k, i) + f(g.LLEC2LLEC(k, i), nb), 1.0f, 1e-6);
      } else {
        EXPECT_FLOAT_EQ(f(k, i), 0.5f);  // ghosts mirror their cell
      }
    }
  // Ghost columns are in no cell list and stay empty.
  for (int gh = g.NCELLS + 1; gh <= g.NCELLSD; ++gh)
    for (int k = 1; k <= g.NMAXFACES; ++k) EXPECT_EQ(f(k, gh), 0.0f);
  EXPECT_FALSE(m->interp.WC2N.allocated());
}

TEST(InterpInit, cells_of_different_heights_and_widths_take_their_size_ratio) {
  CapturedMessages cap;
  auto m = read_cart(cap.dir(), CART_3X3_VARIED);
  INTERP_INIT(*m);
  const GEO_DEF& g = m->geo;
  // Find the middle-row cell of the middle column and its neighbours by position.
  int mid = 0, east = 0, north = 0;
  for (int i = 1; i <= g.NCELLS; ++i) {
    if (std::fabs(g.X(i) - 15.0f) < 1e-3f && std::fabs(g.Y(i) - 10.0f) < 1e-3f) mid = i;
    if (std::fabs(g.X(i) - 30.0f) < 1e-3f && std::fabs(g.Y(i) - 10.0f) < 1e-3f) east = i;
  }
  ASSERT_GT(mid, 0);
  ASSERT_GT(east, 0);
  north = g.CELL2CELL(1, mid);
  ASSERT_EQ(g.CELL2CELL(2, mid), east);
  EXPECT_NEAR(m->interp.FINTP(2, mid), 10.0f / 30.0f, 1e-6);  // 10 m cell beside a 20 m one
  EXPECT_NEAR(m->interp.FINTP(4, east), 20.0f / 30.0f, 1e-6);
  EXPECT_NEAR(m->interp.FINTP(1, mid), 10.0f / 15.0f, 1e-6);  // 10 m row below a 5 m row
  EXPECT_NEAR(m->interp.FINTP(3, north), 5.0f / 15.0f, 1e-6);
}

TEST(InterpInit, telescoping_joint_cell_gives_two_thirds_on_both_faces_to_the_small_cells) {
  CapturedMessages cap;
  auto m = read_tel(cap.dir(), TEL_STEP3);
  INTERP_INIT(*m);
  const GEO_DEF& g = m->geo;
  const Array2<float>& f = m->interp.FINTP;
  ASSERT_GE(g.NCELLSJOINT, 1);
  ASSERT_EQ(g.CELL2CELL(2, 1), 2);
  ASSERT_EQ(g.CELL2CELL(3, 1), 3);
  EXPECT_NEAR(f(2, 1), 2.0f / 3.0f, 1e-6);
  EXPECT_NEAR(f(3, 1), 2.0f / 3.0f, 1e-6);
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      if (nb <= g.NCELLS) {
        EXPECT_NEAR(f(k, i) + f(g.LLEC2LLEC(k, i), nb), 1.0f, 1e-6) << i << " " << k;
      }
    }
  // The small cells' west faces towards B: one third.
  EXPECT_NEAR(f(g.LLEC2LLEC(2, 1), 2), 1.0f / 3.0f, 1e-6);
  EXPECT_NEAR(f(g.LLEC2LLEC(3, 1), 3), 1.0f / 3.0f, 1e-6);
  // Between the two small cells: half.
  EXPECT_NEAR(f(g.LLEC2LLEC(1, 3), 2), 0.5f, 1e-6);
}

TEST(InterpInit, inverse_area_node_weights_skip_ghosts_and_leave_cell_free_nodes_empty) {
  // Node 1: cells of areas 1 and 3 and the ghost 4; node 2: the ghost only; node 3:
  // one cell.
  Array1<int> nnc(3, 0);
  Array2<int> n2c(3, 3, 0);
  nnc(1) = 3;
  n2c(1, 1) = 1;
  n2c(2, 1) = 2;
  n2c(3, 1) = 4;
  nnc(2) = 1;
  n2c(1, 2) = 4;
  nnc(3) = 1;
  n2c(1, 3) = 3;
  Array1<float> area(4, 0.0f);
  area(1) = 1.0f;
  area(2) = 3.0f;
  area(3) = 2.0f;
  area(4) = 1.0f;
  Array2<float> w(3, 3, 7.0f);
  INTERP_COEF_CELL2NODE_INVAREA(3, nnc, 3, n2c, 3, 4, area, w);
  EXPECT_FLOAT_EQ(w(1, 1), 0.75f);
  EXPECT_FLOAT_EQ(w(2, 1), 0.25f);
  EXPECT_EQ(w(3, 1), 0.0f);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(w(j, 2), 0.0f);
  EXPECT_FLOAT_EQ(w(1, 3), 1.0f);
  EXPECT_EQ(w(2, 3), 0.0f);
}

TEST(InterpInit, mesh_face_weight_follows_the_line_of_centres_and_node_weights_the_inverse_areas) {
  CapturedMessages cap;
  auto m = read_mesh(cap.dir(), MESH_TWO_QUADS);
  INTERP_INIT(*m);
  const GEO_DEF& g = m->geo;
  const Array2<float>& f = m->interp.FINTP;
  ASSERT_EQ(g.NCELLS, 2);
  // The shared face lies 0.5 m from the centre of the narrow cell and 1.5 m from the
  // centre of the wide one.
  int k1 = 0;
  for (int k = 1; k <= g.NCFACE(1); ++k)
    if (g.CELL2CELL(k, 1) == 2) k1 = k;
  ASSERT_GT(k1, 0);
  EXPECT_NEAR(f(k1, 1), 0.25f, 1e-6);
  EXPECT_NEAR(f(g.LLEC2LLEC(k1, 1), 2), 0.75f, 1e-6);

  // Nodes 2 and 5 are shared by both cells (areas 1 and 3); node 1 only by cell 1.
  const Array2<float>& w = m->interp.WC2N;
  ASSERT_TRUE(w.allocated());
  for (int n : {2, 5}) {
    float w1 = 0, w2 = 0, wg = 0;
    for (int j = 1; j <= g.NNCELL(n); ++j) {
      const int c = g.NODE2CELL(j, n);
      (c == 1 ? w1 : c == 2 ? w2 : wg) += w(j, n);
    }
    EXPECT_NEAR(w1, 0.75f, 1e-6) << "node " << n;
    EXPECT_NEAR(w2, 0.25f, 1e-6) << "node " << n;
    EXPECT_EQ(wg, 0.0f) << "node " << n;
  }
}

TEST(InterpInit, mesh_face_weights_of_both_sides_add_to_one_on_every_face) {
  CapturedMessages cap;
  auto m = read_mesh(cap.dir(), MESH_FAN);
  INTERP_INIT(*m);
  const GEO_DEF& g = m->geo;
  const Array2<float>& f = m->interp.FINTP;
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      EXPECT_GT(f(k, i), 0.0f);
      EXPECT_LT(f(k, i), 1.0f);
      EXPECT_NEAR(f(k, i) + f(g.LLEC2LLEC(k, i), nb), 1.0f, 1e-6) << "cell " << i << " face " << k;
    }
  for (int n = 1; n <= g.NNODES; ++n) {
    float s = 0.0f;
    for (int j = 1; j <= g.NNCELL(n); ++j) s += m->interp.WC2N(j, n);
    EXPECT_NEAR(s, 1.0f, 1e-6) << "node " << n;
  }
}
