// Boundary terms of the implicit flow equations: open boundary strings, walls, dry
// cells and the structure terms, in the momentum equations, the pressure correction
// and the face fluxes.
//
// A known value in the ghost cell g beyond boundary face k of cell c enters a linear
// system as SU(c) += a * value, SP(c) -= a (the diagonal, the sum of the ACOEF minus SP,
// keeps the coefficient a) and ACOEF(k, c) = 0. Flux (river) strings prescribe the
// discharge through their faces: the river flux distribution spreads it over the cells
// by conveyance and sets the ghost velocities and face fluxes, and the pressure
// correction carries no term there. Water-level strings hold the ghost cells' level at
// the boundary level, optionally corrected by the wind and wave setup; their ghost
// velocities follow the face fluxes (or the boundary velocities at inflow). Cross-shore
// strings take their current from the balance along the string and their level from
// the setup integrated from the string's first cell. A wall (a face no string claims)
// has a dry ghost: no coupling in the pressure correction, a log-law drag on the flow
// along it, and the inner cell's level and pressure correction in the ghost.
#pragma once

#include "utilities/array.h"

struct Model;
struct Q_STR_RECORD;

// ---- Flux strings ----

// Discharge QBND of every flux string shared over its cells in proportion to
// HK^CONVCOEF / n of each face (wet cells with wet ghosts only), directed along the
// string's inflow angle: ghost velocities and the fluxes of the string faces. Warns
// when the fluxes do not add up to QBND within 0.1 %. An inflow with no wet face
// (DRYSTRING) goes to the faces by their length, without ghost velocities, and BOUND_PP
// puts each dry cell's share into its level until the cells wet; the run is told once
// per string.
void BNDRIVER_VEL(Model& m);
// Warns, once for the string, that its inflow pours onto dry cells, which it fills
// until they wet ("River inflow onto dry cells"); the explicit step says the same.
void BND_WARN_RIVER_ONTO_DRY_CELLS(Q_STR_RECORD& q);
// Inflow through the faces of a flux string (minus the sum of their outward fluxes).
float BND_STRING_INFLOW(const Model& m, const Q_STR_RECORD& q);
// Warns ("Problem distributing flow at flux boundary ") when `calculated` differs from
// the string's QBND by more than 0.1 % of it (any difference when QBND is 0).
void BND_CHECK_DISCHARGE(const Q_STR_RECORD& q, float calculated);

// ---- Momentum ----

// Momentum terms after the assembly and the deferred corrections, in this order: every
// open string (flux, tidal, single level, level per cell, level and velocity per cell,
// nested, tidal database), the cell pass (SPU = SPV = SP in wet cells; dry cells at rest
// with U = V = SU = SV = 0 and SP = SPU = SPV = -1; with "USE_WALL_FRICTION_TERMS" the
// log-law wall drag of wet cells beside dry cells or dry ghosts), the cross-shore
// current and faces, then the structure terms (STRUCT_UV).
void BOUND_UV(Model& m);

// ---- Pressure correction ----

// Pressure-correction terms after the assembly, in this order: dry cells leave the
// coupling and keep their levels (a dry cell fills only through its faces, once the
// wet/dry update has made it wet); flux-string
// faces carry no correction; water-level strings hold their ghosts at the boundary level
// (BND_PP, with the setup of BND_WSE_ADJUST where the string's WSEFORCECORR is on);
// cross-shore strings hold the ghosts of their outflow faces at the level XSHORE_WSE
// gives; then the structure terms (STRUCT_PP).
void BOUND_PP(Model& m);
// The ghost correction of one water-level string: PP(g) = g WSEBND - P(g), moved into
// the source of its cell with the face's coefficient.
void BND_PP(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES, const Array1<float>& WSEBND);

// ---- Face fluxes ----

// Fluxes of the faces of flux and cross-shore strings from their ghost velocities
// (FLUXBND; a river pouring onto dry cells keeps the fluxes BNDRIVER_VEL gave), then the
// structure discharges (STRUCT_FLUX).
void BNDFLUX(Model& m);
// FLUX(k, c) = IWET(c) DS HK (normal . ghost velocity) and the opposite value on the
// ghost's side of the face.
void FLUXBND(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES);

// ---- Ghost cells ----

// Zero-gradient continuation of a cell field: the value of every cell of every boundary
// string into the ghost beyond its boundary face (a later string overwrites).
void BNDCOPY2GHOST(Model& m, Array1<float>& VAL);
// Sets the field at the ghost cell behind every wall face to the inner cell's value.
void BND_COPY_TO_CLOSED_GHOSTS(Model& m, Array1<float>& field);
// PP of the inner cell into the ghosts of walls, flux strings and cross-shore strings,
// before the gradient of the correction is taken.
void BND_COPY_PP_TO_GHOSTS(Model& m);
// After the level update: wall ghosts take the inner cell's P; ghosts of flux strings,
// and of cross-shore faces without outflow, take the inner P and the depth of that
// level over their own bed (at least HMIN).
void BND_COPY_LEVEL_TO_GHOSTS(Model& m);

// ---- Other forms of the water-level boundary, for systems not solved by the step ----

// Boundary terms of a system solved for P itself: flux-string faces out, water-level
// ghosts held at g times the (setup-corrected) level with their depth (BND_P).
void BOUND_P(Model& m);
void BND_P(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES, const Array1<float>& WSEBND);
// Boundary state written into the ghosts alone: flux-string ghosts take their cell's
// depth; water-level ghosts the level, P, depth and the face-flux velocity along the
// face normal (BND_WSE; zero on a face of no depth or length).
void BOUND_WSE(Model& m);
void BND_WSE(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES, const Array1<float>& WSEBND);
// Extrapolations into the ghosts of one string: P and the depth of that level over the
// ghost bed (at least the minimum depth), or the cell's unit discharge as velocity.
void BNDPRESDEPXTRAP(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES);
void BNDVELXTRAP(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES);
