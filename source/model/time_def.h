// The time state of a run: simulation time, step size with its reduction level, the
// start-up ramp, the time-scheme order of the step and the bookkeeping of the
// progress reports.
//
// The step size is STEP_DT_CARD / 2^STEP_LEVEL; the double-precision time and step
// are the ones advanced, the single-precision copies are what the time loop and the
// output time lists compare.
#pragma once

#include <string>

// The longest start-up ramp and the latest end of a statistics window of the cards
// (hours): over a century is no span a run means, and the settings summaries hold no
// longer one.
inline constexpr float TIME_RAMP_MAX_HOURS = 999999.0f;
// The most steps of the card step a run may take: the step counters are integers.
inline constexpr double TIME_MAX_STEPS = 2.0e9;

struct TIME_DEF {
  double SIM_TIME_SEC = 0.0;       // simulation time at the end of the current step (s)
  float SIM_TIME_SEC_SP = 0.0f;    // its single-precision copy
  float SIM_TIME_HOURS = 0.0f;     // SIM_TIME_SEC_SP / 3600
  float START_TIME_SEC = 0.0f;     // time at which the run starts
  double RUN_DURATION_SEC = 0.0;   // end of the run (s)
  std::string DURATION_CARD;       // where the duration card stands, for messages (empty: no card)
  int STEP_COUNT = 0;              // steps started
  long long STEPS_BEFORE = 0;      // steps of the runs before to the state the run starts from (a hot start)
  double STEP_DT = 0.0;            // size of the current step (s)
  float STEP_DT_SP = 0.0f;
  double STEP_DT_CARD = 0.0;       // the step of the cards
  float STEP_DT_PREV_SP = 0.0f;    // size of the previous step
  int STEP_LEVEL = 0;              // reduction level k of STEP_DT = STEP_DT_CARD / 2^k
  int STEPS_AT_LEVEL = 0;          // steps since the step size last changed, this one included
  bool DT_REDUCE_REQUEST = false;  // the last flow step ended unconverged: halve the coming step
  float RAMP_FACTOR = 0.0f;        // start-up ramp, 0..1
  float RAMP_HOURS = 0.0f;         // ramp duration (hours)
  // The ramp spans at most one step of the cards: the forcing is full from the start, at
  // every time, a step shortened within the first one included.
  bool RAMP_FULL = false;
  std::string RAMP_CARD;           // where the ramp card stands, for messages (empty: no card)
  float TIME_WEIGHT = -1.0f;       // weighting of the three-level time scheme
  int TIME_ORDER = 1;              // 2 when the step uses the three-level scheme
  int REPORT_EVERY = 20;           // progress lines every this many steps
  float REPORT_INTERVAL_SEC = 21600.0f;  // progress lines only while above 0
  double CLOCK_AT_START = 0.0;     // wall clock at the start of the simulation (s since 1899-12-30)
  double CLOCK_AT_REPORT = 0.0;    // wall clock at the last progress report
  float SIM_TIME_AT_REPORT = 0.0f; // SIM_TIME_SEC_SP at the last progress report
};

// Steps end at the first step end that reaches the end of the run. A time counts as
// reaching it when it falls short by less than a thousandth of the card step, the most
// that the sums of steps which no binary fraction holds exactly (0.1 s) may lose; of a
// step longer than the run, a thousandth of the run, so that such a run still takes its
// one step.
inline bool TIME_MORE_STEPS(const TIME_DEF& t, double time) {
  const double span = t.RUN_DURATION_SEC - static_cast<double>(t.START_TIME_SEC);
  return t.RUN_DURATION_SEC - time > 1.0e-3 * (t.STEP_DT_CARD < span ? t.STEP_DT_CARD : span);
}
inline bool TIME_MORE_STEPS(const TIME_DEF& t) { return TIME_MORE_STEPS(t, t.SIM_TIME_SEC); }

// Whether the clock stands past a time already written (hours): a time within a third of
// a step of it is that time, so a continued run writes no time of its files again. A
// time below 0 is none written, past which every time stands (a cold start with steps
// of three hours or more writes its initial state).
inline bool TIME_PAST_WRITTEN(const TIME_DEF& t, double hours) {
  return hours < 0.0 || t.SIM_TIME_SEC / 3600.0 > hours + t.STEP_DT / 10800.0;
}
