// Entry of the explicit flow solver: the driver by grid type.
#pragma once

struct Model;

// The shared set-up of every flow run and its start banner, which the program entry
// hands to the explicit drivers (they belong to the layer above the components).
struct EXP_SHARED_SETUP {
  void (*PRESTART)(Model&) = nullptr;
  void (*SIM_START_PRINT)(Model&) = nullptr;
};

// Writes the grid type and runs the explicit driver of a Cartesian (0) or telescoping
// (1) grid; a mesh grid is refused and stops the run. A negative grid type returns.
void TAV_FLOW_EXP_GRIDTYPE(Model& m, const EXP_SHARED_SETUP& shared);

// The explicit drivers: the shared set-up and start banner, the explicit card pass,
// the scheme constants, the flow arrays of the grid kind and the settings summary.
void TAV_FLOW_EXP_C(Model& m, const EXP_SHARED_SETUP& shared);
void TAV_FLOW_EXP_T(Model& m, const EXP_SHARED_SETUP& shared);

// Warnings of what an explicit run leaves out although the cards ask for it:
// hot-start output, statistics, temperature and the structures of the structure cards.
void EXP_UNSUPPORTED_WARNINGS(const Model& m);
