// Surface stress and depth-mean vertical eddy viscosity of the quasi-3D formulas.
#include "quasi3d/q3d_lib.h"

#include <cmath>

#include "meteorological/met_cell_stress.h"
#include "model/model.h"

void SURFACE_WINDWAVE_STRESS(const Model& m, int i, float& tx, float& ty, float& us) {
  const FLOW_DEF& f = m.flow;
  const float g = f.GRAV;
  tx = ty = 0.0f;
  // Breaking waves: the dissipation the roller does not keep, and the roller's own.
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  if (m.tav.noptset >= RUNMODE_FLOW_WAVE_INLINE && w.WHGT.allocated() && w.WUNITX.allocated() && f.H(i) > 0.0f) {
    const float c = 0.5f * w.WHGT(i) / std::sqrt(2.0f) / f.H(i);
    const float ssr = w.SSR.allocated() ? w.SSR(i) : 0.0f;
    const float diss = w.WAVEDISS.allocated() ? w.WAVEDISS(i) : 0.0f;
    const float D = g * m.rol.ROL_EFFCOEF * m.rol.ROL_DISSCOEF * ssr + (1.0f - m.rol.ROL_EFFCOEF) * diss;
    const float tw = m.q3d.EDDYVERT_EFF * D / std::sqrt(g * f.H(i));
    tx = w.WUNITX(i) * tw * c;
    ty = w.WUNITY(i) * tw * c;
  }
  // Wind: the meteorological block holds the stress over the water density.
  float wx = 0.0f, wy = 0.0f;
  MET_CELL_STRESS_AT(m, i, wx, wy);
  tx += wx * f.RHOW;
  ty += wy * f.RHOW;
  us = std::sqrt(std::sqrt(tx * tx + ty * ty) / f.RHOW);
}

float Q3D_EDDYVERT_MEAN(const Model& m, float h, float taub, float us) {
  const Q3D_DEF& q = m.q3d;
  return (q.EDDYVERT_CEL * std::sqrt(m.flow.GRAV * h) + q.EDDYVERT_SHEAR * (taub + us)) * h + q.EDDYVERT_BASE;
}
