// The implicit time loop of a flow run.
#include "main/tav_flow.h"

#include "flow/flow.h"
#include "main/banners.h"
#include "main/flow_update.h"
#include "main/model.h"
#include "main/prestart.h"
#include "main/timing.h"
#include "output/output.h"
#include "statistics/statistics.h"

void TAV_FLOW(Model& m) {
  PRESTART(m);
  SIM_START_PRINT(m);
  TIME_DEF& t = m.time;
  if (t.SIM_TIME_HOURS > m.hot.TIME_INIT_COND) {
    WRITE_OUTPUT(m);
    STAT_UPDATE(m);
  }
  while (t.RUN_DURATION_SEC > t.SIM_TIME_SEC_SP) {
    TIMING(m);
    FLOW_IMP(m);
    if (t.SIM_TIME_HOURS > m.hot.TIME_INIT_COND) {
      WRITE_OUTPUT(m);
      STAT_UPDATE(m);
    }
    FLOW_UPDATE(m);
  }
  SIM_END_PRINT(m);
  FLOW_CLEANUP(m);
}
