// Tidal-database strings through the program: the set-up reads a regional database and
// an atlas for the boundary cells and writes the atlas grid in debug mode under the
// output prefix; a start year the constituent table does not hold is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// A 3 by 3 grid of 100 m cells.
const char* const GRID_3X3 =
    "GRID_NUMBER_CELLS_X 3\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 100.0\nGRID_RESOLUTION_Y 100.0\n"
    "GRID_DEPTHS_BEGIN\n2 2 2\n2 2 2\n2 2 2\nGRID_DEPTHS_END\n";

// The database square of longitude and latitude 0..1 (two triangles), M2 and K1.
void write_korven(const fs::path& dir) {
  fs::create_directories(dir);
  write_file(dir / "korven.grd", "square\n2 4\n1 0 0 10\n2 1 0 10\n3 1 1 10\n4 0 1 10\n1 3 1 2 3\n2 3 1 3 4\n");
  std::string s = "2\n0.0001405189025 1 0 M2\n0.00007292115855 1 0 K1\n4\n";
  for (int n = 1; n <= 4; ++n)
    s += std::to_string(n) + " 0.5 40 0.2 10\n 0.1 0 0.01 0\n 0.2 90 0.02 90\n";
  write_file(dir / "korven.tdb", s);
}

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

// The grid, its boundary-id file and the regional database in `dir`; the cards of the
// grid placed inside the database square, a run of an hour.
std::string korven_case(const fs::path& dir) {
  write_file(dir / "basin.cart", GRID_3X3);
  write_file(dir / "cells.bid", "2\n3\n1 2 3\n3\n7 8 9\n");
  write_korven(dir / "tides");
  return "GRID_FILE basin.cart\n"
         // UTM zone 31 about 0.5 degrees east and north: inside the database square.
         "HORIZONTAL_PROJECTION_BEGIN\n DATUM NAD83\n SYSTEM UTM\n ZONE 31\n UNITS METERS\nHORIZONTAL_PROJECTION_END\n"
         "GRID_ORIGIN_X 221000.0\nGRID_ORIGIN_Y 55000.0\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\n";
}

// The water-level sub-block of a tidal-database string and the KORVEN database sub-block.
const std::string TDB_WSE = " WSE_BEGIN\n  WSE_CONSTITUENTS TIDAL_DATABASE\n WSE_END\n";
const std::string KORVEN_DB = " TIDAL_DATABASE_BEGIN\n  NAME KORVEN\n  PATH tides\n TIDAL_DATABASE_END\n";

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
    if (c.expect.empty()) { EXPECT_EQ(r.out.find("no nodal factors"), std::string::npos) << r.out; }
  }
}

}  // namespace
