// Solution-scheme card.
#include "flow/flow_scheme.h"

#include <vector>

#include "input/card_parsers.h"
#include "model/model.h"

bool FLOW_SCHEME_CARDS(Model& m, CardStream& cards, bool warn) {
  if (cards.CARDNAME != "SOLUTION_SCHEME") return false;
  // The scheme word must stand on the card's own line.
  const std::string value = card_words(cards, 1).front();
  const std::vector<CardChoice> schemes = {{"IMPLICIT", 0, 3}, {"EXPLICIT", 1, 3}, {"SEMI-IMPLICIT", 2, 3}};
  if (warn) {
    m.tav.nfsch = CARD_CHOICE(cards, value, schemes, m.tav.nfsch);
  } else if (const CardChoice* c = card_choice_find(value, schemes)) {
    m.tav.nfsch = c->value;
  }
  return true;
}
