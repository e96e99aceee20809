// Adaptive time step, time advance, ramp and progress lines.
#include "main/timing.h"

#include <cmath>
#include <string>

#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/time_lib.h"

namespace {

constexpr int FIRST_REPORT_STEP = 11;

// Progress since the last report: simulated time, clock time, speed and the clock time
// the rest of the run needs at that speed.
void progress_lines(TIME_DEF& t) {
  const double now = TIME_JUL();
  const double speed = (t.SIM_TIME_SEC_SP - t.SIM_TIME_AT_REPORT) / (now - t.CLOCK_AT_REPORT);
  const double remaining = (t.RUN_DURATION_SEC - t.SIM_TIME_SEC_SP) / speed;
  DIAG_PRINT_MESSAGE("", "Elapsed Simulation Time:  " + rtrim(TIME_SEC2STR(t.SIM_TIME_SEC)),
                     "Elapsed Clock Time:       " + rtrim(TIME_SEC2STR(now - t.CLOCK_AT_START)),
                     "Computational Speed:      " + fmt_f_wide(speed, 10, 3),
                     "Remaining Clock Time:     " + rtrim(TIME_SEC2STR(remaining)));
  t.SIM_TIME_AT_REPORT = t.SIM_TIME_SEC_SP;
  t.CLOCK_AT_REPORT = now;
}

}  // namespace

void TIMING_STEP(TIME_DEF& t, int solver_state, float residual, float target) {
  t.STEP_COUNT += 1;
  if (t.REPORT_INTERVAL_SEC > 0.0f && t.SIM_TIME_SEC > 0.0 &&
      (t.STEP_COUNT == FIRST_REPORT_STEP || t.STEP_COUNT % t.REPORT_EVERY == 0))
    progress_lines(t);

  // Step size: one halving after a step that missed its target residual, down to a
  // sixteenth of the card step; one doubling back after two well converged steps
  // (four fairly converged ones) when the doubled step lands on its own time grid.
  double dt = t.STEP_DT;
  if (solver_state == ICONV_REDUCE_STEP && t.STEP_DT_CARD / t.STEP_DT <= 10.0) {
    diag_write_screen({(ListDirected() << "Time Step Reduced").str()});
    t.STEP_LEVEL += 1;
    dt = t.STEP_DT_CARD / std::pow(2.0, t.STEP_LEVEL);
    t.STEP_DT = dt;
    t.STEP_DT_SP = static_cast<float>(dt);
    t.STEPS_AT_LEVEL = 0;
  } else if (t.STEP_LEVEL > 0 && t.STEPS_AT_LEVEL >= 2 &&
             (residual < target / 100.0f || (t.STEPS_AT_LEVEL >= 4 && residual < target / 10.0f))) {
    const double dtn = t.STEP_DT_CARD / std::pow(2.0, t.STEP_LEVEL - 1);
    const double rem = std::fmod(t.SIM_TIME_SEC + dtn, dtn);
    if (rem < 0.01 || rem / dtn < 0.01) {
      dt = dtn;
      t.STEP_DT = dtn;
      t.STEP_DT_SP = static_cast<float>(dtn);
      t.STEP_LEVEL -= 1;
      t.STEPS_AT_LEVEL = 0;
    }
  }
  t.STEPS_AT_LEVEL += 1;

  // Time advance, and the ramp at the end of the step.
  t.SIM_TIME_SEC += dt;
  t.SIM_TIME_SEC_SP = static_cast<float>(t.SIM_TIME_SEC);
  t.SIM_TIME_HOURS = t.SIM_TIME_SEC_SP / 3600.0f;
  t.RAMP_FACTOR = t.RAMP_FULL ? 1.0f : RAMP_FUNC(t.SIM_TIME_HOURS, t.RAMP_HOURS);

  // The three-level scheme needs two earlier levels of the same step size.
  t.TIME_ORDER = (t.STEP_COUNT > 1 && t.TIME_WEIGHT > 1e-4f && std::fabs(t.STEP_DT_SP - t.STEP_DT_PREV_SP) < 1e-4f)
                     ? 2
                     : 1;
}

void TIMING(Model& m) {
  // The halving request of the flow step is a flag of its own: the transport solves
  // after the flow step rewrite the solver state.
  const int state = m.time.DT_REDUCE_REQUEST ? ICONV_REDUCE_STEP : ICONV_GO_ON;
  m.time.DT_REDUCE_REQUEST = false;
  TIMING_STEP(m.time, state, m.solv.RMOM(1), m.flow.PRES_TARGET_RES);
}
