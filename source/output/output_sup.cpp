// Super-file solution output: the solution groups due now as QEL ASCII datasets, each
// under its long name in a file named by its short name and listed in the super file.
//
// The groups follow the same time lists as the PRYL output of the step, with a smaller
// set of datasets, each under the cell mask of its PRYL dataset: a dry cell of a field
// the PRYL file writes for wet cells only is the null value here too.
#include <cmath>
#include <string>

#include "derivatives/der_lib.h"
#include "flow/flow_imp_conv.h"
#include "flow/flow_lib.h"
#include "meteorological/met_cell_stress.h"
#include "model/model.h"
#include "output/out_lib.h"
#include "output/output.h"
#include "steering/steer_init.h"
#include "utilities/diag_lib.h"

namespace {

constexpr int WET_ONLY = OUT_WET_ONLY, ALL_CELLS = OUT_ALL_CELLS;

struct SupWriter {
  Model& m;
  const std::string& prefix;
  explicit SupWriter(Model& model) : m(model), prefix(model.out.SUPER_PREFIX) {}
  void scal(const char* name, const char* shortname, const Array1<float>& v, int mode) {
    WRITE_SCAL_DAT_FILE(m, prefix, name, shortname, v, mode);
  }
  void vec(const char* name, const char* shortname, const Array1<float>& x, const Array1<float>& y, int mode) {
    WRITE_VEC_DAT_FILE(m, prefix, name, shortname, x, y, mode);
  }
};

void sup_wse(Model& m, bool& header) {
  PRINT_OUTPUT_HEADER(m, header);
  OUT_DEF& o = m.out;
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  SupWriter w(m);
  // Ghost cells carry the level of their pressure.
  for (int i = g.NCELLS + 1; i <= g.NCELLSD; ++i) f.ETA(i) = f.P(i) * f.GRAVINV;
  w.scal("Water_Elevation", "eta", f.ETA, WET_ONLY);
  if (o.OUT_PRES_RES) w.scal("Pres_Norm_Res", "rsp", f.RSP, WET_ONLY);
  if (o.OUT_PRESSURE) w.scal("Pressure", "p", f.P, ALL_CELLS);
  if (o.OUT_DEPTH) w.scal("Total_Water_Depth", "h", f.H, WET_ONLY);
  if (o.OUT_WSE_GRAD) {
    for (int i = 1; i <= g.NCELLSD; ++i) {
      o.VECX(i) = f.DPX(i) * f.GRAVINV;
      o.VECY(i) = f.DPY(i) * f.GRAVINV;
    }
    w.scal("detax", "detax", o.VECX, WET_ONLY);
    w.scal("detay", "detay", o.VECY, WET_ONLY);
  }
  if (o.OUT_PRES_GRAD) {
    w.scal("dpx", "dpx", f.DPX, ALL_CELLS);
    w.scal("dpy", "dpy", f.DPY, ALL_CELLS);
  }
  if (o.OUT_PRESCOR) w.scal("Pressure_Correction", "pp", f.PP, ALL_CELLS);
  if (o.OUT_PRESCOR_GRAD) {
    w.scal("dppx", "dppx", f.DPPX, ALL_CELLS);
    w.scal("dppy", "dppy", f.DPPY, ALL_CELLS);
  }
}

void sup_vel(Model& m, bool& header) {
  PRINT_OUTPUT_HEADER(m, header);
  OUT_DEF& o = m.out;
  FLOW_DEF& f = m.flow;
  const int n = m.geo.NCELLSD;
  SupWriter w(m);
  if (f.WAVE_MASS_FLUX_ON) {
    for (int i = 1; i <= n; ++i) {
      o.VECX(i) = f.U(i) - f.US(i);
      o.VECY(i) = f.V(i) - f.VS(i);
    }
    w.vec("Current_Velocity", "vel", o.VECX, o.VECY, WET_ONLY);
    if (o.OUT_TOTAL_VEL) w.vec("Total_Velocity", "totvel", f.U, f.V, WET_ONLY);
  } else {
    w.vec("Current_Velocity", "vel", f.U, f.V, WET_ONLY);
  }
  if (o.OUT_VEL_GRAD) {
    w.scal("dux", "dux", f.DUX, WET_ONLY);
    w.scal("duy", "duy", f.DUY, WET_ONLY);
    w.scal("dvx", "dvx", f.DVX, WET_ONLY);
    w.scal("dvy", "dvy", f.DVY, WET_ONLY);
  }
  if (o.OUT_VEL_CURV) {
    CURVXY(m, m.der.GRADOP_WET, f.DUX, f.DUY, o.VECX, o.VECY);
    w.scal("d2udx2", "d2udx2", o.VECX, WET_ONLY);
    w.scal("d2udy2", "d2udy2", o.VECY, WET_ONLY);
    CURVXY(m, m.der.GRADOP_WET, f.DVX, f.DVY, o.VECX, o.VECY);
    w.scal("d2vdx2", "d2vdx2", o.VECX, WET_ONLY);
    w.scal("d2vdy2", "d2vdy2", o.VECY, WET_ONLY);
  }
  if (o.OUT_STREAM_CURV) {
    const bool wave_flux = f.US.size() >= n && f.VS.size() >= n;
    for (int i = 1; i <= n; ++i) {
      const float u = f.U(i) - (wave_flux ? f.US(i) : 0.0f), v = f.V(i) - (wave_flux ? f.VS(i) : 0.0f);
      o.VAL(i) = STREAMWISE_CURVATURE(u, v, u * u + v * v, f.DUX(i), f.DUY(i), f.DVX(i), f.DVY(i));
    }
    w.scal("curv", "curv", o.VAL, WET_ONLY);
  }
  if (o.OUT_VEL_RES) {
    w.scal("Vx_Norm_Res", "rsu", f.RSU, WET_ONLY);
    w.scal("Vy_Norm_Res", "rsv", f.RSV, WET_ONLY);
  }
}

void sup_morph(Model& m, bool& header) {
  PRINT_OUTPUT_HEADER(m, header);
  OUT_DEF& o = m.out;
  const GEO_DEF& g = m.geo;
  SupWriter w(m);
  for (int i = 1; i <= g.NCELLSD; ++i) o.VAL(i) = -g.ZB(i);
  w.scal("Depth", "dep", o.VAL, ALL_CELLS);
  if (o.OUT_MORPH) {
    for (int i = 1; i <= g.NCELLSD; ++i) o.VAL(i) = g.ZB(i) - g.ZB0(i);
    w.scal("Morphology_Change", "dzb", o.VAL, ALL_CELLS);
  }
}

// Cell winds of fields and stations; a wind curve has no ASCII dataset, and neither
// has the pressure.
void sup_met(Model& m, bool& header) {
  const MET_DEF& t = m.met;
  if (!(t.WNDFIELD || t.METSTAWIND) || !t.UWIND.allocated()) return;
  PRINT_OUTPUT_HEADER(m, header);
  SupWriter w(m);
  if (!(t.WNDFIELD && t.WNDFILETYPE == 7)) w.vec("Wind_Velocity", "wind", t.UWIND, t.VWIND, ALL_CELLS);
  // The stress in N/m^2, as in the PRYL output.
  OUT_DEF& o = m.out;
  if (o.OUT_WIND_STRESS && MET_CELL_STRESS(m, o.VECX, o.VECY)) {
    const float rho = m.flow.RHOW;
    for (int i = 1; i <= m.geo.NCELLS; ++i) {
      o.VECX(i) *= rho;
      o.VECY(i) *= rho;
    }
    w.vec("Wind_Stress", "wndstr", o.VECX, o.VECY, ALL_CELLS);
  }
}

// Waves on every cell with the ghost cells; the roller's forcing and dissipation come
// from the wave grid.
void sup_wave(Model& m, bool& header) {
  PRINT_OUTPUT_HEADER(m, header);
  OUT_DEF& o = m.out;
  WAVE_FLOWGRID_DEF& wf = m.wavfl;
  const FLOW_DEF& f = m.flow;
  const int n = m.geo.NCELLSD;
  SupWriter w(m);
  w.scal("Wave_Height", "Hs", wf.WHGT, WET_ONLY);
  w.scal("Wave_Period", "Tp", wf.WPER, WET_ONLY);
  for (int i = 1; i <= n; ++i) {
    o.VECX(i) = wf.WHGT(i) * wf.WUNITX(i);
    o.VECY(i) = wf.WHGT(i) * wf.WUNITY(i);
  }
  w.vec("Wave_Vector", "wav", o.VECX, o.VECY, WET_ONLY);
  if (o.OUT_WAVE_DISS) w.scal("Wave_Dissipation", "wdiss", wf.WAVEDISS, WET_ONLY);
  if (o.OUT_WAVE_BREAK) w.scal("Wave_Breaking", "wbrkind", wf.WAVEIBR, WET_ONLY);
  if (o.OUT_WAVE_RAD_STRESS) w.vec("Wave_Stress", "rad", wf.WAVESTRX, wf.WAVESTRY, WET_ONLY);
  if (o.OUT_WAVE_ORB_VEL) w.scal("Wave_Bot_Orb_Vel", "wOrb", wf.WORB, WET_ONLY);
  if (o.OUT_WAVE_LENGTH) w.scal("Wave_Length", "wLen", wf.WLEN, WET_ONLY);
  if (o.OUT_WAVE_VEL) w.vec("Wave_Flux_Velocity", "wvel", f.US, f.VS, WET_ONLY);
  if (o.OUT_ROLLER_ENERGY) {
    for (int i = 1; i <= n; ++i) o.VAL(i) = 0.5f * wf.SSR(i);
    w.scal("Roller_Energy", "rolenergy", o.VAL, WET_ONLY);
  }
  if (o.OUT_ROLLER_STRESS) {
    OUT_ROLLER_FORCING(m, o.VECX, o.VECY);
    w.vec("Roller_Stress", "rolstress", o.VECX, o.VECY, WET_ONLY);
  }
  if (o.OUT_ROLLER_DISS) {
    INTERP_SCAL_WAVFL(m, m.rol.ROLDISS, o.VAL);
    w.scal("Roller_Dissipation", "roldiss", o.VAL, WET_ONLY);
  }
}

// Total and capacity concentrations (kg/m^3), the total-load vector and the suspended
// fraction; the per-class values have no ASCII datasets.
void sup_sed(Model& m, bool& header) {
  PRINT_OUTPUT_HEADER(m, header);
  const OUT_DEF& o = m.out;
  const SED_DEF& s = m.sed;
  SupWriter w(m);
  if (o.OUT_CONC) w.scal("Concentration", "Ct", s.CT, WET_ONLY);
  if (o.OUT_CAPACITY && s.ISEDMODEL != 3) w.scal("Capacity", "Ctstar", s.CTSTAR, WET_ONLY);  // the Exner model has none
  w.vec("Total_Sediment_Transport", "Qt", s.QTX, s.QTY, WET_ONLY);
  if (o.OUT_FRAC_SUSP) w.scal("Fraction_Suspended", "rs", s.RS, WET_ONLY);
}

}  // namespace

void WRITE_OUTPUT_SUP(Model& m, bool& HEADER_DONE) {
  if (CHECK_TIME_LIST(m, OUT_GROUP_WSE)) sup_wse(m, HEADER_DONE);
  if (CHECK_TIME_LIST(m, OUT_GROUP_VEL)) sup_vel(m, HEADER_DONE);
  if (CHECK_TIME_LIST(m, OUT_GROUP_EDDY)) {
    PRINT_OUTPUT_HEADER(m, HEADER_DONE);
    SupWriter(m).scal("Eddy_Viscosity", "vis", m.flow.VIS, WET_ONLY);
  }
  if (CHECK_TIME_LIST(m, OUT_GROUP_SED)) sup_sed(m, HEADER_DONE);
  if (CHECK_TIME_LIST(m, OUT_GROUP_MORPH)) sup_morph(m, HEADER_DONE);
  if (CHECK_TIME_LIST(m, OUT_GROUP_SALT)) SupWriter(m).scal("Salinity", "sal", m.sal.SAL, WET_ONLY);
  if (CHECK_TIME_LIST(m, OUT_GROUP_TEMP)) SupWriter(m).scal("Temperature", "temp", m.heat.HEAT, WET_ONLY);
  if (CHECK_TIME_LIST(m, OUT_GROUP_WAVE)) sup_wave(m, HEADER_DONE);
  if (CHECK_TIME_LIST(m, OUT_GROUP_MET)) sup_met(m, HEADER_DONE);
  // Bed composition, mixing-layer fractions and friction have no ASCII datasets.
  CHECK_TIME_LIST(m, OUT_GROUP_BEDCOMP);
  CHECK_TIME_LIST(m, OUT_GROUP_SEDFRAC);
  CHECK_TIME_LIST(m, OUT_GROUP_FRIC);
}
