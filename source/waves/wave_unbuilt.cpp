// The stages of the wave run that this version does not have: the radiation-stress
// gradients, the two output writers, and in the march the structures and the backward
// reflection. The run reaches each where it would run it and stops there (exit status
// 1), naming the stage, rather than go on without its results.
#include "model/model.h"
#include "waves/wave.h"
#include "waves/wave_march.h"
#include "waves/wave_units.h"

void RSTRESS(Model&) { WAVE_STAGE_NOT_BUILT("the radiation-stress gradients of the pass (RSTRESS)"); }

void OUTFILE(Model&) { WAVE_STAGE_NOT_BUILT("the text outputs of the pass (OUTFILE)"); }

void PRYLOUT(Model&) { WAVE_STAGE_NOT_BUILT("the PRYL output of the spectrum (PRYLOUT)"); }

void WAVE_ROW_TRANSMISSION(Model&, int) {
  WAVE_STAGE_NOT_BUILT("the transmission at floating and permeable breakwaters in the march");
}

void WAVE_ROW_RUNUP(Model& m, int i) {
  GLOBAL& w = m.wave;
  // The set-up in front of water is relaxed toward 1 cm.
  for (int j = 1; j <= w.NJ; ++j)
    if (w.D1(i + 1, j) > 0.05f && w.ETA(i, j) > 0.01f) w.ETA(i, j) = 0.5f * w.ETA(i, j) + 0.005f;
  if (w.NSTR2 >= 1) WAVE_STAGE_NOT_BUILT("the run-up at the run-up cells in the march");
}

void WAVE_ROW_LAST_AND_MOUNDS(Model& m, int i) {
  GLOBAL& w = m.wave;
  // The set-up of the last row, and of row 1, from their neighbours.
  if (w.irs >= 2 && i == w.NI)
    for (int j = 1; j <= w.NJ; ++j) {
      if (w.D1(w.NI, j) > 1.0f) w.ETA(w.NI, j) = w.ETA(w.NI - 1, j);
      if (w.D1(1, j) > 0.0001f) w.ETA(1, j) = w.ETA(2, j);
    }
  if (w.NSTR4 >= 1) WAVE_STAGE_NOT_BUILT("the bottom-mound cells in the march");
}

void WAVE_RUNUP_MAP(GLOBAL&) {}

void WAVE_BACKWARD_SWEEP(Model&, int&, const WaveRowSolver&) {
  WAVE_STAGE_NOT_BUILT("the backward reflection sweep of the march");
}
