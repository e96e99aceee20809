// Run-level definitions: precision kinds, shared constants and the run-level state.
#pragma once

#include <string>
#include <vector>

// Field values are single precision, simulation time and steps double precision.
using real_t = float;
using dreal_t = double;

struct CONST_DEF {
  static constexpr float PI = 3.14159265358979f;
  static constexpr double DPI = 3.14159265358979323846;
  static constexpr float DEG2RAD = 0.0174532925f;
  static constexpr float UNDEFINED = -999.0f;  // missing or dry values of forcing data
  // The Earth's relief, with room: no bed lies more than 9 km above datum (the highest
  // summit stands at 8.85 km) or more than 12 km below it (the deepest trench, 11 km).
  static constexpr float RELIEF_TOP = 9000.0f;       // m above datum
  static constexpr float RELIEF_BOTTOM = 12000.0f;   // m below datum
};

// Run modes.
enum : int {
  RUNMODE_WAVE_ALONE = 1,
  RUNMODE_FLOW_ALONE = 2,
  RUNMODE_FLOW_WAVE_INLINE = 3,
  RUNMODE_FLOW_WAVE_DATASETS = 4,
  RUNMODE_FLOW_CONST_WAVES = 5,
};

struct TAV_DEF {
  int noptset = RUNMODE_FLOW_WAVE_INLINE;  // run mode 1..5
  bool FLOWFLAG = false;                   // a card file was named
  bool WAVEFLAG = false;                   // wave input was named
  int nfsch = 0;                           // 0 implicit, 1 explicit, 2 semi-implicit keyword
  std::string FLOWPATH;                    // card file directory with its separator
  std::string CASENAME;                    // base name of the card file
  std::string FLOWFILE;                    // the card file
  std::string WAVEPATH;                    // wave simulation file directory
  std::string WAVENAME;                    // base name of the wave simulation file
  std::string WAVEFILE;                    // "<WAVENAME>.sim"
  std::string PARAMS_FILE;                 // model parameter file, default "<FLOWPATH><CASENAME>_mp.h5"
  float INPUTVERSION = 0.0f;               // value of the TAV_VERSION card
  float VERSION = 5.0f;
  int REVISION = 2;
  bool RELEASEFLAG = true;
  std::string BUILDDATE = "02/23/2017";
  double CPU_AT_START = 0.0;               // CPU seconds when the start banner was printed
  int TEAM_CELLS = 4096;                   // cells a thread of a parallel loop takes at least (no card)
  // Lines of the card file the shared card loop took (entry l - 1 for line l), one of
  // the CARD_LINE_ marks below. Lines after "END_PARAMETERS" have no entry.
  std::vector<char> CARD_LINES_TAKEN;
};

// Marks of CARD_LINES_TAKEN: a card no reader recognised (reported "<card> not found");
// a card a reader recognised and the lines it read with it, and comment lines; in an
// explicit run, a card of the explicit card pass and the lines after one whose values
// may run on, left unreported for that pass, which reports those it does not take.
inline constexpr char CARD_LINE_UNKNOWN = 0, CARD_LINE_READ = 1, CARD_LINE_HELD = 2;

// The mark of line `line` of the card file; lines without an entry count as unknown.
inline char CARD_LINE_MARK(const TAV_DEF& t, int line) {
  return line >= 1 && static_cast<std::size_t>(line) <= t.CARD_LINES_TAKEN.size()
             ? t.CARD_LINES_TAKEN[static_cast<std::size_t>(line - 1)]
             : CARD_LINE_UNKNOWN;
}

// True when the shared card loop took line `line` of the card file (see CARD_LINES_TAKEN).
inline bool CARD_LINE_TAKEN(const TAV_DEF& t, int line) { return CARD_LINE_MARK(t, line) == CARD_LINE_READ; }

// Every solution scheme but the explicit one runs the implicit driver and its step.
inline bool RUNS_IMPLICIT_STEP(const TAV_DEF& t) { return t.nfsch != 1; }
