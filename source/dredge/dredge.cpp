// Dredging: defaults and the (still empty) card reader.
#include "dredge/dredge.h"

#include "model/model.h"

void DREDGE_DEFAULT(Model& m) { m.dredge = DREDGE_DEF{}; }

bool DREDGE_CARDS(Model&, CardStream&) { return false; }

void DREDGE_PRINT(Model&) {}
