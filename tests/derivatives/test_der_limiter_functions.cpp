// Limiter functions: the ratio functions against the classical limiters they stand
// for, and the bound functions of the Barth-Jespersen and LCD limiters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "derivatives/der_lib.h"

namespace {

// The ratio functions scale a centred slope: psi(r) = 2 phi(r) / (1 + r).
double minmod(double r) { return std::max(0.0, std::min(r, 1.0)); }
// The early return for r <= 0 also keeps r = -1 from dividing by zero.
double van_leer(double r) { return r <= 0 ? 0.0 : 2 * r / (1 + r); }
// Without the cut at zero, ratios between -1 and 0 would give negative values: r = -0.5 gives
// -0.25 / 1.25 = -0.2.
double van_albada(double r) { return r <= 0 ? 0.0 : (r * r + r) / (r * r + 1); }
double monotonised_central(double r) { return std::max(0.0, std::min({2 * r, (1 + r) / 2, 2.0})); }

}  // namespace

TEST(DerLimiterFunctions, ratio_functions_are_the_classical_limiters_on_a_centred_slope) {
  struct Case {
    LimiterFunction psi;
    double (*phi)(double);
  };
  const Case cases[] = {{MINMODSLOPELIM, minmod},
                        {VANLEERSLOPELIM, van_leer},
                        {VANALBADASLOPELIM, van_albada},
                        {MUSCLSLOPELIM, monotonised_central}};
  for (const Case& c : cases)
    for (double r = -2.0; r <= 6.0; r += 0.05) {
      // Clamping r in the divisor avoids 1 + r = 0 at r = -1 and changes nothing else, because phi
      // is 0 for negative r. At r = 3 minmod gives 2 * 1 / 4 = 0.5.
      const double expected = 2.0 * c.phi(r) / (1.0 + std::max(r, 0.0));
      EXPECT_NEAR(c.psi(static_cast<float>(r)), expected, 2e-6) << "r = " << r;
    }
}

TEST(DerLimiterFunctions, ratio_functions_at_their_landmarks) {
  for (LimiterFunction psi : {MINMODSLOPELIM, VANLEERSLOPELIM, VANALBADASLOPELIM, MUSCLSLOPELIM}) {
    EXPECT_EQ(psi(1.0f), 1.0f);
    EXPECT_EQ(psi(0.0f), 0.0f);
    EXPECT_EQ(psi(-3.0f), 0.0f);
    // A NaN ratio has to switch the slope off instead of spreading into the gradient.
    EXPECT_EQ(psi(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  }
  // At r = 3 the classical value is min(6, 2, 2) = 2, so psi = 2 * 2 / 4 = 1. At r = 0.2 it is 2r
  // = 0.4, so psi = 0.8 / 1.2.
  EXPECT_FLOAT_EQ(MUSCLSLOPELIM(3.0f), 1.0f);
  EXPECT_FLOAT_EQ(MUSCLSLOPELIM(0.2f), 0.2f * 4.0f / 1.2f);
  EXPECT_FLOAT_EQ(MINMODSLOPELIM(3.0f), 0.5f);
  EXPECT_FLOAT_EQ(VANLEERSLOPELIM(3.0f), 0.75f);
  EXPECT_FLOAT_EQ(VANALBADASLOPELIM(3.0f), 0.6f);
}

TEST(DerLimiterFunctions, bound_functions) {
  EXPECT_EQ(MINMODFUN(-2.0f), 0.0f);
  EXPECT_FLOAT_EQ(MINMODFUN(0.4f), 0.4f);
  EXPECT_EQ(MINMODFUN(7.0f), 1.0f);
  // Venkatakrishnan's (y^2 + 2y + eps) / (y^2 + y + 2 + eps) with eps = 0.001.
  auto venkat = [](double y) { return std::max(0.0, (y * y + 2 * y + 0.001) / (y * y + y + 2.001)); };
  for (double y : {-3.0, -1.0, 0.0, 0.5, 1.0, 2.0, 4.8, 50.0}) EXPECT_NEAR(VENKATAKRISHNAN(float(y)), venkat(y), 1e-6);
  EXPECT_EQ(VENKATAKRISHNAN(-1.0f), 0.0f);
  EXPECT_NEAR(VENKATAKRISHNAN(2.0f), 1.0f, 1e-6);
  EXPECT_LT(VENKATAKRISHNAN(1.9f), 1.0f);
  // Unlike MINMODFUN, this function is not capped at 1: it reaches 1 at y = 2, where both sums are
  // 8.001, and at y = 4.8 it is 32.641 / 29.841, about 1.094.
  EXPECT_GT(VENKATAKRISHNAN(4.8f), 1.0f);
}
