// Smoothing of cell fields on the flow grid.
//
// One pass replaces the value of every wet active cell by the mean of its own value and
// those of its wet active neighbours across its faces, with equal weights whatever the
// cell sizes; all new values come from the previous pass.
#include "steering/smooth_flowgrid.h"

#include "model/model.h"

namespace {

// NPASSES passes over the N fields of `val`, each component on its own over the same
// cells, the new values of a pass collected in `out` before they replace the old.
template <int N>
void smooth_cells(Model& m, Array1<float>* const (&val)[N], Array1<float>* const (&out)[N], int NPASSES) {
  if (NPASSES <= 0) return;
  const GEO_DEF& g = m.geo;
  const Array1<int>& wet = m.flow.IWET;
  const int n = g.NCELLS;
  for (int c = 0; c < N; ++c)
    if (out[c]->size() != g.NCELLSD) out[c]->allocate(g.NCELLSD, 0.0f);
  for (int pass = 0; pass < NPASSES; ++pass) {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= n; ++i) {
      if (wet(i) == 0) continue;
      float s[N], count = 1.0f;
      for (int c = 0; c < N; ++c) s[c] = (*val[c])(i);
      for (int k = 1; k <= g.NCFACE(i); ++k) {
        const int j = g.CELL2CELL(k, i);
        if (j < 1 || j > n || wet(j) != 1) continue;
        for (int c = 0; c < N; ++c) s[c] += (*val[c])(j);
        count += 1.0f;
      }
      for (int c = 0; c < N; ++c) (*out[c])(i) = s[c] / count;
    }
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= n; ++i) {
      if (wet(i) == 0) continue;
      for (int c = 0; c < N; ++c) (*val[c])(i) = (*out[c])(i);
    }
  }
}

}  // namespace

void SMOOTH_FLOWGRID_SCAL(Model& m, Array1<float>& VAL, int NPASSES) {
  Array1<float>* const val[1] = {&VAL};
  Array1<float>* const out[1] = {&m.steer.VECXOUT};
  smooth_cells<1>(m, val, out, NPASSES);
}

void SMOOTH_FLOWGRID_VEC(Model& m, Array1<float>& VECX, Array1<float>& VECY, int NPASSES) {
  Array1<float>* const val[2] = {&VECX, &VECY};
  Array1<float>* const out[2] = {&m.steer.VECXOUT, &m.steer.VECYOUT};
  smooth_cells<2>(m, val, out, NPASSES);
}
