// Bottom friction: empty defaults, card reader, set-up and summary.
#include "friction/friction.h"

void FRIC_DEFAULT(Model&) {}

bool FRIC_CARDS(Model&, CardStream&) { return false; }

void FRIC_INIT(Model&) {}

void FRIC_PRINT(Model&) {}
