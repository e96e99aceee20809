// The implicit flow step and its pieces.
//
// One step advances the depth-averaged shallow-water equations by a pressure-correction
// scheme of the SIMPLE family on the collocated cell grid. After the preparation (wet
// flags, gradient operator, forcing, step-constant sources) each outer iteration
//   1. assembles and solves the u and v momentum equations with the pressure gradient
//      of the current level,
//   2. predicts the face fluxes by momentum interpolation and assembles the
//      pressure-correction equation that makes them satisfy continuity,
//        A (h - h_old)/dt + sum_k FLUX_k = 0,  linearised in the correction PP of P,
//   3. corrects P, depth, velocities and fluxes, and refreshes gradients, face values,
//      friction and eddy viscosity,
// until the convergence check ends the iterations. A diverged step is undone, the step
// halved and the whole step computed again.
//
// Every cell-based system is (sum_k ACOEF(k,P) - SP(P)) phi(P) = sum_k ACOEF(k,P)
// phi(CELL2CELL(k,P)) + SU(P), with SV, SPU, SPV in place of SU, SP for u and v.
#pragma once

#include "model/flow_def.h"

struct Model;

// One implicit flow step (called once per step by the time loop after TIMING).
void FLOW_IMP(Model& m);

// Refuses, at set-up, settings under which the implicit step cannot solve anything: no
// positive time step, fewer than one outer iteration, the solver option that solves
// nothing, or a relaxation factor that is not above 0; a relaxation factor above 1 is
// lowered to 1 with a warning. Also allocates the work arrays of the step. Called by
// FLOW_INIT for every scheme the implicit driver runs (all but the explicit one).
void FLOW_IMP_SETUP(Model& m);
// The step of the cards, for either solver: one that is not a positive number stops the
// run naming the card.
void FLOW_CHECK_CARD_STEP(double dt);

// Terms of the step that stay fixed during its outer iterations: the old time levels
// of the time derivatives with the coefficient of the new level, and the wave forcing.
void FLOW_SRCSNK_STATIC(Model& m);

// A convection-diffusion coefficient function: conductance D, outward face flux F.
using FlowCoefFunction = float (*)(float D, float F);
// Assembles the u and v momentum equations (shared ACOEF and SP, sources SU and SV)
// from the current iterate; `coef` gives each face's neighbour coefficient. With
// `slopes_held` the surface-slope force is taken from SLOPEX, SLOPEY, which the caller
// knows to hold it for the present levels and face values (FLOW_GRAD_INTERP formed it
// and nothing has changed them since).
void COEFFSOURCESINK_UV(Model& m, FlowCoefFunction coef, bool slopes_held = false);

// Assembles the pressure-correction equation: velocity response APUAREAP and SUMU, the
// pseudo-velocities HU, HV, the coefficients of PP, the predicted face fluxes, and the
// volume imbalance of each cell as its source.
void COEFSOURCESINK_PP(Model& m);

// Applies the solved pressure correction to P, H, U, V and FLUX.
void PVFC(Model& m);

// Velocity gradients, P at the faces, the pressure gradient and the face depths. On
// grids without skewed faces the same pass forms the surface-slope force of the next
// momentum assembly into SLOPEX, SLOPEY; returns whether it did.
bool FLOW_GRAD_INTERP(Model& m);
// The last stage of FLOW_GRAD_INTERP alone: the Green-Gauss gradient of P from the face
// values PK and the face depths HK = max(HMIN, PK/g - ZBK) over the active cells, HK
// limited at a bed step higher than the water over it and moved towards the upstream
// depth by the step's shares HK_UPSTREAM (PK following it).
void FLOW_PRES_GRAD_FACE_DEPTH(Model& m);
// Each face's share of the upstream depth for the step (HK_UPSTREAM), from the Froude
// number of the flux and face depth the step starts from, and its crest degree
// (HK_CREST) from the levels the step starts from.
void FLOW_UPSTREAM_SHARES(Model& m);
// The surface-slope force of cell i per unit area and density, FX = (1/A) sum_k DSX_k
// (HK_k + H_i)/2 (PK_k - P_i) and FY likewise: the momentum equations' h grad(P) with the
// depth taken as the mean of the face's and the cell's.
void FLOW_DEPTH_SLOPE(const Model& m, int i, float& FX, float& FY);
// Bits of FLOW_DEF::HK_FACE_FLAGS, set by FLOW_UPSTREAM_SHARES for the step: a face of
// the cell has an upstream share (HK_UPSTREAM not 0), a crest degree above 0. The face
// loops of the iterations read a cell's rows of those tables only where its bit is set.
inline constexpr int HK_FLAG_UPSTREAM = 1;
inline constexpr int HK_FLAG_CREST = 2;
// The crest degree of face k of cell i for the step (HK_CREST, 0 to 1): how far the
// face is a bed step higher than the water over it rather than a slope the water covers.
inline float FLOW_CREST_DEGREE(const FLOW_DEF& f, int k, int i) {
  if (!f.HK_CREST.allocated() || i > f.HK_CREST.size2()) return 0.0f;
  if (i <= f.HK_FACE_FLAGS.size() && (f.HK_FACE_FLAGS(i) & HK_FLAG_CREST) == 0) return 0.0f;
  return f.HK_CREST(k, i);
}
// g times the water a cell holds above the crest of a bed step, from its P and the
// crest's g ZB.
inline float crest_depth(float p, float pc) { return p > pc ? p - pc : 0.0f; }
// The levels (P) the step starts from: those of the last step, or the current ones where
// no earlier level is kept.
inline const Array1<float>& FLOW_STEP_START_LEVELS(const FLOW_DEF& f, int ncells) {
  return f.P1.size() >= ncells ? f.P1 : f.P;
}
// The pressure term of the face flux between cell i and its neighbour across face k:
// HK (P(nb) - P(i)), moving by the crest degree to the thrust of the water the two
// cells hold above the crest, g (b_nb^2 - b_i^2)/2 (which does not push the water on a
// crest by the height it falls).
float FLOW_FACE_THRUST(const Model& m, int k, int i);
// The interpolation weight of the neighbour's values at the face: FINTP, moved by the
// crest degree towards the upstream cell, the one holding more water above the crest
// at the step's start (fully where only one of the two holds water above it).
float FLOW_CREST_WEIGHT(const Model& m, int k, int i);
// The share of their momentum that the water crossing the face into cell i brings: 1
// but into a cell below a step, where by the crest degree it falls to the ratio of the
// water the cell holds above the crest to the water the crest cell holds (0 for a free
// overfall, whose water plunges and brings the cell no momentum).
float FLOW_CREST_MOMENTUM_SHARE(const Model& m, int k, int i);

// After the outer iterations: every wet cell left below its bed takes back, from the
// outgoing faces it passed water through, the water it is short of, each of those
// faces' fluxes cut by the same share (both entries) and each cell they fed lowered by
// what it no longer receives, round by round until no cell is below its bed. Returns
// whether any flux or level changed. Its work array LIMIT_SHARE comes from
// FLOW_LIMIT_SETUP (called by FLOW_IMP_SETUP).
bool FLOW_OUTFLOW_LIMIT(Model& m);
void FLOW_LIMIT_SETUP(Model& m);

// Closes a step: the velocity of wet cells held to the range of the normal velocities
// its faces carry, what a cell in a line of wet cells loses by it handed on to the cells
// downstream as far as they have room (no hold on polygon meshes; the cells whose water
// runs over a brink, held to what they pass at their own depth, hand nothing back up
// against the flow); water level ETA,
// current speed, the rest state of dry cells, the face viscosity of the transport
// equations, and the check that every flux string delivers its discharge.
void VELFACE_ETA(Model& m);
// Rows of FLOW_DEF::HOLD_WORK, the work array of the hold (allocated by FLOW_IMP_SETUP).
inline constexpr int HOLD_ROWS = 11;
