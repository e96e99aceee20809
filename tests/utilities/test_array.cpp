#include <gtest/gtest.h>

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
