// Smoothing of wave fields: cell fields on the flow grid over the wet neighbours, and
// wave-grid fields with the five-point stencil.
#include <gtest/gtest.h>

#include <vector>

#include "model/model.h"
#include "steering/smooth_flowgrid.h"

namespace {

// A centre cell 1 with four neighbours 2..5, each of which has cell 1 and a ghost
// cell 6 across its two faces.
Model star(const std::vector<int>& wet) {
  Model m;
  GEO_DEF& g = m.geo;
  g.NCELLS = 5;
  g.NCELLSD = 6;
  // Face counts start at 0, so ghost cell 6 has no faces of its own and appears only as the far
  // side of face 2 of cells 2 to 5.
  g.NCFACE.allocate(6, 0);
  g.CELL2CELL.allocate(4, 6, 0);
  g.NCFACE(1) = 4;
  for (int k = 1; k <= 4; ++k) {
    g.CELL2CELL(k, 1) = k + 1;
    g.NCFACE(k + 1) = 2;
    g.CELL2CELL(1, k + 1) = 1;
    g.CELL2CELL(2, k + 1) = 6;
  }
  m.flow.IWET.allocate(6, 1);
  // The vector counts from 0 and the cells from 1, and nothing checks its length, so a caller must
  // pass at least six flags.
  for (int i = 1; i <= 6; ++i) m.flow.IWET(i) = wet[static_cast<std::size_t>(i - 1)];
  return m;
}

}  // namespace

// In the first case cell 1 becomes (5 + 1 + 2 + 3 + 4) / 5 = 3 and cell 2 becomes (1 + 5) / 2 = 3.
// The ghost is flagged wet and holds 9, so counting it would give cell 2 the value 5 instead. Both
// results use the values before the pass; the two-pass case repeats this from the first row's
// results.
TEST(SmoothFlowgrid, each_pass_averages_a_wet_cell_with_its_wet_active_neighbours) {
  struct Case {
    const char* what;
    std::vector<int> wet;  // cells 1..6
    int passes;
    std::vector<float> x;  // after the passes, cells 1..6
  } cases[] = {
      {"all wet, one pass", {1, 1, 1, 1, 1, 1}, 1, {3.0f, 3.0f, 3.5f, 4.0f, 4.5f, 9.0f}},
      {"two dry neighbours", {1, 1, 1, 0, 0, 1}, 1, {(5.0f + 1.0f + 2.0f) / 3.0f, 3.0f, 3.5f, 3.0f, 4.0f, 9.0f}},
      {"a wet cell whose neighbours are all dry or ghosts", {1, 0, 0, 0, 0, 1}, 1, {5.0f, 1.0f, 2.0f, 3.0f, 4.0f, 9.0f}},
      {"a dry centre keeps its value", {0, 1, 1, 1, 1, 1}, 1, {5.0f, 1.0f, 2.0f, 3.0f, 4.0f, 9.0f}},
      {"two passes from the first", {1, 1, 1, 1, 1, 1}, 2,
       {(3.0f + 3.0f + 3.5f + 4.0f + 4.5f) / 5.0f, 3.0f, 3.25f, 3.5f, 3.75f, 9.0f}},
      {"no passes", {1, 1, 1, 1, 1, 1}, 0, {5.0f, 1.0f, 2.0f, 3.0f, 4.0f, 9.0f}},
      {"fewer than no passes", {1, 1, 1, 1, 1, 1}, -2, {5.0f, 1.0f, 2.0f, 3.0f, 4.0f, 9.0f}},
  };
  for (const Case& c : cases) {
    Model m = star(c.wet);
    Array1<float> x(6, 0.0f), y(6, 0.0f);
    const float v[6] = {5.0f, 1.0f, 2.0f, 3.0f, 4.0f, 9.0f};
    for (int i = 1; i <= 6; ++i) {
      x(i) = v[i - 1];
      // The second component is -2 times the first, and averaging is linear, so one expected
      // column serves both while a mix-up of the components would still show.
      y(i) = -2.0f * v[i - 1];
    }
    // The copy must be taken before the vector call, which smooths x in place.
    Array1<float> scalar = x;
    SMOOTH_FLOWGRID_VEC(m, x, y, c.passes);
    SMOOTH_FLOWGRID_SCAL(m, scalar, c.passes);
    for (int i = 1; i <= 6; ++i) {
      EXPECT_FLOAT_EQ(x(i), c.x[static_cast<std::size_t>(i - 1)]) << c.what << ", cell " << i;
      EXPECT_FLOAT_EQ(y(i), -2.0f * c.x[static_cast<std::size_t>(i - 1)]) << c.what << ", cell " << i;
      EXPECT_FLOAT_EQ(scalar(i), c.x[static_cast<std::size_t>(i - 1)]) << c.what << ", scalar, cell " << i;
    }
  }
}

TEST(SmoothFlowgrid, a_uniform_field_stays_uniform) {
  // Cell 3 is dry but holds the same value, and 25 passes give a weight sum other than 1 or
  // growing rounding the chance to show.
  Model m = star({1, 1, 0, 1, 1, 1});
  Array1<float> x(6, 0.7f), y(6, -1.3f);
  SMOOTH_FLOWGRID_VEC(m, x, y, 25);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_FLOAT_EQ(x(i), 0.7f);
    EXPECT_FLOAT_EQ(y(i), -1.3f);
  }
}

namespace {

// A wave grid of ni x nj points for the wave-grid smoothing, all wet (depth 1 m).
Model wave_grid(int ni, int nj) {
  Model m;
  m.steer.NI = ni;
  m.steer.NJ = nj;
  m.flwav.HWAVE.allocate(ni, nj, 1.0f);
  m.flow.HDRY = 0.05f;
  return m;
}

Array2<float> field(int ni, int nj) {
  Array2<float> v(ni, nj);
  // The square in i matters: on a field linear in both directions the interior stencil returns the
  // point itself, and the test could not tell smoothing from doing nothing. Here point (2, 2) goes
  // from 10 to (20 + 15 + 7 + 13 + 7) / 6 = 10.33.
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) v(i, j) = static_cast<float>(i * i + 3 * j);
  return v;
}

}  // namespace

TEST(SmoothWavegrid, one_pass_of_the_five_point_stencil_inside_at_edges_and_corners) {
  Model m = wave_grid(4, 3);
  const Array2<float> v0 = field(4, 3);
  Array2<float> v = v0, vx = v0, vy = v0;
  SMOOTH_WAVEGRID_SCAL(m, v, 1, 0);
  SMOOTH_WAVEGRID_VEC(m, vx, vy, 1);
  // Interior (2, 2), edge (3, 1) with the missing neighbour replaced by itself, corner
  // (1, 1) keeping four sixths of its own value.
  const float inner = (2 * v0(2, 2) + v0(3, 2) + v0(1, 2) + v0(2, 3) + v0(2, 1)) / 6.0f;
  // With the field's numbers the edge gives (36 + 19 + 7 + 15) / 6 = 12.83 and the corner below
  // (16 + 7 + 7) / 6 = 5.
  const float edge = (3 * v0(3, 1) + v0(4, 1) + v0(2, 1) + v0(3, 2)) / 6.0f;
  const float corner = (4 * v0(1, 1) + v0(2, 1) + v0(1, 2)) / 6.0f;
  for (const Array2<float>* a : {&v, &vx, &vy}) {
    EXPECT_FLOAT_EQ((*a)(2, 2), inner);
    EXPECT_FLOAT_EQ((*a)(3, 1), edge);
    EXPECT_FLOAT_EQ((*a)(1, 1), corner);
  }
  // A second pass starts from the first pass's values everywhere (Jacobi).
  Array2<float> twice = v0;
  SMOOTH_WAVEGRID_SCAL(m, twice, 2, 0);
  // The array v still holds exactly one pass, so it supplies the inputs of the second.
  EXPECT_FLOAT_EQ(twice(1, 1), (4 * v(1, 1) + v(2, 1) + v(1, 2)) / 6.0f);
}

TEST(SmoothWavegrid, a_one_point_axis_takes_both_neighbours_as_the_point_itself) {
  // With NI = 1 each point is at once the first and the last in i. The middle point then weighs
  // itself four times, giving 18 / 6 = 3, and the end point five times, giving 30 / 6 = 5.
  Model m = wave_grid(1, 3);
  Array2<float> v(1, 3);
  v(1, 1) = 6.0f;
  v(1, 2) = 0.0f;
  v(1, 3) = 12.0f;
  SMOOTH_WAVEGRID_SCAL(m, v, 1, 0);
  EXPECT_FLOAT_EQ(v(1, 2), (4 * 0.0f + 6.0f + 12.0f) / 6.0f);
  EXPECT_FLOAT_EQ(v(1, 1), (5 * 6.0f + 0.0f) / 6.0f);
}

TEST(SmoothWavegrid, the_wet_option_keeps_dry_points_and_puts_the_point_for_a_dry_neighbour) {
  Model m = wave_grid(3, 3);
  const Array2<float> v0 = field(3, 3);
  m.flwav.HWAVE(3, 2) = 0.05f;  // at the drying depth: dry
  Array2<float> v = v0;
  SMOOTH_WAVEGRID_SCAL(m, v, 1, 1);
  EXPECT_FLOAT_EQ(v(3, 2), v0(3, 2));
  // The dry point (3, 2) is replaced by the centre value 10, so the result is 10 / 3 + (10 + 7 +
  // 13 + 7) / 6 = 9.5, against 10.33 with every point wet.
  EXPECT_FLOAT_EQ(v(2, 2), v0(2, 2) / 3.0f + (v0(2, 2) + v0(1, 2) + v0(2, 3) + v0(2, 1)) / 6.0f);
  // Every point dry: nothing changes.
  m.flwav.HWAVE.fill(0.0f);
  Array2<float> dry = v0;
  SMOOTH_WAVEGRID_SCAL(m, dry, 3, 1);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(dry(i, j), v0(i, j));
}

TEST(SmoothWavegrid, uniform_fields_no_passes_and_unknown_options_change_nothing) {
  Model m = wave_grid(5, 4);
  Array2<float> u(5, 4, 0.37f), ux(5, 4, -2.5f), uy(5, 4, 1.75f);
  SMOOTH_WAVEGRID_SCAL(m, u, 10, 0);
  SMOOTH_WAVEGRID_VEC(m, ux, uy, 10);
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 5; ++i) {
      EXPECT_FLOAT_EQ(u(i, j), 0.37f);
      EXPECT_FLOAT_EQ(ux(i, j), -2.5f);
      EXPECT_FLOAT_EQ(uy(i, j), 1.75f);
    }
  const Array2<float> v0 = field(5, 4);
  // The pairs are a negative count, a zero count, and three passes with an option that is neither
  // 0 nor 1. The comparison is exact, because the field must not be touched at all.
  for (const auto& [passes, option] : {std::pair{-1, 0}, std::pair{0, 1}, std::pair{3, 2}}) {
    Array2<float> v = v0;
    SMOOTH_WAVEGRID_SCAL(m, v, passes, option);
    for (int j = 1; j <= 4; ++j)
      for (int i = 1; i <= 5; ++i) EXPECT_EQ(v(i, j), v0(i, j)) << passes << " passes, option " << option;
  }
}
