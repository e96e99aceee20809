// The friction formula library: conversions between drag coefficient, Manning's n and
// roughness length, wave friction factors, wall drag, the wave-current bed stress
// models with their coefficient tables, and the bedform roughness predictors.
//
// Every routine is re-entrant and is called from inside parallel loops over cells:
// the only data read besides the arguments are the model tables of the friction block,
// which FRIC_WAVCUR_INIT fills once at set-up. All arithmetic is single precision;
// 0.4 is von Karman's constant, 2 pi the single constant 6.2831855.
//
// The depth-averaged log law Cd = (0.4/(ln(h/z0) - 1))^2 and the wall law
// (0.4/ln(y/z))^2 break down where the depth (or wall distance) is only a few roughness
// lengths: their logarithmic term reaches 1, 0 or below and the drag becomes infinite or
// turns back down towards zero. Both logarithmic terms are bounded below by
// FRIC_LOGTERM_MIN, so that the drag never exceeds FRIC_LOGLAW_CD_MAX and keeps rising
// monotonically as the water gets shallower; the conversions report through their
// optional `bounded` flag when the bound acted, so that the caller can warn once.
#pragma once

#include <cmath>

#include "model/fric_def.h"

struct Model;

inline constexpr float FRIC_VONKARMAN = 0.4f;
inline constexpr float FRIC_TWOPI = 6.2831855f;
inline constexpr float FRIC_LOGTERM_MIN = 1.0f;      // least value of ln(h/z0) - 1 and of ln(y/z)
inline constexpr float FRIC_LOGLAW_CD_MAX =          // (0.4 / FRIC_LOGTERM_MIN)^2 = 0.16
    (FRIC_VONKARMAN / FRIC_LOGTERM_MIN) * (FRIC_VONKARMAN / FRIC_LOGTERM_MIN);

// ---- Conversions between the friction descriptions ---------------------------------
// h depth (m), Cd drag coefficient, n Manning's n (s/m^(1/3)), z0 roughness length (m),
// g gravity, hcap depth cap (m). The depth exponent of the Manning conversions is 0.3333.

// n = sqrt(Cd min(h, hcap)^0.3333 / g); a depth at or below zero gives 0.
float FRIC_CONV_DRAG2MAN(float g, float Cd, float h, float hcap);
// Cd = g n^2 / d^0.3333 with d = max(min(h, hcap), 0.1 n); n at or below zero gives 0.
float FRIC_CONV_MAN2DRAG(float g, float n, float h, float hcap);
// z0 = max(h / exp(1 + 0.4/sqrt(Cd)), 1e-6), the inverse of the log law; a drag
// coefficient or depth at or below zero gives 1e-6.
float FRIC_CONV_DRAG2LENGTH(float Cd, float h);
// Cd = (0.4 / max(ln(h/z) - 1, FRIC_LOGTERM_MIN))^2 with z = max(min(z0, h/2), 1e-5);
// no water (h <= 0) gives 0. `bounded` (when given) is set true when the bound acted.
float FRIC_CONV_LENGTH2DRAG(float z0, float h, bool* bounded = nullptr);
// Chezy law n = h^(1/6) / (18 log10(0.4 h/z)), z as above; the logarithm is bounded so
// that the implied drag stays below FRIC_LOGLAW_CD_MAX; h <= 0 gives 0.
float FRIC_CONV_LENGTH2MAN(float z0, float h, bool* bounded = nullptr);

// ---- Wave friction factors and wave parameters ----------------------------------------
// r relative roughness A/ks (A = Uw T / 2 pi orbital excursion), Uw orbital velocity,
// T period, nu kinematic viscosity.
float FRIC_WAVEFAC_SOULSBY(float r);  // 0.237 max(r, 0.3)^-0.52
float FRIC_WAVEFAC_SWART(float r);    // min(exp(5.213 r^-0.194 - 5.977), 0.3)
float FRIC_WAVEFAC_NIELSON(float r);  // min(exp(5.5 r^-0.2 - 6.3), 0.3)
// Nielsen's law without the cap, exp(5.5 r^-0.2 - 6.3), in the precision of r.
template <class R>
R FRIC_WAVEFAC_NIELSON_UNCAPPED(R r) {
  return std::exp(R(5.5) * std::pow(r, R(-0.2)) - R(6.3));
}
// The mean-stress factor of the DATA2 wave-current model, 1 + 1.2 (tw / (tc + tw))^3.2,
// of a current stress tc and a wave stress tw, in their precision.
template <class R>
R FRIC_WAVCURMEAN_DATA2_FACTOR(R tc, R tw) {
  return R(1) + R(1.2) * std::pow(tw / (tc + tw), R(3.2));
}
float FRIC_WAV_FAC_HUYNHTHANH_TEMPERVILLE(float r);  // 0.00278 exp(4.65 r^-0.22), no cap
float FRIC_RELROUGHWAVE(float z0, float Uw, float T);   // (Uw T / 2 pi) / (30 z0)
float FRIC_WAVEREYNOLDS(float nu, float Uw, float T);   // Uw (Uw T / 2 pi) / max(nu, 1e-20)

// ---- Stress formulas ---------------------------------------------------------------
// Apparent roughness as a fraction of the depth from the apparent drag x = Cd U_wc/Uc:
// min(exp(-1 - 0.4/sqrt(x)), 0.01), x floored at 1e-5 and Uc at 1e-6.
float FRIC_NORMAPPROUGH(float Uwc, float Uc, float Cd);
// Power-law exponent of a normalised roughness: -2 log10(x).
float FRIC_CONV_NLENGTH2POW(float x);
// Split of a stress tau along the difference of two velocities (a minus b); the
// magnitude of the difference is floored at 1e-8.
void BED_CURRENT_WAVE_STRESS(float tau, float ua, float va, float ub, float vb, float& dx, float& dy, float& mag,
                             float& taux, float& tauy);
// Wave boundary-layer streaming stress (N/m2) 0.0637 rho fw Uw^3 T/L, with
// fw = 3.6147 (1.25e-5 / (max(Uw, 1e-6) T))^0.52; the wave celerity L/T is the divisor
// that makes it a stress. No wave (T <= 0 or L <= 0) gives 0.
float FRIC_STREAMING_STRESS(float rho, float unused, float Uw, float T, float L);
// Skin share of a bed stress over bedforms of height d and length l (z1 + z2 the skin
// roughness lengths): the stress and the stress times (1 + 8 d/l). Without a bedform
// (d <= 0, l <= 0 or z1 + z2 <= 0) both are tau.
void FRIC_SKIN(float tau, float d, float l, float z1, float z2, float& taus, float& tausmax);

// ---- Side walls ----------------------------------------------------------------------
// Wall drag Cw = (0.4 / max(ln(y / min(max(z, 1e-6), y)), FRIC_LOGTERM_MIN))^2 at
// distance y from a wall of roughness length z.
float WALL_COEF(float y, float z, bool* bounded = nullptr);
// Wall-function friction coefficient gamma = u*^2/U (m/s) of the law of the wall with a
// roughness function, by fixed-point iteration from Cw U; an iterate outside [0, 1]
// returns the start value.
void WALL_GAMMA(float nu, float y, float z0, float U, float& gamma);

// ---- Wave-current bed stress models ---------------------------------------------------
// Inputs: rho water density, Cd drag coefficient, z0 roughness length, (u, v) current,
// (us, vs) wave mass-flux velocity, Uw orbital velocity (the amplitude WORB for the
// quadratic model, the representative WORBREP for the others), T period, thw wave
// direction (radians, atan2 convention). Outputs: UV the current speed used for
// friction, UELWC the velocity scale with BSXY = rho Cd UV UELWC, BSXY the mean bed
// stress, BSVEL the shear velocity (the caller forms it for models 2 to 7).
void FRIC_CURMEAN_QUAD(float rho, float Cd, float u, float v, float& UV, float& UELWC, float& BSXY, float& BSVEL);
void FRIC_WAVCURMEAN_QUAD(const FRIC_DEF& f, float rho, float Cd, float u, float v, float us, float vs, float Uw,
                          float& UV, float& UELWC, float& BSXY, float& BSVEL);
void FRIC_WAVCURMEAN_DATA2(float rho, float Cd, float z0, float u, float v, float us, float vs, float Uw, float T,
                           float& UV, float& UELWC, float& BSXY);
void FRIC_WAVCURMEAN_DATA13(const FRIC_DEF& f, float rho, float Cd, float z0, float u, float v, float us, float vs,
                            float Uw, float T, float thw, float& UV, float& UELWC, float& BSXY);
// HT91 takes the depth h in place of the drag coefficient and uses its own drag law.
void FRIC_WAVCURMEAN_HT91(const FRIC_DEF& f, float rho, float h, float z0, float u, float v, float us, float vs,
                          float Uw, float T, float thw, float& UV, float& UELWC, float& BSXY);
// F84, DSK88 and GM79 are one computation on the table FRIC_WAVCUR_INIT loaded.
void FRIC_WAVCURMEAN_F84(const FRIC_DEF& f, float rho, float Cd, float z0, float u, float v, float us, float vs,
                         float Uw, float T, float thw, float& UV, float& UELWC, float& BSXY);
void FRIC_WAVCURMEAN_DSK88(const FRIC_DEF& f, float rho, float Cd, float z0, float u, float v, float us, float vs,
                           float Uw, float T, float thw, float& UV, float& UELWC, float& BSXY);
void FRIC_WAVCURMEAN_GM79(const FRIC_DEF& f, float rho, float Cd, float z0, float u, float v, float us, float vs,
                          float Uw, float T, float thw, float& UV, float& UELWC, float& BSXY);

// Mean-stress factor Y = 1 + b X^p (1 - X)^q of the loaded table (1 when tc < 1e-15),
// X = tc/(tc + tw), phi the angle between current and waves.
float FRIC_WAVCURMEAN_FAC(const FRIC_DEF& f, float tc, float tw, float Cd, float fw, float phi);
// Maximum stress (tc + tw)(1 + a X^m (1 - X)^n) of the loaded table; 0 without stress.
float FRIC_WAVCURMAX(const FRIC_DEF& f, float tc, float tw, float Cd, float fw, float phi);
// Maximum of the mean stress tm and the wave stress tw at angle phi.
float FRIC_WAVCURMAX_SOULSBY(float tm, float tw, float phi);
// Wave friction factor interpolated in LOGFW at log10(A/z0), capped at 0.3; A/z0 is
// taken as at least 1.
float FRIC_WAVFRICFAC_INTP(const FRIC_DEF& f, float z0, float Uw, float T);
// HT91 drag coefficient interpolated in LOGCD at log10(z0/max(h, 1e-5)).
float FRIC_CURDRAGCOEF_INTP(const FRIC_DEF& f, float h, float z0);
// Loads the coefficient table of WAVCUR_MEAN_MODEL 3..7; models 1 and 2 need none.
void FRIC_WAVCUR_INIT(FRIC_DEF& f);

// ---- Bedform roughness predictors ------------------------------------------------------
// d grain size (m), heights and lengths in m. A time step dt <= 0 asks the
// Soulsby-Whitehouse members for the equilibrium state.
float FRIC_ROUGH_GRAIN(float d);                                  // 3 d
float FRIC_ROUGH_RIPPLE(float height, float length);              // 8.01 eta^2 / max(lambda, eta, 1e-4)
float FRIC_ROUGH_DUNE(float height, float length);                // 1.1 D (1 - exp(-25 D/lambda))
float FRIC_ROUGH_TRANS_NIELSON(float d, float theta, float thetacr);
float FRIC_ROUGH_TRANS_WIBERG(float d, float Ts);
float FRIC_ROUGH_TRANS_WILSONLOG(float g, float rhow, float rhos, float a, float b);
float FRIC_ROUGH_TRANS_WILSONSWART(float g, float rhow, float rhos, float a, float b);
void FRIC_DUNE_VANRIJN(float h, float d, float Ts, float& height, float& length);
void FRIC_MEGARIPPLE(float h, float U, float Uw, float& height, float& length);
void FRIC_RIPPLE_CURRENT_SOULSBY(float d, float& length, float& height);
void FRIC_RIPPLE_CURRENT_RAUDKIVI(float d, float& height, float& length);
void FRIC_RIPPLE_WAVE_VANRIJN(float g, float s, float d, float Uw, float T, float& height, float& length);
// Combined wave and current ripples relaxing in time (height, length and direction in/out).
void FRIC_RIPPLE_SOULSBYWHITEHOUSE(float g, float s, float d, float Dstar, float thetacr, float h, float U, float Uw,
                                   float T, float wdir, float Tbio, float& height, float& length, float& dir,
                                   float dt = -1.0f);
void FRIC_RIPPLE_CURRENT_SOULSBYWHITEHOUSE(float g, float s, float d, float Dstar, float thetacr, float h, float U,
                                           float& height, float& length, float dt = -1.0f);
void FRIC_RIPPLE_WAVE_SOULSBYWHITEHOUSE(float g, float s, float d, float unused1, float unused2, float Uw, float T,
                                        float& height, float& length, float dt = -1.0f);

// Bedform state and roughness heights of one point.
struct BEDFORM_POINT {
  float RIPHGT = 0.0f, RIPLEN = 0.0f, RIPDIR = 0.0f;  // carried from call to call
  float MEGARIPHGT = 0.0f, MEGARIPLEN = 0.0f, DUNEHGT = 0.0f, DUNELEN = 0.0f;
  float RKSR = 0.0f, RKSMR = 0.0f, RKSD = 0.0f, RKSG = 0.0f, RKSTC = 0.0f;
};
// Bedforms and the five roughness heights of one point under the ripple and
// transport-layer methods and scale factors of the friction settings. A transport
// method other than 1 or 2 leaves RKSTC as given; a ripple method other than 1 to 4
// leaves the ripple state as given.
void FRIC_ROUGHNESS(const FRIC_DEF& f, float g, float rhos, float d50, float d90, float rhow, float nu, float h,
                    float U, float Uw, float T, float wdir, float cellsize, float dt, BEDFORM_POINT& b);
