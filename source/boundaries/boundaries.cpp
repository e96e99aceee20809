// Open boundaries: defaults and the (still empty) card reader, set-up and summary.
#include "boundaries/boundaries.h"

#include "main/model.h"

void BND_DEFAULT(Model& m) { m.bnd = BND_DEF{}; }

bool BND_CARDS(Model&, CardStream&) { return false; }

void BND_INIT(Model& m) { BND_WALL_FACES(m); }

void BND_PRINT(Model&) {}
