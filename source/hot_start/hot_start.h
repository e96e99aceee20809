// Hot start: the start mode of a run, the reading of an initial condition, the
// initialisation of a continued run and the hot-start files a run writes.
//
// Set-up order: HOT_DEFAULT with the other defaults; HOT_CARDS in the card loop;
// HOT_CARDS_END right after the loop (the date card's conversion); HOT_CONTINUATION in
// OUT_INIT (whether the run continues the run that wrote its output files, and the old
// hot-start file); HOT_PRINT after the other summaries; unless the start is cold,
// HOT_READ after the summaries and HOT_INIT after the wave coupling starts. In the time
// loop HOT_WRITE runs after every step while HOTOUT is on.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "PRYL/prl_binding.h"
#include "input/card_stream.h"
#include "input/read_datasets.h"
#include "model/hot_def.h"
#include "output/out_series.h"
#include "utilities/array.h"

struct BND_DEF;
struct HOT_DEF;
struct Model;

// Cold start, no hot-start output, "Initial_Cond_File.h5", "Datasets/", the hot-start
// file "<FLOWPATH><case>_Hot_Start.h5", no times (ICTIME -999, LASTOUTTIME -1), flags off.
void HOT_DEFAULT(Model& m);
// True when the current card is one of the hot-start cards; its values are then read.
bool HOT_CARDS(Model& m, CardStream& cards);
// After the card loop: the "INITIAL_CONDITION_DATE_TIME" date becomes ICTIME with the
// start date of the cards, wherever the cards stand, and the hot-start time and
// interval are held to the end of the run (an old hot-start file is dealt with by
// HOT_CONTINUATION).
void HOT_CARDS_END(Model& m);
// Start mode and hot-start output summary.
void HOT_PRINT(Model& m);

// True when `file` is a hot-start file this system wrote (a PRYL file with the
// writer's mark on its dataset group `path`).
bool HOT_IS_HOT_START_FILE(const std::string& file, const std::string& path);
// Puts that mark on the dataset group `path` of the open PRYL file `fid`; the library
// status (negative on failure).
PrlStatus HOT_MARK_FILE(PrlId fid, const std::string& path);

// True when a hot-start file is due at the clock time `tsec` (s): within 1 ms of the
// set time, or of a multiple of the interval (min(r, P - r) <= 1 ms with r the
// remainder of tsec by the interval P > 0).
bool HOT_DUE(const Model& m, double tsec);
// At set-up, once the start is known: a hot-start time of the cards that no step end of
// the run meets within that 1 ms is written by no step, which a warning says naming the
// card (the implicit steps; the explicit ones write no hot start).
void HOT_WARN_UNREACHED_TIME(const Model& m);
// After a step: when due, replaces HOTFILE with the present state (HOT_WRITE_PRYL).
void HOT_WRITE(Model& m);
// The present state into HOTFILE at the clock time: the datasets go to a new file
// beside it ("<HOTFILE>.writing.<pid>.<n>"), which is renamed over HOTFILE once
// complete; a failure removes the new file, keeps the old one and stops the run
// naming the file. New files of this name that a killed run left are removed first.
void HOT_WRITE_PRYL(Model& m);

// The flow state of the step end exactly as the run holds it (every cell with its
// ghosts, the face values, gradients and eddy viscosity) into `file` under STATEPATH
// at `hours`; inside HOT_WRITE_PRYL.
void HOT_WRITE_STEP_STATE(Model& m, const std::string& file, double hours);
// Inside HOT_READ_PRYL, after the flow datasets: when the file holds the whole exact
// flow state of this grid at the time of the initial condition, its velocity and
// pressure replace the values read (STATEREAD set); otherwise nothing changes, and a
// state the file holds in part (a dataset missing, or of another size or time) is
// warned of.
void HOT_READ_STEP_START(Model& m);
// At the end of the set-up of a run from a PRYL file: when it read the exact state,
// every field of it is restored over what the set-up derived, and the earlier time level
// is that state, so that the first step starts where the earlier run's next step would
// have; whether or not, so are the sediment, bed, salinity, temperature, balance and
// dredging states the file holds for this run, each whole or not at all, and in a run of
// the implicit step what its sediment step formed its totals from, when the file holds
// all of it (SEDRESULTSREAD); what it lacks is warned of.
void HOT_RESTORE_STEP(Model& m);
// The coupling with the wave model run inline ("Wave_Clock" and the wave fields on the
// flow cells under STATEPATH): its clock (the count of wave runs, the times of the two
// wave levels, the tides of the last cycle, the steering interval) and the wave states
// of the step end, so that a continued run steers at the times and under the waves of
// the run it continues; inside HOT_WRITE_PRYL.
void HOT_WRITE_WAVE_STATE(Model& m, const std::string& file, double hours);
// Before the coupling starts in a continued run with inline wave runs: the clock of the
// file when it holds one of this steering interval (WAVE_RESUME 2), else the clock of a
// run in one go at the start time (WAVE_RESUME 1: the last steering time at or before
// it; the wave states then come from the wave run of that time, on the wave model's own
// inputs). A cold start, and a run without inline wave runs, keep a fresh start.
void HOT_READ_WAVE_CLOCK(Model& m);
// After the coupling has started (WAVE_RESUME 2): the wave states of the file over those
// of the start's wave run.
void HOT_RESTORE_WAVE_STATE(Model& m);
// The flow's state on the wave grid that the last wave run of the run continued was
// given ("Wave_Run_Grid", "Wave_Run_Depths", "Wave_Run_Currents" under STATEPATH):
// the start's wave run, which repeats that run, runs on it and so gives that run's
// fields. HOT_READ_WAVE_RUN_INPUTS reads it before the wave model's set-up (false when
// the file holds none of this time, as one of an earlier version); once the set-up has
// read the depth grid, HOT_TAKE_WAVE_RUN_INPUTS hands it to the wave model (false,
// nothing changed, when the file's wave grid has other counts).
struct HOT_WAVE_RUN_INPUTS {
  int NI = 0, NJ = 0;
  std::vector<float> DEPTHS;    // still-water depth, then water level (m)
  std::vector<float> CURRENTS;  // current along i, then along j (m/s)
};
bool HOT_READ_WAVE_RUN_INPUTS(const Model& m, HOT_WAVE_RUN_INPUTS& in);
bool HOT_TAKE_WAVE_RUN_INPUTS(Model& m, const HOT_WAVE_RUN_INPUTS& in);

// The range a run's own field of the kind can hold (hot_ranges.cpp gives the physics of
// each); with the mark `null` of a field that holds no value besides; and for the sum
// of `samples` samples of such a field (the statistics in progress).
VALUE_RANGE HOT_RANGE(const Model& m, StateKind kind);
VALUE_RANGE HOT_RANGE_OR_NULL(const Model& m, StateKind kind, float null);
VALUE_RANGE HOT_RANGE_OF_SUM(const Model& m, StateKind kind, double samples);

// One dataset under ICPATH of a PRYL initial-condition file, at its last step, into the
// active cells, its values held to the range of their kind. The output null -999, which
// every output file holds where a cell is dry (and, on a mesh, at a node no wet cell
// touches), is no value: a cell the file gives none keeps what its field held, and is
// counted in NONE and marked 1 in `none` when given (NCELLSD entries, 0 for the cells
// read). A vector cell has no value when either component is the null.
struct HOT_IC_DATASET {
  explicit HOT_IC_DATASET(Model& model) : m(model) {}
  Model& m;
  std::string path;  // the dataset read last
  int nsteps = 0, NONE = 0;
  double reftime = 0.0, time = -999.0;
  bool scalar(const std::string& name, Array1<float>& field, StateKind kind, Array1<int>* none = nullptr);
  bool vector(const std::string& name, Array1<float>& x, Array1<float>& y, StateKind kind,
              Array1<int>* none = nullptr);
};

// Reads the initial condition: stops when ICFILE does not exist; a file whose extension
// begins "h5" is a PRYL file (HOT_READ_PRYL), any other an ASCII dataset file
// (HOT_READ_DAT).
void HOT_READ(Model& m);
// True when ICFILE is read as a PRYL file.
bool HOT_IC_IS_PRYL(const HOT_DEF& h);
// Flow, wet/dry, face-flux, sediment and bed, salinity and temperature datasets of a
// PRYL file under ICPATH, each at its last time step, read in place (read-only); then
// the last output time of the run's own solution files.
void HOT_READ_PRYL(Model& m);
// The sediment and bed datasets (sediment transport on), inside HOT_READ_PRYL.
void HOT_READ_SED(Model& m);
// The bed alone, from "Depth" (a run without sediment transport, whatever else it
// runs: the bed the file holds is the bed it goes on from; the first part of
// HOT_READ_SED). BEDREAD tells the writer to hand the bed on.
void HOT_READ_BED(Model& m);
// Inside HOT_READ_BED and HOT_READ_SED: the bed elevation, and of a run of several size
// classes the layer thicknesses and fractions, exactly as the run that wrote the file
// held them, when it holds them under STATEPATH for this grid at the time of the
// initial condition (on a mesh the datasets under HOTPATH hold node values, from which
// the cells would take back a smoothed bed); false, nothing changed, otherwise.
bool HOT_READ_BED_STATE(Model& m);
bool HOT_READ_COMPOSITION_STATE(Model& m);
// The water level and velocity (with status flags) of an ASCII dataset file.
void HOT_READ_DAT(Model& m);
// The last output time of the run's solution files into LASTOUTTIME.
void HOT_LAST_OUTPUT_TIME(Model& m);
// The time (hrs) of the last output the run's solution files hold, -1 when none: that of
// the water level of the file the level group writes, else of the velocity, else of the
// common solution file, else of the other groups the run writes. With `up_to`, the last
// the files keep once their records after that time have given way.
enum class HotSolutionTime { NO_FILE, NO_DATASET, FOUND };
HotSolutionTime HOT_SOLUTION_LAST_TIME(const Model& m, double& last,
                                       double up_to = std::numeric_limits<double>::infinity());

// Whether the run goes on with the output files of the folder, decided once at set-up
// before any of them is touched (OUT_INIT calls it with every output series file the
// run writes). It does when it starts from a hot-start file of this system and every
// output file there is of the line of runs of that hot start: a PRYL file of its mark
// (OUT_PRYL_RUN), a text output recorded with it (one the record does not name, of an
// earlier version, goes with the others); hot starts and files of an earlier version,
// which carry no mark, are of one line, whatever the times they hold. CONTINUED is then
// set, the run takes the mark of its line (RUN_ID), CONTINUED_FROM is the time of the hot
// start (to which OUT_INIT keeps the records of the files) and EARLIER_REACH the last
// time the solution files held. Every other run (a cold start, an initial condition
// that is no hot start of this system, a hot start of another line) writes every output
// afresh under a mark of its own, and one that starts from an initial condition says so,
// and why, when such files are there. Then the old hot-start file of an implicit run
// with hot-start output: one that is an input of the run (its initial condition among
// them) or no hot start of this system stops the run, the file left as it is; a run that
// does not continue deletes one of this system. An explicit run, which writes none,
// leaves it alone.
void HOT_CONTINUATION(Model& m, const std::vector<OUT_SERIES_FILE>& outputs);
// True when the run goes on with the PRYL output file `file`: the run continues and the
// file carries its run's mark. Any other output file of the run is written afresh.
bool HOT_KEEPS_OUTPUT(const Model& m, const std::string& file);

// Completes the starting state of a continued run: the clock (a start at or after the
// end of the run stops it, naming where the start time came from), the report, the
// statistics in progress (STAT_READ_STATE; an ASCII file holds none), depth and
// wet/dry state from the pressure, the earlier time level, the ghost cells behind the
// boundary strings and the equilibrium concentrations when the file had none.
void HOT_INIT(Model& m);
// The start time of a continued run, as HOT_INIT sets the clock: the time of the
// initial condition, else that of the last output of the solution files, else 0; in
// hours, and in seconds to the millisecond.
double HOT_START_HOURS(const HOT_DEF& h);
double HOT_START_SECONDS(const HOT_DEF& h);
// The equilibrium concentrations of a start without concentrations: CTKSTAR = PBK of
// the mixing layer times CTSTARP, CTK = CTK1 = CTKSTAR.
void HOT_EQUILIBRIUM_CONC(Model& m);
// The sediment cell totals of a continued run's start (SED_TOTAL), which its first
// record holds, once the set-up is complete: from the concentrations read and the
// results of the step end the file holds (SEDRESULTSREAD), so that they are those of
// the run in one go at that time; from a file without them, with the equilibrium
// concentrations of the capacity of the state read (HOT_EQUILIBRIUM_CONC's, which a
// start without concentrations has already), without the diffusive, bed-slope and
// wave-induced parts of the transport, which the first step forms, and with the
// adaptation coefficient of the state read (ADAPTCOEF). Nothing at a cold start or
// without sediment transport.
void HOT_SED_TOTALS(Model& m);

// A level string of the open boundaries as the start-up ramp sees it: its cells, the
// levels its ramp leads from and, for a string that prescribes velocities, the
// velocities (null for the others).
struct HOT_RAMP_STRING {
  const Array1<int>* CELLS;
  int NCELLS;
  Array1<float>* WSEBND0;
  Array1<float>* UBND0;
  Array1<float>* VBND0;
};
// Every level string, in the order of the string types: tidal and harmonic, single
// level, level per cell, level and velocity per cell, nested level, nested level and
// velocity, tidal-database level, tidal-database level and velocity.
std::vector<HOT_RAMP_STRING> HOT_RAMP_STRINGS(BND_DEF& b);
