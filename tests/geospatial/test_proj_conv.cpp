// Conversion of point sets between projection records: the datum and system tests,
// the NAD83 routes with their hemisphere and zone rules, the NAD27 route through the
// transformation driver, and the stops of every failure.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geospatial/geo_test_grids.h"
#include "geospatial/utm2geo.h"
#include "model/proj_def.h"
#include "proj_conv/spcs83.h"
#include "support/proj_oracle.h"

namespace {

constexpr double D2R = 3.141592653589793 / 180.0;

PROJECTION rec(int datum, int system, int zone, int units) { return {datum, system, zone, units, 9, 2, 0.0f}; }
const PROJECTION GEO83 = rec(1, 0, 0, 4), GEO27 = rec(0, 0, 0, 4);

std::unique_ptr<Model> model(float avglat, bool card = true) {
  auto m = std::make_unique<Model>();
  m->geo.AVGLAT = avglat;
  m->geo.AVGLAT_CARD = card;
  return m;
}

// Distance in single-precision ulps of a stored value from the double it stands for.
double ulps(float stored, double exact) {
  const float f = static_cast<float>(exact);
  const double ulp = std::nextafter(std::fabs(f), std::numeric_limits<float>::infinity()) - std::fabs(f);
  return std::fabs(stored - exact) / ulp;
}

}  // namespace

TEST(ProjHorizConv, records_that_cannot_meet_stop_the_run) {
  struct Case {
    PROJECTION from, to;
    int n;
    std::string message;
  };
  const std::string sys_geo = "ERROR: Cannot convert from\nGEOGRAPHIC\n to\n";
  const std::string LOCAL_STOP = "ERROR: Cannot convert between local horizontal projections of different systems or "
                                 "units\n";
  const Case cases[] = {
      {rec(1, 1, 17, 2), rec(2, 22, 0, 2), 1, "ERROR: Cannot convert between different Horizontal Projections"},
      {rec(0, 0, 0, 4), GEO83, 0, "ERROR: Cannot convert between different Horizontal Projections"},
      {rec(1, 1, 17, 2), rec(1, 2, 3104, 2), 1, "ERROR: Cannot convert from\nUTM\n to\nSTATE_PLANE\n"},
      // Units of the other kind than the system's coordinates.
      {GEO83, rec(1, 0, 0, 2), 1, "ERROR: Units that do not suit the coordinate system: NAD83, GEOGRAPHIC, zone 0, "
                                  "METERS\n  From: NAD83, GEOGRAPHIC, zone 0, DEGREES\n"},
      {rec(1, 1, 17, 4), rec(1, 1, 18, 2), 1, "ERROR: Units that do not suit the coordinate system: NAD83, UTM, "
                                              "zone 17, DEGREES"},
      {GEO83, rec(1, 5, 61, 2), 1, sys_geo + "MERCATOR\n"},
      // Systems of the transformation package have no NAD83 route.
      {rec(1, 5, 61, 2), GEO83, 0, "ERROR: Cannot convert from\nMERCATOR\n to\nGEOGRAPHIC\n"},
      {rec(1, 21, 61, 2), rec(1, 22, 0, 2), 1, "ERROR: Cannot convert from\nSPACE_OBLIQUE_MERCATOR\n to\nLOCAL\n"},
      {rec(1, 22, 0, 2), GEO83, 1, "ERROR: Cannot convert from\nLOCAL\n to\nGEOGRAPHIC\n"},
      // Local coordinates of different systems or units have no conversion.
      {rec(2, 0, 0, 4), rec(2, 22, 0, 2), 1, LOCAL_STOP + "  From: LOCAL, GEOGRAPHIC, zone 0, DEGREES\n"
                                                          "  To:   LOCAL, LOCAL, zone 0, METERS\n"},
      {rec(2, 1, 17, 2), rec(2, 0, 0, 4), 1, LOCAL_STOP},
      {rec(2, 22, 0, 2), rec(2, 1, 17, 2), 0, LOCAL_STOP},
      {rec(2, 0, 0, 4), rec(2, 0, 0, 0), 1, LOCAL_STOP},
      {rec(2, 22, 0, 2), rec(2, 22, 0, 1), 1, LOCAL_STOP},
      {rec(1, 22, 0, 2), rec(1, 22, 0, 1), 1, LOCAL_STOP + "  From: NAD83, LOCAL, zone 0, METERS\n"},
      // NAD27 projections whose parameters a record cannot hold, and UTM without a zone.
      {GEO27, rec(0, 5, 61, 2), 1, "ERROR: No projection parameters for the horizontal projection: NAD27, MERCATOR, "
                                   "zone 61, METERS\n  From: NAD27, GEOGRAPHIC, zone 0, DEGREES\n"},
      {rec(0, 9, 30, 2), GEO27, 0, "ERROR: No projection parameters for the horizontal projection: NAD27, "
                                   "TRANSVERSE_MERCATOR, zone 30, METERS"},
      {rec(0, 2, 3301, 1), rec(0, 21, 61, 2), 1, "ERROR: No projection parameters for the horizontal projection: "
                                                 "NAD27, SPACE_OBLIQUE_MERCATOR"},
      {GEO27, rec(0, 1, 0, 2), 1, "ERROR: Invalid UTM zone: 0\n  From: NAD27, GEOGRAPHIC"},
      // Zones no route knows, found before any point.
      {GEO83, rec(1, 1, 0, 2), 0, "ERROR: Invalid UTM zone: 0\n  From: NAD83, GEOGRAPHIC, zone 0, DEGREES\n"
                                  "  To:   NAD83, UTM, zone 0, METERS\n"},
      {rec(1, 1, 61, 2), GEO83, 3, "ERROR: Invalid UTM zone: 61"},
      {rec(1, 2, 5300, 2), GEO83, 1, "0THE ZONE CONSTANTS ARE NOT YET AVAILABLE FOR -5300\n"
                                     "\nERROR: Invalid state plane zone: 5300\n  From: NAD83, STATE_PLANE, zone 5300"},
      {GEO83, rec(1, 2, 2101, 2), 0, "ERROR: Invalid state plane zone: 2101"},
      {rec(1, 2, 101, 2), rec(1, 2, 2101, 2), 1, "ERROR: Invalid state plane zone: 2101"},
      {rec(1, 7, 0, 2), rec(1, 7, 0, 2), -1, ""},  // the same record: nothing to do
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto m = model(30.0f);
    float x[3] = {-81.0f, -81.5f, -82.0f}, y[3] = {30.0f, 30.5f, 31.0f};
    const StopResult r = run_captured([&] { PROJ_HORIZ_CONV(*m, c.from, c.to, std::max(c.n, 0), x, y); });
    EXPECT_EQ(r.stopped, !c.message.empty());
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
  }
}

TEST(ProjHorizConv, points_stay_as_they_are_where_nothing_is_to_be_done) {
  const std::pair<PROJECTION, PROJECTION> cases[] = {
      {rec(2, 22, 0, 2), rec(2, 22, 0, 2)},  // one local record
      {rec(1, 1, 17, 2), rec(1, 1, 17, 2)},  {rec(0, 5, 70, 2), rec(0, 5, 71, 2)},
      {rec(1, 0, 3, 4), rec(1, 0, 5, 4)},    // geographic has no zones
  };
  for (const auto& [from, to] : cases) {
    auto m = model(30.0f);
    float x[2] = {123.5f, -81.0f}, y[2] = {456.25f, 30.0f};
    const StopResult r = run_captured([&] { PROJ_HORIZ_CONV(*m, from, to, 2, x, y); });
    EXPECT_FALSE(r.stopped) << r.screen;
    EXPECT_EQ(x[0], 123.5f);
    EXPECT_EQ(y[0], 456.25f);
    EXPECT_EQ(x[1], -81.0f);
    EXPECT_EQ(r.screen, "");
  }
}

TEST(ProjHorizConv, nad83_routes_store_the_rounded_double_results) {
  CapturedMessages cap;
  auto m = model(30.0f);
  const double lon[3] = {-81.0, -80.123456, -82.75}, lat[3] = {0.0, 31.2, 29.9};
  struct Route {
    PROJECTION grid;
  };
  // Geographic to UTM zone 17 and back: on the meridian at the equator exactly the
  // false easting and 0.
  float x[3], y[3];
  for (int k = 0; k < 3; ++k) x[k] = static_cast<float>(lon[k]), y[k] = static_cast<float>(lat[k]);
  PROJ_HORIZ_CONV(*m, GEO83, rec(1, 1, 17, 2), 3, x, y);
  EXPECT_EQ(x[0], 500000.0f);
  EXPECT_EQ(y[0], 0.0f);
  for (int k = 0; k < 3; ++k) {
    double e = 0, n = 0;
    LL2UTM(static_cast<float>(lon[k]), static_cast<float>(lat[k]), e, n, {17, 14}, -81.0 * D2R, 3, UTM_NORTH);
    EXPECT_LE(ulps(x[k], e), 1.0);
    EXPECT_LE(ulps(y[k], n), 1.0);
  }
  const float ux[3] = {x[0], x[1], x[2]}, uy[3] = {y[0], y[1], y[2]};
  PROJ_HORIZ_CONV(*m, rec(1, 1, 17, 2), GEO83, 3, x, y);
  EXPECT_EQ(x[0], -81.0f);
  EXPECT_EQ(y[0], 0.0f);
  for (int k = 0; k < 3; ++k) {
    double lo = 0, la = 0;
    UTM2LL(ux[k], uy[k], lo, la, {17, 14}, 3, UTM_NORTH);
    EXPECT_LE(ulps(x[k], lo), 1.0);
    EXPECT_LE(ulps(y[k], la), 1.0);
  }
  // Geographic to state plane (east-negative longitudes given west-positive to the
  // zone) and back, where the longitude returns east-negative.
  for (int k = 0; k < 3; ++k) x[k] = static_cast<float>(lon[k]), y[k] = static_cast<float>(lat[k] + 1.0);
  const float gx[3] = {x[0], x[1], x[2]}, gy[3] = {y[0], y[1], y[2]};
  PROJ_HORIZ_CONV(*m, GEO83, rec(1, 2, 903, 2), 3, x, y);
  for (int k = 0; k < 3; ++k) {
    double n = 0, e = 0;
    GEO2STPL(-static_cast<double>(gx[k]), gy[k], {903, 0, 0}, false, n, e);
    EXPECT_LE(ulps(x[k], e), 1.0);
    EXPECT_LE(ulps(y[k], n), 1.0);
  }
  const float sx[3] = {x[0], x[1], x[2]}, sy[3] = {y[0], y[1], y[2]};
  PROJ_HORIZ_CONV(*m, rec(1, 2, 903, 2), GEO83, 3, x, y);
  for (int k = 0; k < 3; ++k) {
    double la = 0, lo = 0;
    STPL2GEO(sy[k], sx[k], {903, 0, 0}, la, lo);
    EXPECT_LE(ulps(x[k], -lo / D2R), 1.0);
    EXPECT_LE(ulps(y[k], la / D2R), 1.0);
    EXPECT_LT(x[k], 0.0f);
  }
  EXPECT_EQ(cap.screen(), "");
}

TEST(ProjHorizConv, another_zone_of_the_same_system_converts_through_geographic) {
  CapturedMessages cap;
  auto m = model(40.0f);
  // UTM 17 to UTM 18 and state plane New York East to Long Island, each equal to the
  // two steps through geographic in double precision.
  float x[2] = {700000.0f, 650000.5f}, y[2] = {4400000.0f, 4500000.25f};
  const float x0[2] = {x[0], x[1]}, y0[2] = {y[0], y[1]};
  PROJ_HORIZ_CONV(*m, rec(1, 1, 17, 2), rec(1, 1, 18, 2), 2, x, y);
  for (int k = 0; k < 2; ++k) {
    double lon = 0, lat = 0, e = 0, n = 0;
    UTM2LL(x0[k], y0[k], lon, lat, {17, 15}, 3, UTM_NORTH);
    LL2UTM(lon, lat, e, n, {18, 15}, -75.0 * D2R, 3, UTM_NORTH);
    EXPECT_LE(ulps(x[k], e), 1.0);
    EXPECT_LE(ulps(y[k], n), 1.0);
    EXPECT_LT(x[k], 500000.0f);  // east of zone 17 lies west of zone 18's meridian
  }
  float sx[1] = {150000.0f}, sy[1] = {60000.0f};
  PROJ_HORIZ_CONV(*m, rec(1, 2, 3101, 2), rec(1, 2, 3104, 2), 1, sx, sy);
  double la = 0, lo = 0, n = 0, e = 0;
  STPL2GEO(60000.0, 150000.0, {3101, 0, 0}, la, lo);
  GEO2STPL(lo / D2R, la / D2R, {3104, 0, 0}, false, n, e);
  EXPECT_LE(ulps(sx[0], e), 1.0);
  EXPECT_LE(ulps(sy[0], n), 1.0);
  EXPECT_EQ(cap.screen(), "");
}

TEST(ProjHorizConv, one_hemisphere_and_the_stated_zone_meridian_for_a_whole_conversion) {
  CapturedMessages cap;
  // A grid whose average latitude is negative is southern on both sides of the
  // equator, and in both directions, even within 4 degrees of the equator.
  auto m = model(-2.0f);
  float x[2] = {-81.0f, -81.0f}, y[2] = {-0.5f, 0.5f};
  PROJ_HORIZ_CONV(*m, GEO83, rec(1, 1, 17, 2), 2, x, y);
  // Half a degree of meridian at the equator is 55287 m, scaled by k0 = 0.9996.
  EXPECT_NEAR(y[0], 10000000.0f - 0.9996f * 55287.0f, 2.0f);
  EXPECT_NEAR(y[1], 10000000.0f + 0.9996f * 55287.0f, 2.0f);
  PROJ_HORIZ_CONV(*m, rec(1, 1, 17, 2), GEO83, 2, x, y);
  EXPECT_NEAR(y[0], -0.5f, 1e-6f);
  EXPECT_NEAR(y[1], 0.5f, 1e-6f);
  // Zone 32 at 60 N and zone 34 at 78 N keep their own meridians (9 and 21 degrees),
  // not those of Norway and Svalbard.
  auto n = model(78.0f);
  float nx[1] = {21.0f}, ny[1] = {78.0f};
  PROJ_HORIZ_CONV(*n, GEO83, rec(1, 1, 34, 2), 1, nx, ny);
  EXPECT_EQ(nx[0], 500000.0f);
  PROJ_HORIZ_CONV(*n, rec(1, 1, 34, 2), GEO83, 1, nx, ny);
  EXPECT_FLOAT_EQ(nx[0], 21.0f);
  auto o = model(60.0f);
  float ox[1] = {9.0f}, oy[1] = {60.0f};
  PROJ_HORIZ_CONV(*o, GEO83, rec(1, 1, 32, 2), 1, ox, oy);
  EXPECT_EQ(ox[0], 500000.0f);
  EXPECT_EQ(cap.screen(), "");
}

TEST(ProjHorizConv, utm_without_an_average_latitude_card_warns_once) {
  auto m = model(0.0f, false);
  float x[1] = {-81.0f}, y[1] = {10.0f};
  const StopResult r = run_captured([&] {
    PROJ_HORIZ_CONV(*m, GEO83, rec(1, 1, 17, 2), 1, x, y);
    PROJ_HORIZ_CONV(*m, rec(1, 1, 17, 2), GEO83, 1, x, y);
  });
  const std::string w = "WARNING: No AVERAGE_LATITUDE card: UTM coordinates are converted as northern hemisphere";
  const auto first = r.screen.find(w);
  ASSERT_NE(first, std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find(w, first + 1), std::string::npos);
  // No warning for the state plane.
  auto s = model(0.0f, false);
  float sx[1] = {-81.0f}, sy[1] = {30.0f};
  const StopResult q = run_captured([&] { PROJ_HORIZ_CONV(*s, GEO83, rec(1, 2, 901, 2), 1, sx, sy); });
  EXPECT_EQ(q.screen, "");
}

TEST(ProjHorizConv, east_longitudes_of_the_westernmost_zone_stay_east) {
  CapturedMessages cap;
  auto m = model(52.0f);
  float x[2] = {172.5f, -176.0f}, y[2] = {52.8f, 52.0f};
  PROJ_HORIZ_CONV(*m, GEO83, rec(1, 2, 5010, 2), 2, x, y);
  // Attu lies some 700 km west of the zone's meridian at 176 W.
  EXPECT_LT(x[0], 1000000.0f - 600000.0f);
  EXPECT_EQ(x[1], 1000000.0f);
  PROJ_HORIZ_CONV(*m, rec(1, 2, 5010, 2), GEO83, 2, x, y);
  EXPECT_NEAR(x[0], 172.5f, 2e-5f);
  EXPECT_NEAR(y[0], 52.8f, 2e-5f);
  EXPECT_NEAR(x[1], -176.0f, 2e-5f);
}

TEST(ProjHorizConv, a_point_that_cannot_be_converted_stops_the_run_naming_it) {
  struct Case {
    PROJECTION from, to;
    float x, y;
    std::string message;
    int point = 1;  // the first point that fails
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {GEO83, rec(1, 1, 17, 2), nan, 10.0f,
       "ERROR: Could not convert the coordinates of point 2 of 3\n  From: NAD83, GEOGRAPHIC, zone 0, DEGREES\n"
       "  To:   NAD83, UTM, zone 17, METERS\n  Point: NaN, 10.0000000\n"
       "  Code: result is not a finite number", 2},
      // NAD27: the driver's or the routine's status and its meaning.
      {GEO27, rec(0, 2, 9999, 1), -100.0f, 47.0f, "  Code: 21, illegal state plane zone"},
      {rec(0, 2, 3301, 4), GEO27, 0.0f, 0.0f, "  Code: 1005, input units do not suit the input system"},
      {GEO27, rec(0, 0, 0, 2), 0.0f, 0.0f, "  Code: 1006, output units do not suit the output system"},
      // US feet go in as the package's feet, international feet as metres: lengths
      // either way, which geographic coordinates are not.
      {rec(0, 0, 0, 5), GEO27, 0.0f, 0.0f, "  Code: 1005, input units do not suit the input system"},
      {GEO27, rec(0, 0, 0, 6), 0.0f, 0.0f, "  Code: 1006, output units do not suit the output system"},
      {rec(0, 22, 0, 2), GEO27, 0.0f, 0.0f, "  Code: 1001, input system outside 0 to 21"},
      {GEO27, rec(0, 22, 0, 2), 0.0f, 0.0f, "  Code: 1002, output system outside 0 to 21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto m = model(30.0f);
    float x[3] = {-81.0f, c.x, -81.0f}, y[3] = {30.0f, c.y, 30.0f};
    const StopResult r = run_captured([&] { PROJ_HORIZ_CONV(*m, c.from, c.to, 3, x, y); });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("of point " + std::to_string(c.point) + " of 3"), std::string::npos) << r.screen;
  }
}

TEST(ProjHorizConv, nad27_geographic_units_convert_through_the_driver) {
  auto m = model(30.0f);
  float x[2] = {-81.5f, 10.0f}, y[2] = {30.25f, -45.0f};
  const StopResult r = run_captured([&] { PROJ_HORIZ_CONV(*m, GEO27, rec(0, 0, 0, 0), 2, x, y); });
  ASSERT_FALSE(r.stopped) << r.screen;
  EXPECT_FLOAT_EQ(x[0], static_cast<float>(-81.5 * 0.0174532925199433));
  EXPECT_FLOAT_EQ(y[1], static_cast<float>(-45.0 * 0.0174532925199433));
  // The driver's first call sets the default spheroid and lists it.
  EXPECT_EQ(r.screen.find(" SPHEROID DEFAULT SET TO NUMBER  0\n SEMI-MAJOR AXIS  =    0.637820640000000D+07"), 0u)
      << r.screen;
  // With zones the driver's shortcut scales alone: seconds to degrees, no listing now.
  float sx[1] = {3600.0f}, sy[1] = {-5400.0f};
  const StopResult q = run_captured([&] { PROJ_HORIZ_CONV(*m, rec(0, 0, 5, 3), rec(0, 0, 5, 4), 1, sx, sy); });
  EXPECT_EQ(q.screen, "");
  EXPECT_FLOAT_EQ(sx[0], 1.0f);
  EXPECT_FLOAT_EQ(sy[0], -1.5f);
}

TEST(ProjHorizConv, nad27_utm_and_state_plane_convert_through_the_transformation_package) {
  NEED_PROJ_ORACLE();
  // North Dakota north (SPCS27 zone 3301, US feet) and UTM zone 14 on NAD27.
  const std::vector<Pt> geo = {{-100.5, 47.5}, {-99.0, 48.25}, {-101.75, 46.875}};  // single precision exactly
  std::vector<ProjJob> jobs = {{"EPSG:4267", "EPSG:32020", {}, {}}, {"EPSG:4267", "EPSG:26714", {}, {}}};
  for (const Pt& p : geo) {
    jobs[0].in.push_back({p[1], p[0]});
    jobs[1].in.push_back({p[1], p[0]});
  }
  std::string why;
  ASSERT_TRUE(run_proj_oracle(jobs, why)) << why;
  // UTM coordinates as the model holds them, in single precision, to the state plane.
  std::vector<ProjJob> more = {{"EPSG:26714", "EPSG:32020", {}, {}}, {"EPSG:32020", "EPSG:4267", {}, {}}};
  float ux[3], uy[3], sx[3], sy[3];
  for (int i = 0; i < 3; ++i) {
    ux[i] = static_cast<float>(jobs[1].out[i][0]);
    uy[i] = static_cast<float>(jobs[1].out[i][1]);
    sx[i] = static_cast<float>(jobs[0].out[i][0]);
    sy[i] = static_cast<float>(jobs[0].out[i][1]);
    more[0].in.push_back({ux[i], uy[i]});
    more[1].in.push_back({sx[i], sy[i]});
  }
  ASSERT_TRUE(run_proj_oracle(more, why)) << why;
  auto m = model(47.0f);
  float gx[3], gy[3];
  for (int i = 0; i < 3; ++i) gx[i] = static_cast<float>(geo[i][0]), gy[i] = static_cast<float>(geo[i][1]);
  const StopResult r = run_captured([&] {
    PROJ_HORIZ_CONV(*m, GEO27, rec(0, 2, 3301, 1), 3, gx, gy);
    PROJ_HORIZ_CONV(*m, rec(0, 1, 14, 2), rec(0, 2, 3301, 1), 3, ux, uy);
    PROJ_HORIZ_CONV(*m, rec(0, 2, 3301, 1), GEO27, 3, sx, sy);
  });
  ASSERT_FALSE(r.stopped) << r.screen;
  // Each result is the oracle's, rounded once to single precision; from UTM the
  // package's transverse Mercator series add their few centimetres.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(ulps(gx[i], jobs[0].out[i][0]), 1.0);
    EXPECT_LE(ulps(gy[i], jobs[0].out[i][1]), 1.0);
    EXPECT_NEAR(ux[i], more[0].out[i][0], 0.05 * 3.28 + 0.25);
    EXPECT_NEAR(uy[i], more[0].out[i][1], 0.05 * 3.28 + 0.25);
    EXPECT_LE(ulps(sx[i], more[1].out[i][1]), 1.0);  // the oracle gives latitude first
    EXPECT_LE(ulps(sy[i], more[1].out[i][0]), 1.0);
  }
  // The routines list their zones once, at the first point of a conversion.
  const auto first = r.screen.find(" ZONE = NORTH DAKOTA    NORTH           \n");
  ASSERT_NE(first, std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find(" INITIALIZATION PARAMETERS (U T M PROJECTION)\n ZONE =  14\n"), std::string::npos);
}

TEST(ProjHorizConv, nad27_projections_convert_with_the_parameters_given_to_them) {
  NEED_PROJ_ORACLE();
  // Mercator on Clarke 1866 with central meridian 75 W (packed degrees-minutes-seconds),
  // against PROJ with the same ellipsoid and meridian.
  PROJ_PARAMS merc;
  merc(5) = -75000000.0;
  const std::vector<Pt> geo = {{-75.0, 0.0}, {-80.5, 30.25}, {-70.25, -40.5}};
  std::vector<ProjJob> jobs = {{"+proj=longlat +ellps=clrk66", "+proj=merc +lon_0=-75 +ellps=clrk66", geo, {}}};
  std::string why;
  ASSERT_TRUE(run_proj_oracle(jobs, why)) << why;
  auto m = model(30.0f);
  double x[3], y[3];
  for (int i = 0; i < 3; ++i) x[i] = geo[i][0], y[i] = geo[i][1];
  const StopResult r = run_captured([&] { REPROJECT27(*m, GEO27, rec(0, 5, 61, 2), 3, x, y, nullptr, &merc); });
  ASSERT_FALSE(r.stopped) << r.screen;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(x[i], jobs[0].out[i][0], 1e-3);
    EXPECT_NEAR(y[i], jobs[0].out[i][1], 1e-3);
  }
}

TEST(ProjHorizConv, nad27_parameters_given_reach_the_package_and_its_codes_stop_the_run) {
  struct Case {
    PROJECTION from, to;
    float x, y;
    std::string message;
    int point = 1;
  };
  const Case cases[] = {
      // A transverse Mercator with zero parameters has no scale; a Mercator cannot
      // project a pole; zones of 60 and below belong to UTM.
      {GEO27, rec(0, 9, 61, 2), -81.0f, 30.0f, "  Code: 96, projection parameters undefined"},
      {GEO27, rec(0, 5, 61, 2), 0.0f, 90.0f, "  Code: 53, point cannot be projected", 2},
      {rec(0, 9, 30, 2), GEO27, 0.0f, 0.0f, "  Code: 1007, input zone code 60 or below for a system other than UTM"},
      {GEO27, rec(0, 9, 30, 2), 0.0f, 0.0f, "  Code: 1008, output zone code 60 or below for a system other than UTM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto m = model(30.0f);
    PROJ_PARAMS zero_in, zero_out;
    double x[3] = {-81.0, c.x, -81.0}, y[3] = {30.0, c.y, 30.0};
    const StopResult r = run_captured([&] { REPROJECT27(*m, c.from, c.to, 3, x, y, &zero_in, &zero_out); });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("of point " + std::to_string(c.point) + " of 3"), std::string::npos) << r.screen;
  }
}

TEST(ProjHorizConv, nad27_utm_keeps_the_hemisphere_of_the_conversion) {
  NEED_PROJ_ORACLE();
  // Zone 56 south of the equator (Sydney), and one point just north of it, on Clarke
  // 1866: a southern conversion gives every point the southern false northing.
  const std::vector<Pt> geo = {{151.25, -33.75}, {153.0, -28.5}, {152.0, 0.25}};
  std::vector<ProjJob> jobs = {
      {"+proj=longlat +ellps=clrk66", "+proj=utm +zone=56 +south +ellps=clrk66", geo, {}}};
  std::string why;
  ASSERT_TRUE(run_proj_oracle(jobs, why)) << why;
  auto m = model(-30.0f);
  float x[3], y[3];
  for (int i = 0; i < 3; ++i) x[i] = static_cast<float>(geo[i][0]), y[i] = static_cast<float>(geo[i][1]);
  const PROJECTION utm56 = rec(0, 1, 56, 2);
  const StopResult r = run_captured([&] { PROJ_HORIZ_CONV(*m, GEO27, utm56, 3, x, y); });
  ASSERT_FALSE(r.stopped) << r.screen;
  // The package's transverse Mercator series hold to a few centimetres.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(x[i], jobs[0].out[i][0], 0.05 + 0.06);
    EXPECT_NEAR(y[i], jobs[0].out[i][1], 0.05 + 1.0);  // float northings near 1e7 m hold 1 m
  }
  EXPECT_GT(y[2], 10000000.0f);
  // Back to geographic the points stay south (the one north of the equator north).
  const StopResult b = run_captured([&] { PROJ_HORIZ_CONV(*m, utm56, GEO27, 3, x, y); });
  ASSERT_FALSE(b.stopped) << b.screen;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(x[i], geo[i][0], 2e-5);
    EXPECT_NEAR(y[i], geo[i][1], 2e-5);
  }
}

TEST(ProjHorizConv, nad83_coordinates_convert_in_the_units_of_their_records) {
  NEED_PROJ_ORACLE();
  // State plane Maryland (FIPS 1900) in US survey feet, UTM zone 18 in feet and in
  // metres, geographic in degrees, radians and seconds, in double precision against
  // PROJ (the same GRS80 formulas); 1 mm is 9e-9 degrees of latitude.
  const std::vector<Pt> geo = {{-76.5, 39.0}, {-77.25, 38.25}, {-75.75, 39.6}};
  std::vector<ProjJob> jobs = {
      {"EPSG:4269", "EPSG:2248", {}, {}},  // NAD83 / Maryland (ftUS), latitude first
      {"+proj=longlat +ellps=GRS80", "+proj=utm +zone=18 +ellps=GRS80 +units=us-ft", geo, {}},
  };
  for (const Pt& p : geo) jobs[0].in.push_back({p[1], p[0]});
  std::string why;
  ASSERT_TRUE(run_proj_oracle(jobs, why)) << why;
  CapturedMessages cap;
  auto m = model(39.0f);
  const PROJECTION sp_ft = rec(1, 2, 1900, 1), utm_ft = rec(1, 1, 18, 1), utm_m = rec(1, 1, 18, 2);
  constexpr double FT = 1200.0 / 3937.0;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Geographic to state plane feet and back to geographic degrees.
    double x[1] = {geo[i][0]}, y[1] = {geo[i][1]};
    PROJ_HORIZ_CONV(*m, GEO83, sp_ft, 1, x, y);
    EXPECT_NEAR(x[0], jobs[0].out[i][0], 1e-3 / FT);
    EXPECT_NEAR(y[0], jobs[0].out[i][1], 1e-3 / FT);
    double sx[1] = {jobs[0].out[i][0]}, sy[1] = {jobs[0].out[i][1]};
    PROJ_HORIZ_CONV(*m, sp_ft, GEO83, 1, sx, sy);
    EXPECT_NEAR(sy[0], geo[i][1], 9e-9);
    EXPECT_NEAR(sx[0], geo[i][0], 9e-9 / std::cos(geo[i][1] * D2R));
    // UTM in feet against PROJ, then in metres: the same point.
    double ux[1] = {geo[i][0]}, uy[1] = {geo[i][1]};
    PROJ_HORIZ_CONV(*m, GEO83, utm_ft, 1, ux, uy);
    EXPECT_NEAR(ux[0], jobs[1].out[i][0], 1e-3 / FT);
    EXPECT_NEAR(uy[0], jobs[1].out[i][1], 1e-3 / FT);
    const double fx = ux[0], fy = uy[0];
    PROJ_HORIZ_CONV(*m, utm_ft, utm_m, 1, ux, uy);
    EXPECT_NEAR(ux[0], fx * FT, 1e-8);
    EXPECT_NEAR(uy[0], fy * FT, 1e-8);
    // Geographic degrees, radians and seconds.
    double gx[1] = {geo[i][0]}, gy[1] = {geo[i][1]};
    PROJ_HORIZ_CONV(*m, GEO83, rec(1, 0, 0, 0), 1, gx, gy);
    EXPECT_NEAR(gy[0], geo[i][1] * D2R, 1e-15);
    PROJ_HORIZ_CONV(*m, rec(1, 0, 0, 0), rec(1, 0, 0, 3), 1, gx, gy);
    EXPECT_NEAR(gx[0], geo[i][0] * 3600.0, 1e-8);
  }
  // International feet are 0.3048 m exactly.
  double fx[1] = {1000.0}, fy[1] = {3048.0};
  PROJ_HORIZ_CONV(*m, rec(1, 1, 18, 6), utm_m, 1, fx, fy);
  EXPECT_DOUBLE_EQ(fx[0], 304.8);
  EXPECT_DOUBLE_EQ(fy[0], 3048.0 * 0.3048);
  EXPECT_EQ(cap.screen(), "");
}
