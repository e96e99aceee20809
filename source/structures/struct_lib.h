// Forchheimer coefficients of flow through a rubble mound: the hydraulic gradient
// through the porous structure is A u + B u |u|, u the flow velocity (m/s), with A (s/m)
// and B (s2/m2) from the rock diameter d (m) and the porosity n. Pure functions in single
// precision, safe to call from parallel loops.
#pragma once

// Sidiropoulou: A = 0.00333 d^-1.5 n^0.06, B = 0.194 d^-1.265 n^-1.14.
void RUBBLE_SIDIROPOULOU(float d, float n, float& a, float& b);
// Kadlec: A = 255 nu (1 - n) / (g n^3.7 d^2), B = 2 (1 - n) / (g n^3 d), with the
// kinematic viscosity nu (m2/s) and gravity g (m/s2).
void RUBBLE_KADLEC(float nu, float g, float d, float n, float& a, float& b);
// Ward: A = 360 nu / (g d^2), B = 10.44 / (g d).
void RUBBLE_WARD(float nu, float g, float d, float& a, float& b);
// The fourth method of the flat rubble-mound card: A = nu n / d, B = n^2 / sqrt(d).
void RUBBLE_METHOD4(float nu, float d, float n, float& a, float& b);

// The coefficients by method code. The flat rubble-mound card knows the methods 1
// Sidiropoulou, 2 Kadlec, 3 Ward and 4 (above), compared exactly; another code gives
// false and leaves A and B at 0. The rubble-mound block takes 2 Kadlec, 3 Ward and every
// other value Sidiropoulou.
bool RUBBLE_COEFFS_FLAT(float method, float nu, float g, float d, float n, float& a, float& b);
void RUBBLE_COEFFS_BLOCK(float method, float nu, float g, float d, float n, float& a, float& b);
