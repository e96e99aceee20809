// Simulation statistics: running maxima, minima, means and times of extremes of the
// flow, sediment, salinity and wave fields, cell by cell, over time windows, written
// into the statistics file "<case>_stat.h5"; the sums in progress travel with the
// hot-start file to a continued run.
//
// Set-up order: STAT_DEFAULT with the other defaults; STAT_CARDS last in the card
// loop; STAT_INIT after the output set-up (the simulation label); STAT_PRINT with the
// summaries. HOT_INIT calls STAT_READ_STATE on a continued run. In the time loop
// STAT_UPDATE_START runs right after WRITE_OUTPUT before the first step and
// STAT_UPDATE after every step; the hot-start writer calls STAT_WRITE_STATE after
// them.
#pragma once

#include <string>

#include "input/card_stream.h"
#include "model/stat_def.h"
#include "model/time_def.h"

struct Model;

// Switches off, counters 0, every window value -1 s, STATFILE "<FLOWPATH><CASENAME>_stat.h5".
void STAT_DEFAULT(Model& m);
// True when the current card is one of the eight statistics cards ("GLOBAL_STATISTICS",
// "HYDRO_STATISTICS"/"FLOW_STATISTICS", "SEDIMENT_STATISTICS"/"SED_STATISTICS",
// "SALINITY_STATISTICS"/"SALT_STATISTICS", "WAVE_STATISTICS"): start, end and
// interval with an optional time unit ("hrs" by default) switch its group on with
// that window in seconds. Values missing from the line keep their earlier values
// (a warning); a value that is no number or an unknown unit stops the run naming the card.
bool STAT_CARDS(Model& m, CardStream& cards);

// The simulation label's group, the groups the run keeps (the global card switches on
// flow and, when their components run, sediment, salinity and waves), their windows,
// accumulators and the grid smoothness; an old statistics file of this model is
// removed unless the run continues the run that wrote it (HOT_KEEPS_OUTPUT). An
// existing statistics file that is not a PRYL file, or is an input of the run, stops
// the run when a group is on (and is never deleted).
void STAT_INIT(Model& m);
// True when a statistics card asks for a group (before STAT_INIT leaves out those whose
// components do not run): the run may write the statistics file.
bool STAT_WRITES_FILE(const Model& m);
// A group writes its period at a step that ends within STAT_DUE_TOLERANCE_SEC of the
// period's end: periods that end between two steps of the run are not written, their
// samples going on into the next period that a step end meets. Each group that is on
// says so once, with how many of the run's period ends it writes and the first it does
// not. A window that starts after the end of the run, which writes nothing, is said
// first, naming its card (the summary says so too). Called once the start time of the
// run is known (after a hot start's).
void STAT_WARN_UNREACHED_PERIODS(const Model& m);
// One group each: its window fixed up (the global one when its end is negative), its
// arrays allocated with their start values. Called by STAT_INIT.
void STAT_INIT_FLOW(Model& m);
void STAT_INIT_SED(Model& m);
void STAT_INIT_SAL(Model& m);
void STAT_INIT_WAVE(Model& m);
// The grid smoothness QAREACHG of every active cell: the largest relative area change
// to a neighbour per unit distance.
void STAT_GRID_SMOOTHNESS(Model& m);
// Start, end, duration and interval of every group that is on.
void STAT_PRINT(Model& m);

// The groups that are on, in the order flow, sediment, salinity, waves.
void STAT_UPDATE(Model& m);
// The same at the start time of the run, leaving out the groups that go on from a
// hot-start file: the earlier run took their sample of this time.
void STAT_UPDATE_START(Model& m);
// Timing, sample and, when the period is complete, normalisation, write and reset of
// one group.
void STAT_UDATE_FLOW(Model& m);
void STAT_UDATE_SED(Model& m);
void STAT_UDATE_SAL(Model& m);
void STAT_UPDATE_WAVE(Model& m);
// The message and datasets of one group at the current time, as they stand.
void STAT_WRITE_FLOW(Model& m);
void STAT_WRITE_SED(Model& m);
void STAT_WRITE_SAL(Model& m);
void STAT_WRITE_WAVE(Model& m);

// The timing rule on the double clock `tsec` (s): a group samples from TSTART on (the
// sediment group only after it) and writes when the time lies within
// STAT_DUE_TOLERANCE_SEC of TSTART + k (TEND - TSTART), either side, or at every sample
// when the period is not positive.
bool STAT_SAMPLE_DUE(const STAT_WINDOW& w, double tsec, bool after_start = false);
bool STAT_WRITE_DUE(const STAT_WINDOW& w, double tsec);
// A period end within half a step of the cards of the end of the run is the end of the
// run (a window given in days, 1.0416667 days for 25 h, ends a rounding error past it):
// the group writes that period at the run's last step. The time of such a period end
// (s), -1 when none lies so near.
double STAT_PERIOD_END_AT_RUN_END(const STAT_WINDOW& w, const TIME_DEF& t);

// The sums, extremes, sample count and window of every group that is on, at `hours`,
// into the hot-start file `file` under STAT_HOT_PATH (see stat_def.h).
void STAT_WRITE_STATE(Model& m, const std::string& file, double hours);
// A run started from the PRYL initial-condition file `file`, at its start time: every
// group that is on takes back its sums, extremes and count from the file and goes on
// with them (its continued flag set). A group whose values are not there for this grid,
// whose window differs or whose values are of another time starts afresh from its
// set-up values, with a warning that its statistics restart; a file that holds no
// statistics at all is warned of only when it is a hot-start file (`hot_start_file`).
void STAT_READ_STATE(Model& m, const std::string& file, bool hot_start_file);
