// Choice of the explicit driver by grid type, the two drivers and their fixed-step
// loops, and the step bookkeeping they share.
#include "explicit/tav_flow_exp.h"

#include <algorithm>
#include <cmath>

#include "dredge/dredge_op.h"
#include "explicit/exp_conc_update.h"
#include "explicit/exp_flow_arrays.h"
#include "explicit/exp_setup.h"
#include "explicit/exp_step.h"
#include "explicit/exp_tables.h"
#include "flow/flow_eddyvis.h"
#include "friction/friction.h"
#include "hot_start/hot_start.h"
#include "meteorological/meteorological.h"
#include "model/model.h"
#include "output/out_files.h"
#include "output/output.h"
#include "sediment/sediment.h"
#include "stacking/solution_scheme.h"
#include "steering/wave_eval.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/time_lib.h"
#include "waves/waves.h"

namespace {

constexpr int REFRESH_STEPS = 20;

// The part of a driver's set-up that comes before its grid arrays: the refresh
// cadence, the shared set-up, the start banner, the explicit cards and the scheme.
void setup_before_arrays(Model& m, const EXP_SHARED_SETUP& shared, int igridtype) {
  NUPDATEMOD& u = m.nupdate;
  u.nupdate = REFRESH_STEPS;
  u.iupdate = REFRESH_STEPS;
  u.lupdate = true;
  shared.PRESTART(m);
  SOLUTION_SCHEME_CHECK(m, true, igridtype);
  shared.SIM_START_PRINT(m);
  m.exp.nunit = 10;
  READCARDFILE_EXP(m);
  EXP_UNSUPPORTED_WARNINGS(m);
  PRESTART_EXP(m);
  SED_PRINT(m, EXP_SED_SUMMARY(m.exp));
}

// What a driver does between its set-up and its first step: the refusal of inputs
// whose step is not built, the step count, the ramp of the start time and the output
// of the starting state (with the depths of the explicit starting levels). Returns
// the step count of the progress line.
int before_the_loop(Model& m) {
  EXP_STEP_REFUSALS(m);
  if (m.exp.rain_on) EXP_RAIN_RECORDS(m);
  // Every check of the set-up has passed: the run's files are its own to write.
  RUN_FILES_START(m);
  const int nsteps = EXP_NSTEPS(m.flow.SIMULATION_DURATION, m.exp.tstartexp, m.exp.dtexp);
  TIME_DEF& t = m.time;
  t.RAMP_FACTOR = RAMP_FUNC(t.SIM_TIME_HOURS, t.RAMP_HOURS);
  EXP_DEPTHS(m);
  EXP_SURFACE_PRESSURE(m);
  // The sediment totals a continued run starts with, where its step forms them from the
  // size classes (the single-size formulations form their own).
  if (!m.exp.st_on) HOT_SED_TOTALS(m);
  // A continued run writes each series' record of its start time where the series
  // holds none, as the implicit loop does.
  WRITE_OUTPUT(m);
  EXP_MIRROR_DUMMY_LEVELS(m);
  return nsteps;
}

// The start of a step shared by both drivers: the time advance, the wave fields of the
// step (at a steering time the wave model runs on the flow's present state, or the
// next dataset record is read; then the fields between the two wave levels, ramped)
// and the refresh decision.
void step_start(Model& m) {
  EXP_TIMING(m);
  if (m.tav.WAVEFLAG) WAVE_EVAL(m);
  EXP_REFRESH_DECISION(m.nupdate);
}

// The end of a step shared by both drivers, after the end-of-step copy and the
// culverts: the dredging at its interval, then the output of the step (which holds the
// bed the step ends with, as in the implicit loop), the rain clock and the progress
// line.
void step_end(Model& m, int nsteps, int nprint) {
  DREDGE_DEF& d = m.dredge;
  const float dt = m.exp.dtexp;
  // The dredging update at its interval, with the explicit step.
  if (d.DREDGING) EXP_CLOCK(d.DREDGE_TIMER, dt, static_cast<float>(DREDGE_UPDATE_DUE(d)), [&] { DREDGE_OP(m); });
  EXP_SURFACE_PRESSURE(m);
  WRITE_OUTPUT(m);
  // The solution writers give the dummy cells the level of their surface pressure;
  // the explicit step needs the level of the active cell there.
  EXP_MIRROR_DUMMY_LEVELS(m);
  if (m.exp.rain_on) m.exp.rainclock += dt;
  if (const auto line = EXP_PROGRESS_LINE(m.time.STEP_COUNT, nsteps, nprint)) diag_write_line(*line);
}

bool more_steps(const TIME_DEF& t) { return TIME_MORE_STEPS(t); }

// The end of a run: the ends of the save-point files and the end banner.
void end_of_run(Model& m, const EXP_SHARED_SETUP& shared) {
  if (m.out.SAVE_POINTS_ON) SAVE_POINT_CLOSE(m);
  EXP_SUBSTEP_SUMMARY(m, m.exptrans.salsub);
  EXP_SUBSTEP_SUMMARY(m, m.exptrans.adsub);
  EXP_SUBSTEP_SUMMARY(m, m.exptrans.cohsub);
  EXP_SUBSTEP_SUMMARY(m, m.exptrans.sedsub);
  shared.SIM_END_PRINT(m);
}

// A driver: its set-up, the fixed-step loop of its step and the shared step end, and
// the end of the run.
void run_driver(Model& m, const EXP_SHARED_SETUP& shared, int (*setup)(Model&, const EXP_SHARED_SETUP&),
                void (*step)(Model&)) {
  const int nsteps = setup(m, shared);
  const int nprint = EXP_NPRINT(m.exp.dtexp);
  while (more_steps(m.time)) {
    step(m);
    step_end(m, nsteps, nprint);
  }
  end_of_run(m, shared);
}

}  // namespace

void EXP_TEMPERATURE_OFF(Model& m) {
  if (!m.heat.CALC_HEAT) return;
  DIAG_PRINT_WARNING("The explicit solver computes no water temperature", "  The temperature cards are ignored");
  // No step moves the temperature: its output would hold the initial field at every
  // time, as if it had been computed.
  m.heat.CALC_HEAT = false;
  m.out.OUTLIST(OUT_GROUP_TEMP).ISON = false;
}

void EXP_UNSUPPORTED_WARNINGS(Model& m) {
  if (m.hot.HOTOUT) DIAG_PRINT_WARNING("The explicit solver writes no hot-start files", "  Hot-start output is ignored");
  const STAT_DEF& s = m.stat;
  if (s.STATGLOBALON || s.STATFLOWON || s.STATSEDON || s.STATSALON || s.STATWAVEON)
    DIAG_PRINT_WARNING("The explicit solver computes no simulation statistics", "  The statistics cards are ignored");
  EXP_TEMPERATURE_OFF(m);
  if (m.flow.WATER_BALANCE_ON)
    DIAG_PRINT_WARNING("The explicit solver computes no water balance", "  The water balance card is ignored");
  if (m.veg.VEG_ON)
    DIAG_PRINT_WARNING("The explicit solver takes no vegetation drag", "  The vegetation cards are ignored");
  const STRUCT_DEF& st = m.strc;
  if (st.NUMTIDEGATE + st.NUMWEIR + st.NUMCULVERT + st.NUMRUBMOUND > 0)
    DIAG_PRINT_WARNING("The explicit solver does not step the structures of the structure cards",
                       "  Tide gates, weirs, culverts and rubble mounds of those cards are ignored",
                       "  (the explicit cards STRUCT_RM and STRUCT_CUL define its own)");
  MET_DEF& w = m.met;
  if (w.PRECIPEVAP)
    DIAG_PRINT_WARNING("The explicit solver takes its rainfall from the file of RF_FILENAME",
                       "  The rainfall and evaporation of the meteorological cards are ignored");
  if (w.PRESCURVE)
    DIAG_PRINT_WARNING("The explicit solver applies no level correction for a uniform pressure curve",
                       "  The pressure curve is ignored");
  if (w.WNDLAGR == 1 && (w.WNDCURVE || w.WNDFIELD || w.METSTAWIND)) {
    DIAG_PRINT_WARNING("The explicit solver has no Lagrangian wind frame",
                       "  The wind stress is taken in the Eulerian frame");
    w.WNDLAGR = 0;
  }
}

void EXP_TIMING(Model& m) {
  TIME_DEF& t = m.time;
  t.STEP_COUNT += 1;
  t.SIM_TIME_SEC += t.STEP_DT;
  t.SIM_TIME_SEC_SP = static_cast<float>(t.SIM_TIME_SEC);
  t.SIM_TIME_HOURS = t.SIM_TIME_SEC_SP / 3600.0f;
  t.RAMP_FACTOR = RAMP_FUNC(t.SIM_TIME_HOURS, t.RAMP_HOURS);
}

namespace {

// The time a clock of the step covers when its action runs: the clock, advanced by the
// flow step, runs the action once it reaches the interval (every step for an interval
// of one step or less).
double clock_interval(float dt, float interval) {
  constexpr int MAX_COUNT = 1000000;
  float clock = 0.0f;
  int count = 0;
  do {
    clock += dt;
  } while (!(clock >= interval) && ++count < MAX_COUNT);
  return clock;
}

}  // namespace

EXP_SED_INTERVALS EXP_SED_STEP_INTERVALS(const EXP_GLOBAL_DEF& e) {
  // The sediment step runs over the time of its clock; a single-size formulation moves
  // the bed on a clock of its own, the multiple-size step in the same step.
  const double transport = clock_interval(e.dtexp, e.dtsed);
  return {transport, e.st_on ? clock_interval(e.dtexp, e.dtmorph) : transport};
}

SED_EXPLICIT_STEP EXP_SED_SUMMARY(const EXP_GLOBAL_DEF& e) {
  const EXP_SED_INTERVALS t = EXP_SED_STEP_INTERVALS(e);
  SED_EXPLICIT_STEP s;
  s.transport_dt = t.transport;
  s.morph_dt = t.morphology;
  if (!e.st_on) return s;  // the multiple-size step of the sediment cards
  // A single-size formulation: its own rate or load formula, the bed slope by
  // differences of neighbouring cells, a concentration only in suspension.
  s.bed_gradient = false;
  s.concentration = e.isedform == 3 || e.isedform == 5;
  switch (e.isedform) {
    case 1:
      s.model = ASEDMODEL[3];  // the bed follows the divergence of the rate
      s.formula = ACAPAC[3];
      break;
    case 2:
      s.model = ASEDMODEL[3];
      s.formula = ACAPAC[1];
      break;
    case 3:
      s.model = ASEDMODEL[2];  // suspension advected and diffused over the bed load
      s.formula = ACAPAC[1];
      break;
    default:
      // Cohesive sediment: erosion and deposition by critical stresses, no capacity.
      s.model = "COHESIVE";
      s.formula = "NONE";
      break;
  }
  return s;
}

int EXP_NSTEPS(float durhrs, float tstartexp, float dtexp) {
  return static_cast<int>((durhrs - tstartexp) * 3600.0f / dtexp + 1.0f);
}

int EXP_NPRINT(float dtexp) {
  const float period = dtexp < 0.25f ? 30.0f : 300.0f;
  return static_cast<int>(std::lround(period / dtexp));
}

std::optional<std::string> EXP_PROGRESS_LINE(int ntime, int nsteps, int nprint) {
  if (nprint == 0 || (ntime + 1) % nprint != 0) return std::nullopt;
  return " " + fmt_i0(ntime + 1) + " of " + fmt_i0(nsteps - 1) + " time steps";
}

bool EXP_REFRESH_DECISION(NUPDATEMOD& u) {
  u.lupdate = u.iupdate == u.nupdate;
  if (u.lupdate) u.iupdate = 0;
  u.iupdate += 1;
  return u.lupdate;
}

void EXP_REFRESH(Model& m) {
  // The wave fields follow the depths and wet cells of the step: the coupled waves, or
  // the wave lengths and orbital velocities of constant waves, as the implicit step
  // forms them, before the friction reads them.
  if (m.tav.noptset == RUNMODE_FLOW_CONST_WAVES) WAVE_CONST_UPDATE(m);
  if (m.tav.WAVEFLAG && m.wavfl.WHGT1.allocated()) WAVE_WETDRY(m);
  MET_DEF& w = m.met;
  MET_EVAL_STEP(m);
  if (w.WNDCURVE) {
    w.TAUWINDX.fill(w.TAUXCRV);
    w.TAUWINDY.fill(w.TAUYCRV);
  }
  FRIC_EVAL(m);
  const int iturb = m.flow.TURB_MODEL;
  if (iturb >= 3) {
    DERIVATIVEEXP(m);
    if (iturb == 4) DISWALLEXP(m);
  }
  FLOW_EDDYVIS(m);
}

void EXP_SURFACE_PRESSURE(Model& m) {
  FLOW_DEF& f = m.flow;
  const int nd = m.geo.NCELLSD;
  if (f.P.size() < nd) return;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nd; ++i) f.P(i) = f.GRAV * f.ETA(i);
}

void EXP_MIRROR_DUMMY_LEVELS(Model& m) {
  FLOW_DEF& f = m.flow;
  const EXP_GLOBAL_DEF& e = m.exp;
  const int nc = m.geo.NCELLS;
  if (m.geo.IGRIDTYPE == GRID_TELESCOPING) {
    for (int k = 1; k <= e.ndummylinks; ++k) f.ETA(e.LINKTODUMMIESTEL(2, k)) = f.ETA(e.LINKTODUMMIESTEL(1, k));
    return;
  }
  for (int j = 1; j <= m.geo.NCELLSD - nc; ++j) f.ETA(nc + j) = f.ETA(e.LINKTODUMMIES(j));
}

void EXP_DEPTHS(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const int n = g.NCELLSD;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) f.H(i) = f.ETA(i) - g.ZB(i);
}

void EXP_CELL_VELOCITIES(Model& m) {
  const GEO_DEF& g = m.geo;
  const EXP_GLOBAL_DEF& e = m.exp;
  FLOW_DEF& f = m.flow;
  const int nc = g.NCELLS;
  // The mean discharge of a cell's two faces over its own depth, as on telescoping
  // grids: the velocity of the water the cell passes on. The mean of the faces'
  // velocities took them over the faces' depths, and where the depth changes fast from
  // face to face (the drawdown before a brink, the fall's face over the crest into a
  // pool) it wrote the cells a discharge that was not theirs: a pool cell below a brink
  // took half the speed of the thin water on the crest over its own 4 m.
  // The discharges of the east and north faces gathered first, a block of cells at a
  // time; then the divisions by the depths (0 in a cell without water) in a loop that
  // runs straight through the block, which the divisions take several cells at a time.
  const int* nb = g.CELL2CELL.data();
  const int ld = g.CELL2CELL.size1();
  const float *eta = f.ETA.data(), *zb = g.ZB.data(), *qx = e.QX.data(), *qy = e.QY.data();
  float *u = f.U.data(), *v = f.V.data(), *uv = f.UV.data();
  const int nblocks = (nc + EXP_GATHER_BLOCK - 1) / EXP_GATHER_BLOCK;
#pragma omp parallel for schedule(static)
  for (int k = 0; k < nblocks; ++k) {
    const int c0 = k * EXP_GATHER_BLOCK, n = std::min(EXP_GATHER_BLOCK, nc - c0);
    float qe[EXP_GATHER_BLOCK], qn[EXP_GATHER_BLOCK];
    for (int j = 0; j < n; ++j) {
      qe[j] = qx[nb[ld * (c0 + j) + 1] - 1];
      qn[j] = qy[nb[ld * (c0 + j)] - 1];
    }
#pragma omp simd
    for (int j = 0; j < n; ++j) {
      const int c = c0 + j;
      const float d = eta[c] - zb[c];
      const bool wet = d > 0.0f;
      const float qu = 0.5f * (qx[c] + qe[j]), qv = 0.5f * (qy[c] + qn[j]);
      const float over = wet ? d : 1.0f;
      const float uc = (wet ? qu : 0.0f) / over, vc = (wet ? qv : 0.0f) / over;
      u[c] = uc;
      v[c] = vc;
      uv[c] = std::sqrt(uc * uc + vc * vc);
    }
  }
  for (int j = 1; j <= g.NCELLSD - nc; ++j) {
    const int k = e.LINKTODUMMIES(j);
    f.U(nc + j) = f.U(k);
    f.V(nc + j) = f.V(k);
    f.UV(nc + j) = f.UV(k);
  }
}

void EXP_CELL_VELOCITIES_TEL(Model& m) {
  const GEO_DEF& g = m.geo;
  const EXP_TELESCOPING& t = m.exptel;
  const EXP_GLOBAL_DEF& e = m.exp;
  FLOW_DEF& f = m.flow;
  const auto depth = [&](int i) { return f.ETA(i) - g.ZB(i); };
  // A cell whose depth is not positive has no velocity.
  const auto set = [&](int i, float u, float v) {
    f.U(i) = u;
    f.V(i) = v;
    f.UV(i) = std::sqrt(u * u + v * v);
  };
#pragma omp parallel for schedule(static)
  for (int n = 1; n <= t.nregcells; ++n) {
    const int i = t.REGCELLS(n);
    const float d = depth(i);
    if (!(d > 0.0f)) {
      set(i, 0.0f, 0.0f);
      continue;
    }
    set(i, 0.5f * (t.XFACE_QN(t.CELLFACES(3, i)) + t.XFACE_QN(t.CELLFACES(7, i))) / d,
        0.5f * (t.YFACE_QN(t.CELLFACES(1, i)) + t.YFACE_QN(t.CELLFACES(5, i))) / d);
  }
#pragma omp parallel for schedule(static)
  for (int n = 1; n <= t.ntbcells; ++n) {
    const int i = t.TBCELLS(n);
    const float d = depth(i);
    float sx = 0.0f, lx = 0.0f, sy = 0.0f, ly = 0.0f;
    for (int k : {3, 4, 7, 8}) {
      const int fx = t.CELLFACES(k, i);
      sx += t.XFACE_QN(fx) * t.XFACE_LENGTH(fx);
      lx += t.XFACE_LENGTH(fx);
    }
    for (int k : {1, 2, 5, 6}) {
      const int fy = t.CELLFACES(k, i);
      sy += t.YFACE_QN(fy) * t.YFACE_LENGTH(fy);
      ly += t.YFACE_LENGTH(fy);
    }
    if (!(d > 0.0f) || !(lx > 0.0f) || !(ly > 0.0f)) {
      set(i, 0.0f, 0.0f);
      continue;
    }
    set(i, sx / (lx * d), sy / (d * ly));
  }
  for (int j = 1; j <= e.ndummylinks; ++j) {
    const int a = e.LINKTODUMMIESTEL(1, j), d = e.LINKTODUMMIESTEL(2, j);
    f.U(d) = f.U(a);
    f.V(d) = f.V(a);
    f.UV(d) = f.UV(a);
  }
}

int EXP_SETUP_C(Model& m, const EXP_SHARED_SETUP& shared) {
  setup_before_arrays(m, shared, GRID_CARTESIAN);
  INITIALIZE_FLOW_ARRAYS(m);
  PRINT_STATUS(m);
  INITIALIZE_ACTIVITYARRAY(m);
  INITIALIZE_BC(m);
  INITIALIZE_WABC(m);
  INITIALIZE_EXTRAPOLATIONS_CWR(m);
  INITIALIZE_TRANSPORT(m);
  INITIALIZE_STRUCTURES_CWR(m);
  return before_the_loop(m);
}

void EXP_STEP_C(Model& m) {
  EXP_GLOBAL_DEF& e = m.exp;
  EXP_TRANSPORT_DEF& tr = m.exptrans;
  const GEO_DEF& g = m.geo;
  step_start(m);
  UPDATE_WSE_BC(m);
  UPDATE_Q_BC(m);
  UPDATE_UV_FROM_QXQY(m);
  EXP_DEPTHS(m);
  UPDATE_Q_AND_U_EXTRAPOLATIONS(m);
  EXP_CELL_VELOCITIES(m);
  if (m.nupdate.lupdate) EXP_REFRESH(m);
  UPDATE_MOMENTUM(m);
  UPDATE_WETDRY(m);
  UPDATE_WSE(m);
  UPDATE_WABC(m);
  UPDATE_SEDTRANS(m);
  if (m.sed.CALC_SEDIMENT_TRANSPORT && !e.st_on) {
    const int nc = g.NCELLS;
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      tr.ADSS(i).QXSUM += e.QXN(i) * e.dtexp;
      tr.ADSS(i).QYSUM += e.QYN(i) * e.dtexp;
    }
    // The faces of the north and east flux strings lie on ghost cells.
    for (int c : tr.QGHOSTX) tr.ADSS(c).QXSUM += e.QX(c) * e.dtexp;
    for (int c : tr.QGHOSTY) tr.ADSS(c).QYSUM += e.QY(c) * e.dtexp;
    EXP_CLOCK(tr.tsed, e.dtexp, e.dtsed, [&] {
      SED_EXP(m);
#pragma omp parallel for schedule(static)
      for (int i = 1; i <= nc; ++i) tr.ADSS(i).QXSUM = tr.ADSS(i).QYSUM = 0.0f;
      for (int c : tr.QGHOSTX) tr.ADSS(c).QXSUM = 0.0f;
      for (int c : tr.QGHOSTY) tr.ADSS(c).QYSUM = 0.0f;
    });
  }
  if (m.sal.SALTRANS) UPDATE_SALINITY(m);
  if (e.rain_on) RAIN_EVAP(m);
  UPDATE_VARIABLES(m);
  UPDATE_CULVERTS(m);
}

void TAV_FLOW_EXP_C(Model& m, const EXP_SHARED_SETUP& shared) { run_driver(m, shared, EXP_SETUP_C, EXP_STEP_C); }

int EXP_SETUP_T(Model& m, const EXP_SHARED_SETUP& shared) {
  setup_before_arrays(m, shared, GRID_TELESCOPING);
  // The telescoping loop has the multiple-size sediment step only: a single-size
  // formulation is refused, by name, when the set-up ends (EXP_STEP_REFUSALS).
  if (m.flow.FCORI0 != 0.0f)
    DIAG_PRINT_WARNING("The explicit step on a telescoping grid has no Coriolis term",
                       "  The Coriolis parameter" + fmt_es(m.flow.FCORI0, 10, 3) + " 1/s of the run is ignored");
  INITIALIZE_FLOW_ARRAYS_TEL(m);
  PRINT_STATUS(m);
  INITIALIZE_ACTIVITYARRAY_TEL(m);
  INITIALIZE_BC_TEL(m);
  INITIALIZE_WABC_TEL(m);
  INITIALIZE_EXTRAPOLATIONS_CWR_TEL(m);
  INITIALIZE_TRANSPORT_TEL(m);
  INITIALIZE_STRUCTURES_CWR(m);
  return before_the_loop(m);
}

void EXP_STEP_T(Model& m) {
  EXP_GLOBAL_DEF& e = m.exp;
  EXP_TELESCOPING& t = m.exptel;
  EXP_TRANSPORT_DEF& tr = m.exptrans;
  step_start(m);
  UPDATE_WSE_BC(m);
  UPDATE_Q_BC_TEL(m);
  UPDATE_UV_FROM_QXQY_TEL(m);
  EXP_DEPTHS(m);
  UPDATE_Q_AND_U_EXTRAPOLATIONS_TEL(m);
  EXP_CELL_VELOCITIES_TEL(m);
  if (m.nupdate.lupdate) EXP_REFRESH(m);
  EXP_STABILITY_CHECKS(m);
  UPDATE_WETDRY_TEL_PRE(m);
  UPDATE_ADVECTION_TEL(m);
  UPDATE_ADVECTION_TEL_REG(m);
  UPDATE_MOMENTUM_TEL(m);
  UPDATE_MOMENTUM_TEL_REG(m);
  UPDATE_WETDRY_TEL(m);
  UPDATE_WSE_TEL(m);
  UPDATE_WABC(m);
  if (m.sed.CALC_SEDIMENT_TRANSPORT) {
#pragma omp parallel for schedule(static)
    for (int f = 1; f <= t.nxfaces; ++f) t.XSEDTRANSQ(f) = t.XFACE_QN(f) * e.dtexp + t.XSEDTRANSQ(f);
#pragma omp parallel for schedule(static)
    for (int f = 1; f <= t.nyfaces; ++f) t.YSEDTRANSQ(f) = t.YFACE_QN(f) * e.dtexp + t.YSEDTRANSQ(f);
    EXP_CLOCK(tr.tsed, e.dtexp, e.dtsed, [&] {
      SED_EXP_TEL(m);
#pragma omp parallel for schedule(static)
      for (int f = 1; f <= t.nxfaces; ++f) t.XSEDTRANSQ(f) = 0.0f;
#pragma omp parallel for schedule(static)
      for (int f = 1; f <= t.nyfaces; ++f) t.YSEDTRANSQ(f) = 0.0f;
    });
  }
  if (m.sal.SALTRANS) UPDATE_SALINITY_TEL(m);
  if (e.rain_on) RAIN_EVAP(m);
  UPDATE_VARIABLES_TEL(m);
  UPDATE_CULVERTS(m);
}

void TAV_FLOW_EXP_T(Model& m, const EXP_SHARED_SETUP& shared) { run_driver(m, shared, EXP_SETUP_T, EXP_STEP_T); }

void TAV_FLOW_EXP_GRIDTYPE(Model& m, const EXP_SHARED_SETUP& shared) {
  const int igridtype = m.geo.IGRIDTYPE;
  diag_write_screen({(ListDirected() << "igridtype = " << igridtype).str()});
  if (igridtype < 0) return;
  if (igridtype > GRID_TELESCOPING)
    DIAG_PRINT_ERROR("Grid Type not supported by the explicit solver", "Program terminated");
  if (igridtype == GRID_CARTESIAN) {
    diag_write_screen({"      using explicit cartesian grid solver"});
    TAV_FLOW_EXP_C(m, shared);
  } else {
    diag_write_screen({"      using explicit telescoping grid solver"});
    TAV_FLOW_EXP_T(m, shared);
  }
}
