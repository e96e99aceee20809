// Text output of the closed basin: observation-cell series, save-point files, the
// time-series files of the nesting and the output settings summary, written by whole
// runs of the program and by the set-up and writers on a moving state, and read back
// as text.
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "hot_start/hot_start.h"
#include "input/card_parsers.h"
#include "meteorological/meteorological.h"
#include "input/read_dat.h"
#include "input/read_series.h"
#include "output/out_fixtures.h"
#include "output/out_lib.h"
#include "output/out_series.h"
#include "output/output.h"
#include "steering/steer_init.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace fs = std::filesystem;
using namespace out_test;

namespace {

std::vector<std::string> lines_of(const fs::path& p) {
  std::vector<std::string> v;
  std::istringstream in(read_file(p));
  std::string l;
  while (std::getline(in, l)) v.push_back(l);
  return v;
}

std::vector<double> values_of(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  std::string w;
  while (in >> w) v.push_back(std::stod(w));
  return v;
}

// A state that moves: level, velocity and depth differ from cell to cell.
void stir(Model& m) {
  FLOW_DEF& f = m.flow;
  for (int i = 1; i <= m.geo.NCELLSD; ++i) {
    f.ETA(i) = 0.01f * static_cast<float>(i);
    f.P(i) = f.ETA(i) * f.GRAV;
    f.U(i) = 0.1f + 0.02f * static_cast<float>(i);
    f.V(i) = -0.05f * static_cast<float>(i);
    f.H(i) = 2.0f + 0.1f * static_cast<float>(i);
  }
}

// Sets the clock of the model to t seconds.
void at_time(Model& m, double t) {
  m.time.SIM_TIME_SEC = t;
  m.time.SIM_TIME_SEC_SP = static_cast<float>(t);
  m.time.SIM_TIME_HOURS = static_cast<float>(t) / 3600.0f;
}

const std::string OBS_CARDS =
    "TIME_SERIES_OBS_CELLS_BEGIN\n2\n6\n11  ! east\nELEV_OBS_CELLS_END\nTIME_SERIES_INCREMENT 3600\n"
    "FLOW_OBS_CELLS_BEGIN\n7\nFLOW_OBS_CELLS_END\nFLOW_RATE_INCREMENT 1800\n";

}  // namespace

// A run of three hours with 10-minute steps: the files of u, v and eta start with the
// full-grid numbers of the cards and hold the hours 0 to 3; the unit discharges every
// half hour; the velocity-profile file its header only.
TEST(ObservationCells, a_run_writes_headers_and_a_line_per_interval) {
  const fs::path dir = scratch_dir("obs_run");
  write_basin(dir, OBS_CARDS + "HYDRO_TIMESTEP 600 sec\nDURATION_RUN 3 hrs\n");
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string header = "% time(hrs)         2         6        11";
  for (const char* var : {"u", "v", "eta"}) {
    const std::vector<std::string> l = lines_of(dir / (std::string("basin_") + var + ".txt"));
    ASSERT_EQ(l.size(), 5u) << var;
    EXPECT_EQ(l[0], header);
    for (int h = 0; h <= 3; ++h) {
      EXPECT_EQ(l[h + 1].substr(0, 12), " " + std::string(h < 10 ? "     " : "    ") + std::to_string(h) + ".0000");
      EXPECT_EQ(values_of(l[h + 1]).size(), 4u) << l[h + 1];
    }
  }
  EXPECT_EQ(lines_of(dir / "basin_eta.txt")[2], "      1.0000  0.0000E+00  0.0000E+00  0.0000E+00");
  EXPECT_EQ(lines_of(dir / "basin_velpro.txt"), std::vector<std::string>{header});
  EXPECT_EQ(lines_of(dir / "basin_Qx.txt").size(), 8u);
  EXPECT_EQ(lines_of(dir / "basin_Qx.txt")[0], "% time(hrs)         7");
  EXPECT_NE(r.out.find("Observation Cells:              ON"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  Time series increment:      3600.00 sec"), std::string::npos);
  EXPECT_NE(r.out.find("  Flow rate increment:        1800.00 sec"), std::string::npos);
}

// On a moving state the observed values are the values of the PRYL water level and
// velocity at those cells, and the discharges are velocity times depth.
TEST(ObservationCells, values_are_those_of_the_solution_files) {
  const fs::path dir = scratch_dir("obs_values");
  write_basin(dir, OBS_CARDS + "TAV_VERSION 4\nTIME_LIST_1 1 0 6 1\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n");
  auto m = prestart_basin(dir);
  stir(*m);
  at_time(*m, 7200.0);
  WRITE_OUTPUT(*m);
  const std::vector<int> full = {2, 6, 11};
  const std::vector<double> eta = values_of(lines_of(dir / "basin_eta.txt").back());
  const std::vector<double> u = values_of(lines_of(dir / "basin_u.txt").back());
  ASSERT_EQ(eta.size(), 4u);
  EXPECT_EQ(eta[0], 2.0);
  for (std::size_t k = 0; k < full.size(); ++k) {
    const int c = m->geo.IDMAP(full[k]);
    EXPECT_NEAR(eta[k + 1], m->flow.ETA(c), 5e-5 * std::fabs(m->flow.ETA(c)));
    EXPECT_NEAR(u[k + 1], m->flow.U(c), 5e-5 * std::fabs(m->flow.U(c)));
  }
  // Cell 7 at half-hourly discharge times.
  const std::vector<double> qy = values_of(lines_of(dir / "basin_Qy.txt").back());
  const int c7 = m->geo.IDMAP(7);
  EXPECT_NEAR(qy[1], m->flow.V(c7) * m->flow.H(c7), 5e-5 * std::fabs(m->flow.V(c7) * m->flow.H(c7)));
  OUT_NEED_H5PY();
  const std::vector<double> pryl = numbers(h5_dataset(dir / "basin_wse.h5", "Simulation/Water_Elevation").at("values1"));
  for (std::size_t k = 0; k < full.size(); ++k) EXPECT_NEAR(eta[k + 1], pryl[full[k] - 1], 1e-5) << full[k];
}

// In the quasi-3D mode the velocity-profile file takes one line per cell and output
// time: time, profile code (1, the log layers, by default), depth, current, wave
// velocity, the twelve profile parameters and the five (u, v) pairs of the vertical grid.
// The basin is at rest: every profile velocity is zero.
TEST(ObservationCells, the_quasi3d_mode_writes_the_velocity_profiles) {
  const fs::path dir = scratch_dir("obs_velpro");
  write_basin(dir, OBS_CARDS + "HYDRO_TIMESTEP 600 sec\nDURATION_RUN 3 hrs\nQUASI3D_MODE ON\nVERTICAL_GRID_NUMBER 5\n");
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Quasi-3D Mode:                  ON  (BETA)"), std::string::npos) << r.out;
  const std::vector<std::string> l = lines_of(dir / "basin_velpro.txt");
  ASSERT_EQ(l.size(), 1u + 4u * 3u);
  EXPECT_EQ(l[0], "% time(hrs)         2         6        11");
  for (std::size_t k = 1; k < l.size(); ++k) {
    const std::vector<double> v = values_of(l[k]);
    ASSERT_EQ(v.size(), 2u + 17u + 10u) << l[k];
    EXPECT_EQ(l[k].substr(0, 14), " " + std::string("    ") + std::to_string((k - 1) / 3) + ".000   1") << l[k];
    EXPECT_GT(v[2], 0.0) << l[k];  // the depth
    for (std::size_t j = 19; j < v.size(); ++j) EXPECT_EQ(v[j], 0.0) << l[k];
  }
}

// A cell on land or beyond the grid stops the set-up before any observation file is
// written. A run that continues the run that wrote the files goes on with them under a
// second header, from the last record each holds: a file that ends at its start time
// does not get that time again, one that ends before it gets its start and the times
// after.
TEST(ObservationCells, cells_must_be_active_and_restarts_append) {
  for (const char* bad : {"1", "13"}) {
    const fs::path dir = scratch_dir("obs_bad");
    write_basin(dir, std::string("TIME_SERIES_OBS_CELLS_BEGIN\n2\n") + bad + "\nELEV_OBS_CELLS_END\n");
    const ProcessResult r = run_tav({"basin.tavcards"}, dir);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("Problem mapping cell from full grid to active"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "basin_u.txt"));
  }
  for (const double start : {3600.0, 7200.0}) {
    SCOPED_TRACE(start);
    const fs::path dir = scratch_dir("obs_restart");
    write_basin(dir, OBS_CARDS);
    auto m = prestart_basin(dir);
    // The first run's file: its header and records at 0 and 1 h.
    const std::string header = lines_of(dir / "basin_u.txt").at(0);
    const std::string earlier = header + "\n      0.0000  1.0000E+00\n      1.0000  2.0000E+00\n";
    write_file(dir / "basin_u.txt", earlier);
    // A run continued from a hot start of the run that wrote the file.
    m->hot.COLD_START = false;
    m->hot.CONTINUED = true;
    m->out.OBS(1).CELLS = Array1<int>(3);
    for (int i : {1, 2, 3}) m->out.OBS(1).CELLS(i) = std::vector<int>{2, 6, 11}[static_cast<std::size_t>(i - 1)];
    OBS_CELL_INIT(*m);
    EXPECT_EQ(read_file(dir / "basin_u.txt"), earlier + header + "\n") << "the header of the run";
    m->time.START_TIME_SEC = static_cast<float>(start);
    m->time.STEP_DT = 600.0;
    at_time(*m, start);
    WRITE_OBS_CELL(*m);
    at_time(*m, start + 3600.0);
    WRITE_OBS_CELL(*m);
    const std::vector<std::string> l = lines_of(dir / "basin_u.txt");
    if (start == 3600.0) {
      ASSERT_EQ(l.size(), 5u) << read_file(dir / "basin_u.txt");
      EXPECT_EQ(l[3], header);
      EXPECT_EQ(l[4].substr(0, 12), "      2.0000");
    } else {
      ASSERT_EQ(l.size(), 6u) << read_file(dir / "basin_u.txt");
      EXPECT_EQ(l[3], header);
      EXPECT_EQ(l[4].substr(0, 12), "      2.0000");
      EXPECT_EQ(l[5].substr(0, 12), "      3.0000");
    }
  }
}

// A file of the observation name that this model did not write is left as it is.
TEST(ObservationCells, a_foreign_file_of_the_same_name_is_not_replaced) {
  const fs::path dir = scratch_dir("obs_foreign");
  write_basin(dir, OBS_CARDS);
  write_file(dir / "basin_v.txt", "my notes\n");
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("basin_v.txt"), std::string::npos) << r.out;
  EXPECT_EQ(read_file(dir / "basin_v.txt"), "my notes\n");
}

// ---- Save points ----

namespace {

const std::string SAVEPT_CARDS =
    "STARTING_DATE_TIME 2000-01-01 12:00:00\nSAVE_POINT_LABEL \"Basin test\"\n"
    "SAVE_POINT_BEGIN\n  NAME \"North gauge\"\n  COORDINATES 150.0 75.0\n  GROUPS HYDRO\nSAVE_POINT_END\n"
    "SAVE_POINT P2 0 250.0 125.0 FLOW\n"
    "HYDRO_OUTPUT_INTERVAL 3600 sec\nHYDRO_TIMESTEP 600 sec\nDURATION_RUN 3 hrs\n";

}  // namespace

// Save points every hour with 10-minute steps: the 20 header lines, one record an hour
// (hours 0 to 3) and one end line; the index file lists the four files.
TEST(SavePoints, a_run_writes_headers_hourly_records_and_end_lines) {
  const fs::path dir = scratch_dir("savept_run");
  write_basin(dir, SAVEPT_CARDS);
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<std::string> eta = lines_of(dir / "basin_eta.sp");
  const std::vector<std::string> uv = lines_of(dir / "basin_uv.sp");
  const std::vector<std::string> ix = lines_of(dir / "basin.spx");
  ASSERT_EQ(eta.size(), 20u + 2u + 4u + 1u);
  ASSERT_EQ(uv.size(), eta.size());
  // The grid's projection texts, as the set-up holds them (a set-up of its own).
  const fs::path other = scratch_dir("savept_run_grid");
  write_basin(other, SAVEPT_CARDS);
  auto m = prestart_basin(other);
  const std::vector<std::string> golden = {
      "SAVE_POINT_OUTPUT   eta",
      "REFERENCE_TIME      2000-01-01 12:00:00 UTC",
      "SAVE_POINT_LABEL    \"Basin test\"",
      "",
      "TAV_VERSION         5.00.02",
      "HORIZ_PROJECTION    " + trim(m->geo.AHORIZPROJ),
      "VERT_DATUM          " + trim(m->geo.AVERTPROJ),
      "TIME_UNITS          hrs",
      "OUTPUT_UNITS        m         ",
      "NUMBER_POINTS       2",
      " ",
      "NAME_BEGIN",
      "  \"North gauge\"",
      "  \"P2\"",
      "NAME_END",
      " ",
      "XY_BEGIN",
      "      150.0000      75.0000",
      "      250.0000     125.0000",
      "XY_END",
      " ",
      "SCALAR_TS_BEGIN",
  };
  for (std::size_t i = 0; i < golden.size(); ++i) {
    if (i == 3) {
      EXPECT_TRUE(std::regex_match(eta[i], std::regex("CREATION_DATE       \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d")))
          << eta[i];
      continue;
    }
    EXPECT_EQ(eta[i], golden[i]) << "line " << i + 1;
  }
  for (int h = 0; h <= 3; ++h) {
    const std::vector<double> v = values_of(eta[22 + static_cast<std::size_t>(h)]);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], h);
  }
  EXPECT_EQ(eta[22], "  0.0000E+00  0.0000E+00  0.0000E+00");
  EXPECT_EQ(eta.back(), "SCALAR_TS_END");
  EXPECT_EQ(uv[21], "VECTOR_TS_BEGIN    !Global space");
  EXPECT_EQ(uv[8], "OUTPUT_UNITS        m/sec     ");
  EXPECT_EQ(values_of(uv[23]).size(), 5u);
  EXPECT_EQ(uv.back(), "VECTOR_TS_END");
  ASSERT_EQ(ix.size(), 6u);
  EXPECT_EQ(ix[0], "TAV_FLOW_SAVE_PTS_FILENAMES");
  EXPECT_EQ(ix[1], "SAVE_POINT_LABEL    \"Basin test\"");
  EXPECT_EQ(trim(ix[2]), "basin_eta.sp");  // the card-file directory is the working directory
  EXPECT_EQ(ix[5].size(), 200u);
  EXPECT_TRUE(fs::exists(dir / "basin_totdep.sp") && fs::exists(dir / "basin_flux.sp"));
  EXPECT_FALSE(fs::exists(dir / "basin_salt.sp"));
  // The summary lists the group, its files and points.
  EXPECT_NE(r.out.find("Save Points:                    ON"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  Group:                        HYDRO"), std::string::npos);
  EXPECT_NE(r.out.find("      eta       basin_eta.sp                            'm'"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  Number of Points:               2"), std::string::npos);
}

// On a grid turned by 30 degrees a point takes the cell whose centre XC, YC is
// nearest, a wrong cell id on the card is reported, and a current along the grid's x
// axis points in the save-point file the way the cell centres of a grid row run.
TEST(SavePoints, points_and_vectors_use_the_cell_centres_of_the_world_frame) {
  const fs::path dir = scratch_dir("savept_angle");
  write_basin(dir, "GRID_ANGLE 30.0\nSAVE_POINT_LABEL x\nHYDRO_OUTPUT_INTERVAL 1 hrs\n");
  auto m0 = prestart_basin(dir);
  const GEO_DEF& g0 = m0->geo;
  const int a = g0.IDMAP(6), b = g0.IDMAP(7);  // neighbours along grid x
  const std::string cards = "GRID_ANGLE 30.0\nHYDRO_OUTPUT_INTERVAL 1 hrs\nSAVE_POINT A 3 " +
                            std::to_string(g0.XC(a) + 5.0f) + " " + std::to_string(g0.YC(a) - 5.0f) + " HYDRO\n";
  write_basin(dir, cards);
  CapturedMessages cap;
  auto m = prestart_basin(dir);
  EXPECT_EQ(m->out.SAVEPT(1).CELL(1), a);
  EXPECT_NE(cap.screen().find("Specific cell ID for Save Point may be incorrect"), std::string::npos) << cap.screen();
  EXPECT_NE(cap.screen().find(" Calculated Cell ID: 6"), std::string::npos) << cap.screen();
  for (int i = 1; i <= m->geo.NCELLSD; ++i) {
    m->flow.U(i) = 1.0f;
    m->flow.V(i) = 0.0f;
  }
  at_time(*m, 3600.0);
  WRITE_SAVE_POINT(*m);
  const std::vector<double> uv = values_of(lines_of(dir / "basin_uv.sp").back());
  ASSERT_EQ(uv.size(), 3u);
  const double ex = g0.XC(b) - g0.XC(a), ey = g0.YC(b) - g0.YC(a), len = std::hypot(ex, ey);
  EXPECT_NEAR(uv[1], ex / len, 1e-4);
  EXPECT_NEAR(uv[2], ey / len, 1e-4);
  EXPECT_GT(std::fabs(uv[2]), 0.4);  // the grid is really turned
}

// A continuing run takes away the end line of the earlier run and appends; a record
// of 300 values goes on a second line after 255.
TEST(SavePoints, a_continuing_run_appends_after_the_earlier_records) {
  const fs::path dir = scratch_dir("savept_continue");
  write_basin(dir, SAVEPT_CARDS);
  auto m = prestart_basin(dir);
  stir(*m);
  at_time(*m, 3600.0);
  WRITE_SAVE_POINT(*m);
  SAVE_POINT_CLOSE(*m);
  // A run continued from a hot start of the run that wrote the files.
  m->hot.COLD_START = false;
  m->hot.CONTINUED = true;
  for (int p = 1; p <= 2; ++p) m->out.SAVEPT(1).CELL(p) = 0;
  SAVE_POINT_INIT(*m);
  at_time(*m, 7200.0);
  WRITE_SAVE_POINT(*m);
  SAVE_POINT_CLOSE(*m);
  const std::vector<std::string> l = lines_of(dir / "basin_eta.sp");
  ASSERT_EQ(l.size(), 22u + 3u);
  EXPECT_EQ(values_of(l[22])[0], 1.0);
  EXPECT_EQ(values_of(l[23])[0], 2.0);
  EXPECT_EQ(l[24], "SCALAR_TS_END");
  const int c = m->out.SAVEPT(1).CELL(1);
  EXPECT_NEAR(values_of(l[23])[1], m->flow.ETA(c), 1e-4 * std::fabs(m->flow.ETA(c)));

  for (int p = 3; p <= 300; ++p) SAVEPT_ADD_GROUP(*m, 1, "P", 1, 0.0f, 0.0f);
  for (int p = 1; p <= 300; ++p) m->out.SAVEPT(1).CELL(p) = 1;
  WRITE_SAVEPT_SCALAR(*m, 1, 4, m->flow.H);
  const std::vector<std::string> d = lines_of(dir / "basin_totdep.sp");
  EXPECT_EQ(values_of(d[d.size() - 2]).size(), 256u);
  EXPECT_EQ(values_of(d.back()).size(), 45u);
  EXPECT_EQ(d.back().substr(0, 12), " " + fmt_es(m->flow.H(1), 11, 4));
}

// A run continued from a hot start at 1 h whose water levels ended at 0.5 h writes its
// output at the start time, where the eddy-viscosity list time 1.05 h lies within a
// third of the 600 s step and so stands on the output clock. The save points and
// observation cells of 1 h, which the first run wrote (stamped 1.05 h by that clock),
// are not written again. A first run that went on past its hot start, to 1.5 h, left
// the record of 1 h 20 min as well: the continued run keeps the files with it and does
// not write it again. A hot start at 70 min, between two records, continues the files
// that end at the record of 1 h. Every record of 0 to 2 h at 20 minutes stands once.
TEST(SavePoints, a_continued_run_does_not_write_the_records_of_its_start_again) {
  const std::string cards =
      "TAV_VERSION 4\nSTARTING_DATE_TIME 2000-01-01 00:00:00\nHYDRO_TIMESTEP 600 sec\n"
      "TIME_LIST_1 1 0 0.5 0.5\nWSE_OUT_TIMES_LIST 1\nTIME_LIST_2 1 1.05 1.05 1\nEDDY_VISCOSITY_OUT_TIMES_LIST 2\n"
      "SAVE_POINT P 0 150.0 75.0 HYDRO\nHYDRO_OUTPUT_INTERVAL 1200 sec\n"
      "TIME_SERIES_OBS_CELLS_BEGIN\n2\nELEV_OBS_CELLS_END\nTIME_SERIES_INCREMENT 1200\n";
  const std::vector<double> every_20_min = {0.0, 1.0 / 3, 2.0 / 3, 1.05, 4.0 / 3, 5.0 / 3, 2.0};
  auto times = [](const std::vector<std::string>& lines) {
    std::vector<double> t;
    for (const std::string& l : lines)
      if (!l.empty() && std::isdigit(static_cast<unsigned char>(trim(l).front())) && l.find('E') != std::string::npos)
        t.push_back(values_of(l)[0]);
    return t;
  };
  const struct {
    const char* first_end;
    const char* hot_start;
  } cases[] = {{"1 hrs", "1 hrs"}, {"1.5 hrs", "1 hrs"}, {"4200 sec", "4200 sec"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("first run to ") + c.first_end + ", hot start at " + c.hot_start);
    const fs::path dir = scratch_dir("savept_start");
    write_basin(dir, cards + "DURATION_RUN " + c.first_end + "\nHOT_START_TIME " + c.hot_start + "\n");
    ASSERT_EQ(run_tav({"basin.tavcards"}, dir).status, 0);
    write_basin(dir, cards + "DURATION_RUN 2 hrs\nINITIAL_CONDITION_FILE basin_Hot_Start.h5\n");
    const ProcessResult r = run_tav({"basin.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* f : {"basin_eta.sp", "basin_eta.txt"}) {
      const std::vector<double> t = times(lines_of(dir / f));
      ASSERT_EQ(t.size(), every_20_min.size()) << f << "\n" << read_file(dir / f);
      for (std::size_t k = 0; k < t.size(); ++k) EXPECT_NEAR(t[k], every_20_min[k], 1e-4) << f << " " << k;
    }
  }
}

// The cards: names are cut before quoting, groups are read from every word of the line
// (alone or several in one quoted text), unknown and lower-case groups are passed over
// and a block ends after ten lines.
TEST(SavePoints, cards_and_blocks_define_points_of_the_groups_they_name) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<int> npts;  // points of groups 1..5
    std::string id;         // ID of the first point of the first group with points
    int cell;
    float x, y;
  };
  const std::string long_name(40, 'n');
  const std::vector<Case> cases = {
      {{"SAVE_POINT P1 120 500.0 600.0 HYDRO WAVES"}, {1, 0, 0, 1, 0}, "\"P1\"", 120, 500.0f, 600.0f},
      {{"SAVE_POINT " + long_name + " 1 2 3 FLOW"}, {1, 0, 0, 0, 0}, "\"" + std::string(35, 'n') + "\"", 1, 2, 3},
      {{"SAVE_POINT Q 7 1.0 2.0 hydro SED"}, {0, 1, 0, 0, 0}, "\"Q\"", 7, 1, 2},
      {{"SAVE_POINT_BEGIN", "NAME B", "GROUPS SEDIMENT HYDRO", "SAVE_POINT_END"}, {1, 1, 0, 0, 0}, "\"B\"", 0, 0, 0},
      {{"SAVE_POINT_BEGIN", "NAME C", "GROUPS 'HYDRO SAL' WAVE ! gauge", "SAVE_POINT_END"}, {1, 0, 1, 1, 0}, "\"C\"",
       0, 0, 0},
      {{"SAVE_POINT_BEGIN", "! gauge", "LABEL 'B two'", "CELL 4", "COORDINATES 1.5 2.5", "GROUPS 'HYDRO SAL MORPH'",
        "END"},
       {1, 0, 1, 0, 1}, "\"B two\"", 4, 1.5f, 2.5f},
  };
  for (const Case& c : cases) {
    Model m;
    OUT_DEFAULT(m);
    CardStream cards;
    cards.assign(c.lines, "x.tavcards");
    std::string line;
    cards.read_line(line);
    ASSERT_TRUE(card_keyword(line, cards.CARDNAME));
    ASSERT_TRUE(OUT_CARDS(m, cards));
    int first = 0;
    for (int g = 1; g <= 5; ++g) {
      EXPECT_EQ(m.out.SAVEPT(g).NPTS, c.npts[static_cast<std::size_t>(g - 1)]) << c.lines[0] << " group " << g;
      if (!first && m.out.SAVEPT(g).NPTS > 0) first = g;
    }
    ASSERT_GT(first, 0);
    const SAVEPT_GROUP& s = m.out.SAVEPT(first);
    EXPECT_EQ(s.ID(1), c.id);
    EXPECT_EQ(s.CELL(1), c.cell);
    EXPECT_EQ(s.X(1), c.x);
    EXPECT_EQ(s.Y(1), c.y);
    EXPECT_TRUE(m.out.SAVE_POINTS_ON);
    EXPECT_TRUE(cards.at_end()) << c.lines[0];
  }
  // The eleventh line of a block is left to the card loop.
  Model m;
  OUT_DEFAULT(m);
  CardStream cards;
  std::vector<std::string> block = {"SAVE_POINT_BEGIN", "GROUPS HYDRO"};
  for (int i = 0; i < 9; ++i) block.push_back("! note");
  block.push_back("NAME late");
  cards.assign(block, "x.tavcards");
  std::string line;
  cards.read_line(line);
  ASSERT_TRUE(card_keyword(line, cards.CARDNAME));
  OUT_CARDS(m, cards);
  EXPECT_EQ(m.out.SAVEPT(1).ID(1), "\"\"");
  ASSERT_TRUE(cards.read_line(line));
  EXPECT_EQ(line, "NAME late");
}

// ---- Time-series files ----

TEST(TimeSeriesFiles, header_and_records_read_back_as_a_series) {
  const fs::path dir = scratch_dir("tsd");
  Model m;
  const std::string file = (dir / "nest_wse.tsd").string();
  // 2010-01-15 is day 40193 after 1899-12-30.
  OPEN_TSD(m, file, "Boundary WSE", "Unassigned", 3, 0, 40193.0f);
  Array1<float> v(3);
  for (int r = 0; r < 2; ++r) {
    for (int i = 1; i <= 3; ++i) v(i) = 0.25f * static_cast<float>(i) - static_cast<float>(r);
    APPEND_TSD(m, file, 3, 3600.0f * static_cast<float>(r), v);
  }
  const std::vector<std::string> l = lines_of(file);
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0], "TIME_SERIES");
  EXPECT_EQ(l[1], "\"Boundary WSE\"  \"Unassigned\"       4       0  \"01/15/2010 00:00:00\"");
  EXPECT_EQ(l[3], "     3600.000     -0.7500    -0.5000    -0.2500");
  std::string title, name;
  int ncols = 0, rows = 0;
  double ref = 0.0;
  Array1<float> t;
  Array2<float> vals;
  READ_TSD(file, title, name, ncols, rows, ref, t, vals);
  EXPECT_EQ(ncols, 3);  // value columns beside the time
  ASSERT_EQ(rows, 2);
  EXPECT_EQ(t(2), 3600.0f);
  EXPECT_EQ(vals(2, 3), -0.25f);
  EXPECT_EQ(ref, 40193.0);
  CapturedMessages cap;
  EXPECT_THROW(APPEND_TSD(m, (dir / "none.tsd").string(), 3, 0.0f, v), RunStop);
  EXPECT_NE(cap.screen().find("Could not find output file: "), std::string::npos);
}

// ---- The record of the text outputs ----

// Writers that enter their outputs in the record of one folder at the same moment keep
// every entry, each under its run's mark: each reads, adds to and replaces the record
// under its lock (through one fixed name for the new file they wrote into each other's
// record, or renamed it away, and lost entries).
TEST(RunRecord, writers_at_once_keep_every_entry) {
  const fs::path dir = scratch_dir("run_record");
  constexpr int WRITERS = 8, OUTPUTS = 40;
  std::vector<std::future<void>> writers;
  for (int w = 1; w <= WRITERS; ++w)
    writers.push_back(std::async(std::launch::async, [&dir, w] {
      Model m;
      m.hot.RUN_ID = "run " + std::to_string(w);
      for (int k = 1; k <= OUTPUTS; ++k) {
        const std::string file = (dir / ("case" + std::to_string(w) + "_" + std::to_string(k) + ".txt")).string();
        OUT_RECORD_TEXT_OUTPUTS(m, {{file, OutSeriesKind::OBSERVATION, 1, OUT_OBS_SIGNATURE}});
      }
    }));
  for (auto& w : writers) w.get();
  const std::vector<std::string> l = lines_of(dir / "TAV_RUNS.txt");
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l[0], "TAV_RUNS");
  std::map<std::string, std::string> record;
  for (std::size_t k = 1; k < l.size(); ++k) record[l[k].substr(0, l[k].find('\t'))] = l[k].substr(l[k].find('\t') + 1);
  EXPECT_EQ(record.size(), static_cast<std::size_t>(WRITERS * OUTPUTS));
  for (int w = 1; w <= WRITERS; ++w)
    for (int k = 1; k <= OUTPUTS; ++k)
      EXPECT_EQ(record["case" + std::to_string(w) + "_" + std::to_string(k) + ".txt"], "run " + std::to_string(w));
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename(), "TAV_RUNS.txt") << "left in the folder";
}

// ---- QEL ASCII and Tecplot files ----

namespace {

// The H5 and QEL output of one due water-level and velocity step.
const std::string HOURLY_SUPER = "TAV_VERSION 4\nGLOBAL_SUPER_FILES ON\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n";

int count_of(const std::vector<std::string>& lines, const std::string& first_word) {
  int n = 0;
  for (const std::string& l : lines)
    if (l.rfind(first_word, 0) == 0) ++n;
  return n;
}

}  // namespace

// A run with hourly output, and one whose list starts at 1 h: every output time adds a
// "TS" block, each file ends with "ENDDS", the super file lists each dataset once and
// the dataset reader reads the files back.
TEST(QelFiles, a_run_writes_super_xy_and_dataset_files_that_read_back) {
  for (const char* list : {"TIME_LIST_1 1 0 6 1\n", "TIME_LIST_1 1 1 6 1\n"}) {
    const fs::path dir = scratch_dir("qel_run");
    write_basin(dir, HOURLY_SUPER + list + "STARTING_DATE_TIME 2000-01-01 12:00:00\n");
    const ProcessResult r = run_tav({"basin.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    const int steps = list[14] == '0' ? 7 : 6;
    const std::vector<std::string> eta = lines_of(dir / "basin_eta.dat");
    EXPECT_EQ(count_of(eta, "TS "), steps) << list;
    EXPECT_EQ(eta.back(), "ENDDS");
    EXPECT_EQ(count_of(eta, "ENDDS"), 1);
    const std::vector<std::string> head = {"DATASET",       "OBJTYPE \"scat2d\"", "BEGSCL",
                                           "OBJID 17255",   "ND     10",          "NC     10",
                                           "NAME \"Water_Elevation\"", "RT_JULIAN     2451545.000", "TIMEUNITS hours"};
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(eta[i], head[i]) << i;
    EXPECT_EQ(eta[9], list[14] == '0' ? "TS 0       0.0000" : "TS 0       1.0000");
    const std::vector<std::string> sup = lines_of(dir / "basin_sol.sup");
    ASSERT_EQ(sup.size(), 4u);
    EXPECT_EQ(sup[0], "SUPER");
    EXPECT_EQ(sup[1], "SCAT2D\t\"basin.xy\"");
    EXPECT_EQ(count_of(sup, "DATA    \"basin_eta.dat\""), 1);
    EXPECT_EQ(count_of(sup, "DATA    \"basin_vel.dat\""), 1);
    const std::vector<std::string> xy = lines_of(dir / "basin.xy");
    ASSERT_EQ(xy.size(), 17u);
    EXPECT_EQ(xy[5], "IXY     10");
    EXPECT_EQ(xy[6].substr(0, 8), "      10");
    int ns = 0, nv = 0;
    Array1<SCAL_DATASET> sd;
    Array1<VEC_DATASET> vd;
    READ_DAT((dir / "basin_eta.dat").string(), ns, sd, nv, vd);
    ASSERT_EQ(ns, 1);
    EXPECT_EQ(sd(1).NT, steps);
    EXPECT_EQ(sd(1).ND, 10);
    EXPECT_EQ(sd(1).NAME, "Water_Elevation");
    READ_DAT((dir / "basin_vel.dat").string(), ns, sd, nv, vd);
    ASSERT_EQ(nv, 1);
    EXPECT_EQ(vd(1).NT, steps);
  }
}

// The grid of the shipped channel, 10 km long, whose grid file gives the angle 0 (the
// model's grid angle 360): the scatter set's points are the cell centres as the grid
// file places them, (i - 0.5) 250 m and (j - 0.5) 100 m to the last digit written, not
// turned by the rounding of a full turn in single precision.
TEST(QelFiles, an_unturned_grid_keeps_its_points_where_its_file_places_them) {
  const fs::path dir = scratch_dir("qel_full_turn");
  fs::copy_file(fs::path(TAV_TEST_SOURCE_DIR) / "examples" / "channel" / "channel.cart", dir / "channel.cart");
  write_file(dir / "channel.tavcards", "GRID_FILE channel.cart\nHYDRO_TIMESTEP 300.0\nDURATION_RUN 0.1\n"
                                       "GLOBAL_SUPER_FILES ON\nTIME_LIST_1 1 0 0.1 0.1\nWSE_OUT_TIMES_LIST 1\n"
                                       "END_PARAMETERS\n");
  const ProcessResult r = run_tav({"channel.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<std::string> xy = lines_of(dir / "channel.xy");
  ASSERT_EQ(xy.size(), 7u + 200u);
  // Points listed from the last cell down; cell i of the full grid is column
  // (i - 1) % 40 + 1 of row (i - 1) / 40 + 1.
  for (int i = 1; i <= 200; ++i) {
    const std::string& line = xy[static_cast<std::size_t>(6 + 200 - i)];
    const std::string x = fmt_f(((i - 1) % 40 + 0.5) * 250.0, 12, 4), y = fmt_f(((i - 1) / 40 + 0.5) * 100.0, 12, 4);
    EXPECT_EQ(line, fmt_i(i, 8) + " " + x + " " + y) << i;
  }
}

// On a moving state and a grid turned by 30 degrees: the ASCII water level is the
// PRYL one, the xy points are the cell centres XC, YC, a current along grid x points
// the same world way in the QEL and save-point files, and a value that is not a number
// is written as -999.
TEST(QelFiles, values_points_and_vectors_in_world_axes) {
  const fs::path dir = scratch_dir("qel_angle");
  write_basin(dir, HOURLY_SUPER + "TIME_LIST_1 1 0 6 1\nGRID_ANGLE 30.0\nSAVE_POINT A 0 150 75 HYDRO\n");
  auto m = prestart_basin(dir);
  stir(*m);
  for (int i = 1; i <= m->geo.NCELLSD; ++i) {
    m->flow.U(i) = 1.0f;
    m->flow.V(i) = 0.0f;
  }
  m->flow.V(2) = std::nanf("");
  at_time(*m, 0.0);
  WRITE_OUTPUT(*m);
  const GEO_DEF& g = m->geo;
  // Points listed from the last cell down.
  const std::vector<std::string> xy = lines_of(dir / "basin.xy");
  for (int i = 1; i <= g.NCELLS; ++i) {
    const std::vector<double> p = values_of(xy[static_cast<std::size_t>(6 + g.NCELLS - i)]);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0], i);
    EXPECT_NEAR(p[1], g.XC(i), 1e-3);
    EXPECT_NEAR(p[2], g.YC(i), 1e-3);
  }
  // World direction of grid x: from one cell centre to the next of its row.
  const int a = g.IDMAP(6), b = g.IDMAP(7);
  const double ex = g.XC(b) - g.XC(a), ey = g.YC(b) - g.YC(a), len = std::hypot(ex, ey);
  const std::vector<std::string> vel = lines_of(dir / "basin_vel.dat");
  const std::vector<double> va = values_of(vel[static_cast<std::size_t>(9 + a)]);
  EXPECT_NEAR(va[0], ex / len, 1e-4);
  EXPECT_NEAR(va[1], ey / len, 1e-4);
  EXPECT_EQ(vel[11], "       -999.        -999.");
  const std::vector<double> sp = values_of(lines_of(dir / "basin_uv.sp").back());
  ASSERT_EQ(sp.size(), 3u);
  EXPECT_NEAR(sp[1], va[0], 1e-4);
  EXPECT_NEAR(sp[2], va[1], 1e-4);
  // Water level against the PRYL file, at the full-grid position of each cell.
  const std::vector<std::string> eta = lines_of(dir / "basin_eta.dat");
  OUT_NEED_H5PY();
  const std::vector<double> pryl = numbers(h5_dataset(dir / "basin_wse.h5", "Simulation/Water_Elevation").at("values1"));
  for (int i = 1; i <= g.NCELLS; ++i)
    EXPECT_NEAR(std::stod(eta[static_cast<std::size_t>(9 + i)]), pryl[static_cast<std::size_t>(g.MAPID(i) - 1)], 1e-5);
}

// A continuing run extends a dataset that ends with "ENDDS", keeps the super file and
// its lines, and refuses a dataset cut short.
TEST(QelFiles, a_continuing_run_extends_only_complete_datasets) {
  const fs::path dir = scratch_dir("qel_continue");
  write_basin(dir, HOURLY_SUPER + "TIME_LIST_1 1 0 6 1\n");
  auto m = prestart_basin(dir);
  at_time(*m, 0.0);
  WRITE_OUTPUT(*m);
  // A second run of the case that continues from the hot start of the first.
  HOT_WRITE_PRYL(*m);
  m->hot.COLD_START = false;
  m->hot.ICFILE = m->hot.HOTFILE;
  OUT_INIT(*m);
  ASSERT_TRUE(m->hot.CONTINUED);
  at_time(*m, 3600.0);
  WRITE_OUTPUT(*m);
  const std::vector<std::string> eta = lines_of(dir / "basin_eta.dat");
  EXPECT_EQ(count_of(eta, "TS "), 2);
  EXPECT_EQ(count_of(eta, "DATASET"), 1);
  EXPECT_EQ(eta.back(), "ENDDS");
  EXPECT_EQ(lines_of(dir / "basin_sol.sup").size(), 4u);
  // Cut short: the file is left as it is by a run continued from a hot start at 1 h.
  HOT_WRITE_PRYL(*m);
  std::string text = read_file(dir / "basin_vel.dat");
  text = text.substr(0, text.size() - 7);
  write_file(dir / "basin_vel.dat", text);
  OUT_INIT(*m);
  at_time(*m, 7200.0);
  CapturedMessages cap;
  EXPECT_THROW(WRITE_OUTPUT(*m), RunStop);
  EXPECT_NE(cap.screen().find("does not end with ENDDS"), std::string::npos) << cap.screen();
  EXPECT_NE(cap.screen().find("basin_vel.dat"), std::string::npos);
  EXPECT_EQ(read_file(dir / "basin_vel.dat"), text);
}

// Tecplot, flow only: 11 variables, every cell with the ghost cells, a snapshot of the
// last even step and a history zone at step 0 and every twelfth step.
TEST(TecplotFiles, flow_only_run_writes_snapshot_and_history) {
  const fs::path dir = scratch_dir("tecplot_run");
  write_basin(dir, "GLOBAL_TECPLOT_FILES ON\nHYDRO_TIMESTEP 600 sec\nDURATION_RUN 4 hrs\n");
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<std::string> dat = lines_of(dir / "basin_tecplot.dat");
  ASSERT_GE(dat.size(), 5u);
  EXPECT_EQ(dat[0], " title= \"TAV2D Results\"");
  EXPECT_EQ(dat[1], " variables = \"x\",\"y\",\"u\",\"v\",");
  EXPECT_EQ(dat[2], " \"uv\",\"h\",\"zs\",\"zb\",\"taub\",\"vis\",\"iwet\"");
  EXPECT_EQ(dat[3], " zone f=block,");
  // 4 + 7 names, n values of each.
  const std::vector<double> i_line = values_of(dat[4].substr(dat[4].find('=') + 1));
  ASSERT_EQ(i_line.size(), 1u);
  const int n = static_cast<int>(i_line[0]);
  EXPECT_EQ(n, 24);  // 12 full-grid cells and the ghost ring of the active ones
  std::vector<double> all;
  for (std::size_t i = 5; i < dat.size(); ++i)
    for (double v : values_of(dat[i])) all.push_back(v);
  ASSERT_EQ(all.size(), static_cast<std::size_t>(11 * n));
  // Wet flags are 0 or 1; the levels of the basin at rest are 0.
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(all[static_cast<std::size_t>(10 * n + i)] == 0.0 || all[static_cast<std::size_t>(10 * n + i)] == 1.0);
  }
  const std::vector<std::string> his = lines_of(dir / "basin_tecplot.his");
  EXPECT_EQ(count_of(his, " title="), 3);
  EXPECT_EQ(count_of(his, " zone t=\""), 3);
  std::vector<std::string> zones;
  for (const std::string& l : his)
    if (l.rfind(" zone t=", 0) == 0) zones.push_back(l);
  ASSERT_EQ(zones.size(), 3u);
  EXPECT_TRUE(std::regex_match(zones[1], std::regex(" zone t=\" +2\\.0+ *\",    f=block,"))) << zones[1];
}

// The optional Tecplot groups: a wind curve adds the stress pair on a header line of its
// own (here 10 m/s from the west, so tau = 0.0012 Cd(10) 10^2 along x at every active
// cell, 0 at the ghost cells); salinity adds its field after it.
TEST(TecplotFiles, wind_curve_and_salinity_add_their_variables) {
  const fs::path dir = scratch_dir("tecplot_wind");
  write_file(dir / "wind.tsd", "TIME_SERIES\n\"west wind\" \"m/s\" 3 2 \"01/01/2000 00:00:00\"\n0 10 270\n172800 10 270\n");
  write_basin(dir, "GLOBAL_TECPLOT_FILES ON\nWIND_INPUT_CURVE wind.tsd\nSTARTING_DATE_TIME 2000-01-01 00:00:00\n"
                   "HYDRO_TIMESTEP 600 sec\nDURATION_RUN 2 hrs\n");
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const double cd = std::pow(0.4 / (14.56 - 2.0 * std::log(10.0)), 2);  // Hsu's law at 10 m/s
  const double tau = 0.0012 * cd * 100.0;
  const std::vector<std::string> dat = lines_of(dir / "basin_tecplot.dat");
  ASSERT_GE(dat.size(), 6u);
  EXPECT_EQ(dat[3], " ,\"tauwindx\",\"tauwindy\"");
  EXPECT_EQ(dat[4], " zone f=block,");
  const int n = static_cast<int>(values_of(dat[5].substr(dat[5].find('=') + 1)).at(0));
  std::vector<double> all;
  for (std::size_t i = 6; i < dat.size(); ++i)
    for (double v : values_of(dat[i])) all.push_back(v);
  ASSERT_EQ(all.size(), static_cast<std::size_t>(13 * n));
  auto block = [&](int b, int i) { return all[static_cast<std::size_t>(b * n + i - 1)]; };
  const int active = BASIN_FULL_CELLS - static_cast<int>(BASIN_DRY_LAND.size());
  for (int i = 1; i <= n; ++i) {
    EXPECT_NEAR(block(11, i), i <= active ? tau : 0.0, 1e-4 * tau) << i;
    EXPECT_NEAR(block(12, i), 0.0, 1e-6 * tau) << i;
  }

  // Salinity, in-process: its block follows the wind stress.
  auto m = prestart_basin(dir);
  m->sal.SALTRANS = true;
  m->sal.SAL.allocate(m->geo.NCELLSD, 0.0f);
  for (int i = 1; i <= m->geo.NCELLSD; ++i) m->sal.SAL(i) = 30.0f + 0.25f * static_cast<float>(i);
  MET_EVAL_STEP(*m);
  WRITE_TECPLOT_DAT(*m);
  const std::vector<std::string> sal = lines_of(dir / "basin_tecplot.dat");
  EXPECT_EQ(sal[3], " ,\"sal\"");
  EXPECT_EQ(sal[4], " ,\"tauwindx\",\"tauwindy\"");
  all.clear();
  for (std::size_t i = 7; i < sal.size(); ++i)
    for (double v : values_of(sal[i])) all.push_back(v);
  ASSERT_EQ(all.size(), static_cast<std::size_t>(14 * n));
  for (int i = 1; i <= n; ++i) EXPECT_EQ(block(11, i), 30.0 + 0.25 * i) << i;
}

// Sediment and the waves of inline wave runs add their variables after the flow's, the
// sediment on a line of its own, the waves on one line that the two files space and
// name apart.
TEST(TecplotFiles, sediment_and_wave_fields_add_their_variables) {
  const fs::path dir = scratch_dir("tecplot_waves");
  write_basin(dir, "GLOBAL_TECPLOT_FILES ON\n");
  auto m = prestart_basin(dir);
  const int n = m->geo.NCELLSD;
  m->sed.CALC_SEDIMENT_TRANSPORT = true;
  m->sed.CT.allocate(n, 0.0f);
  m->tav.noptset = RUNMODE_FLOW_WAVE_INLINE;
  WAVE_FLGRID_INIT(*m);
  for (int i = 1; i <= n; ++i) {
    m->sed.CT(i) = 0.001f * static_cast<float>(i);
    m->wavfl.WHGT(i) = 0.5f + 0.125f * static_cast<float>(i);
    m->wavfl.WANG(i) = -0.25f;
  }
  WRITE_TECPLOT_DAT(*m);
  WRITE_TECPLOT_HIS(*m);
  const std::vector<std::string> dat = lines_of(dir / "basin_tecplot.dat");
  const std::vector<std::string> his = lines_of(dir / "basin_tecplot.his");
  ASSERT_GE(dat.size(), 7u);
  ASSERT_GE(his.size(), 7u);
  EXPECT_EQ(dat[3], " ,\"sed\"");
  EXPECT_EQ(dat[4], " ,\"wavestrx\",\"wavestry\", \"waveh\",\"wavet\",\"waveob\",\"waveangle\",\"wavediss\"");
  EXPECT_EQ(his[4], " ,\"wavestrx\",\"wavestry\",  \"waveh\",\"wavet\",\"waveob\",\"wavangle\",\"wavediss\"");
  std::vector<double> all;
  for (std::size_t i = 7; i < dat.size(); ++i)
    for (double v : values_of(dat[i])) all.push_back(v);
  ASSERT_EQ(all.size(), static_cast<std::size_t>((11 + 1 + 7) * n));
  auto block = [&](int b, int i) { return all[static_cast<std::size_t>(b * n + i - 1)]; };
  for (int i = 1; i <= n; ++i) {
    EXPECT_FLOAT_EQ(block(11, i), 0.001f * static_cast<float>(i)) << i;
    EXPECT_FLOAT_EQ(block(14, i), 0.5f + 0.125f * static_cast<float>(i)) << i;
    EXPECT_EQ(block(15, i), 1.0) << i;  // periods start at 1 s
    EXPECT_EQ(block(17, i), -0.25) << i;
  }
}

// Station winds go to the QEL files as "wind" and, with the stress output on, "wndstr"
// in N/m^2 like the PRYL "Wind_Stress"; the Tecplot files get no stress variables, and
// a wind curve writes no ASCII wind dataset.
TEST(QelFiles, station_winds_are_written_and_a_wind_curve_is_not) {
  const fs::path dir = scratch_dir("qel_wind");
  write_file(dir / "s1.xys", "XYS 1 2 speed\n0 8\n48 8\n");
  write_file(dir / "d1.xys", "XYS 2 2 dir\n0 180\n48 180\n");
  write_basin(dir, HOURLY_SUPER + "TIME_LIST_1 1 0 2 1\nWIND_OUT_TIMES_LIST 1\nWIND_STRESS_OUTPUT ON\n"
                   "GLOBAL_TECPLOT_FILES ON\nDURATION_RUN 2 hrs\n"
                   "MET_STATION_BEGIN\n  NAME one\n  WIND_SPEED_CURVE s1.xys\n  WIND_DIRECTION_CURVE d1.xys\n"
                   "  COORDINATES 150 75\nMET_STATION_END\n");
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<std::string> wind = lines_of(dir / "basin_wind.dat");
  EXPECT_EQ(count_of(wind, "TS "), 3);
  EXPECT_EQ(wind[6], "NAME \"Wind_Velocity\"");
  const std::vector<std::string> str = lines_of(dir / "basin_wndstr.dat");
  EXPECT_EQ(str[6], "NAME \"Wind_Stress\"");
  const std::vector<std::string> sup = lines_of(dir / "basin_sol.sup");
  EXPECT_EQ(count_of(sup, "DATA    \"basin_wind.dat\""), 1);
  EXPECT_EQ(count_of(sup, "DATA    \"basin_wndstr.dat\""), 1);
  // The last step's stress of each active cell against the PRYL file.
  OUT_NEED_H5PY();
  const std::vector<double> pryl = numbers(h5_dataset(dir / "basin_met.h5", "Simulation/Wind_Stress").at("values3"));
  const std::string tecplot_zone = lines_of(dir / "basin_tecplot.dat")[3];
  auto m = prestart_basin(dir);  // a cold start of the case: its old files go
  const GEO_DEF& g = m->geo;
  std::size_t ts = 0;
  for (std::size_t i = 0; i < str.size(); ++i)
    if (str[i].rfind("TS ", 0) == 0) ts = i;
  bool moving = false;
  for (int i = 1; i <= g.NCELLS; ++i) {
    const std::vector<double> q = values_of(str[ts + static_cast<std::size_t>(i)]);
    ASSERT_EQ(q.size(), 2u);
    const std::size_t k = 2 * static_cast<std::size_t>(g.MAPID(i) - 1);
    EXPECT_NEAR(q[0], pryl[k], 1e-5 + 1e-4 * std::fabs(pryl[k])) << i;
    EXPECT_NEAR(q[1], pryl[k + 1], 1e-5 + 1e-4 * std::fabs(pryl[k + 1])) << i;
    moving = moving || std::fabs(q[1]) > 1e-3;
  }
  EXPECT_TRUE(moving) << "a wind of 8 m/s from the south pushes along +y";
  EXPECT_EQ(tecplot_zone, " zone f=block,");

  const fs::path curve = scratch_dir("qel_wind_curve");
  write_file(curve / "wind.tsd", "TIME_SERIES\n\"w\" \"m/s\" 3 2 \"01/01/2000 00:00:00\"\n0 10 270\n172800 10 270\n");
  write_basin(curve, HOURLY_SUPER + "TIME_LIST_1 1 0 2 1\nWIND_OUT_TIMES_LIST 1\nWIND_INPUT_CURVE wind.tsd\n"
                     "STARTING_DATE_TIME 2000-01-01 00:00:00\nDURATION_RUN 2 hrs\n");
  const ProcessResult rc = run_tav({"basin.tavcards"}, curve);
  ASSERT_EQ(rc.status, 0) << rc.out;
  EXPECT_FALSE(fs::exists(curve / "basin_wind.dat"));
  EXPECT_TRUE(fs::exists(curve / "basin_eta.dat"));
}

// ---- Debug output ----

// In debug mode a failed step leaves its fields in "<label>_diag" of the debug file: a
// dry cell holds -999 in the wet-only datasets and its own value in the others. Out
// of debug mode nothing is written.
TEST(DebugOutput, fields_of_a_failed_step_go_to_the_debug_file_in_debug_mode) {
  for (bool debug : {false, true}) {
    const fs::path dir = scratch_dir("debug_out");
    write_basin(dir, debug ? "DEBUG_MODE ON\n" : "");
    auto m = prestart_basin(dir);
    stir(*m);
    const int dry = m->geo.IDMAP(2), wet = m->geo.IDMAP(6);
    m->flow.IWET(dry) = 0;
    at_time(*m, 1800.0);
    WRITE_DEBUG(*m);
    EXPECT_EQ(fs::exists(dir / "basin_diag.h5"), debug);
    if (!debug) continue;
    OUT_NEED_H5PY();
    const std::vector<H5View> d = h5_datasets(
        dir / "basin_diag.h5", {"Simulation_diag/Water_Elevation_Debug", "Simulation_diag/Pressure_Debug",
                                "Simulation_diag/Wet_Debug", "Simulation_diag/Current_Velocity_Debug"});
    const std::vector<double> eta = numbers(d[0].at("values1")), p = numbers(d[1].at("values1"));
    EXPECT_EQ(numbers(d[0].at("times")), std::vector<double>{0.5});
    EXPECT_EQ(eta[1], -999.0);  // full-grid cell 2
    EXPECT_NEAR(eta[5], m->flow.P(wet) / m->flow.GRAV, 1e-6);
    EXPECT_NEAR(p[1], m->flow.P(dry), 1e-6 * std::fabs(m->flow.P(dry)));
    EXPECT_EQ(numbers(d[2].at("values1"))[1], 0.0);
    EXPECT_EQ(d[3].at("shape"), "1,12,2");
  }
}

// The shipped mesh basin with every text output on: the xy points are the cell centres
// of the mesh, in debug mode with the ghost cells, and a save point on the mesh takes
// the cell whose centre is nearest.
TEST(QelFiles, the_mesh_basin_writes_its_text_output) {
  const fs::path dir = scratch_dir("qel_mesh");
  const fs::path src = fs::path(TAV_TEST_SOURCE_DIR) / "examples" / "closed_basin_mesh";
  for (const auto& e : fs::directory_iterator(src)) fs::copy_file(e.path(), dir / e.path().filename());
  std::string cards = read_file(dir / "closed_basin_mesh.tavcards");
  const std::string extra =
      "DURATION_RUN 0.5 hrs\nTIME_LIST_1 1 0 0.5 0.25\nWSE_OUT_TIMES_LIST 1\nGLOBAL_SUPER_FILES ON\n"
      "GLOBAL_TECPLOT_FILES ON\nSAVE_POINT C 0 250 200 HYDRO\nHYDRO_OUTPUT_INTERVAL 900 sec\n"
      "TIME_SERIES_OBS_CELLS_BEGIN\n3\n4\nELEV_OBS_CELLS_END\n";
  cards.insert(cards.find("END_PARAMETERS"), extra);
  write_file(dir / "closed_basin_mesh.tavcards", cards);
  const ProcessResult r = run_tav({"closed_basin_mesh.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("not found"), std::string::npos) << r.out;
  const std::vector<std::string> xy = lines_of(dir / "closed_basin_mesh.xy");
  EXPECT_EQ(xy[5], "IXY     20");
  EXPECT_EQ(count_of(lines_of(dir / "closed_basin_mesh_eta.dat"), "TS "), 3);
  EXPECT_EQ(lines_of(dir / "closed_basin_mesh_eta.sp").size(), 20u + 3u + 1u);  // one point: 20 header lines
  EXPECT_EQ(lines_of(dir / "closed_basin_mesh_u.txt")[0], "% time(hrs)         3         4");
  EXPECT_TRUE(fs::exists(dir / "closed_basin_mesh_tecplot.his"));
  // The saved point's cell is the one whose centre is nearest to (250, 200).
  auto m = std::make_unique<Model>();
  m->tav.FLOWPATH = scratch_dir("qel_mesh_grid").string() + "/";
  for (const auto& e : fs::directory_iterator(src)) fs::copy_file(e.path(), m->tav.FLOWPATH + e.path().filename().string());
  write_file(m->tav.FLOWPATH + "closed_basin_mesh.tavcards", cards);
  m->tav.CASENAME = "closed_basin_mesh";
  m->tav.FLOWFILE = m->tav.FLOWPATH + "closed_basin_mesh.tavcards";
  m->tav.noptset = RUNMODE_FLOW_ALONE;
  PRESTART(*m);
  const GEO_DEF& g = m->geo;
  int nearest = 1;
  for (int i = 1; i <= g.NCELLS; ++i)
    if (std::hypot(g.X(i) - 250.0, g.Y(i) - 200.0) < std::hypot(g.X(nearest) - 250.0, g.Y(nearest) - 200.0))
      nearest = i;
  EXPECT_EQ(m->out.SAVEPT(1).CELL(1), nearest);
  for (int i = 1; i <= g.NCELLS; ++i) {
    const std::vector<double> p = values_of(xy[static_cast<std::size_t>(6 + g.NCELLS - i)]);
    EXPECT_NEAR(p[1], g.X(i), 1e-3);
    EXPECT_NEAR(p[2], g.Y(i), 1e-3);
  }
}

// ---- Dry cells ----

namespace {

// A 5 x 3 basin of 10 m cells, 2 m deep, with an island 1 m above the datum in its
// middle (full-grid cell 8, centre (25, 15)), at rest at the datum with 30 ppt: 3 s of
// 0.1 s steps under `scheme`, the level and the salinity every second into the PRYL,
// QEL and Tecplot files, the observation cells 3 and 8 and the save points P3 (wet, at
// (5, 5)) and P8 (the island).
fs::path run_island(const std::string& scheme) {
  const fs::path dir = scratch_dir("dry_island_" + scheme);
  write_file(dir / "island.cart",
             "GRID_NUMBER_CELLS_X 5\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 10.0\nGRID_RESOLUTION_Y 10.0\n"
             "GRID_DEPTHS_BEGIN\n2 2 2 2 2\n2 2 -1 2 2\n2 2 2 2 2\nGRID_DEPTHS_END\n");
  write_file(dir / "island.tavcards",
             "GRID_FILE island.cart\nHYDRO_TIMESTEP 0.1\nSIMULATION_DURATION " + std::to_string(3.0 / 3600.0) +
                 "\nSOLUTION_SCHEME " + scheme + "\nTIME_LIST_1 1 0 1 " + std::to_string(1.0 / 3600.0) +
                 " hrs\nWSE_OUT_TIMES_LIST 1\nTRANS_OUT_TIMES_LIST 1\nCALC_SALINITY ON\nSALINITY_IC 30\n"
                 "GLOBAL_SUPER_FILES ON\nGLOBAL_TECPLOT_FILES ON\n"
                 "ELEV_OBS_CELLS_BEGIN\n3\n8\nELEV_OBS_CELLS_END\nTIME_SERIES_INCREMENT 1\n"
                 "SAVE_POINT P3 0 5.0 5.0 HYDRO\nSAVE_POINT P8 0 25.0 15.0 HYDRO\nHYDRO_OUTPUT_INTERVAL 1 sec\n"
                 "END_PARAMETERS\n");
  const ProcessResult r = run_tav({"island.tavcards"}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  return dir;
}

// The point number of the QEL files at world point (x, y), from the xy file.
int qel_point(const fs::path& xy, double x, double y) {
  for (const std::string& l : lines_of(xy)) {
    const std::vector<double> p = l.find_first_not_of(" 0123456789.-") == std::string::npos ? values_of(l)
                                                                                            : std::vector<double>{};
    if (p.size() == 3 && std::fabs(p[1] - x) < 1e-3 && std::fabs(p[2] - y) < 1e-3) return static_cast<int>(p[0]);
  }
  ADD_FAILURE() << "no point at " << x << ", " << y;
  return 1;
}

// The values of every zone of a Tecplot file, one list per zone.
std::vector<std::vector<double>> tecplot_zones(const fs::path& file) {
  std::vector<std::vector<double>> zones;
  bool values = false;
  for (const std::string& l : lines_of(file)) {
    if (l.rfind(" title=", 0) == 0) values = false;
    if (values)
      for (double v : values_of(l)) zones.back().push_back(v);
    if (l.rfind(" i =", 0) == 0) {
      zones.emplace_back();
      values = true;
    }
  }
  return zones;
}

}  // namespace

// The island is dry in both solvers: the explicit step keeps a film of water on it, the
// implicit step its null level. Every text output writes its level as the PRYL file
// does: -999 at every output time (in the QEL files through their value format, as
// the implicit level always was), and the wet cells their own level, 0 at rest, and salinity, 30 ppt, as
// the PRYL file holds them. The bed of the island keeps its value.
TEST(DryCells, a_dry_island_is_the_null_value_in_every_text_output_of_both_solvers) {
  const double NUL = -999.0;
  for (const std::string scheme : {"EXPLICIT", "IMPLICIT"}) {
    SCOPED_TRACE(scheme);
    const fs::path dir = run_island(scheme);
    // The PRYL file: 4 output times, full-grid cell 8 the null value, the others 0.
    std::vector<std::vector<double>> pryl;
    if (!h5py_python().empty()) {
      pryl = steps_of(dir / "island_sol.h5", "Simulation/Water_Elevation");
      ASSERT_EQ(pryl.size(), 4u);
      for (const std::vector<double>& s : pryl) {
        ASSERT_EQ(s.size(), 15u);
        EXPECT_EQ(s[7], NUL);
        EXPECT_EQ(s[2], 0.0);
      }
    }
    auto pryl_at = [&](std::size_t step, int full, double otherwise) {
      return pryl.empty() ? otherwise : pryl[step][static_cast<std::size_t>(full - 1)];
    };

    // Observation cells 3 and 8.
    const std::vector<std::string> obs = lines_of(dir / "island_eta.txt");
    ASSERT_EQ(obs.size(), 5u);
    for (std::size_t r = 1; r < obs.size(); ++r) {
      const std::vector<double> v = values_of(obs[r]);
      ASSERT_EQ(v.size(), 3u) << obs[r];
      EXPECT_EQ(v[1], pryl_at(r - 1, 3, 0.0)) << obs[r];
      EXPECT_EQ(v[2], pryl_at(r - 1, 8, NUL)) << obs[r];
    }
    const std::vector<std::string> u = lines_of(dir / "island_u.txt");
    ASSERT_EQ(u.size(), 5u);
    for (std::size_t r = 1; r < u.size(); ++r) EXPECT_EQ(values_of(u[r]).at(2), NUL) << u[r];

    // QEL datasets of the level and the salinity.
    const int island = qel_point(dir / "island.xy", 25.0, 15.0), wet = qel_point(dir / "island.xy", 25.0, 5.0);
    for (const auto& [name, wet_value] : {std::pair{"island_eta.dat", 0.0}, std::pair{"island_sal.dat", 30.0}}) {
      const std::vector<std::string> qel = lines_of(dir / name);
      int blocks = 0;
      for (std::size_t l = 0; l < qel.size(); ++l) {
        if (qel[l].rfind("TS ", 0) != 0) continue;
        ++blocks;
        EXPECT_EQ(qel[l + static_cast<std::size_t>(island)], "-9.99000E+02") << name << " block " << blocks;
        EXPECT_NEAR(std::stod(qel[l + static_cast<std::size_t>(wet)]), wet_value, 1e-4 * wet_value) << name;
      }
      EXPECT_EQ(blocks, 4) << name;
    }

    // Tecplot: blocks x, y, u, v, uv, h, zs, zb, taub, vis, iwet, sal of every cell
    // with the ghosts, in the snapshot and in each history zone.
    std::vector<std::vector<double>> zones = tecplot_zones(dir / "island_tecplot.his");
    ASSERT_FALSE(zones.empty());
    zones.push_back(tecplot_zones(dir / "island_tecplot.dat").at(0));
    for (const std::vector<double>& z : zones) {
      ASSERT_EQ(z.size() % 12, 0u);
      const std::size_t n = z.size() / 12;
      auto at = [&](std::size_t b, std::size_t i) { return z[b * n + i]; };
      int islands = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const bool is_island = at(0, i) == 25.0 && at(1, i) == 15.0;
        const bool is_wet = at(0, i) == 25.0 && at(1, i) == 5.0;
        if (is_island) {
          ++islands;
          EXPECT_EQ(at(6, i), NUL);   // zs
          EXPECT_EQ(at(2, i), NUL);   // u
          EXPECT_EQ(at(11, i), NUL);  // sal
          EXPECT_EQ(at(7, i), 1.0);   // zb
          EXPECT_EQ(at(10, i), 0.0);  // iwet
        }
        if (is_wet) {
          EXPECT_EQ(at(6, i), 0.0);
          EXPECT_NEAR(at(11, i), 30.0, 3e-5);
        }
      }
      EXPECT_EQ(islands, 1);
    }

    // Save points P3 and P8, at every step within 0.5 s after a whole second.
    const std::vector<std::string> sp = lines_of(dir / "island_eta.sp");
    std::size_t begin = 0;
    while (begin < sp.size() && sp[begin] != "SCALAR_TS_BEGIN") ++begin;
    ASSERT_GE(sp.size(), begin + 1 + 4 + 1) << read_file(dir / "island_eta.sp");
    EXPECT_EQ(sp.back(), "SCALAR_TS_END");
    for (std::size_t r = begin + 1; r + 1 < sp.size(); ++r) {
      const std::vector<double> v = values_of(sp[r]);
      ASSERT_EQ(v.size(), 3u) << sp[r];
      EXPECT_EQ(v[1], 0.0) << sp[r];
      EXPECT_EQ(v[2], NUL) << sp[r];
    }
  }
}
