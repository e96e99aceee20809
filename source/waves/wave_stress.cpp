// Radiation stresses and energy flux of a solved row, from the bin energies E of SI and
// the wave numbers K of WK2 by linear wave theory, with n = cg / c the ratio of group
// to phase speed at the mean depth h of the cell and its two neighbours:
//   n = 0.5 (1 + 2Kh / sinh(2Kh)),
//   Sxx = g sum ((cos^2 + 1) n - 1/2) E,  Syy = g sum ((sin^2 + 1) n - 1/2) E,
//   Sxy = g sum sin cos n E,
//   (Fx, Fy) = g sum (cos, sin) E cg,  cg = n 2 pi f / K,
// per unit water density. The argument of sinh is capped at 10. The backward sweep
// adds the reflected field to the stresses, with the sign of Sxy reversed.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "waves/wave_march.h"

namespace {

// The depth of cell j of row i for the stress sums: the mean over the cell and its two
// neighbours, or the cell's own depth where the mean is not above `floor`.
float row_depth(const GLOBAL& w, int i, int j, float floor) {
  const float h = (w.D1(i, j - 1) + w.D1(i, j) + w.D1(i, j + 1)) / 3.0f;
  return h <= floor ? w.D1(i, j) : h;
}

float group_ratio(float x) { return 0.5f * (1.0f + x / std::sinh(std::min(x, 10.0f))); }

}  // namespace

void SXYCALC(Model& m, int i) {
  GLOBAL& w = m.wave;
  if (w.NJ - 1 < 2) return;
  // During the backward sweep the depths lie reversed: grid row i is at NI + 1 - i.
  const int id = w.ibwd == 1 ? w.NI + 1 - i : i;
  for (int j = 2; j <= w.NJ - 1; ++j) {
    float sxx = 0.0f, syy = 0.0f, sxy = 0.0f;
    if (w.D1(id, j) > 0.001f) {
      const float h = row_depth(w, id, j, 0.01f);
      for (int d = 1; d <= w.ND; ++d) {
        const float c = w.COSA(d), s = w.SINA(d);
        for (int f = 1; f <= w.NF; ++f) {
          const float k = w.WK2(j, f, d);
          if (k <= 1.0e-10f) continue;
          const float n = group_ratio(2.0f * h * k), e = w.SI(j, f, d);
          sxx += ((c * c + 1.0f) * n - 0.5f) * e;
          syy += ((s * s + 1.0f) * n - 0.5f) * e;
          sxy += s * c * e * n;
        }
      }
    }
    if (w.ibwd == 1) {
      w.SXX(i, j) += w.g * sxx;
      w.SYY(i, j) += w.g * syy;
      w.SXY(i, j) -= w.g * sxy;
    } else {
      w.SXX(i, j) = w.g * sxx;
      w.SYY(i, j) = w.g * syy;
      w.SXY(i, j) = w.g * sxy;
    }
  }
}

void DISSIP1(Model& m, int i) {
  GLOBAL& w = m.wave;
  if (w.NJ < 3) return;
  for (int j = 2; j <= w.NJ - 1; ++j) {
    float fx = 0.0f, fy = 0.0f;
    if (w.D1(i, j) > 0.001f) {
      const float h = row_depth(w, i, j, 0.001f);
      for (int d = 1; d <= w.ND; ++d)
        for (int f = 1; f <= w.NF; ++f) {
          const float k = w.WK2(j, f, d);
          if (k <= 1.0e-10f) continue;
          const float v = w.SI(j, f, d) * w.twopi * w.FCN(f) * group_ratio(2.0f * h * k) / k;
          fx += w.COSA(d) * w.g * v;
          fy += w.SINA(d) * w.g * v;
        }
    }
    if (w.NPASS <= 1) {
      w.EX(i, j) = fx;
      w.EY(i, j) = fy;
    } else {
      w.EX(i, j) += fx;
      w.EY(i, j) += fy;
    }
  }
}
