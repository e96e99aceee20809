// Secant root finder: convergence, the iteration counts it returns, and its guards.
#include <gtest/gtest.h>

#include <cmath>

#include "solvers/secant_lib.h"

namespace {

// A density-like law of state: rho(T, S) = 1000 + 0.8 S - 0.005 (T - 4)^2 + 0.0002 S^2.
float density(float t, float s) { return 1000.0f + 0.8f * s - 0.005f * (t - 4.0f) * (t - 4.0f) + 0.0002f * s * s; }

TEST(Secant, finds_salinity_of_a_density_within_tolerance) {
  float x[3] = {25, 35, 0}, r[2];
  float tolx = 0.001f, tolf = 0.001f;
  int maxit = 100;
  const bool ok = SECANT(density, 1025.0f, 15.0f, x, r, tolx, tolf, maxit, 0.0f, 45.0f);
  EXPECT_TRUE(ok);
  EXPECT_LE(maxit, 100);
  // Closed form: 0.0002 S^2 + 0.8 S - (25 + 0.605) = 0.
  const double s = (-0.8 + std::sqrt(0.64 + 4 * 0.0002 * 25.605)) / (2 * 0.0002);
  EXPECT_NEAR(x[2], s, 2e-3);
  EXPECT_LT(std::fabs(tolf), 0.001f);
}

TEST(Secant, linear_function_lands_on_the_root_in_one_iteration) {
  float x[3] = {0, 10, -1}, r[2];
  float tolx = 1e-6f, tolf = 1e-4f;
  int maxit = 20;
  const bool ok = SECANT([](float p, float v) { return p * v; }, 6.0f, 2.0f, x, r, tolx, tolf, maxit);
  EXPECT_TRUE(ok);
  EXPECT_EQ(maxit, 1);
  EXPECT_FLOAT_EQ(x[2], 3.0f);
  EXPECT_FLOAT_EQ(x[1], 3.0f);
}

TEST(Secant, no_iteration_when_the_limit_is_zero) {
  float x[3] = {1, 2, 42}, r[2];
  float tolx = 0.1f, tolf = 0.1f;
  int maxit = 0;
  SECANT([](float, float v) { return v; }, 5.0f, 0.0f, x, r, tolx, tolf, maxit);
  EXPECT_EQ(maxit, 1);
  EXPECT_EQ(tolx, 0.0f);
  EXPECT_FLOAT_EQ(tolf, 3.0f);
  EXPECT_EQ(x[2], 42.0f);
}

TEST(Secant, equal_residuals_stop_without_a_division_by_zero) {
  float x[3] = {-1, 1, 0}, r[2];
  float tolx = 1e-4f, tolf = 1e-4f;
  int maxit = 50;
  // F is even: both start points give the same residual.
  const bool ok = SECANT([](float, float v) { return v * v; }, 4.0f, 0.0f, x, r, tolx, tolf, maxit);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(std::isfinite(x[2]));
  EXPECT_EQ(x[2], 1.0f);
}

TEST(Secant, estimate_held_within_the_range_and_failure_reported) {
  // No root inside [0, 45]: F(S) = S never reaches 100 there.
  float x[3] = {25, 35, 0}, r[2];
  float tolx = 0.001f, tolf = 0.001f;
  int maxit = 30;
  const bool ok = SECANT([](float, float v) { return v; }, 100.0f, 0.0f, x, r, tolx, tolf, maxit, 0.0f, 45.0f);
  EXPECT_FALSE(ok);
  EXPECT_GE(x[2], 0.0f);
  EXPECT_LE(x[2], 45.0f);
}

TEST(Secant, iteration_limit_reported_as_limit_plus_one) {
  // A slowly converging equation with a tiny tolerance.
  float x[3] = {0.1f, 0.2f, 0}, r[2];
  float tolx = 0.0f, tolf = 0.0f;
  int maxit = 3;
  const bool ok = SECANT([](float, float v) { return std::exp(v); }, 10.0f, 0.0f, x, r, tolx, tolf, maxit);
  EXPECT_FALSE(ok);
  EXPECT_EQ(maxit, 4);
}

}  // namespace
