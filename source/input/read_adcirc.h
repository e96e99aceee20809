// Global outputs of an ADCIRC parent simulation: water levels at every mesh node
// (fort.63) and depth-averaged velocities at every node (fort.64), read one output
// time at a time for the boundaries of a nested run.
//
// After the two header lines each output time is a time line (model time in seconds
// first) and one record per node: node number and level, or node number, u and v.
// Values are kept as written, dry-node markers included.
#pragma once

#include <string>

#include "input/list_reader.h"
#include "utilities/array.h"

// An open output file: its reader, what its header declares and the output times read
// so far.
struct ADCIRC_OUTPUT {
  ListReader f;
  int kind = 63;           // 63 water levels, 64 velocities
  int nsets = 0;           // output times the header declares
  int np = 0;              // nodes
  double interval = 0.0;   // seconds between output times
  int nread = 0;           // output times read
  double last = 0.0;       // time of the last one read (s)
};

// Opens an output file of kind 63 or 64, reads its two header lines (the number of
// output times, the node count NP and the output interval in seconds) and leaves the
// file at the first time line. A missing file, an unreadable header, a count of output
// times or an interval that is not positive, and a node count that is not positive or
// that one output time of the file cannot hold stop the run naming the file.
void OPEN_ADCIRC_OUTPUT(const std::string& file, int kind, ADCIRC_OUTPUT& out, int& np);

// The next output time of a fort.63 file: the time line, then n node numbers and
// levels as one stream of values. levels is made at least n long. Status 0. The node
// numbers run 1..n in order; the time follows the last one read by the interval of the
// header; an output time past the count of the header, or the file ending before it,
// stops the run naming the file and line.
void READSTEP63(ADCIRC_OUTPUT& f63, int n, float& timesec, Array1<float>& levels, int& status);

// The next output time of a fort.64 file: the time line, then one line per node with
// its number, u and v, checked as in READSTEP63. A component above 5 in magnitude is
// reported and kept.
void READSTEP64(ADCIRC_OUTPUT& f64, int n, float& timesec, Array1<float>& u, Array1<float>& v, int& status);
