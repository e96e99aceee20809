// Wave formulas of linear theory and of random-wave breaking, shared by the flow side
// of the coupling and the spectral wave model: the wave number and length with the
// Doppler shift of a current, bottom orbital velocities, the depth-limited wave height,
// two breaking models and a first-order cnoidal wave. Pure functions of their
// arguments; g is the gravity the caller's formulas use (the flow block's), while the
// breaking formulas carry g = 9.81 in their constants.
//
// Symbols: h depth (m), H wave height (m), Hrms root-mean-square height (m), T period
// (s), sigma absolute angular frequency (rad/s), theta wave direction (radians) on the
// axes of the current u, v (m/s), k wave number (1/m), L wave length (m), fp peak
// frequency (Hz).
#pragma once

#include <string>
#include <vector>

// Outcome of the Newton solve of the dispersion relation.
enum class WAVENUMBER_STATUS { OK, BLOCKED, NAN_STEP };
// Wave number of (sigma - k Uk)^2 = g k tanh(k h) for the current Uk along the wave:
// the current-free start k0 = x^2 / (1 - exp(-x^2.4908))^0.4015 / h, x = sigma sqrt(h/g)
// (returned), the start 0.7 (sigma - k0 Uk)^2 / (g tanh(k0 h)) + 0.3 k0, then at most
// `maxit` Newton steps until two iterates differ by less than `tol`. An iterate outside
// 1e-6..1e6 (blocked waves) returns `blocked` k0, one that is not a number k0, each with
// its status.
float WAVENUMBER_NEWTON(float g, float sigma, float Uk, float h, float tol, int maxit, float blocked, float& k0,
                        WAVENUMBER_STATUS& status);
// The five lines "wa=", "wd=", "h=", "u=", "v=" (list-directed) of the reports of the
// wave-number solvers.
std::vector<std::string> WAVENUMBER_ARGUMENT_LINES(float sigma, float theta, float h, float u, float v);

// Wave number of (sigma - k U)^2 = g k tanh(k h), U = u cos(theta) + v sin(theta): the
// explicit start of Guo without current, one blend towards the current, then at most
// six Newton steps to the absolute tolerance `tol` (1/m). Waves without a physical
// solution (blocked by an opposing current) get twice the start value; a step that is
// not a number gives the start value and sets `nan` (the caller reports it).
float WAVENUMBER_SOLVE(float g, float sigma, float theta, float h, float u, float v, float tol, bool& nan);
// The same, reporting a step that is not a number on the screen and in the diagnostic
// file ("ERROR: Calculated NaN value for wk in wavenumber" and the arguments). Serial
// callers only.
float WAVENUMBER(float g, float sigma, float theta, float h, float u, float v, float tol = 0.001f);
// The report of WAVENUMBER for a step that was not a number.
void WAVENUMBER_NAN_MESSAGE(float sigma, float theta, float h, float u, float v);
// L = 2 pi / WAVENUMBER.
float WAVELENGTH(float g, float sigma, float theta, float h, float u, float v, float tol = 0.001f);

// Linear bottom orbital velocity pi H / (T sinh(k h)) with H at most 0.78 h, T at least
// 2 s and k h = 2 pi h / L at most 10.
float WAVEORB_LINEAR(float h, float H, float T, float L);
// Representative bottom orbital velocity of Soulsby and Smallman (1986/87):
// 0.19 (1 + tanh(1.34 - 7.76 Tn / T)) H / Tn, Tn = sqrt(h / g).
float WAVEORBREP_SS87(float g, float h, float H, float T);
// Representative orbital velocity of a JONSWAP spectrum of height H, peak period Tp and
// peak enhancement gamma, summed over 97 bins f / fp = 0.2 .. 5; Tu the mean period of
// the velocity spectrum when asked for.
void WAVEORBREP_JONSWAP(float g, float H, float Tp, float theta, float gamma, float h, float u, float v, float& Urep,
                        float* Tu = nullptr);

// Depth-limited height Hmax = 0.88 / k tanh(gamma k h / 0.88), gamma =
// max(0.64, 0.29 + 0.76 k h) (k at least 1e-6). The second argument is not used.
void WAVE_HMAX(float h, float unused, float k, float& Hmax);

// Random-wave breaking of Battjes and Janssen (1978), explicit breaking fraction: Qb,
// the dissipation per unit density D (m3/s3, negative), the breaking flag and the
// relative rate DRATE = -D / (9.81 Hrms^2 / 8); all zero below Hrms 1e-4 or at a
// fraction of 0.02 or less.
void WAVEBREAK_BJ78(float Hmax, float Hrms, float fp, float& Qb, float& D, int& IBRK, float& DRATE);
// Breaking of Janssen and Battjes (2007), with the same outputs and limits.
void WAVEBREAK_JB07(float h, float Hmax, float Hrms, float fp, float& Qb, float& D, int& IBRK, float& DRATE);

// First-order cnoidal wave of height H on depth h with period T: the Ursell number Ur,
// length L, celerity c and the surface variance over H^2, VARN (1/8 for sinusoidal
// waves), from at most ten Newton steps on m K(m)^2 = 3 Ur / 16, each reported on the
// screen.
void CNOIDAL_SOL(float g, float H, float h, float T, float& Ur, float& L, float& c, float& VARN);
