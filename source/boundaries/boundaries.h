// Open boundaries: the part the set-up needs before the boundary conditions exist. No
// boundary card is read yet (each is reported as not found), so a grid has no open
// boundary strings: every boundary is a closed wall.
#pragma once

#include "input/card_stream.h"

struct Model;

// No nodestrings and no open boundary strings.
void BND_DEFAULT(Model& m);
// Recognises no card yet: always false.
bool BND_CARDS(Model& m, CardStream& cards);
// Lists the closed-boundary faces (BND_WALL_FACES); no string is set up yet.
void BND_INIT(Model& m);
// Builds WALL_STR from the grid and the open strings of BND_STR; a string face without
// a neighbour stops the run with " Problem at boundary cell: " and its cell.
void BND_WALL_FACES(Model& m);
void BND_PRINT(Model& m);
