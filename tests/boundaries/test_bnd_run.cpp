// The boundary set-up through the program: a case with a river and a sea boundary is
// set up and runs to its end; faults of
// the strings' files stop the run with status 1 naming the file and the string; a cell
// string that leaves the edge of the grid says which of its cells it loses.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "boundaries/bnd_run_fixtures.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// The 5 by 4 grid of 10 m cells, 2 m deep; strings: 1 the west edge, 2 the east edge,
// 3 three interior cells, 4 one cell of the south edge.
ProcessResult run_case(const std::string& boundaries, const std::string& tag) {
  const fs::path dir = scratch_dir(tag);
  write_file(dir / "basin.cart",
             "GRID_NUMBER_CELLS_X 5\nGRID_NUMBER_CELLS_Y 4\nGRID_RESOLUTION_X 10.0\nGRID_RESOLUTION_Y 10.0\n"
             "GRID_DEPTHS_BEGIN\n2 2 2 2 2\n2 2 2 2 2\n2 2 2 2 2\n2 2 2 2 2\nGRID_DEPTHS_END\n");
  write_file(dir / "cells.bid", "4 strings\n4\n1 6 11 16\n4\n5 10 15 20\n3\n7 8 9\n1\n3\n");
  write_file(dir / "river.dat", "0.0 10.0\n");
  write_file(dir / "text.h5", "not a PRYL file\n");
  write_file(dir / "river.xys", "XYS 1 3 \"river\"\n0.0 10.0\n0.5 20.0\n1.0 15.0\n");
  write_file(dir / "sea.TSD", "\"Sea\" \"WSE\" 2 3 \"01/01/2020 00:00:00\"\n0 0.0\n1800 0.1\n3600 0.2\n");
  write_file(dir / "case.tavcards",
             "GRID_FILE basin.cart\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\n"
             "STARTING_DATE_TIME 2020-01-01 00:00:00\n" +
                 boundaries + "END_PARAMETERS\n");
  return run_tav({"case.tavcards"}, dir);
}

std::string block(int string, const std::string& body) {
  return "BOUNDARY_BEGIN\n CELLSTRING cells.bid " + std::to_string(string) + "\n" + body + "BOUNDARY_END\n";
}

const std::string RIVER = block(1, " FLUX_BEGIN\n  FLUX_CURVE river.xys\n  FLUX_UNITS m^3/s/boundary\n FLUX_END\n");
const std::string SEA = block(2, " WSE_BEGIN\n  WSE_CURVE sea.TSD\n WSE_END\n");

TEST(BndRun, a_river_and_a_sea_are_set_up_and_run_to_the_end) {
  const ProcessResult r = run_case(RIVER + SEA, "bndrun_ok");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
  EXPECT_EQ(other_warning(r.out), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("not found"), std::string::npos) << r.out;
  EXPECT_LT(r.out.find("Hydrodynamics"), r.out.find("START OF SIMULATION")) << r.out;
  EXPECT_EQ(r.out.find("Press any key"), std::string::npos);
}

TEST(BndRun, faults_of_the_strings_stop_the_run_naming_file_and_string) {
  struct Case {
    const char* what;
    std::string boundaries;
    std::vector<std::string> expect;  // texts of the message, in order
  };
  const std::vector<Case> cases = {
      {"series file of no known kind", block(1, " FLUX_BEGIN\n  FLUX_CURVE river.dat\n FLUX_END\n"),
       {"ERROR: Unsupported boundary forcing file type:", "river.dat", "  String: Flux string 1 (", "cells.bid 1)"}},
      {"series file that is not a PRYL file", block(1, " FLUX_BEGIN\n  FLUX_CURVE text.h5 River\n FLUX_END\n"),
       {"ERROR: Could not open PRYL boundary forcing file:", "text.h5", "  String: Flux string 1 ("}},
      {"string off the open boundary", SEA + block(3, " WSE_BEGIN\n  WSE_CONSTANT 0.5\n WSE_END\n"),
       {"ERROR: Cellstring has no cells at boundary edge", "  String: Water level string 2 (", "cells.bid 3)"}},
      {"columns of a per-cell series", block(2, " WSE_BEGIN\n  WSE_DATA sea.TSD\n WSE_END\n"),
       {"ERROR: Problem reading multiple wse data", "  Curves: 1  Boundary cells: 4",
        "  String: Multiple water level string 1 ("}},
      {"cross-shore string of one cell", "CROSS_SHORE_CELLSTRING cells.bid 4\n",
       {"ERROR: Cross-shore string has fewer than two cells", "  String: Cross-shore string 1 ("}},
      {"rating curve from a time series", block(1, " FLUX_BEGIN\n  RATING_CURVE sea.TSD\n FLUX_END\n"),
       {"ERROR: A rating curve cannot be read from a time-series file:", "sea.TSD", "  String: Flux string 1 ("}},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProcessResult r = run_case(c.boundaries, "bndrun_fault" + std::to_string(++k));
    EXPECT_EQ(r.status, 1) << r.out;
    expect_in_order(r.out, c.expect);
    EXPECT_EQ(r.out.find("START OF SIMULATION"), std::string::npos) << r.out;
  }
}

// A river string of cells off the edge of a grid of 20 by 5 cells, the ids of the issue
// "1 13 25 37 49 61", under either solver: the string keeps the cells 1 and 13 of the south
// edge (the end cell 1 takes the south side of its neighbour 13), loses 25, 37 and 49,
// which have no face on the edge, and 61, an end cell on the west edge whose neighbour in
// the string has none, and says so once at set-up, naming the string; the run goes on
// with the cells kept. A string around the south-west corner of the grid loses nothing
// and says nothing of it. (The cells were dropped without a word: "Boundary Cells: 2".)
TEST(BndRun, a_cell_string_that_leaves_the_edge_says_which_cells_it_loses_and_why) {
  struct Case {
    const char* what;
    std::string cards;
    std::vector<int> ids;
    bool loses;
  };
  const std::string explicit_step = "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 5\n";
  const std::vector<int> off_edge = {1, 13, 25, 37, 49, 61}, corner = {41, 21, 1, 2, 3};
  const std::vector<Case> cases = {{"explicit, off the edge", explicit_step, off_edge, true},
                                   {"implicit, off the edge", "HYDRO_TIMESTEP 60\n", off_edge, true},
                                   {"explicit, around a corner", explicit_step, corner, false}};
  std::vector<std::future<ProcessResult>> runs;
  int k = 0;
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("bndrun_lost" + std::to_string(++k));
    write_file(dir / "case.cart", bnd_run_test::cart_grid(20, 5, 100.0, 100.0, [](int, int) { return 2.0; }));
    write_file(dir / "case.bid", bnd_run_test::bid_text({c.ids}));
    const std::string cards = c.cards + "SIMULATION_DURATION 0.1 hrs\n" +
                              bnd_run_test::boundary("case.bid", 1, "FLUX", "  FLUX_VALUE 10.0\n  FLUX_UNITS m^3/s/boundary\n");
    runs.push_back(std::async(std::launch::async, [dir, cards] { return bnd_run_test::run_case(dir, cards); }));
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const ProcessResult r = runs[i].get();
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string warning = "WARNING: Cellstring loses";
    if (!cases[i].loses) {
      EXPECT_EQ(r.out.find(warning), std::string::npos) << r.out;
      continue;
    }
    expect_in_order(r.out, {"WARNING: Cellstring loses 4 of the 6 cells it lists, which take no face on the open edge "
                            "of the grid\n  Not on the edge of the grid (grid ids): 25 37 49\n"
                            "  At an end of the string beside a cell off the edge, whose side of the edge an end cell "
                            "takes (grid ids): 61\n  The string keeps (grid ids): 1 13\n  String: Flux string 1 (",
                            "case.bid 1)\n", "Boundary Cells:", " 2\n", "END OF SIMULATION"});
    EXPECT_EQ(r.out.find(warning, r.out.find(warning) + 1), std::string::npos) << "said once\n" << r.out;
  }
}

}  // namespace
