// Temperature transport: defaults and the card reader as far as the flow needs it.
#include "temperature/temperature.h"

#include "input/card_parsers.h"
#include "main/model.h"

void HEAT_DEFAULT(Model& m) { m.heat = HEAT_DEF{}; }

bool HEAT_CARDS(Model& m, CardStream& cards) {
  if (cards.CARDNAME != "WATER_HEAT") return false;
  int status = 0;
  CARD_SCALAR(cards, "C", "C", m.heat.HEATIC, status);
  m.flow.TEMPW = m.heat.HEATIC;
  return true;
}

void HEAT_PRINT(Model&) {}
