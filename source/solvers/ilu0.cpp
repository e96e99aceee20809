// Incomplete LU factorisation without fill (ILU(0)) on the pattern of the
// compressed-row matrix, in the storage of ILUTP. Rows must be sorted by column.
#include "model/model.h"
#include "solvers/solv_kernels.h"
#include "solvers/solvers.h"
#include "utilities/fortran_format.h"

void ILU0(Model& m, int n) {
  SOLV_DEF& s = m.solv;
  solv_require_storage(s.IA.size() == n + 2 && s.IW.size() >= n + 1 && s.JU.size() >= n + 1 &&
                           s.JLU.size() >= n + 1 + s.NNZ,
                       "ILU0");
  const float* a = s.AA_MATRIX.data();
  const int* ja = s.JA.data();
  const int* ia = s.IA.data();
  float* alu = s.ALU.data();
  int* jlu = s.JLU.data();
  int* ju = s.JU.data();
  int* iw = s.IW.data();

  int ju0 = n + 2;
  jlu[1] = ju0;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) iw[i] = 0;

  for (int ii = 1; ii <= n; ++ii) {
    const int js = ju0;
    // Copy the row: diagonal into ALU(ii), the others to the next positions.
    alu[ii] = 0.0f;
    ju[ii] = ju0;
    for (int j = ia[ii]; j < ia[ii + 1]; ++j) {
      const int jcol = ja[j];
      if (jcol == ii) {
        alu[ii] = a[j];
        iw[jcol] = ii;
        ju[ii] = ju0;
      } else {
        alu[ju0] = a[j];
        jlu[ju0] = jcol;
        iw[jcol] = ju0;
        ++ju0;
      }
    }
    jlu[ii + 1] = ju0;
    const int jf = ju0 - 1;
    const int jm = ju[ii] - 1;
    // Eliminate with the earlier rows, on the pattern only.
    for (int j = js; j <= jm; ++j) {
      const int jrow = jlu[j];
      const float tl = alu[j] * alu[jrow];
      alu[j] = tl;
      for (int jj = ju[jrow]; jj < jlu[jrow + 1]; ++jj) {
        const int jwp = iw[jlu[jj]];
        if (jwp != 0) alu[jwp] = alu[jwp] - tl * alu[jj];
      }
    }
    // A zero pivot becomes a unit pivot.
    if (alu[ii] == 0.0f) alu[ii] = 1.0f;
    alu[ii] = 1.0f / alu[ii];
    iw[ii] = 0;
    for (int i = js; i <= jf; ++i) iw[jlu[i]] = 0;
  }
  s.PERMUTED = false;
  s.FAC_BLOCKS = 1;
}
