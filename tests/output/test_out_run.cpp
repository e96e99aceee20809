// Solution files of whole runs: a closed basin at rest writes its water level and
// velocities at the times of its list into PRYL files that h5py and h5dump read, with
// or without compression; a run that diverges leaves its debug file; the node levels
// and level statistics of a mesh whose beach floods are levels of the water.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "PRYL/prl_binding.h"
#include "hot_start/hot_fixtures.h"
#include "output/out_fixtures.h"
#include "output/output.h"

namespace fs = std::filesystem;
using namespace out_test;

namespace {

const std::string HOURLY_FROM_NOON =
    "STARTING_DATE_TIME 2000-01-01 12:00:00\nTIME_LIST_1 1 0 6 1\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n";

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Water at rest: level 0 in every cell of the basin, -999 on the land cells.
void expect_still_water_steps(const H5View& d, int steps) {
  for (int s = 1; s <= steps; ++s) {
    const std::vector<double> v = numbers(d.at("values" + std::to_string(s)));
    ASSERT_EQ(v.size(), static_cast<std::size_t>(BASIN_FULL_CELLS));
    for (int mf = 1; mf <= BASIN_FULL_CELLS; ++mf) {
      const bool land = std::find(BASIN_DRY_LAND.begin(), BASIN_DRY_LAND.end(), mf) != BASIN_DRY_LAND.end();
      EXPECT_EQ(v[mf - 1], land ? -999.0 : 0.0) << "step " << s << " cell " << mf;
    }
  }
}

}  // namespace

TEST(OutputRun, a_six_hour_run_at_rest_writes_level_and_velocity_every_hour) {
  const fs::path dir = scratch_dir("out_run6");
  write_basin(dir, "TAV_VERSION 4\n" + HOURLY_FROM_NOON);
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("not found"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("between the ends of the time steps"), std::string::npos) << r.out;
  // One header a time, after a blank line, though two groups are written.
  EXPECT_EQ(count(r.out, "WRITING GLOBAL OUTPUT"), 7) << r.out;
  EXPECT_EQ(count(r.out, "\n\n WRITING GLOBAL OUTPUT - "), 7);
  EXPECT_NE(r.out.find(" WRITING GLOBAL OUTPUT - 6 hrs, 0 min,   0.000 s"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "basin_wse.h5") && fs::exists(dir / "basin_vel.h5"));
  EXPECT_FALSE(fs::exists(dir / "basin_sol.h5"));

  if (!h5dump_program().empty()) {
    const ProcessResult dump = run_command(h5dump_program() + " -H '" + (dir / "basin_wse.h5").string() + "'");
    EXPECT_EQ(dump.status, 0) << dump.out;
    EXPECT_NE(dump.out.find("GROUP \"Water_Elevation\""), std::string::npos) << dump.out;
  }
  OUT_NEED_H5PY();
  const H5View d = h5_dataset(dir / "basin_wse.h5", "Simulation/Water_Elevation");
  EXPECT_EQ(d.at("filetype"), "Pryl");
  EXPECT_EQ(numbers(d.at("times")), (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(d.at("shape"), "7,12");
  EXPECT_EQ(numbers(d.at("attr.Reftime")), std::vector<double>{2451545.0});
  EXPECT_EQ(d.at("attr.DatasetUnits"), "m");
  expect_still_water_steps(d, 7);
  EXPECT_EQ(d.at("mins"), d.at("numpy_mins"));
  EXPECT_EQ(d.at("maxs"), d.at("numpy_maxs"));
  const std::vector<H5View> vel =
      h5_datasets(dir / "basin_vel.h5", {"Simulation/Current_Velocity", "Simulation/Current_Magnitude"});
  EXPECT_EQ(vel[0].at("shape"), "7,12,2");
  EXPECT_EQ(vel[0].at("attr.Grouptype"), "DATASET VECTOR");
  expect_still_water_steps(vel[1], 7);
}

// Steps of 700 s for 7 hours end 100 s, 200 s, 300 s, 300 s, 200 s and 100 s from the
// hours 1 to 6: the hours 3 and 4 lie a third of a step or more (233 s) from every step
// end and are not written, nor are the half hours of the observation cells other than
// 3.5 h and 7 h (the multiples of 700 s). The set-up says so, and the files hold what it
// says.
TEST(OutputRun, output_times_between_the_ends_of_the_steps_are_warned_of_at_set_up) {
  const fs::path dir = scratch_dir("out_run_unreached");
  write_basin(dir, "TAV_VERSION 4\nSTARTING_DATE_TIME 2000-01-01 12:00:00\nTIME_LIST_1 1 0 7 1\n"
                   "WSE_OUT_TIMES_LIST 1\nHYDRO_TIMESTEP 700 sec\nDURATION_RUN 7 hrs\n"
                   "TIME_SERIES_OBS_CELLS_BEGIN\n2\nELEV_OBS_CELLS_END\nTIME_SERIES_INCREMENT 1800\n");
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<std::string> said = {
      "WARNING: Output times between the ends of the time steps are not written: TIME_LIST_1",
      "  Written at 5 of the 7 times of the run; the first not written: 3.000 hrs",
      "  Time step: 700.00 s; a time is written by the step that ends within a third of a step of it",
      "WARNING: Observation times between the ends of the time steps are not written: Time_Series",
      "  Increment: 1800.00 s, time step: 700.00 s",
      "  Written at 2 of the 14 times of the run; the first not written: 0.500 hrs"};
  expect_in_order(r.out, said);
  const std::string eta = read_file(dir / "basin_eta.txt");
  EXPECT_EQ(count(eta, "\n"), 4) << eta;  // the header, 0, 3.5 and 7 h
  EXPECT_NE(eta.find("      3.5000 "), std::string::npos) << eta;
  OUT_NEED_H5PY();
  const H5View d = h5_dataset(dir / "basin_wse.h5", "Simulation/Water_Elevation");
  EXPECT_EQ(numbers(d.at("times")), (std::vector<double>{0, 1, 2, 5, 6, 7}));
}

// A run continued from a hot start at 0.25 h with steps of 600 s ends its steps at
// 0.25 h + 10 min n, half a step from every hour: the set-up counts from the start it
// takes from the hot start, and the file keeps only the start of the first run.
TEST(OutputRun, a_continued_run_counts_its_output_times_from_its_own_start) {
  const fs::path dir = scratch_dir("out_run_unreached_hot");
  const std::string cards = "TAV_VERSION 4\nSTARTING_DATE_TIME 2000-01-01 12:00:00\nTIME_LIST_1 1 0 2 1\n"
                            "WSE_OUT_TIMES_LIST 1\n";
  write_basin(dir, cards + "HYDRO_TIMESTEP 300 sec\nDURATION_RUN 0.25 hrs\nHOT_START_TIME 0.25 hrs\n");
  ASSERT_EQ(run_tav({"basin.tavcards"}, dir).status, 0);
  write_basin(dir, cards + "HYDRO_TIMESTEP 600 sec\nDURATION_RUN 2 hrs\nINITIAL_CONDITION_FILE basin_Hot_Start.h5\n");
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  expect_in_order(r.out, {"WARNING: Output times between the ends of the time steps are not written: TIME_LIST_1",
                          "  Written at 0 of the 2 times of the run; the first not written: 1.000 hrs"});
  OUT_NEED_H5PY();
  const H5View d = h5_dataset(dir / "basin_wse.h5", "Simulation/Water_Elevation");
  EXPECT_EQ(numbers(d.at("times")), (std::vector<double>{0}));
}

// Without the version card every group writes the common file; a second cold start
// replaces the file of the first instead of adding to it.
TEST(OutputRun, without_a_version_card_every_group_writes_the_common_solution_file) {
  const fs::path dir = scratch_dir("out_runsol");
  write_basin(dir, HOURLY_FROM_NOON + "WSE_OUT_FILE levels.h5\nDURATION_RUN 2 hrs\n");
  for (int run = 1; run <= 2; ++run) {
    const ProcessResult r = run_tav({"basin.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
  }
  EXPECT_FALSE(fs::exists(dir / "basin_wse.h5") || fs::exists(dir / "levels.h5"));
  OUT_NEED_H5PY();
  const std::string list = h5_dataset(dir / "basin_sol.h5", "").at("dataset");
  for (const char* ds : {"Simulation/Water_Elevation", "Simulation/Current_Velocity", "Simulation/Current_Magnitude"})
    EXPECT_NE(list.find(ds), std::string::npos) << list;
  EXPECT_EQ(numbers(h5_dataset(dir / "basin_sol.h5", "Simulation/Water_Elevation").at("times")),
            (std::vector<double>{0, 1, 2}));
}

TEST(OutputRun, an_output_card_naming_the_grid_file_stops_the_run_and_leaves_the_grid) {
  const fs::path dir = scratch_dir("out_rungrid");
  write_basin(dir, "TAV_VERSION 4\n" + HOURLY_FROM_NOON + "VEL_OUT_FILE basin.cart\n");
  const std::string grid = read_file(dir / "basin.cart");
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("ERROR: Output file is an input of this run:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Output file is an input of this run:\nbasin.cart\n"), std::string::npos) << r.out;
  EXPECT_EQ(read_file(dir / "basin.cart"), grid);
  EXPECT_FALSE(fs::exists(dir / "basin_wse.h5"));
}

// A disk that fills up while a solution file is written: the step of a 200 x 100 basin
// (80 kB of levels) does not fit under a file size limit of 40 kB, so the file's close
// fails. The run stops with status 1 naming the file, and does not crash on its way out.
TEST(OutputRun, a_solution_file_that_cannot_be_closed_stops_the_run_naming_it) {
  const fs::path dir = scratch_dir("out_full");
  std::string rows;
  for (int j = 1; j <= 100; ++j) {
    for (int i = 1; i <= 200; ++i) rows += i == 1 ? "2.0" : " 2.0";
    rows += '\n';
  }
  write_file(dir / "basin.cart", "GRID_NUMBER_CELLS_X 200\nGRID_NUMBER_CELLS_Y 100\nGRID_RESOLUTION_X 10.0\n"
                                 "GRID_RESOLUTION_Y 10.0\nGRID_DEPTHS_BEGIN\n" + rows + "GRID_DEPTHS_END\n");
  write_file(dir / "basin.tavcards", "GRID_FILE basin.cart\nTAV_VERSION 4\n" + HOURLY_FROM_NOON +
                                         "HYDRO_TIMESTEP 3600 sec\nDURATION_RUN 2 hrs\nEND_PARAMETERS\n");
  const ProcessResult r = run_tav_file_limit({"basin.tavcards"}, dir, 40000);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("ERROR: Could not close output file:\nbasin_wse.h5\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("END OF SIMULATION"), std::string::npos) << r.out;
}

// With dredging on and no morphology list, the bed goes to the morphology file at the
// water-level times; the written time is the list time, and the clock goes on from
// where the step ended.
TEST(OutputRun, with_dredging_the_bed_is_written_at_the_water_level_times) {
  const fs::path dir = scratch_dir("out_dredge");
  write_basin(dir, "TAV_VERSION 4\n" + HOURLY_FROM_NOON);
  CapturedMessages cap;
  auto m = prestart_basin(dir);
  m->dredge.DREDGING = true;
  OUT_INIT(*m);
  TIME_DEF& t = m->time;
  t.SIM_TIME_SEC = 3590.0;
  t.SIM_TIME_SEC_SP = 3590.0f;
  t.SIM_TIME_HOURS = 3590.0f / 3600.0f;
  WRITE_OUTPUT(*m);
  EXPECT_EQ(t.SIM_TIME_SEC_SP, 3590.0f);
  EXPECT_EQ(t.SIM_TIME_HOURS, 3590.0f / 3600.0f);
  OUT_NEED_H5PY();
  const std::vector<H5View> bed =
      h5_datasets(dir / "basin_morph.h5", {"Simulation/Depth", "Simulation/Morphology_Change"});
  EXPECT_EQ(numbers(bed[0].at("times")), std::vector<double>{1.0});
  const std::vector<double> depth = numbers(bed[0].at("values1")), change = numbers(bed[1].at("values1"));
  // The grid's depths, full-grid cell by cell (land -999), and no change of the bed.
  const std::vector<double> grid = {-999, 3, 3, 2, 2, 3, 3, 2, 2, 2, 2, -999};
  EXPECT_EQ(depth, grid);
  for (int mf = 1; mf <= BASIN_FULL_CELLS; ++mf) EXPECT_EQ(change[mf - 1], grid[mf - 1] == -999 ? -999.0 : 0.0);
  EXPECT_EQ(numbers(h5_dataset(dir / "basin_wse.h5", "Simulation/Water_Elevation").at("times")),
            std::vector<double>{1.0});
}

// Compression on writes the values through deflate; off writes them with no filter,
// not through a deflate of level 0.
TEST(OutputRun, compression_off_writes_the_values_with_no_filter) {
  OUT_NEED_H5PY();
  for (const char* setting : {"ON", "OFF"}) {
    const fs::path dir = scratch_dir(std::string("out_compress_") + setting);
    write_basin(dir, "TAV_VERSION 4\n" + HOURLY_FROM_NOON + "DURATION_RUN 1 hrs\nPRYL_COMPRESSION " + setting + "\n");
    const ProcessResult r = run_tav({"basin.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    const H5View d = h5_dataset(dir / "basin_wse.h5", "Simulation/Water_Elevation");
    EXPECT_EQ(d.at("filter"), std::string(setting) == "ON" ? "gzip1" : "none") << setting;
    EXPECT_EQ(d.at("attr.DatasetCompression"), std::string(setting) == "ON" ? "1" : "-1") << setting;
  }
}

namespace {

// A level step of 5 m against a hump that stands 2 m above the still water, stepped
// with two-hour steps, diverges (the last halving, 56 s, cannot carry it). `cards` go
// before the end; the run starts from the initial condition `ic` (the file and, for a
// PRYL file, its dataset path), the level step of "ic.dat" unless given.
void write_hump(const fs::path& dir, const std::string& cards, const std::string& ic = "ic.dat") {
  const int nx = 20, ny = 3;
  std::string cart = "GRID_NUMBER_CELLS_X 20\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 100.0\n"
                     "GRID_RESOLUTION_Y 100.0\nGRID_DEPTHS_BEGIN\n";
  std::string level;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      cart += i == 9 || i == 10 ? "-2 " : "20 ";
      level += i < 9 ? "5\n" : "0\n";
    }
    cart += "\n";
  }
  write_file(dir / "hump.cart", cart + "GRID_DEPTHS_END\n");
  const std::string n = std::to_string(nx * ny);
  std::string flags, still;
  for (int k = 0; k < nx * ny; ++k) {
    flags += "1\n";
    still += "0 0\n";
  }
  write_file(dir / "ic.dat", "DATASET\nOBJTYPE \"grid2d\"\nBEGSCL\nND " + n + "\nNC " + n +
                                 "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 1 0.0\n" + flags + level +
                                 "ENDDS\nBEGVEC\nND " + n + "\nNAME \"Current_Velocity\"\nTS 0 0.0\n" + still +
                                 "ENDDS\n");
  write_file(dir / "hump.tavcards", "GRID_FILE hump.cart\nINITIAL_CONDITION_FILE " + ic +
                                        "\nHYDRO_TIMESTEP 7200 sec\nDURATION_RUN 20 hrs\n" + cards + "END_PARAMETERS\n");
}

}  // namespace

// Without DEBUG_MODE the diverged hump still leaves the fields of the failed step in
// the debug file, names it in its stop message, and h5py reads the file.
TEST(OutputRun, a_diverged_run_leaves_its_debug_file_without_debug_mode) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("out_diverged");
  write_hump(dir, "");
  const ProcessResult r = run_tav({"hump.tavcards"}, dir);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("ERROR: Model is divergent\n  Please check model setup and restart run\n"
                       "  The fields of the failed step are in the debug file: "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("hump_diag.h5\n"), std::string::npos) << r.out;
  ASSERT_TRUE(fs::exists(dir / "hump_diag.h5"));
  const H5View d = h5_dataset(dir / "hump_diag.h5", "Simulation_diag/Pressure_Debug");
  EXPECT_EQ(d.at("filetype"), "Pryl");
  EXPECT_EQ(numbers(d.at("times")).size(), 1u);
  for (const char* name : {"Water_Elevation_Debug", "Current_Velocity_Debug", "Vx_Norm_Res", "Wet_Debug"})
    EXPECT_NE(h5_dataset(dir / "hump_diag.h5", "").at("dataset").find(std::string("Simulation_diag/") + name),
              std::string::npos)
        << name;
}

// The same hump carrying sand: the debug file of the failed step holds the sediment
// fields beside the flow's, as h5dump lists them; the grain sizes of the mixing layer
// only with several size classes (D35 and D90 for a bed given by its fractions), no
// capacity in the Exner model, the adaptation lengths only where they make the
// adaptation coefficient.
TEST(OutputRun, a_diverged_sediment_run_dumps_its_sediment_fields) {
  if (h5dump_program().empty()) GTEST_SKIP() << "h5dump is not installed";
  const std::string sand = "CALC_SEDIMENT_TRANSPORT ON\nTRANSPORT_FORMULA VAN_RIJN\n";
  const std::string classes = "SEDIMENT_SIZE_CLASS_DIAMETERS 3 0.15 0.3 0.6\n";
  struct Case {
    const char* what;
    std::string cards;
    std::vector<std::string> present, absent;
  };
  const std::vector<Case> cases = {
      {"one grain size",
       sand + "SEDIMENT_GRAIN_SIZE 0.2 mm\n",
       {"Concentration_Debug", "Capacity_Debug", "Total_Sediment_Transport_Debug", "alphat_Debug", "Beta_t_Debug",
        "Beta_s_Debug"},
       {"vLsus_Debug", "vLtot_Debug", "\"D50\"", "\"D35\"", "\"D16\""}},
      {"three classes by fractions",
       sand + classes + "BED_LAYER_BEGIN\n LAYER 1\n THICKNESS 2.0\n FRACTIONS 3 0.3 0.4 0.3\nBED_LAYER_END\n" +
           "ADAPTATION_METHOD_TOTAL MAX_BED_SUSP_LENGTH\n",
       {"Concentration_Debug", "Capacity_Debug", "vLsus_Debug", "vLtot_Debug", "\"D50\"", "\"D35\"", "\"D90\""},
       {"\"D16\"", "\"D84\""}},
      {"three classes, Exner",
       "CALC_SEDIMENT_TRANSPORT ON\nSED_TRAN_FORMULATION EXNER\nTRANSPORT_FORMULA VAN_RIJN\n" + classes +
           "BED_LAYER_BEGIN\n LAYER 1\n THICKNESS 2.0\n FRACTIONS 3 0.3 0.4 0.3\nBED_LAYER_END\n",
       {"Concentration_Debug", "Total_Sediment_Transport_Debug", "\"D50\"", "\"D35\"", "\"D90\""},
       {"Capacity_Debug", "vLsus_Debug"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = scratch_dir("out_diverged_sed");
    write_hump(dir, c.cards);
    const ProcessResult r = run_tav({"hump.tavcards"}, dir);
    ASSERT_EQ(r.status, 1) << r.out;
    ASSERT_NE(r.out.find("ERROR: Model is divergent"), std::string::npos) << r.out;
    const ProcessResult dump = run_command(h5dump_program() + " -H '" + (dir / "hump_diag.h5").string() + "'");
    ASSERT_EQ(dump.status, 0) << dump.out;
    EXPECT_NE(dump.out.find("GROUP \"Water_Elevation_Debug\""), std::string::npos) << dump.out;
    for (const std::string& name : c.present)
      EXPECT_NE(dump.out.find("GROUP " + (name[0] == '"' ? name : "\"" + name + "\"")), std::string::npos)
          << name << "\n" << dump.out;
    for (const std::string& name : c.absent)
      EXPECT_EQ(dump.out.find("GROUP " + (name[0] == '"' ? name : "\"" + name + "\"")), std::string::npos)
          << name;
  }
}

// The hump continued from a hot start that holds its level step, still water and
// concentrations of 0.006 to 0.042 kg/m^3: it diverges in its first step, before any
// sediment step, and its debug file holds the concentration the run had, the one read,
// in every wet cell (-999 in the dry ones), with one grain size and with three classes
// each read on its own (their sum).
TEST(OutputRun, a_hot_start_that_diverges_at_once_dumps_the_concentrations_it_read) {
  OUT_NEED_H5PY();
  const int nx = 20, cells = 60;
  struct Case {
    const char* what;
    std::string cards;
    std::vector<std::string> names;                           // concentration datasets
    std::function<std::string(int, int, int)> concentration;  // of dataset k at column i, row j
  };
  const std::vector<Case> cases = {
      {"one grain size",
       "SEDIMENT_GRAIN_SIZE 0.2 mm\n",
       {"Concentration"},
       [](int, int i, int) { return std::to_string(0.006 + 0.036 * i / 19.0); }},
      {"three classes",
       "SEDIMENT_SIZE_CLASS_DIAMETERS 3 0.15 0.3 0.6\n"
       "BED_LAYER_BEGIN\n LAYER 1\n THICKNESS 2.0\n FRACTIONS 3 0.3 0.4 0.3\nBED_LAYER_END\n",
       {"Concentration_01", "Concentration_02", "Concentration_03"},
       [](int k, int i, int j) { return std::to_string(k == 0 ? 0.001 * (i + 1) : k == 1 ? 0.002 + 0.005 * j : 0.0001 * (i + j)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = scratch_dir("out_hot_diverged");
    write_hump(dir, "CALC_SEDIMENT_TRANSPORT ON\nTRANSPORT_FORMULA VAN_RIJN\n" + c.cards, "ic.h5 Datasets/");
    std::string level = "Water_Elevation=", still = "Current_Velocity=";
    std::vector<std::string> conc(c.names.size());
    std::vector<float> total(cells, 0.0f);
    for (int p = 0; p < cells; ++p) {
      const std::string sep = p ? "," : "";
      level += sep + (p % nx < 9 ? "5" : "0");
      still += sep + "0:0";
      for (std::size_t k = 0; k < c.names.size(); ++k) {
        const std::string v = c.concentration(static_cast<int>(k), p % nx, p / nx);
        conc[k] += sep + v;
        total[static_cast<std::size_t>(p)] += std::stof(v);
      }
    }
    std::vector<std::string> datasets = {level, still};
    for (std::size_t k = 0; k < c.names.size(); ++k) datasets.push_back(c.names[k] + "=" + conc[k]);
    hot_test::make_ic(dir / "ic.h5", datasets);
    const ProcessResult r = run_tav({"hump.tavcards"}, dir);
    ASSERT_EQ(r.status, 1) << r.out;
    ASSERT_NE(r.out.find("ERROR: Model is divergent"), std::string::npos) << r.out;
    const std::vector<H5View> d = h5_datasets(
        dir / "hump_diag.h5", {"Simulation_diag/Concentration_Debug", "Simulation_diag/Wet_Debug"});
    const std::vector<double> ct = numbers(d[0].at("values1")), wet = numbers(d[1].at("values1"));
    ASSERT_EQ(ct.size(), static_cast<std::size_t>(cells));
    ASSERT_EQ(wet.size(), static_cast<std::size_t>(cells));
    int wet_cells = 0;
    for (std::size_t p = 0; p < ct.size(); ++p) {
      if (wet[p] != 1.0) {
        EXPECT_EQ(ct[p], -999.0) << p;
        continue;
      }
      ++wet_cells;
      // The sum of at most three single-precision values.
      EXPECT_NEAR(ct[p], total[p], 4e-7 * total[p]) << p;
    }
    EXPECT_GT(wet_cells, cells / 2);
  }
}

// The output summary names one file for each group the run writes and for the cell
// areas, super, and Tecplot files, and every file it names is there after the run; a
// group without output times (here the velocity of the first case) has no line, the
// salinity, following the transport times, names the transport file it goes to, and a
// run with sand names its sediment, morphology and bed-composition files.
TEST(OutputRun, the_summary_names_the_files_the_run_writes) {
  struct Case {
    std::string cards;
    std::vector<std::string> lines, absent;
  };
  const std::vector<Case> cases = {
      {"TIME_LIST_1 1 0 2 1\nWSE_OUT_TIMES_LIST 1\nTRANS_OUT_TIMES_LIST 1\nCALC_SALINITY ON\nSALINITY_IC 30\n",
       {"  Water Level File:             basin_wse.h5", "  Salinity File:                basin_trans.h5"},
       {"Current Velocity File:", "Transport File:", "Cell Area File:", "Tecplot"}},
      {"TIME_LIST_1 1 0 2 1\nVEL_OUT_TIMES_LIST 1\nEDDY_OUT_TIMES_LIST 1\nCELL_AREA_OUTPUT ON\n"
       "GLOBAL_SUPER_FILES ON\nGLOBAL_TECPLOT_FILES ON\n",
       {"  Current Velocity File:        basin_vel.h5", "  Eddy Viscosity File:          basin_visc.h5",
        "  Cell Area File:               basin_sol.h5", "  QEL Super File:               basin_sol.sup",
        "  Tecplot History File:         "},
       {"Water Level File:", "Salinity File:"}},
      {"TIME_LIST_1 1 0 2 1\nSED_OUT_TIMES_LIST 1\nMORPH_OUT_TIMES_LIST 1\nBED_OUT_TIMES_LIST 1\n"
       "CALC_SEDIMENT_TRANSPORT ON\nTRANSPORT_FORMULA VAN_RIJN\nSEDIMENT_SIZE_CLASS_DIAMETERS 3 0.15 0.3 0.6\n"
       "BED_LAYER_BEGIN\n LAYER 1\n THICKNESS 2.0\n FRACTIONS 3 0.3 0.4 0.3\nBED_LAYER_END\n",
       {"  Sediment File:                basin_sed.h5", "  Morphology Change File:       basin_morph.h5",
        "  Bed Composition File:         basin_bedcomp.h5"},
       {"Water Level File:", "Transport File:"}},
  };
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("out_summary");
    write_basin(dir, "TAV_VERSION 4\n" + c.cards + "DURATION_RUN 2 hrs\n");
    const ProcessResult r = run_tav({"basin.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::size_t from = r.out.find("\nGlobal Output\n");
    ASSERT_NE(from, std::string::npos) << r.out;
    const std::string block = r.out.substr(from, r.out.find("\n\n", from + 1) - from);
    for (const std::string& l : c.lines) EXPECT_NE(block.find("\n" + l), std::string::npos) << l << block;
    for (const std::string& l : c.absent) EXPECT_EQ(block.find(l), std::string::npos) << l << block;
    std::istringstream in(block);
    for (std::string line; std::getline(in, line);) {
      const std::size_t colon = line.find("File:");
      if (colon == std::string::npos) continue;
      const fs::path file = trim(line.substr(colon + 5));
      EXPECT_TRUE(fs::exists(file.is_absolute() ? file : dir / file)) << line;
    }
  }
}

// A pressure curve with no wind: the meteorological file holds the curve's pressure,
// the same in every active cell and linear between the curve's points (101325 Pa at
// 0 h, 100325 Pa from 2 h on), and a gradient of zero.
TEST(OutputRun, a_pressure_curve_is_written_as_a_uniform_pressure) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("out_pres_curve");
  write_file(dir / "pres.xys", "XYS 1 3 pressure\n0 101325\n2 100325\n6 100325\n");
  write_basin(dir, "TAV_VERSION 4\nPRESSURE_CURVE pres.xys\nTIME_LIST_1 1 0 2 1\nWIND_OUT_TIMES_LIST 1\n"
                   "ATM_PRESS_OUTPUT ON\nATM_PRESS_GRAD_OUTPUT ON\nDURATION_RUN 2 hrs\n");
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Requested output is not written"), std::string::npos) << r.out;
  const std::vector<H5View> d = h5_datasets(
      dir / "basin_met.h5",
      {"Simulation/Atm_Pressure", "Simulation/Atm_Pressure_GradX", "Simulation/Atm_Pressure_GradY"});
  EXPECT_EQ(numbers(d[0].at("times")), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(d[0].at("attr.DatasetUnits"), "Pa");
  const double expected[] = {101325.0, 100825.0, 100325.0};
  for (int s = 1; s <= 3; ++s) {
    const std::vector<double> p = numbers(d[0].at("values" + std::to_string(s)));
    ASSERT_EQ(p.size(), static_cast<std::size_t>(BASIN_FULL_CELLS));
    for (int mf = 1; mf <= BASIN_FULL_CELLS; ++mf) {
      const bool land = mf == 1 || mf == 12;
      // Single precision carries 1e5 Pa to about 0.01 Pa.
      if (land)
        EXPECT_EQ(p[mf - 1], -999.0) << s << " " << mf;
      else
        EXPECT_NEAR(p[mf - 1], expected[s - 1], 0.05) << s << " " << mf;
    }
    for (int k = 1; k <= 2; ++k)
      for (double g : numbers(d[k].at("values" + std::to_string(s)))) EXPECT_TRUE(g == 0.0 || g == -999.0) << g;
  }
}

// Output the cards ask for that the run cannot write is said once at set-up: a
// pressure without pressure input, a pressure without output times of its group, a
// roughness height that the friction (here Manning's n) does not compute, which the
// friction file then lacks beside the heights it has.
TEST(OutputRun, requested_output_that_cannot_be_written_is_warned_of_once) {
  OUT_NEED_H5PY();
  struct Case {
    std::string cards, warning;
  };
  const std::vector<Case> cases = {
      {"TIME_LIST_1 1 0 2 1\nWIND_OUT_TIMES_LIST 1\nATM_PRESS_OUTPUT ON\n",
       "WARNING: Requested output is not written: Atm_Pressure\n"
       "  The run has no atmospheric pressure input (a pressure curve or field)\n"},
      {"PRESSURE_CURVE pres.xys\nATM_PRESS_OUTPUT ON\n",
       "WARNING: Requested output is not written: Atm_Pressure\n"
       "  The meteorological output has no output times (WIND_OUT_TIMES_LIST)\n"},
      {"MANNINGS_N_CONSTANT 0.025\nTIME_LIST_1 1 0 2 1\nROUGHNESS_OUT_TIMES_LIST 1\n"
       "RIPPLE_ROUGHNESS_HEIGHT_OUTPUT ON\n",
       "WARNING: Requested output is not written: Roughness_Height_Ripple\n"
       "  The friction of this run does not compute it (bedform roughness only)\n"},
  };
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("out_not_written");
    write_file(dir / "pres.xys", "XYS 1 2 pressure\n0 101325\n6 100325\n");
    write_basin(dir, "TAV_VERSION 4\n" + c.cards + "DURATION_RUN 2 hrs\n");
    const ProcessResult r = run_tav({"basin.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(count(r.out, c.warning), 1) << c.cards << r.out;
    EXPECT_EQ(count(r.out, "Requested output is not written"), 1) << c.cards << r.out;
  }
  const fs::path dir = scratch_dir("out_rough");
  write_basin(dir, "TAV_VERSION 4\n" + cases[2].cards + "DURATION_RUN 2 hrs\n");
  ASSERT_EQ(run_tav({"basin.tavcards"}, dir).status, 0);
  const std::string names = h5_dataset(dir / "basin_fric.h5", "").at("dataset");
  EXPECT_NE(names.find("Simulation/Roughness_Height_Total"), std::string::npos) << names;
  EXPECT_EQ(names.find("Roughness_Height_Ripple"), std::string::npos) << names;
}

// A file system that takes no more (here a file size limit of 64 KiB: writes beyond it
// fail as on a full disk) stops the run at the file whose close fails, naming it, with
// exit status 1: the program does not then crash at its exit, where the PRYL library
// would have flushed the file it could not close.
TEST(OutputRun, a_file_that_cannot_be_closed_stops_the_run_with_status_1) {
  const fs::path dir = copy_example("channel", "channel", {{"DURATION_RUN", "0.2 hrs"}}, "out_full_disk");
  // bash counts the limit in KiB; SIGXFSZ ignored, a write beyond it fails with EFBIG.
  // The library's state of the file it could not close is left to the system at the
  // exit, which a checked build's leak report would count.
  const std::string cmd = "cd '" + dir.string() +
                          "' && ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" bash -c \"trap '' XFSZ; ulimit -f 64; "
                          "exec '" TAV_EXE "' channel.tavcards < /dev/null > out.txt 2>&1\"";
  const int rc = std::system(cmd.c_str());
  const std::string out = read_file(dir / "out.txt");
  ASSERT_TRUE(WIFEXITED(rc)) << out;
  EXPECT_EQ(WEXITSTATUS(rc), 1) << out;
  expect_in_order(out, {"ERROR: Could not close output file:", "channel_stat.h5"});
  EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
  // The files the run could close read back.
  if (!h5dump_program().empty()) {
    EXPECT_EQ(run_command(h5dump_program() + " -H '" + (dir / "channel_wse.h5").string() + "'").status, 0);
  }
}

// A PRYL output that the run cannot open for writing (read-only, kept from the run it
// continues) is named as one that cannot be written, as a text output is, not as a
// file of another kind; the run stops with status 1 and the file is left as it was.
TEST(OutputRun, a_pryl_output_that_cannot_be_written_is_said_so_and_left_as_it_is) {
  const fs::path dir = scratch_dir("out_read_only");
  write_file(dir / "bay.cart", BAY_CART);
  const std::string cards =
      "TAV_VERSION 5.0\nGRID_FILE bay.cart\nHYDRO_TIMESTEP 60\nTIME_LIST_1 1 0 4 1 min\nWSE_OUT_TIMES_LIST 1\n";
  write_file(dir / "bay.tavcards", cards + "DURATION_RUN 2 min\nHOT_START_TIME 2 min\nEND_PARAMETERS\n");
  const ProcessResult first = run_tav({"bay.tavcards"}, dir);
  ASSERT_EQ(first.status, 0) << first.out;
  write_file(dir / "bay.tavcards",
             cards + "DURATION_RUN 4 min\nINITIAL_CONDITION_FILE bay_Hot_Start.h5\nEND_PARAMETERS\n");
  const fs::path wse = dir / "bay_wse.h5";
  const std::string before = read_file(wse);
  // Permissions do not hold the superuser: it runs the program as "nobody", in a folder
  // whose other files anyone may write.
  std::string as;
  if (::geteuid() == 0) {
    if (run_command("command -v setpriv").status != 0) GTEST_SKIP() << "setpriv is not installed";
    as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
      fs::permissions(e.path(), fs::perms::all, fs::perm_options::add);
    fs::permissions(dir, fs::perms::all, fs::perm_options::add);
    if (run_command(as + "test -w '" + dir.string() + "'").status != 0) GTEST_SKIP() << "nobody cannot reach " << dir;
  }
  fs::permissions(wse, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const ProcessResult r = run_command("cd '" + dir.string() + "' && " + as + "'" TAV_EXE "' bay.tavcards < /dev/null");
  fs::permissions(wse, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(r.status, 1) << r.out;
  expect_in_order(r.out, {"ERROR: Could not open output file:\nbay_wse.h5\n",
                          "  The PRYL file cannot be opened for writing (read-only)\n", "  The file is left as it is"});
  EXPECT_EQ(r.out.find("not a PRYL file"), std::string::npos) << r.out;
  EXPECT_EQ(read_file(wse), before);
}

namespace {

// The steps of the scalar dataset `path` of a PRYL file, read back through the library.
std::vector<std::vector<float>> scalar_steps(const fs::path& file, const std::string& path) {
  PrlId fid = -1, ds = -1;
  PrlStatus st = 0;
  PRL_OPEN_FILE(file.string(), true, fid, st);
  EXPECT_GT(st, 0) << file;
  PRL_OPEN_GROUP(fid, path, ds, st);
  EXPECT_GT(st, 0) << path;
  int steps = 0, n = 0;
  PRL_GET_DATASET_NUM_TIMES(ds, steps, st);
  PRL_GET_DATASET_NUMVALS(ds, n, st);
  std::vector<std::vector<float>> v(static_cast<std::size_t>(std::max(steps, 0)),
                                    std::vector<float>(static_cast<std::size_t>(std::max(n, 0))));
  for (int k = 1; k <= steps; ++k) PRL_READ_SCALAR_VALUES_TIMESTEP(ds, k, n, v[k - 1].data(), st);
  PRL_CLOSE_GROUP(ds, st);
  PRL_CLOSE_FILE(fid, st);
  return v;
}

}  // namespace

// A level rising from datum to 0.8 m in an hour at the west side of a beach of eight
// squares of 50 m, each cut into two triangles, whose bed rises from 1 m below datum to
// 1 m above it, wets the beach cell by cell. A cell that has just wet holds less water
// than the minimum depth and has no level (-999); the nodes it shares with wet cells
// take theirs. Every node level written, each step, is -999 (no wet cell around the
// node) or a level of the water between the datum and 0.8 m, give or take the 5 cm of
// the drying depth; so are the lowest and the mean level of the hour's statistics, the
// lowest being -999 only where the highest is (a node never wet). (The null level of a
// wetting cell was taken into the mean of its nodes, which then read -333 m and
// -499 m, and into the statistics as a level: lowest levels of -999 at nodes that were
// wet, means of -8 to -23 m.)
TEST(OutputRun, the_node_levels_of_a_flooding_triangle_beach_are_levels_of_the_water) {
  const fs::path dir = scratch_dir("out_run_beach_nodes");
  const int nx = 8;
  std::ostringstream mesh;
  mesh << "MESH2D\n";
  for (int i = 0; i < nx; ++i) {
    const int a = i + 1, b = i + 2, c = i + nx + 3, d = i + nx + 2;
    if (i % 2 == 1)
      mesh << "E3T " << 2 * i + 1 << " " << a << " " << b << " " << d << " 1\nE3T " << 2 * i + 2 << " " << b << " "
           << c << " " << d << " 1\n";
    else
      mesh << "E3T " << 2 * i + 1 << " " << a << " " << b << " " << c << " 1\nE3T " << 2 * i + 2 << " " << a << " "
           << c << " " << d << " 1\n";
  }
  for (int j = 0; j <= 1; ++j)
    for (int i = 0; i <= nx; ++i)
      mesh << "ND " << j * (nx + 1) + i + 1 << " " << 50.0 * i << " " << 50.0 * j << " " << 1.0 - 0.25 * i << "\n";
  mesh << "NS 1 -" << nx + 2 << "\n";
  write_file(dir / "beach.2dm", mesh.str());
  write_file(dir / "rise.xys", "XYS 1 2 \"rise\"\n0.0 0.0\n1.0 0.8\n");
  write_file(dir / "beach.tavcards",
             "TAV_VERSION 5.0\nGRID_FILE beach.2dm\nHYDRO_TIMESTEP 30.0 sec\nDURATION_RUN 1.0 hrs\n"
             "DRYING_DEPTH 0.05\nMANNINGS_N_CONSTANT 0.025\nTIME_LIST_1 1 0.0 60.0 0.5 min\nWSE_OUT_TIMES_LIST 1\n"
             "FLOW_STATISTICS 0.0 1.0 1.0 hrs\n"
             "BOUNDARY_BEGIN\n NODESTRING beach.2dm 1\n WSE_BEGIN\n  WSE_CURVE rise.xys\n WSE_END\nBOUNDARY_END\n"
             "END_PARAMETERS\n");
  const ProcessResult r = run_tav({"beach.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const auto steps = scalar_steps(dir / "beach_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(steps.size(), 121u);
  int dry = 0;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    ASSERT_EQ(steps[k].size(), static_cast<std::size_t>(2 * (nx + 1)));
    for (std::size_t n = 0; n < steps[k].size(); ++n) {
      const float eta = steps[k][n];
      if (eta == -999.0f) {
        ++dry;
        continue;
      }
      EXPECT_GT(eta, -0.05f) << "step " << k << " node " << n + 1;
      EXPECT_LT(eta, 0.85f) << "step " << k << " node " << n + 1;
    }
  }
  EXPECT_GT(dry, 0);  // the upper beach stays dry

  const auto low = scalar_steps(dir / "beach_stat.h5", "Simulation/Water_Elevation_Min");
  const auto high = scalar_steps(dir / "beach_stat.h5", "Simulation/Water_Elevation_Max");
  const auto mean = scalar_steps(dir / "beach_stat.h5", "Simulation/Water_Elevation_Avg");
  ASSERT_EQ(low.size(), 2u);  // the periods ending at 0 and 1 h
  ASSERT_EQ(high.size(), 2u);
  ASSERT_EQ(mean.size(), 2u);
  for (std::size_t n = 0; n < low[1].size(); ++n) {
    EXPECT_EQ(low[1][n] == -999.0f, high[1][n] == -999.0f) << "node " << n + 1;
    if (high[1][n] == -999.0f) continue;
    for (const float eta : {low[1][n], mean[1][n], high[1][n]}) {
      EXPECT_GT(eta, -0.05f) << "node " << n + 1;
      EXPECT_LT(eta, 0.85f) << "node " << n + 1;
    }
  }
}
