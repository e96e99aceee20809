// The wave run through the program (`tav case.sim`) and as the coupling calls it: the
// run's lines, the files its options open, the steered sequences and the later calls
// of a coupled run.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <algorithm>

#include "output/out_fixtures.h"
#include "waves/wave_fixtures.h"

using namespace wave_test;

namespace {

ProcessResult run_case(const WaveDir& d, const std::string& sim = "case.sim") { return run_tav({sim}, d.dir); }

// A wind file of one uniform field on the 4 x 3 grid of the standard case.
std::string wind_file() {
  std::string t = "4 3\n1\n";
  for (int j = 3; j >= 1; --j) t += "1 0 1 0 1 0 1 0\n";
  return t;
}

}  // namespace

TEST(WaveProgram, a_wave_only_run_prepares_its_spectrum_marches_it_and_runs_to_its_end) {
  WaveDir d;
  standard_case(d);
  const ProcessResult r = run_case(d);
  EXPECT_EQ(r.status, 0) << r.out;
  // The lines of the set-up and of the preparation, in their order.
  std::size_t at = 0;
  for (const char* line :
       {" TAV-Wave V-3.2, last update 15 May 2014\n ***************************************\n",
        " iprp    icur    ibk     irs    kout     ibnd     iwet    ibf     iark    iarkr\n"
        "  0       0       0       1       0       0       0       0       0       0\n",
        " inside time loop, itms =            1\n", "Wave Input Index =   2014010112\n", " Original 4*sqrt(E) :",
        " isteer,iidate =           0           0\n", " Use friction coef=", " Total frequency bin =           3\n",
        " Peak Index=           2", " NO CHANGE OF INPUT SPECTRUM\n", " Check 4*sqrt(E) =",
        " *** Completion of Reading Spectrum ***\n", " TS(=TP/1.05)", "Column 1\nAverage wave height =",
        "Column 4\nAverage wave height =", "  END OF SIMULATION \n"}) {
    const std::size_t found = r.out.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << "\n" << r.out;
    if (found != std::string::npos) at = found;
  }
  EXPECT_EQ(r.out.find("Press any key"), std::string::npos);
  const std::string diag = d.get("TAV_DIAG.txt");
  EXPECT_NE(diag.find("START OF SIMULATION"), std::string::npos);
  EXPECT_EQ(diag.find("ERROR"), std::string::npos) << diag;
  // The field file holds the spectrum's block.
  EXPECT_NE(d.get("wavfld").find("\n   2014010112\n"), std::string::npos) << d.get("wavfld");
}

namespace {

// The number that follows `label` on the screen (NaN when the label is missing).
double value_after(const std::string& out, const std::string& label) {
  const std::size_t at = out.find(label);
  if (at == std::string::npos) return std::nan("");
  return std::stod(out.substr(at + label.size()));
}

// The density of a single bin of the standard spectrum (three frequencies 0.02 Hz
// apart, five direction bins of 30 degrees) whose height 4 sqrt(E) is hs.
std::string density_of_height(double hs) {
  const double dth = 3.14159265358979 / 6.0, df = 0.02;
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", (hs / 4.0) * (hs / 4.0) / (dth * df));
  return text;
}

std::string one_bin_spectrum(const std::string& density) {
  return spectrum_file(3, 5, 0.08f, 0.02f, {"2014010112 0.0 0.0 0.1 0.0\n0 0 0 0 0\n0 0 " + density + " 0 0\n0 0 0 0 0\n"});
}

}  // namespace

TEST(WaveProgram, the_reports_give_the_height_of_the_spectrum_and_its_cap_by_the_boundary_depth) {
  struct C {
    double input, reported;
  };
  // The sea boundary is 2 m deep: a boundary spectrum holds at most 0.78 x 2 = 1.56 m.
  for (const C& c : std::vector<C>{{0.5, 0.5}, {3.0, 1.56}}) {
    WaveDir d;
    standard_case(d);
    d.put("case.spc", one_bin_spectrum(density_of_height(c.input)));
    const ProcessResult r = run_case(d);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NEAR(value_after(r.out, " Original 4*sqrt(E) :"), c.reported, 1e-5) << r.out;
    // One bin at the peak, nothing to cut, no wind: the prepared spectrum keeps it.
    EXPECT_NEAR(value_after(r.out, " Check 4*sqrt(E) ="), c.reported, 1e-5) << r.out;
    EXPECT_NE(r.out.find(" NO CHANGE OF INPUT SPECTRUM\n"), std::string::npos) << r.out;
    EXPECT_NEAR(value_after(r.out, " TS(=TP/1.05)"), 10.0 / 1.05, 1e-5);
  }
}

TEST(WaveProgram, a_calm_sea_reports_every_row_and_goes_to_its_outputs) {
  WaveDir d;
  standard_case(d);
  d.put("case.dep", flat_depth(4, 3, 10.0f, 4.0f));  // deeper than 3 m: calm below 0.05 m
  d.put("case.spc", one_bin_spectrum(density_of_height(0.02)));
  const ProcessResult r = run_case(d);
  EXPECT_EQ(r.status, 0) << r.out;
  std::string rows;
  for (int i = 1; i <= 4; ++i) rows += "Column " + std::to_string(i) + "\nAverage wave height =     0.0100\n";
  EXPECT_NE(r.out.find(rows), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Column 5"), std::string::npos);
  EXPECT_EQ(r.out.find("Check 4*sqrt(E)"), std::string::npos);  // no preparation, no march
  EXPECT_NE(d.get("wavfld").find("\n   2014010112\n"), std::string::npos) << d.get("wavfld");
}

namespace {

// The smallest case: a calm sea over 20 x 3 cells of 10 m, spectrum number 1.
void smallest_case(const WaveDir& d, const std::string& options, float depth) {
  d.put("case.sim", sim_text());
  d.put("case.std", options);
  d.put("case.dep", flat_depth(20, 3, 10.0f, depth));
  // Below the calm limit of the depth (0.05 m over more than 3 m, else 0.001 m). Over
  // shallow water the bins are narrow (35 directions, 0.001 Hz), so that even the least
  // energy the spectrum is given, 1e-4 in one bin, is calm: 4 sqrt(pi/36 x 1e-4 x 0.001)
  // = 0.00037 m.
  if (depth > 3.0f)
    d.put("case.spc", spectrum_file(3, 5, 0.08f, 0.02f, {"1 0.0 0.0 0.1 0.0\n" + one_bin_block(3, 5, 2, 3, 0.0005f)}));
  else
    d.put("case.spc", spectrum_file(3, 35, 0.08f, 0.001f, {"1 0.0 0.0 0.081 0.0\n" + one_bin_block(3, 35, 2, 18, 1.0e-4f)}));
}

// Three records of a row of 20 values on two lines, 16 and 4.
std::string three_rows(const std::string& value) {
  std::string line16, line4;
  for (int k = 0; k < 16; ++k) line16 += value;
  for (int k = 0; k < 4; ++k) line4 += value;
  std::string t;
  for (int r = 0; r < 3; ++r) t += line16 + "\n" + line4 + "\n";
  return t;
}

}  // namespace

TEST(WaveProgram, the_smallest_case_runs_to_its_end_and_writes_the_wave_field_file) {
  struct C {
    float depth;
    std::string period;
  };
  for (const C& c : std::vector<C>{{4.0f, "  1.0"}, {0.5f, "  1.000"}}) {
    WaveDir d;
    smallest_case(d, "0 0 0 1\n", c.depth);
    const ProcessResult r = run_case(d);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string wavfld = d.get("wavfld");
    const std::size_t end1 = wavfld.find('\n');
    ASSERT_NE(end1, std::string::npos);
    EXPECT_EQ(numbers(wavfld.substr(0, end1)), (std::vector<double>{20, 3, 10.0}));
    // The calm sea: 0.01 m, 1 s, direction 0.
    EXPECT_EQ(wavfld.substr(end1 + 1), "       1\n" + three_rows("  0.010") + three_rows(c.period) + three_rows("   0.0"))
        << c.depth;
    // The forcing of a calm sea: one record of 20 pairs per row.
    const std::string stress = d.get("radstress");
    EXPECT_EQ(numbers(stress).size(), 3u + 1u + 3u * 40u);
    EXPECT_EQ(std::count(stress.begin(), stress.end(), '\n'), 5);
  }
}

// Three calm spectra over the PRYL file of an earlier run, with one save point: the
// first spectrum deletes the old file, each adds one step to every dataset.
TEST(WaveProgram, a_calm_run_writes_its_spectra_as_the_steps_of_the_pryl_file) {
  OUT_NEED_H5PY();
  struct C {
    int ibk, irs;
  };
  for (const C& c : std::vector<C>{{1, 1}, {0, 0}}) {
    WaveDir d;
    // ibk, irs, kout 1 and ipryl 1; the save point (5, 2), no nest points.
    smallest_case(d,
                  "0 0 " + std::to_string(c.ibk) + " " + std::to_string(c.irs) +
                      " 1 0 0 0 0 0 1 0 .5 .3 2 0 0 0 0 0 0 1\n5 2\n0\n",
                  4.0f);
    std::string spc = spectrum_file(3, 5, 0.08f, 0.02f, {});
    for (int k = 1; k <= 3; ++k) spc += std::to_string(k) + " 0.0 0.0 0.1 0.0\n" + one_bin_block(3, 5, 2, 3, 0.0005f);
    d.put("case.spc", spc);
    const fs::path h5 = d.dir / "case_out.h5";
    ASSERT_EQ(run_command(h5py_python() + " '" + std::string(TAV_TEST_SOURCE_DIR) + "/tests/PRYL/h5_oracle.py' make indexed '" +
                          h5.string() + "'")
                  .status,
              0);
    const ProcessResult r = run_case(d);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("BINARY FILE CREATED: case_out.h5\n"), r.out.rfind("BINARY FILE CREATED: case_out.h5\n"));
    EXPECT_NE(r.out.find("\n BINARY FILE CREATED: case_out.h5\n CREATED DATASET - Wave\n"), std::string::npos) << r.out;
    const out_test::H5View all = out_test::h5_datasets(h5, {})[0];
    EXPECT_EQ(all.at("filetype"), "Pryl");
    std::vector<std::string> want = {"Dataset/Wave", "Dataset/Height", "Dataset/Period", "Dataset/Direction"};
    if (c.irs > 0) want.insert(want.begin() + 1, "Dataset/RadStress");
    if (c.ibk > 0) want.push_back("Dataset/Breaking_Dissipation");
    std::vector<std::string> got;
    std::istringstream names(all.at("dataset"));
    for (std::string n; std::getline(names, n, ';');) got.push_back(n);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);  // the old file's dataset is gone
    for (const out_test::H5View& v : out_test::h5_datasets(h5, want)) {
      const std::string n = v.at("path");
      const bool vector = n == "Dataset/Wave" || n == "Dataset/RadStress";
      EXPECT_EQ(v.at("attr.Grouptype"), vector ? "DATASET VECTOR" : "DATASET SCALAR") << n;
      EXPECT_EQ(v.at("attr.DatasetUnits"), "none") << n;
      EXPECT_EQ(v.at("attr.TimeUnits"), "Hours") << n;
      EXPECT_EQ(v.count("attr.Reftime"), 0u) << n;
      EXPECT_EQ(v.count(vector ? "attr.DatasetLocationI" : "attr.DatasetLocation"), 1u) << n;
      EXPECT_EQ(v.at("times"), "1.0,2.0,3.0") << n;
      EXPECT_EQ(v.at("shape"), vector ? "3,60,2" : "3,60") << n;
    }
    // The calm sea: 0.01 m, 1 s, direction 0 everywhere; no breaking.
    const auto height = out_test::steps_of(h5, "Dataset/Height");
    ASSERT_EQ(height.size(), 3u);
    EXPECT_EQ(height[2], std::vector<double>(60, static_cast<float>(0.01)));
    if (c.ibk > 0) {
      EXPECT_EQ(out_test::steps_of(h5, "Dataset/Breaking_Dissipation")[0], std::vector<double>(60, 0.0));
    }
    // The save point's height in "selhts.out", as in the file (cell 5 + 20 x 1).
    const std::string sel = d.get("selhts.out");
    EXPECT_EQ(std::count(sel.begin(), sel.end(), '\n'), 3);
    EXPECT_EQ(sel.substr(0, 30), "            1    5    2  0.010");
    EXPECT_EQ(height[0][24], static_cast<float>(0.01));
  }
}

TEST(WaveProgram, a_file_at_the_pryl_name_that_is_no_pryl_file_stops_the_run_and_is_left_as_it_is) {
  WaveDir d;
  smallest_case(d, "0 0 0 1 0 0 0 0 0 0 1 0 .5 .3 2 0 0 0 0 0 0 1\n", 4.0f);
  d.put("case_out.h5", "notes of the survey\n");
  const ProcessResult r = run_case(d);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Output file exists and is not a PRYL file: case_out.h5"), std::string::npos) << r.out;
  EXPECT_EQ(d.get("case_out.h5"), "notes of the survey\n");
}

// Points off the 20 x 3 grid are warned of and skipped; the others are written.
TEST(WaveProgram, save_and_nest_points_off_the_grid_are_skipped_with_a_warning) {
  WaveDir d;
  smallest_case(d, "0 0 0 1 2 0 0 0 0 0 1 0 .5 .3 2 0 0 0 0 0 0 0\n5 2\n30 1\n2\n3 2\n25 1\n", 4.0f);
  const ProcessResult r = run_case(d);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("WARNING: Save point 2 lies outside the grid and is skipped: (30, 1)"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("WARNING: Nest point 2 lies outside the grid and is skipped: (25, 1)"), std::string::npos)
      << r.out;
  auto lines = [&](const std::string& name) {
    const std::string t = d.get(name);
    return std::count(t.begin(), t.end(), '\n');
  };
  // One point each: the file header (counts, the 3 frequencies), the point's header and
  // its 3 records of 5 directions.
  EXPECT_EQ(lines("selhts.out"), 1);
  EXPECT_EQ(d.get("selhts.out").substr(0, 23), "            1    5    2");
  EXPECT_EQ(lines("spec.out"), 6);
  EXPECT_EQ(lines("nest.out"), 6);
  // The nest point's header: identifier, wind, wind direction, peak frequency, level,
  // then its cell centre (25, 15) m and its height.
  std::istringstream nest(d.get("nest.out"));
  std::string line;
  for (int k = 0; k < 3; ++k) std::getline(nest, line);
  const std::vector<double> head = numbers(line);
  ASSERT_EQ(head.size(), 8u) << line;
  EXPECT_EQ(head[0], 1);
  EXPECT_EQ(head[5], 25.0);
  EXPECT_EQ(head[6], 15.0);
}

// A labelled option file lists its save points after "!kout"; a negative count asks for
// their heights alone. The list sizes the points, and a list of another length than
// the count stops the run naming the file and the count's line.
TEST(WaveProgram, a_labelled_list_of_save_points_gives_its_points_and_a_list_of_another_length_stops_the_run) {
  const std::string head = "0 !iprp\n1 !irs\n-3 !kout\n";
  {
    WaveDir d;
    smallest_case(d, head + "5 2\n 7 1 9\n   3\n\n0 !inest\n", 4.0f);
    const ProcessResult r = run_case(d);
    ASSERT_EQ(r.status, 0) << r.out;
    std::istringstream in(d.get("selhts.out"));
    std::vector<std::pair<int, int>> cells;
    for (std::string line; std::getline(in, line);) {
      const std::vector<double> v = numbers(line);
      ASSERT_GE(v.size(), 3u) << line;
      cells.emplace_back(static_cast<int>(v[1]), static_cast<int>(v[2]));
    }
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{5, 2}, {7, 1}, {9, 3}}));
    EXPECT_FALSE(d.has("spec.out"));  // heights alone
  }
  struct C {
    std::string list, found;
  };
  for (const C& c : {C{"5 2\n7 1\n", "the list holds 2 pairs"}, C{"5 2\n7 1\n9 3 4 4\n", "the list holds 4 pairs"},
                     C{"5 2\n7 1\n9\n1 !inest\n", "the list holds 5 values"}}) {
    WaveDir d;
    smallest_case(d, head + c.list, 4.0f);
    const ProcessResult r = run_case(d);
    EXPECT_EQ(r.status, 1) << r.out;
    expect_in_order(r.out, {"ERROR: The count of save points does not match their list: kout gives 3, " + c.found,
                            "  File: ", "case.std", "  The count stands at line 3"});
    EXPECT_EQ(r.out.find("END OF SIMULATION"), std::string::npos);
    EXPECT_FALSE(d.has("selhts.out") && !d.get("selhts.out").empty());
  }
  // A plain file gives one pair a line: two points counted and one listed before the
  // count of nest points.
  WaveDir d;
  smallest_case(d, "0 0 0 1 -2 0 0 0 0 0 1 0 .5 .3 2 0 0 0 0 0 0 0\n5 2\n1\n3 2\n", 4.0f);
  const ProcessResult r = run_case(d);
  EXPECT_EQ(r.status, 1) << r.out;
  expect_in_order(r.out, {"ERROR: A line of the save points does not begin with the pair of a cell (i, j): 2 listed, 1 found",
                          "case.std", (ListDirected() << "  at line" << 3).str()});
}

// Option files through the program. A line of a labelled file whose label the reader
// does not know ("!ibk" for "!ibre") is skipped with a warning naming the file and the
// line, and the options after it are read; a label given twice is set by the later
// line, with a warning naming both (the earlier count's list of one point is dropped);
// counts of points beyond what the model holds (-2147483648 among them), a negative
// count of nest points and a negative ibnd stop the run naming the file and the line.
// Well-formed files, labelled and plain, with notes after their lines (a note that
// names a label among them: no label), give their options and points: two save points
// and one nest point on the 4 x 3 grid.
TEST(WaveProgram, option_files_with_unknown_or_repeated_labels_or_counts_out_of_range_are_warned_of_or_refused) {
  const std::string points_echo = "  0       0       0       1       2       0       0       0       0       0\n";
  struct C {
    const char* what;
    std::string options, std_dat;
    int status;
    std::vector<std::string> said;  // in this order
  };
  const std::vector<C> cases = {
      {"a label the reader does not know", "0  !iprp\n0  !icur\n1  !ibk\n1  !irs\n2  !kout\n2 2\n3 2\n1  !inest\n4 2\n", "",
       0, {"WARNING: A line of the wave option file has no known label and is skipped: 1  !ibk\n", "  File: case.std\n",
           "  Line: 3\n", "!ibre", points_echo}},
      {"a label given twice: the later line sets the option",
       "0  !iprp\n1  !irs\n1  !kout\n4 3\n2  !kout\n2 2\n3 2\n1  !inest\n4 2\n", "", 0,
       {"WARNING: The wave option !kout is given twice in the option file: the later line sets it\n",
        "  File: case.std\n", "  Lines: 3 and 5\n", points_echo}},
      {"a negative ibnd, labelled", "1  !irs\n-1  !ibnd\n", "", 1,
       {"ERROR: Wave option out of range: ibnd -1\n", "  Allowed: 0 or more\n", "  File: case.std\n", "  Line: 2\n"}},
      {"a negative ibnd, plain", "0 0 0 1 0 -1\n", "", 1,
       {"ERROR: Wave option out of range: ibnd -1\n", "  Allowed: 0 or more\n", "  File: case.std\n", "  Line: 1\n"}},
      {"the least int as the count of save points, plain", "0 0 0 1 -2147483648\n", "", 1,
       {"ERROR: Too many save points in the option file: 2147483648\n", "  File: case.std\n", "  Line: 1\n"}},
      {"the least int as the count of save points, labelled", "1  !irs\n-2147483648  !kout\n", "", 1,
       {"ERROR: Too many save points in the option file: 2147483648\n", "  File: case.std\n", "  Line: 2\n"}},
      {"the least int as the count of save points of std.dat", "0 0 0 1\n0\n",
       "0 0 0 0 -2147483648 0 0 0 0 0 1.0 0 0.5 0.3 2 0 0 0 0 0 0 0 1 0 0\n", 1,
       {"ERROR: Too many save points in the option file: 2147483648\n", "  File: std.dat\n", "  Line: 1\n"}},
      {"the least int as the count of nest points, labelled", "1  !irs\n\n-2147483648  !inest\n", "", 1,
       {"ERROR: The count of nest points is negative: -2147483648\n", "  File: case.std\n", "  Line: 3\n"}},
      {"a negative count of nest points, plain", "0 0 0 1\n\n-1\n", "", 1,
       {"ERROR: The count of nest points is negative: -1\n", "  File: case.std\n", "  Line: 3\n"}},
      {"a labelled file", "0  !iprp\n1  !irs\n2  !kout\n2 2\n3 2\n1  !inest\n4 2\n", "", 0, {points_echo}},
      {"a plain file", "0 0 0 1 2\n2 2\n3 2\n1\n4 2\n", "", 0, {points_echo}},
      {"a plain file with a note after its option line", "0 0 0 1 2 ! two save points\n2 2\n3 2\n1\n4 2\n", "", 0,
       {points_echo}},
      {"a plain file whose note names a label", "0 0 0 1 2 ! set !kout below\n2 2\n3 2\n1\n4 2\n", "", 0,
       {points_echo}},
      {"a labelled file with notes naming labels", "0  !iprp\n1  !irs ! not !kout\n2  !kout\n2 2\n3 2 ! !inest\n1  !inest\n4 2\n",
       "", 0, {points_echo}},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.what);
    WaveDir d;
    standard_case(d, c.options);
    if (!c.std_dat.empty()) d.put("std.dat", c.std_dat);
    const ProcessResult r = run_case(d);
    EXPECT_EQ(r.status, c.status) << r.out;
    expect_in_order(r.out, c.said);
    if (c.status != 0) {
      EXPECT_EQ(r.out.find("END OF SIMULATION"), std::string::npos) << r.out;
      continue;
    }
    // The save points' heights, one line each at their cells, and the nest point's
    // spectrum.
    const std::string selhts = d.get("selhts.out");
    EXPECT_EQ(selhts.rfind("   2014010112    2    2 ", 0), 0u) << selhts;
    EXPECT_NE(selhts.find("\n   2014010112    3    2 "), std::string::npos) << selhts;
    EXPECT_TRUE(d.has("spec.out"));
    EXPECT_TRUE(d.has("nest.out"));
    // The well-formed files run without a warning.
    const bool warned = c.said.front().rfind("WARNING", 0) == 0;
    EXPECT_EQ(other_warning(r.out) != std::string::npos, warned) << r.out;
  }
}

// A labelled line whose note comes before its label ("1 ! radiation stresses !irs") sets
// its option, and a plain line whose note begins with the option names is read whole:
// both give the radiation stresses, in the PRYL file when they ask for it.
TEST(WaveProgram, notes_before_labels_and_labels_in_the_note_of_a_plain_line_give_their_outputs) {
  struct C {
    const char* what;
    std::string options;
    bool pryl;  // the PRYL file with its RadStress dataset, else the text files with "radstress"
  };
  const std::vector<C> cases = {
      {"labelled, the notes before the labels", "1 ! radiation stresses !irs\n1 ! output as PRYL !ipryl\n", true},
      {"labelled, text outputs", "1 ! radiation stresses !irs\n", false},
      {"plain, a note of the option names", "0 0 0 1 0 0 0 0 0 0 1 0 .5 .3 2 0 0 0 0 0 0 1 !iprp icur ibre irs kout ibnd iwet "
                                            "ibf iark iarkr akap bf ark arkr iwvb nonln igrav irunu imud iwnd isolv ipryl\n",
       true},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.what);
    WaveDir d;
    smallest_case(d, c.options, 4.0f);
    const ProcessResult r = run_case(d);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(other_warning(r.out), std::string::npos) << r.out;
    EXPECT_EQ(d.has("case_out.h5"), c.pryl);
    EXPECT_EQ(r.out.find(" CREATED DATASET - RadStress\n") != std::string::npos, c.pryl) << r.out;
    EXPECT_EQ(d.has("wavfld"), !c.pryl);
    EXPECT_EQ(d.has("radstress") && !d.get("radstress").empty(), !c.pryl);
  }
}

// The first line of the simulation file places the grid: a line without its three
// numbers, or an azimuth that is no angle, stops the run naming the file and line; a
// required file that is not there is named with the line that named it, or as the
// default name of a file line the simulation file lacks. Lines ended by carriage
// returns alone are lines.
TEST(WaveProgram, a_simulation_file_line_that_is_wrong_or_missing_is_named_with_its_file_and_line) {
  struct C {
    const char* what;
    std::string sim;
    int status;
    std::vector<std::string> said;  // in this order
  };
  const std::string files = "OPTS  case.std\nDEP   case.dep\nSPEC  case.spc\n";
  std::string cr = sim_text();
  std::replace(cr.begin(), cr.end(), '\n', '\r');
  const std::vector<C> cases = {
      {"an azimuth of 1d3", "TAV       0.0 0.0 1d3\n" + files, 1,
       {"ERROR: Grid azimuth out of range in the simulation file: 1000 degrees\n", "  Allowed: -360 to 360 degrees\n",
        "  File: case.sim\n", "  Line: 1\n"}},
      {"an azimuth of -1e30", "TAV       0.0 0.0 -1e30\n" + files, 1,
       {"ERROR: Grid azimuth out of range in the simulation file: ", "  File: case.sim\n", "  Line: 1\n"}},
      {"an origin that is no number",  "TAV       nan 0.0 0.0\n" + files, 1,
       {"ERROR: The first line of the simulation file does not give the grid's origin and azimuth: TAV       nan 0.0 "
        "0.0\n",
        "  File: case.sim\n", "  Line: 1\n"}},
      {"a value missing", "TAV       0.0 0.0\n" + files, 1,
       {"ERROR: The first line of the simulation file does not give the grid's origin and azimuth", "  File: case.sim\n",
        "  Line: 1\n"}},
      {"an empty file", "", 1, {"ERROR: The simulation file is empty", "  File: case.sim\n"}},
      {"no SPEC line", "TAV       0.0 0.0 0.0\nOPTS  case.std\nDEP   case.dep\n", 1,
       {"ERROR: Could not find file: ", "spec.in\n",
        "  The simulation file names no spectrum file (no SPEC line): the default name is taken\n",
        "  File: case.sim\n"}},
      {"a SPEC line naming no file there", "TAV       0.0 0.0 0.0\nOPTS  case.std\nDEP   case.dep\nSPEC  gone.spc\n", 1,
       {"ERROR: Could not find file: ", "gone.spc\n", "  The spectrum file named by the simulation file\n",
        "  File: case.sim\n", "  Line: 4\n"}},
      {"an azimuth of a whole turn back", "TAV       0.0 0.0 -360\n" + files, 0, {"  END OF SIMULATION \n"}},
      {"lines ended by carriage returns alone", cr, 0, {"  END OF SIMULATION \n"}},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.what);
    WaveDir d;
    standard_case(d);
    d.put("case.sim", c.sim);
    const ProcessResult r = run_case(d);
    EXPECT_EQ(r.status, c.status) << r.out;
    expect_in_order(r.out, c.said);
    if (c.status != 0) EXPECT_EQ(r.out.find("END OF SIMULATION"), std::string::npos) << r.out;
    else EXPECT_NE(d.get("wavfld").find("\n   2014010112\n"), std::string::npos);
  }
}

// Two passes with set-up: the first hands its levels to the second through "setup.dat",
// the second writes every file.
TEST(WaveProgram, a_two_pass_calm_sea_with_set_up_runs_to_its_end) {
  WaveDir d;
  smallest_case(d, "0 0 0 2 0 0 0 0 0 0 1 0 .5 .3 2 0 0 0 0 0 0 0 1 1\n", 4.0f);
  const ProcessResult r = run_case(d);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(d.has("setup.dat"));
  const std::string setup = d.get("setup.wav");
  const std::size_t end1 = setup.find('\n');
  ASSERT_NE(end1, std::string::npos);
  // The header of the spectrum, then set-up, highest level and direction of 20 x 3 cells.
  EXPECT_EQ(setup.substr(end1 + 1, 14), "      0     1\n") << setup;
  EXPECT_EQ(numbers(setup.substr(end1 + 1)).size(), 2u + 3u * 60u);
}

TEST(WaveProgram, a_blocked_cell_outside_the_grid_is_skipped_and_a_wind_field_of_another_grid_stops_the_run) {
  {
    WaveDir d;
    standard_case(d);
    d.put("block.dat", "1\n9 2\n");
    const ProcessResult r = run_case(d);
    EXPECT_EQ(r.status, 0) << r.out;  // the cell inside the grid's lines is all the run needs
    EXPECT_NE(r.out.find("WARNING: A blocked cell lies outside the working grid: i = 9, j = 2\n  File: block.dat\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Column 4\nAverage wave height ="), std::string::npos) << r.out;
  }
  {
    WaveDir d;
    standard_case(d);
    d.put("wind.dat", "5 3\n1\n" + std::string(3, '\n'));
    const ProcessResult r = run_case(d);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("ERROR: The wind field size does not match the depth grid size\n  File: wind.dat\n"),
              std::string::npos)
        << r.out;
  }
}

TEST(WaveProgram, more_than_fifty_frequencies_stop_the_run_without_a_wait) {
  WaveDir d;
  standard_case(d);
  d.put("case.spc", spectrum_file(51, 5, 0.05f, 0.01f, {}));
  const ProcessResult r = run_case(d);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("ERROR: Number of input frequencies 51\n  is larger than then maximum value of 50\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Press any key"), std::string::npos);
  // Fifty are accepted.
  d.put("case.spc", spectrum_file(50, 5, 0.05f, 0.01f, {"1 0 0 0.1 0\n" + one_bin_block(50, 5, 10, 3, 1.0f)}));
  const ProcessResult ok = run_case(d);
  EXPECT_NE(ok.out.find("Wave Input Index ="), std::string::npos) << ok.out;
}

// The bin widths come from the differences of the frequencies: a list that is not
// ascending, or that starts at 0 Hz or below, would give widths of 0 or below and
// heights of 0 or no number, so the run stops naming the frequency, the file and line.
TEST(WaveProgram, frequencies_that_do_not_rise_from_above_0_hz_stop_the_run) {
  struct C {
    const char* name;
    float f0, df;
    const char* found;
  };
  for (const C& c : {C{"descending", 0.12f, -0.02f, "  Frequency 2: 0.100000001 Hz, frequency 1: 0.119999997 Hz\n"},
                     C{"all equal", 0.1f, 0.0f, "  Frequency 2: 0.100000001 Hz, frequency 1: 0.100000001 Hz\n"},
                     C{"from 0 Hz", 0.0f, 0.05f, "  Frequency 1: 0 Hz\n"},
                     C{"from below 0 Hz", -0.05f, 0.05f, "  Frequency 1: -5.00000007E-02 Hz\n"}}) {
    SCOPED_TRACE(c.name);
    WaveDir d;
    standard_case(d);
    d.put("case.spc", spectrum_file(3, 5, c.f0, c.df, {"1 0 0 0.1 0\n" + one_bin_block(3, 5, 2, 3, 1.0f)}));
    const ProcessResult r = run_case(d);
    EXPECT_EQ(r.status, 1);
    expect_in_order(r.out, {"ERROR: The frequencies of a spectrum file must be above 0 Hz and increase\n", c.found,
                            "  File: case.spc\n", "  Line 2\n"});
    EXPECT_EQ(r.out.find("Wave Input Index ="), std::string::npos) << r.out;
  }
}

TEST(WaveProgram, the_options_decide_which_output_files_are_opened) {
  struct C {
    const char* what;
    std::string options;
    std::vector<std::string> present, absent;
    std::string leftover_swell;  // a "swell.wav" of an earlier run
    std::string stage;           // the stage not built that stops the run (none: it ends)
  };
  const std::vector<C> cases = {
      {"kout -3: heights of the save points, no spectra, no radiation stresses",
       "0 0 0 1 -3\n1 1\n2 2\n3 3\n0\n", {"selhts.out", "wavfld"}, {"spec.out", "radstress", "break"}, "", ""},
      {"ipryl 1: the point files only", "0 0 0 1 2 0 0 0 0 0 1 0 .5 .3 2 0 0 0 0 0 0 1\n1 1\n2 2\n0\n",
       {"spec.out", "selhts.out"}, {"wavfld", "radstress"}, "", ""},
      {"ipryl 2: not even the point files", "0 0 0 1 2 0 0 0 0 0 1 0 .5 .3 2 0 0 0 0 0 0 2\n1 1\n2 2\n0\n", {},
       {"spec.out", "selhts.out", "wavfld", "radstress"}, "", ""},
      {"breaking output and the set-up", "0 0 1 2\n", {"wavfld", "break", "radstress", "setup.wav"}, {"spec.out"}, "", ""},
      {"a swell.wav left over asks for the total, swell and sea fields", "0 0 0 1\n",
       {"total.wav", "swell.wav", "sea.wav"}, {}, "           4           3   10.0000000\n", ""},
  };
  for (const C& c : cases) {
    WaveDir d;
    standard_case(d, c.options);
    if (!c.leftover_swell.empty()) d.put("swell.wav", c.leftover_swell);
    const ProcessResult r = run_case(d);
    EXPECT_EQ(r.status, c.stage.empty() ? 0 : 1) << c.what << "\n" << r.out;
    if (!c.stage.empty()) {
      EXPECT_NE(r.out.find("  Stage not built: " + c.stage + "\n"), std::string::npos) << c.what << "\n" << r.out;
    }
    EXPECT_NE(r.out.find("Wave Input Index ="), std::string::npos) << c.what << "\n" << r.out;
    for (const std::string& f : c.present) EXPECT_TRUE(d.has(f)) << c.what << ": " << f;
    for (const std::string& f : c.absent) EXPECT_FALSE(d.has(f)) << c.what << ": " << f;
    if (!c.leftover_swell.empty()) {
      EXPECT_NE(r.out.find("  0       0       0       1       0       0      -3"), std::string::npos) << r.out;
      // Replaced by this run's header and block: the swell of a single-peaked sea is
      // all of it, so its heights, periods and directions are those of the total field.
      const std::string swell = d.get("swell.wav"), total = d.get("total.wav");
      EXPECT_EQ(swell, total);
      EXPECT_EQ(numbers(total).size(), 3u + 1u + 3u * 12u) << total;
    }
  }
  // The header of the point spectra: the counts, then the frequencies five to a line,
  // before the spectra of the two save points; one line per save point in "selhts.out".
  WaveDir d;
  standard_case(d, cases[1].options);
  run_case(d);
  // Then one block per save point, (1, 1) and (2, 2), each headed by the spectrum's
  // identifier and the point's cell, and one line of heights per point.
  const std::string header = "           3           5\n  0.8000000E-01  0.1000000E+00  0.1200000E+00\n";
  const std::string spec = d.get("spec.out");
  EXPECT_EQ(spec.substr(0, header.size()), header);
  EXPECT_NE(spec.find("\n   2014010112    1    1 "), std::string::npos) << spec;
  EXPECT_NE(spec.find("\n   2014010112    2    2 "), std::string::npos) << spec;
  const std::string selhts = d.get("selhts.out");
  EXPECT_EQ(selhts.rfind("   2014010112    1    1 ", 0), 0u) << selhts;
  EXPECT_NE(selhts.find("\n   2014010112    2    2 "), std::string::npos) << selhts;
  EXPECT_EQ(std::count(selhts.begin(), selhts.end(), '\n'), 2) << selhts;
}

TEST(WaveProgram, files_the_run_did_not_write_are_left_as_they_are) {
  {
    WaveDir d;
    standard_case(d);
    d.put("case.sim", sim_text("WAVE  case.dep\n"));
    const std::string depth = d.get("case.dep");
    const ProcessResult r = run_case(d);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("ERROR: Output file is an input of this run: case.dep"), std::string::npos) << r.out;
    EXPECT_EQ(d.get("case.dep"), depth);
  }
  {
    WaveDir d;
    standard_case(d);
    d.put("wavfld", "my notes\n");
    const ProcessResult r = run_case(d);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("ERROR: Output file exists and is not a file of its kind written by this model: wavfld"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(d.get("wavfld"), "my notes\n");
  }
}

TEST(WaveProgram, a_steered_sequence_counts_its_cycles_and_appends_to_the_first_runs_files) {
  WaveDir d;
  d.put("wind.dat", wind_file());
  for (int cycle = 1; cycle <= 3; ++cycle) {
    const std::string sim = "runs/" + std::to_string(cycle) + "swsteer.sim";
    d.put(sim, sim_text());
    d.put("runs/case.std", "0 0 0 1 0 0 -2\n");
    d.put("runs/case.dep", flat_depth(4, 3, 10.0f, 2.0f));
    d.put("runs/case.spc", spectrum_file(3, 5, 0.08f, 0.02f, {"1 0 0 0.1 0\n" + one_bin_block(3, 5, 2, 3, 1.0f)}));
    const ProcessResult r = run_case(d, sim);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("     You are in Cycle           " + std::to_string(cycle)), std::string::npos) << r.out;
    EXPECT_EQ(std::stoi(d.get("wind1.dat")), cycle);
    EXPECT_NE(r.out.find(" isteer,iidate =           1" + fmt_i(cycle, 12) + "\n"), std::string::npos) << r.out;
    // The total field file: the first cycle writes its header, every cycle appends its
    // block (the cycle number, then three rows of heights, periods and directions).
    std::istringstream total(d.get("total.wav"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(total, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u + 10u * static_cast<std::size_t>(cycle)) << d.get("total.wav");
    EXPECT_EQ(lines[0], "           4           3   10.0000000");
    for (int b = 1; b <= cycle; ++b) EXPECT_EQ(lines[static_cast<std::size_t>(10 * b - 9)], fmt_i(b, 12)) << cycle;
  }
}

TEST(WaveCoupled, a_later_call_writes_no_banner_and_reads_no_option_file) {
  WaveDir d;
  standard_case(d, "0 0 0 0 0 0 0 0 0 0 1.5\n");
  d.put("case.spc", spectrum_file(3, 5, 0.08f, 0.02f,
                                  {"1 0 0 0.1 0\n" + one_bin_block(3, 5, 2, 3, 1.0f), "2 0 0 0.1 0\n" + one_bin_block(3, 5, 2, 3, 1.0f)}));
  WaveRun run(d, RUNMODE_FLOW_WAVE_INLINE);
  run.m->steer.STEER_COUNT = 1;
  EXPECT_FALSE(run.stops([&] { TAV_WAVE(*run.m); })) << run.screen();  // one spectrum, to its outputs
  EXPECT_FALSE(run.said("TAV-Wave V-3.2"));
  EXPECT_EQ(run.w.irs, 1);  // a coupled run computes the radiation stresses
  // The echo goes to the diagnostic file as well, with kout in the columns of the rest.
  EXPECT_NE(run.cap.diag_file().find("  0       0       0       1       0       0       0       0       0       0\n"),
            std::string::npos)
      << run.cap.diag_file();
  d.put("case.std", "2 2 2 2\n");
  run.cap.clear_screen();
  run.m->steer.STEER_COUNT = 2;
  EXPECT_FALSE(run.stops([&] { TAV_WAVE(*run.m); })) << run.screen();
  EXPECT_EQ(run.w.itms, 2);
  EXPECT_TRUE(run.said(" inside time loop, itms =            2\n")) << run.screen();
  EXPECT_TRUE(run.said(" 1.5000")) << run.screen();  // akap of the first call's options
  EXPECT_FALSE(run.said("  2       2       2       2"));
  EXPECT_FALSE(run.said("TAV-Wave V-3.2"));
  EXPECT_TRUE(run.said("Wave Input Index =       2\n")) << run.screen();
}
