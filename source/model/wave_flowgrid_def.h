// Wave fields on the flow grid: what the flow-wave coupling hands to the flow each
// step. The current fields (no suffix) are what every reader of the flow side takes;
// the coupling keeps the wave state of the earlier steering time (suffix 1) and of the
// next one (suffix 2) and forms the current fields between them. WAVE_FLGRID_INIT
// allocates every array with NCELLSD entries (the tables 2 x and 4 x NCELLSD); until
// a wave mode starts they stay unallocated. Directions and vectors are on the flow
// grid's axes.
#pragma once

#include "utilities/array.h"

struct WAVE_FLOWGRID_DEF {
  // Current fields of the step.
  Array1<float> WHGT;                 // significant wave height (m)
  Array1<float> WPER;                 // wave period (s), at least 1 s on the active cells
  Array1<float> WUNITX, WUNITY;       // unit vector of the mean wave direction
  Array1<float> WANG;                 // its angle atan2(WUNITY, WUNITX) (radians)
  Array1<float> WAVESTRX, WAVESTRY;   // wave forcing: radiation-stress gradient over density (m2/s2)
  Array1<float> WAVEDISS;             // breaking dissipation (wave model's unit x kg/m3)
  Array1<float> WAVEIBR;              // breaking index, 0 (not breaking) to 1
  Array1<float> WLEN;                 // wave length for the present depth (m)
  Array1<float> WORB, WORBREP;        // bottom orbital velocity, linear and representative (m/s)
  Array1<float> SSR;                  // roller variable (twice the roller energy) on the cells
  // The two coupling levels of the fields that have them.
  Array1<float> WHGT1, WHGT2;
  Array1<float> WPER1, WPER2;
  Array1<float> WUNITX1, WUNITY1, WUNITX2, WUNITY2;
  Array1<float> WAVESTRX1, WAVESTRY1, WAVESTRX2, WAVESTRY2;
  Array1<float> WAVEDISS1, WAVEDISS2;
  Array1<float> WAVEIBR1, WAVEIBR2;
  // Current handed to the wave model: the flow velocity less the wave-induced velocity.
  Array1<float> UEFF, VEFF;
  // 1 where the cell has been wet since the last wave run, 0 where it stayed dry.
  Array1<float> WETSTEER;
  // Wave-to-flow table: the wave point anchoring the bilinear stencil of each cell,
  // IJWAVCELL(1:2, cell) = (i, j), and the stencil's four weights.
  Array2<int> IJWAVCELL;
  Array2<float> COEFINTP_WAVFL;
};
