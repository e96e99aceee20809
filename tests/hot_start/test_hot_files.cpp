// Hot-start files and initial conditions on a model: the writer's file read back, the
// reader's name fallbacks over files written with h5py alone, the last output time of
// a solution file, a write that fails part-way, and the ASCII dataset form.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "hot_fixtures.h"
#include "hot_start/hot_start.h"
#include "output/out_lib.h"

namespace fs = std::filesystem;
using namespace hot_test;

namespace {

// A 3 x 2 basin (six cells, every one active) through the set-up; its 2 h reach past
// the times of the hot starts the tests continue from.
std::unique_ptr<Model> small_basin(const fs::path& dir, const std::string& cards = "") {
  write_case(dir, "HYDRO_TIMESTEP 60 sec\nDURATION_RUN 2 hrs\n" + cards, 3, 2);
  return prestart_case(dir);
}

// A field of the model at full-grid position p.
float at(const Model& m, const Array1<float>& a, int p) { return a(m.geo.IDMAP(p)); }

std::string list(std::initializer_list<float> v) {
  std::string s;
  for (float x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
  return s;
}

}  // namespace

TEST(HotFiles, the_written_state_reads_back_bit_for_bit) {
  HOT_NEED_H5PY();
  CapturedMessages cap;
  const fs::path dir = cap.dir();
  auto m = small_basin(dir);
  FLOW_DEF& f = m->flow;
  for (int i = 1; i <= m->geo.NCELLS; ++i) {
    f.ETA(i) = 0.1f / static_cast<float>(i) - 0.03f;
    f.P(i) = f.GRAV * f.ETA(i);
    f.U(i) = 0.7f * std::sin(static_cast<float>(i));
    f.V(i) = -0.3f / static_cast<float>(i * i);
  }
  m->time.SIM_TIME_SEC = 5400.0;
  m->hot.HOTFILE = (dir / "Hot_Start.h5").string();
  HOT_WRITE_PRYL(*m);
  EXPECT_TRUE(HOT_IS_HOT_START_FILE(m->hot.HOTFILE, "Datasets/"));
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().string().find(".writing."), std::string::npos);
  EXPECT_EQ(h5_dataset(dir / "Hot_Start.h5", "Datasets/Water_Elevation").at("times"), "1.5");

  auto r = small_basin(dir, "INITIAL_CONDITION_FILE Hot_Start.h5\n");
  EXPECT_TRUE(r->hot.WSEREAD && r->hot.PRESREAD && r->hot.VELREAD);
  EXPECT_FALSE(r->hot.WETREAD || r->hot.FLUXREAD);
  EXPECT_EQ(r->hot.ICTIME_D, 1.5);
  EXPECT_EQ(r->time.SIM_TIME_SEC, 5400.0);
  EXPECT_FLOAT_EQ(r->hot.HOTSTARTTIME, 1.5f);
  for (int i = 1; i <= m->geo.NCELLS; ++i) {
    EXPECT_EQ(r->flow.P(i), f.P(i)) << i;
    EXPECT_EQ(r->flow.U(i), f.U(i)) << i;
    EXPECT_EQ(r->flow.V(i), f.V(i)) << i;
    EXPECT_EQ(r->flow.U1(i), f.U(i)) << i;
  }
}

// Files made without this system: each quantity under the names the reader accepts.
TEST(HotFiles, the_reader_takes_each_quantity_under_its_first_name_found) {
  HOT_NEED_H5PY();
  const std::string a = list({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}), b = list({1, 1, 1, 1, 1, 1});
  const std::string z = list({0, 0, 0, 0, 0, 0});
  struct Case {
    const char* what;
    std::vector<std::string> datasets;
    std::function<void(const Model&, const std::string&)> check;
  };
  const std::vector<Case> cases = {
      {"eta of three steps, u and v",
       {"eta=" + z + ";" + b + ";" + a, "u=" + b, "v=" + a},
       [&](const Model& m, const std::string& out) {
         EXPECT_TRUE(m.hot.WSEREAD && m.hot.VELREAD && !m.hot.PRESREAD);
         for (int p = 1; p <= 6; ++p) {
           EXPECT_FLOAT_EQ(at(m, m.flow.ETA, p), 0.1f * p);
           EXPECT_FLOAT_EQ(at(m, m.flow.U, p), 1.0f);
           EXPECT_FLOAT_EQ(at(m, m.flow.V, p), 0.1f * p);
         }
         EXPECT_NE(out.find("Found multiple time steps in: "), std::string::npos);
         EXPECT_NE(out.find("Read current velocity: Datasets/v"), std::string::npos);
         EXPECT_EQ(m.hot.ICTIME_D, 0.5);  // the time of the last flow dataset read, v
       }},
      {"Water_Elevation before wse",
       {"wse=" + b, "Water_Elevation=" + a},
       [](const Model& m, const std::string&) {
         for (int p = 1; p <= 6; ++p) EXPECT_FLOAT_EQ(at(m, m.flow.ETA, p), 0.1f * p);
       }},
      {"pressure only",
       {"Water_Pressure=" + list({9.81f, 9.81f, 9.81f, 9.81f, 9.81f, 9.81f})},
       [](const Model& m, const std::string& out) {
         EXPECT_TRUE(m.hot.PRESREAD && !m.hot.WSEREAD && !m.hot.VELREAD);
         for (int p = 1; p <= 6; ++p) EXPECT_FLOAT_EQ(at(m, m.flow.ETA, p), 1.0f);
         EXPECT_NE(out.find("WARNING: Unable to find current velocities"), std::string::npos);
         EXPECT_NE(out.find("      \"Datasets\\Current_Velocity\"\n"), std::string::npos) << out;
       }},
      {"u without v",
       {"Water_Level=" + a, "u=" + b},
       [](const Model& m, const std::string&) {
         EXPECT_FALSE(m.hot.VELREAD);
         for (int p = 1; p <= 6; ++p) EXPECT_EQ(at(m, m.flow.U, p), 0.0f);
       }},
      {"current velocity vector, wet flags and three of four fluxes",
       {"Water_Surface_Elevation=" + a, "Current_Velocity=0.5:-0.25,0.5:-0.25,0.5:-0.25,0.5:-0.25,0.5:-0.25,0.5:-0.25",
        "Wet=" + b, "Flux1=" + b, "Flux2=" + a, "Flux3=" + b},
       [](const Model& m, const std::string& out) {
         EXPECT_TRUE(m.hot.VELREAD && m.hot.WETREAD);
         EXPECT_FALSE(m.hot.FLUXREAD);
         EXPECT_FLOAT_EQ(at(m, m.flow.V, 3), -0.25f);
         EXPECT_NE(out.find("\n   Read cell-face fluxes: Datasets/Flux3\n"), std::string::npos);
         EXPECT_NE(out.find("\n   Read wet/dry states: Datasets/Wet\n"), std::string::npos);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedMessages cap;
    const fs::path dir = cap.dir();
    make_ic(dir / "ic.h5", c.datasets);
    write_file(dir / "temp.h5", "a file of the user's");
    auto m = small_basin(dir, "INITIAL_CONDITION_FILE ic.h5 Datasets/\n");
    c.check(*m, cap.screen());
    EXPECT_EQ(read_file(dir / "temp.h5"), "a file of the user's");
    EXPECT_NE(cap.screen().find(" Solution file is missing\n  Will create new solution file"), std::string::npos);
  }
}

// Faces read before the first missing flux keep the file's values (HOT_READ alone, so
// the set-up does not recompute them).
TEST(HotFiles, fluxes_read_before_the_first_missing_one_are_kept) {
  HOT_NEED_H5PY();
  CapturedMessages cap;
  const fs::path dir = cap.dir();
  make_ic(dir / "ic.h5", {"Water_Elevation=" + list({0, 0, 0, 0, 0, 0}), "Flux1=" + list({1, 2, 3, 4, 5, 6}),
                          "Flux2=" + list({-1, -2, -3, -4, -5, -6})});
  auto m = small_basin(dir);
  m->hot.ICFILE = (dir / "ic.h5").string();
  HOT_READ(*m);
  EXPECT_FALSE(m->hot.FLUXREAD);
  for (int p = 1; p <= 6; ++p) {
    EXPECT_EQ(m->flow.FLUX(1, m->geo.IDMAP(p)), static_cast<float>(p));
    EXPECT_EQ(m->flow.FLUX(2, m->geo.IDMAP(p)), -static_cast<float>(p));
  }
}

// The water level's file decides; a run that writes no level or velocity takes the
// last time of the groups it writes (here the eddy viscosity), so that its start is not
// written into them again.
TEST(HotFiles, the_last_output_time_comes_from_the_water_level_of_the_solution_file) {
  CapturedMessages cap;
  const fs::path dir = cap.dir();
  auto m = small_basin(dir, "TAV_VERSION 4\nTIME_LIST_1 1 0 6 1\nWSE_OUT_TIMES_LIST 1\n"
                            "EDDY_VISCOSITY_OUT_TIMES_LIST 1\n");
  const std::string wse = m->out.OUTLIST(OUT_GROUP_WSE).FILE, eddy = m->out.OUTLIST(OUT_GROUP_EDDY).FILE;
  ASSERT_NE(wse, eddy);
  for (float t : {0.0f, 1.0f, 2.0f}) WRITESCALH5(*m, wse, "Simulation/", "Water_Elevation", m->flow.ETA, "m", t, 1);
  for (float t : {0.0f, 1.0f, 2.0f, 3.0f})
    WRITESCALH5(*m, eddy, "Simulation/", "Eddy_Viscosity", m->flow.H, "m^2/s", t, 1);
  HOT_LAST_OUTPUT_TIME(*m);
  EXPECT_FLOAT_EQ(m->hot.LASTOUTTIME, 2.0f);
  fs::remove(wse);
  HOT_LAST_OUTPUT_TIME(*m);
  EXPECT_FLOAT_EQ(m->hot.LASTOUTTIME, 3.0f);
  fs::remove(eddy);
  HOT_LAST_OUTPUT_TIME(*m);
  EXPECT_FLOAT_EQ(m->hot.LASTOUTTIME, -1.0f);
}

// A write that stops part-way leaves the earlier hot start as it was, and nothing else.
TEST(HotFiles, a_write_failing_part_way_leaves_the_old_file_readable) {
  CapturedMessages cap;
  const fs::path dir = cap.dir();
  auto m = small_basin(dir);
  m->hot.HOTFILE = (dir / "Hot_Start.h5").string();
  m->time.SIM_TIME_SEC = 3600.0;
  HOT_WRITE_PRYL(*m);
  const std::string before = read_file(dir / "Hot_Start.h5");
  m->time.SIM_TIME_SEC = 7200.0;
  m->flow.V.deallocate();  // the velocity cannot be written: the run stops there
  EXPECT_THROW(HOT_WRITE_PRYL(*m), RunStop);
  EXPECT_NE(cap.screen().find("Hot_Start.h5"), std::string::npos) << cap.screen();
  EXPECT_EQ(read_file(dir / "Hot_Start.h5"), before);
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename().string().find("Hot_Start") == 0;
  EXPECT_EQ(files, 1);
  auto r = small_basin(dir, "INITIAL_CONDITION_FILE Hot_Start.h5\n");
  EXPECT_EQ(r->hot.ICTIME_D, 1.0);
}

// A run that writes hot starts refuses an old file of that name that is no hot start
// of this system, whether it starts cold or from an initial condition (whose first hot
// start would replace it); it replaces its own old file unless it continues the run
// that wrote it, and refuses to write its hot starts over the hot start it starts from
// (a file it reads), which it leaves as it is.
TEST(HotFiles, a_cold_start_replaces_only_a_hot_start_file_of_this_system) {
  CapturedMessages cap;
  const fs::path dir = cap.dir();
  write_file(dir / "basin_Hot_Start.h5", "someone's notes");
  write_file(dir / "ic.dat", tilt_dat(3, 2, 0.1f));
  for (const char* start : {"", "INITIAL_CONDITION_FILE ic.dat\n"}) {
    SCOPED_TRACE(start);
    cap.clear_screen();
    EXPECT_THROW(small_basin(dir, std::string(start) + "HOT_START_TIME 1\n"), RunStop);
    EXPECT_NE(cap.screen().find("is not a hot start file written by this model"), std::string::npos);
    EXPECT_EQ(read_file(dir / "basin_Hot_Start.h5"), "someone's notes");
  }

  fs::remove(dir / "basin_Hot_Start.h5");
  auto m = small_basin(dir);
  m->hot.HOTFILE = (dir / "basin_Hot_Start.h5").string();
  HOT_WRITE_PRYL(*m);
  auto again = small_basin(dir, "HOT_START_TIME 1\n");
  EXPECT_FALSE(fs::exists(dir / "basin_Hot_Start.h5"));
  HOT_WRITE_PRYL(*m);
  auto from_dat = small_basin(dir, "INITIAL_CONDITION_FILE ic.dat\nHOT_START_TIME 1\n");
  EXPECT_FALSE(fs::exists(dir / "basin_Hot_Start.h5"));
  HOT_WRITE_PRYL(*m);
  const std::string written = read_file(dir / "basin_Hot_Start.h5");
  cap.clear_screen();
  EXPECT_THROW(small_basin(dir, "INITIAL_CONDITION_FILE basin_Hot_Start.h5\nHOT_START_TIME 1.5\n"), RunStop);
  EXPECT_NE(cap.screen().find("Output file is an input of this run"), std::string::npos) << cap.screen();
  EXPECT_EQ(read_file(dir / "basin_Hot_Start.h5"), written);
  auto continued = small_basin(
      dir, "INITIAL_CONDITION_FILE basin_Hot_Start.h5\nHOT_START_FILE next_Hot_Start.h5\nHOT_START_TIME 1.5\n");
  EXPECT_TRUE(continued->hot.CONTINUED);
  EXPECT_EQ(read_file(dir / "basin_Hot_Start.h5"), written);
}

TEST(HotFiles, the_ascii_form_takes_level_velocity_and_status_flags) {
  CapturedMessages cap;
  const fs::path dir = cap.dir();
  // "wse" comes first; its last of four steps flags full-grid cell 2 dry; the velocity
  // has no flags, so the dry cell's velocity becomes zero.
  std::string dat = "DATASET\nBEGSCL\nND 6\nNAME wse\nTIMEUNITS hours\n";
  for (int s = 1; s <= 4; ++s) {
    dat += "TS 1 " + std::to_string(s) + "\n1\n" + (s == 4 ? "0" : "1") + "\n1\n1\n1\n1\n";
    for (int p = 1; p <= 6; ++p) dat += std::to_string(0.01f * s * p) + "\n";
  }
  dat += "ENDDS\nBEGSCL\nND 6\nNAME Water_Elevation\nTS 0 0\n9\n9\n9\n9\n9\n9\nENDDS\n";
  dat += "BEGVEC\nND 6\nNAME Water_Velocity\nTS 0 0\n";
  for (int p = 1; p <= 6; ++p) dat += "0.5 0.25\n";
  dat += "ENDDS\n";
  write_file(dir / "ic.dat", dat);
  auto m = small_basin(dir);
  m->hot.ICFILE = (dir / "ic.dat").string();
  HOT_READ(*m);
  for (int p = 1; p <= 6; ++p) {
    const int i = m->geo.IDMAP(p);
    EXPECT_FLOAT_EQ(m->flow.ETA(i), 0.04f * p);
    EXPECT_FLOAT_EQ(m->flow.P(i), m->flow.GRAV * 0.04f * p);
    EXPECT_EQ(m->flow.IWET(i), p == 2 ? 0 : 1);
    EXPECT_FLOAT_EQ(m->flow.U(i), p == 2 ? 0.0f : 0.5f);
    EXPECT_FLOAT_EQ(m->flow.V(i), p == 2 ? 0.0f : 0.25f);
  }
  EXPECT_FALSE(m->hot.WSEREAD || m->hot.VELREAD);

  // Datasets that do not fit the grid stop the run.
  struct Bad {
    std::string block, second;
  };
  for (const Bad& b : {Bad{"BEGSCL\nND 7\nNAME Water_Level\nTS 0 0\n1\n1\n1\n1\n1\n1\n1\nENDDS\n",
                           "  Size of dataset does not match grid."},
                       Bad{"BEGSCL\nND 6\nNAME WSE\nTS 0 0\n1\n1\n1\n1\n1\n1\nENDDS\n"
                           "BEGVEC\nND 5\nNAME Depth-Averaged_Velocity\nTS 0 0\n1 1\n1 1\n1 1\n1 1\n1 1\nENDDS\n",
                           "  Size of dataset does not match grid"}}) {
    cap.clear_screen();
    write_file(dir / "bad.dat", "DATASET\n" + b.block);
    m->hot.ICFILE = (dir / "bad.dat").string();
    EXPECT_THROW(HOT_READ(*m), RunStop);
    EXPECT_NE(cap.screen().find("ERROR: Invalid initial conditions size\n" + b.second + "\n"), std::string::npos)
        << cap.screen();
    EXPECT_NE(cap.screen().find("; file: " + m->hot.ICFILE), std::string::npos) << cap.screen();
  }
  // A file without a level under an accepted name ("eta" is none here), with a
  // velocity or without one.
  for (const std::string& block : {std::string("BEGSCL\nND 6\nNAME eta\nTS 0 0\n1\n1\n1\n1\n1\n1\nENDDS\n"),
                                   std::string("BEGVEC\nND 6\nNAME Water_Velocity\nTS 0 0\n1 1\n1 1\n1 1\n1 1\n1 1\n"
                                               "1 1\nENDDS\n")}) {
    cap.clear_screen();
    write_file(dir / "bad.dat", "DATASET\n" + block);
    EXPECT_THROW(HOT_READ(*m), RunStop);
    EXPECT_NE(cap.screen().find("holds no water level dataset:\n" + m->hot.ICFILE), std::string::npos)
        << cap.screen();
  }
}

// Salinity and temperature go into the hot start when on; a file without them gives
// 0 ppt and 15 deg C with a warning each.
TEST(HotFiles, salinity_and_temperature_round_trip_and_their_fallbacks) {
  HOT_NEED_H5PY();
  CapturedMessages cap;
  const fs::path dir = cap.dir();
  auto m = small_basin(dir);
  const int nd = m->geo.NCELLSD;
  m->sal.SALTRANS = m->heat.CALC_HEAT = true;
  m->sal.SAL.allocate(nd, 0.0f);
  m->heat.HEAT.allocate(nd, 0.0f);
  for (int i = 1; i <= nd; ++i) {
    m->sal.SAL(i) = 30.0f + 0.5f * i;
    m->heat.HEAT(i) = 12.0f - 0.25f * i;
  }
  m->hot.HOTFILE = (dir / "Hot_Start.h5").string();
  HOT_WRITE_PRYL(*m);
  EXPECT_EQ(h5_dataset(dir / "Hot_Start.h5", "Datasets/Temperature").at("attr.DatasetUnits"), "c");

  for (const bool present : {true, false}) {
    SCOPED_TRACE(present ? "in the file" : "not in the file");
    cap.clear_screen();
    auto r = small_basin(dir);
    r->sal.SALTRANS = r->heat.CALC_HEAT = true;
    r->sal.SAL.allocate(nd, -1.0f);
    r->heat.HEAT.allocate(nd, -1.0f);
    if (!present) make_ic(dir / "flow_only.h5", {"eta=" + list({0, 0, 0, 0, 0, 0})});
    r->hot.ICFILE = (dir / (present ? "Hot_Start.h5" : "flow_only.h5")).string();
    HOT_READ(*r);
    for (int i = 1; i <= r->geo.NCELLS; ++i) {
      EXPECT_EQ(r->sal.SAL(i), present ? m->sal.SAL(i) : 0.0f) << i;
      EXPECT_EQ(r->heat.HEAT(i), present ? m->heat.HEAT(i) : 15.0f) << i;
    }
    const std::string out = cap.screen();
    EXPECT_EQ(out.find("WARNING: Unable to find initial temperatures\n   Setting temperatures to 15 deg") !=
                  std::string::npos,
              !present)
        << out;
    EXPECT_EQ(out.find(" Read salinity concentrations: Datasets/Salinity") != std::string::npos, present) << out;
  }
}
