// Statistics through the program: the statistics file of a basin at rest, the datasets
// of the shipped Cartesian and mesh examples, and the read-back of a continued run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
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

// With 700 s steps no step before 7 h ends on a whole hour.
TEST(StatRun, steps_that_miss_the_hour_write_at_the_first_step_end_on_one) {
  STAT_NEED_H5PY();
  const fs::path dir = scratch_dir("stat_700");
  write_level_case(dir, "FLOW_STATISTICS 0 1 1\nHYDRO_TIMESTEP 700 sec\nDURATION_RUN 7 hrs\n", 1.0f);
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const H5View d = h5_dataset(stat_file(dir), "Simulation/Hydroperiod");
  EXPECT_EQ(numbers(d.at("times")), (std::vector<double>{0.0, 7.0}));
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

// The 10 x 10 basin of 1 km cells from a tilted level at rest, whose seiche moves
// through the first hour; run to 1 h with a hot start there and the given cards.
fs::path first_run(const std::string& tag, const std::string& cards) {
  const fs::path dir = scratch_dir(tag);
  write_file(dir / "ic.dat", hot_test::tilt_dat(10, 10, 0.1f));
  hot_test::write_case(dir, COMMON + "INITIAL_CONDITION_FILE ic.dat\nDURATION_RUN 1 hrs\nHOT_START_TIME 1\n" + cards,
                       10, 10, 1000.0);
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  return dir;
}

// The run continued from the hot start at 1 h, through the set-up only.
std::unique_ptr<Model> continued(const fs::path& dir, const std::string& cards) {
  hot_test::write_case(dir, COMMON + "INITIAL_CONDITION_FILE Hot_Start.h5\nDURATION_RUN 2 hrs\n" + cards, 10, 10,
                       1000.0);
  return hot_test::prestart_case(dir);
}

}  // namespace

// A run that kept flow statistics from 0.25 h (writes at 0.25, 0.5, 0.75 and 1 h),
// continued at 1 h inside the global window of 0 to 2 h: the accumulators the
// read-back restores equal the first time step of their datasets; the others start
// from their set-up values. The continued run then appends its write at 2 h, whose
// maxima are at least those it started from.
TEST(StatReadBack, a_continued_run_restores_the_first_written_step) {
  STAT_NEED_H5PY();
  const fs::path dir = first_run("stat_readback", "FLOW_STATISTICS 0.25 0.5 1\n");
  const fs::path file = stat_file(dir);
  CapturedMessages cap;
  auto m = continued(dir, "GLOBAL_STATISTICS 0 2 1\n");
  const STAT_DEF& s = m->stat;
  EXPECT_EQ(cap.screen().find("statistics file"), std::string::npos) << cap.screen();

  std::vector<std::string> names;
  std::vector<std::string> paths;
  for (const StatDataset& d : STAT_CATALOGUE())
    if (d.readback > 0 && d.group == StatGroup::FLOW) {
      names.push_back(std::string(d.name));
      paths.push_back("Simulation/" + names.back());
    }
  ASSERT_EQ(names.size(), 8u);
  const std::vector<H5View> views = h5_datasets(file, paths);
  const GEO_DEF& g = m->geo;
  bool steps_differ = false;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const StatDataset* d = nullptr;
    for (const StatDataset& e : STAT_CATALOGUE())
      if (e.name == names[k]) d = &e;
    EXPECT_EQ(numbers(views[k].at("times")), (std::vector<double>{0.25, 0.5, 0.75, 1.0})) << names[k];
    const StatStep first{numbers(views[k].at("values1"))}, second{numbers(views[k].at("values2"))};
    steps_differ = steps_differ || first.v != second.v;
    for (int p = 1; p <= g.NCELLSFULL; ++p) {
      const int i = g.IDMAP(p);
      if (d->y) {
        EXPECT_EQ((s.*(d->x))(i), first.x(p)) << names[k] << " " << p;
        EXPECT_EQ((s.*(d->y))(i), first.y(p)) << names[k] << " " << p;
      } else {
        EXPECT_EQ((s.*(d->x))(i), first.at(p)) << names[k] << " " << p;
      }
    }
  }
  EXPECT_TRUE(steps_differ);
  // The seiche moves: the restored maximum speed is no set-up value.
  double top = 0.0;
  for (int i = 1; i <= g.NCELLS; ++i) top = std::max(top, static_cast<double>(s.UVMAX(i)));
  EXPECT_GT(top, 1e-4);
  for (int i = 1; i <= g.NCELLS; ++i) {
    EXPECT_EQ(s.ETAMIN(i), 1.0e20f);
    EXPECT_EQ(s.ETAMEAN(i), 0.0f);
    EXPECT_EQ(s.TUVMAX(i), 0.0f);
  }

  // Through the program: the continued run appends at 2 h.
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const H5View mag = h5_dataset(file, "Simulation/Current_Velocity_Max_Mag");
  EXPECT_EQ(numbers(mag.at("times")), (std::vector<double>{0.25, 0.5, 0.75, 1.0, 2.0}));
  const StatStep at_start{numbers(mag.at("values1"))}, at_end{numbers(mag.at("values5"))};
  for (int p = 1; p <= g.NCELLSFULL; ++p) EXPECT_GE(at_end.at(p), at_start.at(p)) << p;
}

// Without a statistics file, or with one of another simulation label, the continued
// run warns and starts from the set-up values; outside the global window it reads
// nothing and says nothing.
TEST(StatReadBack, a_missing_file_or_another_label_warns_and_starts_afresh) {
  STAT_NEED_H5PY();
  struct Case {
    std::string what, first_cards, cards;
    std::vector<std::string> lines;  // expected on the screen; none: no word of the statistics file
  };
  const std::vector<Case> cases = {
      {"no file", "", "GLOBAL_STATISTICS 0 2 1\n", {"WARNING: Could not open simulation statistics file:\n", "basin_stat.h5\n"}},
      {"other label",
       "FLOW_STATISTICS 0.25 0.5 1\n",
       "GLOBAL_STATISTICS 0 2 1\nSIMULATION_LABEL Other\n",
       {"WARNING: Invalid dataset in simulation statistics file:\n", "basin_stat.h5\n  Path:\nOther\n"}},
      // The window's end counts as inside it.
      {"end of the window",
       "",
       "GLOBAL_STATISTICS 0 1 1\n",
       {"WARNING: Could not open simulation statistics file:\n", "basin_stat.h5\n"}},
      {"outside the window", "FLOW_STATISTICS 0.25 0.5 1\n", "GLOBAL_STATISTICS 0 0.5 1\n", {}},
  };
  for (const Case& c : cases) {
    const fs::path dir = first_run("stat_warn", c.first_cards);
    CapturedMessages cap;
    auto m = continued(dir, c.cards);
    const std::string screen = cap.screen();
    if (c.lines.empty()) {
      EXPECT_EQ(screen.find("statistics file"), std::string::npos) << c.what << screen;
    }
    for (const std::string& l : c.lines) EXPECT_NE(screen.find(l), std::string::npos) << c.what << screen;
    const STAT_DEF& s = m->stat;
    for (int i = 1; i <= m->geo.NCELLS; ++i) {
      EXPECT_EQ(s.ETAMAX(i), -1.0e20f) << c.what;
      EXPECT_EQ(s.UVMAX(i), 0.0f) << c.what;
      EXPECT_EQ(s.HYDPER(i), 0.0f) << c.what;
    }
  }
}
