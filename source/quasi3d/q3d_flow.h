// Quantities of the depth-averaged flow that depend on the vertical structure of the
// current: the momentum dispersion of the profile deviations, the effective velocity
// the waves feel, the velocities at the layer heights and the dispersive flux of
// suspended sediment.
//
// Every wet cell's profile is the one of the observation profiles: the surf-zone
// profiles where the waves break (WAVEDISS above 0.001), the streamwise profile outside.
#pragma once

#include "utilities/array.h"

struct Model;

// Momentum dispersion F3DXX, F3DXY, F3DYY (h times the depth integral of the products of
// the deviations, m^3/s^2) of every active cell, zero in dry cells; without a
// streamwise profile a cell outside the surf zone keeps its terms. With the wave-current
// interaction the surface deviation UDSX, UDSY is kept and lowers the terms by
// Q3D_WAVCUR_FAC h (2 dus US, dvs US + dus VS, 2 dvs VS).
void Q3D_FLOW(Model& m);
// Effective velocity of every active cell (0 in dry cells): the relative current plus
// the surface deviation of its profile (surf-zone profile with waves on the flow grid,
// streamwise profile without), kept in UDSX, UDSY when they exist.
void Q3D_FLOW_VEL_SURFACE(Model& m, Array1<float>& UEFF, Array1<float>& VEFF);
// The relative current plus the deviation weighted with the wave orbital motion of the
// surf-zone profile; the relative current alone where the cell holds no waves.
void Q3D_FLOW_VEL_WEIGHTED(const Model& m, Array1<float>& UEFF, Array1<float>& VEFF);
// The effective velocity of the method WAVE_EFFECTIVE_VELOCITY chooses (IEFFVEL): the
// depth-mean current relative to the wave-induced velocity for NONE and MEAN, the
// surface or the wave-weighted velocity for SURFACE and WEIGHTED.
void Q3D_FLOW_VEL_EFF(Model& m, Array1<float>& UEFF, Array1<float>& VEFF);
// Velocities UZPLAY, VZPLAY of every active cell at the layer heights ZPLAY, when the
// layers are wanted (Q3D_LAYERS).
void Q3D_VEL_LAY(Model& m);
// Dispersive flux S3DXK, S3DYK of every active cell and size class: the exponential
// concentration profile of CAK, WSFALL and EPSVK against the quadratic surf-zone
// deviation of the bed and surface stresses; zero in dry cells.
void Q3D_SED(Model& m);
