// One direction of the telescoping face model: the arrays of the x-faces or of the
// y-faces under one set of names, and the side slots of that direction, so that each
// step of the set-up is written once for both.
#pragma once

#include "model/exp_telescoping_def.h"

// Rows of the face stencil records REGXFACE_STENCIL ... TBYFACE_STENCIL: the face, its
// two cells, ADVF 1 and 3, CADVF 1, 2 and 5, the two cells of the CADVF 5 face, CADVF 6
// and the wall flag; a transition face's record goes on with ADVF 2 and 4, CADVF 3, 4,
// 7 and 8, its two gradient cells and its orientation flag.
enum FaceStencilRow : int {
  RS_FACE = 1, RS_C1, RS_C2, RS_N1, RS_N3, RS_Y1, RS_Y2, RS_MF, RS_C3, RS_C4, RS_K6, RS_WALL,
  RS_N2, RS_N4, RS_Y3, RS_Y4, RS_Y7, RS_Y8, RS_G3, RS_G4, RS_BASIC
};
constexpr int REG_STENCIL_SIZE = RS_WALL, TB_STENCIL_SIZE = RS_BASIC;

struct TelFaceArrays {
  bool x;  // the x-faces (else the y-faces)
  int& n;
  Array2<int>&CADVF, &CELLS, &ADVF;
  Array1<float>&Q, &QN, &LENGTH;
  Array2<float>& GCOEF;
  Array1<float>& VEL;
  Array1<float>& CREST;
  Array2<float>& ADVDIF_I;
  Array1<float>& ADVDIF_C;
  Array1<int>&WALL, &BASIC_ORIENTATION, &WET;
  Array1<float>& FLUX;
  Array1<int>&REG, &TB, &SIDE, &SPEC;
  Array2<int>&REG_STENCIL, &TB_STENCIL;
  int &nreg, &ntb, &nspec;
  // Side slots of CELLMAP and CELLFACES towards the second cell of a face (west or
  // south) and towards the far side of its first cell (east or north).
  int low[2];
  int high[2];
};

inline TelFaceArrays tel_x_faces(EXP_TELESCOPING& t) {
  return {true,          t.nxfaces,        t.XFACE_CADVF, t.XFACE_CELLS, t.XFACE_ADVF, t.XFACE_Q,
          t.XFACE_QN,    t.XFACE_LENGTH,   t.XFACE_GCOEF, t.XFACE_VEL,   t.XFACE_CREST, t.XFACE_ADVDIF_I,
          t.XFACE_ADVDIF_C, t.XFACE_WALL,  t.XFACE_BASIC_ORIENTATION,    t.XFACE_WET,
          t.XFACE_FLUX,  t.REGXFACES,      t.TBXFACES,    t.XFACE_SIDE,  t.SPECX,  t.REGXFACE_STENCIL, t.TBXFACE_STENCIL,
          t.nregxfaces,  t.ntbxfaces,      t.nspecx,      {7, 8},        {3, 4}};
}
inline TelFaceArrays tel_y_faces(EXP_TELESCOPING& t) {
  return {false,         t.nyfaces,        t.YFACE_CADVF, t.YFACE_CELLS, t.YFACE_ADVF, t.YFACE_Q,
          t.YFACE_QN,    t.YFACE_LENGTH,   t.YFACE_GCOEF, t.YFACE_VEL,   t.YFACE_CREST, t.YFACE_ADVDIF_I,
          t.YFACE_ADVDIF_C, t.YFACE_WALL,  t.YFACE_BASIC_ORIENTATION,    t.YFACE_WET,
          t.YFACE_FLUX,  t.REGYFACES,      t.TBYFACES,    t.YFACE_SIDE,  t.SPECY,  t.REGYFACE_STENCIL, t.TBYFACE_STENCIL,
          t.nregyfaces,  t.ntbyfaces,      t.nspecy,      {5, 6},        {1, 2}};
}
inline TelFaceArrays tel_faces(EXP_TELESCOPING& t, bool x) { return x ? tel_x_faces(t) : tel_y_faces(t); }
