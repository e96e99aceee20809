#include <gtest/gtest.h>

#include <cstdint>

#include "utilities/array.h"

TEST(ModelArrays, one_based_and_column_major) {
  Array1<float> a(3, 1.5f);
  EXPECT_EQ(a.lbound(), 1);
  EXPECT_EQ(a.ubound(), 3);
  a(3) = 2.0f;
  EXPECT_EQ(a.data()[2], 2.0f);

  Array2<int> t(4, 2, 0);  // (k, i)
  t(1, 2) = 5;
  t(4, 1) = 9;
  EXPECT_EQ(t.data()[4], 5);  // k fastest: (1,2) follows the four faces of cell 1
  EXPECT_EQ(t.data()[3], 9);

  Array1<int> g;
  g.allocate(0, 5, -1);
  EXPECT_EQ(g(0), -1);
  EXPECT_EQ(g.size(), 6);
}

#if defined(TAV_BOUNDS_CHECK)
TEST(ModelArraysDeathTest, an_index_outside_the_bounds_aborts_in_checked_builds) {
  Array1<float> a(3);
  EXPECT_DEATH(a(4) = 1.0f, "out of range");
  Array2<int> t(4, 2);
  EXPECT_DEATH(t(0, 1) = 1, "out of range");
}
#endif

// Arrays of several megabytes come from the aligned store, smaller ones from the heap:
// growing across the threshold and back keeps the values and frees each block by the
// store it came from (the sanitised build reports a mismatch).
TEST(ModelArrays, large_arrays_start_on_a_huge_page_and_keep_their_values_across_the_stores) {
  constexpr int big = 3 << 20;  // 12 MB of floats
  Array1<float> a(1000, 0.0f);
  for (int i = 1; i <= 1000; ++i) a(i) = static_cast<float>(i);
  a.resize(big, -1.0f);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.data()) % (std::uintptr_t{2} << 20), 0u);
  EXPECT_EQ(a(1000), 1000.0f);
  EXPECT_EQ(a(1001), -1.0f);
  EXPECT_EQ(a(big), -1.0f);
  a.resize(10);
  EXPECT_EQ(a(10), 10.0f);

  Array2<double> t(4, big / 4, 2.5);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(t.data()) % (std::uintptr_t{2} << 20), 0u);
  t(4, big / 4) = 7.0;
  Array2<double> copy = t;
  EXPECT_EQ(copy(4, big / 4), 7.0);
  EXPECT_EQ(copy(1, 1), 2.5);
  t.deallocate();
  EXPECT_FALSE(t.allocated());
}
