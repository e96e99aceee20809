// The wave model's dispersion relation with a current, as its solution and the
// coupling use it.
#pragma once

// Phase speed c, group speed cg, intrinsic angular frequency sigr and wave number k of
// waves of absolute angular frequency sigma (rad/s) and direction theta (radians, on the
// axes of the current u, v) in depth d (m), g = 9.806. The start is the explicit
// no-current wave number; with a current of at least 0.01 m/s that is not nearly
// across the waves, Newton steps on (sigma - k U)^2 = g k tanh(k d), U = u cos(theta) +
// v sin(theta), to a relative change below 1e-5 (at most 40). A flat derivative, k d
// outside (0, 30), k below 1e-5, 40 steps or blocked waves (U + cg <= 0) give the
// no-current values.
void WCCG(float theta, float d, float u, float v, float sigma, float& c, float& cg, float& sigr, float& k);
