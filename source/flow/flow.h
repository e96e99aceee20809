// The flow component: defaults, the flow cards, the set-up of the flow block with the
// water properties, time scheme, drying depths, Coriolis parameter, solver counts and
// thread count, the allocation and release of the flow fields, and the hydrodynamics
// summary. The implicit step itself is FLOW_IMP of flow/flow_imp.h.
#pragma once

#include "flow/flow_wetdry.h"
#include "input/card_stream.h"

struct Model;

// Every flow setting to its default (the initial values of FLOW_DEF), the implicit
// scheme and the time-state defaults: no ramp, progress lines every 20 steps and every
// 21600 s, time weighting -1 (two-level scheme). The solver defaults are SOLV_DEFAULT's.
void FLOW_DEFAULT(Model& m);
// The flow cards, each with its aliases, as one table in the order they are tried;
// true when the card was one of them. A value missing from the card's line, or a
// plain number that is not one, stops the run naming the card. The solver cards go
// on to SOLV_CARDS, "SOLUTION_SCHEME" to FLOW_SCHEME_CARDS.
bool FLOW_CARDS(Model& m, CardStream& cards);
// Set-up after the cards and the grid: gravity terms, water density and salinity or
// viscosity, ramp, clock and time scheme, FLOW_ALLOC, drying depths, first wet flags,
// old time levels, latitude and Coriolis parameter FC, subgrid lengths, turbulence,
// advection and solver repairs, solver sweeps and outer-iteration limit, thread
// count, skewness switch. A card density below that of fresh water stops the run.
void FLOW_INIT(Model& m);
// Creates the flow fields for the solution scheme, time scheme, turbulence model and
// water balance in force: cell arrays NCELLSD, face arrays (NMAXFACES, NCELLSD), wet
// flags 1, everything else 0 (DISWALL 1e8). The semi-implicit scheme, which runs the
// implicit driver, gets the implicit arrays too.
void FLOW_ALLOC(Model& m);
// The "Hydrodynamics" block of the settings summary, to the screen and then the
// diagnostic file.
void FLOW_PRINT(Model& m);
// One implicit flow step (defined with its pieces in flow_imp.cpp).
void FLOW_IMP(Model& m);
// Releases the flow fields at the end of an implicit run; FC, US, VS, HBAL0 and the
// semi-implicit work arrays stay to the end of the process.
void FLOW_CLEANUP(Model& m);
