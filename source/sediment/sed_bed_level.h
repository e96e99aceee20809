// The bed level of a cell in two single-precision parts.
//
// ZB, the level the flow, the output and the hot-start depths see, resolves some 2.4e-7 m
// at a bed of 4 to 8 m; the bed change of one step is often far smaller. ZBREST (SED_DEF)
// holds what ZB could not take of the changes so far, at most half a unit in the last
// place of ZB, so the level is
//   z = ZB + ZBREST,
// and every change dz of the bed (the sediment steps, avalanching, the beds of the
// boundary strings, dredging) forms the new level in double precision,
//   z' = ZB + ZBREST + dz,   ZB' = float(z'),   ZBREST' = float(z' - ZB'),
// so that the sum carries each change to the rounding of the change itself. The
// remainder is allocated by SED_INIT (and by DREDGE_INIT when sediment transport is off)
// beside the bed change DZB; a level set outright (a boundary cell copying its
// neighbour, a ghost) takes the remainder of the level it copies.
#pragma once

#include "model/model.h"

// The level z into the two parts of a bed.
inline void SED_BED_SET_LEVEL(float& zb, float& rest, double z) {
  zb = static_cast<float>(z);
  rest = static_cast<float>(z - static_cast<double>(zb));
}

// The change dz added to a bed of the two parts zb and rest.
inline void SED_BED_ADD_CHANGE(float& zb, float& rest, double dz) {
  SED_BED_SET_LEVEL(zb, rest, static_cast<double>(zb) + static_cast<double>(rest) + dz);
}

// The bed change dz of cell i.
inline void SED_BED_ADD(Model& m, int i, double dz) { SED_BED_ADD_CHANGE(m.geo.ZB(i), m.sed.ZBREST(i), dz); }

// The bed level of cell i with what single precision did not hold of its changes.
inline double SED_BED_LEVEL(const Model& m, int i) {
  return static_cast<double>(m.geo.ZB(i)) + static_cast<double>(m.sed.ZBREST(i));
}

// Cell `to` takes the bed level of cell `from` (a boundary or ghost cell copying its
// neighbour).
inline void SED_BED_COPY(Model& m, int to, int from) {
  m.geo.ZB(to) = m.geo.ZB(from);
  m.sed.ZBREST(to) = m.sed.ZBREST(from);
}
