// The companion sorts: keys ascending with their companions, and the order in which
// equal keys come out of the passes (increments 4 then 1 for five to twelve entries),
// worked by hand.
#include <gtest/gtest.h>

#include <vector>

#include "dredge/dredge_sort.h"

namespace {

struct SortCase {
  const char* what;
  std::vector<double> keys;
  std::vector<int> companions;
  std::vector<double> sorted;
  std::vector<int> moved;
};

const SortCase CASES[] = {
    {"no entries", {}, {}, {}, {}},
    {"one entry", {5}, {7}, {5}, {7}},
    {"three keys", {3, 1, 2}, {10, 20, 30}, {1, 2, 3}, {20, 30, 10}},
    {"already ascending", {1, 2, 3}, {9, 8, 7}, {1, 2, 3}, {9, 8, 7}},
    // Four entries: the pass of increment 4 has nothing to compare; insertion does it all.
    {"four descending", {4, 3, 2, 1}, {1, 2, 3, 4}, {1, 2, 3, 4}, {4, 3, 2, 1}},
    // Increment 4 moves the 0 of entry 6 to entry 2 and the 2 of entry 2 to entry 6, past
    // the other 2s; insertion then moves entry 5 (key 1) down past entries 4 and 3, so
    // the 2s end as companions 3, 4, 2 (a stable sort would give 2, 3, 4).
    {"equal keys in the order of the passes", {1, 2, 2, 2, 1, 0}, {1, 2, 3, 4, 5, 6}, {0, 1, 1, 2, 2, 2},
     {6, 1, 5, 3, 4, 2}},
    // Seven distances from the middle cell of a row: increment 4 swaps entries 1 and 5,
    // so the 10 m cell after the start cell comes before the one before it.
    {"distances either side of a cell", {30, 20, 10, 0, 10, 20, 30}, {1, 2, 3, 4, 5, 6, 7},
     {0, 10, 10, 20, 20, 30, 30}, {4, 5, 3, 2, 6, 1, 7}},
};

template <class Real>
void check(const SortCase& c, void (*sort)(Array1<Real>&, Array1<int>&, int)) {
  const int n = static_cast<int>(c.keys.size());
  Array1<Real> x(n);
  Array1<int> y(n);
  for (int i = 1; i <= n; ++i) {
    x(i) = static_cast<Real>(c.keys[static_cast<std::size_t>(i - 1)]);
    y(i) = c.companions[static_cast<std::size_t>(i - 1)];
  }
  sort(x, y, n);
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(x(i), static_cast<Real>(c.sorted[static_cast<std::size_t>(i - 1)])) << c.what << " key " << i;
    EXPECT_EQ(y(i), c.moved[static_cast<std::size_t>(i - 1)]) << c.what << " companion " << i;
  }
}

}  // namespace

TEST(DredgeSort, single_and_double_keys_carry_their_companions_through_the_passes) {
  for (const SortCase& c : CASES) {
    check<float>(c, SORT2);
    check<double>(c, SORT2DP);
  }
}

// Only the first N entries take part.
TEST(DredgeSort, entries_beyond_the_count_are_left_alone) {
  Array1<float> x(4);
  Array1<int> y(4);
  const float keys[] = {2, 1, 0, -1};
  for (int i = 1; i <= 4; ++i) {
    x(i) = keys[i - 1];
    y(i) = i;
  }
  SORT2(x, y, 2);
  EXPECT_EQ(x(1), 1.0f);
  EXPECT_EQ(y(1), 2);
  EXPECT_EQ(x(2), 2.0f);
  EXPECT_EQ(y(2), 1);
  EXPECT_EQ(x(3), 0.0f);
  EXPECT_EQ(x(4), -1.0f);
  EXPECT_EQ(y(4), 4);
}
