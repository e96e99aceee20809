// Surface roller solution on the wave grid.
//
// The roller variable S (twice the roller energy per unit area) is fed by a fraction
// eps of the breaking dissipation D_w, carried along the mean wave direction with the
// shallow-water celerity c = sqrt(g h) plus the current, and dissipated at g beta S / c:
//   dS/dt + d(CX S)/dx + d(CY S)/dy = eps D_w - g beta S / c,  CX = c cos + u, CY = c sin + v.
// The steady state is reached by explicit pseudo-time sweeps that update S in place
// from the previous wave solution. Each sweep runs the points i = 2..NI-1, j = 1..NJ;
// a point sees the new values of the points before it along both axes and the old
// values of those after it, so the tiles of one anti-diagonal of a tiling can be swept
// side by side with the values of one serial sweep.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "roller/roller.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

constexpr int MIN_SWEEPS = 20, MAX_SWEEPS = 1000, CHECK_EVERY = 50;

// What one sweep reads besides the roller block.
struct SweepInputs {
  const Array2<float>& WDISS;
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
double sweep_tile(ROL_DEF& r, const SweepInputs& in, int i0, int i1, int j0, int j1) {
  Array2<float>& S = r.SR;
  const Array2<float>& CX = r.CX;
  const Array2<float>& CY = r.CY;
  double sum = 0.0;
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      if (r.IRXY(i, j) == 0) continue;
      auto fx = [&](int o) { return CX(i + o, j) * S(i + o, j); };
      auto fy = [&](int o) { return CY(i, j + o) * S(i, j + o); };
      const float cx = CX(i, j), cy = CY(i, j);
      float FX = 0.0f, FY = 0.0f;
      if constexpr (SCHEME == 2) {
        auto gx = [&](int o) { return CX(i + o, j) * CX(i + o, j) * S(i + o, j); };
        FX = lax_wendroff(i, in.dt, r.D2X, r.DELX, fx, gx);
        if (j > 1 && j < in.nj) {
          auto gy = [&](int o) { return CY(i, j + o) * CY(i, j + o) * S(i, j + o); };
          FY = lax_wendroff(j, in.dt, r.D2Y, r.DELY, fy, gy);
        } else {
          FY = upwind1(j, in.nj, cy > 0.0f, false, r.DELY, fy);
        }
      } else if constexpr (SCHEME == 3) {
        FX = upwind2(i, in.ni, cx > 0.0f, r.DELX, fx);
        FY = upwind2(j, in.nj, cy > 0.0f, r.DELY, fy);
      } else {
        FX = upwind1(i, in.ni, cx > 0.0f, cx == 0.0f, r.DELX, fx);
        FY = upwind1(j, in.nj, cy > 0.0f, false, r.DELY, fy);
      }
      // Roller dissipation from the value before this update.
      const float Dr = S(i, j) * in.g_beta / r.C(i, j);
      r.ROLDISS(i, j) = Dr;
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
      r.TILE_SUM(1 + a + b * nti) = sweep_tile<SCHEME>(r, in, i0, i1, j0, j1);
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

  // The roller as it stands on entry, for a solution that diverges.
  r.SR_ENTRY = r.SR;
  r.ROLDISS_ENTRY = r.ROLDISS;

  // Point fields: celerity, transport velocity and the points solved (wet, with waves);
  // the others hold no roller.
#pragma omp parallel for schedule(static)
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const float c = std::sqrt(g * std::max(fw.HWAVE(i, j), hd));
      r.C(i, j) = c;
      r.CX(i, j) = ww.WCOS(i, j) * c + fw.UWAVE(i, j);
      r.CY(i, j) = ww.WSIN(i, j) * c + fw.VWAVE(i, j);
      r.IRXY(i, j) = fw.HWAVE(i, j) > hd && ww.WHEIGHT(i, j) > 1.0e-6f ? 1 : 0;
      if (r.IRXY(i, j) == 0) r.SR(i, j) = r.ROLDISS(i, j) = 0.0f;
    }

  // Pseudo-time step of the whole iteration.
  float dtmin = 1.0e20f;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni - 1; ++i)
      dtmin = std::min(dtmin, std::min(r.DELX(i), r.DELY(j)) / std::max(r.C(i, j), 0.1f));
  const SweepInputs in{ww.WDISS, r.ROL_COURANT * dtmin, g * r.ROL_DISSCOEF, r.ROL_EFFCOEF, ni, nj};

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
          // Diverging: the wave fields keep their values and the roller goes back to
          // where it stood.
          r.SR = r.SR_ENTRY;
          r.ROLDISS = r.ROLDISS_ENTRY;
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

  // Roller stresses and the roller's share of the dissipation.
#pragma omp parallel for schedule(static)
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const float s = r.SR(i, j), c = ww.WCOS(i, j), sn = ww.WSIN(i, j);
      r.SXX(i, j) = s * c * c;
      r.SXY(i, j) = s * c * sn;
      r.SYY(i, j) = s * sn * sn;
      ww.WDISS(i, j) += r.ROLDISS(i, j);
    }

  // Forcing: minus the divergence of the stresses, tapered from zero at depth h_r to
  // one at 2 h_r, over water density; added to the wave forcing.
  const float rhoinv = 1.0f / f.RHOW;
  constexpr float PI_SP = 3.1415927f;
#pragma omp parallel for schedule(static)
  for (int j = 1; j <= nj; ++j) {
    const int jp = std::min(j + 1, nj), jm = std::max(j - 1, 1);
    for (int i = 1; i <= ni; ++i) {
      const int ip = std::min(i + 1, ni), im = std::max(i - 1, 1);
      const float rx = -(r.SXX(ip, j) - r.SXX(im, j)) / r.D2X(i) - (r.SXY(i, jp) - r.SXY(i, jm)) / r.D2Y(j);
      const float ry = -(r.SYY(i, jp) - r.SYY(i, jm)) / r.D2Y(j) - (r.SXY(ip, j) - r.SXY(im, j)) / r.D2X(i);
      const float taper = 0.5f - 0.5f * std::cos(PI_SP * std::min(std::max(fw.HWAVE(i, j) - hr, 0.0f), hr) / hr);
      r.RXRS(i, j) = rx * taper * rhoinv;
      r.RYRS(i, j) = ry * taper * rhoinv;
      ww.WXRS1(i, j) += r.RXRS(i, j);
      ww.WYRS1(i, j) += r.RYRS(i, j);
    }
  }

  ROL_WRITE(m);
  DIAG_PRINT_MESSAGE("*** Roller Finished ****", " ");
}
