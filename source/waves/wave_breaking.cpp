// Depth-induced breaking of the cell (i, j) at position p of the solved stretch: the
// rate Q (1/s) at which breaking takes wave energy, judged from the significant height
// Hs = HSB(j) the row had at the row solved before, and the cell's dissipation DISS
// (negative, m^3/s^3 per unit density) and breaking flag IBR. Hrms = Hs / sqrt(2).
//
// Two models march a breaker height Hb along the bed slope: over the half step b on
// either side of the cell the breaker height falls from Hb + b to Hb - b, and the
// energy of the waves in a Rayleigh field that are higher than the lowered limit is
// lost over the travel time of the step,
//   Q = (P(t2) - P(t1)) / (1 - P(t1)) c / dxc,  t = (1.6 H / Hs)^2,
//   P(t) = (1 + pi/4 t) exp(-pi/4 t)  (the energy share above H).
// The others take the depth-limited height of the wave formulas and a random-wave
// bore model (Battjes and Janssen 1978, Janssen and Battjes 2007), or the bore model
// of Thornton and Guza with the breaker height 0.6 tanh(kd) / k.
//
// Wherever a routine stores a dissipation it is -(g/8) Q Hrms^2 with the Q it returns.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "waves/wave_lib.h"
#include "waves/wave_solution.h"

namespace {

constexpr float G = 9.806f;

float energy_above(float t) { return t > 25.0f ? 0.0f : (1.0f + 0.7853982f * t) * std::exp(-0.7853982f * t); }

// The two-edge rate of a breaker height hb lowered by 2 b over the step.
float two_edge_rate(const GLOBAL& w, int p, float hs, float hb, float b) {
  if (!(hs > 0.0f)) return 0.0f;
  const float a1 = 1.6f * (hb + b) / hs, a2 = 1.6f * (hb - b) / hs;
  const float p1 = energy_above(a1 * a1), p2 = energy_above(a2 * a2);
  if (!(1.0f - p1 > 0.0f)) return 0.0f;
  return (p2 - p1) / (1.0f - p1) * w.CMN(p) / w.DXSTEP;
}

void clear_cell(GLOBAL& w, int i, int j) {
  w.DISS(i, j) = 0.0f;
  w.IBR(i, j) = 0;
}

}  // namespace

void WVBRK(Model& m, float& Q, int /*ityp*/, int i, int p, int j, float u, float v, float /*f*/) {
  GLOBAL& w = m.wave;
  Q = 0.0f;
  clear_cell(w, i, j);
  const float s = w.SLF(p);
  if (s < 0.0f) return;
  const float hs = w.HSB(j), hrms = hs / 1.4142135f;
  // A current against the waves lowers the breaker height (by the current's Froude-like
  // measure r).
  float e = 1.0f;
  if (u < 0.0f) {
    const float r = std::sqrt(u * u + v * v) * w.XL0 * std::pow(s, 0.25f) / (96.15763f * w.TP * w.TP * w.TP);
    if (r < 0.0005f) e = 1.0f;
    else if (r < 0.0024f) e = 1.13f - 260.0f * r;
    else e = 0.506f;
  }
  // Goda's limit on a slope s.
  const float wf = 1.0f + 15.0f * std::pow(s, 1.333333f);
  const float z = std::exp(-4.712389f * w.DEPM(p) * wf / w.XL0);
  const float hb = 0.17f * w.XL0 * (1.0f - z) * e;
  const float b = 0.1275f * w.pi * w.DXSTEP * wf * s * z * e;
  Q = two_edge_rate(w, p, hs, hb, b);
  if (Q > 1.0e-10f) {
    w.DISS(i, j) = -0.125f * G * Q * hrms * hrms;
    w.IBR(i, j) = 1;
  }
}

void WVBRK1(Model& m, float& Q, int ityp, int i, int p, int j, float /*f*/) {
  GLOBAL& w = m.wave;
  Q = 0.0f;
  clear_cell(w, i, j);
  const float L = w.WLMN(p);
  if (L <= 0.0f || w.ibwdbrk == 1 || ityp >= 6) return;
  const float hs = w.HSB(j), hrms = hs / 1.4142135f;
  // Miche's limit with a breaker index rising with the slope.
  const float s = w.SLF(p);
  const float gamma = s <= 0.1f ? 0.8f + 5.0f * s : 1.3f;
  const float x = std::min(7.14f * gamma * w.DEPM(p) / L, 10.0f);
  const float hmax = 0.14f * L * std::tanh(x);
  // A row that broke at the row before goes on breaking below the limit.
  if (hmax >= hrms && w.IBR(std::max(i - 1, 1), j) == 0) return;
  const float ch = std::cosh(x);
  const float b = 0.5f * s * w.DXSTEP * gamma / (ch * ch);
  Q = two_edge_rate(w, p, hs, hmax, b);
  w.DISS(i, j) = -0.125f * G * Q * hrms * hrms;
  w.IBR(i, j) = 1;
}

void WVBRK3(Model& m, float& Q, int /*ityp*/, int i, int p, int j) {
  GLOBAL& w = m.wave;
  Q = 0.0f;
  clear_cell(w, i, j);
  const float k = w.twopi / w.WLMN(p);
  if (k < 0.0f) return;
  const float hs = w.HSB(j), hrms = hs / 1.4142135f;
  const float d = w.DEPM(p);
  const float hb = 0.6f * std::tanh(k * d) / k;
  const float rr = hrms / hb;
  const float D = 0.02116f * k * std::sqrt(G * k / std::tanh(k * d)) * (std::pow(hrms, 5.0f) / (hb * hb)) *
                  (1.0f - std::pow(1.0f + rr * rr, -2.5f));
  Q = hs > 0.0f ? 8.0f * D / (G * hrms * hrms) : 0.0f;
  w.DISS(i, j) = -D;
  w.IBR(i, j) = D > 1.0e-6f ? 1 : 0;
}

namespace {

// The random-wave bore models on the depth-limited height; the backward sweep takes
// their rate and leaves the cell's dissipation and flag.
void random_wave_breaking(Model& m, float& Q, int ityp, int i, int p, int j, bool jb07) {
  GLOBAL& w = m.wave;
  Q = 0.0f;
  if (w.ibwd == 0) clear_cell(w, i, j);
  if (jb07 && (w.ibwdbrk == 1 || ityp >= 6)) return;
  const float k = w.twopi / w.WLMN(p);
  if (k < 1.0e-6f) return;
  float hmax = 0.0f;
  WAVE_HMAX(w.DEPM(p), w.SLF(p), k, hmax);
  const float hrms = w.HSB(j) / 1.4142135f, f = w.SIGM(p) / w.twopi;
  float qb = 0.0f, d = 0.0f, rate = 0.0f;
  int flag = 0;
  if (jb07) WAVEBREAK_JB07(w.DEPM(p), hmax, hrms, f, qb, d, flag, rate);
  else WAVEBREAK_BJ78(hmax, hrms, f, qb, d, flag, rate);
  Q = rate;
  if (w.ibwd == 0) {
    w.DISS(i, j) = d;
    w.IBR(i, j) = flag;
  }
}

}  // namespace

void WVBRK2(Model& m, float& Q, int ityp, int i, int p, int j) { random_wave_breaking(m, Q, ityp, i, p, j, false); }

void WVBRK4(Model& m, float& Q, int ityp, int i, int p, int j) { random_wave_breaking(m, Q, ityp, i, p, j, true); }
