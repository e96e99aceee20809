// The face model of the explicit solver on telescoping grids.
//
// A telescoping grid is a Cartesian grid refined locally by halving, so that a cell
// has one or two neighbours on each side. Its flow lives on numbered x-faces (between
// east and west neighbours) and y-faces (between north and south neighbours), counted
// from 1; every face array also has index 0, the null face, whose length, discharge
// and terms stay 0 and which fills the empty slots of the stencils and of CELLFACES.
// The first cell of an x-face is the cell east of it and the second the one west of
// it; the first cell of a y-face is the one north of it. A face's unit discharge is
// positive towards the east or the north. A wall face has a dummy cell on one side.
//
// Side slots of CELLMAP and CELLFACES: two per side, 1-2 north, 3-4 east, 5-6 south,
// 7-8 west; the second slot of a side is 0 when the side has one neighbour. Logical
// arrays hold 1 (true) or 0 (false). Every x array has a y twin sized by the y counts.
#pragma once

#include "utilities/array.h"

struct EXP_TELESCOPING {
  Array2<int> CELLMAP;                  // (8, NCELLS) neighbour of each cell by side slot
  Array2<int> CELLFACES;                // (8, NCELLS) face by side slot: y-faces in 1, 2, 5, 6, x-faces in 3, 4, 7, 8

  int nxfaces = 0, nyfaces = 0;         // numbers of x-faces and y-faces
  Array2<int> XFACE_CELLS, YFACE_CELLS;       // (4, 0:n) rows 1-2 the face's first and second cell, 3-4 its gradient cells
  Array1<float> XFACE_LENGTH, YFACE_LENGTH;   // (0:n) face length (m)
  Array1<int> XFACE_WALL, YFACE_WALL;         // (0:n) wall face
  Array1<int> XFACE_WET, YFACE_WET;           // (0:n) wet face; 1 at set-up
  Array1<float> XFACE_Q, YFACE_Q;             // (0:n) unit discharge, current level (m2/s)
  Array1<float> XFACE_QN, YFACE_QN;           // (0:n) unit discharge, new level
  Array1<float> XFACE_VEL, YFACE_VEL;         // (0:n) face velocity (m/s)
  Array1<float> XFACE_CREST, YFACE_CREST;     // (0:n) crest degree of the face, formed with its velocity (0 to 1)
  Array1<float> XFACE_FLUX, YFACE_FLUX;       // (0:n) transport flux of the salinity and sediment steps
  Array2<int> XFACE_ADVF, YFACE_ADVF;         // (4, 0:n) along-direction advection stencil
  Array2<int> XFACE_CADVF, YFACE_CADVF;       // (8, 0:n) cross-direction advection stencil
  Array2<float> XFACE_ADVDIF_I, YFACE_ADVDIF_I;  // (2, 0:n) parts of the advection and diffusion term
  Array1<float> XFACE_ADVDIF_C, YFACE_ADVDIF_C;  // (0:n) advection and diffusion term
  Array2<float> XFACE_GCOEF, YFACE_GCOEF;     // (4, 0:n) weights of the face's four gradient cells
  Array1<int> XFACE_BASIC_ORIENTATION, YFACE_BASIC_ORIENTATION;  // (0:n) 1: the second cell is the larger

  // Regular cells and faces, and the transitions across a change of cell size.
  Array1<int> REGCELLS, TBCELLS;
  int nregcells = 0, ntbcells = 0;
  Array1<int> REGXFACES, TBXFACES, REGYFACES, TBYFACES;
  int nregxfaces = 0, ntbxfaces = 0, nregyfaces = 0, ntbyfaces = 0;
  Array1<int> XFACE_SIDE, YFACE_SIDE;         // (ntbxfaces), (ntbyfaces) side indicator, 1 or 2
  // (12, nregxfaces) ... (21, ntbyfaces) the stencil of each face of a list in list
  // order, gathered at set-up so that the momentum step reads one record per face.
  Array2<int> REGXFACE_STENCIL, REGYFACE_STENCIL, TBXFACE_STENCIL, TBYFACE_STENCIL;

  // x-faces (y-faces) of single water-level string cells whose west (south) neighbour is a dummy.
  Array1<int> SPECX, SPECY;
  int nspecx = 0, nspecy = 0;

  // Discharge sums per face of the salinity and sediment steps (1..n).
  Array1<float> XTRANSQ, YTRANSQ;
  Array1<float> XSEDTRANSQ, YSEDTRANSQ;
};

// Work arrays of the momentum step on regular faces, sized by the face counts.
struct EXP_TEL_WORK {
  Array1<float> XFACE_WORK;   // (nxfaces)
  Array1<float> YFACE_WORK;   // (nyfaces)
};
