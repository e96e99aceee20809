// Wave formulas of linear theory and of random-wave breaking.
#include "waves/wave_lib.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/math_lib.h"

namespace {

constexpr float TWO_PI = 6.2831855f;
constexpr float PI_SP = 3.1415927f;

// Abramowitz and Stegun's three-term approximations of the complete elliptic integrals
// K and E in the complementary parameter m1 = 1 - m.
float elliptic_k(float m1) {
  // Needs m1 above zero, because log(m1) runs to minus infinity there. At m1 = 1 the log term
  // vanishes and the sum is 1.5707963, a quarter circle.
  return 1.3862944f + 0.1119723f * m1 + 0.0725296f * m1 * m1 -
         (0.5f + 0.1213478f * m1 + 0.0288729f * m1 * m1) * std::log(m1);
}
float elliptic_e(float m1) {
  return 1.0f + 0.4630151f * m1 + 0.1077812f * m1 * m1 - (0.2452727f * m1 + 0.0412496f * m1 * m1) * std::log(m1);
}

// The three outputs of a breaking model that breaks (fraction above 0.02), or zeros.
void breaking_outputs(float Qb, float D, float Hrms, float& QbOut, float& DOut, int& IBRK, float& DRATE) {
  // A fraction of exactly 0.02 still counts as no breaking. The division by Hrms squared relies on
  // the callers having returned early for tiny heights.
  if (Qb > 0.02f) {
    QbOut = Qb;
    DOut = D;
    IBRK = 1;
    DRATE = -0.8154944f * D / (Hrms * Hrms);
  } else {
    QbOut = DOut = DRATE = 0.0f;
    IBRK = 0;
  }
}

}  // namespace

float WAVENUMBER_NEWTON(float g, float sigma, float Uk, float h, float tol, int maxit, float blocked, float& k0,
                        WAVENUMBER_STATUS& status) {
  status = WAVENUMBER_STATUS::OK;
  // Start without current (Guo's explicit approximation), then blended towards the
  // Doppler-shifted deep-water value.
  const float y = sigma * std::sqrt(h / g);
  // Needs sigma and h above zero, since y = 0 gives 0 / 0. For small y the divisor tends to y,
  // leaving the shallow-water k0 h = y; for large y it tends to 1, leaving the deep-water y^2.
  k0 = y * y / std::pow(1.0f - std::exp(-std::pow(y, 2.4908f)), 0.4015f) / h;
  const float w0 = sigma - k0 * Uk;
  // With Uk = 0 the second term is close to k0 itself, so the blend hardly moves the start; only a
  // current shifts it.
  float k = 0.3f * k0 + 0.7f * w0 * w0 / (g * std::tanh(k0 * h));
  // Newton steps on g k tanh(k h) - (sigma - k U)^2 = 0.
  float knew = k;
  for (int it = 1; it <= maxit; ++it) {
    const float w = sigma - k * Uk, t = std::tanh(k * h);
    // The divisor is the derivative of the residual in k; 1 - t^2 stands for 1 / cosh^2(k h).
    knew = k - (g * k * t - w * w) / (2.0f * Uk * w + g * (t + (1.0f - t * t) * k * h));
    // A NaN fails both comparisons and falls through to the isnan test below, while an infinite
    // step is caught here as blocked.
    if (knew < 1.0e-6f || knew > 1.0e6f) {  // no physical solution: blocked waves
      status = WAVENUMBER_STATUS::BLOCKED;
      return blocked * k0;
    }
    if (std::isnan(knew)) {
      status = WAVENUMBER_STATUS::NAN_STEP;
      return k0;
    }
    if (std::fabs(knew - k) < tol) return knew;
    k = knew;
  }
  // Running out of steps is not flagged: the last iterate goes back with status OK.
  return knew;
}

float WAVENUMBER_SOLVE(float g, float sigma, float theta, float h, float u, float v, float tol, bool& nan) {
  float k0 = 0.0f;
  WAVENUMBER_STATUS st = WAVENUMBER_STATUS::OK;
  const float k =
      WAVENUMBER_NEWTON(g, sigma, u * std::cos(theta) + v * std::sin(theta), h, tol, 6, 2.0f, k0, st);
  // Only the NaN case is passed on; to the caller a blocked wave looks like a solved one.
  nan = st == WAVENUMBER_STATUS::NAN_STEP;
  return k;
}

std::vector<std::string> WAVENUMBER_ARGUMENT_LINES(float sigma, float theta, float h, float u, float v) {
  return {(ListDirected() << "wa=" << sigma).str(), (ListDirected() << "wd=" << theta).str(),
          (ListDirected() << "h=" << h).str(), (ListDirected() << "u=" << u).str(),
          (ListDirected() << "v=" << v).str()};
}

void WAVENUMBER_NAN_MESSAGE(float sigma, float theta, float h, float u, float v) {
  DiagFileHold hold;
  std::vector<std::string> lines = WAVENUMBER_ARGUMENT_LINES(sigma, theta, h, u, v);
  lines.insert(lines.begin(), (ListDirected() << "ERROR: Calculated NaN value for wk in wavenumber").str());
  diag_write_block(lines);
}

float WAVENUMBER(float g, float sigma, float theta, float h, float u, float v, float tol) {
  bool nan = false;
  const float k = WAVENUMBER_SOLVE(g, sigma, theta, h, u, v, tol, nan);
  if (nan) WAVENUMBER_NAN_MESSAGE(sigma, theta, h, u, v);
  return k;
}

float WAVELENGTH(float g, float sigma, float theta, float h, float u, float v, float tol) {
  // A blocked wave has k = 2 k0, so its length comes out as half that of the current-free start.
  return TWO_PI / WAVENUMBER(g, sigma, theta, h, u, v, tol);
}

float WAVEORB_LINEAR(float h, float H, float T, float L) {
  // The cap keeps sinh finite in deep water, so the velocity stays small but above zero.
  const float kh = std::min(TWO_PI * h / L, 10.0f);
  return PI_SP * std::min(H, 0.78f * h) / (std::max(T, 2.0f) * std::sinh(kh));
}

float WAVEORBREP_SS87(float g, float h, float H, float T) {
  const float Tn = std::sqrt(h / g);
  return 0.19f * (1.0f + std::tanh(1.34f - 7.76f * Tn / T)) * H / Tn;
}

void WAVEORBREP_JONSWAP(float g, float H, float Tp, float theta, float gamma, float h, float u, float v, float& Urep,
                        float* Tu) {
  const float fp = 1.0f / Tp;
  const float alpha = 0.20519374f * H * H * fp * fp * fp * fp;
  float m0 = 0.0f, m1 = 0.0f;
  for (int n = 0; n <= 96; ++n) {
    const float r = 0.2f + 0.05f * static_cast<float>(n), f = r * fp;
    // Each bin has its own solve, and each can write the NaN report, so the serial-callers rule of
    // WAVENUMBER holds here too.
    const float k = WAVENUMBER(g, TWO_PI * f, theta, h, u, v);
    // Spectral width 0.07 below the peak and 0.09 above it (2 sigma^2).
    const float w = r > 1.0f ? 0.0162f : 0.0098f;
    // At r = 0.2 the exponent is -1.25 / 0.0016 = -781, which underflows to zero, so the lowest
    // bins add nothing.
    const float S = alpha * std::pow(f, -5.0f) * std::exp(-1.25f / (r * r * r * r)) *
                    std::pow(gamma, std::exp(-(r - 1.0f) * (r - 1.0f) / w));
    const float transfer = TWO_PI * f / std::sinh(k * h);
    const float Su = S * transfer * transfer;
    m0 += Su;
    m1 += f * Su;
  }
  // 0.05 fp is the bin width, left out of both sums and applied once here; in the ratio m0 / m1 it
  // cancels.
  Urep = std::sqrt(2.0f * 0.05f * fp * m0);
  if (Tu) *Tu = m0 / m1;
}

void WAVE_HMAX(float h, float, float k, float& Hmax) {
  // The floor of 0.64 holds up to k h = 0.35 / 0.76, about 0.46. In shallow water Hmax then tends
  // to 0.64 h, in deep water to 0.88 / k.
  const float gamma = std::max(0.64f, 0.29f + 0.76f * k * h);
  Hmax = (0.88f / std::max(k, 1.0e-6f)) * std::tanh(gamma * k * h / 0.88f);
}

void WAVEBREAK_BJ78(float Hmax, float Hrms, float fp, float& Qb, float& D, int& IBRK, float& DRATE) {
  if (Hrms < 1.0e-4f) {
    Qb = D = DRATE = 0.0f;
    IBRK = 0;
    return;
  }
  // The two branches meet: at Hrms = Hmax the formula gives 15.7053 exp(-2.754) = 1. At Hrms =
  // Hmax / 2 it gives about 0.015, below the 0.02 limit, so no breaking is reported. The first
  // branch also keeps Hmax = 0 out of the division.
  const float qb = Hrms >= Hmax ? 1.0f : 15.7053f * std::exp(-2.754f / std::pow(Hrms / Hmax, 1.342f));
  const float d = -2.4525f * fp * qb * Hmax * Hmax;  // 2.4525 = 9.81 / 4
  breaking_outputs(qb, d, Hrms, Qb, D, IBRK, DRATE);
}

void WAVEBREAK_JB07(float h, float Hmax, float Hrms, float fp, float& Qb, float& D, int& IBRK, float& DRATE) {
  if (Hrms < 1.0e-4f) {
    Qb = D = DRATE = 0.0f;
    IBRK = 0;
    return;
  }
  const float R = Hmax / Hrms;
  // 0.75225276 = 4 / (3 sqrt(pi)).
  const float qb = std::clamp(1.0f + 0.75225276f * (R * R * R + 1.5f * R) * std::exp(-R * R) - ERF(R), 0.0f, 1.0f);
  const float d = -2.601269f * fp * qb * Hrms * Hrms * Hrms / std::max(h, 1.0e-4f);  // 3 sqrt(2) 9.81 / 16
  breaking_outputs(qb, d, Hrms, Qb, D, IBRK, DRATE);
}

void CNOIDAL_SOL(float g, float H, float h, float T, float& Ur, float& L, float& c, float& VARN) {
  const float L0 = T * std::sqrt(g * h);
  L = std::sqrt(1.0f + H / h) * L0;
  Ur = H * L * L / (h * h * h);
  // Start from K = ln(4 / sqrt(m1)), the limit for small m1, with m taken as 1. Ur = 26 gives K =
  // 2.208 and m1 = 0.19; below Ur of about 10.2 the cap at 1 takes over.
  float m1 = std::min(std::exp(2.0f * (1.3862944f - std::sqrt(0.1875f * Ur))), 1.0f);
  float m = 1.0f - m1, K = elliptic_k(m1), E = elliptic_e(m1), G = 0.0f;
  for (int i = 1; i <= 10; ++i) {
    // Newton step on (1 - m1) - 3 Ur / (16 K^2).
    const float F = (1.0f - m1) - 0.1875f * Ur / (K * K);
    // Derivative of elliptic_k with respect to m1; it must follow any change to the coefficients
    // there.
    const float dK = 0.1119723f + 0.1450592f * m1 - (0.1213478f + 0.0577458f * m1) * std::log(m1) -
                     (0.5f + 0.1213478f * m1 + 0.0288729f * m1 * m1) / m1;
    // Ur is held constant in this derivative, though it depends on m1 through L; it is renewed
    // after the step.
    const float Fp = -1.0f + 0.375f * (Ur / (K * K * K)) * dK;
    m1 = std::min(m1 - F / Fp, 1.0f);
    m = 1.0f - m1;
    K = elliptic_k(m1);
    E = elliptic_e(m1);
    // The order matters: G needs the new m1, L needs G, and Ur needs L for the next step.
    G = (H / h) * (2.0f / m - 1.0f - 3.0f * E / (m * K));
    L = std::sqrt(1.0f + G) * L0;
    const float previous = Ur;
    Ur = H * L * L / (h * h * h);
    diag_write_screen({(ListDirected() << "i = " << i << ", em1 = " << m1 << ", Ur = " << Ur).str()});
    // Convergence is judged on the relative change of Ur, at 0.1 percent, not on m1.
    if (std::fabs(previous - Ur) / std::fabs(Ur) <= 0.001f) break;
  }
  // Uses the G of the last step, so c equals L / T.
  c = std::sqrt(g * h * (1.0f + G));
  const float q = ((3.0f * m - 5.0f) * m + 2.0f + (4.0f * m - 2.0f) * E / K) / 3.0f - (1.0f - E / K - m) * (1.0f - E / K - m);
  VARN = std::min(q / (m * m), 0.125f);
}
