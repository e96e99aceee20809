// An explicit run through the program: its set-up, the output of its starting state and
// the end of a run without steps, and runs with steps on both grid kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "explicit/exp_test_grids.h"
#include "explicit/tav_flow_exp.h"
#include "output/out_fixtures.h"

namespace fs = std::filesystem;

namespace {

// A case with the grid `grid_name` holding `grid` and the cards of an explicit run of
// `hours` with a 2 s step before `cards`; `inspect` sees the case folder after the run.
CaseRun run_case(const std::string& grid_name, const std::string& grid, const std::string& cards,
                 const std::string& hours = "12", const std::function<void(const fs::path&)>& inspect = {}) {
  const fs::path dir = scratch_dir("exprun");
  write_file(dir / grid_name, grid);
  write_file(dir / "bay.tavcards", "GRID_FILE " + grid_name + "\nHYDRO_TIMESTEP 2\nSIMULATION_DURATION " + hours +
                                       "\nSOLUTION_SCHEME EXPLICIT\n" + cards);
  CaseRun run{run_tav({"bay.tavcards"}, dir), read_file(dir / "TAV_DIAG.txt")};
  if (inspect) inspect(dir);
  fs::remove_all(dir);
  return run;
}

// Output of the water level at the start and every hour.
const std::string WSE_OUTPUT = "TIME_LIST_1 1 0 12 1 hrs\nWSE_OUT_TIMES_LIST 1\n";

std::vector<double> sorted_numbers(const std::string& text) {
  std::vector<double> v = out_test::numbers(text);
  std::sort(v.begin(), v.end());
  return v;
}

const std::string CART = cart_text(3, 2, 10.0f, {{1, 1, 1}, {1, 1, 1}});

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
  return n;
}

}  // namespace

TEST(ExpRun, a_telescoping_grid_sets_up_writes_its_start_and_steps_to_its_end) {
  std::string wse_times;
  const CaseRun run =
      run_case("bay.tel", TEL_TWELVE, WSE_OUTPUT + "USE_MIXING_TERMS OFF\nEND_PARAMETERS\nSTRUCT_RM 2 1\n2\n", "1",
               [&](const fs::path& dir) {
                 if (!fs::exists(dir / "bay_sol.h5") || h5py_python().empty()) return;
                 wse_times = out_test::h5_dataset(dir / "bay_sol.h5", "Simulation/Water_Elevation").at("times");
               });
  EXPECT_EQ(run.r.status, 0) << run.r.out;
  EXPECT_NE(run.diag.find("  Solution scheme - EXPLICIT           Timestep               -  2.000 secs\n"),
            std::string::npos)
      << run.diag;
  EXPECT_NE(run.diag.find("Mixing                 - OFF\n"), std::string::npos);
  // The card pass runs to the end of the file; the cards of the shared readers are
  // not named.
  EXPECT_EQ(run.r.out.find("UNRECOGNIZED CARD"), std::string::npos) << run.r.out;
  EXPECT_NE(run.r.out.find(" Rubble Mound Structures (RM) Invoked\n"), std::string::npos);
  // The tables follow the summary: the set-up correction switch and the mound faces
  // of cells 1 and 2 (full-grid ids); the steps follow and the run ends.
  expect_in_order(run.r.out, {" * SETUP INFORMATION *", " WABC =  F\n", " noptset =            2\n",
                              " Structures - U face mod = ", " SRM - u faces:\n", " time steps\n"});
  expect_in_order(run.diag, {"START OF SIMULATION", " * SETUP INFORMATION *", "END OF SIMULATION"});
  EXPECT_EQ(run.diag.find("not available"), std::string::npos);
  // The starting state and the hour.
  if (!h5py_python().empty()) {
    EXPECT_EQ(out_test::numbers(wse_times), (std::vector<double>{0.0, 1.0})) << wse_times;
  }
  EXPECT_NE(run.r.out.find("using explicit telescoping grid solver"), std::string::npos);
  // The same case on a Cartesian grid runs to its end.
  const CaseRun cart = run_case("bay.cart", CART, "USE_MIXING_TERMS OFF\nEND_PARAMETERS\nSTRUCT_RM 2 1\n2\n", "1");
  EXPECT_EQ(cart.r.status, 0) << cart.r.out;
  EXPECT_NE(cart.r.out.find("using explicit cartesian grid solver"), std::string::npos);
  expect_in_order(cart.diag, {" * SETUP INFORMATION *", "END OF SIMULATION"});
  EXPECT_EQ(cart.diag.find("not available"), std::string::npos);
}

// Explicit cards before "END_PARAMETERS", among them a rubble-mound list whose cells run
// on over the next line, with a misspelt shared card and a misspelt card right after
// the list: each misspelt card is named once in the diagnostic file and once more by
// the explicit pass on the screen; no explicit card and no line of the list is named.
TEST(ExpRun, the_diagnostic_file_names_only_cards_no_reader_knows) {
  const CaseRun run = run_case("bay.cart", CART,
                               "BOUND_ADVECTION_EXTRAP_COEFFIC 0.5\nMANNINGS_N_CONSTNT 0.02\nRF_FRAC_RO 0.5\n"
                               "STRUCT_RM 2 1\n2\nNO_SUCH_CARD 3\nSTRUCT_RM_POR 0.4\nUSE_MIXING_TERMS OFF\n"
                               "END_PARAMETERS\nAFTER_THE_END 1\n",
                               "0");
  EXPECT_EQ(run.r.status, 0) << run.r.out;
  for (const char* card : {"MANNINGS_N_CONSTNT", "NO_SUCH_CARD"}) {
    EXPECT_EQ(occurrences(run.diag, std::string("\n") + card + " not found\n"), 1u) << card << "\n" << run.diag;
    EXPECT_EQ(occurrences(run.r.out, std::string(" WARNING: UNRECOGNIZED CARD: ") + card + "\n"), 1u) << run.r.out;
  }
  // Two lines name cards in the diagnostic file, the two above.
  EXPECT_EQ(occurrences(run.diag, " not found\n"), 2u) << run.diag;
  EXPECT_EQ(occurrences(run.r.out, " not found\n"), 2u) << run.r.out;
  // A card after "END_PARAMETERS" is the explicit pass's alone: on the screen only.
  EXPECT_EQ(occurrences(run.r.out, " WARNING: UNRECOGNIZED CARD: AFTER_THE_END\n"), 1u) << run.r.out;
  EXPECT_EQ(occurrences(run.r.out, "UNRECOGNIZED CARD"), 3u) << run.r.out;
  // The explicit cards were read: the mounds of cells 1 and 2 and the settings.
  EXPECT_NE(run.r.out.find(" Rubble Mound Structures (RM) Invoked\n"), std::string::npos) << run.r.out;
  EXPECT_NE(run.diag.find("Mixing                 - OFF\n"), std::string::npos) << run.diag;
  EXPECT_NE(run.diag.find("Advection Extrap Coeff -    0.500"), std::string::npos) << run.diag;
}

TEST(ExpRun, faulty_explicit_cards_stop_the_run_before_the_summary) {
  struct Case {
    const char* cards;
    const char* message;
  };
  const Case cases[] = {{"RF_FRAC_RO 1.5\n", "ERROR: RF_FRAC_RO 0 <= and <= 1.0"},
                        {"RF_FRAC_RO -0.5\n", "ERROR: RF_FRAC_RO 0 <= and <= 1.0"},
                        {"MODIFY_BC_VARIABLE no_such_file.txt\n",
                         "ERROR: Water-level modification file not found: no_such_file.txt"}};
  for (const Case& c : cases) {
    const CaseRun run = run_case("bay.cart", CART, c.cards);
    EXPECT_EQ(run.r.status, 1) << run.r.out;
    EXPECT_NE(run.r.out.find(c.message), std::string::npos) << run.r.out;
    EXPECT_NE(run.diag.find(c.message), std::string::npos) << run.diag;
    EXPECT_EQ(run.diag.find("SETUP INFORMATION"), std::string::npos);
  }
}

TEST(ExpRun, a_single_size_formulation_without_sediment_transport_stops) {
  const CaseRun run = run_case("bay.cart", CART, "SED_TRAN_FORMULATION WATANABE\n");
  EXPECT_EQ(run.r.status, 1);
  EXPECT_NE(run.diag.find("ERROR: A single-size sediment formulation needs sediment transport on"), std::string::npos)
      << run.r.out;
}

TEST(ExpRun, a_telescoping_grid_the_scheme_cannot_carry_stops_the_set_up) {
  const CaseRun run = run_case("bay.tel", TEL_SIZE_JUMP, "");
  EXPECT_EQ(run.r.status, 1) << run.r.out;
  expect_in_order(run.diag, {"ERROR: The telescoping grid has faces whose cross-advection stencil is incomplete",
                             "  cell 1 (20 x 20 m) and cell 2 (20 x 30 m) north of it\n"});
  EXPECT_EQ(run.diag.find("SETUP INFORMATION"), std::string::npos);
  EXPECT_EQ(run.diag.find("not available"), std::string::npos);
}

TEST(ExpRun, a_run_without_steps_writes_its_starting_state_and_ends) {
  // One cell of the Cartesian grid lies 1 m above the datum: it starts with a film of
  // 0.9 x 0.05 m, dry, and the output of the start shows it dry (-999), as the level
  // update's wet flags show it in every later output; the others at 0 m. The
  // telescoping fixture is 1 m deep everywhere.
  const std::string high = cart_text(3, 2, 10.0f, {{1, 1, -1}, {1, 1, 1}});
  struct Case {
    std::string grid_name, grid;
    std::vector<double> levels;
  };
  const Case cases[] = {{"bay.cart", high, {-999, 0, 0, 0, 0, 0}},
                        {"bay.tel", TEL_TWELVE, std::vector<double>(12, 0.0)}};
  for (const Case& c : cases) {
    out_test::H5View wse;
    const CaseRun run = run_case(c.grid_name, c.grid, WSE_OUTPUT + "MIN_DEPTH 0.05\n", "0", [&](const fs::path& dir) {
      ASSERT_TRUE(fs::exists(dir / "bay_sol.h5")) << c.grid_name;
      if (!h5py_python().empty()) wse = out_test::h5_dataset(dir / "bay_sol.h5", "Simulation/Water_Elevation");
    });
    EXPECT_EQ(run.r.status, 0) << run.r.out;
    expect_in_order(run.diag, {"START OF SIMULATION", " * SETUP INFORMATION *", "END OF SIMULATION"});
    EXPECT_EQ(run.r.out.find("ERROR"), std::string::npos) << run.r.out;
    OUT_NEED_H5PY();
    EXPECT_EQ(wse.at("times"), "0.0") << c.grid_name;
    const std::vector<double> levels = sorted_numbers(wse.at("values1"));
    ASSERT_EQ(levels.size(), c.levels.size()) << c.grid_name;
    for (std::size_t k = 0; k < levels.size(); ++k) EXPECT_NEAR(levels[k], c.levels[k], 1e-6) << c.grid_name;
  }
  // A mesh has no explicit driver: refused before the set-up, nothing written.
  const CaseRun mesh = run_case("bay.2dm", "MESH2D\n", WSE_OUTPUT, "0", [](const fs::path& dir) {
    EXPECT_FALSE(fs::exists(dir / "bay_sol.h5"));
  });
  EXPECT_EQ(mesh.r.status, 1);
  expect_in_order(mesh.r.out, {" igridtype =            2\n", "ERROR: Grid Type not supported by the explicit solver\n",
                               "Program terminated\n"});
  EXPECT_EQ(mesh.r.out.find("START OF SIMULATION"), std::string::npos);
}

TEST(ExpRun, settings_the_explicit_loop_leaves_out_are_warned_of) {
  const std::string wind = "WIND_INPUT_CURVE wind.tsd\nWIND_REFERENCE_FRAME LAGRANGIAN\n";
  const CaseRun run = run_case("bay.cart", CART, "FLOW_STATISTICS 0.0 6.0 1.0 hrs\n", "0");
  EXPECT_EQ(run.r.status, 0) << run.r.out;
  EXPECT_NE(run.diag.find("WARNING: The explicit solver computes no simulation statistics"), std::string::npos)
      << run.r.out;
  // (A zero-duration run refuses hot-start output, and temperature needs its heat-flux
  // records to be set up: their warnings are shown in-process.)
  {
    CapturedMessages cap;
    Model m;
    m.hot.HOTOUT = true;
    EXP_UNSUPPORTED_WARNINGS(m);
    EXPECT_NE(cap.screen().find("WARNING: The explicit solver writes no hot-start files"), std::string::npos)
        << cap.screen();
  }

  // A wind curve in the Lagrangian frame: the plain frame instead, the run goes on.
  const fs::path dir = scratch_dir("exprun_wind");
  write_file(dir / "bay.cart", CART);
  write_file(dir / "wind.tsd",
             "TIME_SERIES\n\"west wind\" \"m/s\" 3 2 \"01/01/2000 00:00:00\"\n0 10 270\n172800 10 270\n");
  write_file(dir / "bay.tavcards",
             "GRID_FILE bay.cart\nHYDRO_TIMESTEP 2\nSIMULATION_DURATION 0\nSOLUTION_SCHEME EXPLICIT\n" + wind);
  const ProcessResult w = run_tav({"bay.tavcards"}, dir);
  fs::remove_all(dir);
  EXPECT_EQ(w.status, 0) << w.out;
  expect_in_order(w.out, {"WARNING: The explicit solver has no Lagrangian wind frame\n",
                          "  The wind stress is taken in the Eulerian frame\n", "END OF SIMULATION"});

  // A single-size formulation on a telescoping grid: the formulation is refused, by
  // name, when the set-up ends, and nothing claims that another step runs in its place;
  // the multiple-size step itself is not refused.
  const CaseRun tel = run_case("bay.tel", TEL_TWELVE,
                               "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2 mm\nSED_TRAN_FORMULATION WATANABE\n");
  EXPECT_EQ(tel.r.status, 1);
  expect_in_order(tel.r.out, {" * SETUP INFORMATION *",
                              "ERROR: The explicit step of these inputs is not available in this version of TAV:\n",
                              "  Sediment formulation WATANABE (SED_TRAN_FORMULATION)\n"});
  EXPECT_EQ(tel.r.out.find("runs instead"), std::string::npos) << tel.r.out;
  EXPECT_EQ(tel.r.out.find("(CALC_SEDIMENT_TRANSPORT)"), std::string::npos) << tel.r.out;
  // Without one, a telescoping run with sediment transport steps to its end.
  const CaseRun multi = run_case("bay.tel", TEL_TWELVE, "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2 mm\n", "0.05");
  EXPECT_EQ(multi.r.status, 0) << multi.r.out;
  expect_in_order(multi.r.out, {" * SETUP INFORMATION *", "END OF SIMULATION"});
}

// The explicit loop has no temperature step: a run with the temperature cards warns,
// says so in its summary, needs no heat records and writes no temperature, rather than
// the initial field at every output time.
TEST(ExpRun, temperature_cards_give_no_temperature_output) {
  const fs::path dir = scratch_dir("exprun_heat");
  write_file(dir / "bay.cart", CART);
  write_file(dir / "bay.tavcards",
             "TAV_VERSION 5\nGRID_FILE bay.cart\nHYDRO_TIMESTEP 2\nSIMULATION_DURATION 0.05\nSOLUTION_SCHEME EXPLICIT\n"
             "CALC_HEAT ON\nWATER_HEAT 12 c\nTIME_LIST_1 1 0 0.05 0.025 hrs\nWSE_OUT_TIMES_LIST 1\n"
             "HEAT_OUT_TIMES_LIST 1\nGLOBAL_TECPLOT_FILES ON\n");
  const ProcessResult r = run_tav({"bay.tavcards"}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  expect_in_order(r.out, {"WARNING: The explicit solver computes no water temperature\n",
                          "  The temperature cards are ignored\n", "Temperature Transfer:      OFF\n",
                          "END OF SIMULATION"});
  EXPECT_EQ(occurrences(r.out, "computes no water temperature"), 1u) << r.out;
  EXPECT_EQ(r.out.find("Temperature File:"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(dir / "bay_wse.h5"));
  EXPECT_FALSE(fs::exists(dir / "bay_temp.h5"));
  ASSERT_TRUE(fs::exists(dir / "bay_tecplot.his"));
  EXPECT_EQ(read_file(dir / "bay_tecplot.his").find("temperature"), std::string::npos);
  fs::remove_all(dir);
}

TEST(ExpRun, save_point_files_get_their_end_lines) {
  std::string eta;
  const CaseRun run = run_case("bay.cart", CART, "SAVE_POINT P1 0 15.0 5.0 FLOW\nHYDRO_OUTPUT_INTERVAL 3600 sec\n", "0",
                               [&](const fs::path& dir) {
                                 if (fs::exists(dir / "bay_eta.sp")) eta = read_file(dir / "bay_eta.sp");
                               });
  EXPECT_EQ(run.r.status, 0) << run.r.out;
  ASSERT_FALSE(eta.empty()) << run.r.out;
  // The record of the starting state, then the end line.
  EXPECT_TRUE(eta.ends_with("\nSCALAR_TS_END\n")) << eta;
}

// Cards an explicit run takes before "END_PARAMETERS" as the explicit step has them:
// "ADVECTION_SCHEME NONE" turns the advection off in the summary as in the step, and the
// single-size formulation "A-D" runs (the implicit step alone refuses it).
TEST(ExpRun, cards_before_the_end_of_the_parameters_act_as_the_explicit_step_has_them) {
  const std::string sand = "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.3 mm\nSED_TRAN_FORMULATION A-D\n";
  const CaseRun none = run_case("bay.cart", CART, "ADVECTION_SCHEME NONE\nEND_PARAMETERS\n", "0.01");
  EXPECT_EQ(none.r.status, 0) << none.r.out;
  EXPECT_NE(none.diag.find("  Advection       - OFF"), std::string::npos) << none.diag;
  const CaseRun ad = run_case("bay.cart", CART, sand + "END_PARAMETERS\n", "0.01");
  EXPECT_EQ(ad.r.status, 0) << ad.r.out;
  EXPECT_EQ(ad.r.out.find("inline model"), std::string::npos) << ad.r.out;
  EXPECT_NE(ad.r.out.find(" isedform =            3\n"), std::string::npos) << ad.r.out;
  const fs::path dir = scratch_dir("expad");
  write_file(dir / "bay.cart", CART);
  write_file(dir / "bay.tavcards", "GRID_FILE bay.cart\nHYDRO_TIMESTEP 2\nSIMULATION_DURATION 0.01\n" + sand +
                                       "END_PARAMETERS\n");
  const ProcessResult imp = run_tav({"bay.tavcards"}, dir);
  EXPECT_EQ(imp.status, 1) << imp.out;
  EXPECT_NE(imp.out.find("A-D model is currently not supported in the inline model"), std::string::npos) << imp.out;
  fs::remove_all(dir);
}

// The summaries of an explicit run say what its step does: a single-size formulation
// names its own model and formula; the sediment and bed steps stand at the intervals
// of the explicit cards, and the hydrodynamic summary claims no one time step for all;
// the sediment step is explicit, with no matrix solver, temporal scheme or iterations,
// its concentrations advected upwind; no gradient is limited. A single-size formulation
// takes up sediment by its own formula: the summary holds no adaptation, inflow
// condition, mixing or total-load correction of the sediment cards, which it reads
// none of; the multiple-size step reads them, and its adaptation length stands readable
// whatever its size.
TEST(ExpRun, the_summaries_say_what_the_explicit_step_does) {
  const std::string sand = "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.3 mm\n";
  const std::string intervals = "SED_TRAN_CALC_INTERVAL 30\nMORPH_UPDATE_INTERVAL 60\n";
  const auto model = [](const std::string& name, const std::string& formula) {
    return "  Transport Model:              " + name + "\n  Transport Capacity Formula:   " + formula + "\n";
  };
  const auto timing = [](const std::string& transport, const std::string& bed) {
    return "    Transport Time Step:       " + transport + " sec\n    Morphologic Time Step:     " + bed + " sec\n";
  };
  const std::string numerics = "  Numerical Methods\n    Solution Scheme:            EXPLICIT\n";
  const std::string upwind = "    Advection Scheme:           UPWIND\n";
  struct Case {
    const char* what;
    std::string cards;
    std::vector<std::string> present, absent;
    bool single_size = true;
  };
  const std::string uptake = "ADAPTATION_LENGTH_TOTAL 1000\nSEDIMENT_INFLOW_BC CLEAR_WATER\n";
  const Case cases[] = {
      {"Watanabe",
       sand + "SED_TRAN_FORMULATION WATANABE\n" + intervals,
       {model("EXNER", "WATANABE"), timing("   30.00", "   60.00"), numerics + " \n"},
       {"Advection Scheme:"}},
      // The sediment cards read this word as the Van Rijn formula of the implicit step.
      {"Lund-VORK",
       sand + "SED_TRAN_FORMULATION LUND_VORK\n" + intervals + uptake,
       {model("EXNER", "LUND-VORK"), timing("   30.00", "   60.00"), numerics + " \n"},
       {"VAN_RIJN", "Advection Scheme:"}},
      // The capacity limit of the multiple-size step has no part in a single-size one.
      {"A-D",
       sand + "SED_TRAN_FORMULATION A-D\n" + intervals + uptake,
       {model("A-D", "LUND-VORK"), numerics + upwind},
       {"Max Total-load Conc. Capacity"}},
      // Without a morphology interval the bed moves every step.
      {"cohesive",
       sand + "COHESIVE_E 2e-6\nSED_TRAN_CALC_INTERVAL 30\n",
       {model("COHESIVE", "NONE"), timing("   30.00", "    2.00"), numerics + upwind},
       {"LUND-VORK", "Max Total-load Conc. Capacity"}},
      // The multiple-size step runs at the first multiple of the 2 s step that reaches
      // 7 s and moves the bed with it; it takes the bed slope with the derivative scheme.
      {"multiple sizes",
       sand + "SED_TRAN_CALC_INTERVAL 7\n" + uptake,
       {"  Transport Model:              NET\n  Max Total-load Conc. Capacity:   200.00 kg/m^3\n"
        "  Transport Capacity Formula:   LUND-VORK\n",
        timing("    8.00", "    8.00"),
        numerics + upwind + "    Spatial Derivative Scheme:  CBGG\n",
        "    Adaptation length:         1000.00 m\n", "  Inflow Condition:             CLEAR_WATER\n"},
       {"Adaptation length:         *"},
       false},
      {"a slope limiter",
       "SLOPE_LIMITER MINMOD\n",
       {"WARNING: The explicit solver limits no gradients\n  The slope limiter MINMOD of SLOPE_LIMITER is ignored\n",
        "    Slope Limiter:              NONE\n"},
       {"Slope Limiter:              MINMOD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CaseRun run = run_case("bay.cart", CART, c.cards + "END_PARAMETERS\n", "0");
    ASSERT_EQ(run.r.status, 0) << run.r.out;
    for (const std::string& p : c.present) EXPECT_NE(run.r.out.find(p), std::string::npos) << p << "\n" << run.r.out;
    std::vector<std::string> absent = c.absent;
    for (const char* a : {"Same time step", "Matrix Solver", "Temporal Scheme", "Maximum transport iterations"})
      absent.push_back(a);
    if (c.single_size)
      for (const char* a : {"Adaptation", "Inflow Condition", "Inflow Loading Factor", "Schmidt Number",
                            "Mixing Coefficient", "Total Load Correction", "Concentration profile"})
        absent.push_back(a);
    for (const std::string& a : absent) EXPECT_EQ(run.r.out.find(a), std::string::npos) << a << "\n" << run.r.out;
    // The screen and the diagnostic file hold the same summary.
    for (const std::string& p : c.present) EXPECT_NE(run.diag.find(p), std::string::npos) << p;
  }
}
