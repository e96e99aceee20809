// Choice of the solution scheme: a light pass over the grid and flow cards that learns
// the scheme of the card "SOLUTION_SCHEME" and the grid type before either flow
// set-up starts.
#pragma once

struct Model;

// Reads the card file FLOWFILE for the grid cards and the solution-scheme card and
// sets `nfsch` and the grid type; writes both to the screen.
void SOLUTION_SCHEME_OPTION(Model& m);
