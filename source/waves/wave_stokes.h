// The wave forcing on the wave grid corrected for the momentum of the wave mass flux.
#pragma once

struct Model;

// Wave number (1/m) of the waves at wave-grid point (i, j) from the dispersion relation
// with the current there (direction atan2(WSIN, WCOS), period WPERIOD, depth HWAVE).
float WAVEGRID_POINT_WAVENUMBER(const Model& m, int i, int j);

// Subtracts from the interior of WXRS1, WYRS1 the divergence of the momentum flux of the
// depth-averaged mass-flux velocity of the local waves (h Us^2, h Us Vs, h Vs^2, with
// Us = E cos / (C h rho), E = rho g H^2 / 16 and C the wave length over the period),
// central differences over D2X, D2Y. Points shallower than 0.01 m or with heights below
// 0.0001 m carry no flux; the first and last rows and columns keep their forcing.
void STOKES_STRESS(Model& m);
