// Smoothing of cell fields on the flow grid.
//
// One pass replaces the value of every wet active cell by the mean of its own value and
// those of its wet active neighbours across its faces, with equal weights whatever the
// cell sizes; all new values come from the previous pass.
#include "steering/smooth_flowgrid.h"

#include "model/model.h"

void SMOOTH_FLOWGRID_VEC(Model& m, Array1<float>& VECX, Array1<float>& VECY, int NPASSES) {
  if (NPASSES <= 0) return;
  const GEO_DEF& g = m.geo;
  const Array1<int>& wet = m.flow.IWET;
  STEER_DEF& s = m.steer;
  const int n = g.NCELLS;
  if (s.VECXOUT.size() != g.NCELLSD) {
    s.VECXOUT.allocate(g.NCELLSD, 0.0f);
    s.VECYOUT.allocate(g.NCELLSD, 0.0f);
  }
  for (int pass = 0; pass < NPASSES; ++pass) {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= n; ++i) {
      if (wet(i) == 0) continue;
      float sx = VECX(i), sy = VECY(i), c = 1.0f;
      for (int k = 1; k <= g.NCFACE(i); ++k) {
        const int j = g.CELL2CELL(k, i);
        if (j < 1 || j > n || wet(j) != 1) continue;
        sx += VECX(j);
        sy += VECY(j);
        c += 1.0f;
      }
      s.VECXOUT(i) = sx / c;
      s.VECYOUT(i) = sy / c;
    }
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= n; ++i) {
      if (wet(i) == 0) continue;
      VECX(i) = s.VECXOUT(i);
      VECY(i) = s.VECYOUT(i);
    }
  }
}
