// Horizontal eddy viscosity of the depth-averaged flow.
//
// FLOW_EDDYVIS(m) fills the cell viscosity VIS of every active cell with the model
// TURB_MODEL of the flow block, repairs it beside walls, dry cells and wet-dry corners,
// and interpolates it to the faces (VISK, zero on every face that touches a dry cell).
// It reads H, UV, DUX..DVY, IWET, ICORNER (and DISWALL for the mixing-length model) of
// the flow block, CFRICT and BSVEL of the friction block, and the wave height, orbital
// velocity and dissipation when the run carries waves. Call it after FRIC_EVAL of the
// same iteration: at the end of the set-up, in every outer iteration of the implicit
// step, after a step recalculation and at the explicit drivers' friction updates.
//
// DISTANCE2WALL(m, d) writes into d(1..NCELLS) the distance of each active cell centre
// to the nearest dry cell (ghost cells included), less half the side of that cell,
// never below zero; 1e6 m when no cell is dry. The wet/dry update calls it for the
// mixing-length model.
#pragma once

#include "utilities/array.h"

struct Model;

void FLOW_EDDYVIS(Model& m);
void DISTANCE2WALL(Model& m, Array1<float>& d);
