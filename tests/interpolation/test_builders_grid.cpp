// Weight builders between Cartesian or telescoping grids, the regular wave grid and
// scattered points.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "interpolation/builder_checks.h"
#include "interpolation/interp_build_common.h"
#include "interpolation/interp_lib.h"
#include "interpolation/interp_test_grids.h"

namespace {

// A regular wave grid of ni x nj points spaced h from the local origin.
struct WaveGrid {
  int ni, nj;
  Array1<float> xi, yj, dx, dy;
  WaveGrid(int ni_, int nj_, float h, float x_first = 0.0f, float y_first = 0.0f) : ni(ni_), nj(nj_) {
    xi.allocate(ni, 0.0f);
    dx.allocate(ni, h);
    yj.allocate(nj, 0.0f);
    dy.allocate(nj, h);
    for (int i = 1; i <= ni; ++i) xi(i) = x_first + h * (i - 1);
    for (int j = 1; j <= nj; ++j) yj(j) = y_first + h * (j - 1);
  }
};

}  // namespace

TEST(Tel2Cart, wave_points_inside_the_flow_grid_get_weights_that_reproduce_a_linear_field) {
  CapturedMessages cap;
  auto m = read_cart(cap.dir(), cart_uniform(5, 4, 10.0f));
  const GEO_DEF& g = m->geo;
  const Placement flow{1000.0, 500.0, 30.0}, wave{990.0, 480.0, 12.0};
  const LinearField phi;
  // Wave points 7 m apart cover the flow grid and reach beyond it.
  WaveGrid w(12, 10, 7.0f, -12.0f, -8.0f);
  // The west column of active cells is a boundary string.
  Array1<BND_STR_RECORD> strs(1);
  strs(1).NCELLS = 0;
  strs(1).CELLS.allocate(g.NCELLS, 0);
  for (int i = 1; i <= g.NCELLS; ++i)
    if (g.X(i) < 10.0f) strs(1).CELLS(++strs(1).NCELLS) = i;
  Array2<int> intp;
  Array2<float> cntp;
  INTERP_COEF_TEL2CART(g.NCELLS, g.NCELLSD, g.NMAXFACES, flow.x0, flow.y0, flow.deg, g.X, g.Y, g.DX, g.DY,
                       g.CELL2CELL, g.IDIRFACE, g.NCFACE, w.ni, w.nj, wave.x0, wave.y0, wave.deg, w.xi, w.yj,
                       25.0f, 1, strs, intp, cntp);
  EXPECT_EQ(intp.lbound1(), 0);
  EXPECT_EQ(intp.ubound1(), 4);
  auto src = [&](int c) {
    double x, y;
    flow.global(g.X(c), g.Y(c), x, y);
    return phi(x, y);
  };
  int inside = 0, tapered = 0, none = 0;
  for (int i = 1; i <= w.ni; ++i)
    for (int j = 1; j <= w.nj; ++j) {
      const int t = i + (j - 1) * w.ni;
      double x, y;
      wave.global(w.xi(i), w.yj(j), x, y);
      const int code = intp(0, t);
      if (code >= 1) {
        ++inside;
        const Weighted v = source_list_value(intp, cntp, t, src);
        EXPECT_NEAR(v.sum, 1.0, 1e-5) << i << " " << j;
        EXPECT_NEAR(v.value, phi(x, y), 2e-4) << i << " " << j << " code " << code;
      } else {
        // Extrapolated: the nearest active centre is the source of code 0 when it lies
        // on the string; code -1 otherwise, with the nearest ghost.
        double best = 1e30;
        int k = 0;
        for (int c = 1; c <= g.NCELLS; ++c) {
          double cx, cy;
          flow.global(g.X(c), g.Y(c), cx, cy);
          const double d = std::hypot(cx - x, cy - y);
          if (d < best - 1e-9) best = d, k = c;
        }
        const bool on_string = g.X(k) < 10.0f;
        EXPECT_EQ(code, on_string ? 0 : -1) << i << " " << j;
        if (on_string) {
          ++tapered;
          EXPECT_EQ(intp(1, t), k);
          EXPECT_NEAR(cntp(1, t), best >= 25.0 ? 0.0 : 0.5 + 0.5 * std::cos(M_PI * best / 25.0), 1e-3);
        } else {
          ++none;
          EXPECT_GT(intp(1, t), g.NCELLS);
        }
      }
    }
  EXPECT_GT(inside, 20);
  EXPECT_GT(tapered, 3);
  EXPECT_GT(none, 3);
  EXPECT_NE(cap.screen().find("  Percent complete: 100.00"), std::string::npos);
}

// On a grid of many cells every wave point on the line through a column of centres, half
// way between two rows, is the edge shared by two rectangles of centres: the first
// corner cell in order, the one west of the line, takes it (s = 1, t = 1/2).
TEST(Tel2Cart, a_point_on_the_edge_of_two_rectangles_takes_the_first_corner_cell) {
  CapturedMessages cap;
  constexpr int NX = 60, NY = 50;
  auto m = read_cart(cap.dir(), cart_uniform(NX, NY, 10.0f));
  const GEO_DEF& g = m->geo;
  WaveGrid w(NX - 2, NY - 1, 10.0f, 15.0f, 10.0f);  // x on the centres of columns 2 to 59
  Array1<BND_STR_RECORD> none;
  Array2<int> intp;
  Array2<float> cntp;
  INTERP_COEF_TEL2CART(g.NCELLS, g.NCELLSD, g.NMAXFACES, 0, 0, 0, g.X, g.Y, g.DX, g.DY, g.CELL2CELL, g.IDIRFACE,
                       g.NCFACE, w.ni, w.nj, 0, 0, 0, w.xi, w.yj, 10.0f, 0, none, intp, cntp);
  auto cell_at = [&](float x, float y) {
    for (int c = 1; c <= g.NCELLS; ++c)
      if (std::fabs(g.X(c) - x) < 0.1f && std::fabs(g.Y(c) - y) < 0.1f) return c;
    return 0;
  };
  for (int i = 1; i <= w.ni; ++i)
    for (int j = 1; j <= w.nj; ++j) {
      const int t = i + (j - 1) * w.ni;
      ASSERT_EQ(intp(0, t), 4) << i << " " << j;
      EXPECT_EQ(intp(1, t), cell_at(w.xi(i) - 10.0f, w.yj(j) - 5.0f)) << i << " " << j;
      EXPECT_NEAR(cntp(1, t), 0.0f, 1e-6) << i << " " << j;
      EXPECT_NEAR(cntp(2, t), 0.5f, 1e-6) << i << " " << j;
      EXPECT_NEAR(cntp(3, t), 0.5f, 1e-6) << i << " " << j;
    }
}

// Wave points off the grid take the nearest active centre (every cell on a string
// here); of two centres at the same distance, the first in order.
TEST(Tel2Cart, a_point_off_the_grid_takes_the_nearest_centre_and_of_two_as_near_the_first) {
  CapturedMessages cap;
  constexpr int NX = 60, NY = 50;
  auto m = read_cart(cap.dir(), cart_uniform(NX, NY, 10.0f));
  const GEO_DEF& g = m->geo;
  Array1<BND_STR_RECORD> all(1);
  all(1).NCELLS = g.NCELLS;
  all(1).CELLS.allocate(g.NCELLS, 0);
  for (int c = 1; c <= g.NCELLS; ++c) all(1).CELLS(c) = c;
  auto cell_at = [&](float x, float y) {
    for (int c = 1; c <= g.NCELLS; ++c)
      if (std::fabs(g.X(c) - x) < 0.1f && std::fabs(g.Y(c) - y) < 0.1f) return c;
    return 0;
  };
  const struct {
    float x, y, cx, cy;  // the point and the centre it takes
  } cases[] = {
      {-1000.0f, 10.0f, 5.0f, 5.0f},     // west, as near (5, 5) as (5, 15)
      {300.0f, 2000.0f, 295.0f, 495.0f},  // north, as near (295, 495) as (305, 495)
      {900.0f, 700.0f, 595.0f, 495.0f},   // beyond the north-east corner
      {-30.0f, 333.0f, 5.0f, 335.0f},     // just west of the grid
  };
  for (const auto& c : cases) {
    WaveGrid w(1, 1, 1.0f, c.x, c.y);
    Array2<int> intp;
    Array2<float> cntp;
    INTERP_COEF_TEL2CART(g.NCELLS, g.NCELLSD, g.NMAXFACES, 0, 0, 0, g.X, g.Y, g.DX, g.DY, g.CELL2CELL, g.IDIRFACE,
                         g.NCFACE, 1, 1, 0, 0, 0, w.xi, w.yj, 50.0f, 1, all, intp, cntp);
    EXPECT_EQ(intp(0, 1), 0) << c.x << " " << c.y;
    EXPECT_EQ(intp(1, 1), cell_at(c.cx, c.cy)) << c.x << " " << c.y;
  }
}

// The index of centres gives what a scan of every centre gives: the first in order of
// the nearest, for points among the centres, beside them and far from them, centres
// bunched in one corner and repeated.
TEST(BoxIndex, the_nearest_centre_is_the_first_of_the_nearest_that_a_scan_of_all_finds) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  const int n = 3000;
  std::vector<float> x(n + 1), y(n + 1);
  for (int k = 1; k <= n; ++k) {
    const bool bunched = k % 3 == 0;  // a third of them within 20 m of the origin
    x[k] = bunched ? 20.0f * u(rng) : 1000.0f * u(rng);
    y[k] = bunched ? 20.0f * u(rng) : 500.0f * u(rng);
    if (k % 50 == 0) x[k] = x[k - 7], y[k] = y[k - 7];  // the same centre twice
  }
  std::vector<interp_build::BoxIndex::Box> box(n);
  for (int k = 1; k <= n; ++k) box[k - 1] = {x[k], x[k], y[k], y[k]};
  const interp_build::BoxIndex centres(n, box);
  for (int p = 0; p < 2000; ++p) {
    const float px = -500.0f + 2000.0f * u(rng), py = -300.0f + 1100.0f * u(rng);
    auto dist = [&](int k) { return interp_build::search_distance(x[k] - px, y[k] - py); };
    float dmin = 0.0f;
    const int got = centres.nearest(px, py, dist, dmin);
    float best = 1e20f;
    int want = 0;
    for (int k = 1; k <= n; ++k)
      if (dist(k) < best) best = dist(k), want = k;
    EXPECT_EQ(got, want) << px << " " << py;
    EXPECT_EQ(dmin, best);
  }
  // A point on a repeated centre takes the first of the two.
  float d = 0.0f;
  EXPECT_EQ(centres.nearest(x[50], y[50],
                            [&](int k) { return interp_build::search_distance(x[k] - x[50], y[k] - y[50]); }, d),
            43);
}

TEST(Tel2Cart, points_across_a_refinement_step_are_covered_by_triangles) {
  CapturedMessages cap;
  auto m = read_tel(cap.dir(), TEL_STEP3);
  const GEO_DEF& g = m->geo;
  const LinearField phi;
  WaveGrid w(7, 7, 1.5f, 12.0f, 6.0f);  // between the three centres
  Array1<BND_STR_RECORD> none;
  Array2<int> intp;
  Array2<float> cntp;
  INTERP_COEF_TEL2CART(g.NCELLS, g.NCELLSD, g.NMAXFACES, 0.0f, 0.0f, 0.0f, g.X, g.Y, g.DX, g.DY, g.CELL2CELL,
                       g.IDIRFACE, g.NCFACE, w.ni, w.nj, 0.0f, 0.0f, 0.0f, w.xi, w.yj, 10.0f, 0, none, intp, cntp);
  int triangles = 0;
  for (int t = 1; t <= w.ni * w.nj; ++t) {
    const int i = (t - 1) % w.ni + 1, j = (t - 1) / w.ni + 1;
    if (intp(0, t) == 3) {
      ++triangles;
      const Weighted v = source_list_value(intp, cntp, t, [&](int c) { return phi(g.X(c), g.Y(c)); });
      EXPECT_NEAR(v.value, phi(w.xi(i), w.yj(j)), 1e-4);
      EXPECT_NEAR(v.sum, 1.0, 1e-5);
    } else {
      EXPECT_EQ(intp(0, t), -1);  // no strings: outside the triangles nothing is carried
    }
  }
  EXPECT_GT(triangles, 5);
}

TEST(Tel2Cart, a_point_on_a_centre_takes_that_cell_alone) {
  CapturedMessages cap;
  auto m = read_cart(cap.dir(), cart_uniform(3, 3, 10.0f));
  const GEO_DEF& g = m->geo;
  WaveGrid w(1, 1, 1.0f, g.X(5), g.Y(5));
  Array1<BND_STR_RECORD> none;
  Array2<int> intp;
  Array2<float> cntp;
  INTERP_COEF_TEL2CART(g.NCELLS, g.NCELLSD, g.NMAXFACES, 0, 0, 0, g.X, g.Y, g.DX, g.DY, g.CELL2CELL, g.IDIRFACE,
                       g.NCFACE, 1, 1, 0, 0, 0, w.xi, w.yj, 10.0f, 0, none, intp, cntp);
  EXPECT_EQ(intp(0, 1), 1);
  EXPECT_EQ(intp(1, 1), 5);
  EXPECT_EQ(cntp(1, 1), 1.0f);
  EXPECT_TRUE(stops([&] {
    INTERP_COEF_TEL2CART(g.NCELLS, g.NCELLSD, g.NMAXFACES, 0, 0, 0, g.X, g.Y, g.DX, g.DY, g.CELL2CELL, g.IDIRFACE,
                         g.NCFACE, 1, 1, 0, 0, 0, w.xi, w.yj, 0.0f, 0, none, intp, cntp);
  }, "Extrapolation distance must be positive"));
}

TEST(Cart2Tel, flow_cells_inside_the_wave_grid_reproduce_a_linear_field_and_outside_take_the_perimeter) {
  CapturedMessages cap;
  auto m = read_cart(cap.dir(), cart_uniform(4, 3, 12.0f));
  const GEO_DEF& g = m->geo;
  const Placement flow{200.0, 100.0, -20.0}, wave{185.0, 85.0, -10.0};
  WaveGrid w(6, 6, 9.0f);
  const LinearField phi;
  Array2<int> intp;
  Array2<float> cntp;
  INTERP_COEF_CART2TEL(w.ni, w.nj, wave.x0, wave.y0, wave.deg, w.xi, w.yj, w.dx, w.dy, g.NCELLS, g.NCELLSD, flow.x0,
                       flow.y0, flow.deg, g.X, g.Y, 30.0f, intp, cntp);
  EXPECT_EQ(cap.screen(), "  Percent complete: 100.00\n");
  int inside = 0, outside = 0;
  for (int c = 1; c <= g.NCELLS; ++c) {
    double x, y;
    flow.global(g.X(c), g.Y(c), x, y);
    const int i = intp(1, c), j = intp(2, c);
    if (i >= 1 && j >= 1) {
      ++inside;
      double v = 0.0, s = 0.0;
      const int ci[4] = {i, std::min(i + 1, w.ni), std::min(i + 1, w.ni), i};
      const int cj[4] = {j, j, std::min(j + 1, w.nj), std::min(j + 1, w.nj)};
      for (int q = 0; q < 4; ++q) {
        double px, py;
        wave.global(w.xi(ci[q]), w.yj(cj[q]), px, py);
        v += cntp(q + 1, c) * phi(px, py);
        s += cntp(q + 1, c);
      }
      EXPECT_NEAR(s, 1.0, 1e-5);
      // Inside the outer half cells a target takes its wave point alone.
      const bool rect = cntp(2, c) != 0.0f || cntp(3, c) != 0.0f || cntp(4, c) != 0.0f || cntp(1, c) == 1.0f;
      if (rect && cntp(1, c) != 1.0f) {
        EXPECT_NEAR(v, phi(x, y), 1e-4) << "cell " << c;
      }
    } else {
      ++outside;
      EXPECT_LT(i, 0);
      EXPECT_LT(j, 0);
      // The nearest point is on the perimeter of the wave grid.
      EXPECT_TRUE(-i == 1 || -i == w.ni || -j == 1 || -j == w.nj);
    }
  }
  EXPECT_GT(inside, 2);
  EXPECT_GT(outside, 0);
}

TEST(Cart2Pts, targets_on_points_edges_half_cells_and_beyond_take_their_stage) {
  CapturedMessages cap;
  WaveGrid w(3, 3, 10.0f);
  Array1<float> x(5, 0.0f), y(5, 0.0f);
  x(1) = 20.0f, y(1) = 20.0f;   // on the last point
  x(2) = 10.0f, y(2) = 5.0f;    // on the edge of two rectangles: the lower i
  x(3) = -3.0f, y(3) = 12.0f;   // outer half cell of column 1
  x(4) = 40.0f, y(4) = 10.0f;   // beyond the east edge
  x(5) = 7.5f, y(5) = 2.5f;
  Array2<int> intp;
  Array2<float> cntp;
  INTERP_COEF_CART2PTS(w.ni, w.nj, 0, 0, 0, w.xi, w.yj, w.dx, w.dy, 5, 5, x, y, 40.0f, intp, cntp);
  EXPECT_EQ(cap.screen(), "");  // no final progress line
  EXPECT_EQ(intp(1, 1), 3);
  EXPECT_EQ(intp(2, 1), 3);
  EXPECT_EQ(cntp(1, 1), 1.0f);
  EXPECT_EQ(intp(1, 2), 1);
  EXPECT_FLOAT_EQ(cntp(2, 2), 0.5f);  // s = 1, t = 0.5
  EXPECT_FLOAT_EQ(cntp(3, 2), 0.5f);
  EXPECT_EQ(intp(1, 3), 1);
  EXPECT_EQ(intp(2, 3), 2);
  EXPECT_EQ(cntp(1, 3), 1.0f);
  EXPECT_EQ(intp(1, 4), -3);
  EXPECT_EQ(intp(2, 4), -2);
  EXPECT_NEAR(cntp(1, 4), 0.5f + 0.5f * std::cos(M_PI * 20.0 / 40.0), 1e-5);
  EXPECT_FLOAT_EQ(cntp(1, 5), 0.25f * 0.75f);
  EXPECT_FLOAT_EQ(cntp(2, 5), 0.75f * 0.75f);

  WaveGrid row(4, 1, 10.0f);
  EXPECT_TRUE(stops([&] { INTERP_COEF_CART2PTS(4, 1, 0, 0, 0, row.xi, row.yj, row.dx, row.dy, 5, 5, x, y, 40.0f, intp, cntp); },
                    "The wave grid needs at least two points in each direction"));
  EXPECT_TRUE(stops([&] { INTERP_COEF_CART2PTS(3, 3, 0, 0, 0, w.xi, w.yj, w.dx, w.dy, 5, 5, x, y, -1.0f, intp, cntp); },
                    "Extrapolation distance must be positive"));
}

TEST(Tel2Pts, points_in_a_telescoping_grid_reproduce_a_linear_field_and_outside_take_the_nearest_centre) {
  CapturedMessages cap;
  auto m = read_tel(cap.dir(), TEL_STEP3);
  const GEO_DEF& g = m->geo;
  const Placement grid{5000.0, -300.0, 40.0};
  const LinearField phi;
  // Local points between the centres and far outside, turned into outer coordinates.
  const float local[][2] = {{20.0f, 10.0f}, {24.0f, 8.0f}, {15.0f, 10.5f}, {22.0f, 12.0f}, {25.0f, 15.0f},
                            {80.0f, 10.0f}, {-30.0f, 10.0f}, {12.0f, 9.0f}};
  const int n = 8;
  Array1<float> xp(n, 0.0f), yp(n, 0.0f);
  for (int p = 1; p <= n; ++p) {
    double x, y;
    grid.global(local[p - 1][0], local[p - 1][1], x, y);
    xp(p) = static_cast<float>(x);
    yp(p) = static_cast<float>(y);
  }
  Array2<int> intp;
  Array2<float> cntp;
  INTERP_COEF_TEL2PTS(g.NCELLS, g.NCELLSD, g.NMAXFACES, grid.x0, grid.y0, grid.deg, g.X, g.Y, g.DX, g.DY,
                      g.CELL2CELL, g.IDIRFACE, g.NCFACE, n, xp, yp, 100.0f, intp, cntp);
  for (int p = 1; p <= 5; ++p) {
    ASSERT_GE(intp(0, p), 1) << p;
    const Weighted v = source_list_value(intp, cntp, p, [&](int c) { return phi(g.X(c), g.Y(c)); });
    EXPECT_NEAR(v.sum, 1.0, 1e-5) << p;
    EXPECT_NEAR(v.value, phi(local[p - 1][0], local[p - 1][1]), 5e-4) << p;
  }
  EXPECT_EQ(intp(0, 5), 1);  // on the centre of S1
  EXPECT_EQ(intp(1, 5), 2);
  EXPECT_EQ(intp(0, 6), 0);
  EXPECT_EQ(intp(1, 6), 2);  // S1 (25, 15) and S2 (25, 5) are equally near: the lower number
  EXPECT_NEAR(cntp(1, 6), 0.5f + 0.5f * std::cos(M_PI * std::hypot(55.0, 5.0) / 100.0), 1e-3);
  EXPECT_EQ(intp(0, 7), 0);
  EXPECT_EQ(intp(1, 7), 1);
  // Inside B but outside the one triangle of its fan without a ghost corner.
  EXPECT_EQ(intp(0, 8), 0);
  EXPECT_EQ(intp(1, 8), 1);
}

TEST(Tel2Tel, the_same_grid_maps_every_listed_cell_onto_itself) {
  CapturedMessages cap;
  auto m = read_cart(cap.dir(), CART_3X3_VARIED);
  const GEO_DEF& g = m->geo;
  Array1<int> list(3, 0);
  list(1) = 7, list(2) = 2, list(3) = 9;
  Array2<int> intp;
  Array2<float> cntp;
  INTERP_COEF_TEL2TEL(g.NCELLS, g.NCELLSD, g.NMAXFACES, 10, 20, 30, g.X, g.Y, g.DX, g.DY, g.CELL2CELL, g.IDIRFACE,
                      g.NCFACE, g.NCELLSD, g.NCELLSD, 10, 20, 30, g.X, g.Y, 50.0f, 3, list, intp, cntp);
  for (int p = 1; p <= 3; ++p) {
    EXPECT_EQ(intp(0, p), 1);
    EXPECT_EQ(intp(1, p), list(p));
    EXPECT_FLOAT_EQ(cntp(1, p), 1.0f);
  }
  list(2) = g.NCELLSD + 1;
  EXPECT_TRUE(stops([&] {
    INTERP_COEF_TEL2TEL(g.NCELLS, g.NCELLSD, g.NMAXFACES, 0, 0, 0, g.X, g.Y, g.DX, g.DY, g.CELL2CELL, g.IDIRFACE,
                        g.NCFACE, g.NCELLSD, g.NCELLSD, 0, 0, 0, g.X, g.Y, 50.0f, 3, list, intp, cntp);
  }, "Interpolation weights: a listed cell is not a cell of the grid"));
}
