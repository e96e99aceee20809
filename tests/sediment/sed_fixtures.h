// Fixtures of the sediment tests: the card loop over sediment cards, a flat basin
// through the run set-up, the sediment set-up on it, per-cell datasets for it, and
// the check of a stopped run.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "flow/flow_test_support.h"
#include "input/card_parsers.h"
#include "input/reader_test_helpers.h"
#include "model/model.h"
#include "output/out_lib.h"
#include "salinity/sal_fixtures.h"
#include "sediment/sediment.h"
#include "support/test_support.h"

namespace sed_test {

namespace fs = std::filesystem;

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t p = 0;
  while (p < text.size()) {
    std::size_t e = text.find('\n', p);
    if (e == std::string::npos) e = text.size();
    lines.push_back(text.substr(p, e - p));
    p = e + 1;
  }
  return lines;
}

// The card loop over `text` with the sediment reader alone: the cards it did not take.
inline std::vector<std::string> read_sed_cards(Model& m, const std::string& text) {
  CardStream cards;
  cards.assign(lines_of(text), "case.tavcards");
  std::vector<std::string> refused;
  std::string line;
  while (cards.read_line(line)) {
    if (!card_keyword(line, cards.CARDNAME)) continue;
    if (!SED_CARDS(m, cards)) refused.push_back(cards.CARDNAME);
  }
  return refused;
}

// A case directory holding (empty) the files the dataset cards of the tests name.
inline std::string card_dir() {
  static const fs::path dir = [] {
    const fs::path d = scratch_dir("sed_card_files");
    for (const char* f : {"d.h5", "f.h5", "hb.h5", "t.h5"}) write_file(d / f, "");
    return d;
  }();
  return dir.string() + "/";
}

// A model with the sediment defaults and the cards of `text`, every one of them taken;
// the card files stand in card_dir().
inline std::unique_ptr<Model> sed_cards(const std::string& text) {
  auto m = std::make_unique<Model>();
  SED_DEFAULT(*m);
  m->tav.FLOWPATH = card_dir();
  const std::vector<std::string> refused = read_sed_cards(*m, text);
  EXPECT_TRUE(refused.empty()) << "not taken: " << (refused.empty() ? "" : refused.front());
  return m;
}

// Cartesian grid of nx by ny square cells of side d, every bed at -depth.
inline std::string flat_grid(int nx, int ny, float d, float depth) { return sal_test::cart_flat(nx, ny, d, depth); }

// The water of the hand-computed grain properties: 1025 kg/m^3, 1.1812e-6 m^2/s.
inline const char* const WATER = "WATER_DENSITY 1025\nWATER_VISCOSITY_KINEMATIC 1.1812e-6\n";

// A closed basin on the grid file `grid` holding `text`, with that water, through the
// whole run set-up of a flow-only run with sediment transport off, in a fresh directory.
inline std::unique_ptr<Model> basin_of(const std::string& tag, const std::string& grid, const std::string& text,
                                       const std::string& cards = "") {
  const fs::path dir = scratch_dir(tag);
  write_file(dir / grid, text);
  write_file(dir / "basin.tavcards",
             "GRID_FILE " + grid + "\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\n" + std::string(WATER) + cards +
                 "END_PARAMETERS\n");
  auto m = std::make_unique<Model>();
  m->tav.noptset = RUNMODE_FLOW_ALONE;
  m->tav.FLOWPATH = dir.string() + "/";
  m->tav.CASENAME = "basin";
  m->tav.FLOWFILE = (dir / "basin.tavcards").string();
  PRESTART(*m);
  return m;
}

// A closed flat basin of nx by ny square cells of side `size` (10 m), beds at -2 m.
inline std::unique_ptr<Model> basin(const std::string& tag, int nx = 4, int ny = 3, const std::string& cards = "",
                                    float size = 10.0f) {
  return basin_of(tag, "basin.cart", flat_grid(nx, ny, size, 2.0f), cards);
}

// The local face of cell c towards cell nb, 0 if none.
inline int face_to(const Model& m, int c, int nb) {
  for (int k = 1; k <= m.geo.NCFACE(c); ++k)
    if (m.geo.CELL2CELL(k, c) == nb) return k;
  return 0;
}

// The cell of column x, row y of a Cartesian basin.
inline int cell(const Model& m, int x, int y) {
  for (int i = 1; i <= m.geo.NCELLS; ++i)
    if (m.geo.ICOL(i) == x && m.geo.IROW(i) == y) return i;
  return 0;
}

// The case directory of a basin (its card file's directory).
inline fs::path case_dir(const Model& m) { return fs::path(m.tav.FLOWPATH); }

// A per-cell field of the basin written as dataset "Data/<name>" of `file` in the case
// directory; returns the dataset path.
inline std::string write_field(Model& m, const std::string& file, const std::string& name,
                               const std::vector<float>& values) {
  Array1<float> a(m.geo.NCELLSD, 0.0f);
  for (int i = 1; i <= m.geo.NCELLS; ++i) a(i) = values[static_cast<std::size_t>(i - 1) % values.size()];
  WRITESCALH5(m, (case_dir(m) / file).string(), "Data/", name, a, "none", 0.0f, 1);
  return "Data/" + name;
}

// The sediment cards of `text` on a set-up basin, then the sediment set-up.
inline void sed_setup(Model& m, const std::string& text) {
  const std::vector<std::string> refused = read_sed_cards(m, "CALC_SEDIMENT_TRANSPORT ON\n" + text);
  ASSERT_TRUE(refused.empty()) << "not taken: " << refused.front();
  SED_INIT(m);
}

// Expects the call to stop the run with exit status 1 and every text in its message.
template <class F>
void expect_stop_with(F call, const std::vector<std::string>& texts, const std::string& what) {
  const reader_test::Stop s = reader_test::stop_of(call);
  EXPECT_TRUE(s.stopped) << what;
  EXPECT_EQ(s.status, 1) << what;
  for (const std::string& t : texts)
    EXPECT_NE(s.screen.find(t), std::string::npos) << what << ": missing \"" << t << "\" in\n" << s.screen;
}

}  // namespace sed_test
