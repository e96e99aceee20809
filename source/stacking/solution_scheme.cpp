// Solution-scheme pass over the card file.
#include "stacking/solution_scheme.h"

#include <string>

#include "flow/flow_scheme.h"
#include "geospatial/geospatial.h"
#include "input/card_parsers.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

constexpr int MAX_CARD_WORDS = 1000;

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
      // A projection block plays no part in the scheme or the grid type, and one within
      // another input's block is not the grid's: the set-up reads each in its place.
      if (word.find("_PROJECTION_BEGIN") != std::string::npos || word.find("_PROJ_BEGIN") != std::string::npos)
        continue;
      if (!GEO_CARDS(m, cards)) FLOW_SCHEME_CARDS(m, cards);
    }
  }

  GEO_SET_GRIDTYPE(m);

  diag_write_screen({"", (ListDirected() << "From Solution_Scheme_option").str(),
                     (ListDirected() << "nfsch =" << m.tav.nfsch).str(),
                     (ListDirected() << "igridtype = " << m.geo.IGRIDTYPE).str(), ""});
}
