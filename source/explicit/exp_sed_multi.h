// The multiple-size sediment step of the explicit solver on Cartesian and telescoping
// grids: the capacity, hiding, adaptation and correction factors of the sediment
// component, the total load of every size class through the conservative explicit update over the
// sediment interval, the boundary concentrations of the strings, and the bed change
// of the whole interval.
#pragma once

#include <functional>

#include "utilities/array.h"

struct Model;

// Boundary concentrations of the strings: CTSTARP and CTK at the cells of the
// water-level strings (an entering side takes its value from the interior neighbour
// opposite it) and of the flux strings (the cell upstream of the string's face takes
// the loading factor times the capacity of the cell downstream of it). CTSTARP takes
// the capacity, CTK the capacity weighted by the bed fraction of each class of the
// cells it comes from (PBK CTSTARP, the equilibrium the bed exchange holds), so that an
// inflow at capacity brings a mixture at equilibrium; a cell no rule sets keeps its
// capacity and its own weighted load. Under "INFLOW_RATE" an entering side gives the
// rate's concentration to CTSTARP of every class and, split by the bed fractions of the
// neighbour opposite (whose flow carries the rate), to CTK, so that the classes together
// bring the rate. Serial, in string order: a cell reads what earlier cells were given.
void ZSEDBND_EVAL_EXP(Model& m);

// The same on telescoping grids, from the first neighbour of each side and the cell's
// own velocity and depth: at a water-level string cell each open side in turn (west,
// east, south, north) gives the value of the updated cell opposite it (times the
// loading factor for entering flow), or, where that cell is a string cell, the mean of
// the cells opposite the two open sides of a corner. A flux string holds its boundary
// faces here: the ghost beyond each takes the loading factor times the capacity of the
// string cell inside it, on every side of the grid.
void ZSEDBND_EVAL_EXP_TEL(Model& m);

// The bed of water-level string cells follows the interior neighbour where the flow
// leaves the domain through the cell's open side (zero flow leaves through the west
// and south sides). Serial, in string order.
void ZBNDZB_EXP(Model& m);
void ZBNDZB_EXP_TEL(Model& m);  // telescoping grids: first neighbours, cell velocities

// The sediment budget of the explicit step ("GLOBAL_SEDIMENT_BUDGET"), exp_sed_budget.cpp.
// Set-up: the faces between the cells the concentration update advances and those
// holding boundary values, and the class sums (nothing without the budget).
void EXP_SED_BUDGET_INIT(Model& m, bool tel);
// The net flux (kg/s) out of the updated cells through those faces, from the face
// fluxes the update has just formed.
double EXP_SED_BUDGET_OUTFLUX(const Model& m, bool tel);
// The content sum C V / b (kg) of class k over the updated cells, V from `volume`, b
// from `btk` (BTK, or BTK1 for the factors of the previous step).
double EXP_SED_CONTENT(const Model& m, int k, const std::function<double(int)>& volume, const Array2<float>& btk);
// The balance of the step: storage and efflux of the update, the bed change of the
// updated cells, to the shared table (screen and diagnostic file).
void SED_BALANCE_EXP(Model& m);
