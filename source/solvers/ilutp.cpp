// Incomplete LU factorisation with threshold dropping, a fill limit and column
// pivoting (ILUTP), its selection step and the triangular solve.
//
// The factors represent A P = L U, P the column permutation that the pivoting chose.
// Rows are eliminated in order; a multiplier of magnitude at most DROPTOL is dropped,
// and the U part keeps the entries above DROPTOL times the row's mean magnitude. Each
// row keeps its LFIL largest L entries and LFIL-1 largest U entries. A U entry more
// than 1/PERMTOL times the diagonal becomes the pivot by exchanging the two columns.
//
// The column numbers of the matrix are never changed: every call factorises the same
// matrix from the same index, and the permutation is kept so that LUSOL returns its
// result in the cell numbering of the system.
//
// Storage: ALU(1..n) inverse pivots, JLU(1..n+1) row pointers; from position n+2 the L
// entries of row i at JLU(i)..JLU(i+1)-1, columns in JLU; the U entries of row i apart,
// at JU(i)..JU(i+1)-1 of UALU with their columns in UJLU. Each sweep of the triangular
// solve thus streams only the part it needs.
//
// A parallel run factorises ILU_BLOCKS overlapping blocks of consecutive cells instead
// (restricted additive Schwarz): block b owns the cells R0+1..R1 and factorises the
// rows and columns LO..HI around them, a few rows of cells more on each side, leaving
// out the couplings beyond that range. The solve gives each cell the value of the
// block that owns it. The blocks are factorised and solved side by side, each in its
// own storage and numbering; the overlap keeps most of the coupling between blocks, so
// the Krylov solvers need few more iterations than with the factorisation of the whole
// matrix. The system being solved is never changed.
#include <omp.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

#include "model/model.h"
#include "solvers/solv_kernels.h"
#include "solvers/solvers.h"
#include "utilities/fortran_format.h"
#include "utilities/omp_team.h"

void QSPLIT(float* A, int* IND, int n, int ncut) {
  // A and IND point to entry 1.
  int first = 1, last = n;
  if (ncut < first || ncut > last) return;
  for (;;) {
    int mid = first;
    const float abskey = std::fabs(A[mid - 1]);
    for (int j = first + 1; j <= last; ++j) {
      if (std::fabs(A[j - 1]) > abskey) {
        ++mid;
        std::swap(A[mid - 1], A[j - 1]);
        std::swap(IND[mid - 1], IND[j - 1]);
      }
    }
    std::swap(A[mid - 1], A[first - 1]);
    std::swap(IND[mid - 1], IND[first - 1]);
    if (mid == ncut) return;
    if (mid > ncut) last = mid - 1;
    else first = mid + 1;
  }
}

namespace {

// The matrix rows and columns lo..hi, numbered 1..nl in the factors. With lo = 1 and
// hi = n this is the factorisation of the whole matrix.
struct IluRows {
  const float* a;  // values, columns and row starts of the compressed-row matrix (entry 1 at [1])
  const int* ja;
  const int* ia;
  int lo, hi;
};

struct IluFactors {
  float* alu;  // inverse pivots, then the L entries (position 1 at [1])
  int* jlu;    // L row pointers, then the L columns
  float* ualu;  // U entries
  int* ujlu;    // and their columns
  int* ju;     // U row pointers
  int* iperm;  // (2 nl) column places and their inverse
  float* w;    // working row (nl+1)
  int* jw;     // its columns and positions (2 nl)
  long cap;    // last usable position of alu and jlu
  long ucap;   // last usable position of ualu and ujlu
};

IluFactors factors_of(ILU_FACTORS& F, float* w, int* jw) {
  return IluFactors{F.ALU.data(), F.JLU.data(), F.UALU.data(), F.UJLU.data(), F.JU.data(), F.IPERM.data(), w, jw,
                    static_cast<long>(F.ALU.size()) - 1, static_cast<long>(F.UALU.size()) - 1};
}

// ILUTP of the rows; returns the matrix row at which the storage ran out, or 0.
int ilutp_rows(const IluRows& A, const IluFactors& F, int lfil, float droptol, float permtol, bool& permuted) {
  const float* a = A.a;
  const int* ja = A.ja;
  const int* ia = A.ia;
  const int off = A.lo - 1;  // matrix row of local row ii is ii + off
  const int n = A.hi - off;
  float* alu = F.alu;
  int* jlu = F.jlu;
  float* ualu = F.ualu;
  int* ujlu = F.ujlu;
  int* ju = F.ju;
  float* w = F.w;
  int* jw = F.jw;
  int* iperm = F.iperm;
  const long cap = F.cap, ucap = F.ucap;

  int ju0 = n + 2;  // next L position
  int uu0 = 1;      // next U position
  jlu[1] = ju0;
  ju[1] = uu0;
  for (int j = 1; j <= n; ++j) {
    jw[n + j] = 0;
    iperm[j] = j;
    iperm[n + j] = j;
  }
  bool exchanged = false;

  for (int ii = 1; ii <= n; ++ii) {
    const int j1 = ia[ii + off], j2 = ia[ii + off + 1] - 1;
    // Row scale: mean magnitude of the stored entries.
    float tnorm = 0.0f;
    for (int k = j1; k <= j2; ++k) tnorm += std::fabs(a[k]);
    if (j2 >= j1) tnorm = tnorm / static_cast<float>(j2 - j1 + 1);

    // Unpack the row into its L part, diagonal and U part, in the current column places.
    int lenu = 1, lenl = 0;
    jw[ii] = ii;
    w[ii] = 0.0f;
    jw[n + ii] = ii;
    for (int j = j1; j <= j2; ++j) {
      // Couplings to rows outside lo..hi are not part of this factorisation.
      const int col = ja[j] - off;
      if (col < 1 || col > n) continue;
      const int k = iperm[n + col];
      const float t = a[j];
      if (k < ii) {
        ++lenl;
        jw[lenl] = k;
        w[lenl] = t;
        jw[n + k] = lenl;
      } else if (k == ii) {
        w[ii] = t;
      } else {
        ++lenu;
        const int jpos = ii + lenu - 1;
        jw[jpos] = k;
        w[jpos] = t;
        jw[n + k] = jpos;
      }
    }

    // Eliminate the earlier rows, smallest column first. L columns are local rows.
    int jj = 0, len = 0;
    for (;;) {
      ++jj;
      if (jj > lenl) break;
      int jrow = jw[jj];
      int kmin = jj;
      for (int j = jj + 1; j <= lenl; ++j) {
        if (jw[j] < jrow) {
          jrow = jw[j];
          kmin = j;
        }
      }
      if (kmin != jj) {
        const int j = jw[jj];
        jw[jj] = jw[kmin];
        jw[kmin] = j;
        jw[n + jrow] = jj;
        jw[n + j] = kmin;
        std::swap(w[jj], w[kmin]);
      }
      jw[n + jrow] = 0;
      const float fact = w[jj] * alu[jrow];
      if (std::fabs(fact) <= droptol) continue;
      for (int k = ju[jrow]; k < ju[jrow + 1]; ++k) {
        const float sv = fact * ualu[k];
        const int j = iperm[n + ujlu[k]];
        const int jpos = jw[n + j];
        if (j >= ii) {
          if (jpos == 0) {
            ++lenu;
            const int i = ii + lenu - 1;
            jw[i] = j;
            jw[n + j] = i;
            w[i] = -sv;
          } else {
            w[jpos] = w[jpos] - sv;
          }
        } else {
          if (jpos == 0) {
            ++lenl;
            jw[lenl] = j;
            jw[n + j] = lenl;
            w[lenl] = -sv;
          } else {
            w[jpos] = w[jpos] - sv;
          }
        }
      }
      ++len;
      w[len] = fact;
      jw[len] = jrow;
    }
    for (int k = 1; k <= lenu; ++k) jw[n + jw[ii + k - 1]] = 0;

    // L part: the LFIL largest multipliers, in the matrix's own column numbers.
    lenl = len;
    len = lenl < lfil ? lenl : lfil;
    if (len < 0) len = 0;
    if (len < lenl) QSPLIT(w + 1, jw + 1, lenl, len);
    if (ju0 + len - 1 > cap) return ii + off;
    for (int k = 1; k <= len; ++k) {
      alu[ju0] = w[k];
      jlu[ju0] = iperm[jw[k]];
      ++ju0;
    }
    jlu[ii + 1] = ju0;

    // U part: drop small entries, keep the LFIL-1 largest.
    len = 0;
    for (int k = 1; k <= lenu - 1; ++k) {
      if (std::fabs(w[ii + k]) > droptol * tnorm) {
        ++len;
        w[ii + len] = w[ii + k];
        jw[ii + len] = jw[ii + k];
      }
    }
    lenu = len + 1;
    len = lenu < lfil ? lenu : lfil;
    QSPLIT(w + ii + 1, jw + ii + 1, lenu - 1, len);

    // Column pivoting among the kept U entries.
    int imax = ii;
    float xmax = std::fabs(w[imax]);
    const float xmax0 = xmax;
    for (int k = ii + 1; k <= ii + len - 1; ++k) {
      const float t = std::fabs(w[k]);
      if (t > xmax && t * permtol > xmax0) {
        imax = k;
        xmax = t;
      }
    }
    if (imax != ii) {
      exchanged = true;
      std::swap(w[ii], w[imax]);
      const int j = jw[imax];
      const int i = iperm[ii];
      iperm[ii] = iperm[j];
      iperm[j] = i;
      iperm[n + iperm[ii]] = ii;
      iperm[n + iperm[j]] = j;
    }

    if (uu0 + len - 2 > ucap) return ii + off;
    for (int k = ii + 1; k <= ii + len - 1; ++k) {
      ujlu[uu0] = iperm[jw[k]];
      ualu[uu0] = w[k];
      ++uu0;
    }
    ju[ii + 1] = uu0;

    // Pivot: a zero pivot is replaced by a small multiple of the row scale, and a row
    // without any nonzero value gets a unit pivot.
    if (w[ii] == 0.0f) w[ii] = (0.0001f + droptol) * tnorm;
    if (w[ii] == 0.0f) w[ii] = 1.0f;
    alu[ii] = 1.0f / w[ii];
  }

  // Column numbers of the factors in the final places of the permutation.
  if (exchanged) {
    for (int k = jlu[1]; k < jlu[n + 1]; ++k) jlu[k] = iperm[n + jlu[k]];
    for (int k = ju[1]; k < ju[n + 1]; ++k) ujlu[k] = iperm[n + ujlu[k]];
  }
  permuted = exchanged;
  return 0;
}

// Where the solves find an entry's column and the value of x there: from its column
// (ByColumn, `before` the column of the row solved just before), or from its distance
// to the row's diagonal (ByDistance, S = -1 for the lower factor, whose columns lie
// before the row, +1 for the upper; distance 1 is the row solved just before). The
// key of an entry is its column or its distance; an empty row part has key 0.
struct ByColumn {
  const int* col;
  const float* X;  // entry 1 of x
  int before;
  [[gnu::always_inline]] float x(int p) const { return X[col[p] - 1]; }
  [[gnu::always_inline]] int key(int p) const { return col[p]; }
  [[gnu::always_inline]] bool adjacent(int k) const { return k == before; }
  [[gnu::always_inline]] float x_at(int k) const { return X[k - 1]; }
};

template <int S>
struct ByDistance {
  const std::uint16_t* dist;
  const float* xd;  // x of the row itself
  [[gnu::always_inline]] float x(int p) const { return x_at(dist[p]); }
  [[gnu::always_inline]] int key(int p) const { return dist[p]; }
  [[gnu::always_inline]] bool adjacent(int k) const { return k == 1; }
  [[gnu::always_inline]] float x_at(int k) const { return xd[S * k]; }
};

// The sum over a row part of LEN entries but the last, in the two partial sums of the
// general loop (entries 0, 2, 4, ... and 1, 3, ...), and the key (column or distance)
// and value of its last entry; written out in full for the lengths most rows have.
template <int LEN, class At>
[[gnu::always_inline]] inline float row_sum_fixed(const float* a, const At& at, int p, int& last, float& alast) {
  float s0 = 0.0f, s1 = 0.0f;
  if constexpr (LEN >= 2)
    [&]<int... K>(std::integer_sequence<int, K...>) {
      (((K % 2 == 0 ? s0 : s1) += a[p + K] * at.x(p + K)), ...);
    }(std::make_integer_sequence<int, LEN - 1>{});
  if constexpr (LEN >= 1) {
    last = at.key(p + LEN - 1);
    alast = a[p + LEN - 1];
  } else {
    last = 0;
    alast = 0.0f;
  }
  return s0 + s1;
}

// The sum over entries p..end-2 of a row part, and the key and value of entry end-1
// (key 0 when the part is empty).
template <class At>
[[gnu::always_inline]] inline float row_sum(const float* a, const At& at, int p, int end, int& last, float& alast) {
  switch (end - p) {
    case 0: return row_sum_fixed<0>(a, at, p, last, alast);
    case 1: return row_sum_fixed<1>(a, at, p, last, alast);
    case 2: return row_sum_fixed<2>(a, at, p, last, alast);
    case 3: return row_sum_fixed<3>(a, at, p, last, alast);
    case 4: return row_sum_fixed<4>(a, at, p, last, alast);
    case 5: return row_sum_fixed<5>(a, at, p, last, alast);
    case 6: return row_sum_fixed<6>(a, at, p, last, alast);
    case 7: return row_sum_fixed<7>(a, at, p, last, alast);
    case 8: return row_sum_fixed<8>(a, at, p, last, alast);
    default: break;
  }
  float s0 = 0.0f, s1 = 0.0f;
  for (; p + 2 < end; p += 2) {
    s0 += a[p] * at.x(p);
    s1 += a[p + 1] * at.x(p + 1);
  }
  if (p + 1 < end) {
    s0 += a[p] * at.x(p);
    ++p;
  }
  last = p < end ? at.key(p) : 0;
  alast = p < end ? a[p] : 0.0f;
  return s0 + s1;
}

// Triangular solves of one set of factors on n values: x = (LU)^-1 y, in column
// places; y and X point to entry 1 and may coincide. The rows are solved one after the
// other, each needing the values of rows before it, so what bounds the solve is the
// chain from one row's value to the next. Each row's sum therefore runs in two partial
// sums over its entries but the last, which is the one of the row solved most recently
// (SOLV_ORDER_ROWS): those need only values solved rows before and proceed while the
// row before is still being finished. The value of the row just solved is carried
// over, and the upper factor's rows stand scaled by their inverse pivots, so the chain
// is one product and one difference a row. The row sums are written out in full for
// the lengths up to the default fill limit, which leaves each row without a loop.
// lower(i) and upper(i) say where row i's entries find their values; lusol_rows reads
// the factors' 16-bit distances where they hold every entry, else the columns.
template <class Lower, class Upper>
[[gnu::always_inline]] inline void lusol_solve(const ILU_FACTORS& F, int n, const float* y, float* X, Lower lower,
                                               Upper upper) {
  const float* alu = F.ALU.data();
  const int* jlu = F.JLU.data();
  const float* ualu = F.UALU.data();
  const int* ju = F.JU.data();
  // Forward solve with the unit lower factor.
  float xprev = 0.0f;  // the value of row i-1
  for (int i = 1; i <= n; ++i) {
    const auto at = lower(i);
    int k = 0;
    float a = 0.0f;
    const float t = row_sum(alu, at, jlu[i], jlu[i + 1], k, a);
    float xl = 0.0f;
    if (at.adjacent(k)) xl = xprev;
    else if (k > 0) xl = at.x_at(k);
    xprev = (y[i - 1] - t) - a * xl;
    X[i - 1] = xprev;
  }
  // Backward solve with the upper factor, its rows scaled by the inverse pivots.
  float xnext = 0.0f;  // the value of row i+1
  for (int i = n; i >= 1; --i) {
    const auto at = upper(i);
    int k = 0;
    float a = 0.0f;
    const float t = row_sum(ualu, at, ju[i], ju[i + 1], k, a);
    float xl = 0.0f;
    if (at.adjacent(k)) xl = xnext;
    else if (k > 0) xl = at.x_at(k);
    xnext = (alu[i] * X[i - 1] - t) - a * xl;
    X[i - 1] = xnext;
  }
}

void lusol_rows(const ILU_FACTORS& F, int n, const float* y, float* X) {
  if (F.NEAR) {
    const std::uint16_t* jld = F.JLD.data();
    const std::uint16_t* ujd = F.UJD.data();
    lusol_solve(
        F, n, y, X, [&](int i) { return ByDistance<-1>{jld, X + (i - 1)}; },
        [&](int i) { return ByDistance<1>{ujd, X + (i - 1)}; });
  } else {
    const int* jlu = F.JLU.data();
    const int* ujlu = F.UJLU.data();
    lusol_solve(
        F, n, y, X, [&](int i) { return ByColumn{jlu, X, i - 1}; }, [&](int i) { return ByColumn{ujlu, X, i + 1}; });
  }
}

}  // namespace

void SOLV_ORDER_ROWS(ILU_FACTORS& F, int n) {
  // Moves the entry at `best` of a row part to the part's end.
  auto to_end = [](float* a, int* col, int best, int end) {
    std::swap(col[best], col[end - 1]);
    std::swap(a[best], a[end - 1]);
  };
  float* alu = F.ALU.data();
  int* jlu = F.JLU.data();
  float* ualu = F.UALU.data();
  int* ujlu = F.UJLU.data();
  const int* ju = F.JU.data();
  // The entries' distances from the diagonal go with the rows, while all fit in 16 bits.
  constexpr int kFar = 65535;
  bool near = F.JLD.size() >= jlu[n + 1] && F.UJD.size() >= ju[n + 1];
  std::uint16_t* jld = F.JLD.data();
  std::uint16_t* ujd = F.UJD.data();
  for (int i = 1; i <= n; ++i) {
    // L: the largest column, the row solved last before row i in the forward solve.
    int best = -1;
    for (int p = jlu[i]; p < jlu[i + 1]; ++p)
      if (best < 0 || jlu[p] > jlu[best]) best = p;
    if (best >= 0) to_end(alu, jlu, best, jlu[i + 1]);
    // U: the smallest column, the row solved last before row i in the backward solve;
    // the row scaled by the inverse pivot.
    best = -1;
    for (int p = ju[i]; p < ju[i + 1]; ++p) {
      ualu[p] *= alu[i];
      if (best < 0 || ujlu[p] < ujlu[best]) best = p;
    }
    if (best >= 0) to_end(ualu, ujlu, best, ju[i + 1]);
    if (!near) continue;
    for (int p = jlu[i]; p < jlu[i + 1]; ++p) {
      const int d = i - jlu[p];
      if (d < 1 || d > kFar) near = false;
      jld[p] = static_cast<std::uint16_t>(d);
    }
    for (int p = ju[i]; p < ju[i + 1]; ++p) {
      const int d = ujlu[p] - i;
      if (d < 1 || d > kFar) near = false;
      ujd[p] = static_cast<std::uint16_t>(d);
    }
  }
  F.NEAR = near;
}

void ILUTP(Model& m, int n, int& status) {
  SOLV_DEF& s = m.solv;
  status = 0;
  const IluRows whole{s.AA_MATRIX.data(), s.JA.data(), s.IA.data(), 1, n};
  solv_require_storage(s.ILUSET.size() >= s.ISET && s.ISET >= 1, "ILUTP");
  ILU_SET& S = SOLV_SET(s);
  if (s.ILU_BLOCKS <= 1) {
    ILU_FACTORS& F = S.F(1);
    solv_require_storage(s.IA.size() == n + 2 && s.W.size() >= n + 2 && s.JW.size() >= 2 * n + 1 &&
                             F.IPERM.size() >= 2 * n + 1 && F.JU.size() >= n + 2 && F.JLU.size() >= n + 2,
                         "ILUTP");
    // Index arrays have lower bound 0: a[p] is entry p, w[j] entry j.
    const IluFactors W = factors_of(F, s.W.data(), s.JW.data());
    bool permuted = false;
    const int row = ilutp_rows(whole, W, s.LFIL, s.DROPTOL, s.PERMTOL, permuted);
    if (row > 0) DIAG_PRINT_ERROR("Incomplete LU storage exhausted at row ", fmt_i0(row));
    F.PERMUTED = permuted;
    SOLV_ORDER_ROWS(F, n);
    S.FAC_BLOCKS = 1;
    return;
  }

  // Overlapping blocks side by side; a block that runs out of storage is reported
  // after the loop.
  const int nb = s.ILU_BLOCKS;
  solv_require_storage(s.IA.size() == n + 2 && s.ILUBLK.size() == nb && s.ILUBLK(nb).R1 == n && S.F.size() == nb,
                       "ILUTP");
  int failed_row = INT_MAX;
#pragma omp parallel for schedule(static) reduction(min : failed_row) num_threads(std::min(nb, OMP_TEAM(m.tav, n)))
  for (int b = 1; b <= nb; ++b) {
    ILU_BLOCK& k = s.ILUBLK(b);
    ILU_FACTORS& F = S.F(b);
    const IluRows A{whole.a, whole.ja, whole.ia, k.LO, k.HI};
    const IluFactors W = factors_of(F, k.W.data(), k.JW.data());
    const int row = ilutp_rows(A, W, s.LFIL, s.DROPTOL, s.PERMTOL, F.PERMUTED);
    if (row > 0) failed_row = std::min(failed_row, row);
    else SOLV_ORDER_ROWS(F, k.HI - k.LO + 1);
  }
  if (failed_row != INT_MAX) DIAG_PRINT_ERROR("Incomplete LU storage exhausted at row ", fmt_i0(failed_row));
  S.FAC_BLOCKS = nb;
}

namespace {

// The whole matrix's factors: X = M^-1 y, then back from the permuted column places to
// the cell numbering, x(IPERM(j)) = z(j).
void lusol_whole(SOLV_DEF& s, int n, const float* y, float* X) {
  const ILU_FACTORS& F = SOLV_FACTORS(s);
  lusol_rows(F, n, y, X);
  if (F.PERMUTED) {
    float* z = s.LUWORK.data();
    const int* iperm = F.IPERM.data();
    for (int j = 0; j < n; ++j) z[j] = X[j];
    for (int j = 1; j <= n; ++j) X[iperm[j] - 1] = z[j - 1];
  }
}

// Overlapping blocks: each solves with its own factors over its rows of y and gives the
// cells it owns their value (restricted additive Schwarz). The solve works in the
// block's own vector; it reads y in place unless X is y, when every block first takes
// its rows of y (block_take) so that no block reads a value another has already given.
void block_take(SOLV_DEF& s, int b, const float* y) {
  ILU_BLOCK& k = s.ILUBLK(b);
  float* z = k.Z.data();
  for (int i = k.LO; i <= k.HI; ++i) z[i - k.LO] = y[i - 1];
}

// y is the block's rows of y, or nullptr when block_take holds them in its vector.
void block_solve_give(SOLV_DEF& s, int b, const float* y, float* X) {
  ILU_BLOCK& k = s.ILUBLK(b);
  const ILU_FACTORS& F = SOLV_FACTORS(s, b);
  const int nl = k.HI - k.LO + 1;
  float* z = k.Z.data();
  lusol_rows(F, nl, y != nullptr ? y + (k.LO - 1) : z, z);
  // x(c) = z(place of c), the place being the inverse permutation IPERM(nl + c).
  const int* iperm = F.IPERM.data();
  for (int i = k.R0 + 1; i <= k.R1; ++i) {
    const int c = i - k.LO + 1;
    X[i - 1] = z[(F.PERMUTED ? iperm[nl + c] : c) - 1];
  }
}

}  // namespace

void LUSOL(Model& m, int n, const float* y, float* X) {
  if (SOLV_SET(m.solv).FAC_BLOCKS <= 1) {
    lusol_whole(m.solv, n, y, X);
    return;
  }
#pragma omp parallel num_threads(std::min(SOLV_SET(m.solv).FAC_BLOCKS, OMP_TEAM(m.tav, n)))
  LUSOL_TEAM(m, n, y, X);
}

void LUSOL_TEAM(Model& m, int n, const float* y, float* X) {
  SOLV_DEF& s = m.solv;
  // y is complete before anyone reads it.
#pragma omp barrier
  const int nb = SOLV_SET(s).FAC_BLOCKS;
  if (nb <= 1) {
#pragma omp single
    lusol_whole(s, n, y, X);
    return;
  }
  // When X is y itself, every block reads y before any block writes X.
  if (X != y) {
#pragma omp for schedule(static)
    for (int b = 1; b <= nb; ++b) block_solve_give(s, b, y, X);
    return;
  }
#pragma omp for schedule(static)
  for (int b = 1; b <= nb; ++b) block_take(s, b, y);
#pragma omp for schedule(static)
  for (int b = 1; b <= nb; ++b) block_solve_give(s, b, nullptr, X);
}
