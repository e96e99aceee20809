// Salinity transport: defaults and the (still empty) card reader.
#include "salinity/salinity.h"

#include "main/model.h"

void SAL_DEFAULT(Model& m) { m.sal = SAL_DEF{}; }

bool SAL_CARDS(Model&, CardStream&) { return false; }

void SAL_PRINT(Model&) {}
