// Wave formulas on the flow grid: the fraction of breaking waves of a Rayleigh height
// distribution truncated at the depth-limited height.
#include "waves/wave_flowgrid_lib.h"

#include <cmath>

void BRKWAVRATIO(float h, float Hrms, float L, float gamma, float& Qb) {
  // No waves: no height, or no wave length where the wave fields hold none.
  if (!(Hrms > 0.0f) || !(L > 0.0f)) {
    Qb = 0.0f;
    return;
  }
  const float k = 6.2831855f / L;
  const float hmax = 0.88f / k * std::tanh(gamma * k * h / 0.88f);
  const float r = hmax / Hrms;
  Qb = std::exp(-r * r);
}
