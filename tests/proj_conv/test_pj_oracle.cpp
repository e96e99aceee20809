// Every projection of the transformation package against PROJ as oracle: one table of
// points per projection, on the same ellipsoid or sphere and with the same parameters,
// converted forward through GTPZ0, the oracle's plane coordinates converted back, and
// the package's own results taken round. The worked examples of Snyder's Professional
// Paper 1395 are among the points, with his published coordinates.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "proj_conv/pj_test_util.h"
#include "support/proj_oracle.h"
#include "support/test_support.h"

namespace {

// A worked example gives expected coordinates that do not come from PROJ, so a row that has one is
// checked against a second source. Only the forward direction uses it.
struct Published {
  Pt lonlat, xy;  // a worked example: the point and its coordinates to 0.1 m
};

// Rows are filled by position, so the order of the fields matters and a new field belongs at the
// end with a default. A row that sets a late field must spell out those before it: the two-point
// Hotine row writes {}, 0, true to reach shifted_origin.
struct Projection {
  std::string what;
  // The spheroid code must name the same figure as the oracle's strings: 0 goes with CLARKE, 4
  // with INTL, 8 with GRS80 and 19 with SPHERE. The exceptions are rows whose set function writes
  // the axes itself. Outside UTM the zones start at 61, because a number such as 30 is refused for
  // those systems (statuses 1007 and 1008 in test_gtpz0.cpp).
  int sys, zone, sph;
  // Writes the projection parameters by their 1-based positions, with angles packed by pk. It runs
  // once per row, before the first point.
  std::function<void(PROJ_PARAMS&)> set;
  // Both strings carry the same ellipsoid or sphere, so the projection alone separates the
  // oracle's input from its output.
  std::string geo, proj;  // the oracle's geographic and projected systems
  // Longitude first, then latitude, in degrees. In a row with shifted_origin the first point also
  // fixes the shift, so such a row needs further points to test anything forward.
  std::vector<Pt> points;
  double tol;        // metres, forward and back
  // By M_PER_DEG, 1e-8 degrees is about 1.1 mm of latitude and 1e-9 about 0.1 mm.
  double round_tol;  // degrees, the package's own round trip
  std::vector<Published> published = {};
  // Zero keeps the forward zone. Going forward, the point's latitude tells the hemisphere, but
  // plane coordinates do not, so the inverse needs the negative zone: 33 forward, -33 back.
  int inverse_zone = 0;  // the input zone of the inverse when it differs (UTM south)
  // The oracle measures the two-point oblique Mercator from the centre of its line,
  // the package from the natural origin: one shift along the central line apart.
  bool shifted_origin = false;
};

const std::string CLARKE = "+proj=longlat +ellps=clrk66";
const std::string GRS80 = "+proj=longlat +ellps=GRS80";
const std::string INTL = "+proj=longlat +ellps=intl";
const std::string SPHERE = "+proj=longlat +R=6370997";
// The radius written in SPHERE, repeated as a number to scale ON_SPHERE: 1.0e-9 * 6370997 is about
// 6.4 mm. Changing it here moves the tolerance, not the sphere the oracle uses.
constexpr double R = 6370997.0;

// Transverse Mercator, UTM, polyconic and equidistant conic use the three-term
// meridian series (its sin 6 phi term is worth up to 2 cm); the other ellipsoid
// formulas are exact up to their iterations (1e-10 rad); the sphere formulas are
// closed, so rounding and the iterations alone part them from the oracle, far inside
// 1e-7 R. The space oblique Mercator integrates its track by Simpson's rule.
constexpr double SERIES = 0.05, EXACT = 1.0e-3, ON_SPHERE = 1.0e-9 * R, SOM = 1.0;

// Builds the table afresh as a value. The point lists below are shared by rows with the same
// centre or central meridian, so a change to one list reaches several projections.
std::vector<Projection> projections() {
  // For the conics with origin 96 W, 23 N. The first point is also the one Snyder works out for
  // them.
  const std::vector<Pt> usa = {{-75, 35}, {-96, 23}, {-120, 50}, {-80, 25}, {-100, 70}};
  // For azimuthal projections centred on 100 W, 40 N that reach far out: (-20, 10) lies about 76
  // degrees of arc from the centre. The last point is the centre itself, where the distance from
  // the origin is zero and the direction undefined.
  const std::vector<Pt> around_centre = {{-150, 30}, {-70, 60}, {-100, -20}, {-20, 10}, {-100, 40}};
  // The same centre for the gnomonic and orthographic, which can show less than a hemisphere and
  // at most a hemisphere. The farthest point, (-62, 35), is only about 30 degrees of arc away.
  const std::vector<Pt> near_centre = {{-120, 30}, {-85, 55}, {-100, 20}, {-62, 35}, {-100, 40}};
  // For central meridian 90 W. The point at 120 E makes the longitude difference wrap: 120 - (-90)
  // = 210 degrees, which must be folded to -150.
  const std::vector<Pt> world = {{-90, 0}, {-10, 45}, {120, -60}, {-170, 85}, {60, 10}};
  return {
      {"transverse Mercator, Snyder's example", 9, 61, 0,
       [](PROJ_PARAMS& p) { p(3) = 0.9996, p(5) = pk(-75); }, CLARKE, "+proj=tmerc +ellps=clrk66 +lon_0=-75 +k=0.9996",
       {{-73.5, 40.5}, {-75, 0}, {-77.5, 10}, {-72.5, 60}, {-78, -35}, {-75.5, 80}}, SERIES, 1e-8,
       {{{-73.5, 40.5}, {127106.5, 4484124.4}}}},
      {"transverse Mercator by semi-minor axis, false origin", 9, 62, 0,
       [](PROJ_PARAMS& p) {
         // Position 2 holds the semi-minor axis in metres here, while the UTM row on GRS 80 gives
         // the squared eccentricity in position 15. With the axis given, spheroid code 0 does not
         // replace it.
         p(1) = 6378137.0, p(2) = 6356752.31414, p(3) = 1.0, p(5) = pk(9), p(6) = pk(49);
         // False easting and northing differ in size and sign, so mixing them up would show. The
         // first point, (9, 49), is the origin and must land on exactly this pair.
         p(7) = 200000.0, p(8) = -5000000.0;
       },
       "+proj=longlat +a=6378137 +b=6356752.31414",
       "+proj=tmerc +a=6378137 +b=6356752.31414 +lon_0=9 +lat_0=49 +k=1 +x_0=200000 +y_0=-5000000",
       {{9, 49}, {11.5, 47}, {6, 55}, {12, 35}}, SERIES, 1e-8},
      {"UTM zone 18 on the default spheroid", 1, 18, 0, [](PROJ_PARAMS&) {}, CLARKE, "+proj=utm +zone=18 +ellps=clrk66",
       {{-75, 40}, {-73.5, 40.5}, {-77.9, 10}, {-72.1, 70}, {-75.2, 0.2}}, SERIES, 1e-8},
      {"UTM zone 33 south on GRS 80", 1, 33, 0,
       [](PROJ_PARAMS& p) { p(14) = 6378137.0, p(15) = 0.0066943800229; }, GRS80,
       "+proj=utm +zone=33 +south +ellps=GRS80", {{15, -30}, {13, -5}, {17.9, -60}, {15.5, -0.5}}, SERIES, 1e-8,
       {}, -33},
      {"polyconic, Snyder's example", 7, 61, 0, [](PROJ_PARAMS& p) { p(5) = pk(-96), p(6) = pk(30); }, CLARKE,
       "+proj=poly +ellps=clrk66 +lat_0=30 +lon_0=-96", {{-75, 40}, {-96, 30}, {-105, 48}, {-88, 20}, {-110, -10}},
       SERIES, 1e-8, {{{-75, 40}, {1776774.5, 1319657.8}}}},
      {"equidistant conic, two parallels, Snyder's example", 8, 61, 0,
       [](PROJ_PARAMS& p) { p(3) = pk(29.5), p(4) = pk(45.5), p(5) = pk(-96), p(6) = pk(23), p(9) = 1.0; }, CLARKE,
       "+proj=eqdc +ellps=clrk66 +lat_1=29.5 +lat_2=45.5 +lat_0=23 +lon_0=-96", usa, SERIES, 1e-9,
       {{{-75, 35}, {1885051.9, 1540507.6}}}},
      {"equidistant conic, one southern parallel", 8, 62, 8,
       [](PROJ_PARAMS& p) { p(3) = pk(-40), p(5) = pk(145), p(6) = pk(-30), p(7) = 1.0e6, p(8) = 2.0e6; }, GRS80,
       "+proj=eqdc +ellps=GRS80 +lat_1=-40 +lat_2=-40 +lat_0=-30 +lon_0=145 +x_0=1000000 +y_0=2000000",
       {{145, -30}, {150, -42}, {135, -20}, {160, -55}}, SERIES, 1e-9},
      {"Albers, Snyder's example", 3, 61, 0,
       [](PROJ_PARAMS& p) { p(3) = pk(29.5), p(4) = pk(45.5), p(5) = pk(-96), p(6) = pk(23); }, CLARKE,
       "+proj=aea +ellps=clrk66 +lat_1=29.5 +lat_2=45.5 +lat_0=23 +lon_0=-96", usa, EXACT, 1e-9,
       {{{-75, 35}, {1885472.7, 1535925.0}}}},
      {"Lambert conformal conic, Snyder's example", 4, 61, 0,
       [](PROJ_PARAMS& p) { p(3) = pk(33), p(4) = pk(45), p(5) = pk(-96), p(6) = pk(23); }, CLARKE,
       "+proj=lcc +ellps=clrk66 +lat_1=33 +lat_2=45 +lat_0=23 +lon_0=-96", usa, EXACT, 1e-9,
       {{{-75, 35}, {1894410.9, 1564649.5}}}},
      {"Lambert conformal conic, one parallel, southern cone", 4, 62, 4,
       [](PROJ_PARAMS& p) { p(3) = pk(-40), p(4) = pk(-40), p(5) = pk(145), p(6) = pk(-40), p(7) = 1.0e6; }, INTL,
       "+proj=lcc +ellps=intl +lat_1=-40 +lat_0=-40 +lon_0=145 +x_0=1000000",
       {{145, -40}, {150, -30}, {135, -55}, {170, -20}}, EXACT, 1e-9},
      {"Mercator, Snyder's example", 5, 61, 0, [](PROJ_PARAMS& p) { p(5) = pk(-180); }, CLARKE,
       "+proj=merc +ellps=clrk66 +lon_0=-180", {{-75, 35}, {170, -60}, {-100, 80}, {10, 5}}, EXACT, 1e-9,
       {{{-75, 35}, {11688673.7, 4139145.6}}}},
      {"Mercator with a latitude of true scale", 5, 62, 8,
       [](PROJ_PARAMS& p) { p(5) = pk(10), p(6) = pk(30), p(7) = 500000.0; }, GRS80,
       "+proj=merc +ellps=GRS80 +lat_ts=30 +lon_0=10 +x_0=500000", {{10, 0}, {40, 30}, {-20, -70}, {100, 45}}, EXACT,
       1e-9},
      {"polar stereographic, south, Snyder's example", 6, 61, 4,
       [](PROJ_PARAMS& p) { p(5) = pk(-100), p(6) = pk(-71); }, INTL,
       "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=-100 +ellps=intl",
       {{150, -75}, {-100, -89.5}, {0, -60}, {-100, -40}, {45, -80}}, EXACT, 1e-9,
       {{{150, -75}, {-1540033.6, -560526.4}}}},
      {"polar stereographic, north, true scale at the pole", 6, 62, 8,
       [](PROJ_PARAMS& p) { p(5) = pk(-45), p(6) = pk(90), p(7) = 2.0e6, p(8) = 2.0e6; }, GRS80,
       "+proj=stere +lat_0=90 +lat_ts=90 +lon_0=-45 +ellps=GRS80 +x_0=2000000 +y_0=2000000",
       {{-45, 60}, {0, 75}, {120, 85}, {-170, 50}}, EXACT, 1e-9},
      {"Hotine oblique Mercator, azimuth at the centre", 20, 61, 0,
       [](PROJ_PARAMS& p) { p(3) = 0.9996, p(4) = pk(30), p(5) = pk(-75), p(6) = pk(40), p(13) = 1.0; }, CLARKE,
       "+proj=omerc +no_uoff +lat_0=40 +lonc=-75 +alpha=30 +k=0.9996 +ellps=clrk66",
       {{-75, 40}, {-70, 45}, {-80, 30}, {-72, 38}}, EXACT, 1e-9},
      {"Hotine oblique Mercator, two points", 20, 62, 8,
       [](PROJ_PARAMS& p) {
         // The line is given by two points, longitude before latitude: (-80, 35) in positions 9
         // and 10, (-70, 45) in 11 and 12. Position 13 stays unset, whereas the rows that give an
         // azimuth set it to 1.
         p(3) = 1.0, p(6) = pk(40), p(9) = pk(-80), p(10) = pk(35), p(11) = pk(-70), p(12) = pk(45);
       },
       GRS80, "+proj=omerc +no_uoff +lat_0=40 +lat_1=35 +lon_1=-80 +lat_2=45 +lon_2=-70 +k=1 +ellps=GRS80",
       {{-75, 40}, {-78, 38}, {-72, 44}, {-76, 43}}, EXACT, 1e-9, {}, 0, true},
      {"Hotine oblique Mercator, the skew axis of Alaska zone 1", 20, 63, 0,
       [](PROJ_PARAMS& p) {
         // pk turns the azimuth into 323 degrees, 7 minutes and 48.3685 seconds, packed as
         // 323007048.3685.
         p(3) = 0.9999, p(4) = pk(323.130102361111), p(5) = pk(-(133 + 40.0 / 60.0)), p(6) = pk(57);
         p(7) = 5.0e6, p(8) = -5.0e6, p(13) = 1.0;
       },
       CLARKE,
       "+proj=omerc +no_uoff +lat_0=57 +lonc=-133.666666666667 +alpha=323.130102361111 +gamma=323.130102361111 "
       "+k=0.9999 +x_0=5000000 +y_0=-5000000 +ellps=clrk66",
       {{-133.67, 57}, {-130, 55}, {-137, 59}, {-141, 60}}, EXACT, 1e-9},
      {"stereographic", 10, 61, 19, [](PROJ_PARAMS& p) { p(5) = pk(-100), p(6) = pk(40), p(7) = 1000, p(8) = -2000; },
       SPHERE, "+proj=stere +lat_0=40 +lon_0=-100 +R=6370997 +x_0=1000 +y_0=-2000", around_centre, ON_SPHERE, 1e-9},
      {"Lambert azimuthal equal-area", 11, 61, 19, [](PROJ_PARAMS& p) { p(5) = pk(-100), p(6) = pk(40); }, SPHERE,
       "+proj=laea +lat_0=40 +lon_0=-100 +R=6370997", around_centre, ON_SPHERE, 1e-9},
      {"Lambert azimuthal equal-area about the south pole", 11, 62, 19,
       [](PROJ_PARAMS& p) { p(5) = pk(30), p(6) = pk(-90); }, SPHERE, "+proj=laea +lat_0=-90 +lon_0=30 +R=6370997",
       {{30, -60}, {-100, -10}, {150, -85}, {-60, 20}}, ON_SPHERE, 1e-9},
      {"azimuthal equidistant", 12, 61, 19, [](PROJ_PARAMS& p) { p(5) = pk(-100), p(6) = pk(40); }, SPHERE,
       "+proj=aeqd +lat_0=40 +lon_0=-100 +R=6370997", around_centre, ON_SPHERE, 1e-9},
      {"azimuthal equidistant about the north pole", 12, 62, 19,
       [](PROJ_PARAMS& p) { p(5) = pk(-100), p(6) = pk(90); }, SPHERE, "+proj=aeqd +lat_0=90 +lon_0=-100 +R=6370997",
       {{0, 60}, {-100, 10}, {150, 85}, {-170, -30}}, ON_SPHERE, 1e-9},
      {"gnomonic", 13, 61, 19, [](PROJ_PARAMS& p) { p(5) = pk(-100), p(6) = pk(40); }, SPHERE,
       "+proj=gnom +lat_0=40 +lon_0=-100 +R=6370997", near_centre, ON_SPHERE, 1e-9},
      {"orthographic", 14, 61, 19, [](PROJ_PARAMS& p) { p(5) = pk(-100), p(6) = pk(40); }, SPHERE,
       "+proj=ortho +lat_0=40 +lon_0=-100 +R=6370997", near_centre, ON_SPHERE, 1e-9},
      {"general vertical near-side perspective", 15, 61, 19,
       [](PROJ_PARAMS& p) { p(3) = 3.0e6, p(5) = pk(-100), p(6) = pk(40); }, SPHERE,
       "+proj=nsper +h=3000000 +lat_0=40 +lon_0=-100 +R=6370997",
       {{-110, 35}, {-90, 50}, {-100, 20}, {-80, 40}, {-100, 40}}, ON_SPHERE, 1e-9},
      {"sinusoidal", 16, 61, 19, [](PROJ_PARAMS& p) { p(5) = pk(-90), p(7) = 100, p(8) = 200; }, SPHERE,
       "+proj=sinu +lon_0=-90 +R=6370997 +x_0=100 +y_0=200", world, ON_SPHERE, 1e-9},
      {"equirectangular", 17, 61, 19, [](PROJ_PARAMS& p) { p(5) = pk(-90), p(6) = pk(30); }, SPHERE,
       "+proj=eqc +lat_ts=30 +lon_0=-90 +R=6370997", world, ON_SPHERE, 1e-9},
      {"Miller cylindrical", 18, 61, 19, [](PROJ_PARAMS& p) { p(5) = pk(-90); }, SPHERE,
       "+proj=mill +lon_0=-90 +R=6370997", world, ON_SPHERE, 1e-9},
      // (50, -75) takes the Newton branch of the inverse, (170, 80) the false position.
      {"Van der Grinten I", 19, 61, 19, [](PROJ_PARAMS&) {}, SPHERE, "+proj=vandg +lon_0=0 +R=6370997",
       {{50, -75}, {170, 80}, {10, 75}, {-30, 20}, {100, 45}, {0, 60}, {60, 0}}, ON_SPHERE, 1e-8},
      // Landsat 1 to 3, path 15: inclination 99.092 degrees, 251 paths in 18 days.
      {"space oblique Mercator, Landsat 1 path 15", 21, 61, 0,
       [](PROJ_PARAMS& p) {
         // The longitude in position 5 steps west by 360/251 degrees per path: 128.87 - 21.5139 =
         // 107.3561 for path 15. Position 9 is the time of one revolution in minutes, 18 * 1440 /
         // 251 = 103.2669.
         p(4) = pk(99.092), p(5) = pk(128.87 - 360.0 / 251.0 * 15.0), p(9) = 103.2669323, p(10) = 0.5201613;
       },
       CLARKE, "+proj=lsat +ellps=clrk66 +lsat=1 +path=15",
       {{-73, 40}, {-81.34, 46.28}, {-83.5, 35.6}, {-79.47, 50.67}}, SOM, 1e-7},
  };
}

}  // namespace

// The oracle converts the points of all rows in one run; then each row goes through the package
// forward, back from the oracle's coordinates and back from its own.
TEST(ProjectionRoutines, every_projection_agrees_with_the_oracle_forward_and_back) {
  NEED_PROJ_ORACLE();
  const std::vector<Projection> table = projections();
  std::vector<ProjJob> jobs;
  for (const Projection& pr : table) {
    // Jobs are added in table order, so jobs[j].out[k] belongs to point k of row j. The empty last
    // member receives the results.
    jobs.push_back({pr.geo, pr.proj, pr.points, {}});
  }
  std::string why;
  // Stops here on failure, since the loops below index the results without checking their size.
  ASSERT_TRUE(run_proj_oracle(jobs, why)) << why;
  CapturedMessages cap;
  for (std::size_t j = 0; j < table.size(); ++j) {
    const Projection& pr = table[j];
    SCOPED_TRACE(pr.what);
    // A new state for each row, so no initialised zone carries over and zone 61 can serve many
    // systems.
    PROJ_CONV_DEF pc;
    // The geographic side keeps its defaults, system 0 in degrees (unit 4); the plane side is in
    // metres (unit 2).
    Side geo, plane{pr.sys, pr.zone, 2, pr.sph, {}};
    pr.set(plane.p);
    Pt shift{0.0, 0.0};
    for (std::size_t k = 0; k < pr.points.size(); ++k) {
      const Pt& g = pr.points[k];
      SCOPED_TRACE(std::to_string(g[0]) + " " + std::to_string(g[1]));
      Pt xy{}, back{}, from_oracle{};
      // A failed conversion ends the test, because xy would not hold a result worth comparing.
      ASSERT_EQ(convert(pc, g, geo, plane, xy), 0);
      // Taken once, from the first point, which then agrees forward by construction. The later
      // points show that one constant shift fits them all.
      if (pr.shifted_origin && k == 0) shift = {xy[0] - jobs[j].out[k][0], xy[1] - jobs[j].out[k][1]};
      // The oracle's coordinates in the package's frame, used for the comparison and as input to
      // the inverse. In the other rows the shift is zero.
      const Pt oracle = {jobs[j].out[k][0] + shift[0], jobs[j].out[k][1] + shift[1]};
      EXPECT_NEAR(xy[0], oracle[0], pr.tol);
      EXPECT_NEAR(xy[1], oracle[1], pr.tol);
      // The oracle's coordinates back to the point, and the package's own round.
      Side inv = plane;
      if (pr.inverse_zone != 0) inv.zone = pr.inverse_zone;
      ASSERT_EQ(convert(pc, oracle, inv, geo, from_oracle), 0);
      // Measured on the ground because a degree of longitude shrinks towards the poles: at
      // latitude 80 it is about 19 km, not 111.
      EXPECT_LT(ground_distance(from_oracle, g), pr.tol);
      ASSERT_EQ(convert(pc, xy, inv, geo, back), 0);
      // The remainder lets 190 and -170 count as the same longitude.
      EXPECT_NEAR(std::remainder(back[0] - g[0], 360.0), 0.0, pr.round_tol);
      EXPECT_NEAR(back[1], g[1], pr.round_tol);
    }
    for (const Published& ex : pr.published) {
      Pt xy{};
      ASSERT_EQ(convert(pc, ex.lonlat, geo, plane, xy), 0);
      // Published to 0.1 m from desk computations.
      EXPECT_NEAR(xy[0], ex.xy[0], 0.1);
      EXPECT_NEAR(xy[1], ex.xy[1], 0.1);
    }
  }
  // convert leaves the print switches off by default, so nothing may reach the screen over the
  // whole table.
  EXPECT_EQ(cap.screen(), "");
}
