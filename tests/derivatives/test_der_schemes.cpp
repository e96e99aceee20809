// Every gradient scheme on the grid kinds it serves: linear fields reproduced, errors
// falling with refinement on a smooth field, and the columns of small cases worked out
// by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "derivatives/der_fixtures.h"
#include "derivatives/der_lib.h"
#include "derivatives/derivatives.h"

namespace {

const GridCase& cart_varied() {
  static const GridCase c{"cartesian", "g.cart", cart_text({3, 5, 2, 4, 6, 3}, {4, 2, 5, 3, 2})};
  return c;
}
const GridCase& tel_refined() {
  static const GridCase c{"telescoping", "g.tel", tel_text(5, 4, 1.5f, 1, 3, 1, 2)};
  return c;
}
const GridCase& tri_mesh() {
  static const GridCase c{"mesh", "g.2dm", tri_mesh_text(6, 12.0f, 0.25f)};
  return c;
}

// Gradients of `phi` with the record. The reconstruction stage corrects with the
// gradient the arrays hold on entry: given the exact gradient (ga, gb) of a linear
// field, one evaluation must return it.
void gradient(Model& m, const GRAD_OPERATOR& op, const Array1<float>& phi, Array1<float>& gx, Array1<float>& gy,
              float ga = 0.0f, float gb = 0.0f) {
  gx.allocate(m.geo.NCELLSD, ga);
  gy.allocate(m.geo.NCELLSD, gb);
  DER_GRAD_EVAL(m, op, 0, phi, gx, gy);
}

// Active cells none of whose faces lead to a ghost.
bool interior(const GEO_DEF& g, int i) {
  for (int k = 1; k <= g.NCFACE(i); ++k)
    if (g.CELL2CELL(k, i) > g.NCELLS) return false;
  return true;
}

}  // namespace

TEST(DerSchemes, linear_fields_are_reproduced_by_every_scheme_on_every_grid_it_serves) {
  struct Case {
    const GridCase& grid;
    int scheme, ipow;
    bool interior_only;  // mesh reconstruction: boundary faces carry no correction
  };
  const Case cases[] = {
      {cart_varied(), DER_CBGG, 1, false},    {cart_varied(), DER_CBWLSFS, 0, false},
      {cart_varied(), DER_CBWLSFS, 1, false}, {cart_varied(), DER_CBWLSFS, 2, false},
      {cart_varied(), DER_CBFD, 1, false},    {tel_refined(), DER_CBGGCR, 1, false},
      {tel_refined(), DER_CBWLSFS, 1, false}, {tri_mesh(), DER_CBGGCR, 1, true},
      {tri_mesh(), DER_CBWLSFS, 1, false},    {tri_mesh(), DER_CBWLSFS, 2, false},
  };
  const float a = 0.37f, b = -1.21f;
  for (const Case& c : cases) {
    CapturedMessages cap;
    auto m = grid_model(cap.dir(), c.grid.file, c.grid.text);
    setup_derivatives(*m, c.scheme, 0, c.ipow);
    ASSERT_EQ(m->der.IDER, c.scheme) << c.grid.name;
    const Array1<float> phi = sample(m->geo, [&](double x, double y) { return a * x + b * y + 4.0; });
    for (const GRAD_OPERATOR* op : {&m->der.GRADOP_ALL, &m->der.GRADOP_WET}) {
      Array1<float> gx, gy;
      gradient(*m, *op, phi, gx, gy, a, b);
      int checked = 0;
      for (int i = 1; i <= m->geo.NCELLS; ++i) {
        if (c.interior_only && !interior(m->geo, i)) continue;
        ++checked;
        EXPECT_NEAR(gx(i), a, 2e-5) << c.grid.name << " scheme " << c.scheme << " p " << c.ipow << " cell " << i;
        EXPECT_NEAR(gy(i), b, 2e-5) << c.grid.name << " scheme " << c.scheme << " p " << c.ipow << " cell " << i;
      }
      EXPECT_GT(checked, 10);
    }
  }
}

TEST(DerSchemes, reconstruction_converges_to_the_linear_gradient_from_zero_on_telescoping_grids) {
  // Plain Green-Gauss misses the offset of the small cells' faces; repeated evaluation
  // of the reconstruction from zero gradients settles on the exact gradient.
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), tel_refined().file, tel_refined().text);
  setup_derivatives(*m, DER_CBGGCR);
  const Array1<float> phi = sample(m->geo, [](double x, double y) { return 0.5 * x - 2.0 * y; });
  Array1<float> gx(m->geo.NCELLSD, 0.0f), gy(m->geo.NCELLSD, 0.0f);
  DER_GRAD_EVAL(*m, m->der.GRADOP_WET, 0, phi, gx, gy);
  float first = 0.0f;
  for (int j = 1; j <= m->geo.NCELLSJOINT; ++j) first = std::max(first, std::fabs(gx(m->geo.IDCELLJOINT(j)) - 0.5f));
  EXPECT_GT(first, 0.1f);
  for (int pass = 0; pass < 30; ++pass) DER_GRAD_EVAL(*m, m->der.GRADOP_WET, 0, phi, gx, gy);
  for (int i = 1; i <= m->geo.NCELLS; ++i) {
    EXPECT_NEAR(gx(i), 0.5f, 1e-5) << "cell " << i;
    EXPECT_NEAR(gy(i), -2.0f, 1e-5) << "cell " << i;
  }
}

TEST(DerSchemes, error_falls_at_least_first_order_with_refinement) {
  // f = sin(x) cos(0.8 y) over a square; the largest gradient error over the active
  // cells at two resolutions must at least nearly halve (first order; the irregular
  // meshes differ in their node shifts from one resolution to the next). The mesh
  // reconstruction leaves boundary faces uncorrected, so there the cells within 1 m
  // of the boundary are not counted.
  auto f = [](double x, double y) { return std::sin(x) * std::cos(0.8 * y); };
  auto fx = [](double x, double y) { return std::cos(x) * std::cos(0.8 * y); };
  auto fy = [](double x, double y) { return -0.8 * std::sin(x) * std::sin(0.8 * y); };
  struct Case {
    std::string name, file;
    std::string coarse, fine;
    int scheme;
    bool inner_only;
  };
  const Case cases[] = {
      {"cartesian", "g.cart", cart_uniform_text(8, 8, 0.5f), cart_uniform_text(16, 16, 0.25f), DER_CBGG, false},
      {"cartesian", "g.cart", cart_uniform_text(8, 8, 0.5f), cart_uniform_text(16, 16, 0.25f), DER_CBWLSFS, false},
      {"cartesian", "g.cart", cart_uniform_text(8, 8, 0.5f), cart_uniform_text(16, 16, 0.25f), DER_CBFD, false},
      {"telescoping", "g.tel", tel_text(4, 4, 0.5f, 1, 2, 1, 2), tel_text(8, 8, 0.25f, 2, 5, 2, 5), DER_CBGGCR, false},
      {"telescoping", "g.tel", tel_text(4, 4, 0.5f, 1, 2, 1, 2), tel_text(8, 8, 0.25f, 2, 5, 2, 5), DER_CBWLSFS,
       false},
      {"mesh", "g.2dm", tri_mesh_text(8, 4.0f, 0.2f), tri_mesh_text(16, 4.0f, 0.2f), DER_CBGGCR, true},
      {"mesh", "g.2dm", tri_mesh_text(8, 4.0f, 0.2f), tri_mesh_text(16, 4.0f, 0.2f), DER_CBWLSFS, false},
  };
  for (const Case& c : cases) {
    double err[2] = {0.0, 0.0};
    for (int level = 0; level < 2; ++level) {
      CapturedMessages cap;
      auto m = grid_model(cap.dir(), c.file, level == 0 ? c.coarse : c.fine);
      setup_derivatives(*m, c.scheme);
      const Array1<float> phi = sample(m->geo, f);
      Array1<float> gx(m->geo.NCELLSD, 0.0f), gy(m->geo.NCELLSD, 0.0f);
      for (int pass = 0; pass < (c.scheme == DER_CBGGCR ? 30 : 1); ++pass)
        DER_GRAD_EVAL(*m, m->der.GRADOP_WET, 0, phi, gx, gy);
      for (int i = 1; i <= m->geo.NCELLS; ++i) {
        const double x = m->geo.X(i), y = m->geo.Y(i);
        if (c.inner_only && std::min({x, y, 4.0 - x, 4.0 - y}) < 1.0) continue;
        err[level] = std::max({err[level], std::fabs(gx(i) - fx(x, y)), std::fabs(gy(i) - fy(x, y))});
      }
    }
    EXPECT_GT(err[0] / err[1], 1.6) << c.name << " scheme " << c.scheme << ": " << err[0] << " -> " << err[1];
  }
}

TEST(DerSchemes, green_gauss_columns_of_a_uniform_cartesian_cell) {
  // Interior cell of 2 m by 4 m cells: central differences, own weight cancelled.
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), "g.cart", cart_text({2, 2, 2}, {4, 4, 4}));
  const GEO_DEF& g = m->geo;
  const int c = 5, n = g.CELL2CELL(1, c), e = g.CELL2CELL(2, c), s = g.CELL2CELL(3, c), w = g.CELL2CELL(4, c);
  struct Case {
    std::vector<int> dry;
    std::vector<std::pair<int, float>> x, y;
  };
  const Case cases[] = {
      {{}, {{e, 0.25f}, {w, -0.25f}}, {{n, 0.125f}, {s, -0.125f}}},
      // A dry east neighbour: the east face takes the cell's own value.
      {{e}, {{c, 0.25f}, {w, -0.25f}}, {{n, 0.125f}, {s, -0.125f}}},
      // All neighbours dry: nothing is left.
      {{n, e, s, w}, {}, {}},
      {{c}, {}, {}},
  };
  for (const Case& k : cases) {
    m->flow.IWET.fill(1);
    for (int d : k.dry) m->flow.IWET(d) = 0;
    setup_derivatives(*m, DER_CBGG);
    const Column col = column(m->der.GRADOP_WET, c);
    expect_entries(col.x, k.x, "x");
    expect_entries(col.y, k.y, "y");
    // The wetness-blind record keeps the full central column.
    const Column all = column(m->der.GRADOP_ALL, c);
    expect_entries(all.x, {{e, 0.25f}, {w, -0.25f}}, "all x");
    expect_entries(all.y, {{n, 0.125f}, {s, -0.125f}}, "all y");
  }
}

TEST(DerSchemes, least_squares_columns_and_the_green_gauss_fallback) {
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), "g.cart", cart_text({2, 2, 2}, {4, 4, 4}));
  const GEO_DEF& g = m->geo;
  const int c = 5, n = g.CELL2CELL(1, c), e = g.CELL2CELL(2, c), s = g.CELL2CELL(3, c), w = g.CELL2CELL(4, c);
  for (int p : {0, 1, 2}) {
    setup_derivatives(*m, DER_CBWLSFS, 0, p);
    const Column col = column(m->der.GRADOP_WET, c);
    expect_entries(col.x, {{e, 0.25f}, {w, -0.25f}}, "x p " + std::to_string(p));
    expect_entries(col.y, {{n, 0.125f}, {s, -0.125f}}, "y p " + std::to_string(p));
  }
  EXPECT_EQ(cap.screen().find("WARNING"), std::string::npos);

  // North and south dry: no fit in y, so the cell takes the Green-Gauss column.
  m->flow.IWET(n) = m->flow.IWET(s) = 0;
  cap.clear_screen();
  setup_derivatives(*m, DER_CBWLSFS);
  const std::string screen = cap.screen();
  EXPECT_NE(screen.find("WARNING: Problem in Cell-based weighted least-squares method\n  Ill conditioned matrix\n"
                        "   Cell: "),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("  Calculating using CBGG"), std::string::npos);
  const Column col = column(m->der.GRADOP_WET, c);
  expect_entries(col.x, {{e, 0.25f}, {w, -0.25f}}, "fallback x");
  expect_entries(col.y, {}, "fallback y");
}

TEST(DerSchemes, least_squares_skips_a_member_at_the_cell_centre) {
  // A corner cell whose west ghost is moved onto the cell's own centre: the fit uses
  // the other members and stays exact for a linear field.
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), "g.cart", cart_uniform_text(3, 3, 1.0f));
  GEO_DEF& g = m->geo;
  const int c = 1, gw = g.CELL2CELL(4, c);
  ASSERT_GT(gw, g.NCELLS);
  g.X(gw) = g.X(c);
  g.Y(gw) = g.Y(c);
  setup_derivatives(*m, DER_CBWLSFS);
  const GRAD_OPERATOR& op = m->der.GRADOP_ALL;
  for (int k = 1; k <= op.NCX(c); ++k) {
    EXPECT_NE(op.ICX(k, c), gw);
    EXPECT_TRUE(std::isfinite(op.WCX(k, c)));
  }
  Array1<float> phi = sample(g, [](double x, double y) { return 2.0 * x + 3.0 * y; });
  phi(gw) = 1e6f;  // never read
  EXPECT_NEAR(DX2D(op, c, phi), 2.0f, 1e-5);
  EXPECT_NEAR(DY2D(op, c, phi), 3.0f, 1e-5);
}

TEST(DerSchemes, reconstruction_at_a_refinement_step) {
  // A 20 m cell B with the 10 m cells S1 (north) and S2 (south) on its east side. The
  // line of centres meets each small face 5/3 m from its centre: B's own corrections
  // cancel, and each small cell carries B's y gradient with
  // FINTP * DSX * (face centre - B's centre) / AREAP = (1/3)(-10)(+-5)/100.
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), "g.tel", TEL_STEP3);
  ASSERT_EQ(m->geo.NCELLSJOINT, 3);
  setup_derivatives(*m, DER_CBGGCR);
  const GRAD_OPERATOR& op = m->der.GRADOP_ALL;
  EXPECT_EQ(op.NGX(1), 0);
  ASSERT_EQ(op.NGX(2), 1);
  EXPECT_EQ(op.IGX(1, 2), 1);
  EXPECT_NEAR(op.WGXY(1, 2), -1.0f / 6.0f, 1e-6);
  ASSERT_EQ(op.NGX(3), 1);
  EXPECT_NEAR(op.WGXY(1, 3), 1.0f / 6.0f, 1e-6);
  // The y faces join cells of equal width: no y entries.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(op.NGY(i), 0);
}

TEST(DerSchemes, reconstruction_columns_of_mesh_cells) {
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), tri_mesh().file, tri_mesh().text);
  setup_derivatives(*m, DER_CBGGCR);
  const GEO_DEF& g = m->geo;
  const GRAD_OPERATOR& op = m->der.GRADOP_WET;
  for (int i = 1; i <= g.NCELLS; ++i) {
    // The cell itself, then one entry per face towards an active cell, in face order.
    std::vector<int> want = {i};
    for (int k = 1; k <= g.NCFACE(i); ++k)
      if (g.CELL2CELL(k, i) <= g.NCELLS) want.push_back(g.CELL2CELL(k, i));
    ASSERT_EQ(op.NGX(i), static_cast<int>(want.size())) << i;
    ASSERT_EQ(op.NGY(i), op.NGX(i));
    for (int mm = 1; mm <= op.NGX(i); ++mm) EXPECT_EQ(op.IGX(mm, i), want[mm - 1]);
  }
  // A cell with every neighbour dry keeps only itself, with zero weights.
  const int c = 40;
  for (int k = 1; k <= g.NCFACE(c); ++k) m->flow.IWET(g.CELL2CELL(k, c)) = 0;
  setup_derivatives(*m, DER_CBGGCR);
  ASSERT_EQ(op.NGX(c), 1);
  EXPECT_EQ(op.IGX(1, c), c);
  EXPECT_EQ(op.WGXX(1, c), 0.0f);
  EXPECT_EQ(op.WGYY(1, c), 0.0f);
}

TEST(DerSchemes, green_gauss_stops_on_a_cell_whose_faces_do_not_close) {
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), "g.cart", cart_uniform_text(3, 3, 1.0f));
  m->geo.DSX(2, 4) *= 1.5f;  // east face of cell 4 longer than its west face
  EXPECT_THROW(setup_derivatives(*m, DER_CBGG), RunStop);
  const std::string screen = cap.screen();
  EXPECT_NE(screen.find("ERROR: Problem calculating gradient coefficients\n"), std::string::npos);
  EXPECT_NE(screen.find(" wcxt: "), std::string::npos);
  EXPECT_NE(cap.diag_file().find("Problem calculating gradient coefficients"), std::string::npos);
}
