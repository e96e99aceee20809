// The quasi-3D block: the settings that choose how vertical current profiles are
// rebuilt from the depth-averaged flow, and the cell arrays the quasi-3D routines fill.
//
// Heights in ZPSTA and ZPLAY are fractions of the local depth upward from the bed
// (0 bed, 1 surface). The dispersion terms F3DXX, F3DXY, F3DYY (m^3/s^2, depth-
// integrated stresses over water density) act on the flow only with Q3D_ON and
// Q3D_TO_FLOW. Settings hold 0/false until Q3D_DEFAULT runs; arrays are allocated by
// Q3D_INIT.
#pragma once

#include <array>

#include "utilities/array.h"

// Names of the profile and effective-velocity methods, indexed from 0.
inline constexpr std::array<const char*, 4> AEFFVEL = {"NONE", "MEAN", "SURFACE", "WEIGHTED"};
inline constexpr std::array<const char*, 3> ASTREAMPRO = {"NONE", "LOG", "POWER"};
inline constexpr std::array<const char*, 2> ATRANSPRO = {"NONE", "LINEAR"};
inline constexpr std::array<const char*, 3> ASURFPRO = {"NONE", "QUAD", "LOG"};

struct Q3D_DEF {
  bool Q3D_ON = false;        // quasi-3D mode (card "QUASI3D_MODE")
  bool Q3D_TO_FLOW = false;   // dispersion terms act on the depth-averaged momentum
  bool Q3D_WAVCUR = false;    // wave-current interaction of the profiles
  float Q3D_WAVCUR_FAC = 0.0f;  // wave-current interaction factor
  int IEFFVEL = 0;            // wave effective velocity, index into AEFFVEL
  int ISTREAMPRO = 0;         // streamwise profile, index into ASTREAMPRO
  int ITRANSPRO = 0;          // transverse profile, index into ATRANSPRO
  int ISURFPRO = 0;           // surf-zone profile, index into ASURFPRO
  // Depth-mean vertical eddy viscosity (c1 sqrt(g h) + c2 (u*b + u*s)) h + c0, the
  // surface stress factor of wave breaking, and the slope of the linear viscosity of
  // the surf zone.
  float EDDYVERT_BASE = 0.0f;       // c0 (m^2/s)
  float EDDYVERT_EFF = 0.0f;        // surface stress factor
  float EDDYVERT_SHEAR = 0.0f;      // c2
  float EDDYVERT_CEL = 0.0f;        // c1
  float EDDYVERT_SLOPEBASE = 0.0f;  // slope base value
  float EDDYVERT_SLOPECOEF = 0.0f;  // slope coefficient
  int NZPSTA = 0;             // points of the vertical grid of observation cells
  int NZPLAY = 0;             // velocity layers
  bool Q3D_LAYERS = false;    // layer velocities wanted

  Array1<float> F3DXX, F3DXY, F3DYY;  // (NCELLSD) momentum dispersion terms
  Array1<float> UDSX, UDSY;           // (NCELLSD) surface velocity, with Q3D_WAVCUR
  Array2<float> S3DXK, S3DYK;         // (NCELLSD, NSED) sediment dispersion, with sediment
  Array1<float> ZPSTA, UZPSTA, VZPSTA;  // (NZPSTA) observation grid and one cell's profile
  Array1<float> ZPLAY;                // (NZPLAY) layer heights
  Array2<float> UZPLAY, VZPLAY;       // (NZPLAY, NCELLSD) layer velocities
};
