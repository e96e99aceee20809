// Salinity transport: defaults and the card reader as far as the flow needs it.
#include "salinity/salinity.h"

#include "input/card_parsers.h"
#include "main/model.h"

void SAL_DEFAULT(Model& m) { m.sal = SAL_DEF{}; }

bool SAL_CARDS(Model& m, CardStream& cards) {
  if (cards.CARDNAME != "WATER_SALINITY") return false;
  int status = 0;
  CARD_SCALAR(cards, "ppt", "ppt", m.sal.SALIC, status);
  m.flow.SALW = m.sal.SALIC;
  return true;
}

void SAL_PRINT(Model&) {}
