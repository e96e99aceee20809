// UTM and UPS coordinates on NAD83: grid zones, central meridians, and the forward and
// inverse transverse Mercator and polar stereographic of single points.
#include "geospatial/utm2geo.h"

#include <cmath>
#include <limits>

#include "proj_conv/proj_conv.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

// Converts single points between longitude and latitude and plane metres, choosing per call
// between a transverse Mercator series and a polar stereographic. The forward path takes the
// central meridian from the caller, usually as GET_GRID_ZONE gives it, while the inverse works it
// out again from the zone. Both build an Ellipsoid from the datum code first and hand the
// anonymous helpers radians and distances free of false offsets. The public routines add or remove
// those offsets and turn failures into status codes.
constexpr double PI = 3.141592653589793;
constexpr double D2R = PI / 180.0;
constexpr double R2D = 180.0 / PI;
constexpr double K0_UTM = 0.9996;
constexpr double K0_UPS = 0.994;
constexpr double FALSE_EASTING = 500000.0;
constexpr double FALSE_NORTHING_SOUTH = 10000000.0;
constexpr double UPS_FALSE = 2000000.0;
constexpr int UPS_MAX_STEPS = 50;  // the refinement converges in a few steps

// Semi-major axis in metres, eccentricity squared, eccentricity, and second eccentricity squared
// e2 / (1 - e2). The last three are derived together in ellipsoid() and must stay consistent with
// each other.
struct Ellipsoid {
  double a, e2, e, ep2;
};

// Each code supplies only the two axes; the rest follows from the flattening. For code 1, f = 1 -
// 6356583.8 / 6378206.4 is about 0.00339, so e2 is about 0.00677. An unknown code is reported and
// leaves el unfilled, so callers must stop on false.
bool ellipsoid(int code, Ellipsoid& el) {
  double a = 0.0, b = 0.0;
  switch (code) {
    case 1: a = 6378206.4, b = 6356583.8; break;
    case 2: a = 6378137.0, b = 6356752.3; break;
    case 3: a = 6378137.0, b = 6356752.31425; break;
    default:
      diag_write_screen({ListDirected() << "Unknown datum: " << code});
      return false;
  }
  const double f = 1.0 - b / a;
  el.a = a;
  el.e2 = 2.0 * f - f * f;
  el.e = std::sqrt(el.e2);
  el.ep2 = el.e2 / (1.0 - el.e2);
  return true;
}

// An integer part held inside the integer range (inputs may be anything).
int int_of(double v) {
  // NaN and both infinities become 0. Finite values are clamped below, because casting a double
  // outside the int range is undefined behaviour.
  if (!std::isfinite(v)) return 0;
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Radius of the polar stereographic at latitude phi (north pole as centre), from
// Snyder's t and the constant sqrt((1+e)^(1+e) (1-e)^(1-e)).
double ups_rho(const Ellipsoid& el, double phi) {
  return 2.0 * el.a * K0_UPS * TSFNZ0(el.e, phi, std::sin(phi)) / E3FNZ0(el.e);
}

// Latitude from the polar distance rho: the conformal-latitude series, refined by the
// exact relation. False when the refinement does not settle.
bool ups_latitude(const Ellipsoid& el, double rho, double& phi) {
  const double e = el.e, e2 = el.e2, e4 = e2 * e2, e6 = e4 * e2, e8 = e4 * e4;
  // Inverts ups_rho: solves its formula for Snyder's t, from which the conformal latitude chi
  // follows.
  const double t = rho * E3FNZ0(e) / (2.0 * el.a * K0_UPS);
  const double chi = PI / 2.0 - 2.0 * std::atan(t);
  double p = chi + (e2 / 2.0 + 5.0 * e4 / 24.0 + e6 / 12.0 + 13.0 * e8 / 360.0) * std::sin(2.0 * chi) +
             (7.0 * e4 / 48.0 + 29.0 * e6 / 240.0 + 811.0 * e8 / 11520.0) * std::sin(4.0 * chi) +
             (7.0 * e6 / 120.0 + 81.0 * e8 / 1120.0) * std::sin(6.0 * chi) + (4279.0 * e8 / 161280.0) * std::sin(8.0 * chi);
  if (std::fabs(p) <= 1.0e-14) {
    phi = 0.0;
    return true;
  }
  // Fixed-point iteration, since the latitude appears on both sides of the exact relation. The
  // tolerance of 1e-14 radians is well below a micrometre on the ground. A NaN never meets it, so
  // such input uses up the steps and returns false.
  for (int k = 0; k < UPS_MAX_STEPS; ++k) {
    const double s = e * std::sin(p);
    const double next = PI / 2.0 - 2.0 * std::atan(t * std::pow((1.0 - s) / (1.0 + s), e / 2.0));
    if (std::fabs(p - next) <= 1.0e-14) {
      phi = p;
      return true;
    }
    p = next;
  }
  return false;
}

// Transverse Mercator forward: x from the central meridian and y from the equator.
void tm_forward(const Ellipsoid& el, double phi, double dlam, double& x, double& y) {
  const double e2 = el.e2, e4 = e2 * e2, e6 = e4 * e2, ep2 = el.ep2;
  const double sinp = std::sin(phi), cosp = std::cos(phi), tanp = std::tan(phi);
  const double N = el.a / std::sqrt(1.0 - e2 * sinp * sinp);
  const double T = tanp * tanp, C = ep2 * cosp * cosp, A = dlam * cosp;
  // Meridian distance from the equator to phi, unscaled; K0_UTM is applied when y is formed.
  const double M = el.a * ((1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0) * phi -
                           (3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0) * std::sin(2.0 * phi) +
                           (15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0) * std::sin(4.0 * phi) -
                           (35.0 * e6 / 3072.0) * std::sin(6.0 * phi));
  const double A2 = A * A, A3 = A2 * A, A4 = A2 * A2, A5 = A4 * A, A6 = A4 * A2;
  x = K0_UTM * N * (A + (1.0 - T + C) * A3 / 6.0 + (5.0 - 18.0 * T + T * T + 72.0 * C - 58.0 * ep2) * A5 / 120.0);
  y = K0_UTM * (M + N * tanp *
                        (A2 / 2.0 + (5.0 - T + 9.0 * C + 4.0 * C * C) * A4 / 24.0 +
                         (61.0 - 58.0 * T + T * T + 600.0 * C - 330.0 * ep2) * A6 / 720.0));
}

// Transverse Mercator inverse from x off the central meridian and y from the equator.
void tm_inverse(const Ellipsoid& el, double x, double y, double& phi, double& dlam) {
  const double e2 = el.e2, e4 = e2 * e2, e6 = e4 * e2, ep2 = el.ep2;
  const double M = y / K0_UTM;
  const double mu = M / (el.a * (1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0));
  const double r = std::sqrt(1.0 - e2);
  const double e1 = (1.0 - r) / (1.0 + r);
  const double e1_2 = e1 * e1, e1_3 = e1_2 * e1, e1_4 = e1_2 * e1_2;
  // Footpoint latitude: the latitude on the central meridian whose meridian distance is M. The
  // terms below correct it for the distance D off that meridian.
  const double phi1 = mu + (3.0 * e1 / 2.0 - 27.0 * e1_3 / 32.0) * std::sin(2.0 * mu) +
                      (21.0 * e1_2 / 16.0 - 55.0 * e1_4 / 32.0) * std::sin(4.0 * mu) +
                      (151.0 * e1_3 / 96.0) * std::sin(6.0 * mu) + (1097.0 * e1_4 / 512.0) * std::sin(8.0 * mu);
  const double sin1 = std::sin(phi1), cos1 = std::cos(phi1), tan1 = std::tan(phi1);
  const double C1 = ep2 * cos1 * cos1, T1 = tan1 * tan1;
  const double w = 1.0 - e2 * sin1 * sin1;
  const double N1 = el.a / std::sqrt(w), R1 = el.a * (1.0 - e2) / std::pow(w, 1.5);
  const double D = x / (N1 * K0_UTM);
  const double D2 = D * D, D3 = D2 * D, D4 = D2 * D2, D5 = D4 * D, D6 = D4 * D2;
  phi = phi1 - (N1 * tan1 / R1) *
                   (D2 / 2.0 - (5.0 + 3.0 * T1 + 10.0 * C1 - 4.0 * C1 * C1 - 9.0 * ep2) * D4 / 24.0 +
                    (61.0 + 90.0 * T1 + 298.0 * C1 + 45.0 * T1 * T1 - 252.0 * ep2 - 3.0 * C1 * C1) * D6 / 720.0);
  dlam = (D - (1.0 + 2.0 * T1 + C1) * D3 / 6.0 +
          (5.0 - 2.0 * C1 + 28.0 * T1 - 3.0 * C1 * C1 + 8.0 * ep2 + 24.0 * T1 * T1) * D5 / 120.0) /
         cos1;
}

void invalid_zone(const GRID_ZONE& gz) {
  diag_write_screen({ListDirected() << "Invalid grid zone format: " << gz.ZONE << gz.BAND});
}

}  // namespace

void GET_GRID_ZONE(double LON, double LAT, GRID_ZONE& grid_zone, double& LAMBDA0) {
  // Longitude -75 gives 105 / 6 = 17.5, truncated to 17, so zone 18, whose meridian is 17 * 6 -
  // 177 = -75.
  grid_zone.ZONE = int_of(std::trunc((180.0 + LON) / 6.0)) + 1;
  grid_zone.BAND = int_of(std::round((LAT + 80.0) / 8.0));
  double cm;
  // Tested first, so polar points get meridian 0 whatever their zone, and polar angles count from
  // Greenwich.
  if (LAT < -80.0 || LAT > 84.0) {
    cm = 0.0;
  } else if (LAT > 72.0 && LON > 0.0 && LON < 42.0) {
    cm = LON < 9.0 ? 4.5 : LON < 21.0 ? 15.0 : LON < 33.0 ? 27.0 : 37.5;
  } else if (LAT > 56.0 && LAT < 64.0 && LON > 0.0 && LON < 12.0) {
    cm = LON < 3.0 ? 1.5 : 7.5;
  } else {
    cm = (grid_zone.ZONE - 1) * 6.0 - 177.0;
  }
  LAMBDA0 = cm * D2R;
}

void GET_LAMBDA0(const GRID_ZONE& grid_zone, double& LAMBDA0, int& ZONE_ERROR) {
  // 61 is accepted because GET_GRID_ZONE yields it for longitude 180. On failure LAMBDA0 keeps its
  // old value.
  if (grid_zone.ZONE < 1 || grid_zone.ZONE > 61) {
    invalid_zone(grid_zone);
    ZONE_ERROR = -1;
    return;
  }
  const double B = 8.0 * grid_zone.BAND - 80.0;
  // Western edge of the zone, three degrees short of its ordinary meridian: zone 18 starts at -78.
  const double W = (grid_zone.ZONE - 1) * 6.0 - 180.0;
  double cm;
  if (B < -80.0 || B > 84.0)
    cm = 0.0;
  else if (B > 72.0 && W > 0.0 && W < 42.0)
    cm = W < 9.0 ? 4.5 : W < 21.0 ? 15.0 : W < 33.0 ? 27.0 : 37.5;
  else
    cm = W + 3.0;
  LAMBDA0 = cm * D2R;
  ZONE_ERROR = 0;
}

int LL2UTM(double LON, double LAT, double& EASTING, double& NORTHING, const GRID_ZONE& grid_zone, double LAMBDA0,
           int DATUM_CODE, int HEMISPHERE) {
  Ellipsoid el;
  if (!ellipsoid(DATUM_CODE, el)) return UTM_UNKNOWN_DATUM;
  const double phi = LAT * D2R, lam = LON * D2R, dlam = lam - LAMBDA0;
  // A fixed hemisphere fails both polar tests and falls through to the transverse Mercator at any
  // latitude.
  if (HEMISPHERE == UTM_OWN_RULE && LAT > 84.0) {
    const double rho = ups_rho(el, phi);
    EASTING = UPS_FALSE + rho * std::sin(dlam);
    NORTHING = UPS_FALSE - rho * std::cos(dlam);
    return UTM_OK;
  }
  if (HEMISPHERE == UTM_OWN_RULE && LAT < -80.0) {
    const double rho = ups_rho(el, -phi);
    EASTING = UPS_FALSE + rho * std::sin(dlam);
    // The sign of the cosine term is opposite to the northern case: along the central meridian,
    // northing grows away from the south pole but falls away from the north pole.
    NORTHING = UPS_FALSE + rho * std::cos(dlam);
    return UTM_OK;
  }
  double x, y;
  tm_forward(el, phi, dlam, x, y);
  // A point exactly on the equator has y = 0 and counts as northern. A southern y of -1000 becomes
  // 9999000.
  const bool south = HEMISPHERE == UTM_OWN_RULE ? y < 0.0 : HEMISPHERE == UTM_SOUTH;
  EASTING = FALSE_EASTING + x;
  NORTHING = south ? y + FALSE_NORTHING_SOUTH : y;
  return UTM_OK;
}

int UTM2LL(double EASTING, double NORTHING, double& LON, double& LAT, const GRID_ZONE& grid_zone, int DATUM_CODE,
           int HEMISPHERE) {
  Ellipsoid el;
  if (!ellipsoid(DATUM_CODE, el)) return UTM_UNKNOWN_DATUM;
  double lam0 = 0.0;
  if (HEMISPHERE == UTM_OWN_RULE) {
    int err = 0;
    GET_LAMBDA0(grid_zone, lam0, err);
    if (err != 0) {
      diag_write_screen({ListDirected() << "Unable to translate UTM to LL"});
      return UTM_INVALID_ZONE;
    }
  } else {
    // Zone 61 is refused here, unlike under the own rule.
    if (grid_zone.ZONE < 1 || grid_zone.ZONE > 60) {
      invalid_zone(grid_zone);
      diag_write_screen({ListDirected() << "Unable to translate UTM to LL"});
      return UTM_INVALID_ZONE;
    }
    lam0 = (6.0 * grid_zone.ZONE - 183.0) * D2R;
  }
  // Bands 0 to 20 give -80 to 80 and stay transverse Mercator; band 21 gives 88 and band -1 gives
  // -88, which select the polar branch.
  const double B = 8.0 * grid_zone.BAND - 80.0;
  double phi, lam;
  if (HEMISPHERE == UTM_OWN_RULE && (B > 84.0 || B < -80.0)) {
    const bool north = B > 84.0;
    const double dx = EASTING - UPS_FALSE, dy = NORTHING - UPS_FALSE;
    if (!ups_latitude(el, std::hypot(dx, dy), phi)) {
      diag_write_screen({ListDirected() << "UPS latitude did not converge: " << EASTING << NORTHING});
      return UTM_NO_CONVERGENCE;
    }
    if (north) {
      // Undoes the forward sine and cosine: dx = rho sin and -dy = rho cos in the north, while dy
      // itself carries the cosine in the south.
      lam = lam0 + std::atan2(dx, -dy);
    } else {
      phi = -phi;
      lam = lam0 + std::atan2(dx, dy);
    }
  } else {
    const bool south = HEMISPHERE == UTM_OWN_RULE ? B < 0.0 : HEMISPHERE == UTM_SOUTH;
    double dlam;
    tm_inverse(el, EASTING - FALSE_EASTING, south ? NORTHING - FALSE_NORTHING_SOUTH : NORTHING, phi, dlam);
    lam = lam0 + dlam;
  }
  // Outputs are assigned only here, after the last failure return, which keeps the caller's values
  // intact on error.
  LON = lam * R2D;
  LAT = phi * R2D;
  return UTM_OK;
}
