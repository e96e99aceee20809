// The spatial-derivative component: defaults, cards, set-up of the two gradient
// operators and their refresh after wetting and drying.
//
// Set-up order: DER_DEFAULT before the card loop, DER_CARDS for every card line,
// DER_INIT once after the grid, the flow fields and the face weights FINTP exist
// (INTERP_INIT), DER_UPDATE in each implicit step after the wet flags are set.
#pragma once

struct Model;
class CardStream;

void DER_DEFAULT(Model& m);
// True when the current card (cards.CARDNAME) is a derivative card; it is then read.
// Scheme and limiter words must name a scheme or limiter the model can build.
bool DER_CARDS(Model& m, CardStream& cards);
