// Compressed-row copy of the cell-based matrix for the incomplete-LU preconditioner.
//
// Row i holds the couplings of active cell i to its active neighbours (the entry of a
// neighbour is -ACOEF, the diagonal AP): first the lower neighbours in ascending number,
// then the diagonal, then the upper neighbours. Faces to ghost cells have no entry. The
// index is built once per run; before every factorisation the values are refilled in
// place through the face-to-position table IAA.
#include <algorithm>

#include "model/model.h"
#include "solvers/solv_kernels.h"
#include "solvers/solvers.h"
#include "utilities/fortran_format.h"
#include "utilities/omp_team.h"

void INDEXM(Model& m) {
  SOLV_DEF& s = m.solv;
  const GEO_DEF& g = m.geo;
  const int n = g.NCELLS, nmf = g.NMAXFACES;

  // Size the index: one diagonal per row and one entry per face to an active cell.
  long nnz = n;
  for (int i = 1; i <= n; ++i) {
    const int nf = g.NCFACE(i);
    if (nf < 0 || nf > nmf)
      DIAG_PRINT_ERROR("Invalid number of faces of cell " + fmt_i0(i) + ": " + fmt_i0(nf));
    for (int k = 1; k <= nf; ++k) {
      const int c = g.CELL2CELL(k, i);
      if (c < 1 || c > g.NCELLSD)
        DIAG_PRINT_ERROR("Invalid neighbour of cell " + fmt_i0(i) + " across face " + fmt_i0(k) + ": " + fmt_i0(c));
      for (int k2 = 1; k2 < k; ++k2)
        if (g.CELL2CELL(k2, i) == c)
          DIAG_PRINT_ERROR("Cell " + fmt_i0(i) + " names neighbour " + fmt_i0(c) + " across two faces");
      if (c <= n) ++nnz;
    }
  }
  s.NNZ = static_cast<int>(nnz);
  s.AA_MATRIX.allocate(0, s.NNZ, 0.0f);
  s.IA.allocate(0, n + 1, 0);
  s.JA.allocate(0, s.NNZ, 0);
  s.IUA.allocate(0, n, 0);
  s.NLOW.allocate(0, n, 0);
  s.NUP.allocate(0, n, 0);
  s.NPOSITION1.allocate(1, nmf, 1, std::max(n, 1), 0);
  s.NPOSITION2.allocate(1, nmf, 1, std::max(n, 1), 0);
  s.IAA.allocate(0, nmf, 1, std::max(n, 1), 0);

  // Each row: lower neighbours ascending, the diagonal, upper neighbours ascending.
  s.IA(1) = 1;
  int p = 1;
  for (int i = 1; i <= n; ++i) {
    const int nf = g.NCFACE(i);
    int nlow = 0, nup = 0;
    for (int k = 1; k <= nf; ++k) {
      const int c = g.CELL2CELL(k, i);
      if (c < i) s.NPOSITION1(++nlow, i) = k;
      else if (c > i && c <= n) s.NPOSITION2(++nup, i) = k;
    }
    auto by_neighbour = [&](int ka, int kb) { return g.CELL2CELL(ka, i) < g.CELL2CELL(kb, i); };
    std::sort(&s.NPOSITION1(1, i), &s.NPOSITION1(1, i) + nlow, by_neighbour);
    std::sort(&s.NPOSITION2(1, i), &s.NPOSITION2(1, i) + nup, by_neighbour);
    for (int q = 1; q <= nlow; ++q) s.JA(p++) = g.CELL2CELL(s.NPOSITION1(q, i), i);
    s.JA(p++) = i;
    for (int q = 1; q <= nup; ++q) s.JA(p++) = g.CELL2CELL(s.NPOSITION2(q, i), i);
    s.NLOW(i) = nlow;
    s.NUP(i) = nup;
    s.IA(i + 1) = p;
  }
  DIAGONAL_POINTER_CR(m);
  MATRIX_POINTER_CR(m);
}

void DIAGONAL_POINTER_CR(Model& m) {
  SOLV_DEF& s = m.solv;
  const int n = m.geo.NCELLS;
  for (int i = 1; i <= n; ++i) {
    s.IUA(i) = -1;
    for (int p = s.IA(i); p < s.IA(i + 1); ++p)
      if (s.JA(p) == i) s.IUA(i) = p;
  }
}

void MATRIX_POINTER_CR(Model& m) {
  SOLV_DEF& s = m.solv;
  const int n = m.geo.NCELLS;
  int q = 0;
  for (int i = 1; i <= n; ++i) {
    for (int r = 1; r <= s.NLOW(i); ++r) s.IAA(s.NPOSITION1(r, i), i) = ++q;
    s.IAA(0, i) = ++q;
    for (int r = 1; r <= s.NUP(i); ++r) s.IAA(s.NPOSITION2(r, i), i) = ++q;
  }
}

void COEF2CSR(Model& m, const Array2<float>& ACOEF, const Array1<float>& AP) {
  SOLV_DEF& s = m.solv;
  const int n = m.geo.NCELLS;
  solv_require_storage(s.IA.size() == n + 2, "COEF2CSR");
  const CellOperator op(m.geo, ACOEF);
  const int nmf = op.nmf;
  float* aa = s.AA_MATRIX.data();
  const int* iaa = s.IAA.data();      // (0:nmf, i)
  const int* np1 = s.NPOSITION1.data();
  const int* np2 = s.NPOSITION2.data();
  const int* nlow = s.NLOW.data();
  const int* nup = s.NUP.data();
  const float* ap = AP.data();
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
  for (int i = 1; i <= n; ++i) {
    const int* pos = iaa + static_cast<std::size_t>(i - 1) * (nmf + 1);
    const int* lo = np1 + static_cast<std::size_t>(i - 1) * nmf;
    const int* up = np2 + static_cast<std::size_t>(i - 1) * nmf;
    for (int r = 0; r < nlow[i]; ++r) aa[pos[lo[r]]] = -op.coef(lo[r], i);
    aa[pos[0]] = ap[i - 1];
    for (int r = 0; r < nup[i]; ++r) aa[pos[up[r]]] = -op.coef(up[r], i);
  }
}

void ILU_CR(Model& m, const Array2<float>& ACOEF, const Array1<float>& AP) {
  SOLV_DEF& s = m.solv;
  const int n = m.geo.NCELLS;
  solv_require_storage(s.IA.size() == n + 2, "ILU_CR");
  int q = 0;
  for (int i = 1; i <= n; ++i) {
    for (int r = 1; r <= s.NLOW(i); ++r) s.AA_MATRIX(++q) = -ACOEF(s.NPOSITION1(r, i), i);
    s.AA_MATRIX(++q) = AP(i);
    for (int r = 1; r <= s.NUP(i); ++r) s.AA_MATRIX(++q) = -ACOEF(s.NPOSITION2(r, i), i);
  }
}

void CEAAMBK(int n, const float* AA, const int* JA, const int* IA, const float* B, float* C) {
#pragma omp parallel for schedule(static)
  for (int i = 0; i < n; ++i) {
    float t = 0.0f;
    for (int p = IA[i]; p < IA[i + 1]; ++p) t += AA[p - 1] * B[JA[p - 1] - 1];
    C[i] = t;
  }
}
