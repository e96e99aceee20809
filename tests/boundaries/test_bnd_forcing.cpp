// Forcing series of boundary strings: PRYL groups, XY series and time series, whole
// strings and per string entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boundaries/bnd_fixtures.h"
#include "boundaries/bnd_lib.h"
#include "utilities/time_lib.h"

namespace {

// Checks the readers that turn stored forcing into time and value arrays for a boundary string,
// using small files written by the tests themselves. The helpers flux, levels and velocities wrap
// one reader apiece and copy its times into standard vectors, so whole series can be compared at
// once. Dated time series come back in hours from the model's START_DAYNUMBER, so that field has
// to be set before such a file is read. Bad input must stop the run, and most fault checks also
// look for the string's name, which the wrappers take from this shared constant.
const BND_STRING_NAME RIVER{"Flux string 1", "case.bid", "1"};

// The 5 by 4 grid of a run starting on 2020-01-01 at 00:00.
std::unique_ptr<Model> model(const std::string& tag) {
  // The tag is passed on to the grid fixture, and the tests here use a different one each.
  auto m = grid_5x4(tag);
  m->flow.START_DAYNUMBER = CALENDAR2JULIAN(2020, 1, 1, 0, 0, 0);
  return m;
}

// Result of one whole-string read. The count is kept as the reader reported it, not taken from the
// vectors, so a test can check the two against each other.
struct Series {
  int n = 0;
  std::vector<float> t, v;
};

// The path names the group inside a PRYL file; the XY and time-series files here are read with an
// empty path. With rating set, the reader is asked for a rating curve, which the fault cases use
// to provoke a refusal.
Series flux(Model& m, const fs::path& file, const std::string& path, bool rating = false) {
  Series s;
  Array1<float> t, v;
  READ_FLUXDATA(m, RIVER, file.string(), path, s.n, t, v, rating);
  s.t = as_vector(t);
  s.v = as_vector(v);
  return s;
}

TEST(BndForcing, single_series_from_each_file_kind) {
  auto mp = model("forc_single");
  Model& m = *mp;
  const fs::path dir = scratch_dir("forc_single_files");
  pryl_file(dir / "flow.h5",
            {{"Rivers/North", "Times", {0.0f, 1.0f, 2.5f}}, {"Rivers/North", "Flow", {5.0f, 6.0f, 7.0f}}});
  // The reader takes the group from the path and looks up "Times" and "Flow" in it by itself, so
  // the two properties must sit in the same group.
  Series s = flux(m, dir / "flow.h5", "Rivers/North");
  EXPECT_EQ(s.n, 3);
  EXPECT_EQ(s.t, (std::vector<float>{0.0f, 1.0f, 2.5f}));
  EXPECT_EQ(s.v, (std::vector<float>{5.0f, 6.0f, 7.0f}));

  // XY series, the extension in capitals.
  write_file(dir / "flow.XYS", "XYS 1 2 \"river\"\n0.0 10.0\n6.0 12.0\n");
  s = flux(m, dir / "flow.XYS", "");
  // XY times carry no start date and come back as written, unlike the time series below, whose
  // seconds are converted to hours.
  EXPECT_EQ(s.t, (std::vector<float>{0.0f, 6.0f}));
  EXPECT_EQ(s.v, (std::vector<float>{10.0f, 12.0f}));

  // A time series starting a day after the run: hours from the run's start; only the
  // first value column is the discharge.
  write_file(dir / "late.tsd", "\"T\" \"Q\" 4 2 \"01/02/2020 00:00:00\"\n0 8.0 1 2\n5400 9.0 1 2\n");
  s = flux(m, dir / "late.tsd", "");
  // The second time is 5400 s / 3600 = 1.5 h after the file's start, which lies 24 h after the
  // run's start: 24 + 1.5 = 25.5. The 4 in the header counts the time column too, so three value
  // columns follow it.
  EXPECT_EQ(s.t, (std::vector<float>{24.0f, 25.5f}));
  EXPECT_EQ(s.v, (std::vector<float>{8.0f, 9.0f}));
  write_file(dir / "same.tsd", "\"T\" \"Q\" 2 1 \"01/01/2020 00:00:00\"\n1800 3.0\n");
  EXPECT_EQ(flux(m, dir / "same.tsd", "").t, (std::vector<float>{0.5f}));

  // The water-level reader takes "WaterLevel" from the same layout.
  pryl_file(dir / "wse.h5", {{"Sea", "Times", {0.0f, 12.0f}}, {"Sea", "WaterLevel", {0.25f, -0.5f}}});
  // Separate arrays are needed because this read bypasses flux, which is tied to the discharge
  // reader.
  Array1<float> t, v;
  int n = 0;
  READ_SNGLWSEDATA(m, RIVER, (dir / "wse.h5").string(), "Sea", n, t, v);
  EXPECT_EQ(as_vector(v), (std::vector<float>{0.25f, -0.5f}));
}

TEST(BndForcing, time_series_dates_keep_their_time_of_day) {
  // A run starting at 07:30 on a date of this century and a file starting at 08:00 the
  // same day: the half hour survives, which a day number in single precision (1/256
  // day) would lose.
  auto mp = model("forc_tod");
  // Replaces the 2020 start set by the helper, and has to come before the read, since the offset
  // is worked out against this value.
  mp->flow.START_DAYNUMBER = CALENDAR2JULIAN(2031, 7, 15, 7, 30, 0);
  const fs::path f = scratch_dir("forc_tod_files") / "q.tsd";
  write_file(f, "\"T\" \"Q\" 2 1 \"07/15/2031 08:00:00\"\n0 1.0\n");
  // Steps of 1/256 day are 0.09375 h. The expected 0.5 h is about 5.33 such steps, so a rounded
  // day number could not land within the tolerance of 1e-5.
  EXPECT_NEAR(flux(*mp, f, "").t[0], 0.5f, 1e-5f);
}

TEST(BndForcing, faults_of_single_series_name_file_and_string) {
  auto mp = model("forc_faults");
  Model& m = *mp;
  const fs::path dir = scratch_dir("forc_faults_files");
  // "Short" has three times against two flows, and "NoFlow" has times but no flow at all. The
  // group "Rivers" is left out on purpose, for the missing-group case.
  pryl_file(dir / "flow.h5",
            {{"Short", "Times", {0.0f, 1.0f, 2.0f}}, {"Short", "Flow", {1.0f, 2.0f}}, {"NoFlow", "Times", {0.0f}}});
  write_file(dir / "empty.xys", "XYS 1 0\n");
  write_file(dir / "flow.dat", "0 1\n");
  // A well-formed time series, so the rating flag alone makes its case fail.
  write_file(dir / "curve.tsd", "\"T\" \"Q\" 2 1 \"01/01/2020 00:00:00\"\n0.5 1.0\n");
  write_file(dir / "text.h5", "not a PRYL file\n");
  // One faulty read: the arguments for flux, a label that tells the cases apart when a check
  // fails, and the pieces of text expected in the stop message.
  struct Case {
    const char* what;
    std::string file, path;
    bool rating;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {"missing file", (dir / "absent.h5").string(), "Rivers", false, {"Could not find boundary forcing file: "}},
      {"not a PRYL file", (dir / "text.h5").string(), "Rivers", false, {"Could not open PRYL boundary forcing file: "}},
      {"missing group",
       (dir / "flow.h5").string(),
       "Rivers",
       false,
       {"Could not find boundary forcing path", "  Path: Rivers"}},
      {"missing property",
       (dir / "flow.h5").string(),
       "NoFlow",
       false,
       {"Dataset not found: ", "Flow", "   File: ", " Path: ", "NoFlow"}},
      {"lengths differ",
       (dir / "flow.h5").string(),
       "Short",
       false,
       {"Boundary forcing series has times and values of different lengths", "  Times: 3  Flow: 2"}},
      {"no records", (dir / "empty.xys").string(), "", false, {"Boundary forcing series has no records"}},
      {"unknown kind",
       (dir / "flow.dat").string(),
       "",
       false,
       {"Unsupported boundary forcing file type: ", "flow.dat", "  File must be *.h5, *.xys, or *.tsd"}},
      {"rating curve from a time series",
       (dir / "curve.tsd").string(),
       "",
       true,
       {"A rating curve cannot be read from a time-series file: "}},
  };
  for (const Case& c : cases)
    expect_stop_with([&] { flux(m, c.file, c.path, c.rating); },
                     [&] {
                       // The case's own texts are extended with the file name and the string's
                       // name, because every fault in the list must tell the user which file and
                       // which string to look at.
                       std::vector<std::string> t = c.texts;
                       t.push_back(c.file.empty() ? "x" : std::string(fs::path(c.file).filename()));
                       // Put together from the three fields of RIVER, so a change to that constant
                       // has to be repeated here.
                       t.push_back("  String: Flux string 1 (case.bid 1)");
                       return t;
                     }(),
                     c.what);
}

// A per-entry table read for the given active cells (on the test grid every cell is
// active, so a cell's number is its full-grid id).
struct Table {
  // Number of times in the table; the number of entries is the length of the cell list handed to
  // the reader.
  int n = 0;
  std::vector<float> t;
  // Times run down the rows and entries across the columns, both from 1. Water levels fill a
  // alone; velocities put the first component in a and the second in b.
  Array2<float> a, b;
};

Table levels(Model& m, const fs::path& file, const std::string& path, const std::vector<int>& cells) {
  Array1<int> ic(static_cast<int>(cells.size()));
  // Array1 counts from 1 and the vector from 0, hence the shift by one.
  for (int j = 1; j <= ic.size(); ++j) ic(j) = cells[j - 1];
  Table r;
  Array1<float> t;
  READ_MULTIWSEDATA(m, RIVER, file.string(), path, ic.size(), ic, r.n, t, r.a);
  r.t = as_vector(t);
  return r;
}

// Works like levels, but one call fills two tables, so column j of both belongs to entry j of the
// cell list.
Table velocities(Model& m, const fs::path& file, const std::string& path, const std::vector<int>& cells) {
  Array1<int> ic(static_cast<int>(cells.size()));
  for (int j = 1; j <= ic.size(); ++j) ic(j) = cells[j - 1];
  Table r;
  Array1<float> t;
  READ_MULTIVELDATA(m, RIVER, file.string(), path, ic.size(), ic, r.n, t, r.a, r.b);
  r.t = as_vector(t);
  return r;
}

TEST(BndForcing, water_levels_per_entry_by_full_grid_id) {
  auto mp = model("forc_multi");
  Model& m = *mp;
  const fs::path dir = scratch_dir("forc_multi_files");
  pryl_file(dir / "wse.h5", {{"Sea", "Times", {0.0f, 1.0f}},
                             {"Sea/WSE", "WaterLevel_5", {0.5f, 0.6f}},
                             {"Sea/WSE", "WaterLevel_10", {0.7f, 0.8f}}});
  // The corner cell 5 is two entries of the string and reads its series twice.
  const Table r = levels(m, dir / "wse.h5", "Sea", {5, 5, 10});
  EXPECT_EQ(r.t, (std::vector<float>{0.0f, 1.0f}));
  // Columns follow the order of the entries, while the dataset name follows the cell's id: entry 3
  // is cell 10 and reads "WaterLevel_10", not "WaterLevel_3".
  EXPECT_EQ(column(r.a, 1), (std::vector<float>{0.5f, 0.6f}));
  EXPECT_EQ(column(r.a, 2), (std::vector<float>{0.5f, 0.6f}));
  EXPECT_EQ(column(r.a, 3), (std::vector<float>{0.7f, 0.8f}));

  // From card-file version 5.0 on the times are "WSE_Times"; before it "Times".
  pryl_file(dir / "v5.h5",
            {{"Sea", "WSE_Times", {0.0f, 2.0f, 4.0f}}, {"Sea/WSE", "WaterLevel_10", {1.0f, 2.0f, 3.0f}}});
  // The model's version is still below 5 here, so the reader looks for "Times", which this file
  // lacks.
  expect_stop_with([&] { levels(m, dir / "v5.h5", "Sea", {10}); }, {"Dataset not found: ", "Times", "v5.h5"},
                   "version below 5");
  m.tav.INPUTVERSION = 5.0f;
  EXPECT_EQ(levels(m, dir / "v5.h5", "Sea", {10}).t, (std::vector<float>{0.0f, 2.0f, 4.0f}));
  // Has to be put back before the later PRYL reads: their files hold "Times", and at version 5
  // they would stop on the missing "WSE_Times" instead of the fault under test.
  m.tav.INPUTVERSION = 0.0f;

  // Time series: one column per entry.
  write_file(dir / "wse.tsd", "\"T\" \"H\" 3 2 \"01/01/2020 06:00:00\"\n0 1 2\n3600 3 4\n");
  const Table s = levels(m, dir / "wse.tsd", "", {1, 2});
  EXPECT_EQ(s.t, (std::vector<float>{6.0f, 7.0f}));
  // Entry 2 gets the second value column, 2 then 4. The file starts at 06:00, six hours into the
  // run, which gives the times 6 and 7.
  EXPECT_EQ(column(s.a, 2), (std::vector<float>{2.0f, 4.0f}));
  expect_stop_with(
      [&] {
        // Three entries against two curves. The header says 3 columns, but one of them is the
        // time, so a check on the raw header count would wrongly let this pass.
        levels(m, dir / "wse.tsd", "", {1, 2, 3});
      },
      {"Problem reading multiple wse data",
       "  Number of time-series curves must be equal to the number of boundary cells", "  Curves: 2  Boundary cells: 3",
       "String: Flux string 1"},
      "columns");
  expect_stop_with(
      [&] {
        // Cell 5 has its dataset and cell 4 has none, so the fault arises at the second entry,
        // after a first one that can be read.
        levels(m, dir / "wse.h5", "Sea", {5, 4});
      },
      {"Dataset not found: ", "WaterLevel_4", " Path: ", "Sea/WSE", "String: Flux string 1"}, "missing cell");
  pryl_file(dir / "nowse.h5", {{"Sea", "Times", {0.0f}}});
  expect_stop_with([&] { levels(m, dir / "nowse.h5", "Sea", {5}); },
                   {"Could not find boundary forcing path", "  Path: Sea/WSE"}, "missing subgroup");
  write_file(dir / "wse.xys", "XYS 1 1\n0 1\n");
  // An XY series is accepted for a whole string but not per entry, so the list of file kinds in
  // this message is shorter than the one for flux.
  expect_stop_with([&] { levels(m, dir / "wse.xys", "", {5}); }, {"  File must be *.h5 or *.tsd"}, "xys");
}

TEST(BndForcing, velocities_per_entry_are_means_of_opposite_faces) {
  auto mp = model("forc_vel");
  Model& m = *mp;
  const fs::path dir = scratch_dir("forc_vel_files");
  pryl_file(dir / "vel.h5", {{"Sea", "Times", {0.0f, 1.0f}},
                             {"Sea/Left", "Velocity_7", {1.0f, 1.0f}},
                             {"Sea/Right", "Velocity_7", {3.0f, 3.0f}},
                             {"Sea/Top", "Velocity_7", {0.0f, 0.0f}},
                             {"Sea/Bottom", "Velocity_7", {-1.0f, -1.0f}}});
  const Table r = velocities(m, dir / "vel.h5", "Sea", {7});
  // Left and right average to (1 + 3) / 2 = 2, top and bottom to (0 - 1) / 2 = -0.5. The four
  // inputs are chosen so that a single face, or a sum in place of a mean, gives a different
  // result.
  EXPECT_EQ(column(r.a, 1), (std::vector<float>{2.0f, 2.0f}));
  EXPECT_EQ(column(r.b, 1), (std::vector<float>{-0.5f, -0.5f}));

  // The group "Sea/Right" exists but holds cell 8 only, so the fault concerns the dataset and not
  // the group.
  pryl_file(dir / "noright.h5", {{"Sea", "Times", {0.0f}},
                                 {"Sea/Left", "Velocity_7", {1.0f}},
                                 {"Sea/Right", "Velocity_8", {1.0f}},
                                 {"Sea/Top", "Velocity_7", {1.0f}},
                                 {"Sea/Bottom", "Velocity_7", {1.0f}}});
  expect_stop_with([&] { velocities(m, dir / "noright.h5", "Sea", {7}); },
                   {"Problem reading Multiple WSE-Vel BC", "Velocity_7", "Sea/Right", "String: Flux string 1"},
                   "right face missing");

  // Time series: u and v of entry j in columns 2j-1 and 2j; one column more is left
  // over, one fewer does not fit.
  write_file(dir / "vel5.tsd", "\"T\" \"V\" 6 1 \"01/01/2020 00:00:00\"\n0 1 2 3 4 9\n");
  const Table s = velocities(m, dir / "vel5.tsd", "", {1, 2});
  // Entry 2 takes value columns 3 and 4, so u = 3 and v = 4; the fifth value, 9, is ignored
  // without a fault.
  EXPECT_EQ(column(s.a, 2), (std::vector<float>{3.0f}));
  EXPECT_EQ(column(s.b, 2), (std::vector<float>{4.0f}));
  write_file(dir / "vel3.tsd", "\"T\" \"V\" 4 1 \"01/01/2020 00:00:00\"\n0 1 2 3\n");
  expect_stop_with(
      [&] {
        // Two entries need 2 x 2 = 4 value columns and the file has 3.
        velocities(m, dir / "vel3.tsd", "", {1, 2});
      },
      {"Problem reading multiple velocity data", "  Curves: 3  Boundary cells: 2"}, "columns");
}

}  // namespace
