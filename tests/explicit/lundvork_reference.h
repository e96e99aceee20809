// A second, independent transcription of the Lund-VORK load formula of one cell under
// waves and current, straight from its published statement, in double precision:
// linear-wave orbital velocity, Soulsby's D*, fall velocity and threshold, ripple and
// mobile-bed roughness, current and Swart wave friction, combined stresses, the
// sediment mixing of breaking, current and waves, the reference concentration, the
// exponential suspended load and the exponential bed load. pi is the single-precision
// value of the model.
#pragma once

#include <algorithm>
#include <cmath>

// Computes bed and suspended load in one pass and returns them with the intermediate values. Wave
// and current speeds set the roughnesses, which set the friction factors and then the stresses.
// Stresses with ripple roughness drive mixing and the reference concentration; those suffixed 1
// leave ripples out and drive the bed load. Absent waves or current leave their terms at zero.
// Nothing is kept between calls, so the caller passes in the previous F.
struct LvRef {
  double qb = 0, qs = 0, F = 0, cR = 0, ws = 0, usc = 0, usw = 0, taucr = 0, taucwm1 = 0, taucwmax1 = 0, eps = 0,
         fc = 0, fw = 0;
};

// Needs rhos above rho, positive d50 and nu, and h above zero whenever T is, since the wavenumber
// divides by h. phi is in radians.
inline LvRef lundvork_reference(double g, double H, double T, double Db, double U, double h, double d50, double phi,
                                double nu, double rho, double rhos, int bedform, double F_before) {
  const double pi = 3.1415927410125732, half_pi = pi / 2.0, two_pi = 2.0 * pi, kappa = 0.4;
  const double s = rhos / rho, Delta = (rhos - rho) * g * d50;
  LvRef r;

  double Uw = 0.0;
  if (T > 0.0) {
    const double y = (two_pi / T) * (two_pi / T) * h / g;
    const double P = 1.0 + 0.66667 * y + 0.3555 * std::pow(y, 2) + 0.16084 * std::pow(y, 3) + 0.0632 * std::pow(y, 4) +
                     0.02174 * std::pow(y, 5) + 0.00654 * std::pow(y, 6) + 0.00171 * std::pow(y, 7) +
                     0.00039 * std::pow(y, 8) + 0.000111 * std::pow(y, 9);
    // Explicit fit to the linear dispersion relation, so no iteration is needed: y = 1 gives P =
    // 2.2767 and k h = 1.1997, for which k h tanh(k h) is 1.000.
    const double k = std::sqrt(y * (y + 1.0 / P)) / h;
    const double L = two_pi / k;
    Uw = 0.5 * g * H * T / (L * std::cosh(two_pi * h / L));
  }

  const double Ds = d50 * std::pow((rhos - rho) / rho * g / (nu * nu), 1.0 / 3.0);
  r.ws = nu / d50 * (std::sqrt(107.3296 + 1.049 * Ds * Ds * Ds) - 10.36);
  const double thcr = 0.3 / (1.0 + 1.2 * Ds) + 0.055 * (1.0 - std::exp(-0.02 * Ds));
  r.taucr = thcr * Delta;

  const double Aw = Uw > 0.0 ? Uw * T / two_pi : 0.0;

  double krw = 0.0, krc = 0.0;
  if (bedform == 1) {
    if (Uw > 0.0) {
      const double psi = Uw * Uw / ((s - 1.0) * g * d50);
      double eta = 0.0, steep = 0.0;
      // Ripples keep full size up to psi = 10, with krw = 7.5 * 0.22 * 0.176 Aw = 0.29 Aw, shrink
      // up to 250 and are gone beyond.
      if (psi <= 10.0) {
        eta = 0.22 * Aw;
        steep = eta / (1.25 * Aw);
      } else if (psi <= 250.0) {
        const double x = 250.0 - psi;
        eta = 2.8e-13 * std::pow(x, 5) * Aw;
        const double lambda = 1.4e-6 * std::pow(x, 2.5) * Aw;
        // At psi = 250 height and length are both zero, so the guard avoids 0/0.
        steep = lambda > 0.0 ? eta / lambda : 0.0;
      }
      krw = 7.5 * eta * steep;
    }
    if (U > 0.0) {
      const double lc = 1000.0 * d50, ec = lc / 7.0;
      krc = 7.5 * ec * (ec / lc);
    }
  }

  double kmw = 0.0;
  if (Uw > 0.0 && T > 0.0) {
    const double X = std::log(Uw / ((s - 1.0) * g * T));
    double f;
    if (X < -5.0) f = 0.03004 * X * X + 1.62956 * X + 0.58184;
    else if (X < -3.0) f = 0.1411 * X * X + 2.70983 * X + 3.23319;
    else f = 2.43875 * X * X * X + 19.85308 * X * X + 56.02861 * X + 51.59618;
    kmw = Aw * std::exp(f);
  }
  double kmc = 0.0;
  // Both limits keep the logarithm's argument finite and above zero.
  if (U > 0.001 && h >= 0.001) {
    const double Y = std::log(U * U / ((s - 1.0) * g * h));
    double f;
    if (Y < -4.0) f = 0.0083 * Y * Y + 1.269405 * Y - 4.167248;
    else if (Y < -1.0) f = 0.022333 * Y * Y + 1.376399 * Y - 3.95803;
    else f = 0.028461 * Y * Y * Y + 0.086438 * Y * Y + 1.461098 * Y - 3.907731;
    kmc = h * std::exp(f);
  }

  double fc = 0.0, fc1 = 0.0;
  if (h > 0.0) {
    const double z0 = krc / 30.0 + kmc / 30.0 + 2.0 * d50 / 30.0, z01 = kmc / 30.0 + 2.0 * d50 / 30.0;
    // The cap also absorbs the pole where z0/h = 1/e.
    fc = std::min(2.0 * std::pow(kappa / (1.0 + std::log(z0 / h)), 2), 0.3);
    fc1 = std::min(2.0 * std::pow(kappa / (1.0 + std::log(z01 / h)), 2), 0.3);
  }
  double fw = 0.0, fw1 = 0.0;
  if (Aw > 0.0) {
    const double ks = krw + kmw + 2.0 * d50, ks1 = kmw + 2.0 * d50;
    // The cap governs for Aw/ks below about 1.55; at 1 the formula alone would give exp(-0.78) =
    // 0.46.
    fw = std::min(std::exp(5.2 * std::pow(std::max(Aw / ks, 1.0), -0.194) - 5.98), 0.3);
    fw1 = std::min(std::exp(5.2 * std::pow(std::max(Aw / ks1, 1.0), -0.194) - 5.98), 0.3);
  }
  r.fc = fc;
  r.fw = fw;

  const double tc = 0.5 * rho * fc * U * U, tc1 = 0.5 * rho * fc1 * U * U;
  const double twm = 0.25 * rho * fw * Uw * Uw, twm1 = 0.25 * rho * fw1 * Uw * Uw;
  const double twx = 0.5 * rho * fw * Uw * Uw, twx1 = 0.5 * rho * fw1 * Uw * Uw;
  r.usc = std::sqrt(0.5 * fc * U * U);
  r.usw = std::sqrt(0.5 * fw * Uw * Uw);
  // The absolute value makes following and opposing currents equivalent.
  const double c = std::fabs(std::cos(phi));
  r.taucwm1 = std::sqrt(tc1 * tc1 + twm1 * twm1 + 2.0 * tc1 * twm1 * c);
  r.taucwmax1 = std::sqrt(tc1 * tc1 + twx1 * twx1 + 2.0 * tc1 * twx1 * c);

  double bc = 0.0, bw = 0.0;
  if (r.usc > 0.0) {
    const double q = r.ws / r.usc;
    // The branches meet at q = 1, both giving 3.9; those of bw below meet at 1.65.
    bc = q <= 1.0 ? 0.4 + 3.5 * std::pow(std::sin(half_pi * q), 2) : 1.0 + 2.9 * std::pow(std::sin(half_pi / q), 2);
  }
  if (r.usw > 0.0) {
    const double q = r.ws / r.usw;
    bw = q <= 1.0 ? 0.15 + 1.5 * std::pow(std::sin(half_pi * q), 2) : 1.0 + 0.65 * std::pow(std::sin(half_pi / q), 2);
  }
  double kc = kappa * bc / 6.0, kw = kappa * bw / 9.42;
  // With both motions present, one stress-weighted b replaces bc and bw.
  if (tc > 0.0 && twx > 0.0) {
    const double X = tc / (tc + twx), b = X * bc + (1.0 - X) * bw;
    kc = kappa * b / 6.0;
    kw = kappa * b / 9.42;
  }
  const double D = 1.0000000000000002e-6 * Db + kc * kc * kc * tc * r.usc + kw * kw * kw * twx * r.usw;
  r.eps = std::max(h * std::pow(D / rho, 1.0 / 3.0), 1e-6);

  const double thx = std::sqrt(tc * tc + twx * twx + 2.0 * tc * twx * c) / Delta;
  const double thm = std::sqrt(tc * tc + twm * twm + 2.0 * tc * twm * c) / Delta;
  // The maximum stress decides whether grains move, the mean stress scales how much.
  r.cR = thx > 0.2 * thcr ? 0.0035 * std::exp(-0.3 * Ds) * thm * std::exp(-4.5 * thcr / thx) : 0.0;

  r.F = F_before;
  if (h > 0.0 && r.eps > 0.0 && r.ws > 0.0) {
    // Depth integral of the exponential profile: eps 0.01, ws 0.02 and h 1 give 0.5 * (1 -
    // exp(-2)) = 0.432 m. Otherwise F_before stands and qs stays zero.
    r.F = r.eps / r.ws * (1.0 - std::exp(-r.ws * h / r.eps));
    r.qs = U * r.cR * r.F;
  }
  // The factor sqrt(tc1 / rho) makes the bed load zero under waves alone.
  r.qb = r.taucwmax1 > 0.2 * r.taucr
             ? 12.0 * std::sqrt(tc1 / rho) * r.taucwm1 * std::exp(-4.5 * r.taucr / r.taucwmax1) / ((rhos - rho) * g)
             : 0.0;
  return r;
}
