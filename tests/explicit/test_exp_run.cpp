// An explicit run through the program: its set-up up to the settings summary, then the
// stop before the time loop, which the model does not have yet.
#include <gtest/gtest.h>

#include "explicit/exp_test_grids.h"

namespace fs = std::filesystem;

namespace {

struct CaseRun {
  ProcessResult r;
  std::string diag;
};

// A case with the grid `grid_name` holding `grid` and the cards of an explicit run of
// 12 hours with a 2 s step before `cards`.
CaseRun run_case(const std::string& grid_name, const std::string& grid, const std::string& cards) {
  const fs::path dir = scratch_dir("exprun");
  write_file(dir / grid_name, grid);
  write_file(dir / "bay.tavcards", "GRID_FILE " + grid_name +
                                       "\nHYDRO_TIMESTEP 2\nSIMULATION_DURATION 12\nSOLUTION_SCHEME EXPLICIT\n" + cards);
  CaseRun run{run_tav({"bay.tavcards"}, dir), read_file(dir / "TAV_DIAG.txt")};
  fs::remove_all(dir);
  return run;
}

const std::string CART = cart_text(3, 2, 10.0f, {{1, 1, 1}, {1, 1, 1}});

}  // namespace

TEST(ExpRun, both_grid_kinds_print_their_summary_before_the_stop) {
  for (const auto& [name, grid] : {std::pair<std::string, std::string>{"bay.cart", CART}, {"bay.tel", TEL_TWELVE}}) {
    const CaseRun run = run_case(name, grid, "USE_MIXING_TERMS OFF\nEND_PARAMETERS\nSTRUCT_RM 2 1\n2\n");
    EXPECT_EQ(run.r.status, 1) << run.r.out;
    const std::size_t banner = run.diag.find("START OF SIMULATION");
    const std::size_t summary = run.diag.find(" * SETUP INFORMATION *\n");
    const std::size_t stop = run.diag.find("ERROR: The explicit solver is not available in this version of TAV");
    ASSERT_NE(banner, std::string::npos) << name << run.diag;
    ASSERT_NE(summary, std::string::npos) << name << run.diag;
    ASSERT_NE(stop, std::string::npos) << name << run.diag;
    EXPECT_LT(banner, summary);
    EXPECT_LT(summary, stop);
    EXPECT_NE(run.diag.find("  Solution scheme - EXPLICIT           Timestep               -  2.000 secs\n"),
              std::string::npos)
        << run.diag;
    EXPECT_NE(run.diag.find("Mixing                 - OFF\n"), std::string::npos);
    // The card pass runs to the end of the file and names the cards it does not know.
    EXPECT_NE(run.r.out.find(" WARNING: UNRECOGNIZED CARD: HYDRO_TIMESTEP\n"), std::string::npos) << run.r.out;
    EXPECT_NE(run.r.out.find(" Rubble Mound Structures (RM) Invoked\n"), std::string::npos);
    EXPECT_NE(run.r.out.find(name == "bay.cart" ? "using explicit cartesian grid solver"
                                                : "using explicit telescoping grid solver"),
              std::string::npos);
  }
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
