// Helpers of the flow tests: a model with the flow and solver defaults, card lines
// offered to the flow card reader as the card loop offers them, and small grids.
#pragma once

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "boundaries/bnd_terms.h"
#include "flow/flow.h"
#include "flow/flow_imp.h"
#include "flow/flow_wetdry.h"
#include "input/card_parsers.h"
#include "interpolation/interp_test_grids.h"
#include "main/prestart.h"
#include "model/model.h"
#include "model/solv_def.h"
#include "support/test_support.h"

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

// A flat channel of nx x ny square cells of dx with its bed at datum ("dam.cart") and
// the card file "basin.tavcards" naming it, with the given cards.
inline void write_flat_channel(const std::filesystem::path& dir, int nx, int ny, double dx, const std::string& cards) {
  std::ostringstream grid;
  grid << "GRID_NUMBER_CELLS_X " << nx << "\nGRID_NUMBER_CELLS_Y " << ny << "\nGRID_RESOLUTION_X " << dx
       << "\nGRID_RESOLUTION_Y " << dx << "\nGRID_DEPTHS_BEGIN\n";
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) grid << "0.0 ";
    grid << "\n";
  }
  grid << "GRID_DEPTHS_END\n";
  write_file(dir / "dam.cart", grid.str());
  write_file(dir / "basin.tavcards", "GRID_FILE dam.cart\n" + cards + "END_PARAMETERS\n");
}

// Starts the basin from the water level eta(x, y) at rest (x, y of the cell centres),
// the earlier level the same.
template <class Level>
void start_level(Model& m, Level eta) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  for (int i = 1; i <= g.NCELLS; ++i) f.P(i) = f.GRAV * static_cast<float>(eta(g.X(i), g.Y(i)));
  BND_COPY_TO_CLOSED_GHOSTS(m, f.P);
  FLOW_WETDRY(m, 0);
  f.P1 = f.P;
  f.H1 = f.H;
  f.IWET1 = f.IWET;
  FLOW_GRAD_INTERP(m);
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

// The two cumulative lines of the water balance of each step in a run's screen output:
// storage, net efflux, evaporation, precipitation and balance, with the efflux through
// the faces of the open boundary strings on the first line and through every face of
// the active cells on the second.
struct BalanceLine {
  double storage = 0, efflux = 0, evaporation = 0, precipitation = 0, balance = 0;
};
struct StepBalance {
  BalanceLine strings, faces;
};
inline std::vector<StepBalance> cumulative_balances(const std::string& out) {
  std::vector<BalanceLine> cum;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    if (l.rfind(" Cumulative ", 0) != 0 || l.find("Percent") != std::string::npos) continue;
    BalanceLine b;
    std::istringstream v(l.substr(11));
    v >> b.storage >> b.efflux >> b.evaporation >> b.precipitation >> b.balance;
    cum.push_back(b);
  }
  std::vector<StepBalance> steps;
  for (std::size_t k = 0; k + 1 < cum.size(); k += 2) steps.push_back({cum[k], cum[k + 1]});
  return steps;
}
