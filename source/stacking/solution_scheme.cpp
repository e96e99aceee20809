// Solution-scheme pass over the card file.
#include "stacking/solution_scheme.h"

#include <string>

#include "flow/flow_scheme.h"
#include "geospatial/geospatial.h"
#include "input/card_parsers.h"
#include "main/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

constexpr int MAX_CARD_WORDS = 1000;

// An existing telescoping grid file makes the grid telescoping, except a file of the
// case's default name that merely lies beside the card file while "GRID_FILE" names
// another grid: that one is reported and left alone.
void telescoping_grid_type(Model& m) {
  GEO_DEF& g = m.geo;
  if (!file_exists(g.TELFILE)) return;
  const std::string stem = m.tav.FLOWPATH + m.tav.CASENAME;
  const bool other_grid_named = g.GRDFILE != stem + "_grid.h5" && lower(FILEEXT(g.GRDFILE)) != "tel";
  if (g.TELFILE == stem + ".tel" && other_grid_named) {
    DIAG_PRINT_WARNING("Telescoping grid file found beside the card file: ", "  " + g.TELFILE,
                       "  It is not used: GRID_FILE names the grid " + g.GRDFILE);
    return;
  }
  g.IGRIDTYPE = GRID_TELESCOPING;
}

}  // namespace

void SOLUTION_SCHEME_OPTION(Model& m) {
  GEO_DEFAULT(m);
  m.tav.nfsch = 0;  // the implicit scheme unless the card says otherwise

  CardStream cards;
  if (cards.open(m.tav.FLOWFILE)) {
    std::string line;
    for (int taken = 0; taken < MAX_CARD_WORDS && cards.read_line(line);) {
      if (!card_keyword(line, cards.CARDNAME)) continue;
      ++taken;
      const std::string& word = cards.CARDNAME;
      if (word.compare(0, 14, "END_PARAMETERS") == 0) break;
      if (word[0] == '!' || word[0] == '#') continue;
      if (!GEO_CARDS(m, cards)) FLOW_SCHEME_CARDS(m, cards);
    }
  }

  telescoping_grid_type(m);

  diag_write_screen({"", (ListDirected() << "From Solution_Scheme_option").str(),
                     (ListDirected() << "nfsch =" << m.tav.nfsch).str(),
                     (ListDirected() << "igridtype = " << m.geo.IGRIDTYPE).str(), ""});
}
