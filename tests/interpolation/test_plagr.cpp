// Lagrange interpolation in time: windows, weights, held end values and the check of
// a series when it is loaded.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "interpolation/plagr_lib.h"
#include "support/test_support.h"

namespace {

// Result of one call. The order starts at -9, which no check expects, so a fit that leaves it
// unset shows up. Four weights are enough for order 3, the highest used here.
struct Fit {
  std::array<float, 4> lb{};
  int ord = -9, istart = 0;
};

// Passes the guess in through istart, which comes back as the first point of the window, counted
// from 1. The routine sees only the first n weights, so n must not exceed 4; entries past n keep
// their zero.
Fit fit(const std::vector<float>& x, float xi, int n, int maxord, int guess) {
  Fit f;
  f.istart = guess;
  PLAGR_FIT(static_cast<int>(x.size()), x, xi, n, std::span<float>(f.lb.data(), n), maxord, f.ord, f.istart);
  return f;
}

}  // namespace

TEST(Plagr, interpolation_is_exact_for_polynomials_of_its_order) {
  // Uneven times; for order m every polynomial of degree m is reproduced wherever the
  // window lies, whatever the guess.
  const std::vector<float> t = {0.0f, 0.5f, 1.75f, 2.0f, 3.5f, 4.0f, 6.0f};
  auto poly = [](int deg, float x) {
    float v = 1.0f, p = 1.0f;
    for (int d = 1; d <= deg; ++d) {
      p *= x;
      v += (0.5f + d) * p;
    }
    return v;
  };
  for (int ord = 1; ord <= 3; ++ord) {
    std::vector<float> y;
    for (float x : t) y.push_back(poly(ord, x));
    for (float xi : {0.0f, 0.2f, 1.0f, 1.9f, 2.7f, 3.9f, 5.0f, 6.0f})
      for (int guess : {0, 1, 3, 6, 40}) {
        // Opened before the fit so that a warning from the search would be caught.
        CapturedMessages cap;
        Fit f = fit(t, xi, 4, ord, guess);
        ASSERT_EQ(f.ord, ord);
        const float v = PLAGR_EVAL(static_cast<int>(y.size()), y, 4, f.lb, f.ord, f.istart);
        // The tolerance is relative because the cubic grows from 1 at t = 0 to 856 at t = 6. The
        // polynomials are at least 1 on this range, so it never shrinks to nothing.
        EXPECT_NEAR(v, poly(ord, xi), 2e-4f * std::fabs(poly(ord, xi))) << "order " << ord << " at " << xi;
        float s = 0.0f;
        for (float w : f.lb) s += w;
        EXPECT_NEAR(s, 1.0f, 1e-6f);
        EXPECT_EQ(cap.screen(), "");  // an increasing table never needs the warning
      }
  }
}

TEST(Plagr, the_window_follows_the_search_path) {
  const std::vector<float> x = {0.0f, 1.0f, 2.0f, 3.0f};
  // Order 1 needs two points. The window moves on from 1 to 2, where x = 1 and 2 enclose 1.5, and
  // the third weight is unused and zero.
  Fit a = fit(x, 1.5f, 3, 1, 1);
  EXPECT_EQ(a.istart, 2);
  EXPECT_EQ(a.ord, 1);
  EXPECT_FLOAT_EQ(a.lb[0], 0.5f);
  EXPECT_FLOAT_EQ(a.lb[1], 0.5f);
  EXPECT_EQ(a.lb[2], 0.0f);
  // Forward from an earlier window: the point lies in the last interval of the window.
  EXPECT_EQ(fit(x, 1.5f, 3, 2, 1).istart, 1);
  // Bisection: in the first interval.
  EXPECT_EQ(fit(x, 1.5f, 3, 2, 0).istart, 2);
  // Weights on 0, 1, 2 at 1.5: -1/8, 3/4, 3/8.
  Fit q = fit(x, 1.5f, 3, 2, 1);
  EXPECT_FLOAT_EQ(q.lb[0], -0.125f);
  EXPECT_FLOAT_EQ(q.lb[1], 0.75f);
  EXPECT_FLOAT_EQ(q.lb[2], 0.375f);
  // A guess beyond the last window restarts the search (quietly, by bisection).
  CapturedMessages cap;
  // Two-point windows in a table of four can start at 1 to 3, so 7 cannot be a place to search
  // from.
  Fit far = fit(x, 0.5f, 3, 1, 7);
  EXPECT_EQ(far.istart, 1);
  EXPECT_FLOAT_EQ(far.lb[0], 0.5f);
  EXPECT_EQ(cap.screen(), "");
}

TEST(Plagr, outside_the_table_the_end_values_are_held) {
  const std::vector<float> x = {0.0f, 1.0f, 2.0f, 3.0f};
  const std::vector<float> y = {5.0f, 6.0f, 8.0f, 11.0f};
  Fit below = fit(x, -1.0f, 4, 2, 2);
  EXPECT_EQ(below.istart, 1);
  EXPECT_FLOAT_EQ(PLAGR_EVAL(4, y, 4, below.lb, below.ord, below.istart), 5.0f);
  Fit above = fit(x, 9.0f, 4, 2, 1);
  // A window of three points in a table of four starts at 2 at the latest. Its third weight then
  // belongs to the last point and takes everything, which gives 11.
  EXPECT_EQ(above.istart, 2);
  EXPECT_FLOAT_EQ(above.lb[2], 1.0f);
  EXPECT_FLOAT_EQ(PLAGR_EVAL(4, y, 4, above.lb, above.ord, above.istart), 11.0f);
  for (float end : {0.0f, 3.0f}) {
    Fit e = fit(x, end, 3, 1, 1);
    EXPECT_FLOAT_EQ(PLAGR_EVAL(4, y, 3, e.lb, e.ord, e.istart), end == 0.0f ? 5.0f : 11.0f);
  }
}

TEST(Plagr, order_is_capped_by_the_table_and_the_weight_array) {
  // One point allows only order 0, and its value holds however far away xi is.
  Fit one = fit({4.0f}, 100.0f, 3, 2, 0);
  EXPECT_EQ(one.ord, 0);
  EXPECT_FLOAT_EQ(one.lb[0], 1.0f);
  // Two points cap the order at 1: at 0.5 between 0 and 2 the first weighs 1 - 0.25 = 0.75, and
  // the two spare entries are zero.
  Fit two = fit({0.0f, 2.0f}, 0.5f, 4, 3, 1);
  EXPECT_EQ(two.ord, 1);
  EXPECT_FLOAT_EQ(two.lb[0], 0.75f);
  EXPECT_EQ(two.lb[2], 0.0f);
  EXPECT_EQ(two.lb[3], 0.0f);
  // A negative order gives 0, not the stored 3.
  EXPECT_EQ(PLAGR_EVAL(1, std::vector<float>{3.0f}, 1, std::vector<float>{1.0f}, -1, 1), 0.0f);
}

TEST(Plagr, order_zero_between_points_warns_and_takes_the_point_before) {
  const std::vector<float> x = {0.0f, 1.0f, 2.0f, 3.0f};
  {
    CapturedMessages cap;
    // A window of one point cannot enclose 1.5. The search from the valid guess fails and hands
    // over to the bisection, which fails as well, hence two warnings; the fit still returns point
    // 2, at x = 1.
    Fit f = fit(x, 1.5f, 3, 0, 1);
    EXPECT_EQ(f.istart, 2);
    EXPECT_FLOAT_EQ(f.lb[0], 1.0f);
    EXPECT_EQ(cap.screen(),
              "WARNING: Problem calculating starting location in plagr_fit\n  Using Bisection search\n"
              "WARNING: Problem calculating starting location in plagr_fit\n");
    EXPECT_EQ(cap.diag_file(), "");  // console only
  }
  {
    CapturedMessages cap;
    // Guess 0 goes straight to the bisection, so only its own warning appears.
    Fit f = fit(x, 1.5f, 3, 0, 0);
    EXPECT_EQ(f.istart, 2);
    EXPECT_EQ(cap.screen(), "WARNING: Problem calculating starting location in plagr_fit\n");
  }
}

TEST(Plagr, a_series_without_points_or_with_times_not_increasing_is_refused_by_name) {
  struct Case {
    std::vector<float> t;
    const char* first;
  };
  // Equal times are refused as well as falling ones, since the Lagrange weights divide by the
  // differences between times. A NAN has a message of its own.
  const Case cases[] = {
      {{}, "ERROR: Time series without points"},
      {{0.0f, 1.0f, 1.0f}, "ERROR: Time series times are not strictly increasing"},
      {{0.0f, 2.0f, 1.0f}, "ERROR: Time series times are not strictly increasing"},
      {{0.0f, NAN}, "ERROR: Time series with a time that is not a number"},
  };
  for (const Case& c : cases) {
    CapturedMessages cap;
    EXPECT_THROW(PLAGR_CHECK_SERIES("river.xys, string 2", static_cast<int>(c.t.size()), c.t), RunStop);
    EXPECT_NE(cap.screen().find(c.first), std::string::npos) << cap.screen();
    EXPECT_NE(cap.screen().find("river.xys, string 2"), std::string::npos);
    // Unlike the search warnings, which go to the console only, this error must reach the
    // diagnostic file too.
    EXPECT_NE(cap.diag_file().find(c.first), std::string::npos);
  }
  CapturedMessages cap;
  // A single time has no neighbour to be compared with and is accepted.
  EXPECT_NO_THROW(PLAGR_CHECK_SERIES("ok", 1, std::vector<float>{3.0f}));
  EXPECT_NO_THROW(PLAGR_CHECK_SERIES("ok", 3, std::vector<float>{0.0f, 0.5f, 9.0f}));
}
