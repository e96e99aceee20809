// Sediment formula library: pure single-precision functions of one grain size or one
// point, SI units throughout (diameters in m, angles in radians, slopes as tangents).
//
//  - grain size and classes, settling velocity, porosity, threshold of motion, and the
//    bed-slope factors of the critical stress;
//  - point transport rates (m^2/s of grains) of van Rijn, Soulsby-van Rijn, Watanabe
//    and Ackers-White, and the bed-load grain velocities;
//  - hiding and exposure factors of one size class in a mixture;
//  - the suspended-load adaptation coefficients and time.
//
// Constants are the single-precision values the formulas are written with (1.333333 is
// not 4/3). A floor f yields x when x > f and f otherwise, so an undefined value
// becomes f; a cap c yields x when x < c and c otherwise.
#pragma once

#include "utilities/array.h"

// The one-sided floor and cap of the formulas.
inline float sed_floor(float x, float f) { return x > f ? x : f; }
inline float sed_cap(float x, float c) { return x < c ? x : c; }

// ---- Grain size and classes ----

// Dimensionless grain size D* = d ((s - 1) g / nu^2)^(1/3); with d = 1 the factor that
// turns a diameter (m) into D*.
float DIAM2DSTAR(float g, float nu, float s, float d);
// Class limits from n >= 2 class diameters: lim(k + 1) = sqrt(diam(k) diam(k + 1)), the
// end limits such that the end diameters are the geometric means of their limits too.
// Fewer than two classes stop the run.
void DIAM2DIAMLIM(int n, const Array1<float>& diam, Array1<float>& lim);
// Class diameters as the geometric means of the class limits:
// diam(k) = sqrt(lim(k) lim(k + 1)), k = 1..n.
void DIAMLIM2DIAM(int n, const Array1<float>& lim, Array1<float>& diam);
// Diameter below which the cumulative fraction p (0..1) of a distribution lies,
// interpolated linearly in ln d between the limits of the class that holds p; classes of
// one diameter count as one. p at or above the sum of the fractions gives the upper
// limit of the last class, p at or below 0 the lower limit of the first.
void SED_DPER(int n, const Array1<float>& diam, const Array1<float>& lim, const Array1<float>& loglim,
              const Array1<float>& frac, float p, float& dper);

// ---- Settling velocity ----

// Soulsby at volume concentration c:
// (nu / d) (sqrt(10.36^2 + 1.049 (1 - c)^4.7 D*^3) - 10.36).
float FALLVEL_SOULSBY(float nu, float d, float dstar, float c);
// van Rijn: Stokes (s - 1) g d^2 / (18 nu) up to 0.1 mm (finer grains included),
// (10 nu / d)(sqrt(1 + 0.01 (s - 1) g d^3 / nu^2) - 1) up to 1 mm, 1.1 sqrt((s - 1) g d)
// above.
float FALLVEL_VANRIJN(float g, float nu, float s, float d);
// Wu and Wang with the Corey shape factor sp:
// M = 53.5 exp(-0.65 sp), N = 5.65 exp(-2.5 sp), n = 0.7 + 0.9 sp,
// ws = (M nu / (N d)) [sqrt(0.25 + (4/3 N / M^2 D*^3)^(1/n)) - 0.5]^n.
float FALLVEL_WU_WANG(float nu, float sp, float d, float dstar);
// Zhang: sqrt(a^2 + 1.09 (s - 1) g d) - a with a = 13.95 nu / d.
float FALLVEL_ZHANG(float g, float nu, float s, float d);
// Rubey: (sqrt(2/3 + X) - sqrt(X)) sqrt((s - 1) g d) with X = 36 nu^2 / ((s - 1) g d^3).
float FALLVEL_RUBY(float g, float nu, float s, float d);

// ---- Porosity ----

// Wu and Wang: 0.13 + 0.21 / (d50 + 0.002)^0.21 with d50 in mm.
float SED_PORO_WU_WANG(float d50mm);

// ---- Threshold of motion ----

// Critical Shields number of Soulsby: 0.3/(1 + 1.2 D*) + 0.055 (1 - exp(-0.02 D*)).
float SHIELDS_SOULSBY(float dstar);
// Critical Shields number of Wu and Wang, piecewise in D* (each range closed at its
// lower end): 0.126 D*^-0.44 below 1.5, 0.131 D*^-0.55 below 10, 0.0685 D*^-0.27
// below 20, 0.0173 D*^0.19 below 40, 0.0115 D*^0.3 below 150, else 0.052.
float SHIELDS_WUWANG(float dstar);
// Critical depth-averaged velocity of Soulsby: 7 (h/d)^(1/7) sqrt((s - 1) g d theta_cr)
// with Soulsby's critical Shields number.
float CRITVEL_SOULSBY(float g, float h, float s, float d, float dstar);
// Critical depth-averaged velocity of van Rijn: 0.19 d50^0.1 log10(4h/d90) below
// 0.5 mm, 8.5 d50^0.6 log10(4h/d90) from 0.5 mm.
float CRITVEL_VANRIJN(float h, float d50, float d90);
// Critical orbital velocity of Komar and Miller: 0.24 ((s - 1) g)^0.66 d^0.33 T^0.33
// below 0.5 mm, 0.95 ((s - 1) g)^0.57 d^0.43 T^0.14 from 0.5 mm.
float CRITVEL_KOMAR_MILLER(float g, float T, float s, float d);

// ---- Bed slope ----

// Dey's factor on the critical stress: (1 + sl/t)^0.75 (1 - |st|/t)^0.37 with the slope
// sl along the current (positive upslope), st across it and t the tangent of the repose
// angle. A base below 0 (a slope beyond repose) counts as 0.
float CRITSLPCOR_DEY(float sl, float st, float tanphi);
// Wu's effective bed shear stress on a slope of angle alpha with repose angle phi,
// r = sin(alpha)/sin(phi): tau + (1 + 0.22 (tau/tauc)^0.15 exp(2r)) tauc r for alpha > 0,
// tau + tauc r otherwise.
float EFFSHEAR_WU(float alpha, float phi, float tau, float tauc);

// ---- Point transport rates (m^2/s) and bed-load velocities (m/s) ----
//
// The hiding factor sigma scales the critical velocity of the rate formulas by
// sqrt(sigma) and the critical stress of the Watanabe formula by sigma.

// van Rijn under waves and current: Ucr = sqrt(sigma)(b Ucr,c + (1 - b) Ucr,w),
// b = U / max(U + Uw, 1e-6), Ue = U + 0.4 Uw; nothing while Ucr + 1e-6 >= Ue; with
// M = (Ue - Ucr)/sqrt((s - 1) g d): qb = 0.015 U h (d/h)^1.2 M^1.5,
// qs = 0.012 U d M^2.4 D*^-0.6.
void SEDTRANS_WAVCUR_VANRIJN(float g, float h, float U, float Uw, float T, float s, float d, float d90, float dstar,
                             float sigma, float& qb, float& qs);
// The same for current alone: Ucr = sqrt(sigma) Ucr,c, Ue = U, nothing while Ucr >= U.
void SEDTRANS_CUR_VANRIJN(float g, float h, float U, float s, float d, float d90, float dstar, float sigma, float& qb,
                          float& qs);
// Soulsby-van Rijn under waves and current: Ucr = sqrt(sigma) Ucr,c,
// Ue = sqrt(U^2 + (0.018/CD) Urms^2), nothing while Ucr >= Ue;
// qb = 0.005 U h (d/h)^1.2 M^2.4, qs = 0.012 U d M^2.4 D*^-0.6.
void SEDTRANS_WAVCUR_SOULSBY(float g, float h, float U, float CD, float Urms, float s, float d, float d90, float dstar,
                             float sigma, float& qb, float& qs);
// The same for current alone (Ue = U).
void SEDTRANS_CUR_SOULSBY(float g, float h, float U, float s, float d, float d90, float dstar, float sigma, float& qb,
                          float& qs);
// Largest bed stress of waves and current for the Watanabe formula: wave friction
// factor exp(5.5 max(A/ks, 1)^-0.2 - 6.3) with A = Uw T / 2pi and ks = 2.5 d, wave
// stress 0.5 rho fw Uw^2, combined with the mean stress taum at angle phi.
void SHEARWATANABECW(float rhow, float d, float taum, float phi, float Uw, float T, float& taumax);
// Watanabe's total load qt = aw U max(tau - sigma taucr, 0), with aw the Watanabe
// coefficient over water density and gravity.
void SEDTRANS_WAVCUR_WATANABE(float aw, float U, float tau, float taucr, float sigma, float& qt);
// Ackers and White's total load (p2, p9 and p10 are free factors of the expression).
float SEDTRANS_ACKERS_WHITE(float g, float p2, float h, float U, float ustar, float s, float dstar, float d, float p9,
                            float p10);
// Bed-load grain velocities; only the ratio tau/taucr enters.
float BEDVEL_VANRIJN(float g, float tau, float taucr, float s, float d);
float BEDVEL_VANRIJN_WU(float g, float tau, float taucr, float s, float d);
float BEDVEL_GREIMANN(float g, float tau, float taucr, float s, float d);
float BEDVEL_FREDSOE(float p1, float p2, float p3, float p4);

// ---- Hiding and exposure factor of class diameter dk in a mixture of mean dm ----

// Egiazaroff: (log10 19 / log10(19 r))^2, r = dk/dm.
float HIDEXP_EGIAZAROFF(float dk, float dm);
// Ashida and Michiue: Egiazaroff from r = 0.4 up, the published 0.843/r below.
float HIDEXP_ASHIDA_MICHIUE(float dk, float dm);
// Hayashi: (log10 8 / log10(8 r))^2 from r = 1 up, 1/r below.
float HIDEXP_HAYASHI(float dk, float dm);
// Parker: (dm/dk)^m.
float HIDEXP_PARKER(float dk, float dm, float m);
// Wu: (B/(dk A))^m, A = sum p_j/(d_j + d_k), B = sum d_j p_j/(d_j + d_k): the chances
// that a grain of class k is hidden (B) and exposed (dk A).
float HIDEXP_WU(int n, const Array1<float>& d, int k, const Array1<float>& p, float m);
// Day: 1/(0.4 (dk/dA)^-0.5 + 0.6), dA = 1.6 d50 (d84/d16)^-0.28.
float HIDEXP_DAY(float d16, float d50, float d84, float dk);
// Proffitt and Sutherland at Shields number theta.
float HIDEXP_PROFFITT_SUTHERLAND(float theta, float d50, float dk);
// A factor within the hiding limits: first capped at hi (a value that is not a number
// takes hi), then floored at lo.
float HIDEXP_LIMIT(float x, float lo, float hi);

// ---- Suspended-load adaptation ----

// Lin: 3.25 + 0.55 ln(ws/(0.4 u*)), capped at 30, then floored at 0.1.
float ADAPTSUSP_LIN(float ws, float ustar);
// Armanini and Di Silvio: 1/(r + (1 - r) exp(-1.5 r^-0.1667 ws/u*)) with the relative
// reference height r = 33 / exp(1 + 0.4 C / sqrt(g)) and C = 18 ln(4h/d90); capped at
// 30, then floored at 0.1.
float ADAPTSUSP_ARMANINI_DISILVIO(float sqrtg, float h, float d90, float ws, float ustar);
// Gallappatti's adaptation time exp(X) h / u* (s), floored at 0.2 s.
float ADAPTSUSP_GALLAPPATTI(float h, float u, float ws, float ustar);
