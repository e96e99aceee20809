// Suspended concentrations of the single-size formulations on Cartesian grids: the
// A-D suspended sand and the cohesive sediment. Each sediment interval first moves
// the bed exchange of the interval into the content C VOL of every active cell
// (erosion less deposition times the bed area), then sets the boundary values, and
// then advances the content by the shared conservative update (exp_conc_update.h) with
// the interval's mean discharges, upwind advection and diffusion with the mean
// diffusivity of the two cells. The bed change takes the same rates, so the grain
// volume of suspension and bed together is kept.
//
// The cohesive rates: bed stress of current and waves against the critical stresses
// of erosion and deposition, a settling velocity peaked at one concentration, and a
// diffusivity of current and waves.
#include <algorithm>
#include <cmath>

#include "explicit/exp_conc_update.h"
#include "explicit/exp_sedtrans.h"
#include "explicit/exp_strings.h"
#include "explicit/exp_tables.h"
#include "model/model.h"

namespace {

constexpr int NORTH = 1, EAST = 2, SOUTH = 3, WEST = 4;
constexpr double PI_SP = static_cast<double>(3.14159274f);

// The concentration, or the new one, of a record array as the conservative update
// indexes it.
template <class Rec>
struct Conc {
  Array1<Rec>& R;
  float& operator()(int i) const { return R(i).CONC; }
};
template <class Rec>
struct ConcNew {
  Array1<Rec>& R;
  float& operator()(int i) const { return R(i).CONCN; }
};

// A suspended concentration as the conservative update takes it: the record's mean
// discharges; across a face the exchange flags of ACTIVE allow, the mean diffusivity
// of the two cells on the face's length times the mean start depth, over the distance
// of their centres.
template <class Rec>
struct Suspended {
  Conc<Rec> C;
  ConcNew<Rec> CNEW;
  Array1<Rec>& R;
  const Model& m;
  static constexpr bool ROUND_CONTENT = true;
  double vol(int i) const { return R(i).VOL; }
  void set_vol(int i, double v) const { R(i).VOL = static_cast<decltype(Rec::VOL)>(v); }
  float source(int) const { return 0.0f; }
  double qx(int i) const { return R(i).QXSUM; }
  double qy(int i) const { return R(i).QYSUM; }
  float conductance(int i, int side, int col) const {
    if (m.exp.ACTIVE(i, col) == 0) return 0.0f;
    const int o = m.geo.CELL2CELL(side, i);
    return EXP_FACE_CONDUCTANCE(m, i, side, 0.5f * (R(i).MIX + R(o).MIX));
  }
  float conductance_x(int i) const { return conductance(i, WEST, 1); }
  float conductance_y(int i) const { return conductance(i, SOUTH, 2); }
};

// The bed exchange of the interval T into the content of every active cell, over the
// content's own volume VOL / (DX DY); the discharge sums become interval means, at the
// dummies of north and east flux strings too.
template <class Rec>
void exchange_and_means(Model& m, Array1<Rec>& R, double T) {
  const GEO_DEF& g = m.geo;
  const EXP_TRANSPORT_DEF& t = m.exptrans;
  const int nc = g.NCELLS;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    Rec& r = R(i);
    const double v = static_cast<double>(r.VOL);
    if (v > 0.0)
      r.CONC = static_cast<float>(r.CONC + static_cast<double>(r.EROS - r.DEPO) * T * g.DX(i) * g.DY(i) / v);
    r.QXSUM = static_cast<decltype(Rec::QXSUM)>(r.QXSUM / T);
    r.QYSUM = static_cast<decltype(Rec::QYSUM)>(r.QYSUM / T);
  }
  for (int c : t.QGHOSTX) R(c).QXSUM = static_cast<decltype(Rec::QXSUM)>(R(c).QXSUM / T);
  for (int c : t.QGHOSTY) R(c).QYSUM = static_cast<decltype(Rec::QYSUM)>(R(c).QYSUM / T);
}

template <class Rec>
void clear_sums(Model& m, Array1<Rec>& R) {
  const int nd = m.geo.NCELLSD;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nd; ++i) R(i).QXSUM = R(i).QYSUM = 0;
}

template <class Rec>
void advance(Model& m, Array1<Rec>& R, double T, EXP_SUBSTEP_LOG& log) {
  Suspended<Rec> q{{R}, {R}, R, m};
  EXP_CONC_UPDATE(m, q, T, m.exptrans.QGHOSTX, m.exptrans.QGHOSTY, log);
}

}  // namespace

// ---- A-D suspended sand ----

void ADEQ_CONC_BC(Model& m) {
  const GEO_DEF& g = m.geo;
  const BND_DEF& b = m.bnd;
  Array1<ADSS_RECORD>& R = m.exptrans.ADSS;
  const int nc = g.NCELLS;
  // The dummy beyond a flux string takes the concentration of the cell next to it:
  // inflow brings the boundary cell's own concentration.
  for (int j = 1; j <= b.NQSTR; ++j) {
    const Q_STR_RECORD& q = b.Q_STR(j);
    const QSTRINGEXP_RECORD& x = m.expbnd.QSTRINGEXP(j);
    const int slot = x.QYDIR ? SOUTH : WEST;
    for (int k = 1; k <= q.NCELLS; ++k) {
      const int c = q.CELLS(k), o = g.CELL2CELL(slot, c);
      if (x.QSIGN == 1) R(o).CONC = R(c).CONC;
      else R(c).CONC = R(o).CONC;
    }
  }
  // A water-level string cell takes, on inflow from outside, the concentration of its
  // neighbour on the inner side; the y test last.
  const EXP_GLOBAL_DEF& e = m.exp;
  EXP_FOR_LEVEL_STRING_CELLS(m.bnd, [&](int c) {
    const int n = g.CELL2CELL(NORTH, c), ea = g.CELL2CELL(EAST, c), s = g.CELL2CELL(SOUTH, c),
              w = g.CELL2CELL(WEST, c);
    const float qx = e.QX(c) + e.QX(ea), qy = e.QY(c) + e.QY(n);
    if (qx > 0.0f && w > nc) R(c).CONC = R(ea).CONC;
    if (qx <= 0.0f && ea > nc) R(c).CONC = R(w).CONC;
    if (qy > 0.0f && s > nc) R(c).CONC = R(n).CONC;
    if (qy <= 0.0f && n > nc) R(c).CONC = R(s).CONC;
  });
}

void UPDATE_ADSS_CONC(Model& m) {
  EXP_TRANSPORT_DEF& t = m.exptrans;
  const double T = static_cast<double>(t.tsed);
  exchange_and_means(m, t.ADSS, T);
  ADEQ_CONC_BC(m);
  advance(m, t.ADSS, T, t.adsub);
  clear_sums(m, t.ADSS);
}

// ---- Cohesive sediment ----

void ST_COHESIVE(Model& m) {
  const EXP_GLOBAL_DEF& e = m.exp;
  EXP_TRANSPORT_DEF& t = m.exptrans;
  const GEO_DEF& g = m.geo;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  const int nc = g.NCELLS;
  const bool waves = e.waves_on;
  const float nu = m.flow.VISKIN;
  const float M = t.cohes_e, wmax = t.cohes_wsmax, cw = t.cohes_cmax, cp = t.cohes_cpeak, fd = t.cohes_difffac;
  const double Ts = t.tsed;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    COHES_RECORD& r = t.COHES(i);
    r.TAU = r.EROS = r.DEPO = r.MIX = 0.0f;
    const float h = e.ETAN(i) - g.ZB(i);
    if (m.flow.IWET(i) != 1 || !(h > 0.0f)) continue;
    const float u = (e.QXN(i) + e.QXN(g.CELL2CELL(EAST, i))) * 0.5f / h;
    const float v = (e.QYN(i) + e.QYN(g.CELL2CELL(NORTH, i))) * 0.5f / h;
    const float S = u * u + v * v;
    const float lg = std::log10(12.0f * h / 0.0001f);
    const float f = 0.24f / (lg * lg);
    const float tauc = static_cast<float>(static_cast<double>(f) * e.wat_rho8 * S);
    float tau = tauc, Uw = 0.0f, fw = 0.0f;
    if (waves) {
      const double ratio = e.wat_2pi * h / static_cast<double>(w.WLEN(i));
      const float kh = ratio < 50.0 ? static_cast<float>(ratio) : 50.0f;  // also for no wave length
      Uw = static_cast<float>(PI_SP) * w.WHGT(i) / (w.WPER(i) * std::sinh(kh));
      const float Aw = static_cast<float>(static_cast<double>(w.WPER(i) * Uw) / e.wat_2pi);
      const float Rw = Aw * Uw / nu;
      fw = 0.0521f / std::pow(Rw + 100.0f, 0.187f);
      const float tauw = static_cast<float>(e.wat_rho2 * fw * static_cast<double>(Uw * Uw));
      tau = std::sqrt(tauc * tauc + tauw * tauw);
    }
    r.TAU = tau;
    // Deposition below its critical stress, erosion above its own, never both.
    if (r.TCRITD >= tau) {
      const float x = std::fabs(r.CONC - cp) / cw;
      const float ws = cw > 0.0f ? wmax * std::max(0.0f, 1.0f - x) : 0.0f;
      // At most 0.99 of the cell's content settles in one interval.
      const double content = static_cast<double>(r.CONC) * r.VOL / (static_cast<double>(g.DX(i)) * g.DY(i));
      const double cap = Ts > 0.0 ? 0.99 * content / Ts : 0.0;
      r.DEPO = static_cast<float>(std::clamp(static_cast<double>(ws * r.CONC), 0.0, std::max(cap, 0.0)));
    } else if (tau > r.TCRITE) {
      r.EROS = M * (tau - r.TCRITE);
    }
    // Mixing of the current with the speed, of the waves where they reach the bed;
    // the wave share at most the whole.
    const float Kc = 5.93f * std::sqrt(f / 8.0f) * std::sqrt(S);
    if (waves) {
      const float hr = w.WHGT(i) / h;
      const float R = std::min(hr * hr * hr, 1.0f);
      const float Kw = 0.5f * Uw * std::sqrt(fw / 2.0f);
      r.MIX = fd * h * (Kc * (1.0f - R) + Kw * R);
    } else {
      r.MIX = fd * h * Kc;
    }
  }
  for (int k = 1; k <= g.NCELLSD - nc; ++k) t.COHES(nc + k).MIX = t.COHES(e.LINKTODUMMIES(k)).MIX;
}

void ST_HARDBOTTOM_COHES(Model& m) {
  EXP_TRANSPORT_DEF& t = m.exptrans;
  const SED_DEF& s = m.sed;
  if (!t.hardbottom_on || s.NHARD < 1 || s.IDHARD.size() < s.NHARD) return;
  const GEO_DEF& g = m.geo;
  // The erosion of the interval counts, as the rates of the other formulations do.
  for (int k = 1; k <= s.NHARD; ++k) {
    const int c = s.IDHARD(k);
    if (c < 1 || c > g.NCELLS) continue;
    if (EXP_LOWEST_BED(m, c, 0.0f, 0.0f, t.COHES(c).EROS) < s.HARDBED(k)) t.COHES(c).EROS = 0.0f;
  }
}

void UPDATE_COHES_FLOW_BC(Model& m) {
  EXP_TRANSPORT_DEF& t = m.exptrans;
  const BND_DEF& b = m.bnd;
  const float hours = m.time.SIM_TIME_HOURS;
  while (hours >= t.COHES_BC_TIME(2)) {
    t.COHES_BC_TIME(1) = t.COHES_BC_TIME(2);
    for (int j = 1; j <= b.NQSTR; ++j) t.COHES_BC(1, j) = t.COHES_BC(2, j);
    COHES_BC_READ(m, 2);
  }
  const float wgt = (hours - t.COHES_BC_TIME(1)) / (t.COHES_BC_TIME(2) - t.COHES_BC_TIME(1));
  for (int j = 1; j <= b.NQSTR; ++j) {
    const float c = t.COHES_BC(1, j) + (t.COHES_BC(2, j) - t.COHES_BC(1, j)) * wgt;
    for (int k = 1; k <= b.Q_STR(j).NCELLS; ++k) t.COHES(t.COHES_BC_CELLS(j, k)).CONC = c;
  }
}

void UPDATE_COHES_CONC(Model& m) {
  EXP_TRANSPORT_DEF& t = m.exptrans;
  const double T = static_cast<double>(t.tsed);
  exchange_and_means(m, t.COHES, T);
  if (t.cohes_bc_on) UPDATE_COHES_FLOW_BC(m);
  // Water-level string cells hold the boundary concentration; inflow brings it.
  EXP_FOR_LEVEL_STRING_CELLS(m.bnd, [&](int c) { t.COHES(c).CONC = t.cohes_wsebc; });
  advance(m, t.COHES, T, t.cohsub);
  clear_sums(m, t.COHES);
}

void COHES_PREP_FOR_OUTPUT(Model& m) {
  const EXP_TRANSPORT_DEF& t = m.exptrans;
  SED_DEF& s = m.sed;
  const int n = std::min(t.COHES.size(), s.CT.size());
  for (int i = 1; i <= n; ++i) s.CT(i) = t.COHES(i).CONC * s.SEDIMENT_DENSITY;
}
