// The explicit solver's boundary tables: the water-level modification series, the
// open-boundary extrapolation lists, the open faces of the strings with velocities, the
// explicit side of every flux string and the set-up correction records of the
// water-level strings.
#pragma once

#include <string>
#include <vector>

#include "utilities/array.h"

// A water-level modification series ("MODIFY_BC_CONSTANT", "MODIFY_BC_VARIABLE"),
// evaluated linearly in time.
struct MODBC_RECORD {
  int ICUR = 0;             // interval of the series the evaluation stands at
  Array1<float> DTIME;      // times of simulation (s), ascending
  Array1<float> DVALUE;     // level modification at those times (m)
};

// The explicit side of one flux string.
struct QSTRINGEXP_RECORD {
  int QSIGN = 0;            // sign of the inflow in the string's direction
  bool QYDIR = false;       // the string crosses y faces (else x faces)
  float QFACE = 0.0f;       // unit discharge of its faces in this step, along the face axis (m2/s)
};

// Set-up correction along one water-level string. Entry j is the pair of string cells
// j and j+1; the last entry has no pair and stays 0, and so does the entry of two
// consecutive cells that are not neighbours: an entry with CELL 0 carries no flow.
struct WABC_RECORD {
  std::string LABEL;        // "SWABC_", "TWABC_" or "MWABC_" and the string number
  Array1<float> Q;          // along-string discharge per unit width, from cell j+1 to j (m2/s)
  Array1<float> ETA;        // set-up correction of the level at string cell j (m)
  Array1<float> DEL;        // distance between the centres of cells j and j+1 (m)
  Array1<float> WDTH;       // width of their common face (m)
  Array1<float> QN;         // new Q within a step
  Array1<int> SGN;          // +1: cell j+1 south or west of cell j; -1 north or east
  Array1<int> CELL;         // the northern (eastern) cell of the pair
  Array1<int> RAD;          // 1 east-west pair (x stress), 2 north-south pair (y stress)
};

// An open face of a water-level string that prescribes velocities: the face, named as
// the extrapolation lists name faces, and the string cell whose velocity crosses it.
struct EXP_VELOCITY_FACE {
  int face = 0;             // Cartesian: the cell whose west (x) or south (y) face it is; telescoping: the face
  bool y = false;           // a y face (the north or south side of the cell)
  int cell = 0;             // the string cell
  int type = 0;             // the string's type (5, 8 or 10) and number, and the cell's position in it
  int string = 0;
  int pos = 0;
};

struct EXP_BNDCOND_DEF {
  MODBC_RECORD MODBC;
  bool modbc_on = false;    // a modification series is given
  // Open-boundary faces of the water-level strings with their opposite faces (rows of
  // three: column 1 the outer face, column 2 the inner one, column 3 on a telescoping
  // grid the second inner face of a cell beside two smaller cells there, else 0).
  Array2<int> EXT_N, EXT_E, EXT_S, EXT_W;
  int NEXT_N = 0, NEXT_E = 0, NEXT_S = 0, NEXT_W = 0;
  // Open faces of the strings with velocities, which take the string's velocity.
  std::vector<EXP_VELOCITY_FACE> VELFACES;
  Array1<QSTRINGEXP_RECORD> QSTRINGEXP;       // one per flux string, with its set-up
  Array1<WABC_RECORD> SWABC, TWABC, MWABC;    // single, first tidal, multiple water-level strings
  bool WABC = false;        // the set-up correction runs for wave coupling
  std::vector<std::string> held_series;  // series the run has passed the end of, warned once each
};
