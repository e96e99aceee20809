// Rainfall and evaporation of the explicit solver: one record of the rainfall file, an
// hour's rain and evaporation depth, is added to the new levels each time the rain clock
// passes an hour. The clock loses the hour and keeps the rest (as the implicit rain
// step does), so records come 3600 s apart whatever the time step. Wet cells take the
// rain less the evaporation, which never takes the water below the depth floor of the
// water-level update; dry cells take the share RF_FRAC_RO of the rain. The water carries
// no salt or sand: the content of each cell is kept and spread over its new volume.
#include <algorithm>
#include <cmath>
#include <string>

#include "explicit/exp_step.h"
#include "input/list_reader.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

constexpr float HOUR = 3600.0f;

// Whether the clock passes the hour in this step, and the clock after it.
bool rain_due(float& clock) {
  if (!(clock > HOUR)) return false;
  clock -= HOUR;
  return true;
}

// Applications of the run: the driver's time advance and rain clock over every step.
int rain_applications(const TIME_DEF& t, float dt) {
  double sec = t.SIM_TIME_SEC;
  float clock = 0.0f;
  int n = 0;
  while (TIME_MORE_STEPS(t, sec) && t.STEP_DT > 0.0) {
    sec += t.STEP_DT;
    if (rain_due(clock)) ++n;
    clock += dt;
  }
  return n;
}

// The new concentration of a cell whose volume v0 becomes v1 with its content kept; a
// volume that is not positive keeps the concentration.
double diluted(double conc, double v0, double v1) { return v1 > 0.0 ? conc * v0 / v1 : conc; }

// A record of the rainfall file: rain and evaporation depth (m) of an hour, neither
// below 0 nor beyond any there is (MET_RAIN_EVAP_MAX); an unreadable, negative or
// excessive record or the end of the file stops the run, naming the file and the record.
void read_record(ListReader& in, const std::string& file, int k, int n, float& rain, float& evap) {
  const std::string record = "  Record " + fmt_i0(k) + " of the " + fmt_i0(n) + " the run needs";
  if (!in.read(rain, evap))
    DIAG_PRINT_ERROR(in.status() < 0 ? "The rainfall file ends before the run does" : "Rainfall record unreadable",
                     "  File: " + file, record, in.where());
  if (!(rain >= 0.0f) || !(evap >= 0.0f))
    DIAG_PRINT_ERROR("Rainfall record negative: rain and evaporation are depths of water of an hour, 0 or more",
                     "  File: " + file, record,
                     "  Line " + fmt_i0(in.start_line()) + ": rain " + trim(ld_real(rain)) + " m, evaporation " +
                         trim(ld_real(evap)) + " m");
  if (rain > MET_RAIN_EVAP_MAX || evap > MET_RAIN_EVAP_MAX)
    DIAG_PRINT_ERROR("Rainfall record beyond any rain or evaporation there is: " + fmt_f(MET_RAIN_EVAP_MAX, 0, 1) +
                         " m of water an hour at most",
                     "  File: " + file, record,
                     "  Line " + fmt_i0(in.start_line()) + ": rain " + trim(ld_real(rain)) + " m, evaporation " +
                         trim(ld_real(evap)) + " m",
                     "  The heaviest hour of rain recorded is some 0.3 m");
}

// Rain that falls on dry cells and is not kept, said once in the run at the first record
// that drops some: the share RF_FRAC_RO of it is what dry land passes to the water. A
// warning when the card was left at its default, a note when the run gave it.
void report_dry_rain(Model& m, float dry) {
  EXP_GLOBAL_DEF& e = m.exp;
  if (e.rain_dry_said || !(e.rain_now > dry)) return;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  int ndry = 0;
  double area_dry = 0.0, area = 0.0;
  for (int c = 1; c <= nc; ++c) {
    const double a = static_cast<double>(g.DX(c)) * g.DY(c);
    area += a;
    if (m.flow.IWET(c) != 0) continue;
    ++ndry;
    area_dry += a;
  }
  if (ndry == 0) return;
  e.rain_dry_said = true;
  const double lost = area_dry * (static_cast<double>(e.rain_now) - dry);
  const std::string lines[] = {
      "Rain on dry cells is not kept by the explicit step",
      "  A dry cell takes the share RF_FRAC_RO of the rain that runs off dry land into the water: " +
          fmt_f_wide(e.rain_frac_ro, 1, 3) + (e.rain_frac_card ? "" : " (the default)"),
      "  The record applied at " + fmt_f_wide(m.time.SIM_TIME_HOURS, 1, 3) + " hrs: " + fmt_f_wide(lost, 1, 1) +
          " m^3 of its " + fmt_f_wide(area * e.rain_now, 1, 1) + " m^3 fell on " + fmt_i0(ndry) +
          " dry cells and is not kept",
      "  RF_FRAC_RO 1.0 keeps all of it, as the implicit step does"};
  if (e.rain_frac_card)
    DIAG_PRINT_MESSAGE(lines[0], lines[1], lines[2], lines[3]);
  else
    DIAG_PRINT_WARNING(lines[0], lines[1], lines[2], lines[3]);
}

}  // namespace

void EXP_RAIN_RECORDS(Model& m) {
  EXP_GLOBAL_DEF& e = m.exp;
  const int n = rain_applications(m.time, e.dtexp);
  // A copy of the reader, so that the run still starts at the first record.
  ListReader in = *e.rain_stream;
  float rain = 0.0f, evap = 0.0f;
  for (int k = 1; k <= n; ++k) read_record(in, e.rain_file, k, n, rain, evap);
}

void RAIN_EVAP(Model& m) {
  EXP_GLOBAL_DEF& e = m.exp;
  if (!e.rain_on || !rain_due(e.rainclock)) return;
  // The set-up made sure the file holds a record for every hour the run reaches.
  ListReader& in = *e.rain_stream;
  if (!in.read(e.rain_now, e.evap_now))
    DIAG_PRINT_ERROR("Rainfall record unreadable", "  File: " + e.rain_file, in.where());
  const float wet = e.rain_now - e.evap_now;
  const float dry = e.rain_frac_ro * e.rain_now;
  report_dry_rain(m, dry);
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const int nc = g.NCELLS;
  const double floor = 0.1 * static_cast<double>(e.hdry);
  // The depth added to cell c: net evaporation takes at most the water above the floor.
  const auto added = [&](int c) -> float {
    if (f.IWET(c) == 0) return dry;
    if (wet >= 0.0f) return wet;
    const double above = static_cast<double>(e.ETAN(c)) - g.ZB(c) - floor;
    return static_cast<float>(std::max(static_cast<double>(wet), std::min(0.0, -above)));
  };
  SAL_DEF& s = m.sal;
  EXP_TRANSPORT_DEF& tr = m.exptrans;
  const bool salt = s.SALTRANS && tr.SALT.size() >= nc;
  const bool sand = e.ad_on && tr.ADSS.size() >= nc;
#pragma omp parallel for schedule(static)
  for (int c = 1; c <= nc; ++c) {
    const float r = added(c);
    e.ETAN(c) += r;
    const float dv = g.DX(c) * g.DY(c) * r;
    if (salt) {
      const double v0 = tr.SALT(c).VOL, v1 = v0 + dv;
      s.SAL(c) = static_cast<float>(diluted(s.SAL(c), v0, v1));
      tr.SALT(c).VOL = v1;
    }
    if (sand) {
      ADSS_RECORD& a = tr.ADSS(c);
      const float v1 = a.VOL + dv;
      a.CONC = static_cast<float>(diluted(a.CONC, a.VOL, v1));
      a.VOL = v1;
    }
  }
}
