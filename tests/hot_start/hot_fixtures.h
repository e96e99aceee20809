// Shared pieces of the hot-start tests: a closed Cartesian basin with its card file,
// an ASCII initial condition with a tilted water level, a model through the whole
// set-up, and the h5py views of PRYL files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "main/prestart.h"
#include "model/model.h"
#include "output/out_fixtures.h"
#include "support/test_support.h"

namespace hot_test {

// nx x ny square cells of `dx` metres, 10 m deep.
inline std::string basin_cart(int nx, int ny, double dx) {
  const std::string d = std::to_string(dx);
  std::string t = "GRID_NUMBER_CELLS_X " + std::to_string(nx) + "\nGRID_NUMBER_CELLS_Y " + std::to_string(ny) +
                  "\nGRID_RESOLUTION_X " + d + "\nGRID_RESOLUTION_Y " + d + "\nGRID_DEPTHS_BEGIN\n";
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) t += "10.0 ";
    t += "\n";
  }
  return t + "GRID_DEPTHS_END\n";
}

// The case "basin" in `dir`: the grid and a card file of the given cards.
inline void write_case(const std::filesystem::path& dir, const std::string& cards, int nx = 10, int ny = 10,
                       double dx = 100.0) {
  write_file(dir / "basin.cart", basin_cart(nx, ny, dx));
  write_file(dir / "basin.tavcards", "GRID_FILE basin.cart\n" + cards + "END_PARAMETERS\n");
}

// Level a x (col - 0.5) / nx - a / 2 along x: a tilt of `a` metres over the basin, in
// full-grid order (rows of nx cells), with still water and every cell flagged wet.
inline std::string tilt_dat(int nx, int ny, float a) {
  std::ostringstream s;
  s << "DATASET\nOBJTYPE \"grid2d\"\nBEGSCL\nND " << nx * ny << "\nNC " << nx * ny
    << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 1 0.0\n";
  for (int p = 0; p < nx * ny; ++p) s << "1\n";
  for (int j = 0; j < ny; ++j)
    for (int i = 1; i <= nx; ++i) s << a * (static_cast<float>(i) - 0.5f) / static_cast<float>(nx) - a / 2 << "\n";
  s << "ENDDS\nBEGVEC\nND " << nx * ny << "\nNAME \"Current_Velocity\"\nTS 0 0.0\n";
  for (int p = 0; p < nx * ny; ++p) s << "0 0\n";
  s << "ENDDS\n";
  return s.str();
}

// A model through the whole set-up of the case "basin" in `dir`, and the h5py views of
// PRYL files: those of the output tests.
inline std::unique_ptr<Model> prestart_case(const std::filesystem::path& dir) { return out_test::prestart_basin(dir); }
using out_test::H5View;
using out_test::h5_dataset;
using out_test::h5_datasets;
using out_test::numbers;

// The largest magnitude of a step's values, the null value -999 left out.
inline double largest_magnitude(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v)
    if (x != -999.0) m = std::max(m, std::fabs(x));
  return m;
}

// An initial-condition file written by h5py alone (tests/hot_start/make_ic.py).
inline void make_ic(const std::filesystem::path& file, const std::vector<std::string>& datasets) {
  std::string cmd = h5py_python() + " '" + std::string(TAV_TEST_SOURCE_DIR) + "/tests/hot_start/make_ic.py' '" +
                    file.string() + "'";
  for (const std::string& d : datasets) cmd += " '" + d + "'";
  const ProcessResult r = run_command(cmd);
  ASSERT_EQ(r.status, 0) << r.out;
}

}  // namespace hot_test

#define HOT_NEED_H5PY() \
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed"
