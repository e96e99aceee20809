// The coupling cards as the card pre-read of the command line meets them, and the
// command-line arguments that override them.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "main/get_com_arg.h"
#include "model/model.h"
#include "steering/steering.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// The command-line stage on a card file of `cards` and a wave simulation file.
struct PreRead {
  // The model and the screen text outlive the constructor, so a test can inspect both after the
  // scratch files are gone.
  Model m;
  std::string screen;
  // The end card is appended directly to the text, so the cards must end with a newline or the
  // last one would run into END_PARAMETERS.
  PreRead(const std::string& cards, std::vector<std::string> extra = {}) {
    const fs::path dir = scratch_dir("steercards");
    write_file(dir / "bay.tavcards", cards + "END_PARAMETERS\n");
    write_file(dir / "bay.sim", "sim\n");
    // Arguments go by position: the card file, the simulation file, then the extras, which the
    // override test uses as interval, water level, current and bed method.
    std::vector<std::string> args{(dir / "bay.tavcards").string(), (dir / "bay.sim").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    // Capturing has to begin before the command-line stage runs, and the text is copied out while
    // the capture is still alive.
    CapturedMessages cap;
    std::istringstream console;
    // Defaults come first; set after the cards they would overwrite what the cards selected.
    STEERING_DEFAULT(m);
    GET_COM_ARG(m, args, console);
    screen = cap.screen();
    // Paths stored in the model now point to deleted files, so tests may compare their names but
    // not open them.
    fs::remove_all(dir);
  }
};

}  // namespace

// Each row runs the whole command-line stage on a card file with a single card and checks three
// things: the stored value, whether a warning appeared, and the run mode.
TEST(SteeringCards, every_group_through_the_pre_read) {
  struct Case {
    std::string line;
    // Returning double lets switches, method numbers, counts and distances share one table and one
    // comparison.
    std::function<double(const STEER_DEF&)> get;
    double want;
    bool warns;  // a digit selecting another method than its number, a count brought into range
  };
  using S = const STEER_DEF&;
  // Stored values are in seconds and metres: an interval of 2 without a unit is hours, 2 x 3600 =
  // 7200, and 100 ft is 30.48 m. A digit can select a different number, so water level 1 gives
  // method 0 and 0 gives method 2, each with a warning, while 2 and 3 select themselves silently.
  // Extrapolation cards also switch their mode from the default 2 to 1. A smoothing count of 10 is
  // inside the range and passes silently, whereas 11 becomes 10 with a warning.
  const Case cases[] = {
      {"TEMPORAL_WAVE_INTERPOLATION OFF", [](S s) { return s.WAVE_TIME_INTERP; }, 0, false},
      {"STEERING_INTERVAL 2", [](S s) { return s.STEER_INTERVAL; }, 7200, false},
      {"TAV-STEERING_INTERVAL 1800 sec", [](S s) { return s.STEER_INTERVAL; }, 1800, false},
      // Method words by their first character; digits keep the old rule.
      {"WAVE_WATER_LEVEL 1", [](S s) { return s.FLWAV_WSE; }, 0, true},
      {"FLOW_TO_WAVE_WATER_LEVEL 0", [](S s) { return s.FLWAV_WSE; }, 2, true},
      {"FLOW-TO-WAVE_WATER_ELEVATION 2", [](S s) { return s.FLWAV_WSE; }, 2, false},
      {"FLOW_TO_WAVE_WATER_ELEVATION 3", [](S s) { return s.FLWAV_WSE; }, 3, false},
      {"FLOW-TO-WAVE_WATER_LEVEL TIDES_LEVEL", [](S s) { return s.FLWAV_WSE; }, 3, false},
      {"WAVE_WATER_LEVEL LEVEL", [](S s) { return s.FLWAV_WSE; }, 1, false},
      {"WAVE_CURRENT_VELOCITY 0", [](S s) { return s.FLWAV_VEL; }, 1, true},
      {"FLOW-TO-WAVE_CURRENT_VELOCITY 1", [](S s) { return s.FLWAV_VEL; }, 0, true},
      {"FLOW_TO_WAVE_CURRENT_VELOCITY none", [](S s) { return s.FLWAV_VEL; }, 0, false},
      {"WAVE_BED_ELEVATION 2", [](S s) { return s.FLWAV_ZB; }, 2, false},
      {"FLOW_TO_WAVE_WATER_DEPTH constant", [](S s) { return s.FLWAV_ZB; }, 2, false},
      {"FLOW-TO-WAVE_WATER_DEPTH 7", [](S s) { return s.FLWAV_ZB; }, 1, true},  // kept
      {"WAVE_WATER_DEPTH X", [](S s) { return s.FLWAV_ZB; }, 1, false},
      // Distances in metres or with their unit; a card sets the distance as given.
      {"FLOW_EXTRAPOLATION_DISTANCE 150", [](S s) { return s.FLWAV_EXTRAP_DIST; }, 150, false},
      {"FLOW_TO_WAVE_EXTRAPOLATION_DISTANCE 100 ft", [](S s) { return s.FLWAV_EXTRAP_DIST; }, 30.48, false},
      {"FLOW-TO-WAVE_EXTRAPOLATION_DISTANCE 1 km", [](S s) { return s.FLWAV_EXTRAP_MODE; }, 1, false},
      {"WAVE_EXTRAPOLATION_DISTANCE 40", [](S s) { return s.WAVFL_EXTRAP_DIST; }, 40, false},
      {"WAVE_TO_FLOW_EXTRAPOLATION_DISTANCE 0.5 km", [](S s) { return s.WAVFL_EXTRAP_DIST; }, 500, false},
      {"WAVE-TO-FLOW_EXTRAPOLATION_DISTANCE 40", [](S s) { return s.WAVFL_EXTRAP_MODE; }, 1, false},
      // Smoothing counts brought into 0..10, with a warning naming the card.
      {"WAVE_BREAKING_SMOOTHING_ITERATIONS 5", [](S s) { return s.NSMOOTH_BREAK; }, 5, false},
      {"WAVE_BREAKING_SMOOTHING_ITER 25", [](S s) { return s.NSMOOTH_BREAK; }, 10, true},
      {"WAVE_BREAKING_SMOOTH_ITER 0", [](S s) { return s.NSMOOTH_BREAK; }, 0, false},
      {"WAVE_DISSIPATION_SMOOTHING_ITERATIONS 6", [](S s) { return s.NSMOOTH_DISS; }, 6, false},
      {"WAVE_DISSIPATION_SMOOTHING_ITER -3", [](S s) { return s.NSMOOTH_DISS; }, 0, true},
      {"WAVE_DISSIPATION_SMOOTH_ITER 10", [](S s) { return s.NSMOOTH_DISS; }, 10, false},
      {"WAVE_STRESSES_SMOOTHING_ITERATIONS 11", [](S s) { return s.NSMOOTH_STRESS; }, 10, true},
      {"WAVE_STRESS_SMOOTHING_ITERATIONS 2", [](S s) { return s.NSMOOTH_STRESS; }, 2, false},
      {"WAVE_STRESSES_SMOOTHING_ITER 3", [](S s) { return s.NSMOOTH_STRESS; }, 3, false},
      {"WAVE_STRESSES_SMOOTH_ITER 4", [](S s) { return s.NSMOOTH_STRESS; }, 4, false},
      {"WAVE_STRESS_SMOOTH_ITER 0", [](S s) { return s.NSMOOTH_STRESS; }, 0, false},
      {"WAVE_PERIOD_SMOOTHING_ITERATIONS 25", [](S s) { return s.NSMOOTH_PERIOD; }, 10, true},
      {"WAVE_PERIOD_SMOOTHING_ITER 1", [](S s) { return s.NSMOOTH_PERIOD; }, 1, false},
      {"WAVE_PERIOD_SMOOTH_ITER -1", [](S s) { return s.NSMOOTH_PERIOD; }, 0, true},
  };
  for (const Case& c : cases) {
    const PreRead r(c.line + "\n");
    // The tolerance is relative above 1 and absolute below it: 0.72 s for 7200 s, but 0.0001 for a
    // method number.
    EXPECT_NEAR(c.get(r.m.steer), c.want, 1e-4 * std::max(1.0, c.want)) << c.line;
    // This works both ways, so a row without an expected warning fails when any warning is
    // printed.
    EXPECT_EQ(r.screen.find("WARNING: ") != std::string::npos, c.warns) << c.line << "\n" << r.screen;
    EXPECT_EQ(r.m.tav.noptset, RUNMODE_FLOW_WAVE_INLINE) << c.line;
  }
}

TEST(SteeringCards, a_digit_that_selects_another_method_names_the_method_taken) {
  const PreRead level("WAVE_WATER_LEVEL 1\n");
  EXPECT_NE(level.screen.find("WARNING: WAVE_WATER_LEVEL 1 selects water level method 0: none\n"
                              "  The value is read by its first character, not as the method's number\n"),
            std::string::npos)
      << level.screen;
  const PreRead current("FLOW_TO_WAVE_CURRENT_VELOCITY 0\n");
  // The text stops before the end of the line, so whatever follows the method's name is left open.
  EXPECT_NE(current.screen.find("WARNING: FLOW_TO_WAVE_CURRENT_VELOCITY 0 selects current method 1: the flow's current"),
            std::string::npos)
      << current.screen;
}

TEST(SteeringCards, the_defaults_and_what_the_coupling_cards_leave_alone) {
  Model m;
  // Values that differ from the defaults go in first, to show that STEERING_DEFAULT resets them
  // and does not rely on a fresh model.
  m.steer.NSMOOTH_PERIOD = 9;
  m.steer.WAVE_TIME_INTERP = false;
  STEERING_DEFAULT(m);
  const STEER_DEF& s = m.steer;
  EXPECT_EQ(m.tav.noptset, 3);
  EXPECT_EQ(s.STEER_INTERVAL, -1.0f);
  EXPECT_TRUE(s.WAVE_TIME_INTERP);
  // Three one-digit methods are packed into one number: water level 3, current 1, bed 1. The
  // smoothing counts further down are packed alike: stress 1, breaking 3, dissipation 3, period 4.
  EXPECT_EQ(s.FLWAV_WSE * 100 + s.FLWAV_VEL * 10 + s.FLWAV_ZB, 311);
  EXPECT_EQ(s.FLWAV_EXTRAP_MODE, 2);
  EXPECT_EQ(s.WAVFL_EXTRAP_MODE, 2);
  EXPECT_EQ(s.NSMOOTH_STRESS * 1000 + s.NSMOOTH_BREAK * 100 + s.NSMOOTH_DISS * 10 + s.NSMOOTH_PERIOD, 1334);
  EXPECT_FLOAT_EQ(s.WAVE_DISS_MIN, 0.001f);

  // Smoothing and extrapolation cards switch neither the waves nor the run mode.
  Model n;
  STEERING_DEFAULT(n);
  // The run mode has to be changed after the defaults, which set it to 3, or the final check would
  // not show that the cards left it alone.
  n.tav.noptset = RUNMODE_FLOW_ALONE;
  CardStream cards;
  for (const char* line : {"WAVE_PERIOD_SMOOTH_ITER 2", "WAVE_EXTRAPOLATION_DISTANCE 10", "TEMPORAL_WAVE_INTERPOLATION ON",
                           "WAVE_WATER_LEVEL L"})
    EXPECT_TRUE(offer_card_line(n, cards, line, STEERING_CARDS)) << line;
  EXPECT_FALSE(n.tav.WAVEFLAG);
  EXPECT_EQ(n.tav.noptset, RUNMODE_FLOW_ALONE);
}

TEST(SteeringCards, dataset_cards_keep_their_file_word_and_path) {
  // The file word is the file the records are read from, found beside the card file.
  const PreRead r("WAVE_PERIOD_DATASET waves.h5 'Datasets/Peak Period'\nWAVE_DISS_DATASET other.h5 Datasets/Diss\n");
  EXPECT_EQ(fs::path(r.m.steer.WAVE_PERIOD_FILE).filename(), "waves.h5");
  // Searching backwards from position 0 can match only at the start, so this tests that the
  // directory name begins with the scratch prefix.
  EXPECT_EQ(fs::path(r.m.steer.WAVE_PERIOD_FILE).parent_path().filename().string().rfind("tav_steercards", 0), 0u);
  EXPECT_EQ(r.m.steer.WAVE_PERIOD_PATH, "Datasets/Peak Period");
  EXPECT_EQ(fs::path(r.m.steer.WAVE_DISS_FILE).filename(), "other.h5");
  EXPECT_EQ(r.m.steer.WAVE_DISS_PATH, "Datasets/Diss");
  EXPECT_TRUE(r.m.tav.WAVEFLAG);
}

TEST(SteeringCards, command_line_arguments_override_the_interval_and_methods) {
  // These cards give the methods 1, 1 and 2, packed as 112, so each extra argument below has a
  // different value to replace.
  const std::string cards = "STEERING_INTERVAL 2\nWAVE_WATER_LEVEL LEVEL\nWAVE_CURRENT_VELOCITY ON\nWAVE_BED_ELEVATION C\n";
  const PreRead plain(cards);
  EXPECT_EQ(plain.m.steer.STEER_INTERVAL, 7200.0f);
  EXPECT_EQ(plain.m.steer.FLWAV_WSE * 100 + plain.m.steer.FLWAV_VEL * 10 + plain.m.steer.FLWAV_ZB, 112);
  // Arguments are method numbers, unlike the digits on cards: a 0 for the current selects method 0
  // here, while the card digit 0 selects method 1. The interval is in hours, so 0.5 becomes 1800
  // s.
  const PreRead over(cards, {"0.5", "2", "0", "0"});
  EXPECT_EQ(over.m.steer.STEER_INTERVAL, 1800.0f);
  EXPECT_EQ(over.m.steer.FLWAV_WSE * 100 + over.m.steer.FLWAV_VEL * 10 + over.m.steer.FLWAV_ZB, 200);
}

TEST(SteeringCards, a_smoothing_count_that_is_no_integer_stops_naming_the_card) {
  CapturedMessages cap;
  Model m;
  STEERING_DEFAULT(m);
  // The stop arrives as an exception, which leaves the captured screen readable for the check that
  // follows.
  EXPECT_THROW(offer_card_line(m, "WAVE_PERIOD_SMOOTH_ITER many", STEERING_CARDS), RunStop);
  EXPECT_NE(cap.screen().find("WAVE_PERIOD_SMOOTH_ITER many"), std::string::npos) << cap.screen();
}

TEST(SteeringCards, an_extrapolation_distance_at_or_below_0_stops_naming_the_card) {
  // Zero and negative distances are tried with and without units, since a unit factor changes
  // neither the zero nor the sign.
  for (const char* line : {"FLOW_EXTRAPOLATION_DISTANCE 0", "FLOW_TO_WAVE_EXTRAPOLATION_DISTANCE -20",
                           "FLOW-TO-WAVE_EXTRAPOLATION_DISTANCE 0 ft", "WAVE_EXTRAPOLATION_DISTANCE -0.5 km",
                           "WAVE_TO_FLOW_EXTRAPOLATION_DISTANCE 0.0", "WAVE-TO-FLOW_EXTRAPOLATION_DISTANCE -1"}) {
    // A fresh capture for each line keeps an earlier message from satisfying a later check.
    CapturedMessages cap;
    Model m;
    STEERING_DEFAULT(m);
    EXPECT_THROW(offer_card_line(m, line, STEERING_CARDS), RunStop) << line;
    // The card's name is the text up to the first blank, because the message gives it apart from
    // the value.
    const std::string card = std::string(line).substr(0, std::string(line).find(' '));
    EXPECT_NE(cap.screen().find(std::string(line) + "\n"), std::string::npos) << cap.screen();
    EXPECT_NE(cap.screen().find("  Card: " + card + ", line 1"), std::string::npos) << cap.screen();
    EXPECT_NE(cap.screen().find("The extrapolation distance must be above 0 m"), std::string::npos) << cap.screen();
  }
  // The smallest distance a card can mean is taken.
  Model m;
  STEERING_DEFAULT(m);
  CardStream cards;
  EXPECT_TRUE(offer_card_line(m, cards, "WAVE_EXTRAPOLATION_DISTANCE 1 ft", STEERING_CARDS));
  // One foot is 0.3048 m, so a positive distance below 1 m has to pass the limit.
  EXPECT_NEAR(m.steer.WAVFL_EXTRAP_DIST, 0.3048f, 1e-6f);
}
