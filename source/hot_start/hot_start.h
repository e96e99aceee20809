// Start mode of a run. For now only the cold start exists: no card of the hot-start
// group is read yet (each is reported as not found), so a run always starts cold and
// writes no hot-start files. The hot-start reader, writer and initialisation follow.
#pragma once

#include "input/card_stream.h"

struct Model;

// Cold start on, hot-start output off, output file "<FLOWPATH>Hot_Start.h5", no state
// time (-1), no fluxes from a file.
void HOT_DEFAULT(Model& m);
// Recognises no card yet: always false.
bool HOT_CARDS(Model& m, CardStream& cards);
// Start-mode summary: nothing to write yet.
void HOT_PRINT(Model& m);
