/*
 * Checks the program's banners and run summary character for character, so a changed blank or
 * column width fails here. The functions that return lines are compared as one joined string;
 * PRINT_HEADER and SIM_START_PRINT write for themselves, so their screen text and diagnostic file
 * are captured and compared. What is printed depends on the Model passed in, mainly noptset and
 * FLOWFLAG, and several tests change one field of the same Model between calls to show which field
 * decides.
 */
#include <gtest/gtest.h>

#include "main/banners.h"
#include "model/model.h"
#include "steering/steering.h"
#include "support/test_support.h"

namespace {

// Ends every line with a newline, the last included, so an empty element shows as a bare "\n" in
// the expected texts.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

const std::string STARS58 = " **********************************************************\n";

// STEERING_DEFAULT runs before the fields are set, so the values given here stand. FLOWFLAG
// follows noptset: on from 2 upward. INPUTVERSION is left alone, which is why summaries of an
// unchanged Model expect 0.00.
Model flow_run(int noptset) {
  Model m;
  STEERING_DEFAULT(m);
  m.tav.noptset = noptset;
  m.tav.FLOWFLAG = noptset >= 2;
  m.tav.FLOWPATH = "/runs/bay/";
  m.tav.FLOWFILE = "/runs/bay/bay.tavcards";
  m.tav.WAVEPATH = "/runs/bay/waves/";
  m.tav.WAVEFILE = "bay.sim";
  return m;
}

}  // namespace

TEST(Banners, start_up_banner_of_a_release_and_of_a_test_build) {
  Model m;
  const std::string release = joined(header_lines(m));
  // The 1 is the newline of the empty first line, which comes before the row of stars.
  EXPECT_EQ(release.substr(0, 1 + STARS58.size()), "\n" + STARS58);
  const std::string tail = "           TAV2D, Version  5.00.02 RELEASE\n"
                           "               Last updated - 02/23/2017\n" +
                           STARS58 + "\n";
  EXPECT_EQ(release.substr(release.size() - tail.size()), tail);
  // Three title lines of 56 columns between the frame and the version line.
  const std::vector<std::string> lines = header_lines(m);
  // An ASSERT, not an EXPECT: the loop below indexes up to 4 and must not run on a shorter vector.
  ASSERT_EQ(lines.size(), 9u);
  for (int k = 2; k <= 4; ++k) EXPECT_EQ(lines[k].size(), 56u) << lines[k];

  // Version 5.1 prints with two decimals and the revision follows after a point: 5.1 and 12 give
  // 5.10.12. With the flag off, the testing notice takes the place of the date line.
  m.tav.RELEASEFLAG = false;
  m.tav.VERSION = 5.1f;
  m.tav.REVISION = 12;
  const std::vector<std::string> beta = header_lines(m);
  EXPECT_EQ(beta[5], "           TAV2D, Version  5.10.12 BETA");
  EXPECT_EQ(beta[6], "          This version is for testing purposes only!    ");
}

TEST(Banners, start_up_banner_starts_the_diagnostic_file_anew) {
  CapturedMessages cap;
  write_file(cap.dir() / "TAV_DIAG.txt", "an earlier run\n");
  Model m;
  PRINT_HEADER(m);
  EXPECT_EQ(cap.diag_file(), joined(header_lines(m)));
  EXPECT_EQ(cap.screen(), joined(header_lines(m)));
}

TEST(Banners, start_and_end_banners) {
  // The 60 and the closing 250 appear nowhere in the banner, which stops at whole seconds.
  const DateTimeValues at = {2015, 6, 30, 60, 12, 5, 9, 250};
  EXPECT_EQ(joined(sim_start_lines(at)),
            "\n*************************\n  START OF SIMULATION \n    2015-06-30 12:05:09\n"
            "*************************\n");
  Model m = flow_run(2);
  m.time.RUN_DURATION_SEC = 7200.0f;
  // 3725.5 s is 3600 + 120 + 5.5, so 1 hrs, 2 min, 5.500 s. The speed is simulated time over clock
  // time: 7200 / 3725.5 = 1.93.
  EXPECT_EQ(joined(sim_end_lines(m, at, 3725.5, 59.25)),
            "\n*********************************\n  END OF SIMULATION \n    2015-06-30 12:05:09\n"
            "  - Clock time: 1 hrs, 2 min,   5.500 s\n"
            "  - Computational Speed:     1.93\n"
            "  - CPU time:    59.250 s\n"
            "*********************************\n");
  // 200 hours in 2 s of clock: the speed takes the columns it needs.
  m.time.RUN_DURATION_SEC = 720000.0f;
  EXPECT_NE(joined(sim_end_lines(m, at, 2.0, 2.0)).find("\n  - Computational Speed: 360000.00\n"), std::string::npos);
  // A run of the wave model alone has no speed line.
  m.tav.FLOWFLAG = false;
  // RUN_DURATION_SEC is still 720000, so it is FLOWFLAG that drops the speed line, not a missing
  // duration. A clock time of 10 s prints without hours and minutes.
  EXPECT_EQ(joined(sim_end_lines(m, at, 10.0, 2.0)),
            "\n*********************************\n  END OF SIMULATION \n    2015-06-30 12:05:09\n"
            "  - Clock time:  10.000 s\n"
            "  - CPU time:     2.000 s\n"
            "*********************************\n");
}

TEST(Banners, start_banner_records_the_start_of_the_clock_and_the_simulation) {
  CapturedMessages cap;
  Model m;
  m.time.SIM_TIME_SEC_SP = 3600.0f;
  // The two readings bracket the call, so the recorded start can be checked without knowing the
  // time of day.
  const double before = TIME_JUL();
  SIM_START_PRINT(m);
  const double after = TIME_JUL();
  EXPECT_GE(m.time.CLOCK_AT_START, before);
  EXPECT_LE(m.time.CLOCK_AT_START, after);
  EXPECT_EQ(m.time.CLOCK_AT_REPORT, m.time.CLOCK_AT_START);
  EXPECT_EQ(m.time.SIM_TIME_AT_REPORT, 3600.0f);
  // The clock fields masked.
  std::string masked = cap.screen();
  // Every digit becomes 9, which still checks the width and separators of the date and time.
  for (char& c : masked)
    if (c >= '0' && c <= '9') c = '9';
  EXPECT_EQ(masked, "\n*************************\n  START OF SIMULATION \n    9999-99-99 99:99:99\n"
                    "*************************\n");
  EXPECT_EQ(cap.diag_file(), cap.screen());
}

TEST(Banners, run_summary_of_a_flow_run) {
  Model m = flow_run(2);
  // FLOWFILE holds the full path, yet the card file line shows only the name after FLOWPATH.
  EXPECT_EQ(joined(tav_print_lines(m)),
            "\nTAV-Flow Path:                  /runs/bay/\n"
            "TAV-Flow Card File:             bay.tavcards\n"
            "Input Version:                  0.00\n");
}

TEST(Banners, run_summary_of_a_coupled_run) {
  Model m = flow_run(3);
  m.tav.INPUTVERSION = 5.0f;
  // Seconds, printed in hours: 10800 / 3600 = 3.000.
  m.steer.STEER_INTERVAL = 10800.0f;
  m.steer.FLWAV_WSE = 3;
  m.steer.FLWAV_VEL = 0;
  m.steer.FLWAV_ZB = 2;
  EXPECT_EQ(joined(tav_print_lines(m)),
            "\nTAV-Flow Path:                  /runs/bay/\n"
            "TAV-Flow Card File:             bay.tavcards\n"
            "Input Version:                  5.00\n"
            "\nTAV-Wave Path:                  /runs/bay/waves/\n"
            "TAV-Wave Sim File:              bay.sim\n"
            "\nSteering Mode:                  ON\n"
            "Steering Interval:              3.000 hrs\n"
            "Wave-to-Flow Coupling:\n"
            "  Temporal Interpolation:       LINEAR\n"
            "\nWave-to-Flow Coupling:\n"
            "  Temporal Extrapolation: \n"
            "    Water Level: \n"
            "      wse(wave_time,wave_grid) = wse(flow_time,flow_grid) \n"
            "             + tide(wave_time) - tide(flow_time)\n"
            "    Current Velocities:\n"
            "      vel(wave_time,wave_grid) = 0.0\n"
            "    Bed Elevation: \n"
            "      zb(wave_time,wave_grid) = zb(start_time,wave_grid) \n"
            "           + zb(flow_time,flow_grid) - zb(start_time,flow_grid)\n");
  // Methods outside the known values print no formula.
  m.steer.FLWAV_WSE = 1;
  m.steer.FLWAV_VEL = 5;
  m.steer.FLWAV_ZB = 3;
  const std::string s = joined(tav_print_lines(m));
  // Water level method 1 still prints its formula, but without the tide line and without the blank
  // that ends the line under method 3.
  EXPECT_NE(s.find("    Water Level: \n      wse(wave_time,wave_grid) = wse(flow_time,flow_grid)\n"
                   "    Current Velocities:\n    Bed Elevation: \n"),
            std::string::npos);
  // The heading is 20 characters with its newline, so this shows that nothing follows it.
  EXPECT_EQ(s.substr(s.size() - 20), "    Bed Elevation: \n");
}

TEST(Banners, run_summary_of_a_run_with_wave_datasets) {
  Model m = flow_run(4);
  m.steer.WAVE_HEIGHT_PATH = "Datasets/Hs";
  m.steer.WAVE_PERIOD_PATH = "Datasets/Tp";
  m.steer.WAVE_DIRECTION_PATH = "Datasets/Dir";
  m.steer.WAVE_DISS_PATH = "Datasets/Diss";
  m.steer.WAVE_RSTRESS_PATH = "Datasets/Rs";
  EXPECT_EQ(joined(tav_print_lines(m)),
            "\nTAV-Flow Path:                  /runs/bay/\n"
            "TAV-Flow Card File:             bay.tavcards\n"
            "Input Version:                  0.00\n"
            "Wave Height Dataset:            Datasets/Hs\n"
            "Wave Period Dataset:            Datasets/Tp\n"
            "Wave Direction Dataset:         Datasets/Dir\n"
            "Wave Dissipation Dataset:       Datasets/Diss\n"
            "Radiation Stress Dataset:       Datasets/Rs\n");
  // Constant waves (mode 5): the flow part alone.
  m.tav.noptset = 5;
  // The four are the empty line, path, card file and version. The dataset paths are still set, so
  // the mode alone leaves them out.
  EXPECT_EQ(tav_print_lines(m).size(), 4u);
}
