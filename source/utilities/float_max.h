// The larger of two floats, std::max(a, b) to the last bit (a where they are equal or
// b is no number), formed without a branch: over a bed that varies from cell to cell,
// which of two neighbours stands higher changes at random, and a branch on it is
// guessed wrong half the time.
#pragma once

#include <algorithm>

inline float max_of(float a, float b) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // maxss dst, src is dst > src ? dst : src, on the low lane alone: b > a ? b : a.
  __asm__("maxss %1, %0" : "+x"(b) : "x"(a));
  return b;
#else
  return std::max(a, b);
#endif
}
