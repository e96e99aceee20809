// Fractional transport capacity of Wu et al.: bed load and suspended load of each size
// class as if the bed were made of that class alone, with the critical stress
//   tau_ck = 0.03 (rho_s - rho) g d_k xi_k
// and the scale S_k = sqrt((s - 1) g d_k^3):
//   qb = 0.0053 S_k (tau'/tau_ck - 1)^2.2,  qs = 2.62e-5 S_k ((tau/tau_ck - 1) U / w_k)^1.74.
// With waves the bed load is the vector sum of the loads of the crest and trough
// half-cycles, each driven by its own combined wave-current stress.
//
// The capacity is the load over the discharge, rho_s (qb + qs) / (h U). Under waves the
// half-cycle bed load does not vanish with the current, so in quiet water that ratio
// grows like 1/U (a cell of a plane beach with a current of 1e-8 m/s took the cap of
// 200 kg/m^3 and lost 0.28 m of bed in half an hour). The formulas describe loads carried
// by a current; with waves the discharge takes the current as at least WU_MIN_CURRENT,
// which bounds the capacity by the waves' load over h WU_MIN_CURRENT and leaves every
// cell with a current above it as it was.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "schemes/computational.h"
#include "sediment/sed_capac.h"
#include "sediment/sed_lib.h"

namespace {

// The least current (m/s) by which a load under waves is turned into a capacity.
constexpr float WU_MIN_CURRENT = 0.1f;

// Half the angle between the current Uc and the combined velocity Ucw of a triangle
// with the orbital velocity Uw, from the semi-perimeter formula.
float half_angle(float Uc, float Uw, float Ucw) {
  const float sp = sed_floor(0.5f * (Uc + Ucw + Uw), sed_floor(Ucw, Uc));
  return std::asin(sed_cap(std::sqrt((sp - Uc) * (sp - Ucw) / ((Ucw + 1.0e-15f) * (Uc + 1.0e-15f))), 1.0f));
}

}  // namespace

void WUCAPAC(Model& m) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const FRIC_DEF& fr = m.fric;
  const WAVE_FLOWGRID_DEF& wv = m.wavfl;
  const int n = m.geo.NCELLS, nsed = s.NSED;
  const float g = f.GRAV, rho = f.RHOW, rhos = s.SEDIMENT_DENSITY, sg = s.SUBMERGED_GRAVITY;
  const float bb = s.BED_LOAD_SCALE_FACTOR, bs = s.SUSP_LOAD_SCALE_FACTOR, cmax = s.CONCENTRATION_CAPACITY_MAX;
  const float hq = 3.0f * f.HMIN;
  const bool waves = m.tav.noptset >= RUNMODE_FLOW_WAVE_INLINE;

  // Capacity and suspended fraction of class k from its loads per unit fraction.
  auto store = [&](int i, int k, float q, float qb, float qs) {
    s.CTSTARP(i, k) = sed_cap(rhos * (qb + qs) / q, cmax);
    s.RSK(i, k) = qs / (qb + qs + 1.0e-15f);
  };

#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    // A dry cell carries nothing.
    if (f.IWET(i) == 0) {
      for (int k = 1; k <= nsed; ++k) store(i, k, 1.0f, 0.0f, 0.0f);
      continue;
    }
    const float w = static_cast<float>(f.IWET(i));
    const float Uc = f.UV(i);
    const float q = sed_floor(f.H(i), hq) * Uc + 1.0e-15f;
    const float d50 = s.D50(i);

    if (!waves) {
      // Current alone: the grain part G of the friction bed stress drives the bed load.
      const float tb = fr.BSXY(i);
      const float G = std::pow(std::pow(d50, 0.166667f) / (20.0f * fr.COEFMAN(i)), 1.5f);
      for (int k = 1; k <= nsed; ++k) {
        const float dk = s.DIAM(k);
        const float tck = 0.03f * (rhos - rho) * g * dk * s.VARSIGMA(i, k);
        const float Sk = std::sqrt(sg * dk * dk * dk);
        const float Tb = sed_floor(G * tb / tck - 1.0f, 0.0f), Ts = sed_floor(tb / tck - 1.0f, 0.0f);
        const float qb = 0.0053f * bb * Sk * std::pow(Tb, 2.2f) * w;
        const float qs = 2.62e-5f * bs * Sk * w * std::pow(Ts * Uc / s.WSFALL(k), 1.74f);
        store(i, k, q, qb, qs);
      }
      continue;
    }

    // Waves and current: the discharge that carries the load takes the current as at
    // least WU_MIN_CURRENT.
    const float qw = sed_floor(f.H(i), hq) * std::max(Uc, WU_MIN_CURRENT);
    // Angle between them, the orbital excursion (at least 0.01 m) and the skin roughness
    // of d90.
    const float Uw = wv.WORBREP(i), T = wv.WPER(i), cd = fr.CFRICT(i);
    float phi = wv.WANG(i) - std::atan2(f.V(i), f.U(i));
    if (phi < 0.0f) phi += 6.2831855f;
    const float A = sed_floor(Uw * T / 6.2831855f, 0.01f);
    const float ks = 3.0f * s.D90(i);
    // Ripples of the wave excursion.
    const float lr = A / (1.0f + 0.00187f * (A / d50) * (1.0f - std::exp(-std::pow(0.0002f * A / d50, 1.5f))));
    const float er = 0.15f * lr * (1.0f - std::exp(-std::pow(5000.0f * d50 / A, 3.5f)));
    const float G = std::pow(sed_cap(std::pow(d50, 0.1666667f) / (20.0f * fr.COEFMAN(i)), 1.0f), 1.5f);
    // Friction factor of the combined flow, weighted by the share of the current.
    const float Rc = Uc * Uc / (1.0e-15f + Uc * Uc + 0.5f * Uw * Uw);
    const float fw = 0.237f * std::pow(A / ks, -0.52f);
    const float fcw = fw * (1.0f - Rc) + 2.0f * G * cd * Rc;
    // Crest and trough half-cycles with their mean square orbital velocities.
    const float Tc = 0.5f * T, Tt = T - Tc;
    const float thc = 3.1415927f * Tc / T, tht = 3.1415927f * Tt / T;
    const float uwc2 = 0.5f * Uw * Uw * std::fabs(1.0f + std::sin(2.0f * thc) / (12.0f * thc));
    const float uwt2 = 0.5f * Uw * Uw * std::fabs(-1.0f - std::sin(2.0f * tht) / (12.0f * tht));
    const float uwc = std::sqrt(uwc2), uwt = std::sqrt(uwt2);
    const float ucwc2 = uwc2 + Uc * Uc + 2.0f * Uc * uwc * std::cos(phi);
    const float ucwt2 = uwt2 + Uc * Uc + 2.0f * Uc * uwt * std::cos(3.1415927f - phi);
    const float ucwc = std::sqrt(ucwc2), ucwt = std::sqrt(ucwt2);
    const float taucwc = rho * 0.5f * fcw * ucwc2, taucwt = rho * 0.5f * fcw * ucwt2;
    // Cosine of the angle between the crest and the trough transport directions.
    const float c2 = std::cos(2.0f * half_angle(Uc, uwc, ucwc) + 2.0f * half_angle(Uc, uwt, ucwt));
    // Stress of the suspended load with the ripple roughness.
    const float ksr = ks + 12.0f * er * er / lr;
    const float tauw = 0.05925f * rho * Uw * Uw * std::pow(A / ksr, -0.52f);
    const float tauc = rho * cd * Uc * Uc;
    const float taucw = std::sqrt(tauc * tauc + tauw * tauw + 2.0f * tauc * tauw * std::cos(phi));

    for (int k = 1; k <= nsed; ++k) {
      const float dk = s.DIAM(k);
      const float tck = 0.03f * (rhos - rho) * g * dk * s.VARSIGMA(i, k);
      const float Sk = std::sqrt(sg * dk * dk * dk);
      const float phc = 0.0053f * (Tc / T) * std::pow(sed_floor(taucwc / tck - 1.0f, 0.0f), 2.2f);
      const float pht = 0.0053f * (Tt / T) * std::pow(sed_floor(taucwt / tck - 1.0f, 0.0f), 2.2f);
      float phb = std::sqrt(sed_floor(phc * phc + pht * pht + 2.0f * phc * pht * c2, 0.0f));
      if (ISNANKIND(phb)) phb = 0.0f;
      const float qb = phb * Sk * bb * w;
      const float qs = 2.62e-5f * bs * Sk * w * std::pow(sed_floor(taucw / tck - 1.0f, 0.0f) * Uc / s.WSFALL(k), 1.74f);
      store(i, k, qw, qb, qs);
    }
  }
}
