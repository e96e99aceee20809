// Tables of the suspended-load correction factor beta_s (the block BETA of SED_DEF):
// the ratio of the concentration-weighted mean velocity of the suspended load to the
// depth-averaged velocity, over a logarithmic velocity profile, for the exponential and
// the Rouse concentration profile (the constants and their rule: sed_beta_tables.h).
#pragma once

struct Model;

// The roughness axis and the axis and table of the selected profile (IBTKMETHOD 1
// exponential, 120 x 100; 2 Rouse, 120 x 200). Nothing else is built: the other
// profile's axis stays empty.
void BS_INIT(Model& m);

// Bilinear look-up of beta_s at the normalised apparent roughness a = z0/h and
// phi = ws h / eps (exponential table) or R = ws / (0.4 u*) (Rouse table). Outside an
// axis the edge value holds, and an argument that is not a number counts as the first
// point of its axis, so every result lies between table entries. Only the look-up of
// the table BS_INIT built is valid.
float BSLOGEXP_TABLE(const Model& m, float a, float phi);
float BSLOGROUSE_TABLE(const Model& m, float a, float r);

// beta_s of the exponential profile in closed form (single precision):
//   int_{30a}^1 exp(-phi xi) ln(xi/a) dxi = [E1(30a phi) - E1(phi) + ln 30 exp(-30a phi) - L exp(-phi)] / phi,
//   int_{30a}^1 exp(-phi xi) dxi = exp(-30a phi) (1 - exp(30a phi - phi)) / phi,  L = ln(1/a),
// their ratio over (L - 1), held to 0.1 .. 1.
float BSLOGEXP(float a, float phi);
