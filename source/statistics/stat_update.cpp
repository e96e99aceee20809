// Sampling of the statistics after each step: the timing rule shared by the groups,
// the samples of the flow, sediment, salinity and wave fields, and the writes at the
// end of each period.
//
// Per period P = TEND - TSTART each group sums, and keeps extremes of, its fields at
// every step end from TSTART on; at every TSTART + k P it turns sums into means
// (1/count, the sediment's net and gross transport by TINTERVAL / P), writes its
// datasets and starts the next period. Samples are per cell: parallel loops over the
// active cells, each iteration writing its own cell only.
#include <algorithm>
#include <cmath>
#include <string>

#include "derivatives/der_lib.h"
#include "flow/flow_lib.h"
#include "model/model.h"
#include "statistics/stat_catalogue.h"
#include "statistics/statistics.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/time_lib.h"

namespace {

// The normalised residual of the salinity solve (RSSAL of the salinity block), where
// the salinity set-up made it.
const Array1<float>* salinity_residual(const Model& m) {
  const Array1<float>& r = m.sal.RSSAL;
  return r.lbound() == 1 && r.size() >= m.geo.NCELLS ? &r : nullptr;
}

// A field the group samples must hold every active cell; one the run does not compute
// stops the run naming it.
void need_field(const Model& m, const Array1<float>& a, const char* group, const char* name) {
  if (a.lbound() == 1 && a.size() >= m.geo.NCELLS) return;
  DIAG_PRINT_ERROR(std::string(group) + " statistics need the field " + name + ", which this run does not compute");
}

void write_message(const Model& m, const char* group) {
  DIAG_PRINT_MESSAGE("", std::string("Writing ") + group + " Statistics at: " + fmt_f(m.time.SIM_TIME_HOURS, 7, 2) +
                             " hrs", "");
}

// The end of a period: normalisation, the group's writer, counter and accumulators reset.
// A period the statistics file holds already (a continued run that goes over the
// periods of the run it continues) is only reset: within a third of a step of the
// file's last period, or before it.
void close_period(Model& m, StatGroup g, const STAT_WINDOW& window, int& count, float w, void (*before_write)(Model&),
                  void (*write)(Model&)) {
  if (TIME_PAST_WRITTEN(m.time, window.LASTWRITE)) {
    const float f = 1.0f / static_cast<float>(std::max(count, 1));
    STAT_NORMALISE(m, g, f, w);
    if (before_write) before_write(m);
    write(m);
  }
  count = 0;
  STAT_RESET(m, g);
}

// Whether the group writes its period at the end of the current step: at a period end,
// or at the run's last step a period end within half a step of the end of the run that
// no earlier step end has reached.
bool write_due(const Model& m, const STAT_WINDOW& w) {
  const TIME_DEF& t = m.time;
  if (STAT_WRITE_DUE(w, t.SIM_TIME_SEC)) return true;
  if (TIME_MORE_STEPS(t)) return false;
  const double at = STAT_PERIOD_END_AT_RUN_END(w, t);
  return at >= 0.0 && at > t.SIM_TIME_SEC - t.STEP_DT + STAT_DUE_TOLERANCE_SEC;
}

// Water-level extremes of cells that were never wet in the period: the file's null value.
void null_unwetted_levels(Model& m) {
  STAT_DEF& s = m.stat;
  const int nc = m.geo.NCELLS;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i)
    if (s.ETAMAX(i) <= -STAT_HUGE) {
      s.ETAMAX(i) = -999.0f;
      s.ETAMIN(i) = -999.0f;
    }
}

void sample_flow(Model& m) {
  STAT_DEF& s = m.stat;
  const FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const GRAD_OPERATOR& op = m.der.GRADOP_WET;
  const float hours = m.time.SIM_TIME_HOURS, dt = m.time.STEP_DT_SP;
  const float grav = f.GRAV, gravinv = f.GRAVINV;
  // Courant and grid-quality numbers on grids of rectangles only, from wet cells of
  // positive depth.
  const bool quality = g.NCELLSPOLY == 0 && dt > 0.0f;
  const int nc = g.NCELLS;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    if (f.IWET(i) == 0) continue;
    const float eta = f.ETA(i), u = f.U(i), v = f.V(i), speed = f.UV(i);
    // A cell in the step whose water is still thinner than the minimum depth (one that
    // is wetting) holds the null level: it gives no level to the extremes and the sum,
    // as a dry cell gives none.
    const bool level = eta != CONST_DEF::UNDEFINED;
    // Extremes of level and speed with the time they were reached.
    if (level && eta > s.ETAMAX(i)) {
      s.ETAMAX(i) = eta;
      s.TETAMAX(i) = hours;
    }
    if (level && eta < s.ETAMIN(i)) {
      s.ETAMIN(i) = eta;
      s.TETAMIN(i) = hours;
    }
    if (speed > s.UVMAX(i)) {
      s.UVMAX(i) = speed;
      s.UMAX(i) = u;
      s.VMAX(i) = v;
      s.TUVMAX(i) = hours;
    }
    // Sums of level, velocity, streamwise curvature, wet samples and residuals.
    if (level) s.ETAMEAN(i) += eta;
    s.UR(i) += u;
    s.VR(i) += v;
    s.UVCURV(i) += STREAMWISE_CURVATURE(u, v, speed, f.DUX(i), f.DUY(i), f.DVX(i), f.DVY(i));
    s.HYDPER(i) += static_cast<float>(f.IWET(i));
    s.RSUAVG(i) += f.RSU(i);
    s.RSVAVG(i) += f.RSV(i);
    s.RSPAVG(i) += f.RSP(i);
    s.RSPMAX(i) = std::max(s.RSPMAX(i), f.RSP(i));
    s.RSUMAX(i) = std::max(s.RSUMAX(i), f.RSU(i));
    s.RSVMAX(i) = std::max(s.RSVMAX(i), f.RSV(i));
    // Largest surface slope and velocity gradients.
    s.ETAMAXGRAD(i) = std::max(s.ETAMAXGRAD(i), gravinv * std::sqrt(f.DPX(i) * f.DPX(i) + f.DPY(i) * f.DPY(i)));
    s.UVMAXGRAD(i) = std::max(s.UVMAXGRAD(i), std::sqrt(f.DUX(i) * f.DUX(i) + f.DUY(i) * f.DUY(i)));
    s.UVMAXGRAD(i) = std::max(s.UVMAXGRAD(i), std::sqrt(f.DVX(i) * f.DVX(i) + f.DVY(i) * f.DVY(i)));
    // Second derivatives d2u/dx2, d2u/dy2, d2v/dx2, d2v/dy2 from the velocity gradients.
    float a = 0.0f, b = 0.0f;
    D2XY2D(op, i, f.DUX, f.DUY, a, b);
    s.UMAXCURVX(i) = std::max(s.UMAXCURVX(i), a);
    s.UMAXCURVY(i) = std::max(s.UMAXCURVY(i), b);
    D2XY2D(op, i, f.DVX, f.DVY, a, b);
    s.VMAXCURVX(i) = std::max(s.VMAXCURVX(i), a);
    s.VMAXCURVY(i) = std::max(s.VMAXCURVY(i), b);

    const float h = f.H(i);
    if (!(h > 0.0f)) continue;
    // Froude numbers of the signed components: flow towards -x or -y leaves them at 0.
    const float c = std::sqrt(grav * h);
    s.FRXMAX(i) = std::max(s.FRXMAX(i), u / c);
    s.FRYMAX(i) = std::max(s.FRYMAX(i), v / c);
    if (!quality) continue;
    // Courant numbers of the fastest wave, and how many steps a wave or the current
    // needs to cross the cell.
    const float au = std::fabs(u), av = std::fabs(v);
    s.CFLXMAX(i) = std::max(s.CFLXMAX(i), (au + c) * dt / g.DX(i));
    s.CFLYMAX(i) = std::max(s.CFLYMAX(i), (av + c) * dt / g.DY(i));
    const float ax = g.DX(i) / dt, by = g.DY(i) / dt;
    s.QCFLXMAX(i) = std::max(s.QCFLXMAX(i), ax / (au + c));
    s.QCFLYMAX(i) = std::max(s.QCFLYMAX(i), by / (av + c));
    s.QFRXMAX(i) = std::max(s.QFRXMAX(i), au * ax / c);
    s.QFRYMAX(i) = std::max(s.QFRYMAX(i), av * by / c);
  }
}

void sample_sed(Model& m) {
  STAT_DEF& s = m.stat;
  const SED_DEF& d = m.sed;
  const Array1<int>& wet = m.flow.IWET;
  const int nc = m.geo.NCELLS;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    if (wet(i) == 0) continue;
    const float qx = d.QTX(i), qy = d.QTY(i);
    // Each component's sample of largest magnitude, with its sign.
    if (std::fabs(qx) > std::fabs(s.QTXMAX(i))) s.QTXMAX(i) = qx;
    if (std::fabs(qy) > std::fabs(s.QTYMAX(i))) s.QTYMAX(i) = qy;
    s.QTXN(i) += qx;
    s.QTYN(i) += qy;
    s.QTG(i) += std::sqrt(qx * qx + qy * qy);
    s.RSCTM(i) += d.RSCTKMAX(i);
  }
}

void sample_sal(Model& m) {
  STAT_DEF& s = m.stat;
  const Array1<float>& sal = m.sal.SAL;
  const Array1<float>* res = salinity_residual(m);
  const int nc = m.geo.NCELLS;
  // Wet and dry cells alike: a dry cell keeps the salinity it had.
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    s.SALMAX(i) = std::max(s.SALMAX(i), sal(i));
    s.SALMIN(i) = std::min(s.SALMIN(i), sal(i));
    s.SALAVG(i) += sal(i);
    if (res) s.RSSALM(i) += (*res)(i);
  }
}

void sample_wave(Model& m) {
  STAT_DEF& s = m.stat;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  const FLOW_DEF& f = m.flow;
  const int nc = m.geo.NCELLS;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    if (f.IWET(i) == 0) continue;
    const float hw = w.WHGT(i), depth = f.H(i);
    // Ursell number H L^2 / h^3 where the water has depth.
    if (depth > 0.0f) s.URSELLMAX(i) = std::max(s.URSELLMAX(i), hw * w.WLEN(i) * w.WLEN(i) / (depth * depth * depth));
    s.WHGTMAX(i) = std::max(s.WHGTMAX(i), hw);
    s.WDISSMAX(i) = std::max(s.WDISSMAX(i), w.WAVEDISS(i));
    // Height along the wave direction: waves from changing directions partly cancel.
    s.WHGTMEANX(i) += w.WUNITX(i) * hw;
    s.WHGTMEANY(i) += hw * w.WUNITY(i);
    s.WPERMEAN(i) += w.WPER(i);
  }
}

}  // namespace

bool STAT_SAMPLE_DUE(const STAT_WINDOW& w, double tsec, bool after_start) {
  const double d = tsec - static_cast<double>(w.TSTART);
  return after_start ? d > -STAT_DUE_TOLERANCE_SEC : d >= -STAT_DUE_TOLERANCE_SEC;
}

bool STAT_WRITE_DUE(const STAT_WINDOW& w, double tsec) {
  const double period = static_cast<double>(w.TEND) - static_cast<double>(w.TSTART);
  if (!(period > 0.0)) return true;
  return ON_PERIOD(tsec - static_cast<double>(w.TSTART), period, STAT_DUE_TOLERANCE_SEC);
}

double STAT_PERIOD_END_AT_RUN_END(const STAT_WINDOW& w, const TIME_DEF& t) {
  const double start = w.TSTART, period = static_cast<double>(w.TEND) - start, end = t.RUN_DURATION_SEC;
  if (!(period > 0.0) || !(t.STEP_DT_CARD > 0.0)) return -1.0;
  const double at = start + std::max(1.0, std::round((end - start) / period)) * period;
  return std::fabs(at - end) <= 0.5 * t.STEP_DT_CARD ? at : -1.0;
}

void STAT_UPDATE(Model& m) {
  const STAT_DEF& s = m.stat;
  if (s.STATFLOWON) STAT_UDATE_FLOW(m);
  if (s.STATSEDON) STAT_UDATE_SED(m);
  if (s.STATSALON) STAT_UDATE_SAL(m);
  if (s.STATWAVEON) STAT_UPDATE_WAVE(m);
}

void STAT_UPDATE_START(Model& m) {
  const STAT_DEF& s = m.stat;
  if (s.STATFLOWON && !s.FLOWCONT) STAT_UDATE_FLOW(m);
  if (s.STATSEDON && !s.SEDCONT) STAT_UDATE_SED(m);
  if (s.STATSALON && !s.SALCONT) STAT_UDATE_SAL(m);
  if (s.STATWAVEON && !s.WAVECONT) STAT_UPDATE_WAVE(m);
}

void STAT_UDATE_FLOW(Model& m) {
  STAT_DEF& s = m.stat;
  const double t = m.time.SIM_TIME_SEC;
  if (!STAT_SAMPLE_DUE(s.STATFLOW, t)) return;
  s.NSTATFLOW += 1;
  sample_flow(m);
  if (write_due(m, s.STATFLOW))
    close_period(m, StatGroup::FLOW, s.STATFLOW, s.NSTATFLOW, 1.0f, null_unwetted_levels, STAT_WRITE_FLOW);
}

void STAT_UDATE_SED(Model& m) {
  STAT_DEF& s = m.stat;
  const double t = m.time.SIM_TIME_SEC;
  if (!STAT_SAMPLE_DUE(s.STATSED, t, true)) return;
  need_field(m, m.sed.QTX, "Sediment", "QTX");
  need_field(m, m.sed.QTY, "Sediment", "QTY");
  need_field(m, m.sed.RSCTKMAX, "Sediment", "RSCTKMAX");
  s.NSTATSED += 1;
  sample_sed(m);
  if (!write_due(m, s.STATSED)) return;
  // Net and gross transport per update interval of the period; without a period,
  // written at every sample, the plain mean.
  const STAT_WINDOW& w = s.STATSED;
  const float period = w.TEND - w.TSTART;
  const float weight = period > 0.0f ? w.TINTERVAL / period : 1.0f / static_cast<float>(std::max(s.NSTATSED, 1));
  close_period(m, StatGroup::SED, s.STATSED, s.NSTATSED, weight, nullptr, STAT_WRITE_SED);
}

void STAT_UDATE_SAL(Model& m) {
  STAT_DEF& s = m.stat;
  const double t = m.time.SIM_TIME_SEC;
  if (!STAT_SAMPLE_DUE(s.STATSAL, t)) return;
  need_field(m, m.sal.SAL, "Salinity", "SAL");
  s.NSTATSAL += 1;
  sample_sal(m);
  if (write_due(m, s.STATSAL))
    close_period(m, StatGroup::SAL, s.STATSAL, s.NSTATSAL, 1.0f, nullptr, STAT_WRITE_SAL);
}

void STAT_UPDATE_WAVE(Model& m) {
  STAT_DEF& s = m.stat;
  const double t = m.time.SIM_TIME_SEC;
  if (!STAT_SAMPLE_DUE(s.STATWAVE, t)) return;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  need_field(m, w.WHGT, "Wave", "WHGT");
  need_field(m, w.WLEN, "Wave", "WLEN");
  need_field(m, w.WPER, "Wave", "WPER");
  need_field(m, w.WAVEDISS, "Wave", "WAVEDISS");
  need_field(m, w.WUNITX, "Wave", "WUNITX");
  need_field(m, w.WUNITY, "Wave", "WUNITY");
  s.NSTATWAVE += 1;
  sample_wave(m);
  if (write_due(m, s.STATWAVE))
    close_period(m, StatGroup::WAVE, s.STATWAVE, s.NSTATWAVE, 1.0f, nullptr, STAT_WRITE_WAVE);
}

void STAT_WRITE_FLOW(Model& m) {
  write_message(m, "Flow");
  STAT_WRITE_GROUP(m, StatGroup::FLOW);
}

void STAT_WRITE_SED(Model& m) {
  write_message(m, "Sediment");
  STAT_WRITE_GROUP(m, StatGroup::SED);
}

void STAT_WRITE_SAL(Model& m) {
  write_message(m, "Salinity");
  STAT_WRITE_GROUP(m, StatGroup::SAL);
}

void STAT_WRITE_WAVE(Model& m) {
  write_message(m, "Wave");
  STAT_WRITE_GROUP(m, StatGroup::WAVE);
}
