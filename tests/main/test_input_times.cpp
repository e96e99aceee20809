// Times of the inputs that the run cannot meet as written, run through the program on
// the 2 x 2 bay: output time lists that end before they start, step by nothing, lie
// outside the run or beyond double precision, series whose times go back, statistics
// windows after the end of the run or beyond any run, start-up ramps shorter than a
// step, beyond any run or longer than this one. A malformed value stops the run naming the
// card and its line; a legal one that writes little or nothing, or leaves the forcing
// short, is warned of once, naming the card and its line and saying what the run does.
// Wave datasets whose times carry no unit are read in seconds, with one warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Two hours in steps of ten minutes, the card under test on line 4 (after the grid card).
const std::string TWO_HOURS = "HYDRO_TIMESTEP 600\nDURATION_RUN 2\n";
// Groups that follow lists 1, 2 and 3: the level, the level, the currents.
const std::string WSE_1 = "WSE_OUT_TIMES_LIST 1\n", WSE_2 = "WSE_OUT_TIMES_LIST 2\n", VEL_3 = "VEL_OUT_TIMES_LIST 3\n";

}  // namespace

TEST(InputTimes, times_the_run_cannot_meet_are_refused_or_warned_of_naming_the_card) {
  struct Case {
    const char* kind;
    std::string cards;               // of bay.tavcards
    std::vector<std::string> words;  // every one in the output, the first once only
    int status = 0;                  // 1: the run stops
  };
  const Case cases[] = {
      // ---- Output time lists: the times the list gives, said at the card ----
      {"list that ends before it starts", TWO_HOURS + "TIME_LIST_2 1 1.75 0.25 0.5 hrs\n" + WSE_2,
       {"WARNING: Output time list TIME_LIST_2: triple 1 ends before it starts", "The triple gives no time",
        "Card: TIME_LIST_2, line 4", "WARNING: Output time list 2 holds no time",
        "The output that follows the list is not written"}},
      {"triple that ends before it starts within one increment", TWO_HOURS + "TIME_LIST_1 1 1.5 1.25 0.5\n" + WSE_1,
       {"WARNING: Output time list TIME_LIST_1: triple 1 ends before it starts",
        "The triple gives its start alone: 1.50000000 hrs", "Card: TIME_LIST_1, line 4"}},
      {"increment of 0", TWO_HOURS + "TIME_LIST_1 1 0 2 0\n" + WSE_1,
       {"WARNING: Output time list TIME_LIST_1: triple 1 has no increment above 0",
        "The triple gives its start alone: 0 hrs", "Card: TIME_LIST_1, line 4"}},
      {"negative increment in minutes", TWO_HOURS + "TIME_LIST_1 2 0 60 30 90 120 -30 min\n" + WSE_1,
       {"WARNING: Output time list TIME_LIST_1: triple 2 has no increment above 0",
        "The triple gives its start alone: 90 min", "Card: TIME_LIST_1, line 4"}},
      {"increment longer than the span", TWO_HOURS + "TIME_LIST_1 1 0 1 2\n" + WSE_1,
       {"WARNING: Output time list TIME_LIST_1: triple 1 has an increment longer than its span",
        "The triple gives its start alone: 0 hrs", "Card: TIME_LIST_1, line 4"}},
      // ---- ... and against the run, once its start is known ----
      {"increment beyond the run", TWO_HOURS + "TIME_LIST_1 1 0 10 5\n" + WSE_1,
       {"WARNING: Only one time of output time list 1 lies within the run: 0.000 hrs",
        "Its times: 0.000 to 10.000 hrs (3), the run: 0.000 to 2.000 hrs", "written at most once",
        "Card: TIME_LIST_1, line 4"}},
      {"list after the end of the run", TWO_HOURS + "TIME_LIST_1 1 5 6 0.5\n" + WSE_1,
       {"WARNING: No time of output time list 1 lies within the run", "Its times: 5.000 to 6.000 hrs (3)",
        "The output that follows the list is not written", "Card: TIME_LIST_1, line 4"}},
      {"series after the end of the run", TWO_HOURS + "TIME_SERIES_3 2 3 4\n" + VEL_3,
       {"WARNING: No time of output time list 3 lies within the run", "Card: TIME_SERIES_3, line 4"}},
      {"group that follows a list no card gives", TWO_HOURS + WSE_2,
       {"WARNING: Output time list 2 holds no time", "No TIME_LIST_2 or TIME_SERIES_2 card gives its times"}},
      // ---- ... of any size: beyond the run they are warned of, beyond double precision
      // (or no numbers) refused ----
      {"time of 1e25 hours", TWO_HOURS + "TIME_LIST_2 1 1e25 1e25 0 hrs\n" + WSE_2,
       {"WARNING: No time of output time list 2 lies within the run", "Its times: 1.0000000000000001E+25 to",
        "Card: TIME_LIST_2, line 4"}},
      {"times of 1e38 and 1e300 s", TWO_HOURS + "TIME_LIST_2 2 1e38 1e38 0 1e300 1e300 0 sec\n" + WSE_2,
       {"WARNING: No time of output time list 2 lies within the run", "(2), the run: 0.000 to 2.000 hrs",
        "Card: TIME_LIST_2, line 4"}},
      {"time list ending at infinity", TWO_HOURS + "TIME_LIST_2 1 0 inf 1\n" + WSE_2,
       {"ERROR: Invalid time list: TIME_LIST_2", "1 numbers found before: inf", "Card: TIME_LIST_2, line 4"},
       1},
      {"time list starting at nan", TWO_HOURS + "TIME_LIST_2 2 0 1 0.5 nan 1 0\n" + WSE_2,
       {"ERROR: Invalid time list: TIME_LIST_2", "3 numbers found before: nan", "Card: TIME_LIST_2, line 4"}, 1},
      {"time beyond double precision", TWO_HOURS + "TIME_LIST_2 1 1e400 1e400 0\n" + WSE_2,
       {"ERROR: Invalid time list: TIME_LIST_2", "Times and increments must be finite numbers",
        "Card: TIME_LIST_2, line 4"},
       1},
      {"time beyond double precision in hours", TWO_HOURS + "TIME_LIST_2 1 1e308 1e308 0 days\n" + WSE_2,
       {"ERROR: Invalid time list: TIME_LIST_2", "A time in hours is beyond double precision",
        "Card: TIME_LIST_2, line 4"},
       1},
      {"series time that is no number", TWO_HOURS + "TIME_SERIES_2 2 0.5 nan\n" + WSE_2,
       {"ERROR: Invalid time list: TIME_SERIES_2", "Value is not a number: nan", "Card: TIME_SERIES_2, line 4"}, 1},
      // ---- Series whose times go back: the output follows them in their order ----
      {"series that goes back", TWO_HOURS + "TIME_SERIES_2 3 1.5 1.0 0.5\n" + WSE_2,
       {"WARNING: Output time series TIME_SERIES_2: 2 times lie below a time before them",
        "Not written: 1.000 hrs (time 2, line 4), 0.500 hrs (time 3, line 4)", "Card: TIME_SERIES_2, line 4"}},
      {"series that goes back on its next line", TWO_HOURS + "TIME_SERIES_2 4 0.5 1.5\n1.0 2.0\n" + WSE_2,
       {"WARNING: Output time series TIME_SERIES_2: 1 time lies below a time before it",
        "Not written: 1.000 hrs (time 3, line 5)", "Card: TIME_SERIES_2, line 4"}},
      {"explicit run before the first time of its list",
       "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 1\nDURATION_RUN 0.01\nTIME_LIST_1 1 1 2 1\n" + WSE_1,
       {"WARNING: No time of output time list 1 lies within the run", "Card: TIME_LIST_1, line 5"}},
      // ---- Statistics windows ----
      {"flow window after the end of the run", TWO_HOURS + "FLOW_STATISTICS 5.0 6.0 1.0 hrs\n",
       {"WARNING: Flow statistics window starts after the end of the run",
        "Window: 5.00 to 6.00 hrs, the run ends at 2.00 hrs", "writes no statistics of the group",
        "Card: FLOW_STATISTICS, line 4", "  Written:                    none, the run ends at 2.00 hrs"}},
      {"global window after the end of the run", TWO_HOURS + "GLOBAL_STATISTICS 180 240 60 min\n",
       {"WARNING: Flow statistics window starts after the end of the run", "Window: 3.00 to 4.00 hrs",
        "Card: GLOBAL_STATISTICS, line 4"}},
      {"flow window beyond any run", TWO_HOURS + "FLOW_STATISTICS 0.0 2147483647 1.0 hrs\n",
       {"ERROR: Invalid Card Specification:", "Card value out of range: 2147483648 hrs", "Allowed: 0 to 999999 hrs",
        "Card: FLOW_STATISTICS, line 4"},
       1},
      // A run without hot start: the period never ends in it, nor in a run continued.
      {"flow window that ends after the run", TWO_HOURS + "FLOW_STATISTICS 0 48 1\n",
       {"WARNING: Flow statistics window ends after the end of the run, which writes no hot start",
        "Window: 0.00 to 48.00 hrs, the run ends at 2.00 hrs",
        "The group is written once, at 0.00 hrs with the one sample of that time; the samples after it are lost",
        "Card: FLOW_STATISTICS, line 4"}},
      {"global window that starts between steps and ends after the run", TWO_HOURS + "GLOBAL_STATISTICS 33 150 1 min\n",
       {"WARNING: Flow statistics window ends after the end of the run, which writes no hot start",
        "Window: 0.55 to 2.50 hrs", "No statistics of the group are written; its samples are lost",
        "Card: GLOBAL_STATISTICS, line 4"}},
      // ---- The start-up ramp: one shorter than a step is one step ----
      {"negative ramp", TWO_HOURS + "RAMP_DURATION -1 hrs\n",
       {"WARNING: The start-up ramp is shorter than one time step: -1.000 hrs, the step 600 s",
        "It is taken as one step, 0.167 hrs: the forcing is full from the start", "Card: RAMP_DURATION, line 4",
        "Ramp Duration:                 0.167 hours"}},
      {"ramp shorter than one step", TWO_HOURS + "DURATION_RAMP 5 min\n",
       {"WARNING: The start-up ramp is shorter than one time step: 0.083 hrs, the step 600 s",
        "Card: DURATION_RAMP, line 4", "Ramp Duration:                 0.167 hours"}},
      {"ramp of 2147483647 days", TWO_HOURS + "DURATION_RAMP 2147483647\n",
       {"ERROR: Invalid Card Specification:", "DURATION_RAMP 2147483647", "Allowed: 999999 hrs or less",
        "Card: DURATION_RAMP, line 4"},
       1},
      // 0.5 - 0.5 cos(pi 2/3) = 0.75 of the forcing at the end of a 2 h run.
      {"ramp longer than the run", TWO_HOURS + "RAMP_DURATION 3 hrs\n",
       {"WARNING: The start-up ramp ends after the run: 3.000 hrs, the run ends at 2.000 hrs",
        "The forcing reaches 75.0 % of its full value at the end of the run", "Card: RAMP_DURATION, line 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const CaseRun run = run_bay_cards(c.cards);
    EXPECT_EQ(run.r.status, c.status) << run.r.out;
    for (const std::string& w : c.words) EXPECT_NE(run.r.out.find(w), std::string::npos) << w << "\n" << run.r.out;
    EXPECT_EQ(count_in(run.r.out, c.words.front()), 1u) << run.r.out;
    // The diagnostic file holds what the screen shows.
    EXPECT_NE(run.diag.find(c.words.front().substr(c.words.front().find(' ') + 1)), std::string::npos) << run.diag;
    if (c.status != 0) {
      EXPECT_EQ(run.r.out.find("END OF SIMULATION"), std::string::npos) << run.r.out;
    }
  }
}

// Lists, windows and ramps that the run meets as written say nothing: a list of single
// times of increment 0 (the start alone, as meant), a window inside the run, a ramp
// within it.
TEST(InputTimes, times_the_run_meets_are_taken_without_a_word) {
  const CaseRun run = run_bay_cards(TWO_HOURS +
                                    "TIME_LIST_1 2 0 2 0.5 1.5 1.5 1\nTIME_LIST_3 3 1 0 0 2 0 0 1 0 0\n" + WSE_1 +
                                    VEL_3 + "FLOW_STATISTICS 0 1 0.5\nRAMP_DURATION 2 hrs\n");
  EXPECT_EQ(run.r.status, 0) << run.r.out;
  EXPECT_EQ(other_warning(run.r.out), std::string::npos) << run.r.out;
  EXPECT_EQ(run.r.out.find("  Written:  "), std::string::npos) << run.r.out;

  // A list whose last time lies beyond any run writes the times within this one; a
  // window that ends after the run, in a run that writes a hot start (which a run
  // continued takes the samples from), and a ramp of 0, none.
  const CaseRun beyond = run_bay_cards(TWO_HOURS + "TIME_LIST_2 2 0 1 0.5 1e25 1e25 0 hrs\n" + WSE_2 +
                                       "FLOW_STATISTICS 0 48 1\nHOT_START_TIME 1 hrs\nRAMP_DURATION 0\n");
  EXPECT_EQ(beyond.r.status, 0) << beyond.r.out;
  EXPECT_EQ(other_warning(beyond.r.out), std::string::npos) << beyond.r.out;
  expect_in_order(beyond.r.out, {"WRITING GLOBAL OUTPUT -   0.000 s", "WRITING GLOBAL OUTPUT - 30 min,   0.000 s",
                                 "WRITING GLOBAL OUTPUT - 1 hrs, 0 min,   0.000 s", "END OF SIMULATION"});
  EXPECT_EQ(count_in(beyond.r.out, "WRITING GLOBAL OUTPUT"), 3u) << beyond.r.out;
}

namespace {

// The five wave datasets of the bay in "waves.h5": two records, at 0 and 1800 in
// `unit` (no "TimeUnits" attribute when empty), of 0.5 m then 0.2 m waves.
void write_waves(const fs::path& dir, const std::string& unit) {
  std::string py = "import sys\nsys.path.insert(0, '" + std::string(TAV_TEST_SOURCE_DIR) +
                   "/tests/support')\nimport pryl_h5\nunit = " + (unit.empty() ? "None" : "'" + unit + "'") +
                   "\nwith pryl_h5.open_pryl('" + (dir / "waves.h5").string() + "', 'w') as f:\n";
  for (const char* d : {"'Waves/Height', '0.5', '0.2'", "'Waves/Period', '8', '6'", "'Waves/Direction', '0', '0'",
                        "'Waves/Dissipation', '0', '0'", "'Waves/Forcing', '0:0', '0:0'"})
    py += "    path, a, b = " + std::string(d) +
          "\n    pryl_h5.write_dataset(f, path, [0.0, 1800.0], [[a] * 4, [b] * 4], time_units=unit)\n";
  write_file(dir / "waves.py", py);
  const ProcessResult r = run_command(h5py_python() + " '" + (dir / "waves.py").string() + "'");
  ASSERT_EQ(r.status, 0) << r.out;
}

const std::string WAVE_CARDS =
    "HYDRO_TIMESTEP 600\nDURATION_RUN 1\nWAVE_HEIGHT_DATASET waves.h5 Waves/Height\n"
    "WAVE_PERIOD_DATASET waves.h5 Waves/Period\nWAVE_DIRECTION_DATASET waves.h5 Waves/Direction\n"
    "WAVE_DISS_DATASET waves.h5 Waves/Dissipation\nWAVE_RSTRESS_DATASET waves.h5 Waves/Forcing\n";

CaseRun run_waves(const std::string& unit) {
  static std::string u;
  u = unit;
  return run_bay_cards(WAVE_CARDS, {}, [](const fs::path& dir) { write_waves(dir, u); });
}

}  // namespace

// A file whose datasets carry no time unit holds its times in seconds: the second
// record, at 1800 s, is the last one the one-hour run passes (in hours it would lie
// far beyond the run). One warning names the file and the height, whose times are the
// records' times.
TEST(InputTimes, wave_dataset_times_without_a_unit_are_seconds) {
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed";
  const std::string warning = "WARNING: A dataset has no time unit (TimeUnits): its times are read as seconds";
  const CaseRun none = run_waves("");
  EXPECT_EQ(none.r.status, 0) << none.r.out;
  EXPECT_EQ(count_in(none.r.out, warning), 1u) << none.r.out;
  expect_in_order(none.r.out, {warning, "waves.h5", "Path: Waves/Height", "The wave datasets end with record 2 at",
                               "1800.00000", "END OF SIMULATION"});
  EXPECT_NE(none.diag.find("A dataset has no time unit (TimeUnits)"), std::string::npos);
  // The same file stamped in hours keeps its second record beyond the run.
  const CaseRun hours = run_waves("Hours");
  EXPECT_EQ(hours.r.status, 0) << hours.r.out;
  EXPECT_EQ(hours.r.out.find("The wave datasets end"), std::string::npos) << hours.r.out;
  EXPECT_EQ(hours.r.out.find("TimeUnits"), std::string::npos) << hours.r.out;
  // A unit of no time the reader knows stops the run with every name it takes.
  const CaseRun bad = run_waves("Fortnights");
  expect_stop(bad, {"ERROR: The time unit of a dataset is not known:", "waves.h5", "Path: Waves/Height",
                    "Time unit: Fortnights", "Known, in either case: s, sec, second, seconds;",
                    "h, hr, hrs, hour, hours", "d, dy, day, days"});
}
