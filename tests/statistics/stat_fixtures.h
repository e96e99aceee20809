// Shared pieces of the statistics tests: a flat closed basin started from a given
// level, the clock set to a step end, and the h5py views of the statistics file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hot_start/hot_fixtures.h"
#include "model/model.h"
#include "output/out_fixtures.h"
#include "support/test_support.h"

namespace stat_test {

using out_test::H5View;
using out_test::h5_dataset;
using out_test::h5_datasets;
using out_test::numbers;

// A QEL ASCII initial condition of n full-grid cells: the level `eta` everywhere, at
// rest, every cell flagged wet.
inline std::string level_dat(int n, float eta) {
  std::ostringstream s;
  s << "DATASET\nOBJTYPE \"grid2d\"\nBEGSCL\nND " << n << "\nNC " << n
    << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 1 0.0\n";
  for (int p = 0; p < n; ++p) s << "1\n";
  for (int p = 0; p < n; ++p) s << eta << "\n";
  s << "ENDDS\nBEGVEC\nND " << n << "\nNAME \"Current_Velocity\"\nTS 0 0.0\n";
  for (int p = 0; p < n; ++p) s << "0 0\n";
  s << "ENDDS\n";
  return s.str();
}

// The case "basin" in `dir`: nx x ny cells of dx metres over a flat bed 10 m deep,
// started at rest from the level `eta`, with the given cards.
inline void write_level_case(const std::filesystem::path& dir, const std::string& cards, float eta, int nx = 6,
                             int ny = 4, double dx = 100.0) {
  write_file(dir / "ic.dat", level_dat(nx * ny, eta));
  hot_test::write_case(dir, "INITIAL_CONDITION_FILE ic.dat\n" + cards, nx, ny, dx);
}

// The clock at the end of a step at `tsec` seconds, with step `dt`, as the time
// stepping leaves it for the output.
inline void set_clock(Model& m, double tsec, double dt) {
  m.time.SIM_TIME_SEC = tsec;
  m.time.SIM_TIME_SEC_SP = static_cast<float>(tsec);
  m.time.SIM_TIME_HOURS = m.time.SIM_TIME_SEC_SP / 3600.0f;
  m.time.STEP_DT = dt;
  m.time.STEP_DT_SP = static_cast<float>(dt);
}

// The statistics file of the case "basin" in `dir`.
inline std::filesystem::path stat_file(const std::filesystem::path& dir) { return dir / "basin_stat.h5"; }

// The datasets of a PRYL file, as h5py lists them.
inline std::vector<std::string> dataset_names(const std::filesystem::path& file) {
  std::vector<std::string> names;
  std::istringstream in(h5_dataset(file, "").at("dataset"));
  std::string name;
  while (std::getline(in, name, ';')) names.push_back(name);
  return names;
}

}  // namespace stat_test

#define STAT_NEED_H5PY() \
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed"

namespace stat_test {

// One time step of a dataset as h5py reads it: the values at the file's positions
// (full-grid cells of a Cartesian grid, numbered from 1), x and y of a vector.
struct StatStep {
  std::vector<double> v;
  double at(int p) const { return v.at(static_cast<std::size_t>(p - 1)); }
  double x(int p) const { return v.at(static_cast<std::size_t>(2 * (p - 1))); }
  double y(int p) const { return v.at(static_cast<std::size_t>(2 * (p - 1) + 1)); }
};

// Step `step` (from 1) of every dataset `names` under "Simulation/" of `file`.
inline std::map<std::string, StatStep> stat_steps(const std::filesystem::path& file,
                                                  const std::vector<std::string>& names, int step = 1) {
  std::vector<std::string> paths;
  for (const std::string& n : names) paths.push_back("Simulation/" + n);
  const std::vector<H5View> views = h5_datasets(file, paths);
  std::map<std::string, StatStep> out;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const auto it = views[k].find("values" + std::to_string(step));
    if (it != views[k].end()) out[names[k]].v = numbers(it->second);
  }
  return out;
}

}  // namespace stat_test
