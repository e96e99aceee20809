// The cell-based operator of the solvers on plain pointers: neighbour sums over the
// faces of a cell, read straight from the grid's face tables.
#pragma once

#include <cstddef>

#include "geospatial/geo_def.h"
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
  float nbsum4(int i, const float* x) const {
    const float* ai = a + base(i);
    const int* ci = c2c + base(i);
    float t = 0.0f;
    for (int k = 0; k < 4; ++k) t += ai[k] * x[ci[k] - 1];
    return t;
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
