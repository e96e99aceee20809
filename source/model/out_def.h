// The output block: every output setting of a flow run.
//
// Solution output is written at the times of four output time series (OUTSERIES);
// each of the fourteen solution-file groups (OUTLIST) follows one series and writes
// one PRYL file (or all of them one common file). One boolean switch per optional
// dataset, four kinds of observation cells and five save-point groups with their
// variable tables complete the block. OUT_DEFAULT fills the defaults before the card
// loop, OUT_CARDS and READ_TIME_LIST set values card by card, OUT_INIT completes the
// file names and per-group time lists once the grid is known; the writers of the time
// loop only read it, except for each group's time index ITIME, which CHECK_TIME_LIST
// advances. Names and paths are unbounded strings; lists are 1-based.
#pragma once

#include <string>
#include <vector>

#include "utilities/array.h"

// The solution-file groups of OUTLIST, in index order.
enum : int {
  OUT_GROUP_WSE = 1,
  OUT_GROUP_VEL = 2,
  OUT_GROUP_EDDY = 3,
  OUT_GROUP_SED = 4,
  OUT_GROUP_MORPH = 5,
  OUT_GROUP_SALT = 6,
  OUT_GROUP_WAVE = 7,
  OUT_GROUP_MET = 8,
  OUT_GROUP_TRANS = 9,
  OUT_GROUP_BEDCOMP = 10,
  OUT_GROUP_SEDFRAC = 11,
  OUT_GROUP_WAVEADV = 12,
  OUT_GROUP_FRIC = 13,
  OUT_GROUP_TEMP = 14,
  OUT_NGROUPS = 14,
  OUT_NSERIES = 4,
  OUT_NOBSKINDS = 4,
  OUT_NSAVEPTGROUPS = 5,
};

// One output time series: the output times in hours, ascending when built from a
// time-list card, as written when given by a series card.
struct OUT_SERIES {
  int NTIMES = 0;
  Array1<double> TIMES;
  Array1<int> LINES;  // line of the card file each time of a series card stands on
  std::string CARD;   // where the card of the series stands, for messages
};

// One solution-file group.
struct OUT_GROUP {
  std::string NAME;           // group name, set by OUT_INIT
  bool ISON = false;          // the group is written (its series has at least one time)
  bool DEFAULT_FILE = true;   // the file name is still to be derived by OUT_INIT
  int SERIES = 0;             // OUTSERIES entry followed (1..4; 0 none)
  int ITIME = 0;              // current position in TIMES (OUT_INIT sets 1)
  int NTIMES = 0;             // copy of the series' NTIMES
  Array1<double> TIMES;       // copy of the series' times (hours)
  std::string FILE;           // PRYL file of the group
};

// One kind of observation cells (1 "Time_Series", 2 "Flow_Rate", 3 "Transport",
// 4 "Bed_Composition").
struct OBS_KIND {
  std::string NAME;
  bool ISON = false;               // its begin card was read
  float INCREMENT = 0.0f;          // output interval as read from its increment card
  int NVARS = 0;
  Array1<int> UNITS;               // (NVARS) file units
  Array1<std::string> NAMES;       // (NVARS) variable names
  Array1<std::string> FILES;       // (NVARS) file names
  int NOBS = 0;
  Array1<int> CELLS;               // (NOBS) observed cells
  Array1<std::string> IDENTIFIERS; // (NOBS) names of the observed cells
  Array1<std::string> PLACES;      // (NOBS) the card line of each cell, for messages
  // (NVARS) Time (hrs) of the last record each file held when a continued run began,
  // once it kept only the records up to its start (-1 none): a continued run does not
  // write that time again.
  Array1<double> LAST_HELD;
  // The header of its files.
  std::string HEADER;
};

// One save-point group (1 "HYDRO", 2 "SEDIMENT", 3 "SALINITY", 4 "WAVES", 5 "Morhology").
struct SAVEPT_GROUP {
  std::string NAME;
  bool ISON = false;           // the group has save points
  float INTERVAL = 0.0f;       // output interval (s)
  int NPTS = 0;
  int NVARS = 0;
  Array1<int> FUNITS;          // file units
  Array1<std::string> FILES;   // file names
  Array1<std::string> OUNIT;   // (NVARS) unit of each variable
  Array1<int> VALS;            // (NVARS) kind of each variable: 1 scalar, 2 vector
  Array1<std::string> NAMES;   // (NVARS) name of each variable
  Array1<int> CELL;            // (NPTS) cell of each save point
  Array1<std::string> ID;      // (NPTS) name of each save point
  Array1<float> X, Y;          // (NPTS) coordinates of each save point
  // (NVARS) a continued run: the time (hrs) of the last record each file held at its
  // start, once it kept only the records up to its start (-1 none); the run does not
  // write that time again.
  Array1<double> LAST_HELD;
};

struct OUT_DEF {
  // ---- Run label, directories and file names ----
  std::string SIMLABEL = "Simulation";  // label of the run; the group of the solution datasets
  std::string OUTPATH;                  // directory of every output file (with its separator)
  std::string OUTPREFIX;                // OUTPATH followed by the case name; file names append a suffix
  std::string TECPLOT_HIS_FILE, TECPLOT_DAT_FILE;  // "<prefix>_tecplot.his", "<prefix>_tecplot.dat"
  std::string SOL_FILE;                 // "<prefix>_sol.h5", the common solution file
  std::string DEBUG_FILE;               // "<prefix>_diag.h5", the debug datasets

  // ---- Global switches ----
  bool SAVE_POINTS_ON = false;     // at least one save point is defined
  bool OBS_CELLS_ON = false;       // observation cells are defined
  bool WRITE_GLOBAL_PRYL = true;   // solution datasets to PRYL files
  bool WRITE_ASCII_INPUT = false;  // ASCII copies of inputs (the ".cart" grid)
  bool WRITE_TECPLOT = false;      // Tecplot files
  bool WRITE_SUPER = false;        // QEL super files with ASCII datasets
  int PRYL_COMPRESS = 0;           // 1: PRYL datasets compressed
  bool USE_COMMON_FILE = false;    // every group writes the common solution file
  std::string SAVEPT_LABEL;        // label of the save-point files

  Array1<OUT_SERIES> OUTSERIES = Array1<OUT_SERIES>(OUT_NSERIES);
  Array1<OUT_GROUP> OUTLIST = Array1<OUT_GROUP>(OUT_NGROUPS);

  // ---- Per-dataset switches ----
  bool OUT_MANNING = false;           // Manning coefficient (set with the roughness heights)
  bool OUT_ROUGH_TRANSPORT = false;   // roughness height for transport under current
  bool OUT_ROUGH_GRAIN = false;
  bool OUT_ROUGH_DUNE = false;
  bool OUT_ROUGH_MEGARIPPLE = false;
  bool OUT_ROUGH_RIPPLE = false;
  bool OUT_ROUGH_TOTAL = false;
  bool OUT_NORM_APP_ROUGH = false;    // normalised apparent roughness
  bool OUT_NORM_ROUGH = false;        // normalised bed roughness
  bool OUT_MEAN_SHEAR = false;        // mean bed shear stress
  bool OUT_ATM_PRES_GRAD = false;
  bool OUT_ATM_PRES = false;
  bool OUT_WIND_STRESS_MAG = false;
  bool OUT_WIND_STRESS = false;
  bool OUT_WIND_MAG = false;          // also read by the meteorological set-up
  bool OUT_WIND_VEL = false;          // also read by the meteorological set-up
  bool OUT_ROLLER_DISS = false;
  bool OUT_ROLLER_STRESS = false;
  bool OUT_ROLLER_ENERGY = false;
  bool OUT_WAVE_VEL_MAG = false;      // wave flux velocity magnitude
  bool OUT_WAVE_VEL = false;          // wave flux velocity
  bool OUT_WAVE_LENGTH = false;
  bool OUT_WAVE_ORB_VEL = false;
  bool OUT_WAVE_RAD_STRESS = false;
  bool OUT_WAVE_DISS = false;
  bool OUT_WAVE_BREAK = false;
  bool OUT_WAVE_DETAILS = false;      // switches the detailed wave datasets on in OUT_INIT
  bool OUT_ADAPT_TOTAL = false;       // total-load adaptation coefficient
  bool OUT_MORPH = true;              // morphology change
  bool OUT_THICKNESS = false;         // bed-layer thickness
  bool OUT_BED_FRACTION = false;
  bool OUT_CONC_FRACTION = false;
  bool OUT_FRAC_SUSP = false;         // suspended fraction
  bool OUT_CAPACITY = true;           // sediment transport capacity
  bool OUT_CONC = true;               // sediment concentration
  bool OUT_VOL_RES = false;           // volume (continuity) residual
  bool OUT_STREAM_CURV = false;
  bool OUT_VEL_RES = false;
  bool OUT_PRES_RES = false;
  bool OUT_PRES_GRAD = false;
  bool OUT_PRESCOR_GRAD = false;
  bool OUT_PRESCOR = false;
  bool OUT_VEL_GRAD = false;
  bool OUT_WSE_GRAD = false;
  bool OUT_VEL_CURV = false;
  bool OUT_PRED_VEL = false;
  bool OUT_PRED_WSE = false;
  bool OUT_PRED_DEPTH = false;
  bool OUT_DEPTH = false;             // total water depth
  bool OUT_PRESSURE = false;
  bool OUT_TOTAL_VEL_MAG = false;
  bool OUT_TOTAL_VEL = false;
  bool OUT_VEL_MAG = true;            // current magnitude
  bool OUT_GEO_CELLS = false;         // "_geo.txt" of polygon meshes (read by the mesh geometry)
  bool OUT_NODE2CELL = false;         // "_node2cell.txt" (read by the mesh connectivity)
  bool OUT_CELL2NODE = false;         // "_cell2node.txt"
  bool OUT_CELL2CELL = false;         // "_cell2cell.txt"
  bool OUT_AREA = false;              // "Cell_Area", written once by OUT_INIT

  Array1<OBS_KIND> OBS = Array1<OBS_KIND>(OUT_NOBSKINDS);
  Array1<SAVEPT_GROUP> SAVEPT = Array1<SAVEPT_GROUP>(OUT_NSAVEPTGROUPS);

  // ---- Text files of the run ----
  std::string SUPER_PREFIX;               // card-file directory and case name of the QEL files
  std::vector<std::string> QEL_STARTED;   // QEL dataset files this run has written a step to
  bool TECPLOT_HIS_STARTED = false;       // the Tecplot history file holds this run's first zone

  // ---- Work storage of the dataset writers, sized by OUT_INIT ----
  Array1<float> WORK_FULL;  // (NCELLSFULL) one scalar field in file positions
  Array2<float> WORK_VEC;   // (2, NCELLSFULL) one vector field, x and y of each position
  Array1<float> VECX, VECY, VAL;  // (NCELLSD) derived fields of the solution output
};
