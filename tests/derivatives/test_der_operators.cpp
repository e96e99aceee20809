// Gradient operator records: screening of candidate weights, allocation, and the
// finite-difference operator of Cartesian grids.
#include <gtest/gtest.h>

#include <cmath>

#include "derivatives/der_fixtures.h"
#include "derivatives/der_lib.h"

namespace {

// A record of the finite-difference scheme over all active cells.
void build_fd(Model& m, GRAD_OPERATOR& op, int idop) {
  op.IDOP = idop;
  op.ISCHEME = DER_CBFD;
  // Columns are allocated for ghosts too, while the list below names the active cells alone. A
  // column has room for the cell itself and one entry per face.
  op.NCELLSOP = m.geo.NCELLSD;
  op.NMAXC = m.geo.NMAXXYFACES + 1;
  DER_GRAD_ALLOC(m, op);
  Array1<int> list(m.geo.NCELLS, 0);
  for (int i = 1; i <= m.geo.NCELLS; ++i) list(i) = i;
  DER_GRAD_CBFD(m, op, m.geo.NCELLS, list);
}

}  // namespace

// The screen compares magnitudes. Of the x weights 0, 2e-8, -5e-9 and -1, candidates 1 and 3 pass,
// so cells 7 + 1 = 8 and 7 + 3 = 10 move up to rows 1 and 2. The x and y lists are screened
// separately and may keep different cells.
TEST(DerScreen, keeps_weights_above_the_threshold_in_candidate_order) {
  Array1<float> wx(0, 3, 0.0f), wy(0, 3, 0.0f);
  Array1<int> cx(0, 3, 0), cy(0, 3, 0);
  const float xs[] = {0.0f, 2e-8f, -5e-9f, -1.0f}, ys[] = {1e-8f, 3.0f, 1.0f, 0.0f};
  for (int j = 0; j <= 3; ++j) {
    wx(j) = xs[j];
    wy(j) = ys[j];
    cx(j) = 7 + j;
    cy(j) = 20 + j;
  }
  // Fill values that no candidate carries, so an entry the call did not write can be told from a
  // stored one.
  Array2<int> ix(4, 2, -1), iy(4, 2, -1);
  Array2<float> vx(4, 2, 9.0f), vy(4, 2, 9.0f);
  int nx = -1, ny = -1;
  // The candidates run from 0 to 3, the columns hold 4 rows, and column 2 is the one filled.
  SCREEN_WEIGHTS(3, wx, wy, cx, cy, 4, nx, ny, ix, iy, vx, vy, 2);
  ASSERT_EQ(nx, 2);
  EXPECT_EQ(ix(1, 2), 8);
  EXPECT_EQ(vx(1, 2), 2e-8f);
  EXPECT_EQ(ix(2, 2), 10);
  EXPECT_EQ(vx(2, 2), -1.0f);
  EXPECT_EQ(ix(3, 2), -1);  // beyond the count: left as it was
  // A weight of exactly 1e-8 is dropped.
  ASSERT_EQ(ny, 2);
  EXPECT_EQ(iy(1, 2), 21);
  EXPECT_EQ(iy(2, 2), 22);
  EXPECT_EQ(ix(1, 1), -1);  // other columns untouched
}

// Four candidates of weight 1 all pass the threshold, but the column has two rows.
TEST(DerScreen, a_column_that_does_not_fit_stops_the_run) {
  Array1<float> w(0, 3, 1.0f);
  Array1<int> c(0, 3, 1);
  Array2<int> ix(2, 1, 0), iy(2, 1, 0);
  Array2<float> vx(2, 1, 0.0f), vy(2, 1, 0.0f);
  int nx = 0, ny = 0;
  CapturedMessages cap;
  EXPECT_THROW(SCREEN_WEIGHTS(3, w, w, c, c, 2, nx, ny, ix, iy, vx, vy, 1), RunStop);
  EXPECT_NE(cap.screen().find("Gradient operator stencil is too small"), std::string::npos);
  // The first row still holds its fill value, so the stop comes before an x entry is stored.
  EXPECT_EQ(ix(1, 1), 0);
}

TEST(DerFiniteDifference, central_weights_on_unequal_spacing) {
  // Columns 2, 2, 1 m: the middle column has hW = 2 and hE = 1.5.
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), "g.cart", cart_text({2, 2, 1}, {1, 1, 1}));
  GRAD_OPERATOR op;
  build_fd(*m, op, 0);
  const int c = 5;  // middle cell, row by row
  const GEO_DEF& g = m->geo;
  const float he = g.X(g.CELL2CELL(2, c)) - g.X(c), hw = g.X(c) - g.X(g.CELL2CELL(4, c));
  ASSERT_FLOAT_EQ(he, 1.5f);
  ASSERT_FLOAT_EQ(hw, 2.0f);
  const Column col = column(op, c);
  ASSERT_EQ(col.x.size(), 3u);
  EXPECT_EQ(col.x[0].first, c);
  EXPECT_EQ(col.x[1].first, g.CELL2CELL(2, c));
  EXPECT_EQ(col.x[2].first, g.CELL2CELL(4, c));
  // With hE = 1.5 and hW = 2 the weights are -1/6, 8/21 and -3/14. They sum to zero, so a constant
  // field has no gradient.
  EXPECT_NEAR(col.x[0].second, -(hw - he) / (he * hw), 1e-6);
  EXPECT_NEAR(col.x[1].second, hw / (he * (he + hw)), 1e-6);
  EXPECT_NEAR(col.x[2].second, -he / (hw * (he + hw)), 1e-6);
  // Equal rows: centre weight exactly 0 and not stored; north then south.
  ASSERT_EQ(col.y.size(), 2u);
  EXPECT_EQ(col.y[0].first, g.CELL2CELL(1, c));
  EXPECT_FLOAT_EQ(col.y[0].second, 0.5f);
  EXPECT_FLOAT_EQ(col.y[1].second, -0.5f);
}

TEST(DerFiniteDifference, one_sided_differences_next_to_dry_cells) {
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), "g.cart", cart_uniform_text(3, 3, 2.0f));
  const GEO_DEF& g = m->geo;
  const int c = 5, n = g.CELL2CELL(1, c), e = g.CELL2CELL(2, c), s = g.CELL2CELL(3, c), w = g.CELL2CELL(4, c);
  struct Case {
    std::vector<int> dry;
    std::vector<std::pair<int, float>> x, y;
  };
  // On 2 m cells a one-sided difference weighs 1/2 and a central one 1/4. With both neighbours of
  // a direction dry, or the cell itself dry, the column is empty.
  const Case cases[] = {
      {{e}, {{c, 0.5f}, {w, -0.5f}}, {{n, 0.25f}, {s, -0.25f}}},
      {{w}, {{c, -0.5f}, {e, 0.5f}}, {{n, 0.25f}, {s, -0.25f}}},
      {{n, s}, {{e, 0.25f}, {w, -0.25f}}, {}},
      {{c}, {}, {}},
  };
  for (const Case& k : cases) {
    // The cases share one model, so the flags of the previous case must be cleared first.
    m->flow.IWET.fill(1);
    for (int d : k.dry) m->flow.IWET(d) = 0;
    GRAD_OPERATOR op;
    // Operator 1 heeds the wet flags; operator 0, built below, ignores them.
    build_fd(*m, op, 1);
    const Column col = column(op, c);
    expect_entries(col.x, k.x, "x");
    expect_entries(col.y, k.y, "y");
    // The wetness-blind record keeps central differences whatever is dry.
    GRAD_OPERATOR all;
    build_fd(*m, all, 0);
    EXPECT_EQ(all.NCX(c), 2);
    EXPECT_EQ(all.NCY(c), 2);
  }
}

TEST(DerFiniteDifference, refused_on_grids_with_joint_cells_even_for_an_empty_list) {
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), "g.tel", tel_text(3, 3, 1.0f, 1, 1, 1, 1));
  // Without joint cells the grid would not exercise the refusal.
  ASSERT_GT(m->geo.NCELLSJOINT, 0);
  GRAD_OPERATOR op;
  op.NCELLSOP = m->geo.NCELLSD;
  op.NMAXC = 7;
  DER_GRAD_ALLOC(*m, op);
  Array1<int> list(1, 1);
  // The count is 0, so the stop cannot depend on reaching a listed cell.
  EXPECT_THROW(DER_GRAD_CBFD(*m, op, 0, list), RunStop);
  EXPECT_NE(cap.screen().find("Cannot use CBFD scheme for Telescoping or Unstructured Grids"), std::string::npos);
}
