// Slope limiters on the grids: factors between 0 and 1, linear fields kept on uniform
// grids, no slope at extrema, every face of a regular cell bounding its gradient, and
// the vector limiters as the scalar limiter of each component.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "derivatives/der_fixtures.h"
#include "derivatives/der_lib.h"
#include "derivatives/derivatives.h"

namespace {

const std::vector<GridCase>& cases() {
  static const std::vector<GridCase> c = {
      {"cartesian", "g.cart", cart_text({3, 5, 2, 4, 2}, {4, 2, 5, 3}), DER_CBGG},
      {"telescoping", "g.tel", tel_text(4, 4, 1.0f, 1, 2, 1, 2), DER_CBGGCR},
      {"mesh", "g.2dm", tri_mesh_text(5, 10.0f, 0.25f), DER_CBWLSFS},
  };
  return c;
}

Array1<float> rough(const GEO_DEF& g, double seed) {
  return sample(g, [seed](double x, double y) { return std::sin(3.1 * x + seed) * std::cos(2.3 * y) + 0.1 * x; });
}

// Calls check(case, code, model) on every grid case with every limiter code set up.
template <class Check>
void for_every_limiter(Check check) {
  for (const GridCase& c : cases())
    for (int code = 1; code <= 8; ++code) {
      CapturedMessages cap;
      auto m = grid_model(cap.dir(), c.file, c.text);
      setup_derivatives(*m, c.scheme, code);
      check(c, code, *m);
    }
}

}  // namespace

TEST(DerLimiters, factors_lie_between_zero_and_one) {
  for_every_limiter([](const GridCase& c, int code, Model& m) {
    const GEO_DEF& g = m.geo;
    const Array1<float> phi = rough(g, 0.7);
    Array1<float> gx(g.NCELLSD, 0.0f), gy(g.NCELLSD, 0.0f);
    DER_GRAD_EVAL(m, m.der.GRADOP_WET, 0, phi, gx, gy);
    Array1<float> lx = gx, ly = gy;
    SLOPELIM(m, phi, code, lx, ly);
    int limited = 0;
    for (int i = 1; i <= g.NCELLS; ++i) {
      for (auto [raw, lim] : {std::pair{gx(i), lx(i)}, std::pair{gy(i), ly(i)}}) {
        if (raw == 0.0f) {
          EXPECT_EQ(lim, 0.0f);
          continue;
        }
        const float factor = lim / raw;
        EXPECT_GE(factor, 0.0f) << c.name << " code " << code << " cell " << i;
        EXPECT_LE(factor, 1.0f) << c.name << " code " << code << " cell " << i;
        limited += factor < 1.0f ? 1 : 0;
      }
    }
    // The ratio limiters have nothing to work on at mesh cells.
    if (code <= 4 && g.NCELLSPOLY > 0)
      EXPECT_EQ(limited, 0) << c.name << " code " << code;
    else
      EXPECT_GT(limited, 0) << c.name << " code " << code;
  });
}

TEST(DerLimiters, linear_fields_keep_their_gradient_on_a_uniform_grid) {
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), "u.cart", cart_uniform_text(5, 4, 2.0f));
  for (int code = 1; code <= 8; ++code) {
    setup_derivatives(*m, DER_CBGG, code);
    const Array1<float> phi = sample(m->geo, [](double x, double y) { return 0.8 * x - 0.3 * y; });
    Array1<float> gx(m->geo.NCELLSD, 0.0f), gy(m->geo.NCELLSD, 0.0f);
    DER_GRAD_EVAL(*m, m->der.GRADOP_WET, code, phi, gx, gy);
    for (int i = 1; i <= m->geo.NCELLS; ++i) {
      EXPECT_NEAR(gx(i), 0.8f, 1e-5) << "code " << code << " cell " << i;
      EXPECT_NEAR(gy(i), -0.3f, 1e-5) << "code " << code << " cell " << i;
    }
  }
}

// A linear field, sampled at every cell and ghost, with its exact gradient: no limiter
// cuts the gradient anywhere, on a rectilinear grid, across the refinement steps of a
// telescoping grid and on skewed triangles (whose face centres lie off the lines of
// centres). The limiters of the minmod kind, the ratio limiters and BJ and LCD, keep
// it exactly; those of Venkatakrishnan's function (BJV, LCDV), which damps a face whose
// change passes half its bound, keep at least psi(1) = 0.75 of it, the most their
// function takes off a face within its bound.
TEST(DerLimiters, a_linear_field_keeps_its_gradient_under_every_limiter_on_every_grid) {
  for_every_limiter([](const GridCase& c, int code, Model& m) {
    const GEO_DEF& g = m.geo;
    const Array1<float> phi = sample(g, [](double x, double y) { return 2.0 + 0.8 * x - 0.3 * y; });
    const bool smooth = code == 6 || code == 8;
    const float least = smooth ? VENKATAKRISHNAN(1.0f) : 1.0f;
    auto expect_kept = [&](float got, float exact, const char* what, int i) {
      EXPECT_LE(got / exact, 1.0f + 1e-5f) << c.name << " " << what << " " << ALIM[code] << " cell " << i;
      EXPECT_GE(got / exact, least - 1e-5f) << c.name << " " << what << " " << ALIM[code] << " cell " << i;
    };
    Array1<float> gx(g.NCELLSD, 0.8f), gy(g.NCELLSD, -0.3f);
    SLOPELIM(m, phi, code, gx, gy);
    Array1<float> dux(g.NCELLSD, 0.8f), duy(g.NCELLSD, -0.3f), dvx = dux, dvy = duy;
    SLOPELIMVEC(m, phi, phi, code, dux, duy, dvx, dvy);
    for (int i = 1; i <= g.NCELLS; ++i) {
      expect_kept(gx(i), 0.8f, "x", i);
      expect_kept(gy(i), -0.3f, "y", i);
      expect_kept(dux(i), 0.8f, "vector x", i);
      expect_kept(dvy(i), -0.3f, "vector y", i);
    }
  });
}

TEST(DerLimiters, extrema_get_zero_slope) {
  // Cell 5 of a uniform 3 x 3 patch is the highest value around; its central gradient
  // is (E - W) / 2h, (N - S) / 2h, not zero.
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), "u.cart", cart_uniform_text(3, 3, 1.0f));
  const GEO_DEF& g = m->geo;
  const int c = 5;
  for (int code = 1; code <= 8; ++code) {
    setup_derivatives(*m, DER_CBGG, code);
    Array1<float> phi(g.NCELLSD, 0.0f);
    phi(c) = 10.0f;
    phi(g.CELL2CELL(1, c)) = 2.0f;
    phi(g.CELL2CELL(2, c)) = 3.0f;
    phi(g.CELL2CELL(3, c)) = 0.5f;
    phi(g.CELL2CELL(4, c)) = 1.0f;
    Array1<float> gx(g.NCELLSD, 0.0f), gy(g.NCELLSD, 0.0f);
    DER_GRAD_EVAL(*m, m->der.GRADOP_ALL, 0, phi, gx, gy);
    ASSERT_FLOAT_EQ(gx(c), 1.0f);
    ASSERT_FLOAT_EQ(gy(c), 0.75f);
    SLOPELIM(*m, phi, code, gx, gy);
    // Venkatakrishnan's function keeps 0.001 / 2.001 of the slope at a bound of zero.
    const float floor = (code == 6 || code == 8) ? 0.001f / 2.001f : 0.0f;
    EXPECT_NEAR(gx(c), floor * 1.0f, 1e-7) << "code " << code;
    EXPECT_NEAR(gy(c), floor * 0.75f, 1e-7) << "code " << code;
  }
}

TEST(DerLimiters, every_face_of_a_regular_cell_bounds_its_gradient) {
  // Middle cell of a 3 x 3 patch of 1 m cells: W = 0.9, c = 1, E = 3. The east face
  // allows the central slope 1.05, the west face only 0.1 of the 0.525 it would
  // reconstruct there; north and south are flat.
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), "u.cart", cart_uniform_text(3, 3, 1.0f));
  const GEO_DEF& g = m->geo;
  const int c = 5, e = g.CELL2CELL(2, c), w = g.CELL2CELL(4, c);
  Array1<float> phi(g.NCELLSD, 1.0f);
  phi(w) = 0.9f;
  phi(e) = 3.0f;
  for (int code : {5, 7}) {
    setup_derivatives(*m, DER_CBGG, code);
    Array1<float> gx(g.NCELLSD, 0.0f), gy(g.NCELLSD, 0.0f);
    DER_GRAD_EVAL(*m, m->der.GRADOP_ALL, 0, phi, gx, gy);
    ASSERT_NEAR(gx(c), 1.05f, 1e-6);
    SLOPELIM(*m, phi, code, gx, gy);
    EXPECT_NEAR(gx(c), 1.05f * (0.1f / 0.525f), 1e-6) << "code " << code;
  }
}

TEST(DerLimiters, ratio_limiter_edge_cases) {
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), "u.cart", cart_uniform_text(3, 3, 1.0f));
  const GEO_DEF& g = m->geo;
  const int c = 5, e = g.CELL2CELL(2, c), w = g.CELL2CELL(4, c);
  setup_derivatives(*m, DER_CBGG, 1);
  for (int code = 1; code <= 4; ++code) {
    // West value equal to the cell's own: the x slope is kept whatever the east side.
    Array1<float> phi(g.NCELLSD, 1.0f);
    phi(e) = 50.0f;
    Array1<float> gx(g.NCELLSD, 2.0f), gy(g.NCELLSD, 0.0f);
    SLOPELIM(*m, phi, code, gx, gy);
    EXPECT_EQ(gx(c), 2.0f) << code;
    // East equal, west different: r = 0 and the slope goes.
    phi(e) = 1.0f;
    phi(w) = 0.0f;
    SLOPELIM(*m, phi, code, gx, gy);
    EXPECT_EQ(gx(c), 0.0f) << code;
  }
  // Codes outside 1..8 change nothing.
  Array1<float> phi = rough(g, 0.1), gx(g.NCELLSD, 3.0f), gy(g.NCELLSD, -3.0f);
  for (int code : {0, -1, 9}) {
    SLOPELIM(*m, phi, code, gx, gy);
    Array1<float> u = phi, dx = gx, dy = gy, vx = gx, vy = gy;
    SLOPELIMVEC(*m, phi, u, code, dx, dy, vx, vy);
    for (int i = 1; i <= g.NCELLSD; ++i) {
      EXPECT_EQ(gx(i), 3.0f);
      EXPECT_EQ(dy(i), -3.0f);
      EXPECT_EQ(vx(i), 3.0f);
    }
  }
}

TEST(DerLimiters, a_joint_cell_takes_the_neighbour_farther_from_its_value_on_a_split_side) {
  // The 20 m cell B meets S1 and S2 on its east side and a ghost on its west side:
  // under a ratio limiter B's x slope is bounded by the east neighbour whose value
  // differs more from B's.
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), "g.tel", TEL_STEP3);
  setup_derivatives(*m, DER_CBGGCR, 1);
  const GEO_DEF& g = m->geo;
  Array1<float> phi(g.NCELLSD, 0.0f);
  phi(1) = 1.0f;
  phi(2) = 2.0f;
  phi(3) = 4.0f;
  for (int k = 1; k <= g.NCFACE(1); ++k)
    if (g.IDIRFACE(k, 1) == 4) phi(g.CELL2CELL(k, 1)) = 0.0f;
  // Backward difference 1 - 0 = 1, forward 4 - 1 = 3 (S2 differs more), spacing ratio
  // (10 - (-10)) / (25 - 10) = 4 / 3: r = 4, minmod psi(4) = 2 / 5.
  EXPECT_FLOAT_EQ(m->der.RGX(1), 20.0f / 15.0f);
  Array1<float> gx(g.NCELLSD, 1.0f), gy(g.NCELLSD, 0.0f);
  LIMITSLOPE(*m, MINMODSLOPELIM, phi, gx, gy);
  EXPECT_FLOAT_EQ(gx(1), MINMODSLOPELIM(3.0f * 20.0f / 15.0f));
}
