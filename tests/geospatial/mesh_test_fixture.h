// Small ".2dm" meshes written into a scratch directory and read into a fresh Model.
#pragma once

#include "support/mesh_text.h"

#include <filesystem>
#include <string>

#include "geospatial/mesh_2dm.h"
#include "model/model.h"
#include "support/test_support.h"

// A run whose card file would be <dir>/case.tavcards: the mesh file and every
// inspection file live in the message capture's scratch directory.
struct MeshRun {
  CapturedMessages cap;
  Model m;

  std::filesystem::path dir() const { return cap.dir(); }
  std::filesystem::path path(const std::string& name) const { return cap.dir() / name; }

  // Writes the mesh text as case.2dm and reads it.
  void read(const std::string& text) {
    write_file(path("case.2dm"), text);
    m.geo.GRDFILE = path("case.2dm").string();
    m.tav.FLOWPATH = dir().string() + "/";
    m.tav.CASENAME = "case";
    READ_2DM(m);
  }

  // The first line of the error the reader stops with, or "" when it reads the mesh.
  std::string read_error(const std::string& text) {
    try {
      read(text);
    } catch (const RunStop& stop) {
      return stop.what();
    }
    return "";
  }
};

// A structured patch of nx by ny unit quadrilaterals; node z is the node number (a depth).
inline std::string quad_patch(int nx, int ny) { return quad_mesh_2dm(nx, ny, 1.0f, true); }
