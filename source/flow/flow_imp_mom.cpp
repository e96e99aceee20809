// Momentum equations of the implicit flow step.
//
// The depth-integrated momentum balance of a cell of area A and depth h, for u:
//   A (h_old u - h_old u_old)/dt + sum_k [convection + diffusion]_k
//     = f v h A - (h dP/dx) A - A CMB CFRICT UELWC u + forcing,
// with P = g * level and h dP/dx the Green-Gauss slope of the face values with each face
// weighted by the mean of its depth and the cell's (FLOW_DEPTH_SLOPE). The time
// derivative uses the old depth (non-conservative form), so it puts -h_old A/dt on the
// linearised source and h_old u_old A/dt into the source; these stay fixed during the
// step. Coriolis and the surface slope are explicit in the current
// iterate, the linearised bottom friction is implicit in the unknown. One set of
// neighbour coefficients ACOEF and one SP serve both components. The wind stress enters
// the step-constant sources (absolute frame) or, in the Lagrangian frame, each iteration
// as a drag on the velocity relative to the wind; a gridded atmospheric pressure adds
// -h A (dp_atm/dx)/rho.
#include <cmath>
#include <cstddef>

#include "flow/flow_imp.h"
#include "model/model.h"
#include "schemes/comp_lib.h"
#include "utilities/omp_team.h"
#include "vegetation/vegetation.h"

void FLOW_SRCSNK_STATIC(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const float r = 1.0f / m.time.STEP_DT_SP;
  const float rg = 1.0f / (f.GRAV * m.time.STEP_DT_SP);
  const bool three = m.time.TIME_ORDER == 2;
  const float t1 = f.THETA_OLD1, t2 = f.THETA_OLD2;
  // Time-level terms of momentum and continuity. The storage change of continuity,
  // (THETA_NEW (P - P1) - THETA_OLD2 (P1 - P2)) A/(g dt) (the weights of the new and
  // old levels sum to zero), is kept as differences of levels, so that water at rest
  // has none at any datum; SSPP0 holds its old-level part.
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, g.NCELLS))
  for (int i = 1; i <= g.NCELLS; ++i) {
    const float A = g.AREAP(i);
    if (!three) {
      const float a = r * A * f.H1(i);
      f.SPUV0(i) = -a;
      f.SSU0(i) = a * f.U1(i);
      f.SSV0(i) = a * f.V1(i);
      f.SPPP0(i) = -A * rg;
      f.SSPP0(i) = 0.0f;
    } else {
      const float a1 = t1 * f.H1(i) * r * A;
      const float a2 = t2 * f.H2(i) * r * A;
      f.SPUV0(i) = a2 - a1;
      f.SSU0(i) = a1 * f.U1(i) - a2 * f.U2(i);
      f.SSV0(i) = a1 * f.V1(i) - a2 * f.V2(i);
      f.SPPP0(i) = -A * rg;
      f.SSPP0(i) = t2 * (f.P1(i) - f.P2(i)) * A * rg;
    }
  }
  // Wave forcing (radiation-stress gradients and roller) of a run with wave fields.
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  if (m.tav.noptset >= RUNMODE_FLOW_WAVE_INLINE && w.WAVESTRX.allocated() && w.WAVESTRY.allocated()) {
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, g.NCELLS))
    for (int i = 1; i <= g.NCELLS; ++i) {
      f.SSU0(i) += w.WAVESTRX(i) * g.AREAP(i);
      f.SSV0(i) += w.WAVESTRY(i) * g.AREAP(i);
    }
  }
  // Wind stress of the absolute frame: the curve's one stress, or the cell stresses of
  // fields and stations.
  const MET_DEF& met = m.met;
  if (met.WNDLAGR == 0) {
    if (met.WNDCURVE) {
      const float tx = met.TAUXCRV, ty = met.TAUYCRV;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, g.NCELLS))
      for (int i = 1; i <= g.NCELLS; ++i) {
        f.SSU0(i) += tx * g.AREAP(i);
        f.SSV0(i) += ty * g.AREAP(i);
      }
    } else if ((met.WNDFIELD || met.METSTAWIND) && met.TAUWINDX.allocated()) {
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, g.NCELLS))
      for (int i = 1; i <= g.NCELLS; ++i) {
        f.SSU0(i) += met.TAUWINDX(i) * g.AREAP(i);
        f.SSV0(i) += met.TAUWINDY(i) * g.AREAP(i);
      }
    }
  }
}

namespace {

// The (face, cell) tables the face coefficients read and write, entry (k, i) at
// at(k, i); every one has NMAXFACES rows.
struct FaceTables {
  std::size_t nmf;
  const int *nxy, *kxy, *c2c, *llec;
  const float *visk, *hk, *dsxy, *flux;
  float* acoef;
  FaceTables(const GEO_DEF& g, FLOW_DEF& f)
      : nmf(static_cast<std::size_t>(g.NMAXFACES)), nxy(g.NXYFACE.data()), kxy(g.KXYFACE.data()),
        c2c(g.CELL2CELL.data()), llec(g.LLEC2LLEC.data()), visk(f.VISK.data()), hk(f.HK.data()),
        dsxy(g.DSXY.data()), flux(f.FLUX.data()), acoef(f.ACOEF.data()) {
    for (const Array2<int>* a : {&g.KXYFACE, &g.CELL2CELL, &g.LLEC2LLEC}) check(*a, g);
    const FLOW_DEF& fc = f;
    for (const Array2<float>* a : {&fc.VISK, &fc.HK, &g.DSXY, &fc.FLUX, &fc.ACOEF}) check(*a, g);
  }
  std::size_t at(int k, int i) const { return static_cast<std::size_t>(i - 1) * nmf + static_cast<std::size_t>(k - 1); }
  template <class T>
  static void check(const Array2<T>& a, const GEO_DEF& g) {
    if (a.size1() != g.NMAXFACES || a.lbound1() != 1 || a.lbound2() != 1 || a.size2() < g.NCELLS)
      DIAG_PRINT_ERROR("Face tables of the momentum assembly do not match the grid");
  }
};

// Convection and diffusion through the faces: the coefficient of each side of a face
// from the conductance D = VISK HK DSXY and the flux of that side. Each face is taken by
// the cell that owns it, which writes both its sides; a face whose two sides have the
// same conductance (their fluxes are exact negatives) takes the shared part of the
// coefficient function `part` once (comp_lib.h), the same value the function gives
// each side.
template <class Part>
void face_coefficients(Model& m, FlowCoefFunction coef, Part part) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const int nc = g.NCELLS;
  // The face tables as plain pointers: the exponential of the coefficient is a call,
  // after which the tables' bounds would be read again face by face.
  const FaceTables t{g, f};
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
  for (int i = 1; i <= nc; ++i) {
    for (int j = 1; j <= t.nxy[i - 1]; ++j) {
      const std::size_t a = t.at(t.kxy[t.at(j, i)], i);
      const int nb = t.c2c[a];
      const float D = t.visk[a] * t.hk[a] * t.dsxy[a];
      const float F = t.flux[a];
      if (nb > nc) {
        t.acoef[a] = coef(D, F);
        continue;
      }
      const std::size_t b = t.at(t.llec[a], nb);
      const float Dn = t.visk[b] * t.hk[b] * t.dsxy[b];
      const float Fn = t.flux[b];
      if (Dn == D && Fn == -F) {
        const float shared = part(D, std::fabs(F));
        t.acoef[a] = shared + COEF_UPWIND_TERM(F);
        t.acoef[b] = shared + COEF_UPWIND_TERM(Fn);
      } else {
        t.acoef[a] = coef(D, F);
        t.acoef[b] = coef(Dn, Fn);
      }
    }
  }
}

}  // namespace

void COEFFSOURCESINK_UV(Model& m, FlowCoefFunction coef, bool slopes_held) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  FRIC_DEF& fr = m.fric;
  const bool slopes = f.SLOPEX.size() >= g.NCELLS && f.SLOPEY.size() >= g.NCELLS;
  const bool held = slopes && slopes_held;
  const bool crests = f.HK_CREST.size1() == g.NMAXFACES && f.HK_CREST.size2() >= g.NCELLS;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, g.NCELLS))
  for (int p = 1; p <= g.NCELLS; ++p) {
    const float ha = f.H(p) * g.AREAP(p);
    // Coriolis and surface slope, explicit in the current iterate. The slope force is
    // kept for the momentum interpolation of the face fluxes, which follows on the
    // same levels and face values.
    float fx = 0.0f, fy = 0.0f;
    if (held) {
      fx = f.SLOPEX(p);
      fy = f.SLOPEY(p);
    } else {
      FLOW_DEPTH_SLOPE(m, p, fx, fy);
      if (slopes) {
        f.SLOPEX(p) = fx;
        f.SLOPEY(p) = fy;
      }
    }
    f.SU(p) = f.V(p) * f.FC(p) * ha - fx * g.AREAP(p) + f.SSU0(p);
    f.SV(p) = -f.FC(p) * f.U(p) * ha - fy * g.AREAP(p) + f.SSV0(p);
    // Linearised bottom friction, implicit in the unknown.
    fr.CBCFUWCAP(p) = g.AREAP(p) * fr.CMB(p) * fr.CFRICT(p) * fr.UELWC(p);
    f.SP(p) = f.SPUV0(p) - fr.CBCFUWCAP(p);
  }
  // Convection and diffusion through each face.
  if (coef == EXPONENTIALCOEF) face_coefficients(m, coef, [](float D, float a) { return EXPONENTIAL_PART(D, a); });
  else if (coef == UPWINDCOEF) face_coefficients(m, coef, [](float D, float a) { return UPWIND_PART(D, a); });
  else if (coef == HYBRIDCOEF) face_coefficients(m, coef, [](float D, float a) { return HYBRID_PART(D, a); });
  else if (coef == POWERLAWCOEF) face_coefficients(m, coef, [](float D, float a) { return POWERLAW_PART(D, a); });
  else {
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, g.NCELLS))
    for (int p = 1; p <= g.NCELLS; ++p)
      for (int k = 1; k <= g.NCFACE(p); ++k) {
        const float D = f.VISK(k, p) * f.HK(k, p) * g.DSXY(k, p);
        f.ACOEF(k, p) = coef(D, f.FLUX(k, p));
      }
  }
  // Water falling over a bed step into the cell below brings only the share of its
  // momentum that lands in water standing above the crest (none at a free overfall).
  if (crests) {
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, g.NCELLS))
    for (int p = 1; p <= g.NCELLS; ++p)
      for (int k = 1; k <= g.NCFACE(p); ++k)
        if (FLOW_CREST_DEGREE(f, k, p) > 0.0f && f.FLUX(k, p) < 0.0f)
          f.ACOEF(k, p) += (FLOW_CREST_MOMENTUM_SHARE(m, k, p) - 1.0f) * -f.FLUX(k, p);
  }
  // Stem drag, implicit in the unknown like the bottom friction.
  if (m.veg.VEG_ON) VEG_DRAG(m);
  // With waves, bottom friction acts on the velocity relative to the wave mass flux.
  if (m.tav.noptset >= RUNMODE_FLOW_WAVE_INLINE && f.WAVE_MASS_FLUX_ON) {
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, g.NCELLS))
    for (int p = 1; p <= g.NCELLS; ++p) {
      f.SU(p) += f.US(p) * fr.CBCFUWCAP(p);
      f.SV(p) += f.VS(p) * fr.CBCFUWCAP(p);
    }
  }
  // Lagrangian frame: the drag CDWNDAREAP times the wind less the current (relative to
  // the wave mass flux), implicit in the unknown.
  const MET_DEF& met = m.met;
  const bool waves = f.US.allocated() && f.VS.allocated();
  if (met.WNDLAGR == 1 && met.CDWNDAREAP.allocated()) {
    const bool curve = met.WNDCURVE;
    const bool cells = (met.WNDFIELD || met.METSTAWIND) && met.UWIND.allocated();
    if (curve || cells) {
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, g.NCELLS))
      for (int p = 1; p <= g.NCELLS; ++p) {
        const float cd = met.CDWNDAREAP(p);
        const float us = waves ? f.US(p) : 0.0f, vs = waves ? f.VS(p) : 0.0f;
        f.SU(p) += (us + (curve ? met.UWNDCRV : met.UWIND(p))) * cd;
        f.SV(p) += (vs + (curve ? met.VWNDCRV : met.VWIND(p))) * cd;
        f.SP(p) -= cd;
      }
    }
  }
  // Atmospheric pressure gradient of fields: -h A (dp_atm/dx)/rho (a uniform curve has
  // none).
  if ((met.PRESFIELD || met.METSTAPRES) && met.PRESSATMDX.allocated() && met.PRESSATMDY.allocated()) {
    const float r = 1.0f / f.RHOW;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, g.NCELLS))
    for (int p = 1; p <= g.NCELLS; ++p) {
      const float ha = f.H(p) * g.AREAP(p);
      f.SU(p) -= met.PRESSATMDX(p) * r * ha;
      f.SV(p) -= met.PRESSATMDY(p) * r * ha;
    }
  }
}
