// Views of the block's fields in the working orientation of a pass.
#include "waves/wave_orient.h"

// Collects pointers to the block's own real fields so that one loop can give them all the shape of
// the current pass.
std::vector<Array2<float>*> wave_working_fields(GLOBAL& w) {
  return {&w.D1,   &w.DEP,  &w.U1,   &w.V1,   &w.U,    &w.V,    &w.U10,  &w.V10,  &w.BFRIC, &w.AMUD,
          &w.H13,  &w.T13,  &w.DMN,  &w.DISS, &w.H13R, &w.T13R, &w.DMNR, &w.SW13, &w.TW13,  &w.DW13,
          &w.SA13, &w.TA13, &w.DA13, &w.EXX,  &w.EYY,  &w.SXX,  &w.SXY,  &w.SYY,  &w.SXXX,  &w.SXYX,
          &w.SXYY, &w.SYYY, &w.CGP,  &w.WXRS, &w.WYRS, &w.EX,   &w.EY,   &w.IJBP, &w.H13S, &w.DSSS};
}

void WAVE_WORKING_SHAPE(GLOBAL& w) {
  // NI and NJ must already hold the working counts: a 3 x 5 depth grid at corner 1 gives 6 x 4
  // views.
  for (Array2<float>* f : wave_working_fields(w)) f->reshape(w.NI + 1, w.NJ + 1);
  // The list of float pointers cannot hold integer arrays, so these are reshaped by name.
  w.IJB.reshape(w.NI + 1, w.NJ + 1);
  w.IBR.reshape(w.NI + 1, w.NJ + 1);
  w.KCRMAP.reshape(w.NI + 1, w.NJ + 1);
  w.IRUNUP.reshape(w.NI + 1, w.NJ + 1);
}
