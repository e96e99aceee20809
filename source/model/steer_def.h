// Coupling settings of the flow and wave models: the steering interval between two
// inline wave runs, the methods that hand water level, current and bed from the flow
// to the wave model, and the wave dataset paths of the dataset mode.
#pragma once

#include <string>

#include "utilities/array.h"

struct STEER_DEF {
  float STEER_INTERVAL = -1.0f;  // seconds between steering times; below 0: not set
  int FLWAV_WSE = 3;             // water level given to the wave model, 0..3
  int FLWAV_VEL = 1;             // current given to the wave model, 0..1
  int FLWAV_ZB = 1;              // bed given to the wave model, 0..3
  int STEER_COUNT = 0;           // steering cycle count: raised by the coupling before each wave run
  // Dataset paths of the wave fields in the dataset mode (run mode 4).
  std::string WAVE_HEIGHT_PATH, WAVE_PERIOD_PATH, WAVE_DIRECTION_PATH, WAVE_DISS_PATH, WAVE_RSTRESS_PATH;
  // Constant waves: significant height (m) and peak period (s) of every cell.
  float CONST_WAVE_HEIGHT = 0.08f;
  float CONST_WAVE_PERIOD = 1.5f;
  // Scratch of the flow-grid smoothing passes (NCELLSD), sized by their first call.
  Array1<float> VECXOUT, VECYOUT;
};
