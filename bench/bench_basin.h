// The closed Cartesian basin of the benchmarks: square cells of 10 m, uniform depth
// 5 m, closed on every side, with a Gaussian hump of 0.1 m on the surface so that a
// step has currents, gradients and residuals to work on.
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "explicit/tav_flow_exp.h"
#include "main/prestart.h"
#include "model/model.h"
#include "utilities/diag_lib.h"

namespace bench {

constexpr double CELL_SIZE = 10.0;  // m
constexpr double DEPTH = 5.0;       // m
constexpr double HUMP = 0.1;        // m

// Columns and rows of a grid of `cells` cells whose length is about `aspect` times its
// width (1: a square basin), as close to that as the count allows.
inline void basin_shape(int cells, int& nx, int& ny, int aspect = 1) {
  ny = std::max(1, static_cast<int>(std::lround(std::sqrt(static_cast<double>(cells) / aspect))));
  while (cells % ny != 0) --ny;
  nx = cells / ny;
}

// The grid "basin.cart" of `cells` cells in `dir` (`aspect` as above), written unless it
// is there.
inline void write_basin_grid(const std::filesystem::path& dir, int cells, int aspect = 1) {
  if (std::filesystem::exists(dir / "basin.cart")) return;
  int nx = 0, ny = 0;
  basin_shape(cells, nx, ny, aspect);
  std::ofstream g(dir / "basin.cart");
  g << "GRID_TYPE RECTILINEAR\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\nGRID_ANGLE 0.0\n"
    << "GRID_NUMBER_CELLS_X " << nx << "\nGRID_NUMBER_CELLS_Y " << ny << "\nGRID_RESOLUTION_X " << CELL_SIZE
    << "\nGRID_RESOLUTION_Y " << CELL_SIZE << "\nGRID_DEPTHS_BEGIN\n";
  std::string row;
  for (int i = 0; i < nx; ++i) row += std::to_string(DEPTH) + " ";
  row += "\n";
  for (int j = 0; j < ny; ++j) g << row;
  g << "GRID_DEPTHS_END\n";
}

// The surface hump at the basin centre, at both time levels, with the depths that go
// with it.
inline void raise_hump(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  double xmax = 0.0, ymax = 0.0;
  for (int i = 1; i <= g.NCELLS; ++i) {
    xmax = std::max(xmax, static_cast<double>(g.XC(i)));
    ymax = std::max(ymax, static_cast<double>(g.YC(i)));
  }
  const double x0 = 0.5 * xmax, y0 = 0.5 * ymax, r = 0.1 * std::min(xmax, ymax) + CELL_SIZE;
  for (int i = 1; i <= g.NCELLS; ++i) {
    const double dx = g.XC(i) - x0, dy = g.YC(i) - y0;
    const float eta = static_cast<float>(HUMP * std::exp(-(dx * dx + dy * dy) / (r * r)));
    f.P(i) = f.P1(i) = f.GRAV * eta;
    f.H(i) = f.H1(i) = eta - g.ZB(i);
  }
}

// The hump on the levels of an explicit run (ETA, the dummies mirroring their cells).
inline void raise_explicit_hump(Model& m) {
  const GEO_DEF& g = m.geo;
  double xmax = 0.0, ymax = 0.0;
  for (int i = 1; i <= g.NCELLS; ++i) {
    xmax = std::max(xmax, static_cast<double>(g.XC(i)));
    ymax = std::max(ymax, static_cast<double>(g.YC(i)));
  }
  const double x0 = 0.5 * xmax, y0 = 0.5 * ymax, r = 0.1 * std::min(xmax, ymax) + CELL_SIZE;
  for (int i = 1; i <= g.NCELLS; ++i) {
    const double dx = g.XC(i) - x0, dy = g.YC(i) - y0;
    m.flow.ETA(i) = static_cast<float>(HUMP * std::exp(-(dx * dx + dy * dy) / (r * r)));
  }
  EXP_MIRROR_DUMMY_LEVELS(m);
}

// The case "basin" of `dir` through the run's own set-up, as a flow run of that card
// file (the diagnostic file in `dir`), with the hump raised unless `hump` is false.
// The case "basin" of `dir` as the flow run of the model, before its set-up.
inline void name_basin_case(Model& m, const std::filesystem::path& dir) {
  m.tav.FLOWPATH = dir.string() + "/";
  m.tav.CASENAME = "basin";
  m.tav.FLOWFILE = (dir / "basin.tavcards").string();
  m.tav.noptset = RUNMODE_FLOW_ALONE;
  diag_sink().DIAGFILE = (dir / "TAV_DIAG.txt").string();
  diag_sink().DIAGUNIT = 9;
}

inline void set_up_basin(Model& m, const std::filesystem::path& dir, bool hump = true) {
  name_basin_case(m, dir);
  PRESTART(m);
  if (hump) raise_hump(m);
}

}  // namespace bench
