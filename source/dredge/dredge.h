// Dredging: the part the set-up and the time loop need before the component exists. No
// card of the component is read yet (each is reported as not found), so it stays off;
// its set-up and its step are not built.
#pragma once

#include "input/card_stream.h"

struct Model;

// Switches the component off.
void DREDGE_DEFAULT(Model& m);
// Recognises no card yet: always false.
bool DREDGE_CARDS(Model& m, CardStream& cards);
// Summary: nothing to write yet.
void DREDGE_PRINT(Model& m);
