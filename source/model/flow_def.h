// The flow block: every hydrodynamic field of the run and the flow settings.
//
// Cell arrays have NCELLSD entries (active cells 1..NCELLS, then ghosts); face arrays
// are (NMAXFACES, NCELLSD), face k of cell i first. FLUX(k,i) is the volume flux out of
// cell i through face k, and FLUX(LLEC2LLEC(k,i), CELL2CELL(k,i)) = -FLUX(k,i).
// An array that a run does not need (another solution scheme, the two-level time
// scheme, no mixing-length model, no water balance) stays unallocated.
//
// The linear system that every implicit equation fills in turn before it is solved:
//   (sum_k ACOEF(k,P) - SP(P)) phi(P) = sum_k ACOEF(k,P) phi(CELL2CELL(k,P)) + SU(P)
// (SV replaces SU for the v equation, SPU and SPV replace SP for u and v).
//
// Settings kept by other blocks, so that each has one home:
//   time step and clock (TIME_DEF, m.time): time step in force STEP_DT_SP (single) and
//     STEP_DT (double), step of the card STEP_DT_CARD, simulation time SIM_TIME_SEC,
//     its single copy SIM_TIME_SEC_SP and SIM_TIME_HOURS, steps taken STEP_COUNT,
//     halvings STEP_LEVEL, steps since the last change STEPS_AT_LEVEL, ramp duration
//     RAMP_HOURS and factor RAMP_FACTOR, start time START_TIME_SEC, progress-line step
//     interval REPORT_EVERY, elapsed-time interval REPORT_INTERVAL_SEC, weighting factor
//     of the three-level scheme TIME_WEIGHT, time levels of the step TIME_ORDER (1 two-
//     level, 2 three-level), run duration RUN_DURATION_SEC;
//   solution scheme (TAV_DEF, m.tav): nfsch, 0 implicit, 1 explicit, 2 semi-implicit;
//   linear solver (SOLV_DEF, m.solv): solver ISOLV, sweeps NSWP, sweeps given on the
//     cards NSWP0, relaxation RELAX (2, 3 velocity, 8 water level), residual norms RMOM,
//     over-relaxation constant OMEGA.
#pragma once

#include <array>
#include <string_view>

#include "utilities/array.h"

struct FLOW_DEF {
  // ---- Fields of every scheme ----
  Array1<int> IWET;                   // 0 dry, 1 wet
  Array1<int> IWET1;                  // IWET of the previous step
  Array1<int> ICORNER;                // corner flag of the wet/dry update, read by the eddy viscosity
  Array1<int> IWALLCELL;              // work of the eddy viscosity: 1 for a wet cell with a face to a dry or ghost cell
  Array2<float> FLUX;                 // volume flux out of cell i through face k (m3/s)
  Array2<float> FLUX1;                // FLUX of the previous step
  Array1<float> P;                    // water-surface pressure GRAV * level (m2/s2)
  Array1<float> P1;                   // P of the previous step
  Array2<float> PK;                   // P at the faces
  Array1<float> DPX, DPY;             // gradient of P (m/s2)
  Array1<float> DPX_PASS, DPY_PASS;   // DPX, DPY of the last pass of the surface slope (skewed grids, work)
  Array1<float> ETA;                  // water level P * GRAVINV on wet cells, -999 on dry cells (m)
  Array1<float> UV;                   // current speed relative to the wave mass-flux velocity (m/s)
  Array1<float> H;                    // total depth (m)
  Array1<float> H1;                   // H of the previous step
  Array2<float> HK;                   // depth at face k of cell i (m)
  Array2<float> HK_UPSTREAM;          // share of the upstream depth in HK(k, i) for the step (> 0: i upstream)
  Array2<float> HK_CREST;             // crest degree of face k of cell i for the step, 0 to 1 (a bed step above the water)
  Array1<int> HK_FACE_FLAGS;          // per cell for the step: HK_FLAG_UPSTREAM, HK_FLAG_CREST where a face has one
  Array1<float> U, V;                 // depth-averaged velocity (m/s)
  Array1<float> U1, V1;               // U, V of the previous step
  Array1<float> DUX, DUY, DVX, DVY;   // velocity gradients (1/s)
  Array1<float> SU, SV, SP;           // sources of the current system (SV: v equation), linearised source

  // Water balance only (WATER_BALANCE_ON).
  Array1<float> HBAL0;                // start depth, no less than HMIN

  // ---- Implicit scheme ----
  Array2<float> ACOEF;                // coefficient of the neighbour across face k
  Array1<float> ACTIVE_WORK;          // (NCELLS) work array of the active cells
  Array1<float> SPU, SPV;             // linearised sources of the u and v systems
  Array1<float> SSU0, SSV0;           // step-constant sources of the u and v equations
  Array1<float> SSPP0;                // step-constant source of the pressure correction: the
                                      // old-level storage change THETA_OLD2 (P1 - P2) A/(g dt)
                                      // of the three-level scheme, 0 in the two-level one
  Array1<float> SPUV0;                // step-constant linearised coefficient of u and v
  Array1<float> SPPP0;                // step-constant linearised coefficient of the pressure correction
  Array1<float> PP;                   // pressure correction (m2/s2)
  Array1<float> DPPX, DPPY;           // gradient of PP
  Array1<float> SUMU;                 // sum of the momentum neighbour coefficients, scaled like APUAREAP
  Array1<float> APUAREAP;             // momentum-interpolation weight of the face fluxes
  Array1<float> DAPUAREAPX, DAPUAREAPY;  // gradient of APUAREAP
  Array1<float> HU, DHUX, DHUY;       // x velocity plus the pressure-gradient term, and its gradient
  Array1<float> SLOPEX, SLOPEY;       // surface-slope force h dP/dx, h dP/dy of the momentum assembly (FLOW_DEPTH_SLOPE)
  Array1<float> HV, DHVX, DHVY;       // the same for y
  Array1<float> RSP, RSU, RSV;        // normalised residuals of the p', u, v solves
  Array2<float> FCORR;                // skewness flux of the pressure-correction source (work array)
  Array2<float> HOLD_WORK;            // (HOLD_ROWS, NCELLSD) work of the velocity hold at the close of a step
  Array1<float> LIMIT_SHARE;          // (NCELLS) work of the outflow limit: the share of its outflows a cell takes back
  Array1<float> LIMIT_STRUCT_OUT, LIMIT_STRUCT_GAIN, LIMIT_STRUCT_LOSS;  // (NCELLS) the same, with gates, weirs or
                                      // culverts: what a cell passed through them, what a cut leaves it, takes from it
  Array1<double> PERIMETER;           // (NCELLS) sum of the face lengths DS of each cell (FLOW_RES_FLOORS)
  Array1<float> VHUX, VHVX, VHUY, VHVY;  // work of the cross-diffusion terms: nu h du/dx, nu h dv/dx, ...
  Array1<float> U2, V2, P2, H2;       // level before the previous step (three-level scheme only)
  // Start of the outer iterations: U and V of the two accepted steps before the last one
  // (U1, V1), k = 1 the nearer; the times of those three levels, 1 that of U1; how many
  // of them are held (0 to 3); and for each cell the number of consecutive accepted
  // steps, up to the last one, in which it was wet (at most 3).
  Array2<float> UOLD, VOLD;
  double TOLD[3] = {0.0, 0.0, 0.0};
  int NOLD = 0;
  Array1<int> WET_STEPS;
  bool EXTRAPOLATE_START = true;       // start from them (no card; false: from U1, V1)

  // ---- Explicit and semi-implicit schemes (work arrays; DETAX, DETAY are written out) ----
  Array2<float> EXP_FACE_WORK1, EXP_FACE_WORK2;
  Array1<float> DETAX, DETAY;
  Array1<float> EXP_CELL_WORK1, EXP_CELL_WORK2;  // explicit scheme
  Array1<float> SEMI_CELL_WORK1, SEMI_CELL_WORK2, SEMI_CELL_WORK3, SEMI_CELL_WORK4, SEMI_CELL_WORK5,
      SEMI_CELL_WORK6;                // semi-implicit scheme
  Array2<float> SEMI_FACE_WORK;

  // ---- Every run ----
  Array1<float> VIS;                  // horizontal eddy viscosity (m2/s)
  Array2<float> VISKFL;               // face eddy viscosity of the transport equations (copy of VISK)
  Array2<float> VISK;                 // face eddy viscosity (m2/s)
  Array1<float> DISWALL;              // distance to the nearest dry cell (mixing-length model only) (m)
  Array1<int> WALL_START;             // (0..NCELLSD) work of DISWALL: dry cells of bucket b are WALL_CELLS(WALL_START(b)+1 .. WALL_START(b+1))
  Array1<int> WALL_CELLS;             // (NCELLSD) work of DISWALL: the dry cells ordered by bucket
  Array1<float> US, VS;               // wave mass-flux velocity (m/s)
  Array1<float> FC;                   // Coriolis parameter (1/s)
  Array1<int> IPOND;                  // work of the ponding sweeps: 1 reached and wet, -1 dried as a pond (NCELLSD)
  Array1<float> UWET, VWET, VISWET;   // work: start values of newly wet cells in one pass (NCELLS)
  Array1<int> RIVER_COURSE;           // work of the wet/dry update: bits 1 on the course of a river, 2 wide water with a way out, 4 an outlet (NCELLS)
  Array1<int> RIVER_CELLS;            // work of the wet/dry update: the course in the order it was found from 1, that wide water from NCELLS down (NCELLS)
  Array1<int> RIVER_WET;              // work of the wet/dry update: the wet flags its passes start from, while a river has a course (NCELLS)

  // Extremes of the last step over the wet active cells, with their cells (full-grid ids).
  float PMAX_STEP = 0.0f, UMAX_STEP = 0.0f, VMAX_STEP = 0.0f, CRMAX_STEP = 0.0f;
  int IPMAX_STEP = 1, IUMAX_STEP = 1, IVMAX_STEP = 1, ICRMAX_STEP = 1;

  // ---- Settings ----
  float GRAV = 9.81f;                 // gravity (m/s2), "GRAVITY"
  float GRAVINV = 0.10193679f;        // 1/GRAV (derived)
  float GRAVSQRT = 3.132092f;         // sqrt(GRAV) (derived)
  float RHOW = 1025.0f;               // water density (kg/m3), "WATER_DENSITY"
  int RHOW_METHOD = 2;                // 0 card, 1 Ekart, 2 UNESCO, 3 Fofonoff
  float TEMPW = 15.0f;                // water temperature (deg C), "WATER_TEMPERATURE"
  float SALW = 35.0f;                 // salinity of the water properties (ppt)
  float VISKIN = 1.1812e-6f;          // kinematic viscosity (m2/s)
  int VISKIN_METHOD = 2;              // 0 card, 1 of temperature, 2 dynamic viscosity / RHOW
  float HMIN = 0.05f;                 // minimum depth (m); HDRY after the set-up
  float HDRY = 0.05f;                 // drying depth (m)
  float HDRY1 = 0.25f;                // drying depth of one-cell-wide channels (m)
  float HDRY2 = 0.1f;                 // drying depth of two-cell-wide channels (m)
  bool HMIN_CARD = false, HDRY1_CARD = false, HDRY2_CARD = false;  // their cards were read
  bool PONDING = false;               // ponded water stays wet, "WATER_PONDING"
  bool PONDING_CARD = false;          // the card "WATER_PONDING" was read
  bool POND_SAID = false;             // the cells held dry as ponds have been reported
  bool NARROW_CHANNELS = false;       // narrow channels keep their card drying depths
  int CORIOLIS_METHOD = 1;            // 1 f-plane, 2 beta-plane
  float FCORI0 = 0.0f;                // Coriolis parameter at the reference latitude (1/s, derived)

  // Start date and time and duration of the cards (the clock itself is in TIME_DEF).
  int START_YEAR = 0, START_MONTH = 0, START_DAY = 0, START_HOUR = 0, START_MINUTE = 0, START_SECOND = 0;
  double START_DAYNUMBER = 0.0;       // days since 1899-12-30 with the fraction of the day
  double START_HOURS = 0.0;           // 24 * START_DAYNUMBER
  double START_HOUR_OF_YEAR = 0.0;    // hours since 1 January 00:00 of the start year
  double REFTIME = 0.0;               // astronomical Julian date of the start (set by OUT_INIT; 0 without a start date)
  float SIMULATION_DURATION = 0.0f;   // run duration (hours)

  // Weights of levels 0, 1, 2 of the three-level time derivative (derived).
  float THETA_NEW = 0.0f, THETA_OLD1 = 0.0f, THETA_OLD2 = 0.0f;

  int ADVECTION_SCHEME_CODE = 4;      // index into the scheme names (4 EXPONENTIAL)
  bool SKEWNESS_CORR_ON = true;       // skewness terms; off on grids without joint or polygon cells
  int HYDRO_MAX_ITER = 0;             // most outer iterations per step
  int HYDRO_MAX_ITER_GIVEN = 0;       // its card value, 0 when none was given
  int ITER_PRINT_INTERVAL = 10;       // outer-iteration interval of the iteration lines
  int HYDRO_ITER = 0;                 // outer iteration of the step being computed
  bool VARIABLE_TIMESTEP_ON = true;   // halve and recompute a divergent step
  float PRES_COR_FAC = 0.2f;          // pressure-correction factor
  float PRES_MAX_RES = 0.001f, PRES_TARGET_RES = 1e-4f, PRES_MIN_RES = 1e-8f;  // pressure residual limits
  float VEL_MAX_RES = 0.01f, VEL_TARGET_RES = 0.001f, VEL_MIN_RES = 1e-7f;     // momentum residual limits
  // The minimum residuals came from cards: a user's own limit, which ends the iterations
  // as soon as the residual is at or below it (the defaults only once it no longer falls,
  // unless it is a small share of the step's change).
  bool PRES_MIN_RES_GIVEN = false, VEL_MIN_RES_GIVEN = false;
  float PRES_RES_RATIO = 0.5f, VEL_RES_RATIO = 1.0f;  // residual-ratio limits of the convergence check
  // Round-off floors of the pressure and velocity residual norms of the current outer
  // iteration (FLOW_RES_FLOORS), and their multiple used by the convergence check (1,
  // no card; 0 leaves the minimum residuals of the cards alone).
  float PRES_RES_FLOOR = 0.0f, VEL_RES_FLOOR = 0.0f;
  // Root mean square over the active cells of the change of P (m2/s2) and of the larger
  // of the changes of U and V (m/s) over the step, as far as the iterations have come
  // (FLOW_RES_FLOORS): the scale of what the iterations of the step have to cover.
  float PRES_STEP_CHANGE = 0.0f, VEL_STEP_CHANGE = 0.0f;
  float RES_FLOOR_SCALE = 1.0f;
  // Pressure and larger velocity residual norms of the last two iterations of the
  // attempt (1 the last), for the test that the residuals stopped falling.
  float RES_P_PREV[2] = {0.0f, 0.0f}, RES_UV_PREV[2] = {0.0f, 0.0f};
  Array1<float> RMOM0 = Array1<float>(5);  // reference residuals of the convergence check, by equation
  Array1<float> RMOM_LAST = Array1<float>(5);  // residuals at the last stagnation check, by equation
  float CONV_RATIO_P = 0.0f, CONV_RATIO_UV = 0.0f;  // last residual ratios r_p, r_uv of the convergence check
  float CONV_DECR_P = 0.0f, CONV_DECR_UV = 0.0f;    // last residual decreases d_p, d_uv of the stagnation check
  // The water the last outer iteration's solve left untaken (FLOW_RES_FLOORS, m3), and
  // that of the iteration before it in the attempt (0 at the first).
  double STEP_WATER_MADE = 0.0;
  double STEP_WATER_MADE_BEFORE = 0.0;
  // The water test of the convergence check: the iteration of the attempt at which the
  // step's water was last found out of balance (0 none) and its imbalance then (m3); and
  // the attempt given up because its iterations could not take the step's water.
  int WATER_REFUSED_ITER = 0;
  double WATER_REFUSED_MADE = 0.0;
  bool WATER_UNTAKEN = false;
  float VEL_MAX = 10.0f;              // velocity limit of the divergence test (m/s)
  float WSE_MAX_P = 196.2f;           // water-level limit of the divergence test, level * GRAV (m2/s2)

  // Turbulence.
  int TURB_MODEL = 5;                 // 0 CONSTANT, 1 FALCONER, 2 PARABOLIC, 3 SUBGRID-WU, 4 MIXING-LENGTH, 5 SUBGRID
  float EDDY_VIS_CONST = 1e-6f;       // background eddy viscosity (m2/s)
  float EDDY_VIS_BOTTOM = 0.0667f;    // bottom-shear coefficient
  float EDDY_VIS_HORIZ = 0.2f;        // horizontal-shear coefficient
  float EDDY_VIS_WAVE = 0.5f;         // wave orbital coefficient
  float EDDY_VIS_BREAKING = 0.1f;     // wave-breaking coefficient
  float EDDY_VIS_MAX = 20.0f;         // upper limit of the eddy viscosity (m2/s)
  float SUBGRID_LM2 = 0.0f, SUBGRID_LM4 = 0.0f;  // EDDY_VIS_HORIZ^2 * AREAP_MEAN and its square (derived)
  bool EDDY_VIS_CROSSDIFF = false;    // cross-diffusion terms of the viscous stress in the momentum equations

  // Remaining switches.
  bool WAVE_MASS_FLUX_ON = false;     // wave mass flux in the flow
  bool WATER_BALANCE_ON = false;      // water balance after every step
  bool VOLUME_CORRECTION_ON = false;  // volume correction switch (stored only)
  bool PREDICTOR_CORRECTOR_ON = false;  // read by the output set-up only
  int SPINUP_ITERATIONS = 0;          // stored only
  bool MAKE_FLOW_1D_ON = false;       // one-dimensional flow (card value other than 0)
  int NUM_THREADS = 1;                // threads of the parallel loops
  int MAX_THREADS = 0;                // the run time's maximum, recorded when a thread card is read
  int EXPLICIT_ORDER = 1;             // order of the explicit scheme
  int RIEMANN_SOLVER_CODE = 2;        // Riemann solver of the explicit scheme (1 ROE, 2 HLL, 3 HLLC)

  // Water-balance totals (m3), summed in double precision: a single-precision total
  // rounds each step's volume to its own size, and over thousands of steps those
  // roundings add up to more than the water the steps move.
  double BAL_STORAGE_CUM = 0.0, BAL_BNDFLUX_CUM = 0.0, BAL_EFFLUX_CUM = 0.0, BAL_PRECIP_CUM = 0.0,
         BAL_EVAP_CUM = 0.0, BAL_STORAGE_MAX = 0.0;
  // Volume that moved in the run: the inflow and outflow of the open boundary strings,
  // the rain and evaporation and the change of what each cell stores, step by step.
  double BAL_MOVED_CUM = 0.0;
  // The water the accepted steps stored beyond what the boundaries, rain and structures
  // brought (m3), given back at the close of the next step (FLOW_WATER_CARRY); the
  // step's terms of the balance.
  bool WATER_CARRY_ON = false;
  double WATER_CARRY = 0.0;
  double BAL_STEP_STORAGE = 0.0, BAL_STEP_EFFLUX = 0.0, BAL_STEP_BNDFLUX = 0.0, BAL_STEP_PRECIP = 0.0,
         BAL_STEP_EVAP = 0.0, BAL_STEP_MOVED = 0.0;
  // With them, the water the faces moved, the water the levels and depths of the wet cells
  // stand for, and the area of the cells holding water above their film.
  double BAL_STEP_FACES = 0.0, BAL_STEP_COLUMNS = 0.0, BAL_STEP_AREA = 0.0;
};

// Names printed by the summary and matched by the cards: turbulence models (0..5),
// advection schemes (0..18) and the Riemann solvers of the explicit scheme (1..3,
// stored from index 0).
inline constexpr std::array<std::string_view, 6> ATURB = {"CONSTANT",      "FALCONER", "PARABOLIC", "SUBGRID-WU",
                                                          "MIXING-LENGTH", "SUBGRID"};
inline constexpr std::array<std::string_view, 19> ADVSC = {
    "NONE",  "UPWIND", "HYBRID", "POWERLAW", "EXPONENTIAL", "HLPA",   "GAMMA",  "CUBISTA",    "ALVSMART", "HOAB",
    "MINMOD", "MUSCL", "CHARM",  "HCUS",     "HQUICK",      "OSPRE",  "KOREN",  "VAN_ALBADA", "SMART"};
inline constexpr std::array<std::string_view, 3> ARIEM = {"ROE", "HLL", "HLLC"};
