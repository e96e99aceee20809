// Parents in a projection of their own, through the program: a parent of this model in
// another UTM zone or in feet gives the nested string the levels at the string's
// centres converted into its projection (PROJ's cs2cs library, through gie, as the
// oracle), and an ADCIRC parent whose block gives a local projection keeps it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "boundaries/nest_fixtures.h"
#include "support/proj_oracle.h"

namespace {

using namespace nest_test;

// The child: 4 x 10 cells of 50 m at (755000, 3880000) in NAD83 UTM zone 17, near
// 35.03 N, 78.2 W, a few kilometres west of the zone's edge; its west column is the
// nested string, centres at x + 25, y + 25 + 50 (j - 1).
constexpr double CX = 755000.0, CY = 3880000.0;

// The child's card file, a few steps long: its west column nested in `parent` (a
// PARENT_BEGIN sub-block) at order 1, the levels that enter it written out.
std::string child_case(const std::string& head, const std::string& parent) {
  return head + "GRID_FILE grid.cart\nSTARTING_DATE_TIME 2010-01-01 00:00:00\nHYDRO_TIMESTEP 60.0\n"
                "DURATION_RUN 0.05\nBOUNDARY_BEGIN\n CELLSTRING cells.bid 1\n WSE_BEGIN\n  WSE_NEST\n"
                "  TIME_INTERP_ORDER 1\n  WSE_OUTPUT ON\n WSE_END\n" +
         parent + "BOUNDARY_END\nEND_PARAMETERS\n";
}

std::string number(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.10g", v);
  return b;
}

}  // namespace

TEST(NestProjection, a_parent_of_this_model_in_another_zone_or_unit_gives_the_levels_at_the_converted_centres) {
  NEED_PROJ_ORACLE();
  NEST_NEED_H5PY();
  // The parent: 3 x 2 cells of side D (its units) from its origin, its level linear in
  // its own coordinates, held for the hour.
  struct Case {
    const char* what;
    const char* block;  // the parent's projection
    std::string proj;   // the same for the oracle
    double x0, y0, d;   // origin and cell side, in the parent's units
    double gx, gy;      // level gradient per unit
  } cases[] = {
      {"UTM zone 18 in metres", "DATUM NAD83\n SYSTEM UTM\n ZONE 18\n UNITS METERS\n",
       "+proj=utm +zone=18 +ellps=GRS80", 206400.0, 3880300.0, 1000.0, 1.0e-3, 5.0e-4},
      {"UTM zone 17 in US survey feet", "DATUM NAD83\n SYSTEM UTM\n ZONE 17\n UNITS FEET\n",
       "+proj=utm +zone=17 +ellps=GRS80 +units=us-ft", 2475000.0, 12728500.0, 2000.0, 3.0e-4, 1.5e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = scratch_dir("nest_projection");
    const auto level = [&](double x, double y) { return 0.5 + c.gx * (x - 1.5 * c.d) + c.gy * (y - c.d); };
    write_file(dir / "parent.tavcards", "SIMULATION_LABEL Bay\nGRID_FILE parent_grid.h5\n"
                                        "GRID_CELL_TYPES Grid/PROPERTIES/CellTypes\nGRID_ORIGIN_X " +
                                            number(c.x0) + "\nGRID_ORIGIN_Y " + number(c.y0) +
                                            "\nSTARTING_DATE_TIME 2010-01-01 00:00:00\n"
                                            "HORIZONTAL_PROJECTION_BEGIN\n " +
                                            c.block + "HORIZONTAL_PROJECTION_END\nEND_PARAMETERS\n");
    const float d = static_cast<float>(c.d);
    pryl_grid(dir / "parent_grid.h5", {d, 2 * d, 3 * d}, {d, 2 * d}, std::vector<int>(6, 1));
    std::vector<std::string> step;
    for (int k = 1; k <= 6; ++k) step.push_back(number(level(c.d * ((k - 1) % 3 + 0.5), c.d * ((k - 1) / 3 + 0.5))));
    make_solution(dir / "parent_wse.h5", "Bay/Water_Elevation", {0, 1}, {step, step});
    write_file(dir / "grid.cart", "GRID_ORIGIN_X 755000\nGRID_ORIGIN_Y 3880000\n" + cart_uniform(4, 10, 50.0f));
    west_string(dir);
    write_file(dir / "case.tavcards", child_case(UTM17 + "AVERAGE_LATITUDE 35\n",
                                                 " PARENT_BEGIN\n  CONTROL_FILE parent.tavcards\n PARENT_END\n"));
    const ProcessResult r = run_tav({"case.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("outside the parent"), std::string::npos) << r.out;

    // The string's centres in the parent's projection, by the oracle; the level there.
    std::vector<ProjJob> jobs = {{"+proj=utm +zone=17 +ellps=GRS80", c.proj, {}, {}}};
    for (int j = 1; j <= 10; ++j) jobs[0].in.push_back({CX + 25.0, CY + 25.0 + 50.0 * (j - 1)});
    std::string why;
    ASSERT_TRUE(run_proj_oracle(jobs, why)) << why;
    const auto tsd = tsd_records(dir / "case_Nest_bnd_wse1.tsd");
    ASSERT_FALSE(tsd.empty()) << read_file(dir / "case_Nest_bnd_wse1.tsd");
    ASSERT_EQ(tsd[0].size(), 11u);
    // Bilinear weights reproduce a linear level; the centres are held in single
    // precision (1/4 m at 3.9e6 m, 1/2 ft at 1.3e7 ft), which moves the level by less
    // than 0.3 mm here.
    for (int j = 1; j <= 10; ++j) {
      const Pt& p = jobs[0].out[static_cast<std::size_t>(j - 1)];
      EXPECT_NEAR(tsd[0][static_cast<std::size_t>(j)], level(p[0] - c.x0, p[1] - c.y0), 5e-4) << "cell " << j;
    }
  }
}

TEST(NestProjection, an_adcirc_parent_whose_block_gives_a_local_projection_keeps_it) {
  NEST_NEED_H5PY();
  // The local child of 4 x 10 cells of 50 m at (1225, 1850) inside the rectangle
  // (1000, 1700) - (1600, 2500) of two triangles; levels linear in the nodes' metres.
  const fs::path dir = scratch_dir("nest_projection_local");
  const double nx[] = {1000, 1600, 1600, 1000}, ny[] = {1700, 1700, 2500, 2500};
  const auto level = [](double x, double y) { return 0.2 + 1.0e-4 * (x - 1000.0) + 2.0e-4 * (y - 1700.0); };
  std::string mesh = "rectangle\n2 4\n";
  for (int n = 0; n < 4; ++n) mesh += std::to_string(n + 1) + " " + number(nx[n]) + " " + number(ny[n]) + " 5\n";
  write_file(dir / "parent.14", mesh + "1 3 1 2 3\n2 3 1 3 4\n");
  write_file(dir / "parent.15", "");  // an ADCIRC control file, never read
  std::string f63 = "run\n2 4 3600 1 1\n";
  for (int t = 0; t <= 1; ++t) {
    f63 += std::to_string(3600 * t) + " " + std::to_string(t + 1) + "\n";
    for (int n = 0; n < 4; ++n) f63 += std::to_string(n + 1) + " " + number(level(nx[n], ny[n])) + "\n";
  }
  write_file(dir / "fort.63", f63);
  write_file(dir / "grid.cart", child_grid());
  west_string(dir);
  write_file(dir / "case.tavcards",
             child_case("", " PARENT_BEGIN\n  GRID_FILE parent.14\n  WSE_SOLUTION fort.63\n  RELATIVE_START_TIME 0\n"
                            "  HORIZONTAL_PROJECTION_BEGIN\n   DATUM LOCAL\n   SYSTEM LOCAL\n   UNITS METERS\n"
                            "  HORIZONTAL_PROJECTION_END\n PARENT_END\n"));
  const ProcessResult r = run_tav({"case.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("No horizontal projection defined for ADCIRC grid"), std::string::npos) << r.out;
  const auto tsd = tsd_records(dir / "case_Nest_bnd_wse1.tsd");
  ASSERT_FALSE(tsd.empty());
  ASSERT_EQ(tsd[0].size(), 11u);
  for (int j = 1; j <= 10; ++j)
    EXPECT_NEAR(tsd[0][static_cast<std::size_t>(j)], level(1250.0, west_y(j)), 1e-5) << "cell " << j;
}
