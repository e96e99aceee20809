// A flow run with the implicit solver.
#pragma once

struct Model;

// The set-up (PRESTART), the start banner, the output of the initial state, the time
// loop and the end banner. Each step: TIMING (step size, time, ramp, progress lines),
// the implicit flow step FLOW_IMP, output and statistics once the time is past the
// time of the initial condition, and FLOW_UPDATE. The loop runs while the run duration
// exceeds the simulation time (single precision); the last step is not shortened.
// The wave coupling, sediment, salinity, temperature, dredging and hot-start steps are
// not built (none of them can be switched on by the cards yet), and the output writers
// write nothing yet.
void TAV_FLOW(Model& m);

// Frees the flow fields (FLOW_CLEANUP); TAV_FLOW ends with the same clean-up.
void CLEANUP(Model& m);

// With the flow card MAKE_FLOW_1D on a Cartesian grid: every column of the full grid
// (fixed x index) gets the mean U, V and P of its active cells, and UV the speed of the
// mean velocity; inactive positions take no part in the mean. Does nothing otherwise.
void MAKEFLOW1D(Model& m);
