/*
 * Runs the pass that takes the solver scheme and grid type from a card file, and the check that
 * compares them with what a driver was started for. For the pass, scheme_of writes the cards to a
 * scratch directory, points a new Model at them and returns the two codes with the screen text.
 * Scheme codes are 0 implicit, 1 explicit and 2 semi-implicit; grid types are 0 for a .cart file,
 * 1 for .tel and 2 for .2dm. The check needs no files, only a Model with both codes set.
 */
#include <gtest/gtest.h>

#include "model/model.h"
#include "stacking/solution_scheme.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

struct SchemeResult {
  int nfsch, igridtype;
  std::string screen;
};

// The scheme pass over a card file in a fresh case directory, with the names the
// command line derives.
SchemeResult scheme_of(const std::string& cards, const std::vector<std::string>& files = {}) {
  const fs::path dir = scratch_dir("scheme");
  write_file(dir / "bay.tavcards", cards);
  // Every extra file gets the same filler text, since the tests turn on its name and presence.
  for (const auto& f : files) write_file(dir / f, "telescoping grid\n");
  Model m;
  m.tav.FLOWPATH = dir.string() + "/";
  m.tav.CASENAME = "bay";
  m.tav.FLOWFILE = m.tav.FLOWPATH + "bay.tavcards";
  m.geo.GRDFILE = m.tav.FLOWPATH + "bay_grid.h5";
  m.geo.TELFILE = m.tav.FLOWPATH + "bay.tel";
  // No scheme has code 7, so a result of 0 without a scheme card proves that the pass sets the
  // default itself.
  m.tav.nfsch = 7;  // the pass starts from the defaults
  CapturedMessages cap;
  SOLUTION_SCHEME_OPTION(m);
  fs::remove_all(dir);
  return {m.tav.nfsch, m.geo.IGRIDTYPE, cap.screen()};
}

}  // namespace

TEST(SolutionScheme, scheme_and_grid_type_of_the_cards) {
  struct Case {
    std::string cards;
    int nfsch, igridtype;
  };
  // The last recognised word wins: EXPLICIT then IMP gives 0, while EXPLICIT then fast stays 1. In
  // the nested block, INNER_END must not end NOTES_BEGIN, or the IMP after it would turn the 1
  // into 0.
  const Case cases[] = {
      {"GRID_FILE bay.cart\n", 0, 0},
      {"SOLUTION_SCHEME EXPLICIT\n", 1, 0},
      {"SOLUTION_SCHEME IMPLICIT\n", 0, 0},
      {"SOLUTION_SCHEME SEMI-IMPLICIT\n", 2, 0},
      {"SOLUTION_SCHEME explicit\n", 0, 0},
      {"SOLUTION_SCHEME EXPLICIT\nSOLUTION_SCHEME IMP\n", 0, 0},
      {"SOLUTION_SCHEME EXPLICIT\nSOLUTION_SCHEME fast\n", 1, 0},
      {"! SOLUTION_SCHEME EXPLICIT\n#SOLUTION_SCHEME EXPLICIT\n", 0, 0},
      {"END_PARAMETERS\nSOLUTION_SCHEME EXPLICIT\n", 0, 0},
      {"GRID_FILE mesh.2dm\n", 0, 2},
      {"GRID_FILE 'grids/bay.TEL'\nSOLUTION_SCHEME EXP\n", 1, 1},
      // The lines of a block are not cards of the run: a parent simulation's grid and
      // scheme, a block no reader knows (with blocks inside it), a projection block.
      {"SOLUTION_SCHEME EXPLICIT\nGRID_FILE bay.cart\nBOUNDARY_BEGIN\n NEST_WSE_BOUNDARY bay.bid 1\n PARENT_BEGIN\n"
       "  GRID_FILE bay.tel\n  SOLUTION_SCHEME IMPLICIT\n PARENT_END\nBOUNDARY_END\n",
       1, 0},
      {"SOLUTION_SCHEME EXP\nNOTES_BEGIN\n ! GRID_FILE x.tel\n INNER_BEGIN\n  GRID_FILE bay.2dm\n INNER_END\n"
       " SOLUTION_SCHEME IMP\nNOTES_END\n",
       1, 0},
      {"HORIZONTAL_PROJECTION_BEGIN\n GRID_FILE bay.tel\nHORIZONTAL_PROJECTION_END\nSOLUTION_SCHEME EXP\n", 1, 0},
      // A begin card without its end is a card like any other.
      {"NOTES_BEGIN\nSOLUTION_SCHEME EXP\nGRID_FILE bay.2dm\n", 1, 2},
  };
  for (const auto& c : cases) {
    const SchemeResult r = scheme_of(c.cards);
    EXPECT_EQ(r.nfsch, c.nfsch) << c.cards;
    EXPECT_EQ(r.igridtype, c.igridtype) << c.cards;
  }
}

TEST(SolutionScheme, a_telescoping_file_beside_the_cards_does_not_override_a_named_grid) {
  struct Case {
    std::string cards;
    std::vector<std::string> files;
    int igridtype;
    bool warns;
  };
  // A bay.tel beside the cards decides the type only when no card names a grid. A telescoping card
  // overrides GRID_FILE if its file exists; with missing.tel the type stays 0 and no warning is
  // given.
  const Case cases[] = {
      {"SOLUTION_SCHEME EXP\n", {"bay.tel"}, 1, false},
      {"GRID_FILE bay.cart\n", {"bay.tel"}, 0, true},
      {"GRID_FILE mesh.2dm\n", {"bay.tel"}, 2, true},
      {"GRID_FILE bay.cart\nTELESCOPING other.tel\n", {"other.tel"}, 1, false},
      {"GRID_FILE bay.cart\nTELESCOPING_FILE missing.tel\n", {"bay.tel"}, 0, false},
  };
  for (const auto& c : cases) {
    const SchemeResult r = scheme_of(c.cards, c.files);
    EXPECT_EQ(r.igridtype, c.igridtype) << c.cards;
    const bool warned = r.screen.find("WARNING: Telescoping grid file found beside the card file:\n") !=
                        std::string::npos;
    EXPECT_EQ(warned, c.warns) << c.cards;
  }
}

TEST(SolutionScheme, reads_the_records_of_the_card_loop_whatever_the_file_length) {
  std::string notes;
  for (int k = 0; k < 1200; ++k) notes += k % 2 ? "! note\n" : "DEBUG_MODE OFF\n";
  EXPECT_EQ(scheme_of(notes + "SOLUTION_SCHEME EXPLICIT\n").nfsch, 1);
  EXPECT_EQ(scheme_of(notes + "GRID_FILE bay.tel\n").igridtype, 1);
  EXPECT_EQ(scheme_of("* SOLUTION_SCHEME EXPLICIT\n").nfsch, 0);  // a comment of the card loop
}

TEST(SolutionScheme, pass_writes_scheme_and_grid_type) {
  EXPECT_EQ(scheme_of("SOLUTION_SCHEME SEMI\n").screen,
            "\n From Solution_Scheme_option\n nfsch =           2\n igridtype =            0\n\n");
}

TEST(SolutionScheme, a_driver_refuses_a_set_up_that_read_another_scheme_or_grid) {
  Model m;
  m.tav.FLOWFILE = "bay.tavcards";
  m.tav.nfsch = 1;
  m.geo.IGRIDTYPE = GRID_TELESCOPING;
  EXPECT_NO_THROW(SOLUTION_SCHEME_CHECK(m, true, GRID_TELESCOPING));
  struct Case {
    bool explicit_run;
    int igridtype;
    std::string started;
  };
  // Each case differs from the Model in one value, first the scheme and then the grid, so either
  // mismatch alone must stop the run.
  const Case cases[] = {{false, GRID_TELESCOPING, "  Started for: implicit solver on a telescoping grid\n"},
                        {true, GRID_CARTESIAN, "  Started for: explicit solver on a Cartesian grid\n"}};
  for (const Case& c : cases) {
    CapturedMessages cap;
    EXPECT_THROW(SOLUTION_SCHEME_CHECK(m, c.explicit_run, c.igridtype), RunStop);
    EXPECT_NE(cap.screen().find(c.started + "  Read by the set-up: explicit solver on a telescoping grid\n"),
              std::string::npos)
        << cap.screen();
  }
}
