// Lund-VORK formulas: bed roughness from grains, mobile bed and ripples; wave and current
// friction factors and bed stresses; suspended load from a reference concentration and
// an exponential profile; bed load; and the cross-shore transport of the surf zone.
#include "sediment/lund_vork.h"
#include "sediment/sed_lib.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float KAPPA = 0.4f;

// Current friction factor 2 (kappa / (1 + ln(z/h)))^2 of roughness height z, at most 0.3.
float current_friction(float z, float h) {
  const float q = KAPPA / (1.0f + std::log(z / h));
  return sed_cap(2.0f * q * q, 0.3f);
}

// Wave friction factor exp(5.2 r^-0.194 - 5.98) with r = max(A/k, 1), at most 0.3.
float wave_friction(float A, float k) {
  const float r = sed_floor(A / k, 1.0f);
  return sed_cap(std::exp(5.2f * std::pow(r, -0.194f) - 5.98f), 0.3f);
}

// Mixing factor of the ratio r of fall to shear velocity: a + b sin^2(pi/2 r) up to
// r = 1, c + e sin^2(pi/2 / r) above.
float mixing_factor(float r, float a, float b, float c, float e) {
  if (r <= 1.0f) {
    const float q = std::sin(1.5707964f * r);
    return a + b * q * q;
  }
  const float q = std::sin(1.5707964f / r);
  return c + e * q * q;
}

// Combined stress of a wave stress tw and a current stress tc at |cos phi| = c.
float combined(float tw, float tc, float c) { return std::sqrt(tw * tw + 2.0f * tw * tc * c + tc * tc); }

// The undertow and crest-zone loads of the two undertow forms, from the undertow velocity
// Ur, the trough depth ht and the height hw of the crest zone.
void undertow_loads(float Ur, float ht, float hw, float rhos, float rhow, float d, float ws, float fc, float taucr,
                    float taucwm1, float taucwmax1, float cR, float eps, float& qsu, float& qsc, float& qbu) {
  const float Uc = Ur * ht / hw;
  const float e = eps / ws;
  qsu = Ur * cR * e * (1.0f - std::exp(-ws * ht / eps));
  qsc = 2.0f * Uc * cR * e * std::exp(-ws * ht / eps) * std::sinh(sed_cap(0.5f * hw * ws / eps, 10.0f));
  if (taucwmax1 > 0.0f) {
    const float theta = taucwm1 / ((rhos - rhow) * 9.81f * d);
    qbu = 12.0f * std::sqrt(0.5f * fc) * d * Ur * theta * std::exp(-4.5f * taucr / taucwmax1);
  } else {
    qbu = 0.0f;
  }
}

}  // namespace

void SHEARLUND(float g, float h, float U, float Uw, float T, float phi, float rhos, float rhow, float d50,
               LUND_STRESS& st) {
  const float delta = rhos / rhow - 1.0f;
  const float A = Uw > 0.0f ? Uw * T / 6.2831855f : 0.0f;

  // Wave ripples by the mobility number psi; none without an orbital excursion.
  float krw = 0.0f;
  if (Uw > 0.0f && A > 0.0f) {
    const float psi = Uw * Uw / (delta * g * d50);
    float eta = 0.0f, lambda = 0.0f;
    if (psi <= 10.0f) {
      eta = 0.22f * A;
      lambda = 1.25f * A;
    } else if (psi < 250.0f) {
      eta = 2.8e-13f * std::pow(250.0f - psi, 5.0f) * A;
      lambda = 1.4e-6f * std::pow(250.0f - psi, 2.5f) * A;
    }
    if (lambda > 0.0f) krw = 7.5f * eta * (eta / lambda);
  }
  // Current ripples of length 1000 d50 and height a seventh of it.
  float krc = 0.0f;
  if (U > 0.0f) {
    const float lambda = 1000.0f * d50, eta = lambda / 7.0f;
    krc = 7.5f * eta * (eta / lambda);
  }

  // Mobile-bed roughness of waves and current.
  float kmw = 0.0f;
  if (Uw > 0.0f && T > 0.0f) {
    const float x = std::log(Uw / (delta * g * T));
    float p;
    if (x < -5.0f) p = (0.03004f * x + 1.62956f) * x + 0.58184f;
    else if (x < -3.0f) p = (0.1411f * x + 2.70983f) * x + 3.23319f;
    else p = ((2.43875f * x + 19.85308f) * x + 56.02861f) * x + 51.59618f;
    kmw = A * std::exp(p);
  }
  float kmc = 0.0f;
  if (U > 0.001f && h >= 0.001f) {
    const float x = std::log(U * U / (delta * g * h));
    float p;
    if (x < -4.0f) p = (0.0083f * x + 1.269405f) * x - 4.167248f;
    else if (x < -1.0f) p = (0.022333f * x + 1.376399f) * x - 3.95803f;
    else p = ((0.028461f * x + 0.086438f) * x + 1.461098f) * x - 3.907731f;
    kmc = h * std::exp(p);
  }

  // Friction factors of the total and the ripple-free roughness.
  float fc = 0.0f, fc1 = 0.0f, fw = 0.0f, fw1 = 0.0f;
  if (h > 0.0f) {
    fc = current_friction((krc + kmc + 2.0f * d50) / 30.0f, h);
    fc1 = current_friction((kmc + 2.0f * d50) / 30.0f, h);
  }
  if (A > 0.0f) {
    fw = wave_friction(A, krw + kmw + 2.0f * d50);
    fw1 = wave_friction(A, kmw + 2.0f * d50);
  }

  // Bed stresses; the mean wave stress is half the maximum.
  const float tauc = 0.5f * rhow * fc * U * U, tauc1 = 0.5f * rhow * fc1 * U * U;
  const float tauw = 0.5f * rhow * fw * Uw * Uw, tauw1 = 0.5f * rhow * fw1 * Uw * Uw;
  const float tauwm = 0.25f * rhow * fw * Uw * Uw, tauwm1 = 0.25f * rhow * fw1 * Uw * Uw;
  const float c = std::fabs(std::cos(phi));
  st.tauc = tauc;
  st.tauw = tauw;
  st.taucwm = combined(tauwm, tauc, c);
  st.taucwmax = combined(tauw, tauc, c);
  st.tauc1 = tauc1;
  st.taucwm1 = combined(tauwm1, tauc1, c);
  st.taucwmax1 = combined(tauw1, tauc1, c);
  st.fc = fc;
  st.fw = fw;
}

void SUSPLUND(float g, float h, float U, float Uw, float rhos, float rhow, float d, float ws, float dstar,
              const LUND_STRESS& st, float Dw, float taucr, float& cR, float& eps, float& qs) {
  // Shear velocities and the mixing factors of current and waves.
  const float usc = std::sqrt(0.5f * st.fc * U * U);
  const float usw = std::sqrt(0.5f * st.fw * Uw * Uw);
  const float sc = usc > 0.0f ? mixing_factor(ws / usc, 0.4f, 3.5f, 1.0f, 2.9f) : 0.0f;
  const float sw = usw > 0.0f ? mixing_factor(ws / usw, 0.15f, 1.5f, 1.0f, 0.65f) : 0.0f;
  float ec = KAPPA * sc / 6.0f, ew = KAPPA * sw / 9.42f;
  if (st.tauc > 0.0f && st.tauw > 0.0f) {
    const float X = st.tauc / (st.tauc + st.tauw);
    const float sm = KAPPA * (X * sc + (1.0f - X) * sw);
    ec = sm / 6.0f;
    ew = sm / 9.42f;
  }
  // Depth-mean mixing coefficient of breaking, waves and current.
  eps = sed_floor(h * std::cbrt((1.0e-6f * Dw + ew * ew * ew * st.tauw * usw + ec * ec * ec * st.tauc * usc) / rhow),
                 1.0e-6f);

  // Reference concentration from the Shields numbers of the combined stresses.
  const float w = (rhos - rhow) * g * d;
  const float thcr = taucr / w, thm = st.taucwm / w, thmax = st.taucwmax / w;
  cR = thmax > 0.2f * thcr ? 0.0035f * std::exp(-0.3f * dstar) * thm * std::exp(-4.5f * thcr / thmax) : 0.0f;

  // Exponential concentration profile over the depth.
  qs = h > 0.0f && eps > 0.0f && ws > 0.0f ? U * cR * (eps / ws) * (1.0f - std::exp(-ws * h / eps)) : 0.0f;
}

void BEDLUND(float g, float rhos, float rhow, const LUND_STRESS& st, float taucr, float& qb) {
  qb = st.taucwmax1 > 0.2f * taucr ? 12.0f * std::sqrt(st.tauc1 / rhow) * st.taucwm1 *
                                         std::exp(-4.5f * taucr / st.taucwmax1) / ((rhos - rhow) * g)
                                   : 0.0f;
}

void CROSSMEAN(float h, float Hs, float T, float L, float Qb, float rhos, float rhow, float d, float ws, float fc,
               float taucr, float taucwm1, float taucwmax1, float cR, float eps, float& qsu, float& qsc, float& qbu) {
  qsu = qsc = qbu = 0.0f;
  const float Hrms = Hs / 1.4142135f;
  const float ht = h - 0.5f * Hrms;
  if (!(ht > 0.0f) || !(T > 0.0f) || !(L > 0.0f)) return;
  const float C = L / T;
  const float Ur = 0.596448f * Hrms * Hrms / (C * ht) + 0.0896f * C * (0.78f * h) * Qb / ht;
  if (!(Ur >= 1.0e-4f)) return;
  undertow_loads(Ur, ht, Hrms, rhos, rhow, d, ws, fc, taucr, taucwm1, taucwmax1, cR, eps, qsu, qsc, qbu);
}

void CROSSMEAN_ROL(float h, float H, float T, float L, float R, float rhos, float rhow, float d, float ws, float fc,
                   float taucr, float taucwm1, float taucwmax1, float cR, float eps, float& qsu, float& qsc,
                   float& qbu) {
  qsu = qsc = qbu = 0.0f;
  const float ht = h - 0.5f * H;
  if (!(ht > 0.0f) || !(T > 0.0f) || !(L > 0.0f)) return;
  const float C = L / T;
  const float Ur = 0.596448f * H * H / (C * ht) + 1.12f * R / ht;
  if (!(Ur >= 1.0e-4f)) return;
  undertow_loads(Ur, ht, H, rhos, rhow, d, ws, fc, taucr, taucwm1, taucwmax1, cR, eps, qsu, qsc, qbu);
}

void ASYMMETRY(float g, float h, float Hrms, float T, float Uwr, float rhos, float rhow, float d, float fw, float taucr,
               float taucwm1, float taucwmax1, float& qa) {
  const float urs = g * Hrms * T * T / (h * h);
  float r;
  if (urs < 290.0f) {
    const float x = urs / 10.0f;
    r = 0.049211383f + 0.046810836f * x - 0.0050567635f * x * x + 0.00028412385f * x * x * x -
        7.9351275e-6f * x * x * x * x + 8.6494616e-8f * x * x * x * x * x;
  } else if (urs < 2000.0f) {
    const float x = urs / 100.0f;
    r = 0.24426563f + 0.0023223518f * x - 0.0009955405f * x * x + 9.043785e-5f * x * x * x -
        3.6777149e-6f * x * x * x * x + 5.6885128e-8f * x * x * x * x * x;
  } else {
    r = 0.21f;
  }
  if (!(taucwmax1 > 0.0f)) {
    qa = 0.0f;
    return;
  }
  const float theta = taucwm1 / ((rhos - rhow) * g * d);
  qa = 6.0f * std::sqrt(0.5f * fw) * d * 2.0f * (1.0f - 0.4f * Hrms / h) * Uwr * r * theta *
       std::exp(-4.5f * taucr / taucwmax1);
}

void BRWRATIO(float h, float H, float gamma, float& Qb) {
  const float q = H / (gamma * h);
  const float b = q * q;
  if (b < 0.13f) {
    Qb = 0.0f;
  } else if (b < 1.0f) {
    const double bd = b;
    const double high = 0.9925638881 * bd * bd * bd - 1.420121016 * bd * bd * bd * bd + 0.5046975858 * bd * bd * bd * bd * bd;
    Qb = static_cast<float>(0.028625855f - 0.40087873f * b + 1.2953117f * b * b + high);
  } else {
    Qb = 1.0f;
  }
}
