// Time interpolation of gridded wind and pressure fields between their two time levels.
#include <gtest/gtest.h>

#include "meteorological/windpres_fields.h"

TEST(WindPresFields, time_levels_interpolate_linearly_under_the_ramp) {
  // Levels at 2 h and 3 h, as a 1 h single file gives them at 2.5 h.
  const float a1[2] = {4.0f, -2.0f}, a2[2] = {8.0f, 2.0f}, b1[2] = {1.0f, 0.0f}, b2[2] = {3.0f, -4.0f};
  struct Case {
    float t, ramp, a0, a1, b0, b1;
  } cases[] = {{2.5f, 1.0f, 6.0f, 0.0f, 2.0f, -2.0f}, {2.5f, 0.5f, 3.0f, 0.0f, 1.0f, -1.0f},
               {1.0f, 1.0f, 4.0f, -2.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 4.0f, -2.0f, 1.0f, 0.0f},
               {3.0f, 1.0f, 8.0f, 2.0f, 3.0f, -4.0f}, {9.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    float a[2], b[2];
    INTERP_MET2HR(c.t, 2.0f, 3.0f, c.ramp, 2, a, a1, a2, b, b1, b2);
    EXPECT_FLOAT_EQ(a[0], c.a0) << c.t;
    EXPECT_FLOAT_EQ(a[1], c.a1) << c.t;
    EXPECT_FLOAT_EQ(b[0], c.b0) << c.t;
    EXPECT_FLOAT_EQ(b[1], c.b1) << c.t;
  }
  // Two levels at one time (a first snapshot not yet followed): no division by zero.
  float a[2];
  INTERP_MET2HR(5.0f, 5.0f, 5.0f, 1.0f, 2, a, a1, a2);
  EXPECT_FLOAT_EQ(a[0], 4.0f);
}
