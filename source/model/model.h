// The state of one run: every component's data block. Routines take the Model by
// reference; a test builds a fresh one.
#pragma once

#include "model/bnd_def.h"
#include "model/der_def.h"
#include "model/dredge_def.h"
#include "model/exp_bndcond_def.h"
#include "model/exp_global_def.h"
#include "model/exp_structures_def.h"
#include "model/exp_telescoping_def.h"
#include "model/exp_transport_def.h"
#include "model/files_def.h"
#include "model/flow_def.h"
#include "model/flow_wavegrid_def.h"
#include "model/fric_def.h"
#include "model/geo_def.h"
#include "model/hot_def.h"
#include "model/interp_def.h"
#include "model/met_def.h"
#include "model/momentum_def.h"
#include "model/nupdatemod_def.h"
#include "model/out_def.h"
#include "model/q3d_def.h"
#include "model/veg_def.h"
#include "model/roller_def.h"
#include "model/salinity_def.h"
#include "model/scheme_def.h"
#include "model/sediment_def.h"
#include "model/solv_def.h"
#include "model/stat_def.h"
#include "model/steer_def.h"
#include "model/struct_def.h"
#include "model/temperature_def.h"
#include "model/time_def.h"
#include "model/wave_def.h"
#include "model/wave_flowgrid_def.h"
#include "model/wave_wavegrid_def.h"
#include "proj_conv/proj_conv_def.h"
#include "utilities/diag_lib.h"
#include "utilities/tav_def.h"
#include "utilities/watch_lib.h"

struct Model {
  TAV_DEF tav;    // run-level state
  DIAG_DEF diag;  // diagnostics settings and message buffers
  GEO_DEF geo;    // grid
  INTERP_DEF interp;  // face and node interpolation weights
  MET_DEF met;        // meteorological forcing
  OUT_DEF out;    // output settings
  BND_DEF bnd;    // open boundaries
  FLOW_DEF flow;  // flow fields and the shared linear system
  STRUCT_DEF strc;  // hydraulic structures
  FRIC_DEF fric;  // bottom and wall friction
  MOMADV_DEF momadv;  // work arrays of the momentum advection corrections
  SOLV_DEF solv;  // linear-solver settings and storage
  STEER_DEF steer;  // flow-wave coupling settings
  TIME_DEF time;    // time state of the run
  WATCH_DEF watch;  // stopwatches
  DER_DEF der;      // spatial derivatives
  HOT_DEF hot;      // start mode and hot-start output
  STAT_DEF stat;    // simulation statistics
  SED_DEF sed;      // sediment transport
  SAL_DEF sal;      // salinity
  HEAT_DEF heat;    // temperature
  DREDGE_DEF dredge;  // dredging
  ROL_DEF rol;        // surface roller
  SCHEME_DEF scheme;  // work storage of the scalar deferred corrections
  WAVE_FLOWGRID_DEF wavfl;  // wave fields on the flow grid
  WAVE_WAVEGRID_DEF wavwav;  // wave grid of the coupling and the wave results on it
  FLOW_WAVEGRID_DEF flwav;   // flow fields handed to the wave grid
  GLOBAL wave;              // the spectral wave model
  PROJ_CONV_DEF projconv;   // state of the cartographic transformation package
  Q3D_DEF q3d;              // quasi-3D profiles and their feedback to the flow
  VEG_DEF veg;              // stem drag of vegetation
  EXP_GLOBAL_DEF exp;       // explicit solver: Cartesian flow arrays, dummy links, settings
  EXP_STRUCTURES_DEF expstruct;  // explicit solver: rubble mounds and culverts
  EXP_BNDCOND_DEF expbnd;   // explicit solver: boundary tables
  EXP_TRANSPORT_DEF exptrans;  // explicit solver: transport bookkeeping and clocks
  NUPDATEMOD nupdate;       // explicit solver: refresh cadence
  EXP_TELESCOPING exptel;   // explicit solver: face model of telescoping grids
  EXP_TEL_WORK exptelwork;  // explicit solver: work arrays of the telescoping momentum step
  FILES_DEF files;          // the files the run reads and writes, and the set-up's held writes
};
