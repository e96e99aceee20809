// Wetting and drying of the implicit flow: which cells carry water, the removal of
// ponds, and the face fluxes of the initial state.
//
// A cell is wet when its depth H = P/g - ZB reaches the drying depth HDRY, or when a
// wet neighbour stands more than HDRY above its surface, so that water can enter it
// through the faces (it wets with the water it holds, and fills by the fluxes). Cells that
// cannot carry a flow on their own (no wet neighbour, dead ends and, unless narrow
// channels are allowed, shallow strips one or two cells wide) are dried as well, but
// for the cells a river pours into and the narrow water it runs on into, and while
// ponding is off so is every wet area without a wet path to an open boundary or a
// structure. Cells that have just become wet start from the mean velocity and
// viscosity of their wet neighbours; faces that touch a dry cell carry no flux.
#pragma once

struct Model;

// The wet/dry update of the set-up and of the start of every implicit step. Mode 0
// sets every cell wet or dry from its depth and wets the dry cells that water can
// enter, mode 1 may only dry cells, any other mode
// keeps the flags of the depth test as they stand; the later steps (walls, structures,
// isolated cells and strips, ponds, corner flags, newly wet cells, wall distance,
// faces) run in every mode. Prints nothing.
void FLOW_WETDRY(Model& m, int mode);

// The earlier form of the update, kept beside it: always mode 0, the ghost cell of
// every open boundary face takes the flag of the cell in front of it, the strip tests
// of regular grids on every grid, and only faces whose wet state changed since the
// previous step are cleared or seeded.
void FLOW_WETDRY0(Model& m);

// Dries every wet area that no chain of wet face neighbours links to an open boundary
// cell or a structure (called by the wet/dry update while PONDING is off).
void FLOW_POND(Model& m);
// Names, once in an implicit run, the cells the last ponding pass held dry (their count,
// grid ids and the water over their beds) while ponding is off: a warning, or a note when
// the card "WATER_PONDING" was given.
void FLOW_POND_NOTE(Model& m);

// Face fluxes of the initial state from the cell velocities, interpolated to the faces
// with the cell-to-face weights and zero at every face with a dry side; the open
// boundary and structure faces are then set by the boundary code (BNDFLUX).
void FLOW_CONVFLUX(Model& m);
