// Card values of the meteorological cards and of their blocks: each reads the values
// again from the card's own line (the card word in CardStream::CARDNAME); a missing or
// unreadable value stops the run naming the card line.
#pragma once

#include <cfloat>
#include <string>

#include "input/card_stream.h"

struct Model;

// A number finite in single precision within [lo, hi], and an integer.
float met_card_real(CardStream& cards, float lo = -FLT_MAX, float hi = FLT_MAX);
int met_card_int(CardStream& cards);
// The current card and its line, for a message: "WIND_FILE at line 7 of run.tavcards".
std::string met_card_place(const CardStream& cards);
// "WIND_REFERENCE_FRAME": the Lagrangian frame when the word begins with "LAG".
void met_card_frame(Model& m, CardStream& cards);
// "ANEMOMETER_HEIGHT" in m, above the water and within the atmosphere's surface layer
// (at most MET_MAX_ANEMOMETER_HEIGHT); the ambient pressure in mb (internal unit Pa),
// within the physical range of sea-level pressures of the field values.
inline constexpr float MET_MAX_ANEMOMETER_HEIGHT = 1000.0f;
float met_card_height(CardStream& cards);
void met_card_anemometer(Model& m, CardStream& cards);
void met_card_ambient(Model& m, CardStream& cards);
// "WIND_PRESSURE_GRID_PARAM": two integers and four reals.
void met_card_grid(Model& m, CardStream& cards);
