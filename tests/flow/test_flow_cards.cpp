/*
 * Feeds lines of card text to read_flow_cards and checks what lands in the model, what is shown on
 * the screen and when the run stops. Accepted cards are held in a table whose entries pair input
 * lines with a check function and a warning text. Each table case builds a fresh model and its own
 * message capture, so neither settings nor screen text carry over to the next. Separate tests
 * cover keywords that must be refused, the limits on the thread count, values that end the run
 * with RunStop, and the full list of accepted spellings.
 */
#include <gtest/gtest.h>
#include <omp.h>

#include <functional>

#include "flow/flow_test_support.h"
#include "support/test_support.h"

namespace {

// One table entry: the lines to read, the check to make on the model afterwards, and the screen
// text to look for. The default for the last member lets a case without a warning stop after its
// check.
struct CardCase {
  // Read in order into one model, so a later card overrides an earlier one: "CORIOLIS_PLANE beta"
  // followed by "CORIOLIS_APPROXIMATION F-PLANE" must end at method 1, not 2.
  std::vector<std::string> lines;
  std::function<void(const Model&)> check;
  std::string warning = {};  // text the screen must show, empty for none
};

}  // namespace

// Covers units, aliases, clamping and fallbacks in one table. A bare number takes the card's own
// default unit: DURATION_RAMP 1 is one day and gives 24 hours, while SIMULATION_DURATION 48 is
// already in hours. Some limits drop the sign, so WSE_MAX -2 becomes 2 x 9.81 = 19.62; the 9.8 on
// the line after it comes too late to count.
TEST(FlowCards, every_card_and_alias_sets_its_setting_with_units) {
  const std::vector<CardCase> cases = {
      {{"GRAVITY 9.8"}, [](const Model& m) { EXPECT_FLOAT_EQ(m.flow.GRAV, 9.8f); }},
      {{"GRAVITATIONAL_CONSTANT 9.7"}, [](const Model& m) { EXPECT_FLOAT_EQ(m.flow.GRAV, 9.7f); }},
      {{"WATER_DENSITY 1000"},
       [](const Model& m) {
         // The method code is checked along with the value, because a density given on a card has
         // to go with method 0; the viscosity card below follows the same rule.
         EXPECT_FLOAT_EQ(m.flow.RHOW, 1000.0f);
         EXPECT_EQ(m.flow.RHOW_METHOD, 0);
       }},
      {{"WATER_TEMPERATURE 20 C"},
       [](const Model& m) {
         EXPECT_FLOAT_EQ(m.flow.TEMPW, 20.0f);
         // One temperature card fills two places, the flow settings and the heat settings, and the
         // two must agree.
         EXPECT_FLOAT_EQ(m.heat.WATER_HEAT, 20.0f);
       }},
      {{"WATER_KINMATIC_VISCOSITY 1e-6"},
       [](const Model& m) {
         EXPECT_FLOAT_EQ(m.flow.VISKIN, 1e-6f);
         EXPECT_EQ(m.flow.VISKIN_METHOD, 0);
       }},
      {{"MINIMUM_WATER_DEPTH 10 cm"}, [](const Model& m) { EXPECT_NEAR(m.flow.HMIN, 0.1f, 1e-7f); }},
      {{"DRYING_DEPTH 0.1", "ONE_CELL_DRYING_DEPTH 0.3", "TWO_CELL_DRYING_DEPTH 0.2"},
       [](const Model& m) {
         // The three depths are all different, so a keyword wired to the wrong field shows up
         // here.
         EXPECT_FLOAT_EQ(m.flow.HDRY, 0.1f);
         EXPECT_FLOAT_EQ(m.flow.HDRY1, 0.3f);
         EXPECT_FLOAT_EQ(m.flow.HDRY2, 0.2f);
       }},
      {{"WATER_PONDING ON", "ONE-CELL-WIDE_CHANNELS on"},
       [](const Model& m) {
         EXPECT_TRUE(m.flow.PONDING);
         EXPECT_TRUE(m.flow.NARROW_CHANNELS);
       }},
      {{"CORIOLIS_PLANE B"}, [](const Model& m) { EXPECT_EQ(m.flow.CORIOLIS_METHOD, 2); }},
      {{"CORIOLIS_PLANE beta", "CORIOLIS_APPROXIMATION F-PLANE"},
       [](const Model& m) { EXPECT_EQ(m.flow.CORIOLIS_METHOD, 1); }},
      {{"HYDRO_TIMESTEP 0.5 min"},
       [](const Model& m) {
         // Half a minute is 30 s. The step is held in four fields, two in single and two in double
         // precision, and the card must set them all to the same length.
         EXPECT_FLOAT_EQ(m.time.STEP_DT_SP, 30.0f);
         EXPECT_FLOAT_EQ(m.time.STEP_DT_PREV_SP, 30.0f);
         EXPECT_DOUBLE_EQ(m.time.STEP_DT, 30.0);
         EXPECT_DOUBLE_EQ(m.time.STEP_DT_CARD, 30.0);
       }},
      {{"ADAPTATIVE_TIMESTEP OFF"}, [](const Model& m) { EXPECT_FALSE(m.flow.VARIABLE_TIMESTEP_ON); }},
      // 2010-06-15 is day 40344 after 1899-12-30 and day 166 of its year.
      {{"STARTING_DATE_TIME 2010-06-15 12:30:00"},
       [](const Model& m) {
         EXPECT_NEAR(m.flow.START_DAYNUMBER, 40344.0 + 12.5 / 24.0, 1e-9);
         // Hours since the same origin as the day number: 40344 x 24 + 12.5 = 968268.5.
         EXPECT_NEAR(m.flow.START_HOURS, 968268.5, 1e-6);
         // Only the 165 full days before day 166 count, so the first hour of a year is 0 and not
         // 24.
         EXPECT_NEAR(m.flow.START_HOUR_OF_YEAR, 24.0 * 165 + 12.5, 1e-6);
       }},
      {{"STARTING_JDATE 08100", "STARTING_JDATE_HOUR 6"},
       [](const Model& m) {
         const FLOW_DEF& f = m.flow;
         // The date is a two-digit year and a three-digit day of the year. 08100 is day 100 of
         // 2008, a leap year: January to March take 31 + 29 + 31 = 91 days, which leaves 9 April.
         // The hour comes from the second card.
         EXPECT_EQ(std::vector<int>({f.START_YEAR, f.START_MONTH, f.START_DAY, f.START_HOUR, f.START_MINUTE}),
                   std::vector<int>({2008, 4, 9, 6, 0}));
         EXPECT_NEAR(f.START_HOUR_OF_YEAR, 24.0 * 99 + 6.0, 1e-6);
       }},
      {{"STARTING_JDATE 21032"},
       [](const Model& m) {
         // Day 32 is 1 February. Year 21 is read as 1921 although 08 above is read as 2008, so the
         // century depends on the two digits.
         EXPECT_EQ(std::vector<int>({m.flow.START_YEAR, m.flow.START_MONTH, m.flow.START_DAY}),
                   std::vector<int>({1921, 2, 1}));
         EXPECT_EQ(m.flow.START_DAYNUMBER, 0.0);  // the day number waits for the hour card
       }},
      {{"SIMULATION_DURATION 48"},
       [](const Model& m) {
         EXPECT_FLOAT_EQ(m.flow.SIMULATION_DURATION, 48.0f);
         // The duration is kept in hours and in seconds: 48 x 3600 = 172800.
         EXPECT_FLOAT_EQ(m.time.RUN_DURATION_SEC, 172800.0f);
       }},
      {{"DURATION_RUN 2 days"}, [](const Model& m) { EXPECT_FLOAT_EQ(m.flow.SIMULATION_DURATION, 48.0f); }},
      {{"DURATION_RAMP 1"}, [](const Model& m) { EXPECT_FLOAT_EQ(m.time.RAMP_HOURS, 24.0f); }},
      {{"RAMP_DURATION 3 hrs"}, [](const Model& m) { EXPECT_FLOAT_EQ(m.time.RAMP_HOURS, 3.0f); }},
      {{"SPINUP_ITERATIONS -5"}, [](const Model& m) { EXPECT_EQ(m.flow.SPINUP_ITERATIONS, 0); }},
      {{"SPIN_UP_ITERATIONS 7"}, [](const Model& m) { EXPECT_EQ(m.flow.SPINUP_ITERATIONS, 7); }},
      {{"PREDICTOR_CORRECTOR_SCHEME ON"}, [](const Model& m) { EXPECT_TRUE(m.flow.PREDICTOR_CORRECTOR_ON); }},
      {{"USE_ADVECTION_TERMS OFF"}, [](const Model& m) { EXPECT_EQ(m.flow.ADVECTION_SCHEME_CODE, 0); },
       "WARNING: Turning off advection\n  Only recomended for testing or idealized cases\n"},
      // Words the cards do not take (lower case among them) leave the setting, warned of.
      {{"USE_ADVECTION_TERMS off", "USE_ADVECTION_TERMS ON"},
       [](const Model& m) { EXPECT_EQ(m.flow.ADVECTION_SCHEME_CODE, 4); },
       "WARNING: Unknown value on card USE_ADVECTION_TERMS: off\n"},
      {{"USE_MIXING_TERMS OFF"},
       [](const Model& m) {
         // Model 0 alone does not remove the mixing, as the constant background viscosity applies
         // there too; the card has to zero that constant as well.
         EXPECT_EQ(m.flow.TURB_MODEL, 0);
         EXPECT_EQ(m.flow.EDDY_VIS_CONST, 0.0f);
       },
       "WARNING: Turning off diffusion\n  Only recomended for testing or idealized cases\n"},
      {{"TURBULENCE_MODEL MIXING"}, [](const Model& m) { EXPECT_EQ(m.flow.TURB_MODEL, 4); }},
      {{"TURBULENCE_MODEL SUBGRID_WU"}, [](const Model& m) { EXPECT_EQ(m.flow.TURB_MODEL, 3); }},
      {{"TURBULENCE_MODEL FALCONER", "TURBULENCE_MODEL subgrid"}, [](const Model& m) { EXPECT_EQ(m.flow.TURB_MODEL, 5); },
       "WARNING: Invalid turbulence model\n  Check TAV-Flow Card File\n  Using Subgrid model\n"},
      {{"EDDY_VISCOSITY_CONSTANT 0.01", "EDDY_VISCOSITY_BOTTOM 0.07", "EDDY_VISCOSITY_HORIZ 0.3",
        "EDDY_VISCOSITY_WAVE 0.4", "VISCOSITY_COEF_WAVE_BREAKING 0.2", "EDDY_VISCOSITY_MAXIMUM 15"},
       [](const Model& m) {
         const FLOW_DEF& f = m.flow;
         // Comparing whole vectors keeps six fields in one check. The values all differ, so two
         // swapped cards cannot pass, and the order here must match the expected list below.
         EXPECT_EQ(std::vector<float>({f.EDDY_VIS_CONST, f.EDDY_VIS_BOTTOM, f.EDDY_VIS_HORIZ, f.EDDY_VIS_WAVE,
                                       f.EDDY_VIS_BREAKING, f.EDDY_VIS_MAX}),
                   std::vector<float>({0.01f, 0.07f, 0.3f, 0.4f, 0.2f, 15.0f}));
       }},
      {{"CROSS_DIFFUSION ON", "STOKES_VELOCITY ON", "ROLLER_FLUX_VELOCITY ON"},
       [](const Model& m) {
         EXPECT_TRUE(m.flow.EDDY_VIS_CROSSDIFF);
         EXPECT_TRUE(m.flow.WAVE_MASS_FLUX_ON);
         // The roller switch sits in a different structure from the two flow switches above it.
         EXPECT_TRUE(m.rol.ROLLER_MASS_FLUX);
       }},
      {{"SOLUTION_SCHEME EXPLICIT"}, [](const Model& m) { EXPECT_EQ(m.tav.nfsch, 1); }},
      {{"SOLUTION_SCHEME SEMI-IMPLICIT", "SOLUTION_SCHEME Explicit"}, [](const Model& m) { EXPECT_EQ(m.tav.nfsch, 2); },
       "WARNING: Unknown value on card SOLUTION_SCHEME: Explicit\n"},
      {{"RIEMANN_SOLVER HLLC", "RIEMANN_SOLVER roe"}, [](const Model& m) { EXPECT_EQ(m.flow.RIEMANN_SOLVER_CODE, 3); },
       "WARNING: Unknown value on card RIEMANN_SOLVER: roe\n"},
      {{"EXPLICIT_ORDER 5"}, [](const Model& m) { EXPECT_EQ(m.flow.EXPLICIT_ORDER, 2); },
       "WARNING: Card value out of range: 5, taken as 2\n"},
      {{"EXPLICIT_SOLUTION_ORDER -3"}, [](const Model& m) { EXPECT_EQ(m.flow.EXPLICIT_ORDER, 1); },
       "WARNING: Card value out of range: -3, taken as 1\n"},
      {{"SOLVER_MAX_ITER 12"},
       [](const Model& m) {
         EXPECT_EQ(m.flow.HYDRO_MAX_ITER, 12);
         // The card sets the limit and a second field holding the number given; both must be 12.
         EXPECT_EQ(m.flow.HYDRO_MAX_ITER_GIVEN, 12);
       }},
      {{"SOLVER_TYPE BICGSTAB"}, [](const Model& m) { EXPECT_EQ(m.solv.ISOLV, SOLV_BICGSTAB); }},
      {{"PRES_CORR_FAC 0.3", "PRES_RELAX 0.9", "VEL_RELAX 0.7", "SOR_CONSTANT 1.5"},
       [](const Model& m) {
         EXPECT_FLOAT_EQ(m.flow.PRES_COR_FAC, 0.3f);
         EXPECT_FLOAT_EQ(m.solv.RELAX(8), 0.9f);
         // One velocity card sets entries 2 and 3 of the relaxation array, while the pressure card
         // sets entry 8.
         EXPECT_FLOAT_EQ(m.solv.RELAX(2), 0.7f);
         EXPECT_FLOAT_EQ(m.solv.RELAX(3), 0.7f);
         EXPECT_FLOAT_EQ(m.solv.OMEGA, 1.5f);
       }},
      {{"PRESS_ITER 7", "VEL_ITER 4"},
       [](const Model& m) {
         const SOLV_DEF& s = m.solv;
         // The pressure count goes to entry 1 and the velocity count to entries 2 and 3, each in
         // both NSWP and NSWP0. Setting only one of the arrays would fail here.
         EXPECT_EQ(std::vector<int>({s.NSWP(1), s.NSWP0(1), s.NSWP(2), s.NSWP(3), s.NSWP0(2), s.NSWP0(3)}),
                   std::vector<int>({7, 7, 4, 4, 4, 4}));
       }},
      {{"PRES_MAX_RES 0.002", "PRESSURE_TARGET_RESIDUAL 2e-4", "PRES_MIN_RES 2e-8", "VELOCITY_MAX_RESIDUAL 0.02",
        "VEL_TARGET_RES 0.002", "VEL_MIN_RES 2e-7"},
       [](const Model& m) {
         const FLOW_DEF& f = m.flow;
         EXPECT_EQ(std::vector<float>({f.PRES_MAX_RES, f.PRES_TARGET_RES, f.PRES_MIN_RES, f.VEL_MAX_RES,
                                       f.VEL_TARGET_RES, f.VEL_MIN_RES}),
                   std::vector<float>({0.002f, 2e-4f, 2e-8f, 0.02f, 0.002f, 2e-7f}));
       }},
      {{"VELOCITY_MAXIMUM -4"}, [](const Model& m) { EXPECT_FLOAT_EQ(m.flow.VEL_MAX, 4.0f); }},
      // The level limit takes the gravity in force when it is read.
      {{"WSE_MAX -2", "GRAVITY 9.8"}, [](const Model& m) { EXPECT_FLOAT_EQ(m.flow.WSE_MAX_P, 19.62f); }},
      {{"WATER_LEVEL_MAXIMUM 300 cm"}, [](const Model& m) { EXPECT_NEAR(m.flow.WSE_MAX_P, 29.43f, 1e-4f); }},
      {{"ADVECTION_SCHEME HLPA"}, [](const Model& m) { EXPECT_EQ(m.flow.ADVECTION_SCHEME_CODE, 5); }},
      {{"ADVECTION_SCHEME NONE"}, [](const Model& m) { EXPECT_EQ(m.flow.ADVECTION_SCHEME_CODE, 0); },
       "WARNING: Turning off advection\n"},
      {{"ADVECTION_SCHEME SMART"}, [](const Model& m) { EXPECT_EQ(m.flow.ADVECTION_SCHEME_CODE, 18); }},
      {{"IMPLICIT_SCHEME THREE-LEVEL"}, [](const Model& m) { EXPECT_EQ(m.time.TIME_WEIGHT, 1.0f); }},
      {{"TEMPORAL_SCHEME TWO-LEVEL"}, [](const Model& m) { EXPECT_EQ(m.time.TIME_WEIGHT, 0.0f); }},
      {{"IMPLICIT_WEIGHTING_FACTOR 1.5"}, [](const Model& m) { EXPECT_EQ(m.time.TIME_WEIGHT, 1.0f); }},
      {{"IMPLICIT_WEIGHTING_FACTOR -0.2"}, [](const Model& m) { EXPECT_EQ(m.time.TIME_WEIGHT, 0.0f); }},
      {{"SKEWNESS_CORRECTION OFF", "WATER_VOLUME_CORRECTION ON", "MAKE_FLOW_1D 1", "WATER_VOLUME_BALANCE ON"},
       [](const Model& m) {
         EXPECT_FALSE(m.flow.SKEWNESS_CORR_ON);
         EXPECT_TRUE(m.flow.VOLUME_CORRECTION_ON);
         EXPECT_TRUE(m.flow.MAKE_FLOW_1D_ON);
         EXPECT_TRUE(m.flow.WATER_BALANCE_ON);
       }},
      {{"PARAMS_FILE x_mp.h5"}, [](const Model& m) { EXPECT_EQ(m.tav.PARAMS_FILE, "/runs/case/x_mp.h5"); }},
      // A name with a directory, slash included, is taken whole.
      {{"PARAMS_FILE data/x_mp.h5"}, [](const Model& m) { EXPECT_EQ(m.tav.PARAMS_FILE, "data/x_mp.h5"); }},
      {{"2D_MODE"}, [](const Model& m) { EXPECT_EQ(m.tav.PARAMS_FILE, ""); }},
  };
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.lines.front());
    CapturedMessages cap;
    auto m = flow_model();
    // Must be set before the cards are read: a bare PARAMS_FILE name is appended to this path as
    // it stands, so the closing slash is needed to get "/runs/case/x_mp.h5".
    m->tav.FLOWPATH = "/runs/case/";
    EXPECT_TRUE(read_flow_cards(*m, c.lines));
    c.check(*m);
    // A case with no warning text demands a screen free of the word WARNING, so an unexpected
    // complaint fails it. Otherwise the text only has to occur somewhere in the output.
    if (c.warning.empty())
      EXPECT_EQ(cap.screen().find("WARNING"), std::string::npos) << cap.screen();
    else
      EXPECT_NE(cap.screen().find(c.warning), std::string::npos) << cap.screen();
  }
}

// A refused line returns false and must leave the model alone. GRAVITY_X begins with a complete
// keyword, so a reader that matched only the start of the word would be caught by it.
TEST(FlowCards, keywords_match_whole_and_in_capitals_only) {
  auto m = flow_model();
  for (const char* line : {"gravity 9.7", "GRAVITY_X 9.7", "Drying_Depth 1"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(read_flow_cards(*m, {line}));
  }
  // One model served all three lines. 9.81 and 0.05 are the starting values, and they differ from
  // the 9.7 and 1 on the cards, so any line that took effect would show.
  EXPECT_FLOAT_EQ(m->flow.GRAV, 9.81f);
  EXPECT_FLOAT_EQ(m->flow.HDRY, 0.05f);
}

TEST(FlowCards, thread_count_is_capped_by_the_run_time_and_never_below_one) {
  // The limit is asked of OpenMP rather than written down, so the test holds on a machine with any
  // number of cores; max + 5 is above it everywhere.
  const int max = omp_get_max_threads();
  {
    auto m = flow_model();
    ASSERT_TRUE(read_flow_cards(*m, {"NUM_THREADS " + std::to_string(max + 5)}));
    EXPECT_EQ(m->flow.NUM_THREADS, max);
    EXPECT_EQ(m->flow.MAX_THREADS, max);
  }
  // Zero and negative counts are whole numbers out of range: they become 1 with a warning. A count
  // that is not whole, such as 2.5, stops the run instead, as the next test shows.
  for (const char* line : {"OPENMP_THREADS 0", "NUM_THREADS -3"}) {
    SCOPED_TRACE(line);
    CapturedMessages cap;
    auto m = flow_model();
    ASSERT_TRUE(read_flow_cards(*m, {line}));
    EXPECT_EQ(m->flow.NUM_THREADS, 1);
    EXPECT_NE(cap.screen().find("WARNING: Invalid number of threads on card"), std::string::npos) << cap.screen();
  }
}

// The message is printed before RunStop is thrown, so the capture still holds it once the
// exception has been caught. The message quotes the card line, and the line break right after
// EDDY_VISCOSITY_CONSTANT proves that the 0.01 below it was not drawn in. Day 000 fails because
// days of the year count from 1.
TEST(FlowCards, missing_or_unreadable_values_stop_the_run_naming_the_card) {
  struct Bad {
    std::vector<std::string> lines;
    std::string message;
  };
  const std::vector<Bad> cases = {
      {{"GRAVITY"}, "ERROR: Invalid Card Specification:\nGRAVITY\n  Missing Card Value"},
      // The value on the next line is not the card's.
      {{"EDDY_VISCOSITY_CONSTANT", "0.01"}, "ERROR: Invalid Card Specification:\nEDDY_VISCOSITY_CONSTANT\n"},
      {{"GRAVITY nine"}, "ERROR: Invalid Card Specification:\nGRAVITY nine\n"},
      {{"NUM_THREADS 2.5"}, "ERROR: Invalid Card Specification:\nNUM_THREADS 2.5\n"},
      {{"PRES_ITER"}, "ERROR: Invalid Card Specification:\nPRES_ITER\n"},
      {{"MATRIX_SOLVER"}, "ERROR: Invalid Card Specification:\nMATRIX_SOLVER\n"},
      {{"SOLUTION_SCHEME"}, "ERROR: Invalid Card Specification:\nSOLUTION_SCHEME\n"},
      {{"TURBULENCE_MODEL"}, "ERROR: Invalid Card Specification:\nTURBULENCE_MODEL\n"},
      {{"DRYING_DEPTH"}, "ERROR: Invalid Card Specification:\nDRYING_DEPTH\n"},
      {{"HYDRO_TIMESTEP 0"}, "ERROR: Invalid time step:\n"},
      {{"STARTING_JDATE 08000"}, "ERROR: Invalid Julian Day:"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.lines.front());
    CapturedMessages cap;
    auto m = flow_model();
    EXPECT_THROW(read_flow_cards(*m, c.lines), RunStop);
    EXPECT_NE(cap.screen().find(c.message), std::string::npos) << cap.screen();
  }
}

// Checks only that each spelling is recognised, not what it sets. A keyword dropped or misspelt in
// the reader makes read_flow_cards return false here.
TEST(FlowCards, every_keyword_of_the_flow_cards_is_known) {
  // Every spelling the flow cards accept, listed apart from the reader.
  const char* const keys[] = {
      "PARAMS_FILE", "2D_MODE", "GRAVITY", "GRAVITATIONAL_CONSTANT", "WATER_DENSITY", "WATER_TEMPERATURE",
      "WATER_VISCOSITY_KINEMATIC", "WATER_KINMATIC_VISCOSITY", "MIN_DEPTH", "MINIMUM_DEPTH", "MINIMUM_WATER_DEPTH",
      "DRYING_DEPTH", "DRYING_DEPTH_ONE_CELL", "ONE_CELL_DRYING_DEPTH", "DRYING_DEPTH_TWO_CELL",
      "TWO_CELL_DRYING_DEPTH", "WATER_PONDING", "ONE_CELL_WIDE_CHANNELS", "ONE-CELL-WIDE_CHANNELS",
      "NARROW_CHANNELS", "CORIOLIS_APPROXIMATION", "CORIOLIS_PLANE", "HYDRO_TIMESTEP", "VARIABLE_TIMESTEP",
      "ADAPTATIVE_TIMESTEP", "STARTING_DATE_TIME", "STARTING_JDATE", "STARTING_JDATE_HOUR", "DURATION_RUN",
      "SIMULATION_DURATION", "DURATION_RAMP", "RAMP_DURATION", "SPIN_UP_ITERATIONS", "SPINUP_ITERATIONS",
      "PREDICTOR_CORRECTOR_SCHEME", "PREDICTOR_CORRECTOR", "USE_ADVECTION_TERMS", "USE_MIXING_TERMS",
      "TURBULENCE_MODEL", "EDDY_VISCOSITY_CONSTANT", "EDDY_VISCOSITY_BOTTOM", "EDDY_VISCOSITY_HORIZONTAL",
      "EDDY_VISCOSITY_HORIZ", "EDDY_VISCOSITY_WAVE", "EDDY_VISCOSITY_BREAKING", "VISCOSITY_COEF_WAVE_BREAKING",
      "EDDY_VISCOSITY_MAX_LIMIT", "EDDY_VISCOSITY_MAX", "EDDY_VISCOSITY_MAXIMUM", "EDDY_VISCOSITY_CROSS_DIFFUSION",
      "CROSS_DIFFUSION", "WAVE_FLUX", "WAVE_MASS_FLUX", "STOKES_VELOCITY", "STOKES_VELOCITIES", "WAVE_VOLUME_FLUX",
      "WAVE_TRANSPORT_VELOCITY", "ROLLER_MASS_FLUX", "ROLLER_VOLUME_FLUX", "ROLLER_FLUX_VELOCITY",
      "SOLUTION_SCHEME", "RIEMANN_SOLVER", "EXPLICIT_ORDER", "EXPLICIT_SOLUTION_ORDER", "HYDRO_MAX_ITERATIONS",
      "HYDRO_MAX_ITER", "SOLVER_MAX_ITER", "MATRIX_SOLVER", "SOLVER_TYPE", "PRESSURE_CORRECTION_FACTOR",
      "PRES_CORR_FAC", "PRES_COR_FAC", "PRESSURE_RELAXATION", "PRESSURE_RELAX", "PRES_RELAX",
      "VELOCITY_RELAXATION", "VELOCITY_RELAX", "VEL_RELAX", "SUCCESSIVE_OVER_RELAXATION_CONSTANT", "SOR_CONSTANT",
      "PRESSURE_ITERATIONS", "PRESSURE_ITER", "PRES_ITER", "PRESS_ITER", "VELOCITY_ITERATIONS", "VELOCITY_ITER",
      "VEL_ITER", "PRESSURE_MAX_RESIDUAL", "PRES_MAX_RES", "PRESSURE_TARGET_RESIDUAL", "PRES_TARGET_RES",
      "PRESSURE_MIN_RESIDUAL", "PRES_MIN_RES", "VELOCITY_MAX_RESIDUAL", "VEL_MAX_RES", "VELOCITY_TARGET_RESIDUAL",
      "VEL_TARGET_RES", "VELOCITY_MIN_RESIDUAL", "VEL_MIN_RES", "VELOCITY_MAX", "VELOCITY_MAXIMUM", "WSE_MAX",
      "WATER_SURFACE_ELEVATION_MAXIMUM", "WATER_LEVEL_MAX", "WATER_LEVEL_MAXIMUM", "ADVECTION_SCHEME",
      "TEMPORAL_SCHEME", "IMPLICIT_SCHEME", "IMPLICIT_WEIGHTING_FACTOR", "NUM_THREADS", "OPENMP_THREADS",
      "PRECONDITIONER_BLOCKS", "SKEWNESS_CORRECTION", "VOLUME_CONSERVATION_CORRECTION", "VOLUME_CORRECTION", "WATER_VOLUME_CORRECTION",
      "MAKE_FLOW_1D", "WATER_BALANCE", "WATER_VOLUME_BALANCE"};
  // Has to change whenever a spelling is added or removed. It also catches a forgotten comma,
  // since C++ joins neighbouring string literals and the list would come out one short.
  EXPECT_EQ(std::size(keys), 119u);
  // A value every reader accepts: a number for numbers, a word for the others.
  for (const char* k : keys) {
    SCOPED_TRACE(k);
    CapturedMessages cap;
    auto m = flow_model();
    const std::string key = k;
    // Number cards stop the run on a word, as "GRAVITY nine" does, so the cards that take words
    // are picked out here. The word need not suit the card: an unknown turbulence model, for one,
    // brings a warning but the card still counts as read.
    const bool wordy = key == "CORIOLIS_APPROXIMATION" || key == "CORIOLIS_PLANE" || key == "TURBULENCE_MODEL" ||
                       key == "SOLUTION_SCHEME" || key == "RIEMANN_SOLVER" || key == "MATRIX_SOLVER" ||
                       key == "SOLVER_TYPE" || key == "ADVECTION_SCHEME" || key == "TEMPORAL_SCHEME" ||
                       key == "IMPLICIT_SCHEME" || key == "USE_ADVECTION_TERMS" || key == "USE_MIXING_TERMS" ||
                       key == "PARAMS_FILE";
    std::string value = wordy ? "GMRES" : "1";
    if (key == "ADVECTION_SCHEME") value = "HLPA";
    if (key == "WATER_DENSITY") value = "1025";
    if (key == "STARTING_DATE_TIME") value = "2000-01-01 00:00:00";
    // The first day of year 00, since a bare 1 is not in the five-digit form and day 000 would
    // stop the run.
    if (key == "STARTING_JDATE") value = "00001";
    EXPECT_TRUE(read_flow_cards(*m, {key + " " + value}));
  }
}
