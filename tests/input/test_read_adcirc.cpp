// ADCIRC parent outputs: water levels and velocities one output time per call, the
// large-velocity warning, and the faults of short, malformed and exhausted files.
#include <regex>

#include "input/read_adcirc.h"
#include "reader_test_helpers.h"

using namespace reader_test;

namespace {

// The header promises 2 output times for 3 nodes, 3600 s apart. The second record puts two pairs
// on one line and ends it with a carriage return, so a reader that took one pair per line would
// lose node 2.
const std::string kFort63 =
    "parent run title\n"
    "     2      3   3600.0   10   1\n"
    "3600.0 2\n"
    "1 0.25\n"
    "2 -99999.0\n"
    "3 0.31\n"
    "7200.0 4\n"
    "1 0.5 2 0.6\r\n"
    "3 0.7\n";

// The words after the third velocity pair check that a node line is read only as far as its two
// components.
const std::string kFort64 =
    "parent run title\n"
    "1 3 1800.0 5 2\n"
    "1800.0 1\n"
    "1 0.1 -0.2\n"
    "2 5.5 0.0\n"
    "3 5.0 -5.0 extra values ignored\n";

}  // namespace

// The calls share one ADCIRC_OUTPUT, which carries the file position, so their order matters: the
// first takes the record at 3600 s, the second the one at 7200 s, and the third finds the file
// exhausted.
TEST(ReadAdcirc, fort63_levels_one_output_time_per_call_as_written) {
  const auto p = text_file("f63", "fort.63", kFort63);
  ADCIRC_OUTPUT f;
  int np = 0;
  OPEN_ADCIRC_OUTPUT(p.string(), 63, f, np);
  ASSERT_EQ(np, 3);
  float t = 0.0f;
  // A start value of -1 makes the later check for 0 show that the reader has set the status.
  int status = -1;
  Array1<float> eta;
  READSTEP63(f, np, t, eta, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(t, 3600.0f);
  // The -99999 comes back exactly as stored; the reader neither replaces nor rejects it.
  EXPECT_EQ((std::vector<float>{eta(1), eta(2), eta(3)}), (std::vector<float>{0.25f, -99999.0f, 0.31f}));
  // Pairs may share lines.
  READSTEP63(f, np, t, eta, status);
  EXPECT_EQ(t, 7200.0f);
  EXPECT_EQ((std::vector<float>{eta(1), eta(2), eta(3)}), (std::vector<float>{0.5f, 0.6f, 0.7f}));
  // Past the last output time.
  expect_stop([&] { READSTEP63(f, np, t, eta, status); },
              {"Could not read time stamp information in", "  ADCIRC fort.63 file", "timesec=", "ierr="},
              "after the last time");
}

TEST(ReadAdcirc, fort64_velocities_with_the_large_velocity_warning) {
  const auto p = text_file("f64", "fort.64", kFort64);
  ADCIRC_OUTPUT f;
  int np = 0;
  OPEN_ADCIRC_OUTPUT(p.string(), 64, f, np);
  ASSERT_EQ(np, 3);
  // Capturing begins before the read, because the warning is written while the velocities are
  // being read.
  CapturedMessages cap;
  float t = 0.0f;
  int status = -1;
  Array1<float> u, v;
  READSTEP64(f, np, t, u, v, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(t, 1800.0f);
  EXPECT_EQ((std::vector<float>{u(1), u(2), u(3)}), (std::vector<float>{0.1f, 5.5f, 5.0f}));
  EXPECT_EQ((std::vector<float>{v(1), v(2), v(3)}), (std::vector<float>{-0.2f, 0.0f, -5.0f}));
  // Only node line 2 (5.5) exceeds 5; exactly 5 is no warning.
  const std::string s = cap.screen();
  // Runs of blanks are matched loosely, so the widths to which numbers are padded do not matter;
  // the node and its velocity do.
  const std::regex warn("WARNING: Large velocities found in\n  ADCIRC fort.64 file\n +k= +2\n +un\\(k\\)= +5\\.5");
  EXPECT_TRUE(std::regex_search(s, warn)) << s;
  // Equal first and last positions mean that the phrase occurs once. Two missing results would be
  // equal as well, but the check above has already ruled that out.
  EXPECT_EQ(s.find("Large velocities"), s.rfind("Large velocities")) << s;
  EXPECT_NE(cap.diag_file().find("Large velocities found in"), std::string::npos);
}

TEST(ReadAdcirc, faults_stop_naming_the_file) {
  struct Case {
    std::string text;
    int kind;
    std::vector<std::string> msg;
  };
  const Case cases[] = {
      {"title\n1 3 3600 1 1\n3600.0 1\n1 0.2\n2 0.3\n3\n", 63,
       {"Could not read water level data in", "at the end of the file"}},
      {"title\n1 3 3600 1 1\n3600.0 1\n1 0.2\n", 63, {"Invalid number of nodes in"}},
      {"title\n1 3 3600 1 1\n3600.0 1\n1 0.2\n2 x\n3 0.4\n", 63, {"Could not read water level data in", "at line +5\\n"}},
      {"title\n1 2 60 1 2\n60.0 1\n1 0.1 0.2\n2 0.1 y\n", 64,
       {"Could not read velocity data in", "  ADCIRC fort.64 file", "k= +2\\n", "ierr= +1\\n"}},
      {"title\n1 0 60 1 2\n", 64, {"Invalid number of nodes in"}},
      {"title\n1 -5 60 1 2\n60.0\n", 63, {"Invalid number of nodes in"}},
      {"title\n", 63, {"Could not read header information in"}},
      {"title\n1 2000000000 60 1 1\n60.0 1\n1 0.1\n", 63, {"Invalid number of nodes in"}},
      // Header and records that disagree.
      {"title\n0 1 60 1 1\n60.0 1\n1 0.1\n", 63, {"Invalid header information in", "Output times: 0"}},
      {"title\n1 1 -60 1 1\n60.0 1\n1 0.1\n", 63, {"Invalid header information in", "interval: -60"}},
      {"title\n2 2 60 1 1\n60.0 1\n1 0.1\n1 0.2\n", 63,
       {"Node numbers out of order in", "Node 1 where node 2 is due", "at line +5"}},
      {"title\n2 2 60 1 2\n60.0 1\n2 0.1 0.1\n1 0.2 0.2\n", 64, {"Node numbers out of order in", "Node 2 where"}},
  };
  for (const auto& c : cases) {
    const auto p = text_file("adbad", c.kind == 63 ? "fort.63" : "fort.64", c.text);
    // Opening and reading run inside one guarded call, so a case passes whichever of the two
    // stops, and the handle is new for each case.
    const Stop s = stop_of([&] {
      ADCIRC_OUTPUT f;
      int np = 0;
      OPEN_ADCIRC_OUTPUT(p.string(), c.kind, f, np);
      float t = 0.0f;
      int status = 0;
      Array1<float> a, b;
      if (c.kind == 63)
        READSTEP63(f, np, t, a, status);
      else
        READSTEP64(f, np, t, a, b, status);
    });
    EXPECT_TRUE(s.stopped) << c.text;
    EXPECT_EQ(s.status, 1) << c.text;
    EXPECT_NE(s.screen.find(p.string()), std::string::npos) << c.text << s.screen;
    for (const auto& m : c.msg) EXPECT_TRUE(std::regex_search(s.screen, std::regex(m))) << c.text << "\n" << s.screen;
  }
}

// Output times must follow each other by the interval of the header, and there are as
// many of them as it declares.
TEST(ReadAdcirc, output_times_follow_the_header) {
  struct Case {
    std::string text;
    std::vector<std::string> msg;
  };
  const Case cases[] = {
      {"title\n3 1 60 1 1\n60 1\n1 0.1\n60 2\n1 0.2\n",
       {"Output times do not follow the interval of the header in", "Interval: 60 s; from 60 s to 60 s", "line +5"}},
      {"title\n3 1 60 1 1\n60 1\n1 0.1\n30 2\n1 0.2\n", {"Output times do not follow the interval", "to 30 s"}},
      {"title\n1 1 60 1 1\n60 1\n1 0.1\n120 2\n1 0.2\n",
       {"More output times than its header declares in", "Output times in the header: 1, read: 1"}},
      {"title\n3 1 60 1 1\n60 1\n1 0.1\n120 2\n1 0.2\n",
       {"Could not read time stamp information in", "read: 2 \\(the file ends before its last output time\\)"}},
  };
  for (const Case& c : cases) {
    const auto p = text_file("adseq", "fort.63", c.text);
    const Stop s = stop_of([&] {
      ADCIRC_OUTPUT f;
      int np = 0;
      OPEN_ADCIRC_OUTPUT(p.string(), 63, f, np);
      float t = 0.0f;
      int status = 0;
      Array1<float> a;
      // Three calls reach the fault in each case: the second call stops in the first three cases,
      // the third call in the last.
      for (int k = 0; k < 3; ++k) READSTEP63(f, np, t, a, status);
    });
    EXPECT_TRUE(s.stopped) << c.text;
    EXPECT_NE(s.screen.find(p.string()), std::string::npos) << c.text << s.screen;
    for (const auto& m : c.msg) EXPECT_TRUE(std::regex_search(s.screen, std::regex(m))) << c.text << "\n" << s.screen;
  }
}
