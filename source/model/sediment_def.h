// The Sediment transport block. It holds the switch and settings the run tests and the
// per-cell fields that the time-level shift and the failure report of a cell read; the
// component's set-up fills them when it exists. The arrays exist only while sediment
// transport is on: cell arrays (NCELLSD), cell-and-class arrays (NCELLSD, NSED), bed
// arrays (NCELLSD, NSED, NLAY) and (NCELLSD, NLAY).
#pragma once

#include "utilities/array.h"

// The bed-layer input record of the cards: so far the geometric standard deviation of
// the layer's grain sizes (-999 when not given).
struct BEDLAY_RECORD {
  float SIGMA = -999.0f;
};

struct SED_DEF {
  bool SEDTRANS = false;          // Sediment transport is computed
  int NSED = 1;                   // size classes
  int NLAY = 1;                   // bed layers (layer 1 is the mixing layer)
  bool SINGLE_GRAIN_SIZE = true;  // one grain size, no bed sorting
  int IBTKMETHOD = 1;             // total-load correction factor: 0 constant, 1 or 2 from profile tables

  Array1<float> ALPHAT;           // total-load adaptation coefficient
  Array1<float> DZB;              // bed change over the sediment step (m)
  Array1<float> ZB1;              // bed elevation of the previous step (m)
  Array1<float> WSFALL;           // (NSED) fall velocity (m/s)
  Array2<float> DZBK;             // bed change by class (m)
  Array2<float> VARSIGMA;         // hiding and exposure factor
  Array2<float> SB;               // bed-slope term
  Array2<float> BTK, BTK1, BTK2;  // total-load correction factor and its two older levels
  Array2<float> CTSTARP;          // capacity concentration
  Array2<float> CTKSTAR;          // equilibrium concentration
  Array2<float> CTK, CTK1, CTK2;  // concentration and its two older levels
  Array3<float> PBK;              // bed fractions by class and layer
  Array2<float> PBK1;             // mixing-layer fractions of the previous step
  Array2<float> DB, DB1;          // (NCELLSD, NLAY) layer thickness now and at the previous step (m)
  Array2<float> RSK;              // suspended fraction of the total load
  Array1<float> QTX, QTY;         // total-load transport vector (kg/m/s)
  Array1<float> RSCTKMAX;         // largest normalised residual of the concentration equations over the classes

  // Grain properties the bottom friction reads.
  float SEDIMENT_DENSITY = 2650.0f;       // grain density (kg/m3)
  float CONSTANT_GRAIN_SIZE = 0.0f;       // single grain size of a grain-size card (mm)
  bool CONSTANT_GRAIN_SPECIFIED = false;  // the grain size came from the card CONSTANT_GRAIN_SIZE
  bool MORPH_ACTIVE = false;              // the bed morphology is updated in this step
  Array1<float> D50, D90;                 // (NCELLSD) median and 90th-percentile grain size of the bed surface (m)

  // Size classes and bed layers.
  Array1<float> DIAM;                     // (NSED) characteristic diameter of each class (m)
  Array1<float> DIAMLIM;                  // (NSED + 1) class limits, class k from DIAMLIM(k) to DIAMLIM(k + 1) (m)
  Array1<float> LOGDIAMLIM;               // (NSED + 1) their natural logarithms
  Array1<BEDLAY_RECORD> BEDLAY;           // (NLAY) bed-layer input records
  float BED_LAYERS_MAX_THICKNESS = 0.5f;  // largest thickness of a bed layer (m)
  float MIXING_LAYER_CONSTANT_THICKNESS = 0.01f;  // constant mixing-layer thickness (m)
  int TRANSPORT_FORMULA = 1;              // 1 LUND-VORK, 2 VAN_RIJN, 3 WATANABE, 4 SOULSBY, 5 WU
  int HIDING_EXPOSURE_FORMULA = 0;        // 0 NONE, 1 EGIAZAROFF, 2 PARKER, 3 WU, 4 ASHIDA_MICHIUE, 5 HAYASHI
};
