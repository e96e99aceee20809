// Special functions, an ascending sort with its index order, and the average of a
// list, shared by the physics components: the log-normal density and quantile of
// sediment size distributions, the error function of a wave-breaking formula, the
// beta function and the exponential integral E1 of the quasi-3D velocity profiles and
// the total-load correction tables.
//
// Arguments and results are single precision; none of the functions keeps state or
// reports errors.
#pragma once

#include <complex>

#include "utilities/array.h"

// Log-normal density exp(-0.5 ((ln x - mu)/sigma)^2) / (x sigma sqrt(2 pi)).
float LOGNPDF(float x, float mu, float sigma);
// Log-normal quantile exp(mu - sqrt(2) sigma ERFINV(1 - 2p)): the size below which
// the fraction p of the distribution lies.
float LOGNINV(float p, float mu, float sigma);
// Inverse error function by Winitzki's closed form (a = 0.140012), good to a few
// parts in 10^3; ERFINV(0) = 0.
float ERFINV(float x);
// Error function by its Maclaurin series, truncated once a term falls below 1e-4 of
// the result; 1 for x > 3, odd in x, never above 1.
float ERF(float x);
// Exponential integral Ei(x): the power series up to x = 40, the asymptotic series
// beyond; EI(0) = -1e25; for x < 0, Ei(x) = -E1(-x).
float EI(float x);
// ln Gamma(x) for x > 0 by the Lanczos formula.
float GAMMLN(float x);
// Beta function Gamma(a) Gamma(b) / Gamma(a + b) through the log-gamma function.
float BETA(float a, float b);
// Exponential integral E1 of a complex argument: the power series for |z| <= 10 (and
// for Re z < 0 with |z| < 20), the continued fraction elsewhere; on the negative real
// axis the value below the cut (imaginary part -pi). E1Z(0) = 1e30.
std::complex<float> E1Z(std::complex<float> z);
// Real part of E1 of a real argument: E1(x) for x > 0, -Ei(-x) for x < 0; E1X(0) = 1e30.
float E1X(float x);

// Cosine and sine of an angle in degrees, in double precision: the angle is reduced
// into [0, 360) first, and a whole number of quarter turns gives exact 0 and +-1 (the
// grid angle 360 of an unturned grid turns nothing).
void ANGLE_COS_SIN(double degrees, double& c, double& s);

// Ascending sort of X(1..n) in place by selection with exchanges: each step takes the
// first smallest remaining value and swaps it into place, so the order of equal values
// follows the exchanges. When IORD is given, IORD(k) is the position the sorted X(k)
// held before sorting (IORD is allocated to n when shorter). n < 1 does nothing.
void SORTUP(int n, Array1<float>& X, Array1<int>* IORD = nullptr);

// Mean of x(1..n), summed from the first value to the last; 0 for n < 1.
float AVGVAL(int n, const Array1<float>& x);
