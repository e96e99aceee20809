// Runs through the program on the telescoping channel of the examples, whose middle
// reach has cells of half the size: the surface slope of a tilted level at the cells
// beside the refinement steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "explicit/exp_test_grids.h"
#include "output/out_fixtures.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

struct TelCell {
  double x, y, dx, dy;
};

// The cells of a telescoping grid file, in record order.
std::vector<TelCell> tel_cells(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // title
  std::getline(in, line);  // origin, angle and count
  std::vector<TelCell> cells;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    int id = 0;
    TelCell c{};
    if (l >> id >> c.x >> c.y >> c.dx >> c.dy) cells.push_back(c);
  }
  return cells;
}

// Runs the case `name` in `dir` from the initial state `start` (a QEL dataset file)
// with `cards` after its grid and initial-condition cards.
ProcessResult run_from(const fs::path& dir, const std::string& name, const std::string& grid,
                       const std::string& start, const std::string& cards) {
  write_file(dir / (name + "_start.dat"), start);
  write_file(dir / (name + ".tavcards"), "TAV_VERSION 5.0\nGRID_FILE " + grid + "\nINITIAL_CONDITION_FILE " + name +
                                             "_start.dat\n" + cards + "END_PARAMETERS\n");
  return run_tav({name + ".tavcards"}, dir);
}

}  // namespace

// A still level tilted along and across the channel, eta = a x + b y: the slope the
// model takes of it at the start (the largest surface slope of the flow statistics at
// time 0) is the plane's in every cell away from the walls, the small cells beside the
// refinement steps included, with the default skewness correction. At a wall the
// ghost holds the cell's own level (no water stands beyond it), so the cells beside
// the walls, and the large cells' neighbours there, are left out.
TEST(TelRuns, a_tilted_level_has_its_slope_in_every_cell_away_from_the_walls) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("tel_tilt");
  const fs::path src = fs::path(TAV_TEST_SOURCE_DIR) / "examples" / "explicit_channel" / "channel.tel";
  const std::string grid = read_file(src);
  write_file(dir / "channel.tel", grid);
  const std::vector<TelCell> cells = tel_cells(grid);
  ASSERT_EQ(cells.size(), 320u);
  const double a = 1e-5, b = 1e-4;
  std::ostringstream dat;
  dat.precision(9);
  dat << "DATASET\nOBJTYPE \"scat2d\"\nBEGSCL\nOBJID 1\nND " << cells.size() << "\nNC " << cells.size()
      << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 0 0.0\n";
  for (const TelCell& c : cells) dat << a * c.x + b * c.y << "\n";
  dat << "ENDDS\n";
  const ProcessResult r = run_from(dir, "tilt", "channel.tel", dat.str(),
                                   "HYDRO_TIMESTEP 1.0 sec\nDURATION_RUN 1.0 sec\nFLOW_STATISTICS 0 1 1 hrs\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto slopes = out_test::steps_of(dir / "tilt_stat.h5", "Simulation/Water_Elevation_Grad_Max_Mag");
  ASSERT_FALSE(slopes.empty());
  ASSERT_EQ(slopes.front().size(), cells.size());
  const double exact = std::hypot(a, b);
  int beside_steps = 0;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const TelCell& c = cells[k];
    if (c.y < 100.0 || c.y > 400.0 || c.x < 250.0 || c.x > 9750.0) continue;
    EXPECT_NEAR(slopes.front()[k], exact, 1e-3 * exact) << "cell " << k + 1 << " at " << c.x << ", " << c.y;
    beside_steps += c.dx < 200.0 && (std::fabs(c.x - 4000.0) < 100.0 || std::fabs(c.x - 6000.0) < 100.0);
  }
  EXPECT_EQ(beside_steps, 12);  // rows 3 to 8 of the small cells at both steps
  fs::remove_all(dir);
}

// A shear flow u = 0.5 (y - yc) / 80 m/s in a closed square basin whose middle is
// refined, the whole point-symmetric about its centre (yc = 80 m): the flow stays
// point-symmetric, u and v of each cell the opposite of those of its mirror cell,
// though the cells on the two sides of each refinement step are numbered the other way
// round there.
TEST(TelRuns, a_point_symmetric_flow_stays_point_symmetric_across_the_steps) {
  OUT_NEED_H5PY();
  const float h = 10.0f;
  const std::vector<TelLeaf> leaves = patch_leaves(8, 8, 2, 6, 2, 6);
  const fs::path dir = scratch_dir("tel_shear");
  write_file(dir / "shear.tel", tel_text_of("shear", leaves, 16, 16, h, [](std::size_t) { return 2.0f; }));
  std::vector<double> x, y;
  for (const TelLeaf& l : leaves) {
    x.push_back((l.x + 0.5 * l.s) * h);
    y.push_back((l.y + 0.5 * l.s) * h);
  }
  const std::size_t n = leaves.size();
  std::ostringstream start;
  start.precision(9);
  // The level with the wet flags of its cells, then the velocity.
  start << "DATASET\nOBJTYPE \"grid2d\"\nBEGSCL\nND " << n << "\nNC " << n
        << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 1 0.0\n";
  for (std::size_t k = 0; k < n; ++k) start << "1\n";
  for (std::size_t k = 0; k < n; ++k) start << "0\n";
  start << "ENDDS\nBEGVEC\nND " << n << "\nNAME \"Current_Velocity\"\nTS 0 0.0\n";
  for (std::size_t k = 0; k < n; ++k) start << 0.5 * (y[k] - 80.0) / 80.0 << " 0\n";
  start << "ENDDS\n";
  const ProcessResult r = run_from(dir, "shear", "shear.tel", start.str(),
                                   "HYDRO_TIMESTEP 5.0 sec\nDURATION_RUN 50 sec\nTIME_LIST_1 1 0.0 50 50 sec\n"
                                   "VEL_OUT_TIMES_LIST 1\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto vel = out_test::steps_of(dir / "shear_vel.h5", "Simulation/Current_Velocity");
  ASSERT_FALSE(vel.empty());
  const std::vector<double>& uv = vel.back();
  ASSERT_EQ(uv.size(), 2 * n);
  double largest = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t mirror = n;
    for (std::size_t j = 0; j < n; ++j)
      if (std::fabs(x[j] - (160.0 - x[k])) < 1e-6 && std::fabs(y[j] - (160.0 - y[k])) < 1e-6) mirror = j;
    ASSERT_LT(mirror, n) << "cell " << k + 1;
    EXPECT_NEAR(uv[2 * k], -uv[2 * mirror], 1e-3) << "u of cell " << k + 1 << " and " << mirror + 1;
    EXPECT_NEAR(uv[2 * k + 1], -uv[2 * mirror + 1], 1e-3) << "v of cell " << k + 1 << " and " << mirror + 1;
    largest = std::max(largest, std::fabs(uv[2 * k]));
  }
  EXPECT_GT(largest, 0.2);  // the shear is still there
  fs::remove_all(dir);
}
