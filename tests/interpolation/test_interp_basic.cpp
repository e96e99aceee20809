// Triangle weights, the extrapolation taper and the one-dimensional and quadrilateral
// interpolation routines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "interpolation/interp_lib.h"
#include "support/test_support.h"

// Feeds points and small hand-made tables to the interpolation routines and compares the weights
// or values with numbers worked out by hand, or with a field the scheme must reproduce. No grid is
// read and the tests share no state. Where a routine has to stop the run, a CapturedMessages
// object is created first so that its report can be searched afterwards. The bilinear checks run
// in two steps: INTERP_QUAD_MAPPING fills xc and yc, and INTERP_QUAD_BILINEAR_COEF turns a point
// back into corner weights from them.
TEST(TriangleWeights, reproduce_a_linear_field_and_do_not_depend_on_size_or_position) {
  const TRI_XY xt = {0.0f, 4.0f, 1.0f}, yt = {0.0f, 1.0f, 3.0f};
  auto lin = [](float x, float y) { return 2.0f - 0.5f * x + 1.5f * y; };
  const float pts[][2] = {{1.5f, 1.2f}, {0.0f, 0.0f}, {4.0f, 1.0f}, {2.0f, 0.5f}, {5.0f, 4.0f}};
  for (const auto& p : pts) {
    TRI_XY w;
    INTERP_COEF_TRI(p[0], p[1], xt, yt, w);
    EXPECT_NEAR(w[0] + w[1] + w[2], 1.0f, 1e-6f);
    EXPECT_NEAR(w[0] * lin(xt[0], yt[0]) + w[1] * lin(xt[1], yt[1]) + w[2] * lin(xt[2], yt[2]), lin(p[0], p[1]),
                1e-4f);
    // Scaled by 1000 and moved 5e5 m away: the same weights.
    TRI_XY xs, ys, ws;
    // Out here float coordinates come in steps of about 0.03 m, and products of raw coordinates
    // near 1e11 in steps of 8192, so the weights hold only if they are formed from coordinate
    // differences. The looser 1e-4 leaves room for the rounded corners.
    for (int k = 0; k < 3; ++k) {
      xs[k] = 5.0e5f + 1000.0f * xt[k];
      ys[k] = 2.0e5f + 1000.0f * yt[k];
    }
    INTERP_COEF_TRI(5.0e5f + 1000.0f * p[0], 2.0e5f + 1000.0f * p[1], xs, ys, ws);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(ws[k], w[k], 1e-4f);
  }
  TRI_XY w;
  INTERP_COEF_TRI(4.0f, 1.0f, xt, yt, w);  // on corner 2
  EXPECT_NEAR(w[1], 1.0f, 1e-6f);
  INTERP_COEF_TRI(5.0f, 4.0f, xt, yt, w);  // outside: a negative weight, no stop
  // Solving for (5, 4) gives the weights -1, 1, 1: they still add to one, and the linear field is
  // extrapolated.
  EXPECT_LT(std::min({w[0], w[1], w[2]}), 0.0f);
}

TEST(TriangleWeights, degenerate_triangles_stop_the_run_with_the_report) {
  // Both triangles have zero area. On the diagonal the products cancel, 1 x 2 - 2 x 1 = 0; in the
  // flat one every y difference is already zero.
  const TRI_XY on_line_x = {0.0f, 1.0f, 2.0f}, on_line_y = {0.0f, 1.0f, 2.0f};
  const TRI_XY flat_x = {0.0f, 1.0f, 2.0f}, flat_y = {3.0f, 3.0f, 3.0f};
  for (const auto& [xt, yt] : {std::pair{on_line_x, on_line_y}, std::pair{flat_x, flat_y}}) {
    CapturedMessages cap;
    TRI_XY w;
    EXPECT_THROW(INTERP_COEF_TRI(0.5f, 0.5f, xt, yt, w), RunStop);
    const std::string s = cap.screen();
    EXPECT_NE(s.find("ERROR: Problem calculating interpolation coefficients"), std::string::npos) << s;
    // The newline in front of each label demands that it starts a line of the report.
    for (const char* label : {" w = ", " sum = w(1:3) = ", " xt(1:3) = ", " yt(1:3) = ", " xi = ", " yi = ", " d = "})
      EXPECT_NE(s.find(std::string("\n") + label), std::string::npos) << label;
  }
}

TEST(Taper, falls_from_one_to_zero_at_the_extrapolation_distance) {
  EXPECT_FLOAT_EQ(XTRAPFUNC(0.0f, 100.0f), 1.0f);
  EXPECT_NEAR(XTRAPFUNC(50.0f, 100.0f), 0.5f, 1e-6f);
  // A quarter of the way out the half cosine gives 0.5 + 0.5 x 0.707 = 0.854, which a straight
  // ramp (0.75) would miss.
  EXPECT_NEAR(XTRAPFUNC(25.0f, 100.0f), 0.5f + 0.5f * std::cos(0.25 * M_PI), 1e-6f);
  EXPECT_NEAR(XTRAPFUNC(100.0f, 100.0f), 0.0f, 1e-7f);
  // Far beyond the distance the taper stays at zero; an unbounded cosine would rise again.
  EXPECT_NEAR(XTRAPFUNC(1e20f, 100.0f), 0.0f, 1e-7f);
  // NAN is listed because every ordered comparison with it is false, so a plain test for d <= 0
  // would let it through.
  for (float d : {0.0f, -5.0f, NAN}) {
    CapturedMessages cap;
    EXPECT_THROW(INTERP_CHECK_XTRAP_DISTANCE(d, "INTERP_COEF_TEL2CART"), RunStop);
    EXPECT_NE(cap.screen().find("ERROR: Extrapolation distance must be positive"), std::string::npos);
  }
  EXPECT_NO_THROW(INTERP_CHECK_XTRAP_DISTANCE(1.0f, "x"));
}

TEST(OneDimensional, linear_and_quadratic_interpolation_hold_their_end_values) {
  EXPECT_FLOAT_EQ(INTERP1DLIN({0.0f, 2.0f}, {10.0f, 20.0f}, 1.0f), 15.0f);
  EXPECT_FLOAT_EQ(INTERP1DLIN({0.0f, 2.0f}, {10.0f, 20.0f}, -5.0f), 10.0f);
  EXPECT_FLOAT_EQ(INTERP1DLIN({0.0f, 2.0f}, {10.0f, 20.0f}, 7.0f), 20.0f);
  // Coinciding points leave no interval to divide by: below them the first value is taken, at them
  // the second.
  EXPECT_FLOAT_EQ(INTERP1DLIN({1.0f, 1.0f}, {10.0f, 20.0f}, 0.0f), 10.0f);
  EXPECT_FLOAT_EQ(INTERP1DLIN({1.0f, 1.0f}, {10.0f, 20.0f}, 1.0f), 20.0f);
  // On x squared the parabola gives 2.25, where a straight line from 1 to 4 would give 2.5.
  EXPECT_FLOAT_EQ(INTERP1DQUAD({0.0f, 1.0f, 2.0f}, {0.0f, 1.0f, 4.0f}, 1.5f), 2.25f);
  EXPECT_FLOAT_EQ(INTERP1DQUAD({0.0f, 1.0f, 2.0f}, {0.0f, 1.0f, 4.0f}, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(INTERP1DQUAD({0.0f, 1.0f, 2.0f}, {0.0f, 1.0f, 4.0f}, 3.0f), 4.0f);
  // Uneven points: exact for a parabola.
  auto p = [](float x) { return 1.0f - 2.0f * x + 0.5f * x * x; };
  EXPECT_NEAR(INTERP1DQUAD({-1.0f, 0.5f, 3.0f}, {p(-1.0f), p(0.5f), p(3.0f)}, 2.2f), p(2.2f), 1e-5f);
}

TEST(OneDimensional, linear_fit_searches_from_the_guess_and_restarts_from_a_guess_outside) {
  const std::vector<float> x = {0.0f, 1.0f, 2.0f, 3.0f};
  struct Case {
    float xi;
    int guess, start;
    float w1, w2;
  };
  // Starts count from 1 and name the left point of an interval, so with four points the last is 3,
  // also for xi = 3.0 and beyond. The guesses 0, 99 and -4 name no interval and must not be used
  // as an index.
  const Case cases[] = {
      {2.5f, 1, 3, 0.5f, 0.5f}, {3.0f, 1, 3, 0.0f, 1.0f}, {0.25f, 3, 1, 0.75f, 0.25f},
      {-1.0f, 2, 1, 1.0f, 0.0f}, {7.0f, 1, 3, 0.0f, 1.0f}, {1.5f, 0, 2, 0.5f, 0.5f},
      {1.5f, 99, 2, 0.5f, 0.5f}, {1.5f, -4, 2, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    // The same variable carries the guess in and the interval found out.
    int start = c.guess;
    float w1 = -1, w2 = -1;
    INTERP_LINEAR_FIT(4, x, c.xi, start, w1, w2);
    EXPECT_EQ(start, c.start) << c.xi << " from " << c.guess;
    EXPECT_FLOAT_EQ(w1, c.w1) << c.xi;
    EXPECT_FLOAT_EQ(w2, c.w2) << c.xi;
  }
}

TEST(Quadrilateral, inverse_distance_corner_weights) {
  QUAD_XY w;
  INTERP_COEF_QUAD(0.5f, 0.5f, {0, 1, 1, 0}, {0, 0, 1, 1}, w);
  for (float v : w) EXPECT_FLOAT_EQ(v, 0.25f);
  INTERP_COEF_QUAD(50.0f, 0.5f, {0, 100, 100, 0}, {0, 0, 1, 1}, w);
  for (float v : w) EXPECT_FLOAT_EQ(v, 0.25f);
  INTERP_COEF_QUAD(0.0f, 0.0f, {0, 1, 1, 0}, {0, 0, 1, 1}, w);
  // At corner 1 the inverse distance is held at 1e6 instead of becoming infinite; the others lie
  // at 1, sqrt(2) and 1. The corner therefore takes almost all of the weight, not exactly one.
  const float s = 1e6f + 1.0f + 1.0f / std::sqrt(2.0f) + 1.0f;
  EXPECT_NEAR(w[0], 1e6f / s, 1e-6f);
  // The four corners are at different distances from the point, so the equal quarters are a
  // fallback and not a result of the distances.
  INTERP_COEF_QUAD(0.0f, 0.0f, {2, 2, 2, 2}, {0, 1, 2, 3}, w);  // no extent in x
  for (float v : w) EXPECT_FLOAT_EQ(v, 0.25f);
}

TEST(Quadrilateral, bilinear_weights_invert_the_map_also_on_parallelograms) {
  QUAD_XY xc, yc, w;
  INTERP_QUAD_MAPPING({0, 2, 3, 0}, {0, 0, 2, 1}, xc, yc);
  EXPECT_EQ(xc, (QUAD_XY{0, 2, 0, 1}));
  EXPECT_EQ(yc, (QUAD_XY{0, 0, 1, 1}));
  // With l = m = 0.5 the map gives x = 2 x 0.5 + 0.25 = 1.25 and y = 0.5 + 0.25 = 0.75, hence a
  // quarter for each corner.
  INTERP_QUAD_BILINEAR_COEF(xc, yc, 1.25f, 0.75f, w);
  for (float v : w) EXPECT_NEAR(v, 0.25f, 1e-6f);

  // A rectangle, a sheared parallelogram and a general quadrilateral: the weights of
  // the image of (l, m) are the bilinear weights of (l, m), and a point outside gets
  // none.
  const QUAD_XY shapes[][2] = {{{0, 4, 4, 0}, {0, 0, 2, 2}},
                               {{1, 5, 6, 2}, {1, 2, 5, 4}},
                               {{0, 3, 4, 0.5f}, {0, 0.5f, 3, 2}}};
  // In the first two shapes the l x m terms of both coordinates vanish, so the inverse is linear
  // and a division by the quadratic coefficient would fail. The third keeps 0.5 in both.
  for (const auto& q : shapes) {
    INTERP_QUAD_MAPPING(q[0], q[1], xc, yc);
    // The values 0 and 1 put points on the edges and corners, which must count as inside in spite
    // of rounding.
    for (float l : {0.0f, 0.3f, 1.0f})
      for (float mm : {0.0f, 0.6f, 1.0f}) {
        const float x = xc[0] + xc[1] * l + xc[2] * mm + xc[3] * l * mm;
        const float y = yc[0] + yc[1] * l + yc[2] * mm + yc[3] * l * mm;
        INTERP_QUAD_BILINEAR_COEF(xc, yc, x, y, w);
        const QUAD_XY expect = {(1 - mm) * (1 - l), (1 - mm) * l, l * mm, mm * (1 - l)};
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(w[k], expect[k], 2e-5f) << l << " " << mm << " corner " << k;
      }
    INTERP_QUAD_BILINEAR_COEF(xc, yc, 50.0f, -30.0f, w);
    EXPECT_EQ(w, (QUAD_XY{0, 0, 0, 0}));
  }
  // Corners given clockwise: no point is inside.
  INTERP_QUAD_MAPPING({0, 0, 2, 2}, {0, 2, 2, 0}, xc, yc);
  // The point is the centre of the square, so only the order of the corners can rule it out.
  INTERP_QUAD_BILINEAR_COEF(xc, yc, 1.0f, 1.0f, w);
  EXPECT_EQ(w, (QUAD_XY{0, 0, 0, 0}));
}
