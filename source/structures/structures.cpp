// Hydraulic structures: empty defaults, card reader, set-up and summary.
#include "structures/structures.h"

void STRUCT_DEFAULT(Model&) {}

bool STRUCT_CARDS(Model&, CardStream&) { return false; }

void STRUCT_INIT(Model&) {}

void STRUCT_PRINT(Model&) {}
