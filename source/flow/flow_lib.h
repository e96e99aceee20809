// Small formulas of the flow: the Coriolis parameter on an f-plane and a beta-plane,
// the viscosity of water, four equations of state of water at the surface, the
// curvature of the depth-averaged streamlines and the count of wet cells.
//
// Every function depends on its arguments only, in single precision; temperatures in
// deg C, salinities in ppt, densities in kg/m3, lengths in m.
#pragma once

#include "utilities/array.h"

struct Model;

// f = 2 Omega sin(phi), with 2 Omega = 1.4544411e-4 1/s (one turn in 86400 s).
float CORIOLIS_FPLANE(float lat_deg);
// f0 + beta (YNOR(i) - y0) for every element of `fc` (YNOR at least as long), with f0
// and beta = 2 Omega cos(phi0) / 6371000 m at the reference latitude phi0.
void CORIOLIS_BETAPLANE(const Array1<float>& YNOR, float y0, float lat0_deg, Array1<float>& fc);

// Kinematic viscosity of fresh water (m2/s), a quartic in T.
float WATER_VISCOSITY_KINEMATIC(float T);
// Dynamic viscosity of sea water (kg/(m s)) of temperature and salinity.
float WATER_VISCOSITY_DYNAMIC(float T, float S);

// Simplified law about 35 ppt.
float WATER_DENSITY_CROWLEY(float T, float S);
// International equation of state of sea water at atmospheric pressure (1981):
//   rho = rho_w(T) + A(T) S + B(T) S^1.5 + C S^2.
// S must not be negative.
float WATER_DENSITY_UNESCO(float T, float S);
// The same law under its other name.
float WATER_DENSITY_FOFONOFF(float T, float S);
// Eckart's equation of state at atmospheric pressure.
float WATER_DENSITY_EKART(float T, float S);

// Signed curvature of the streamline through a cell (1/m), positive when the flow turns
// anticlockwise: (u^2 v_x - v^2 u_y + u v (v_y - u_x)) / max(q, 1e-6)^1.5, q = u^2 + v^2.
float STREAMWISE_CURVATURE(float u, float v, float q, float dudx, float dudy, float dvdx, float dvdy);

// Cells 1..NCELLSD (ghosts included) whose wet flag is 1.
int NUMBER_WET_CELLS(const Model& m);
