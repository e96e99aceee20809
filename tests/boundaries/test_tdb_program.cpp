// Tidal-database strings through the program: the set-up reads a regional database and
// an atlas for the boundary cells and writes the atlas grid in debug mode under the
// output prefix; a start year the constituent table does not hold is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "boundaries/tdb_fixtures.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// A LEPROVOST M2 grid of 30 x 3 nodes.
std::string legi_text() {
  std::string s = "0 348\n-10 10\n12 10\n30 3\n999 999\n";
  for (int j = 0; j < 3; ++j) {
    for (int k = 0; k < 30; ++k) s += " 50";
    s += "\n";
    for (int k = 0; k < 30; ++k) s += " 10";
    s += "\n";
  }
  return s;
}

using namespace tdb_test;

TEST(TdbProgram, tidal_database_strings_read_their_databases_at_set_up) {
  const fs::path dir = scratch_dir("tdb_program");
  fs::create_directories(dir / "atlas");
  write_file(dir / "atlas" / "M2.legi", legi_text());
  const std::string cards =
      korven_case(dir) + "STARTING_DATE_TIME 2000-01-01 00:00:00\nDEBUG_MODE ON\n"
      "BOUNDARY_BEGIN\n CELLSTRING cells.bid 1\n" + TDB_WSE +
      " VEL_BEGIN\n  VEL_CONSTITUENTS TIDAL_DATABASE\n VEL_END\n" + KORVEN_DB +
      "BOUNDARY_END\n"
      "BOUNDARY_BEGIN\n CELLSTRING cells.bid 2\n" + TDB_WSE +
      " TIDAL_DATABASE_BEGIN\n  NAME LEPROVOST\n  PATH atlas/\n  CONSTITUENTS 1 M2\n TIDAL_DATABASE_END\n"
      "BOUNDARY_END\n";
  write_file(dir / "case.tavcards", cards + "END_PARAMETERS\n");
  const ProcessResult r = run_tav({"case.tavcards"}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* text : {"WARNING: Tidal Database Horizontal Projection not specified",
                           " Reading Tidal Database Grid ...", " Reading Tidal Database: tides\\korven.tdb",
                           " Interpolating Tidal Constituents ...", "Reading in Tidal Database File(s): ",
                           "  atlas/M2.legi"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
  EXPECT_EQ(r.out.find("outside the tidal database grid"), std::string::npos) << r.out;
  // The atlas grid around the cells, under the output prefix: 90 nodes, all defined.
  const std::string amp = read_file(dir / "case_LEPROVOST_M2_Amp.xyz");
  EXPECT_EQ(std::count(amp.begin(), amp.end(), '\n'), 90);
  EXPECT_NE(amp.find("    0.000    0.000   50.000\n"), std::string::npos);
}

// The database gives amplitudes and phases; the nodal factors and equilibrium arguments
// come from the constituent table for the start year (1850 to 2050). Without a start
// date, or with a year outside the table, the run says so and uses factors 1 and
// arguments 0, as the plain tidal strings do.
TEST(TdbProgram, a_start_year_without_nodal_factors_is_reported) {
  struct Case {
    std::string start;
    std::vector<std::string> expect;  // texts of the warning, none when empty
  };
  const std::vector<Case> cases = {
      {"", {"WARNING: Tidal database constituents: no nodal factors for the year 0",
            "  No start date is given (card STARTING_DATE_TIME)"}},
      {"STARTING_DATE_TIME 2070-03-01 00:00:00\n",
       {"WARNING: Tidal database constituents: no nodal factors for the year 2070",
        "  The constituent table holds the years 1850 to 2050"}},
      {"STARTING_DATE_TIME 2000-01-01 00:00:00\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    const fs::path dir = scratch_dir("tdb_program_year");
    write_file(dir / "case.tavcards", korven_case(dir) + c.start + "BOUNDARY_BEGIN\n CELLSTRING cells.bid 1\n" +
                                          TDB_WSE + KORVEN_DB + "BOUNDARY_END\nEND_PARAMETERS\n");
    const ProcessResult r = run_tav({"case.tavcards"}, dir);
    EXPECT_EQ(r.status, 0) << r.out;
    expect_in_order(r.out, c.expect);
    if (c.expect.empty()) {
      EXPECT_EQ(r.out.find("no nodal factors"), std::string::npos) << r.out;
    }
  }
}

}  // namespace
