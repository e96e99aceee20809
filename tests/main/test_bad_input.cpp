// A new user's typing mistakes in the card file and the files it names, run through the
// program: each ends with exit status 1 and one error block that names the card (or
// the file and line), never with a run on half-read data, a hang or a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace fs = std::filesystem;

TEST(BadInput, mistakes_on_the_cards_stop_the_run_naming_the_card) {
  struct Case {
    std::string cards;
    std::vector<std::string> words;  // every one must stand in the error block
    std::vector<CaseFile> extra = {};
  };
  // The card under test stands on line 3: after the grid card and the step or the
  // duration card it does not replace.
  const Case cases[] = {
      // Values that overflow single precision would run for ever.
      {"DURATION_RUN 1e39\n", {"ERROR: Invalid Card Specification:", "DURATION_RUN 1e39", "beyond single precision"}},
      {"DURATION_RUN 1e38 days\n", {"ERROR: Invalid Card Specification:", "beyond single precision", "DURATION_RUN"}},
      {"DURATION_RUN -2\n", {"ERROR: Invalid Card Specification:", "Card value out of range: -2", "DURATION_RUN"}},
      // A duration of more steps than the step counters hold; the set-up's walk over
      // the statistics periods of such a run would never end.
      {"DURATION_RUN 1e25 hrs\nFLOW_STATISTICS 0 1 0.5 hrs\n",
       {"ERROR: The run is too long for the time step", "at HYDRO_TIMESTEP 60 s takes",
        "A run takes at most 2000000000 steps", "Card: DURATION_RUN, line 3 of"}},
      {"HYDRO_TIMESTEP 1e300\n",
       {"ERROR: Invalid Card Specification:", "HYDRO_TIMESTEP 1e300", "beyond single precision"}},
      // Counts of iterations have an upper bound.
      {"PRESSURE_ITERATIONS 100000000\n",
       {"ERROR: Invalid Card Specification:", "PRESSURE_ITERATIONS 100000000", "out of range", "Allowed: 0 to 10000"}},
      {"VELOCITY_ITERATIONS 99999999\n", {"ERROR: Invalid Card Specification:", "VELOCITY_ITERATIONS", "out of range"}},
      {"HYDRO_MAX_ITERATIONS 100000000\n", {"ERROR: Invalid Card Specification:", "HYDRO_MAX_ITERATIONS", "out of range"}},
      {"HYDRO_MAX_ITERATIONS 20x\n", {"ERROR: Invalid Card Specification:", "not an integer: 20x"}},
      // A version that is no number would pick the wrong output layout.
      {"TAV_VERSION five\n", {"ERROR: Invalid Card Specification:", "TAV_VERSION five", "not a number: five"}},
      // A unit the table does not know is an ordinary error naming card and line.
      {"DURATION_RUN 5 furlongs\n",
       {"ERROR: Invalid Card Specification:", "DURATION_RUN 5 furlongs", "Unknown unit: furlongs",
        "Card: DURATION_RUN, line 3 of"}},
      {"DURATION_RUN 5 m\n", {"ERROR: Invalid Card Specification:", "Unit m does not convert to hrs", "line 3"}},
      {"HYDRO_TIMESTEP 0.0000001\n", {"ERROR: Invalid time step:", "Card: HYDRO_TIMESTEP, line 3 of"}},
      {"MANNINGS_N_CONSTANT -0.02\n", {"ERROR: Invalid Card Specification:", "MANNINGS_N_CONSTANT", "out of range"}},
      {"AVERAGE_LATITUDE 5000\n", {"ERROR: Invalid Card Specification:", "AVERAGE_LATITUDE", "Allowed: -90 to 90"}},
      // A wave simulation file that is not there, one whose first line places no grid,
      // and a wave dataset file that is not there.
      {"TAV_WAVE_SIM_FILE nowhere.sim\n", {"ERROR: TAV-Wave Sim File named on the cards does not exist:", "nowhere.sim"}},
      {"TAV_WAVE_SIM_FILE bay.sim\n",
       {"ERROR: The first line of the simulation file does not give the grid's origin and azimuth: sim", "bay.sim",
        "  Line: 1"},
       {{"bay.sim", "sim\n"}}},
      // An origin no map of the Earth holds: every point of the grid in one.
      {"TAV_WAVE_SIM_FILE bay.sim\n",
       {"ERROR: Grid origin out of range in the simulation file: x 1.00000002E+30, y 0", "Allowed: -100000000 to 100000000",
        "bay.sim", "  Line: 1"},
       {{"bay.sim", "TAV       1e30 0.0 0.0\n"}}},
      {"WAVE_HEIGHT_DATASET waves.h5 Datasets/Height\nWAVE_PERIOD_DATASET waves.h5 Datasets/Period\n"
       "WAVE_DIRECTION_DATASET waves.h5 Datasets/Direction\nWAVE_DISS_DATASET waves.h5 Datasets/Diss\n"
       "WAVE_RSTRESS_DATASET waves.h5 Datasets/Forcing\n",
       {"ERROR: Could not open file:", "waves.h5"}},
      // A day the month does not have is no date, not a day of the next month.
      {"STARTING_DATE_TIME 2001-02-31 00:00:00\n",
       {"ERROR: Invalid Card Specification:", "No such date: 2001-02-31 (month 2 of 2001 has 28 days)",
        "Card: STARTING_DATE_TIME, line 4 of"}},
      {"STARTING_DATE_TIME 2000-04-31 12:00:00\n", {"No such date: 2000-04-31 (month 4 of 2000 has 30 days)"}},
      {"STARTING_JDATE 20032\nSTARTING_JDATE_HOUR 99\n",
       {"ERROR: Invalid Card Specification:", "STARTING_JDATE_HOUR 99", "Allowed: 0 to 23"}},
      // A "/" that begins a value ends the values: a path from the root must be quoted.
      {"GRID_FILE /data/bay.cart\n",
       {"ERROR: Invalid Card Specification:", "GRID_FILE /data/bay.cart",
        "Missing Card Value: a value that begins with \"/\" must be quoted ('/data/bay.cart')"}},
      // Values a run cannot go on with: a density that is no water's, an over-relaxation
      // that diverges or never moves, a scheme the table does not hold.
      {"WATER_DENSITY 2000\n", {"ERROR: Invalid Card Specification:", "WATER_DENSITY 2000", "Allowed: 950 to 1250"}},
      {"WATER_DENSITY 990\n", {"ERROR: Invalid value of card WATER_DENSITY:", "Below the density of fresh water"}},
      // Physical constants and viscosities the flow cannot have.
      {"GRAVITY -9.81\n", {"ERROR: Invalid Card Specification:", "GRAVITY -9.81", "Allowed: 1 to 100", "line 4"}},
      {"WATER_VISCOSITY_KINEMATIC -1e-6\n",
       {"ERROR: Invalid Card Specification:", "Card value out of range: -1e-6", "Card: WATER_VISCOSITY_KINEMATIC"}},
      {"EDDY_VISCOSITY_CONSTANT -1\n",
       {"ERROR: Invalid Card Specification:", "Allowed: 0 or more", "Card: EDDY_VISCOSITY_CONSTANT"}},
      {"EDDY_VISCOSITY_MAX -5\n", {"ERROR: Invalid Card Specification:", "Card: EDDY_VISCOSITY_MAX"}},
      {"WATER_VISCOSITY_KINEMATIC 0\n", {"The kinematic viscosity of water must be above 0 m^2/s", "line 4"}},
      {"DRYING_DEPTH -0.1 m\n", {"ERROR: Invalid Card Specification:", "DRYING_DEPTH -0.1 m", "Allowed: 0 or more"}},
      {"WALL_FRICTION_FACTOR -1\n", {"ERROR: Invalid Card Specification:", "Card: WALL_FRICTION_FACTOR, line 4"}},
      {"WAVE_BOTTOM_FRICTION_COEFFICIENT -0.5\n",
       {"ERROR: Invalid Card Specification:", "Allowed: 0 or more", "Card: WAVE_BOTTOM_FRICTION_COEFFICIENT"}},
      {"ROLLER_EFFICIENCY_COEFFICIENT 5\n", {"ERROR: Invalid Card Specification:", "Allowed: 0 to 1"}},
      {"ROLLER_DISSIPATION_COEFFICIENT -0.1\n",
       {"ERROR: Invalid Card Specification:", "Card: ROLLER_DISSIPATION_COEFFICIENT"}},
      {"SOR_CONSTANT 2.5\n", {"ERROR: Invalid over-relaxation constant:", "above 0 and below 2", "Card: SOR_CONSTANT"}},
      {"SOR_CONSTANT -1\n", {"ERROR: Invalid over-relaxation constant:", "above 0 and below 2", "Card: SOR_CONSTANT"}},
      {"SUCCESSIVE_OVER_RELAXATION_CONSTANT 0\n",
       {"ERROR: Invalid over-relaxation constant:", "Card: SUCCESSIVE_OVER_RELAXATION_CONSTANT"}},
      {"ADVECTION_SCHEME BOGUS\n",
       {"ERROR: Invalid Card Specification: ADVECTION_SCHEME BOGUS", "Unknown advection scheme: BOGUS",
        "Schemes: NONE, UPWIND", "Card: ADVECTION_SCHEME, line 4"}},
      {"ADVECTION_SCHEME hlpa\n", {"Unknown advection scheme: hlpa", "HLPA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    const CaseRun run = run_bay_cards(c.cards, c.extra);
    EXPECT_EQ(run.r.status, 1) << run.r.out;
    for (const std::string& w : c.words) EXPECT_NE(run.r.out.find(w), std::string::npos) << w << "\n" << run.r.out;
    EXPECT_EQ(run.r.out.find("END OF SIMULATION"), std::string::npos) << run.r.out;
  }
}

// What a user's editor writes is read as meant: a temperature in degrees Fahrenheit
// with the degree sign in UTF-8 and a grid file from the root, quoted.
TEST(BadInput, a_degree_sign_and_a_quoted_path_from_the_root_are_taken) {
  const fs::path dir = scratch_dir("rootgrid");
  write_file(dir / "root.cart", BAY_CART);
  for (const std::string unit : {"\xC2\xB0" "F", "\xC2\xBA" "F", "\xB0" "F"}) {
    const CaseRun run = run_bay_cards("GRID_FILE '" + (dir / "root.cart").string() + "'\nWATER_TEMPERATURE 68 " + unit + "\n");
    EXPECT_EQ(run.r.status, 0) << run.r.out;
    EXPECT_NE(run.diag.find("    Temperature:                20.00 deg C\n"), std::string::npos) << run.diag;
  }
  fs::remove_all(dir);
}

// Cards the run reads but cannot act on, or whose value a rule of the set-up replaces,
// say so at set-up and the run goes on; the summary prints what the run uses.
TEST(BadInput, cards_without_effect_say_so_and_the_run_goes_on) {
  struct Case {
    std::string cards;
    std::vector<std::string> words;  // every one must stand in the output
  };
  const Case cases[] = {
      {"VOLUME_CORRECTION ON\n", {"WARNING: Card VOLUME_CORRECTION has no effect"}},
      {"SPIN_UP_ITERATIONS 5\n", {"WARNING: Card SPIN_UP_ITERATIONS has no effect"}},
      {"PREDICTOR_CORRECTOR ON\n", {"WARNING: Card PREDICTOR_CORRECTOR has no effect"}},
      {"MIN_DEPTH 0.1\n", {"WARNING: Card MIN_DEPTH has no effect", "its drying depth:   0.050 m"}},
      {"DRYING_DEPTH_TWO_CELL 0.3\n",
       {"WARNING: Cards DRYING_DEPTH_ONE_CELL and DRYING_DEPTH_TWO_CELL have no effect without NARROW_CHANNELS ON",
        "0.250 m and   0.100 m", "    Narrow Channels:            OFF"}},
      {"ADVECTION_SCHEME KOREN\n",
       {"WARNING: Advection scheme KOREN has no scheme of its own", "  The run uses UPWIND",
        "    Advection Scheme:           UPWIND"}},
      {"MATRIX_SOLVER ADI\n",
       {"WARNING: Matrix solver ADI solves no equation", "  Using matrix solver GMRES",
        "    Matrix Solver:              GMRES"}},
      {"RIPPLE_METHOD SOULSBY\nDUNE_ROUGHNESS_SCALE_FACTOR 2\n",
       {"WARNING: Bedform roughness cards have no effect:", "  RIPPLE_METHOD, DUNE_ROUGHNESS_SCALE_FACTOR"}},
      {"BOTTOM_ROUGHNESS_METHOD DYNAMIC\n",
       {"WARNING: Dynamic bottom friction: the bedform roughness predictors are not used",
        "    Bed Roughness Length:        1.000E-05 m", "    Bedform roughness predictors: not used"}},
      // No friction card: said once, with what the run uses.
      {"", {"WARNING: No bottom friction card", "  The bed roughness length is 1.000E-05 m in every cell"}},
      {"LINEAR_FRICTION_COEF_CONSTANT 0.0005\n", {"    Constant Linear Friction Coeff:  5.000E-04 1/s"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    const CaseRun run = run_bay_cards(c.cards);
    EXPECT_EQ(run.r.status, 0) << run.r.out;
    for (const std::string& w : c.words) EXPECT_NE(run.r.out.find(w), std::string::npos) << w << "\n" << run.r.out;
  }
  // A friction card leaves out the warning of none.
  const CaseRun manning = run_bay_cards("MANNINGS_N_CONSTANT 0.025\n");
  EXPECT_EQ(manning.r.out.find("No bottom friction card"), std::string::npos) << manning.r.out;
}

TEST(BadInput, a_run_of_zero_duration_warns_and_ends_normally) {
  const CaseRun run = run_bay_cards("DURATION_RUN 0\n");
  EXPECT_EQ(run.r.status, 0) << run.r.out;
  EXPECT_NE(run.r.out.find("WARNING: Simulation duration is zero on card: DURATION_RUN"), std::string::npos)
      << run.r.out;
  EXPECT_NE(run.diag.find("Simulation duration is zero on card: DURATION_RUN"), std::string::npos);
}

TEST(BadInput, broken_grid_files_stop_the_run_naming_the_file) {
  struct Case {
    const char* what;
    std::string name, text;
    std::vector<std::string> words;
  };
  const std::string nodes = "ND 1 0 0 1\nND 2 10 0 1\nND 3 0 10 1\nND 4 10 10 1\n";
  const Case cases[] = {
      {"empty mesh", "bay.2dm", "", {"ERROR: No elements in 2dm file", "bay.2dm"}},
      {"bytes that are no mesh", "bay.2dm", std::string("\x7f\x45\x4c\x46\x02\x01\x01\x00\x8b\x13", 10),
       {"ERROR: No elements in 2dm file", "bay.2dm"}},
      {"mesh without nodes", "bay.2dm", "MESH2D\nE3T 1 1 2 3 1\n", {"ERROR: No nodes in 2dm file", "bay.2dm"}},
      {"element short of a node", "bay.2dm", "MESH2D\nE3T 1 1 2 3 1\nE3T 2 2 4 1\n" + nodes,
       {"ERROR: Could not read element line of 2dm file", "Line: 3", "bay.2dm"}},
      {"element nodes clockwise", "bay.2dm", "MESH2D\nE3T 1 1 2 3 1\nE3T 2 2 3 4 1\n" + nodes,
       {"ERROR: Invalid mesh cell geometry", "Element:", "counter-clockwise", "bay.2dm"}},
      {"misspelt keyword in a cart file", "bay.cart", std::string(BAY_CART) + "GRID_ORIGN_X 5\n",
       {"ERROR: Unknown keyword in grid file: GRID_ORIGN_X", "bay.cart", "Line: 9"}},
      // Nodestrings that are no boundary of the mesh, named by their line and nodes.
      {"two elements of the same nodes", "bay.2dm", "MESH2D\nE3T 1 1 2 3 1\nE3T 2 2 4 3 1\nE3T 3 2 3 1 1\n" + nodes,
       {"ERROR: Element repeats the nodes of another element in 2dm file", "Element 3 has the nodes of element 1",
        "bay.2dm", "Line: 4"}},
      {"a hanging node", "bay.2dm",
       "MESH2D\nE4Q 1 1 2 5 4 1\nE4Q 2 4 5 7 6 1\nE4Q 3 2 3 8 7 1\nND 1 0 0 1\nND 2 10 0 1\nND 3 20 0 1\n"
       "ND 4 0 10 1\nND 5 10 10 1\nND 6 0 20 1\nND 7 10 20 1\nND 8 20 20 1\n",
       {"ERROR: Hanging node in 2dm file", "Node 5 lies on the side from node 7 to node 2 of element 3", "bay.2dm",
        "Line: 4"}},
      // A quadrilateral whose nodes cross (2 7 3 6 for 2 3 7 6): its sides are the
      // diagonals of the cell meant.
      {"quadrilateral whose sides cross", "bay.2dm",
       "MESH2D\nE4Q 1 1 2 6 5 1\nE4Q 2 2 7 3 6 1\nE4Q 3 3 4 8 7 1\nND 1 0 0 1\nND 2 10 0 1\nND 3 20 0 1\n"
       "ND 4 30 0 1\nND 5 0 10 1\nND 6 10 10 1\nND 7 20 10 1\nND 8 30 10 1\n",
       {"ERROR: Element sides cross in 2dm file",
        "Element 2: the side from node 2 to node 7 crosses the side from node 3 to node 6", "bay.2dm", "Line: 3"}},
      {"nodestring on an interior edge", "bay.2dm", "MESH2D\nE3T 1 1 2 3 1\nE3T 2 2 4 3 1\n" + nodes + "NS 2 -3\n",
       {"ERROR: Nodestring segment lies on an interior edge in 2dm file", "from node 2 to node 3", "bay.2dm",
        "Line: 8"}},
      {"nodestring across a cell", "bay.2dm", "MESH2D\nE4Q 1 1 2 4 3 1\n" + nodes + "NS 1 -4\n",
       {"ERROR: Nodestring segment is not a cell edge in 2dm file", "Nodestring 1, segment 1", "Line: 7"}},
      {"nodestring with a repeated node", "bay.2dm", "MESH2D\nE3T 1 1 2 3 1\nE3T 2 2 4 3 1\n" + nodes + "NS 1 2 2 -4\n",
       {"ERROR: Nodestring repeats a node in 2dm file", "segment 2 from node 2 to node 2", "Line: 8"}},
      // A cell of no size would leave the faces without length, named by no file.
      {"negative column size in a cart file", "bay.cart",
       "GRID_NUMBER_CELLS_X 2\nGRID_NUMBER_CELLS_Y 2\nGRID_RESOLUTION_X -10\nGRID_RESOLUTION_Y 10\n"
       "GRID_DEPTHS_BEGIN\n1 1\n1 1\nGRID_DEPTHS_END\n",
       {"ERROR: Problem reading grid resolution in x-direction", "Column 1: its size -10 m is not a finite number above 0",
        "bay.cart", "Line: 3"}},
      {"row of zero size in a cart file", "bay.cart",
       "GRID_NUMBER_CELLS_X 2\nGRID_NUMBER_CELLS_Y 2\nGRID_RESOLUTION_X 10\nGRID_RESOLUTION_Y_BEGIN\n10 0\n"
       "GRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n1 1\n1 1\nGRID_DEPTHS_END\n",
       {"ERROR: Problem reading grid resolution in y-direction", "Row 2: its size 0 m is not a finite number above 0",
        "bay.cart", "Line: 6"}},
      // A bed beyond the Earth's relief (some 9 km above to 11 km below datum) is a
      // typing slip: 1e9 m runs at a Courant number of 10^5, 1e25 m diverges naming no
      // file. Every grid reader refuses it naming file and line (or record).
      {"a cart depth of 1e9 m", "bay.cart",
       "GRID_NUMBER_CELLS_X 2\nGRID_NUMBER_CELLS_Y 2\nGRID_RESOLUTION_X 10\nGRID_RESOLUTION_Y 10\n"
       "GRID_DEPTHS_BEGIN\n1 1\n1 1e9\nGRID_DEPTHS_END\n",
       {"ERROR: Grid depth beyond the Earth's relief", "Depth: 1000000000 m", "Allowed: -9000 to 12000 m below datum",
        "bay.cart", "Line: 7"}},
      {"a cart depth of 2147483647 m", "bay.cart",
       "GRID_NUMBER_CELLS_X 2\nGRID_NUMBER_CELLS_Y 2\nGRID_RESOLUTION_X 10\nGRID_RESOLUTION_Y 10\n"
       "GRID_DEPTHS_BEGIN\n1 2147483647\n1 1\nGRID_DEPTHS_END\n",
       {"ERROR: Grid depth beyond the Earth's relief", "bay.cart", "Line: 6"}},
      {"a cart bed 1e30 m above datum", "bay.cart",
       "GRID_NUMBER_CELLS_X 2\nGRID_NUMBER_CELLS_Y 2\nGRID_RESOLUTION_X 10\nGRID_RESOLUTION_Y 10\n"
       "GRID_DEPTHS_BEGIN\n-1e30 1\n1 1\nGRID_DEPTHS_END\n",
       {"ERROR: Grid depth beyond the Earth's relief", "bay.cart", "Line: 6"}},
      {"a telescoping depth of 1e9 m", "bay.tel",
       "bay\n0 0 0 4\n1 5 5 10 10 3 0 2 0 0 0 0 0 1\n2 15 5 10 10 4 0 0 0 0 0 1 0 1\n"
       "3 5 15 10 10 0 0 4 0 1 0 0 0 1e9\n4 15 15 10 10 0 0 0 0 2 0 3 0 1\n",
       {"ERROR: Grid depth beyond the Earth's relief", "Depth: 1000000000 m", "bay.tel", "Record: 3"}},
      {"a mesh node 1e9 m deep", "bay.2dm",
       "MESH2D\nE3T 1 1 2 3 1\nE3T 2 2 4 3 1\nND 1 0 0 1\nND 2 10 0 1\nND 3 0 10 1\nND 4 10 10 1e9\n",
       {"ERROR: Grid depth beyond the Earth's relief", "Depth: 1000000000 m", "bay.2dm", "Line: 7"}},
      {"depth block longer than its count", "bay.cart",
       "GRID_NUMBER_CELLS_X 2\nGRID_NUMBER_CELLS_Y 2\nGRID_RESOLUTION_X 10\nGRID_RESOLUTION_Y 10\n"
       "GRID_DEPTHS_BEGIN\n1 1\n1 1 1\nGRID_DEPTHS_END\n",
       {"ERROR: Problem reading water depths", "More values than the count", "Line: 7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CaseRun run = run_bay_cards("GRID_FILE " + c.name + "\n", {{c.name, c.text}});
    EXPECT_EQ(run.r.status, 1) << run.r.out;
    for (const std::string& w : c.words) EXPECT_NE(run.r.out.find(w), std::string::npos) << w << "\n" << run.r.out;
  }
}

// A card file without a card GRID_FILE, beside no grid of the case's name, stops the run
// naming the card file, and a grid file the card names that is not there is named with
// the card's line; card and grid files whose lines end in carriage returns alone
// (old Mac files) are read line by line, as those of line feeds.
TEST(BadInput, a_card_file_without_a_grid_stops_naming_it_and_carriage_returns_alone_end_lines) {
  expect_stop(run_bay_cards("! the grid comes from no GRID_FILE card\n"),
              {"ERROR: The card file names no grid: it has no card GRID_FILE\n  File: ", "bay.tavcards\n",
               "  Nor is there a grid file of the case's name: ", "bay_grid.h5\n"});
  expect_stop(run_bay_cards("GRID_FILE lost_grid.h5\n"),
              {"ERROR: Could not find the grid file: ", "lost_grid.h5\n", "  Card: GRID_FILE, line 3 of ", "bay.tavcards"});
  struct Case {
    const char* what;
    std::string grid, text;
  };
  const Case cases[] = {
      {"a Cartesian grid", "bay.cart", BAY_CART},
      {"a mesh", "bay.2dm", "MESH2D\nE3T 1 1 2 3 1\nE3T 2 2 4 3 1\nND 1 0 0 1\nND 2 10 0 1\nND 3 0 10 1\nND 4 10 10 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = scratch_dir("cr_lines");
    std::string grid = c.text, cards = "! the bay\nGRID_FILE " + c.grid + "\nHYDRO_TIMESTEP 60\nDURATION_RUN 0.0166667\nEND_PARAMETERS\n";
    std::replace(grid.begin(), grid.end(), '\n', '\r');
    std::replace(cards.begin(), cards.end(), '\n', '\r');
    write_file(dir / c.grid, grid);
    write_file(dir / "bay.tavcards", cards);
    const ProcessResult r = run_tav({"bay.tavcards"}, dir);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(other_warning(r.out), std::string::npos) << r.out;
    expect_in_order(r.out, {"dt=  60.000", "Active Cells=" + std::string(c.grid == "bay.2dm" ? "2" : "4"),
                            "END OF SIMULATION"});
    fs::remove_all(dir);
  }
}

// A diagnostic file named on its card that is an input of the run (the card file, the
// grid, a forcing series named later) would get the run's lines at its end: the run
// stops naming it, its message in "TAV_DIAG.txt", and the input is left as it was.
TEST(BadInput, a_diagnostic_file_that_is_an_input_stops_the_run_and_leaves_the_input) {
  struct Case {
    std::string named, cards;
  };
  const Case cases[] = {
      {"bay.tavcards", "DIAGNOSTIC_FILE bay.tavcards\nNO_SUCH_CARD 1\n"},
      {"bay.cart", "DIAGNOSTIC_FILE bay.cart\nNO_SUCH_CARD 1\n"},
      {"pres.xys", "DIAGNOSTIC_FILE pres.xys\nPRESSURE_CURVE pres.xys\n"},
  };
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("diag_input");
    write_file(dir / "bay.cart", BAY_CART);
    write_file(dir / "pres.xys", "XYS 1 2 pressure\n0 101325\n6 100325\n");
    write_file(dir / "bay.tavcards",
               "GRID_FILE bay.cart\nHYDRO_TIMESTEP 60\nDURATION_RUN 0.0166667\n" + c.cards + "END_PARAMETERS\n");
    const std::string before = read_file(dir / c.named);
    const ProcessResult r = run_tav({"bay.tavcards"}, dir);
    EXPECT_EQ(r.status, 1) << c.named << "\n" << r.out;
    const std::string error = "ERROR: Diagnostic file is an input of this run:\n" + c.named + "\n";
    EXPECT_NE(r.out.find(error), std::string::npos) << c.named << "\n" << r.out;
    EXPECT_NE(read_file(dir / "TAV_DIAG.txt").find(error), std::string::npos) << c.named;
    EXPECT_EQ(read_file(dir / c.named), before) << c.named;
  }
}
