// Solver entry and settings: defaults, solver cards, storage set-up and SOLVE.
#include "model/solv_def.h"


#include <omp.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <type_traits>

#include "input/card_parsers.h"
#include "input/card_stream.h"
#include "model/model.h"
#include "output/diag_var.h"
#include "schemes/computational.h"
#include "solvers/solv_kernels.h"
#include "solvers/solvers.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "utilities/omp_team.h"

namespace {

constexpr const char* kSolverNames[9] = {"ADI", "GAUSS-SEIDEL", "GAUSS-SEIDEL-SOR", "BICGSTAB", "GMRES",
                                         "HYBRID", "SIP", "ICCG", "ICCGSTAB"};

// Default sweep counts by solver option (rows) and equation index 1..5 (columns).
constexpr int kSweepDefaults[9][5] = {
    {40, 10, 10, 10, 10},   // ADI
    {100, 30, 30, 15, 15},  // GAUSS-SEIDEL
    {80, 20, 20, 15, 15},   // GAUSS-SEIDEL-SOR
    {15, 5, 5, 5, 5},       // BICGSTAB
    {20, 5, 5, 3, 3},       // GMRES
    {20, 5, 5, 3, 3},       // HYBRID
    {30, 7, 7, 5, 5},       // SIP
    {30, 7, 7, 5, 5},       // ICCG
    {30, 7, 7, 5, 5},       // ICCGSTAB
};

std::string trim_right(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(0, e));
}

std::string solver_name(const SOLV_DEF& s, int isolv) {
  if (isolv < 0 || isolv > 8) return fmt_i0(isolv);
  return trim_right(s.ASOLV(isolv));
}

// Re-reads the current card line: its keyword, then its values.
FreeReader reread_card(CardStream& cards) {
  cards.backspace();
  std::string line;
  cards.read_line(line);
  FreeReader rd(line);
  rd.skip();
  return rd;
}

void warn_unreadable(const CardStream& cards) {
  DIAG_PRINT_WARNING("Could not read TAV-Flow Control file card: ", cards.CARDNAME);
}

// Sets a solver option from a name; an unknown name keeps the option with a warning.
void set_solver_from_name(const SOLV_DEF& s, const std::string& card, const std::string& name, int& isolv) {
  const int idx = SOLV_FIND_NAME(s, name);
  if (idx >= 0) {
    isolv = idx;
    return;
  }
  DIAG_PRINT_WARNING("Unknown matrix solver on card " + card + ": " + name, "  Matrix solver kept: " + solver_name(s, isolv));
}

template <class T>
bool read_value(CardStream& cards, T& v) {
  FreeReader rd = reread_card(cards);
  if (rd.read(v)) return true;
  warn_unreadable(cards);
  return false;
}

// A sweep or iteration count: 0 (the solver's default) up to the card limit.
int checked_count(CardStream& cards, int n) {
  card_check_range(cards, n, 0, CARD_MAX_ITERATIONS);
  return n;
}

// A relaxation factor must lie above 0 (values above 1 are lowered to 1 at set-up).
float checked_relaxation(CardStream& cards, float r) {
  if (!(r > 0.0f) || !std::isfinite(r))
    DIAG_PRINT_ERROR("Invalid relaxation factor:" + (ListDirected() << r).str(), "  It must lie above 0 and at most at 1",
                     card_where(cards));
  return r;
}

// Over-relaxation converges for factors strictly between 0 and 2: 2 or more (or a
// negative factor) diverges, 0 leaves the pressure where it is.
float checked_sor(CardStream& cards, float w) {
  if (!(w > 0.0f && w < 2.0f))
    DIAG_PRINT_ERROR("Invalid over-relaxation constant:" + (ListDirected() << w).str(),
                     "  It must lie above 0 and below 2", card_where(cards));
  return w;
}

}  // namespace

void solv_require_storage(bool ok, const char* solver) {
  if (!ok) DIAG_PRINT_ERROR(std::string("Linear solver storage is not set up for ") + solver, "  SOLV_INIT must run after the grid is read");
}

void SOLV_DEFAULT(Model& m) {
  SOLV_DEF& s = m.solv;
  s.ISOLV = SOLV_GMRES;
  for (int i = 0; i <= 8; ++i) {
    std::string name = kSolverNames[i];
    name.resize(32, ' ');
    s.ASOLV(i) = name;
  }
  s.LFIL = 8;
  s.DROPTOL = 0.001f;
  s.PERMTOL = 0.5f;
  s.ILU_BLOCKS = 1;
  s.ILU_BLOCKS_CARD = 0;
  s.ILU_OVERLAP = 0;
  s.ICONV = ICONV_GO_ON;
  const float relax[10] = {1.0f, 0.8f, 0.8f, 0.8f, 0.8f, 0.6f, 0.6f, 1.0f, 0.6f, 0.6f};
  for (int k = 1; k <= 10; ++k) s.RELAX(k) = relax[k - 1];
  for (int e = 1; e <= 5; ++e) {
    s.NSWP(e) = 0;
    s.NSWP0(e) = 0;
    s.RMOM(e) = 0.0f;
  }
  s.OMEGA = 1.8f;
  const float recrelax[5] = {0.8f, 1.0f, 0.8f, 0.8f, 0.8f};
  for (int e = 1; e <= 5; ++e) s.SOLVSET(e) = SOLV_SETTINGS{SOLV_GMRES, 1.8f, 0, 0, recrelax[e - 1]};
}

int SOLV_FIND_NAME(const SOLV_DEF& s, std::string_view name) {
  std::string want = trim_right(name);
  UPPERCASE(want);
  for (int i = 0; i <= 8; ++i) {
    std::string have = trim_right(s.ASOLV(i));
    UPPERCASE(have);
    if (!have.empty() && have == want) return i;
  }
  return -1;
}

bool SOLV_CARDS(Model& m, CardStream& cards) {
  SOLV_DEF& s = m.solv;
  const std::string& key = cards.CARDNAME;
  if (CARD_IS_ONE_OF(key, {"MATRIX_SOLVER", "SOLVER_TYPE"})) {
    std::string name;
    if (read_value(cards, name)) set_solver_from_name(s, key, name, s.ISOLV);
  } else if (CARD_IS_ONE_OF(key, {"PRESSURE_ITERATIONS", "PRESSURE_ITER", "PRES_ITER", "PRESS_ITER"})) {
    int n = 0;
    if (read_value(cards, n)) s.NSWP(1) = s.NSWP0(1) = checked_count(cards, n);
  } else if (CARD_IS_ONE_OF(key, {"VELOCITY_ITERATIONS", "VELOCITY_ITER", "VEL_ITER"})) {
    int n = 0;
    if (read_value(cards, n)) s.NSWP(2) = s.NSWP(3) = s.NSWP0(2) = s.NSWP0(3) = checked_count(cards, n);
  } else if (CARD_IS_ONE_OF(key, {"VELOCITY_RELAXATION", "VELOCITY_RELAX", "VEL_RELAX"})) {
    float r = 0.0f;
    if (read_value(cards, r)) s.RELAX(2) = s.RELAX(3) = checked_relaxation(cards, r);
  } else if (CARD_IS_ONE_OF(key, {"PRESSURE_RELAXATION", "PRESSURE_RELAX", "PRES_RELAX"})) {
    float r = 0.0f;
    if (read_value(cards, r)) s.RELAX(8) = checked_relaxation(cards, r);
  } else if (CARD_IS_ONE_OF(key, {"SUCCESSIVE_OVER_RELAXATION_CONSTANT", "SOR_CONSTANT"})) {
    float w = 0.0f;
    if (read_value(cards, w)) s.OMEGA = checked_sor(cards, w);
  } else if (key == "PRECONDITIONER_BLOCKS") {
    int nb = 0;
    if (read_value(cards, nb)) {
      if (nb >= 0) s.ILU_BLOCKS_CARD = nb;
      else DIAG_PRINT_WARNING("Invalid number of blocks on card " + key + ": " + fmt_i0(nb), "  Card ignored");
    }
  } else {
    return false;
  }
  return true;
}

void SOLV_BLOCK(Model& m, CardStream& cards, SOLV_SETTINGS& rec) {
  std::string line;
  for (int count = 0; count < 10; ++count) {
    if (!cards.read_line(line)) return;
    FreeReader rd(line);
    std::string key;
    if (!rd.read(key) || key.empty()) continue;
    if (key[0] == '!' || key[0] == '#') continue;
    cards.CARDNAME = key;
    if (CARD_IS_ONE_OF(key, {"MATRIX_SOLVER", "SOLVER_TYPE"})) {
      std::string name;
      if (rd.read(name)) set_solver_from_name(m.solv, key, name, rec.ISOLV);
      else warn_unreadable(cards);
    } else if (key == "RELAXATION") {
      if (rd.read(rec.RELAX)) checked_relaxation(cards, rec.RELAX);
      else warn_unreadable(cards);
    } else if (CARD_IS_ONE_OF(key, {"SUCCESSIVE_OVER_RELAXATION_CONSTANT", "SOR_CONSTANT", "SOR"})) {
      if (!rd.read(rec.OMEGA)) warn_unreadable(cards);
    } else if (key == "ITERATIONS") {
      if (rd.read(rec.NSWP)) rec.NSWP0 = rec.NSWP = checked_count(cards, rec.NSWP);
      else warn_unreadable(cards);
    } else if (CARD_IS_ONE_OF(key, {"SOLVER_END", "END"})) {
      return;
    }
  }
}

bool SOLV_FIVEPOINT_GRID(const GEO_DEF& g) {
  if (g.NMAXFACES < 4 || g.NCELLSJOINT > 0 || g.NCELLSPOLY > 0) return false;
  const bool dirs = g.IDIRFACE.allocated();
  for (int i = 1; i <= g.NCELLS; ++i) {
    if (g.NCFACE(i) != 4) return false;
    for (int k = 1; k <= 4; ++k) {
      const int c = g.CELL2CELL(k, i);
      if (c < 1 || c > g.NCELLSD) return false;
      if (dirs && g.IDIRFACE(k, i) != k) return false;
      if (c > g.NCELLS) continue;
      // South and west neighbours come earlier in the cell order, north and east later.
      if (k >= 3 ? c >= i : c <= i) return false;
    }
  }
  return true;
}

namespace {

// Worst fill of ILUTP on n rows: row i keeps at most min(LFIL, i-1) L and
// min(LFIL-1, n-i) U entries; ILU0 keeps the pattern of the matrix, at most `lower`
// entries below and `upper` above the diagonal. The last usable positions of the L
// storage (after the n+1 pivots and pointers) and of the U storage.
void ilu_capacity(long n, long lfil, long lower, long upper, long& lcap, long& ucap) {
  long l = 0, u = 0;
  for (long i = 1; i <= n; ++i) {
    l += std::min(lfil, i - 1);
    u += std::max(0L, std::min(lfil - 1, n - i));
  }
  lcap = n + 1 + std::max(l, lower) + 1;
  ucap = std::max(u, upper) + 1;
}

}  // namespace

void SOLV_ILU_STORAGE(Model& m) {
  SOLV_DEF& s = m.solv;
  const long n = m.geo.NCELLS;
  const long lfil = std::max(s.LFIL, 0);
  auto too_large = [&](long cap) {
    if (cap > INT_MAX) DIAG_PRINT_ERROR("Incomplete LU storage too large for the fill limit: ", fmt_i0(s.LFIL));
  };
  if (s.ILUSET.size() < ILU_SET_MOMENTUM) s.ILUSET.allocate(ILU_SET_MOMENTUM);
  const int nc = static_cast<int>(n);
  const bool whole = s.ILU_BLOCKS <= 1;
  // The pattern ILU0 keeps (the whole matrix only): the couplings below and above the
  // diagonal.
  long lower = 0, upper = 0;
  if (s.NLOW.size() >= nc && s.NUP.size() >= nc)
    for (int i = 1; i <= nc; ++i) {
      lower += s.NLOW(i);
      upper += s.NUP(i);
    }
  // Work rows: the whole matrix's, or each block's (SOLV_ILU_BLOCKS).
  for (Array1<int>* a : {&s.JW, &s.IW}) a->deallocate();
  for (Array1<float>* a : {&s.W, &s.LUWORK}) a->deallocate();
  if (whole) {
    s.W.allocate(0, nc + 1, 0.0f);
    s.JW.allocate(0, 2 * nc, 0);
    s.IW.allocate(0, nc, 0);
    s.LUWORK.allocate(nc, 0.0f);
  }
  for (int set = 1; set <= s.ILUSET.size(); ++set) {
    ILU_SET& S = s.ILUSET(set);
    S = ILU_SET{};
    S.FAC_BLOCKS = whole ? 1 : s.ILU_BLOCKS;
    S.F.allocate(S.FAC_BLOCKS);
    S.WET.allocate(std::max(nc, 1), 0);
    for (int b = 1; b <= S.FAC_BLOCKS; ++b) {
      const long nl = whole ? n : s.ILUBLK(b).HI - s.ILUBLK(b).LO + 1;
      long cap = 0, ucap = 0;
      ilu_capacity(nl, lfil, whole ? lower : 0, whole ? upper : 0, cap, ucap);
      too_large(cap);
      too_large(ucap);
      ILU_FACTORS& F = S.F(b);
      F.ALU.allocate(0, static_cast<int>(cap), 0.0f);
      F.JLU.allocate(0, static_cast<int>(cap), 0);
      F.UALU.allocate(0, static_cast<int>(ucap), 0.0f);
      F.UJLU.allocate(0, static_cast<int>(ucap), 0);
      F.JU.allocate(0, static_cast<int>(nl) + 1, 0);
      F.IPERM.allocate(0, static_cast<int>(2 * nl), 0);
      F.JLD.allocate(0, static_cast<int>(cap), 0);
      F.UJD.allocate(0, static_cast<int>(ucap), 0);
    }
  }
  s.ISET = ILU_SET_PRESSURE;
}

int SOLV_FACTOR_SET(const SOLV_DEF& s, int e) {
  if (e == 1) return ILU_SET_PRESSURE;
  if (e >= 4 && s.ILUSET.size() >= ILU_SET_SCALAR) return ILU_SET_SCALAR;
  return ILU_SET_MOMENTUM;
}

void SOLV_FRESH_FLOW_FACTORS(SOLV_DEF& s) {
  for (int set : {ILU_SET_PRESSURE, ILU_SET_MOMENTUM})
    if (s.ILUSET.size() >= set) s.ILUSET(set).REFRESH = true;
}

void SOLV_ILU_BLOCKS(Model& m, int nblocks, int overlap) {
  SOLV_DEF& s = m.solv;
  const int n = m.geo.NCELLS;
  const int nb = std::clamp(nblocks, 1, std::max(n, 1));
  s.ILU_BLOCKS = nb;
  s.ILUBLK.deallocate();
  if (nb == 1) return;
  solv_require_storage(s.IA.size() == n + 2, "the parallel incomplete factorisation");

  // Overlap: by default four bandwidths of the matrix, that is four rows of cells on a
  // grid numbered row by row, but no more than half the cells a block owns.
  if (overlap < 0) {
    int bandwidth = 1;
    for (int i = 1; i <= n; ++i)
      for (int p = s.IA(i); p < s.IA(i + 1); ++p) bandwidth = std::max(bandwidth, std::abs(s.JA(p) - i));
    constexpr long kOverlapBandwidths = 4;
    overlap = static_cast<int>(std::min(kOverlapBandwidths * bandwidth, static_cast<long>(n) / (2L * nb)));
  }
  s.ILU_OVERLAP = std::clamp(overlap, 0, n);

  // Owned cells: the two end blocks reach past their cells on one side only, so they
  // own `overlap` cells more and every block factorises about as many rows. When the
  // overlap covers most of the grid, the cells are shared out evenly.
  const long ov = 2L * s.ILU_OVERLAP < n ? s.ILU_OVERLAP : 0;
  s.ILUBLK.allocate(nb);
  for (int b = 1; b <= nb; ++b) {
    ILU_BLOCK& k = s.ILUBLK(b);
    auto edge = [&](int e) -> int {  // last cell of block e
      if (e <= 0) return 0;
      if (e >= nb) return n;
      return static_cast<int>(ov + (static_cast<long>(n) - 2 * ov) * e / nb);
    };
    k.R0 = edge(b - 1);
    k.R1 = edge(b);
    k.LO = std::max(1, k.R0 + 1 - s.ILU_OVERLAP);
    k.HI = std::min(n, k.R1 + s.ILU_OVERLAP);
    const int nl = k.HI - k.LO + 1;
    k.W.allocate(0, nl + 1, 0.0f);
    k.JW.allocate(0, 2 * nl, 0);
    k.Z.allocate(nl, 0.0f);
  }
}

void SOLV_INIT(Model& m) {
  SOLV_DEF& s = m.solv;
  GEO_DEF& g = m.geo;
  if (g.NCELLS < 0 || g.NCELLSD < g.NCELLS || g.NMAXFACES < 1)
    DIAG_PRINT_ERROR("Invalid grid counts for the linear solver:",
                     "  NCELLS = " + fmt_i0(g.NCELLS) + ", NCELLSD = " + fmt_i0(g.NCELLSD) +
                         ", NMAXFACES = " + fmt_i0(g.NMAXFACES));
  const int n = g.NCELLS, nd = g.NCELLSD;

  // ADI solves no equation: the run takes GMRES.
  if (s.ISOLV == SOLV_ADI) {
    DIAG_PRINT_WARNING("Matrix solver " + solver_name(s, s.ISOLV) + " solves no equation", "  Using matrix solver GMRES");
    s.ISOLV = SOLV_GMRES;
  }
  // The five-point solvers need four-face cells in Cartesian order.
  s.FIVEPOINT = SOLV_FIVEPOINT_GRID(g);
  s.FACES_ALL = n > 0 ? g.NCFACE(1) : 0;
  for (int i = 2; i <= n && s.FACES_ALL > 0; ++i)
    if (g.NCFACE(i) != s.FACES_ALL) s.FACES_ALL = 0;
  if (s.ISOLV >= SOLV_SIP && s.ISOLV <= SOLV_ICCGSTAB && !s.FIVEPOINT) {
    DIAG_PRINT_WARNING("Matrix solver " + solver_name(s, s.ISOLV) + " needs a Cartesian grid of four-face cells",
                       "  Using matrix solver GMRES");
    s.ISOLV = SOLV_GMRES;
  }

  s.AP.allocate(n, 0.0f);
  const int opt = s.ISOLV;
  if (opt == SOLV_BICGSTAB || opt == SOLV_GMRES || opt == SOLV_HYBRID) {
    INDEXM(m);
    s.LFIL = opt == SOLV_GMRES ? 8 : 35;
    // One block per thread the solves run on (a thread for every TEAM_CELLS cells, at
    // most the run's count), unless the card fixes the count.
    const int nblocks = s.ILU_BLOCKS_CARD > 0
                            ? s.ILU_BLOCKS_CARD
                            : std::min(std::max(m.flow.NUM_THREADS, 1), std::max(1, n / std::max(1, m.tav.TEAM_CELLS)));
    SOLV_ILU_BLOCKS(m, nblocks);
    // A run with transported scalars keeps their factors apart from the flow's.
    const bool scalars = m.sal.SALTRANS || m.heat.CALC_HEAT || m.sed.CALC_SEDIMENT_TRANSPORT;
    s.ILUSET.allocate(scalars ? ILU_SET_SCALAR : ILU_SET_MOMENTUM);
    SOLV_ILU_STORAGE(m);
    if (opt == SOLV_GMRES) {
      s.VV.allocate(std::max(n, 1), 4, 0.0f);
      s.ZV.allocate(std::max(nd, 1), 3, 0.0f);
      s.TEAMSUM.allocate(2 * kTeamSlot * std::max(omp_get_max_threads(), 1), 0.0f);
    } else {
      for (Array1<float>* v : {&s.R, &s.R0, &s.PK, &s.UK, &s.VK}) v->allocate(n, 0.0f);
      s.ZZK.allocate(nd, 0.0f);
    }
  } else if (opt >= SOLV_SIP) {
    for (Array1<float>* v : {&s.D5, &s.RES5, &s.ZK5, &s.PK5, &s.RESO5, &s.UK5, &s.VK5, &s.LS, &s.LW, &s.LPR,
                             &s.UN, &s.UE, &s.R5})
      v->allocate(nd, 0.0f);
  }
}

void SOLV_SWEEP_DEFAULTS(Model& m) {
  SOLV_DEF& s = m.solv;
  const int opt = std::clamp(s.ISOLV, 0, 8);
  for (int e = 1; e <= 5; ++e)
    if (s.NSWP0(e) == 0) s.NSWP(e) = kSweepDefaults[opt][e - 1];
  for (int e = 1; e <= 5; ++e) {
    s.NSWP0(e) = s.NSWP(e);
    s.RMOM(e) = 0.0f;
  }
}

void SOLV_FAILURE_REPORT(Model& m, int i, int e) { DIAG_PRINT_VAR(m, i, e); }

namespace {

// The "HYBRID" sweep step: scaled sweep counts for the call, the flow counts restored after.
template <class Sweep>
void hybrid_sweeps(SOLV_DEF& s, int e, Sweep sweep) {
  s.NSWP(1) = 4 * s.NSWP0(1);
  s.NSWP(2) = 4 * s.NSWP0(2);
  s.NSWP(3) = 4 * s.NSWP0(3);
  s.NSWP(4) = 3 * s.NSWP0(2);
  s.NSWP(5) = 3 * s.NSWP0(3);
  sweep(s.NSWP(e));
  for (int k = 1; k <= 3; ++k) s.NSWP(k) = s.NSWP0(k);
}

// Whether the kept factors of set S serve the next solve of equation e: they are of
// that equation's matrices, no solve since has asked for fresh ones, and the wet cells
// are those of the matrix factorised.
bool factors_serve(const Model& m, const ILU_SET& S, int e) {
  if (S.FACTOR_EQ == 0 || S.REFRESH || S.FAC_BLOCKS != std::max(m.solv.ILU_BLOCKS, 1)) return false;
  if ((S.FACTOR_EQ == 1) != (e == 1) || S.FACTOR_EQ > 3) return false;
  const int n = m.geo.NCELLS;
  const Array1<int>& iwet = m.flow.IWET;
  if (iwet.size() < n || S.WET.size() < n) return true;
  int differ = 0;
#pragma omp parallel for schedule(static) reduction(max : differ) num_threads(OMP_TEAM(m.tav, n))
  for (int i = 1; i <= n; ++i)
    if (iwet(i) != S.WET(i)) differ = 1;
  return differ == 0;
}

// After a Krylov solve with the factors of set S: a fresh factorisation records the
// steps its solve needed, with the wet cells of its matrix; a solve with kept factors
// that needed more than those (and the margin), or ended at its limit where the fresh
// one did not, asks for fresh factors for the next solve.
void account_solve(Model& m, ILU_SET& S, int e, bool factorised) {
  SOLV_DEF& s = m.solv;
  ++S.SOLVES;
  S.KRYLOV += s.KRYLOV_STEPS;
  if (factorised) {
    ++S.FACTORISATIONS;
    S.FACTOR_EQ = e;
    S.FRESH_STEPS = s.KRYLOV_STEPS;
    S.FRESH_CONVERGED = s.KRYLOV_CONVERGED;
    S.REFRESH = false;
    const int n = m.geo.NCELLS;
    const Array1<int>& iwet = m.flow.IWET;
    if (iwet.size() >= n && S.WET.size() >= n) {
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
      for (int i = 1; i <= n; ++i) S.WET(i) = iwet(i);
    }
    return;
  }
  if (s.KRYLOV_STEPS > S.FRESH_STEPS + s.KRYLOV_MARGIN || (S.FRESH_CONVERGED && !s.KRYLOV_CONVERGED)) S.REFRESH = true;
}

}  // namespace

void SOLVE(Model& m, const Array2<float>& ACOEF, Array1<float>& SS, const Array1<float>& SP, Array1<float>& RES,
           Array1<float>& PHI, int e) {
  SOLV_DEF& s = m.solv;
  const GEO_DEF& g = m.geo;
  const int n = g.NCELLS;
  if (e < 1 || e > 5) DIAG_PRINT_ERROR("Invalid equation index for the linear solver: ", fmt_i0(e));
  if (ACOEF.size1() != g.NMAXFACES || ACOEF.size2() < n || SS.size() < n || SP.size() < n || RES.size() < n ||
      PHI.size() < g.NCELLSD)
    DIAG_PRINT_ERROR("Linear system arrays do not match the grid", "  Equation index: " + fmt_i0(e));
  solv_require_storage(s.AP.size() >= n, "SOLVE");

  // Under-relaxation of the diagonal and the source, and the residual of the iterate
  // received, normalised by the diagonal. Dry cells and cells without a diagonal
  // contribute nothing.
  const float R = s.RELAX(e);
  const float rinv = 1.0f / R;
  const float omr = 1.0f - R;
  const CellOperator op(g, ACOEF);
  float* ap = s.AP.data();
  float* ss = SS.data();
  float* res = RES.data();
  const float* sp = SP.data();
  const float* phi = PHI.data();
  const int* iwet = m.flow.IWET.size() >= n ? m.flow.IWET.data() : nullptr;
  auto relax = [&](auto faces) {
    constexpr int NF = decltype(faces)::value;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
    for (int i = 1; i <= n; ++i) {
      const float d = op.coefsum_fixed<NF>(i);
      const float api = (d - sp[i - 1]) * rinv;
      ap[i - 1] = api;
      const float ssi = (omr * phi[i - 1]) * api + ss[i - 1];
      ss[i - 1] = ssi;
      const float t = op.nbsum_fixed<NF>(i, phi);
      const bool wet = iwet == nullptr || iwet[i - 1] != 0;
      res[i - 1] = (wet && api != 0.0f) ? ((ssi - phi[i - 1] * api) + t) / api : 0.0f;
    }
  };
  if (s.FACES_ALL == 4) relax(std::integral_constant<int, 4>{});
  else if (s.FACES_ALL == 3) relax(std::integral_constant<int, 3>{});
  else relax(std::integral_constant<int, 0>{});
  s.RMOM(e) = n > 0 ? std::sqrt(ADAK(n, res, OMP_TEAM(m.tav, n)) / static_cast<float>(n)) : 0.0f;
  s.ICONV = ICONV_GO_ON;

  const Array1<float>& AP = s.AP;
  const float rmom1 = s.RMOM(1);
  // The factors the solve takes: those of the previous solve when the caller vouches
  // for the same matrix, for the flow equations those kept while they serve, otherwise
  // fresh ones.
  const bool krylov = s.ISOLV == SOLV_GMRES || s.ISOLV == SOLV_BICGSTAB || (s.ISOLV == SOLV_HYBRID && e == 1 && rmom1 > 0.0001f);
  const bool lagged = s.LAG_FACTORS && e <= 3 && s.ISOLV != SOLV_HYBRID;
  bool factorise = true;
  if (krylov) {
    solv_require_storage(s.ILUSET.size() >= ILU_SET_MOMENTUM, "SOLVE");
    s.ISET = SOLV_FACTOR_SET(s, e);
    factorise = lagged ? !factors_serve(m, SOLV_SET(s), e) : !(s.KEEP_FACTORS && SOLV_SET(s).FACTOR_EQ == e);
  }
  s.KEEP_FACTORS = false;
  switch (s.ISOLV) {
    case SOLV_ADI:
      break;
    case SOLV_GAUSS_SEIDEL:
      GAUSS_SEIDEL(m, s.NSWP(e), ACOEF, AP, SS, PHI);
      break;
    case SOLV_GAUSS_SEIDEL_SOR:
      if (e == 1 && rmom1 < 0.001f) SOLV_SSOR(m, s.NSWP(e), s.OMEGA, ACOEF, AP, SS, PHI);
      else SOLV_SGS(m, s.NSWP(e), ACOEF, AP, SS, PHI);
      break;
    case SOLV_BICGSTAB:
      PBICGSTAB(m, s.NSWP(e), ACOEF, AP, SS, PHI, factorise);
      break;
    case SOLV_GMRES:
      PGMRES(m, s.NSWP(e), ACOEF, AP, SS, PHI, factorise);
      break;
    case SOLV_HYBRID:
      if (e == 1 && rmom1 > 0.0001f) {
        PBICGSTAB(m, s.NSWP(e), ACOEF, AP, SS, PHI, factorise);
      } else if (e == 1 && rmom1 < 0.001f) {
        hybrid_sweeps(s, e, [&](int nswp) { GAUSS_SEIDEL_SOR(m, nswp, s.OMEGA, ACOEF, AP, SS, PHI); });
      } else {
        hybrid_sweeps(s, e, [&](int nswp) { GAUSS_SEIDEL(m, nswp, ACOEF, AP, SS, PHI); });
      }
      break;
    case SOLV_SIP:
      SIP5(m, s.NSWP(e), ACOEF, AP, SS, PHI);
      break;
    case SOLV_ICCG:
      if (e == 1) ICCG5(m, s.NSWP(e), ACOEF, AP, SS, PHI);
      else SIP5(m, s.NSWP(e), ACOEF, AP, SS, PHI);
      break;
    case SOLV_ICCGSTAB:
      if (e == 1) ICCG5(m, s.NSWP(e), ACOEF, AP, SS, PHI);
      else ICCGSTAB5(m, s.NSWP(e), ACOEF, AP, SS, PHI);
      break;
    default:
      DIAG_PRINT_ERROR("Invalid matrix solver option: ", fmt_i0(s.ISOLV));
  }

  if (krylov) account_solve(m, SOLV_SET(s), e, factorise);

  // A solution that is not finite is a failed solve; in debug mode the first such
  // cell is reported.
  int first_bad = INT_MAX;
#pragma omp parallel for schedule(static) reduction(min : first_bad) num_threads(OMP_TEAM(m.tav, n))
  for (int i = 1; i <= n; ++i)
    if (!std::isfinite(phi[i - 1]) && i < first_bad) first_bad = i;
  if (first_bad <= n) {
    s.ICONV = ICONV_DIVERGED;
    if (m.diag.DEBUGMODE) {
      diag_write_screen({(ListDirected() << "isnan(phi(i))").str()});
      SOLV_FAILURE_REPORT(m, first_bad, e);
    }
  }
}
