#include <gtest/gtest.h>

#include <cmath>

#include "main/timing.h"
#include "model/model.h"
#include "support/test_support.h"

namespace {

constexpr float TARGET = 1e-4f;
constexpr int REDUCE = 3, GO_ON = 1;

// A time state after the flow set-up: card step 60 s, three-level weighting on.
TIME_DEF started(double card_step = 60.0) {
  TIME_DEF t;
  t.STEP_DT_CARD = t.STEP_DT = card_step;
  t.STEP_DT_SP = t.STEP_DT_PREV_SP = static_cast<float>(card_step);
  t.TIME_WEIGHT = 1.0f;
  t.RAMP_HOURS = 0.1f;
  t.RUN_DURATION_SEC = 36000.0f;
  return t;
}

// One step as the time loop makes it; the step's end copies the step size into the
// previous one.
void step(TIME_DEF& t, int state, float residual) {
  TIMING_STEP(t, state, residual, TARGET);
  t.STEP_DT_PREV_SP = t.STEP_DT_SP;
}

int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

}  // namespace

TEST(TimeStepControl, step_sizes_over_a_sequence_of_convergence_states) {
  struct Step {
    int state;
    float residual;
    double dt, time;
    int level, order;
  };
  // Halving on state 3, no doubling before two steps, doubling below 1/100 of the
  // target after two steps or below 1/10 after four, at most down to 1/16 of the card
  // step; the three-level order only between steps of equal size.
  const Step steps[] = {
      {GO_ON, 1e-5f, 60.0, 60.0, 0, 1},     // first step: two-level
      {REDUCE, 1e-3f, 30.0, 90.0, 1, 1},    // halved
      {REDUCE, 1e-3f, 15.0, 105.0, 2, 1},   // halved again
      {GO_ON, 5e-7f, 15.0, 120.0, 2, 2},    // one step at this size only: no doubling
      {GO_ON, 5e-7f, 30.0, 150.0, 1, 1},    // doubled: residual below target / 100
      {GO_ON, 5e-7f, 30.0, 180.0, 1, 2},
      {GO_ON, 5e-6f, 30.0, 210.0, 1, 2},    // below target / 10 needs four steps
      {GO_ON, 5e-6f, 30.0, 240.0, 1, 2},
      {GO_ON, 5e-6f, 60.0, 300.0, 0, 1},    // four steps: doubled back to the card step
      {GO_ON, 1e-9f, 60.0, 360.0, 0, 2},    // no doubling above the card step
      {REDUCE, 1.0f, 30.0, 390.0, 1, 1},
      {REDUCE, 1.0f, 15.0, 405.0, 2, 1},
      {REDUCE, 1.0f, 7.5, 412.5, 3, 1},
      {REDUCE, 1.0f, 3.75, 416.25, 4, 1},
      {REDUCE, 1.0f, 3.75, 420.0, 4, 2},    // a sixteenth of the card step: no further halving
  };
  TIME_DEF t = started();
  CapturedMessages cap;
  int k = 0;
  for (const auto& s : steps) {
    ++k;
    step(t, s.state, s.residual);
    EXPECT_EQ(t.STEP_COUNT, k);
    EXPECT_DOUBLE_EQ(t.STEP_DT, s.dt) << "step " << k;
    EXPECT_FLOAT_EQ(t.STEP_DT_SP, static_cast<float>(s.dt)) << "step " << k;
    EXPECT_DOUBLE_EQ(t.SIM_TIME_SEC, s.time) << "step " << k;
    EXPECT_FLOAT_EQ(t.SIM_TIME_HOURS, static_cast<float>(s.time / 3600.0)) << "step " << k;
    EXPECT_EQ(t.STEP_LEVEL, s.level) << "step " << k;
    EXPECT_EQ(t.TIME_ORDER, s.order) << "step " << k;
    EXPECT_DOUBLE_EQ(t.STEP_DT, t.STEP_DT_CARD / std::pow(2.0, t.STEP_LEVEL)) << "step " << k;
  }
  // Seven halvings were asked for and six made, on the screen only.
  EXPECT_EQ(count(cap.screen(), " Time Step Reduced\n"), 6);
  EXPECT_EQ(count(cap.diag_file(), "Time Step Reduced"), 0);
}

TEST(TimeStepControl, a_doubled_step_must_land_on_its_own_time_grid) {
  TIME_DEF t = started();
  step(t, GO_ON, 1.0f);    // 60
  step(t, REDUCE, 1.0f);   // 90 at 30 s
  step(t, GO_ON, 1.0f);    // 120
  step(t, GO_ON, 1.0f);    // 150
  step(t, GO_ON, 1e-9f);   // 150 + 60 is off the 60 s grid: stays at 30 s
  EXPECT_DOUBLE_EQ(t.STEP_DT, 30.0);
  EXPECT_DOUBLE_EQ(t.SIM_TIME_SEC, 180.0);
  step(t, GO_ON, 1e-9f);   // 180 + 60 is on it
  EXPECT_DOUBLE_EQ(t.STEP_DT, 60.0);
  EXPECT_DOUBLE_EQ(t.SIM_TIME_SEC, 240.0);
  EXPECT_EQ(t.STEPS_AT_LEVEL, 1);
}

TEST(TimeStepControl, ramp_is_taken_at_the_end_of_each_step) {
  TIME_DEF t = started();  // ramp over 0.1 h = 360 s
  const double pi = 3.14159265358979;
  for (int k = 1; k <= 8; ++k) {
    step(t, GO_ON, 1.0f);
    const double want = k * 60.0 >= 360.0 ? 1.0 : 0.5 - 0.5 * std::cos(pi * k * 60.0 / 360.0);
    EXPECT_NEAR(t.RAMP_FACTOR, want, 2e-6) << "step " << k;
  }
}

TEST(TimeStepControl, progress_lines_at_step_11_and_every_20th_step) {
  {
    CapturedMessages cap;
    TIME_DEF t = started();
    t.TIME_WEIGHT = -1.0f;
    for (int k = 1; k <= 61; ++k) {
      step(t, GO_ON, 1.0f);
      EXPECT_EQ(t.TIME_ORDER, 1);
      const bool reported = cap.screen().find("Elapsed Simulation Time:") != std::string::npos;
      EXPECT_EQ(reported, k == 11 || k == 20 || k == 40 || k == 60) << "step " << k;
      cap.clear_screen();
    }
    // Step 11 starts at 600 s: the lines name the time before the step.
    const std::string diag = cap.diag_file();
    EXPECT_EQ(diag.rfind("\nElapsed Simulation Time:  10 min,   0.000 s\nElapsed Clock Time:       ", 0), 0u) << diag;
    EXPECT_NE(diag.find("\nComputational Speed:      "), std::string::npos);
    EXPECT_NE(diag.find("\nRemaining Clock Time:     "), std::string::npos);
    EXPECT_EQ(count(diag, "Elapsed Simulation Time:"), 4);
  }
  for (const float interval : {0.0f, -1.0f}) {
    CapturedMessages cap;
    TIME_DEF t = started();
    t.REPORT_INTERVAL_SEC = interval;
    for (int k = 1; k <= 40; ++k) step(t, GO_ON, 1.0f);
    EXPECT_EQ(cap.screen(), "");
  }
  {
    // A run at rest at time 0 (a zero step) reports nothing while its time is 0.
    CapturedMessages cap;
    TIME_DEF t = started(0.0);
    t.STEP_DT = 0.0;
    for (int k = 1; k <= 20; ++k) TIMING_STEP(t, GO_ON, 1.0f, TARGET);
    EXPECT_EQ(cap.screen(), "");
  }
}

TEST(TimeStepControl, each_step_reads_the_halving_request_of_the_last_flow_step) {
  CapturedMessages cap;
  Model m;
  m.time = started();
  // A transport solve after the flow step rewrites the solver state; the request stands.
  m.time.DT_REDUCE_REQUEST = true;
  m.solv.ICONV = ICONV_GO_ON;
  TIMING(m);
  EXPECT_DOUBLE_EQ(m.time.STEP_DT, 30.0);
  EXPECT_FALSE(m.time.DT_REDUCE_REQUEST);
  // The solver state alone no longer halves the step.
  m.solv.ICONV = ICONV_REDUCE_STEP;
  for (int k = 0; k < 2; ++k) {
    m.solv.RMOM(1) = 0.5f * m.flow.PRES_TARGET_RES / 100.0f;
    TIMING(m);
  }
  EXPECT_DOUBLE_EQ(m.time.STEP_DT, 60.0);
  EXPECT_DOUBLE_EQ(m.time.SIM_TIME_SEC, 120.0);
}
