// Incomplete LU factorisation without fill (ILU(0)) on the pattern of the
// compressed-row matrix, in the storage of ILUTP. Rows must be sorted by column.
#include "model/model.h"
#include "solvers/solv_kernels.h"
#include "solvers/solvers.h"
#include "utilities/fortran_format.h"
#include "utilities/omp_team.h"

void ILU0(Model& m, int n) {
  SOLV_DEF& s = m.solv;
  solv_require_storage(s.ILUSET.size() >= s.ISET && s.ISET >= 1 && SOLV_SET(s).F.size() >= 1, "ILU0");
  ILU_FACTORS& F = SOLV_FACTORS(s);
  solv_require_storage(s.IA.size() == n + 2 && s.IW.size() >= n + 1 && F.JU.size() >= n + 2 &&
                           F.JLU.size() + F.UJLU.size() >= n + 2 + s.NNZ,
                       "ILU0");
  const float* a = s.AA_MATRIX.data();
  const int* ja = s.JA.data();
  const int* ia = s.IA.data();
  float* alu = F.ALU.data();
  int* jlu = F.JLU.data();
  float* ualu = F.UALU.data();
  int* ujlu = F.UJLU.data();
  int* ju = F.JU.data();
  // Position of each column of the current row: +p in ALU (the pivot and the L
  // entries), -p in UALU, 0 when absent.
  int* iw = s.IW.data();

  int ju0 = n + 2, uu0 = 1;
  jlu[1] = ju0;
  ju[1] = uu0;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
  for (int i = 1; i <= n; ++i) iw[i] = 0;

  for (int ii = 1; ii <= n; ++ii) {
    const int js = ju0, us = uu0;
    // Copy the row: diagonal into ALU(ii), the L entries and the U entries to the next
    // positions of their parts.
    alu[ii] = 0.0f;
    iw[ii] = ii;
    for (int j = ia[ii]; j < ia[ii + 1]; ++j) {
      const int jcol = ja[j];
      if (jcol == ii) {
        alu[ii] = a[j];
      } else if (jcol < ii) {
        alu[ju0] = a[j];
        jlu[ju0] = jcol;
        iw[jcol] = ju0;
        ++ju0;
      } else {
        ualu[uu0] = a[j];
        ujlu[uu0] = jcol;
        iw[jcol] = -uu0;
        ++uu0;
      }
    }
    jlu[ii + 1] = ju0;
    ju[ii + 1] = uu0;
    // Eliminate with the earlier rows, on the pattern only.
    for (int j = js; j < ju0; ++j) {
      const int jrow = jlu[j];
      const float tl = alu[j] * alu[jrow];
      alu[j] = tl;
      for (int jj = ju[jrow]; jj < ju[jrow + 1]; ++jj) {
        const int jwp = iw[ujlu[jj]];
        if (jwp > 0) alu[jwp] = alu[jwp] - tl * ualu[jj];
        else if (jwp < 0) ualu[-jwp] = ualu[-jwp] - tl * ualu[jj];
      }
    }
    // A zero pivot becomes a unit pivot.
    if (alu[ii] == 0.0f) alu[ii] = 1.0f;
    alu[ii] = 1.0f / alu[ii];
    iw[ii] = 0;
    for (int i = js; i < ju0; ++i) iw[jlu[i]] = 0;
    for (int i = us; i < uu0; ++i) iw[ujlu[i]] = 0;
  }
  F.PERMUTED = false;
  SOLV_ORDER_ROWS(F, n);
  SOLV_SET(s).FAC_BLOCKS = 1;
}
