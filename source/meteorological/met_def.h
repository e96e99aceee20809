// The meteorological block: what the set-up of gridded wind and pressure fields keeps
// for the run. For now the field grid's points and the weights that carry its values to
// the flow cells, with the file that caches those weights between runs.
#pragma once

#include <string>

#include "utilities/array.h"

struct MET_DEF {
  int NIWND = 0, NJWND = 0;        // field-grid rows and columns
  Array2<float> XWIND, YWIND;      // (NIWND, NJWND) field-grid points in the flow grid's projection
  Array2<int> IJNTPWND;            // (2, NCELLSD) first node (row, column) of the field-grid cell of each cell
  Array3<float> CNTPWND;           // (2, 2, NCELLSD) weights of the four nodes of that cell
  std::string WNDCOEFFILE;         // cache of the weights, "<path>Intpcoef_wndfl.bin"
};
