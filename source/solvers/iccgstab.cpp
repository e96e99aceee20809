// BiCGStab with the five-point incomplete Cholesky preconditioner, for the
// non-symmetric equations of option "ICCGSTAB" (momentum and transported scalars).
//
// The factor is built from the lower coefficients of each row as if the matrix were
// symmetric; its pivots are floored at 0.001 so that a zero or negative pivot cannot
// make the preconditioner infinite. Every denominator carries +1e-20; the iteration
// stops when the L1 norm of the recurrence residual falls below 0.001 of the first. A
// breakdown (zero r0.v, or a step that is not finite) ends the call with the last
// good iterate.
#include <cmath>

#include "model/model.h"
#include "solvers/five_point.h"
#include "solvers/solvers.h"
#include "utilities/omp_team.h"

void ICCGSTAB5(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& B,
               Array1<float>& PHI) {
  SOLV_DEF& s = m.solv;
  const GEO_DEF& g = m.geo;
  const int n = g.NCELLS, nd = g.NCELLSD;
  solv_require_storage(s.FIVEPOINT && s.D5.size() >= nd, "ICCGSTAB");
  const CellOperator op(g, ACOEF);
  float* d = s.D5.data();
  float* res = s.RES5.data();
  float* reso = s.RESO5.data();
  float* pk = s.PK5.data();
  float* zk = s.ZK5.data();
  float* uk = s.UK5.data();
  float* vk = s.VK5.data();
  const float* ap = AP.data();
  const float* b = B.data();
  float* phi = PHI.data();
  constexpr float eps = 1.0e-20f;

  float r0 = 0.0f;
#pragma omp parallel for schedule(static) reduction(+ : r0) num_threads(OMP_TEAM(m.tav, n))
  for (int i = 1; i <= n; ++i) {
    res[i - 1] = (b[i - 1] - ap[i - 1] * phi[i - 1]) + op.nbsum4(i, phi);
    r0 += std::fabs(res[i - 1]);
  }
  for (int c = 0; c < nd; ++c) d[c] = 0.0f;
  ic5_factor(op, ap, d, eps);
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nd))
  for (int c = 0; c < nd; ++c) {
    if (c < n) reso[c] = res[c];
    pk[c] = zk[c] = uk[c] = vk[c] = 0.0f;
  }
  float rho_old = 1.0f, alpha = 1.0f, omega = 1.0f;
  if (NSWP <= 0) return;

  for (int it = 1; it <= NSWP; ++it) {
    float rho = 0.0f;
#pragma omp parallel for schedule(static) reduction(+ : rho) num_threads(OMP_TEAM(m.tav, n))
    for (int i = 0; i < n; ++i) rho += res[i] * reso[i];
    const float beta = (alpha * rho) / (rho_old * omega + eps);
    rho_old = rho;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
    for (int i = 0; i < n; ++i) pk[i] = (pk[i] - omega * uk[i]) * beta + res[i];

    ic5_apply(op, d, pk, zk, eps);
    float sigma = 0.0f;
#pragma omp parallel for schedule(static) reduction(+ : sigma) num_threads(OMP_TEAM(m.tav, n))
    for (int i = 1; i <= n; ++i) {
      uk[i - 1] = ap[i - 1] * zk[i - 1] - op.nbsum4(i, zk);
      sigma += uk[i - 1] * reso[i - 1];
    }
    alpha = rho / (sigma + eps);
    if (sigma == 0.0f || !std::isfinite(alpha)) return;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
    for (int i = 0; i < n; ++i) {
      phi[i] = phi[i] + alpha * zk[i];
      res[i] = res[i] - alpha * uk[i];
    }

    ic5_apply(op, d, res, zk, eps);
    float ts = 0.0f, tt = 0.0f;
#pragma omp parallel for schedule(static) reduction(+ : ts, tt) num_threads(OMP_TEAM(m.tav, n))
    for (int i = 1; i <= n; ++i) {
      vk[i - 1] = ap[i - 1] * zk[i - 1] - op.nbsum4(i, zk);
      ts += vk[i - 1] * res[i - 1];
      tt += vk[i - 1] * vk[i - 1];
    }
    omega = ts / (tt + eps);
    if (!std::isfinite(omega)) return;
    float rn = 0.0f;
#pragma omp parallel for schedule(static) reduction(+ : rn) num_threads(OMP_TEAM(m.tav, n))
    for (int i = 0; i < n; ++i) {
      phi[i] = phi[i] + omega * zk[i];
      res[i] = res[i] - omega * vk[i];
      rn += std::fabs(res[i]);
    }
    if (rn / std::fmax(r0, 1.0e-10f) < 0.001f) return;
  }
}
