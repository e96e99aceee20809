// The implicit flow step: preparation, outer iterations and the close of the step.
//
// Each outer iteration solves u and v with the surface slope of the current level,
// predicts the face fluxes, solves the pressure correction that restores continuity and
// applies it; the convergence check then decides whether to go on. A divergence, found
// by a solver or by the check, undoes the attempt and computes the step again with half
// the time step when the variable time step is on, and ends the run otherwise.
#include "flow/flow_imp.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "boundaries/bnd_eval.h"
#include "boundaries/bnd_terms.h"
#include "derivatives/derivatives.h"
#include "flow/flow_eddyvis.h"
#include "flow/flow_imp_conv.h"
#include "flow/flow_lib.h"
#include "flow/flow_stats.h"
#include "flow/flow_wetdry.h"
#include "friction/friction.h"
#include "meteorological/meteorological.h"
#include "model/model.h"
#include "model/solv_def.h"
#include "output/output.h"
#include "quasi3d/q3d_flow.h"
#include "schemes/comp_lib.h"
#include "schemes/momentum_corrections.h"
#include "steering/wave_eval.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/omp_team.h"
#include "waves/waves.h"

namespace {

const char* const HEADER = " Flow: iter    p_res          U_res          V_res";

// Two steps differing by less than this (s) have the same length.
constexpr double OLD_STEP_TOL = 1e-4;

// The first of the advection schemes (MINMOD ... SMART) that select nothing of their own.
constexpr int ADVECTION_FIRST_UPWIND_LIKE = 10;

// " nnnnnnnn   d.ddddE+ee   d.ddddE+ee   d.ddddE+ee": an iteration number and RMOM(1..3).
std::string iteration_line(const Model& m, int iter) {
  std::string s(1, ' ');
  s += fmt_i(iter, 8);
  for (int e = 1; e <= 3; ++e) s += "   " + fmt_es(m.solv.RMOM(e), 12, 4);
  return s;
}

std::string step_line(const Model& m) {
  return "ntime=" + fmt_i(m.time.STEP_COUNT, 8) + ",  dt=" + fmt_f(m.time.STEP_DT_SP, 8, 3) +
         ", time=" + fmt_es(m.time.SIM_TIME_SEC, 12, 5) + ", Active Cells=" + fmt_i0(NUMBER_WET_CELLS(m));
}

bool on_interval(const Model& m, int iter) {
  const int n = m.flow.ITER_PRINT_INTERVAL;
  return n > 0 && iter % n == 0;
}

// Outcome of one attempt at the step.
enum class Attempt { DONE, RETRY };

// After a solve: a divergence found by the solver either asks for a retry (variable time
// step) or ends the run with the last iteration line, the step maxima and the message.
bool solver_diverged(Model& m) {
  if (m.solv.ICONV != ICONV_DIVERGED) return false;
  if (m.flow.VARIABLE_TIMESTEP_ON) return true;
  if (!on_interval(m, m.flow.HYDRO_ITER)) DIAG_PRINT_MESSAGE(iteration_line(m, m.flow.HYDRO_ITER));
  FLOW_STEP_STAT(m, 1);
  FLOW_DIVERGENT_STOP(m);
}

// With EXTRAPOLATE_START (on by default; the hot-start file keeps the older levels, so
// a run continued from it starts as the run in one go does) the outer iterations
// start from the velocities of the last accepted steps carried on to the new time: the
// velocity solves are under-relaxed, so that each iteration takes
// only a share of the distance still to go, and a start that already holds most of the
// change over the step leaves them far less to cover (the step they converge to is the
// same). Over steps of equal length, wet cells with three levels held start from the
// parabola through them, 3 U1 - 3 U' + U'', those with two from the line, 2 U1 - U';
// after a change of the step, in cells wet for fewer steps and on the first step the
// start is the last level.
void extrapolate_velocities(Model& m) {
  FLOW_DEF& f = m.flow;
  if (!f.EXTRAPOLATE_START || !f.UOLD.allocated() || f.NOLD < 2) return;
  const double dt = m.time.SIM_TIME_SEC - f.TOLD[0];
  auto same_step = [&](int k) { return std::fabs(f.TOLD[k - 1] - f.TOLD[k] - dt) < OLD_STEP_TOL; };
  const int levels = !same_step(1) ? 1 : (f.NOLD >= 3 && same_step(2)) ? 3 : 2;
  if (levels < 2) return;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    if (f.IWET(i) != 1) continue;
    const int k = std::min(levels, f.WET_STEPS(i));
    if (k == 3) {
      f.U(i) = 3.0f * (f.U1(i) - f.UOLD(1, i)) + f.UOLD(2, i);
      f.V(i) = 3.0f * (f.V1(i) - f.VOLD(1, i)) + f.VOLD(2, i);
    } else if (k == 2) {
      f.U(i) = 2.0f * f.U1(i) - f.UOLD(1, i);
      f.V(i) = 2.0f * f.V1(i) - f.VOLD(1, i);
    }
  }
}

// True when a cell's wet flag differs from the one it had at the end of the last step.
bool wet_set_changed(const Model& m) {
  const FLOW_DEF& f = m.flow;
  if (f.IWET1.size() < m.geo.NCELLS) return true;
  int changed = 0;
#pragma omp parallel for schedule(static) reduction(max : changed) num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  for (int i = 1; i <= m.geo.NCELLS; ++i)
    if (f.IWET(i) != f.IWET1(i)) changed = 1;
  return changed != 0;
}

// Preparation of the step: wet flags for the new step, the gradient operator around
// changed flags, the start of the velocities, the step line and the sources that stay
// fixed during the iterations.
void prepare(Model& m) {
  // Boundary values of the new time first (again for a recomputed step, at its own
  // time); the wave fields follow the new depth and wet cells.
  BND_EVAL(m);
  FLOW_WETDRY(m, 0);
  FLOW_POND_NOTE(m);
  DER_UPDATE(m);
  // The faces' shares of the upstream depth for the step, from the flow it starts from.
  FLOW_UPSTREAM_SHARES(m);
  // The face levels and depths the first iteration reads were formed for the wet cells
  // of the last step; where a cell has wetted or dried since (and a wetted cell's level
  // was put on its bed), they are formed again for the new wet cells, or a cell just
  // wetted would feel the level of its wet neighbour carried to the face as if it were
  // its own.
  if (wet_set_changed(m)) FLOW_GRAD_INTERP(m);
  // The step's first solves factorise their matrices; the factors then serve its
  // iterations while they keep the Krylov steps down.
  SOLV_FRESH_FLOW_FACTORS(m.solv);
  extrapolate_velocities(m);
  if (m.tav.noptset == RUNMODE_FLOW_CONST_WAVES) WAVE_CONST_UPDATE(m);
  if (m.tav.WAVEFLAG && m.wavfl.WHGT1.allocated()) WAVE_WETDRY(m);
  // Wind and atmospheric pressure of the new time (the pressure curve changes the
  // boundary water levels just set).
  MET_EVAL_STEP(m);
  // The momentum dispersion of the vertical profiles, from the state the step starts
  // from, for the wave forcing of the boundaries.
  if (m.q3d.Q3D_ON && m.q3d.Q3D_TO_FLOW) Q3D_FLOW(m);
  DIAG_PRINT_MESSAGE(" ", step_line(m), HEADER);
  FLOW_SRCSNK_STATIC(m);
}

Attempt outer_iterations(Model& m) {
  FLOW_DEF& f = m.flow;
  SOLV_DEF& s = m.solv;
  const bool debug = m.diag.DEBUGMODE;
  const FlowCoefFunction coef = MOMENTUM_COEF_FUNCTION(f.ADVECTION_SCHEME_CODE);
  f.HYDRO_ITER = 1;
  const int nmax = f.HYDRO_MAX_ITER;
  // The surface slope of the first assembly is formed from the fields the step starts
  // with; each later one takes the slope the face-value pass of the last iteration
  // formed, since nothing in between moves the levels, depths or face values of the
  // active cells.
  bool slopes_held = false;
  while (f.HYDRO_ITER <= nmax) {
    const int it = f.HYDRO_ITER;
    // Momentum: assembly, higher-order corrections, boundary terms, the u and v solves.
    BNDRIVER_VEL(m);
    if (m.met.WNDLAGR == 1) WIND_LAGRANGIAN_UPDATE(m);
    COEFFSOURCESINK_UV(m, coef, slopes_held);
    if (f.EDDY_VIS_CROSSDIFF) FLOW_CROSSDIFF(m);
    MOMADV_DEFCOR(m);
    BOUND_UV(m);
    if (debug) CHECK_MOMENTUM(m);
    SOLVE(m, f.ACOEF, f.SU, f.SPU, f.RSU, f.U, 2);
    if (solver_diverged(m)) return Attempt::RETRY;
    SOLVE(m, f.ACOEF, f.SV, f.SPV, f.RSV, f.V, 3);
    if (solver_diverged(m)) return Attempt::RETRY;

    // Continuity: the pressure-correction system, its solve and the corrections.
    COEFSOURCESINK_PP(m);
    BOUND_PP(m);
    if (debug) CHECK_VARIABLES(m, 1);
    SOLVE(m, f.ACOEF, f.SU, f.SP, f.RSP, f.PP, 1);
    if (solver_diverged(m)) return Attempt::RETRY;
    FLOW_RES_FLOORS(m);
    PVFC(m);

    // Fields the next iteration reads.
    slopes_held = FLOW_GRAD_INTERP(m);
    BNDRIVER_VEL(m);
    BNDFLUX(m);
    FRIC_EVAL(m);
    FLOW_EDDYVIS(m);
    if (debug) FLOW_STEP_STAT(m, 0);

    if (it == 2) diag_write_screen({iteration_line(m, 1)});
    if (on_interval(m, it)) diag_write_screen({iteration_line(m, it)});

    CHECK_CONV(m);
    const std::string line = iteration_line(m, it);
    switch (s.ICONV) {
      case ICONV_DIVERGED:
        if (!on_interval(m, it)) diag_write_screen({line});
        diag_write_file({line});
        FLOW_STEP_STAT(m, 1);
        if (f.VARIABLE_TIMESTEP_ON) {
          WRITE_DEBUG(m);
          return Attempt::RETRY;
        }
        FLOW_DIVERGENT_STOP(m);
      case ICONV_CONVERGED:
        if (!on_interval(m, it) && !debug) diag_write_screen({line});
        diag_write_file({line});
        return Attempt::DONE;
      default:
        if (it == nmax) {
          if (!on_interval(m, it)) diag_write_screen({line});
          diag_write_file({line});
        }
        f.HYDRO_ITER = it + 1;
    }
  }
  return Attempt::DONE;
}

// After the iterations: rain, the new level and face velocities, friction of the final
// fields, the structure flow totals, the step maxima and the water balance.
void close_step(Model& m) {
  // No cell passes on more water than it holds; the face levels and depths follow the
  // levels the limit left.
  if (FLOW_OUTFLOW_LIMIT(m)) FLOW_GRAD_INTERP(m);
  if (m.met.PRECIPEVAP) FLOW_RAINEVAP(m);
  // The water the earlier steps kept beyond what they were brought, given back.
  FLOW_WATER_GIVE_BACK(m);
  VELFACE_ETA(m);
  FRIC_EVAL(m);
  FLUXTHRUSTRUCTURE(m);
  FLOW_STEP_STAT(m, 1);
  if (m.flow.WATER_BALANCE_ON) FLOW_BALANCE(m);
  FLOW_WATER_CARRY(m);
}

// Cards the implicit step reads but has nothing to act with: each says so at set-up, and
// schemes without a form of their own become the one the run uses.
void no_effect_warnings(Model& m) {
  FLOW_DEF& f = m.flow;
  if (f.VOLUME_CORRECTION_ON)
    DIAG_PRINT_WARNING("Card VOLUME_CORRECTION has no effect", "  The implicit step has no volume correction");
  if (f.SPINUP_ITERATIONS > 0)
    DIAG_PRINT_WARNING("Card SPIN_UP_ITERATIONS has no effect", "  The implicit step has no spin-up iterations");
  if (f.PREDICTOR_CORRECTOR_ON)
    DIAG_PRINT_WARNING("Card PREDICTOR_CORRECTOR has no effect",
                       "  The implicit step has no predictor-corrector form");
  // MINMOD ... SMART have no correction of their own: their coefficients and corrections
  // are those of UPWIND.
  if (f.ADVECTION_SCHEME_CODE >= ADVECTION_FIRST_UPWIND_LIKE) {
    DIAG_PRINT_WARNING("Advection scheme " + std::string(ADVSC[f.ADVECTION_SCHEME_CODE]) + " has no scheme of its own",
                       "  The run uses UPWIND");
    f.ADVECTION_SCHEME_CODE = 1;
  }
  if (!f.SKEWNESS_CORR_ON && (m.geo.NCELLSJOINT > 0 || m.geo.NCELLSPOLY > 0))
    DIAG_PRINT_WARNING("SKEWNESS_CORRECTION OFF: the face fluxes and the pressure correction take no skewness terms",
                       "  The momentum advection keeps its skewness terms");
}

}  // namespace

void FLOW_IMP(Model& m) {
  // A divergent attempt is undone and the step computed again from its preparation;
  // FLOW_RECALCULATE ends the run once the step would fall below its last allowed size.
  for (;;) {
    prepare(m);
    if (outer_iterations(m) == Attempt::DONE) break;
    FLOW_RECALCULATE(m);
  }
  close_step(m);
}

void FLOW_CHECK_CARD_STEP(double dt) {
  if (!(dt > 0.0) || !std::isfinite(dt))
    DIAG_PRINT_ERROR("Invalid time step:" + (ListDirected() << dt).str(),
                     "  Card HYDRO_TIMESTEP must give a positive time step");
}

void FLOW_IMP_SETUP(Model& m) {
  if (!RUNS_IMPLICIT_STEP(m.tav)) return;  // the explicit driver has its own checks
  const FLOW_DEF& f = m.flow;
  SOLV_DEF& s = m.solv;
  const double dt = m.time.STEP_DT_CARD;
  FLOW_CHECK_CARD_STEP(dt);
  // The steps are counted as integers; the set-up's checks of the output and statistics
  // times go over the times of the run.
  const TIME_DEF& t = m.time;
  const double steps = (t.RUN_DURATION_SEC - static_cast<double>(t.START_TIME_SEC)) / dt;
  if (!(steps <= TIME_MAX_STEPS))
    DIAG_PRINT_ERROR("The run is too long for the time step",
                     "  DURATION_RUN " + ld_value(t.RUN_DURATION_SEC / 3600.0) + " hrs at HYDRO_TIMESTEP " +
                         ld_value(dt) + " s takes " + ld_value(std::ceil(steps)) + " steps",
                     "  A run takes at most " + ld_value(TIME_MAX_STEPS) + " steps: give a shorter duration",
                     t.DURATION_CARD);
  no_effect_warnings(m);
  if (f.HYDRO_MAX_ITER < 1)
    DIAG_PRINT_ERROR("Invalid number of outer iterations: " + fmt_i0(f.HYDRO_MAX_ITER),
                     "  Each time step needs at least one iteration");
  // The convergence check decides nothing but a divergence before the sixth iteration.
  if (f.HYDRO_MAX_ITER < FLOW_FIRST_DECISION_ITER)
    DIAG_PRINT_WARNING("Outer iterations per step: " + fmt_i0(f.HYDRO_MAX_ITER) + ", fewer than " +
                           fmt_i0(FLOW_FIRST_DECISION_ITER) + ": no step converges",
                       "  Each step runs all its iterations and is kept as it stands, its residuals and its water "
                       "unchecked");
  // Relaxation factors: above 0, at most 1.
  for (int e = 1; e <= s.RELAX.size(); ++e) {
    const float r = s.RELAX(e);
    if (!(r > 0.0f) || !std::isfinite(r))
      DIAG_PRINT_ERROR("Invalid relaxation factor:" + (ListDirected() << r).str(),
                       "  Entry " + fmt_i0(e) + " must lie above 0 and at most at 1");
    if (r > 1.0f) {
      DIAG_PRINT_WARNING("Relaxation factor above 1:" + (ListDirected() << r).str(),
                         "  Entry " + fmt_i0(e) + " set to 1");
      s.RELAX(e) = 1.0f;
    }
  }
  // Work array of the skewness source of the pressure correction.
  if (f.SKEWNESS_CORR_ON) m.flow.FCORR.allocate(m.geo.NMAXFACES, m.geo.NCELLSD, 0.0f);
  // Perimeters of the cells for the round-off floors of the residuals.
  FLOW_RES_FLOORS_SETUP(m);
  // Work array of the outflow limit after the iterations.
  FLOW_LIMIT_SETUP(m);
  // The water the steps keep beyond what they were brought, carried to the next.
  FLOW_WATER_CARRY_SETUP(m);
  // Work array of the velocity hold that closes each step.
  if (m.geo.NCELLSPOLY == 0) m.flow.HOLD_WORK.allocate(HOLD_ROWS, m.geo.NCELLSD, 0.0f);
  // Work arrays of the cross-diffusion terms.
  if (f.EDDY_VIS_CROSSDIFF)
    for (Array1<float>* a : {&m.flow.VHUX, &m.flow.VHVX, &m.flow.VHUY, &m.flow.VHVY}) a->allocate(m.geo.NCELLS, 0.0f);
}
