// Meteorological forcing: empty defaults, card reader, set-up and summary.
#include "meteorological/meteorological.h"

void MET_DEFAULT(Model&) {}

bool MET_CARDS(Model&, CardStream&) { return false; }

void MET_INIT(Model&) {}

void MET_PRINT(Model&) {}
