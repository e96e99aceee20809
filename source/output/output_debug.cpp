// Debug output: the working fields of the flow, and of the sediment when it runs, at a
// failed step (divergence, a NaN in the assembled equations, a large bed change), into
// the debug PRYL file under "<label>_diag/" and, on meshes with super-file output, the
// flow fields as QEL ASCII datasets. The debug checks write them in
// debug mode; a divergence that ends the run writes them in every mode.
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "meteorological/met_cell_stress.h"
#include "model/model.h"
#include "output/out_lib.h"
#include "output/output.h"
#include "sediment/sed_bed.h"
#include "sediment/sediment.h"
#include "utilities/fileparts.h"

namespace {

constexpr int WET_ONLY = OUT_WET_ONLY, ALL_CELLS = OUT_ALL_CELLS;

// A field the run holds for every active cell (optional fields may be missing).
bool held(const Model& m, const Array1<float>& a) { return a.size() >= m.geo.NCELLS; }

// The per-class fields the cell totals are made of.
bool classes_held(const Model& m) {
  const SED_DEF& s = m.sed;
  const int n = m.geo.NCELLS;
  for (const Array2<float>* a : {&s.CTK, &s.CTKSTAR, &s.RSK, &s.DCTKX, &s.DCTKY, &s.QBK})
    if (!a->allocated() || a->size1() < n || a->size2() < s.NSED) return false;
  return held(m, m.flow.H) && held(m, m.flow.VIS) && held(m, m.geo.DZBX) && held(m, m.geo.DZBY);
}

// The sediment fields of the step: concentration, capacity (not in the Exner model),
// total-load transport (kg/m/s, as the sediment file holds it), the adaptation
// coefficient and lengths, the total-load correction factors of the first class, and
// with several classes the grain sizes of the mixing layer (mm). The three totals are
// made from the size classes as the run holds them (SED_CELL_TOTAL), with the flow of
// the failed step: the stored totals are those of the last completed sediment step, or
// of the start of a continued run that fails before its first one, with the flow of
// that time.
void debug_sediment(Model& m, const std::string& group, float t) {
  OUT_DEF& o = m.out;
  SED_DEF& s = m.sed;
  const int nd = m.geo.NCELLSD, n = m.geo.NCELLS;
  auto scal = [&](const char* name, const Array1<float>& v, const char* units, int mode) {
    if (held(m, v)) WRITESCALH5(m, o.DEBUG_FILE, group, name, v, units, t, mode);
  };
  // Class 1 of a (cell, class) table into the work array.
  auto first_class = [&](const Array2<float>& a) {
    if (!a.allocated() || a.size1() < nd) return false;
    for (int i = 1; i <= nd; ++i) o.VAL(i) = a(i, 1);
    return true;
  };
  const bool classes = classes_held(m);
  // One total of every active cell into a work array.
  auto totals = [&](Array1<float>& w, float SED_CELL_TOTALS::*total) -> const Array1<float>& {
    for (int i = 1; i <= n; ++i) w(i) = SED_CELL_TOTAL(m, i).*total;
    return w;
  };
  scal("Concentration_Debug", classes ? totals(o.VAL, &SED_CELL_TOTALS::CT) : s.CT, "kg/m^3", WET_ONLY);
  if (s.ISEDMODEL != 3)
    scal("Capacity_Debug", classes ? totals(o.VAL, &SED_CELL_TOTALS::CTSTAR) : s.CTSTAR, "kg/m^3", WET_ONLY);
  if (classes)
    WRITEVECH5(m, o.DEBUG_FILE, group, "Total_Sediment_Transport_Debug", totals(o.VECX, &SED_CELL_TOTALS::QTX),
               totals(o.VECY, &SED_CELL_TOTALS::QTY), "kg/m/s", t, WET_ONLY);
  else if (held(m, s.QTX) && held(m, s.QTY))
    WRITEVECH5(m, o.DEBUG_FILE, group, "Total_Sediment_Transport_Debug", s.QTX, s.QTY, "kg/m/s", t, WET_ONLY);
  scal("alphat_Debug", s.ALPHAT, "", WET_ONLY);
  if (s.ITOTM >= 5) {
    scal("vLsus_Debug", s.VLSUS, "", WET_ONLY);
    scal("vLtot_Debug", s.VLTOT, "", WET_ONLY);
  }
  if (first_class(s.BTK)) scal("Beta_t_Debug", o.VAL, "", WET_ONLY);
  if (first_class(s.BSK)) scal("Beta_s_Debug", o.VAL, "", WET_ONLY);
  if (s.NSED <= 1 || !held(m, s.D50)) return;
  for (int i = 1; i <= n; ++i) o.VAL(i) = 1000.0f * s.D50(i);
  scal("D50", o.VAL, "mm", ALL_CELLS);
  const bool d16 = s.NLAY >= 1 && s.BEDLAY(1).IPBKINP == 2;
  for (const auto& [p, name] : d16 ? std::array{std::pair{16, "D16"}, std::pair{84, "D84"}}
                                   : std::array{std::pair{35, "D35"}, std::pair{90, "D90"}}) {
    SEDPERCENTILE(m, p, o.VAL);
    for (int i = 1; i <= n; ++i) o.VAL(i) *= 1000.0f;
    scal(name, o.VAL, "mm", ALL_CELLS);
  }
}

void debug_pryl(Model& m) {
  OUT_DEF& o = m.out;
  const FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const std::string group = rtrim(o.SIMLABEL) + "_diag/";
  const float t = m.time.SIM_TIME_HOURS;
  const int nd = g.NCELLSD;
  o.VECX.fill(0.0f);
  o.VECY.fill(0.0f);
  o.VAL.fill(0.0f);
  auto scal = [&](const char* name, const Array1<float>& v, const char* units, int mode) {
    if (held(m, v)) WRITESCALH5(m, o.DEBUG_FILE, group, name, v, units, t, mode);
  };
  auto vec = [&](const char* name, const Array1<float>& x, const Array1<float>& y, const char* units, int mode) {
    if (held(m, x) && held(m, y)) WRITEVECH5(m, o.DEBUG_FILE, group, name, x, y, units, t, mode);
  };
  for (int i = 1; i <= nd; ++i) o.VAL(i) = -g.ZB(i);
  scal("Depth_Debug", o.VAL, "m", ALL_CELLS);
  for (int i = 1; i <= nd; ++i) o.VAL(i) = static_cast<float>(f.IWET(i));
  scal("Wet_Debug", o.VAL, "m", ALL_CELLS);
  scal("Total_Depth_Debug", f.H, "m", ALL_CELLS);
  for (int i = 1; i <= nd; ++i) {
    const float wet = static_cast<float>(f.IWET(i));
    o.VAL(i) = wet * f.P(i) * f.GRAVINV + (1.0f - wet) * -999.0f;
  }
  scal("Water_Elevation_Debug", o.VAL, "m", WET_ONLY);
  vec("Current_Velocity_Debug", f.U, f.V, "m/s", WET_ONLY);
  scal("dux_Debug", f.DUX, "m/s", WET_ONLY);
  scal("duy_Debug", f.DUY, "m/s", WET_ONLY);
  scal("dvx_Debug", f.DVX, "m/s", WET_ONLY);
  scal("dvy_Debug", f.DVY, "m/s", WET_ONLY);
  scal("Current_Magnitude_Debug", f.UV, "m/s", WET_ONLY);
  scal("Eddy_Viscosity_Debug", f.VIS, "m^2/s", WET_ONLY);
  scal("Pressure_Debug", f.P, "m^2/s^2", ALL_CELLS);
  scal("dpx_Debug", f.DPX, "m/s^2", ALL_CELLS);
  scal("dpy_Debug", f.DPY, "m/s^2", ALL_CELLS);
  scal("Pressure_Correction_Debug", f.PP, "m^2/s^2", ALL_CELLS);
  scal("dppx_Debug", f.DPPX, "m/s^2", ALL_CELLS);
  scal("dppy_Debug", f.DPPY, "m/s^2", ALL_CELLS);
  scal("Vx_Norm_Res", f.RSU, "none", ALL_CELLS);
  scal("Vy_Norm_Res", f.RSV, "none", ALL_CELLS);
  scal("Pres_Norm_Res", f.RSP, "none", ALL_CELLS);

  if (m.sed.CALC_SEDIMENT_TRANSPORT) debug_sediment(m, group, t);

  // Wave fields on the flow grid, while the wave coupling hands them over.
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  if (m.tav.noptset > RUNMODE_FLOW_ALONE && held(m, w.WHGT)) {
    scal("Wave_Height_Debug", w.WHGT, "m", WET_ONLY);
    scal("Wave_Period_Debug", w.WPER, "s", WET_ONLY);
    if (held(m, w.WUNITX) && held(m, w.WUNITY)) {
      for (int i = 1; i <= g.NCELLS; ++i) {
        o.VECX(i) = w.WHGT(i) * w.WUNITX(i);
        o.VECY(i) = w.WHGT(i) * w.WUNITY(i);
      }
      vec("Wave_Height_Vec", o.VECX, o.VECY, "m", WET_ONLY);
    }
    if (held(m, w.WAVESTRX) && held(m, w.WAVESTRY)) {
      vec("Wave_Rad_Stress_Debug", w.WAVESTRX, w.WAVESTRY, "none", WET_ONLY);
      for (int i = 1; i <= g.NCELLS; ++i)
        o.VAL(i) = std::sqrt(w.WAVESTRX(i) * w.WAVESTRX(i) + w.WAVESTRY(i) * w.WAVESTRY(i));
      scal("Wave_Rad_Str_Mag_Debug", o.VAL, "none", WET_ONLY);
    }
  }

  // Wind stress of a curve or a field file as the momentum equations take it.
  const MET_DEF& met = m.met;
  if ((met.WNDCURVE || met.WNDFIELD) && MET_CELL_STRESS(m, o.VECX, o.VECY))
    vec("Wind_Stress_Debug", o.VECX, o.VECY, "none", WET_ONLY);
}

void debug_sup(Model& m) {
  OUT_DEF& o = m.out;
  const FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const std::string& prefix = o.SUPER_PREFIX;
  const int n = QEL_POINT_COUNT(m);
  auto scal = [&](const char* name, const char* shortname, const Array1<float>& v) {
    if (v.size() >= n) WRITE_SCAL_DAT_FILE(m, prefix, name, shortname, v);
  };
  scal("Pressure_Debug", "pres", f.P);
  scal("dpx_Debug", "dpx", f.DPX);
  scal("dpy_Debug", "dpy", f.DPY);
  scal("Pressure_Correction_Debug", "pp", f.PP);
  for (int i = 1; i <= g.NCELLSD; ++i) o.VAL(i) = -g.ZB(i);
  scal("Depth_Debug", "depth", o.VAL);
  scal("Total_Depth_Debug", "totdepth", f.H);
  scal("Eddy_Viscosity_Debug", "vis", f.VIS);
  if (f.U.size() >= n && f.V.size() >= n) WRITE_VEC_DAT_FILE(m, prefix, "Current_Velocity_Debug", "vel", f.U, f.V);
  scal("Vx_Norm_Res", "rsu", f.RSU);
  scal("Vy_Norm_Res", "rsv", f.RSV);
  scal("Pres_Norm_Res", "rsp", f.RSP);
}

}  // namespace

void WRITE_DEBUG(Model& m) {
  if (m.diag.DEBUGMODE) WRITE_DEBUG_DUMP(m);
}

bool WRITE_DEBUG_DUMP(Model& m) {
  if (m.out.DEBUG_FILE.empty() || !m.out.VAL.allocated()) return false;
  debug_pryl(m);
  if (m.geo.NCELLSPOLY > 0 && m.out.WRITE_SUPER) debug_sup(m);
  return true;
}
