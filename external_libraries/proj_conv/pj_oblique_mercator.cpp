// Hotine oblique Mercator on the ellipsoid (system 20), Snyder chapter 9: the central
// line given by two points on it (alternate A, position 13 = 0) or by its azimuth at a
// centre (alternate B). Coordinates are measured from the natural origin of the
// central line and rotated so that the y axis points north at the centre.
#include "proj_conv/proj_routine.h"

namespace {

// Projects onto an intermediate surface with axes along and across the central line (us and vs),
// then rotates these to x and y by the azimuth. SETUP reduces both ways of giving the line to the
// same constants, so FWD and INV need not know which was used.
class PJ20Z0 : public PJ_ROUTINE<PJ20Z0> {
 public:
  PJ20Z0() : PJ_ROUTINE("PJ20Z0", 13, 203, 204, 206) {}

  bool SETUP(PROJ_CONV_DEF& pc, int, PROJ_PARAMS& params) {
    const PROJ_PARAMS& b = pc.PARAM_BUF;
    const PJ_ELLIPSOID el = PJ_ELLIPSOID_OF(pc, b(1), b(2));
    Const c;
    c.a = el.A;
    c.es = el.ES;
    c.e = el.E;
    // Positions: 3 the scale at the centre, 4 the azimuth, 5 and 6 the centre, 7 and 8 the false
    // easting and northing, 9 to 12 longitude and latitude of the first and second point. The
    // two-point form takes only the latitude of the centre from position 6.
    c.k0 = b(3);
    c.lat0 = PAKRZ0(b(6));
    c.x0 = b(7);
    c.y0 = b(8);
    std::vector<std::string> lines = {heading("OBLIQUE MERCATOR 'HOTINE'"),
                                      PJ_LENGTH_LINE(" SEMI-MAJOR AXIS OF ELLIPSOID =", c.a),
                                      PJ_NUMBER_LINE(" ECCENTRICITY SQUARED         =", c.es, 12, 9),
                                      PJ_NUMBER_LINE(" SCALE AT CENTER              =", c.k0, 12, 9)};
    const bool two_points = b(13) == 0.0;
    const double lon1 = PAKRZ0(b(9)), lat1 = PAKRZ0(b(10)), lon2_given = PAKRZ0(b(11)), lat2 = PAKRZ0(b(12));
    const double azimuth = PAKRZ0(b(4)), lonc = PAKRZ0(b(5));
    const bool polar_origin = std::fabs(std::fabs(c.lat0) - PJ_HALF_PI) <= PJ_EPSLN;
    bool bad = false;
    if (two_points) {
      lines.insert(lines.end(), {PJ_ANGLE_LINE(" LONGITUDE OF 1ST POINT       = ", lon1),
                                 PJ_ANGLE_LINE(" LATITUDE OF 1ST POINT        = ", lat1),
                                 PJ_ANGLE_LINE(" LONGITUDE OF 2ND POINT       = ", lon2_given),
                                 PJ_ANGLE_LINE(" LATITUDE OF 2ND POINT        = ", lat2),
                                 PJ_ANGLE_LINE(" LATITUDE OF ORIGIN           = ", c.lat0)});
      // Equal latitudes would make p below zero, and a polar origin would make the cosine that
      // divides d zero. The line may therefore not be given by two points on one parallel.
      bad = std::fabs(lat1 - lat2) <= PJ_EPSLN || std::fabs(lat1) <= PJ_EPSLN ||
            std::fabs(std::fabs(lat1) - PJ_HALF_PI) <= PJ_EPSLN || polar_origin;
    } else {
      lines.insert(lines.end(), {PJ_ANGLE_LINE(" AZIMUTH OF CENTRAL LINE      = ", azimuth),
                                 PJ_ANGLE_LINE(" LONGITUDE OF ORIGIN          = ", lonc),
                                 PJ_ANGLE_LINE(" LATITUDE OF ORIGIN           = ", c.lat0)});
      bad = std::fabs(c.lat0) <= PJ_EPSLN || polar_origin;
    }
    // Printed before the check, so rejected parameters still appear in the listing. The false
    // origin follows only once the constants are accepted.
    PROJ_PRINT_LISTING(pc, lines);
    const int bad_code = two_points ? 202 : 201;
    if (bad) {
      fail(pc, bad_code, PJ_INPUT_ERROR);
      return false;
    }

    // Snyder's constants of the aposphere (9-11 to 9-17).
    const double sinphi = std::sin(c.lat0), cosphi = std::cos(c.lat0);
    const double con = 1.0 - c.es * sinphi * sinphi, com = std::sqrt(1.0 - c.es);
    // On a sphere bl is 1 and al is a * k0, which reduces the formulas to the spherical oblique
    // Mercator.
    c.bl = std::sqrt(1.0 + c.es * std::pow(cosphi, 4) / (1.0 - c.es));
    c.al = c.a * c.bl * c.k0 * com / con;
    const double ts0 = TSFNZ0(c.e, c.lat0, sinphi);
    const double d = c.bl * com / (cosphi * std::sqrt(con));
    // The root takes the sign of the latitude of origin. On a sphere at 60 degrees d = 2 and f = 2
    // + 1.732 = 3.732; with ts0 = 0.268 this makes el = 1.
    const double f = d + std::copysign(PJ_SQRT(d * d - 1.0), c.lat0);
    c.el = f * std::pow(ts0, c.bl);
    double gamma = 0.0, alpha = 0.0;
    if (two_points) {
      const double h = std::pow(TSFNZ0(c.e, lat1, std::sin(lat1)), c.bl);
      const double l = std::pow(TSFNZ0(c.e, lat2, std::sin(lat2)), c.bl);
      const double fp = c.el / h, gp = 0.5 * (fp - 1.0 / fp);
      const double j = (c.el * c.el - l * h) / (c.el * c.el + l * h);
      const double p = (l - h) / (l + h);
      double lon2 = lon2_given;
      // Brings the points within half a turn of each other so that their mean lies between them.
      // Longitudes -170 and 170 degrees differ by -340, so the second becomes -190 and the mean
      // -180.
      if (lon1 - lon2 < -PJ_PI) lon2 -= PJ_TWO_PI;
      if (lon1 - lon2 > PJ_PI) lon2 += PJ_TWO_PI;
      c.lon0 = 0.5 * (lon1 + lon2) - std::atan(j * std::tan(0.5 * c.bl * (lon1 - lon2)) / p) / c.bl;
      if (!PJ_ADJUST(pc, c.lon0)) return false;
      double dlon = lon1 - c.lon0;
      ADJLZ0(pc, dlon);
      // gamma is the angle of the line where it crosses the equator of the intermediate surface,
      // measured from lon0; it needs the reduced lon0 from above.
      gamma = std::atan(std::sin(c.bl * dlon) / gp);
      // Two points whose line leaves no real azimuth at the centre.
      if (PJ_BEYOND_ONE(d * std::sin(gamma))) {
        fail(pc, bad_code, PJ_INPUT_ERROR);
        return false;
      }
      alpha = PJ_ASIN(d * std::sin(gamma));
    } else {
      // Here the azimuth at the centre is given and gamma follows from it, the reverse of the
      // two-point case. On a sphere at 60 degrees, an azimuth of 30 degrees gives asin(0.5 / 2) =
      // 14.5 degrees.
      alpha = azimuth;
      gamma = PJ_ASIN(std::sin(alpha) / d);
      c.lon0 = lonc - PJ_ASIN(0.5 * (f - 1.0 / f) * std::tan(gamma)) / c.bl;
    }
    c.singam = std::sin(gamma);
    c.cosgam = std::cos(gamma);
    c.sinaz = std::sin(alpha);
    c.cosaz = std::cos(alpha);
    PROJ_PRINT_LISTING(pc, {PJ_LENGTH_LINE(" FALSE EASTING                =", c.x0),
                            PJ_LENGTH_LINE(" FALSE NORTHING               =", c.y0)});
    params(1) = c.a;
    params(2) = c.es;
    // Copied only after every check has passed; each early return above leaves the previous
    // constants in place.
    c_ = c;
    return true;
  }

  void FWD(PROJ_CONV_DEF& pc, const std::array<double, 2>& geog, std::array<double, 2>& proj) const {
    double dlon = geog[0] - c_.lon0;
    if (!PJ_ADJUST(pc, dlon)) return;
    const double lat = geog[1];
    double ul = 0.0, us = 0.0;
    // At a pole the power of ts would be zero or unbounded, so the limits of ul and us are set
    // directly in the other branch.
    if (std::fabs(std::fabs(lat) - PJ_HALF_PI) > PJ_EPSLN) {
      const double q = c_.el / std::pow(TSFNZ0(c_.e, lat, std::sin(lat)), c_.bl);
      const double s = 0.5 * (q - 1.0 / q), t = 0.5 * (q + 1.0 / q);
      const double v = std::sin(c_.bl * dlon);
      ul = (s * c_.singam - v * c_.cosgam) / t;
      // atan2 keeps the quadrant, so points more than a quarter turn along the line are not folded
      // back.
      us = c_.al / c_.bl * std::atan2(s * c_.cosgam + v * c_.singam, std::cos(c_.bl * dlon));
    } else {
      ul = lat >= 0.0 ? c_.singam : -c_.singam;
      us = c_.al * lat / c_.bl;
    }
    // At ul = 1 or -1 the logarithm in vs has no finite value; these are the two poles of the
    // oblique system.
    if (std::fabs(std::fabs(ul) - 1.0) <= PJ_EPSLN) {
      fail(pc, 205, " POINT PROJECTS INTO INFINITY");
      return;
    }
    const double vs = 0.5 * c_.al * std::log((1.0 - ul) / (1.0 + ul)) / c_.bl;
    // Rotation by the azimuth at the centre: for an azimuth of 90 degrees x takes us and y takes
    // -vs.
    proj = {c_.x0 + vs * c_.cosaz + us * c_.sinaz, c_.y0 + us * c_.cosaz - vs * c_.sinaz};
  }

  void INV(PROJ_CONV_DEF& pc, const std::array<double, 2>& proj, std::array<double, 2>& geog) const {
    const double x = proj[0] - c_.x0, y = proj[1] - c_.y0;
    // Undoes the rotation of FWD, after which the formulas run backwards with the roles of s and v
    // exchanged.
    const double vs = x * c_.cosaz - y * c_.sinaz;
    const double us = y * c_.cosaz + x * c_.sinaz;
    const double q = std::exp(-c_.bl * vs / c_.al);
    const double s = 0.5 * (q - 1.0 / q), t = 0.5 * (q + 1.0 / q);
    const double v = std::sin(c_.bl * us / c_.al);
    const double ul = (v * c_.cosgam + s * c_.singam) / t;
    // Handled apart because the quotient (1 + ul) / (1 - ul) below would be zero or divide by
    // zero. The longitude is undefined at a pole, so lon0 stands in.
    if (std::fabs(std::fabs(ul) - 1.0) < PJ_EPSLN) {
      geog = {c_.lon0, ul >= 0.0 ? PJ_HALF_PI : -PJ_HALF_PI};
      return;
    }
    const double ts = std::pow(c_.el / std::sqrt((1.0 + ul) / (1.0 - ul)), 1.0 / c_.bl);
    const double lat = PHI2Z0(pc, c_.e, ts);
    // The iteration's own error code is passed on, and geog is left unwritten.
    if (pc.PROJ_ERROR != 0) return;
    double lon = c_.lon0 - std::atan2(s * c_.cosgam - v * c_.singam, std::cos(c_.bl * us / c_.al)) / c_.bl;
    if (!PJ_ADJUST(pc, lon)) return;
    geog = {lon, lat};
  }

 private:
  // The first row holds the input values, the second what SETUP derives from them; sines and
  // cosines are stored so that no point has to recompute them.
  struct Const {
    double a = 0, es = 0, e = 0, k0 = 0, lat0 = 0, x0 = 0, y0 = 0;
    double bl = 0, al = 0, el = 0, lon0 = 0, singam = 0, cosgam = 0, sinaz = 0, cosaz = 0;
  } c_;
};

}  // namespace

std::unique_ptr<PROJ_ROUTINE> PJ_NEW_OBLIQUE_MERCATOR() { return std::make_unique<PJ20Z0>(); }
