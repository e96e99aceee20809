// Restarted GMRES(3) with right preconditioning by ILUTP.
//
// Each cycle starts from the true residual r = SU - A phi of the cell-based system
// (ghost neighbours enter with their boundary values), builds an Arnoldi basis of at
// most three steps for A M^-1 with Givens rotations of the small Hessenberg system,
// and corrects phi by M^-1 V y. The preconditioned basis vectors z_j = M^-1 v_j of the
// steps are kept, so the correction is Z y, the same vector without another solve
// with the factors. The call stops when the residual estimate falls to 0.001 of the
// first residual norm of the call, or after NSWP cycles. Every norm carries 1e-15
// under the root, which keeps every divisor away from zero.
#include <omp.h>

#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "schemes/computational.h"
#include "solvers/solv_kernels.h"
#include "solvers/solvers.h"
#include "utilities/omp_team.h"

void PGMRES(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& SU,
            Array1<float>& PHI, bool factorise) {
  SOLV_DEF& s = m.solv;
  const GEO_DEF& g = m.geo;
  const int n = g.NCELLS, nd = g.NCELLSD;
  constexpr int kRestart = 3;
  solv_require_storage(s.ZV.size1() >= nd && s.ZV.size2() == kRestart && s.VV.size1() >= n &&
                           s.VV.size2() == kRestart + 1,
                       "GMRES");
  const CellOperator op(g, ACOEF);
  const float* ap = AP.data();
  const float* su = SU.data();
  float* phi = PHI.data();
  const int ldv = s.VV.size1(), ldz = s.ZV.size1();
  auto vv = [&](int j) { return s.VV.data() + static_cast<std::size_t>(j - 1) * ldv; };
  auto zv = [&](int j) { return s.ZV.data() + static_cast<std::size_t>(j - 1) * ldz; };

  // The ghost entries of the preconditioned vectors stay 0: boundary values enter
  // through the true residual only.
  for (int j = 1; j <= kRestart; ++j)
    for (int c = n; c < nd; ++c) zv(j)[c] = 0.0f;

  // Preconditioner from the coefficients of this system, unless the stored factors are
  // those of this very matrix.
  if (factorise) {
    COEF2CSR(m, ACOEF, AP);
    int status = 0;
    ILUTP(m, n, status);
  }
  s.KRYLOV_STEPS = 0;
  s.KRYLOV_CONVERGED = false;
  if (NSWP <= 0) return;

  // The cycles run in one parallel region. Every thread follows the same path: the
  // sums are team sums that every thread receives alike, and each thread keeps its own
  // copy of the small Hessenberg system. Cell loops share the cells with one static
  // schedule, so a thread reads back only what it wrote itself until the next barrier.
  const int nthreads = std::min(OMP_TEAM(m.tav, n), s.TEAMSUM.size() / (2 * kTeamSlot));
  solv_require_storage(nthreads >= 1, "GMRES");
  float* teamsum = s.TEAMSUM.data();
#pragma omp parallel num_threads(nthreads)
  {
    TeamSum team_sum(teamsum, omp_get_num_threads(), omp_get_thread_num());
    float hh[kRestart + 2][kRestart + 1] = {};  // 1-based (row, column)
    float cs[kRestart + 1] = {}, sn[kRestart + 1] = {}, rs[kRestart + 2] = {};
    float tol = 0.0f;
    int steps = 0;
    bool converged = false;
    auto scale = [&](float* v, float f) {  // v = f v, exact zeros when f = 0
#pragma omp for schedule(static) nowait
      for (int c = 0; c < n; ++c) v[c] = f == 0.0f ? 0.0f : v[c] * f;
    };
    for (int its = 1; its <= NSWP; ++its) {
      // True residual of the current iterate, once every correction is in place.
#pragma omp barrier
      float* v1 = vv(1);
      float part = 0.0f;
#pragma omp for schedule(static) nowait
      for (int c = 1; c <= n; ++c) {
        const float r = (su[c - 1] - ap[c - 1] * phi[c - 1]) + op.nbsum(c, phi);
        v1[c - 1] = r;
        part += r * r;
      }
      float ro = std::sqrt(team_sum(part) + 1e-15f);
      if (its == 1) tol = 0.001f * ro;
      scale(v1, 1.0f / ro);
      rs[1] = ro;

      int i = 0;
      for (;;) {
        ++i;
        // New direction A M^-1 v_i, orthogonalised against the basis by modified
        // Gram-Schmidt. Each pass removes the component along v_j and forms the product
        // with v_(j+1) (after the last, the squared norm) from the updated values.
        float* z = zv(i);
        LUSOL_TEAM(m, n, vv(i), z);
        float* vn = vv(i + 1);
        part = 0.0f;
#pragma omp for schedule(static) nowait
        for (int c = 0; c < n; ++c) {
          const float r = ap[c] * z[c] - op.nbsum(c + 1, z);
          vn[c] = r;
          part += v1[c] * r;
        }
        float t = team_sum(part);
        float norm2 = 0.0f;
        for (int j = 1; j <= i; ++j) {
          hh[j][i] = t;
          const float sj = -t;
          const float* vj = vv(j);
          const float* vnext = j < i ? vv(j + 1) : vn;
          part = 0.0f;
#pragma omp for schedule(static) nowait
          for (int c = 0; c < n; ++c) {
            if (sj != 0.0f) vn[c] = vj[c] * sj + vn[c];
            part += vnext[c] * vn[c];
          }
          if (j < i) t = team_sum(part);
          else norm2 = team_sum(part);
        }
        t = std::sqrt(norm2 + 1e-15f);
        hh[i + 1][i] = t;
        scale(vn, 1.0f / t);
        // Earlier rotations on the new column, then the rotation that removes hh(i+1,i).
        for (int k = 2; k <= i; ++k) {
          const float h = hh[k - 1][i];
          hh[k - 1][i] = cs[k - 1] * h + sn[k - 1] * hh[k][i];
          hh[k][i] = -sn[k - 1] * h + cs[k - 1] * hh[k][i];
        }
        const float gam = std::sqrt(hh[i][i] * hh[i][i] + hh[i + 1][i] * hh[i + 1][i]);
        cs[i] = hh[i][i] / gam;
        sn[i] = hh[i + 1][i] / gam;
        rs[i + 1] = -sn[i] * rs[i];
        rs[i] = cs[i] * rs[i];
        hh[i][i] = cs[i] * hh[i][i] + sn[i] * hh[i + 1][i];
        ro = std::fabs(rs[i + 1]);
        if (!(i < kRestart && ro > tol)) break;
      }

      // Least-squares coefficients by back substitution.
      rs[i] = rs[i] / hh[i][i];
      for (int k = i - 1; k >= 1; --k) {
        float t = rs[k];
        for (int j = k + 1; j <= i; ++j) t -= hh[k][j] * rs[j];
        rs[k] = t / hh[k][k];
      }
      // Correction M^-1 V y = Z y added to the solution.
      const int nstep = i;
      steps += nstep;
      converged = ro <= tol;
#pragma omp for schedule(static) nowait
      for (int c = 0; c < n; ++c) {
        float t = 0.0f;
        for (int j = 1; j <= nstep; ++j) t += zv(j)[c] * rs[j];
        phi[c] = phi[c] + t;
      }
      if (ro <= tol) break;
    }
    // Every thread took the same path; one reports it.
#pragma omp master
    {
      s.KRYLOV_STEPS = steps;
      s.KRYLOV_CONVERGED = converged;
    }
  }
}
