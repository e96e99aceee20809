// Point-iterative sweeps of the cell-based system: Gauss-Seidel and SOR, one-directional
// and symmetric.
//
// Each call is one parallel region: every thread sweeps its static block of cells in
// order and a barrier ends every sweep. Inside a sweep a thread reads its neighbours
// across block boundaries as the other thread left them, so the values of PHI are
// loaded and stored as relaxed atomics: the block iteration is race-free without any
// synchronisation inside a sweep.
#include <atomic>
#include <cmath>

#include "model/model.h"
#include "solvers/solv_kernels.h"
#include "solvers/solvers.h"

namespace {

// One cell update: Gauss-Seidel when relaxed is false, over-relaxed with factor w otherwise.
struct CellUpdate {
  CellOperator op;
  const float* ap;
  const float* su;
  float* phi;
  float w;
  float omw;  // 1 - w, formed once

  float load(int c) const { return std::atomic_ref<float>(phi[c - 1]).load(std::memory_order_relaxed); }
  void store(int c, float v) const { std::atomic_ref<float>(phi[c - 1]).store(v, std::memory_order_relaxed); }

  float nbsum(int i) const {
    const std::size_t b = op.base(i);
    const int nf = op.ncface[i - 1];
    float t = 0.0f;
    for (int k = 0; k < nf; ++k) t += op.a[b + k] * load(op.c2c[b + k]);
    return t;
  }
  void gs(int i) const { store(i, (nbsum(i) + su[i - 1]) / ap[i - 1]); }
  void sor(int i) const {
    const float t = nbsum(i);
    store(i, omw * load(i) + (w * (t + su[i - 1])) / ap[i - 1]);
  }
};

CellUpdate make_update(const Model& m, const Array2<float>& ACOEF, const Array1<float>& AP,
                       const Array1<float>& SU, Array1<float>& PHI, float w) {
  return CellUpdate{CellOperator(m.geo, ACOEF), AP.data(), SU.data(), PHI.data(), w, 1.0f - w};
}

// NSWP sweeps over static blocks of cells in ascending order.
template <bool SOR>
void block_sweeps(const CellUpdate& u, int n, int nswp) {
#pragma omp parallel
  for (int s = 1; s <= nswp; ++s) {
#pragma omp for schedule(static)
    for (int i = 1; i <= n; ++i) {
      if constexpr (SOR) u.sor(i);
      else u.gs(i);
    }
  }
}

// NSWP sweeps: the master thread first does the head of n mod 5 cells, then the
// five-cell groups are shared in static blocks.
template <bool SOR>
void grouped_sweeps(const CellUpdate& u, int n, int nswp) {
  const int head = n > 0 ? n % 5 : 0;
#pragma omp parallel
  for (int s = 1; s <= nswp; ++s) {
#pragma omp master
    for (int i = 1; i <= head; ++i) {
      if constexpr (SOR) u.sor(i);
      else u.gs(i);
    }
#pragma omp for schedule(static)
    for (int i = head + 1; i <= n - 4; i += 5) {
      for (int c = i; c < i + 5; ++c) {
        if constexpr (SOR) u.sor(c);
        else u.gs(c);
      }
    }
  }
}

// NSWP / 2 pairs of a forward and a backward sweep; the factor of pair k is w(k).
template <bool SOR, class Factor>
void symmetric_sweeps(CellUpdate u, int n, int nswp, Factor factor) {
  const int npair = nswp / 2;
  if (npair <= 0) return;
#pragma omp parallel firstprivate(u)
  for (int k = 0; k < npair; ++k) {
    u.w = factor(k);
    u.omw = 1.0f - u.w;
#pragma omp for schedule(static)
    for (int i = 1; i <= n; ++i) {
      if constexpr (SOR) u.sor(i);
      else u.gs(i);
    }
#pragma omp for schedule(static)
    for (int i = n; i >= 1; --i) {
      if constexpr (SOR) u.sor(i);
      else u.gs(i);
    }
  }
}

}  // namespace

void GAUSS_SEIDEL(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& SU,
                  Array1<float>& PHI) {
  block_sweeps<false>(make_update(m, ACOEF, AP, SU, PHI, 1.0f), m.geo.NCELLS, NSWP);
}

void GAUSS_SEIDEL_SOR(Model& m, int NSWP, float OMEGA, const Array2<float>& ACOEF, const Array1<float>& AP,
                      const Array1<float>& SU, Array1<float>& PHI) {
  block_sweeps<true>(make_update(m, ACOEF, AP, SU, PHI, OMEGA), m.geo.NCELLS, NSWP);
}

void SOLV_GS(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& SU,
             Array1<float>& PHI) {
  grouped_sweeps<false>(make_update(m, ACOEF, AP, SU, PHI, 1.0f), m.geo.NCELLS, NSWP);
}

void SOLV_SOR(Model& m, int NSWP, float OMEGA, const Array2<float>& ACOEF, const Array1<float>& AP,
              const Array1<float>& SU, Array1<float>& PHI) {
  grouped_sweeps<true>(make_update(m, ACOEF, AP, SU, PHI, OMEGA), m.geo.NCELLS, NSWP);
}

void SOLV_SGS(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& SU,
              Array1<float>& PHI) {
  symmetric_sweeps<false>(make_update(m, ACOEF, AP, SU, PHI, 1.0f), m.geo.NCELLS, NSWP, [](int) { return 1.0f; });
}

void SOLV_SSOR(Model& m, int NSWP, float OMEGA, const Array2<float>& ACOEF, const Array1<float>& AP,
               const Array1<float>& SU, Array1<float>& PHI) {
  symmetric_sweeps<true>(make_update(m, ACOEF, AP, SU, PHI, OMEGA), m.geo.NCELLS, NSWP,
                         [OMEGA](int) { return OMEGA; });
}

void SOLV_SSORAC(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& SU,
                 Array1<float>& PHI) {
  // The factor of each pair rises from 1 towards 1.8.
  symmetric_sweeps<true>(make_update(m, ACOEF, AP, SU, PHI, 1.0f), m.geo.NCELLS, NSWP, [](int k) {
    return 1.0f + 0.8f * std::tanh(0.3f * static_cast<float>(k));
  });
}
