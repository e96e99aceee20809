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
//
// The sinks and sources S of each equation are rates (1/s) on its diagonal, positive
// where they take action: bottom friction and mud from the height of the row before,
// depth-induced breaking (the routine of the option iwvbk), whitecapping by the
// steepness of the bin, wind input by the wind's excess over the group speed along the
// bin, and the optional four-wave terms in direction and frequency. Under wind the
// upwind action of a bin is first raised to the floor of a wind sea of that wind.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "waves/wave_solution.h"

namespace {

constexpr int KDIR = 1;  // the first direction bin in use

// The constants of the sinks for one call: wind input and whitecapping scales, the
// ramp of the wind from the sea boundary, the factor of regrouped direction bins, the
// wind-sea shape, the four-wave limits and scales, and the mud and friction scales.
struct SinkConstants {
  float cw1 = 0.0f, cw1base = 0.0f, cw2 = 0.0f, wr = 0.0f, Fg = 1.0f, Ps = 0.0f, rL = 10.0f, aC = 0.0f, aD = 0.0f;
  float cmud = 0.0f, cfric = 0.0f;
  int nwall = 0;  // wall rows of the stretch (counted when igrav is 1)

  SinkConstants(const GLOBAL& w, int i, int jstart, int jend, float om, float df) {
    const float g = w.g, dth = w.DTH, wspd = w.WSPD;
    const bool fast7 = w.ND == 7 && w.IPRPW == 2;
    cw1 = (fast7 ? 2.7e-5f : 2.0e-5f) * om * om / (g * dth * 0.03f);
    cw2 = (fast7 ? 0.012f : 0.01f) * std::pow(om, 3.5f) / (g * dth * df);
    if (w.DVARX(i) > 300.0f) {
      cw1 *= std::sqrt(300.0f / w.DVARX(i));
      cw2 *= std::pow(300.0f / w.DVARX(i), 0.6f);
    }
    cw1base = cw1;
    wr = std::tanh(50.0f * static_cast<float>(i) / w.DVARX(1)) * wspd;
    if (w.FASTM == 2) Fg = std::pow(static_cast<float>(w.NDIN + 1) / static_cast<float>(w.ND + 1), 1.4f);
    if (wspd >= 0.1f) {
      const float x = std::min(1.25f, 3.0f * w.WP) / om;
      Ps = std::pow(om, 5.0f) * std::exp(0.74f * std::min(10.0f, x * x * x * x)) / (0.03f * dth);
    }
    if (w.Hs < 0.5f && wspd >= 0.1f) rL = 1.5f;
    aC = 2.0f * std::pow(om, 8.0f) / ((w.twopi * dth) * (w.twopi * dth) * df * df * df * g);
    aD = 0.5f * std::pow(om, 5.0f) / (w.twopi * w.twopi * df * df * df * df * g);
    cmud = 4.0f * om * om;
    cfric = 0.5f * om * om / std::sqrt(g);
    if (w.igrav == 1)
      for (int j = jstart; j <= jend; ++j)
        if (w.IJB(i, j) == 4 || w.IJB(i, j) == 5) ++nwall;
  }
};

// The inputs of the sinks of row j: the period and height of the row before, the wind
// of the cell (a wind field sets WSPD and WDIR), the four-wave scales, the mud
// coefficient and the breaking rate Q.
struct SinkRow {
  float T = 1.0f, H = 0.0f, W = 0.0f, A = 0.0f, Q = 0.0f, Wa = 0.0f, Wb = 0.0f;
  bool wave_wave = false;
};

SinkRow sink_row(Model& m, SinkConstants& c, int i, int p, int j, float om, float f) {
  GLOBAL& w = m.wave;
  SinkRow r;
  if (i >= 2) r.T = w.T13(i - 1, j);
  else r.T = w.DMAX1 < 0.01f ? 1.0f : w.TP;
  float rf = w.twopi / r.T / om;
  if (w.iwind > 0) {
    r.W = std::sqrt(w.U10(i, j) * w.U10(i, j) + w.V10(i, j) * w.V10(i, j));
    w.WDIR = std::atan2(w.V10(i, j), w.U10(i, j));
    w.WSPD = r.W;
  } else {
    r.W = w.WSPD;
  }
  if (r.W > 0.1f) rf = w.twopi / (r.T + 1.0f) / om;
  if (w.nonln == 1) {
    if (r.W > 0.1f) c.cw1 = 1.5f * c.cw1base;
    const float rr = std::min(c.rL, rf), dd = w.D1(i, j);
    const float mf = std::min(std::tanh((dd / 100.0f) * (dd / 100.0f)),
                              std::cosh(std::min(9.424f, std::fabs(dd) * om * om / w.g)) / 6200.0f);
    const float r12 = std::pow(rr, 12.0f);
    r.Wa = c.aC * r12 * mf * mf;
    r.Wb = c.aD * r12 * mf * mf;
    r.wave_wave = rf < c.rL;
  }
  r.H = i >= 2 ? w.H13(i - 1, j) : w.Hs;
  const float fm = std::min(1.0f, r.H / (std::fabs(w.D1(i, j)) + 0.01f));
  r.A = w.imud >= 0 ? w.AMUD(i, j) * fm : std::sqrt(2.0f * w.AMUD(i, j) / om) * fm;
  const int code = w.IJB(i, j);
  switch (w.iwvbk) {
    case 1: WVBRK1(m, r.Q, code, i, p, j, f); break;
    case 2: WVBRK2(m, r.Q, code, i, p, j); break;
    case 3: WVBRK3(m, r.Q, code, i, p, j); break;
    case 4: WVBRK4(m, r.Q, code, i, p, j); break;
    default: WVBRK(m, r.Q, code, i, p, j, w.U1(i, j), w.V1(i, j), f); break;
  }
  return r;
}

// The wave of bin k at the faces of the cell that the sinks take.
struct SinkBin {
  int k = 1, ifr = 1;
  float thk = 0.0f;           // direction of the bin
  float Cs = 0.0f, Cgs = 0.0f;  // phase and group speed at the south face
  float kbar = 0.0f, cgbar = 0.0f, kbarh = 0.0f, nr = 0.0f;
};

// The sink sum S of bin k of row j; the upwind action SCP(j, k) may be raised to the
// wind-sea floor.
float sink_sum(GLOBAL& w, const SinkConstants& c, const SinkRow& r, const SinkBin& b, int i, int j, float om,
               float h) {
  const int k = b.k;
  const float W = r.W, dd = w.D1(i, j);
  const float cwd = std::cos(w.WDIR - b.thk);

  // Whitecapping by the steepness of the bin's height against its wave length.
  const float Y0 = w.SCP(j, k);
  const float Hk = Y0 > 0.0f ? 2.0f * std::sqrt(om * Y0) : 0.0f;
  const float q = Hk / b.Cs;
  float Wc = std::pow(q, 1.5f) * b.Cgs * c.cw2 *
             std::min(2.0f, (1.0f + 0.3f * W) / std::sqrt(b.Cgs * b.Cgs + 0.1f + W * (W + 2.0f * b.Cgs * cwd))) /
             std::tanh(b.kbarh);

  // Wind input and the wind-sea floor (not in the backward sweep).
  float Win = 0.0f;
  if (w.ibwd == 0) {
    Wc /= 1.0f + 5.0f * std::tanh(w.HSG(j));
    if (W >= 0.1f) {
      float v = cwd * c.wr - b.Cgs;
      if (dd < 5.0f) v *= 2.0f - std::tanh(dd / 2.0f);
      float Pw = std::max(0.0f, v);
      if (w.nonln == 1) Pw = std::max(1.0f, Pw);
      const float ur = W > b.Cgs ? W / b.Cgs : 1.0f;
      Win = c.cw1 * Pw * std::log10(ur) / ur;
      if (i >= 2)
        Win *= std::pow(std::cos((w.DBIG(j) - w.WDIR) / 2.0f) * std::cos((w.WDIR - b.thk) / 2.0f), 10.0f) /
               (0.8f + 0.5f * (1.0f - std::tanh(dd / 5.0f)) + 3.0f * std::tanh(w.HSG(j)));
      // Without a wind at the spectrum (Ps 0) there is no wind-sea shape to raise to.
      if (c.Ps > 0.0f) {
        float Ef = Pw * w.WDD(k) / ur / c.Ps * c.Fg;
        if (i >= 2 && w.D1(i - 1, j) < 0.1f) Ef = 0.0f;
        if (Ef > w.SCP(j, k)) w.SCP(j, k) = Ef;
      }
    }
  }

  // Bottom friction on the height of the row before; strong friction of long waves is
  // softened above 0.08.
  const float Hd = i >= 2 ? r.H / std::sqrt(h) : 0.01f;
  float cf = w.BFRIC(i, j);
  if (cf > 0.08f && Hd > 0.5f) cf = 0.08f + (cf - 0.08f) * (w.TP >= 8.0f ? 0.25f : 0.5f);
  const float sh = std::sinh(std::min(5.0f, b.kbarh));
  const float Df = Hd * c.cfric * cf / (sh * sh);

  Win *= std::sqrt(c.Fg);
  if (w.IPRPW == 3 && w.IJB(i, j) == 2) Win = Wc = 0.0f;
  if (W < 0.01f && w.ibwd == 0) Wc = 0.0f;

  const float Sm = w.imud >= 0 ? c.cmud * r.A / (b.Cs * b.Cs)
                               : b.cgbar * r.A * b.kbar * b.kbar /
                                     (std::sinh(std::min(5.0f, 2.0f * b.kbarh)) + 2.0f * b.kbarh);
  float S = Sm + Df - Win + std::max(r.Q, Wc);

  // Four-wave terms: in direction (shallow enough) and in frequency.
  if (r.wave_wave) {
    const float Y = w.SCP(j, k), Ye = Y + 1.0e-10f, nr = b.nr, nr4 = nr * nr * nr * nr;
    const float k3 = b.kbar * b.kbar * b.kbar;
    if (b.kbarh < w.pi) {
      const float El = k == KDIR ? Y : w.SCP(j, k - 1), Eh = k == w.ND ? Y : w.SCP(j, k + 1);
      const float tr = ((((2.0f * nr - 1.0f) * (2.0f * nr - 1.0f) * std::cosh(std::min(10.0f, 2.0f * b.kbarh)) + 1.0f) /
                         2.0f) / (nr * nr) - 1.0f) / nr / om;
      S -= r.Wa * k3 * tr * (El * El * El + Eh * Eh * Eh - 2.0f * Y * Y * Y) * nr4 / Ye;
    }
    const float Fl = b.ifr == 1 ? 0.0f : w.SI(j, b.ifr - 1, k);
    const float Fh = b.ifr == w.NF ? 0.0f : w.SI(j, b.ifr + 1, k);
    const float Fc = w.SI(j, b.ifr, k);
    S -= r.Wb * nr * k3 * (3.0f * Fh * Fh * Fh - Fl * Fl * Fl - 2.0f * Fc * Fc * Fc) * nr4 / Ye;
  }
  return S;
}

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

  SinkConstants sc(w, i, jstart, jend, om, df);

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
    const SinkRow sr = sink_row(m, sc, i, p, j, om, f);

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

      // Turning rates at the lower and upper direction faces, by current and depth,
      // damped for long waves under igrav.
      float F = 1.0f / dth;
      if (w.igrav > 0 && (w.igrav >= 2 || sc.nwall >= 2))
        F *= std::tanh(5.0f * f * sr.H * sr.H) * std::tanh(std::sqrt(g * sr.H) / (0.01f + sr.W));
      auto turning = [&](float th, float Rh, float kf) {
        const float s2 = std::sin(2.0f * th) / 2.0f, c = std::cos(th), s = std::sin(th);
        return F * (dUx * s2 / dxc - (s2 * dVy + c * c * dUy) / dy + s * s * dVx / dxc +
                    (s * Rh * dhx / dxc - c * Rh * dhy / dy) / kf);
      };
      const float Rm = turning(thm, Rhm, km), Rp = turning(thp, Rhp, kq);

      const SinkBin sb{k, ifr, thk, Cs, Cgs, kbar, cgbar, (km * h + kq * h) / 2.0f, (cgm + cgp) / (cm + cp)};
      const float S = sink_sum(w, sc, sr, sb, i, j, om, h);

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
    }
  }
}
