// UTM, UPS and SPCS83 state plane coordinates of single points on GRS 80, against
// PROJ as oracle, with the zone rules and the reports of the routines.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "geospatial/utm2geo.h"
#include "proj_conv/spcs83.h"
#include "support/proj_oracle.h"
#include "support/test_support.h"

namespace {

constexpr double PI = 3.141592653589793;
constexpr double D2R = PI / 180.0;
constexpr double M_PER_DEG = 111000.0;  // metres per degree of latitude, near enough for tolerances

// Angular distance of two points in metres on the ground, roughly.
double ground_distance(double lon1, double lat1, double lon2, double lat2) {
  const double dy = (lat1 - lat2) * M_PER_DEG;
  const double dx = (lon1 - lon2) * M_PER_DEG * std::cos(lat1 * D2R);
  return std::hypot(dx, dy);
}

struct UtmPoint {
  int zone;
  double lon, lat;
};

}  // namespace

// The meridian distance series of the transverse Mercator stops at e^6: the e^8 terms
// it leaves out are worth up to 0.9 mm of northing up to 60 degrees and 1.1 mm near 70
// degrees, on the central meridian as elsewhere; the forward and inverse series agree
// to 1e-9 degrees within 40 degrees of latitude and 1.5 degrees of the meridian, and
// to 1e-8 degrees (a millimetre) everywhere within 3 degrees.
double utm_oracle_tolerance(double lat) { return std::fabs(lat) <= 60.0 ? 1.0e-3 : 1.2e-3; }
double utm_round_trip_tolerance(double dlon, double lat) {
  return std::fabs(dlon) <= 1.5 && std::fabs(lat) <= 40.0 ? 1.0e-9 : 1.0e-8;
}

TEST(Nad83Utm, transverse_mercator_within_a_millimetre_of_the_oracle_and_back) {
  NEED_PROJ_ORACLE();
  // Points within 3 degrees of their zone's meridian, north and south, up to the UTM
  // limits of 84 N and 80 S.
  const UtmPoint pts[] = {{18, -75.0, 40.0},  {18, -73.6, 40.0},  {18, -77.9, 10.0}, {17, -81.0, 0.2},
                          {17, -79.0, 60.0},  {33, 17.5, 70.0},   {60, 179.0, 83.9}, {1, -178.0, -38.0},
                          {23, -42.1, -79.9}, {56, 150.0, -33.9}, {31, 0.5, -0.3},   {45, 84.5, 25.0},
                          {10, -123.4, 47.5}, {21, -58.5, -60.0}};
  std::vector<ProjJob> jobs;
  for (const UtmPoint& p : pts)
    jobs.push_back({"+proj=longlat +ellps=GRS80",
                    "+proj=utm +zone=" + std::to_string(p.zone) + (p.lat < 0 ? " +south" : "") + " +ellps=GRS80",
                    {{p.lon, p.lat}},
                    {}});
  std::string why;
  ASSERT_TRUE(run_proj_oracle(jobs, why)) << why;
  CapturedMessages cap;
  for (std::size_t k = 0; k < std::size(pts); ++k) {
    const UtmPoint& p = pts[k];
    SCOPED_TRACE(std::to_string(p.zone) + " " + std::to_string(p.lon) + " " + std::to_string(p.lat));
    const GRID_ZONE gz{p.zone, 10};
    const double cm = 6.0 * p.zone - 183.0;
    const int hemi = p.lat < 0 ? UTM_SOUTH : UTM_NORTH;
    double e = 0, n = 0;
    ASSERT_EQ(LL2UTM(p.lon, p.lat, e, n, gz, cm * D2R, 3, hemi), UTM_OK);
    EXPECT_NEAR(e, jobs[k].out[0][0], utm_oracle_tolerance(p.lat));
    EXPECT_NEAR(n, jobs[k].out[0][1], utm_oracle_tolerance(p.lat));
    // The oracle's plane coordinates come back to the point as closely, and the
    // routine's own to the tolerance of the two series.
    double lon = 0, lat = 0;
    ASSERT_EQ(UTM2LL(jobs[k].out[0][0], jobs[k].out[0][1], lon, lat, gz, 3, hemi), UTM_OK);
    EXPECT_LT(ground_distance(lon, lat, p.lon, p.lat), 2.0 * utm_oracle_tolerance(p.lat));
    ASSERT_EQ(UTM2LL(e, n, lon, lat, gz, 3, hemi), UTM_OK);
    EXPECT_NEAR(lon, p.lon, utm_round_trip_tolerance(p.lon - cm, p.lat));
    EXPECT_NEAR(lat, p.lat, utm_round_trip_tolerance(p.lon - cm, p.lat));
  }
  EXPECT_EQ(cap.screen(), "");
}

TEST(Nad83Utm, polar_stereographic_beyond_the_utm_latitudes_matches_the_oracle_and_returns) {
  NEED_PROJ_ORACLE();
  const Pt north[] = {{30.0, 87.0}, {-120.0, 84.5}, {179.0, 89.9}, {-45.0, 88.0}};
  const Pt south[] = {{45.0, -80.5}, {-100.0, -85.0}, {10.0, -89.99}, {170.0, -82.0}};
  std::vector<ProjJob> jobs = {
      {"+proj=longlat +ellps=GRS80", "+proj=ups +ellps=GRS80", {std::begin(north), std::end(north)}, {}},
      {"+proj=longlat +ellps=GRS80", "+proj=ups +south +ellps=GRS80", {std::begin(south), std::end(south)}, {}}};
  std::string why;
  ASSERT_TRUE(run_proj_oracle(jobs, why)) << why;
  CapturedMessages cap;
  for (const ProjJob& job : jobs) {
    const bool is_north = &job == &jobs[0];
    // The band beyond 84 N (21) or 80 S (-1) makes the inverse polar.
    const GRID_ZONE gz{31, is_north ? 21 : -1};
    for (std::size_t k = 0; k < job.in.size(); ++k) {
      const Pt& p = job.in[k];
      SCOPED_TRACE(std::to_string(p[0]) + " " + std::to_string(p[1]));
      double e = 0, n = 0;
      ASSERT_EQ(LL2UTM(p[0], p[1], e, n, gz, 0.0, 3), UTM_OK);
      EXPECT_NEAR(e, job.out[k][0], 1e-3);
      EXPECT_NEAR(n, job.out[k][1], 1e-3);
      double lon = 0, lat = 0;
      ASSERT_EQ(UTM2LL(e, n, lon, lat, gz, 3), UTM_OK);
      EXPECT_NEAR(lat, p[1], 1e-9);
      EXPECT_LT(std::fabs(lon - p[0]) * std::cos(p[1] * D2R), 1e-9);
    }
  }
  EXPECT_EQ(cap.screen(), "");
}

TEST(Nad83Utm, grid_zones_bands_and_central_meridians) {
  struct Case {
    double lon, lat;
    int zone, band;
    double cm;  // degrees
  };
  const Case cases[] = {
      {-180.0, 0.0, 1, 10, -177.0}, {180.0, 0.0, 61, 10, 183.0}, {-181.0, 0.0, 1, 10, -177.0},
      {0.0, -4.0, 31, 10, 3.0},     {0.0, 4.0, 31, 11, 3.0},     {0.0, -84.0, 31, -1, 0.0},
      {5.0, 60.0, 31, 18, 7.5},     {2.0, 60.0, 31, 18, 1.5},    {10.0, 78.0, 32, 20, 15.0},
      {40.0, 75.0, 37, 19, 37.5},   {5.0, 85.0, 31, 21, 0.0},    {-75.5, 40.0, 18, 15, -75.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lon) + " " + std::to_string(c.lat));
    GRID_ZONE gz;
    double lambda0 = -1;
    GET_GRID_ZONE(c.lon, c.lat, gz, lambda0);
    EXPECT_EQ(gz.ZONE, c.zone);
    EXPECT_EQ(gz.BAND, c.band);
    EXPECT_NEAR(lambda0, c.cm * D2R, 1e-15);
  }
  // The meridian of a grid zone: Svalbard's in band 20, none beyond the UTM latitudes.
  const std::pair<GRID_ZONE, double> zones[] = {
      {{32, 20}, 4.5}, {{33, 20}, 15.0}, {{34, 20}, 15.0}, {{35, 20}, 27.0},  {{36, 20}, 27.0},
      {{37, 20}, 37.5}, {{32, 18}, 9.0}, {{18, 21}, 0.0},  {{18, -1}, 0.0},   {{61, 10}, 183.0}};
  for (const auto& [gz, cm] : zones) {
    double lambda0 = -1;
    int err = 5;
    GET_LAMBDA0(gz, lambda0, err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(lambda0, cm * D2R, 1e-15) << gz.ZONE << " " << gz.BAND;
  }
}

TEST(Nad83Utm, own_rule_hemisphere_and_polar_choice) {
  CapturedMessages cap;
  const double l75 = -75.0 * D2R;
  double e = 0, n = 0;
  // On the central meridian the easting is the false easting; south of the equator the
  // northing gets the southern false northing.
  LL2UTM(-75.0, 40.0, e, n, {18, 15}, l75, 3);
  EXPECT_EQ(e, 500000.0);
  double e2 = 0, n2 = 0;
  LL2UTM(-74.0, 40.0, e2, n2, {18, 15}, l75, 3);
  EXPECT_GT(e2, 500000.0);
  EXPECT_GT(n2, n);
  LL2UTM(-75.0, -10.0, e, n, {18, 9}, l75, 3);
  EXPECT_EQ(e, 500000.0);
  EXPECT_LT(n, 10000000.0);
  EXPECT_GT(n, 8000000.0);
  // Exactly 84 N and 80 S are still transverse Mercator (northings of the order of the
  // meridian arc); just beyond is polar (within 2000 km of the false origin).
  LL2UTM(-75.0, 84.0, e, n, {18, 20}, l75, 3);
  EXPECT_GT(n, 9000000.0);
  LL2UTM(-75.0, 84.0001, e, n, {18, 20}, l75, 3);
  EXPECT_LT(n, 2000000.0);
  LL2UTM(-75.0, -80.0, e, n, {18, 0}, l75, 3);  // 10000000 less some 8880 km
  EXPECT_LT(n, 1500000.0);
  LL2UTM(-75.0, -80.0001, e, n, {18, 0}, l75, 3);  // 2000000 plus some 1110 km
  EXPECT_GT(n, 3000000.0);
  EXPECT_LT(n, 3200000.0);
  // The inverse takes the hemisphere from the band: band 10 (the equator, which a grid
  // zone made for latitudes from -4 up to 0 gets) is northern, band 9 southern.
  double lon = 0, lat = 0;
  UTM2LL(500000.0, 9900000.0, lon, lat, {18, 10}, 3);
  EXPECT_GT(lat, 80.0);
  UTM2LL(500000.0, 9900000.0, lon, lat, {18, 9}, 3);
  EXPECT_NEAR(lat, -0.9, 0.05);
  EXPECT_NEAR(lon, -75.0, 1e-12);
  // A fixed hemisphere uses the zone's own meridian and never the polar formulas.
  UTM2LL(500000.0, 8000000.0, lon, lat, {34, 20}, 3, UTM_NORTH);
  EXPECT_NEAR(lon, 21.0, 1e-12);
  LL2UTM(21.0, 86.0, e, n, {34, 20}, 21.0 * D2R, 3, UTM_NORTH);
  EXPECT_EQ(e, 500000.0);
  EXPECT_GT(n, 9000000.0);
  LL2UTM(21.0, 0.5, e, n, {34, 10}, 21.0 * D2R, 3, UTM_SOUTH);
  EXPECT_GT(n, 10000000.0);
  EXPECT_EQ(cap.screen(), "");
}

TEST(Nad83Utm, failures_are_reported_and_leave_the_outputs) {
  struct Case {
    int datum;
    GRID_ZONE gz;
    int hemi;
    bool forward;
    int status;
    std::string screen;
  };
  const Case cases[] = {
      {0, {18, 15}, UTM_OWN_RULE, true, UTM_UNKNOWN_DATUM, " Unknown datum:            0\n"},
      {4, {18, 15}, UTM_OWN_RULE, false, UTM_UNKNOWN_DATUM, " Unknown datum:            4\n"},
      {3, {0, 15}, UTM_OWN_RULE, false, UTM_INVALID_ZONE,
       " Invalid grid zone format:            0          15\n Unable to translate UTM to LL\n"},
      {3, {62, 15}, UTM_OWN_RULE, false, UTM_INVALID_ZONE,
       " Invalid grid zone format:           62          15\n Unable to translate UTM to LL\n"},
      {3, {61, 15}, UTM_NORTH, false, UTM_INVALID_ZONE,
       " Invalid grid zone format:           61          15\n Unable to translate UTM to LL\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    CapturedMessages cap;
    double a = 12.5, b = -7.25;
    const int s = c.forward ? LL2UTM(-75.0, 40.0, a, b, c.gz, -75.0 * D2R, c.datum, c.hemi)
                            : UTM2LL(500000.0, 4000000.0, a, b, c.gz, c.datum, c.hemi);
    EXPECT_EQ(s, c.status);
    EXPECT_EQ(a, 12.5);
    EXPECT_EQ(b, -7.25);
    EXPECT_EQ(cap.screen(), c.screen);
  }
  // Zone 61 is a grid zone of its own rule.
  CapturedMessages cap;
  double lon = 0, lat = 0;
  EXPECT_EQ(UTM2LL(500000.0, 0.0, lon, lat, {61, 10}, 3), UTM_OK);
  EXPECT_NEAR(lon, 183.0, 1e-12);
}

namespace {

// The EPSG projected system of each coded SPCS83 zone on NAD83.
const std::map<int, int> EPSG_OF = {
    {101, 26929},  {102, 26930},  {5001, 26931}, {5002, 26932}, {5003, 26933}, {5004, 26934}, {5005, 26935},
    {5006, 26936}, {5007, 26937}, {5008, 26938}, {5009, 26939}, {5010, 26940}, {201, 26948},  {202, 26949},
    {203, 26950},  {301, 26951},  {302, 26952},  {401, 26941},  {402, 26942},  {403, 26943},  {404, 26944},
    {405, 26945},  {406, 26946},  {501, 26953},  {502, 26954},  {503, 26955},  {600, 26956},  {700, 26957},
    {901, 26958},  {902, 26959},  {903, 26960},  {1001, 26966}, {1002, 26967}, {5101, 26961}, {5102, 26962},
    {5103, 26963}, {5104, 26964}, {5105, 26965}, {1101, 26968}, {1102, 26969}, {1103, 26970}, {1201, 26971},
    {1202, 26972}, {1301, 26973}, {1302, 26974}, {1401, 26975}, {1402, 26976}, {1501, 26977}, {1502, 26978},
    {1601, 2205},  {1602, 26980}, {1701, 26981}, {1702, 26982}, {1703, 32199}, {1801, 26983}, {1802, 26984},
    {1900, 26985}, {2001, 26986}, {2002, 26987}, {2111, 26988}, {2112, 26989}, {2113, 26990}, {2201, 26991},
    {2202, 26992}, {2203, 26993}, {2301, 26994}, {2302, 26995}, {2401, 26996}, {2402, 26997}, {2403, 26998},
    {2500, 32100}, {2600, 32104}, {2701, 32107}, {2702, 32108}, {2703, 32109}, {2800, 32110}, {2900, 32111},
    {3001, 32112}, {3002, 32113}, {3003, 32114}, {3101, 32115}, {3102, 32116}, {3103, 32117}, {3104, 32118},
    {3200, 32119}, {3301, 32120}, {3302, 32121}, {3401, 32122}, {3402, 32123}, {3501, 32124}, {3502, 32125},
    {3601, 32126}, {3602, 32127}, {3701, 32128}, {3702, 32129}, {3800, 32130}, {3900, 32133}, {4001, 32134},
    {4002, 32135}, {4100, 32136}, {4201, 32137}, {4202, 32138}, {4203, 32139}, {4204, 32140}, {4205, 32141},
    {4301, 32142}, {4302, 32143}, {4303, 32144}, {4400, 32145}, {4501, 32146}, {4502, 32147}, {4601, 32148},
    {4602, 32149}, {4701, 32150}, {4702, 32151}, {4801, 32152}, {4802, 32153}, {4803, 32154}, {4901, 32155},
    {4902, 32156}, {4903, 32157}, {4904, 32158}, {5200, 32161}, {1600, 3088},
};

// A few points (longitude east, latitude) in and around a zone, placed from the
// zone's meridian and its parallels or latitude of origin.
std::vector<Pt> zone_points(const SPCS_ZONE& z) {
  const double cm = -z.SPCC[0];
  if (z.AP == 'L') {
    const double s = z.SPCC[3], n = z.SPCC[4];
    std::vector<Pt> p = {{cm, s}, {cm + 1.5, 0.5 * (s + n)}, {cm - 1.5, n}, {cm + 0.4, z.SPCC[5] + 0.1}};
    if (z.ICODE == 5010) p.push_back({172.5, 52.8});  // Attu, east of the 180th meridian
    return p;
  }
  if (z.AP == 'T') {
    const double lat0 = z.SPCC[2];
    return {{cm, lat0 + 0.7}, {cm + 0.9, lat0 + 2.0}, {cm - 0.9, lat0 + 3.5}};
  }
  return {{cm, z.SPCC[4]}, {-131.6, 55.3}, {-137.5, 59.5}, {-134.5, 58.5}};
}

}  // namespace

TEST(Nad83StatePlane, every_coded_zone_within_two_millimetres_of_its_epsg_definition) {
  NEED_PROJ_ORACLE();
  std::vector<ProjJob> jobs;
  std::vector<const SPCS_ZONE*> zones;
  for (const SPCS_ZONE& z : TBLSPC()) {
    if (z.ICODE == 0 || z.AP == 'N') continue;
    ASSERT_EQ(EPSG_OF.count(z.ICODE), 1u) << z.ICODE;
    ProjJob job{"EPSG:4269", "EPSG:" + std::to_string(EPSG_OF.at(z.ICODE)), {}, {}};
    for (const Pt& p : zone_points(z)) job.in.push_back({p[1], p[0]});  // NAD83 geographic: latitude first
    jobs.push_back(job);
    zones.push_back(&z);
  }
  EXPECT_EQ(jobs.size(), EPSG_OF.size());
  std::string why;
  ASSERT_TRUE(run_proj_oracle(jobs, why)) << why;
  CapturedMessages cap;
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    const SPCS_ZONE& z = *zones[j];
    for (std::size_t k = 0; k < jobs[j].in.size(); ++k) {
      const double lat = jobs[j].in[k][0], lon = jobs[j].in[k][1];
      SCOPED_TRACE(std::to_string(z.ICODE) + " at " + std::to_string(lon) + " " + std::to_string(lat));
      double n = 0, e = 0;
      ASSERT_EQ(GEO2STPL(-lon, lat, {z.ICODE, 0, 0}, false, n, e), SPCS_OK);
      EXPECT_NEAR(e, jobs[j].out[k][0], 2e-3);
      EXPECT_NEAR(n, jobs[j].out[k][1], 2e-3);
      // The oracle's plane coordinates back to the point, and the routine's own plane
      // coordinates back within 1e-9 degrees.
      double latr = 0, lonr = 0;
      ASSERT_EQ(STPL2GEO(jobs[j].out[k][1], jobs[j].out[k][0], {z.ICODE, 0, 0}, latr, lonr), SPCS_OK);
      const double lon_back = -lonr / D2R + (lon > 0 ? 360.0 : 0.0);
      EXPECT_LT(ground_distance(lon_back, latr / D2R, lon, lat), 2e-3);
      ASSERT_EQ(STPL2GEO(n, e, {z.ICODE, 0, 0}, latr, lonr), SPCS_OK);
      EXPECT_NEAR(latr / D2R, lat, 1e-9);
      EXPECT_NEAR(-lonr / D2R + (lon > 0 ? 360.0 : 0.0), lon, 1e-9);
    }
  }
  EXPECT_EQ(cap.screen(), "");
}

TEST(Nad83StatePlane, zone_table_holds_each_code_once_with_its_projection_type) {
  std::set<int> codes;
  std::map<char, int> types;
  for (const SPCS_ZONE& z : TBLSPC()) {
    ++types[z.AP];
    if (z.ICODE != 0) { EXPECT_TRUE(codes.insert(z.ICODE).second) << z.ICODE; }
  }
  EXPECT_EQ(codes.size(), 125u);
  EXPECT_EQ(types['T'], 56);
  EXPECT_EQ(types['L'], 69);
  EXPECT_EQ(types['O'], 1);
  EXPECT_EQ(types['N'], 9);
  // The inverse constants' axis ratio of the zones is that of GRS 80.
  const TM_FORWARD_CONST f = TCONST(6378137.0, 298.257222101, 0.9999, 0.5);
  const TM_INVERSE_CONST i = TCONPC(0.9999, 0.5, 6378137.0, f.E2, SPCS83_B_OVER_A);
  EXPECT_NEAR(i.EP2, f.EP2, 1e-15);
  EXPECT_NEAR(i.R, f.R, 1e-6);
}

TEST(Nad83StatePlane, origins_zone_lists_and_east_longitudes) {
  CapturedMessages cap;
  struct Case {
    int code;
    double lon_west, lat, e, n;
  };
  // At a zone's origin the plane coordinates are its false easting and northing; the
  // "HI 5" zone has the scale factor 1 (its denominator 1 would make it 0).
  const Case cases[] = {{101, 85.0 + 50.0 / 60.0, 30.5, 200000.0, 0.0},
                        {301, 92.0, 34.0 + 20.0 / 60.0, 400000.0, 0.0},
                        {5105, 160.0 + 10.0 / 60.0, 21.0 + 40.0 / 60.0, 500000.0, 0.0},
                        {3104, 74.0, 40.0 + 10.0 / 60.0, 300000.0, 0.0}};
  for (const Case& c : cases) {
    double n = -1, e = -1;
    EXPECT_EQ(GEO2STPL(c.lon_west, c.lat, {c.code, 0, 0}, false, n, e), SPCS_OK);
    EXPECT_NEAR(e, c.e, 1e-6) << c.code;
    EXPECT_NEAR(n, c.n, 1e-6) << c.code;
  }
  double n1 = 0, e1 = 0, n2 = 0, e2 = 0;
  GEO2STPL(85.8333333333, 31.2, {101, 0, 0}, false, n1, e1);
  GEO2STPL(274.1666666667, 31.2, {101, 0, 0}, true, n2, e2);
  EXPECT_NEAR(e1, e2, 1e-6);
  EXPECT_NEAR(n1, n2, 1e-6);
  // Two zones in a list convert in turn; the outputs hold the last.
  GEO2STPL(92.5, 35.0, {301, 0, 0}, false, n1, e1);
  GEO2STPL(92.5, 35.0, {101, 301, 0}, false, n2, e2);
  EXPECT_EQ(e1, e2);
  EXPECT_EQ(n1, n2);
  // An empty list writes nothing.
  n2 = e2 = 3.0;
  EXPECT_EQ(GEO2STPL(92.5, 35.0, {0, 0, 0}, false, n2, e2), SPCS_OK);
  EXPECT_EQ(n2, 3.0);
  EXPECT_EQ(e2, 3.0);
  EXPECT_EQ(cap.screen(), "");
}

TEST(Nad83StatePlane, improper_and_unavailable_codes_are_reported_and_skipped) {
  struct Case {
    int code;
    bool forward;
    int status;
    std::string screen;
  };
  const Case cases[] = {
      {2101, true, SPCS_IMPROPER_CODE, " IMPROPER STATE ZONE CODE-2101\n"},
      {2101, false, SPCS_IMPROPER_CODE, "0IMPROPER STATE ZONE CODE-2101\n"},
      {12345, true, SPCS_IMPROPER_CODE, " IMPROPER STATE ZONE CODE-****\n"},
      {5300, true, SPCS_NOT_AVAILABLE, " THE ZONE CONSTANTS ARE NOT YET AVAILABLE FOR -5300\n"},
      {5300, false, SPCS_NOT_AVAILABLE, "0THE ZONE CONSTANTS ARE NOT YET AVAILABLE FOR -5300\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    CapturedMessages cap;
    double a = 1.5, b = 2.5;
    const int s = c.forward ? GEO2STPL(92.0, 35.0, {c.code, 0, 0}, false, a, b)
                            : STPL2GEO(100.0, 200.0, {c.code, 0, 0}, a, b);
    EXPECT_EQ(s, c.status);
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(b, 2.5);
    EXPECT_EQ(cap.screen(), c.screen);
  }
  CapturedMessages cap;
  EXPECT_EQ(CHECK_ZONE_CODE({101, 5300, 0}), -1);
  EXPECT_EQ(CHECK_ZONE_CODE({101, 3104, 0}), 0);
  // A failing code of a list does not hide the one after it.
  double n = 0, e = 0;
  EXPECT_EQ(GEO2STPL(92.0, 34.0 + 20.0 / 60.0, {2101, 301, 0}, false, n, e), SPCS_IMPROPER_CODE);
  EXPECT_NEAR(e, 400000.0, 1e-6);
}
