// The constants of the suspended-load correction factor tables.
//
// Entry (i, j) is beta_s at the roughness a_i = 0.0001 i and the profile parameter v_j
// of the exponential profile (phi_j = 0.01 + 1.01 (j - 1)) or of the Rouse profile
// (R_j = 0.001 + 0.05 (j - 1)): the ratio of the concentration-weighted mean velocity
// of the suspended load to the depth-averaged velocity of the logarithmic profile
// u ~ ln(xi / a), whose depth average is ln(1/a) - 1. Over the 100 heights
// xi_n = 30a + (n - 1)(1 - 30a)/99 from the reference level 30a to the surface,
//   beta_s = [sum c(xi_n) ln(xi_n / a) / sum c(xi_n)] / (ln(1/a) - 1),
// with c = exp(-phi xi) or c = ((1 - xi)/xi * 30a/(1 - 30a))^R, in double precision,
// rounded to three decimals and capped at 1. The point sum lies below the integral
// ratio, by up to 0.072 (exponential) and 0.125 (Rouse), most at the smallest
// roughness. sed_beta_gen writes the tables at build time; the Rouse rows beyond
// BETA_ROUSE_ROWS are 1.
#pragma once

inline constexpr int BETA_ZAP_COUNT = 120;   // roughness rows
inline constexpr int BETA_PHIP_COUNT = 100;  // columns of the exponential profile
inline constexpr int BETA_R_COUNT = 200;     // columns of the Rouse profile
inline constexpr int BETA_ROUSE_ROWS = 115;  // Rouse rows with data; the rest hold 1

inline constexpr double BETA_ZAP_FIRST = 0.0001, BETA_ZAP_STEP = 0.0001;
inline constexpr double BETA_PHIP_FIRST = 0.01, BETA_PHIP_STEP = 1.01;
inline constexpr double BETA_R_FIRST = 0.001, BETA_R_STEP = 0.05;

// [row - 1][column - 1]
extern const float BETAS_EXP_CONSTANTS[BETA_ZAP_COUNT][BETA_PHIP_COUNT];
extern const float BETAS_ROUSE_CONSTANTS[BETA_ROUSE_ROWS][BETA_R_COUNT];
