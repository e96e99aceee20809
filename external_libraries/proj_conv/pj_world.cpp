// World projections on the sphere: sinusoidal (system 16), equirectangular (17), Miller
// cylindrical (18) and Van der Grinten I (19), Snyder chapters 30, 12, 11 and 29.
//
// All four take the radius from position 1, the central meridian from position 5 and
// the false easting and northing from positions 7 and 8; the equirectangular also the
// latitude of true scale from position 6.
#include "proj_conv/proj_routine.h"
#include "utilities/fortran_format.h"

namespace {

constexpr int VDG_STEPS = 35;

class PJ_WORLD : public PJ_ROUTINE<PJ_WORLD> {
 public:
  // Codes nn1 file, nn2 forward and nn3 inverse before initialisation, nn4 inverse range.
  explicit PJ_WORLD(int system)
      : PJ_ROUTINE(names[system - 16], 8, 10 * system + 1, 10 * system + 2, 10 * system + 3), sys_(system) {}

  bool SETUP(PROJ_CONV_DEF& pc, int, PROJ_PARAMS& params) {
    const PROJ_PARAMS& b = pc.PARAM_BUF;
    r_ = PJ_RADIUS_OF(pc, b(1));
    lon0_ = PAKRZ0(b(5));
    x0_ = b(7);
    y0_ = b(8);
    std::vector<std::string> lines;
    const std::string radius = PJ_LENGTH_LINE(" RADIUS OF SPHERE             =", r_);
    const std::string meridian = PJ_ANGLE_LINE(" LONGITUDE OF C. MERIDIAN     = ", lon0_);
    if (sys_ == 17) {
      lat1_ = PAKRZ0(b(6));
      DMS_PRINT t;
      RADDZ0(lat1_, t);
      lines = {" INITIALIZATION PARAMETERS (EQUIRECTANGULAR PROJECTION)", radius,
               " LATITUDE OF TRUE SCALE       = " + std::string(1, t.SIGN) + fmt_i(t.DEGS, 2) + fmt_i(t.MINS, 2) +
                   fmt_f(t.SECS, 7, 3),
               meridian};
    } else {
      static constexpr std::string_view title[] = {"SINUSOIDAL", "", "MILLER CYLINDRICAL", "VAN DER GRINTEN I"};
      lines = {heading(title[sys_ - 16]), radius, meridian};
    }
    lines.push_back(PJ_LENGTH_LINE(" FALSE EASTING                =", x0_));
    lines.push_back(PJ_LENGTH_LINE(" FALSE NORTHING               =", y0_));
    PROJ_PRINT_LISTING(pc, lines);
    params(1) = r_;
    return true;
  }

  void FWD(PROJ_CONV_DEF& pc, const std::array<double, 2>& geog, std::array<double, 2>& proj) const {
    double dlon = geog[0] - lon0_;
    if (!PJ_ADJUST(pc, dlon)) return;
    const double lat = geog[1];
    switch (sys_) {
      case 16: proj = {x0_ + r_ * dlon * std::cos(lat), y0_ + r_ * lat}; break;
      case 17: proj = {x0_ + r_ * dlon * std::cos(lat1_), y0_ + r_ * lat}; break;
      case 18: proj = {x0_ + r_ * dlon, y0_ + 1.25 * r_ * std::log(std::tan(PJ_QUARTER_PI + 0.4 * lat))}; break;
      default: {
        const std::array<double, 2> d = vdg_forward(dlon, lat);
        proj = {x0_ + d[0], y0_ + d[1]};
      }
    }
  }

  void INV(PROJ_CONV_DEF& pc, const std::array<double, 2>& proj, std::array<double, 2>& geog) const {
    const double x = proj[0] - x0_, y = proj[1] - y0_;
    double lon = 0.0, lat = 0.0;
    switch (sys_) {
      case 16:
      case 17:
        // The latitude is stored before its range is tested; a pole that rounding
        // carried just past itself is the pole.
        lat = y / r_;
        geog[1] = lat;
        if (std::fabs(lat) > PJ_HALF_PI + PJ_EPSLN) {
          fail(pc, 10 * sys_ + 4, PJ_INPUT_ERROR);
          return;
        }
        if (std::fabs(lat) > PJ_HALF_PI) lat = std::copysign(PJ_HALF_PI, lat);
        if (sys_ == 16 && std::fabs(std::fabs(lat) - PJ_HALF_PI) <= PJ_EPSLN) {
          lon = lon0_;
        } else {
          lon = lon0_ + x / (r_ * std::cos(sys_ == 16 ? lat : lat1_));
          if (!PJ_ADJUST(pc, lon)) return;
        }
        break;
      case 18:
        lon = lon0_ + x / r_;
        if (!PJ_ADJUST(pc, lon)) return;
        lat = 2.5 * std::atan(std::exp(y / (1.25 * r_))) - 1.9634954084936207;
        break;
      default:
        vdg_inverse(pc, x, y, geog);
        return;
    }
    geog = {lon, lat};
  }

 private:
  static constexpr std::string_view names[] = {"PJ16Z0", "PJ17Z0", "PJ18Z0", "PJ19Z0"};

  // Van der Grinten I about the central meridian, before the false origin is added.
  std::array<double, 2> vdg_forward(double dlon, double lat) const {
    const double pr = PJ_PI * r_;
    if (std::fabs(lat) <= PJ_EPSLN) return {r_ * dlon, 0.0};
    const double theta = PJ_ASIN(std::fabs(2.0 * lat / PJ_PI));
    if (std::fabs(dlon) <= PJ_EPSLN || std::fabs(std::fabs(lat) - PJ_HALF_PI) <= PJ_EPSLN)
      return {0.0, std::copysign(pr * std::tan(0.5 * theta), lat)};
    const double al = 0.5 * std::fabs(PJ_PI / dlon - dlon / PJ_PI), asq = al * al;
    const double sinth = std::sin(theta), costh = std::cos(theta);
    const double g = costh / (sinth + costh - 1.0);
    const double p = g * (2.0 / sinth - 1.0), psq = p * p;
    const double gp = g - psq;
    const double root = PJ_SQRT(asq * gp * gp - (psq + asq) * (g * g - psq));
    const double con = std::copysign(pr * (al * gp + root) / (psq + asq), dlon);
    const double xr = std::fabs(con / pr);
    return {con, std::copysign(pr * PJ_SQRT(1.0 - xr * xr - 2.0 * al * xr), lat)};
  }

  void vdg_inverse(PROJ_CONV_DEF& pc, double x, double y, std::array<double, 2>& geog) const {
    const double pr = PJ_PI * r_;
    const double c = std::fabs(y) / pr;
    const double theta = 2.0 * std::atan(c);
    if (std::fabs(x) <= PJ_EPSLN) {
      geog = {lon0_, std::copysign(PJ_HALF_PI * std::sin(theta), y)};
      return;
    }
    if (std::fabs(y) <= PJ_EPSLN) {
      double lon = lon0_ + x / r_;
      if (!PJ_ADJUST(pc, lon)) return;
      geog = {lon, 0.0};
      return;
    }
    if (std::sqrt(x * x + y * y) > pr) {
      PJ_FAIL(pc, 194, "PI19Z0", PJ_INPUT_ERROR);
      return;
    }
    const double xx = std::fabs(x) / pr;
    const double d = (1.0 - xx * xx - c * c) / (2.0 * xx);
    double lon = lon0_ + std::copysign(PJ_PI * (std::sqrt(d * d + 1.0) - d), x);
    if (!PJ_ADJUST(pc, lon)) return;
    geog[0] = lon;
    // The latitude: Newton steps away from the poles (dt/dphi = 2 / (pi cos t)), false
    // position towards them.
    double phi = theta;
    for (int i = 1; i <= VDG_STEPS; ++i) {
      double step = 0.0;
      if (c <= 0.7) {
        // Newton steps on F(t) = X^2 + C^2 - T^2 - 2 (2 - s) K1 G with t = asin(2 phi / pi),
        // which vanishes on the parallel through the point.
        const double t = PJ_ASIN(2.0 * phi / PJ_PI);
        const double s = std::sin(t), co = std::cos(t), tt = std::tan(0.5 * t);
        const double den = s + co - 1.0;
        const double g = co / den, dg = (s - 1.0) / (den * den);
        const double k1 = c / s - 1.0 / (1.0 + co);
        const double dk1 = -c * co / (s * s) - s / ((1.0 + co) * (1.0 + co));
        const double f = xx * xx + c * c - tt * tt - 2.0 * (2.0 - s) * k1 * g;
        const double df = -tt * (1.0 + tt * tt) + 2.0 * co * k1 * g - 2.0 * (2.0 - s) * (dk1 * g + k1 * dg);
        step = PJ_PI * co * f / (2.0 * df);
        phi -= step;
      } else {
        const double yf = std::fabs(vdg_forward(lon - lon0_, phi)[1]);
        step = (PJ_HALF_PI - phi) * (std::fabs(y) - yf) / (pr - yf);
        phi += step;
      }
      if (std::fabs(step) < PJ_EPSLN) {
        geog[1] = std::copysign(phi, y);
        pc.PROJ_ERROR = 0;
        return;
      }
    }
    PJ_FAIL(pc, 195,
            {" ERROR PI19Z0", " LATITUDE FAILED TO CONVERGE AFTER" + fmt_i(VDG_STEPS, 3) + " ITERATIONS"});
  }

  int sys_;
  double r_ = 0.0, lon0_ = 0.0, x0_ = 0.0, y0_ = 0.0, lat1_ = 0.0;
};

}  // namespace

std::unique_ptr<PROJ_ROUTINE> PJ_NEW_WORLD(int system) { return std::make_unique<PJ_WORLD>(system); }
