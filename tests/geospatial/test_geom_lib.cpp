// Planar geometry operations and the polygon-cell geometry of the geometry library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geospatial/geom_lib.h"
#include "utilities/math_lib.h"

namespace {

// Copies a braced list into a 1-based array of exactly that length, so the first value is a(1).
Array1<float> arr(std::initializer_list<float> v) {
  Array1<float> a(static_cast<int>(v.size()));
  int i = 1;
  for (float x : v) a(i++) = x;
  return a;
}

// Independent oracle: crossing number over the outline exactly as listed.
bool inside_outline(float x, float y, const std::vector<float>& xs, const std::vector<float>& ys) {
  bool in = false;
  const std::size_t n = xs.size();
  // Starting j at the last vertex closes the outline. An edge counts only if its ends lie on
  // different sides of the level y, which also keeps the divisor from being zero. The strict
  // comparison gives a vertex on that level to one side, so it is not counted twice. An odd number
  // of crossings to the right means inside.
  for (std::size_t i = 0, j = n - 1; i < n; j = i++)
    if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i]) in = !in;
  return in;
}

// Signed area, positive for counterclockwise outlines. Double precision matters at map
// coordinates: products near 1e11 in float would lose areas of a few units.
double shoelace(const std::vector<float>& xs, const std::vector<float>& ys) {
  double s = 0.0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const std::size_t j = (i + 1) % xs.size();
    s += double(xs[i]) * ys[j] - double(xs[j]) * ys[i];
  }
  return 0.5 * s;
}

}  // namespace

TEST(GeomLib, sortup_orders_by_selection_with_exchanges) {
  Array1<float> x = arr({2.0f, 2.0f, 1.0f});
  Array1<int> iord(3);
  SORTUP(3, x, &iord);
  EXPECT_EQ(x(1), 1.0f);
  EXPECT_EQ(x(2), 2.0f);
  EXPECT_EQ(x(3), 2.0f);
  // The 1 at position 3 changes places with the first 2, which gives the order 3, 2, 1. A stable
  // sort would give 3, 1, 2, so equal values need not keep their order.
  EXPECT_EQ(iord(1), 3);
  EXPECT_EQ(iord(2), 2);
  EXPECT_EQ(iord(3), 1);
}

TEST(GeomLib, inpoly_on_a_scrambled_square_and_its_edges) {
  const Array1<float> xv = arr({1, 0, 1, 0}), yv = arr({1, 0, 0, 1});
  struct Case {
    float x, y;
    bool in;
  };
  // Points on the left and bottom sides count as inside, those on the right and top sides as
  // outside. Squares sharing a side therefore do not both claim a point on it.
  const Case cases[] = {{0.5f, 0.5f, true}, {1.5f, 0.5f, false}, {0.0f, 0.5f, true},
                        {1.0f, 0.5f, false}, {0.5f, 0.0f, true}, {0.5f, 1.0f, false}};
  for (const auto& c : cases) EXPECT_EQ(INPOLY(c.x, c.y, 4, xv, yv), c.in) << c.x << " " << c.y;
  EXPECT_FALSE(INPOLY(0.5f, 0.5f, 0, xv, yv));
  EXPECT_EQ(xv(1), 1.0f);  // the caller's order is kept
  EXPECT_EQ(yv(2), 0.0f);
}

TEST(GeomLib, inpoly_keeps_the_outline_of_a_non_convex_polygon) {
  // An arrowhead whose vertex mean lies outside it: sorting about that mean would make
  // another polygon.
  const std::vector<float> xs = {0, 10, 0, 9}, ys = {0, 5, 10, 5};
  const Array1<float> xv = arr({0, 10, 0, 9}), yv = arr({0, 5, 10, 5});
  // At x = 2 the lower arm lies between y = 1 and y = 1.11, so 1.05 is inside while 0.5 and 1.5
  // are not. At y = 5 only x from 9 to 10 belongs to the shape, which leaves the vertex mean
  // (4.75, 5) in the notch.
  const float pts[][2] = {{9.5f, 5.0f}, {4.75f, 5.0f}, {2.0f, 1.05f}, {2.0f, 0.5f}, {2.0f, 1.5f}, {5.0f, 2.6f}};
  for (const auto& p : pts) EXPECT_EQ(INPOLY(p[0], p[1], 4, xv, yv), inside_outline(p[0], p[1], xs, ys));
  EXPECT_FALSE(INPOLY(4.75f, 5.0f, 4, xv, yv));
}

TEST(GeomLib, poly_sort_restores_the_boundary_order_clockwise_from_south) {
  Array1<float> x = arr({1, 0, 1, 0}), y = arr({1, 0, 0, 1});
  // Sorts both arrays in place and together, so each x keeps its y. The order starts at the
  // south-west corner and goes up the west side.
  POLY_SORT(4, x, y);
  const float wx[] = {0, 0, 1, 1}, wy[] = {0, 1, 1, 0};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(x(i), wx[i - 1]);
    EXPECT_EQ(y(i), wy[i - 1]);
  }
}

TEST(GeomLib, line_intersection_by_segment_parameters) {
  struct Case {
    float x1, y1, x2, y2, x3, y3, x4, y4;
    float xi, yi;
    // 0 means the segments cross inside both, 1 that the lines meet elsewhere or just at an end
    // point, and -1 that they are parallel.
    int flag;
  };
  const Case cases[] = {
      {0, 0, 2, 2, 0, 2, 2, 0, 1, 1, 0},        // crossing diagonals
      {0, 0, 1, 1, 0, 1, 1, 2, 0, 0, -1},       // parallel
      {0, 0, 1, 1, 3, 0, 3, 5, 3, 3, 1},        // lines meet beyond segment 1
      {0, 0, 2, 2, 1, -1, 1, 3, 1, 1, 0},       // a vertical segment crossing
      {0, 1, 4, 1, 2, 0, 2, 2, 2, 1, 0},        // horizontal against vertical
      {0, 0, 2, 0, 2, 0, 2, 3, 2, 0, 1},        // meeting at an end point
      {0, 0, 2, 2, 3, -1, 3, 5, 3, 3, 1},       // vertical segment missed
  };
  for (const auto& c : cases) {
    // The presets are values no case expects, so a result left unwritten shows up. Parallel lines
    // must set the point to (0, 0).
    float xi = -7, yi = -7;
    int flag = 9;
    LINE_LINE_INTERCEPT(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, xi, yi, flag);
    EXPECT_EQ(flag, c.flag) << c.x1 << "," << c.y1 << " " << c.x3 << "," << c.y3;
    EXPECT_NEAR(xi, c.xi, 1e-6f);
    EXPECT_NEAR(yi, c.yi, 1e-6f);
  }
}

TEST(GeomLib, triangle_tests_and_shifted_area) {
  const TRI_XY xt = {0, 1, 0}, yt = {0, 0, 1};
  EXPECT_TRUE(INTRIANGLE(0.25f, 0.25f, xt, yt));
  // Vertices and sides count as inside: (1, 0) is a corner and (0.5, 0.5) lies on the slanted
  // side, where x + y = 1.
  EXPECT_TRUE(INTRIANGLE(1.0f, 0.0f, xt, yt));
  EXPECT_TRUE(INTRIANGLE(0.5f, 0.5f, xt, yt));
  EXPECT_FALSE(INTRIANGLE(0.6f, 0.6f, xt, yt));
  EXPECT_FALSE(INTRIANGLE(0.0f, 0.0f, TRI_XY{0, 1, 2}, TRI_XY{0, 1, 2}));  // collinear
  // Products of these coordinates reach 2e12, where neighbouring floats are over 100000 apart. The
  // area of 50 survives only if the coordinates are shifted to a nearby origin before multiplying.
  EXPECT_EQ(TRIANGLE_AREA(TRI_XY{500000, 500010, 500000}, TRI_XY{4000000, 4000000, 4000010}), 50.0f);
  EXPECT_TRUE(INTRIANGLE(500002.0f, 4000002.0f, TRI_XY{500000, 500010, 500000}, TRI_XY{4000000, 4000000, 4000010}));
}

TEST(GeomLib, quadrilateral_and_polygon_areas_and_tests) {
  const QUAD_XY xq = {0, 1, 1, 0}, yq = {0, 0, 1, 1};
  EXPECT_EQ(QUAD_AREA(xq, yq), 1.0f);
  EXPECT_TRUE(INQUAD(0.5f, 0.5f, xq, yq));
  EXPECT_FALSE(INQUAD(1.5f, 0.5f, xq, yq));
  EXPECT_EQ(QUAD_AREA(QUAD_XY{700000, 700004, 700004, 700000}, QUAD_XY{3e6f, 3e6f, 3e6f + 2, 3e6f + 2}), 8.0f);

  // An L of area 3, near the origin and at projected coordinates.
  for (float off : {0.0f, 400000.0f}) {
    // The L is a 2 x 1 strip with a unit square on top. These offsets are exact in float, so the
    // area can be compared with EXPECT_EQ.
    const Array1<float> x = arr({off + 0, off + 2, off + 2, off + 1, off + 1, off + 0});
    const Array1<float> y = arr({off + 0, off + 0, off + 1, off + 1, off + 2, off + 2});
    EXPECT_EQ(POLY_AREA(6, x, y), 3.0f);
  }
  const Array1<float> sx = arr({0, 1, 1, 0}), sy = arr({0, 0, 1, 1});
  EXPECT_EQ(POLY_AREA(0, sx, sy), 0.0f);
  EXPECT_TRUE(INPOLYOLD(0.3f, 0.6f, 4, sx, sy));
  EXPECT_FALSE(INPOLYOLD(1.3f, 0.6f, 4, sx, sy));
  EXPECT_FALSE(INPOLYOLD(0.3f, 0.6f, 0, sx, sy));
}

TEST(GeomLib, polyvar_of_the_unit_square_either_way_round) {
  POLY_FACES f(4);
  float area = 0, xc = 0, yc = 0;
  // The first argument is the array size, the second the number of vertices in use. A return of 0
  // means success.
  ASSERT_EQ(POLYVAR(4, 4, arr({0, 1, 1, 0}), arr({0, 0, 1, 1}), area, xc, yc, f), 0);
  EXPECT_FLOAT_EQ(area, 1.0f);
  EXPECT_FLOAT_EQ(xc, 0.5f);
  EXPECT_FLOAT_EQ(yc, 0.5f);
  // Face k runs from vertex k to the next one, so face 1 is the base. Its normal is (0, -1), and
  // SY is length times normal. The vector from centroid to face centre, (0, -0.5), is wholly
  // normal, which leaves RPX at 0.
  EXPECT_FLOAT_EQ(f.CNX(1), 0.0f);
  EXPECT_FLOAT_EQ(f.CNY(1), -1.0f);
  EXPECT_FLOAT_EQ(f.S(1), 1.0f);
  EXPECT_FLOAT_EQ(f.SY(1), -1.0f);
  EXPECT_FLOAT_EQ(f.RY(1), -0.5f);
  EXPECT_FLOAT_EQ(f.RNY(1), -0.5f);
  EXPECT_FLOAT_EQ(f.RPX(1), 0.0f);
  EXPECT_FLOAT_EQ(f.CNX(2), 1.0f);
  EXPECT_FLOAT_EQ(f.RX(2), 0.5f);

  // Listed clockwise, the area stays positive and normals still point outward. Face 1 is now the
  // west side, with normal (-1, 0).
  ASSERT_EQ(POLYVAR(4, 4, arr({0, 0, 1, 1}), arr({0, 1, 1, 0}), area, xc, yc, f), 0);
  EXPECT_FLOAT_EQ(area, 1.0f);
  EXPECT_FLOAT_EQ(xc, 0.5f);
  EXPECT_FLOAT_EQ(f.CNX(1), -1.0f);
  EXPECT_FLOAT_EQ(f.CNY(1), 0.0f);
}

TEST(GeomLib, polyvar_of_a_right_triangle) {
  POLY_FACES f(3);
  float area = 0, xc = 0, yc = 0;
  ASSERT_EQ(POLYVAR(3, 3, arr({0, 2, 0}), arr({0, 0, 2}), area, xc, yc, f), 0);
  EXPECT_FLOAT_EQ(area, 2.0f);
  EXPECT_FLOAT_EQ(xc, 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(yc, 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(f.CNY(1), -1.0f);
  // The base centre (1, 0) seen from the centroid (2/3, 2/3) is (1/3, -2/3). RN takes the part
  // along the normal, -2/3 in y, and RP the part along the face, 1/3 in x.
  EXPECT_FLOAT_EQ(f.RX(1), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(f.RNY(1), -2.0f / 3.0f);
  EXPECT_FLOAT_EQ(f.RPX(1), 1.0f / 3.0f);
  EXPECT_NEAR(f.RPY(1), 0.0f, 1e-7f);
}

// Closed-surface and outward-normal properties for convex and non-convex cells, either
// way round, near the origin and at map coordinates.
TEST(GeomLib, polyvar_faces_close_the_cell_and_point_outward) {
  // A convex quadrilateral, the arrowhead, a notched pentagon, a flat obtuse triangle, and a
  // pentagon with one vertex in the middle of a straight side.
  const std::vector<std::vector<float>> shapes_x = {
      {0, 4, 5, 1}, {0, 10, 0, 9}, {0, 3, 1.5f, 3, 0}, {0, 10, 5}, {0, 2, 2, 0, 0}};
  const std::vector<std::vector<float>> shapes_y = {
      {0, 0, 3, 2}, {0, 5, 10, 5}, {0, 0, 1, 3, 2}, {0, 0, 0.5f}, {0, 0, 1, 1.5f, 0.7f}};
  for (std::size_t s = 0; s < shapes_x.size(); ++s)
    for (bool reverse : {false, true})
      for (float off : {0.0f, 250000.0f}) {
        std::vector<float> xs = shapes_x[s], ys = shapes_y[s];
        if (reverse) {
          std::reverse(xs.begin(), xs.end());
          std::reverse(ys.begin(), ys.end());
        }
        // The inside tests use this copy because float spacing at 250000 and 500000 is 1/64 and
        // 1/32, coarser than the small steps taken off the faces below.
        const std::vector<float> lx = xs, ly = ys;  // the shape near the origin
        for (auto& v : xs) v += off;
        for (auto& v : ys) v += 2 * off;
        const int n = static_cast<int>(xs.size());
        // The arrays are larger than the vertex count of every shape, so POLYVAR must go by n and
        // not by the array size.
        Array1<float> xn(6), yn(6);
        for (int k = 1; k <= n; ++k) {
          xn(k) = xs[k - 1];
          yn(k) = ys[k - 1];
        }
        POLY_FACES f(6);
        float area = 0, xc = 0, yc = 0;
        ASSERT_EQ(POLYVAR(6, n, xn, yn, area, xc, yc, f), 0);
        const double a = shoelace(xs, ys);
        // shoelace is negative for clockwise outlines, hence the absolute value. The extra 0.05
        // allows for vertices rounded when they are shifted.
        EXPECT_NEAR(area, std::fabs(a), 1e-5 * std::fabs(a) + (off > 0 ? 0.05 : 0.0)) << s;
        float sx = 0, sy = 0;
        for (int k = 1; k <= n; ++k) {
          sx += f.SX(k);
          sy += f.SY(k);
          const int k2 = k < n ? k + 1 : 1;
          const float mx = 0.5f * (lx[k - 1] + lx[k2 - 1]), my = 0.5f * (ly[k - 1] + ly[k2 - 1]);
          // A step of a thousandth of the face length along the normal must leave the cell, and
          // the same step backwards must enter it. This checks the sign of the normal without
          // relying on the vertex order.
          const float eps = 1e-3f * f.S(k);
          EXPECT_FALSE(inside_outline(mx + eps * f.CNX(k), my + eps * f.CNY(k), lx, ly)) << s << " face " << k;
          EXPECT_TRUE(inside_outline(mx - eps * f.CNX(k), my - eps * f.CNY(k), lx, ly)) << s << " face " << k;
          EXPECT_NEAR(f.RPX(k) + f.RNX(k), f.RX(k), 1e-4f * f.S(k));
          EXPECT_NEAR(f.RPY(k) + f.RNY(k), f.RY(k), 1e-4f * f.S(k));
          // The midpoint comes from the unshifted shape, so the offset is added before the
          // centroid is subtracted.
          EXPECT_NEAR(mx + off - xc, f.RX(k), 1e-3f * f.S(k) + (off > 0 ? 0.05f : 0.0f));
        }
        // Face vectors, length times outward normal, add up to zero around any closed outline.
        EXPECT_NEAR(sx, 0.0f, 1e-4f);
        EXPECT_NEAR(sy, 0.0f, 1e-4f);
      }
}

TEST(GeomLib, polyvar_centroid_offset_does_not_depend_on_the_map_position) {
  POLY_FACES f0(4), f1(4);
  float a0 = 0, x0 = 0, y0 = 0, a1 = 0, x1 = 0, y1 = 0;
  ASSERT_EQ(POLYVAR(4, 4, arr({0, 40, 50, 10}), arr({0, 0, 30, 20}), a0, x0, y0, f0), 0);
  ASSERT_EQ(POLYVAR(4, 4, arr({1e6f, 1e6f + 40, 1e6f + 50, 1e6f + 10}), arr({3e6f, 3e6f, 3e6f + 30, 3e6f + 20}), a1,
                    x1, y1, f1),
            0);
  EXPECT_FLOAT_EQ(a1, a0);
  EXPECT_NEAR(x1 - 1e6f, x0, 0.25f);  // the rounding of map coordinates alone (ulp 0.0625 at 1e6)
  EXPECT_NEAR(y1 - 3e6f, y0, 0.5f);
}

TEST(GeomLib, polyvar_pulls_an_outside_reconstruction_point_onto_the_boundary) {
  // A flat obtuse triangle: the point for face 2 projects below the base y = 0 and
  // must come back onto the base, which is horizontal.
  POLY_FACES f(3);
  float area = 0, xc = 0, yc = 0;
  // The centroid is (5, 1/6) and the centre of face 2 is (7.5, 0.25). The part of their difference
  // along the face is about (2.47, -0.25), which would put the point at y = -0.08, below the base.
  ASSERT_EQ(POLYVAR(3, 3, arr({0, 10, 5}), arr({0, 0, 0.5f}), area, xc, yc, f), 0);
  // RPY is measured from the centroid, so yc is added to get the position.
  const float py = yc + f.RPY(2);
  EXPECT_NEAR(py, 0.0f, 1e-6f);
  EXPECT_GT(xc + f.RPX(2), 5.0f);
  EXPECT_LT(xc + f.RPX(2), 10.0f);
  // When the point is moved, RN has to be recomputed with it, or the two parts would no longer add
  // up to the vector to the face centre.
  EXPECT_NEAR(f.RPX(2) + f.RNX(2), f.RX(2), 1e-5f);
  EXPECT_NEAR(f.RPY(2) + f.RNY(2), f.RY(2), 1e-5f);
}

TEST(GeomLib, polyvar_reports_degenerate_cells) {
  POLY_FACES f(4);
  float area = 0, xc = 0, yc = 0;
  EXPECT_EQ(POLYVAR(4, 2, arr({0, 1, 0, 0}), arr({0, 0, 0, 0}), area, xc, yc, f), POLYVAR_FEW_VERTICES);
  // Vertices 2 and 3 coincide, so face 2 has no length, and the return value is the number of that
  // face.
  EXPECT_EQ(POLYVAR(4, 4, arr({0, 1, 1, 0}), arr({0, 0, 0, 1}), area, xc, yc, f), 2);
  // Three points on one line have distinct vertices, so no face is at fault and the zero area is
  // what gets reported.
  EXPECT_EQ(POLYVAR(4, 3, arr({0, 1, 2, 0}), arr({0, 1, 2, 0}), area, xc, yc, f), POLYVAR_ZERO_AREA);
}
