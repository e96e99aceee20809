// Work storage of the momentum advection corrections.
//
// The deferred corrections of the u and v equations fill one correction flux per face
// slot and cell before they sum them into the sources; the two face arrays are kept
// for the whole run so that no outer iteration allocates. MOMADV_INIT sizes them from
// the grid and classifies the active cells once.
#pragma once

#include "utilities/array.h"

// Cell kinds the face passes are split by.
enum : int { MOMADV_GHOST = 0, MOMADV_SIMPLE = 1, MOMADV_JOINT = 2, MOMADV_POLYGON = 3 };

struct MOMADV_DEF {
  // (NMAXFACES, NCELLSD) correction flux of u (v) through face k out of cell i; the
  // same face seen from the neighbour holds the negated value once a face pass is
  // done. The skewness correction uses them as its USKEW and VSKEW.
  Array2<float> UFNORM, VFNORM;
  Array1<int> CELLKIND;  // (NCELLSD) MOMADV_SIMPLE, _JOINT or _POLYGON; ghosts MOMADV_GHOST
  Array1<int> OPENCELL;  // (NCELLSD) 1 for a cell of an open boundary string, else 0
};
