// External forcing at boundary cells and the balances built on it: the wind and wave
// setup along water-level strings and the current and level along cross-shore strings.
//
// The forcing F of a cell is the depth-integrated force per unit area over the water
// density (m^2/s^2): wave forcing, wave boundary-layer streaming, the bottom drag of the
// wave mass flux, the quasi-3D dispersion, wind and the atmospheric pressure gradient.
// Along a boundary the static balance g h d(eta)/ds = F gives the setup
//   d(eta) = (s_a - s_b) (F_a + F_b) / (g (h_a + h_b))
// between neighbouring cells a and b, one trapezoidal step of the integral of F/(g h).
// Across a cross-shore string the current normal to the boundary follows the steady
// balance 0 = F + d/ds(nu h d(phi)/ds) - r phi, solved by relaxed sweeps along the string;
// r is the drag coefficient times the current speed (floored at FRIC_LINEAR_UMIN) without
// waves, the wave-current linear friction with them.
#pragma once

#include "utilities/array.h"

struct Model;

// True when wave fields act on the flow: a coupled run mode (3 and above) with the wave
// fields present on the flow cells.
bool BND_WAVES_ON(const Model& m);

// x and y forcing of cell i (m^2/s^2); they read shared fields only.
float FORCEX(const Model& m, int i);
float FORCEY(const Model& m, int i);

// Setup of cell a minus that of cell b from the forcing along x (y); 0 where the two
// depths together are not positive.
float WSESETUPX(const Model& m, int a, int b);
float WSESETUPY(const Model& m, int a, int b);

// Levels of one water-level string corrected by the setup: WSEADJ = WSEBND + setup, the
// setup integrated outwards from the string's reference cell n/2 (zero there), along x
// at cells whose boundary face is a north or south face, along y at east or west faces
// and along both at oblique faces. A string of one cell keeps its level.
void BND_WSE_ADJUST(const Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES,
                    const Array1<float>& WSEBND, Array1<float>& WSEADJ);

// Current normal to the boundary along every cross-shore string (UCSH or VCSH; the
// other component is zeroed), max(5, 30 - OUTERITER^2) Gauss-Seidel sweeps relaxed by
// one half, starting from the values of the previous call.
void XSHORE_UV(Model& m);

// Level along every cross-shore string: the present level of its first cell plus the
// setup integrated from there along the string's axis.
void XSHORE_WSE(Model& m);
