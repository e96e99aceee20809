// Rainfall and evaporation of an accepted step.
//
// Rain r and evaporation e (m/hr) change the water column of a wet cell by
// (r - e) dt / 3600 and that of a dry cell by r dt / 3600 (a dry cell does not
// evaporate), both scaled by the start-up ramp. The level P = g * eta takes the change
// directly; the depth follows from the level, and the velocities (and the salinity of
// the previous level) are rescaled by old depth / new depth so that the depth-integrated
// momentum and salt content of the cell are unchanged. Rain on a dry active cell whose
// level lies below its bed (land the water has not reached) falls on the bed: the level
// is first put on the bed, which adds no water, so the rain stands there as a film the
// cell holds and the water balance stores, not in the hole below the bed. The salt of
// a dry cell's water is diluted by the rain on it, as a wet cell's is.
//
// Evaporation takes no more than the water a cell holds above its bed: a wet cell whose
// column is thinner than the step's evaporation is left on its bed, and the water
// balance counts only the water that evaporated (EVAP_UNTAKEN_STEP holds the rest). In
// a rubble mound the water stands in the pores, so the rain and evaporation of a depth
// d over the cell move its level by d over the pores' share of its area.
#include <algorithm>
#include <cmath>
#include <utility>

#include "flow/flow_imp_conv.h"
#include "meteorological/meteorological.h"
#include "model/model.h"
#include "structures/structures.h"
#include "utilities/omp_team.h"

void FLOW_RAINEVAP(Model& m) {
  FLOW_DEF& f = m.flow;
  MET_DEF& met = m.met;
  const TIME_DEF& t = m.time;
  const GEO_DEF& g = m.geo;

  // Mean rates over the step, each hour of it taking its own record. Records count the
  // hours of simulation time, so a run continued from a hot start takes the record of
  // the hour it continues in.
  const double t1 = t.SIM_TIME_SEC;
  const double t0 = t1 - t.STEP_DT;
  RAINEVAP_RATES(m, t0, t1, met.RAINRATE, met.EVAPRATE);
  met.RAINCLOCK = static_cast<float>(std::fmod(std::max(t1, 0.0), 3600.0));

  // Increments of P over the step, and the depths the water balance counts.
  const float DT = t.STEP_DT_SP;
  const float RAMP = t.RAMP_FACTOR;
  const float w = DT * f.GRAV * RAMP;
  const float e_wet = (met.RAINRATE - met.EVAPRATE) * w / 3600.0f;
  const float e_dry = met.RAINRATE * w / 3600.0f;
  met.RAIN_DEPTH_STEP = met.RAINRATE * DT * RAMP / 3600.0f;
  met.EVAP_DEPTH_STEP = met.EVAPRATE * DT * RAMP / 3600.0f;

  const int nd = g.NCELLSD, nc = g.NCELLS;
  const float hmin = f.HMIN;
  const float gravinv = f.GRAVINV;
  const float grav = f.GRAV;
  const STRUCT_DEF& st = m.strc;
  // Returns the evaporation of cell i that found no water (m^3).
  auto column = [&](int i) {
    float untaken = 0.0f;
    const float pore = i <= nc ? STRUCT_PORE_SHARE(st, i) : 1.0f;
    if (f.IWET(i) == 1) {
      const float p = f.P(i) + e_wet / pore;
      // The level falls no lower than the bed, or than where it stands below it.
      const float floor = i <= nc && e_wet < 0.0f ? std::min(f.P(i), grav * g.ZB(i)) : p;
      if (p < floor) untaken = (floor - p) * gravinv * g.AREAP(i) * pore;
      f.P(i) = std::max(p, floor);
    } else {
      if (e_dry > 0.0f && i <= nc) f.P(i) = std::max(f.P(i), grav * g.ZB(i));
      f.P(i) += e_dry / pore;
    }
    f.ETA(i) = f.P(i) * gravinv;
    const float h_old = f.H(i);
    f.H(i) = std::max(hmin, f.ETA(i) - g.ZB(i));
    f.U(i) = h_old * f.U(i) / f.H(i);
    f.V(i) = h_old * f.V(i) / f.H(i);
    return std::make_pair(h_old, untaken);
  };
  // Water a cell holds over its bed (none where its level lies below the bed).
  auto film = [&](int i) { return std::max(0.0f, std::max(f.P(i), grav * g.ZB(i)) * gravinv - g.ZB(i)); };
  double untaken = 0.0;
  if (m.sal.SALTRANS && m.sal.SAL1.size() >= nd && m.sal.SAL.size() >= nd) {
    Array1<float>& sal1 = m.sal.SAL1;
    Array1<float>& sal = m.sal.SAL;
#pragma omp parallel for schedule(static) reduction(+ : untaken) num_threads(OMP_TEAM(m.tav, nd))
    for (int i = 1; i <= nd; ++i) {
      // Rain on dry land dilutes the salt of the water the land holds, which the
      // salinity step keeps while the cell is dry: rain on bare land is fresh, so the
      // film it makes brings no salt when the cell wets.
      const bool land = f.IWET(i) != 1 && e_dry > 0.0f && i <= nc;
      const float before = land ? film(i) : 0.0f;
      const auto [h_old, lost] = column(i);
      untaken += lost;
      if (land) {
        const float after = film(i);
        const float r = after > 0.0f ? before / after : 1.0f;
        sal1(i) *= r;
        sal(i) *= r;
      } else {
        sal1(i) = h_old * sal1(i) / f.H(i);
      }
    }
  } else {
#pragma omp parallel for schedule(static) reduction(+ : untaken) num_threads(OMP_TEAM(m.tav, nd))
    for (int i = 1; i <= nd; ++i) untaken += column(i).second;
  }
  met.EVAP_UNTAKEN_STEP = untaken;
}
