// The dredging block: the switch, the update timer and interval, the read buffers of the
// dredging cards, one record per dredge operation and the arrays the dredging updates
// share.
//
// Units: the cards give the update interval in minutes (or in the unit written after it),
// dredge rates in m^3 per day and
// start cells as full-grid cell numbers; DREDGE_INIT turns them into seconds, m^3 per
// second and active cell numbers. Depths (dredge depths, trigger depths, placement
// limits) are depths below datum, positive downward, compared with -ZB; a placement
// depth limit above datum is negative. -999 marks a placement limit or share that the
// cards did not give.
//
// An operation's placement areas are numbered 1..NUM_PLACEMENT_AREAS in card order. The
// seven area arrays the cards fill keep max(1, NUM_PLACEMENT_AREAS) elements (an
// operation without a placement block keeps the one element of its creation); those
// the set-up makes have NUM_PLACEMENT_AREAS elements, and the tables PLACEMENTAREACELLS
// and PLACEMENT_LIMIT one row per area and a column per cell of the largest area. Every
// user counts areas by NUM_PLACEMENT_AREAS.
#pragma once

#include <string>

#include "utilities/array.h"
#include "utilities/tav_def.h"

// Codes of TRIGGER_METHOD, START_METHOD, DISTRIBUTION and PLACEMENT_APPROACH.
enum : int { DREDGE_TRIGGER_DEPTH = 1, DREDGE_TRIGGER_VOLUME = 2, DREDGE_TRIGGER_PERCENT = 3, DREDGE_TRIGGER_TIME = 4 };
enum : int { DREDGE_START_SHALLOW = 1, DREDGE_START_CELL = 2 };
enum : int { DREDGE_DISTRIBUTION_SEQUENTIAL = 1, DREDGE_DISTRIBUTION_PERCENT = 2 };
enum : int { PLACEMENT_UNIFORM = 1, PLACEMENT_CELL = 2 };

// The trigger value cards an operation's dredge block gave.
enum : int {
  DREDGE_TRIGGER_CARD_DEPTH = 1,
  DREDGE_TRIGGER_CARD_VOLUME = 2,
  DREDGE_TRIGGER_CARD_PERCENT = 4,
  DREDGE_TRIGGER_CARD_TIME = 8
};

// A placement limit, thickness or share not given on the cards.
inline constexpr float DREDGE_NOT_GIVEN = -999.0f;
// The deepest depth below datum of the cards (m): that of the Earth's relief.
inline constexpr float DREDGE_MAX_DEPTH = CONST_DEF::RELIEF_BOTTOM;
// Columns of a line of an operation's time series (DREDGETS_VARS).
inline constexpr int DREDGE_NTSVARS = 10;

// One dredge operation: its source area, trigger, dredging order and placement areas,
// with the running totals of the dredging updates.
struct DREDGE_OPERATION {
  bool OPERATION_ACTIVE = false;  // the operation is dredging
  std::string NAME = "no_name";   // at most 32 characters
  std::string DREDGEAREAFILE, DREDGEAREAPATH;  // source-area dataset, as the card gives them

  // Placement datasets of each area, as the cards give them.
  Array1<std::string> DREDGEPLACEAREAFILE = Array1<std::string>(1);
  Array1<std::string> DREDGEPLACEAREAPATH = Array1<std::string>(1);

  // Source area (set-up): active cells in full-grid order, or by distance from the start
  // cell, and the depth each is dredged to (m below datum), position by position.
  int NUMDREDGEAREACELLS = 0;
  Array1<int> DREDGEAREACELLS;  // (NUMDREDGEAREACELLS)
  Array1<float> DREDGE_DEPTH;   // (NUMDREDGEAREACELLS)

  // Trigger.
  int TRIGGER_METHOD = DREDGE_TRIGGER_DEPTH;
  int TRIGGER_CARDS = 0;      // the value cards read for the operation (DREDGE_TRIGGER_CARD_ bits)
  std::string TRIGGER_WORD;   // the word of its own TRIGGER_METHOD card, if it has one
  int NUM_TRIGGER_PERIODS = 0;
  float TRIGGER_DEPTH = 0.0f;    // m
  float TRIGGER_VOLUME = 0.0f;   // m^3
  float TRIGGER_PERCENT = 0.0f;  // percent
  Array1<float> TRIGGER_START, TRIGGER_FINISH;  // (NUM_TRIGGER_PERIODS) hours
  int TRIGGER_LINE = 0;       // card-file line of its TRIGGER_TIME_PERIODS card (messages)

  // Dredging order and rate.
  int START_METHOD = DREDGE_START_SHALLOW;
  float DREDGE_RATE = 0.0f;  // m^3/day on the cards, m^3/s after the set-up
  int START_CELL = 1;        // full-grid cell on the cards; active cell after the set-up (CELL method)
  int DREDGE_CELL_INC = 1;   // CELL method: position in DREDGEAREACELLS where the next update starts

  // Placement.
  int NUM_PLACEMENT_AREAS = 0;
  int DISTRIBUTION = DREDGE_DISTRIBUTION_SEQUENTIAL;
  Array1<int> PLACEMENT_APPROACH = Array1<int>(1, PLACEMENT_UNIFORM);
  Array1<int> PLACEMENT_CELL_INC;                     // (areas) CELL areas: where the next update starts placing
  Array1<int> PLACEMENT_START_CELL = Array1<int>(1, 1);  // full-grid cell on the cards; active after the set-up
  Array2<int> PLACEMENTAREACELLS;                     // (areas, largest area) active cells of area j
  Array1<int> NUMPLACEMENTAREACELLS;                  // (areas)

  // Running totals (m^3).
  float TOTAL_DREDGE_VOL = 0.0f;
  float TOTAL_PLACED_VOL = 0.0f;
  float DREDGED_VOL = 0.0f;        // of the latest update
  float TOTAL_EXCESS_VOL = 0.0f;   // dredged but not placed

  // Per area: limiting depth of each listed cell (m below datum), plan area (m^2), the
  // limits and share of the cards, and the volumes placed.
  Array2<float> PLACEMENT_LIMIT = Array2<float>(1, 1, DREDGE_NOT_GIVEN);  // (areas, largest area)
  Array1<float> PLACEMENT_AREA;
  Array1<float> PLACEMENT_THICKNESS = Array1<float>(1, DREDGE_NOT_GIVEN);  // m
  Array1<float> PLACEMENT_DEPTH = Array1<float>(1, DREDGE_NOT_GIVEN);      // m
  Array1<float> DREDGEPLACEMENTALLOCATION = Array1<float>(1, DREDGE_NOT_GIVEN);  // percent
  Array1<float> TOTAL_PLACED_BY_AREA;  // since the start of the run
  Array1<float> PLACED_VOL_BY_AREA;    // in the latest update
};

struct DREDGE_DEF {
  bool DREDGING = false;             // an operation block was read
  int NDREDGE_OPERATIONS = 0;        // always the extent of DREDGE_OPERATIONS
  float DREDGE_UPDATE_INTERVAL = 5.0f;  // minutes on the cards, seconds after the set-up
  std::string INTERVAL_CARD;         // where the interval card stands, for messages (empty: no card)
  double DREDGE_TIMER = 0.0;         // time since the last dredging update (s)

  // Read buffers of the cards: the placement areas read so far for the operation being
  // read, the latest time-period card, and the word of the latest option card (never
  // reset: it carries over between blocks and operations).
  int NUM_AREAS = 0;
  int NUM_PERIODS = 0;
  Array1<float> TRIGGER_START, TRIGGER_FINISH;  // (NUM_PERIODS) times as written
  std::string OPTION_WORD;

  Array1<DREDGE_OPERATION> DREDGE_OPERATIONS;  // (NDREDGE_OPERATIONS), in card order

  // Shared by the dredging updates (the set-up creates them).
  Array2<float> DREDGETS_VARS;        // (NDREDGE_OPERATIONS, DREDGE_NTSVARS) values of the time-series line
  Array1<int> DREDGEUNIT;             // (NDREDGE_OPERATIONS) channel of each time series, 850 + operation
  Array1<float> BED_CHANGE;           // (largest area) bed change of the cell list being worked (m)
  Array1<float> DREDGE_MAT_GRADATION; // (NSED) class fractions of the latest dredged material
  // The bed composition follows dredging and placement: size classes with sediment
  // transport on. Otherwise dredging changes the bed elevation only.
  bool DREDGE_BED_COMPOSITION = false;

  // Work arrays of one dredging or placement call, by position in the cell list being
  // worked (the set-up sizes them for the largest area): the cells, their depths below
  // datum before and after (double for dredging, single for placement), the depth steps
  // of the levelling, the plan areas still open to placement, the placement limits, sort
  // keys and list positions; and the
  // thickness of each size class taken or mixed (NSED).
  Array1<int> WORK_CELLS, WORK_POS;
  Array1<double> WORK_BED, WORK_BED1, WORK_DEL, WORK_AREA;
  Array1<double> WORK_DEPTH, WORK_DEPTH1;
  Array1<float> WORK_LIMIT, WORK_KEY;
  Array1<float> WORK_CLASS;
};

// The timer at which a dredging update is due (s, the interval in seconds after the
// set-up): the interval less the rounding that its single-precision conversion from the
// unit of the card leaves (a few parts in 10^7), so that an interval of "900 sec" or
// "0.25 hrs" updates at the same step ends as "15".
inline double DREDGE_UPDATE_DUE(const DREDGE_DEF& d) {
  return static_cast<double>(d.DREDGE_UPDATE_INTERVAL) * (1.0 - 1.0e-6);
}
