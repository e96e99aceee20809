// The boundary summary and the boundary-id file: golden blocks from hand-built records,
// the mean vector of amplitude and phase along a tidal-database string, and the
// boundary-id file written and read back by the boundary-id reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "boundaries/bnd_lib.h"
#include "boundaries/boundaries.h"
#include "input/reader_test_helpers.h"
#include "model/model.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Radians in one degree. The records hold speeds, phases and the incident angle in radians while
// the summary prints degrees, so a phase set as 10 * DEG is expected back as 10.00.
constexpr float DEG = 0.017453292f;

std::string joined(const std::vector<std::string>& lines) {
  // Every line, the last one too, gets its newline, so an expected block must end with "\n" to
  // match.
  std::string t;
  for (const auto& l : lines) t += l + "\n";
  return t;
}

// The summary as it reaches the screen and the diagnostic file.
struct Printed {
  std::string screen, diag;
};
// The capture has to exist before BND_PRINT runs, and both texts are taken from it before it goes
// out of scope. Each call makes a new capture, so a test may print the same model several times
// and compare each result on its own.
Printed print(Model& m) {
  CapturedMessages cap;
  BND_PRINT(m);
  return {cap.screen(), cap.diag_file()};
}

// The lines of the summary that begin with `label`.
std::vector<std::string> lines_of(const Model& m, const std::string& label) {
  std::vector<std::string> out;
  for (const std::string& l : BND_SUMMARY_LINES(m))
    if (l.rfind(label, 0) == 0) out.push_back(l.substr(label.size()));
  return out;
}

// Fills the fields that every kind of string record shares and hands back the same record, so an
// allocation can be wrapped in it and further fields set on the result. Only the cell count is
// set; no list of cells is made, which is enough for the summary.
template <class R>
R& named(R& r, const std::string& file, int ncells) {
  r.BIDFILE = file;
  r.BIDPATH = "1";
  r.NCELLS = ncells;
  return r;
}

TEST(BndPrint, without_strings_only_the_heading_and_the_damping_above_its_threshold) {
  Model m;
  Printed p = print(m);
  EXPECT_EQ(p.screen, "  Boundaries\n");
  EXPECT_EQ(p.diag, "  Boundaries\n");

  // The two values enclose the threshold: 1.0e-6 still prints nothing, 0.5 prints the line.
  m.bnd.BNDVELDAMP = 1.0e-6f;
  EXPECT_EQ(print(m).screen, "  Boundaries\n");
  m.bnd.BNDVELDAMP = 0.5f;
  EXPECT_EQ(print(m).screen, "  Boundaries\n    Open WSE Boundary Velocity Damping:  0.500E+00\n");
}

TEST(BndPrint, a_diagnostic_file_that_cannot_be_opened_leaves_the_screen_copy) {
  Model m;
  named(XSHORE_ALLOC(m.bnd), "x.bid", 2);
  CapturedMessages cap;
  MessageSink& sink = diag_sink();
  // The parent directory is never created, so opening the file fails. The path is built from the
  // capture's own directory, hence the capture comes first.
  sink.DIAGFILE = (cap.dir() / "no_such_dir" / "TAV_DIAG.txt").string();
  // The flag belongs to the sink and not to this test's model. It is cleared here so that an
  // earlier failure cannot suppress the note, and again after the prints so that a later failure
  // is reported afresh.
  sink.open_failure_reported = false;
  BND_PRINT(m);
  // The second print meets the same failure and must add no second note.
  BND_PRINT(m);
  sink.open_failure_reported = false;
  const std::string screen = cap.screen();
  const std::string note = "Diagnostic file could not be opened for writing";
  const std::size_t first = screen.find(note);
  EXPECT_NE(first, std::string::npos) << screen;
  // The search resumes one character after the first note. Were there no first note, npos + 1
  // would wrap to 0 and this check would pass, which is why the first one is checked separately
  // above.
  EXPECT_EQ(screen.find(note, first + 1), std::string::npos) << "reported once";
  EXPECT_NE(screen.find("  Boundaries\n    Cross-shore Boundary:        1\n"), std::string::npos) << screen;
}

TEST(BndPrint, flux_block_in_the_units_of_the_cards) {
  Model m;
  Q_STR_RECORD& q = named(FLUX_ALLOC(m.bnd), "river.bid", 10);
  q.QTYPE = 1;
  q.IUNITS = 0;
  q.QCONST = 20.0f;  // 2 m^3/s on each of the 10 cells, as the set-up leaves it
  // The direction is printed as 90 minus the stored angle, so 0 gives 90.000. The conveyance
  // coefficient in the block is not set here and comes from the record's default.
  q.QANGLE = 0.0f;
  const Printed p = print(m);
  const std::string block =
      "  Boundaries\n"
      "    Flux Boundary:               1\n"
      "      Cellstring File:          river.bid\n"
      "      Cellstring Path:          1\n"
      "      Boundary Cells:               10\n"
      "      Flux Value:                0.200E+01\n"
      "      Flux Input Units:          m^3/s/cell\n"
      "      Direction:                  90.000 deg\n"
      "      Conveyance Coefficient:      0.667\n";
  // The texts are compared whole, so a missing blank, an extra line or a changed order fails the
  // test.
  EXPECT_EQ(p.screen, block);
  EXPECT_EQ(p.diag, block);
}

TEST(BndPrint, flux_values_units_and_series) {
  struct Case {
    int units, ncells;
    // Stored values are worked back to the unit of the card: the per-cell units 0 and 3 divide by
    // the number of cells, the foot units 2 and 3 by ft3. For the last case 50 * ft3 * 4 over 4
    // cells gives 50 again, while case 1 prints its 5 unchanged.
    float stored;  // m^3/s of the whole string
    std::string value, unit;
  };
  // Cubic metres in one cubic foot.
  const float ft3 = 0.028316848f;
  const std::vector<Case> cases = {
      {0, 10, 20.0f, " 0.200E+01", "m^3/s/cell"},
      {1, 10, 5.0f, " 0.500E+01", "m^3/s/boundary"},
      {2, 10, 100.0f * ft3, " 0.100E+03", "ft^3/s/boundary"},
      {3, 4, 50.0f * ft3 * 4.0f, " 0.500E+02", "ft^3/s/cell"},
  };
  Model m;
  // All cases go into one model; the summary lists the strings in the order they were added, so
  // line k belongs to case k.
  for (const Case& c : cases) {
    Q_STR_RECORD& q = named(FLUX_ALLOC(m.bnd), "q.bid", c.ncells);
    q.QTYPE = 1;
    q.IUNITS = c.units;
    q.QCONST = c.stored;
  }
  Q_STR_RECORD& curve = named(FLUX_ALLOC(m.bnd), "q.bid", 3);
  // A curve has no single flux value but still has a unit, so the units found below number one
  // more than the values.
  curve.QTYPE = 3;
  curve.IUNITS = 1;
  curve.QFILE = "rating.xys";
  curve.NSTAGE = 5;
  // Differs from NSTAGE on purpose of the check: the 5 printed as number of points can then only
  // be the stage count.
  curve.NTIMES = 99;

  const auto values = lines_of(m, "      Flux Value:               ");
  const auto units = lines_of(m, "      Flux Input Units:          ");
  // The sizes are asserted, not just expected, because the loop below indexes both lists.
  ASSERT_EQ(values.size(), cases.size());
  ASSERT_EQ(units.size(), cases.size() + 1);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(values[k], cases[k].value) << k;
    EXPECT_EQ(units[k], cases[k].unit) << k;
  }
  const std::string text = joined(BND_SUMMARY_LINES(m));
  EXPECT_NE(text.find("      Stage-Flux Curve:           \n"
                      "        Data File:              rating.xys\n"
                      "        Data Path:              \n"
                      "        Number of Points:            5\n"),
            std::string::npos)
      << text;
}

TEST(BndPrint, directions_back_in_the_cards_convention_corrected_once) {
  // d = 90 - angle - stored: -10, 370, 360, -400.
  const std::vector<std::pair<float, std::string>> cases = {
      {100.0f, " 350.000"}, {-280.0f, "  10.000"}, {-270.0f, " 360.000"}, {490.0f, " -40.000"}};
  Model m;
  // One turn of 360 at most is added or taken away: -10 becomes 350 and 370 becomes 10, 360 is not
  // above the limit and stays, and -400 only gets as far as -40.
  for (const auto& c : cases) named(FLUX_ALLOC(m.bnd), "q.bid", 2).QANGLE = c.first;
  const auto d = lines_of(m, "      Direction:                ");
  ASSERT_EQ(d.size(), cases.size());
  for (std::size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(d[k], cases[k].second + " deg");
}

TEST(BndPrint, tidal_and_harmonic_tables) {
  Model m;
  // Both kinds of string come from the same list, so the harmonic one is headed with number 2 and
  // not 1. ISTIDAL, left at its default here, selects the tidal table.
  TH_STR_RECORD& t = named(TIDAL_ALLOC(m.bnd), "sea.bid", 4);
  t.NCON = 1;
  t.NAME = Array1<std::string>(1, "M2");
  t.SPEED = Array1<float>(1, 28.9841042f * DEG);
  t.AMP = Array1<float>(1, 0.5f);
  t.PHASE = Array1<float>(1, 10.0f * DEG);
  t.F = Array1<float>(1, 1.0f);
  t.VU = Array1<float>(1, 0.0f);
  t.WSEOFFSET = 0.1f;
  TH_STR_RECORD& h = named(TIDAL_ALLOC(m.bnd), "sea.bid", 2);
  h.ISTIDAL = false;
  // A name of blanks counts as no station: the expected harmonic block has no station line.
  h.STANAME = "   ";
  h.NCON = 1;
  h.SPEED = Array1<float>(1, 30.0f * DEG);
  h.AMP = Array1<float>(1, 0.25f);
  h.PHASE = Array1<float>(1, 0.0f);
  h.WSEFORCECORR = false;
  // Held in radians like the phases. Only the harmonic block has a direction line; the tidal block
  // above it prints none.
  h.INCANGLE = 80.0f * DEG;  // d = 90 - 80 = 10

  const std::string text = joined(BND_SUMMARY_LINES(m));
  const std::string tidal =
      "    Tidal Boundary:             1\n"
      "      Cellstring File:          sea.bid\n"
      "      Cellstring Path:          1\n"
      "      Boundary Cells:              4\n"
      "      Water Level Offset:       0.100 m\n"
      "      Number of Constituents:        1\n"
      "      ID  Name   Speed     Amplitude  Phase   Nodal Factor  Eq. Arg.\n"
      "                [deg/hr]      [m]     [deg]       [-]        [deg]\n"
      "       1  M2     28.98410    0.500     10.00     1.000        0.00\n"
      "      WSE Forcing Correction:   ON\n";
  const std::string harmonic =
      "    Harmonic Boundary:          2\n"
      "      Cellstring File:          sea.bid\n"
      "      Cellstring Path:          1\n"
      "      Boundary Cells:              2\n"
      "      Water Level Offset:       0.000 m\n"
      "      Incident Direction:        10.000 deg\n"
      "      Number of Harmonics:        1\n"
      "      ID    Speed     Amplitude  Phase\n"
      "           [deg/hr]      [m]     [deg]\n"
      "       1   30.00000    0.250      0.00\n"
      "      WSE Forcing Correction:   OFF\n";
  EXPECT_EQ(text, "  Boundaries\n" + tidal + harmonic);
}

TEST(BndPrint, gradients_as_stored_and_turned_by_the_grid_orientation) {
  Model m;
  // A quarter turn makes the effect plain: the stored gradient (0.001, 0) comes out as (0, 0.001).
  m.geo.GRIDANGLE = 90.0f;
  TH_STR_RECORD& t = named(TIDAL_ALLOC(m.bnd), "sea.bid", 2);
  t.WSEGRADX = 0.001f;
  H_STR_RECORD& h = named(SINGLEWSE_ALLOC(m.bnd), "sea.bid", 2);
  h.WSEGRADX = 0.001f;
  h.WSECONST = -0.25f;
  // Its gradient line is left out, but the string still prints a level, the default 0.000 that
  // ends the second list below.
  named(SINGLEWSE_ALLOC(m.bnd), "sea.bid", 2).WSEGRADY = 1.0e-9f;  // too small to print

  // The label of the turned gradient has one blank more.
  EXPECT_EQ(lines_of(m, "      Water Level Gradients:  "),
            (std::vector<std::string>{"  0.10E-02  0.00E+00", "   0.00E+00  0.10E-02", "   0.00E+00  0.10E-02"}));
  EXPECT_EQ(lines_of(m, "      Water Level Value:      "), (std::vector<std::string>{" -0.250 m", "  0.000 m"}));
}

TEST(BndPrint, a_string_number_of_three_digits_prints_asterisks) {
  Model m;
  // The string number has a field of two characters: 99 just fills it, and 100 does not fit and
  // becomes two asterisks. The list counts from 0, so the 100th string is heads[99].
  for (int i = 1; i <= 100; ++i) named(XSHORE_ALLOC(m.bnd), "x.bid", 2);
  const auto heads = lines_of(m, "    Cross-shore Boundary:       ");
  ASSERT_EQ(heads.size(), 100u);
  EXPECT_EQ(heads[98], "99");
  EXPECT_EQ(heads[99], "**");
}

// A tidal-database string of two cells with one constituent at the given phases.
Model database_string(float phase1, float phase2, int ncells = 2) {
  Model m;
  NTH_STR_RECORD& r = named(TIDALWSE_INIT(m.bnd), "tdb.bid", ncells);
  r.NCON = 1;
  r.NAME = Array1<std::string>(1, "M2");
  r.SPEED = Array1<float>(1, 28.9841042f * DEG);
  r.F = Array1<float>(1, 1.0f);
  r.VU = Array1<float>(1, 0.0f);
  // One row per cell, one column per constituent. With amplitude 1 in each cell, the length of the
  // mean vector depends on the phases alone.
  r.AMP = Array2<float>(ncells, 1, 1.0f);
  r.PHASE = Array2<float>(ncells, 1, 0.0f);
  // The phases apply to a string of two cells only; with none, these elements would not exist.
  if (ncells == 2) {
    r.PHASE(1, 1) = phase1 * DEG;
    r.PHASE(2, 1) = phase2 * DEG;
  }
  return m;
}

// Puts the label back in front of the rest of the row, so that columns can be counted from the
// start of the printed line. A wrong number of rows is recorded with EXPECT, since ASSERT cannot
// be used in a function that returns a value.
std::string database_row(const Model& m) {
  const auto rows = lines_of(m, "       1  M2   ");
  EXPECT_EQ(rows.size(), 1u);
  return rows.empty() ? "" : "       1  M2   " + rows[0];
}

TEST(BndPrint, database_rows_spread_and_mean_vector_along_the_string) {
  struct Case {
    float p1, p2;
    std::string amps, phases;  // columns 27-44 and 46-57 (and 58-63 when checked)
  };
  // Opposite phases cancel: the mean vector has no length.
  const Model opposite = database_string(0.0f, 180.0f);
  const std::string row = database_row(opposite);
  // Asserted first because substr throws when its start lies beyond the end of the row.
  ASSERT_EQ(row.size(), 78u) << row;
  EXPECT_EQ(row.substr(26, 18), " 1.000 1.000 0.000");
  // Smallest and largest phase only. The mean phase is not compared, as a vector without length
  // has no meaningful direction.
  EXPECT_EQ(row.substr(45, 12), "   0.0 180.0");
  EXPECT_EQ(row.substr(64), " 1.000    0.00");

  // Phases across zero: the range is not wrapped, the mean is.
  const std::string across = database_row(database_string(20.0f, 350.0f));
  EXPECT_EQ(across.substr(26, 18), " 1.000 1.000 0.966");  // cos 15 degrees
  EXPECT_EQ(across.substr(45, 18), "  20.0 350.0   5.0");

  // Without cells: the count and no statistics.
  const Model none = database_string(0.0f, 0.0f, 0);
  const std::string empty = database_row(none);
  // These 37 columns span minimum, maximum and average of both amplitude and phase.
  EXPECT_EQ(empty.substr(26, 37), std::string(37, ' '));
  EXPECT_EQ(lines_of(none, "      Boundary Cells:           "), std::vector<std::string>{"     0"});
}

TEST(BndPrint, database_blocks_with_their_switches_and_projection) {
  Model m = database_string(0.0f, 0.0f);
  // This kind of string has a list of its own, so it is number 1 again although another database
  // string comes before it.
  NTHV_STR_RECORD& v = named(TIDALWSEVEL_INIT(m.bnd), "tdb.bid", 0);
  v.VELOUT = true;
  v.TDBPROJ.HORIZ_COORD_SYSTEM = 1;  // UTM, zone 0
  v.TDBPROJ.HORIZ_DATUM = 1;
  // An index without a name is printed as the number itself.
  v.TDBPROJ.HORIZ_UNITS = 9;  // outside the name table
  const std::string text = joined(BND_SUMMARY_LINES(m));
  EXPECT_NE(text.find("      Summary of Water Level Constitients:\n"
                      "                             Amplitude            Phase         Nodal     Eq.\n"
                      "                  Speed         [m]               [deg]         Factor   Arg.\n"
                      "      ID  Name   [deg/hr]  Min   Max   Avg    Min   Max   Avg    [-]    [deg]\n"),
            std::string::npos);
  EXPECT_NE(text.find("      WSE Forcing Correction:   ON\n"
                      "        WSE Output:             OFF\n"
                      "      Tidal Database Horizontal Projection\n"
                      "        Coordinate System:      LOCAL\n"
                      "        Units:                  METERS\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("    Tidal Database Water Level and Velocity Boundary:  1\n"), std::string::npos);
  EXPECT_NE(text.find("      Summary of V-Velocity Constitients:\n"), std::string::npos);
  // The switch lines of this block are set two blanks further right than those of the block with
  // water level only. The zone of 0 prints no line.
  EXPECT_NE(text.find("        WSE Output:               OFF\n"
                      "        Velocity Output:          ON\n"
                      "      Tidal Database Horizontal Projection\n"
                      "        Coordinate System:      UTM\n"
                      "        Datum:                  NAD83\n"
                      "        Units:                  9\n"),
            std::string::npos)
      << text;
}

TEST(BndPrint, nested_blocks_with_their_parents) {
  Model m;
  // Parents are kept apart from the strings, which refer to them by a number that starts at 1:
  // IPARSIM 2 below means the record q.
  PARSIM_RECORD& p = PARSIM_INIT(m.bnd);
  p.CTLFILEPAR = "parent.tavcards";
  p.GRDFILEPAR = "parent_grid.h5";
  p.WSEFILEPAR = "parent_sol.h5";
  // A count of days with the time as fraction: 39630 is 1 July 2008 and 0.75 of a day is 18:00.
  p.STARTDAYPAR = 39630.75;
  PARSIM_RECORD& q = PARSIM_INIT(m.bnd);
  q.WSEFILEPAR = "big_sol.h5";
  q.WSEPATHPAR = "Big/WSE";
  q.VELFILEPAR = "big_sol.h5";
  // The fraction is 64462.5 seconds, that is 17:54:22.5, and prints as 22 seconds.
  q.STARTDAYPAR = 39630.74609375;
  q.PROJPAR.HORIZ_COORD_SYSTEM = 1;
  q.PROJPAR.HORIZ_DATUM = 1;
  q.PROJPAR.HORIZ_ZONE = 18;
  NH_STR_RECORD& a = named(NESTWSE_INIT(m.bnd), "nest.bid", 3);
  a.IPARSIM = 1;
  a.WSEOUT = true;
  // Printed in two parts, divided after the slash: file "wse.dat", path "out/".
  a.WSEOUTFILE = "out/wse.dat";
  NHV_STR_RECORD& b = named(NESTWSEVEL_INIT(m.bnd), "nest.bid", 3);
  b.IPARSIM = 2;
  b.VELOUT = true;
  // Neither directory nor extension: the path line is dropped, and the name is printed with a bare
  // dot after it.
  b.VELOUTFILE = "vel";

  const Printed out = print(m);
  const std::string first =
      "    Nested Water Level Boundary:  1\n"
      "      Cellstring File:          nest.bid\n"
      "      Cellstring Path:          1\n"
      "      Boundary Cells:                3\n"
      "      Parent Simulation:        1\n"
      "        Control File:           parent.tavcards\n"
      "        Grid File:              parent_grid.h5\n"
      "        WSE Input:\n"
      "          File:                 parent_sol.h5\n"
      "        WSE Output:             ON\n"
      "          File:                 wse.dat\n"
      "          Path:                 out/\n"
      "        Start Date and Time:    2008-07-01 18:00:00 UTC\n"
      "        Horizontal Projection\n"
      "          Coordinate System:    LOCAL\n"
      "          Units:                METERS\n";
  const std::string second =
      "    Nested Water Level and Velocity Boundary:  1\n"
      "      Cellstring File:          nest.bid\n"
      "      Cellstring Path:          1\n"
      "      Boundary Cells:                3\n"
      "      Parent Simulation:        2\n"
      "        Control File:\n"
      "        Grid File:\n"
      "        WSE Iput:\n"
      "          File:                 big_sol.h5\n"
      "          Path:                 Big/WSE\n"
      "        Vel Input:\n"
      "          File:                 big_sol.h5\n"
      "        WSE Output:             OFF\n"
      "        Velocity Output:        ON\n"
      "          File:                 vel.\n"
      "        Start Date and Time:    2008-07-01 17:54:22 UTC\n"
      "        Horizontal Projection\n"
      "          Coordinate System:    UTM\n"
      "          Datum:                NAD83\n"
      "          Zone:                   18\n"
      "          Units:                METERS\n";
  EXPECT_EQ(out.screen, "  Boundaries\n" + first + second);
  EXPECT_EQ(out.diag, out.screen);
}

// ---- Boundary-id file ----

// Two strings over active cells whose full-grid ids are 101, 102, 103 and 7.
std::unique_ptr<Model> two_strings(const fs::path& dir) {
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  m.geo.MAPID = Array1<int>(4);
  m.geo.MAPID(1) = 101;
  m.geo.MAPID(2) = 102;
  m.geo.MAPID(3) = 103;
  m.geo.MAPID(4) = 7;
  BND_DEF& b = m.bnd;
  b.NBNDSTR = 2;
  b.BND_STR = Array1<BND_STR_RECORD>(2);
  b.BND_STR(1).NCELLS = 4;
  b.BND_STR(1).CELLS = Array1<int>(4);
  // Cell 2 stands twice in succession and is to be written once: four entries become the three ids
  // 101, 102, 103, and the count in the file is 3, not 4.
  const int cells[] = {1, 2, 2, 3};
  for (int k = 1; k <= 4; ++k) b.BND_STR(1).CELLS(k) = cells[k - 1];
  b.BND_STR(2).NCELLS = 1;
  // Size 1 with value 4, unlike the one-argument form above, which gives the size only. Active
  // cell 4 has the id 7.
  b.BND_STR(2).CELLS = Array1<int>(1, 4);
  m.out.WRITE_ASCII_INPUT = true;
  m.out.OUTPREFIX = (dir / "case").string();
  return mp;
}

TEST(BndBidFile, written_in_its_layout_and_read_back_into_the_same_ids) {
  const fs::path dir = scratch_dir("bnd_bid_write");
  auto mp = two_strings(dir);
  // Writing the file is part of BND_PRINT; the printed text itself is not needed here.
  print(*mp);
  const fs::path file = dir / "case.bid";
  EXPECT_EQ(read_file(file),
            " 2    !# of cellstrings\n"
            " 3    !# of cells in this cellstring\n"
            " 101    \n"
            " 102    \n"
            " 103    \n"
            " 1    !# of cells in this cellstring\n"
            " 7      \n");

  const BND_STRING_NAME s{"Flux string 1", file.string(), "1"};
  int n = 0;
  Array1<int> ids;
  BND_READ_STR_BID(s, file.string(), 1, n, ids);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), (std::vector<int>{101, 102, 103}));
  // The third argument picks the string. The name record still says path "1", yet the second
  // string is read.
  BND_READ_STR_BID(s, file.string(), 2, n, ids);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(ids(1), 7);
}

TEST(BndBidFile, off_writes_nothing_and_wide_numbers_still_read_back) {
  const fs::path dir = scratch_dir("bnd_bid_wide");
  auto mp = two_strings(dir);
  Model& m = *mp;
  m.out.WRITE_ASCII_INPUT = false;
  // Text already in place shows that the file is left untouched, which an absent file could not
  // show as well.
  write_file(dir / "case.bid", "kept\n");
  print(m);
  EXPECT_EQ(read_file(dir / "case.bid"), "kept\n");

  // An id of eight digits is written in full.
  m.out.WRITE_ASCII_INPUT = true;
  m.geo.MAPID(4) = 12345678;
  print(m);
  // Shorter ids are padded with blanks to seven characters; eight digits exceed that, so the
  // newline follows at once.
  EXPECT_NE(read_file(dir / "case.bid").find(" 12345678\n"), std::string::npos);
  int n = 0;
  Array1<int> ids;
  BND_READ_STR_BID({"Flux string 2", "", ""}, (dir / "case.bid").string(), 2, n, ids);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(ids(1), 12345678);

  // No strings: the count line alone.
  m.bnd.NBNDSTR = 0;
  BND_WRITE_BID(m);
  EXPECT_EQ(read_file(dir / "case.bid"), " 0    !# of cellstrings\n");
}

TEST(BndBidFile, never_replaces_an_input_and_a_failed_open_names_the_file) {
  const fs::path dir = scratch_dir("bnd_bid_input");
  auto mp = two_strings(dir);
  Model& m = *mp;
  write_file(dir / "case.bid", "1\n1\n101\n");
  // The string's own id file is now the very path the output would take.
  named(FLUX_ALLOC(m.bnd), (dir / "case.bid").string(), 1);
  const reader_test::Stop s = reader_test::stop_of([&] { BND_PRINT(m); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(s.screen.find("Boundary ID file would replace an input of this run:"), std::string::npos) << s.screen;
  // The check has to come before the summary, so the heading must not have reached the screen
  // either.
  EXPECT_EQ(s.screen.find("  Boundaries"), std::string::npos) << "nothing is written before the check";
  EXPECT_EQ(read_file(dir / "case.bid"), "1\n1\n101\n");

  // No string names this output as its input, so the stop here comes from the failed open and not
  // from the check above.
  auto other = two_strings(dir / "missing_dir");
  reader_test::expect_stop([&] { BND_WRITE_BID(*other); }, {"Could not open file for writing:", "case.bid"},
                           "a directory that does not exist");
}

}  // namespace
