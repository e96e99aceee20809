// Day numbers, calendar dates, clock and processor time, the start-up ramp and the
// time texts.
#include "utilities/time_lib.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "utilities/tav_def.h"

namespace {

// Day number of 4713 BC January 1 (Julian day 0): the inverse formula holds from there.
constexpr long long FIRST_DAY = -2415019;
// About the year 275000; beyond it the calendar fields leave the integer range.
constexpr long long LAST_DAY = 100000000;

constexpr double SECONDS_PER_DAY = 86400.0;
constexpr long long MS_PER_DAY = 86400000;

// A text for a caller's field of `len` characters (0: no limit): blank with a warning
// when it does not fit.
std::string fit_field(std::string text, int len, const char* warning) {
  // A text of exactly len characters still fits. The longer TIME_CAL2STR forms ask the shorter
  // ones for their part with len 0, so the limit is applied once, to the whole text.
  if (len > 0 && static_cast<int>(text.size()) > len) {
    DIAG_PRINT_WARNING(warning);
    return std::string();
  }
  return text;
}

}  // namespace

DateTimeValues TIME_LOCAL_VALUES() {
  using namespace std::chrono;
  // Date fields and milliseconds both come from this one reading; a second call to the clock could
  // fall into the next second and disagree with the first.
  const auto now = system_clock::now();
  const std::time_t tt = system_clock::to_time_t(now);
  const auto ms = duration_cast<milliseconds>(now - system_clock::from_time_t(tt)).count();
  std::tm lt{};
  localtime_r(&tt, &lt);
  // The order of the fields matters, since TIME_JUL picks them by index: year, month, day, UTC
  // offset in minutes, hour, minute, second, millisecond. The tm structure counts years from 1900
  // and months from 0, hence the two additions.
  return {lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, static_cast<int>(lt.tm_gmtoff / 60),
          lt.tm_hour,        lt.tm_min,     lt.tm_sec,  static_cast<int>(std::clamp<long long>(ms, 0, 999))};
}

double TIME_CPU() {
  timespec ts{};
  // This clock adds up the processor time of all threads of the process, so in a parallel run it
  // can advance faster than TIME_CLOCK.
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0)
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

double TIME_CLOCK() {
  using namespace std::chrono;
  // A steady clock has an arbitrary zero and ignores changes of the system time: only differences
  // between two calls mean anything.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double TIME_JUL(const DateTimeValues& v) {
  // Seconds of the day from hour, minute, second and millisecond; the UTC offset v[3]
  // is not applied.
  const double secs_of_day = v[4] * 3600.0 + v[5] * 60.0 + v[6] + v[7] * 0.001;
  // Seconds since 1899-12-30 00:00 in the time zone of v: 01:00 on 1899-12-31 gives 86400 + 3600 =
  // 90000.
  return JULDAY(v[0], v[1], v[2]) * SECONDS_PER_DAY + secs_of_day;
}

double TIME_JUL() { return TIME_JUL(TIME_LOCAL_VALUES()); }

int JULDAY(int year, int month, int day) {
  // Fliegel and Van Flandern; the Julian day number shifted so that 1899-12-30 is 0.
  // Every division truncates toward zero.
  const long long y = year, mo = month;
  // a is -1 for January and February and 0 otherwise, which counts those months with the year
  // before and puts the leap day at the end of the counted year.
  const long long a = (mo - 14) / 12;
  // For 1899-12-30 the terms are 30 - 2447094 + 2446809 + 305 - 50 = 0. The integer divisions must
  // keep their order, as each one drops a remainder on purpose.
  const long long jd = day - 2447094LL + 1461 * (y + 4800 + a) / 4 + 367 * (mo - 2 - 12 * a) / 12 -
                       3 * ((y + 4900 + a) / 100) / 4;
  return static_cast<int>(jd);
}

void GREGDATE(int jd, int& year, int& month, int& day) {
  // The inverse formula on the Julian day number JD = jd + 2415019.
  long long l = static_cast<long long>(jd) + 2483588;
  // n counts centuries, i the years within one and j the months from March. For jd = 0 they are
  // 67, 99 and 10, which leads back to 1899-12-30.
  const long long n = 4 * l / 146097;
  l = l - (146097 * n + 3) / 4;
  const long long i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const long long j = 80 * l / 2447;
  day = static_cast<int>(l - 2447 * j / 80);
  l = j / 11;
  month = static_cast<int>(j + 2 - 12 * l);
  year = static_cast<int>(100 * (n - 49) + i + l);
}

double CALENDAR2JULIAN(int year, int month, int day, int hour, int minute, int second) {
  // 1900-01-01 06:00 gives 2 + 0.25 = 2.25.
  return JULDAY(year, month, day) + hour / 24.0 + minute / 1440.0 + second / SECONDS_PER_DAY;
}

void JULIAN2CALENDAR(double jul, int& year, int& month, int& day, int& hour, int& minute, int& second) {
  // Rounding down, not toward zero, keeps the time of day positive before the origin: -0.25 is
  // 18:00 on day -1.
  const double d = std::floor(jul);
  // NaN passes both comparisons with the day limits, so it needs the test of its own.
  if (!std::isfinite(jul) || d < FIRST_DAY || d > LAST_DAY) {
    DIAG_PRINT_ERROR("Invalid day number: ", (ListDirected() << jul).str());
  }
  long long dn = static_cast<long long>(d);
  // Time of day in milliseconds; a rounding up to midnight belongs to the next day.
  long long ms = std::llround((jul - d) * static_cast<double>(MS_PER_DAY));
  if (ms >= MS_PER_DAY) {
    ms -= MS_PER_DAY;
    ++dn;
  }
  GREGDATE(static_cast<int>(dn), year, month, day);
  // Whole seconds are cut only after the rounding to milliseconds; a fraction that falls a hair
  // short of a full second would otherwise lose that second.
  const long long s = ms / 1000;
  hour = static_cast<int>(s / 3600);
  minute = static_cast<int>(s / 60 % 60);
  second = static_cast<int>(s % 60);
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && is_leap_year(year) ? 29 : DAYS[month - 1];
}

void JULIANDAY2CALENDARMONTHDAY(int year, int jday, int& month, int& day) {
  // Days of the year at the end of each month, common and leap years.
  static constexpr int END_COMMON[12] = {31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  static constexpr int END_LEAP[12] = {31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
  // Day 60 is February 29 in 2016 but March 1 in 2017.
  const int* end = is_leap_year(year) ? END_LEAP : END_COMMON;
  // For a day within the year the search below stops by December at the latest, because end[11] is
  // the year's length.
  if (jday < 1 || jday > end[11]) {
    DIAG_PRINT_ERROR("Invalid Julian Day: ",
                     (ListDirected() << "Year: " << year << ", Julein day: " << jday).str());
  }
  month = 1;
  while (jday > end[month - 1]) ++month;
  day = month == 1 ? jday : jday - end[month - 2];
}

bool YYDDD2CALENDAR(std::string_view text, int& year, int& month, int& day) {
  const auto digits = [&](std::size_t from, std::size_t n, int& v) {
    // The size test keeps substr from throwing on a short text; the empty view it gives instead is
    // no number, so the function returns false with the date untouched.
    const auto r = parse_fortran_int(text.size() > from ? text.substr(from, n) : std::string_view());
    if (r) v = static_cast<int>(*r);
    return r.has_value();
  };
  int yy = 0, jday = 0;
  if (!digits(0, 2, yy) || !digits(2, 3, jday)) return false;
  // Two-digit years above 20 belong to the 1900s: "95123" is day 123 of 1995, May 3, while 20
  // means 2020.
  year = yy < 100 ? yy + (yy > 20 ? 1900 : 2000) : yy;
  JULIANDAY2CALENDARMONTHDAY(year, jday, month, day);
  return true;
}

void INDEX2CALENDAR(int index, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& status) {
  minute = 0;
  second = 0;
  const std::string s = std::to_string(index);
  const int nd = static_cast<int>(s.size());
  // Indexes of up to four digits and negative ones are returned as a plain year with status -1.
  // This also keeps nd - 5 inside the table.
  if (index < 0 || nd <= 4) {
    year = index;
    month = day = hour = 0;
    status = -1;
    return;
  }
  // Places of year, month, day and hour by the number of digits (5 to 10).
  static constexpr int WIDTHS[6][4] = {
      {0, 1, 2, 2}, {0, 2, 2, 2}, {1, 2, 2, 2}, {2, 2, 2, 2}, {4, 2, 2, 1}, {4, 2, 2, 2}};
  // Leading zeros are lost in an integer, so the digit count tells how wide the year is: 5022312
  // has seven digits and reads as 2005-02-23, hour 12.
  const int* w = WIDTHS[nd - 5];
  int pos = 0;
  auto take = [&](int width) {
    const int v = width > 0 ? std::stoi(s.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(width))) : 0;
    pos += width;
    return v;
  };
  // The four calls share pos and must stay in this order.
  const int y = take(w[0]);
  month = take(w[1]);
  day = take(w[2]);
  hour = take(w[3]);
  if (w[0] == 4) {
    year = y;
  } else if (w[0] == 2) {
    // 30 becomes 2030 and 31 becomes 1931.
    year = 2000 + y > 2030 ? 1900 + y : 2000 + y;
  } else {
    year = 2000 + y;
  }
  status = 0;
}

bool ON_PERIOD(double t, double period, double tol) {
  // A time just short of a multiple leaves a remainder near the period, so the distance is taken
  // to both sides: 3599.9 with period 3600 is 0.1 away.
  const double r = std::fmod(std::fabs(t), period);
  return std::min(r, period - r) <= tol;
}

int TIME_DECIMALS_APART(double a, double b, int least) {
  // 1.234 and 1.231 from least = 1 agree as 1.2 and 1.23 and part at three decimals. Equal values
  // stop at 6.
  int d = least;
  while (d < 6 && fmt_f(a, 0, d) == fmt_f(b, 0, d)) ++d;
  return d;
}

void TIME_REACH_ADD(TIME_REACH& r, double t, double t0, double dt, double tend, double tol) {
  // Written as a negation so that a NaN step is turned away too. Times at the start or after the
  // end are not counted as asked.
  if (!(dt > 0.0) || t <= t0 + tol || t > tend + tol) return;
  r.asked += 1;
  // The nearest step, but at least the first: with t0 = 0 and dt = 7, a time of 3600 is compared
  // with step 514 at 3598 and counts as missed.
  const double n = std::max(1.0, std::round((t - t0) / dt));
  if (std::fabs(t0 + n * dt - t) < tol) {
    r.reached += 1;
  } else if (r.first_missed < 0.0) {
    r.first_missed = t;
  }
}

float RAMP_FUNC(float t, float tramp) {
  if (!(tramp > 0.0f)) return 1.0f;
  // A half cosine from 0 at t = 0 through 0.5 at tramp / 2 to 1; the min holds it at 1 afterwards.
  return 0.5f - 0.5f * std::cos(CONST_DEF::PI * std::min(t, tramp) / tramp);
}

std::string TIME_CAL2STR(int len, int year, int month, int day) {
  return fit_field("  " + fmt_i(year, 4) + "-" + fmt_i(month, 2, 2) + "-" + fmt_i(day, 2, 2), len,
                   "Could not convert calendar to string in time_cal2str()");
}

std::string TIME_CAL2STR(int len, int year, int month, int day, int hour, int minute, int second) {
  return fit_field(TIME_CAL2STR(0, year, month, day) + " " + fmt_i(hour, 2, 2) + ":" + fmt_i(minute, 2, 2) +
                       ":" + fmt_i(second, 2, 2),
                   len, "Could not convert calendar to string in time_cal2str()");
}

std::string TIME_CAL2STR(int len, int year, int month, int day, int hour, int minute, int second,
                         int millisecond) {
  return fit_field(TIME_CAL2STR(0, year, month, day, hour, minute, second) + "." + fmt_i(millisecond, 3, 3), len,
                   "Could not convert calendar to string in time_cal2str()");
}

void TIME_S2DHS(double secs, long long& days, int& hours, int& minutes, int& seconds, int& millisec) {
  days = 0;
  hours = minutes = seconds = millisec = 0;
  // Durations beyond some ten million years have no day count in the integer range.
  if (!std::isfinite(secs) || std::fabs(secs) >= 1e17) return;
  // Each unit is cut toward zero and taken off before the next: 93784.5 s gives 1 day, 2 hours, 3
  // minutes, 4 seconds and 500 milliseconds.
  days = static_cast<long long>(secs / SECONDS_PER_DAY);
  const double dd = static_cast<double>(days);
  hours = static_cast<int>(secs / 3600.0 - 24.0 * dd);
  minutes = static_cast<int>(secs / 60.0 - 1440.0 * dd - 60.0 * hours);
  const double rest = secs - SECONDS_PER_DAY * dd - 3600.0 * hours - 60.0 * minutes;
  seconds = static_cast<int>(rest);
  millisec = static_cast<int>(std::round((rest - seconds) * 1000.0));
}

std::string TIME_SEC2STR(double secs, int len) {
  const char* warning = "Could not convert time to string in time_sec2str()";
  if (!std::isfinite(secs) || std::fabs(secs) >= 1e17) return fit_field(fmt_f(secs, 7, 3) + " s", len, warning);
  long long days = 0;
  int hours = 0, minutes = 0, seconds = 0, millisec = 0;
  TIME_S2DHS(secs, days, hours, minutes, seconds, millisec);
  // Days are folded into the hours, so 93784.5 s prints as 26 hrs, 3 min and 4.500 s.
  const long long total_hours = days > 0 ? hours + 24 * days : hours;
  // Seconds and milliseconds are joined again before formatting, so a millisec rounded up to 1000
  // carries over: 4 and 1000 print as 5.000.
  const std::string s = fmt_f(seconds + millisec / 1000.0, 7, 3) + " s";
  if (total_hours > 0) return fit_field(fmt_i0(total_hours) + " hrs, " + fmt_i0(minutes) + " min, " + s, len, warning);
  if (minutes > 0) return fit_field(fmt_i0(minutes) + " min, " + s, len, warning);
  return fit_field(s, len, warning);
}
