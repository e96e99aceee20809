// Green-Gauss gradients from interpolated face values.
#include <gtest/gtest.h>

#include "interpolation/interp_test_grids.h"
#include "interpolation/interpolation.h"

TEST(FaceGradient, linear_field_gives_its_gradient_where_the_neighbours_are_wet_and_a_constant_none) {
  CapturedMessages cap;
  auto m = with_weights(read_cart(cap.dir(), cart_uniform(4, 4, 5.0f)));
  const GEO_DEF& g = m->geo;
  Array1<float> phi(g.NCELLSD, 0.0f), gx(g.NCELLSD, 0.0f), gy(g.NCELLSD, 0.0f);
  Array2<float> phik(g.NMAXFACES, g.NCELLSD, 0.0f);
  // Filling up to NCELLSD rather than NCELLS puts the same plane in the ghost cells, which
  // boundary faces interpolate with; zeros there would spoil the gradient in the outer cells.
  for (int i = 1; i <= g.NCELLSD; ++i) phi(i) = 1.0f + 0.4f * g.X(i) - 0.25f * g.Y(i);
  INTERP2FACEGRAD(*m, phi, gx, gy, phik);
  // Ghosts carry the field too, so every cell gets the exact gradient.
  for (int i = 1; i <= g.NCELLS; ++i) {
    EXPECT_NEAR(gx(i), 0.4f, 1e-5) << i;
    EXPECT_NEAR(gy(i), -0.25f, 1e-5) << i;
  }
  // gx and gy still hold 0.4 and -0.25 here, so the zeros expected below also show that the call
  // overwrites old results.
  phi.fill(7.0f);
  INTERP2FACEGRAD(*m, phi, gx, gy, phik);
  for (int i = 1; i <= g.NCELLS; ++i) {
    EXPECT_NEAR(gx(i), 0.0f, 1e-5);
    EXPECT_NEAR(gy(i), 0.0f, 1e-5);
  }
}

TEST(FaceGradient, a_wet_dry_face_depends_on_which_cell_owns_it_and_meshes_close_their_cells) {
  CapturedMessages cap;
  auto m = with_weights(read_cart(cap.dir(), cart_uniform(2, 1, 10.0f)));
  const GEO_DEF& g = m->geo;
  bool owns = false;
  // The values expected below hold only if cell 1 lists the face towards cell 2, so the test stops
  // here otherwise.
  for (int j = 1; j <= g.NXYFACE(1); ++j) owns = owns || g.KXYFACE(j, 1) == 2;
  ASSERT_TRUE(owns);
  Array1<float> phi(g.NCELLSD, 0.0f), gx(g.NCELLSD, 0.0f), gy(g.NCELLSD, 0.0f);
  Array2<float> phik(g.NMAXFACES, g.NCELLSD, 0.0f);
  phi(1) = 2.0f;
  phi(2) = 6.0f;
  // Cell 1 owns the face: with cell 2 dry the face takes cell 1's value ...
  m->flow.IWET(2) = 0;
  INTERP2FACEGRAD(*m, phi, gx, gy, phik);
  // The shared face is face 2 of cell 1 and face 4 of cell 2, and both slots must hold the same
  // value.
  EXPECT_FLOAT_EQ(phik(2, 1), 2.0f);
  EXPECT_FLOAT_EQ(phik(4, 2), 2.0f);
  // ... and with cell 1 dry it is interpolated.
  m->flow.IWET(2) = 1;
  m->flow.IWET(1) = 0;
  INTERP2FACEGRAD(*m, phi, gx, gy, phik);
  // Equal cells weight both sides by half: (2 + 6) / 2 = 4, so the dry cell's phi still counts.
  EXPECT_FLOAT_EQ(phik(2, 1), 4.0f);

  CapturedMessages cap2;
  auto q = with_weights(read_mesh(cap2.dir(), MESH_FAN));
  const GEO_DEF& h = q->geo;
  Array1<float> c(h.NCELLSD, 3.0f), qx(h.NCELLSD, 0.0f), qy(h.NCELLSD, 0.0f);
  Array2<float> ck(h.NMAXFACES, h.NCELLSD, 0.0f);
  INTERP2FACEGRAD(*q, c, qx, qy, ck);
  // With 3 on every face, the gradient vanishes only if a cell's outward face vectors sum to zero.
  for (int i = 1; i <= h.NCELLS; ++i) {
    EXPECT_NEAR(qx(i), 0.0f, 1e-5) << i;
    EXPECT_NEAR(qy(i), 0.0f, 1e-5) << i;
  }
}
