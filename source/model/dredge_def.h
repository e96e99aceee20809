// The Dredging block. For now it holds only the switch the run tests; the fields of the
// component follow with it.
#pragma once

struct DREDGE_DEF {
  bool DREDGING = false;  // Dredging is computed
};
