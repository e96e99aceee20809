// The regional tidal database of the tidal-database tests: a square of longitude and
// latitude 0..1 with M2 and K1, a 3 by 3 basin placed inside it and the sub-blocks of a
// tidal-database string.
#pragma once

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace tdb_test {

// A 3 by 3 grid of 100 m cells.
inline const char* const GRID_3X3 =
    "GRID_NUMBER_CELLS_X 3\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 100.0\nGRID_RESOLUTION_Y 100.0\n"
    "GRID_DEPTHS_BEGIN\n2 2 2\n2 2 2\n2 2 2\nGRID_DEPTHS_END\n";

// The database square of longitude and latitude 0..1 (two triangles), M2 and K1.
inline void write_korven(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  write_file(dir / "korven.grd", "square\n2 4\n1 0 0 10\n2 1 0 10\n3 1 1 10\n4 0 1 10\n1 3 1 2 3\n2 3 1 3 4\n");
  std::string s = "2\n0.0001405189025 1 0 M2\n0.00007292115855 1 0 K1\n4\n";
  for (int n = 1; n <= 4; ++n)
    s += std::to_string(n) + " 0.5 40 0.2 10\n 0.1 0 0.01 0\n 0.2 90 0.02 90\n";
  write_file(dir / "korven.tdb", s);
}

// The grid, its boundary-id file and the regional database in `dir`; the cards of the
// grid placed inside the database square, a run of an hour.
inline std::string korven_case(const std::filesystem::path& dir) {
  write_file(dir / "basin.cart", GRID_3X3);
  write_file(dir / "cells.bid", "2\n3\n1 2 3\n3\n7 8 9\n");
  write_korven(dir / "tides");
  return "GRID_FILE basin.cart\n"
         // UTM zone 31 about 0.5 degrees east and north: inside the database square.
         "HORIZONTAL_PROJECTION_BEGIN\n DATUM NAD83\n SYSTEM UTM\n ZONE 31\n UNITS METERS\nHORIZONTAL_PROJECTION_END\n"
         "GRID_ORIGIN_X 221000.0\nGRID_ORIGIN_Y 55000.0\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\n";
}

// The water-level sub-block of a tidal-database string and the KORVEN database sub-block.
inline const std::string TDB_WSE = " WSE_BEGIN\n  WSE_CONSTITUENTS TIDAL_DATABASE\n WSE_END\n";
inline const std::string KORVEN_DB = " TIDAL_DATABASE_BEGIN\n  NAME KORVEN\n  PATH tides\n TIDAL_DATABASE_END\n";

}  // namespace tdb_test
