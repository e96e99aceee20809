// Formulas of linear wave theory shared by the spectral wave model and the flow side of
// the coupling. Pure functions of their arguments; no state.
#pragma once

// Depth-limited wave height Hmax (m) of water depth h (m) and wave number k (rad/m):
//   Hmax = 0.88 / max(k, 1e-6) tanh(gamma k h / 0.88),  gamma = max(0.64, 0.29 + 0.76 k h).
// The second argument (the bed slope) does not enter.
void WAVE_HMAX(float h, float slope, float k, float& hmax);
