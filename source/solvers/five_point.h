// The five-point incomplete Cholesky factor shared by ICCG5 and ICCGSTAB5.
//
// On a grid whose cells have faces 1 north, 2 east, 3 south, 4 west and whose south
// and west neighbours come earlier in the cell order, the factor M = (P + L) P^-1 (P + U)
// has the pivots P(i) = AP(i) - a_W^2/P(W) - a_S^2/P(S); D holds their reciprocals.
// Ghost entries of D and of the sweep vectors are zero, so boundary faces drop out.
#pragma once

#include "solvers/solv_kernels.h"

// Reciprocal pivots, each pivot floored at 0.001; `shift` is added to every reciprocal.
inline void ic5_factor(const CellOperator& op, const float* ap, float* d, float shift) {
  for (int i = 1; i <= op.n; ++i) {
    const int s = op.nb(3, i), w = op.nb(4, i);
    const float a3 = op.coef(3, i), a4 = op.coef(4, i);
    const float piv = ap[i - 1] - d[w - 1] * (a4 * a4) - d[s - 1] * (a3 * a3);
    d[i - 1] = 1.0f / (piv > 0.001f ? piv : 0.001f) + shift;
  }
}

// zk = M^-1 x: forward sweep, pivot scaling (by D + shift), backward sweep.
inline void ic5_apply(const CellOperator& op, const float* d, const float* x, float* zk, float shift) {
  const int n = op.n;
  for (int i = 1; i <= n; ++i)
    zk[i - 1] = d[i - 1] * (x[i - 1] + op.coef(4, i) * zk[op.nb(4, i) - 1] + op.coef(3, i) * zk[op.nb(3, i) - 1]);
#pragma omp parallel for schedule(static)
  for (int i = 0; i < n; ++i) zk[i] = zk[i] / (d[i] + shift);
  for (int i = n; i >= 1; --i)
    zk[i - 1] = d[i - 1] * (zk[i - 1] + op.coef(2, i) * zk[op.nb(2, i) - 1] + op.coef(1, i) * zk[op.nb(1, i) - 1]);
}
