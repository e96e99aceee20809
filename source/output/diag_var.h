// Failure report of one cell: everything the flow, friction, sediment and wave fields
// hold at the cell, its faces and its neighbours, written when an equation solver or
// a coefficient check finds a value that is not a number (or out of range) there.
#pragma once

struct Model;

// Writes the report of cell `i` for the equation of kind `kind` (1 pressure
// correction, 2 U momentum, 3 V momentum, 4 sediment, 5 salinity, 6 temperature; any
// other kind writes no heading) to the screen and then to the diagnostic file, one
// section at a time, and returns; it changes nothing and decides nothing.
//
// Every line is list-directed: a group is a label line and a value line. A group is
// written only when every array it reads holds the cell, so a report made before a
// component is set up, or for a component that is off, leaves that component's groups
// out; a face without a neighbour shows -999 for the neighbour's values. The sediment
// section (kind 4) prints the bed groups of the layers the bed has. A diagnostic file
// that a caller holds open stays open.
void DIAG_PRINT_VAR(Model& m, int i, int kind);
