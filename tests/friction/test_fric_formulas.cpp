// Friction formulas against published values and closed forms: Manning and log-law
// drag coefficients, the bound of the log law in shallow rough water, wave friction
// factors, side-wall drag and the law of the wall.
#include <gtest/gtest.h>

#include <cmath>

#include "friction/fric_lib.h"

namespace {

constexpr double G = 9.81;

// The depth-averaged log law Cd = (kappa / (ln(h/z0) - 1))^2 in double precision.
double loglaw_cd(double z0, double h) {
  const double r = 0.4 / (std::log(h / z0) - 1.0);
  return r * r;
}

}  // namespace

TEST(FrictionConversions, manning_drag_coefficient_follows_g_n2_over_cube_root_of_depth) {
  // Cd = g n^2 / h^(1/3), the depth capped at 10 m and floored at n/10 (n read as metres).
  struct Case {
    float n, h;
    double depth_used;
  } cases[] = {{0.025f, 4.0f, 4.0}, {0.030f, 0.5f, 0.5}, {0.025f, 25.0f, 10.0}, {0.025f, 0.0f, 0.0025}};
  for (const Case& c : cases) {
    const double expected = G * c.n * c.n / std::cbrt(c.depth_used);
    EXPECT_NEAR(FRIC_CONV_MAN2DRAG(9.81f, c.n, c.h, 10.0f), expected, 2e-4 * expected) << "n " << c.n << " h " << c.h;
  }
  // And back: the Manning value of a drag coefficient (capped depth), 0.02343 for 0.0025.
  EXPECT_NEAR(FRIC_CONV_DRAG2MAN(9.81f, 0.0025f, 25.0f, 10.0f), 0.02343f, 2e-5f);
  EXPECT_NEAR(FRIC_CONV_DRAG2MAN(9.81f, FRIC_CONV_MAN2DRAG(9.81f, 0.031f, 3.0f, 10.0f), 3.0f, 10.0f), 0.031f, 1e-6f);
  EXPECT_EQ(FRIC_CONV_MAN2DRAG(9.81f, 0.0f, 0.0f, 10.0f), 0.0f);
  EXPECT_EQ(FRIC_CONV_DRAG2MAN(9.81f, 0.003f, -0.2f, 10.0f), 0.0f);
}

TEST(FrictionConversions, log_law_drag_matches_the_standard_formula_and_inverts) {
  struct Case {
    float z0, h;
  } cases[] = {{0.001f, 5.0f}, {1.0e-4f, 20.0f}, {0.01f, 1.0f}, {2.0e-5f, 0.3f}};
  for (const Case& c : cases) {
    bool bounded = false;
    const float cd = FRIC_CONV_LENGTH2DRAG(c.z0, c.h, &bounded);
    EXPECT_NEAR(cd, loglaw_cd(c.z0, c.h), 1e-4 * loglaw_cd(c.z0, c.h)) << "z0 " << c.z0 << " h " << c.h;
    EXPECT_FALSE(bounded);
    EXPECT_NEAR(FRIC_CONV_DRAG2LENGTH(cd, c.h), c.z0, 2e-3f * c.z0);
  }
  // A smooth bed below the 1e-5 m floor uses the floor; a drag of zero gives the 1e-6 floor.
  EXPECT_NEAR(FRIC_CONV_LENGTH2DRAG(1.0e-9f, 2.0f), loglaw_cd(1.0e-5, 2.0), 1e-7);
  EXPECT_EQ(FRIC_CONV_DRAG2LENGTH(0.0f, 3.0f), 1.0e-6f);
  EXPECT_EQ(FRIC_CONV_LENGTH2DRAG(0.01f, 0.0f), 0.0f);
}

TEST(FrictionConversions, log_law_is_bounded_and_monotone_in_shallow_water_over_rough_beds) {
  // Depths from a thousand roughness lengths down to a hundredth of one: the drag must
  // stay finite, never exceed the bound and never fall as the water gets shallower
  // (unbounded, it is infinite at h = e z0 and turns back down below).
  const float z0 = 0.02f;
  float previous = 0.0f;
  bool bounded_seen = false;
  for (float h = 1000.0f * z0; h >= 0.01f * z0; h *= 0.9f) {
    bool bounded = false;
    const float cd = FRIC_CONV_LENGTH2DRAG(z0, h, &bounded);
    ASSERT_TRUE(std::isfinite(cd)) << "h " << h;
    EXPECT_LE(cd, FRIC_LOGLAW_CD_MAX) << "h " << h;
    EXPECT_GE(cd, previous) << "h " << h;
    previous = cd;
    bounded_seen = bounded_seen || bounded;
    const float n = FRIC_CONV_LENGTH2MAN(z0, h);
    EXPECT_TRUE(std::isfinite(n) && n > 0.0f) << "h " << h;
  }
  EXPECT_TRUE(bounded_seen);
  EXPECT_NEAR(FRIC_CONV_LENGTH2DRAG(z0, std::exp(1.0f) * z0), FRIC_LOGLAW_CD_MAX, 1e-6f);
}

TEST(WaveFriction, friction_factors_at_published_relative_roughness) {
  // Swart (1974): fw = exp(5.213 r^-0.194 - 5.977), capped at 0.3 (reached near r = 1.57).
  // Soulsby (1997): fw = 0.237 r^-0.52, r floored at 0.3 (fw at most 0.4432).
  struct Case {
    float r;
    double swart, soulsby;
  } cases[] = {
      {100.0f, std::exp(5.213 * std::pow(100.0, -0.194) - 5.977), 0.237 * std::pow(100.0, -0.52)},
      {10.0f, std::exp(5.213 * std::pow(10.0, -0.194) - 5.977), 0.237 * std::pow(10.0, -0.52)},
      {1.0f, 0.3, 0.237},
      {0.1f, 0.3, 0.4432},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(FRIC_WAVEFAC_SWART(c.r), c.swart, 1e-4 * c.swart) << "r " << c.r;
    EXPECT_NEAR(FRIC_WAVEFAC_SOULSBY(c.r), c.soulsby, 2e-4) << "r " << c.r;
  }
  EXPECT_NEAR(FRIC_WAVEFAC_SWART(1.57f), 0.3f, 0.002f);
  EXPECT_NEAR(FRIC_WAVEFAC_SWART(100.0f), 0.0214f, 1e-4f);
  // Relative roughness A / (30 z0) with A = Uw T / 2 pi.
  EXPECT_NEAR(FRIC_RELROUGHWAVE(0.001f, 0.5f, 8.0f), 0.5 * 8.0 / (2 * M_PI) / 0.03, 1e-4);
}

TEST(WallFriction, wall_drag_follows_the_log_law_and_is_bounded_when_the_wall_is_rougher_than_its_distance) {
  EXPECT_NEAR(WALL_COEF(10.0f, 0.01f), std::pow(0.4 / std::log(1000.0), 2), 1e-7);
  for (float z : {0.5f, 1.0f, 5.0f}) {  // roughness at, or beyond, the distance to the wall
    bool bounded = false;
    const float cw = WALL_COEF(1.0f, z, &bounded);
    EXPECT_TRUE(std::isfinite(cw));
    EXPECT_LE(cw, FRIC_LOGLAW_CD_MAX);
    EXPECT_TRUE(bounded) << "z " << z;
  }
}

TEST(WallFriction, wall_function_reproduces_the_rough_and_smooth_laws_of_the_wall) {
  const float nu = 1.0e-6f, y = 5.0f, U = 0.8f;
  // Fully rough: U/u* = ln(y/z0)/kappa, so gamma = u*^2/U is the wall drag times U.
  float gamma = -1.0f;
  WALL_GAMMA(nu, y, 0.05f, U, gamma);
  EXPECT_NEAR(gamma, WALL_COEF(y, 0.05f) * U, 0.01f * gamma);
  // Hydraulically smooth: U/u* = 2.5 ln(y u*/nu) + 5.2 within the iteration tolerance.
  WALL_GAMMA(nu, y, 1.0e-9f, U, gamma);
  const double ustar = std::sqrt(gamma * U);
  EXPECT_NEAR(U / ustar, 2.5 * std::log(y * ustar / nu) + 5.2, 0.3);
}
