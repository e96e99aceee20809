// Hot-start settings: the cards with their aliases, the conversion of the date card
// after the card loop, the summary, and the due times of the hot-start output.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "hot_fixtures.h"
#include "hot_start/hot_start.h"
#include "flow/flow.h"
#include "input/card_stream.h"

namespace fs = std::filesystem;
using namespace hot_test;

namespace {

std::unique_ptr<Model> defaults_in(const fs::path& dir) {
  auto m = std::make_unique<Model>();
  m->tav.FLOWPATH = dir.string() + "/";
  HOT_DEFAULT(*m);
  return m;
}

}  // namespace

TEST(HotCards, every_card_and_alias_sets_its_fields) {
  CapturedMessages cap;
  const fs::path dir = cap.dir();
  write_file(dir / "start.h5", "x");
  write_file(dir / "none_of_it.h5", "x");
  const std::string d = dir.string() + "/";
  struct Case {
    std::vector<std::string> lines;
    std::function<void(const HOT_DEF&)> check;
  };
  const std::vector<Case> cases = {
      {{"INITIAL_CONDITION_FILE start.h5 Hot/"},
       [&](const HOT_DEF& h) {
         EXPECT_FALSE(h.COLD_START);
         EXPECT_EQ(h.ICFILE, d + "start.h5");
         EXPECT_EQ(h.ICPATH, "Hot/");
       }},
      {{"INITIAL_STARTUP_FILE \"" + d + "start.h5\""},
       [&](const HOT_DEF& h) {
         EXPECT_FALSE(h.COLD_START);
         EXPECT_EQ(h.ICFILE, d + "start.h5");
         EXPECT_EQ(h.ICPATH, "Datasets/");
       }},
      // The words NONE and DEFAULT, in any case, and file names beginning with them.
      {{"INITIAL_CONDITION_FILE start.h5", "INITIAL_CONDITION_FILE None"},
       [](const HOT_DEF& h) {
         EXPECT_TRUE(h.COLD_START);
         EXPECT_EQ(h.ICFILE, "NONE");
       }},
      {{"INITIAL_CONDITION_FILE Default"}, [](const HOT_DEF& h) { EXPECT_TRUE(h.COLD_START); }},
      {{"INITIAL_CONDITION_FILE none_of_it.h5"}, [](const HOT_DEF& h) { EXPECT_TRUE(h.COLD_START); }},
      // The time card asks a continued run even after a cold-start file card.
      {{"INITIAL_CONDITION_FILE NONE", "INITIAL_CONDITION_TIME 30 min"},
       [](const HOT_DEF& h) {
         EXPECT_FALSE(h.COLD_START);
         EXPECT_FLOAT_EQ(h.ICTIME, 0.5f);
       }},
      {{"HOT_START_FILE restart.h5"},
       [&](const HOT_DEF& h) {
         EXPECT_EQ(h.HOTFILE, d + "restart.h5");
         EXPECT_FALSE(h.HOTOUT);
       }},
      {{"HOT_START_OUTPUT_FILE sub/restart.h5"}, [](const HOT_DEF& h) { EXPECT_EQ(h.HOTFILE, "sub/restart.h5"); }},
      {{"HOT_START_TIME 30 min"},
       [](const HOT_DEF& h) {
         EXPECT_TRUE(h.HOTOUT && h.HOTTIMEON && !h.HOTINTON);
         EXPECT_FLOAT_EQ(h.HOTTIME, 0.5f);
       }},
      // The interval cards take hours unless a unit is written.
      {{"HOT_START_INTERVAL 30 min"},
       [](const HOT_DEF& h) {
         EXPECT_TRUE(h.HOTOUT && h.HOTINTON && !h.HOTTIMEON);
         EXPECT_FLOAT_EQ(h.HOTINTERVAL, 0.5f);
       }},
      {{"HOT_START_INTERVAL 5400 sec"}, [](const HOT_DEF& h) { EXPECT_FLOAT_EQ(h.HOTINTERVAL, 1.5f); }},
      {{"AUTO_HOT_START_INTERVAL 2"}, [](const HOT_DEF& h) { EXPECT_FLOAT_EQ(h.HOTINTERVAL, 2.0f); }},
      {{"HOT_START_OUTPUT_INTERVAL 4"}, [](const HOT_DEF& h) { EXPECT_FLOAT_EQ(h.HOTINTERVAL, 4.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    auto m = defaults_in(dir);
    try {
      for (const std::string& l : c.lines) EXPECT_TRUE(offer_card_line(*m, l, HOT_CARDS));
    } catch (const RunStop&) {
      ADD_FAILURE() << cap.screen();
      continue;
    }
    c.check(m->hot);
  }
  auto m = defaults_in(dir);
  EXPECT_FALSE(offer_card_line(*m, "HOT_START 1", HOT_CARDS));
}

// An interval that is no number, or in a unit that is no time, stops the run naming
// the card.
TEST(HotCards, an_interval_that_is_no_number_or_no_time_stops_naming_the_card) {
  for (const char* line : {"HOT_START_INTERVAL often", "HOT_START_INTERVAL 30 m"}) {
    CapturedMessages cap;
    auto m = defaults_in(cap.dir());
    EXPECT_THROW(offer_card_line(*m, line, HOT_CARDS), RunStop) << line;
    EXPECT_NE(cap.screen().find(line), std::string::npos) << cap.screen();
  }
}

// The date card takes the start date of the cards wherever it stands.
TEST(HotCards, the_date_card_is_converted_with_the_start_date_after_the_card_loop) {
  CapturedMessages cap;
  const fs::path dir = cap.dir();
  write_case(dir, "INITIAL_CONDITION_DATE_TIME 2000-01-02 06:00:00\nSTARTING_DATE_TIME 2000-01-01 00:00:00\n");
  Model m;
  m.tav.FLOWPATH = dir.string() + "/";
  m.tav.FLOWFILE = (dir / "basin.tavcards").string();
  FLOW_DEFAULT(m);
  HOT_DEFAULT(m);
  PRESTART_CARD_LOOP(m, m.tav.FLOWFILE);
  HOT_CARDS_END(m);
  EXPECT_DOUBLE_EQ(m.hot.ICTIME_D, 30.0);
  EXPECT_FLOAT_EQ(m.hot.ICTIME, 30.0f);
  EXPECT_TRUE(m.hot.COLD_START);
}

TEST(HotPrint, start_mode_and_the_output_block) {
  CapturedMessages cap;
  auto m = defaults_in(cap.dir());
  HOT_PRINT(*m);
  EXPECT_EQ(cap.screen(), "\nStart Mode:                     COLD\n");
  cap.clear_screen();
  m->hot.COLD_START = false;
  m->hot.HOTOUT = m->hot.HOTTIMEON = m->hot.HOTINTON = true;
  m->hot.HOTFILE = "/a/Hot_Start.h5";
  m->hot.HOTTIME = 12.5f;
  m->hot.HOTINTERVAL = 1000.0f;
  HOT_PRINT(*m);
  EXPECT_EQ(cap.screen(),
            "\nStart Mode:                     HOT\nHot Start Output:\n"
            "  File:                         /a/Hot_Start.h5\n"
            "  Time:                           12.50 hrs\n"
            "  Recurring Interval:          ****** hrs\n");
  EXPECT_NE(cap.diag_file().find("Start Mode:                     HOT"), std::string::npos);
}

// Steps of `dt` seconds from 0 to `hours`: how many end on a due time.
TEST(HotDue, due_times_on_the_clock_with_one_millisecond_tolerance) {
  struct Case {
    const char* what;
    bool timeon;
    float time;
    bool inton;
    float interval;
    double dt, hours;
    int due;
  };
  const std::vector<Case> cases = {
      {"12 h at 60 s steps", true, 12.0f, false, 0.0f, 60.0, 24.0, 1},
      {"a step jumping 12 h", true, 12.0f, false, 0.0f, 420.0, 24.0, 0},
      {"0.1 h interval, 360 s steps", false, 0.0f, true, 0.1f, 360.0, 2.0, 20},
      {"both triggers, 1 h and every 0.5 h", true, 1.0f, true, 0.5f, 360.0, 2.0, 4},
      {"interval 0", false, 0.0f, true, 0.0f, 60.0, 2.0, 0},
      {"time and interval never met", true, 0.99f, true, 0.7f, 3600.0, 2.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m;
    m.hot.HOTTIMEON = c.timeon;
    m.hot.HOTTIME = c.time;
    m.hot.HOTINTON = c.inton;
    m.hot.HOTINTERVAL = c.interval;
    int due = 0;
    for (double t = c.dt; t <= 3600.0 * c.hours + 1e-9; t += c.dt) due += HOT_DUE(m, t) ? 1 : 0;
    EXPECT_EQ(due, c.due);
  }
}

// Hot-start cards and initial-condition files a user got wrong, through the program:
// each stops the set-up naming the card or the file.
TEST(HotInput, malformed_hot_start_cards_and_initial_conditions_stop_the_run_naming_them) {
  struct Case {
    std::string cards;
    std::vector<std::string> words;
    std::vector<CaseFile> extra = {};
    void (*prepare)(const fs::path&) = nullptr;
  };
  const std::string dat4 = "DATASET\nBEGSCL\nND 4\nNAME Water_Elevation\nTS 0 0\n0\n0\n0\n0\nENDDS\n";
  const Case cases[] = {
      // The first file is written at the end of a step; none comes after the run.
      {"HOT_START_TIME -2\n", {"Card value out of range: -2.00 hrs", "Card: HOT_START_TIME, line 4"}},
      {"HOT_START_INTERVAL 0\n", {"Allowed: more than 0 hrs", "Card: HOT_START_INTERVAL, line 4"}},
      {"HOT_START_TIME 1e11\n", {"Hot start time lies after the end of the run", "Card: HOT_START_TIME, line 4"}},
      {"AUTO_HOT_START_INTERVAL 2\n",
       {"Hot start interval is longer than the run", "Interval: 2.00 hrs", "Card: AUTO_HOT_START_INTERVAL"}},
      // A file without a level would start the run from the cold levels.
      {"INITIAL_CONDITION_FILE ic.dat\n",
       {"Initial condition file holds no water level dataset:", "ic.dat", "Water_Surface_Elevation"},
       {{"ic.dat", "DATASET\nBEGVEC\nND 4\nNAME Current_Velocity\nTS 0 0\n0 0\n0 0\n0 0\n0 0\nENDDS\n"}}},
      {"INITIAL_CONDITION_FILE ic.h5 Datasets/\n",
       {"Initial condition file holds no water level dataset:", "ic.h5", "Looked for under Datasets/:",
        "Water_Pressure"},
       {},
       [](const fs::path& dir) { make_ic(dir / "ic.h5", {"Current_Velocity=0:0,0:0,0:0,0:0"}); }},
      {"INITIAL_CONDITION_FILE ic.dat\n",
       {"Invalid initial conditions size", "Dataset Water_Elevation: 5 values, grid: 4", "; file: ", "ic.dat"},
       {{"ic.dat", "DATASET\nBEGSCL\nND 5\nNAME Water_Elevation\nTS 0 0\n0\n0\n0\n0\n0\nENDDS\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    if (c.prepare && h5py_python().empty()) continue;  // the PRYL file needs the h5py oracle
    expect_stop(run_bay_cards(c.cards, c.extra, c.prepare), c.words);
  }
  // The ASCII file of the right size starts the run.
  EXPECT_EQ(run_bay_cards("INITIAL_CONDITION_FILE ic.dat\n", {{"ic.dat", dat4}}).r.status, 0);
}

// A hot-start time at the end of the run is the end in any unit of the card, within a
// third of a step as the output times are (6 min in single-precision hours lies a hair
// after 0.1 hrs): it is written at the last step. One beyond is refused with the two
// times shown far enough to differ; one that no step end meets is warned of.
TEST(HotInput, a_hot_start_time_at_the_end_of_the_run_is_written_there_in_any_unit) {
  for (const char* time : {"6 min", "360 sec", "0.1 hrs"}) {
    SCOPED_TRACE(time);
    const CaseRun run = run_bay_cards("DURATION_RUN 0.1\nHOT_START_TIME " + std::string(time) + "\n");
    EXPECT_EQ(run.r.status, 0) << run.r.out;
    EXPECT_NE(run.r.out.find("Writing Hotstart File at:        0.1000 hrs"), std::string::npos) << run.r.out;
    EXPECT_EQ(other_warning(run.r.out), std::string::npos) << run.r.out;
  }
  expect_stop(run_bay_cards("HYDRO_TIMESTEP 6\nDURATION_RUN 0.1\nHOT_START_TIME 363 sec\n"),
              {"ERROR: Hot start time lies after the end of the run:",
               "  Time: 0.101 hrs, end of the run: 0.100 hrs", "Card: HOT_START_TIME, line 4"});
  const CaseRun between = run_bay_cards("DURATION_RUN 0.1\nHOT_START_TIME 0.055\n");
  EXPECT_EQ(between.r.status, 0) << between.r.out;
  expect_in_order(between.r.out, {"WARNING: Hot start time between the ends of the time steps is not written: 0.055 hrs",
                                  "  Time step: 60.00 s; the nearest step of the run ends at 0.050 hrs",
                                  "  Card: HOT_START_TIME, line 4"});
  EXPECT_EQ(between.r.out.find("Writing Hotstart File"), std::string::npos) << between.r.out;
}
