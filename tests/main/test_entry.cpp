#include <gtest/gtest.h>

#include <cfloat>

#include "main/tav_main.h"
#include "support/test_support.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <pmmintrin.h>
#include <xmmintrin.h>
#endif

namespace fs = std::filesystem;

namespace {

// Runs the program on one card file in a fresh case directory. The set-up reads a
// grid, so the case has a small "bay.cart", named first when the cards name no grid,
// and a wave simulation file that places its grid and names none of its inputs.
CaseRun run_case(const std::string& cards, const std::vector<std::string>& extra_args = {}) {
  const fs::path dir = scratch_dir("entry");
  write_file(dir / "bay.cart",
             "GRID_NUMBER_CELLS_X 2\nGRID_NUMBER_CELLS_Y 2\nGRID_RESOLUTION_X 10\nGRID_RESOLUTION_Y 10\n"
             "GRID_DEPTHS_BEGIN\n1 1\n1 1\nGRID_DEPTHS_END\n");
  const bool names_grid = cards.find("GRID_FILE") != std::string::npos;
  write_file(dir / "bay.tavcards", std::string(names_grid ? "" : "GRID_FILE bay.cart\n") + "HYDRO_TIMESTEP 60\n" + cards);
  write_file(dir / "bay.sim", "sim       0.0 0.0 0.0\n");
  std::vector<std::string> args{"bay.tavcards"};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  CaseRun run{run_tav(args, dir), read_file(dir / "TAV_DIAG.txt")};
  fs::remove_all(dir);
  return run;
}

}  // namespace

TEST(Entry, an_implicit_run_reads_its_cards_and_reports_the_unknown_ones) {
  const CaseRun run = run_case(
      "TAV_VERSION 4.5\n"
      "! a comment\n"
      "TEMPORAL_WAVE_INTERPOLATION OFF\n"
      "WAVE_WATER_LEVEL 3\n"
      "WAVE_STRESS_SMOOTH_ITER 2\n"
      "DEBUG_MODE ON\n"
      "NO_SUCH_CARD 1\n"
      "solution_scheme IMPLICIT\n"
      "END_PARAMETERS\n"
      "AFTER_THE_END 1\n");
  EXPECT_EQ(run.r.status, 0) << run.r.out;
  EXPECT_NE(run.r.out.find("\nNO_SUCH_CARD not found\nsolution_scheme not found\n"), std::string::npos) << run.r.out;
  EXPECT_EQ(run.r.out.find("INTERPOLATION not found"), std::string::npos);
  EXPECT_EQ(run.r.out.find("WAVE_WATER_LEVEL not found"), std::string::npos);
  EXPECT_EQ(run.r.out.find("SMOOTH_ITER not found"), std::string::npos);
  EXPECT_EQ(run.r.out.find("AFTER_THE_END"), std::string::npos);
  EXPECT_NE(run.diag.find("NO_SUCH_CARD not found\n"), std::string::npos);
  EXPECT_NE(run.diag.find("Input Version:                  4.50\n"), std::string::npos);
  EXPECT_NE(run.diag.find("Debug Mode:                     ON"), std::string::npos);
  EXPECT_NE(run.r.out.find(" solution scheme option nfsch =            0\n"), std::string::npos);
  EXPECT_EQ(run.r.out.find("determnining"), std::string::npos);
}

TEST(Entry, the_semi_implicit_keyword_is_reported_and_runs_the_implicit_solver) {
  const CaseRun run = run_case("SOLUTION_SCHEME SEMI-IMPLICIT\n");
  EXPECT_EQ(run.r.status, 0) << run.r.out;
  EXPECT_NE(run.r.out.find(" error in determnining flow mode (EXP or IMP)\n"
                           " solution scheme option nfsch =            2\n"
                           " Setting Module Defaults\n"),
            std::string::npos)
      << run.r.out;
}

TEST(Entry, runs_the_model_cannot_make_stop_with_an_error) {
  const CaseRun explicit_run = run_case("SOLUTION_SCHEME EXPLICIT\nSIMULATION_DURATION 1\n");
  // The explicit run on a Cartesian grid is set up and steps to its end.
  EXPECT_EQ(explicit_run.r.status, 0) << explicit_run.r.out;
  const std::size_t entry = explicit_run.r.out.find(" igridtype =            0\n      using explicit cartesian grid solver\n");
  const std::size_t summary = explicit_run.r.out.find(" * SETUP INFORMATION *\n");
  const std::size_t end = explicit_run.r.out.find("END OF SIMULATION");
  EXPECT_NE(entry, std::string::npos) << explicit_run.r.out;
  EXPECT_NE(end, std::string::npos) << explicit_run.r.out;
  EXPECT_LT(entry, summary);
  EXPECT_LT(summary, end);
  const CaseRun mesh_run = run_case("SOLUTION_SCHEME EXPLICIT\nGRID_FILE bay.2dm\n");
  EXPECT_EQ(mesh_run.r.status, 1);
  EXPECT_NE(mesh_run.r.out.find("\nERROR: Grid Type not supported by the explicit solver\nProgram terminated\n"),
            std::string::npos)
      << mesh_run.r.out;

}

// Every pass over the cards reads the cards the card loop reads, whatever the length of
// the file: the explicit channel with a thousand comment lines before its scheme card
// runs the explicit solver to its end, and a wave simulation file named after them
// couples the run (which then starts with a wave run and stops on the simulation
// file's missing inputs).
TEST(Entry, the_cards_of_a_long_file_reach_every_pass) {
  std::string notes;
  for (int k = 0; k < 1000; ++k) notes += "! note " + std::to_string(k) + "\n";
  const fs::path dir = copy_example("explicit_channel", "explicit_channel",
                                    {{"DURATION_RUN", "0.05 hrs"}, {"TIME_LIST_1", "1 0.0 0.05 0.05 hrs"}}, "long");
  const fs::path file = dir / "explicit_channel.tavcards";
  std::string text = read_file(file);
  text.insert(text.find("SOLUTION_SCHEME"), notes);
  write_file(file, text);
  const ProcessResult r = run_tav({"explicit_channel.tavcards"}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  expect_in_order(r.out, {" solution scheme option nfsch =            1\n", "      using explicit cartesian grid solver\n",
                          "END OF SIMULATION"});

  const CaseRun coupled = run_case(notes + "TAV_WAVE_SIM_FILE bay.sim\n");
  EXPECT_EQ(coupled.r.status, 1) << coupled.r.out;
  EXPECT_NE(coupled.diag.find("Steering Interval:"), std::string::npos) << coupled.diag;
  EXPECT_NE(coupled.r.out.find("ERROR: Could not find file: "), std::string::npos) << coupled.r.out;
}

// The lines of a block are not cards of the run: an explicit Cartesian channel nested
// in a bay whose parent sub-block names the bay's telescoping grid runs the Cartesian
// explicit solver to its end.
TEST(Entry, a_parent_grid_named_in_a_boundary_block_is_not_the_run_grid) {
  const fs::path dir = copy_example("nested_channel", "bay", {{"DURATION_RUN", "0.5"}, {"TIME_LIST_1", "1 0 0.5 0.25"}},
                                    "parent_grid");
  ASSERT_EQ(run_tav({"bay.tavcards"}, dir).status, 0);
  const fs::path file = dir / "channel.tavcards";
  std::string text = read_file(file);
  text.insert(text.find("GRID_FILE channel.cart"), "SOLUTION_SCHEME EXPLICIT\n");
  text.insert(text.find("  CONTROL_FILE bay.tavcards"), "  GRID_FILE bay.tel\n");
  text.replace(text.find("HYDRO_TIMESTEP 60.0"), 19, "HYDRO_TIMESTEP 2.0");
  text.replace(text.find("DURATION_RUN 4.0"), 16, "DURATION_RUN 0.1");
  write_file(file, text);
  const ProcessResult r = run_tav({"channel.tavcards"}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  expect_in_order(r.out, {" solution scheme option nfsch =            1\n igridtype =            0\n",
                          "      using explicit cartesian grid solver\n", "END OF SIMULATION"});
}

TEST(Entry, a_wave_simulation_file_alone_runs_the_wave_model_between_the_banners) {
  // A simulation file that names no files gives the default names, which the wave run
  // does not find: it stops naming the first one and the simulation file.
  const fs::path dir = scratch_dir("wavealone");
  write_file(dir / "bay.sim", "sim       0.0 0.0 0.0\n");
  const ProcessResult wave = run_tav({"bay.sim"}, dir);
  EXPECT_EQ(wave.status, 1);
  EXPECT_NE(wave.out.find("START OF SIMULATION"), std::string::npos) << wave.out;
  EXPECT_NE(wave.out.find(" TAV-Wave V-3.2, last update 15 May 2014\n"), std::string::npos) << wave.out;
  EXPECT_NE(wave.out.find("ERROR: Could not find file: options.std\n"
                          "  The simulation file names no option file (no OPTS line): the default name is taken\n"
                          "  File: bay.sim\n"),
            std::string::npos)
      << wave.out;
  EXPECT_EQ(wave.out.find("solution scheme option"), std::string::npos);
  const std::string diag = read_file(dir / "TAV_DIAG.txt");
  EXPECT_NE(diag.find("TAV2D, Version"), std::string::npos);
  EXPECT_NE(diag.find("ERROR: Could not find file: options.std"), std::string::npos);
  fs::remove_all(dir);
}

TEST(Entry, a_coupled_run_prints_the_coupling_in_its_summary_and_starts_with_a_wave_run) {
  const CaseRun run = run_case("GRID_FILE bay.cart\n", {"bay.sim", "1.5", "1", "0", "0"});
  // The coupling starts with the first wave run, which stops on a simulation file
  // whose inputs are not there.
  EXPECT_EQ(run.r.status, 1) << run.r.out;
  EXPECT_NE(run.r.out.find("ERROR: Could not find file: "), std::string::npos) << run.r.out;
  EXPECT_NE(run.diag.find("Steering Interval:              1.500 hrs\n"), std::string::npos) << run.diag;
  EXPECT_NE(run.diag.find("    Bed Elevation: \n      zb(wave_grid) = zb(wave_grid)\n"), std::string::npos);
}

#if defined(__SSE__) || defined(__x86_64__)
TEST(Entry, denormal_results_flush_to_zero) {
  const unsigned int saved = _mm_getcsr();
  volatile float tiny = FLT_MIN;
  volatile float half = 0.5f;
  EXPECT_GT(tiny * half, 0.0f);  // a denormal without the flush
  set_flush_to_zero();
  EXPECT_EQ(tiny * half, 0.0f);
  _mm_setcsr(saved);
}
#endif
