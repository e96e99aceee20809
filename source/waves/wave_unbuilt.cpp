// The stage of the wave run that this version does not have: the PRYL output. The run
// reaches it where it would run it and stops there (exit status 1), naming the stage,
// rather than go on without its results.
#include "model/model.h"
#include "waves/wave.h"
#include "waves/wave_units.h"

void PRYLOUT(Model&) { WAVE_STAGE_NOT_BUILT("the PRYL output of the spectrum (PRYLOUT)"); }
