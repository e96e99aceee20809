// The implicit sediment step: one depth-averaged total-load concentration equation per
// size class, solved after the flow step,
//
//   d/dt (h C / beta) + div(q C) - div(h K grad C) = alpha w (C* - C),
//
// beta the total-load correction factor, alpha w the exchange rate with the bed and C*
// the equilibrium concentration of the mixing layer. Outer iterations couple the
// concentrations of every class with the bed change (sorting the mixing layer with
// several classes); the bed follows at the end of the step.
#pragma once

#include "schemes/comp_lib.h"

struct Model;

// EPSVK of every active cell and class: the depth-mean vertical eddy viscosity of the
// bed and surface shear velocities over the Schmidt number (the capacities other than
// Lund-VORK, which set their own).
void SED_VERTICAL_MIXING(Model& m);

// Work arrays of the step (the face diffusivity and one class's column for the
// solver); at set-up, once.
void SED_IMP_INIT(Model& m);

// One sediment step: capacity, mixing, boundary inflow, adaptation and correction
// factor; the outer iterations (assembly, boundary terms, solve and clamp of every
// class, then the bed change); the bed layers, percentiles and bed update; total load,
// statistics, balance and the boundary bed.
void SED_IMP(Model& m);

// Row of every active cell for class k in ACOEF, SU, SP: storage of h C / beta over
// two or three levels, the exchange alpha w (C* - C) A with C* limited by the bed that
// can still be eroded in the step (CTSTARP lowered in place, CTKSTAR = PBK C*), and
// the face coefficients coef(D, F) of the diffusivity and the face flux. Wet cells see
// a zero gradient towards dry neighbours (whose concentration takes the wet cell's, in
// cell order); dry cells average their wet active neighbours (all active ones by DSXY
// when none is wet), and a dry cell without active neighbour keeps its value.
void COEFFSOURCESINK_C(Model& m, CoefFunction coef, int k);

// Open-boundary terms of class k: at every wet string cell an inflow face fixes the
// concentration beyond it to PBK CTSTARP of the ghost (with the face's advection and
// diffusion), or, at the faces of a sediment string (SEDBNDFIXED), brings the string's
// share |F| CTKSTAR of the ghost as a flux; any other face has zero gradient; then the
// structure terms. The coefficient of each inflow face goes to BNDACOEF.
void BOUND_C(Model& m, int k);

// SEDOUTRATE of every class: what the concentrations of the step carry out through the
// open faces of BND_STR (kg/s, negative where more comes in), by the terms BOUND_C
// gave the class equations.
void SED_BOUNDARY_RATES(Model& m);
