// Clock and processor time, calendar dates as day numbers, the start-up ramp and the
// time texts of banners and progress lines.
//
// Dates are day numbers counted from 1899-12-30 (day 0) in the proleptic Gregorian
// calendar: 1900-01-01 is day 2, 2000-01-01 day 36526; a day number is the
// astronomical Julian day number minus 2415019. A date with its time of day is a day
// number with fraction held in double precision (a single-precision one resolves only
// 1/256 day for present-day dates); a file layout that stores single precision
// narrows the value only where it is written. Wall-clock instants are seconds since
// 1899-12-30 00:00 local time, in double precision.
//
// All functions are stateless and run on the control thread; the only ones that stop
// the run are JULIANDAY2CALENDARMONTHDAY (a day of year outside its year) and
// JULIAN2CALENDAR (a day number that is not a finite date).
#pragma once

#include <array>
#include <string>
#include <string_view>

// The local date and time as the platform's date-and-time query gives them: year,
// month, day, offset from universal time in minutes, hour, minute, second, millisecond.
using DateTimeValues = std::array<int, 8>;

// The current local date and time.
DateTimeValues TIME_LOCAL_VALUES();

// Processor time used by the program so far (all threads), in seconds.
double TIME_CPU();
// Monotonic wall-clock seconds from an arbitrary origin; only differences count.
double TIME_CLOCK();

// Seconds since 1899-12-30 00:00 of the date and time in `values`; the offset from
// universal time is ignored. Without values the current local date and time.
double TIME_JUL(const DateTimeValues& values);
double TIME_JUL();

// Day number of a calendar date (Fliegel and Van Flandern, integer arithmetic).
int JULDAY(int year, int month, int day);
// Calendar date of a day number; the inverse of JULDAY.
void GREGDATE(int jd, int& year, int& month, int& day);

// Day number with the time of day as fraction.
double CALENDAR2JULIAN(int year, int month, int day, int hour, int minute, int second);
// Calendar fields of a day number with fraction: the instant cut to whole seconds
// (after rounding to the millisecond, so that 08:00 stored as a binary fraction comes
// back as 08:00:00 and not as 07:59:59). A value that is not finite, or lies beyond
// the calendar's reach, stops the run.
void JULIAN2CALENDAR(double jul, int& year, int& month, int& day, int& hour, int& minute, int& second);

// Month and day of month of a day of year (1 = 1 January), with the Gregorian leap
// rule; a day of year outside 1..365 (366) stops the run with "Invalid Julian Day: ".
void JULIANDAY2CALENDARMONTHDAY(int year, int jday, int& month, int& day);
// A start date written as YYDDD ("STARTING_JDATE"): two digits of the year (20 and
// below 20xx, above 19xx) and three of the day of the year; false when either is not an
// integer. A day outside the year stops the run as JULIANDAY2CALENDARMONTHDAY does.
bool YYDDD2CALENDAR(std::string_view text, int& year, int& month, int& day);
// True for Gregorian leap years (divisible by 4, centuries only when divisible by 400).
bool is_leap_year(int year);
// Days of a month (1..12) of a year, with the Gregorian leap rule; 0 for another month.
int days_in_month(int year, int month);

// Date packed in the decimal digits of an integer (time stamps of wave inputs), read
// by its number of digits: MDDHH, MMDDHH, YMMDDHH, YYMMDDHH, YYYYMMDDH, YYYYMMDDHH.
// An index of four digits or fewer, or a negative one, is the year alone (status -1);
// otherwise status 0. Minute and second are always 0.
void INDEX2CALENDAR(int index, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& status);

// Start-up ramp factor 0.5 - 0.5 cos(pi min(t, tramp) / tramp): 0 at t = 0, 1 from
// t = tramp on; t and tramp in the same unit. A ramp of zero length or less is
// complete (factor 1).
float RAMP_FUNC(float t, float tramp);

// True when the time t lies within `tol` of a whole multiple of `period` (> 0), on
// either side: the due test of output written every period on the double clock, where
// a sum of steps such as 0.1 s lands a rounding error before or after the multiple.
bool ON_PERIOD(double t, double period, double tol);

// Two different times in fixed-point text: the fewest decimals, `least` or more, that
// show them apart (at most 6, a few milliseconds of an hour).
int TIME_DECIMALS_APART(double a, double b, int least);

// Times asked of a run whose steps of `dt` end at t0 + n dt (n = 1, 2, ...) up to `tend`
// (all in seconds): a time is reached when a step end lies within `tol` of it. Output due
// only at a step that ends within a tolerance of its time is never written at the others.
struct TIME_REACH {
  int asked = 0;              // times after t0 up to the end of the run
  int reached = 0;            // those a step end reaches
  double first_missed = -1.0; // the first time no step end reaches, -1 none
};
void TIME_REACH_ADD(TIME_REACH& r, double t, double t0, double dt, double tend, double tol);

// Date text: two blanks, the year in four places, "-", month and day as two digits;
// with a second also " hh:mm:ss" (hour and minute count only then), with a
// millisecond too ".mmm". 30 June 2015 12:05:09 gives "  2015-06-30 12:05:09".
// `len` > 0 is the length of the caller's text field: a text that does not fit warns
// "Could not convert calendar to string in time_cal2str()" and comes back empty.
// len = 0 sets no limit.
std::string TIME_CAL2STR(int len, int year, int month, int day);
std::string TIME_CAL2STR(int len, int year, int month, int day, int hour, int minute, int second);
std::string TIME_CAL2STR(int len, int year, int month, int day, int hour, int minute, int second,
                         int millisecond);

// Elapsed-time text of a duration in seconds: "<h> hrs, <m> min, <s> s" when the
// whole hours (days counted as 24 hours) are above 0, "<m> min, <s> s" when only the
// minutes are, else "<s> s"; hours and minutes in as many places as they need, the
// seconds with milliseconds right-aligned in 7 places with 3 decimals
// (3725.5 gives "1 hrs, 2 min,   5.500 s"). `len` as for TIME_CAL2STR, with the
// warning "Could not convert time to string in time_sec2str()".
std::string TIME_SEC2STR(double secs, int len = 0);

// Days, hours, minutes, whole seconds and milliseconds (rounded) of a duration.
void TIME_S2DHS(double secs, long long& days, int& hours, int& minutes, int& seconds, int& millisec);
