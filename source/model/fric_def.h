// The friction block: bottom- and wall-friction settings, the per-cell friction state
// and the coefficient tables of the wave-current bed stress models.
//
// The bed friction of a cell has three equivalent descriptions, the drag coefficient
// CFRICT (tau = rho Cf |u| U_wc), Manning's n COEFMAN and the roughness length Z0; the
// input gives one of them and the evaluation derives the other two every iteration.
// Cell arrays have NCELLSD entries (ghost cells take their active neighbour's input).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "utilities/array.h"

// Friction input kinds (FRIC_INPUT_KIND).
enum : int {
  FRIC_KIND_DYNAMIC = 0,    // no input: friction from the bed roughness length
  FRIC_KIND_DRAG = 1,       // bottom drag coefficient
  FRIC_KIND_MANNING = 2,    // Manning's n (s/m^(1/3))
  FRIC_KIND_ROUGHNESS = 3,  // Nikuradse roughness height ks (m), stored as Z0 = ks/30
  FRIC_KIND_LINEAR = 4,     // linear friction coefficient, one value for the grid
};

// Wave-current mean stress models (WAVCUR_MEAN_MODEL), in the order of AWAVCUR.
enum : int {
  WAVCUR_QUAD = 1,
  WAVCUR_DATA2 = 2,
  WAVCUR_DATA13 = 3,
  WAVCUR_HT91 = 4,
  WAVCUR_F84 = 5,
  WAVCUR_DSK88 = 6,
  WAVCUR_GM79 = 7,
};

inline constexpr std::array<const char*, 7> AWAVCUR = {"QUAD", "DATA2", "DATA13", "HT91", "F84", "DSK88", "GM79"};
inline constexpr std::array<const char*, 4> ABEDFRIC = {"DYNAMIC", "DRAG_COEF", "MANNING_COEF", "ROUGHNESS_HEIGHT"};

struct FRIC_DEF {
  // ---- Settings (defaults by FRIC_DEFAULT, changed by the cards only) ----
  int FRIC_INPUT_KIND = FRIC_KIND_DYNAMIC;
  bool FRIC_IS_CONSTANT = false;      // one value for all cells instead of a dataset
  float FRIC_CONSTANT_VALUE = 0.0f;   // drag coefficient, Manning n, roughness height (m) or linear coefficient
  float FRIC_INPUT_SCALE = 1.0f;      // factor on the constant or dataset input
  std::string FRIC_DATASET_FILE, FRIC_DATASET_PATH;
  int WAVCUR_MEAN_MODEL = WAVCUR_QUAD;
  float WAVE_FRIC_COEF = 0.65f;       // wave bottom friction coefficient of the quadratic model
  bool BBL_STREAMING = false;         // bottom boundary layer streaming stress
  bool BED_SLOPE_FRICTION = false;    // bed-slope friction factor CMB
  bool WALL_FRICTION = true;          // side-wall friction
  float WALL_FRIC_FACTOR = 1.0f;      // factor on the side-wall roughness
  int RIPPLE_METHOD_CODE = 1;         // 1 Soulsby, 2 Raudkivi, 3 van Rijn, 4 Soulsby-Whitehouse
  int WAVE_RIPPLE_METHOD_CODE = 1;    // summary only: 1 VAN_RIJN, 2 SOULSBY_WHITEHOUSE
  int CURRENT_RIPPLE_METHOD_CODE = 1; // summary only: 1 SOULSBY, 2 SOULSBY_WHITEHOUSE
  int TRANSPORT_ROUGH_METHOD_CODE = 1;  // transport-layer roughness: 1 Nielsen, 2 Wiberg
  float RIPPLE_ROUGH_SCALE = 1.0f;
  float MEGARIPPLE_ROUGH_SCALE = 1.0f;
  float DUNE_ROUGH_SCALE = 1.0f;
  float GRAIN_ROUGH_SCALE = 1.0f;
  float TRANSPORT_ROUGH_SCALE = 1.0f;
  float BEDFORM_TIME_SCALE = 180000.0f;  // relaxation time of the ripple predictor (s)
  bool FRIC_INPUT_CARD = false;       // a card gave the bottom friction input (kind, constant or dataset)
  std::vector<std::string> BEDFORM_CARDS;  // bedform predictor cards read (they have no effect)

  // ---- Per-cell state (NCELLSD), allocated by FRIC_INIT ----
  Array1<float> CFRICT;     // bottom drag coefficient
  Array1<float> COEFMAN;    // Manning's n (s/m^(1/3))
  Array1<float> Z0;         // bed roughness length (m)
  Array1<float> UELWC;      // wave-current velocity scale of bottom friction (m/s)
  Array1<float> CMB;        // bed-slope friction factor, 1 on a flat bed
  Array1<float> CBCFUWCAP;  // linear bottom-friction coefficient of the momentum equations (implicit scheme)
  Array1<float> BSXY;       // mean bed shear stress of current and waves (N/m2)
  Array1<float> BSVEL;      // bed shear velocity (m/s)
  // Bedforms and their roughness heights (dynamic input only).
  Array1<float> RIPHGT, RIPLEN, RIPDIR;
  Array1<float> MEGARIPHGT, MEGARIPLEN;
  Array1<float> DUNEHGT, DUNELEN;
  Array1<float> RKSR, RKSMR, RKSD, RKSG, RKSTC;

  // ---- Coefficient tables of the wave-current models (FRIC_WAVCUR_INIT) ----
  std::array<float, 4> LOGFW{};      // ln fw at log10(A/z0) = 2, 3, 4, 5
  std::array<float, 4> LOGCD{};      // ln Cd (HT91) at log10(z0/h) = -2, -3, -4, -5
  std::array<float, 4> WAVCUR_A{}, WAVCUR_M{}, WAVCUR_N{};  // maximum-stress fit
  std::array<float, 4> WAVCUR_B{}, WAVCUR_P{}, WAVCUR_Q{};  // mean-stress fit
  float WAVCUR_EXPI = 0.0f;          // exponent of |cos phi| in the maximum-stress fit
  float WAVCUR_EXPJ = 0.0f;          // exponent of |cos phi| in the mean-stress fit

  // ---- Once-per-run warnings of bounded formulas ----
  bool LOGLAW_BOUND_WARNED = false;  // the log-law drag was bounded in a shallow, rough cell
  bool WALL_BOUND_WARNED = false;    // the wall drag was bounded beside a rough or narrow cell
};
