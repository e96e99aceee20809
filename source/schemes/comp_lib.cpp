// Scheme functions of the convection schemes (see comp_lib.h).
//
// All arithmetic is single precision except HOABDEFCOR, whose comparisons and
// quotients are in double precision with the quotients rounded to single.
#include "schemes/comp_lib.h"

#include <algorithm>
#include <cmath>

float ZEROCOEF(float, float) { return 0.0f; }

// The first term depends on |F| alone, so the two sides of a face differ only in the upwind term.
// With D = 2, flux 3 gives 2 and flux -3 gives 2 + 3 = 5, which differ by exactly the flux.
float UPWINDCOEF(float D, float F) { return UPWIND_PART(D, std::fabs(F)) + COEF_UPWIND_TERM(F); }

float HYBRIDCOEF(float D, float F) { return HYBRID_PART(D, std::fabs(F)) + COEF_UPWIND_TERM(F); }

float POWERLAWCOEF(float D, float F) { return POWERLAW_PART(D, std::fabs(F)) + COEF_UPWIND_TERM(F); }

float EXPONENTIALCOEF(float D, float F) { return EXPONENTIAL_PART(D, std::fabs(F)) + COEF_UPWIND_TERM(F); }

float GAMMADEFCOR(float t) {
  if (t <= 0.0f || t > 1.0f) return 0.0f;
  return t <= 0.5f ? 2.0f * t : 1.0f;
}

float CUBISTADEFCOR(float t) {
  if (t <= 0.0f || t > 1.0f) return 0.0f;
  // The pieces meet at the breaks: both give 0.9 at t = 0.375, and the middle one reaches 1.5 at
  // 0.75. The quotients stop at 0.75, so 1 - t never comes near zero.
  if (t <= 0.375f) return 1.5f * t / (1.0f - t);
  if (t <= 0.75f) return (3.0f - 2.0f * t) / (4.0f - 4.0f * t);
  return 1.5f;
}

float ALVSMARTDEFCOR(float t) {
  if (t <= 0.0f || t > 1.0f) return 0.0f;
  if (t <= 0.25f) return 2.5f * t / (1.0f - t);
  if (t <= 0.75f) return (3.0f - 2.0f * t) / (4.0f - 4.0f * t);
  return 1.5f;
}

float HOABDEFCOR(float t) {
  const double td = t;
  const double first = static_cast<double>(0.1667f);  // the single-precision bound, widened
  if (td <= 0.0 || td > 1.0) return 0.0f;
  // At the bound this is about 1.0002, so the step to the constant 1 is tiny.
  if (td <= first) return static_cast<float>(5.0 * td / (1.0 - td));
  if (td <= 0.5) return 1.0f;
  if (td <= 0.75) return static_cast<float>(0.5 / (1.0 - td));
  return 2.0f;
}

CoefFunction MOMENTUM_COEF_FUNCTION(int iadvsc) {
  switch (iadvsc) {
    case 0: return ZEROCOEF;
    case 2: return HYBRIDCOEF;
    case 3: return POWERLAWCOEF;
    case 4: return EXPONENTIALCOEF;
    // Indices 6 to 9 also land here: their matrix stays upwind and NVD_FUNCTION supplies the
    // higher-order part.
    default: return UPWINDCOEF;
  }
}

CoefFunction SCALAR_COEF_FUNCTION(int iadvsc) {
  return iadvsc == 0 ? UPWINDCOEF : MOMENTUM_COEF_FUNCTION(iadvsc);
}

NvdFunction NVD_FUNCTION(int iadvsc) {
  switch (iadvsc) {
    case 6: return GAMMADEFCOR;
    case 7: return CUBISTADEFCOR;
    case 8: return ALVSMARTDEFCOR;
    case 9: return HOABDEFCOR;
    // A caller must test for the null pointer before calling the result.
    default: return nullptr;
  }
}
