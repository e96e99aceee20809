// Choice of the solution scheme: a light pass over the grid and flow cards that learns
// the scheme of the card "SOLUTION_SCHEME" and the grid type before either flow
// set-up starts.
#pragma once

struct Model;

// Reads the card file FLOWFILE for the grid cards and the solution-scheme card and
// sets `nfsch` and the grid type; writes both to the screen.
void SOLUTION_SCHEME_OPTION(Model& m);

// The check of a flow driver once the set-up has read the cards: the solution scheme
// (explicit or not) and the grid type the set-up read must be those the driver was
// chosen for (`explicit_run`, `igridtype`); a difference stops the run naming both.
void SOLUTION_SCHEME_CHECK(const Model& m, bool explicit_run, int igridtype);
