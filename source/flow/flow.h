// The flow component as far as it exists: defaults, the cards of the time stepping,
// the allocation of the flow fields with the start of the time state, the wet/dry
// flags and the freeing of the fields.
//
// Not built yet: the hydrodynamics summary (FLOW_PRINT writes nothing), the face
// values and gradients of the flow fields, the face fluxes from the velocities, the
// eddy viscosity and the implicit flow step itself. FLOW_IMP is a placeholder that
// leaves every flow field as it is, so a closed basin at rest stays at rest and every
// other case does not move either.
#pragma once

#include "input/card_stream.h"

struct Model;

// Gravity 9.81 and its inverse, drying depth 0.05 m, water ponding off, implicit
// scheme, start time, ramp and ramp factor 0, progress lines every 20 steps and every
// 21600 s, time weighting -1, adaptive time step on, first-order time scheme,
// pressure-correction target residual 1e-4.
void FLOW_DEFAULT(Model& m);
// The cards of the time stepping: "HYDRO_TIMESTEP" (s), "DURATION_RUN" /
// "SIMULATION_DURATION" (hours), "DURATION_RAMP" / "RAMP_DURATION" (hours),
// "VARIABLE_TIMESTEP" / "ADAPTATIVE_TIMESTEP", "PRESSURE_TARGET_RESIDUAL" /
// "PRES_TARGET_RES", "WATER_PONDING", and "SOLUTION_SCHEME" through
// FLOW_SCHEME_CARDS. True when the card was one of them.
bool FLOW_CARDS(Model& m, CardStream& cards);
// FLOW_ALLOC, then the start values of the time state: counters 0, the simulation
// time from the start time, the time-scheme order, the progress-line interval, the
// ramp raised to at least one step, and the inverse of gravity.
void FLOW_INIT(Model& m);
// Allocates the flow fields: cell arrays NCELLSD, face arrays (NMAXFACES, NCELLSD),
// all 0 (the basin starts at rest with the water level 0); the depth is -ZB.
void FLOW_ALLOC(Model& m);
// Hydrodynamics summary: not written yet.
void FLOW_PRINT(Model& m);
// Wet/dry flags of every cell: wet when the depth H = P/g - ZB exceeds the drying
// depth. Ponding is not applied yet. Every caller passes option 0.
void FLOW_WETDRY(Model& m, int option);
// Placeholder of the implicit flow step: changes nothing, neither the flow fields nor
// the solver state the time-step control reads.
void FLOW_IMP(Model& m);
// Frees the flow fields of FLOW_ALLOC.
void FLOW_CLEANUP(Model& m);
