// Velocity boundary terms of the momentum equations, one routine per kind of string.
//
// For every cell c of a string with boundary face k and ghost cell g beyond it, the
// ghost velocity is set by the string's rule and enters the u and v equations of c as a
// known neighbour value with the upwind coefficient of the face,
//   A = D + max(0, -FLUX(k, c)),  D = VISK HK DSXY,
// recomputed from the face data: A times the ghost velocity goes into SU and/or SV, A
// stays in the diagonal (SP -= A) and the face leaves the off-diagonal part
// (ACOEF(k, c) = 0). A component left out of the sources counts as a ghost value of
// zero in the equation of c. The routines change SP, never SPU or SPV. Tangential ghost
// components carry the cell's unit discharge over: U(g) = IWET(c) U(c) H(c) / H(g), with
// the depth ratio 1 where the ghost depth is not positive.
#pragma once

#include "utilities/array.h"

struct Model;

// Flux (river) string: the ghost velocities of the river flux distribution, both
// components into the sources.
void BND_VEL_FLUX(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES);
// Water-level string without velocities: the normal ghost component is the velocity of
// the face flux, FLUX / (HK DS) along the normal, and only it enters the sources; the
// tangential one carries the cell's unit discharge. Oblique (mesh) faces: the
// face-flux velocity along the normal in both components, both into the sources.
void BND_VEL_OPENWSE(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES);
// Water-level string with velocities: at an inflow face the ghost takes the boundary
// velocity (UBND, VBND) and both components enter the sources; at an outflow face (or
// zero flux) the ghost carries the cell's unit discharge and the face is dropped with
// its share of the diagonal (zero gradient).
void BND_VEL_OPENWSEVEL(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES,
                        const Array1<float>& UBND, const Array1<float>& VBND);
// Single water-level string: as BND_VEL_OPENWSE, but with a boundary velocity damping
// (at least 1e-6 m/s) the normal velocity of an inflow face (or one without flux) on a
// Cartesian or telescoping grid comes from the steady momentum balance of the cell,
//   u = [F + (f v - dP/dx - nu d2u) h] / (CFRICT |u| + damping) + us,
// and on polygon meshes every face takes the oblique rule.
void BND_VEL_OPENWSE_TEST(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES);
