// Series smoothing and vector utilities against hand-computed values.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "schemes/computational.h"

namespace {

// Each test feeds short arrays to a smoothing or vector routine and compares the results with
// values worked out by hand. The routines overwrite the arrays they are given, so a second call on
// the same array starts from the first one's output. Window sizes and means come back through
// reference arguments, which is why they are passed as named variables.
constexpr float kPi = 3.14159265f;

TEST(MovingAverage, centred_window_shrinks_at_the_ends) {
  struct Case {
    int nw, niter;
    std::vector<float> x, expect;
    int nw_after;
  };
  const std::vector<Case> cases = {
      {3, 1, {1, 2, 9, 4, 5}, {1, 4, 5, 6, 5}, 3},
      {4, 1, {1, 2, 9, 4, 5}, {1, 4, 21.0f / 5, 6, 5}, 5},  // raised to 5: middle averages all five
      {5, 1, {4, 8, 0, 4}, {4, 4, 4, 4}, 5},                 // half-widths 0, 1, 1, 0
      {1, 3, {1, 2, 9}, {1, 2, 9}, 1},
      {3, 0, {1, 2, 9}, {1, 2, 9}, 3},
      {3, 2, {0, 3, 0, 3, 0}, {0, 1, 4.0f / 3, 1, 0}, 3},  // second pass works on the first's result
  };
  for (const Case& c : cases) {
    std::vector<float> x = c.x;
    // The routine may raise the window, so it gets a copy and the table entry stays intact for the
    // failure message.
    int nw = c.nw;
    MOVING_AVERAGE(c.niter, nw, static_cast<int>(x.size()), x.data());
    EXPECT_EQ(nw, c.nw_after);
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], c.expect[i], 1e-6) << "nw " << c.nw << " at " << i;
  }
}

TEST(SmoothAmpDir, constant_vectors_return_unchanged_with_directions_in_minus_pi_to_pi) {
  std::vector<float> a = {2, 2, 2, 2}, d(4, 1.5f * kPi);
  int nw = 2;
  SMOOTHAMPDIR(2, nw, 4, a.data(), d.data());
  EXPECT_EQ(nw, 3);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(a[i], 2.0f, 1e-5);
    // 1.5 pi and -0.5 pi are the same direction; the result comes back in the range -pi to pi.
    EXPECT_NEAR(d[i], -0.5f * kPi, 1e-5);
  }
  // Opposite unit vectors average to nothing in the middle.
  std::vector<float> a2 = {1, 1, 1}, d2 = {0, kPi, 0};
  nw = 3;
  SMOOTHAMPDIR(1, nw, 3, a2.data(), d2.data());
  // The x components 1, -1 and 1 sum to 1, so the mean is 1/3 pointing along direction 0.
  EXPECT_NEAR(a2[1], 1.0f / 3.0f, 1e-5);
  EXPECT_NEAR(d2[1], 0.0f, 1e-5);
}

TEST(AvgAmpDir, mean_vector_with_direction_wrapped_into_zero_to_two_pi) {
  float am = 0, dm = 0;
  const float a1[2] = {1, 1}, d1[2] = {0, kPi / 2};
  AVGAMPDIR(2, a1, d1, am, dm);
  EXPECT_NEAR(am, std::sqrt(2.0f) / 2, 1e-6);
  EXPECT_NEAR(dm, kPi / 4, 1e-6);
  const float d2[2] = {kPi, -kPi / 2};
  AVGAMPDIR(2, a1, d2, am, dm);
  // The vectors (-1, 0) and (0, -1) average to (-0.5, -0.5), whose angle -3 pi/4 becomes 5 pi/4
  // after adding 2 pi.
  EXPECT_NEAR(dm, 5 * kPi / 4, 1e-5);
  // An empty input must overwrite the nonzero mean left by the call before.
  AVGAMPDIR(0, a1, d2, am, dm);
  EXPECT_EQ(am, 0.0f);
  EXPECT_EQ(dm, 0.0f);
}

TEST(RotateVector, turns_axes_counter_clockwise_and_ignores_tiny_angles) {
  std::vector<float> x = {1, 0, 3}, y = {0, 1, 4};
  ROTATE_VECTOR(3, 2, 90.0f, x.data(), y.data());
  EXPECT_NEAR(x[0], 0.0f, 1e-6);
  // Turning the axes by +90 degrees makes a fixed vector appear turned by -90, so (1, 0) reads as
  // (0, -1).
  EXPECT_NEAR(y[0], -1.0f, 1e-6);
  EXPECT_NEAR(x[1], 1.0f, 1e-6);
  EXPECT_NEAR(y[1], 0.0f, 1e-6);
  EXPECT_EQ(x[2], 3.0f);  // beyond N
  ROTATE_VECTOR(3, 3, 5e-5f, x.data(), y.data());
  // Exact equality matters: even this tiny turn would shift x by about 3.5e-6, which a float near
  // 3 can show.
  EXPECT_EQ(x[2], 3.0f);
  EXPECT_EQ(y[2], 4.0f);
  // A 30 degree turn keeps the length.
  ROTATE_VECTOR(3, 3, 30.0f, x.data(), y.data());
  EXPECT_NEAR(std::hypot(x[2], y[2]), 5.0f, 1e-5);
}

TEST(Conv1d, ends_average_over_the_overlapping_weights) {
  std::vector<float> x = {1, 2, 9, 4, 5};
  const float w[3] = {1, 1, 1};
  CONV1D(3, w, 5, x.data());
  // The first value is (1 + 2) / 2 = 1.5, whereas MOVING_AVERAGE leaves the end value at 1.
  const float expect[5] = {1.5f, 4, 5, 6, 4.5f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(x[i], expect[i], 1e-6);
  std::vector<float> y = {1, 2, 9, 4, 5};
  SMOOTH1D(1, 3, 5, y.data());
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(y[i], expect[i], 1e-6);
}

TEST(Pca, points_on_the_diagonal_have_one_axis) {
  const float vx[4] = {0, 1, 2, 3}, vy[4] = {0, 1, 2, 3};
  float t1, t2, l1, l2, r;
  PCA(4, 4, vx, vy, t1, t2, l1, l2, r);
  EXPECT_NEAR(t1, kPi / 4, 1e-6);
  EXPECT_NEAR(t2, kPi / 4 + kPi, 1e-5);
  EXPECT_NEAR(r, 1.0f, 1e-6);
  EXPECT_NEAR(l2, 0.0f, 1e-5);
  // Squared deviations from 1.5 sum to 5 on each axis, giving a variance of 5/3; with l2 zero, l1
  // carries the whole 10/3.
  EXPECT_NEAR(l1, 2 * 5.0f / 3.0f, 1e-5);  // var(x) + var(y) with the 1/(N-1) variance
}

}  // namespace
