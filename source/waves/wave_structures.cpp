// The structure file of the wave run: cells of land, reefs and trenches, run-up cells,
// floating, bottom-mound and porous breakwaters.
#include "model/model.h"
#include "utilities/free_format.h"
#include "waves/wave.h"
#include "waves/wave_units.h"

namespace {
constexpr int UNIT_STRUC = 23;
}

void WAVE_STRUCTURE_INPUT(Model& m) {
  GLOBAL& w = m.wave;
  w.NSTR1 = w.NSTR2 = w.NSTR3 = w.NSTR4 = 0;
  // The record count; one that cannot be read means no structures.
  int nstruc = 0;
  if (w.STRUCT_OPEN) {
    ListReader& rd = wave_in(w, UNIT_STRUC);
    rd.seek_line(1);
    if (!rd.read(nstruc)) nstruc = 0;
    if (nstruc > 0)
      WAVE_STAGE_NOT_BUILT("the structure cells of the structure file " + rd.filename());
    wave_close_in(w, UNIT_STRUC);
    w.STRUCT_OPEN = false;
  }
  // Run-up cells found on the land of the grid.
  if (w.irunup > 0 && w.DMIN < -0.01f) WAVE_STAGE_NOT_BUILT("the automatic run-up cells (option irunup)");
}
