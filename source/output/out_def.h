// Output settings read with the other cards before the grid is read: the prefix of
// output file names and the switches for ASCII copies of inputs and for the grid
// inspection files.
#pragma once

#include <string>

struct OUT_DEF {
  std::string OUTPREFIX;                 // output path and case name; file names append a suffix
  bool WRITE_ASCII_INPUT_FILES = false;  // ASCII copies of input files (the ".cart" grid)
  bool GEOMETRY_OUTPUT = false;          // "_geo.txt" of polygon meshes
  bool NODE_TO_CELL_OUTPUT = false;      // "_node2cell.txt"
  bool CELL_TO_NODE_OUTPUT = false;      // "_cell2node.txt"
  bool CELL_TO_CELL_OUTPUT = false;      // "_cell2cell.txt"
  bool OBS_CELLS = false;                // observation cells were given
  bool SAVE_POINTS = false;              // save points were given
};
