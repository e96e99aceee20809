// Scheme functions of the convection schemes: the convection-diffusion coefficient
// functions with which the assemblers build the off-diagonal coefficients ACOEF, and
// the normalised-variable functions of the higher-order scalar schemes.
//
// Every function is pure (no state, no shared data, no messages) and may be called
// from all threads of a parallel loop at once. The assemblers and the deferred
// corrections receive them as function pointers, so the scheme is chosen once per pass
// and not per face.
//
// Coefficient functions f(D, F): D the diffusion conductance of a face (>= 0), F the
// face flux (positive out of the cell); the result is the coefficient of the neighbour
// across the face. The four non-zero ones have the form D A(|F|, D) + max(0, -F), so
// the coefficient seen from the other side of the face, where the flux is -F, is
// f(D, -F) = f(D, F) + F. The deferred corrections rely on this relation.
//
// Normalised-variable functions beta(t): t = (phiC - phiU) / (phiD - phiU) the
// normalised upwind value of a face; the face value is phiC + beta (phiLin - phiC),
// so beta = 0 is upwind, 1 the linear interpolate and 2 the downwind value on a
// uniform grid. They return 0 for t <= 0 and t > 1.
#pragma once

#include <algorithm>
#include <cmath>

// A coefficient function of a face: conductance D, face flux F.
using CoefFunction = float (*)(float D, float F);
// A normalised-variable function: blending factor of the normalised variable t.
using NvdFunction = float (*)(float t);

// ---- Coefficient functions ---------------------------------------------------------

float ZEROCOEF(float D, float F);         // 0: no advection, no diffusion
float UPWINDCOEF(float D, float F);       // D + max(0, -F)
float HYBRIDCOEF(float D, float F);       // diffusion dropped linearly, gone at |F| = 2D
float POWERLAWCOEF(float D, float F);     // D (1 - c^5), c = |F| / max(D, |F|): gone at |F| >= D
float EXPONENTIALCOEF(float D, float F);  // D c / (exp(c) - 1), c as in POWERLAWCOEF

// The part D A(|F|, D) of the four non-zero functions, f(D, F) = part + max(0, -F). It
// depends on |F| alone, so the two sides of a face (fluxes F and -F, the same D) share
// it: an assembler takes it once a face and adds each side's upwind term.
inline constexpr float COEF_TINY = 1.0e-6f;  // floor of the conductance in the flux ratio
inline float COEF_RATIO(float D, float a) { return a / std::max(std::max(D, a), COEF_TINY); }  // a = |F|
inline float UPWIND_PART(float D, float) { return D; }
inline float HYBRID_PART(float D, float a) { return D * std::max(0.0f, 1.0f - 0.5f * a / std::max(D, COEF_TINY)); }
inline float POWERLAW_PART(float D, float a) {
  const float c = COEF_RATIO(D, a);
  const float c2 = c * c;
  return D * (1.0f - (c2 * c2) * c);
}
inline float EXPONENTIAL_PART(float D, float a) {
  const float c = COEF_RATIO(D, a);
  const float em1 = std::exp(c) - 1.0f;
  // Near c = 0 the quotient c / (exp(c) - 1) tends to 1; take it there.
  const float A = em1 < COEF_TINY ? 1.0f : c / em1;
  return D * A;
}
// The upwind term of a side whose flux is F.
inline float COEF_UPWIND_TERM(float F) { return std::max(0.0f, -F); }

// ---- Normalised-variable functions -------------------------------------------------

float GAMMADEFCOR(float t);     // 2t up to 0.5, then central
float CUBISTADEFCOR(float t);   // 1.5t/(1-t), (3-2t)/(4-4t), 1.5 with breaks 0.375 and 0.75
float ALVSMARTDEFCOR(float t);  // 2.5t/(1-t), (3-2t)/(4-4t), 1.5 with breaks 0.25 and 0.75
// 5t/(1-t), 1, 0.5/(1-t), 2 with breaks 0.1667, 0.5, 0.75; compared and computed in
// double precision with each quotient rounded to single, so the result is exact in
// single precision.
float HOABDEFCOR(float t);

// ---- Selection by the advection scheme index (card ADVECTION_SCHEME, 0..18) --------

// Coefficient function of the u and v assembly: 0 ZEROCOEF, 2 HYBRIDCOEF,
// 3 POWERLAWCOEF, 4 EXPONENTIALCOEF, every other index UPWINDCOEF.
CoefFunction MOMENTUM_COEF_FUNCTION(int iadvsc);
// Coefficient function of the transported scalars: as for momentum, but index 0
// (advection off for the flow) keeps the scalars upwind.
CoefFunction SCALAR_COEF_FUNCTION(int iadvsc);
// Normalised-variable function of indices 6 GAMMA, 7 CUBISTA, 8 ALVSMART, 9 HOAB;
// nullptr for every other index.
NvdFunction NVD_FUNCTION(int iadvsc);
