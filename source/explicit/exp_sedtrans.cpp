// Single-size sediment of the explicit Cartesian step. Every step the sediment clock
// and the morphology clock advance by the time step; when the sediment clock reaches
// its interval the formulation's rates are computed, checked against dry neighbours,
// steepened by avalanching, cut at the hard bottom and turned into bed change over the
// clock's time; when the morphology clock reaches its interval the bed moves.
//
// Cell loops that add into neighbours (avalanching, the donor-cell divergence) gather
// per cell what its faces bring, in a fixed order, so the result does not depend on
// the number of threads.
#include "explicit/exp_sedtrans.h"

#include <algorithm>
#include <cmath>

#include "explicit/exp_step.h"
#include "explicit/tav_flow_exp.h"
#include "friction/fric_lib.h"
#include "model/model.h"
#include "sediment/lund_vork.h"
#include "sediment/sed_bed_level.h"
#include "sediment/sed_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/tav_def.h"

namespace {

constexpr int NORTH = 1, EAST = 2, SOUTH = 3, WEST = 4;
constexpr double PI_SP = static_cast<double>(3.14159274f);  // pi of the formulas, single precision
constexpr double TWO_PI_SP = 2.0 * PI_SP;

bool wet(const Model& m, int c) { return m.flow.IWET(c) == 1; }

// Whether the hard-bottom limits apply: a hard-bottom dataset gave cells.
bool hard_bottom(const Model& m) {
  return m.exptrans.hardbottom_on && m.sed.NHARD > 0 && m.sed.IDHARD.size() >= m.sed.NHARD;
}

// The morphological factor: acceleration times the porosity factor 1/(1 - n).
float morph_factor(const Model& m) { return m.sed.MORPH_ACCEL_FACTOR * m.exp.porfac; }

// Rate of a formulation along the cell's current (cx, cy) of speed U.
void along(float cx, float cy, double U, double q, float& qx, float& qy) {
  if (!(U > 0.0)) {
    qx = qy = 0.0f;
    return;
  }
  qx = static_cast<float>(static_cast<double>(cx) / U * q);
  qy = static_cast<float>(static_cast<double>(cy) / U * q);
}

// Wave inputs of the Lund-VORK formula for cell i of depth h: the height limited to
// 0.7 h, the period, the magnitude of the breaking dissipation and the angle between
// waves and current. All zero without waves.
void lund_waves(const Model& m, int i, double h, double& H, double& T, double& Db, double& phi) {
  H = T = Db = phi = 0.0;
  if (!m.exp.waves_on) return;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  H = std::min(static_cast<double>(0.7f) * h, static_cast<double>(w.WHGT(i)));
  T = w.WPER(i);
  Db = std::fabs(static_cast<double>(w.WAVEDISS(i)));
  phi = std::fabs(static_cast<double>(w.WANG(i)) -
                  std::atan2(static_cast<double>(m.exp.CDY(i)), static_cast<double>(m.exp.CDX(i))));
}

LUNDVORK_RESULT lund_cell(const Model& m, int i) {
  const EXP_GLOBAL_DEF& e = m.exp;
  const double U = std::sqrt(static_cast<double>(e.CDX(i)) * e.CDX(i) + static_cast<double>(e.CDY(i)) * e.CDY(i));
  const double h = static_cast<double>(e.ETAN(i) - m.geo.ZB(i));
  double H, T, Db, phi;
  lund_waves(m, i, h, H, T, Db, phi);
  LUNDVORK_RESULT r;
  LUNDVORK_(m.flow.GRAV, H, T, Db, U, h, m.sed.D50(i), phi, 1.0e-6, m.flow.RHOW, m.sed.SEDIMENT_DENSITY, e.iripple,
            r);
  return r;
}

// The x or y rate of cell c, its neighbours across the faces of that direction, and
// the cell size along it.
struct Axis {
  const Array1<float>& q;
  int ahead, behind;  // CELL2CELL slots of the + and - sides
  const Array1<float>& size;
};

// What cell c passes on along one axis during t: the grain volume per unit width
// (|q| t, 0 when nothing moves) and the cell it goes to. A cell passes its load on to
// a downstream active cell; a water-level boundary cell (ACTIVE column 3 off) only when
// its upstream side is an active cell too, and loses it out of the grid when the
// downstream side is a dummy.
struct Pass {
  double amount = 0.0;
  int to = 0;          // receiving cell, 0 when it leaves the grid
};
Pass passes(const Model& m, const Axis& a, int c, double t) {
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  const float q = a.q(c);
  const int n = g.CELL2CELL(q > 0.0f ? a.ahead : a.behind, c);
  const int u = g.CELL2CELL(q > 0.0f ? a.behind : a.ahead, c);
  const bool nreal = n >= 1 && n <= nc, ureal = u >= 1 && u <= nc;
  Pass p;
  if (m.exp.ACTIVE(c, 3) != 0) {
    if (!nreal) return p;
  } else if (!ureal) {
    return p;
  }
  p.amount = std::fabs(static_cast<double>(q)) * t;
  p.to = nreal ? n : 0;
  return p;
}

// Bed change of active cell c along one axis: its own loss and what its two
// neighbours on that axis pass into it.
double gathered(const Model& m, const Axis& a, int c, double t) {
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  double d = 0.0;
  const Pass own = passes(m, a, c, t);
  d -= own.amount / a.size(c);
  for (int slot : {a.behind, a.ahead}) {
    const int nb = g.CELL2CELL(slot, c);
    if (nb < 1 || nb > nc) continue;
    const Pass in = passes(m, a, nb, t);
    if (in.to == c) d += in.amount / a.size(c);
  }
  return d;
}

// The avalanching rate added to cell c along one axis by the pairs (c, ahead) and
// (behind, c): the slope in excess of the critical slope, at most R, given to the
// higher cell and pointing down the slope; nothing unless one of the pair is wet.
float avalanche_into(const Model& m, int slot_ahead, int slot_behind, const Array1<float>& size, int c, float scrit,
                     float R) {
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  const Array1<float>& zb = g.ZB;
  float add = 0.0f;
  const int a = g.CELL2CELL(slot_ahead, c);
  const float s1 = 2.0f * (zb(c) - zb(a)) / (size(c) + size(a));
  if (s1 > scrit && (wet(m, c) || wet(m, a))) add += std::min(s1 - scrit, R);
  const int b = g.CELL2CELL(slot_behind, c);
  if (b >= 1 && b <= nc) {
    const float s2 = 2.0f * (zb(b) - zb(c)) / (size(b) + size(c));
    if (s2 < -scrit && (wet(m, b) || wet(m, c))) add += std::max(s2 + scrit, -R);
  }
  return add;
}

// Total-load output of the Watanabe and Lund-VORK rates: rho_s QSX in kg/m/s.
void rates_for_output(Model& m) {
  const EXP_TRANSPORT_DEF& t = m.exptrans;
  SED_DEF& s = m.sed;
  const int n = std::min({t.QSX.size(), s.QTX.size(), s.QTY.size()});
  for (int i = 1; i <= n; ++i) {
    s.QTX(i) = t.QSX(i) * s.SEDIMENT_DENSITY;
    s.QTY(i) = t.QSY(i) * s.SEDIMENT_DENSITY;
  }
}

}  // namespace

// ---- Linear waves and the Lund-VORK load ----

LINEAR_WAVE DISPD(double g, double T, double h) {
  LINEAR_WAVE w;
  if (!(T > 0.0) || !(h > 0.0)) return w;
  const double om = TWO_PI_SP / T;
  const double y = om * om * h / g;
  const double P = 1.0 +
                   y * (0.66667 + y * (0.3555 + y * (0.16084 + y * (0.0632 + y * (0.02174 + y * (0.00654 +
                   y * (0.00171 + y * (0.00039 + y * 0.000111))))))));
  w.k = std::sqrt(y * (y + 1.0 / P)) / h;
  w.L = TWO_PI_SP / w.k;
  const double x = 2.0 * TWO_PI_SP * h / w.L;
  w.n = x < 15.0 ? 0.5 * (1.0 + x / std::sinh(x)) : 0.5;
  w.Cg = w.n * w.L / T;
  return w;
}

void LUNDVORK_(double g, double H, double T, double Db, double U, double h, double d50, double phi, double nu,
               double rho, double rhos, int ibedform, LUNDVORK_RESULT& r) {
  // Near-bed orbital velocity of linear waves.
  double Uw = 0.0;
  if (T > 0.0) {
    const LINEAR_WAVE w = DISPD(g, T, h);
    if (w.L > 0.0) Uw = 0.5 * g * H * T / (w.L * std::cosh(TWO_PI_SP * h / w.L));
  }
  // Grain: D*, fall velocity and threshold of Soulsby.
  const float dstar = DIAM2DSTAR(static_cast<float>(g), static_cast<float>(nu), static_cast<float>(rhos / rho),
                                 static_cast<float>(d50));
  r.ws = FALLVEL_SOULSBY(static_cast<float>(nu), static_cast<float>(d50), dstar, 0.0f);
  r.taucr = static_cast<double>(SHIELDS_SOULSBY(dstar)) * (rhos - rho) * g * d50;

  LUND_STRESS_T<double> st;
  SHEARLUND<double>(g, h, U, Uw, T, phi, rhos, rho, d50, st, ibedform);
  double eps = 0.0;
  SUSPLUND<double>(g, h, U, Uw, rhos, rho, d50, r.ws, dstar, st, Db, r.taucr, r.cR, eps, r.qs);
  BEDLUND<double>(g, rhos, rho, st, r.taucr, r.qb);
  r.eps = eps;
  if (h > 0.0 && eps > 0.0 && r.ws > 0.0) r.F = eps / r.ws * (1.0 - std::exp(-r.ws * h / eps));
  r.usc = std::sqrt(0.5 * st.fc * U * U);
  r.usw = std::sqrt(0.5 * st.fw * Uw * Uw);
  r.taucwm1 = st.taucwm1;
  r.taucwmax1 = st.taucwmax1;
  r.fc = st.fc;
  r.fw = st.fw;
}

// ---- Cell velocities and the dry check ----

void UPDATE_Q_FORSEDTRANS(Model& m) {
  EXP_GLOBAL_DEF& e = m.exp;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  auto depth = [&](int c) { return e.ETAN(c) - g.ZB(c); };
  // A cell with no depth (never one the continuity update leaves) gets no velocity.
  auto over = [&](float q, float h) { return h > 0.0f ? q / h : 0.0f; };
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    const float h = depth(i);
    e.CDX(i) = over(0.5f * (e.QXN(i) + e.QXN(g.CELL2CELL(EAST, i))) + 1.0e-10f, h);
    e.CDY(i) = over(0.5f * (e.QYN(i) + e.QYN(g.CELL2CELL(NORTH, i))), h);
  }
  // Open boundaries: the discharge of the start of the step, the cell's own on the
  // north and east sides, its partner's on the south and west sides.
  const EXP_BNDCOND_DEF& b = m.expbnd;
  for (int k = 1; k <= b.NEXT_N; ++k) {
    const int c = b.EXT_N(k, 2);
    e.CDY(c) = over(e.QY(c), depth(c));
  }
  for (int k = 1; k <= b.NEXT_S; ++k) {
    const int c = b.EXT_S(k, 1);
    e.CDY(c) = over(e.QY(b.EXT_S(k, 2)), depth(c));
  }
  for (int k = 1; k <= b.NEXT_E; ++k) {
    const int c = b.EXT_E(k, 2);
    e.CDX(c) = over(e.QX(c) + 1.0e-10f, depth(c));
  }
  for (int k = 1; k <= b.NEXT_W; ++k) {
    const int c = b.EXT_W(k, 1);
    e.CDX(c) = over(e.QX(b.EXT_W(k, 2)) + 1.0e-10f, depth(c));
  }
}

void ST_WET_DRY_CHECK(Model& m) {
  EXP_TRANSPORT_DEF& t = m.exptrans;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    if (!wet(m, g.CELL2CELL(t.QSX(i) > 0.0f ? EAST : WEST, i))) t.QSX(i) = 0.0f;
    if (!wet(m, g.CELL2CELL(t.QSY(i) > 0.0f ? NORTH : SOUTH, i))) t.QSY(i) = 0.0f;
  }
}

// ---- Rates ----

void ST_WATANABE(Model& m) {
  UPDATE_Q_FORSEDTRANS(m);
  const EXP_GLOBAL_DEF& e = m.exp;
  EXP_TRANSPORT_DEF& t = m.exptrans;
  const GEO_DEF& g = m.geo;
  const SED_DEF& s = m.sed;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  const int nc = g.NCELLS;
  const bool waves = e.waves_on;
  const float grav = m.flow.GRAV, rhow = m.flow.RHOW, rhos = s.SEDIMENT_DENSITY;
  const double stress_per_shields = static_cast<double>(rhos - rhow) * grav;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    t.QSX(i) = t.QSY(i) = 0.0f;
    const double d50 = s.D50(i);
    const double ks = 2.5 * d50;
    const double h = static_cast<double>(e.ETAN(i) - g.ZB(i));
    // No rate where the logarithmic friction law has no meaning.
    if (!(h > 0.0) || !(12.0 * h > ks)) continue;
    const double cx = e.CDX(i), cy = e.CDY(i);
    const double U2 = cx * cx + cy * cy, U = std::sqrt(U2);
    const double lg = std::log10(12.0 * h / ks);
    const double fc = static_cast<double>(0.24f) / (lg * lg);
    const double tauc = e.wat_rho8 * fc * U2;
    double tau = tauc;
    if (waves) {
      const double T = w.WPER(i), L = w.WLEN(i);
      if (!(T > 0.0) || !(L > 0.0)) continue;
      const double Uw = PI_SP * w.WHGT(i) / (T * std::sinh(e.wat_2pi * h / L));
      const double Aw = T * Uw / e.wat_2pi;
      const double fw = FRIC_WAVEFAC_NIELSON_UNCAPPED(std::max(Aw / ks, 1.0));
      const double tauw = e.wat_rho2 * fw * Uw * Uw;
      tau = tauc * FRIC_WAVCURMEAN_DATA2_FACTOR(tauc + 1.0e-20, tauw);
    }
    // The threshold of the card, else Soulsby's of the cell's grain size.
    const double theta =
        e.thetacr_card > 0.0f ? static_cast<double>(e.thetacr_card)
                              : static_cast<double>(SHIELDS_SOULSBY(DIAM2DSTAR(grav, m.flow.VISKIN, rhos / rhow,
                                                                               static_cast<float>(d50))));
    const double taucr = stress_per_shields * theta * d50;
    float q = 0.0f;
    SEDTRANS_WAVCUR_WATANABE(static_cast<float>(e.wat_a0), static_cast<float>(U + 1.0e-20), static_cast<float>(tau),
                             static_cast<float>(taucr), 1.0f, q);
    t.QSX(i) = static_cast<float>(q * cx / (U + 1.0e-20));
    t.QSY(i) = static_cast<float>(q * cy / (U + 1.0e-20));
  }
}

void ST_LUNDVORK(Model& m) {
  UPDATE_Q_FORSEDTRANS(m);
  const EXP_GLOBAL_DEF& e = m.exp;
  EXP_TRANSPORT_DEF& t = m.exptrans;
  const SED_DEF& s = m.sed;
  const int nc = m.geo.NCELLS;
  const double fs = s.SUSP_LOAD_SCALE_FACTOR, fb = s.BED_LOAD_SCALE_FACTOR;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    t.QSX(i) = t.QSY(i) = 0.0f;
    if (!wet(m, i)) continue;
    const LUNDVORK_RESULT r = lund_cell(m, i);
    const double U =
        std::sqrt(static_cast<double>(e.CDX(i)) * e.CDX(i) + static_cast<double>(e.CDY(i)) * e.CDY(i));
    along(e.CDX(i), e.CDY(i), U, fs * r.qs + fb * r.qb, t.QSX(i), t.QSY(i));
  }
}

void ST_ADEQ(Model& m) {
  UPDATE_Q_FORSEDTRANS(m);
  const EXP_GLOBAL_DEF& e = m.exp;
  EXP_TRANSPORT_DEF& t = m.exptrans;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  const double fb = m.sed.BED_LOAD_SCALE_FACTOR;
  const double Ts = t.tsed;
  const bool waves = e.waves_on;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    ADSS_RECORD& a = t.ADSS(i);
    t.QSX(i) = t.QSY(i) = 0.0f;
    a.EROS = a.DEPO = a.MIX = 0.0f;
    if (!wet(m, i)) continue;
    const double h = static_cast<double>(e.ETAN(i) - g.ZB(i));
    const double U =
        std::sqrt(static_cast<double>(e.CDX(i)) * e.CDX(i) + static_cast<double>(e.CDY(i)) * e.CDY(i));
    const LUNDVORK_RESULT r = lund_cell(m, i);
    along(e.CDX(i), e.CDY(i), U, r.qb * fb, t.QSX(i), t.QSY(i));
    // Settling of the depth-mean concentration through the exponential profile, at
    // most 0.99 of the cell's suspended sand over the interval.
    double rate = r.F > 0.0 ? r.ws * h / r.F : 0.0;
    if (r.ws * Ts >= r.F) rate = static_cast<double>(0.99f) * h / Ts;
    a.DEPO = static_cast<float>(rate * a.CONC);
    a.EROS = static_cast<float>(r.cR * r.ws);
    a.MIX = waves ? m.flow.VIS(i) : m.flow.VIS(i) / 0.7f;
  }
  for (int k = 1; k <= g.NCELLSD - nc; ++k) t.ADSS(nc + k).MIX = t.ADSS(e.LINKTODUMMIES(k)).MIX;
}

// ---- Avalanching and hard bottom ----

void ST_AVALANCHE(Model& m) {
  EXP_TRANSPORT_DEF& t = m.exptrans;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  const float scrit = m.sed.REPOSE_ANGLE, R = t.avalrate;
  // Dummy cells take no part: their rates move no bed.
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    const float ax = avalanche_into(m, EAST, WEST, g.DX, i, scrit, R);
    const float ay = avalanche_into(m, NORTH, SOUTH, g.DY, i, scrit, R);
    t.QSX(i) += ax;
    t.QSY(i) += ay;
  }
}

float EXP_LOWEST_BED(const Model& m, int c, float qx, float qy, float eros) {
  const EXP_TRANSPORT_DEF& t = m.exptrans;
  const GEO_DEF& g = m.geo;
  const float tt = t.tsed, f = morph_factor(m);
  return g.ZB(c) + t.BED(c) * f - std::fabs(qx) * tt * f / g.DX(c) - std::fabs(qy) * tt * f / g.DY(c) -
         eros * tt * f;
}

void ST_HARDBOTTOM(Model& m) {
  if (!hard_bottom(m)) return;
  EXP_TRANSPORT_DEF& t = m.exptrans;
  const GEO_DEF& g = m.geo;
  const SED_DEF& s = m.sed;
  for (int k = 1; k <= s.NHARD; ++k) {
    const int c = s.IDHARD(k);
    if (c < 1 || c > g.NCELLS) continue;
    if (EXP_LOWEST_BED(m, c, t.QSX(c), t.QSY(c), 0.0f) < s.HARDBED(k)) t.QSX(c) = t.QSY(c) = 0.0f;
  }
}

void ST_HARDBOTTOM_AD(Model& m) {
  if (!hard_bottom(m)) return;
  EXP_TRANSPORT_DEF& t = m.exptrans;
  const GEO_DEF& g = m.geo;
  const SED_DEF& s = m.sed;
  for (int k = 1; k <= s.NHARD; ++k) {
    const int c = s.IDHARD(k);
    if (c < 1 || c > g.NCELLS) continue;
    // The bed load and the pick-up of the interval count, as the rates of the other
    // formulations do: a cell still above its hard bottom went through it by one
    // interval's pick-up when only its gathered change was looked at.
    if (EXP_LOWEST_BED(m, c, t.QSX(c), t.QSY(c), t.ADSS(c).EROS) < s.HARDBED(k)) {
      t.QSX(c) = t.QSY(c) = 0.0f;
      t.ADSS(c).EROS = 0.0f;
    }
  }
}

// ---- Bed change and morphology ----

void ST_BED_CHANGES_3(Model& m) {
  const EXP_GLOBAL_DEF& e = m.exp;
  EXP_TRANSPORT_DEF& t = m.exptrans;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  const double tt = t.tsed;

  // The bed slope towards the receiving cell speeds a downhill rate up and slows an
  // uphill one, never below 0.
  auto slope_factor = [&](int i, int n, const Array1<float>& size) {
    const float sl = 2.0f * (g.ZB(i) - g.ZB(n)) / (size(i) + size(n));
    return std::max(static_cast<float>(1.0 + e.bslope * sl), 0.0f);
  };
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    if (e.ACTIVE(i, 3) == 0) continue;
    const int nx = g.CELL2CELL(t.QSX(i) > 0.0f ? EAST : WEST, i);
    if (nx >= 1 && nx <= nc) t.QSX(i) *= slope_factor(i, nx, g.DX);
    const int ny = g.CELL2CELL(t.QSY(i) > 0.0f ? NORTH : SOUTH, i);
    if (ny >= 1 && ny <= nc) t.QSY(i) *= slope_factor(i, ny, g.DY);
  }

  // Donor-cell divergence, gathered per cell.
  const Axis ax{t.QSX, EAST, WEST, g.DX}, ay{t.QSY, NORTH, SOUTH, g.DY};
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    const double d = gathered(m, ax, i, tt) + gathered(m, ay, i, tt);
    t.BED(i) = static_cast<float>(t.BED(i) + d);
  }

  // The boundary cell a flux string's inflow enters keeps its bed.
  const BND_DEF& b = m.bnd;
  for (int j = 1; j <= b.NQSTR; ++j) {
    const Q_STR_RECORD& q = b.Q_STR(j);
    const QSTRINGEXP_RECORD& x = m.expbnd.QSTRINGEXP(j);
    for (int k = 1; k <= q.NCELLS; ++k) {
      const int c = q.CELLS(k);
      if (x.QSIGN == 1) {
        if ((x.QYDIR && e.QY(c) > 0.0f) || (!x.QYDIR && e.QX(c) > 0.0f)) t.BED(c) = 0.0f;
      } else if (x.QYDIR) {
        if (e.QY(c) < 0.0f) t.BED(g.CELL2CELL(SOUTH, c)) = 0.0f;
      } else if (e.QX(c) < 0.0f) {
        t.BED(g.CELL2CELL(WEST, c)) = 0.0f;
      }
    }
  }

  // Settling minus pick-up of the suspended load.
  if (e.ad_on) {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= nc; ++i)
      t.BED(i) = static_cast<float>(t.BED(i) + static_cast<double>(t.ADSS(i).DEPO - t.ADSS(i).EROS) * tt);
  }
  if (t.cohes_on) {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= nc; ++i)
      t.BED(i) = static_cast<float>(t.BED(i) + static_cast<double>(t.COHES(i).DEPO - t.COHES(i).EROS) * tt);
  }
}

void ST_MORPHOLOGY(Model& m) {
  EXP_GLOBAL_DEF& e = m.exp;
  EXP_TRANSPORT_DEF& t = m.exptrans;
  GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;

  // A rubble mound holds the deposit in its pores only (a mound without pores keeps
  // the change as it is).
  const RM_CELL_LIST& rm = m.expstruct.RMS;
  if (m.expstruct.rm_on)
    for (int k = 1; k <= rm.N; ++k) {
      const int c = rm.CELLS(k);
      if (c >= 1 && c <= nc && rm.POR(k) > 0.0f) t.BED(c) = t.BED(c) / rm.POR(k);
    }

  const float f = morph_factor(m);
  const double floor_depth = 0.1 * static_cast<double>(e.hdry);
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    SED_BED_ADD(m, i, t.BED(i) * f);
    t.BED(i) = 0.0f;
    if (static_cast<double>(e.ETAN(i) - g.ZB(i)) <= floor_depth)
      e.ETAN(i) = static_cast<float>(static_cast<double>(g.ZB(i)) + floor_depth);
  }
  for (int k = 1; k <= g.NCELLSD - nc; ++k) SED_BED_COPY(m, nc + k, e.LINKTODUMMIES(k));

  // The water volumes of the concentrations; the content stays.
  if (e.ad_on) {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      ADSS_RECORD& a = t.ADSS(i);
      const float vol = (e.ETAN(i) - g.ZB(i)) * g.DX(i) * g.DY(i);
      if (vol > 0.0f) a.CONC = a.CONC * a.VOL / vol;
      a.VOL = vol;
    }
  }
  if (t.cohes_on) {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      COHES_RECORD& a = t.COHES(i);
      const double vol = static_cast<double>((e.ETAN(i) - g.ZB(i)) * g.DX(i) * g.DY(i));
      if (vol > 0.0) a.CONC = static_cast<float>(a.CONC * a.VOL / vol);
      a.VOL = vol;
    }
  }
}

// ---- The sub-step ----

void ADSS_PREP_FOR_OUTPUT(Model& m) {
  const EXP_GLOBAL_DEF& e = m.exp;
  const EXP_TRANSPORT_DEF& t = m.exptrans;
  const GEO_DEF& g = m.geo;
  SED_DEF& s = m.sed;
  const int nd = t.ADSS.size(), nc = g.NCELLS;
  const float rhos = s.SEDIMENT_DENSITY;
  // CT, QTX, QTY and RS are sized by the transport set-up for the A-D formulation.
  for (int i = 1; i <= nd; ++i) s.CT(i) = t.ADSS(i).CONC * rhos;
  // The suspended load is carried by the discharges of the start of the step.
  const bool fraction = m.out.OUT_FRAC_SUSP && s.RS.size() >= nc;
  for (int i = 1; i <= nc; ++i) {
    const float sx = 0.5f * (e.QX(i) + e.QX(g.CELL2CELL(EAST, i))) * s.CT(i);
    const float sy = 0.5f * (e.QY(i) + e.QY(g.CELL2CELL(NORTH, i))) * s.CT(i);
    s.QTX(i) = t.QSX(i) * rhos + sx;
    s.QTY(i) = t.QSY(i) * rhos + sy;
    if (fraction)
      s.RS(i) = std::sqrt(sx * sx + sy * sy) / std::max(std::sqrt(s.QTX(i) * s.QTX(i) + s.QTY(i) * s.QTY(i)), 1.0e-15f);
  }
}

void UPDATE_SEDTRANS(Model& m) {
  EXP_GLOBAL_DEF& e = m.exp;
  EXP_TRANSPORT_DEF& t = m.exptrans;
  if (!e.st_on) return;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  const float dt = e.dtexp;

  // The water passed through the faces, for the concentration updates: the west and
  // south face of every active cell and the faces of north and east flux strings,
  // which lie on dummies.
  const auto pass_water = [&](auto& R) {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      R(i).QXSUM += e.QXN(i) * dt;
      R(i).QYSUM += e.QYN(i) * dt;
    }
    for (int c : t.QGHOSTX) R(c).QXSUM += e.QXN(c) * dt;
    for (int c : t.QGHOSTY) R(c).QYSUM += e.QYN(c) * dt;
  };
  if (e.ad_on) pass_water(t.ADSS);
  if (t.cohes_on) pass_water(t.COHES);

  EXP_CLOCK(t.tsed, dt, e.dtsed, [&] {
    if (e.wat_on || e.lund_on) {
      if (e.wat_on) ST_WATANABE(m);
      else ST_LUNDVORK(m);
      ST_WET_DRY_CHECK(m);
      if (m.sed.USE_AVALANCHING) ST_AVALANCHE(m);
      ST_HARDBOTTOM(m);
      rates_for_output(m);
    } else if (e.ad_on) {
      ST_ADEQ(m);
      ST_WET_DRY_CHECK(m);
      if (m.sed.USE_AVALANCHING) ST_AVALANCHE(m);
      ST_HARDBOTTOM_AD(m);
      UPDATE_ADSS_CONC(m);
      ADSS_PREP_FOR_OUTPUT(m);
    } else if (t.cohes_on) {
      ST_COHESIVE(m);
      ST_HARDBOTTOM_COHES(m);
      UPDATE_COHES_CONC(m);
      COHES_PREP_FOR_OUTPUT(m);
    }
    ST_BED_CHANGES_3(m);
  });
  EXP_CLOCK(t.tmorph, dt, e.dtmorph, [&] { ST_MORPHOLOGY(m); });
}
