// Gridded wind and pressure fields: the pieces of their evaluation built so far.
#pragma once

// Time interpolation of a field between its two time levels (T1, A1) and (T2, A2),
// scaled by the ramp R, for the N cells: R A1 up to T1, R A2 after T2, linear between.
// With B given, the y components (B1, B2) likewise.
void INTERP_MET2HR(float T, float T1, float T2, float R, int N, float* A, const float* A1, const float* A2,
                   float* B = nullptr, const float* B1 = nullptr, const float* B2 = nullptr);
