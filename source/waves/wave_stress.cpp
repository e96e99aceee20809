// Radiation stresses and energy flux of a solved row, from the bin energies E of SI and
// the wave numbers K of WK2 by linear wave theory, with n = cg / c the ratio of group
// to phase speed at the mean depth h of the cell and its two neighbours:
//   n = 0.5 (1 + 2Kh / sinh(2Kh)),
//   Sxx = g sum ((cos^2 + 1) n - 1/2) E,  Syy = g sum ((sin^2 + 1) n - 1/2) E,
//   Sxy = g sum sin cos n E,
//   (Fx, Fy) = g sum (cos, sin) E cg,  cg = n 2 pi f / K,
// per unit water density. The argument of sinh is capped at 10. The backward sweep
// adds the reflected field to the stresses, with the sign of Sxy reversed. The wet
// lateral edge cells 1 and NJ take the stresses of their neighbours 2 and NJ - 1, so
// that the alongshore gradients there see the stresses of the waves, not an empty row.
//
// The wave forcing of a pass is the negative divergence of the stress tensor,
//   (Fx, Fy) = -(dSxx/dx + dSxy/dy, dSxy/dx + dSyy/dy),
// with a surface roller fed by the breaking dissipation added to the stresses first
// when asked for; next to land its magnitude is capped, and a two-pass spectrum turns
// the first pass's forcing into the frame of the second and adds it there.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "model/model.h"
#include "waves/wave.h"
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
  assert(w.NJ <= 2500 && i >= 1 && i <= w.NI);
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
  // A wet edge cell has the stresses of its neighbour; a dry one none, as inside.
  for (auto [e, n] : {std::pair<int, int>{1, 2}, {w.NJ, w.NJ - 1}})
    for (Array2<float>* s : {&w.SXX, &w.SYY, &w.SXY}) (*s)(i, e) = w.D1(id, e) > 0.001f ? (*s)(i, n) : 0.0f;
}

void DISSIP1(Model& m, int i) {
  GLOBAL& w = m.wave;
  assert(w.NJ <= 2500 && i >= 1 && i <= w.NI);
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

namespace {

// Distance between the centres of the cells before and after cell a along an axis of
// widths d.
float centre_span(const Array1<float>& d, int a) { return d(a) + 0.5f * (d(a - 1) + d(a + 1)); }

// The surface roller: its stress R (negative where a roller builds up) is marched along
// +i from the breaking dissipation at the shallow-water celerity c,
//   d(R c cos th)/dx + d(R c sin th)/dy = a DISS - b R / c,
// and added to the radiation stresses.
void roller(GLOBAL& w, Array2<float>& SR) {
  const int ni = w.NI, nj = w.NJ;
  const float a = 0.25f * static_cast<float>(w.iroll), b = 0.025f * static_cast<float>(w.iroll) * w.g;
  Array2<float>& c = w.CGP;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      c(i, j) = w.twopi / (w.T13(i, j) + 1.0e-10f) / (c(i, j) + 1.0e-10f);
      const float cs = std::sqrt(w.g * std::max(w.D1(i, j), 0.01f));
      if (c(i, j) > cs) c(i, j) = cs;
    }
  auto th = [&](int i, int j) { return w.DMN(i, j) * w.rad; };
  for (int i = 1; i <= ni - 1; ++i) {
    for (int j = 2; j <= nj - 1; ++j) {
      const float qy = (SR(i, j + 1) * c(i, j + 1) * std::sin(th(i, j + 1)) -
                        SR(i, j - 1) * c(i, j - 1) * std::sin(th(i, j - 1))) /
                       centre_span(w.DVARY, j);
      if (w.D1(i, j) < 0.01f || w.H13(i, j) < 0.01f) continue;
      float r = a * w.DISS(i + 1, j) - qy - b * SR(i, j) / c(i, j);
      // On wide rows the roller only grows where the cell and both its neighbours break.
      if (w.DVARX(i) > 10.0f) {
        if (w.IBR(i + 1, j) == 0) r = std::max(-1.0e-7f, r);
        if (w.IBR(i + 1, j - 1) * w.IBR(i + 1, j + 1) == 0) r = std::max(-1.0e-7f, r);
      }
      SR(i + 1, j) = (SR(i, j) * c(i, j) * std::cos(th(i, j)) + w.DVARX(i) * r) /
                     std::max(0.5f, c(i + 1, j) * std::cos(th(i + 1, j)));
    }
    SR(i + 1, 1) = SR(i + 1, 2);
    SR(i + 1, nj) = SR(i + 1, nj - 1);
  }
  for (int i = 1; i <= ni; ++i)
    for (int j = 1; j <= nj; ++j) {
      const float t = th(i, j), ct = std::cos(t), st = std::sin(t);
      w.SXX(i, j) -= SR(i, j) * ct * ct;
      w.SXY(i, j) -= SR(i, j) * std::sin(2.0f * t);
      w.SYY(i, j) -= SR(i, j) * st * st;
    }
}

// The four gradients of the stresses: centred inside, one-sided (-3, 4, -1) at the
// first and last cell along i, and the edge cells along j copying their neighbours.
void stress_gradients(GLOBAL& w) {
  const int ni = w.NI, nj = w.NJ;
  const Array1<float>& dx = w.DVARX;
  const Array1<float>& dy = w.DVARY;
  for (auto [s, d] : {std::pair<Array2<float>*, Array2<float>*>{&w.SXX, &w.SXXX}, {&w.SXY, &w.SXYX}}) {
    const Array2<float>& S = *s;
    Array2<float>& D = *d;
    for (int j = 1; j <= nj; ++j) {
      D(1, j) = (-3.0f * S(1, j) + 4.0f * S(2, j) - S(3, j)) / (dx(1) + dx(2));
      D(ni, j) = (3.0f * S(ni, j) - 4.0f * S(ni - 1, j) + S(ni - 2, j)) / (dx(ni - 1) + dx(ni));
      for (int i = 2; i <= ni - 1; ++i) D(i, j) = (S(i + 1, j) - S(i - 1, j)) / centre_span(dx, i);
    }
  }
  for (auto [s, d] : {std::pair<Array2<float>*, Array2<float>*>{&w.SXY, &w.SXYY}, {&w.SYY, &w.SYYY}}) {
    const Array2<float>& S = *s;
    Array2<float>& D = *d;
    for (int j = 2; j <= nj - 1; ++j)
      for (int i = 1; i <= ni; ++i) D(i, j) = (S(i, j + 1) - S(i, j - 1)) / centre_span(dy, j);
  }
  for (Array2<float>* d : {&w.SXXX, &w.SXYY, &w.SYYY, &w.SXYX})
    for (int i = 1; i <= ni; ++i) {
      (*d)(i, 1) = (*d)(i, 2);
      (*d)(i, nj) = (*d)(i, nj - 1);
    }
}

// The forcing of every wet cell; next to land (a side neighbour dry, or else a diagonal
// one) its magnitude is held to 0.0005 of the cell's diagonal over the dry count.
void forcing(GLOBAL& w) {
  const int ni = w.NI, nj = w.NJ;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      if (w.D1(i, j) < 0.01f) {
        w.WXRS(i, j) = w.WYRS(i, j) = 0.0f;
        continue;
      }
      const float fx = -(w.SXXX(i, j) + w.SXYY(i, j)), fy = -(w.SXYX(i, j) + w.SYYY(i, j));
      w.WXRS(i, j) = fx;
      w.WYRS(i, j) = fy;
      const int ip = std::min(i + 1, ni), im = std::max(i - 1, 1), jp = std::min(j + 1, nj), jm = std::max(j - 1, 1);
      auto land = [&](int a, int b) { return w.D1(a, b) <= 0.0f ? 1 : 0; };
      int n = land(ip, j) + land(im, j) + land(i, jp) + land(i, jm);
      if (n == 0) n = land(ip, jp) + land(ip, jm) + land(im, jp) + land(im, jm);
      if (n >= 1) {
        const float dx = w.DVARX(i), dy = w.DVARY(j);
        const float s = 0.0005f * std::sqrt(dx * dx + dy * dy) / static_cast<float>(n) /
                        std::sqrt(fx * fx + 1.0e-10f + fy * fy);
        if (s < 1.0f) {
          w.WXRS(i, j) = fx * s;
          w.WYRS(i, j) = fy * s;
        }
      }
    }
}

// A vector field (x, y) of the grid turned through 180 degrees into the frame of the
// second pass, in which both axes reverse: (x, y) at (i, j) goes to (-x, -y) at
// (NI + 1 - i, NJ + 1 - j). ex, ey (NI x NJ) are the work.
void turn_into_second_pass(const GLOBAL& w, Array2<float>& x, Array2<float>& y, Array2<float>& ex,
                           Array2<float>& ey) {
  const int ni = w.NI, nj = w.NJ;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      ex(i, j) = -x(i, j);
      ey(i, j) = -y(i, j);
    }
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      x(i, j) = ex(ni + 1 - i, nj + 1 - j);
      y(i, j) = ey(ni + 1 - i, nj + 1 - j);
    }
}

}  // namespace

void RSTRESS(Model& m) {
  GLOBAL& w = m.wave;
  const int ni = w.NI, nj = w.NJ;
  assert(ni >= 3 && nj >= 3 && ni <= 2500 && nj <= 2500);
  // Work of the call, sized to the grid.
  Array2<float> SR(ni + 1, nj + 1, 0.0f);
  if (w.ibk > 1 && w.iroll != 0) roller(w, SR);
  stress_gradients(w);

  // The first pass's turned forcing, kept for the second.
  Array2<float> EXX, EYY;
  if (w.NPASS == 1 || w.NPASS == 2) {
    EXX.allocate(ni, nj, 0.0f);
    EYY.allocate(ni, nj, 0.0f);
  }
  if (w.NPASS == 2)
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        EXX(i, j) = w.WXRS(i, j);
        EYY(i, j) = w.WYRS(i, j);
      }
  forcing(w);

  if (w.NPASS == 1) {
    turn_into_second_pass(w, w.WXRS, w.WYRS, EXX, EYY);
  } else if (w.NPASS == 2) {
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        w.WXRS(i, j) += EXX(i, j);
        w.WYRS(i, j) += EYY(i, j);
      }
  }
}

void DISSIP(Model& m, int i) {
  GLOBAL& w = m.wave;
  const int nj = w.NJ;
  assert(nj <= 2500 && i >= 1 && i <= w.NI);
  if (nj < 3) return;
  Array1<float> EXX(nj, 0.0f), EYY(nj, 0.0f);
  for (int j = 2; j <= nj - 1; ++j) {
    float F = 0.0f;
    const float th = w.DMNJ(j);
    if (w.D1(i, j) > 0.001f) {
      const float h = row_depth(w, i, j, 0.001f);
      // The bin of the mean direction, held to the bins in use.
      int k = static_cast<int>((w.halfpi - w.DTH + th) / w.DTH + 1.5f);
      k = std::clamp(k, 1, w.ND);
      const float wk = w.WK2(j, w.IFP, k);
      F = w.halfpi * w.H13(i, j) * w.H13(i, j) / w.T13(i, j) / wk *
          (0.25f * h * wk / std::sinh(std::min(2.0f * wk * h, 10.0f)) + 0.125f);
    }
    if (w.NPASS <= 1) {
      w.EX(i, j) = F * std::cos(th);
      w.EY(i, j) = F * std::sin(th);
    } else {
      w.EX(i, j) += F * std::cos(th);
      w.EY(i, j) += F * std::sin(th);
    }
    EXX(j) = w.EX(i, j);
    EYY(j) = w.EY(i, j);
  }
  EXX(1) = EXX(2);
  EYY(1) = EYY(2);
  EXX(nj) = EXX(nj - 1);
  EYY(nj) = EYY(nj - 1);
  for (int j = 2; j <= nj - 1; ++j) {
    w.EX(i, j) = (EXX(j - 1) + EXX(j) + EXX(j + 1)) / 3.0f;
    w.EY(i, j) = (EYY(j - 1) + EYY(j) + EYY(j + 1)) / 3.0f;
  }
  w.EX(i, 1) = w.EX(i, 2);
  w.EY(i, 1) = w.EY(i, 2);
  w.EX(i, nj) = w.EX(i, nj - 1);
  w.EY(i, nj) = w.EY(i, nj - 1);
}

void DFDS(Model& m) {
  GLOBAL& w = m.wave;
  const int ni = w.NI, nj = w.NJ;
  assert(ni >= 3 && nj >= 3 && ni <= 2500 && nj <= 2500);
  for (int j = 2; j <= nj - 1; ++j)
    for (int i = 1; i <= ni; ++i) w.DISS(i, j) = std::min(w.DISS(i, j), 0.0f);
  for (int i = 1; i <= ni; ++i) {
    w.DISS(i, 1) = w.DISS(i, 2);
    w.DISS(i, nj) = w.DISS(i, nj - 1);
  }
  if (w.NPASS != 1) return;
  Array2<float> EXX(ni, nj, 0.0f), EYY(ni, nj, 0.0f);
  turn_into_second_pass(w, w.EX, w.EY, EXX, EYY);
}
