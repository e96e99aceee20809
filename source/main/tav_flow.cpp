// The implicit time loop of a flow run.
#include "main/tav_flow.h"

#include <cmath>

#include "dredge/dredge_op.h"
#include "flow/flow.h"
#include "flow/flow_update.h"
#include "hot_start/hot_start.h"
#include "main/banners.h"
#include "main/prestart.h"
#include "main/timing.h"
#include "model/model.h"
#include "output/out_files.h"
#include "output/output.h"
#include "salinity/salinity.h"
#include "sediment/sed_imp.h"
#include "sediment/sediment.h"
#include "stacking/solution_scheme.h"
#include "statistics/statistics.h"
#include "steering/wave_eval.h"
#include "temperature/temperature.h"

void TAV_FLOW(Model& m) {
  const int igridtype = m.geo.IGRIDTYPE;  // as the solution-scheme pass found it
  PRESTART(m);
  SOLUTION_SCHEME_CHECK(m, false, igridtype);
  // Every check of the set-up has passed: the run's files are its own to write.
  RUN_FILES_START(m);
  SIM_START_PRINT(m);
  TIME_DEF& t = m.time;
  // The sediment totals a continued run starts with, as its first record holds them.
  HOT_SED_TOTALS(m);
  // The output of the start: a continued run writes each series' record of its start
  // time where the series holds none (the set-up kept only the records up to it). Its
  // statistics sample every step end after its start, as the run it continues did after
  // writing the hot start, and write only the periods the statistics file does not hold
  // yet.
  WRITE_OUTPUT(m);
  STAT_UPDATE_START(m);
  while (TIME_MORE_STEPS(t)) {
    TIMING(m);
    if (m.tav.WAVEFLAG) WAVE_EVAL(m);
    FLOW_IMP(m);
    if (m.sed.CALC_SEDIMENT_TRANSPORT) SED_IMP(m);
    if (m.sal.SALTRANS) SAL_IMP(m);
    if (m.heat.CALC_HEAT) HEAT_IMP(m);
    // Dredging sees the bed the transport steps left; the concentrations follow the
    // changed depths at every step.
    if (m.dredge.DREDGING) {
      DREDGE_EVAL(m);
      if (m.sed.CALC_SEDIMENT_TRANSPORT) SED_CONCDEPTHCHANGE(m);
    }
    WRITE_OUTPUT(m);
    STAT_UPDATE(m);
    // After the statistics: the hot start holds the sample of its own time, which
    // the continued run does not take again.
    if (m.hot.HOTOUT) HOT_WRITE(m);
    FLOW_UPDATE(m);
  }
  if (m.out.SAVE_POINTS_ON) SAVE_POINT_CLOSE(m);
  SIM_END_PRINT(m);
  FLOW_CLEANUP(m);
}

void CLEANUP(Model& m) { FLOW_CLEANUP(m); }

void MAKEFLOW1D(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  if (!m.flow.MAKE_FLOW_1D_ON || g.IGRIDTYPE != GRID_CARTESIAN) return;
  const int nx = g.NCOLS, ny = g.NROWS;
  for (int i = 1; i <= nx; ++i) {
    double su = 0.0, sv = 0.0, sp = 0.0;
    int active = 0;
    for (int j = 1; j <= ny; ++j) {
      const int c = g.IDMAP(i + (j - 1) * nx);
      if (c == 0) continue;
      su += f.U(c);
      sv += f.V(c);
      sp += f.P(c);
      ++active;
    }
    if (active == 0) continue;
    const float um = static_cast<float>(su / active), vm = static_cast<float>(sv / active);
    const float pm = static_cast<float>(sp / active);
    const float speed = std::sqrt(um * um + vm * vm);
    for (int j = 1; j <= ny; ++j) {
      const int c = g.IDMAP(i + (j - 1) * nx);
      if (c == 0) continue;
      f.U(c) = um;
      f.V(c) = vm;
      f.P(c) = pm;
      f.UV(c) = speed;
    }
  }
}
