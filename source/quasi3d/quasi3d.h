// Quasi-3D component: defaults, cards, settings summary and set-up of its arrays.
#pragma once

#include <string>
#include <vector>

#include "input/card_stream.h"

struct Model;

// Every setting to its default; the arrays are left as they are.
void Q3D_DEFAULT(Model& m);
// Reads a quasi-3D card (the keyword in cards.CARDNAME) from its own line; false for
// any other word. Numbers are taken without units and kept within their ranges; a
// profile word is compared as written with the names of its table and one that matches
// none leaves the setting as it was.
bool Q3D_CARDS(Model& m, CardStream& cards);
// The settings summary (one line with the mode off), written after an empty line to the screen and the diagnostic
// file.
std::vector<std::string> Q3D_PRINT_LINES(const Model& m);
void Q3D_PRINT(Model& m);
// Allocates and zeroes the arrays, sets the two vertical grids and settles the eddy-
// viscosity coefficients: the base at least the kinematic viscosity, and of a shear and
// a celerity coefficient both given, the celerity one kept. The surface velocity exists
// with the wave-current interaction or the SURFACE effective velocity, the layer
// velocities when the layers are wanted. Needs the grid, the flow settings and the
// sediment classes.
void Q3D_INIT(Model& m);
