// Latitude of every active cell from the float property "Lats" of a PRYL file, as the
// card "CELL_LATITUDES" names it, for the Coriolis parameter of the flow set-up.
#pragma once

struct Model;

// Reads LATFILE and the group part of LATPATH (the stored path is cut after its last
// "/"), one latitude per full-grid cell, into LAT of the active cells; full-grid cell 1
// takes the value stored for cell 2. When the latitudes cannot be read, a warning names
// the file and group and every cell keeps the average latitude of the cards.
void READ_LAT_DATASET(Model& m);
