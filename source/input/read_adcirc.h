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

// Opens an output file of kind 63 or 64, reads its two header lines and the node count
// NP (second value of the second line) and leaves the file at the first time line. A
// missing file, an unreadable header and a node count that is not positive or that
// one output time of the file cannot hold stop the run naming the file.
void OPEN_ADCIRC_OUTPUT(const std::string& file, int kind, ListReader& f, int& np);

// The next output time of a fort.63 file: the time line, then n node numbers and
// levels as one stream of values. levels is made at least n long. Status 0.
void READSTEP63(ListReader& f63, int n, float& timesec, Array1<float>& levels, int& status);

// The next output time of a fort.64 file: the time line, then one line per node with
// its number, u and v. A component above 5 in magnitude is reported and kept.
void READSTEP64(ListReader& f64, int n, float& timesec, Array1<float>& u, Array1<float>& v, int& status);
