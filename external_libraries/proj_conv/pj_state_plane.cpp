// State Plane Coordinate System of 1927 (system 2): geographic coordinates on the
// Clarke 1866 spheroid (NAD27) to and from plane coordinates in US survey feet, by
// zone code (state number times 100 plus zone, Alaska 5001..5010, Hawaii 5101..5105).
//
// The transverse Mercator and Lambert zones take the closed forms of the National
// Geodetic Survey for state plane coordinates (NOAA Manual NOS NGS 5: rectifying
// latitude series and the Lambert cone with two standard parallels) on Clarke 1866 with
// the zone's defining constants, lengths in US survey feet. Alaska zones 1 to 9 have
// the Coast and Geodetic Survey's formulas of their own: AL01Z0 for the skew zone 1,
// AL29Z0 for the transverse Mercator zones 2 to 9.
//
// Longitudes are east-positive radians at the entries; inside they are positive west,
// brought within half a turn of the zone's central meridian, so that a point east of
// 180 degrees in Alaska zone 10 converts and comes back east.
#include <cmath>

#include "proj_conv/proj_routine.h"
#include "proj_conv/spcs83.h"
#include "utilities/fortran_format.h"

namespace {

constexpr double RHO_SEC = 206264.806247;  // seconds of arc per radian
// The US survey foot, 1200/3937 metre, not the international foot; the two differ by about 2 parts
// per million, some 4 feet in a false easting of 2,000,000.
constexpr double FEET_PER_METRE = 3937.0 / 1200.0;
constexpr double CLARKE_A = 6378206.4, CLARKE_B = 6356583.8;
// Works out at about 294.9787. It is derived from the two axes, as CLARKE_ES is, so that every
// routine called here sees the same spheroid.
constexpr double CLARKE_INV_F = CLARKE_A / (CLARKE_A - CLARKE_B);
constexpr double CLARKE_A_FEET = CLARKE_A * FEET_PER_METRE;
constexpr double CLARKE_ES = (CLARKE_A * CLARKE_A - CLARKE_B * CLARKE_B) / (CLARKE_A * CLARKE_A);
constexpr double DEG = 0.017453292519943295;

// These values also leave the module through SPCS27_TABLE_ROW, so renumbering them would change
// what its callers read. FWD and INV treat whatever is neither TYPE_TM nor TYPE_LAMBERT as Alaska.
enum : int { TYPE_TM = 0, TYPE_LAMBERT = 1, TYPE_ALASKA = 2 };

// One zone: its code (ITEM), 32-character name (state, zone; ID), type, and defining
// constants (angles in degrees, longitudes positive west, lengths in US survey feet):
// central meridian, latitude of origin, scale on the central meridian (transverse
// Mercator), southern and northern standard parallels (Lambert), false easting and
// northing, and the scale of the spheroid of the Michigan Lambert zones.
struct SPCS27_ZONE {
  // Compared with the requested zone code in bind, where the first matching row wins.
  int ITEM;
  std::string_view ID;
  int TYPE;
  // The helpers below fill these by position, so the order of the fields must not change without
  // them. Alaska rows of type TYPE_ALASKA keep the defaults, as their constants live in
  // ALASKA_CONST and AL01Z0.
  double CM = 0, LAT0 = 0, K0 = 1, PHIS = 0, PHIN = 0, FE = 0, FN = 0, SCALE = 1;
};

// Degrees and minutes to decimal degrees: dm(85, 50) is 85.8333. It suits only non-negative
// degrees, since dm(-85, 50) would give -84.1667; the table meets this by counting longitudes
// positive west.
constexpr double dm(double d, double m) { return d + m / 60.0; }
// A transverse Mercator row. The standard parallels are unused and stay 0, and the false northing
// is 0 for all of these zones.
constexpr SPCS27_ZONE TM(int code, std::string_view id, double cm, double lat0, double k0, double fe) {
  return {code, id, TYPE_TM, cm, lat0, k0, 0, 0, fe, 0, 1};
}
// A Lambert row. Its scale follows from the two standard parallels, so K0 stays 1; the last
// argument enlarges the spheroid and is given only for the Michigan zones.
constexpr SPCS27_ZONE LC(int code, std::string_view id, double cm, double lat0, double phis, double phin, double fe,
                         double fn, double scale = 1.0) {
  return {code, id, TYPE_LAMBERT, cm, lat0, 1, phis, phin, fe, fn, scale};
}
// A row with code, name and type only, for the zones whose formulas carry their own constants.
constexpr SPCS27_ZONE AK(int code, std::string_view id) { return {code, id, TYPE_ALASKA}; }
// The row of code -1 that no zone code selects.
constexpr SPCS27_ZONE NONE(int code, std::string_view id) { return {code, id, TYPE_TM}; }

// The 131 rows in table order: alphabetical by state, Alaska zone 10 at row 3, the
// Hawaii zones after Georgia, Alaska zones 1 to 9 last. Defining constants of the
// SPCS27 zones as published (Coast and Geodetic Survey), as the EPSG dataset holds
// them.
constexpr SPCS27_ZONE ZONES[131] = {
    TM(101, "ALABAMA         EAST            ", dm(85, 50), dm(30, 30), 0.99996, 500000),
    TM(102, "ALABAMA         WEST            ", dm(87, 30), 30, 0.999933333, 500000),
    LC(5010, "ALASKA          ZONE NO. 10     ", 176, 51, dm(51, 50), dm(53, 50), 3000000, 0),
    NONE(-1, "ALASKA                          "),
    TM(201, "ARIZONA         EAST            ", dm(110, 10), 31, 0.9999, 500000),
    TM(202, "ARIZONA         CENTRAL         ", dm(111, 55), 31, 0.9999, 500000),
    TM(203, "ARIZONA         WEST            ", dm(113, 45), 31, 0.999933333, 500000),
    LC(301, "ARKANSAS        NORTH           ", 92, dm(34, 20), dm(34, 56), dm(36, 14), 2000000, 0),
    LC(302, "ARKANSAS        SOUTH           ", 92, dm(32, 40), dm(33, 18), dm(34, 46), 2000000, 0),
    LC(401, "CALIFORNIA      I               ", 122, dm(39, 20), 40, dm(41, 40), 2000000, 0),
    LC(402, "CALIFORNIA      II              ", 122, dm(37, 40), dm(38, 20), dm(39, 50), 2000000, 0),
    LC(403, "CALIFORNIA      III             ", dm(120, 30), dm(36, 30), dm(37, 4), dm(38, 26), 2000000, 0),
    LC(404, "CALIFORNIA      IV              ", 119, dm(35, 20), 36, dm(37, 15), 2000000, 0),
    LC(405, "CALIFORNIA      V               ", 118, dm(33, 30), dm(34, 2), dm(35, 28), 2000000, 0),
    LC(406, "CALIFORNIA      VI              ", dm(116, 15), dm(32, 10), dm(32, 47), dm(33, 53), 2000000, 0),
    LC(407, "CALIFORNIA      VII             ", dm(118, 20), dm(34, 8), dm(33, 52), dm(34, 25), 4186692.58, 4160926.74),
    LC(501, "COLORADO        NORTH           ", dm(105, 30), dm(39, 20), dm(39, 43), dm(40, 47), 2000000, 0),
    LC(502, "COLORADO        CENTRAL         ", dm(105, 30), dm(37, 50), dm(38, 27), dm(39, 45), 2000000, 0),
    LC(503, "COLORADO        SOUTH           ", dm(105, 30), dm(36, 40), dm(37, 14), dm(38, 26), 2000000, 0),
    LC(600, "CONNECTICUT     ---             ", dm(72, 45), dm(40, 50), dm(41, 12), dm(41, 52), 600000, 0),
    TM(700, "DELAWARE        ---             ", dm(75, 25), 38, 0.999995, 500000),
    TM(901, "FLORIDA         EAST            ", 81, dm(24, 20), 0.999941177, 500000),
    TM(902, "FLORIDA         WEST            ", 82, dm(24, 20), 0.999941177, 500000),
    LC(903, "FLORIDA         NORTH           ", dm(84, 30), 29, dm(29, 35), dm(30, 45), 2000000, 0),
    TM(1001, "GEORGIA         EAST            ", dm(82, 10), 30, 0.9999, 500000),
    TM(1002, "GEORGIA         WEST            ", dm(84, 10), 30, 0.9999, 500000),
    TM(5101, "HAWAII          1               ", dm(155, 30), dm(18, 50), 0.999966667, 500000),
    TM(5102, "HAWAII          2               ", dm(156, 40), dm(20, 20), 0.999966667, 500000),
    TM(5103, "HAWAII          3               ", 158, dm(21, 10), 0.99999, 500000),
    TM(5104, "HAWAII          4               ", dm(159, 30), dm(21, 50), 0.99999, 500000),
    TM(5105, "HAWAII          5               ", dm(160, 10), dm(21, 40), 1.0, 500000),
    TM(1101, "IDAHO           EAST            ", dm(112, 10), dm(41, 40), 0.999947368, 500000),
    TM(1102, "IDAHO           CENTRAL         ", 114, dm(41, 40), 0.999947368, 500000),
    TM(1103, "IDAHO           WEST            ", dm(115, 45), dm(41, 40), 0.999933333, 500000),
    TM(1201, "ILLINOIS        EAST            ", dm(88, 20), dm(36, 40), 0.999975, 500000),
    TM(1202, "ILLINOIS        WEST            ", dm(90, 10), dm(36, 40), 0.999941177, 500000),
    TM(1301, "INDIANA         EAST            ", dm(85, 40), dm(37, 30), 0.999966667, 500000),
    TM(1302, "INDIANA         WEST            ", dm(87, 5), dm(37, 30), 0.999966667, 500000),
    LC(1401, "IOWA            NORTH           ", dm(93, 30), dm(41, 30), dm(42, 4), dm(43, 16), 2000000, 0),
    LC(1402, "IOWA            SOUTH           ", dm(93, 30), 40, dm(40, 37), dm(41, 47), 2000000, 0),
    LC(1501, "KANSAS          NORTH           ", 98, dm(38, 20), dm(38, 43), dm(39, 47), 2000000, 0),
    LC(1502, "KANSAS          SOUTH           ", dm(98, 30), dm(36, 40), dm(37, 16), dm(38, 34), 2000000, 0),
    LC(1601, "KENTUCKY        NORTH           ", dm(84, 15), dm(37, 30), dm(37, 58), dm(38, 58), 2000000, 0),
    LC(1602, "KENTUCKY        SOUTH           ", dm(85, 45), dm(36, 20), dm(36, 44), dm(37, 56), 2000000, 0),
    LC(1701, "LOUISIANA       NORTH           ", dm(92, 30), dm(30, 40), dm(31, 10), dm(32, 40), 2000000, 0),
    LC(1702, "LOUISIANA       SOUTH           ", dm(91, 20), dm(28, 40), dm(29, 18), dm(30, 42), 2000000, 0),
    LC(1703, "LOUISIANA       OFFSHORE        ", dm(91, 20), dm(25, 40), dm(26, 10), dm(27, 50), 2000000, 0),
    TM(1801, "MAINE           EAST            ", dm(68, 30), dm(43, 50), 0.9999, 500000),
    TM(1802, "MAINE           WEST            ", dm(70, 10), dm(42, 50), 0.999966667, 500000),
    LC(1900, "MARYLAND        ---             ", 77, dm(37, 50), dm(38, 18), dm(39, 27), 800000, 0),
    LC(2001, "MASSACHUSETTS   MAINLAND        ", dm(71, 30), 41, dm(41, 43), dm(42, 41), 600000, 0),
    LC(2002, "MASSACHUSETTS   ISLAND          ", dm(70, 30), 41, dm(41, 17), dm(41, 29), 200000, 0),
    TM(2101, "MICHIGAN        EAST            ", dm(83, 40), dm(41, 30), 0.999942857, 500000),
    TM(2102, "MICHIGAN        CENTRAL         ", dm(85, 45), dm(41, 30), 0.999909091, 500000),
    TM(2103, "MICHIGAN        WEST            ", dm(88, 45), dm(41, 30), 0.999909091, 500000),
    LC(2111, "MICHIGAN        NORTH           ", 87, dm(44, 47), dm(45, 29), dm(47, 5), 2000000, 0, 1.0000382),
    LC(2112, "MICHIGAN        CENTRAL         ", dm(84, 20), dm(43, 19), dm(44, 11), dm(45, 42), 2000000, 0, 1.0000382),
    LC(2113, "MICHIGAN        SOUTH           ", dm(84, 20), dm(41, 30), dm(42, 6), dm(43, 40), 2000000, 0, 1.0000382),
    LC(2201, "MINNESOTA       NORTH           ", dm(93, 6), dm(46, 30), dm(47, 2), dm(48, 38), 2000000, 0),
    LC(2202, "MINNESOTA       CENTRAL         ", dm(94, 15), 45, dm(45, 37), dm(47, 3), 2000000, 0),
    LC(2203, "MINNESOTA       SOUTH           ", 94, 43, dm(43, 47), dm(45, 13), 2000000, 0),
    TM(2301, "MISSISSIPPI     EAST            ", dm(88, 50), dm(29, 40), 0.99996, 500000),
    TM(2302, "MISSISSIPPI     WEST            ", dm(90, 20), dm(30, 30), 0.999941177, 500000),
    TM(2401, "MISSOURI        EAST            ", dm(90, 30), dm(35, 50), 0.999933333, 500000),
    TM(2402, "MISSOURI        CENTRAL         ", dm(92, 30), dm(35, 50), 0.999933333, 500000),
    TM(2403, "MISSOURI        WEST            ", dm(94, 30), dm(36, 10), 0.999941177, 500000),
    LC(2501, "MONTANA         NORTH           ", dm(109, 30), 47, dm(47, 51), dm(48, 43), 2000000, 0),
    LC(2502, "MONTANA         CENTRAL         ", dm(109, 30), dm(45, 50), dm(46, 27), dm(47, 53), 2000000, 0),
    LC(2503, "MONTANA         SOUTH           ", dm(109, 30), 44, dm(44, 52), dm(46, 24), 2000000, 0),
    LC(2601, "NEBRASKA        NORTH           ", 100, dm(41, 20), dm(41, 51), dm(42, 49), 2000000, 0),
    LC(2602, "NEBRASKA        SOUTH           ", dm(99, 30), dm(39, 40), dm(40, 17), dm(41, 43), 2000000, 0),
    TM(2701, "NEVADA          EAST            ", dm(115, 35), dm(34, 45), 0.9999, 500000),
    TM(2702, "NEVADA          CENTRAL         ", dm(116, 40), dm(34, 45), 0.9999, 500000),
    TM(2703, "NEVADA          WEST            ", dm(118, 35), dm(34, 45), 0.9999, 500000),
    TM(2800, "NEW HAMPSHIRE   ---             ", dm(71, 40), dm(42, 30), 0.999966667, 500000),
    TM(2900, "NEW JERSEY      ---             ", dm(74, 40), dm(38, 50), 0.999975, 2000000),
    TM(3001, "NEW MEXICO      EAST            ", dm(104, 20), 31, 0.999909091, 500000),
    TM(3002, "NEW MEXICO      CENTRAL         ", dm(106, 15), 31, 0.9999, 500000),
    TM(3003, "NEW MEXICO      WEST            ", dm(107, 50), 31, 0.999916667, 500000),
    TM(3101, "NEW YORK        EAST            ", dm(74, 20), 40, 0.999966667, 500000),
    TM(3102, "NEW YORK        CENTRAL         ", dm(76, 35), 40, 0.9999375, 500000),
    TM(3103, "NEW YORK        WEST            ", dm(78, 35), 40, 0.9999375, 500000),
    LC(3104, "NEW YORK        LONG ISLAND     ", 74, dm(40, 30), dm(40, 40), dm(41, 2), 2000000, 100000),
    LC(3200, "NORTH CAROLINA  ---             ", 79, dm(33, 45), dm(34, 20), dm(36, 10), 2000000, 0),
    LC(3301, "NORTH DAKOTA    NORTH           ", dm(100, 30), 47, dm(47, 26), dm(48, 44), 2000000, 0),
    LC(3302, "NORTH DAKOTA    SOUTH           ", dm(100, 30), dm(45, 40), dm(46, 11), dm(47, 29), 2000000, 0),
    LC(3401, "OHIO            NORTH           ", dm(82, 30), dm(39, 40), dm(40, 26), dm(41, 42), 2000000, 0),
    LC(3402, "OHIO            SOUTH           ", dm(82, 30), 38, dm(38, 44), dm(40, 2), 2000000, 0),
    LC(3501, "OKLAHOMA        NORTH           ", 98, 35, dm(35, 34), dm(36, 46), 2000000, 0),
    LC(3502, "OKLAHOMA        SOUTH           ", 98, dm(33, 20), dm(33, 56), dm(35, 14), 2000000, 0),
    LC(3601, "OREGON          NORTH           ", dm(120, 30), dm(43, 40), dm(44, 20), 46, 2000000, 0),
    LC(3602, "OREGON          SOUTH           ", dm(120, 30), dm(41, 40), dm(42, 20), 44, 2000000, 0),
    LC(3701, "PENNSYLVANIA    NORTH           ", dm(77, 45), dm(40, 10), dm(40, 53), dm(41, 57), 2000000, 0),
    LC(3702, "PENNSYLVANIA    SOUTH           ", dm(77, 45), dm(39, 20), dm(39, 56), dm(40, 58), 2000000, 0),
    TM(3800, "RHODE ISLAND    ---             ", dm(71, 30), dm(41, 5), 0.9999938, 500000),
    LC(3901, "SOUTH CAROLINA  NORTH           ", 81, 33, dm(33, 46), dm(34, 58), 2000000, 0),
    LC(3902, "SOUTH CAROLINA  SOUTH           ", 81, dm(31, 50), dm(32, 20), dm(33, 40), 2000000, 0),
    LC(4001, "SOUTH DAKOTA    NORTH           ", 100, dm(43, 50), dm(44, 25), dm(45, 41), 2000000, 0),
    LC(4002, "SOUTH DAKOTA    SOUTH           ", dm(100, 20), dm(42, 20), dm(42, 50), dm(44, 24), 2000000, 0),
    LC(4100, "TENNESSEE       ---             ", 86, dm(34, 40), dm(35, 15), dm(36, 25), 2000000, 100000),
    LC(4201, "TEXAS           NORTH           ", dm(101, 30), 34, dm(34, 39), dm(36, 11), 2000000, 0),
    LC(4202, "TEXAS           NORTH CENTRAL   ", dm(97, 30), dm(31, 40), dm(32, 8), dm(33, 58), 2000000, 0),
    LC(4203, "TEXAS           CENTRAL         ", dm(100, 20), dm(29, 40), dm(30, 7), dm(31, 53), 2000000, 0),
    LC(4204, "TEXAS           SOUTH CENTRAL   ", 99, dm(27, 50), dm(28, 23), dm(30, 17), 2000000, 0),
    LC(4205, "TEXAS           SOUTH           ", dm(98, 30), dm(25, 40), dm(26, 10), dm(27, 50), 2000000, 0),
    LC(4301, "UTAH            NORTH           ", dm(111, 30), dm(40, 20), dm(40, 43), dm(41, 47), 2000000, 0),
    LC(4302, "UTAH            CENTRAL         ", dm(111, 30), dm(38, 20), dm(39, 1), dm(40, 39), 2000000, 0),
    LC(4303, "UTAH            SOUTH           ", dm(111, 30), dm(36, 40), dm(37, 13), dm(38, 21), 2000000, 0),
    TM(4400, "VERMONT         ---             ", dm(72, 30), dm(42, 30), 0.999964286, 500000),
    LC(4501, "VIRGINIA        NORTH           ", dm(78, 30), dm(37, 40), dm(38, 2), dm(39, 12), 2000000, 0),
    LC(4502, "VIRGINIA        SOUTH           ", dm(78, 30), dm(36, 20), dm(36, 46), dm(37, 58), 2000000, 0),
    LC(4601, "WASHINGTON      NORTH           ", dm(120, 50), 47, dm(47, 30), dm(48, 44), 2000000, 0),
    LC(4602, "WASHINGTON      SOUTH           ", dm(120, 30), dm(45, 20), dm(45, 50), dm(47, 20), 2000000, 0),
    LC(4701, "WEST VIRGINIA   NORTH           ", dm(79, 30), dm(38, 30), 39, dm(40, 15), 2000000, 0),
    LC(4702, "WEST VIRGINIA   SOUTH           ", 81, 37, dm(37, 29), dm(38, 53), 2000000, 0),
    LC(4801, "WISCONSIN       NORTH           ", 90, dm(45, 10), dm(45, 34), dm(46, 46), 2000000, 0),
    LC(4802, "WISCONSIN       CENTRAL         ", 90, dm(43, 50), dm(44, 15), dm(45, 30), 2000000, 0),
    LC(4803, "WISCONSIN       SOUTH           ", 90, 42, dm(42, 44), dm(44, 4), 2000000, 0),
    TM(4901, "WYOMING         EAST            ", dm(105, 10), dm(40, 40), 0.999941177, 500000),
    TM(4902, "WYOMING         EAST CENTRAL    ", dm(107, 20), dm(40, 40), 0.999941177, 500000),
    TM(4903, "WYOMING         WEST CENTRAL    ", dm(108, 45), dm(40, 40), 0.999941177, 500000),
    TM(4904, "WYOMING         WEST            ", dm(110, 5), dm(40, 40), 0.999941177, 500000),
    AK(5001, "ALASKA          ZONE NO. 1      "),
    AK(5002, "ALASKA          ZONE NO. 2      "),
    AK(5003, "ALASKA          ZONE NO. 3      "),
    AK(5004, "ALASKA          ZONE NO. 4      "),
    AK(5005, "ALASKA          ZONE NO. 5      "),
    AK(5006, "ALASKA          ZONE NO. 6      "),
    AK(5007, "ALASKA          ZONE NO. 7      "),
    AK(5008, "ALASKA          ZONE NO. 8      "),
    AK(5009, "ALASKA          ZONE NO. 9      "),
};

// Constants of Alaska zones 2 to 9: false easting (feet) and central meridian (seconds
// of arc west).
constexpr double ALASKA_CONST[2][8] = {
    {500000.0, 500000.0, 500000.0, 500000.0, 500000.0, 700000.0, 500000.0, 600000.0},
    {511200.0, 525600.0, 540000.0, 554400.0, 568800.0, 583200.0, 597600.0, 612000.0}};

// Works on one zone at a time: bind selects the row and prepares the constants for both
// directions, after which FWD and INV only read them. Before a successful SETUP, row_ points at
// the first row while the constants are still empty, so no conversion is meaningful yet.
class PJ02Z0 : public PJ_ROUTINE<PJ02Z0> {
 public:
  PJ02Z0() : PJ_ROUTINE("PJ02Z0", 1, 22, 23, 25) {}

  // The zone code alone determines everything; the parameter array is neither read nor filled.
  bool SETUP(PROJ_CONV_DEF& pc, int zone, PROJ_PARAMS&) { return bind(pc, zone); }

  void FWD(PROJ_CONV_DEF&, const std::array<double, 2>& geog, std::array<double, 2>& proj) const {
    const SPCS27_ZONE& z = ZONES[row_];
    const double lat = geog[1];
    // Needed for the wrap on the next line as well as for the projection. Alaska rows hold 0 in
    // CM, so their meridian has to come from elsewhere.
    const double lamc = z.TYPE == TYPE_ALASKA ? alaska_meridian(z) : z.CM * DEG;
    // The remainder lies within half a turn either side of zero. For Alaska zone 10, with its
    // meridian at 176 west, a point at 179 east is -179 west; the difference of -355 degrees wraps
    // to 5, and lam becomes 181 west.
    const double lam = lamc + std::remainder(-geog[0] - lamc, PJ_TWO_PI);  // west, near the meridian
    double n = 0.0, e = 0.0;
    if (z.TYPE == TYPE_TM) {
      // The grid routines return northing before easting, the reverse of the order in proj, which
      // is why n and e are kept apart until the end.
      TMGRID(lat, lam, lamc, z.FE, z.FN, z.K0, CLARKE_A_FEET, tm_forward_, n, e);
    } else if (z.TYPE == TYPE_LAMBERT) {
      LAMD1(lat, lam, lamc, z.FE, z.FN, lambert_, n, e);
    } else {
      // The Alaska routines take east-positive longitude but use its absolute value as the west
      // longitude. Passing -lam rather than geog[0] keeps points beyond the 180th meridian right:
      // 179 east in zone 9 arrives as -181 and is read as 181 west, not 179 west.
      std::array<double, 2> out{};
      if (z.ITEM == 5001)
        AL01Z0({-lam, lat}, out, 1);
      else
        AL29Z0({-lam, lat}, out, z.ITEM - 5000, 1);
      e = out[0];
      n = out[1];
    }
    proj = {e, n};
  }

  void INV(PROJ_CONV_DEF& pc, const std::array<double, 2>& proj, std::array<double, 2>& geog) const {
    const SPCS27_ZONE& z = ZONES[row_];
    double lat = 0.0, west = 0.0;
    if (z.TYPE == TYPE_TM) {
      // Northing goes in first here too, and the longitude comes back positive west, as it does
      // from LAMR1.
      TMGEOD(proj[1], proj[0], z.CM * DEG, z.FE, z.FN, z.K0, CLARKE_A_FEET, CLARKE_ES, tm_inverse_, lat, west);
    } else if (z.TYPE == TYPE_LAMBERT) {
      LAMR1(proj[1], proj[0], z.CM * DEG, z.FE, z.FN, lambert_, lat, west);
    } else {
      std::array<double, 2> out{};
      if (z.ITEM == 5001)
        AL01Z0(proj, out, 0);
      else
        AL29Z0(proj, out, z.ITEM - 5000, 0);
      // The Alaska routines return east-positive longitude, so it is turned to west here and the
      // single sign change below serves all three types.
      west = -out[0];
      lat = out[1];
    }
    double lon = -west;
    // On a false return geog keeps its former contents.
    if (!PJ_ADJUST(pc, lon)) return;
    geog = {lon, lat};
  }

 private:
  static double alaska_meridian(const SPCS27_ZONE& z) {
    // Zone 1 has its 133 degrees 40 minutes here only for the wrap in FWD, since AL01Z0 measures
    // from its own LAMC. The other zones index the table from 5002: code 5002 gives 511200
    // seconds, which is 142 degrees west.
    return z.ITEM == 5001 ? dm(133, 40) * DEG : ALASKA_CONST[1][z.ITEM - 5002] / RHO_SEC;
  }

  bool bind(PROJ_CONV_DEF& pc, int zone) {
    int row = -1;
    // The test for a positive code keeps a request for -1 from selecting the placeholder row,
    // whose code is -1. The bound of 131 must follow the size of ZONES.
    if (zone > 0)
      for (int k = 0; k < 131 && row < 0; ++k)
        if (ZONES[k].ITEM == zone) row = k;
    // Returns before any member is changed, so a rejected code leaves the zone bound earlier in
    // place.
    if (row < 0) {
      fail(pc, 21, " ILLEGAL ZONE NO : " + fmt_i(zone, 10));
      return false;
    }
    const SPCS27_ZONE& z = ZONES[row];
    // Constants for both directions are computed now, so that the conversions can stay const.
    // Alaska zones 1 to 9 need none and fall through.
    if (z.TYPE == TYPE_TM) {
      tm_forward_ = TCONST(CLARKE_A_FEET, CLARKE_INV_F, z.K0, z.LAT0 * DEG);
      tm_inverse_ = TCONPC(z.K0, z.LAT0 * DEG, CLARKE_A_FEET, CLARKE_ES, CLARKE_B / CLARKE_A);
    } else if (z.TYPE == TYPE_LAMBERT) {
      // The scale is applied to the semi-major axis while the flattening stays the same, so the
      // spheroid grows without changing shape. For Michigan 1.0000382 lengthens the axis of
      // 20,925,832 feet by about 799 feet.
      lambert_ = LCONST(CLARKE_A_FEET * z.SCALE, CLARKE_INV_F, z.PHIS * DEG, z.PHIN * DEG, z.LAT0 * DEG);
    }
    row_ = row;
    PROJ_PRINT_LISTING(pc, {" INITIALIZATION PARAMETERS (STATE PLANE PROJECTION)", " ZONE = " + std::string(z.ID)});
    return true;
  }

  // Index into ZONES, counted from 0. Only the constants matching the type of this row are
  // current; those of another type may remain from an earlier zone.
  int row_ = 0;
  TM_FORWARD_CONST tm_forward_{};
  TM_INVERSE_CONST tm_inverse_{};
  LAMBERT_CONST lambert_{};
};

}  // namespace

// Direction 0 goes from feet (easting, northing) to radians (longitude, latitude), and any other
// value goes the opposite way. The input is read in full before out is assigned, so both may be
// the same array.
void AL01Z0(const std::array<double, 2>& in, std::array<double, 2>& out, int direction) {
  // The skew axis of zone 1 (azimuth whose sine is 0.6 and cosine 0.8) on Clarke 1866.
  constexpr double B = 1.00029977273, ONE_OVER_B = 0.999700317106759, HALF_OVER_B = 0.4998501585533795;
  constexpr double C_OVER_B = 0.0044746499319740975, C = 0.00447599131;
  constexpr double LAMC = 1.771754086, A_OVER_B = 6386352.67013, HALF_A_OVER_B = 3193176.335065;
  constexpr double E = 0.082271854223003, HALF_E = 0.0411359271115015;
  constexpr double SIN_G = 0.327015517176, COS_G = 0.945018968871;
  // M08 and M06 are 0.8 and 0.6 divided by FEET, so the inverse turns the axes and converts feet
  // to metres in a single multiplication.
  constexpr double FEET = 3.280833333333, M08 = 0.243840487681, M06 = 0.182880365761;
  constexpr double EXP1 = 2.718281828459045;
  if (direction == 0) {
    const double x = in[0], y = in[1];
    // Undoes the rotation and offsets of the forward. Putting its x and y in metres into 0.8x +
    // 0.6y gives vv + 1,000,000, and -0.6x + 0.8y gives u - 7,000,000, hence the two constants.
    const double vp = (M08 * x - 1000000.0 + M06 * y) / A_OVER_B;
    const double up = (-M06 * x + 7000000.0 + M08 * y) / A_OVER_B;
    const double ev = std::pow(EXP1, vp);
    // The hyperbolic sine and cosine of vp, formed from one exponential and its reciprocal.
    const double sp = 0.5 * (ev - 1.0 / ev), kp = 0.5 * (ev + 1.0 / ev);
    const double qp = COS_G * std::sin(up) + SIN_G * sp;
    // Half the logarithm is the inverse hyperbolic tangent of qp / kp. Dividing by B and
    // subtracting C / B then reverses w = B * psi + C of the forward, leaving the isometric
    // latitude.
    const double psi = std::log((kp + qp) / (kp - qp)) * HALF_OVER_B - C_OVER_B;
    // This is the conformal latitude; the series in powers of cos squared that follows adds the
    // difference to the geodetic latitude directly, so no iteration is needed.
    const double chi = 2.0 * std::atan(std::pow(EXP1, psi)) - PJ_HALF_PI;
    const double c2 = std::cos(chi) * std::cos(chi);
    const double lat =
        chi + std::sin(chi) * std::cos(chi) *
                  (0.006761032571 + c2 * (5.3172205e-5 + c2 * (5.73027e-7 + c2 * 7.128e-9)));
    // LAMC is a west longitude in radians, negated to make the result east-positive. ONE_OVER_B
    // removes the factor B that the forward applies to the longitude difference.
    const double lon = -LAMC - std::atan((SIN_G * std::sin(up) - COS_G * sp) / std::cos(up)) * ONE_OVER_B;
    out = {lon, lat};
    return;
  }
  const double lat = in[1], sinphi = std::sin(lat);
  // Isometric latitude on the ellipsoid: the spherical logarithm less the eccentricity term. It
  // grows without bound towards the poles.
  const double psi = std::log(std::tan(PJ_QUARTER_PI + 0.5 * lat)) -
                     HALF_E * std::log((1.0 + E * sinphi) / (1.0 - E * sinphi));
  const double w = B * psi + C;
  const double ew = std::pow(EXP1, w);
  const double s = 0.5 * (ew - 1.0 / ew), k = 0.5 * (ew + 1.0 / ew);
  // The absolute value discards the sign, so the longitude is taken as west whichever sign it
  // carries; v is zero at LAMC.
  const double v = B * (std::fabs(in[0]) - LAMC);
  const double u = A_OVER_B * std::atan((COS_G * s + SIN_G * std::sin(v)) / std::cos(v));
  const double q = SIN_G * s - COS_G * std::sin(v);
  const double vv = HALF_A_OVER_B * std::log((k + q) / (k - q));
  // Turns the skew coordinates (u along the axis, vv across it) to east and north. The offsets of
  // 5,000,000 are in metres and are added before the conversion to feet.
  out = {FEET * (0.8 * vv + 5000000.0 - 0.6 * u), FEET * (0.8 * u - 5000000.0 + 0.6 * vv)};
}

// The zone must be 2 to 9, because zone - 2 indexes the eight columns of ALASKA_CONST; FWD and INV
// get it by subtracting 5000 from the code. Directions, units and order of coordinates are those
// of AL01Z0.
void AL29Z0(const std::array<double, 2>& in, std::array<double, 2>& out, int zone, int direction) {
  // Second eccentricity squared of Clarke 1866, equal to CLARKE_ES / (1 - CLARKE_ES).
  constexpr double EP2 = 0.006814784836024046;
  const double x0 = ALASKA_CONST[0][zone - 2], cm = ALASKA_CONST[1][zone - 2];
  if (direction == 0) {
    // Rectifying latitude in seconds of arc. The factor is the reciprocal of the 101.269278503
    // feet per second in the forward, and the constant belongs to 54 degrees north, where the
    // northing is zero.
    const double omega = 0.00987466302498 * in[1] + 193900.05442;
    double c = std::cos(omega / RHO_SEC), c2 = c * c;
    // Footpoint latitude, still in seconds: the latitude on the central meridian that has this
    // northing. A northing of zero gives 54 degrees.
    const double phif = omega + (1047.546691 + c2 * (6.1930108070373535 + c2 * 0.050699)) *
                                    std::sin(omega / RHO_SEC) * c;
    const double phifr = phif / RHO_SEC;
    // From here the cosines must be those of the footpoint latitude, so the values used for omega
    // are replaced.
    c = std::cos(phifr);
    c2 = c * c;
    // Offset from the central meridian in millions of feet, which keeps the powers in the series
    // small: an easting of 600,000 in zone 2 gives 0.1.
    const double q = (in[0] - x0) * 1.0e-6, q2 = q * q, g = 1.0 + EP2 * c2;
    // Only even powers of q occur, so points equally far east and west of the meridian get the
    // same latitude, and on the meridian itself it is the footpoint latitude.
    const double lat =
        (phif - 233.973645 * q2 * g * g * std::tan(phifr) *
                    (1.0 - 0.00018905604 * q2 * (1.9591113 + 3.0 / c2 + 0.081359 * c2 + 0.000279 * c2 * c2) +
                     1.42969e-8 * q2 * q2 * g * (15.5 + 45.0 / (c2 * c2) - 0.307 / c2 + 1.53 * c2))) /
        RHO_SEC;
    // The correction is odd in q and is taken from the west longitude of the meridian, so a point
    // to the east gets a smaller west longitude. The leading minus makes the result east-positive:
    // in zone 2, q = 0 gives -142 degrees.
    const double lon =
        -(cm - (9824.513072 * std::sqrt(g) * q / c) *
                   (1.0 + g * (-0.00037811208 * q2 * (g - 2.0 + 2.0 / c2) +
                               4.2890624e-8 * q2 * q2 * (1.0540000200271606 + 24.0 / (c2 * c2) - 20.0 / c2 - 0.0136 * c2)))) /
        RHO_SEC;
    out = {lon, lat};
    return;
  }
  const double lat = in[1];
  // Difference from the meridian in units of 10,000 seconds, positive to the east: in zone 2 a
  // point at 141 west gives (511200 - 507600) * 1e-4 = 0.36.
  const double p = (cm - std::fabs(in[0]) * RHO_SEC) * 1.0e-4, p2 = p * p, p4 = p2 * p2;
  const double c = std::cos(lat), c2 = c * c, c4 = c2 * c2, c6 = c4 * c2;
  const double sc = std::sin(lat) * c;
  const double n = std::sqrt(1.0 + EP2 * c2);
  // Odd in p, so a point on the meridian gets exactly the false easting x0, and the offset changes
  // sign from one side to the other.
  const double easting = x0 + (1017862.15 * c / n) * p *
                                  (1.0 - 0.000391740509 * p2 * (1.0 - 2.0 * c2 - 0.00681478 * c4) +
                                   4.60382e-8 * p4 * (1.0 - 20.0 * c2 + 23.6047 * c4 + 0.4907 * c6));
  // The first part is the rise of the parallel away from the meridian, even in p and zero on it.
  // The last line is the meridian distance from the origin: at 54 degrees, 194400 seconds less a
  // correction of about 499.95 equals the constant 193900.05, so the northing is zero.
  const double northing =
      24673.6748 * sc * p2 / n *
          (1.0 + 0.0001958703 * p2 * (-1.0 + 6.0 * c2 + 0.06133306 * c4 + 0.00018577 * c6) +
           1.5346e-8 * p4 * (1.0 - 60.0 * c2 + 117.75 * c4 + 4.089 * c6)) +
      101.269278503 * (lat * RHO_SEC - 193900.05442 - (1052.893943 - 4.483386 * c2 + 0.023559 * c4) * sc);
  out = {easting, northing};
}

// The class is local to this module, so callers obtain it here through the base type. The object
// is not yet bound to a zone.
std::unique_ptr<PROJ_ROUTINE> PJ_NEW_STATE_PLANE() { return std::make_unique<PJ02Z0>(); }

SPCS27_ROW SPCS27_TABLE_ROW(int row) {
  // Rows count from 1 to 131 for the caller, so row 1 is Alabama East. A caller walking the table
  // also meets the placeholder at row 4, recognisable by its code of -1. The row must be in range,
  // as it is used directly as an index.
  const SPCS27_ZONE& z = ZONES[row - 1];
  return {z.ITEM, z.ID, z.TYPE};
}
