// The meteorological block: what the set-up of gridded wind and pressure fields keeps
// for the run (the field grid's points and the weights that carry its values to the
// flow cells, with the file that caches those weights between runs), and the rainfall
// and evaporation forcing.
#pragma once

#include <string>

#include "utilities/array.h"

struct MET_DEF {
  int NIWND = 0, NJWND = 0;        // field-grid rows and columns
  Array2<float> XWIND, YWIND;      // (NIWND, NJWND) field-grid points in the flow grid's projection
  Array2<int> IJNTPWND;            // (2, NCELLSD) first node (row, column) of the field-grid cell of each cell
  Array3<float> CNTPWND;           // (2, 2, NCELLSD) weights of the four nodes of that cell
  std::string WNDCOEFFILE;         // cache of the weights, "<path>Intpcoef_wndfl.bin"

  // Rainfall and evaporation: rates in m/hr, from the constant cards or from the hourly
  // records of the rain file (record n holds the rates of simulated hour n).
  bool PRECIPEVAP = false;          // rain or evaporation forcing on
  float RAINRATE = 0.0f;            // rainfall rate of the current step (m/hr)
  float EVAPRATE = 0.0f;            // evaporation rate of the current step (m/hr)
  float RAINCLOCK = 0.0f;           // time since the start of the current record's hour (s)
  std::string RAINEVAPFILE;         // rainfall/evaporation record file
  std::string RAINFILE, EVAPFILE;   // rain-only and evaporation-only curve files (stored only)
  int NRAINREC = 0;                 // records read from the file (0: constant rates)
  Array1<float> RAINREC, EVAPREC;   // (NRAINREC) rates of each record (m/hr)
  bool RAINREC_HELD = false;        // the run went past the last record, whose rates are held
  float RAIN_DEPTH_STEP = 0.0f;     // rain depth the last step added (m, ramp included)
  float EVAP_DEPTH_STEP = 0.0f;     // evaporation depth the last step removed from wet cells (m)
};
