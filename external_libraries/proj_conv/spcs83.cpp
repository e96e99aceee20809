// SPCS83 zone constants and the conversions of single points on GRS 80.
//
// Table columns (angles in degrees, longitudes positive west, lengths in metres):
//   type T: central meridian, false easting, latitude of origin, scale denominator D
//           (k0 = 1 - 1/D), false northing, unused;
//   type L: central meridian, false easting, false northing at the latitude of
//           origin, southern and northern standard parallels, latitude of origin;
//   type O: longitude of the centre of the skew axis, false easting, false northing,
//           azimuth of the skew axis (radians), latitude of the centre, D.
// The defining constants are those published by the National Geodetic Survey
// (NOAA Manual NOS NGS 5, State Plane Coordinate System of 1983).
#include "proj_conv/spcs83.h"

#include <cmath>

#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

// Converts single points between geographic coordinates and state plane metres on one ellipsoid.
// GEO2STPL and STPL2GEO walk a list of zone codes through each_zone, which looks up each row in
// ZONE_TABLE; zone_forward or zone_inverse then picks the projection by the row's letter, computes
// its constants and passes them to the point formulas. No constants are kept between calls.
// Longitudes count positive west in all the formulas, which turns several signs round compared
// with the east-positive form. A forward function and its inverse agree only when their constants
// come from the same row.
constexpr double DEG_PER_RAD = 57.29577951308232;
constexpr double SEMI_MAJOR_AXIS = 6378137.0;
// LCONST and TCONST derive e squared from this value, while the inverse transverse Mercator and
// the oblique path use ECC_SQUARED. With f = 1/298.257222101, 2f - f*f gives the same 0.00669438,
// so the two constants must change together.
constexpr double INV_FLATTENING = 298.257222101;
constexpr double ECC_SQUARED = 0.006694380022900787;
constexpr double PI = 3.141592653589793;

// Decimal degrees of a published degree-minute value.
constexpr double dm(double d, double m) { return d + m / 60.0; }

// Fills the slots in the order in which zone_forward and zone_inverse read them: D goes to slot 3
// and the false northing to slot 4.
constexpr SPCS_ZONE T(int code, std::string_view zn, double cm, double fe, double lat0, double d, double fn) {
  return {code, 'T', zn, {cm, fe, lat0, d, fn, 0.0}};
}
// Here the false northing sits in slot 2, and slots 3 to 5 hold latitudes, so a slot means nothing
// without the row's letter.
constexpr SPCS_ZONE L(int code, std::string_view zn, double cm, double fe, double nb, double phis, double phin,
                      double phib) {
  return {code, 'L', zn, {cm, fe, nb, phis, phin, phib}};
}
// A name without constants. With a code, such as 5300, lookup finds the row and reports that the
// constants are not available.
constexpr SPCS_ZONE N(std::string_view zn, int code = 0) { return {code, 'N', zn, {0, 0, 0, 0, 0, 0}}; }

// Rows in the order of the zone table; rows without a code can never be selected.
constexpr std::array<SPCS_ZONE, SPCS_ROWS> ZONE_TABLE = {{
    T(101, "AL E", dm(85, 50), 200000, dm(30, 30), 25000, 0),
    T(102, "AL W", dm(87, 30), 600000, 30, 15000, 0),
    {5001, 'O', "AK 1", {dm(133, 40), 5000000, -5000000, -0.6435011087932844, 57, 10000}},
    T(5002, "AK 2", 142, 500000, 54, 10000, 0),
    T(5003, "AK 3", 146, 500000, 54, 10000, 0),
    T(5004, "AK 4", 150, 500000, 54, 10000, 0),
    T(5005, "AK 5", 154, 500000, 54, 10000, 0),
    T(5006, "AK 6", 158, 500000, 54, 10000, 0),
    T(5007, "AK 7", 162, 500000, 54, 10000, 0),
    T(5008, "AK 8", 166, 500000, 54, 10000, 0),
    T(5009, "AK 9", 170, 500000, 54, 10000, 0),
    L(5010, "AK10", 176, 1000000, 0, dm(51, 50), dm(53, 50), 51),
    T(201, "AZ E", dm(110, 10), 213360, 31, 10000, 0),
    T(202, "AZ C", dm(111, 55), 213360, 31, 10000, 0),
    T(203, "AZ W", dm(113, 45), 213360, 31, 15000, 0),
    L(301, "AR N", 92, 400000, 0, dm(34, 56), dm(36, 14), dm(34, 20)),
    L(302, "AR S", 92, 400000, 400000, dm(33, 18), dm(34, 46), dm(32, 40)),
    L(401, "CA 1", 122, 2000000, 500000, 40, dm(41, 40), dm(39, 20)),
    L(402, "CA 2", 122, 2000000, 500000, dm(38, 20), dm(39, 50), dm(37, 40)),
    L(403, "CA 3", dm(120, 30), 2000000, 500000, dm(37, 4), dm(38, 26), dm(36, 30)),
    L(404, "CA 4", 119, 2000000, 500000, 36, dm(37, 15), dm(35, 20)),
    L(405, "CA 5", 118, 2000000, 500000, dm(34, 2), dm(35, 28), dm(33, 30)),
    L(406, "CA 6", dm(116, 15), 2000000, 500000, dm(32, 47), dm(33, 53), dm(32, 10)),
    L(501, "CO N", dm(105, 30), 914401.8289, 304800.6096, dm(39, 43), dm(40, 47), dm(39, 20)),
    L(502, "CO C", dm(105, 30), 914401.8289, 304800.6096, dm(38, 27), dm(39, 45), dm(37, 50)),
    L(503, "CO S", dm(105, 30), 914401.8289, 304800.6096, dm(37, 14), dm(38, 26), dm(36, 40)),
    L(600, "CT", dm(72, 45), 304800.6096, 152400.3048, dm(41, 12), dm(41, 52), dm(40, 50)),
    T(700, "DE", dm(75, 25), 200000, 38, 200000, 0),
    T(901, "FL E", 81, 200000, dm(24, 20), 17000, 0),
    T(902, "FL W", 82, 200000, dm(24, 20), 17000, 0),
    L(903, "FL N", dm(84, 30), 600000, 0, dm(29, 35), dm(30, 45), 29),
    T(1001, "GA E", dm(82, 10), 200000, 30, 10000, 0),
    T(1002, "GA W", dm(84, 10), 700000, 30, 10000, 0),
    T(5101, "HI 1", dm(155, 30), 500000, dm(18, 50), 30000, 0),
    T(5102, "HI 2", dm(156, 40), 500000, dm(20, 20), 30000, 0),
    T(5103, "HI 3", 158, 500000, dm(21, 10), 100000, 0),
    T(5104, "HI 4", dm(159, 30), 500000, dm(21, 50), 100000, 0),
    T(5105, "HI 5", dm(160, 10), 500000, dm(21, 40), 1, 0),
    T(1101, "ID E", dm(112, 10), 200000, dm(41, 40), 19000, 0),
    T(1102, "ID C", 114, 500000, dm(41, 40), 19000, 0),
    T(1103, "ID W", dm(115, 45), 800000, dm(41, 40), 15000, 0),
    T(1201, "IL E", dm(88, 20), 300000, dm(36, 40), 40000, 0),
    T(1202, "IL W", dm(90, 10), 700000, dm(36, 40), 17000, 0),
    T(1301, "IN E", dm(85, 40), 100000, dm(37, 30), 30000, 250000),
    T(1302, "IN W", dm(87, 5), 900000, dm(37, 30), 30000, 250000),
    L(1401, "IA N", dm(93, 30), 1500000, 1000000, dm(42, 4), dm(43, 16), dm(41, 30)),
    L(1402, "IA S", dm(93, 30), 500000, 0, dm(40, 37), dm(41, 47), 40),
    L(1501, "KS N", 98, 400000, 0, dm(38, 43), dm(39, 47), dm(38, 20)),
    L(1502, "KS S", dm(98, 30), 400000, 400000, dm(37, 16), dm(38, 34), dm(36, 40)),
    L(1601, "KY N", dm(84, 15), 500000, 0, dm(37, 58), dm(38, 58), dm(37, 30)),
    L(1602, "KY S", dm(85, 45), 500000, 500000, dm(36, 44), dm(37, 56), dm(36, 20)),
    L(1701, "LA N", dm(92, 30), 1000000, 0, dm(31, 10), dm(32, 40), dm(30, 30)),
    L(1702, "LA S", dm(91, 20), 1000000, 0, dm(29, 18), dm(30, 42), dm(28, 30)),
    L(1703, "LASH", dm(91, 20), 1000000, 0, dm(26, 10), dm(27, 50), dm(25, 30)),
    T(1801, "ME E", dm(68, 30), 300000, dm(43, 40), 10000, 0),
    T(1802, "ME W", dm(70, 10), 900000, dm(42, 50), 30000, 0),
    L(1900, "MD", 77, 400000, 0, dm(38, 18), dm(39, 27), dm(37, 40)),
    L(2001, "MA M", dm(71, 30), 200000, 750000, dm(41, 43), dm(42, 41), 41),
    L(2002, "MA I", dm(70, 30), 500000, 0, dm(41, 17), dm(41, 29), 41),
    N("MI N"),
    N("MI C"),
    N("MI S"),
    L(2111, "MI N", 87, 8000000, 0, dm(45, 29), dm(47, 5), dm(44, 47)),
    L(2112, "MI C", dm(84, 22), 6000000, 0, dm(44, 11), dm(45, 42), dm(43, 19)),
    L(2113, "MI S", dm(84, 22), 4000000, 0, dm(42, 6), dm(43, 40), dm(41, 30)),
    L(2201, "MN N", dm(93, 6), 800000, 100000, dm(47, 2), dm(48, 38), dm(46, 30)),
    L(2202, "MN C", dm(94, 15), 800000, 100000, dm(45, 37), dm(47, 3), 45),
    L(2203, "MN S", 94, 800000, 100000, dm(43, 47), dm(45, 13), 43),
    T(2301, "MS E", dm(88, 50), 300000, dm(29, 30), 20000, 0),
    T(2302, "MS W", dm(90, 20), 700000, dm(29, 30), 20000, 0),
    T(2401, "MO E", dm(90, 30), 250000, dm(35, 50), 15000, 0),
    T(2402, "MO C", dm(92, 30), 500000, dm(35, 50), 15000, 0),
    T(2403, "MO W", dm(94, 30), 850000, dm(36, 10), 17000, 0),
    L(2500, "MT", dm(109, 30), 600000, 0, 45, 49, dm(44, 15)),
    N("MT"),
    N("MT"),
    L(2600, "NE", 100, 500000, 0, 40, 43, dm(39, 50)),
    N("NE"),
    T(2701, "NV E", dm(115, 35), 200000, dm(34, 45), 10000, 8000000),
    T(2702, "NV C", dm(116, 40), 500000, dm(34, 45), 10000, 6000000),
    T(2703, "NV W", dm(118, 35), 800000, dm(34, 45), 10000, 4000000),
    T(2800, "NH", dm(71, 40), 300000, dm(42, 30), 30000, 0),
    T(2900, "NJ", dm(74, 30), 150000, dm(38, 50), 10000, 0),
    T(3001, "NM E", dm(104, 20), 165000, 31, 11000, 0),
    T(3002, "NM C", dm(106, 15), 500000, 31, 10000, 0),
    T(3003, "NM W", dm(107, 50), 830000, 31, 12000, 0),
    T(3101, "NY E", dm(74, 30), 150000, dm(38, 50), 10000, 0),
    T(3102, "NY C", dm(76, 35), 250000, 40, 16000, 0),
    T(3103, "NY W", dm(78, 35), 350000, 40, 16000, 0),
    L(3104, "NY L", 74, 300000, 0, dm(40, 40), dm(41, 2), dm(40, 10)),
    L(3200, "NC", 79, 609601.22, 0, dm(34, 20), dm(36, 10), dm(33, 45)),
    L(3301, "ND N", dm(100, 30), 600000, 0, dm(47, 26), dm(48, 44), 47),
    L(3302, "ND S", dm(100, 30), 600000, 0, dm(46, 11), dm(47, 29), dm(45, 40)),
    L(3401, "OH N", dm(82, 30), 600000, 0, dm(40, 26), dm(41, 42), dm(39, 40)),
    L(3402, "OH S", dm(82, 30), 600000, 0, dm(38, 44), dm(40, 2), 38),
    L(3501, "OK N", 98, 600000, 0, dm(35, 34), dm(36, 46), 35),
    L(3502, "OK S", 98, 600000, 0, dm(33, 56), dm(35, 14), dm(33, 20)),
    L(3601, "OR N", dm(120, 30), 2500000, 0, dm(44, 20), 46, dm(43, 40)),
    L(3602, "OR S", dm(120, 30), 1500000, 0, dm(42, 20), 44, dm(41, 40)),
    L(3701, "PA N", dm(77, 45), 600000, 0, dm(40, 53), dm(41, 57), dm(40, 10)),
    L(3702, "PA S", dm(77, 45), 600000, 0, dm(39, 56), dm(40, 58), dm(39, 20)),
    T(3800, "RI", dm(71, 30), 100000, dm(41, 5), 160000, 0),
    L(3900, "SC", 81, 609600, 0, dm(32, 30), dm(34, 50), dm(31, 50)),
    L(4001, "SD N", 100, 600000, 0, dm(44, 25), dm(45, 41), dm(43, 50)),
    L(4002, "SD S", dm(100, 20), 600000, 0, dm(42, 50), dm(44, 24), dm(42, 20)),
    L(4100, "TN", 86, 600000, 0, dm(35, 15), dm(36, 25), dm(34, 20)),
    L(4201, "TX N", dm(101, 30), 200000, 1000000, dm(34, 39), dm(36, 11), 34),
    L(4202, "TXNC", dm(98, 30), 600000, 2000000, dm(32, 8), dm(33, 58), dm(31, 40)),
    L(4203, "TX C", dm(100, 20), 700000, 3000000, dm(30, 7), dm(31, 53), dm(29, 40)),
    L(4204, "TXSC", 99, 600000, 4000000, dm(28, 23), dm(30, 17), dm(27, 50)),
    L(4205, "TX S", dm(98, 30), 300000, 5000000, dm(26, 10), dm(27, 50), dm(25, 40)),
    L(4301, "UT N", dm(111, 30), 500000, 1000000, dm(40, 43), dm(41, 47), dm(40, 20)),
    L(4302, "UT C", dm(111, 30), 500000, 2000000, dm(39, 1), dm(40, 39), dm(38, 20)),
    L(4303, "UT S", dm(111, 30), 500000, 3000000, dm(37, 13), dm(38, 21), dm(36, 40)),
    T(4400, "VT", dm(72, 30), 500000, dm(42, 30), 28000, 0),
    L(4501, "VA N", dm(78, 30), 3500000, 2000000, dm(38, 2), dm(39, 12), dm(37, 40)),
    L(4502, "VA S", dm(78, 30), 3500000, 1000000, dm(36, 46), dm(37, 58), dm(36, 20)),
    L(4601, "WA N", dm(120, 50), 500000, 0, dm(47, 30), dm(48, 44), 47),
    L(4602, "WA S", dm(120, 30), 500000, 0, dm(45, 50), dm(47, 20), dm(45, 20)),
    L(4701, "WV N", dm(79, 30), 600000, 0, 39, dm(40, 15), dm(38, 30)),
    L(4702, "WV S", 81, 600000, 0, dm(37, 29), dm(38, 53), 37),
    L(4801, "WI N", 90, 600000, 0, dm(45, 34), dm(46, 46), dm(45, 10)),
    L(4802, "WI C", 90, 600000, 0, dm(44, 15), dm(45, 30), dm(43, 50)),
    L(4803, "WI S", 90, 600000, 0, dm(42, 44), dm(44, 4), 42),
    T(4901, "WY E", dm(105, 10), 200000, dm(40, 30), 16000, 0),
    T(4902, "WYEC", dm(107, 20), 400000, dm(40, 30), 16000, 100000),
    T(4903, "WYWC", dm(108, 45), 600000, dm(40, 30), 16000, 0),
    T(4904, "WY W", dm(110, 5), 800000, dm(40, 30), 16000, 100000),
    L(5200, "PRVI", dm(66, 26), 200000, 200000, dm(18, 2), dm(18, 26), dm(17, 50)),
    N("VIZ1"),
    N("VISX"),
    N("AS", 5300),
    // Guam keeps its place in the table as a transverse Mercator row without a code.
    {0, 'T', "GU", {0, 0, 0, 0, 0, 0}},
    L(1600, "KY1Z", dm(85, 45), 1500000, 1000000, dm(37, 5), dm(38, 40), dm(36, 20)),
    {0, 'T', "GU", {0, 0, 0, 0, 0, 0}},
}};

// Dividing the semi-major axis by W gives the radius of curvature in the prime vertical, as TMGRID
// and TMGEOD do.
double W(double e2, double phi) {
  const double s = std::sin(phi);
  return std::sqrt(1.0 - e2 * s * s);
}

// Isometric latitude.
double Q(double e, double phi) {
  // At a pole 1 - s or 1 + s becomes 0 and the logarithm is infinite. With e = 0 only the first
  // term, the value for a sphere, is left.
  const double s = std::sin(phi);
  return 0.5 * (std::log((1.0 + s) / (1.0 - s)) - e * std::log((1.0 + e * s) / (1.0 - e * s)));
}

// Row of a zone code (the last equal row), or null.
const SPCS_ZONE* find_row(int code) {
  // There is no early exit because the last match counts. Code 0 would match the rows without a
  // code, so it has to be held back before the search, as each_zone does.
  const SPCS_ZONE* row = nullptr;
  for (const SPCS_ZONE& z : ZONE_TABLE)
    if (z.ICODE == code) row = &z;
  return row;
}

// The row of a code, reporting a code without a row or without constants; `lead` is
// the first character of the reports (" " forward, "0" inverse).
const SPCS_ZONE* lookup(int code, char lead, int& status) {
  const SPCS_ZONE* row = find_row(code);
  if (!row) {
    diag_write_screen({std::string(1, lead) + "IMPROPER STATE ZONE CODE-" + fmt_i(code, 4)});
    // Only the first failure is kept: a later bad code is still printed but leaves the status as
    // it is.
    if (status == SPCS_OK) status = SPCS_IMPROPER_CODE;
    return nullptr;
  }
  // Letter N ends here, which is why the conversions can take any letter other than L and T to be
  // O.
  if (row->AP == 'N') {
    diag_write_screen({std::string(1, lead) + "THE ZONE CONSTANTS ARE NOT " + "YET AVAILABLE FOR -" + fmt_i(code, 4)});
    if (status == SPCS_OK) status = SPCS_NOT_AVAILABLE;
    return nullptr;
  }
  return row;
}

// D = 25000 gives 1 - 0.00004 = 0.99996. The row of HI 5 holds D = 1, which the formula would turn
// into a scale of 0, so that zone is picked out by name and gets exactly 1.
double scale_factor(const SPCS_ZONE& z, double d) { return z.ZN == "HI 5" ? 1.0 : 1.0 - 1.0 / d; }

// West longitude brought within half a turn of the zone's meridian.
double near_meridian(double lam, double lamc) { return lamc + std::remainder(lam - lamc, 2.0 * PI); }

}  // namespace

// Hands out the static table itself, so the reference stays good for the whole run.
const std::array<SPCS_ZONE, SPCS_ROWS>& TBLSPC() { return ZONE_TABLE; }

// Constants of the Lambert cone with two standard parallels, all angles in radians. The parallels
// must differ, since N divides by the difference of their isometric latitudes, and must not be
// symmetric about the equator, which would make N zero.
LAMBERT_CONST LCONST(double a, double inv_f, double phis, double phin, double phib) {
  LAMBERT_CONST c{};
  const double f = 1.0 / inv_f;
  c.E2 = 2.0 * f - f * f;
  c.E = std::sqrt(c.E2);
  const double qs = Q(c.E, phis), qn = Q(c.E, phin);
  // N is the ratio between an angle on the cone and the longitude difference. It lies near the
  // sine of the latitude midway between the parallels, about 0.65 for 40 and 41 degrees 40
  // minutes.
  c.N = std::log((std::cos(phis) * W(c.E2, phin)) / (std::cos(phin) * W(c.E2, phis))) / (qn - qs);
  // Chosen so that the radius K / exp(N * Q) gives true scale on the southern parallel; the choice
  // of N then makes the northern one true as well.
  c.K = a * std::cos(phis) * std::exp(c.N * qs) / (W(c.E2, phis) * c.N);
  // Radius of the parallel through the latitude of origin, from which northings are counted.
  c.RHOB = c.K / std::exp(c.N * Q(c.E, phib));
  return c;
}

void LAMD1(double phi, double lam, double lamc, double fe, double nb, const LAMBERT_CONST& c, double& NORTHING,
           double& EASTING) {
  // West longitudes make lamc - lam positive east of the meridian, so a positive gamma increases
  // the easting.
  const double gamma = (lamc - lam) * c.N;
  const double rho = c.K / std::exp(c.N * Q(c.E, phi));
  EASTING = fe + rho * std::sin(gamma);
  // On the central meridian at latitude phib, rho equals RHOB and the cosine is 1, which leaves
  // exactly nb.
  NORTHING = c.RHOB + nb - rho * std::cos(gamma);
}

void LAMR1(double NORTHING, double EASTING, double lamc, double fe, double nb, const LAMBERT_CONST& c, double& LAT,
           double& LON) {
  // Shifts the origin to the apex of the cone: rhop runs from the apex down the central meridian
  // and xp across it.
  const double xp = EASTING - fe, rhop = c.RHOB - NORTHING + nb;
  const double gamma = std::atan(xp / rhop);
  LON = lamc - gamma / c.N;
  const double rho = std::sqrt(rhop * rhop + xp * xp);
  const double q = std::log(c.K / rho) / c.N;
  // tanh(q) is the exact sine of the latitude on a sphere, close enough to start the iteration on
  // the ellipsoid.
  double s = std::tanh(q);
  // Three Newton steps on the isometric latitude reach far below 1e-10 degrees.
  for (int k = 0; k < 3; ++k) {
    // The iteration works on s, the sine of the latitude: f1 is the expression of Q at s less the
    // wanted q, and f2 is its derivative with respect to s.
    const double f1 = 0.5 * (std::log((1.0 + s) / (1.0 - s)) - c.E * std::log((1.0 + c.E * s) / (1.0 - c.E * s))) - q;
    const double f2 = 1.0 / (1.0 - s * s) - c.E2 / (1.0 - c.E2 * s * s);
    s -= f1 / f2;
  }
  LAT = std::asin(s);
}

// Constants that depend only on the ellipsoid, the scale and the latitude of origin, so TMGRID can
// take any number of points with one set.
TM_FORWARD_CONST TCONST(double a, double inv_f, double k0, double phi0) {
  TM_FORWARD_CONST c{};
  const double f = 1.0 / inv_f;
  c.E2 = 2.0 * f - f * f;
  c.EP2 = c.E2 / (1.0 - c.E2);
  const double b = a * (1.0 - f);
  // n is about 0.00168 for this ellipsoid, so powers beyond the fourth hardly matter and the
  // series can stop there.
  const double n = (a - b) / (a + b), n2 = n * n, n3 = n2 * n, n4 = n2 * n2;
  // Radius of the sphere whose meridian is as long as that of the ellipsoid, about 6367449.1 m
  // here.
  c.R = a * (1.0 - n) * (1.0 - n2) * (1.0 + 9.0 * n2 / 4.0 + 225.0 * n4 / 64.0);
  c.U2 = -3.0 * n / 2.0 + 9.0 * n3 / 16.0;
  c.U4 = 15.0 * n2 / 16.0 - 15.0 * n4 / 32.0;
  c.U6 = -35.0 * n3 / 48.0;
  // The sine series turns the latitude of origin into an angle proportional to meridian arc
  // length. S0 is that arc from the equator, already scaled by k0, and TMGRID must use the same
  // k0.
  const double w0 = phi0 + c.U2 * std::sin(2.0 * phi0) + c.U4 * std::sin(4.0 * phi0) + c.U6 * std::sin(6.0 * phi0);
  c.S0 = k0 * w0 * c.R;
  return c;
}

void TMGRID(double phi, double lam, double lamc, double fe, double fn, double k0, double a, const TM_FORWARD_CONST& c,
            double& NORTHING, double& EASTING) {
  // The same series as in TCONST, so at the latitude of origin S equals S0 and the difference
  // vanishes.
  const double w = phi + c.U2 * std::sin(2.0 * phi) + c.U4 * std::sin(4.0 * phi) + c.U6 * std::sin(6.0 * phi);
  const double S = k0 * w * c.R;
  const double t = std::tan(phi), t2 = t * t, t4 = t2 * t2, t6 = t4 * t2;
  const double cosp = std::cos(phi);
  const double eta2 = c.EP2 * cosp * cosp;
  const double kN = a * k0 / W(c.E2, phi);
  // The series variable is the longitude difference times cos(phi). One degree at latitude 30
  // gives 0.0151, and a first easting term of about 96.5 km.
  const double L = (lam - lamc) * cosp, L2 = L * L;
  // The minus sign goes with west longitudes: a point east of the meridian has a negative L and
  // must get a larger easting.
  const double A1 = -kN, A2 = kN * t / 2.0;
  const double A3 = (1.0 - t2 + eta2) / 6.0;
  const double A4 = (5.0 - t2 + eta2 * (9.0 + 4.0 * eta2)) / 12.0;
  const double A5 = (5.0 - 18.0 * t2 + t4 + eta2 * (14.0 - 58.0 * t2)) / 120.0;
  const double A6 = (61.0 + t2 * (t2 - 58.0) + eta2 * (270.0 - 330.0 * t2)) / 360.0;
  const double A7 = (61.0 - 479.0 * t2 + 179.0 * t4 - t6) / 5040.0;
  // Northing uses even powers of L and easting odd ones, so points mirrored in the central
  // meridian share a northing and have opposite offsets from fe.
  NORTHING = S - c.S0 + fn + A2 * L2 * (1.0 + L2 * (A4 + A6 * L2));
  EASTING = fe + A1 * L * (1.0 + L2 * (A3 + L2 * (A5 + A7 * L2)));
}

// Inverse counterpart of TCONST. The axis ratio comes from the caller and must belong to the same
// ellipsoid as e2.
TM_INVERSE_CONST TCONPC(double k0, double phi0, double a, double e2, double b_over_a) {
  TM_INVERSE_CONST c{};
  const double b = b_over_a * a;
  const double n = (a - b) / (a + b), n2 = n * n, n3 = n2 * n, n4 = n2 * n2;
  c.EP2 = e2 / (1.0 - e2);
  c.R = a * (1.0 - n) * (1.0 - n2) * (1.0 + 9.0 * n2 / 4.0 + 225.0 * n4 / 64.0);
  const double u2 = -3.0 * n / 2.0 + 9.0 * n3 / 16.0, u4 = 15.0 * n2 / 16.0 - 15.0 * n4 / 32.0,
               u6 = -35.0 * n3 / 48.0, u8 = 315.0 * n4 / 512.0;
  const double w2 = 3.0 * n / 2.0 - 27.0 * n3 / 32.0, w4 = 21.0 * n2 / 16.0 - 55.0 * n4 / 32.0,
               w6 = 151.0 * n3 / 96.0, w8 = 1097.0 * n4 / 512.0;
  // Multiple-angle sines are rewritten as sin * cos times a polynomial in cos squared, so that one
  // sine and one cosine are enough per point. For example, sin(4w) = sin(w) * cos(w) * (8 *
  // cos(w)^2 - 4), which is where the -4 and 8 applied to w4 come from.
  c.U0 = 2.0 * (w2 - 2.0 * w4 + 3.0 * w6 - 4.0 * w8);
  c.U2 = 8.0 * (w4 - 4.0 * w6 + 10.0 * w8);
  c.U4 = 32.0 * (w6 - 6.0 * w8);
  c.U6 = 128.0 * w8;
  // V0 to V6 are the same rewriting of the forward series. They are needed once, for the arc at
  // the latitude of origin, and are not stored.
  const double V0 = 2.0 * (u2 - 2.0 * u4 + 3.0 * u6 - 4.0 * u8), V2 = 8.0 * (u4 - 4.0 * u6 + 10.0 * u8),
               V4 = 32.0 * (u6 - 6.0 * u8), V6 = 128.0 * u8;
  const double c2 = std::cos(phi0) * std::cos(phi0);
  const double w0 = phi0 + std::sin(phi0) * std::cos(phi0) * (V0 + c2 * (V2 + c2 * (V4 + c2 * V6)));
  c.S0 = k0 * w0 * c.R;
  return c;
}

void TMGEOD(double NORTHING, double EASTING, double lamc, double fe, double fn, double k0, double a, double e2,
            const TM_INVERSE_CONST& c, double& LAT, double& LON) {
  // Undoes the northing first: the meridian arc divided by the scaled radius is the angle w, as if
  // the point lay on the central meridian.
  const double w = (NORTHING + c.S0 - fn) / (k0 * c.R);
  const double cw2 = std::cos(w) * std::cos(w);
  // Latitude on the central meridian with that arc length, the foot of the point. The terms below
  // correct it for the distance from the meridian.
  const double phif = w + std::sin(w) * std::cos(w) * (c.U0 + cw2 * (c.U2 + cw2 * (c.U4 + cw2 * c.U6)));
  const double t = std::tan(phif), t2 = t * t, t4 = t2 * t2, t6 = t4 * t2;
  const double cosf = std::cos(phif);
  const double eta2 = c.EP2 * cosf * cosf, eta4 = eta2 * eta2;
  const double Nf = a / W(e2, phif);
  // Distance from the meridian in units of the scaled radius at the foot latitude. At EASTING = fe
  // it is 0, and the results are phif and lamc.
  const double D = (EASTING - fe) / (k0 * Nf), D2 = D * D;
  const double B2 = -t * (1.0 + eta2) / 2.0;
  const double B4 = -(5.0 + 3.0 * t2 + eta2 * (1.0 - 9.0 * t2) - 4.0 * eta4) / 12.0;
  const double B6 = (61.0 + 45.0 * t2 * (2.0 + t2) + eta2 * (46.0 - 252.0 * t2 - 60.0 * t4)) / 360.0;
  LAT = phif + B2 * D2 * (1.0 + D2 * (B4 + B6 * D2));
  const double B3 = -(1.0 + eta2 + 2.0 * t2) / 6.0;
  const double B5 = (5.0 + eta2 * (6.0 + 8.0 * t2) + t2 * (28.0 + 24.0 * t2)) / 120.0;
  const double B7 = -(61.0 + 662.0 * t2 + 1320.0 * t4 + 720.0 * t6) / 5040.0;
  // Subtracting makes an easterly offset reduce the west longitude. The division by cosf rules out
  // a foot point at a pole.
  LON = lamc - D * (1.0 + D2 * (B3 + D2 * (B5 + B7 * D2))) / cosf;
}

// Constants of the oblique Mercator about a centre point and an axis azimuth, used by both SKEWD
// and SKEWR. For row AK 1, alpha is about -0.6435 with sine -0.6 and cosine 0.8, and B comes to
// about 1.0003.
OBLIQUE_CONST OCONST(double a, double e2, double k0, double alpha, double phic, double lamc) {
  OBLIQUE_CONST c{};
  const double e = std::sqrt(e2);
  const double cosc = std::cos(phic), wc = W(e2, phic);
  c.B = std::sqrt(1.0 + e2 * std::pow(cosc, 4) / (1.0 - e2));
  const double A = a * c.B * std::sqrt(1.0 - e2) / (wc * wc);
  // D is 1 for a centre on the equator and grows with its latitude, about 1.835 at 57 degrees.
  // That keeps the square root for F real; a centre at a pole would divide by zero.
  const double D = c.B * std::sqrt(1.0 - e2) / (cosc * wc);
  const double F = D + std::sqrt(D * D - 1.0);
  // Offset that ties the isometric latitude of the ellipsoid to the one used on the sphere: at the
  // centre latitude SKEWD's q becomes log(F).
  c.LNE = std::log(F) - c.B * Q(e, phic);
  // Sine of the axis azimuth where the axis meets the equator of that sphere; for AK 1, -0.6 /
  // 1.835 is about -0.327.
  c.SING0 = std::sin(alpha) / D;
  c.COSG0 = std::sqrt(1.0 - c.SING0 * c.SING0);
  // Moves from the centre to the meridian of that crossing. With this F, sinh(log(F)) is the
  // square root of D * D - 1, and the division by B turns the angle back into a longitude
  // difference.
  c.LAM0 = lamc + std::asin(std::sinh(std::log(F)) * c.SING0 / c.COSG0) / c.B;
  c.KAB = k0 * A / c.B;
  c.SINA = std::sin(alpha);
  c.COSA = std::cos(alpha);
  const double e4 = e2 * e2, e6 = e4 * e2, e8 = e4 * e4;
  // c2 to c8 are the sine series from conformal to geodetic latitude; P0 to P6 hold it as a
  // polynomial in cos squared, in the manner of TCONPC.
  const double c2 = e2 / 2.0 + 5.0 * e4 / 24.0 + e6 / 12.0 + 13.0 * e8 / 360.0;
  const double c4 = 7.0 * e4 / 48.0 + 29.0 * e6 / 240.0 + 811.0 * e8 / 11520.0;
  const double c6 = 7.0 * e6 / 120.0 + 81.0 * e8 / 1120.0;
  const double c8 = 4279.0 * e8 / 161280.0;
  c.P0 = 2.0 * (c2 - 2.0 * c4 + 3.0 * c6 - 4.0 * c8);
  c.P2 = 8.0 * (c4 - 4.0 * c6 + 10.0 * c8);
  c.P4 = 32.0 * (c6 - 6.0 * c8);
  c.P6 = 128.0 * c8;
  return c;
}

void SKEWD(double phi, double lam, double fe, double fn, double e, const OBLIQUE_CONST& c, double& NORTHING,
           double& EASTING) {
  // Isometric latitude on the sphere. Its sinh and cosh stand in for the tangent and secant of the
  // latitude there.
  const double q = c.LNE + c.B * Q(e, phi);
  const double S = std::sinh(q), T = std::cosh(q);
  const double V = std::sin(c.B * (lam - c.LAM0)), C = std::cos(c.B * (lam - c.LAM0));
  // u runs along the skew axis and v across it. Both are 0 where lam is LAM0 and q is 0, so fe and
  // fn belong to that crossing and not to the centre of the zone.
  const double u = c.KAB * std::atan((S * c.COSG0 - V * c.SING0) / C);
  const double v = c.KAB * 0.5 * std::log((T - V * c.COSG0 - S * c.SING0) / (T + V * c.COSG0 + S * c.SING0));
  // Rotation by the axis azimuth from skew to plane axes; SKEWR applies the transpose to come
  // back.
  NORTHING = fn + u * c.COSA - v * c.SINA;
  EASTING = fe + v * c.COSA + u * c.SINA;
}

void SKEWR(double NORTHING, double EASTING, double fe, double fn, const OBLIQUE_CONST& c, double& LAT, double& LON) {
  const double xp = EASTING - fe, yp = NORTHING - fn;
  // Dividing by KAB as well as rotating leaves u and v as pure angles, ready for the sine and the
  // hyperbolic functions.
  const double v = (xp * c.COSA - yp * c.SINA) / c.KAB;
  const double u = (xp * c.SINA + yp * c.COSA) / c.KAB;
  // Isometric latitude on the sphere, the q of SKEWD. Taking off LNE and dividing by B in the next
  // step brings it back to the ellipsoid.
  const double qp = 0.5 * std::log((std::cosh(v) + std::sin(u) * c.COSG0 - std::sinh(v) * c.SING0) /
                                   (std::cosh(v) - std::sin(u) * c.COSG0 + std::sinh(v) * c.SING0));
  const double psi = (qp - c.LNE) / c.B;
  const double tau = std::exp(psi);
  // tau is the tangent of 45 degrees plus half of chi, so the quotient is the tangent of half chi:
  // tau = 1 gives the equator.
  const double chi = 2.0 * std::atan((tau - 1.0) / (tau + 1.0));
  const double cc = std::cos(chi) * std::cos(chi);
  // No iteration is needed here: the series prepared by OCONST leads directly from conformal to
  // geodetic latitude.
  LAT = chi + std::sin(chi) * std::cos(chi) * (c.P0 + cc * (c.P2 + cc * (c.P4 + cc * c.P6)));
  LON = c.LAM0 - std::atan((std::sinh(v) * c.COSG0 + std::sin(u) * c.SING0) / std::cos(u)) / c.B;
}

namespace {

// One zone, geographic (radians, west) to plane.
void zone_forward(const SPCS_ZONE& z, double phi, double lam, double& NORTHING, double& EASTING) {
  const auto& k = z.SPCC;
  const double lamc = k[0] / DEG_PER_RAD;
  // Must come before any formula, since a longitude counted a full turn away would spoil the cone
  // angle and the series.
  lam = near_meridian(lam, lamc);
  if (z.AP == 'L') {
    const LAMBERT_CONST c = LCONST(SEMI_MAJOR_AXIS, INV_FLATTENING, k[3] / DEG_PER_RAD, k[4] / DEG_PER_RAD,
                                   k[5] / DEG_PER_RAD);
    LAMD1(phi, lam, lamc, k[1], k[2], c, NORTHING, EASTING);
  } else if (z.AP == 'T') {
    const double k0 = scale_factor(z, k[3]);
    const TM_FORWARD_CONST c = TCONST(SEMI_MAJOR_AXIS, INV_FLATTENING, k0, k[2] / DEG_PER_RAD);
    TMGRID(phi, lam, lamc, k[1], k[4], k0, SEMI_MAJOR_AXIS, c, NORTHING, EASTING);
  } else {
    // The azimuth in slot 3 is already in radians and is passed on as it stands; the latitude in
    // slot 4 is in degrees and is converted.
    const OBLIQUE_CONST c =
        OCONST(SEMI_MAJOR_AXIS, ECC_SQUARED, 1.0 - 1.0 / k[5], k[3], k[4] / DEG_PER_RAD, lamc);
    SKEWD(phi, lam, k[1], k[2], std::sqrt(ECC_SQUARED), c, NORTHING, EASTING);
  }
}

// Mirrors zone_forward branch by branch and reads the same slots, so a change in the use of a slot
// has to be made in both. LAT and LON come back in radians, longitude positive west.
void zone_inverse(const SPCS_ZONE& z, double NORTHING, double EASTING, double& LAT, double& LON) {
  const auto& k = z.SPCC;
  const double lamc = k[0] / DEG_PER_RAD;
  if (z.AP == 'L') {
    const LAMBERT_CONST c = LCONST(SEMI_MAJOR_AXIS, INV_FLATTENING, k[3] / DEG_PER_RAD, k[4] / DEG_PER_RAD,
                                   k[5] / DEG_PER_RAD);
    LAMR1(NORTHING, EASTING, lamc, k[1], k[2], c, LAT, LON);
  } else if (z.AP == 'T') {
    const double k0 = scale_factor(z, k[3]);
    const TM_INVERSE_CONST c = TCONPC(k0, k[2] / DEG_PER_RAD, SEMI_MAJOR_AXIS, ECC_SQUARED, SPCS83_B_OVER_A);
    TMGEOD(NORTHING, EASTING, lamc, k[1], k[4], k0, SEMI_MAJOR_AXIS, ECC_SQUARED, c, LAT, LON);
  } else {
    const OBLIQUE_CONST c =
        OCONST(SEMI_MAJOR_AXIS, ECC_SQUARED, 1.0 - 1.0 / k[5], k[3], k[4] / DEG_PER_RAD, lamc);
    SKEWR(NORTHING, EASTING, k[1], k[2], c, LAT, LON);
  }
}

}  // namespace

namespace {

// Each code of a list up to the first 0, with its row; the first failure is returned.
template <class F>
int each_zone(const std::array<int, 3>& codes, char lead, F&& convert) {
  int status = SPCS_OK;
  for (int code : codes) {
    // The list holds at most three codes and 0 ends it early, so the list {101, 0, 102} handles
    // only 101.
    if (code == 0) break;
    // A code that fails is skipped and the loop goes on. When several codes succeed, convert runs
    // for each in turn and the last one's result stands in the caller's outputs.
    if (const SPCS_ZONE* z = lookup(code, lead, status)) convert(*z);
  }
  return status;
}

}  // namespace

// Takes degrees. If no code can be converted, NORTHING and EASTING keep the values they came in
// with, so the status has to be checked first.
int GEO2STPL(double LON, double LAT, const std::array<int, 3>& ZONE_CODES, bool EAST_LONGITUDE, double& NORTHING,
             double& EASTING) {
  const double phi = LAT / DEG_PER_RAD;
  double lam = LON / DEG_PER_RAD;
  // 270 degrees east becomes 90 west. An input of -90 becomes 450, which near_meridian later
  // brings back by a full turn.
  if (EAST_LONGITUDE) lam = 360.0 / DEG_PER_RAD - lam;
  return each_zone(ZONE_CODES, ' ', [&](const SPCS_ZONE& z) { zone_forward(z, phi, lam, NORTHING, EASTING); });
}

// The angles are returned in radians, whereas GEO2STPL takes degrees, so a round trip needs a
// conversion between the two calls.
int STPL2GEO(double NORTHING, double EASTING, const std::array<int, 3>& ZONE_CODES, double& LAT, double& LON) {
  return each_zone(ZONE_CODES, '0', [&](const SPCS_ZONE& z) { zone_inverse(z, NORTHING, EASTING, LAT, LON); });
}

// Runs the lookup with an empty conversion, so bad codes are still printed. A list that starts
// with 0 checks nothing and returns 0.
int CHECK_ZONE_CODE(const std::array<int, 3>& ZONE_CODES) {
  return each_zone(ZONE_CODES, '0', [](const SPCS_ZONE&) {}) == SPCS_OK ? 0 : -1;
}
