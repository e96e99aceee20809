// Wind stress at the cells as the momentum equations take it, for output.
#include "meteorological/met_cell_stress.h"

#include "model/model.h"

bool MET_CELL_STRESS(const Model& m, Array1<float>& tx, Array1<float>& ty) {
  const MET_DEF& t = m.met;
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const bool curve = t.WNDCURVE;
  const bool cells = (t.WNDFIELD || t.METSTAWIND) && t.UWIND.allocated();
  if (!curve && !cells) return false;
  tx.fill(0.0f);
  ty.fill(0.0f);
  if (t.WNDLAGR == 1) {
    if (!t.CDWNDAREAP.allocated()) return true;
    const bool waves = f.US.allocated() && f.VS.allocated();
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= g.NCELLS; ++i) {
      const float cd = t.CDWNDAREAP(i) / g.AREAP(i);
      const float us = waves ? f.US(i) : 0.0f, vs = waves ? f.VS(i) : 0.0f;
      tx(i) = cd * ((curve ? t.UWNDCRV : t.UWIND(i)) - f.U(i) + us);
      ty(i) = cd * ((curve ? t.VWNDCRV : t.VWIND(i)) - f.V(i) + vs);
    }
  } else if (curve) {
    for (int i = 1; i <= g.NCELLS; ++i) {
      tx(i) = t.TAUXCRV;
      ty(i) = t.TAUYCRV;
    }
  } else if (t.TAUWINDX.allocated()) {
    for (int i = 1; i <= g.NCELLS; ++i) {
      tx(i) = t.TAUWINDX(i);
      ty(i) = t.TAUWINDY(i);
    }
  }
  return true;
}
