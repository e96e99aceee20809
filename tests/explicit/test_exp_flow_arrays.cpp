// Flow arrays of an explicit run on a Cartesian grid: dummy links, start values and
// starting levels, the advection-corner and mixing-edge cells, the forcing arrays.
#include <gtest/gtest.h>

#include "explicit/exp_flow_arrays.h"
#include "explicit/exp_test_grids.h"

namespace fs = std::filesystem;

namespace {

// Reads the grid and prepares what the explicit set-up leaves before the flow arrays:
// wet/dry depth, advection and mixing on.
std::unique_ptr<Model> cart_setup(const std::string& text, float hdry = 0.05f) {
  const fs::path dir = scratch_dir("expcart");
  auto m = exp_cart_model(dir, text);
  fs::remove_all(dir);
  m->exp.hdry = hdry;
  m->exp.adv_on = true;
  m->exp.mix_on = true;
  return m;
}

bool initialize(Model& m, std::string* screen = nullptr) {
  CapturedMessages cap;
  bool stopped = false;
  try {
    INITIALIZE_FLOW_ARRAYS(m);
  } catch (const RunStop&) {
    stopped = true;
  }
  if (screen) *screen = cap.screen();
  return stopped;
}

std::vector<std::vector<float>> rows(int nx, int ny, float depth) {
  return std::vector<std::vector<float>>(static_cast<std::size_t>(ny), std::vector<float>(static_cast<std::size_t>(nx), depth));
}

}  // namespace

TEST(ExpCartArrays, a_rectangle_links_each_dummy_once_and_lists_its_mixing_edges) {
  const int nx = 4, ny = 3;
  auto m = cart_setup(cart_text(nx, ny, 10.0f, rows(nx, ny, 2.0f)));
  ASSERT_FALSE(initialize(*m));
  const GEO_DEF& g = m->geo;
  const EXP_GLOBAL_DEF& e = m->exp;
  const int nc = g.NCELLS, nd = g.NCELLSD;
  ASSERT_EQ(nc, nx * ny);
  ASSERT_EQ(nd - nc, 2 * (nx + ny));
  ASSERT_EQ(e.LINKTODUMMIES.size(), 2 * (nx + ny));
  // Each dummy is linked to the cell it lies beyond; a corner cell stands twice.
  Array1<int> listed(nc, 0);
  for (int j = 1; j <= nd - nc; ++j) {
    const int c = e.LINKTODUMMIES(j);
    ASSERT_GE(c, 1);
    ASSERT_LE(c, nc);
    ++listed(c);
    bool beyond = false;
    for (int k = 1; k <= 4; ++k) beyond = beyond || g.CELL2CELL(k, c) == nc + j;
    EXPECT_TRUE(beyond) << "dummy " << nc + j;
  }
  for (int c : {1, nx, nc - nx + 1, nc}) EXPECT_EQ(listed(c), 2) << c;
  EXPECT_EQ(listed(6), 0);  // an interior cell
  // Mixing edges: the southern row and the western column, ascending.
  ASSERT_EQ(e.nfgmcells, nx + ny - 1);
  const int edge[] = {1, 2, 3, 4, 5, 9};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(e.FG_M_CELLS(k + 1), edge[k]);
  // No concave corner: no advection corner.
  EXPECT_EQ(e.nfgacells, 0);
  EXPECT_FALSE(e.FG_A_CELLS.allocated());

  // Start values, dummies included.
  for (int i = 1; i <= nd; ++i) {
    EXPECT_EQ(e.CDX(i), 0.005f);
    EXPECT_EQ(e.CDY(i), 0.005f);
    EXPECT_EQ(e.RHOPRIM(i), 1.0f);
    EXPECT_EQ(m->flow.IWET(i), 1);
    EXPECT_EQ(e.QX(i) + e.QY(i) + e.QXN(i) + e.QYN(i) + e.UE(i) + e.VE(i) + e.ADVECTX(i) + e.ADVECTY(i), 0.0f);
  }
  for (const Array1<float>* a : {&e.FUU, &e.FUV, &e.GVV, &e.GVU}) EXPECT_EQ(a->size(), nd);
}

TEST(ExpCartArrays, an_l_with_its_arm_west_has_one_advection_corner_and_its_mirror_none) {
  // Rows from the south; the arm is the one cell of the northern row.
  auto west = cart_setup(cart_text(3, 3, 10.0f, {{1, 1, 1}, {1, 1, 1}, {1, -999, -999}}));
  ASSERT_FALSE(initialize(*west));
  const GEO_DEF& g = west->geo;
  const EXP_GLOBAL_DEF& e = west->exp;
  // Cells 1-3 the southern row, 4-6 the middle one, 7 the arm; cell 5 lies east of it.
  ASSERT_EQ(e.nfgacells, 1);
  EXPECT_EQ(e.FG_A_CELLS(1, 1), g.CELL2CELL(1, 5));  // the dummy north of 5
  EXPECT_EQ(e.FG_A_CELLS(1, 2), g.CELL2CELL(2, 7));  // the dummy east of the arm
  EXPECT_EQ(e.FG_A_CELLS(1, 3), 5);
  EXPECT_EQ(e.FG_A_CELLS(1, 4), 7);
  EXPECT_GT(e.FG_A_CELLS(1, 1), g.NCELLS);
  EXPECT_GT(e.FG_A_CELLS(1, 2), g.NCELLS);

  auto east = cart_setup(cart_text(3, 3, 10.0f, {{1, 1, 1}, {1, 1, 1}, {-999, -999, 1}}));
  ASSERT_FALSE(initialize(*east));
  EXPECT_EQ(east->exp.nfgacells, 0);

  // Without advection there is none either.
  auto plain = cart_setup(cart_text(3, 3, 10.0f, {{1, 1, 1}, {1, 1, 1}, {1, -999, -999}}));
  plain->exp.adv_on = false;
  ASSERT_FALSE(initialize(*plain));
  EXPECT_EQ(plain->exp.nfgacells, 0);
  EXPECT_FALSE(plain->exp.FG_A_CELLS.allocated());
}

TEST(ExpCartArrays, high_cells_start_with_a_film_just_under_the_drying_depth) {
  // Beds +2, -0.08, -0.095 and -3 m at a drying depth of 0.1 m: a film of 0.09 m
  // where the depth at 0 m would be at most 0.09 m.
  auto m = cart_setup(cart_text(4, 1, 10.0f, {{-2.0f, 0.08f, 0.095f, 3.0f}}), 0.1f);
  ASSERT_FALSE(initialize(*m));
  const GEO_DEF& g = m->geo;
  const FLOW_DEF& f = m->flow;
  const float want[] = {2.09f, 0.01f, 0.0f, 0.0f};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_NEAR(f.ETA(i), want[i - 1], 1e-6f) << i;
    EXPECT_EQ(m->exp.ETAN(i), f.ETA(i)) << i;
  }
  EXPECT_EQ(f.ETA(3), 0.0f);
  // Every dummy mirrors the level and the bed of its cell.
  for (int j = 1; j <= g.NCELLSD - g.NCELLS; ++j) {
    const int c = m->exp.LINKTODUMMIES(j), d = g.NCELLS + j;
    EXPECT_EQ(f.ETA(d), f.ETA(c)) << d;
    EXPECT_EQ(m->exp.ETAN(d), m->exp.ETAN(c)) << d;
    EXPECT_EQ(g.ZB(d), g.ZB(c)) << d;
  }

  // The threshold is inclusive: a depth of exactly 0.9 hdry gets the film.
  auto edge = cart_setup(cart_text(2, 1, 10.0f, {{1.0f, 1.0f}}), 0.1f);
  edge->geo.ZB(1) = -(0.9f * 0.1f);
  ASSERT_FALSE(initialize(*edge));
  EXPECT_NE(edge->flow.ETA(1), 0.0f);
  EXPECT_NEAR(edge->flow.ETA(1), 0.0f, 1e-7f);
  EXPECT_EQ(edge->flow.ETA(2), 0.0f);
}

TEST(ExpCartArrays, a_continued_run_keeps_its_levels_and_currents) {
  // Two rows of beds -2, -2, -1, -0.5 m; the initial condition holds a level step
  // from 0.5 to 0.2 m, the eastern column dry (-999), u = 1, 0.5, 0.25 m/s and
  // v = 0.1 m/s in the wet cells.
  const std::string grid = cart_text(4, 2, 10.0f, {{2, 2, 1, 0.5f}, {2, 2, 1, 0.5f}});
  for (bool cold : {false, true}) {
    auto m = cart_setup(grid, 0.1f);
    FLOW_DEF& f = m->flow;
    const int nd = m->geo.NCELLSD;
    f.ETA.allocate(nd, 0.0f);
    f.U.allocate(nd, 0.0f);
    f.V.allocate(nd, 0.0f);
    f.IWET.allocate(nd, 0);
    const float eta[] = {0.5f, 0.5f, 0.2f, -999.0f}, u[] = {1.0f, 0.5f, 0.25f, 0.0f};
    for (int row = 0; row < 2; ++row)
      for (int c = 1; c <= 4; ++c) {
        const int i = 4 * row + c;
        f.ETA(i) = eta[c - 1];
        f.U(i) = u[c - 1];
        f.V(i) = c < 4 ? 0.1f : 0.0f;
        f.IWET(i) = c < 4 ? 1 : 0;
      }
    m->hot.COLD_START = cold;
    ASSERT_FALSE(initialize(*m));
    const EXP_GLOBAL_DEF& e = m->exp;
    if (cold) {
      for (int i = 1; i <= 8; ++i) EXPECT_EQ(e.QX(i) + e.QY(i), 0.0f);
      for (int i = 1; i <= 8; ++i) EXPECT_EQ(f.ETA(i), 0.0f);
      continue;
    }
    for (int row = 0; row < 2; ++row) {
      const int i = 4 * row;
      EXPECT_EQ(f.ETA(i + 1), 0.5f);
      EXPECT_EQ(f.ETA(i + 3), 0.2f);
      EXPECT_NEAR(f.ETA(i + 4), -0.5f + 0.09f, 1e-6f);  // the dry cell takes the film
      // West faces: a wall, the mean of u h of the two cells, none into the dry cell.
      EXPECT_EQ(e.QX(i + 1), 0.0f);
      EXPECT_NEAR(e.QX(i + 2), 0.5f * (1.0f * 2.5f + 0.5f * 2.5f), 1e-6f);
      EXPECT_NEAR(e.QX(i + 3), 0.5f * (0.5f * 2.5f + 0.25f * 1.2f), 1e-6f);
      EXPECT_EQ(e.QX(i + 4), 0.0f);
      EXPECT_EQ(e.QXN(i + 2), e.QX(i + 2));
    }
    // South faces: walls in the southern row, v h across the middle.
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(e.QY(c), 0.0f);
    EXPECT_NEAR(e.QY(5), 0.25f, 1e-6f);
    EXPECT_NEAR(e.QY(7), 0.12f, 1e-6f);
    EXPECT_EQ(e.QY(8), 0.0f);
    for (int d = m->geo.NCELLS + 1; d <= nd; ++d) EXPECT_EQ(e.QX(d) + e.QY(d), 0.0f);
  }
}

TEST(ExpCartArrays, forcing_arrays_are_made_only_where_missing) {
  auto m = cart_setup(cart_text(2, 2, 10.0f, rows(2, 2, 1.0f)));
  const int nd = m->geo.NCELLSD;
  m->met.PRESSATM.allocate(nd, 101325.0f);
  m->wavfl.WAVESTRY.allocate(nd, 0.5f);
  ASSERT_FALSE(initialize(*m));
  for (int i = 1; i <= nd; ++i) {
    EXPECT_EQ(m->met.PRESSATM(i), 101325.0f);
    EXPECT_EQ(m->wavfl.WAVESTRY(i), 0.5f);
  }
  for (const Array1<float>* a : {&m->met.TAUWINDX, &m->met.TAUWINDY, &m->wavfl.WAVESTRX}) {
    ASSERT_EQ(a->size(), nd);
    for (int i = 1; i <= nd; ++i) EXPECT_EQ((*a)(i), 0.0f);
  }
}

TEST(ExpCartArrays, connectivity_outside_the_cells_stops_the_set_up) {
  struct Case {
    int side, cell, value;
    const char* message;
  };
  // 2 x 2 cells: 1, 2 south, 3, 4 north; dummies 5 to 12.
  const Case cases[] = {{2, 2, 0, "Grid connectivity out of range"},
                        {1, 1, 13, "Grid connectivity out of range"},
                        {4, 2, 5, "Dummy cell beyond two faces"}};
  for (const Case& c : cases) {
    auto m = cart_setup(cart_text(2, 2, 10.0f, rows(2, 2, 1.0f)));
    ASSERT_EQ(m->geo.NCELLSD, 12);
    m->geo.CELL2CELL(c.side, c.cell) = c.value;
    std::string screen;
    EXPECT_TRUE(initialize(*m, &screen)) << c.message;
    EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
  }
}
