// The set-up correction along the water-level strings: a one-dimensional flow along
// each corrected string, one unit discharge per link of two consecutive cells,
// driven by the level slope along the link and the wave forcing along it, damped by
// quadratic friction. The volume a link carries in a step moves from one of its cells
// to the other as set-up, which the level update of the next step adds to the
// prescribed levels of the string.
//
//   QN = (Q + DT (S + F)) / (1 + 0.02 DT |Q| / hm^2),   V = DT QN WDTH
//
// full depth (single and tidal strings): S = g hm (eta2 - eta1) / DEL over the cell
// levels, hm the mean of the two depths; set-up depth (multiple strings): only the
// difference of the two set-ups drives the link, S = g hm (e2 - e1) / DEL with the
// depths hA, hB of the mean depth without set-up plus each cell's set-up. Every link
// moves volume from one cell to the other, so the set-up times cell area sums to zero
// over a string.
#include <algorithm>
#include <cmath>

#include "explicit/exp_step.h"
#include "model/model.h"

namespace {

// Friction coefficient of the along-string discharge.
constexpr double ALONG_FRICTION = 0.02;

// One pass over the links of a string in increasing order: each link sees the set-up
// the link before it changed in the same step.
void links(Model& m, WABC_RECORD& r, const Array1<int>& cells, int n, bool setup_depth) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  const double dt = m.exp.dtexp, grav = f.GRAV;
  const float hdry = m.exp.hdry;
  const int nlinks = std::min(n, r.ETA.ubound()) - 1;
  for (int j = 1; j <= nlinks; ++j) {
    const int c1 = cells(j), c2 = cells(j + 1);
    // Two cells that are not side neighbours (a repeated cell included) have no link.
    const int fc = r.CELL(j);
    if (fc == 0 || c1 == c2) continue;
    const float h1 = f.ETA(c1) - g.ZB(c1), h2 = f.ETA(c2) - g.ZB(c2);
    const float force = static_cast<float>(r.SGN(j)) * (r.RAD(j) == 1 ? w.WAVESTRX(fc) : w.WAVESTRY(fc));
    double hm = 0.0, s = 0.0;
    if (setup_depth) {
      const double e1 = r.ETA(j), e2 = r.ETA(j + 1);
      const double h0 = 0.5 * ((h1 - e1) + (h2 - e2));
      const double ha = h0 + e1, hb = h0 + e2;
      hm = 0.5 * (ha + hb);
      s = -0.5 * grav * (ha * ha - hb * hb) / r.DEL(j);
    } else {
      hm = 0.5 * (static_cast<double>(h1) + h2);
      s = -0.5 * grav *
          (static_cast<double>(h1) * h1 - static_cast<double>(h2) * h2 -
           (static_cast<double>(g.ZB(c2)) - g.ZB(c1)) * (static_cast<double>(h1) + h2)) /
          r.DEL(j);
    }
    // A link without water carries nothing (the friction term has no depth to act on).
    float qn = 0.0f;
    if (hm > 0.0) {
      const double q = r.Q(j);
      qn = static_cast<float>((q + dt * (s + force)) / (1.0 + ALONG_FRICTION * dt * std::fabs(q) / (hm * hm)));
    }
    // No flow out of a dry cell: positive discharge runs from c2 into c1.
    const bool dry1 = h1 <= hdry, dry2 = h2 <= hdry;
    if ((dry1 && dry2) || (dry1 && qn < 0.0f) || (dry2 && qn > 0.0f)) qn = 0.0f;
    r.QN(j) = qn;
    r.Q(j) = qn;
    const float v = static_cast<float>(dt) * qn * r.WDTH(j);
    r.ETA(j) += v / (g.DX(c1) * g.DY(c1));
    r.ETA(j + 1) -= v / (g.DX(c2) * g.DY(c2));
  }
}

void string_links(Model& m, Array1<WABC_RECORD>& recs, int i, const Array1<int>& cells, int n, bool setup_depth) {
  if (!recs.allocated() || i > recs.ubound()) return;
  links(m, recs(i), cells, n, setup_depth);
}

}  // namespace

void UPDATE_WABC(Model& m) {
  EXP_BNDCOND_DEF& x = m.expbnd;
  if (!(x.WABC || m.met.WNDCURVE || m.met.WNDFIELD)) return;
  const BND_DEF& b = m.bnd;
  for (int i = 1; i <= b.NHSTR; ++i) string_links(m, x.SWABC, i, b.H_STR(i).CELLS, b.H_STR(i).NCELLS, false);
  // The first tidal string only.
  if (b.NTHSTR >= 1) string_links(m, x.TWABC, 1, b.TH_STR(1).CELLS, b.TH_STR(1).NCELLS, false);
  for (int i = 1; i <= b.NMHSTR; ++i) string_links(m, x.MWABC, i, b.MH_STR(i).CELLS, b.MH_STR(i).NCELLS, true);
}
