#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "utilities/math_lib.h"

namespace {

// Inverse of the standard library's erf by Newton's method in double precision.
double erfinv_ref(double y) {
  double x = 0.0;
  for (int i = 0; i < 60; ++i) x -= (std::erf(x) - y) / (2.0 / std::sqrt(M_PI) * std::exp(-x * x));
  return x;
}

// E1(x) = -Ei(-x) on the whole real axis.
double e1_ref(double x) { return -std::expint(-x); }

}  // namespace

TEST(SpecialFunctions, error_function_against_the_standard_library) {
  EXPECT_EQ(ERF(0.0f), 0.0f);
  EXPECT_NEAR(ERF(0.5f), 0.5205, 1e-4);
  EXPECT_NEAR(ERF(1.0f), 0.8427, 1e-4);
  EXPECT_EQ(ERF(3.0001f), 1.0f);
  for (int i = 1; i <= 400; ++i) {
    const float x = 0.01f * static_cast<float>(i);
    const float e = ERF(x);
    ASSERT_NEAR(e, std::erf(static_cast<double>(x)), 1e-4) << x;
    ASSERT_LE(e, 1.0f) << x;
    EXPECT_EQ(ERF(-x), -e);
  }
}

TEST(SpecialFunctions, inverse_error_function_and_log_normal_quantile) {
  EXPECT_EQ(ERFINV(0.0f), 0.0f);
  EXPECT_NEAR(ERFINV(0.5f), 0.476936, 1e-4);
  for (float x : {-0.99f, -0.9f, -0.5f, -0.1f, 0.01f, 0.3f, 0.7f, 0.95f, 0.999f}) {
    const double ref = erfinv_ref(x);
    EXPECT_NEAR(ERFINV(x), ref, 5e-3 * std::fabs(ref)) << x;
  }
  // Quantiles of the log-normal distribution: the median is e^mu; p = 0.001 and 0.98
  // (the size limits of a bed distribution) against the exact quantile
  // exp(mu + sqrt(2) sigma erfinv(2p - 1)).
  EXPECT_FLOAT_EQ(LOGNINV(0.5f, -1.3f, 0.8f), std::exp(-1.3f));
  for (float p : {0.001f, 0.16f, 0.84f, 0.98f}) {
    const double ref = std::exp(-1.3 + std::sqrt(2.0) * 0.8 * erfinv_ref(2.0 * p - 1.0));
    EXPECT_NEAR(LOGNINV(p, -1.3f, 0.8f), ref, 1e-2 * ref) << p;
  }
}

TEST(SpecialFunctions, log_normal_density) {
  EXPECT_NEAR(LOGNPDF(1.0f, 0.0f, 1.0f), 0.3989423, 1e-7);
  // The density integrates to one (trapezoidal rule on a logarithmic grid).
  double integral = 0.0;
  const double mu = std::log(0.2), sigma = 0.6;
  double x0 = 1e-4, f0 = LOGNPDF(static_cast<float>(x0), static_cast<float>(mu), static_cast<float>(sigma));
  for (int i = 1; i <= 4000; ++i) {
    const double x1 = 1e-4 * std::pow(10.0, 6.0 * i / 4000.0);
    const double f1 = LOGNPDF(static_cast<float>(x1), static_cast<float>(mu), static_cast<float>(sigma));
    integral += 0.5 * (f0 + f1) * (x1 - x0);
    x0 = x1;
    f0 = f1;
  }
  EXPECT_NEAR(integral, 1.0, 1e-4);
}

TEST(SpecialFunctions, log_gamma_and_beta_against_the_standard_library) {
  EXPECT_NEAR(GAMMLN(1.0f), 0.0, 1e-6);
  EXPECT_NEAR(GAMMLN(5.0f), 3.178054, 1e-5);
  for (float x : {0.1f, 0.5f, 1.5f, 2.0f, 3.7f, 10.0f, 25.5f, 100.0f}) {
    const double ref = std::lgamma(static_cast<double>(x));
    EXPECT_NEAR(GAMMLN(x), ref, 1e-5 + 2e-7 * std::fabs(ref)) << x;
  }
  EXPECT_NEAR(BETA(1.0f, 1.0f), 1.0, 1e-5);
  EXPECT_NEAR(BETA(2.0f, 3.0f), 1.0 / 12.0, 1e-6);
  const float ab[][2] = {{0.5f, 0.5f}, {0.3f, 2.2f}, {1.5f, 4.0f}, {7.0f, 3.0f}, {12.0f, 20.0f}};
  for (const auto& p : ab) {
    const double ref = std::beta(static_cast<double>(p[0]), static_cast<double>(p[1]));
    EXPECT_NEAR(BETA(p[0], p[1]), ref, 5e-5 * ref) << p[0] << " " << p[1];
  }
}

TEST(SpecialFunctions, exponential_integral_ei_against_the_standard_library) {
  EXPECT_EQ(EI(0.0f), -1.0e25f);
  EXPECT_NEAR(EI(1.0f), 1.895118, 1e-5);
  // Power series up to 40, asymptotic series beyond (50); negative arguments by -E1(-x).
  for (float x : {0.01f, 0.5f, 2.0f, 5.0f, 12.0f, 30.0f, 40.0f, 41.0f, 50.0f, 80.0f, -0.5f, -3.0f, -15.0f}) {
    const double ref = std::expint(static_cast<double>(x));
    EXPECT_NEAR(EI(x), ref, 2e-6 * std::fabs(ref)) << x;
  }
}

TEST(SpecialFunctions, exponential_integral_e1_against_reference_values) {
  EXPECT_NEAR(E1X(1.0f), 0.2193839, 1e-7);
  EXPECT_EQ(E1X(0.0f), 1.0e30f);
  // Power series and continued fraction (|x| > 10, and -x beyond 20), with the values
  // near the switch at 10 where the series cancels most.
  for (float x : {0.001f, 0.1f, 0.5f, 2.0f, 5.0f, 8.0f, 9.5f, 10.0f, 10.5f, 15.0f, 40.0f, -0.5f, -5.0f, -19.0f,
                  -25.0f}) {
    const double ref = e1_ref(static_cast<double>(x));
    EXPECT_NEAR(E1X(x), ref, 1e-6 * std::fabs(ref)) << x;
  }
  // Complex arguments: E1(iy) = -Ci(y) + i (Si(y) - pi/2), with the sine and cosine
  // integrals of Abramowitz and Stegun, table 5.1.
  struct Case {
    float y;
    double ci, si;
  };
  const Case cases[] = {{1.0f, 0.3374039229, 0.9460830704},
                        {10.0f, -0.0454564797, 1.6583475942},
                        {20.0f, 0.0444198208, 1.5482417010}};
  for (const auto& c : cases) {
    const std::complex<float> e = E1Z({0.0f, c.y});
    EXPECT_NEAR(e.real(), -c.ci, 2e-7) << c.y;
    EXPECT_NEAR(e.imag(), c.si - M_PI / 2.0, 2e-7) << c.y;
  }
  // On the negative real axis the value lies below the cut: imaginary part -pi.
  EXPECT_NEAR(E1Z({-5.0f, 0.0f}).imag(), -M_PI, 1e-6);
  EXPECT_NEAR(E1Z({-25.0f, 0.0f}).imag(), -M_PI, 1e-6);
  // Conjugate symmetry across both branches.
  for (std::complex<float> z : {std::complex<float>(3.0f, 4.0f), std::complex<float>(-8.0f, 9.0f),
                                std::complex<float>(12.0f, -5.0f)}) {
    const std::complex<float> a = E1Z(z), b = E1Z(std::conj(z));
    EXPECT_NEAR(a.real(), b.real(), 1e-6 * std::abs(a));
    EXPECT_NEAR(a.imag(), -b.imag(), 1e-6 * std::abs(a));
  }
}

TEST(Sorting, ascending_sort_returns_the_former_positions) {
  struct Case {
    std::vector<float> x;
    std::vector<float> sorted;
    std::vector<int> iord;
  };
  const Case cases[] = {
      {{2.0f, 2.0f, 1.0f}, {1.0f, 2.0f, 2.0f}, {3, 2, 1}},  // equal values follow the exchanges
      {{5.0f}, {5.0f}, {1}},
      {{3.0f, -1.0f, 2.5f, 0.0f, 7.0f}, {-1.0f, 0.0f, 2.5f, 3.0f, 7.0f}, {2, 4, 3, 1, 5}},
      {{4.0f, 3.0f, 2.0f, 1.0f}, {1.0f, 2.0f, 3.0f, 4.0f}, {4, 3, 2, 1}},
  };
  for (const auto& c : cases) {
    const int n = static_cast<int>(c.x.size());
    Array1<float> x(n);
    for (int i = 1; i <= n; ++i) x(i) = c.x[i - 1];
    Array1<int> iord;
    SORTUP(n, x, &iord);
    for (int k = 1; k <= n; ++k) {
      EXPECT_EQ(x(k), c.sorted[k - 1]);
      EXPECT_EQ(iord(k), c.iord[k - 1]);
      EXPECT_EQ(c.x[iord(k) - 1], x(k));
    }
  }
  // Without an index array, and with nothing to sort.
  Array1<float> x(3);
  x(1) = 9.0f;
  x(2) = -4.0f;
  x(3) = 1.0f;
  SORTUP(3, x);
  EXPECT_EQ(std::vector<float>(x.begin(), x.end()), std::vector<float>({-4.0f, 1.0f, 9.0f}));
  Array1<int> iord(2, -7);
  SORTUP(0, x, &iord);
  EXPECT_EQ(iord(1), -7);
  EXPECT_EQ(x(1), -4.0f);
}

TEST(Sorting, average_of_a_list) {
  Array1<float> x(3);
  x(1) = 1.0f;
  x(2) = 2.0f;
  x(3) = 6.0f;
  EXPECT_EQ(AVGVAL(3, x), 3.0f);
  EXPECT_EQ(AVGVAL(2, x), 1.5f);
  EXPECT_EQ(AVGVAL(0, x), 0.0f);
}
