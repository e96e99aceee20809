// Formulas of linear wave theory.
#include "waves/wave_lib.h"

#include <algorithm>
#include <cmath>

void WAVE_HMAX(float h, float /*slope*/, float k, float& hmax) {
  // The breaker index rises from 0.64 in shallow water with the relative depth kh.
  const float gamma = std::max(0.64f, 0.29f + 0.76f * k * h);
  hmax = 0.88f / std::max(k, 1.0e-6f) * std::tanh(gamma * k * h / 0.88f);
}
