// The larger of two floats, std::max(a, b) to the last bit (a where they are equal or
// b is no number), formed without a branch: over a bed that varies from cell to cell,
// which of two neighbours stands higher changes at random, and a branch on it is
// guessed wrong half the time.
#pragma once

#include <algorithm>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

inline float max_of(float a, float b) {
#if defined(__SSE__) || defined(__x86_64__)
  // maxss(x, y) is x > y ? x : y.
  return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(b), _mm_set_ss(a)));
#else
  return std::max(a, b);
#endif
}
