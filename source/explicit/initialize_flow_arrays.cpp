// Flow arrays of an explicit run on a Cartesian grid, and the starting state both grid
// kinds share.
//
// The explicit Cartesian step keeps a cell's x unit discharge on its west face and its
// y unit discharge on its south face. A dummy cell mirrors the one active cell it lies
// beyond: its level and bed are that cell's, so that a wall face carries no surface
// slope. A run starts from rest at 0 m, or from the levels and currents of an initial
// condition or hot start; a cell whose bed lies within 0.9 hdry of the level starts
// with a film of 0.9 hdry, just under the wet/dry depth.
#include <algorithm>
#include <string>

#include "explicit/exp_flow_arrays.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

void cells(int n, float v, std::initializer_list<Array1<float>*> arrays) {
  for (Array1<float>* a : arrays) a->allocate(n, v);
}

// Dummy cell NCELLS + j lies beyond exactly one face of one active cell, which
// LINKTODUMMIES(j) holds.
void dummy_links(Model& m) {
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS, nd = g.NCELLSD;
  if (g.CELL2CELL.size1() < 4)
    DIAG_PRINT_ERROR("The explicit solver needs four faces per cell on a Cartesian grid");
  Array1<int>& link = m.exp.LINKTODUMMIES;
  link.allocate(nd - nc, 0);
  for (int i = 1; i <= nc; ++i)
    for (int k = 1; k <= 4; ++k) {
      const int nb = g.CELL2CELL(k, i);
      if (nb < 1 || nb > nd)
        DIAG_PRINT_ERROR("Grid connectivity out of range", "  Cell " + fmt_i0(i) + ", side " + fmt_i0(k) +
                                                               ": neighbour " + fmt_i0(nb) + " not in 1.." + fmt_i0(nd));
      if (nb <= nc) continue;
      int& owner = link(nb - nc);
      if (owner != 0)
        DIAG_PRINT_ERROR("Dummy cell beyond two faces", "  Dummy cell " + fmt_i0(nb) + " lies beyond cell " +
                                                             fmt_i0(owner) + " and cell " + fmt_i0(i));
      owner = i;
    }
  for (int j = 1; j <= nd - nc; ++j)
    if (link(j) == 0) DIAG_PRINT_ERROR("Dummy cell beyond no active cell", "  Dummy cell " + fmt_i0(nc + j));
}

// Advection corners: a cell whose north side is open while its north-west diagonal is
// active; the place north of it stands for two dummy cells, its own north dummy n and
// the east dummy e of the north-west cell.
void advection_corners(Model& m) {
  const GEO_DEF& g = m.geo;
  EXP_GLOBAL_DEF& e = m.exp;
  const int nc = g.NCELLS;
  auto corner = [&](int i, int row[4]) {
    const int n = g.CELL2CELL(1, i);
    if (n <= nc) return false;
    const int w = g.CELL2CELL(4, i);
    if (w > nc) return false;
    const int nw = g.CELL2CELL(1, w);
    if (nw > nc) return false;
    const int east = g.CELL2CELL(2, nw);
    if (east <= nc) return false;
    row[0] = n, row[1] = east, row[2] = i, row[3] = nw;
    return true;
  };
  e.nfgacells = 0;
  if (!e.adv_on) return;
  int row[4];
  int count = 0;
  for (int i = 1; i <= nc; ++i) count += corner(i, row) ? 1 : 0;
  if (count == 0) return;
  e.FG_A_CELLS.allocate(count, 4, 0);
  for (int i = 1; i <= nc; ++i) {
    if (!corner(i, row)) continue;
    ++e.nfgacells;
    for (int k = 0; k < 4; ++k) e.FG_A_CELLS(e.nfgacells, k + 1) = row[k];
  }
}

// Mixing edges: a cell whose south or west neighbour, or the cell diagonally south-west
// of it by either path, is a dummy cell.
void mixing_edges(Model& m) {
  const GEO_DEF& g = m.geo;
  EXP_GLOBAL_DEF& e = m.exp;
  const int nc = g.NCELLS;
  auto edge = [&](int i) {
    const int s = g.CELL2CELL(3, i), w = g.CELL2CELL(4, i);
    if (s > nc || w > nc) return true;
    return g.CELL2CELL(4, s) > nc || g.CELL2CELL(3, w) > nc;
  };
  int count = 0;
  for (int i = 1; i <= nc; ++i) count += edge(i) ? 1 : 0;
  e.nfgmcells = count;
  e.FG_M_CELLS.allocate(count, 0);
  int n = 0;
  for (int i = 1; i <= nc; ++i)
    if (edge(i)) e.FG_M_CELLS(++n) = i;
}

}  // namespace

ExpStartState EXP_START_STATE(const Model& m) {
  ExpStartState s;
  s.continued = !m.hot.COLD_START;
  if (!s.continued) return s;
  const FLOW_DEF& f = m.flow;
  // The shared set-up marks -999 in the levels of every cell its wetting rules dry,
  // isolated cells, dead ends and narrow strips among them; a cell deeper than the
  // explicit wet/dry depth takes the level of its pressure, the level read.
  s.eta = f.ETA;
  const int n = std::min({s.eta.size(), f.P.size(), m.geo.ZB.size()});
  for (int i = 1; i <= n; ++i) {
    const float level = f.P(i) * f.GRAVINV;
    if (level - m.geo.ZB(i) > m.exp.hdry) s.eta(i) = level;
  }
  s.u = f.U;
  s.v = f.V;
  s.wet = f.IWET;
  const int nd = m.geo.NCELLSD;
  if (s.eta.size() < nd || s.u.size() < nd || s.v.size() < nd || s.wet.size() < nd)
    DIAG_PRINT_ERROR("The initial state of the explicit run is incomplete", "  Levels, velocities and wet flags of " +
                                                                                fmt_i0(nd) + " cells are needed");
  return s;
}

void EXP_START_LEVELS(Model& m, const ExpStartState& s) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  EXP_GLOBAL_DEF& e = m.exp;
  const int nd = g.NCELLSD;
  f.ETA.allocate(nd, 0.0f);
  if (s.continued)
    for (int i = 1; i <= nd; ++i) f.ETA(i) = s.eta(i);
  f.IWET.allocate(nd, 1);
  // The film: a threshold and a level of 0.9 hdry; a depth that is no number stays.
  const float t = 0.9f * e.hdry;
  const double film = 0.9 * static_cast<double>(e.hdry);
  int nfilm = 0;
  double held = 0.0, added = 0.0;  // water of the films over the beds, and what the start adds (m3)
  for (int i = 1; i <= g.NCELLS; ++i) {
    if (!(f.ETA(i) - g.ZB(i) <= t)) continue;
    const double zb = g.ZB(i), area = static_cast<double>(g.DX(i)) * g.DY(i);
    const double before = std::max(static_cast<double>(f.ETA(i)), zb);
    f.ETA(i) = static_cast<float>(zb + film);
    ++nfilm;
    held += area * (static_cast<double>(f.ETA(i)) - zb);
    added += area * std::max(0.0, static_cast<double>(f.ETA(i)) - before);
  }
  // The films are water: once a cell wets, its film joins the flow.
  if (nfilm > 0)
    DIAG_PRINT_WARNING("The explicit start gives " + fmt_i0(nfilm) + " dry cells a film of " + fmt_f_wide(film, 1, 4) +
                           " m, 0.9 times the drying depth (DRYING_DEPTH)",
                       "  The films hold " + fmt_f_wide(held, 1, 1) + " m^3 of water, " + fmt_f_wide(added, 1, 1) +
                           " m^3 more than the starting levels,",
                       "  which joins the flow where the cells wet");
  // A cell starts wet where it is deeper than the wet/dry depth, as the level update
  // decides it at every step, so that the output of the start shows the same cells dry.
  for (int i = 1; i <= g.NCELLS; ++i) f.IWET(i) = f.ETA(i) - g.ZB(i) <= e.hdry ? 0 : 1;
  e.ETAN = f.ETA;
}

float EXP_START_DISCHARGE(const Model& m, const ExpStartState& s, int a, int b, bool xdir) {
  const int nc = m.geo.NCELLS;
  if (!s.continued || a < 1 || b < 1 || a > nc || b > nc) return 0.0f;
  if (s.wet(a) != 1 || s.wet(b) != 1) return 0.0f;
  const Array1<float>& zb = m.geo.ZB;
  const Array1<float>& vel = xdir ? s.u : s.v;
  return 0.5f * (vel(a) * (s.eta(a) - zb(a)) + vel(b) * (s.eta(b) - zb(b)));
}

void EXP_FORCING_ARRAYS(Model& m) {
  const int nd = m.geo.NCELLSD;
  for (Array1<float>* a : {&m.met.PRESSATM, &m.wavfl.WAVESTRX, &m.wavfl.WAVESTRY, &m.met.TAUWINDX, &m.met.TAUWINDY})
    if (!a->allocated()) a->allocate(nd, 0.0f);
  // The cells of the advection check, for both grid kinds.
  m.exp.ADVECT_OVER.allocate(std::max(m.geo.NCELLS, 0), 0);
}

void INITIALIZE_FLOW_ARRAYS(Model& m) {
  GEO_DEF& g = m.geo;
  EXP_GLOBAL_DEF& e = m.exp;
  const int nc = g.NCELLS, nd = g.NCELLSD;
  const ExpStartState start = EXP_START_STATE(m);

  dummy_links(m);
  cells(nd, 0.0f, {&e.QX, &e.QXN, &e.QY, &e.QYN, &e.UE, &e.VE, &e.CRESTX, &e.CRESTY, &e.ADVECTX, &e.ADVECTY});
  cells(nd, 0.005f, {&e.CDX, &e.CDY});
  e.RHOPRIM.allocate(nd, 1.0f);
  // The face-flux arrays serve the momentum terms and the salinity balance.
  if (e.adv_on || e.mix_on || m.sal.SALTRANS || m.sed.CALC_SEDIMENT_TRANSPORT)
    cells(nd, 0.0f, {&e.FUU, &e.FUV, &e.GVV, &e.GVU});

  EXP_START_LEVELS(m, start);
  FLOW_DEF& f = m.flow;
  for (int j = 1; j <= nd - nc; ++j) {
    const int c = e.LINKTODUMMIES(j);
    f.ETA(nc + j) = f.ETA(c);
    e.ETAN(nc + j) = e.ETAN(c);
    g.ZB(nc + j) = g.ZB(c);
  }
  // A continued run carries its currents across the west and south faces of each cell.
  for (int i = 1; i <= nc; ++i) {
    e.QX(i) = e.QXN(i) = EXP_START_DISCHARGE(m, start, i, g.CELL2CELL(4, i), true);
    e.QY(i) = e.QYN(i) = EXP_START_DISCHARGE(m, start, i, g.CELL2CELL(3, i), false);
  }

  advection_corners(m);
  mixing_edges(m);
  EXP_FORCING_ARRAYS(m);
}
