// Constant and coupled waves: empty defaults, card reader, set-up and summary.
#include "waves/waves.h"

void WAVE_DEFAULT(Model&) {}

bool WAVE_CARDS(Model&, CardStream&) { return false; }

void WAVE_INIT(Model&) {}

void WAVE_PRINT(Model&) {}
