// The explicit solver's global block: the flow arrays of Cartesian grids, the links of
// the dummy (ghost) cells, the cell activity flags, and the settings, switches and
// counters of an explicit run.
//
// Cells are those of the grid block: active 1..NCELLS, dummy NCELLS+1..NCELLSD. On a
// Cartesian grid a cell's x quantities (unit discharge, face velocity) belong to its
// west face and its y quantities to its south face; its east and north faces are the
// west and south faces of its east and north neighbours, so a cell number also names
// a face. Arrays are created once by the explicit set-up and stay for the run; an array
// a run does not need stays unallocated. Logical arrays hold 1 (true) or 0 (false).
//
// Settings read from other blocks, never copied here: the clock and ramp (m.time), the
// cold start (m.hot.COLD_START), the run mode (m.tav.noptset), the water properties and
// the advection scheme index (m.flow), the porosity, densities and grain sizes (m.sed).
// Only the time step and the wet/dry depth are copied, once, by the explicit card pass.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "utilities/array.h"

class ListReader;  // input/list_reader.h: the rainfall file, open for the run

struct EXP_GLOBAL_DEF {
  // ---- Dummy-cell links ----
  Array2<int> LINKTODUMMIESTEL;  // (2, ndummylinks) telescoping grids: (active cell, dummy cell) per edge face
  Array1<int> LINKTODUMMIES;     // (NCELLSD - NCELLS) Cartesian grids: entry j is the active cell of dummy NCELLS + j
  int ndummylinks = 0;           // columns of LINKTODUMMIESTEL

  // ---- Stencil exceptions of the Cartesian momentum step ----
  Array2<int> FG_A_CELLS;        // (nfgacells, 4) advection corners: north dummy n, east dummy e of the
                                 // north-west cell, the cell i, the north-west cell nw
  Array1<int> FG_M_CELLS;        // (nfgmcells) cells whose mixing stencil reaches a dummy cell
  int nfgacells = 0;             // rows of FG_A_CELLS (0 without advection)
  int nfgmcells = 0;             // entries of FG_M_CELLS

  // ---- Flow arrays (NCELLSD) ----
  Array1<float> ADVECTX, ADVECTY;  // advection terms of x and y momentum
  Array1<float> FUU, GVV;          // x-face and y-face accumulators of the momentum step (by faces on
                                   // telescoping grids: 0..nxfaces and 0..nyfaces)
  Array1<float> FUV, GVU;          // their cross accumulators
  Array1<float> UE, VE;            // velocity on the west and on the south face (m/s)
  Array1<float> CRESTX, CRESTY;    // crest degree of the west and of the south face, formed with UE, VE (0 to 1)
  int ncrestfaces = 0;             // faces of the step with a crest degree above 0, counted with CRESTX, CRESTY
  Array1<float> CDX, CDY;          // cell-centred velocities of the single-size transport (m/s), 0.005 at set-up
  Array1<float> QX, QY;            // unit discharge through the west and the south face, current level (m2/s)
  Array1<float> QXN, QYN;          // the same at the new level
  Array1<float> ETAN;              // water level at the new level (m)
  Array2<int> ACTIVE;              // (NCELLSD, 3): 1 x discharge computed, 2 y discharge, 3 water level
  Array1<float> RHOPRIM;           // density term of the momentum step, 1

  // ---- Settings from the explicit card pass ----
  float dtexp = 0.0f;              // explicit time step (s), the card "HYDRO_TIMESTEP"
  float hdry = 0.0f;               // explicit wet/dry depth (m), the flow block's minimum depth
  int iadv = 0, imix = 0;          // 1, or 0 when "USE_ADVECTION_TERMS" / "USE_MIXING_TERMS" is "OFF"
  int iripple = 0;                 // 1: bedform option of the single-size Lund-VORK formula
  int isedform = 0;                // single-size formulation: 1 WATANABE, 2 LUND_VORK or EXNER, 3 A-D, 5 COHES
  float dtsed = 0.0f;              // interval of the sediment step (s)
  float dtmorph = 0.0f;            // interval of the morphology update (s)
  float dtsal = 0.0f;              // interval of the salinity update (s)
  float dttemp = 0.0f;             // "TEMPERATURE_CALC_INTERVAL" (s), read by nothing else
  float awat = 0.0f;               // "A_COEFFICIENT_WATANABE", -1 until given
  float thetacr = 0.0f;            // critical Shields number, -1 until given; computed with a single size
  float thetacr_card = -1.0f;      // the card's critical Shields number, -1 without the card
  float extrapcoef = 0.0f;         // "BOUND_ADVECTION_EXTRAP_COEFFIC", 1 by default
  bool rain_on = false;            // a rainfall file is given ("RF_FILENAME")
  int rain_unit = 0;               // its unit number, from nunit
  float rain_frac_ro = 0.0f;       // "RF_FRAC_RO": share of the rain on dry cells kept, 0..1
  bool rain_frac_card = false;     // the card "RF_FRAC_RO" was given
  std::string rain_file;           // the rainfall file
  std::shared_ptr<ListReader> rain_stream;  // the rainfall file, open for the run

  // ---- Switches and constants of the scheme set-up ----
  float extrapw1 = 0.0f, extrapw2 = 0.0f;  // weights of the open-boundary extrapolation: extrapcoef and 1
  bool st_on = false;              // a single-size formulation is active (isedform 1, 2 or 3)
  bool wat_on = false, lund_on = false, ad_on = false;  // which one
  bool adv_on = false, mix_on = false;  // advection (off with advection scheme 0) and mixing terms
  bool waves_on = false;           // the run is coupled with the wave model (run mode 3)
  float tstartexp = 0.0f;          // start of the explicit run for the step count (h)
  double wat_rho8 = 0.0, wat_a0 = 0.0, wat_2pi = 0.0, wat_rho2 = 0.0;  // Watanabe: rho/8, awat/(rho g), 2 pi, rho/2
  double bslope = 0.0;             // bed-slope diffusion coefficient of the single-size bed change
  float porfac = 0.0f;             // 1/(1 - p) of the bed porosity p: the single-size bed-change factor

  // ---- Counters ----
  int nunit = 0;                   // last file unit handed out; 10 before the card pass
  float rainclock = 0.0f;          // rain clock (s)
  float rain_now = 0.0f, evap_now = 0.0f;  // the last rainfall record read: rain and evaporation
  bool rain_dry_said = false;      // the rain dry cells do not keep has been reported
  int maxqcells = 0;               // largest cell count of the flux strings
  bool courant_warned = false;     // the step was found above the wave stability limit
  bool advection_warned = false;   // the step was found above the stability limit of the advection
  Array1<int> ADVECT_OVER;         // (NCELLS) 1 where the step exceeded that limit at the last refresh step

  // ---- Work of the wall-distance search, kept between refresh steps ----
  std::vector<int> wall_cells;     // the walls: dry active cells
  std::vector<int> wall_start;     // walls of bucket b: wall_list[wall_start[b] .. wall_start[b+1])
  std::vector<int> wall_list;      // the walls ordered by bucket
};
