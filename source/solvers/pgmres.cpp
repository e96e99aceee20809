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

namespace {

constexpr int kRestart = 3;

// The cell loops of one solve, on the cells lo..hi-1 (from 0) of one thread. NF is the
// face count of every cell when the grid has one (the neighbour sums then run over a
// fixed count, in the same order), 0 when the counts differ.
template <int NF>
struct Loops {
  const CellOperator& op;
  const float* ap;
  int lo, hi;

  float nbsum(int c, const float* x) const { return op.nbsum_fixed<NF>(c + 1, x); }
  // r = SU - A phi into v; returns the thread's part of |r|^2.
  float residual(const float* su, const float* phi, float* v) const {
    float part = 0.0f;
    for (int c = lo; c < hi; ++c) {
      const float r = (su[c] - ap[c] * phi[c]) + nbsum(c, phi);
      v[c] = r;
      part += r * r;
    }
    return part;
  }
  // vn = A z; returns the thread's part of v1 . vn.
  float apply(const float* z, const float* v1, float* vn) const {
    float part = 0.0f;
    for (int c = lo; c < hi; ++c) {
      const float r = ap[c] * z[c] - nbsum(c, z);
      vn[c] = r;
      part += v1[c] * r;
    }
    return part;
  }
};

// One pass of modified Gram-Schmidt on the cells lo..hi-1: vn = vn - t vj, then the
// thread's part of vnext . vn. The sums run in several lanes, which lets the pass use
// the vector units.
float mgs_pass(const float* vj, float t, float* vn, const float* vnext, int lo, int hi) {
  float part = 0.0f;
  if (t != 0.0f) {
    const float sj = -t;
#pragma omp simd reduction(+ : part)
    for (int c = lo; c < hi; ++c) {
      const float r = vj[c] * sj + vn[c];
      vn[c] = r;
      part += vnext[c] * r;
    }
  } else {
#pragma omp simd reduction(+ : part)
    for (int c = lo; c < hi; ++c) part += vnext[c] * vn[c];
  }
  return part;
}

// v = f v on the cells lo..hi-1, exact zeros when f = 0.
void scale(float* v, float f, int lo, int hi) {
  if (f == 0.0f) {
    for (int c = lo; c < hi; ++c) v[c] = 0.0f;
    return;
  }
#pragma omp simd
  for (int c = lo; c < hi; ++c) v[c] = v[c] * f;
}

template <int NF>
void gmres_cycles(Model& m, int NSWP, const CellOperator& op, const float* ap, const float* su, float* phi) {
  SOLV_DEF& s = m.solv;
  const int n = m.geo.NCELLS;
  const int ldv = s.VV.size1(), ldz = s.ZV.size1();
  float* vbase = s.VV.data();
  float* zbase = s.ZV.data();
  auto vv = [=](int j) { return vbase + static_cast<std::size_t>(j - 1) * ldv; };
  auto zv = [=](int j) { return zbase + static_cast<std::size_t>(j - 1) * ldz; };

  // The cycles run in one parallel region. Every thread follows the same path: the
  // sums are team sums that every thread receives alike, and each thread keeps its own
  // copy of the small Hessenberg system. Every cell loop gives a thread the same
  // cells, so a thread reads back only what it wrote itself until the next barrier.
  const int nthreads = std::min(OMP_TEAM(m.tav, n), s.TEAMSUM.size() / (2 * kTeamSlot));
  solv_require_storage(nthreads >= 1, "GMRES");
  float* teamsum = s.TEAMSUM.data();
  int steps_done = 0;
  bool converged_done = false;
#pragma omp parallel num_threads(nthreads)
  {
    const int nt = omp_get_num_threads(), me = omp_get_thread_num();
    TeamSum team_sum(teamsum, nt, me);
    const int lo = static_cast<int>(static_cast<long>(n) * me / nt);
    const int hi = static_cast<int>(static_cast<long>(n) * (me + 1) / nt);
    const Loops<NF> loops{op, ap, lo, hi};
    float hh[kRestart + 2][kRestart + 1] = {};  // 1-based (row, column)
    float cs[kRestart + 1] = {}, sn[kRestart + 1] = {}, rs[kRestart + 2] = {};
    float tol = 0.0f;
    int steps = 0;
    bool converged = false;
    for (int its = 1; its <= NSWP; ++its) {
      // True residual of the current iterate, once every correction is in place.
#pragma omp barrier
      float* v1 = vv(1);
      float ro = std::sqrt(team_sum(loops.residual(su, phi, v1)) + 1e-15f);
      if (its == 1) tol = 0.001f * ro;
      scale(v1, 1.0f / ro, lo, hi);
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
        float t = team_sum(loops.apply(z, v1, vn));
        float norm2 = 0.0f;
        for (int j = 1; j <= i; ++j) {
          hh[j][i] = t;
          const float part = mgs_pass(vv(j), t, vn, j < i ? vv(j + 1) : vn, lo, hi);
          if (j < i) t = team_sum(part);
          else norm2 = team_sum(part);
        }
        t = std::sqrt(norm2 + 1e-15f);
        hh[i + 1][i] = t;
        scale(vn, 1.0f / t, lo, hi);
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
      const float* z1 = zv(1);
      const float* z2 = zv(2);
      const float* z3 = zv(3);
      const float y1 = rs[1], y2 = rs[2], y3 = rs[3];
      for (int c = lo; c < hi; ++c) {
        float t = z1[c] * y1;
        if (nstep >= 2) t += z2[c] * y2;
        if (nstep >= 3) t += z3[c] * y3;
        phi[c] = phi[c] + t;
      }
      if (ro <= tol) break;
    }
    // Every thread took the same path; one reports it.
#pragma omp master
    {
      steps_done = steps;
      converged_done = converged;
    }
  }
  s.KRYLOV_STEPS = steps_done;
  s.KRYLOV_CONVERGED = converged_done;
}

}  // namespace

void PGMRES(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& SU,
            Array1<float>& PHI, bool factorise) {
  SOLV_DEF& s = m.solv;
  const GEO_DEF& g = m.geo;
  const int n = g.NCELLS, nd = g.NCELLSD;
  solv_require_storage(s.ZV.size1() >= nd && s.ZV.size2() == kRestart && s.VV.size1() >= n &&
                           s.VV.size2() == kRestart + 1,
                       "GMRES");
  const CellOperator op(g, ACOEF);

  // The ghost entries of the preconditioned vectors stay 0: boundary values enter
  // through the true residual only.
  const int ldz = s.ZV.size1();
  for (int j = 0; j < kRestart; ++j)
    for (int c = n; c < nd; ++c) s.ZV.data()[static_cast<std::size_t>(j) * ldz + c] = 0.0f;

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
  if (s.FACES_ALL == 4) gmres_cycles<4>(m, NSWP, op, AP.data(), SU.data(), PHI.data());
  else if (s.FACES_ALL == 3) gmres_cycles<3>(m, NSWP, op, AP.data(), SU.data(), PHI.data());
  else gmres_cycles<0>(m, NSWP, op, AP.data(), SU.data(), PHI.data());
}
