// Nested and tidal-database strings through the program: a nested string on a parent of
// this model is set up and reads its parent's solution from the first step, every
// refusal of the set-up exits with status 1 and its message, and child channels take
// their levels and currents from a parent run of this model or an ADCIRC run, read back
// from what the runs wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "boundaries/nest_fixtures.h"
#include "output/out_fixtures.h"

namespace {

using namespace nest_test;
using out_test::steps_of;

const std::string RUN = "HYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\n";
const std::string DATE = "STARTING_DATE_TIME 2010-01-01 00:00:00\n";
const std::string NEST = "WSE_BEGIN\n WSE_NEST\nWSE_END\n";

// The 4 x 4 parent of this model beside the child's card file; the parent card file and
// the parent block's control file are named `ctl`.
ProcessResult run_nested(const std::string& tag, const std::string& parent_cards, const std::string& child,
                         const std::string& ctl = "parent.tavcards") {
  const fs::path dir = scratch_dir(tag);
  own_parent(dir, std::vector<int>(16, 1), parent_cards);
  if (ctl != "parent.tavcards") {
    // The solution beside it is named after it.
    fs::rename(dir / "parent.tavcards", dir / ctl);
    fs::rename(dir / "parent_wse.h5", dir / (fs::path(ctl).stem().string() + "_wse.h5"));
  }
  write_file(dir / "case.tavcards", "GRID_FILE grid.cart\n" + RUN + child +
                                        "BOUNDARY_BEGIN\n CELLSTRING cells.bid 1\n" + NEST +
                                        "PARENT_BEGIN\n CONTROL_FILE " + ctl + "\n GRID_FILE parent_grid.h5\n" +
                                        "PARENT_END\nBOUNDARY_END\nEND_PARAMETERS\n");
  return run_tav({"case.tavcards"}, dir);
}

void expect_in_order(const ProcessResult& r, const std::vector<std::string>& texts, const std::string& what) {
  SCOPED_TRACE(what);
  ::expect_in_order(r.out, texts);
}

// The parent's solution file here holds no datasets: the string is set up and the run
// stops at the first step, naming the file and the dataset it looked for.
TEST(NestProgram, a_nested_string_is_set_up_and_its_parent_solution_is_read_at_the_first_step) {
  // The control file's extension in capitals is still a parent of this model.
  const ProcessResult r = run_nested("nest_program_ok", PARENT_CARDS, DATE, "PARENT.TAVCARDS");
  EXPECT_EQ(r.status, 1) << r.out;
  expect_in_order(r,
                  {"Reading parent TAV grid control file:", "PARENT.TAVCARDS",
                   "WARNING: Nested boundary cells outside the parent simulation", "  Cells: 1 33 37",
                   "START OF SIMULATION", "ERROR: Dataset not found:", "PARENT_wse.h5"},
                  "set-up");
  EXPECT_EQ(r.out.find(" not found\n"), std::string::npos) << "a card no reader took\n" << r.out;
}

TEST(NestProgram, refusals_of_the_set_up_exit_with_status_1) {
  struct Case {
    const char* what;
    std::string parent_cards, child;
    std::vector<std::string> expect;
  };
  const std::string undated = "GRID_FILE parent_grid.h5\nGRID_CELL_TYPES Grid/PROPERTIES/CellTypes\n";
  const std::vector<Case> cases = {
      {"no start", undated, DATE,
       {"ERROR: No start time for the parent simulation", "  Parent simulation 1: ",
        "  Give STARTING_DATE_TIME or RELATIVE_START_TIME in its PARENT_BEGIN sub-block,"}},
      {"a projection no conversion reaches", std::string(PARENT_CARDS) + STATE_PLANE, DATE + UTM17,
       {"ERROR: Cannot convert from", "UTM", "STATE_PLANE"}},
      {"no cell inside", undated + "GRID_ORIGIN_X 90000\n" + DATE, DATE,
       {"ERROR: No cell of the nested string lies inside its parent simulation",
        "  Cells: 1 5 9 13 17 21 25 29 33 37"}},
      {"a local parent of a projected run", PARENT_CARDS, DATE + UTM17,
       {"ERROR: If the child TAV-Flow simulation does not have a local projection"}},
      {"a parent on a .cart grid", "GRID_FILE parent.cart\n" + DATE, DATE,
       {"ERROR: Parent grid file is neither a PRYL nor a telescoping grid:", "parent.cart",
        "  Parent simulation 1: ", "PRYL grid file (.h5) or its telescoping"}},
  };
  int k = 0;
  for (const Case& c : cases) {
    const ProcessResult r = run_nested("nest_program_refused" + std::to_string(++k), c.parent_cards, c.child);
    EXPECT_EQ(r.status, 1) << c.what << "\n" << r.out;
    expect_in_order(r, c.expect, c.what);
    EXPECT_EQ(r.out.find("Open boundary flow terms"), std::string::npos) << c.what;
  }
}

TEST(NestProgram, a_tidal_database_velocity_string_needs_a_database_with_currents) {
  const fs::path dir = scratch_dir("nest_program_tdb");
  write_file(dir / "grid.cart", child_grid());
  west_string(dir);
  write_file(dir / "case.tavcards",
             "GRID_FILE grid.cart\n" + RUN + DATE +
                 "BOUNDARY_BEGIN\n CELLSTRING cells.bid 1\n WSE_BEGIN\n  WSE_CONSTITUENTS TIDAL_DATABASE\n WSE_END\n"
                 " VEL_BEGIN\n  VEL_CONSTITUENTS TIDAL_DATABASE\n VEL_END\n"
                 " TIDAL_DATABASE_BEGIN\n  NAME LEPROVOST\n  PATH atlas/\n TIDAL_DATABASE_END\nBOUNDARY_END\n"
                 "END_PARAMETERS\n");
  const ProcessResult r = run_tav({"case.tavcards"}, dir);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("ERROR: Invalid Boundary Specified\n"
                       "  Cannot use the LEPROVOST, FES952 or FES2004 tidal databases\n"
                       "  These databases do not contain velocities.\n"
                       "  Either change the boundary condition or select\n"
                       "  a the tidal database which contains current velocities\n"
                       "  such as KORVEN or TALMIR\n"),
            std::string::npos)
      << r.out;
}

// ---- Nested runs ----

// A Cartesian channel of nx by ny cells of dx metres, depth h, origin and card angle.
std::string channel(int nx, int ny, double dx, double h, double x0, double y0, double angle) {
  std::ostringstream s;
  s.precision(9);
  s << "GRID_ANGLE " << angle << "\nGRID_ORIGIN_X " << x0 << "\nGRID_ORIGIN_Y " << y0
    << "\nGRID_TYPE RECTILINEAR\nGRID_NUMBER_CELLS_X " << nx << "\nGRID_NUMBER_CELLS_Y " << ny
    << "\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < nx; ++i) s << dx << "\n";
  s << "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n";
  for (int j = 0; j < ny; ++j) s << dx << "\n";
  s << "GRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) s << h << " ";
    s << "\n";
  }
  s << "GRID_DEPTHS_END\n";
  return s.str();
}

// A telescoping file of nx by ny square cells of dx metres from (0, 0), depth h, ids
// row by row from the south-west. Records: id, centre, size, two neighbour slots on each
// side (north, east, south, west), depth.
std::string tel_grid(int nx, int ny, double dx, double h) {
  std::ostringstream t;
  t.precision(9);
  t << "parent\n0 0 0 " << nx * ny << "\n";
  for (int k = 1; k <= nx * ny; ++k) {
    const int c = (k - 1) % nx, r = (k - 1) / nx;
    const int n = r < ny - 1 ? k + nx : 0, e = c < nx - 1 ? k + 1 : 0, s = r > 0 ? k - nx : 0, w = c > 0 ? k - 1 : 0;
    t << k << " " << dx * (c + 0.5) << " " << dx * (r + 0.5) << " " << dx << " " << dx << " " << n << " 0 " << e
      << " 0 " << s << " 0 " << w << " 0 " << h << "\n";
  }
  return t.str();
}

// The 3 x 2 parent of this model: cells of 1000 m from (0, 0), card angle `angle`, its
// grid a PRYL file or a telescoping file that only its card file names, by the card
// `tel_card` ("TELESCOPING", or "GRID_FILE" as its own run reads a ".tel" file too).
void parent_3x2(const fs::path& dir, double angle, bool telescoping = false, const char* tel_card = "TELESCOPING") {
  const std::string grid = telescoping ? std::string(tel_card) + " parent.tel\n"
                                       : "GRID_FILE parent_grid.h5\nGRID_CELL_TYPES Grid/PROPERTIES/CellTypes\n";
  write_file(dir / "parent.tavcards", "SIMULATION_LABEL Bay\n" + grid + "GRID_ANGLE " + std::to_string(angle) +
                                          "\nSTARTING_DATE_TIME 2010-01-01 00:00:00\nEND_PARAMETERS\n");
  if (telescoping)
    write_file(dir / "parent.tel", tel_grid(3, 2, 1000.0, 5.0));
  else
    pryl_grid(dir / "parent_grid.h5", {1000, 2000, 3000}, {1000, 2000}, std::vector<int>(6, 1));
}

// A child channel of 20 x 3 cells of 50 m at (1000, 875) in the 3 x 2 parent, its west
// column nested, closed elsewhere; the parent's uniform levels 0.0, 0.2 and 0.6 m at 0,
// 1 and 2 h, on a PRYL or a telescoping grid. The run goes on to the parent's last
// stored time, with the levels taken linearly (order 1) or on the parabola 0.1 t +
// 0.1 t^2 through the three (the default order 2). The slow rise (at most 0.5 m/h) fills the 1 km channel 5 m deep quasi-
// statically: a long wave crosses it in L / sqrt(g h) = 143 s, so no cell lags the
// boundary level by more than 143 s of its rise, 2 cm.
TEST(NestProgram, a_child_channel_follows_the_levels_of_a_parent_of_this_model_to_its_end) {
  NEST_NEED_H5PY();
  struct Case {
    const char* order;  // the string's order card
    bool telescoping;
    const char* tel_card;
    double level[4];  // at 0.5, 1, 1.5 and 2 h
  } cases[] = {{"  TIME_INTERP_ORDER 1\n", false, "", {0.1, 0.2, 0.4, 0.6}},
               {"", true, "TELESCOPING", {0.075, 0.2, 0.375, 0.6}},
               {"  TIME_INTERP_ORDER 1\n", true, "GRID_FILE", {0.1, 0.2, 0.4, 0.6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.order) + c.tel_card);
    const fs::path dir = scratch_dir("nest_run_levels");
    parent_3x2(dir, 0.0, c.telescoping, c.tel_card);
    std::vector<std::vector<std::string>> steps;
    for (const char* v : {"0.0", "0.2", "0.6"}) steps.push_back(std::vector<std::string>(6, v));
    make_solution(dir / "parent_wse.h5", "Bay/Water_Elevation", {0, 1, 2}, steps);
    write_file(dir / "grid.cart", channel(20, 3, 50.0, 5.0, 1000.0, 875.0, 0.0));
    write_file(dir / "cells.bid", "1\n3\n1 21 41\n");
    write_file(dir / "case.tavcards",
               "GRID_FILE grid.cart\nSTARTING_DATE_TIME 2010-01-01 00:00:00\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 2.0\n"
               "TIME_LIST_1 1 0.5 2.0 0.5\nWSE_OUT_TIMES_LIST 1\n"
               "BOUNDARY_BEGIN\n CELLSTRING cells.bid 1\n WSE_BEGIN\n  WSE_NEST\n" +
                   std::string(c.order) +
                   "  WSE_OUTPUT ON\n WSE_END\n PARENT_BEGIN\n  CONTROL_FILE parent.tavcards\n PARENT_END\n"
                   "BOUNDARY_END\nEND_PARAMETERS\n");
    const ProcessResult r = run_tav({"case.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    // The parent's levels as they entered the string: the first ones at the start, the
    // one at 7200 s after 1 h at order 1.
    const auto tsd = tsd_records(dir / "case_Nest_bnd_wse1.tsd");
    ASSERT_EQ(tsd.size(), 3u) << read_file(dir / "case_Nest_bnd_wse1.tsd");
    const double parent[] = {0.0, 0.2, 0.6};
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(tsd[k].size(), 4u);
      EXPECT_NEAR(tsd[k][0], 3600.0 * k, 1e-3);
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(tsd[k][j], parent[k], 1e-4);
    }
    const auto eta = steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
    ASSERT_EQ(eta.size(), 4u);
    for (int k = 0; k < 4; ++k) {
      ASSERT_EQ(eta[k].size(), 60u);
      for (int cell = 0; cell < 60; ++cell)
        EXPECT_NEAR(eta[k][cell], c.level[k], 0.02) << 0.5 * (k + 1) << " h, cell " << cell + 1;
    }
  }
}

// A parent solution that begins after the start of the run leaves the nested string on
// the parent's first level until then: the run says so, under either scheme, naming the
// parent's file and dataset and the hours it lacks, and goes on with what the parent
// holds (its string's first record is the parent's level of 2 h). A parent placed on the
// run's axis by its start (2 h before the run's) covers it, as one from the run's start
// does.
TEST(NestProgram, a_parent_solution_that_begins_after_the_start_of_the_run_is_warned_of) {
  NEST_NEED_H5PY();
  const std::string warning =
      "WARNING: The parent solution does not cover the start of the run\n"
      "  File: parent_wse.h5  Path: Bay/Water_Elevation\n"
      "  It holds no water levels from 0.000 to 2.000 hrs: the nested boundary holds those of 2.000 hrs until then\n"
      "  Parent card file: parent.tavcards\n";
  const struct {
    const char* name;
    std::vector<double> times;  // of the parent's levels
    std::string cards, parent;  // of the run and its parent block
    bool warned;
  } cases[] = {
      {"from 2 h", {2, 3, 4}, "HYDRO_TIMESTEP 60.0\n", "", true},
      {"from 2 h, explicit", {2, 3, 4}, "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 2.0\n", "", true},
      {"from 2 h, placed 2 h before the run's start", {2, 3, 4}, "HYDRO_TIMESTEP 60.0\n",
       "  RELATIVE_START_TIME -2.0\n", false},
      {"from the start of the run", {0, 1, 2}, "HYDRO_TIMESTEP 60.0\n", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = scratch_dir("nest_run_late_parent");
    parent_3x2(dir, 0.0);
    std::vector<std::vector<std::string>> steps;
    for (const char* v : {"0.5", "0.3", "0.1"}) steps.push_back(std::vector<std::string>(6, v));
    make_solution(dir / "parent_wse.h5", "Bay/Water_Elevation", c.times, steps);
    write_file(dir / "grid.cart", channel(20, 3, 50.0, 5.0, 1000.0, 875.0, 0.0));
    write_file(dir / "cells.bid", "1\n3\n1 21 41\n");
    write_file(dir / "case.tavcards",
               "GRID_FILE grid.cart\nSTARTING_DATE_TIME 2010-01-01 00:00:00\n" + c.cards +
                   "DURATION_RUN 0.1\nBOUNDARY_BEGIN\n CELLSTRING cells.bid 1\n WSE_BEGIN\n  WSE_NEST\n"
                   "  WSE_OUTPUT ON\n WSE_END\n PARENT_BEGIN\n  CONTROL_FILE parent.tavcards\n" +
                   c.parent + " PARENT_END\nBOUNDARY_END\nEND_PARAMETERS\n");
    const ProcessResult r = run_tav({"case.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("does not cover the start of the run") != std::string::npos, c.warned) << r.out;
    if (c.warned) {
      EXPECT_NE(r.out.find(warning), std::string::npos) << r.out;
    }
    const auto tsd = tsd_records(dir / "case_Nest_bnd_wse1.tsd");
    ASSERT_FALSE(tsd.empty());
    ASSERT_EQ(tsd[0].size(), 4u);
    EXPECT_NEAR(tsd[0][1], 0.5, 1e-4);
  }
}

// Two nested cases in one folder, each writing the levels its string takes without
// naming a file: each has its own "<case>_Nest_bnd_wse1.tsd", with the parent's three
// levels, the offset of the second case's string not in them.
TEST(NestProgram, two_nested_cases_of_one_folder_keep_their_own_boundary_files) {
  const fs::path dir = scratch_dir("nest_two_cases");
  parent_3x2(dir, 0.0);
  std::vector<std::vector<std::string>> steps;
  for (const char* v : {"0.0", "0.2", "0.6"}) steps.push_back(std::vector<std::string>(6, v));
  make_solution(dir / "parent_wse.h5", "Bay/Water_Elevation", {0, 1, 2}, steps);
  write_file(dir / "grid.cart", channel(20, 3, 50.0, 5.0, 1000.0, 875.0, 0.0));
  write_file(dir / "cells.bid", "1\n3\n1 21 41\n");
  for (const char* name : {"north", "south"}) {
    const std::string offset = std::string(name) == "south" ? "  WSE_OFFSET 0.1\n" : "";
    write_file(dir / (std::string(name) + ".tavcards"),
               "GRID_FILE grid.cart\nSTARTING_DATE_TIME 2010-01-01 00:00:00\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 2.0\n"
               "BOUNDARY_BEGIN\n CELLSTRING cells.bid 1\n WSE_BEGIN\n  WSE_NEST\n  TIME_INTERP_ORDER 1\n" +
                   offset +
                   "  WSE_OUTPUT ON\n WSE_END\n PARENT_BEGIN\n  CONTROL_FILE parent.tavcards\n PARENT_END\n"
                   "BOUNDARY_END\nEND_PARAMETERS\n");
    const ProcessResult r = run_tav({std::string(name) + ".tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
  }
  EXPECT_FALSE(fs::exists(dir / "Nest_bnd_wse1.tsd"));
  for (const char* name : {"north", "south"}) {
    SCOPED_TRACE(name);
    const fs::path file = dir / (std::string(name) + "_Nest_bnd_wse1.tsd");
    const auto tsd = tsd_records(file);
    ASSERT_EQ(tsd.size(), 3u) << read_file(file);
    const double parent[] = {0.0, 0.2, 0.6};
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(tsd[k].size(), 4u);
      EXPECT_NEAR(tsd[k][0], 3600.0 * k, 1e-3);
      for (int c = 1; c <= 3; ++c) EXPECT_NEAR(tsd[k][c], parent[k], 1e-4);
    }
  }
}

// ---- A current through a child at card angle 90 ----

// The child: 3 x 40 cells of 25 m from (1000, 1000) at card angle 90, so that its x axis
// points south and its y axis east: a channel from x = 1000 to 2000 (world). Its west
// row is nested in levels and currents, its east row in levels, both in one parent. The
// parent holds a current of 1 m/s to the east and the level
//   eta(x, t) = 0.4 - S (x - 1000) + 0.02 t  (t in hours),
// with S = 4e-4 the Manning slope of 1 m/s in 1 m of water (n = 0.02); the bed lies 1 m
// below the level at the start.
constexpr int ROWS = 40;
constexpr double DX = 25.0, SLOPE = 4.0e-4, RISE = 0.02;
double parent_level(double x, double t) { return 0.4 - SLOPE * (x - 1000.0) + RISE * t; }
// World x of the centre of child row j (from 1).
double row_x(int j) { return 1000.0 + DX * (j - 0.5); }

std::string current_child_cards(const std::string& projection, const std::string& parent) {
  const std::string wse = " WSE_BEGIN\n  WSE_NEST\n  TIME_INTERP_ORDER 1\n WSE_END\n";
  return projection +
         "GRID_FILE grid.cart\nSTARTING_DATE_TIME 2010-01-01 00:00:00\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 1.5\n"
         "MANNINGS_N_CONSTANT 0.02\nUSE_WALL_FRICTION_TERMS OFF\n"
         "TIME_LIST_1 1 1.0 1.5 0.5\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n"
         "BOUNDARY_BEGIN\n CELLSTRING cells.bid 1\n" +
         wse + " VEL_BEGIN\n  VEL_NEST\n  VEL_OUTPUT ON\n VEL_END\n" + parent +
         "BOUNDARY_END\nBOUNDARY_BEGIN\n CELLSTRING cells.bid 2\n" + wse + parent + "BOUNDARY_END\nEND_PARAMETERS\n";
}

void current_child(const fs::path& dir) {
  std::ostringstream g;
  g.precision(9);
  g << "GRID_ANGLE 90\nGRID_ORIGIN_X 1000\nGRID_ORIGIN_Y 1000\nGRID_TYPE RECTILINEAR\n"
       "GRID_NUMBER_CELLS_X 3\nGRID_NUMBER_CELLS_Y " << ROWS << "\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 1; i <= 3; ++i) g << DX << "\n";
  g << "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n";
  for (int j = 1; j <= ROWS; ++j) g << DX << "\n";
  // Depths below datum, row by row from the first.
  g << "GRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  for (int j = 1; j <= ROWS; ++j) {
    const double d = 1.0 - parent_level(row_x(j), 0.0);
    g << d << " " << d << " " << d << "\n";
  }
  g << "GRID_DEPTHS_END\n";
  write_file(dir / "grid.cart", g.str());
  const int last = 3 * (ROWS - 1);
  write_file(dir / "cells.bid", "2\n3\n1 2 3\n3\n" + std::to_string(last + 1) + " " + std::to_string(last + 2) +
                                    " " + std::to_string(last + 3) + "\n");
}

std::string fixed(double v) {
  std::ostringstream s;
  s.precision(9);
  s << v;
  return s.str();
}

// A parent of this model, 3 x 2 cells of 1000 m from (0, 0) at card angle 0: its
// solution at 0, 1 and 2 h.
std::string own_current_parent(const fs::path& dir) {
  parent_3x2(dir, 0.0);
  std::vector<std::vector<std::string>> wse, vel;
  for (int t = 0; t <= 2; ++t) {
    wse.emplace_back();
    for (int k = 1; k <= 6; ++k) wse.back().push_back(fixed(parent_level(500.0 + 1000.0 * ((k - 1) % 3), t)));
    vel.push_back(std::vector<std::string>(6, "1:0"));
  }
  make_solution(dir / "parent_wse.h5", "Bay/Water_Elevation", {0, 1, 2}, wse);
  make_solution(dir / "parent_vel.h5", "Bay/Current_Velocity", {0, 1, 2}, vel);
  current_child(dir);
  return current_child_cards("", " PARENT_BEGIN\n  CONTROL_FILE parent.tavcards\n PARENT_END\n");
}

// An ADCIRC parent: the rectangle (0, 0) to (3000, 2000) in two triangles, its fort.63
// and fort.64 at 0, 3600 and 7200 s, in the child's projection.
std::string adcirc_current_parent(const fs::path& dir) {
  const double nx[] = {0, 3000, 3000, 0}, ny[] = {0, 0, 2000, 2000};
  std::string mesh = "rectangle\n2 4\n";
  for (int n = 0; n < 4; ++n) mesh += std::to_string(n + 1) + " " + fixed(nx[n]) + " " + fixed(ny[n]) + " 5\n";
  write_file(dir / "parent.14", mesh + "1 3 1 2 3\n2 3 1 3 4\n");
  write_file(dir / "parent.15", "");
  std::string f63 = "run\n3 4 3600 1 1\n", f64 = "run\n3 4 3600 1 2\n";
  for (int t = 0; t <= 2; ++t) {
    f63 += std::to_string(3600 * t) + " " + std::to_string(t + 1) + "\n";
    f64 += std::to_string(3600 * t) + " " + std::to_string(t + 1) + "\n";
    for (int n = 0; n < 4; ++n) {
      f63 += std::to_string(n + 1) + " " + fixed(parent_level(nx[n], t)) + "\n";
      f64 += std::to_string(n + 1) + " 1.0 0.0\n";
    }
  }
  write_file(dir / "fort.63", f63);
  write_file(dir / "fort.64", f64);
  current_child(dir);
  return current_child_cards(UTM17, " PARENT_BEGIN\n  GRID_FILE parent.14\n  WSE_SOLUTION fort.63\n"
                                    "  VEL_SOLUTION fort.64\n  RELATIVE_START_TIME 0\n" +
                                        UTM17 + " PARENT_END\n");
}

// The child holds the parent's current along its y axis, (0, +1) in its grid axes, and
// the parent's levels. The levels are taken at the boundary cells' centres and held in
// the ghost cells a cell beyond them, so the boundary cells stand within a cell's fall of
// the parent's slope, S dx = 1 cm, and a step's rise (0.3 mm) of the parent's level;
// the slope across the channel is the parent's over 975 m spread over the 1025 m between
// the ghosts, whose Manning current is 2.5 % slower, and depths a centimetre off the
// parent's change it by another 1 %. Nothing drives a current across the channel.
TEST(NestProgram, a_child_at_card_angle_90_carries_an_eastward_parent_current_along_its_y_axis) {
  NEST_NEED_H5PY();
  struct Case {
    const char* parent;
    std::string (*make)(const fs::path&);
  } cases[] = {{"this model", own_current_parent}, {"ADCIRC", adcirc_current_parent}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parent);
    const fs::path dir = scratch_dir("nest_run_current");
    write_file(dir / "case.tavcards", c.make(dir));
    const ProcessResult r = run_tav({"case.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << r.out;
    const auto eta = steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
    const auto vel = steps_of(dir / "case_sol.h5", "Simulation/Current_Velocity");
    ASSERT_EQ(eta.size(), 2u);
    ASSERT_EQ(vel.size(), 2u);
    for (int k = 0; k < 2; ++k) {
      const double t = 1.0 + 0.5 * k;
      ASSERT_EQ(eta[k].size(), 3u * ROWS);
      ASSERT_EQ(vel[k].size(), 6u * ROWS);
      for (int j = 1; j <= ROWS; ++j)
        for (int i = 1; i <= 3; ++i) {
          const int p = (j - 1) * 3 + i - 1;
          EXPECT_NEAR(eta[k][p], parent_level(row_x(j), t), SLOPE * DX + RISE / 60.0) << t << " h, row " << j;
          EXPECT_NEAR(vel[k][2 * p], 0.0, 1e-3) << t << " h, row " << j;
          EXPECT_NEAR(vel[k][2 * p + 1], 1.0, 0.035) << t << " h, row " << j;
        }
    }
    // The nested currents as they entered, in the parent's axes (east, north).
    const auto tsd = tsd_records(dir / "case_Nest_bnd_vel1.tsd");
    ASSERT_EQ(tsd.size(), 3u);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(tsd[k], std::vector<double>({3600.0 * k, 1, 0, 1, 0, 1, 0})) << k;
  }
}

// The parent's current of 1 m/s to the east through a child basin of 40 x 10 cells of
// 25 m by 100 m from (1000, 1000) at card angle 0, nested in levels and currents at its
// west column and in levels at its east column, its north and south sides closed. The
// parent's cell centres stand at y = 500 and 1500: the five northern cells of each
// string lie between its last centres and its edge at 2000 m, inside its grid but beyond
// its points. They take their neighbours' levels and currents along the string, so the
// whole basin carries the parent's current, as the child at card angle 90 does (within
// 3.5 %; nothing drives a current across it). With a current of 0 at the five northern
// inflow cells their ghosts held the northern half back: 0.62 to 0.65 m/s at the inflow
// there, 1.06 to 1.13 m/s in the southern half and 0.19 m/s across the basin.
TEST(NestProgram, cells_beyond_the_parent_centres_take_the_currents_of_their_neighbours) {
  NEST_NEED_H5PY();
  const fs::path dir = scratch_dir("nest_run_edge_current");
  own_current_parent(dir);
  constexpr int NX = 40, NY = 10;
  constexpr double CDX = 25.0, CDY = 100.0;
  std::ostringstream g;
  g.precision(9);
  g << "GRID_ORIGIN_X 1000\nGRID_ORIGIN_Y 1000\nGRID_TYPE RECTILINEAR\nGRID_NUMBER_CELLS_X " << NX
    << "\nGRID_NUMBER_CELLS_Y " << NY << "\nGRID_RESOLUTION_X " << CDX << "\nGRID_RESOLUTION_Y " << CDY
    << "\nGRID_DEPTHS_BEGIN\n";
  for (int j = 1; j <= NY; ++j) {
    for (int i = 1; i <= NX; ++i) g << 1.0 - parent_level(1000.0 + CDX * (i - 0.5), 0.0) << " ";
    g << "\n";
  }
  g << "GRID_DEPTHS_END\n";
  write_file(dir / "grid.cart", g.str());
  std::string west = "2\n" + std::to_string(NY) + "\n", east = std::to_string(NY) + "\n";
  for (int j = 1; j <= NY; ++j) {
    west += std::to_string(1 + NX * (j - 1)) + " ";
    east += std::to_string(NX * j) + " ";
  }
  write_file(dir / "cells.bid", west + "\n" + east + "\n");
  write_file(dir / "case.tavcards",
             current_child_cards("", " PARENT_BEGIN\n  CONTROL_FILE parent.tavcards\n PARENT_END\n"));
  const ProcessResult r = run_tav({"case.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  expect_in_order(r,
                  {"WARNING: Nested boundary cells outside the parent simulation", "  Cells: 201 241 281 321 361",
                   "  Their levels and currents are filled from their neighbours along the string"},
                  "the inflow string");
  const auto vel = steps_of(dir / "case_sol.h5", "Simulation/Current_Velocity");
  ASSERT_EQ(vel.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(vel[k].size(), 2u * NX * NY);
    for (int j = 1; j <= NY; ++j)
      for (int i = 1; i <= NX; ++i) {
        const int p = (j - 1) * NX + i - 1;
        EXPECT_NEAR(vel[k][2 * p], 1.0, 0.035) << 1.0 + 0.5 * k << " h, column " << i << ", row " << j;
        EXPECT_NEAR(vel[k][2 * p + 1], 0.0, 0.01) << 1.0 + 0.5 * k << " h, column " << i << ", row " << j;
      }
  }
  // The currents as they entered, in the parent's axes: 0 beyond its points, as the
  // parent gives none there.
  const auto tsd = tsd_records(dir / "case_Nest_bnd_vel1.tsd");
  ASSERT_EQ(tsd.size(), 3u);
  for (int j = 1; j <= NY; ++j) EXPECT_EQ(tsd[1][2 * j - 1], j <= 5 ? 1.0 : 0.0) << j;
}


// ---- A child nested in what a parent run of this model wrote ----

// The shipped example: the bay, 10 x 4 cells of 200 m on a telescoping grid, 5 m deep,
// whose west column follows a level rising from 0 to 0.5 m over 2 h and falling back
// over 2 h more, its levels and currents written every 15 min into "bay_sol.h5"; the
// channel inside it, 16 x 8 cells of 50 m from (400, 200), closed but for its west
// column, nested in levels and currents.
//
// Both basins fill and empty quasi-statically: a long wave crosses the channel (800 m)
// in L / sqrt(g h) = 114 s, in which the level moves 8 mm, so the channel stands within
// 8 mm of the bay's level. Its current carries the rise or fall of the water east of
// it, u(x) = (1200 - x) / (h + eta) d(eta)/dt with d(eta)/dt = +-0.25 m/h, to within 5 %
// of its largest value, the share of a rate that the lag of 114 s leaves out of the
// first quarter hour after a change. The turn at 2 h sets both basins ringing (the bay's
// seiche, 2 x 2000 m / sqrt(g h) = 9.5 min, is weakly damped): the check leaves out the
// hour after it.
TEST(NestProgram, the_shipped_channel_follows_the_solution_that_its_bay_run_wrote) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("nest_run_chain");
  const fs::path src = fs::path(TAV_TEST_SOURCE_DIR) / "examples" / "nested_channel";
  for (const auto& e : fs::directory_iterator(src)) fs::copy_file(e.path(), dir / e.path().filename());
  const ProcessResult parent = run_tav({"bay.tavcards"}, dir);
  ASSERT_EQ(parent.status, 0) << parent.out;
  const ProcessResult child = run_tav({"channel.tavcards"}, dir);
  ASSERT_EQ(child.status, 0) << child.out;
  EXPECT_EQ(other_warning(child.out), std::string::npos) << child.out;

  const auto peta = steps_of(dir / "bay_sol.h5", "Bay/Water_Elevation");
  const auto pvel = steps_of(dir / "bay_sol.h5", "Bay/Current_Velocity");
  const auto ceta = steps_of(dir / "channel_sol.h5", "Simulation/Water_Elevation");
  const auto cvel = steps_of(dir / "channel_sol.h5", "Simulation/Current_Velocity");
  constexpr int STEPS = 17;  // 0 to 4 h every 15 min
  ASSERT_EQ(peta.size(), static_cast<std::size_t>(STEPS));
  ASSERT_EQ(pvel.size(), static_cast<std::size_t>(STEPS));
  ASSERT_EQ(ceta.size(), static_cast<std::size_t>(STEPS));
  ASSERT_EQ(cvel.size(), static_cast<std::size_t>(STEPS));
  // A bay field (component `k` of `n`) at a point, bilinear between the cell centres.
  const auto at = [](const std::vector<double>& f, int n, int k, double x, double y) {
    const double fi = x / 200.0 - 0.5, fj = y / 200.0 - 0.5;
    const int i = static_cast<int>(fi), j = static_cast<int>(fj);
    const double a = fi - i, b = fj - j;
    const auto v = [&](int ii, int jj) { return f[static_cast<std::size_t>(n * (jj * 10 + ii) + k)]; };
    return (1 - a) * (1 - b) * v(i, j) + a * (1 - b) * v(i + 1, j) + (1 - a) * b * v(i, j + 1) + a * b * v(i + 1, j + 1);
  };
  // The string's records: the bay's steps at the string's centres (x = 425 m), as
  // written (F11.4).
  const auto wse = tsd_records(dir / "channel_Nest_bnd_wse1.tsd");
  const auto vel = tsd_records(dir / "channel_Nest_bnd_vel1.tsd");
  ASSERT_EQ(wse.size(), static_cast<std::size_t>(STEPS));
  ASSERT_EQ(vel.size(), static_cast<std::size_t>(STEPS));
  for (int k = 0; k < STEPS; ++k) {
    ASSERT_EQ(wse[k].size(), 9u);
    ASSERT_EQ(vel[k].size(), 17u);
    EXPECT_NEAR(wse[k][0], 900.0 * k, 1e-3);
    EXPECT_NEAR(vel[k][0], 900.0 * k, 1e-3);
    for (int j = 1; j <= 8; ++j) {
      const double y = 200.0 + 50.0 * (j - 0.5);
      EXPECT_NEAR(wse[k][j], at(peta[k], 1, 0, 425.0, y), 1e-4) << k << " " << j;
      EXPECT_NEAR(vel[k][2 * j - 1], at(pvel[k], 2, 0, 425.0, y), 1e-4) << k << " " << j;
      EXPECT_NEAR(vel[k][2 * j], at(pvel[k], 2, 1, 425.0, y), 1e-4) << k << " " << j;
    }
  }
  // The channel's levels and currents, 1 to 1.75 h (rising) and 3 to 4 h (falling).
  const double rate = 0.25 / 3600.0;
  for (int k : {4, 5, 6, 7, 12, 13, 14, 15, 16}) {
    const double rise = k < 8 ? rate : -rate;
    for (int j = 1; j <= 8; ++j)
      for (int i = 1; i <= 16; ++i) {
        const int p = (j - 1) * 16 + i - 1;
        const double x = 400.0 + 50.0 * (i - 0.5), y = 200.0 + 50.0 * (j - 0.5);
        const double eta = at(peta[k], 1, 0, x, y);
        EXPECT_NEAR(ceta[k][p], eta, 0.008) << 0.25 * k << " h, cell " << p + 1;
        EXPECT_NEAR(cvel[k][2 * p], (1200.0 - x) / (5.0 + eta) * rise, 0.05 * 800.0 / 5.0 * rate)
            << 0.25 * k << " h, cell " << p + 1;
        EXPECT_NEAR(cvel[k][2 * p + 1], 0.0, 1e-4) << 0.25 * k << " h, cell " << p + 1;
      }
  }
}

// The shipped channel continued from a hot start at 1.6 h, its first run gone on to
// 2.2 h: the boundary files go on from the records the first run wrote before the
// parent records the continued run takes again, so they hold every record of the bay's
// 0 to 4 h once, line for line those of the channel run in one go.
TEST(NestProgram, a_continued_channel_goes_on_with_the_boundary_files_of_the_run_it_continues) {
  const fs::path src = fs::path(TAV_TEST_SOURCE_DIR) / "examples" / "nested_channel";
  const auto fresh = [&](const std::string& tag) {
    const fs::path dir = scratch_dir(tag);
    for (const auto& e : fs::directory_iterator(src)) fs::copy_file(e.path(), dir / e.path().filename());
    const ProcessResult parent = run_tav({"bay.tavcards"}, dir);
    EXPECT_EQ(parent.status, 0) << parent.out;
    return dir;
  };
  const fs::path whole = fresh("nest_run_whole"), split = fresh("nest_run_split");
  ASSERT_EQ(run_tav({"channel.tavcards"}, whole).status, 0);
  const std::string cards = read_file(split / "channel.tavcards");
  const std::string run = "DURATION_RUN 4.0\n";
  ASSERT_NE(cards.find(run), std::string::npos);
  std::string first = cards, second = cards;
  first.replace(first.find(run), run.size(), "DURATION_RUN 2.2\nHOT_START_TIME 1.6\n");
  second.replace(second.find(run), run.size(), run + "INITIAL_CONDITION_FILE channel_Hot_Start.h5\n");
  write_file(split / "channel.tavcards", first);
  ASSERT_EQ(run_tav({"channel.tavcards"}, split).status, 0);
  write_file(split / "channel.tavcards", second);
  const ProcessResult r = run_tav({"channel.tavcards"}, split);
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* f : {"channel_Nest_bnd_wse1.tsd", "channel_Nest_bnd_vel1.tsd"}) {
    EXPECT_EQ(tsd_records(split / f).size(), 17u) << f;
    EXPECT_EQ(read_file(split / f), read_file(whole / f)) << f;
  }
}
}  // namespace
