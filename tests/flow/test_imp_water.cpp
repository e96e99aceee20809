// A step is kept only when it has taken its water: runs through the program of closed
// basins filled by a river at steps of 300 and 600 s, where the solve of the pressure
// correction leaves the mean level of the basin where it was (the residual norms, each a
// cell's imbalance over its diagonal, cannot see it at Courant numbers of 100 and more),
// and of a river over a crest whose step ends its iterations with a pressure residual a
// hundred times its maximum.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "boundaries/bnd_run_fixtures.h"
#include "explicit/exp_test_grids.h"
#include "flow/flow_test_support.h"
#include "output/out_fixtures.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using bnd_run_test::bid_text;
using out_test::steps_of;

namespace {

constexpr double G = 9.81;
constexpr double EPS = FLT_EPSILON;  // the fields are single precision

// A basin of nx x ny cells of dx metres with the bed z(i, j) (columns and rows from 1),
// on a Cartesian grid, or on a telescoping one with the base columns refine[0] to
// refine[1] cut into four; the river's string is the west column, the sea's (when
// there is one) the east column.
struct Basin {
  std::string name;
  int nx = 0, ny = 0;
  double dx = 0.0;
  std::function<double(int, int)> z;
  int refine[2] = {0, 0};  // none when 0
  double river = 0.0;      // m^3/s
  bool sea = false;        // the east column held at datum
  double dt = 600.0, hours = 1.0;
  std::string cards;       // more cards
};

struct Written {
  std::string grid_file;
  std::vector<double> area, bed;  // of the cells, in the order of the outputs
};

// Writes the grid, the boundary-id file and the card file of the basin into dir: the
// water balance on, the pressure written at the start and the end.
Written write_basin(const fs::path& dir, const Basin& b) {
  Written w;
  std::vector<int> west, east;
  const bool tel = b.refine[0] > 0;
  const std::vector<TelLeaf> leaves =
      tel ? patch_leaves(b.nx, b.ny, b.refine[0] - 1, b.refine[1]) : patch_leaves(b.nx, b.ny, 0, 0);
  const double h = 0.5 * b.dx;
  for (const TelLeaf& l : leaves) {
    w.area.push_back(l.s * h * l.s * h);
    w.bed.push_back(b.z(l.x / 2 + 1, l.y / 2 + 1));
    const int id = static_cast<int>(w.area.size());
    if (l.x == 0) west.push_back(id);
    if (l.x + l.s == 2 * b.nx) east.push_back(id);
  }
  w.grid_file = tel ? "case.tel" : "case.cart";
  write_file(dir / w.grid_file,
             tel ? tel_text_of("basin", leaves, 2 * b.nx, 2 * b.ny, static_cast<float>(h),
                               [&](std::size_t k) { return static_cast<float>(-w.bed[k]); })
                 : bnd_run_test::cart_grid(b.nx, b.ny, b.dx, b.dx, [&](int i, int j) { return -b.z(i, j); }));
  std::vector<std::vector<int>> strings = {west};
  if (b.sea) strings.push_back(east);
  write_file(dir / "case.bid", bid_text(strings));
  std::ostringstream c;
  c << "GRID_FILE " << w.grid_file << "\nHYDRO_TIMESTEP " << b.dt << "\nDURATION_RUN " << b.hours
    << "\nMANNINGS_N_CONSTANT 0.025\nDRYING_DEPTH 0.05\nWATER_BALANCE ON\n"
    << "TIME_LIST_1 1 0 " << 60.0 * b.hours << " " << 60.0 * b.hours << " min\nWSE_OUT_TIMES_LIST 1\n"
    << "PRESSURE_OUTPUT ON\n" << b.cards
    << bnd_run_test::boundary("case.bid", 1, "FLUX", "  FLUX_VALUE " + std::to_string(b.river) +
                                                       "\n  FLUX_UNITS m^3/s/boundary\n");
  if (b.sea) c << bnd_run_test::boundary("case.bid", 2, "WSE", "  WSE_CONSTANT 0.0\n");
  write_file(dir / "case.tavcards", c.str() + "END_PARAMETERS\n");
  return w;
}

// The water the basin holds at each written level (the pressure's, which the outputs
// give for every cell): the depth of every cell under its level, times its area.
std::vector<double> stored(const fs::path& dir, const Written& w) {
  std::vector<double> v;
  for (const std::vector<double>& p : steps_of(dir / "case_sol.h5", "Simulation/Pressure")) {
    double s = 0.0;
    for (std::size_t k = 0; k < p.size() && k < w.area.size(); ++k)
      s += w.area[k] * std::max(0.0, p[k] / G - w.bed[k]);
    v.push_back(s);
  }
  return v;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// The flat basins of 4 m depth, 29 m cells and a river of 25.96 m^3/s.
Basin flat_basin(const std::string& name, int nx, int ny, double dt, int r0 = 0, int r1 = 0) {
  Basin b;
  b.name = name;
  b.nx = nx;
  b.ny = ny;
  b.dx = 29.0;
  b.z = [](int, int) { return -4.0; };
  b.refine[0] = r0;
  b.refine[1] = r1;
  b.river = 25.96;
  b.dt = dt;
  return b;
}

}  // namespace

// A closed flat basin filled through its west column at steps of 300 and 600 s for an
// hour stores the river's 93456 m^3. The solve of one step in two left the mean level
// where the first iteration put it, and the residual norms called those steps
// converged: at 600 s 11 % of the step's water made on 20 x 3 cells, a third and more of
// the river lost on 29 x 7 cells, Cartesian and telescoping, and at 300 s a quarter of it
// lost with the middle columns telescoping. The bound is the round-off of the
// water moved in single precision: each step can leave every cell's level half a unit in
// its last place off, over the whole basin (eps/2 of the area times the level), and
// every cell's continuity is formed to eps of the water through its faces (some nx/2
// times the river's for a basin filled from one end, counted from both sides), over
// every step the run took.
TEST(ImplicitWater, a_river_into_a_closed_basin_at_long_steps_stores_what_it_brings) {
  OUT_NEED_H5PY();
  const std::vector<Basin> basins = {
      flat_basin("20 x 3 cells, 600 s", 20, 3, 600.0), flat_basin("29 x 7 cells, 600 s", 29, 7, 600.0),
      flat_basin("29 x 7 cells, columns 12 to 14 telescoping, 600 s", 29, 7, 600.0, 12, 14),
      flat_basin("29 x 7 cells, columns 10 to 20 telescoping, 300 s", 29, 7, 300.0, 10, 20)};
  std::vector<fs::path> dirs;
  std::vector<Written> written;
  std::vector<std::future<ProcessResult>> runs;
  for (std::size_t c = 0; c < basins.size(); ++c) {
    dirs.push_back(scratch_dir("impwater_basin_" + std::to_string(c)));
    written.push_back(write_basin(dirs.back(), basins[c]));
    runs.push_back(std::async(std::launch::async, [d = dirs.back()] { return run_tav({"case.tavcards"}, d); }));
  }
  for (std::size_t c = 0; c < basins.size(); ++c) {
    const Basin& b = basins[c];
    SCOPED_TRACE(b.name);
    const ProcessResult r = runs[c].get();
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<double> v = stored(dirs[c], written[c]);
    ASSERT_EQ(v.size(), 2u);
    const double brought = b.river * b.hours * 3600.0;
    double area = 0.0;
    for (double a : written[c].area) area += a;
    const int steps = static_cast<int>(cumulative_balances(r.out).size());
    const double level = brought / area;
    const double bound = EPS * (steps * 0.5 * area * level + brought * (b.nx + 1));
    EXPECT_NEAR(v[1] - v[0], brought, bound) << steps << " steps";
  }
}

// The step of the 20 x 3 basin whose solve left the mean level behind is computed again
// at half the step and says so; with the variable time step off the run ends, naming
// the reason, instead of keeping the step.
TEST(ImplicitWater, a_step_that_has_not_taken_its_water_is_repeated_shorter_or_ends_a_fixed_step_run) {
  const Basin variable = flat_basin("variable step", 20, 3, 600.0);
  Basin fixed = variable;
  fixed.cards = "VARIABLE_TIMESTEP OFF\n";
  const fs::path dv = scratch_dir("impwater_repeat_variable"), df = scratch_dir("impwater_repeat_fixed");
  write_basin(dv, variable);
  write_basin(df, fixed);
  auto rv = std::async(std::launch::async, [&] { return run_tav({"case.tavcards"}, dv); });
  const ProcessResult f = run_tav({"case.tavcards"}, df);
  const ProcessResult v = rv.get();

  ASSERT_EQ(v.status, 0) << v.out;
  const std::size_t said = v.out.find(" Step out of balance: stored ");
  ASSERT_NE(said, std::string::npos) << v.out;
  const std::size_t redo = v.out.find("Time Step Reduced. Recalculating ...", said);
  ASSERT_NE(redo, std::string::npos) << v.out.substr(said);
  EXPECT_NE(v.out.find("dt= 300.000", redo), std::string::npos) << v.out.substr(redo, 400);
  EXPECT_EQ(count_of(v.out, " Step out of balance: stored "), count_of(v.out, "Recalculating ..."));

  EXPECT_EQ(f.status, 1) << f.out;
  EXPECT_NE(f.out.find(" Step out of balance: stored "), std::string::npos) << f.out;
  EXPECT_NE(f.out.find("ERROR: Model is divergent"), std::string::npos) << f.out;
  EXPECT_NE(f.out.find("  The step has not taken its water, and the time step is fixed (VARIABLE_TIMESTEP OFF)"),
            std::string::npos)
      << f.out;
  EXPECT_EQ(f.out.find("Recalculating"), std::string::npos) << f.out;
}

// A river of 84.4 m^3/s over a crest at +1.41 m (columns 5 and 6 of 10 x 3 cells of
// 25 m, the sixth and seventh base columns refined) between a bed at -2.15 m and the
// sea held at datum, at steps of 30 s: the step in which the river first falls over the
// crest reached its iteration limit with its pressure residual at 0.073, from 0.44 at
// its start (73 times its maximum, within half of its start), and was kept with the
// next step halved; its cells stood below their beds and the balance made 981 m^3.
// That step is computed again at 15 s, and the run's water balance closes to the
// round-off of the water moved.
TEST(ImplicitWater, a_river_first_falling_over_a_crest_is_computed_again_shorter_and_balances) {
  Basin b;
  b.name = "crest";
  b.nx = 10;
  b.ny = 3;
  b.dx = 25.0;
  b.z = [](int i, int) { return i == 5 || i == 6 ? 1.41 : -2.15; };
  b.refine[0] = 6;
  b.refine[1] = 7;
  b.river = 84.4;
  b.sea = true;
  b.dt = 30.0;
  b.hours = 0.1;
  const fs::path dir = scratch_dir("impwater_crest");
  write_basin(dir, b);
  const ProcessResult r = run_tav({"case.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::size_t redo = r.out.find("Time Step Reduced. Recalculating ...");
  ASSERT_NE(redo, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("dt=  15.000", redo), std::string::npos) << r.out.substr(redo, 400);

  const std::vector<StepBalance> bal = cumulative_balances(r.out);
  ASSERT_FALSE(bal.empty());
  const BalanceLine& last = bal.back().strings;
  const double moved = std::fabs(last.storage) + std::fabs(last.efflux);
  EXPECT_LE(std::fabs(last.balance), 4.0 * EPS * moved * static_cast<double>(bal.size()))
      << "storage " << last.storage << " m^3, net efflux " << last.efflux << " m^3";
}
