// Cross-diffusion of the horizontal viscous stresses.
//
// The depth-averaged viscous terms hold, besides the face diffusion of u and v, the
// cross derivatives
//   u: d/dx(nu h du/dx) + d/dy(nu h dv/dx),   v: d/dx(nu h du/dy) + d/dy(nu h dv/dy),
// which FLOW_CROSSDIFF adds, times the cell area, to the explicit sources SU and SV.
// The outer derivatives are taken with the x and y stencils of the flow gradient
// operator; a stencil member outside the active wet cells contributes the cell's own
// value. With card CROSS_DIFFUSION ON the implicit step calls it in every outer
// iteration, after the momentum assembly; its work arrays are allocated at set-up.
#include "flow/flow_imp_conv.h"
#include "model/model.h"
#include "utilities/omp_team.h"

void FLOW_CROSSDIFF(Model& m) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const GRAD_OPERATOR& op = m.der.GRADOP_WET;
  const int n = g.NCELLS;
  // Sized by the set-up of a run with the card on; a call without it sizes them here.
  for (Array1<float>* a : {&f.VHUX, &f.VHVX, &f.VHUY, &f.VHVY})
    if (a->size() < n) a->allocate(n, 0.0f);
  Array1<float>&vhux = f.VHUX, &vhvx = f.VHVX, &vhuy = f.VHUY, &vhvy = f.VHVY;

#pragma omp parallel num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
    // Stresses nu h grad(u), nu h grad(v) of the active cells.
#pragma omp for schedule(static)
    for (int i = 1; i <= n; ++i) {
      const float q = f.VIS(i) * f.H(i);
      vhux(i) = q * f.DUX(i);
      vhvx(i) = q * f.DVX(i);
      vhuy(i) = q * f.DUY(i);
      vhvy(i) = q * f.DVY(i);
    }
    // Their divergence: stencil sums, with the cell's own value for members that are
    // ghosts or dry.
#pragma omp for schedule(static)
    for (int i = 1; i <= n; ++i) {
      float dx_ux = 0.0f, dx_uy = 0.0f, dy_vx = 0.0f, dy_vy = 0.0f;
      for (int s = 1; s <= op.NCX(i); ++s) {
        const int j = op.ICX(s, i);
        const int c = (j <= n && f.IWET(j) != 0) ? j : i;
        dx_ux += op.WCX(s, i) * vhux(c);
        dx_uy += op.WCX(s, i) * vhuy(c);
      }
      for (int s = 1; s <= op.NCY(i); ++s) {
        const int j = op.ICY(s, i);
        const int c = (j <= n && f.IWET(j) != 0) ? j : i;
        dy_vx += op.WCY(s, i) * vhvx(c);
        dy_vy += op.WCY(s, i) * vhvy(c);
      }
      f.SU(i) += g.AREAP(i) * (dx_ux + dy_vx);
      f.SV(i) += g.AREAP(i) * (dx_uy + dy_vy);
    }
  }
}

void FLOW_PRED(Model&) {}
