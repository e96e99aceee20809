// A run split by a hot start against the same span in one run, through the program, on
// the shipped channel (a river at the upper end, the M2 tide at the mouth) with every
// output it writes, flow statistics and rain from a record file of hourly rates.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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
