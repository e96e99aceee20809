// The vertical profile of the horizontal current of one cell.
#include "quasi3d/q3d_velpro.h"

#include <algorithm>
#include <cmath>

#include "flow/flow_lib.h"
#include "friction/fric_lib.h"
#include "meteorological/met_lib.h"
#include "model/model.h"
#include "quasi3d/q3d_lib.h"

// Rebuilds the current of one cell over the relative heights z, with Q3D_VELPRO as the entry. A
// dry cell gets zeros; for a wet one Q3D_CELL_BED first finds the relative current and the bed
// stress. A cell with enough wave dissipation then goes through Q3D_CELL_SURF, another one through
// Q3D_CELL_CURRENT. The steps hand their results on in one Q3D_PROFILE_PARAMS, so their order
// matters, while the model is only read.
bool Q3D_WAVES_ON(const Model& m) {
  return m.tav.noptset >= RUNMODE_FLOW_WAVE_INLINE && m.wavfl.WAVEDISS.allocated();
}

void Q3D_CELL_BED(const Model& m, int i, bool streaming, Q3D_PROFILE_PARAMS& p, float& tbx, float& tby) {
  const FLOW_DEF& f = m.flow;
  const FRIC_DEF& fr = m.fric;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  const bool waves = f.US.allocated() && f.VS.allocated();
  const float us0 = waves ? f.US(i) : 0.0f, vs0 = waves ? f.VS(i) : 0.0f;
  float mag = 0.0f;
  BED_CURRENT_WAVE_STRESS(fr.BSXY(i), f.U(i), f.V(i), us0, vs0, p.du, p.dv, mag, tbx, tby);
  // WPER, WLEN and WUNITY have no test of their own here, so they must be allocated whenever
  // WORBREP and WUNITX are.
  if (streaming && fr.BBL_STREAMING && w.WORBREP.allocated() && w.WUNITX.allocated()) {
    const float st = FRIC_STREAMING_STRESS(f.RHOW, fr.Z0(i), w.WORBREP(i), w.WPER(i), w.WLEN(i));
    tbx -= w.WUNITX(i) * st;
    tby -= w.WUNITY(i) * st;
  }
}

void Q3D_CELL_CURRENT(const Model& m, int i, Q3D_PROFILE_PARAMS& p) {
  const FLOW_DEF& f = m.flow;
  const MET_DEF& met = m.met;
  float wx = 0.0f, wy = 0.0f;
  // A wind field goes before the wind curve. With neither, the wind is zero and the relative wind
  // is minus the current: p.du = 0.5 gives p.wrx = -0.5.
  if ((met.WNDFIELD || met.METSTAWIND) && met.UWIND.allocated()) {
    wx = met.UWIND(i);
    wy = met.VWIND(i);
  } else if (met.WNDCURVE) {
    wx = met.UWNDCRV;
    wy = met.VWNDCRV;
  }
  p.wrx = wx - p.du;
  p.wry = wy - p.dv;
  p.zs = WIND_NORMROUGH(p.wrx, p.wry);
  p.zb = FRIC_NORMAPPROUGH(m.fric.UELWC(i), f.UV(i), m.fric.CFRICT(i));
  // Without a transverse profile, curv, tx and ty keep the zeros Q3D_VELPRO gave them. The
  // secondary flow takes p.zb and p.curv, so both are set before it.
  if (m.q3d.ITRANSPRO > 0) {
    p.curv = STREAMWISE_CURVATURE(p.du, p.dv, f.UV(i), f.DUX(i), f.DUY(i), f.DVX(i), f.DVY(i));
    Q3D_FLOW_NORMAL(f.H(i), p.du, p.dv, f.FC(i), p.zb, p.curv, p.tx, p.ty);
  }
}

void Q3D_CELL_SURF(const Model& m, int i, float tbx, float tby, bool allow_log, Q3D_PROFILE_PARAMS& p,
                   Q3D_SURF_COEF& c) {
  const float h = m.flow.H(i);
  float tsx = 0.0f, tsy = 0.0f, uss = 0.0f;
  SURFACE_WINDWAVE_STRESS(m, i, tsx, tsy, uss);
  // The depth-mean viscosity of the bed and surface shear velocities.
  p.nu = Q3D_EDDYVERT_MEAN(m, h, m.fric.BSVEL(i), uss);
  c = Q3D_SURF_COEF{};
  if (allow_log) {
    const float hs = m.wavfl.WHGT.allocated() ? m.wavfl.WHGT(i) : 0.0f;
    Q3D_EDDYVERT_BOTTOM_SLOPE(m, h, hs, p.nu, p.nub, p.nus);
    // The bottom viscosity and slope come from p.nu, so the mean has to be known first.
    if (p.nus > 0.0f) {
      c.log = true;
      Q3D_FLOW_COEF_SURFLOG(m, h, tsx, tsy, tbx, tby, p.nub, p.nus, c.Ax, c.Ay, c.Px, c.Py, c.Mx, c.My, c.C);
      return;
    }
  }
  // The quadratic profile, also where the linear viscosity has no positive slope.
  Q3D_FLOW_COEF_SURFQUAD(m, h, tsx, tsy, tbx, tby, p.nu, c.ax, c.ay, c.bx, c.by);
  // The viscosity is constant over the depth here; this also replaces values left by a rejected
  // linear viscosity.
  p.nub = p.nu;
  p.nus = 0.0f;
}

void Q3D_VELPRO(const Model& m, int i, std::span<const float> z, int& code, Q3D_PROFILE_PARAMS& p,
                std::span<float> u, std::span<float> v) {
  const Q3D_DEF& q = m.q3d;
  code = 0;
  // Reset before the dry return, so nothing of a previously handled cell is reported.
  p = Q3D_PROFILE_PARAMS{};
  if (m.flow.IWET(i) == 0) {
    std::fill(u.begin(), u.end(), 0.0f);
    std::fill(v.begin(), v.end(), 0.0f);
    return;
  }
  const bool waves = Q3D_WAVES_ON(m);
  float tbx = 0.0f, tby = 0.0f;
  Q3D_CELL_BED(m, i, waves, p, tbx, tby);

  // WAVEDISS is read only after `waves` has shown it is allocated.
  if (waves && m.wavfl.WAVEDISS(i) > 0.001f) {
    Q3D_SURF_COEF c;
    Q3D_CELL_SURF(m, i, tbx, tby, q.ISURFPRO != 1, p, c);
    if (c.log) {
      Q3D_VELPRO_SURFLOG(z, p.du, p.dv, c.Ax, c.Ay, c.Px, c.Py, c.Mx, c.My, c.C, u, v);
      code = 4;
    } else {
      Q3D_VELPRO_SURFQUAD(z, p.du, p.dv, c.ax, c.ay, c.bx, c.by, u, v);
      code = 3;
    }
    return;
  }

  // Outside the surf zone: bed layer, wind layer and transverse term.
  Q3D_CELL_CURRENT(m, i, p);
  if (q.ISTREAMPRO == 1) {
    Q3D_VELPRO_LOGLOGLIN(z, p.du, p.dv, p.tx, p.ty, p.zb, p.wrx, p.wry, p.zs, u, v);
    code = 1;
  } else if (q.ISTREAMPRO == 2) {
    // The power profile takes converted roughnesses, while p.zb and p.zs stay unconverted for the
    // report.
    Q3D_VELPRO_POWPOWLIN(z, p.du, p.dv, p.tx, p.ty, FRIC_CONV_NLENGTH2POW(p.zb), p.wrx, p.wry,
                         FRIC_CONV_NLENGTH2POW(p.zs), u, v);
    code = 2;
  } else {
    // No profile chosen: the depth mean at every height.
    std::fill(u.begin(), u.end(), p.du);
    std::fill(v.begin(), v.end(), p.dv);
  }
}
