// The stages of the wave run that this version does not have: the radiation-stress
// gradients and the PRYL output. The run reaches each where it would run it and
// stops there (exit status 1), naming the stage, rather than go on without its results.
#include "model/model.h"
#include "waves/wave.h"
#include "waves/wave_units.h"

void RSTRESS(Model&) { WAVE_STAGE_NOT_BUILT("the radiation-stress gradients of the pass (RSTRESS)"); }

void PRYLOUT(Model&) { WAVE_STAGE_NOT_BUILT("the PRYL output of the spectrum (PRYLOUT)"); }
