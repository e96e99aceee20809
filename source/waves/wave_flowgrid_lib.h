// Wave formulas the flow side evaluates on its own grid: breaking of random waves, their
// dissipation, and the dispersion relation with a current.
#pragma once

#include "utilities/array.h"

struct Model;

// Fraction of breaking waves of rms height Hrms in depth h for wave length L and breaker
// index gamma: Qb = exp(-(Hmax/Hrms)^2) with k = 2 pi / L and
// Hmax = (0.88 / k) tanh(gamma k h / 0.88). No waves (Hrms <= 0, or a wave
// length of 0 or less) give 0.
void BRKWAVRATIO(float h, float Hrms, float L, float gamma, float& Qb);

// Fraction of breaking waves QB and breaking coefficient CBR (the relative dissipation
// rate) of every active cell by Battjes and Janssen (1978): the wave number of the
// current, the depth-limited height of the depth and of the bed slope along the waves,
// and the rms height WHGT / (sqrt 2 sqrt(r)) with the start-up ramp r (at least 1e-5)
// taken back out. WDIR is the wave direction in radians on the grid's axes.
void WAVEBREAKING(const Model& m, const Array1<float>& WHGT, const Array1<float>& WPER, const Array1<float>& WDIR,
                  const Array1<float>& H, const Array1<float>& U, const Array1<float>& V, Array1<float>& QB,
                  Array1<float>& CBR);

// Breaking dissipation (W/m^2) of the bore model of random waves of height H and period
// T in depth h, wave length L: Hmax = 0.14 L tanh((2 pi h / L) 0.78 / 0.88),
// b = (H / sqrt 2)^2 / Hmax^2, Qb = exp((0.9698 b - 1) / (0.6574 b)) and
// D = rho g Qb Hmax^2 / (4 T), none below Qb = 0.5 (nor without waves).
float WAVE_DISS(const Model& m, float h, float H, float T, float L);

// Phase speed C, group speed Cg, intrinsic angular frequency sigma and wave number k of
// waves of direction theta (radians) and absolute angular frequency omega on depth h
// and current (u, v): (omega - k Uk)^2 = g k tanh(k h), g = 9.806, at most 10 Newton
// steps to 1e-4 (1/m). Blocked waves (an iterate outside 1e-6..1e6) take 2.5 times the
// current-free start with the warning "Wave blocking detected in wavenumber"; an
// iterate that is not a number stops the run.
void WCCG3(float theta, float h, float u, float v, float omega, float& C, float& Cg, float& sigma, float& k);
