// Set-up of an explicit run before its grid arrays: the explicit card pass, the scheme
// and single-size sediment constants, the settings summary, and the block's small
// routines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "utilities/array.h"

struct Model;
class CardStream;

// The explicit card pass: a second reading of the whole card file (past
// "END_PARAMETERS", to its end) for the cards of the explicit solver. A keyword is
// the first word of a line cut to 30 characters and must equal a card name exactly;
// "!" lines and blank lines are passed over; a keyword no explicit card has gets the
// screen line " WARNING: UNRECOGNIZED CARD: <keyword>" unless the shared card loop took
// its line (a card of the shared readers, a line of one of their blocks, a comment),
// so a card no reader of the run knows, or any card after "END_PARAMETERS" but the
// explicit ones, is named once; a line the shared loop left to this pass and that it
// does not take either is reported "<keyword> not found" as the shared loop reports
// the cards no reader knows (screen and diagnostic file). Copies the flow block's time step into
// dtexp and its minimum depth into hdry. Values come from the card's own line; only
// the counted lists of "STRUCT_RM", "STRUCT_CUL" and "COHES_TCRIT_VARIABLE" run on
// over the following lines.
void READCARDFILE_EXP(Model& m);
// The same pass over an open card stream (the card file, or lines in memory); `dir`
// is the directory relative file names on the cards are looked for in.
void READCARDFILE_EXP(Model& m, CardStream& cards, const std::string& dir);

// True when the card pass knows the card `keyword` (cut to 30 characters, compared
// exactly), and when that card is one of the counted lists whose values may run on
// over the following lines.
bool EXP_CARD_KNOWN(std::string_view keyword);
bool EXP_CARD_RUNS_ON(std::string_view keyword);

// Switches and constants of the explicit scheme from the cards: extrapolation weights,
// advection, mixing and wave switches, the start time of a cold start, and for a
// single-size formulation (isedform 1 to 3) the grain constants, the Watanabe
// constants, the output switches and the sediment and morphology intervals in whole
// time steps. Once per run.
void PRESTART_EXP(Model& m);

// The explicit settings summary, on the screen and then in the diagnostic file.
void PRINT_STATUS(Model& m);
// The lines of the summary, as PRINT_STATUS writes them.
std::vector<std::string> PRINT_STATUS_LINES(const Model& m);

// A banner of the explicit model, on the screen and then in the diagnostic file.
void ZPRINT_HEADER(const Model& m);
// Running mean of three over values(1..n), npass times (the end values stay); with a
// negative npass every value becomes the mean of all n.
void SMOOTH(Array1<float>& values, int n, int npass);
// Frees the face lists and face geometry of the grid block and the arrays of the
// implicit flow step, each that exists.
void ZIMPLICIT_VAR_DEALLOCATE(Model& m);

// x rounded to n decimals, halves away from zero: the whole part of x plus its
// fraction rounded, in double precision (RROUND8) or single precision (RROUND).
double RROUND8(float x, int n);
float RROUND(float x, int n);
