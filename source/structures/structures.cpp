// Hydraulic structures: empty defaults, card reader, set-up, summary and wet/dry hooks.
#include "structures/structures.h"

void STRUCT_DEFAULT(Model&) {}

bool STRUCT_CARDS(Model&, CardStream&) { return false; }

void STRUCT_INIT(Model&) {}

void STRUCT_PRINT(Model&) {}

void STRUCT_WETDRY(Model&) {}

void STRUCT_POND(Model&, const Array1<int>&, Array1<int>&) {}
