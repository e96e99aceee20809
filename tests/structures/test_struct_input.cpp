// Structure cards a user got wrong, through the program on the small bay: values that
// no structure can have stop the set-up naming the card and its line; values the
// culvert and rubble-mound blocks keep the run going for are warned of naming the card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// Two rows of three cells of 10 m, the middle cell of one row land: full id 2 or 5 is
// no active cell.
const char* const ROW_CART =
    "GRID_NUMBER_CELLS_X 3\nGRID_NUMBER_CELLS_Y 2\nGRID_RESOLUTION_X 10\nGRID_RESOLUTION_Y 10\n"
    "GRID_DEPTHS_BEGIN\n1 -999 1\n1 1 1\nGRID_DEPTHS_END\n";

// A culvert record of the flat card from cell 1 to cell 4 with `length` and `darcy`.
std::string culvert(const std::string& length, const std::string& darcy) {
  return "CULVERT 1 1 4 2 0 1.0 1.0 -1 -1 " + length + " 0.5 0.5 0.5 0.5 " + darcy + " 0.02 0 0\n";
}

}  // namespace

TEST(StructInput, values_no_structure_can_have_stop_the_run_naming_the_card_and_line) {
  struct Case {
    std::string cards;
    std::vector<std::string> words;
    std::vector<CaseFile> files = {};
  };
  const std::string weir_head = "WEIR_BEGIN\nNUMBER_WEIRS 1\nNUM_CELL_WEIRS 1\nCELLS 2\n";
  const Case cases[] = {
      // Beyond single precision, beyond the earth's relief, and negative factors.
      {"WEIR 1 1 2 1.0 1 1 1 1 1e39 1\n",
       {"Card WEIR", "Value is beyond single precision: 1e39 (elevation of structure 1)", "line 4 of bay.tavcards"}},
      {weir_head + "CREST_ELEVATION 2e4\nWEIR_END\n",
       {"Card CREST_ELEVATION in block WEIR_BEGIN", "Value out of range: 2e4 (elevations), allowed -12000 to 12000",
        "line 8 of bay.tavcards"}},
      {culvert("1e39", "0.04"), {"Card CULVERT", "Value is beyond single precision: 1e39 (length of culvert 1)"}},
      {culvert("10", "-0.04"),
       {"Card CULVERT", "Value out of range: -0.04 (Darcy friction factor of culvert 1), allowed at least 0"}},
      {"TIDE_GATE 1 1 2 -1 1 1 1 1 0 1\n",
       {"Card TIDE_GATE", "Value out of range: -1 (distribution coefficients), allowed at least 0"}},
      {"CULVERT_BEGIN\nNUMBER_CULVERTS 1\nOUTFLOW_ANGLES 1e30 0\nCULVERT_END\n",
       {"Card OUTFLOW_ANGLES in block CULVERT_BEGIN", "Value out of range: 1e30", "allowed -360 to 360", "line 6"}},
      // No barrel is higher or wider than the earth's relief.
      {"CULVERT_BEGIN\nNUMBER_CULVERTS 1\nHEIGHT 1e30\nCULVERT_END\n",
       {"Card HEIGHT in block CULVERT_BEGIN", "Value out of range: 1e30 (heights), allowed at most 12000",
        "line 6 of bay.tavcards"}},
      {"CULVERT_BEGIN\nNUMBER_CULVERTS 1\nRADIUS 7000\nCULVERT_END\n",
       {"Card RADIUS in block CULVERT_BEGIN", "Value out of range: 7000 (radii), allowed at most 6000", "line 6"}},
      {"CULVERT 1 1 4 2 0 1.0 1e30 -1 -1 10 0.5 0.5 0.5 0.5 0.04 0.02 0 0\n",
       {"Card CULVERT", "Value out of range: 1e30 (height of culvert 1), allowed at most 12000", "line 4"}},
      // A barrel opens into the cells it joins (sides of 10 m): one wider took more water
      // than they hold and diverged naming no card; one higher never ran full.
      {"CULVERT_BEGIN\nNUMBER_CULVERTS 1\nCELLS 1 4\nTYPE CIRCULAR\nRADIUS 6000\nLENGTH 10\nCULVERT_END\n",
       {"Culvert 1: its barrel is larger than the cells it joins",
        "Barrel diameter: 12000 m; the longest side of its bay-end cell 1: 10 m",
        "Card RADIUS in block CULVERT_BEGIN, line 8 of bay.tavcards"}},
      {"CULVERT_BEGIN\nNUMBER_CULVERTS 1\nCELLS 1 4\nWIDTH 12000\nHEIGHT 1\nLENGTH 10\nCULVERT_END\n",
       {"its barrel is larger than the cells it joins", "Barrel width: 12000 m",
        "Card WIDTH in block CULVERT_BEGIN, line 7"}},
      {"CULVERT_BEGIN\nNUMBER_CULVERTS 1\nCELLS 1 4\nWIDTH 1\nHEIGHT 12000\nLENGTH 10\nCULVERT_END\n",
       {"its barrel is larger than the cells it joins", "Barrel height: 12000 m",
        "Card HEIGHT in block CULVERT_BEGIN, line 8"}},
      {"CULVERT 1 1 4 2 0 10.5 1.0 -1 -1 10 0.5 0.5 0.5 0.5 0.04 0.02 0 0\n",
       {"its barrel is larger than the cells it joins", "Barrel width: 10.5 m", "Card CULVERT, line 4"}},
      {"RUBBLE_MOUND_BEGIN\nSTRUCTURE_POROSITY_CONSTANT 1.5\nRUBBLE_MOUND_END\n",
       {"Card STRUCTURE_POROSITY_CONSTANT in block RUBBLE_MOUND_BEGIN", "Value out of range: 1.5", "allowed 0 to 1"}},
      {"WEIR 1 1 2 NaN 1 1 1 1 0 1\n", {"Card WEIR", "NaN (distribution coefficients)"}},
      // Cells beyond the grid and cells on land name the card that gave them.
      {"WEIR 1 1 9 1.0 1 1 1 1 0 1\n",
       {"Weir 1: cell 9 is not a cell of the grid", "Card WEIR, line 4 of bay.tavcards"}},
      {"GRID_FILE row.cart\nHYDRO_TIMESTEP 60\nDURATION_RUN 0.0166667\n"
       "WEIR_BEGIN\nNUMBER_WEIRS 1\nNUM_CELL_WEIRS 2\nCELLS 2 5\n"
           "DISTRIBUTION_COEFFICIENT 1 1\nORIENTATION 2\nTYPE 1\nFLOW_COEFFICIENT 1 1\nCREST_ELEVATION 0\nMETH 1\n"
           "WEIR_END\n",
       {"Problem mapping cell from full grid to active", "Cell:",
        "Card CELLS in block WEIR_BEGIN, line 7 of bay.tavcards (Weir 1)"},
       {{"row.cart", ROW_CART}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    expect_stop(run_bay_cards(c.cards, c.files), c.words);
  }
}

// The culvert block raises friction values and loss coefficients to their least values,
// and the rubble-mound block takes the Sidiropoulou coefficients for a method it does not
// know: one warning each naming the card.
TEST(StructInput, values_a_block_keeps_the_run_going_for_are_warned_of_naming_the_card) {
  const CaseRun run = run_bay_cards(
      "CULVERT_BEGIN\nNUMBER_CULVERTS 1\nCELLS 1 4\nWIDTH 0.5\nHEIGHT 0.5\nLENGTH 10\nINVERT_ELEVATIONS -1 -1\n"
      "DARCY_FRICTION_FACTOR -0.5\nENTRY_HEAD_LOSSES -0.2 0.5\nCULVERT_END\n");
  EXPECT_EQ(run.r.status, 0) << run.r.out;
  expect_in_order(run.r.out, {"WARNING: Values of DARCY_FRICTION_FACTOR below 0.001 are raised to it",
                              "Card DARCY_FRICTION_FACTOR in block CULVERT_BEGIN, line 11 of bay.tavcards",
                              "WARNING: Values of ENTRY_HEAD_LOSSES below 0 are raised to it",
                              "Card ENTRY_HEAD_LOSSES in block CULVERT_BEGIN, line 12"});

  const CaseRun mound = run_bay_cards("RUBBLE_MOUND_BEGIN\nFORCHHEIMER_COEFF_METHOD 7\nRUBBLE_MOUND_END\n");
  expect_in_order(mound.r.out, {"WARNING: Card FORCHHEIMER_COEFF_METHOD: method 7 is not 1 (Sidiropoulou), 2 (Kadlec)",
                                "The mounds take the Sidiropoulou coefficients",
                                "Card FORCHHEIMER_COEFF_METHOD in block RUBBLE_MOUND_BEGIN, line 5"});
  // The block names no rubble-mound dataset: the set-up stops on that.
  expect_stop(mound, {"Rubble-mound block: no dataset for RUBBLE_MOUND_DATASET"});
}
