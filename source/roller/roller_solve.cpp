// Surface roller solution on the wave grid.
//
// The roller variable S (twice the roller energy per unit area) is fed by a fraction
// eps of the breaking dissipation D_w, carried along the mean wave direction with the
// shallow-water celerity c = sqrt(g h) plus the current, and dissipated at g beta S / c:
//   dS/dt + d(CX S)/dx + d(CY S)/dy = eps D_w - g beta S / c,  CX = c cos + u, CY = c sin + v.
// The steady state is reached by explicit pseudo-time sweeps that update S in place
// from the previous wave solution. The balance is solved on the grid of the wave run
// turned to its origin corner (the wave model's own axes: rows from the sea boundary
// along +i), so that the sweep and its end lines stand where the waves come in and run
// out whatever side of the wave grid the sea is on; the roller is kept, and its
// forcing and dissipation handed over, on the wave grid. Each sweep runs the points
// i = 2..NI-1, j = 1..NJ of that grid; a point sees the new values of the points
// before it along both axes and the old values of those after it, so the tiles of one
// anti-diagonal of a tiling can be swept side by side with the values of one serial
// sweep.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "roller/roller.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "waves/wave_orient.h"

namespace {

constexpr int MIN_SWEEPS = 20, MAX_SWEEPS = 1000, CHECK_EVERY = 50;

// The roller problem on the working grid of one solution: the roller variable and its
// dissipation (updated), the celerity, transport velocity, solved points, breaking
// dissipation and spacings, all in the working orientation.
struct SweepInputs {
  Array2<float>& S;
  Array2<float>& ROLDISS;
  const Array2<float>& C;
  const Array2<float>& CX;
  const Array2<float>& CY;
  const Array2<int>& IRXY;
  const Array2<float>& WDISS;
  const Array1<float>& D2X;
  const Array1<float>& D2Y;
  const Array1<float>& DELX;
  const Array1<float>& DELY;
  float dt, g_beta, eps;
  int ni, nj;
};

// Transport term of one axis at index k (of n) for the scheme, from the fluxes f(k +
// offset) and, for Lax-Wendroff, gq(k + offset) = velocity^2 S. One-sided differences
// divide by the distance of the points differenced: del(k - 1) backward, del(k)
// forward. `positive` is the sign test of the velocity at the point (x: > 0 backward,
// < 0 forward, 0 none; y: > 0 backward, otherwise forward).
template <class F>
float upwind1(int k, int n, bool backward, bool none, const Array1<float>& del, F f) {
  if (none) return 0.0f;
  if (backward) return k > 1 ? (f(0) - f(-1)) / del(k - 1) : 0.0f;
  return k < n ? (f(1) - f(0)) / del(k) : 0.0f;
}

template <class F>
float upwind2(int k, int n, bool backward, const Array1<float>& del, F f) {
  if (backward) {
    if (k >= 3) return (3.0f * f(0) - 4.0f * f(-1) + f(-2)) / (del(k - 1) + del(k - 2));
    if (k == 2) return (f(0) - f(-1)) / del(k - 1);
    return 0.0f;
  }
  if (k < n - 1) return (4.0f * f(1) - 3.0f * f(0) - f(2)) / (del(k) + del(k + 1));
  if (k == n - 1) return (f(1) - f(0)) / del(k);
  return 0.0f;
}

template <class F, class G>
float lax_wendroff(int k, float dt, const Array1<float>& d2, const Array1<float>& del, F f, G gq) {
  return (f(1) - f(-1)) / d2(k) - 0.5f * dt * (gq(1) - 2.0f * gq(0) + gq(-1)) / (del(k) * del(k - 1));
}

// Sweeps the points of one tile (j outer, i inner) and returns the sum of the squared
// increments.
template <int SCHEME>
double sweep_tile(const SweepInputs& in, int i0, int i1, int j0, int j1) {
  Array2<float>& S = in.S;
  const Array2<float>& CX = in.CX;
  const Array2<float>& CY = in.CY;
  double sum = 0.0;
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      if (in.IRXY(i, j) == 0) continue;
      auto fx = [&](int o) { return CX(i + o, j) * S(i + o, j); };
      auto fy = [&](int o) { return CY(i, j + o) * S(i, j + o); };
      const float cx = CX(i, j), cy = CY(i, j);
      float FX = 0.0f, FY = 0.0f;
      if constexpr (SCHEME == 2) {
        auto gx = [&](int o) { return CX(i + o, j) * CX(i + o, j) * S(i + o, j); };
        FX = lax_wendroff(i, in.dt, in.D2X, in.DELX, fx, gx);
        if (j > 1 && j < in.nj) {
          auto gy = [&](int o) { return CY(i, j + o) * CY(i, j + o) * S(i, j + o); };
          FY = lax_wendroff(j, in.dt, in.D2Y, in.DELY, fy, gy);
        } else {
          FY = upwind1(j, in.nj, cy > 0.0f, false, in.DELY, fy);
        }
      } else if constexpr (SCHEME == 3) {
        FX = upwind2(i, in.ni, cx > 0.0f, in.DELX, fx);
        FY = upwind2(j, in.nj, cy > 0.0f, in.DELY, fy);
      } else {
        FX = upwind1(i, in.ni, cx > 0.0f, cx == 0.0f, in.DELX, fx);
        FY = upwind1(j, in.nj, cy > 0.0f, false, in.DELY, fy);
      }
      // Roller dissipation from the value before this update.
      const float Dr = S(i, j) * in.g_beta / in.C(i, j);
      in.ROLDISS(i, j) = Dr;
      const float delta = in.dt * (in.eps * in.WDISS(i, j) - FX - FY - Dr);
      S(i, j) = std::max(S(i, j) + delta, 0.0f);
      sum += static_cast<double>(delta) * static_cast<double>(delta);
    }
  return sum;
}

// One sweep over every tile, anti-diagonal by anti-diagonal; the error
// sqrt(sum of squared increments / (NI NJ)) from the tile sums taken in tile order.
template <int SCHEME>
float sweep(ROL_DEF& r, const SweepInputs& in) {
  const int nti = ROL_TILE_COUNT(in.ni - 2), ntj = ROL_TILE_COUNT(in.nj);
  if (nti == 0 || ntj == 0) return 0.0f;
#pragma omp parallel
  for (int d = 0; d <= nti + ntj - 2; ++d) {
    const int alo = std::max(0, d - (ntj - 1)), ahi = std::min(nti - 1, d);
#pragma omp for schedule(static)
    for (int a = alo; a <= ahi; ++a) {
      const int b = d - a;
      const int i0 = 2 + a * ROL_TILE, i1 = std::min(in.ni - 1, i0 + ROL_TILE - 1);
      const int j0 = 1 + b * ROL_TILE, j1 = std::min(in.nj, j0 + ROL_TILE - 1);
      r.TILE_SUM(1 + a + b * nti) = sweep_tile<SCHEME>(in, i0, i1, j0, j1);
    }
  }
  double sum = 0.0;
  for (int t = 1; t <= nti * ntj; ++t) sum += r.TILE_SUM(t);
  return static_cast<float>(std::sqrt(sum / (static_cast<double>(in.ni) * static_cast<double>(in.nj))));
}

float run_sweep(ROL_DEF& r, const SweepInputs& in) {
  switch (r.ROL_SCHEME) {
    case 2: return sweep<2>(r, in);
    case 3: return sweep<3>(r, in);
    default: return sweep<1>(r, in);
  }
}

// "   " + count in 4 columns + "  " + error as 1.234E-03 in 12 columns.
std::string iteration_line(int k, float e) { return "   " + fmt_i(k, 4) + "  " + fmt_es(e, 12, 3); }

}  // namespace

namespace {

// The spacings along a working axis of n points that runs along the wave grid's axis
// of spacings (d2, del), the same way or reversed.
void working_axis(int n, bool reversed, const Array1<float>& d2, const Array1<float>& del, Array1<float>& d2w,
                  Array1<float>& delw) {
  for (int k = 1; k <= n; ++k) {
    d2w(k) = reversed ? d2(n + 1 - k) : d2(k);
    delw(k) = !reversed ? del(k) : k < n ? del(n - k) : del(1);
  }
}

}  // namespace

void ROL_SOLVE(Model& m) {
  ROL_DEF& r = m.rol;
  const STEER_DEF& st = m.steer;
  const FLOW_WAVEGRID_DEF& fw = m.flwav;
  WAVE_WAVEGRID_DEF& ww = m.wavwav;
  const FLOW_DEF& f = m.flow;
  const int ni = st.NI, nj = st.NJ;
  const float g = f.GRAV, hd = f.HDRY;

  DIAG_PRINT_MESSAGE(" ", "*** Starting Roller ****");
  const float hr = std::max(5.0f * hd, 0.05f);  // taper depth of the roller forcing

  // The working grid of the wave run: the wave grid turned to its origin corner, niw
  // rows of njw points; working point (i, j) stands for wave-grid point p.
  const int corner = std::clamp(m.wave.IORIG, 0, 3);
  const WaveCell nw = WAVE_WORKING_COUNTS(corner, ni, nj);
  const int niw = nw.i, njw = nw.j;
  const auto point = [&](int i, int j) { return WAVE_INPUT_CELL(corner, ni, nj, i, j); };
  // Working i runs along the wave grid's x axis (corners 0, 2) or its y axis (1, 3),
  // reversed for corners 2 and 3; working j along the other, reversed for 1 and 2.
  const bool turned = corner == 1 || corner == 3;
  working_axis(niw, corner >= 2, turned ? r.D2Y : r.D2X, turned ? r.DELY : r.DELX, r.D2XW, r.DELXW);
  working_axis(njw, corner == 1 || corner == 2, turned ? r.D2X : r.D2Y, turned ? r.DELX : r.DELY, r.D2YW, r.DELYW);
  for (Array2<float>* a : {&r.C, &r.CX, &r.CY, &r.SXX, &r.SXY, &r.SYY, &r.SRW, &r.ROLDISSW, &r.WDISSW})
    a->reshape(niw, njw);
  r.IRXY.reshape(niw, njw);

  // The roller as it stands on entry (on the wave grid), for a solution that diverges.
  r.SR_ENTRY = r.SR;
  r.ROLDISS_ENTRY = r.ROLDISS;

  // Working fields: celerity, transport velocity along the working axes, breaking
  // dissipation, the roller of the last solution and the points solved (wet, with
  // waves); the others hold no roller.
#pragma omp parallel for schedule(static)
  for (int j = 1; j <= njw; ++j)
    for (int i = 1; i <= niw; ++i) {
      const WaveCell p = point(i, j);
      float cw = 0.0f, sw = 0.0f, uw = 0.0f, vw = 0.0f;
      WAVE_WORKING_VECTOR(corner, ww.WCOS(p.i, p.j), ww.WSIN(p.i, p.j), cw, sw);
      WAVE_WORKING_VECTOR(corner, fw.UWAVE(p.i, p.j), fw.VWAVE(p.i, p.j), uw, vw);
      const float c = std::sqrt(g * std::max(fw.HWAVE(p.i, p.j), hd));
      r.C(i, j) = c;
      r.CX(i, j) = cw * c + uw;
      r.CY(i, j) = sw * c + vw;
      r.WDISSW(i, j) = ww.WDISS(p.i, p.j);
      r.IRXY(i, j) = fw.HWAVE(p.i, p.j) > hd && ww.WHEIGHT(p.i, p.j) > 1.0e-6f ? 1 : 0;
      r.SRW(i, j) = r.IRXY(i, j) != 0 ? r.SR(p.i, p.j) : 0.0f;
      r.ROLDISSW(i, j) = r.IRXY(i, j) != 0 ? r.ROLDISS(p.i, p.j) : 0.0f;
    }

  // Pseudo-time step of the whole iteration.
  float dtmin = 1.0e20f;
  for (int j = 1; j <= njw; ++j)
    for (int i = 1; i <= niw - 1; ++i)
      dtmin = std::min(dtmin, std::min(r.DELXW(i), r.DELYW(j)) / std::max(r.C(i, j), 0.1f));
  const SweepInputs in{r.SRW,  r.ROLDISSW, r.C,     r.CX,    r.CY,  r.IRXY, r.WDISSW, r.D2XW, r.D2YW,
                       r.DELXW, r.DELYW,   r.ROL_COURANT * dtmin, g * r.ROL_DISSCOEF, r.ROL_EFFCOEF, niw, njw};

  DIAG_PRINT_MESSAGE("Iteration  Error");
  int k = 1;
  float e = 0.0f, eref = 0.0f;
  bool limit = false;
  for (;; ++k) {
    e = run_sweep(r, in);
    if (k == 1) {
      DIAG_PRINT_MESSAGE(iteration_line(1, e));
      eref = e;
      continue;
    }
    if (k >= MIN_SWEEPS) {
      const float change = std::fabs(e - eref);
      if (e < r.ROL_NORMTOL || change < 1.0e-6f || change / std::max(e, r.ROL_NORMTOL) < 0.01f) break;
      if (k % CHECK_EVERY == 0) {
        DIAG_PRINT_MESSAGE(iteration_line(k, e));
        if (e > eref) {
          // Diverging: the wave fields keep their values and the roller stays where it
          // stood on entry.
          DIAG_PRINT_WARNING("Roller Model Divergent", "  Roller Stresses Ignored", "*** Roller Finished ****");
          return;
        }
        eref = e;
      }
    }
    if (k == MAX_SWEEPS) {
      limit = true;
      k = MAX_SWEEPS + 1;
      break;
    }
  }
  if (limit)
    DIAG_PRINT_WARNING("Roller Model did not converge in " + fmt_i0(MAX_SWEEPS) + " iterations",
                       "  Error of the last iteration: " + fmt_es(e, 12, 3),
                       "  The roller of the last iteration is used");
  DIAG_PRINT_MESSAGE(iteration_line(k, e));

  // Roller stresses on the working axes; the roller and its dissipation back on the
  // wave grid, the dissipation joining the wave model's.
#pragma omp parallel for schedule(static)
  for (int j = 1; j <= njw; ++j)
    for (int i = 1; i <= niw; ++i) {
      const WaveCell p = point(i, j);
      float c = 0.0f, sn = 0.0f;
      WAVE_WORKING_VECTOR(corner, ww.WCOS(p.i, p.j), ww.WSIN(p.i, p.j), c, sn);
      const float s = r.SRW(i, j);
      r.SXX(i, j) = s * c * c;
      r.SXY(i, j) = s * c * sn;
      r.SYY(i, j) = s * sn * sn;
      r.SR(p.i, p.j) = s;
      r.ROLDISS(p.i, p.j) = r.ROLDISSW(i, j);
      ww.WDISS(p.i, p.j) += r.ROLDISSW(i, j);
    }

  // Forcing: minus the divergence of the stresses, tapered from zero at depth h_r to
  // one at 2 h_r, over water density, turned onto the wave grid's axes and added to the
  // wave forcing there.
  const float rhoinv = 1.0f / f.RHOW;
  constexpr float PI_SP = 3.1415927f;
#pragma omp parallel for schedule(static)
  for (int j = 1; j <= njw; ++j) {
    const int jp = std::min(j + 1, njw), jm = std::max(j - 1, 1);
    for (int i = 1; i <= niw; ++i) {
      const int ip = std::min(i + 1, niw), im = std::max(i - 1, 1);
      const float rx = -(r.SXX(ip, j) - r.SXX(im, j)) / r.D2XW(i) - (r.SXY(i, jp) - r.SXY(i, jm)) / r.D2YW(j);
      const float ry = -(r.SYY(i, jp) - r.SYY(i, jm)) / r.D2YW(j) - (r.SXY(ip, j) - r.SXY(im, j)) / r.D2XW(i);
      const WaveCell p = point(i, j);
      const float taper =
          0.5f - 0.5f * std::cos(PI_SP * std::min(std::max(fw.HWAVE(p.i, p.j) - hr, 0.0f), hr) / hr);
      float x = 0.0f, y = 0.0f;
      WAVE_USER_VECTOR(corner, rx * taper * rhoinv, ry * taper * rhoinv, x, y);
      r.RXRS(p.i, p.j) = x;
      r.RYRS(p.i, p.j) = y;
      ww.WXRS1(p.i, p.j) += x;
      ww.WYRS1(p.i, p.j) += y;
    }
  }

  ROL_WRITE(m);
  DIAG_PRINT_MESSAGE("*** Roller Finished ****", " ");
}
