// The multiple-size sediment step of the explicit solver on Cartesian and telescoping
// grids: the capacity, hiding, adaptation and correction factors of the sediment
// component, the total load of every size class through the conservative explicit update over the
// sediment interval, the boundary concentrations of the strings, and the bed change
// of the whole interval.
#pragma once

struct Model;

// Boundary concentrations of the strings: CTSTARP and CTK at the cells of the
// water-level strings (an entering side takes its value from the interior neighbour
// opposite it) and of the flux strings (the cell upstream of the string's face takes
// the loading factor times the capacity of the cell downstream of it). Serial, in
// string order: a cell reads what earlier cells were given.
void ZSEDBND_EVAL_EXP(Model& m);

// The same on telescoping grids, from the first neighbour of each side and the cell's
// own velocity and depth: at a water-level string cell each open side in turn (west,
// east, south, north) gives the value of the updated cell opposite it (times the
// loading factor for entering flow), or, where that cell is a string cell, the mean of
// the cells opposite the two open sides of a corner. A flux string holds its boundary
// faces here: the ghost beyond each takes the loading factor times the capacity of the
// string cell inside it, on every side of the grid.
void ZSEDBND_EVAL_EXP_TEL(Model& m);

// The bed of water-level string cells follows the interior neighbour where the flow
// leaves the domain through the cell's open side (zero flow leaves through the west
// and south sides). Serial, in string order.
void ZBNDZB_EXP(Model& m);
void ZBNDZB_EXP_TEL(Model& m);  // telescoping grids: first neighbours, cell velocities
