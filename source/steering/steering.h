// Coupling settings and the coupling cards, read before the flow set-up.
#pragma once

#include "input/card_stream.h"

struct Model;

// Coupling defaults: run mode 3, no flow or wave input named, paths blank, interval
// not set, methods 3, 1 and 1.
void STEERING_DEFAULT(Model& m);
// Reads a coupling card (the keyword in cards.CARDNAME) from its own line; any other
// word is passed over without a message. True when the card was a coupling card.
bool STEERING_CARDS(Model& m, CardStream& cards);
