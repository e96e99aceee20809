// Small Cartesian, telescoping and mesh grids for the interpolation tests, written as
// files in a scratch directory and read with the model's own readers.
#pragma once

#include "support/mesh_text.h"

#include <filesystem>
#include <memory>
#include <string>

#include "geospatial/geospatial.h"
#include "geospatial/mesh_2dm.h"
#include "geospatial/mesh_geometry.h"
#include "interpolation/interpolation.h"
#include "model/model.h"
#include "support/grid_models.h"
#include "support/test_support.h"

// Columns 10, 10, 20 m wide, rows 5, 10, 5 m high, all wet.
inline const char* const CART_3X3_VARIED =
    "GRID_TYPE RECTILINEAR\n"
    "GRID_NUMBER_CELLS_X 3\n"
    "GRID_NUMBER_CELLS_Y 3\n"
    "GRID_RESOLUTION_X_BEGIN\n10\n10\n20\nGRID_RESOLUTION_X_END\n"
    "GRID_RESOLUTION_Y_BEGIN\n5\n10\n5\nGRID_RESOLUTION_Y_END\n"
    "GRID_DEPTHS_BEGIN\n1 2 3\n4 5 6\n7 8 9\nGRID_DEPTHS_END\n";

// A uniform nx by ny grid of square cells of side h.
inline std::string cart_uniform(int nx, int ny, float h) {
  std::string s = "GRID_TYPE RECTILINEAR\nGRID_NUMBER_CELLS_X " + std::to_string(nx) + "\nGRID_NUMBER_CELLS_Y " +
                  std::to_string(ny) + "\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < nx; ++i) s += std::to_string(h) + "\n";
  s += "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n";
  for (int j = 0; j < ny; ++j) s += std::to_string(h) + "\n";
  s += "GRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) s += "1 ";
    s += "\n";
  }
  return s + "GRID_DEPTHS_END\n";
}

// Telescoping patch: a 20 m cell B centred at (10, 10) with the 10 m cells S1 (north
// half, centre (25, 15)) and S2 (south half, centre (25, 5)) along its east side.
inline const char* const TEL_STEP3 =
    "telescoping patch\n"
    "0.0 0.0 0.0 3\n"
    "1  10 10 20 20   0 0  2 3  0 0  0 0   3.0\n"
    "2  25 15 10 10   0 0  0 0  3 0  1 0   2.0\n"
    "3  25  5 10 10   2 0  0 0  0 0  1 0   1.0\n";

inline std::unique_ptr<Model> read_cart(const std::filesystem::path& dir, const std::string& text) {
  return read_cart_grid(dir, text, true);
}

inline std::unique_ptr<Model> read_tel(const std::filesystem::path& dir, const std::string& text) {
  return read_tel_grid(dir, text, true);
}

// Two quadrilaterals side by side, 1 m and 3 m wide and 1 m high: nodes 1..3 along
// y = 0 at x = 0, 1, 4 and nodes 4..6 above them along y = 1.
inline const char* const MESH_TWO_QUADS =
    "MESH2D\n"
    "E4Q 1 1 2 5 4 1\n"
    "E4Q 2 2 3 6 5 1\n"
    "ND 1 0 0 1\nND 2 1 0 1\nND 3 4 0 1\n"
    "ND 4 0 1 1\nND 5 1 1 1\nND 6 4 1 1\n";

// Four triangles around the centre node 5 of the square (0,0)-(2,2), and two more on
// its east side, for meshes with faces that are not aligned.
inline const char* const MESH_FAN =
    "MESH2D\n"
    "E3T 1 1 2 5 1\nE3T 2 2 3 5 1\nE3T 3 3 4 5 1\nE3T 4 4 1 5 1\n"
    "E3T 5 2 6 3 1\nE3T 6 6 7 3 1\n"
    "ND 1 0 0 1\nND 2 2 0 1\nND 3 2 2 1\nND 4 0 2 1\nND 5 1 1.2 1\n"
    "ND 6 3.5 0.5 1\nND 7 3 2.5 1\n";

// A patch of nx by ny square quadrilaterals of side h.
inline std::string quad_mesh_text(int nx, int ny, float h) { return quad_mesh_2dm(nx, ny, h, false); }

inline std::unique_ptr<Model> read_mesh(const std::filesystem::path& dir, const std::string& text) {
  auto m = std::make_unique<Model>();
  GEO_DEFAULT(*m);
  m->tav.FLOWPATH = dir.string() + "/";
  m->tav.CASENAME = "case";
  write_file(dir / "case.2dm", text);
  m->geo.GRDFILE = (dir / "case.2dm").string();
  m->geo.IGRIDTYPE = GRID_MESH;
  READ_2DM(*m);
  GEO_INIT_POLY(*m);
  return m;
}

// Every cell wet and the interpolation weights built, as after the flow and
// interpolation set-up.
inline std::unique_ptr<Model> with_weights(std::unique_ptr<Model> m) {
  m->flow.IWET.allocate(m->geo.NCELLSD, 1);
  INTERP_INIT(*m);
  return m;
}
