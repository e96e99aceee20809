// The conservative explicit update of a depth-mean concentration over one transport
// interval, shared by every quantity the explicit solver carries (salinity now; the
// single-size sand and cohesive concentrations and the total load of the sediment
// step use the same routine).
//
// Over the interval T each cell's content C V changes by the net flux through its
// faces and its sources:
//   M = C VOL + T (sum_faces F_in - F_out + S),    C_new = M / V_new,
// with the face flux F = q L C_upwind - G (C_right - C_left): q the mean unit discharge
// of the interval (the water the flow step moved, over T), L the face length, C_upwind
// the concentration of the cell the water comes from, and G = K A / dx the diffusive
// conductance the caller's rule gives the face (0 for no diffusion). V_new is the
// volume of the new level, which the update stores as the cell's volume. A face flux is
// formed once and enters both balances, so the content of the whole is kept.
//
// Positivity: the old content survives the interval when T (outflow + sum G) of a cell
// does not exceed its volume. An interval that breaks it somewhere runs as the fewest
// equal sub-steps that meet it at every cell, with the same mean discharges and each
// cell's volume moving linearly from VOL to V_new; a stable interval is one update.
// Each split interval is counted in the quantity's EXP_SUBSTEP_LOG; the first one of a
// run is warned of (quantity, sub-steps, worst cell), and EXP_SUBSTEP_SUMMARY gives the
// count at the end of the run.
//
// The quantity is handed over as an adapter Q with these members:
//   C, CNEW                           concentration (boundary values at ghost and
//                                     string cells) and the work array of the new one:
//                                     Array1<float>, or views whose C(i) is a float&
//                                     (a field of a record array)
//   double vol(int i) const           volume of cell i now (m3)
//   void set_vol(int i, double v)     the new volume
//   float conductance_x(int f) const  G of x-face f, conductance_y(int f) of y-face f
//   float source(int i) const         content rate of cell i (C m3/s): bed exchange
//   static constexpr bool ROUND_CONTENT   the content is rounded to single precision
//                                         before the division (the salinity balance)
// and, where the quantity has them (the total load of the sediment step):
//   float scale(int i) const          factor on the whole flux balance of cell i (the
//                                     total-load correction factor)
//   float sink(int i) const           a loss rate s (m3/s) taken at the new concentration:
//                                     C_new = (C VOL + T b (F + S)) / (V_new + T b s),
//                                     b the scale; the exchange with the bed so gives the
//                                     bed exactly what the water lost at any rate
//   void tally(double tau) const      called after the face fluxes of each sub-step of
//                                     length tau have been formed and used (the budget)
// Cartesian grids: the x-face of cell i is its west face and the y-face its south face,
// fluxes in m.exp.FUU, GVV; Q gives the mean discharges `double qx(int i) const` and
// `double qy(int i) const`. Telescoping grids: faces 1..nxfaces and 1..nyfaces of the
// face lists, fluxes in XFACE_FLUX, YFACE_FLUX, discharges `float qxf(int f) const`,
// `float qyf(int f) const`.
//
// Each pass is a work-shared parallel loop with a static schedule; every iteration
// writes only its own face or cell, and each cell sums its faces in a fixed order, so
// the result does not depend on the number of threads. No storage is allocated.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "model/model.h"

// The sub-step count an interval needs, from the largest ratio of a cell's interval
// outflow (advective and diffusive, m3) to its old volume (`worst_old`) and to the
// smaller of its old and new volume (`worst_min`): 1 for a stable interval.
int EXP_SUBSTEPS(double worst_old, double worst_min);

// Records a split interval (n sub-steps, worst cell `cell`, interval T) in the log,
// warning of the first one of the run.
void EXP_SUBSTEP_NOTE(const Model& m, EXP_SUBSTEP_LOG& log, int n, int cell, double T);

// The end-of-run line of a quantity whose intervals were split; nothing otherwise.
void EXP_SUBSTEP_SUMMARY(const Model& m, const EXP_SUBSTEP_LOG& log);

// The upwind advective flux q L C of a face: C of the `minus` cell (west, south) for
// q > 0, of the `plus` cell otherwise; formed in the precision of q.
template <class T>
inline float EXP_UPWIND_FLUX(T q, float len, float c_minus, float c_plus) {
  return static_cast<float>(q > T(0) ? q * static_cast<T>(len) * static_cast<T>(c_minus)
                                     : q * static_cast<T>(len) * static_cast<T>(c_plus));
}

// Diffusive conductance G = K A / L of the west (side 4) or south (side 3) face of
// Cartesian cell i for the diffusivity K: the face's length times the mean start depth
// ETA - ZB of its two cells, over the distance of their centres.
inline float EXP_FACE_CONDUCTANCE(const Model& m, int i, int side, float K) {
  const GEO_DEF& g = m.geo;
  const Array1<float>& eta = m.flow.ETA;
  const int o = g.CELL2CELL(side, i);
  const bool x = side == 4;
  const float dist = 0.5f * (x ? g.DX(i) + g.DX(o) : g.DY(i) + g.DY(o));
  const float area = 0.5f * (x ? g.DY(i) : g.DX(i)) * ((eta(i) - g.ZB(i)) + (eta(o) - g.ZB(o)));
  return K * area / dist;
}

namespace exp_conc_detail {

template <class Q>
concept Scaled = requires(const Q& q) { q.scale(1); };
template <class Q>
concept Sunk = requires(const Q& q) { q.sink(1); };
template <class Q>
concept Tallied = requires(const Q& q) { q.tally(1.0); };

template <class Q>
inline void tally(const Q& q, double tau) {
  if constexpr (Tallied<Q>) q.tally(tau);
}

template <class Q>
inline float scale_of(const Q& q, int i) {
  if constexpr (Scaled<Q>) return q.scale(i);
  else return 1.0f;
}

// Content of a cell after a sub-step: (C V0 + tau net) / V1 in double precision, the
// content rounded to single first where the quantity asks it.
template <class Q>
inline float new_conc(float c, double v0, float net, double tau, double v1) {
  const float flux_part = static_cast<float>(net * tau);
  double content = static_cast<double>(c) * v0 + static_cast<double>(flux_part);
  if constexpr (Q::ROUND_CONTENT) content = static_cast<double>(static_cast<float>(content));
  return static_cast<float>(content / v1);
}

// The new concentration of cell i after a sub-step of length tau from volume v0 to v1:
// the flux balance times the quantity's scale, its sink taken at the new value.
template <class Q>
inline float scaled_conc(const Q& q, int i, float c, double v0, float net, double tau, double v1) {
  if constexpr (Scaled<Q> || Sunk<Q>) {
    const float b = scale_of(q, i);
    float sk = 0.0f;
    if constexpr (Sunk<Q>) sk = q.sink(i);
    return new_conc<Q>(c, v0, b * net, tau, v1 + tau * static_cast<double>(b) * sk);
  } else {
    return new_conc<Q>(c, v0, net, tau, v1);
  }
}

// The cell with the largest ratio (the lowest number among equals) and that ratio,
// over the cells `on` selects: a reduction per thread, then one merge per thread.
template <class On, class Ratio>
inline std::pair<double, int> worst_cell(int n, On on, Ratio ratio) {
  double best = -1.0;
  int where = 0;
#pragma omp parallel
  {
    double b = -1.0;
    int w = 0;
#pragma omp for schedule(static) nowait
    for (int i = 1; i <= n; ++i) {
      if (!on(i)) continue;
      const double r = ratio(i);
      if (r > b) {
        b = r;
        w = i;
      }
    }
#pragma omp critical(exp_conc_worst)
    if (b > best || (b == best && w != 0 && (where == 0 || w < where))) {
      best = b;
      where = w;
    }
  }
  return {best, where};
}

// The sub-steps an interval T needs, from the water each updated cell gives away over
// T (`leaving`), with the split noted in the log.
template <class Q, class Updated, class Leaving, class NewVol>
inline int plan(const Model& m, const Q& q, int nc, Updated updated, Leaving leaving, NewVol new_vol, double T,
                EXP_SUBSTEP_LOG& log) {
  double worst_old = 0.0, worst_min = 0.0;
#pragma omp parallel for schedule(static) reduction(max : worst_old, worst_min)
  for (int i = 1; i <= nc; ++i) {
    if (!updated(i)) continue;
    const double w = leaving(i), v0 = q.vol(i);
    worst_old = std::max(worst_old, w / v0);
    worst_min = std::max(worst_min, w / std::min(v0, new_vol(i)));
  }
  const int nsub = EXP_SUBSTEPS(worst_old, worst_min);
  if (nsub > 1) {
    const auto wc = worst_cell(nc, updated, [&](int i) { return leaving(i) / q.vol(i); });
    EXP_SUBSTEP_NOTE(m, log, nsub, wc.second, T);
  }
  return nsub;
}

// The new concentration of cell i after sub-step k of nsub (of length tau) with the
// net flux `net`, its volume moving linearly from VOL to the new one.
template <class Q>
inline void balance(Q& q, int i, float net, int k, int nsub, double tau, double vnew) {
  const double vold = q.vol(i);
  const double v0 = k == 1 ? vold : vold + (static_cast<double>(k - 1) / nsub) * (vnew - vold);
  const double v1 = k == nsub ? vnew : vold + (static_cast<double>(k) / nsub) * (vnew - vold);
  q.CNEW(i) = scaled_conc(q, i, q.C(i), v0, net, tau, v1);
}

// The new values of the updated cells; after the last sub-step their new volumes too.
// A work-shared loop inside the caller's parallel region.
template <class Q, class Updated, class NewVol>
inline void take_new(Q& q, int nc, Updated updated, NewVol new_vol, bool last) {
#pragma omp for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    if (!updated(i)) continue;
    q.C(i) = q.CNEW(i);
    if (last) q.set_vol(i, new_vol(i));
  }
}

}  // namespace exp_conc_detail

// One interval T (s) of quantity q on a Cartesian grid. `ghost_x` and `ghost_y` list the
// ghost cells (beyond north and east flux strings) whose west or south face carries a
// prescribed discharge; their fluxes are formed like those of active cells, without
// diffusion. Cells with ACTIVE(i, 3) false keep their values. Returns the sub-steps run.
template <class Q>
int EXP_CONC_UPDATE(Model& m, Q& q, double T, const std::vector<int>& ghost_x, const std::vector<int>& ghost_y,
                    EXP_SUBSTEP_LOG& log) {
  const GEO_DEF& g = m.geo;
  EXP_GLOBAL_DEF& e = m.exp;
  const int nc = g.NCELLS;
  auto& C = q.C;
  const auto updated = [&](int i) { return e.ACTIVE(i, 3) != 0; };
  const auto new_vol = [&](int i) {
    return static_cast<double>((e.ETAN(i) - g.ZB(i)) * g.DX(i) * g.DY(i));
  };

  // Water an interval takes out of cell i: outflow through its four faces and the
  // diffusive conductance of each.
  const auto leaving = [&](int i) {
    const int n = g.CELL2CELL(1, i), ea = g.CELL2CELL(2, i);
    const double out = std::max(-q.qx(i), 0.0) * g.DY(i) + std::max(-q.qy(i), 0.0) * g.DX(i) +
                       std::max(q.qx(ea), 0.0) * g.DY(ea) + std::max(q.qy(n), 0.0) * g.DX(n);
    const double cond = static_cast<double>(q.conductance_x(i)) + q.conductance_y(i) +
                        static_cast<double>(q.conductance_x(ea)) + q.conductance_y(n);
    return T * (out + cond) * exp_conc_detail::scale_of(q, i);
  };
  const int nsub = exp_conc_detail::plan(m, q, nc, updated, leaving, new_vol, T, log);

  const double tau = T / nsub;
  const int ngx = static_cast<int>(ghost_x.size()), ngy = static_cast<int>(ghost_y.size());
  for (int k = 1; k <= nsub; ++k) {
#pragma omp parallel
    {
      // Face fluxes: upwind advection less diffusion, at the west and south face of
      // every active cell and at the flux-string faces of ghost cells.
#pragma omp for schedule(static)
      for (int i = 1; i <= nc; ++i) {
        const int w = g.CELL2CELL(4, i), s = g.CELL2CELL(3, i);
        e.FUU(i) = EXP_UPWIND_FLUX(q.qx(i), g.DY(i), C(w), C(i)) - (C(i) - C(w)) * q.conductance_x(i);
        e.GVV(i) = EXP_UPWIND_FLUX(q.qy(i), g.DX(i), C(s), C(i)) - (C(i) - C(s)) * q.conductance_y(i);
      }
#pragma omp for schedule(static)
      for (int j = 0; j < ngx; ++j) {
        const int c = ghost_x[static_cast<std::size_t>(j)];
        e.FUU(c) = EXP_UPWIND_FLUX(q.qx(c), g.DY(c), C(g.CELL2CELL(4, c)), C(c));
      }
#pragma omp for schedule(static)
      for (int j = 0; j < ngy; ++j) {
        const int c = ghost_y[static_cast<std::size_t>(j)];
        e.GVV(c) = EXP_UPWIND_FLUX(q.qy(c), g.DX(c), C(g.CELL2CELL(3, c)), C(c));
      }
      // Balance of each updated cell: in through west and south, out through east and
      // north, over the volume at the end of the sub-step.
#pragma omp for schedule(static)
      for (int i = 1; i <= nc; ++i) {
        if (!updated(i)) continue;
        const int n = g.CELL2CELL(1, i), ea = g.CELL2CELL(2, i);
        const float net = ((e.FUU(i) + e.GVV(i)) - e.GVV(n)) - e.FUU(ea) + q.source(i);
        exp_conc_detail::balance(q, i, net, k, nsub, tau, new_vol(i));
      }
      exp_conc_detail::take_new(q, nc, updated, new_vol, k == nsub);
    }
    exp_conc_detail::tally(q, tau);
  }
  return nsub;
}

// One interval T (s) of quantity q on a telescoping grid: every face of the face lists,
// those towards ghost cells included, with the ghost's value as upwind value of inflow.
template <class Q>
int EXP_CONC_UPDATE_TEL(Model& m, Q& q, double T, EXP_SUBSTEP_LOG& log) {
  const GEO_DEF& g = m.geo;
  EXP_GLOBAL_DEF& e = m.exp;
  EXP_TELESCOPING& t = m.exptel;
  const int nc = g.NCELLS, nx = t.nxfaces, ny = t.nyfaces;
  auto& C = q.C;
  const auto updated = [&](int i) { return e.ACTIVE(i, 3) != 0; };
  const auto new_vol = [&](int i) {
    return static_cast<double>((e.ETAN(i) - g.ZB(i)) * g.DX(i) * g.DY(i));
  };
  // Slots 1-2 north, 3-4 east (faces whose discharge leaves for q > 0), 5-6 south,
  // 7-8 west (leaving for q < 0).
  const auto leaving = [&](int i) {
    double out = 0.0;
    for (int s = 1; s <= 8; ++s) {
      const int fc = t.CELLFACES(s, i);
      if (fc == 0) continue;
      const bool xf = s >= 3 && s <= 4 ? true : s >= 7;
      const double qq = xf ? q.qxf(fc) : q.qyf(fc);
      const double len = xf ? t.XFACE_LENGTH(fc) : t.YFACE_LENGTH(fc);
      const bool plus_side = s <= 4;  // north and east: the cell is the minus cell
      out += std::max(plus_side ? qq : -qq, 0.0) * len + (xf ? q.conductance_x(fc) : q.conductance_y(fc));
    }
    return T * out * exp_conc_detail::scale_of(q, i);
  };
  const int nsub = exp_conc_detail::plan(m, q, nc, updated, leaving, new_vol, T, log);

  const double tau = T / nsub;
  for (int k = 1; k <= nsub; ++k) {
#pragma omp parallel
    {
#pragma omp for schedule(static)
      for (int fc = 1; fc <= nx; ++fc) {
        const int east = t.XFACE_CELLS(1, fc), west = t.XFACE_CELLS(2, fc);
        t.XFACE_FLUX(fc) = EXP_UPWIND_FLUX(q.qxf(fc), t.XFACE_LENGTH(fc), C(west), C(east)) -
                           (C(east) - C(west)) * q.conductance_x(fc);
      }
#pragma omp for schedule(static)
      for (int fc = 1; fc <= ny; ++fc) {
        const int north = t.YFACE_CELLS(1, fc), south = t.YFACE_CELLS(2, fc);
        t.YFACE_FLUX(fc) = EXP_UPWIND_FLUX(q.qyf(fc), t.YFACE_LENGTH(fc), C(south), C(north)) -
                           (C(north) - C(south)) * q.conductance_y(fc);
      }
#pragma omp for schedule(static)
      for (int i = 1; i <= nc; ++i) {
        if (!updated(i)) continue;
        const auto F = [&](int s) { return t.CELLFACES(s, i); };
        const float net = t.XFACE_FLUX(F(8)) - t.XFACE_FLUX(F(3)) + t.XFACE_FLUX(F(7)) - t.XFACE_FLUX(F(4)) +
                          t.YFACE_FLUX(F(6)) - t.YFACE_FLUX(F(1)) + t.YFACE_FLUX(F(5)) - t.YFACE_FLUX(F(2)) +
                          q.source(i);
        exp_conc_detail::balance(q, i, net, k, nsub, tau, new_vol(i));
      }
      exp_conc_detail::take_new(q, nc, updated, new_vol, k == nsub);
    }
    exp_conc_detail::tally(q, tau);
  }
  return nsub;
}
