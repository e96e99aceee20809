// What the groups make of their samples: sequences of fields at a few cells of the
// small basin of the output tests (4 x 3 cells of 100 m by 50 m), sampled at the ends
// of 600 s (flow) or 60 s steps, written at the end of the period and read back from
// the statistics file with h5py.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "stat_fixtures.h"
#include "statistics/statistics.h"

namespace fs = std::filesystem;
using namespace stat_test;

namespace {

// Full-grid cells of the basin (depths 3 m at 2, 3, 6, 7; 2 m elsewhere).
constexpr int CELL_A = 2, CELL_B = 3, CELL_C = 6, CELL_D = 7;
constexpr double G = 9.81;

struct Basin {
  CapturedMessages cap;
  std::unique_ptr<Model> m;
  explicit Basin(const std::string& cards) {
    out_test::write_basin(cap.dir(), cards);
    m = out_test::prestart_basin(cap.dir());
  }
  int cell(int full) const { return m->geo.IDMAP(full); }
  fs::path file() const { return stat_file(cap.dir()); }
};

// Sets cell `full` wet at level eta with velocity (u, v), or dry.
void set_cell(Model& m, int i, bool wet, float eta, float u = 0.0f, float v = 0.0f) {
  FLOW_DEF& f = m.flow;
  f.IWET(i) = wet ? 1 : 0;
  f.ETA(i) = wet ? eta : -999.0f;
  f.U(i) = wet ? u : 0.0f;
  f.V(i) = wet ? v : 0.0f;
  f.UV(i) = std::sqrt(f.U(i) * f.U(i) + f.V(i) * f.V(i));
}

}  // namespace

// Six samples of a 1 h period: a cell wet in 3 of them, one whose level stays below
// datum, one never wet and one whose current runs towards -x.
TEST(StatFlowSamples, levels_hydroperiod_currents_and_numbers_follow_the_samples) {
  STAT_NEED_H5PY();
  Basin b("FLOW_STATISTICS 0 1 1\nHYDRO_TIMESTEP 600 sec\n");
  Model& m = *b.m;
  const int a = b.cell(CELL_A), bb = b.cell(CELL_B), c = b.cell(CELL_C), d = b.cell(CELL_D);
  const float levels_b[6] = {-2.0f, -1.5f, -3.0f, -2.5f, -1.8f, -2.2f};
  for (int k = 1; k <= 6; ++k) {
    set_clock(m, 600.0 * k, 600.0);
    const bool wet_a = k % 2 == 1;
    set_cell(m, a, wet_a, 0.2f * static_cast<float>((k + 1) / 2));
    set_cell(m, bb, true, levels_b[k - 1]);
    set_cell(m, c, false, 0.0f);
    set_cell(m, d, true, 0.0f, -0.5f, 0.25f);
    STAT_UDATE_FLOW(m);
  }
  EXPECT_EQ(m.stat.NSTATFLOW, 0);
  EXPECT_NE(b.cap.screen().find("Writing Flow Statistics at:    1.00 hrs"), std::string::npos) << b.cap.screen();

  const auto s = stat_steps(b.file(), {"Water_Elevation_Max", "Water_Elevation_Min", "Water_Elevation_Max_Time",
                                       "Water_Elevation_Min_Time", "Water_Elevation_Avg", "Hydroperiod",
                                       "Current_Velocity_Max", "Current_Velocity_Max_Mag", "Current_Residual",
                                       "Current_Residual_Mag", "Froude_Max_X", "Froude_Max_Y", "Courant_Max_X",
                                       "Courant_Max_Y", "Grid_Qual_Courant_X", "Grid_Qual_Froude_Y"});
  const double tol = 1e-6;
  // Wet in samples 1, 3, 5 at 0.2, 0.4, 0.6 m: the mean counts the dry samples as 0.
  EXPECT_NEAR(s.at("Water_Elevation_Max").at(CELL_A), 0.6, tol);
  EXPECT_NEAR(s.at("Water_Elevation_Min").at(CELL_A), 0.2, tol);
  EXPECT_NEAR(s.at("Water_Elevation_Max_Time").at(CELL_A), 3000.0 / 3600.0, tol);
  EXPECT_NEAR(s.at("Water_Elevation_Min_Time").at(CELL_A), 600.0 / 3600.0, tol);
  EXPECT_NEAR(s.at("Water_Elevation_Avg").at(CELL_A), 1.2 / 6.0, tol);
  EXPECT_NEAR(s.at("Hydroperiod").at(CELL_A), 0.5, tol);
  // Levels below datum give their true extremes.
  EXPECT_NEAR(s.at("Water_Elevation_Max").at(CELL_B), -1.5, tol);
  EXPECT_NEAR(s.at("Water_Elevation_Min").at(CELL_B), -3.0, tol);
  EXPECT_NEAR(s.at("Water_Elevation_Max_Time").at(CELL_B), 1200.0 / 3600.0, tol);
  EXPECT_NEAR(s.at("Water_Elevation_Avg").at(CELL_B), -13.0 / 6.0, 1e-5);
  EXPECT_NEAR(s.at("Hydroperiod").at(CELL_B), 1.0, tol);
  // Never wet: no level extremes (the null value), nothing summed, no Courant number.
  EXPECT_EQ(s.at("Water_Elevation_Max").at(CELL_C), -999.0);
  EXPECT_EQ(s.at("Water_Elevation_Min").at(CELL_C), -999.0);
  EXPECT_EQ(s.at("Water_Elevation_Avg").at(CELL_C), 0.0);
  EXPECT_EQ(s.at("Hydroperiod").at(CELL_C), 0.0);
  EXPECT_EQ(s.at("Courant_Max_X").at(CELL_C), 0.0);
  EXPECT_EQ(s.at("Grid_Qual_Courant_X").at(CELL_C), 0.0);
  // Current (-0.5, 0.25) m/s in 3 m of water: no Froude number towards +x.
  const double speed = std::sqrt(0.3125), wave = std::sqrt(G * 3.0);
  EXPECT_NEAR(s.at("Current_Velocity_Max").x(CELL_D), -0.5, tol);
  EXPECT_NEAR(s.at("Current_Velocity_Max").y(CELL_D), 0.25, tol);
  EXPECT_NEAR(s.at("Current_Velocity_Max_Mag").at(CELL_D), speed, tol);
  EXPECT_NEAR(s.at("Current_Residual").x(CELL_D), -0.5, tol);
  EXPECT_NEAR(s.at("Current_Residual").y(CELL_D), 0.25, tol);
  EXPECT_NEAR(s.at("Current_Residual_Mag").at(CELL_D), speed, tol);
  EXPECT_EQ(s.at("Froude_Max_X").at(CELL_D), 0.0);
  EXPECT_NEAR(s.at("Froude_Max_Y").at(CELL_D), 0.25 / wave, tol);
  // Courant numbers (|u| + sqrt(g h)) dt / dx over 100 m and 50 m; cell crossing
  // times in steps dx / dt / (|u| + c) and the grid Froude |v| dy / dt / c.
  EXPECT_NEAR(s.at("Courant_Max_X").at(CELL_D), (0.5 + wave) * 600.0 / 100.0, 1e-5);
  EXPECT_NEAR(s.at("Courant_Max_Y").at(CELL_D), (0.25 + wave) * 600.0 / 50.0, 1e-5);
  EXPECT_NEAR(s.at("Grid_Qual_Courant_X").at(CELL_D), (100.0 / 600.0) / (0.5 + wave), tol);
  EXPECT_NEAR(s.at("Grid_Qual_Froude_Y").at(CELL_D), 0.25 * (50.0 / 600.0) / wave, tol);
  // Inactive full-grid cells hold the null value.
  EXPECT_EQ(s.at("Hydroperiod").at(1), -999.0);
}

// After a write the period starts afresh: the maxima of the next period come from its
// own samples only, the times of the extremes stay until a new extreme.
TEST(StatFlowSamples, a_write_starts_the_next_period_afresh) {
  STAT_NEED_H5PY();
  Basin b("FLOW_STATISTICS 0 0.5 0.5\nHYDRO_TIMESTEP 600 sec\n");
  Model& m = *b.m;
  const int a = b.cell(CELL_A);
  const float levels[6] = {0.5f, 0.9f, 0.1f, 0.3f, 0.2f, 0.25f};
  for (int k = 1; k <= 6; ++k) {
    set_clock(m, 600.0 * k, 600.0);
    set_cell(m, a, true, levels[k - 1]);
    STAT_UDATE_FLOW(m);
  }
  const std::vector<std::string> names = {"Water_Elevation_Max", "Water_Elevation_Min", "Water_Elevation_Max_Time",
                                          "Water_Elevation_Avg"};
  const auto p1 = stat_steps(b.file(), names, 1), p2 = stat_steps(b.file(), names, 2);
  EXPECT_NEAR(p1.at("Water_Elevation_Max").at(CELL_A), 0.9, 1e-6);
  EXPECT_NEAR(p2.at("Water_Elevation_Max").at(CELL_A), 0.3, 1e-6);
  EXPECT_NEAR(p2.at("Water_Elevation_Min").at(CELL_A), 0.2, 1e-6);
  EXPECT_NEAR(p1.at("Water_Elevation_Avg").at(CELL_A), 0.5, 1e-6);
  EXPECT_NEAR(p2.at("Water_Elevation_Avg").at(CELL_A), 0.75 / 3.0, 1e-6);
  EXPECT_NEAR(p2.at("Water_Elevation_Max_Time").at(CELL_A), 2400.0 / 3600.0, 1e-6);
  EXPECT_EQ(numbers(h5_dataset(b.file(), "Simulation/Hydroperiod").at("times")), (std::vector<double>{0.5, 1.0}));
}

namespace {

// Sediment statistics on the basin with a 60 s step: the group on, with its fields.
void sediment_on(Model& m, STAT_WINDOW w) {
  m.sed.CALC_SEDIMENT_TRANSPORT = true;
  m.stat.STATSEDON = true;
  m.stat.STATSED = w;
  STAT_INIT_SED(m);
  const int nd = m.geo.NCELLSD;
  m.sed.QTX.allocate(nd, 0.0f);
  m.sed.QTY.allocate(nd, 0.0f);
  m.sed.RSCTKMAX.allocate(nd, 0.0f);
}

}  // namespace

// Transport samples (2, 0) and then (0, -3) kg/m/s: the signed component of largest
// magnitude each, net and gross transport per update interval of the period (60 s of
// 120 s), and the mean residual. A cell dry at the write is normalised all the same.
TEST(StatSedimentSamples, maxima_net_and_gross_transport_of_two_samples) {
  STAT_NEED_H5PY();
  Basin b("HYDRO_TIMESTEP 60 sec\n");
  Model& m = *b.m;
  sediment_on(m, {0.0f, 120.0f, 60.0f});
  const int a = b.cell(CELL_A), d = b.cell(CELL_D);
  const float qx[2] = {2.0f, 0.0f}, qy[2] = {0.0f, -3.0f}, res[2] = {0.1f, 0.3f};
  for (int k = 1; k <= 2; ++k) {
    set_clock(m, 60.0 * k, 60.0);
    m.sed.QTX(a) = qx[k - 1];
    m.sed.QTY(a) = qy[k - 1];
    m.sed.RSCTKMAX(a) = res[k - 1];
    m.sed.QTX(d) = 4.0f;
    m.flow.IWET(d) = k == 1 ? 1 : 0;
    STAT_UDATE_SED(m);
  }
  EXPECT_NE(b.cap.screen().find("Writing Sediment Statistics at:    0.03 hrs"), std::string::npos) << b.cap.screen();
  const auto s = stat_steps(b.file(), {"Ones", "Sed_Transp_Max", "Sed_Transp_Max_Mag", "Sed_Transp_Net",
                                       "Sed_Transp_Net_Mag", "Sed_Transp_Gross_Mag", "Conc_Norm_Res_Avg"});
  const double tol = 1e-6;
  EXPECT_NEAR(s.at("Sed_Transp_Max").x(CELL_A), 2.0, tol);
  EXPECT_NEAR(s.at("Sed_Transp_Max").y(CELL_A), -3.0, tol);
  EXPECT_NEAR(s.at("Sed_Transp_Max_Mag").at(CELL_A), std::sqrt(13.0), tol);
  EXPECT_NEAR(s.at("Sed_Transp_Net").x(CELL_A), 1.0, tol);
  EXPECT_NEAR(s.at("Sed_Transp_Net").y(CELL_A), -1.5, tol);
  EXPECT_NEAR(s.at("Sed_Transp_Net_Mag").at(CELL_A), std::sqrt(3.25), tol);
  EXPECT_NEAR(s.at("Sed_Transp_Gross_Mag").at(CELL_A), 2.5, tol);
  EXPECT_NEAR(s.at("Conc_Norm_Res_Avg").at(CELL_A), 0.2, tol);
  // Wet in the first sample only, dry at the write.
  EXPECT_NEAR(s.at("Sed_Transp_Max_Mag").at(CELL_D), 4.0, tol);
  EXPECT_NEAR(s.at("Sed_Transp_Net").x(CELL_D), 2.0, tol);
  EXPECT_NEAR(s.at("Sed_Transp_Net_Mag").at(CELL_D), 2.0, tol);
  EXPECT_NEAR(s.at("Sed_Transp_Gross_Mag").at(CELL_D), 2.0, tol);
  for (int p = 2; p <= 11; ++p) EXPECT_EQ(s.at("Ones").at(p), 1.0) << p;
}

// A constant transport q over a 3600 s period of 60 s steps: the net transport is q
// times the interval over 60 s (the mean per update interval), or q itself at every
// sample when the window has no length.
TEST(StatSedimentSamples, the_net_transport_is_weighted_by_the_update_interval) {
  STAT_NEED_H5PY();
  struct Case {
    STAT_WINDOW w;
    int samples;
    double factor;
    int writes;
  };
  for (const Case& c : {Case{{0.0f, 3600.0f, 60.0f}, 60, 1.0, 1}, Case{{0.0f, 3600.0f, 600.0f}, 60, 10.0, 1},
                        Case{{0.0f, 0.0f, 60.0f}, 3, 1.0, 3}}) {
    Basin b("HYDRO_TIMESTEP 60 sec\n");
    Model& m = *b.m;
    sediment_on(m, c.w);
    for (int i = 1; i <= m.geo.NCELLS; ++i) {
      m.sed.QTX(i) = 0.02f;
      m.sed.QTY(i) = -0.01f;
    }
    for (int k = 1; k <= c.samples; ++k) {
      set_clock(m, 60.0 * k, 60.0);
      STAT_UDATE_SED(m);
    }
    const H5View net = h5_dataset(b.file(), "Simulation/Sed_Transp_Net");
    EXPECT_EQ(numbers(net.at("times")).size(), static_cast<std::size_t>(c.writes)) << c.w.TINTERVAL;
    const StatStep last{numbers(net.at("values" + std::to_string(c.writes)))};
    EXPECT_NEAR(last.x(CELL_B), 0.02 * c.factor, 1e-5 * c.factor) << c.w.TINTERVAL;
    EXPECT_NEAR(last.y(CELL_B), -0.01 * c.factor, 1e-5 * c.factor) << c.w.TINTERVAL;
  }
}

// Salinity is sampled in dry cells too.
TEST(StatSalinitySamples, extremes_and_mean_of_wet_and_dry_cells) {
  STAT_NEED_H5PY();
  Basin b("HYDRO_TIMESTEP 60 sec\n");
  Model& m = *b.m;
  m.sal.SALTRANS = true;
  m.stat.STATSALON = true;
  m.stat.STATSAL = {0.0f, 120.0f, 60.0f};
  STAT_INIT_SAL(m);
  m.sal.SAL.allocate(m.geo.NCELLSD, 20.0f);
  const int a = b.cell(CELL_A), c = b.cell(CELL_C);
  m.flow.IWET(c) = 0;
  m.sal.SAL(c) = 15.0f;
  for (int k = 1; k <= 2; ++k) {
    set_clock(m, 60.0 * k, 60.0);
    m.sal.SAL(a) = k == 1 ? 10.0f : 30.0f;
    STAT_UDATE_SAL(m);
  }
  EXPECT_NE(b.cap.screen().find("Writing Salinity Statistics at:    0.03 hrs"), std::string::npos);
  const auto s = stat_steps(b.file(), {"Salinity_Max", "Salinity_Min", "Salinity_Avg", "Salinity_Norm_Res"});
  EXPECT_EQ(s.at("Salinity_Max").at(CELL_A), 30.0);
  EXPECT_EQ(s.at("Salinity_Min").at(CELL_A), 10.0);
  EXPECT_EQ(s.at("Salinity_Avg").at(CELL_A), 20.0);
  for (const char* n : {"Salinity_Max", "Salinity_Min", "Salinity_Avg"}) {
    EXPECT_EQ(s.at(n).at(CELL_C), 15.0) << n;
    EXPECT_EQ(s.at(n).at(CELL_B), 20.0) << n;
  }
  EXPECT_EQ(s.at("Salinity_Norm_Res").v.size(), 12u);
}

// Waves of 1 m from alternating directions (1, 0) and (-1, 0): the mean height vector
// cancels, the largest height stays 1 m; the Ursell number H L^2 / h^3 only where
// the water has depth.
TEST(StatWaveSamples, alternating_directions_give_a_mean_height_of_zero) {
  STAT_NEED_H5PY();
  Basin b("HYDRO_TIMESTEP 60 sec\n");
  Model& m = *b.m;
  m.tav.noptset = RUNMODE_FLOW_WAVE_INLINE;
  m.stat.STATWAVEON = true;
  m.stat.STATWAVE = {0.0f, 240.0f, -1.0f};
  STAT_INIT_WAVE(m);
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  const int nd = m.geo.NCELLSD;
  w.WHGT.allocate(nd, 1.0f);
  w.WLEN.allocate(nd, 20.0f);
  w.WPER.allocate(nd, 8.0f);
  w.WAVEDISS.allocate(nd, 0.0f);
  w.WUNITX.allocate(nd, 0.0f);
  w.WUNITY.allocate(nd, 0.0f);
  const int a = b.cell(CELL_A), c = b.cell(CELL_C);
  m.flow.H(c) = 0.0f;  // wet without depth
  for (int k = 1; k <= 4; ++k) {
    set_clock(m, 60.0 * k, 60.0);
    for (int i = 1; i <= m.geo.NCELLS; ++i) {
      w.WUNITX(i) = k % 2 == 1 ? 1.0f : -1.0f;
      w.WAVEDISS(i) = 0.1f * static_cast<float>(k);
    }
    STAT_UPDATE_WAVE(m);
  }
  EXPECT_NE(b.cap.screen().find("Writing Wave Statistics at:    0.07 hrs"), std::string::npos);
  const auto s = stat_steps(b.file(), {"Wave_Height_Max", "Wave_Breaking_Max", "Ursell_Max", "Wave_Height_Mean",
                                       "Wave_Height_Mean_Vec", "Wave_Period_Mean"});
  const double h = m.flow.H(a);
  EXPECT_EQ(s.at("Wave_Height_Mean").at(CELL_A), 0.0);
  EXPECT_EQ(s.at("Wave_Height_Mean_Vec").x(CELL_A), 0.0);
  EXPECT_EQ(s.at("Wave_Height_Max").at(CELL_A), 1.0);
  EXPECT_NEAR(s.at("Wave_Breaking_Max").at(CELL_A), 0.4, 1e-6);
  EXPECT_NEAR(s.at("Wave_Period_Mean").at(CELL_A), 8.0, 1e-6);
  EXPECT_NEAR(s.at("Ursell_Max").at(CELL_A), 400.0 / (h * h * h), 1e-5);
  EXPECT_EQ(s.at("Ursell_Max").at(CELL_C), 0.0);
}
