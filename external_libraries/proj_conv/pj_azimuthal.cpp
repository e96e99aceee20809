// Azimuthal projections on the sphere about a centre (lambda0, phi0): stereographic
// (system 10), Lambert azimuthal equal-area (11), azimuthal equidistant (12), gnomonic
// (13), orthographic (14) and general vertical near-side perspective (15), Snyder's
// sphere formulas.
//
// With g = cos c the cosine of the angular distance c of a point from the centre, every
// member projects x = R k' cos(phi) sin(dlon), y = R k' (cos phi0 sin phi - sin phi0
// cos phi cos dlon) with its own scale k'(g), and inverts through the angular distance
// z(rho) of a plane radius rho.
//
// Positions: 1 the radius, 3 the height of the perspective point (system 15), 5 and 6
// the centre, 7 and 8 the false easting and northing.
#include "proj_conv/proj_routine.h"

namespace {

constexpr std::string_view NAMES[6] = {"PJ10Z0", "PJ11Z0", "PJ12Z0", "PJ13Z0", "PJ14Z0", "PJ15Z0"};
constexpr std::string_view TITLES[6] = {"STEREOGRAPHIC", "LAMBERT AZIMUTHAL EQUAL-AREA", "AZIMUTHAL EQUIDISTANT",
                                        "GNOMONIC", "ORTHOGRAPHIC", "GENERAL VERTICAL NEAR-SIDE PERSPECTIVE"};
// A height of the perspective point of zero or less.
constexpr int PERSPECTIVE_BAD_HEIGHT = 156;

class PJ_AZIMUTHAL : public PJ_ROUTINE<PJ_AZIMUTHAL> {
 public:
  // Codes nn1 missing record, nn2 forward and nn4 inverse before initialisation.
  explicit PJ_AZIMUTHAL(int system)
      : PJ_ROUTINE(NAMES[system - 10], 8, 10 * system + 1, 10 * system + 2, 10 * system + 4), sys_(system) {}

  bool SETUP(PROJ_CONV_DEF& pc, int, PROJ_PARAMS& params) {
    const PROJ_PARAMS& b = pc.PARAM_BUF;
    Const c;
    c.r = PJ_RADIUS_OF(pc, b(1));
    c.lon0 = PAKRZ0(b(5));
    c.lat0 = PAKRZ0(b(6));
    c.x0 = b(7);
    c.y0 = b(8);
    c.sinph0 = std::sin(c.lat0);
    c.cosph0 = std::cos(c.lat0);
    std::vector<std::string> lines = {heading(TITLES[sys_ - 10]),
                                      PJ_LENGTH_LINE(" RADIUS OF SPHERE             =", c.r)};
    if (sys_ == 15) {
      const double h = b(3);
      if (!(h > 0.0)) {
        fail(pc, PERSPECTIVE_BAD_HEIGHT, PJ_INPUT_ERROR);
        return false;
      }
      c.p = 1.0 + h / c.r;
      lines.insert(lines.end(), {" HEIGHT OF PERSPECTIVE POINT",
                                 PJ_LENGTH_LINE(" ABOVE SPHERE                 =", h)});
    }
    lines.insert(lines.end(), {PJ_ANGLE_LINE(" LONGITUDE OF CENTER          = ", c.lon0),
                               PJ_ANGLE_LINE(" LATITUDE  OF CENTER          = ", c.lat0),
                               PJ_LENGTH_LINE(" FALSE EASTING                =", c.x0),
                               PJ_LENGTH_LINE(" FALSE NORTHING               =", c.y0)});
    PROJ_PRINT_LISTING(pc, lines);
    params(1) = c.r;
    c_ = c;
    return true;
  }

  void FWD(PROJ_CONV_DEF& pc, const std::array<double, 2>& geog, std::array<double, 2>& proj) const {
    double dlon = geog[0] - c_.lon0;
    if (!PJ_ADJUST(pc, dlon)) return;
    const double sinphi = std::sin(geog[1]), cosphi = std::cos(geog[1]);
    const double coslon = std::cos(dlon);
    const double g = c_.sinph0 * sinphi + c_.cosph0 * cosphi * coslon;
    const int special = 10 * sys_ + 3;
    const bool antipode = std::fabs(g + 1.0) <= PJ_EPSLN;
    double ksp = 1.0;
    switch (sys_) {
      case 10:
        if (antipode) return fail(pc, special, " POINT PROJECTS INTO INFINITY");
        ksp = 2.0 / (1.0 + g);
        break;
      case 11:
        if (antipode)
          return PJ_FAIL(pc, special, {PJ_LENGTH_LINE(" POINT PROJECTS INTO A CIRCLE OF RADIUS =", 2.0 * c_.r)});
        ksp = std::sqrt(2.0 / (1.0 + g));
        break;
      case 12:
        if (antipode)
          return PJ_FAIL(pc, special, {PJ_LENGTH_LINE(" POINT PROJECTS INTO CIRCLE OF RADIUS =", PJ_PI * c_.r)});
        if (g < 1.0) {
          const double z = PJ_ACOS(g);
          ksp = z / std::sin(z);
        }
        break;
      case 13:
        // The horizon and beyond: a point at g = 1e-10 already lies 1e10 radii away.
        if (g <= PJ_EPSLN) return PJ_FAIL(pc, special, {" POINT MAPS INTO INFINITY"});
        ksp = 1.0 / g;
        break;
      case 14:
        if (g < -PJ_EPSLN) return PJ_FAIL(pc, special, {" POINT CANNOT BE PROJECTED"});
        break;
      default:
        if (g < 1.0 / c_.p) return PJ_FAIL(pc, special, {" POINT CANNOT BE PROJECTED"});
        ksp = (c_.p - 1.0) / (c_.p - g);
    }
    proj = {c_.x0 + c_.r * ksp * cosphi * std::sin(dlon),
            c_.y0 + c_.r * ksp * (c_.cosph0 * sinphi - c_.sinph0 * cosphi * coslon)};
  }

  void INV(PROJ_CONV_DEF& pc, const std::array<double, 2>& proj, std::array<double, 2>& geog) const {
    const double x = proj[0] - c_.x0, y = proj[1] - c_.y0;
    const double rho = std::sqrt(x * x + y * y);
    const int range = 10 * sys_ + 5;
    double z = 0.0;
    switch (sys_) {
      case 10: z = 2.0 * std::atan(rho / (2.0 * c_.r)); break;
      case 11:
        if (rho / (2.0 * c_.r) > 1.0) return fail(pc, range, PJ_INPUT_ERROR);
        z = 2.0 * PJ_ASIN(rho / (2.0 * c_.r));
        break;
      case 12:
        if (rho > PJ_PI * c_.r) return fail(pc, range, PJ_INPUT_ERROR);
        z = rho / c_.r;
        break;
      case 13: z = std::atan(rho / c_.r); break;
      case 14:
        if (rho > c_.r) return fail(pc, range, PJ_INPUT_ERROR);
        z = PJ_ASIN(rho / c_.r);
        break;
      default: {
        const double r = rho / c_.r, p = c_.p;
        if (r > std::sqrt((p - 1.0) / (p + 1.0))) return fail(pc, range, PJ_INPUT_ERROR);
        const double root = PJ_SQRT(1.0 - r * r * (p + 1.0) / (p - 1.0));
        z = r > 0.0 ? PJ_ASIN((p - root) / ((p - 1.0) / r + r / (p - 1.0))) : 0.0;
      }
    }
    pc.PROJ_ERROR = 0;
    if (rho <= PJ_EPSLN) {
      geog = {c_.lon0, c_.lat0};
      return;
    }
    const double sinz = std::sin(z), cosz = std::cos(z);
    const double lat = PJ_ASIN(cosz * c_.sinph0 + y * sinz * c_.cosph0 / rho);
    double lon = c_.lon0;
    if (std::fabs(std::fabs(c_.lat0) - PJ_HALF_PI) <= PJ_EPSLN) {
      lon = c_.lat0 >= 0.0 ? c_.lon0 + std::atan2(x, -y) : c_.lon0 - std::atan2(-x, y);
    } else {
      const double d = cosz - c_.sinph0 * std::sin(lat);
      if (d != 0.0 || x != 0.0) lon = c_.lon0 + std::atan2(x * sinz * c_.cosph0, d * rho);
    }
    if (!PJ_ADJUST(pc, lon)) return;
    geog = {lon, lat};
  }

 private:
  struct Const {
    double r = 0, lon0 = 0, lat0 = 0, x0 = 0, y0 = 0, sinph0 = 0, cosph0 = 1, p = 0;
  } c_;
  int sys_;
};

}  // namespace

std::unique_ptr<PROJ_ROUTINE> PJ_NEW_AZIMUTHAL(int system) { return std::make_unique<PJ_AZIMUTHAL>(system); }
