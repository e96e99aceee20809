// Face values of cell scalars: linear values, the wet-dry modes and the skewness
// correction on Cartesian, telescoping and mesh grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "interpolation/interp_lib.h"
#include "interpolation/interp_test_grids.h"
#include "interpolation/interpolation.h"

namespace {

struct Linear {
  float a, b, c;
  float operator()(float x, float y) const { return a + b * x + c * y; }
};

struct Field {
  Array1<float> phi, gx, gy;
  Array2<float> phik;
};

Field linear_field(const GEO_DEF& g, const Linear& f) {
  Field r;
  r.phi.allocate(g.NCELLSD, 0.0f);
  r.gx.allocate(g.NCELLSD, f.b);
  r.gy.allocate(g.NCELLSD, f.c);
  r.phik.allocate(g.NMAXFACES, g.NCELLSD, -12345.0f);
  for (int i = 1; i <= g.NCELLSD; ++i) r.phi(i) = f(g.X(i), g.Y(i));
  return r;
}

}  // namespace

TEST(FaceValues, linear_field_is_exact_on_every_face_of_a_cartesian_grid_and_both_sides_agree) {
  CapturedMessages cap;
  auto m = with_weights(read_cart(cap.dir(), CART_3X3_VARIED));
  const GEO_DEF& g = m->geo;
  const Linear lin{3.0f, 0.25f, -0.5f};
  for (int mode : {0, 1, 2}) {
    Field f = linear_field(g, lin);
    INTERP_SCAL_CELL2FACE(*m, f.phi, mode, f.phik);
    for (int i = 1; i <= g.NCELLS; ++i)
      for (int k = 1; k <= g.NCFACE(i); ++k) {
        const float exact = lin(g.X(i) + g.RX(k, i), g.Y(i) + g.RY(k, i));
        EXPECT_NEAR(f.phik(k, i), exact, 1e-5) << "mode " << mode << " cell " << i << " face " << k;
        EXPECT_EQ(f.phik(g.LLEC2LLEC(k, i), g.CELL2CELL(k, i)), f.phik(k, i));
      }
  }
}

TEST(FaceValues, wet_dry_modes_follow_their_rules_at_an_interior_face) {
  // Two 10 m cells side by side: cell values 2 and 6, the linear face value 4.
  CapturedMessages cap;
  auto m = with_weights(read_cart(cap.dir(), cart_uniform(2, 1, 10.0f)));
  const GEO_DEF& g = m->geo;
  ASSERT_EQ(g.CELL2CELL(2, 1), 2);
  const float keep = 99.0f;
  struct Case {
    int mode, w1, w2;
    float expected;
  };
  const Case cases[] = {
      {0, 1, 1, 4}, {0, 1, 0, 4}, {0, 0, 1, 4}, {0, 0, 0, 4},  //
      {1, 1, 1, 4}, {1, 1, 0, 2}, {1, 0, 1, 6}, {1, 0, 0, 4},  //
      {2, 1, 1, 4}, {2, 1, 0, 4}, {2, 0, 1, 4}, {2, 0, 0, 4},  //
      {3, 1, 1, 4}, {3, 1, 0, 0}, {3, 0, 1, 0}, {3, 0, 0, 0},  //
      {4, 1, 1, keep}, {-2, 0, 1, keep},                        //
      {1, 2, 1, 6}, {1, -1, 1, 6},  // only a flag of exactly 1 is wet
  };
  for (const Case& c : cases) {
    Array1<float> phi(g.NCELLSD, 0.0f);
    phi(1) = 2.0f;
    phi(2) = 6.0f;
    Array2<float> phik(g.NMAXFACES, g.NCELLSD, keep);
    m->flow.IWET.fill(1);
    m->flow.IWET(1) = c.w1;
    m->flow.IWET(2) = c.w2;
    INTERP_SCAL_CELL2FACE(*m, phi, c.mode, phik);
    EXPECT_FLOAT_EQ(phik(2, 1), c.expected) << "mode " << c.mode << " wet " << c.w1 << c.w2;
    EXPECT_FLOAT_EQ(phik(4, 2), c.expected) << "mode " << c.mode << " wet " << c.w1 << c.w2;
  }
}

TEST(FaceValues, mode_two_keeps_the_cells_value_towards_a_dry_ghost_only) {
  CapturedMessages cap;
  auto m = with_weights(read_cart(cap.dir(), cart_uniform(2, 1, 10.0f)));
  const GEO_DEF& g = m->geo;
  const int ghost = g.CELL2CELL(4, 1);  // west of cell 1
  ASSERT_GT(ghost, g.NCELLS);
  Array1<float> phi(g.NCELLSD, 0.0f);
  phi(1) = 2.0f;
  phi(2) = 6.0f;
  phi(ghost) = 10.0f;
  Array2<float> phik(g.NMAXFACES, g.NCELLSD, 0.0f);
  m->flow.IWET(ghost) = 0;
  INTERP_SCAL_CELL2FACE(*m, phi, 2, phik);
  EXPECT_FLOAT_EQ(phik(4, 1), 2.0f);
  EXPECT_FLOAT_EQ(phik(g.LLEC2LLEC(4, 1), ghost), 2.0f);
  m->flow.IWET(ghost) = 1;
  INTERP_SCAL_CELL2FACE(*m, phi, 2, phik);
  EXPECT_FLOAT_EQ(phik(4, 1), 6.0f);
}

TEST(FaceValues, extrapolation_mode_blends_the_two_sides_and_clips_only_between_wet_cells) {
  CapturedMessages cap;
  auto m = with_weights(read_cart(cap.dir(), cart_uniform(2, 1, 10.0f)));
  const GEO_DEF& g = m->geo;
  Array1<float> phi(g.NCELLSD, 0.0f), gx(g.NCELLSD, 0.0f), gy(g.NCELLSD, 0.0f);
  phi(1) = 2.0f;
  phi(2) = 6.0f;
  // Steep gradients: each side reaches the face (5 m away) at 2 + 5 = 7 and 6 + 5 = 11.
  gx(1) = 1.0f;
  gx(2) = -1.0f;
  Array2<float> phik(g.NMAXFACES, g.NCELLSD, 0.0f);
  INTERP_SCAL_CELL2FACE(*m, phi, -1, phik, gx, gy);
  EXPECT_FLOAT_EQ(phik(2, 1), 6.0f);  // blend 0.5 (7 + 11) = 9, clipped to the larger cell value
  m->flow.IWET(2) = 0;
  INTERP_SCAL_CELL2FACE(*m, phi, -1, phik, gx, gy);
  EXPECT_FLOAT_EQ(phik(2, 1), 7.0f);  // one-sided, not clipped
  m->flow.IWET(1) = 0;
  m->flow.IWET(2) = 1;
  INTERP_SCAL_CELL2FACE(*m, phi, -1, phik, gx, gy);
  EXPECT_FLOAT_EQ(phik(2, 1), 11.0f);
  m->flow.IWET(2) = 0;
  INTERP_SCAL_CELL2FACE(*m, phi, -1, phik, gx, gy);
  EXPECT_FLOAT_EQ(phik(2, 1), 4.0f);  // both dry: the mean
  // Without gradients the mode cannot work: refused before anything is written.
  const bool stopped = [&] {
    try {
      INTERP_SCAL_CELL2FACE(*m, phi, -1, phik);
    } catch (const RunStop&) {
      return true;
    }
    return false;
  }();
  EXPECT_TRUE(stopped);
}

TEST(FaceValues, telescoping_joint_faces_are_exact_for_a_field_along_x_and_stay_within_the_cell_values) {
  CapturedMessages cap;
  auto m = with_weights(read_tel(cap.dir(), TEL_STEP3));
  const GEO_DEF& g = m->geo;
  ASSERT_TRUE(m->flow.SKEWNESS_CORR_ON);
  // A field along x is linear along every line of centres and has no y-gradient to
  // correct with.
  const Linear lx{1.0f, 0.5f, 0.0f};
  Field f = linear_field(g, lx);
  INTERP_SCAL_CELL2FACE(*m, f.phi, 0, f.phik, f.gx, f.gy);
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      if (g.CELL2CELL(k, i) > g.NCELLS) continue;
      EXPECT_NEAR(f.phik(k, i), lx(g.X(i) + g.RX(k, i), g.Y(i) + g.RY(k, i)), 1e-5) << i << " " << k;
    }

  // Without the correction the face between B (10, 10) and S1 (25, 15) takes the value
  // where the line of centres crosses x = 20, at y = 10 + 5 (10 / 15); with it, the
  // value at the face centre (20, 15): S1's side, y from 10 to 20, is the whole face.
  const Linear ly{0.0f, 0.0f, 1.0f};
  Field h = linear_field(g, ly);
  INTERP_SCAL_CELL2FACE(*m, h.phi, 0, h.phik);
  EXPECT_NEAR(h.phik(2, 1), 10.0f + 5.0f * 10.0f / 15.0f, 1e-5);
  Field hc = linear_field(g, ly);
  INTERP_SCAL_CELL2FACE(*m, hc.phi, 0, hc.phik, hc.gx, hc.gy);
  EXPECT_NEAR(hc.phik(2, 1), 15.0f, 1e-5);
  // S2 (25, 5) below it the same: its face with B has its centre at y = 5.
  EXPECT_NEAR(hc.phik(3, 1), 5.0f, 1e-5);

  // A steep gradient moves the joint faces only within the range of the two cells and
  // their face neighbours, widened by a quarter: around B and its two small neighbours
  // the values (y at the centres, ghosts included) run from -10 to 30, so the faces
  // stay within -20 and 40.
  Field s = linear_field(g, Linear{0.0f, 0.0f, 1.0f});
  s.gy.fill(50.0f);
  s.gy(1) = -50.0f;
  INTERP_SCAL_CELL2FACE(*m, s.phi, 0, s.phik, s.gx, s.gy);
  for (int k : {2, 3}) {
    EXPECT_GE(s.phik(k, 1), -20.0f - 1e-4f);
    EXPECT_LE(s.phik(k, 1), 40.0f + 1e-4f);
    EXPECT_NE(s.phik(k, 1), h.phik(k, 1));  // the correction acted
  }
  EXPECT_NEAR(s.phik(2, 1), -20.0f, 1e-4);  // 13.33 - 50 x 5 / 3 held at the bound
}

TEST(FaceValues, mesh_faces_between_wet_cells_take_the_linear_value_at_the_face_midpoint) {
  CapturedMessages cap;
  auto m = with_weights(read_mesh(cap.dir(), MESH_FAN));
  const GEO_DEF& g = m->geo;
  const Linear lin{2.0f, 0.3f, -0.7f};
  Field f = linear_field(g, lin);
  INTERP_SCAL_CELL2FACE(*m, f.phi, 0, f.phik, f.gx, f.gy);
  int interior = 0;
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      // Midpoint of the face from its two nodes.
      const int p = g.CELL2NODE(k, i), q = g.CELL2NODE(k < g.NCFACE(i) ? k + 1 : 1, i);
      const float xm = 0.5f * (g.XN(p) + g.XN(q)), ym = 0.5f * (g.YN(p) + g.YN(q));
      if (nb <= g.NCELLS) {
        ++interior;
        EXPECT_NEAR(f.phik(k, i), lin(xm, ym), 2e-5) << "cell " << i << " face " << k;
      }
      EXPECT_EQ(f.phik(g.LLEC2LLEC(k, i), nb), f.phik(k, i));
    }
  EXPECT_GE(interior, 10);

  // The bed's face values do not depend on the wet flags: a dry cell changes nothing,
  // also on the faces with one dry side.
  Field d = linear_field(g, lin);
  m->flow.IWET(1) = 0;
  m->flow.IWET(5) = 0;
  INTERP_SCAL_CELL2FACE(*m, d.phi, 0, d.phik, d.gx, d.gy);
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) EXPECT_FLOAT_EQ(d.phik(k, i), f.phik(k, i)) << i << " " << k;

  // The pressure beside a dry cell is the wet cell's value carried to the midpoint.
  Field p = linear_field(g, lin);
  INTERP_SCAL_CELL2FACE(*m, p.phi, 1, p.phik, p.gx, p.gy);
  for (int k = 1; k <= g.NCFACE(2); ++k) {
    const int nb = g.CELL2CELL(k, 2);
    if (nb != 1) continue;
    const int a = g.CELL2NODE(k, 2), b = g.CELL2NODE(k < g.NCFACE(2) ? k + 1 : 1, 2);
    EXPECT_NEAR(p.phik(k, 2), lin(0.5f * (g.XN(a) + g.XN(b)), 0.5f * (g.YN(a) + g.YN(b))), 2e-5);
  }

  // Gradients far steeper than the field (as at a jump) move a face value at most a
  // quarter of the range of the two cells and their face neighbours beyond that range,
  // so no face value overshoots like the gradients do.
  m->flow.IWET.fill(1);
  Field j = linear_field(g, lin);
  j.gx.fill(100.0f);
  j.gy.fill(-100.0f);
  INTERP_SCAL_CELL2FACE(*m, j.phi, 1, j.phik, j.gx, j.gy);
  auto range = [&](int c, float& lo, float& hi) {
    lo = hi = j.phi(c);
    for (int k = 1; k <= g.NCFACE(c); ++k) {
      const int nb = g.CELL2CELL(k, c);
      if (nb < 1) continue;
      lo = std::min(lo, j.phi(nb));
      hi = std::max(hi, j.phi(nb));
    }
  };
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      if (nb > g.NCELLS) continue;
      float lo_i, hi_i, lo_n, hi_n;
      range(i, lo_i, hi_i);
      range(nb, lo_n, hi_n);
      const float lo = std::min(lo_i, lo_n), hi = std::max(hi_i, hi_n), margin = 0.25f * (hi - lo);
      EXPECT_GE(j.phik(k, i), lo - margin - 1e-5f) << "cell " << i << " face " << k;
      EXPECT_LE(j.phik(k, i), hi + margin + 1e-5f) << "cell " << i << " face " << k;
    }

  // Without gradients nothing is corrected, whatever the switch says.
  Field n = linear_field(g, lin);
  INTERP_SCAL_CELL2FACE(*m, n.phi, 0, n.phik);
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      const float fk = m->interp.FINTP(k, i);
      EXPECT_FLOAT_EQ(n.phik(k, i), (1.0f - fk) * n.phi(i) + fk * n.phi(nb));
    }
}
