// Statistics through the program: the statistics file of a basin at rest, the datasets
// of the shipped Cartesian and mesh examples, and the statistics of a continued run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "stat_fixtures.h"
#include "statistics/stat_catalogue.h"
#include "statistics/statistics.h"

namespace fs = std::filesystem;
using namespace stat_test;

namespace {

fs::path shipped_example(const std::string& name, const std::string& tag) {
  const fs::path dir = scratch_dir(tag);
  const fs::path src = fs::path(TAV_TEST_SOURCE_DIR) / "examples" / name;
  for (const auto& e : fs::directory_iterator(src)) fs::copy_file(e.path(), dir / e.path().filename());
  return dir;
}

}  // namespace

// Still water 11 m deep over a flat bed, its level 1.0 m, a window of 0 to 1 h and
// 600 s steps for 2 h: the statistics are written at 0, 1 and 2 h, the level stays
// 1.0 m in every cell (still water stays exactly still), every cell is wet in every
// sample and no current arises.
TEST(StatRun, a_basin_at_rest_writes_its_flow_statistics_every_hour) {
  STAT_NEED_H5PY();
  const fs::path dir = scratch_dir("stat_rest");
  write_level_case(dir, "FLOW_STATISTICS 0 1 1\nHYDRO_TIMESTEP 600 sec\nDURATION_RUN 2 hrs\n", 1.0f);
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* t : {"0.00", "1.00", "2.00"})
    EXPECT_NE(r.out.find(std::string("\nWriting Flow Statistics at:    ") + t + " hrs\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("not written"), std::string::npos) << r.out;

  const fs::path file = stat_file(dir);
  EXPECT_EQ(dataset_names(file).size(), 33u);
  const std::vector<H5View> v = h5_datasets(
      file, {"Simulation/Water_Elevation_Max", "Simulation/Water_Elevation_Min", "Simulation/Water_Elevation_Avg",
             "Simulation/Hydroperiod", "Simulation/Current_Velocity_Max_Mag"});
  for (const H5View& d : v) {
    EXPECT_EQ(d.at("filetype"), "Pryl");
    EXPECT_EQ(numbers(d.at("times")), (std::vector<double>{0.0, 1.0, 2.0})) << d.at("path");
    EXPECT_EQ(d.at("nullvalue"), "-999.0");
    for (int s = 1; s <= 3; ++s) {
      const std::vector<double> x = numbers(d.at("values" + std::to_string(s)));
      ASSERT_EQ(x.size(), 24u);
      for (double value : x) {
        if (d.at("path") == "Simulation/Current_Velocity_Max_Mag")
          EXPECT_LT(std::fabs(value), 1e-6);
        else
          EXPECT_NEAR(value, 1.0, 1e-5) << d.at("path") << " step " << s;
      }
    }
  }
  EXPECT_EQ(v[0].at("attr.DatasetUnits"), "m");
  EXPECT_EQ(v[3].at("attr.DatasetUnits"), "none");
}

// With 700 s steps no step before 7 h ends on a whole hour: the set-up says that six of
// the seven hourly periods are not written.
TEST(StatRun, steps_that_miss_the_hour_write_at_the_first_step_end_on_one) {
  STAT_NEED_H5PY();
  const fs::path dir = scratch_dir("stat_700");
  write_level_case(dir, "FLOW_STATISTICS 0 1 1\nHYDRO_TIMESTEP 700 sec\nDURATION_RUN 7 hrs\n", 1.0f);
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  expect_in_order(r.out, {"WARNING: Flow statistics periods that end between two time steps are not written",
                          "  Period: 1.000 hrs, time step: 700.00 s",
                          "  Written at 1 of the 7 period ends of the run; the first not written: 1.000 hrs",
                          "  The samples of a period not written go on into the next one that is",
                          "  Card: FLOW_STATISTICS, line"});
  const H5View d = h5_dataset(stat_file(dir), "Simulation/Hydroperiod");
  EXPECT_EQ(numbers(d.at("times")), (std::vector<double>{0.0, 7.0}));
}

// A window whose end lies within half a step of the end of the run ends with the run:
// given in days (1.0416667 days, a rounding error past 25 h) or in hours, and ending
// 4 s before or after the end of a run of 10 s steps, its period is written at the
// run's last step with every sample of it. An end 6 s past the end of that run lies
// beyond: the warning shows the window's end and the run's apart.
TEST(StatRun, a_window_that_ends_within_half_a_step_of_the_end_of_the_run_is_written_there) {
  STAT_NEED_H5PY();
  struct Case {
    const char* what;
    std::string cards;
    std::vector<double> times;
    std::vector<std::string> words;  // in the output, "!" first: not in it
  };
  const std::string DAY = "HYDRO_TIMESTEP 600 sec\nDURATION_RUN 25 hrs\n";
  const std::string TEN = "HYDRO_TIMESTEP 10 sec\nDURATION_RUN 2 hrs\n";
  const Case cases[] = {
      {"in days", "FLOW_STATISTICS 0.0 1.0416667 0.0416667 days\n" + DAY, {0.0, 25.0},
       {"!ends after the end of the run", "!not written"}},
      {"in hours", "FLOW_STATISTICS 0.0 25.0 1.0 hrs\n" + DAY, {0.0, 25.0}, {"!ends after", "!not written"}},
      {"4 s before the end", "FLOW_STATISTICS 0 7196 60 sec\n" + TEN, {0.0, 2.0}, {"!ends after", "!not written"}},
      {"4 s after the end", "FLOW_STATISTICS 0 7204 60 sec\n" + TEN, {0.0, 2.0}, {"!ends after", "!not written"}},
      {"6 s after the end", "FLOW_STATISTICS 0 7206 60 sec\n" + TEN, {0.0},
       {"WARNING: Flow statistics window ends after the end of the run, which writes no hot start",
        "  Window: 0.000 to 2.002 hrs, the run ends at 2.000 hrs"}},
  };
  std::vector<fs::path> dirs;
  std::vector<std::future<ProcessResult>> runs;
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("stat_run_end");
    write_level_case(dir, c.cards, 1.0f);
    dirs.push_back(dir);
    runs.push_back(std::async(std::launch::async, [dir] { return run_tav({"basin.tavcards"}, dir); }));
  }
  for (std::size_t k = 0; k < dirs.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    const ProcessResult r = runs[k].get();
    ASSERT_EQ(r.status, 0) << r.out;
    for (const std::string& w : cases[k].words) {
      if (w[0] == '!')
        EXPECT_EQ(r.out.find(w.substr(1)), std::string::npos) << w << "\n" << r.out;
      else
        EXPECT_NE(r.out.find(w), std::string::npos) << w << "\n" << r.out;
    }
    // Every cell wet at every sample of the period: the hydroperiod of the period that
    // ends with the run is 1 in every cell.
    const H5View d = h5_dataset(stat_file(dirs[k]), "Simulation/Hydroperiod");
    const std::vector<double> times = numbers(d.at("times"));
    EXPECT_EQ(times, cases[k].times);
    for (double x : numbers(d.at("values" + std::to_string(times.size())))) EXPECT_NEAR(x, 1.0, 1e-6);
  }
}

// The shipped examples keep flow statistics: every dataset of the catalogue on the
// Cartesian grid, without the grid-quality and Courant datasets on the mesh, in the
// catalogue's units. Both basins stay at rest at level 0: every position, the mesh
// nodes on the boundary included, shows a level of 0 and a hydroperiod of 1.
TEST(StatRun, the_shipped_examples_write_every_flow_dataset_of_their_grid) {
  STAT_NEED_H5PY();
  struct Case {
    std::string name;
    std::size_t count;
  };
  for (const Case& c : {Case{"closed_basin", 33}, Case{"closed_basin_mesh", 26}}) {
    const fs::path dir = shipped_example(c.name, "stat_" + c.name);
    const ProcessResult r = run_tav({c.name + ".tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    const fs::path file = dir / (c.name + "_stat.h5");
    const std::vector<std::string> names = dataset_names(file);
    EXPECT_EQ(names.size(), c.count) << c.name;
    const bool mesh = c.count == 26;
    std::vector<std::string> paths;
    for (const StatDataset& d : STAT_CATALOGUE()) {
      if (d.group != StatGroup::FLOW || (mesh && d.no_polygons)) continue;
      const std::string p = "Simulation/" + std::string(d.name);
      EXPECT_NE(std::find(names.begin(), names.end(), p), names.end()) << c.name << " " << p;
      paths.push_back(p);
    }
    const std::vector<H5View> views = h5_datasets(file, paths);
    for (std::size_t k = 0; k < paths.size(); ++k) {
      const StatDataset* d = nullptr;
      for (const StatDataset& e : STAT_CATALOGUE())
        if ("Simulation/" + std::string(e.name) == paths[k]) d = &e;
      EXPECT_EQ(views[k].at("attr.DatasetUnits"), std::string(d->unit)) << paths[k];
      EXPECT_EQ(numbers(views[k].at("times")), (std::vector<double>{0.0, 1.0, 2.0})) << paths[k];
      if (paths[k] == "Simulation/Hydroperiod" || paths[k] == "Simulation/Water_Elevation_Min") {
        const double expected = paths[k] == "Simulation/Hydroperiod" ? 1.0 : 0.0;
        for (int step = 1; step <= 3; ++step)
          for (double x : numbers(views[k].at("values" + std::to_string(step))))
            EXPECT_NEAR(x, expected, 1e-6) << c.name << " " << paths[k];
      }
      const std::string shape = views[k].at("shape");
      EXPECT_EQ(shape.ends_with(",2") && std::count(shape.begin(), shape.end(), ',') == 2, d->y != nullptr) << paths[k];
    }
  }
}

namespace {

const std::string COMMON = "HYDRO_TIMESTEP 60 sec\nSTARTING_DATE_TIME 2000-01-01 00:00:00\n";
// Writes at 0 and 1.5 h: a hot start at 1 h lies inside the second period.
const std::string WINDOW = "FLOW_STATISTICS 0 1.5 1\n";

// The 10 x 10 basin of 1 km cells from a tilted level at rest, whose seiche moves
// through the first hours, with the given cards.
fs::path seiche_case(const std::string& tag, const std::string& cards) {
  const fs::path dir = scratch_dir(tag);
  write_file(dir / "ic.dat", hot_test::tilt_dat(10, 10, 0.1f));
  hot_test::write_case(dir, COMMON + "INITIAL_CONDITION_FILE ic.dat\n" + cards, 10, 10, 1000.0);
  return dir;
}

// The seiche run to 1 h with a hot start there.
fs::path first_run(const std::string& tag, const std::string& cards) {
  const fs::path dir = seiche_case(tag, "DURATION_RUN 1 hrs\nHOT_START_TIME 1\n" + cards);
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  return dir;
}

// The card file of the run continued from `ic` to `end` hours.
void continue_from(const fs::path& dir, const std::string& ic, const std::string& end, const std::string& cards) {
  hot_test::write_case(dir, COMMON + "INITIAL_CONDITION_FILE " + ic + "\nDURATION_RUN " + end + " hrs\n" + cards,
                       10, 10, 1000.0);
}

}  // namespace

// 0-3 h in one run against a run with a hot start at 1 h and a run continued from it
// to 3 h: the hot start carries the sums, extremes and sample count of the period in
// progress, so the write at 1.5 h of the continued run holds the whole period 0-1.5 h.
// A first run that went on past its hot start (to 2.2 h, its levels written to 2 h, its
// statistics at 1.5 h) leaves the continued run to take the samples from 1 h on again
// and to write only the period at 3 h. Every dataset equals that of the run in one go
// within 1e-5 of its largest value, each period written once.
TEST(StatHotStart, statistics_continued_across_a_hot_start_equal_those_of_one_run) {
  STAT_NEED_H5PY();
  const std::string cards = WINDOW + "TIME_LIST_1 1 0 3 0.25\nWSE_OUT_TIMES_LIST 1\n";
  const fs::path whole = seiche_case("stat_whole", "DURATION_RUN 3 hrs\n" + cards);
  const ProcessResult a = run_tav({"basin.tavcards"}, whole);
  ASSERT_EQ(a.status, 0) << a.out;
  const std::vector<std::string> names = dataset_names(stat_file(whole));
  ASSERT_EQ(names.size(), 33u);
  const std::vector<H5View> one = h5_datasets(stat_file(whole), names);
  const std::vector<double> times = {0.0, 1.5, 3.0};

  for (const char* first_end : {"1", "2.2"}) {
    SCOPED_TRACE(std::string("first run to ") + first_end + " h");
    const fs::path split = seiche_case("stat_split", "DURATION_RUN " + std::string(first_end) +
                                                         " hrs\nHOT_START_TIME 1\n" + cards);
    const ProcessResult b = run_tav({"basin.tavcards"}, split);
    ASSERT_EQ(b.status, 0) << b.out;
    continue_from(split, "basin_Hot_Start.h5", "3", cards);
    const ProcessResult c = run_tav({"basin.tavcards"}, split);
    ASSERT_EQ(c.status, 0) << c.out;
    // The write at 0 h closed its period; the 60 steps of the first hour followed.
    EXPECT_NE(c.out.find(" Read Flow statistics in progress: 60 samples\n"), std::string::npos) << c.out;
    EXPECT_EQ(c.out.find("statistics restart"), std::string::npos) << c.out;

    EXPECT_EQ(dataset_names(stat_file(split)), names);
    const std::vector<H5View> two = h5_datasets(stat_file(split), names);
    for (std::size_t k = 0; k < names.size(); ++k) {
      EXPECT_EQ(numbers(one[k].at("times")), times) << names[k];
      EXPECT_EQ(numbers(two[k].at("times")), times) << names[k];
      for (const char* step : {"values2", "values3"}) {
        const std::vector<double> x = numbers(one[k].at(step)), y = numbers(two[k].at(step));
        ASSERT_EQ(x.size(), y.size()) << names[k];
        const double tol = 1e-5 * hot_test::largest_magnitude(x);
        for (std::size_t p = 0; p < x.size(); ++p)
          EXPECT_LE(std::fabs(x[p] - y[p]), tol) << names[k] << " " << step << " " << p;
      }
    }
    // The seiche moves, every cell stays wet: the comparison shows something.
    const auto at = [&](const std::string& n) {
      return numbers(two[std::find(names.begin(), names.end(), n) - names.begin()].at("values3"));
    };
    EXPECT_GT(hot_test::largest_magnitude(at("Simulation/Current_Velocity_Max_Mag")), 1e-3);
    for (double h : at("Simulation/Hydroperiod")) EXPECT_NEAR(h, 1.0, 1e-6);
  }
}

// A hot-start file without statistics in progress, or written with another window,
// is still read: the statistics restart at the start time with a warning. A file of
// another kind (here a level written elsewhere) has none to go on with, and the run's
// statistics begin without a word.
TEST(StatHotStart, a_file_without_statistics_or_of_another_window_restarts_them_with_a_warning) {
  STAT_NEED_H5PY();
  struct Case {
    std::string what, first_cards, cards;
    std::string line;  // expected on the screen; empty: no word of a restart
  };
  const std::vector<Case> cases = {
      {"no statistics in the file", "", WINDOW, "  The file holds no Flow statistics in progress\n"},
      {"another window", WINDOW, "FLOW_STATISTICS 0 2 1\n",
       "  The statistics window differs from the one the file was written with\n"},
      {"a file of another kind", "", WINDOW, ""},
  };
  for (const Case& c : cases) {
    const fs::path dir = first_run("stat_restart", c.first_cards);
    std::string ic = "basin_Hot_Start.h5";
    if (c.line.empty()) {
      ic = "level.h5";
      std::string level = "0";
      for (int k = 1; k < 100; ++k) level += ",0";
      hot_test::make_ic(dir / ic, {"Water_Elevation=" + level});
    }
    continue_from(dir, ic, "2", c.cards);
    CapturedMessages cap;
    auto m = hot_test::prestart_case(dir);
    const std::string screen = cap.screen();
    if (c.line.empty()) {
      EXPECT_EQ(screen.find("statistics restart"), std::string::npos) << c.what << screen;
    } else {
      EXPECT_NE(screen.find("WARNING: Flow statistics restart at      1.000 hrs:\n" + c.line), std::string::npos)
          << c.what << screen;
      EXPECT_NE(screen.find("  Initial condition file: "), std::string::npos) << c.what << screen;
    }
    const STAT_DEF& s = m->stat;
    EXPECT_FALSE(s.FLOWCONT) << c.what;
    EXPECT_EQ(s.NSTATFLOW, 0) << c.what;
    for (int i = 1; i <= m->geo.NCELLS; ++i) {
      EXPECT_EQ(s.ETAMAX(i), -1.0e20f) << c.what;
      EXPECT_EQ(s.UVMAX(i), 0.0f) << c.what;
      EXPECT_EQ(s.HYDPER(i), 0.0f) << c.what;
    }
  }
}
