// Wave kinematics of a stretch: the dispersion relation with current and what the row
// system takes from it, the intrinsic frequencies of the cells at the solved and the
// previous row and the phase and group speeds at the corners of the cells.
//
// On a depth-uniform current U the absolute angular frequency W of a component of
// direction A is Doppler-shifted, W = sigma + k U_A, sigma^2 = g k tanh(k D), U_A the
// current along A. The current-free wave number starts from the explicit approximation
//   k0 D = x^2 / (1 - exp(-x^2.5))^0.4,  x = W sqrt(D / g),
// and the current is taken in by Newton steps on f(k) = (k U_A - W)^2 - g k tanh(k D),
// whose derivative 2 (k U_A - W) U_A - g tanh(k D) - g k D / cosh^2(k D) is evaluated at
// every iterate. The group speed is cg = c (1/2 + kD / sinh 2kD).
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "waves/wave_solution.h"

namespace {

constexpr float G = 9.806f;
// The width of the 60-degree edge of the current's crossing test, in |cos|.
constexpr float Q_EDGE = 1.0e-4f;

// The group speed factor n = cg / c; the argument of sinh capped at 10, the numerator
// not.
float group_factor(float kh) { return 0.5f + kh / std::sinh(std::min(2.0f * kh, 10.0f)); }

}  // namespace

void WCCG(float A, float D, float U, float V, float W, float& C, float& CG, float& SIG, float& WK) {
  const float q = std::cos(A - std::atan2(V, U));
  const float s = std::sqrt(U * U + V * V);
  const float ua = U * std::cos(A) + V * std::sin(A);

  const float x = W * std::sqrt(D / G);
  const float kh0 = x * x / std::pow(1.0f - std::exp(-std::pow(x, 2.5f)), 0.4f);
  const float k0 = kh0 / D;

  // A current crossing the wave at more than 60 degrees leaves the current-free wave. A
  // wave at 60 degrees to the current stands on that edge: with five direction bins the
  // two outer ones do, on either side of a current along the march. Round-off in the
  // current (a flow's alongshore speed of 1e-8 m/s) or in the bins' directions would
  // decide it one way for one of the two and the other way for its mirror image, and a
  // beach symmetric about its middle row would turn its waves to one side. The edge is
  // therefore held within Q_EDGE of |q| (some 0.007 degrees): a wave on it takes the
  // current, as one at exactly 60 degrees does.
  float k = k0;
  bool converged = true;
  if (s >= 0.01f && std::fabs(q) >= 0.5f - Q_EDGE) {
    const float ur = s * q;
    converged = false;
    float kk = k0;
    for (int step = 1; step <= 40; ++step) {
      const float r = kk * ur - W;
      const float kd = std::min(kk * D, 10.0f);
      const float t = std::tanh(kd), ch = std::cosh(kd);
      const float dfdk = 2.0f * r * ua - G * t - kk * G * D / (ch * ch);
      if (std::fabs(dfdk) < 1.0e-10f) break;
      const float knew = kk - (r * r - kk * G * t) / dfdk;
      if (std::fabs(knew - kk) / knew < 1.0e-5f) {
        k = knew;
        converged = true;
        break;
      }
      if (std::fabs(D * knew) >= 30.0f || D * knew <= 0.0f) break;
      kk = knew;
    }
  }

  auto current_free = [&] {
    SIG = W;
    WK = k0;
    C = W / k0;
    CG = C * group_factor(kh0);
  };
  if (k < 1.0e-5f || !converged) return current_free();
  const float kh = D * k;
  SIG = std::sqrt(G * k * std::tanh(std::min(kh, 10.0f)));
  C = SIG / k;
  CG = C * group_factor(kh);
  WK = k;
  // A current that carries the wave energy backwards, or holds it still, blocks it.
  if (ua + CG <= 0.0f) current_free();
}

void SGMA(Model& m, int i, int jstart, int jend, int ifr) {
  GLOBAL& w = m.wave;
  const float W = w.twopi * w.FCN(ifr);
  float c = 0.0f, cg = 0.0f, sig = 0.0f, wk = 0.0f;
  for (int j = jstart; j <= jend; ++j)
    for (int k = 1; k <= w.ND; ++k) {
      WCCG(w.DCM(k), std::max(w.D1(i, j), 0.01f), w.U1(i, j), w.V1(i, j), W, c, cg, sig, wk);
      w.SGMA1(j, k) = sig;
      w.WK2(j, ifr, k) = wk;
    }
  for (int j = jstart; j <= jend; ++j)
    for (int k = 1; k <= w.ND; ++k) {
      if (i == 1) {
        // The sea boundary has no row before it.
        w.SGMA0(j, k) = w.SGMA1(j, k);
        continue;
      }
      WCCG(w.DCM(k), std::max(w.D1(i - 1, j), 0.01f), w.U1(i - 1, j), w.V1(i - 1, j), W, c, cg, sig, wk);
      w.SGMA0(j, k) = sig;
    }
}

void VELOC(Model& m, int i, int jstart, int jend, float f) {
  GLOBAL& w = m.wave;
  const float W = w.twopi * f;
  auto dn = [&](int a, int b) { return std::max(w.DEP(a, b), 0.01f); };
  // The widths beyond the last row and the last cell are those of the last ones.
  auto dvx = [&](int a) { return w.DVARX(std::min(a, w.NI)); };
  auto dvy = [&](int b) { return w.DVARY(std::min(b, w.NJ)); };
  float c = 0.0f, cg = 0.0f, sig = 0.0f, wk = 0.0f;

  // Speeds at the corners of corner row b, position p of the stretch, on both corner lines.
  auto corners = [&](int p, int b) {
    for (int r = 1; r <= 2; ++r) {
      const int a = i + r - 1;
      for (int k = 1; k <= w.ND; ++k) {
        WCCG(w.DCM(k), dn(a, b), w.U(a, b), w.V(a, b), W, c, cg, sig, wk);
        w.CWK(p, r, k) = c;
        w.CGK(p, r, k) = cg;
      }
    }
  };
  corners(1, jstart);
  for (int p = 1; p <= jend - jstart + 1; ++p) {
    const int j = jstart + p - 1;
    corners(p + 1, j + 1);

    // The cell's mean wave: the period the previous row left in the cell.
    float Wm;
    if (i >= 2) Wm = w.twopi / w.T13(i - 1, j);
    else Wm = w.DMAX1 < 0.01f ? w.twopi / 1.0f : w.twopi / w.TP;
    const float d00 = dn(i, j), d10 = dn(i + 1, j), d01 = dn(i, j + 1), d11 = dn(i + 1, j + 1);
    const float sy = ((d10 + d00) - (d11 + d01)) / (dvy(j + 1) + w.DVARY(j));
    float dm = ((d11 + d01) + (d10 + d00)) * 0.25f;
    if (w.iaref == 1 && w.IJB(i, j) >= 4) dm = w.D1(i, j);
    if (w.ibref == 1 && w.D1(i, j) > 0.01f && w.D1(i + 1, j) <= 0.0f) dm = w.D1(i, j);
    w.DEPM(p) = std::max(dm, 0.01f);
    WCCG(w.DMNJ(j), w.DEPM(p), w.U1(i, j), w.V1(i, j), Wm, c, cg, sig, wk);
    w.SIGM(p) = sig;
    w.CMN(p) = c;
    w.WLMN(p) = w.twopi / wk;

    // Bed slope along the mean wave, positive where the depth decreases; none in the lee.
    if (w.IJB(i, j) > 5) {
      w.SLF(p) = 0.0f;
    } else {
      const float sx = ((d00 - d11) - d10 + d01) / (dvx(i + 1) + w.DVARX(i));
      w.SLF(p) = sx * std::cos(w.DMNJ(j)) + sy * std::sin(w.DMNJ(j));
    }
  }
}
