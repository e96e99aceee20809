// Time-step control of the implicit time loop: counts the step, writes the progress
// lines, chooses the size of the coming step (halved after a poorly converged step,
// doubled back towards the card step after well converged ones), advances the time,
// recomputes the start-up ramp and decides whether the step may use the three-level
// scheme.
#pragma once

struct Model;
struct TIME_DEF;

// Opens every step of the implicit time loop, with the convergence state the solver
// and the pressure-correction residual of the last flow step left.
void TIMING(Model& m);

// One step of the control with what the convergence check of the last flow step left:
// `solver_state` 3 when its outer iterations ended short of the target residual,
// `residual` the pressure-correction residual, `target` the target residual.
void TIMING_STEP(TIME_DEF& t, int solver_state, float residual, float target);
