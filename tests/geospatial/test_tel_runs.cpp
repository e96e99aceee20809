// Runs through the program on the telescoping channel of the examples, whose middle
// reach has cells of half the size: the surface slope of a tilted level at the cells
// beside the refinement steps.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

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
  write_file(dir / "tilt_start.dat", dat.str());
  write_file(dir / "tilt.tavcards",
             "TAV_VERSION 5.0\nGRID_FILE channel.tel\nHYDRO_TIMESTEP 1.0 sec\nDURATION_RUN 1.0 sec\n"
             "INITIAL_CONDITION_FILE tilt_start.dat\nFLOW_STATISTICS 0 1 1 hrs\nEND_PARAMETERS\n");
  const ProcessResult r = run_tav({"tilt.tavcards"}, dir);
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
