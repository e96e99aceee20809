/*
 * Checks the calendar and clock routines of the time library against references computed here or
 * written out by hand. A small calendar, counted day by day, supplies the expected dates for day
 * numbers and days of the year, so a slip in a closed formula cannot hide in its own inverse.
 * Later tests cover clock readings, dates packed into one integer, the start-up ramp and the exact
 * bytes of the time texts. Input the library refuses is expected to throw RunStop, and
 * CapturedMessages collects what went to the screen and the diagnostic file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <functional>

#include "support/test_support.h"
#include "utilities/time_lib.h"

namespace {

// The proleptic Gregorian calendar counted day by day, independent of the
// closed-form day-number formulas.
bool gregorian_leap(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }
// The month must be 1 to 12, as it indexes the table without a check. February of a leap year is
// answered before the table is read: 2000 gives 29, while 1900 falls through to 28.
int month_length(int y, int m) {
  static const int len[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && gregorian_leap(y) ? 29 : len[m - 1];
}
int year_length(int y) { return gregorian_leap(y) ? 366 : 365; }

}  // namespace

TEST(TimeCalendar, day_numbers_follow_the_gregorian_calendar_1800_to_2200) {
  // Day number of 1800-01-01: the days from it to 1899-12-30, counted back.
  int days_before = 0;
  // The 99 whole years 1800 to 1898 hold 24 leap days, 1800 not being a leap year, which makes
  // 36159 days. The 363 days of 1899 bring that to 36522, so the count below starts at -36522.
  for (int y = 1800; y <= 1898; ++y) days_before += year_length(y);
  days_before += 363;  // 1899-01-01 to 1899-12-30
  int jd = -days_before;
  int checked = 0;
  for (int y = 1800; y <= 2200; ++y) {
    for (int m = 1; m <= 12; ++m) {
      // The day number advances with the day and is not reset at a month or year end, so a single
      // wrong month length would shift every later comparison.
      for (int d = 1; d <= month_length(y, m); ++d, ++jd) {
        ASSERT_EQ(JULDAY(y, m, d), jd) << y << "-" << m << "-" << d;
        int yy = 0, mm = 0, dd = 0;
        GREGDATE(jd, yy, mm, dd);
        // Packing the date into one integer compares three values in one assertion: 29 February
        // 2000 is 20000229. Month and day stay below 100, so two valid dates cannot collide.
        ASSERT_EQ(yy * 10000 + mm * 100 + dd, y * 10000 + m * 100 + d) << "day number " << jd;
        ++checked;
      }
    }
  }
  // Guards against loops that end early. From 1800 to 2200 there are 101 multiples of four, less
  // the century years 1800, 1900, 2100 and 2200.
  EXPECT_EQ(checked, 401 * 365 + 97);  // 97 leap days in 1800-2200
}

TEST(TimeCalendar, day_numbers_of_published_dates) {
  struct Case {
    int y, m, d, jd;
  };
  // Subtracting 2415019 turns a Julian day number into this count: 2451545 becomes 36526 and
  // 2400001 becomes -15018. The row for 2100 takes its expected number from JULDAY itself, so it
  // fixes only that 1 March directly follows 28 February.
  const Case cases[] = {
      {1899, 12, 30, 0},
      {1900, 1, 1, 2},
      {1900, 3, 1, 61},                  // 1900 has no 29 February
      {2000, 1, 1, 36526},               // Julian day number 2451545
      {1858, 11, 17, 2400001 - 2415019}, // modified Julian day 0
      {1970, 1, 1, 25569},               // the spreadsheet serial of the Unix epoch
      {2100, 3, 1, JULDAY(2100, 2, 28) + 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JULDAY(c.y, c.m, c.d), c.jd) << c.y << "-" << c.m << "-" << c.d;
    int y = 0, m = 0, d = 0;
    GREGDATE(c.jd, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
  }
}

TEST(TimeCalendar, date_with_time_of_day_round_trips_to_the_second) {
  EXPECT_EQ(CALENDAR2JULIAN(2000, 1, 1, 12, 0, 0), 36526.5);
  int y, mo, d, h, mi, s;
  JULIAN2CALENDAR(36526.5, y, mo, d, h, mi, s);
  EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s}), std::vector<int>({2000, 1, 1, 12, 0, 0}));

  // 08:00 on day 42000, which a single-precision day number turns into 07:58:07.
  GREGDATE(42000, y, mo, d);
  // The date is copied because y, mo and d are overwritten by the conversions that follow.
  const int y0 = y, m0 = mo, d0 = d;
  JULIAN2CALENDAR(CALENDAR2JULIAN(y0, m0, d0, 8, 0, 0), y, mo, d, h, mi, s);
  EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s}), std::vector<int>({y0, m0, d0, 8, 0, 0}));

  // Every second of that day and a few seconds of other dates, including the last
  // second of a year and dates before 1899-12-30.
  for (int sec = 0; sec < 86400; ++sec) {
    // The second of the day is split into a clock time, for example 45015 into 12:30:15. Most such
    // times have no exact binary fraction of a day, so a value falling just short could be cut to
    // the second before; running through the whole day exposes that.
    JULIAN2CALENDAR(CALENDAR2JULIAN(y0, m0, d0, sec / 3600, sec / 60 % 60, sec % 60), y, mo, d, h, mi, s);
    ASSERT_EQ(h * 3600 + mi * 60 + s, sec);
    ASSERT_EQ(d, d0) << sec;
  }
  const int dates[][6] = {{1999, 12, 31, 23, 59, 59}, {1800, 1, 1, 0, 0, 1}, {2200, 12, 31, 7, 0, 0},
                          {1899, 12, 29, 18, 30, 0},  {2100, 2, 28, 23, 59, 59}};
  for (const auto& t : dates) {
    JULIAN2CALENDAR(CALENDAR2JULIAN(t[0], t[1], t[2], t[3], t[4], t[5]), y, mo, d, h, mi, s);
    EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s}), std::vector<int>(t, t + 6));
  }
  // A fraction of a second is cut, not rounded: 12:00:00.7 is 12:00:00.
  JULIAN2CALENDAR(36526.5 + 0.7 / 86400.0, y, mo, d, h, mi, s);
  EXPECT_EQ(h * 3600 + mi * 60 + s, 12 * 3600);
  // A day number stored in single precision keeps its own instant.
  JULIAN2CALENDAR(42000.0f + 85.0f / 256.0f, y, mo, d, h, mi, s);
  // Near 42000 single precision steps by 1/256 day, so this instant is stored exactly. One step is
  // 337.5 s; the integer division 85 / 2 gives 42 and drops the half second, leaving 28687 s, or
  // 07:58:07.
  EXPECT_EQ(h * 3600 + mi * 60 + s, 85 * 337 + 85 / 2);  // 85/256 day = 28687.5 s
}

TEST(TimeCalendar, day_number_that_is_no_date_stops_the_run) {
  CapturedMessages cap;
  int y, mo, d, h, mi, s;
  // NaN compares false with every bound, so a plain test for too small or too large would let it
  // through. The second value is finite but far beyond the range of an integer day.
  EXPECT_THROW(JULIAN2CALENDAR(std::nan(""), y, mo, d, h, mi, s), RunStop);
  EXPECT_THROW(JULIAN2CALENDAR(1e300, y, mo, d, h, mi, s), RunStop);
  EXPECT_NE(cap.diag_file().find("ERROR: Invalid day number:"), std::string::npos);
}

TEST(TimeCalendar, clock_seconds_of_a_date) {
  // The fourth value is the offset from universal time in minutes, and it does not enter the
  // result: one day, one second and 500 ms give 86401.5 despite the -300.
  EXPECT_DOUBLE_EQ(TIME_JUL({1899, 12, 31, -300, 0, 0, 1, 500}), 86401.5);
  EXPECT_DOUBLE_EQ(TIME_JUL({2000, 1, 1, 60, 12, 30, 15, 250}), 36526.0 * 86400.0 + 45015.25);

  // The current local time against the C library's clock shifted by the local offset.
  const double now = TIME_JUL();
  const std::time_t tt = std::time(nullptr);
  std::tm lt{};
  localtime_r(&tt, &lt);
  // Day 25569 is the start of the Unix epoch, and tm_gmtoff is in seconds east of universal time.
  // The tolerance of 2 s covers the two separate clock readings and the whole seconds of
  // std::time.
  const double expect = 25569.0 * 86400.0 + static_cast<double>(tt) + static_cast<double>(lt.tm_gmtoff);
  EXPECT_NEAR(now, expect, 2.0);
  const DateTimeValues v = TIME_LOCAL_VALUES();
  EXPECT_EQ(v[3], lt.tm_gmtoff / 60);
}

TEST(TimeCalendar, processor_time_grows_with_work) {
  const double c0 = TIME_CPU();
  const double w0 = TIME_CLOCK();
  // The volatile variable keeps the loop's arithmetic from being optimised away.
  volatile double x = 0.0;
  while (TIME_CPU() - c0 < 0.02) x = x + std::sqrt(x + 1.0);
  EXPECT_GE(TIME_CPU() - c0, 0.02);
  EXPECT_GT(TIME_CLOCK(), w0);
}

TEST(TimeCalendar, day_of_year_gives_month_and_day_with_the_gregorian_leap_rule) {
  struct Case {
    int year, jday, month, day;
  };
  // Day 60 tells the leap rule apart: 31 + 29 makes it 29 February in 2000 and 2004, but 1 March
  // in 1900, 2001 and 2100.
  const Case cases[] = {
      {2000, 60, 2, 29}, {2001, 60, 3, 1}, {2100, 60, 3, 1}, {1900, 60, 3, 1}, {2004, 60, 2, 29},
      {2000, 366, 12, 31}, {2001, 365, 12, 31}, {2001, 1, 1, 1}, {2001, 31, 1, 31}, {2001, 32, 2, 1},
  };
  for (const auto& c : cases) {
    int m = 0, d = 0;
    JULIANDAY2CALENDARMONTHDAY(c.year, c.jday, m, d);
    EXPECT_EQ(m * 100 + d, c.month * 100 + c.day) << c.year << " day " << c.jday;
  }
  // Every day of every year 1800-2200 against the calendar counted day by day.
  for (int y = 1800; y <= 2200; ++y) {
    int m = 1, d = 1;
    for (int jday = 1; jday <= year_length(y); ++jday) {
      int mm = 0, dd = 0;
      JULIANDAY2CALENDARMONTHDAY(y, jday, mm, dd);
      ASSERT_EQ(mm * 100 + dd, m * 100 + d) << y << " day " << jday;
      // After 31 December the month becomes 13, but the loop ends there, so month_length is not
      // called with it.
      if (++d > month_length(y, m)) {
        d = 1;
        ++m;
      }
    }
  }
}

TEST(TimeCalendar, day_of_year_outside_its_year_stops_the_run) {
  // Both ends of the range are tried, and the upper one depends on the year: day 366 is accepted
  // for 2000 and refused for 2001 and 2100.
  const int bad[][2] = {{2000, 0}, {2000, -5}, {2000, 367}, {2001, 366}, {2100, 366}};
  for (const auto& b : bad) {
    CapturedMessages cap;
    int m = 0, d = 0;
    EXPECT_THROW(JULIANDAY2CALENDARMONTHDAY(b[0], b[1], m, d), RunStop) << b[0] << " " << b[1];
  }
  CapturedMessages cap;
  int m = 0, d = 0;
  EXPECT_THROW(JULIANDAY2CALENDARMONTHDAY(2000, 0, m, d), RunStop);
  const std::string want = "\nERROR: Invalid Julian Day:\n Year:         2000 , Julein day:            0\n";
  EXPECT_EQ(cap.screen(), want);
  EXPECT_EQ(cap.diag_file(), want);
}

TEST(TimeCalendar, date_index_splits_by_its_number_of_digits) {
  struct Case {
    int index, year, month, day, hour, status;
  };
  // The digits are read from the right as hour, day and month, with the rest as the year: 5063012
  // is 2005-06-30 12 h. Five or six digits leave no year and give 2000. Two-digit years up to 30
  // fall in the 2000s, and 31 gives 1931. Nine digits start with a four-digit year and leave one
  // digit for the hour. Four digits or fewer are returned as a year with status -1.
  const Case cases[] = {
      {2015, 2015, 0, 0, 0, -1},       {9999, 9999, 0, 0, 0, -1},       {-5, -5, 0, 0, 0, -1},
      {0, 0, 0, 0, 0, -1},             {10115, 2000, 1, 1, 15, 0},      {123115, 2000, 12, 31, 15, 0},
      {5063012, 2005, 6, 30, 12, 0},   {15063012, 2015, 6, 30, 12, 0},  {75063012, 1975, 6, 30, 12, 0},
      {30063012, 2030, 6, 30, 12, 0},  {31063012, 1931, 6, 30, 12, 0},  {201506301, 2015, 6, 30, 1, 0},
      {2015063012, 2015, 6, 30, 12, 0},
  };
  for (const auto& c : cases) {
    // The starting values differ from the expected ones, so an output left unset shows up.
    int y = -1, mo = -1, d = -1, h = -1, mi = -1, s = -1, st = 9;
    INDEX2CALENDAR(c.index, y, mo, d, h, mi, s, st);
    EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s, st}),
              std::vector<int>({c.year, c.month, c.day, c.hour, 0, 0, c.status}))
        << c.index;
  }
}

TEST(TimeCalendar, ramp_rises_from_zero_to_one_over_its_duration) {
  EXPECT_FLOAT_EQ(RAMP_FUNC(0.0f, 24.0f), 0.0f);
  EXPECT_FLOAT_EQ(RAMP_FUNC(12.0f, 24.0f), 0.5f);
  // The expected values lie on 0.5 - 0.5 cos(pi t / T): a quarter of the way gives about 0.146,
  // and three quarters about 0.854.
  EXPECT_NEAR(RAMP_FUNC(6.0f, 24.0f), 0.5 - 0.5 * std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(RAMP_FUNC(18.0f, 24.0f), 0.5 + 0.5 * std::sqrt(0.5), 1e-6);
  EXPECT_FLOAT_EQ(RAMP_FUNC(24.0f, 24.0f), 1.0f);
  EXPECT_FLOAT_EQ(RAMP_FUNC(48.0f, 24.0f), 1.0f);
  // A ramp of no length is complete at once and never divides by zero.
  EXPECT_FLOAT_EQ(RAMP_FUNC(0.0f, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(RAMP_FUNC(3.0f, -1.0f), 1.0f);
}

TEST(TimeTexts, calendar_texts_byte_for_byte) {
  CapturedMessages cap;
  // A first argument of 0 sets no length limit. The year is right-aligned in six columns, and the
  // time and milliseconds appear only when they are passed.
  EXPECT_EQ(TIME_CAL2STR(0, 2015, 6, 30, 12, 5, 9), "  2015-06-30 12:05:09");
  EXPECT_EQ(TIME_CAL2STR(40, 2015, 6, 30, 12, 5, 9, 7), "  2015-06-30 12:05:09.007");
  EXPECT_EQ(TIME_CAL2STR(0, 1899, 12, 30), "  1899-12-30");
  EXPECT_EQ(TIME_CAL2STR(12, 985, 1, 2), "   985-01-02");
  EXPECT_EQ(cap.screen(), "");
}

TEST(TimeTexts, elapsed_time_texts_byte_for_byte) {
  struct Case {
    double secs;
    const char* text;
  };
  // Hours are not carried into days, and leading units that are zero are left out. The split comes
  // before the rounding, so 59.9996 s prints as 60.000 s and not as one minute.
  const Case cases[] = {
      {3725.5, "1 hrs, 2 min,   5.500 s"},
      {90005.5, "25 hrs, 0 min,   5.500 s"},
      {59.25, " 59.250 s"},
      {0.0004, "  0.000 s"},
      {-30.0, "-30.000 s"},
      {59.9996, " 60.000 s"},
      {125.0, "2 min,   5.000 s"},
      {86400.0 * 3 + 61.25, "72 hrs, 1 min,   1.250 s"},
  };
  CapturedMessages cap;
  for (const auto& c : cases) EXPECT_EQ(TIME_SEC2STR(c.secs), c.text) << c.secs;
  EXPECT_EQ(cap.screen(), "");

  long long days = 0;
  int h = 0, m = 0, s = 0, ms = 0;
  TIME_S2DHS(90005.5, days, h, m, s, ms);
  EXPECT_EQ(std::vector<long long>({days, h, m, s, ms}), std::vector<long long>({1, 1, 0, 5, 500}));
}

TEST(TimeTexts, text_too_long_for_its_field_warns_and_comes_back_blank) {
  struct Case {
    // Stored as a callable so that the routine runs only once the loop has its CapturedMessages in
    // place.
    std::function<std::string()> call;
    const char* warning;
  };
  // The date with its time takes 21 characters, so a field of 20 is one too short.
  const Case cases[] = {
      {[] { return TIME_CAL2STR(10, 2015, 6, 30); }, "Could not convert calendar to string in time_cal2str()"},
      {[] { return TIME_CAL2STR(20, 2015, 6, 30, 12, 5, 9); },
       "Could not convert calendar to string in time_cal2str()"},
      {[] { return TIME_SEC2STR(3725.5, 10); }, "Could not convert time to string in time_sec2str()"},
  };
  for (const auto& c : cases) {
    CapturedMessages cap;
    EXPECT_EQ(c.call(), "");
    const std::string want = std::string("\nWARNING: ") + c.warning + "\n\n";
    EXPECT_EQ(cap.screen(), want);
    EXPECT_EQ(cap.diag_file(), want);
  }
  // A text that just fits is kept.
  CapturedMessages cap;
  EXPECT_EQ(TIME_CAL2STR(12, 2015, 6, 30), "  2015-06-30");
  EXPECT_EQ(cap.screen(), "");
}

TEST(TimeTexts, durations_without_a_finite_value_give_a_starred_field) {
  // The seconds fill seven columns, which infinity turns into seven stars; no hours or minutes are
  // split off.
  EXPECT_EQ(TIME_SEC2STR(INFINITY), "******* s");
  EXPECT_EQ(TIME_SEC2STR(std::nan("")), "    NaN s");
}
