// Convergence check of the outer iterations: the decision of each iteration from the
// residual norms the solves leave, against the rules of the check worked out by hand;
// the recalculation of a divergent step on a small closed basin.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "derivatives/derivatives.h"
#include "flow/flow_imp_conv.h"
#include "flow/flow_test_support.h"
#include "flow/flow_update.h"
#include "main/prestart.h"
#include "main/timing.h"
#include "model/model.h"
#include "model/solv_def.h"
#include "support/test_support.h"

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

struct Residuals {
  float p, u, v;
};

// A model of two wet cells of 100 m2 without faces at rest at `level` above datum,
// holding only what the check reads.
void two_cells(Model& m, int max_iter, float level = 0.0f) {
  m.geo.NCELLS = 2;
  m.geo.NCELLSD = 2;
  m.geo.AREAP.allocate(2, 100.0f);
  m.geo.NCFACE.allocate(2, 0);
  m.flow.IWET.allocate(2, 1);
  m.flow.U.allocate(2, 0.0f);
  m.flow.V.allocate(2, 0.0f);
  m.flow.P.allocate(2, m.flow.GRAV * level);
  m.flow.P1 = m.flow.P;
  m.flow.FLUX.allocate(1, 2, 0.0f);
  m.flow.HYDRO_MAX_ITER = max_iter;
}

// Runs the check over the iterations 1, 2, ... with the residuals given for each (and
// the water the solve of each left untaken, none where not given) and returns the state
// after each iteration; stops at the first state that ends the iterations (converged or
// diverged), as the step does.
std::vector<int> run(Model& m, const std::vector<Residuals>& res, const std::vector<double>& made = {}) {
  std::vector<int> states;
  for (std::size_t k = 0; k < res.size(); ++k) {
    m.flow.HYDRO_ITER = static_cast<int>(k) + 1;
    m.solv.RMOM(1) = res[k].p;
    m.solv.RMOM(2) = res[k].u;
    m.solv.RMOM(3) = res[k].v;
    m.flow.STEP_WATER_MADE = k < made.size() ? made[k] : 0.0;
    m.solv.ICONV = ICONV_GO_ON;
    CHECK_CONV(m);
    states.push_back(m.solv.ICONV);
    if (m.solv.ICONV == ICONV_CONVERGED || m.solv.ICONV == ICONV_DIVERGED) break;
  }
  return states;
}

// Reference norms (1 for every equation at iterations 1 and 2) followed by `later`
// from iteration 3 to `upto`.
std::vector<Residuals> after_unit_start(Residuals later, int upto, Residuals start = {1.0f, 1.0f, 1.0f}) {
  std::vector<Residuals> r(2, start);
  for (int i = 3; i <= upto; ++i) r.push_back(later);
  return r;
}

std::vector<int> states_of(std::initializer_list<int> s) { return std::vector<int>(s); }

}  // namespace

// Each row: the iteration limit, the residuals of every iteration, the switches, and
// the states the check must give, worked out from its rules.
TEST(ConvergenceCheck, decisions_by_iteration_and_residuals) {
  const float two_m10 = std::ldexp(1.0f, -10);  // exact reference norm, so that ratios are exact
  struct Case {
    const char* what;
    int max_iter;
    std::vector<Residuals> res;
    bool variable_step;
    std::vector<int> want;
  };
  const std::vector<Case> cases = {
      {"first iterations: only a residual above 5 diverges", 20, {{6.0f, 0.1f, 0.1f}}, true, states_of({0})},
      {"first iterations: large but not above 5 goes on", 20, {{5.0f, 5.0f, 5.0f}, {4.0f, 4.0f, 4.0f}}, true,
       states_of({1, 1})},
      {"iterations 3 to 5 ignore a tenfold ratio, the sixth diverges", 20,
       after_unit_start({20.0e-3f, 1e-4f, 1e-4f}, 6, {1e-3f, 1e-3f, 1e-3f}), true, states_of({1, 1, 1, 1, 1, 0})},
      {"iterations 3 to 5 diverge above 5", 20, after_unit_start({0.5f, 5.5f, 0.5f}, 3), true, states_of({1, 1, 0})},
      {"pressure ratio of exactly 5 above the target diverges", 20,
       after_unit_start({5.0f * two_m10, 1e-5f, 1e-5f}, 6, {two_m10, 1e-3f, 1e-3f}), true,
       states_of({1, 1, 1, 1, 1, 0})},
      {"pressure ratio just below 5 goes on", 20,
       after_unit_start({std::nextafter(5.0f * two_m10, 0.0f), 1e-5f, 1e-5f}, 6, {two_m10, 1e-3f, 1e-3f}), true,
       states_of({1, 1, 1, 1, 1, 1})},
      {"minimum residuals converge from the sixth iteration", 20, after_unit_start({1e-9f, 1e-8f, 1e-8f}, 8), true,
       states_of({1, 1, 1, 1, 1, 2})},
      {"last iteration: ratio at its limit and above the maximum residual diverges", 6,
       after_unit_start({2.5e-3f, 1e-4f, 1e-4f}, 6, {4e-3f, 1.0f, 1.0f}), true, states_of({1, 1, 1, 1, 1, 0})},
      {"last iteration: a fifth of the ratio above the target shortens the next step", 6,
       after_unit_start({5e-4f, 1e-4f, 1e-4f}, 6, {1e-3f, 1.0f, 1.0f}), true, states_of({1, 1, 1, 1, 1, 3})},
      {"the same with a fixed step diverges", 6, after_unit_start({5e-4f, 1e-4f, 1e-4f}, 6, {1e-3f, 1.0f, 1.0f}),
       false, states_of({1, 1, 1, 1, 1, 0})},
      {"last iteration: velocity above its maximum residual diverges", 6,
       after_unit_start({1e-5f, 0.02f, 1e-5f}, 6), true, states_of({1, 1, 1, 1, 1, 0})},
      {"last iteration: pressure above its target shortens", 6, after_unit_start({5e-4f, 1e-5f, 1e-5f}, 6), true,
       states_of({1, 1, 1, 1, 1, 3})},
      {"stagnation between minimum and target converges at the second even check", 20,
       after_unit_start({5e-5f, 5e-4f, 5e-4f}, 20), true, states_of({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2})},
      {"an odd limit never checks stagnation at its last iteration", 7, after_unit_start({5e-5f, 5e-4f, 5e-4f}, 7),
       true, states_of({1, 1, 1, 1, 1, 1, 1})},
      {"a limit of five never converges", 5, after_unit_start({1e-12f, 1e-12f, 1e-12f}, 5), true,
       states_of({1, 1, 1, 1, 1})},
      {"a residual that is not a number diverges at the first iteration", 20, {{0.1f, NaN, 0.1f}}, true,
       states_of({0})},
      {"a residual that is not a number diverges later on", 20, after_unit_start({NaN, 1e-3f, 1e-3f}, 8), true,
       states_of({1, 1, 0})},
      {"an infinite residual diverges", 20, after_unit_start({1e-3f, 1e-3f, INFINITY}, 4), true,
       states_of({1, 1, 0})},
  };
  for (const Case& c : cases) {
    Model m;
    two_cells(m, c.max_iter);
    m.flow.VARIABLE_TIMESTEP_ON = c.variable_step;
    EXPECT_EQ(run(m, c.res), c.want) << c.what;
    EXPECT_EQ(m.time.DT_REDUCE_REQUEST, c.want.back() == ICONV_REDUCE_STEP) << c.what;
  }
}

// A step is kept only when it has taken its water. Two cells of 100 m2 at 1 m above
// datum at rest: the round-off of their water is eps/2 of the 200 m3 their levels stand
// for, 1.2e-5 m3. Each row gives the iteration limit, the residuals, the water the solve
// of each iteration left untaken (m3), the switch of the variable step and the states:
// water within its round-off leaves the decision to the residuals; out of balance the
// iterations go on as long as those left can bring it down to its round-off at the rate
// it fell since it was last measured, and otherwise the step is computed again shorter
// (or the run ends with a fixed step). Residuals that stalled end the step where it
// balances and repeat it shorter at once where it does not. A step at its last
// iteration short of its target, its pressure residual even beyond its maximum, is kept
// when it balances and the next step shortened, and repeated shorter when it does not.
TEST(ConvergenceCheck, a_step_ends_only_when_it_has_taken_its_water) {
  const std::vector<Residuals> minimum = after_unit_start({1e-9f, 1e-8f, 1e-8f}, 12);
  const std::vector<double> no_water(12, 0.0);
  std::vector<double> falling(12, 0.0), slow(12, 0.0), stuck(12, 0.0);
  for (int k = 5; k < 12; ++k) {
    falling[k] = std::pow(0.1, k - 5);  // 1 m3 at the sixth iteration, a tenth an iteration
    slow[k] = std::pow(0.9, k - 5);
    stuck[k] = 1.0;
  }
  struct Case {
    const char* what;
    int max_iter;
    std::vector<Residuals> res;
    std::vector<double> made;
    bool variable_step;
    std::vector<int> want;
    const char* said;  // the line the check writes, if any
    int halvings = 0;  // of the step
  };
  const std::vector<Case> cases = {
      {"water within its round-off: converged where the residuals say", 20, minimum, std::vector<double>(12, 1e-5),
       true, states_of({1, 1, 1, 1, 1, 2}), nullptr},
      {"falling tenfold an iteration: on to its round-off", 20, minimum, falling, true,
       states_of({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}), nullptr},
      {"falling a tenth an iteration, too slowly for the iterations left: repeated", 20, minimum, slow, true,
       states_of({1, 1, 1, 1, 1, 1, 0}), " Step out of balance: stored "},
      {"out of balance and not falling: repeated", 20, minimum, stuck, true, states_of({1, 1, 1, 1, 1, 1, 0}),
       " Step out of balance: stored "},
      {"out of balance at the last iteration", 6, minimum, stuck, true, states_of({1, 1, 1, 1, 1, 0}),
       " Step out of balance: stored "},
      {"the same with a fixed step", 6, minimum, stuck, false, states_of({1, 1, 1, 1, 1, 0}),
       " Step out of balance: stored "},
      {"last iteration between target and maximum, out of balance: repeated", 6,
       after_unit_start({5e-4f, 1e-4f, 1e-4f}, 6, {1e-3f, 1.0f, 1.0f}), stuck, true, states_of({1, 1, 1, 1, 1, 0}),
       " Step out of balance: stored "},
      {"last iteration between target and maximum, balanced: kept, the next step shortened", 6,
       after_unit_start({5e-4f, 1e-4f, 1e-4f}, 6, {1e-3f, 1.0f, 1.0f}), no_water, true,
       states_of({1, 1, 1, 1, 1, 3}), nullptr},
      {"last iteration beyond the maximum residual within half its start, balanced: kept, the next step shortened",
       6, after_unit_start({5e-3f, 1e-4f, 1e-4f}, 6, {2e-2f, 1.0f, 1.0f}), no_water, true,
       states_of({1, 1, 1, 1, 1, 3}), nullptr},
      {"the same out of balance: repeated", 6, after_unit_start({5e-3f, 1e-4f, 1e-4f}, 6, {2e-2f, 1.0f, 1.0f}),
       stuck, true, states_of({1, 1, 1, 1, 1, 0}), " Step out of balance: stored "},
      {"stalled residuals, balanced: converged", 20, after_unit_start({5e-5f, 5e-4f, 5e-4f}, 20), no_water, true,
       states_of({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}), nullptr},
      {"stalled residuals out of balance: repeated at once, not iterated on", 20,
       after_unit_start({5e-5f, 5e-4f, 5e-4f}, 20), std::vector<double>(20, 1.0), true,
       states_of({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}), " Step out of balance: stored "},
      {"the same at the shortest step of the halvings: kept, saying so", 20,
       after_unit_start({5e-5f, 5e-4f, 5e-4f}, 20), std::vector<double>(20, 1.0), true,
       states_of({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}), " m^3 made, kept at the shortest step", 7},
  };
  for (const Case& c : cases) {
    CapturedMessages cap;
    Model m;
    two_cells(m, c.max_iter, 1.0f);
    m.flow.VARIABLE_TIMESTEP_ON = c.variable_step;
    m.time.STEP_DT_CARD = 60.0;
    m.time.STEP_LEVEL = c.halvings;
    EXPECT_EQ(run(m, c.res, c.made), c.want) << c.what;
    EXPECT_EQ(m.time.DT_REDUCE_REQUEST, c.want.back() == ICONV_REDUCE_STEP) << c.what;
    const bool water = c.said != nullptr && std::string(c.said).find("out of balance") != std::string::npos &&
                       c.want.back() == ICONV_DIVERGED;
    EXPECT_EQ(m.flow.WATER_UNTAKEN, water) << c.what;
    if (c.said != nullptr) {
      EXPECT_NE(cap.screen().find(c.said), std::string::npos) << c.what << "\n" << cap.screen();
    } else {
      EXPECT_EQ(cap.screen().find("Step "), std::string::npos) << c.what << "\n" << cap.screen();
    }
  }
}

// Residuals that only move round-off: each row gives the round-off floors of the
// iteration (as FLOW_RES_FLOORS leaves them), the scale applied to them, the minimum
// pressure residual of the cards, the residuals of every iteration and the states.
// A residual at or below its floor is converged; one that lies within 30 floors and
// fell less than fivefold over the last two iterations has stopped falling, and counts
// as converged too. Below the minimum residual of a card the user gave the iterations
// end; below the default one only once the residual no longer falls fivefold in two
// iterations, since an iteration that still removes most of what is left has not
// converged. Under the default cards a residual at most 2e-5 of the step's change of
// its field is converged as well: it leaves a lag of the iterate of about 1e-5 of it.
// A velocity component whose residual stays within 30 floors (the v of a flow along x)
// takes no part in the ratios that find a divergence.
TEST(ConvergenceCheck, round_off_floors_and_residuals_that_stopped_falling) {
  struct Case {
    const char* what;
    float p_floor, uv_floor, scale, pres_min;
    std::vector<Residuals> res;
    std::vector<int> want;
    bool cards_given = true;
    float vel_change = 0.0f;  // rms change of the velocities over the step (m/s)
  };
  // Velocity residuals falling fivefold an iteration through the default minimum of
  // 1e-7 down to 8e-10, above the floors of 1e-10, then no longer falling (9e-10 is
  // more than a fifth of 4e-9, two iterations before).
  const std::vector<Residuals> falling = {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1e-9f, 2.5e-6f, 1e-9f},
                                          {1e-9f, 5e-7f, 1e-9f},  {1e-9f, 1e-7f, 1e-9f},  {1e-9f, 2e-8f, 1e-9f},
                                          {1e-9f, 4e-9f, 1e-9f},  {1e-9f, 8e-10f, 1e-9f}, {1e-9f, 9e-10f, 1e-9f},
                                          {1e-9f, 9e-10f, 1e-9f}};
  const std::vector<Case> cases = {
      {"below their floors, above the cards: converged at the sixth iteration", 1e-7f, 1e-6f, 1.0f, 1e-8f,
       after_unit_start({5e-8f, 5e-7f, 5e-7f}, 8), states_of({1, 1, 1, 1, 1, 2})},
      {"the same without the floors: on to the stagnation test", 1e-7f, 1e-6f, 0.0f, 1e-8f,
       after_unit_start({5e-8f, 5e-7f, 5e-7f}, 8), states_of({1, 1, 1, 1, 1, 1, 1, 1})},
      {"a card looser than the floor keeps its meaning", 1e-8f, 1e-8f, 1.0f, 1e-6f,
       after_unit_start({5e-7f, 1e-8f, 1e-8f}, 8), states_of({1, 1, 1, 1, 1, 2})},
      {"a card tighter than the floor gives way to it", 1e-7f, 1e-8f, 1.0f, 1e-10f,
       after_unit_start({9e-8f, 1e-8f, 1e-8f}, 8), states_of({1, 1, 1, 1, 1, 2})},
      {"near the floor and no longer falling", 1e-8f, 1e-8f, 1.0f, 1e-8f,
       {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {3e-7f, 1e-8f, 1e-8f}, {2e-7f, 1e-8f, 1e-8f},
        {2.9e-7f, 1e-8f, 1e-8f}, {2.5e-7f, 1e-8f, 1e-8f}},
       states_of({1, 1, 1, 1, 1, 2})},
      {"near the floor but still falling fivefold in two iterations", 1e-8f, 1e-8f, 1.0f, 1e-8f,
       {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {3e-7f, 1e-8f, 1e-8f}, {2.5e-7f, 1e-8f, 1e-8f},
        {1e-7f, 1e-8f, 1e-8f}, {4e-8f, 1e-8f, 1e-8f}},
       states_of({1, 1, 1, 1, 1, 1})},
      {"no longer falling but far above the floor", 1e-9f, 1e-8f, 1.0f, 1e-8f,
       after_unit_start({1e-7f, 1e-8f, 1e-8f}, 8), states_of({1, 1, 1, 1, 1, 1, 1, 1})},
      {"velocities no longer falling near their floor", 1e-8f, 1e-8f, 1.0f, 1e-8f,
       after_unit_start({1e-9f, 2e-7f, 1e-9f}, 8), states_of({1, 1, 1, 1, 1, 2})},
      {"a card the user gave ends the iterations below it, still falling", 1e-10f, 1e-10f, 1.0f, 1e-8f, falling,
       states_of({1, 1, 1, 1, 1, 2})},
      {"the default card only once the residuals stopped falling", 1e-10f, 1e-10f, 1.0f, 1e-8f, falling,
       states_of({1, 1, 1, 1, 1, 1, 1, 1, 2}), false},
      {"without the floors as well", 1e-10f, 1e-10f, 0.0f, 1e-8f, falling, states_of({1, 1, 1, 1, 1, 1, 1, 1, 2}),
       false},
      {"above the default card but within 2e-5 of the step's change of 0.1 m/s", 1e-10f, 1e-10f, 1.0f, 1e-8f,
       after_unit_start({1e-9f, 1.5e-6f, 1e-9f}, 8), states_of({1, 1, 1, 1, 1, 2}), false, 0.1f},
      {"the same beyond 2e-5 of it", 1e-10f, 1e-10f, 1.0f, 1e-8f, after_unit_start({1e-9f, 2.5e-6f, 1e-9f}, 8),
       states_of({1, 1, 1, 1, 1, 1, 1, 1}), false, 0.1f},
      {"the share of the change does not loosen a card the user gave", 1e-10f, 1e-10f, 1.0f, 1e-8f,
       after_unit_start({1e-9f, 1.5e-6f, 1e-9f}, 8), states_of({1, 1, 1, 1, 1, 1, 1, 1}), true, 0.1f},
      {"a velocity component within 30 floors grows a hundredfold: no divergence", 1e-10f, 1e-8f, 1.0f, 1e-8f,
       after_unit_start({2e-4f, 1e-4f, 1e-7f}, 6, {1e-3f, 1e-3f, 1e-9f}), states_of({1, 1, 1, 1, 1, 1})},
      {"the same component beyond 30 floors diverges", 1e-10f, 1e-8f, 1.0f, 1e-8f,
       after_unit_start({2e-4f, 1e-4f, 1e-5f}, 6, {1e-3f, 1e-3f, 1e-9f}), states_of({1, 1, 1, 1, 1, 0})},
      {"and without the floors the round-off component diverges too", 1e-10f, 1e-8f, 0.0f, 1e-8f,
       after_unit_start({2e-4f, 1e-4f, 1e-7f}, 6, {1e-3f, 1e-3f, 1e-9f}), states_of({1, 1, 1, 1, 1, 0})},
  };
  for (const Case& c : cases) {
    Model m;
    two_cells(m, 20);
    m.flow.PRES_RES_FLOOR = c.p_floor;
    m.flow.VEL_RES_FLOOR = c.uv_floor;
    m.flow.RES_FLOOR_SCALE = c.scale;
    m.flow.PRES_MIN_RES = c.pres_min;
    m.flow.PRES_MIN_RES_GIVEN = m.flow.VEL_MIN_RES_GIVEN = c.cards_given;
    m.flow.VEL_STEP_CHANGE = c.vel_change;
    EXPECT_EQ(run(m, c.res), c.want) << c.what;
  }
}

TEST(ConvergenceCheck, fields_that_are_not_numbers_diverge_outside_debug_mode) {
  for (int bad_field = 0; bad_field < 3; ++bad_field) {
    Model m;
    two_cells(m, 20);
    ASSERT_FALSE(m.diag.DEBUGMODE);
    Array1<float>& f = bad_field == 0 ? m.flow.U : bad_field == 1 ? m.flow.V : m.flow.P;
    f(2) = NaN;
    EXPECT_EQ(run(m, {{0.1f, 0.1f, 0.1f}}), states_of({0})) << bad_field;
    // The same value in a dry cell is no part of the solution.
    m.flow.IWET(2) = 0;
    EXPECT_EQ(run(m, {{0.1f, 0.1f, 0.1f}}), states_of({1})) << bad_field;
  }
}

TEST(ConvergenceCheck, debug_mode_limits_and_decision_lines) {
  const auto res = after_unit_start({0.2f, 0.2f, 0.2f}, 6);
  {
    // A residual of 0.2 passes outside debug mode but not in it.
    Model m;
    two_cells(m, 20);
    EXPECT_EQ(run(m, res), states_of({1, 1, 1, 1, 1, 1}));
    m.diag.DEBUGMODE = true;
    EXPECT_EQ(run(m, res), states_of({1, 1, 1, 1, 1, 0}));
  }
  // The extremes of the iteration against the velocity and water-level limits.
  struct Extreme {
    float u, v, p;
    int want;
  };
  for (const Extreme& e : {Extreme{-10.5f, 0.0f, 0.0f, 0}, Extreme{0.0f, 10.5f, 0.0f, 0},
                           Extreme{0.0f, 0.0f, -200.0f, 0}, Extreme{-10.0f, 10.0f, 196.0f, 1}}) {
    Model m;
    two_cells(m, 20);
    m.diag.DEBUGMODE = true;
    m.flow.UMAX_STEP = e.u;
    m.flow.VMAX_STEP = e.v;
    m.flow.PMAX_STEP = e.p;
    EXPECT_EQ(run(m, after_unit_start({1e-3f, 1e-3f, 1e-3f}, 6)).back(), e.want) << e.u << " " << e.v << " " << e.p;
  }
  {
    // Decision 5 at iteration 6: code, iteration, R1 and the larger velocity residual.
    CapturedMessages cap;
    Model m;
    two_cells(m, 20);
    m.diag.DEBUGMODE = true;
    run(m, after_unit_start({1e-9f, 2e-8f, 5e-8f}, 6));
    EXPECT_EQ(cap.screen(), "  5     6    1.00000E-09    5.00000E-08\n");
  }
  {
    // Decision 13 at the last iteration carries both ratios and both residuals.
    CapturedMessages cap;
    Model m;
    two_cells(m, 6);
    m.diag.DEBUGMODE = true;
    run(m, after_unit_start({5e-4f, 5e-3f, 1e-5f}, 6, {0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(cap.screen(), " 13     6    1.00000E-03    1.00000E-02    5.00000E-04    5.00000E-03\n");
  }
}

// ---- Recalculation of a divergent step ----------------------------------------------

namespace {

namespace fs = std::filesystem;

// A closed basin of 4 x 3 cells of 50 m, 2 m deep, set up as a run sets it up, with a
// card step of 64 s.
std::unique_ptr<Model> basin(const fs::path& dir) {
  std::string depths;
  for (int j = 0; j < 3; ++j) depths += "2.0 2.0 2.0 2.0\n";
  write_file(dir / "basin.cart", "GRID_NUMBER_CELLS_X 4\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 50.0\n"
                                 "GRID_RESOLUTION_Y 50.0\nGRID_DEPTHS_BEGIN\n" +
                                     depths + "GRID_DEPTHS_END\n");
  write_file(dir / "basin.tavcards",
             "GRID_FILE basin.cart\nHYDRO_TIMESTEP 64.0 sec\nDURATION_RUN 1.0 hrs\nEND_PARAMETERS\n");
  return prestart_basin(dir);
}

// What a failed attempt leaves: fields moved away from the previous level and one
// cell dried, with the gradient operator refreshed for that wet set as the step does.
void spoil(Model& m, int dried) {
  FLOW_DEF& f = m.flow;
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    f.U(i) = 3.0f + i;
    f.V(i) = -1.0f;
    f.P(i) += 0.5f * f.GRAV;
    f.PP(i) = 7.0f;
    for (int k = 1; k <= m.geo.NCFACE(i); ++k) f.FLUX(k, i) = 0.25f * k;
  }
  f.IWET(dried) = 0;
  DER_UPDATE(m);
}

// The wet operator built afresh, every column, for the wet flags the model holds now.
GRAD_OPERATOR rebuilt_wet_operator(const Model& m) {
  Model c = m;
  for (int i = 1; i <= c.geo.NCELLSD; ++i) c.flow.IWET1(i) = 1 - c.flow.IWET(i);
  DER_UPDATE(c);
  return c.der.GRADOP_WET;
}

bool same_columns(const GRAD_OPERATOR& a, const GRAD_OPERATOR& b, int n) {
  for (int i = 1; i <= n; ++i) {
    if (a.NCX(i) != b.NCX(i) || a.NCY(i) != b.NCY(i)) return false;
    for (int s = 1; s <= a.NCX(i); ++s)
      if (a.ICX(s, i) != b.ICX(s, i) || a.WCX(s, i) != b.WCX(s, i)) return false;
    for (int s = 1; s <= a.NCY(i); ++s)
      if (a.ICY(s, i) != b.ICY(s, i) || a.WCY(s, i) != b.WCY(s, i)) return false;
  }
  return true;
}

}  // namespace

// The closed basin dries as a pond before the operators are built and is wetted again
// by ponding; the wet operator the set-up leaves must be that of the final wet set.
TEST(StepRecalculation, set_up_leaves_the_wet_operator_of_its_wet_flags) {
  CapturedMessages cap;
  auto mp = basin(cap.dir());
  const Model& m = *mp;
  for (int i = 1; i <= m.geo.NCELLS; ++i) ASSERT_EQ(m.flow.IWET(i), 1);
  for (int i = 1; i <= m.geo.NCELLS; ++i) EXPECT_GT(m.der.GRADOP_WET.NCX(i), 0) << i;
  EXPECT_TRUE(same_columns(m.der.GRADOP_WET, rebuilt_wet_operator(m), m.geo.NCELLS));
}

TEST(StepRecalculation, restores_the_previous_level_and_the_wet_operator) {
  CapturedMessages cap;
  auto mp = basin(cap.dir());
  Model& m = *mp;
  const FLOW_DEF& f = m.flow;
  const int n = m.geo.NCELLS;
  ASSERT_GT(n, 0);
  for (int i = 1; i <= n; ++i) ASSERT_EQ(f.IWET(i), 1);

  // Two accepted steps, then a third that fails.
  for (int s = 0; s < 2; ++s) {
    TIMING(m);
    FLOW_UPDATE(m);
  }
  TIMING(m);
  ASSERT_DOUBLE_EQ(m.time.SIM_TIME_SEC, 192.0);
  spoil(m, 6);
  ASSERT_TRUE(same_columns(m.der.GRADOP_WET, rebuilt_wet_operator(m), n));

  FLOW_RECALCULATE(m);
  EXPECT_DOUBLE_EQ(m.time.STEP_DT, 32.0);
  EXPECT_FLOAT_EQ(m.time.STEP_DT_SP, 32.0f);
  EXPECT_DOUBLE_EQ(m.time.SIM_TIME_SEC, 160.0);  // last accepted time plus the new step
  EXPECT_EQ(m.time.STEP_LEVEL, 1);
  EXPECT_EQ(m.time.STEPS_AT_LEVEL, 1);
  EXPECT_EQ(m.time.TIME_ORDER, 1);
  for (int i = 1; i <= m.geo.NCELLSD; ++i) {
    EXPECT_EQ(f.U(i), f.U1(i)) << i;
    EXPECT_EQ(f.V(i), f.V1(i)) << i;
    EXPECT_EQ(f.P(i), f.P1(i)) << i;
    EXPECT_EQ(f.PP(i), 0.0f) << i;
    for (int k = 1; k <= m.geo.NMAXFACES; ++k) EXPECT_EQ(f.FLUX(k, i), f.FLUX1(k, i)) << i;
  }
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(f.IWET(i), 1) << i;
    EXPECT_EQ(f.IWET1(i), 1) << i;
  }
  // The operator is that of the restored wet set again, not of the failed attempt.
  const GRAD_OPERATOR restored = rebuilt_wet_operator(m);
  EXPECT_TRUE(same_columns(m.der.GRADOP_WET, restored, n));
  m.flow.IWET(6) = 0;
  EXPECT_FALSE(same_columns(m.der.GRADOP_WET, rebuilt_wet_operator(m), n));  // the oracle sees the dried cell
  EXPECT_NE(cap.screen().find("\n\n Time Step Reduced. Recalculating ...\n"), std::string::npos) << cap.screen();
}

// The divergence path as the step drives it: a residual that is not a number (outside
// debug mode) at the first iteration of every attempt, each attempt recalculated with
// half the step, until the step would reach 1/256 of the card step.
TEST(StepRecalculation, halves_down_to_a_128th_then_stops_as_divergent) {
  CapturedMessages cap;
  auto mp = basin(cap.dir());
  Model& m = *mp;
  ASSERT_FALSE(m.diag.DEBUGMODE);
  TIMING(m);
  ASSERT_DOUBLE_EQ(m.time.SIM_TIME_SEC, 64.0);
  std::vector<double> tried;
  bool stopped = false;
  for (int attempt = 1; attempt <= 12 && !stopped; ++attempt) {
    m.flow.HYDRO_ITER = 1;
    m.solv.RMOM(1) = 1e-3f;
    m.solv.RMOM(2) = NaN;
    m.solv.RMOM(3) = 1e-3f;
    CHECK_CONV(m);
    ASSERT_EQ(m.solv.ICONV, ICONV_DIVERGED) << attempt;
    spoil(m, 1 + attempt % m.geo.NCELLS);
    try {
      FLOW_RECALCULATE(m);
      tried.push_back(m.time.STEP_DT);
      EXPECT_DOUBLE_EQ(m.time.SIM_TIME_SEC, m.time.STEP_DT) << attempt;  // from the start time 0
    } catch (const RunStop&) {
      stopped = true;
    }
  }
  EXPECT_TRUE(stopped);
  EXPECT_EQ(tried, (std::vector<double>{32, 16, 8, 4, 2, 1, 0.5}));
  const std::string screen = cap.screen();
  EXPECT_NE(screen.find("ERROR: Model is divergent\n  Please check model setup and restart run\n"), std::string::npos)
      << screen;
  int reduced = 0;
  for (std::size_t p = screen.find("Time Step Reduced. Recalculating"); p != std::string::npos;
       p = screen.find("Time Step Reduced. Recalculating", p + 1))
    ++reduced;
  EXPECT_EQ(reduced, 7);
}

// ---- Debug checks of the assembled systems ------------------------------------------

TEST(SystemChecks, findings_in_the_momentum_and_pressure_systems) {
  struct Case {
    const char* what;
    void (*spoil)(Model&);
    std::vector<const char*> lines;  // each expected once on the screen, in this order
  };
  const std::vector<Case> cases = {
      {"clean system", [](Model&) {}, {}},
      {"su and spu of one cell", [](Model& m) { m.flow.SU(3) = m.flow.SPU(3) = NaN; },
       {"WARNING: Source term su(i) = NaN", "WARNING: Source term spu(i) = NaN"}},
      {"sv and a coefficient", [](Model& m) { m.flow.SV(2) = NaN, m.flow.ACOEF(1, 5) = NaN; },
       {"WARNING: Source term sv(i) = NaN", "WARNING: Coefficient term acoef(k,i) = NaN"}},
      // Flux of exactly 1e-15 passes, a coefficient of exactly 1e-15 does not.
      {"dry side with limit values",
       [](Model& m) {
         const int nb = m.geo.CELL2CELL(2, 1);
         m.flow.IWET(nb) = 0;
         m.flow.FLUX(2, 1) = 1e-15f;
         m.flow.ACOEF(2, 1) = 1e-15f;
       },
       {"WARNING: Non-zero coefficient at dry boundary for velocity fields"}},
      {"dry side with flux",
       [](Model& m) {
         m.flow.IWET(m.geo.CELL2CELL(1, 4)) = 0;
         m.flow.FLUX(1, 4) = -0.1f;
       },
       {"WARNING: Non-zero flux between at dry boundary"}},
  };
  for (const Case& c : cases) {
    CapturedMessages cap;
    auto mp = basin(cap.dir());
    Model& m = *mp;
    m.diag.DEBUGMODE = true;
    c.spoil(m);
    cap.clear_screen();
    CHECK_MOMENTUM(m);
    const std::string screen = cap.screen();
    EXPECT_EQ(m.solv.ICONV, c.lines.empty() ? ICONV_GO_ON : ICONV_DIVERGED) << c.what;
    EXPECT_EQ(screen.find("WARNING") == std::string::npos, c.lines.empty()) << c.what << "\n" << screen;
    std::size_t at = 0;
    for (const char* l : c.lines) {
      const std::size_t p = screen.find(l, at);
      EXPECT_NE(p, std::string::npos) << c.what << ": " << l << "\n" << screen;
      if (p == std::string::npos) break;
      EXPECT_EQ(screen.find(l, p + 1), std::string::npos) << c.what << ": twice " << l;
      at = p;
    }
  }
}

TEST(SystemChecks, not_a_number_in_a_pressure_or_transport_system) {
  CapturedMessages cap;
  auto mp = basin(cap.dir());
  Model& m = *mp;
  m.diag.DEBUGMODE = true;
  cap.clear_screen();
  CHECK_VARIABLES(m, 1);
  EXPECT_EQ(m.solv.ICONV, ICONV_GO_ON);
  EXPECT_EQ(cap.screen(), "");
  m.flow.SP(2) = NaN;
  m.flow.ACOEF(3, 7) = NaN;
  CHECK_VARIABLES(m, 5);
  EXPECT_EQ(m.solv.ICONV, ICONV_DIVERGED);
  const std::string screen = cap.screen();
  const std::size_t sp = screen.find(" sp(i)=NaN\n"), ac = screen.find(" acoef(k,i)=NaN\n");
  EXPECT_NE(sp, std::string::npos) << screen;
  EXPECT_NE(ac, std::string::npos) << screen;
  EXPECT_LT(sp, ac);
  EXPECT_EQ(screen.find("su(i)=NaN"), std::string::npos);
}

// ---- Cross-diffusion source ---------------------------------------------------------

// Stresses linear in x and y have constant divergence: with nu h = q, du/dx = x,
// dv/dx = y, du/dy = 0 and dv/dy = -y the u source gains A (q + q) and the v source
// A (0 - q) at every cell whose stencil lies among active wet cells. A dry member
// counts with the cell's own value, which halves the central difference across it.
TEST(CrossDiffusion, linear_stresses_give_their_divergence_times_the_area) {
  CapturedMessages cap;
  auto mp = basin(cap.dir());
  Model& m = *mp;
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const float q = 0.8f;
  for (int i = 1; i <= g.NCELLSD; ++i) {
    f.VIS(i) = 0.4f;
    f.H(i) = 2.0f;
    f.DUX(i) = g.XC(i);
    f.DVX(i) = g.YC(i);
    f.DUY(i) = 0.0f;
    f.DVY(i) = -g.YC(i);
    f.SU(i) = 1.0f;
    f.SV(i) = -1.0f;
  }
  // Interior cells of the 4 x 3 basin: 6 and 7 (second row, second and third column).
  const float a = g.AREAP(6);
  FLOW_CROSSDIFF(m);
  for (int i : {6, 7}) {
    EXPECT_NEAR(f.SU(i), 1.0f + a * 2.0f * q, 1e-3f * a) << i;
    EXPECT_NEAR(f.SV(i), -1.0f - a * q, 1e-3f * a) << i;
  }
  // Added to, not replaced: a second call adds the same again.
  FLOW_CROSSDIFF(m);
  EXPECT_NEAR(f.SU(6), 1.0f + 2.0f * a * 2.0f * q, 2e-3f * a);

  // Cell 7 dry: the x difference of cell 6 sees its own value on the east side.
  for (int i = 1; i <= g.NCELLSD; ++i) f.SU(i) = f.SV(i) = 0.0f;
  f.IWET(7) = 0;
  FLOW_CROSSDIFF(m);
  EXPECT_NEAR(f.SU(6), a * (0.5f * q + q), 1e-3f * a);
  EXPECT_NEAR(f.SV(6), -a * q, 1e-3f * a);
}
