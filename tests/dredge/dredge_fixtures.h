// Fixtures of the dredging tests: the card loop over dredging cards, a row of Cartesian
// cells through the run set-up, datasets of one value per full-grid cell written with
// the PRYL library, and the set-up of the operations in the case directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PRYL/prl_binding.h"
#include "dredge/dredge.h"
#include "flow/flow_test_support.h"
#include "input/reader_test_helpers.h"
#include "main/prestart.h"
#include "model/model.h"
#include "support/test_support.h"

namespace dredge_test {

namespace fs = std::filesystem;

// The card loop over `cards` with the dredging reader alone, from a card file in a
// scratch directory; the model starts from the dredging defaults.
inline void read_cards(Model& m, const std::string& cards, const std::string& tag = "dredge_cards") {
  const fs::path file = scratch_dir(tag) / "case.tavcards";
  write_file(file, cards + "END_PARAMETERS\n");
  m.tav.FLOWPATH = file.parent_path().string() + "/";
  DREDGE_DEFAULT(m);
  const CardReader dredge[] = {{"DREDGE_CARDS", DREDGE_CARDS}};
  PRESTART_CARD_LOOP(m, file.string(), dredge);
}

// A case of nx by ny Cartesian cells of side 10 m with the given depths (row by row
// from the first row; -999 is land): "basin.cart" and "basin.tavcards" with `cards`.
inline void write_cart_case(const fs::path& dir, int nx, int ny, const std::vector<float>& depths,
                            const std::string& cards = "") {
  std::string grid = "GRID_NUMBER_CELLS_X " + std::to_string(nx) + "\nGRID_NUMBER_CELLS_Y " + std::to_string(ny) +
                     "\nGRID_RESOLUTION_X 10.0\nGRID_RESOLUTION_Y 10.0\nGRID_DEPTHS_BEGIN\n";
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) grid += std::to_string(depths[static_cast<std::size_t>(j * nx + i)]) + " ";
    grid += "\n";
  }
  write_file(dir / "basin.cart", grid + "GRID_DEPTHS_END\n");
  write_file(dir / "basin.tavcards", "GRID_FILE basin.cart\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\nNARROW_CHANNELS ON\n" +
                                         cards + "END_PARAMETERS\n");
}

// That case without dredging through the run set-up of a flow-only run.
inline std::unique_ptr<Model> cart_case(const fs::path& dir, int nx, int ny, const std::vector<float>& depths) {
  write_cart_case(dir, nx, ny, depths);
  CapturedMessages quiet;
  return prestart_basin(dir);
}

// Scalar datasets of one time step holding the given values (one per full-grid cell,
// or per mesh node), written into a new PRYL file.
inline void write_datasets(const fs::path& file, const std::vector<std::pair<std::string, std::vector<float>>>& sets) {
  PrlId fid = -1, ds = -1;
  PrlStatus st = 0;
  PRL_CREATE_FILE(file.string(), true, fid, st);
  ASSERT_GT(st, 0) << file;
  for (const auto& [path, v] : sets) {
    PRL_CREATE_SCALAR_DATASET(fid, path, "m", "Hours", -1, ds, st);
    ASSERT_GT(st, 0) << path;
    PRL_WRITE_SCALAR_TIMESTEP(ds, 0.0, static_cast<int>(v.size()), v.data(), st);
    ASSERT_GE(st, 0) << path;
    PRL_CLOSE_GROUP(ds, st);
  }
  PRL_CLOSE_FILE(fid, st);
}

// The dredging cards of `cards` on a set-up case, then the dredging set-up, in the case
// directory as the working directory (where the time series are written).
inline void dredge_setup(Model& m, const std::string& cards) {
  const fs::path dir = m.tav.FLOWPATH;
  const std::string flowpath = m.tav.FLOWPATH;
  read_cards(m, cards, "dredge_setup_cards");
  m.tav.FLOWPATH = flowpath;
  WorkingDirectory here(dir);
  DREDGE_INIT(m);
}

inline std::vector<int> row(const Array2<int>& a, int j, int n) {
  std::vector<int> r;
  for (int p = 1; p <= n; ++p) r.push_back(a(j, p));
  return r;
}
inline std::vector<float> row(const Array2<float>& a, int j, int n) {
  std::vector<float> r;
  for (int p = 1; p <= n; ++p) r.push_back(a(j, p));
  return r;
}
template <class T>
std::vector<T> values(const Array1<T>& a) {
  return std::vector<T>(a.begin(), a.end());
}

}  // namespace dredge_test
