// The Cartesian wave grid of the coupling and the wave model's results copied onto it
// after each wave run. Grid arrays are (i, j), i = 1..NI along the wave grid's x axis
// (fastest in storage) and j = 1..NJ along its y axis; directions are on the wave
// grid's axes, the forcing WXRS1, WYRS1 on those of the wave model's working grid until
// the wave-to-flow transfer turns it. Created by WAVE_WAVEGRID_INIT in the inline wave
// mode only.
#pragma once

#include "utilities/array.h"

struct WAVE_WAVEGRID_DEF {
  // Geometry: cell sizes and cell-centre coordinates from the grid's origin (m). Only
  // the set-up of the coupling reads them; they are released once the tables exist.
  Array1<float> DXWAV, DYWAV;
  Array1<float> XWAVE, YWAVE;
  // Results of the last wave run.
  Array2<float> WHEIGHT;          // wave height (m)
  Array2<float> WPERIOD;          // wave period (s), at least 1
  Array2<float> WCOS, WSIN;       // cosine and sine of the mean wave direction
  Array2<float> WIBR;             // breaking indicator, 0 or 1, fractional after smoothing
  Array2<float> WDISS;            // breaking dissipation, with the roller's once it is solved
  Array2<float> WXRS1, WYRS1;     // wave forcing (m2/s2)
};
