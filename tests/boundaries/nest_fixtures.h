// Fixtures of the nesting tests: a PRYL Cartesian parent grid written with the PRYL
// library, parent solutions written with h5py alone, and a model set up from a card
// file up to its boundaries.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PRYL/prl_binding.h"
#include "boundaries/bnd_fixtures.h"
#include "geospatial/geospatial.h"
#include "model/model.h"
#include "support/test_support.h"

namespace nest_test {

namespace fs = std::filesystem;

// A PRYL Cartesian grid: group "Grid" with the cell types and the edge coordinates
// (CoordsI, CoordsJ: east and north edges of the columns and rows) in its property group.
inline fs::path pryl_grid(const fs::path& file, const std::vector<float>& ci, const std::vector<float>& cj,
                          const std::vector<int>& types, bool coords = true) {
  PrlId f = -1, grid = -1, props = -1;
  PrlStatus st = 0;
  PRL_CREATE_FILE(file.string(), true, f, st);
  PRL_CREATE_GENERIC_GROUP(f, "Grid", grid, st);
  PRL_CREATE_PROPERTY_GROUP(grid, props, st);
  PRL_WRITE_PROPERTY_INT(props, "CellTypes", static_cast<int>(types.size()), types.data(), -1, st);
  if (coords) {
    PRL_WRITE_PROPERTY_FLOAT(props, "CoordsI", static_cast<int>(ci.size()), ci.data(), -1, st);
    PRL_WRITE_PROPERTY_FLOAT(props, "CoordsJ", static_cast<int>(cj.size()), cj.data(), -1, st);
  }
  PRL_CLOSE_GROUP(props, st);
  PRL_CLOSE_GROUP(grid, st);
  PRL_CLOSE_FILE(f, st);
  EXPECT_GE(st, 0) << file;
  return file;
}

// One dataset of a parent solution (tests/boundaries/make_solution.py): times in the
// file's unit, one list of values per step; a vector dataset has "u:v" values.
inline void make_solution(const fs::path& file, const std::string& path, const std::vector<double>& times,
                          const std::vector<std::vector<std::string>>& steps) {
  std::string t, s;
  for (double v : times) t += (t.empty() ? "" : ",") + std::to_string(v);
  for (const auto& step : steps) {
    s += s.empty() ? "" : ";";
    for (std::size_t k = 0; k < step.size(); ++k) s += (k ? "," : "") + step[k];
  }
  const ProcessResult r = run_command(h5py_python() + " '" + std::string(TAV_TEST_SOURCE_DIR) +
                                      "/tests/boundaries/make_solution.py' '" + file.string() + "' '" + path + "' '" +
                                      t + "' '" + s + "'");
  ASSERT_EQ(r.status, 0) << r.out;
}

// The records of a time-series file: time and values of each line after the header.
inline std::vector<std::vector<double>> tsd_records(const fs::path& file) {
  std::vector<std::vector<double>> r;
  std::istringstream in(read_file(file));
  std::string line;
  for (int k = 0; std::getline(in, line); ++k) {
    if (k < 2) continue;
    std::istringstream l(line);
    std::vector<double> v;
    for (double x; l >> x;) v.push_back(x);
    r.push_back(v);
  }
  return r;
}

inline std::vector<std::string> numbers(const std::vector<float>& v) {
  std::vector<std::string> s;
  for (float x : v) s.push_back(std::to_string(x));
  return s;
}

// A model read from "<dir>/case.tavcards" (geometry, flow and boundary cards), its grid
// read and set up, then its boundaries set up.
inline std::unique_ptr<Model> set_up(const fs::path& dir, const std::string& cards) {
  auto m = read_case_cards(dir, cards);
  GEO_SET_GRIDTYPE(*m);
  GEO_READ_GRID(*m);
  GEO_INIT(*m);
  BND_INIT(*m);
  return m;
}

// Projection blocks of the cards: NAD83 UTM zone 17 in metres.
inline std::string utm_block(int zone) {
  return "HORIZONTAL_PROJECTION_BEGIN\n DATUM NAD83\n SYSTEM UTM\n ZONE " + std::to_string(zone) +
         "\n UNITS METERS\nHORIZONTAL_PROJECTION_END\n";
}
inline const std::string UTM17 = utm_block(17);
// NAD83 state plane zone 3200 (North Carolina) in metres: no conversion joins it to UTM.
inline const std::string STATE_PLANE =
    "HORIZONTAL_PROJECTION_BEGIN\n DATUM NAD83\n SYSTEM STATE_PLANE\n ZONE 3200\n UNITS METERS\n"
    "HORIZONTAL_PROJECTION_END\n";

inline constexpr double DEG = 3.14159265358979323846 / 180.0;

// ---- A parent of this model: 4 x 4 cells of 100 m, card angle 30, origin (1000, 2000) ----

inline constexpr float X0P = 1000.0f, Y0P = 2000.0f;
inline constexpr double PARENT_CARD_ANGLE = 30.0;

// World position of the point (x, y) of the parent's axes: the model's grid convention,
// a card angle a turns the axes by -a.
inline void parent_world(double x, double y, double& xw, double& yw) {
  const double t = -PARENT_CARD_ANGLE * DEG;
  xw = X0P + x * std::cos(t) - y * std::sin(t);
  yw = Y0P + x * std::sin(t) + y * std::cos(t);
}

// A field linear in world coordinates, m.
inline double linear(double x, double y) { return 0.5 + 1.0e-3 * (x - 1000.0) + 2.0e-3 * (y - 2000.0); }

// Parent cell k (columns first) centre in world coordinates.
inline void parent_centre(int k, double& xw, double& yw) {
  const int col = (k - 1) % 4 + 1, row = (k - 1) / 4 + 1;
  parent_world(100.0 * col - 50.0, 100.0 * row - 50.0, xw, yw);
}

inline const char* const PARENT_CARDS =
    "SIMULATION_LABEL Bay\n"
    "GRID_FILE parent_grid.h5\n"
    "GRID_CELL_TYPES Grid/PROPERTIES/CellTypes\n"
    "GRID_ANGLE 30\n"
    "GRID_ORIGIN_X 1000\n"
    "GRID_ORIGIN_Y 2000\n"
    "STARTING_DATE_TIME 2010-01-01 00:00:00\n"
    "END_PARAMETERS\n";

// The child: 4 x 10 cells of 50 m at (1225, 1850), its west column one string (ids 1,
// 5, ..., 37), centres at x = 1250 and y = 1875 + 50 (j - 1).
inline std::string child_grid() {
  return "GRID_ORIGIN_X 1225\nGRID_ORIGIN_Y 1850\n" + cart_uniform(4, 10, 50.0f);
}
inline void west_string(const fs::path& dir) {
  std::string ids;
  for (int j = 0; j < 10; ++j) ids += " " + std::to_string(1 + 4 * j);
  write_file(dir / "cells.bid", "1\n10\n" + ids + "\n");
}
inline float west_y(int j) { return 1875.0f + 50.0f * static_cast<float>(j - 1); }

inline std::string child_cards(const std::string& block,
                               const std::string& start = "STARTING_DATE_TIME 2010-01-01 00:00:00\n") {
  return "GRID_FILE grid.cart\n" + start + "BOUNDARY_BEGIN\n CELLSTRING cells.bid 1\n" + block + "BOUNDARY_END\n" +
         "END_PARAMETERS\n";
}
inline const std::string PARENT_BLOCK = "PARENT_BEGIN\n CONTROL_FILE parent.tavcards\nPARENT_END\n";

// The parent's files in `dir`: card file, 4 x 4 grid (cell types given), and an empty
// placeholder for its water-level solution unless one is written.
inline void own_parent(const fs::path& dir, const std::vector<int>& types = std::vector<int>(16, 1),
                       const std::string& cards = PARENT_CARDS) {
  write_file(dir / "parent.tavcards", cards);
  pryl_grid(dir / "parent_grid.h5", {100, 200, 300, 400}, {100, 200, 300, 400}, types);
  if (!fs::exists(dir / "parent_wse.h5")) write_file(dir / "parent_wse.h5", "");
  write_file(dir / "grid.cart", child_grid());
  west_string(dir);
}

}  // namespace nest_test

#define NEST_NEED_H5PY() \
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed"
