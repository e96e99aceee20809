// Constant waves: their cards and summary, the wave fields they give every flow cell,
// how those follow depth and current, what they change in the flow, and whole runs
// with them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "flow/flow_imp.h"
#include "flow/flow_update.h"
#include "friction/friction.h"
#include "input/read_dat.h"
#include "main/timing.h"
#include "model/model.h"
#include "output/out_fixtures.h"
#include "support/test_support.h"
#include "waves/waves.h"

namespace fs = std::filesystem;
using namespace out_test;

// Linear waves of 8 s, g = 9.81, from the dispersion relation
//   (sigma - k u)^2 = g k tanh(k h),  sigma = 2 pi / 8 s,
// and the bottom orbital velocity pi H / (T sinh(k h)), H at most 0.78 h:
//   h = 2 m, u = 0:    k = 0.181116, L = 34.691 m, u_orb = 1.06076 m/s (H 1 m);
//   h = 2 m, u = 0.5:  k = 0.161783, L = 38.837 m;
//   h = 0.5 m, u = 0:  k = 0.356495, L = 17.625 m, u_orb = 0.85468 m/s (H 0.39 m).
namespace {

constexpr double L_2M = 34.691, ORB_2M = 1.06076, L_2M_FOLLOWING = 38.837, L_HALF_M = 17.625, ORB_HALF_M = 0.85468;
// The representative orbital velocity of 1 m, 8 s waves in 2 m of water (Soulsby's
// spectral fit).
constexpr double ORBREP_2M = 0.7226;

// Three active cells and a ghost on a grid turned 30 degrees; depths 2, 0.5 and 2 m,
// a current of 0.5 m/s along the grid's x axis in the third cell.
Model three_cells() {
  Model m;
  m.geo.NCELLS = 3;
  m.geo.NCELLSD = 4;
  m.geo.GRIDANGLE = 30.0f;
  m.geo.ZB.allocate(4, -2.0f);
  FLOW_DEF& f = m.flow;
  f.H.allocate(4, 2.0f);
  f.U.allocate(4, 0.0f);
  f.V.allocate(4, 0.0f);
  f.H(2) = 0.5f;
  f.U(3) = 0.5f;
  WAVE_DEFAULT(m);
  m.steer.CONST_WAVES = true;
  m.steer.CONST_WAVE_HEIGHT = 1.0f;
  m.steer.CONST_WAVE_PERIOD = 8.0f;
  m.steer.CONST_WAVE_DIRECTION = 30.0f;
  return m;
}

}  // namespace

TEST(ConstWaveCards, keywords_units_and_defaults) {
  struct Case {
    const char* line;
    bool found;
    float height, period, direction;
  } cases[] = {
      {"CONSTANT_WAVE_PERIOD 8", true, 0.08f, 8.0f, 0.0f},
      {"CONSTANT_WAVE_HEIGHT 3 ft", true, 0.9144f, 1.5f, 0.0f},
      {"WAVE_HEIGHT_CONSTANT 2", true, 2.0f, 1.5f, 0.0f},
      {"SIGNIFICANT_WAVE_HEIGHT_CONSTANT 1.5 m", true, 1.5f, 1.5f, 0.0f},
      {"WAVE_PERIOD_CONSTANT 10", true, 0.08f, 10.0f, 0.0f},
      {"PEAK_WAVE_PERIOD_CONSTANT 12 s", true, 0.08f, 12.0f, 0.0f},
      {"CONSTANT_WAVE_DIRECTION 45", true, 0.08f, 1.5f, 45.0f},
      {"WAVE_DIRECTION_CONSTANT 90 deg", true, 0.08f, 1.5f, 90.0f},
      {"MEAN_WAVE_DIRECTION_CONSTANT 270", true, 0.08f, 1.5f, 270.0f},
      {"CONSTANT_WAVE 1", false, 0.08f, 1.5f, 0.0f},
  };
  for (const Case& c : cases) {
    Model m;
    WAVE_DEFAULT(m);
    EXPECT_EQ(offer_card_line(m, c.line, WAVE_CARDS), c.found) << c.line;
    EXPECT_EQ(m.steer.CONST_WAVES, c.found) << c.line;
    EXPECT_NEAR(m.steer.CONST_WAVE_HEIGHT, c.height, 1e-5f) << c.line;
    EXPECT_FLOAT_EQ(m.steer.CONST_WAVE_PERIOD, c.period) << c.line;
    EXPECT_FLOAT_EQ(m.steer.CONST_WAVE_DIRECTION, c.direction) << c.line;
  }
  Model m;
  WAVE_DEFAULT(m);
  CapturedMessages cap;
  EXPECT_THROW(offer_card_line(m, "CONSTANT_WAVE_HEIGHT", WAVE_CARDS), RunStop);
  expect_in_order(cap.screen(), {"ERROR: Invalid Card Specification:\nCONSTANT_WAVE_HEIGHT\n  Missing Card Value\n"});
}

TEST(ConstWaveCards, the_summary_and_what_the_card_end_settles) {
  Model m = three_cells();
  {
    CapturedMessages cap;
    WAVE_PRINT(m);
    EXPECT_EQ(cap.screen(),
              "\nConstant Waves:\n"
              "  Significant wave height:       1.00 m\n"
              "  Peak wave period:              8.00 s\n"
              "  Mean wave direction:          30.00 deg\n");
    EXPECT_EQ(cap.diag_file(), cap.screen());
    m.steer.CONST_WAVES = false;
    cap.clear_screen();
    WAVE_PRINT(m);
    EXPECT_EQ(cap.screen(), "");
  }

  // Constant waves take the run mode 5 over inline wave runs and wave datasets; the
  // roller, which needs inline wave runs, goes off in every other mode.
  struct Case {
    bool const_waves, wave_flag, roller;
    int mode_in, mode_out;
    bool roller_out;
    const char* warning;
  } cases[] = {
      {true, true, false, RUNMODE_FLOW_WAVE_INLINE, RUNMODE_FLOW_CONST_WAVES, false, "the spectral wave model is not run"},
      {true, true, false, RUNMODE_FLOW_WAVE_DATASETS, RUNMODE_FLOW_CONST_WAVES, false, "the wave datasets are not read"},
      {true, false, true, RUNMODE_FLOW_ALONE, RUNMODE_FLOW_CONST_WAVES, false, "The surface roller needs inline runs"},
      {false, true, true, RUNMODE_FLOW_WAVE_INLINE, RUNMODE_FLOW_WAVE_INLINE, true, nullptr},
      {false, false, false, RUNMODE_FLOW_ALONE, RUNMODE_FLOW_ALONE, false, nullptr},
  };
  for (const Case& c : cases) {
    Model k;
    WAVE_DEFAULT(k);
    k.steer.CONST_WAVES = c.const_waves;
    k.tav.WAVEFLAG = c.wave_flag;
    k.tav.noptset = c.mode_in;
    k.rol.ROL_ON = c.roller;
    CapturedMessages cap;
    WAVE_CARDS_END(k);
    EXPECT_EQ(k.tav.noptset, c.mode_out) << c.mode_in;
    EXPECT_EQ(k.tav.WAVEFLAG, c.wave_flag && !c.const_waves) << c.mode_in;
    EXPECT_EQ(k.rol.ROL_ON, c.roller_out) << c.mode_in;
    if (c.warning)
      EXPECT_NE(cap.screen().find(c.warning), std::string::npos) << cap.screen();
    else
      EXPECT_EQ(cap.screen(), "");
  }
}

TEST(ConstWaves, every_cell_gets_the_waves_turned_onto_the_grid) {
  Model m = three_cells();
  WAVE_INIT(m);
  EXPECT_EQ(m.tav.noptset, RUNMODE_FLOW_CONST_WAVES);
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  for (int i = 1; i <= 4; ++i) {
    for (const Array1<float>* a : {&w.WHGT, &w.WHGT1, &w.WHGT2}) EXPECT_EQ((*a)(i), 1.0f) << i;
    for (const Array1<float>* a : {&w.WPER, &w.WPER1, &w.WPER2}) EXPECT_EQ((*a)(i), 8.0f) << i;
    // Direction 30 degrees on a grid turned 30 degrees: along the grid's x axis.
    EXPECT_EQ(w.WANG(i), 0.0f);
    EXPECT_NEAR(w.WUNITX(i), 1.0f, 1e-6f);
    EXPECT_NEAR(w.WUNITY(i), 0.0f, 1e-6f);
    for (const Array1<float>* a : {&w.WAVESTRX, &w.WAVESTRY, &w.WAVEDISS, &w.WAVEIBR, &w.SSR}) EXPECT_EQ((*a)(i), 0.0f);
  }
  EXPECT_NEAR(w.WLEN(1), L_2M, 0.01);
  EXPECT_NEAR(w.WORB(1), ORB_2M, 1e-3);
  EXPECT_NEAR(w.WORBREP(1), ORBREP_2M, 5e-4);
  // The shallow cell: the height limited to 0.78 h for the orbital velocity.
  EXPECT_NEAR(w.WLEN(2), L_HALF_M, 0.01);
  EXPECT_NEAR(w.WORB(2), ORB_HALF_M, 1e-3);
  // The current along the waves (the grid's x axis) lengthens them; projected on the
  // card direction it would give 38.28 m.
  EXPECT_NEAR(w.WLEN(3), L_2M_FOLLOWING, 0.02);
}

TEST(ConstWaves, length_and_orbital_velocities_follow_the_depth_of_the_step) {
  Model m = three_cells();
  WAVE_INIT(m);
  m.flow.H(1) = 0.5f;
  m.flow.U(3) = 0.0f;
  WAVE_CONST_UPDATE(m);
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  EXPECT_NEAR(w.WLEN(1), L_HALF_M, 0.01);
  EXPECT_NEAR(w.WORB(1), ORB_HALF_M, 1e-3);
  EXPECT_NEAR(w.WLEN(3), L_2M, 0.01);

  // No waves: nothing is divided by a height of zero.
  Model calm = three_cells();
  calm.steer.CONST_WAVE_HEIGHT = 0.0f;
  WAVE_INIT(calm);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(calm.wavfl.WHGT(i), 0.0f);
    EXPECT_EQ(calm.wavfl.WLEN(i), 10.0f);
    EXPECT_EQ(calm.wavfl.WORB(i), 0.0f);
    EXPECT_EQ(calm.wavfl.WORBREP(i), 0.0f);
  }
}

namespace {

// A closed basin of 4 x 3 cells of 100 m by 50 m, 2 m deep everywhere, turned 30
// degrees counter-clockwise (card angle 330), with waves of 1 m and 8 s from the
// direction 30 degrees: along the grid's x axis.
const std::string WAVE_BASIN_GRID =
    "GRID_NUMBER_CELLS_X 4\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 100.0\nGRID_RESOLUTION_Y 50.0\n"
    "GRID_DEPTHS_BEGIN\n2.0 2.0 2.0 2.0\n2.0 2.0 2.0 2.0\n2.0 2.0 2.0 2.0\nGRID_DEPTHS_END\n";
const std::string WAVE_CARDS_TEXT =
    "GRID_ANGLE 330\nCONSTANT_WAVE_HEIGHT 1\nCONSTANT_WAVE_PERIOD 8\nCONSTANT_WAVE_DIRECTION 30\n"
    "TURBULENCE_MODEL FALCONER\nEDDY_VISCOSITY_CONSTANT 0.01\n";

void write_wave_basin(const fs::path& dir, const std::string& cards) {
  write_file(dir / "basin.cart", WAVE_BASIN_GRID);
  write_file(dir / "basin.tavcards", "GRID_FILE basin.cart\nHYDRO_TIMESTEP 1800 sec\nDURATION_RUN 3 hrs\n" +
                                         WAVE_CARDS_TEXT + cards + "END_PARAMETERS\n");
}

std::vector<std::string> text_lines(const fs::path& p) {
  std::vector<std::string> v;
  std::istringstream in(read_file(p));
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

}  // namespace

TEST(ConstWaveRun, the_basin_stays_at_rest_under_the_waves_it_writes) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("const_wave_run");
  write_wave_basin(dir,
                   "TAV_VERSION 4\nSTARTING_DATE_TIME 2000-01-01 00:00:00\nTIME_LIST_1 1 0 3 1\n"
                   "WSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\nWAVE_OUT_TIMES_LIST 1\nEDDY_OUT_TIMES_LIST 1\n"
                   "WAVE_LENGTH_OUTPUT ON\nWAVE_BOT_ORB_VEL_OUTPUT ON\nWAVE_BREAK_INDEX_OUTPUT ON\nGLOBAL_SUPER_FILES ON\n"
                   "WAVE_STATISTICS 0 3 3\n"
                   "SAVE_POINT P1 0 100.0 100.0 WAVE\nWAVE_OUTPUT_INTERVAL 3600 sec\n");
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  expect_in_order(r.out, {"Constant Waves:", "  Significant wave height:       1.00 m"});

  const fs::path wave = dir / "basin_wave.h5";
  const std::vector<H5View> v = h5_datasets(wave, {"Simulation/Wave_Height", "Simulation/Wave_Period",
                                                   "Simulation/Wave_Height_Vec", "Simulation/Wave_Length",
                                                   "Simulation/Wave_Bot_Orb_Vel", "Simulation/Wave_Breaking"});
  for (const H5View& d : v) EXPECT_EQ(numbers(d.at("times")), (std::vector<double>{0, 1, 2, 3}));
  // Constant waves do not break.
  const double expected[] = {1.0, 8.0, 0.0, L_2M, ORB_2M, 0.0};
  const double tolerance[] = {0.0, 0.0, 0.0, 0.01, 1e-3, 0.0};
  for (int k : {0, 1, 3, 4, 5})
    for (int s = 1; s <= 4; ++s)
      for (double x : numbers(v[k].at("values" + std::to_string(s))))
        EXPECT_NEAR(x, expected[k], tolerance[k]) << v[k].at("path") << " step " << s;
  // (WUNITX, WUNITY) = (1, 0) on the grid's axes.
  const std::vector<double> vec = numbers(v[2].at("values4"));
  ASSERT_EQ(vec.size(), 24u);
  for (std::size_t c = 0; c < 12; ++c) {
    EXPECT_NEAR(vec[2 * c], 1.0, 1e-6);
    EXPECT_NEAR(vec[2 * c + 1], 0.0, 1e-6);
  }

  // At rest: the level stays 0 and the current 0.
  for (const std::vector<double>& step : steps_of(dir / "basin_wse.h5", "Simulation/Water_Elevation"))
    for (double x : step) EXPECT_NEAR(x, 0.0, 1e-6);
  for (const std::vector<double>& step : steps_of(dir / "basin_vel.h5", "Simulation/Current_Velocity"))
    for (double x : step) EXPECT_NEAR(x, 0.0, 1e-6);
  // The eddy viscosity of still water carries the waves' share c_w H u_orb with
  // c_w = 0.5 over the background 0.01 m2/s.
  const std::vector<std::vector<double>> visc = steps_of(dir / "basin_visc.h5", "Simulation/Eddy_Viscosity");
  ASSERT_EQ(visc.size(), 4u);
  for (double x : visc.back()) EXPECT_NEAR(x, 0.01 + 0.5 * 1.0 * ORB_2M, 1e-3);

  // Wave statistics: the height every step and its mean along the wave direction.
  const std::vector<H5View> st = h5_datasets(dir / "basin_stat.h5", {"Simulation/Wave_Height_Max",
                                                                      "Simulation/Wave_Period_Mean"});
  EXPECT_EQ(numbers(st[0].at("times")), (std::vector<double>{0, 3}));
  for (double x : numbers(st[0].at("values2"))) EXPECT_NEAR(x, 1.0, 1e-6);
  for (double x : numbers(st[1].at("values2"))) EXPECT_NEAR(x, 8.0, 1e-5);

  // The ASCII files: the wave vector in world axes, 30 degrees from east.
  int ns = 0, nv = 0;
  Array1<SCAL_DATASET> sd;
  Array1<VEC_DATASET> vd;
  READ_DAT((dir / "basin_wLen.dat").string(), ns, sd, nv, vd);
  ASSERT_EQ(ns, 1);
  EXPECT_EQ(sd(1).NAME, "Wave_Length");
  EXPECT_NEAR(sd(1).VAL(5, sd(1).NT), L_2M, 0.01);
  EXPECT_TRUE(fs::exists(dir / "basin_wbrkind.dat"));
  READ_DAT((dir / "basin_wav.dat").string(), ns, sd, nv, vd);
  ASSERT_EQ(nv, 1);
  EXPECT_NEAR(vd(1).VAL(5, 1, 1), std::cos(M_PI / 6.0), 1e-4);
  EXPECT_NEAR(vd(1).VAL(5, 2, 1), 0.5, 1e-4);

  // The save point: height, period and direction every hour.
  const std::vector<std::string> hgt = text_lines(dir / "basin_height.sp");
  ASSERT_FALSE(hgt.empty());
  EXPECT_EQ(hgt.back(), "SCALAR_TS_END");
  int records = 0;
  for (const std::string& l : hgt)
    if (l.rfind("  ", 0) == 0 && l.find("E+") != std::string::npos) {
      std::istringstream in(l);
      double t = 0, h = 0;
      in >> t >> h;
      EXPECT_NEAR(h, 1.0, 1e-4) << l;
      ++records;
    }
  EXPECT_EQ(records, 4);
  EXPECT_TRUE(fs::exists(dir / "basin_hgt-vec.sp"));
}

namespace {

// The wave basin through the whole set-up, in `dir`.
std::unique_ptr<Model> prestart_wave_basin(const fs::path& dir) {
  write_wave_basin(dir, "");
  return prestart_basin(dir);
}

}  // namespace

TEST(ConstWaveRun, the_waves_of_a_step_follow_its_water_depth) {
  // The still level raised to 1 m: 3 m of water, where 8 s waves are 42.031 m long
  // with an orbital velocity of 0.84698 m/s under 1 m waves.
  CapturedMessages cap;
  auto m = prestart_wave_basin(scratch_dir("const_wave_depth"));
  ASSERT_NEAR(m->wavfl.WLEN(5), L_2M, 0.01);
  FLOW_DEF& f = m->flow;
  for (int i = 1; i <= m->geo.NCELLSD; ++i) f.P(i) = f.GRAV * 1.0f;
  f.P1 = f.P;
  TIMING(*m);
  FLOW_IMP(*m);
  FLOW_UPDATE(*m);
  ASSERT_NEAR(f.H(5), 3.0f, 1e-4f);
  EXPECT_NEAR(m->wavfl.WLEN(5), 42.031, 0.01);
  EXPECT_NEAR(m->wavfl.WORB(5), 0.84698, 1e-3);
}

TEST(ConstWaveRun, the_bed_stress_of_a_current_carries_the_orbital_velocity) {
  // The quadratic wave-current law: tau = rho Cd |u| sqrt(0.65 u_orb^2 + u^2).
  CapturedMessages cap;
  auto m = prestart_wave_basin(scratch_dir("const_wave_fric"));
  ASSERT_EQ(m->tav.noptset, RUNMODE_FLOW_CONST_WAVES);
  m->flow.U(5) = 0.3f;
  FRIC_EVAL(*m);
  const double rho = m->flow.RHOW, cd = m->fric.CFRICT(5);
  EXPECT_NEAR(m->fric.BSXY(5), rho * cd * 0.3 * std::sqrt(0.65 * ORB_2M * ORB_2M + 0.09),
              2e-3 * rho * cd * 0.3 * 0.9063);
}
