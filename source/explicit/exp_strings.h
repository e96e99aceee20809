// The water-level strings of an explicit run: every string whose level the step
// prescribes at its cells, in the order the set-up tables and the step visit them.
//
// Single (type 3), tidal (2), multiple (4) and multiple with velocities (5) strings,
// then nested (7), nested with velocities (8), tidal-database (9) and tidal-database
// with velocities (10) strings. The cells of every one of them hold the string's level
// and keep it from continuity; the open faces of a string with velocities take the
// string's velocity across them, those of the others the discharge of the cell's
// opposite face. Flux strings (1) have their own tables; cross-shore strings (6) are
// refused by the explicit set-up.
#pragma once

#include "model/bnd_def.h"

// True for the string types that prescribe velocities as well as levels.
inline bool EXP_VELOCITY_STRING(int type) { return type == 5 || type == 8 || type == 10; }

// Calls f(type, i, cells, n) for string i of every water-level type, types in the
// order above, strings in record order.
template <class B, class F>
void EXP_FOR_LEVEL_STRINGS(B& b, F f) {
  for (int i = 1; i <= b.NHSTR; ++i) f(3, i, b.H_STR(i).CELLS, b.H_STR(i).NCELLS);
  for (int i = 1; i <= b.NTHSTR; ++i) f(2, i, b.TH_STR(i).CELLS, b.TH_STR(i).NCELLS);
  for (int i = 1; i <= b.NMHSTR; ++i) f(4, i, b.MH_STR(i).CELLS, b.MH_STR(i).NCELLS);
  for (int i = 1; i <= b.NMHVSTR; ++i) f(5, i, b.MHV_STR(i).CELLS, b.MHV_STR(i).NCELLS);
  for (int i = 1; i <= b.NNHSTR; ++i) f(7, i, b.NH_STR(i).CELLS, b.NH_STR(i).NCELLS);
  for (int i = 1; i <= b.NNHVSTR; ++i) f(8, i, b.NHV_STR(i).CELLS, b.NHV_STR(i).NCELLS);
  for (int i = 1; i <= b.NNTHSTR; ++i) f(9, i, b.NTH_STR(i).CELLS, b.NTH_STR(i).NCELLS);
  for (int i = 1; i <= b.NNTHVSTR; ++i) f(10, i, b.NTHV_STR(i).CELLS, b.NTHV_STR(i).NCELLS);
}

// Calls f(cell) for every cell of every water-level string, in the order above.
template <class B, class F>
void EXP_FOR_LEVEL_STRING_CELLS(B& b, F f) {
  EXP_FOR_LEVEL_STRINGS(b, [&](int, int, const Array1<int>& cells, int n) {
    for (int j = 1; j <= n; ++j) f(cells(j));
  });
}

// The velocity (m/s, grid axes) the last boundary update gave cell j of string i of a
// velocity type: its x component, or its y component when `y`.
inline float EXP_STRING_VELOCITY(const BND_DEF& b, int type, int i, int j, bool y) {
  switch (type) {
    case 5: return y ? b.MHV_STR(i).VBND(j) : b.MHV_STR(i).UBND(j);
    case 8: return y ? b.NHV_STR(i).VBND(j) : b.NHV_STR(i).UBND(j);
    case 10: return y ? b.NTHV_STR(i).VBND(j) : b.NTHV_STR(i).UBND(j);
    default: return 0.0f;
  }
}
