// Smoothing of cell vectors on the flow grid over the wet neighbours.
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
  for (int i = 1; i <= 6; ++i) m.flow.IWET(i) = wet[static_cast<std::size_t>(i - 1)];
  return m;
}

}  // namespace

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
      y(i) = -2.0f * v[i - 1];
    }
    SMOOTH_FLOWGRID_VEC(m, x, y, c.passes);
    for (int i = 1; i <= 6; ++i) {
      EXPECT_FLOAT_EQ(x(i), c.x[static_cast<std::size_t>(i - 1)]) << c.what << ", cell " << i;
      EXPECT_FLOAT_EQ(y(i), -2.0f * c.x[static_cast<std::size_t>(i - 1)]) << c.what << ", cell " << i;
    }
  }
}

TEST(SmoothFlowgrid, a_uniform_field_stays_uniform) {
  Model m = star({1, 1, 0, 1, 1, 1});
  Array1<float> x(6, 0.7f), y(6, -1.3f);
  SMOOTH_FLOWGRID_VEC(m, x, y, 25);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_FLOAT_EQ(x(i), 0.7f);
    EXPECT_FLOAT_EQ(y(i), -1.3f);
  }
}
