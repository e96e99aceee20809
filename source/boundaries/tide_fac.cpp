// Nodal factors and equilibrium arguments from the orbital elements of the moon and sun.
//
// The mean longitudes are linear in the hour, the day and the year counted from 1900
// (leap days counted by (Y - 1901)/4); the nodal terms follow from the inclination I
// of the moon's orbit to the equator, which swings between 18.3 and 28.6 degrees over
// the 18.6-year revolution of the node N.
#include "boundaries/tide_fac.h"

#include <cmath>
#include <numbers>

#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

// Turns a run's start date and length into a speed, nodal factor and equilibrium argument for each
// requested constituent. TIDE_FAC converts the date to a day of the year, has NFACS and GTERMS
// evaluate the whole set from ORBIT's elements, then picks entries by name. The link between the
// parts is position: this name table, the speed table and the lists in NFACS and GTERMS share one
// order, so an entry added, removed or moved in one must change in all four.
const std::array<const char*, TIDE_FAC_NCON> TIDE_FAC_CNAME = {
    "M2",  "S2",   "N2",  "K1",  "M4",  "O1",   "M6",  "MK3", "S4",   "MN4", "NU2",  "S6", "MU2",
    "2N2", "OO1",  "LAMBDA2", "S1", "M1", "J1", "MM",  "SSA", "SA",  "MSF", "MF",   "RHO1", "Q1",
    "T2",  "R2",   "2Q1", "P1",  "2SM2", "M3", "L2",  "2MK3", "K2", "M8",  "MS4"};

// Compound tides follow from their parents and can be checked that way: MK3 is M2 plus K1,
// 28.984104 + 15.041069 = 44.025173.
const std::array<float, TIDE_FAC_NCON> TIDE_FAC_SPEED = {
    28.984104f, 30.0f,      28.43973f,  15.041069f, 57.96821f,  13.943035f, 86.95232f,  44.025173f,
    60.0f,      57.423832f, 28.512583f, 90.0f,      27.968208f, 27.895355f, 16.139101f, 29.455626f,
    15.0f,      14.496694f, 15.5854435f, 0.5443747f, 0.0821373f, 0.0410686f, 1.0158958f, 1.0980331f,
    13.471515f, 13.398661f, 29.958933f, 30.041067f, 12.854286f, 14.958931f, 31.015896f, 43.47616f,
    29.528479f, 42.92714f,  30.082138f, 115.93642f, 58.984104f};

namespace {

constexpr double RAD = std::numbers::pi / 180.0;
double sind(double x) { return std::sin(x * RAD); }
double cosd(double x) { return std::cos(x * RAD); }
double tand(double x) { return std::tan(x * RAD); }
double atand(double x) { return std::atan(x) / RAD; }

}  // namespace

double ANGLE(double x) {
  // trunc rounds toward zero, so the remainder keeps the sign of x: 725 gives 5, while -30 stays
  // -30 and is lifted to 330 below.
  const double y = x - std::trunc(x / 360.0) * 360.0;
  return y < 0.0 ? y + 360.0 : y;
}

double ARCTAN(double numerator, double denominator, int key) {
  if (denominator == 0.0) return numerator < 0.0 ? 270.0 : numerator == 0.0 ? 0.0 : 90.0;
  const double a = atand(numerator / denominator);
  if (key == 0) return a;
  // The principal value a lies between -90 and 90, so the signs pick the quadrant: (1, -1) gives
  // -45 + 180 = 135, (-1, -1) gives 45 + 180 = 225, (-1, 1) gives -45 + 360 = 315.
  if (numerator > 0.0 && denominator > 0.0) return a;
  if (denominator < 0.0) return a + 180.0;
  return a + 360.0;
}

namespace {

bool leap_year(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }
// Leap days of the years 1..y of the Gregorian calendar.
int leap_days(int y) {
  // Division rounding down, where C++ integer division rounds toward zero; it keeps the count
  // consistent for years below 1.
  const auto fl = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  return fl(y, 4) - fl(y, 100) + fl(y, 400);
}

}  // namespace

double DAYJUL(double year, double month, double day) {
  static constexpr int DAYS[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // The month indexes DAYS and must be 1 to 12.
  const int mo = static_cast<int>(month);
  const bool leap = leap_year(static_cast<int>(year));
  // The leap day counts from March on: 1 March is day 61 in 2000 but day 60 in 1900.
  return day + DAYS[mo - 1] + (leap && mo >= 3 ? 1 : 0);
}

TIDE_ORBIT ORBIT(double year, double day, double hour) {
  TIDE_ORBIT o;
  // Days from 0 h on 1 January 1900 to day 1 of the year are 365 Y' plus the leap days
  // in between, X (negative before 1900).
  const double yp = year - 1900.0;
  const int y = static_cast<int>(year);
  // For 2000 this is 484 - 460 = 24; the year's own leap day is left to the day number.
  const double x = leap_days(y - 1) - leap_days(1899);
  const double dp = day - 1.0 + x;
  const double H = hour;
  o.N = ANGLE(259.15607 - 0.002206414 * H - 0.052953932 * dp - 19.328186 * yp);
  o.p = ANGLE(334.38373 + 0.004641834 * H + 0.11140402 * dp + 40.662464 * yp);
  o.I = ANGLE(std::acos(0.9136949 - 0.0356926 * cosd(o.N)) / RAD);
  o.nu = std::asin(0.0897056 * sind(o.N) / sind(o.I)) / RAD;
  // Past N = 180 the arctangent turns negative and xi comes out a full turn high: N = 270 gives
  // about 348.3 instead of -11.7. This does no harm because xi is only used in whole multiples
  // inside sums that ANGLE reduces.
  o.xi = o.N - 2.0 * atand(0.64412 * tand(o.N / 2.0)) - o.nu;
  o.P = ANGLE(o.p - o.xi);
  o.h = ANGLE(280.1895 + 0.04106864 * H + 0.9856473 * dp - 0.23872499 * yp);
  o.p1 = ANGLE(281.22086 + 0.000001961 * H + 0.000047064 * dp + 0.01717836 * yp);
  o.s = ANGLE(277.02563 + 0.54901654 * H + 13.176396 * dp + 129.38483 * yp);
  o.nup = atand(sind(o.nu) / (cosd(o.nu) + 0.334766 / sind(2.0 * o.I)));
  o.nupp = 0.5 * atand(sind(2.0 * o.nu) / (cosd(2.0 * o.nu) + 0.0726184 / (sind(o.I) * sind(o.I))));
  return o;
}

std::array<double, TIDE_FAC_NCON> NFACS(double year, double day, double hour) {
  const TIDE_ORBIT o = ORBIT(year, day, hour);
  const double I = o.I, sI = sind(I), c2 = cosd(I / 2.0), s2 = sind(I / 2.0), s2I = sind(2.0 * I);
  // Overtides and compound tides below multiply their parents' factors, so M4 takes fM2 squared
  // and MK3 takes fM2 * fK1; purely solar terms stay 1.
  const double fM2 = std::pow(c2, 4) / 0.91544;
  const double fO1 = sI * c2 * c2 / 0.37988;
  const double fK1 = std::sqrt(0.8965 * s2I * s2I + 0.6001 * s2I * cosd(o.nu) + 0.1006);
  std::array<double, TIDE_FAC_NCON> f{};
  f = {fM2,
       1.0,
       fM2,
       fK1,
       fM2 * fM2,
       fO1,
       fM2 * fM2 * fM2,
       fM2 * fK1,
       1.0,
       fM2 * fM2,
       fM2,
       1.0,
       fM2,
       fM2,
       sI * s2 * s2 / 0.0164,
       fM2,
       1.0,
       0.0,  // M1: no formula
       s2I / 0.7214,
       (0.6666667 - sI * sI) / 0.5021,
       1.0,
       1.0,
       fM2,
       sI * sI / 0.1578,
       fO1,
       fO1,
       1.0,
       1.0,
       fO1,
       1.0,
       fM2,
       std::pow(c2, 6) / 0.8758,
       0.0,  // L2: no formula
       fM2 * fM2 * fK1,
       std::sqrt(19.0444 * std::pow(sI, 4) + 2.7702 * sI * sI * cosd(2.0 * o.nu) + 0.0981) + 0.001,
       std::pow(fM2, 4),
       fM2};
  return f;
}

std::array<double, TIDE_FAC_NCON> GTERMS(double year, double day, double hour, double dayu, double houru) {
  const TIDE_ORBIT v = ORBIT(year, day, hour);
  const double s = v.s, p = v.p, h = v.h, p1 = v.p1;
  // Hour angle of the mean sun: 180 at midnight, 0 at noon.
  const double T = ANGLE(180.0 + 15.0 * hour);
  // Only the slowly varying nodal terms come from this second instant; s, p, h and p1 must stay at
  // the start instant.
  const TIDE_ORBIT u = ORBIT(year, dayu, houru);
  const double nu = u.nu, xi = u.xi, nup = u.nup, nupp = u.nupp, I = u.I, P = u.P;
  const double A = T + h - s + xi - nu;
  const double Q = ARCTAN(sind(P) * (5.0 * cosd(I) - 1.0), cosd(P) * (7.0 * cosd(I) + 1.0), 1);
  const double tI2 = tand(I / 2.0);
  const double R = atand(sind(2.0 * P) / (0.16666667 / (tI2 * tI2) - cosd(2.0 * P)));
  std::array<double, TIDE_FAC_NCON> g = {
      2.0 * A,
      2.0 * T,
      2.0 * T + 2.0 * h - 3.0 * s + p + 2.0 * xi - 2.0 * nu,
      T + h - 90.0 - nup,
      4.0 * A,
      T + h - 2.0 * s + 90.0 + 2.0 * xi - nu,
      6.0 * A,
      3.0 * T + 3.0 * h - 2.0 * s - 90.0 + 2.0 * xi - 2.0 * nu - nup,
      4.0 * T,
      4.0 * T + 4.0 * h - 5.0 * s + p + 4.0 * xi - 4.0 * nu,
      2.0 * T + 4.0 * h - 3.0 * s - p + 2.0 * xi - 2.0 * nu,
      6.0 * T,
      2.0 * T + 4.0 * h - 4.0 * s + 2.0 * xi - 2.0 * nu,
      2.0 * T + 2.0 * h - 4.0 * s + 2.0 * p + 2.0 * xi - 2.0 * nu,
      T + h + 2.0 * s - 90.0 - 2.0 * xi - nu,
      2.0 * T - s + p + 180.0 + 2.0 * xi - 2.0 * nu,
      T,
      T + h - s - 90.0 + xi - nu + Q,
      T + s + h - p - 90.0 - nu,
      s - p,
      2.0 * h,
      h,
      2.0 * s - 2.0 * h,
      2.0 * s - 2.0 * xi,
      T + 3.0 * h - 3.0 * s - p + 90.0 + 2.0 * xi - nu,
      T + h - 3.0 * s + p + 90.0 + 2.0 * xi - nu,
      2.0 * T - h + p1,
      2.0 * T + h - p1 + 180.0,
      T + h - 4.0 * s + 2.0 * p + 90.0 + 2.0 * xi - nu,
      T - h + 90.0,
      2.0 * T + 2.0 * s - 2.0 * h - 2.0 * xi + 2.0 * nu,
      3.0 * A,
      2.0 * T + 2.0 * h - s - p + 180.0 + 2.0 * xi - 2.0 * nu - R,
      3.0 * T + 3.0 * h - 4.0 * s + 90.0 + 4.0 * xi - 4.0 * nu + nup,
      2.0 * T + 2.0 * h - 2.0 * nupp,
      8.0 * A,
      4.0 * T + 2.0 * h - 2.0 * s + 2.0 * xi - 2.0 * nu};
  for (double& x : g) x = ANGLE(x);
  return g;
}

void TIDE_FAC(int year, int month, int day, float hour, float run_days, const std::vector<std::string>& names,
              std::vector<float>& SPD, std::vector<float>& FACNOD, std::vector<float>& EQARG) {
  diag_write_screen({" TIDAL FACTORS STARTING: " + std::string(" HR-") + fmt_f(hour, 5, 2) + ",  DAY-" +
                         fmt_i(day, 3) + ",  MONTH-" + fmt_i(month, 3) + "  YEAR-" + fmt_i(year, 5),
                     "", " FOR A RUN LASTING " + fmt_f(run_days, 8, 2) + " DAYS", "", ""});
  const double D = DAYJUL(year, month, day);
  // Middle of the run in hours from 0 h of the start day: a start at 6 h and 30 days give 6 + 360
  // = 366. It is not carried over into days, since ORBIT is linear in the hour.
  const double HM = static_cast<double>(hour) + 12.0 * static_cast<double>(run_days);
  const auto f = NFACS(year, D, HM);
  const auto g = GTERMS(year, D, hour, D, HM);
  const std::size_t n = names.size();
  SPD.assign(n, 0.0f);
  FACNOD.assign(n, 0.0f);
  EQARG.assign(n, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    // Names compare blank-padded: trailing blanks do not count.
    const std::string name = names[i].substr(0, names[i].find_last_not_of(' ') + 1);
    int j = -1;
    for (int k = 0; k < TIDE_FAC_NCON && j < 0; ++k)
      if (name == TIDE_FAC_CNAME[static_cast<std::size_t>(k)]) j = k;
    // The run has to stop here, because j is still -1 and would index outside the tables.
    if (j < 0) DIAG_PRINT_ERROR("Constituent not found", "  " + names[i]);
    SPD[i] = TIDE_FAC_SPEED[static_cast<std::size_t>(j)];
    FACNOD[i] = static_cast<float>(f[static_cast<std::size_t>(j)]);
    EQARG[i] = static_cast<float>(g[static_cast<std::size_t>(j)]);
  }
}
