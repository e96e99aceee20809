// Constant and coupled waves: empty defaults, card reader, set-up and summary.
#include "waves/waves.h"

#include "model/model.h"
#include "utilities/diag_lib.h"

void WAVE_DEFAULT(Model&) {}

bool WAVE_CARDS(Model&, CardStream&) { return false; }

// A run coupled with the spectral wave model, inline or through wave datasets, cannot
// go on until the coupling exists: it stops rather than run the flow alone.
void WAVE_INIT(Model& m) {
  const TAV_DEF& t = m.tav;
  if (!t.WAVEFLAG) return;
  if (t.noptset == RUNMODE_FLOW_WAVE_INLINE)
    DIAG_PRINT_ERROR("Coupling with the spectral wave model is not available in this version of TAV",
                     "  Wave simulation file: " + t.WAVEPATH + t.WAVEFILE,
                     "  Run the flow alone by naming no wave simulation file");
  if (t.noptset == RUNMODE_FLOW_WAVE_DATASETS)
    DIAG_PRINT_ERROR("Wave fields from wave datasets are not available in this version of TAV",
                     "  Remove the wave dataset cards to run the flow alone");
}

void WAVE_PRINT(Model&) {}
