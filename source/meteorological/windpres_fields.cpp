// Gridded wind and pressure fields.
#include "meteorological/windpres_fields.h"

#include <algorithm>

void INTERP_MET2HR(float T, float T1, float T2, float R, int N, float* A, const float* A1, const float* A2, float* B,
                   const float* B1, const float* B2) {
  // The tests come in this order, so the division is made only for T1 < T <= T2.
  float w1 = 0.0f, w2 = 0.0f;
  if (T <= T1) {
    w1 = R;
  } else if (T > T2) {
    w2 = R;
  } else {
    const float w = std::clamp((T - T1) / (T2 - T1), 0.0f, 1.0f);
    w1 = (1.0f - w) * R;
    w2 = w * R;
  }
  const bool vec = B && B1 && B2;
#pragma omp parallel for schedule(static)
  for (int i = 0; i < N; ++i) {
    A[i] = w1 * A1[i] + w2 * A2[i];
    if (vec) B[i] = w1 * B1[i] + w2 * B2[i];
  }
}
