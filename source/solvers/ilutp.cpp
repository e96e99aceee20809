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
// Storage in modified sparse row form: ALU(1..n) inverse pivots, JLU(1..n+1) row
// pointers; from position n+2 the L entries of row i at JLU(i)..JU(i)-1 and its U
// entries at JU(i)..JLU(i+1)-1, columns in JLU.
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

#include "model/model.h"
#include "solvers/solv_kernels.h"
#include "solvers/solvers.h"
#include "utilities/fortran_format.h"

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
  float* alu;  // inverse pivots, then the entries (position 1 at [1])
  int* jlu;
  int* ju;
  int* iperm;  // (2 nl) column places and their inverse
  float* w;    // working row (nl+1)
  int* jw;     // its columns and positions (2 nl)
  long cap;    // last usable position of alu and jlu
};

// ILUTP of the rows; returns the matrix row at which the storage ran out, or 0.
int ilutp_rows(const IluRows& A, const IluFactors& F, int lfil, float droptol, float permtol, bool& permuted) {
  const float* a = A.a;
  const int* ja = A.ja;
  const int* ia = A.ia;
  const int off = A.lo - 1;  // matrix row of local row ii is ii + off
  const int n = A.hi - off;
  float* alu = F.alu;
  int* jlu = F.jlu;
  int* ju = F.ju;
  float* w = F.w;
  int* jw = F.jw;
  int* iperm = F.iperm;
  const long cap = F.cap;

  int ju0 = n + 2;
  jlu[1] = ju0;
#pragma omp parallel for schedule(static) if (!omp_in_parallel())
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
      for (int k = ju[jrow]; k < jlu[jrow + 1]; ++k) {
        const float sv = fact * alu[k];
        const int j = iperm[n + jlu[k]];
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
    QSPLIT(w + 1, jw + 1, lenl, len);
    if (ju0 + len - 1 > cap) return ii + off;
    for (int k = 1; k <= len; ++k) {
      alu[ju0] = w[k];
      jlu[ju0] = iperm[jw[k]];
      ++ju0;
    }
    ju[ii] = ju0;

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

    if (ju0 + len - 2 > cap) return ii + off;
    for (int k = ii + 1; k <= ii + len - 1; ++k) {
      jlu[ju0] = iperm[jw[k]];
      alu[ju0] = w[k];
      ++ju0;
    }

    // Pivot: a zero pivot is replaced by a small multiple of the row scale, and a row
    // without any nonzero value gets a unit pivot.
    if (w[ii] == 0.0f) w[ii] = (0.0001f + droptol) * tnorm;
    if (w[ii] == 0.0f) w[ii] = 1.0f;
    alu[ii] = 1.0f / w[ii];
    jlu[ii + 1] = ju0;
  }

  // Column numbers of the factors in the final places of the permutation.
  if (exchanged)
    for (int k = jlu[1]; k < jlu[n + 1]; ++k) jlu[k] = iperm[n + jlu[k]];
  permuted = exchanged;
  return 0;
}

// Triangular solves of one set of factors on n values: x = (LU)^-1 y, in column
// places; y and X point to entry 1 and may coincide.
void lusol_rows(const float* alu, const int* jlu, const int* ju, int n, const float* y, float* X) {
  // Forward solve with the unit lower factor.
  for (int i = 1; i <= n; ++i) {
    float xi = y[i - 1];
    for (int p = jlu[i]; p < ju[i]; ++p) xi -= alu[p] * X[jlu[p] - 1];
    X[i - 1] = xi;
  }
  // Backward solve with the upper factor and the inverse pivots.
  for (int i = n; i >= 1; --i) {
    float xi = X[i - 1];
    for (int p = ju[i]; p < jlu[i + 1]; ++p) xi -= alu[p] * X[jlu[p] - 1];
    X[i - 1] = alu[i] * xi;
  }
}

}  // namespace

void ILUTP(Model& m, int n, int& status) {
  SOLV_DEF& s = m.solv;
  status = 0;
  const IluRows whole{s.AA_MATRIX.data(), s.JA.data(), s.IA.data(), 1, n};
  if (s.ILU_BLOCKS <= 1) {
    solv_require_storage(s.IA.size() == n + 2 && s.W.size() >= n + 2 && s.JW.size() >= 2 * n + 1 &&
                             s.IPERM.size() >= 2 * n + 1 && s.JU.size() >= n + 1 && s.JLU.size() >= n + 2,
                         "ILUTP");
    // Index arrays have lower bound 0: a[p] is entry p, w[j] entry j.
    const IluFactors F{s.ALU.data(), s.JLU.data(), s.JU.data(), s.IPERM.data(), s.W.data(), s.JW.data(),
                       static_cast<long>(s.ALU.size()) - 1};
    bool permuted = false;
    const int row = ilutp_rows(whole, F, s.LFIL, s.DROPTOL, s.PERMTOL, permuted);
    if (row > 0) DIAG_PRINT_ERROR("Incomplete LU storage exhausted at row ", fmt_i0(row));
    s.PERMUTED = permuted;
    s.FAC_BLOCKS = 1;
    return;
  }

  // Overlapping blocks side by side; a block that runs out of storage is reported
  // after the loop.
  const int nb = s.ILU_BLOCKS;
  solv_require_storage(s.IA.size() == n + 2 && s.ILUBLK.size() == nb && s.ILUBLK(nb).R1 == n, "ILUTP");
  int failed_row = INT_MAX;
#pragma omp parallel for schedule(static) reduction(min : failed_row)
  for (int b = 1; b <= nb; ++b) {
    ILU_BLOCK& k = s.ILUBLK(b);
    const IluRows A{whole.a, whole.ja, whole.ia, k.LO, k.HI};
    const IluFactors F{k.ALU.data(), k.JLU.data(), k.JU.data(), k.IPERM.data(), k.W.data(), k.JW.data(),
                       static_cast<long>(k.ALU.size()) - 1};
    const int row = ilutp_rows(A, F, s.LFIL, s.DROPTOL, s.PERMTOL, k.PERMUTED);
    if (row > 0) failed_row = std::min(failed_row, row);
  }
  if (failed_row != INT_MAX) DIAG_PRINT_ERROR("Incomplete LU storage exhausted at row ", fmt_i0(failed_row));
  s.PERMUTED = false;
  s.FAC_BLOCKS = nb;
}

namespace {

// The whole matrix's factors: X = M^-1 y, then back from the permuted column places to
// the cell numbering, x(IPERM(j)) = z(j).
void lusol_whole(SOLV_DEF& s, int n, const float* y, float* X) {
  lusol_rows(s.ALU.data(), s.JLU.data(), s.JU.data(), n, y, X);
  if (s.PERMUTED) {
    float* z = s.LUWORK.data();
    const int* iperm = s.IPERM.data();
    for (int j = 0; j < n; ++j) z[j] = X[j];
    for (int j = 1; j <= n; ++j) X[iperm[j] - 1] = z[j - 1];
  }
}

// Overlapping blocks: each takes y over its rows, solves with its own factors and gives
// the cells it owns their value (restricted additive Schwarz).
void block_take(SOLV_DEF& s, int b, const float* y) {
  ILU_BLOCK& k = s.ILUBLK(b);
  float* z = k.Z.data();
  for (int i = k.LO; i <= k.HI; ++i) z[i - k.LO] = y[i - 1];
}

void block_solve_give(SOLV_DEF& s, int b, float* X) {
  ILU_BLOCK& k = s.ILUBLK(b);
  const int nl = k.HI - k.LO + 1;
  float* z = k.Z.data();
  lusol_rows(k.ALU.data(), k.JLU.data(), k.JU.data(), nl, z, z);
  // x(c) = z(place of c), the place being the inverse permutation IPERM(nl + c).
  const int* iperm = k.IPERM.data();
  for (int i = k.R0 + 1; i <= k.R1; ++i) {
    const int c = i - k.LO + 1;
    X[i - 1] = z[(k.PERMUTED ? iperm[nl + c] : c) - 1];
  }
}

}  // namespace

void LUSOL(Model& m, int n, const float* y, float* X) {
  if (m.solv.FAC_BLOCKS <= 1) {
    lusol_whole(m.solv, n, y, X);
    return;
  }
#pragma omp parallel
  LUSOL_TEAM(m, n, y, X);
}

void LUSOL_TEAM(Model& m, int n, const float* y, float* X) {
  SOLV_DEF& s = m.solv;
  // y is complete before anyone reads it.
#pragma omp barrier
  if (s.FAC_BLOCKS <= 1) {
#pragma omp single
    lusol_whole(s, n, y, X);
    return;
  }
  // When X is y itself, every block reads y before any block writes X.
  const int nb = s.FAC_BLOCKS;
  if (X != y) {
#pragma omp for schedule(static)
    for (int b = 1; b <= nb; ++b) {
      block_take(s, b, y);
      block_solve_give(s, b, X);
    }
    return;
  }
#pragma omp for schedule(static)
  for (int b = 1; b <= nb; ++b) block_take(s, b, y);
#pragma omp for schedule(static)
  for (int b = 1; b <= nb; ++b) block_solve_give(s, b, X);
}
