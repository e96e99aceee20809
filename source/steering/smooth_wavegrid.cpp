// Smoothing of fields on the regular wave grid: the five-point stencil
//   v'(i, j) = (2 v(i, j) + v(i+1, j) + v(i-1, j) + v(i, j+1) + v(i, j-1)) / 6,
// a neighbour beyond the grid's edge replaced by the point itself, so an edge point
// keeps three sixths of its own value and a corner four sixths. Every pass computes
// all new values from the previous pass into the coupling's scratch, then copies them.
#include <algorithm>

#include "model/model.h"
#include "steering/smooth_flowgrid.h"

namespace {

void size_scratch(Array2<float>& a, int ni, int nj) {
  if (a.size1() != ni || a.size2() != nj) a.allocate(ni, nj, 0.0f);
}

// NPASSES passes of the plain stencil over the N fields of `val`, with `out` as scratch.
template <int N>
void smooth_points(Array2<float>* const (&val)[N], Array2<float>* const (&out)[N], int NPASSES) {
  const int ni = val[0]->size1(), nj = val[0]->size2();
  for (int c = 0; c < N; ++c) size_scratch(*out[c], ni, nj);
  for (int pass = 0; pass < NPASSES; ++pass) {
#pragma omp parallel for schedule(static)
    for (int j = 1; j <= nj; ++j) {
      const int jp = std::min(j + 1, nj), jm = std::max(j - 1, 1);
      for (int i = 1; i <= ni; ++i) {
        const int ip = std::min(i + 1, ni), im = std::max(i - 1, 1);
        for (int c = 0; c < N; ++c) {
          const Array2<float>& v = *val[c];
          (*out[c])(i, j) = (2.0f * v(i, j) + v(ip, j) + v(im, j) + v(i, jp) + v(i, jm)) / 6.0f;
        }
      }
    }
#pragma omp parallel for schedule(static)
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i)
        for (int c = 0; c < N; ++c) (*val[c])(i, j) = (*out[c])(i, j);
  }
}

// The stencil over the wet points only: a dry point keeps its value, a dry neighbour
// counts with the point's own value.
void smooth_wet_points(Model& m, Array2<float>& val, int NPASSES) {
  const Array2<float>& h = m.flwav.HWAVE;
  const float hd = m.flow.HDRY;
  const int ni = val.size1(), nj = val.size2();
  Array2<float>& out = m.steer.VAL2;
  size_scratch(out, ni, nj);
  for (int pass = 0; pass < NPASSES; ++pass) {
#pragma omp parallel for schedule(static)
    for (int j = 1; j <= nj; ++j) {
      const int jp = std::min(j + 1, nj), jm = std::max(j - 1, 1);
      for (int i = 1; i <= ni; ++i) {
        const float own = val(i, j);
        if (h(i, j) <= hd) {
          out(i, j) = own;
          continue;
        }
        const int ip = std::min(i + 1, ni), im = std::max(i - 1, 1);
        auto nb = [&](int a, int b) { return h(a, b) > hd ? val(a, b) : own; };
        out(i, j) = own / 3.0f + (nb(ip, j) + nb(im, j) + nb(i, jp) + nb(i, jm)) / 6.0f;
      }
    }
#pragma omp parallel for schedule(static)
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) val(i, j) = out(i, j);
  }
}

}  // namespace

void SMOOTH_WAVEGRID_SCAL(Model& m, Array2<float>& VAL, int NPASSES, int OPTION) {
  if (NPASSES <= 0 || !VAL.allocated()) return;
  if (OPTION == 0) {
    Array2<float>* const val[1] = {&VAL};
    Array2<float>* const out[1] = {&m.steer.VAL2};
    smooth_points<1>(val, out, NPASSES);
  } else if (OPTION == 1) {
    smooth_wet_points(m, VAL, NPASSES);
  }
}

void SMOOTH_WAVEGRID_VEC(Model& m, Array2<float>& VECX, Array2<float>& VECY, int NPASSES) {
  if (NPASSES <= 0 || !VECX.allocated()) return;
  Array2<float>* const val[2] = {&VECX, &VECY};
  Array2<float>* const out[2] = {&m.steer.VECX2, &m.steer.VECY2};
  smooth_points<2>(val, out, NPASSES);
}
