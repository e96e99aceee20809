// Gridded wind and pressure fields through the set-up: the time levels, the ramp, the
// undefined values and their defaults, the height correction, the grid angle and the
// stress, each against values worked out from the file by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/reader_test_helpers.h"
#include "main/prestart.h"
#include "meteorological/met_lib.h"
#include "meteorological/windpres_fields.h"
#include "model/model.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

TEST(WindPresFields, time_levels_interpolate_linearly_under_the_ramp) {
  // Levels at 2 h and 3 h, as a 1 h single file gives them at 2.5 h.
  const float a1[2] = {4.0f, -2.0f}, a2[2] = {8.0f, 2.0f}, b1[2] = {1.0f, 0.0f}, b2[2] = {3.0f, -4.0f};
  struct Case {
    float t, ramp, a0, a1, b0, b1;
  } cases[] = {{2.5f, 1.0f, 6.0f, 0.0f, 2.0f, -2.0f}, {2.5f, 0.5f, 3.0f, 0.0f, 1.0f, -1.0f},
               {1.0f, 1.0f, 4.0f, -2.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 4.0f, -2.0f, 1.0f, 0.0f},
               {3.0f, 1.0f, 8.0f, 2.0f, 3.0f, -4.0f}, {9.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    float a[2], b[2];
    INTERP_MET2HR(c.t, 2.0f, 3.0f, c.ramp, 2, a, a1, a2, b, b1, b2);
    EXPECT_FLOAT_EQ(a[0], c.a0) << c.t;
    EXPECT_FLOAT_EQ(a[1], c.a1) << c.t;
    EXPECT_FLOAT_EQ(b[0], c.b0) << c.t;
    EXPECT_FLOAT_EQ(b[1], c.b1) << c.t;
  }
  // Two levels at one time (a first snapshot not yet followed): no division by zero.
  float a[2];
  INTERP_MET2HR(5.0f, 5.0f, 5.0f, 1.0f, 2, a, a1, a2);
  EXPECT_FLOAT_EQ(a[0], 4.0f);
}

namespace {

// A 4 x 3 basin of 100 m cells, 5 m deep, under a 3 x 3 field grid of 300 m spacing
// that covers it and its ghost cells: rows at y = 450, 150, -150, columns at
// x = -150, 150, 450.
const char* const GRID =
    "GRID_NUMBER_CELLS_X 4\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 100.0\nGRID_RESOLUTION_Y 100.0\n"
    "GRID_DEPTHS_BEGIN\n5 5 5 5\n5 5 5 5\n5 5 5 5\nGRID_DEPTHS_END\n";
const char* const FIELD_GRID = "WIND_GRID_PARAMETERS 3 3 450 -150 300 300\nWIND_TIME_INCREMENT 3600\n";

// Snapshot k = 1..5 of the single file: the same x, y and pressure at all nine points.
using Snapshot = std::function<std::string(int k)>;
std::string field_file(const Snapshot& point) {
  std::string s;
  for (int k = 1; k <= 5; ++k)
    for (int p = 0; p < 9; ++p) s += point(k) + "\n";
  return s;
}
std::string uvp(double u, double v, double p) {
  return std::to_string(u) + " " + std::to_string(v) + " " + std::to_string(p);
}

// `said`, when given, receives what the set-up wrote on the screen and in the diagnostics.
std::unique_ptr<Model> set_up(const fs::path& dir, const std::string& cards, const std::string& field,
                              std::string* said = nullptr) {
  write_file(dir / "basin.cart", GRID);
  write_file(dir / "wp.txt", field);
  write_file(dir / "basin.tavcards", "GRID_FILE basin.cart\nHYDRO_TIMESTEP 600 sec\nDURATION_RUN 24 hrs\n"
                                     "STARTING_DATE_TIME 2005-08-29 00:00:00\n" +
                                         cards + "END_PARAMETERS\n");
  auto m = std::make_unique<Model>();
  m->tav.FLOWPATH = dir.string() + "/";
  m->tav.CASENAME = "basin";
  m->tav.FLOWFILE = (dir / "basin.tavcards").string();
  m->tav.noptset = RUNMODE_FLOW_ALONE;
  CapturedMessages cap;
  PRESTART(*m);
  if (said) *said = cap.screen() + cap.diag_file();
  return m;
}

void eval_at(Model& m, double hours, float ramp) {
  m.time.SIM_TIME_SEC = hours * 3600.0;
  m.time.SIM_TIME_HOURS = static_cast<float>(hours);
  m.time.RAMP_FACTOR = ramp;
  CapturedMessages cap;
  WINDPRESFIELD_EVAL(m);
}

// Hsu's drag at 10 m (numerator 0.4), for the stress expected of a wind W.
double hsu(double W) { return std::pow(0.4 / (14.56 - 2.0 * std::log(std::max(W, 0.01))), 2); }

}  // namespace

TEST(WindPresFields, cell_wind_pressure_and_stress_follow_the_file_in_time) {
  const double f5 = std::pow(10.0 / 5.0, 1.0 / 7.0);  // anemometer at 5 m
  const Snapshot ramped = [](int k) { return uvp(k, -2.0 * k, 101000.0 + 10.0 * k); };
  const Snapshot undefined = [](int) { return uvp(-9999, -9999, -9999); };
  const Snapshot limits = [](int k) { return uvp(100.0, 1.0, 110000.0); };
  const Snapshot deep_low = [](int) { return uvp(1.0, 0.0, 97000.0); };
  const Snapshot below_range = [](int) { return uvp(1.0, 0.0, 84000.0); };
  struct Case {
    const char* what;
    std::string cards;
    Snapshot point;
    double hours;
    float ramp;
    double u, v, p;  // expected in every active cell
  } cases[] = {
      // Snapshot k holds the state at k - 1 hours: at 2.5 h between snapshots 3 and 4.
      {"1 h increment at 2.5 h", "WIND_PRESSURE_SINGLE_FILE wp.txt\n", ramped, 2.5, 1.0f, 3.5, -7.0, 101035.0},
      {"at a snapshot time", "WIND_PRESSURE_SINGLE_FILE wp.txt\n", ramped, 3.0, 1.0f, 4.0, -8.0, 101040.0},
      {"ramp 0", "WIND_PRESSURE_SINGLE_FILE wp.txt\n", ramped, 2.5, 0.0f, 0.0, 0.0, 101325.0},
      {"ramp 0.5", "WIND_PRESSURE_SINGLE_FILE wp.txt\n", ramped, 2.5, 0.5f, 1.75, -3.5, 0.5 * 101035.0 + 0.5 * 101325.0},
      {"after the end of the file the last snapshot holds", "WIND_PRESSURE_SINGLE_FILE wp.txt\n", ramped, 9.0, 1.0f,
       5.0, -10.0, 101050.0},
      {"undefined corners give the ambient pressure and calm", "WIND_PRESSURE_SINGLE_FILE wp.txt\n", undefined, 2.5,
       1.0f, 0.0, 0.0, 101325.0},
      {"undefined corners give the block's defaults",
       "WIND_PRESSURE_SINGLE_BEGIN\n FILE wp.txt\n DEFAULT_PRESSURE 100500\n DEFAULT_VELOCITY 1.5\n"
       "WIND_PRESSURE_SINGLE_END\n",
       undefined, 2.5, 1.0f, 1.5, 1.5, 100500.0},
      {"values on the range limits count as undefined", "WIND_PRESSURE_SINGLE_FILE wp.txt\nAMB_ATM_PRES 1000\n", limits,
       2.5, 1.0f, 0.0, 0.0, 100000.0},
      {"the centre of a deep low (970 hPa) is a value like any", "WIND_PRESSURE_SINGLE_FILE wp.txt\n", deep_low, 2.5,
       1.0f, 1.0, 0.0, 97000.0},
      {"below any sea-level pressure (840 hPa) counts as undefined", "WIND_PRESSURE_SINGLE_FILE wp.txt\n", below_range,
       2.5, 1.0f, 1.0, 0.0, 101325.0},
      {"a 5 m anemometer scales each snapshot once", "WIND_PRESSURE_SINGLE_FILE wp.txt\nANEMOMETER_HEIGHT 5\n", ramped,
       2.5, 1.0f, 3.5 * f5, -7.0 * f5, 101035.0},
      {"and the held snapshot is not scaled again", "WIND_PRESSURE_SINGLE_FILE wp.txt\nANEMOMETER_HEIGHT 5\n", ramped,
       9.0, 1.0f, 5.0 * f5, -10.0 * f5, 101050.0},
      {"the wind factor", "WIND_PRESSURE_SINGLE_FILE wp.txt\nWIND_FACTOR 2\n", ramped, 2.5, 1.0f, 7.0, -14.0,
       101035.0},
  };
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("wpfield");
    auto m = set_up(dir, c.cards + FIELD_GRID, field_file(c.point));
    eval_at(*m, c.hours, c.ramp);
    const MET_DEF& t = m->met;
    const double W = std::hypot(c.u, c.v), tau = 0.0012 * hsu(W) * W;
    for (int i = 1; i <= m->geo.NCELLS; ++i) {
      EXPECT_NEAR(t.UWIND(i), c.u, 1e-5 * (1 + std::fabs(c.u))) << c.what << ", cell " << i;
      EXPECT_NEAR(t.VWIND(i), c.v, 1e-5 * (1 + std::fabs(c.v))) << c.what << ", cell " << i;
      EXPECT_NEAR(t.PRESSATM(i), c.p, 0.02) << c.what << ", cell " << i;
      EXPECT_NEAR(t.TAUWINDX(i), tau * c.u, 1e-4 * tau * (1 + std::fabs(c.u)) + 1e-12) << c.what;
      EXPECT_NEAR(t.TAUWINDY(i), tau * c.v, 1e-4 * tau * (1 + std::fabs(c.v)) + 1e-12) << c.what;
      // A uniform pressure has no gradient beyond the resolution of single precision
      // at 1e5 Pa (0.008 Pa) over a cell (100 m).
      EXPECT_NEAR(t.PRESSATMDX(i), 0.0, 8e-5) << c.what;
      EXPECT_NEAR(t.PRESSATMDY(i), 0.0, 8e-5) << c.what;
    }
  }
}

TEST(WindPresFields, field_values_left_out_are_reported_once_per_input) {
  // A corner point of every snapshot is undefined in its pressure, the opposite one
  // beyond the range in its wind; the cells take the other points.
  const fs::path dir = scratch_dir("wpleftout");
  std::string file;
  for (int k = 1; k <= 5; ++k)
    for (int p = 0; p < 9; ++p)
      file += (p == 0 ? uvp(2.0, 0.0, -9999.0) : p == 8 ? uvp(-150.0, 0.0, 101000.0) : uvp(2.0, 0.0, 101000.0)) + "\n";
  std::string out;
  auto m = set_up(dir, "WIND_PRESSURE_SINGLE_FILE wp.txt\n" + std::string(FIELD_GRID), file, &out);
  {
    CapturedMessages cap;
    for (double h : {0.5, 1.5, 2.5, 3.5}) {
      m->time.SIM_TIME_SEC = h * 3600.0;
      m->time.SIM_TIME_HOURS = static_cast<float>(h);
      m->time.RAMP_FACTOR = 1.0f;
      WINDPRESFIELD_EVAL(*m);
    }
    out += cap.screen() + cap.diag_file();
  }
  const auto count = [&](const std::string& w) {
    int n = 0;
    for (size_t at = out.find(w); at != std::string::npos; at = out.find(w, at + 1)) ++n;
    return n;
  };
  // Once on the screen and once in the diagnostics file, for the five snapshots read.
  EXPECT_EQ(count("Field winds left out of the interpolation: " + (dir / "wp.txt").string()), 2) << out;
  EXPECT_EQ(count("Field pressures left out of the interpolation: " + (dir / "wp.txt").string()), 2) << out;
  EXPECT_NE(out.find("1 of 9 points undefined (-9999) or outside 85000 to 110000"), std::string::npos) << out;
  EXPECT_NE(out.find("1 of 9 points undefined (-9999) or outside -100 to 100"), std::string::npos) << out;
  for (int i = 1; i <= m->geo.NCELLS; ++i) {
    EXPECT_NEAR(m->met.UWIND(i), 2.0, 1e-5) << i;
    EXPECT_NEAR(m->met.PRESSATM(i), 101000.0, 0.02) << i;
  }
}

TEST(WindPresFields, a_stress_file_gives_the_stress_itself_in_the_absolute_frame) {
  const fs::path dir = scratch_dir("wpstress");
  auto m = set_up(dir, "STRESS_PRESSURE_SINGLE_FILE wp.txt\nWIND_REFERENCE_FRAME LAGRANGIAN\n" + std::string(FIELD_GRID),
                  field_file([](int k) { return uvp(1e-4 * k, -2e-4 * k, 101000.0); }));
  const MET_DEF& t = m->met;
  EXPECT_EQ(t.WNDLAGR, 0);
  EXPECT_FALSE(t.CDWNDAREAP.allocated());
  eval_at(*m, 2.5, 0.5f);
  for (int i = 1; i <= m->geo.NCELLS; ++i) {
    EXPECT_NEAR(t.TAUWINDX(i), 0.5 * 3.5e-4, 1e-9);
    EXPECT_NEAR(t.TAUWINDY(i), -0.5 * 7e-4, 1e-9);
  }
}

TEST(WindPresFields, a_field_wind_turns_into_the_axes_of_a_grid_at_an_angle) {
  const fs::path dir = scratch_dir("wpangle");
  // The grid turned by the card angle 90 around its origin; a field grid of 4 x 4
  // points 300 m apart around (-300..600, -600..300) covers it with its ghost cells.
  std::string file;
  for (int k = 1; k <= 5; ++k)
    for (int p = 0; p < 16; ++p) file += uvp(3.0, 4.0, 101000.0) + "\n";
  auto m = set_up(dir,
                  "GRID_ANGLE 90\nWIND_PRESSURE_SINGLE_FILE wp.txt\nWIND_GRID_PARAMETERS 4 4 300 -300 300 300\n"
                  "WIND_TIME_INCREMENT 3600\n",
                  file);
  eval_at(*m, 1.0, 1.0f);
  const GEO_DEF& g = m->geo;
  // The grid's own axes in world coordinates, from the centres of neighbouring cells
  // (cells 1 and 2 along the grid's x axis, 1 and 5 along its y axis).
  const double ex = g.XC(2) - g.XC(1), ey = g.YC(2) - g.YC(1), nx = g.XC(5) - g.XC(1), ny = g.YC(5) - g.YC(1);
  const double lx = std::hypot(ex, ey), ly = std::hypot(nx, ny);
  ASSERT_GT(lx, 1.0);
  ASSERT_NEAR(ex / lx, 0.0, 1e-6);  // the grid's x axis lies along the world's y axis
  const double u = (3.0 * ex + 4.0 * ey) / lx, v = (3.0 * nx + 4.0 * ny) / ly;
  for (int i = 1; i <= g.NCELLS; ++i) {
    EXPECT_NEAR(m->met.UWIND(i), u, 1e-5) << i;
    EXPECT_NEAR(m->met.VWIND(i), v, 1e-5) << i;
  }
}
