// The Salinity transport block. For now it holds the switch the run tests and the
// salinity with its two older time levels (NCELLSD each, allocated by the component's
// set-up while salinity is on); the rest of the component follows with it.
#pragma once

#include "utilities/array.h"

struct SAL_DEF {
  bool SALTRANS = false;          // Salinity transport is computed
  float SALIC = 35.0f;            // constant initial salinity (ppt), card "WATER_SALINITY"
  Array1<float> SAL, SAL1, SAL2;  // salinity (ppt) now, at the previous step and the step before
};
