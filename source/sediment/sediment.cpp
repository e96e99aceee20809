// Sediment transport: defaults and the (still empty) card reader.
#include "sediment/sediment.h"

#include "model/model.h"

void SED_DEFAULT(Model& m) { m.sed = SED_DEF{}; }

bool SED_CARDS(Model&, CardStream&) { return false; }

void SED_PRINT(Model&) {}
