// Bottom and wall friction: defaults, cards, set-up with the roughness datasets,
// settings summary, the per-cell friction evaluation and the bedform roughness drivers.
//
// Call order of a run: FRIC_DEFAULT before the card loop, FRIC_CARDS for each card,
// FRIC_INIT after the grid, flow and derivative set-ups, FRIC_PRINT among the summaries,
// then FRIC_EVAL once at the end of the set-up (before the first FLOW_EDDYVIS), in every
// outer iteration of the implicit step, after the water-level update of the step and
// after a step recalculation; the eddy viscosity that follows reads its results.
#pragma once

#include <string>

#include "input/card_stream.h"
#include "model/fric_def.h"

struct Model;

// Every setting to its default (the per-cell arrays are not touched).
void FRIC_DEFAULT(Model& m);
// Reads one friction card with its aliases; false when the keyword is not a friction
// card. Values come from the card's own line. A word outside the list of a method card
// stops the run; an unknown word on a lookup card is a warning and keeps the setting;
// an input code of "BED_FRICTION_COEF" outside 0..4 stops the run.
bool FRIC_CARDS(Model& m, CardStream& cards);
// Checks the input after the cards (linear friction must be constant, no negative
// value), allocates the friction arrays over all cells, fills the input from the
// constant or the dataset, gives ghost cells their active neighbour's input, loads the
// wave-current model table and, for the dynamic input, the bedform arrays and a grain
// size field when sediment transport is off.
void FRIC_INIT(Model& m);
// The "Bottom and Wall Friction" block of the settings summary, screen then diagnostic file.
void FRIC_PRINT(Model& m);

// Bottom friction of every active cell from the current depth, velocity and waves:
//   1. the two friction descriptions the input does not give (CFRICT, COEFMAN, Z0);
//      linear friction takes its drag coefficient from this evaluation's velocities,
//      CFRICT = c_lin h / max(U_wc, FRIC_LINEAR_UMIN);
//   2. the bed-slope factor CMB = sqrt(1 + zb_x^2 + zb_y^2) while the bed is moving and
//      the bed-slope card is on;
//   3. the bed shear stress BSXY, shear velocity BSVEL and velocity scales UV, UELWC of
//      the current alone or of current and waves by WAVCUR_MEAN_MODEL.
// Reads H, U, V, US, VS of the flow block and, in runs with wave fields on the flow
// grid, WORB, WORBREP, WPER and the wave direction. Where the log law had to be bounded
// (very shallow water over a rough bed) it warns once per run.
void FRIC_EVAL(Model& m);
inline constexpr float FRIC_LINEAR_UMIN = 0.001f;  // m/s: velocity scale floor of linear friction

// The linear friction coefficient Cf U_wc (m/s) of the selected wave-current model at
// one location (the cross-shore boundary's own depth and the cell's friction and waves).
float FRIC_BED(Model& m, float h, float Cf, float z0, float u, float v, float us, float vs, float Uw, float Uwr,
               float T, float thw);

// Reports a roughness dataset that cannot be read and stops the run.
[[noreturn]] void ROUGH_READ_ERROR_MSG(const std::string& AFILE, const std::string& APATH);

// Bedforms and roughness of every active cell (dynamic input): the five roughness
// heights and Z0 = their sum / 30. The time step does not call it yet.
void FRIC_ROUGH_EVAL(Model& m);
