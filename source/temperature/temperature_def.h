// The Temperature transport block. For now it holds the switch the run tests and the
// water temperature with its two older time levels (NCELLSD each, allocated by the
// component's set-up while temperature is on); the rest of the component follows with it.
#pragma once

#include "utilities/array.h"

struct HEAT_DEF {
  float HEATIC = 10.0f;              // constant initial water temperature (deg C); the flow card WATER_TEMPERATURE sets it too
  bool HEATTRANS = false;            // Temperature transport is computed
  Array1<float> HEAT, HEAT1, HEAT2;  // water temperature (deg C) now, at the previous step and the step before
};
