// The dispersion relation with a current.
#include "waves/wave_dispersion.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float G = 9.806f;

// Intrinsic frequency, phase and group speed of wave number k in depth d.
void speeds(float k, float d, float& sigr, float& c, float& cg) {
  const float kd = std::min(k * d, 10.0f);
  sigr = std::sqrt(G * k * std::tanh(kd));
  c = sigr / k;
  // The sinh argument stops at 10 to avoid overflow while k d stays uncapped: k d = 20 gives 20 /
  // 11013, so cg is nearly c / 2.
  cg = (k * d / std::sinh(std::min(2.0f * kd, 10.0f)) + 0.5f) * c;
}

}  // namespace

void WCCG(float theta, float d, float u, float v, float sigma, float& c, float& cg, float& sigr, float& k) {
  const float x = sigma * std::sqrt(d / G);
  // Small x gives k0 = x / d, the shallow limit sigma / sqrt(g d); large x gives the deep limit
  // sigma^2 / g.
  const float k0 = x * x / std::pow(1.0f - std::exp(-std::pow(x, 2.5f)), 0.4f) / d;
  const auto no_current = [&] {
    k = k0;
    speeds(k0, d, sigr, c, cg);
    // k0 is an approximate fit, so sigr and c are reset to match sigma exactly; cg keeps the value
    // from speeds.
    sigr = sigma;
    c = sigma / k0;
  };
  const float speed = std::sqrt(u * u + v * v);
  // A cosine below 0.5 means a current 60 to 120 degrees off the wave direction.
  if (speed < 0.01f || std::fabs(std::cos(theta - std::atan2(v, u))) < 0.5f) return no_current();
  const float ut = u * std::cos(theta) + v * std::sin(theta);
  float kn = k0;
  for (int it = 1;; ++it) {
    if (it > 40) return no_current();
    const float kd = kn * d;
    // The negated test also catches a NaN step, which never counts as done.
    if (!(kd > 0.0f && kd < 30.0f) || kn < 1.0e-5f) return no_current();
    const float th = std::tanh(kd);
    const float w = sigma - kn * ut;
    const float f = w * w - G * kn * th;
    const float df = -2.0f * ut * w - G * th - G * kd * (1.0f - th * th);
    if (std::fabs(df) < 1.0e-10f) return no_current();
    const float next = kn - f / df;
    const bool done = std::fabs(next - kn) < 1.0e-5f * std::fabs(kn);
    kn = next;
    if (done) break;
  }
  if (!(kn >= 1.0e-5f) || !(kn * d > 0.0f && kn * d < 30.0f)) return no_current();
  k = kn;
  speeds(k, d, sigr, c, cg);
  if (ut + cg <= 0.0f) return no_current();
}
