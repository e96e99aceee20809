// Flow defaults, time-stepping cards, allocation, wet/dry flags and the placeholder step.
#include "flow/flow.h"

#include <algorithm>

#include "flow/flow_scheme.h"
#include "input/card_parsers.h"
#include "main/model.h"
#include "utilities/time_lib.h"

namespace {

float scalar(CardStream& cards, const char* defunit, const char* intunit) {
  float v = 0.0f;
  int status = 0;
  CARD_SCALAR(cards, defunit, intunit, v, status);
  return v;
}

void fill_cells(Array1<float>& a, int n, float v) { a.allocate(n, v); }

}  // namespace

void FLOW_DEFAULT(Model& m) {
  FLOW_DEF& f = m.flow;
  f.GRAV = 9.81f;
  f.GRAVINV = 1.0f / 9.81f;
  f.HMIN = 0.05f;
  f.PONDING = false;
  f.VARIABLE_TIMESTEP_ON = true;
  f.PRES_TARGET_RES = 1e-4f;
  m.tav.nfsch = 0;
  TIME_DEF& t = m.time;
  t.START_TIME_SEC = 0.0f;
  t.RAMP_HOURS = 0.0f;
  t.RAMP_FACTOR = 0.0f;
  t.REPORT_INTERVAL_SEC = 21600.0f;
  t.REPORT_EVERY = 20;
  t.TIME_WEIGHT = -1.0f;
  t.TIME_ORDER = 1;
}

bool FLOW_CARDS(Model& m, CardStream& cards) {
  const std::string& c = cards.CARDNAME;
  TIME_DEF& t = m.time;
  if (c == "HYDRO_TIMESTEP") {
    const float dt = scalar(cards, "sec", "sec");
    t.STEP_DT = t.STEP_DT_CARD = dt;
    t.STEP_DT_SP = t.STEP_DT_PREV_SP = dt;
  } else if (c == "DURATION_RUN" || c == "SIMULATION_DURATION") {
    t.RUN_DURATION_SEC = scalar(cards, "hrs", "hrs") * 3600.0f;
  } else if (c == "DURATION_RAMP" || c == "RAMP_DURATION") {
    t.RAMP_HOURS = scalar(cards, "hrs", "hrs");
  } else if (c == "VARIABLE_TIMESTEP" || c == "ADAPTATIVE_TIMESTEP") {
    int status = 0;
    CARD_BOOLEAN(cards, m.flow.VARIABLE_TIMESTEP_ON, status);
  } else if (c == "PRESSURE_TARGET_RESIDUAL" || c == "PRES_TARGET_RES") {
    m.flow.PRES_TARGET_RES = scalar(cards, "none", "none");
  } else if (c == "WATER_PONDING") {
    int status = 0;
    CARD_BOOLEAN(cards, m.flow.PONDING, status);
  } else {
    return FLOW_SCHEME_CARDS(m, cards);
  }
  return true;
}

void FLOW_ALLOC(Model& m) {
  const int n = m.geo.NCELLSD;
  FLOW_DEF& f = m.flow;
  for (Array1<float>* a : {&f.U, &f.V, &f.U1, &f.V1, &f.U2, &f.V2, &f.P, &f.P1, &f.P2, &f.PP, &f.DPPX, &f.DPPY,
                           &f.ETA})
    fill_cells(*a, n, 0.0f);
  f.H.allocate(n, 0.0f);
  for (int i = 1; i <= n && m.geo.ZB.allocated() && i <= m.geo.ZB.size(); ++i) f.H(i) = -m.geo.ZB(i);
  f.H1 = f.H;
  f.H2 = f.H;
  f.IWET.allocate(n, 0);
  f.IWET1.allocate(n, 0);
  f.FLUX.allocate(m.geo.NMAXFACES, n, 0.0f);
  f.FLUX1.allocate(m.geo.NMAXFACES, n, 0.0f);
}

void FLOW_INIT(Model& m) {
  FLOW_ALLOC(m);
  TIME_DEF& t = m.time;
  t.STEP_LEVEL = 0;
  t.STEP_COUNT = 0;
  t.STEPS_AT_LEVEL = 0;
  t.SIM_TIME_SEC = t.START_TIME_SEC;
  t.SIM_TIME_SEC_SP = t.START_TIME_SEC;
  t.SIM_TIME_HOURS = t.START_TIME_SEC / 3600.0f;
  t.TIME_ORDER = (t.TIME_WEIGHT > 1e-4f && m.tav.nfsch == 0) ? 2 : 1;
  t.REPORT_EVERY = m.tav.nfsch == 0 ? 20 : 4000;
  const float step_hours = static_cast<float>(t.STEP_DT) / 3600.0f;
  if (t.RAMP_HOURS > step_hours) {
    t.RAMP_FACTOR = RAMP_FUNC(t.SIM_TIME_HOURS, t.RAMP_HOURS);
  } else {
    t.RAMP_HOURS = step_hours;
  }
  m.flow.GRAVINV = 1.0f / m.flow.GRAV;
}

void FLOW_PRINT(Model&) {}

void FLOW_WETDRY(Model& m, int) {
  FLOW_DEF& f = m.flow;
  const int n = f.IWET.size();
  for (int i = 1; i <= n; ++i) {
    const float zb = i <= m.geo.ZB.size() ? m.geo.ZB(i) : 0.0f;
    f.H(i) = f.P(i) * f.GRAVINV - zb;
    f.IWET(i) = f.H(i) > f.HMIN ? 1 : 0;
  }
}

void FLOW_IMP(Model&) {}

void FLOW_CLEANUP(Model& m) { m.flow = FLOW_DEF{}; }
