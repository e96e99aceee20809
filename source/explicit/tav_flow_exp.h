// Entry of the explicit flow solver: the driver by grid type.
#pragma once

struct Model;

// Writes the grid type and runs the explicit driver of a Cartesian (0) or telescoping
// (1) grid; a mesh grid is refused and stops the run. A negative grid type returns.
void TAV_FLOW_EXP_GRIDTYPE(Model& m);
