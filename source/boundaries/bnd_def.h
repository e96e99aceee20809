// The boundary block: the nodestrings of a mesh grid file and the list of all open
// boundary strings with their cells and boundary faces.
//
// Records are numbered from 1 and grow by one as they are appended; a record already
// present never changes when another is appended.
#pragma once

#include "utilities/array.h"

// One nodestring of a mesh file, in file order: its nodes along the string, the last
// one (marked negative in the file) stored positive.
struct BC_STR_RECORD {
  int NSTRSEG = 0;    // segments, NNODES - 1
  int NNODES = 0;     // nodes of the string
  Array1<int> NODES;  // (NNODES) mesh node ids in string order
};

// One open boundary string of any type, as the boundary set-up lists them.
struct BND_STR_RECORD {
  int ITYPE = 0;      // string type code 1..10
  int NCELLS = 0;     // cells of the string
  Array1<int> CELLS;  // (NCELLS) active cells in order along the string
  Array1<int> FACES;  // (NCELLS) face k of each cell on the open boundary
};

struct BND_DEF {
  int NBCSTR = 0;                 // mesh nodestrings
  Array1<BC_STR_RECORD> BC_STR;   // (NBCSTR)
  int NBNDSTR = 0;                // all open boundary strings
  Array1<BND_STR_RECORD> BND_STR; // (NBNDSTR)
  BND_STR_RECORD WALL_STR;        // closed-boundary faces: active cell and face k towards a ghost no string claims
};
