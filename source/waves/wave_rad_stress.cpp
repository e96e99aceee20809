// Radiation stresses of linear waves and their divergence on the wave grid and on the
// flow cells.
#include "waves/wave_rad_stress.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "derivatives/der_lib.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "waves/wave_stokes.h"

namespace {

constexpr float TWO_PI = 6.2831855f;

// The three stresses of energy E (or E over density) along (cx, cy) at relative depth kh.
void stresses(float kh, float E, float cx, float cy, float& sxx, float& syy, float& sxy) {
  kh = std::min(kh, 10.0f);
  const float n = kh / std::sinh(2.0f * kh) + 0.5f;
  sxx = ((cx * cx + 1.0f) * n - 0.5f) * E;
  syy = ((cy * cy + 1.0f) * n - 0.5f) * E;
  sxy = n * E * cx * cy;
}

// One parallel region over the wave grid, columns i shared out statically: `point`(i, j,
// h, k) for every point at least 0.01 m deep, then, once every point is done,
// `divergence`(i, j, ip, im, jp, jm) with the neighbours clipped to the grid (central
// differences inside, one-sided on the edge lines over the spacings D2X, D2Y).
template <class Point, class Divergence>
void points_then_divergence(const Model& m, Point point, Divergence divergence) {
  const int ni = m.steer.NI, nj = m.steer.NJ;
  const FLOW_WAVEGRID_DEF& f = m.flwav;
#pragma omp parallel
  {
#pragma omp for schedule(static)
    for (int i = 1; i <= ni; ++i)
      for (int j = 1; j <= nj; ++j) {
        const float h = f.HWAVE(i, j);
        if (h < 0.01f) continue;
        point(i, j, h, WAVEGRID_POINT_WAVENUMBER(m, i, j));
      }
#pragma omp for schedule(static)
    for (int i = 1; i <= ni; ++i) {
      const int ip = std::min(i + 1, ni), im = std::max(i - 1, 1);
      for (int j = 1; j <= nj; ++j) divergence(i, j, ip, im, std::min(j + 1, nj), std::max(j - 1, 1));
    }
  }
}

}  // namespace

void WAVE_RAD_STRESS(Model& m) {
  const int ni = m.steer.NI, nj = m.steer.NJ;
  if (ni < 1 || nj < 1) return;
  WAVE_WAVEGRID_DEF& w = m.wavwav;
  const ROL_DEF& r = m.rol;
  const float g = m.flow.GRAV, rho = m.flow.RHOW;
  Array2<float> sxx(ni, nj, 0.0f), syy(ni, nj, 0.0f), sxy(ni, nj, 0.0f);
  points_then_divergence(
      m,
      [&](int i, int j, float h, float k) {
        const float H = w.WHEIGHT(i, j);
        stresses(k * h, g * 0.0625f * H * H * rho, w.WCOS(i, j), w.WSIN(i, j), sxx(i, j), syy(i, j), sxy(i, j));
      },
      [&](int i, int j, int ip, int im, int jp, int jm) {
        w.WXRS1(i, j) = -((sxx(ip, j) - sxx(im, j)) / r.D2X(i) + (sxy(i, jp) - sxy(i, jm)) / r.D2Y(j)) / rho;
        w.WYRS1(i, j) = -((syy(i, jp) - syy(i, jm)) / r.D2Y(j) + (sxy(ip, j) - sxy(im, j)) / r.D2X(i)) / rho;
      });
}

void WAVE_DISSIPATION(Model& m) {
  const int ni = m.steer.NI, nj = m.steer.NJ;
  if (ni < 1 || nj < 1) return;
  WAVE_WAVEGRID_DEF& w = m.wavwav;
  const ROL_DEF& r = m.rol;
  const float g = m.flow.GRAV, rho = m.flow.RHOW;
  Array2<float> ecg(ni, nj, 0.0f);
  points_then_divergence(
      m,
      // Energy flux E C n of linear waves, E = rho g H^2 / 16.
      [&](int i, int j, float h, float k) {
        const float kh = k * h, c = (TWO_PI / k) / w.WPERIOD(i, j);
        const float H = w.WHEIGHT(i, j);
        ecg(i, j) = c * (kh / std::sinh(2.0f * kh) + 0.5f) * (rho * 0.0625f * g * H * H);
      },
      // The flux lost along the rays is the breaking dissipation where the waves break.
      [&](int i, int j, int ip, int im, int jp, int jm) {
        const float d = -(ecg(ip, j) - ecg(im, j)) / r.D2X(i) - (ecg(i, jp) - ecg(i, jm)) / r.D2Y(j);
        w.WDISS(i, j) = std::max(w.WDISS(i, j), std::fabs(d)) * w.WIBR(i, j);
      });
}

void WAVE_RAD_STRESS_FL(Model& m) {
  const GEO_DEF& geo = m.geo;
  const FLOW_DEF& f = m.flow;
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  const int n = geo.NCELLS, nd = geo.NCELLSD;
  const float g = f.GRAV;
  Array1<float> sxx(nd, 0.0f), syy(nd, 0.0f), sxy(nd, 0.0f);
  for (int i = 1; i <= n; ++i) {
    // A cell without a wave length counts as deep water.
    const float kh = w.WLEN(i) > 0.0f ? TWO_PI / w.WLEN(i) * f.H(i) : 10.0f;
    stresses(kh, 0.0625f * g * w.WHGT(i) * w.WHGT(i), w.WUNITX(i), w.WUNITY(i), sxx(i), syy(i), sxy(i));
  }
  // Ghost cells beyond boundary faces hold their cell's stresses.
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= geo.NCFACE(i); ++k) {
      const int nb = geo.CELL2CELL(k, i);
      if (nb > n && nb <= nd) {
        sxx(nb) = sxx(i);
        syy(nb) = syy(i);
        sxy(nb) = sxy(i);
      }
    }
  const GRAD_OPERATOR& op = m.der.GRADOP_ALL;
  int bad = 0, first = 0;
  for (int i = 1; i <= n; ++i) {
    w.WAVESTRX(i) = -(DX2D(op, i, sxx) + DY2D(op, i, sxy));
    w.WAVESTRY(i) = -(DX2D(op, i, sxy) + DY2D(op, i, syy));
    const float fx = w.WAVESTRX(i), fy = w.WAVESTRY(i);
    if (!std::isfinite(fx) || !std::isfinite(fy) || std::fabs(fx) > 10.0f || std::fabs(fy) > 10.0f) {
      if (bad++ == 0) first = i;
    }
  }
  if (bad > 0)
    DIAG_PRINT_WARNING("Wave forcing not finite or above 10 m^2/s^2 in " + std::to_string(bad) + " cells",
                       "  First cell: " + std::to_string(first) + ", depth " + std::to_string(f.H(first)) +
                           " m, wave height " + std::to_string(w.WHGT(first)) + " m, length " +
                           std::to_string(w.WLEN(first)) + " m");
}
