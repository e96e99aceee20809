// The "Bottom and Wall Friction" summary: exact lines for the default card file and
// for each input kind, the wave-current model lines only in runs with waves, and the
// same block on the screen and in the diagnostic file.
#include <gtest/gtest.h>

#include "fric_fixtures.h"

using fric_test::read_cards;

namespace {

std::string summary(const std::vector<std::string>& cards, int runmode = RUNMODE_FLOW_ALONE) {
  CapturedMessages cap;
  Model m;
  m.tav.noptset = runmode;
  read_cards(m, cards);
  FRIC_PRINT(m);
  EXPECT_EQ(cap.screen(), cap.diag_file());
  return cap.screen();
}

}  // namespace

// Without a friction card the run keeps the start value of the roughness length: no
// step calls the bedform predictors, so the summary says what the run uses.
TEST(FrictionSummary, card_file_without_friction_cards_shows_the_roughness_length_the_run_uses) {
  EXPECT_EQ(summary({}, RUNMODE_FLOW_WAVE_INLINE),
            "  Bottom and Wall Friction\n"
            "    Bed Roughness Length:        1.000E-05 m\n"
            "    Bedform roughness predictors: not used\n"
            "    Wall Friction:              ON\n"
            "    Wall Friction Factor:        1.000\n"
            "    Bed-slope Friction Factor:  OFF\n"
            "    Wave-Current Mean Bottom Shear Stress Model: QUAD\n"
            "      Wave Bottom Friction Coefficient:         0.650\n");
}

TEST(FrictionSummary, input_lines_of_each_kind) {
  struct Case {
    std::vector<std::string> cards;
    std::string lines;  // the lines between the title and the wall friction lines
  } cases[] = {
      {{"MANNINGS_N_CONSTANT 0.025"}, "    Constant Mannings N:        0.025\n"},
      {{"ROUGHNESS_HEIGHT_CONSTANT 0.05"}, "    Constant Roughness Height: 50.000 mm\n"},
      {{"ROUGHNESS_HEIGHT_CONSTANT 0.1"}, "    Constant Roughness Height: ****** mm\n"},
      {{"BOTTOM_FRICTION_COEF_CONSTANT 0.004"}, "    Constant Friction Coeff     0.004\n"},
      // A rate (1/s) whose realistic values are far below 0.001.
      {{"LINEAR_FRICTION_COEF_CONSTANT 0.0005"}, "    Constant Linear Friction Coeff:  5.000E-04 1/s\n"},
  };
  for (const Case& c : cases) {
    Model m;
    m.tav.noptset = RUNMODE_FLOW_ALONE;
    FRIC_DEFAULT(m);
    const std::string out = [&] {
      CapturedMessages cap;
      read_cards(m, c.cards);
      FRIC_PRINT(m);
      return cap.screen();
    }();
    EXPECT_EQ(out, "  Bottom and Wall Friction\n" + c.lines +
                       "    Wall Friction:              ON\n"
                       "    Wall Friction Factor:        1.000\n"
                       "    Bed-slope Friction Factor:  OFF\n")
        << c.cards[0];
  }
}

TEST(FrictionSummary, dataset_file_without_directory_and_switches) {
  CapturedMessages cap;
  write_file(cap.dir() / "n_field.h5", "");
  const std::string out = summary({"MANNINGS_N_DATASET \"" + (cap.dir() / "n_field.h5").string() + "\" Datasets/Mannings",
                                   "USE_WALL_FRICTION_TERMS OFF", "BED_SLOPE_FRICTION_FACTOR ON",
                                   "FLOW_BBL_STREAMING ON", "WAVE_CURRENT_MEAN_STRESS DSK88"});
  EXPECT_EQ(out,
            "  Bottom and Wall Friction\n"
            "    Mannings N File:            n_field.h5\n"
            "    Mannings N Path:            Datasets/Mannings\n"
            "    Wall Friction:              OFF\n"
            "    Bed-slope Friction Factor:  ON\n"
            "    Bottom boundary layer streaming: ON\n");
  // With waves the model line names DSK88 and the quadratic coefficient is left out.
  const std::string waves = summary({"WAVE_CURRENT_MEAN_STRESS DSK88"}, RUNMODE_FLOW_WAVE_DATASETS);
  EXPECT_NE(waves.find("    Wave-Current Mean Bottom Shear Stress Model: DSK88\n"), std::string::npos) << waves;
  EXPECT_EQ(waves.find("Wave Bottom Friction Coefficient"), std::string::npos);
}
