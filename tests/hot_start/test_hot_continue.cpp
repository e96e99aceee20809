// A run split by a hot start against the same span in one run, through the program, on
// the shipped channel (a river at the upper end, the M2 tide at the mouth) with every
// output it writes, flow statistics and rain from a record file of hourly rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hot_fixtures.h"

namespace fs = std::filesystem;
using namespace hot_test;

namespace {

// Hourly rain and evaporation (m/hr): every hour of the 6 h its own rates, so a
// continued run that took the record of another hour would show it in the level.
const char* const RAIN =
    "rain evap\n0.010 0.0\n0.020 0.001\n0.0 0.002\n0.030 0.0\n0.005 0.001\n0.0 0.0\n";

// The channel example in `dir`, its duration and statistics cards replaced by the
// given cards, with the rain record file.
void channel_case(const fs::path& dir, const std::string& cards) {
  const fs::path src = fs::path(TAV_TEST_SOURCE_DIR) / "examples" / "channel";
  for (const char* f : {"channel.cart", "channel.bid"})
    fs::copy_file(src / f, dir / f, fs::copy_options::overwrite_existing);
  std::istringstream in(read_file(src / "channel.tavcards"));
  std::string text, line;
  while (std::getline(in, line)) {
    if (line.starts_with("DURATION_RUN") || line.starts_with("FLOW_STATISTICS") || line.starts_with("END_PARAMETERS"))
      continue;
    text += line + "\n";
  }
  write_file(dir / "rain.txt", RAIN);
  write_file(dir / "channel.tavcards",
             text + "RAIN_EVAP_INPUT_CURVE rain.txt\nFLOW_STATISTICS 0.0 6.0 1.0 hrs\n" + cards + "END_PARAMETERS\n");
}

ProcessResult run_channel(const fs::path& dir) { return run_tav({"channel.tavcards"}, dir); }

// The record times of every output file of `dir`, series by series
// (tests/hot_start/output_times.py).
std::map<std::string, std::vector<double>> output_times(const fs::path& dir) {
  const ProcessResult r = run_command(h5py_python() + " '" + std::string(TAV_TEST_SOURCE_DIR) +
                                      "/tests/hot_start/output_times.py' '" + dir.string() + "'");
  EXPECT_EQ(r.status, 0) << r.out;
  std::map<std::string, std::vector<double>> times;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t eq = line.rfind('=');
    if (eq == std::string::npos) continue;
    times[line.substr(0, eq)] = line.size() > eq + 1 ? numbers(line.substr(eq + 1)) : std::vector<double>{};
  }
  return times;
}

// The last step of a dataset.
std::vector<double> last_step(const fs::path& file, const std::string& path) {
  const H5View d = h5_dataset(file, path);
  const std::size_t steps = numbers(d.at("times")).size();
  return numbers(d.at("values" + std::to_string(steps)));
}

}  // namespace

// 0-6 h in one run against 0-3 h with a hot start at 3 h and a run continued from it
// to 6 h, in the same directory. At 6 h the level agrees to 1e-6 m, the velocity and
// every statistics dataset (the window 0-6 h spans the hot start) to 1e-5 of their
// largest value; every output file of the split holds the record times of the run in
// one go, each once: solution and statistics datasets, the cell areas, the QEL
// datasets, the observation cells, the save points and the Tecplot history.
TEST(HotContinue, a_run_split_by_a_hot_start_equals_the_run_in_one_go) {
  HOT_NEED_H5PY();
  const fs::path one = scratch_dir("hot_channel_one"), two = scratch_dir("hot_channel_two");
  channel_case(one, "DURATION_RUN 6 hrs\n");
  const ProcessResult a = run_channel(one);
  ASSERT_EQ(a.status, 0) << a.out;

  channel_case(two, "DURATION_RUN 3 hrs\nHOT_START_TIME 3\n");
  const ProcessResult b = run_channel(two);
  ASSERT_EQ(b.status, 0) << b.out;
  channel_case(two, "DURATION_RUN 6 hrs\nINITIAL_CONDITION_FILE channel_Hot_Start.h5\n");
  const ProcessResult c = run_channel(two);
  ASSERT_EQ(c.status, 0) << c.out;
  EXPECT_NE(c.out.find("   Hot Start Time:        3.000 hours"), std::string::npos) << c.out;
  EXPECT_NE(c.out.find("Read flow state of the step end"), std::string::npos) << c.out;
  EXPECT_NE(c.out.find("Read velocity history of the step end"), std::string::npos) << c.out;
  EXPECT_NE(c.out.find("Read Flow statistics in progress"), std::string::npos) << c.out;
  EXPECT_EQ(c.out.find("statistics restart"), std::string::npos) << c.out;

  // Level and velocity at 6 h; the tide and the river keep the channel moving.
  const std::vector<double> eta1 = last_step(one / "channel_wse.h5", "Simulation/Water_Elevation");
  const std::vector<double> eta2 = last_step(two / "channel_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(eta1.size(), eta2.size());
  for (std::size_t k = 0; k < eta1.size(); ++k) EXPECT_NEAR(eta1[k], eta2[k], 1e-6) << "cell " << k;
  const std::vector<double> vel1 = last_step(one / "channel_vel.h5", "Simulation/Current_Velocity");
  const std::vector<double> vel2 = last_step(two / "channel_vel.h5", "Simulation/Current_Velocity");
  ASSERT_EQ(vel1.size(), vel2.size());
  EXPECT_GT(largest_magnitude(vel1), 0.05);
  for (std::size_t k = 0; k < vel1.size(); ++k) EXPECT_NEAR(vel1[k], vel2[k], 1e-5 * largest_magnitude(vel1)) << k;

  // Statistics of the window 0-6 h, written at 0 and 6 h by both.
  const std::vector<std::string> names = [&] {
    std::vector<std::string> v;
    std::istringstream in(h5_dataset(one / "channel_stat.h5", "").at("dataset"));
    for (std::string n; std::getline(in, n, ';');) v.push_back(n);
    return v;
  }();
  ASSERT_EQ(names.size(), 33u);
  const std::vector<H5View> s1 = h5_datasets(one / "channel_stat.h5", names);
  const std::vector<H5View> s2 = h5_datasets(two / "channel_stat.h5", names);
  for (std::size_t k = 0; k < names.size(); ++k) {
    ASSERT_EQ(numbers(s2[k].at("times")), (std::vector<double>{0.0, 6.0})) << names[k];
    const std::vector<double> x = numbers(s1[k].at("values2")), y = numbers(s2[k].at("values2"));
    ASSERT_EQ(x.size(), y.size()) << names[k];
    const double tol = 1e-5 * largest_magnitude(x);
    for (std::size_t p = 0; p < x.size(); ++p) EXPECT_NEAR(x[p], y[p], tol) << names[k] << " " << p;
  }

  // Every record series of the split as in the run in one go, no time twice.
  const std::map<std::string, std::vector<double>> t1 = output_times(one), t2 = output_times(two);
  for (const char* f : {"channel_sol.h5:Simulation/Cell_Area", "channel_area.dat", "channel_eta.dat",
                        "channel_u.txt", "channel_eta.sp", "channel_tecplot.his"})
    EXPECT_TRUE(t1.count(f)) << f;
  EXPECT_EQ(t1.at("channel_u.txt").size(), 37u);  // every 10 minutes, 0 to 6 h
  for (const auto& [series, times] : t2) {
    EXPECT_EQ(std::set<double>(times.begin(), times.end()).size(), times.size()) << series;
    ASSERT_TRUE(t1.count(series)) << series;
    EXPECT_EQ(times, t1.at(series)) << series;
  }
  EXPECT_EQ(t2.size(), t1.size());
}

// ---- A case run again in its folder ----

namespace {

// The card file `name` of the example folder `example`, without the cards that the runs
// below set themselves, followed by `cards`.
std::string example_cards(const std::string& example, const std::string& name, const std::string& cards) {
  static const std::vector<std::string> set_by_runs = {"SOLUTION_SCHEME",        "HYDRO_TIMESTEP", "DURATION_RUN",
                                                       "MANNINGS_N_CONSTANT",    "FLOW_STATISTICS",
                                                       "INITIAL_CONDITION_FILE", "END_PARAMETERS"};
  std::istringstream in(read_file(fs::path(TAV_TEST_SOURCE_DIR) / "examples" / example / (name + ".tavcards")));
  std::string text;
  for (std::string line; std::getline(in, line);) {
    const std::string word = line.substr(0, line.find(' '));
    if (std::find(set_by_runs.begin(), set_by_runs.end(), word) == set_by_runs.end()) text += line + "\n";
  }
  return text + cards + "END_PARAMETERS\n";
}

// A closed basin of 40 x 3 cells of 10 m, 10 m deep, and its dam break as a PRYL initial
// condition made elsewhere (h5py): 0.5 m of water over the western half, at rest, at 0 h.
void dam_break_case(const fs::path& dir) {
  write_file(dir / "basin.cart", basin_cart(40, 3, 10.0));
  std::string eta, vel;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 40; ++i) {
      eta += std::string(eta.empty() ? "" : ",") + (i < 20 ? "0.5" : "0.0");
      vel += std::string(vel.empty() ? "" : ",") + "0:0";
    }
  const std::string py =
      "import sys; sys.path.insert(0, sys.argv[1]); import pryl_h5\n"
      "with pryl_h5.open_pryl(sys.argv[2], 'w') as f:\n"
      "    pryl_h5.write_dataset(f, 'Datasets/Water_Elevation', [0.0], [sys.argv[3].split(',')])\n"
      "    pryl_h5.write_dataset(f, 'Datasets/Current_Velocity', [0.0], [sys.argv[4].split(',')], 'm/s')\n";
  const ProcessResult r = run_command(h5py_python() + " -c \"" + py + "\" '" + std::string(TAV_TEST_SOURCE_DIR) +
                                      "/tests/support' '" + (dir / "dam_ic.h5").string() + "' '" + eta + "' '" + vel +
                                      "'");
  ASSERT_EQ(r.status, 0) << r.out;
}
std::string dam_break_cards(const std::string& scheme_and_step) {
  return "TAV_VERSION 5.0\nGRID_FILE basin.cart\n" + scheme_and_step +
         "DURATION_RUN 20 sec\nINITIAL_CONDITION_FILE dam_ic.h5 Datasets/\nMANNINGS_N_CONSTANT 0.0\n"
         "TIME_LIST_1 1 0 20 10 sec\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\nGLOBAL_SUPER_FILES ON\n"
         "END_PARAMETERS\n";
}

// One run of a folder: the card file it writes before it runs.
struct FolderRun {
  std::string card_file, cards;
};

ProcessResult run_in(const fs::path& dir, const FolderRun& run) {
  write_file(dir / run.card_file, run.cards);
  return run_tav({run.card_file}, dir);
}

}  // namespace

// A case run again in the folder of an earlier run: every output file holds the second
// run alone unless the second run continues the first from its hot start. Each case
// runs in one folder and, for comparison, in a folder of its own the runs whose records
// the files must hold (the second run alone, with the initial-condition files it reads;
// for a continuation the run in one go): the PRYL solution and statistics datasets, the
// QEL datasets, the observation cells, the save points and the Tecplot history hold the
// same record times, each once, and the water levels are those of the runs compared.
// The explicit channel is run from its start file again with Manning's n of 0.05, and
// with the implicit step (its files held the earlier run's 0, 1, 2 h and then the
// second run's again, a level taken at 1 h off by 5.5 cm); an implicit dam break from a
// PRYL initial condition made elsewhere after the explicit one (it wrote nothing, the
// files keeping the explicit levels); the channel from the hot start of a run of the
// case that a later cold start followed (it wrote nothing after the cold start's 2 h).
// The channel continued from the hot start at 1 h of a run that went on to 2 h keeps
// that run's files: they are the run in one go's.
TEST(HotContinue, a_case_run_again_in_its_folder_holds_the_second_run_alone) {
  HOT_NEED_H5PY();
  // The Tecplot files follow the step count: the channel's 300 s steps write them.
  const std::string explicit_outputs =
      "GLOBAL_SUPER_FILES ON\nTIME_SERIES_OBS_CELLS_BEGIN\n81\n100\n120\n"
      "ELEV_OBS_CELLS_END\nTIME_SERIES_INCREMENT 600\nSAVE_POINT P 0 5125.0 250.0 HYDRO\n"
      "HYDRO_OUTPUT_INTERVAL 0.5 hrs\n";
  const std::string expl = "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 5 sec\n";
  const std::string start = "DURATION_RUN 2 hrs\nINITIAL_CONDITION_FILE explicit_channel_start.dat\n";
  auto explicit_channel = [&](const std::string& cards) {
    return FolderRun{"explicit_channel.tavcards",
                     example_cards("explicit_channel", "explicit_channel", explicit_outputs + start + cards)};
  };
  // The channel with one flow statistics period an hour.
  auto channel = [](const std::string& cards) {
    return FolderRun{"channel.tavcards",
                     example_cards("channel", "channel", "FLOW_STATISTICS 0 1 1 hrs\nHYDRO_TIMESTEP 300 sec\n" + cards)};
  };
  const std::string hot_start_of_first = "HOT_START_OUTPUT_FILE first_Hot_Start.h5\nHOT_START_TIME 1\n";
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> inputs;  // what the example folder lacks
    std::vector<FolderRun> runs;                   // in the folder, in order
    std::vector<FolderRun> compared;               // in a folder of their own
    std::vector<std::string> carried;              // files of the folder that those read
    const char* level_file;
    std::vector<double> level_times;
    std::vector<std::string> kinds;  // series of the other output kinds the files hold
    bool continues = false;  // the last run continues the run that wrote the files
  };
  const std::vector<std::string> explicit_kinds = {"explicit_channel_eta.dat", "explicit_channel_u.txt",
                                                   "explicit_channel_eta.sp"};
  std::vector<std::string> implicit_kinds = explicit_kinds;
  implicit_kinds.push_back("explicit_channel_stat.h5:Simulation/Water_Elevation_Max");
  const std::vector<std::string> channel_kinds = {"channel_eta.dat", "channel_u.txt", "channel_eta.sp",
                                                  "channel_tecplot.his", "channel_stat.h5:Simulation/Hydroperiod"};
  const std::vector<Case> cases = {
      {"explicit, then again with Manning's n 0.05",
       nullptr,
       {explicit_channel(expl + "MANNINGS_N_CONSTANT 0.025\n"), explicit_channel(expl + "MANNINGS_N_CONSTANT 0.05\n")},
       {explicit_channel(expl + "MANNINGS_N_CONSTANT 0.05\n")},
       {},
       "explicit_channel_wse.h5",
       {0, 1, 2},
       explicit_kinds},
      {"explicit, then the same cards under the implicit step",
       nullptr,
       {explicit_channel(expl + "MANNINGS_N_CONSTANT 0.05\n"),
        explicit_channel("SOLUTION_SCHEME IMPLICIT\nHYDRO_TIMESTEP 300 sec\nMANNINGS_N_CONSTANT 0.05\n"
                         "FLOW_STATISTICS 0 1 1 hrs\n")},
       {explicit_channel("SOLUTION_SCHEME IMPLICIT\nHYDRO_TIMESTEP 300 sec\nMANNINGS_N_CONSTANT 0.05\n"
                         "FLOW_STATISTICS 0 1 1 hrs\n")},
       {},
       "explicit_channel_wse.h5",
       {0, 1, 2},
       implicit_kinds},
      {"an explicit dam break from a PRYL initial condition, then the implicit one",
       dam_break_case,
       {{"basin.tavcards", dam_break_cards("SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 0.5 sec\n")},
        {"basin.tavcards", dam_break_cards("SOLUTION_SCHEME IMPLICIT\nHYDRO_TIMESTEP 2 sec\n")}},
       {{"basin.tavcards", dam_break_cards("SOLUTION_SCHEME IMPLICIT\nHYDRO_TIMESTEP 2 sec\n")}},
       {"dam_ic.h5"},
       "basin_wse.h5",
       {0, 10.0 / 3600, 20.0 / 3600},
       {"basin_eta.dat", "basin_vel.h5:Simulation/Current_Velocity"}},
      {"the hot start at 1 h of a run that a cold start followed",
       nullptr,
       {channel("DURATION_RUN 2 hrs\n" + hot_start_of_first), channel("DURATION_RUN 2 hrs\nMANNINGS_N_CONSTANT 0.05\n"),
        channel("DURATION_RUN 2 hrs\nINITIAL_CONDITION_FILE first_Hot_Start.h5\n")},
       {channel("DURATION_RUN 2 hrs\nINITIAL_CONDITION_FILE first_Hot_Start.h5\n")},
       {"first_Hot_Start.h5"},
       "channel_wse.h5",
       {1, 2},
       channel_kinds},
      {"continued from its hot start at 1 h (the first run went on to 2 h)",
       nullptr,
       {channel("DURATION_RUN 2 hrs\nHOT_START_TIME 1\n"),
        channel("DURATION_RUN 2 hrs\nINITIAL_CONDITION_FILE channel_Hot_Start.h5\n")},
       {channel("DURATION_RUN 2 hrs\n")},
       {},
       "channel_wse.h5",
       {0, 1, 2},
       channel_kinds,
       true},
  };
  // Each case on its own: a failed assertion ends that case alone.
  auto check = [&](const Case& c) {
    const std::string example = c.runs.front().card_file == "channel.tavcards" ? "channel" : "explicit_channel";
    auto folder = [&](const char* tag) {
      const fs::path dir = scratch_dir(tag);
      if (c.inputs)
        c.inputs(dir);
      else
        fs::copy(fs::path(TAV_TEST_SOURCE_DIR) / "examples" / example, dir, fs::copy_options::recursive);
      return dir;
    };
    const fs::path again = folder("rerun_again"), alone = folder("rerun_alone");
    ProcessResult last;
    for (const FolderRun& r : c.runs) {
      last = run_in(again, r);
      ASSERT_EQ(last.status, 0) << last.out;
    }
    // A run from an initial condition says that it writes the files afresh.
    EXPECT_EQ(last.out.find("The run does not continue the run that wrote its output files: they are written afresh") ==
                  std::string::npos,
              c.continues)
        << last.out;
    for (const std::string& f : c.carried) fs::copy_file(again / f, alone / f, fs::copy_options::overwrite_existing);
    for (const FolderRun& r : c.compared) {
      const ProcessResult p = run_in(alone, r);
      ASSERT_EQ(p.status, 0) << p.out;
    }

    const std::map<std::string, std::vector<double>> t_again = output_times(again), t_alone = output_times(alone);
    const std::string levels = std::string(c.level_file) + ":Simulation/Water_Elevation";
    ASSERT_TRUE(t_again.count(levels)) << levels;
    ASSERT_EQ(t_again.at(levels).size(), c.level_times.size());
    for (std::size_t k = 0; k < c.level_times.size(); ++k)
      EXPECT_NEAR(t_again.at(levels)[k], c.level_times[k], 1e-4) << k;
    for (const auto& [series, times] : t_alone) {
      ASSERT_TRUE(t_again.count(series)) << series;
      EXPECT_EQ(t_again.at(series), times) << series;
    }
    EXPECT_EQ(t_again.size(), t_alone.size());
    for (const std::string& kind : c.kinds) {
      ASSERT_TRUE(t_alone.count(kind)) << kind;
      EXPECT_FALSE(t_alone.at(kind).empty()) << kind;
    }

    // The levels of the runs compared, step by step.
    const std::vector<std::vector<double>> a = out_test::steps_of(again / c.level_file, "Simulation/Water_Elevation");
    const std::vector<std::vector<double>> b = out_test::steps_of(alone / c.level_file, "Simulation/Water_Elevation");
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t s = 0; s < a.size(); ++s) {
      ASSERT_EQ(a[s].size(), b[s].size());
      double worst = 0.0;
      for (std::size_t p = 0; p < a[s].size(); ++p) worst = std::max(worst, std::fabs(a[s][p] - b[s][p]));
      EXPECT_LE(worst, 1e-6) << "step " << s;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    check(c);
  }
}
