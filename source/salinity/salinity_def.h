// The Salinity transport block. For now it holds only the switch the run tests; the fields of the
// component follow with it.
#pragma once

struct SAL_DEF {
  bool SALTRANS = false;  // Salinity transport is computed
};
