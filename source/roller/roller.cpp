// Surface roller: empty defaults, card reader, set-up and summary.
#include "roller/roller.h"

#include "model/model.h"

void ROL_DEFAULT(Model& m) { m.rol = ROL_DEF{}; }

bool ROL_CARDS(Model&, CardStream&) { return false; }

void ROL_INIT(Model&) {}

void ROL_PRINT(Model&) {}
