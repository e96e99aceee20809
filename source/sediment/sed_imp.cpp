// The implicit sediment step of one time step: the concentration equation of every size
// class, its boundary terms, the outer iterations with the bed change, and the bed
// update.
//
// Row i of class k, with t = A / dt in wet cells:
//   (sum_j a_j + t (h/beta - h + h1) + alpha w A) C_i
//       = sum_j a_j C_nb + t h1 C1 / beta1 + alpha w A C*_i,
// the conservative storage of h C / beta with continuity substituted, so a converged
// flow step carries the sediment mass exactly; a_j = coef(D_j, F_j) is the upwind-type
// coefficient of the face flux F_j with the conductance D_j of the face diffusivity.
#include "sediment/sed_imp.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "derivatives/der_lib.h"
#include "flow/flow_imp_conv.h"
#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "output/diag_var.h"
#include "output/output.h"
#include "quasi3d/q3d_lib.h"
#include "schemes/scalar_corrections.h"
#include "sediment/sed_bed.h"
#include "sediment/sed_bed_level.h"
#include "sediment/sed_beta.h"
#include "sediment/sed_bnd.h"
#include "sediment/sed_capac.h"
#include "sediment/sed_morph.h"
#include "sediment/sediment.h"
#include "solvers/solvers.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

constexpr int SED_EQUATION = 4;

void copy_column(const Array2<float>& a, int k, Array1<float>& v) {
  const int n = v.size();
  for (int i = 1; i <= n; ++i) v(i) = a(i, k);
}

void store_column(const Array1<float>& v, Array2<float>& a, int k) {
  const int n = v.size();
  for (int i = 1; i <= n; ++i) a(i, k) = v(i);
}

// The long form of the progress lines carries the composition error of the sorting.
bool long_form(const SED_DEF& s) { return s.NSED > 1 && s.SEDIMENT_COUPLING; }

const char* header(const SED_DEF& s) {
  return long_form(s) ? " Sediment: iter     Ctk_res       pbk_err" : " Sediment: iter      Ctk_res";
}

std::string progress_line(const SED_DEF& s) {
  std::string l = fmt_x(5) + fmt_i(s.SED_ITER, 9) + " " + fmt_es(s.CTK_RES, 13, 4) + " ";
  if (long_form(s)) l += fmt_es(s.COMP_ERROR, 13, 4) + " ";
  return l;
}

// Converged by the residual of the iteration (and the composition with several
// classes); the test waits for half the iteration limit unless the residual is at
// rounding level.
bool converged(SED_DEF& s) {
  const float r = s.CTK_RES;
  if (s.SED_ITER < s.SEDIMENT_MAX_ITERATIONS / 2 && !(r < 1.0e-13f)) return false;
  if (std::isnan(r) || std::isnan(s.COMP_ERROR)) return false;
  bool done = false;
  if (s.SINGLE_GRAIN_SIZE) {
    const float d = std::fabs(r - s.CTK_RES_PREV);
    done = r <= s.CONC_TOLERANCE || d <= 1.0e-8f || d / std::max(s.CTK_RES_PREV, s.CONC_TOLERANCE) <= 0.01f;
  } else {
    done = r <= s.CONC_TOLERANCE && s.COMP_ERROR <= s.COMP_TOLERANCE;
  }
  if (!done) s.CTK_RES_PREV = r;
  return done;
}

// A cell whose bed would end below its hard bottom erodes only what lies above it
// (SED_HARDBOTTOM_LIMIT), and the sediment that the bed could not give is taken back
// from the concentrations of the cell: (1 - p) rho_s (change of DZBK) / f of each class,
// over the water column's storage h / beta.
void limit_to_hard_bottom(Model& m) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const float F = std::max(s.MORPH_ACCEL_FACTOR, 1.0e-6f);
  SED_HARDBOTTOM_LIMIT(m, [&](int i, int k, float back) {
    if (f.H(i) > 0.0f) {
      const float dc = back * s.SOLID_FRACTION * s.SEDIMENT_DENSITY * s.BTK(i, k) / (F * f.H(i));
      s.CTK(i, k) = std::max(0.0f, s.CTK(i, k) + dc);
    }
  });
}

}  // namespace

// Vertical mixing of the formulas other than Lund-VORK: the depth-mean vertical eddy
// viscosity of the bed and surface shear velocities over the Schmidt number, for every
// class.
void SED_VERTICAL_MIXING(Model& m) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const int n = m.geo.NCELLS;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    float tx = 0.0f, ty = 0.0f, us = 0.0f;
    SURFACE_WINDWAVE_STRESS(m, i, tx, ty, us);
    const float e = Q3D_EDDYVERT_MEAN(m, f.H(i), m.fric.BSVEL(i), us) / s.SCHMIDT_NUMBER;
    for (int k = 1; k <= s.NSED; ++k) s.EPSVK(i, k) = e;
  }
}

void SED_IMP_INIT(Model& m) {
  SED_DEF& s = m.sed;
  const GEO_DEF& g = m.geo;
  s.VISKSED.allocate(g.NMAXFACES, g.NCELLSD, 0.0f);
  s.CTKW.allocate(g.NCELLSD, 0.0f);
  s.DCTKXW.allocate(g.NCELLSD, 0.0f);
  s.DCTKYW.allocate(g.NCELLSD, 0.0f);
  int faces = 0;
  for (int b = 1; b <= m.bnd.NBNDSTR; ++b) faces += m.bnd.BND_STR(b).NCELLS;
  s.BNDACOEF.allocate(std::max(faces, 1), std::max(s.NSED, 1), 0.0f);
  s.SEDOUTRATE.allocate(std::max(s.NSED, 1), 0.0);
}

void SED_BOUNDARY_RATES(Model& m) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  // Per open face: F C_i + a (C_i - C_b), the advection of the cell's concentration
  // (which the storage term carries through continuity) and the face's coefficient
  // towards the boundary value where water comes in, as the class equations hold them.
  for (int k = 1; k <= s.NSED; ++k) {
    double out = 0.0;
    int e = 0;
    for (int b = 1; b <= m.bnd.NBNDSTR; ++b) {
      const BND_STR_RECORD& str = m.bnd.BND_STR(b);
      for (int j = 1; j <= str.NCELLS; ++j) {
        ++e;
        const int i = str.CELLS(j), fc = str.FACES(j), gh = g.CELL2CELL(fc, i);
        if (f.IWET(i) == 0) continue;
        const double c = s.CTK(i, k);
        const double a = s.BNDACOEF.size1() >= e && s.BNDACOEF.size2() >= k ? s.BNDACOEF(e, k) : 0.0;
        out += static_cast<double>(f.FLUX(fc, i)) * c + a * (c - s.CTK(gh, k));
      }
    }
    s.SEDOUTRATE(k) = out;
  }
}

void COEFFSOURCESINK_C(Model& m, CoefFunction coef, int k) {
  SED_DEF& s = m.sed;
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const Array2<float>& FINTP = m.interp.FINTP;
  const int n = g.NCELLS;
  const float dt = m.time.STEP_DT_SP;
  const bool three = m.time.TIME_ORDER == 2 && s.CTK2.allocated() && s.BTK2.allocated() && f.H2.allocated();
  const float w0 = three ? f.THETA_NEW : 1.0f, w1 = three ? f.THETA_OLD1 : 1.0f, w2 = three ? f.THETA_OLD2 : 0.0f;
  const float ws = s.WSFALL(k), dk = s.DIAM(k);
  const float solid_rho = s.SEDIMENT_DENSITY * s.SOLID_FRACTION;
  const double morph = std::max(s.MORPH_ACCEL_FACTOR, 1.0f);
  const float bdisp = s.BEDLOAD_DISPERSION_PARAMETER;
  int bad = 0;  // first cell with a coefficient that is not finite or too large
#pragma omp parallel
  {
    // Storage of h C / beta over the time levels of the step, in the water of the
    // cell's pores where a rubble mound stands.
#pragma omp for schedule(static)
    for (int i = 1; i <= n; ++i) {
      const float t = static_cast<float>(f.IWET(i)) * g.AREAP(i) * STRUCT_PORE_SHARE(m.strc, i) / dt;
      // A cell dry at the start of the step held no sediment: its old concentration is
      // only the copy of a wet neighbour's, so a cell that wets starts from what the
      // water brings in, not from a film of that concentration.
      const float held = static_cast<float>(f.IWET1(i));
      float su = held * w1 * f.H1(i) * s.CTK1(i, k) / s.BTK1(i, k);
      float sp = w0 * f.H(i) * (1.0f / s.BTK(i, k) - 1.0f) + w1 * f.H1(i);
      if (three) {
        su -= held * w2 * f.H2(i) * s.CTK2(i, k) / s.BTK2(i, k);
        sp -= w2 * f.H2(i);
      }
      f.SU(i) = t * su;
      f.SP(i) = -t * sp;
    }
#pragma omp for schedule(static)
    for (int i = 1; i <= n; ++i) {
      // The capacity the erodible bed can still supply over the step.
      const float dz = std::min(g.ZB(i) - s.HARDZB(i), s.BED_CHANGE_MAX);
      const float a = s.ALPHAT(i) * ws, a1 = a + 1.0e-20f;
      const float pb = s.PBK(i, k, 1);
      const float avail = dz * solid_rho * pb;
      const double cmax = static_cast<double>(s.CTK(i, k)) + static_cast<double>(s.SB(i, k)) / a1 +
                          static_cast<double>(avail) / (morph * a1 * dt);
      const float cm = std::max(0.0f, static_cast<float>(cmax));
      s.CTSTARP(i, k) = std::min(s.CTSTARP(i, k), cm / std::max(pb, 1.0e-6f));
      s.CTKSTAR(i, k) = pb * s.CTSTARP(i, k);
      // Exchange with the bed towards the equilibrium concentration.
      f.SU(i) += s.CTKSTAR(i, k) * a * g.AREAP(i);
      f.SP(i) -= a * g.AREAP(i);
      // Convection and diffusion of the suspended share and the bed-load dispersion.
      for (int j = 1; j <= g.NCFACE(i); ++j) {
        const int nb = g.CELL2CELL(j, i);
        const float r = (1.0f - FINTP(j, i)) * s.RSK(i, k) + FINTP(j, i) * s.RSK(nb, k);
        const float D = (r * s.VISKSED(j, i) + (1.0f - r) * bdisp * m.fric.BSVEL(i) * dk) * f.HK(j, i) * g.DSXY(j, i);
        const float c = coef(D, f.FLUX(j, i));
        f.ACOEF(j, i) = c;
        if (std::isnan(c) || std::fabs(c) > 1.0e20f) {
#pragma omp critical(sed_coef_fault)
          if (bad == 0 || i < bad) bad = i;
        }
      }
      if (f.IWET(i) == 1) {
        // A zero gradient towards every dry neighbour.
        for (int j = 1; j <= g.NCFACE(i); ++j)
          if (f.IWET(g.CELL2CELL(j, i)) == 0) f.ACOEF(j, i) = 0.0f;
      } else {
        // A dry cell follows its wet active neighbours, or all its active ones.
        int nw = 0, na = 0;
        for (int j = 1; j <= g.NCFACE(i); ++j) {
          const int nb = g.CELL2CELL(j, i);
          if (nb <= n) {
            ++na;
            nw += f.IWET(nb);
          }
        }
        for (int j = 1; j <= g.NCFACE(i); ++j) {
          const int nb = g.CELL2CELL(j, i);
          f.ACOEF(j, i) = nb > n ? 0.0f : (nw > 0 ? static_cast<float>(f.IWET(nb)) : g.DSXY(j, i));
        }
        f.SU(i) = 0.0f;
        f.SP(i) = 0.0f;
        // Without any active neighbour the cell keeps its value.
        if (na == 0) {
          f.SP(i) = -1.0f;
          f.SU(i) = s.CTK(i, k);
        }
      }
    }
  }
  if (bad > 0) {
    DIAG_PRINT_VAR(m, bad, SED_EQUATION);
    DIAG_PRINT_ERROR("Problem calculating transport capacity");
  }
  // The dry neighbours of wet cells take their concentration, in cell order.
  for (int i = 1; i <= n; ++i) {
    if (f.IWET(i) != 1) continue;
    for (int j = 1; j <= g.NCFACE(i); ++j) {
      const int nb = g.CELL2CELL(j, i);
      if (f.IWET(nb) == 0) s.CTK(nb, k) = s.CTK(i, k);
    }
  }
}

void BOUND_C(Model& m, int k) {
  SED_DEF& s = m.sed;
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  int e = 0;
  for (int b = 1; b <= m.bnd.NBNDSTR; ++b) {
    const BND_STR_RECORD& str = m.bnd.BND_STR(b);
    for (int j = 1; j <= str.NCELLS; ++j) {
      const int i = str.CELLS(j), fc = str.FACES(j), gh = g.CELL2CELL(fc, i);
      ++e;
      const bool kept = s.BNDACOEF.size1() >= e && s.BNDACOEF.size2() >= k;
      if (kept) s.BNDACOEF(e, k) = 0.0f;
      if (f.IWET(i) == 0) continue;
      if (f.FLUX(fc, i) < 0.0f) {
        // Inflow: the concentration beyond the face is fixed. A sediment string's face
        // carries its share of the string's rate, |F| C_b, and nothing by diffusion, so
        // that the string delivers its rate whatever the cell's concentration; other
        // inflow faces take the boundary value with the face's advection and diffusion.
        float cb = 0.0f, a = f.ACOEF(fc, i);
        if (s.SEDBNDFIXED.size() >= gh && s.SEDBNDFIXED(gh) != 0) {
          cb = s.CTKSTAR(gh, k);
          a = -f.FLUX(fc, i);
        } else {
          cb = s.PBK(i, k, 1) * s.CTSTARP(gh, k);
        }
        s.CTK(gh, k) = cb;
        f.SU(i) += a * cb;
        f.SP(i) -= a;
        if (kept) s.BNDACOEF(e, k) = a;
      } else {
        s.CTK(gh, k) = s.CTK(i, k);
        s.PBK(gh, k, 1) = s.PBK(i, k, 1);
      }
      f.ACOEF(fc, i) = 0.0f;
    }
  }
  STRUCT_CTK(m, k);
}

void SED_IMP(Model& m) {
  SED_DEF& s = m.sed;
  FLOW_DEF& f = m.flow;
  GEO_DEF& g = m.geo;
  const int n = g.NCELLS, N = s.NSED;

  // Capacity of the step with its hiding and slope corrections, vertical mixing.
  SED_HIDING_EXPOSURE(m);
  if (s.IBEDSLOPE == 1) BEDSLOPECOR_DEY(m);
  SED_CAPACITY(m);
  if (s.ICAPAC != 1) SED_VERTICAL_MIXING(m);

  // Face diffusivity of the concentrations: the flow's face viscosity over the Schmidt
  // number, or the constant mixing coefficient. Kept apart from the flow's own arrays.
  const float rschmidt = 1.0f / s.SCHMIDT_NUMBER, kconst = s.SEDIMENT_CONSTANT_MIX_COEFF;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= g.NCFACE(i); ++j) s.VISKSED(j, i) = f.VISKFL(j, i) * rschmidt + kconst;

  if (s.IBEDSLOPE == 2) BEDSLOPECOR_BAILARD(m);
  SEDBND_EVAL(m);

  // Switches of the step.
  const float t = m.time.SIM_TIME_HOURS;
  s.MORPH_ACTIVE = s.MORPH_START_TIME <= t && s.MORPH_ACCEL_FACTOR >= 1.0e-6f;
  const bool bed_layers = s.CALC_BED_COMPOSITION && s.BED_COMPOSITION_START_TIME <= t;

  ADAPTCOEF(m);
  if (s.IBTKMETHOD == 1) BTKLOGEXP(m);
  else if (s.IBTKMETHOD == 2) BTKLOGROUSE(m);
  if (N > 1) MIXING_LAYER(m);
  // Before morphology starts the bed and its layers stay as they are: no bed change is
  // formed, so the mixing layer keeps its fractions through the iterations.
  if (!s.MORPH_ACTIVE) SED_CLEAR_BED_CHANGE(m);

  diag_write_screen({header(s)});

  // Outer iterations: every class assembled and solved, then the bed change.
  const CoefFunction coef = SCALAR_COEF_FUNCTION(f.ADVECTION_SCHEME_CODE);
  s.CTK_RES_PREV = 0.0f;
  s.SED_ITER = 1;
  int nan_count = 0, nan_first = 0;
  while (s.SED_ITER <= s.SEDIMENT_MAX_ITERATIONS) {
    s.CTK_RES = 0.0f;
    s.COMP_ERROR = 0.0f;
    for (int i = 1; i <= g.NCELLSD; ++i) s.RSCTKMAX(i) = 0.0f;
    for (int k = 1; k <= N; ++k) {
      COEFFSOURCESINK_C(m, coef, k);
      copy_column(s.CTK, k, s.CTKW);
      copy_column(s.DCTKX, k, s.DCTKXW);
      copy_column(s.DCTKY, k, s.DCTKYW);
      SCALAR_DEFCOR(m, f.ADVECTION_SCHEME_CODE, s.CTKW, s.DCTKXW, s.DCTKYW, f.SU);
      BOUND_C(m, k);
      if (m.diag.DEBUGMODE) CHECK_VARIABLES(m, SED_EQUATION);
      copy_column(s.CTK, k, s.CTKW);
      SOLVE(m, f.ACOEF, f.SU, f.SP, s.RSCTK, s.CTKW, SED_EQUATION);
      if (m.solv.ICONV == 0) {
        WRITE_DEBUG(m);
        DIAG_PRINT_ERROR("ERROR in solving the sediment transport equation", "  Size class: " + fmt_i0(k),
                         "  Sediment iteration: " + fmt_i0(s.SED_ITER));
      }
      const float r = m.solv.RMOM(SED_EQUATION);
      if (!std::isnan(r)) s.CTK_RES = std::max(r, s.CTK_RES);
      // Concentrations within 0 .. the packed-bed maximum; a value that is not a
      // number becomes 0.
      const float cmax = s.CONCENTRATION_CAPACITY_MAX;
      for (int i = 1; i <= n; ++i) {
        s.RSCTKMAX(i) = std::min(s.RSCTKMAX(i), s.RSCTK(i));
        float c = s.CTKW(i);
        if (std::isnan(c)) {
          if (nan_count++ == 0) nan_first = i;
          c = 0.0f;
        }
        s.CTKW(i) = std::min(std::max(c, 0.0f), cmax);
      }
      store_column(s.CTKW, s.CTK, k);
      DER_GRAD_EVAL(m, m.der.GRADOP_WET, m.der.ILIM, s.CTKW, s.DCTKXW, s.DCTKYW);
      store_column(s.DCTKXW, s.DCTKX, k);
      store_column(s.DCTKYW, s.DCTKY, k);
    }
    if (s.BEDSLOPE_ON) BEDSLOPE(m);
    if (s.WAVE_INDUCED_SED_TRANS) SED_WAVE(m);
    if (s.MORPH_ACTIVE) {
      if (s.SINGLE_GRAIN_SIZE) BEDCHANGE(m);
      else BEDCHANGESORT(m);
      STRUCT_DZB(m);
      CHECK_HARDBOTTOM(m);
    }
    if (s.SED_ITER == 1 || s.SED_ITER % 10 == 0) diag_write_screen({progress_line(s)});
    if (converged(s)) break;
    ++s.SED_ITER;
  }
  if (nan_count > 0)
    DIAG_PRINT_WARNING(" Sediment concentrations that were not numbers were set to 0: " + fmt_i0(nan_count),
                       "  First cell: " + fmt_i0(SED_CELL_ID(m, nan_first)));
  // What the concentrations of the step carry through the open faces, for the balance.
  if (s.GLOBAL_SEDIMENT_BUDGET && s.MORPH_ACTIVE) SED_BOUNDARY_RATES(m);

  // The bed never ends below its hard bottom.
  limit_to_hard_bottom(m);

  if (!s.SINGLE_GRAIN_SIZE && bed_layers && s.MORPH_ACTIVE) BEDGRAD(m);

  // Summary of the iterations.
  {
    DiagFileHold hold;
    diag_write_file({header(s), progress_line(s)});
  }
  if (s.SED_ITER % 10 != 0 && s.SED_ITER < s.SEDIMENT_MAX_ITERATIONS - 1) diag_write_screen({progress_line(s)});

  if (!s.SINGLE_GRAIN_SIZE) {
    SEDPERCENTILE(m, 50, s.D50);
    SEDPERCENTILE(m, 90, s.D90);
  }

  // The bed of the step.
  if (s.MORPH_ACTIVE) {
    for (int i = 1; i <= n; ++i) {
      const float dz = std::fabs(s.DZB(i));
      if (f.IWET(i) == 1 && (dz > 0.5f * f.H(i) || dz > s.BED_CHANGE_MAX)) {
        DIAG_PRINT_WARNING("Large bed change");
        PRINT_SEDVAR(m, i, 1);
      }
      // The bed of the step, ZB1 + DZB, with the remainder of the earlier steps (a
      // provisional level of the iterations is not kept).
      g.ZB(i) = s.ZB1(i);
      SED_BED_ADD(m, i, s.DZB(i));
    }
    if (s.USE_AVALANCHING) AVALANCHE(m);
    DER_GRAD_EVAL(m, m.der.GRADOP_ALL, 0, g.ZB, g.DZBX, g.DZBY);
    INTERP_SCAL_CELL2FACE(m, g.ZB, 0, g.ZBK, g.DZBX, g.DZBY);
    SED_CONCDEPTHCHANGE(m);
  } else {
    SED_CLEAR_BED_CHANGE(m);
  }

  SED_TOTAL(m);
  SED_STEP_STAT(m);
  if (s.GLOBAL_SEDIMENT_BUDGET && s.MORPH_ACTIVE) SED_BALANCE(m);
  BNDZB(m);
}
