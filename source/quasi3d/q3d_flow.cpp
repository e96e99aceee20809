// Dispersion terms, effective velocities, layer velocities and the dispersive sediment
// flux of the quasi-3D profiles, cell by cell.
#include "quasi3d/q3d_flow.h"

#include <algorithm>
#include <span>

#include "friction/fric_lib.h"
#include "model/model.h"
#include "quasi3d/q3d_lib.h"
#include "quasi3d/q3d_velpro.h"

namespace {

constexpr float TWO_PI = 6.2831855f;

// Surface deviation of the streamwise profile outside the surf zone; false without one.
bool current_surface(const Model& m, const Q3D_PROFILE_PARAMS& p, float& dus, float& dvs) {
  const int s = m.q3d.ISTREAMPRO;
  if (s == 1) {
    Q3D_FLOW_UDS_LOGLOGLIN(p.du, p.dv, p.tx, p.ty, p.zb, p.wrx, p.wry, p.zs, dus, dvs);
  } else if (s == 2) {
    // The surface exponent is not needed here: at z = 1 the power-law wind layer equals 1 for
    // every ps.
    Q3D_FLOW_UDS_POWPOWLIN(p.du, p.dv, p.tx, p.ty, FRIC_CONV_NLENGTH2POW(p.zb), p.wrx, p.wry, dus, dvs);
  } else {
    return false;
  }
  return true;
}

// c must already be filled by Q3D_CELL_SURF, as c.log tells which set of coefficients is valid to
// read.
void surf_surface(const Q3D_SURF_COEF& c, float& dus, float& dvs) {
  if (c.log)
    Q3D_FLOW_UDS_SURFLOG(c.Ax, c.Ay, c.Px, c.Py, c.Mx, c.My, c.C, dus, dvs);
  else
    Q3D_FLOW_UDS_SURFQUAD(c.ax, c.ay, c.bx, c.by, dus, dvs);
}

}  // namespace

void Q3D_FLOW(Model& m) {
  Q3D_DEF& q = m.q3d;
  const FLOW_DEF& f = m.flow;
  if (!q.F3DXX.allocated()) return;
  // Storing the deviation and lowering the terms go together: without UDSX the wave-current
  // interaction is left out.
  const bool waves = Q3D_WAVES_ON(m), keep_surface = q.Q3D_WAVCUR && q.UDSX.allocated();
  const bool drift = f.US.allocated() && f.VS.allocated();
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    if (f.IWET(i) == 0) {
      q.F3DXX(i) = q.F3DXY(i) = q.F3DYY(i) = 0.0f;
      continue;
    }
    const float h = f.H(i);
    // Declared inside the loop, so each thread works on its own profile and cells stay
    // independent.
    Q3D_PROFILE_PARAMS p;
    float tbx = 0.0f, tby = 0.0f, dxx = 0.0f, dxy = 0.0f, dyy = 0.0f, dus = 0.0f, dvs = 0.0f;
    Q3D_CELL_BED(m, i, waves, p, tbx, tby);
    // WAVEDISS is read only when waves are on, thanks to the short circuit.
    if (waves && m.wavfl.WAVEDISS(i) > 0.001f) {
      // Surf zone: the profile of the bed and surface stresses.
      Q3D_SURF_COEF c;
      // Needs the bed stress from Q3D_CELL_BED, so the order of the two calls matters. The flag
      // admits the logarithmic profile, but the branch below follows c.log, not the setting.
      Q3D_CELL_SURF(m, i, tbx, tby, q.ISURFPRO != 1, p, c);
      if (c.log)
        Q3D_FLOW_DISP_SURFLOG(h, c.Ax, c.Ay, c.Px, c.Py, c.Mx, c.My, c.C, dxx, dxy, dyy);
      else
        Q3D_FLOW_DISP_SURFQUAD(h, c.ax, c.ay, c.bx, c.by, dxx, dxy, dyy);
      surf_surface(c, dus, dvs);
    } else {
      // Outside: bed layer, wind layer and secondary flow.
      Q3D_CELL_CURRENT(m, i, p);
      if (q.ISTREAMPRO == 1)
        Q3D_FLOW_DISP_LOGLOGLIN(h, p.du, p.dv, p.tx, p.ty, p.zb, p.wrx, p.wry, p.zs, dxx, dxy, dyy);
      else if (q.ISTREAMPRO == 2)
        Q3D_FLOW_DISP_POWPOWLIN(h, p.du, p.dv, p.tx, p.ty, FRIC_CONV_NLENGTH2POW(p.zb), p.wrx, p.wry,
                                FRIC_CONV_NLENGTH2POW(p.zs), dxx, dxy, dyy);
      else
        continue;  // no streamwise profile: the cell keeps its terms
      // The result can be ignored, since the cells without a streamwise profile have already left
      // through the continue.
      current_surface(m, p, dus, dvs);
    }
    if (keep_surface) {
      q.UDSX(i) = dus;
      q.UDSY(i) = dvs;
      // With factor 1, h = 2, dus = 0.1, US = 0.05 and no y components, dxx drops by 2 * 2 * 0.1 *
      // 0.05 = 0.02. Without drift arrays the terms do not change.
      Q3D_FLOW_WAVCUR(m, h, dus, dvs, drift ? f.US(i) : 0.0f, drift ? f.VS(i) : 0.0f, dxx, dxy, dyy);
    }
    q.F3DXX(i) = dxx;
    q.F3DXY(i) = dxy;
    q.F3DYY(i) = dyy;
  }
}

void Q3D_FLOW_VEL_SURFACE(Model& m, Array1<float>& UEFF, Array1<float>& VEFF) {
  Q3D_DEF& q = m.q3d;
  const FLOW_DEF& f = m.flow;
  const bool waves = Q3D_WAVES_ON(m), keep = q.UDSX.allocated() && q.UDSY.allocated();
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    if (f.IWET(i) == 0) {
      UEFF(i) = VEFF(i) = 0.0f;
      continue;
    }
    Q3D_PROFILE_PARAMS p;
    // The stored deviation is the starting value because current_surface may leave it alone;
    // without the arrays that fallback is zero.
    float tbx = 0.0f, tby = 0.0f, dus = keep ? q.UDSX(i) : 0.0f, dvs = keep ? q.UDSY(i) : 0.0f;
    Q3D_CELL_BED(m, i, waves, p, tbx, tby);
    // No dissipation threshold here, unlike Q3D_FLOW, so in weakly breaking cells the two routines
    // can store different UDSX, UDSY and the last one run wins.
    if (waves) {
      // Every wet cell takes the surf-zone profile.
      Q3D_SURF_COEF c;
      Q3D_CELL_SURF(m, i, tbx, tby, q.ISURFPRO != 1, p, c);
      surf_surface(c, dus, dvs);
    } else {
      Q3D_CELL_CURRENT(m, i, p);
      current_surface(m, p, dus, dvs);  // without a profile the last surface deviation
    }
    if (keep) {
      q.UDSX(i) = dus;
      q.UDSY(i) = dvs;
    }
    UEFF(i) = dus + p.du;
    VEFF(i) = dvs + p.dv;
  }
}

void Q3D_FLOW_VEL_WEIGHTED(const Model& m, Array1<float>& UEFF, Array1<float>& VEFF) {
  const FLOW_DEF& f = m.flow;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  const bool fields = w.WLEN.allocated() && w.WHGT.allocated();
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    if (f.IWET(i) == 0) {
      UEFF(i) = VEFF(i) = 0.0f;
      continue;
    }
    Q3D_PROFILE_PARAMS p;
    float tbx = 0.0f, tby = 0.0f;
    Q3D_CELL_BED(m, i, fields, p, tbx, tby);
    float due = 0.0f, dve = 0.0f;
    // A cell without waves feels the depth mean.
    if (fields && w.WLEN(i) > 0.0f) {
      // The WLEN test above guards this division. In very deep water, where k h reaches its cap of
      // 10, the quadratic profile gives about 0.57 a + 0.45 b, close to the surface value 0.67 a +
      // 0.5 b; in shallow water the deviation tends to zero.
      const float k = TWO_PI / w.WLEN(i), h = f.H(i);
      Q3D_SURF_COEF c;
      Q3D_CELL_SURF(m, i, tbx, tby, m.q3d.ISURFPRO != 1, p, c);
      if (c.log)
        Q3D_FLOW_UDE_SURFLOG(h, c.Ax, c.Ay, c.Px, c.Py, c.Mx, c.My, c.C, k, due, dve);
      else
        Q3D_FLOW_UDE_SURFQUAD(h, c.ax, c.ay, c.bx, c.by, k, due, dve);
    }
    UEFF(i) = due + p.du;
    VEFF(i) = dve + p.dv;
  }
}

void Q3D_FLOW_VEL_EFF(Model& m, Array1<float>& UEFF, Array1<float>& VEFF) {
  switch (m.q3d.IEFFVEL) {
    case 2:
      Q3D_FLOW_VEL_SURFACE(m, UEFF, VEFF);
      return;
    case 3:
      Q3D_FLOW_VEL_WEIGHTED(m, UEFF, VEFF);
      return;
    // Every IEFFVEL other than 2 and 3 lands here. U = 1.0 with US = 0.1 gives 0.9, and UDSX, UDSY
    // are not refreshed.
    default: {
      const FLOW_DEF& f = m.flow;
      const bool drift = f.US.allocated() && f.VS.allocated();
      for (int i = 1; i <= m.geo.NCELLS; ++i) {
        const bool wet = f.IWET(i) != 0;
        UEFF(i) = wet ? f.U(i) - (drift ? f.US(i) : 0.0f) : 0.0f;
        VEFF(i) = wet ? f.V(i) - (drift ? f.VS(i) : 0.0f) : 0.0f;
      }
    }
  }
}

void Q3D_VEL_LAY(Model& m) {
  Q3D_DEF& q = m.q3d;
  if (!q.Q3D_LAYERS || !q.UZPLAY.allocated() || !q.ZPLAY.allocated()) return;
  const auto n = static_cast<std::size_t>(q.NZPLAY);
  // The arrays count from 1, so the span starts at element 1 and covers all NZPLAY heights; the
  // threads share it read-only.
  const std::span<const float> z(&q.ZPLAY(1), n);
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    int code = 0;
    Q3D_PROFILE_PARAMS p;
    // Each cell's layers are passed as one span, which relies on the first index being contiguous
    // in memory. Dry cells are passed too, and code and p are not used afterwards.
    Q3D_VELPRO(m, i, z, code, p, std::span<float>(&q.UZPLAY(1, i), n), std::span<float>(&q.VZPLAY(1, i), n));
  }
}

void Q3D_SED(Model& m) {
  Q3D_DEF& q = m.q3d;
  const SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  if (!q.S3DXK.allocated() || !s.CAK.allocated() || !s.EPSVK.allocated()) return;
  const int N = s.NSED;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    if (f.IWET(i) == 0) {
      for (int k = 1; k <= N; ++k) q.S3DXK(i, k) = q.S3DYK(i, k) = 0.0f;
      continue;
    }
    // The quadratic surf-zone profile of the bed and surface stresses, whatever the
    // profile settings; no streaming.
    Q3D_PROFILE_PARAMS p;
    float tbx = 0.0f, tby = 0.0f;
    Q3D_CELL_BED(m, i, false, p, tbx, tby);
    Q3D_SURF_COEF c;
    Q3D_CELL_SURF(m, i, tbx, tby, false, p, c);
    // The profile coefficients serve all size classes; only concentration, fall velocity and
    // diffusivity change. With h = 2, WSFALL = 0.01 and EPSVK = 0.02, sigma is 1 and the flux is
    // about -CAK (0.050 a + 0.052 b). A zero fall velocity gives no flux, because the deviation
    // has zero depth mean.
    for (int k = 1; k <= N; ++k)
      Q3D_SED_SURFQUAD(f.H(i), c.ax, c.ay, c.bx, c.by, s.CAK(i, k), s.WSFALL(k), s.EPSVK(i, k), q.S3DXK(i, k),
                       q.S3DYK(i, k));
  }
}
