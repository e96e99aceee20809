// Wave formulas on the flow grid: random-wave breaking and dissipation, and the
// dispersion relation with a current.
#include "waves/wave_flowgrid_lib.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "waves/wave_lib.h"

namespace {

constexpr float TWO_PI = 6.2831855f;
constexpr float SQRT2 = 1.4142135f;

}  // namespace

void BRKWAVRATIO(float h, float Hrms, float L, float gamma, float& Qb) {
  // No waves: no height, or no wave length where the wave fields hold none.
  if (!(Hrms > 0.0f) || !(L > 0.0f)) {
    Qb = 0.0f;
    return;
  }
  const float k = TWO_PI / L;
  const float hmax = 0.88f / k * std::tanh(gamma * k * h / 0.88f);
  const float r = hmax / Hrms;
  Qb = std::exp(-r * r);
}

void WAVEBREAKING(const Model& m, const Array1<float>& WHGT, const Array1<float>& WPER, const Array1<float>& WDIR,
                  const Array1<float>& H, const Array1<float>& U, const Array1<float>& V, Array1<float>& QB,
                  Array1<float>& CBR) {
  const GEO_DEF& g = m.geo;
  const float ramp = std::sqrt(std::max(m.time.RAMP_FACTOR, 0.00001f));
  for (int i = 1; i <= g.NCELLS; ++i) {
    // No waves (no height or period, or a dry cell): no breaking.
    if (!(WHGT(i) > 0.0f) || !(WPER(i) > 0.0f) || !(H(i) > 0.0f)) {
      QB(i) = CBR(i) = 0.0f;
      continue;
    }
    const float k = WAVENUMBER(m.flow.GRAV, TWO_PI / WPER(i), WDIR(i), H(i), U(i), V(i));
    // Bed slope along the waves and the depth-limited height.
    const float s = g.DZBX(i) * std::cos(WDIR(i)) + g.DZBY(i) * std::sin(WDIR(i));
    float hmax = 0.0f;
    WAVE_HMAX(H(i), s, k, hmax);
    // The coupling ramps the significant height in; the breaking sees the full rms height.
    const float hrms = WHGT(i) / (SQRT2 * ramp);
    float d = 0.0f;
    int ibrk = 0;
    WAVEBREAK_BJ78(hmax, hrms, 1.0f / WPER(i), QB(i), d, ibrk, CBR(i));
  }
}

float WAVE_DISS(const Model& m, float h, float H, float T, float L) {
  if (!(H > 0.0f) || !(L > 0.0f) || !(T > 0.0f)) return 0.0f;
  const float hmax = 0.14f * L * std::tanh((TWO_PI * h / L) * 0.78f / 0.88f);
  const float hr = H / SQRT2;
  const float b = hr * hr / (hmax * hmax);
  // The fit exceeds 1 above b = 1.031: at most every wave breaks.
  const float qb = std::min(std::exp((0.9698f * b - 1.0f) / (0.6574f * b)), 1.0f);
  if (qb < 0.5f) return 0.0f;
  return 0.25f * qb * m.flow.RHOW * m.flow.GRAV / T * hmax * hmax;
}

void WCCG3(float theta, float h, float u, float v, float omega, float& C, float& Cg, float& sigma, float& k) {
  const float uk = u * std::cos(theta) + v * std::sin(theta);
  float k0 = 0.0f;
  WAVENUMBER_STATUS st = WAVENUMBER_STATUS::OK;
  k = WAVENUMBER_NEWTON(9.806f, omega, uk, h, 0.0001f, 10, 2.5f, k0, st);
  if (st == WAVENUMBER_STATUS::BLOCKED) {
    const std::vector<std::string> a = WAVENUMBER_ARGUMENT_LINES(omega, theta, h, u, v);
    DIAG_PRINT_WARNING("Wave blocking detected in wavenumber", a[0], a[1], a[2], a[3], a[4]);
  } else if (st == WAVENUMBER_STATUS::NAN_STEP) {
    const std::vector<std::string> a = WAVENUMBER_ARGUMENT_LINES(omega, theta, h, u, v);
    DIAG_PRINT_ERROR("Calculated NaN value for wk in wavenumber", a[0], a[1], a[2], a[3], a[4]);
  }
  sigma = omega - uk * k;
  C = sigma / k;
  const float kh = k * h;
  Cg = (kh / std::sinh(2.0f * std::min(kh, 10.0f)) + 0.5f) * C;
}
