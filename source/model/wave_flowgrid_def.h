// Wave fields on the flow grid: what the flow-wave coupling hands to the flow each
// step. The coupling fills them when it exists; until then the arrays stay
// unallocated. Each has NCELLSD entries.
#pragma once

#include "utilities/array.h"

struct WAVE_FLOWGRID_DEF {
  Array1<float> WHGT, WPER, WLEN;     // wave height (m), period (s) and length (m)
  Array1<float> WHGT2;                // wave height of the next coupling time level (m)
  Array1<float> WAVESTRX, WAVESTRY;   // wave forcing components
  Array1<float> WUNITX, WUNITY;       // unit vector of the wave direction
  Array1<float> WORB, WORBREP;        // bottom orbital velocity and its representative value (m/s)
  Array1<float> WANG, WAVEDISS;       // wave direction (radians, atan2 of WUNITY, WUNITX), energy dissipation
};
