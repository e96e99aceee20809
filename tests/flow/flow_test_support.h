// Helpers of the flow tests: a model with the flow and solver defaults, card lines
// offered to the flow card reader as the card loop offers them, and small grids.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "input/card_parsers.h"
#include "interpolation/interp_test_grids.h"
#include "main/model.h"
#include "main/prestart.h"
#include "solvers/solv_def.h"

// A model through the whole set-up of the case in `dir`, whose card file
// "basin.tavcards" names the grid beside it.
inline std::unique_ptr<Model> prestart_basin(const std::filesystem::path& dir) {
  auto m = std::make_unique<Model>();
  m->tav.FLOWPATH = dir.string() + "/";
  m->tav.CASENAME = "basin";
  m->tav.FLOWFILE = (dir / "basin.tavcards").string();
  PRESTART(*m);
  return m;
}

inline std::unique_ptr<Model> flow_model() {
  auto m = std::make_unique<Model>();
  FLOW_DEFAULT(*m);
  SOLV_DEFAULT(*m);
  return m;
}

// Offers every line to FLOW_CARDS; true when each was a flow card.
inline bool read_flow_cards(Model& m, const std::vector<std::string>& lines) {
  CardStream cards;
  cards.assign(lines, "case.cards");
  std::string line;
  bool all = true;
  while (cards.read_line(line)) {
    if (!card_keyword(line, cards.CARDNAME)) continue;
    all = FLOW_CARDS(m, cards) && all;
  }
  return all;
}
