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
  for (const auto& f : files) write_file(dir / f, "telescoping grid\n");
  Model m;
  m.tav.FLOWPATH = dir.string() + "/";
  m.tav.CASENAME = "bay";
  m.tav.FLOWFILE = m.tav.FLOWPATH + "bay.tavcards";
  m.geo.GRDFILE = m.tav.FLOWPATH + "bay_grid.h5";
  m.geo.TELFILE = m.tav.FLOWPATH + "bay.tel";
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

TEST(SolutionScheme, cards_beyond_the_thousandth_word_have_no_effect) {
  std::string cards;
  for (int k = 0; k < 999; ++k) cards += "\nDEBUG_MODE OFF\n";
  EXPECT_EQ(scheme_of(cards + "SOLUTION_SCHEME EXPLICIT\n").nfsch, 1);
  EXPECT_EQ(scheme_of(cards + "DEBUG_MODE ON\nSOLUTION_SCHEME EXPLICIT\n").nfsch, 0);
}

TEST(SolutionScheme, pass_writes_scheme_and_grid_type) {
  EXPECT_EQ(scheme_of("SOLUTION_SCHEME SEMI\n").screen,
            "\n From Solution_Scheme_option\n nfsch =           2\n igridtype =            0\n\n");
}
