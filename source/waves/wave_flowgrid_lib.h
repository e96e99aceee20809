// Wave formulas the flow side evaluates on its own grid.
#pragma once

// Fraction of breaking waves of rms height Hrms in depth h for wave length L and breaker
// index gamma: Qb = exp(-(Hmax/Hrms)^2) with k = 2 pi / L and
// Hmax = (0.88 / k) tanh(gamma k h / 0.88). No waves (Hrms <= 0, or a wave
// length of 0 or less) give 0.
void BRKWAVRATIO(float h, float Hrms, float L, float gamma, float& Qb);
