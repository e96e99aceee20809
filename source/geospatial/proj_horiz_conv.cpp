// Conversion of point coordinates between two projection records: the datum test,
// NAD83 between geographic, UTM and state plane coordinates, NAD27 through the
// transformation package point by point.
//
// Points are single precision; each is widened to double for its conversion and
// rounded once when stored. A conversion that fails for any point stops the run:
// no point keeps its input, or a partial result, unnoticed.
#include <cmath>
#include <limits>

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
// Radians to degrees of the state plane route's results, a single-precision constant.
constexpr double RAD2DEG_SP = static_cast<double>(57.29578f);
constexpr int GRS80 = 3;  // ellipsoid code of the NAD83 UTM routines

[[noreturn]] void cannot_convert_systems(const PROJECTION& from, const PROJECTION& to) {
  DIAG_PRINT_ERROR("Cannot convert from ", proj_name(AHORIZCOORDSYSTEM, from.HORIZ_COORD_SYSTEM), " to ",
                   proj_name(AHORIZCOORDSYSTEM, to.HORIZ_COORD_SYSTEM));
}

// A coordinate as list-directed output writes it, without the blanks around it.
std::string number(float v) {
  const std::string s = ld_real(v);
  const std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? s : s.substr(a, b - a + 1);
}

// A point that could not be converted: the records, the point and the reason.
[[noreturn]] void point_failed(const PROJECTION& from, const PROJECTION& to, int i, int n, float x, float y,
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

// Stores a converted point; a result that is not a finite single-precision number is
// a failure of its own.
void store(const PROJECTION& from, const PROJECTION& to, int i, int n, float* x, float* y, double xo, double yo) {
  constexpr double big = std::numeric_limits<float>::max();
  if (!std::isfinite(xo) || !std::isfinite(yo) || std::fabs(xo) > big || std::fabs(yo) > big)
    point_failed(from, to, i, n, x[i - 1], y[i - 1], "result is not a finite number");
  x[i - 1] = static_cast<float>(xo);
  y[i - 1] = static_cast<float>(yo);
}

bool is_zoned(int system) { return system == PROJ_UTM || system == PROJ_STATE_PLANE; }

// The UTM side of a NAD83 conversion: grid zone, central meridian of the stated zone
// and the hemisphere of the grid's average latitude, once per conversion.
struct UtmFrame {
  GRID_ZONE gz;
  double lambda0 = 0.0;
  int hemisphere = UTM_NORTH;
};

UtmFrame utm_frame(Model& m, const PROJECTION& utm, const PROJECTION& from, const PROJECTION& to) {
  const int z = utm.HORIZ_ZONE;
  if (z < 1 || z > 60) zone_refused(from, to, "Invalid UTM zone: " + fmt_i0(z));
  GEO_DEF& g = m.geo;
  if (!g.AVGLAT_CARD && !g.AVGLAT_WARNED) {
    DIAG_PRINT_WARNING("No AVERAGE_LATITUDE card: UTM coordinates are converted as northern hemisphere");
    g.AVGLAT_WARNED = true;
  }
  UtmFrame f;
  const double cm = 6.0 * z - 183.0;
  double lambda0 = 0.0;
  GET_GRID_ZONE(cm, g.AVGLAT, f.gz, lambda0);
  // The stated zone's own meridian, whatever the latitude.
  f.lambda0 = cm * PI / 180.0;
  f.hemisphere = g.AVGLAT < 0.0f ? UTM_SOUTH : UTM_NORTH;
  return f;
}

void check_state_plane_zone(const PROJECTION& sp, const PROJECTION& from, const PROJECTION& to) {
  if (CHECK_ZONE_CODE({sp.HORIZ_ZONE, 0, 0}) != 0)
    zone_refused(from, to, "Invalid state plane zone: " + fmt_i0(sp.HORIZ_ZONE));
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

}  // namespace

void PROJ_HORIZ_CONV(Model& m, const PROJECTION& from, const PROJECTION& to, int n, float* x, float* y) {
  if (from.HORIZ_DATUM != to.HORIZ_DATUM)
    DIAG_PRINT_ERROR("Cannot convert between different Horizontal Projections", "  From: " + proj_describe(from),
                     "  To:   " + proj_describe(to));
  // The same system in the same units: nothing to do, unless the zones of a zoned
  // system differ.
  if (from.HORIZ_COORD_SYSTEM == to.HORIZ_COORD_SYSTEM && from.HORIZ_UNITS == to.HORIZ_UNITS &&
      (from.HORIZ_ZONE == to.HORIZ_ZONE || !is_zoned(from.HORIZ_COORD_SYSTEM)))
    return;
  switch (from.HORIZ_DATUM) {
    case PROJ_LOCAL_DATUM:
      // Local coordinates are taken as they are, but degrees never pass as lengths.
      if ((from.HORIZ_COORD_SYSTEM == PROJ_GEOGRAPHIC) != (to.HORIZ_COORD_SYSTEM == PROJ_GEOGRAPHIC))
        cannot_convert_systems(from, to);
      return;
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

void REPROJECT83(Model& m, const PROJECTION& from, const PROJECTION& to, int n, float* x, float* y) {
  const int sf = from.HORIZ_COORD_SYSTEM, st = to.HORIZ_COORD_SYSTEM;
  // Routes: geographic to and from UTM and state plane, and between two zones of one
  // of those through geographic. Everything else has none.
  const bool same_units = from.HORIZ_UNITS == to.HORIZ_UNITS;
  const bool route = (sf == PROJ_GEOGRAPHIC && (st == PROJ_UTM || st == PROJ_STATE_PLANE)) ||
                     (st == PROJ_GEOGRAPHIC && (sf == PROJ_UTM || sf == PROJ_STATE_PLANE)) ||
                     (sf == st && is_zoned(sf) && same_units);
  if (!route) {
    // Two local systems stay as they are.
    if (sf == PROJ_LOCAL_SYSTEM && st == PROJ_LOCAL_SYSTEM) return;
    cannot_convert_systems(from, to);
  }

  UtmFrame uf, ut;
  if (sf == PROJ_UTM) uf = utm_frame(m, from, from, to);
  if (st == PROJ_UTM) ut = utm_frame(m, to, from, to);
  if (sf == PROJ_STATE_PLANE) check_state_plane_zone(from, from, to);
  if (st == PROJ_STATE_PLANE) check_state_plane_zone(to, from, to);
  const std::array<int, 3> zf = {from.HORIZ_ZONE, 0, 0}, zt = {to.HORIZ_ZONE, 0, 0};

  for (int i = 1; i <= n; ++i) {
    const double xi = x[i - 1], yi = y[i - 1];
    // To geographic degrees, east-positive (the state plane inverse keeps its own
    // rounding to single precision below).
    double lon = xi, lat = yi;
    if (sf == PROJ_UTM) {
      const int s = UTM2LL(xi, yi, lon, lat, uf.gz, GRS80, uf.hemisphere);
      if (s != UTM_OK) point_failed(from, to, i, n, x[i - 1], y[i - 1], utm_reason(s));
    } else if (sf == PROJ_STATE_PLANE) {
      double latr = 0.0, lonr = 0.0;
      const int s = STPL2GEO(yi, xi, zf, latr, lonr);
      if (s != SPCS_OK) point_failed(from, to, i, n, x[i - 1], y[i - 1], spcs_reason(s));
      if (st == PROJ_GEOGRAPHIC) {
        store(from, to, i, n, x, y, east_of(lonr * RAD2DEG_SP), latr * RAD2DEG_SP);
        continue;
      }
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
    store(from, to, i, n, x, y, xo, yo);
  }
}

void REPROJECT27(Model& m, const PROJECTION& from, const PROJECTION& to, int n, float* x, float* y) {
  PROJ_CONV_DEF& pc = m.projconv;
  // The records carry no projection parameters; the arrays serve every point, so the
  // spheroid is chosen at the first.
  PROJ_PARAMS pin, pout;
  int sph_in = 0, sph_out = 0;
  for (int i = 1; i <= n; ++i) {
    const std::array<double, 2> in = {x[i - 1], y[i - 1]};
    std::array<double, 2> out = {0.0, 0.0};
    int status = 0;
    GTPZ0(pc, in, from.HORIZ_COORD_SYSTEM, from.HORIZ_ZONE, pin, from.HORIZ_UNITS, sph_in, 0, 0, out,
          to.HORIZ_COORD_SYSTEM, to.HORIZ_ZONE, pout, to.HORIZ_UNITS, sph_out, status);
    if (status != 0) point_failed(from, to, i, n, x[i - 1], y[i - 1], driver_reason(status));
    store(from, to, i, n, x, y, out[0], out[1]);
  }
}
