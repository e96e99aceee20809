// Shift of the time levels at the end of a step.
#include "main/flow_update.h"

#include "main/model.h"

// Copies the fields back one time level, oldest first, within one thread team; TAV_FLOW calls it
// last in each step, after output, statistics and hot start.
void FLOW_UPDATE(Model& m) {
  FLOW_DEF& f = m.flow;
  m.time.STEP_DT_PREV_SP = m.time.STEP_DT_SP;
  const int n = m.geo.NCELLSD;
  const int nf = f.FLUX.size1();
  const bool three_level = m.time.TIME_WEIGHT > 1e-4f;
  const bool implicit = m.tav.nfsch == 0;
#pragma omp parallel
  {
    // Must precede the loop below, which overwrites U1: in reverse order U2 would just repeat U.
    if (three_level) {
#pragma omp for schedule(static)
      for (int i = 1; i <= n; ++i) {
        f.U2(i) = f.U1(i);
        f.V2(i) = f.V1(i);
        f.P2(i) = f.P1(i);
        f.H2(i) = f.H1(i);
      }
    }
#pragma omp for schedule(static)
    for (int i = 1; i <= n; ++i) {
      f.IWET1(i) = f.IWET(i);
      for (int k = 1; k <= nf; ++k) f.FLUX1(k, i) = f.FLUX(k, i);
      f.U1(i) = f.U(i);
      f.V1(i) = f.V(i);
      f.P1(i) = f.P(i);
      f.H1(i) = f.H(i);
      // U, V, P and H carry over as starting values; only these three restart from zero.
      if (implicit) {
        f.PP(i) = 0.0f;
        f.DPPX(i) = 0.0f;
        f.DPPY(i) = 0.0f;
      }
    }
  }
}
