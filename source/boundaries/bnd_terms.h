// Boundary terms of the implicit flow equations, for grids whose boundaries are all
// closed walls (no open boundary string can be given yet).
//
// A wall carries no flux and no normal velocity: the ghost cell behind it is dry, so
// the face has no coupling in the pressure-correction equation and no momentum
// exchange (the wall is free-slip), its flux is held at zero, and the ghost takes the
// inner cell's level and pressure correction, so gradients see no normal change there.
// Water-level, flux and cross-shore terms join these routines with the boundary
// conditions; the structure terms are the last step of each.
#pragma once

#include "utilities/array.h"

struct Model;

// Velocities of the cells of flux (river) strings: none on a closed grid.
void BNDRIVER_VEL(Model& m);
// Momentum terms after the assembly: dry cells are put at rest (U, V, SU, SV = 0; SP,
// SPU, SPV = -1); wet cells copy SP into SPU and SPV and lose the coupling to dry
// neighbours (walls and dry faces); then the structure terms (STRUCT_UV).
void BOUND_UV(Model& m);
// Pressure-correction terms: a wall face has no coefficient; then the structure terms
// (STRUCT_PP).
void BOUND_PP(Model& m);
// Face fluxes of the boundary faces: zero at every wall face, both entries; then the
// structure discharges (STRUCT_FLUX).
void BNDFLUX(Model& m);
// Sets the field at the ghost cell behind every wall face to the inner cell's value.
void BND_COPY_TO_CLOSED_GHOSTS(Model& m, Array1<float>& field);
