// Hot start through the program: a run that writes its state at a set time, a second
// run continued from that file, and the same span run in one go; damaged or foreign
// initial-condition files, and starts at or after the end, stop the run naming them;
// the interval of the hot-start output and the files half-written by killed runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "hot_fixtures.h"
#include "salinity/sal_fixtures.h"
#include "support/mesh_text.h"

namespace fs = std::filesystem;
using namespace hot_test;
using out_test::steps_of;

namespace {

const std::string COMMON =
    "TAV_VERSION 4\nHYDRO_TIMESTEP 60 sec\nSTARTING_DATE_TIME 2000-01-01 00:00:00\n"
    "TIME_LIST_1 1 0 2 0.25\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n";

// Largest difference of two steps of values, and whether any lies beyond `tol`.
double max_diff(const std::vector<double>& a, const std::vector<double>& b) {
  EXPECT_EQ(a.size(), b.size());
  double d = 0.0;
  for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k) d = std::max(d, std::fabs(a[k] - b[k]));
  return d;
}

// The 10 x 10 basin of 1 km cells from the tilted level at rest.
fs::path started_case(const std::string& tag, const std::string& cards) {
  const fs::path dir = scratch_dir(tag);
  write_file(dir / "ic.dat", tilt_dat(10, 10, 0.1f));
  write_case(dir, COMMON + "INITIAL_CONDITION_FILE ic.dat\n" + cards, 10, 10, 1000.0);
  return dir;
}

double max_abs(const std::vector<double>& a) {
  double m = 0.0;
  for (double v : a) m = std::max(m, std::fabs(v));
  return m;
}

}  // namespace

// Two cases of one folder with hot-start output and no file named: each writes its
// own "<case>_Hot_Start.h5" with its own state (the seiches of tilts of 0.1 m and
// 0.3 m), and each continues from its own file to 2 h.
TEST(HotStartRun, two_cases_of_one_folder_keep_their_own_hot_start_files) {
  HOT_NEED_H5PY();
  const fs::path dir = started_case("hot_two_cases", "DURATION_RUN 1 hrs\nHOT_START_TIME 1\n");
  write_file(dir / "steep.dat", tilt_dat(10, 10, 0.3f));
  write_file(dir / "steep.tavcards", "GRID_FILE basin.cart\n" + COMMON +
                                         "INITIAL_CONDITION_FILE steep.dat\nDURATION_RUN 1 hrs\nHOT_START_TIME 1\n"
                                         "END_PARAMETERS\n");
  for (const char* c : {"basin.tavcards", "steep.tavcards"}) {
    const ProcessResult r = run_tav({c}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
  }
  EXPECT_FALSE(fs::exists(dir / "Hot_Start.h5"));
  auto level = [&](const char* file) {
    return numbers(h5_dataset(dir / file, "Datasets/Water_Elevation").at("values1"));
  };
  const std::vector<double> gentle = level("basin_Hot_Start.h5"), steep = level("steep_Hot_Start.h5");
  ASSERT_EQ(gentle.size(), 100u);
  ASSERT_EQ(steep.size(), 100u);
  // The seiche of the steeper tilt, about three times as large.
  double dg = 0.0, ds = 0.0;
  for (std::size_t k = 0; k < gentle.size(); ++k) {
    dg = std::max(dg, std::fabs(gentle[k]));
    ds = std::max(ds, std::fabs(steep[k]));
  }
  EXPECT_GT(dg, 0.0);
  EXPECT_GT(ds, 2.5 * dg);
  // Each case continues from its own state.
  for (const char* name : {"basin", "steep"}) {
    SCOPED_TRACE(name);
    const std::string card = std::string(name) + ".tavcards";
    std::string cards = read_file(dir / card);
    const std::string ic = std::string(name) == "basin" ? "ic.dat" : "steep.dat";
    cards.replace(cards.find(ic), ic.size(), std::string(name) + "_Hot_Start.h5");
    const std::string first = "DURATION_RUN 1 hrs\nHOT_START_TIME 1\n";
    cards.replace(cards.find(first), first.size(), "DURATION_RUN 2 hrs\n");
    write_file(dir / card, cards);
    const ProcessResult r = run_tav({card}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("   Hot Start Time:        1.000 hours"), std::string::npos) << r.out;
  }
}

// Steps of 71 s: the step that writes the list time 1 h ends at 3621 s, 21 s after it
// (within a third of the step, so it stands for it). A run continued from a hot start
// at 1775 s takes the same steps; the clock at 3621 s stands after the last time the
// solution file holds, 1 h, but within a third of a step of it: that time is not
// written again, and every list time the steps reach stands once in the file.
TEST(HotStartRun, a_continued_run_does_not_write_the_last_output_time_again) {
  HOT_NEED_H5PY();
  const std::string cards = "TAV_VERSION 4\nHYDRO_TIMESTEP 71 sec\nSTARTING_DATE_TIME 2000-01-01 00:00:00\n"
                            "TIME_LIST_1 1 0 3 0.5\nWSE_OUT_TIMES_LIST 1\n";
  const fs::path dir = started_case("hot_last_time", "");
  write_case(dir, cards + "INITIAL_CONDITION_FILE ic.dat\nDURATION_RUN 1.2 hrs\nHOT_START_TIME 1775 sec\n", 10, 10,
             1000.0);
  const ProcessResult a = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(a.status, 0) << a.out;
  EXPECT_EQ(numbers(h5_dataset(dir / "basin_wse.h5", "Simulation/Water_Elevation").at("times")),
            (std::vector<double>{0.0, 1.0}));
  write_case(dir, cards + "INITIAL_CONDITION_FILE basin_Hot_Start.h5\nDURATION_RUN 3 hrs\n", 10, 10, 1000.0);
  const ProcessResult b = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(b.status, 0) << b.out;
  // The steps come within a third of a step of 1.5, 2.5 and 3 h, not of 0.5 and 2 h.
  EXPECT_EQ(numbers(h5_dataset(dir / "basin_wse.h5", "Simulation/Water_Elevation").at("times")),
            (std::vector<double>{0.0, 1.0, 1.5, 2.5, 3.0}));
}

// 0-2 h in one run against 0-1 h with a hot start at 1 h and a run continued from it
// to 2 h, in a basin of 10 km whose seiche (period about 2000 s) still moves after 2 h.
// The continued run starts from the state the file keeps of the step end, the face
// fluxes, gradients and eddy viscosity with it, so its steps are those the run in one
// go takes: both agree to 1e-6 m in level and 1e-5 of the largest velocity at every
// output time after 1 h.
TEST(HotStartRun, a_run_continued_from_its_hot_start_matches_the_run_in_one_go) {
  HOT_NEED_H5PY();
  const fs::path whole = started_case("hot_whole", "DURATION_RUN 2 hrs\n");
  const ProcessResult a = run_tav({"basin.tavcards"}, whole);
  ASSERT_EQ(a.status, 0) << a.out;

  const fs::path split = started_case("hot_split", "DURATION_RUN 1 hrs\nHOT_START_TIME 1\n");
  const ProcessResult b = run_tav({"basin.tavcards"}, split);
  ASSERT_EQ(b.status, 0) << b.out;
  EXPECT_NE(b.out.find("Start Mode:                     HOT"), std::string::npos) << b.out;
  EXPECT_NE(b.out.find("  Time:                            1.00 hrs"), std::string::npos) << b.out;
  EXPECT_NE(b.out.find("Writing Hotstart File at:        1.0000 hrs"), std::string::npos) << b.out;

  // The file: the three flow datasets, one step each at 1.0 h, marked as a hot start,
  // and the exact state beside them with the steps that led to it (60 of 60 s, in two
  // parts, and the step) and the water the steps carry on; its level and velocity are
  // bit for bit the state the solution files hold at 1 h.
  const fs::path hot = split / "basin_Hot_Start.h5";
  ASSERT_TRUE(fs::exists(hot));
  std::string state;
  for (const char* n : {"DPX", "DPY", "DUX", "DUY", "DVX", "DVY", "ETA", "FLUX", "H", "HK", "History", "IWET1", "P",
                        "PK", "Steps", "U", "U1", "UOLD", "UV", "V", "V1", "VIS", "VISK", "VOLD", "WET_STEPS", "Water_Carry"})
    state += std::string(";Flow_State/") + n;
  EXPECT_EQ(h5_dataset(hot, "").at("dataset"),
            "Datasets/Current_Velocity;Datasets/Water_Elevation;Datasets/Water_Pressure" + state);
  EXPECT_EQ(numbers(h5_dataset(hot, "Flow_State/Steps").at("values1")), (std::vector<double>{0.0, 60.0, 60.0}));
  const std::vector<H5View> hv =
      h5_datasets(hot, {"Datasets/Water_Pressure", "Datasets/Water_Elevation", "Datasets/Current_Velocity"});
  for (const H5View& v : hv) {
    EXPECT_EQ(v.at("times"), "1.0");
    EXPECT_EQ(v.at("filetype"), "Pryl");
  }
  EXPECT_EQ(hv[0].at("attr.DatasetUnits"), "m^2/s^2");
  const H5View wse1 = h5_dataset(split / "basin_wse.h5", "Simulation/Water_Elevation");
  const H5View vel1 = h5_dataset(split / "basin_vel.h5", "Simulation/Current_Velocity");
  EXPECT_EQ(numbers(wse1.at("times")).back(), 1.0);
  EXPECT_EQ(hv[1].at("values1"), wse1.at("values5"));
  EXPECT_EQ(hv[2].at("values1"), vel1.at("values5"));
  // The level is the pressure over gravity.
  const std::vector<double> p = numbers(hv[0].at("values1")), eta = numbers(hv[1].at("values1"));
  for (std::size_t k = 0; k < p.size(); ++k) EXPECT_NEAR(eta[k], p[k] / 9.81, 1e-6) << k;

  // The continued run, in the same directory and into the same solution files.
  write_case(split, COMMON + "INITIAL_CONDITION_FILE basin_Hot_Start.h5\nDURATION_RUN 2 hrs\n", 10, 10, 1000.0);
  const ProcessResult c = run_tav({"basin.tavcards"}, split);
  ASSERT_EQ(c.status, 0) << c.out;
  EXPECT_NE(c.out.find("Read water level: Datasets/Water_Elevation"), std::string::npos) << c.out;
  EXPECT_NE(c.out.find("   Hot Start Time:        1.000 hours"), std::string::npos) << c.out;
  EXPECT_NE(c.out.find("   Last Output Time:      1.000 hours"), std::string::npos) << c.out;
  EXPECT_NE(c.out.find("*** Hot Start Initialization Complete ***"), std::string::npos) << c.out;
  EXPECT_EQ(c.out.find("Writing Hotstart File"), std::string::npos);
  EXPECT_NE(c.out.find("Read velocity history of the step end"), std::string::npos) << c.out;

  const std::vector<double> list = {0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2};
  for (const char* f : {"basin_wse.h5", "basin_vel.h5"}) {
    const std::string path = std::string(f) == "basin_wse.h5" ? "Simulation/Water_Elevation" : "Simulation/Current_Velocity";
    const H5View one = h5_dataset(whole / f, path), two = h5_dataset(split / f, path);
    EXPECT_EQ(numbers(one.at("times")), list) << f;
    // No time at or before 1 h is written twice.
    EXPECT_EQ(numbers(two.at("times")), list) << f;
    for (int s = 1; s <= 9; ++s) {
      const std::string k = "values" + std::to_string(s);
      const std::vector<double> v1 = numbers(one.at(k)), v2 = numbers(two.at(k));
      const double d = max_diff(v1, v2);
      if (s <= 5) {
        EXPECT_EQ(d, 0.0) << f << " step " << s;
      } else {
        // The water still moves, so the comparison shows something.
        EXPECT_GT(max_abs(v1), 5e-4) << f << " step " << s;
        EXPECT_LE(d, std::string(f) == "basin_wse.h5" ? 1e-6 : 1e-5 * max_abs(v1)) << f << " step " << s;
      }
    }
  }
}

// A closed mesh basin of 5 x 4 squares of 100 m at rest over a bed sloping from 1 m to
// 30 m below datum (each node as deep as its number), carrying salinity filled between
// four measured points, water temperature under the weather of "fort.41" and a bed of
// three size classes, from 0 to 2 h in one run and split by a hot start at 1 h. The
// datasets of the hot-start file hold node values on a mesh, from which the cells would
// take back a smoothed field; the continued run takes the cells' own bed, layers,
// salinity and temperature from the step state, so at 2 h it stands where the run in one
// go stands.
TEST(HotStartRun, a_mesh_run_continued_from_its_hot_start_keeps_its_bed_salinity_and_temperature) {
  HOT_NEED_H5PY();
  const std::string cards =
      "GRID_FILE basin.2dm\nTAV_VERSION 5.0\nHYDRO_TIMESTEP 60 sec\nSTARTING_DATE_TIME 2000-01-01 00:00:00\n"
      "CALC_SALINITY ON\nSALINITY_IC_ASCII points.txt\nCALC_HEAT ON\nWATER_HEAT 12 c\n"
      "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_SIZE_CLASS_DIAMETERS 3 0.15 0.3 0.6\n"
      "BED_LAYER_BEGIN\n LAYER 1\n FRACTIONS 3 0.3 0.4 0.3\nBED_LAYER_END\n"
      "TIME_LIST_1 1 0 2 1\nSALT_OUT_TIMES_LIST 1\nHEAT_OUT_TIMES_LIST 1\nMORPH_OUT_TIMES_LIST 1\n"
      "BED_OUT_TIMES_LIST 1\nBED_FRAC_OUTPUT ON\n";
  auto basin = [&](const std::string& tag, const std::string& run) {
    const fs::path dir = scratch_dir(tag);
    write_file(dir / "basin.2dm", quad_mesh_2dm(5, 4, 100.0f, true));
    write_file(dir / "points.txt", "x y salinity\n50 50 5\n450 50 30\n50 350 10\n450 350 25\n");
    write_file(dir / "fort.41", "3\n0 15 8 0.5 300\n12 18 10 0.2 800\n24 14 9 0.6 100\n");
    write_file(dir / "basin.tavcards", cards + run + "END_PARAMETERS\n");
    return dir;
  };
  const fs::path whole = basin("hot_mesh_whole", "DURATION_RUN 2 hrs\n");
  const ProcessResult a = run_tav({"basin.tavcards"}, whole);
  ASSERT_EQ(a.status, 0) << a.out;
  const fs::path split = basin("hot_mesh_split", "DURATION_RUN 1 hrs\nHOT_START_TIME 1\n");
  ASSERT_EQ(run_tav({"basin.tavcards"}, split).status, 0);
  write_file(split / "basin.tavcards",
             cards + "DURATION_RUN 2 hrs\nINITIAL_CONDITION_FILE basin_Hot_Start.h5\nEND_PARAMETERS\n");
  const ProcessResult c = run_tav({"basin.tavcards"}, split);
  ASSERT_EQ(c.status, 0) << c.out;

  const struct {
    const char* file;
    const char* path;
    double tol;  // single-precision round-off of the quantity's scale
  } fields[] = {{"basin_salt.h5", "Simulation/Salinity", 1e-4},
                {"basin_temp.h5", "Simulation/Temperature", 1e-5},
                {"basin_morph.h5", "Simulation/Depth", 1e-5},
                {"basin_bedcomp.h5", "Simulation/Fraction_02 (1)", 1e-6}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.path);
    const auto one = steps_of(whole / f.file, f.path), two = steps_of(split / f.file, f.path);
    ASSERT_EQ(one.size(), 3u);
    ASSERT_EQ(two.size(), 3u);
    ASSERT_EQ(one[2].size(), two[2].size());
    for (std::size_t p = 0; p < one[2].size(); ++p) EXPECT_NEAR(two[2][p], one[2][p], f.tol) << p;
  }
  // The fields are not uniform, so a smoothed field would show: salinity from 5 to 30
  // ppt, the bed from 1 to 30 m.
  const auto sal = steps_of(whole / "basin_salt.h5", "Simulation/Salinity")[2];
  EXPECT_GT(*std::max_element(sal.begin(), sal.end()) - *std::min_element(sal.begin(), sal.end()), 10.0);
  const auto bed = steps_of(whole / "basin_morph.h5", "Simulation/Depth")[2];
  EXPECT_GT(*std::max_element(bed.begin(), bed.end()) - *std::min_element(bed.begin(), bed.end()), 20.0);
}

// Runs split by a hot start within the start-up ramp of 1 h, at 0.5 h, and the same
// span run in one go to 1.5 h. A basin 2 km long and 10 m deep at rest at datum behind a
// level string that holds 0.5 m: the string's level rises from the level its cells
// started the run at, datum, not from the 0.25 m they stand at by 0.5 h. The shipped
// estuary channel, all sea water at the start: the river's salinity ramps from the 30
// ppt of its cells at the start, not from the fresher water they hold by 0.5 h. The
// run continued goes on blending from the same start values, so it stands where the
// run in one go stands (before, 3.4 cm from it at 0.75 h and 4.3 mm/s at 1 h in the
// basin, 0.72 ppt at 1 h in the estuary).
TEST(HotStartRun, a_run_continued_within_the_start_up_ramp_goes_on_ramping_as_in_one_run) {
  HOT_NEED_H5PY();
  const std::string common =
      "TAV_VERSION 5.0\nHYDRO_TIMESTEP 60.0\nRAMP_DURATION 1.0 hrs\nSTARTING_DATE_TIME 2000-01-01 00:00:00\n"
      "TIME_LIST_1 1 0 1.5 0.25\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n";
  const struct Case {
    const char* tag;
    std::function<void(const fs::path&)> files;
    std::string cards;
    std::vector<std::pair<std::string, std::string>> outputs;  // file, dataset
  } cases[] = {
      {"basin",
       [](const fs::path& dir) {
         write_file(dir / "case.cart", basin_cart(20, 3, 100.0));
         write_file(dir / "sea.bid", "1 strings\n3\n1 21 41\n");
       },
       "GRID_FILE case.cart\nBOUNDARY_BEGIN\n CELLSTRING sea.bid 1\n WSE_BEGIN\n  WSE_CONSTANT 0.5\n WSE_END\n"
       "BOUNDARY_END\n",
       {{"case_wse.h5", "Simulation/Water_Elevation"}, {"case_vel.h5", "Simulation/Current_Velocity"}}},
      {"estuary", [](const fs::path& dir) { sal_test::copy_estuary_example(dir); },
       "GRID_FILE estuary_channel.cart\n" + sal_test::river_and_sea_cards("estuary_channel_bid.h5", 100.0) +
           "CALC_SALINITY ON\nWATER_SALINITY 30.0\nSALT_OUT_TIMES_LIST 1\n",
       {{"case_wse.h5", "Simulation/Water_Elevation"}, {"case_salt.h5", "Simulation/Salinity"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    auto folder = [&](const std::string& tag, const std::string& run) {
      const fs::path dir = scratch_dir(std::string("hot_ramp_") + c.tag + tag);
      c.files(dir);
      write_file(dir / "case.tavcards", common + c.cards + run + "END_PARAMETERS\n");
      return dir;
    };
    const fs::path whole = folder("_whole", "DURATION_RUN 1.5\n");
    ASSERT_EQ(run_tav({"case.tavcards"}, whole).status, 0);
    const fs::path split = folder("_split", "DURATION_RUN 0.5\nHOT_START_TIME 0.5\n");
    ASSERT_EQ(run_tav({"case.tavcards"}, split).status, 0);
    write_file(split / "case.tavcards",
               common + c.cards + "DURATION_RUN 1.5\nINITIAL_CONDITION_FILE case_Hot_Start.h5\nEND_PARAMETERS\n");
    const ProcessResult r = run_tav({"case.tavcards"}, split);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Read start values of the start-up ramp"), std::string::npos) << r.out;
    for (const auto& [file, path] : c.outputs) {
      SCOPED_TRACE(path);
      const auto one = steps_of(whole / file, path), two = steps_of(split / file, path);
      ASSERT_EQ(one.size(), 7u);
      ASSERT_EQ(two.size(), 7u);
      // Single-precision round-off of levels of a metre, currents of some cm/s and
      // salinities of tens of ppt.
      const double tol = path == "Simulation/Salinity" ? 1e-4 : 1e-6;
      for (std::size_t s = 3; s < 7; ++s) EXPECT_LE(max_diff(one[s], two[s]), tol) << "output " << s;
      // The field still changes after the ramp, so the comparison shows something.
      EXPECT_GT(max_diff(one[6], one[4]), 100.0 * tol);
    }
  }
}

// A hot-start file without the velocity history of its step end (written before the
// history was kept, or by another program) still continues the run: its outer
// iterations start from the level of the file, and converge to the same steps, within
// the 1e-5 m and 1e-5 m/s the convergence test holds the levels and velocities to.
TEST(HotStartRun, a_file_without_the_velocity_history_continues_from_its_level) {
  HOT_NEED_H5PY();
  const fs::path whole = started_case("hot_nohist_whole", "DURATION_RUN 2 hrs\n");
  ASSERT_EQ(run_tav({"basin.tavcards"}, whole).status, 0);
  const fs::path split = started_case("hot_nohist_split", "DURATION_RUN 1 hrs\nHOT_START_TIME 1\n");
  ASSERT_EQ(run_tav({"basin.tavcards"}, split).status, 0);
  const ProcessResult cut =
      run_command(h5py_python() + " -c \"import h5py; f = h5py.File('" + (split / "basin_Hot_Start.h5").string() +
                  "', 'r+'); [f.__delitem__('Flow_State/' + n) for n in ('History', 'UOLD', 'VOLD')]; f.close()\"");
  ASSERT_EQ(cut.status, 0) << cut.out;

  write_case(split, COMMON + "INITIAL_CONDITION_FILE basin_Hot_Start.h5\nDURATION_RUN 2 hrs\n", 10, 10, 1000.0);
  const ProcessResult c = run_tav({"basin.tavcards"}, split);
  ASSERT_EQ(c.status, 0) << c.out;
  EXPECT_NE(c.out.find("Read flow state of the step end"), std::string::npos) << c.out;
  EXPECT_EQ(c.out.find("Read velocity history"), std::string::npos) << c.out;
  for (const char* f : {"basin_wse.h5", "basin_vel.h5"}) {
    const bool level = std::string(f) == "basin_wse.h5";
    const std::string path = level ? "Simulation/Water_Elevation" : "Simulation/Current_Velocity";
    const H5View one = h5_dataset(whole / f, path), two = h5_dataset(split / f, path);
    const std::vector<double> v1 = numbers(one.at("values9")), v2 = numbers(two.at("values9"));
    EXPECT_GT(max_abs(v1), 5e-4) << f;
    EXPECT_LE(max_diff(v1, v2), 1e-5) << f;
  }
}

// A run from the model's own solution file ("INITIAL_CONDITION_FILE <case>_sol.h5
// Simulation/", every group in the one file before "TAV_VERSION" 3.8) of a basin with a
// dry cell, whose level, velocity, salinity, temperature and sediment concentration the
// file holds as the output null -999 (on a mesh at the node no wet cell touches). The
// run takes the null as no value: the cell is dry and at rest, with the salinity,
// temperature and concentration of the set-up (20 ppt, 12 C, none), as the run in one
// go keeps it; the wet cells go on as in the run in one go. A Cartesian basin of 1 km
// cells from a tilted level, seiching: to the 1e-5 m and m/s the convergence test
// holds levels and velocities to, salinity and temperature to single-precision
// round-off; the still water of a mesh (whose node values smooth a varying field, so
// its heated water is not compared). Before, the run stopped at the dry cell's
// velocity, -999 beyond 886 m/s.
TEST(HotStartRun, a_run_from_a_solution_file_takes_the_null_of_its_dry_cells_as_no_value) {
  HOT_NEED_H5PY();
  std::string cart = basin_cart(10, 10, 1000.0);
  cart.replace(cart.rfind("10.0"), 4, "-1.0");  // the last cell, 1 m above the datum
  // The corner node of the last cell 3 m above the datum: that cell's bed at the datum.
  std::string mesh = quad_mesh_2dm(5, 4, 100.0f, false);
  mesh.replace(mesh.rfind(" 1\n"), 3, " -3\n");
  const std::string scalars = "SALT_OUT_TIMES_LIST 1\nHEAT_OUT_TIMES_LIST 1\nCALC_SALINITY ON\n"
                              "SALINITY_IC_CONSTANT 20\nCALC_HEAT ON\nWATER_HEAT 12 c\n";
  const std::string sediment = "SED_OUT_TIMES_LIST 1\nMORPH_OUT_TIMES_LIST 1\nCALC_SEDIMENT_TRANSPORT ON\n"
                               "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.15 0.3\n"
                               "BED_LAYER_BEGIN\n LAYER 1\n FRACTIONS 2 0.4 0.6\nBED_LAYER_END\n";
  const std::string level = "Simulation/Water_Elevation", velocity = "Simulation/Current_Velocity";
  struct Output {
    std::string path;
    double tol;
  };
  struct AtDry {
    const char* field;  // under Flow_State/
    double value;
  };
  const struct {
    const char* what;
    std::string grid_file, grid, start, cards;
    int dry, null_at;  // the dry cell and a position of the file without a value, from 0
    std::vector<Output> outputs;
    std::vector<AtDry> at_dry;
  } cases[] = {
      {"Cartesian", "basin.cart", cart, "INITIAL_CONDITION_FILE ic.dat\n", scalars, 99, 99,
       {{level, 1e-5}, {velocity, 1e-5}, {"Simulation/Salinity", 1e-4}, {"Simulation/Temperature", 1e-5}},
       {{"U", 0.0}, {"V", 0.0}, {"Sal_SAL", 20.0}, {"Heat_HEAT", 12.0}}},
      {"mesh", "basin.2dm", mesh, "", scalars, 19, 29,
       {{level, 1e-5}, {velocity, 1e-5}, {"Simulation/Salinity", 1e-4}},
       {{"U", 0.0}, {"V", 0.0}, {"Sal_SAL", 20.0}, {"Heat_HEAT", 12.0}}},
      {"Cartesian with sediment", "basin.cart", cart, "INITIAL_CONDITION_FILE ic.dat\n", sediment, 99, 99,
       {{level, 1e-5}, {velocity, 1e-5}, {"Simulation/Depth", 1e-6}}, {{"U", 0.0}, {"Sed_CTK", 0.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string cards = "TAV_VERSION 3.0\nGRID_FILE " + c.grid_file +
                              "\nHYDRO_TIMESTEP 60 sec\nSTARTING_DATE_TIME 2000-01-01 00:00:00\n"
                              "TIME_LIST_1 1 0 2 0.5\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n" +
                              c.cards;
    auto basin = [&](const std::string& tag, const std::string& run) {
      const fs::path dir = scratch_dir(tag);
      write_file(dir / c.grid_file, c.grid);
      write_file(dir / "ic.dat", tilt_dat(10, 10, 0.1f));
      write_file(dir / "fort.41", "3\n0 15 8 0.5 300\n12 18 10 0.2 800\n24 14 9 0.6 100\n");
      write_file(dir / "basin.tavcards", cards + run + "END_PARAMETERS\n");
      return dir;
    };
    const fs::path whole = basin("hot_sol_whole", c.start + "DURATION_RUN 2 hrs\nHOT_START_TIME 2\n");
    ASSERT_EQ(run_tav({"basin.tavcards"}, whole).status, 0);
    // The first hour, and its solution file as the initial condition of the second.
    const fs::path split = basin("hot_sol_split", c.start + "DURATION_RUN 1 hrs\n");
    ASSERT_EQ(run_tav({"basin.tavcards"}, split).status, 0);
    fs::rename(split / "basin_sol.h5", split / "first_sol.h5");
    write_file(split / "basin.tavcards",
               cards + "INITIAL_CONDITION_FILE first_sol.h5 Simulation/\nDURATION_RUN 2 hrs\nHOT_START_TIME 2\n"
                       "END_PARAMETERS\n");
    for (const Output& o : c.outputs) {
      if (o.path == "Simulation/Depth") continue;  // the bed holds a value in every cell
      const std::size_t p = o.path == velocity ? 2 * c.null_at : c.null_at;
      ASSERT_EQ(steps_of(split / "first_sol.h5", o.path)[2][p], -999.0) << o.path;
    }
    const ProcessResult r = run_tav({"basin.tavcards"}, split);
    ASSERT_EQ(r.status, 0) << r.out;

    for (const Output& o : c.outputs) {
      SCOPED_TRACE(o.path);
      const auto one = steps_of(whole / "basin_sol.h5", o.path), two = steps_of(split / "basin_sol.h5", o.path);
      ASSERT_EQ(one.size(), 5u);
      ASSERT_EQ(two.size(), 3u);  // from the start at 1 h
      for (std::size_t k = 0; k < two.size(); ++k) EXPECT_LE(max_diff(one[k + 2], two[k]), o.tol) << k;
    }
    // The dry cell at the end of both runs, as they hold it.
    for (const AtDry& f : c.at_dry) {
      SCOPED_TRACE(f.field);
      const std::string path = std::string("Flow_State/") + f.field;
      const auto one = steps_of(whole / "basin_Hot_Start.h5", path), two = steps_of(split / "basin_Hot_Start.h5", path);
      ASSERT_EQ(one.size(), 1u);
      ASSERT_EQ(two.size(), 1u);
      EXPECT_EQ(two[0][c.dry], f.value);
      EXPECT_EQ(one[0][c.dry], f.value);
    }
  }
}

// Files that cannot serve as an initial condition stop the run before anything is
// written, with a message naming the file.
TEST(HotStartRun, a_damaged_or_foreign_initial_condition_file_stops_the_run_naming_it) {
  HOT_NEED_H5PY();
  // A hot start of this 10 x 10 basin to damage, and one of a 5 x 5 basin.
  const fs::path src = started_case("hot_src", "DURATION_RUN 0.1 hrs\nHOT_START_INTERVAL 0.1\n");
  ASSERT_EQ(run_tav({"basin.tavcards"}, src).status, 0);
  const fs::path small = scratch_dir("hot_small");
  write_file(small / "ic.dat", tilt_dat(5, 5, 0.1f));
  write_case(small, COMMON + "INITIAL_CONDITION_FILE ic.dat\nDURATION_RUN 0.1 hrs\nHOT_START_INTERVAL 0.1\n", 5, 5);
  ASSERT_EQ(run_tav({"basin.tavcards"}, small).status, 0);

  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;  // writes "ic.h5" into the case directory
    const char* message;
  };
  const std::vector<Case> cases = {
      {"truncated",
       [&](const fs::path& d) {
         const std::string bytes = read_file(src / "basin_Hot_Start.h5");
         std::ofstream(d / "ic.h5", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
       },
       ""},
      {"text", [](const fs::path& d) { write_file(d / "ic.h5", "not a data file\n"); },
       "Initial condition file is not an HDF5 file"},
      {"other grid", [&](const fs::path& d) { fs::copy_file(small / "basin_Hot_Start.h5", d / "ic.h5"); },
       "Dataset does not match the grid:"},
      {"missing", [](const fs::path&) {}, "Could not find file:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = scratch_dir("hot_bad");
    c.make(dir);
    write_case(dir, COMMON + "INITIAL_CONDITION_FILE ic.h5\nDURATION_RUN 1 hrs\n");
    const ProcessResult r = run_tav({"basin.tavcards"}, dir);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("ERROR: " + std::string(c.message)), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ic.h5"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "basin_wse.h5"));
  }
}

// A basin behind a water-level boundary at 0.5 m, filled to it by a first run, is
// continued from its hot start with a start-up ramp of a day still at its beginning:
// the boundary ramps from the level its cells had, so the basin stays at 0.5 m (from
// the set-up's 0 m it would drain towards the ramped level, a quarter metre and more).
TEST(HotStartRun, open_boundaries_ramp_from_the_level_their_cells_had) {
  HOT_NEED_H5PY();
  const fs::path dir = scratch_dir("hot_open");
  write_file(dir / "west.bid", "1\n4\n1\n11\n21\n31\n");
  const std::string cards =
      "TAV_VERSION 4\nHYDRO_TIMESTEP 120 sec\nSTARTING_DATE_TIME 2000-01-01 00:00:00\n"
      "TIME_LIST_1 1 0 9 0.5\nWSE_OUT_TIMES_LIST 1\n"
      "BOUNDARY_BEGIN\n CELLSTRING west.bid 1\n WSE_BEGIN\n  WSE_CONSTANT 0.5\n WSE_END\nBOUNDARY_END\n";
  write_case(dir, cards + "DURATION_RUN 6 hrs\nHOT_START_TIME 6\n", 10, 4, 100.0);
  const ProcessResult a = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(a.status, 0) << a.out;
  write_case(dir, cards + "INITIAL_CONDITION_FILE basin_Hot_Start.h5\nDURATION_RUN 9 hrs\nDURATION_RAMP 24 hrs\n",
             10, 4,
             100.0);
  const ProcessResult b = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(b.status, 0) << b.out;
  const H5View wse = h5_dataset(dir / "basin_wse.h5", "Simulation/Water_Elevation");
  const std::vector<double> times = numbers(wse.at("times"));
  ASSERT_EQ(times.back(), 9.0);
  for (std::size_t s = 1; s <= times.size(); ++s) {
    const std::vector<double> eta = numbers(wse.at("values" + std::to_string(s)));
    double lo = 1e9, hi = -1e9;
    for (double e : eta) {
      lo = std::min(lo, e);
      hi = std::max(hi, e);
    }
    // Filled to the boundary level by 6 h; from then on within a centimetre of it.
    if (times[s - 1] >= 6.0) {
      EXPECT_GT(lo, 0.49) << times[s - 1] << " h";
      EXPECT_LT(hi, 0.51) << times[s - 1] << " h";
    }
  }
}

// A continued run that would start at or after its end, or a date of the initial
// condition that no start date makes a time of the run, is refused at set-up with the
// cards and times, before any step or output.
TEST(HotStartRun, a_start_at_or_after_the_end_is_refused_naming_cards_and_times) {
  HOT_NEED_H5PY();
  const fs::path src = started_case("hot_refuse_src", "DURATION_RUN 0.5 hrs\nHOT_START_TIME 0.5\n");
  ASSERT_EQ(run_tav({"basin.tavcards"}, src).status, 0);
  const std::string to_end = "ERROR: A continued run starts at or after the end of the run:\n";
  struct Case {
    const char* what;
    std::string cards;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"hot start at the end",
       COMMON + "INITIAL_CONDITION_FILE basin_Hot_Start.h5\nDURATION_RUN 0.5 hrs\n",
       {to_end, "  Start time:          0.500 hrs\n", "  The time of the initial condition in ",
        "basin_Hot_Start.h5\n  DURATION_RUN:        0.500 hrs\n"}},
      {"hot start after the end",
       COMMON + "INITIAL_CONDITION_FILE basin_Hot_Start.h5\nDURATION_RUN 0.25 hrs\n",
       {to_end, "  Start time:          0.500 hrs\n", "  DURATION_RUN:        0.250 hrs\n"}},
      {"time card after the end",
       COMMON + "INITIAL_CONDITION_FILE ic.dat\nINITIAL_CONDITION_TIME 3 hrs\nDURATION_RUN 2 hrs\n",
       {to_end, "  Start time:          3.000 hrs\n  The time of INITIAL_CONDITION_TIME\n",
        "  DURATION_RUN:        2.000 hrs\n"}},
      {"date card without a start date",
       "HYDRO_TIMESTEP 60 sec\nINITIAL_CONDITION_FILE ic.dat\nINITIAL_CONDITION_DATE_TIME 2000-01-01 03:00:00\n"
       "DURATION_RUN 6 hrs\n",
       {"ERROR: INITIAL_CONDITION_DATE_TIME needs the start date of the run:\n",
        "  Give STARTING_DATE_TIME (or STARTING_JDATE) as well"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = scratch_dir("hot_refuse");
    fs::copy_file(src / "basin_Hot_Start.h5", dir / "basin_Hot_Start.h5");
    write_file(dir / "ic.dat", tilt_dat(10, 10, 0.1f));
    write_case(dir, c.cards, 10, 10, 1000.0);
    const ProcessResult r = run_tav({"basin.tavcards"}, dir);
    EXPECT_EQ(r.status, 1) << r.out;
    for (const std::string& l : c.lines) EXPECT_NE(r.out.find(l), std::string::npos) << l << "\n" << r.out;
    EXPECT_EQ(r.out.find("WRITING GLOBAL OUTPUT"), std::string::npos) << r.out;
  }
}

// The interval of the hot-start output takes the unit written on its card.
TEST(HotStartRun, an_interval_in_minutes_writes_a_hot_start_every_half_hour) {
  const fs::path dir = started_case("hot_minutes", "DURATION_RUN 1 hrs\nHOT_START_INTERVAL 30 min\n");
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("  Recurring Interval:            0.50 hrs\n"), std::string::npos) << r.out;
  int writes = 0;
  for (std::size_t p = r.out.find("Writing Hotstart File at:"); p != std::string::npos;
       p = r.out.find("Writing Hotstart File at:", p + 1))
    ++writes;
  EXPECT_EQ(writes, 2) << r.out;
  EXPECT_NE(r.out.find("Writing Hotstart File at:        0.5000 hrs"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Writing Hotstart File at:        1.0000 hrs"), std::string::npos) << r.out;
}

// A hot start left half-written by a run killed during its write is removed at the
// next write; one of a run that still writes (here the test's own process), and files
// of other names, stay.
TEST(HotStartRun, half_written_files_of_killed_runs_are_removed_at_the_next_write) {
  const fs::path dir = started_case("hot_stale", "DURATION_RUN 0.1 hrs\nHOT_START_TIME 0.1\n");
  // No process has the number pid_max itself: the run that wrote this is gone.
  const std::string pid_max = std::to_string(std::stoll(read_file("/proc/sys/kernel/pid_max")));
  const fs::path gone = dir / ("basin_Hot_Start.h5.writing." + pid_max + ".0");
  const fs::path running = dir / ("basin_Hot_Start.h5.writing." + std::to_string(::getpid()) + ".0");
  const fs::path other = dir / "basin_Hot_Start.h5.writing.notes";
  for (const fs::path& p : {gone, running, other}) write_file(p, "partial");
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(fs::exists(gone)) << r.out;
  EXPECT_NE(r.out.find("Removed a half-written hot start file: "), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(dir / "basin_Hot_Start.h5"));
}
