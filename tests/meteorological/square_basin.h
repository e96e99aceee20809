// The closed square basin of the meteorological runs through the program: 25 x 25
// cells of 400 m (a 10 km square), 10 m deep, with a card file of a 24 h run in steps
// of 600 s.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace square_basin {

constexpr int NX = 25;        // cells a side
constexpr double DX = 400.0;  // m
constexpr double DEPTH = 10.0;

// Writes square.cart (with `grid_extra` at its head) and square.tavcards (with `cards`
// before its end) into `dir`.
inline void write_square(const std::filesystem::path& dir, const std::string& cards,
                         const std::string& start = "2000-01-01 00:00:00", const std::string& grid_extra = "") {
  std::string g = grid_extra + "GRID_NUMBER_CELLS_X " + std::to_string(NX) + "\nGRID_NUMBER_CELLS_Y " +
                  std::to_string(NX) + "\nGRID_RESOLUTION_X " + std::to_string(DX) + "\nGRID_RESOLUTION_Y " +
                  std::to_string(DX) + "\nGRID_DEPTHS_BEGIN\n";
  for (int j = 0; j < NX; ++j) {
    for (int i = 0; i < NX; ++i) g += std::to_string(DEPTH) + " ";
    g += "\n";
  }
  write_file(dir / "square.cart", g + "GRID_DEPTHS_END\n");
  write_file(dir / "square.tavcards", "TAV_VERSION 5\nGRID_FILE square.cart\nHYDRO_TIMESTEP 600 sec\n"
                                      "DURATION_RUN 24 hrs\nSTARTING_DATE_TIME " +
                                          start + "\n" + cards + "END_PARAMETERS\n");
}

// Least-squares slope in x of a full-grid field stored row by row, x fastest.
inline double x_slope(const std::vector<double>& eta) {
  double sx = 0, se = 0, sxx = 0, sxe = 0;
  const double n = static_cast<double>(eta.size());
  for (std::size_t k = 0; k < eta.size(); ++k) {
    const double x = (static_cast<double>(k % NX) + 0.5) * DX;
    sx += x;
    se += eta[k];
    sxx += x * x;
    sxe += x * eta[k];
  }
  return (n * sxe - sx * se) / (n * sxx - sx * sx);
}

}  // namespace square_basin
