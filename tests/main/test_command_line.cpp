/*
 * Runs the command-line stage in process, on a fresh Model and with typed text in place of the
 * console, and checks the run mode, file names, paths and coupling settings it leaves behind. The
 * fixture builds a case directory for each test and removes it afterwards. A refused command line
 * surfaces as a RunStop, whose captured screen text is compared with the expected message. Two
 * tests start the program itself to see its exit status and the diagnostics file, and the
 * CouplingCards tests bypass the command line and offer single card lines to the coupling reader.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "input/card_parsers.h"
#include "main/get_com_arg.h"
#include "model/model.h"
#include "steering/steering.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// A case directory with card files and wave simulation files of several kinds.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_dir("cmdline");
    // Ends in a slash, because the tests join names to it as plain strings and compare it directly
    // with stored paths.
    d_ = dir_.string() + "/";
    fs::create_directories(dir_ / "waves");
    write_file(dir_ / "case.tavcards", "GRID_FILE case.cart\nHYDRO_TIMESTEP 60\nEND_PARAMETERS\n");
    // The grid the cards name: a run reads it during the set-up.
    write_file(dir_ / "case.cart",
               "GRID_NUMBER_CELLS_X 2\nGRID_NUMBER_CELLS_Y 1\nGRID_RESOLUTION_X 10\nGRID_RESOLUTION_Y 10\n"
               "GRID_DEPTHS_BEGIN\n1 1\nGRID_DEPTHS_END\n");
    // This file exists, so its refusal in the bad command line test comes from the upper-case
    // extension and not from a missing file.
    write_file(dir_ / "CASE.TAVCARDS", "GRID_FILE case.cart\n");
    write_file(dir_ / "other.tavcards", "GRID_FILE case.cart\n");
    // Names no grid: the command-line stage can be tested without one, as only a full run reads
    // the grid.
    write_file(dir_ / "interval.tavcards", "STEERING_INTERVAL 2\n");
    // The card says bay.txt while the file on disk is bay.sim, since the stage replaces the
    // extension by .sim. The carriage returns check that a line end of this kind does not become
    // part of the name.
    write_file(dir_ / "named.tavcards", "! coupled with the bay waves\r\nTAV_WAVE_SIM_FILE waves/bay.txt\r\n");
    // case_waves.h5 is not created; choosing the run mode needs only the card.
    write_file(dir_ / "datasets.tavcards", "WAVE_HEIGHT_DATASET case_waves.h5 Datasets/Height\n");
    write_file(dir_ / "my case.tavcards", "GRID_FILE case.cart\n");
    write_file(dir_ / "wave.sim", "sim\n");
    write_file(dir_ / "waves" / "bay.sim", "sim\n");
    write_file(dir_ / "old.flp", "flp\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The command-line stage as the entry runs it, with the console fed from `typed`.
  void run(Model& m, const std::vector<std::string>& args, const std::string& typed = "") {
    // With nothing typed the stream is at its end at once, so a prompt that a test did not expect
    // stops the run instead of waiting for an answer.
    std::istringstream console(typed);
    // Defaults go in before the arguments are read; in the other order they would wipe out what
    // the cards and arguments had set.
    STEERING_DEFAULT(m);
    GET_COM_ARG(m, args, console);
  }
  // The screen text of a command line that must stop the run.
  std::string refused(const std::vector<std::string>& args, const std::string& typed = "") {
    // Capture starts before the run, so that the text printed ahead of the exception is still
    // there when the handler returns it.
    CapturedMessages cap;
    Model m;
    try {
      run(m, args, typed);
    } catch (const RunStop& stop) {
      EXPECT_NE(stop.status(), 0);
      return cap.screen();
    }
    // Records the failure without throwing, so a loop over many command lines goes on to its next
    // case.
    ADD_FAILURE() << "the command line was accepted";
    return cap.screen();
  }

  fs::path dir_;
  std::string d_;
};

}  // namespace

// The mode is 1 for a wave file alone, 2 for a card file alone, 3 for both and 4 for a card file
// that names wave datasets.
TEST_F(CommandLine, run_mode_names_and_interval_of_each_command_line) {
  struct Case {
    std::vector<std::string> args;
    int noptset;
    std::string casename, flowfile, diagfile;
    // In seconds, although arguments and bare card values are hours; -1 where no interval applies.
    float interval;
  };
  const std::string card = d_ + "case.tavcards", sim = d_ + "wave.sim";
  // Two files couple the run in either order, with a default interval of 3 h, or 10800 s. An
  // argument of 0.25 gives 0.25 * 3600 = 900 s. An argument also beats the card: interval.tavcards
  // asks for 2 h (7200 s), but with "4" on the command line the result is 14400 s. Arguments after
  // the three methods have no effect.
  const Case cases[] = {
      {{card}, 2, "case", d_ + "case.tavcards", d_ + "TAV_DIAG.txt", -1.0f},
      {{sim}, 1, "wave", "", d_ + "TAV_DIAG.txt", -1.0f},
      {{card, sim}, 3, "case", d_ + "case.tavcards", d_ + "TAV_DIAG.txt", 10800.0f},
      {{sim, card}, 3, "case", d_ + "case.tavcards", d_ + "TAV_DIAG.txt", 10800.0f},
      {{card, sim, "2"}, 3, "case", d_ + "case.tavcards", d_ + "TAV_DIAG.txt", 7200.0f},
      {{card, sim, "0.25", "1", "0", "1", "ignored"}, 3, "case", d_ + "case.tavcards", d_ + "TAV_DIAG.txt", 900.0f},
      {{d_ + "interval.tavcards", sim}, 3, "interval", d_ + "interval.tavcards", d_ + "TAV_DIAG.txt", 7200.0f},
      {{d_ + "interval.tavcards", sim, "4"}, 3, "interval", d_ + "interval.tavcards", d_ + "TAV_DIAG.txt", 14400.0f},
      {{d_ + "named.tavcards"}, 3, "named", d_ + "named.tavcards", d_ + "TAV_DIAG.txt", 10800.0f},
      {{d_ + "datasets.tavcards"}, 4, "datasets", d_ + "datasets.tavcards", d_ + "TAV_DIAG.txt", -1.0f},
  };
  for (const auto& c : cases) {
    CapturedMessages cap;
    Model m;
    run(m, c.args);
    const std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(m.tav.noptset, c.noptset) << what;
    EXPECT_EQ(m.tav.CASENAME, c.casename) << what;
    EXPECT_EQ(m.tav.FLOWFILE, c.flowfile) << what;
    // The diagnostics name and unit are reached without the Model, so a fresh Model does not reset
    // them between cases.
    EXPECT_EQ(diag_sink().DIAGFILE, c.diagfile) << what;
    EXPECT_EQ(diag_sink().DIAGUNIT, 9) << what;
    EXPECT_EQ(m.steer.STEER_INTERVAL, c.interval) << what;
    // Grid, parameter and .tel names are built from the case name only when there is a flow run; a
    // wave run alone leaves the grid name empty.
    if (c.noptset >= 2) {
      EXPECT_EQ(m.geo.GRDFILE, d_ + c.casename + "_grid.h5") << what;
      EXPECT_EQ(m.tav.PARAMS_FILE, d_ + c.casename + "_mp.h5") << what;
      EXPECT_EQ(m.geo.TELFILE, d_ + c.casename + ".tel") << what;
    } else {
      EXPECT_EQ(m.geo.GRDFILE, "") << what;
    }
    // A wave file named on a card is taken relative to the directory of the card file, so
    // waves/bay.txt gives the waves/ subdirectory. Otherwise the wave path is the case directory,
    // even when no wave file is named.
    EXPECT_EQ(m.tav.WAVEPATH, c.casename == "named" ? d_ + "waves/" : d_) << what;
  }
}

// After the interval come water level, current velocity and bed elevation, in that order. The
// defaults are 3, 1 and 1, so the two zeros prove that the arguments were taken.
TEST_F(CommandLine, method_arguments_are_stored_as_given) {
  Model m;
  run(m, {d_ + "case.tavcards", d_ + "wave.sim", "1", "3", "0", "0"});
  EXPECT_EQ(m.steer.FLWAV_WSE, 3);
  EXPECT_EQ(m.steer.FLWAV_VEL, 0);
  EXPECT_EQ(m.steer.FLWAV_ZB, 0);
}

// Whichever is read last wins: a card file after the wave argument brings in its own bay.sim, and
// a wave argument after the card file replaces it. Neither order counts as naming two wave files,
// which is an error for two wave arguments.
TEST_F(CommandLine, a_card_naming_the_wave_file_replaces_an_earlier_wave_argument) {
  Model m;
  run(m, {d_ + "wave.sim", d_ + "named.tavcards"});
  EXPECT_EQ(m.tav.WAVEFILE, "bay.sim");
  EXPECT_EQ(m.tav.WAVEPATH, d_ + "waves/");
  Model n;
  run(n, {d_ + "named.tavcards", d_ + "wave.sim"});
  EXPECT_EQ(n.tav.WAVEFILE, "wave.sim");
  EXPECT_EQ(n.tav.WAVEPATH, d_);
}

// The pre-read takes the coupling cards the card loop takes: wherever they stand in
// a long file, but not inside a block or after the end of the cards.
TEST_F(CommandLine, the_pre_read_takes_the_coupling_cards_of_the_card_loop) {
  std::string notes;
  // Pushes the coupling cards more than a thousand lines down; a pre-read that stopped after fewer
  // lines would report a flow run with interval -1.
  for (int k = 0; k < 1100; ++k) notes += "! note " + std::to_string(k) + "\n";
  struct Case {
    std::string cards;
    int noptset;
    float interval;
  };
  // The first case must couple the run, with 2 h stored as 7200 s. In the second the same card
  // lies inside a nested block, and in the third behind END_PARAMETERS, so both stay flow runs
  // with no interval.
  const Case cases[] = {
      {notes + "TAV_WAVE_SIM_FILE waves/bay.sim\nSTEERING_INTERVAL 2\n", RUNMODE_FLOW_WAVE_INLINE, 7200.0f},
      {"BOUNDARY_BEGIN\n PARENT_BEGIN\n  TAV_WAVE_SIM_FILE waves/bay.sim\n PARENT_END\nBOUNDARY_END\n",
       RUNMODE_FLOW_ALONE, -1.0f},
      {"END_PARAMETERS\nTAV_WAVE_SIM_FILE waves/bay.sim\n", RUNMODE_FLOW_ALONE, -1.0f},
  };
  for (const Case& c : cases) {
    write_file(dir_ / "long.tavcards", "GRID_FILE case.cart\n" + c.cards);
    Model m;
    run(m, {d_ + "long.tavcards"});
    EXPECT_EQ(m.tav.noptset, c.noptset) << c.cards.substr(c.cards.size() - 60);
    EXPECT_FLOAT_EQ(m.steer.STEER_INTERVAL, c.interval);
    // Only the coupled case has a wave file name to compare.
    if (c.noptset == RUNMODE_FLOW_WAVE_INLINE) {
      EXPECT_EQ(m.tav.WAVEFILE, "bay.sim");
    }
  }
}

// In each case the arguments ahead of the faulty one are acceptable, so the message belongs to
// that argument alone.
TEST_F(CommandLine, bad_command_lines_stop_with_a_clear_message) {
  const std::string card = d_ + "case.tavcards", sim = d_ + "wave.sim";
  struct Case {
    std::vector<std::string> args;
    std::string want;
  };
  // A number counts as an interval only once both files are named: with just a card file, "3" is
  // looked up as a file. A missing file with a known extension gets the "does not exist" message,
  // while an unknown extension gets "File not found". The interval 1e39 parses as a number but
  // exceeds the largest single precision value, about 3.4e38.
  const Case cases[] = {
      {{d_ + "CASE.TAVCARDS"}, " File not found: " + d_ + "CASE.TAVCARDS\n"},
      {{card, "3"}, " File not found: 3\n"},
      {{d_ + "missing.tavcards"}, " ERROR: " + d_ + "missing.tavcards does not exist\n"},
      {{d_ + "missing.sim"}, " ERROR: " + d_ + "missing.sim does not exist\n"},
      {{card, d_ + "other.tavcards"}, " ERROR: More than one TAV-Flow Card File named: " + d_ + "other.tavcards\n"},
      {{sim, d_ + "waves/bay.sim"}, " ERROR: More than one TAV-Wave Sim File named: " + d_ + "waves/bay.sim\n"},
      {{card, sim, "three"}, " ERROR: Steering interval is not a number: three\n"},
      {{card, sim, "3", "x"}, " ERROR: Water level method is not an integer: x\n"},
      {{card, sim, "3", "1", "1", "1.5"}, " ERROR: Bed elevation method is not an integer: 1.5\n"},
      // Methods beyond those of the coupling, and an interval beyond single precision.
      {{card, sim, "3", "7"}, " ERROR: Water level method out of range: 7 (allowed 0 to 3)\n"},
      {{card, sim, "3", "1", "-2"}, " ERROR: Current velocity method out of range: -2 (allowed 0 to 1)\n"},
      {{card, sim, "3", "1", "1", "5"}, " ERROR: Bed elevation method out of range: 5 (allowed 0 to 3)\n"},
      {{card, sim, "1e39"}, " ERROR: Steering interval is not a finite number of hours: 1e39\n"},
      {{card, sim, "0"}, " ERROR: Steering interval must be greater than zero\n"},
      {{card, sim, "-2"}, " ERROR: Steering interval must be greater than zero\n"},
      {{d_ + "old.flp"}, " ERROR: Flow files of the earlier kind (flp) are not supported: " + d_ + "old.flp\n"},
      // An interval couples the waves: a card file with one and no simulation file.
      {{d_ + "interval.tavcards"}, " ERROR: A steering interval is given but no TAV-Wave Sim File is named\n"},
  };
  // The whole screen text is compared, so a refused command line may print nothing besides its one
  // message.
  for (const auto& c : cases) EXPECT_EQ(refused(c.args), c.want) << c.args.back();
}

TEST_F(CommandLine, prompts_read_whole_answers_from_the_console) {
  {
    // Card file typed, no wave file: a flow run, no interval prompt.
    CapturedMessages cap;
    Model m;
    run(m, {}, d_ + "case.tavcards\n0\n");
    EXPECT_EQ(m.tav.noptset, 2);
    EXPECT_EQ(diag_sink().DIAGFILE, d_ + "TAV_DIAG.txt");
    // Equality with the complete text also proves that no interval or method prompt followed the
    // answer 0.
    EXPECT_EQ(cap.screen(),
              " Type name of TAV-Flow Card File or \n TAV-Wave Sim File and Press <RETURN>\n"
              " Type name of TAV-Wave Sim File\n or type 0 for none and Press <RETURN>\n");
  }
  {
    // A quoted wave file, then a card file whose name holds a blank, the interval and
    // the three methods, clamped into their ranges.
    CapturedMessages cap;
    Model m;
    // Leading blanks, quotes, trailing blanks and the carriage return are stripped from the first
    // answer, and the empty line after it is skipped. The methods 7 and -2 become 3 and 0 here,
    // whereas the same values as arguments are refused as out of range.
    run(m, {}, "  '" + d_ + "wave.sim'  \r\n\n" + d_ + "my case.tavcards\n2\n7\n-2\n1\n");
    EXPECT_EQ(m.tav.noptset, 3);
    EXPECT_EQ(m.tav.CASENAME, "my case");
    EXPECT_EQ(m.steer.STEER_INTERVAL, 7200.0f);
    EXPECT_EQ(m.steer.FLWAV_WSE, 3);
    EXPECT_EQ(m.steer.FLWAV_VEL, 0);
    EXPECT_EQ(m.steer.FLWAV_ZB, 1);
    EXPECT_NE(cap.screen().find(" Type the steering interval\n in hours and Press <RETURN>\n"), std::string::npos);
    EXPECT_NE(cap.screen().find("  3 - wse(wave_time,wave_grid)=wse(flow_time,flow_grid) \n"
                                "         +tide(wave_time)-tide(flow_time)\n"),
              std::string::npos);
  }
  {
    // A card file that names the wave file: no wave prompt, but the interval and methods.
    Model m;
    CapturedMessages cap;
    // With the wave file known from the card, the first number typed is already the interval: 1.5
    // * 3600 = 5400 s. The next three are the methods.
    run(m, {}, d_ + "named.tavcards\n1.5\n0\n1\n0\n");
    EXPECT_EQ(m.tav.noptset, 3);
    EXPECT_EQ(m.steer.STEER_INTERVAL, 5400.0f);
    EXPECT_EQ(m.steer.FLWAV_WSE, 0);
    EXPECT_EQ(m.steer.FLWAV_ZB, 0);
    // The newline in the searched text matters: the opening prompt also mentions the wave file,
    // but with other words around it.
    EXPECT_EQ(cap.screen().find("Type name of TAV-Wave Sim File\n"), std::string::npos);
  }
  // Each of these answers to the card file prompt declines it, which leaves a wave run alone.
  for (const std::string none : {"0", "none of them", "000"}) {
    Model m;
    CapturedMessages cap;
    run(m, {}, d_ + "wave.sim\n" + none + "\n");
    EXPECT_EQ(m.tav.noptset, 1) << none;
    EXPECT_FALSE(m.tav.FLOWFLAG) << none;
  }
}

TEST_F(CommandLine, end_of_input_before_an_answer_prints_the_usage) {
  // The inputs run out at successive points: before any answer, after blank lines only (which do
  // not count as answers), before the second file, and before the interval.
  for (const std::string& typed : std::vector<std::string>{"", "\n\n", d_ + "case.tavcards\n", d_ + "wave.sim\n" + d_ + "case.tavcards\n"}) {
    const std::string screen = refused({}, typed);
    EXPECT_NE(screen.find(" Usage: tav "), std::string::npos) << typed;
  }
  // An answer that is present but unreadable gives its own error, without the usage text. As the
  // wave file came first, the second prompt asks for the card file.
  EXPECT_EQ(refused({}, d_ + "wave.sim\n" + d_ + "case.tavcards\nsoon\n"),
            std::string(" Type name of TAV-Flow Card File or \n TAV-Wave Sim File and Press <RETURN>\n"
                        " Type name of TAV-Flow Card File\n or type 0 for none and Press <RETURN>\n"
                        " Type the steering interval\n in hours and Press <RETURN>\n"
                        " ERROR: Steering interval is not a number: soon\n"));
}

TEST_F(CommandLine, the_program_exits_non_zero_on_a_refused_command_line) {
  const ProcessResult bad = run_tav({"case.TAVCARDS"}, dir_);
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, " File not found: case.TAVCARDS\n");
  const ProcessResult none = run_tav({}, dir_);
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.out.find(" Usage: tav "), std::string::npos);
  // Both refusals happen before a diagnostics file is created, so none is left in the directory.
  EXPECT_FALSE(fs::exists(dir_ / "TAV_DIAG.txt"));
}

TEST_F(CommandLine, a_card_file_named_without_directory_keeps_its_names_relative) {
  const ProcessResult r = run_tav({"case.tavcards"}, dir_);
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string diag = read_file(dir_ / "TAV_DIAG.txt");
  EXPECT_NE(diag.find("TAV2D, Version  5.00.02 RELEASE"), std::string::npos);
  EXPECT_NE(diag.find("TAV-Flow Card File:             case.tavcards\n"), std::string::npos);
  // The path is printed empty, not as "./" or the full directory, since the line ends right after
  // its padding.
  EXPECT_NE(diag.find("TAV-Flow Path:                  \n"), std::string::npos);
}

namespace {
// Offers one card line to the coupling card reader as the pre-read does.
bool steering_card(Model& m, const std::string& line) { return offer_card_line(m, line, STEERING_CARDS); }
}  // namespace

TEST(CouplingCards, method_words_and_values) {
  struct Case {
    std::string line;
    int wse, vel, zb;
  };
  // Defaults 3, 1, 1.
  const Case cases[] = {
      {"WAVE_WATER_LEVEL 1", 0, 1, 1},
      {"FLOW_TO_WAVE_WATER_LEVEL 0", 2, 1, 1},
      {"FLOW-TO-WAVE_WATER_ELEVATION 3", 3, 1, 1},
      {"WAVE_WATER_LEVEL LEVEL", 1, 1, 1},
      {"WAVE_WATER_LEVEL none", 0, 1, 1},
      {"WAVE_WATER_LEVEL TIDES_AND_LEVEL", 3, 1, 1},
      {"WAVE_WATER_LEVEL TIDE", 2, 1, 1},
      {"WAVE_CURRENT_VELOCITY 1", 3, 0, 1},
      {"FLOW_TO_WAVE_CURRENT_VELOCITY 0", 3, 1, 1},
      {"WAVE_BED_ELEVATION N", 3, 1, 0},
      {"FLOW_TO_WAVE_DEPTH c", 3, 1, 2},
      {"WAVE_WATER_DEPTH I", 3, 1, 3},
      {"FLOW-TO-WAVE_BED_ELEVATION X", 3, 1, 1},
  };
  for (const auto& c : cases) {
    Model m;
    // Fresh defaults for each line, so the two methods that the card does not address must still
    // read as 3, 1 or 1.
    STEERING_DEFAULT(m);
    EXPECT_TRUE(steering_card(m, c.line)) << c.line;
    EXPECT_EQ(m.steer.FLWAV_WSE, c.wse) << c.line;
    EXPECT_EQ(m.steer.FLWAV_VEL, c.vel) << c.line;
    EXPECT_EQ(m.steer.FLWAV_ZB, c.zb) << c.line;
    // A method card alone does not couple the waves, unlike an interval, simulation file or
    // dataset card.
    EXPECT_FALSE(m.tav.WAVEFLAG) << c.line;
  }
}

// One Model goes through all the cards, so each step starts from the state the earlier ones left
// and the order of the calls matters.
TEST(CouplingCards, interval_files_and_datasets) {
  Model m;
  STEERING_DEFAULT(m);
  EXPECT_TRUE(steering_card(m, "TAV-STEERING_INTERVAL 1800 sec"));
  EXPECT_EQ(m.steer.STEER_INTERVAL, 1800.0f);
  // Without a unit the value is in hours, so 2 becomes 7200 s; the card before it gave its unit
  // and was kept as 1800 s.
  EXPECT_TRUE(steering_card(m, "STEERING_INTERVAL 2"));
  EXPECT_EQ(m.steer.STEER_INTERVAL, 7200.0f);
  EXPECT_TRUE(m.tav.WAVEFLAG);  // an interval couples the waves
  EXPECT_EQ(m.tav.noptset, 3);

  // The quotes keep the blank inside the dataset path. The card also moves the mode from 3 to 4.
  EXPECT_TRUE(steering_card(m, "WAVE_DISS_DATASET waves.h5 'Datasets/Wave Diss'"));
  EXPECT_EQ(m.steer.WAVE_DISS_PATH, "Datasets/Wave Diss");
  EXPECT_EQ(m.tav.noptset, 4);
  EXPECT_TRUE(m.tav.WAVEFLAG);

  // A simulation file named after a dataset card takes the mode back to 3. Backslashes split the
  // path as well, and .txt turns into .sim.
  EXPECT_TRUE(steering_card(m, "WAVE_SIM_FILE C:\\runs\\bay.txt"));
  EXPECT_EQ(m.tav.WAVEPATH, "C:\\runs\\");
  EXPECT_EQ(m.tav.WAVENAME, "bay");
  EXPECT_EQ(m.tav.WAVEFILE, "bay.sim");
  EXPECT_EQ(m.tav.noptset, 3);

  // A card outside the coupling set is declined with false, so another reader can be offered it.
  // Card names are case-sensitive, and the declined lower-case line leaves the interval at 7200 s.
  EXPECT_FALSE(steering_card(m, "GRID_FILE case.cart"));
  EXPECT_FALSE(steering_card(m, "steering_interval 5"));
  EXPECT_EQ(m.steer.STEER_INTERVAL, 7200.0f);
}

TEST(CouplingCards, a_value_missing_from_the_line_stops_naming_the_card) {
  // The dataset card needs two values, so a file name without the path inside it is still
  // incomplete.
  for (const std::string line : {"WAVE_WATER_LEVEL", "WAVE_HEIGHT_DATASET waves.h5", "TAV_WAVE_SIM_FILE"}) {
    CapturedMessages cap;
    Model m;
    STEERING_DEFAULT(m);
    EXPECT_THROW(steering_card(m, line), RunStop) << line;
    EXPECT_EQ(cap.screen(), "\nERROR: Invalid Card Specification:\n" + line + "\n  Missing Card Value\n");
  }
}

TEST(CouplingCards, a_steering_interval_card_of_zero_or_less_stops_naming_the_card) {
  // The limit applies with or without a unit on the card.
  for (const std::string line : {"STEERING_INTERVAL 0", "STEERING_INTERVAL -3 hrs"}) {
    CapturedMessages cap;
    Model m;
    STEERING_DEFAULT(m);
    EXPECT_THROW(steering_card(m, line), RunStop) << line;
    expect_in_order(cap.screen(), {"ERROR: Invalid Card Specification:", line,
                                   "The steering interval must be greater than zero", "STEERING_INTERVAL"});
  }
}
