// Stone's strongly implicit procedure on the five-point stencil.
//
// An approximate factorisation L U of the matrix with partial cancellation (alpha =
// 0.92) is built once per call; each iteration computes the true residual, solves
// L U r = res by a forward and a backward sweep and adds r to phi. The iteration
// stops when the rms residual falls below 0.001 of the first one (after half the
// limit), and a ratio above 10 is divergence (ICONV = 0).
//
// Guards: where a cancellation denominator 1 + alpha U of a lower neighbour vanishes,
// that neighbour is factorised without cancellation; a diagonal of L that is not
// positive beyond rounding is replaced by the cell's own diagonal.
#include <cmath>

#include "model/model.h"
#include "solvers/solv_kernels.h"
#include "solvers/solvers.h"
#include "utilities/omp_team.h"

void SIP5(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& B,
          Array1<float>& PHI) {
  SOLV_DEF& s = m.solv;
  const GEO_DEF& g = m.geo;
  const int n = g.NCELLS, nd = g.NCELLSD;
  solv_require_storage(s.FIVEPOINT && s.LS.size() >= nd, "SIP");
  const CellOperator op(g, ACOEF);
  float* ls = s.LS.data();
  float* lw = s.LW.data();
  float* lpr = s.LPR.data();
  float* un = s.UN.data();
  float* ue = s.UE.data();
  float* res = s.RES5.data();
  float* r = s.R5.data();
  const float* ap = AP.data();
  const float* b = B.data();
  float* phi = PHI.data();
  constexpr float alpha = 0.92f;

  for (int c = n; c < nd; ++c) ls[c] = lw[c] = lpr[c] = un[c] = ue[c] = r[c] = 0.0f;

  // Factorisation in cell order.
  for (int i = 1; i <= n; ++i) {
    const int S = op.nb(3, i), W = op.nb(4, i);
    float dens = 1.0f + alpha * ue[S - 1];
    float denw = 1.0f + alpha * un[W - 1];
    const float as = std::fabs(dens) > 1.0e-6f ? alpha : 0.0f;
    const float aw = std::fabs(denw) > 1.0e-6f ? alpha : 0.0f;
    if (as == 0.0f) dens = 1.0f;
    if (aw == 0.0f) denw = 1.0f;
    ls[i - 1] = -op.coef(3, i) / dens;
    lw[i - 1] = -op.coef(4, i) / denw;
    const float p2 = as * ls[i - 1] * ue[S - 1];
    const float p1 = aw * lw[i - 1] * un[W - 1];
    float dl = ap[i - 1] - ls[i - 1] * un[S - 1] - lw[i - 1] * ue[W - 1] + p2 + p1;
    if (!(std::fabs(dl) > 1.0e-6f * std::fabs(ap[i - 1]))) dl = ap[i - 1] != 0.0f ? ap[i - 1] : 1.0f;
    lpr[i - 1] = 1.0f / dl;
    ue[i - 1] = -(op.coef(2, i) + p2) * lpr[i - 1];
    un[i - 1] = -(op.coef(1, i) + p1) * lpr[i - 1];
  }
  if (NSWP <= 0) return;

  const int half = NSWP / 2;
  float r0 = 0.0f;
  for (int it = 0;;) {
    // Residual of the current iterate and its rms.
    const float sum = OMP_ORDERED_SUM<float>(OMP_TEAM(m.tav, n), 1, n + 1, [&](int i, float& part) {
      const float t = (b[i - 1] - ap[i - 1] * phi[i - 1]) + op.nbsum4(i, phi);
      res[i - 1] = t;
      part += t * t;
    });
    const float rn = n > 0 ? std::sqrt(sum / static_cast<float>(n)) : 0.0f;
    if (it == 0) r0 = rn;
    // Correction: L U r = res.
    for (int i = 1; i <= n; ++i)
      r[i - 1] = (res[i - 1] - ls[i - 1] * r[op.nb(3, i) - 1] - lw[i - 1] * r[op.nb(4, i) - 1]) * lpr[i - 1];
    for (int i = n; i >= 1; --i)
      r[i - 1] = r[i - 1] - un[i - 1] * r[op.nb(1, i) - 1] - ue[i - 1] * r[op.nb(2, i) - 1];
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
    for (int i = 0; i < n; ++i) phi[i] = phi[i] + r[i];
    ++it;
    const float ratio = rn / std::fmax(r0, 1.0e-6f);
    if (it > half && ratio < 0.001f) return;
    if (ratio > 10.0f) {
      s.ICONV = ICONV_DIVERGED;
      return;
    }
    if (it == NSWP) return;
  }
}
