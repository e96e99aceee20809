// Entry of the explicit flow solver: the driver by grid type, the two drivers with
// their fixed-step loops, the time advance and the step bookkeeping they share.
#pragma once

#include <optional>
#include <string>

#include "sediment/sediment.h"

struct Model;
struct NUPDATEMOD;

// The shared set-up of every flow run and the start and end banners, which the program
// entry hands to the explicit drivers (they belong to the layer above the components).
struct EXP_SHARED_SETUP {
  void (*PRESTART)(Model&) = nullptr;
  void (*SIM_START_PRINT)(Model&) = nullptr;
  void (*SIM_END_PRINT)(Model&) = nullptr;
};

// Writes the grid type and runs the explicit driver of a Cartesian (0) or telescoping
// (1) grid; a mesh grid is refused and stops the run. A negative grid type returns.
void TAV_FLOW_EXP_GRIDTYPE(Model& m, const EXP_SHARED_SETUP& shared);

// The explicit drivers: the shared set-up and start banner, the explicit card pass,
// the scheme constants, the flow arrays of the grid kind, the settings summary and the
// tables of activity flags, flux strings, set-up correction, extrapolation, transport
// and structures; the refusal of inputs whose step is not built; one output of the
// starting state; the fixed steps until the duration; the save-point ends and the end
// banner.
void TAV_FLOW_EXP_C(Model& m, const EXP_SHARED_SETUP& shared);
// The Cartesian driver's parts: its set-up up to the output of the starting state
// (returns the step count of the progress line), and one step from the time advance to
// the culverts, without the output and the clocks of the step's end.
int EXP_SETUP_C(Model& m, const EXP_SHARED_SETUP& shared);
void EXP_STEP_C(Model& m);
// The same parts of the telescoping driver.
int EXP_SETUP_T(Model& m, const EXP_SHARED_SETUP& shared);
void EXP_STEP_T(Model& m);
void TAV_FLOW_EXP_T(Model& m, const EXP_SHARED_SETUP& shared);

// Warnings of what an explicit run leaves out although the cards ask for it:
// hot-start output, statistics, temperature, vegetation drag, the structures of the structure cards and
// the Lagrangian wind frame (the plain frame is taken instead).
void EXP_UNSUPPORTED_WARNINGS(Model& m);
// The temperature of an explicit run, which its loop does not step: warned of and
// switched off with its output (the set-up calls it before the heat records are read
// and the outputs named; EXP_UNSUPPORTED_WARNINGS too, for a run set up otherwise).
void EXP_TEMPERATURE_OFF(Model& m);

// ---- The step bookkeeping of both drivers ----

// The time advance of one step: the step counter, the simulation time by the time step
// of the flow cards, its single-precision copy, the time in hours and the ramp.
void EXP_TIMING(Model& m);
// The intervals of the explicit sediment step (s): the time one sediment step covers
// (the multiple-size step runs in the first flow step whose summed time reaches
// "SED_TRAN_CALC_INTERVAL", every step without it, and moves the bed with it) and the
// interval of the bed update (a single-size formulation: its rounded intervals).
struct EXP_SED_INTERVALS {
  double transport = 0.0, morphology = 0.0;
};
struct EXP_GLOBAL_DEF;
EXP_SED_INTERVALS EXP_SED_STEP_INTERVALS(const EXP_GLOBAL_DEF& e);
// What the explicit sediment step does, for the sediment summary: its intervals and,
// for a single-size formulation, its model and formula.
SED_EXPLICIT_STEP EXP_SED_SUMMARY(const EXP_GLOBAL_DEF& e);
// Steps of the progress line: trunc((durhrs - tstartexp) 3600 / dtexp + 1); the line
// shows one less as the total.
int EXP_NSTEPS(float durhrs, float tstartexp, float dtexp);
// Steps between progress lines: 30 s (300 s from a 0.25 s step on) over the time step,
// rounded; 0 (no line) for steps above 600 s.
int EXP_NPRINT(float dtexp);
// The progress line after step ntime, when one is due: " <ntime+1> of <nsteps-1> time steps".
std::optional<std::string> EXP_PROGRESS_LINE(int ntime, int nsteps, int nprint);
// The refresh decision of a step: lupdate true every nupdate-th step (1, 21, 41, ...).
bool EXP_REFRESH_DECISION(NUPDATEMOD& u);
// A clock of the step: adds dt; once it reaches the interval the action runs, seeing
// the clock as the length of its interval, and the clock starts again from 0 (the
// excess is dropped).
template <class T, class Action>
void EXP_CLOCK(T& clock, float dt, float interval, Action&& action) {
  clock += dt;
  if (!(clock >= interval)) return;  // an interval or clock that is not a number never runs it
  action();
  clock = 0;
}
// The refresh of friction, eddy viscosity and meteorological forcing (every 20th step):
// the evaluators by their switches with a wind curve's stress over every cell, the
// friction, the derivatives (turbulence model 3 and above) and wall distance (4), and
// the eddy viscosity.
void EXP_REFRESH(Model& m);
// Depths H = ETA - ZB of every cell, dummies included.
void EXP_DEPTHS(Model& m);
// The surface pressure P = GRAV ETA of every cell, which the solution writers read.
void EXP_SURFACE_PRESSURE(Model& m);
// Dummy cells take the level of their active cell again (the solution writers give
// them the level of their pressure).
void EXP_MIRROR_DUMMY_LEVELS(Model& m);
// Cell velocities of a telescoping grid from the face discharges: the mean of the two
// faces of a regular cell per direction, the length-weighted mean of the faces of a
// transition cell, over the depth; 0 where the depth is not positive. Dummy cells take
// those of their active cells.
void EXP_CELL_VELOCITIES_TEL(Model& m);
// Cell velocities of a Cartesian grid: the mean of the discharges of the west and east
// faces (south and north for V) over the depth, 0 where the depth is not positive, the
// speed, and the dummy cells from their cells.
void EXP_CELL_VELOCITIES(Model& m);
