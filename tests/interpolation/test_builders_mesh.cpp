// Weight builders from triangle meshes, polygon meshes and curvilinear grids.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>

#include "interpolation/builder_checks.h"
#include "interpolation/interp_lib.h"
#include "interpolation/interp_test_grids.h"
#include "utilities/fortran_format.h"

namespace {

// Nodes of a 4 x 3 lattice of spacing 10 (row by row), each square split into two
// triangles, and one degenerate element on a line at the end.
struct TriMesh {
  int nn = 12, ne = 13;
  Array1<float> xn, yn;
  Array2<int> e2n;
  TriMesh() : xn(12, 0.0f), yn(12, 0.0f), e2n(3, 13, 0) {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 4; ++i) {
        xn(j * 4 + i + 1) = 10.0f * i;
        yn(j * 4 + i + 1) = 10.0f * j;
      }
    int e = 0;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) {
        const int a = j * 4 + i + 1, b = a + 1, c = a + 5, d = a + 4;
        ++e;
        e2n(1, e) = a, e2n(2, e) = b, e2n(3, e) = c;
        ++e;
        e2n(1, e) = a, e2n(2, e) = c, e2n(3, e) = d;
      }
    e2n(1, 13) = 1, e2n(2, 13) = 2, e2n(3, 13) = 3;  // collinear nodes
  }
};

}  // namespace

TEST(Tri2Pts, points_in_the_mesh_reproduce_a_linear_field_and_outside_take_the_nearest_node) {
  TriMesh t;
  const LinearField phi;
  const float pts[][2] = {{3.0f, 4.0f}, {10.0f, 10.0f}, {15.0f, 5.0f}, {29.0f, 19.0f}, {0.0f, 0.0f},
                          {45.0f, 15.0f}, {-600000.0f, 0.0f}};
  const int m = 7;
  Array1<float> x(m, 0.0f), y(m, 0.0f);
  for (int p = 1; p <= m; ++p) x(p) = pts[p - 1][0], y(p) = pts[p - 1][1];
  Array2<int> intp;
  Array2<float> cntp;
  INTERP_COEF_TRI2PTS(t.ne, t.nn, t.xn, t.yn, t.e2n, m, x, y, 1.0e6f, intp, cntp);
  EXPECT_EQ(intp.ubound1(), 3);
  for (int p = 1; p <= 5; ++p) {
    ASSERT_EQ(intp(0, p), 3) << p;
    const Weighted v = source_list_value(intp, cntp, p, [&](int n) { return phi(t.xn(n), t.yn(n)); });
    EXPECT_NEAR(v.sum, 1.0, 1e-5);
    EXPECT_NEAR(v.value, phi(x(p), y(p)), 1e-4) << p;
  }
  // On the edge shared by elements 1 and 2 (the diagonal): the lower element.
  INTERP_COEF_TRI2PTS(t.ne, t.nn, t.xn, t.yn, t.e2n, 1, x, y, 1.0e6f, intp, cntp);
  Array1<float> ex(1, 5.0f), ey(1, 5.0f);
  INTERP_COEF_TRI2PTS(t.ne, t.nn, t.xn, t.yn, t.e2n, 1, ex, ey, 1.0e6f, intp, cntp);
  EXPECT_EQ(intp(1, 1), 1);
  EXPECT_EQ(intp(2, 1), 2);
  EXPECT_EQ(intp(3, 1), 6);

  INTERP_COEF_TRI2PTS(t.ne, t.nn, t.xn, t.yn, t.e2n, m, x, y, 1.0e6f, intp, cntp);
  EXPECT_EQ(intp(0, 6), 0);
  EXPECT_EQ(intp(1, 6), 8);  // (30, 10) and (30, 20) are equally near: the lower number
  EXPECT_NEAR(cntp(1, 6), 1.0f, 1e-6);
  EXPECT_EQ(intp(0, 7), 0);
  EXPECT_NEAR(cntp(1, 7), 0.5f + 0.5f * std::cos(M_PI * 0.6), 1e-4);
}

TEST(Tri2Tel, rotated_cells_match_the_points_they_stand_for_and_bad_inputs_are_refused) {
  TriMesh t;
  const Placement grid{5.0, 2.0, 25.0};
  Array1<float> xl(4, 0.0f), yl(4, 0.0f), xg(4, 0.0f), yg(4, 0.0f);
  const float local[][2] = {{2.0f, 1.0f}, {8.0f, 6.0f}, {12.0f, 3.0f}, {40.0f, 40.0f}};
  for (int q = 1; q <= 4; ++q) {
    xl(q) = local[q - 1][0], yl(q) = local[q - 1][1];
    double x, y;
    grid.global(xl(q), yl(q), x, y);
    xg(q) = static_cast<float>(x), yg(q) = static_cast<float>(y);
  }
  Array1<int> list(3, 0);
  list(1) = 4, list(2) = 1, list(3) = 3;
  Array2<int> a, b;
  Array2<float> wa, wb;
  INTERP_COEF_TRI2TEL(t.ne, t.nn, t.xn, t.yn, t.e2n, 4, grid.x0, grid.y0, grid.deg, xl, yl, 100.0f, 3, list, a, wa);
  INTERP_COEF_TRI2PTS(t.ne, t.nn, t.xn, t.yn, t.e2n, 4, xg, yg, 100.0f, b, wb);
  EXPECT_EQ(a.ubound1(), 4);
  for (int p = 1; p <= 3; ++p) {
    const int q = list(p);
    for (int k = 0; k <= 3; ++k) EXPECT_EQ(a(k, p), b(k, q)) << p << " " << k;
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(wa(k, p), wb(k, q), 1e-4);
    EXPECT_EQ(a(4, p), 0);
  }
  t.e2n(2, 5) = 13;
  EXPECT_TRUE(stops([&] { INTERP_COEF_TRI2PTS(t.ne, t.nn, t.xn, t.yn, t.e2n, 4, xg, yg, 100.0f, b, wb); },
                    "Interpolation weights: an element names a node the mesh does not have"));
  t.e2n(2, 5) = 3;
  EXPECT_TRUE(stops([&] { INTERP_COEF_TRI2PTS(t.ne, t.nn, t.xn, t.yn, t.e2n, 4, xg, yg, 0.0f, b, wb); },
                    "Extrapolation distance must be positive"));
}

TEST(PolyWeights, inverse_distances_in_the_unit_box_sum_to_one) {
  Array1<float> xp(8, 0.0f), yp(8, 0.0f), w(8, 9.0f);
  const float sq[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 1; k <= 4; ++k) xp(k) = sq[k - 1][0], yp(k) = sq[k - 1][1];
  INTERP_COEF_POLY(0.5f, 0.5f, 8, 4, xp, yp, w);
  for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(w(k), 0.25f);
  for (int k = 5; k <= 8; ++k) EXPECT_EQ(w(k), 0.0f);
  for (int k = 1; k <= 4; ++k) xp(k) *= 100.0f;
  INTERP_COEF_POLY(50.0f, 0.5f, 8, 4, xp, yp, w);
  for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(w(k), 0.25f);
  for (int k = 1; k <= 4; ++k) xp(k) = 3.0f;  // all on one vertical line
  INTERP_COEF_POLY(3.0f, 0.5f, 8, 4, xp, yp, w);
  for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(w(k), 0.25f);
  EXPECT_TRUE(stops([&] { INTERP_COEF_POLY(0.0f, 0.0f, 8, 0, xp, yp, w); },
                    "Problem calculating polygon interpolation coefficients"));
}

TEST(Poly2Cart, wave_points_on_a_mesh_take_their_stage_and_the_debug_file_is_written_only_in_debug_mode) {
  CapturedMessages cap;
  auto m = read_mesh(cap.dir(), quad_mesh_text(4, 3, 10.0f));
  const GEO_DEF& g = m->geo;
  const LinearField phi;
  const int ni = 9, nj = 7;
  Array1<float> xi(ni, 0.0f), yj(nj, 0.0f);
  for (int i = 1; i <= ni; ++i) xi(i) = -4.0f + 5.5f * (i - 1);
  for (int j = 1; j <= nj; ++j) yj(j) = -3.0f + 5.5f * (j - 1);
  Array2<int> intp;
  Array2<float> cntp;
  m->out.OUTPREFIX = (cap.dir() / "case").string();
  cap.clear_screen();
  INTERP_COEF_POLY2CART(*m, g.NCELLS, g.NCELLSD, g.NMAXFACES, g.X, g.Y, g.NCFACE, g.CELL2CELL, g.NNODES,
                        g.NMAXNODECELLS, g.NNCELL, g.NODE2CELL, ni, nj, 0, 0, 0, xi, yj, 20.0f, intp, cntp);
  EXPECT_FALSE(std::filesystem::exists(cap.dir() / "case_Poly2cart.xyz"));
  EXPECT_FALSE(std::filesystem::exists("Poly2cart.xyz"));
  const std::string screen = cap.screen();
  EXPECT_EQ(screen.find(" Percent   Matching  Interp.    Interp.   \n Complete   Points   Triangles  Polygons  Extrap.\n"),
            0u);
  EXPECT_EQ(cap.diag_file().find("Percent"), std::string::npos);  // console only

  int by_code[5] = {0, 0, 0, 0, 0};
  for (int i = 1; i <= ni; ++i)
    for (int j = 1; j <= nj; ++j) {
      const int t = i + (j - 1) * ni;
      const int code = intp(0, t);
      ASSERT_GE(code, 0);
      const Weighted v = source_list_value(intp, cntp, t, [&](int c) { return phi(g.X(c), g.Y(c)); });
      if (code == 3) {
        EXPECT_NEAR(v.value, phi(xi(i), yj(j)), 1e-4) << i << " " << j;  // exact for linear fields
        ++by_code[code];
      } else if (code == 1) {
        // A centre within a tenth of the cell side (the cells are 10 m squares).
        EXPECT_LT(std::fabs(g.X(intp(1, t)) - xi(i)), 1.0f);
        EXPECT_LT(std::fabs(g.Y(intp(1, t)) - yj(j)), 1.0f);
        ++by_code[1];
      } else if (code == 0) {
        ++by_code[0];
      } else {
        // Around a node: a convex combination of the cells there.
        ++by_code[4];
        double lo = 1e30, hi = -1e30;
        for (int k = 1; k <= code; ++k) {
          EXPECT_GT(cntp(k, t), 0.0f);
          lo = std::min(lo, phi(g.X(intp(k, t)), g.Y(intp(k, t))));
          hi = std::max(hi, phi(g.X(intp(k, t)), g.Y(intp(k, t))));
        }
        EXPECT_GE(v.value, lo - 1e-5);
        EXPECT_LE(v.value, hi + 1e-5);
      }
      if (code >= 1) {
        EXPECT_NEAR(v.sum, 1.0, 1e-5);
      }
    }
  EXPECT_GT(by_code[3], 0);
  EXPECT_GT(by_code[1], 0);
  EXPECT_GT(by_code[0], 0);

  // Debug mode: the method of every point under the output prefix.
  m->diag.DEBUGMODE = true;
  INTERP_COEF_POLY2CART(*m, g.NCELLS, g.NCELLSD, g.NMAXFACES, g.X, g.Y, g.NCFACE, g.CELL2CELL, g.NNODES,
                        g.NMAXNODECELLS, g.NNCELL, g.NODE2CELL, ni, nj, 0, 0, 0, xi, yj, 20.0f, intp, cntp);
  const std::string xyz = read_file(cap.dir() / "case_Poly2cart.xyz");
  EXPECT_EQ(std::count(xyz.begin(), xyz.end(), '\n'), ni * nj);
}

TEST(Curv2Pts, area_ratio_weights_on_a_rectangular_grid) {
  CapturedMessages cap;
  Array2<float> xc(3, 3, 0.0f), yc(3, 3, 0.0f);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) xc(i, j) = 10.0f * (i - 1), yc(i, j) = 10.0f * (j - 1);
  Array1<float> x(2, 0.0f), y(2, 0.0f);
  x(1) = 15.0f, y(1) = 5.0f;
  x(2) = 12.5f, y(2) = 2.5f;
  Array2<int> ij(2, 2, 0);
  Array3<float> w(2, 2, 2, 0.0f);
  INTERP_COEF_CURV2PTS(3, 3, xc, yc, 2, 2, x, y, ij, w);
  EXPECT_EQ(ij(1, 1), 2);
  EXPECT_EQ(ij(2, 1), 1);
  for (int a = 1; a <= 2; ++a)
    for (int b = 1; b <= 2; ++b) EXPECT_FLOAT_EQ(w(a, b, 1), 0.25f);
  EXPECT_FLOAT_EQ(w(1, 1, 2), 9.0f / 16.0f);
  EXPECT_FLOAT_EQ(w(2, 1, 2), 3.0f / 16.0f);
  EXPECT_FLOAT_EQ(w(1, 2, 2), 3.0f / 16.0f);
  EXPECT_FLOAT_EQ(w(2, 2, 2), 1.0f / 16.0f);
  EXPECT_EQ(cap.screen(), "");
}

TEST(Curv2Pts, a_sheared_grid_reproduces_a_linear_field_and_outside_points_take_the_nearest_of_all_nodes) {
  CapturedMessages cap;
  // A 5 x 4 grid mapped by an affine map: its cells are parallelograms.
  const int ni = 5, nj = 4;
  Array2<float> xc(ni, nj, 0.0f), yc(ni, nj, 0.0f);
  auto map = [](float u, float v, float& x, float& y) {
    x = 100.0f + 8.0f * u + 3.0f * v;
    y = -50.0f + 2.0f * u + 6.0f * v;
  };
  for (int i = 1; i <= ni; ++i)
    for (int j = 1; j <= nj; ++j) map(i - 1.0f, j - 1.0f, xc(i, j), yc(i, j));
  const LinearField phi;
  const float uv[][2] = {{0.3f, 0.2f}, {3.7f, 2.9f}, {2.0f, 1.5f}, {0.5f, 2.5f}, {1.2f, 0.1f}, {9.0f, 3.2f}};
  const int n = 6;
  Array1<float> x(n, 0.0f), y(n, 0.0f);
  for (int k = 1; k <= n; ++k) map(uv[k - 1][0], uv[k - 1][1], x(k), y(k));
  Array2<int> ij(2, n, 0);
  Array3<float> w(2, 2, n, 0.0f);
  INTERP_COEF_CURV2PTS(ni, nj, xc, yc, n, n, x, y, ij, w);
  for (int k = 1; k <= 5; ++k) {
    const int i = ij(1, k), j = ij(2, k);
    ASSERT_GE(i, 1);
    double v = 0.0, s = 0.0;
    for (int a = 1; a <= 2; ++a)
      for (int b = 1; b <= 2; ++b) {
        v += w(a, b, k) * phi(xc(i + a - 1, j + b - 1), yc(i + a - 1, j + b - 1));
        s += w(a, b, k);
      }
    EXPECT_NEAR(s, 1.0, 1e-5) << k;
    EXPECT_NEAR(v, phi(x(k), y(k)), 1e-4) << k;
  }
  // Beyond the last column: the warning, and the last node of that column, which the
  // block reaches from one column back.
  EXPECT_NE(cap.screen().find("WARNING: No wind grid cell found for:\n  Cell=6, x="), std::string::npos) << cap.screen();
  EXPECT_NE(cap.screen().find("  Using nearest neighbor"), std::string::npos);
  EXPECT_EQ(ij(1, 6), ni - 1);
  EXPECT_EQ(ij(2, 6), nj - 1);
  EXPECT_EQ(w(2, 2, 6), 1.0f);
  EXPECT_EQ(w(1, 1, 6), 0.0f);
}

// Targets far apart make the window widen over much of the grid. A target inside one
// cell takes that cell; a target on a node shared by four cells takes the first of them
// the widening window reaches, and of those reached by the same widening the first in
// scan order (rows i outer, columns j inner), wherever the cell lies in the window.
TEST(Curv2Pts, far_targets_find_their_cells_and_ties_go_to_the_first_cell_the_window_reaches) {
  CapturedMessages cap;
  const int ni = 41, nj = 31;  // cells (1..40, 1..30) of 10 m
  Array2<float> xc(ni, nj, 0.0f), yc(ni, nj, 0.0f);
  for (int i = 1; i <= ni; ++i)
    for (int j = 1; j <= nj; ++j) xc(i, j) = 10.0f * (i - 1), yc(i, j) = 10.0f * (j - 1);
  struct Target {
    float x, y;
    int i, j;    // the cell expected
    float r, s;  // the fractions across its rows and columns
  };
  const Target t[] = {
      {13.0f, 16.0f, 2, 2, 0.3f, 0.6f},     // next to the first window
      {397.0f, 292.0f, 40, 30, 0.7f, 0.2f},  // the far corner
      {5.0f, 5.0f, 1, 1, 0.5f, 0.5f},        // back to the first corner
      {200.0f, 150.0f, 20, 15, 1.0f, 1.0f},  // node of cells (20..21, 15..16): row 20 is reached first
      // Node of cells (20..21, 25..26) from the window about (20, 15): cells (20, 25) and
      // (21, 25) come in with the same widening, in rows the window held before and
      // columns it did not; (20, 25) is first in scan order.
      {200.0f, 250.0f, 20, 25, 1.0f, 1.0f},
      // On the side between cells (25, 10) and (26, 10), seen from (20, 25): both come in
      // with the widening that reaches column 10; (25, 10) is first.
      {250.0f, 95.0f, 25, 10, 1.0f, 0.5f},
  };
  const int n = static_cast<int>(std::size(t));
  Array1<float> x(n + 2, 0.0f), y(n + 2, 0.0f);
  for (int k = 1; k <= n; ++k) x(k) = t[k - 1].x, y(k) = t[k - 1].y;
  x(n + 1) = -50.0f, y(n + 1) = 100.0f;  // outside: the window becomes the whole grid
  x(n + 2) = 333.0f, y(n + 2) = 44.0f;   // found again from the whole grid: cell (34, 5)
  Array2<int> ij(2, n + 2, 0);
  Array3<float> w(2, 2, n + 2, 0.0f);
  INTERP_COEF_CURV2PTS(ni, nj, xc, yc, n + 2, n + 2, x, y, ij, w);
  for (int k = 1; k <= n; ++k) {
    const Target& e = t[k - 1];
    EXPECT_EQ(ij(1, k), e.i) << k;
    EXPECT_EQ(ij(2, k), e.j) << k;
    EXPECT_NEAR(w(1, 1, k), (1.0f - e.r) * (1.0f - e.s), 1e-4) << k;
    EXPECT_NEAR(w(2, 1, k), e.r * (1.0f - e.s), 1e-4) << k;
    EXPECT_NEAR(w(1, 2, k), (1.0f - e.r) * e.s, 1e-4) << k;
    EXPECT_NEAR(w(2, 2, k), e.r * e.s, 1e-4) << k;
  }
  EXPECT_NE(cap.screen().find("  Cell=" + std::to_string(n + 1) + ", x="), std::string::npos) << cap.screen();
  EXPECT_EQ(ij(1, n + 2), 34);
  EXPECT_EQ(ij(2, n + 2), 5);
  EXPECT_NEAR(w(2, 2, n + 2), 0.3f * 0.4f, 1e-4);
}

TEST(Curv2Tel, listed_cells_outside_the_grid_are_reported_and_left_without_weights) {
  CapturedMessages cap;
  Array2<float> xc(3, 3, 0.0f), yc(3, 3, 0.0f);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) xc(i, j) = 10.0f * (i - 1), yc(i, j) = 10.0f * (j - 1);
  // Cell centres of a grid at (5, 5) turned by 90 degrees: local (x, y) -> (5 - y, 5 + x).
  Array1<float> xt(3, 0.0f), yt(3, 0.0f);
  xt(1) = 10.0f, yt(1) = -10.0f;  // global (15, 15): cell (2, 2)
  xt(2) = 30.0f, yt(2) = 0.0f;    // global (5, 35): outside
  xt(3) = 1.0f, yt(3) = 2.0f;     // global (3, 6): cell (1, 1)
  Array1<int> list(3, 0);
  list(1) = 3, list(2) = 1, list(3) = 2;
  Array2<int> ij(2, 3, 0);
  Array3<float> w(2, 2, 3, 0.0f);
  INTERP_COEF_CURV2TEL(3, 3, xc, yc, 3, 5.0f, 5.0f, 90.0f, xt, yt, 3, list, ij, w);
  EXPECT_EQ(ij(1, 1), 1);
  EXPECT_EQ(ij(2, 1), 1);
  EXPECT_NEAR(w(1, 1, 1), 0.7f * 0.4f, 1e-5);  // r = 0.3 along i, s = 0.6 along j
  EXPECT_NEAR(w(2, 2, 1), 0.3f * 0.6f, 1e-5);
  EXPECT_EQ(ij(1, 2), 2);
  EXPECT_EQ(ij(2, 2), 2);
  EXPECT_EQ(ij(1, 3), 0);
  EXPECT_EQ(ij(2, 3), 0);
  EXPECT_NE(cap.screen().find("  No wind grid cell found for TAV cell i,x,y = 3 "), std::string::npos) << cap.screen();
  EXPECT_NE(cap.diag_file().find("  No wind grid cell found"), std::string::npos);
}

// On a mesh of many squares, a wave point half way between two centres of a row lies on
// the side shared by triangles of both cells' fans: the first cell in order, the
// western one, takes it; a point on a centre takes that cell alone.
TEST(Poly2Cart, points_between_two_centres_go_to_the_first_cell_and_points_on_centres_to_theirs) {
  CapturedMessages cap;
  constexpr int NX = 40, NY = 30;
  auto m = read_mesh(cap.dir(), quad_mesh_text(NX, NY, 10.0f));
  const GEO_DEF& g = m->geo;
  const LinearField phi;
  const int ni = 2 * (NX - 1), nj = NY - 2;  // x from 5 to 390 m by 5 m, y on the centres of rows 2 to 29
  Array1<float> xi(ni, 0.0f), yj(nj, 0.0f);
  for (int i = 1; i <= ni; ++i) xi(i) = 5.0f * i;
  for (int j = 1; j <= nj; ++j) yj(j) = 15.0f + 10.0f * (j - 1);
  Array2<int> intp;
  Array2<float> cntp;
  INTERP_COEF_POLY2CART(*m, g.NCELLS, g.NCELLSD, g.NMAXFACES, g.X, g.Y, g.NCFACE, g.CELL2CELL, g.NNODES,
                        g.NMAXNODECELLS, g.NNCELL, g.NODE2CELL, ni, nj, 0, 0, 0, xi, yj, 20.0f, intp, cntp);
  auto cell_at = [&](float x, float y) {
    for (int c = 1; c <= g.NCELLS; ++c)
      if (std::fabs(g.X(c) - x) < 0.1f && std::fabs(g.Y(c) - y) < 0.1f) return c;
    return 0;
  };
  for (int i = 1; i <= ni; ++i)
    for (int j = 1; j <= nj; ++j) {
      const int t = i + (j - 1) * ni;
      const bool on_centre = i % 2 == 1;
      ASSERT_EQ(intp(0, t), on_centre ? 1 : 3) << i << " " << j;
      EXPECT_EQ(intp(1, t), cell_at(on_centre ? xi(i) : xi(i) - 5.0f, yj(j))) << i << " " << j;
      const Weighted v = source_list_value(intp, cntp, t, [&](int c) { return phi(g.X(c), g.Y(c)); });
      EXPECT_NEAR(v.value, phi(xi(i), yj(j)), 1e-4) << i << " " << j;
    }
}

TEST(Poly2Cart, a_point_at_a_node_of_six_triangles_lies_between_their_ears_and_takes_the_node_polygon) {
  CapturedMessages cap;
  std::string hex = "MESH2D\n";
  for (int k = 1; k <= 6; ++k)
    hex += "E3T " + std::to_string(k) + " 1 " + std::to_string(k + 1) + " " + std::to_string(k % 6 + 2) + " 1\n";
  hex += "ND 1 0 0 1\n";
  for (int k = 0; k < 6; ++k)
    hex += "ND " + std::to_string(k + 2) + " " + std::to_string(10.0 * std::cos(k * M_PI / 3)) + " " +
           std::to_string(10.0 * std::sin(k * M_PI / 3)) + " 1\n";
  auto m = read_mesh(cap.dir(), hex);
  const GEO_DEF& g = m->geo;
  Array1<float> xi(1, 0.5f), yj(1, 0.3f);
  Array2<int> intp;
  Array2<float> cntp;
  INTERP_COEF_POLY2CART(*m, g.NCELLS, g.NCELLSD, g.NMAXFACES, g.X, g.Y, g.NCFACE, g.CELL2CELL, g.NNODES,
                        g.NMAXNODECELLS, g.NNCELL, g.NODE2CELL, 1, 1, 0, 0, 0, xi, yj, 20.0f, intp, cntp);
  ASSERT_EQ(intp(0, 1), 6);
  float s = 0.0f;
  for (int k = 1; k <= 6; ++k) {
    EXPECT_GT(cntp(k, 1), 0.0f);
    s += cntp(k, 1);
  }
  EXPECT_NEAR(s, 1.0f, 1e-5f);
  EXPECT_NE(cap.screen().find(fmt_f(100.0, 7, 2) + fmt_i(0, 10) + fmt_i(0, 10) + fmt_i(1, 10) + fmt_i(0, 10)),
            std::string::npos);
}
