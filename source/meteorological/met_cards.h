// Card values of the meteorological cards and of their blocks: each reads the values
// again from the card's own line (the card word in CardStream::CARDNAME); a missing or
// unreadable value stops the run naming the card line.
#pragma once

#include <string>

#include "input/card_stream.h"

struct Model;

float met_card_real(CardStream& cards);
int met_card_int(CardStream& cards);
// "WIND_REFERENCE_FRAME": the Lagrangian frame when the word begins with "LAG".
void met_card_frame(Model& m, CardStream& cards);
// "ANEMOMETER_HEIGHT" in m, and the ambient pressure in mb (internal unit Pa).
void met_card_anemometer(Model& m, CardStream& cards);
void met_card_ambient(Model& m, CardStream& cards);
// "WIND_PRESSURE_GRID_PARAM": two integers and four reals.
void met_card_grid(Model& m, CardStream& cards);
