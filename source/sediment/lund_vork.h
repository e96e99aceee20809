// Formula routines of the Lund-VORK transport capacity: roughness, friction factors and
// bed stresses of waves and current, suspended and bed load of one size class, and the
// cross-shore transport of the surf zone (undertow, crest-zone onshore transport, wave
// asymmetry). Pure functions of their arguments, SI units, loads in m^2/s of grains.
//
// Gravity g is passed in where the formulas take it; the undertow bed load uses 9.81.
#pragma once

// Stresses of one cell (Pa) from the total roughness (grain, mobile bed and ripples) and,
// primed, from the ripple-free roughness (grain and mobile bed):
//   tauc current, tauw wave maximum, taucwm and taucwmax the mean and maximum of the
//   combined wave-current stress; fc, fw the friction factors of the total roughness.
// The three stages below are computed in the precision R of their arguments (float for
// the capacity of the implicit step, double for the explicit single-size formulas).
template <class R>
struct LUND_STRESS_T {
  R tauc = 0, tauw = 0, taucwm = 0, taucwmax = 0;
  R tauc1 = 0, taucwm1 = 0, taucwmax1 = 0;
  R fc = 0, fw = 0;
};
using LUND_STRESS = LUND_STRESS_T<float>;

// Roughness and stresses of depth h, current U, orbital velocity Uw, period T and angle
// phi between waves and current, for the median diameter d50. Friction factors are
// capped at 0.3; with Uw = 0 the waves play no part. With a bedform switch other than 1
// the ripples add no roughness, so the total and ripple-free stresses coincide.
template <class R>
void SHEARLUND(R g, R h, R U, R Uw, R T, R phi, R rhos, R rhow, R d50, LUND_STRESS_T<R>& st, int ibedform = 1);
// Suspended load qs of a class of diameter d, fall velocity ws and critical stress taucr:
// the near-bed reference concentration cR (volume fraction) and the mixing coefficient
// eps (m^2/s, at least 1e-6) of the wave dissipation Dw and the stresses.
template <class R>
void SUSPLUND(R g, R h, R U, R Uw, R rhos, R rhow, R d, R ws, R dstar, const LUND_STRESS_T<R>& st, R Dw, R taucr,
              R& cR, R& eps, R& qs);
// Bed load 12 sqrt(tau'c/rho) tau'cw,m exp(-4.5 taucr/tau'cw,max) / ((rho_s - rho) g),
// zero while tau'cw,max <= 0.2 taucr.
template <class R>
void BEDLUND(R g, R rhos, R rhow, const LUND_STRESS_T<R>& st, R taucr, R& qb);

// Undertow and crest-zone transport of significant height Hs, period T, wave length L
// and breaking fraction Qb: suspended load carried offshore by the undertow (qsu) and
// onshore in the crest zone (qsc), and bed load carried by the undertow (qbu). All three
// are zero where the undertow is below 1e-4 m/s, and where the trough depth
// h - Hrms/2, the period or the wave length is 0 or less.
void CROSSMEAN(float h, float Hs, float T, float L, float Qb, float rhos, float rhow, float d, float ws, float fc,
               float taucr, float taucwm1, float taucwmax1, float cR, float eps, float& qsu, float& qsc, float& qbu);
// The same with a wave height H taken as it is and a roller flux R (m^2/s) driving the
// undertow, 1.12 R / ht, in place of the breaking waves.
void CROSSMEAN_ROL(float h, float H, float T, float L, float R, float rhos, float rhow, float d, float ws, float fc,
                   float taucr, float taucwm1, float taucwmax1, float cR, float eps, float& qsu, float& qsc,
                   float& qbu);
// Onshore bed load qa from the asymmetry of waves of rms height Hrms, period T and
// representative orbital velocity Uwr, by the Ursell number g Hrms T^2 / h^2.
void ASYMMETRY(float g, float h, float Hrms, float T, float Uwr, float rhos, float rhow, float d, float fw, float taucr,
               float taucwm1, float taucwmax1, float& qa);
// Fraction of breaking waves of height H in depth h with breaker ratio gamma, from a
// polynomial in b = (H/(gamma h))^2: 0 below b = 0.13, 1 from b = 1.
void BRWRATIO(float h, float H, float gamma, float& Qb);
