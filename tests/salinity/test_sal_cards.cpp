// Salinity cards: each card into its setting, the synonyms, the checked values, the
// cards read without effect, and the salinity section of the settings summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boundaries/bnd_fixtures.h"
#include "input/card_parsers.h"
#include "model/out_def.h"
#include "salinity/sal_fixtures.h"
#include "salinity/salinity.h"

namespace {

// A case directory holding the files the cards below name.
fs::path case_dir(const std::string& tag) {
  const fs::path dir = scratch_dir(tag);
  // The files are empty, so the cards can name them but no test here can rest on their contents.
  // "cells.h5" of the cell-string card is not among them.
  for (const char* f : {"ic.h5", "curve.h5", "points.txt"}) write_file(dir / f, "");
  return dir;
}

// True only when SAL_CARDS took every line that holds a keyword; lines without one are skipped,
// and an empty text gives true. A line the reader refuses does not end the loop, so later cards
// still take effect.
bool read_sal_cards(Model& m, const std::string& text) { return sal_test::read_cards_with(m, text, SAL_CARDS); }

}  // namespace

TEST(SalCards, defaults_leave_salinity_off_with_a_constant_field_of_35) {
  Model m;
  SAL_DEFAULT(m);
  const SAL_DEF& s = m.sal;
  EXPECT_FALSE(s.SALTRANS);
  EXPECT_EQ(s.SALMAXITER, 30);
  EXPECT_FLOAT_EQ(s.SALTOL, 1.0e-5f);
  EXPECT_FLOAT_EQ(s.SCHMIDTSAL, 1.0f);
  EXPECT_FLOAT_EQ(s.SALIC, 35.0f);
  // Type 1 is the constant field, the same value that SALINITY_IC_CONSTANT sets below; the dataset
  // card gives 2 and the scatter cards give 3.
  EXPECT_EQ(s.SALICTYPE, 1);
  EXPECT_EQ(s.NSALSTR, 0);
}

TEST(SalCards, every_card_into_its_setting) {
  struct Case {
    std::string line;
    // A plain function pointer, so the checks cannot capture the case directory; they take it from
    // m.tav.FLOWPATH instead.
    void (*check)(const Model&);
  };
  const std::vector<Case> cases = {
      {"CALC_SALINITY ON", [](const Model& m) { EXPECT_TRUE(m.sal.SALTRANS); }},
      {"WATER_SALINITY 12.5", [](const Model& m) {
         EXPECT_FLOAT_EQ(m.sal.SALIC, 12.5f);
         // The water properties of the flow take the same salinity.
         EXPECT_FLOAT_EQ(m.flow.SALW, 12.5f);
       }},
      {"SALINITY_SCHMIDT_NUMBER 0.7", [](const Model& m) { EXPECT_FLOAT_EQ(m.sal.SCHMIDTSAL, 0.7f); }},
      {"SALINITY_MAX_ITERATIONS 12", [](const Model& m) { EXPECT_EQ(m.sal.SALMAXITER, 12); }},
      {"SALINITY_MAX_ITER 7", [](const Model& m) { EXPECT_EQ(m.sal.SALMAXITER, 7); }},
      {"SALINITY_MAX_ITERATIONS 0", [](const Model& m) { EXPECT_EQ(m.sal.SALMAXITER, 0); }},
      {"SALINITY_IC_CONSTANT 20", [](const Model& m) {
         EXPECT_FLOAT_EQ(m.sal.SALIC, 20.0f);
         EXPECT_EQ(m.sal.SALICTYPE, 1);
       }},
      {"SALINITY_IC 3", [](const Model& m) { EXPECT_FLOAT_EQ(m.sal.SALIC, 3.0f); }},
      {"SALINITY_IC_DATASET ic.h5 \"Datasets/Salinity\"", [](const Model& m) {
         EXPECT_EQ(m.sal.SALICTYPE, 2);
         // Only the file name is compared, so the check does not depend on how the directory is
         // put before it.
         EXPECT_EQ(fs::path(m.sal.SALICFILE).filename(), "ic.h5");
         EXPECT_EQ(m.sal.SALICPATH, "Datasets/Salinity");
       }},
      {"SALINITY_IC_ASCII points.txt", [](const Model& m) {
         EXPECT_EQ(m.sal.SALICTYPE, 3);
         // A relative name is kept with FLOWPATH put straight in front of it, while the absolute
         // path of the next case stays as written.
         EXPECT_EQ(m.sal.SALSCATFILE, m.tav.FLOWPATH + "points.txt");
       }},
      {"SALINITY_IC_SCATTERSET \"/data/p.txt\"", [](const Model& m) {
         EXPECT_EQ(m.sal.SALICTYPE, 3);
         EXPECT_EQ(m.sal.SALSCATFILE, "/data/p.txt");
       }},
      {"SALT_OUT_TIMES_LIST 2", [](const Model& m) { EXPECT_EQ(m.out.OUTLIST(OUT_GROUP_SALT).SERIES, 2); }},
  };
  const fs::path dir = case_dir("sal_cards_each");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A new model for each card: several cases write the same setting (SALIC, SALICTYPE,
    // SALMAXITER), and a value left by an earlier card could hide one that did nothing.
    Model m;
    SAL_DEFAULT(m);
    // The closing slash is needed because the path and the file name are joined as plain strings.
    m.tav.FLOWPATH = dir.string() + "/";
    ASSERT_TRUE(read_sal_cards(m, c.line));
    c.check(m);
  }
}

TEST(SalCards, a_later_initial_field_card_replaces_an_earlier_one) {
  Model m;
  SAL_DEFAULT(m);
  m.tav.FLOWPATH = "/case/";
  // The first card sets type 3 and the second must bring it back to 1, not just store the 4;
  // otherwise the scatter file would still be chosen.
  read_sal_cards(m, "SALINITY_IC_ASCII p.txt\nSALINITY_IC_CONSTANT 4\n");
  EXPECT_EQ(m.sal.SALICTYPE, 1);
  EXPECT_FLOAT_EQ(m.sal.SALIC, 4.0f);
}

TEST(SalCards, values_out_of_range_stop_the_run_naming_the_card) {
  struct Case {
    std::string line;
    std::vector<std::string> texts;
  };
  // These cases fix the edges of the ranges: a Schmidt number of 0 is already refused, whereas 0
  // iterations is accepted in the test above and only -1 is out of range.
  const std::vector<Case> cases = {
      {"SALINITY_SCHMIDT_NUMBER 0", {"SALINITY_SCHMIDT_NUMBER 0", "The Schmidt number must be above 0"}},
      {"SALINITY_SCHMIDT_NUMBER -2", {"SALINITY_SCHMIDT_NUMBER -2", "The Schmidt number must be above 0"}},
      {"SALINITY_MAX_ITERATIONS -1", {"Invalid Card Specification:\nSALINITY_MAX_ITERATIONS -1", "out of range"}},
      {"SALINITY_MAX_ITERATIONS many", {"SALINITY_MAX_ITERATIONS many", "not an integer"}},
      {"SALT_OUT_TIMES_LIST 5", {"SALT_OUT_TIMES_LIST 5", "Allowed: 0 to 4"}},
      {"WATER_SALINITY abc", {"WATER_SALINITY abc"}},
  };
  for (const Case& c : cases) {
    Model m;
    SAL_DEFAULT(m);
    expect_stop_with([&] { read_sal_cards(m, c.line); }, c.texts, c.line);
  }
}

// The cell-string cards, the boundary blocks and the interval card are read (a block's
// lines never reach the card loop) and kept for one warning at set-up; they never make
// salinity strings.
TEST(SalCards, cards_without_effect_are_read_and_remembered) {
  Model m;
  SAL_DEFAULT(m);
  m.tav.FLOWPATH = case_dir("sal_cards_unused").string() + "/";
  // The block's inner lines and its end card are consumed within the reader's one call for
  // SALINITY_BOUNDARY_BEGIN. CALC_SALINITY comes last to show that the card loop goes on at the
  // right line after the block.
  ASSERT_TRUE(read_sal_cards(m,
                             "SALINITY_CELLSTRING cells.h5 \"Strings/West\"\n"
                             "SALINITY_BOUNDARY_BEGIN\n"
                             "  SALINITY_CONSTANT 10\n"
                             "  SALINITY_CURVE curve.h5 \"Sal\"\n"
                             "SALINITY_BOUNDARY_END\n"
                             "SALINITY_CALC_INTERVAL 600\n"
                             "CALC_SALINITY ON\n"));
  const SAL_DEF& s = m.sal;
  EXPECT_TRUE(s.SALTRANS);
  // The names stand in the order of the cards, and the block counts once under its opening card;
  // the constant and curve cards inside it are not listed.
  EXPECT_EQ(s.SALUNUSED,
            (std::vector<std::string>{"SALINITY_CELLSTRING", "SALINITY_BOUNDARY_BEGIN", "SALINITY_CALC_INTERVAL"}));
  EXPECT_EQ(s.SALDRVPATH.size(), 1u);
  // The block's record is a placeholder the set-up replaces by the flow's strings.
  ASSERT_EQ(s.NSALSTR, 1);
  // The constant and the curve's dataset path end up on the same record, so neither card of the
  // block clears what the other stored.
  EXPECT_FLOAT_EQ(s.SAL_STR(1).SALBND, 10.0f);
  EXPECT_EQ(s.SAL_STR(1).SALPATH, "Sal");
}

// A block ends at its end card, however many lines come before it: a card on its 14th
// line is still the block's, and its end card never reaches the card loop. The card
// file or the cards ending first stop the run, naming the block and the lines.
TEST(SalCards, a_boundary_block_is_read_to_its_end_card) {
  // Each accepted spelling of the end card is followed by CALC_SALINITY ON, which takes effect
  // only if the block stopped exactly there.
  for (const char* end : {"SALINITY_BOUNDARY_END", "SALT_BOUNDARY_END", "END"}) {
    Model m;
    SAL_DEFAULT(m);
    EXPECT_TRUE(read_sal_cards(m, std::string("SALINITY_BOUNDARY_BEGIN\n SALINITY_CONSTANT 1\n") + end +
                                      "\nCALC_SALINITY ON\n"))
        << end;
    EXPECT_TRUE(m.sal.SALTRANS) << end;
  }
  Model m;
  SAL_DEFAULT(m);
  std::string text = "SALINITY_BOUNDARY_BEGIN\n\n";
  for (int i = 0; i < 11; ++i) text += " ! note\n";
  text += " SALINITY_CONSTANT 7\n # more\nSALINITY_BOUNDARY_END\nCALC_SALINITY ON\n";
  EXPECT_TRUE(read_sal_cards(m, text));
  ASSERT_EQ(m.sal.NSALSTR, 1);
  EXPECT_FLOAT_EQ(m.sal.SAL_STR(1).SALBND, 7.0f);
  EXPECT_TRUE(m.sal.SALTRANS);

  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {"no end card", "CALC_SALINITY ON\nSALINITY_BOUNDARY_BEGIN\n SALINITY_CONSTANT 1\n",
       {"Block SALINITY_BOUNDARY_BEGIN without its end card", "The block begins at line 2 of the card file case.tavcards",
        "The card file ends before it"}},
      {"the cards end first", "SALINITY_BOUNDARY_BEGIN\n SALINITY_CONSTANT 1\nEND_PARAMETERS\n",
       {"Block SALINITY_BOUNDARY_BEGIN without its end card", "The block begins at line 1 of the card file case.tavcards",
        "Line 3: END_PARAMETERS"}},
      {"another block before the end card",
       "SALINITY_BOUNDARY_BEGIN\n SALINITY_CONSTANT 1\nCALC_HEAT OFF\nSEDIMENT_SIZE_CLASS_BEGIN\nEND\n",
       {"Block SALINITY_BOUNDARY_BEGIN without its end card", "The block begins at line 1 of the card file case.tavcards",
        "Line 4: SEDIMENT_SIZE_CLASS_BEGIN"}},
  };
  for (const Case& c : cases) {
    Model mc;
    SAL_DEFAULT(mc);
    expect_stop_with([&] { read_sal_cards(mc, c.text); }, c.texts, c.what);
  }
}

TEST(SalCards, other_cards_are_not_salinity_cards) {
  Model m;
  SAL_DEFAULT(m);
  EXPECT_FALSE(read_sal_cards(m, "CALC_HEAT ON"));
  // The SALINITY_ prefix alone does not make a card the reader's; an unknown name is left
  // unclaimed like any other component's card.
  EXPECT_FALSE(read_sal_cards(m, "SALINITY_SOMETHING 1"));
}

TEST(SalPrint, the_summary_names_the_initial_field_and_the_iterations) {
  const fs::path dir = case_dir("sal_print");
  struct Case {
    std::string cards;
    std::vector<std::string> lines;
  };
  // The empty card text leaves the defaults, so the summary must say OFF. The 30 iterations of the
  // second case are the default too, while the third case changes them to 8 and shows the number
  // right-aligned in its column.
  const std::vector<Case> cases = {
      {"", {"Salinity Transport:             OFF"}},
      {"CALC_SALINITY ON\nWATER_SALINITY 30\n",
       {"Salinity Transport:             ON", "  Initial Salinity:             30.000",
        "  Salinity Max Iterations:       30"}},
      {"CALC_SALINITY ON\nSALINITY_IC_DATASET ic.h5 \"Sal/IC\"\nSALINITY_MAX_ITER 8\n",
       {"  Initial Condition File:       " + dir.string() + "/ic.h5", "  Initial Condition Dataset:    Sal/IC",
        "  Salinity Max Iterations:        8"}},
      {"CALC_SALINITY ON\nSALINITY_IC_ASCII points.txt\n",
       {"  Initial Condition Scatter:    " + dir.string() + "/points.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    // The capture must exist before SAL_PRINT writes, and a new one for each case keeps an earlier
    // summary from satisfying a later search.
    CapturedMessages cap;
    Model m;
    SAL_DEFAULT(m);
    m.tav.FLOWPATH = dir.string() + "/";
    read_sal_cards(m, c.cards);
    SAL_PRINT(m);
    for (const std::string& l : c.lines) {
      // The added line break ties the expected text to the end of its line, so extra digits or
      // words after it fail; the start of the line is not tied. The screen and the diagnostic file
      // must both carry it.
      EXPECT_NE(cap.screen().find(l + "\n"), std::string::npos) << l << "\n" << cap.screen();
      EXPECT_NE(cap.diag_file().find(l + "\n"), std::string::npos) << l;
    }
  }
}
