// The solution-scheme card of the flow cards: "SOLUTION_SCHEME" chooses the implicit
// (0), explicit (1) or semi-implicit (2) scheme, `nfsch` of the run-level state.
#pragma once

#include "input/card_stream.h"

struct Model;

// True when cards.CARDNAME is "SOLUTION_SCHEME". The first three characters of the
// value decide, as written: "IMP" 0, "EXP" 1, "SEM" 2; any other value leaves the
// scheme as it was, with a warning naming the card when `warn` (the pass over the
// cards that only looks for the scheme reads the card again later and keeps quiet);
// a missing value stops the run naming the card.
bool FLOW_SCHEME_CARDS(Model& m, CardStream& cards, bool warn = true);
