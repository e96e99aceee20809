// Shared pieces of the friction tests: offering card lines to the friction reader and
// a small Cartesian grid with the flow fields the friction evaluation reads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "friction/friction.h"
#include "input/card_parsers.h"
#include "input/reader_test_helpers.h"
#include "interpolation/interp_test_grids.h"
#include "model/model.h"

namespace fric_test {

// Offers the first line to FRIC_CARDS as the card loop would, the further lines after it
// in the file; true when the reader knew the card.
inline bool offer(Model& m, const std::string& line, const std::vector<std::string>& after = {}) {
  std::vector<std::string> lines{line};
  lines.insert(lines.end(), after.begin(), after.end());
  CardStream cards;
  cards.assign(lines, "test.tavcards");
  std::string l, word;
  cards.read_line(l);
  card_keyword(l, word);
  cards.CARDNAME = word;
  return FRIC_CARDS(m, cards);
}

// Defaults, then the card lines in order.
inline void read_cards(Model& m, const std::vector<std::string>& lines) {
  FRIC_DEFAULT(m);
  for (const auto& l : lines) offer(m, l);
}

// A uniform nx by ny grid of 10 m cells (ghost cells behind every side), flow only, all
// active cells wet at depth h and at rest; the flow arrays FRIC_EVAL reads.
inline std::unique_ptr<Model> flow_grid(const std::filesystem::path& dir, int nx, int ny, float h) {
  auto m = read_cart(dir, cart_uniform(nx, ny, 10.0f));
  Model& md = *m;
  md.tav.noptset = RUNMODE_FLOW_ALONE;
  const int n = md.geo.NCELLSD;
  FLOW_DEF& f = md.flow;
  for (Array1<float>* a : {&f.H, &f.U, &f.V, &f.UV, &f.US, &f.VS, &f.DUX, &f.DUY, &f.DVX, &f.DVY, &f.VIS})
    a->allocate(n, 0.0f);
  f.H.fill(h);
  f.IWET.allocate(n, 1);
  for (int i = md.geo.NCELLS + 1; i <= n; ++i) f.IWET(i) = 0;
  f.ICORNER.allocate(n, 0);
  f.IWALLCELL.allocate(n, 0);
  f.VISK.allocate(md.geo.NMAXFACES, n, 0.0f);
  if (md.geo.DZBX.size() != n) md.geo.DZBX.allocate(n, 0.0f);
  if (md.geo.DZBY.size() != n) md.geo.DZBY.allocate(n, 0.0f);
  return m;
}

// Friction set up from card lines on such a grid.
inline std::unique_ptr<Model> friction_on_grid(const std::filesystem::path& dir, const std::vector<std::string>& cards,
                                               float h = 2.0f, int nx = 3, int ny = 2) {
  auto m = flow_grid(dir, nx, ny, h);
  read_cards(*m, cards);
  FRIC_INIT(*m);
  return m;
}

}  // namespace fric_test
