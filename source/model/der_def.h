// The spatial-derivative block: the scheme and limiter settings, the two precomputed
// gradient operators, the cell lists their builders work through and the spacing
// ratios of the ratio limiters.
//
// A gradient operator turns a cell field phi into its x and y derivatives at every
// active cell i as weighted sums of cell values (first stage),
//   dphi/dx(i) = sum_m WCX(m,i) phi(ICX(m,i)),   dphi/dy(i) = sum_m WCY(m,i) phi(ICY(m,i)),
// to which the cell-reconstruction scheme adds weighted gradients of the previous
// evaluation (second stage),
//   dphi/dx(i) += sum_m WGXX(m,i) GX(IGX(m,i)) + WGXY(m,i) GY(IGX(m,i)),
//   dphi/dy(i) += sum_m WGYX(m,i) GX(IGY(m,i)) + WGYY(m,i) GY(IGY(m,i)).
// Column i describes cell i; ghost columns stay empty.
#pragma once

#include <array>
#include <string_view>

#include "utilities/array.h"

// Scheme codes of the gradient operators; the names are those of ADER.
enum : int { DER_CBGG = 1, DER_CBGGCR = 2, DER_CBWLSFS = 6, DER_CBFD = 8 };

struct GRAD_OPERATOR {
  int IDOP = 0;      // 0 wetness ignored, 1 dry cells empty and dry neighbours left out
  int ISCHEME = 0;   // scheme code the record is built with
  int NCELLSOP = 0;  // columns (NCELLSD)
  int NMAXC = 0;     // capacity of a first-stage column
  int NMAXG = 0;     // capacity of a second-stage column (scheme 2 only)
  Array1<int> NCX, NCY;    // (NCELLSOP) entries of the x and y operators
  Array2<int> ICX, ICY;    // (NMAXC, NCELLSOP) cells of the entries
  Array2<float> WCX, WCY;  // (NMAXC, NCELLSOP) weights (1/m)
  // Second stage, scheme 2 only; WGXX and WGYY only on grids with polygon cells.
  Array1<int> NGX, NGY;                  // (NCELLSOP)
  Array2<int> IGX, IGY;                  // (NMAXG, NCELLSOP) cells whose gradients enter
  Array2<float> WGXY, WGYX, WGXX, WGYY;  // (NMAXG, NCELLSOP)
};

struct DER_DEF {
  int IDER = DER_CBGGCR;  // scheme code, index into ADER
  int IPOW = 1;           // inverse-distance power of the least-squares weights, 0..2
  bool IPOW_CARD = false;  // the power was given on a card
  int ILIM = 0;           // slope-limiter code, index into ALIM; 0 no limiter

  GRAD_OPERATOR GRADOP_ALL;  // every cell counted wet; built once
  GRAD_OPERATOR GRADOP_WET;  // follows wetting and drying

  Array1<int> ILISTCW;  // (NCELLSD) cells whose columns a builder (re)builds
  int NLISTCW = 0;
  Array1<int> ILISTGW;  // (NCELLSD) cells of the second stage to refresh
  int NLISTGW = 0;
  Array1<float> RGX, RGY;  // (NCELLSD) backward over forward centre spacing in x and y
  Array1<int> ICHG;        // (NCELLSD) 1 at the cells the per-step refresh rebuilds

  // Entry gradients saved for the second stage of one evaluation.
  Array1<float> DUXM, DUYM, DVXM, DVYM;  // (NCELLSD)
};

// Names of the schemes and limiters by code, as the cards and summaries give them.
inline constexpr std::array<std::string_view, 9> ADER = {"HYBRID", "CBGG",    "CBGGCR",  "CBGGFR", "CBGGLR",
                                                         "NBGG",   "CBWLSFS", "CBWLSNS", "CBFD"};
inline constexpr std::array<std::string_view, 9> ALIM = {"NONE", "MINMOD", "VAN_LEER", "VAN_ALBADA", "MUSCL",
                                                         "BJ",   "BJV",    "LCD",      "LCDV"};
