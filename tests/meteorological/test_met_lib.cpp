// The meteorological library: the drag laws, roughness and height correction against
// their closed forms, and the reader of yearly station files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "input/reader_test_helpers.h"
#include "meteorological/met_lib.h"
#include "support/test_support.h"
#include "utilities/time_lib.h"

namespace fs = std::filesystem;
using reader_test::expect_stop;
using reader_test::stop_of;

namespace {

// Closed forms in double precision.
double hsu(double W, double a = 0.4) {
  if (W <= 30.0) {
    const double d = a / (14.56 - 2.0 * std::log(std::max(W, 0.01)));
    return d * d;
  }
  return std::max(0.00386 - 0.00004 * W, 0.0015);
}
double clamp_cd(double c) { return std::min(std::max(c, 0.00075), 0.00264); }

struct DragCase {
  const char* what;
  std::function<float()> value;
  double closed_form;
  double quoted;     // the value quoted for the law, at its printed precision
  double quoted_tol;
  double rel_tol = 1e-6;  // single precision: exp of an argument near -22 carries ~22 ulp
};

}  // namespace

TEST(MetLib, drag_laws_roughness_and_height_correction_follow_their_closed_forms) {
  const double log_b_floor = std::log(0.001);
  const DragCase cases[] = {
      {"Hsu 0 m/s", [] { return WIND_DRAG_HSU(0.0f); }, hsu(0.0), 0.000283, 5e-7},
      {"Hsu 0.005 m/s", [] { return WIND_DRAG_HSU(0.005f); }, hsu(0.0), 0.000283, 5e-7},
      {"Hsu 1 m/s", [] { return WIND_DRAG_HSU(1.0f); }, hsu(1.0), 0.000755, 5e-7},
      {"Hsu 10 m/s", [] { return WIND_DRAG_HSU(10.0f); }, hsu(10.0), 0.001615, 5e-7},
      {"Hsu 30 m/s", [] { return WIND_DRAG_HSU(30.0f); }, hsu(30.0), 0.002659, 5e-7},
      {"Hsu 40 m/s", [] { return WIND_DRAG_HSU(40.0f); }, hsu(40.0), 0.00226, 5e-6},
      {"Hsu 59 m/s", [] { return WIND_DRAG_HSU(59.0f); }, 0.0015, 0.0015, 5e-6},
      {"Hsu 80 m/s", [] { return WIND_DRAG_HSU(80.0f); }, 0.0015, 0.0015, 5e-6},
      {"Hsu numerator 0.6, 10 m/s", [] { return WIND_DRAG_HSU(10.0f, 0.6f); }, 2.25 * hsu(10.0), 2.25 * 0.001615,
       2e-6},
      {"Hsu numerator 0.6, 40 m/s", [] { return WIND_DRAG_HSU(40.0f, 0.6f); }, hsu(40.0), 0.00226, 5e-6},
      {"Garratt 0", [] { return WIND_DRAG_GARRATT(0.0f); }, 0.00075, 0.00075, 5e-6},
      {"Garratt 10", [] { return WIND_DRAG_GARRATT(10.0f); }, clamp_cd(1.42e-3), 0.00142, 5e-6},
      {"Garratt 30", [] { return WIND_DRAG_GARRATT(30.0f); }, 0.00264, 0.00264, 5e-6},
      {"Large-Pond 3", [] { return WIND_DRAG_LARGE_POND(3.0f); }, 0.00075, 0.00075, 5e-6},
      {"Large-Pond 10", [] { return WIND_DRAG_LARGE_POND(10.0f); }, clamp_cd(1.14e-3), 0.00114, 5e-6},
      {"Large-Pond 40", [] { return WIND_DRAG_LARGE_POND(40.0f); }, 0.00264, 0.00264, 5e-6},
      {"Teeter 10, b 0.0001", [] { return WIND_DRAG_TEETER(10.0f, 0.0001f); },
       std::pow(0.4 / (16.11 - 0.5 * log_b_floor - 2.48 * std::log(10.0)), 2), -1, 0},
      {"Smith-Banke at W1", [] { return WIND_DRAG_COEFF_SMITH_BANKE(5.0f, 5.0f, 25.0f, 0.001f, 0.002f); }, 0.001,
       0.001, 1e-9},
      {"Smith-Banke at W2", [] { return WIND_DRAG_COEFF_SMITH_BANKE(25.0f, 5.0f, 25.0f, 0.001f, 0.002f); }, 0.002,
       0.002, 1e-9},
      {"Smith-Banke halfway", [] { return WIND_DRAG_COEFF_SMITH_BANKE(15.0f, 5.0f, 25.0f, 0.001f, 0.002f); },
       0.0015, -1, 0},
      {"roughness (6, 8)", [] { return WIND_NORMROUGH(6.0f, 8.0f); }, std::exp(1.0 - 0.4 / std::sqrt(hsu(10.0))),
       1.291e-4, 5e-8},
      {"roughness (6, 8) is W^2 exp(-13.56)", [] { return WIND_NORMROUGH(6.0f, 8.0f); }, 100.0 * std::exp(-13.56),
       -1, 0},
      {"roughness (0, 0)", [] { return WIND_NORMROUGH(0.0f, 0.0f); }, std::exp(1.0 - 0.4 / std::sqrt(hsu(0.0))),
       1.3e-10, 5e-12, 3e-6},
      {"height 10 m", [] { return WIND_HEIGHTCORR(10.0f); }, 1.0, 1.0, 0},
      {"height 5 m", [] { return WIND_HEIGHTCORR(5.0f); }, std::pow(2.0, 1.0 / 7.0), 1.1041, 5e-5},
      {"height 20 m", [] { return WIND_HEIGHTCORR(20.0f); }, std::pow(0.5, 1.0 / 7.0), 0.9057, 5e-5},
      {"height 0 m", [] { return WIND_HEIGHTCORR(0.0f); }, std::pow(1000.0, 1.0 / 7.0), 2.683, 5e-4},
      {"height 2 m to 5 m, p 0.11", [] { return WIND_HEIGHTCORR(2.0f, 5.0f, 0.11f); }, std::pow(2.5, 0.11), -1, 0},
  };
  for (const DragCase& c : cases) {
    const double v = c.value();
    EXPECT_NEAR(v, c.closed_form, c.rel_tol * std::fabs(c.closed_form)) << c.what;
    if (c.quoted >= 0.0) { EXPECT_NEAR(v, c.quoted, c.quoted_tol) << c.what << " against its quoted value"; }
  }
  // The two Hsu branches meet at 30 m/s: 0.002659 and 0.00266.
  EXPECT_NEAR(WIND_DRAG_HSU(30.0f), WIND_DRAG_HSU(30.0001f), 2e-6);
}

namespace {

const char* const HEADER =
    "#YY  MM DD hh mm WDIR WSPD GST  WVHT   DPD   APD MWD   PRES  ATMP  WTMP  DEWP  VIS  TIDE\n"
    "#yr  mo dy hr mn degT m/s  m/s     m   sec   sec degT   hPa  degC  degC  degC   mi    ft\n";

std::string record(int y, int mo, int d, int h, int mi, double dir, double spd, double pres = 1013.2) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "%4d %02d %02d %02d %02d %5.0f %5.1f  9.0 99.00 99.00 99.00 999 %6.1f 999.0 999.0\n",
                y, mo, d, h, mi, dir, spd, pres);
  return buf;
}

struct StationRead {
  int n = 0;
  Array1<float> t, s, d, p;
};

StationRead read(const fs::path& dir, double start, double hours, bool pres = false) {
  StationRead r;
  READ_STDMETFILE("ABC", dir.string() + "/", start, start + hours / 24.0, r.n, r.t, r.s, r.d, pres ? &r.p : nullptr);
  return r;
}

}  // namespace

TEST(MetLib, a_day_across_the_new_year_reads_both_yearly_files) {
  const fs::path dir = scratch_dir("stdmet_year");
  // Hourly records from 10:00 on 31 December 2008 to 14:00 on 1 January 2009, with a
  // missing direction at 14:00 and a missing speed at 16:00.
  std::string y08 = HEADER, y09 = HEADER;
  for (int h = 10; h <= 23; ++h)
    y08 += record(2008, 12, 31, h, 0, h == 14 ? 999 : 180 + h, h == 16 ? 99 : h, h == 18 ? 9999 : 1010);
  for (int h = 0; h <= 14; ++h) y09 += record(2009, 1, 1, h, 0, 200 + h, 30 + h);
  write_file(dir / "ABCh2008.txt", y08);
  write_file(dir / "ABCh2009.txt", y09);
  const double start = CALENDAR2JULIAN(2008, 12, 31, 12, 0, 0);
  const StationRead r = read(dir, start, 24.0, true);
  // 11:00 (the hour before: time 0, replaced by 12:00 at the same time), 12:00..23:00
  // less the two missing ones, 00:00..13:00 of 2009 (up to an hour after the end).
  ASSERT_EQ(r.n, 12 - 2 + 14);
  EXPECT_FLOAT_EQ(r.t(1), 0.0f);
  EXPECT_FLOAT_EQ(r.s(1), 12.0f);  // the record at the start stands over the one before it
  EXPECT_FLOAT_EQ(r.t(2), 1.0f);
  EXPECT_FLOAT_EQ(r.s(2), 13.0f);
  EXPECT_FLOAT_EQ(r.t(3), 3.0f);  // 14:00 (direction missing) is dropped
  EXPECT_FLOAT_EQ(r.t(4), 5.0f);  // so is 16:00 (speed missing)
  EXPECT_FLOAT_EQ(r.p(5), 9999.0f);  // an unusual pressure with a valid wind is kept
  EXPECT_FLOAT_EQ(r.t(r.n), 25.0f);
  EXPECT_FLOAT_EQ(r.s(r.n), 43.0f);
  EXPECT_FLOAT_EQ(r.d(r.n), 213.0f);
}

TEST(MetLib, ten_minute_records_are_all_kept_at_their_own_times) {
  const fs::path dir = scratch_dir("stdmet_10min");
  std::string y = HEADER;
  // Three days of 10-minute records: far more than one a simulated hour.
  for (int d = 1; d <= 3; ++d)
    for (int h = 0; h < 24; ++h)
      for (int mi = 0; mi < 60; mi += 10) y += record(2010, 3, d, h, mi, 90, 5 + mi / 10);
  write_file(dir / "ABCh2010.txt", y);
  const double start = CALENDAR2JULIAN(2010, 3, 1, 6, 0, 0);
  const StationRead r = read(dir, start, 48.0);
  // From 05:00 (the hour before the start, all at time 0, the 06:00 record standing)
  // to 07:00 on 3 March.
  ASSERT_EQ(r.n, 1 + 6 * 49);
  for (int k = 2; k <= r.n; ++k) {
    EXPECT_NEAR(r.t(k) - r.t(k - 1), 1.0f / 6.0f, 2e-5f) << k;
    EXPECT_NEAR(r.t(k), (k - 1) / 6.0, 5e-5) << k;
  }
  EXPECT_FLOAT_EQ(r.s(1), 5.0f);
  EXPECT_FLOAT_EQ(r.s(2), 6.0f);
}

// Lines that are no record (a missing-value marker, an hour of 25) are skipped with one
// warning for the file, naming the first of them.
TEST(MetLib, malformed_lines_are_reported_once_and_reading_goes_on) {
  const fs::path dir = scratch_dir("stdmet_bad");
  std::string y = HEADER;
  y += record(2011, 6, 1, 0, 0, 10, 1);
  y += "2011 06 01 01 00  MM   2.0  9.0 99.00 99.00 99.00 999 1010.0\n";
  y += record(2011, 6, 1, 2, 0, 30, 3);
  y += record(2011, 6, 1, 25, 0, 40, 4);
  write_file(dir / "ABCh2011.txt", y);
  CapturedMessages cap;
  const StationRead r = read(dir, CALENDAR2JULIAN(2011, 6, 1, 0, 0, 0), 3.0);
  ASSERT_EQ(r.n, 2);
  EXPECT_FLOAT_EQ(r.t(2), 2.0f);
  EXPECT_FLOAT_EQ(r.s(2), 3.0f);
  const std::string s = cap.screen();
  expect_in_order(s, {"WARNING: Could not read 2 records of Met Station File: ", "ABCh2011.txt",
                      "  First: line 4 of ", "ABCh2011.txt: 2011 06 01 01 00  MM", "  The lines are skipped"});
  EXPECT_EQ(s.find("WARNING", s.find("WARNING") + 1), std::string::npos) << s;
}

TEST(MetLib, a_missing_yearly_file_or_a_period_without_records_stops_the_run) {
  const fs::path dir = scratch_dir("stdmet_stop");
  std::string y = HEADER + record(2012, 1, 1, 0, 0, 10, 1);
  write_file(dir / "ABCh2012.txt", y);
  const double start = CALENDAR2JULIAN(2012, 12, 31, 12, 0, 0);
  expect_stop([&] { read(dir, start, 24.0); }, {"ERROR: Could not find Met Station File:", "ABCh2013.txt"},
              "second year missing");
  expect_stop([&] { read(dir, CALENDAR2JULIAN(2012, 6, 1, 0, 0, 0), 24.0); },
              {"ERROR: No valid data found for Met Station:\nABC\n Remove station or replace with another",
               "  Files read: ", "ABCh2012.txt", "  No record lies within the run"},
              "all records before the period");
  // A file of unreadable records: the message names the first line not read.
  const double june = CALENDAR2JULIAN(2012, 6, 1, 0, 0, 0);
  write_file(dir / "ABCh2012.txt", HEADER + std::string("2012 06 01 00 00 10 nan 9.0 99 99 99 999 1010\n"));
  expect_stop([&] { read(dir, june, 24.0); },
              {"No valid data found for Met Station:", "  First line not read: line 3 of ", "ABCh2012.txt: 2012 06 01 00 00 10 nan",
               "five integers"},
              "records that are not numbers");
}

// Lines ended by carriage returns alone are lines: the file gives its records as one of
// line feeds does.
TEST(MetLib, a_station_file_of_lines_ended_by_carriage_returns_alone_gives_its_records) {
  const fs::path dir = scratch_dir("stdmet_cr");
  std::string cr = HEADER + record(2012, 6, 1, 0, 0, 10, 1) + record(2012, 6, 1, 1, 0, 20, 2);
  std::replace(cr.begin(), cr.end(), '\n', '\r');
  write_file(dir / "ABCh2012.txt", cr);
  const StationRead r = read(dir, CALENDAR2JULIAN(2012, 6, 1, 0, 0, 0), 24.0);
  ASSERT_EQ(r.n, 2);
  EXPECT_FLOAT_EQ(r.t(2), 1.0f);
  EXPECT_FLOAT_EQ(r.s(2), 2.0f);
  EXPECT_FLOAT_EQ(r.d(2), 20.0f);
}

// A field snapshot read from a binary file can hold values that are not numbers; the
// first one stops the run naming file, time and point, and a finite snapshot passes.
TEST(MetLib, a_field_value_that_is_not_a_number_stops_the_run_naming_its_point) {
  Array2<float> u(2, 3, 1.0f), v(2, 3, -1.0f), p(2, 3, 101000.0f);
  const reader_test::Stop calm = stop_of([&] {
    MET_CHECK_FIELD_SNAPSHOT("winds.bin", 6.0, "winds", u, &v);
    MET_CHECK_FIELD_SNAPSHOT("winds.bin", 6.0, "pressures", p, nullptr);
  });
  EXPECT_FALSE(calm.stopped) << calm.screen;
  v(2, 3) = std::nanf("");
  expect_stop([&] { MET_CHECK_FIELD_SNAPSHOT("winds.bin", 6.0, "winds", u, &v); },
              {"ERROR: Field winds that are not numbers in: winds.bin", "  Snapshot at 6 hrs, row 2, column 3: 1, NaN"},
              "wind");
  p(1, 2) = -std::numeric_limits<float>::infinity();
  expect_stop([&] { MET_CHECK_FIELD_SNAPSHOT("storm.pre", 12.5, "pressures", p, nullptr); },
              {"ERROR: Field pressures that are not numbers in: storm.pre",
               "  Snapshot at 12.5 hrs, row 1, column 2: -Infinity"},
              "pressure");
}
