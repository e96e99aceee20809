// Fixtures of the dredging update tests: a row of ten Cartesian cells of 10 m (plan area
// 100 m^2) set up with dredging cards over the datasets of areas.h5, and the bed layers
// of several size classes set by hand on such a model.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dredge/dredge_fixtures.h"

namespace dredge_test {

// Datasets of areas.h5 over the ten cells: the source "Data/Src" (dredge depth 5 m at
// cells 1 to 4) and placement areas "Data/P89" (cells 8, 9), "Data/P7" (cell 7),
// "Data/P10" (cell 10) and "Data/P56" (cells 5, 6).
inline void write_row_areas(const fs::path& dir) {
  write_datasets(dir / "areas.h5", {{"Data/Src", {5, 5, 5, 5, 0, 0, 0, 0, 0, 0}},
                                    {"Data/P89", {0, 0, 0, 0, 0, 0, 0, 1, 1, 0}},
                                    {"Data/P7", {0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
                                    {"Data/P10", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
                                    {"Data/P56", {0, 0, 0, 0, 1, 1, 0, 0, 0, 0}}});
}

// One operation on the source "Data/Src" with the dredge cards `dredge` and the
// placement blocks `areas`.
// Dredge cards without a trigger get a depth trigger at the datum (every operation needs
// one; the tests that use it set the trigger they test themselves).
inline std::string src_operation(const std::string& dredge, const std::string& areas = "") {
  const std::string trigger =
      dredge.find("TRIGGER_") == std::string::npos ? "TRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 0\n" : "";
  return "DREDGE_OPERATION_BEGIN\nDREDGE_BEGIN\nDEPTH_DATASET areas.h5 Data/Src\n" + dredge + trigger + "DREDGE_END\n" +
         areas + "DREDGE_OPERATION_END\n";
}
inline std::string placement(const std::string& path, const std::string& cards) {
  return "PLACEMENT_BEGIN\nAREA areas.h5 " + path + "\n" + cards + "PLACEMENT_END\n";
}

// The row at the given depths (m below datum), set up with `cards`; the time series go
// to the case directory, which the update tests make the working directory.
inline std::unique_ptr<Model> row_model(const std::string& tag, const std::vector<float>& depths,
                                        const std::string& cards) {
  const fs::path dir = scratch_dir(tag);
  auto m = cart_case(dir, 10, 1, depths);
  write_row_areas(dir);
  CapturedMessages quiet;
  dredge_setup(*m, cards);
  return m;
}

// Bed layers set by hand: NSED classes, the given layer thicknesses (top first) and
// class fractions pbk[layer][class] at every cell; the bed composition then follows
// dredging and placement.
inline void set_layers(Model& m, const std::vector<float>& db, const std::vector<std::vector<float>>& pbk,
                       float tmin = 0.05f, float tmax = 0.5f) {
  SED_DEF& s = m.sed;
  DREDGE_DEF& d = m.dredge;
  s.NLAY = static_cast<int>(db.size());
  s.NSED = static_cast<int>(pbk[0].size());
  s.SINGLE_GRAIN_SIZE = false;
  s.BED_LAYERS_MIN_THICKNESS = tmin;
  s.BED_LAYERS_MAX_THICKNESS = tmax;
  const int nd = m.geo.NCELLSD;
  s.DB.allocate(nd, s.NLAY, 0.0f);
  s.PBK.allocate(nd, s.NSED, s.NLAY, 0.0f);
  for (int c = 1; c <= nd; ++c)
    for (int l = 1; l <= s.NLAY; ++l) {
      s.DB(c, l) = db[static_cast<std::size_t>(l - 1)];
      for (int k = 1; k <= s.NSED; ++k)
        s.PBK(c, k, l) = pbk[static_cast<std::size_t>(l - 1)][static_cast<std::size_t>(k - 1)];
    }
  d.DREDGE_MAT_GRADATION.allocate(s.NSED, 0.0f);
  d.WORK_CLASS.allocate(s.NSED, 0.0f);
  d.DREDGE_BED_COMPOSITION = true;
}

// Volume of class k in the layers of the listed cells (m^3), summed in double.
inline double class_volume(const Model& m, const std::vector<int>& cells, int k) {
  double v = 0.0;
  for (int c : cells)
    for (int l = 1; l <= m.sed.NLAY; ++l)
      v += static_cast<double>(m.sed.PBK(c, k, l)) * m.sed.DB(c, l) * m.geo.DX(c) * m.geo.DY(c);
  return v;
}

inline double column(const Model& m, int c) {
  double t = 0.0;
  for (int l = 1; l <= m.sed.NLAY; ++l) t += m.sed.DB(c, l);
  return t;
}

}  // namespace dredge_test
