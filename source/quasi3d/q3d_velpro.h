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

// Wave fields on the flow grid take part (run mode 3 and higher, with the dissipation).
bool Q3D_WAVES_ON(const Model& m);
// The current of wet cell i relative to the wave-induced velocity (p.du, p.dv) and the
// bed stress along it (tbx, tby), less the streaming stress along the waves when
// `streaming` is asked and the friction's streaming switch is on.
void Q3D_CELL_BED(const Model& m, int i, bool streaming, Q3D_PROFILE_PARAMS& p, float& tbx, float& tby);
// Outside the surf zone: the wind relative to the current, the normalised surface and
// bed roughness and, with a transverse profile, the curvature and the secondary flow.
void Q3D_CELL_CURRENT(const Model& m, int i, Q3D_PROFILE_PARAMS& p);
// Coefficients of a surf-zone profile: the quadratic one (`log` false) or the linear-
// viscosity one.
struct Q3D_SURF_COEF {
  bool log = false;
  float ax = 0, ay = 0, bx = 0, by = 0;
  float Ax = 0, Ay = 0, Px = 0, Py = 0, Mx = 0, My = 0, C = 0;
};
// The surf-zone profile of cell i under its surface stress, the bed stress (tbx, tby)
// and the depth-mean viscosity (p.nu, and p.nub, p.nus of the linear viscosity): the
// linear-viscosity profile when `allow_log` and its slope is positive, else the
// quadratic one.
void Q3D_CELL_SURF(const Model& m, int i, float tbx, float tby, bool allow_log, Q3D_PROFILE_PARAMS& p,
                   Q3D_SURF_COEF& c);

// Profile of cell i at the relative heights z (0 bed, 1 surface) into (u, v); code is
// 0 for a dry cell or no profile (the depth mean then), 1 log layers, 2 power laws
// (outside the surf zone, by STREAMWISE_PROFILE), 3 the quadratic and 4 the linear-
// viscosity surf-zone profile (WAVEDISS above 0.001 with wave fields on the flow grid;
// the quadratic one also where the linear viscosity would have no positive slope).
void Q3D_VELPRO(const Model& m, int i, std::span<const float> z, int& code, Q3D_PROFILE_PARAMS& p,
                std::span<float> u, std::span<float> v);
