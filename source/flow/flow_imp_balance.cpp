// Water balance of the implicit step and the volume residual of each cell.
//
// Over a step of length dt the stored volume of the domain changes by what flows out
// through its faces and what rain and evaporation bring:
//   S + E - Pr - Ev = 0,   S = sum_i (dh_i/dt)_scheme * A_i * dt,  E = sum of outflows * dt,
// with Ev <= 0 the evaporated volume. The balance reports each term for the step and
// accumulated since the start, with the outflow counted once over every face of the
// active cells (Ef) and once over the faces of the open boundary strings (Eb); the two
// differ where flow leaves through faces that belong to no string. Rain and evaporation
// are the volumes the rain step really applied: rain on every active cell, evaporation
// only where the cell was wet. The percent errors are taken against the volume that
// moved: what came in and went out through the strings, the rain and evaporation, and
// the changes of what each cell stores, each counted whatever its sign.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "flow/flow_imp_conv.h"
#include "model/model.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/omp_team.h"

namespace {

// Multiple of the root of the sum of the squares of the cells' roundings up to which
// water made that keeps its sign may be their round-off (FLOW_STEP_WATER_NOW): some two
// and a half standard deviations of independent roundings spread evenly within their
// bounds.
constexpr double LAG_SPREAD = 1.5;

// Storage term of cell i: change of the water it holds in the time scheme in force,
// times the area open to water (the pores of a rubble mound).
float storage(const Model& m, int i) {
  const FLOW_DEF& f = m.flow;
  const float a = m.geo.AREAP(i) * STRUCT_PORE_SHARE(m.strc, i);
  const float h = FLOW_HELD_DEPTH(m, i, f.H, f.P), h1 = FLOW_HELD_DEPTH(m, i, f.H1, f.P1);
  if (m.time.TIME_ORDER == 1) return (h - h1) * a;
  // THETA_NEW h - THETA_OLD1 h1 + THETA_OLD2 h2 with THETA_OLD1 = THETA_NEW + THETA_OLD2,
  // written as changes so that a cell whose water does not change stores exactly nothing
  // (the weights times equal depths leave the rounding of their products).
  return (f.THETA_NEW * (h - h1) - f.THETA_OLD2 * (h1 - FLOW_HELD_DEPTH(m, i, f.H2, f.P2))) * a;
}

float net_outflow(const Model& m, int i) {
  float q = 0.0f;
  for (int k = 1; k <= m.geo.NCFACE(i); ++k) q += m.flow.FLUX(k, i);
  return q;
}

// Net rain depth the rain step added to cell i (m).
float applied_rain_depth(const Model& m, int i) {
  const MET_DEF& met = m.met;
  return m.flow.IWET(i) == 1 ? met.RAIN_DEPTH_STEP - met.EVAP_DEPTH_STEP : met.RAIN_DEPTH_STEP;
}

// Numbers of the balance block: d.dddE+ee in 10 columns, of the single-precision value.
std::string num(double v) { return fmt_es(static_cast<float>(v), 10, 3); }

std::string row(const char* title, double a, double b, double c, double d, double e) {
  return std::string(title) + " " + num(a) + "  " + num(b) + "  " + num(c) + "    " + num(d) + "  " + num(e);
}

}  // namespace

// The depth, which the step keeps at no less than the minimum depth, or below that the
// film: a shallow cell filling or draining would otherwise show no storage at all.
float FLOW_HELD_DEPTH(const Model& m, int i, const Array1<float>& H, const Array1<float>& P) {
  const FLOW_DEF& f = m.flow;
  if (H(i) > f.HMIN || P.size() < i) return H(i);
  return std::max(0.0f, P(i) * f.GRAVINV - m.geo.ZB(i));
}

void FLOW_WATER_CARRY_SETUP(Model& m) {
  // Rubble mounds, gates, weirs and culverts take water into and out of their cells
  // through terms of their own.
  m.flow.WATER_CARRY_ON = !STRUCT_ANY(m);
  m.flow.WATER_CARRY = 0.0;
}

void FLOW_WATER_GIVE_BACK(Model& m) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const int n = g.NCELLS;
  if (!f.WATER_CARRY_ON || f.WATER_CARRY == 0.0) return;
  const auto holds = [&](int i) { return f.IWET(i) == 1 && f.H(i) > f.HMIN; };
  double area = 0.0;
#pragma omp parallel for schedule(static) reduction(+ : area) num_threads(OMP_TEAM(m.tav, n))
  for (int i = 1; i <= n; ++i)
    if (holds(i)) area += g.AREAP(i);
  if (!(area > 0.0)) return;
  const float dp = static_cast<float>(f.GRAV * f.WATER_CARRY / area);
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
  for (int i = 1; i <= n; ++i) {
    if (!holds(i)) continue;
    f.P(i) -= dp;
    f.H(i) = std::max(f.P(i) * f.GRAVINV - g.ZB(i), f.HMIN);
  }
}

namespace {

// The step's terms of the balance, into BAL_STEP_*.
void step_terms(Model& m) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const float DT = m.time.STEP_DT_SP;

  // Storage and face efflux, serial sums in cell order; and the water the cells took in
  // or gave up, whatever the net change. Each cell's terms are single-precision values;
  // they are summed, and the totals kept, in double precision, so that neither the sum
  // over many cells nor the sum over many steps rounds off more than a cell's own term.
  // With them, the water the faces moved and the levels and depths of the wet cells
  // stand for, and the area of the cells with water above their film.
  double S = 0.0, Ef = 0.0, moved = 0.0, faces = 0.0, columns = 0.0, area = 0.0;
  for (int i = 1; i <= g.NCELLS; ++i) {
    const float si = storage(m, i);
    S += si;
    moved += std::fabs(si);
    float q = 0.0f;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      q += f.FLUX(k, i);
      faces += std::fabs(f.FLUX(k, i));
    }
    Ef += q * DT;
    if (f.IWET(i) == 1 && f.H(i) > f.HMIN) {
      area += g.AREAP(i);
      columns += g.AREAP(i) * (std::fabs(f.P(i) * f.GRAVINV) + f.H(i));
    }
  }

  // Outflow through the open boundary strings, and what came in and went out there.
  double Eb = 0.0;
  for (int s = 1; s <= m.bnd.NBNDSTR; ++s) {
    const BND_STR_RECORD& str = m.bnd.BND_STR(s);
    for (int j = 1; j <= str.NCELLS; ++j) {
      const float q = f.FLUX(str.FACES(j), str.CELLS(j)) * DT;
      Eb += q;
      moved += std::fabs(q);
    }
  }

  // Rain and evaporation as the rain step applied them.
  double Pr = 0.0, Ev = 0.0;
  if (m.met.PRECIPEVAP) {
    for (int i = 1; i <= g.NCELLS; ++i) {
      Pr += g.AREAP(i) * m.met.RAIN_DEPTH_STEP;
      if (f.IWET(i) == 1) Ev -= g.AREAP(i) * m.met.EVAP_DEPTH_STEP;
    }
    Ev += m.met.EVAP_UNTAKEN_STEP;
  }
  moved += Pr - Ev;
  f.BAL_STEP_STORAGE = S;
  f.BAL_STEP_EFFLUX = Ef;
  f.BAL_STEP_BNDFLUX = Eb;
  f.BAL_STEP_PRECIP = Pr;
  f.BAL_STEP_EVAP = Ev;
  f.BAL_STEP_MOVED = moved;
  f.BAL_STEP_FACES = faces * DT;
  f.BAL_STEP_COLUMNS = columns;
  f.BAL_STEP_AREA = area;
}

}  // namespace

void FLOW_WATER_CARRY(Model& m) {
  FLOW_DEF& f = m.flow;
  if (!f.WATER_CARRY_ON) return;
  // The terms of the step, unless the balance has just summed them.
  if (!f.WATER_BALANCE_ON) step_terms(m);

  // What the step stored beyond what was brought, with what it was to give back. Its
  // rounding: each cell's storage, each face's flux and each level and depth rounded to
  // eps of the water they stand for; four of those cover what a step keeps.
  const double carry = f.WATER_CARRY + (f.BAL_STEP_STORAGE + f.BAL_STEP_BNDFLUX - f.BAL_STEP_PRECIP - f.BAL_STEP_EVAP);
  const double eps = std::numeric_limits<float>::epsilon();
  const double roundoff = 4.0 * eps * (f.BAL_STEP_MOVED + f.BAL_STEP_FACES + f.BAL_STEP_COLUMNS);
  f.WATER_CARRY = f.BAL_STEP_AREA > 0.0 && std::fabs(carry) <= roundoff ? carry : 0.0;
}

void FLOW_BALANCE(Model& m) {
  FLOW_DEF& f = m.flow;
  step_terms(m);
  const double S = f.BAL_STEP_STORAGE, Ef = f.BAL_STEP_EFFLUX, Eb = f.BAL_STEP_BNDFLUX, Pr = f.BAL_STEP_PRECIP,
               Ev = f.BAL_STEP_EVAP, moved = f.BAL_STEP_MOVED;
  f.BAL_STORAGE_CUM += S;
  f.BAL_EFFLUX_CUM += Ef;
  f.BAL_BNDFLUX_CUM += Eb;
  if (m.met.PRECIPEVAP) {
    f.BAL_PRECIP_CUM += Pr;
    f.BAL_EVAP_CUM += Ev;
  }
  f.BAL_STORAGE_MAX = std::max(f.BAL_STORAGE_MAX, std::fabs(f.BAL_STORAGE_CUM));
  f.BAL_MOVED_CUM += moved;

  const double Bb = S + Eb - Pr - Ev;
  const double Bf = S + Ef - Pr - Ev;
  const double cBb = f.BAL_STORAGE_CUM + f.BAL_BNDFLUX_CUM - f.BAL_PRECIP_CUM - f.BAL_EVAP_CUM;
  const double cBf = f.BAL_STORAGE_CUM + f.BAL_EFFLUX_CUM - f.BAL_PRECIP_CUM - f.BAL_EVAP_CUM;
  // The errors against the water that moved, in through the strings and the rain, out
  // through the strings and the evaporation, and into or out of the cells' storage: a
  // steady river, whose storage does not change, and a closed basin, whose net storage
  // is round-off, both have their error against the water they really carried.
  const double err = 100.0 * Bb / std::max(moved, 1.0e-10);
  const double cerr = 100.0 * cBb / std::max(f.BAL_MOVED_CUM, 1.0e-10);
  const auto error_line = [](const char* title, double e, double v, double b) {
    return std::string(title) + " " + num(e) + " % of " + num(v) + " m^3 moved, balance " + num(b) + " m^3";
  };

  DIAG_PRINT_MESSAGE(" ", "              Storage, Net Efflux, Evaporation, Precipitation, Balance    ",
                     row(" Current   ", S, Ef, Ev, Pr, Bf),
                     row(" Cumulative", f.BAL_STORAGE_CUM, f.BAL_BNDFLUX_CUM, f.BAL_EVAP_CUM, f.BAL_PRECIP_CUM, cBb),
                     row(" Cumulative", f.BAL_STORAGE_CUM, f.BAL_EFFLUX_CUM, f.BAL_EVAP_CUM, f.BAL_PRECIP_CUM, cBf),
                     error_line(" Current Water Percent Mass Error:   ", err, moved, Bb),
                     error_line(" Cumulative Water Percent Mass Error:", cerr, f.BAL_MOVED_CUM, cBb));
}

FlowStepWater FLOW_STEP_WATER_NOW(const Model& m) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const int n = g.NCELLS;
  const bool three = m.time.TIME_ORDER != 1;
  const double gravinv = f.GRAVINV, dt = m.time.STEP_DT_SP;
  enum { STORED, STORED_ABS, FACES, BOUNDARY, LEVELS, CELL_ROUNDOFF_SQ };
  using Sums = OrderedSums<6, double>;
  const Sums sums = OMP_ORDERED_SUM<Sums>(OMP_TEAM(m.tav, n), 1, n + 1, [&](int i, Sums& sum) {
    // The storage term of the balance with each level's depth taken from the level
    // itself: the depth of the field is that level less the bed, rounded, and below the
    // bed the level's depth is the water the cell lacks. The bed cancels.
    const double a = g.AREAP(i) * STRUCT_PORE_SHARE(m.strc, i) * gravinv;
    const double p = f.P(i), p1 = f.P1(i);
    const double s = a * (three ? f.THETA_NEW * (p - p1) - f.THETA_OLD2 * (p1 - f.P2(i)) : p - p1);
    sum[STORED] += s;
    sum[STORED_ABS] += std::fabs(s);
    sum[LEVELS] += a * std::fabs(p);
    double faces = 0.0;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const double q = std::fabs(f.FLUX(k, i));
      faces += q;
      if (g.CELL2CELL(k, i) > n) sum[BOUNDARY] += q;
    }
    sum[FACES] += faces;
    const double cell = std::fabs(s) + faces * dt + 0.5 * a * std::fabs(p);
    sum[CELL_ROUNDOFF_SQ] += cell * cell;
  });
  FlowStepWater w;
  w.made = f.STEP_WATER_MADE;
  w.stored = sums[STORED];
  w.brought = w.stored - w.made;
  // Round-off of the water made in single-precision fields: each cell's continuity is
  // formed to eps of the water it stands for (the storage coefficient and each face flux
  // rounded, the fluxes added), and each level is held to half a unit in its last place,
  // eps/2 of the water it stands for above datum.
  const double eps = std::numeric_limits<float>::epsilon();
  w.roundoff = eps * (sums[STORED_ABS] + sums[FACES] * dt + 0.5 * sums[LEVELS]);
  // Water made that keeps its sign is held to the round-off of the water the step moves
  // into and out of the domain and of the roundings of the cells, which are of either
  // sign from cell to cell and add up as independent errors do, as the root of the sum
  // of their squares.
  w.lag_roundoff = eps * (sums[STORED_ABS] + sums[BOUNDARY] * dt + LAG_SPREAD * std::sqrt(sums[CELL_ROUNDOFF_SQ]));
  return w;
}

void FLOW_VOLRES(Model& m, Array1<float>& RES) {
  const int n = m.geo.NCELLS;
  const float DT = m.time.STEP_DT_SP;
  const bool rain = m.met.PRECIPEVAP;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
  for (int i = 1; i <= n; ++i) {
    float r = storage(m, i) + net_outflow(m, i) * DT;
    if (rain) r -= m.geo.AREAP(i) * applied_rain_depth(m, i);
    RES(i) = r;
  }
}
