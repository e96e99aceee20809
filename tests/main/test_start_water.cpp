// Water a run makes or drops where its rules choose so, said once in the run through
// the program: the films the explicit start lays on dry cells, the films an initial
// condition without pressure gives its dry cells in the implicit step, the rain the
// explicit step does not keep on dry cells, and the wet cells held dry as ponds. Each
// figure is checked against the water worked out from the grid (cell areas times
// depths), and a run without the situation says nothing of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// A Cartesian channel of NX by NY cells of CELL metres, beds by column (m, up), cells
// numbered by rows from the south-west; its west column is boundary string 1.
constexpr int NX = 30, NY = 3;
constexpr double CELL = 20.0, AREA = CELL * CELL;

std::string channel_cart(const std::function<double(int)>& bed) {
  std::ostringstream s;
  s << "GRID_NUMBER_CELLS_X " << NX << "\nGRID_NUMBER_CELLS_Y " << NY << "\nGRID_RESOLUTION_X " << CELL
    << "\nGRID_RESOLUTION_Y " << CELL << "\nGRID_DEPTHS_BEGIN\n";
  for (int j = 1; j <= NY; ++j) {
    for (int i = 1; i <= NX; ++i) s << -bed(i) << " ";
    s << "\n";
  }
  s << "GRID_DEPTHS_END\n";
  return s.str();
}

// Levels at rest by column as a QEL dataset file holding only "Water_Elevation".
std::string level_file(const std::function<double(int)>& level) {
  std::ostringstream s;
  s << "DATASET\nOBJTYPE \"grid2d\"\nBEGSCL\nND " << NX * NY << "\nNC " << NX * NY
    << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 0 0.0\n";
  for (int j = 1; j <= NY; ++j)
    for (int i = 1; i <= NX; ++i) s << level(i) << "\n";
  s << "ENDDS\n";
  return s.str();
}

const std::string RIVER =
    "BOUNDARY_BEGIN\n  CELLSTRING channel.bid 1\n  FLUX_BEGIN\n    FLUX_VALUE 1.0\n"
    "    FLUX_UNITS m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n";

// The first line of each report, as the screen shows it (a note without "WARNING: ").
const std::string EXP_FILM = "The explicit start gives ";
const std::string IC_FILM = "The initial condition gives ";
const std::string DRY_RAIN = "Rain on dry cells is not kept by the explicit step";
const std::string PONDS = "Water ponding is off: ";
const std::vector<std::string> REPORTS = {EXP_FILM, IC_FILM, DRY_RAIN, PONDS};

struct Case {
  std::string what;
  std::function<double(int)> bed;
  std::string cards;                 // besides the grid, the string file and the output
  std::string ic;                    // a level-only initial condition (empty: cold start)
  std::string report;                // the report whose figures are checked, or empty for none
  bool warning = true;               // a warning, else a note
  std::string figures;               // the pattern of the report's figures
  std::vector<double> expect;        // the figures, from the grid
  std::vector<std::string> besides;  // the other reports the run gives once
};

// A run in which none of the reports but `besides` may appear.
Case quiet(const std::string& what, std::function<double(int)> bed, const std::string& cards, const std::string& ic,
           std::vector<std::string> besides = {}) {
  return {what, std::move(bed), cards, ic, "", true, "", {}, std::move(besides)};
}

// The figures are written to 0.1 m^3: half of that, and the round-off of single-precision
// levels summed over the grid.
constexpr double TOL = 0.06;

double bed_crest(int i) { return i <= 5 ? -1.0 : 0.3; }  // a reservoir below a dry crest
double bed_deep(int) { return -1.0; }
double bed_plane(int i) { return -0.5 + 0.1 * (i - 1); }  // a tilted plane, 0 m at column 6
double bed_pool(int i) { return i <= 5 || i >= 9 ? -1.0 : 0.5; }  // a closed pool beyond a crest

// Cells whose start leaves them no deeper than the film (0.9 of the drying depth 0.05 m,
// as single precision rounds it) at level 0: their count over the grid.
int film_cells(const std::function<double(int)>& bed) {
  int n = 0;
  for (int i = 1; i <= NX; ++i) n += 0.0 - bed(i) <= 0.9f * 0.05f ? NY : 0;
  return n;
}

std::vector<Case> cases() {
  const std::string exp = "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 2.0\n";
  const std::string rain = exp + "SIMULATION_DURATION 1.1 hrs\nRF_FILENAME rain.txt\n";
  const std::string films = "The films hold ([0-9.]+) m\\^3 of water, ([0-9.]+) m\\^3 more";
  const std::string dropped = "hrs: ([0-9.]+) m\\^3 of its ([0-9.]+) m\\^3 fell on ([0-9]+) dry cells";
  const std::string pond = "off: ([0-9]+) wet cells[^\\n]*\\n  Cells \\(grid ids ([0-9]+) to ([0-9]+)\\)[^\\n]*\\n"
                           "  They hold ([0-9.]+) m\\^3";
  const double f_exp = 0.9 * 0.05, f_ic = 0.05 - 1.0e-4;
  const int n_crest = film_cells(bed_crest), n_plane = film_cells(bed_plane);
  // The rain of the record on the dry cells, and on the whole plane.
  const double r = 0.01, plane = NX * NY * AREA * r, on_dry = n_plane * AREA * r;
  const std::string implicit = "HYDRO_TIMESTEP 30.0\nSIMULATION_DURATION 0.05 hrs\n";
  const auto dam = [](int i) { return i <= 10 ? 1.0 : 0.0; };  // on a flat bed at 0 m
  const auto flat = [](int) { return 0.0; };
  const std::vector<double> crest_films = {n_crest * AREA * f_exp, n_crest * AREA * f_exp};
  const std::vector<double> dam_films = {20 * NY * AREA * f_exp, 20 * NY * AREA * f_exp};
  // Columns 9 to 30 hold 1 m of water at level 0 that no wet cell joins to the river.
  const std::vector<double> pool = {22.0 * NY, 9, 90, 22 * NY * AREA * 1.0};
  return {
      {"the explicit start films a dry crest", bed_crest, exp + "SIMULATION_DURATION 0.01 hrs\n" + RIVER, "", EXP_FILM,
       true, films, crest_films, {}},
      quiet("an explicit start wet everywhere lays no film", bed_deep, exp + "SIMULATION_DURATION 0.01 hrs\n" + RIVER,
            ""),
      // The dry half of a dam break: the file's level 0 on the bed holds no water.
      {"a level-only initial condition films the dry half of a dam break", flat, implicit, level_file(dam), IC_FILM,
       true, films, {20 * NY * AREA * f_ic, 20 * NY * AREA * f_ic}, {}},
      {"an explicit start from that file lays its own films alone", flat, exp + "SIMULATION_DURATION 0.01 hrs\n",
       level_file(dam), EXP_FILM, true, films, dam_films, {}},
      quiet("a level-only initial condition wet everywhere lays no film", bed_deep, implicit,
            level_file([](int) { return 0.0; })),
      {"explicit rain on dry cells under the default RF_FRAC_RO", bed_plane, rain, "", DRY_RAIN, true, dropped,
       {on_dry, plane, static_cast<double>(n_plane)}, {EXP_FILM}},
      {"explicit rain with RF_FRAC_RO 0.5 given", bed_plane, rain + "RF_FRAC_RO 0.5\n", "", DRY_RAIN, false, dropped,
       {0.5 * on_dry, plane, static_cast<double>(n_plane)}, {EXP_FILM}},
      quiet("explicit rain with RF_FRAC_RO 1 keeps it all", bed_plane, rain + "RF_FRAC_RO 1.0\n", "", {EXP_FILM}),
      quiet("explicit rain on a plane wet everywhere", bed_deep, rain, ""),
      {"a closed pool beyond a dry crest under the default WATER_PONDING", bed_pool, implicit + RIVER, "", PONDS, true,
       pond, pool, {}},
      {"a closed pool with WATER_PONDING OFF given", bed_pool, implicit + "WATER_PONDING OFF\n" + RIVER, "", PONDS,
       false, pond, pool, {}},
      quiet("a closed pool with WATER_PONDING ON", bed_pool, implicit + "WATER_PONDING ON\n" + RIVER, ""),
      quiet("an implicit channel joined to its river holds no pond", bed_deep, implicit + RIVER, ""),
  };
}

// Runs a case and checks its reports: each one the run gives on the screen and in
// TAV_DIAG.txt exactly once, no other, and the figures of the one checked.
void check(const Case& c) {
  const fs::path dir = scratch_dir("startwater");
  write_file(dir / "channel.cart", channel_cart(c.bed));
  write_file(dir / "channel.bid", "1\n3\n1\n31\n61\n");
  write_file(dir / "rain.txt", "0.01 0.0\n0.01 0.0\n");
  std::string cards = "GRID_FILE channel.cart\nMANNINGS_N_CONSTANT 0.025\n" + c.cards;
  if (!c.ic.empty()) {
    write_file(dir / "start.dat", c.ic);
    cards += "INITIAL_CONDITION_FILE start.dat\n";
  }
  write_file(dir / "channel.tavcards", cards + "END_PARAMETERS\n");
  const ProcessResult r = run_tav({"channel.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string diag = read_file(dir / "TAV_DIAG.txt");
  for (const std::string& report : REPORTS) {
    const bool given = report == c.report || std::find(c.besides.begin(), c.besides.end(), report) != c.besides.end();
    const std::size_t n = given ? 1u : 0u;
    EXPECT_EQ(count_in(r.out, report), n) << report << "\n" << r.out;
    EXPECT_EQ(count_in(diag, report), n) << report << "\n" << diag;
  }
  if (c.report.empty()) return;
  EXPECT_EQ(count_in(r.out, "WARNING: " + c.report), c.warning ? 1u : 0u) << r.out;
  std::smatch mt;
  ASSERT_TRUE(std::regex_search(r.out, mt, std::regex(c.figures))) << r.out;
  ASSERT_EQ(mt.size(), c.expect.size() + 1);
  for (std::size_t k = 0; k < c.expect.size(); ++k) EXPECT_NEAR(std::stod(mt[k + 1].str()), c.expect[k], TOL) << k;
}

}  // namespace

TEST(StartWater, each_choice_that_makes_or_drops_water_is_said_once_with_its_volume) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    check(c);
  }
}
