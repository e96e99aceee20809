// A fresh model holding a grid read from a ".cart" or ".tel" text written into a
// scratch directory, for the tests of every component that works on a grid.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "geospatial/geospatial.h"
#include "model/model.h"
#include "support/test_support.h"

// The grid file `name` holding `text` in `dir`, read by the ".cart" reader; `init`
// also builds the geometry.
inline std::unique_ptr<Model> read_cart_grid(const std::filesystem::path& dir, const std::string& text,
                                             bool init, const std::string& name = "grid.cart") {
  auto m = std::make_unique<Model>();
  GEO_DEFAULT(*m);
  write_file(dir / name, text);
  m->geo.GRDFILE = (dir / name).string();
  READ_GRID_CART(*m);
  if (init) GEO_INIT_CART(*m);
  return m;
}

// The same with "grid.tel" and the ".tel" reader.
inline std::unique_ptr<Model> read_tel_grid(const std::filesystem::path& dir, const std::string& text, bool init) {
  auto m = std::make_unique<Model>();
  GEO_DEFAULT(*m);
  write_file(dir / "grid.tel", text);
  m->geo.TELFILE = (dir / "grid.tel").string();
  m->geo.IGRIDTYPE = GRID_TELESCOPING;
  READ_TEL(*m);
  if (init) GEO_INIT_CART(*m);
  return m;
}
