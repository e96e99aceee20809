// Open boundaries: defaults, the boundary cards of both styles, set-up and summary.
//
// The cards fill the string records of BND_DEF (bnd_def.h); BND_CARDS_END completes
// them after the card loop, when the start date is known wherever its card stands.
// The set-up of the strings' cells, faces and forcing data is not built yet: a card
// file with open boundary strings stops at BND_INIT; without strings every boundary is
// a closed wall.
#pragma once

#include <string>
#include <vector>

#include "boundaries/bnd_def.h"
#include "input/card_stream.h"

struct Model;

// Empties the block: no records, no nodestrings, pairing flags off, no damping.
void BND_DEFAULT(Model& m);
// The boundary cards: damping, "BOUNDARY_BEGIN" blocks, the one-line cellstring cards,
// constituent and harmonic lists and "TIDAL_CORRECTIONS"; true when the card was one.
bool BND_CARDS(Model& m, CardStream& cards);
// The one-line lists: read up to their end card into the last tidal record (appending
// one unless a cellstring card waits for its list).
void READ_TIDAL_CONST(Model& m, CardStream& cards);
void READ_HARMONICS(Model& m, CardStream& cards);
// After the card loop: nodal factors and equilibrium arguments of the start year for
// named constituents (a warning names the year when the table has none), the parent
// start times on this run's axis, and the check of unpaired one-line tidal cards (a
// cellstring without constituents stops the run; a list without cellstring is dropped
// with a warning).
void BND_CARDS_END(Model& m);
// The input files the boundary cards name (boundary-id files, series files, parent
// files), for the check that no output replaces an input.
std::vector<std::string> bnd_input_files(const BND_DEF& b);
// Number of open boundary strings of all ten types.
int bnd_string_count(const BND_DEF& b);
// Stops the run when the cards define open boundary strings (their set-up is not built
// yet); otherwise lists the closed-boundary faces (BND_WALL_FACES).
void BND_INIT(Model& m);
// Builds WALL_STR from the grid and the open strings of BND_STR; a string face without
// a neighbour stops the run with " Problem at boundary cell: " and its cell.
void BND_WALL_FACES(Model& m);
void BND_PRINT(Model& m);
