// Scheme switches and single-size sediment constants of an explicit run.
//
// A single-size formulation (WATANABE, LUND_VORK or EXNER, A-D) takes one grain
// diameter d, the first size class (0 when the median grain size varies over the
// grid), and its threshold of motion from the dimensionless grain size
//   D* = d ((rho_s - rho_w)/rho_w g / nu^2)^(1/3),
//   theta_cr = 0.3/(1 + 1.2 D*) + 0.055 (1 - exp(-0.02 D*))   (Soulsby and Whitehouse).
// Its sediment step runs on a whole number of time steps, and the morphology update on
// a whole number of sediment steps.
#include <cmath>

#include "explicit/exp_setup.h"
#include "flow/flow_imp.h"
#include "model/model.h"
#include "sediment/sed_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/tav_def.h"

void PRESTART_EXP(Model& m) {
  EXP_GLOBAL_DEF& e = m.exp;
  const FLOW_DEF& f = m.flow;

  e.extrapw1 = e.extrapcoef;
  e.extrapw2 = 1.0f;
  e.adv_on = f.ADVECTION_SCHEME_CODE != 0;
  e.mix_on = true;
  if (m.hot.COLD_START) {
    e.tstartexp = 0.0f;
    m.time.SIM_TIME_SEC = 0.0;
    m.time.SIM_TIME_SEC_SP = 0.0f;
    m.time.SIM_TIME_HOURS = 0.0f;
  }
  if (m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE) e.waves_on = true;

  // A run without a step of the cards would never advance.
  FLOW_CHECK_CARD_STEP(e.dtexp);
  // The loop counts its steps as integers: a duration whose steps do not fit is refused.
  constexpr double MAX_STEPS = TIME_MAX_STEPS;
  const double steps = (static_cast<double>(f.SIMULATION_DURATION) - e.tstartexp) * 3600.0 / e.dtexp + 1.0;
  if (!(steps <= MAX_STEPS))
    DIAG_PRINT_ERROR("The run is too long for the explicit time step",
                     "  DURATION_RUN " + ld_value(f.SIMULATION_DURATION) + " hrs at HYDRO_TIMESTEP " +
                         ld_value(e.dtexp) + " s takes " + ld_value(std::floor(steps)) + " steps",
                     "  A run takes at most " + ld_value(MAX_STEPS) + " steps: give a shorter duration",
                     "  Card file: " + m.tav.FLOWFILE);

  e.wat_on = e.lund_on = e.ad_on = false;
  m.exptrans.cohes_on = false;
  // "COHES" and "COHESIVE_E" (formulation 5) run the cohesive formulation in place of
  // the sand ones.
  e.st_on = (e.isedform >= 1 && e.isedform <= 3) || e.isedform == 5;
  if (!e.st_on) return;

  // The grain size and the bed of a single-size formulation are those of the sediment
  // component, which exist only when it is on.
  SED_DEF& s = m.sed;
  if (!s.CALC_SEDIMENT_TRANSPORT || s.DIAM.size() < 1)
    DIAG_PRINT_ERROR("A single-size sediment formulation needs sediment transport on",
                     "  SED_TRAN_FORMULATION selects formulation " + fmt_i0(e.isedform),
                     "  Give CALC_SEDIMENT_TRANSPORT ON with the grain size of the sediment cards");

  diag_write_screen({(ListDirected() << "isedform = " << e.isedform).str(),
                     (ListDirected() << "dtsed = " << e.dtsed).str(),
                     (ListDirected() << "dtmorph = " << e.dtmorph).str()});

  // The bed change of a grain volume fills 1/(1 - p) of its volume with pores.
  e.porfac = 1.0f / (1.0f - s.SEDIMENT_POROSITY);
  const float d = s.VARIABLE_D50 ? 0.0f : s.DIAM(1);
  // A threshold given on the cards holds for the Watanabe rate; without it each cell
  // takes the threshold of its own grain size.
  e.thetacr_card = e.thetacr;
  e.bslope = static_cast<double>(s.SLOPE_COEFFICIENT);
  const float rhow = f.RHOW, g = f.GRAV;
  const float dstar = DIAM2DSTAR(g, f.VISKIN, s.SEDIMENT_DENSITY / rhow, d);
  e.thetacr = SHIELDS_SOULSBY(dstar);

  OUT_DEF& o = m.out;
  switch (e.isedform) {
    case 1:
      e.wat_on = true;
      o.OUT_CONC = o.OUT_CAPACITY = o.OUT_FRAC_SUSP = false;
      e.wat_rho8 = static_cast<double>(rhow / 8.0f);
      // Without its explicit card the coefficient is the sediment component's.
      if (e.awat == -1.0f) e.awat = s.A_COEFFICIENT_WATANABE;
      e.wat_a0 = static_cast<double>(e.awat / (g * rhow));
      e.wat_2pi = static_cast<double>(2.0f * CONST_DEF::PI);
      e.wat_rho2 = static_cast<double>(rhow / 2.0f);
      break;
    case 2:
      e.lund_on = true;
      o.OUT_CONC = o.OUT_CAPACITY = o.OUT_FRAC_SUSP = false;
      break;
    case 5:
      // The cohesive stresses take the constants of the Watanabe rate.
      m.exptrans.cohes_on = true;
      o.OUT_CAPACITY = o.OUT_FRAC_SUSP = false;
      e.wat_rho8 = static_cast<double>(rhow / 8.0f);
      e.wat_2pi = static_cast<double>(2.0f * CONST_DEF::PI);
      e.wat_rho2 = static_cast<double>(rhow / 2.0f);
      break;
    default:
      e.ad_on = true;
      o.OUT_CAPACITY = false;
      break;
  }

  const float dt = e.dtexp;
  e.dtsed = std::floor(std::max(e.dtsed, dt) / dt) * dt;
  e.dtmorph = std::floor(std::max(e.dtmorph, dt) / e.dtsed) * e.dtsed;
}
