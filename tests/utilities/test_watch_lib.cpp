/*
 * Checks named stopwatches that add up wall-clock and processor time over repeated intervals.
 * Starting a watch by name enters it in a table held by the model, and stopping it adds the
 * interval to its totals; the table can then be printed or destroyed. Timings are compared with
 * clocks read around the watch, while names, faults and printed text are compared exactly. Misuse
 * either warns and carries on or ends in RunStop, depending on whether the watch was ever started.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <thread>

#include "model/model.h"
#include "support/test_support.h"
#include "utilities/watch_lib.h"

namespace {

Model fresh_watches() {
  Model m;
  WATCH_DEFAULT(m.watch);
  WATCH_INIT(m.watch);
  return m;
}

// The steady clock cannot be set back, so a change of the system time does not disturb the
// reference.
double steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Burns processor time for about `secs`, measured by the C library's clock.
void burn(double secs) {
  // std::clock counts processor time, so time spent waiting does not shorten the work done here.
  const std::clock_t c0 = std::clock();
  volatile double x = 1.0;
  while (static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC < secs) x = x * 1.0000001 + 1e-9;
}

}  // namespace

TEST(Stopwatches, totals_are_the_sums_of_the_intervals) {
  CapturedMessages cap;
  Model m = fresh_watches();
  double outer = 0.0, cpu_ref = 0.0;
  for (int pass = 0; pass < 2; ++pass) {
    // The reference readings enclose the start and the stop, which makes their difference an upper
    // bound for the watch.
    const double w0 = steady_seconds();
    const std::clock_t c0 = std::clock();
    EXPECT_EQ(WATCH_START(m.watch, "solve"), 1);
    // Sleeping adds wall time but almost no processor time, so the two totals must come out
    // different.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    burn(0.02);
    WATCH_STOP(m.watch, "solve");
    cpu_ref += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    outer += steady_seconds() - w0;
    // Time outside the watch does not count.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  const WATCH_TYPE& t = m.watch.WATCH(1);
  EXPECT_TRUE(t.active);
  EXPECT_FALSE(t.running);
  EXPECT_EQ(m.watch.NWATCH, 1);
  // Two intervals of at least 50 ms each; the wall clock is read to the millisecond.
  EXPECT_GE(t.clocktotal, 0.1 - 0.004);
  // Two intervals with two readings each, every one off by up to 1 ms, make up the 4 ms allowed.
  EXPECT_LE(t.clocktotal, outer + 0.004);
  EXPECT_GE(t.cputotal, 0.04 - 0.002);
  EXPECT_NEAR(t.cputotal, cpu_ref, 0.01);
  EXPECT_EQ(cap.screen(), "");
}

TEST(Stopwatches, starting_a_running_watch_warns_and_keeps_the_first_start) {
  CapturedMessages cap;
  Model m = fresh_watches();
  WATCH_START(m.watch, "io");
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  EXPECT_EQ(WATCH_START(m.watch, "io"), 1);
  // With an empty name the watch is chosen by its index, counted from 1. The stop directly follows
  // the second start, so a total of about 40 ms is possible only if the first start was kept.
  WATCH_STOP(m.watch, {}, 1);
  EXPECT_GE(m.watch.WATCH(1).clocktotal, 0.04 - 0.002);
  const std::string want = "\nWARNING:  Trying to starts running watch:\nio\n\n";
  EXPECT_EQ(cap.screen(), want);
  EXPECT_EQ(cap.diag_file(), want);

  // A second stop adds nothing.
  cap.clear_screen();
  const double total = m.watch.WATCH(1).clocktotal;
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // A watch that has run before only warns here; stopping one that was never started ends the run.
  WATCH_STOP(m.watch, "io");
  EXPECT_EQ(m.watch.WATCH(1).clocktotal, total);
  EXPECT_EQ(cap.screen(), "\nWARNING:  Trying to stop a watch that is not running:\nio\n\n");
}

TEST(Stopwatches, names_are_compared_on_thirty_characters_without_trailing_blanks) {
  Model m = fresh_watches();
  // Looking up an unknown name enters it and returns the next free index, so the expected numbers
  // depend on the order of these calls.
  EXPECT_EQ(WATCH_NAME2INDEX(m.watch, "solve"), 1);
  EXPECT_EQ(WATCH_NAME2INDEX(m.watch, "flow"), 2);
  EXPECT_EQ(WATCH_NAME2INDEX(m.watch, "solve    "), 1);
  const std::string long30(30, 'w');
  // Only the first 30 characters count, so the names ending in A and B share one entry.
  EXPECT_EQ(WATCH_NAME2INDEX(m.watch, long30 + "A"), 3);
  EXPECT_EQ(WATCH_NAME2INDEX(m.watch, long30 + "B"), 3);
  EXPECT_EQ(WATCH_NAME2INDEX(m.watch, "Solve"), 4);
  EXPECT_EQ(m.watch.NWATCH, 4);
  // A table not created yet is created by its first use.
  Model fresh;
  WATCH_DEFAULT(fresh.watch);
  EXPECT_EQ(WATCH_START(fresh.watch, "a"), 1);
  EXPECT_EQ(fresh.watch.WATCH.size(), 50);
}

TEST(Stopwatches, faults_stop_the_run_with_their_message) {
  struct Case {
    std::function<void(Model&)> call;
    std::string message;
  };
  // A first stop by name reports index 1 because the lookup has just created that entry. When both
  // a name and an index are given, the index decides, as the case with 51 shows.
  const Case cases[] = {
      {[](Model& m) { WATCH_STOP(m.watch, "never"); }, "ERROR:  Trying to stop inactive watch:            1"},
      {[](Model& m) { WATCH_STOP(m.watch); }, "ERROR: Call to watch_stop requires a watch name or index"},
      {[](Model& m) { WATCH_STOP(m.watch, "never", 51); }, "ERROR:  Invalid watch index:           51  >          50"},
      {[](Model& m) { WATCH_STOP(m.watch, {}, 0); }, "ERROR:  Invalid watch index:            0  <           1"},
      {[](Model& m) { WATCH_STOP(m.watch, {}, -3); }, "ERROR:  Invalid watch index:           -3  <           1"},
      {[](Model& m) { WATCH_STOP(m.watch, {}, 7); }, "ERROR:  Trying to stop inactive watch:            7"},
      {[](Model& m) {
         // The table holds 50 watches, so the last pass of this loop is the one that fails.
         for (int i = 1; i <= 51; ++i) WATCH_NAME2INDEX(m.watch, "watch " + std::to_string(i));
       },
       "ERROR:  Maximum size of watches          50 exceeded"},
  };
  for (const auto& c : cases) {
    CapturedMessages cap;
    Model m = fresh_watches();
    EXPECT_THROW(c.call(m), RunStop) << c.message;
    EXPECT_EQ(cap.screen(), "\n" + c.message + "\n");
    EXPECT_EQ(cap.diag_file(), "\n" + c.message + "\n");
    EXPECT_LE(m.watch.NWATCH, 50);
  }
  // Stopping by a new name creates the watch before it refuses to stop it.
  CapturedMessages cap;
  Model m = fresh_watches();
  EXPECT_THROW(WATCH_STOP(m.watch, "new"), RunStop);
  EXPECT_EQ(m.watch.NWATCH, 1);
}

TEST(Stopwatches, table_and_settings_line_byte_for_byte) {
  CapturedMessages cap;
  Model m = fresh_watches();
  WATCH_OUTPUT(m.watch);
  const std::string head = " Watch Name                    Clock Time (sec)   CPU Time (sec)\n";
  EXPECT_EQ(cap.screen(), "\n" + head);

  cap.clear_screen();
  WATCH_NAME2INDEX(m.watch, "solve");
  WATCH_NAME2INDEX(m.watch, std::string(35, 'x'));
  // The totals are set by hand so that the printed digits do not depend on real timing.
  m.watch.WATCH(1).clocktotal = 12.5;
  m.watch.WATCH(1).cputotal = 0.25;
  m.watch.WATCH(2).clocktotal = 98765.43219;
  m.watch.WATCH(2).cputotal = 3.0;
  WATCH_OUTPUT(m.watch);
  // The name fills 30 columns, the clock time 10 and the processor time 16, both with four
  // decimals. The second name is cut from 35 characters to 30.
  const std::string row1 = " solve" + std::string(25, ' ') + "   12.5000" + std::string(6, ' ') + "    0.2500\n";
  const std::string row2 = " " + std::string(30, 'x') + "98765.4322" + std::string(6, ' ') + "    3.0000\n";
  EXPECT_EQ(cap.screen(), "\n" + head + row1 + row2);
  // Clearing the screen capture leaves the diagnostic text in place, so that still holds the
  // first, empty table as well.
  EXPECT_EQ(cap.diag_file(), "\n" + head + "\n" + head + row1 + row2);

  cap.clear_screen();
  WATCH_PRINT(m.watch);
  EXPECT_EQ(cap.screen(), "Watches                         ON\n");

  WATCH_DESTROY(m.watch);
  // Destroying resets the count along with the table, so the output below prints its heading and
  // no rows.
  EXPECT_EQ(m.watch.NWATCH, 0);
  EXPECT_FALSE(m.watch.WATCH.allocated());
  cap.clear_screen();
  WATCH_OUTPUT(m.watch);
  EXPECT_EQ(cap.screen(), "\n" + head);
}
