// The timing rule of the statistics groups on the clock the time stepping advances:
// the step ends at which a group samples and writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statistics/statistics.h"

namespace {

struct Period {
  double end_hours;  // the clock at the write, in hours
  int samples;       // samples folded into the write
};

// Step ends from `start` s, each `dt` s later (summed in double precision, as the time
// stepping does) up to `duration` s, the first call before any step: the writes with
// their sample counts.
std::vector<Period> periods(const STAT_WINDOW& w, double start, double dt, double duration, bool after_start = false) {
  std::vector<Period> out;
  int count = 0;
  double t = start;
  for (;;) {
    if (STAT_SAMPLE_DUE(w, t, after_start)) {
      ++count;
      if (STAT_WRITE_DUE(w, t)) {
        out.push_back({t / 3600.0, count});
        count = 0;
      }
    }
    if (!(duration > t + 0.5 * dt)) break;
    t += dt;
  }
  return out;
}

// A window of the given start, end of the first period and interval (s), its card
// text empty.
STAT_WINDOW window(float tstart, float tend, float tinterval) {
  STAT_WINDOW w;
  w.TSTART = tstart;
  w.TEND = tend;
  w.TINTERVAL = tinterval;
  return w;
}

}  // namespace

// Steps of 0.1 s and 0.3 s summed over five hours land a rounding error before or
// after each hour; a window of 0 to 1 h still writes at every hour with the samples
// of that hour.
TEST(StatTiming, short_steps_summed_over_hours_never_miss_a_period) {
  for (const double dt : {0.1, 0.3}) {
    const std::vector<Period> p = periods({0.0f, 3600.0f, 1.0f}, 0.0, dt, 5.0 * 3600.0);
    ASSERT_EQ(p.size(), 6u) << dt;
    EXPECT_EQ(p[0].samples, 1) << dt;
    for (int k = 1; k <= 5; ++k) {
      EXPECT_NEAR(p[static_cast<std::size_t>(k)].end_hours, k, 1e-6) << dt;
      EXPECT_EQ(p[static_cast<std::size_t>(k)].samples, static_cast<int>(3600.0 / dt + 0.5)) << dt;
    }
  }
}

TEST(StatTiming, writes_fall_on_the_step_ends_that_meet_a_multiple_of_the_period) {
  struct Case {
    std::string what;
    STAT_WINDOW w;
    double dt, duration;
    std::vector<Period> expected;
  };
  const std::vector<Case> cases = {
      {"600 s steps", window(0.0f, 3600.0f, 600.0f), 600.0, 7200.0, {{0.0, 1}, {1.0, 6}, {2.0, 6}}},
      // No step before 7 h ends on a whole hour.
      {"700 s steps", window(0.0f, 3600.0f, 700.0f), 700.0, 25200.0, {{0.0, 1}, {7.0, 36}}},
      // A step ending on the start writes its one sample at once.
      {"start on a step end", window(3600.0f, 7200.0f, 600.0f), 600.0, 10800.0, {{1.0, 1}, {2.0, 6}, {3.0, 6}}},
      // Sampling goes on after the end of the first period.
      {"past the end", window(0.0f, 1800.0f, 600.0f), 600.0, 5400.0, {{0.0, 1}, {0.5, 3}, {1.0, 3}, {1.5, 3}}},
      // A window without length writes every sample.
      {"no length",
       window(1200.0f, 1200.0f, 600.0f),
       600.0,
       3000.0,
       {{1200.0 / 3600, 1}, {1800.0 / 3600, 1}, {2400.0 / 3600, 1}, {3000.0 / 3600, 1}}},
      // Before its start a group neither samples nor writes.
      {"late start",
       window(1200.0f, 3000.0f, 600.0f),
       600.0,
       7200.0,
       {{1200.0 / 3600, 1}, {3000.0 / 3600, 3}, {4800.0 / 3600, 3}, {6600.0 / 3600, 3}}},
  };
  for (const Case& c : cases) {
    const std::vector<Period> p = periods(c.w, 0.0, c.dt, c.duration);
    ASSERT_EQ(p.size(), c.expected.size()) << c.what;
    for (std::size_t k = 0; k < p.size(); ++k) {
      EXPECT_NEAR(p[k].end_hours, c.expected[k].end_hours, 1e-9) << c.what << " write " << k;
      EXPECT_EQ(p[k].samples, c.expected[k].samples) << c.what << " write " << k;
    }
  }
}

// The tolerance is a millisecond either side of the multiple: 2 ms off is no write.
TEST(StatTiming, a_step_end_two_milliseconds_off_the_multiple_does_not_write) {
  const STAT_WINDOW w{0.0f, 3600.0f, 600.0f};
  EXPECT_TRUE(STAT_WRITE_DUE(w, 3600.0009));
  EXPECT_TRUE(STAT_WRITE_DUE(w, 3599.9991));
  EXPECT_FALSE(STAT_WRITE_DUE(w, 3600.002));
  EXPECT_FALSE(STAT_WRITE_DUE(w, 3599.998));
  // Sampling starts a millisecond before the start, for the sediment group too.
  const STAT_WINDOW s{600.0f, 1200.0f, 60.0f};
  EXPECT_TRUE(STAT_SAMPLE_DUE(s, 599.9995));
  EXPECT_FALSE(STAT_SAMPLE_DUE(s, 599.998));
  EXPECT_TRUE(STAT_SAMPLE_DUE(s, 600.0, true));
  EXPECT_FALSE(STAT_SAMPLE_DUE(s, 599.998, true));
}
