// The Stokes correction of the wave forcing on the wave grid: the momentum the wave mass
// flux carries, h Us Us, h Us Vs, h Vs Vs with (Us, Vs) = E / (rho c h) (cos, sin), and
// the divergence of that flux taken off the forcing at the interior points. Direction,
// current and forcing all stand on the wave grid's axes (i along x, j along y), the
// axes of the spacings D2X, D2Y, whatever corner the wave run solved from.
#include "waves/wave_stokes.h"

#include <cmath>

#include "model/model.h"
#include "waves/wave_solution.h"

float WAVEGRID_POINT_WAVENUMBER(const Model& m, int i, int j) {
  const WAVE_WAVEGRID_DEF& w = m.wavwav;
  const FLOW_WAVEGRID_DEF& f = m.flwav;
  const float theta = std::atan2(w.WSIN(i, j), w.WCOS(i, j));
  float c = 0.0f, cg = 0.0f, sigr = 0.0f, k = 0.0f;
  WCCG(theta, f.HWAVE(i, j), f.UWAVE(i, j), f.VWAVE(i, j), 6.2831855f / w.WPERIOD(i, j), c, cg, sigr, k);
  return k;
}

void STOKES_STRESS(Model& m) {
  const int ni = m.steer.NI, nj = m.steer.NJ;
  if (ni < 1 || nj < 1) return;
  WAVE_WAVEGRID_DEF& w = m.wavwav;
  const FLOW_WAVEGRID_DEF& f = m.flwav;
  const ROL_DEF& r = m.rol;
  const float g = m.flow.GRAV, rho = m.flow.RHOW;
  Array2<float> sxx, sxy, syy;
  sxx.allocate(ni, nj, 0.0f);
  sxy.allocate(ni, nj, 0.0f);
  syy.allocate(ni, nj, 0.0f);
  for (int i = 1; i <= ni; ++i)
    for (int j = 1; j <= nj; ++j) {
      const float h = f.HWAVE(i, j), hw = w.WHEIGHT(i, j);
      if (h < 0.01f || hw < 0.0001f) continue;
      const float per = w.WPERIOD(i, j);
      const float k = WAVEGRID_POINT_WAVENUMBER(m, i, j);
      const float cw = (6.2831855f / k) / per;
      const float e = g * 0.0625f * hw * hw * rho;
      const float us = w.WCOS(i, j) * e / (cw * h * rho), vs = e * w.WSIN(i, j) / (cw * h * rho);
      sxx(i, j) = h * us * us;
      sxy(i, j) = h * us * vs;
      syy(i, j) = h * vs * vs;
    }
  for (int i = 2; i <= ni - 1; ++i)
    for (int j = 2; j <= nj - 1; ++j) {
      w.WXRS1(i, j) -= (sxx(i + 1, j) - sxx(i - 1, j)) / r.D2X(i);
      w.WXRS1(i, j) -= (sxy(i, j + 1) - sxy(i, j - 1)) / r.D2Y(j);
      w.WYRS1(i, j) -= (syy(i, j + 1) - syy(i, j - 1)) / r.D2Y(j);
      w.WYRS1(i, j) -= (sxy(i + 1, j) - sxy(i - 1, j)) / r.D2X(i);
    }
}
