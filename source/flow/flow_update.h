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
