// The wave component of the flow run: constant-wave settings, cards and summary, the
// start of the wave fields on the flow grid, and constant waves.
#pragma once

#include <string>
#include <vector>

#include "input/card_stream.h"

struct Model;

// The constant-wave settings to their defaults (off; 0.08 m, 1.5 s, 0 degrees).
void WAVE_DEFAULT(Model& m);
// Reads a constant-wave card (height in m, period in s, direction in degrees, each with
// an optional unit word); any one of them turns constant waves on. False for any other
// card.
bool WAVE_CARDS(Model& m, CardStream& cards);
// After the card loop: constant waves settle the run mode to 5 and take precedence over
// inline wave runs and wave datasets (warned of); the surface roller, which needs
// inline wave runs, is turned off with a warning in any other mode.
void WAVE_CARDS_END(Model& m);
// The constant-wave summary (no lines with constant waves off), written to the screen
// and the diagnostic file.
std::vector<std::string> WAVE_PRINT_LINES(const Model& m);
void WAVE_PRINT(Model& m);
// The start of the wave fields: constant waves; with wave datasets their first two
// records as the two wave levels; with inline wave runs the first run of the spectral
// wave model on its own inputs, the coupling's grids and interpolation tables, the
// roller's arrays, and the run's result as both levels with the ramp of the start.
void WAVE_INIT(Model& m);
// Constant waves on every cell: run mode 5, the wave fields of the flow grid allocated,
// height, period and direction (turned onto the grid's axes) on every cell and in both
// coupling levels, no forcing, dissipation, breaking or roller, and the depth-dependent
// fields of WAVE_CONST_UPDATE.
void WAVE_CONST_INIT(Model& m);
// Wave length, linear and representative orbital velocity of every active cell for its
// present depth and current; with a height of 0 or less they are 10 m, 0 and 0.
void WAVE_CONST_UPDATE(Model& m);
