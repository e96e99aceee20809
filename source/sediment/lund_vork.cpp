// Lund-VORK formulas: bed roughness from grains, mobile bed and ripples; wave and current
// friction factors and bed stresses; suspended load from a reference concentration and
// an exponential profile; bed load; and the cross-shore transport of the surf zone.
#include "sediment/lund_vork.h"
#include "sediment/sed_lib.h"

#include <algorithm>
#include <cmath>

namespace {

template <class R>
R floor_of(R x, R f) { return x > f ? x : f; }
template <class R>
R cap_of(R x, R c) { return x < c ? x : c; }

// Current friction factor 2 (kappa / (1 + ln(z/h)))^2 of roughness height z, at most 0.3.
template <class R>
R current_friction(R z, R h) {
  const R q = R(0.4) / (R(1) + std::log(z / h));
  return cap_of(R(2) * q * q, R(0.3));
}

// Wave friction factor exp(5.2 r^-0.194 - 5.98) with r = max(A/k, 1), at most 0.3.
template <class R>
R wave_friction(R A, R k) {
  const R r = floor_of(A / k, R(1));
  return cap_of(std::exp(R(5.2) * std::pow(r, R(-0.194)) - R(5.98)), R(0.3));
}

// Mixing factor of the ratio r of fall to shear velocity: a + b sin^2(pi/2 r) up to
// r = 1, c + e sin^2(pi/2 / r) above. pi/2 is the single-precision value.
template <class R>
R mixing_factor(R r, R a, R b, R c, R e) {
  if (r <= R(1)) {
    const R q = std::sin(R(1.5707964f) * r);
    return a + b * q * q;
  }
  const R q = std::sin(R(1.5707964f) / r);
  return c + e * q * q;
}

// Combined stress of a wave stress tw and a current stress tc at |cos phi| = c.
template <class R>
R combined_t(R tw, R tc, R c) { return std::sqrt(tw * tw + R(2) * tw * tc * c + tc * tc); }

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

template <class R>
void SHEARLUND(R g, R h, R U, R Uw, R T, R phi, R rhos, R rhow, R d50, LUND_STRESS_T<R>& st, int ibedform) {
  const R delta = rhos / rhow - R(1);
  const R A = Uw > R(0) ? Uw * T / R(6.2831855f) : R(0);

  // Wave ripples by the mobility number psi; none without an orbital excursion.
  R krw = 0;
  if (ibedform == 1 && Uw > R(0) && A > R(0)) {
    const R psi = Uw * Uw / (delta * g * d50);
    R eta = 0, lambda = 0;
    if (psi <= R(10)) {
      eta = R(0.22) * A;
      lambda = R(1.25) * A;
    } else if (psi < R(250)) {
      eta = R(2.8e-13) * std::pow(R(250) - psi, R(5)) * A;
      lambda = R(1.4e-6) * std::pow(R(250) - psi, R(2.5)) * A;
    }
    if (lambda > R(0)) krw = R(7.5) * eta * (eta / lambda);
  }
  // Current ripples of length 1000 d50 and height a seventh of it.
  R krc = 0;
  if (ibedform == 1 && U > R(0)) {
    const R lambda = R(1000) * d50, eta = lambda / R(7);
    krc = R(7.5) * eta * (eta / lambda);
  }

  // Mobile-bed roughness of waves and current.
  R kmw = 0;
  if (Uw > R(0) && T > R(0)) {
    const R x = std::log(Uw / (delta * g * T));
    R p;
    if (x < R(-5)) p = (R(0.03004) * x + R(1.62956)) * x + R(0.58184);
    else if (x < R(-3)) p = (R(0.1411) * x + R(2.70983)) * x + R(3.23319);
    else p = ((R(2.43875) * x + R(19.85308)) * x + R(56.02861)) * x + R(51.59618);
    kmw = A * std::exp(p);
  }
  R kmc = 0;
  if (U > R(0.001) && h >= R(0.001)) {
    const R x = std::log(U * U / (delta * g * h));
    R p;
    if (x < R(-4)) p = (R(0.0083) * x + R(1.269405)) * x - R(4.167248);
    else if (x < R(-1)) p = (R(0.022333) * x + R(1.376399)) * x - R(3.95803);
    else p = ((R(0.028461) * x + R(0.086438)) * x + R(1.461098)) * x - R(3.907731);
    kmc = h * std::exp(p);
  }

  // Friction factors of the total and the ripple-free roughness.
  R fc = 0, fc1 = 0, fw = 0, fw1 = 0;
  if (h > R(0)) {
    fc = current_friction((krc + kmc + R(2) * d50) / R(30), h);
    fc1 = current_friction((kmc + R(2) * d50) / R(30), h);
  }
  if (A > R(0)) {
    fw = wave_friction(A, krw + kmw + R(2) * d50);
    fw1 = wave_friction(A, kmw + R(2) * d50);
  }

  // Bed stresses; the mean wave stress is half the maximum.
  const R tauc = R(0.5) * rhow * fc * U * U, tauc1 = R(0.5) * rhow * fc1 * U * U;
  const R tauw = R(0.5) * rhow * fw * Uw * Uw, tauw1 = R(0.5) * rhow * fw1 * Uw * Uw;
  const R tauwm = R(0.25) * rhow * fw * Uw * Uw, tauwm1 = R(0.25) * rhow * fw1 * Uw * Uw;
  const R c = std::fabs(std::cos(phi));
  st.tauc = tauc;
  st.tauw = tauw;
  st.taucwm = combined_t(tauwm, tauc, c);
  st.taucwmax = combined_t(tauw, tauc, c);
  st.tauc1 = tauc1;
  st.taucwm1 = combined_t(tauwm1, tauc1, c);
  st.taucwmax1 = combined_t(tauw1, tauc1, c);
  st.fc = fc;
  st.fw = fw;
}

template <class R>
void SUSPLUND(R g, R h, R U, R Uw, R rhos, R rhow, R d, R ws, R dstar, const LUND_STRESS_T<R>& st, R Dw, R taucr,
              R& cR, R& eps, R& qs) {
  // Shear velocities and the mixing factors of current and waves.
  const R usc = std::sqrt(R(0.5) * st.fc * U * U);
  const R usw = std::sqrt(R(0.5) * st.fw * Uw * Uw);
  const R sc = usc > R(0) ? mixing_factor(ws / usc, R(0.4), R(3.5), R(1), R(2.9)) : R(0);
  const R sw = usw > R(0) ? mixing_factor(ws / usw, R(0.15), R(1.5), R(1), R(0.65)) : R(0);
  const R kappa = R(0.4);
  R ec = kappa * sc / R(6), ew = kappa * sw / R(9.42);
  if (st.tauc > R(0) && st.tauw > R(0)) {
    const R X = st.tauc / (st.tauc + st.tauw);
    const R sm = kappa * (X * sc + (R(1) - X) * sw);
    ec = sm / R(6);
    ew = sm / R(9.42);
  }
  // Depth-mean mixing coefficient of breaking, waves and current.
  eps = floor_of(h * std::cbrt((R(1.0e-6) * Dw + ew * ew * ew * st.tauw * usw + ec * ec * ec * st.tauc * usc) / rhow),
                 R(1.0e-6));

  // Reference concentration from the Shields numbers of the combined stresses.
  const R w = (rhos - rhow) * g * d;
  const R thcr = taucr / w, thm = st.taucwm / w, thmax = st.taucwmax / w;
  cR = thmax > R(0.2) * thcr ? R(0.0035) * std::exp(R(-0.3) * dstar) * thm * std::exp(R(-4.5) * thcr / thmax) : R(0);

  // Exponential concentration profile over the depth.
  qs = h > R(0) && eps > R(0) && ws > R(0) ? U * cR * (eps / ws) * (R(1) - std::exp(-ws * h / eps)) : R(0);
}

template <class R>
void BEDLUND(R g, R rhos, R rhow, const LUND_STRESS_T<R>& st, R taucr, R& qb) {
  qb = st.taucwmax1 > R(0.2) * taucr ? R(12) * std::sqrt(st.tauc1 / rhow) * st.taucwm1 *
                                           std::exp(R(-4.5) * taucr / st.taucwmax1) / ((rhos - rhow) * g)
                                     : R(0);
}

template void SHEARLUND<float>(float, float, float, float, float, float, float, float, float, LUND_STRESS_T<float>&,
                               int);
template void SHEARLUND<double>(double, double, double, double, double, double, double, double, double,
                                LUND_STRESS_T<double>&, int);
template void SUSPLUND<float>(float, float, float, float, float, float, float, float, float,
                              const LUND_STRESS_T<float>&, float, float, float&, float&, float&);
template void SUSPLUND<double>(double, double, double, double, double, double, double, double, double,
                               const LUND_STRESS_T<double>&, double, double, double&, double&, double&);
template void BEDLUND<float>(float, float, float, const LUND_STRESS_T<float>&, float, float&);
template void BEDLUND<double>(double, double, double, const LUND_STRESS_T<double>&, double, double&);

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
