// A small case with open boundaries for the tests of the boundary terms: a 5 by 4 grid
// of 100 m cells 10 m deep with a river on the two middle cells of the west edge, a
// constant water level along the north edge and a cross-shore string up the east edge,
// set up through the whole set-up sequence.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "model/model.h"
#include "output/out_fixtures.h"
#include "support/test_support.h"

namespace bnd_terms_test {

// Full-grid ids run row by row from the south-west corner: 1..5 along the south edge,
// 16..20 along the north edge.
inline std::unique_ptr<Model> strings_case(const std::string& tag, const std::string& extra_cards = "") {
  const std::filesystem::path dir = scratch_dir(tag);
  std::string grid =
      "GRID_NUMBER_CELLS_X 5\nGRID_NUMBER_CELLS_Y 4\nGRID_RESOLUTION_X 100.0\nGRID_RESOLUTION_Y 100.0\n"
      "GRID_DEPTHS_BEGIN\n";
  for (int j = 0; j < 4; ++j) grid += "10 10 10 10 10\n";
  write_file(dir / "basin.cart", grid + "GRID_DEPTHS_END\n");
  write_file(dir / "cells.bid", "3 strings\n2\n6 11\n5\n16 17 18 19 20\n4\n5 10 15 20\n");
  write_file(dir / "basin.tavcards",
             "GRID_FILE basin.cart\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\n"
             "BOUNDARY_BEGIN\n CELLSTRING cells.bid 1\n FLUX_BEGIN\n  FLUX_VALUE 100.0\n"
             "  FLUX_UNITS m^3/s/boundary\n FLUX_END\nBOUNDARY_END\n"
             "BOUNDARY_BEGIN\n CELLSTRING cells.bid 2\n WSE_BEGIN\n  WSE_CONSTANT 0.0\n WSE_END\nBOUNDARY_END\n"
             "CROSS_SHORE_CELLSTRING cells.bid 3\n" +
                 extra_cards + "END_PARAMETERS\n");
  return out_test::prestart_basin(dir);
}

// The ghost cell beyond face k of cell c.
inline int ghost(const Model& m, int c, int k) { return m.geo.CELL2CELL(k, c); }

// The face of cell c with direction d (1 north, 2 east, 3 south, 4 west).
inline int face_towards(const Model& m, int c, int d) {
  for (int k = 1; k <= m.geo.NCFACE(c); ++k)
    if (m.geo.IDIRFACE(k, c) == d) return k;
  return 0;
}

}  // namespace bnd_terms_test
