// BiCGStab with right preconditioning by ILUTP.
//
// The shadow residual is the first residual; both matrix products run on the
// cell-based arrays (ghost entries of the preconditioned vector stay zero, so boundary
// values enter through the first residual only). The iteration stops when the L1 norm
// of the recurrence residual falls below 0.001 of the first one, or after NSWP
// iterations. A breakdown (zero r0.v, or a step that is not finite) ends the call with
// the last good iterate.
#include <cmath>

#include "model/model.h"
#include "schemes/computational.h"
#include "solvers/solv_kernels.h"
#include "solvers/solvers.h"
#include "utilities/omp_team.h"

void PBICGSTAB(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& SU,
               Array1<float>& PHI, bool factorise) {
  SOLV_DEF& s = m.solv;
  const GEO_DEF& g = m.geo;
  const int n = g.NCELLS, nd = g.NCELLSD;
  solv_require_storage(s.R.size() >= n && s.ZZK.size() >= nd, "BICGSTAB");
  const CellOperator op(g, ACOEF);
  float* r = s.R.data();
  float* r0 = s.R0.data();
  float* pk = s.PK.data();
  float* uk = s.UK.data();
  float* vk = s.VK.data();
  float* zzk = s.ZZK.data();
  const float* ap = AP.data();
  const float* su = SU.data();
  float* phi = PHI.data();

  // First residual, shifted by 1e-15 per cell.
  const float res0 = OMP_ORDERED_SUM<float>(OMP_TEAM(m.tav, n), 1, n + 1, [&](int c, float& part) {
    const float rc = ((su[c - 1] - ap[c - 1] * phi[c - 1]) + op.nbsum(c, phi)) + 1e-15f;
    r[c - 1] = rc;
    r0[c - 1] = rc;
    pk[c - 1] = uk[c - 1] = vk[c - 1] = 0.0f;
    part += std::fabs(rc);
  });
  if (factorise) {
    ILU_CR(m, ACOEF, AP);
    int status = 0;
    ILUTP(m, n, status);
  }
  for (int c = 0; c < nd; ++c) zzk[c] = 0.0f;
  s.KRYLOV_STEPS = 0;
  s.KRYLOV_CONVERGED = false;
  if (NSWP <= 0) return;

  float rho_old = 1.0f, alpha = 1.0f, omega = 1.0f;
  for (int it = 1; it <= NSWP; ++it) {
    s.KRYLOV_STEPS = it;
    const float rho = ADBK(n, r, r0, OMP_TEAM(m.tav, n));
    const float beta = (rho * alpha) / (rho_old * omega + 1e-15f);
    rho_old = rho;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
    for (int c = 0; c < n; ++c) pk[c] = ((pk[c] - omega * uk[c]) * beta) + r[c];

    // v = A M^-1 p and the step along it.
    LUSOL(m, n, pk, zzk);
    const float sigma = OMP_ORDERED_SUM<float>(OMP_TEAM(m.tav, n), 1, n + 1, [&](int c, float& part) {
      const float u = ap[c - 1] * zzk[c - 1] - op.nbsum(c, zzk);
      uk[c - 1] = u;
      part += u * r0[c - 1];
    });
    alpha = rho / sigma;
    if (sigma == 0.0f || !std::isfinite(alpha)) return;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
    for (int c = 0; c < n; ++c) {
      phi[c] = phi[c] + alpha * zzk[c];
      r[c] = r[c] - alpha * uk[c];
    }

    // t = A M^-1 s and the stabilising step.
    LUSOL(m, n, r, zzk);
    using Sums = OrderedSums<2, float>;
    const Sums sums = OMP_ORDERED_SUM<Sums>(OMP_TEAM(m.tav, n), 1, n + 1, [&](int c, Sums& part) {
      const float v = ap[c - 1] * zzk[c - 1] - op.nbsum(c, zzk);
      vk[c - 1] = v;
      part[0] += r[c - 1] * v;
      part[1] += v * v;
    });
    const float ts = sums[0];
    const float tt = sums[1];
    omega = ts / std::fmax(tt, 1e-15f);
    if (!std::isfinite(omega)) return;
    const float resn = OMP_ORDERED_SUM<float>(OMP_TEAM(m.tav, n), 0, n, [&](int c, float& part) {
      phi[c] = phi[c] + omega * zzk[c];
      r[c] = r[c] - omega * vk[c];
      part += std::fabs(r[c]);
    });
    if (resn / res0 < 0.001f) {
      s.KRYLOV_CONVERGED = true;
      return;
    }
  }
}
