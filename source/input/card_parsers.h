// Parsers of card values: each steps the card stream back to the line of the current
// card and reads its values again from that line alone.
#pragma once

#include <string>

#include "input/card_stream.h"

// "ON"/"OFF" switch. Status 0 on success, -1 when the line holds no value (warning,
// the switch keeps its value), -2 when the value is neither ON nor OFF (warning).
void CARD_BOOLEAN(CardStream& cards, bool& flag, int& status);
