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

  const float r0 = OMP_ORDERED_SUM<float>(OMP_TEAM(m.tav, n), 1, n + 1, [&](int i, float& part) {
    res[i - 1] = (b[i - 1] - ap[i - 1] * phi[i - 1]) + op.nbsum4(i, phi);
    part += std::fabs(res[i - 1]);
  });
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
    const float rho = OMP_ORDERED_SUM<float>(OMP_TEAM(m.tav, n), 0, n, [&](int i, float& part) {
      part += res[i] * reso[i];
    });
    const float beta = (alpha * rho) / (rho_old * omega + eps);
    rho_old = rho;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
    for (int i = 0; i < n; ++i) pk[i] = (pk[i] - omega * uk[i]) * beta + res[i];

    ic5_apply(op, d, pk, zk, eps);
    const float sigma = OMP_ORDERED_SUM<float>(OMP_TEAM(m.tav, n), 1, n + 1, [&](int i, float& part) {
      uk[i - 1] = ap[i - 1] * zk[i - 1] - op.nbsum4(i, zk);
      part += uk[i - 1] * reso[i - 1];
    });
    alpha = rho / (sigma + eps);
    if (sigma == 0.0f || !std::isfinite(alpha)) return;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
    for (int i = 0; i < n; ++i) {
      phi[i] = phi[i] + alpha * zk[i];
      res[i] = res[i] - alpha * uk[i];
    }

    ic5_apply(op, d, res, zk, eps);
    using Sums = OrderedSums<2, float>;
    const Sums sums = OMP_ORDERED_SUM<Sums>(OMP_TEAM(m.tav, n), 1, n + 1, [&](int i, Sums& part) {
      vk[i - 1] = ap[i - 1] * zk[i - 1] - op.nbsum4(i, zk);
      part[0] += vk[i - 1] * res[i - 1];
      part[1] += vk[i - 1] * vk[i - 1];
    });
    const float ts = sums[0];
    const float tt = sums[1];
    omega = ts / (tt + eps);
    if (!std::isfinite(omega)) return;
    const float rn = OMP_ORDERED_SUM<float>(OMP_TEAM(m.tav, n), 0, n, [&](int i, float& part) {
      phi[i] = phi[i] + omega * zk[i];
      res[i] = res[i] - omega * vk[i];
      part += std::fabs(res[i]);
    });
    if (rn / std::fmax(r0, 1.0e-10f) < 0.001f) return;
  }
}
