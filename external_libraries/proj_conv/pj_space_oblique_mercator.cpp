// Space oblique Mercator on the ellipsoid (system 21), Snyder chapter 27: the map of a
// satellite's ground track in a circular orbit of inclination i and period P (in days
// of 1440 minutes), with the x axis along the track. The Fourier coefficients B, A2,
// A4, C1 and C3 of the track are integrated by Simpson's rule at initialisation
// (SE21Z0); the forward finds the transformed longitude lambda' by iteration, the
// inverse iterates on lambda' from x.
//
// Positions: 1 and 2 the ellipsoid, 4 the inclination, 5 the longitude of the
// ascending node, 9 the period in minutes, 10 the Landsat ratio bounding the lambda'
// of the forward, 11 the end-of-path flag.
#include "proj_conv/proj_routine.h"
#include "utilities/fortran_format.h"

namespace {

// SETUP has to succeed before FWD or INV runs, since both are const and read only the members it
// fills. FWD leaves proj, and INV leaves geog, unwritten when its iteration does not converge.
class PJ21Z0 : public PJ_ROUTINE<PJ21Z0> {
 public:
  PJ21Z0() : PJ_ROUTINE("PJ21Z0", 13, 211, 212, 213) {}

  bool SETUP(PROJ_CONV_DEF& pc, int, PROJ_PARAMS& params) {
    const PROJ_PARAMS& b = pc.PARAM_BUF;
    const PJ_ELLIPSOID el = PJ_ELLIPSOID_OF(pc, b(1), b(2));
    a_ = el.A;
    es_ = el.ES;
    PROJ_PRINT_LISTING(pc, {heading("SPACE OBLIQUE MERCATOR"),
                            PJ_LENGTH_LINE(" SEMI-MAJOR AXIS OF ELLIPSOID =", a_),
                            PJ_NUMBER_LINE(" ECCENTRICITY SQUARED         =", es_, 12, 9)});
    const double inclination = PAKRZ0(b(4));
    lon0_ = PAKRZ0(b(5));
    // Orbit period as a fraction of a day, which is also the longitude the earth turns under the
    // orbit per radian of lambda': 144 minutes gives 0.1.
    p21_ = b(9) / 1440.0;
    ratio_ = b(10);
    end_of_path_ = b(11);
    PROJ_PRINT_LISTING(pc, {PJ_ANGLE_LINE(" INCLINATION OF ORBIT           = ", inclination),
                            PJ_ANGLE_LINE(" LONGITUDE OF ASCENDING ORBIT   = ", lon0_),
                            PJ_NUMBER_LINE(" PERIOD OF SATELLITE REVOLUTION = ", b(9), 15, 10),
                            PJ_NUMBER_LINE(" LANDSAT RATIO                  = ", b(10), 15, 10),
                            PJ_NUMBER_LINE(" LANDSAT END OF PATH FLAG       = ", b(11), 15, 10)});
    sa_ = std::sin(inclination);
    ca_ = std::cos(inclination);
    // An orbit over the poles has a cosine near zero; it is held at +1e-9, so a tiny negative
    // cosine changes sign as well.
    if (std::fabs(ca_) < 1.0e-9) ca_ = 1.0e-9;
    const double esc = es_ * ca_ * ca_, ess = es_ * sa_ * sa_;
    // With es_ = 0 the terms w_, q_, t_ and u_ all vanish and xj_ is 1, which reduces every
    // radical built on them to the spherical case.
    w_ = std::pow((1.0 - esc) / (1.0 - es_), 2) - 1.0;
    q_ = ess / (1.0 - es_);
    t_ = ess * (2.0 - es_) / ((1.0 - es_) * (1.0 - es_));
    u_ = esc / (1.0 - es_);
    xj_ = std::pow(1.0 - es_, 3);
    params(1) = a_;
    params(2) = es_;

    // Simpson's rule over lambda' = 0..90 degrees in steps of 9 degrees.
    double sb = 0, sa2 = 0, sa4 = 0, sc1 = 0, sc3 = 0;
    for (int k = 0; k <= 10; ++k) {
      const double weight = (k == 0 || k == 10) ? 1.0 : (k % 2 == 1 ? 4.0 : 2.0);
      // Must be set afresh on each pass, because SE21Z0 takes it by reference and overwrites the
      // degrees with radians.
      double lam = 9.0 * k;
      double fb, fa2, fa4, fc1, fc3;
      SE21Z0(fb, fa2, fa4, fc1, fc3, lam);
      sb += weight * fb;
      sa2 += weight * fa2;
      sa4 += weight * fa4;
      sc1 += weight * fc1;
      sc3 += weight * fc3;
    }
    // The divisors fold Simpson's h/3, with h = pi/20, into the factor before each integral: 2/pi
    // times pi/60 is 1/30 for B and A2, and 4/pi times pi/60 is 1/15 for C1.
    b_ = sb / 30.0;
    a2_ = sa2 / 30.0;
    a4_ = sa4 / 60.0;
    c1_ = sc1 / 15.0;
    c3_ = sc3 / 45.0;
    return true;
  }

  // The integrands of the Fourier coefficients at lambda' (degrees in, radians out).
  void SE21Z0(double& gb, double& ga2, double& ga4, double& gc1, double& gc3, double& lam) const {
    lam *= 0.0174532925;
    const double s = std::sin(lam), c = std::cos(lam), s2 = s * s;
    const double sd = s_of(s, c);
    const double h = std::sqrt((1.0 + q_ * s2) / (1.0 + w_ * s2)) *
                     ((1.0 + w_ * s2) / ((1.0 + q_ * s2) * (1.0 + q_ * s2)) - p21_ * ca_);
    const double den = std::sqrt(xj_ * xj_ + sd * sd);
    gb = (xj_ * h - sd * sd) / den;
    ga2 = gb * std::cos(2.0 * lam);
    ga4 = gb * std::cos(4.0 * lam);
    const double gc = sd * (xj_ + h) / den;
    gc1 = gc * std::cos(lam);
    gc3 = gc * std::cos(3.0 * lam);
  }

  void FWD(PROJ_CONV_DEF& pc, const std::array<double, 2>& geog, std::array<double, 2>& proj) const {
    constexpr double LIMIT = 1.570796;
    double lat = geog[1];  // a NaN stays NaN
    // The limit lies just short of a right angle, which keeps the tangent below finite at the
    // poles. NaN fails both comparisons and passes through.
    if (lat > LIMIT) lat = LIMIT;
    if (lat < -LIMIT) lat = -LIMIT;
    const double dlon = geog[0] - lon0_;
    // Starting lambda' is 270 degrees for southern latitudes and 90 for northern ones, or 450 when
    // the end-of-path flag is set.
    double lamdp = lat < 0.0 ? 1.5 * PJ_PI : (end_of_path_ != 0.0 ? 2.5 * PJ_PI : PJ_HALF_PI);
    const double tanlat = std::tan(lat);
    const double k = tanlat * (1.0 - es_) * sa_;
    double lamt = 0.0, lamdp_new = lamdp;
    for (int pass = 1; pass <= 3; ++pass) {
      const double sigma = std::cos(p21_ * lamdp + dlon) >= 0.0 ? 1.0 : -1.0;
      // Puts the principal arctangent on the right branch. From a start of 90 degrees it is 0 when
      // the cosine in sigma is positive and 180 when negative; from 270 it is 360 or 180.
      const double fac = lamdp - PJ_HALF_PI * sigma * std::sin(lamdp);
      double prev = lamdp, before = lamdp;
      bool settled = false;
      for (int it = 1; it <= 51; ++it) {
        lamt = p21_ * prev + dlon;
        const double c = std::cos(lamt);
        const double s = std::fabs(c) < 1.0e-7 ? std::sin(lamt - 1.0e-7) : std::sin(lamt);
        lamdp_new = std::atan((ca_ * s + k) / c) + fac;
        if (std::fabs(std::fabs(prev) - std::fabs(lamdp_new)) < 1.0e-7) {
          settled = true;
          break;
        }
        before = prev;
        prev = lamdp_new;
      }
      // A NaN input also ends here, because its convergence test is never true.
      if (!settled) {
        PJ_FAIL(pc, 214,
                {"   50 ITERATIONS WITHOUT CONV; SAV/TLAM      " + fmt_f(before, 15, 10) + fmt_f(prev, 15, 10),
                 fmt_f(lat, 25, 10) + fmt_f(dlon, 25, 10)});
        return;
      }
      lamdp = lamdp_new;
      // Accepts lambda' only inside one full turn starting at ratio_ times 180 degrees. With a
      // ratio of 0.52 the window is 93.6 to 453.6 degrees, so a result of 60 restarts from 450.
      // The third pass is accepted wherever it falls.
      if (pass == 3 || (lamdp > ratio_ * PJ_PI && lamdp < ratio_ * PJ_PI + PJ_TWO_PI)) break;
      lamdp = lamdp <= ratio_ * PJ_PI ? 2.5 * PJ_PI : PJ_HALF_PI;
    }
    pc.PROJ_ERROR = 0;
    const double sinlat = std::sin(lat), coslat = std::cos(lat);
    // Relies on lamt as the last iteration left it, the longitude measured from the node with the
    // earth's rotation included.
    const double sp = ((1.0 - es_) * ca_ * sinlat - sa_ * coslat * std::sin(lamt)) /
                      std::sqrt(1.0 - es_ * sinlat * sinlat);
    const double phidp = PJ_ASIN(sp);
    const double tanph = std::log(std::tan(PJ_QUARTER_PI + 0.5 * phidp));
    const double sd = s_of(std::sin(lamdp), std::cos(lamdp));
    const double d = std::sqrt(xj_ * xj_ + sd * sd);
    proj = {a_ * (b_ * lamdp + a2_ * std::sin(2.0 * lamdp) + a4_ * std::sin(4.0 * lamdp) - tanph * sd / d),
            a_ * (c1_ * std::sin(lamdp) + c3_ * std::sin(3.0 * lamdp) + tanph * xj_ / d)};
  }

  void INV(PROJ_CONV_DEF& pc, const std::array<double, 2>& proj, std::array<double, 2>& geog) const {
    const double x = proj[0] / a_, y = proj[1] / a_;
    double lamdp = proj[0] / (a_ * b_);
    double sd = 0.0;
    bool settled = false;
    for (int it = 1; it <= 50; ++it) {
      const double s = std::sin(lamdp);
      sd = s_of(s, std::cos(lamdp));
      // The forward equation for x solved for lambda', with the latitude term replaced by its
      // value from the equation for y. The first guess, x / B, ignores the periodic terms.
      const double next = (x - a2_ * std::sin(2.0 * lamdp) - a4_ * std::sin(4.0 * lamdp) + sd * y / xj_ -
                           (c1_ * s + c3_ * std::sin(3.0 * lamdp)) * sd / xj_) /
                          b_;
      const double step = next - lamdp;
      lamdp = next;
      if (std::fabs(step) < 1.0e-9) {
        settled = true;
        break;
      }
    }
    if (!settled) {
      pc.PROJ_ERROR = 215;
      return;
    }
    pc.PROJ_ERROR = 0;
    const double s = std::sin(lamdp), s3 = std::sin(3.0 * lamdp);
    double c = std::cos(lamdp);
    // Both c and the tangent of lambda' are needed below, so a point at 90 or 270 degrees is moved
    // slightly off the singularity.
    if (std::fabs(c) < 1.0e-7) {
      lamdp -= 1.0e-7;
      c = std::cos(lamdp);
    }
    sd = s_of(s, c);
    const double phidp =
        2.0 * (std::atan(std::exp(std::sqrt(1.0 + sd * sd / (xj_ * xj_)) * (y - c1_ * s - c3_ * s3))) - PJ_QUARTER_PI);
    const double p = std::sin(phidp), p2 = p * p;
    const double root = PJ_SQRT((1.0 + q_ * s * s) * (1.0 - p2) - u_ * p2);
    double lamt = std::atan(((1.0 - p2 / (1.0 - es_)) * ca_ * std::tan(lamdp) - sa_ * p * root / c) /
                            (1.0 - p2 * (1.0 + u_)));
    // The arctangent covers only half the circle. Where cos(lambda') is negative the angle moves
    // half a turn towards the other sign, 30 degrees becoming -150, and stays within plus or minus
    // 180.
    if (c < 0.0) lamt += lamt >= 0.0 ? -PJ_PI : PJ_PI;
    double lat = 0.0;
    // The general formula divides by the sine of the inclination, so an orbit along the equator
    // takes latitude from the transformed latitude alone.
    if (std::fabs(sa_) < 1.0e-7)
      lat = PJ_ASIN(p / std::sqrt((1.0 - es_) * (1.0 - es_) + es_ * p2));
    else
      lat = std::atan((std::tan(lamdp) * std::cos(lamt) - ca_ * std::sin(lamt)) / ((1.0 - es_) * sa_));
    double lon = lamt - p21_ * lamdp + lon0_;
    if (!PJ_ADJUST(pc, lon)) return;
    geog = {lon, lat};
  }

 private:
  // Snyder's S of the track at lambda' (sine s, cosine c).
  double s_of(double s, double c) const {
    // Shared by the integrals, FWD and INV, which must agree on it for the inverse to undo the
    // forward. It is zero where c is zero.
    const double s2 = s * s;
    return p21_ * sa_ * c * std::sqrt((1.0 + t_ * s2) / ((1.0 + w_ * s2) * (1.0 + q_ * s2)));
  }

  double a_ = 0, es_ = 0, lon0_ = 0, p21_ = 0, ratio_ = 0, end_of_path_ = 0;
  double sa_ = 0, ca_ = 1, q_ = 0, w_ = 0, t_ = 0, u_ = 0, xj_ = 1;
  double b_ = 1, a2_ = 0, a4_ = 0, c1_ = 0, c3_ = 0;
};

}  // namespace

std::unique_ptr<PROJ_ROUTINE> PJ_NEW_SPACE_OBLIQUE_MERCATOR() { return std::make_unique<PJ21Z0>(); }
