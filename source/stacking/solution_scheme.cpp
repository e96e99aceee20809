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

std::string run_of(bool explicit_run, int igridtype) {
  const char* grid = igridtype == GRID_CARTESIAN    ? "Cartesian grid"
                     : igridtype == GRID_TELESCOPING ? "telescoping grid"
                     : igridtype == GRID_MESH        ? "mesh"
                                                     : "grid type ";
  std::string text = std::string(explicit_run ? "explicit" : "implicit") + " solver on a " + grid;
  if (igridtype < GRID_CARTESIAN || igridtype > GRID_MESH) text += fmt_i0(igridtype);
  return text;
}

}  // namespace

void SOLUTION_SCHEME_OPTION(Model& m) {
  GEO_DEFAULT(m);
  m.tav.nfsch = 0;  // the implicit scheme unless the card says otherwise

  // The records the card loop of the set-up takes, so that both find the same scheme
  // and grid: a block's lines (a parent simulation's GRID_FILE) are not the run's.
  CardStream cards;
  if (cards.open(m.tav.FLOWFILE)) {
    CardRecords records(cards);
    while (records.next()) {
      const std::string& word = cards.CARDNAME;
      // A projection block plays no part in the scheme or the grid type: the set-up
      // reads it in its place.
      const bool projection =
          word.find("_PROJECTION_BEGIN") != std::string::npos || word.find("_PROJ_BEGIN") != std::string::npos;
      if (projection || (!GEO_CARDS(m, cards) && !FLOW_SCHEME_CARDS(m, cards, false))) records.skip_block();
    }
  }

  GEO_SET_GRIDTYPE(m);

  diag_write_screen({"", (ListDirected() << "From Solution_Scheme_option").str(),
                     (ListDirected() << "nfsch =" << m.tav.nfsch).str(),
                     (ListDirected() << "igridtype = " << m.geo.IGRIDTYPE).str(), ""});
}

void SOLUTION_SCHEME_CHECK(const Model& m, bool explicit_run, int igridtype) {
  const bool read_explicit = !RUNS_IMPLICIT_STEP(m.tav);
  if (read_explicit == explicit_run && m.geo.IGRIDTYPE == igridtype) return;
  DIAG_PRINT_ERROR("The set-up read another solution scheme or grid than the run was started for",
                   "  Started for: " + run_of(explicit_run, igridtype),
                   "  Read by the set-up: " + run_of(read_explicit, m.geo.IGRIDTYPE),
                   "  Card file: " + m.tav.FLOWFILE);
}
