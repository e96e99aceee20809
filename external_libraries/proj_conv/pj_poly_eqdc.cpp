// Polyconic (system 7) and equidistant conic (8) on the ellipsoid, Snyder chapters 18
// and 16, with distances along the meridian by the three-term series of MLFNZ0 and
// their inverses by PHI4Z0 and PHI3Z0.
//
// Positions: 1 and 2 the ellipsoid, 3 and 4 the standard parallels and 9 the choice of
// one (0) or two of them (equidistant conic), 5 and 6 the origin, 7 and 8 the false
// easting and northing.
#include "proj_conv/proj_routine.h"

namespace {

// Both systems share the ellipsoid, the meridian series coefficients and the origin, and conic_
// selects the formulas. MLFNZ0 gives distances along the meridian in units of the semi-major axis,
// so FWD multiplies by a and INV divides by it.
class PJ_POLY_EQDC : public PJ_ROUTINE<PJ_POLY_EQDC> {
 public:
  // The equidistant conic reads a ninth position, the choice between one and two parallels, which
  // the polyconic does not have.
  explicit PJ_POLY_EQDC(int system)
      : PJ_ROUTINE(system == 7 ? "PJ07Z0" : "PJ08Z0", system == 7 ? 8 : 9, system == 7 ? 71 : 82,
                   system == 7 ? 72 : 83, system == 7 ? 73 : 84),
        conic_(system == 8) {}

  bool SETUP(PROJ_CONV_DEF& pc, int, PROJ_PARAMS& params) {
    const PROJ_PARAMS& b = pc.PARAM_BUF;
    const PJ_ELLIPSOID el = PJ_ELLIPSOID_OF(pc, b(1), b(2));
    Const c;
    c.a = el.A;
    c.es = el.ES;
    c.e = el.E;
    // The series coefficients depend only on the squared eccentricity, so they are computed once
    // here and reused for every point.
    c.e0 = E0FNZ0(c.es);
    c.e1 = E1FNZ0(c.es);
    c.e2 = E2FNZ0(c.es);
    c.lon0 = PAKRZ0(b(5));
    c.lat0 = PAKRZ0(b(6));
    c.x0 = b(7);
    c.y0 = b(8);
    const std::string axis = PJ_LENGTH_LINE(" SEMI-MAJOR AXIS OF ELLIPSOID =", c.a);
    const std::string ecc = PJ_NUMBER_LINE(" ECCENTRICITY SQUARED         =", c.es, 12, 9);
    const std::string lon0 = PJ_ANGLE_LINE(" LONGITUDE OF ORIGIN          = ", c.lon0);
    const std::string lat0 = PJ_ANGLE_LINE(" LATITUDE OF ORIGIN           = ", c.lat0);
    const std::string fe = PJ_LENGTH_LINE(" FALSE EASTING                =", c.x0);
    const std::string fn = PJ_LENGTH_LINE(" FALSE NORTHING               =", c.y0);
    std::vector<std::string> lines;
    if (conic_) {
      const double lat1 = PAKRZ0(b(3)), lat2 = PAKRZ0(b(4));
      const bool two = b(9) != 0.0;
      // Opposite parallels have equal ms values, so ns would be zero and g would divide by it.
      if (std::fabs(lat1 + lat2) < PJ_EPSLN) {
        fail(pc, 81, " EQUAL LATITUDES FOR ST. PARALLELS ON OPPOSITE SIDES OF EQUATOR");
        return false;
      }
      // No cone: one parallel on the equator, or two equal parallels (n = 0/0).
      if ((two && std::fabs(lat1 - lat2) < PJ_EPSLN) || (!two && std::fabs(std::sin(lat1)) < PJ_EPSLN)) {
        fail(pc, 81, PJ_INPUT_ERROR);
        return false;
      }
      const double ms1 = MSFNZ0(c.e, std::sin(lat1), std::cos(lat1));
      const double ml1 = MLFNZ0(c.e0, c.e1, c.e2, lat1);
      if (two) {
        const double ms2 = MSFNZ0(c.e, std::sin(lat2), std::cos(lat2));
        const double ml2 = MLFNZ0(c.e0, c.e1, c.e2, lat2);
        // On a sphere with parallels at 30 and 60 degrees, ns = (0.866 - 0.5) / (1.047 - 0.524) =
        // 0.699.
        c.ns = (ms1 - ms2) / (ml2 - ml1);
      } else {
        c.ns = std::sin(lat1);
      }
      // Distance from the apex to the equator along the meridian, in units of a. Continuing the
      // example, 0.866 / 0.699 + 0.524 = 1.762, and subtracting a point's meridian distance gives
      // its radius.
      c.g = ms1 / c.ns + ml1;
      c.rh = c.a * (c.g - MLFNZ0(c.e0, c.e1, c.e2, c.lat0));
      lines = {heading("EQUIDISTANT CONIC"), axis, ecc};
      if (two)
        lines.insert(lines.end(), {PJ_ANGLE_LINE(" LATITUDE OF 1ST ST. PARALLEL = ", lat1),
                                   PJ_ANGLE_LINE(" LATITUDE OF 2ND ST. PARALLEL = ", lat2)});
      else
        lines.push_back(PJ_ANGLE_LINE(" LATITUDE OF ST. PARALLEL     = ", lat1));
      lines.insert(lines.end(), {lon0, lat0, fe, fn});
    } else {
      // Meridian distance of the origin, subtracted in FWD and added back in INV so that northings
      // count from lat0.
      c.ml0 = MLFNZ0(c.e0, c.e1, c.e2, c.lat0);
      lines = {heading("POLYCONIC"), axis, ecc, lon0, lat0, fe, fn};
    }
    PROJ_PRINT_LISTING(pc, lines);
    params(1) = c.a;
    params(2) = c.es;
    // Reached only when the parallels were accepted; a rejected set leaves the earlier constants
    // in force.
    c_ = c;
    return true;
  }

  void FWD(PROJ_CONV_DEF& pc, const std::array<double, 2>& geog, std::array<double, 2>& proj) const {
    double dlon = geog[0] - c_.lon0;
    if (!PJ_ADJUST(pc, dlon)) return;
    const double lat = geog[1];
    if (conic_) {
      const double rho = c_.a * (c_.g - MLFNZ0(c_.e0, c_.e1, c_.e2, lat));
      const double theta = c_.ns * dlon;
      proj = {c_.x0 + rho * std::sin(theta), c_.y0 + c_.rh - rho * std::cos(theta)};
      return;
    }
    // On the equator the general formula divides by a sine of zero. The limit is a straight line
    // with x = a * dlon.
    if (std::fabs(lat) <= 1.0e-7) {
      proj = {c_.x0 + c_.a * dlon, c_.y0 - c_.a * c_.ml0};
      return;
    }
    const double sinphi = std::sin(lat);
    const double ml = MLFNZ0(c_.e0, c_.e1, c_.e2, lat);
    const double ms = MSFNZ0(c_.e, sinphi, std::cos(lat));
    const double con = dlon * sinphi;
    // Each parallel is an arc with its own centre on the central meridian: ms / sinphi is its
    // radius in units of a, and con the angle along it.
    proj = {c_.x0 + c_.a * ms * std::sin(con) / sinphi,
            c_.y0 + c_.a * (ml - c_.ml0 + ms * (1.0 - std::cos(con)) / sinphi)};
  }

  void INV(PROJ_CONV_DEF& pc, const std::array<double, 2>& proj, std::array<double, 2>& geog) const {
    double x = proj[0] - c_.x0, y = proj[1] - c_.y0;
    if (conic_) {
      y = c_.rh - y;
      double rho = std::sqrt(x * x + y * y);
      double s = 1.0;
      // A southern cone has a negative ns and negative radii. The sign s turns x and y for atan2
      // only, so that theta matches the one FWD used.
      if (c_.ns < 0.0) {
        rho = -rho;
        s = -1.0;
      }
      // At the apex the direction is undefined, so theta is 0 and the longitude becomes the
      // central meridian.
      const double theta = rho != 0.0 ? std::atan2(s * x, s * y) : 0.0;
      const double lat = PHI3Z0(pc, c_.g - rho / c_.a, c_.e0, c_.e1, c_.e2);
      // Stored before the error check, so a failed iteration still leaves its last latitude, while
      // the longitude is not written. The code of PHI3Z0 is then replaced by this routine's own.
      geog[1] = lat;
      if (pc.PROJ_ERROR != 0) {
        pc.PROJ_ERROR = 85;
        return;
      }
      double lon = c_.lon0 + theta / c_.ns;
      if (!PJ_ADJUST(pc, lon)) return;
      geog[0] = lon;
      return;
    }
    const double al = c_.ml0 + y / c_.a;
    // The point lies on the equator, where the longitude formula at the end would divide by the
    // sine of zero.
    if (std::fabs(al) <= 1.0e-7) {
      geog = {x / c_.a + c_.lon0, 0.0};
      return;
    }
    // The latitude depends on x and y together because the parallels are curved. al and bl are the
    // two combinations the iteration needs, and it also returns cl for the longitude.
    const double bl = al * al + (x / c_.a) * (x / c_.a);
    double cl = 0.0;
    const double lat = PHI4Z0(pc, c_.es, c_.e0, c_.e1, c_.e2, al, bl, cl);
    geog[1] = lat;
    if (pc.PROJ_ERROR != 0) {
      pc.PROJ_ERROR = 74;
      return;
    }
    // A point beyond the map: the iteration settles on a latitude past a pole, or
    // leaves no real angle along its parallel.
    const double arg = x * cl / c_.a;
    if (std::fabs(lat) > PJ_HALF_PI + PJ_EPSLN || PJ_BEYOND_ONE(arg)) {
      fail(pc, 74, PJ_INPUT_ERROR);
      return;
    }
    // Reverses x = a * ms * sin(con) / sinphi: cl stands for sinphi / ms, so the arcsine gives
    // con, and dividing by the sine of the latitude leaves the longitude difference.
    double lon = PJ_ASIN(arg) / std::sin(lat) + c_.lon0;
    if (!PJ_ADJUST(pc, lon)) return;
    geog[0] = lon;
  }

 private:
  // Fields of the system not selected keep their zeros; FWD and INV read them only in the matching
  // branch.
  struct Const {
    double a = 0, es = 0, e = 0, e0 = 0, e1 = 0, e2 = 0, lon0 = 0, lat0 = 0, x0 = 0, y0 = 0;
    double ns = 0, g = 0, rh = 0;  // equidistant conic
    double ml0 = 0;                // polyconic
  } c_;
  bool conic_;
};

}  // namespace

std::unique_ptr<PROJ_ROUTINE> PJ_NEW_POLY_EQDC(int system) { return std::make_unique<PJ_POLY_EQDC>(system); }
