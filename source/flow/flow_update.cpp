// Shift of the time levels at the end of a step.
#include "flow/flow_update.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "sediment/sed_bed.h"
#include "utilities/omp_team.h"

namespace {
// Two times of the flow levels closer than this (s) are the same time.
constexpr double OLD_TIME_TOL = 1e-4;
}  // namespace

void FLOW_HISTORY_ADVANCE(Model& m, double step_start) {
  FLOW_DEF& f = m.flow;
  if (!f.UOLD.allocated()) return;
  // The history goes on from the level of the last step when the step just accepted
  // began there, and starts again from the new level otherwise (a restart from another
  // time).
  const double t_new = m.time.SIM_TIME_SEC;
  const bool goes_on = f.NOLD > 0 && std::fabs(step_start - f.TOLD[0]) < OLD_TIME_TOL;
  const int n = std::min(m.geo.NCELLSD, f.WET_STEPS.size());
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
  for (int i = 1; i <= n; ++i) {
    if (goes_on) {
      f.UOLD(2, i) = f.UOLD(1, i);
      f.VOLD(2, i) = f.VOLD(1, i);
      f.UOLD(1, i) = f.U1(i);
      f.VOLD(1, i) = f.V1(i);
    }
    const int before = goes_on && f.IWET1(i) == 1 ? f.WET_STEPS(i) : 0;
    f.WET_STEPS(i) = f.IWET(i) == 1 ? std::min(before + 1, 3) : 0;
  }
  if (goes_on) {
    f.TOLD[2] = f.TOLD[1];
    f.TOLD[1] = f.TOLD[0];
    f.NOLD = std::min(f.NOLD + 1, 3);
  } else {
    f.NOLD = 1;
  }
  f.TOLD[0] = t_new;
}

void FLOW_UPDATE(Model& m) {
  FLOW_DEF& f = m.flow;
  SED_DEF& d = m.sed;
  SAL_DEF& sal = m.sal;
  HEAT_DEF& heat = m.heat;
  const GEO_DEF& g = m.geo;
  m.time.STEP_DT_PREV_SP = m.time.STEP_DT_SP;
  const int n = g.NCELLSD;
  const int nf = f.FLUX.size1();
  const bool three_level = m.time.TIME_WEIGHT > 1e-4f;
  const bool implicit = m.tav.nfsch == 0;
  const bool sed = d.CALC_SEDIMENT_TRANSPORT;
  const bool sed_btk = sed && d.IBTKMETHOD != 0;         // the correction factor varies in time
  const bool sed_bed = sed && !d.SINGLE_GRAIN_SIZE;     // the bed composition varies in time
  const int nsed = d.NSED;
  // Velocity history of the start of the outer iterations, from U1 and V1 before they
  // take the new level.
  FLOW_HISTORY_ADVANCE(m, m.time.SIM_TIME_SEC - m.time.STEP_DT);
#pragma omp parallel num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
    // Flow: every level-2 copy completes before its level-1 array is overwritten.
    if (three_level) {
#pragma omp for schedule(static)
      for (int i = 1; i <= n; ++i) {
        f.U2(i) = f.U1(i);
        f.V2(i) = f.V1(i);
        f.P2(i) = f.P1(i);
        f.H2(i) = f.H1(i);
      }
    }
#pragma omp for schedule(static) nowait
    for (int i = 1; i <= n; ++i) {
      f.IWET1(i) = f.IWET(i);
      for (int k = 1; k <= nf; ++k) f.FLUX1(k, i) = f.FLUX(k, i);
      f.U1(i) = f.U(i);
      f.V1(i) = f.V(i);
      f.P1(i) = f.P(i);
      f.H1(i) = f.H(i);
      if (implicit) {
        f.PP(i) = 0.0f;
        f.DPPX(i) = 0.0f;
        f.DPPY(i) = 0.0f;
      }
    }

    // Sediment, salinity and temperature: each cell's older level is copied before its
    // newer one within the same iteration, so no thread reads a value another overwrote.
    if (sed) {
#pragma omp for schedule(static) nowait
      for (int i = 1; i <= n; ++i) {
        d.ZB1(i) = g.ZB(i);
        for (int ks = 1; ks <= nsed; ++ks) {
          if (three_level) d.CTK2(i, ks) = d.CTK1(i, ks);
          d.CTK1(i, ks) = d.CTK(i, ks);
          if (sed_btk) {
            if (three_level) d.BTK2(i, ks) = d.BTK1(i, ks);
            d.BTK1(i, ks) = d.BTK(i, ks);
          }
        }
        if (sed_bed) SED_BED_LAYERS_TO_PREVIOUS(d, i);
      }
    }
    if (sal.SALTRANS) {
#pragma omp for schedule(static) nowait
      for (int i = 1; i <= n; ++i) {
        if (three_level) sal.SAL2(i) = sal.SAL1(i);
        sal.SAL1(i) = sal.SAL(i);
      }
    }
    if (heat.CALC_HEAT) {
#pragma omp for schedule(static) nowait
      for (int i = 1; i <= n; ++i) {
        if (three_level) heat.HEAT2(i) = heat.HEAT1(i);
        heat.HEAT1(i) = heat.HEAT(i);
      }
    }
  }
}
