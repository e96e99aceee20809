// Temperature cards: each card into its setting, the synonyms, the checked values, the
// cards read without effect, and the temperature section of the settings summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boundaries/bnd_fixtures.h"
#include "input/card_parsers.h"
#include "model/out_def.h"
#include "salinity/sal_fixtures.h"
#include "temperature/temperature.h"

namespace {

// Creates the two files that the initial-condition cards name. The tests using them compare only
// the stored method, path and dataset, so no field data is needed in them.
fs::path case_dir(const std::string& tag) {
  const fs::path dir = scratch_dir(tag);
  for (const char* f : {"ic.h5", "points.txt"}) write_file(dir / f, "");
  return dir;
}

// Passes only the HEAT_CARDS table to the shared reader. HEAT_DEFAULT is left to the caller, which
// runs it first so that each check starts from known settings.
bool read_heat_cards(Model& m, const std::string& text) { return sal_test::read_cards_with(m, text, HEAT_CARDS); }

}  // namespace

TEST(HeatCards, defaults_leave_temperature_off_at_ten_degrees) {
  Model m;
  HEAT_DEFAULT(m);
  const HEAT_DEF& h = m.heat;
  EXPECT_FALSE(h.CALC_HEAT);
  EXPECT_FLOAT_EQ(h.WATER_HEAT, 10.0f);
  EXPECT_EQ(h.HEAT_IC_METHOD, 1);
  EXPECT_EQ(h.HEAT_MAX_ITERATIONS, 30);
  EXPECT_FLOAT_EQ(h.HEAT_TOLERANCE, 1.0e-5f);
  EXPECT_FLOAT_EQ(h.HEAT_SCHMIDT_NUMBER, 1.0f);
  EXPECT_EQ(h.NHEATSTR, 0);
}

TEST(HeatCards, every_card_and_synonym_into_its_setting) {
  struct Case {
    std::string line;
    // A plain function pointer, so the lambdas below can capture nothing. A check that needs the
    // case directory has to get it from the model, as the HEAT_IC_ASCII one does through FLOWPATH.
    void (*check)(const Model&);
  };
  const std::vector<Case> cases = {
      {"CALC_HEAT ON", [](const Model& m) { EXPECT_TRUE(m.heat.CALC_HEAT); }},
      {"CALC_TEMPERATURE ON", [](const Model& m) { EXPECT_TRUE(m.heat.CALC_HEAT); }},
      {"WATER_HEAT 15.5", [](const Model& m) {
         EXPECT_FLOAT_EQ(m.heat.WATER_HEAT, 15.5f);
         // The one card also sets the water temperature held by the flow, so both copies must
         // agree.
         EXPECT_FLOAT_EQ(m.flow.TEMPW, 15.5f);
       }},
      {"HEAT_SCHMIDT_NUMBER 0.5", [](const Model& m) { EXPECT_FLOAT_EQ(m.heat.HEAT_SCHMIDT_NUMBER, 0.5f); }},
      {"HEAT_MAX_ITERATIONS 9", [](const Model& m) { EXPECT_EQ(m.heat.HEAT_MAX_ITERATIONS, 9); }},
      {"HEAT_MAX_ITER 8", [](const Model& m) { EXPECT_EQ(m.heat.HEAT_MAX_ITERATIONS, 8); }},
      {"TEMPERATURE_MAX_ITER 7", [](const Model& m) { EXPECT_EQ(m.heat.HEAT_MAX_ITERATIONS, 7); }},
      {"HEAT_IC_CONSTANT 12", [](const Model& m) {
         EXPECT_FLOAT_EQ(m.heat.WATER_HEAT, 12.0f);
         // 1 is the default too: the constant card must end in the same method that a run without
         // cards has.
         EXPECT_EQ(m.heat.HEAT_IC_METHOD, 1);
       }},
      {"HEAT_IC 4", [](const Model& m) { EXPECT_FLOAT_EQ(m.heat.WATER_HEAT, 4.0f); }},
      {"HEAT_IC_DATASET ic.h5 \"T/IC\"", [](const Model& m) {
         EXPECT_EQ(m.heat.HEAT_IC_METHOD, 2);
         EXPECT_EQ(fs::path(m.heat.HEAT_IC_FILE).filename(), "ic.h5");
         EXPECT_EQ(m.heat.HEAT_IC_PATH, "T/IC");
       }},
      {"TEMPERATURE_IC_DATASET ic.h5 \"T/IC\"", [](const Model& m) { EXPECT_EQ(m.heat.HEAT_IC_METHOD, 2); }},
      {"HEAT_IC_ASCII points.txt", [](const Model& m) {
         EXPECT_EQ(m.heat.HEAT_IC_METHOD, 3);
         // FLOWPATH and the file name are joined with nothing between them, so this relies on the
         // slash that the loop below puts at the end of FLOWPATH.
         EXPECT_EQ(m.heat.HEAT_IC_ASCII, m.tav.FLOWPATH + "points.txt");
       }},
      {"HEAT_IC_SCATTERSET points.txt", [](const Model& m) { EXPECT_EQ(m.heat.HEAT_IC_METHOD, 3); }},
      {"TEMPERATURE_IC_ASCII points.txt", [](const Model& m) { EXPECT_EQ(m.heat.HEAT_IC_METHOD, 3); }},
      {"HEAT_OUT_TIMES_LIST 3", [](const Model& m) { EXPECT_EQ(m.out.OUTLIST(OUT_GROUP_TEMP).SERIES, 3); }},
  };
  const fs::path dir = case_dir("heat_cards_each");
  // Each card gets a fresh model, because synonyms share a setting: with one model, a value left
  // by HEAT_MAX_ITERATIONS could hide a HEAT_MAX_ITER that did nothing. The values 9, 8 and 7
  // differ from each other and from the default of 30 for the same reason.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Model m;
    HEAT_DEFAULT(m);
    m.tav.FLOWPATH = dir.string() + "/";
    // The assertion ends the whole test at the first card not read, so the check never runs on
    // bare defaults.
    ASSERT_TRUE(read_heat_cards(m, c.line));
    c.check(m);
  }
}

// The switch leaves the initial-condition method as the cards before it set it.
TEST(HeatCards, the_switch_keeps_the_initial_field_chosen_before_it) {
  Model m;
  HEAT_DEFAULT(m);
  m.tav.FLOWPATH = case_dir("heat_cards_switch").string() + "/";
  // The order matters: the scatter card sets method 3 first, and a switch that restored the
  // defaults would bring it back to 1.
  read_heat_cards(m, "HEAT_IC_ASCII points.txt\nCALC_HEAT ON\n");
  EXPECT_EQ(m.heat.HEAT_IC_METHOD, 3);
}

TEST(HeatCards, a_schmidt_number_of_zero_or_less_stops_the_run) {
  // Zero itself is refused, not just negative values.
  for (const char* line : {"HEAT_SCHMIDT_NUMBER 0", "HEAT_SCHMIDT_NUMBER -1"}) {
    Model m;
    HEAT_DEFAULT(m);
    expect_stop_with([&] { read_heat_cards(m, line); }, {line, "The Schmidt number must be above 0"}, line);
  }
}

// Cell-string cards, boundary blocks (their lines never reach the card loop) and the
// interval card are read and remembered for one warning at set-up.
TEST(HeatCards, cards_without_effect_are_read_and_remembered) {
  Model m;
  HEAT_DEFAULT(m);
  // The first block is opened by TEMPERATURE_BEGIN and closed by HEAT_BOUNDARY_END, the second is
  // closed by a bare END, so the end card need not match the opening name. CALC_HEAT ON comes last
  // to show that reading goes on after both blocks.
  ASSERT_TRUE(read_heat_cards(m,
                              "HEAT_CELLSTRING cells.h5 \"West\"\n"
                              "TEMPERATURE_BEGIN\n"
                              "  TEMPERATURE_CONSTANT 10\n"
                              "HEAT_BOUNDARY_END\n"
                              "HEAT_BOUNDARY_BEGIN\n"
                              "  whatever 1\n"
                              "END\n"
                              "TEMPERATURE_CALC_INTERVAL 600\n"
                              "CALC_HEAT ON\n"));
  EXPECT_TRUE(m.heat.CALC_HEAT);
  // The names stand in reading order and as written. A block is entered once, by its opening card,
  // and neither TEMPERATURE_CONSTANT nor the unknown line inside a block appears.
  EXPECT_EQ(m.heat.HEATUNUSED, (std::vector<std::string>{"HEAT_CELLSTRING", "TEMPERATURE_BEGIN",
                                                          "HEAT_BOUNDARY_BEGIN", "TEMPERATURE_CALC_INTERVAL"}));
  EXPECT_EQ(m.heat.NHEATSTR, 0);
}

// A temperature block is read to its end card however long it is, and stops the run
// when the cards end first.
TEST(HeatCards, a_boundary_block_is_read_to_its_end_card) {
  Model m;
  HEAT_DEFAULT(m);
  std::string text = "TEMPERATURE_BEGIN\n";
  for (int i = 0; i < 12; ++i) text += "  TEMPERATURE_CONSTANT 10\n";
  EXPECT_TRUE(read_heat_cards(m, text + "HEAT_BOUNDARY_END\nCALC_HEAT ON\n"));
  EXPECT_TRUE(m.heat.CALC_HEAT);
  // A second model, since the first already has CALC_HEAT on from the complete block.
  Model mc;
  HEAT_DEFAULT(mc);
  expect_stop_with([&] { read_heat_cards(mc, text + "END_PARAMETERS\n"); },
                   {"Block TEMPERATURE_BEGIN without its end card", "The block begins at line 1 of the card file",
                    "Line 14: END_PARAMETERS", "End card: HEAT_BOUNDARY_END or END"},
                   "the cards end first");
}

TEST(HeatPrint, the_summary_names_the_initial_field_and_the_iterations) {
  const fs::path dir = case_dir("heat_print");
  struct Case {
    std::string cards;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"", {"Temperature Transfer:      OFF"}},
      {"CALC_HEAT ON\nWATER_HEAT 18\n",
       {"Temperature Transfer:      ON", "  Initial Water Temperature            18.000",
        "  Temperature Max Iterations:    30"}},
      {"CALC_HEAT ON\nHEAT_IC_DATASET ic.h5 \"T/IC\"\n",
       {"  Initial Condition File:       " + dir.string() + "/ic.h5", "  Initial Condition Dataset:    T/IC"}},
      {"CALC_HEAT ON\nHEAT_IC_ASCII points.txt\n",
       {"  Initial Condition Scatter:    " + dir.string() + "/points.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    // Made anew for each case, so a line printed by an earlier case cannot satisfy a later one.
    CapturedMessages cap;
    Model m;
    HEAT_DEFAULT(m);
    m.tav.FLOWPATH = dir.string() + "/";
    read_heat_cards(m, c.cards);
    HEAT_PRINT(m);
    for (const std::string& l : c.lines) {
      // The added newline ties the match to the end of the printed line: an iteration limit of 30
      // would not be found in 300. The start of the line is left open.
      EXPECT_NE(cap.screen().find(l + "\n"), std::string::npos) << l << "\n" << cap.screen();
      EXPECT_NE(cap.diag_file().find(l + "\n"), std::string::npos) << l;
    }
  }
}
