// The initial salinity field from scattered measurements: the points into their cells,
// the Laplace fill between the held cells, dry cells and strings held, the faults of a
// scatter file; the initial fields of both scalars from a dataset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "boundaries/bnd_fixtures.h"
#include "output/out_lib.h"
#include "salinity/sal_fixtures.h"
#include "salinity/salinity.h"
#include "schemes/scalar_transport.h"
#include "support/mesh_text.h"

using namespace sal_test;

namespace {

const char* const CARDS = "HYDRO_TIMESTEP 10.0\nDURATION_RUN 1.0\nCALC_SALINITY ON\nSALINITY_IC_ASCII points.txt\n";

std::unique_ptr<Model> filled(const fs::path& dir, const std::string& grid_file, const std::string& grid,
                              const std::string& points, const std::string& cards = CARDS) {
  write_file(dir / "points.txt", points);
  return set_up_case(dir, grid_file, grid, cards);
}

}  // namespace

// Between the held cells at the two ends of a channel two cells wide the Laplace fill
// is linear along it; each point's cell, column and row go to the screen.
TEST(SalFill, a_channel_fills_linearly_between_its_ends) {
  CapturedMessages cap;
  auto m = filled(scratch_dir("sal_fill_line"), "basin.cart", cart_flat(6, 2, 10.0f, 2.0f),
                  "x y salinity\n5 5 10\n5 15 10\n55.0, 5.0, 30.0\n55 15 30\n");
  ASSERT_EQ(m->sal.NSALOBS, 4);
  EXPECT_EQ(m->sal.SALOBSPTS(1, 4), 1.0f);
  EXPECT_EQ(m->sal.SALOBSPTS(3, 4), 6.0f);
  for (int i = 1; i <= 12; ++i) {
    const int col = (i - 1) % 6 + 1;
    // The fill stops at a residual of 1e-5 of cells holding tens of ppt.
    EXPECT_NEAR(m->sal.SAL(i), 10.0f + 4.0f * (col - 1), 1e-3f) << i;
    EXPECT_EQ(m->sal.SAL1(i), m->sal.SAL(i));
  }
  const std::string& s = cap.screen();
  EXPECT_NE(s.find(" Salinity Initial Condition\n"), std::string::npos) << s;
  EXPECT_NE(s.find(" Iteration    Residual\n"), std::string::npos) << s;
  EXPECT_NE(s.find("\n           1           1           1\n"), std::string::npos) << s;
  EXPECT_NE(s.find("\n          12           6           2\n"), std::string::npos) << s;
}

// A single point fills the whole basin with its value; a cell that is dry at the start
// is held at 0 and gives nothing to its neighbours.
TEST(SalFill, dry_cells_are_held_at_zero) {
  CapturedMessages cap;
  // Two rows of 5 cells; the middle column's bed stands above the still water level,
  // leaving two wet blocks of 2 by 2 cells with one point each.
  const std::string grid = "GRID_NUMBER_CELLS_X 5\nGRID_NUMBER_CELLS_Y 2\nGRID_RESOLUTION_X 10.0\n"
                           "GRID_RESOLUTION_Y 10.0\nGRID_DEPTHS_BEGIN\n2 2 -1 2 2\n2 2 -1 2 2\nGRID_DEPTHS_END\n";
  auto m = filled(scratch_dir("sal_fill_dry"), "basin.cart", grid, "points\n15 5 12\n45 5 20\n");
  for (int i : {3, 8}) {
    ASSERT_EQ(m->flow.IWET(i), 0) << i;
    EXPECT_EQ(m->sal.SAL(i), 0.0f) << i;
  }
  for (int i : {1, 2, 6, 7}) EXPECT_NEAR(m->sal.SAL(i), 12.0f, 1e-3f) << i;
  for (int i : {4, 5, 9, 10}) EXPECT_NEAR(m->sal.SAL(i), 20.0f, 1e-3f) << i;
}

// The cells of a boundary string hold the string's value during the fill; the ghosts
// beyond its faces take their cells' values afterwards.
TEST(SalFill, strings_hold_their_value_and_their_ghosts_follow) {
  CapturedMessages cap;
  auto mp = filled(scratch_dir("sal_fill_strings"), "basin.cart", cart_flat(5, 2, 10.0f, 2.0f), "points\n45 5 30\n",
                   "HYDRO_TIMESTEP 10.0\nDURATION_RUN 1.0\nCALC_SALINITY ON\n");
  Model& m = *mp;
  const std::vector<std::pair<int, int>> west = edge_faces(m, 4);
  ASSERT_EQ(west.size(), 2u);
  Array1<int> cells(2), faces(2);
  for (int j = 1; j <= 2; ++j) {
    cells(j) = west[j - 1].first;
    faces(j) = west[j - 1].second;
  }
  Array2<float> obs;
  int nobs = 0;
  write_file(fs::path(m.tav.FLOWPATH) / "points.txt", "points\n45 5 30\n45 15 30\n");
  const ScalarFillTexts texts = {"not found: ", "card", "outside", "Title", "columns"};
  SCALAR_SCATTER_POINTS(m, m.tav.FLOWPATH + "points.txt", texts, obs, nobs);
  SCALAR_FIRST_GUESS(m, obs, nobs, m.sal.SAL);
  SCALAR_LAPLACE_FILL(m, texts, 30, 1e-5f, {{2, &cells, &faces, 10.0f}}, obs, nobs, m.sal.SAL, m.sal.RSSAL);
  for (int i = 1; i <= 10; ++i) EXPECT_NEAR(m.sal.SAL(i), 10.0f + 5.0f * ((i - 1) % 5), 1e-3f) << i;
  for (int j = 1; j <= 2; ++j) EXPECT_EQ(m.sal.SAL(m.geo.CELL2CELL(faces(j), cells(j))), m.sal.SAL(cells(j)));
}

// On a mesh each point lies in the polygon that holds it, and the first guess alone is
// the inverse-squared-distance mean of the points.
TEST(SalFill, mesh_points_lie_in_their_polygons) {
  CapturedMessages cap;
  auto m = filled(scratch_dir("sal_fill_mesh"), "basin.2dm", tri_mesh_2dm(4, 2, 10.0, 0.0, false),
                  "points\n7 2 10\n2 7 20\n36 14 5\n");
  const GEO_DEF& g = m->geo;
  ASSERT_EQ(m->sal.NSALOBS, 3);
  for (int p = 1; p <= 3; ++p) {
    const int c = static_cast<int>(m->sal.SALOBSPTS(p, 4));
    ASSERT_GE(c, 1);
    // The cell's centroid lies on the same side of the square's diagonal as the point.
    const float px = m->sal.SALOBSPTS(p, 1), py = m->sal.SALOBSPTS(p, 2);
    EXPECT_LT(std::fabs(g.X(c) - px), 10.0f) << p;
    EXPECT_LT(std::fabs(g.Y(c) - py), 10.0f) << p;
    const float fx = std::fmod(px, 10.0f), fy = std::fmod(py, 10.0f);
    const float cx = std::fmod(g.X(c), 10.0f), cy = std::fmod(g.Y(c), 10.0f);
    EXPECT_EQ(fx > fy, cx > cy) << p;
  }
  EXPECT_NE(m->sal.SALOBSPTS(1, 4), m->sal.SALOBSPTS(2, 4));
}

// Faults of the scatter file stop the run naming the file, or the line, or the point.
TEST(SalFill, faults_of_the_scatter_file_stop_the_run) {
  struct Case {
    const char* what;
    std::string points;  // empty: no file
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {"missing", "", {"Salinity initial condition scatterset not found:", "Check TAV-Flow card: SALINITY_IC_ASCII"}},
      {"no point", "header only\n\n", {"The scatter file holds no point:", "points.txt"}},
      {"short line", "h\n5 5 10\n7 abc\n", {"Invalid point in the scatter file:", "  Line 3: 7 abc"}},
      {"outside",
       "h\n5 5 10\n500 5 10\n",
       {"Found salinity initial condition measurement point outside of computational grid", "  Point 2 of"}},
  };
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("sal_fill_fault");
    if (!c.points.empty()) write_file(dir / "points.txt", c.points);
    expect_stop_with([&] { set_up_case(dir, "basin.cart", cart_flat(6, 2, 10.0f, 2.0f), CARDS); }, c.texts, c.what);
  }
}

// More than 1000 points: the first 1000 serve, with one warning naming the first line
// left out.
TEST(SalFill, beyond_a_thousand_points_the_rest_is_ignored_with_a_warning) {
  std::string pts = "h\n";
  for (int k = 0; k < 1005; ++k) pts += "5 5 " + std::to_string(10 + (k % 3)) + "\n";
  CapturedMessages cap;
  auto m = filled(scratch_dir("sal_fill_many"), "basin.cart", cart_flat(3, 2, 10.0f, 2.0f), pts);
  EXPECT_EQ(m->sal.NSALOBS, 1000);
  const std::string screen = cap.screen();
  const std::vector<std::string> w = lines_with(screen.substr(std::min(other_warning(screen), screen.size())), "WARNING");
  ASSERT_GE(w.size(), 1u) << screen;
  EXPECT_NE(w[0].find("More than 1000 points in the scatter file"), std::string::npos);
  EXPECT_EQ(other_warning(screen.substr(other_warning(screen) + 1)), std::string::npos) << screen;
  EXPECT_NE(cap.screen().find("  Line 1002 and the lines after it are ignored"), std::string::npos);
}

// A dataset gives the initial field of both scalars at every active cell, their older
// level and each string cell's start value, and the ghosts beyond the strings' faces
// take their cells' values; a path that names no dataset stops the run naming it.
TEST(SalStart, a_dataset_gives_both_initial_fields_and_the_strings_their_start) {
  CapturedMessages cap;
  const fs::path dir = scratch_dir("sal_start_dataset");
  const std::string base = "HYDRO_TIMESTEP 10.0\nDURATION_RUN 1.0\n";
  auto plain = set_up_case(dir, "basin.cart", cart_flat(5, 4, 10.0f, 2.0f), base);
  Array1<float> v(plain->geo.NCELLSD, 0.0f);
  for (int i = 1; i <= plain->geo.NCELLS; ++i) v(i) = 10.0f + 0.5f * static_cast<float>(plain->geo.MAPID(i));
  WRITESCALH5(*plain, (dir / "ic.h5").string(), "Simulation/", "Start", v, "ppt", 0.0f, 1);
  const std::vector<std::pair<std::string, std::vector<float>>> series = {
      {"Sal_Times", {0.0f, 1.0f}}, {"Salinity", {0.0f, 0.0f}}, {"Temp_Times", {0.0f, 1.0f}}, {"Temperature", {5.0f, 5.0f}}};
  pryl_strings(dir / "bid.h5", {{"River", {1, 6, 11, 16}, series}, {"Sea", {5, 10, 15, 20}, series}});
  write_balanced_heat_record(dir, 20.0);
  setenv("FORT41", (dir / "fort.41").string().c_str(), 1);
  const std::string scalars = base + river_and_sea_cards("bid.h5", 1.0) + "CALC_SALINITY ON\nCALC_HEAT ON\n";
  auto mp = set_up_case(dir, "basin.cart", cart_flat(5, 4, 10.0f, 2.0f),
                        scalars + "SALINITY_IC_DATASET ic.h5 \"Simulation/Start\"\n"
                                  "HEAT_IC_DATASET ic.h5 \"Simulation/Start\"\n");
  const Model& m = *mp;
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    EXPECT_EQ(m.sal.SAL(i), v(i)) << i;
    EXPECT_EQ(m.sal.SAL1(i), v(i)) << i;
    EXPECT_EQ(m.heat.HEAT(i), v(i)) << i;
    EXPECT_EQ(m.heat.HEAT1(i), v(i)) << i;
  }
  ASSERT_EQ(m.sal.NSALSTR, 2);
  ASSERT_EQ(m.heat.NHEATSTR, 2);
  for (int s = 1; s <= 2; ++s) {
    const SAL_STR_RECORD& r = m.sal.SAL_STR(s);
    const HEAT_STR_RECORD& h = m.heat.HEAT_STR(s);
    ASSERT_EQ(r.NCELLS, 4);
    ASSERT_EQ(h.NCELLS, 4);
    for (int j = 1; j <= 4; ++j) {
      const int c = r.CELLS(j), gh = m.geo.CELL2CELL(r.FACES(j), c);
      EXPECT_EQ(r.SALBND0(j), v(c)) << s << " " << j;
      EXPECT_EQ(h.HEATBND0(j), v(h.CELLS(j))) << s << " " << j;
      EXPECT_EQ(m.sal.SAL(gh), v(c)) << s << " " << j;
      EXPECT_EQ(m.heat.HEAT(gh), v(c)) << s << " " << j;
    }
  }
  expect_stop_with([&] { set_up_case(dir, "basin.cart", cart_flat(5, 4, 10.0f, 2.0f),
                                     scalars + "HEAT_IC_DATASET ic.h5 \"Simulation/None\"\n"); },
                   {"ic.h5", "Simulation/None"}, "no dataset");
  unsetenv("FORT41");
}
