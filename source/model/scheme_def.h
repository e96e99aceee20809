// Work storage of the scalar deferred corrections: kept between calls so that the
// outer iterations of the transport steps allocate nothing.
#pragma once

#include "utilities/array.h"

struct SCHEME_DEF {
  Array2<float> FNORM;  // (NMAXFACES, NCELLSD) correction flux of face k, positive out of cell i
  Array1<int> IPASS;    // (NCELLSD) face pass of each active cell: 1 simple, 2 joint, 3 polygon; 0 ghost
  Array1<float> GX, GY; // (NCELLSD) scalar gradient of the skewness correction with its own gradient
};
