// Solution-scheme card.
#include "flow/flow_scheme.h"

#include "input/card_parsers.h"
#include "model/model.h"

bool FLOW_SCHEME_CARDS(Model& m, CardStream& cards) {
  if (cards.CARDNAME != "SOLUTION_SCHEME") return false;
  // The scheme word must stand on the card's own line.
  const std::string value = card_words(cards, 1).front();
  const std::string code = value.substr(0, 3);
  if (code == "IMP") m.tav.nfsch = 0;
  if (code == "EXP") m.tav.nfsch = 1;
  if (code == "SEM") m.tav.nfsch = 2;
  return true;
}
