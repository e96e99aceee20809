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

// Builds GRADOP_ALL and GRADOP_WET over every active cell with the builders of the
// scheme (scheme 2 falls back to 1 without joint or polygon cells or with the skewness
// correction off), then refreshes GRADOP_WET and fills the limiter spacing ratios.
void DER_INIT(Model& m);
// Rebuilds the GRADOP_WET columns of the active cells at which, or next to which (across
// a face or, for least squares on meshes, in the extended stencil), IWET differs from
// IWET1; nothing when no flag changed.
void DER_UPDATE(Model& m);
