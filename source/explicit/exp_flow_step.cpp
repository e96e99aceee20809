// The hydrodynamic step of the explicit solver: face velocities, momentum with its
// advection and mixing fluxes on Cartesian grids, wetting and drying of faces, water
// level by continuity and the end-of-step copy.
//
// The Cartesian grid is staggered: QX(i), UE(i) sit on the west face of cell i (shared
// with W = CELL2CELL(4,i)), QY(i), VE(i) on its south face (shared with S =
// CELL2CELL(3,i)); east and north faces of the grid are those of the dummy cells
// beyond them. The momentum of a face is advanced from the levels at the start of the
// step, the level from the new discharges (forward-backward in time), so a wave is
// stable while c dt sqrt(1/dx^2 + 1/dy^2) stays below 1 with c = sqrt(g h).
//
// Every loop writes only its own cell's or face's entries and reads values no loop of
// the same pass writes, so the results do not depend on the number of threads.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "boundaries/bnd_lib.h"
#include "explicit/exp_flow_terms.h"
#include "explicit/exp_step.h"
#include "explicit/exp_tel_faces.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

constexpr float LEVEL_LIMIT = 1000.0f;

// A real in free format without its surrounding blanks.
std::string real_text(float v) {
  std::string t = ld_real(v);
  const auto a = t.find_first_not_of(' ');
  const auto b = t.find_last_not_of(' ');
  return a == std::string::npos ? t : t.substr(a, b - a + 1);
}

// A discharge over a face depth; nothing where the face holds no water.
inline float velocity(float q, float h) { return h > 0.0f ? q / h : 0.0f; }

// Outflow rule of a face with cell a on its negative side and b on its positive side:
// flow may enter a dry cell but never leave one.
inline void outflow_rule(bool dry_a, bool dry_b, float& q) {
  if (dry_a && dry_b) q = 0.0f;
  else if (dry_a && q > 0.0f) q = 0.0f;
  else if (dry_b && q < 0.0f) q = 0.0f;
}

// The grid id of cell c for messages; a dummy cell goes by the active cell it mirrors.
int message_id(const Model& m, int c) {
  const int nc = m.geo.NCELLS;
  const EXP_GLOBAL_DEF& e = m.exp;
  if (c > nc) {
    if (m.geo.IGRIDTYPE == GRID_TELESCOPING) {
      for (int k = 1; k <= e.ndummylinks; ++k)
        if (e.LINKTODUMMIESTEL(2, k) == c) return BND_CELL_ID(m, e.LINKTODUMMIESTEL(1, k));
    } else if (c - nc <= e.LINKTODUMMIES.ubound()) {
      return BND_CELL_ID(m, e.LINKTODUMMIES(c - nc));
    }
  }
  return BND_CELL_ID(m, c);
}

// The level check before any discharge of the step is written: a level above the
// limit, or one that is no number, ends the run naming by its grid id the cell where the
// levels ran away: the first that is no number, else the highest (the lowest numbered
// of equals; active cells come before the dummies, which mirror them). A dry cell is
// left out: its level is the film on its own bed, and a bed above the limit is no
// divergence of the water.
void level_check(const Model& m) {
  const Array1<float>&eta = m.flow.ETA, &zb = m.geo.ZB;
  const float hdry = m.exp.hdry;
  const int nd = m.geo.NCELLSD;
  const auto runaway = [&](int i) { return !(eta(i) <= LEVEL_LIMIT) && !(eta(i) - zb(i) <= hdry); };
  int first_bad = std::numeric_limits<int>::max();
#pragma omp parallel for schedule(static) reduction(min : first_bad)
  for (int i = 1; i <= nd; ++i)
    if (runaway(i)) first_bad = std::min(first_bad, i);
  if (first_bad == std::numeric_limits<int>::max()) return;
  // The run stops here, so a second pass costs nothing that matters.
  int cell = first_bad;
  for (int i = first_bad; i <= nd; ++i) {
    if (std::isnan(eta(i))) {
      cell = i;
      break;
    }
    if (runaway(i) && eta(i) > eta(cell)) cell = i;
  }
  const std::string where =
      cell > m.geo.NCELLS ? "  Dummy cell beyond cell " + fmt_i0(message_id(m, cell)) : "  Cell " + fmt_i0(message_id(m, cell));
  DIAG_PRINT_ERROR("ETA values greater than 100 are evident.  Reduce the timestep",
                   where + ": water level " + real_text(eta(cell)) + " m", "  Limit: " + real_text(LEVEL_LIMIT) + " m",
                   "  Time: " + real_text(m.time.SIM_TIME_SEC_SP) + " s, step " + fmt_i0(m.time.STEP_COUNT));
}

// The largest stable step over the wet cells and the cell that sets it.
struct StepLimit {
  double dt = std::numeric_limits<double>::infinity();
  int cell = 0;
};

// The smallest of limit(i) over the wet active cells, and the lowest cell that has it.
template <class Limit>
StepLimit smallest_limit(const Model& m, Limit limit) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const float hdry = m.exp.hdry;
  const int nc = g.NCELLS;
  const auto wet_limit = [&](int i) {
    const double h = static_cast<double>(f.ETA(i)) - static_cast<double>(g.ZB(i));
    return h > hdry ? limit(i, h) : std::numeric_limits<double>::infinity();
  };
  StepLimit s;
  double lim = s.dt;
#pragma omp parallel for schedule(static) reduction(min : lim)
  for (int i = 1; i <= nc; ++i) lim = std::min(lim, wet_limit(i));
  if (!(lim < s.dt)) return s;
  int cell = std::numeric_limits<int>::max();
#pragma omp parallel for schedule(static) reduction(min : cell)
  for (int i = 1; i <= nc; ++i)
    if (wet_limit(i) == lim) cell = std::min(cell, i);
  s.dt = lim;
  s.cell = cell;
  return s;
}

// The stability limit of the shallow-water waves, 1/(c sqrt(1/dx^2 + 1/dy^2)), c = sqrt(g h).
double wave_limit(const Model& m, int i, double h) {
  const double dx = m.geo.DX(i), dy = m.geo.DY(i);
  return 1.0 / (std::sqrt(static_cast<double>(m.flow.GRAV) * h) * std::sqrt(1.0 / (dx * dx) + 1.0 / (dy * dy)));
}

// The stability limit of the momentum advection along each direction of the current
// (advection_step_limit: the centred flux below half the critical speed, the upstream
// flux from it on). The growth beyond the limit is in proportion to the current along
// the direction (for small Froude numbers about |u|/c times 0.01 to 0.3 a step between
// c dt/dx = 0.6 and 0.9), so a direction that carries less than a tenth of the cell's
// speed, and a cell at rest, set no limit: across a current the disturbances do not
// grow.
double advection_limit(const Model& m, int i, double h) {
  const double c = std::sqrt(static_cast<double>(m.flow.GRAV) * h);
  const double u = m.flow.U(i), v = m.flow.V(i), speed = std::hypot(u, v);
  const auto along = [&](double w, double dx) {
    return w != 0.0 && std::fabs(w) >= 0.1 * speed ? advection_step_limit(w, c, dx)
                                                    : std::numeric_limits<double>::infinity();
  };
  return std::min(along(u, m.geo.DX(i)), along(v, m.geo.DY(i)));
}

// A duration in seconds for messages: three decimals, or four digits below 0.1 s.
std::string seconds(double v) {
  const std::string t = v >= 0.1 ? fmt_f(v, 0, 3) : fmt_es(v, 12, 3);
  return t.substr(std::min(t.find_first_not_of(' '), t.size()));
}

// Warned once a run each: the step is above the stability limit of the waves, or, with
// advection, above that of the momentum advection at a cell where the current stays
// beyond it from one refresh step to the next. A disturbance grows only where the flow
// that drives it stays: the front of a bore, which stands beyond the limit of a uniform
// current for the few steps it takes to cross a cell, passes on.
void stability_warnings(Model& m) {
  EXP_GLOBAL_DEF& e = m.exp;
  const double dt = e.dtexp;
  const std::string step = "  HYDRO_TIMESTEP " + seconds(dt) + " s";
  if (!e.courant_warned) {
    const StepLimit w = smallest_limit(m, [&](int i, double h) { return wave_limit(m, i, h); });
    if (dt > w.dt) {
      e.courant_warned = true;
      DIAG_PRINT_WARNING("The explicit time step exceeds the stability limit of the shallow-water waves",
                         step + ", limit " + seconds(w.dt) + " s over the wet cells (at cell " +
                             fmt_i0(message_id(m, w.cell)) + ")",
                         "  The levels may grow without bound: reduce the timestep");
    }
  }
  const bool advects = e.adv_on && (m.geo.IGRIDTYPE != GRID_TELESCOPING || e.iadv == 1);
  Array1<int>& over = e.ADVECT_OVER;
  if (!advects || e.advection_warned || over.size() < m.geo.NCELLS) return;
  const StepLimit a = smallest_limit(m, [&](int i, double h) {
    const double lim = advection_limit(m, i, h);
    return over(i) == 1 && dt > lim ? lim : std::numeric_limits<double>::infinity();
  });
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const int nc = g.NCELLS;
  const float hdry = e.hdry;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    const double h = static_cast<double>(f.ETA(i)) - static_cast<double>(g.ZB(i));
    over(i) = h > hdry && dt > advection_limit(m, i, h) ? 1 : 0;
  }
  if (a.cell == 0) return;
  e.advection_warned = true;
  const int c = a.cell;
  const float h = f.ETA(c) - g.ZB(c);
  DIAG_PRINT_WARNING("The explicit time step exceeds the stability limit of the momentum advection",
                     step + ", limit " + seconds(a.dt) + " s at cell " + fmt_i0(message_id(m, c)) + " (current " +
                         real_text(f.U(c)) + ", " + real_text(f.V(c)) + " m/s, depth " + real_text(h) + " m)",
                     "  The limit is c dx / (2 (|u| + c)^2) below a Froude number of 1/2, dx min(|u| + 2c, 4c) / (2 (|u| + c)^2)",
                     "  from 1 on (between by the Froude number), c = sqrt(g h), along each direction of the current",
                     "  Grid-scale waves may grow along strong currents: reduce the timestep");
}

}  // namespace

void EXP_STABILITY_CHECKS(Model& m) {
  level_check(m);
  if (m.nupdate.lupdate) stability_warnings(m);
}

namespace {

// The pressure bracket of the face between cell c (positive side) and b (negative side).
inline float bracket(const Array1<float>& eta, const Array1<float>& zb, const Array1<float>& rho,
                     const PressureHead& ph, int c, int b) {
  return pressure_bracket(eta(c), eta(b), zb(c), zb(b), rho(c), rho(b), ph(c), ph(b));
}

// The net flux terms ADVECTX, ADVECTY of the cells from the momentum fluxes.
void net_momentum_terms(Model& m) {
  const GEO_DEF& g = m.geo;
  EXP_GLOBAL_DEF& e = m.exp;
  const int nc = g.NCELLS;
  const Array2<int>& c2c = g.CELL2CELL;
  const Array1<float>&dx = g.DX, &dy = g.DY;
  const Array1<float>&fuu = e.FUU, &gvv = e.GVV, &fuv = e.FUV, &gvu = e.GVU;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    const int n = c2c(1, i), ea = c2c(2, i), s = c2c(3, i), w = c2c(4, i);
    e.ADVECTX(i) = (fuv(n) - fuv(i)) / dy(i) + (fuu(i) - fuu(w)) / (0.5f * (dx(w) + dx(i)));
    e.ADVECTY(i) = (gvu(ea) - gvu(i)) / dx(i) + (gvv(i) - gvv(s)) / (0.5f * (dy(i) + dy(s)));
  }
}

// Momentum fluxes of the step and the net flux terms ADVECTX, ADVECTY: mixing by the
// eddy viscosity always, upwind advection when it is on. CRESTS: some face of the step
// has a crest degree above 0 (ncrestfaces); a step without one takes the plain terms
// throughout, which its crest terms would leave unchanged.
template <bool CRESTS>
void momentum_fluxes(Model& m) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  EXP_GLOBAL_DEF& e = m.exp;
  const int nc = g.NCELLS;
  const Array2<int>& c2c = g.CELL2CELL;
  const Array1<float>&eta = f.ETA, &zb = g.ZB, &dx = g.DX, &dy = g.DY, &vis = f.VIS;
  const Array1<float>&ue = e.UE, &ve = e.VE, &qx = e.QX, &qy = e.QY;
  Array1<float>&fuu = e.FUU, &gvv = e.GVV, &fuv = e.FUV, &gvu = e.GVU;
  const Array1<float>&crx = e.CRESTX, &cry = e.CRESTY;

#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    const int n = c2c(1, i), ea = c2c(2, i), s = c2c(3, i), w = c2c(4, i), sw = c2c(4, s);
    const float hi = depth(eta, zb, i);
    fuu(i) = -vis(i) * hi * (ue(ea) - ue(i)) / dx(i);
    gvv(i) = -vis(i) * hi * (ve(n) - ve(i)) / dy(i);
    // Beside a face at a bed step, the mixing of the water above the crest alone.
    if (CRESTS) {
      if (crx(i) != 0.0f || crx(ea) != 0.0f)
        fuu(i) *= mixing_share(eta, zb, i, i, w, crx(i), e.hdry) * mixing_share(eta, zb, i, ea, i, crx(ea), e.hdry);
      if (cry(i) != 0.0f || cry(n) != 0.0f)
        gvv(i) *= mixing_share(eta, zb, i, i, s, cry(i), e.hdry) * mixing_share(eta, zb, i, n, i, cry(n), e.hdry);
    }
    // Beyond a south dummy there is no south-west cell: the corner is a mixing edge.
    if (sw == 0) {
      fuv(i) = gvu(i) = 0.0f;
      continue;
    }
    const float vc = 0.25f * (vis(i) + vis(s) + vis(w) + vis(sw));
    const float hc = 0.25f * (hi + depth(eta, zb, s) + depth(eta, zb, w) + depth(eta, zb, sw));
    fuv(i) = -vc * hc * (ue(i) - ue(s)) / (0.5f * (dy(i) + dy(s)));
    gvu(i) = -vc * hc * (ve(i) - ve(w)) / (0.5f * (dx(i) + dx(w)));
  }
  // Corners touching a dummy cell carry no mixing.
  for (int k = 1; k <= e.nfgmcells; ++k) {
    const int c = e.FG_M_CELLS(k);
    fuv(c) = 0.0f;
    gvu(c) = 0.0f;
  }
  // The crest degrees of the faces of the step (UPDATE_UV_FROM_QXQY); none beside a
  // missing cell. The share of the momentum fluxes through the south-west corner of a
  // cell (corner_share), of the mixing as of the advection: the water over a crest is
  // dragged no more by the deep water running past beside it than it trades momentum
  // with it by its flow; the mean depth of the corner's four cells, the deep water's,
  // made a current along a shelf's edge drag the thin water of the edge's faces up
  // onto the shelf.
  const auto corner = [&](int i) {
    const int s = c2c(3, i), w = c2c(4, i);
    return corner_share({crx(i), s >= 1 ? crx(s) : 0.0f, cry(i), w >= 1 ? cry(w) : 0.0f});
  };

  if (!e.adv_on) {
    if (!CRESTS) return net_momentum_terms(m);
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      const float k = corner(i);
      fuv(i) *= k;
      gvu(i) *= k;
    }
  } else {
    // The face between two consecutive cells of a water-level string carries no discharge
    // of its own: the momentum flux of such a cell takes its other face on both sides, as
    // the open faces of the strings do at the edge of the grid.
    const Array2<int>& act = e.ACTIVE;
    const auto held_face = [&](int a, int b, int dir) {
      return a >= 1 && a <= nc && b >= 1 && b <= nc && act(a, 3) == 0 && act(b, 3) == 0 && act(a, dir) == 0;
    };
    // The depths of the x-face (slot 4) or y-face (slot 3) stored at cell j, between j
    // and the cell on its negative side, for the momentum flux of a centre.
    const float grav = f.GRAV;
    const auto depths = [&](const Array1<float>& q, int slot, int j) {
      const int b = c2c(slot, j);
      return UpstreamDepths{face_depth(eta, zb, j, b, e.hdry), q(j) > 0.0f ? depth(eta, zb, b) : depth(eta, zb, j)};
    };
    // The water crossing a face of crest degree 0 brings all its momentum.
    const auto fall = [&](int from, int into, float crest) {
      return !CRESTS || crest == 0.0f ? Plunge{} : plunge(eta, zb, from, into, e.hdry);
    };
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      const int n = c2c(1, i), ea = c2c(2, i), s = c2c(3, i), w = c2c(4, i);
      int fw = i, fe = ea, fs = i, fn = n;
      // Each held face has the cell itself on a string.
      if (act(i, 3) == 0) {
        if (held_face(ea, i, 1)) fe = fw;
        if (held_face(i, w, 1)) fw = fe;
        if (held_face(n, i, 2)) fn = fs;
        if (held_face(i, s, 2)) fs = fn;
      }
      const float hi = depth(eta, zb, i);
      // The face upstream of the centre and the water falling over it, if it is a crest.
      const float qa = 0.5f * (qx(fw) + qx(fe));
      const int ux = qa > 0.0f ? fw : fe;
      fuu(i) += plunge_flux(fall(qa > 0.0f ? w : ea, i, qa > 0.0f ? crx(i) : crx(ea)),
                            centre_momentum_flux(qa, qx(fw), ue(fw), qx(fe), ue(fe), hi, grav,
                                                 [&](bool low) { return depths(qx, 4, low ? fw : fe); }),
                            qx(ux), ue(ux));
      const float va = 0.5f * (qy(fs) + qy(fn));
      const int uy = va > 0.0f ? fs : fn;
      gvv(i) += plunge_flux(fall(va > 0.0f ? s : n, i, va > 0.0f ? cry(i) : cry(n)),
                            centre_momentum_flux(va, qy(fs), ve(fs), qy(fn), ve(fn), hi, grav,
                                                 [&](bool low) { return depths(qy, 3, low ? fs : fn); }),
                            qy(uy), ve(uy));
    }
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      const int s = c2c(3, i), w = c2c(4, i);
      const float k = CRESTS ? corner(i) : 1.0f;
      const float vc = 0.5f * (qy(i) + qy(w));
      fuv(i) = k * (fuv(i) + (vc > 0.0f ? vc * ue(s) : vc * ue(i)));
      const float uc = 0.5f * (qx(i) + qx(s));
      gvu(i) = k * (gvu(i) + (uc > 0.0f ? uc * ve(w) : uc * ve(i)));
    }
    // North-west corners on the north boundary, stored at the dummy cells there.
    for (int k = 1; k <= e.nfgacells; ++k) {
      const int c1 = e.FG_A_CELLS(k, 1), c2 = e.FG_A_CELLS(k, 2), c3 = e.FG_A_CELLS(k, 3), c4 = e.FG_A_CELLS(k, 4);
      const float vc = 0.5f * (qy(c1) + qy(c4));
      fuv(c1) = vc > 0.0f ? vc * f.U(c3) : vc * f.U(c1);
      const float uc = 0.5f * (qx(c2) + qx(c3));
      gvu(c2) = uc > 0.0f ? uc * f.V(c4) : uc * f.V(c1);
    }
  }

  net_momentum_terms(m);
}

// The net momentum flux term of a face at a bed step between cell i (positive side) and
// b, of crest degree w.c: ADVECTX or ADVECTY with the centre flux of each cell taken by
// its riser share where the cell's flow runs towards the face (its centred discharge
// from its far side), the flux of the water falling over the crest into it (plunge)
// left whole.
float crest_advection(const Model& m, int i, int b, int dir, const FaceWater& w) {
  const GEO_DEF& g = m.geo;
  const EXP_GLOBAL_DEF& e = m.exp;
  const Array1<float>&eta = m.flow.ETA, &zb = g.ZB;
  const bool x = dir == 1;
  const Array1<float>&q = x ? e.QX : e.QY, &centre = x ? e.FUU : e.GVV;
  const int far = g.CELL2CELL(x ? 2 : 1, i);
  const float ki = 0.5f * (q(i) + q(far)) > 0.0f ? 1.0f : riser_share(w, w.a1, depth(eta, zb, i));
  const float kb = 0.5f * (q(b) + q(i)) > 0.0f ? riser_share(w, w.a2, depth(eta, zb, b)) : 1.0f;
  if (x)
    return (e.FUV(g.CELL2CELL(1, i)) - e.FUV(i)) / g.DY(i) + (ki * centre(i) - kb * centre(b)) / (0.5f * (g.DX(b) + g.DX(i)));
  return (e.GVU(g.CELL2CELL(2, i)) - e.GVU(i)) / g.DX(i) + (ki * centre(i) - kb * centre(b)) / (0.5f * (g.DY(b) + g.DY(i)));
}

// Porous flow through the faces of rubble mounds: slope and Coriolis against a linear
// and a quadratic resistance.
void mound_faces(Model& m, const PressureHead& ph) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  EXP_GLOBAL_DEF& e = m.exp;
  const EXP_STRUCTURES_DEF& st = m.expstruct;
  const float dt = e.dtexp, grav = f.GRAV, fc = f.FCORI0;
  for (int pass = 1; pass <= 2; ++pass) {
    const RM_FACE_LIST& r = pass == 1 ? st.RM_UFACES : st.RM_VFACES;
    for (int k = 1; k <= r.N; ++k) {
      const int c = r.CELLS(k);
      if (e.ACTIVE(c, pass) == 0) continue;
      const int b = g.CELL2CELL(pass == 1 ? 4 : 3, c);
      const float sx = bracket(f.ETA, g.ZB, e.RHOPRIM, ph, c, b);
      const float speed = 0.5f * (f.UV(c) + f.UV(b));
      const float den = 1.0f + grav * dt * (r.A(k) + r.B(k) * speed);
      if (pass == 1)
        e.QXN(c) = (e.QX(c) + dt * (-0.5f * grav * sx / r.L(k) + fc * e.QY(c))) / den;
      else
        e.QYN(c) = (e.QY(c) + dt * (-0.5f * grav * sx / r.L(k) - fc * e.QX(c))) / den;
    }
  }
}

// Telescoping faces: the outflow rule over the faces of one direction. Both run from
// one parallel region, which shares out the faces; each face writes only its own
// entries, so no barrier parts the two directions.
void wetdry_tel_faces(const Array2<int>& cells, int nf, Array1<float>& qn, const Array1<float>& eta,
                      const Array1<float>& zb, float hdry) {
#pragma omp for schedule(static) nowait
  for (int f = 1; f <= nf; ++f) {
    const int b = cells(1, f), a = cells(2, f);
    outflow_rule(depth(eta, zb, a) <= hdry, depth(eta, zb, b) <= hdry, qn(f));
  }
}

void wetdry_tel_pre_faces(const Array2<int>& cells, int nf, Array1<float>& qn, Array1<int>& wet,
                          const Array1<float>& eta, const Array1<float>& zb, float hdry) {
#pragma omp for schedule(static) nowait
  for (int f = 1; f <= nf; ++f) {
    const int b = cells(1, f), a = cells(2, f);
    const bool dry = depth(eta, zb, a) <= hdry && depth(eta, zb, b) <= hdry;
    if (dry) qn(f) = 0.0f;
    wet(f) = dry ? 0 : 1;
  }
}

// The depth floor and wet flag of a cell after its new level.
inline void floor_and_flag(Model& m, int c) {
  EXP_GLOBAL_DEF& e = m.exp;
  const float d = e.ETAN(c) - m.geo.ZB(c);
  const double h0 = 0.1 * static_cast<double>(e.hdry);
  if (static_cast<double>(d) <= h0) e.ETAN(c) = static_cast<float>(static_cast<double>(m.geo.ZB(c)) + h0);
  m.flow.IWET(c) = d <= e.hdry ? 0 : 1;
}

// Net inflow (m3/s) of a telescoping cell by its faces weighted with their lengths.
inline float tel_length_sum(const EXP_TELESCOPING& t, int c) {
  const auto xq = [&](int s) {
    const int f = t.CELLFACES(s, c);
    return t.XFACE_QN(f) * t.XFACE_LENGTH(f);
  };
  const auto yq = [&](int s) {
    const int f = t.CELLFACES(s, c);
    return t.YFACE_QN(f) * t.YFACE_LENGTH(f);
  };
  return -xq(3) - xq(4) + xq(7) + xq(8) - yq(1) - yq(2) + yq(5) + yq(6);
}

// Continuity of the rubble-mound cells, whose pores hold the water.
template <class Inflow>
void porous_cells(Model& m, Inflow inflow) {
  EXP_GLOBAL_DEF& e = m.exp;
  const EXP_STRUCTURES_DEF& st = m.expstruct;
  if (!(st.struct_on && st.rm_on)) return;
  const RM_CELL_LIST& r = st.RMS;
  for (int k = 1; k <= r.N; ++k) {
    const int c = r.CELLS(k);
    if (e.ACTIVE(c, 3) != 0)
      e.ETAN(c) = m.flow.ETA(c) + (e.dtexp / r.POR(k)) * inflow(c) / (m.geo.DX(c) * m.geo.DY(c));
    floor_and_flag(m, c);
  }
}

}  // namespace

void UPDATE_UV_FROM_QXQY(Model& m) {
  const GEO_DEF& g = m.geo;
  const Array1<float>&eta = m.flow.ETA, &zb = g.ZB;
  EXP_GLOBAL_DEF& e = m.exp;
  const int nc = g.NCELLS;
  // The face of the cell of storage index c with the cell of index b: its velocity over
  // its depth and its crest degree for the momentum fluxes of the step, and 1 where that
  // is above 0, for the count. The loops run on the arrays' storage (index i - 1 of cell
  // i and its neighbours' row of CELL2CELL).
  const int* nb = g.CELL2CELL.data();
  const int ld = g.CELL2CELL.size1();
  const float *etap = eta.data(), *zbp = zb.data(), *qx = e.QX.data(), *qy = e.QY.data();
  float *ue = e.UE.data(), *ve = e.VE.data(), *crx = e.CRESTX.data(), *cry = e.CRESTY.data();
  // Where the last step found no crest (ncrestfaces 0) its crest degrees stand at 0
  // throughout, and only the faces that have one now are written.
  const auto faces = [&](auto every) {
    constexpr bool EVERY = decltype(every)::value;
    const auto inner = [&](int c, int b, const float* q, float* vel, float* crest) {
      const FaceWater w =
          face_water(0.5f * (etap[c] - zbp[c] - zbp[b] + etap[b]), etap[c], etap[b], zbp[c], zbp[b], e.hdry);
      vel[c] = velocity(q[c], w.h);
      if (EVERY || w.c != 0.0f) crest[c] = w.c;
      return w.c != 0.0f ? 1 : 0;
    };
    // A dummy cell's face beside no cell (a neighbour 0) has no crest.
    const auto edge = [&](int c, int b, const float* q, float* vel, float* crest) {
      if (b < 0) {
        crest[c] = 0.0f;
        return 0;
      }
      return inner(c, b, q, vel, crest);
    };
    // The faces of one direction of the active cells c0 .. c0 + n - 1, each with the
    // neighbour in `slot` of its row of CELL2CELL: the neighbours' levels and beds
    // gathered first; then every face as one whose water above the crest stands at
    // least as deep as its mean depth (face_water: the depth hm, crest degree 0), in a
    // loop straight through the arrays that the compiler runs several faces at a time;
    // the faces the test finds otherwise formed whole over again. Every active cell has
    // its west and south neighbours.
    const auto block = [&](int c0, int n, int slot, const float* q, float* vel, float* crest) {
      float eb[EXP_GATHER_BLOCK], zn[EXP_GATHER_BLOCK];
      for (int k = 0; k < n; ++k) {
        const int b = nb[ld * (c0 + k) + slot] - 1;
        eb[k] = etap[b];
        zn[k] = zbp[b];
      }
      const float *e1 = etap + c0, *z1 = zbp + c0, *qc = q + c0;
      float *vc = vel + c0, *cc = crest + c0;
      const auto mean_depth = [&](int k) { return 0.5f * (e1[k] - z1[k] - zn[k] + eb[k]); };
      // The test of face_water: the water of the two cells above the crest stands less
      // deep together than the mean depth.
      const auto at_step = [&](int k, float hm) {
        const float zc = std::max(z1[k], zn[k]);
        return hm > std::max(0.0f, e1[k] - zc) + std::max(0.0f, eb[k] - zc);
      };
      int steps = 0;
#pragma omp simd reduction(+ : steps)
      for (int k = 0; k < n; ++k) {
        const float hm = mean_depth(k);
        steps += at_step(k, hm) ? 1 : 0;
        const bool wet = hm > 0.0f;
        const float v = qc[k] / (wet ? hm : 1.0f);
        vc[k] = wet ? v : 0.0f;
        if (EVERY) cc[k] = 0.0f;
      }
      if (steps == 0) return 0;
      int ncrest = 0;
      for (int k = 0; k < n; ++k)
        if (at_step(k, mean_depth(k))) ncrest += inner(c0 + k, nb[ld * (c0 + k) + slot] - 1, q, vel, crest);
      return ncrest;
    };
    int ncrest = 0;
    const int nblocks = (nc + EXP_GATHER_BLOCK - 1) / EXP_GATHER_BLOCK;
#pragma omp parallel for schedule(static) reduction(+ : ncrest)
    for (int k = 0; k < nblocks; ++k) {
      const int c0 = k * EXP_GATHER_BLOCK, n = std::min(EXP_GATHER_BLOCK, nc - c0);
      ncrest += block(c0, n, 3, qx, ue, crx) + block(c0, n, 2, qy, ve, cry);
    }
    // East and north faces of the grid, held by the dummy cells beyond them.
    for (int c = nc; c < g.NCELLSD; ++c)
      ncrest += edge(c, nb[ld * c + 3] - 1, qx, ue, crx) + edge(c, nb[ld * c + 2] - 1, qy, ve, cry);
    return ncrest;
  };
  const int ncrest = e.ncrestfaces > 0 ? faces(std::true_type{}) : faces(std::false_type{});
  e.ncrestfaces = ncrest;
}

namespace {

// The new unit discharges of the faces (UPDATE_MOMENTUM); CRESTS as for the fluxes.
template <bool CRESTS>
void face_momentum(Model& m) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const MET_DEF& w = m.met;
  const FRIC_DEF& fr = m.fric;
  EXP_GLOBAL_DEF& e = m.exp;
  const int nc = g.NCELLS;
  const Array2<int>& c2c = g.CELL2CELL;
  const Array1<float>&eta = f.ETA, &zb = g.ZB;
  const PressureHead ph = pressure_head(m);
  const float dt = e.dtexp, grav = f.GRAV, fc = f.FCORI0;
  const Array1<float>&wsx = m.wavfl.WAVESTRX, &wsy = m.wavfl.WAVESTRY;
  const MassFluxVelocity drift = mass_flux_velocity(m);

  // The Coriolis force f k x q does not depend on the orientation of the grid axes.
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    for (int dir = 1; dir <= 2; ++dir) {
      if (e.ACTIVE(i, dir) == 0) continue;
      const int b = c2c(dir == 1 ? 4 : 3, i);
      const float hm = 0.5f * (depth(eta, zb, i) + depth(eta, zb, b));
      // A face the step found no crest at (UPDATE_UV_FROM_QXQY) takes the mean depth.
      const bool crest = CRESTS && (dir == 1 ? e.CRESTX(i) : e.CRESTY(i)) != 0.0f;
      const FaceWater fw = crest ? face_water(hm, eta(i), eta(b), zb(i), zb(b), e.hdry) : FaceWater{hm, 0.0f, 0.0f, 0.0f, false};
      const float h = fw.h;
      float& qn = dir == 1 ? e.QXN(i) : e.QYN(i);
      // A face without water carries nothing.
      if (!(h > 0.0f)) {
        qn = 0.0f;
        continue;
      }
      const float df = dir == 1 ? 0.5f * (g.DX(i) + g.DX(b)) : 0.5f * (g.DY(i) + g.DY(b));
      float sx = bracket(eta, zb, e.RHOPRIM, ph, i, b);
      float uf = 0.5f * (fr.UELWC(i) + fr.UELWC(b));
      float cf = 0.5f * (fr.CFRICT(i) + fr.CFRICT(b));
      float adv = dir == 1 ? e.ADVECTX(i) : e.ADVECTY(i);
      // The wave mass-flux velocity of the face, weighted as its friction; 0 without.
      float usf = 0.0f;
      if (drift) {
        const Array1<float>& us = dir == 1 ? *drift.us : *drift.vs;
        usf = 0.5f * (us(i) + us(b));
        if (crest) usf = crest_mean(usf, fw, us(i), us(b));
      }
      if (crest) {
        adv = crest_advection(m, i, b, dir, fw);
        sx = crest_bracket(sx, fw, e.RHOPRIM(i), e.RHOPRIM(b), ph(i), ph(b));
        uf = crest_friction_speed(uf, fw, dir == 1 ? e.QX(i) : e.QY(i), h, usf);
        cf = crest_mean(cf, fw, fr.CFRICT(i), fr.CFRICT(b));
      }
      const float den = 1.0f + dt * uf * cf / h;
      float acc;
      if (dir == 1) {
        const float tau = 0.5f * (w.TAUWINDX(i) + w.TAUWINDX(b));
        const float cor = fc * e.QY(i);
        acc = ((wsx(i) - adv) - 0.5f * grav * sx / df) + tau + cor;
      } else {
        const float tau = 0.5f * (w.TAUWINDY(i) + w.TAUWINDY(b));
        const float cor = -fc * e.QX(i);
        acc = ((wsy(i) - adv) - 0.5f * grav * sx / df) + cor + tau;
      }
      // The friction acts on the current relative to the wave mass flux.
      if (drift) acc += uf * cf * usf;
      qn = ((dir == 1 ? e.QX(i) : e.QY(i)) + dt * acc) / den;
    }
  }
  if (m.expstruct.struct_on && m.expstruct.rm_on) mound_faces(m, ph);
}

}  // namespace

void UPDATE_MOMENTUM(Model& m) {
  const bool crests = m.exp.ncrestfaces > 0;
  if (crests) momentum_fluxes<true>(m);
  else momentum_fluxes<false>(m);
  EXP_STABILITY_CHECKS(m);
  if (crests) face_momentum<true>(m);
  else face_momentum<false>(m);
}

void UPDATE_WETDRY(Model& m) {
  const GEO_DEF& g = m.geo;
  const Array1<float>&eta = m.flow.ETA, &zb = g.ZB;
  EXP_GLOBAL_DEF& e = m.exp;
  const float hdry = e.hdry;
  const int nc = g.NCELLS;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    const bool dry = depth(eta, zb, i) <= hdry;
    outflow_rule(depth(eta, zb, g.CELL2CELL(4, i)) <= hdry, dry, e.QXN(i));
    outflow_rule(depth(eta, zb, g.CELL2CELL(3, i)) <= hdry, dry, e.QYN(i));
  }
  UPDATE_Q_BC_INFLOW(m);
}

void UPDATE_WSE(Model& m) {
  const GEO_DEF& g = m.geo;
  EXP_GLOBAL_DEF& e = m.exp;
  const int nc = g.NCELLS;
  const float dt = e.dtexp;
  const auto inflow = [&](int i) {
    const int ea = g.CELL2CELL(2, i), n = g.CELL2CELL(1, i);
    return (e.QXN(i) - e.QXN(ea)) * g.DY(i) + (e.QYN(i) - e.QYN(n)) * g.DX(i);
  };
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    if (e.ACTIVE(i, 3) != 0) e.ETAN(i) = m.flow.ETA(i) + inflow(i) * dt / (g.DX(i) * g.DY(i));
    floor_and_flag(m, i);
  }
  porous_cells(m, inflow);
  for (int k = 1; k <= g.NCELLSD - nc; ++k) e.ETAN(nc + k) = e.ETAN(e.LINKTODUMMIES(k));
}

void UPDATE_VARIABLES(Model& m) {
  const GEO_DEF& g = m.geo;
  EXP_GLOBAL_DEF& e = m.exp;
  FLOW_DEF& f = m.flow;
  const int nc = g.NCELLS;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    e.QX(i) = e.QXN(i);
    e.QY(i) = e.QYN(i);
    f.ETA(i) = e.ETAN(i);
  }
  for (int j = 1; j <= g.NCELLSD - nc; ++j) f.ETA(nc + j) = f.ETA(e.LINKTODUMMIES(j));
}

// ---- Telescoping grids ----

void UPDATE_UV_FROM_QXQY_TEL(Model& m) {
  EXP_TELESCOPING& t = m.exptel;
  const Array1<float>&eta = m.flow.ETA, &zb = m.geo.ZB;
  // Each face's velocity over its depth, and its crest degree for the momentum fluxes of
  // the step; 1 where it is above 0, for the count.
  const auto face = [&](const TelFaceArrays& a, int f) {
    const FaceWater w = face_water(eta, zb, a.CELLS(1, f), a.CELLS(2, f), m.exp.hdry);
    a.VEL(f) = velocity(a.Q(f), w.h);
    a.CREST(f) = w.c;
    return w.c != 0.0f ? 1 : 0;
  };
  const TelFaceArrays xf = tel_x_faces(t), yf = tel_y_faces(t);
  int ncrest = 0;
#pragma omp parallel
  {
#pragma omp for schedule(static) nowait reduction(+ : ncrest)
    for (int f = 1; f <= xf.n; ++f) ncrest += face(xf, f);
#pragma omp for schedule(static) nowait reduction(+ : ncrest)
    for (int f = 1; f <= yf.n; ++f) ncrest += face(yf, f);
  }
  m.exp.ncrestfaces = ncrest;
}

void UPDATE_WETDRY_TEL_PRE(Model& m) {
  EXP_TELESCOPING& t = m.exptel;
  const float hdry = m.exp.hdry;
  t.XFACE_WET(0) = t.YFACE_WET(0) = 1;
#pragma omp parallel
  {
    wetdry_tel_pre_faces(t.XFACE_CELLS, t.nxfaces, t.XFACE_QN, t.XFACE_WET, m.flow.ETA, m.geo.ZB, hdry);
    wetdry_tel_pre_faces(t.YFACE_CELLS, t.nyfaces, t.YFACE_QN, t.YFACE_WET, m.flow.ETA, m.geo.ZB, hdry);
  }
}

void UPDATE_WETDRY_TEL(Model& m) {
  EXP_TELESCOPING& t = m.exptel;
  const float hdry = m.exp.hdry;
#pragma omp parallel
  {
    wetdry_tel_faces(t.XFACE_CELLS, t.nxfaces, t.XFACE_QN, m.flow.ETA, m.geo.ZB, hdry);
    wetdry_tel_faces(t.YFACE_CELLS, t.nyfaces, t.YFACE_QN, m.flow.ETA, m.geo.ZB, hdry);
  }
  UPDATE_Q_BC_INFLOW_TEL(m);
}

void UPDATE_WSE_TEL(Model& m) {
  const GEO_DEF& g = m.geo;
  EXP_GLOBAL_DEF& e = m.exp;
  const EXP_TELESCOPING& t = m.exptel;
  const float dt = e.dtexp;
  const Array1<float>& eta = m.flow.ETA;
  // Regular cells: one face on each side. Each cell writes only its own level, so both
  // kinds of cell run in parallel.
#pragma omp parallel for schedule(static)
  for (int k = 1; k <= t.nregcells; ++k) {
    const int c = t.REGCELLS(k);
    if (e.ACTIVE(c, 3) != 0) {
      const float fl = (t.XFACE_QN(t.CELLFACES(7, c)) - t.XFACE_QN(t.CELLFACES(3, c))) * g.DY(c) +
                       (t.YFACE_QN(t.CELLFACES(5, c)) - t.YFACE_QN(t.CELLFACES(1, c))) * g.DX(c);
      e.ETAN(c) = eta(c) + fl * dt / (g.DX(c) * g.DY(c));
    }
    floor_and_flag(m, c);
  }
#pragma omp parallel for schedule(static)
  for (int k = 1; k <= t.ntbcells; ++k) {
    const int c = t.TBCELLS(k);
    if (e.ACTIVE(c, 3) != 0) e.ETAN(c) = eta(c) + tel_length_sum(t, c) * dt / (g.DX(c) * g.DY(c));
    floor_and_flag(m, c);
  }
  porous_cells(m, [&](int c) { return tel_length_sum(t, c); });
  for (int k = 1; k <= e.ndummylinks; ++k) e.ETAN(e.LINKTODUMMIESTEL(2, k)) = e.ETAN(e.LINKTODUMMIESTEL(1, k));
}

void UPDATE_VARIABLES_TEL(Model& m) {
  EXP_GLOBAL_DEF& e = m.exp;
  EXP_TELESCOPING& t = m.exptel;
  FLOW_DEF& f = m.flow;
  const int nc = m.geo.NCELLS;
#pragma omp parallel
  {
#pragma omp for schedule(static) nowait
    for (int i = 1; i <= nc; ++i) f.ETA(i) = e.ETAN(i);
#pragma omp for schedule(static) nowait
    for (int k = 1; k <= t.nxfaces; ++k) t.XFACE_Q(k) = t.XFACE_QN(k);
#pragma omp for schedule(static) nowait
    for (int k = 1; k <= t.nyfaces; ++k) t.YFACE_Q(k) = t.YFACE_QN(k);
  }
  for (int k = 1; k <= e.ndummylinks; ++k) f.ETA(e.LINKTODUMMIESTEL(2, k)) = f.ETA(e.LINKTODUMMIESTEL(1, k));
}
