// The flow block: the fields of the implicit hydrodynamics.
//
// For now it holds the linear system that every implicit equation fills before it is
// solved (off-diagonal coefficients per face, sources and linearised sources per cell,
// the residual arrays the solver writes), the unknowns of the flow equations, the face
// fluxes and the wet flags. Cell arrays have NCELLSD entries, face arrays are
// (NMAXFACES, NCELLSD).
#pragma once

#include "utilities/array.h"

struct FLOW_DEF {
  // Linear system shared by every equation: AP(i) phi(i) = sum_k ACOEF(k,i) phi(nb) + S(i),
  // with AP = sum_k ACOEF - SP (then under-relaxed by the solver).
  Array2<float> ACOEF;                // (NMAXFACES, NCELLSD) coefficient of the neighbour across face k
  Array1<float> SU, SV;               // sources: SV for the v equation, SU for all others
  Array1<float> SP, SPU, SPV;         // linearised sources: pressure correction and scalars, u, v
  Array1<float> RSU, RSV, RSP;        // diagonal-normalised, wet-masked residuals of the u, v, p' solves

  // Unknowns: velocities and the pressure correction; ghost entries hold boundary values.
  Array1<float> U, V, PP;

  // Time levels 1 (previous step) and 2 (the step before) of the transported fields,
  // the water-surface pressure P = g * water level, the total depth H, the water level
  // ETA (-999 in dry cells) and the gradients of the pressure correction (NCELLSD).
  Array1<float> U1, V1, U2, V2, P, P1, P2, H, H1, H2, ETA, DPPX, DPPY;
  Array2<float> FLUX1;                // (NMAXFACES, NCELLSD) face fluxes of the previous step

  Array2<float> FLUX;                 // (NMAXFACES, NCELLSD) volume flux out of cell i through face k (m3/s)
  Array1<int> IWET;                   // 0 dry, 1 wet
  Array1<int> IWET1;                  // wet flags of the previous time level
  bool SKEWNESS_CORRECTION = true;    // card SKEWNESS_CORRECTION; off on grids without joint or polygon cells
  float PRESSURE_TARGET_RESIDUAL = 1e-4f;  // pressure-correction residual a step aims at
  float GRAV = 9.81f;                 // gravity (m/s2)
  float GRAVINV = 1.0f / 9.81f;       // its inverse
  float HMIN = 0.05f;                 // drying depth (m)
  float HDRY = 0.05f;                 // drying depth (m) of the card DRYING_DEPTH
  bool WATER_PONDING = false;         // card WATER_PONDING
  bool ADAPTIVE_TIMESTEP = true;      // card VARIABLE_TIMESTEP
};
