// The end of a time step: the new time level of every transported field becomes the
// previous one.
#pragma once

struct Model;

// Previous step size := current one; per active and ghost cell, with the three-level
// weighting (time weighting above 1e-4) U2, V2, P2, H2 := U1, V1, P1, H1 first; then
// IWET1, FLUX1, U1, V1, P1, H1 := IWET, FLUX, U, V, P, H, and for the implicit scheme
// PP, DPPX, DPPY := 0. Sediment, salinity and temperature levels join with those
// components (they cannot be switched on yet).
void FLOW_UPDATE(Model& m);
