// Boundary cards through the program: every fault of a boundary block or card stops the
// run with status 1 and a message naming the card or block; a well-formed tidal string
// is set up and drives the run to its end, and a dataset path whose brackets name no
// id gives its string the id 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "salinity/sal_fixtures.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using sal_test::pryl_strings;

const char* const GRID_3X3 =
    "GRID_NUMBER_CELLS_X 3\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 50.0\nGRID_RESOLUTION_Y 50.0\n"
    "GRID_DEPTHS_BEGIN\n2 2 2\n2 2 2\n2 2 2\nGRID_DEPTHS_END\n";

ProcessResult run_in(const fs::path& dir, const std::string& cards) {
  write_file(dir / "basin.cart", GRID_3X3);
  for (const char* f : {"wse.h5", "parent.14", "parent.15"}) write_file(dir / f, "");
  // One string: the south row of the grid; another file's string the north row.
  write_file(dir / "cells.bid", "1\n3\n1 2 3\n");
  write_file(dir / "north.bid", "1\n3\n7 8 9\n");
  write_file(dir / "cells.txt", "1\n3\n1 2 3\n");
  // A level series dated by its own start: 0 m, then 0.2 m an hour later.
  write_file(dir / "level.tsd", "\"Sea\" \"WSE\" 2 2 \"01/01/2020 00:00:00\"\n0 0\n3600 0.2\n");
  write_file(dir / "case.tavcards",
             "GRID_FILE basin.cart\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\n" + cards + "END_PARAMETERS\n");
  return run_tav({"case.tavcards"}, dir);
}

ProcessResult run_case(const std::string& cards, const std::string& tag) { return run_in(scratch_dir(tag), cards); }

std::string blk(const std::string& body) { return "BOUNDARY_BEGIN\n CELLSTRING cells.bid 1\n" + body + "BOUNDARY_END\n"; }

TEST(BndProgram, faults_stop_the_run_naming_the_card_or_block) {
  struct Case {
    std::string cards;
    std::vector<std::string> expect;  // texts of the message, in order
    std::vector<std::pair<std::string, std::string>> files = {};  // series files of the case
  };
  const std::string dated = "STARTING_DATE_TIME 2020-01-01 00:00:00\n";
  const std::string block4 = "boundary block at line 4";  // the block of blk() begins on line 4
  const std::vector<Case> cases = {
      {blk(""), {"ERROR: No boundary forcing in boundary block at line 4"}},
      {blk("WSE_BEGIN\n WSE_NEST\nWSE_END\n"), {"WSE_NEST or VEL_NEST without a parent simulation", block4}},
      {blk("WSE_BEGIN\n WSE_CONSTITUENTS TIDAL_DATABASE\nWSE_END\n"),
       {"TIDAL_DATABASE forcing without a tidal-database sub-block", block4}},
      {blk("WSE_BEGIN\n WSE_DATA wse.h5 \"Run/WSE\"\n WSE_GRADIENTS 0.001 0\nWSE_END\n"),
       {"ERROR: Cannot specify wse gradients for", block4 + " is of type 4"}},
      {blk("WSE_BEGIN\n WSE_CONSTITUENTS TIDAL_DATABASE\nWSE_END\nTIDAL_DATABASE_BEGIN\n NAME TPXO7\nDATABASE_END\n"),
       {"Tidal database TPXO7 cannot be read", block4}},
      {blk("WSE_BEGIN\n WSE_CONSTANT 1.0\nWSE_END\nVEL_BEGIN\n VEL_DATA wse.h5 \"Run/V\"\nVEL_END\n"),
       {"Found conflicing boundary specifications", block4}},
      {blk("WSE_BEGIN\n WSE_CONSTANT 1.0\n"),
       {"Card BOUNDARY_END at line 8 inside a boundary sub-block", "WSE_BEGIN sub-block (line 6)", "WSE_BOUNDARY_END"}},
      {"BOUNDARY_BEGIN\n CELLSTRING cells.bid 1\n WSE_BEGIN\n WSE_CONSTANT 1.0\n WSE_END\n",
       {"Card END_PARAMETERS at line", "inside a boundary block", "BOUNDARY_BEGIN block (line 4)"}},
      {blk("FLUX_BEGIN\n FLUX_VALUE abc\nFLUX_END\n"), {"FLUX_VALUE abc", "Card value is not a number: abc"}},
      {blk("FLUX_BEGIN\n FLUX_VALUE 10\n INFLOW_DIRECTION 45 rad\nFLUX_END\n"),
       {"INFLOW_DIRECTION 45 rad", "Directions are given in degrees, not rad"}},
      {blk("TIDAL_DATABASE_BEGIN\n CONSTITUENTS 3 M2 S2\nTIDAL_DATABASE_END\n"),
       {"CONSTITUENTS 3 M2 S2", "The count 3 must equal the number of names on the line (2)"}},
      {blk("TIDAL_DATABASE_BEGIN\n CONSTITUENTS -1\nTIDAL_DATABASE_END\n"), {"The count -1 must equal"}},
      {blk("TIDAL_BEGIN\n CONSTITUENT m2 0.5 10\nTIDAL_END\n"), {"CONSTITUENT m2 0.5 10", "Unknown tidal constituent: m2"}},
      // A unit of the constituent blocks named with its card and line.
      {blk("TIDAL_BEGIN\n PHASE_UNITS grads\n CONSTITUENT M2 0.5 10\nTIDAL_END\n"),
       {"PHASE_UNITS grads", "Unknown unit: grads", "Card: PHASE_UNITS, line 7 of"}},
      {blk("HARMONIC_BEGIN\n AMPLITUDE_UNITS deg\n HARMONIC 28.98 0.5 10\nHARMONIC_END\n"),
       {"AMPLITUDE_UNITS deg", "Unit deg does not convert to m", "Card: AMPLITUDE_UNITS, line 7 of"}},
      {"TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_X9 0.5 10\nTIDAL_CONSTITUENTS_END\n",
       {"Line 5 of the card file: Unknown tidal constituent: X9"}},
      {blk("STATION_BEGIN\n STATION_ID 3\nSTATION_END\n"), {"Could not find tidal station database file:"}},
      {blk("WSE_BEGIN\n WSE_NEST\nWSE_END\nPARENT_BEGIN\n CONTROL_FILE parent.15\nPARENT_END\n"),
       {"No start time for the ADCIRC parent simulation:", "STARTING_DATE_TIME or RELATIVE_START_TIME"}},
      {blk("WSE_BEGIN\n WSE_NEST\n WSE_OUTPUT_FILE cells.bid\nWSE_END\nPARENT_BEGIN\n CONTROL_FILE parent.15\n"
           " RELATIVE_START_TIME 0\nPARENT_END\n"),
       {"Output file of a nested boundary is an input of the run:", "cells.bid"}},
      // Two strings of two files with the same id would both write "case_Nest_bnd_wse1.tsd".
      {blk("WSE_BEGIN\n WSE_NEST\n WSE_OUTPUT ON\nWSE_END\nPARENT_BEGIN\n CONTROL_FILE parent.15\n"
           " RELATIVE_START_TIME 0\nPARENT_END\n") +
           "BOUNDARY_BEGIN\n CELLSTRING north.bid 1\n WSE_BEGIN\n WSE_NEST\n WSE_OUTPUT ON\n WSE_END\n"
           " VEL_BEGIN\n VEL_NEST\n VEL_END\n PARENT_BEGIN\n CONTROL_FILE parent.15\n RELATIVE_START_TIME 0\n"
           " PARENT_END\nBOUNDARY_END\n",
       {"Output file of a nested boundary is written by another nested boundary:", "case_Nest_bnd_wse1.tsd",
        "boundary block at line 15"}},
      // A card that a block or sub-block does not know: misspelt, or of another sub-block.
      {blk("WSE_BEGIN\n WSE_CONSTANT 1.0\n WSE_OFSET 0.5\nWSE_END\n"),
       {"ERROR: Unknown card in a boundary sub-block: WSE_OFSET", "  WSE_BEGIN sub-block (line 6) of case.tavcards",
        "  Line 8: WSE_OFSET 0.5"}},
      {blk("WSE_BEGIN\n WSE_CONSTANT 0.0\n TEMPORAL_INTERPOLATION_ORDER 1\nWSE_END\n"),
       {"Unknown card in a boundary sub-block: TEMPORAL_INTERPOLATION_ORDER", "WSE_BEGIN sub-block (line 6)",
        "Line 8: TEMPORAL_INTERPOLATION_ORDER 1", "water levels is TIME_INTERP_ORDER"}},
      {blk("FLUX_BEGIN\n FLUX_VALUE 10\n FLUX_UNIT m^3/s\nFLUX_END\n"),
       {"Unknown card in a boundary sub-block: FLUX_UNIT", "FLUX_BEGIN sub-block (line 6)", "Line 8: FLUX_UNIT m^3/s"}},
      {blk("WSE_BEGIN\n WSE_CONSTANT 1.0\nWSE_END\nWSE_OFFSET 0.5\n"),
       {"Unknown card in a boundary block: WSE_OFFSET", "BOUNDARY_BEGIN block (line 4)", "Line 9: WSE_OFFSET 0.5"}},
      {blk("TIDAL_BEGIN\n CONSTITUENT M2 0.5 10\n CONSTITUENTS 1 M2\nTIDAL_END\n"),
       {"Unknown card in a boundary sub-block: CONSTITUENTS", "TIDAL_CONSTITUENTS_BEGIN sub-block (line 6)"}},
      {"TIDAL_CORRECTIONS ON\n", {"TIDAL_CORRECTIONS ON", "needs a tidal string before it"}},
      {"TIDAL_CELLSTRING cells.bid 1\n", {"ERROR: Missing tidal constituents for cell string"}},
      {"TIDAL_CELLSTRING cells.bid 1\nTIDAL_CELLSTRING cells.bid 2\n",
       {"ERROR: Missing tidal constituents for cell string", "TIDAL_CELLSTRING at line 5 follows"}},
      {"BOUNDARY_BEGIN\n CELLSTRING cells.bid 1\n TIDAL_BEGIN\n CONSTITUENT M2 0.5 10\n TIDAL_END\n" + blk(""),
       {"Card BOUNDARY_BEGIN at line 9 inside a boundary block", "BOUNDARY_BEGIN block (line 4)"}},
      {blk("WSE_BEGIN\n WSE_CONSTITUENTS BOTH\nWSE_END\n"), {"Invalid value for card WSE_CONSTITUENTS", "BOTH"}},
      {blk("FLUX_BEGIN\n FLUX_VALUE 10 gallons\nFLUX_END\n"), {"Unrecognized Flux Units", "gallons"}},
      {blk("FLUX_BEGIN\n FLUX_VALUE 1e39\nFLUX_END\n"),
       {"FLUX_VALUE 1e39", "Card value is beyond single precision: 1e39"}},
      {"BOUNDARY_BEGIN\n CELLSTRING cells.txt 1\n FLUX_BEGIN\n FLUX_VALUE 10\n FLUX_END\nBOUNDARY_END\n",
       {"Unsupported Boundary ID File type", "cells.txt"}},
      {"BOUNDARY_BEGIN\n CELLSTRING cells.bid 1\n CELLSTRING north.bid 1\n FLUX_BEGIN\n FLUX_VALUE 10\n FLUX_END\n"
       "BOUNDARY_END\n",
       {"Invalid boundary specification", "a second CELLSTRING or NODESTRING", block4, "Line 6: CELLSTRING north.bid 1"}},
      {blk("TIDAL_BEGIN\n CONSTITUENT M2 0.5 10\nTIDAL_END\nHARMONIC_BEGIN\n CONSTITUENT 12.0 0.2 0\nHARMONIC_END\n"),
       {"Invalid boundary specification", "one tidal, harmonic or station sub-block", block4, "Line 9: HARMONIC_BEGIN"}},
      // Two strings on the same faces: a level block and a river block on the south row.
      {blk("WSE_BEGIN\n WSE_CONSTANT 1.0\nWSE_END\n") + blk("FLUX_BEGIN\n FLUX_VALUE 10\nFLUX_END\n"),
       {"ERROR: Two boundary strings claim the same open face", "cells.bid 1", "cells.bid 1", "First shared cell: 1",
        "Each open face takes the forcing of one string only"}},
      // A dated series in a run without a start date would lie 2020 years after the start.
      {blk("WSE_BEGIN\n WSE_CURVE level.tsd\nWSE_END\n"),
       {"Time-series file dated from its own start, in a run without a start date:", "level.tsd",
        "STARTING_DATE_TIME", "cells.bid 1"}},
      // Series whose times do not increase, or lie far beyond any run, and dates that are none.
      {dated + blk("WSE_BEGIN\n WSE_CURVE flat.tsd\nWSE_END\n"),
       {"the times must increase strictly", "flat.tsd", "Record 2, time 0", "Record 1, time 0", "cells.bid 1"},
       {{"flat.tsd", "\"Sea\" \"WSE\" 2 2 \"01/01/2020 00:00:00\"\n0 0\n0 0.2\n"}}},
      {blk("WSE_BEGIN\n WSE_CURVE far.xys\nWSE_END\n"),
       {"series has a time out of range", "far.xys", "Record 1, time -1", "cells.bid 1"},
       {{"far.xys", "XYS 1 2 \"far\"\n-1e30 0\n1 0\n"}}},
      {dated + blk("WSE_BEGIN\n WSE_CURVE y5.tsd\nWSE_END\n"), {"reference date in TSD file", "y5.tsd", "01/01/99999"},
       {{"y5.tsd", "\"Sea\" \"WSE\" 2 2 \"01/01/99999 00:00:00\"\n0 0\n3600 0.2\n"}}},
      {"STARTING_DATE_TIME 99999-01-01 00:00:00\n", {"Could not read date", "STARTING_DATE_TIME 99999-01-01"}},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    const fs::path dir = scratch_dir("bndfault" + std::to_string(++k));
    for (const auto& [name, text] : c.files) write_file(dir / name, text);
    const ProcessResult r = run_in(dir, c.cards);
    EXPECT_EQ(r.status, 1) << r.out;
    expect_in_order(r.out, c.expect);
    EXPECT_EQ(r.out.find("Press any key"), std::string::npos);
  }
}

// An interpolation order beyond those the series take is lowered to the highest, and the
// run goes on after one warning naming the card.
TEST(BndProgram, an_order_beyond_range_is_lowered_with_a_warning) {
  const ProcessResult r = run_case(blk("WSE_BEGIN\n WSE_CONSTANT 0.0\n TIME_INTERP_ORDER 99\nWSE_END\n"), "bndorder");
  EXPECT_EQ(r.status, 0) << r.out;
  expect_in_order(r.out, {"WARNING: Card value out of range: 99, taken as 3", "Allowed: 1 to 3",
                          "Card: TIME_INTERP_ORDER, line 8"});
}

// Lines a block takes and that act on nothing are said to have no effect, and the run
// goes on: a salinity line in a block (the salinity comes with the string's series)
// and the output switch of a string that is not nested (only nested strings write the
// values they take from their parent).
TEST(BndProgram, lines_of_no_effect_in_a_block_are_warned_of) {
  const ProcessResult r =
      run_case(blk("SALINITY_BLOCK\nWSE_BEGIN\n WSE_CONSTANT 0.0\n WSE_OUTPUT ON\nWSE_END\n"), "bndnoeffect");
  EXPECT_EQ(r.status, 0) << r.out;
  expect_in_order(r.out, {"WARNING: SALINITY_BLOCK in a boundary block has no effect (line 6)",
                          "WARNING: WSE_OUTPUT has no effect on a string that is not nested",
                          "boundary block at line 4"});
}

// A well-formed tidal boundary is read (the start date stands after it), set up and
// carried through the flow step to the end of the run.
TEST(BndProgram, a_tidal_string_runs_to_the_end) {
  const ProcessResult r = run_case(blk("TIDAL_BEGIN\n CONSTITUENT M2 0.5 10\nTIDAL_END\n") +
                                       "STARTING_DATE_TIME 2017-03-01 00:00:00\n",
                                   "bndtidalrun");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("not found"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("no nodal factors"), std::string::npos) << r.out;
}

TEST(BndProgram, no_start_date_warns_with_the_year_used) {
  const ProcessResult r = run_case(blk("TIDAL_BEGIN\n CONSTITUENT M2 0.5 10\nTIDAL_END\n"), "bndyear0");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("WARNING: Tidal constituents: no nodal factors for the year 0"), std::string::npos) << r.out;
  const ProcessResult late = run_case(blk("TIDAL_BEGIN\n CONSTITUENT M2 0.5 10\nTIDAL_END\n") +
                                          "STARTING_DATE_TIME 2070-03-01 00:00:00\n",
                                      "bndyear2070");
  EXPECT_NE(late.out.find("no nodal factors for the year 2070"), std::string::npos) << late.out;
}

// A string of a PRYL file is named by its group's path, whose id stands in brackets,
// "Sea (2)"; a bracket left open or empty names none, and the string takes the id 1.
TEST(BndProgram, a_path_whose_brackets_name_no_id_takes_the_id_1) {
  for (const std::string group : {"Sea (", "Sea ()"}) {
    SCOPED_TRACE(group);
    const fs::path dir = scratch_dir("bndpath");
    pryl_strings(dir / "sea.h5", {{group, {1, 2, 3}, {}}});
    const ProcessResult r = run_in(dir, "BOUNDARY_BEGIN\n CELLSTRING sea.h5 \"" + group +
                                            "\"\n WSE_BEGIN\n  WSE_CONSTANT 0.0\n WSE_END\nBOUNDARY_END\n");
    EXPECT_EQ(r.status, 0) << r.out;
    expect_in_order(r.out, {"    Single Water Level Boundary:  1", "      Cellstring Path:          " + group,
                            "      Boundary Cells:                3"});
  }
}

}  // namespace
