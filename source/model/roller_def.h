// The surface roller block. For now it holds the switch of the roller mass flux in the
// flow, which the flow cards set and the hydrodynamics summary reports; the fields of
// the component follow with it.
#pragma once

struct ROL_DEF {
  bool ROLLER_MASS_FLUX = false;  // roller mass flux in the flow (cards "ROLLER_MASS_FLUX", ...)
};
