// Scheme switches and single-size sediment constants of an explicit run.
#include <gtest/gtest.h>

#include <cmath>

#include "explicit/exp_setup.h"
#include "model/model.h"
#include "support/test_support.h"

namespace {

// A model after the card pass: time step dt, formulation `isedform`, sediment on with
// one class of diameter d (m) as the sediment set-up leaves it.
std::unique_ptr<Model> scheme_model(float dt, int isedform, float dsed = 0.2e-3f) {
  auto m = std::make_unique<Model>();
  EXP_GLOBAL_DEF& e = m->exp;
  e.dtexp = dt;
  e.isedform = isedform;
  // Full weight for the new value, and -1 in awat and thetacr, which a later test reads back to
  // show that thetacr was left alone.
  e.extrapcoef = 1.0f;
  e.awat = -1.0f;
  e.thetacr = -1.0f;
  m->sed.CALC_SEDIMENT_TRANSPORT = true;
  m->sed.DIAM.allocate(1, dsed);
  m->tav.noptset = RUNMODE_FLOW_ALONE;
  return m;
}

// Runs the scheme set-up and tells whether it stopped the run. The captured text goes to `screen`
// on both paths, so callers can check an error message or print it when a run stops unexpectedly.
// Another kind of exception is not caught and fails the test.
bool run_stops(Model& m, std::string& screen) {
  CapturedMessages cap;
  try {
    PRESTART_EXP(m);
  } catch (const RunStop&) {
    // The text is copied while `cap` still exists, since it goes out of scope on return.
    screen = cap.screen();
    return true;
  }
  screen = cap.screen();
  return false;
}

}  // namespace

TEST(ExpScheme, intervals_are_whole_time_steps_and_whole_sediment_steps) {
  struct Case {
    float dtsed, dtmorph, want_sed, want_morph;
  };
  // Time step 4 s.
  const Case cases[] = {{10, 30, 8, 24}, {10, 0, 8, 0}, {3, 0, 4, 4}, {0, 0, 4, 4}, {8, 7, 8, 0}};
  // Both intervals round down, dtsed to time steps and dtmorph to the rounded dtsed: 10 s holds
  // two steps of 4 s, giving 8 s, and 30 s holds three of those, giving 24 s. A dtsed under one
  // step is raised to 4 s, but a dtmorph under one sediment step (7 s against 8 s) becomes 0.
  for (const Case& c : cases) {
    auto m = scheme_model(4.0f, 1);
    m->exp.dtsed = c.dtsed;
    m->exp.dtmorph = c.dtmorph;
    std::string screen;
    ASSERT_FALSE(run_stops(*m, screen)) << screen;
    EXPECT_EQ(m->exp.dtsed, c.want_sed) << c.dtsed << " " << c.dtmorph;
    EXPECT_EQ(m->exp.dtmorph, c.want_morph) << c.dtsed << " " << c.dtmorph;
  }
}

TEST(ExpScheme, quartz_grains_take_the_soulsby_whitehouse_threshold) {
  // 0.2 mm quartz in sea water: D* = d ((rho_s - rho_w)/rho_w g / nu^2)^(1/3),
  // theta_cr = 0.3/(1 + 1.2 D*) + 0.055 (1 - exp(-0.02 D*)).
  for (double d : {0.2e-3, 1.0e-3}) {
    auto m = scheme_model(2.0f, 2, static_cast<float>(d));
    m->exp.thetacr = 0.07f;  // a card value is replaced
    std::string screen;
    ASSERT_FALSE(run_stops(*m, screen)) << screen;
    const double rhow = 1025.0, rhos = 2650.0, g = 9.81, nu = 1.1812e-6;
    // About 4.47 for 0.2 mm and 22.3 for 1 mm, so theta is about 0.052 and 0.031 and both terms of
    // the formula carry weight.
    const double dstar = d * std::cbrt((rhos - rhow) / rhow * g / (nu * nu));
    const double theta = 0.3 / (1.0 + 1.2 * dstar) + 0.055 * (1.0 - std::exp(-0.02 * dstar));
    EXPECT_NEAR(m->exp.thetacr, theta, 1e-5 * theta) << d;
    if (d == 0.2e-3) {
      EXPECT_NEAR(theta, 0.0519, 1e-4);  // the published value for D* of about 4.47
    }
  }
  // A grain size that varies over the grid gives D* = 0.
  auto m = scheme_model(2.0f, 2);
  m->sed.VARIABLE_D50 = true;
  std::string screen;
  ASSERT_FALSE(run_stops(*m, screen));
  // With D* = 0 the first term is 0.3/1 and the second 0.055 (1 - 1) = 0, although DIAM still
  // holds 0.2 mm.
  EXPECT_NEAR(m->exp.thetacr, 0.3f, 1e-6f);
}

TEST(ExpScheme, each_formulation_sets_its_switches_constants_and_outputs) {
  struct Case {
    int isedform;
    bool wat, lund, ad, conc, capacity, frac;
    // Defaulted, so only the row of formulation 5 has to name it.
    bool cohes = false;
  };
  const Case cases[] = {{1, true, false, false, false, false, false},
                        {2, false, true, false, false, false, false},
                        {3, false, false, true, true, false, true},
                        {5, false, false, false, true, false, false, true}};
  for (const Case& c : cases) {
    auto m = scheme_model(2.0f, c.isedform);
    m->exp.awat = 0.5f;
    // All three outputs are requested, so a false in the table means that the set-up withdrew the
    // request.
    m->out.OUT_CONC = m->out.OUT_CAPACITY = m->out.OUT_FRAC_SUSP = true;
    m->sed.SEDIMENT_POROSITY = 0.4f;
    m->sed.SLOPE_COEFFICIENT = 0.25f;
    std::string screen;
    ASSERT_FALSE(run_stops(*m, screen)) << screen;
    const EXP_GLOBAL_DEF& e = m->exp;
    EXPECT_TRUE(e.st_on);
    EXPECT_EQ(e.wat_on, c.wat);
    EXPECT_EQ(e.lund_on, c.lund);
    EXPECT_EQ(e.ad_on, c.ad);
    EXPECT_EQ(m->exptrans.cohes_on, c.cohes);
    EXPECT_EQ(m->out.OUT_CONC, c.conc);
    EXPECT_EQ(m->out.OUT_CAPACITY, c.capacity);
    EXPECT_EQ(m->out.OUT_FRAC_SUSP, c.frac);
    // The sediment block keeps the porosity; the bed change takes 1/(1 - p).
    EXPECT_EQ(m->sed.SEDIMENT_POROSITY, 0.4f);
    EXPECT_NEAR(e.porfac, 1.0 / 0.6, 1e-6);
    EXPECT_NEAR(e.bslope, 0.25, 1e-7);
    EXPECT_NE(screen.find(" isedform ="), std::string::npos);
    if (c.isedform == 1 || c.isedform == 5) {
      // The cohesive stresses take the Watanabe constants.
      EXPECT_NEAR(e.wat_rho8, 1025.0 / 8.0, 1e-9);
      EXPECT_NEAR(e.wat_rho2, 1025.0 / 2.0, 1e-9);
      EXPECT_NEAR(e.wat_2pi, 2.0 * M_PI, 1e-6);
    }
    if (c.isedform == 1) {
      // The expected value is about 5e-5, so the tolerance is relative; a fixed 1e-6 would let an
      // error of 2 % through.
      EXPECT_NEAR(e.wat_a0, 0.5 / (9.81 * 1025.0), 1e-6 * 0.5 / (9.81 * 1025.0));
    } else if (c.isedform != 5) {
      // Formulations 2 and 3 leave the Watanabe constants at zero.
      EXPECT_EQ(e.wat_rho8, 0.0);
    }
  }
}

TEST(ExpScheme, without_a_single_size_formulation_only_the_flow_switches_change) {
  for (int isedform : {0}) {
    auto m = scheme_model(2.0f, isedform);
    // 25 s is 12.5 time steps of 2 s, so rounding would give 24 s; the unchanged value below shows
    // that it is skipped.
    m->exp.dtsed = 25.0f;
    m->exp.extrapcoef = 0.6f;
    m->flow.ADVECTION_SCHEME_CODE = 0;
    m->tav.noptset = RUNMODE_FLOW_WAVE_INLINE;
    m->sed.CALC_SEDIMENT_TRANSPORT = false;
    // The time is held in double and in single precision, and both must be reset together.
    m->time.SIM_TIME_SEC = 50.0;
    m->time.SIM_TIME_SEC_SP = 50.0f;
    std::string screen;
    ASSERT_FALSE(run_stops(*m, screen)) << screen;
    const EXP_GLOBAL_DEF& e = m->exp;
    EXPECT_EQ(e.extrapw1, 0.6f);
    EXPECT_EQ(e.extrapw2, 1.0f);
    EXPECT_FALSE(e.adv_on);
    EXPECT_TRUE(e.mix_on);
    EXPECT_TRUE(e.waves_on);
    EXPECT_FALSE(e.st_on);
    EXPECT_EQ(e.dtsed, 25.0f);
    EXPECT_EQ(e.thetacr, -1.0f);
    EXPECT_EQ(m->time.SIM_TIME_SEC_SP, 0.0f);  // a cold start starts at 0
    EXPECT_EQ(m->time.SIM_TIME_SEC, 0.0);
    EXPECT_EQ(screen.find("isedform"), std::string::npos);
  }
  // A continued run keeps its start time.
  auto m = scheme_model(2.0f, 0);
  m->hot.COLD_START = false;
  m->time.SIM_TIME_SEC = 3600.0;
  m->time.SIM_TIME_SEC_SP = 3600.0f;
  std::string screen;
  ASSERT_FALSE(run_stops(*m, screen));
  EXPECT_EQ(m->time.SIM_TIME_SEC, 3600.0);
  // The helper's flow-alone mode leaves waves off, and advection is on unless its scheme code is
  // set to 0 as above.
  EXPECT_TRUE(m->exp.adv_on);
  EXPECT_FALSE(m->exp.waves_on);
}

TEST(ExpScheme, a_single_size_formulation_needs_sediment_transport_on) {
  auto m = scheme_model(2.0f, 1);
  // The helper switches transport on, so this is the one setting that differs from a run that
  // passes.
  m->sed.CALC_SEDIMENT_TRANSPORT = false;
  std::string screen;
  EXPECT_TRUE(run_stops(*m, screen));
  EXPECT_NE(screen.find("ERROR: A single-size sediment formulation needs sediment transport on"), std::string::npos)
      << screen;
}
