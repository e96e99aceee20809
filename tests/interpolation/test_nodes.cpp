// Transfers between cells and mesh nodes, and the three builders of the node weights.
#include <gtest/gtest.h>

#include <cmath>

#include "interpolation/interp_lib.h"
#include "interpolation/interp_test_grids.h"
#include "interpolation/interpolation.h"

TEST(CellToNode, inverse_area_means_with_all_cells_or_the_wet_ones) {
  CapturedMessages cap;
  auto m = with_weights(read_mesh(cap.dir(), MESH_TWO_QUADS));
  const GEO_DEF& g = m->geo;
  Array1<float> var(g.NCELLSD, 500.0f), out(g.NNODES, 0.0f);
  var(1) = 2.0f;   // area 1
  var(2) = 10.0f;  // area 3
  INTERP_SCAL_CELL2NODE(*m, var, out, 1);
  EXPECT_FLOAT_EQ(out(1), 2.0f);
  EXPECT_FLOAT_EQ(out(2), 0.75f * 2.0f + 0.25f * 10.0f);
  EXPECT_FLOAT_EQ(out(3), 10.0f);
  m->flow.IWET(2) = 0;
  INTERP_SCAL_CELL2NODE(*m, var, out, 1);  // all cells: the dry one still counts
  EXPECT_FLOAT_EQ(out(2), 4.0f);
  for (int mode : {0, 2, -1}) {
    INTERP_SCAL_CELL2NODE(*m, var, out, mode);
    EXPECT_FLOAT_EQ(out(2), 2.0f) << mode;  // the wet cell alone
    EXPECT_FLOAT_EQ(out(3), -999.0f) << mode;
  }
  Array2<float> vec(2, g.NNODES, 0.0f);
  Array1<float> vy(g.NCELLSD, 0.0f);
  vy(1) = -4.0f;
  vy(2) = 8.0f;
  INTERP_VEC_CELL2NODE(*m, var, vy, vec, 0);
  EXPECT_FLOAT_EQ(vec(1, 2), 2.0f);
  EXPECT_FLOAT_EQ(vec(2, 2), -4.0f);
  EXPECT_FLOAT_EQ(vec(1, 3), -999.0f);
  EXPECT_FLOAT_EQ(vec(2, 3), -999.0f);
  m->flow.IWET(2) = 1;
  INTERP_VEC_CELL2NODE(*m, var, vy, vec, 1);
  EXPECT_FLOAT_EQ(vec(1, 5), 4.0f);
  EXPECT_FLOAT_EQ(vec(2, 5), 0.75f * -4.0f + 0.25f * 8.0f);
}

// A cell that takes part in the step while its water is thinner than the minimum depth
// holds the null level -999: the nodes it shares take the other cells' value, in
// either mode, not a mean with -999 (a node of the water's edge read -499 m).
TEST(CellToNode, a_cell_holding_the_null_value_gives_nothing_to_its_nodes) {
  CapturedMessages cap;
  auto m = with_weights(read_mesh(cap.dir(), MESH_TWO_QUADS));
  const GEO_DEF& g = m->geo;
  Array1<float> var(g.NCELLSD, 500.0f), out(g.NNODES, 0.0f);
  var(1) = 2.0f;
  var(2) = -999.0f;
  m->flow.IWET(1) = m->flow.IWET(2) = 1;
  for (int mode : {1, 0}) {
    INTERP_SCAL_CELL2NODE(*m, var, out, mode);
    EXPECT_FLOAT_EQ(out(1), 2.0f) << mode;
    EXPECT_FLOAT_EQ(out(2), 2.0f) << mode;  // shared by both cells
    EXPECT_FLOAT_EQ(out(5), 2.0f) << mode;
    EXPECT_FLOAT_EQ(out(3), -999.0f) << mode;  // the null cell's alone
    EXPECT_FLOAT_EQ(out(6), -999.0f) << mode;
  }
}

TEST(CellToNode, a_node_without_active_cells_gets_no_value_in_either_mode) {
  CapturedMessages cap;
  auto m = with_weights(read_mesh(cap.dir(), MESH_TWO_QUADS));
  GEO_DEF& g = m->geo;
  // Node 1 listed with a ghost cell only.
  g.NNCELL(1) = 1;
  g.NODE2CELL(1, 1) = g.NCELLS + 1;
  INTERP_COEF_CELL2NODE_INVAREA(g.NNODES, g.NNCELL, g.NMAXNODECELLS, g.NODE2CELL, g.NCELLS, g.NCELLSD, g.AREAP,
                                m->interp.WC2N);
  for (int j = 1; j <= g.NMAXNODECELLS; ++j) EXPECT_EQ(m->interp.WC2N(j, 1), 0.0f);
  Array1<float> var(g.NCELLSD, 3.0f), out(g.NNODES, 0.0f);
  for (int mode : {1, 0}) {
    INTERP_SCAL_CELL2NODE(*m, var, out, mode);
    EXPECT_FLOAT_EQ(out(1), -999.0f) << mode;
    EXPECT_FLOAT_EQ(out(2), 3.0f) << mode;
  }
}

TEST(NodeToCell, cells_take_the_mean_of_their_nodes_and_faces_the_mean_of_their_ends) {
  CapturedMessages cap;
  auto m = with_weights(read_mesh(cap.dir(), MESH_FAN));
  const GEO_DEF& g = m->geo;
  auto lin = [](float x, float y) { return 1.0f + 2.0f * x - 3.0f * y; };
  Array1<float> nv(g.NNODES, 0.0f);
  Array2<float> nvec(2, g.NNODES, 0.0f);
  for (int n = 1; n <= g.NNODES; ++n) {
    nv(n) = lin(g.XN(n), g.YN(n));
    nvec(1, n) = g.XN(n);
    nvec(2, n) = g.YN(n);
  }
  Array1<float> cell(g.NCELLSD, 0.0f), cx(g.NCELLSD, 0.0f), cy(g.NCELLSD, 0.0f);
  INTERP_SCAL_NODE2CELL(*m, nv, cell);
  INTERP_VEC_NODE2CELL(*m, nvec, cx, cy);
  for (int i = 1; i <= g.NCELLS; ++i) {
    // Triangles: the mean of the corners is the centroid, where the linear field is exact.
    EXPECT_NEAR(cell(i), lin(g.X(i), g.Y(i)), 1e-5) << i;
    EXPECT_NEAR(cx(i), g.X(i), 1e-6) << i;
    EXPECT_NEAR(cy(i), g.Y(i), 1e-6) << i;
  }
  Array2<float> fk(g.NMAXFACES, g.NCELLSD, 0.0f);
  INTERP_SCAL_NODE2FACE(*m, nv, fk);
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k)
      EXPECT_NEAR(fk(k, i), lin(g.X(i) + g.RX(k, i), g.Y(i) + g.RY(k, i)), 1e-5) << i << " " << k;

  CapturedMessages cap2;
  auto q = with_weights(read_mesh(cap2.dir(), MESH_TWO_QUADS));
  Array1<float> xv(q->geo.NNODES, 0.0f), qc(q->geo.NCELLSD, 0.0f);
  for (int n = 1; n <= q->geo.NNODES; ++n) xv(n) = q->geo.XN(n);
  INTERP_SCAL_NODE2CELL(*q, xv, qc);
  EXPECT_FLOAT_EQ(qc(1), 0.5f);  // (0 + 1 + 1 + 0) / 4
  EXPECT_FLOAT_EQ(qc(2), 2.5f);  // (1 + 4 + 4 + 1) / 4
}

TEST(NodeWeights, inverse_distance_weights_follow_the_power_and_a_coincident_centre_takes_all) {
  // One node at the origin with cells at distances 1 and 2, and a ghost.
  Array1<int> nnc(2, 3);
  Array2<int> n2c(3, 2, 0);
  n2c(1, 1) = 1;
  n2c(2, 1) = 2;
  n2c(3, 1) = 4;
  n2c(1, 2) = 1;
  n2c(2, 2) = 2;
  n2c(3, 2) = 3;
  nnc(2) = 3;
  Array1<float> xn(2, 0.0f), yn(2, 0.0f), xc(4, 0.0f), yc(4, 0.0f);
  xc(1) = 1.0f;
  yc(2) = -2.0f;
  xc(3) = 5.0f;
  xc(4) = 0.1f;
  xn(2) = 5.0f;  // node 2 on the centre of cell 3
  Array2<float> w(3, 2, 0.0f);
  INTERP_COEF_CELL2NODE_INVDIST(2, nnc, 3, n2c, xn, yn, 3, 4, xc, yc, 1.0f, w);
  EXPECT_FLOAT_EQ(w(1, 1), 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(w(2, 1), 1.0f / 3.0f);
  EXPECT_EQ(w(3, 1), 0.0f);
  EXPECT_EQ(w(1, 2), 0.0f);
  EXPECT_EQ(w(3, 2), 1.0f);
  INTERP_COEF_CELL2NODE_INVDIST(2, nnc, 3, n2c, xn, yn, 3, 4, xc, yc, 0.0f, w);
  EXPECT_FLOAT_EQ(w(1, 1), 0.5f);
  EXPECT_FLOAT_EQ(w(2, 1), 0.5f);
}

TEST(NodeWeights, least_squares_weights_reproduce_a_linear_field_and_fall_back_where_they_cannot) {
  CapturedMessages cap;
  auto m = with_weights(read_mesh(cap.dir(), MESH_FAN));
  const GEO_DEF& g = m->geo;
  Array2<float> w(g.NMAXNODECELLS, g.NNODES, 0.0f);
  INTERP_COEF_CELL2NODE_LSTSQRS(g.NNODES, g.NNCELL, g.NMAXNODECELLS, g.NODE2CELL, g.XN, g.YN, g.NCELLS, g.NCELLSD,
                                g.X, g.Y, w);
  auto lin = [](float x, float y) { return 4.0f - 1.5f * x + 0.5f * y; };
  for (int n = 1; n <= g.NNODES; ++n) {
    float s = 0.0f, v = 0.0f;
    int active = 0;
    for (int j = 1; j <= g.NNCELL(n); ++j) {
      const int c = g.NODE2CELL(j, n);
      s += w(j, n);
      if (c > g.NCELLS) {
        EXPECT_EQ(w(j, n), 0.0f);
        continue;
      }
      ++active;
      v += w(j, n) * lin(g.X(c), g.Y(c));
    }
    EXPECT_NEAR(s, 1.0f, 1e-5) << "node " << n;
    ASSERT_TRUE(std::isfinite(v));
    if (active >= 3) {
      EXPECT_NEAR(v, lin(g.XN(n), g.YN(n)), 1e-4) << "node " << n;
    }
  }
}
