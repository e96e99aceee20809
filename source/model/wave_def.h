// The spectral wave model's data block GLOBAL: every field, list, file name and scalar
// that the wave run, its per-spectrum stages, the solution and the output writers share.
// It lives in the Model for the whole program, so in a coupled run every later call of
// the wave run starts from what the previous call left.
//
// Layout. The depth grid has NI x NJ cells (i first). Fields are allocated once, by
// WAVE_ALLOCATE right after the depth header, to the grid and not to the capacities of
// the model (WAVE_MAX_*, which stay as input checks):
//   - every two-dimensional field holds (NI+1) x (NJ+1) values: corner fields (DEP, U,
//     V) use the corner line NI+1, NJ+1; cell fields carry it as one halo line, which the
//     last-row set-up and the grid reversal of the solution read and write, cleared like
//     the rest of the field (IJB holds 1 there at every pass start);
//   - fields in the working orientation of a pass (D1, DEP, the currents, wind,
//     friction, cell codes, results, stresses) are viewed as (NIW+1) x (NJW+1) with the
//     working counts of the pass: for the origin corners 1 and 3, which exchange the
//     axes, the same storage is viewed turned (Array2::reshape), so nothing is
//     allocated per pass;
//   - fields in the depth grid's own orientation (DEP0, DEP0R, DEPIN, ETAIN, ETAL, UIN, VIN,
//     REFLTY, REFLTX, and UREAD, VREAD, U10READ, V10READ of two-pass runs) always keep
//     (NI+1) x (NJ+1); ETA is viewed in the file orientation
//     while it holds the water level and in the working one once it holds the set-up;
//   - per-row and per-cell vectors of the working grid run 1..NMAX+1 with
//     NMAX = max(NI, NJ), so they serve either orientation;
//   - spectral dimensions hold the 50 frequency and direction bins of the model.
// The index map between input cells (p, q) and working cells (i, j) of the four origin
// corners is WAVE_INPUT_CELL / WAVE_WORKING_CELL (source/waves/wave_orient.h).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "utilities/array.h"

struct WAVE_UNITS;  // waves/wave_units.h: the open input and output files of the wave run

// Capacities of the model: the limits that the input checks enforce.
constexpr int WAVE_MAX_GRID = 2500;        // cells along either axis of the depth grid
constexpr int WAVE_MIN_GRID = 3;           // fewest cells along either axis
constexpr int WAVE_MAX_BINS = 50;          // frequency and direction bins
constexpr int WAVE_MAX_POINTS = 4000;      // save and nest points together, nested spectra per step
constexpr int WAVE_MAX_STRUCT = 4000;      // structure cells of kinds 1, 3 (6, 7) and 4 (5)
constexpr int WAVE_MAX_RUNUP = 150000;     // run-up cells
constexpr int WAVE_MAX_FWD_REFL = 10000;   // forward reflection cells
constexpr int WAVE_MAX_BWD_REFL = 5000;    // backward reflection cells
constexpr int WAVE_MAX_SPECTRA = 3998;     // spectra per time step of a spectrum file
// The direction (degrees) the wave model's outputs give a cell without a wave direction;
// wave datasets carry it too.
constexpr float WAVE_NO_DIRECTION = -99.9f;
inline bool WAVE_IS_NO_DIRECTION(float d) { return d > WAVE_NO_DIRECTION - 0.01f && d < WAVE_NO_DIRECTION + 0.01f; }

// A record of the structure file as read (its cell, kind and value), kept so that the
// structures' depth changes can be applied again after every depth refresh; `entry` is
// its place in the list of its kind (0 when the record made none).
struct WAVE_STRUCT_RECORD {
  int i = 0, j = 0, K = 0;
  float value = 0.0f;
  int entry = 0;
};

struct GLOBAL {
  // --- Run state -------------------------------------------------------------------
  bool STARTED = false;     // the set-up of this program's wave run has been done
  int itms = 0;             // running number of the input spectrum (over all calls)
  int NPASS = 0;            // 0 one pass; 1, 2 the passes of a two-pass spectrum
  int IORIG = 0;            // origin corner of the working grid: 0 LL, 1 LR, 2 UR, 3 UL
  int IPRPW = 1;            // working copy of iprp for the pass
  int isteer = 0;           // 1 for a steering-cycle simulation file name
  int iidate = 0;           // steering cycle number from that name
  int iwind = 0;            // 1 while the wind file is open with its header read
  int nwcycle = 0;          // wind fields to pass over (wind steering cycle)
  int NIWIND = 0, NJWIND = 0;  // cell counts of the wind file's header
  int NICURR = 0, NJCURR = 0;  // cell counts of the current file's header (last read)
  bool FRIC_FOUND = false;  // the friction field file exists (checked at the set-up)
  bool FRIC_READ_WARNED = false;  // a failed read of the friction field has been warned of
  int NSTFLAG = 0;          // 1 while "nst.dat" is open for the nest spectra
  bool NESTFOUND = false;   // a "nest.dat" was found (nested input)
  bool OPT_LABELLED = false;  // the option file is of the labelled form
  bool STRUCT_OPEN = false;   // the structure file has content to read
  bool SURGE_FOUND = false;   // the water-level file exists (wave-only run)
  bool INPUT_ENDED = false;   // the spectrum input is exhausted
  bool EOF_IN_RECORD = false; // ... and it ended inside a record
  bool SPECTRUM_DONE = false; // a spectrum of this run has been worked through (nested end rule)
  int ibwd = 0;             // 1 during the backward reflection sweep
  int ibwdbrk = 0;          // breaking switch of the backward sweep
  int isrow = 0;            // row flag of the march
  int iaref = 0;            // forward reflection on for the pass (iark > 0)
  int ibref = 0;            // backward reflection on for the pass (iarkr > 0)
  int IFLOAT = 0;           // a floating breakwater cell was treated in the spectrum
  int IBLOCK = 0;           // 1 when the pass found a "block.dat" (blocked cells)
  float DXSTEP = 0.0f;      // march distance of the next step (m)
  // Column systems the solver left unsolved (no convergence, or a fault of the system)
  // and solved values above 5000 taken as 0: of the row last solved and of the
  // spectrum; the first spectrum that has any is warned of, once in the run.
  int NUNSOLVED_ROW = 0, NCLIPPED_ROW = 0, NUNSOLVED = 0, NCLIPPED = 0;
  bool UNSOLVED_WARNED = false;
  bool WINDSEA_TOP_WARNED = false;  // a frequency list ending below a wind sea's peak has been warned of
  int I0 = 1;               // last row of the deep open water of the pass (argument of SETIN)

  // Constants, stored by the first call.
  float g = 9.806f, pi = 3.1415927f, halfpi = 1.5707964f, twopi = 6.2831855f, rad = 0.017453292f;
  float HFACTOR = 4.0f;     // a height H has energy (H / HFACTOR)^2

  // --- Options (option file and "std.dat") ---------------------------------------
  int iprp = 1, icur = 0, ibk = 0, irs = 0, kout = 0, ibnd = 0, iwet = 0, ibf = 0, iark = 0, iarkr = 0;
  float akap = 1.0f, bf = 0.0f, ark = 0.5f, arkr = 0.3f;
  int iwvbk = 0, nonln = 0, igrav = 0, irunup = 0, imud = 0, iwnd = 0, isolv = 0, ipryl = 0, iproc = 1,
      iview = 0, iroll = 0;
  int inest = 0;            // nest points

  // --- File names ------------------------------------------------------------------
  std::string SIMFILE;      // the simulation file
  std::string PATH;         // its directory, with the separator
  std::string OPTSFILE, DEPFILE, CURRFILE, ENGINFILE, WAVEFILE, OBSFILE, ENGOUTFILE, NESTFILE, BREAKFILE,
      RADSFILE, STRUCFILE, SURGEFILE, MUDFILE, FRICFILE, FRFLFILE, BRFLFILE, SPECFILE, WINDFILE, PRYLFILE,
      SETUPFILE;
  std::map<std::string, int> SIMFILE_LINES;  // file name -> the line of the simulation file that named it
  std::map<std::string, int> SIMFILE_KEYWORD_LINES;  // keyword of a file line -> its line (the last one)
  std::string SIMFILE_WORD;  // the first word of a simulation file whose file lines are not read (shown); empty when none is passed over
  std::shared_ptr<WAVE_UNITS> UNITS;  // the open files, kept between calls

  // --- Grid ------------------------------------------------------------------------
  int NI = 0, NJ = 0;       // cell counts (working counts while a pass has exchanged them)
  int NIW = 0, NJW = 0;     // working row and cell counts of the solution
  int NI1 = 0, NJ1 = 0;     // NI + 1, NJ + 1 of the output extents
  int NMAX = 0;             // max(NI, NJ) of the depth grid
  float DX = 0.0f, DY = 0.0f;
  float DMAX = 0.0f, DMAX1 = 0.0f, DMIN = 10000.0f, DMIN1 = 10000.0f, HCALM = 0.0f, HSBND = 0.0f;
  float XORIGIN = 0.0f, YORIGIN = 0.0f, AZIMUTH = 0.0f, COSAZ = 1.0f, SINAZ = 0.0f;
  float GRID_LX = 0.0f, GRID_LY = 0.0f;  // grid extents: sum of DVARXX, sum of DVARYY (m)

  // Depth grid, cell sizes and water level.
  Array2<float> DEP0;       // depth plus water level, file orientation (m)
  Array2<float> DEPIN;      // clipped depth before the water level, file orientation
  Array2<float> ETAIN;      // input water level, file orientation
  Array2<float> ETA;        // water level (file orientation), then the wave set-up (working)
  Array2<float> ETAL;       // water level of the spectrum (file orientation): the last level given, gaps filled
  Array2<float> DEP0R;      // the depth file read again by the set-up output, with the structures (file orientation)
  Array2<float> D1;         // working total depth of each cell
  Array2<float> DEP;        // working depth at cell corners
  Array1<float> DEPS;       // smallest working depth of each row (999 unset)
  Array1<float> DVARXX, DVARYY;  // input cell sizes along i per column, along j per row (m)
  Array1<float> DVARX, DVARY;    // working cell sizes along i and j (m)
  Array1<int> IX1, IX2;     // alongshore-uniformity marks per row

  // Forcing and coefficient fields (working orientation unless noted).
  Array2<float> U1, V1;     // current at cell centres along i and j (m/s)
  Array2<float> U, V;       // current at cell corners
  Array2<float> UIN, VIN;   // current from the coupling, file orientation; below -900 none
  // The current and wind of a first pass as read (file orientation and axes, before any
  // override), from which the second pass of a two-pass spectrum lays them out on its
  // turned grid; allocated only when the options ask for two passes.
  Array2<float> UREAD, VREAD, U10READ, V10READ;
  Array2<float> U10, V10;   // wind along i and j (m/s)
  Array2<float> BFRIC;      // bottom friction coefficient of the pass
  Array2<float> AMUD;       // mud dissipation coefficient of the pass
  Array2<float> REFLTY, REFLTX;  // forward and backward reflection coefficients, file orientation

  // Cell types and structures.
  Array2<int> IJB;          // cell type code: -1 blocked, 0 dry, 1 wet, 2 edge, 4..9 shoreline kinds
  Array2<float> IJBP;       // the cell codes as the march found them (the backward sweep remaps from it)
  int NSTR1 = 0, NSTR2 = 0, NSTR3 = 0, NSTR4 = 0;
  int ISTRROW = 10000;      // first working row holding a structure, minus 1
  Array1<int> ISTRUC1, JSTRUC1;
  Array1<float> DSTRUC1;
  Array1<int> ISTRUC2, JSTRUC2;
  Array1<float> DSTRUC2;
  Array1<int> ISTRUC3, JSTRUC3, K3;
  Array1<float> DSTRUC3, DSTRUC33;
  Array1<int> ISTRUC4, JSTRUC4, KSTRUC4, K4;
  Array1<float> DSTRUC44, DSTRUC4;
  Array1<float> ASLOP;      // run-up slope factor per cell of a row
  Array1<float> DSTRUC33R;  // kinds 6, 7: the cell's depth without the breakwater, before any spectrum's level
  std::vector<WAVE_STRUCT_RECORD> STRUC_RECORDS;  // the structure file's records (j != 0), in file order
  bool RUNUP_AUTO = false;  // the run-up cells were found on the grid's land

  // Spectral discretisation and the input spectrum.
  int NF = 0, ND = 0, NFIN = 0, NDIN = 0, NSPEC = 1, NSPEC1 = 1, NSPEC2 = 1, ISPEC2 = 0, NCYCN = 0, FASTM = 0;
  int IFP = 1, IDATE1 = 0, IDATE2 = 0;
  float DTH = 0.0f, Hs = 0.0f, WSPD = 0.0f, WDIR = 0.0f, WLEV = 0.0f, FP = 0.0f, TP = 0.0f, XL0 = 0.0f,
        DMN0 = 0.0f, ANGNEST = 0.0f, BFMAX = 0.0f, WP = 0.0f;
  double TIMESTAMP = 0.0;   // time stamp of the last spectrum record as read
  float HSIN = 0.0f;        // height of the spectrum before its preparation (last "Original" report)
  float THM = 0.0f;         // mean direction of the prepared spectrum (radians, working frame)
  Array1<float> FFCN, FCN, DF, DCM, COSA, SINA, FSP, WDD;  // 1..50
  Array2<float> DSFD;       // (f, d): density while read, energy per bin after preparation
  Array1<float> XC, YC, HS13, WC, WCD;  // nested spectra (NSPEC + 2 used)
  Array1<float> WCC, DCD;   // incident-energy factor and direction offset per boundary cell

  // Row state of the march (j, f, d).
  Array3<float> SI, SIMAX, WK2;
  Array1<float> SJ, SJJ;
  Array2<float> SCP, SJF;   // (j, d), (j, f)
  Array1<float> FJF, DBIG, DMNJ, HSB, HSG, HSK, SLF, DEPM, WLMN, CMN, SIGM;
  Array3<float> CWK, CGK;   // (p, r, d): phase and group speed at corner p of the stretch on corner line i (r 1) or i + 1 (r 2)
  Array2<float> SGMA0, SGMA1;  // (j, d): intrinsic frequency of the current bin at the previous and the solved row
  Array2<float> AA;         // (5, unknown) coefficients of the row system
  Array2<int> IA;           // (5, unknown) their columns
  Array1<float> B, X;       // right-hand side and solution of the row system

  // Work of the row solution, allocated with the block: the action densities before the
  // solve and the row sums of a stretch, and the planes of the line solver.
  Array2<float> SCPP;       // (j, d)
  Array1<float> SSMAX;      // (j)
  struct ADI_WORK {
    Array2<float> AP, AW, AE, AS, AN, SU;  // (j, d): diagonal, couplings and right-hand side
    Array2<int> NW, NE;                    // (j, d): the numbers of the couplings across the stretch's ends
    Array2<float> F, F0;                   // (0..NMAX+1, 0..51): iterate with its halo, and its last value
    Array1<float> AA1, CC1;                // (0..NMAX+1): elimination multipliers and constants of a line
  } ADIW;

  // Result fields (working orientation of the last pass).
  Array2<float> H13, T13, DMN, DISS, H13R, T13R, DMNR, SW13, TW13, DW13, SA13, TA13, DA13, EXX, EYY;
  Array2<int> IBR;
  // The breaking dissipation and flags of the first pass of a two-pass spectrum, in its
  // working orientation, which the second pass adds to its own (allocated only when
  // the options ask for two passes).
  Array2<float> DISSP;
  Array2<int> IBRP;
  Array2<float> SXX, SXY, SYY, SXXX, SXYX, SXYY, SYYY, CGP, WXRS, WYRS, EX, EY;
  // The outputs' fields of the pass, formed by OUTFILE: the height the outputs and the
  // coupling take, and the highest water level of each cell (set-up and run-up, m).
  Array2<float> H13S, DSSS;

  // Point data.
  Array2<int> IJSP;         // (2, point) save points (i, j)
  Array1<int> INEST, JNEST; // nest points
  Array3<float> SOP;        // (point, f, d) spectra at save points, then nest points

  // Reflection lists.
  int NKR = 0, NKCR = 0;
  Array2<int> KR, KCR;      // (2, cell) forward and backward reflection cells (i, j)
  Array1<float> RK, YANGL, RKR, XANGL;
  Array3<float> SR;         // (cell, f, d) spectra captured at backward reflection cells

  // Work of the march, allocated with the block and set again by every march.
  Array1<float> H13A, H13B; // reference heights of the run-up, carried from row to row
  Array1<float> HSGG, DD11; // scratch rows of the incident height, set-up and run-up smoothing
  Array2<int> KCRMAP;       // first backward reflection entry of each working cell (0 none)
  Array2<int> IRUNUP;       // first run-up entry at each working cell (0 none), built per pass
  Array1<int> NXRUNUP;      // the next run-up entry at the same working cell, in list order
};
