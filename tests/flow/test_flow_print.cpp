/*
 * Builds a small flow-only model from card lines, calls FLOW_PRINT and compares the captured text
 * with the summary those settings call for. The text shows the values the set-up left in the
 * model, so derived and corrected values are covered along with the cards. One test fixes the
 * whole block byte for byte; the other walks a table of card lists and looks for fragments that
 * must or must not appear. Both tests also hold the diagnostic file against the screen.
 */
#include <gtest/gtest.h>

#include <functional>

#include "flow/flow_test_support.h"
#include "support/test_support.h"
#include "utilities/tav_def.h"

namespace {

// A flow-only run on a 2 by 2 grid of 10 m cells with the given cards, set up.
std::unique_ptr<Model> summary_model(const std::filesystem::path& dir, const std::vector<std::string>& cards) {
  auto m = read_cart(dir, cart_uniform(2, 2, 10.0f));
  // The defaults go in before the cards so that a card replaces a default and not the reverse.
  // FLOW_INIT comes last because it derives values from both.
  FLOW_DEFAULT(*m);
  SOLV_DEFAULT(*m);
  m->tav.noptset = RUNMODE_FLOW_ALONE;
  // EXPECT rather than ASSERT, since a fatal gtest assertion can only stand in a function
  // returning void.
  EXPECT_TRUE(read_flow_cards(*m, cards));
  FLOW_INIT(*m);
  return m;
}

}  // namespace

TEST(FlowPrint, summary_of_a_flow_only_run_byte_for_byte) {
  const std::filesystem::path dir = scratch_dir("flow_print");
  CapturedMessages cap;
  auto m = summary_model(dir, {"HYDRO_TIMESTEP 30", "SIMULATION_DURATION 2", "STARTING_DATE_TIME 2010-06-15 12:30:00"});
  // The diagnostic file gets a line of its own first, so that the last check can tell appending
  // from overwriting.
  write_file(cap.dir() / "TAV_DIAG.txt", "earlier lines\n");
  FLOW_PRINT(*m);
  // Spaces count here, including the uneven indents and column widths. No ramp card is given, so
  // the ramp line shows one time step: 30 s / 3600 = 0.0083 hours, printed as 0.008.
  const std::string block =
      "\n"
      "Hydrodynamics\n"
      "  Water Properties:\n"
      "    Temperature:                15.00 deg C\n"
      "    Salinity:                   35.00 ppt\n"
      "      Note: Used for constant viscosity and density if not specified\n"
      "    Density:                    1025.97 kg/m^3\n"
      "    Kinematic Viscosity:        1.181E-06 m^2/s\n"
      "  Timing\n"
      "    Simulation Start Time:      2010-06-15 12:30:00 UTC\n"
      "    Hydrodynamic time step:       30.000 sec\n"
      "         Note: Same time step for sediment, morphology change and salinity\n"
      "    Simulation Duration:            2.000 hours\n"
      "    Ramp Duration:                 0.008 hours\n"
      "  Wetting and Drying\n"
      "    Drying Depth:               0.050 m\n"
      "    Water Ponding:              OFF\n"
      "    Narrow Channels:            OFF\n"
      "  Coriolis Approximation:       F-PLANE\n"
      "    Average Latitude:            0.000 deg\n"
      "    Constant Value:             0.000E+00 1/s\n"
      "  Turbulence Model:             SUBGRID\n"
      "    Coefficients\n"
      "    Constant:                   1.000E-06\n"
      "    Current Bottom Shear:       0.067\n"
      "    Current Horizontal Shear:   0.200\n"
      "   Numerical Methods\n"
      "   Solution Scheme:            IMPLICIT\n"
      "    Temporal Scheme:            TWO-LEVEL\n"
      "    Advection Scheme:           EXPONENTIAL\n"
      "    Matrix Solver:              GMRES\n"
      "    Maximum Solver Iterations:   20\n"
      "    Pressure Iterations:         20\n"
      "    Velocity Iterations:          5\n"
      "    Pressure Relaxation:         1.000\n"
      "    Velocity Relaxation:         0.800\n"
      "    Pressure Max Residual:       1.00E-03\n"
      "    Pressure Target Residual:    1.00E-04\n"
      "    Pressure Min Residual:       1.00E-08\n"
      "    Velocity Max Residual:       1.00E-02\n"
      "    Velocity Target Residual:    1.00E-03\n"
      "    Velocity Min Residual:       1.00E-07\n"
      "    Water Level Max:             20.000 m\n"
      "    Velocity Max:                10.000 m/s\n"
      "    Skewness Correction:        OFF\n"
      "    Slope Limiter:              NONE\n"
      "    Spatial Derivative Scheme:  CBGGCR\n"
      "    Maximum Number of Threads:    0\n"
      "    Number of Threads used:       1\n";
  // The capture began before the set-up, so this equality also requires that the set-up put
  // nothing on the screen.
  EXPECT_EQ(cap.screen(), block);
  EXPECT_EQ(cap.diag_file(), "earlier lines\n" + block);
}

TEST(FlowPrint, optional_lines_follow_the_settings_in_force) {
  struct Case {
    std::vector<std::string> cards;
    // Runs after FLOW_INIT and may be null. It reaches states that summary_model cannot give, as
    // that function fixes the run mode to flow alone.
    std::function<void(Model&)> adjust;
    std::vector<std::string> present, absent;
  };
  // The first two cases bracket the time step warning: 0.5 s gives it and 1 s does not, while the
  // explicit scheme stays silent at 0.5 s. The salinity line goes only when both density and
  // viscosity come from cards.
  const std::vector<Case> cases = {
      {{"HYDRO_TIMESTEP 0.5", "NARROW_CHANNELS ON", "WATER_DENSITY 1020", "WATER_VISCOSITY_KINEMATIC 1e-6"},
       nullptr,
       {"\n\n WARNING: Extremely small time step for implicit scheme\n", "    Narrow Channels:            ON\n",
        "    One-cell Drying Depth:    0.250 m\n    Two-cell Drying Depth:    0.100 m\n",
        "    Density:                    1020.00 kg/m^3\n"},
       {"Salinity:", "Narrow Channels:            OFF"}},
      // The salinity derived from a card density is shown while the viscosity is derived.
      {{"HYDRO_TIMESTEP 1", "WATER_DENSITY 1020"}, nullptr, {"    Salinity:                   "}, {"WARNING"}},
      {{"HYDRO_TIMESTEP 30", "TEMPORAL_SCHEME THREE-LEVEL", "MATRIX_SOLVER GAUSS-SEIDEL-SOR", "CORIOLIS_PLANE BETA",
        "TURBULENCE_MODEL FALCONER", "WATER_PONDING ON"},
       nullptr,
       {"    Temporal Scheme:            THREE-LEVEL\n    Implicit Weighting Factor:  1.000\n",
        "    SOR Constant:               1.800\n", "  Coriolis Approximation:       BETA-PLANE\n",
        "    Central Value:               0.000E+00 1/s\n", "    Constant:                   1.000E-06\n   Numerical",
        "    Water Ponding:              ON\n"},
       {"Bottom Shear", "TWO-LEVEL"}},
      {{"HYDRO_TIMESTEP 0.5", "SOLUTION_SCHEME EXPLICIT", "EXPLICIT_ORDER 2", "RIEMANN_SOLVER HLLC"},
       nullptr,
       {"   Solution Scheme:             EXPLICIT\n    Order Accuracy:              2\n"
        "    Riemann Solver:             HLLC\n    Spatial Derivative Scheme:  CBGGCR\n"
        "    Slope Limiter:              NONE\n    Maximum Number of Threads:"},
       {"WARNING", "Matrix Solver"}},
      {{"HYDRO_TIMESTEP 30", "SOLUTION_SCHEME SEMI"}, nullptr, {"   Solution Scheme:             SEMI_IMPLICIT\n"}, {}},
      // Coupled to waves: the wave mass-flux and wave coefficient lines.
      {{"HYDRO_TIMESTEP 30", "WAVE_MASS_FLUX ON", "ROLLER_MASS_FLUX ON"},
       [](Model& m) { m.tav.noptset = RUNMODE_FLOW_WAVE_INLINE; },
       {"  Wave Mass Flux:               ON\n    Roller Mass Flux:           ON\n",
        "    Wave Bottom Shear:          0.500\n    Wave Breaking:              0.100\n"},
       {}},
      {{"HYDRO_TIMESTEP 30"},
       [](Model& m) {
         m.tav.noptset = RUNMODE_FLOW_WAVE_INLINE;
         // Four digits do not fit the three places of the field, so 1000 prints as three
         // asterisks.
         m.flow.NUM_THREADS = 1000;
       },
       {"  Wave Mass Flux:               OFF\n  Coriolis", "    Number of Threads used:     ***\n"},
       {"Roller"}},
  };
  const std::filesystem::path dir = scratch_dir("flow_print_lines");
  for (const Case& c : cases) {
    // The last card names the case in a failure, so a case needs at least one card.
    SCOPED_TRACE(c.cards.back());
    auto m = summary_model(dir, c.cards);
    // Calling an empty std::function would throw, hence the test for the null entries.
    if (c.adjust) c.adjust(*m);
    // Captured only from here, so that set-up messages cannot satisfy or spoil the fragment
    // checks.
    CapturedMessages cap;
    FLOW_PRINT(*m);
    const std::string out = cap.screen();
    for (const std::string& p : c.present) EXPECT_NE(out.find(p), std::string::npos) << p << "\n" << out;
    for (const std::string& a : c.absent) EXPECT_EQ(out.find(a), std::string::npos) << a << "\n" << out;
    EXPECT_EQ(cap.diag_file(), out);
  }
}
