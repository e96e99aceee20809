// The explicit solver's transport block: salinity, sand and cohesive bookkeeping per
// cell, the single-size transport arrays, the cohesive boundary tables, and the clocks
// and card settings of the transport steps.
//
// Start volumes are (ETA - ZB) DX DY of each cell; the discharge sums add unit
// discharge times the explicit time step every step and are consumed by the update
// of their quantity.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "utilities/array.h"

class ListReader;  // input/list_reader.h: the cohesive flux-boundary file, open for the run

// Salinity of one cell (the salinity itself is the salinity block's SAL).
struct SALT_RECORD {
  float MIX = 0.0f;         // mixing coefficient (m2/s): eddy viscosity on wet cells, 0 on dry ones
  double VOL = 0.0;         // water volume at the last salinity update (m3)
  double QXSUM = 0.0;       // x unit discharge summed over the steps since that update (m2)
  double QYSUM = 0.0;       // the same for y
};

// A face of the sediment budget: one between a cell the concentration update advances
// and one that holds a boundary value (a ghost cell or a water-level string cell).
// `face` indexes the flux array of the face (Cartesian: FUU for x, GVV for y, of the
// cell east or north of the face; telescoping: XFACE_FLUX, YFACE_FLUX), and `sign`
// makes a flux out of the advanced cell positive.
struct EXP_BUDGET_FACE {
  int face = 0;
  bool y = false;
  float sign = 1.0f;
};

// Suspended sand of one cell ("A-D"; on Cartesian grids also the discharge sums of the
// multiple-size sediment step).
struct ADSS_RECORD {
  float CONC = 0.0f;        // suspended-sand concentration
  float CONCN = 0.0f;       // concentration after the transport update
  float EROS = 0.0f;        // erosion (pick-up) rate
  float DEPO = 0.0f;        // deposition rate
  float VOL = 0.0f;         // water volume at the last update (m3)
  float MIX = 0.0f;         // mixing coefficient (m2/s)
  float QXSUM = 0.0f;       // x unit discharge summed since the last sediment update (m2)
  float QYSUM = 0.0f;       // the same for y
};

// Cohesive sediment of one cell.
struct COHES_RECORD {
  float CONC = 0.0f;        // cohesive concentration
  float CONCN = 0.0f;       // concentration after the transport update
  float EROS = 0.0f;        // erosion rate
  float DEPO = 0.0f;        // deposition rate
  float MIX = 0.0f;         // mixing coefficient (m2/s)
  float WORK1 = 0.0f, WORK2 = 0.0f, WORK3 = 0.0f;  // work values of the cohesive step
  float TAU = 0.0f;         // bed shear stress (Pa)
  float TCRITE = 0.0f;      // critical shear stress for erosion (Pa)
  float TCRITD = 0.0f;      // critical shear stress for deposition (Pa)
  double VOL = 0.0;         // water volume at the last update (m3)
  double QXSUM = 0.0;       // x unit discharge summed since the last update (m2)
  double QYSUM = 0.0;       // the same for y
};

// Intervals of one transported quantity that ran as sub-steps to keep the old content
// positive (the conservative update of explicit/exp_conc_update.h).
struct EXP_SUBSTEP_LOG {
  std::string what;         // the quantity in messages ("Salinity")
  std::string card;         // the card of its interval ("SALINITY_CALC_INTERVAL")
  int nsplit = 0;           // intervals split
  int maxsub = 0;           // most sub-steps of one interval
  int worst = 0;            // the worst cell of that interval
};

struct EXP_TRANSPORT_DEF {
  Array1<SALT_RECORD> SALT;     // (NCELLSD) with salinity
  Array1<ADSS_RECORD> ADSS;     // (NCELLSD) with sediment transport or "A-D"
  Array1<COHES_RECORD> COHES;   // (NCELLSD) with the cohesive formulation
  Array1<float> QSX, QSY;       // single-size transport rates in x and y
  Array1<float> BED;            // bed change accumulated between morphology updates (m)
  Array2<float> COHES_BC;       // (2, flux strings) cohesive concentrations, two time levels
  Array1<float> COHES_BC_TIME;  // (2) their times (h)
  Array2<int> COHES_BC_CELLS;   // (flux strings, maxqcells) the dummy cells beyond the strings' faces

  // Depth table of "COHES_TCRIT_VARIABLE".
  bool tcrit_on = false;
  int ntcrit = 0;
  Array1<float> DEPTH;          // (ntcrit) depth (m)
  Array1<float> TCRIT_EV;       // critical stress for erosion
  Array1<float> TCRIT_DV;       // critical stress for deposition

  // Cohesive settings ("COHESIVE_..." cards).
  float cohes_e = 0.0f, cohes_tce = 0.0f, cohes_tcd = 0.0f, cohes_wsmax = 0.0f, cohes_cmax = 0.0f,
        cohes_cpeak = 0.0f, cohes_wsebc = 0.0f;
  float cohes_difffac = 0.0f;   // 1 from the card pass
  bool cohes_bc_on = false;     // "COHES_FLOW_BC_INPUT" given
  std::string cohes_bcfile;     // its file
  int cohes_bc_unit = 0;        // the unit the file stays open on
  std::shared_ptr<ListReader> cohes_bc_stream;  // the file, open for the run after its first records
  int cohes_bc_records = 0;     // records of the file read so far, its title included
  bool cohes_on = false;        // the cohesive formulation ("COHES", "COHESIVE_E")
  bool hardbottom_on = false;   // the single-size rates stop at the hard bottom of a hard-bottom dataset

  bool saldens = true;          // "SALINITY_DENSITY"
  float avalrate = 0.01f;       // "AVALANCHE_RATE"
  float tsed = 0.0f;            // clock of the sediment step (s)
  float tmorph = 0.0f;          // clock of the morphology update (s)
  float tsal = 0.0f;            // clock of the salinity update (s)

  // Cartesian grids: the dummy cells carrying north (y) and east (x) flux strings, whose
  // south or west face takes the string's discharge into the salinity balance.
  std::vector<int> QGHOSTX, QGHOSTY;
  EXP_SUBSTEP_LOG salsub{"Salinity", "SALINITY_CALC_INTERVAL"};  // split salinity intervals
  EXP_SUBSTEP_LOG adsub{"Suspended sand", "SED_TRAN_CALC_INTERVAL"};  // split intervals of the A-D concentration
  EXP_SUBSTEP_LOG cohsub{"Cohesive sediment", "SED_TRAN_CALC_INTERVAL"};  // split intervals of the cohesive concentration
  // The multiple-size sediment step: one class's concentration and its new value
  // (NCELLSD), the split intervals, and the large bed changes reported in the run.
  Array1<float> SEDC, SEDCN;
  EXP_SUBSTEP_LOG sedsub{"Sediment", "SED_TRAN_CALC_INTERVAL"};
  // Its budget ("GLOBAL_SEDIMENT_BUDGET"): the faces of the updated cells towards the
  // boundary; per class (1..NSED) the content (kg) that left through them over the step
  // and the change of the content the water of the updated cells holds, sum C V / BTK;
  // that content when the budget began (kg, all classes; negative before the first
  // budget step).
  std::vector<EXP_BUDGET_FACE> SEDBUDGETFACES;
  Array1<double> SEDEFFLUX, SEDSTORAGE;
  double SEDSTORE0 = -1.0;
};
