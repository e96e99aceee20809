// The tidal constituent table and the astronomical procedure behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "boundaries/tide_fac.h"
#include "boundaries/tide_lib.h"
#include "support/test_support.h"

namespace {

// Difference of two angles in degrees, folded into -180..180.
double angle_diff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  return d;
}

// Julian day of a Gregorian calendar instant (the usual closed form).
double julian_day(int y, int mo, int d, double hour) {
  if (mo <= 2) {
    --y;
    mo += 12;
  }
  const int a = y / 100;
  const int b = 2 - a + a / 4;
  return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (mo + 1)) + d + b - 1524.5 + hour / 24.0;
}

// Mean elements from the polynomials in Julian centuries from J2000.0 of the lunar and
// solar theories (Meeus, Astronomical Algorithms, chapters 25 and 47).
struct MeanElements {
  double s, h, p, p1, N;
};
MeanElements meeus(double jd) {
  const double T = (jd - 2451545.0) / 36525.0, T2 = T * T, T3 = T2 * T;
  const double Lm = 218.3164477 + 481267.88123421 * T - 0.0015786 * T2 + T3 / 538841.0;
  const double Mm = 134.9633964 + 477198.8675055 * T + 0.0087414 * T2 + T3 / 69699.0;
  const double Om = 125.0445479 - 1934.1362891 * T + 0.0020754 * T2 + T3 / 467441.0;
  const double L0 = 280.46646 + 36000.76983 * T + 0.0003032 * T2;
  const double M = 357.52911 + 35999.05029 * T - 0.0001537 * T2;
  return {Lm, L0, Lm - Mm, L0 - M, Om};
}

TEST(TideFac, orbital_elements_follow_the_mean_longitudes_of_moon_and_sun) {
  // 0.05 degrees of lunar longitude is the distance the moon moves in under six
  // minutes: it shifts the M2 argument by 0.1 degree, about 12 s of tide, far below
  // what harmonic constants resolve. A day miscounted moves the moon 13 degrees.
  struct Instant {
    int y, mo, d;
    double hour;
  };
  const std::vector<Instant> when = {{1850, 1, 1, 0.0},  {1853, 1, 1, 0.0},  {1853, 7, 4, 6.0},
                                     {1897, 12, 31, 23.0}, {1900, 1, 1, 0.0},  {1900, 3, 1, 0.0},
                                     {1900, 9, 15, 12.0}, {1901, 1, 1, 0.0},  {1957, 10, 4, 19.5},
                                     {2000, 1, 1, 12.0},  {2000, 3, 1, 0.0},  {2017, 6, 30, 3.0},
                                     {2024, 2, 29, 0.0},  {2050, 12, 31, 18.0}};
  for (const Instant& w : when) {
    const TIDE_ORBIT o = ORBIT(w.y, DAYJUL(w.y, w.mo, w.d), w.hour);
    const MeanElements e = meeus(julian_day(w.y, w.mo, w.d, w.hour));
    const std::string at = std::to_string(w.y) + "-" + std::to_string(w.mo) + "-" + std::to_string(w.d);
    EXPECT_NEAR(angle_diff(o.s, e.s), 0.0, 0.05) << "moon " << at;
    EXPECT_NEAR(angle_diff(o.h, e.h), 0.0, 0.01) << "sun " << at;
    EXPECT_NEAR(angle_diff(o.p, e.p), 0.0, 0.05) << "lunar perigee " << at;
    EXPECT_NEAR(angle_diff(o.p1, e.p1), 0.0, 0.05) << "solar perigee " << at;
    EXPECT_NEAR(angle_diff(o.N, e.N), 0.0, 0.05) << "node " << at;
    // The inclination of the lunar orbit to the equator swings between the obliquity
    // minus and plus the 5.145-degree inclination to the ecliptic.
    EXPECT_NEAR(std::cos(o.I * M_PI / 180.0),
                std::cos(23.452 * M_PI / 180.0) * std::cos(5.145 * M_PI / 180.0) -
                    std::sin(23.452 * M_PI / 180.0) * std::sin(5.145 * M_PI / 180.0) * std::cos(o.N * M_PI / 180.0),
                2e-4)
        << at;
  }
}

TEST(TideFac, reduction_and_quadrant_rules) {
  EXPECT_DOUBLE_EQ(ANGLE(-30.0), 330.0);
  EXPECT_DOUBLE_EQ(ANGLE(720.0), 0.0);
  EXPECT_DOUBLE_EQ(ANGLE(-360.0), 0.0);
  struct Case {
    double num, den;
    int key;
    double expect;
  };
  for (const Case& c : std::vector<Case>{{0, 1, 1, 360}, {0, -1, 1, 180}, {1, 0, 1, 90}, {-1, 0, 1, 270},
                                         {0, 0, 1, 0},   {1, 1, 1, 45},   {1, -1, 0, -45}, {-1, -1, 1, 225}})
    EXPECT_NEAR(ARCTAN(c.num, c.den, c.key), c.expect, 1e-9) << c.num << " " << c.den << " " << c.key;
  EXPECT_EQ(DAYJUL(2000, 3, 1), 61.0);
  EXPECT_EQ(DAYJUL(2001, 3, 1), 60.0);
  EXPECT_EQ(DAYJUL(2024, 12, 31), 366.0);
}

TEST(TideFac, start_of_2000_and_a_month_long_run) {
  std::vector<float> spd, f, vu;
  TIDE_FAC(2000, 1, 1, 0.0f, 0.0f, {"M2", "K1", "O1", "K2", "S2", "S1", "SA"}, spd, f, vu);
  EXPECT_NEAR(f[0], 1.0217, 5e-4);
  EXPECT_NEAR(vu[0], 134.705, 0.015);
  EXPECT_NEAR(f[1], 0.9436, 5e-4);
  EXPECT_NEAR(vu[1], 2.06, 0.015);
  EXPECT_NEAR(f[2], 0.9082, 5e-4);
  EXPECT_NEAR(vu[2], 136.61, 0.015);
  EXPECT_NEAR(f[3], 0.855, 5e-4);
  EXPECT_NEAR(vu[3], 184.777, 0.015);
  // Purely solar terms at 0 h: no nodal factor, arguments from the hour angle 180.
  EXPECT_EQ(f[4], 1.0f);
  EXPECT_NEAR(angle_diff(vu[4], 0.0), 0.0, 1e-3);
  EXPECT_NEAR(vu[5], 180.0, 1e-3);
  EXPECT_EQ(f[6], 1.0f);
  EXPECT_FLOAT_EQ(spd[0], 28.984104f);
  // u and f at the middle of a 30-day run.
  TIDE_FAC(2000, 1, 1, 0.0f, 30.0f, {"M2"}, spd, f, vu);
  EXPECT_NEAR(vu[0], 134.688, 0.015);
  // A name the table does not hold stops the run.
  CapturedMessages cap;
  EXPECT_THROW(TIDE_FAC(2000, 1, 1, 0.0f, 0.0f, {"M2", "LDA2"}, spd, f, vu), RunStop);
  EXPECT_NE(cap.screen().find("ERROR: Constituent not found"), std::string::npos);
}

TEST(TidalData, yearly_rows_match_the_published_factors) {
  struct Row {
    int year;
    double f[6], vu[6];  // M2, K1, O1, K2, M1, L2
  };
  const std::vector<Row> rows = {
      {1850, {1.031, 0.907, 0.849, 0.788, 1.0, 1.0}, {300.070, 4.660, 298.422, 190.159, 333.854, 150.370}},
      {1900, {1.007, 0.993, 0.988, 0.962, 1.0, 1.0}, {8.440, 19.087, 345.227, 218.108, 87.518, 139.410}},
      {2000, {1.022, 0.944, 0.908, 0.855, 1.0, 1.0}, {134.705, 2.060, 136.610, 184.777, 214.117, 77.357}},
      {2017, {1.035, 0.895, 0.828, 0.768, 1.0, 1.0}, {286.490, 6.688, 282.074, 194.099, 82.736, 359.451}},
      {2050, {1.020, 0.950, 0.918, 0.867, 1.0, 1.0}, {178.968, 18.982, 155.952, 217.369, 343.267, 64.924}},
  };
  const char* names[6] = {"M2", "K1", "O1", "K2", "M1", "L2"};
  for (const Row& r : rows) {
    const TIDE_LIB t = TIDAL_DATA(r.year);
    for (int k = 0; k < 6; ++k) {
      const int i = tide_index(t, names[k]);
      ASSERT_GT(i, 0) << names[k];
      // The rule agrees with the published rows to 0.0005 in f and 0.015 degrees in
      // V + u; both sides are rounded to three decimals.
      EXPECT_NEAR(t.F[i - 1], r.f[k], 1.0e-3 + 1e-6) << names[k] << " " << r.year;
      EXPECT_NEAR(angle_diff(t.VU[i - 1], r.vu[k]), 0.0, 0.016) << names[k] << " " << r.year;
    }
  }
}

TEST(TidalData, solar_terms_names_and_years_outside_the_table) {
  for (int year : {1850, 1923, 2050}) {
    const TIDE_LIB t = TIDAL_DATA(year);
    for (const char* n : {"S2", "S4", "S6"}) {
      const int i = tide_index(t, n);
      EXPECT_EQ(t.F[i - 1], 1.0f) << n;
      EXPECT_NEAR(angle_diff(t.VU[i - 1], 0.0), 0.0, 1e-3) << n;
    }
    EXPECT_NEAR(t.VU[tide_index(t, "S1") - 1], 180.0f, 1e-3);
  }
  for (int year : {0, 1849, 2051}) {
    const TIDE_LIB t = TIDAL_DATA(year);
    for (int k = 0; k < TIDE_NCON; ++k) {
      EXPECT_EQ(t.F[k], 1.0f);
      EXPECT_EQ(t.VU[k], 0.0f);
    }
  }
  const TIDE_LIB t = TIDAL_DATA(2000);
  EXPECT_EQ(t.NAME[0], "M2");
  EXPECT_EQ(t.NAME[36], "MS4");
  EXPECT_EQ(tide_index(t, "LDA2"), 16);
  EXPECT_EQ(tide_index(t, "RHO1"), 25);
  EXPECT_EQ(tide_index(t, "LAMBDA2"), 0);
  EXPECT_EQ(tide_index(t, "m2"), 0);
  EXPECT_EQ(tide_index(t, "K1    "), 4);
  EXPECT_FLOAT_EQ(t.SPEED[3], 15.041069f);
  EXPECT_EQ(t.SPECIES[35], 8);
}

}  // namespace
