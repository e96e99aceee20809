// The start of the temperature: the initial field filled between scattered points with
// the texts of the temperature, and the strings, whose series must come from the PRYL
// group of their cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "boundaries/bnd_fixtures.h"
#include "salinity/sal_fixtures.h"
#include "temperature/temperature.h"

using namespace sal_test;

namespace {

// A case of `grid` with temperature on and the cards, its heat record named by FORT41
// while it is set up.
std::unique_ptr<Model> heat_case(const fs::path& dir, const std::string& grid, const std::string& cards) {
  write_balanced_heat_record(dir, 20.0);
  setenv("FORT41", (dir / "fort.41").string().c_str(), 1);
  auto m = set_up_case(dir, "basin.cart", grid, "HYDRO_TIMESTEP 10.0\nDURATION_RUN 1.0\nCALC_HEAT ON\n" + cards);
  unsetenv("FORT41");
  return m;
}

}  // namespace

// Between the points at the two ends of a channel two cells wide the fill is linear
// along it; a point beyond the grid stops the run.
TEST(HeatStart, scattered_points_fill_the_initial_temperature) {
  CapturedMessages cap;
  const fs::path dir = scratch_dir("heat_start_scatter");
  write_file(dir / "points.txt", "x y temperature\n5 5 10\n5 15 10\n55 5 20\n55 15 20\n");
  auto m = heat_case(dir, cart_flat(6, 2, 10.0f, 2.0f), "TEMPERATURE_IC_ASCII points.txt\n");
  ASSERT_EQ(m->heat.NHEATOBS, 4);
  for (int i = 1; i <= 12; ++i) {
    // The fill stops at a residual of 1e-5 of cells holding tens of degrees.
    EXPECT_NEAR(m->heat.HEAT(i), 10.0f + 2.0f * static_cast<float>((i - 1) % 6), 1e-3f) << i;
    EXPECT_EQ(m->heat.HEAT1(i), m->heat.HEAT(i)) << i;
  }
  EXPECT_NE(cap.screen().find(" Temperature Initial Condition\n"), std::string::npos) << cap.screen();
  write_file(dir / "points.txt", "x y temperature\n5 5 10\n500 5 10\n");
  unsetenv("FORT41");
  expect_stop_with([&] { heat_case(dir, cart_flat(6, 2, 10.0f, 2.0f), "HEAT_IC_ASCII points.txt\n"); },
                   {"Found temperature initial condition measurement point outside of computational grid"}, "outside");
}

// A string whose cells come from a boundary-id text file has no group for a series:
// the run stops naming the file and the string.
TEST(HeatStart, a_string_without_a_pryl_group_stops_the_run) {
  const fs::path dir = scratch_dir("heat_start_bid");
  write_file(dir / "west.bid", "1\n3\n1\n7\n13\n");
  expect_stop_with(
      [&] {
        heat_case(dir, cart_flat(6, 3, 10.0f, 2.0f),
                  "BOUNDARY_BEGIN\n CELLSTRING west.bid 1\n WSE_BEGIN\n  WSE_CONSTANT 0.0\n WSE_END\nBOUNDARY_END\n");
      },
      {"Heat must be specified at multi-wse boundary conditions", "west.bid", "Temperature string 1"}, "bid");
}
