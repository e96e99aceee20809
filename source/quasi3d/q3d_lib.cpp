// Quasi-3D formulas: surface stress, vertical eddy viscosity, profiles and their
// closed-form depth integrals.
#include "quasi3d/q3d_lib.h"

#include <cmath>
#include <algorithm>
#include <cstddef>

#include "meteorological/met_cell_stress.h"
#include "model/model.h"
#include "utilities/math_lib.h"

namespace {

constexpr float WIND_PROFILE = 0.035355337f;  // wind factor of the profile evaluation
constexpr float WIND_FLOW = 0.0349215f;       // sqrt(1.25 / 1025), wind factor of the flow side

double beta_function(double a, double b) { return std::exp(std::lgamma(a) + std::lgamma(b) - std::lgamma(a + b)); }

}  // namespace

void SURFACE_WINDWAVE_STRESS(const Model& m, int i, float& tx, float& ty, float& us) {
  const FLOW_DEF& f = m.flow;
  const float g = f.GRAV;
  tx = ty = 0.0f;
  // Breaking waves: the dissipation the roller does not keep, and the roller's own.
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  if (m.tav.noptset >= RUNMODE_FLOW_WAVE_INLINE && w.WHGT.allocated() && w.WUNITX.allocated() && f.H(i) > 0.0f) {
    const float c = 0.5f * w.WHGT(i) / std::sqrt(2.0f) / f.H(i);
    const float ssr = w.SSR.allocated() ? w.SSR(i) : 0.0f;
    const float diss = w.WAVEDISS.allocated() ? w.WAVEDISS(i) : 0.0f;
    const float D = g * m.rol.ROL_EFFCOEF * m.rol.ROL_DISSCOEF * ssr + (1.0f - m.rol.ROL_EFFCOEF) * diss;
    const float tw = m.q3d.EDDYVERT_EFF * D / std::sqrt(g * f.H(i));
    tx = w.WUNITX(i) * tw * c;
    ty = w.WUNITY(i) * tw * c;
  }
  // Wind: the meteorological block holds the stress over the water density.
  float wx = 0.0f, wy = 0.0f;
  MET_CELL_STRESS_AT(m, i, wx, wy);
  tx += wx * f.RHOW;
  ty += wy * f.RHOW;
  us = std::sqrt(std::sqrt(tx * tx + ty * ty) / f.RHOW);
}

float Q3D_EDDYVERT_MEAN(const Model& m, float h, float ub, float us) {
  const Q3D_DEF& q = m.q3d;
  return (q.EDDYVERT_CEL * std::sqrt(m.flow.GRAV * h) + q.EDDYVERT_SHEAR * (ub + us)) * h + q.EDDYVERT_BASE;
}

void Q3D_EDDYVERT_BOTTOM_SLOPE(const Model& m, float h, float Hs, float eps, float& eb, float& s) {
  const Q3D_DEF& q = m.q3d;
  const float s2 = 2.0f * (eps - m.flow.VISKIN) / h;
  s = s2;
  if (Hs > 0.0f) {
    const float s1 = std::sqrt(m.flow.GRAV * h) * q.EDDYVERT_SLOPECOEF / (0.7071f * Hs / h) + q.EDDYVERT_SLOPEBASE;
    s = std::min(s1, s2);
  }
  eb = std::max(eps - 0.5f * s * h, 1.0e-6f);
}

void Q3D_FLOW_COEF_SURFQUAD(const Model& m, float h, float tsx, float tsy, float tbx, float tby, float eps,
                            float& ax, float& ay, float& bx, float& by) {
  const float q = h / (m.flow.RHOW * eps);
  ax = 0.5f * (tsx - tbx) * q;
  ay = 0.5f * (tsy - tby) * q;
  bx = tbx * q;
  by = tby * q;
}

void Q3D_FLOW_COEF_SURFLOG(const Model& m, float h, float tsx, float tsy, float tbx, float tby, float eb,
                           float s, float& Ax, float& Ay, float& Px, float& Py, float& Mx, float& My, float& C) {
  const float rs = m.flow.RHOW * s;
  Ax = (tsx - tbx) / rs;
  Ay = (tsy - tby) / rs;
  C = h * s / eb;
  Px = tbx / rs - Ax / C;
  Py = tby / rs - Ay / C;
  const float F = (1.0f + (std::log(1.0f + C) - 1.0f) * (1.0f + C)) / C;
  Mx = 0.5f * Ax + F * Px;
  My = 0.5f * Ay + F * Py;
}

void Q3D_VELPRO_SURFQUAD(std::span<const float> z, float U, float V, float ax, float ay, float bx, float by,
                         std::span<float> u, std::span<float> v) {
  for (std::size_t k = 0; k < z.size(); ++k) {
    const float q = z[k] * z[k] - 1.0f / 3.0f, l = z[k] - 0.5f;
    u[k] = U + ax * q + bx * l;
    v[k] = V + ay * q + by * l;
  }
}

void Q3D_VELPRO_SURFLOG(std::span<const float> z, float U, float V, float Ax, float Ay, float Px, float Py,
                        float Mx, float My, float C, std::span<float> u, std::span<float> v) {
  for (std::size_t k = 0; k < z.size(); ++k) {
    const float l = std::log(1.0f + C * z[k]);
    u[k] = U + Ax * z[k] + Px * l - Mx;
    v[k] = V + Ay * z[k] + Py * l - My;
  }
}

void Q3D_VELPRO_LOGLOGLIN(std::span<const float> z, float U, float V, float Tx, float Ty, float zb, float Wx,
                          float Wy, float zs, std::span<float> u, std::span<float> v) {
  if (z.empty()) return;
  const float zb1 = std::min(zb, z[0]);
  const float db = std::log(1.0f / zb1) - 1.0f, ds = 1.0f - std::log(1.0f / zs);
  // No surface roughness (no wind): no wind layer. A bed roughness that vanishes (at
  // rest its formula underflows) makes the bed factor uniform, its limit.
  const bool wind = zs > 0.0f && std::isfinite(ds);
  const bool bed = zb1 > 0.0f && std::isfinite(db);
  for (std::size_t k = 0; k < z.size(); ++k) {
    const float B = bed ? std::log(z[k] / zb1) / db : 1.0f;
    const float S = wind ? 1.0f + std::log((1.0f - z[k]) / zs) / ds : 0.0f;
    const float L = 2.0f * z[k] - 1.0f;
    u[k] = U * B + WIND_PROFILE * Wx * S + Tx * L;
    v[k] = V * B + WIND_PROFILE * Wy * S + Ty * L;
  }
}

void Q3D_VELPRO_POWPOWLIN(std::span<const float> z, float U, float V, float Tx, float Ty, float pb, float Wx,
                          float Wy, float ps, std::span<float> u, std::span<float> v) {
  const float fb = (pb + 1.0f) / pb, fs = (ps + 1.0f) / ps;
  // An unbounded surface exponent (no wind): no wind layer; an unbounded bed exponent:
  // the uniform limit of the bed law.
  const bool wind = std::isfinite(fs), bed = std::isfinite(fb);
  for (std::size_t k = 0; k < z.size(); ++k) {
    const float B = bed ? fb * std::pow(z[k], 1.0f / pb) : 1.0f;
    const float S = wind ? 1.0f - fs * std::pow(1.0f - z[k], 1.0f / ps) : 0.0f;
    const float L = 2.0f * z[k] - 1.0f;
    u[k] = U * B + WIND_PROFILE * Wx * S + Tx * L;
    v[k] = V * B + WIND_PROFILE * Wy * S + Ty * L;
  }
}

void Q3D_FLOW_DISP_SURFQUAD(float h, float ax, float ay, float bx, float by, float& Dxx, float& Dxy, float& Dyy) {
  Dxx = h * (4.0f / 45.0f * ax * ax + (2.0f * ax + bx) * bx / 12.0f);
  Dxy = h * (4.0f / 45.0f * ax * ay + (ax * by + ay * bx + bx * by) / 12.0f);
  Dyy = h * (4.0f / 45.0f * ay * ay + (2.0f * ay + by) * by / 12.0f);
}

void Q3D_FLOW_DISP_SURFLOG(float h, float Ax, float Ay, float Px, float Py, float Mx, float My, float C,
                           float& Dxx, float& Dxy, float& Dyy) {
  const float r = 1.0f / C, L = std::log(1.0f + C), mm = (1.0f + r) * L;
  const float Q1 = (1.0f - r * r) * L - 0.5f + r, Q2 = 1.0f - mm, Q3 = 2.0f + L * (mm - 2.0f - 2.0f * r);
  Dxx = h * (Ax * Ax / 3.0f + Mx * Mx - Mx * Ax + Q1 * Ax * Px + 2.0f * Q2 * Mx * Px + Q3 * Px * Px);
  Dxy = h * (Ax * Ay / 3.0f + Mx * My + Q2 * (Mx * Py + My * Px) + Q3 * Px * Py + 0.5f * Q1 * (Px * Ay + Ax * Py) -
             0.5f * (Mx * Ay + Ax * My));
  Dyy = h * (Ay * Ay / 3.0f + My * My - My * Ay + Q1 * Ay * Py + 2.0f * Q2 * My * Py + Q3 * Py * Py);
}

void Q3D_FLOW_DISP_LOGLOGLIN(float h, float U, float V, float Tx, float Ty, float zb, float Wx, float Wy, float zs,
                             float& Dxx, float& Dxy, float& Dyy) {
  const float c = WIND_FLOW;
  const float Db = std::log(zb) + 1.0f, Ds = std::log(zs) + 1.0f;
  const float K = 0.64493406f / (Db * Ds);
  const float cx = c * Wx, cy = c * Wy;
  Dxx = h * (Tx * Tx / 3.0f + U * U / (Db * Db) - Tx * U / Db + cx * cx / (Ds * Ds) + 2.0f * K * U * cx - cx * Tx / Ds);
  Dxy = h * (Tx * Ty / 3.0f + U * V / (Db * Db) + cx * cy / (Ds * Ds) + K * (cx * V + cy * U) -
             0.5f * ((Tx * V + U * Ty) / Db + (cx * Ty + cy * Tx) / Ds));
  Dyy = h * (Ty * Ty / 3.0f + V * V / (Db * Db) - V * Ty / Db + 2.0f * K * V * cy + cy * cy / (Ds * Ds) - cy * Ty / Ds);
}

void Q3D_FLOW_DISP_POWPOWLIN(float h, float U, float V, float Tx, float Ty, float pb, float Wx, float Wy, float ps,
                             float& Dxx, float& Dxy, float& Dyy) {
  const float c = WIND_FLOW;
  // An unbounded exponent (no roughness) makes its layer uniform, and the overlap 0.
  const float G = std::isfinite(pb) && std::isfinite(ps)
                      ? static_cast<float>(((pb + 1.0) * (ps + 1.0) * beta_function(1.0 / pb + 1.0, 1.0 / ps + 1.0) -
                                            double(pb) * ps) /
                                           (double(pb) * ps))
                      : 0.0f;
  const float eb = 1.0f / ((2.0f + pb) * pb), es = 1.0f / ((2.0f + ps) * ps);
  const float lb = 1.0f / (2.0f * pb + 1.0f), ls = 1.0f / (2.0f * ps + 1.0f);
  const float cx = c * Wx, cy = c * Wy;
  // The bed and wind layers overlap by -G: the wind layer lies under the surface.
  Dxx = h * (Tx * Tx / 3.0f + U * U * eb + cx * cx * es + 2.0f * (Tx * U * lb + cx * Tx * ls - cx * U * G));
  Dxy = h * (Tx * Ty / 3.0f + U * V * eb + cx * cy * es + (Tx * V + U * Ty) * lb + (cx * Ty + Tx * cy) * ls -
             (U * cy + V * cx) * G);
  Dyy = h * (Ty * Ty / 3.0f + V * V * eb + cy * cy * es + 2.0f * (Ty * V * lb + cy * Ty * ls - cy * V * G));
}

void Q3D_SED_SURFQUAD(float h, float ax, float ay, float bx, float by, float ca, float ws, float eps_s, float& Sx,
                      float& Sy) {
  const double sg = double(h) * ws / (eps_s > 0.0f ? double(eps_s) : 1.0e-6);
  double x3 = 0.0, x4 = 0.0;  // the two moments, already times exp(-sigma)
  if (std::fabs(sg) < 1.0e-2) {
    x3 = -sg / 12.0 + sg * sg * 2.0 / 45.0 - sg * sg * sg / 72.0;
    x4 = -sg / 12.0 + sg * sg / 24.0 - sg * sg * sg / 80.0;
  } else {
    const double e = std::exp(-sg), em = -std::expm1(-sg);  // e^-sigma, 1 - e^-sigma
    x4 = em / (sg * sg) - (1.0 + e) / (2.0 * sg);
    x3 = 2.0 * em / (sg * sg * sg) - 2.0 * e / (sg * sg) - (2.0 * e + 1.0) / (3.0 * sg);
  }
  Sx = static_cast<float>((bx * x4 + ax * x3) * ca);
  Sy = static_cast<float>((by * x4 + ay * x3) * ca);
}

void Q3D_FLOW_UDS_SURFQUAD(float ax, float ay, float bx, float by, float& dus, float& dvs) {
  dus = 2.0f / 3.0f * ax + 0.5f * bx;
  dvs = 2.0f / 3.0f * ay + 0.5f * by;
}

void Q3D_FLOW_UDS_SURFLOG(float Ax, float Ay, float Px, float Py, float Mx, float My, float C, float& dus,
                          float& dvs) {
  const float L = std::log(1.0f + C);
  dus = Ax + Px * L - Mx;
  dvs = Ay + Py * L - My;
}

void Q3D_FLOW_UDS_LOGLOGLIN(float U, float V, float Tx, float Ty, float zb, float Wx, float Wy, float zs,
                            float& dus, float& dvs) {
  const float Lb = std::log(zb), Ls = std::log(zs);
  // A roughness that vanishes (its formula underflows) leaves its layer uniform: no
  // deviation at the surface, the limit of both terms.
  const float b = std::isfinite(Lb) ? Lb / (Lb + 1.0f) - 1.0f : 0.0f;
  const float s = std::isfinite(Ls) ? 1.0f + (-11.511568f - Ls) / (Ls + 1.0f) : 0.0f;
  dus = U * b + Tx + WIND_FLOW * Wx * s;
  dvs = V * b + Ty + WIND_FLOW * Wy * s;
}

void Q3D_FLOW_UDS_POWPOWLIN(float U, float V, float Tx, float Ty, float pb, float Wx, float Wy, float& dus,
                            float& dvs) {
  dus = U / pb + Tx + WIND_FLOW * Wx;
  dvs = V / pb + Ty + WIND_FLOW * Wy;
}

namespace {

// The weight x cosh(x z) / sinh(x), x = 2 k h, of the wave orbital motion over the
// depth: its moments R1 = int w z dz = 1 - Rm and int w z^2 dz = 1 + 2/x^2 - 2 Ch/(x Sh),
// with Rm = (Ch - 1)/(x Sh). x is capped at 20; a small x takes the series, where the
// closed forms cancel.
struct WaveWeight {
  double x, Rm, z2;  // z2 = int w z^2 dz - 1/3
};
WaveWeight wave_weight(float k, float h) {
  WaveWeight w{};
  w.x = std::min(2.0 * double(k) * h, 20.0);
  const double x = w.x, x2 = x * x;
  if (x < 1.0e-2) {
    w.Rm = 0.5 - x2 / 24.0;
    w.z2 = x2 * 4.0 / 45.0 / 2.0;
  } else {
    const double ch = std::cosh(x), sh = std::sinh(x);
    w.Rm = (ch - 1.0) / (x * sh);
    w.z2 = 2.0 / 3.0 + 2.0 / x2 - 2.0 * ch / (x * sh);
  }
  return w;
}

}  // namespace

void Q3D_FLOW_UDE_SURFQUAD(float h, float ax, float ay, float bx, float by, float k, float& due, float& dve) {
  // a (int w z^2 - 1/3) + b (int w z - 1/2).
  const WaveWeight w = wave_weight(k, h);
  due = static_cast<float>(ax * w.z2 + bx * (0.5 - w.Rm));
  dve = static_cast<float>(ay * w.z2 + by * (0.5 - w.Rm));
}

void Q3D_FLOW_UDE_SURFLOG(float h, float Ax, float Ay, float Px, float Py, float Mx, float My, float C, float k,
                          float& due, float& dve) {
  // ln(1 + C z) by its parabola at mid-depth, ln(1 + C/2) + q1 (z - 1/2) - q2 (z - 1/2)^2,
  // q1 = 2C/(2 + C), q2 = 2C^2/(2 + C)^2, whose weighted moments are 1/2 - Rm and
  // 1/4 + 2/x^2 - (Ch + 1)/(x Sh).
  const WaveWeight w = wave_weight(k, h);
  const double c = C, q1 = 2.0 * c / (2.0 + c), q2 = 2.0 * c * c / ((2.0 + c) * (2.0 + c));
  const double m2 = w.z2 + 1.0 / 3.0 - (1.0 - w.Rm) + 0.25;  // int w (z - 1/2)^2 dz
  const double lw = std::log1p(0.5 * c) + q1 * (0.5 - w.Rm) - q2 * m2;
  due = static_cast<float>(Ax * (1.0 - w.Rm) + Px * lw - Mx);
  dve = static_cast<float>(Ay * (1.0 - w.Rm) + Py * lw - My);
}

void Q3D_FLOW_UDE_LOGLOGLIN(float h, float U, float V, float Tx, float Ty, float zb, float Wx, float Wy, float zs,
                            float k, float& due, float& dve) {
  const double y = std::min(double(k) * h, 10.0), x = 2.0 * y;
  const double Lb = std::log(double(zb)), Ls = std::log(double(zs));
  // Bed layer: int w ln z dz = -Shi(x) / sinh(x), Shi(x) = (E1(x) - E1(-x)) / 2.
  double be = 0.0;
  if (std::isfinite(Lb) && y > 0.0) {
    const double shi = 0.5 * (double(E1X(float(x))) - double(E1X(float(-x))));
    be = (shi / std::sinh(x) + Lb) / (Lb + 1.0) - 1.0;
  }
  // Wind layer under the surface: a fit exact to second order in k h.
  const double we = std::isfinite(Ls) && y > 0.0
                        ? 0.035355337 * y * y / (-1.0 - Ls) * (0.5 / std::cosh(y) + 0.0556 * y / std::sinh(y))
                        : 0.0;
  // Linear term 2 z - 1: 1 - 2 Rm = 1 - tanh(y) / y.
  const double le = y > 0.0 ? 1.0 - std::tanh(y) / y : 0.0;
  due = static_cast<float>(Tx * le + Wx * we + U * be);
  dve = static_cast<float>(Ty * le + Wy * we + V * be);
}

void Q3D_FLOW_WAVCUR(const Model& m, float f, float dus, float dvs, float ex, float ey, float& Dxx, float& Dxy,
                     float& Dyy) {
  const float F = m.q3d.Q3D_WAVCUR_FAC;
  Dxx -= 2.0f * F * f * dus * ex;
  Dxy -= F * f * (dvs * ex + dus * ey);
  Dyy -= 2.0f * F * f * dvs * ey;
}

void Q3D_FLOW_NORMAL(float h, float U, float V, float fc, float zb, float ks, float& Tx, float& Ty) {
  const float G = 6.25f * (1.5f - 3.0f / (std::log(1.0f / zb) - 1.0f));
  const float sv = V < 0.0f ? -1.0f : 1.0f, su = U < 0.0f ? -1.0f : 1.0f;
  Tx = (std::fabs(V) * ks + 0.5f * sv * fc) * h * G;
  Ty = (-0.5f * su * fc - std::fabs(U) * ks) * h * G;
}
