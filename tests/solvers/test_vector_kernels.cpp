// Vector kernels and NaN tests: sums and updates against double-precision references
// at lengths around every block length, on one to eight threads; team sums of one
// parallel region.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <limits>
#include <vector>

#include "schemes/computational.h"
#include "solvers/solv_kernels.h"

namespace {

std::vector<float> sample(int n, int seed) {
  std::vector<float> v(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i < n; ++i) v[i] = std::sin(0.37f * (i + 1) * (seed + 1)) + 0.1f * seed;
  return v;
}

class KernelLengths : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(KernelLengths, sums_and_updates_match_elementwise_reference) {
  const auto [n, threads] = GetParam();
  omp_set_num_threads(threads);
  const std::vector<float> a = sample(n, 1), b = sample(n, 2);
  double dot = 0, sq = 0, ab = 0;
  for (int i = 0; i < n; ++i) {
    dot += static_cast<double>(a[i]) * b[i];
    sq += static_cast<double>(a[i]) * a[i];
    ab += std::fabs(a[i]);
  }
  const double tol = 1e-5 * (n + 1);
  EXPECT_NEAR(ADBK(n, a.data(), b.data()), dot, tol);
  EXPECT_NEAR(ADAK(n, a.data()), sq, tol);
  EXPECT_NEAR(SUMABSK(n, a.data()), ab, tol);

  // Every entry is written exactly once, and the entry past n is never touched.
  const float guard = 12345.0f;
  std::vector<float> c(n + 1, guard), x = a, y = a, z = a, s = b, t = a;
  x[n] = y[n] = z[n] = s[n] = t[n] = guard;
  CEAMBK(n, a.data(), b.data(), c.data());
  AEAMBK(n, x.data(), b.data());
  AEAPBK(n, y.data(), b.data());
  AESMAK(n, 2.5f, z.data());
  AESMBK(n, -1.5f, b.data(), s.data());
  AESMBPAK(n, 0.75f, b.data(), t.data());
  for (int i = 0; i < n; ++i) {
    EXPECT_FLOAT_EQ(c[i], a[i] * b[i]);
    EXPECT_FLOAT_EQ(x[i], a[i] * b[i]);
    EXPECT_FLOAT_EQ(y[i], a[i] + b[i]);
    EXPECT_FLOAT_EQ(z[i], 2.5f * a[i]);
    EXPECT_FLOAT_EQ(s[i], -1.5f * b[i]);
    EXPECT_FLOAT_EQ(t[i], 0.75f * b[i] + a[i]);
  }
  for (const auto* v : {&c, &x, &y, &z, &s, &t}) EXPECT_EQ((*v)[n], guard);
  omp_set_num_threads(1);
}

INSTANTIATE_TEST_SUITE_P(OddLengthsAndThreads, KernelLengths,
                         ::testing::Combine(::testing::Values(0, 1, 4, 5, 7, 8, 13, 40, 41, 1003),
                                            ::testing::Values(1, 2, 3, 8)));

TEST(VectorKernels, zero_scalar_gives_exact_zeros_and_leaves_sum_untouched) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> a = {nan, inf, 3.0f, -2.0f, nan, 1.0f, 0.5f, 7.0f, 9.0f};
  AESMAK(9, 0.0f, a.data());
  for (float v : a) EXPECT_EQ(v, 0.0f);
  std::vector<float> b = {nan, 1, 2, 3, 4, 5, 6, 7, 8}, c = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  AESMBK(9, 0.0f, b.data(), c.data());
  for (float v : c) EXPECT_EQ(v, 0.0f);
  std::vector<float> d = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  AESMBPAK(9, 0.0f, b.data(), d.data());
  for (int i = 0; i < 9; ++i) EXPECT_EQ(d[i], i + 1.0f);
}

TEST(VectorKernels, column_combination_of_a_table) {
  // B is 7 x 3 by columns: column j holds j everywhere; a = 2 B1 - B2 + 0.5 B3 = 1.5.
  const int n = 7, m = 3;
  std::vector<float> B(n * m);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) B[j * n + i] = static_cast<float>(j + 1);
  const float c[3] = {2.0f, -1.0f, 0.5f};
  std::vector<float> a(n, 99.0f);
  AESUMBMCK(n, m, B.data(), c, a.data());
  for (float v : a) EXPECT_FLOAT_EQ(v, 1.5f);
  AESUMBMCK(n, 1, B.data(), c, a.data());
  for (float v : a) EXPECT_FLOAT_EQ(v, 2.0f);
}

TEST(VectorKernels, nan_tests_separate_nan_from_infinity) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(ISNANKIND(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_TRUE(ISNANKIND(-std::numeric_limits<float>::quiet_NaN()));
  EXPECT_TRUE(ISNANSINGLE(std::numeric_limits<float>::signaling_NaN()));
  EXPECT_TRUE(ISNANDOUBLE(std::nan("7")));
  EXPECT_FALSE(ISNANKIND(inf));
  EXPECT_FALSE(ISNANKIND(-inf));
  EXPECT_FALSE(ISNANSINGLE(0.0f));
  EXPECT_FALSE(ISNANDOUBLE(std::numeric_limits<double>::infinity()));
}

}  // namespace

// Successive team sums in one parallel region: every thread gets every sum exactly
// (small integers add without rounding), however far ahead some threads run. A single
// row of slots would let a fast thread overwrite its part before a slow one has read it.
TEST(VectorKernels, team_sums_reach_every_thread_in_one_region) {
  for (int threads : {1, 2, 3, 4, 8}) {
    std::vector<float> rows(2 * kTeamSlot * threads, 0.0f);
    int wrong = 0;
#pragma omp parallel num_threads(threads) reduction(+ : wrong)
    {
      const int nt = omp_get_num_threads(), me = omp_get_thread_num();
      TeamSum team_sum(rows.data(), nt, me);
      for (int round = 0; round < 2000; ++round) {
        // Uneven work between the sums keeps the threads out of step.
        volatile float spin = 0.0f;
        for (int k = 0; k < ((round + me) % 7) * 50; ++k) spin = spin + 1.0f;
        const float sum = team_sum(static_cast<float>(me + round % 5));
        const float expected = static_cast<float>(nt * (nt - 1) / 2 + nt * (round % 5));
        if (sum != expected) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << threads << " threads";
  }
}
