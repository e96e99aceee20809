// Readers of the wind and pressure field files, on small synthetic files in each layout:
// Oceanweather wind and pressure, single files of wind (or stress) and pressure, fleet
// files and big-endian blended daily files.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "input/reader_test_helpers.h"
#include "meteorological/met_lib.h"
#include "meteorological/windpres_coef.h"
#include "model/model.h"
#include "support/test_support.h"
#include "utilities/time_lib.h"

namespace fs = std::filesystem;
using reader_test::expect_stop;

namespace {

// An Oceanweather snapshot header: the grid description, then the date in columns
// 69-80.
std::string owi_header(int ni, int nj, const char* dx, const char* lat, const char* lon, const char* date) {
  // The date lands in columns 69-80 only if dx has six characters and lat and lon eight each: 19 +
  // 9 + 9 + 14 + 14 + 3 = 68 columns come before it. Pad new values to these widths.
  char b[128];
  std::snprintf(b, sizeof b, "iLat=%4diLong=%4dDX=%sDY=%sSWLat=%sSWLon=%sDT=%s", ni, nj, dx, dx, lat, lon, date);
  return std::string(b) + "\n";
}

const char* const FILE_HEAD = "Oceanweather WIN/PRE Format                            2005082900     2005083000\n";

// Two rows of three columns, the size passed to the readers below. Tests keep one Grid over
// several reads, so they can see whether a failed or late read leaves the earlier values in place.
struct Grid {
  Array2<float> x{2, 3, 0.0f}, y{2, 3, 0.0f}, p{2, 3, 0.0f};
};

// Returns the stream placed at the first snapshot; header tells whether a heading line must be
// skipped first. The check is EXPECT because a gtest ASSERT cannot be used in a function that
// returns a value.
MET_FIELD_STREAM open_past_header(const fs::path& file, bool header) {
  MET_FIELD_STREAM s;
  EXPECT_TRUE(MET_STREAM_OPEN(s, file.string()));
  std::string line;
  if (header) MET_STREAM_LINE(s, line);
  return s;
}

// Midnight at the start of the run. Readers of dated files return hours since this moment, so a
// snapshot of 06:30 on the same day has t = 6.5.
const double START = CALENDAR2JULIAN(2005, 8, 29, 0, 0, 0);

}  // namespace

TEST(FieldFiles, oceanweather_header_reals_run_up_to_the_next_label) {
  OWI_GRID g;
  ASSERT_TRUE(OWI_GRID_HEADER(owi_header(91, 121, "0.2500", "15.00000", "-99.1250", "200508290600"), g));
  EXPECT_EQ(g.NI, 91);
  EXPECT_EQ(g.NJ, 121);
  EXPECT_FLOAT_EQ(g.DX, 0.25f);
  EXPECT_FLOAT_EQ(g.DY, 0.25f);
  EXPECT_FLOAT_EQ(g.SWLAT, 15.0f);
  EXPECT_FLOAT_EQ(g.SWLON, -99.125f);  // all eight characters, not the first six
  // A header that cannot be read is reported by the return value, without stopping the run.
  EXPECT_FALSE(OWI_GRID_HEADER("iLat=  9xiLong=", g));

  // The field grid of such a file: row 1 is the northern row.
  CapturedMessages cap;
  const fs::path f = cap.dir() / "storm.win";
  write_file(f, FILE_HEAD + owi_header(91, 121, "0.2500", "15.00000", "-99.0000", "200508290600"));
  Model m;
  PROJ_GEOGRAPHIC_NAD83(m.geo.GRIDPROJ);
  // No grid size is set on the model: for this file type the rows, columns, spacing and corner
  // come from the snapshot header.
  m.met.WNDFILETYPE = 0;
  m.met.WNDFILE = f.string();
  WINDPRES_GRID(m);
  EXPECT_EQ(m.met.NIWND, 91);
  EXPECT_EQ(m.met.NJWND, 121);
  // The header gives the south-west corner, so the top row is 15 + 90 x 0.25 = 37.5, and the last
  // column below is -99 + 120 x 0.25 = -69.
  EXPECT_FLOAT_EQ(m.met.YWND0, 37.5f);
  EXPECT_FLOAT_EQ(m.met.YWIND(1, 1), 37.5f);
  EXPECT_FLOAT_EQ(m.met.YWIND(91, 1), 15.0f);
  EXPECT_FLOAT_EQ(m.met.XWIND(1, 121), -69.0f);
  EXPECT_EQ(m.met.PROJMET.HORIZ_DATUM, PROJ_NAD83);
  EXPECT_EQ(m.met.PROJMET.HORIZ_UNITS, 4);
}

TEST(FieldFiles, oceanweather_wind_and_pressure_of_two_snapshots_then_their_end_once) {
  CapturedMessages cap;
  const fs::path win = cap.dir() / "storm.win", pre = cap.dir() / "storm.pre";
  // Lists wrap at any count per line; the y list starts on a new line.
  write_file(win, FILE_HEAD + owi_header(2, 3, "0.2500", "15.00000", "-99.1250", "200508290630") +
                      "   1.0   2.0   3.0   4.0\n   5.0   6.0\n 7 8 9 10 11 12\n" +
                      owi_header(2, 3, "0.2500", "15.00000", "-99.1250", "200508291230") +
                      "-1 -2 -3 -4 -5 -6\n-7\n-8\n-9\n-10\n-11\n-12\n");
  write_file(pre, FILE_HEAD + owi_header(2, 3, "0.2500", "15.00000", "-99.1250", "200508290000") +
                      "1013.25 1000 990\n980 970 960\n");
  MET_FIELD_STREAM s = open_past_header(win, true);
  Grid g;
  // Neither -1 nor 9 is a result of a good read, so outputs left untouched would be noticed.
  double t = -1.0;
  int st = 9;
  READ_WIND_OWI(s, 2, 3, START, t, g.x, g.y, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(t, 6.5, 1e-6);
  // Row by row from the top row, each row from its first column.
  EXPECT_EQ(g.x(1, 1), 1.0f);
  EXPECT_EQ(g.x(1, 3), 3.0f);
  EXPECT_EQ(g.x(2, 1), 4.0f);
  EXPECT_EQ(g.y(2, 3), 12.0f);
  READ_WIND_OWI(s, 2, 3, START, t, g.x, g.y, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(t, 12.5, 1e-6);
  EXPECT_EQ(g.y(1, 2), -8.0f);
  cap.clear_screen();
  READ_WIND_OWI(s, 2, 3, START, t, g.x, g.y, st);
  // The first read past the end gives -1, warns, closes the stream and leaves the time at the last
  // snapshot.
  EXPECT_EQ(st, -1);
  EXPECT_NEAR(t, 12.5, 1e-6);
  EXPECT_NE(cap.screen().find("WARNING: End of Oceanweather Wind File Reached"), std::string::npos);
  EXPECT_FALSE(s.is_open());
  cap.clear_screen();
  READ_WIND_OWI(s, 2, 3, START, t, g.x, g.y, st);
  // Later reads give -4 instead and print nothing, so a long run gets the warning once.
  EXPECT_EQ(st, -4);
  EXPECT_EQ(cap.screen(), "");
  EXPECT_EQ(g.y(1, 2), -8.0f);  // the held snapshot

  MET_FIELD_STREAM ps = open_past_header(pre, true);
  READ_PRES_OWI(ps, 2, 3, START, t, g.p, st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(t, 0.0);
  // The file holds millibars and the array pascals: 1013.25 x 100 = 101325.
  EXPECT_FLOAT_EQ(g.p(1, 1), 101325.0f);
  EXPECT_FLOAT_EQ(g.p(2, 3), 96000.0f);
  READ_PRES_OWI(ps, 2, 3, START, t, g.p, st);
  EXPECT_EQ(st, -1);
  EXPECT_NE(cap.screen().find("WARNING: End of Oceanweather Pressure File Reached"), std::string::npos);
}

TEST(FieldFiles, oceanweather_files_that_would_corrupt_a_snapshot_stop_the_run) {
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> texts;
  } cases[] = {
      {"a list cut short by the end of the file",
       owi_header(2, 3, "0.2500", "15.00000", "-99.1250", "200508290630") + "1 2 3 4 5 6\n7 8 9\n",
       {"ERROR: Missing data in Oceanweather Wind File", "storm.win", "The file ends within a snapshot"}},
      {"a value that is no number",
       owi_header(2, 3, "0.2500", "15.00000", "-99.1250", "200508290630") + "1 2 x 4 5 6\n",
       {"ERROR: Missing data in Oceanweather Wind File", "Line 3: 1 2 x 4 5 6", "Not a number: x"}},
      {"a snapshot on another grid",
       owi_header(3, 3, "0.2500", "15.00000", "-99.1250", "200508290630") + "1 2 3 4 5 6\n",
       {"Grid of 3 x 3 points; the wind grid has 2 x 3", "Line 2"}},
      {"a header without its date", "iLat=   2iLong=   3DX=0.2500\n", {"Expected a snapshot header"}},
      {"dates that go back",
       owi_header(2, 3, "0.2500", "15.00000", "-99.1250", "200508290630") + "1 2 3 4 5 6\n1 2 3 4 5 6\n" +
           owi_header(2, 3, "0.2500", "15.00000", "-99.1250", "200508290600") + "1 2 3 4 5 6\n1 2 3 4 5 6\n",
       {"Snapshot dates must increase", "Line 5"}},
  };
  for (const Case& c : cases) {
    CapturedMessages cap;
    const fs::path win = cap.dir() / "storm.win";
    write_file(win, FILE_HEAD + c.body);
    MET_FIELD_STREAM s = open_past_header(win, true);
    Grid g;
    double t = 0.0;
    int st = 0;
    std::vector<std::string> texts(c.texts.begin(), c.texts.end());
    const reader_test::Stop stop = reader_test::stop_of([&] {
      // Dates that go back, 06:30 then 06:00, show only when the second snapshot is read; the
      // other bodies fail in the first.
      for (int k = 0; k < 3; ++k) READ_WIND_OWI(s, 2, 3, START, t, g.x, g.y, st);
    });
    EXPECT_TRUE(stop.stopped) << c.what;
    for (const std::string& x : texts) EXPECT_NE(stop.screen.find(x), std::string::npos) << c.what << "\n" << stop.screen;
  }
}

// No air presses with 0 mb or less: an Oceanweather pressure field holding such a value
// stops the run naming its line; the undefined marker -9999 is read.
TEST(FieldFiles, oceanweather_pressures_of_zero_or_below_stop_the_run_naming_the_line) {
  CapturedMessages cap;
  Grid g;
  double t = 0.0;
  int st = 0;
  const std::string head = FILE_HEAD + owi_header(2, 3, "0.2500", "15.00000", "-99.1250", "200508290000");
  const fs::path pre = cap.dir() / "storm.pre";
  // The marker is negative as well, so the good file proves that it is exempt from the check on
  // pressures of zero or below.
  write_file(pre, head + "1013.25 1000 990\n980 -9999 960\n");
  MET_FIELD_STREAM ok = open_past_header(pre, true);
  READ_PRES_OWI(ok, 2, 3, START, t, g.p, st);
  EXPECT_EQ(st, 0);
  // The stream is closed before the loop writes other text to the same path.
  MET_STREAM_CLOSE(ok);
  for (const char* bad : {"0", "-970"}) {
    write_file(pre, head + "1013.25 1000 990\n980 " + bad + " 960\n");
    MET_FIELD_STREAM ps = open_past_header(pre, true);
    const reader_test::Stop owi = reader_test::stop_of([&] { READ_PRES_OWI(ps, 2, 3, START, t, g.p, st); });
    EXPECT_TRUE(owi.stopped) << bad;
    EXPECT_NE(owi.screen.find("Line 4: 980 " + std::string(bad) + " 960"), std::string::npos) << owi.screen;
    EXPECT_NE(owi.screen.find("Pressure of point 5 is not above 0 mb: " + std::string(bad)), std::string::npos)
        << owi.screen;
  }
}

TEST(FieldFiles, single_files_give_one_point_a_line_and_refuse_short_or_text_lines) {
  CapturedMessages cap;
  const fs::path f = cap.dir() / "wp.txt";
  // Two snapshots of six points: x, y, pressure (a fourth item is ignored).
  std::string text;
  // Point k of snapshot s has x = s k, so x alone tells the snapshots apart: point 4, at row 2 and
  // column 1, is 4 in the first and 8 in the second.
  for (int s = 1; s <= 2; ++s)
    for (int k = 1; k <= 6; ++k) text += std::to_string(s * k) + " " + std::to_string(-k) + " " + std::to_string(100000 + k) + " 7\n";
  write_file(f, text);
  MET_FIELD_STREAM s = open_past_header(f, false);
  Grid g;
  // These files carry no dates, so the reader adds the increment, here 1 h, at each call. Starting
  // one increment early puts the first snapshot at 0.
  double t = -1.0;
  int st = 9;
  READ_MET_UVP(s, 2, 3, t, g.x, g.y, g.p, 1.0, st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(t, 0.0);
  EXPECT_EQ(g.x(2, 1), 4.0f);
  EXPECT_EQ(g.y(1, 3), -3.0f);
  EXPECT_EQ(g.p(2, 3), 100006.0f);
  READ_MET_UVP(s, 2, 3, t, g.x, g.y, g.p, 1.0, st);
  EXPECT_EQ(g.x(2, 1), 8.0f);
  READ_MET_UVP(s, 2, 3, t, g.x, g.y, g.p, 1.0, st);
  EXPECT_LT(st, 0);
  EXPECT_NE(cap.screen().find("WARNING: End of Meteorologic Single File Reached"), std::string::npos);
  // Once closed, time goes on and nothing is read.
  cap.clear_screen();
  READ_MET_UVP(s, 2, 3, t, g.x, g.y, g.p, 1.0, st);
  // Unlike the dated wind file, a closed single file gives status 0, not an error. The time is 3
  // because the call that met the end counted too: -1 + 4 x 1.
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(t, 3.0);
  EXPECT_EQ(cap.screen(), "");
  EXPECT_EQ(g.x(2, 1), 8.0f);

  struct Bad {
    const char* what;
    std::string text;
    std::string where;
  } bad[] = {
      {"a line of two numbers", "1 2 3\n4 5\n6 7 8\n9 1 2\n3 4 5\n6 7 8\n", "Line 2: 4 5"},
      {"a line of text", "1 2 3\nwind 5 6\n", "Line 2: wind 5 6"},
  };
  for (const Bad& b : bad) {
    write_file(f, b.text);
    MET_FIELD_STREAM bs = open_past_header(f, false);
    expect_stop([&] { READ_MET_UVP(bs, 2, 3, t, g.x, g.y, g.p, 1.0, st); },
                {"ERROR: Invalid format for Meteorologic Single File", "wp.txt", b.where}, b.what);
    // The stream must be closed even when the reader stops the run.
    EXPECT_FALSE(bs.is_open()) << b.what;
  }
  // A file that ends within a snapshot.
  write_file(f, "1 2 3\n4 5 6\n");
  // Only two of the six points are there. An end inside a snapshot stops the run, whereas an end
  // between snapshots only warns.
  MET_FIELD_STREAM cs = open_past_header(f, false);
  expect_stop([&] { READ_MET_UVP(cs, 2, 3, t, g.x, g.y, g.p, 1.0, st); },
              {"ERROR: Invalid format for Meteorologic Single File", "The file ends within a snapshot"}, "cut short");
}

TEST(FieldFiles, fleet_speeds_and_directions_become_the_wind_vector) {
  CapturedMessages cap;
  const fs::path f = cap.dir() / "fleet.wnd";
  // Wind from the east (90) and from the north (0), among others.
  write_file(f, "2005082906\n10\n10\n5\n0\n2\n4\n90\n0\n180\n45\n270\n360\n");
  MET_FIELD_STREAM s = open_past_header(f, false);
  Grid g;
  double t = 0.0;
  int st = 9;
  // After the date line come six speeds, then six directions, one number a line. A direction says
  // where the wind comes from, so x = -speed sin(direction) and y = -speed cos(direction): 10 from
  // 90 degrees gives (-10, 0).
  READ_MET_SPDDIR(s, 2, 3, START, t, g.x, g.y, st);
  EXPECT_EQ(st, 0);
  // The date of this layout ends with the hour, 06, so t is whole hours after START.
  EXPECT_DOUBLE_EQ(t, 6.0);
  EXPECT_NEAR(g.x(1, 1), -10.0f, 1e-5f);
  EXPECT_NEAR(g.y(1, 1), 0.0f, 1e-5f);
  EXPECT_NEAR(g.x(1, 2), 0.0f, 1e-5f);
  EXPECT_NEAR(g.y(1, 2), -10.0f, 1e-5f);
  EXPECT_NEAR(g.y(1, 3), 5.0f, 1e-5f);   // from the south: towards the north
  EXPECT_NEAR(g.x(2, 2), 2.0f, 1e-5f);   // from the west
  EXPECT_NEAR(g.y(2, 3), -4.0f, 1e-5f);
  READ_MET_SPDDIR(s, 2, 3, START, t, g.x, g.y, st);
  EXPECT_LT(st, 0);
  EXPECT_NE(cap.screen().find("WARNING: End of Meteorologic Fleet File Reached"), std::string::npos);

  write_file(f, "2005082906\n10\n10\nnorth\n");
  MET_FIELD_STREAM b = open_past_header(f, false);
  expect_stop([&] { READ_MET_SPDDIR(b, 2, 3, START, t, g.x, g.y, st); },
              {"ERROR: Invalid format for Meteorologic Fleet File", "Line 4: north"}, "text for a speed");
  write_file(f, "2005082906\n10\n-10\n");
  MET_FIELD_STREAM c = open_past_header(f, false);
  expect_stop([&] { READ_MET_SPDDIR(c, 2, 3, START, t, g.x, g.y, st); },
              {"ERROR: Invalid format for Meteorologic Fleet File", "Line 3: -10", "point 2 is below zero"},
              "a negative speed");
}

TEST(FieldFiles, blended_daily_files_give_the_snapshot_of_the_hour) {
  CapturedMessages cap;
  // Four snapshots of a 2 x 3 grid, big-endian records framed by their byte counts;
  // snapshot h of point k holds 100 h + k in x and -(100 h + k) in y.
  std::string bytes;
  // Writes the most significant byte first on any machine, so the reader has to swap bytes on a
  // little-endian one.
  auto be = [&](std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<char>((v >> s) & 0xffu));
  };
  for (int h = 0; h < 4; ++h)
    for (float sign : {1.0f, -1.0f}) {
      // Six 4-byte floats make 24 bytes. With both frames a record takes 32 bytes and a snapshot,
      // x then y, 64.
      be(24);
      // Takes the bits of the float unchanged; a numeric conversion to an integer would lose the
      // format that the file needs.
      for (int k = 1; k <= 6; ++k) be(std::bit_cast<std::uint32_t>(sign * static_cast<float>(100 * h + k)));
      be(24);
    }
  const std::string prefix = (cap.dir() / "uv").string();
  write_file(prefix + "20050829", bytes);
  EXPECT_EQ(BLENDED_WINDS_FILE(prefix, 7.0, START), prefix + "20050829");
  Grid g;
  int st = 9;
  // Snapshots are six hours apart. A time between two takes the later one, so 7 h gives snapshot
  // 2, and a time after the last, 18 h, stays with snapshot 3.
  struct Case {
    double t;
    int snapshot;
  } cases[] = {{0.0, 0}, {6.0, 1}, {7.0, 2}, {18.0, 3}, {23.0, 3}};
  for (const Case& c : cases) {
    READ_BLENDED_WINDS(prefix, c.t, START, 2, 3, g.x, g.y, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(g.x(1, 1), 100.0f * c.snapshot + 1) << c.t;
    EXPECT_EQ(g.x(2, 1), 100.0f * c.snapshot + 4) << c.t;
    EXPECT_EQ(g.y(2, 3), -(100.0f * c.snapshot + 6)) << c.t;
  }
  EXPECT_NE(cap.screen().find(" Reading Blended Sea Winds File: " + prefix + "20050829"), std::string::npos);
  // Sixty bytes end inside the y record of the first snapshot, and the snapshot wanted at 12 h
  // would start at byte 128.
  write_file(prefix + "20050829", bytes.substr(0, 60));
  expect_stop([&] { READ_BLENDED_WINDS(prefix, 12.0, START, 2, 3, g.x, g.y, st); },
              {"ERROR: Problem reading blended sea winds file:", "uv20050829"}, "short daily file");
}

TEST(FieldGrid, regular_grids_coordinates_files_and_their_faults) {
  CapturedMessages cap;
  Model m;
  MET_DEF& t = m.met;
  // With this type the grid comes from the values set below, not from a file header. YWND0 is the
  // y of the first row, and rows go down from it by DYWND.
  t.WNDFILETYPE = 6;
  // "GRID_PARAMETERS 3 4 10.0 100.0 1.0 2.0": row 2 lies at y = 9, columns at 100..106.
  t.NIWND = 3;
  t.NJWND = 4;
  t.YWND0 = 10.0f;
  t.XWND0 = 100.0f;
  t.DYWND = 1.0f;
  t.DXWND = 2.0f;
  t.WNDGRIDOUT = true;
  t.WNDGRIDFILE = (cap.dir() / "wind_grid.xyz").string();
  WINDPRES_GRID(m);
  for (int j = 1; j <= 4; ++j) {
    EXPECT_FLOAT_EQ(t.YWIND(2, j), 9.0f);
    EXPECT_FLOAT_EQ(t.XWIND(2, j), 100.0f + 2.0f * (j - 1));
  }
  // The grid file: one line per point, row by row, with the anemometer height.
  const std::string out = read_file(t.WNDGRIDFILE);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 12);
  // The first line is point (1, 1), at XWND0 and YWND0. The third number is the height, which the
  // test leaves at the model's default.
  std::istringstream first(out.substr(0, out.find('\n')));
  double x = 0, y = 0, z = 0;
  first >> x >> y >> z;
  EXPECT_EQ(x, 100.0);
  EXPECT_EQ(y, 10.0);
  EXPECT_EQ(z, 10.0);

  // A coordinates file gives every point.
  const fs::path xy = cap.dir() / "points.xy";
  // Point (i, j) gets x = 3 j and y = -i, values the regular grid above does not have at (3, 2),
  // and a trailing word that must be ignored.
  std::string pts;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j) pts += std::to_string(j * 3) + " " + std::to_string(-i) + " extra\n";
  write_file(xy, pts);
  // The coordinates file takes precedence over the origin and spacing, which are still set from
  // the first part.
  t.WNDXY = true;
  t.WNDXYFILE = xy.string();
  t.WNDGRIDOUT = false;
  WINDPRES_GRID(m);
  EXPECT_FLOAT_EQ(t.XWIND(3, 2), 6.0f);
  EXPECT_FLOAT_EQ(t.YWIND(3, 2), -3.0f);

  struct Bad {
    const char* what;
    std::string xy;
    // Only the rows vary; the columns stay at 4, so three rows ask for 12 points. The cases with 0
    // and 1 rows leave the file empty, yet expect the message on the size: it is checked before
    // points are read.
    int ni;
    std::vector<std::string> texts;
  } bad[] = {
      {"coordinates file that ends early", "1 2\n3 4\n", 3, {"Wind location/coordinate file ends early", "Points read: 2 of 12"}},
      {"coordinates line not two numbers", "1 2\n3 x\n", 3, {"Invalid line in wind location/coordinate file", "Line 2: 3 x"}},
      {"no grid size", "", 0, {"ERROR: Must specify wind grid size"}},
      {"one row", "", 1, {"ERROR: Invalid wind grid size: 1 rows and 4 columns"}},
  };
  for (const Bad& b : bad) {
    write_file(xy, b.xy);
    t.NIWND = b.ni;
    std::vector<std::string> texts(b.texts.begin(), b.texts.end());
    const reader_test::Stop s = reader_test::stop_of([&] { WINDPRES_GRID(m); });
    EXPECT_TRUE(s.stopped) << b.what;
    for (const std::string& x : texts) EXPECT_NE(s.screen.find(x), std::string::npos) << b.what << "\n" << s.screen;
  }
}
