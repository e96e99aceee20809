// A flow run with the implicit solver.
#pragma once

struct Model;

// Reads the card file through the card loop of the components that exist so far
// (grid, solution scheme, diagnostics, the version and coupling cards), reports every
// card no component knows and writes the run summary and the diagnostic settings.
// The grid reading, the flow components and the time loop join as they are built.
void TAV_FLOW(Model& m);
