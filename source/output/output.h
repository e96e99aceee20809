// Output: defaults, the output cards and time lists, the output set-up and the
// writers of the time loop.
//
// Set-up order: OUT_DEFAULT before the card loop; OUT_CARDS in the card loop (after
// the roller cards, before the diagnostic cards); OUT_INIT after the component
// initialisations; OUT_PRINT with the other settings summaries. In the time loop
// WRITE_OUTPUT writes, once per step, every solution group that its time list makes
// due (WRITE_OUTPUT_PRYL).
#pragma once

#include <string>
#include <vector>

#include "input/card_stream.h"

struct Model;

// Defaults of the output block and the save-point variable table; the output path is
// the card-file directory, and the output prefix (read by the grid set-up before
// OUT_INIT) the path followed by the case name.
void OUT_DEFAULT(Model& m);
// True when the current card (cards.CARDNAME) is an output card; it is then read.
bool OUT_CARDS(Model& m, CardStream& cards);

// Series k (1..4) from the current "TIME_LIST_k" line: a count n, n triples of start,
// end and increment, and an optional time unit ("hrs" when absent); the merged times,
// ascending for positive increments, in hours. A count that is not a whole number of
// 0 or more, or fewer than 3 n numbers on the line, stops the run naming the card.
void READ_TIME_LIST(Model& m, CardStream& cards, int k);
// True when group id (1..14) is due at the current time; then the clock copies
// SIM_TIME_HOURS and SIM_TIME_SEC_SP hold the list time. The group's time index only
// moves forward.
bool CHECK_TIME_LIST(Model& m, int id);

// Completes the output block after the grid and the components are set up: the
// reference time, the file names, which groups are written with which times, the
// dataset switches that fit the run, the removal of old output files of a cold start
// and the cell areas.
void OUT_INIT(Model& m);
void OUT_PRINT(Model& m);

// Every file that the run reads (card, grid, parameter and forcing files): an output
// name may be none of them.
std::vector<std::string> OUT_RUN_INPUT_FILES(const Model& m);

// Writes whatever output is due at the current time; the clock copies are the
// simulation clock again on return.
void WRITE_OUTPUT(Model& m);
// The solution groups due now, into their PRYL files.
void WRITE_OUTPUT_PRYL(Model& m, bool& HEADER_DONE);
// The line " WRITING GLOBAL OUTPUT - <time>" after a blank line, once per WRITE_OUTPUT.
void PRINT_OUTPUT_HEADER(Model& m, bool& HEADER_DONE);

// Debug datasets of the flow fields (names ending in "_Debug", group "_diag/" of the
// debug file), asked for on divergence and by the debug checks of the assembled
// systems. No debug writer exists yet: nothing is written.
void WRITE_DEBUG(Model& m);
