// The Temperature transport block. For now it holds only the switch the run tests; the fields of the
// component follow with it.
#pragma once

struct HEAT_DEF {
  bool HEATTRANS = false;  // Temperature transport is computed
};
