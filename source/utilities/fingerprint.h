// A fingerprint of the values a cached table was made from: FNV-1a (64 bits) over the
// bit patterns of 4-byte words, so that a cache file can tell the grids it was built
// for from moved, turned or otherwise changed ones with the same counts.
#pragma once

#include <bit>
#include <cstdint>

struct Fingerprint {
  std::uint64_t h = 1469598103934665603ULL;

  void add(std::uint32_t w) {
    for (int b = 0; b < 4; ++b) {
      h ^= (w >> (8 * b)) & 0xffu;
      h *= 1099511628211ULL;
    }
  }
  void add(std::int32_t v) { add(static_cast<std::uint32_t>(v)); }
  void add(float v) { add(std::bit_cast<std::uint32_t>(v)); }
  void add(const float* v, int n) {
    for (int k = 0; k < n; ++k) add(v[k]);
  }
  void add(const std::int32_t* v, int n) {
    for (int k = 0; k < n; ++k) add(v[k]);
  }
  // The two halves, low word first.
  std::uint32_t low() const { return static_cast<std::uint32_t>(h & 0xffffffffu); }
  std::uint32_t high() const { return static_cast<std::uint32_t>(h >> 32); }
};
