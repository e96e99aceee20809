// Forchheimer coefficients of rubble mounds.
#include "structures/struct_lib.h"

#include <cmath>

// Four formulas each turn rock size, and for some porosity, viscosity and gravity, into the two
// drag coefficients, written through the last two references. The two selectors at the end call
// one of them by a method code held as a float.
void RUBBLE_SIDIROPOULOU(float d, float n, float& a, float& b) {
  // Cubed below to give d^-1.5: d = 0.25 makes rsd 2 and the factor 8. d must be above zero.
  const float rsd = 1.0f / std::sqrt(d);
  a = 0.00333f * rsd * rsd * rsd * std::pow(n, 0.06f);
  b = 0.194f * std::pow(d, -1.265f) * std::pow(n, -1.14f);
}

void RUBBLE_KADLEC(float nu, float g, float d, float n, float& a, float& b) {
  // Porosity 1 makes both coefficients zero, and porosity 0 divides by zero.
  a = 255.0f * nu * (1.0f - n) / (g * std::pow(n, 3.7f) * d * d);
  b = 2.0f * (1.0f - n) / (g * n * n * n * d);
}

void RUBBLE_WARD(float nu, float g, float d, float& a, float& b) {
  a = 360.0f * nu / (g * d * d);
  b = 10.44f / (g * d);
}

void RUBBLE_METHOD4(float nu, float d, float n, float& a, float& b) {
  a = nu * n / d;
  b = n * n / std::sqrt(d);
}

bool RUBBLE_COEFFS_FLAT(float method, float nu, float g, float d, float n, float& a, float& b) {
  a = b = 0.0f;
  if (method == 1.0f)
    RUBBLE_SIDIROPOULOU(d, n, a, b);
  else if (method == 2.0f)
    RUBBLE_KADLEC(nu, g, d, n, a, b);
  else if (method == 3.0f)
    RUBBLE_WARD(nu, g, d, a, b);
  else if (method == 4.0f)
    RUBBLE_METHOD4(nu, d, n, a, b);
  else
    return false;
  return true;
}

void RUBBLE_COEFFS_BLOCK(float method, float nu, float g, float d, float n, float& a, float& b) {
  if (method == 2.0f)
    RUBBLE_KADLEC(nu, g, d, n, a, b);
  else if (method == 3.0f)
    RUBBLE_WARD(nu, g, d, a, b);
  else
    RUBBLE_SIDIROPOULOU(d, n, a, b);
}
