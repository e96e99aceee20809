// Convergence of the outer iterations and recalculation of a divergent step.
//
// The outer iterations of a step drive the residual norms of the pressure-correction
// and momentum solves down. CHECK_CONV compares them with the norms of the first two
// iterations of the attempt (RMOM0): a pressure ratio r_p = R1/RMOM0(1) or velocity
// ratio r_uv that grows tenfold beyond its limit is divergence (a velocity component
// whose residual is round-off takes no part in r_uv); small absolute residuals, or
// residuals that stopped decreasing in the second half of the iterations, are
// convergence; a step that reaches its last iteration between the target and the
// maximum residuals is accepted and the next step halved.
//
// The residuals cannot fall below the round-off of the single-precision fields they
// are formed from: a level of P m2/s2 is held to about eps P, and every term of a
// cell's equation carries a rounding of eps times its own size. FLOW_RES_FLOORS
// estimates that floor for the pressure-correction and momentum residual norms of each
// iteration, and CHECK_CONV takes the larger of it and the minimum residual of the
// cards, so that an iteration whose residuals only move round-off is recognised as
// converged instead of running on to the iteration limit.
//
// FLOW_RECALCULATE undoes a divergent attempt: the step is halved (DT_BASE/2^k), the
// time set back to the last accepted step plus the new step, and the fields of the
// previous time level restored, so that the step can be computed again from there.
#include "flow/flow_imp_conv.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "boundaries/bnd_terms.h"
#include "derivatives/der_lib.h"
#include "derivatives/derivatives.h"
#include "flow/flow.h"
#include "flow/flow_eddyvis.h"
#include "flow/flow_imp.h"
#include "friction/friction.h"
#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "model/solv_def.h"
#include "output/output.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/omp_team.h"
#include "utilities/time_lib.h"

namespace {

constexpr float RES_ABS_LIMIT = 5.0f;      // residual norm that is divergence at any iteration
constexpr float RES_DEBUG_LIMIT = 0.1f;    // the same, debug mode, from the sixth iteration
constexpr float RES_FLOOR = 1e-15f;        // floor of the reference norms
// A residual within this multiple of its round-off floor that fell less than this
// share over the last two iterations has stopped falling: round-off of the fields, of
// the products they enter and of the linear solves shows up to about an order of
// magnitude above the half-unit estimate of the floor.
constexpr float STALL_BAND = 30.0f;
constexpr float STALL_SHARE = 0.2f;
// Share of the step's change of its field up to which a residual counts as converged
// under the default minimum residuals. The residual is the correction the solve of
// the iteration makes; what the iterate then still lags behind the step is half of it
// or less, since each iteration removes most of what is left. That lag is of one sign
// from step to step, so over a run it adds up to at most about 1e-5 of all the change
// the run goes through (1e-5 m/s where the currents swing by 1 m/s in all).
constexpr float STEP_SHARE = 2e-5f;

// True when U, V and P of every wet active cell are finite numbers.
bool wet_fields_finite(const Model& m) {
  const FLOW_DEF& f = m.flow;
  const int n = m.geo.NCELLS;
  int bad = 0;
#pragma omp parallel for schedule(static) reduction(+ : bad) num_threads(OMP_TEAM(m.tav, n))
  for (int i = 1; i <= n; ++i)
    if (f.IWET(i) == 1 && !(std::isfinite(f.U(i)) && std::isfinite(f.V(i)) && std::isfinite(f.P(i)))) ++bad;
  return bad == 0;
}

// Debug line of a decision: code in 3 columns, iteration in 5, then each value after
// three blanks as d.dddddE+ee in 12 columns.
void decision_line(const Model& m, int code, std::initializer_list<float> values) {
  if (!m.diag.DEBUGMODE) return;
  std::string line = fmt_i(code, 3) + " " + fmt_i(m.flow.HYDRO_ITER, 5);
  for (float v : values) line += "   " + fmt_es(v, 12, 5);
  DIAG_PRINT_MESSAGE(line);
}

double cell_perimeter(const GEO_DEF& g, int i) {
  double perimeter = 0.0;
  for (int k = 1; k <= g.NCFACE(i); ++k) perimeter += g.DS(k, i);
  return perimeter;
}

}  // namespace

void FLOW_RES_FLOORS_SETUP(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  f.PERIMETER.allocate(std::max(g.NCELLS, 0), 0.0);
  for (int i = 1; i <= g.NCELLS; ++i) f.PERIMETER(i) = cell_perimeter(g, i);
}

void FLOW_RES_FLOORS(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const int n = g.NCELLS;
  const bool perimeters = f.PERIMETER.size() == n;
  // A rounded value is off by up to half a unit in its last place, eps/2 of its size.
  const double half_ulp = 0.5 * std::numeric_limits<float>::epsilon();
  const float* diag = m.solv.AP.data();
  // Sums of the continuity and momentum floors, of the step's changes of P, U and V, and
  // of the continuity residual at the solved correction.
  enum { SUM_P, SUM_UV, SUM_DP, SUM_DU, SUM_DV, SUM_RES };
  using Sums = OrderedSums<6, double>;
  const Sums sums = OMP_ORDERED_SUM<Sums>(OMP_TEAM(m.tav, n), 1, n + 1, [&](int i, Sums& sum) {
    // The pressure-correction system still held in ACOEF, SP and SU with the diagonal of
    // the solve: a_P PP(i) = sum_k ACOEF PP(nb) + SU + r. The couplings of a face enter its
    // two cells with the same coefficient and opposite signs, so over the cells the
    // residuals add up to sum (SU - (a_P - sum_k ACOEF) PP): the storage against what the
    // boundaries and structures bring, as continuity counts them.
    double ap = -f.SP(i), fluxes = 0.0;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      ap += f.ACOEF(k, i);
      fluxes += std::fabs(f.FLUX(k, i));
    }
    sum[SUM_RES] += static_cast<double>(f.SU(i)) - (static_cast<double>(diag[i - 1]) - (ap + f.SP(i))) * f.PP(i);
    if (f.IWET(i) != 1) return;
    const double p = std::fabs(f.P(i));
    const double dp = f.P(i) - f.P1(i), du = f.U(i) - f.U1(i), dv = f.V(i) - f.V1(i);
    sum[SUM_DP] += dp * dp;
    sum[SUM_DU] += du * du;
    sum[SUM_DV] += dv * dv;
    // Continuity, over the diagonal of that system: the level the correction is added
    // to, and the face fluxes whose sum is the imbalance.
    const double perimeter = perimeters ? f.PERIMETER(i) : cell_perimeter(g, i);
    const double fp = half_ulp * (p + (ap > 0.0 ? fluxes / ap : 0.0));
    // Momentum, over its under-relaxed diagonal a_P/alpha: the velocity of the cell, its
    // neighbours' share and the momentum of the old levels, each of about the speed;
    // and the surface slope, whose face levels are held to half a unit of the level,
    // over the x (or y) parts of the faces, about half the perimeter:
    // alpha H A/a_P (eps/2 |P|) (perimeter/2)/A, with alpha A/a_P = APUAREAP.
    const double u = f.U(i), v = f.V(i);
    const double speed = std::sqrt(u * u + v * v);
    const double fuv = half_ulp * (3.0 * speed + f.H(i) * f.APUAREAP(i) * p * 0.5 * perimeter / g.AREAP(i));
    sum[SUM_P] += fp * fp;
    sum[SUM_UV] += fuv * fuv;
  });
  // Root mean square over the active cells, as the residual norms of the solves are.
  f.PRES_RES_FLOOR = n > 0 ? static_cast<float>(std::sqrt(sums[SUM_P] / n)) : 0.0f;
  f.VEL_RES_FLOOR = n > 0 ? static_cast<float>(std::sqrt(sums[SUM_UV] / n)) : 0.0f;
  f.PRES_STEP_CHANGE = n > 0 ? static_cast<float>(std::sqrt(sums[SUM_DP] / n)) : 0.0f;
  f.VEL_STEP_CHANGE = n > 0 ? static_cast<float>(std::sqrt(std::fmax(sums[SUM_DU], sums[SUM_DV]) / n)) : 0.0f;
  // The water the solve leaves untaken over the step (positive where the cells store more
  // than was brought).
  f.STEP_WATER_MADE_BEFORE = f.HYDRO_ITER <= 1 ? 0.0 : f.STEP_WATER_MADE;
  f.STEP_WATER_MADE = -sums[SUM_RES] * m.time.STEP_DT_SP;
}

namespace {

// What the residuals say of an iteration: diverged, go on, converged, stalled (they no
// longer fall in the second half of the iterations), or (at the last iteration) not
// converged, the next step to be shortened.
enum class ResidualDecision { DIVERGED, GO_ON, CONVERGED, STALLED, SHORTEN };

ResidualDecision residual_decision(Model& m) {
  FLOW_DEF& f = m.flow;
  SOLV_DEF& s = m.solv;
  const int i = f.HYDRO_ITER;
  const int N = f.HYDRO_MAX_ITER;
  const float R1 = s.RMOM(1);
  const float Ruv = std::fmax(s.RMOM(2), s.RMOM(3));
  const float Rmax = std::fmax(R1, Ruv);

  auto diverged = [] { return ResidualDecision::DIVERGED; };
  auto go_on = [] { return ResidualDecision::GO_ON; };
  auto converged = [] { return ResidualDecision::CONVERGED; };
  auto shorten = [] { return ResidualDecision::SHORTEN; };
  auto stalled = [] { return ResidualDecision::STALLED; };

  // A residual or a field that is not a number never passes a comparison, so it has
  // to be caught before any of them, in every mode.
  if (!std::isfinite(s.RMOM(1)) || !std::isfinite(s.RMOM(2)) || !std::isfinite(s.RMOM(3))) return diverged();
  if (!wet_fields_finite(m)) return diverged();

  // Residuals of the last two iterations, for the test that they stopped falling.
  const float p_before = f.RES_P_PREV[1], uv_before = f.RES_UV_PREV[1];
  if (i <= 2) {
    f.RES_P_PREV[0] = f.RES_P_PREV[1] = f.RES_UV_PREV[0] = f.RES_UV_PREV[1] = 0.0f;
  } else {
    f.RES_P_PREV[1] = f.RES_P_PREV[0];
    f.RES_UV_PREV[1] = f.RES_UV_PREV[0];
  }
  f.RES_P_PREV[0] = R1;
  f.RES_UV_PREV[0] = Ruv;

  // Reference norms of the attempt.
  if (i <= 2) {
    for (int e = 1; e <= 3; ++e) f.RMOM0(e) = std::fmax(s.RMOM(e), RES_FLOOR);
    for (int e = 1; e <= 5; ++e) f.RMOM_LAST(e) = f.RMOM0(e);
    if (Rmax > RES_ABS_LIMIT) return diverged();
    return go_on();
  }
  if (Rmax > RES_ABS_LIMIT) return diverged();
  if (i < FLOW_FIRST_DECISION_ITER) return go_on();

  // Debug mode: absolute limits on the residuals and on the extremes of this
  // iteration's fields (left by the step statistics).
  if (m.diag.DEBUGMODE && (Rmax > RES_DEBUG_LIMIT || std::fabs(f.UMAX_STEP) > f.VEL_MAX ||
                           std::fabs(f.VMAX_STEP) > f.VEL_MAX || std::fabs(f.PMAX_STEP) > f.WSE_MAX_P))
    return diverged();

  // The round-off floors of the residuals (FLOW_RES_FLOORS), at least the minimum
  // residuals of the cards.
  const float scale = f.RES_FLOOR_SCALE;
  const float p_floor = scale * f.PRES_RES_FLOOR, uv_floor = scale * f.VEL_RES_FLOOR;
  const float pres_min = std::fmax(f.PRES_MIN_RES, p_floor);
  const float vel_min = std::fmax(f.VEL_MIN_RES, uv_floor);

  // A velocity component whose residual stays within the round-off band of its floor
  // measures nothing: in a flow along x the v residual is round-off from the first
  // iteration on, and its ratio to a reference of the same kind can grow a
  // hundredfold while the flow converges, which would be taken for a divergence.
  const float uv_noise = STALL_BAND * uv_floor;
  auto uv_ratio = [&](int e) { return s.RMOM(e) > uv_noise ? s.RMOM(e) / f.RMOM0(e) : 0.0f; };
  const float r_p = R1 / f.RMOM0(1);
  const float r_uv = std::fmax(uv_ratio(2), uv_ratio(3));
  f.CONV_RATIO_P = r_p;
  f.CONV_RATIO_UV = r_uv;

  if ((r_p >= 10.0f * f.PRES_RES_RATIO || r_uv >= 10.0f * f.VEL_RES_RATIO) && R1 > f.PRES_TARGET_RES) {
    decision_line(m, 2, {r_p, r_uv, R1});
    return diverged();
  }

  // A residual is at its minimum when it is at the round-off floor of the fields, or
  // near that floor and no longer falling (it only moves round-off), or at or below the
  // minimum residual of the cards. A card the user gave ends the iterations there. The
  // default ones do so only once the residual no longer falls fivefold in two
  // iterations, or once it is at most STEP_SHARE of the step's change of its field:
  // what is left of an iteration that still removes most of it is the lag of the
  // iterate behind the step, of one sign step after step, and at short steps the
  // default minimum is reached while that lag is still some 1e-4 of the step's change,
  // which adds up over the many steps of a run.
  auto at_minimum = [](float r, float card, bool given, float floor, float share, float before) {
    const bool no_longer_falling = r > STALL_SHARE * before;
    if (r <= floor || (r <= STALL_BAND * floor && no_longer_falling)) return true;
    if (given) return r <= card;
    return r <= share || (r <= card && no_longer_falling);
  };
  const bool minimum_reached =
      at_minimum(R1, f.PRES_MIN_RES, f.PRES_MIN_RES_GIVEN, p_floor, scale * STEP_SHARE * f.PRES_STEP_CHANGE, p_before) &&
      at_minimum(Ruv, f.VEL_MIN_RES, f.VEL_MIN_RES_GIVEN, uv_floor, scale * STEP_SHARE * f.VEL_STEP_CHANGE, uv_before);
  if (i == N) {
    if ((r_p >= f.PRES_RES_RATIO || r_uv >= f.VEL_RES_RATIO) && R1 > f.PRES_MAX_RES) {
      decision_line(m, 4, {r_p, r_uv, R1});
      return diverged();
    }
    if ((r_p >= f.PRES_RES_RATIO / 5.0f || r_uv >= f.VEL_RES_RATIO / 5.0f) && R1 > f.PRES_TARGET_RES) {
      decision_line(m, 12, {r_p, r_uv, R1});
      return shorten();
    }
    if (minimum_reached) {
      decision_line(m, 5, {R1, Ruv});
      return converged();
    }
    if (R1 > f.PRES_MAX_RES || Ruv > f.VEL_MAX_RES) {
      decision_line(m, 8, {R1, Ruv});
      return diverged();
    }
    if (R1 > f.PRES_TARGET_RES || Ruv > f.VEL_TARGET_RES) {
      decision_line(m, 13, {r_p, r_uv, R1, Ruv});
      return shorten();
    }
  } else if (minimum_reached) {
    decision_line(m, 5, {R1, Ruv});
    return converged();
  }

  // Stagnation: in the second half of the iterations, at even iterations, residuals
  // that no longer decrease measurably are as good as they get.
  if (i <= N / 2 || i % 2 != 0) return go_on();
  const float d_p = f.RMOM_LAST(1) - R1;
  const float d_uv = std::fmax(f.RMOM_LAST(2), f.RMOM_LAST(3)) - Ruv;
  f.CONV_DECR_P = d_p;
  f.CONV_DECR_UV = d_uv;
  if (d_p < 0.0f || d_uv < 0.0f) return go_on();
  if (d_p <= pres_min && d_uv <= vel_min) {
    decision_line(m, 9, {d_p, d_uv, R1, Ruv});
    return stalled();
  }
  for (int e = 1; e <= 5; ++e) f.RMOM_LAST(e) = s.RMOM(e);
  return go_on();
}

}  // namespace

void CHECK_CONV(Model& m) {
  FLOW_DEF& f = m.flow;
  int& CONV_STATE = m.solv.ICONV;
  const int i = f.HYDRO_ITER;
  const int N = f.HYDRO_MAX_ITER;
  if (i <= 2) {
    f.WATER_REFUSED_ITER = 0;
    f.WATER_UNTAKEN = false;
  }
  const ResidualDecision d = residual_decision(m);
  if (d == ResidualDecision::DIVERGED) {
    CONV_STATE = ICONV_DIVERGED;
    return;
  }
  // Before the sixth iteration nothing but a divergence is decided: a step whose limit
  // of iterations comes earlier ends there as it stands.
  if (d == ResidualDecision::GO_ON && (i < N || i < FLOW_FIRST_DECISION_ITER)) {
    CONV_STATE = ICONV_GO_ON;
    return;
  }
  // Not converged by the last iteration: with a fixed step the run gives up; with the
  // variable step the step is kept, the next one shortened, once its water balances.
  if (d == ResidualDecision::SHORTEN && !f.VARIABLE_TIMESTEP_ON) {
    CONV_STATE = ICONV_DIVERGED;
    return;
  }

  // The step would end here, and it is kept only when it has taken its water: what its
  // cells store more is what its boundaries and structures brought, to the round-off of
  // the water moved. The residual norms cannot tell: each is a cell's imbalance over its
  // diagonal, and at Courant numbers of 100 and more the coupling of the faces on the
  // diagonal dwarfs the storage, so a mean level that the solve did not move leaves
  // residuals as small as a converged step's.
  // The worst-case round-off adds every cell's rounding with one sign. Round-off is of
  // either sign from cell to cell and from iteration to iteration; what iterations that
  // are still taking the step's water leave keeps its sign, and kept step after step it
  // adds up over a run to many times the round-off of any one step. So water made with
  // the sign it had at the iteration before is held to the round-off of the water the
  // step moved in and out and of the cells' roundings added as independent errors.
  const FlowStepWater w = FLOW_STEP_WATER_NOW(m);
  const double made = std::fabs(w.made), before = f.STEP_WATER_MADE_BEFORE;
  const bool lag = w.made * before > 0.0;
  const double roundoff = lag ? std::min(w.roundoff, w.lag_roundoff) : w.roundoff;
  if (made <= roundoff) {
    if (d == ResidualDecision::SHORTEN) {
      CONV_STATE = ICONV_REDUCE_STEP;
      m.time.DT_REDUCE_REQUEST = true;
    } else {
      CONV_STATE = d == ResidualDecision::GO_ON ? ICONV_GO_ON : ICONV_CONVERGED;
    }
    return;
  }
  // Out of balance: the iterations go on while those left can bring the water made down
  // to its round-off at the rate it fell since it was last measured (after the first
  // measure, to find that rate). Residuals that stalled will not take it either: where
  // cells wet and dry by turns they hold still at any number of iterations, and those
  // left would only carry the step to its last iteration, so it is computed again
  // shorter at once.
  bool go_on = false;
  if (i < N && d != ResidualDecision::STALLED) {
    if (f.WATER_REFUSED_ITER == 0) {
      go_on = true;
    } else if (made < f.WATER_REFUSED_MADE) {
      const double rate = std::pow(made / f.WATER_REFUSED_MADE, 1.0 / (i - f.WATER_REFUSED_ITER));
      go_on = std::log(roundoff / made) / std::log(rate) <= N - i;
    }
  }
  decision_line(m, 14, {static_cast<float>(w.made), static_cast<float>(roundoff)});
  f.WATER_REFUSED_ITER = i;
  f.WATER_REFUSED_MADE = made;
  if (go_on) {
    CONV_STATE = ICONV_GO_ON;
    return;
  }
  // The iterations cannot take the step's water: the step is computed again shorter,
  // or with a fixed step the run ends. At the shortest step of the halvings there is no
  // shorter one: a step its residuals end is kept there, its water made said, rather
  // than the run ended for what its balance then reports.
  const std::string balance = " Step out of balance: stored " + fmt_es(w.stored, 10, 3) + " m^3 for " +
                              fmt_es(w.brought, 10, 3) + " m^3 brought, " + fmt_es(w.made, 10, 3) + " m^3 made";
  const TIME_DEF& t = m.time;
  const bool shortest =
      t.STEP_DT_CARD > 0.0 && t.STEP_DT_CARD / 256.0 >= t.STEP_DT_CARD / std::pow(2.0, t.STEP_LEVEL + 1);
  if (f.VARIABLE_TIMESTEP_ON && shortest && d != ResidualDecision::GO_ON) {
    DIAG_PRINT_MESSAGE(balance + ", kept at the shortest step");
    if (d == ResidualDecision::SHORTEN) {
      CONV_STATE = ICONV_REDUCE_STEP;
      m.time.DT_REDUCE_REQUEST = true;
    } else {
      CONV_STATE = ICONV_CONVERGED;
    }
    return;
  }
  f.WATER_UNTAKEN = true;
  DIAG_PRINT_MESSAGE(balance);
  CONV_STATE = ICONV_DIVERGED;
}

void FLOW_DIVERGENT_STOP(Model& m) {
  std::vector<std::string> lines = {"Model is divergent", "  Please check model setup and restart run"};
  // A step that could not take its water says what the run could have done about it
  // (the line before the stop gave the water).
  if (m.flow.WATER_UNTAKEN)
    lines.push_back(m.flow.VARIABLE_TIMESTEP_ON
                        ? "  The step has not taken its water at any length down to the last halving"
                        : "  The step has not taken its water, and the time step is fixed "
                          "(VARIABLE_TIMESTEP OFF)");
  if (WRITE_DEBUG_DUMP(m))
    lines.push_back("  The fields of the failed step are in the debug file: " + m.out.DEBUG_FILE);
  diag_print_error_block(lines);
}

void FLOW_RECALCULATE(Model& m) {
  TIME_DEF& t = m.time;
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  double& DT_BASE = t.STEP_DT_CARD;
  double& DTSEC = t.STEP_DT;
  double& TIMESEC = t.SIM_TIME_SEC;
  int& DT_HALVINGS = t.STEP_LEVEL;

  // The retried step uses the two-level time scheme and starts a new run of steps.
  t.TIME_ORDER = 1;
  t.STEPS_AT_LEVEL = 1;

  // One more halving; the time of the last accepted step plus the new step.
  DT_HALVINGS += 1;
  const double dt_new = DT_BASE / std::pow(2.0, DT_HALVINGS);
  TIMESEC = std::fmax(static_cast<double>(t.START_TIME_SEC), TIMESEC - DTSEC) + dt_new;
  DTSEC = dt_new;
  t.STEP_DT_SP = static_cast<float>(dt_new);
  t.SIM_TIME_SEC_SP = static_cast<float>(TIMESEC);
  t.SIM_TIME_HOURS = t.SIM_TIME_SEC_SP / 3600.0f;
  // The start-up ramp of the new end time, as the time-step control computes it: a ramp
  // of one step or less is full from the start, the halves of the first step included.
  t.RAMP_FACTOR = t.RAMP_FULL ? 1.0f : RAMP_FUNC(t.SIM_TIME_HOURS, t.RAMP_HOURS);

  if (DT_BASE / 256.0 >= static_cast<double>(t.STEP_DT_SP)) FLOW_DIVERGENT_STOP(m);
  diag_write_screen({"", (ListDirected() << "Time Step Reduced. Recalculating ...").str()});

  // The gradient operator follows the wet flags of the failed attempt. With the flags
  // exchanged, IWET holds the accepted flags and IWET1 those of the attempt, so the
  // refresh rebuilds every column the attempt changed.
  std::swap(f.IWET, f.IWET1);
  DER_UPDATE(m);

  // Previous time level back into the current one, ghosts included.
  const int nd = g.NCELLSD;
  const int nf = f.FLUX.size1();
  const bool sed = m.sed.CALC_SEDIMENT_TRANSPORT && m.sed.ZB1.size() >= nd;
  // The mixing layer and the layer thicknesses have an older level only with several
  // size classes.
  const bool sorting = sed && !m.sed.SINGLE_GRAIN_SIZE && m.sed.PBK1.size1() >= nd && m.sed.DB1.size1() >= nd;
  const bool sal = m.sal.SALTRANS && m.sal.SAL1.size() >= nd;
  const bool heat = m.heat.CALC_HEAT && m.heat.HEAT1.size() >= nd;
  GEO_DEF& gw = m.geo;
  SED_DEF& sd = m.sed;
#pragma omp parallel num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
#pragma omp for schedule(static)
    for (int i = 1; i <= nd; ++i) {
      f.U(i) = f.U1(i);
      f.V(i) = f.V1(i);
      f.P(i) = f.P1(i);
      f.H(i) = f.H1(i);
      f.IWET1(i) = f.IWET(i);
      for (int k = 1; k <= nf; ++k) f.FLUX(k, i) = f.FLUX1(k, i);
      f.PP(i) = 0.0f;
      f.DPPX(i) = 0.0f;
      f.DPPY(i) = 0.0f;
    }
    if (sed) {
#pragma omp for schedule(static)
      for (int i = 1; i <= nd; ++i) {
        gw.ZB(i) = sd.ZB1(i);
        for (int j = 1; j <= sd.NSED; ++j) {
          sd.CTK(i, j) = sd.CTK1(i, j);
          sd.BTK(i, j) = sd.BTK1(i, j);
          if (sorting) sd.PBK(i, j, 1) = sd.PBK1(i, j);
        }
        if (sorting)
          for (int l = 1; l <= sd.NLAY; ++l) sd.DB(i, l) = sd.DB1(i, l);
      }
    }
    if (sal) {
#pragma omp for schedule(static)
      for (int i = 1; i <= nd; ++i) m.sal.SAL(i) = m.sal.SAL1(i);
    }
    if (heat) {
#pragma omp for schedule(static)
      for (int i = 1; i <= nd; ++i) m.heat.HEAT(i) = m.heat.HEAT1(i);
    }
  }
  // The culvert discharges, under-relaxed from call to call, of the step's start.
  STRUCT_RESTORE(m);

  // Depths and wet flags of the restored level, the operator for that wet set, and
  // the derived fields the first iteration of the retry reads.
  FLOW_WETDRY(m, 0);
  DER_UPDATE(m);
  BNDFLUX(m);
  DER_GRADVEC_EVAL(m, m.der.GRADOP_WET, m.der.ILIM, f.U, f.V, f.DUX, f.DUY, f.DVX, f.DVY);
  INTERP_SCAL_CELL2FACE(m, f.P, 1, f.PK);
  FLOW_PRES_GRAD_FACE_DEPTH(m);
  FRIC_EVAL(m);
  FLOW_EDDYVIS(m);
}
