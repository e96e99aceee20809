// Extremes of one flow step: over the wet active cells, the water level, the velocity
// components u and v of largest magnitude and the largest Courant number, each with the
// cell where it occurs (full-grid id where the grid has one).
#pragma once

struct Model;

// Stores PMAX_STEP, UMAX_STEP, VMAX_STEP (signed) and CRMAX_STEP with their cells
// IPMAX_STEP, IUMAX_STEP, IVMAX_STEP, ICRMAX_STEP in the flow block; with print not 0
// also writes them as one line to the screen and the diagnostic file:
//   "  WSE(cell)=level, U(cell)=u, V(cell)=v" and, for the schemes other than the
// implicit one, ", CR(cell)=courant".
void FLOW_STEP_STAT(Model& m, int print);
