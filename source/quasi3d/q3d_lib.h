// Quasi-3D formulas the depth-averaged sediment step uses for its vertical mixing: the
// stress on the water surface from the wind and the breaking waves, and the depth-mean
// vertical eddy viscosity of the bed and surface shear.
#pragma once

struct Model;

// Surface stress of active cell i (N/m^2): the wind stress on the cell (as the momentum
// equations take it) plus, with waves on the flow grid, the breaking dissipation
//   D = g eps_r beta_r SSR + (1 - eps_r) WAVEDISS
// handed to the surface, EDDYVERT_EFF D / sqrt(g h) along the wave direction, times
// the relative rms height 0.5 Hs / sqrt(2) / h. us is the surface shear velocity
// sqrt(|tau| / rho).
void SURFACE_WINDWAVE_STRESS(const Model& m, int i, float& tx, float& ty, float& us);

// Depth-mean vertical eddy viscosity (m^2/s)
//   (EDDYVERT_CEL sqrt(g h) + EDDYVERT_SHEAR (taub + us)) h + EDDYVERT_BASE,
// the bed term taub and the surface term us added as the callers pass them; no floor.
float Q3D_EDDYVERT_MEAN(const Model& m, float h, float taub, float us);
