// Wind stress at the cells as the momentum equations take it, for output and for the
// surface stress of the vertical mixing.
#include "meteorological/met_cell_stress.h"

#include "model/model.h"
#include "utilities/omp_team.h"

namespace {

bool has_wind(const MET_DEF& t, bool& curve) {
  curve = t.WNDCURVE;
  return curve || ((t.WNDFIELD || t.METSTAWIND) && t.UWIND.allocated());
}

// Stress of cell i; `curve` the uniform wind curve wins over cell winds.
void stress_at(const Model& m, bool curve, int i, float& tx, float& ty) {
  const MET_DEF& t = m.met;
  const FLOW_DEF& f = m.flow;
  tx = ty = 0.0f;
  if (t.WNDLAGR == 1) {
    if (!t.CDWNDAREAP.allocated()) return;
    const bool waves = f.US.allocated() && f.VS.allocated();
    const float cd = t.CDWNDAREAP(i) / m.geo.AREAP(i);
    const float us = waves ? f.US(i) : 0.0f, vs = waves ? f.VS(i) : 0.0f;
    tx = cd * ((curve ? t.UWNDCRV : t.UWIND(i)) - f.U(i) + us);
    ty = cd * ((curve ? t.VWNDCRV : t.VWIND(i)) - f.V(i) + vs);
  } else if (curve) {
    tx = t.TAUXCRV;
    ty = t.TAUYCRV;
  } else if (t.TAUWINDX.allocated()) {
    tx = t.TAUWINDX(i);
    ty = t.TAUWINDY(i);
  }
}

}  // namespace

bool MET_CELL_STRESS(const Model& m, Array1<float>& tx, Array1<float>& ty) {
  bool curve = false;
  if (!has_wind(m.met, curve)) return false;
  tx.fill(0.0f);
  ty.fill(0.0f);
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  for (int i = 1; i <= m.geo.NCELLS; ++i) stress_at(m, curve, i, tx(i), ty(i));
  return true;
}

void MET_CELL_STRESS_AT(const Model& m, int i, float& tx, float& ty) {
  bool curve = false;
  tx = ty = 0.0f;
  if (has_wind(m.met, curve)) stress_at(m, curve, i, tx, ty);
}
