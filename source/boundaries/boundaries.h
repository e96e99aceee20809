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
// Nothing to attach to the grid while no boundary string is given.
void BND_INIT(Model& m);
void BND_PRINT(Model& m);
