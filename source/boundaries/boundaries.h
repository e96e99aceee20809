// Open boundaries: defaults, the boundary cards of both styles, set-up and summary.
//
// The cards fill the string records of BND_DEF (bnd_def.h); BND_CARDS_END completes
// them after the card loop, when the start date is known wherever its card stands.
// BND_INIT sets up the strings once the grid is read; without strings every boundary is
// a closed wall.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "input/card_stream.h"
#include "model/bnd_def.h"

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
// The time-series files the nested strings write (their levels and velocities), each
// with the number of values of one of its records.
std::vector<std::pair<std::string, int>> bnd_series_outputs(const BND_DEF& b);
// Number of open boundary strings of all ten types.
int bnd_string_count(const BND_DEF& b);
// The one-line tidal pairs left open after the cards: a cellstring card without its
// constituent list stops the run naming the string; a list without its cellstring card
// is dropped with a warning, and with it only its own record (TIDPENDREC), never a
// string of a boundary block.
void BND_TIDAL_PAIRING(Model& m);
// The boundary set-up after the cards and the grid: the cards' directions and
// gradients turned with the grid's final angle; every string gets its cells, open
// faces, forcing series (or parent stencil, or database constituents) and zeroed value
// arrays, in type order; two strings claiming one open face stop the run; then BND_STR
// in type order and the wall faces (BND_WALL_FACES).
void BND_INIT(Model& m);
// Warns, once per call, when the tidal constituents of `what` ("Tidal constituents",
// "Tidal database constituents") get no nodal factors because the start year is 0 (no
// start date) or outside the constituent table's years: factors 1 and arguments 0.
void BND_WARN_NODAL_YEAR(int year, const std::string& what);
// Builds WALL_STR from the grid and the open strings of BND_STR; a string face without
// a neighbour stops the run with " Problem at boundary cell: " and its cell.
void BND_WALL_FACES(Model& m);
// The boundary summary: every string type by type with its cells and forcing in the
// form of the cards, to the screen and then to the diagnostic file; then, with
// "WRITE_ASCII_INPUT_FILES" on, the boundary-id file of all strings (BND_WRITE_BID).
void BND_PRINT(Model& m);
// The lines of the summary, trailing blanks not yet dropped.
std::vector<std::string> BND_SUMMARY_LINES(const Model& m);
// "<prefix>.bid", its text (every BND_STR string in order, full-grid ids, repeats that
// follow each other dropped; on a mesh the nodes of each nodestring in order, the text
// empty when a string's faces do not join node to node), the check that it replaces no
// input of the run (an error naming the file), and the writer (a failed open or write
// stops the run naming it; an empty text is not written, with a warning).
std::string BND_BID_FILE(const Model& m);
std::string BND_BID_TEXT(const Model& m);
void BND_CHECK_BID_NAME(const Model& m);
void BND_WRITE_BID(const Model& m);
