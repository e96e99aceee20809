// Albers conical equal-area (system 3), Lambert conformal conic (4), Mercator (5) and
// polar stereographic (6) on the ellipsoid, by Snyder's ellipsoid formulas (chapters
// 14, 15, 7 and 21) with the latitude functions m, t and q and their inverses.
//
// Positions: 1 and 2 the ellipsoid, 3 and 4 the standard parallels of the conics, 5 the
// central meridian, 6 the latitude of origin (conics) or of true scale (Mercator, polar
// stereographic), 7 and 8 the false easting and northing.
#include "proj_conv/proj_routine.h"

namespace {

// One row per system, in the order of the system numbers. Rows are found by sys_ - 3, so system 5
// reads row 2 and the order must not change. A check of 0 belongs to a system whose SETUP does not
// test the standard parallels.
struct ConicCodes {
  std::string_view name;
  int file, forward, inverse, check, latitude;
};
// Missing record, forward and inverse before initialisation, the symmetric standard
// parallels of the conics, and the failed latitude iteration of the inverse.
constexpr ConicCodes CODES[4] = {{"PJ03Z0", 32, 33, 34, 31, 35},
                                 {"PJ04Z0", 42, 43, 45, 41, 46},
                                 {"PJ05Z0", 51, 52, 54, 0, 55},
                                 {"PJ06Z0", 61, 62, 63, 0, 64}};

// One class serves four systems by branching on sys_. SETUP turns the parameters into the
// constants of c_, and FWD and INV only read them, so both depend on a SETUP that returned true.
// When either leaves early, the coordinates may be unset or half set.
class PJ_CONIC : public PJ_ROUTINE<PJ_CONIC> {
 public:
  // The system must be 3 to 6, because it indexes CODES with no check.
  explicit PJ_CONIC(int system)
      : PJ_ROUTINE(CODES[system - 3].name, 8, CODES[system - 3].file, CODES[system - 3].forward,
                   CODES[system - 3].inverse),
        sys_(system) {}

  // Works on a local Const that is copied to c_ at the end, so rejected parallels leave the
  // earlier constants untouched.
  bool SETUP(PROJ_CONV_DEF& pc, int, PROJ_PARAMS& params) {
    const PROJ_PARAMS& b = pc.PARAM_BUF;
    const PJ_ELLIPSOID el = PJ_ELLIPSOID_OF(pc, b(1), b(2));
    Const c;
    c.a = el.A;
    c.es = el.ES;
    c.e = el.E;
    const double lat1 = PAKRZ0(b(3)), lat2 = PAKRZ0(b(4));
    c.lon0 = PAKRZ0(b(5));
    const double lat0 = PAKRZ0(b(6));
    c.x0 = b(7);
    c.y0 = b(8);
    const std::string axis = PJ_LENGTH_LINE(" SEMI-MAJOR AXIS OF ELLIPSOID =", c.a);
    const std::string ecc = PJ_NUMBER_LINE(" ECCENTRICITY SQUARED         =", c.es, 12, 9);
    const std::string fe = PJ_LENGTH_LINE(" FALSE EASTING                =", c.x0);
    const std::string fn = PJ_LENGTH_LINE(" FALSE NORTHING               =", c.y0);
    std::vector<std::string> lines;
    if (sys_ == 3 || sys_ == 4) {
      // Parallels such as 30 and -30 degrees give a cone constant of zero, and rh is divided by it
      // or by a cc built from it. Two parallels on the equator are caught here too.
      if (std::fabs(lat1 + lat2) < PJ_EPSLN) {
        fail(pc, CODES[sys_ - 3].check, " EQUAL LATITUDES FOR ST. PARALLELS ON OPPOSITE SIDES OF EQUATOR");
        return false;
      }
      const double sin1 = std::sin(lat1), sin2 = std::sin(lat2), sin0 = std::sin(lat0);
      const double m1 = MSFNZ0(c.e, sin1, std::cos(lat1)), m2 = MSFNZ0(c.e, sin2, std::cos(lat2));
      // Equal parallels would turn both formulas for ns into 0/0; the limit is the sine of that
      // parallel.
      const bool one = std::fabs(lat1 - lat2) < PJ_EPSLN;
      if (sys_ == 3) {
        const double q0 = QSFNZ0(c.e, sin0), q1 = QSFNZ0(c.e, sin1), q2 = QSFNZ0(c.e, sin2);
        // On a sphere with parallels at 30 and 60 degrees, ns = (0.75 - 0.25) / (1.732 - 1) =
        // 0.683, and cc becomes 0.75 + 0.683 * 1 = 1.433.
        c.ns = one ? sin1 : (m1 * m1 - m2 * m2) / (q2 - q1);
        c.cc = m1 * m1 + c.ns * q1;
        c.rh = c.a * PJ_SQRT(c.cc - c.ns * q0) / c.ns;
      } else {
        const double t1 = TSFNZ0(c.e, lat1, sin1), t2 = TSFNZ0(c.e, lat2, sin2), t0 = TSFNZ0(c.e, lat0, sin0);
        c.ns = one ? sin1 : std::log(m1 / m2) / std::log(t1 / t2);
        // With a southern cone ns is negative and cc takes its sign, so rh and the radii of FWD
        // are negative as well. INV relies on this.
        c.cc = m1 / (c.ns * std::pow(t1, c.ns));
        c.rh = c.a * c.cc * std::pow(t0, c.ns);
      }
      lines = {heading(sys_ == 3 ? "ALBERS CONICAL EQUAL-AREA" : "LAMBERT CONFORMAL CONIC"), axis, ecc,
               PJ_ANGLE_LINE(" LATITUDE OF 1ST ST. PARALLEL = ", lat1),
               PJ_ANGLE_LINE(" LATITUDE OF 2ND ST. PARALLEL = ", lat2),
               PJ_ANGLE_LINE(" LONGITUDE OF ORIGIN          = ", c.lon0),
               PJ_ANGLE_LINE(" LATITUDE OF ORIGIN           = ", lat0), fe, fn};
    } else if (sys_ == 5) {
      // The scale on the equator that makes the given latitude true to scale; on a sphere, 60
      // degrees gives 0.5.
      c.k0 = MSFNZ0(c.e, std::sin(lat0), std::cos(lat0));
      lines = {heading("MERCATOR"), axis, ecc, PJ_ANGLE_LINE(" LATITUDE OF TRUE SCALE       = ", lat0),
               PJ_ANGLE_LINE(" CENTRAL LONGITUDE            = ", c.lon0), fe, fn};
    } else {
      // The southern aspect is computed as a northern one with signs mirrored by this factor. A
      // latitude of exactly 0 counts as north.
      c.sign = lat0 < 0.0 ? -1.0 : 1.0;
      c.pole_form = std::fabs(std::fabs(lat0) - PJ_HALF_PI) <= PJ_EPSLN;
      if (c.pole_form) {
        // With true scale at the pole, mc and tc would both be zero and their quotient in FWD
        // undefined, so this case has its own constant.
        c.e3 = E3FNZ0(c.e);
      } else {
        // Folds the latitude to the northern side: -71 degrees with sign -1 becomes 71.
        const double phic = c.sign * lat0;
        c.mc = MSFNZ0(c.e, std::sin(phic), std::cos(phic));
        c.tc = TSFNZ0(c.e, phic, std::sin(phic));
      }
      lines = {heading("POLAR STEREOGRAPHIC"), axis, ecc, PJ_ANGLE_LINE(" LONGITUDE OF Y-AXIS          = ", c.lon0),
               PJ_ANGLE_LINE(" LATITUDE OF TRUE SCALE       = ", lat0), fe, fn};
    }
    PROJ_PRINT_LISTING(pc, lines);
    // The caller's first two positions are overwritten with the axis and squared eccentricity
    // actually used.
    params(1) = c.a;
    params(2) = c.es;
    c_ = c;
    return true;
  }

  void FWD(PROJ_CONV_DEF& pc, const std::array<double, 2>& geog, std::array<double, 2>& proj) const {
    // The difference is reduced before use because the conics multiply it by ns, where a surplus
    // full turn would change the angle.
    double dlon = geog[0] - c_.lon0;
    if (!PJ_ADJUST(pc, dlon)) return;
    const double lat = geog[1];
    const bool pole = std::fabs(std::fabs(lat) - PJ_HALF_PI) <= PJ_EPSLN;
    if (sys_ == 5) {
      if (pole) {
        // At the poles ts goes to zero or grows without bound, so its logarithm below has no
        // finite value.
        fail(pc, 53, " TRANSFORMATION CANNOT BE COMPUTED AT THE POLES");
        return;
      }
      const double ts = TSFNZ0(c_.e, lat, std::sin(lat));
      proj = {c_.x0 + c_.a * c_.k0 * dlon, c_.y0 - c_.a * c_.k0 * std::log(ts)};
      return;
    }
    if (sys_ == 6) {
      // Latitude and longitude difference are mirrored here and the plane coordinates below, so
      // one northern formula covers both poles.
      const double s = c_.sign, phi = s * lat, d = s * dlon;
      const double ts = TSFNZ0(c_.e, phi, std::sin(phi));
      const double rho = c_.pole_form ? 2.0 * c_.a * ts / c_.e3 : c_.a * c_.mc * ts / c_.tc;
      proj = {c_.x0 + s * rho * std::sin(d), c_.y0 - s * rho * std::cos(d)};
      return;
    }
    double rho = 0.0;
    if (sys_ == 3) {
      const double q = QSFNZ0(c_.e, std::sin(lat));
      rho = c_.a * PJ_SQRT(c_.cc - c_.ns * q) / c_.ns;
    } else if (!pole) {
      rho = c_.a * c_.cc * std::pow(TSFNZ0(c_.e, lat, std::sin(lat)), c_.ns);
    } else if (lat * c_.ns <= 0.0) {
      // The pole away from the apex lies at infinity on the Lambert cone. The pole at the apex
      // passes this test and keeps the initial rho of 0.
      fail(pc, 44, " POINT CANNOT BE PROJECTED");
      return;
    }
    const double theta = c_.ns * dlon;
    // Radii are measured from the apex, so a point at the latitude of origin on the central
    // meridian has rho = rh and lands on the false origin.
    proj = {c_.x0 + rho * std::sin(theta), c_.y0 + c_.rh - rho * std::cos(theta)};
  }

  void INV(PROJ_CONV_DEF& pc, const std::array<double, 2>& proj, std::array<double, 2>& geog) const {
    const int failed = CODES[sys_ - 3].latitude;
    if (sys_ == 5) {
      const double ts = std::exp(-(proj[1] - c_.y0) / (c_.a * c_.k0));
      const double lat = PHI2Z0(pc, c_.e, ts);
      if (latitude_failed(pc, failed, lat, geog)) return;
      double lon = c_.lon0 + (proj[0] - c_.x0) / (c_.a * c_.k0);
      if (!PJ_ADJUST(pc, lon)) return;
      geog = {lon, lat};
      return;
    }
    if (sys_ == 6) {
      const double s = c_.sign;
      const double x = s * (proj[0] - c_.x0), y = s * (proj[1] - c_.y0);
      const double rho = std::sqrt(x * x + y * y);
      const double ts = c_.pole_form ? rho * c_.e3 / (2.0 * c_.a) : rho * c_.tc / (c_.a * c_.mc);
      // The iteration works on the mirrored northern latitude; the factor s restores the
      // hemisphere.
      const double lat = s * PHI2Z0(pc, c_.e, ts);
      if (latitude_failed(pc, failed, lat, geog)) return;
      double lon = c_.lon0;
      if (rho != 0.0) {
        // The central meridian is mirrored like x and y, and the sum is turned back by s after the
        // reduction. At rho = 0 the direction is undefined and the central meridian is kept.
        lon = s * c_.lon0 + std::atan2(x, -y);
        if (!PJ_ADJUST(pc, lon)) return;
        lon *= s;
      }
      geog = {lon, lat};
      return;
    }
    double x = proj[0] - c_.x0, y = c_.rh - (proj[1] - c_.y0);
    double rho = std::sqrt(x * x + y * y);
    // FWD gives negative radii on a southern cone, so all three signs are turned before atan2
    // recovers the same theta.
    if (c_.ns < 0.0) {
      rho = -rho;
      x = -x;
      y = -y;
    }
    const double theta = rho != 0.0 ? std::atan2(x, y) : 0.0;
    double lat = 0.0;
    if (sys_ == 3) {
      const double con = rho * c_.ns / c_.a;
      const double q = (c_.cc - con * con) / c_.ns;
      // The pole, where the latitude iteration has no slope to follow.
      const double qpole = c_.e < 1.0e-7 ? 2.0
                                          : 1.0 - (1.0 - c_.es) / (2.0 * c_.e) * std::log((1.0 - c_.e) / (1.0 + c_.e));
      // In the spherical example with ns = 0.683 and cc = 1.433, a radius of 0.379 a gives con =
      // 0.2588 and q = (1.433 - 0.067) / 0.683 = 2, which is the pole.
      if (std::fabs(std::fabs(q) - qpole) <= PJ_EPSLN) {
        lat = std::copysign(PJ_HALF_PI, q);
      } else {
        lat = PHI1Z0(pc, c_.e, q);
        if (latitude_failed(pc, failed, lat, geog)) return;
      }
    } else if (rho == 0.0) {
      lat = c_.ns > 0.0 ? PJ_HALF_PI : -PJ_HALF_PI;
    } else {
      // On a southern cone rho and cc are both negative, so the base of the power stays positive.
      lat = PHI2Z0(pc, c_.e, std::pow(rho / (c_.a * c_.cc), 1.0 / c_.ns));
      if (latitude_failed(pc, failed, lat, geog)) return;
    }
    double lon = theta / c_.ns + c_.lon0;
    if (!PJ_ADJUST(pc, lon)) return;
    geog = {lon, lat};
  }

 private:
  // A latitude iteration that did not converge: its value is stored and the routine's
  // own code replaces that of the iteration.
  static bool latitude_failed(PROJ_CONV_DEF& pc, int code, double lat, std::array<double, 2>& geog) {
    // Reads the shared error field, so it must be called straight after the iteration, before
    // anything else can set it.
    if (pc.PROJ_ERROR == 0) return false;
    geog[1] = lat;
    pc.PROJ_ERROR = code;
    return true;
  }

  // The defaults matter where a system leaves a field unset; each system fills only its own group
  // besides the common first row.
  struct Const {
    double a = 0, es = 0, e = 0, lon0 = 0, x0 = 0, y0 = 0;
    double ns = 0, cc = 0, rh = 0;  // conics: cone constant, C or F, radius of the origin
    double k0 = 0;                  // Mercator
    double sign = 1, mc = 0, tc = 0, e3 = 0;
    bool pole_form = false;
  } c_;
  int sys_;
};

}  // namespace

std::unique_ptr<PROJ_ROUTINE> PJ_NEW_CONIC(int system) { return std::make_unique<PJ_CONIC>(system); }
