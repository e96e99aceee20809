// The state of one run: every component's data block. Routines take the Model by
// reference; a test builds a fresh one.
#pragma once

#include "boundaries/bnd_def.h"
#include "derivatives/der_def.h"
#include "flow/flow_def.h"
#include "friction/fric_def.h"
#include "geospatial/geo_def.h"
#include "hot_start/hot_def.h"
#include "dredge/dredge_def.h"
#include "sediment/sediment_def.h"
#include "salinity/salinity_def.h"
#include "schemes/momentum_def.h"
#include "temperature/temperature_def.h"
#include "interpolation/interp_def.h"
#include "meteorological/met_def.h"
#include "schemes/scheme_def.h"
#include "solvers/solv_def.h"
#include "statistics/stat_def.h"
#include "main/time_def.h"
#include "output/out_def.h"
#include "proj_conv/proj_conv_def.h"
#include "quasi3d/q3d_def.h"
#include "roller/roller_def.h"
#include "steering/steer_def.h"
#include "structures/struct_def.h"
#include "utilities/diag_lib.h"
#include "utilities/tav_def.h"
#include "utilities/watch_lib.h"
#include "waves/wave_flowgrid_def.h"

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
  PROJ_CONV_DEF projconv;   // state of the cartographic transformation package
  Q3D_DEF q3d;              // quasi-3D profiles and their feedback to the flow
};
