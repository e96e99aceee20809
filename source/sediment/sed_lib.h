// Sediment formula library: grain size, settling velocity and the threshold of motion
// of one grain size. Pure single-precision functions in SI units (diameters in m).
#pragma once

#include "utilities/array.h"

// Dimensionless grain size D* = d ((s - 1) g / nu^2)^(1/3); with d = 1 the factor that
// turns a diameter (m) into D*.
float DIAM2DSTAR(float g, float nu, float s, float d);
// Class diameters as the geometric means of the class limits:
// diam(k) = sqrt(lim(k) lim(k + 1)), k = 1..n.
void DIAMLIM2DIAM(int n, const Array1<float>& lim, Array1<float>& diam);

// Settling velocity of Soulsby at volume concentration c:
// (nu / d) (sqrt(10.36^2 + 1.049 (1 - c)^4.7 D*^3) - 10.36).
float FALLVEL_SOULSBY(float nu, float d, float dstar, float c);
// Settling velocity of Wu and Wang with the Corey shape factor sp:
// M = 53.5 exp(-0.65 sp), N = 5.65 exp(-2.5 sp), n = 0.7 + 0.9 sp,
// ws = (M nu / (N d)) [sqrt(0.25 + (4/3 N / M^2 D*^3)^(1/n)) - 0.5]^n.
float FALLVEL_WU_WANG(float nu, float sp, float d, float dstar);

// Critical Shields number of Soulsby: 0.3/(1 + 1.2 D*) + 0.055 (1 - exp(-0.02 D*)).
float SHIELDS_SOULSBY(float dstar);
// Critical Shields number of Wu and Wang, piecewise in D* (each range closed at its
// lower end): 0.126 D*^-0.44 below 1.5, 0.131 D*^-0.55 below 10, 0.0685 D*^-0.27
// below 20, 0.0173 D*^0.19 below 40, 0.0115 D*^0.3 below 150, else 0.052.
float SHIELDS_WUWANG(float dstar);
