// Named stopwatches: wall-clock and processor time accumulated over repeated
// intervals of a run, printed as a table through the message routines.
//
// A watch is found by its name (the first 30 characters, trailing blanks ignored); a
// new name takes the next of the 50 positions. Totals accumulate over every start and
// stop pair until WATCH_DESTROY forgets all watches. No component starts or stops a
// watch; they can be wrapped around any stretch of work:
//   WATCH_START(m.watch, "solve"); ... WATCH_STOP(m.watch, "solve"); ... WATCH_OUTPUT(m.watch);
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "utilities/array.h"


struct WATCH_TYPE {                          // one stopwatch
  bool active = false;                       // started at least once
  bool running = false;                      // running now
  std::string name = std::string(30, ' ');   // 30-character name field, blank-padded
  double cpustart = 0.0;                     // processor time at the last start, s
  double cputotal = 0.0;                     // accumulated processor time, s
  double clockstart = 0.0;                   // wall clock at the last start, s since 1899-12-30
  double clocktotal = 0.0;                   // accumulated wall-clock time, s
};

struct WATCH_DEF {
  static constexpr int MAXWATCH = 50;        // positions of the watch table
  static constexpr int NAMELEN = 30;         // length of a watch name
  Array1<WATCH_TYPE> WATCH;                  // the watch table, 1..MAXWATCH once created
  int NWATCH = 0;                            // watches in use, positions 1..NWATCH
  WATCH_TYPE WATCH_DEFREC;                   // the record every position starts from
};

void WATCH_DEFAULT(WATCH_DEF& w);
// Creates the table of 50 watches, each a copy of the default record.
void WATCH_INIT(WATCH_DEF& w);
void WATCH_PRINT(const WATCH_DEF& w);
// Position of the watch of that name; a new name takes the next free position (the
// table is created when it does not exist yet). A 51st name stops the run.
int WATCH_NAME2INDEX(WATCH_DEF& w, std::string_view name);
// Starts the named watch and returns its position; a running watch warns and keeps
// its start.
int WATCH_START(WATCH_DEF& w, std::string_view name);
// Stops a watch by position or else by name (the position wins when both are given)
// and adds the interval to its totals. Neither given, a position outside 1..50 or a
// watch never started stops the run; a watch already stopped warns and keeps its
// totals.
void WATCH_STOP(WATCH_DEF& w, std::optional<std::string_view> name = {}, std::optional<int> index = {});
// The table of all watches in use, through DIAG_PRINT_MESSAGE.
void WATCH_OUTPUT(const WATCH_DEF& w);
// Releases the table and forgets every watch.
void WATCH_DESTROY(WATCH_DEF& w);
