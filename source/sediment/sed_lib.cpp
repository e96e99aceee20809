// Sediment formula library: grain size, settling, threshold of motion, point transport
// rates, hiding and exposure, and suspended-load adaptation.
#include "sediment/sed_lib.h"

#include <cmath>

#include "friction/fric_lib.h"
#include "utilities/diag_lib.h"

// ---- Grain size and classes ----

float DIAM2DSTAR(float g, float nu, float s, float d) { return d * std::cbrt((s - 1.0f) * g / (nu * nu)); }

void DIAM2DIAMLIM(int n, const Array1<float>& diam, Array1<float>& lim) {
  // With n = 1 the loop below would not run, and lim(2) would be read before anything had set it.
  if (n < 2)
    DIAG_PRINT_ERROR("Class limits from class diameters need at least two size classes",
                     "  Number of size classes: " + std::to_string(n));
  for (int k = 1; k <= n - 1; ++k) lim(k + 1) = std::sqrt(diam(k) * diam(k + 1));
  // The end limits mirror the inner ones about the end diameters, so they must follow the loop
  // that fills lim(2) and lim(n). Diameters 1, 4, 16 give inner limits 2 and 8, then 1 / 2 = 0.5
  // and 256 / 8 = 32.
  lim(1) = diam(1) * diam(1) / lim(2);
  lim(n + 1) = diam(n) * diam(n) / lim(n);
}

// Inverts DIAM2DIAMLIM up to rounding; lim must hold n + 1 entries.
void DIAMLIM2DIAM(int n, const Array1<float>& lim, Array1<float>& diam) {
  for (int k = 1; k <= n; ++k) diam(k) = std::sqrt(lim(k) * lim(k + 1));
}

// loglim must hold the natural logarithms of lim, because the result is passed through exp. lim
// itself serves the two end cases, and diam only shows which neighbouring classes share a
// diameter. Fractions must not be negative.
void SED_DPER(int n, const Array1<float>& diam, const Array1<float>& lim, const Array1<float>& loglim,
              const Array1<float>& frac, float p, float& dper) {
  // Cumulative fractions PBCUM(k) = sum of frac(1..k-1), formed as a running sum.
  float total = 0.0f;
  // Adds in the same order as the search below, so the last cumulative value there matches total
  // and a p between 0 and total finds its class.
  for (int k = 1; k <= n; ++k) total += frac(k);
  // If all fractions are zero, a p of 0 or more also ends here.
  if (p >= total) {
    dper = lim(n + 1);
    return;
  }
  // The class j with PBCUM(j) < p <= PBCUM(j + 1); none for p at or below 0.
  int j = 0;
  float below = 0.0f;
  for (int k = 1; k <= n; ++k) {
    const float above = below + frac(k);
    // The strict lower bound passes over empty classes, where below equals above, so the chosen
    // class has a positive fraction and ca - cf below is not zero.
    if (below < p && p <= above) {
      j = k;
      break;
    }
    below = above;
  }
  if (j == 0) {
    dper = lim(1);
    return;
  }
  // Classes of the diameter of class j count as one: f..a-1.
  int f = j, a = j + 1;
  while (f > 1 && std::fabs(diam(f - 1) - diam(j)) < 1.0e-6f) --f;
  while (a <= n && std::fabs(diam(a) - diam(j)) < 1.0e-6f) ++a;
  // cf becomes the cumulative fraction below class f and ca the one through class a - 1. With
  // fractions 0.2, 0.3, 0.5, distinct diameters and p = 0.35, j = 2, cf = 0.2 and ca = 0.5.
  float cf = 0.0f, ca = 0.0f;
  for (int k = 1; k < a; ++k) {
    if (k == f) cf = ca;
    ca += frac(k);
  }
  // u is the weight of the lower limit: p = ca gives u = 0 and the upper limit. In the example u =
  // 0.5, the geometric mean of lim(2) and lim(3).
  const float u = (ca - p) / (ca - cf);
  dper = std::exp((1.0f - u) * loglim(a) + u * loglim(f));
}

// ---- Settling velocity ----

float FALLVEL_SOULSBY(float nu, float d, float dstar, float c) {
  // dstar must belong to the same d. c must not exceed 1, or the power has a negative base; at c =
  // 1 the D* term vanishes and the velocity is about zero.
  const float d3 = dstar * dstar * dstar;
  return nu / d * (std::sqrt(107.3296f + 1.049f * std::pow(1.0f - c, 4.7f) * d3) - 10.36f);
}

float FALLVEL_VANRIJN(float g, float nu, float s, float d) {
  // Stokes form has no division by d, so d = 0 yields 0. The three laws are not blended: for s =
  // 2.65, g = 9.81, nu = 1e-6 the velocity at 0.1 mm is about 0.0090 m/s here and 0.0078 m/s by
  // the next law.
  if (d <= 0.0001f) return (s - 1.0f) * g * d * d / (18.0f * nu);
  if (d <= 0.001f) return 10.0f * nu / d * (std::sqrt(1.0f + 0.01f * (s - 1.0f) * g * d * d * d / (nu * nu)) - 1.0f);
  return 1.1f * std::sqrt((s - 1.0f) * g * d);
}

float FALLVEL_WU_WANG(float nu, float sp, float d, float dstar) {
  const float M = 53.5f * std::exp(-0.65f * sp);
  const float N = 5.65f * std::exp(-2.5f * sp);
  const float n = 0.7f + 0.9f * sp;
  const float d3 = dstar * dstar * dstar;
  // The bracket in the return is zero at D* = 0, since sqrt(0.25) = 0.5. A shape factor of 0.7
  // gives M = 33.9, N = 0.98 and n = 1.33.
  const float inner = std::pow(1.333333f * N / (M * M) * d3, 1.0f / n);
  return M * nu / (N * d) * std::pow(std::sqrt(0.25f + inner) - 0.5f, n);
}

float FALLVEL_ZHANG(float g, float nu, float s, float d) {
  // a carries the viscous effect and shrinks as d grows, so for coarse grains the result
  // approaches sqrt(1.09 (s - 1) g d).
  const float a = 13.95f * nu / d;
  return std::sqrt(a * a + 1.09f * (s - 1.0f) * g * d) - a;
}

float FALLVEL_RUBY(float g, float nu, float s, float d) {
  const float X = 36.0f * nu * nu / ((s - 1.0f) * g * d * d * d);
  return (std::sqrt(0.66667f + X) - std::sqrt(X)) * std::sqrt((s - 1.0f) * g * d);
}

// ---- Porosity ----

float SED_PORO_WU_WANG(float d50mm) { return 0.13f + 0.21f / std::pow(d50mm + 0.002f, 0.21f); }

// ---- Threshold of motion ----

float SHIELDS_SOULSBY(float dstar) {
  return 0.3f / (1.0f + 1.2f * dstar) + 0.055f * (1.0f - std::exp(-0.02f * dstar));
}

float SHIELDS_WUWANG(float dstar) {
  // The tests rely on their ascending order. Neighbouring pieces nearly meet: at D* = 10 the
  // second would give 0.0369 and the third gives 0.0368.
  if (dstar < 1.5f) return 0.126f * std::pow(dstar, -0.44f);
  if (dstar < 10.0f) return 0.131f * std::pow(dstar, -0.55f);
  if (dstar < 20.0f) return 0.0685f * std::pow(dstar, -0.27f);
  if (dstar < 40.0f) return 0.0173f * std::pow(dstar, 0.19f);
  if (dstar < 150.0f) return 0.0115f * std::pow(dstar, 0.3f);
  return 0.052f;
}

float CRITVEL_SOULSBY(float g, float h, float s, float d, float dstar) {
  const float thetacr = SHIELDS_SOULSBY(dstar);
  return 7.0f * std::pow(h / d, 1.0f / 7.0f) * std::sqrt((s - 1.0f) * g * d * thetacr);
}

float CRITVEL_VANRIJN(float h, float d50, float d90) {
  // The logarithm is positive only while 4h exceeds d90. The two factors agree at 0.5 mm, both
  // about 0.089.
  if (d50 < 0.0005f) return 0.19f * std::pow(d50, 0.1f) * std::log10(4.0f * h / d90);
  return 8.5f * std::pow(d50, 0.6f) * std::log10(4.0f * h / d90);
}

float CRITVEL_KOMAR_MILLER(float g, float T, float s, float d) {
  const float sg = (s - 1.0f) * g;
  if (d < 0.0005f) return 0.24f * std::pow(sg, 0.66f) * std::pow(d, 0.33f) * std::pow(T, 0.33f);
  return 0.95f * std::pow(sg, 0.57f) * std::pow(d, 0.43f) * std::pow(T, 0.14f);
}

// ---- Bed slope ----

float CRITSLPCOR_DEY(float sl, float st, float tanphi) {
  // Both bases are floored because a negative base with a fractional exponent is undefined. With
  // tanphi = 0.6 and st = 0, sl = -0.3 gives 0.5^0.75 = 0.59, and sl = -0.6 gives 0.
  const float along = sed_floor(1.0f + sl / tanphi, 0.0f);
  const float across = sed_floor(1.0f - std::fabs(st) / tanphi, 0.0f);
  return std::pow(along, 0.75f) * std::pow(across, 0.37f);
}

float EFFSHEAR_WU(float alpha, float phi, float tau, float tauc) {
  const float r = std::sin(alpha) / std::sin(phi);
  // At alpha = 0 both branches return tau. For negative alpha r is negative too, so the slope term
  // reduces the stress. sin(phi) must not be zero.
  if (alpha > 0.0f) return tau + (1.0f + 0.22f * std::pow(tau / tauc, 0.15f) * std::exp(2.0f * r)) * tauc * r;
  return tau + tauc * r;
}

// ---- Point transport rates ----

namespace {

// Both loads of the rate family from the excess of the effective over the critical
// velocity; the bed-load law differs between van Rijn (0.015 M^1.5) and Soulsby
// (0.005 M^2.4).
void rates_from_excess(float g, float h, float U, float Ue, float Ucr, float s, float d, float dstar, bool soulsby,
                       float& qb, float& qs) {
  // Callers must return first when Ue does not exceed Ucr, because a negative M has no real
  // fractional power. Both loads scale with U, not Ue, so waves without a current carry nothing.
  const float M = (Ue - Ucr) / std::sqrt((s - 1.0f) * g * d);
  const float dh = std::pow(d / h, 1.2f);
  qb = soulsby ? 0.005f * U * h * dh * std::pow(M, 2.4f) : 0.015f * U * h * dh * std::pow(M, 1.5f);
  qs = 0.012f * U * d * std::pow(M, 2.4f) * std::pow(dstar, -0.6f);
}

}  // namespace

void SEDTRANS_WAVCUR_VANRIJN(float g, float h, float U, float Uw, float T, float s, float d, float d90, float dstar,
                             float sigma, float& qb, float& qs) {
  const float ucrc = CRITVEL_VANRIJN(h, d, d90);
  const float ucrw = CRITVEL_KOMAR_MILLER(g, T, s, d);
  // Share of the current in the combined velocity; the floor avoids 0/0 in still water. U = 0.6
  // and Uw = 0.2 give beta = 0.75 and ue = 0.68.
  const float beta = U / sed_floor(U + Uw, 1.0e-6f);
  const float ucr = std::sqrt(sigma) * (beta * ucrc + (1.0f - beta) * ucrw);
  const float ue = U + 0.4f * Uw;
  // Zeroed before the threshold test so that the early return leaves both outputs defined.
  qb = qs = 0.0f;
  if (ucr + 1.0e-6f >= ue) return;
  rates_from_excess(g, h, U, ue, ucr, s, d, dstar, false, qb, qs);
}

void SEDTRANS_CUR_VANRIJN(float g, float h, float U, float s, float d, float d90, float dstar, float sigma, float& qb,
                          float& qs) {
  const float ucr = std::sqrt(sigma) * CRITVEL_VANRIJN(h, d, d90);
  qb = qs = 0.0f;
  if (ucr >= U) return;
  rates_from_excess(g, h, U, U, ucr, s, d, dstar, false, qb, qs);
}

void SEDTRANS_WAVCUR_SOULSBY(float g, float h, float U, float CD, float Urms, float s, float d, float d90, float dstar,
                             float sigma, float& qb, float& qs) {
  const float ucr = std::sqrt(sigma) * CRITVEL_VANRIJN(h, d, d90);
  // The wave term is weighted by 0.018 / CD, so CD must not be zero. CD = 0.003 gives weight 6,
  // and U = 0.5 with Urms = 0.2 gives sqrt(0.25 + 0.24) = 0.7.
  const float ue = std::sqrt(U * U + 0.018f / CD * Urms * Urms);
  qb = qs = 0.0f;
  if (ucr >= ue) return;
  rates_from_excess(g, h, U, ue, ucr, s, d, dstar, true, qb, qs);
}

void SEDTRANS_CUR_SOULSBY(float g, float h, float U, float s, float d, float d90, float dstar, float sigma, float& qb,
                          float& qs) {
  const float ucr = std::sqrt(sigma) * CRITVEL_VANRIJN(h, d, d90);
  qb = qs = 0.0f;
  if (ucr >= U) return;
  rates_from_excess(g, h, U, U, ucr, s, d, dstar, true, qb, qs);
}

void SHEARWATANABECW(float rhow, float d, float taum, float phi, float Uw, float T, float& taumax) {
  const float A = Uw * T / 6.2831855f;
  const float ks = 2.5f * d;
  // Flooring A / ks at 1 holds fw at or below exp(-0.8) = 0.45 and avoids an infinite power when
  // Uw is zero.
  const float fw = std::exp(5.5f * std::pow(sed_floor(A / ks, 1.0f), -0.2f) - 6.3f);
  const float tauw = 0.5f * rhow * fw * Uw * Uw;
  taumax = FRIC_WAVCURMAX_SOULSBY(taum, tauw, phi);
}

void SEDTRANS_WAVCUR_WATANABE(float aw, float U, float tau, float taucr, float sigma, float& qt) {
  qt = aw * U * sed_floor(tau - sigma * taucr, 0.0f);
}

float SEDTRANS_ACKERS_WHITE(float g, float p2, float h, float U, float ustar, float s, float dstar, float d, float p9,
                            float p10) {
  float n, A, m, C;
  if (dstar < 60.0f) {
    const float ld = std::log10(dstar);
    // The floor holds n at 1 for D* below 1. Near D* = 60 the fitted coefficients come close to
    // the constants below: n = 0.004, A = 0.170, m = 1.784, C = 0.0253.
    n = 1.0f - 0.56f * std::log10(sed_floor(dstar, 1.0f));
    A = 0.14f + 0.23f / std::sqrt(dstar);
    m = 1.67f + 6.83f / dstar;
    C = std::pow(10.0f, 2.79f * ld - 0.98f * ld * ld - 3.46f);
  } else {
    n = 0.0f;
    A = 0.17f;
    m = 1.78f;
    C = 0.025f;
  }
  // n shifts the weight between ustar and U; at n = 0 ustar drops out and U alone counts.
  const float F = p10 * std::pow(ustar, n) / std::sqrt((s - 1.0f) * g * d) *
                  std::pow(U / (5.656854f * std::log10(10.0f * h / d)), 1.0f - n);
  // The test yields zero load at or below the threshold and keeps a negative base out of the
  // power.
  const float G = F > A ? C * std::pow(F / A - 1.0f, m) : 0.0f;
  const float X = p9 * s * d * G / (h * std::pow(ustar / U, n));
  return p2 * g * h * U * X;
}

float BEDVEL_VANRIJN(float g, float tau, float taucr, float s, float d) {
  // At or below the threshold the floor leaves a tiny positive velocity rather than zero:
  // (1e-15)^0.6 = 1e-9.
  return 1.5f * std::pow(sed_floor(tau / taucr - 1.0f, 1.0e-15f), 0.6f) * std::sqrt((s - 1.0f) * g * d);
}

float BEDVEL_VANRIJN_WU(float g, float tau, float taucr, float s, float d) {
  return 1.64f * std::sqrt((s - 1.0f) * g * d * sed_floor(tau / taucr - 1.0f, 1.0e-15f));
}

float BEDVEL_GREIMANN(float g, float tau, float taucr, float s, float d) {
  // No threshold is subtracted here, so grains still move at tau = taucr and, more slowly, below
  // it.
  const float X = sed_floor(tau / taucr, 1.0e-15f);
  return 1.1f * std::sqrt((s - 1.0f) * g * d) * std::pow(X, 0.67f) * (1.0f - std::exp(-5.0f * X));
}

float BEDVEL_FREDSOE(float p1, float p2, float p3, float p4) {
  // Written as a negated comparison so that an undefined p3 or p4 also returns 0.
  if (!(p4 > p3)) return 0.0f;
  return 10.0f * std::sqrt(p2 / p1) * (1.0f - 0.7f * std::sqrt(p2 / p4));
}

// ---- Hiding and exposure ----

float HIDEXP_EGIAZAROFF(float dk, float dm) {
  // The logarithm is zero at dk / dm = 1/19, so the ratio must stay above that. A ratio of 1 gives
  // a factor of 1.
  const float q = 1.278753f / std::log10(19.0f * (dk / dm));
  return q * q;
}

float HIDEXP_ASHIDA_MICHIUE(float dk, float dm) {
  const float r = dk / dm;
  // Keeps small ratios away from the zero of Egiazaroff's logarithm; at r = 0.4 both forms give
  // about 2.11.
  if (r >= 0.4f) return HIDEXP_EGIAZAROFF(dk, dm);
  return 0.843f / r;
}

float HIDEXP_HAYASHI(float dk, float dm) {
  const float r = dk / dm;
  if (r >= 1.0f) {
    const float q = 0.90309f / std::log10(8.0f * r);
    return q * q;
  }
  return 1.0f / r;
}

float HIDEXP_PARKER(float dk, float dm, float m) { return std::pow(dm / dk, m); }

float HIDEXP_WU(int n, const Array1<float>& d, int k, const Array1<float>& p, float m) {
  // Exposure dk A summed term by term, so that a single class gives exactly 1.
  const float dk = d(k);
  float exposed = 0.0f, hidden = 0.0f;
  for (int j = 1; j <= n; ++j) {
    const float w = p(j) / (d(j) + dk);
    exposed += dk * w;
    hidden += d(j) * w;
  }
  // A common scale of p cancels in the ratio, but p must not be all zero. Diameters 1 and 3 with
  // equal fractions give hidden / exposed = 0.625 / 0.375 = 1.67 for the fine class.
  return std::pow(hidden / exposed, m);
}

float HIDEXP_DAY(float d16, float d50, float d84, float dk) {
  const float dA = 1.6f * d50 * std::pow(d84 / d16, -0.28f);
  // Equals 1 at dk = dA and rises with dk towards 1 / 0.6 = 1.67, whereas the Egiazaroff and
  // Hayashi factors fall for coarser grains.
  return 1.0f / (0.4f * std::pow(dk / dA, -0.5f) + 0.6f);
}

float HIDEXP_PROFFITT_SUTHERLAND(float theta, float d50, float dk) {
  float c;
  // The pieces join: c is 1.1 at 0.04, 0.95 at 0.045 and 0.45 at 0.095.
  if (theta <= 0.04f) c = 1.1f;
  else if (theta <= 0.045f) c = 2.3f - 30.0f * theta;
  else if (theta <= 0.095f) c = 1.4f - 10.0f * theta;
  else c = 0.45f;
  const float y = dk / (c * d50);
  // The constants continue the logarithmic law almost without a step: it gives 1.301 at y = 3.7
  // and 0.404 at y = 0.075.
  if (y >= 3.7f) return 1.3f;
  if (y >= 0.075f) return 1.0f + 0.53f * std::log10(y);
  return 0.4f;
}

// If lo exceeds hi, lo wins because the floor is applied last.
float HIDEXP_LIMIT(float x, float lo, float hi) { return sed_floor(sed_cap(x, hi), lo); }

// ---- Suspended-load adaptation ----

float ADAPTSUSP_LIN(float ws, float ustar) {
  const float a = 3.25f + 0.55f * std::log(ws / (0.4f * ustar));
  // ws = 0 makes the logarithm minus infinity and yields 0.1; ustar = 0 yields 30, also for 0/0,
  // since the cap replaces an undefined value.
  return sed_floor(sed_cap(a, 30.0f), 0.1f);
}

float ADAPTSUSP_ARMANINI_DISILVIO(float sqrtg, float h, float d90, float ws, float ustar) {
  const float C = 18.0f * std::log(4.0f * h / d90);
  const float r = 33.0f * h / std::exp(1.0f + 0.4f * C / sqrtg) / h;
  const float E = std::exp(-1.5f * std::pow(r, -0.1667f) * ws / ustar);
  // For r below 1 the value runs from 1 at ws = 0 (E = 1) towards 1 / r as ws / ustar grows.
  const float a = 1.0f / (r + (1.0f - r) * E);
  return sed_floor(sed_cap(a, 30.0f), 0.1f);
}

float ADAPTSUSP_GALLAPPATTI(float h, float u, float ws, float ustar) {
  const float a = ustar / u, w = ws / ustar;
  const float P1 = 326.832f * std::pow(a, 2.2047f) - 0.2f;
  const float P2 = 1.547f - 20.12f * a;
  const float P3 = 0.1385f * std::log(a) - 6.4061f;
  const float P4 = 0.5467f * a + 2.1963f;
  // Nested cubic in w: P2 multiplies w^3, P1 w^2 and P3 w. At ws = 0 only P4 remains, so a = 0.05
  // gives a time of about 9.2 h / ustar.
  const float X = ((P1 + P2 * w) * w + P3) * w + P4;
  return sed_floor(std::exp(X) * h / ustar, 0.2f);
}
