// The cell-based operator of the solvers on plain pointers: neighbour sums over the
// faces of a cell, read straight from the grid's face tables.
#pragma once

#include <cstddef>

#include "model/geo_def.h"
#include "utilities/array.h"

struct CellOperator {
  int n = 0;        // active cells
  int nmf = 0;      // first extent of the face tables
  const int* ncface = nullptr;
  const int* c2c = nullptr;
  const float* a = nullptr;

  CellOperator(const GEO_DEF& g, const Array2<float>& ACOEF)
      : n(g.NCELLS), nmf(g.NMAXFACES), ncface(g.NCFACE.data()), c2c(g.CELL2CELL.data()), a(ACOEF.data()) {}

  std::size_t base(int i) const { return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(nmf); }
  float coef(int k, int i) const { return a[base(i) + static_cast<std::size_t>(k - 1)]; }
  int nb(int k, int i) const { return c2c[base(i) + static_cast<std::size_t>(k - 1)]; }

  // sum over k = 1..NCFACE(i) of ACOEF(k,i) x(CELL2CELL(k,i)), in face order; x points to entry 1.
  float nbsum(int i, const float* x) const {
    const float* ai = a + base(i);
    const int* ci = c2c + base(i);
    const int nf = ncface[i - 1];
    float t = 0.0f;
    for (int k = 0; k < nf; ++k) t += ai[k] * x[ci[k] - 1];
    return t;
  }
  // The same over the four faces of the five-point stencil.
  float nbsum4(int i, const float* x) const { return nbsum_fixed<4>(i, x); }
  // The sums with NF faces in every cell (NF > 0), a count the compiler can unroll;
  // NF = 0 takes each cell's own count.
  template <int NF>
  float nbsum_fixed(int i, const float* x) const {
    if constexpr (NF == 0) {
      return nbsum(i, x);
    } else {
      const float* ai = a + base(i);
      const int* ci = c2c + base(i);
      float t = 0.0f;
      for (int k = 0; k < NF; ++k) t += ai[k] * x[ci[k] - 1];
      return t;
    }
  }
  template <int NF>
  float coefsum_fixed(int i) const {
    if constexpr (NF == 0) {
      return coefsum(i);
    } else {
      const float* ai = a + base(i);
      float d = 0.0f;
      for (int k = 0; k < NF; ++k) d += ai[k];
      return d;
    }
  }
  // sum over k of ACOEF(k,i).
  float coefsum(int i) const {
    const float* ai = a + base(i);
    const int nf = ncface[i - 1];
    float d = 0.0f;
    for (int k = 0; k < nf; ++k) d += ai[k];
    return d;
  }
};

// Fails the run when a solver is called without the work arrays SOLV_INIT allocates.
void solv_require_storage(bool ok, const char* solver);

// Sums over the threads of one parallel region, for solvers that run a whole solve in a
// single region. Each thread puts its part in its own slot (a cache line apart) of one
// of two rows; after a barrier every thread adds the row in thread order, so every
// thread holds the same sum, whatever the timing. The rows alternate: a row is written
// again only after the next barrier, which every thread reaches after reading it.
constexpr int kTeamSlot = 16;  // floats per thread slot

class TeamSum {
 public:
  // rows: 2 * nthreads * kTeamSlot floats shared by the team.
  TeamSum(float* rows, int nthreads, int thread) : rows_(rows), nthreads_(nthreads), thread_(thread) {}
  float operator()(float part) {
    float* row = rows_ + static_cast<std::size_t>(row_) * nthreads_ * kTeamSlot;
    row[static_cast<std::size_t>(thread_) * kTeamSlot] = part;
#pragma omp barrier
    float sum = 0.0f;
    for (int q = 0; q < nthreads_; ++q) sum += row[static_cast<std::size_t>(q) * kTeamSlot];
    row_ ^= 1;
    return sum;
  }

 private:
  float* rows_;
  int nthreads_;
  int thread_;
  int row_ = 0;
};
