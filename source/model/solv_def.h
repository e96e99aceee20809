// The linear-solver settings and storage, and the solver entry SOLVE.
//
// Every implicit equation of the model is solved through SOLVE in the cell-based form
//   AP(i) phi(i) = sum_k ACOEF(k,i) phi(CELL2CELL(k,i)) + SS(i),   i = 1..NCELLS,
//   AP(i) = (sum_k ACOEF(k,i) - SP(i)) / RELAX(e),
// where neighbours above NCELLS are ghost cells holding boundary values. SOLVE
// under-relaxes the diagonal and the source, stores the residual of the iterate it
// receives and its norm RMOM(e), and hands the system to the solver option ISOLV.
//
// Equation index e: 1 pressure correction, 2 u, 3 v, 4 sediment concentration of one
// size class, 5 salinity and water temperature.
//
// The flow cards name these settings differently; one table maps them:
//   flow-card setting          card keywords                                   setting here
//   MATRIX_SOLVER              "MATRIX_SOLVER", "SOLVER_TYPE"                   ISOLV (index into ASOLV)
//   SOLVER_ITERATIONS(1)       "PRESSURE_ITERATIONS", "PRESSURE_ITER",
//                              "PRES_ITER", "PRESS_ITER"                        NSWP(1)
//   SOLVER_ITERATIONS(2..3)    "VELOCITY_ITERATIONS", "VELOCITY_ITER",
//                              "VEL_ITER"                                       NSWP(2), NSWP(3)
//   SOLVER_ITERATIONS_CARD     (the same cards)                                 NSWP0
//   VELOCITY_RELAXATION        "VELOCITY_RELAXATION", "VELOCITY_RELAX",
//                              "VEL_RELAX"                                      RELAX(2), RELAX(3)
//   PRESSURE_RELAXATION        "PRESSURE_RELAXATION", "PRESSURE_RELAX",
//                              "PRES_RELAX"                                     RELAX(8)
//   SOR_CONSTANT               "SUCCESSIVE_OVER_RELAXATION_CONSTANT",
//                              "SOR_CONSTANT"                                   OMEGA
// The sediment card "SEDIMENT_CONCENTRATION_ITERATIONS" sets NSWP(4) and NSWP0(4).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "utilities/array.h"

struct Model;
struct GEO_DEF;
class CardStream;

// Solver options, indices into ASOLV.
enum : int {
  SOLV_ADI = 0,
  SOLV_GAUSS_SEIDEL = 1,
  SOLV_GAUSS_SEIDEL_SOR = 2,
  SOLV_BICGSTAB = 3,
  SOLV_GMRES = 4,
  SOLV_HYBRID = 5,
  SOLV_SIP = 6,
  SOLV_ICCG = 7,
  SOLV_ICCGSTAB = 8,
};

// Solution state shared with the flow convergence check.
enum : int { ICONV_DIVERGED = 0, ICONV_GO_ON = 1, ICONV_CONVERGED = 2, ICONV_REDUCE_STEP = 3 };

// One solver card block (SOLV_BLOCK).
struct SOLV_SETTINGS {
  int ISOLV = SOLV_GMRES;
  float OMEGA = 1.8f;
  int NSWP = 0;
  int NSWP0 = 0;
  float RELAX = 0.8f;
};

// One block of the parallel incomplete factorisation: the rows and columns LO..HI of
// the compressed-row matrix, numbered 1..HI-LO+1 in its own factors, which serve the
// cells R0+1..R1 it owns. Its factors are held in each factor set (ILU_SET); here are
// its bounds and the work rows of its factorisation and solve.
struct ILU_BLOCK {
  int R0 = 0, R1 = 0;     // owned cells R0+1..R1
  int LO = 1, HI = 0;     // rows factorised
  Array1<float> W;        // (0:nl+1) working row
  Array1<int> JW;         // (0:2 nl) its columns and positions
  Array1<float> Z;        // (nl) right-hand side and solution of the block
};

// Incomplete factors of one matrix, or of one block of it, in modified sparse row
// storage with the two triangles apart: ALU(1..n) inverse pivots, JLU(1..n+1) row
// pointers, then the L entries of row i at JLU(i)..JLU(i+1)-1 with their columns in
// JLU; the U entries of row i at JU(i)..JU(i+1)-1 of UALU, columns in UJLU, scaled by
// the row's inverse pivot once the factorisation is complete (SOLV_ORDER_ROWS). When
// every entry lies within 65535 columns of its row's diagonal (NEAR), the triangular
// solves read each entry's distance from the diagonal in 16 bits (JLD, UJD) instead of
// its column in 32: the solves stream the factors once per Krylov step, and on many
// threads it is the bytes they read that bound them.
struct ILU_FACTORS {
  bool PERMUTED = false;  // the factorisation exchanged columns
  bool NEAR = false;      // the distances JLD and UJD hold every entry's column
  Array1<float> ALU;      // (0:cap) inverse pivots, then the L entries
  Array1<int> JLU;        // (0:cap) row pointers, then the L columns
  Array1<float> UALU;     // (0:ucap) the U entries
  Array1<int> UJLU;       // (0:ucap) their columns
  Array1<int> JU;         // (0:n+1) start of the U entries of each row
  Array1<int> IPERM;      // (0:2 n) column places and their inverse
  Array1<std::uint16_t> JLD;  // (0:cap) row minus column of each L entry
  Array1<std::uint16_t> UJD;  // (0:ucap) column minus row of each U entry
};

// One kept incomplete factorisation and what decides how long it serves. The factors
// of a matrix remain a good preconditioner of the matrices that follow it while these
// change little (the pressure correction and the momentum between outer iterations
// and steps): a solve with kept factors reaches the same tolerance in about as many
// Krylov steps. They are formed again for the next solve once a solve needs more steps
// than the solve with the fresh factors needed (KRYLOV_MARGIN more), or ends at its
// cycle limit where that one did not, and always when the wet cells differ from those
// of the matrix factorised. The margin is about what a factorisation of the pressure
// correction costs in Krylov steps with its factors: a few steps more per solve cost
// less than forming the factors again, which in the step's later iterations rarely
// takes a step off the solves.
struct ILU_SET {
  int FACTOR_EQ = 0;          // equation index of the matrix factorised, 0 none
  int FAC_BLOCKS = 1;         // blocks of the factors stored
  Array1<ILU_FACTORS> F;      // (1) the whole matrix, or one per block
  int FRESH_STEPS = 0;        // Krylov steps of the solve that factorised
  bool FRESH_CONVERGED = false;  // and whether it reached its tolerance
  bool REFRESH = false;       // the next solve factorises again
  Array1<int> WET;            // (NCELLS) wet flags of the matrix factorised
  long FACTORISATIONS = 0;    // factorisations of the run
  long SOLVES = 0;            // solves served
  long KRYLOV = 0;            // Krylov steps of those solves
};

// Factor sets: the pressure correction, the momentum components (u and v share one),
// and the transported scalars (when a scalar component runs; else they use the
// momentum set).
enum : int { ILU_SET_PRESSURE = 1, ILU_SET_MOMENTUM = 2, ILU_SET_SCALAR = 3 };

struct SOLV_DEF {
  // Settings.
  int ISOLV = SOLV_GMRES;                                       // solver option 0..8
  Array1<std::string> ASOLV = Array1<std::string>(0, 8, "");   // names, 32 characters, blank-padded
  Array1<float> RELAX = Array1<float>(10);  // under-relaxation per slot; 1..5 by equation, 8 pressure relaxation
  Array1<int> NSWP = Array1<int>(5);        // sweeps, iterations or restart cycles per equation
  Array1<int> NSWP0 = Array1<int>(5);       // base counts: card values, then the completed NSWP
  Array1<float> RMOM = Array1<float>(5);    // rms of the diagonal-normalised residual per equation
  float OMEGA = 1.8f;                       // SOR factor
  int ICONV = ICONV_GO_ON;                  // 0 diverged, 1 go on, 2 converged, 3 reduce the time step
  // The caller's promise that the next SOLVE has the matrix (ACOEF, SP, equation index)
  // of the previous one: GMRES and BiCGStab then reuse the incomplete factors of that
  // solve instead of factorising again. SOLVE clears it; it counts only when the
  // factors stored are of the same equation (FACTOR_EQ of the set).
  bool KEEP_FACTORS = false;
  // The flow equations (1..3) keep their factors from solve to solve while they serve
  // (ILU_SET); off, every solve factorises its own matrix. No card.
  bool LAG_FACTORS = true;
  int KRYLOV_MARGIN = 10;                   // Krylov steps a kept factorisation may add
  int LFIL = 8;                             // fill limit of ILUTP
  float DROPTOL = 0.001f;                   // drop tolerance of ILUTP
  float PERMTOL = 0.5f;                     // column pivoting tolerance of ILUTP
  Array1<SOLV_SETTINGS> SOLVSET = Array1<SOLV_SETTINGS>(5);  // solver card block records (read by nothing)

  bool FIVEPOINT = false;  // every active cell has faces 1..4 north, east, south, west in row order
  int FACES_ALL = 0;       // the face count every active cell has; 0 when the counts differ

  // Work array of SOLVE: the relaxed diagonal (NCELLS).
  Array1<float> AP;

  // Compressed-row copy of the matrix (options 3, 4, 5). Index arrays have lower bound
  // 0 so that positions and rows are used as they are numbered, from 1.
  int NNZ = 0;                 // stored entries, IA(NCELLS+1) - 1
  Array1<float> AA_MATRIX;     // (NNZ) values by position
  Array1<int> IA;              // (NCELLS+1) row starts
  Array1<int> JA;              // (NNZ) column of each entry, never renumbered
  Array1<int> IUA;             // (NCELLS) position of the diagonal
  Array1<int> NLOW, NUP;       // (NCELLS) lower and upper active neighbours
  Array2<int> NPOSITION1;      // (NMAXFACES, NCELLS) face leading to the m-th lower neighbour
  Array2<int> NPOSITION2;      // (NMAXFACES, NCELLS) face leading to the m-th upper neighbour
  Array2<int> IAA;             // (0:NMAXFACES, NCELLS) position of face k's entry; 0: the diagonal

  // Incomplete factors, sized for the worst fill of LFIL, in factor sets (ILU_SET); the
  // factorisation writes, and the triangular solve reads, the set ISET.
  Array1<ILU_SET> ILUSET;      // (ILU_SET_PRESSURE..ILU_SET_SCALAR); the last only with scalars
  int ISET = ILU_SET_PRESSURE;
  Array1<float> W;             // ILUTP working row (whole matrix)
  Array1<int> JW;              // ILUTP working columns and positions
  Array1<int> IW;              // ILU0 column positions
  Array1<float> LUWORK;        // permutation of the triangular-solve result
  // Parallel runs: overlapping blocks of the factorisation (ILU_BLOCKS > 1, see ILU_BLOCK).
  int ILU_BLOCKS = 1;          // blocks of the factorisation; 1: the whole matrix
  int ILU_BLOCKS_CARD = 0;     // "PRECONDITIONER_BLOCKS"; 0: one block per thread of the run
  int ILU_OVERLAP = 0;         // cells each block reaches past the cells it owns
  Array1<ILU_BLOCK> ILUBLK;    // (ILU_BLOCKS)
  // The latest Krylov solve: its steps (GMRES Arnoldi steps, BiCGStab iterations) and
  // whether it reached its tolerance before its limit.
  int KRYLOV_STEPS = 0;
  bool KRYLOV_CONVERGED = false;

  // Krylov work vectors: GMRES basis (NCELLS, 4) and the preconditioned basis vectors
  // (NCELLSD, 3); BiCGStab vectors (NCELLS) and its preconditioned vector (NCELLSD).
  Array2<float> VV;
  Array2<float> ZV;
  Array1<float> TEAMSUM;       // GMRES: two rows of per-thread partial sums (solv_kernels.h)
  Array1<float> R, R0, PK, UK, VK, ZZK;

  // Five-point solvers (options 6, 7, 8), every vector (NCELLSD).
  Array1<float> D5, RES5, ZK5, PK5, RESO5, UK5, VK5;  // incomplete Cholesky solvers
  Array1<float> LS, LW, LPR, UN, UE, R5;              // strongly implicit procedure
};

// Defaults: solver GMRES, names, ILU settings, relaxation factors, OMEGA, ICONV.
void SOLV_DEFAULT(Model& m);
// Solver cards of the flow card file (the table above); true when the card was one.
bool SOLV_CARDS(Model& m, CardStream& cards);
// Reads a solver card block into a record; at most 10 lines, up to "SOLVER_END" or "END".
void SOLV_BLOCK(Model& m, CardStream& cards, SOLV_SETTINGS& rec);
// Index of a solver name in ASOLV (trailing blanks and case ignored), -1 when none.
int SOLV_FIND_NAME(const SOLV_DEF& s, std::string_view name);
// Settles the solver option for the grid and allocates the storage it needs. The
// five-point options fall back to GMRES, with a warning, unless FIVEPOINT holds.
void SOLV_INIT(Model& m);
// Sizes the incomplete-factor storage of every factor set and the factorisations' work
// rows for the current LFIL and block count: the whole matrix's, or each block's. The
// sets (two, or the three SOLV_INIT made for a run with scalars) hold no factors
// afterwards.
void SOLV_ILU_STORAGE(Model& m);
// The factor set equation e uses; the current set and its factors (whole matrix, or
// block b).
int SOLV_FACTOR_SET(const SOLV_DEF& s, int e);
inline ILU_SET& SOLV_SET(SOLV_DEF& s) { return s.ILUSET(s.ISET); }
inline const ILU_SET& SOLV_SET(const SOLV_DEF& s) { return s.ILUSET(s.ISET); }
inline ILU_FACTORS& SOLV_FACTORS(SOLV_DEF& s, int b = 1) { return s.ILUSET(s.ISET).F(b); }
inline const ILU_FACTORS& SOLV_FACTORS(const SOLV_DEF& s, int b = 1) { return s.ILUSET(s.ISET).F(b); }
// Asks the pressure-correction and momentum solves for fresh factors at their next
// solve: a step's solves start from the factors of its own first matrices, so that a
// step's result follows from the state it starts from (a run continued from a hot start
// steps as the run in one go did).
void SOLV_FRESH_FLOW_FACTORS(SOLV_DEF& s);
// Sets the number of blocks of the incomplete factorisation (at least 1, at most one
// per cell) and, for more than one, their cells, the cells each reaches past its own
// (overlap; below 0: four bandwidths of the matrix, at most half a block's own cells)
// and their work storage;
// SOLV_ILU_STORAGE then sizes the factors. Needs the compressed-row index (INDEXM).
void SOLV_ILU_BLOCKS(Model& m, int nblocks, int overlap = -1);
// True when the grid serves the five-point solvers.
bool SOLV_FIVEPOINT_GRID(const GEO_DEF& g);
// Completes NSWP from the default table of the solver option for every equation
// whose NSWP0 is 0, copies NSWP into NSWP0 and clears RMOM (part of the flow set-up).
void SOLV_SWEEP_DEFAULTS(Model& m);

// Solves one cell-based system of equation index e (1..5). On return SS holds the
// relaxed source, RES the residual of the iterate received, RMOM(e) its norm, PHI the
// solution, and ICONV is 1, or 0 when a solver found divergence or PHI holds a value
// that is not finite.
void SOLVE(Model& m, const Array2<float>& ACOEF, Array1<float>& SS, const Array1<float>& SP, Array1<float>& RES,
           Array1<float>& PHI, int e);

// Report of a failed solve at active cell i for equation index e, written in debug
// mode: the failure report of the cell (DIAG_PRINT_VAR).
void SOLV_FAILURE_REPORT(Model& m, int i, int e);
