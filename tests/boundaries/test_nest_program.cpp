// Nested and tidal-database strings through the program: a nested string on a parent of
// this model is set up and reads its parent's solution from the first step, and every
// refusal of the set-up exits with status 1 and its message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "boundaries/nest_fixtures.h"

namespace {

using namespace nest_test;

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
  std::size_t at = 0;
  for (const std::string& t : texts) {
    const std::size_t p = r.out.find(t, at);
    EXPECT_NE(p, std::string::npos) << what << ": missing \"" << t << "\"\n" << r.out;
    if (p != std::string::npos) at = p;
  }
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
      {"another projection", std::string(PARENT_CARDS) + UTM18, DATE + UTM17,
       {"ERROR: Parent simulation in another horizontal projection than the grid", "  Parent: NAD83, UTM, zone 18",
        "  Grid:   NAD83, UTM, zone 17"}},
      {"no cell inside", undated + "GRID_ORIGIN_X 90000\n" + DATE, DATE,
       {"ERROR: No cell of the nested string lies inside its parent simulation",
        "  Cells: 1 5 9 13 17 21 25 29 33 37"}},
      {"a local parent of a projected run", PARENT_CARDS, DATE + UTM17,
       {"ERROR: If the child TAV-Flow simulation does not have a local projection"}},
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

}  // namespace
