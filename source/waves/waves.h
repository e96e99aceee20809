// Constant and coupled waves: the part the set-up needs before the component exists. No card of the
// component is read yet (each is reported as not found); defaults and summary have
// nothing to do until it is built, and the set-up refuses a coupled run.
#pragma once

#include "input/card_stream.h"

struct Model;

void WAVE_DEFAULT(Model& m);
// Recognises no card yet: always false.
bool WAVE_CARDS(Model& m, CardStream& cards);
// Stops a run coupled with the wave model (a simulation file or wave datasets named):
// the coupling is not built yet.
void WAVE_INIT(Model& m);
void WAVE_PRINT(Model& m);
