// The tidal water level of the model domain for the wave run.
#include "steering/tidevalue.h"

#include "boundaries/bnd_eval.h"
#include "model/model.h"

void TIDEVALUE(Model& m, float TIME, float& LEVEL) { LEVEL = BND_WSE_MEAN_MIDDLE(m, TIME, m.time.RAMP_FACTOR); }
