// The sediment transport block: the settings of the sediment cards with their option
// tables, the size-class and bed-layer input records, and the per-cell, per-class and
// per-layer arrays of the set-up and the sediment step.
//
// Settings whose default is -1 are left for the set-up to choose. Grain diameters are in
// mm on the cards and in the records, in m in the arrays; start times are in hours.
// The arrays exist only while sediment transport is on (SED_INIT creates them once):
// cell arrays (NCELLSD), cell-and-class arrays (NCELLSD, NSED), bed arrays
// (NCELLSD, NSED, NLAY) and (NCELLSD, NLAY). Arrays of several size classes (DIAMLIM,
// LOGDIAMLIM, PBK1, PBKSTAR, DB, DB1, DZBK) do not exist in single-size runs.
//
// NSED is the number of size classes of the card "SEDIMENT_SIZE_CLASS_NUMBER", NLAY the
// number of bed layers of "BED_LAYERS_MAX_NUMBER", and MORPH_ACTIVE the switch of
// "CALC_MORPH_DURING_RAMP", which the sediment step rewrites as its per-step switch of
// bed change.
#pragma once

#include <string>
#include <vector>

#include "model/sed_beta_def.h"
#include "utilities/array.h"

// ---- Option-name tables: position -> name; how a card word matches them is the card's ----

inline constexpr const char* ASEDMODEL[] = {"", "NET", "A-D", "EXNER", "WATANABE", "LUND_VORK"};  // 1-5
inline constexpr const char* ACAPAC[] = {"", "LUND-VORK", "VAN_RIJN", "WATANABE", "SOULSBY", "WU"};  // 1-5
inline constexpr const char* ACONCPROF[] = {"", "EXPONENTIAL", "ROUSE", "LUND-VORK", "VAN_RIJN"};  // 1-4
inline constexpr const char* APBKINP[] = {"NONE",        "D50_SIGMA",         "D16_D50_D84", "D35_D50_D90",
                                          "SIZE_CLASS_FRACTIONS", "FRACTIONS_DATASET", "PERCENTILES"};  // 0-6
inline constexpr const char* ADBINP[] = {"NONE", "CONSTANT", "LAYER_THICKNESS", "LAYER_DATASET"};  // 0-3
inline constexpr const char* ATOTM[] = {"",
                                        "CONSTANT_LENGTH",
                                        "CONSTANT_TIME",
                                        "SPATIAL_LENGTH",
                                        "CONSTANT_EROS_DEPO_LENGTH",
                                        "MAX_BED_SUSP_LENGTH",
                                        "WGHT_AVG_BED_SUSP_LENGTH"};  // 1-6
inline constexpr const char* ASUSM[] = {"",
                                        "CONSTANT_LENGTH",
                                        "CONSTANT_TIME",
                                        "CONSTANT_ALPHA",
                                        "CONSTANT_EROS_DEPO_LENGTH",
                                        "ARMANINI_DISILVIO",
                                        "LIN",
                                        "GALLAPPATTI",
                                        "XBEACH"};  // 1-8
inline constexpr const char* ABEDM[] = {"",
                                        "CONSTANT_LENGTH",
                                        "CONSTANT_TIME",
                                        "SPATIAL_LENGTH",
                                        "CONSTANT_EROS_DEPO_LENGTH",
                                        "DEPTH_DEPENDANT"};  // 1-5
inline constexpr const char* AHIDEXPFORM[] = {"NONE", "EGIAZAROFF", "PARKER",
                                              "WU",   "ASHIDA_MICHIUE", "HAYASHI"};  // 0-5
inline constexpr const char* ABEDSLOPE[] = {"NONE", "DEY", "BAILARD", "WU"};  // 0-3

// Vectors per thread in THREADWORK.
inline constexpr int NTHREADWORK = 8;

// The 13 percentiles a percentile-diameter dataset can be given for; entry k of a
// layer's PERDIAM belongs to IPER[k - 1].
inline constexpr int NPER = 13;
inline constexpr int IPER[NPER] = {5, 10, 16, 20, 30, 35, 40, 50, 65, 75, 84, 90, 95};

// ---- Input records of the cards ----

// One size class as the cards give it; -1 marks a value not given.
struct SEDCLASS_RECORD {
  std::string NAME;          // stored only
  int IDIAM = 0;             // 0 not given, 1 characteristic diameter, 2 diameter limits
  float DIAMETER = -1.0f;    // characteristic diameter (mm)
  float DIAMLOWER = -1.0f;   // lower size limit (mm)
  float DIAMUPPER = -1.0f;   // upper size limit (mm)
  int IFALLVEL = 0;          // 0 not given, 1 the value FALLVEL, 2 Soulsby, 3 Wu and Wang
  float FALLVEL = -1.0f;     // fall velocity (m/s)
  int ICRITSHEAR = 0;        // 0 not given, 1 SHIELDS, 2 CRITSHEAR, 3 Soulsby, 4 Wu and Wang
  float SHIELDS = -1.0f;     // critical Shields parameter
  float CRITSHEAR = -1.0f;   // critical bed shear stress (Pa)
  float COREY = 0.7f;        // Corey shape factor
};

// A percentile-diameter dataset of a bed layer.
struct PERDIAM_RECORD {
  std::string DPERFILE;  // file of the dataset
  std::string DPERPATH;  // dataset path
  Array1<float> DPER;    // (NCELLSD) the diameters (mm), once the set-up has read them
  bool DPERGIVEN = false;
};

// One bed layer as the cards give it (layer 1 is the top of the bed); -999 marks a
// value not given.
struct BEDLAY_RECORD {
  int IDBINP = 0;             // thickness input: position in ADBINP
  float DBCONST = -999.0f;    // constant thickness (m)
  std::string DBFILE;         // layer-thickness dataset
  std::string DBPATH;
  bool DEFINED = false;       // a bed-layer block or a global composition card defined it
  int IPBKINP = 0;            // composition input: position in APBKINP
  Array1<float> PBCONST;      // (NSED) fraction of each class; empty until given
  float SIGMA = -999.0f;      // geometric standard deviation of the grain sizes, 1.1 to 10
  PERDIAM_RECORD PERDIAM[NPER];
  std::string PBFILE;         // size-class fractions dataset
  std::string PBPATH;
};

// A sediment inflow string (the sediment boundary set-up fills it). A cell with several
// open faces occupies one entry per face, as in the flow's strings.
struct SED_STR_RECORD {
  int NCELLS = 0;
  Array1<int> CELLS;   // (NCELLS) cells in string order
  Array1<int> FACES;   // (NCELLS) open-boundary face of each cell
  int NTIMES = 0;
  int INC = 0;         // last series time not after the current time; 0 before the first
  int INFORMAT = 0;    // 1 total rate, 2 rate per class; 3, 4 the same for a source string
  Array1<float> TIMES; // (NTIMES) hours, increasing
  Array2<float> VAL;   // (NTIMES, NSED) kg/s
  std::string LABEL;   // how messages name the string
  bool OUTSIDE = false;  // the time has left the series once (warned)
};

// One line of the sediment balance: volumes of solid sediment (m^3) and the error in
// percent.
struct SEDVOL_RECORD {
  float STORAGE = 0.0f;     // change of the suspended volume (Net: the volume held)
  float BEDVOL = 0.0f;      // bed volume change, EROSION + DEPOSITION
  float EROSION = 0.0f;     // sum of the negative cell contributions
  float DEPOSITION = 0.0f;  // sum of the positive cell contributions
  float BALANCE = 0.0f;     // BEDVOL / max(MORPH_ACCEL_FACTOR, 1) + EFFLUX + STORAGE
  float EFFLUX = 0.0f;      // net volume out through the open boundaries
  float GROSS = 0.0f;       // DEPOSITION - EROSION + |STORAGE| + |EFFLUX|
  float ERRPCT = 0.0f;      // 100 BALANCE / max(GROSS, 1e-25)
};

struct SED_DEF {
  // ---- Model and capacity ----
  bool CALC_SEDIMENT_TRANSPORT = false;   // the sediment component is on
  int ISEDMODEL = 1;                      // ASEDMODEL; 1 (NET) or 3 (EXNER) after the cards
  int ICAPAC = 1;                         // ACAPAC: transport capacity formula
  float CONCENTRATION_CAPACITY_MAX = 200.0f;  // kg/m^3
  float A_COEFFICIENT_WATANABE = 0.5f;
  float BED_LOAD_SCALE_FACTOR = 1.0f;
  float SUSP_LOAD_SCALE_FACTOR = 1.0f;
  float MORPH_ACCEL_FACTOR = 1.0f;        // 0, or 1 and more
  float BED_CHANGE_MAX = 0.5f;            // m; a larger bed change of a step is reported

  // ---- Timing of bed change ----
  float MORPH_START_TIME = 0.0f;          // hours
  bool MORPH_ACTIVE = false;              // bed change in this step ("CALC_MORPH_DURING_RAMP")
  bool CALC_BED_COMPOSITION = true;
  float BED_COMPOSITION_START_TIME = 0.0f;  // hours

  // ---- Sediment properties and grain sizes ----
  float SEDIMENT_DENSITY = 2650.0f;       // kg/m^3
  std::string SEDIMENT_DENSITY_CARD;      // where the card stood ("  Card: ..., line n of f"), empty: default
  float SEDIMENT_POROSITY = 0.4f;
  float SEDIMENT_COREY_SHAPE_FACTOR = 0.7f;
  bool SINGLE_GRAIN_SIZE = true;          // one grain size, no bed sorting
  float CONSTANT_GRAIN_SIZE = 0.0f;       // single grain size of a grain-size card (mm)
  bool CONSTANT_GRAIN_SPECIFIED = false;  // from "CONSTANT_GRAIN_SIZE"
  bool TRANSPORT_GRAIN_SPECIFIED = false; // from "TRANSPORT_GRAIN_SIZE"
  bool VARIABLE_D50 = false;              // transport grain size with a varying bed D50
  bool D50_FROM_DATASET = false;          // the single grain size is the mean of the D50 dataset
  int NSED = 0;                           // size classes = records of SEDCLASS
  int NLAY = 0;                           // bed layers = records of BEDLAY
  int BED_LAYERS_NUMBER = 0;              // bed-layer block counter

  // ---- Total-load correction and diffusion ----
  int ICONCPROF = 1;                      // ACONCPROF
  int IBTKMETHOD = 1;                     // 0 constant, 1 exponential, 2 Rouse profile tables
  float TOTAL_LOAD_CORR_FACTOR_CONSTANT = 0.3f;
  float SCHMIDT_NUMBER = 1.0f;            // sediment diffusivity = eddy viscosity / SCHMIDT_NUMBER
  bool CONSTMIX_ON = false;               // the constant mixing coefficient instead
  float SEDIMENT_CONSTANT_MIX_COEFF = 0.0f;  // m^2/s
  float BEDLOAD_DISPERSION_PARAMETER = 0.0f;

  // ---- Adaptation ----
  int ITOTM = 1;                          // ATOTM
  float ADAPTATION_LENGTH_TOTAL = 10.0f;  // m
  float ADAPTATION_TIME_TOTAL = 2.0f;     // s
  float ADAPTATION_EROS_LENGTH_TOTAL = 10.0f;
  float ADAPTATION_DEPO_LENGTH_TOTAL = 5.0f;
  std::string ADAPTATION_LENGTH_FILE, ADAPTATION_LENGTH_PATH;
  int ISUSM = 1;                          // ASUSM
  float ADAPTATION_LENGTH_SUSPENDED = 10.0f;
  float ADAPTATION_TIME_SUSPENDED = 2.0f;
  float ADAPTATION_COEFFICIENT_SUSPENDED = 2.0f;
  float ADAPTATION_EROS_LENGTH_SUSPENDED = 10.0f;
  float ADAPTATION_DEPO_LENGTH_SUSPENDED = 5.0f;
  int IBEDM = 1;                          // ABEDM
  float ADAPTATION_LENGTH_BED = 10.0f;
  float ADAPTATION_TIME_BED = 2.0f;
  float ADAPTATION_DEPTH_FACTOR_BED = 10.0f;
  float ADAPTATION_EROS_LENGTH_BED = 10.0f;
  float ADAPTATION_DEPO_LENGTH_BED = 5.0f;
  int ADAPTATION_FALL_VELOCITY_FORMULA = 1;  // 1 Soulsby, otherwise Wu and Wang

  // ---- Bed slope and avalanching ----
  float SLOPE_COEFFICIENT = 0.1f;
  bool BEDSLOPE_ON = true;
  int IBEDSLOPE = -1;                     // ABEDSLOPE
  float BEDSLOPE_BEDLOAD_COEFFICIENT = 1.6f;
  float BEDSLOPE_SUSPENDED_COEFFICIENT = 0.02f;
  bool USE_AVALANCHING = false;
  float REPOSE_ANGLE = 32.0f;             // degrees on the cards; its tangent after the set-up
  int AVALANCHE_MAXIMUM_ITERATIONS = 200;
  float AVALANCHE_RELAX = 0.1f;
  // Erosion handed to higher dry neighbours (no card): at most this share of a wet
  // cell's erosion, a neighbour's weight rising from 0 at the lower to 1 at the upper
  // step-up slope.
  float DRY_EROSION_SHARE = 0.5f;
  float DRY_EROSION_SLOPE_LOW = 0.2f;
  float DRY_EROSION_SLOPE_HIGH = 0.5f;

  // ---- Hiding and exposure ----
  int IHIDEXPFORM = -1;                   // AHIDEXPFORM
  float HIDING_EXPOSURE_COEFFICIENT = -1.0f;
  float HIDING_EXPOSURE_MINIMUM = 0.01f;
  float HIDING_EXPOSURE_MAXIMUM = 100.0f;

  // ---- Bed layers and mixing layer ----
  bool MIXING_LAYER_CONSTANT = false;
  float MIXING_LAYER_CONSTANT_THICKNESS = 0.01f;  // m
  float ACTIVE_LAYER_MIN_THICKNESS = 0.0001f;     // m
  float BED_LAYERS_MIN_THICKNESS = 0.05f;         // m
  float BED_LAYERS_MAX_THICKNESS = 0.5f;          // m
  std::string BED_FRACTIONAL_COMPOSITION_FILE, BED_FRACTIONAL_COMPOSITION_PATH;

  // ---- Hard bottom ----
  bool HARDBOTTOM_DATASET = false;
  std::string HARDBOTTOM_FILE, HARDBOTTOM_PATH;
  int NHARD = 0;                          // hard-bottom cells
  Array1<int> IDHARD;                     // (NHARD) their cells, ascending
  Array1<float> HARDBED;                  // (NHARD) their hard-bottom elevations (m)

  // ---- Boundaries, sources and waves ----
  int SEDIMENT_INFLOW_BC = 1;             // 1 capacity times the loading factor, 2 the given rate
  float SEDIMENT_INFLOW_LOADING_FACTOR = 1.0f;
  float SEDIMENT_INFLOW_TRANSPORT_RATE = 0.0f;
  std::string SEDFLUXFILE, SEDSOURCEFILE;  // file of the last cell-string card of each kind
  std::vector<std::string> SEDFLUXFILES, SEDSOURCEFILES;  // one per cell-string card, in card order
  std::vector<std::string> SEDFLUXPATH, SEDSOURCEPATH;    // one per cell-string card, in card order
  int NSEDFLUX = 0, NSEDSOURCE = 0;       // flux strings: the cards', then the flow strings' (set-up)
  int NSEDSTR = 0;                        // NSEDSOURCE + NSEDFLUX, set by the boundary set-up
  Array1<SED_STR_RECORD> SED_STR;         // (NSEDSTR) the flux strings, then the source strings
  Array2<float> SEDBND;                   // (NSEDSTR, NSED) inflow rate of each string and class (kg/s)
  Array1<int> SEDBNDFIXED;                // (NCELLSD) 1 at the ghosts of the step's sediment-string inflow faces
  bool WAVE_INDUCED_SED_TRANS = false;
  float ONSHORE_SED_TRANS_SCALE_FACTOR = 1.0f;
  float OFFSHORE_SED_TRANS_SCALE_FACTOR = 1.0f;
  float ROLLER_SED_TRANS_SCALE_FACTOR = 1.0f;
  float UNDERTOW_SED_TRANS_SCALE_FACTOR = 1.0f;
  float WAVE_ASYM_SED_TRANS_SCALE_FACTOR = 1.0f;
  // The four coefficients of the wave-induced transport potential, formed by the set-up.
  float WAVE_ROLLER_COEF = 0.0f, WAVE_ASYM_COEF = 0.0f;
  float WAVE_UNDERTOW_SUSP_COEF = 0.0f, WAVE_UNDERTOW_BED_COEF = 0.0f;

  // ---- Iterations, tolerances and output ----
  int SEDIMENT_MAX_ITERATIONS = -1;       // at least 5
  int MAX_BED_ITERATIONS = 10;
  bool SEDIMENT_COUPLING = true;
  float CONC_TOLERANCE = 1.0e-8f;
  float COMP_TOLERANCE = 1.0e-8f;
  float COMP_ERROR = 0.0f;                // largest move of a mixing-layer fraction in the last bed sorting ("pbk_err")
  int NEGFRAC_WARNED_STEP = -1;           // step whose negative mixing-layer fractions were last reported
  bool GLOBAL_SEDIMENT_BUDGET = false;
  int NPERDIAM = 0;                       // percentile datasets counted by the set-up
  bool OUTPERDIAM[NPER] = {};             // percentile diameters the output writes
  int IPD[100] = {};                      // IPD[p]: position of percentile p in IPER, 0 if none

  // ---- Cohesive sediment and consolidation: read and kept, used by nothing ----
  bool COHESIVE_SEDIMENT = false;
  bool BED_CONSOLIDATION = false;
  std::vector<float> COHESIVE_PARAMETERS;       // the 19 or 8 numbers of the cohesive cards
  std::vector<float> CONSOLIDATION_PARAMETERS;  // the 6 numbers, the integer and the 4 numbers
  std::vector<float> TCONSOLID0;                // one number per bed layer

  // ---- Size-class and bed-layer records ----
  Array1<SEDCLASS_RECORD> SEDCLASS;       // (NSED), sorted by DIAMETER
  Array1<BEDLAY_RECORD> BEDLAY;           // (NLAY)

  // ---- Derived constants of the set-up ----
  float SPECIFIC_GRAVITY = 0.0f;          // sediment over water density
  float SOLID_FRACTION = 0.0f;            // 1 - porosity
  float SUBMERGED_GRAVITY = 0.0f;         // (s - 1) g (m/s^2)
  float DSTAR_FACTOR = 0.0f;              // D* of a 1 m grain (1/m)
  float WATANABE_COEFFICIENT = 0.0f;      // A / (water density g)

  // ---- Size-class arrays ----
  Array1<float> DIAM;                     // (NSED) characteristic diameter (m)
  Array1<float> DIAMLIM;                  // (NSED + 1) class limits, class k from DIAMLIM(k) to DIAMLIM(k + 1) (m)
  Array1<float> LOGDIAMLIM;               // (NSED + 1) their natural logarithms
  Array1<float> DSTAR;                    // (NSED) dimensionless grain size
  Array1<float> WSFALL;                   // (NSED) fall velocity (m/s)
  Array1<float> THETACR;                  // (NSED) critical Shields parameter
  Array1<float> TAUCR;                    // (NSED) critical bed shear stress (Pa)
  Array1<float> COREYSHAPE;               // (NSED) Corey shape factor

  // ---- Bed ----
  Array3<float> PBK;                      // fraction of class k in layer j (layer 1 the mixing layer)
  Array2<float> PBK1;                     // mixing-layer fractions of the previous step
  Array2<float> PBKSTAR;                  // working fractions of the bed sorting
  Array2<float> DB, DB1;                  // (NCELLSD, NLAY) layer thickness now and at the previous step (m)
  Array1<float> D50, D90;                 // median and 90th-percentile grain size of the mixing layer (m)
  Array1<float> HARDZB;                   // hard-bottom elevation (m); -999 none

  // ---- Transport and bed change ----
  Array2<float> CTK, CTK1, CTK2;          // concentration of each class (kg/m^3) and its two older levels
  Array1<float> CT;                       // total concentration (kg/m^3)
  Array2<float> CTKSTAR;                  // equilibrium concentration (kg/m^3)
  Array2<float> CTSTARP;                  // potential capacity of each class (kg/m^3)
  Array1<float> CTSTAR;                   // total equilibrium concentration (kg/m^3)
  Array2<float> RSK;                      // suspended fraction of the total load
  Array1<float> RS;                       // concentration-weighted suspended fraction
  Array2<float> CAK;                      // near-bed reference concentration
  Array2<float> EPSVK;                    // vertical mixing coefficient (m^2/s)
  Array2<float> DCTKX, DCTKY;             // gradients of CTK
  Array1<float> RSCTK;                    // residual of the concentration solutions
  Array1<float> RSCTKMAX;                 // largest residual of the concentration solutions over the classes
  Array1<float> QTX, QTY;                 // total-load transport vector (kg/m/s)
  Array2<float> QBK;                      // bed-load transport of each class (kg/m/s)
  Array2<float> UBK;                      // bed-load velocity (m/s)
  Array2<float> BSK;                      // bed-load layer term of the total-load correction
  Array2<float> BTK, BTK1, BTK2;          // total-load correction factor and its two older levels
  Array2<float> SB;                       // bed-exchange term of the step (kg/m^2/s), positive towards the bed
  Array2<float> VARSIGMA;                 // hiding and exposure factor (1 without a formula)
  Array1<float> ALPHAT;                   // total-load adaptation coefficient
  Array1<float> VLTOT, VLBED, VLSUS;      // adaptation lengths (m)
  Array1<float> DZB;                      // bed change over the step (m)
  Array2<float> DZBK;                     // bed change of each class (m)
  Array1<float> ZB1;                      // bed elevation of the previous step (m)
  // (NCELLSD) what the single-precision bed ZB could not hold of the bed changes so far
  // (m), at most half a unit in its last place: the bed level is ZB + ZBREST, and every
  // change goes through SED_BED_ADD (sediment/sed_bed_level.h).
  Array1<float> ZBREST;
  Array2<float> QWS, QWSP;                // wave-induced transport and its potential (kg/m/s)
  Array2<float> QWSOUT;                   // (NCELLSD, NSED) wave-induced transport out of each cell (kg/s), net

  // ---- Work arrays of the step, made by the set-up ----
  Array1<float> WF;                       // characteristic fall velocity of each cell (m/s)
  Array2<float> BSFACE;                   // (NMAXFACES, NCELLSD) bed-slope coefficient of each face, one value per face
  Array1<float> ZBAV;                     // avalanching: working bed level (m)
  Array2<float> DZBAV;                    // (NMAXFACES, NCELLSD) avalanching: level change proposed across each face (m)
  Array1<float> AVSCALE;                  // avalanching: share of its proposed drop a cell can give above its hard bottom
  // avalanching with several classes: (NCELLSD, NSED) what the cell received of each
  // class and still holds on top of its bed (m); (NCELLSD) the depth it gave of the bed
  // below that (m); (NCELLSD, NSED) the fractions of what it gives in the current pass
  Array2<float> DZBKAV;
  Array1<float> AVDEPTH;
  Array2<float> AVGIVE;
  Array1<int> AVJOINT;                    // avalanching on telescoping grids: 1 for a joint cell

  // ---- State and work of the implicit sediment step ----
  int SED_ITER = 0;                       // outer iteration of the step
  float CTK_RES = 0.0f;                   // largest residual norm over the classes in the iteration
  float CTK_RES_PREV = 0.0f;              // CTK_RES of the iteration before
  Array2<float> VISKSED;                  // (NMAXFACES, NCELLSD) face diffusivity of the concentrations (m^2/s)
  Array1<float> CTKW, DCTKXW, DCTKYW;     // (NCELLSD) one class's concentration and gradient for the solver
  // (open-boundary faces of BND_STR in string order, NSED): the coefficient of each face in
  // its class's equation where water comes in (advection and diffusion towards the value
  // beyond the face), 0 where it leaves or the cell is dry; set by BOUND_C.
  Array2<float> BNDACOEF;
  Array1<double> SEDOUTRATE;              // (NSED) what the step's concentrations carry out of the open faces (kg/s)

  // ---- Work of the per-cell loops of several size classes ----
  // (NTHREADWORK, threads): NTHREADWORK vectors of max(NSED, NLAY) + 1 values per
  // thread, made once (SED_THREADWORK); a loop that uses them runs on at most size2()
  // threads.
  Array2<Array1<float>> THREADWORK;

  // ---- Balance (0: all classes, k: class k) ----
  Array1<SEDVOL_RECORD> SEDVOLCUR, SEDVOLCUM, SEDVOLNET;

  // ---- Total-load correction factor tables ----
  BETA_DEF BETA;
};
