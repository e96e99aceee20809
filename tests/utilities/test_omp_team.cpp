#include <gtest/gtest.h>

#include <omp.h>

#include "utilities/omp_team.h"

namespace {

// Terms whose float sum depends on the order of the additions: large values that
// cancel, among small ones that survive only in some orders.
float term(int i) {
  const int k = i % 7;
  if (k == 0) return 1.0e8f;
  if (k == 3) return -1.0e8f;
  return 0.37f + 1.0e-3f * static_cast<float>(i % 11);
}

}  // namespace

// The sum of a team is each thread's range added in index order, then the ranges in
// thread order, however the threads happen to finish; the same call gives the same
// bits every time.
TEST(OrderedSums, a_team_adds_its_ranges_in_thread_order_every_time) {
  constexpr int lo = 1, hi = 100001;
  for (int team : {1, 3, 8}) {
    float expect = 0.0f;
    for (int q = 0; q < team; ++q) {
      const long len = hi - lo;
      float part = 0.0f;
      for (long i = lo + len * q / team; i < lo + len * (q + 1) / team; ++i) part += term(static_cast<int>(i));
      expect = q == 0 ? part : expect + part;
    }
    for (int rep = 0; rep < 50; ++rep) {
      const float sum = OMP_ORDERED_SUM<float>(team, lo, hi, [](int i, float& part) { part += term(i); });
      ASSERT_EQ(sum, expect) << "team " << team << ", call " << rep;
    }
  }
}

// Several sums in one pass, and an empty range.
TEST(OrderedSums, several_sums_in_one_pass_and_an_empty_range) {
  using Sums = OrderedSums<2, double>;
  const Sums s = OMP_ORDERED_SUM<Sums>(4, 0, 1000, [](int i, Sums& part) {
    part[0] += i;
    part[1] += 1.0;
  });
  EXPECT_EQ(s[0], 999.0 * 1000.0 / 2.0);
  EXPECT_EQ(s[1], 1000.0);
  const float none = OMP_ORDERED_SUM<float>(4, 5, 5, [](int, float& part) { part += 1.0f; });
  EXPECT_EQ(none, 0.0f);
}
