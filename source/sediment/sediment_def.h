// The Sediment transport block. For now it holds only the switch the run tests; the fields of the
// component follow with it.
#pragma once

struct SED_DEF {
  bool SEDTRANS = false;  // Sediment transport is computed
};
