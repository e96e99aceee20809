// The vertical profile of the horizontal current of one cell, rebuilt from the depth-
// averaged flow, the bed and surface stresses, the wind and the waves.
#pragma once

#include <span>

struct Model;

// What the reconstruction used, reported beside the profile.
struct Q3D_PROFILE_PARAMS {
  float du = 0, dv = 0;    // depth-mean current relative to the wave-induced velocity (m/s)
  float tx = 0, ty = 0;    // linear transverse (secondary-flow) term (m/s)
  float wrx = 0, wry = 0;  // wind relative to the current (m/s)
  float zb = 0, zs = 0;    // normalised bed and surface roughness
  float curv = 0;          // streamline curvature (1/m)
  float nu = 0;            // depth-mean vertical eddy viscosity (m^2/s)
  float nub = 0, nus = 0;  // eddy viscosity at the bed (m^2/s) and its slope (m/s)
};

// Profile of cell i at the relative heights z (0 bed, 1 surface) into (u, v); code is
// 0 for a dry cell or no profile (the depth mean then), 1 log layers, 2 power laws
// (outside the surf zone, by STREAMWISE_PROFILE), 3 the quadratic and 4 the linear-
// viscosity surf-zone profile (WAVEDISS above 0.001 with wave fields on the flow grid;
// the quadratic one also where the linear viscosity would have no positive slope).
void Q3D_VELPRO(const Model& m, int i, std::span<const float> z, int& code, Q3D_PROFILE_PARAMS& p,
                std::span<float> u, std::span<float> v);
