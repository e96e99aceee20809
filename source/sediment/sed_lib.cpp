// Sediment formula library: grain size, settling and incipient motion.
#include "sediment/sed_lib.h"

#include <cmath>

float DIAM2DSTAR(float g, float nu, float s, float d) { return d * std::cbrt((s - 1.0f) * g / (nu * nu)); }

void DIAMLIM2DIAM(int n, const Array1<float>& lim, Array1<float>& diam) {
  for (int k = 1; k <= n; ++k) diam(k) = std::sqrt(lim(k) * lim(k + 1));
}

float FALLVEL_SOULSBY(float nu, float d, float dstar, float c) {
  const float d3 = dstar * dstar * dstar;
  return nu / d * (std::sqrt(107.3296f + 1.049f * std::pow(1.0f - c, 4.7f) * d3) - 10.36f);
}

float FALLVEL_WU_WANG(float nu, float sp, float d, float dstar) {
  const float M = 53.5f * std::exp(-0.65f * sp);
  const float N = 5.65f * std::exp(-2.5f * sp);
  const float n = 0.7f + 0.9f * sp;
  const float d3 = dstar * dstar * dstar;
  const float inner = std::pow(1.333333f * N / (M * M) * d3, 1.0f / n);
  return M * nu / (N * d) * std::pow(std::sqrt(0.25f + inner) - 0.5f, n);
}

float SHIELDS_SOULSBY(float dstar) {
  return 0.3f / (1.0f + 1.2f * dstar) + 0.055f * (1.0f - std::exp(-0.02f * dstar));
}

float SHIELDS_WUWANG(float dstar) {
  if (dstar < 1.5f) return 0.126f * std::pow(dstar, -0.44f);
  if (dstar < 10.0f) return 0.131f * std::pow(dstar, -0.55f);
  if (dstar < 20.0f) return 0.0685f * std::pow(dstar, -0.27f);
  if (dstar < 40.0f) return 0.0173f * std::pow(dstar, 0.19f);
  if (dstar < 150.0f) return 0.0115f * std::pow(dstar, 0.3f);
  return 0.052f;
}
