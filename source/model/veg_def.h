// The vegetation block: the drag of emergent or submerged stems on the depth-averaged
// flow, an implicit momentum sink of the current equations while VEG_ON.
#pragma once

#include <string>

#include "utilities/array.h"

struct VEG_DEF {
  bool VEG_ON = false;     // stem drag on (card "INCLUDE_VEGETATION")
  float VEG_CD = 0.0f;     // drag coefficient of a stem
  float VEG_FAC = 0.0f;    // multiplier of the drag
  float VEG_DIAM = 0.0f;   // stem diameter (m), "VEGETATION_DIAMETER"
  float VEG_HGT = 0.0f;    // stem height above the bed (m), "VEGETATION_HEIGHT"
  std::string VEG_FILE;    // file of the stem density dataset, "VEGETATION_STEM_DENSITY"
  std::string VEG_PATH;    // its path in that file
  Array1<float> NV;        // (NCELLSD) stems per m^2
};
