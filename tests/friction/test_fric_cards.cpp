// Friction cards: every keyword with its aliases, the values read from the card's own
// line, the method words and their faults, and the last card winning.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "fric_fixtures.h"

using fric_test::offer;
using fric_test::read_cards;
using reader_test::expect_stop;
using reader_test::stop_of;

namespace {

// Pairs one card line with a check on the settings it leaves behind. The check returns only a
// bool, so a failing row shows the card text but not the value that was stored.
struct CardCase {
  const char* line;
  std::function<bool(const FRIC_DEF&)> holds;
};

}  // namespace

// Rows are most useful when the expected value differs from the default. Wall friction defaults to
// ON with factor 1.000, so OFF and 2.5 fail if the card is accepted but ignored.
TEST(FrictionCards, every_keyword_and_alias_sets_its_setting) {
  // FRIC_INPUT_KIND is 0 for automatic, 1 for a friction coefficient, 2 for Manning's n, 3 for a
  // roughness height and 4 for linear friction. Values are compared exactly because both sides
  // round the same decimal to float. The 50 mm row needs a tolerance, since its value is converted
  // to metres first.
  const CardCase cases[] = {
      {"USE_WALL_FRICTION_TERMS OFF", [](const FRIC_DEF& f) { return !f.WALL_FRICTION; }},
      {"USE_WALL_FRICTION OFF", [](const FRIC_DEF& f) { return !f.WALL_FRICTION; }},
      {"WALL_FRICTION_FACTOR 2.5", [](const FRIC_DEF& f) { return f.WALL_FRIC_FACTOR == 2.5f; }},
      {"RIPPLE_METHOD RAUDKIVI", [](const FRIC_DEF& f) { return f.RIPPLE_METHOD_CODE == 2; }},
      {"RIPPLE_METHOD VAN_RIJN", [](const FRIC_DEF& f) { return f.RIPPLE_METHOD_CODE == 3; }},
      {"RIPPLE_METHOD SOULSBY-WHITEHOUSE", [](const FRIC_DEF& f) { return f.RIPPLE_METHOD_CODE == 4; }},
      {"TRANSPORT_ROUGHNESS_METHOD SOULSBY_WHITEHOUSE", [](const FRIC_DEF& f) { return f.RIPPLE_METHOD_CODE == 4; }},
      {"RIPPLE_ROUGHNESS_SCALE_FACTOR 0.5", [](const FRIC_DEF& f) { return f.RIPPLE_ROUGH_SCALE == 0.5f; }},
      {"RIPPLE_ROUGHNESS_SCALING_FACTOR 0.5", [](const FRIC_DEF& f) { return f.RIPPLE_ROUGH_SCALE == 0.5f; }},
      {"RIPPLE_ROUGH_SCALE_FACTOR 0.5", [](const FRIC_DEF& f) { return f.RIPPLE_ROUGH_SCALE == 0.5f; }},
      {"DUNE_ROUGHNESS_SCALE_FACTOR 2", [](const FRIC_DEF& f) { return f.DUNE_ROUGH_SCALE == 2.0f; }},
      {"DUEN_ROUGHNESS_SCALING_FACTOR 2", [](const FRIC_DEF& f) { return f.DUNE_ROUGH_SCALE == 2.0f; }},
      {"DUNE_ROUGH_SCALE_FACTOR 2", [](const FRIC_DEF& f) { return f.DUNE_ROUGH_SCALE == 2.0f; }},
      {"GRAIN_ROUGHNESS_SCALE_FACTOR 3", [](const FRIC_DEF& f) { return f.GRAIN_ROUGH_SCALE == 3.0f; }},
      {"GRAIN_ROUGHNESS_SCALING_FACTOR 3", [](const FRIC_DEF& f) { return f.GRAIN_ROUGH_SCALE == 3.0f; }},
      {"GRAIN_ROUGH_SCALE_FACTOR 3", [](const FRIC_DEF& f) { return f.GRAIN_ROUGH_SCALE == 3.0f; }},
      {"TRANSPORT_ROUGHNESS_SCALE_FACTOR 4", [](const FRIC_DEF& f) { return f.TRANSPORT_ROUGH_SCALE == 4.0f; }},
      {"TRANSPORT_ROUGHNESS_SCALING_FACTOR 4", [](const FRIC_DEF& f) { return f.TRANSPORT_ROUGH_SCALE == 4.0f; }},
      {"MANNINGS_N_CONSTANT 0.025",
       [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 2 && f.FRIC_IS_CONSTANT && f.FRIC_CONSTANT_VALUE == 0.025f; }},
      {"MANNINGS_N_VALUE 0.025", [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 2 && f.FRIC_IS_CONSTANT; }},
      {"BOTTOM_FRICTION_COEF_CONSTANT 0.003",
       [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 1 && f.FRIC_IS_CONSTANT && f.FRIC_CONSTANT_VALUE == 0.003f; }},
      {"BOTTOM_FRICTION_CONSTANT 0.003", [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 1; }},
      {"FRICTION_COEFFICIENT_CONSTANT 0.003", [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 1; }},
      {"BOTTOM_FRICTION_COEF_VALUE 0.003", [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 1; }},
      {"BOTTOM_FRICTION_VALUE 0.003", [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 1; }},
      {"FRICTION_COEFFICIENT_VALUE 0.003", [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 1; }},
      {"LINEAR_BOTTOM_FRICTION_COEF_CONSTANT 0.002",
       [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 4 && f.FRIC_IS_CONSTANT && f.FRIC_CONSTANT_VALUE == 0.002f; }},
      {"LINEAR_FRICTION_COEF_CONSTANT 0.002", [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 4; }},
      {"ROUGHNESS_HEIGHT_CONSTANT 50 mm",
       [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 3 && std::fabs(f.FRIC_CONSTANT_VALUE - 0.05f) < 1e-7f; }},
      {"ROUGHNESS_CONSTANT 0.05", [](const FRIC_DEF& f) { return f.FRIC_CONSTANT_VALUE == 0.05f; }},
      {"ROUGHNESS_HEIGHT_VALUE 0.05", [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 3; }},
      {"ROUGHNESS_VALUE 0.05", [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 3; }},
      {"BED_FRICTION_COEF 2", [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 2 && !f.FRIC_IS_CONSTANT; }},
      {"BOTTOM_FRICTION_INPUT ROUGHNESS_HEIGHT", [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 3; }},
      {"BOTTOM_ROUGHNESS_METHOD AUTOMATIC", [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 0; }},
      {"BOTTOM_ROUGHNESS_METHOD FRICTION_COEFFICIENT", [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 1; }},
      {"BOTTOM_ROUGHNESS_METHOD MANNINGS", [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 2; }},
      {"BOTTOM_ROUGHNESS_METHOD HEIGHT", [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 3; }},
      {"BOTTOM_ROUGHNESS_METHOD LINEAR_FRICTION_COEFFICIENT", [](const FRIC_DEF& f) { return f.FRIC_INPUT_KIND == 4; }},
      {"FLOW_BBL_STREAMING ON", [](const FRIC_DEF& f) { return f.BBL_STREAMING; }},
      {"WAVE_BOTTOM_FRICTION_COEFFICIENT 0.4", [](const FRIC_DEF& f) { return f.WAVE_FRIC_COEF == 0.4f; }},
      {"WAVE_BOTTOM_FRICTION_COEF 0.4", [](const FRIC_DEF& f) { return f.WAVE_FRIC_COEF == 0.4f; }},
      {"WAVE_CURRENT_MEAN_STRESS DSK88", [](const FRIC_DEF& f) { return f.WAVCUR_MEAN_MODEL == 6; }},
      {"WAVE-CURRENT_MEAN_STRESS GM79", [](const FRIC_DEF& f) { return f.WAVCUR_MEAN_MODEL == 7; }},
      {"BED_SLOPE_FRICTION_FACTOR ON", [](const FRIC_DEF& f) { return f.BED_SLOPE_FRICTION; }},
      {"BEDSLOPE_FRICTION_FACTOR ON", [](const FRIC_DEF& f) { return f.BED_SLOPE_FRICTION; }},
  };
  // Declared outside the loop so that it gathers the messages of every row for the single check
  // after it.
  CapturedMessages cap;
  for (const CardCase& c : cases) {
    // Each row starts from a fresh model. Aliases of one setting share the same expected value, so
    // with a common model the 0.5 left by the first ripple scale card would hide a later alias
    // that stores nothing.
    Model m;
    FRIC_DEFAULT(m);
    // Stops the whole test at the first keyword that is not recognised, because the check would
    // then only be looking at default values.
    ASSERT_TRUE(offer(m, c.line)) << c.line;
    EXPECT_TRUE(c.holds(m.fric)) << c.line;
  }
  // A true return is not enough: an unknown lookup word is also accepted, with a warning and the
  // old setting kept.
  EXPECT_EQ(cap.screen().find("WARNING"), std::string::npos) << cap.screen();
  // Misspellings that are not friction cards; "MANNNING_DATASET" and "DUEN_..." above are.
  Model m;
  FRIC_DEFAULT(m);
  for (const char* line : {"MANNING_N_CONSTANT 0.02", "DUNE_ROUGHNESS_SCALING_FACTOR 2", "GRID_FILE a.cart"})
    EXPECT_FALSE(offer(m, line)) << line;
}

TEST(FrictionCards, dataset_cards_name_a_file_and_path_and_clear_the_constant) {
  CapturedMessages cap;
  // An empty file is enough, because reading the card only records the file name and dataset path
  // and does not need the contents.
  write_file(cap.dir() / "rough.h5", "");
  for (const char* key : {"MANNINGS_N_DATASET", "MANNING_N_DATASET", "MANNINGS_DATASET", "MANNNING_DATASET",
                          "BOTTOM_FRICTION_COEF_DATASET", "BOTTOM_FRICTION_DATASET", "FRICTION_COEFFICIENT_DATASET",
                          "ROUGHNESS_HEIGHT_DATASET", "ROUGHNESS_DATASET"}) {
    Model m;
    // Sets the constant flag first, so that finding it false afterwards proves the dataset card
    // cleared it.
    read_cards(m, {"MANNINGS_N_CONSTANT 0.03"});
    // The file name is quoted because the temporary directory may contain spaces, which would
    // otherwise split it into two values.
    ASSERT_TRUE(offer(m, std::string(key) + " \"" + (cap.dir() / "rough.h5").string() + "\" \"Datasets/n\"")) << key;
    EXPECT_FALSE(m.fric.FRIC_IS_CONSTANT) << key;
    EXPECT_EQ(m.fric.FRIC_DATASET_PATH, "Datasets/n") << key;
    // Only the file name is looked for, which leaves open how the directory part is stored.
    EXPECT_NE(m.fric.FRIC_DATASET_FILE.find("rough.h5"), std::string::npos) << key;
    // The expected kind comes from the first letter: M gives 2, R gives 3, and B or F falls
    // through to 1. A new keyword has to fit this rule; one starting with LINEAR_ would wrongly be
    // expected to give 1.
    const int kind = key[0] == 'M' ? 2 : key[0] == 'R' ? 3 : 1;
    EXPECT_EQ(m.fric.FRIC_INPUT_KIND, kind) << key;
  }
}

TEST(FrictionCards, the_last_card_wins_and_method_cards_set_the_kind_only) {
  Model m;
  // The method card changes how the stored number is read, not the number itself, so the order of
  // the two cards matters.
  read_cards(m, {"MANNINGS_N_CONSTANT 0.02", "BOTTOM_ROUGHNESS_METHOD ROUGHNESS"});
  EXPECT_EQ(m.fric.FRIC_INPUT_KIND, 3);  // 0.02 is now a roughness height in metres
  EXPECT_TRUE(m.fric.FRIC_IS_CONSTANT);
  EXPECT_EQ(m.fric.FRIC_CONSTANT_VALUE, 0.02f);
  // All constant inputs share one value and one kind. The second card replaces both, and nothing
  // of the 0.1 roughness height remains.
  read_cards(m, {"ROUGHNESS_CONSTANT 0.1", "BOTTOM_FRICTION_COEF_CONSTANT 0.004"});
  EXPECT_EQ(m.fric.FRIC_INPUT_KIND, 1);
  EXPECT_EQ(m.fric.FRIC_CONSTANT_VALUE, 0.004f);
}

// Method words are matched exactly: lower-case mannings and the singular MANNING both stop the
// run. VAN_RIJN is valid after RIPPLE_METHOD but not after TRANSPORT_ROUGHNESS_METHOD, so the two
// cards do not accept the same words. The codes 5 and -1 lie just outside the kinds 0 to 4.
TEST(FrictionCards, invalid_words_and_codes_stop_the_run_naming_the_card) {
  struct Bad {
    const char* line;
    // Text that the stop message must contain.
    const char* text;
  } cases[] = {
      {"BOTTOM_ROUGHNESS_METHOD mannings", "Invalid bottom roughness method"},
      {"BOTTOM_ROUGHNESS_METHOD MANNING", "Invalid bottom roughness method"},
      {"RIPPLE_METHOD NIKURADSE", "Invalid wave ripple method"},
      {"TRANSPORT_ROUGHNESS_METHOD VAN_RIJN", "Invalid wave ripple method"},
      {"BED_FRICTION_COEF 5", "BED_FRICTION_COEF"},
      {"BED_FRICTION_COEF -1", "BED_FRICTION_COEF"},
      {"WALL_FRICTION_FACTOR large", "WALL_FRICTION_FACTOR large"},
  };
  for (const Bad& b : cases) {
    // A new model for each row, so no case depends on what a stopped read left behind.
    Model m;
    FRIC_DEFAULT(m);
    expect_stop([&] { offer(m, b.line); }, {b.text}, b.line);
  }
}

TEST(FrictionCards, a_value_is_never_taken_from_the_next_line) {
  for (const char* key : {"MANNINGS_N_CONSTANT", "BOTTOM_ROUGHNESS_METHOD", "BED_FRICTION_COEF",
                          "WAVE_CURRENT_MEAN_STRESS", "ROUGHNESS_HEIGHT_CONSTANT"}) {
    Model m;
    FRIC_DEFAULT(m);
    // The third argument holds the lines that follow the card. A reader that ran past the line end
    // would take 0.03 as Manning's n and not stop at all. For the method card it would fail on the
    // word 0.03 with a different message, which is why the text is checked too.
    expect_stop([&] { offer(m, key, {"0.03", "MANNINGS"}); }, {"Invalid Card Specification", key}, key);
  }
}

// These two cards treat an unknown word more mildly than BOTTOM_ROUGHNESS_METHOD, which stops the
// run.
TEST(FrictionCards, unknown_lookup_words_warn_and_keep_the_setting) {
  for (const char* line : {"WAVE_CURRENT_MEAN_STRESS quad", "BOTTOM_FRICTION_INPUT DYNAMIC"}) {
    // Created anew for each line, so the warning from the first card cannot satisfy the check for
    // the second.
    CapturedMessages cap;
    Model m;
    // F84 is not the default model, which is QUAD, so a kept setting (5) can be told from one
    // reset to its default. It also shows that lower-case quad is not taken as QUAD.
    read_cards(m, {"WAVE_CURRENT_MEAN_STRESS F84", "MANNINGS_N_CONSTANT 0.03"});
    ASSERT_TRUE(offer(m, line));
    // Both settings are checked after either card, so a bad word may change neither its own
    // setting nor the other one.
    EXPECT_EQ(m.fric.WAVCUR_MEAN_MODEL, 5) << line;
    EXPECT_EQ(m.fric.FRIC_INPUT_KIND, 2) << line;
    EXPECT_NE(cap.screen().find("WARNING: Invalid value for card:"), std::string::npos) << line;
    EXPECT_NE(cap.diag_file().find("Setting kept"), std::string::npos) << line;
  }
}
