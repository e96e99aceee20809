// The projection routines' rules: their error codes and messages as one table, the
// parameters they settle on and write back, the re-initialisation rule, UTM's own
// transverse Mercator, the listings, file initialisation and the special points of
// the formulas.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>

#include "proj_conv/pj_test_util.h"
#include "support/test_support.h"

namespace {

// Every ordered comparison with a quiet NaN is false, so a convergence test fed with it cannot
// succeed. The rows for iterations that do not settle rely on this, and the last test uses it as a
// latitude.
const double NaN = std::numeric_limits<double>::quiet_NaN();
// Expected values below are built from this radius: 2R gives the printed 12741994.00 and pi R
// gives 20015077.37.
constexpr double R = 6370997.0;  // the reference sphere

using Setter = std::function<void(PROJ_PARAMS&)>;
// Leaves the record as constructed, with zeros. That is itself a case: a transverse Mercator set
// up this way has k0 = 0 and is refused.
void none(PROJ_PARAMS&) {}

// A routine of a fresh package state, messages on and listings off.
PROJ_ROUTINE& routine(PROJ_CONV_DEF& pc, int sys) {
  // The two switches run the same way round: 0 prints and 1 silences. Both are set again on every
  // call, so a test that wants listings must clear PARAM_FLAG after calling this function, not
  // before.
  pc.MSG_FLAG = 0;
  pc.PARAM_FLAG = 1;
  return *PROJ_ROUTINE_OF(pc, sys);
}

// One parameter record of a projection file.
std::string record(std::int32_t zone, const PROJ_PARAMS& p) {
  // The payload is a 4-byte zone and 15 doubles of 8 bytes, 4 + 120 = 124. The two length markers
  // around it are not counted, so a record takes 132 bytes in the stream.
  const std::int32_t len = 124;
  std::string b;
  // Copies raw memory, so numbers go out in the byte order and floating-point format of the host,
  // which a reader on the same machine takes back unchanged.
  const auto put = [&b](const void* v, std::size_t n) { b.append(static_cast<const char*>(v), n); };
  put(&len, 4);
  put(&zone, 4);
  put(p.V.data(), 15 * sizeof(double));
  // The length is repeated behind the payload, as in Fortran's sequential unformatted records.
  // Records can then be joined end to end, as the file test does with three.
  put(&len, 4);
  return b;
}

}  // namespace

// No INIT runs here. Each row calls forward, inverse and file initialisation on a state that has
// never held a zone, and expects a code of its own from each.
TEST(ProjectionRules, every_entry_refuses_before_initialisation) {
  struct Case {
    int sys, file, forward, inverse;
    std::string heading;  // empty: UTM's one-line message
  };
  // The codes start with the system number, but the last digit follows no fixed step (20 gives
  // 203, 204 and 206), so they are written out. System 1 and PROJ_ROUTINE_PJ01 share their codes
  // and differ in the heading.
  const Case cases[] = {
      {1, 12, 13, 14, ""},           {PROJ_ROUTINE_PJ01, 12, 13, 14, "PJ01Z0"},
      {2, 22, 23, 25, "PJ02Z0"},     {3, 32, 33, 34, "PJ03Z0"},
      {4, 42, 43, 45, "PJ04Z0"},     {5, 51, 52, 54, "PJ05Z0"},
      {6, 61, 62, 63, "PJ06Z0"},     {7, 71, 72, 73, "PJ07Z0"},
      {8, 82, 83, 84, "PJ08Z0"},     {9, 91, 92, 94, "PJ09Z0"},
      {10, 101, 102, 104, "PJ10Z0"}, {11, 111, 112, 114, "PJ11Z0"},
      {12, 121, 122, 124, "PJ12Z0"}, {13, 131, 132, 134, "PJ13Z0"},
      {14, 141, 142, 144, "PJ14Z0"}, {15, 151, 152, 154, "PJ15Z0"},
      {16, 161, 162, 163, "PJ16Z0"}, {17, 171, 172, 173, "PJ17Z0"},
      {18, 181, 182, 183, "PJ18Z0"}, {19, 191, 192, 193, "PJ19Z0"},
      {20, 203, 204, 206, "PJ20Z0"}, {21, 211, 212, 213, "PJ21Z0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sys);
    CapturedMessages cap;
    // A new state for each row keeps a zone or error code left by one routine from deciding the
    // result of the next.
    PROJ_CONV_DEF pc;
    PROJ_ROUTINE& r = routine(pc, c.sys);
    // For system 3 this builds " ERROR PJ03Z0", a line break and the missing-parameters line. For
    // system 1 the second line stands alone.
    const std::string message =
        (c.heading.empty() ? "" : " ERROR " + c.heading + "\n") + " MISSING PROJECTION PARAMETERS\n";
    // No projection result is expected to be -7, so finding both values unchanged after the two
    // calls shows that a refusal writes no output.
    std::array<double, 2> out = {-7.0, -7.0};
    r.FORWARD(pc, {0.1, 0.2}, out);
    EXPECT_EQ(pc.PROJ_ERROR, c.forward);
    r.INVERSE(pc, {1000.0, 2000.0}, out);
    EXPECT_EQ(pc.PROJ_ERROR, c.inverse);
    EXPECT_EQ(out, (std::array<double, 2>{-7.0, -7.0}));
    // With nothing to read, the file entry ends in the same message as the other two but under its
    // own code.
    std::istringstream empty;
    PROJ_PARAMS p;
    r.INIT_FILE(pc, empty, p);
    EXPECT_EQ(pc.PROJ_ERROR, c.file);
    // One message per refused call, compared as a whole, so an extra or missing line fails too.
    EXPECT_EQ(cap.screen(), message + message + message);
    // Silent under the message switch, the code alike.
    cap.clear_screen();
    pc.MSG_FLAG = 1;
    r.FORWARD(pc, {0.1, 0.2}, out);
    // PROJ_ERROR held the file entry's code before this call, so a match shows that the silent
    // refusal stored its code anew.
    EXPECT_EQ(pc.PROJ_ERROR, c.forward);
    EXPECT_EQ(cap.screen(), "");
  }
}

// Rows marked INIT must fail in initialisation. The others must initialise cleanly and then fail
// in the one forward or inverse call under test.
TEST(ProjectionRules, refusals_special_points_and_failed_iterations_give_their_codes) {
  enum Entry { INIT, FORWARD, INVERSE };
  struct Case {
    std::string what;
    int sys, zone;
    Setter set;
    Entry entry;
    Pt in;  // geographic radians, or plane metres
    int code;
    std::string screen;  // the messages printed, from their start
  };
  const auto lambert = [](PROJ_PARAMS& p) { p(3) = pk(33), p(4) = pk(45), p(5) = pk(-96), p(6) = pk(23); };
  // Parallels at +30 and -30 make the cone constant zero, which leaves the conic formulas without
  // a cone.
  const auto opposite = [](PROJ_PARAMS& p) { p(3) = pk(30), p(4) = pk(-30); };
  const auto centre = [](PROJ_PARAMS& p) { p(5) = pk(-100), p(6) = pk(40); };
  // Position 3 is the height above the sphere. The same centre without it, as in the row "from the
  // surface", is refused with 156.
  const auto perspective = [](PROJ_PARAMS& p) { p(3) = 3.0e6, p(5) = pk(-100), p(6) = pk(40); };
  // Opposite the centre used above: -100 + 180 = 80 degrees of longitude, and latitude 40 with its
  // sign turned.
  const Pt antipode = {80 * D2R, -40 * D2R};
  // Shared by the latitude iterations. The heading in front of it names the helper that gave up,
  // while the code tells which projection had called it.
  const std::string phi_failed = " LATITUDE FAILED TO CONVERGE AFTER 15 ITERATIONS\n";
  // Plane points lie just past each limit. With height 3.0e6 the perspective's horizon is at R
  // sqrt((P-1)/(P+1)), P = 1.471, or about 0.437 R, so 0.5 R is outside. A pole lies at pi/2 R =
  // 1.571 R, so 1.6 R is past it. The Van der Grinten point is 0.75 sqrt(2) = 1.061 times pi R
  // from the centre. The gnomonic point is 90 degrees south of the centre.
  const Case cases[] = {
      // Parameters that leave a projection undefined.
      {"transverse Mercator with k0 = 0", 9, 61, none, INIT, {}, 96, " ERROR PJ09Z0\n INPUT DATA ERROR\n"},
      {"transverse Mercator with e^2 = 1", 9, 61, [](PROJ_PARAMS& p) { p(1) = 6378137, p(2) = 1, p(3) = 1; }, INIT,
       {}, 96, " ERROR PJ09Z0\n INPUT DATA ERROR\n"},
      {"UTM on an ellipsoid with e^2 = 1", 1, 17, [](PROJ_PARAMS& p) { p(14) = 6378137, p(15) = 1; }, INIT, {}, 96,
       " ERROR PJ09Z0\n INPUT DATA ERROR\n"},
      {"equidistant conic, equal parallels of two", 8, 61,
       [](PROJ_PARAMS& p) { p(3) = pk(40), p(4) = pk(40), p(9) = 1; }, INIT, {}, 81,
       " ERROR PJ08Z0\n INPUT DATA ERROR\n"},
      {"equidistant conic, one parallel on the equator", 8, 61, [](PROJ_PARAMS& p) { p(4) = pk(20); }, INIT, {}, 81,
       " ERROR PJ08Z0\n INPUT DATA ERROR\n"},
      {"general perspective from the surface", 15, 61, centre, INIT, {}, 156, " ERROR PJ15Z0\n INPUT DATA ERROR\n"},
      // The Parts' own refusals.
      {"equidistant conic, parallels opposite", 8, 61, opposite, INIT, {}, 81,
       " ERROR PJ08Z0\n EQUAL LATITUDES FOR ST. PARALLELS ON OPPOSITE SIDES OF EQUATOR\n"},
      {"Albers, parallels opposite", 3, 61, opposite, INIT, {}, 31,
       " ERROR PJ03Z0\n EQUAL LATITUDES FOR ST. PARALLELS ON OPPOSITE SIDES OF EQUATOR\n"},
      {"Lambert, parallels opposite", 4, 61, opposite, INIT, {}, 41,
       " ERROR PJ04Z0\n EQUAL LATITUDES FOR ST. PARALLELS ON OPPOSITE SIDES OF EQUATOR\n"},
      {"UTM zone 61", 1, 61, none, INIT, {}, 11, " ILLEGAL ZONE NO :         61\n"},
      {"older UTM, a southern zone", PROJ_ROUTINE_PJ01, -17, none, INIT, {}, 11,
       " ERROR PJ01Z0\n ILLEGAL ZONE NO :        -17\n"},
      {"state plane zone 0", 2, 0, none, INIT, {}, 21, " ERROR PJ02Z0\n ILLEGAL ZONE NO :          0\n"},
      {"state plane row without a code", 2, -1, none, INIT, {}, 21, " ERROR PJ02Z0\n ILLEGAL ZONE NO :         -1\n"},
      {"state plane zone not in the table", 2, 5011, none, INIT, {}, 21,
       " ERROR PJ02Z0\n ILLEGAL ZONE NO :       5011\n"},
      {"Hotine by azimuth at the equator", 20, 61, [](PROJ_PARAMS& p) { p(3) = 1, p(4) = pk(30), p(13) = 1; }, INIT,
       {}, 201, " ERROR PJ20Z0\n INPUT DATA ERROR\n"},
      {"Hotine by two points on one parallel", 20, 61,
       [](PROJ_PARAMS& p) { p(3) = 1, p(6) = pk(40), p(9) = pk(-80), p(10) = pk(40), p(11) = pk(-70), p(12) = pk(40); },
       INIT, {}, 202, " ERROR PJ20Z0\n INPUT DATA ERROR\n"},
      // Points that do not project.
      {"Lambert, the pole away from the cone", 4, 61, lambert, FORWARD, {0, -PI / 2}, 44,
       " ERROR PJ04Z0\n POINT CANNOT BE PROJECTED\n"},
      {"Mercator, a pole", 5, 61, none, FORWARD, {0, PI / 2}, 53,
       " ERROR PJ05Z0\n TRANSFORMATION CANNOT BE COMPUTED AT THE POLES\n"},
      {"stereographic, the antipode", 10, 61, centre, FORWARD, antipode, 103,
       " ERROR PJ10Z0\n POINT PROJECTS INTO INFINITY\n"},
      {"Lambert azimuthal, the antipode", 11, 61, centre, FORWARD, antipode, 113,
       " POINT PROJECTS INTO A CIRCLE OF RADIUS = 12741994.00 METERS\n"},
      {"azimuthal equidistant, the antipode", 12, 61, centre, FORWARD, antipode, 123,
       " POINT PROJECTS INTO CIRCLE OF RADIUS = 20015077.37 METERS\n"},
      {"gnomonic, the horizon", 13, 61, centre, FORWARD, {-100 * D2R, -50 * D2R}, 133, " POINT MAPS INTO INFINITY\n"},
      {"orthographic, the far side", 14, 61, centre, FORWARD, antipode, 143, " POINT CANNOT BE PROJECTED\n"},
      {"perspective, beyond the horizon", 15, 61, perspective, FORWARD, antipode, 153, " POINT CANNOT BE PROJECTED\n"},
      {"Hotine, the pole of the central line", 20, 61,
       [](PROJ_PARAMS& p) { p(1) = R, p(3) = 1, p(4) = pk(90), p(6) = pk(45), p(13) = 1; }, FORWARD,
       {PI, PI / 4}, 205, " ERROR PJ20Z0\n POINT PROJECTS INTO INFINITY\n"},
      {"a longitude that is not finite", 9, 61, [](PROJ_PARAMS& p) { p(3) = 1; }, FORWARD, {NaN, 0.5},
       PROJ_BAD_LONGITUDE, " ERROR ADJLZ0\n LONGITUDE IS NOT FINITE\n"},
      // Plane points off the map.
      {"Lambert azimuthal beyond 2R", 11, 61, centre, INVERSE, {2.02 * R, 0}, 115, " ERROR PJ11Z0\n INPUT DATA ERROR\n"},
      {"azimuthal equidistant beyond pi R", 12, 61, centre, INVERSE, {3.2 * R, 0}, 125,
       " ERROR PJ12Z0\n INPUT DATA ERROR\n"},
      {"orthographic beyond R", 14, 61, centre, INVERSE, {0, -1.01 * R}, 145, " ERROR PJ14Z0\n INPUT DATA ERROR\n"},
      {"perspective beyond its horizon", 15, 61, perspective, INVERSE, {0.5 * R, 0}, 155,
       " ERROR PJ15Z0\n INPUT DATA ERROR\n"},
      {"sinusoidal past a pole", 16, 61, none, INVERSE, {0, 1.6 * R}, 164, " ERROR PJ16Z0\n INPUT DATA ERROR\n"},
      {"equirectangular past a pole", 17, 61, none, INVERSE, {0, -1.6 * R}, 174, " ERROR PJ17Z0\n INPUT DATA ERROR\n"},
      {"Van der Grinten outside its circle", 19, 61, none, INVERSE, {0.75 * PI * R, 0.75 * PI * R}, 194,
       " ERROR PI19Z0\n INPUT DATA ERROR\n"},
      {"polyconic, far beyond its parallels", 7, 61, none, INVERSE, {1.0e7, 8.0e6}, 74,
       " ERROR PJ07Z0\n INPUT DATA ERROR\n"},
      // Iterations that do not settle.
      {"transverse Mercator footpoint", 9, 61, [](PROJ_PARAMS& p) { p(3) = 1; }, INVERSE, {0, NaN}, 95,
       " ERROR PI09Z0\n LATITUDE FAILED TO CONVERGE AFTER  6 ITERATIONS\n"},
      {"Albers latitude", 3, 61, lambert, INVERSE, {0, NaN}, 35, " ERROR PHI1Z0\n" + phi_failed},
      {"Lambert latitude", 4, 61, lambert, INVERSE, {0, NaN}, 46, " ERROR PHI2Z0\n" + phi_failed},
      {"Mercator latitude", 5, 61, none, INVERSE, {0, NaN}, 55, " ERROR PHI2Z0\n" + phi_failed},
      {"polar stereographic latitude", 6, 61, none, INVERSE, {NaN, 0}, 64, " ERROR PHI2Z0\n" + phi_failed},
      {"polyconic latitude", 7, 61, none, INVERSE, {0, NaN}, 74, " ERROR PHI4Z0\n" + phi_failed},
      {"equidistant conic latitude", 8, 61, lambert, INVERSE, {0, NaN}, 85, " ERROR PHI3Z0\n" + phi_failed},
      {"Hotine latitude", 20, 61, [](PROJ_PARAMS& p) { p(3) = 1, p(4) = pk(30), p(6) = pk(40), p(13) = 1; }, INVERSE,
       {NaN, 0}, 2, " ERROR PHI2Z0\n" + phi_failed},
      {"space oblique Mercator forward", 21, 61, [](PROJ_PARAMS& p) { p(4) = pk(99.092), p(9) = 103.2669323; },
       FORWARD, {NaN, 0.5}, 214, "   50 ITERATIONS WITHOUT CONV; SAV/TLAM      "},
      {"space oblique Mercator inverse", 21, 61, [](PROJ_PARAMS& p) { p(4) = pk(99.092), p(9) = 103.2669323; },
       INVERSE, {NaN, 0}, 215, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedMessages cap;
    PROJ_CONV_DEF pc;
    PROJ_ROUTINE& r = routine(pc, c.sys);
    PROJ_PARAMS p;
    c.set(p);
    if (c.entry == INIT) {
      r.INIT(pc, c.zone, p);
      EXPECT_EQ(pc.PROJ_ERROR, c.code);
      // A refused INIT must not record the zone. A zone counts as already initialised when it
      // matches the stored one, so a recorded zone would let a repeat call pass with no valid
      // parameters behind it.
      EXPECT_EQ(r.INIT_ZONE, 0);
      EXPECT_EQ(cap.screen(), c.screen);
      continue;
    }
    r.INIT(pc, c.zone, p);
    // Stops here if the set-up failed, because the call below would then report missing parameters
    // instead of the condition being tested.
    ASSERT_EQ(pc.PROJ_ERROR, 0) << cap.screen();
    std::array<double, 2> out = {-7.0, -7.0};
    if (c.entry == FORWARD)
      r.FORWARD(pc, c.in, out);
    else
      r.INVERSE(pc, c.in, out);
    EXPECT_EQ(pc.PROJ_ERROR, c.code);
    // Compares the start only, since some messages carry on: the space oblique Mercator line goes
    // on after its label. INIT rows are compared in full.
    EXPECT_EQ(cap.screen().substr(0, c.screen.size()), c.screen) << cap.screen();
    EXPECT_EQ(out[0], -7.0);  // no longitude, and no coordinates from a forward
    // An inverse is held to its longitude alone. Nothing is required of its latitude after a
    // failure.
    if (c.entry == FORWARD) {
      EXPECT_EQ(out[1], -7.0);
    }
  }
}

// Position 1 is the axis or radius, and zero or a negative value asks for the default. Position 2
// is read as e^2 up to 1 and as a semi-minor axis when larger. Sphere projections ignore it.
TEST(ProjectionRules, positions_one_and_two_settle_the_surface_and_are_written_back) {
  struct Case {
    int sys;
    double p1, p2;
    // A negative es marks a projection that works on a sphere, where position 2 must come back as
    // it went in.
    double a, es;  // settled and written back
  };
  // Read from a fresh state rather than typed in, so that the rows follow whatever default the
  // package holds.
  const double clarke_es = PROJ_CONV_DEF().DEFAULT_ELLIPSOID.ES;
  // In the semi-minor axis row, 6356752.31414 / 6378137 is 0.996647, its square 0.993306, and so
  // e^2 settles at about 0.006694.
  const Case cases[] = {
      {9, 0.0, 0.5, 6378206.4, clarke_es},           // the default ellipsoid, whatever position 2 holds
      {9, 6378137.0, 6356752.31414, 6378137.0, 1.0 - std::pow(6356752.31414 / 6378137.0, 2)},  // semi-minor axis
      {4, 6378137.0, 0.00669438, 6378137.0, 0.00669438},  // e^2
      {5, 6378137.0, 0.0, 6378137.0, 0.0},                // a sphere
      {7, -1.0, 0.0, 6378206.4, clarke_es},
      {18, 0.0, 0.0, R, -1.0},                            // the reference sphere; position 2 untouched
      {11, -5.0, 0.0, R, -1.0},
      {16, 6371000.0, 0.0, 6371000.0, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sys);
    PROJ_CONV_DEF pc;
    PROJ_ROUTINE& r = routine(pc, c.sys);
    PROJ_PARAMS p;
    p(1) = c.p1;
    // Sphere rows get -1 here in place of their p2, a value that INIT would visibly replace if it
    // wrote to position 2.
    p(2) = c.es < 0.0 ? -1.0 : c.p2;
    // Position 3 is the scale factor for the transverse Mercator, which refuses zero. Lambert
    // takes positions 3 and 4 as its parallels, here 30 and 40.
    p(3) = c.sys == 9 ? 1.0 : pk(30);
    p(4) = pk(40);
    r.INIT(pc, 61, p);
    ASSERT_EQ(pc.PROJ_ERROR, 0);
    EXPECT_EQ(p(1), c.a);
    // The axis is copied and compared exactly, while e^2 may come out of a division and a square
    // and so gets a tolerance.
    if (c.es >= 0.0)
      EXPECT_NEAR(p(2), c.es, 1e-15);
    else
      EXPECT_EQ(p(2), -1.0);
  }
}

// INIT compares the zone with the one it holds and returns early on a match, so changed parameters
// under the same zone have no effect.
TEST(ProjectionRules, the_same_zone_keeps_its_first_parameters_and_listing) {
  CapturedMessages cap;
  PROJ_CONV_DEF pc;
  // The last argument of convert is the listing switch in these calls: 0 lists the parameters and
  // 1 does not.
  Side geo, miller{18, 61, 2, 0, {}};
  Pt out{};
  // Spheroid code 0 fills the radius with Clarke's axis; the listing shows it once.
  ASSERT_EQ(convert(pc, {0.0, 0.0}, geo, miller, out, 0), 0);
  EXPECT_NE(cap.screen().find(" RADIUS OF SPHERE             =  6378206.40 METERS\n"), std::string::npos)
      << cap.screen();
  EXPECT_EQ(out[0], 0.0);
  EXPECT_NEAR(out[1], 0.0, 1e-9);
  cap.clear_screen();
  // Zone 61 is already held, so this false easting is passed in but not taken up, and x stays 0.
  miller.p(7) = 1000.0;
  ASSERT_EQ(convert(pc, {0.0, 0.0}, geo, miller, out, 0), 0);
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(cap.screen(), "");
  // Another zone takes the new false easting.
  miller.zone = 62;
  ASSERT_EQ(convert(pc, {0.0, 0.0}, geo, miller, out, 1), 0);
  EXPECT_EQ(out[0], 1000.0);
  // Miller at 80 degrees: 1.25 R ln tan(45 + 32 degrees).
  ASSERT_EQ(convert(pc, {0.0, 80.0}, geo, miller, out, 1), 0);
  EXPECT_NEAR(out[1], 1.25 * 6378206.4 * std::log(std::tan(77.0 * D2R)), 1e-6);

  // The transverse Mercator also initialises again for another semi-major axis.
  PROJ_ROUTINE& tm = routine(pc, 9);
  PROJ_PARAMS p;
  p(3) = 1.0;
  // INIT writes the settled axis back into p. The copy q made below therefore already carries the
  // axis the routine holds.
  tm.INIT(pc, 70, p);  // the default ellipsoid, written back
  ASSERT_EQ(p(1), 6378206.4);
  std::array<double, 2> a{}, b{};
  tm.FORWARD(pc, {0.05, 0.7}, a);
  PROJ_PARAMS q = p;
  q(7) = 5000.0;  // the written-back axis: the same projection, kept
  tm.INIT(pc, 70, q);
  tm.FORWARD(pc, {0.05, 0.7}, b);
  // Exact equality is meant: with the state kept, the same input runs through the same arithmetic,
  // and a false easting of 5000 would show at once.
  EXPECT_EQ(a, b);
  q(1) = 0.0;  // no axis: kept
  tm.INIT(pc, 70, q);
  tm.FORWARD(pc, {0.05, 0.7}, b);
  EXPECT_EQ(a, b);
  q(1) = 6378137.0;  // another axis: rebuilt, with the new false easting
  q(2) = 0.0066943800229;
  tm.INIT(pc, 70, q);
  tm.FORWARD(pc, {0.05, 0.7}, b);
  // The wide tolerance allows for the change of ellipsoid. At x near 244 km the new axis and e^2
  // move the point by several metres, well below the 5000 of the false easting.
  EXPECT_NEAR(b[0] - a[0], 5000.0, 50.0);
  EXPECT_EQ(tm.INIT_ZONE, 70);
}

// UTM is computed by transverse Mercator formulas. If it shared system 9's stored constants, the
// unchanged zone 17 would stop it from setting up again and it would answer with the other
// projection's numbers.
TEST(ProjectionRules, utm_keeps_a_transverse_mercator_of_its_own) {
  CapturedMessages cap;
  PROJ_CONV_DEF pc;
  // Scale and central meridian are made equal to those of zone 17, so the two differ in ellipsoid
  // and false easting alone.
  Side geo, utm{1, 17, 2, 0, {}}, tm{9, 61, 2, 8, {}};
  tm.p(3) = 0.9996;
  tm.p(5) = pk(-81);
  tm.p(7) = 123456.0;
  Pt first{}, other{}, again{};
  ASSERT_EQ(convert(pc, {-80.0, 35.0}, geo, utm, first), 0);
  // A transverse Mercator of another ellipsoid and false origin, in between, forward
  // and back.
  ASSERT_EQ(convert(pc, {-80.0, 35.0}, geo, tm, other), 0);
  // Confirms that the two set-ups are really distinct: the false eastings alone differ by 500000 -
  // 123456 = 376544.
  EXPECT_GT(std::fabs(other[0] - first[0]), 1.0e5);
  ASSERT_EQ(convert(pc, other, tm, geo, again), 0);
  ASSERT_EQ(convert(pc, {-80.0, 35.0}, geo, utm, again), 0);
  EXPECT_EQ(again, first);
  // And UTM's inverse still holds its zone.
  ASSERT_EQ(convert(pc, first, utm, geo, again), 0);
  EXPECT_NEAR(again[0], -80.0, 1e-8);
  EXPECT_NEAR(again[1], 35.0, 1e-8);
}

TEST(ProjectionRules, utm_zones_meridians_and_hemispheres) {
  CapturedMessages cap;
  // Zone 0 takes the zone of the longitude in position 1.
  struct Case {
    double lon;
    int zone;
  };
  // Zones are 6 degrees wide from -180: for -81, (180 - 81) / 6 = 16.5, which makes zone 17. At
  // +180 the count would reach 61 and wraps to 1.
  for (const Case& c : {Case{-3.0, 30}, Case{3.0, 31}, Case{-180.0, 1}, Case{180.0, 1}, Case{-81.0, 17}}) {
    PROJ_CONV_DEF pc;
    PROJ_ROUTINE& utm = routine(pc, 1);
    PROJ_PARAMS p;
    p(1) = pk(c.lon);
    utm.INIT(pc, 0, p);
    EXPECT_EQ(utm.INIT_ZONE, c.zone) << c.lon;
  }
  // Through the driver, a point on the central meridian lies on the false easting; a
  // negative input zone is the southern hemisphere with its false northing.
  PROJ_CONV_DEF pc;
  // Zone 0 on the output side leaves the zone to be found from the point, and -81 is the middle of
  // zone 17.
  Side geo, out{1, 0, 2, 0, {}}, south{1, -17, 2, 0, {}};
  Pt xy{}, g{};
  ASSERT_EQ(convert(pc, {-81.0, -10.0}, geo, out, xy), 0);
  EXPECT_NEAR(xy[0], 500000.0, 1e-3);
  // Latitude -10 lies about 1.1e6 m south of the equator, so with the southern false northing of
  // 1.0e7 the result is near 8.9e6.
  EXPECT_GT(xy[1], 8.8e6);
  ASSERT_EQ(convert(pc, {500000.0, 10000000.0}, south, geo, g), 0);
  // Angles are packed as degrees, three digits of minutes and three of seconds, so -81000000 is 81
  // degrees west. The driver has replaced the negative zone by a position on its meridian with a
  // southern latitude.
  EXPECT_EQ(south.p(1), -81000000.0);
  EXPECT_EQ(south.p(2), -40000000.0);
  EXPECT_NEAR(g[0], -81.0, 1e-8);  // the meridian passes through seconds in single precision
  EXPECT_NEAR(g[1], 0.0, 1e-9);
  // The same zone and axis again: nothing is derived or listed anew.
  PROJ_CONV_DEF fresh;
  PROJ_ROUTINE& utm = routine(fresh, 1);
  fresh.PARAM_FLAG = 0;
  PROJ_PARAMS p;
  utm.INIT(fresh, 17, p);
  EXPECT_NE(cap.screen().find(" ZONE =  17\n"), std::string::npos);
  cap.clear_screen();
  utm.INIT(fresh, 17, p);
  EXPECT_EQ(cap.screen(), "");
  // GTRNZ0 takes the older routine, on the default ellipsoid, to the same result.
  Pt older{};
  // Starts at a value other than success, so the check for 0 proves that GTRNZ0 set it.
  int status = -1;
  PROJ_PARAMS pin, pout;
  GTRNZ0(pc, {-80.0, 35.0}, 0, 0, pin, 4, older, 1, 17, pout, 2, status);
  ASSERT_EQ(status, 0);
  Side utm17{1, 17, 2, 0, {}};
  ASSERT_EQ(convert(pc, {-80.0, 35.0}, geo, utm17, xy), 0);
  EXPECT_EQ(older, xy);
}

TEST(ProjectionRules, listings_name_their_parameters) {
  struct Case {
    int sys, zone;
    Setter set;
    std::string listing;
  };
  // Texts are compared in full, including column widths and trailing blanks. The sign has a column
  // of its own and fractions become minutes: -75.5 prints as "- 75 30  0.000". The conic row
  // leaves position 9 at zero, which selects the form with one parallel.
  const Case cases[] = {
      {9, 61, [](PROJ_PARAMS& p) { p(3) = 0.9996, p(5) = pk(-75.5), p(6) = pk(-12.25), p(7) = 500000; },
       " INITIALIZATION PARAMETERS (TRANSVERSE MERCATOR PROJECTION)\n"
       " SEMI-MAJOR AXIS OF ELLIPSOID =  6378206.40 METERS\n"
       " ECCENTRICITY SQUARED         = 0.006768658\n"
       " SCALE FACTOR AT C. MERIDIAN  = 0.999600\n"
       " LONGITUDE OF C. MERIDIAN     = - 75 30  0.000\n"
       " LATITUDE OF ORIGIN           = - 12 15  0.000\n"
       " FALSE EASTING                =   500000.00 METERS\n"
       " FALSE NORTHING               =        0.00 METERS\n"},
      {1, -17, none,
       " INITIALIZATION PARAMETERS (U T M PROJECTION)\n"
       " ZONE =  17\n"
       " SEMI-MAJOR AXIS OF ELLIPSOID =   6378206.40 METERS\n"
       " ECCENTRICITY SQUARED         =  0.006768657997291\n"
       " SCALE FACTOR AT C. MERIDIAN  =  0.999600\n"
       " LONGITUDE OF CENTRAL MERIDIAN= - 81  0  0.000\n"
       " FALSE EASTING                =    500000.00 METERS\n"
       " FALSE NORTHING               =         0.00 METERS\n"},
      {PROJ_ROUTINE_PJ01, 17, none, " INITIALIZATION PARAMETERS (U T M PROJECTION)\n ZONE = 17\n"},
      {2, 101, none, " INITIALIZATION PARAMETERS (STATE PLANE PROJECTION)\n ZONE = ALABAMA         EAST            \n"},
      {17, 61, [](PROJ_PARAMS& p) { p(1) = 6370997, p(5) = pk(-90), p(6) = pk(30.5); },
       " INITIALIZATION PARAMETERS (EQUIRECTANGULAR PROJECTION)\n"
       " RADIUS OF SPHERE             =  6370997.00 METERS\n"
       " LATITUDE OF TRUE SCALE       =  3030  0.000\n"
       " LONGITUDE OF C. MERIDIAN     = - 90  0  0.000\n"
       " FALSE EASTING                =        0.00 METERS\n"
       " FALSE NORTHING               =        0.00 METERS\n"},
      {15, 61, [](PROJ_PARAMS& p) { p(3) = 35786000, p(5) = pk(-75), p(6) = pk(0); },
       " INITIALIZATION PARAMETERS (GENERAL VERTICAL NEAR-SIDE PERSPECTIVE PROJECTION)\n"
       " RADIUS OF SPHERE             =  6370997.00 METERS\n"
       " HEIGHT OF PERSPECTIVE POINT\n"
       " ABOVE SPHERE                 = 35786000.00 METERS\n"
       " LONGITUDE OF CENTER          = - 75  0  0.000\n"
       " LATITUDE  OF CENTER          =    0  0  0.000\n"
       " FALSE EASTING                =        0.00 METERS\n"
       " FALSE NORTHING               =        0.00 METERS\n"},
      {8, 61, [](PROJ_PARAMS& p) { p(3) = pk(40), p(5) = pk(-96), p(6) = pk(23); },
       " INITIALIZATION PARAMETERS (EQUIDISTANT CONIC PROJECTION)\n"
       " SEMI-MAJOR AXIS OF ELLIPSOID =  6378206.40 METERS\n"
       " ECCENTRICITY SQUARED         = 0.006768658\n"
       " LATITUDE OF ST. PARALLEL     =   40  0  0.000\n"
       " LONGITUDE OF ORIGIN          = - 96  0  0.000\n"
       " LATITUDE OF ORIGIN           =   23  0  0.000\n"
       " FALSE EASTING                =        0.00 METERS\n"
       " FALSE NORTHING               =        0.00 METERS\n"},
      // The two-point Hotine lists its five angles before refusing a line along one
      // parallel, and lists no false origin.
      {20, 61,
       [](PROJ_PARAMS& p) { p(3) = 1, p(6) = pk(40), p(9) = pk(-80), p(10) = pk(40), p(11) = pk(-70), p(12) = pk(40); },
       " INITIALIZATION PARAMETERS (OBLIQUE MERCATOR 'HOTINE' PROJECTION)\n"
       " SEMI-MAJOR AXIS OF ELLIPSOID =  6378206.40 METERS\n"
       " ECCENTRICITY SQUARED         = 0.006768658\n"
       " SCALE AT CENTER              = 1.000000000\n"
       " LONGITUDE OF 1ST POINT       = - 80  0  0.000\n"
       " LATITUDE OF 1ST POINT        =   40  0  0.000\n"
       " LONGITUDE OF 2ND POINT       = - 70  0  0.000\n"
       " LATITUDE OF 2ND POINT        =   40  0  0.000\n"
       " LATITUDE OF ORIGIN           =   40  0  0.000\n"
       " ERROR PJ20Z0\n INPUT DATA ERROR\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sys);
    CapturedMessages cap;
    PROJ_CONV_DEF pc;
    PROJ_ROUTINE& r = routine(pc, c.sys);
    // Has to follow routine(), which switches listings off.
    pc.PARAM_FLAG = 0;
    PROJ_PARAMS p;
    c.set(p);
    r.INIT(pc, c.zone, p);
    // No error code is checked, since the last row is refused on purpose after its listing and the
    // refusal text ends its expected output.
    EXPECT_EQ(cap.screen(), c.listing);
  }
}

TEST(ProjectionRules, a_parameter_record_initialises_a_routine) {
  CapturedMessages cap;
  PROJ_CONV_DEF pc;
  PROJ_PARAMS p;
  // A radius of 1000 keeps the numbers small: one degree east of the meridian at 10 gives 5 + 1000
  // x 0.0174533 = 22.4533.
  p(1) = 1000.0, p(5) = pk(10), p(7) = 5.0, p(15) = 42.0;
  PROJ_PARAMS q = p;
  q(7) = 99.0;
  // Each INIT_FILE call below consumes one record, so the order matters: first the set-up, then
  // the same zone with another false easting, then the zone for UTM.
  std::istringstream file(record(65, p) + record(65, q) + record(-17, q));
  PROJ_ROUTINE& miller = routine(pc, 18);
  PROJ_PARAMS back;
  miller.INIT_FILE(pc, file, back);
  ASSERT_EQ(pc.PROJ_ERROR, 0);
  EXPECT_EQ(miller.INIT_ZONE, 65);
  EXPECT_EQ(back(1), 1000.0);         // the radius, written into the argument
  EXPECT_EQ(pc.PARAM_BUF(15), 42.0);  // all 15 values of the record
  std::array<double, 2> xy{};
  miller.FORWARD(pc, {11 * D2R, 0.0}, xy);
  EXPECT_NEAR(xy[0], 5.0 + 1000.0 * D2R, 1e-12);
  // The same zone again: the record is read, the state kept.
  miller.INIT_FILE(pc, file, back);
  miller.FORWARD(pc, {11 * D2R, 0.0}, xy);
  EXPECT_NEAR(xy[0], 5.0 + 1000.0 * D2R, 1e-12);
  // The buffer shows the second record's 99 although the projection still adds 5, so PARAM_BUF
  // tells what was read last and not what is in force.
  EXPECT_EQ(pc.PARAM_BUF(7), 99.0);
  // UTM reads a zone as it stands: a negative one is illegal there.
  PROJ_ROUTINE& utm = routine(pc, 1);
  // Passed straight to INIT, zone -17 is accepted and listed as 17. Through a file it is refused
  // with the code for an illegal zone.
  utm.INIT_FILE(pc, file, back);
  EXPECT_EQ(pc.PROJ_ERROR, 11);
  EXPECT_EQ(cap.screen(), " ILLEGAL ZONE NO :        -17\n");
}

TEST(ProjectionRules, special_points_of_the_formulas) {
  CapturedMessages cap;
  PROJ_CONV_DEF pc;
  PROJ_PARAMS p;
  std::array<double, 2> xy{}, g{};
  // Lambert: the pole on the cone's side lies on its apex, straight above the origin.
  PROJ_ROUTINE& lcc = routine(pc, 4);
  p(3) = pk(33), p(4) = pk(45), p(5) = pk(-96), p(6) = pk(23), p(7) = 100.0;
  lcc.INIT(pc, 61, p);
  lcc.FORWARD(pc, {-96 * D2R, PI / 2}, xy);
  EXPECT_EQ(xy[0], 100.0);
  lcc.INVERSE(pc, xy, g);
  // The expected longitude goes through the same unpacking as the parameter. Multiplying -96 by
  // D2R could differ in the last bit and break the exact comparison.
  EXPECT_EQ(g, (std::array<double, 2>{PAKRZ0(pk(-96)), PI / 2}));
  // Polar stereographic and azimuthals: the false origin is the centre.
  PROJ_ROUTINE& ps = routine(pc, 6);
  // The record is reused from one projection to the next and must be cleared, or earlier parallels
  // and false origins would carry over.
  p = {};
  // The sign of position 6 chooses the pole: -71 makes this the southern aspect, hence -PI / 2
  // below.
  p(5) = pk(-100), p(6) = pk(-71), p(7) = 10.0, p(8) = 20.0;
  ps.INIT(pc, 61, p);
  ps.INVERSE(pc, {10.0, 20.0}, g);
  EXPECT_EQ(g, (std::array<double, 2>{PAKRZ0(pk(-100)), -PI / 2}));
  for (int sys = 10; sys <= 15; ++sys) {
    PROJ_ROUTINE& az = routine(pc, sys);
    p = {};
    // The height in position 3 is needed for system 15, which refuses zero.
    p(3) = 1.0e6, p(5) = pk(-100), p(6) = pk(40), p(7) = 10.0, p(8) = 20.0;
    az.INIT(pc, 61, p);
    // At the false origin the distance from the centre is zero, and the general inverse formulas
    // divide by it. The centre has to be returned directly.
    az.INVERSE(pc, {10.0, 20.0}, g);
    EXPECT_EQ(g, (std::array<double, 2>{PAKRZ0(pk(-100)), PAKRZ0(pk(40))})) << sys;
    az.FORWARD(pc, g, xy);
    EXPECT_NEAR(xy[0], 10.0, 1e-9) << sys;
    EXPECT_NEAR(xy[1], 20.0, 1e-9) << sys;
  }
  // Sinusoidal at a pole: the central meridian whatever x.
  PROJ_ROUTINE& sinu = routine(pc, 16);
  p = {};
  p(5) = pk(30);
  sinu.INIT(pc, 61, p);
  // The y of R pi/2 gives latitude 90, where the longitude formula would divide by a cosine of
  // zero, so x has to be ignored.
  sinu.INVERSE(pc, {12345.0, R * PI / 2}, g);
  EXPECT_EQ(g[0], PAKRZ0(pk(30)));
  // Van der Grinten: the central meridian is straight, the poles lie at +-pi R.
  PROJ_ROUTINE& vdg = routine(pc, 19);
  p = {};
  vdg.INIT(pc, 61, p);
  vdg.FORWARD(pc, {0.0, -PI / 2}, xy);
  EXPECT_EQ(xy[0], 0.0);
  EXPECT_NEAR(xy[1], -PI * R, 1e-6);
  vdg.FORWARD(pc, {0.0, 0.7}, xy);
  EXPECT_EQ(xy[0], 0.0);
  // Transverse Mercator: a footpoint at the pole gives the pole and the meridian.
  PROJ_ROUTINE& tm = routine(pc, 9);
  p = {};
  p(3) = 1.0, p(5) = pk(15);
  tm.INIT(pc, 61, p);
  // From equator to pole the meridian is about 1.0e7 m long, so a northing of 1.1e7 places the
  // footpoint beyond the pole.
  tm.INVERSE(pc, {300.0, 1.1e7}, g);
  EXPECT_EQ(g, (std::array<double, 2>{PAKRZ0(pk(15)), PI / 2}));
  // Polyconic on its equator: the equator formulas, the longitude not reduced.
  PROJ_ROUTINE& poly = routine(pc, 7);
  p = {};
  p(1) = 6378137.0, p(2) = 0.0066943800229, p(5) = pk(170);
  poly.INIT(pc, 61, p);
  // From 170 east to 175 west is 15 degrees across the date line: -345 + 360 = 15. Forward reduces
  // the difference, whereas the inverse below returns 170 + 20 = 190 as it is.
  poly.FORWARD(pc, {-175 * D2R, 0.0}, xy);
  EXPECT_NEAR(xy[0], 6378137.0 * 15 * D2R, 1e-6);
  poly.INVERSE(pc, {6378137.0 * 20 * D2R, 0.0}, g);
  EXPECT_NEAR(g[0], 190 * D2R, 1e-12);
  EXPECT_EQ(g[1], 0.0);
  // Alaska zones 2 to 9 on their central meridians: the false easting exactly.
  for (int zone = 2; zone <= 9; ++zone) {
    std::array<double, 2> out{};
    // Zone 2 has 511200 / 3600 = 142 degrees west and each further zone adds 14400 / 3600 = 4, up
    // to 170 for zone 9. Using the same divisor as the zone code makes the difference from the
    // meridian vanish.
    const double cm = (511200.0 + 14400.0 * (zone - 2)) / 206264.806247;  // seconds of arc by the zone's own factor
    AL29Z0({-cm, 60 * D2R}, out, zone, 1);
    EXPECT_NEAR(out[0], zone == 7 ? 700000.0 : (zone == 9 ? 600000.0 : 500000.0), 1e-8) << zone;
  }
  // Messages were on throughout, so an empty screen shows that no step above was refused.
  EXPECT_EQ(cap.screen(), "");
}

TEST(ProjectionRules, a_latitude_that_is_not_a_number_never_projects_to_a_finite_point) {
  CapturedMessages cap;
  for (int sys = 1; sys <= 21; ++sys) {
    SCOPED_TRACE(sys);
    PROJ_CONV_DEF pc;
    PROJ_ROUTINE& r = routine(pc, sys);
    pc.MSG_FLAG = 1;
    PROJ_PARAMS p;
    // One record has to satisfy all 21 systems, so positions change meaning: 3 is a height for 15,
    // a scale for 9 and 20, and a parallel elsewhere. Position 13 stays zero, which gives system
    // 20 its two-point form with points on different parallels.
    p(3) = sys == 15 ? 1.0e6 : (sys == 9 || sys == 20 ? 1.0 : pk(33)), p(4) = pk(45), p(6) = pk(40);
    p(9) = sys == 21 ? 103.2669323 : pk(-80), p(10) = pk(35), p(11) = pk(-70), p(12) = pk(45);
    // UTM and state plane need a real zone number. For the others 61 is just a label to remember
    // the set-up by.
    r.INIT(pc, sys == 1 ? 17 : (sys == 2 ? 3301 : 61), p);
    ASSERT_EQ(pc.PROJ_ERROR, 0);
    std::array<double, 2> out = {0.0, 0.0};
    r.FORWARD(pc, {-80 * D2R, NaN}, out);
    // Either an error code or a non-finite coordinate will do. As out starts at zero, a routine
    // that reported success without writing anything would fail here.
    EXPECT_TRUE(pc.PROJ_ERROR != 0 || !std::isfinite(out[0]) || !std::isfinite(out[1]))
        << out[0] << " " << out[1];
  }
}
