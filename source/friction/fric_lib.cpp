// Friction formulas, wave-current bed stress models and bedform roughness predictors.
#include "friction/fric_lib.h"

#include <algorithm>
#include <cmath>

#include "sediment/sed_lib.h"

namespace {

constexpr float KAPPA = FRIC_VONKARMAN;

// Sets the caller's flag to true and leaves it alone otherwise, so one flag can collect the
// outcome of many calls; the caller clears it first. A null pointer means the caller does not want
// to know.
void flag(bool* bounded) {
  if (bounded) *bounded = true;
}

}  // namespace

// ---- Conversions ------------------------------------------------------------------------

float FRIC_CONV_DRAG2MAN(float g, float Cd, float h, float hcap) {
  // Inverts FRIC_CONV_MAN2DRAG: n = sqrt(Cd d^(1/3) / g). With g = 9.81, a depth of 1 m and Cd =
  // 0.00613 it gives n = 0.025. The round trip holds only with the same hcap and while the capped
  // depth is at least 0.1 n, since the other direction floors the depth.
  const float d = std::min(h, hcap);
  if (d <= 0.0f || Cd <= 0.0f) return 0.0f;
  return std::sqrt(Cd * std::pow(d, 0.3333f) / g);
}

float FRIC_CONV_MAN2DRAG(float g, float n, float h, float hcap) {
  if (n <= 0.0f) return 0.0f;
  // The depth is floored at a tenth of n (n read as metres), so a dry cell keeps a finite drag.
  const float d = std::max(std::min(h, hcap), 0.1f * n);
  return g * n * n / std::pow(d, 0.3333f);
}

float FRIC_CONV_DRAG2LENGTH(float Cd, float h) {
  if (Cd <= 0.0f || h <= 0.0f) return 1.0e-6f;
  // The depth-averaged log law of FRIC_CONV_LENGTH2DRAG solved for z0. The result is kept at 1e-6
  // m or more, so callers can divide by it or take its logarithm; the same value stands for a dry
  // cell or zero drag.
  return std::max(h / std::exp(1.0f + KAPPA / std::sqrt(Cd)), 1.0e-6f);
}

float FRIC_CONV_LENGTH2DRAG(float z0, float h, bool* bounded) {
  if (h <= 0.0f) return 0.0f;
  // The lower limit is applied last and wins in a film thinner than 2e-5 m. The upper limit alone
  // does not keep the log term positive: z0 = h/2 gives ln 2 - 1 = -0.31.
  const float z = std::max(std::min(z0, 0.5f * h), 1.0e-5f);
  // Depth-averaged log law u/u* = (ln(h/z0) - 1)/kappa, bounded where the water is only a
  // few roughness lengths deep.
  float term = std::log(h / z) - 1.0f;
  // The square below would hide a negative term, and a term near zero would give an enormous drag,
  // so the floor must come before the division. Written as a negated comparison, the test also
  // catches NaN.
  if (!(term >= FRIC_LOGTERM_MIN)) {
    term = FRIC_LOGTERM_MIN;
    flag(bounded);
  }
  const float r = KAPPA / term;
  return r * r;
}

float FRIC_CONV_LENGTH2MAN(float z0, float h, bool* bounded) {
  if (h <= 0.0f) return 0.0f;
  // With ks = 30 z0 the argument 12 h/ks becomes 0.4 h/z0. For h = 1 m and z0 = 0.001 m:
  // log10(400) = 2.60, C = 46.8 and n = h^(1/6)/C = 0.021.
  const float z = std::max(std::min(z0, 0.5f * h), 1.0e-5f);
  // Chezy C = 18 log10(12 h/ks), ks = 30 z0; C is kept at least sqrt(g / Cd_max).
  constexpr float LOG10_MIN = 0.435f;  // 18 * 0.435 = 7.83 = sqrt(9.81 / 0.16)
  float lg = std::log10(0.4f * h / z);
  // The floor takes over where the depth is less than about 6.8 z0, as 10^0.435 = 2.72 = 0.4 *
  // 6.8.
  if (!(lg >= LOG10_MIN)) {
    lg = LOG10_MIN;
    flag(bounded);
  }
  return std::pow(h, 0.16666667f) / (18.0f * lg);
}

// ---- Wave friction factors ------------------------------------------------------------

float FRIC_WAVEFAC_SOULSBY(float r) { return 0.237f * std::pow(std::max(r, 0.3f), -0.52f); }

// The cap takes over below r of about 1.6. At r = 0 the power is infinite, and the minimum still
// returns 0.3.
float FRIC_WAVEFAC_SWART(float r) { return std::min(std::exp(5.213f * std::pow(r, -0.194f) - 5.977f), 0.3f); }

float FRIC_WAVEFAC_NIELSON(float r) { return std::min(FRIC_WAVEFAC_NIELSON_UNCAPPED(r), 0.3f); }

float FRIC_WAV_FAC_HUYNHTHANH_TEMPERVILLE(float r) { return 0.00278f * std::exp(4.65f * std::pow(r, -0.22f)); }

// Orbital excursion A = Uw T / (2 pi) over the Nikuradse roughness ks = 30 z0; z0 must be above
// zero.
float FRIC_RELROUGHWAVE(float z0, float Uw, float T) { return (Uw * T / FRIC_TWOPI) / (30.0f * z0); }

float FRIC_WAVEREYNOLDS(float nu, float Uw, float T) { return Uw * (Uw * T / FRIC_TWOPI) / std::max(nu, 1.0e-20f); }

// ---- Stress formulas -----------------------------------------------------------------

float FRIC_NORMAPPROUGH(float Uwc, float Uc, float Cd) {
  // The log law of FRIC_CONV_DRAG2LENGTH without the depth, giving z0/h, on a drag coefficient
  // enlarged by Uwc/Uc: waves make the bed look rougher to the current. The floors keep the
  // division and the square root finite when the current or the drag vanishes.
  const float x = std::max(Uwc / std::max(Uc, 1.0e-6f) * Cd, 1.0e-5f);
  return std::min(std::exp(-1.0f - KAPPA / std::sqrt(x)), 0.01f);
}

// A relative roughness of 0.01 gives 4, and 0.001 gives 6; x must be above zero.
float FRIC_CONV_NLENGTH2POW(float x) { return -2.0f * std::log10(x); }

void BED_CURRENT_WAVE_STRESS(float tau, float ua, float va, float ub, float vb, float& dx, float& dy, float& mag,
                             float& taux, float& tauy) {
  dx = ua - ub;
  dy = va - vb;
  // With no relative motion dx and dy are zero, so the floor turns 0/0 into a zero stress. The
  // stress points along the velocity relative to (ub, vb), with tau as its size.
  mag = std::max(std::sqrt(dx * dx + dy * dy), 1.0e-8f);
  taux = tau * dx / mag;
  tauy = tau * dy / mag;
}

float FRIC_STREAMING_STRESS(float rho, float, float Uw, float T, float L) {
  if (T <= 0.0f || L <= 0.0f) return 0.0f;
  // fw = 1.39 (A/z0)^-0.52 for a fixed roughness length z0 = 1.25e-5 m.
  const float fw = 3.6147f * std::pow(1.25e-5f / (std::max(Uw, 1.0e-6f) * T), 0.52f);
  // T/L is the inverse of the wave's phase speed, which is why a missing period or length returns
  // zero above. The unnamed second argument has no influence.
  return 0.0637f * rho * fw * Uw * Uw * Uw * (T / L);
}

void FRIC_SKIN(float tau, float d, float l, float z1, float z2, float& taus, float& tausmax) {
  // Without a bedform or a roughness there is no form drag to take out, so the whole stress acts
  // on the grains.
  if (d <= 0.0f || l <= 0.0f || z1 + z2 <= 0.0f) {
    taus = tau;
    tausmax = tau;
    return;
  }
  // The divisor is one plus the form drag relative to the skin drag. For d/l = 0.1 and d/(z1 + z2)
  // = 1000: lg = 5.91, the divisor is 6.45 and taus = 0.155 tau; the peak value is then 1.8 times
  // that, 0.28 tau.
  const float lg = std::log(d / (z1 + z2)) - 1.0f;
  taus = tau / (1.0f + 1.5625f * (d / l) * lg * lg);
  tausmax = taus * (1.0f + 8.0f * d / l);
}

// ---- Side walls ----------------------------------------------------------------------

float WALL_COEF(float y, float z, bool* bounded) {
  // Unlike the bed formula there is no -1 in the log term, because U is the velocity at distance y
  // from the wall and not a depth average. Capping z at y keeps the logarithm from going negative;
  // z = y gives zero and y = 0 gives NaN, and the negated test sends both to the floor.
  const float zc = std::min(std::max(z, 1.0e-6f), y);
  float term = std::log(y / zc);
  if (!(term >= FRIC_LOGTERM_MIN)) {
    term = FRIC_LOGTERM_MIN;
    flag(bounded);
  }
  const float r = KAPPA / term;
  return r * r;
}

// Finds gamma, with wall stress / density = gamma U, by fixed-point iteration: gamma gives the
// friction velocity ustar = sqrt(gamma U), which gives y+ and the wall law, which gives the next
// gamma. The rough-wall coefficient is the first guess and the fallback.
void WALL_GAMMA(float nu, float y, float z0, float U, float& gamma) {
  const float nuc = std::max(nu, 1.0e-20f);
  const float gamma0 = WALL_COEF(y, z0) * U;
  float g = gamma0;
  float gnew = g;
  for (int it = 1; it <= 10; ++it) {
    const float ustar = std::sqrt(std::fabs(U * g));
    const float yplus = y * ustar / nuc;
    // Near this y+ the linear sublayer profile and the smooth-wall log law cross, so the choice of
    // branch brings no large jump.
    if (yplus > 11.63f) {
      // Log layer with the roughness function dB of the roughness Reynolds number ks+.
      const float ksp = 30.0f * z0 * ustar / nuc;
      float dB = 0.0f;
      if (ksp >= 90.0f) {
        dB = 2.5f * std::log(ksp) - 3.3f;
      } else if (ksp >= 2.25f) {
        // The sine blends smooth into rough: it is 0 at ks+ = 2.25 (ln 2.25 = 0.811) and 1 at ks+
        // = 90 (0.4258 * 3.689 = pi/2), so dB is continuous at both limits.
        dB = (2.5f * std::log(ksp) - 3.3f) * std::sin(0.4258f * (std::log(ksp) - 0.811f));
      }
      // For a smooth wall dB = 0 and E = exp(2.08) = 8.0. A rough wall lowers E, which shortens
      // the log term and raises the stress.
      const float E = std::exp(0.4f * (5.2f - dB));
      // From U = (ustar/kappa) ln(E y+) and gamma = ustar^2 / U. The floor covers very rough
      // walls, where E y+ can fall below 1.
      gnew = KAPPA * ustar / std::max(std::log(E * yplus), FRIC_LOGTERM_MIN);
    } else {
      gnew = nuc / y;  // viscous sublayer
    }
    // An iterate that is NaN, negative or above 1 abandons the iteration for the rough-wall guess.
    if (!(gnew >= 0.0f && gnew <= 1.0f)) {
      gamma = gamma0;
      return;
    }
    // The tolerance is 0.1 % of the current value. With U = 0 the first guess is 0 and cannot pass
    // this strict test; the next round holds nu/y on both sides and returns it.
    if (std::fabs(gnew - g) < 0.001f * g) {
      gamma = g;
      return;
    }
    g = gnew;
  }
  // After ten rounds without convergence the last iterate is accepted; it has passed the range
  // test.
  gamma = gnew;
}

// ---- Wave-current bed stress models ---------------------------------------------------

namespace {

// The models' shared path: the current relative to the waves, the no-wave branch, the
// wave stress and the outputs from the mean-stress factor. `fw_of` gives the wave
// friction factor from the orbital excursion A, `Y_of` the factor from tc, tw, fw.
template <class FW, class YF>
void wavcur_general(float rho, float Cd, float u, float v, float us, float vs, float Uw, float T, float& UV,
                    float& UELWC, float& BSXY, FW fw_of, YF Y_of) {
  if (Uw <= 0.001f) {
    // Without waves the total velocity drives the stress; the mass-flux velocity is ignored.
    const float s2 = u * u + v * v;
    UV = std::sqrt(s2);
    UELWC = UV;
    BSXY = rho * Cd * s2;
    return;
  }
  // From here on the current counts relative to the waves' mass flux: tc is the stress of that
  // current alone and tw the amplitude of the wave stress.
  const float dx = u - us, dy = v - vs;
  const float s = std::sqrt(dx * dx + dy * dy);
  const float tc = rho * Cd * s * s;
  const float A = Uw * T / FRIC_TWOPI;
  const float fw = fw_of(A);
  const float tw = 0.5f * rho * fw * Uw * Uw;
  const float Y = Y_of(tc, tw, fw);
  // Y scales speed and stress alike, so BSXY = rho Cd UV UELWC holds in both branches, and in the
  // two QUAD models as well.
  UV = s;
  UELWC = Y * s;
  BSXY = Y * tc;
}

// Soulsby's fit of fw on the relative roughness A/ks, ks = 30 z0.
float fw_soulsby_fit(float A, float z0) { return 0.237f * std::pow(std::max(A / (30.0f * z0), 0.3f), -0.52f); }

// Linear interpolation of a natural-log table with nodes at integer x = 2..5 (LOGFW) or
// x = -2..-5 (LOGCD, passed as -x), the end segments extended.
float log_table(const std::array<float, 4>& t, float x) {
  // x = 2.5 gives j = 2 and w = 0.5, the mean of the first two entries; x = 5 gives j = 4 and w =
  // 0, the last entry. Outside the nodes w leaves 0..1 and the end segment is extended: x = 1
  // gives w = 2, that is 2 t[0] - t[1].
  const int j = std::min(std::max(static_cast<int>(x), 2), 4);  // trunc towards zero
  const float w = 1.0f - x + static_cast<float>(j);
  return std::exp(w * t[j - 2] + (1.0f - w) * t[j - 1]);
}

// Wave friction factor of the boundary-layer models, interpolated in LOGFW at
// log10(A/z0) and capped at 0.3; a vanishing excursion takes the rough end.
float fw_interp(const FRIC_DEF& f, float A, float z0) {
  // The ratio is at least 1, so its logarithm is never negative; at A = 0 the HT91 table
  // extrapolates to 0.57 and the cap returns 0.3. A zero z0 is read as a very smooth bed instead
  // of dividing by zero.
  const float ratio = z0 > 0.0f ? std::max(A / z0, 1.0f) : 1.0e10f;
  return std::min(log_table(f.LOGFW, std::log10(ratio)), 0.3f);
}

// The difference, in radians, is not wrapped to 0..pi. The fitted formulas it feeds use only |cos
// phi|, for which full turns and reversed directions are the same.
float angle_between(float thw, float u, float v) { return std::fabs(thw - std::atan2(v, u)); }

// Shared by HT91, F84, DSK88 and GM79. They differ through the coefficients FRIC_WAVCUR_INIT has
// loaded into f, not through the function called, so f must have been set up for the same model.
void wavcur_table_model(const FRIC_DEF& f, float rho, float Cd, float z0, float u, float v, float us, float vs,
                        float Uw, float T, float thw, float& UV, float& UELWC, float& BSXY) {
  const float phi = angle_between(thw, u, v);
  wavcur_general(
      rho, Cd, u, v, us, vs, Uw, T, UV, UELWC, BSXY, [&](float A) { return fw_interp(f, A, z0); },
      [&](float tc, float tw, float fw) { return FRIC_WAVCURMEAN_FAC(f, tc, tw, Cd, fw, phi); });
}

}  // namespace

void FRIC_CURMEAN_QUAD(float rho, float Cd, float u, float v, float& UV, float& UELWC, float& BSXY, float& BSVEL) {
  const float s = std::sqrt(u * u + v * v);
  UV = s;
  UELWC = s;
  BSXY = rho * Cd * s * s;
  // Friction velocity; the tiny addend keeps it at about 3e-8 or more in still water, so it can
  // stand in a denominator.
  BSVEL = std::sqrt(BSXY / rho + 1.0e-15f);
}

void FRIC_WAVCURMEAN_QUAD(const FRIC_DEF& f, float rho, float Cd, float u, float v, float us, float vs, float Uw,
                          float& UV, float& UELWC, float& BSXY, float& BSVEL) {
  const float dx = u - us, dy = v - vs;
  const float s2 = dx * dx + dy * dy;
  const float s = std::sqrt(s2);
  // Quadratic law on the combined velocity sqrt(k Uw^2 + uc^2).
  UELWC = std::sqrt(f.WAVE_FRIC_COEF * Uw * Uw + s2);
  UV = s;
  BSXY = rho * Cd * s * UELWC;
  BSVEL = std::sqrt(BSXY / rho + 1.0e-15f);
}

void FRIC_WAVCURMEAN_DATA2(float rho, float Cd, float z0, float u, float v, float us, float vs, float Uw, float T,
                           float& UV, float& UELWC, float& BSXY) {
  wavcur_general(
      rho, Cd, u, v, us, vs, Uw, T, UV, UELWC, BSXY, [&](float A) { return fw_soulsby_fit(A, z0); },
      [](float tc, float tw, float) { return FRIC_WAVCURMEAN_DATA2_FACTOR(tc, tw); });
}

void FRIC_WAVCURMEAN_DATA13(const FRIC_DEF& f, float rho, float Cd, float z0, float u, float v, float us, float vs,
                            float Uw, float T, float thw, float& UV, float& UELWC, float& BSXY) {
  // The friction factor comes from Soulsby's fit because the set-up of this model does not load a
  // LOGFW table.
  const float phi = angle_between(thw, u, v);
  wavcur_general(
      rho, Cd, u, v, us, vs, Uw, T, UV, UELWC, BSXY, [&](float A) { return fw_soulsby_fit(A, z0); },
      [&](float tc, float tw, float fw) { return FRIC_WAVCURMEAN_FAC(f, tc, tw, Cd, fw, phi); });
}

void FRIC_WAVCURMEAN_HT91(const FRIC_DEF& f, float rho, float h, float z0, float u, float v, float us, float vs,
                          float Uw, float T, float thw, float& UV, float& UELWC, float& BSXY) {
  // HT91 brings its own current drag law, so it takes the depth in place of a ready Cd.
  const float Cd = FRIC_CURDRAGCOEF_INTP(f, h, z0);
  wavcur_table_model(f, rho, Cd, z0, u, v, us, vs, Uw, T, thw, UV, UELWC, BSXY);
}

void FRIC_WAVCURMEAN_F84(const FRIC_DEF& f, float rho, float Cd, float z0, float u, float v, float us, float vs,
                         float Uw, float T, float thw, float& UV, float& UELWC, float& BSXY) {
  wavcur_table_model(f, rho, Cd, z0, u, v, us, vs, Uw, T, thw, UV, UELWC, BSXY);
}

void FRIC_WAVCURMEAN_DSK88(const FRIC_DEF& f, float rho, float Cd, float z0, float u, float v, float us, float vs,
                           float Uw, float T, float thw, float& UV, float& UELWC, float& BSXY) {
  wavcur_table_model(f, rho, Cd, z0, u, v, us, vs, Uw, T, thw, UV, UELWC, BSXY);
}

void FRIC_WAVCURMEAN_GM79(const FRIC_DEF& f, float rho, float Cd, float z0, float u, float v, float us, float vs,
                          float Uw, float T, float thw, float& UV, float& UELWC, float& BSXY) {
  wavcur_table_model(f, rho, Cd, z0, u, v, us, vs, Uw, T, thw, UV, UELWC, BSXY);
}

namespace {

// The parameterisation's fitted term k X^e1 (1 - X)^e2, each coefficient linear in
// c = |cos phi|^exponent and in L = log10(fw/Cd): k = k1 + k2 c + (k3 + k4 c) L.
float fitted_term(const std::array<float, 4>& k, const std::array<float, 4>& e1, const std::array<float, 4>& e2,
                  float exponent, float phi, float fw, float Cd, float X) {
  const float c = std::pow(std::fabs(std::cos(phi)), exponent);
  const float L = std::log10(fw / Cd);
  // For DATA13 with phi = 0 and fw = 10 Cd, c = 1 and L = 1, so the factor k is 0.47 + 0.69 - 0.09
  // - 0.08 = 0.99. Both fw and Cd must be above zero for L to exist.
  auto coef = [&](const std::array<float, 4>& t) { return t[0] + t[1] * c + (t[2] + t[3] * c) * L; };
  return coef(k) * std::pow(X, coef(e1)) * std::pow(1.0f - X, coef(e2));
}

}  // namespace

float FRIC_WAVCURMEAN_FAC(const FRIC_DEF& f, float tc, float tw, float Cd, float fw, float phi) {
  // Without a current X would be 0, or 0/0 if the waves vanish too, and the exponent on X can be
  // negative. A factor of 1 leaves the zero stress as it is.
  if (tc < 1.0e-15f) return 1.0f;
  const float X = tc / (tc + tw);
  return 1.0f + fitted_term(f.WAVCUR_B, f.WAVCUR_P, f.WAVCUR_Q, f.WAVCUR_EXPJ, phi, fw, Cd, X);
}

float FRIC_WAVCURMAX(const FRIC_DEF& f, float tc, float tw, float Cd, float fw, float phi) {
  const float t = tc + tw;
  if (!(t > 0.0f)) return 0.0f;
  return t * (1.0f + fitted_term(f.WAVCUR_A, f.WAVCUR_M, f.WAVCUR_N, f.WAVCUR_EXPI, phi, fw, Cd, tc / t));
}

float FRIC_WAVCURMAX_SOULSBY(float tm, float tw, float phi) {
  // Length of the vector sum of the mean stress and the wave amplitude at angle phi: tm = 3 and tw
  // = 4 give 7 at 0 degrees and 5 at 90. The sign of the cosine counts here, so an angle beyond 90
  // degrees lowers the result.
  const float a = tm + tw * std::cos(phi);
  const float b = tw * std::sin(phi);
  return std::sqrt(a * a + b * b);
}

float FRIC_WAVFRICFAC_INTP(const FRIC_DEF& f, float z0, float Uw, float T) {
  return fw_interp(f, Uw * T / FRIC_TWOPI, z0);
}

float FRIC_CURDRAGCOEF_INTP(const FRIC_DEF& f, float h, float z0) {
  // The table is in log10(z0/h) and the sign is turned for log_table: z0/h = 0.001 gives x = 3,
  // the second entry of LOGCD, and for HT91 Cd = exp(-5.335) = 0.0048.
  const float ratio = std::max(z0, 1.0e-12f) / std::max(h, 1.0e-5f);
  return log_table(f.LOGCD, -std::log10(ratio));
}

// Loads the coefficients of the chosen model into f, which holds one model at a time. It has to
// run before the fitted stress formulas and after any change of WAVCUR_MEAN_MODEL.
void FRIC_WAVCUR_INIT(FRIC_DEF& f) {
  // Columns: DATA13, HT91, F84, DSK88, GM79 (models 3..7). The fitted coefficients of the
  // mean and maximum stress and the model's wave friction (and, for HT91, drag) laws.
  struct Column {
    float J, I;
    std::array<float, 4> logfw, logcd, a, m, n, b, p, q;
  };
  static const Column cols[5] = {
      {8.8f, 0.0f, {}, {}, {}, {}, {},
       {0.47f, 0.69f, -0.09f, -0.08f}, {-0.53f, 0.47f, 0.07f, -0.02f}, {2.34f, -2.41f, 0.45f, -0.61f}},
      {2.7f, 0.82f, {-2.5902672f, -3.6045382f, -4.41455f, -5.083206f},
       {-4.397343f, -5.3349814f, -6.0448656f, -6.5641656f}, {-0.07f, 1.87f, -0.34f, -0.12f},
       {0.72f, -0.33f, 0.08f, 0.34f}, {0.78f, -0.23f, 0.12f, -0.12f}, {0.27f, 0.51f, -0.1f, -0.24f},
       {-0.75f, 0.13f, 0.12f, 0.02f}, {0.89f, 0.4f, 0.5f, -0.28f}},
      {3.0f, 0.8f, {-2.8268337f, -3.8121777f, -4.5853677f, -5.1849885f}, {}, {-0.06f, 1.7f, -0.29f, 0.29f},
       {0.67f, -0.29f, 0.09f, 0.42f}, {0.75f, -0.27f, 0.11f, -0.02f}, {0.29f, 0.55f, -0.1f, -0.14f},
       {-0.77f, 0.1f, 0.27f, 0.14f}, {0.91f, 0.25f, 0.5f, 0.45f}},
      {2.7f, 0.82f, {-2.6578324f, -3.8680062f, -4.4228487f, -5.0191717f}, {}, {0.05f, 1.62f, -0.38f, 0.25f},
       {1.05f, -0.72f, -0.08f, 0.59f}, {0.66f, -0.25f, 0.19f, -0.03f}, {0.22f, 0.73f, -0.05f, -0.35f},
       {-0.86f, 0.26f, 0.34f, -0.07f}, {-0.89f, 2.33f, 2.6f, -2.5f}},
      {0.5f, 0.67f, {-2.2471504f, -3.4545982f, -4.3050656f, -4.976234f}, {}, {0.11f, 1.95f, -0.49f, -0.28f},
       {0.65f, -0.22f, 0.15f, 0.06f}, {0.71f, -0.19f, 0.17f, -0.15f}, {0.73f, 0.4f, -0.23f, -0.24f},
       {-0.68f, 0.13f, 0.24f, -0.07f}, {1.04f, -0.56f, 0.34f, -0.27f}},
  };
  const int k = f.WAVCUR_MEAN_MODEL;
  // Other models need no fitted coefficients and leave f untouched. The index below relies on the
  // model codes being consecutive and in the order of the columns.
  if (k < WAVCUR_DATA13 || k > WAVCUR_GM79) return;
  const Column& c = cols[k - WAVCUR_DATA13];
  // DATA13 is a fit of the mean stress only: its maximum-stress and friction-law entries
  // stay as they are.
  f.WAVCUR_EXPJ = c.J;
  f.WAVCUR_B = c.b;
  f.WAVCUR_P = c.p;
  f.WAVCUR_Q = c.q;
  if (k == WAVCUR_DATA13) return;
  f.WAVCUR_EXPI = c.I;
  f.LOGFW = c.logfw;
  f.WAVCUR_A = c.a;
  f.WAVCUR_M = c.m;
  f.WAVCUR_N = c.n;
  // The other columns hold empty drag tables; copying them would overwrite LOGCD with zeros, which
  // means Cd = 1.
  if (k == WAVCUR_HT91) f.LOGCD = c.logcd;
}

// ---- Bedform roughness predictors ------------------------------------------------------

float FRIC_ROUGH_GRAIN(float d) { return 3.0f * d; }

float FRIC_ROUGH_RIPPLE(float height, float length) {
  // Roughness grows with height times steepness: 0.02 m by 0.14 m gives 0.023 m. The length counts
  // as at least the height, so a bedform without a length gives 8.01 times its height and one
  // without a height gives zero.
  return 8.01f * height * height / std::max(length, std::max(height, 1.0e-4f));
}

float FRIC_ROUGH_DUNE(float height, float length) {
  if (height <= 0.0f) return 0.0f;
  return 1.1f * height * (1.0f - std::exp(-25.0f * height / length));
}

float FRIC_ROUGH_TRANS_NIELSON(float d, float theta, float thetacr) {
  // Grains at rest add no roughness, and the test keeps the square root off negative values.
  return theta > thetacr ? 170.0f * d * std::sqrt(theta - thetacr) : 0.0f;
}

float FRIC_ROUGH_TRANS_WIBERG(float d, float Ts) {
  return 0.0038f * d * Ts / (1.0f + Ts * (0.0204f * std::log(100.0f * d * d) + 0.0709f * std::log(100.0f * d)));
}

float FRIC_ROUGH_TRANS_WILSONLOG(float g, float rhow, float rhos, float a, float b) {
  if (!(a > 0.001f && b >= 0.001f)) return 0.0f;
  // The fit needs rhos > rhow. Its three polynomials meet closely at x = -4 (about -9.11) and x =
  // -1 (about -5.31), so the roughness has no visible jump there; a changed coefficient has to
  // keep that.
  const float x = std::log(a * a / ((rhos / rhow - 1.0f) * g * b));
  float c;
  if (x < -4.0f)
    c = (0.0083f * x + 1.269405f) * x - 4.167248f;
  else if (x < -1.0f)
    c = (0.022333f * x + 1.376399f) * x - 3.95803f;
  else
    c = ((0.028461f * x + 0.086438f) * x + 1.461098f) * x - 3.907731f;
  return b * std::exp(c);
}

float FRIC_ROUGH_TRANS_WILSONSWART(float g, float rhow, float rhos, float a, float b) {
  if (!(a > 0.0f && b > 0.0f)) return 0.0f;
  // Same scheme as the formula above, but a enters linearly and the limits are -5 and -3, where
  // neighbouring polynomials agree to about 0.03.
  const float x = std::log(a / ((rhos / rhow - 1.0f) * g * b));
  float c;
  if (x < -5.0f)
    c = (0.03004f * x + 1.62956f) * x + 0.58184f;
  else if (x < -3.0f)
    c = (0.1411f * x + 2.70983f) * x + 3.23319f;
  else
    c = ((2.43875f * x + 19.85308f) * x + 56.02861f) * x + 51.59618f;
  return std::exp(c) * a * b / FRIC_TWOPI;
}

void FRIC_DUNE_VANRIJN(float h, float d, float Ts, float& height, float& length) {
  // The length is set before the depth test, so it is written even when no dune stands.
  length = 7.3f * h;
  if (h <= 0.0f) {
    height = 0.0f;
    return;
  }
  // Dunes exist only for 0 < Ts < 25: at or below zero the exponential factor is not positive,
  // above 25 the last one is negative, and the maximum returns zero. For h = 2 m, d = 0.5 mm and
  // Ts = 5 the height is 0.34 m and the length 14.6 m.
  height = std::max(0.0f, 0.11f * h * std::pow(d / h, 0.3f) * (1.0f - std::exp(-0.5f * Ts)) * (25.0f - Ts));
}

void FRIC_MEGARIPPLE(float h, float U, float Uw, float& height, float& length) {
  // Megaripples need a current between about 0.09 and 0.6 m/s and weak waves; a
  // negative base of the wave factor means none.
  const float wave = 0.5f - Uw;
  // A fractional power of a negative number is NaN, hence the floor on the depth here and the sign
  // test on the wave factor.
  const float hh = std::max(h, 0.0f);
  height = wave < 0.0f ? 0.0f
                       : std::max(0.0f, 0.3f * std::pow(hh, 0.6f) * (0.7f - std::exp(-4.0f * U)) * (0.6f - U) *
                                            std::pow(wave, 0.1f));
  length = std::max(std::min(h, 5.0f), 0.3f);
}

// Length comes before height here, the reverse of the other predictors. Both are plain float
// references, so swapped arguments would compile unnoticed.
void FRIC_RIPPLE_CURRENT_SOULSBY(float d, float& length, float& height) {
  length = 1000.0f * d;
  height = length / 7.0f;
}

void FRIC_RIPPLE_CURRENT_RAUDKIVI(float d, float& height, float& length) {
  length = 2.7489f * std::pow(d, 0.35f);
  height = 0.0129f * length * std::pow(d, -0.253f);
}

void FRIC_RIPPLE_WAVE_VANRIJN(float g, float s, float d, float Uw, float T, float& height, float& length) {
  const float R = (s - 1.0f) * g * d;
  const float A = Uw * T / FRIC_TWOPI;
  const float psi = R > 0.0f ? Uw * Uw / R : 0.0f;  // mobility number
  if (psi < 10.0f) {
    height = 0.22f * A;
    length = 1.25f * A;
  } else if (psi < 250.0f) {
    // The fits join the neighbouring branches: at a mobility of 10, q = 240 gives 0.22 A and 1.25
    // A, and at 250 both reach zero, the flat bed of sheet flow.
    const float q = 250.0f - psi;
    height = 2.8e-13f * std::pow(q, 5.0f) * A;
    length = 1.4e-6f * std::pow(q, 2.5f) * A;
  } else {
    height = 0.0f;
    length = 0.0f;
  }
}

namespace {

// Skin Shields numbers of waves and current over a flat bed of grain size d.
void sw_shields(float R, float d, float h, float U, float Uw, float A, float& thw, float& thc) {
  // The grain roughness is z0 = d/12, hence ks = 30 z0 = 2.5 d. Dividing the stress per unit
  // density by R = (s - 1) g d gives the Shields number.
  const float ks = 30.0f * d / 12.0f;
  const float fw = std::min(std::exp(5.213f * std::pow(A / ks, -0.194f) - 5.977f), 0.3f);
  thw = 0.5f * fw * Uw * Uw / R;
  const float Cd = FRIC_CONV_LENGTH2DRAG(d / 12.0f, h);
  thc = Cd * U * U / R;
}

// Equilibrium wave ripples from the excursion-to-grain ratio.
void sw_wave_equilibrium(float A, float d, float& eta, float& lambda) {
  const float D = A / d;
  if (D < 6000.0f) {
    // For D = 1000 the divisor is 1.16 and the height 0.15 of the length, so A = 0.2 m gives
    // ripples 0.17 m long and 0.026 m high.
    lambda = A / (1.0f + 0.00187f * D * (1.0f - std::exp(-std::pow(0.0002f * D, 1.5f))));
    eta = D > 0.0f ? 0.15f * lambda * (1.0f - std::exp(-std::pow(5000.0f / D, 3.5f))) : 0.0f;
  } else {
    // 9.2063 is the divisor of the other branch at D = 6000, so the length is continuous there;
    // the height drops from about 0.06 of the length to zero.
    lambda = A / 9.2063f;
    eta = 0.0f;
  }
}

// Equilibrium current ripples, flattened between the Shields numbers theta_1 and theta_2.
void sw_current_equilibrium(float d, float Dstar, float thc, float& eta, float& lambda) {
  lambda = d * (500.0f + 1881.0f * std::pow(Dstar, -1.5f));
  const float eta0 = 202.0f * d * std::pow(Dstar, -0.554f);
  float th1 = 0.916f, th2 = 1.25f;
  // Both limits join their constants at Dstar = 1.58 and fall for coarser grains. At Dstar = 4 the
  // ripples keep full height up to a Shields number of 0.27 and are washed out from 0.37, with a
  // linear decline between.
  if (Dstar > 1.58f) {
    th1 = 1.66f * std::pow(Dstar, -1.3f);
    th2 = 2.26f * std::pow(Dstar, -1.3f);
  }
  if (thc <= th1)
    eta = eta0;
  else if (thc <= th2)
    eta = eta0 * (th2 - thc) / (th2 - th1);
  else
    eta = 0.0f;
}

// Wave-dominated relaxation rate of height and length.
float sw_wave_rate(float Uw, float R) {
  const float p = std::pow(Uw * Uw / R, 1.07f);
  // The rate is dimensionless, counted per wave period, and levels off at 2.996 for strong waves.
  return 2.996f * p / (21700.0f + p);
}

// Moves x a share (1 - exp(-rate dt)) of the way towards its target.
float relax(float x, float target, float e) { return x + (target - x) * (1.0f - e); }

constexpr float TAU_MIN = 1.0e-6f;  // s: a state without size relaxes at once

}  // namespace

// Height, length and dir are both input and output: they carry the ripple state from call to call,
// and the time scale of the current branch depends on their old values.
void FRIC_RIPPLE_SOULSBYWHITEHOUSE(float g, float s, float d, float Dstar, float thetacr, float h, float U, float Uw,
                                   float T, float wdir, float Tbio, float& height, float& length, float& dir,
                                   float dt) {
  const float R = (s - 1.0f) * g * d;
  if (!(R > 0.0f)) return;
  const float A = Uw * T / FRIC_TWOPI;
  float thw, thc;
  sw_shields(R, d, h, U, Uw, A, thw, thc);
  // The old ripples stay as they are, relics of an earlier flow, even when dt is zero.
  if (thetacr >= std::max(thw, thc)) return;  // bed below the threshold of motion
  const bool wave_dominated = thw > thc;
  float eeq, leq;
  if (wave_dominated)
    sw_wave_equilibrium(A, d, eeq, leq);
  else
    sw_current_equilibrium(d, Dstar, thc, eeq, leq);
  // Without a time step there is nothing to relax over, so the equilibrium is taken at once.
  if (!(dt > 0.0f)) {
    height = eeq;
    length = leq;
    dir = wdir;
    return;
  }
  float tau, re, rl;
  if (wave_dominated) {
    tau = T;
    re = rl = sw_wave_rate(Uw, R);
  } else {
    // Larger ripples hold more sand and adjust more slowly. Past the threshold test thc exceeds
    // thetacr in this branch, so the power below has a positive base.
    tau = height * length / std::sqrt(R * d * d);
    const float x = std::pow(thc - thetacr, 1.5f);
    re = 20.0f * x / (2.5f + x);
    rl = 12.0f * x / (2.5f + x);
  }
  // The floor must come before the divisions by tau. The minimum rates that follow make the
  // exponent at least 1.6, so each call closes at least 1 - exp(-1.6) = 80 % of the gap.
  tau = std::max(tau, TAU_MIN);
  // Each call moves the state at least a fixed share of the way (exponent >= 1.6).
  re = std::max(re, 1.6f * tau / dt);
  rl = std::max(rl, 1.6f * tau / dt);
  float target = eeq, e;
  if (Tbio > 0.0f) {
    // Biological reworking flattens the ripples on the time scale Tbio.
    const float k = 1.0f / (5193.7f * Tbio) + re / tau;
    // Growth towards eeq and biological decay balance below eeq: if both rates are equal, the
    // target is half of eeq. Only the height is reworked; length and direction keep their own
    // rate.
    target = eeq * (re / tau) / k;
    e = std::exp(-dt * k);
  } else {
    e = std::exp(-dt * re / tau);
  }
  height = relax(height, target, e);
  const float e2 = std::exp(-dt * rl / tau);
  length = relax(length, leq, e2);
  dir = relax(dir, wdir, e2);
}

void FRIC_RIPPLE_CURRENT_SOULSBYWHITEHOUSE(float g, float s, float d, float Dstar, float thetacr, float h, float U,
                                           float& height, float& length, float dt) {
  const float R = (s - 1.0f) * g * d;
  if (!(R > 0.0f)) return;
  const float thc = FRIC_CONV_LENGTH2DRAG(d / 12.0f, h) * U * U / R;
  float eeq, leq;
  sw_current_equilibrium(d, Dstar, thc, eeq, leq);
  if (!(dt > 0.0f)) {
    height = eeq;
    length = leq;
    return;
  }
  // The same rate pairing as the combined predictor: height 20 x/(2.5 + x), length 12 x/(2.5 + x).
  const float tau = std::max(height * length / std::sqrt(R * d * d), TAU_MIN);
  // There is no early return below the threshold here: the excess is cut to zero, which keeps the
  // power real, and the minimum rate then moves the ripples alone.
  const float x = std::pow(std::max(thc - thetacr, 0.0f), 1.5f);
  const float re = std::max(20.0f * x / (2.5f + x), 1.6f * tau / dt);
  const float rl = std::max(12.0f * x / (2.5f + x), 1.6f * tau / dt);
  height = relax(height, eeq, std::exp(-dt * re / tau));
  length = relax(length, leq, std::exp(-dt * rl / tau));
}

// The two unnamed arguments are not used: wave ripples relax towards their equilibrium without a
// test for the threshold of motion.
void FRIC_RIPPLE_WAVE_SOULSBYWHITEHOUSE(float g, float s, float d, float, float, float Uw, float T, float& height,
                                        float& length, float dt) {
  const float R = (s - 1.0f) * g * d;
  if (!(R > 0.0f)) return;
  float eeq, leq;
  sw_wave_equilibrium(Uw * T / FRIC_TWOPI, d, eeq, leq);
  if (!(dt > 0.0f)) {
    height = eeq;
    length = leq;
    return;
  }
  const float tau = std::max(T, TAU_MIN);
  const float r = std::max(sw_wave_rate(Uw, R), 1.6f * tau / dt);
  const float e = std::exp(-dt * r / tau);
  height = relax(height, eeq, e);
  length = relax(length, leq, e);
}

// Fills b with one roughness per source (grains, dunes, megaripples, ripples, transport) and does
// not add them up. The grain roughness comes first, since the drag, Shields number and transport
// stage derived from it drive the rest. It needs rhos > rhow and d50 and nu above zero.
void FRIC_ROUGHNESS(const FRIC_DEF& f, float g, float rhos, float d50, float d90, float rhow, float nu, float h,
                    float U, float Uw, float T, float wdir, float cellsize, float dt, BEDFORM_POINT& b) {
  const float s = rhos / rhow;
  // Grains, and the skin Shields number and transport stage they give.
  b.RKSG = f.GRAIN_ROUGH_SCALE * FRIC_ROUGH_GRAIN(d90);
  const float Cd = FRIC_CONV_LENGTH2DRAG(b.RKSG / 30.0f, h);
  const float theta = Cd * rhow * U * U / ((rhos - rhow) * g * d50);
  const float Dstar = d50 * std::cbrt((s - 1.0f) * g) / std::pow(nu, 2.0f / 3.0f);
  const float thetacr = SHIELDS_SOULSBY(Dstar);
  // Zero at the threshold of motion, 1 at twice the threshold and -1 in still water.
  const float Ts = theta / thetacr - 1.0f;

  // Dunes as long as the cell or longer give no roughness.
  FRIC_DUNE_VANRIJN(h, d50, Ts, b.DUNEHGT, b.DUNELEN);
  // The cosine weight falls from 1 for dunes much shorter than the cell through 0.5 at half a cell
  // to 0 at a full cell. A cell size of zero counts as filled and switches the dune roughness off.
  const float fill = std::min(cellsize > 0.0f ? b.DUNELEN / cellsize : 1.0f, 1.0f);
  b.RKSD = f.DUNE_ROUGH_SCALE * FRIC_ROUGH_DUNE(b.DUNEHGT, b.DUNELEN) *
           (0.5f + 0.5f * std::cos(3.14159265f * fill));

  FRIC_MEGARIPPLE(h, U, Uw, b.MEGARIPHGT, b.MEGARIPLEN);
  b.RKSMR = f.MEGARIPPLE_ROUGH_SCALE * FRIC_ROUGH_RIPPLE(b.MEGARIPHGT, b.MEGARIPLEN);

  // Methods 1 to 3 give an instant equilibrium size, whereas method 4 advances the ripples already
  // stored in b. Any other code leaves them as they stand, and the roughness below is computed
  // from them.
  switch (f.RIPPLE_METHOD_CODE) {
    case 1: FRIC_RIPPLE_CURRENT_SOULSBY(d50, b.RIPLEN, b.RIPHGT); break;
    case 2: FRIC_RIPPLE_CURRENT_RAUDKIVI(d50, b.RIPHGT, b.RIPLEN); break;
    case 3: FRIC_RIPPLE_WAVE_VANRIJN(g, s, d50, Uw, T, b.RIPHGT, b.RIPLEN); break;
    case 4:
      FRIC_RIPPLE_SOULSBYWHITEHOUSE(g, s, d50, Dstar, thetacr, h, U, Uw, T, wdir, f.BEDFORM_TIME_SCALE, b.RIPHGT,
                                    b.RIPLEN, b.RIPDIR, dt);
      break;
    default: break;
  }
  b.RKSR = f.RIPPLE_ROUGH_SCALE * FRIC_ROUGH_RIPPLE(b.RIPHGT, b.RIPLEN);

  // With any other code RKSTC keeps the value it came in with.
  if (f.TRANSPORT_ROUGH_METHOD_CODE == 1)
    b.RKSTC = f.TRANSPORT_ROUGH_SCALE * FRIC_ROUGH_TRANS_NIELSON(d50, theta, thetacr);
  else if (f.TRANSPORT_ROUGH_METHOD_CODE == 2)
    b.RKSTC = f.TRANSPORT_ROUGH_SCALE * FRIC_ROUGH_TRANS_WIBERG(d50, Ts);
}
