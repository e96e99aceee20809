// XY-series and time-series files: layouts as written by hand and by the model's own
// writer, counts left open, reference dates, and the faults of short, malformed and
// missing files.
#include <cmath>
#include <regex>

#include "input/read_series.h"
#include "reader_test_helpers.h"
#include "utilities/time_lib.h"

using namespace reader_test;

// The first line gives the count, and after it the values form one stream taken two at a time, so
// a line break may fall inside a pair. The third layout, "0", "10 1", "12, 2 15", still gives (0,
// 10), (1, 12), (2, 15). Commas and carriage returns count as separators, and the quoted name may
// be absent.
TEST(ReadXys, pairs_read_as_one_stream_whatever_the_line_breaks) {
  const std::string layouts[] = {
      "XYS 1 3 \"river flow\"\n0 10\n1 12\n2 15\n",
      "XYS 1 3 \"river flow\"\r\n0 10 1 12 2 15\r\n\r\n",
      "XYS, 1, 3\n0\n10 1\n12, 2 15\nlines after the last pair are ignored\n",
  };
  for (const auto& text : layouts) {
    const auto p = text_file("xys", "flow.xys", text);
    // Starting from -1 shows that the count checked below was set by the reader.
    int n = -1;
    Array1<float> x, y;
    READ_XYS(p.string(), n, x, y);
    ASSERT_EQ(n, 3) << text;
    // The sizes are asserted rather than expected because the next lines index elements 1 to 3.
    ASSERT_EQ(x.size(), 3);
    EXPECT_EQ((std::vector<float>{x(1), x(2), x(3)}), (std::vector<float>{0, 1, 2})) << text;
    EXPECT_EQ((std::vector<float>{y(1), y(2), y(3)}), (std::vector<float>{10, 12, 15})) << text;
  }
}

TEST(ReadXys, zero_points_give_empty_arrays) {
  const auto p = text_file("xys0", "empty.xys", "XYS 1 0\nnot read\n");
  int n = -1;
  // The arrays go in with four elements, so a size of 0 afterwards shows that the reader replaced
  // the earlier allocation and did not just leave it alone.
  Array1<float> x(4), y(4);
  READ_XYS(p.string(), n, x, y);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(x.size(), 0);
  EXPECT_EQ(y.size(), 0);
}

TEST(ReadXys, faults_stop_naming_the_file) {
  struct Case {
    std::string text;
    // Regular expressions, all of which must be found in the screen text. In "at line +3" the plus
    // repeats the space before it, so the number may be padded to any width.
    std::vector<std::string> msg;
  };
  const Case cases[] = {
      {"XYS 1 3\n0 10\n1 12\n", {"Problem reading data in XYS file", "  at the end of the file"}},
      {"XYS 1 3\n0 10\n1 twelve\n2 15\n", {"Problem reading data in XYS file", "at line +3\n"}},
      {"XYS 1\n", {"Problem reading header of XYS file"}},
      {"XYS 1 2.5\n0 1\n", {"Problem reading header of XYS file"}},
      {"XYS 1 -4\n0 1\n", {"Problem reading header of XYS file", "Invalid number of points:"}},
      // A count far beyond the file is never used to size anything.
      {"XYS 1 2000000000\n0 1\n", {"Problem reading data in XYS file"}},
  };
  for (const auto& c : cases) {
    const auto p = text_file("xysbad", "bad.xys", c.text);
    int n = 0;
    Array1<float> x, y;
    const Stop s = stop_of([&] { READ_XYS(p.string(), n, x, y); });
    EXPECT_TRUE(s.stopped) << c.text;
    EXPECT_EQ(s.status, 1) << c.text;
    // The path is sought as plain text, since its dots, and backslashes on some platforms, would
    // have a special meaning in a regular expression.
    EXPECT_NE(s.screen.find(p.string()), std::string::npos) << c.text;
    for (const auto& t : c.msg) EXPECT_TRUE(std::regex_search(s.screen, std::regex(t))) << c.text << "\n" << s.screen;
  }
}

TEST(ReadSeries, a_missing_file_is_named_on_one_free_format_line) {
  const std::string name = (scratch_dir("nofile") / "absent.xys").string();
  int n = 0;
  Array1<float> x, y;
  const Stop s = stop_of([&] { READ_XYS(name, n, x, y); });
  EXPECT_EQ(s.status, 1);
  // The newline straight after the name makes the check fail if a long path is wrapped or padded.
  EXPECT_NE(s.screen.find(" Could not find file: " + name + "\n"), std::string::npos) << s.screen;
  std::string title, sname;
  int nc = 0, m = 0;
  double rt = 0.0;
  Array1<float> t;
  Array2<float> v;
  const Stop s2 = stop_of([&] { READ_TSD(name, title, sname, nc, m, rt, t, v); });
  EXPECT_EQ(s2.status, 1);
  EXPECT_NE(s2.screen.find("Could not find file: "), std::string::npos);
}

namespace {

// Five rows of a time and two values, as the writer puts them.
const std::string kRows =
    "  0.0  1.0  10.0\n"
    "  1.0  2.0  20.0\n"
    "  2.0  3.0  30.0\n"
    "  3.0  4.0  40.0\n"
    "  4.0  5.0  50.0\n";

// Receives everything READ_TSD returns. The column count in the file includes the time, but ncols
// does not: a header count of 3 gives ncols 2, with the times in t(row) and the values in v(row,
// column), both counted from 1.
struct Tsd {
  std::string title, name;
  int ncols = 0, m = 0;
  double reftime = 0.0;
  Array1<float> t;
  Array2<float> v;
};

// For texts that should read without error. It captures no stop, so the faulty texts below call
// the reader through stop_of instead.
Tsd read_tsd(const std::string& text) {
  const auto p = text_file("tsd", "series.tsd", text);
  Tsd r;
  READ_TSD(p.string(), r.title, r.name, r.ncols, r.m, r.reftime, r.t, r.v);
  return r;
}

}  // namespace

// A row count of 0 in the header leaves the number of rows to be found from the file, while the
// last layout states 5. Both ways must give the same series.
TEST(ReadTsd, rows_counted_and_read_with_and_without_the_title_line) {
  const std::string header = "\"Station 1\"  \"WSE\"       3       0  \"01/05/2010 13:02:09\"\n";
  const std::string files[] = {
      "TIME_SERIES\n" + header + kRows,
      header + kRows,
      "TIME_SERIES\r\n" + header + kRows + "\n\n   \n",  // blank trailing lines are no rows
      "TIME_SERIES\n\"Station 1\"  \"WSE\"       3       5  \"01/05/2010 13:02:09\"\n" + kRows,
  };
  for (const auto& text : files) {
    const Tsd r = read_tsd(text);
    EXPECT_EQ(r.title, "Station 1");
    EXPECT_EQ(r.name, "WSE");
    ASSERT_EQ(r.m, 5) << text;
    ASSERT_EQ(r.ncols, 2);
    // Row i holds time i - 1 and the values i and 10 i, so row 3 is 2, 3, 30. These small whole
    // numbers are exact in single precision, which allows comparison without a tolerance.
    for (int i = 1; i <= 5; ++i) {
      EXPECT_EQ(r.t(i), i - 1.0f);
      EXPECT_EQ(r.v(i, 1), static_cast<float>(i));
      EXPECT_EQ(r.v(i, 2), 10.0f * i);
    }
  }
}

TEST(ReadTsd, reference_date_in_either_layout_is_a_day_number_with_fraction) {
  // Day number of 5 January 2010: 40183 days after 1899-12-30 (2010-01-01 is 40179).
  const double want = 40183.0 + (13 * 3600 + 2 * 60 + 9) / 86400.0;
  // The two texts differ only in having one or two spaces between date and time. 13:02:09 is 46929
  // s, or about 0.54316 of a day. The tolerance of 1e-9 day is under 0.1 ms, whereas single
  // precision near 40183 has steps of 1/256 day, over five minutes.
  for (const std::string date : {"01/05/2010 13:02:09", "01/05/2010  13:02:09"}) {
    const Tsd r = read_tsd("TIME_SERIES\n\"T\" \"N\" 2 1 \"" + date + "\"\n0.5 7.0\n");
    EXPECT_NEAR(r.reftime, want, 1e-9) << date;
    EXPECT_EQ(r.m, 1);
    EXPECT_EQ(r.v(1, 1), 7.0f);
  }
  // Double precision keeps the second.
  EXPECT_NEAR(CALENDAR2JULIAN(2010, 1, 5, 13, 2, 10) - want, 1.0 / 86400.0, 1e-9);
}

// With the row count stated as 2, each row takes values until it has four, crossing lines if
// needed: "1.0 2.0" is completed by "3.0 4.0". The rest of that line is dropped and the next row
// starts on a new line.
TEST(ReadTsd, rows_may_continue_over_lines_and_text_after_a_row_is_ignored) {
  const Tsd r = read_tsd("\"T\" \"N\" 4 2 \"06/30/2021 00:00:00\"\n1.0 2.0\n3.0 4.0 comment\n2.0 5.0 6.0 7.0 x\n");
  ASSERT_EQ(r.m, 2);
  ASSERT_EQ(r.ncols, 3);
  EXPECT_EQ((std::vector<float>{r.t(1), r.v(1, 1), r.v(1, 2), r.v(1, 3)}), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ((std::vector<float>{r.t(2), r.v(2, 1), r.v(2, 2), r.v(2, 3)}), (std::vector<float>{2, 5, 6, 7}));
}

TEST(ReadTsd, faults_stop_with_the_file_and_line) {
  const std::string h2 = "TIME_SERIES\n\"T\" \"N\" 3 0 \"01/05/2010 13:02:09\"\n";
  struct Case {
    std::string text;
    std::vector<std::string> msg;
  };
  const Case cases[] = {
      {"", {"Problem reading file"}},
      {"TIME_SERIES\n\"T\" \"N\" 3\n", {"Problem reading header in TSD file"}},
      {"TIME_SERIES\n\"T\" \"N\" three 0 \"01/05/2010 13:02:09\"\n", {"Problem reading header in TSD file"}},
      {"TIME_SERIES\n\"T\" \"N\" 1 0 \"01/05/2010 13:02:09\"\n0\n",
       {"Invalid Number of Colums in TSD File", "  Must be equal or greater than 2"}},
      // A bad value in the fourth row of a file with two header lines is on line 6.
      {h2 + "0 1 2\n1 1 2\n2 1 2\n3 x 2\n4 1 2\n", {"Problem reading data in TSD file", "  at line +6\n"}},
      // A short last row and a row count beyond the file.
      {h2 + "0 1 2\n1 1\n", {"Problem reading data in TSD file"}},
      // Without a row count a row is a line: one short of a value would take the next
      // row's time, so it stops naming its own line.
      {h2 + "0 1 2\n1 1\n2 1 2\n3 1 2\n", {"Problem reading data in TSD file", "  at line +4\n", "fewer than 3 values"}},
      {h2 + "0 1 2\n1\n2 1 2\n3 1 2\n", {"  at line +4\n", "fewer than 3 values"}},
      {"\"T\" \"N\" 4 0 \"01/05/2010 13:02:09\"\n0 1 2 3\n1 1 2\n", {"  at line +3\n", "fewer than 4 values"}},
      {"\"T\" \"N\" 3 2000000000 \"01/05/2010 13:02:09\"\n0 1 2\n", {"Problem reading data in TSD file"}},
      {"\"T\" \"N\" 3 1 \"2010-01-05 13:02:09\"\n0 1 2\n", {"Problem reading reference date in TSD file"}},
  };
  // Each text gets fresh output variables, so nothing read from one case can affect the next.
  for (const auto& c : cases) {
    const auto p = text_file("tsdbad", "bad.tsd", c.text);
    std::string title, name;
    int nc = 0, m = 0;
    double rt = 0.0;
    Array1<float> t;
    Array2<float> v;
    const Stop s = stop_of([&] { READ_TSD(p.string(), title, name, nc, m, rt, t, v); });
    EXPECT_TRUE(s.stopped) << c.text;
    EXPECT_EQ(s.status, 1) << c.text;
    EXPECT_NE(s.screen.find(p.string()), std::string::npos) << c.text << s.screen;
    for (const auto& txt : c.msg) EXPECT_TRUE(std::regex_search(s.screen, std::regex(txt))) << c.text << "\n" << s.screen;
  }
}
