// What runs around the outer iterations of the implicit flow step: the convergence
// check and the recalculation of a divergent step with a halved time step, rainfall
// and evaporation, the water balance and the volume residual of each cell, the debug
// checks of the assembled systems, and the cross-diffusion source of the viscous
// stresses.
//
// Shared state:
//   CONV_STATE is the solver block's ICONV (m.solv.ICONV, values ICONV_DIVERGED 0,
//   ICONV_GO_ON 1, ICONV_CONVERGED 2, ICONV_REDUCE_STEP 3): SOLVE, CHECK_CONV and the
//   debug checks write it.
//   The time-step state shared with TIMING lives in the time block (m.time):
//     DT_BASE = STEP_DT_CARD, DTSEC = STEP_DT, DT = STEP_DT_SP,
//     DT_HALVINGS = STEP_LEVEL, STEPS_SINCE_DT_CHANGE = STEPS_AT_LEVEL,
//     TIMESEC = SIM_TIME_SEC, TIMEHRS = SIM_TIME_HOURS, TIME_START = START_TIME_SEC,
//     TIME_LEVELS = TIME_ORDER, RAMP = RAMP_FACTOR.
//   The request to halve the next step is a flag of its own, m.time.DT_REDUCE_REQUEST,
//   set by CHECK_CONV when a step ends unconverged at its last iteration and taken by
//   TIMING; the transport solves that run after the flow step rewrite ICONV but cannot
//   touch it.
#pragma once

#include "utilities/array.h"

struct Model;

// The convergence check decides nothing but a divergence before this outer iteration.
inline constexpr int FLOW_FIRST_DECISION_ITER = 6;

// Round-off floors of the residual norms of the outer iteration just solved:
// PRES_RES_FLOOR and VEL_RES_FLOOR, the root mean square over the active cells of
// single-precision epsilon times the size of the terms of each wet cell's
// pressure-correction and momentum equations over their diagonals; and the root mean
// square change of P and of the larger of U, V over the step so far
// (PRES_STEP_CHANGE, VEL_STEP_CHANGE); and the water the iteration's solve leaves
// untaken over the step (STEP_WATER_MADE, m3, positive where the cells store more than
// the boundaries and structures brought): the sum over the active cells of the
// residual of the pressure-correction system at its solution, times the step. Reads
// that system still held in ACOEF, SP, SU and the solve's diagonal, the correction PP,
// the momentum response APUAREAP and the fields P, U, V, H, FLUX; called after the
// solve, before the correction.
void FLOW_RES_FLOORS(Model& m);

// End-of-iteration decision from the residual norms RMOM(1..3) of the last pressure
// correction, u and v solves: sets CONV_STATE to diverged, go on, converged or (with
// the variable time step, at the last iteration) shorten the next step. Residuals
// that are not finite, or flow fields that are not finite, are divergence in every
// mode; debug mode adds the absolute residual, velocity and water-level limits and
// writes a numbered line at each decision. A residual is at its minimum at its
// round-off floor (RES_FLOOR_SCALE times that of FLOW_RES_FLOORS), or near it and no
// longer falling; or at a minimum residual given by card; or, with the default
// minimum residuals, at 2e-5 of the step's change of its field, or at the default and
// no longer falling. The decreases of the stagnation test are measured against the
// larger of each card and its floor.
void CHECK_CONV(Model& m);
// The cell perimeters FLOW_RES_FLOORS reads (FLOW_DEF::PERIMETER), formed once at set-up;
// without them it sums the face lengths itself.
void FLOW_RES_FLOORS_SETUP(Model& m);

// Undoes a divergent attempt: one more halving of the step (FLOW_DIVERGENT_STOP when
// the step would fall to 1/256 of the card step), the time of the
// last accepted step plus the new step, the fields of the previous time level put
// back, wet flags, gradient operator, face values, face depths, friction and eddy
// viscosity recomputed for the restored state. The caller then computes the step
// again.
void FLOW_RECALCULATE(Model& m);

// The end of a run whose flow diverged: the debug datasets of the failed step into the
// debug file, in every mode (the only record of the state that failed), then the stop
// "Model is divergent" naming that file.
[[noreturn]] void FLOW_DIVERGENT_STOP(Model& m);

// Rain and evaporation of one accepted step added to the water level, with the depth
// and the depth-integrated momentum kept consistent. The rates come from the hourly
// records of the rain file (record n covers simulated hour n; a step that spans two
// hours takes each record for its share of the step) or from the constant cards.
void FLOW_RAINEVAP(Model& m);

// Water balance of the step just completed: storage change, net outflow through the
// faces and through the open boundaries, precipitation and evaporation really
// applied, for the step and accumulated, with the percent mass errors, as one message
// block. The step's terms are kept in BAL_STEP_* for FLOW_WATER_CARRY.
void FLOW_BALANCE(Model& m);

// The water carried on, after the balance of an accepted step (whose terms it sums
// itself when the balance is off): what the step stored
// beyond what the boundaries and the rain brought is added to WATER_CARRY. Each step
// keeps its water only to the rounding of its single-precision levels and to its solve's
// residual, and in a flat basin all cells round alike, so that those would add up over
// the steps. A carry beyond a few roundings of the water the step moved and the levels
// stand for is water the step made or lost: it is not carried, and the balance reports
// it. Runs with structures, whose terms move water into and out of cells, carry nothing.
void FLOW_WATER_CARRY_SETUP(Model& m);
void FLOW_WATER_CARRY(Model& m);

// The carry given back at the close of a step, before its balance: the levels of the
// cells that hold water above their film are lowered by the carry over their area. A
// share smaller than half a unit in the last place of a level leaves it as it is, and
// the carry then waits for the steps after: the cumulative balance closes to what the
// levels can hold and the last step's imbalance, not to the sum of every step's.
void FLOW_WATER_GIVE_BACK(Model& m);

// Water cell i holds over its bed at one time level, from its depth H and level P of
// that level: the depth where it exceeds the minimum depth, below that the film the
// level stands above the bed (none where it lies below). The storage of the water
// balance and of the transported scalars.
float FLOW_HELD_DEPTH(const Model& m, int i, const Array1<float>& H, const Array1<float>& P);

// The water of the step at its present levels: what the active cells store more than at
// the start of the step (the storage form of FLOW_BALANCE with each depth taken from
// its level, a level below its bed counting as the water its cell lacks), what the
// boundaries and structures brought (the stored water less the water made), the water
// made, and its round-off in single-precision fields: eps times the water moved (every
// cell's storage change and every face's flux over the step) and eps/2 times the water
// the levels stand for above datum (m3; sums in a fixed order over the cells); and the
// round-off to which water made that keeps its sign from iteration to iteration is
// held: eps times every cell's storage change and every boundary face's flux over the
// step, and the cells' roundings added as independent errors (m3).
struct FlowStepWater {
  double stored = 0.0, brought = 0.0, made = 0.0, roundoff = 0.0, lag_roundoff = 0.0;
};
FlowStepWater FLOW_STEP_WATER_NOW(const Model& m);

// Volume left unexplained by the last step in each active cell (m3): storage change
// plus outflow minus the net rain that the step applied there. RES(1..NCELLS) is
// written; ghost entries are left as they are.
void FLOW_VOLRES(Model& m, Array1<float>& RES);

// Debug checks of an assembled system before its solve: values that are not numbers
// in the u and v systems, and faces with a dry side that still carry flux or
// coupling (CHECK_MOMENTUM); values that are not numbers in a pressure-correction or
// transport system of equation index `index` (CHECK_VARIABLES). Each finding is
// reported with the cell's variable dump and sets CONV_STATE to 0; the debug
// datasets are written once per call.
void CHECK_MOMENTUM(Model& m);
void CHECK_VARIABLES(Model& m, int index);

// Cross-derivative terms of the horizontal viscous stresses, times the cell area,
// added to SU and SV of the active cells; the step calls it in every outer iteration
// with card CROSS_DIFFUSION ON.
void FLOW_CROSSDIFF(Model& m);
// Empty member of the same family; nothing calls it.
void FLOW_PRED(Model& m);
