// Conversion of point coordinates between two projection records: the datum test,
// NAD83 between geographic, UTM and state plane coordinates, NAD27 through the
// transformation package point by point.
//
// Each record's units are those of its coordinates: a point is taken into the route's
// own units (degrees east-positive for geographic, metres for UTM and state plane) and
// the result into the units of the target. Single-precision point sets are widened to
// double and rounded once when stored. A conversion that fails for any point stops the
// run: no point keeps its input, or a partial result, unnoticed.
#include <cmath>
#include <limits>
#include <vector>

#include "geospatial/utm2geo.h"
#include "model/model.h"
#include "model/proj_def.h"
#include "proj_conv/proj_conv.h"
#include "proj_conv/spcs83.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

constexpr double PI = 3.141592653589793;
constexpr double DEG_PER_RAD = 180.0 / PI;
constexpr int GRS80 = 3;  // ellipsoid code of the NAD83 UTM routines
constexpr double UTM_SOUTH_NORTHING = 10000000.0;  // false northing of the southern hemisphere (m)

[[noreturn]] void cannot_convert_systems(const PROJECTION& from, const PROJECTION& to) {
  DIAG_PRINT_ERROR("Cannot convert from ", proj_name(AHORIZCOORDSYSTEM, from.HORIZ_COORD_SYSTEM), " to ",
                   proj_name(AHORIZCOORDSYSTEM, to.HORIZ_COORD_SYSTEM));
}

// A coordinate as list-directed output writes it, without the blanks around it.
std::string number(double v) {
  const std::string s = ld_real(static_cast<float>(v));
  const std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? s : s.substr(a, b - a + 1);
}

// A point that could not be converted: the records, the point and the reason.
[[noreturn]] void point_failed(const PROJECTION& from, const PROJECTION& to, int i, int n, double x, double y,
                               const std::string& code) {
  DIAG_PRINT_ERROR("Could not convert the coordinates of point " + fmt_i0(i) + " of " + fmt_i0(n),
                   "  From: " + proj_describe(from), "  To:   " + proj_describe(to),
                   "  Point: " + number(x) + ", " + number(y), "  Code: " + code);
}

[[noreturn]] void zone_refused(const PROJECTION& from, const PROJECTION& to, const std::string& what) {
  DIAG_PRINT_ERROR(what, "  From: " + proj_describe(from), "  To:   " + proj_describe(to));
}

std::string utm_reason(int status) {
  switch (status) {
    case UTM_UNKNOWN_DATUM: return fmt_i0(status) + ", unknown ellipsoid";
    case UTM_INVALID_ZONE: return fmt_i0(status) + ", invalid UTM zone";
    case UTM_NO_CONVERGENCE: return fmt_i0(status) + ", polar latitude did not converge";
    default: return fmt_i0(status);
  }
}

std::string spcs_reason(int status) {
  switch (status) {
    case SPCS_IMPROPER_CODE: return fmt_i0(status) + ", improper state plane zone code";
    case SPCS_NOT_AVAILABLE: return fmt_i0(status) + ", state plane zone constants not available";
    default: return fmt_i0(status);
  }
}

std::string driver_reason(int status) {
  const char* why = nullptr;
  switch (status) {
    case 1001: why = "input system outside 0 to 21"; break;
    case 1002: why = "output system outside 0 to 21"; break;
    case 1003: why = "input units outside 0 to 4"; break;
    case 1004: why = "output units outside 0 to 4"; break;
    case 1005: why = "input units do not suit the input system"; break;
    case 1006: why = "output units do not suit the output system"; break;
    case 1007: why = "input zone code 60 or below for a system other than UTM"; break;
    case 1008: why = "output zone code 60 or below for a system other than UTM"; break;
    case PROJ_NO_ROUTINE: why = "the transformation has no routine for this system"; break;
    case PROJ_BAD_LONGITUDE: why = "longitude not finite"; break;
    default: {
      const std::string text = PROJ_ERROR_TEXT(status);
      return fmt_i0(status) + ", " + (text.empty() ? "projection error" : text);
    }
  }
  return fmt_i0(status) + ", " + why;
}

// Stores a converted point; a result that is not a finite number is a failure of its
// own.
void store(const PROJECTION& from, const PROJECTION& to, int i, int n, double* x, double* y, double xo, double yo) {
  if (!std::isfinite(xo) || !std::isfinite(yo))
    point_failed(from, to, i, n, x[i - 1], y[i - 1], "result is not a finite number");
  x[i - 1] = xo;
  y[i - 1] = yo;
}

bool is_zoned(int system) { return system == PROJ_UTM || system == PROJ_STATE_PLANE; }

// Nothing to convert: the same system in the same units, and the same zone where the
// system has zones.
bool same_coordinates(const PROJECTION& a, const PROJECTION& b) {
  return a.HORIZ_COORD_SYSTEM == b.HORIZ_COORD_SYSTEM && a.HORIZ_UNITS == b.HORIZ_UNITS &&
         (a.HORIZ_ZONE == b.HORIZ_ZONE || !is_zoned(a.HORIZ_COORD_SYSTEM));
}

[[noreturn]] void local_records(const PROJECTION& from, const PROJECTION& to) {
  DIAG_PRINT_ERROR("Cannot convert between local horizontal projections of different systems or units",
                   "  From: " + proj_describe(from), "  To:   " + proj_describe(to),
                   "  Local coordinates have no conversion: give both in one system and unit");
}

// The hemisphere of a UTM side: one for the whole conversion, that of the grid's
// average latitude; a run without the card is warned once that it is northern.
int utm_hemisphere(Model& m, const PROJECTION& utm, const PROJECTION& from, const PROJECTION& to) {
  const int z = utm.HORIZ_ZONE;
  if (z < 1 || z > 60) zone_refused(from, to, "Invalid UTM zone: " + fmt_i0(z));
  GEO_DEF& g = m.geo;
  if (!g.AVGLAT_CARD && !g.AVGLAT_WARNED) {
    DIAG_PRINT_WARNING("No AVERAGE_LATITUDE card: UTM coordinates are converted as northern hemisphere");
    g.AVGLAT_WARNED = true;
  }
  return g.AVGLAT < 0.0f ? UTM_SOUTH : UTM_NORTH;
}

// The UTM side of a NAD83 conversion: grid zone, central meridian of the stated zone
// and the hemisphere, once per conversion.
struct UtmFrame {
  GRID_ZONE gz;
  double lambda0 = 0.0;
  int hemisphere = UTM_NORTH;
};

UtmFrame utm_frame(Model& m, const PROJECTION& utm, const PROJECTION& from, const PROJECTION& to) {
  UtmFrame f;
  f.hemisphere = utm_hemisphere(m, utm, from, to);
  const double cm = 6.0 * utm.HORIZ_ZONE - 183.0;
  double lambda0 = 0.0;
  GET_GRID_ZONE(cm, m.geo.AVGLAT, f.gz, lambda0);
  // The stated zone's own meridian, whatever the latitude.
  f.lambda0 = cm * PI / 180.0;
  return f;
}

void check_state_plane_zone(const PROJECTION& sp, const PROJECTION& from, const PROJECTION& to) {
  if (CHECK_ZONE_CODE({sp.HORIZ_ZONE, 0, 0}) != 0)
    zone_refused(from, to, "Invalid state plane zone: " + fmt_i0(sp.HORIZ_ZONE));
}

// Route units of a NAD83 side per unit of its record: degrees for geographic, metres
// for UTM and state plane. Units of the other kind stop the run.
double route_units(const PROJECTION& side, const PROJECTION& from, const PROJECTION& to) {
  const bool angles = side.HORIZ_COORD_SYSTEM == PROJ_GEOGRAPHIC;
  const double f = angles ? PROJ_DEGREES_PER_UNIT(side.HORIZ_UNITS) : PROJ_METRES_PER_UNIT(side.HORIZ_UNITS);
  if (f == 0.0)
    DIAG_PRINT_ERROR("Units that do not suit the coordinate system: " + proj_describe(side),
                     "  From: " + proj_describe(from), "  To:   " + proj_describe(to),
                     angles ? "  Geographic coordinates are in RADIANS, SECONDS or DEGREES"
                            : "  UTM and state plane coordinates are in METERS, FEET, US_FEET or INTL_FEET");
  return f;
}

// West longitude (degrees) of an east-positive one, for the state plane routines; they
// bring it next to the zone's meridian themselves.
double west_of(double lon_east) { return -lon_east; }

// East longitude in (-180, 180] of a west-positive one in degrees.
double east_of(double lon_west) {
  double lon = -lon_west;
  if (lon <= -180.0) lon += 360.0;
  if (lon > 180.0) lon -= 360.0;
  return lon;
}

// The transformation package takes units 0..4: US feet are its feet, international
// feet go in as metres.
struct PackageUnits {
  int code;
  double to_package;  // package units per unit of the record
};

PackageUnits package_units(int units) {
  if (units == PROJ_US_FEET) return {PROJ_FEET, 1.0};
  if (units == PROJ_INTL_FEET) return {PROJ_METERS, PROJ_METRES_PER_UNIT(PROJ_INTL_FEET)};
  return {units, 1.0};
}

// NAD27 systems the record alone describes: geographic, UTM of a stated zone and state
// plane zones; every other projection of the package needs its parameters.
bool needs_parameters(int system) { return system >= 3 && system <= 21; }

[[noreturn]] void no_parameters(const PROJECTION& side, const PROJECTION& from, const PROJECTION& to) {
  DIAG_PRINT_ERROR("No projection parameters for the horizontal projection: " + proj_describe(side),
                   "  From: " + proj_describe(from), "  To:   " + proj_describe(to),
                   "  A projection record holds no central meridian, parallels or false origin,",
                   "  so only GEOGRAPHIC, UTM and STATE_PLANE coordinates convert on NAD27");
}

}  // namespace

double PROJ_METRES_PER_UNIT(int units) {
  switch (units) {
    case PROJ_FEET:
    case PROJ_US_FEET: return 1200.0 / 3937.0;
    case PROJ_METERS: return 1.0;
    case PROJ_INTL_FEET: return 0.3048;
    default: return 0.0;
  }
}

double PROJ_DEGREES_PER_UNIT(int units) {
  switch (units) {
    case PROJ_RADIANS: return DEG_PER_RAD;
    case PROJ_SECONDS: return 1.0 / 3600.0;
    case PROJ_DEGREES: return 1.0;
    default: return 0.0;
  }
}

void PROJ_HORIZ_CONV(Model& m, const PROJECTION& from, const PROJECTION& to, int n, double* x, double* y) {
  if (from.HORIZ_DATUM != to.HORIZ_DATUM)
    DIAG_PRINT_ERROR("Cannot convert between different Horizontal Projections", "  From: " + proj_describe(from),
                     "  To:   " + proj_describe(to));
  if (same_coordinates(from, to)) return;
  switch (from.HORIZ_DATUM) {
    case PROJ_LOCAL_DATUM:
      local_records(from, to);
    case PROJ_NAD27:
      REPROJECT27(m, from, to, n, x, y);
      return;
    case PROJ_NAD83:
      REPROJECT83(m, from, to, n, x, y);
      return;
    default:
      DIAG_PRINT_ERROR("Unknown horizontal datum code: " + fmt_i0(from.HORIZ_DATUM), "  From: " + proj_describe(from),
                       "  To:   " + proj_describe(to));
  }
}

void PROJ_HORIZ_CONV(Model& m, const PROJECTION& from, const PROJECTION& to, int n, float* x, float* y) {
  if (n < 1) {
    // The tests of the records stand for an empty set too.
    PROJ_HORIZ_CONV(m, from, to, 0, static_cast<double*>(nullptr), static_cast<double*>(nullptr));
    return;
  }
  std::vector<double> xd(x, x + n), yd(y, y + n);
  PROJ_HORIZ_CONV(m, from, to, n, xd.data(), yd.data());
  constexpr double big = std::numeric_limits<float>::max();
  for (int i = 1; i <= n; ++i) {
    const double xo = xd[static_cast<std::size_t>(i - 1)], yo = yd[static_cast<std::size_t>(i - 1)];
    if (std::fabs(xo) > big || std::fabs(yo) > big)
      point_failed(from, to, i, n, x[i - 1], y[i - 1], "result is not a finite number");
    x[i - 1] = static_cast<float>(xo);
    y[i - 1] = static_cast<float>(yo);
  }
}

void REPROJECT83(Model& m, const PROJECTION& from, const PROJECTION& to, int n, double* x, double* y) {
  const int sf = from.HORIZ_COORD_SYSTEM, st = to.HORIZ_COORD_SYSTEM;
  // Routes: geographic to and from UTM and state plane, and within one of those three
  // systems (another zone through geographic, other units by their factors).
  // Everything else has none.
  const auto known = [](int s) { return s == PROJ_GEOGRAPHIC || is_zoned(s); };
  const bool route = known(sf) && known(st) && (sf == st || sf == PROJ_GEOGRAPHIC || st == PROJ_GEOGRAPHIC);
  if (!route) {
    if (sf == PROJ_LOCAL_SYSTEM && st == PROJ_LOCAL_SYSTEM) local_records(from, to);
    cannot_convert_systems(from, to);
  }
  const double fin = route_units(from, from, to), fout = route_units(to, from, to);

  // The same system and zone: the units alone.
  if (sf == st && (sf == PROJ_GEOGRAPHIC || from.HORIZ_ZONE == to.HORIZ_ZONE)) {
    const double f = fin / fout;
    for (int i = 1; i <= n; ++i) store(from, to, i, n, x, y, x[i - 1] * f, y[i - 1] * f);
    return;
  }

  UtmFrame uf, ut;
  if (sf == PROJ_UTM) uf = utm_frame(m, from, from, to);
  if (st == PROJ_UTM) ut = utm_frame(m, to, from, to);
  if (sf == PROJ_STATE_PLANE) check_state_plane_zone(from, from, to);
  if (st == PROJ_STATE_PLANE) check_state_plane_zone(to, from, to);
  const std::array<int, 3> zf = {from.HORIZ_ZONE, 0, 0}, zt = {to.HORIZ_ZONE, 0, 0};

  for (int i = 1; i <= n; ++i) {
    const double xi = x[i - 1] * fin, yi = y[i - 1] * fin;
    // To geographic degrees, east-positive.
    double lon = xi, lat = yi;
    if (sf == PROJ_UTM) {
      const int s = UTM2LL(xi, yi, lon, lat, uf.gz, GRS80, uf.hemisphere);
      if (s != UTM_OK) point_failed(from, to, i, n, x[i - 1], y[i - 1], utm_reason(s));
    } else if (sf == PROJ_STATE_PLANE) {
      double latr = 0.0, lonr = 0.0;
      const int s = STPL2GEO(yi, xi, zf, latr, lonr);
      if (s != SPCS_OK) point_failed(from, to, i, n, x[i - 1], y[i - 1], spcs_reason(s));
      lon = east_of(lonr * DEG_PER_RAD);
      lat = latr * DEG_PER_RAD;
    }
    // From geographic to the output system.
    double xo = lon, yo = lat;
    if (st == PROJ_UTM) {
      const int s = LL2UTM(lon, lat, xo, yo, ut.gz, ut.lambda0, GRS80, ut.hemisphere);
      if (s != UTM_OK) point_failed(from, to, i, n, x[i - 1], y[i - 1], utm_reason(s));
    } else if (st == PROJ_STATE_PLANE) {
      const int s = GEO2STPL(west_of(lon), lat, zt, false, yo, xo);
      if (s != SPCS_OK) point_failed(from, to, i, n, x[i - 1], y[i - 1], spcs_reason(s));
    }
    store(from, to, i, n, x, y, xo / fout, yo / fout);
  }
}

void REPROJECT27(Model& m, const PROJECTION& from, const PROJECTION& to, int n, double* x, double* y,
                 const PROJ_PARAMS* param_in, const PROJ_PARAMS* param_out) {
  PROJ_CONV_DEF& pc = m.projconv;
  const int sf = from.HORIZ_COORD_SYSTEM, st = to.HORIZ_COORD_SYSTEM;
  if (needs_parameters(sf) && !param_in) no_parameters(from, from, to);
  if (needs_parameters(st) && !param_out) no_parameters(to, from, to);
  // A UTM side keeps the hemisphere of the conversion: the package takes the input's
  // from the sign of its zone, and gives the output that of each point's latitude, so
  // an output in the other hemisphere is moved by the southern false northing.
  const int hin = sf == PROJ_UTM ? utm_hemisphere(m, from, from, to) : UTM_NORTH;
  const int hout = st == PROJ_UTM ? utm_hemisphere(m, to, from, to) : UTM_NORTH;
  const int zone_in = sf == PROJ_UTM && hin == UTM_SOUTH ? -from.HORIZ_ZONE : from.HORIZ_ZONE;
  const PackageUnits uin = package_units(from.HORIZ_UNITS), uout = package_units(to.HORIZ_UNITS);
  const bool same_utm_zone = sf == PROJ_UTM && st == PROJ_UTM && from.HORIZ_ZONE == to.HORIZ_ZONE;
  const bool two_steps = st == PROJ_UTM && !same_utm_zone;
  // The southern false northing in the output's units, for a UTM output the package
  // puts in the other hemisphere, worked out once before the points from the factor of
  // any units (0 for angles). Not inside the loop behind the test of the hemisphere:
  // GCC 12, taking a division never to trap when operations are taken not to trap, not
  // even the read of its divisor, moved the division and the read from the table of
  // unit factors out of the loop ahead of that test, and an output in radians read far
  // outside the table.
  const double metres_out = PROJ_METRES_PER_UNIT(uout.code);  // 0 for angular units
  const double south_shift = metres_out > 0.0 ? UTM_SOUTH_NORTHING / metres_out : 0.0;
  // The arrays serve every point, so the spheroid is chosen at the first.
  PROJ_PARAMS pin = param_in ? *param_in : PROJ_PARAMS{}, pout = param_out ? *param_out : PROJ_PARAMS{};
  PROJ_PARAMS pgeo;
  int sph_in = 0, sph_out = 0, sph_geo = 0;
  for (int i = 1; i <= n; ++i) {
    const std::array<double, 2> in = {x[i - 1] * uin.to_package, y[i - 1] * uin.to_package};
    std::array<double, 2> out = {0.0, 0.0};
    int status = 0;
    if (!two_steps) {
      GTPZ0(pc, in, sf, zone_in, pin, uin.code, sph_in, 0, 0, out, st, to.HORIZ_ZONE, pout, uout.code, sph_out, status);
      if (status != 0) point_failed(from, to, i, n, x[i - 1], y[i - 1], driver_reason(status));
    } else {
      // Through geographic radians, whose latitude tells the hemisphere the package
      // chooses for the UTM output.
      std::array<double, 2> geo = {0.0, 0.0};
      GTPZ0(pc, in, sf, zone_in, pin, uin.code, sph_in, 0, 0, geo, 0, 0, pgeo, PROJ_RADIANS, sph_geo, status);
      if (status == 0)
        GTPZ0(pc, geo, 0, 0, pgeo, PROJ_RADIANS, sph_geo, 0, 0, out, st, to.HORIZ_ZONE, pout, uout.code, sph_out,
              status);
      if (status != 0) point_failed(from, to, i, n, x[i - 1], y[i - 1], driver_reason(status));
      const int chosen = geo[1] < 0.0 ? UTM_SOUTH : UTM_NORTH;
      if (chosen != hout) out[1] += hout == UTM_SOUTH ? south_shift : -south_shift;
    }
    store(from, to, i, n, x, y, out[0] / uout.to_package, out[1] / uout.to_package);
  }
}
