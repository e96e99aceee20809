// The dredging cards through the card loop: operations and placement areas in card
// order, the trigger rules of the option word, units, comments, blocks of any length,
// and every refusal with its message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dredge/dredge_fixtures.h"

using namespace dredge_test;

namespace {

// `k` is the 1-based number of the operation in card order. The reference points into the model
// and is valid only while that model lives and its operation list is not resized.
const DREDGE_OPERATION& op(const Model& m, int k) { return m.dredge.DREDGE_OPERATIONS(k); }

// One operation block around the lines of a dredge block; lines without any trigger
// card get a depth trigger at the datum, since every operation needs its trigger.
std::string operation(const std::string& dredge_lines, const std::string& more = "") {
  // Any card starting with TRIGGER_ suppresses the default, even an incomplete set, so a case with
  // TRIGGER_PERCENT alone reaches the reader exactly as written. The text in `more` is not
  // searched.
  const std::string trigger =
      dredge_lines.find("TRIGGER_") == std::string::npos ? "TRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 0\n" : "";
  // The default trigger goes last in the dredge block, after which the option word is DEPTH.
  // `more` lands after DREDGE_END but inside the operation, the place for NAME and the placement
  // blocks.
  return "DREDGE_OPERATION_BEGIN\nDREDGE_BEGIN\n" + dredge_lines + trigger + "DREDGE_END\n" + more +
         "DREDGE_OPERATION_END\n";
}

// One accepted input. `cards` is the text without END_PARAMETERS, which read_cards appends, and
// `check` receives the filled model together with everything printed while reading.
struct CardCase {
  const char* what;
  std::string cards;
  std::function<void(const Model&, const std::string& screen)> check;
};

// One foot in metres, the unit in which depths and thicknesses are stored; areas and volumes take
// its powers.
const float FT = 0.3048f;

// The table is built on the first call and kept. Its checks capture nothing and see only the model
// and screen text passed to them, so the cases do not depend on each other.
const std::vector<CardCase>& card_cases() {
  static const std::vector<CardCase> cases = {
      {"no operation block leaves dredging off; the interval is in minutes",
       "DREDGE_UPDATE_INTERVAL 10\n",
       [](const Model& m, const std::string&) {
         // DREDGING is switched on by an operation block, not by the mere presence of a dredging
         // card such as the interval.
         EXPECT_FALSE(m.dredge.DREDGING);
         EXPECT_EQ(m.dredge.NDREDGE_OPERATIONS, 0);
         EXPECT_EQ(m.dredge.DREDGE_OPERATIONS.size(), 0);
         // The field is held in minutes, so a bare 10 stays 10, while 0.5 hrs becomes 30 and 90
         // sec becomes 1.5 in the next two cases.
         EXPECT_FLOAT_EQ(m.dredge.DREDGE_UPDATE_INTERVAL, 10.0f);
       }},
      {"the interval in the unit written after it", "DREDGE_UPDATE_INTERVAL 0.5 hrs\n",
       [](const Model& m, const std::string&) { EXPECT_FLOAT_EQ(m.dredge.DREDGE_UPDATE_INTERVAL, 30.0f); }},
      {"the interval in seconds", "DREDGE_UPDATE_INTERVAL 90 sec ! a note\n",
       [](const Model& m, const std::string&) { EXPECT_FLOAT_EQ(m.dredge.DREDGE_UPDATE_INTERVAL, 1.5f); }},
      {"an operation with its trigger alone has the creation values",
       "DREDGE_OPERATION_BEGIN\nDREDGE_BEGIN\nTRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 0\nDREDGE_END\n"
       "DREDGE_OPERATION_END\n",
       [](const Model& m, const std::string& screen) {
         EXPECT_TRUE(m.dredge.DREDGING);
         ASSERT_EQ(m.dredge.DREDGE_OPERATIONS.size(), 1);
         const DREDGE_OPERATION& o = op(m, 1);
         EXPECT_EQ(o.NAME, "no_name");
         EXPECT_FALSE(o.OPERATION_ACTIVE);
         // The trigger cards map to numbers: DEPTH 1, VOLUME 2, PERCENT 3 and TIME_PERIODS 4, as
         // the cases of this table show between them.
         EXPECT_EQ(o.TRIGGER_METHOD, 1);
         // Start method 1 and distribution 1 are what an operation has without the cards;
         // START_METHOD CELL and DISTRIBUTION PERCENT turn them into 2.
         EXPECT_EQ(o.START_METHOD, 1);
         EXPECT_EQ(o.START_CELL, 1);
         EXPECT_EQ(o.DREDGE_CELL_INC, 1);
         EXPECT_EQ(o.DISTRIBUTION, 1);
         // No area has been read, yet the placement arrays checked below already have one element
         // holding the creation values. Code that walks the areas has to go by this count and not
         // by the array sizes.
         EXPECT_EQ(o.NUM_PLACEMENT_AREAS, 0);
         EXPECT_EQ(o.DREDGE_RATE, 0.0f);
         EXPECT_EQ(values(o.PLACEMENT_APPROACH), std::vector<int>{1});
         EXPECT_EQ(values(o.PLACEMENT_START_CELL), std::vector<int>{1});
         // -999 marks a limit or an allocation that was not given, which keeps 0 free as a real
         // value.
         EXPECT_EQ(values(o.PLACEMENT_THICKNESS), std::vector<float>{-999.0f});
         EXPECT_EQ(values(o.PLACEMENT_DEPTH), std::vector<float>{-999.0f});
         EXPECT_EQ(values(o.DREDGEPLACEMENTALLOCATION), std::vector<float>{-999.0f});
         EXPECT_EQ(o.DREDGEPLACEAREAFILE.size(), 1);
         ASSERT_EQ(o.PLACEMENT_LIMIT.size1(), 1);
         ASSERT_EQ(o.PLACEMENT_LIMIT.size2(), 1);
         EXPECT_EQ(o.PLACEMENT_LIMIT(1, 1), -999.0f);
         // The padding before the number is part of the expected text, so a change of the output
         // format fails here.
         EXPECT_NE(screen.find(" ndredge_operations =            1\n"), std::string::npos) << screen;
       }},
      {"names, datasets, methods and units",
       operation("DEPTH_DATASET source.h5 \"Data/Dredge depth\"\nSTART_METHOD CELL\nSTART_CELL 7\n"
                 "DREDGE_RATE 8640 m^3/day\nTRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 6 ft\nDISTRIBUTION PERCENT\n",
                 "NAME A_name_of_forty_characters_is_cut_at_32\n"
                 "PLACEMENT_BEGIN\nAREA near.h5 Data/Near\nPLACEMENT_METHOD CELL\nSTART_CELL 12\n"
                 "DISTRIBUTION_PERCENTAGE 40\nDEPTH_LIMIT 2\nTHICKNESS_LIMIT 3 ft\nPLACEMENT_END\n"
                 "PLACEMENT_BEGIN\nAREA far.h5 Data/Far\nPLACEMENT_END\n"),
       [](const Model& m, const std::string& screen) {
         const DREDGE_OPERATION& o = op(m, 1);
         // Names are cut to 32 characters without a message: the last word kept is "cu" of "cut".
         EXPECT_EQ(o.NAME, "A_name_of_forty_characters_is_cu");
         EXPECT_EQ(o.DREDGEAREAFILE, "source.h5");
         // The quotes are needed because the path contains a blank; they are removed and the blank
         // stays.
         EXPECT_EQ(o.DREDGEAREAPATH, "Data/Dredge depth");
         EXPECT_EQ(o.START_METHOD, 2);
         // START_CELL means a different field in each block: 7 from the dredge block goes here, 12
         // from the placement block goes to PLACEMENT_START_CELL.
         EXPECT_EQ(o.START_CELL, 7);
         // The rate is held in m^3/day, so naming that unit on the card leaves the number as it
         // is.
         EXPECT_FLOAT_EQ(o.DREDGE_RATE, 8640.0f);
         EXPECT_EQ(o.TRIGGER_METHOD, 1);
         EXPECT_FLOAT_EQ(o.TRIGGER_DEPTH, 6.0f * FT);
         EXPECT_EQ(o.DISTRIBUTION, 2);
         ASSERT_EQ(o.NUM_PLACEMENT_AREAS, 2);
         // Each placement block lengthens the area arrays by one and keeps the earlier elements.
         // The second block gives nothing but its dataset, so every other field of area 2 shows
         // its creation value.
         EXPECT_EQ(values(o.DREDGEPLACEAREAFILE), (std::vector<std::string>{"near.h5", "far.h5"}));
         EXPECT_EQ(values(o.DREDGEPLACEAREAPATH), (std::vector<std::string>{"Data/Near", "Data/Far"}));
         EXPECT_EQ(values(o.PLACEMENT_APPROACH), (std::vector<int>{2, 1}));
         EXPECT_EQ(values(o.PLACEMENT_START_CELL), (std::vector<int>{12, 1}));
         EXPECT_EQ(values(o.DREDGEPLACEMENTALLOCATION), (std::vector<float>{40.0f, -999.0f}));
         EXPECT_EQ(values(o.PLACEMENT_DEPTH), (std::vector<float>{2.0f, -999.0f}));
         ASSERT_EQ(o.PLACEMENT_THICKNESS.size(), 2);
         // Checked element by element because the conversion from feet rounds; the unconverted
         // values around it can be compared exactly as whole vectors.
         EXPECT_FLOAT_EQ(o.PLACEMENT_THICKNESS(1), 3.0f * FT);
         EXPECT_EQ(o.PLACEMENT_THICKNESS(2), -999.0f);
         // The order matters as much as the texts: the dredge block is echoed first, then each
         // placement block with the area count before and after it, 0 to 1 and 1 to 2.
         expect_in_order(screen, {"   Dredge file: source.h5\n", "   Dredge path: Data/Dredge depth\n",
                                  " IN placement block num areas =            0\n",
                                  " and updated to num areas =            1\n", " num ar set to:            1\n",
                                  " IN placement block num areas =            1\n",
                                  " and updated to num areas =            2\n", " num ar set to:            2\n"});
       }},
      {"time periods in hours",
       operation("TRIGGER_METHOD TIME_PERIODS\nTRIGGER_TIME_PERIODS 2 0 12 24 36\n"),
       [](const Model& m, const std::string&) {
         const DREDGE_OPERATION& o = op(m, 1);
         EXPECT_EQ(o.TRIGGER_METHOD, 4);
         EXPECT_EQ(o.NUM_TRIGGER_PERIODS, 2);
         // After the count the times are read as pairs of start and finish, so 2 0 12 24 36 means
         // 0 to 12 and 24 to 36 hours and is sorted into one array of starts and one of finishes.
         EXPECT_EQ(values(o.TRIGGER_START), (std::vector<float>{0.0f, 24.0f}));
         EXPECT_EQ(values(o.TRIGGER_FINISH), (std::vector<float>{12.0f, 36.0f}));
       }},
      {"time periods in days, the buffers as written",
       operation("TRIGGER_METHOD TIME_PERIODS\nTRIGGER_TIME_PERIODS 2 0 12 24 36 days ! note\n"),
       [](const Model& m, const std::string&) {
         const DREDGE_OPERATION& o = op(m, 1);
         // The unit behind the last time applies to all of them: 24 days are 576 hours, and the
         // finishes of 12 and 36 days become 288 and 864.
         EXPECT_EQ(values(o.TRIGGER_START), (std::vector<float>{0.0f, 576.0f}));
         EXPECT_EQ(values(o.TRIGGER_FINISH), (std::vector<float>{288.0f, 864.0f}));
         EXPECT_EQ(m.dredge.NUM_PERIODS, 2);
         // The buffers on the model keep the numbers as written on the card, 12 and 36. Only the
         // operation's own arrays are in hours, so the buffers must not be used as times without
         // the unit.
         EXPECT_EQ(values(m.dredge.TRIGGER_FINISH), (std::vector<float>{12.0f, 36.0f}));
       }},
      {"a count of 0 or less gives the time trigger without periods",
       operation("TRIGGER_METHOD TIME_PERIODS\nTRIGGER_TIME_PERIODS 0\n") +
           operation("TRIGGER_TIME_PERIODS -1 ! none\n"),
       [](const Model& m, const std::string&) {
         // The count is kept as written, even when negative, and no times are looked for. Code
         // that loops over the periods must therefore accept a count of 0 or -1 with empty arrays.
         // The second operation gets the time trigger without a method card of its own.
         for (int k = 1; k <= 2; ++k) {
           EXPECT_EQ(op(m, k).TRIGGER_METHOD, 4) << k;
           EXPECT_EQ(op(m, k).TRIGGER_START.size(), 0) << k;
         }
         EXPECT_EQ(op(m, 1).NUM_TRIGGER_PERIODS, 0);
         EXPECT_EQ(op(m, 2).NUM_TRIGGER_PERIODS, -1);
       }},
      {"the percentage trigger in either order of its cards, the second order warned of",
       operation("TRIGGER_METHOD PERCENT\nTRIGGER_DEPTH 3\nTRIGGER_PERCENT 50\n") +
           operation("TRIGGER_METHOD PERCENT\nTRIGGER_PERCENT 40\nTRIGGER_DEPTH 2\n"),
       [](const Model& m, const std::string& screen) {
         EXPECT_EQ(op(m, 1).TRIGGER_METHOD, 3);
         EXPECT_FLOAT_EQ(op(m, 1).TRIGGER_DEPTH, 3.0f);
         EXPECT_FLOAT_EQ(op(m, 1).TRIGGER_PERCENT, 50.0f);
         // A depth read after the percentage must not turn the operation back into a plain depth
         // trigger. The method stays 3 and both values are kept, whatever their order.
         EXPECT_EQ(op(m, 2).TRIGGER_METHOD, 3);
         EXPECT_FLOAT_EQ(op(m, 2).TRIGGER_DEPTH, 2.0f);
         EXPECT_FLOAT_EQ(op(m, 2).TRIGGER_PERCENT, 40.0f);
         expect_in_order(screen, {"WARNING: Dredge operation 2: TRIGGER_DEPTH follows TRIGGER_PERCENT\n",
                                  "  The operation keeps its PERCENT trigger, with this depth\n"});
         // Depth before percentage is the expected order and passes without a warning.
         EXPECT_EQ(screen.find("Dredge operation 1: TRIGGER_DEPTH"), std::string::npos) << screen;
       }},
      {"a limit of -999 is one not given, taken silently; one below it is warned of",
       operation("TRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 1\n",
                 "PLACEMENT_BEGIN\nAREA a.h5 A\nTHICKNESS_LIMIT -999\nDEPTH_LIMIT -999\nPLACEMENT_END\n"
                 "PLACEMENT_BEGIN\nAREA b.h5 B\nTHICKNESS_LIMIT -1e30\nDEPTH_LIMIT 2\nPLACEMENT_END\n"
                 "PLACEMENT_BEGIN\nAREA c.h5 C\nTHICKNESS_LIMIT 0\nPLACEMENT_END\n"),
       [](const Model& m, const std::string& screen) {
         const DREDGE_OPERATION& o = op(m, 1);
         // A limit of 0 is a real one and stays 0, whereas -1e30 is stored as -999 like a limit
         // that was left out, so later code has a single mark to test for.
         EXPECT_EQ(values(o.PLACEMENT_THICKNESS), (std::vector<float>{-999.0f, -999.0f, 0.0f}));
         EXPECT_EQ(values(o.PLACEMENT_DEPTH), (std::vector<float>{-999.0f, 2.0f, -999.0f}));
         expect_in_order(screen, {"WARNING: Dredge operation 1, placement area 2: THICKNESS_LIMIT -1.00000002E+30 m gives "
                                  "no thickness limit\n",
                                  "  -999 m or less marks a limit not given\n", "  Card: THICKNESS_LIMIT, line 13"});
         // One warning in total: neither the two exact -999 limits of area 1 nor the 0 of area 3
         // may cause another.
         EXPECT_EQ(count_in(screen, "gives no"), 1u) << screen;
       }},
      {"the option word carries over to the next operation",
       operation("TRIGGER_METHOD VOLUME\nTRIGGER_VOLUME 500\n") + operation("TRIGGER_VOLUME 2 ft^3\n"),
       [](const Model& m, const std::string&) {
         EXPECT_EQ(op(m, 1).TRIGGER_METHOD, 2);
         EXPECT_FLOAT_EQ(op(m, 1).TRIGGER_VOLUME, 500.0f);
         // The second operation has no TRIGGER_METHOD card. The word VOLUME left by the first one
         // is still in force when its TRIGGER_VOLUME is read.
         EXPECT_EQ(op(m, 2).TRIGGER_METHOD, 2);
         // Volumes convert with the cube of the foot: 2 ft^3 is about 0.0566 m^3.
         EXPECT_NEAR(op(m, 2).TRIGGER_VOLUME, 2.0f * FT * FT * FT, 1e-6f);
         // The word belongs to the model and not to an operation, which is why it outlives the
         // block that set it.
         EXPECT_EQ(m.dredge.OPTION_WORD, "VOLUME");
       }},
      {"comments pass silently, unknown words and \"*\" lines are reported",
       "DREDGE_OPERATION_BEGIN\n! a note\n# another\n\n*star\nDREDGE_UPDATE_INTERVAL 9\n"
       "DREDGE_BEGIN\n*dstar\nDREDGE_RATE 10\nTRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 0\nDREDGE_END\n"
       "PLACEMENT_BEGIN\nNOT_A_CARD 1\nPLACEMENT_END\nDREDGE_OPERATION_END\nNAME outside\n",
       [](const Model& m, const std::string& screen) {
         EXPECT_FLOAT_EQ(op(m, 1).DREDGE_RATE, 10.0f);
         // Inside an operation block the interval card is an unknown word. It is reported and the
         // interval stays at 5, the value it had before the cards, instead of becoming 9.
         EXPECT_FLOAT_EQ(m.dredge.DREDGE_UPDATE_INTERVAL, 5.0f);
         // The wording tells where a line was met: the block readers say "not recognized", while
         // the card loop says "not found" for NAME, which is a card only within an operation.
         expect_in_order(screen, {" *star not recognized\n", " DREDGE_UPDATE_INTERVAL not recognized\n",
                                  "WARNING:  *dstar not recognized\n", " NOT_A_CARD not recognized\n",
                                  "NAME not found\n"});
         EXPECT_EQ(screen.find("note"), std::string::npos) << screen;
       }},
      {"several dredge blocks write into the same fields; each operation numbers its own areas",
       operation("DREDGE_RATE 10\nSTART_CELL 4\n") + operation("START_CELL 9\n") +
           "DREDGE_OPERATION_BEGIN\nDREDGE_BEGIN\nDREDGE_RATE 1\nDREDGE_END\nDREDGE_BEGIN\nDREDGE_RATE 2\n"
           "TRIGGER_DEPTH 1\nDREDGE_END\nPLACEMENT_BEGIN\nAREA a.h5 A\nPLACEMENT_END\nDREDGE_OPERATION_END\n",
       [](const Model& m, const std::string&) {
         ASSERT_EQ(m.dredge.NDREDGE_OPERATIONS, 3);
         ASSERT_EQ(m.dredge.DREDGE_OPERATIONS.size(), 3);
         EXPECT_FLOAT_EQ(op(m, 1).DREDGE_RATE, 10.0f);
         EXPECT_EQ(op(m, 1).START_CELL, 4);
         EXPECT_EQ(op(m, 2).START_CELL, 9);
         // The second dredge block overwrites the 1 of the first. The first block has no trigger
         // and is still accepted, because the trigger is required of the operation as a whole.
         // TRIGGER_DEPTH works here without a method card since DEPTH is left over from the
         // operation before.
         EXPECT_FLOAT_EQ(op(m, 3).DREDGE_RATE, 2.0f);
         EXPECT_EQ(op(m, 3).NUM_PLACEMENT_AREAS, 1);
         EXPECT_EQ(op(m, 3).DREDGEPLACEAREAFILE(1), "a.h5");
       }},
  };
  return cases;
}

}  // namespace

TEST(DredgeCards, operations_areas_triggers_and_units_as_the_cards_give_them) {
  for (const CardCase& c : card_cases()) {
    // Capture and model are new for each case, so neither the screen text nor the option word of
    // one case reaches the next.
    CapturedMessages cap;
    Model m;
    read_cards(m, c.cards);
    c.check(m, cap.screen());
    // An assertion inside a check leaves only that check, and its message does not say which case
    // it was, so the name is added here. HasFailure stays true for the rest of the test; the first
    // case named is the one to look at.
    if (HasFailure()) ADD_FAILURE() << "case: " << c.what;
  }
}

// A block of any length is read to its end card; earlier operations keep everything
// when later ones are added.
TEST(DredgeCards, a_long_block_is_read_whole_and_earlier_operations_stay_as_they_were) {
  std::string first = "DREDGE_OPERATION_BEGIN\nNAME first\nDREDGE_BEGIN\n";
  // Comment lines make the block long without setting anything, so a reader with a bound on the
  // lines of a block would miss the cards that follow them.
  for (int i = 0; i < 18; ++i) first += "! line " + std::to_string(i) + "\n";
  first +=
      "DREDGE_RATE 100\nTRIGGER_METHOD TIME_PERIODS\nTRIGGER_TIME_PERIODS 1 2 3\nDISTRIBUTION PERCENT\n"
      "START_METHOD CELL\nSTART_CELL 3\nDREDGE_END\n"
      "PLACEMENT_BEGIN\nAREA a.h5 A\nDEPTH_LIMIT 1\nPLACEMENT_END\nPLACEMENT_BEGIN\nAREA b.h5 B\nPLACEMENT_END\n"
      "DREDGE_OPERATION_END\n";
  CapturedMessages cap;
  Model m;
  // Two more operations make the list grow twice after the first is complete. The first has a
  // name, periods and two areas, so text, scalars and nested arrays all have to survive the
  // growth.
  read_cards(m, first + operation("TRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 4\n") + operation("DREDGE_RATE 5\n"));
  ASSERT_EQ(m.dredge.NDREDGE_OPERATIONS, 3);
  const DREDGE_OPERATION& o = op(m, 1);
  EXPECT_EQ(o.NAME, "first");
  EXPECT_FLOAT_EQ(o.DREDGE_RATE, 100.0f);
  EXPECT_EQ(values(o.TRIGGER_START), std::vector<float>{2.0f});
  EXPECT_EQ(values(o.TRIGGER_FINISH), std::vector<float>{3.0f});
  EXPECT_EQ(o.DISTRIBUTION, 2);
  EXPECT_EQ(o.START_CELL, 3);
  EXPECT_EQ(values(o.DREDGEPLACEAREAFILE), (std::vector<std::string>{"a.h5", "b.h5"}));
  EXPECT_EQ(values(o.PLACEMENT_DEPTH), (std::vector<float>{1.0f, -999.0f}));
  // The two areas of the first operation must not be carried into the second, unlike the option
  // word, which is shared.
  EXPECT_EQ(op(m, 2).NUM_PLACEMENT_AREAS, 0);
  EXPECT_FLOAT_EQ(op(m, 3).DREDGE_RATE, 5.0f);
  // No line of the long block may have been taken for an unknown card, which would show that
  // reading had left the block too early.
  EXPECT_EQ(cap.screen().find("not recognized"), std::string::npos) << cap.screen();
}

TEST(DredgeCards, refusals_name_the_card) {
  // A case that must stop the run. Every entry of `texts` has to appear, in no particular order,
  // both on the screen and in the diagnostic file.
  struct Refusal {
    const char* what;
    std::string cards;
    std::vector<std::string> texts;
  };
  // Several cases turn on the single option word. With VOLUME, then START_METHOD CELL, then
  // TRIGGER_VOLUME, the value card finds CELL and is refused; with no option card before it, the
  // word in the message is blank. Periods are counted in times: 2 periods need 4, so "2 0 12 24"
  // gives 3 of 4, and "soon" ends the list after one. Missing triggers are found when the
  // operation ends, so those messages name the operation and not a card.
  const Refusal cases[] = {
      {"start method in lower case", operation("START_METHOD shallow\n"),
       {"ERROR:  DREDGING_METHOD CARD INPUT NOT RECOGNIZED\n", "Card: START_METHOD"}},
      {"placement method", "DREDGE_OPERATION_BEGIN\nPLACEMENT_BEGIN\nPLACEMENT_METHOD SPREAD\nPLACEMENT_END\n"
                           "DREDGE_OPERATION_END\n",
       {"ERROR:  PLACEMENT_METHOD CARD INPUT NOT RECOGNIZED\n", "SPREAD"}},
      {"distribution", operation("DISTRIBUTION EVEN\n"), {"ERROR:  DISTRIBUTION CARD INPUT NOT RECOGNIZED\n"}},
      {"a value card after another option card",
       operation("TRIGGER_METHOD VOLUME\nSTART_METHOD CELL\nTRIGGER_VOLUME 5000\n"),
       {"ERROR:  Incorrect Card entered for Trigger method: CELL\n", "Card: TRIGGER_VOLUME"}},
      {"a value card before any option card", operation("TRIGGER_DEPTH 2\n"),
       {"ERROR:  Incorrect Card entered for Trigger method:\n"}},
      {"fewer times than periods need", operation("TRIGGER_METHOD TIME_PERIODS\nTRIGGER_TIME_PERIODS 2 0 12 24\n"),
       {"The card gives 3 of the 4 start and finish times of 2 trigger periods", "Card: TRIGGER_TIME_PERIODS"}},
      {"a time that is no number", operation("TRIGGER_METHOD TIME_PERIODS\nTRIGGER_TIME_PERIODS 1 0 soon\n"),
       {"The card gives 1 of the 2 start and finish times of 1 trigger periods"}},
      {"a second list of periods",
       operation("TRIGGER_METHOD TIME_PERIODS\nTRIGGER_TIME_PERIODS 1 0 1\nTRIGGER_TIME_PERIODS 1 2 3\n"),
       {"Dredge operation 1 has a second TRIGGER_TIME_PERIODS card"}},
      {"an unknown time unit", operation("TRIGGER_METHOD TIME_PERIODS\nTRIGGER_TIME_PERIODS 1 0 12 fortnights\n"),
       {"Unknown unit: fortnights"}},
      {"a trigger depth in a unit of time", operation("TRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 2 hr\n"),
       {"Unit hr does not convert to m"}},
      {"a trigger depth without a number", operation("TRIGGER_METHOD DEPTH\nTRIGGER_DEPTH\n"),
       {"ERROR: Invalid Card Specification:\nTRIGGER_DEPTH\n"}},
      {"a negative dredge rate", operation("DREDGE_RATE -5\n"), {"Card value out of range: -5"}},
      {"a negative thickness limit above -999",
       operation("", "PLACEMENT_BEGIN\nAREA a.h5 A\nTHICKNESS_LIMIT -0.5\nPLACEMENT_END\n"),
       {"Card value out of range: -0.5", "Allowed: 0 or more", "Card: THICKNESS_LIMIT"}},
      {"an interval in a unit that is no time", "DREDGE_UPDATE_INTERVAL 0.5 m\n",
       {"Unit m does not convert to min", "Card: DREDGE_UPDATE_INTERVAL"}},
      {"an interval in a word that is no unit", "DREDGE_UPDATE_INTERVAL 0.5 hours-ish\n",
       {"Unknown unit: hours-ish", "Card: DREDGE_UPDATE_INTERVAL"}},
      {"a negative interval", "DREDGE_UPDATE_INTERVAL -5\n", {"Card value out of range", "DREDGE_UPDATE_INTERVAL"}},
      {"an operation without a trigger",
       "! first line\nDREDGE_OPERATION_BEGIN\nNAME Berth\nDREDGE_BEGIN\nDREDGE_RATE 5\nDREDGE_END\n"
       "DREDGE_OPERATION_END\n",
       {"ERROR: Dredge operation 1 (Berth) has no trigger\n", "  No TRIGGER_METHOD card with its value card was read\n",
        "  The operation begins at line 2 of the card file"}},
      {"a method card without its value card",
       "DREDGE_OPERATION_BEGIN\nDREDGE_BEGIN\nTRIGGER_METHOD DEPTH\nTRIGGER_DEPHT 5\nDREDGE_END\nDREDGE_OPERATION_END\n",
       {"ERROR: Dredge operation 1 (no_name) has no trigger\n", "  TRIGGER_METHOD DEPTH has no value card\n"}},
      {"a percentage trigger without its depth", operation("TRIGGER_METHOD PERCENT\nTRIGGER_PERCENT 30\n"),
       {"ERROR: Dredge operation 1 (no_name): the PERCENT trigger needs TRIGGER_PERCENT and TRIGGER_DEPTH\n",
        "  Missing: TRIGGER_DEPTH\n"}},
      {"a percentage trigger without its percentage", operation("TRIGGER_METHOD PERCENT\nTRIGGER_DEPTH 3\n"),
       {"  Missing: TRIGGER_PERCENT\n"}},
      {"an operation block that the file ends in", "DREDGE_OPERATION_BEGIN\nNAME x\n",
       {"Block DREDGE_OPERATION_BEGIN without its end card", "The block begins at line 1", "END_PARAMETERS"}},
      {"a dredge block closed by the operation's end card",
       "DREDGE_OPERATION_BEGIN\nDREDGE_BEGIN\nDREDGE_RATE 1\nDREDGE_OPERATION_END\n",
       {"Block DREDGE_BEGIN without its end card", "Line 4: DREDGE_OPERATION_END", "End card: DREDGE_END"}},
      {"a placement block running into the next one",
       "DREDGE_OPERATION_BEGIN\nPLACEMENT_BEGIN\nAREA a.h5 A\nPLACEMENT_BEGIN\n",
       {"Block PLACEMENT_BEGIN without its end card", "Line 4: PLACEMENT_BEGIN"}},
  };
  for (const Refusal& c : cases) {
    // A new model for each case, since a stopped read leaves its model half filled.
    Model m;
    // stop_of runs the read and returns whether and with which status it stopped, along with both
    // outputs, so the loop can go on to the next refusal.
    const reader_test::Stop s = reader_test::stop_of([&] { read_cards(m, c.cards); });
    // Not an assertion, so that a case which is wrongly accepted still reports its missing texts
    // and the remaining cases are run.
    EXPECT_TRUE(s.stopped) << c.what;
    EXPECT_EQ(s.status, 1) << c.what;
    for (const std::string& t : c.texts) {
      EXPECT_NE(s.screen.find(t), std::string::npos) << c.what << ": missing \"" << t << "\" in\n" << s.screen;
      EXPECT_NE(s.diag.find(t), std::string::npos) << c.what << ": missing \"" << t << "\" in the diagnostic file";
    }
  }
}
