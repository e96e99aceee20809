// PRYL dataset readers and the cell latitude reader on a small grid with inactive
// positions and ghost cells: files written through the binding and, for layouts the
// model never writes, through h5py.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <regex>

#include "PRYL/prl_binding.h"
#include "input/read_datasets.h"
#include "input/read_lat.h"
#include "model/model.h"
#include "reader_test_helpers.h"
#include "utilities/fortran_format.h"

namespace fs = std::filesystem;
using namespace reader_test;

namespace {

// A 3 x 2 full grid whose positions 2 and 5 are inactive; the active cells are numbered
// out of full-grid order, and cells 5 and 6 are ghosts.
const int kIdmap[6] = {2, 0, 1, 4, 0, 3};
// Arrays start with this value, so a cell that still holds it was not written. The y values of
// kPairs contain -5 as well, but at position 5, which maps to no cell.
constexpr float kPreset = -5.0f;

// Sets the fields that size and map a dataset: 6 stored values per step, 4 active cells, and 6
// array entries once the ghosts are included. IDMAP gives the active cell for a full-grid
// position, or 0 where there is none.
void small_grid(Model& m) {
  GEO_DEF& g = m.geo;
  g.NCELLSFULL = 6;
  g.NCELLS = 4;
  g.NCELLSD = 6;
  g.IDMAP.allocate(6);
  for (int k = 1; k <= 6; ++k) g.IDMAP(k) = kIdmap[k - 1];
}

// The cell values that full-grid values give through the map above.
std::vector<float> expected_cells(const std::vector<float>& full) {
  // For example, 10 to 60 become 30, 10, 60, 40, -5, -5: position 1 goes to cell 2, position 3 to
  // cell 1, position 4 to cell 4 and position 6 to cell 3, while positions 2 and 5 are dropped and
  // the two ghosts keep the preset.
  std::vector<float> cells(6, kPreset);
  for (int k = 0; k < 6; ++k)
    if (kIdmap[k] != 0) cells[static_cast<std::size_t>(kIdmap[k] - 1)] = full[static_cast<std::size_t>(k)];
  return cells;
}

// The copy includes the length, so comparing two vectors also checks the size of the array.
std::vector<float> as_vector(const Array1<float>& a) { return std::vector<float>(a.data(), a.data() + a.size()); }

// Steps of one value array per time, written through the binding into `path`.
struct Steps {
  // Must be as long as the list of values, because the writer takes one entry of each per step.
  std::vector<double> times;
  std::vector<std::vector<float>> values;  // per step: n values, or n x/y pairs
};

// Writes one dataset into a new file and returns its path. Empty steps give a dataset that exists
// but has no times. The checks are EXPECT because the ASSERT macros can only be used in functions
// that return void.
fs::path write_dataset(const std::string& tag, const std::string& path, int ncomp, const Steps& s,
                       const double* reftime = nullptr) {
  const fs::path file = scratch_dir(tag) / "data.h5";
  PrlId fid = -1, ds = -1;
  PrlStatus st = 0;
  PRL_CREATE_FILE(file.string(), true, fid, st);
  EXPECT_GT(st, 0);
  if (ncomp == 1)
    PRL_CREATE_SCALAR_DATASET(fid, path, "m", "Hours", -1, ds, st);
  else
    PRL_CREATE_VECTOR_DATASET(fid, path, "m/s", "Hours", -1, ds, st);
  EXPECT_GT(st, 0);
  for (std::size_t k = 0; k < s.times.size(); ++k) {
    const auto& v = s.values[k];
    // The count passed on is of points, not of numbers: 12 numbers with 2 components are 6 points.
    const int n = static_cast<int>(v.size()) / ncomp;
    if (ncomp == 1)
      PRL_WRITE_SCALAR_TIMESTEP(ds, s.times[k], n, v.data(), st);
    else
      PRL_WRITE_VECTOR_TIMESTEP(ds, s.times[k], n, 2, v.data(), st);
    EXPECT_GE(st, 0);
  }
  // A null pointer leaves the reference time out of the file, which the last-step reader must cope
  // with.
  if (reftime) {
    PRL_WRITE_REFTIME(ds, *reftime, st);
    EXPECT_GE(st, 0);
  }
  // The dataset is closed before its file, and both before the path is returned, so that the
  // readers open a finished file.
  PRL_CLOSE_GROUP(ds, st);
  PRL_CLOSE_FILE(fid, st);
  return file;
}

// Position k holds 10k in the first array and 10k + 1 in the second, so a wrong value shows both
// the position and the step it came from.
const std::vector<float> kFull1 = {10, 20, 30, 40, 50, 60};
const std::vector<float> kFull2 = {11, 21, 31, 41, 51, 61};
// Position k holds the pair k, -k, so swapped components or a wrong stride show up as a wrong sign
// or size.
const std::vector<float> kPairs = {1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6};

// A python3 with h5py, run through the shell; empty when none is installed.
const std::string& h5py_python() {
  // A static local is initialised once, so the interpreters are tried at the first call and later
  // tests reuse the answer.
  static const std::string found = [] {
    for (const std::string py : {"/usr/bin/python3", "python3"})
      if (std::system((py + " -c \"import h5py\" > /dev/null 2>&1").c_str()) == 0) return py;
    return std::string();
  }();
  return found;
}
bool have_h5py() { return !h5py_python().empty(); }

// Runs an h5py script that writes `file` (the script sees it as F).
void h5py_write(const fs::path& file, const std::string& body) {
  const fs::path script = file.parent_path() / "make.py";
  // The body is appended inside the "with" block, so its lines must be indented by at least the
  // four blanks used there. The helper "fixed" stores a string with one spare byte for its end:
  // "Pryl" takes 5.
  write_file(script,
             "import h5py, numpy as np\n"
             "F = '" + file.string() + "'\n"
             "def fixed(t):\n"
             "    return np.array([t.encode()], dtype='S%d' % (len(t) + 1))\n"
             "with h5py.File(F, 'w') as f:\n"
             "    f['File Type'] = fixed('Pryl')\n"
             "    f['File Version'] = np.array([2.1], dtype='<f4')\n" + body);
  // A failed ASSERT leaves this function only; the calling test carries on and then fails on the
  // file.
  ASSERT_EQ(std::system((h5py_python() + " " + script.string()).c_str()), 0);
}

}  // namespace

TEST(ReadPrylDataset, first_step_reaches_the_active_cells_through_the_map) {
  Model m;
  small_grid(m);
  const fs::path f = write_dataset("rs1", "Datasets/depth", 1, {{0.0, 1.0}, {kFull1, kFull2}});
  Array1<float> v(6, kPreset);
  int status = -1;
  // The trailing blanks in the path must be ignored, or the group would not be found.
  READSCALH5(m, f.string(), "Datasets/depth   ", v, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(as_vector(v), expected_cells(kFull1));

  const fs::path fv = write_dataset("rv1", "Datasets/vel", 2, {{0.0}, {kPairs}});
  Array1<float> x(6, kPreset), y(6, kPreset);
  READVECH5(m, fv.string(), "Datasets/vel", x, y, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(as_vector(x), expected_cells({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(as_vector(y), expected_cells({-1, -2, -3, -4, -5, -6}));
}

TEST(ReadPrylDataset, mesh_cells_take_the_plain_mean_of_their_corner_nodes) {
  // Five nodes; a triangle (1, 2, 3) and a quadrilateral (2, 4, 5, 3); two ghosts.
  Model m;
  GEO_DEF& g = m.geo;
  // On this grid type the stored values belong to nodes, so a step holds 5 numbers although there
  // are 2 cells.
  g.IGRIDTYPE = GRID_MESH;
  g.NNODES = g.NCELLSFULL = 5;
  g.NCELLS = g.NCELLSPOLY = 2;
  g.NCELLSD = 4;
  g.NCFACE.allocate(4);
  g.NCFACE(1) = 3;
  g.NCFACE(2) = 4;
  g.CELL2NODE.allocate(4, 4);
  const int tri[3] = {1, 2, 3}, quad[4] = {2, 4, 5, 3};
  // The triangle has no fourth corner, and NCFACE(1) = 3 has to keep the reader from using that
  // entry.
  for (int k = 1; k <= 3; ++k) g.CELL2NODE(k, 1) = tri[k - 1];
  for (int k = 1; k <= 4; ++k) g.CELL2NODE(k, 2) = quad[k - 1];
  // The map gets a size but no entries; the expected values follow from CELL2NODE alone.
  g.IDMAP.allocate(5);

  const fs::path f = write_dataset("rmesh", "wse", 1, {{0.0}, {{1, 2, 4, 8, 16}}});
  Array1<float> v(4, kPreset);
  int status = -1;
  READSCALH5(m, f.string(), "wse", v, status);
  EXPECT_EQ(status, 0);
  // Nodes 1, 2 and 3 hold 1, 2 and 4, which gives 7/3. The quadrilateral takes nodes 2, 4, 5 and
  // 3, so (2 + 8 + 16 + 4) / 4 = 7.5.
  EXPECT_FLOAT_EQ(v(1), 7.0f / 3.0f);
  EXPECT_FLOAT_EQ(v(2), 30.0f / 4.0f);
  EXPECT_EQ(v(3), kPreset);
  EXPECT_EQ(v(4), kPreset);

  const fs::path fv = write_dataset("rmeshv", "vel", 2, {{0.0}, {{1, -2, 2, -4, 4, -8, 8, -16, 16, -32}}});
  Array1<float> x(4, kPreset), y(4, kPreset);
  float t = 0.0f;
  READVECSTEPH5(m, fv.string(), "vel", 1, t, x, y, status);
  EXPECT_EQ(status, 0);
  EXPECT_FLOAT_EQ(x(2), 7.5f);
  // The y of each node is minus twice its x, so the means are -(2 + 4 + 8) / 3 and -(4 + 16 + 32 +
  // 8) / 4 = -15.
  EXPECT_FLOAT_EQ(y(1), -14.0f / 3.0f);
  EXPECT_FLOAT_EQ(y(2), -15.0f);
  EXPECT_EQ(y(4), kPreset);
}

TEST(ReadPrylDataset, chosen_step_with_its_time_and_a_step_beyond_the_end) {
  Model m;
  small_grid(m);
  const fs::path f = write_dataset("rstep", "ds", 1, {{0.5, 2.5}, {kFull1, kFull2}});
  Array1<float> v(6, kPreset);
  float t = 0.0f;
  int status = -1;
  // Steps count from 1, so step 2 is the one at 2.5.
  READSCALSTEPH5(m, f.string(), "ds", 2, t, v, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(t, 2.5f);
  EXPECT_EQ(as_vector(v), expected_cells(kFull2));

  // Step 3 of two: status 3, values and time untouched, no message.
  CapturedMessages cap;
  // A new array is needed, because v already holds step 2 and could not show whether a write took
  // place.
  Array1<float> w(6, kPreset);
  t = 77.0f;
  READSCALSTEPH5(m, f.string(), "ds", 3, t, w, status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(t, 77.0f);
  EXPECT_EQ(as_vector(w), std::vector<float>(6, kPreset));
  EXPECT_EQ(cap.screen(), "");

  const fs::path fv = write_dataset("rvstep", "vel", 2, {{1.0}, {kPairs}});
  Array1<float> x(6, kPreset), y(6, kPreset);
  READVECSTEPH5(m, fv.string(), "vel", 1, t, x, y, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(t, 1.0f);
  EXPECT_EQ(as_vector(y), expected_cells({-1, -2, -3, -4, -5, -6}));
  // The vector reader returns the same status 3 and leaves its output alone, but unlike the scalar
  // reader it also writes a warning.
  t = 77.0f;
  Array1<float> x2(6, kPreset), y2(6, kPreset);
  READVECSTEPH5(m, fv.string(), "vel", 5, t, x2, y2, status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(t, 77.0f);
  EXPECT_EQ(as_vector(x2), std::vector<float>(6, kPreset));
  EXPECT_NE(cap.screen().find("WARNING: Could not vector time step values"), std::string::npos) << cap.screen();
  EXPECT_NE(cap.diag_file().find("Could not vector time step values"), std::string::npos);
}

TEST(ReadPrylDataset, last_step_with_count_time_and_reference_time) {
  Model m;
  small_grid(m);
  const double rt = 2455197.5;
  // Only the last step holds kFull1, so returning an earlier step would be noticed.
  const fs::path f = write_dataset("rlast", "ds", 1, {{0.0, 1.0, 4.0}, {kFull2, kFull2, kFull1}}, &rt);
  Array1<float> v(6, kPreset);
  int n = 0, status = -1;
  double ref = 0.0;
  float t = 0.0f;
  READSCALLASTH5(m, f.string(), "ds", n, v, ref, t, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(t, 4.0f);
  // The reference time is a double and is compared exactly, while the step time comes back as a
  // float.
  EXPECT_EQ(ref, rt);
  EXPECT_EQ(as_vector(v), expected_cells(kFull1));

  // Without a reference time: -999 after a warning, status 0.
  const fs::path fv = write_dataset("rvlast", "vel", 2, {{2.0, 3.0}, {std::vector<float>(12, 0.0f), kPairs}});
  CapturedMessages cap;
  Array1<float> x(6, kPreset), y(6, kPreset);
  READVECLASTH5(m, fv.string(), "vel", n, x, y, ref, t, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(t, 3.0f);
  EXPECT_EQ(ref, -999.0);
  EXPECT_EQ(as_vector(x), expected_cells({1, 2, 3, 4, 5, 6}));
  EXPECT_NE(cap.screen().find("Could not read reference time from"), std::string::npos);
}

TEST(ReadPrylDataset, nearest_step_ties_to_the_earlier_and_warns_beyond_the_tolerance) {
  Model m;
  small_grid(m);
  const fs::path f = write_dataset("rnear", "ds", 1, {{1.0, 3.0}, {kFull1, kFull2}});
  // The first vector step is 9 throughout, so x alone tells which step was taken.
  const fs::path fv = write_dataset("rvnear", "vel", 2, {{1.0, 3.0}, {std::vector<float>(12, 9.0f), kPairs}});
  struct Case {
    double time;
    bool second, warned;
  };
  // The steps are at 1 and 3. Time 2.0 is 1 away from both, so the earlier wins with a warning;
  // 0.0 takes the first step, also with a warning. Times 3.0004 and 2.9995 are within 0.0005 of
  // the second step and pass quietly.
  for (const Case c : {Case{2.0, false, true}, Case{3.0004, true, false}, Case{0.0, false, true}, Case{2.9995, true, false}}) {
    CapturedMessages cap;
    Array1<float> v(6, kPreset), x(6, kPreset), y(6, kPreset);
    double ref = 0.0;
    int status = -1;
    READSCALTIMEH5(m, f.string(), "ds", c.time, v, ref, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(as_vector(v), expected_cells(c.second ? kFull2 : kFull1)) << c.time;
    READVECTIMEH5(m, fv.string(), "vel", c.time, x, y, ref, status);
    EXPECT_EQ(as_vector(x), expected_cells(c.second ? std::vector<float>{1, 2, 3, 4, 5, 6} : std::vector<float>(6, 9.0f)))
        << c.time;
    // The text holds the output of both readers, so a case without a warning must be quiet in
    // both.
    const std::string s = cap.screen();
    EXPECT_EQ(s.find("Could not find time") != std::string::npos, c.warned) << c.time << s;
    if (c.warned) {
      // The number may be printed with or without an exponent, so the pattern accepts any mix of
      // digits, signs and E.
      EXPECT_TRUE(std::regex_search(s, std::regex("Time: +[-0-9.E+]+ +hrs"))) << s;
    }
  }
}

TEST(ReadPrylDataset, a_missing_group_is_a_status_for_some_readers_and_a_stop_for_others) {
  Model m;
  small_grid(m);
  const fs::path f = write_dataset("rgrp", "ds", 1, {{1.0}, {kFull1}});
  CapturedMessages cap;
  Array1<float> v(6, kPreset), x(6, kPreset), y(6, kPreset);
  float t = 0.0f;
  int n = 0, status = 0;
  double ref = 0.0;
  // The readers for a chosen, last or nearest step return -2 without a message and leave the
  // decision to the caller. The two first-step readers below stop the run for the same missing
  // group.
  READSCALSTEPH5(m, f.string(), "nothing", 1, t, v, status);
  EXPECT_EQ(status, -2);
  READVECSTEPH5(m, f.string(), "nothing", 1, t, x, y, status);
  EXPECT_EQ(status, -2);
  READSCALLASTH5(m, f.string(), "nothing", n, v, ref, t, status);
  EXPECT_EQ(status, -2);
  READVECLASTH5(m, f.string(), "nothing", n, x, y, ref, t, status);
  EXPECT_EQ(status, -2);
  READSCALTIMEH5(m, f.string(), "nothing", 1.0, v, ref, status);
  EXPECT_EQ(status, -2);
  READVECTIMEH5(m, f.string(), "nothing", 1.0, x, y, ref, status);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(cap.screen(), "");
  EXPECT_EQ(as_vector(v), std::vector<float>(6, kPreset));
  expect_stop([&] { READSCALH5(m, f.string(), "nothing", v, status); },
              {"Could not open dataset from", "File: " + f.string(), "Path: nothing"}, "READSCALH5");
  expect_stop([&] { READVECH5(m, f.string(), "nothing", x, y, status); }, {"Could not open dataset from"},
              "READVECH5");
}

TEST(ReadPrylDataset, faults_of_files_and_values_stop_naming_file_and_path) {
  Model m;
  small_grid(m);
  Array1<float> v(6, kPreset), x(6, kPreset), y(6, kPreset);
  float t = 0.0f;
  int n = 0, status = 0;
  double ref = 0.0;
  // The directory is made but the file is not. An absent file stops even the step reader, which
  // returns a status when just the group is missing.
  const std::string absent = (scratch_dir("rabsent") / "absent.h5").string();
  expect_stop([&] { READSCALSTEPH5(m, absent, "ds", 1, t, v, status); }, {"Could not open file", absent},
              "missing file");

  // A dataset of five values on a grid of six positions.
  const fs::path small = write_dataset("rsize", "ds", 1, {{1.0}, {{1, 2, 3, 4, 5}}});
  expect_stop([&] { READSCALH5(m, small.string(), "ds", v, status); },
              {"Dataset does not match the grid:", "File: " + small.string(), "Path: ds"}, "fewer values");
  // 14 numbers are 7 points for 6 positions. More values are refused just as fewer are, since
  // either way the values could not be matched to the positions.
  const fs::path big = write_dataset("rsize7", "vel", 2, {{1.0}, {std::vector<float>(14, 1.0f)}});
  expect_stop([&] { READVECLASTH5(m, big.string(), "vel", n, x, y, ref, t, status); },
              {"Dataset does not match the grid:", "Values per time step:"}, "more values");

  // A dataset created without steps has no times yet.
  const fs::path empty = write_dataset("rempty", "ds", 1, {});
  expect_stop([&] { READSCALLASTH5(m, empty.string(), "ds", n, v, ref, t, status); },
              {"Could not read number of times from", "Path: ds"}, "no steps");
  // The arrays given to the stopped calls are still at the preset, so nothing was stored before
  // the stop.
  EXPECT_EQ(as_vector(v), std::vector<float>(6, kPreset));
}

TEST(ReadPrylDataset, values_that_are_not_numbers_and_times_that_do_not_increase_stop_the_run) {
  Model m;
  small_grid(m);
  Array1<float> v(6, kPreset), x(6, kPreset), y(6, kPreset);
  float t = 0.0f;
  int n = 0, status = 0;
  double ref = 0.0;
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();

  // A NaN roughness or depth anywhere in the step, named by its full-grid position.
  const fs::path nan3 = write_dataset("rnan", "ds", 1, {{0.0}, {{1, 2, nan, 4, nan, 6}}});
  // The expected line is built with ListDirected so that the blanks before the number agree with
  // list-directed output.
  expect_stop([&] { READSCALH5(m, nan3.string(), "ds", v, status); },
              {"Dataset value is not a finite number:", "File: " + nan3.string(), "Path: ds", (ListDirected() << "  Cell:" << 3).str()},
              "NaN in the first step");
  // Even at a position no active cell takes (full-grid cell 2 maps to no cell).
  const fs::path nan2 = write_dataset("rnan2", "ds", 1, {{0.0}, {{1, nan, 3, 4, 5, 6}}});
  expect_stop([&] { READSCALH5(m, nan2.string(), "ds", v, status); }, {(ListDirected() << "  Cell:" << 2).str()}, "NaN off the grid");
  // The first step is finite; the infinity is the y of the third pair in step 2, so the message
  // must name both the step and the position.
  const fs::path vinf = write_dataset("rinf", "vel", 2, {{0.0, 1.0}, {kPairs, {1, 1, 2, 2, 3, inf, 4, 4, 5, 5, 6, 6}}});
  expect_stop([&] { READVECSTEPH5(m, vinf.string(), "vel", 2, t, x, y, status); },
              {"Dataset value is not a finite number:", (ListDirected() << "  Time step: " << 2).str(), (ListDirected() << "  Cell:" << 3).str()},
              "infinite y component");
  // Finite values stand before the bad ones, yet none has reached the arrays: the whole step is
  // checked before it is copied.
  EXPECT_EQ(as_vector(v), std::vector<float>(6, kPreset));
  EXPECT_EQ(as_vector(x), std::vector<float>(6, kPreset));

  // Times running backwards or standing still.
  for (const std::vector<double>& times : {std::vector<double>{0.0, 2.0, 1.0}, std::vector<double>{0.0, 1.0, 1.0}}) {
    const fs::path back = write_dataset("rback", "ds", 1, {times, {kFull1, kFull2, kFull1}});
    // Step 1 is asked for and its own time is fine, so the stop shows that the complete list of
    // times is checked, not just the step in use.
    expect_stop([&] { READSCALSTEPH5(m, back.string(), "ds", 1, t, v, status); },
                {"Dataset times must be finite and increase from step to step:", "Path: ds", (ListDirected() << "  Time step: " << 3).str()},
                "times out of order, step reader");
    expect_stop([&] { READSCALTIMEH5(m, back.string(), "ds", 1.0, v, ref, status); },
                {"Dataset times must be finite and increase"}, "times out of order, nearest-time reader");
    expect_stop([&] { READSCALLASTH5(m, back.string(), "ds", n, v, ref, t, status); },
                {"Dataset times must be finite and increase"}, "times out of order, last-step reader");
  }
}

TEST(ReadPrylDataset, file_written_elsewhere_without_times_or_step_count) {
  if (!have_h5py()) GTEST_SKIP() << "python3-h5py is not installed";
  Model m;
  small_grid(m);
  const fs::path f = scratch_dir("rh5") / "other.h5";
  // The file has values for two steps but neither times nor a step count, so a reader has to do
  // without them or stop.
  h5py_write(f,
             "    g = f.create_group('Results/wse')\n"
             "    g.attrs['Grouptype'] = 'DATASET SCALAR'\n"
             "    g.attrs['TimeUnits'] = 'Hours'\n"
             "    g.create_dataset('Values', data=np.array([[1, 2, 3, 4, 5, 6], [7, 8, 9, 10, 11, 12]], dtype='<f4'),\n"
             "                     maxshape=(None, 6))\n");
  CapturedMessages cap;
  Array1<float> v(6, kPreset);
  float t = 0.0f;
  int status = -1;
  READSCALSTEPH5(m, f.string(), "Results/wse", 2, t, v, status);
  EXPECT_EQ(status, 0);
  // Step 2 can still be found by its row, so the values are delivered with -999 as the time and a
  // single warning.
  EXPECT_EQ(t, -999.0f);
  EXPECT_EQ(as_vector(v), expected_cells({7, 8, 9, 10, 11, 12}));
  const std::string s = cap.screen();
  EXPECT_NE(s.find("WARNING: Could not read time stamp from"), std::string::npos) << s;
  EXPECT_EQ(s.find("WARNING"), s.rfind("WARNING")) << s;
  int n = 0;
  double ref = 0.0;
  // Without the count the last step is unknown, so this reader stops where the step reader could
  // go on.
  expect_stop([&] { READSCALLASTH5(m, f.string(), "Results/wse", n, v, ref, t, status); },
              {"Could not read number of times from", "Path: Results/wse"}, "no step count");
}

TEST(ReadPrylDataset, datasets_of_no_steps_stop_the_last_and_nearest_readers) {
  if (!have_h5py()) GTEST_SKIP() << "python3-h5py is not installed";
  Model m;
  small_grid(m);
  const fs::path f = scratch_dir("rh5none") / "none.h5";
  // Here the Times array exists with length 0, unlike the dataset made without steps through the
  // binding. The shape after the first dimension stays 6, or 6 by 2, so the grid size agrees and
  // only the steps are missing.
  h5py_write(f,
             "    for name, kind, shape in (('s', 'SCALAR', (0, 6)), ('v', 'VECTOR', (0, 6, 2))):\n"
             "        g = f.create_group(name)\n"
             "        g.attrs['Grouptype'] = 'DATASET ' + kind\n"
             "        g.attrs['TimeUnits'] = 'Hours'\n"
             "        g.create_dataset('Times', shape=(0,), dtype='<f8', maxshape=(None,))\n"
             "        g.create_dataset('Values', shape=shape, dtype='<f4', maxshape=(None,) + shape[1:])\n");
  Array1<float> v(6, kPreset), x(6, kPreset), y(6, kPreset);
  float t = 0.0f;
  int n = 0, status = 0;
  double ref = 0.0;
  // The stop comes at reading the last step, not at reading the number of times as for the empty
  // dataset made by the binding.
  expect_stop([&] { READSCALLASTH5(m, f.string(), "s", n, v, ref, t, status); },
              {"Could not read last time step scalar values from", "Path: s", "Time step:"}, "no steps");
  expect_stop([&] { READVECLASTH5(m, f.string(), "v", n, x, y, ref, t, status); },
              {"Could not read last time step vector values from", "Path: v"}, "no vector steps");
  // The nearest-time reader gives two messages, first for the times and then for the values.
  expect_stop([&] { READVECTIMEH5(m, f.string(), "v", 0.0, x, y, ref, status); },
              {"Could not read times from", "Could not read last time step vector values from"}, "no vector times");
  expect_stop([&] { READSCALTIMEH5(m, f.string(), "s", 0.0, v, ref, status); },
              {"Could not read times from", "Could not read last time step scalar values from"}, "no times");
  EXPECT_EQ(as_vector(v), std::vector<float>(6, kPreset));
  EXPECT_EQ(as_vector(x), std::vector<float>(6, kPreset));
}

TEST(ReadPrylProperty, series_arrays_of_a_group_and_their_faults) {
  const fs::path file = scratch_dir("rprop") / "series.h5";
  {
    // The inner scope keeps the writing handles away from the readers, which open the file by name
    // after it has been closed.
    PrlId fid = -1, g = -1;
    PrlStatus st = 0;
    PRL_CREATE_FILE(file.string(), true, fid, st);
    PRL_CREATE_GENERIC_GROUP(fid, "Boundaries/River1", g, st);
    const float times[4] = {0.0f, 1.0f, 2.0f, 3.5f}, flow[4] = {100.0f, 120.0f, 90.0f, 80.0f};
    PRL_WRITE_PROPERTY_FLOAT(g, "Times", 4, times, -1, st);
    PRL_WRITE_PROPERTY_FLOAT(g, "Flow", 4, flow, -1, st);
    EXPECT_GE(st, 0);
    PRL_CLOSE_GROUP(g, st);
    PRL_CLOSE_FILE(fid, st);
  }
  int n = 0;
  Array1<float> t, q;
  // The array arrives without a size; the reader allocates it and returns the count, here 4.
  READ_DATASETH5(file.string(), "Boundaries/River1", "Times", n, t);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(as_vector(t), (std::vector<float>{0.0f, 1.0f, 2.0f, 3.5f}));
  READ_DATASETH5(file.string(), "Boundaries/River1", "Flow", n, q);
  EXPECT_EQ(as_vector(q), (std::vector<float>{100.0f, 120.0f, 90.0f, 80.0f}));

  expect_stop([&] { READ_DATASETH5(file.string(), "Boundaries/River1", "WaterLevel", n, q); },
              {"Could not read property from", "Property: WaterLevel", "Path: Boundaries/River1"}, "no property");
  expect_stop([&] { READ_DATASETH5(file.string(), "Boundaries/River9", "Flow", n, q); },
              {"Could not open dataset from", "Path: Boundaries/River9"}, "no group");
  const std::string absent = (scratch_dir("rpropabs") / "absent.h5").string();
  expect_stop([&] { READ_DATASETH5(absent, "Boundaries/River1", "Flow", n, q); }, {"Could not open file"},
              "no file");
  // The three stopped calls were all given q, which still holds the flow from the last good read.
  EXPECT_EQ(as_vector(q), (std::vector<float>{100.0f, 120.0f, 90.0f, 80.0f}));
}

namespace {

// True when the file is closed: only then can it be created anew.
bool file_closed(const fs::path& f) {
  // Creating the file anew discards its contents, so call this only after the last read of the
  // file.
  PrlId fid = -1;
  PrlStatus st = 0;
  PRL_CREATE_FILE(f.string(), true, fid, st);
  if (st < 0) return false;
  PRL_CLOSE_FILE(fid, st);
  return true;
}

}  // namespace

TEST(ReadLatitudes, latitudes_of_the_active_cells_in_full_grid_order) {
  if (!have_h5py()) GTEST_SKIP() << "python3-h5py is not installed";
  Model m;
  small_grid(m);
  const fs::path f = scratch_dir("lat") / "case_mp.h5";
  // The array is called Lats although the path below ends in "Cell Latitudes": the reader keeps
  // the path up to its last slash and looks for Lats there. The stored 90 at position 1 must not
  // reach a cell.
  h5py_write(f, "    f.create_dataset('Grid/PROPERTIES/Lats', data=np.array([90, 30.5, 31, 32, 33, 34], dtype='<f4'))\n");
  m.geo.LATFILE = f.string();
  m.geo.LATPATH = "Grid/PROPERTIES/Cell Latitudes";
  m.geo.LAT.allocate(6, kPreset);
  CapturedMessages cap;
  READ_LAT_DATASET(m);
  EXPECT_EQ(cap.screen(), "");
  EXPECT_EQ(m.geo.LATPATH, "Grid/PROPERTIES/");
  // Full-grid cell 1 takes the value stored for cell 2.
  EXPECT_EQ(as_vector(m.geo.LAT), expected_cells({30.5f, 30.5f, 31, 32, 33, 34}));
  EXPECT_TRUE(file_closed(f));
}

TEST(ReadLatitudes, latitudes_beyond_the_poles_stop_the_run_naming_the_cell) {
  if (!have_h5py()) GTEST_SKIP() << "python3-h5py is not installed";
  // The bad values stand at positions 4, 5 and 3. Position 5 maps to no active cell and is checked
  // all the same. NaN compares false with both limits, so testing for values below -90 or above 90
  // would let it through.
  for (const std::string lats : {"[30, 30, 31, 5000, 33, 34]", "[30, 30, 31, 32, -90.5, 34]",
                                 "[30, 30, np.nan, 32, 33, 34]"}) {
    const fs::path f = scratch_dir("latrange") / "case_mp.h5";
    h5py_write(f, "    f.create_dataset('Grid/PROPERTIES/Lats', data=np.array(" + lats + ", dtype='<f4'))\n");
    Model m;
    small_grid(m);
    m.geo.LATFILE = f.string();
    m.geo.LATPATH = "Grid/PROPERTIES/Cell Latitudes";
    m.geo.LAT.allocate(6, kPreset);
    expect_stop([&] { READ_LAT_DATASET(m); }, {"Latitude out of range -90 to 90 degrees:", f.string(), "Cell:"}, lats);
    // The stop must not leave the file open, or it could not be created again in the same process.
    EXPECT_TRUE(file_closed(f));
  }
}

TEST(ReadLatitudes, a_failed_read_warns_and_keeps_the_card_latitude_with_the_file_closed) {
  if (!have_h5py()) GTEST_SKIP() << "python3-h5py is not installed";
  const fs::path f = scratch_dir("latbad") / "case_mp.h5";
  struct Case {
    std::string body, path;
  };
  // The three ways to fail with a file that opens: the group has no Lats, Lats has 5 values for 6
  // positions, and the group itself does not exist.
  const Case cases[] = {
      {"    f.create_dataset('Grid/Other', data=np.zeros(6, dtype='<f4'))\n", "Grid/Lats"},
      {"    f.create_dataset('Grid/Lats', data=np.zeros(5, dtype='<f4'))\n", "Grid/Lats"},
      {"    f.create_dataset('Grid/Lats', data=np.zeros(6, dtype='<f4'))\n", "Nowhere/Lats"},
  };
  for (const auto& c : cases) {
    // The file is written again for each case, which is needed because the closing check at the
    // end of the loop empties it.
    h5py_write(f, c.body);
    Model m;
    small_grid(m);
    m.geo.AVGLAT = 42.5f;
    m.geo.LATFILE = f.string();
    m.geo.LATPATH = c.path;
    m.geo.LAT.allocate(6, kPreset);
    CapturedMessages cap;
    READ_LAT_DATASET(m);
    EXPECT_NE(cap.screen().find("WARNING: Error reading all Latitudes"), std::string::npos) << cap.screen();
    EXPECT_NE(cap.diag_file().find("Error reading all Latitudes"), std::string::npos);
    EXPECT_NE(cap.screen().find(f.string()), std::string::npos);
    // The fallback fills all six entries, ghosts included, whereas a successful read leaves the
    // ghosts as they were.
    EXPECT_EQ(as_vector(m.geo.LAT), std::vector<float>(6, 42.5f)) << c.body;
    EXPECT_TRUE(file_closed(f)) << c.body;
  }
  Model m;
  small_grid(m);
  m.geo.AVGLAT = 10.0f;
  // With no file at all the outcome is the same warning and the same fallback, not a stop.
  m.geo.LATFILE = (scratch_dir("latnone") / "absent.h5").string();
  m.geo.LATPATH = "Lats";
  CapturedMessages cap;
  READ_LAT_DATASET(m);
  // "Lats" contains no slash, so nothing remains of the path once its last part is cut.
  EXPECT_EQ(m.geo.LATPATH, "");
  // LAT was not allocated in this case, so the reader itself must give it the size of 6, ghosts
  // included, before filling it.
  EXPECT_EQ(as_vector(m.geo.LAT), std::vector<float>(6, 10.0f));
  EXPECT_NE(cap.screen().find("Error reading all Latitudes"), std::string::npos);
}
