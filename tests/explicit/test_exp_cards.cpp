// The explicit card pass: the explicit cards with their start values, lists over
// several lines, the water-level modification series, the rainfall file, and the
// cards it refuses.
#include <gtest/gtest.h>

#include <sstream>

#include "explicit/exp_setup.h"
#include "input/card_stream.h"
#include "model/model.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Splits at newlines the way a file reader would: a closing newline adds no extra entry, while a
// blank line in the middle stays as an empty string. "A 1\n\nB 2\n" gives three entries, the
// second empty.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> l;
  std::istringstream in(text);
  for (std::string s; std::getline(in, s);) l.push_back(s);
  return l;
}

// Runs the card pass over `text` with a time step of 2 s and a minimum depth of
// 0.07 m on the shared cards; relative file names are looked for in `dir`.
struct Pass {
  // The model sits on the heap, so references a test takes through m stay good for as long as its
  // Pass lives.
  std::unique_ptr<Model> m = std::make_unique<Model>();
  bool stopped = false;
  std::string screen, diag;
};
Pass card_pass(const std::string& text, const fs::path& dir = fs::temp_directory_path()) {
  Pass p;
  // These two values are set straight on the model because the pass under test takes its time step
  // and dry depth from there, not from the card text.
  p.m->time.STEP_DT_CARD = 2.0;
  p.m->flow.HMIN = 0.07f;
  // Capturing has to begin before the pass runs, and both texts are copied into the Pass below
  // because the capture ends with this function.
  CapturedMessages cap;
  CardStream cards;
  cards.assign(lines_of(text), "case.tavcards");
  // A refused card ends the pass by throwing RunStop. Turning that into a flag lets the messages
  // be collected on both paths, and the model keeps what was stored before the stop. Any other
  // exception still fails the test.
  try {
    READCARDFILE_EXP(*p.m, cards, dir.string() + "/");
  } catch (const RunStop&) {
    p.stopped = true;
  }
  p.screen = cap.screen();
  p.diag = cap.diag_file();
  return p;
}

}  // namespace

TEST(ExpCards, every_card_is_stored_and_unknown_ones_are_named) {
  // rain.txt has to exist, since a rainfall file that is not found stops the pass. cohes.txt is
  // not written here although a card names it: the pass stores that path without needing the file.
  const fs::path dir = scratch_dir("expcards");
  write_file(dir / "rain.txt", "1.0e-6 2.0e-7\n");
  const Pass p = card_pass(
      "HYDRO_TIMESTEP 30\n"
      "! a comment line\n"
      "\n"
      "# not a comment here\n"
      "USE_ADVECTION_TERMS OFF\n"
      "USE_MIXING_TERMS OFFSHORE\n"
      "SED_TRAN_FORMULATION EXNER\n"
      "SED_TRAN_CALC_INTERVAL 25\n"
      "MORPH_UPDATE_INTERVAL 100\n"
      "A_COEFFICIENT_WATANABE 0.4\n"
      "THETA_CRITICAL 0.06\n"
      "AVALANCHE_RATE 0.02\n"
      "SALINITY_DENSITY OFF\n"
      "SALINITY_CALC_INTERVAL 120\n"
      "TEMPERATURE_CALC_INTERVAL 240\n"
      "BOUND_ADVECTION_EXTRAP_COEFFICIENT 0.5\n"
      "MODIFY_BC_CONSTANT 0.25\n"
      "COHESIVE_TCRIT_EROSION 0.2\n"
      "COHESIVE_TCRIT_DEPOSITION 0.1\n"
      "COHESIVE_WS_MAX 0.001\n"
      "COHESIVE_CONC_MAX 0.3\n"
      "COHESIVE_CONC_PEAK 0.2\n"
      "COHESIVE_WSE_BC 0.5\n"
      "COHESIVE_DIFF_FAC 2\n"
      "COHES_FLOW_BC_INPUT cohes.txt\n"
      "COHES_TCRIT_VARIABLE 2  1.0 0.3 0.2\n"
      "  5.0 0.5 0.4\n"
      "STRUCT_RM_POR 0.5\n"
      "END_PARAMETERS\n"
      "STRUCT_RM 3 101\n"
      "102\n"
      "! between the cells\n"
      "103\n"
      "STRUCT_RM_POR 0.35\n"
      "STRUCT_RM_BASE 4.5\n"
      "STRUCT_RM_HC 1500\n"
      "STRUCT_RM_A 0.03\n"
      "STRUCT_RM_B 2.5\n"
      "STRUCT_CUL 2 11 12\n"
      "21 22\n"
      "STRUCT_CUL_INVERT -1.5\n"
      "STRUCT_CUL_DIA 0.9\n"
      "STRUCT_CUL_FRIC 0.03\n"
      "STRUCT_CUL_LEN 12\n"
      "RF_FILENAME rain.txt\n"
      "RF_FRAC_RO 1.0\n"
      "COHESIVE_E 0.004\n"
      "NO_SUCH_CARD 1\n",
      dir);
  ASSERT_FALSE(p.stopped) << p.screen;
  const EXP_GLOBAL_DEF& e = p.m->exp;
  const EXP_TRANSPORT_DEF& t = p.m->exptrans;
  const EXP_STRUCTURES_DEF& s = p.m->expstruct;
  const EXP_BNDCOND_DEF& b = p.m->expbnd;
  // The time step and wet/dry depth are those of the shared cards.
  EXPECT_EQ(e.dtexp, 2.0f);
  // Floats are compared for exact equality throughout, so a number that was scaled or rounded on
  // its way from the card to the field would fail.
  EXPECT_EQ(e.hdry, 0.07f);
  EXPECT_EQ(e.iadv, 0);
  EXPECT_EQ(e.imix, 0);  // three characters are kept: "OFF"
  // No card in the text sets this one, so it shows a start value surviving a full pass.
  EXPECT_EQ(e.iripple, 1);
  EXPECT_EQ(e.isedform, 5);  // "COHESIVE_E" after "EXNER"
  EXPECT_EQ(e.dtsed, 25.0f);
  EXPECT_EQ(e.dtmorph, 100.0f);
  EXPECT_EQ(e.awat, 0.4f);
  EXPECT_EQ(e.thetacr, 0.06f);
  EXPECT_EQ(t.avalrate, 0.02f);
  EXPECT_FALSE(t.saldens);
  EXPECT_EQ(e.dtsal, 120.0f);
  EXPECT_EQ(e.dttemp, 240.0f);
  EXPECT_EQ(e.extrapcoef, 0.5f);  // the keyword is cut to its first 30 characters
  ASSERT_TRUE(b.modbc_on);
  // A constant is stored as a series of two points with the same value, at 0 s and at 1e8 s (about
  // 1157 days). The size is asserted first because both points are indexed below.
  ASSERT_EQ(b.MODBC.DTIME.size(), 2);
  EXPECT_EQ(b.MODBC.DTIME(1), 0.0f);
  EXPECT_EQ(b.MODBC.DTIME(2), 1.0e8f);
  EXPECT_EQ(b.MODBC.DVALUE(1), 0.25f);
  EXPECT_EQ(b.MODBC.DVALUE(2), 0.25f);
  EXPECT_EQ(b.MODBC.ICUR, 1);
  EXPECT_EQ(t.cohes_e, 0.004f);
  EXPECT_EQ(t.cohes_tce, 0.2f);
  EXPECT_EQ(t.cohes_tcd, 0.1f);
  EXPECT_EQ(t.cohes_wsmax, 0.001f);
  EXPECT_EQ(t.cohes_cmax, 0.3f);
  EXPECT_EQ(t.cohes_cpeak, 0.2f);
  EXPECT_EQ(t.cohes_wsebc, 0.5f);
  EXPECT_EQ(t.cohes_difffac, 2.0f);
  EXPECT_TRUE(t.cohes_bc_on);
  // The stored path is the directory handed to the pass, which ends in a slash, followed by the
  // name on the card.
  EXPECT_EQ(t.cohes_bcfile, dir.string() + "/cohes.txt");
  ASSERT_TRUE(t.tcrit_on);
  ASSERT_EQ(t.ntcrit, 2);
  EXPECT_EQ(t.DEPTH(2), 5.0f);
  EXPECT_EQ(t.TCRIT_EV(2), 0.5f);
  EXPECT_EQ(t.TCRIT_DV(1), 0.2f);

  // The mound list over three lines; the porosity card before "STRUCT_RM" changed
  // nothing, the one after it every cell.
  EXPECT_TRUE(s.struct_on);
  EXPECT_TRUE(s.rm_on);
  ASSERT_EQ(s.RMS.N, 3);
  for (int k = 1; k <= 3; ++k) {
    // Cells 101, 102 and 103 come from three lines with a comment line among them, which must
    // neither end the list nor count as an entry.
    EXPECT_EQ(s.RMS.CELLS(k), 100 + k);
    EXPECT_EQ(s.RMS.POR(k), 0.35f);
    // The text has no height card, so the height keeps the default given when the list was made.
    EXPECT_EQ(s.RMS.HGT(k), -1.0f);
    EXPECT_EQ(s.RMS.HC(k), 1500.0f);
    EXPECT_EQ(s.RMS.A(k), 0.03f);
    EXPECT_EQ(s.RMS.B(k), 2.5f);
  }
  // The base is one number for the whole list, unlike the porosity and the coefficients, which are
  // held per cell.
  EXPECT_EQ(s.RMS.BASE, 4.5f);
  EXPECT_TRUE(s.cul_on);
  // The count is in pairs, so 2 asks for four cell numbers: 11 12 on the card's line and 21 22 on
  // the next.
  ASSERT_EQ(s.CULS.N, 2);
  EXPECT_EQ(s.CULS.CELLS1(1), 11);
  EXPECT_EQ(s.CULS.CELLS2(1), 12);
  EXPECT_EQ(s.CULS.CELLS1(2), 21);
  EXPECT_EQ(s.CULS.CELLS2(2), 22);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(s.CULS.INVERT(k), -1.5f);
    EXPECT_EQ(s.CULS.DIA(k), 0.9f);
    EXPECT_EQ(s.CULS.FRIC(k), 0.03f);
    EXPECT_EQ(s.CULS.LENGTH(k), 12.0f);
  }
  EXPECT_TRUE(e.rain_on);
  EXPECT_EQ(e.rain_unit, 1);  // the drivers start the unit counter at 10; here it starts at 0
  EXPECT_EQ(e.rain_file, (dir / "rain.txt").string());
  ASSERT_TRUE(e.rain_stream);
  EXPECT_EQ(e.rain_frac_ro, 1.0f);

  // Unknown cards, shared cards and "#" lines are named; "!" lines, blank lines and
  // "END_PARAMETERS" are not.
  const std::string& sc = p.screen;
  // The newline in the searched text makes the whole keyword match, not just its beginning.
  for (const char* w : {"HYDRO_TIMESTEP", "#", "NO_SUCH_CARD"})
    EXPECT_NE(sc.find(std::string(" WARNING: UNRECOGNIZED CARD: ") + w + "\n"), std::string::npos) << w << "\n" << sc;
  EXPECT_EQ(sc.find("CARD: !"), std::string::npos);
  EXPECT_EQ(sc.find("CARD: END_PARAMETERS"), std::string::npos);
  // 102 stands at the start of a line but belongs to the STRUCT_RM list. Had the list reader left
  // that line behind, it would show up here as an unknown card.
  EXPECT_EQ(sc.find("CARD: 102"), std::string::npos);
  EXPECT_NE(sc.find(" COHESIVE: Variable E and D Invoked\n"), std::string::npos);
  EXPECT_NE(sc.find(" Rubble Mound Structures (RM) Invoked\n number of RM cells ="), std::string::npos);
  EXPECT_NE(sc.find(" cul pair =           21          22\n"), std::string::npos) << sc;
  // The message shows the name as written on the card, while rain_file holds the full path.
  EXPECT_NE(sc.find(" rainfall enabled using file =rain.txt\n"), std::string::npos) << sc;
  fs::remove_all(dir);
}

TEST(ExpCards, start_values_hold_without_cards_and_words_are_cut_to_their_fields) {
  Pass p = card_pass("TIMESTEP 1\nUSE_ADVECTION_TERMS off\nSED_TRAN_FORMULATION WATANABE_2\n"
                     "BOUND_ADVECTION_EXTRAP_COEFF 0.3\n");
  ASSERT_FALSE(p.stopped) << p.screen;
  const EXP_GLOBAL_DEF& e = p.m->exp;
  EXPECT_EQ(e.iadv, 1);       // the case of the word counts
  EXPECT_EQ(e.imix, 1);
  // WATANABE_2 is not shortened to WATANABE, although OFFSHORE is shortened to OFF in the test
  // above.
  EXPECT_EQ(e.isedform, 0);   // a word outside the five leaves it
  EXPECT_EQ(e.extrapcoef, 1.0f);  // a shorter keyword is another card
  EXPECT_EQ(e.awat, -1.0f);
  EXPECT_EQ(e.thetacr, -1.0f);
  EXPECT_EQ(p.m->exptrans.avalrate, 0.01f);
  EXPECT_EQ(p.m->exptrans.cohes_difffac, 1.0f);
  EXPECT_TRUE(p.m->exptrans.saldens);
  EXPECT_FALSE(p.m->expbnd.modbc_on);
  EXPECT_FALSE(p.m->expstruct.struct_on);
  EXPECT_FALSE(e.rain_on);
  EXPECT_NE(p.screen.find(" WARNING: UNRECOGNIZED CARD: BOUND_ADVECTION_EXTRAP_COEFF\n"), std::string::npos);

  const Pass q = card_pass("SED_TRAN_FORMULATION A-D\nUSE_MIXING_TERMS OFF\n");
  EXPECT_EQ(q.m->exp.isedform, 3);
  EXPECT_EQ(q.m->exp.imix, 0);
  // The temporary Pass lives to the end of the statement, so its model can be read directly.
  EXPECT_EQ(card_pass("SED_TRAN_FORMULATION LUND_VORK\n").m->exp.isedform, 2);
  EXPECT_EQ(card_pass("SED_TRAN_FORMULATION COHES\n").m->exp.isedform, 5);
}

TEST(ExpCards, a_repeated_list_card_replaces_the_first_at_its_own_count) {
  const Pass p = card_pass(
      "STRUCT_RM 2 5 6\nSTRUCT_RM_POR 0.3\nSTRUCT_RM 4 7 8 9 10\n"
      "STRUCT_CUL 1 3 4\nSTRUCT_CUL 3 1 2 3 4 5 6\n"
      "COHES_TCRIT_VARIABLE 1 1 2 3\nCOHES_TCRIT_VARIABLE 3 1 2 3 4 5 6 7 8 9\n"
      "MODIFY_BC_CONSTANT 0.1\nMODIFY_BC_CONSTANT -0.2\n");
  ASSERT_FALSE(p.stopped) << p.screen;
  const RM_CELL_LIST& rm = p.m->expstruct.RMS;
  ASSERT_EQ(rm.N, 4);
  // Both the count and the array lengths are checked: arrays kept from the first card would still
  // hold 2 entries, and cell 4 would lie outside them.
  ASSERT_EQ(rm.CELLS.size(), 4);
  ASSERT_EQ(rm.POR.size(), 4);
  EXPECT_EQ(rm.CELLS(4), 10);
  // The 0.3 went to the cells of the first list, the one in force when that card was read. The new
  // list begins again at 0.2, so property cards have to follow the list they are meant for.
  EXPECT_EQ(rm.POR(1), 0.2f);  // the second card starts from the defaults
  const CULVERT_LIST& cl = p.m->expstruct.CULS;
  ASSERT_EQ(cl.N, 3);
  ASSERT_EQ(cl.LENGTH.size(), 3);
  EXPECT_EQ(cl.CELLS2(3), 6);
  ASSERT_EQ(p.m->exptrans.ntcrit, 3);
  ASSERT_EQ(p.m->exptrans.DEPTH.size(), 3);
  // Three triples, 1 2 3, 4 5 6 and 7 8 9, so the last deposition value is 9.
  EXPECT_EQ(p.m->exptrans.TCRIT_DV(3), 9.0f);
  EXPECT_EQ(p.m->expbnd.MODBC.DVALUE(2), -0.2f);
}

TEST(ExpCards, faulty_cards_stop_the_run_naming_the_card) {
  struct Case {
    const char* cards;
    const char* message;
  };
  // The rows cover a missing value, an unreadable number, a list that runs out or meets another
  // card before its count is reached, a count that is not on the card's own line, a zero or
  // negative count, a fraction just outside 0 to 1, and a file that is not there. STRUCT_CUL 2 1 2
  // 3, for example, has three of the four cells it needs.
  const Case cases[] = {
      {"SED_TRAN_CALC_INTERVAL\n", "SED_TRAN_CALC_INTERVAL"},
      {"THETA_CRITICAL 0.o5\n", "THETA_CRITICAL 0.o5"},
      {"USE_MIXING_TERMS\n", "USE_MIXING_TERMS"},
      {"STRUCT_RM_POR\n", "STRUCT_RM_POR"},
      {"STRUCT_RM 3 1 2\n", "Card STRUCT_RM"},
      {"STRUCT_RM 3 1 2\nSTRUCT_RM_POR 0.3\n", "Card STRUCT_RM"},
      {"STRUCT_RM\n1 2\n", "STRUCT_RM"},
      {"STRUCT_CUL -1\n", "Card STRUCT_CUL"},
      {"STRUCT_CUL 2 1 2 3\n", "Card STRUCT_CUL"},
      {"COHES_TCRIT_VARIABLE 0\n", "Card COHES_TCRIT_VARIABLE"},
      {"COHES_TCRIT_VARIABLE 1 1.0 x 0.2\n", "Card COHES_TCRIT_VARIABLE"},
      {"RF_FRAC_RO 1.01\n", "RF_FRAC_RO 0 <= and <= 1.0"},
      {"RF_FRAC_RO -0.1\n", "RF_FRAC_RO 0 <= and <= 1.0"},
      {"RF_FILENAME no_rain_here.txt\n", "Rainfall file not found: no_rain_here.txt"},
  };
  for (const Case& c : cases) {
    // Every row gets a fresh model, so nothing stored by one faulty card reaches the next.
    const Pass p = card_pass(c.cards);
    EXPECT_TRUE(p.stopped) << c.cards;
    EXPECT_NE(p.screen.find("ERROR: "), std::string::npos) << c.cards;
    EXPECT_NE(p.screen.find(c.message), std::string::npos) << c.cards << p.screen;
  }
}

TEST(ExpCards, a_modification_file_gives_its_points_and_a_faulty_one_is_named) {
  const fs::path dir = scratch_dir("expmodbc");
  // Four lines give three points: the blank line is skipped, and words after the second number are
  // ignored.
  write_file(dir / "mod.txt", "0 0.0\n3600 0.1\n\n7200 0.25  extra words\n");
  const Pass p = card_pass("MODIFY_BC_VARIABLE mod.txt\n", dir);
  ASSERT_FALSE(p.stopped) << p.screen;
  const MODBC_RECORD& s = p.m->expbnd.MODBC;
  EXPECT_TRUE(p.m->expbnd.modbc_on);
  ASSERT_EQ(s.DTIME.size(), 3);
  EXPECT_EQ(s.DTIME(3), 7200.0f);
  EXPECT_EQ(s.DVALUE(3), 0.25f);
  EXPECT_EQ(s.ICUR, 1);

  struct Case {
    const char* text;
    const char* message;
  };
  // A series needs at least two points with strictly rising times, so a repeated 60 is refused. A
  // line with a bad or absent second number is reported by its line number.
  const Case cases[] = {
      {"0 0.1\n", "fewer than two points"},
      {"0 0.1\n60 x\n", "Line 2 of"},
      {"0 0.1\n60\n", "Line 2 of"},
      {"0 0.1\n60 0.2\n60 0.3\n", "do not ascend"},
  };
  for (const Case& c : cases) {
    write_file(dir / "bad.txt", c.text);
    const Pass q = card_pass("MODIFY_BC_VARIABLE bad.txt\n", dir);
    EXPECT_TRUE(q.stopped) << c.text;
    EXPECT_NE(q.screen.find(c.message), std::string::npos) << c.text << q.screen;
  }
  const Pass missing = card_pass("MODIFY_BC_VARIABLE none.txt\n", dir);
  EXPECT_TRUE(missing.stopped);
  EXPECT_NE(missing.screen.find("Water-level modification file not found: none.txt"), std::string::npos);
  EXPECT_NE(missing.screen.find("Card: MODIFY_BC_VARIABLE"), std::string::npos) << missing.screen;
  fs::remove_all(dir);
}
