// The structure summary line by line, and a run with structures of every kind through
// the program: it prints the summaries, and water at rest stays at rest.
#include <gtest/gtest.h>

#include <sstream>

#include "struct_fixtures.h"

namespace fs = std::filesystem;
using struct_test::read_cards;

namespace {

// The summary block of a model read from `cards`, as the screen and the diagnostic
// file show it.
std::pair<std::string, std::string> summary(const std::string& cards) {
  CapturedMessages cap;
  Model m;
  FLOW_DEFAULT(m);
  STRUCT_DEFAULT(m);
  read_cards(m, cards);
  cap.clear_screen();
  STRUCT_PRINT(m);
  return {cap.screen(), cap.diag_file()};
}

const char* const CULVERT_HEADINGS =
    "                                                 Loss Coefficients                     Outflow\n"
    "                                     Elevation    Exit      Entry     Friction         Angles\n"
    "    ID, Type, Width, Height, Length, Bay, Sea,  Bay, Sea, Bay, Sea, Darcy, Mannings, Bay,    Sea\n";

}  // namespace

TEST(StructPrint, summary_lines_by_kind) {
  struct Case {
    const char* what;
    std::string cards;
    std::string block;
  };
  const Case cases[] = {
      {"no structures", "", "  Structures:                   OFF\n"},
      {"rubble mounds only", "RUBBLE_MOUND 2 1 3 4 5 6\n 0.5 0.4 1 1.2 0.35 3\n",
       "  Structures:                   ON\n    Number of Rubble Mounds:        2\n"
       "    ID, Cells, Diameter, Porosity, Method\n"
       "    1      1     0.500     0.400     1.0\n"
       "    2      2     1.200     0.350     3.0\n"},
      {"three tide gates", "TIDE_GATE 3 0 0 0  1 1 1 1 0 1  1 1 1 1 0 1  1 1 1 1 0 1\n",
       "  Structures:                   ON\n    Number of Tidal Gates:        3\n"},
      {"weirs", "WEIR 1 0 1 1 1 1 0 1\n", "  Structures:                   ON\n    Number of Weirs:        1\n"},
      {"culverts",
       "CULVERT 3\n"
       " 1 2 1 0 1.2 1.2 -1.0 -1.2 25 0.5 1.0 0.5 1.0 0.04 0.02 0 180\n"
       " 3 4 2 1 2.0 1.5 -0.5 -0.7 100000 0.5 0.5 0.5 0.5 0.04 0.02 90 -90\n"
       " 5 6 2 0 1.0 1.0 0.0 0.0 12.345 0.126 0.5 0.5 0.5 0.0126 0.0315 45.007 270\n",
       std::string("  Structures:                   ON\n    Number of Culverts:            3\n") + CULVERT_HEADINGS +
           "    1    1    1.200  1.200   25.00  -1.00 -1.20 1.00 1.00 0.50 0.50 0.040   0.020     0.00 180.00\n"
           "    2    2    2.000  1.500 *******  -0.50 -0.70 0.50 0.50 0.50 0.50 0.040   0.020    90.00 -90.00\n"
           "    3    2    1.000  1.000   12.35   0.00  0.00 0.50 0.50 0.13 0.50 0.013   0.032    45.01 270.00\n"},
  };
  for (const Case& c : cases) {
    const auto [screen, diag] = summary(c.cards);
    EXPECT_EQ(screen, c.block) << c.what;
    EXPECT_EQ(diag, c.block) << c.what;
  }
}

// A card file with structures of every kind: tide gates with their schedule, a weir,
// a culvert and a rubble mound. The program prints the summaries, with the structures
// between the flow and the friction summaries, and runs its hour: the water at rest
// stays at rest, every gate and weir total is exactly 0 in its file and every culvert
// line shows no flow.
TEST(StructProgram, every_kind_prints_the_summary_and_still_water_stays_still) {
  const fs::path dir = scratch_dir("structrun");
  write_file(dir / "basin.cart", std::string(struct_test::GRID_3X3));
  write_file(dir / "case.tavcards",
             "TAV_VERSION 4\n"
             "GRID_FILE basin.cart\n"
             "TIME_LIST_1 1 0.0 1.0 0.25\n"
             "WSE_OUT_TIMES_LIST 1\n"
             "HYDRO_TIMESTEP 60.0\n"
             "DURATION_RUN 1.0\n"
             "TIDE_GATE_BEGIN\n"
             "  NUMBER_TIDE_GATE 2\n"
             "  NUM_CELL_TIDE_GATE 1 1\n"
             "  CELLS 4 6\n"
             "  DISTRIBUTION_COEFFICIENT 1 1\n"
             "  ORIENTATION 1 1\n"
             "  FLOW_COEFFICIENT 0.6 0.6 0.6 0.6\n"
             "  OPEN_HEIGHT 1 1\n"
             "  BOTTOM_ELEVATION -1.5 -1.5\n"
             "  METH 1 2\n"
             "  SCHEDULE_BEGIN\n"
             "    OPERATION_TYPE EBB REGULAR\n"
             "    NUM_CONTROL_ELEMENT 0 3\n"
             "    REG_START_TIME 0\n"
             "    REG_OPEN_FREQUENCY 12\n"
             "    REG_OPEN_DURATION 2\n"
             "  SCHEDULE_END\n"
             "TIDE_GATE_END\n"
             "WEIR 1 1 5 1.0 1 1 0.6 0.6 -1.0 1\n"
             "CULVERT_BEGIN\n"
             "  NUMBER_CULVERTS 1\n"
             "  CELLS 1 9\n"
             "  TYPE CIRCULAR\n"
             "  WIDTH 1.2\n"
             "  LENGTH 25\n"
             "  INVERT_ELEVATIONS -1.0 -1.2\n"
             "  EXIT_HEAD_LOSSES 1.0 1.0\n"
             "  OUTFLOW_ANGLES 0 180\n"
             "CULVERT_END\n"
             "RUBBLE_MOUND 1 1 8\n"
             "  0.5 0.4 2\n"
             "END_PARAMETERS\n");
  const ProcessResult r = run_tav({"case.tavcards"}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string diag = read_file(dir / "TAV_DIAG.txt");
  const std::string block = std::string("  Structures:                   ON\n    Number of Tidal Gates:        2\n") +
                            "    Number of Weirs:        1\n    Number of Culverts:            1\n" +
                            CULVERT_HEADINGS +
                            "    1    1    1.200  1.200   25.00  -1.00 -1.20 1.00 1.00 0.50 0.50 0.040   0.020"
                            "     0.00 180.00\n    Number of Rubble Mounds:        1\n"
                            "    ID, Cells, Diameter, Porosity, Method\n"
                            "    1      1     0.500     0.400     2.0\n  Bottom and Wall Friction\n";
  const std::string still = "   Culvert    1 Flow     0.00000 m^3/s\n";
  for (const std::string& out : {r.out, diag}) {
    EXPECT_NE(out.find(block), std::string::npos) << out;
    EXPECT_LT(out.find("Hydrodynamics"), out.find(block));
    EXPECT_EQ(out.find("not found"), std::string::npos) << out;
    EXPECT_EQ(other_warning(out), std::string::npos) << out;
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    int lines = 0;
    for (std::size_t p = out.find(still); p != std::string::npos; p = out.find(still, p + 1)) ++lines;
    EXPECT_EQ(lines, 60);
  }
  // One record per step in the file of each kind and method: gate 1 and the weir of
  // method 1, gate 2 of method 2.
  for (const char* file : {"fort.107", "fort.207", "fort.108"}) {
    std::istringstream in(read_file(dir / file));
    int records = 0;
    for (double t, q; in >> t >> q; ++records) {
      EXPECT_NEAR(t, (records + 1) / 60.0, 1e-6) << file;
      EXPECT_EQ(q, 0.0) << file << " at " << t << " h";
    }
    EXPECT_EQ(records, 60) << file;
  }
  EXPECT_FALSE(fs::exists(dir / "fort.208"));
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed";
  const ProcessResult levels = run_command(h5py_python() + " '" + std::string(TAV_TEST_SOURCE_DIR) +
                                           "/tests/structures/wse_levels.py' '" + (dir / "case_wse.h5").string() + "'");
  ASSERT_EQ(levels.status, 0) << levels.out;
  std::istringstream in(levels.out);
  int times = 0;
  for (std::string line; std::getline(in, line); ++times) {
    std::istringstream ls(line);
    double t = 0.0;
    ls >> t;
    // Level 0 on every wet cell to the rounding of a level; the structure cells of
    // method 1 are dry.
    int cell = 0;
    for (double v; ls >> v;) {
      ++cell;
      if (v != -999.0) { EXPECT_NEAR(v, 0.0, 1e-6) << t << " h, cell " << cell; }
    }
    EXPECT_EQ(cell, 9);
  }
  EXPECT_EQ(times, 5);
}

// The totals files of an earlier run are started anew; a file of that name holding
// anything else is left as it is, and the run stops naming it.
TEST(StructProgram, totals_files_replace_only_earlier_totals) {
  for (const bool foreign : {false, true}) {
    const fs::path dir = scratch_dir(foreign ? "structfort_foreign" : "structfort_old");
    write_file(dir / "basin.cart", std::string(struct_test::GRID_3X3));
    write_file(dir / "case.tavcards",
               "GRID_FILE basin.cart\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 0.05\n"
               "WEIR 1 1 5 1.0 1 1 0.6 0.6 -1.0 1\nEND_PARAMETERS\n");
    const std::string old = foreign ? "my notes on the weir\n" : "  0.5  3.25\n  1.0  3.5\n";
    write_file(dir / "fort.108", old);
    const ProcessResult r = run_tav({"case.tavcards"}, dir);
    const std::string now = read_file(dir / "fort.108");
    if (foreign) {
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_NE(r.out.find("ERROR: Structure flow totals: the file fort.108 exists and is not a file of flow totals"),
                std::string::npos)
          << r.out;
      EXPECT_EQ(now, old);
    } else {
      EXPECT_EQ(r.status, 0) << r.out;
      std::istringstream in(now);
      int records = 0;
      for (double t, q; in >> t >> q; ++records) EXPECT_EQ(q, 0.0);
      EXPECT_EQ(records, 3) << now;
    }
  }
}
