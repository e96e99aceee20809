// Hydraulic structures: tide gates with operation schedules, weirs, culverts and rubble
// mounds. The set-up reads them from the cards (flat cards or blocks), places them on
// the grid and prints their summary; at every wet/dry update the gates open or close by
// their schedules and the structure cells get their wet flags.
#pragma once

#include "input/card_stream.h"
#include "structures/struct_def.h"
#include "utilities/array.h"

struct Model;

// Empties the block: the four counts 0.
void STRUCT_DEFAULT(Model& m);
// The nine structure card words: "TIDE_GATE", "TIDE_GATE_OPERATION_SCHEDULE", "WEIR",
// "CULVERT", "RUBBLE_MOUND" (flat records over as many lines as their values need) and
// the blocks "TIDE_GATE_BEGIN", "WEIR_BEGIN", "CULVERT_BEGIN", "RUBBLE_MOUND_BEGIN".
// True for each of them; false for every other word.
bool STRUCT_CARDS(Model& m, CardStream& cards);
// After the grid and the boundaries: the rubble mounds of the block from their datasets,
// the cell lists to active ids, the bed at structure cells.
void STRUCT_INIT(Model& m);
// The structure section of the settings summary, to the screen and the diagnostic file.
void STRUCT_PRINT(Model& m);
// Open states of the tide-gate cells by the gates' schedules at the current time, and
// the wet flags of the tide-gate and weir cells: dry, except the cells of method-2
// structures (gates while open) beside a wet neighbour standing above their bed by more
// than the minimum depth. Serial: each cell sees the flags of the cells before it.
void STRUCT_WETDRY(Model& m);
// Ponding seeds of the structures: each tide-gate and weir cell and its wet
// neighbours, and both end cells of each culvert, are marked as reached in ipond. The
// structure hydraulics are not built yet, and a run with structures stops before its
// first wet/dry update, so nothing is seeded.
void STRUCT_POND(Model& m, const Array1<int>& iwet, Array1<int>& ipond);

// True when any structure of any kind stands on the grid.
bool STRUCT_ANY(const Model& m);
// The discharges and terms of the structures in the flow step are not built yet: a run
// with structures stops here, after the settings summaries.
void STRUCT_REFUSE_UNBUILT(const Model& m);
