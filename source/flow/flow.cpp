// Flow component: defaults, the flow cards, the set-up with the water properties, the
// allocation and release of the flow fields, and the hydrodynamics summary.
#include "flow/flow.h"

#include <omp.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flow/flow_imp.h"
#include "flow/flow_lib.h"
#include "flow/flow_scheme.h"
#include "input/card_parsers.h"
#include "input/read_lat.h"
#include "model/model.h"
#include "solvers/secant_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "utilities/time_lib.h"

namespace {

// ---- Reading card values ----

std::string reread_card(CardStream& cards) {
  cards.backspace();
  std::string line;
  cards.read_line(line);
  return line;
}

// The first value after the keyword, from the card's own line; a line without one
// stops the run naming the card.
FreeToken first_value(CardStream& cards, std::string& line) {
  line = reread_card(cards);
  const std::vector<FreeToken> toks = free_tokens(line);
  if (toks.size() < 2 || toks[1].empty || toks[1].text.empty())
    DIAG_PRINT_ERROR("Invalid Card Specification: ", line, "  " + FREE_MISSING_VALUE(line));
  return toks[1];
}

// A plain number (no unit), finite in single precision; anything else stops the run.
float plain_real(CardStream& cards) { return CARD_REAL(cards); }

int plain_int(CardStream& cards) { return CARD_INT(cards); }

// A word, the whole token (a slash inside it belongs to it).
std::string word(CardStream& cards) {
  std::string line;
  return first_value(cards, line).text;
}

float scalar(CardStream& cards, const char* defunit, const char* intunit) {
  float v = 0.0f;
  int status = 0;
  CARD_SCALAR(cards, defunit, intunit, v, status);
  return v;
}

void on_off(CardStream& cards, bool& flag) {
  int status = 0;
  CARD_BOOLEAN(cards, flag, status);
}

void warn_testing_only(const char* what) {
  DIAG_PRINT_WARNING(what, "  Only recomended for testing or idealized cases");
}

// Day number, hours and hour of the year of the start date and time.
void start_time(FLOW_DEF& f) {
  f.START_DAYNUMBER = CALENDAR2JULIAN(f.START_YEAR, f.START_MONTH, f.START_DAY, f.START_HOUR, f.START_MINUTE,
                                      f.START_SECOND);
  f.START_HOURS = 24.0 * f.START_DAYNUMBER;
  f.START_HOUR_OF_YEAR = f.START_HOURS - 24.0 * JULDAY(f.START_YEAR, 1, 1);
}

// "STARTING_JDATE": two digits of the year, then three of the day of the year.
void start_jdate(Model& m, CardStream& cards) {
  FLOW_DEF& f = m.flow;
  const std::string w = word(cards);
  if (!YYDDD2CALENDAR(w, f.START_YEAR, f.START_MONTH, f.START_DAY))
    DIAG_PRINT_ERROR("Invalid Card Specification: ", cards.CARDNAME + " " + w, "  Expected YYDDD");
}

void turbulence_model(Model& m, CardStream& cards) {
  const std::string w = word(cards);
  int& t = m.flow.TURB_MODEL;
  if (w == "CONSTANT") t = 0;
  else if (w == "FALCONER") t = 1;
  else if (w == "PARABOLIC") t = 2;
  else if (w == "SUBGRID-WU" || w == "SUBGRID_WU") t = 3;
  else if (w == "MIXING-LENGTH" || w == "MIXING_LENGTH" || w == "MIXING") t = 4;
  else if (w == "SUBGRID" || w == "SUBGRID-V2") t = 5;
  else {
    DIAG_PRINT_WARNING("Invalid turbulence model", "  Check TAV-Flow Card File", "  Using Subgrid model");
    t = 5;
  }
}

// Range of card WATER_DENSITY (kg/m^3): fresh water near boiling to brines of the
// highest salinity the system holds.
constexpr float WATER_DENSITY_MIN = 950.0f, WATER_DENSITY_MAX = 1250.0f;
// Range of card GRAVITY (m/s^2): no body the model may stand for pulls up or not at
// all (a negative gravity made the step diverge without naming the card).
constexpr float GRAVITY_MIN = 1.0f, GRAVITY_MAX = 100.0f;
// Largest value of card WATER_VISCOSITY_KINEMATIC (m^2/s), that of a thick mud; the
// value must lie above 0 (the grain and friction formulas divide by it).
constexpr float VISKIN_MAX = 1.0f;

// An advection scheme the table does not hold (a misspelt or lower-case name) would
// leave the run on the scheme it had without a word: it stops the run.
void advection_scheme(Model& m, CardStream& cards) {
  const std::string w = word(cards);
  int& a = m.flow.ADVECTION_SCHEME_CODE;
  const auto it = std::find(ADVSC.begin(), ADVSC.end(), std::string_view(w));
  if (it == ADVSC.end()) {
    // The names, ten to a line.
    std::string names[2];
    for (std::size_t i = 0; i < ADVSC.size(); ++i)
      names[i / 10] += std::string(names[i / 10].empty() ? "" : ", ") + std::string(ADVSC[i]);
    DIAG_PRINT_ERROR("Invalid Card Specification: " + rtrim(cards.current_line()), "  Unknown advection scheme: " + w,
                     "  Schemes: " + names[0] + ",", "           " + names[1], card_where(cards));
  }
  a = static_cast<int>(it - ADVSC.begin());
  if (a == 0) warn_testing_only("Turning off advection");
}

void riemann_solver(Model& m, CardStream& cards) {
  std::vector<CardChoice> solvers;
  for (int i = 0; i < static_cast<int>(ARIEM.size()); ++i) solvers.push_back({ARIEM[i], i + 1});
  m.flow.RIEMANN_SOLVER_CODE = CARD_CHOICE(cards, word(cards), solvers, m.flow.RIEMANN_SOLVER_CODE);
}

// "USE_ADVECTION_TERMS" and "USE_MIXING_TERMS": true when the word turns the terms off
// (its first three letters OFF); ON changes nothing, and so does any other word, with a
// warning naming the card.
bool terms_turned_off(CardStream& cards) {
  return CARD_CHOICE(cards, word(cards), {{"ON", 0, 2}, {"OFF", 1, 3}}, 0) == 1;
}

// The thread count: the card value, no more than the run time offers. A count of zero
// or less would leave the run without a usable thread count; it becomes 1.
void thread_count(Model& m, CardStream& cards) {
  FLOW_DEF& f = m.flow;
  const int n = plain_int(cards);
  f.MAX_THREADS = omp_get_max_threads();
  f.NUM_THREADS = std::min(n, f.MAX_THREADS);
  if (f.NUM_THREADS < 1) {
    DIAG_PRINT_WARNING("Invalid number of threads on card " + cards.CARDNAME + ": " + fmt_i0(n), "  Using 1 thread");
    f.NUM_THREADS = 1;
  }
}

void time_step(Model& m, CardStream& cards) {
  TIME_DEF& t = m.time;
  const float dt = scalar(cards, "sec", "sec");
  t.STEP_DT_SP = t.STEP_DT_PREV_SP = dt;
  t.STEP_DT = t.STEP_DT_CARD = dt;
  if (dt < 1e-6f) DIAG_PRINT_ERROR("Invalid time step: ", ld_real(dt), card_where(cards));
}

// The solver cards fill the solver block through its own reader; the number or name
// must stand on the card's line.
void solver_number(Model& m, CardStream& cards) {
  plain_real(cards);
  SOLV_CARDS(m, cards);
}
void solver_count(Model& m, CardStream& cards) {
  plain_int(cards);
  SOLV_CARDS(m, cards);
}
void solver_name(Model& m, CardStream& cards) {
  word(cards);
  SOLV_CARDS(m, cards);
}

using CardReader = void (*)(Model&, CardStream&);
struct FlowCard {
  std::vector<std::string_view> keys;
  CardReader read;
};

// Every flow card, each with its aliases, in the order in which they are tried.
const std::vector<FlowCard>& flow_card_table() {
  static const std::vector<FlowCard> table = {
      // Files, constants and water properties.
      {{"PARAMS_FILE"},
       [](Model& m, CardStream& c) {
         std::string name = word(c), dir, base, ext;
         FILEPARTS(name, dir, base, ext);
         m.tav.PARAMS_FILE = dir.empty() ? rtrim(m.tav.FLOWPATH) + name : name;
       }},
      {{"2D_MODE"}, [](Model&, CardStream&) {}},
      {{"GRAVITY", "GRAVITATIONAL_CONSTANT"},
       [](Model& m, CardStream& c) { m.flow.GRAV = CARD_REAL(c, GRAVITY_MIN, GRAVITY_MAX); }},
      {{"WATER_DENSITY"},
       [](Model& m, CardStream& c) {
         m.flow.RHOW = scalar(c, "kg/m^3", "kg/m^3");
         // Fresh water near boiling to the densest brines the salinity range holds.
         card_check_range(c, m.flow.RHOW, WATER_DENSITY_MIN, WATER_DENSITY_MAX);
         m.flow.RHOW_METHOD = 0;
       }},
      {{"WATER_TEMPERATURE"},
       [](Model& m, CardStream& c) {
         m.flow.TEMPW = scalar(c, "C", "C");
         card_check_range(c, m.flow.TEMPW, HEAT_MIN_C, HEAT_MAX_C);
         m.heat.WATER_HEAT = m.flow.TEMPW;
       }},
      {{"WATER_VISCOSITY_KINEMATIC", "WATER_KINMATIC_VISCOSITY"},
       [](Model& m, CardStream& c) {
         m.flow.VISKIN = CARD_REAL(c, 0.0f, VISKIN_MAX);
         if (m.flow.VISKIN == 0.0f)
           DIAG_PRINT_ERROR("Invalid Card Specification: ", rtrim(c.current_line()),
                            "  The kinematic viscosity of water must be above 0 m^2/s", card_where(c));
         m.flow.VISKIN_METHOD = 0;
       }},
      // Depths, wetting and drying, Coriolis.
      {{"MIN_DEPTH", "MINIMUM_DEPTH", "MINIMUM_WATER_DEPTH"},
       [](Model& m, CardStream& c) {
         m.flow.HMIN = scalar(c, "m", "m");
         m.flow.HMIN_CARD = true;
       }},
      {{"DRYING_DEPTH"},
       [](Model& m, CardStream& c) {
         // A negative drying depth would keep cells wet below their bed.
         m.flow.HDRY = scalar(c, "m", "m");
         card_check_range(c, m.flow.HDRY, 0.0, FLT_MAX);
       }},
      {{"DRYING_DEPTH_ONE_CELL", "ONE_CELL_DRYING_DEPTH"},
       [](Model& m, CardStream& c) {
         m.flow.HDRY1 = scalar(c, "m", "m");
         m.flow.HDRY1_CARD = true;
       }},
      {{"DRYING_DEPTH_TWO_CELL", "TWO_CELL_DRYING_DEPTH"},
       [](Model& m, CardStream& c) {
         m.flow.HDRY2 = scalar(c, "m", "m");
         m.flow.HDRY2_CARD = true;
       }},
      {{"WATER_PONDING"},
       [](Model& m, CardStream& c) {
         on_off(c, m.flow.PONDING);
         m.flow.PONDING_CARD = true;
       }},
      {{"ONE_CELL_WIDE_CHANNELS", "ONE-CELL-WIDE_CHANNELS", "NARROW_CHANNELS"},
       [](Model& m, CardStream& c) { on_off(c, m.flow.NARROW_CHANNELS); }},
      {{"CORIOLIS_APPROXIMATION", "CORIOLIS_PLANE"},
       [](Model& m, CardStream& c) {
         // A word beginning B, in either case, is the beta-plane; any other word the f-plane.
         m.flow.CORIOLIS_METHOD =
             CARD_CHOICE(c, word(c), {{"F-PLANE", 1}, {"F", 1}, {"BETA-PLANE", 2, 1}}, 1, "F-PLANE", true);
       }},
      // Time.
      {{"HYDRO_TIMESTEP"}, time_step},
      {{"VARIABLE_TIMESTEP", "ADAPTATIVE_TIMESTEP"},
       [](Model& m, CardStream& c) { on_off(c, m.flow.VARIABLE_TIMESTEP_ON); }},
      {{"STARTING_DATE_TIME"},
       [](Model& m, CardStream& c) {
         FLOW_DEF& f = m.flow;
         CARD_DATETIME(c, f.START_YEAR, f.START_MONTH, f.START_DAY, f.START_HOUR, f.START_MINUTE, f.START_SECOND);
         start_time(f);
       }},
      {{"STARTING_JDATE"}, start_jdate},
      {{"STARTING_JDATE_HOUR"},
       [](Model& m, CardStream& c) {
         FLOW_DEF& f = m.flow;
         f.START_HOUR = CARD_INT(c, 0, 23);  // an hour of the day
         f.START_MINUTE = f.START_SECOND = 0;
         start_time(f);
       }},
      {{"DURATION_RUN", "SIMULATION_DURATION"},
       [](Model& m, CardStream& c) {
         const float hours = scalar(c, "hrs", "hrs");
         // A negative duration is a typing mistake; a duration of zero runs no step.
         card_check_range(c, hours, 0.0, FLT_MAX / 3600.0);
         if (hours == 0.0f)
           DIAG_PRINT_WARNING("Simulation duration is zero on card: " + c.CARDNAME, "  No time steps will be run");
         m.flow.SIMULATION_DURATION = hours;
         // The end of the run from the card's value in seconds, so that a duration given
         // in seconds or whole hours is exact (3600 times its single-precision hours is
         // not: 60 sec would run 61 steps of 1 s).
         m.time.RUN_DURATION_SEC = scalar(c, "hrs", "sec");
         m.time.DURATION_CARD = card_where(c);
       }},
      {{"DURATION_RAMP", "RAMP_DURATION"},
       [](Model& m, CardStream& c) {
         // Zero is none; a ramp shorter than one step, negative included, is raised to
         // one step by the set-up.
         m.time.RAMP_HOURS = scalar(c, "days", "hrs");
         card_check_range(c, m.time.RAMP_HOURS, -FLT_MAX, TIME_RAMP_MAX_HOURS, "hrs");
         m.time.RAMP_CARD = card_where(c);
       }},
      {{"SPIN_UP_ITERATIONS", "SPINUP_ITERATIONS"},
       [](Model& m, CardStream& c) {
         m.flow.SPINUP_ITERATIONS = std::max(CARD_INT(c, INT_MIN, CARD_MAX_ITERATIONS), 0);
       }},
      {{"PREDICTOR_CORRECTOR_SCHEME", "PREDICTOR_CORRECTOR"},
       [](Model& m, CardStream& c) { on_off(c, m.flow.PREDICTOR_CORRECTOR_ON); }},
      // Advection, mixing and turbulence.
      {{"USE_ADVECTION_TERMS"},
       [](Model& m, CardStream& c) {
         if (!terms_turned_off(c)) return;
         m.flow.ADVECTION_SCHEME_CODE = 0;
         warn_testing_only("Turning off advection");
       }},
      {{"USE_MIXING_TERMS"},
       [](Model& m, CardStream& c) {
         if (!terms_turned_off(c)) return;
         m.flow.TURB_MODEL = 0;
         m.flow.EDDY_VIS_CONST = 0.0f;
         warn_testing_only("Turning off diffusion");
       }},
      {{"TURBULENCE_MODEL"}, turbulence_model},
      // Eddy viscosities (m^2/s) and their coefficients: a negative one would make the
      // mixing terms sharpen the flow.
      {{"EDDY_VISCOSITY_CONSTANT"}, [](Model& m, CardStream& c) { m.flow.EDDY_VIS_CONST = CARD_REAL(c, 0.0f); }},
      {{"EDDY_VISCOSITY_BOTTOM"}, [](Model& m, CardStream& c) { m.flow.EDDY_VIS_BOTTOM = CARD_REAL(c, 0.0f); }},
      {{"EDDY_VISCOSITY_HORIZONTAL", "EDDY_VISCOSITY_HORIZ"},
       [](Model& m, CardStream& c) { m.flow.EDDY_VIS_HORIZ = CARD_REAL(c, 0.0f); }},
      {{"EDDY_VISCOSITY_WAVE"}, [](Model& m, CardStream& c) { m.flow.EDDY_VIS_WAVE = CARD_REAL(c, 0.0f); }},
      {{"EDDY_VISCOSITY_BREAKING", "VISCOSITY_COEF_WAVE_BREAKING"},
       [](Model& m, CardStream& c) { m.flow.EDDY_VIS_BREAKING = CARD_REAL(c, 0.0f); }},
      {{"EDDY_VISCOSITY_MAX_LIMIT", "EDDY_VISCOSITY_MAX", "EDDY_VISCOSITY_MAXIMUM"},
       [](Model& m, CardStream& c) { m.flow.EDDY_VIS_MAX = CARD_REAL(c, 0.0f); }},
      {{"EDDY_VISCOSITY_CROSS_DIFFUSION", "CROSS_DIFFUSION"},
       [](Model& m, CardStream& c) { on_off(c, m.flow.EDDY_VIS_CROSSDIFF); }},
      {{"WAVE_FLUX", "WAVE_MASS_FLUX", "STOKES_VELOCITY", "STOKES_VELOCITIES", "WAVE_VOLUME_FLUX",
        "WAVE_TRANSPORT_VELOCITY"},
       [](Model& m, CardStream& c) { on_off(c, m.flow.WAVE_MASS_FLUX_ON); }},
      {{"ROLLER_MASS_FLUX", "ROLLER_VOLUME_FLUX", "ROLLER_FLUX_VELOCITY"},
       [](Model& m, CardStream& c) { on_off(c, m.rol.ROLLER_MASS_FLUX); }},
      // Solution scheme, solver, limits and remaining switches.
      {{"SOLUTION_SCHEME"}, [](Model& m, CardStream& c) { FLOW_SCHEME_CARDS(m, c); }},
      {{"RIEMANN_SOLVER"}, riemann_solver},
      {{"EXPLICIT_ORDER", "EXPLICIT_SOLUTION_ORDER"},
       [](Model& m, CardStream& c) { m.flow.EXPLICIT_ORDER = card_limit(c, plain_int(c), 1, 2); }},
      {{"HYDRO_MAX_ITERATIONS", "HYDRO_MAX_ITER", "SOLVER_MAX_ITER"},
       [](Model& m, CardStream& c) { m.flow.HYDRO_MAX_ITER = m.flow.HYDRO_MAX_ITER_GIVEN = CARD_COUNT(c); }},
      {{"MATRIX_SOLVER", "SOLVER_TYPE"}, solver_name},
      {{"PRESSURE_CORRECTION_FACTOR", "PRES_CORR_FAC", "PRES_COR_FAC"},
       [](Model& m, CardStream& c) { m.flow.PRES_COR_FAC = plain_real(c); }},
      {{"PRESSURE_RELAXATION", "PRESSURE_RELAX", "PRES_RELAX"}, solver_number},
      {{"VELOCITY_RELAXATION", "VELOCITY_RELAX", "VEL_RELAX"}, solver_number},
      {{"SUCCESSIVE_OVER_RELAXATION_CONSTANT", "SOR_CONSTANT"}, solver_number},
      {{"PRESSURE_ITERATIONS", "PRESSURE_ITER", "PRES_ITER", "PRESS_ITER"}, solver_count},
      {{"VELOCITY_ITERATIONS", "VELOCITY_ITER", "VEL_ITER"}, solver_count},
      {{"PRESSURE_MAX_RESIDUAL", "PRES_MAX_RES"}, [](Model& m, CardStream& c) { m.flow.PRES_MAX_RES = plain_real(c); }},
      {{"PRESSURE_TARGET_RESIDUAL", "PRES_TARGET_RES"},
       [](Model& m, CardStream& c) { m.flow.PRES_TARGET_RES = plain_real(c); }},
      {{"PRESSURE_MIN_RESIDUAL", "PRES_MIN_RES"},
       [](Model& m, CardStream& c) {
         m.flow.PRES_MIN_RES = plain_real(c);
         m.flow.PRES_MIN_RES_GIVEN = true;
       }},
      {{"VELOCITY_MAX_RESIDUAL", "VEL_MAX_RES"}, [](Model& m, CardStream& c) { m.flow.VEL_MAX_RES = plain_real(c); }},
      {{"VELOCITY_TARGET_RESIDUAL", "VEL_TARGET_RES"},
       [](Model& m, CardStream& c) { m.flow.VEL_TARGET_RES = plain_real(c); }},
      {{"VELOCITY_MIN_RESIDUAL", "VEL_MIN_RES"},
       [](Model& m, CardStream& c) {
         m.flow.VEL_MIN_RES = plain_real(c);
         m.flow.VEL_MIN_RES_GIVEN = true;
       }},
      {{"VELOCITY_MAX", "VELOCITY_MAXIMUM"},
       [](Model& m, CardStream& c) { m.flow.VEL_MAX = std::fabs(scalar(c, "m/s", "m/s")); }},
      // The water-level limit is held as level times the gravity in force when read.
      {{"WSE_MAX", "WATER_SURFACE_ELEVATION_MAXIMUM", "WATER_LEVEL_MAX", "WATER_LEVEL_MAXIMUM"},
       [](Model& m, CardStream& c) { m.flow.WSE_MAX_P = std::fabs(scalar(c, "m", "m")) * m.flow.GRAV; }},
      {{"ADVECTION_SCHEME"}, advection_scheme},
      {{"TEMPORAL_SCHEME", "IMPLICIT_SCHEME"},
       [](Model& m, CardStream& c) {
         // Any word but THREE-LEVEL is the two-level scheme.
         const bool three = CARD_CHOICE(c, word(c), {{"TWO-LEVEL", 0}, {"THREE-LEVEL", 1}}, 0, "TWO-LEVEL") == 1;
         m.time.TIME_WEIGHT = three ? 1.0f : 0.0f;
       }},
      {{"IMPLICIT_WEIGHTING_FACTOR"},
       [](Model& m, CardStream& c) { m.time.TIME_WEIGHT = std::max(std::min(plain_real(c), 1.0f), 0.0f); }},
      {{"NUM_THREADS", "OPENMP_THREADS"}, thread_count},
      {{"PRECONDITIONER_BLOCKS"}, solver_count},
      {{"SKEWNESS_CORRECTION"}, [](Model& m, CardStream& c) { on_off(c, m.flow.SKEWNESS_CORR_ON); }},
      {{"VOLUME_CONSERVATION_CORRECTION", "VOLUME_CORRECTION", "WATER_VOLUME_CORRECTION"},
       [](Model& m, CardStream& c) { on_off(c, m.flow.VOLUME_CORRECTION_ON); }},
      {{"MAKE_FLOW_1D"}, [](Model& m, CardStream& c) { m.flow.MAKE_FLOW_1D_ON = plain_int(c) != 0; }},
      {{"WATER_BALANCE", "WATER_VOLUME_BALANCE"}, [](Model& m, CardStream& c) { on_off(c, m.flow.WATER_BALANCE_ON); }},
  };
  return table;
}

// ---- Set-up ----

// Outer-iteration limit by solver when the cards gave none: the Gauss-Seidel solvers
// need more iterations than the Krylov and incomplete-factor ones; ADI keeps 0.
int default_outer_iterations(int isolv, int ncells, int current) {
  if (isolv == SOLV_GAUSS_SEIDEL || isolv == SOLV_GAUSS_SEIDEL_SOR) return ncells / 5000 + 30;
  if (isolv >= SOLV_BICGSTAB && isolv <= SOLV_ICCGSTAB) return ncells / 10000 + 20;
  return current;
}

float mean_active(const Array1<float>& a, int n) {
  double s = 0.0;
  for (int i = 1; i <= n; ++i) s += a(i);
  return n > 0 ? static_cast<float>(s / n) : 0.0f;
}

// Water density and the salinity or viscosity that follow from it.
void water_properties(Model& m) {
  FLOW_DEF& f = m.flow;
  switch (f.RHOW_METHOD) {
    case 0: {
      // Density from the card: the salinity at which the equation of state gives it.
      // Below the density of fresh water at this temperature no salinity reaches it.
      const float fresh = WATER_DENSITY_UNESCO(f.TEMPW, 0.0f);
      if (!(f.RHOW >= fresh))
        DIAG_PRINT_ERROR("Invalid value of card WATER_DENSITY: " + fmt_f(f.RHOW, 0, 2) + " kg/m^3",
                         "  Below the density of fresh water at " + fmt_f(f.TEMPW, 0, 2) + " deg C: " +
                             fmt_f(fresh, 0, 2) + " kg/m^3");
      float s[3] = {25.0f, 35.0f, 0.0f}, r[2] = {0.0f, 0.0f};
      float tolx = 0.001f, tolf = 0.001f;
      int maxit = 100;
      SECANT(WATER_DENSITY_UNESCO, f.RHOW, f.TEMPW, s, r, tolx, tolf, maxit, 0.0f);
      f.SALW = s[2];
      // The water of the run must be water the salinity range holds.
      if (!(f.SALW >= 0.0f && f.SALW <= SAL_MAX_PPT))
        DIAG_PRINT_ERROR("Invalid value of card WATER_DENSITY: " + fmt_f(f.RHOW, 0, 2) + " kg/m^3",
                         "  At " + fmt_f(f.TEMPW, 0, 2) + " deg C it is the density of a salinity of " +
                             fmt_f(f.SALW, 0, 1) + " ppt",
                         "  Salinities lie within 0 to " + fmt_f(SAL_MAX_PPT, 0, 0) + " ppt");
      break;
    }
    case 1: f.RHOW = WATER_DENSITY_EKART(f.TEMPW, f.SALW); break;
    case 2: f.RHOW = WATER_DENSITY_UNESCO(f.TEMPW, f.SALW); break;
    case 3: f.RHOW = WATER_DENSITY_FOFONOFF(f.TEMPW, f.SALW); break;
    default: break;
  }
  if (f.VISKIN_METHOD == 1) f.VISKIN = WATER_VISCOSITY_KINEMATIC(f.TEMPW);
  if (f.VISKIN_METHOD == 2) f.VISKIN = WATER_VISCOSITY_DYNAMIC(f.TEMPW, f.SALW) / f.RHOW;
}

// Start-up ramp, clock and time scheme.
void time_setup(Model& m) {
  TIME_DEF& t = m.time;
  const float dt = t.STEP_DT_SP;
  // A ramp of the cards shorter than one step (none, 0, as meant) is one step.
  if (!t.RAMP_CARD.empty() && t.RAMP_HOURS != 0.0f && t.RAMP_HOURS < dt / 3600.0f)
    DIAG_PRINT_WARNING("The start-up ramp is shorter than one time step: " + fmt_f(t.RAMP_HOURS, 0, 3) +
                           " hrs, the step " + ld_value(dt) + " s",
                       "  It is taken as one step, " + fmt_f(dt / 3600.0f, 0, 3) +
                           " hrs: the forcing is full from the start",
                       t.RAMP_CARD);
  t.RAMP_HOURS = std::max(t.RAMP_HOURS, dt / 3600.0f);
  // Steps within the ramp; a ramp of one step or less is complete from the start.
  const double steps = dt > 0.0f ? std::floor(static_cast<double>(t.RAMP_HOURS) * 3600.0 / dt) : 0.0;
  t.RAMP_FULL = steps <= 1.0;
  t.RAMP_FACTOR = t.RAMP_FULL ? 1.0f : RAMP_FUNC(t.SIM_TIME_HOURS, t.RAMP_HOURS);
  // A ramp that ends after the run (it counts from time 0) leaves the forcing short of
  // its full value to the end.
  const double run_end_hours = t.RUN_DURATION_SEC / 3600.0;
  if (steps > 1.0 && !t.RAMP_CARD.empty() && static_cast<double>(t.RAMP_HOURS) > run_end_hours * (1.0 + 1.0e-6))
    DIAG_PRINT_WARNING("The start-up ramp ends after the run: " + fmt_f(t.RAMP_HOURS, 0, 3) +
                           " hrs, the run ends at " + fmt_f(run_end_hours, 0, 3) + " hrs",
                       "  The forcing reaches " +
                           fmt_f(100.0f * RAMP_FUNC(static_cast<float>(run_end_hours), t.RAMP_HOURS), 0, 1) +
                           " % of its full value at the end of the run",
                       t.RAMP_CARD);

  t.SIM_TIME_SEC_SP = t.START_TIME_SEC;
  t.SIM_TIME_HOURS = t.START_TIME_SEC / 3600.0f;
  t.SIM_TIME_SEC = t.START_TIME_SEC;
  t.STEP_LEVEL = t.STEP_COUNT = t.STEPS_AT_LEVEL = 0;

  // A step longer than the run is not shortened: the run takes that one step and ends
  // past the duration of its cards.
  const double span = t.RUN_DURATION_SEC - static_cast<double>(t.START_TIME_SEC);
  if (span > 0.0 && t.STEP_DT_CARD > span)
    DIAG_PRINT_WARNING("The time step is longer than the run: HYDRO_TIMESTEP " + ld_value(t.STEP_DT_CARD) +
                           " sec, DURATION_RUN " + ld_value(span / 3600.0) + " hrs",
                       "  The run takes one step and ends at " +
                           ld_value((static_cast<double>(t.START_TIME_SEC) + t.STEP_DT_CARD) / 3600.0) + " hrs");

  const int scheme = m.tav.nfsch;
  t.TIME_ORDER = (t.TIME_WEIGHT > 1e-4f && scheme == 0) ? 2 : 1;
  if (scheme == 0) t.REPORT_EVERY = 20;
  if (scheme == 1 || scheme == 2) t.REPORT_EVERY = 4000;
}

// Latitude and Coriolis parameter of every cell.
void coriolis(Model& m) {
  FLOW_DEF& f = m.flow;
  GEO_DEF& g = m.geo;
  std::string lat = rtrim(g.LATFILE);
  if (!lat.empty() && lat != "NONE") {
    g.LAT.allocate(g.NCELLSD, 0.0f);
    READ_LAT_DATASET(m);
    g.AVGLAT = mean_active(g.LAT, g.NCELLS);
    g.LAT.deallocate();
  }
  f.FCORI0 = CORIOLIS_FPLANE(g.AVGLAT);
  f.FC.allocate(g.NCELLSD, f.FCORI0);
  if (f.CORIOLIS_METHOD == 2 && g.NCELLSD > 0) {
    // Beta-plane about the mean ordinate of the active cells.
    const Array1<float>& c = g.NCELLSSIMPLE > 0 ? g.YC : g.Y;
    if (c.size() < g.NCELLSD)
      DIAG_PRINT_ERROR("Cell-centre ordinates missing for the beta-plane Coriolis parameter");
    CORIOLIS_BETAPLANE(c, mean_active(c, g.NCELLS), g.AVGLAT, f.FC);
  }
}

void alloc_cells(int n, float v, std::initializer_list<Array1<float>*> arrays) {
  for (Array1<float>* a : arrays) a->allocate(n, v);
}
void alloc_faces(int nf, int n, std::initializer_list<Array2<float>*> arrays) {
  for (Array2<float>* a : arrays) a->allocate(nf, n, 0.0f);
}
void release(std::initializer_list<Array1<float>*> arrays) {
  for (Array1<float>* a : arrays) a->deallocate();
}
void release(std::initializer_list<Array2<float>*> arrays) {
  for (Array2<float>* a : arrays) a->deallocate();
}

// The semi-implicit scheme runs the implicit driver: it gets the arrays of the
// implicit step as well as its own.
bool implicit_arrays(const Model& m) { return RUNS_IMPLICIT_STEP(m.tav); }

// ---- Summary ----

std::string name_of(std::string_view name) { return rtrim(std::string(name)); }

template <std::size_t N>
std::string table_name(const std::array<std::string_view, N>& names, int i, int lo = 0) {
  const int k = i - lo;
  return k >= 0 && k < static_cast<int>(N) ? name_of(names[k]) : fmt_i0(i);
}

std::string on_off_text(bool on) { return on ? "ON" : "OFF"; }

}  // namespace

void FLOW_DEFAULT(Model& m) {
  m.flow = FLOW_DEF{};
  m.tav.nfsch = 0;
  TIME_DEF& t = m.time;
  t.START_TIME_SEC = 0.0f;
  t.RAMP_HOURS = 0.0f;
  t.RAMP_CARD.clear();
  t.RAMP_FACTOR = 0.0f;
  t.REPORT_INTERVAL_SEC = 21600.0f;
  t.REPORT_EVERY = 20;
  t.TIME_WEIGHT = -1.0f;
  t.TIME_ORDER = 1;
}

bool FLOW_CARDS(Model& m, CardStream& cards) {
  const std::string& c = cards.CARDNAME;
  for (const FlowCard& card : flow_card_table())
    for (std::string_view key : card.keys)
      if (c == key) {
        card.read(m, cards);
        return true;
      }
  return false;
}

void FLOW_ALLOC(Model& m) {
  FLOW_DEF& f = m.flow;
  const int n = std::max(m.geo.NCELLSD, 0);
  const int nf = std::max(m.geo.NMAXFACES, 0);
  const int scheme = m.tav.nfsch;

  // Fields of every scheme: wet everywhere, at rest.
  f.IWET.allocate(n, 1);
  f.IWET1.allocate(n, 1);
  f.ICORNER.allocate(n, 0);
  f.IWALLCELL.allocate(n, 0);
  // The river courses of the wet/dry update.
  f.RIVER_COURSE.allocate(std::max(m.geo.NCELLS, 0), 0);
  f.RIVER_CELLS.allocate(std::max(m.geo.NCELLS, 0), 0);
  f.RIVER_WET.allocate(std::max(m.geo.NCELLS, 0), 0);
  alloc_faces(nf, n, {&f.FLUX, &f.FLUX1, &f.PK, &f.HK});
  alloc_cells(n, 0.0f, {&f.P, &f.P1, &f.DPX, &f.DPY, &f.ETA, &f.UV, &f.H, &f.H1, &f.U, &f.U1, &f.DUX, &f.DUY, &f.V,
                        &f.V1, &f.DVX, &f.DVY, &f.SU, &f.SV, &f.SP});
  if (m.geo.NCELLSJOINT > 0 || m.geo.NCELLSPOLY > 0) alloc_cells(n, 0.0f, {&f.DPX_PASS, &f.DPY_PASS});

  if (f.WATER_BALANCE_ON) {
    f.HBAL0.allocate(n, 0.0f);
    f.BAL_STORAGE_CUM = f.BAL_BNDFLUX_CUM = f.BAL_EFFLUX_CUM = f.BAL_PRECIP_CUM = f.BAL_EVAP_CUM = 0.0;
    f.BAL_MOVED_CUM = 0.0;
  }

  if (implicit_arrays(m)) {
    f.ACOEF.allocate(nf, n, 0.0f);
    f.HK_UPSTREAM.allocate(nf, n, 0.0f);
    f.HK_CREST.allocate(nf, n, 0.0f);
    f.HK_FACE_FLAGS.allocate(n, 0);
    f.ACTIVE_WORK.allocate(std::max(m.geo.NCELLS, 0), 0.0f);
    alloc_cells(n, 0.0f, {&f.SPU, &f.SPV, &f.SSU0, &f.SSV0, &f.SSPP0, &f.SPUV0, &f.SPPP0, &f.PP, &f.DPPX, &f.DPPY,
                          &f.SUMU, &f.APUAREAP, &f.DAPUAREAPX, &f.DAPUAREAPY, &f.HU, &f.DHUX, &f.DHUY, &f.HV,
                          &f.DHVX, &f.DHVY, &f.RSP, &f.RSU, &f.RSV, &f.SLOPEX, &f.SLOPEY});
    alloc_faces(2, n, {&f.UOLD, &f.VOLD});
    f.WET_STEPS.allocate(n, 0);
    // Level before the previous step for the three-level time scheme.
    if (m.time.TIME_WEIGHT > 1e-4f) {
      alloc_cells(n, 0.0f, {&f.U2, &f.V2, &f.P2});
      f.H2 = f.H;
    }
  }
  if (scheme == 1 || scheme == 2) {
    alloc_faces(nf, n, {&f.EXP_FACE_WORK1, &f.EXP_FACE_WORK2});
    alloc_cells(n, 0.0f, {&f.DETAX, &f.DETAY});
  }
  if (scheme == 1) alloc_cells(n, 0.0f, {&f.EXP_CELL_WORK1, &f.EXP_CELL_WORK2});
  if (scheme == 2) {
    alloc_cells(n, 0.0f, {&f.SEMI_CELL_WORK1, &f.SEMI_CELL_WORK2, &f.SEMI_CELL_WORK3, &f.SEMI_CELL_WORK4,
                          &f.SEMI_CELL_WORK5, &f.SEMI_CELL_WORK6});
    f.SEMI_FACE_WORK.allocate(nf, n, 0.0f);
  }

  f.VIS.allocate(n, 0.0f);
  alloc_faces(nf, n, {&f.VISKFL, &f.VISK});
  if (f.TURB_MODEL == 4) {
    f.DISWALL.allocate(n, 1.0e8f);
    f.WALL_START.allocate(0, n, 0);
    f.WALL_CELLS.allocate(n, 0);
  }
  alloc_cells(n, 0.0f, {&f.US, &f.VS});
}

void FLOW_INIT(Model& m) {
  FLOW_DEF& f = m.flow;
  GEO_DEF& g = m.geo;
  SOLV_DEF& s = m.solv;

  f.GRAVINV = 1.0f / f.GRAV;
  f.GRAVSQRT = std::sqrt(f.GRAV);
  water_properties(m);
  time_setup(m);
  FLOW_ALLOC(m);

  // Drying depths: narrow channels (always on meshes) keep the card depths of the
  // one- and two-cell strips, otherwise they follow the drying depth.
  if (g.NCELLSPOLY > 0) f.NARROW_CHANNELS = true;
  if (!f.NARROW_CHANNELS) {
    f.HDRY1 = 5.0f * f.HDRY;
    f.HDRY2 = 2.0f * f.HDRY;
  }
  f.HMIN = f.HDRY;
  // Cards these rules override say so.
  if (f.HMIN_CARD)
    DIAG_PRINT_WARNING("Card MIN_DEPTH has no effect",
                       "  The minimum depth of the run is its drying depth:" + fmt_f(f.HDRY, 8, 3) + " m");
  if (!f.NARROW_CHANNELS && (f.HDRY1_CARD || f.HDRY2_CARD))
    DIAG_PRINT_WARNING("Cards DRYING_DEPTH_ONE_CELL and DRYING_DEPTH_TWO_CELL have no effect without NARROW_CHANNELS ON",
                       "  The run uses 5 and 2 times the drying depth:" + fmt_f(f.HDRY1, 8, 3) + " m and" +
                           fmt_f(f.HDRY2, 8, 3) + " m");
  FLOW_WETDRY(m, 0);

  // Old time levels start from the current fields.
  f.U1 = f.U;
  f.V1 = f.V;
  f.P1 = f.P;
  f.H1 = f.H;
  f.NOLD = 1;
  f.TOLD[0] = m.time.SIM_TIME_SEC;
  for (int i = 1; i <= f.WET_STEPS.size(); ++i) f.WET_STEPS(i) = f.IWET(i) == 1 ? 1 : 0;
  if (m.time.TIME_ORDER == 2) {
    f.U2 = f.U1;
    f.V2 = f.V1;
    f.P2 = f.P1;
    f.H2 = f.H1;
    const float theta = m.time.TIME_WEIGHT;
    f.THETA_OLD2 = 0.5f * theta;
    f.THETA_NEW = 1.0f + 0.5f * theta;
    f.THETA_OLD1 = 1.0f + theta;
  }

  coriolis(m);

  // Subgrid mixing lengths of the eddy viscosity.
  f.SUBGRID_LM2 = g.AREAPAVG * f.EDDY_VIS_HORIZ * f.EDDY_VIS_HORIZ;
  f.SUBGRID_LM4 = f.SUBGRID_LM2 * f.SUBGRID_LM2;

  // A mixing model without its coefficient falls back to the parabolic model; with no
  // diffusion at all the exponential-type schemes fall back to upwinding.
  if (f.TURB_MODEL >= 3 && f.EDDY_VIS_HORIZ < 1e-6f) f.TURB_MODEL = 2;
  if (f.TURB_MODEL == 0 && f.EDDY_VIS_CONST < 1e-6f && f.ADVECTION_SCHEME_CODE >= 2 && f.ADVECTION_SCHEME_CODE <= 4)
    f.ADVECTION_SCHEME_CODE = 1;

  // Solver: the five-point solvers do not serve joint cells; iteration counts.
  if (g.NCELLSJOINT > 0 && (s.ISOLV == SOLV_SIP || s.ISOLV == SOLV_ICCG)) s.ISOLV = SOLV_GMRES;
  SOLV_SWEEP_DEFAULTS(m);
  if (f.HYDRO_MAX_ITER_GIVEN == 0) f.HYDRO_MAX_ITER = default_outer_iterations(s.ISOLV, g.NCELLS, f.HYDRO_MAX_ITER);
  f.HYDRO_MAX_ITER_GIVEN = f.HYDRO_MAX_ITER;
  f.RMOM0.fill(1.0e10f);

  // The thread count of the card (PRESTART hands it to the run time already after the
  // card loop, before the first parallel loop of the set-up).
  omp_set_num_threads(std::max(f.NUM_THREADS, 1));

  // Regular Cartesian cells have no skewness.
  if (g.NCELLSJOINT == 0 && g.NCELLSPOLY == 0) f.SKEWNESS_CORR_ON = false;

  // Settings the implicit step cannot solve with are refused here.
  FLOW_IMP_SETUP(m);
}

void FLOW_PRINT(Model& m) {
  const FLOW_DEF& f = m.flow;
  const TIME_DEF& t = m.time;
  const SOLV_DEF& s = m.solv;
  const DER_DEF& d = m.der;
  const int mode = m.tav.noptset;
  std::vector<std::string> l;
  l.push_back("");
  l.push_back("Hydrodynamics");
  l.push_back("  Water Properties:");
  l.push_back("    Temperature:             " + fmt_f(f.TEMPW, 8, 2) + " deg C");
  if (f.RHOW_METHOD > 0 || f.VISKIN_METHOD == 2) {
    l.push_back("    Salinity:                " + fmt_f(f.SALW, 8, 2) + " ppt");
    l.push_back("      Note: Used for constant viscosity and density if not specified");
  }
  l.push_back("    Density:                  " + fmt_f(f.RHOW, 9, 2) + " kg/m^3");
  l.push_back("    Kinematic Viscosity:      " + fmt_es(f.VISKIN, 11, 3) + " m^2/s");
  l.push_back("  Timing");
  l.push_back("    Simulation Start Time:      " + fmt_i(f.START_YEAR, 4) + "-" + fmt_i(f.START_MONTH, 2, 2) + "-" +
              fmt_i(f.START_DAY, 2, 2) + " " + fmt_i(f.START_HOUR, 2, 2) + ":" + fmt_i(f.START_MINUTE, 2, 2) + ":" +
              fmt_i(f.START_SECOND, 2, 2) + " UTC");
  l.push_back("    Hydrodynamic time step:    " + fmt_f(t.STEP_DT_SP, 9, 3) + " sec");
  // The implicit step moves sediment, bed and salinity in every step; an explicit run
  // takes them on the intervals of its own cards, which its sediment summary gives.
  if (RUNS_IMPLICIT_STEP(m.tav)) l.push_back("         Note: Same time step for sediment, morphology change and salinity");
  l.push_back("    Simulation Duration:      " + fmt_f(f.SIMULATION_DURATION, 11, 3) + " hours");
  l.push_back("    Ramp Duration:            " + fmt_f(t.RAMP_HOURS, 10, 3) + " hours");
  l.push_back("  Wetting and Drying");
  l.push_back("    Drying Depth:            " + fmt_f(f.HDRY, 8, 3) + " m");
  l.push_back("    Water Ponding:              " + on_off_text(f.PONDING));
  if (f.NARROW_CHANNELS) {
    l.push_back("    Narrow Channels:            ON");
    l.push_back("    One-cell Drying Depth: " + fmt_f(f.HDRY1, 8, 3) + " m");
    l.push_back("    Two-cell Drying Depth: " + fmt_f(f.HDRY2, 8, 3) + " m");
  } else {
    l.push_back("    Narrow Channels:            OFF");
  }
  if (mode >= 3) {
    l.push_back("  Wave Mass Flux:               " + on_off_text(f.WAVE_MASS_FLUX_ON));
    if (f.WAVE_MASS_FLUX_ON) l.push_back("    Roller Mass Flux:           " + on_off_text(m.rol.ROLLER_MASS_FLUX));
  }
  if (f.CORIOLIS_METHOD == 1) {
    l.push_back("  Coriolis Approximation:       F-PLANE");
    l.push_back("    Average Latitude:         " + fmt_f(m.geo.AVGLAT, 8, 3) + " deg");
    l.push_back("    Constant Value:           " + fmt_es(f.FCORI0, 11, 3) + " 1/s");
  } else {
    l.push_back("  Coriolis Approximation:       BETA-PLANE");
    l.push_back("    Average Latitude:         " + fmt_f(m.geo.AVGLAT, 8, 3) + " deg");
    l.push_back("    Central Value:            " + fmt_es(f.FCORI0, 12, 3) + " 1/s");
  }
  l.push_back("  Turbulence Model:             " + table_name(ATURB, f.TURB_MODEL));
  l.push_back("    Coefficients");
  l.push_back("    Constant:                  " + fmt_es(f.EDDY_VIS_CONST, 10, 3));
  if (f.TURB_MODEL >= 2) l.push_back("    Current Bottom Shear:      " + fmt_f(f.EDDY_VIS_BOTTOM, 6, 3));
  if (f.TURB_MODEL >= 3) l.push_back("    Current Horizontal Shear:  " + fmt_f(f.EDDY_VIS_HORIZ, 6, 3));
  if (f.EDDY_VIS_CROSSDIFF && m.tav.nfsch != 1) l.push_back("    Cross Diffusion:            ON");
  if (mode >= 3) {
    l.push_back("    Wave Bottom Shear:         " + fmt_f(f.EDDY_VIS_WAVE, 6, 3));
    l.push_back("    Wave Breaking:             " + fmt_f(f.EDDY_VIS_BREAKING, 6, 3));
  }
  l.push_back("   Numerical Methods");
  const std::string limiter = table_name(ALIM, d.ILIM), derivative = table_name(ADER, d.IDER);
  if (m.tav.nfsch == 0) {
    l.push_back("   Solution Scheme:            IMPLICIT");
    if (t.STEP_DT_SP < 1.0f) {
      l.push_back("");
      l.push_back(" WARNING: Extremely small time step for implicit scheme");
    }
    if (t.TIME_ORDER == 1) {
      l.push_back("    Temporal Scheme:            TWO-LEVEL");
    } else {
      l.push_back("    Temporal Scheme:            THREE-LEVEL");
      l.push_back("    Implicit Weighting Factor: " + fmt_f(t.TIME_WEIGHT, 6, 3));
    }
    l.push_back("    Advection Scheme:           " + table_name(ADVSC, f.ADVECTION_SCHEME_CODE));
    l.push_back("    Matrix Solver:              " +
                (s.ISOLV >= 0 && s.ISOLV <= 8 ? rtrim(s.ASOLV(s.ISOLV)) : fmt_i0(s.ISOLV)));
    if (s.ISOLV == SOLV_GAUSS_SEIDEL_SOR || s.ISOLV == SOLV_HYBRID)
      l.push_back("    SOR Constant:           " + fmt_f(s.OMEGA, 9, 3));
    l.push_back("    Maximum Solver Iterations:  " + fmt_i(f.HYDRO_MAX_ITER, 3));
    l.push_back("    Pressure Iterations:        " + fmt_i(s.NSWP(1), 3));
    l.push_back("    Velocity Iterations:        " + fmt_i(s.NSWP(2), 3));
    l.push_back("    Pressure Relaxation:        " + fmt_f(s.RELAX(8), 6, 3));
    l.push_back("    Velocity Relaxation:        " + fmt_f(s.RELAX(2), 6, 3));
    l.push_back("    Pressure Max Residual:      " + fmt_es(f.PRES_MAX_RES, 9, 2));
    l.push_back("    Pressure Target Residual:   " + fmt_es(f.PRES_TARGET_RES, 9, 2));
    l.push_back("    Pressure Min Residual:      " + fmt_es(f.PRES_MIN_RES, 9, 2));
    l.push_back("    Velocity Max Residual:      " + fmt_es(f.VEL_MAX_RES, 9, 2));
    l.push_back("    Velocity Target Residual:   " + fmt_es(f.VEL_TARGET_RES, 9, 2));
    l.push_back("    Velocity Min Residual:      " + fmt_es(f.VEL_MIN_RES, 9, 2));
    l.push_back("    Water Level Max:            " + fmt_f(f.WSE_MAX_P * f.GRAVINV, 7, 3) + " m");
    l.push_back("    Velocity Max:               " + fmt_f(f.VEL_MAX, 7, 3) + " m/s");
    l.push_back("    Skewness Correction:        " + on_off_text(f.SKEWNESS_CORR_ON));
    if (!f.SKEWNESS_CORR_ON && (m.geo.NCELLSJOINT > 0 || m.geo.NCELLSPOLY > 0))
      l.push_back("      Note: the momentum advection keeps its skewness terms");
    l.push_back("    Slope Limiter:              " + limiter);
    l.push_back("    Spatial Derivative Scheme:  " + derivative);
    if (m.der.IDER == DER_CBWLSFS) l.push_back("    Inverse Distance Power:     " + fmt_i(m.der.IPOW, 3));
  } else {
    l.push_back(m.tav.nfsch == 1 ? "   Solution Scheme:             EXPLICIT" : "   Solution Scheme:             SEMI_IMPLICIT");
    l.push_back("    Order Accuracy:            " + fmt_i(f.EXPLICIT_ORDER, 3));
    l.push_back("    Riemann Solver:             " + table_name(ARIEM, f.RIEMANN_SOLVER_CODE, 1));
    l.push_back("    Spatial Derivative Scheme:  " + derivative);
    if (m.der.IDER == DER_CBWLSFS) l.push_back("    Inverse Distance Power:     " + fmt_i(m.der.IPOW, 3));
    l.push_back("    Slope Limiter:              " + limiter);
  }
  l.push_back("    Maximum Number of Threads:  " + fmt_i(f.MAX_THREADS, 3));
  l.push_back("    Number of Threads used:     " + fmt_i(f.NUM_THREADS, 3));
  for (auto& line : l) line = diag_trim_line(line);
  DiagFileHold hold;
  diag_write_screen(l);
  diag_write_file(l);
}

void FLOW_CLEANUP(Model& m) {
  FLOW_DEF& f = m.flow;
  f.IWET.deallocate();
  f.IWET1.deallocate();
  f.ICORNER.deallocate();
  f.IWALLCELL.deallocate();
  release({&f.ETA, &f.UV});
  release({&f.FLUX, &f.FLUX1});
  release({&f.H, &f.H1});
  release({&f.HK});
  release({&f.EXP_CELL_WORK1, &f.EXP_CELL_WORK2});
  release({&f.P, &f.P1, &f.DPX, &f.DPY, &f.DPX_PASS, &f.DPY_PASS});
  release({&f.PK});
  release({&f.U, &f.U1, &f.DUX, &f.DUY, &f.V, &f.V1, &f.DVX, &f.DVY});
  if (implicit_arrays(m)) {
    release({&f.ACOEF, &f.HK_UPSTREAM, &f.HK_CREST});
    release({&f.ACTIVE_WORK, &f.SU, &f.SV, &f.SP, &f.SPU, &f.SPV, &f.SSU0, &f.SSV0, &f.SSPP0, &f.SPUV0, &f.SPPP0,
             &f.PP, &f.DPPX, &f.DPPY, &f.SUMU, &f.APUAREAP, &f.DAPUAREAPX, &f.DAPUAREAPY, &f.HU, &f.DHUX, &f.DHUY,
             &f.HV, &f.DHVX, &f.DHVY, &f.RSP, &f.RSU, &f.RSV, &f.SLOPEX, &f.SLOPEY});
    release({&f.UOLD, &f.VOLD});
    f.WET_STEPS.deallocate();
    f.HK_FACE_FLAGS.deallocate();
    if (m.time.TIME_ORDER == 2) release({&f.U2, &f.V2, &f.P2, &f.H2});
  }
  if (m.tav.nfsch != 0) release({&f.EXP_FACE_WORK1, &f.EXP_FACE_WORK2});
  release({&f.VIS});
  release({&f.VISKFL, &f.VISK});
  if (f.TURB_MODEL == 4) {
    release({&f.DISWALL});
    f.WALL_START.deallocate();
    f.WALL_CELLS.deallocate();
  }
}
