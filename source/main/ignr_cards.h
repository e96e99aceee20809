// Cards the card loop passes over without a reader: the version card, read by the
// version scan, and the flow-wave coupling cards, read before the set-up by the
// coupling card reader.
#pragma once

#include "input/card_stream.h"

struct Model;

// True when cards.CARDNAME is one of these cards; reads nothing.
bool IGNR_CARDS(Model& m, CardStream& cards);
