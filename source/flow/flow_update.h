// The end of a time step: the new time level of every transported field becomes the
// previous one.
#pragma once

struct Model;

// Previous step size := current one; per active and ghost cell, with the three-level
// weighting (time weighting above 1e-4) U2, V2, P2, H2 := U1, V1, P1, H1 first; then
// IWET1, FLUX1, U1, V1, P1, H1 := IWET, FLUX, U, V, P, H, and for the implicit scheme
// PP, DPPX, DPPY := 0. With sediment transport on: ZB1 := ZB, CTK1 := CTK (CTK2 := CTK1
// first with the weighting); BTK likewise unless the correction factor is constant;
// PBK1 := PBK of the mixing layer and DB1 := DB unless the sediment is of one grain
// size. With salinity (temperature) on: SAL1 := SAL (HEAT1 := HEAT), level 2 first
// with the weighting.
void FLOW_UPDATE(Model& m);

// The velocity history the outer iterations of the next step start from (UOLD, VOLD,
// TOLD, NOLD, WET_STEPS), advanced past the step just accepted, which began at
// `step_start` (s) and ends at the time of the run: when it began at the time of U1
// (TOLD[0]), U1, V1 become the nearer older level and each cell's wet run follows
// IWET1 and IWET; otherwise the history starts again from the new level. Called by
// FLOW_UPDATE before U1 and V1 take the new level, and by the hot-start reader on the
// history of the step end written before that update.
void FLOW_HISTORY_ADVANCE(Model& m, double step_start);
