// Runs through the program whose gradients decide the outcome: laboratory basins of
// millimetre and centimetre cells at rest, and a surface hump spreading over skewed
// triangles under the LCD slope limiter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "output/out_fixtures.h"
#include "support/mesh_text.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// The cards of a closed basin on `grid` run for `duration` (in `unit`), with its level
// at the start and the end.
std::string basin_cards(const std::string& grid, const std::string& step, const std::string& duration,
                        const std::string& unit, const std::string& more = "") {
  return "TAV_VERSION 5.0\nGRID_FILE " + grid + "\nHYDRO_TIMESTEP " + step + "\nDURATION_RUN " + duration + " " +
         unit + "\nTIME_LIST_1 1 0.0 " + duration + " " + duration + " " + unit + "\nWSE_OUT_TIMES_LIST 1\n" + more +
         "END_PARAMETERS\n";
}

// A uniform Cartesian grid of nx x ny cells of dx x dy, `depth` deep.
std::string cart_grid(int nx, int ny, double dx, double dy, double depth) {
  std::ostringstream s;
  s.precision(9);
  s << "GRID_NUMBER_CELLS_X " << nx << "\nGRID_NUMBER_CELLS_Y " << ny << "\nGRID_RESOLUTION_X " << dx
    << "\nGRID_RESOLUTION_Y " << dy << "\nGRID_DEPTHS_BEGIN\n";
  for (int k = 0; k < nx * ny; ++k) s << depth << "\n";
  s << "GRID_DEPTHS_END\n";
  return s.str();
}

// The last iteration of every step, and every step length, from a run's diagnostic file.
struct Steps {
  std::vector<int> iterations;
  std::vector<double> dt;
};
Steps steps_of_run(const std::string& diag) {
  Steps s;
  std::istringstream in(diag);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("ntime=", 0) == 0) {
      s.iterations.push_back(0);
      s.dt.push_back(std::stod(line.substr(line.find("dt=") + 3)));
      continue;
    }
    // " nnnnnnnn   d.ddddE+ee ...": an outer iteration of the step.
    std::istringstream l(line);
    int it = 0;
    std::string res;
    if (!s.iterations.empty() && line.size() > 9 && line[0] == ' ' && (l >> it) && (l >> res) &&
        res.find('E') != std::string::npos)
      s.iterations.back() = std::max(s.iterations.back(), it);
  }
  return s;
}

}  // namespace

// Basins of laboratory cells (5 mm x 3 mm cells 2 cm deep, 5 mm squares, triangles of
// 1.5 cm sides moved by up to a fifth of that) are set up and stay at rest: their
// gradient operators close relative to the cell size, as those of cells of kilometres
// do. The drying depth is the laboratory's, 2 mm.
TEST(DerRuns, laboratory_basins_are_set_up_and_stay_at_rest) {
  OUT_NEED_H5PY();
  struct Case {
    const char* what;
    std::string grid, text;
  };
  const Case cases[] = {
      {"Cartesian 5 mm x 3 mm", "lab.cart", cart_grid(20, 12, 0.005, 0.003, 0.02)},
      {"quadrilaterals of 5 mm", "lab.2dm", quad_mesh_2dm(12, 8, 0.005f, false)},
      {"triangles of 1.5 cm", "lab.2dm", tri_mesh_2dm(10, 8, 0.015, 0.2, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = scratch_dir("lab");
    write_file(dir / c.grid, c.text);
    write_file(dir / "lab.tavcards", basin_cards(c.grid, "0.01 sec", "0.5", "sec", "DRYING_DEPTH 0.002 m\n"));
    const ProcessResult r = run_tav({"lab.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Problem calculating gradient coefficients"), std::string::npos);
    const auto levels = out_test::steps_of(dir / "lab_wse.h5", "Simulation/Water_Elevation");
    ASSERT_EQ(levels.size(), 2u);
    for (double eta : levels.back()) EXPECT_NEAR(eta, 0.0, 1e-6);
    fs::remove_all(dir);
  }
}

// A hump of 0.1 m on 1 m of water spreads over triangles of 50 m (squares cut along one
// diagonal) at 10 s steps. Its faces that lie along the hump's contours have neighbours
// of almost the cell's own level; the LCD limiters still keep the gradient of the
// smooth surface there, so the outer iterations converge as without a limiter: every
// step at its card length and within 8 iterations.
TEST(DerRuns, a_hump_on_triangles_converges_under_the_lcd_limiters) {
  const int n = 16;
  const double h = 50.0;
  const std::string mesh = tri_mesh_2dm(n, n, h, 0.0, false);
  // The level of every node: the hump centred in the basin, 150 m wide.
  std::ostringstream dat;
  const int nodes = (n + 1) * (n + 1);
  dat << "DATASET\nOBJTYPE \"mesh2d\"\nBEGSCL\nOBJID 1\nND " << nodes << "\nNC " << 2 * n * n
      << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 0 0.0\n";
  std::istringstream in(mesh);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("ND ", 0) != 0) continue;
    std::istringstream l(line.substr(3));
    int id = 0;
    double x = 0, y = 0;
    l >> id >> x >> y;
    const double r2 = (x - 0.5 * n * h) * (x - 0.5 * n * h) + (y - 0.5 * n * h) * (y - 0.5 * n * h);
    dat << 0.1 * std::exp(-r2 / (150.0 * 150.0)) << "\n";
  }
  dat << "ENDDS\n";
  for (const char* limiter : {"NONE", "LCD", "LCDV"}) {
    SCOPED_TRACE(limiter);
    const fs::path dir = scratch_dir("hump");
    write_file(dir / "hump.2dm", mesh);
    write_file(dir / "hump_start.dat", dat.str());
    write_file(dir / "hump.tavcards",
               basin_cards("hump.2dm", "10.0 sec", "60", "sec",
                           std::string("INITIAL_CONDITION_FILE hump_start.dat\nSLOPE_LIMITER ") + limiter + "\n"));
    const ProcessResult r = run_tav({"hump.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    const Steps s = steps_of_run(read_file(dir / "TAV_DIAG.txt"));
    ASSERT_GE(s.iterations.size(), 6u);
    for (std::size_t k = 0; k < s.iterations.size(); ++k) {
      EXPECT_NEAR(s.dt[k], 10.0, 1e-3) << "step " << k + 1;
      EXPECT_GE(s.iterations[k], 1) << "step " << k + 1;
      EXPECT_LE(s.iterations[k], 8) << "step " << k + 1;
    }
    fs::remove_all(dir);
  }
}

// Settings of the derivative cards that take no part in a run are named at its set-up,
// and the summary gives what acts: the inverse distance power where it weights the
// gradients, the slope limiter that limits them (none on a mesh for a ratio limiter).
TEST(DerRuns, derivative_settings_without_effect_are_named_at_set_up) {
  struct Case {
    const char* what;
    std::string cards;
    std::vector<CaseFile> files;
    std::vector<std::string> present, absent;
  };
  const std::vector<CaseFile> mesh = {{"bay.2dm", tri_mesh_2dm(3, 3, 10.0, 0.0, false)}};
  const std::string ratio_warning = "WARNING: The slope limiter MINMOD acts on Cartesian and telescoping grids only";
  const Case cases[] = {
      {"a ratio limiter on a mesh", "GRID_FILE bay.2dm\nSLOPE_LIMITER MINMOD\n", mesh,
       {ratio_warning, "    Slope Limiter:              NONE\n"}, {"Slope Limiter:              MINMOD"}},
      {"a bounded limiter on a mesh", "GRID_FILE bay.2dm\nSLOPE_LIMITER LCD\n", mesh,
       {"    Slope Limiter:              LCD\n"}, {"acts on Cartesian"}},
      {"a ratio limiter on a Cartesian grid", "SLOPE_LIMITER MINMOD\n", {}, {"    Slope Limiter:              MINMOD\n"},
       {"acts on Cartesian"}},
      {"the power of the least-squares scheme", "SPATIAL_DERIVATIVE_SCHEME CBWLSFS\nINVERSE_DISTANCE_POWER 2\n", {},
       {"    Inverse Distance Power:       2\n"}, {"has no effect"}},
      {"a power without the least-squares scheme", "INVERSE_DISTANCE_POWER 2\n", {},
       {"WARNING: INVERSE_DISTANCE_POWER has no effect in this run", "  The run uses the scheme CBGG"},
       {"Inverse Distance Power:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CaseRun run = run_bay_cards(c.cards, c.files);
    EXPECT_EQ(run.r.status, 0) << run.r.out;
    for (const std::string& p : c.present) EXPECT_NE(run.diag.find(p), std::string::npos) << p << "\n" << run.diag;
    for (const std::string& a : c.absent) EXPECT_EQ(run.diag.find(a), std::string::npos) << a;
  }
}
