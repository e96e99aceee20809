// Support functions of the transformation package: packed angles, longitude
// reduction, unit factors, spheroids and the default ellipsoid, the latitude functions
// with their iterations, and the parameter records of projection files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include "proj_conv/proj_conv.h"
#include "support/test_support.h"

namespace {

constexpr double PI = 3.141592653589793;
constexpr double SEC = 4.848136811095359e-06;  // radians per second of arc
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Clarke 1866 and GRS 1980.
constexpr double CLARKE_A = 6378206.4, CLARKE_B = 6356583.8;
constexpr double GRS_ES = 0.00669438002301188;

}  // namespace

TEST(ProjSupport, packed_angles) {
  struct Case {
    double packed, seconds;
  };
  const Case cases[] = {
      {-75030000.0, -(75 * 3600 + 30 * 60)}, {360000000.0, 360 * 3600}, {10060000.0, 10 * 3600 + 3600},
      {10000060.0, 10 * 3600 + 60},          {45030015.5, 45 * 3600 + 30 * 60 + 15.5},
      {361000000.0, -999.0},                 {10061000.0, -999.0},     {10000060.5, -999.0},
      {NaN, -999.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(PAKSZ0(c.packed), c.seconds) << c.packed;
    EXPECT_DOUBLE_EQ(PAKRZ0(c.packed), c.seconds * SEC) << c.packed;
  }
  // Record form and back.
  DMS_PRINT r;
  PAKDZ0(-75030015.25, r);
  EXPECT_EQ(r.SIGN, '-');
  EXPECT_EQ(r.DEGS, 75);
  EXPECT_EQ(r.MINS, 30);
  EXPECT_FLOAT_EQ(r.SECS, 15.25f);
  EXPECT_DOUBLE_EQ(DMSPZ0(r), -75030015.25);
  EXPECT_EQ(DMS_TEXT(r), "- 75 30 15.250");
  // Radians to the record: a few millionths of a second from the constant's rounding.
  RADDZ0(-PI / 2.0, r);
  EXPECT_EQ(r.SIGN, '-');
  EXPECT_EQ(r.DEGS, 90);
  EXPECT_EQ(r.MINS, 0);
  EXPECT_LT(std::fabs(r.SECS), 1e-3f);
  EXPECT_EQ(DMS_TEXT(r), "- 90  0  0.000");
  RADDZ0((12.0 + 34.0 / 60.0 + 56.5 / 3600.0) * PI / 180.0, r);
  EXPECT_EQ(DMS_TEXT(r), "  12 34 56.500");
}

TEST(ProjSupport, longitudes_reduce_into_one_turn) {
  PROJ_CONV_DEF pc;
  struct Case {
    double in, out;
  };
  const Case cases[] = {{1.5 * PI, -0.5 * PI}, {-1.5 * PI, 0.5 * PI}, {PI, PI},   {-PI, -PI},
                        {3.0 * PI, PI},        {-3.0 * PI, -PI},      {0.25, 0.25}, {7.0 * PI + 0.5, -PI + 0.5}};
  for (const Case& c : cases) {
    double lon = c.in;
    const double r = ADJLZ0(pc, lon);
    EXPECT_NEAR(r, c.out, 1e-12) << c.in;
    EXPECT_EQ(lon, r);
  }
  // Far out the reduction still ends in one turn, without stepping there.
  double far = 1.0e12;
  ADJLZ0(pc, far);
  EXPECT_LE(std::fabs(far), PI);
  EXPECT_NEAR(std::sin(far), std::sin(1.0e12), 1e-3);
  EXPECT_EQ(pc.PROJ_ERROR, 0);
  // A longitude that is not finite is refused.
  for (double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), NaN}) {
    CapturedMessages cap;
    PROJ_CONV_DEF q;
    double lon = bad;
    ADJLZ0(q, lon);
    EXPECT_EQ(q.PROJ_ERROR, PROJ_BAD_LONGITUDE);
    EXPECT_EQ(cap.screen(), " ERROR ADJLZ0\n LONGITUDE IS NOT FINITE\n");
  }
}

TEST(ProjSupport, unit_factors) {
  struct Case {
    int from, to;
    double factor;
    int flag;
  };
  const Case cases[] = {{4, 3, 3600.0, 0},
                        {1, 2, 0.3048006096012192, 0},
                        {2, 1, 3.280833333333333, 0},
                        {0, 4, 57.29577951308231, 0},
                        {3, 0, 4.84813681109536e-06, 0},
                        {2, 4, -1.0, 1},
                        {0, 2, -1.0, 1},
                        {5, 2, 7.0, 1},
                        {2, -1, 7.0, 1}};
  for (const Case& c : cases) {
    double f = 7.0;
    int flag = -1;
    UNTFZ0(c.from, c.to, f, flag);
    EXPECT_EQ(flag, c.flag) << c.from << " " << c.to;
    if (c.flag == 0) { EXPECT_DOUBLE_EQ(f, c.factor); }
    if (c.factor == 7.0) { EXPECT_EQ(f, 7.0); }  // unknown units leave the factor
  }
}

TEST(ProjSupport, spheroids_and_the_default_ellipsoid) {
  CapturedMessages cap;
  PROJ_CONV_DEF pc;
  const DEFAULT_ELLIPSOID_DEF start = pc.DEFAULT_ELLIPSOID;
  // A positive code fills the parameters and leaves the default.
  int code = 8;
  double p1 = 0.0, p2 = 0.0;
  SPHDZ0(pc, code, p1, p2);
  EXPECT_EQ(p1, 6378137.0);
  EXPECT_NEAR(p2, GRS_ES, 1e-15);
  EXPECT_EQ(pc.DEFAULT_ELLIPSOID.AXIS, CLARKE_A);
  // The caller's own axis stands, except for UTM.
  code = 4;
  p1 = 6000000.0, p2 = 0.01;
  SPHDZ0(pc, code, p1, p2);
  EXPECT_EQ(p1, 6000000.0);
  pc.CUR_SYSTEM = 1;
  SPHDZ0(pc, code, p1, p2);
  EXPECT_EQ(p1, 6378388.0);
  pc.CUR_SYSTEM = 0;
  EXPECT_EQ(cap.screen(), "");
  // Code 0 makes Clarke 1866 the default, with its series constants and a listing; the
  // values are those the package starts with.
  code = 0;
  p1 = p2 = 0.0;
  SPHDZ0(pc, code, p1, p2);
  const DEFAULT_ELLIPSOID_DEF& d = pc.DEFAULT_ELLIPSOID;
  EXPECT_EQ(d.AXIS, start.AXIS);
  EXPECT_NEAR(d.E, start.E, 1e-15);
  EXPECT_NEAR(d.ES, start.ES, 1e-16);
  EXPECT_NEAR(d.E0, start.E0, 1e-15);
  EXPECT_NEAR(d.E1, start.E1, 1e-16);
  EXPECT_NEAR(d.E2, start.E2, 1e-18);
  EXPECT_NEAR(d.E3, start.E3, 1e-15);
  EXPECT_NEAR(d.ES, (CLARKE_A * CLARKE_A - CLARKE_B * CLARKE_B) / (CLARKE_A * CLARKE_A), 1e-16);
  EXPECT_EQ(pc.REF_SPHERE_RADIUS, 6370997.0);
  const std::string listing = cap.screen();
  EXPECT_EQ(listing.rfind(" SPHEROID DEFAULT SET TO NUMBER  0\n SEMI-MAJOR AXIS  =    0.637820640000000D+07\n", 0),
            0u)
      << listing;
  EXPECT_NE(listing.find("\n REFERENCE SPHERE =    0.637099700000000D+07\n"), std::string::npos);
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 9);
  // A negative code makes its spheroid the default; the sphere is its own reference.
  cap.clear_screen();
  code = -19;
  pc.PARAM_FLAG = 1;
  SPHDZ0(pc, code, p1, p2);
  EXPECT_EQ(pc.DEFAULT_ELLIPSOID.AXIS, 6370997.0);
  EXPECT_EQ(pc.DEFAULT_ELLIPSOID.ES, 0.0);
  EXPECT_EQ(pc.REF_SPHERE_RADIUS, 6370997.0);
  EXPECT_EQ(cap.screen(), "");
  // A code above 19 is reset to 0 with a message.
  code = 25;
  p1 = 0.0;
  SPHDZ0(pc, code, p1, p2);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(pc.PROJ_ERROR, PROJ_SPHEROID_RESET);
  EXPECT_EQ(pc.DEFAULT_ELLIPSOID.AXIS, CLARKE_A);
  EXPECT_EQ(cap.screen(), " Spheroid code of    25 reset to 0\n");
}

TEST(ProjSupport, meridian_distance_against_its_integral) {
  // M/a = (1 - e^2) * integral of (1 - e^2 sin^2)^(-3/2) from 0 to phi; the series
  // leaves out its sin 6 phi term, worth a few centimetres on Clarke 1866.
  const double es = (CLARKE_A * CLARKE_A - CLARKE_B * CLARKE_B) / (CLARKE_A * CLARKE_A);
  for (double deg : {10.0, 30.0, 45.0, 60.0, 89.0}) {
    const double phi = deg * PI / 180.0;
    const int n = 2000;
    double sum = 0.0;
    for (int k = 0; k <= n; ++k) {
      const double t = phi * k / n, s = std::sin(t);
      const double w = (k == 0 || k == n) ? 1.0 : (k % 2 ? 4.0 : 2.0);
      sum += w * std::pow(1.0 - es * s * s, -1.5);
    }
    const double exact = (1.0 - es) * sum * phi / (3.0 * n);
    EXPECT_NEAR(CLARKE_A * MLFNZ0(E0FNZ0(es), E1FNZ0(es), E2FNZ0(es), phi), CLARKE_A * exact, 0.05) << deg;
  }
}

TEST(ProjSupport, latitude_iterations_invert_their_functions) {
  PROJ_CONV_DEF pc;
  const double es = GRS_ES, e = std::sqrt(es);
  const double e0 = E0FNZ0(es), e1 = E1FNZ0(es), e2 = E2FNZ0(es);
  for (double deg : {-80.0, -33.3, 0.0, 12.5, 45.0, 71.0, 89.5}) {
    SCOPED_TRACE(deg);
    const double phi = deg * PI / 180.0, s = std::sin(phi);
    EXPECT_NEAR(PHI1Z0(pc, e, QSFNZ0(e, s)), phi, 1e-10);
    EXPECT_NEAR(PHI2Z0(pc, e, TSFNZ0(e, phi, s)), phi, 1e-10);
    EXPECT_NEAR(PHI3Z0(pc, MLFNZ0(e0, e1, e2, phi), e0, e1, e2), phi, 1e-10);
    EXPECT_EQ(pc.PROJ_ERROR, 0);
  }
  // Polyconic inverse: a point 0.3 radians of longitude off the meridian at 40 degrees
  // (Snyder's forward: E = dlam sin phi, x = N cot phi sin E, y = M + N cot phi (1 - cos E)).
  const double a = 6378137.0, phi = 40.0 * PI / 180.0, dlam = 0.3;
  const double N = a / std::sqrt(1.0 - es * std::sin(phi) * std::sin(phi)), E = dlam * std::sin(phi);
  const double x = N / std::tan(phi) * std::sin(E);
  const double y = a * MLFNZ0(e0, e1, e2, phi) + N / std::tan(phi) * (1.0 - std::cos(E));
  const double A = y / a, B = (x / a) * (x / a) + A * A;
  double C = 0.0;
  EXPECT_NEAR(PHI4Z0(pc, es, e0, e1, e2, A, B, C), phi, 1e-10);
  EXPECT_NEAR(C, std::tan(phi) * std::sqrt(1.0 - es * std::sin(phi) * std::sin(phi)), 1e-9);
  // The sphere: q and t have closed inverses.
  EXPECT_EQ(QSFNZ0(0.0, 0.5), 1.0);
  EXPECT_EQ(PHI1Z0(pc, 0.0, 1.0), std::asin(0.5));
  EXPECT_EQ(PHI2Z0(pc, 0.0, 1.0), 0.0);
}

TEST(ProjSupport, latitude_iterations_that_do_not_settle_report_and_set_their_codes) {
  struct Case {
    int code;
    std::string heading, values;
  };
  const Case cases[] = {
      {1, " ERROR PHI1Z0", " ECCENTRICITY ="},
      {2, " ERROR PHI2Z0", "   TS ="},
      {3, " ERROR PHI3Z0", " E1 ="},
      {4, " ERROR PHI4Z0", " ECCENTRICITY SQUARE ="},
  };
  for (const Case& c : cases) {
    for (int flag : {0, 1}) {
      SCOPED_TRACE(c.heading + " flag " + std::to_string(flag));
      CapturedMessages cap;
      PROJ_CONV_DEF pc;
      pc.MSG_FLAG = flag;
      double C = 0.0, r = 0.0;
      // A number that is not one never meets the tolerance.
      switch (c.code) {
        case 1: r = PHI1Z0(pc, 0.08, NaN); break;
        case 2: r = PHI2Z0(pc, 0.08, NaN); break;
        case 3: r = PHI3Z0(pc, NaN, 1.0, 0.0, 0.0); break;
        case 4: r = PHI4Z0(pc, 0.0067, 1.0, 0.0, 0.0, NaN, 1.0, C); break;
      }
      EXPECT_EQ(pc.PROJ_ERROR, c.code);
      if (c.code > 1) { EXPECT_EQ(r, 0.0); }
      const std::string s = cap.screen();
      if (flag == 0) {
        EXPECT_EQ(s.rfind(c.heading + "\n LATITUDE FAILED TO CONVERGE AFTER 15 ITERATIONS\n", 0), 0u) << s;
        EXPECT_NE(s.find(c.values), std::string::npos) << s;
      } else {
        EXPECT_EQ(s, "");
      }
    }
  }
}

TEST(ProjSupport, parameter_records_of_projection_files) {
  // Record length, zone, 15 doubles, record length.
  const auto record = [](std::int32_t head, std::int32_t zone, int values, std::int32_t tail) {
    std::string b;
    const auto put = [&b](const void* p, std::size_t n) { b.append(static_cast<const char*>(p), n); };
    put(&head, 4);
    put(&zone, 4);
    for (int k = 1; k <= values; ++k) {
      const double v = k * 1.5;
      put(&v, 8);
    }
    put(&tail, 4);
    return b;
  };
  std::istringstream two(record(124, 61, 15, 124) + record(124, -17, 15, 124));
  int zone = 0;
  PROJ_PARAMS p;
  ASSERT_TRUE(PROJ_READ_PARAM_RECORD(two, zone, p));
  EXPECT_EQ(zone, 61);
  EXPECT_EQ(p(1), 1.5);
  EXPECT_EQ(p(15), 22.5);
  ASSERT_TRUE(PROJ_READ_PARAM_RECORD(two, zone, p));
  EXPECT_EQ(zone, -17);
  EXPECT_FALSE(PROJ_READ_PARAM_RECORD(two, zone, p));  // end of file
  // A short record, or one of another length, is no record and changes nothing.
  for (const std::string& bad : {record(124, 5, 10, 124), record(100, 5, 15, 100), record(124, 5, 15, 120)}) {
    std::istringstream in(bad);
    int z = 99;
    PROJ_PARAMS q;
    q(1) = -1.0;
    EXPECT_FALSE(PROJ_READ_PARAM_RECORD(in, z, q));
    EXPECT_EQ(z, 99);
    EXPECT_EQ(q(1), -1.0);
  }
}
