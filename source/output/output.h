// Output: the part the set-up and the time loop need before the writers exist. No
// output card is read yet (each is reported as not found), so no observation cells or
// save points are given and no solution file is written.
#pragma once

#include "input/card_stream.h"

struct Model;

// Observation cells and save points off.
void OUT_DEFAULT(Model& m);
// Recognises no card yet: always false.
bool OUT_CARDS(Model& m, CardStream& cards);
void OUT_INIT(Model& m);
void OUT_PRINT(Model& m);
// Writes whatever output is due at the current time. No writer exists yet: nothing is
// written and the time state is left as it is.
void WRITE_OUTPUT(Model& m);
// Debug datasets of the flow fields (names ending in "_Debug", group "_diag/" of the
// solution file), asked for on divergence and by the debug checks of the assembled
// systems. The solution file is not written yet, so they have nowhere to go: nothing
// is written.
void WRITE_DEBUG(Model& m);
