// Temperature transport: defaults and the (still empty) card reader.
#include "temperature/temperature.h"

#include "main/model.h"

void HEAT_DEFAULT(Model& m) { m.heat = HEAT_DEF{}; }

bool HEAT_CARDS(Model&, CardStream&) { return false; }

void HEAT_PRINT(Model&) {}
