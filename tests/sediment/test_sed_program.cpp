// The program on sediment card files: every card is recognised, the set-up prints the
// sediment summary with the grain properties to the screen and the diagnostic file,
// and the run stops before its first step with exit status 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sediment/sed_fixtures.h"

using namespace sed_test;

namespace {

struct CaseRun {
  ProcessResult r;
  std::string diag;
};

CaseRun run_case(const std::string& tag, const std::string& cards) {
  const fs::path dir = scratch_dir(tag);
  write_file(dir / "basin.cart", flat_grid(4, 3, 10.0f, 2.0f));
  write_file(dir / "case.tavcards", "GRID_FILE basin.cart\nHYDRO_TIMESTEP 30.0\nDURATION_RUN 1.0\n" +
                                        std::string(WATER) + "CALC_SEDIMENT_TRANSPORT ON\n" + cards +
                                        "END_PARAMETERS\n");
  CaseRun run{run_tav({"case.tavcards"}, dir), ""};
  run.diag = read_file(dir / "TAV_DIAG.txt");
  return run;
}

void expect_lines(const CaseRun& run, const std::vector<std::string>& lines) {
  for (const std::string& l : lines) {
    EXPECT_NE(run.r.out.find("\n" + l + "\n"), std::string::npos) << "screen lacks \"" << l << "\"";
    EXPECT_NE(run.diag.find("\n" + l + "\n"), std::string::npos) << "diagnostic file lacks \"" << l << "\"";
  }
}

void expect_refused_before_the_first_step(const CaseRun& run) {
  EXPECT_EQ(run.r.status, 1);
  EXPECT_EQ(run.r.out.find(" not found"), std::string::npos) << run.r.out;
  const std::size_t summary = run.r.out.find("Sediment Transport:             ON");
  const std::size_t stop = run.r.out.find("Sediment transport is not available in this version of the model");
  ASSERT_NE(summary, std::string::npos) << run.r.out;
  ASSERT_NE(stop, std::string::npos) << run.r.out;
  EXPECT_LT(summary, stop);
}

}  // namespace

TEST(SedProgram, one_grain_size_is_set_up_summarised_and_refused) {
  const CaseRun run = run_case("sed_program_single",
                           "SED_TRAN_FORMULATION NET\nTRANSPORT_FORMULA LUND-VORK\nSEDIMENT_GRAIN_SIZE 0.2 mm\n"
                           "SEDIMENT_POROSITY 0.4\nUSE_AVALANCHING ON\nREPOSE_ANGLE 32\nMORPH_START_TIME 6 hours\n"
                           "ADAPTATION_METHOD_TOTAL CONSTANT_TIME\nADAPTATION_TIME_TOTAL 3\n"
                           "GLOBAL_SEDIMENT_BUDGET ON\nCOHESIVE_SEDIMENT 0\nSEDIMENT_MAX_ITERATIONS 25\n");
  expect_refused_before_the_first_step(run);
  // Soulsby's properties of 0.2 mm sand: 0.0225 m/s, 0.0519 and (2650 - 1025) 0.0519 g d Pa.
  expect_lines(run, {"  Transport Model:              NET",
                     "  Max Total-load Conc. Capacity:   200.00 kg/m^3",
                     "    Transport Time Step:          30.00 sec",
                     "    Morphology Starting Time:      6.00 hrs",
                     "    Density:                    2650.00 kg/m^3",
                     "    Porosity:                   0.40 ",
                     "    Charactestic Diameter:       0.200   mm",
                     "    Fall Velocity:              0.0225 m/s",
                     "    Shields Parameter:          0.0519",
                     "    Critical Shear Stress:      0.1653 Pa",
                     "    Method:                     CONSTANT_TIME",
                     "    Adaptation time:             3.00 sec",
                     "  Avalanching:                  ON",
                     "    Repose angle:                32.00 deg",
                     "  Scaling factors ",
                     "  Variable D50:                 OFF",
                     "  Global Sediment Balance Log:  ON",
                     "    Maximum transport iterations: 25"});
  EXPECT_EQ(run.r.out.find("Size   Characteristic"), std::string::npos);
  EXPECT_EQ(run.r.out.find("Maximum bed iterations"), std::string::npos);
}

TEST(SedProgram, several_size_classes_show_their_table_and_layers) {
  const CaseRun run = run_case("sed_program_classes",
                           "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.4\nSEDIMENT_SIZE_CLASS_FRACTIONS 2 0.25 0.75\n"
                           "MIXING_LAYER_CONSTANT_THICKNESS 0.05\nHIDING_EXPOSURE_FORMULA PARKER\n");
  expect_refused_before_the_first_step(run);
  // 0.1 mm: 0.00649 m/s, Shields 0.0839, 1625 x 0.0839 x 9.81 x 1e-4 = 0.1338 Pa;
  // 0.4 mm: 0.0558 m/s, 0.0346, 0.2206 Pa. Limits: sqrt(0.1 x 0.4) = 0.2 mm between,
  // 0.1^2 / 0.2 and 0.4^2 / 0.2 outside.
  expect_lines(run, {"    Size   Characteristic    Fall        Shields    Critical   Corey Shape",
                     "     1        0.1000       0.0065       0.0839       0.1338       0.700",
                     "     2        0.4000       0.0558       0.0346       0.2206       0.700",
                     "  Hiding and Exposure",
                     "    Formulation                 PARKER",
                     "  Mixing Layer",
                     "    Formulation:                CONSTANT",
                     "    Thickness:                   0.05",
                     "  Number of Bed Layers:          5",
                     "   Bed Layer:  1",
                     "    Composition Method:         SIZE_CLASS_FRACTIONS",
                     "       1     0.050     0.200     0.100          25.00",
                     "       2     0.200     0.800     0.400          75.00",
                     "    Maximum bed iterations:     10"});
}
