// Shift of the time levels at the end of a step.
#include "flow/flow_update.h"

#include "model/model.h"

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
  const int nsed = d.NSED, nlay = d.NLAY;
#pragma omp parallel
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
          if (sed_bed) d.PBK1(i, ks) = d.PBK(i, ks, 1);
        }
        if (sed_bed)
          for (int l = 1; l <= nlay; ++l) d.DB1(i, l) = d.DB(i, l);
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
