// Salinity transport: the part the set-up and the time loop need before the component exists. Only
// the card of the initial salinity is read yet (the others are reported as not found), so it stays off;
// its set-up and its step are not built.
#pragma once

#include "input/card_stream.h"

struct Model;

// Switches the component off.
void SAL_DEFAULT(Model& m);
// "WATER_SALINITY" (ppt): the initial salinity, copied into the salinity of the flow's
// water properties; every other card of the component is not read yet (false).
bool SAL_CARDS(Model& m, CardStream& cards);
// Summary: nothing to write yet.
void SAL_PRINT(Model& m);
