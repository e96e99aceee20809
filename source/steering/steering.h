// Coupling settings and the coupling cards, read before the flow set-up.
#pragma once

#include "input/card_stream.h"

struct Model;

// Coupling defaults: run mode 3, no flow or wave input named, paths blank, interval
// not set, methods 3, 1 and 1, automatic extrapolation distances, smoothing passes 1
// (forcing), 3 (breaking), 3 (dissipation) and 4 (period), linear time interpolation.
void STEERING_DEFAULT(Model& m);
// Reads a coupling card (the keyword in cards.CARDNAME) from its own line; any other
// word is passed over without a message. True when the card was a coupling card. A
// wave simulation file, a steering interval or a wave dataset switches the waves on.
// Method words keep the rule of old card files (first character, "1" meaning none);
// a digit that selects another method than its number is warned of.
bool STEERING_CARDS(Model& m, CardStream& cards);
