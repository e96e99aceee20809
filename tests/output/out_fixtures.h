// Shared pieces of the output tests: a small closed basin with its card file, a model
// through the whole set-up of it, and the h5py view of one dataset.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "main/prestart.h"
#include "model/model.h"
#include "support/test_support.h"

namespace out_test {

// A 4 x 3 basin of 100 m by 50 m cells, rows listed from the first full-grid row on;
// full-grid cells 1 and 12 hold no water. Every other cell stays wet at rest.
inline const char* const BASIN_CART =
    "GRID_NUMBER_CELLS_X 4\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 100.0\nGRID_RESOLUTION_Y 50.0\n"
    "GRID_DEPTHS_BEGIN\n-999 3.0 3.0 2.0\n2.0 3.0 3.0 2.0\n2.0 2.0 2.0 -999\nGRID_DEPTHS_END\n";
inline const std::vector<int> BASIN_DRY_LAND = {1, 12};
constexpr int BASIN_FULL_CELLS = 12;

// The case "basin" in `dir`: the grid and a card file of the given cards (the grid,
// step and duration cards are added unless `cards` names them).
inline void write_basin(const std::filesystem::path& dir, const std::string& cards) {
  write_file(dir / "basin.cart", BASIN_CART);
  std::string text = cards;
  if (cards.find("GRID_FILE") == std::string::npos) text = "GRID_FILE basin.cart\n" + text;
  if (cards.find("HYDRO_TIMESTEP") == std::string::npos) text += "HYDRO_TIMESTEP 3600 sec\n";
  if (cards.find("DURATION_RUN") == std::string::npos) text += "DURATION_RUN 6 hrs\n";
  write_file(dir / "basin.tavcards", text + "END_PARAMETERS\n");
}

// A model through the whole set-up of the case "basin" in `dir`.
inline std::unique_ptr<Model> prestart_basin(const std::filesystem::path& dir) {
  auto m = std::make_unique<Model>();
  m->tav.FLOWPATH = dir.string() + "/";
  m->tav.CASENAME = "basin";
  m->tav.FLOWFILE = (dir / "basin.tavcards").string();
  m->tav.noptset = RUNMODE_FLOW_ALONE;
  PRESTART(*m);
  return m;
}

using H5View = std::map<std::string, std::string>;

// The h5py view of the datasets at `paths` of a PRYL file, one key=value map each
// (the file type under "filetype" in every map); with no paths, one map whose
// "dataset" entry lists every dataset of the file, separated by ";".
inline std::vector<H5View> h5_datasets(const std::filesystem::path& file, const std::vector<std::string>& paths) {
  std::string cmd = h5py_python() + " '" + std::string(TAV_TEST_SOURCE_DIR) + "/tests/output/h5_dataset.py' '" +
                    file.string() + "'";
  for (const std::string& p : paths) cmd += " '" + p + "'";
  const ProcessResult r = run_command(cmd);
  EXPECT_EQ(r.status, 0) << r.out;
  std::vector<H5View> views(1);
  std::string filetype;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "filetype") filetype = value;
    if (key == "path" && views.back().count("path")) views.emplace_back();
    H5View& v = views.back();
    v["filetype"] = filetype;
    v[key] = v.count(key) ? v[key] + ";" + value : value;
  }
  views.resize(std::max<std::size_t>(paths.size(), 1));
  return views;
}
inline H5View h5_dataset(const std::filesystem::path& file, const std::string& path) {
  return h5_datasets(file, path.empty() ? std::vector<std::string>{} : std::vector<std::string>{path})[0];
}

// The values of a comma-separated list as written by repr (float32 widened exactly).
inline std::vector<double> numbers(const std::string& list) {
  std::vector<double> v;
  std::istringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) v.push_back(std::stod(item));
  return v;
}

// The steps of a scalar or vector dataset of a solution file, each a list of values
// (a vector's two components of each cell side by side).
inline std::vector<std::vector<double>> steps_of(const std::filesystem::path& file, const std::string& path) {
  const H5View d = h5_dataset(file, path);
  std::vector<std::vector<double>> v;
  for (int s = 1; d.count("values" + std::to_string(s)); ++s) v.push_back(numbers(d.at("values" + std::to_string(s))));
  return v;
}

}  // namespace out_test

#define OUT_NEED_H5PY() \
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed"
