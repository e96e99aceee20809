// The flow fields on the wave grid that the coupling hands to the wave model before
// each run, the wave grid's depths and the flow-to-wave interpolation table. Grid
// arrays are (i, j) with i fastest, as in WAVE_WAVEGRID_DEF. Created by
// FLOW_WAVEGRID_INIT in the inline wave mode only.
#pragma once

#include "utilities/array.h"

struct FLOW_WAVEGRID_DEF {
  Array2<float> DEPWAVE;   // still-water depth (m, positive downward)
  Array2<float> DEPWAVE0;  // its value at the start of the run; only for bed methods 1 to 3
  Array2<float> HWAVE;     // total water depth (m)
  Array2<float> ETAWAVE;   // water level (m)
  Array2<float> UWAVE, VWAVE;  // current (m/s)
  // Flow-to-wave table in the source-list layout of the interpolation library, one
  // column per wave point t = i + (j - 1) NI: IIFLCELL(0, t) the number of flow cells
  // contributing, IIFLCELL(1.., t) the cells and COEFINTP_FLWAV(1.., t) their weights.
  Array2<int> IIFLCELL;        // (0:M, NI * NJ)
  Array2<float> COEFINTP_FLWAV;  // (M, NI * NJ)
};
