// Small grids for the grid tests, written as files in a scratch directory, and the
// invariants every finished grid must satisfy.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "model/model.h"
#include "support/test_support.h"

// 3 x 3 Cartesian grid with column widths 10, 10, 20 m, row heights 5 m and the middle
// cell without water (depth -999); depths 1..9 in full-index order.
extern const char* const CART_3X3_HOLE;

// Telescoping patch: record 1 a 20 m cell B centred at (10, 10); records 2 and 3 the
// 10 m cells S1 (north, centre (25, 15)) and S2 (south, centre (25, 5)) along B's
// east side; record 4 a land cell east of S1.
extern const char* const TEL_STEP;

// A model with defaults, the grid file `name` holding `text` in `dir`, read by the
// ".cart" or ".tel" reader; `init` also builds the geometry.
std::unique_ptr<Model> cart_model(const std::filesystem::path& dir, const std::string& text, bool init = true,
                                  const std::string& name = "grid.cart");
std::unique_ptr<Model> tel_model(const std::filesystem::path& dir, const std::string& text, bool init = true);

// Checks the connectivity, map and geometry invariants of a finished Cartesian or
// telescoping grid, with `area` the wet area of the domain worked out by hand.
void expect_grid_invariants(const GEO_DEF& g, double area);

// Runs `f` with the messages captured: whether an error stopped it, and the screen.
struct StopResult {
  bool stopped = false;
  std::string screen;
};
template <class F>
StopResult run_captured(F&& f) {
  CapturedMessages cap;
  StopResult r;
  try {
    f();
  } catch (const RunStop&) {
    r.stopped = true;
  }
  r.screen = cap.screen();
  return r;
}
