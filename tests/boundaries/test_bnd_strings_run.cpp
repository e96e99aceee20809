// Open boundary strings as the cards give them, run through the program: level strings
// of every kind of card fill a basin to their level, a rating curve delivers its
// discharge in the units of its card, a grid file's angle turns the cards' directions
// and gradients, a river onto dry land wets it, a cross-shore strip carries the current
// of the wind-friction balance and a mesh run writes its boundary ids.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "boundaries/bnd_run_fixtures.h"
#include "output/out_fixtures.h"
#include "salinity/sal_fixtures.h"

namespace fs = std::filesystem;

namespace {

using namespace bnd_run_test;
using out_test::steps_of;
using sal_test::pryl_strings;

// ---- A basin filled by a level string ----

// A closed basin of 10 by 3 cells of 100 m, 2 m deep, open along its west side (cells
// 1, 11, 21) or round its south-west corner, whose boundary level rises from datum to
// 0.2 m over the first hour and stays there. A long wave crosses the basin in 4 min,
// so the basin follows its boundary within a few millimetres once the rise has ended:
// every cell within 2 mm of 0.2 m after 3 h. Each case is a different card of the
// same level; none may warn.
TEST(BndStringsRun, a_basin_fills_to_the_level_of_its_string_by_every_card) {
  OUT_NEED_H5PY();
  const int nx = 10, ny = 3;
  struct Case {
    const char* what;
    std::string cards;
  };
  const std::string west = "CELLSTRING sea.bid 1\n";
  const std::vector<Case> cases = {
      {"a time series dated from the run's start",
       "STARTING_DATE_TIME 2020-01-01 00:00:00\nBOUNDARY_BEGIN\n " + west +
           " WSE_BEGIN\n  WSE_CURVE level.tsd\n WSE_END\nBOUNDARY_END\n"},
      {"a time series per cell dated an hour before the run's start",
       "STARTING_DATE_TIME 2020-01-01 01:00:00\nBOUNDARY_BEGIN\n " + west +
           " WSE_BEGIN\n  WSE_DATA cells.tsd\n WSE_END\nBOUNDARY_END\n"},
      // Its second cell is the corner: the west face of cell 11, the west and south
      // faces of cell 1, the south faces of 2 and 3.
      {"a level curve on a string round the corner",
       "BOUNDARY_BEGIN\n CELLSTRING sea.bid 2\n WSE_BEGIN\n  WSE_CURVE level.xys\n WSE_END\nBOUNDARY_END\n"},
      {"a one-line string and its series", "HDRIVER_CELLSTRING sea.h5 \"Sea\"\n"},
      {"a one-line string of a series per cell", "MULTI_HDRIVER_CELLSTRING sea.h5 \"Sea\"\n"},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    const fs::path dir = scratch_dir("bndstr_basin" + std::to_string(k));
    write_file(dir / "case.cart", cart_grid(nx, ny, 100.0, 100.0, [](int, int) { return 2.0; }));
    write_file(dir / "sea.bid", bid_text({{1, 11, 21}, {11, 1, 2, 3}}));
    // 0 at the start, 0.1 m at half an hour, 0.2 m from the hour on.
    write_file(dir / "level.tsd", "\"Sea\" \"WSE\" 2 3 \"01/01/2020 00:00:00\"\n0 0\n1800 0.1\n3600 0.2\n");
    // From an hour before the start: datum until the start, then the same rise.
    write_file(dir / "cells.tsd", "\"Sea\" \"WSE\" 4 4 \"01/01/2020 00:00:00\"\n0 0 0 0\n3600 0 0 0\n"
                                  "5400 0.1 0.1 0.1\n7200 0.2 0.2 0.2\n");
    write_file(dir / "level.xys", "XYS 1 3\n0 0\n0.5 0.1\n1 0.2\n");
    const std::vector<float> times = {0.0f, 0.5f, 1.0f}, level = {0.0f, 0.1f, 0.2f};
    pryl_strings(dir / "sea.h5", {{"Sea", {1, 11, 21}, {{"Times", times}, {"WaterLevel", level}}},
                                  {"Sea/WSE", {}, {{"WaterLevel_1", level}, {"WaterLevel_11", level},
                                                   {"WaterLevel_21", level}}}});
    const ProcessResult r =
        run_case(dir, "HYDRO_TIMESTEP 60.0\nDURATION_RUN 3.0\nTIME_LIST_1 1 0 3 1\nWSE_OUT_TIMES_LIST 1\n" +
                          cases[k].cards);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << r.out;
    const auto eta = steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
    EXPECT_EQ(eta.size(), 4u);
    if (eta.size() != 4u) continue;
    for (std::size_t p = 0; p < eta[3].size(); ++p) {
      EXPECT_NEAR(eta[0][p], 0.0, 1e-6) << "cell " << p + 1;
      EXPECT_NEAR(eta[3][p], 0.2, 0.002) << "cell " << p + 1;
    }
  }
}

}  // namespace
