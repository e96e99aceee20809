// Output: defaults, the output cards and time lists, the output set-up and the
// writers of the time loop.
//
// Set-up order: OUT_DEFAULT before the card loop; OUT_CARDS in the card loop (after
// the roller cards, before the diagnostic cards); OUT_INIT after the component
// initialisations, then OBS_CELL_INIT and SAVE_POINT_INIT; OUT_PRINT with the other
// settings summaries. In the time loop WRITE_OUTPUT writes, once per step and in this
// order: the Tecplot files by the step counter, every solution group that its time list
// makes due into PRYL files (WRITE_OUTPUT_PRYL) and as QEL datasets (WRITE_OUTPUT_SUP),
// the observation cells and the save points at their intervals. SAVE_POINT_CLOSE ends
// the save-point files at the end of the run.
#pragma once

#include <string>
#include <vector>

#include "input/card_stream.h"
#include "model/files_def.h"
#include "output/out_lib.h"
#include "output/out_series.h"
#include "utilities/array.h"

struct Model;

// Defaults of the output block and the save-point variable table; the output path is
// the card-file directory, and the output prefix (read by the grid set-up before
// OUT_INIT) the path followed by the case name.
void OUT_DEFAULT(Model& m);
// True when the current card (cards.CARDNAME) is an output card; it is then read.
bool OUT_CARDS(Model& m, CardStream& cards);
// The cards that name the file of solution group `group` or its time series.
std::vector<std::string> OUT_GROUP_CARDS(int group);

// Series k (1..4) from the current "TIME_LIST_k" line: a count n, n triples of start,
// end and increment, and an optional time unit ("hrs" when absent); the merged times,
// ascending for positive increments, in hours. A count that is not a whole number of
// 0 or more, or fewer than 3 n numbers on the line, stops the run naming the card. A
// triple that asks for a span of times and gives one or none (an end before its start,
// an increment not above 0 or longer than the span) is warned of, naming the card.
void READ_TIME_LIST(Model& m, CardStream& cards, int k);
// A time list that a group follows and that holds no time, or of which no time or only
// one of several lies within the run (from its start to its end, within the tolerance
// of the due test), writes nothing or once: said once for each such list, naming its
// card.
void OUT_WARN_TIMES_OUTSIDE_RUN(const Model& m);
// True when group id (1..14) is due at the current time; then the clock copies
// SIM_TIME_HOURS and SIM_TIME_SEC_SP hold the list time. The group's time index only
// moves forward.
bool CHECK_TIME_LIST(Model& m, int id);

// True on a run that continues the run that wrote its output files (HOT_DEF::CONTINUED)
// while the clock stands at its start time (within half a step): a dataset that holds a
// step of that time is not written again.
bool OUT_AT_CONTINUED_START(const Model& m);

// Completes the output block after the grid and the components are set up: the
// reference time, the file names, which groups are written with which times, the
// dataset switches that fit the run, whether the run continues the run that wrote its
// output files (HOT_CONTINUATION), the removal of the old output files it does not go
// on with and the cell areas.
void OUT_INIT(Model& m);
void OUT_PRINT(Model& m);
// The implicit step writes a group at a listed time only in a step that ends within a
// third of a step of it, and samples the observation cells only in a step that ends
// within half a second of a multiple of their increment: times between the step ends of
// the run are never written. Each time list that a group follows, and each observation
// kind, says so once, with how many of the run's times it writes and the first it does
// not. Called once the start time of the run is known (after a hot start's); it says
// first, in either solver, what OUT_WARN_TIMES_OUTSIDE_RUN says.
void OUT_WARN_UNREACHED_TIMES(const Model& m);

// Every file that the run reads (card, grid, parameter and forcing files, the initial
// condition): an output name may be none of them.
std::vector<std::string> OUT_RUN_INPUT_FILES(const Model& m);
// The same files, each with what it is to the run.
std::vector<RUN_FILE> OUT_RUN_INPUTS(const Model& m);

// Writes whatever output is due at the current time; the clock copies are the
// simulation clock again on return.
void WRITE_OUTPUT(Model& m);
// The solution groups due now, into their PRYL files.
void WRITE_OUTPUT_PRYL(Model& m, bool& HEADER_DONE);
// The solution groups due now as QEL ASCII datasets listed in the super file.
void WRITE_OUTPUT_SUP(Model& m, bool& HEADER_DONE);
// The line " WRITING GLOBAL OUTPUT - <time>" after a blank line, once per WRITE_OUTPUT.
void PRINT_OUTPUT_HEADER(Model& m, bool& HEADER_DONE);

// Observation cells. READ_OBS_CELLS reads the cell lines after a begin card of kind k
// (1..4): up to 1000 lines, each giving one full-grid cell number first; the list ends
// at the first line without a number (consumed), at a 0 (left for the card loop) or
// after 1000 cells. OBS_CELL_INIT (set-up, when OBS_CELLS_ON) names the files, refuses
// cells that are not active cells of the grid, writes the headers (into files written
// afresh, or after the records of the run it continues: then it notes the time of the
// last record each file holds) and turns the cells into active cells. WRITE_OBS_CELL
// writes every kind whose interval is due (less than 0.5 s past a multiple), each file
// except at a time it held at the start of a continued run; any other run begins its
// series at its start.
void READ_OBS_CELLS(Model& m, CardStream& cards, int k);
void OBS_CELL_INIT(Model& m);
// The file of variable j of observation kind k, and every observation file the run
// writes, the velocity profiles of kind 1 (j 4) a series of their own kind.
std::string OBS_FILE_NAME(const Model& m, int k, int j);
std::vector<OUT_SERIES_FILE> OBS_SERIES_FILES(const Model& m);
// The warning of OUT_WARN_UNREACHED_TIMES for observation kind k, when it is on.
void OBS_WARN_UNREACHED_TIMES(const Model& m, int k);
void WRITE_OBS_CELL(Model& m);
// One line of file j of kind k: the time in hours and VAR at each of the kind's cells;
// with `mode` OUT_WET_ONLY a dry cell is written as -999, as the PRYL files write the
// field.
void WRITE_OBS_VAR(Model& m, int k, int j, const Array1<float>& VAR, int mode = OUT_ALL_CELLS);
// With the quasi-3D mode on, one line per observation cell of kind 1 in its "velpro"
// file: time (F9.3), profile code (I3), H, U, V, US, VS, the twelve profile parameters
// and the u, v pairs at the ZPSTA heights (1PE11.4 each).
void WRITE_OBS_VELPRO(Model& m);

// Save points. SAVEPT_BLOCK reads a save-point block (at most 10 lines after
// "SAVE_POINT_BEGIN": "NAME"/"LABEL", "CELL", "COORDINATES", "GROUPS" and an end line)
// and SAVEPT_CARD a one-line "SAVE_POINT" card (name, cell, x, y, up to five groups);
// both add the point through SAVEPT_ADD to every group it names (unknown names are
// passed over with a warning naming the card `where`; each accepted name is blanked in
// `groups`). A cell that is no whole number and a coordinate that is not a finite
// number stop the run naming the card and its line. SAVE_POINT_INIT (set-up,
// when SAVE_POINTS_ON) gives every point its nearest active cell, and unless the run
// continues the run that wrote them removes the save-point files of an earlier run of
// the case and writes the index file and the headers; a continuing run appends (after
// taking away a closing end line) from the last record each file holds.
// WRITE_SAVE_POINT writes every group whose interval is due, each file except at a time
// it held at the start of a continued run; SAVE_POINT_CLOSE writes the end line of every
// file at the end of the run. SAVEPT_SERIES_FILES: every save-point file the run writes,
// with the lines of one of its records, and the index file.
struct SAVEPT_SERIES {
  std::string file;
  int record_lines = 1;
};
std::vector<SAVEPT_SERIES> SAVEPT_SERIES_FILES(const Model& m);
std::string SAVEPT_INDEX_FILE(const Model& m);
void SAVEPT_BLOCK(Model& m, CardStream& cards);
void SAVEPT_CARD(Model& m, CardStream& cards);
void SAVEPT_ADD(Model& m, const std::string& name, int cell, float x, float y, int count,
                std::vector<std::string>& groups, const std::string& where = "");
void SAVEPT_ADD_GROUP(Model& m, int g, const std::string& name, int cell, float x, float y);
void SAVE_POINT_INIT(Model& m);
void WRITE_SAVE_POINT(Model& m);
// One record of file v of group g: the values at the group's points, a dry cell as -999
// when `mode` is OUT_WET_ONLY.
void WRITE_SAVEPT_SCALAR(Model& m, int g, int v, const Array1<float>& values, int mode = OUT_ALL_CELLS);
void WRITE_SAVEPT_VECTOR(Model& m, int g, int v, const Array1<float>& xvalues, const Array1<float>& yvalues,
                         int mode = OUT_ALL_CELLS);
void SAVE_POINT_CLOSE(Model& m);

// Debug datasets of the flow fields (names ending in "_Debug", group "<label>_diag/"
// of the debug file "<prefix>_diag.h5"; on meshes with super-file output also QEL
// ASCII datasets). WRITE_DEBUG writes them in debug mode only (the debug checks of
// the assembled systems, an attempt the variable time step retries);
// WRITE_DEBUG_DUMP in every mode, for a divergence that ends the run: true when
// written (false before the output set-up).
void WRITE_DEBUG(Model& m);
bool WRITE_DEBUG_DUMP(Model& m);
