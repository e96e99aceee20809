// Sequences of runs in one folder through the program, in both solvers: after each
// sequence every output series (the PRYL datasets, the QEL datasets, the Tecplot
// history, the observation cells and the save points) holds each output time once, and
// every record from the last run's start on is that run's. Each folder is compared,
// record by record, with the run in a folder of its own (with the files it reads) and,
// where the cards are those of the earlier run, with the run in one go.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hot_fixtures.h"
#include "run_folder.h"

namespace fs = std::filesystem;
using namespace run_folder;

namespace {

// The shipped channel (40 x 5 cells, a river at its upper end, the M2 tide at its
// mouth, 300 s steps) with every output it writes and hourly flow statistics; the
// cards the runs set themselves are left out and `cards` added, less the lines that
// begin with one of `without`.
std::string channel(const std::string& cards, const std::vector<std::string>& without = {}) {
  static const std::vector<std::string> set_by_runs = {"DURATION_RUN", "MANNINGS_N_CONSTANT", "FLOW_STATISTICS",
                                                       "END_PARAMETERS"};
  std::istringstream in(read_file(fs::path(TAV_TEST_SOURCE_DIR) / "examples" / "channel" / "channel.tavcards"));
  std::string text;
  for (std::string line; std::getline(in, line);) {
    const std::string word = line.substr(0, line.find(' '));
    if (std::find(set_by_runs.begin(), set_by_runs.end(), word) == set_by_runs.end() &&
        std::find(without.begin(), without.end(), word) == without.end())
      text += line + "\n";
  }
  return text + "MANNINGS_N_CONSTANT 0.025\nFLOW_STATISTICS 0 1 1 hrs\n" + cards + "END_PARAMETERS\n";
}
void channel_inputs(const fs::path& dir) {
  for (const char* f : {"channel.cart", "channel.bid"})
    fs::copy_file(fs::path(TAV_TEST_SOURCE_DIR) / "examples" / "channel" / f, dir / f);
}

// The channel cut to 8 x 3 cells of 1250 m, the case of the files of the earlier version
// (tests/hot_start/earlier_version_small.tgz: written by the version before the run
// mark, cd917bb, with these cards and "DURATION_RUN 1.5 hrs", "HOT_START_TIME 1.5").
const char* const SMALL_CARDS =
    "TAV_VERSION 5.0\nGRID_FILE small.cart\nHYDRO_TIMESTEP 300.0 sec\nSTARTING_DATE_TIME 2000-01-01 00:00:00\n"
    "MANNINGS_N_CONSTANT 0.025\nBOUNDARY_BEGIN\n  CELLSTRING small.bid 1\n  FLUX_BEGIN\n    FLUX_VALUE 20.0\n"
    "    FLUX_UNITS m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\nBOUNDARY_BEGIN\n  CELLSTRING small.bid 2\n"
    "  TIDAL_CONSTITUENTS_BEGIN\n    CONSTITUENT M2 1.0 0.0\n  TIDAL_CONSTITUENTS_END\nBOUNDARY_END\n";
const char* const SMALL_OUTPUTS =
    "TIME_LIST_1 1 0.0 25.0 1.0 hrs\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n";
const char* const SMALL_TEXT_OUTPUTS =
    "GLOBAL_SUPER_FILES ON\nGLOBAL_TECPLOT_FILES ON\nTIME_SERIES_OBS_CELLS_BEGIN\n12\nELEV_OBS_CELLS_END\n"
    "TIME_SERIES_INCREMENT 1800\nSAVE_POINT_BEGIN\n  NAME \"Half way\"\n  COORDINATES 5000.0 250.0\n"
    "  GROUPS HYDRO\nSAVE_POINT_END\nHYDRO_OUTPUT_INTERVAL 0.5 hrs\nFLOW_STATISTICS 0.0 1.0 1.0 hrs\n";
std::string small(const std::string& outputs, const std::string& cards) {
  return std::string(SMALL_CARDS) + outputs + SMALL_TEXT_OUTPUTS + cards + "END_PARAMETERS\n";
}
void small_inputs(const fs::path& dir) {
  std::string cart =
      "GRID_TYPE RECTILINEAR\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\nGRID_ANGLE 0.0\nGRID_NUMBER_CELLS_X 8\n"
      "GRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 1250.0\nGRID_RESOLUTION_Y 166.667\nGRID_DEPTHS_BEGIN\n";
  for (int j = 0; j < 3; ++j) cart += "4.0 4.5 5.0 5.5 6.0 6.5 7.0 7.5\n";
  write_file(dir / "small.cart", cart + "GRID_DEPTHS_END\n");
  write_file(dir / "small.bid", " 2\n 3\n 1\n 9\n 17\n 3\n 8\n 16\n 24\n");
}
// The channel started from rest at the level of the tide at its start
// (examples/explicit_channel/explicit_channel_start.dat, an ASCII start).
void channel_start_inputs(const fs::path& dir) {
  channel_inputs(dir);
  fs::copy_file(fs::path(TAV_TEST_SOURCE_DIR) / "examples" / "explicit_channel" / "explicit_channel_start.dat",
                dir / "start.dat");
}
void earlier_version_files(const fs::path& dir) {
  const ProcessResult r = run_command("tar xzf '" + std::string(TAV_TEST_SOURCE_DIR) +
                                      "/tests/hot_start/earlier_version_small.tgz' -C '" + dir.string() + "'");
  ASSERT_EQ(r.status, 0) << r.out;
}

// One run of a sequence: its card file, what is done to the folder before it, the
// files of the folder it reads (carried into the folder of its own) and the folder it
// is started from, below the case's, naming the card file from there (none: the case's).
struct Run {
  std::string cards;
  std::function<void(const fs::path&)> before = nullptr;
  std::vector<std::string> reads = {};
  std::string from = "";
};

// What the folder must hold after the last run: the records of the run written afresh
// (the run in a folder of its own), or those of the folder up to the hot start followed
// by that run's; with `one_go` cards also those of the run in one go. A run its set-up
// refuses leaves every file of the folder as it was (but its diagnostic file and the
// card file the sequence wrote for it).
enum class Expect { AFRESH, GOES_ON, REFUSED };

struct Case {
  const char* what;
  const char* name;  // the case: "channel" or "small"
  std::function<void(const fs::path&)> inputs;   // the case's grid and boundary files
  std::function<void(const fs::path&)> prepare;  // what the folder holds before the runs
  std::vector<Run> runs;
  Expect expect;
  double hot_start = 0.0;  // the time the last run starts from (GOES_ON)
  std::string one_go;      // cards of the run in one go, when its records are the folder's
  std::string said;        // a text the last run says
};

struct Outcome {
  std::vector<ProcessResult> runs;
  ProcessResult alone, one_go;
  Records before, after, fresh, whole;
  std::map<std::string, std::string> files_before, files_after;  // the folder's files before and after the last run
  std::vector<std::string> listed;  // the dataset files the folder's super file lists
};

// Every file of the folder, by name, but the diagnostic file and the card file of the
// case, which each run writes, and the screen the test keeps.
std::map<std::string, std::string> files_of(const fs::path& dir, const std::string& name) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string f = e.path().filename().string();
    if (f != "TAV_DIAG.txt" && f != name + ".tavcards" && f[0] != '.') files[f] = read_file(e.path());
  }
  return files;
}

ProcessResult run_in(const fs::path& dir, const std::string& name, const std::string& cards,
                     const std::string& from = "") {
  write_file(dir / (name + ".tavcards"), cards);
  if (from.empty()) return run_tav({name + ".tavcards"}, dir);
  fs::create_directories(dir / from);
  return run_tav({fs::relative(dir / (name + ".tavcards"), dir / from).string()}, dir / from);
}

// The file names of the "DATA" lines of a super file, without their folders.
std::vector<std::string> listed_datasets(const fs::path& super) {
  std::vector<std::string> names;
  std::istringstream in(fs::exists(super) ? read_file(super) : "");
  for (std::string line; std::getline(in, line);) {
    const std::size_t q1 = line.find('"'), q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
    if (line.starts_with("DATA") && q2 != std::string::npos)
      names.push_back(fs::path(line.substr(q1 + 1, q2 - q1 - 1)).filename().string());
  }
  return names;
}

Outcome run_case(const Case& c, int index) {
  Outcome o;
  const std::string tag = "run_folder_" + std::to_string(index);
  const fs::path folder = scratch_dir(tag), alone = scratch_dir(tag + "_alone");
  c.inputs(folder);
  c.inputs(alone);
  if (c.prepare) c.prepare(folder);
  for (std::size_t k = 0; k < c.runs.size(); ++k) {
    const Run& r = c.runs[k];
    if (r.before) r.before(folder);
    const bool last = k + 1 == c.runs.size();
    if (last && c.expect == Expect::REFUSED) o.files_before = files_of(folder, c.name);
    if (last && c.expect != Expect::REFUSED) {
      o.before = records_of(folder);
      for (const std::string& f : r.reads)
        if (fs::exists(folder / f)) fs::copy_file(folder / f, alone / f, fs::copy_options::overwrite_existing);
    }
    o.runs.push_back(run_in(folder, c.name, r.cards, r.from));
    if (last && c.expect == Expect::REFUSED) {
      o.files_after = files_of(folder, c.name);
      return o;
    }
    if (o.runs.back().status != 0) return o;
  }
  o.after = records_of(folder);
  o.listed = listed_datasets(folder / (std::string(c.name) + "_sol.sup"));
  o.alone = run_in(alone, c.name, c.runs.back().cards);
  o.fresh = records_of(alone);
  if (!c.one_go.empty()) {
    const fs::path whole = scratch_dir(tag + "_one_go");
    c.inputs(whole);
    o.one_go = run_in(whole, c.name, c.one_go);
    o.whole = records_of(whole);
  }
  return o;
}

// A folder of the channel's outputs written by a cold run of the case with other cards.
void another_runs_velocities(const fs::path& dir) {
  const fs::path other = scratch_dir("run_folder_other");
  channel_inputs(other);
  ASSERT_EQ(run_in(other, "channel", channel("DURATION_RUN 1 hrs\nMANNINGS_N_CONSTANT 0.05\n")).status, 0);
  fs::copy_file(other / "channel_vel.h5", dir / "channel_vel.h5", fs::copy_options::overwrite_existing);
}

}  // namespace

// The mixed folder: the channel from 0 to 2 h with its hot start kept under another
// name, a cold run with another Manning's n writing the levels but no velocities to 3 h,
// then a run from the kept hot start to 4 h: it writes every output afresh and says
// why (its levels, observation and save-point series followed the cold run's, its level
// file held 3 and 4 h alone); so it does over a velocity file of another run, and over
// files an explicit run wrote. Genuine continuations go on from each series' own last
// record: levels hourly and currents half-hourly continued from 2.5 h (2.5 h was written
// twice); text outputs only, and the level and velocity files deleted (the start time
// twice in the QEL files and the Tecplot history); a run stopped 10 minutes past its hot
// start and continued from it (those zones twice); an explicit run from the implicit
// run's hot start. A run from an older hot start of the line with other cards writes
// its own records from its start on (it wrote nothing), those of the run that went on
// giving way, said once; a run from a hot start in a folder of its own writes the
// records of its start time in every series (the save points lacked it). The files of
// the version before the run mark, ending at 1 h with the hot start at 1.5 h, go on as
// that version went on (they were written afresh), also when the statistics file is the
// run's only PRYL output. Late in a long run (an ASCII start at 1998 h, a hot start at
// 2000 h) the observation records just past the hot start are the continued run's, also
// from an older hot start with other cards (the 10-minute series lost its first record
// after the hot start, or kept the first run's and lost the next). Legs started from
// other folders go on with the QEL datasets their super file lists, each listed once
// (they were written afresh). A split between two Tecplot history zones keeps the zones
// of the run in one go (the continued run counted its zones from its own start). A
// series the last run no longer writes (the currents) is left as it is in every form
// (the QEL currents were cut to the hot start).
TEST(RunFolder, each_series_holds_each_time_once_and_the_records_of_the_run_from_its_start) {
  HOT_NEED_H5PY();
  const std::string keep = "HOT_START_FILE A_keep.h5\n";
  const std::string from_keep = "INITIAL_CONDITION_FILE A_keep.h5\n";
  const std::string from_hot = "INITIAL_CONDITION_FILE channel_Hot_Start.h5\n";
  const std::string two_hours = "DURATION_RUN 2 hrs\nHOT_START_TIME 2\n";
  const std::string to_four = "DURATION_RUN 4 hrs\n";
  const std::string explicit_step = "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 5 sec\nGLOBAL_TECPLOT_FILES OFF\n";
  const std::string lists = "TIME_LIST_2 1 0 25 0.5 hrs\nVEL_OUT_TIMES_LIST 2\nGLOBAL_TECPLOT_FILES OFF\n";
  const std::string half_steps = "HYDRO_TIMESTEP 50 sec\n";
  const std::string one_hour = "DURATION_RUN 1 hrs\nHOT_START_TIME 1\n", to_three = "DURATION_RUN 3 hrs\n";
  const std::string said_afresh = "The run does not continue the run that wrote its output files: they are written afresh";
  // Late in a long run: from an ASCII start at 1998 h, levels and currents hourly.
  const std::vector<std::string> own_lists = {"TIME_LIST_1", "WSE_OUT_TIMES_LIST", "VEL_OUT_TIMES_LIST"};
  const std::string late_lists = "TIME_LIST_1 1 1998 2002 1 hrs\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n";
  const std::string late_start = late_lists + "INITIAL_CONDITION_FILE start.dat\nINITIAL_CONDITION_TIME 1998 hrs\n";
  const auto late = [&own_lists](const std::string& cards) { return channel(cards, own_lists); };
  const std::vector<Case> cases = {
      {"the mixed folder",
       "channel",
       channel_inputs,
       nullptr,
       {{channel(two_hours + keep)},
        {channel("DURATION_RUN 3 hrs\nMANNINGS_N_CONSTANT 0.05\n", {"VEL_OUT_TIMES_LIST", "VEL_MAG_OUTPUT"})},
        {channel(to_four + from_keep), nullptr, {"A_keep.h5"}}},
       Expect::AFRESH,
       0.0,
       "",
       "The output file channel_wse.h5 is of another run than the hot start file"},
      {"a velocity file of another run",
       "channel",
       channel_inputs,
       nullptr,
       {{channel(two_hours)}, {channel(to_four + from_hot), another_runs_velocities, {"channel_Hot_Start.h5"}}},
       Expect::AFRESH,
       0.0,
       "",
       "The output file channel_vel.h5 is of another run than the hot start file"},
      {"the mixed folder, an explicit run between",
       "channel",
       channel_inputs,
       nullptr,
       {{channel(two_hours + keep)},
        {channel("DURATION_RUN 3 hrs\n" + explicit_step + "MANNINGS_N_CONSTANT 0.05\n")},
        {channel(to_four + from_keep), nullptr, {"A_keep.h5"}}},
       Expect::AFRESH,
       0.0,
       "",
       said_afresh},
      {"levels hourly, currents half-hourly",
       "channel",
       channel_inputs,
       nullptr,
       {{channel(lists + "DURATION_RUN 2.5 hrs\nHOT_START_TIME 2.5\n")},
        {channel(lists + to_four + from_hot), nullptr, {"channel_Hot_Start.h5"}}},
       Expect::GOES_ON,
       2.5,
       channel(lists + to_four),
       ""},
      {"text outputs only",
       "channel",
       channel_inputs,
       nullptr,
       {{channel("GLOBAL_PRYL OFF\n" + two_hours)},
        {channel("GLOBAL_PRYL OFF\n" + to_four + from_hot), nullptr, {"channel_Hot_Start.h5"}}},
       Expect::GOES_ON,
       2.0,
       channel("GLOBAL_PRYL OFF\n" + to_four),
       ""},
      {"the level and velocity files deleted",
       "channel",
       channel_inputs,
       nullptr,
       {{channel(two_hours)},
        {channel(to_four + from_hot),
         [](const fs::path& d) {
           fs::remove(d / "channel_wse.h5");
           fs::remove(d / "channel_vel.h5");
         },
         {"channel_Hot_Start.h5"}}},
       Expect::GOES_ON,
       2.0,
       "",
       ""},
      {"a stop 10 minutes past the hot start",
       "channel",
       channel_inputs,
       nullptr,
       {{channel(half_steps + "DURATION_RUN 1.1666667 hrs\nHOT_START_TIME 1\n")},
        {channel(half_steps + "DURATION_RUN 2 hrs\n" + from_hot), nullptr, {"channel_Hot_Start.h5"}}},
       Expect::GOES_ON,
       1.0,
       channel(half_steps + "DURATION_RUN 2 hrs\n"),
       ""},
      {"an explicit run from the implicit run's hot start",
       "channel",
       channel_inputs,
       nullptr,
       {{channel("GLOBAL_TECPLOT_FILES OFF\n" + two_hours)},
        {channel(to_four + explicit_step + from_hot), nullptr, {"channel_Hot_Start.h5"}}},
       Expect::GOES_ON,
       2.0,
       "",
       ""},
      {"an older hot start with other cards",
       "channel",
       channel_inputs,
       nullptr,
       {{channel(two_hours + keep)},
        {channel(to_four + from_keep)},
        {channel(to_four + "MANNINGS_N_CONSTANT 0.05\n" + from_keep), nullptr, {"A_keep.h5"}}},
       Expect::GOES_ON,
       2.0,
       "",
       "The run goes on from its hot start at 2.000 hrs: the records its output files hold after that time give way"},
      {"a hot start in a folder of its own",
       "channel",
       channel_inputs,
       [](const fs::path& d) {
         const fs::path first = scratch_dir("run_folder_first");
         channel_inputs(first);
         ASSERT_EQ(run_in(first, "channel", channel("DURATION_RUN 2 hrs\nHOT_START_TIME 2\n")).status, 0);
         fs::copy_file(first / "channel_Hot_Start.h5", d / "channel_Hot_Start.h5");
       },
       {{channel(to_four + from_hot), nullptr, {"channel_Hot_Start.h5"}}},
       Expect::GOES_ON,
       2.0,
       channel(to_four),
       ""},
      // A set-up refused after a hot start, once the files are known to be the run's to go
      // on with: the channel from 0 to 1 h with its hot start, on from it to 3 h, then again
      // from it with an observation cell off the grid, a duration the hot start has
      // reached, or (under the explicit solver) a rainfall file that ends before the run.
      {"a set-up refused after a hot start: an observation cell off the grid",
       "channel",
       channel_inputs,
       nullptr,
       {{channel(one_hour)},
        {channel(to_three + from_hot)},
        {channel(to_three + from_hot + "FLOW_OBS_CELLS_BEGIN\n99999\nFLOW_OBS_CELLS_END\n")}},
       Expect::REFUSED,
       0.0,
       "",
       "Problem mapping cell from full grid to active"},
      {"a set-up refused after a hot start: the run ends at its start",
       "channel",
       channel_inputs,
       nullptr,
       {{channel(one_hour)}, {channel(to_three + from_hot)}, {channel("DURATION_RUN 0.5 hrs\n" + from_hot)}},
       Expect::REFUSED,
       0.0,
       "",
       "A continued run starts at or after the end of the run"},
      {"a set-up refused after a hot start: an explicit run's rainfall ends before the run",
       "channel",
       channel_inputs,
       [](const fs::path& d) { write_file(d / "rain.txt", ""); },
       {{channel(one_hour)},
        {channel("DURATION_RUN 2 hrs\n" + explicit_step + from_hot)},
        {channel("DURATION_RUN 3 hrs\n" + explicit_step + from_hot + "RF_FILENAME rain.txt\n")}},
       Expect::REFUSED,
       0.0,
       "",
       "The rainfall file ends before the run does"},
      {"late in a long run",
       "channel",
       channel_start_inputs,
       nullptr,
       {{late(late_start + "DURATION_RUN 2000 hrs\nHOT_START_TIME 2000\n")},
        {late(late_lists + "DURATION_RUN 2002 hrs\n" + from_hot), nullptr, {"channel_Hot_Start.h5"}}},
       Expect::GOES_ON,
       2000.0,
       late(late_start + "DURATION_RUN 2002 hrs\n"),
       ""},
      {"late in a long run, from an older hot start with other cards",
       "channel",
       channel_start_inputs,
       nullptr,
       {{late(late_start + "DURATION_RUN 2002 hrs\nHOT_START_TIME 2000\n")},
        {late(late_lists + "DURATION_RUN 2002 hrs\nMANNINGS_N_CONSTANT 0.05\n" + from_hot), nullptr,
         {"channel_Hot_Start.h5"}}},
       Expect::GOES_ON,
       2000.0,
       "",
       "The run goes on from its hot start at 2000.000 hrs"},
      {"legs started from other folders",
       "channel",
       channel_inputs,
       nullptr,
       {{channel(two_hours + keep), nullptr, {}, "elsewhere"},
        {channel("DURATION_RUN 3 hrs\nHOT_START_TIME 3\nHOT_START_FILE B_keep.h5\n" + from_keep)},
        {channel(to_four + "INITIAL_CONDITION_FILE B_keep.h5\n"), nullptr, {"B_keep.h5"}, "elsewhere"}},
       Expect::GOES_ON,
       3.0,
       channel(to_four),
       ""},
      {"a split between two Tecplot history zones",
       "channel",
       channel_inputs,
       nullptr,
       {{channel("DURATION_RUN 1.25 hrs\nHOT_START_TIME 1.25\n")},
        {channel("DURATION_RUN 3 hrs\n" + from_hot), nullptr, {"channel_Hot_Start.h5"}}},
       Expect::GOES_ON,
       1.25,
       channel("DURATION_RUN 3 hrs\n"),
       ""},
      {"a series the run no longer writes",
       "channel",
       channel_inputs,
       nullptr,
       {{channel(two_hours + keep)},
        {channel(to_four + from_keep)},
        {channel(to_four + from_keep, {"VEL_OUT_TIMES_LIST", "VEL_MAG_OUTPUT"}), nullptr, {"A_keep.h5"}}},
       Expect::GOES_ON,
       2.0,
       "",
       ""},
      {"the earlier version's files",
       "small",
       small_inputs,
       earlier_version_files,
       {{small(SMALL_OUTPUTS, "DURATION_RUN 3 hrs\nINITIAL_CONDITION_FILE small_Hot_Start.h5\n"), nullptr,
         {"small_Hot_Start.h5"}}},
       Expect::GOES_ON,
       1.5,
       "",
       ""},
      {"the earlier version's statistics, the only PRYL output",
       "small",
       small_inputs,
       earlier_version_files,
       {{small("", "DURATION_RUN 3 hrs\nINITIAL_CONDITION_FILE small_Hot_Start.h5\n"), nullptr,
         {"small_Hot_Start.h5"}}},
       Expect::GOES_ON,
       1.5,
       "",
       ""},
  };
  // Every case in its own folders, side by side.
  std::vector<std::future<Outcome>> futures;
  for (std::size_t k = 0; k < cases.size(); ++k)
    futures.push_back(std::async(std::launch::async, [&cases, k] { return run_case(cases[k], static_cast<int>(k)); }));
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.what);
    const Outcome o = futures[k].get();
    ASSERT_EQ(o.runs.size(), c.runs.size()) << o.runs.back().out;
    const ProcessResult& last = o.runs.back();
    if (c.expect == Expect::REFUSED) {
      EXPECT_EQ(last.status, 1) << last.out;
      EXPECT_NE(last.out.find(c.said), std::string::npos) << last.out;
      ASSERT_FALSE(o.files_before.empty());
      for (const auto& [f, text] : o.files_before) {
        const auto it = o.files_after.find(f);
        ASSERT_TRUE(it != o.files_after.end()) << f << " removed";
        EXPECT_TRUE(it->second == text) << f << " changed";
      }
      for (const auto& [f, text] : o.files_after) EXPECT_TRUE(o.files_before.count(f)) << f << " written";
      continue;
    }
    ASSERT_EQ(last.status, 0) << last.out;
    ASSERT_EQ(o.alone.status, 0) << o.alone.out;
    if (!c.said.empty()) {
      EXPECT_NE(last.out.find(c.said), std::string::npos) << last.out;
    }
    EXPECT_EQ(last.out.find(said_afresh) == std::string::npos, c.expect == Expect::GOES_ON) << last.out;
    ASSERT_FALSE(o.fresh.empty());
    const Records expected = c.expect == Expect::AFRESH ? o.fresh : kept_then(o.before, c.hot_start, o.fresh);
    expect_records(o.after, expected, 1e-6, "against the run in a folder of its own");
    // The super file lists each of its dataset files once.
    std::vector<std::string> listed = o.listed;
    std::sort(listed.begin(), listed.end());
    EXPECT_TRUE(std::adjacent_find(listed.begin(), listed.end()) == listed.end())
        << testing::PrintToString(o.listed);
    // The series the last run does not write are left as they were.
    for (const auto& [series, records] : o.after)
      if (!o.fresh.count(series)) expect_records(o.after, {{series, o.before.at(series)}}, 0.0, "left alone");
    if (!c.one_go.empty()) {
      ASSERT_EQ(o.one_go.status, 0) << o.one_go.out;
      const bool from_start = c.runs.size() > 1;
      expect_records(from_start ? o.after : from_time(o.after, 0.0),
                     from_start ? o.whole : from_time(o.whole, c.hot_start), 1e-5, "against the run in one go");
    }
  }
}

// Cases started at the same moment in one folder each run, and the record of the
// folder's text outputs keeps every run's entries: every text output of every case,
// under the one mark of its run (runs that replaced the record at once through one name
// stopped at set-up, "Could not write output file: TAV_RUNS.txt", or lost each other's
// entries). Each run is started from a folder of its own below the case folder, which
// keeps its screen; the runs wait for one signal (a file) and start on it, a few times
// over, each time after the last have ended.
TEST(RunFolder, cases_started_together_each_run_and_keep_their_entries) {
  const fs::path dir = scratch_dir("run_folder_together"), signals = scratch_dir("run_folder_signals");
  small_inputs(dir);
  constexpr int CASES = 16, ROUNDS = 3;
  for (int k = 1; k <= CASES; ++k) {
    const std::string name = "case" + std::to_string(k);
    write_file(dir / (name + ".tavcards"), small(SMALL_OUTPUTS, "DURATION_RUN 0.25 hrs\n"));
    fs::create_directories(dir / name);
  }
  for (int round = 1; round <= ROUNDS; ++round) {
    const std::string go = (signals / ("go" + std::to_string(round))).string();
    std::vector<std::future<ProcessResult>> runs;
    for (int k = 1; k <= CASES; ++k) {
      const std::string name = "case" + std::to_string(k);
      const std::string cmd = "cd '" + (dir / name).string() + "' && while [ ! -e '" + go +
                              "' ]; do sleep 0.001; done; '" TAV_EXE "' '../" + name + ".tavcards' < /dev/null";
      runs.push_back(std::async(std::launch::async, [cmd] { return run_command(cmd); }));
    }
    write_file(go, "");
    for (auto& r : runs) {
      const ProcessResult p = r.get();
      EXPECT_EQ(p.status, 0) << p.out;
    }
  }
  std::map<std::string, std::string> record;
  std::istringstream in(read_file(dir / "TAV_RUNS.txt"));
  for (std::string line; std::getline(in, line);)
    if (const std::size_t tab = line.find('\t'); tab != std::string::npos) record[line.substr(0, tab)] = line.substr(tab + 1);
  std::set<std::string> marks;
  for (int k = 1; k <= CASES; ++k) {
    const std::string name = "case" + std::to_string(k);
    SCOPED_TRACE(name);
    std::set<std::string> own, outputs;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string f = e.path().filename().string(), ext = e.path().extension().string();
      const bool of_case = f.starts_with(name + "_") || f.starts_with(name + ".");
      if (of_case && (ext == ".sup" || ext == ".his" || ext == ".txt" || ext == ".sp" || ext == ".spx"))
        outputs.insert(f);
    }
    EXPECT_GE(outputs.size(), 5u);
    for (const std::string& f : outputs) {
      ASSERT_TRUE(record.count(f)) << f << " is not in the record";
      own.insert(record.at(f));
    }
    EXPECT_EQ(own.size(), 1u);
    marks.insert(own.begin(), own.end());
  }
  EXPECT_EQ(marks.size(), static_cast<std::size_t>(CASES));
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string f = e.path().filename().string();
    EXPECT_FALSE(f.starts_with("TAV_RUNS.txt.")) << f << " is left in the folder";
  }
}

// A file the run reads is never replaced: a cold run of the estuary given the case's hot
// start as "SALINITY_IC_DATASET", and a run of the channel continued from its hot start,
// each writing hot starts under its name, stop at set-up naming the file (the first
// read the salinity and replaced the file with its own hot start, the second replaced
// the file it started from); an explicit run, which writes no hot start, leaves the
// case's hot start alone (it deleted it).
TEST(RunFolder, a_file_the_run_reads_is_never_replaced) {
  const std::string first = "DURATION_RUN 1 hrs\nHOT_START_TIME 1\n";
  // The estuary example (its salinity) without its duration, followed by `cards`.
  const auto estuary = [](const std::string& cards) {
    std::istringstream in(read_file(fs::path(TAV_TEST_SOURCE_DIR) / "examples" / "estuary_channel" /
                                    "estuary_channel.tavcards"));
    std::string text;
    for (std::string line; std::getline(in, line);)
      if (!line.starts_with("DURATION_RUN") && !line.starts_with("END_PARAMETERS")) text += line + "\n";
    return text + cards + "END_PARAMETERS\n";
  };
  const struct {
    const char* what;
    const char* name;
    std::string earlier, cards;
    int status;
    const char* said;
  } cases[] = {
      {"a salinity dataset", "estuary_channel", estuary(first),
       estuary("DURATION_RUN 2 hrs\nSALINITY_IC_DATASET estuary_channel_Hot_Start.h5 Datasets/Salinity\n"
               "HOT_START_TIME 1\n"),
       1, "Output file is an input of this run"},
      {"the initial condition", "channel", channel(first),
       channel("DURATION_RUN 2 hrs\nINITIAL_CONDITION_FILE channel_Hot_Start.h5\nHOT_START_TIME 2\n"), 1,
       "Output file is an input of this run"},
      {"an explicit run", "channel", channel(first),
       channel("DURATION_RUN 0.5 hrs\nSOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 5 sec\nHOT_START_TIME 0.5\n"), 0,
       "Hot-start output is ignored"},
  };
  std::vector<std::future<std::pair<std::string, ProcessResult>>> runs;
  std::vector<fs::path> dirs;
  for (const auto& c : cases) {
    const fs::path dir = scratch_dir("run_folder_inputs");
    const fs::path example = fs::path(TAV_TEST_SOURCE_DIR) / "examples" / c.name;
    for (const auto& e : fs::directory_iterator(example)) fs::copy_file(e.path(), dir / e.path().filename());
    dirs.push_back(dir);
    runs.push_back(std::async(std::launch::async, [&c, dir] {
      const ProcessResult a = run_in(dir, c.name, c.earlier);
      if (a.status != 0) return std::make_pair(std::string(), a);
      const std::string hot = read_file(dir / (std::string(c.name) + "_Hot_Start.h5"));
      return std::make_pair(hot, run_in(dir, c.name, c.cards));
    }));
  }
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.what);
    const auto [hot, r] = runs[k].get();
    ASSERT_FALSE(hot.empty()) << r.out;
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
    const std::string file = std::string(c.name) + "_Hot_Start.h5";
    if (c.status != 0) {
      EXPECT_NE(r.out.find(file + "\n  The file is left as it is"), std::string::npos) << r.out;
    }
    ASSERT_TRUE(fs::exists(dirs[k] / file));
    EXPECT_EQ(read_file(dirs[k] / file), hot);
  }
}
