// The quasi-3D block: the switches of the vertical-profile mode and the momentum
// dispersion terms that mode feeds back into the depth-averaged flow.
//
// The dispersion terms F3DXX, F3DXY, F3DYY (m^3/s^2, depth-integrated stresses over
// water density) act on the flow only with both switches on; no card reaches the
// quasi-3D reader in this version, so the mode stays off and the arrays unallocated.
#pragma once

#include "utilities/array.h"

struct Q3D_DEF {
  // Depth-mean vertical eddy viscosity (c1 sqrt(g h) + c2 (taub + us)) h + c0 and the
  // share of the breaking-wave dissipation that reaches the surface. No card sets them
  // in this version: at 0 the sediment step gets no vertical mixing from them.
  float EDDYVERT_CEL = 0.0f;    // c1
  float EDDYVERT_SHEAR = 0.0f;  // c2
  float EDDYVERT_BASE = 0.0f;   // c0 (m^2/s)
  float EDDYVERT_EFF = 0.0f;    // surface stress factor of the wave breaking
  bool Q3D_MODE = false;     // vertical velocity profiles computed (card "QUASI3D_MODE")
  bool Q3D_TO_FLOW = true;   // their dispersion fed back into the flow (card "QUASI3D_TO_FLOW")
  Array1<float> F3DXX, F3DXY, F3DYY;  // (NCELLSD) dispersion terms, allocated with the mode
};
