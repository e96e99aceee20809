// Pressure correction of the implicit flow step.
//
// The corrected face fluxes must satisfy continuity for every wet cell:
//   A_i (w_new (P_i - P1_i) - w_old2 (P1_i - P2_i))/(g dt) + sum_k FLUX_ik = 0,
// with the weights 1 and 0 of the two-level scheme, 1 + theta/2 and theta/2 of the
// three-level one.
// A correction PP of P changes the velocity of a cell by -c dPP/dx (c = H APUAREAP /
// (1 - SUMU), the SIMPLEC response of the momentum equation) and the flux through face k
// by -ACOEF(k,i) (PP(nb) - PP(i)); linearising continuity in PP gives one symmetric
// system whose source is the volume imbalance of the predicted fluxes.
#include <algorithm>
#include <cmath>

#include "boundaries/bnd_terms.h"
#include "derivatives/der_lib.h"
#include "flow/flow_imp.h"
#include "flow/flow_imp_flux.h"
#include "model/model.h"
#include "utilities/omp_team.h"

namespace {

constexpr float DIAG_FLOOR = 1e-6f;     // floor of the momentum diagonal
constexpr float SUMU_FLOOR = 1e-6f;     // floor of 1 - SUMU
constexpr float OFFSET_MIN = 1e-6f;     // skewness offsets at most this large count as zero
constexpr float SKEW_SOURCE_FRACTION = 0.2f;  // share of the skewness flux taken into the source

// 1 - SUMU, floored: SUMU stays below 1 while the momentum diagonal has a negative
// linearised source and the relaxation is at most 1, but a positive source (or a
// rounding at the limit) must not turn the coefficients negative or infinite.
inline float one_minus_sumu(float sumu) { return std::max(1.0f - sumu, SUMU_FLOOR); }

// Skewness flux of an x-face (offset RPY, gradient DPPY) or a y-face (RPX, DPPX) of a
// joint cell, from the own cell's offset when it has one, else the neighbour's; the
// flux correction adds it, the source term takes it with the opposite sign. `written`
// tells whether either offset applies.
inline float joint_skew(const Model& m, const Array1<float>& DPP, const Array2<float>& R, int k, int i, int nb,
                        bool& written) {
  const int kk = m.geo.LLEC2LLEC(k, i);
  written = true;
  if (std::fabs(R(k, i)) > OFFSET_MIN) return m.flow.ACOEF(k, i) * DPP(i) * R(k, i);
  if (std::fabs(R(kk, nb)) > OFFSET_MIN) return -m.flow.ACOEF(k, i) * DPP(nb) * R(kk, nb);
  written = false;
  return 0.0f;
}

// Difference of the PP extrapolations to the face point of a polygon face, own side
// minus neighbour side.
inline float poly_skew(const Model& m, int k, int i, int nb) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const int kk = g.LLEC2LLEC(k, i);
  return f.ACOEF(k, i) * (f.DPPX(i) * g.RPX(k, i) + f.DPPY(i) * g.RPY(k, i) - f.DPPX(nb) * g.RPX(kk, nb) -
                          f.DPPY(nb) * g.RPY(kk, nb));
}

}  // namespace

void COEFSOURCESINK_PP(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const int nc = g.NCELLS;
  const float alpha = m.solv.RELAX(2);
  const Array2<float>& W = m.interp.FINTP;
  const bool slopes = f.SLOPEX.size() >= nc && f.SLOPEY.size() >= nc;
  const bool plain = !f.SKEWNESS_CORR_ON;  // the fluxes of FLOW_IMP_FLUX_NOSKEW

#pragma omp parallel num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
    // Velocity response of each cell to a pressure gradient, from the momentum system
    // still held in ACOEF and SP, and the surface-slope force of its assembly (the
    // levels and face values are those it was formed from).
#pragma omp for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      float A = 0.0f;
      for (int k = 1; k <= g.NCFACE(i); ++k) A += f.ACOEF(k, i);
      const float t = alpha * static_cast<float>(f.IWET(i)) / std::max(A - f.SP(i), DIAG_FLOOR);
      f.APUAREAP(i) = g.AREAP(i) * t;
      f.SUMU(i) = A * t;
      const float wet = static_cast<float>(f.IWET(i));
      float fx = 0.0f, fy = 0.0f;
      if (slopes) {
        fx = f.SLOPEX(i);
        fy = f.SLOPEY(i);
      } else {
        FLOW_DEPTH_SLOPE(m, i, fx, fy);
      }
      f.HU(i) = wet * (f.U(i) + f.APUAREAP(i) * fx);
      f.HV(i) = wet * (f.V(i) + f.APUAREAP(i) * fy);
    }
    // Coefficients of PP on every owned face, mirrored to the neighbour (symmetric);
    // without skewness terms the predicted flux of the face comes in the same pass.
#pragma omp for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      for (int j = 1; j <= g.NXYFACE(i); ++j) {
        const int k = g.KXYFACE(j, i);
        const int nb = g.CELL2CELL(k, i);
        const int kk = g.LLEC2LLEC(k, i);
        float a = 0.0f, F = 0.0f;
        if (f.IWET(i) * f.IWET(nb) != 0) {
          if (plain) F = FLOW_FACE_FLUX_PLAIN(m, k, i, nb);
          const float hk2 = f.HK(k, i) * f.HK(k, i);
          if (nb > nc) {
            a = f.APUAREAP(i) * hk2 * g.DS(k, i) / one_minus_sumu(f.SUMU(i)) / g.DN(k, i);
          } else {
            const float w = FLOW_CREST_DEGREE(f, k, i) > 0.0f ? FLOW_CREST_WEIGHT(m, k, i) : W(k, i);
            const float apf = w * f.APUAREAP(nb) + (1.0f - w) * f.APUAREAP(i);
            const float sumuf = w * f.SUMU(nb) + (1.0f - w) * f.SUMU(i);
            a = hk2 * g.DS(k, i) * apf / one_minus_sumu(sumuf) / g.DN(k, i);
          }
        }
        f.ACOEF(k, i) = a;
        f.ACOEF(kk, nb) = a;
        if (plain) {
          f.FLUX(k, i) = F;
          f.FLUX(kk, nb) = -F;
        }
      }
    }
  }

  // Predicted face fluxes with the skewness terms, then the prescribed fluxes of river
  // and cross-shore faces.
  if (!plain) FLOW_IMP_FLUX_SKEW(m);
  BNDFLUX(m);

  const bool three = m.time.TIME_ORDER != 1;
  const float wnew = three ? f.THETA_NEW : 1.0f;
  const bool skew = f.SKEWNESS_CORR_ON;
  Array2<float>& FCORR = f.FCORR;
#pragma omp parallel num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
    // Storage term and volume imbalance of the predicted fluxes. A correction PP changes
    // the stored volume by the weight of the new level times A PP/(g dt), so the
    // diagonal carries that weight as the imbalance does.
#pragma omp for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      f.SP(i) = wnew * f.SPPP0(i);
      float F = 0.0f;
      for (int k = 1; k <= g.NCFACE(i); ++k) F += f.FLUX(k, i);
      f.SU(i) = wnew * f.SPPP0(i) * (f.P(i) - f.P1(i)) + f.SSPP0(i) - F;
    }
    if (skew) {
      // The part of the correction flux a two-point difference misses on a skewed face,
      // from the PP gradient of the previous iteration, taken into the source: on the
      // faces between active cells only, those the flux correction gives a skewness
      // term. A boundary face's term would be water the solve balances and no face
      // carries, made or lost at every iteration.
#pragma omp for schedule(static)
      for (int p = 1; p <= g.NCELLSJOINT; ++p) {
        const int c = g.IDCELLJOINT(p);
        for (int k = 1; k <= g.NCFACE(c); ++k) FCORR(k, c) = 0.0f;
      }
#pragma omp for schedule(static)
      for (int i = 1; i <= g.NCELLSPOLY; ++i)
        for (int k = 1; k <= g.NCFACE(i); ++k) FCORR(k, i) = 0.0f;
#pragma omp for schedule(static)
      for (int p = 1; p <= g.NCELLSJOINT; ++p) {
        const int c = g.IDCELLJOINT(p);
        if (f.IWET(c) == 0) continue;
        for (int j = 1; j <= g.NXFACE(c) + g.NYFACE(c); ++j) {
          const bool xface = j <= g.NXFACE(c);
          const int k = xface ? g.KXFACE(j, c) : g.KYFACE(j - g.NXFACE(c), c);
          const int nb = g.CELL2CELL(k, c);
          if (nb > nc || f.IWET(nb) == 0) continue;
          bool written = false;
          const float v = -joint_skew(m, xface ? f.DPPY : f.DPPX, xface ? g.RPY : g.RPX, k, c, nb, written);
          if (!written) continue;
          FCORR(k, c) = v;
          FCORR(g.LLEC2LLEC(k, c), nb) = -v;
        }
      }
#pragma omp for schedule(static)
      for (int i = 1; i <= g.NCELLSPOLY; ++i) {
        if (f.IWET(i) == 0) continue;
        for (int j = 1; j <= g.NXYFACE(i); ++j) {
          const int k = g.KXYFACE(j, i);
          const int nb = g.CELL2CELL(k, i);
          if (nb > nc || f.IWET(nb) == 0) continue;
          const float v = -poly_skew(m, k, i, nb);
          FCORR(k, i) = v;
          FCORR(g.LLEC2LLEC(k, i), nb) = -v;
        }
      }
#pragma omp for schedule(static)
      for (int p = 1; p <= g.NCELLSJOINT; ++p) {
        const int c = g.IDCELLJOINT(p);
        float s = 0.0f;
        for (int k = 1; k <= g.NCFACE(c); ++k) s += FCORR(k, c);
        f.SU(c) += SKEW_SOURCE_FRACTION * s;
      }
#pragma omp for schedule(static)
      for (int i = 1; i <= g.NCELLSPOLY; ++i) {
        float s = 0.0f;
        for (int k = 1; k <= g.NCFACE(i); ++k) s += FCORR(k, i);
        f.SU(i) += SKEW_SOURCE_FRACTION * s;
      }
    }
  }
}

void PVFC(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const int nc = g.NCELLS;

  // Zero normal change of PP at closed, flux and cross-shore boundaries; water-level
  // ghosts keep the correction the boundary terms gave them.
  BND_COPY_PP_TO_GHOSTS(m);
  // The gradient of this correction. The cell reconstruction of skewed faces corrects
  // the gradient it is handed, which is the last iteration's correction, a field of
  // other size and shape: the gradient starts from zero (the plain Green-Gauss
  // gradient) and is reconstructed once more from that.
  const GRAD_OPERATOR& op = m.der.GRADOP_WET;
  if (op.ISCHEME == DER_CBGGCR) {
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
    for (int i = 1; i <= nc; ++i) {
      f.DPPX(i) = 0.0f;
      f.DPPY(i) = 0.0f;
    }
    DER_GRAD_EVAL(m, op, m.der.ILIM, f.PP, f.DPPX, f.DPPY);
  }
  DER_GRAD_EVAL(m, op, m.der.ILIM, f.PP, f.DPPX, f.DPPY);

  const bool skew = f.SKEWNESS_CORR_ON;
  const float relax_p = m.solv.RELAX(8);
  const float pcf = f.PRES_COR_FAC;
  const int nd = g.NCELLSD;
#pragma omp parallel num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
    // Velocities of wet cells and fluxes of faces between wet cells. The boundary terms
    // take an open face out of the system on its cell's side only: a water-level face
    // corrects its flux with the coefficient its ghost side keeps, the one with which
    // the ghost's prescribed correction entered the cell's equation, so the cells along
    // a level string keep their water as the cells inside do. Ghosts of closed, river
    // and cross-shore faces carry their cell's correction, so those faces are unchanged.
#pragma omp for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      if (f.IWET(i) == 0) continue;
      const float c = f.H(i) * f.APUAREAP(i) / one_minus_sumu(f.SUMU(i));
      f.U(i) -= f.DPPX(i) * c;
      f.V(i) -= f.DPPY(i) * c;
      for (int j = 1; j <= g.NXYFACE(i); ++j) {
        const int k = g.KXYFACE(j, i);
        const int nb = g.CELL2CELL(k, i);
        if (f.IWET(nb) == 0) continue;
        const int kk = g.LLEC2LLEC(k, i);
        const float a = nb > nc ? f.ACOEF(kk, nb) : f.ACOEF(k, i);
        f.FLUX(k, i) -= (f.PP(nb) - f.PP(i)) * a;
        f.FLUX(kk, nb) = -f.FLUX(k, i);
      }
    }
    if (skew) {
      // Skewness terms of the flux correction: joint cells one-sided, polygons both sides.
#pragma omp for schedule(static)
      for (int p = 1; p <= g.NCELLSJOINT; ++p) {
        const int i = g.IDCELLJOINT(p);
        if (f.IWET(i) == 0) continue;
        for (int j = 1; j <= g.NXFACE(i) + g.NYFACE(i); ++j) {
          const bool xface = j <= g.NXFACE(i);
          const int k = xface ? g.KXFACE(j, i) : g.KYFACE(j - g.NXFACE(i), i);
          const int nb = g.CELL2CELL(k, i);
          if (nb > nc || f.IWET(nb) == 0) continue;
          bool written = false;
          const float v = joint_skew(m, xface ? f.DPPY : f.DPPX, xface ? g.RPY : g.RPX, k, i, nb, written);
          if (!written) continue;
          f.FLUX(k, i) += v;
          f.FLUX(g.LLEC2LLEC(k, i), nb) = -f.FLUX(k, i);
        }
      }
#pragma omp for schedule(static)
      for (int i = 1; i <= g.NCELLSPOLY; ++i) {
        if (f.IWET(i) == 0) continue;
        for (int j = 1; j <= g.NXYFACE(i); ++j) {
          const int k = g.KXYFACE(j, i);
          const int nb = g.CELL2CELL(k, i);
          if (nb > nc || f.IWET(nb) == 0) continue;
          f.FLUX(k, i) += poly_skew(m, k, i, nb);
          f.FLUX(g.LLEC2LLEC(k, i), nb) = -f.FLUX(k, i);
        }
      }
    }
    // Level and depth of every cell, and the share of PP carried to the next solve.
#pragma omp for schedule(static)
    for (int i = 1; i <= nd; ++i) {
      f.P(i) += relax_p * f.PP(i);
      f.H(i) = std::max(f.P(i) * f.GRAVINV - g.ZB(i), f.HMIN);
      f.PP(i) *= pcf;
    }
  }

  // Ghosts of closed boundaries take the level of their inner cell, those of flux
  // strings and of cross-shore faces without outflow its level and their depth below it.
  BND_COPY_LEVEL_TO_GHOSTS(m);
}
