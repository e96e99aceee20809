// Quasi-3D formulas: the stress on the water surface from the wind and the breaking
// waves, the vertical eddy viscosity, and the vertical profiles of the horizontal
// current rebuilt from the depth mean with their closed-form depth integrals.
//
// z is the height above the bed over the depth (0 bed, 1 surface), h the depth (m),
// stresses (Pa) act on the water column, (U, V) is the depth-mean current the profile
// is built around (m/s), (Wx, Wy) the wind relative to it (m/s), zb and zs the bed and
// surface roughness over the depth, pb and ps the bed and surface power-law exponents,
// (Tx, Ty) the linear transverse term. Every profile is the depth mean plus a deviation
// of zero depth mean. The routines are pure and may run in parallel loops over cells.
#pragma once

#include <span>

struct Model;

// Surface stress of active cell i (N/m^2): the wind stress on the cell (as the momentum
// equations take it) plus, with waves on the flow grid, the breaking dissipation
//   D = g eps_r beta_r SSR + (1 - eps_r) WAVEDISS
// handed to the surface, EDDYVERT_EFF D / sqrt(g h) along the wave direction, times
// the relative rms height 0.5 Hs / sqrt(2) / h. us is the surface shear velocity
// sqrt(|tau| / rho).
void SURFACE_WINDWAVE_STRESS(const Model& m, int i, float& tx, float& ty, float& us);

// Depth-mean vertical eddy viscosity (m^2/s)
//   (EDDYVERT_CEL sqrt(g h) + EDDYVERT_SHEAR (ub + us)) h + EDDYVERT_BASE
// of the bed and surface shear velocities ub, us (m/s); no floor.
float Q3D_EDDYVERT_MEAN(const Model& m, float h, float ub, float us);
// The viscosity eb + s h z of depth mean eps growing with height: the slope s is the
// lesser of the wave-height slope sqrt(g h) EDDYVERT_SLOPECOEF / (0.7071 Hs / h) +
// EDDYVERT_SLOPEBASE and the slope 2 (eps - nu) / h that keeps the bed value at the
// kinematic viscosity nu (that one alone without waves, Hs <= 0); eb = max(eps - s h/2,
// 1e-6).
void Q3D_EDDYVERT_BOTTOM_SLOPE(const Model& m, float h, float Hs, float eps, float& eb, float& s);

// Surf-zone coefficients under a stress varying linearly from the bed to the surface.
// Constant viscosity eps: deviation a (z^2 - 1/3) + b (z - 1/2).
void Q3D_FLOW_COEF_SURFQUAD(const Model& m, float h, float tsx, float tsy, float tbx, float tby, float eps,
                            float& ax, float& ay, float& bx, float& by);
// Viscosity eb (1 + C z) of slope s: deviation A z + P ln(1 + C z) - M.
void Q3D_FLOW_COEF_SURFLOG(const Model& m, float h, float tsx, float tsy, float tbx, float tby, float eb,
                           float s, float& Ax, float& Ay, float& Px, float& Py, float& Mx, float& My, float& C);

// Velocities (u, v) of the four profile families at the heights z (one per point).
void Q3D_VELPRO_SURFQUAD(std::span<const float> z, float U, float V, float ax, float ay, float bx, float by,
                         std::span<float> u, std::span<float> v);
void Q3D_VELPRO_SURFLOG(std::span<const float> z, float U, float V, float Ax, float Ay, float Px, float Py,
                        float Mx, float My, float C, std::span<float> u, std::span<float> v);
// Log bed layer ln(z/zb) (the roughness capped at the first height), log wind layer
// under the surface and the linear term Tx (2z - 1); wind factor 0.035355337.
void Q3D_VELPRO_LOGLOGLIN(std::span<const float> z, float U, float V, float Tx, float Ty, float zb, float Wx,
                          float Wy, float zs, std::span<float> u, std::span<float> v);
// Power-law bed layer ((pb+1)/pb) z^(1/pb), power-law wind layer under the surface
// 1 - ((ps+1)/ps) (1 - z)^(1/ps) and the linear term; wind factor 0.035355337.
void Q3D_VELPRO_POWPOWLIN(std::span<const float> z, float U, float V, float Tx, float Ty, float pb, float Wx,
                          float Wy, float ps, std::span<float> u, std::span<float> v);

// Momentum dispersion h * integral over the depth of (u' u', u' v', v' v') of the
// profile deviations (m^3/s^2); the wind terms of LOGLOGLIN and POWPOWLIN take the
// wind factor 0.0349215.
void Q3D_FLOW_DISP_SURFQUAD(float h, float ax, float ay, float bx, float by, float& Dxx, float& Dxy, float& Dyy);
void Q3D_FLOW_DISP_SURFLOG(float h, float Ax, float Ay, float Px, float Py, float Mx, float My, float C,
                           float& Dxx, float& Dxy, float& Dyy);
void Q3D_FLOW_DISP_LOGLOGLIN(float h, float U, float V, float Tx, float Ty, float zb, float Wx, float Wy, float zs,
                             float& Dxx, float& Dxy, float& Dyy);
void Q3D_FLOW_DISP_POWPOWLIN(float h, float U, float V, float Tx, float Ty, float pb, float Wx, float Wy, float ps,
                             float& Dxx, float& Dxy, float& Dyy);

// Dispersive sediment flux integral over the depth of ca exp(-sigma z) u'(z) of the
// quadratic surf-zone deviation, sigma = h ws / eps_s (eps_s <= 0 taken as 1e-6).
void Q3D_SED_SURFQUAD(float h, float ax, float ay, float bx, float by, float ca, float ws, float eps_s, float& Sx,
                      float& Sy);

// Surface velocity minus the depth mean (the LOGLOGLIN surface value taken at the
// relative distance e^-11.511568 below the surface; flow-side wind factor).
void Q3D_FLOW_UDS_SURFQUAD(float ax, float ay, float bx, float by, float& dus, float& dvs);
void Q3D_FLOW_UDS_SURFLOG(float Ax, float Ay, float Px, float Py, float Mx, float My, float C, float& dus,
                          float& dvs);
void Q3D_FLOW_UDS_LOGLOGLIN(float U, float V, float Tx, float Ty, float zb, float Wx, float Wy, float zs,
                            float& dus, float& dvs);
void Q3D_FLOW_UDS_POWPOWLIN(float U, float V, float Tx, float Ty, float pb, float Wx, float Wy, float& dus,
                            float& dvs);

// Deviation from the depth mean of the velocity weighted with the vertical structure of
// the wave orbital motion, x cosh(x z) / sinh(x) with x = 2 k h (k h capped at 10): the
// velocity the waves feel. SURFLOG takes ln(1 + C z) by its parabola at mid-depth;
// the wind layer of LOGLOGLIN is a fit exact to second order in k h.
void Q3D_FLOW_UDE_SURFQUAD(float h, float ax, float ay, float bx, float by, float k, float& due, float& dve);
void Q3D_FLOW_UDE_SURFLOG(float h, float Ax, float Ay, float Px, float Py, float Mx, float My, float C, float k,
                          float& due, float& dve);
void Q3D_FLOW_UDE_LOGLOGLIN(float h, float U, float V, float Tx, float Ty, float zb, float Wx, float Wy, float zs,
                            float k, float& due, float& dve);

// Lowers the dispersion terms by the wave-current interaction Q3D_WAVCUR_FAC of the
// surface deviation (dus, dvs) and the wave-induced velocity (ex, ey) in depth f.
void Q3D_FLOW_WAVCUR(const Model& m, float f, float dus, float dvs, float ex, float ey, float& Dxx, float& Dxy,
                     float& Dyy);
// Strength (Tx, Ty) of the secondary flow from the Coriolis parameter fc (1/s) and the
// streamline curvature ks (1/m); a zero component counts as positive.
void Q3D_FLOW_NORMAL(float h, float U, float V, float fc, float zb, float ks, float& Tx, float& Ty);
