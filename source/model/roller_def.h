// The surface roller block: the roller settings of the cards, the spacings of the
// wave grid that the roller and the wave-grid stress routines difference with, the
// roller fields on the wave grid and the work arrays of one roller solution.
//
// The roller variable SR is twice the roller energy per unit area, in the units of the
// breaking dissipation WDISS times seconds. Grid arrays are (i, j), i = 1..NI along the
// wave grid's x axis (fastest in storage), j = 1..NJ along its y axis.
#pragma once

#include "utilities/array.h"

struct ROL_DEF {
  bool ROL_ON = false;            // roller model on (cards "CALC_ROLLER", "SURFACE_ROLLER", "ROLLER")
  bool ROLLER_MASS_FLUX = false;  // roller mass flux in the flow (cards "ROLLER_MASS_FLUX", ...)
  float ROL_DISSCOEF = 0.1f;      // roller dissipation coefficient beta
  float ROL_EFFCOEF = 1.0f;       // fraction eps of the breaking dissipation that feeds the roller
  float ROL_NORMTOL = 0.001f;     // tolerance of the iteration error
  int ROL_SCHEME = 1;             // transport: 1 first-order upwind, 2 Lax-Wendroff, 3 second-order upwind
  float ROL_COURANT = 0.5f;       // Courant number of the pseudo-time step, in [0.01, 1]

  // Spacings of the wave grid (m): D2X(i) the distance of the centres either side of i
  // (one-sided at the ends), DELX(i) the distance from centre i to centre i + 1
  // (DELX(NI) = DELX(NI - 1)); the same along y. A one-point axis has its cell size.
  Array1<float> D2X, D2Y, DELX, DELY;

  // Roller fields, kept from one wave solution to the next (allocated with the roller on).
  Array2<float> SR;        // roller variable
  Array2<float> ROLDISS;   // roller dissipation rate of the last sweep
  Array2<float> RXRS, RYRS;  // roller forcing: stress gradient over water density (m2/s2)

  // Work arrays of one solution, on the grid of the wave run turned to its origin
  // corner (the working grid, rows from the sea boundary): celerity, transport
  // velocity, solved points, stresses, the roller, its dissipation and the breaking
  // dissipation, and the spacings along the working axes; and SR and ROLDISS as they
  // were on entry (a diverged solution goes back to them).
  Array2<float> C, CX, CY;
  Array2<int> IRXY;
  Array2<float> SXX, SXY, SYY;
  Array2<float> SRW, ROLDISSW, WDISSW;
  Array1<float> D2XW, D2YW, DELXW, DELYW;
  Array2<float> SR_ENTRY, ROLDISS_ENTRY;
  Array1<double> TILE_SUM;  // per-tile sums of the squared increments of one sweep
  // Values of one roller output step in file order (point p = i + (j - 1) NI).
  Array1<float> OUT_SCAL;
  Array2<float> OUT_VEC;  // (2, NI * NJ)
};
