// Output defaults and the (still empty) card reader, set-up, summary and writer.
#include "output/output.h"

#include "main/model.h"

void OUT_DEFAULT(Model& m) {
  m.out.OBS_CELLS = false;
  m.out.SAVE_POINTS = false;
}

bool OUT_CARDS(Model&, CardStream&) { return false; }

void OUT_INIT(Model&) {}

void OUT_PRINT(Model&) {}

void WRITE_OUTPUT(Model&) {}

void WRITE_DEBUG(Model&) {}
