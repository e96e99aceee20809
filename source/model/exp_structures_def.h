// The explicit solver's own structures: rubble mounds, which make a set of cells porous
// and resistant to flow, and culverts, which join two cells by a pipe.
//
// The explicit card pass fills RMS and CULS from the cards with full-grid cell ids; the
// structures set-up turns the ids into active cells and builds the face lists. A u face
// is the west face of the cell that owns it, a v face its south face.
#pragma once

#include "utilities/array.h"

// The rubble-mound cells.
struct RM_CELL_LIST {
  int N = 0;                // number of mound cells ("STRUCT_RM")
  Array1<int> CELLS;        // (N) full-grid ids as read; active cells after the set-up
  Array1<float> POR;        // (N) porosity, 0.2 ("STRUCT_RM_POR")
  Array1<float> HGT;        // (N) -1 from the cards; the depth before the bed was lowered (m)
  Array1<float> HC;         // (N) coefficient of the mound cell, 2000 ("STRUCT_RM_HC")
  Array1<float> A;          // (N) linear flow-resistance coefficient, 0.02 ("STRUCT_RM_A")
  Array1<float> B;          // (N) quadratic flow-resistance coefficient, 3.0 ("STRUCT_RM_B")
  float BASE = 0.0f;        // base depth of the mounds (m, positive down, "STRUCT_RM_BASE")
  Array1<int> IVAL;         // (N) the card id of each mound cell, filled by the set-up
};

// The u faces or v faces that bound or cross the mounds.
struct RM_FACE_LIST {
  int N = 0;                // number of faces
  Array1<int> CELLS;        // (N) the cell owning the face (east of a u face, north of a v face)
  Array1<float> POR;        // (N) porosity at the face
  Array1<float> HGT;        // (N) HGT at the face
  Array1<float> HC;         // (N) HC at the face
  Array1<float> L;          // (N) length of the flow path through the mound (m)
  Array1<float> A;          // (N) linear flow-resistance coefficient
  Array1<float> B;          // (N) quadratic flow-resistance coefficient
};

// The culverts.
struct CULVERT_LIST {
  int N = 0;                // number of culverts ("STRUCT_CUL")
  int NCELLUI = 0;          // number of distinct culvert cells
  Array1<int> CELLS1;       // (N) first cell: full-grid id as read, active cell after the set-up
  Array1<int> CELLS2;       // (N) second cell
  Array1<float> DIA;        // (N) pipe diameter (m), 0.67 ("STRUCT_CUL_DIA")
  Array1<float> INVERT;     // (N) invert elevation (m), 1.0 ("STRUCT_CUL_INVERT")
  Array1<float> FRIC;       // (N) pipe friction coefficient, 0.025 ("STRUCT_CUL_FRIC")
  Array1<float> LENGTH;     // (N) pipe length (m), 5.0 ("STRUCT_CUL_LEN")
  Array1<float> FLOW;       // (N) discharge (m3/s)
  Array1<float> SALTF;      // (N) salt flux, with salinity only
  Array1<int> CELLUI;       // (NCELLUI) the distinct culvert cells, ascending
};

struct EXP_STRUCTURES_DEF {
  CULVERT_LIST CULS;
  RM_CELL_LIST RMS;
  RM_FACE_LIST RM_UFACES, RM_VFACES;
  // Work arrays of the structures set-up, by cell; freed again inside it.
  Array1<int> HASSTRUCT;    // 1 the cell belongs to a mound (or culvert)
  Array1<float> HASPOR, HASHGT, HASHC, HASA, HASB;
  bool struct_on = false;   // some explicit structure is defined
  bool rm_on = false;       // rubble mounds are defined ("STRUCT_RM")
  bool cul_on = false;      // culverts are defined ("STRUCT_CUL")
  bool rm_base_on = false;  // "STRUCT_RM_BASE" was given
};
