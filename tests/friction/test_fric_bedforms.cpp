// Bedform roughness predictors: published forms of the ripple, dune and megaripple
// predictors at their branch points, the threshold and relaxation of the combined
// ripple predictor, and the point driver's sum of roughness heights.
#include <gtest/gtest.h>

#include <cmath>

#include "friction/fric_lib.h"
#include "sediment/sed_lib.h"

TEST(Bedforms, roughness_of_ripples_and_dunes_at_their_limits) {
  EXPECT_EQ(FRIC_ROUGH_RIPPLE(0.0f, 0.1f), 0.0f);
  EXPECT_NEAR(FRIC_ROUGH_RIPPLE(0.01f, 0.0f), 0.0801f, 1e-6f);         // length floored at the height
  EXPECT_NEAR(FRIC_ROUGH_RIPPLE(0.02f, 0.15f), 8.01f * 0.0004f / 0.15f, 1e-7f);
  EXPECT_NEAR(FRIC_ROUGH_DUNE(0.5f, 5.0f), 1.1f * 0.5f * (1.0f - std::exp(-2.5f)), 1e-6f);
  EXPECT_NEAR(FRIC_ROUGH_GRAIN(0.0003f), 0.0009f, 1e-9f);
  // Van Rijn dunes exist only for transport stages between 0 and 25; their length is 7.3 h.
  for (float Ts : {-1.0f, 0.0f, 25.0f, 30.0f}) {
    float hgt = -1, len = -1;
    FRIC_DUNE_VANRIJN(4.0f, 0.0003f, Ts, hgt, len);
    EXPECT_EQ(hgt, 0.0f) << Ts;
    EXPECT_FLOAT_EQ(len, 29.2f);
  }
  float hgt, len;
  FRIC_DUNE_VANRIJN(4.0f, 0.0003f, 5.0f, hgt, len);
  EXPECT_NEAR(hgt, 0.11 * 4 * std::pow(0.0003 / 4, 0.3) * (1 - std::exp(-2.5)) * 20, 1e-5);
}

TEST(Bedforms, megaripples_need_a_moderate_current_and_weak_waves) {
  struct Case {
    float h, U, Uw;
    bool present;
    float length;
  } cases[] = {{2.0f, 0.3f, 0.1f, true, 2.0f},  {2.0f, 0.05f, 0.1f, false, 2.0f}, {2.0f, 0.7f, 0.1f, false, 2.0f},
               {2.0f, 0.3f, 0.6f, false, 2.0f}, {0.1f, 0.3f, 0.0f, true, 0.3f},  {8.0f, 0.3f, 0.0f, true, 5.0f}};
  for (const Case& c : cases) {
    float hgt = -1, len = -1;
    FRIC_MEGARIPPLE(c.h, c.U, c.Uw, hgt, len);
    EXPECT_EQ(hgt > 0.0f, c.present) << c.h << " " << c.U << " " << c.Uw;
    EXPECT_TRUE(std::isfinite(hgt));
    EXPECT_FLOAT_EQ(len, c.length);
  }
}

TEST(Bedforms, wave_ripples_of_van_rijn_by_mobility_number) {
  // psi = Uw^2 / ((s - 1) g d): below 10 the rolling-grain ripples, 10..250 the decaying
  // branch, which meets the first almost continuously, and sheet flow (none) beyond 250.
  const float g = 9.81f, s = 2.65f, d = 0.0002f, T = 6.0f;
  const float R = (s - 1.0f) * g * d;
  auto ripple = [&](float psi, float& h, float& l) { FRIC_RIPPLE_WAVE_VANRIJN(g, s, d, std::sqrt(psi * R), T, h, l); };
  float h1, l1, h2, l2;
  ripple(9.999f, h1, l1);
  ripple(10.0f, h2, l2);
  const float A = std::sqrt(10.0f * R) * T / 6.2831855f;
  EXPECT_NEAR(h1, 0.22f * A, 1e-4f * A);
  EXPECT_NEAR(h2, 0.223f * A, 0.002f * A);
  EXPECT_NEAR(h2 / h1, 1.0f, 0.02f);
  ripple(250.0f, h2, l2);
  EXPECT_EQ(h2, 0.0f);
  EXPECT_EQ(l2, 0.0f);
}

TEST(Bedforms, combined_ripples_stay_below_the_threshold_and_relax_towards_equilibrium) {
  const float g = 9.81f, s = 2.65f, d = 0.0002f, h = 3.0f;
  const float Dstar = d * std::cbrt((s - 1.0f) * g) / std::pow(1.0e-6f, 2.0f / 3.0f);
  const float thcr = SHIELDS_SOULSBY(Dstar);
  // Below the threshold of motion the state is left as it is.
  float eta = 0.01f, lam = 0.1f, dir = 0.3f;
  FRIC_RIPPLE_SOULSBYWHITEHOUSE(g, s, d, Dstar, thcr, h, 0.05f, 0.0f, 8.0f, 1.0f, 0.0f, eta, lam, dir, 60.0f);
  EXPECT_EQ(eta, 0.01f);
  EXPECT_EQ(lam, 0.1f);
  EXPECT_EQ(dir, 0.3f);
  // Under a current the equilibrium is the current-ripple state; a step of any length
  // moves the state at least 1 - exp(-1.6) of the way there, starting from a flat bed.
  float eeq = 0, leq = 0, deq = 0;
  FRIC_RIPPLE_SOULSBYWHITEHOUSE(g, s, d, Dstar, thcr, h, 0.5f, 0.0f, 8.0f, 1.0f, 0.0f, eeq, leq, deq);
  EXPECT_NEAR(leq, d * (500.0f + 1881.0f * std::pow(Dstar, -1.5f)), 1e-6f);
  EXPECT_GT(eeq, 0.0f);
  for (float dt : {1.0f, 600.0f}) {
    float e = 0.0f, l = 0.0f, r = 0.0f;
    FRIC_RIPPLE_SOULSBYWHITEHOUSE(g, s, d, Dstar, thcr, h, 0.5f, 0.0f, 8.0f, 1.0f, 0.0f, e, l, r, dt);
    ASSERT_TRUE(std::isfinite(e) && std::isfinite(l) && std::isfinite(r)) << dt;
    EXPECT_GE(e, (1.0f - std::exp(-1.6f)) * eeq * 0.999f) << dt;
    EXPECT_LE(e, eeq * 1.0001f) << dt;
    EXPECT_GE(l, (1.0f - std::exp(-1.6f)) * leq * 0.999f) << dt;
  }
}

TEST(Bedforms, point_driver_sums_the_grain_ripple_dune_and_transport_roughness) {
  FRIC_DEF f;  // Soulsby current ripples, Nielsen transport layer, scale factors 1
  f.GRAIN_ROUGH_SCALE = 2.0f;
  // 0.6 m/s over 0.2 mm sand in 3 m of water: transport stage near 3, dunes 7.3 h = 21.9 m long.
  BEDFORM_POINT b;
  FRIC_ROUGHNESS(f, 9.81f, 2650.0f, 0.0002f, 0.0003f, 1025.0f, 1.0e-6f, 3.0f, 0.6f, 0.0f, 8.0f, 0.0f, 1000.0f, 60.0f,
                 b);
  EXPECT_NEAR(b.RKSG, 2.0f * 3.0f * 0.0003f, 1e-9f);
  EXPECT_FLOAT_EQ(b.RIPLEN, 0.2f);
  EXPECT_FLOAT_EQ(b.RIPHGT, 0.2f / 7.0f);
  EXPECT_NEAR(b.RKSR, FRIC_ROUGH_RIPPLE(b.RIPHGT, b.RIPLEN), 1e-7f);
  EXPECT_GT(b.RKSTC, 0.0f);
  EXPECT_FLOAT_EQ(b.DUNELEN, 21.9f);
  EXPECT_GT(b.DUNEHGT, 0.0f);
  EXPECT_GT(b.RKSD, 0.0f);
  // Dunes as long as the cell or longer add no roughness.
  FRIC_ROUGHNESS(f, 9.81f, 2650.0f, 0.0002f, 0.0003f, 1025.0f, 1.0e-6f, 3.0f, 0.6f, 0.0f, 8.0f, 0.0f, 20.0f, 60.0f, b);
  EXPECT_GT(b.DUNEHGT, 0.0f);
  EXPECT_NEAR(b.RKSD, 0.0f, 1e-7f);
}

TEST(Bedforms, critical_shields_number_of_soulsby) {
  // theta_cr = 0.3/(1 + 1.2 D*) + 0.055 (1 - exp(-0.02 D*)): 0.0330 at D* = 10, 0.055 far out.
  EXPECT_NEAR(SHIELDS_SOULSBY(10.0f), 0.03305f, 5e-5f);
  EXPECT_NEAR(SHIELDS_SOULSBY(1000.0f), 0.0553f, 2e-4f);
}
