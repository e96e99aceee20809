// Output dispatch of the time loop and the PRYL solution files.
//
// Every solution group is written when its own time list makes it due; its datasets
// go to the group's file under "<label>/". Water level, velocities, depths and the
// residuals are written for wet cells only (dry cells hold -999); the bed, the
// pressure and its gradients for every active cell. Derived fields are built in the
// block's work arrays VECX, VECY and VAL over the active cells.
#include <cmath>
#include <string>

#include "derivatives/der_lib.h"
#include "flow/flow_imp_conv.h"
#include "flow/flow_lib.h"
#include "friction/fric_lib.h"
#include "meteorological/met_cell_stress.h"
#include "model/model.h"
#include "output/out_lib.h"
#include "output/output.h"
#include "sediment/sed_bed.h"
#include "steering/steer_init.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/time_lib.h"

namespace {

constexpr int WET_ONLY = OUT_WET_ONLY, ALL_CELLS = OUT_ALL_CELLS;

// The datasets of one due group: its file, the label group and the output time.
struct GroupWriter {
  Model& m;
  std::string file;
  std::string group;
  GroupWriter(Model& model, int k) : m(model), file(model.out.OUTLIST(k).FILE), group(rtrim(model.out.SIMLABEL) + "/") {}
  void scal(const char* name, const Array1<float>& v, const char* units, int mode) {
    WRITESCALH5(m, file, group, name, v, units, m.time.SIM_TIME_HOURS, mode);
  }
  void vec(const char* name, const Array1<float>& x, const Array1<float>& y, const char* units, int mode) {
    WRITEVECH5(m, file, group, name, x, y, units, m.time.SIM_TIME_HOURS, mode);
  }
};

// A field that the run computes over every active cell.
bool computed(const Model& m, const Array1<float>& a) { return a.size() >= m.geo.NCELLS; }

[[noreturn]] void unbuilt_group(const char* what) {
  DIAG_PRINT_ERROR(std::string(what) + " output is not available in this version of the model");
}

void write_wse(Model& m, bool& header) {
  PRINT_OUTPUT_HEADER(m, header);
  OUT_DEF& o = m.out;
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  GroupWriter w(m, OUT_GROUP_WSE);
  w.scal("Water_Elevation", f.ETA, "m", WET_ONLY);
  if (o.OUT_PRES_RES) w.scal("Pres_Norm_Res", f.RSP, "none", WET_ONLY);
  if (o.OUT_PRESSURE) w.scal("Pressure", f.P, "m^2/s^2", ALL_CELLS);
  if (o.OUT_DEPTH) w.scal("Total_Water_Depth", f.H, "m", WET_ONLY);
  if (o.OUT_WSE_GRAD) {
    // Slopes of the water surface: the pressure gradient over g.
    if (m.tav.nfsch == 0) {
      for (int i = 1; i <= g.NCELLS; ++i) {
        o.VECX(i) = f.DPX(i) * f.GRAVINV;
        o.VECY(i) = f.DPY(i) * f.GRAVINV;
      }
      w.scal("detax", o.VECX, "none", WET_ONLY);
      w.scal("detay", o.VECY, "none", WET_ONLY);
    } else {
      w.scal("detax", f.DETAX, "none", WET_ONLY);
      w.scal("detay", f.DETAY, "none", WET_ONLY);
    }
  }
  if (o.OUT_PRES_GRAD) {
    w.scal("dpx", f.DPX, "none", ALL_CELLS);
    w.scal("dpy", f.DPY, "none", ALL_CELLS);
  }
  if (o.OUT_PRESCOR) w.scal("Pressure_Correction", f.PP, "m^2/s^2", ALL_CELLS);
  if (o.OUT_PRESCOR_GRAD) {
    w.scal("dppx", f.DPPX, "m/s^2", ALL_CELLS);
    w.scal("dppy", f.DPPY, "m/s^2", ALL_CELLS);
  }
  if (o.OUT_VOL_RES) {
    // Volume error of each wet cell in percent of its water volume.
    FLOW_VOLRES(m, o.VAL);
    for (int i = 1; i <= g.NCELLS; ++i) {
      const float vol = f.H(i) * g.AREAP(i);
      o.VAL(i) = vol > 0.0f ? 100.0f * o.VAL(i) / vol : 0.0f;
    }
    w.scal("Vol_Per_Err", o.VAL, "", WET_ONLY);
  }
  // With dredging on and no morphology list of its own, the bed goes to the
  // morphology file at the water-level times.
  if (!o.OUTLIST(OUT_GROUP_MORPH).ISON && m.dredge.DREDGING) {
    GroupWriter b(m, OUT_GROUP_MORPH);
    for (int i = 1; i <= g.NCELLS; ++i) o.VAL(i) = -g.ZB(i);
    b.scal("Depth", o.VAL, "m", ALL_CELLS);
    for (int i = 1; i <= g.NCELLS; ++i) o.VAL(i) = g.ZB(i) - g.ZB0(i);
    b.scal("Morphology_Change", o.VAL, "m", ALL_CELLS);
  }
}

void write_vel(Model& m, bool& header) {
  PRINT_OUTPUT_HEADER(m, header);
  OUT_DEF& o = m.out;
  FLOW_DEF& f = m.flow;
  const int n = m.geo.NCELLS;
  GroupWriter w(m, OUT_GROUP_VEL);
  if (o.OUT_VEL_MAG) w.scal("Current_Magnitude", f.UV, "m/s", WET_ONLY);
  if (f.WAVE_MASS_FLUX_ON) {
    // The current is the depth-averaged velocity less the wave mass-flux velocity.
    for (int i = 1; i <= n; ++i) {
      o.VECX(i) = f.U(i) - f.US(i);
      o.VECY(i) = f.V(i) - f.VS(i);
    }
    w.vec("Current_Velocity", o.VECX, o.VECY, "m/s", WET_ONLY);
    if (o.OUT_TOTAL_VEL) {
      w.vec("Total_Flux_Velocity", f.U, f.V, "m/s", WET_ONLY);
      if (o.OUT_TOTAL_VEL_MAG) {
        for (int i = 1; i <= n; ++i) o.VAL(i) = std::sqrt(f.U(i) * f.U(i) + f.V(i) * f.V(i));
        w.scal("Total_Flux_Velocity_Magnitude", o.VAL, "m/s", WET_ONLY);
      }
    }
  } else {
    w.vec("Current_Velocity", f.U, f.V, "m/s", WET_ONLY);
  }
  if (o.OUT_VEL_GRAD) {
    w.scal("dux", f.DUX, "none", WET_ONLY);
    w.scal("duy", f.DUY, "none", WET_ONLY);
    w.scal("dvx", f.DVX, "none", WET_ONLY);
    w.scal("dvy", f.DVY, "none", WET_ONLY);
  }
  if (o.OUT_VEL_CURV) {
    CURVXY(m, m.der.GRADOP_WET, f.DUX, f.DUY, o.VECX, o.VECY);
    w.scal("d2udx2", o.VECX, "1/m/s", WET_ONLY);
    w.scal("d2udy2", o.VECY, "1/m/s", WET_ONLY);
    CURVXY(m, m.der.GRADOP_WET, f.DVX, f.DVY, o.VECX, o.VECY);
    w.scal("d2vdx2", o.VECX, "1/m/s", WET_ONLY);
    w.scal("d2vdy2", o.VECY, "1/m/s", WET_ONLY);
  }
  if (o.OUT_STREAM_CURV) {
    // Curvature of the streamlines of the current (1/m): the cross product of the
    // current with its change along the flow, over the cube of the speed.
    const bool wave_flux = f.US.size() >= n && f.VS.size() >= n;
    for (int i = 1; i <= n; ++i) {
      const float u = f.U(i) - (wave_flux ? f.US(i) : 0.0f), v = f.V(i) - (wave_flux ? f.VS(i) : 0.0f);
      o.VAL(i) = STREAMWISE_CURVATURE(u, v, u * u + v * v, f.DUX(i), f.DUY(i), f.DVX(i), f.DVY(i));
    }
    w.scal("Streamwise_Curvature", o.VAL, "1/m", WET_ONLY);
  }
  if (o.OUT_VEL_RES) {
    w.scal("Vx_Norm_Res", f.RSU, "none", WET_ONLY);
    w.scal("Vy_Norm_Res", f.RSV, "none", WET_ONLY);
  }
}

void write_morph(Model& m, bool& header) {
  PRINT_OUTPUT_HEADER(m, header);
  OUT_DEF& o = m.out;
  const GEO_DEF& g = m.geo;
  GroupWriter w(m, OUT_GROUP_MORPH);
  for (int i = 1; i <= g.NCELLS; ++i) o.VAL(i) = -g.ZB(i);
  w.scal("Depth", o.VAL, "m", ALL_CELLS);
  if (o.OUT_MORPH) {
    for (int i = 1; i <= g.NCELLS; ++i) o.VAL(i) = g.ZB(i) - g.ZB0(i);
    w.scal("Morphology_Change", o.VAL, "m", ALL_CELLS);
  }
}

// The class suffix of the sediment datasets: "_" and the class in two digits.
std::string class_suffix(int k) { return "_" + fmt_i(k, 2, 2); }

void write_sed(Model& m, bool& header) {
  PRINT_OUTPUT_HEADER(m, header);
  OUT_DEF& o = m.out;
  const SED_DEF& s = m.sed;
  const int n = m.geo.NCELLS;
  GroupWriter w(m, OUT_GROUP_SED);
  const bool capacity = s.ISEDMODEL != 3;  // the Exner model has no capacity
  if (o.OUT_CONC) w.scal("Concentration", s.CT, "kg/m^3", WET_ONLY);
  if (o.OUT_CAPACITY && capacity) w.scal("Capacity", s.CTSTAR, "kg/m^3", WET_ONLY);
  if (o.OUT_CONC_FRACTION) {
    for (int k = 1; k <= s.NSED; ++k) {
      for (int i = 1; i <= n; ++i) o.VAL(i) = s.CTK(i, k);
      w.scal(("Concentration" + class_suffix(k)).c_str(), o.VAL, "kg/m^3", WET_ONLY);
      if (!capacity) continue;
      for (int i = 1; i <= n; ++i) o.VAL(i) = s.CTKSTAR(i, k);
      w.scal(("Capacity" + class_suffix(k)).c_str(), o.VAL, "kg/m^3", WET_ONLY);
    }
  }
  w.vec("Total_Sediment_Transport", s.QTX, s.QTY, "kg/m/s", WET_ONLY);
  if (o.OUT_FRAC_SUSP) w.scal("Fraction_Suspended", s.RS, "none", WET_ONLY);
  if (m.diag.DEBUGMODE) w.scal("Conc_Res", s.RSCTKMAX, "-", WET_ONLY);
  if (o.OUT_ADAPT_TOTAL) w.scal("alphat", s.ALPHAT, "", WET_ONLY);
  if (s.WAVE_INDUCED_SED_TRANS && s.QWS.allocated() && computed(m, m.wavfl.WUNITX)) {
    for (int i = 1; i <= n; ++i) {
      float q = 0.0f;
      for (int k = 1; k <= s.NSED; ++k) q += s.QWS(i, k);
      o.VAL(i) = q;
      o.VECX(i) = q * m.wavfl.WUNITX(i);
      o.VECY(i) = q * m.wavfl.WUNITY(i);
    }
    w.scal("Wave_Sed_Trans_Onshore", o.VAL, "m^2/s", WET_ONLY);
    w.vec("Wave_Sed_Trans", o.VECX, o.VECY, "m^2/s", WET_ONLY);
  }
}

// Grain sizes of the mixing layer (mm), then each layer's thickness and fractions.
void write_bedcomp(Model& m, bool& header) {
  PRINT_OUTPUT_HEADER(m, header);
  OUT_DEF& o = m.out;
  SED_DEF& s = m.sed;
  const int n = m.geo.NCELLS;
  GroupWriter w(m, OUT_GROUP_BEDCOMP);
  auto mm = [&](const Array1<float>& d, const std::string& name) {
    for (int i = 1; i <= n; ++i) o.VAL(i) = 1000.0f * d(i);
    w.scal(name.c_str(), o.VAL, "mm", ALL_CELLS);
  };
  mm(s.D50, "D50");
  if (s.OUTPERDIAM[s.IPD[90] - 1]) mm(s.D90, "D90");
  if (s.SINGLE_GRAIN_SIZE) return;  // one grain size: no classes to take percentiles of
  for (int p = 0; p < NPER; ++p) {
    if (IPER[p] == 50 || IPER[p] == 90 || !s.OUTPERDIAM[p]) continue;
    SEDPERCENTILE(m, IPER[p], o.VAL);
    for (int i = 1; i <= n; ++i) o.VAL(i) *= 1000.0f;
    w.scal(("D" + fmt_i(IPER[p], 2)).c_str(), o.VAL, "mm", ALL_CELLS);
  }
  if (!(o.OUT_THICKNESS || o.OUT_BED_FRACTION)) return;
  for (int l = 1; l <= s.NLAY; ++l) {
    const std::string label = " (" + fmt_i(l, l < 10 ? 1 : 2) + ")";
    if (o.OUT_THICKNESS) {
      for (int i = 1; i <= n; ++i) o.VAL(i) = s.DB(i, l);
      w.scal(("Thickness" + label).c_str(), o.VAL, "m", ALL_CELLS);
    }
    if (!o.OUT_BED_FRACTION) continue;
    for (int k = 1; k <= s.NSED; ++k) {
      for (int i = 1; i <= n; ++i) o.VAL(i) = s.PBK(i, k, l);
      w.scal(("Fraction" + class_suffix(k) + label).c_str(), o.VAL, "none", ALL_CELLS);
    }
  }
}

void write_wave(Model& m, bool& header) {
  PRINT_OUTPUT_HEADER(m, header);
  OUT_DEF& o = m.out;
  const WAVE_FLOWGRID_DEF& wf = m.wavfl;
  const FLOW_DEF& f = m.flow;
  const int n = m.geo.NCELLS;
  GroupWriter w(m, OUT_GROUP_WAVE);
  w.scal("Wave_Height", wf.WHGT, "m", WET_ONLY);
  w.scal("Wave_Period", wf.WPER, "s", WET_ONLY);
  if (!computed(m, wf.WUNITX) || !computed(m, wf.WUNITY)) unbuilt_group("Wave direction");
  for (int i = 1; i <= n; ++i) {
    o.VECX(i) = wf.WHGT(i) * wf.WUNITX(i);
    o.VECY(i) = wf.WHGT(i) * wf.WUNITY(i);
  }
  w.vec("Wave_Height_Vec", o.VECX, o.VECY, "m", WET_ONLY);
  if (o.OUT_WAVE_DISS) w.scal("Wave_Dissipation", wf.WAVEDISS, "none", WET_ONLY);
  if (o.OUT_WAVE_BREAK) w.scal("Wave_Breaking", wf.WAVEIBR, "none", WET_ONLY);
  if (o.OUT_WAVE_RAD_STRESS) {
    w.vec("Wave_Rad_Str", wf.WAVESTRX, wf.WAVESTRY, "none", WET_ONLY);
    for (int i = 1; i <= n; ++i) o.VAL(i) = std::sqrt(wf.WAVESTRX(i) * wf.WAVESTRX(i) + wf.WAVESTRY(i) * wf.WAVESTRY(i));
    w.scal("Wave_Rad_Str_Mag", o.VAL, "none", WET_ONLY);
  }
  if (o.OUT_WAVE_ORB_VEL) w.scal("Wave_Bot_Orb_Vel", wf.WORB, "m/s", WET_ONLY);
  if (o.OUT_WAVE_LENGTH) w.scal("Wave_Length", wf.WLEN, "m", WET_ONLY);
  if (o.OUT_WAVE_VEL) {
    w.vec("Wave_Flux_Velocity", f.US, f.VS, "m/s", WET_ONLY);
    if (o.OUT_WAVE_VEL_MAG) {
      for (int i = 1; i <= n; ++i) o.VAL(i) = std::sqrt(f.US(i) * f.US(i) + f.VS(i) * f.VS(i));
      w.scal("Wave_Flux_Velocity_Magnitude", o.VAL, "m/s", WET_ONLY);
    }
  }
  // The roller: its energy on the cells, its forcing and dissipation carried from the
  // wave grid (the forcing turned onto the flow grid's axes).
  if (o.OUT_ROLLER_ENERGY) {
    for (int i = 1; i <= n; ++i) o.VAL(i) = 0.5f * wf.SSR(i);
    w.scal("Roller_Energy", o.VAL, "", WET_ONLY);
  }
  if (o.OUT_ROLLER_STRESS) {
    OUT_ROLLER_FORCING(m, o.VECX, o.VECY);
    w.vec("Roller_Stress", o.VECX, o.VECY, "m/s", WET_ONLY);
  }
  if (o.OUT_ROLLER_DISS) {
    INTERP_SCAL_WAVFL(m, m.rol.ROLDISS, o.VAL);
    w.scal("Roller_Dissipation", o.VAL, "", WET_ONLY);
  }
}

void write_fric(Model& m) {
  OUT_DEF& o = m.out;
  const FRIC_DEF& fr = m.fric;
  const FLOW_DEF& f = m.flow;
  const int n = m.geo.NCELLS;
  GroupWriter w(m, OUT_GROUP_FRIC);
  if (o.OUT_MEAN_SHEAR) w.scal("Bed_Shear_Stress_Mean", fr.BSXY, "Pa", WET_ONLY);
  if (o.OUT_NORM_APP_ROUGH) {
    for (int i = 1; i <= n; ++i) o.VAL(i) = FRIC_NORMAPPROUGH(fr.UELWC(i), f.UV(i), fr.CFRICT(i));
    w.scal("Norm_App_Rough", o.VAL, "-", WET_ONLY);
  }
  if (o.OUT_NORM_ROUGH) {
    for (int i = 1; i <= n; ++i) o.VAL(i) = f.H(i) > 0.0f ? fr.Z0(i) / f.H(i) : 0.0f;
    w.scal("Norm_Rough", o.VAL, "-", WET_ONLY);
  }
  if (o.OUT_ROUGH_TOTAL) {
    for (int i = 1; i <= n; ++i) o.VAL(i) = 30.0f * fr.Z0(i);
    w.scal("Roughness_Height_Total", o.VAL, "-", WET_ONLY);
  }
  // The bedform roughness heights exist where the friction follows the bed (no
  // friction input given); the set-up left on only those the friction computes.
  const struct {
    bool on;
    const char* name;
    const Array1<float>& field;
  } heights[] = {{o.OUT_ROUGH_RIPPLE, "Roughness_Height_Ripple", fr.RKSR},
                 {o.OUT_ROUGH_MEGARIPPLE, "Roughness_Height_Megaripple", fr.RKSMR},
                 {o.OUT_ROUGH_DUNE, "Roughness_Height_Dune", fr.RKSD},
                 {o.OUT_ROUGH_GRAIN, "Roughness_Height_Grain", fr.RKSG},
                 {o.OUT_ROUGH_TRANSPORT, "Roughness_Height_Transport_Current", fr.RKSTC}};
  for (const auto& h : heights)
    if (h.on && computed(m, h.field)) w.scal(h.name, h.field, "-", WET_ONLY);
  if (o.OUT_MANNING) w.scal("Mannings_Coefficient", fr.COEFMAN, "-", WET_ONLY);
}

// Wind and atmospheric pressure. Cell winds (fields, stations) are written as they
// are, with their stress in N/m^2 (the block holds stress over water density); a wind
// curve gives uniform wind and speed fields, a pressure curve a uniform pressure.
void write_met(Model& m, bool& header) {
  OUT_DEF& o = m.out;
  const MET_DEF& t = m.met;
  const int n = m.geo.NCELLS;
  GroupWriter w(m, OUT_GROUP_MET);
  const bool cells = (t.WNDFIELD || t.METSTAWIND) && t.UWIND.allocated();
  if (cells || t.WNDCURVE) PRINT_OUTPUT_HEADER(m, header);
  if (cells) {
    if (!(t.WNDFIELD && t.WNDFILETYPE == 7)) {
      w.vec("Wind_Velocity", t.UWIND, t.VWIND, "m/s", ALL_CELLS);
      if (o.OUT_WIND_MAG) {
        for (int i = 1; i <= n; ++i) o.VAL(i) = std::sqrt(t.UWIND(i) * t.UWIND(i) + t.VWIND(i) * t.VWIND(i));
        w.scal("Wind_Magnitude", o.VAL, "m/s", ALL_CELLS);
      }
    }
    if ((o.OUT_WIND_STRESS || o.OUT_WIND_STRESS_MAG) && MET_CELL_STRESS(m, o.VECX, o.VECY)) {
      const float rho = m.flow.RHOW;
      for (int i = 1; i <= n; ++i) {
        o.VECX(i) *= rho;
        o.VECY(i) *= rho;
      }
      if (o.OUT_WIND_STRESS) w.vec("Wind_Stress", o.VECX, o.VECY, "N/m^2", ALL_CELLS);
      if (o.OUT_WIND_STRESS_MAG) {
        for (int i = 1; i <= n; ++i) o.VAL(i) = std::sqrt(o.VECX(i) * o.VECX(i) + o.VECY(i) * o.VECY(i));
        w.scal("Wind_Stress_Magnitude", o.VAL, "N/m^2", ALL_CELLS);
      }
    }
  } else if (t.WNDCURVE) {
    const float speed = std::sqrt(t.UWNDCRV * t.UWNDCRV + t.VWNDCRV * t.VWNDCRV);
    for (int i = 1; i <= n; ++i) {
      o.VECX(i) = t.UWNDCRV;
      o.VECY(i) = t.VWNDCRV;
      o.VAL(i) = speed;
    }
    w.vec("Wind_Velocity", o.VECX, o.VECY, "m/s", ALL_CELLS);
    w.scal("Wind_Magnitude", o.VAL, "m/s", ALL_CELLS);
  }
  // The pressure of a field, or the uniform pressure of a curve (no gradient).
  const bool field = t.PRESSATM.allocated(), curve = !field && t.PRESCURVE;
  if ((field || curve) && (o.OUT_ATM_PRES || o.OUT_ATM_PRES_GRAD)) PRINT_OUTPUT_HEADER(m, header);
  if (o.OUT_ATM_PRES && field) w.scal("Atm_Pressure", t.PRESSATM, "Pa", ALL_CELLS);
  if (o.OUT_ATM_PRES && curve) {
    for (int i = 1; i <= n; ++i) o.VAL(i) = t.PRESCRV;
    w.scal("Atm_Pressure", o.VAL, "Pa", ALL_CELLS);
  }
  if (o.OUT_ATM_PRES_GRAD && field && t.PRESSATMDX.allocated()) {
    w.scal("Atm_Pressure_GradX", t.PRESSATMDX, "Pa/m", ALL_CELLS);
    w.scal("Atm_Pressure_GradY", t.PRESSATMDY, "Pa/m", ALL_CELLS);
  }
  if (o.OUT_ATM_PRES_GRAD && curve) {
    for (int i = 1; i <= n; ++i) o.VAL(i) = 0.0f;
    w.scal("Atm_Pressure_GradX", o.VAL, "Pa/m", ALL_CELLS);
    w.scal("Atm_Pressure_GradY", o.VAL, "Pa/m", ALL_CELLS);
  }
}

}  // namespace

void PRINT_OUTPUT_HEADER(Model& m, bool& HEADER_DONE) {
  if (HEADER_DONE) return;
  std::string t = TIME_SEC2STR(m.time.SIM_TIME_SEC, 50);
  DIAG_PRINT_MESSAGE(" ", " WRITING GLOBAL OUTPUT - " + t);
  HEADER_DONE = true;
}

void WRITE_OUTPUT_PRYL(Model& m, bool& HEADER_DONE) {
  if (CHECK_TIME_LIST(m, OUT_GROUP_WSE)) write_wse(m, HEADER_DONE);
  if (CHECK_TIME_LIST(m, OUT_GROUP_VEL)) write_vel(m, HEADER_DONE);
  if (CHECK_TIME_LIST(m, OUT_GROUP_EDDY)) {
    PRINT_OUTPUT_HEADER(m, HEADER_DONE);
    GroupWriter(m, OUT_GROUP_EDDY).scal("Eddy_Viscosity", m.flow.VIS, "m^2/s", WET_ONLY);
  }
  if (CHECK_TIME_LIST(m, OUT_GROUP_SED)) write_sed(m, HEADER_DONE);
  if (CHECK_TIME_LIST(m, OUT_GROUP_MORPH)) write_morph(m, HEADER_DONE);
  if (CHECK_TIME_LIST(m, OUT_GROUP_SALT)) GroupWriter(m, OUT_GROUP_SALT).scal("Salinity", m.sal.SAL, "ppt", WET_ONLY);
  if (CHECK_TIME_LIST(m, OUT_GROUP_TEMP))
    GroupWriter(m, OUT_GROUP_TEMP).scal("Temperature", m.heat.HEAT, "c", WET_ONLY);
  if (CHECK_TIME_LIST(m, OUT_GROUP_WAVE)) write_wave(m, HEADER_DONE);
  if (CHECK_TIME_LIST(m, OUT_GROUP_MET)) write_met(m, HEADER_DONE);
  if (CHECK_TIME_LIST(m, OUT_GROUP_BEDCOMP)) write_bedcomp(m, HEADER_DONE);
  if (CHECK_TIME_LIST(m, OUT_GROUP_FRIC)) write_fric(m);
}

void WRITE_OUTPUT(Model& m) {
  bool header = false;
  // Tecplot files follow the step counter: a snapshot every second step, a history
  // zone every twelfth (the first opens the file). A run from a hot start counts on
  // from the steps that led to it, as the run in one go counts.
  if (m.out.WRITE_TECPLOT) {
    const long long nstep = m.time.STEPS_BEFORE + m.time.STEP_COUNT;
    if (nstep % 2 == 0) WRITE_TECPLOT_DAT(m);
    if (nstep % 12 == 0) WRITE_TECPLOT_HIS(m);
  }
  if (m.out.WRITE_GLOBAL_PRYL) WRITE_OUTPUT_PRYL(m, header);
  if (m.out.WRITE_SUPER) WRITE_OUTPUT_SUP(m, header);
  if (m.out.OBS_CELLS_ON) WRITE_OBS_CELL(m);
  if (m.out.SAVE_POINTS_ON) WRITE_SAVE_POINT(m);
  // The writers wrote at the listed times; the clock goes on from the time reached.
  TIME_DEF& t = m.time;
  t.SIM_TIME_SEC_SP = static_cast<float>(t.SIM_TIME_SEC);
  t.SIM_TIME_HOURS = t.SIM_TIME_SEC_SP / 3600.0f;
}
