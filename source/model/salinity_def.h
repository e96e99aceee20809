// The salinity block: settings of the salinity cards, the salinity fields and the
// salinity boundary strings.
//
// Cell arrays have NCELLSD entries (active cells 1..NCELLS, then the ghosts beyond
// boundary faces) and exist only while salinity transport is on (SAL_INIT creates
// them); SAL2 exists only when the three-level time scheme can be used.
//
// Every open boundary string of the flow is a salinity string: SAL_BC_INIT builds one
// SAL_STR record per flow string, in the order of the ten string types, with the cells
// and open faces of the string and the salinity series of its PRYL group ("Sal_Times",
// hours, and "Salinity", ppt). Records made by salinity boundary blocks on the cards
// give way to them.
#pragma once

#include <string>
#include <vector>

#include "utilities/array.h"

// The salinity a water body can hold (ppt): fresh water to brine at saturation.
inline constexpr float SAL_MIN_PPT = 0.0f;
inline constexpr float SAL_MAX_PPT = 300.0f;

// One salinity boundary string.
struct SAL_STR_RECORD {
  int ID = 0;              // not used
  int NCELLS = 0;          // entries of the string
  Array1<int> CELLS;       // (NCELLS) active cells in string order
  Array1<int> FACES;       // (NCELLS) face k of each cell on the open boundary
  std::string BIDFILE;     // not used
  std::string BIDPATH;     // not used
  int NTIMES = 0;          // records of the salinity series; 0: none
  int INC = 1;             // series interval last used (TIMESAL(INC) .. TIMESAL(INC+1))
  float SALBND = 0.0f;     // salinity of the string now (ppt)
  Array1<float> TIMESAL;   // (NTIMES) hours, strictly increasing
  Array1<float> VAL;       // (NTIMES) ppt
  Array1<float> SALBND0;   // (NCELLS) salinity of each string cell in the initial field
  std::string SALFILE;     // file of a "SALINITY_CURVE" card of a boundary block (not used)
  std::string SALPATH;     // its dataset path (not used)
  std::string LABEL;       // how messages name the string ("Salinity string 2 (Water level string 1)")
  bool EXTRAPOLATED = false;  // the run went beyond the series (warned once)
};

struct SAL_DEF {
  // ---- Settings ----
  bool SALTRANS = false;      // salinity transport on, "CALC_SALINITY"
  int NSALSTR = 0;            // salinity strings
  int SALMAXITER = 30;        // iterations of a step; three times as many for the scatter fill
  float SALTOL = 1.0e-5f;     // residual tolerance of the iterations (ppt)
  float SCHMIDTSAL = 1.0f;    // Schmidt number: diffusivity = face eddy viscosity / SCHMIDTSAL
  float SALIC = 35.0f;        // constant initial salinity (ppt)
  int SALICTYPE = 1;          // initial field: 1 constant, 2 dataset, 3 scattered points
  std::string SALICFILE, SALICPATH;  // initial-salinity dataset
  std::string SALSCATFILE;    // scattered initial salinities
  int NSALOBS = 0;            // scattered points read
  std::vector<std::string> SALDRVPATH;   // texts of the "SALINITY_CELLSTRING" cards (not used)
  std::vector<std::string> SALUNUSED;    // cards read that have no effect on the run

  // ---- Fields ----
  Array1<float> SAL, SAL1, SAL2;  // salinity (ppt) now, at the previous step and the step before
  Array1<float> SUSAL0;           // fixed source of the step's system (ppt m3/s)
  Array1<float> RSSAL;            // residual of the last solve per cell
  Array1<float> DSALX, DSALY;     // gradient of SAL (ppt/m)
  Array1<float> TEMPSAL;          // SAL before the iterations of a step (work)
  Array2<float> SALOBSPTS;        // (NSALOBS, 4) x, y in the grid frame, salinity, cell

  // ---- Boundary strings ----
  Array1<SAL_STR_RECORD> SAL_STR;  // (NSALSTR)
};
