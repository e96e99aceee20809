// External forcing at boundary cells, the setup along water-level strings and the
// current and level along cross-shore strings.
#include "boundaries/bnd_force.h"

#include <algorithm>
#include <cmath>

#include "derivatives/der_lib.h"
#include "friction/fric_lib.h"
#include "friction/friction.h"
#include "model/model.h"

namespace {

constexpr float AXIS_NORMAL = 0.9999f;  // |normal component| above this: the face lies across that axis
constexpr float DEPTH_SUM_MIN = 1.0e-6f;  // two depths together below this carry no setup
constexpr float SWEEP_EPS = 1.0e-15f;   // keeps the sweep's divisor above zero

// The fields of one axis of the forcing.
struct ForceAxis {
  const Array1<float>* wavestr;  // wave forcing
  const Array1<float>* wunit;    // component of the wave direction
  const Array1<float>* us;       // wave mass-flux velocity
  const Array1<float>* u;        // current
  const Array1<float>* tauwind;  // wind stress of fields and stations
  const Array1<float>* uwind;    // wind of fields and stations
  const Array1<float>* dpatm;    // atmospheric pressure gradient
  const Array1<float>* f3da;     // dispersion term differentiated along x
  const Array1<float>* f3db;     // dispersion term differentiated along y
  float curve_wind;              // wind of the uniform curve
  float curve_stress;            // its stress over water density
};

ForceAxis axis_x(const Model& m) {
  return {&m.wavfl.WAVESTRX, &m.wavfl.WUNITX, &m.flow.US,  &m.flow.U,     &m.met.TAUWINDX, &m.met.UWIND,
          &m.met.PRESSATMDX, &m.q3d.F3DXX,    &m.q3d.F3DXY, m.met.UWNDCRV, m.met.TAUXCRV};
}

ForceAxis axis_y(const Model& m) {
  return {&m.wavfl.WAVESTRY, &m.wavfl.WUNITY, &m.flow.VS,  &m.flow.V,     &m.met.TAUWINDY, &m.met.VWIND,
          &m.met.PRESSATMDY, &m.q3d.F3DXY,    &m.q3d.F3DYY, m.met.VWNDCRV, m.met.TAUYCRV};
}

bool holds(const Array1<float>& a, int i) { return a.allocated() && i >= 1 && i <= a.size(); }

// The forcing of cell i along one axis, its terms in a fixed order.
float force(const Model& m, int i, const ForceAxis& a) {
  const FLOW_DEF& f = m.flow;
  const MET_DEF& met = m.met;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  float F = 0.0f;
  if (BND_WAVES_ON(m) && holds(*a.wavestr, i)) {
    F = (*a.wavestr)(i);
    // Streaming along the wave direction; none without a period, length or orbital velocity.
    if (m.fric.BBL_STREAMING && holds(w.WORBREP, i) && holds(w.WPER, i) && holds(w.WLEN, i) && holds(*a.wunit, i) &&
        w.WORBREP(i) > 0.0f && w.WPER(i) > 0.0f && w.WLEN(i) > 0.0f) {
      const float ts = FRIC_STREAMING_STRESS(f.RHOW, m.fric.Z0(i), w.WORBREP(i), w.WPER(i), w.WLEN(i));
      F = F + ts * (*a.wunit)(i) / f.RHOW;
    }
    // Divergence of the quasi-3D momentum dispersion, ramped in.
    const Q3D_DEF& q = m.q3d;
    if (q.Q3D_ON && q.Q3D_TO_FLOW && holds(*a.f3da, i) && holds(*a.f3db, i)) {
      const GRAD_OPERATOR& op = m.der.GRADOP_WET;
      F = F - m.time.RAMP_FACTOR * (DX2D(op, i, *a.f3da) + DY2D(op, i, *a.f3db));
    }
    // Bottom drag of the wave mass flux.
    if (f.WAVE_MASS_FLUX_ON && holds(m.fric.CBCFUWCAP, i)) F = F + m.fric.CBCFUWCAP(i) * (*a.us)(i) / m.geo.AREAP(i);
  }
  const bool cells_wind = (met.WNDFIELD || met.METSTAWIND) && holds(*a.uwind, i);
  if (met.WNDLAGR != 1) {
    // Wind stress.
    if (met.WNDCURVE) F = F + a.curve_stress;
    if ((met.WNDFIELD || met.METSTAWIND) && holds(*a.tauwind, i)) F = F + (*a.tauwind)(i);
  } else if (holds(met.CDWNDAREAP, i)) {
    // Drag of the wind relative to the moving water.
    const float r = met.CDWNDAREAP(i) / m.geo.AREAP(i);
    if (met.WNDCURVE) F = F + (a.curve_wind - (*a.u)(i) + (*a.us)(i)) * r;
    if (cells_wind) F = F + ((*a.uwind)(i) - (*a.u)(i) + (*a.us)(i)) * r;
  }
  // Atmospheric pressure gradient of fields and stations.
  if ((met.PRESFIELD || met.METSTAPRES) && holds(*a.dpatm, i)) F = F - (*a.dpatm)(i) * f.H(i) / f.RHOW;
  return F;
}

// The setup increment between cells a and b along one axis: coordinate difference times
// the mean forcing over g times the mean depth.
float setup_increment(const Model& m, const Array1<float>& coord, float fa, float fb, int a, int b) {
  const float hs = m.flow.H(a) + m.flow.H(b);
  if (!(hs > DEPTH_SUM_MIN)) return 0.0f;
  return (coord(a) - coord(b)) * (fa + fb) / hs * m.flow.GRAVINV;
}

// Setup increment reaching cell c from its neighbour p along the string, by the
// orientation of c's boundary face k.
float string_increment(const Model& m, int c, int p, int k) {
  const GEO_DEF& g = m.geo;
  if (std::fabs(g.FNY(k, c)) > AXIS_NORMAL) return WSESETUPX(m, c, p);
  if (std::fabs(g.FNX(k, c)) > AXIS_NORMAL) return WSESETUPY(m, c, p);
  return WSESETUPX(m, c, p) + WSESETUPY(m, c, p);
}

// A string runs along x when the boundary face of its middle cell is a north or south face.
bool runs_along_x(const Model& m, const CS_STR_RECORD& s) {
  const int j = std::max(1, s.NCELLS / 2);
  return m.geo.IDIRFACE(s.FACES(j), s.CELLS(j)) % 2 == 1;
}

}  // namespace

bool BND_WAVES_ON(const Model& m) {
  const int n = m.geo.NCELLS;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  return m.tav.noptset >= RUNMODE_FLOW_WAVE_INLINE && w.WAVESTRX.size() >= n && w.WAVESTRY.size() >= n;
}

float FORCEX(const Model& m, int i) { return force(m, i, axis_x(m)); }

float FORCEY(const Model& m, int i) { return force(m, i, axis_y(m)); }

float WSESETUPX(const Model& m, int a, int b) {
  const float fa = FORCEX(m, a);
  const float fb = FORCEX(m, b);
  return setup_increment(m, m.geo.X, fa, fb, a, b);
}

float WSESETUPY(const Model& m, int a, int b) {
  const float fa = FORCEY(m, a);
  const float fb = FORCEY(m, b);
  return setup_increment(m, m.geo.Y, fa, fb, a, b);
}

void BND_WSE_ADJUST(const Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES,
                    const Array1<float>& WSEBND, Array1<float>& WSEADJ) {
  if (n <= 0) return;
  if (n == 1) {
    WSEADJ(1) = WSEBND(1);
    return;
  }
  // Zero setup at the reference cell; outwards to the end, then to the start.
  const int r = n / 2;
  WSEADJ(r) = WSEBND(r);
  float s = 0.0f;
  for (int j = r + 1; j <= n; ++j) {
    s += string_increment(m, ICELLS(j), ICELLS(j - 1), KFACES(j));
    WSEADJ(j) = WSEBND(j) + s;
  }
  s = 0.0f;
  for (int j = r - 1; j >= 1; --j) {
    s += string_increment(m, ICELLS(j), ICELLS(j + 1), KFACES(j));
    WSEADJ(j) = WSEBND(j) + s;
  }
}

void XSHORE_UV(Model& m) {
  BND_DEF& b = m.bnd;
  if (b.NCSSTR <= 0) return;
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const FRIC_DEF& fr = m.fric;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  const bool waves = BND_WAVES_ON(m) && w.WORB.size() >= g.NCELLS && w.WORBREP.size() >= g.NCELLS &&
                     w.WPER.size() >= g.NCELLS && w.WANG.size() >= g.NCELLS;
  const int it = f.HYDRO_ITER;
  const int sweeps = std::max(5, 30 - it * it);
  for (int s = 1; s <= b.NCSSTR; ++s) {
    CS_STR_RECORD& cs = b.CS_STR(s);
    const int n = cs.NCELLS;
    if (n <= 0) continue;
    // The solved component is the one normal to the boundary faces.
    const bool along_x = runs_along_x(m, cs);
    Array1<float>& phi = along_x ? cs.VCSH : cs.UCSH;
    Array1<float>& other = along_x ? cs.UCSH : cs.VCSH;
    const Array1<float>& D = along_x ? g.DX : g.DY;
    for (int j = 1; j <= n; ++j) other(j) = 0.0f;
    for (int sweep = 1; sweep <= sweeps; ++sweep) {
      for (int j = 1; j <= n; ++j) {
        const int c = cs.CELLS(j);
        // Lateral mixing with the wet neighbours along the string.
        float asum = 0.0f, nsum = 0.0f;
        for (const int jn : {j - 1, j + 1}) {
          if (jn < 1 || jn > n) continue;
          const int nb = cs.CELLS(jn);
          const float a = static_cast<float>(f.IWET(nb)) * 0.5f * (f.VIS(c) + f.VIS(nb)) * (f.H(c) + f.H(nb)) /
                          (D(c) * (D(nb) + D(c)));
          asum += a;
          nsum += a * phi(jn);
        }
        // Bottom friction linearised about the present current: the drag coefficient times
        // the wave-current velocity scale with waves, times the current speed without
        // (as the interior momentum balance takes it).
        const int gh = g.CELL2CELL(cs.FACES(j), c);
        const float u = along_x ? f.U(gh) : phi(j);
        const float v = along_x ? phi(j) : f.V(gh);
        float r = fr.CFRICT(c) * std::max(std::sqrt(u * u + v * v), FRIC_LINEAR_UMIN);
        if (waves) {
          r = FRIC_BED(m, f.H(c), fr.CFRICT(c), fr.Z0(c), u, v, f.US(c), f.VS(c), w.WORB(c), w.WORBREP(c), w.WPER(c),
                       w.WANG(c));
        }
        const float F = along_x ? FORCEY(m, c) : FORCEX(m, c);
        const float trial = (F + nsum) / (SWEEP_EPS + asum + r);
        phi(j) = 0.5f * (phi(j) + trial) * static_cast<float>(f.IWET(c));
      }
    }
  }
}

void XSHORE_WSE(Model& m) {
  BND_DEF& b = m.bnd;
  const FLOW_DEF& f = m.flow;
  for (int s = 1; s <= b.NCSSTR; ++s) {
    CS_STR_RECORD& cs = b.CS_STR(s);
    const int n = cs.NCELLS;
    if (n <= 0) continue;
    cs.WSECSH(1) = f.P(cs.CELLS(1)) * f.GRAVINV;
    if (n < 2) continue;
    const bool along_x = runs_along_x(m, cs);
    for (int j = 2; j <= n; ++j) {
      const int c = cs.CELLS(j), p = cs.CELLS(j - 1);
      cs.WSECSH(j) = cs.WSECSH(j - 1) + (along_x ? WSESETUPX(m, c, p) : WSESETUPY(m, c, p));
    }
  }
}
