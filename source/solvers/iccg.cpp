// Conjugate gradient with the five-point incomplete Cholesky preconditioner (the
// pressure-correction solver of options "ICCG" and "ICCGSTAB").
//
// The residual is carried by recurrence. The convergence test compares L1 norms with
// the ratio 0.001 and starts after half the iteration limit; a ratio above 10 is
// divergence (ICONV = 0). Pivots are floored at 0.001 and the denominators of beta,
// alpha and the ratio at 1e-10.
#include <cmath>

#include "model/model.h"
#include "solvers/five_point.h"
#include "solvers/solvers.h"
#include "utilities/omp_team.h"

void ICCG5(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& B,
           Array1<float>& PHI) {
  SOLV_DEF& s = m.solv;
  const GEO_DEF& g = m.geo;
  const int n = g.NCELLS, nd = g.NCELLSD;
  solv_require_storage(s.FIVEPOINT && s.D5.size() >= nd, "ICCG");
  const CellOperator op(g, ACOEF);
  float* d = s.D5.data();
  float* res = s.RES5.data();
  float* zk = s.ZK5.data();
  float* pk = s.PK5.data();
  const float* ap = AP.data();
  const float* b = B.data();
  float* phi = PHI.data();

#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nd))
  for (int c = 0; c < nd; ++c) d[c] = zk[c] = pk[c] = 0.0f;
  const float r0 = OMP_ORDERED_SUM<float>(OMP_TEAM(m.tav, n), 1, n + 1, [&](int i, float& part) {
    res[i - 1] = (b[i - 1] - ap[i - 1] * phi[i - 1]) + op.nbsum4(i, phi);
    part += std::fabs(res[i - 1]);
  });
  ic5_factor(op, ap, d, 0.0f);
  if (NSWP < 1) return;

  float rho_old = 1.0e20f;
  const int half = NSWP / 2;
  for (int it = 1;; ++it) {
    ic5_apply(op, d, res, zk, 0.0f);
    const float rho = OMP_ORDERED_SUM<float>(OMP_TEAM(m.tav, n), 0, n, [&](int i, float& part) {
      part += res[i] * zk[i];
    });
    const float beta = rho / std::fmax(rho_old, 1.0e-10f);
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
    for (int i = 0; i < n; ++i) pk[i] = pk[i] * beta + zk[i];
    // A p and the curvature p.A p.
    const float q = OMP_ORDERED_SUM<float>(OMP_TEAM(m.tav, n), 1, n + 1, [&](int i, float& part) {
      zk[i - 1] = ap[i - 1] * pk[i - 1] - op.nbsum4(i, pk);
      part += zk[i - 1] * pk[i - 1];
    });
    const float alpha = rho / std::fmax(q, 1.0e-10f);
    const float rn = OMP_ORDERED_SUM<float>(OMP_TEAM(m.tav, n), 0, n, [&](int i, float& part) {
      phi[i] = phi[i] + alpha * pk[i];
      res[i] = res[i] - alpha * zk[i];
      part += std::fabs(res[i]);
    });
    const float ratio = rn / std::fmax(r0, 1.0e-10f);
    rho_old = rho;
    if (it > half && ratio < 0.001f) return;
    if (ratio > 10.0f) {
      s.ICONV = ICONV_DIVERGED;
      return;
    }
    if (it == NSWP) return;
  }
}
