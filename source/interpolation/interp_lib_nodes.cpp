// Cell-to-node weights of meshes.
#include <cmath>

#include "interpolation/interp_lib.h"
#include "main/model.h"

namespace {

// Divides the raw weights of node n by their sum; a node without active cells keeps
// zeros.
void normalise_node(Array2<float>& WC2N, int NMAXC, int n, float s) {
  if (!(s > 0.0f) || !std::isfinite(s)) {
    for (int j = 1; j <= NMAXC; ++j) WC2N(j, n) = 0.0f;
    return;
  }
  for (int j = 1; j <= NMAXC; ++j) WC2N(j, n) = WC2N(j, n) / s;
}

}  // namespace

void INTERP_COEF_CELL2NODE_INVAREA(int NNODES, const Array1<int>& NNC, int NMAXC, const Array2<int>& N2C,
                                   int NCELLS, int NCELLSD, const Array1<float>& AREA, Array2<float>& WC2N) {
  for (int n = 1; n <= NNODES; ++n) {
    float s = 0.0f;
    for (int j = 1; j <= NMAXC; ++j) WC2N(j, n) = 0.0f;
    for (int j = 1; j <= NNC(n); ++j) {
      const int c = N2C(j, n);
      if (c < 1 || c > NCELLS) continue;
      const float w = 1.0f / AREA(c);
      WC2N(j, n) = w;
      s += w;
    }
    normalise_node(WC2N, NMAXC, n, s);
  }
}

