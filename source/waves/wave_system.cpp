// The implicit system of one stretch of a row and one frequency bin: the wave action
// balance of every cell j and direction bin k,
//   d/dx((cg cos th + U) N) + d/dy((cg sin th + V) N) + d/dth(c_th N) = diffraction - S N,
// stepped over the march distance dxc from the solved row before. The action arriving
// through the west face from the previous row is known (the right-hand side); the
// outflow through the east face, the exchange with the neighbouring cells of the
// stretch (upwind) and with the neighbouring direction bins (turning by depth and
// current, upwind in direction), the diffraction terms and the sinks act on the
// unknowns of the row. Action turned out of the first or the last bin, and action
// travelling against the march, leaves through the diagonal only.
//
// The ends of a stretch close it with a zero gradient (code 2), absorb (3, 9) or hold
// a wall (4 and 6 below, 5 and 7 above): there the coupling to the cell beyond the
// wall is replaced by one to the mirrored direction bin of the same cell, carrying the
// action that reaches the wall back with the reflection coefficient squared. Cells in
// the lee of a dry cell of the previous row (6 to 9) receive nothing from upwind.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "waves/wave_solution.h"

namespace {

constexpr int KDIR = 1;  // the first direction bin in use

}  // namespace

float AKR(const Model& m, int i, int j) {
  const GLOBAL& w = m.wave;
  const int n = std::min(w.NKR, WAVE_MAX_FWD_REFL);
  for (int l = 1; l <= n; ++l)
    if (w.KR(1, l) == i && w.KR(2, l) == j) return w.YANGL(l);
  return 0.0f;
}

float CKR(const Model& m, int i, int j) {
  const GLOBAL& w = m.wave;
  const int n = std::min(w.NKR, WAVE_MAX_FWD_REFL);
  for (int l = 1; l <= n; ++l)
    if (w.KR(1, l) == i && w.KR(2, l) == j) return w.RK(l);
  return 0.0f;
}

void SETAB(Model& m, int i, int jstart, int jend, int& n, float f, float df, int ifr, int ideep) {
  GLOBAL& w = m.wave;
  const int nd = w.ND, nk = nd - KDIR + 1;
  const float om = w.twopi * f, dth = w.DTH, dxc = w.DXSTEP, g = w.g;

  // Diffraction intensity: at most 1 over the deep open water and on the alongshore
  // uniform rows before the first that varies.
  float kappa = w.akap;
  if (i <= ideep && w.akap >= 1.0f) kappa = 1.0f;
  if (w.IX1(i) == 0) kappa = std::min(kappa, 1.0f);
  const float kp = kappa * 1.0e-4f;

  n = nk * (jend - jstart + 1);
  for (int r = 1; r <= n; ++r) {
    for (int s = 1; s <= 5; ++s) {
      w.AA(s, r) = 0.0f;
      w.IA(s, r) = 0;
    }
    w.B(r) = 0.0f;
  }
  if (jend < jstart) return;

  int m_ = 0;
  for (int j = jstart; j <= jend; ++j) {
    const int p = j - jstart + 1;
    const float h = std::max(0.01f, w.D1(i, j));
    const float u1 = w.U1(i, j), v1 = w.V1(i, j);
    const int code = w.IJB(i, j);
    // Differences across the cell of the corner fields, and the face currents.
    auto dqx = [&](const Array2<float>& q) { return (q(i + 1, j) + q(i + 1, j + 1) - q(i, j) - q(i, j + 1)) / 2.0f; };
    auto dqy = [&](const Array2<float>& q) { return (q(i, j + 1) + q(i + 1, j + 1) - q(i, j) - q(i + 1, j)) / 2.0f; };
    const float dhx = dqx(w.DEP), dhy = dqy(w.DEP);
    const float dUx = dqx(w.U), dUy = dqy(w.U), dVx = dqx(w.V), dVy = dqy(w.V);
    const float Uw = (w.U(i, j) + w.U(i, j + 1)) / 2.0f, Ue = (w.U(i + 1, j) + w.U(i + 1, j + 1)) / 2.0f;
    const float Vs = (w.V(i, j) + w.V(i + 1, j)) / 2.0f, Vn = (w.V(i, j + 1) + w.V(i + 1, j + 1)) / 2.0f;
    const float dy = w.DVARY(j);
    const float kapy = 2.0f / om / (dy * dy) * kp;

    // The reflection at a wall end of the stretch: its coefficient and wall angle.
    const bool south = p == 1 && (code == 4 || code == 6);
    const bool north = j == jend && (code == 5 || code == 7);
    float rr = 0.0f, phi = 0.0f;
    if (south || north) {
      if (w.iaref == 1) rr = CKR(m, i, j);
      phi = AKR(m, i, j);
    }

    const float theta0 = (KDIR - 1) * dth - w.halfpi - (w.iview >= 1 ? dth / 2.0f : 0.0f);
    for (int k = KDIR; k <= nd; ++k) {
      const float thk = theta0 + static_cast<float>(k - KDIR + 1) * dth;
      const int m = ++m_;
      const float ck = w.COSA(k), sk = w.SINA(k);

      // Face speeds of the cell from its corners (line i west, line i + 1 east).
      const float Cs = (w.CWK(p, 1, k) + w.CWK(p, 2, k)) / 2.0f, Cn = (w.CWK(p + 1, 1, k) + w.CWK(p + 1, 2, k)) / 2.0f;
      const float Cgs = (w.CGK(p, 1, k) + w.CGK(p, 2, k)) / 2.0f, Cgn = (w.CGK(p + 1, 1, k) + w.CGK(p + 1, 2, k)) / 2.0f;
      const float Cgw = (w.CGK(p, 1, k) + w.CGK(p + 1, 1, k)) / 2.0f, Cge = (w.CGK(p, 2, k) + w.CGK(p + 1, 2, k)) / 2.0f;
      const float Cw = (w.CWK(p, 1, k) + w.CWK(p + 1, 1, k)) / 2.0f, Ce = (w.CWK(p, 2, k) + w.CWK(p + 1, 2, k)) / 2.0f;
      const float Ps = Cs * Cgs, Pn = Cn * Cgn, Pns = (Ps + Pn) / 2.0f;
      const float Pwe = (Cw * Cgw + Ce * Cge) / 2.0f;

      // Propagation rates through the faces.
      const float uxw = (Cgw * ck + Uw) / dxc;
      const float uxe = std::max(0.0f, (Cge * ck + Ue) / dxc);
      const float vys = (Cgs * sk + Vs) / dy, vyn = (Cgn * sk + Vn) / dy;

      // Diffraction along the march and across it.
      const float Dx = (Pwe / (dy * dy) + Pns / (dxc * dxc)) / 2.0f / om * kp;
      const float Dy = kapy * Pns;

      // The wave at the two direction faces of the bin.
      float cm = 0.0f, cgm = 0.0f, sm = 0.0f, km = 0.0f, cp = 0.0f, cgp = 0.0f, sp = 0.0f, kq = 0.0f;
      const float thm = w.DCM(k) - dth / 2.0f, thp = w.DCM(k) + dth / 2.0f;
      WCCG(thm, h, u1, v1, om, cm, cgm, sm, km);
      WCCG(thp, h, u1, v1, om, cp, cgp, sp, kq);
      auto depth_rate = [&](float kf, float sig) {
        const float c = std::cosh(std::min(kf * h, 10.0f));
        return g * kf * kf / (2.0f * sig * c * c);
      };
      const float Rhm = depth_rate(km, sm), Rhp = depth_rate(kq, sp);
      const float kbar = (km + kq) / 2.0f, cgbar = (cgm + cgp) / 2.0f;
      const float Dth = kp * kbar * cgbar / (dth * dth);

      // Turning rates at the lower and upper direction faces, by current and depth.
      const float F = 1.0f / dth;
      auto turning = [&](float th, float Rh, float kf) {
        const float s2 = std::sin(2.0f * th) / 2.0f, c = std::cos(th), s = std::sin(th);
        return F * (dUx * s2 / dxc - (s2 * dVy + c * c * dUy) / dy + s * s * dVx / dxc +
                    (s * Rh * dhx / dxc - c * Rh * dhy / dy) / kf);
      };
      const float Rm = turning(thm, Rhm, km), Rp = turning(thp, Rhp, kq);

      const float S = 0.0f;  // the sinks and sources (none in this version of the row system)

      // Assembly: the diagonal takes every outflow.
      float a1 = uxe + Dy + S + std::max(vyn, 0.0f) - std::min(vys, 0.0f);
      if (Rp >= 0.0f) a1 += Rp;
      if (Rm < 0.0f) a1 -= Rm;
      const bool interior = j != jstart && j != jend;
      if (interior) a1 += Dx;
      a1 += 2.0f * Dth;
      const float a2 = (Pns / 2.0f - Ps) * kapy - std::max(vys, 0.0f);
      const float a3 = (Pns / 2.0f - Pn) * kapy + std::min(vyn, 0.0f);
      const float a4 = -std::max(Rm, 0.0f) - Dth;
      const float a5 = std::min(Rp, 0.0f) - Dth;
      w.AA(1, m) = a1;
      w.IA(1, m) = m;
      w.AA(2, m) = a2;
      w.IA(2, m) = m - nk;
      w.AA(3, m) = a3;
      w.IA(3, m) = m + nk;
      if ((m - 1) % nk != 0) {
        w.AA(4, m) = a4;
        w.IA(4, m) = m - 1;
      }
      if (m % nk != 0) {
        w.AA(5, m) = a5;
        w.IA(5, m) = m + 1;
      }
      if (code >= 6 && code <= 9) {
        w.B(m) = 0.0f;
      } else {
        w.B(m) = std::max(0.0f, uxw) * w.SCP(j, k);
        if (interior) w.B(m) += Dx * w.SCP(j, k);
      }

      // A wall: the coupling of the wall side goes to the mirrored bin of the cell, for
      // the bins travelling away from the wall; a mirror outside the bins in use drops it.
      auto wall = [&](bool below, float d1) {
        float a = below ? a2 : a3;
        const bool away = below ? !(phi * w.rad > thk) : !(phi * w.rad < thk);
        a = away ? rr * rr * a : 0.0f;
        const int kk = static_cast<int>(2.0f * phi * w.rad / dth);
        const int kmirror = kk + nd + 2 - KDIR - k;
        const int slot = below ? 2 : 3;
        if (kmirror < KDIR || kmirror > nd) {
          w.AA(slot, m) = 0.0f;
          w.IA(slot, m) = 0;
          return;
        }
        const int t = m + kmirror - k;
        if (t == w.IA(1, m)) w.AA(1, m) = d1 + a;
        else if (!below && t == w.IA(2, m)) w.AA(2, m) = a2 + a;
        else if (below && t == w.IA(3, m)) w.AA(3, m) = a3 + a;
        else if (t == w.IA(4, m)) w.AA(4, m) = a4 + a;
        else if (t == w.IA(5, m)) w.AA(5, m) = a5 + a;
        else {
          w.AA(slot, m) = a;
          w.IA(slot, m) = t;
        }
      };

      // The first cell of the stretch, then the last (a stretch of one cell gets both).
      float d1 = a1;
      if (p == 1) {
        if (code == 2) {
          w.AA(1, m) = a1 + a2;
          d1 = a1 + a2;
          w.AA(2, m) = 0.0f;
          w.IA(2, m) = 0;
        } else if (code == 3 || code == 9) {
          w.AA(2, m) = 0.0f;
          w.IA(2, m) = 0;
          if (code == 9) w.B(m) = 0.0f;
        } else if (south) {
          wall(true, d1);
        }
      }
      if (j == jend) {
        if (code == 2) {
          w.AA(1, m) = d1 + a3;
          w.AA(3, m) = 0.0f;
          w.IA(3, m) = 0;
        } else if (code == 3 || code == 9) {
          w.AA(3, m) = 0.0f;
          w.IA(3, m) = 0;
          if (code == 9) w.B(m) = 0.0f;
        } else if (north) {
          wall(false, d1);
        }
      }
      (void)df;
      (void)ifr;
    }
  }
}
