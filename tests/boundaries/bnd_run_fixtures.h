// Small open-boundary cases run through the program: a Cartesian grid file, a
// boundary-id file of full-grid ids, boundary blocks and the run's card file, and the
// cumulative water balance the run prints.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "flow/flow_test_support.h"
#include "support/test_support.h"

namespace bnd_run_test {

namespace fs = std::filesystem;

// A Cartesian grid of nx by ny cells of dx by dy metres; depth(i, j) below datum for
// column i and row j (both from 1, rows from the south).
inline std::string cart_grid(int nx, int ny, double dx, double dy, const std::function<double(int, int)>& depth) {
  std::ostringstream s;
  s << "GRID_NUMBER_CELLS_X " << nx << "\nGRID_NUMBER_CELLS_Y " << ny << "\nGRID_RESOLUTION_X " << dx
    << "\nGRID_RESOLUTION_Y " << dy << "\nGRID_DEPTHS_BEGIN\n";
  s.precision(9);
  // The depths in full-grid order, the southern row first.
  for (int j = 1; j <= ny; ++j) {
    for (int i = 1; i <= nx; ++i) s << depth(i, j) << " ";
    s << "\n";
  }
  s << "GRID_DEPTHS_END\n";
  return s.str();
}

// A boundary-id file of the given strings of full-grid ids (row by row from the south-
// west corner, nx to a row).
inline std::string bid_text(const std::vector<std::vector<int>>& strings) {
  std::string t = std::to_string(strings.size()) + " strings\n";
  for (const auto& s : strings) {
    t += std::to_string(s.size()) + "\n";
    for (int id : s) t += std::to_string(id) + " ";
    t += "\n";
  }
  return t;
}

// The ids of column i (from 1) of an nx by ny grid, south to north.
inline std::vector<int> column_ids(int nx, int ny, int i) {
  std::vector<int> v;
  for (int j = 1; j <= ny; ++j) v.push_back((j - 1) * nx + i);
  return v;
}

// A boundary block of string `id` of the file `bid` with one sub-block ("FLUX" or "WSE")
// of the given cards.
inline std::string boundary(const std::string& bid, int id, const std::string& kind, const std::string& cards) {
  return "BOUNDARY_BEGIN\n CELLSTRING " + bid + " " + std::to_string(id) + "\n " + kind + "_BEGIN\n" + cards + " " +
         kind + "_END\nBOUNDARY_END\n";
}

inline ProcessResult run_case(const fs::path& dir, const std::string& cards) {
  write_file(dir / "case.tavcards", "GRID_FILE case.cart\n" + cards + "END_PARAMETERS\n");
  return run_tav({"case.tavcards"}, dir);
}

// The cumulative lines of the last water balance: storage, outflow through the
// boundary strings and through all faces.
struct Balance {
  double storage = 0, boundary_efflux = 0, face_efflux = 0;
};
inline Balance last_balance(const std::string& out) {
  const std::vector<StepBalance> cum = cumulative_balances(out);
  if (cum.empty()) {
    ADD_FAILURE() << "no water balance in\n" << out;
    return {};
  }
  return {cum.back().strings.storage, cum.back().strings.efflux, cum.back().faces.efflux};
}

}  // namespace bnd_run_test
