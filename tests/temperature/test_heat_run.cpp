// Water temperature through the program: a still flat basin under one constant heat
// record, its PRYL temperatures read with h5py against the heat balance of the water
// column; a channel whose river brings in water of its string's temperature.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "salinity/sal_fixtures.h"

using namespace sal_test;

namespace {

constexpr double RHO = 1025.0, CP = 4186.0;
// The record: air at 20 deg C, dew point 10 deg C, half cloud, 200 W/m2 of sun, no wind.
constexpr double TA = 20.0, TD = 10.0, CLOUD = 0.5, SUN = 200.0;

double flux(double T) {
  const double TaK = TA + 273.16;
  const double Qa = 0.938e-5 * TaK * TaK * 5.49893045e-8 * std::pow(TaK, 4) * (1.0 + 0.17 * CLOUD * CLOUD);
  auto e = [](double t) { return 6.108 * std::exp(17.27 * t / (t + 237.3)); };
  return SUN + Qa - 5.44224e-8 * std::pow(T + 273.16, 4) - 6.9 * (e(T) - e(TD)) - 0.62 * 6.9 * (T - TA);
}

// The temperature at which no heat crosses the surface, by bisection.
double equilibrium() {
  double lo = -20.0, hi = 60.0;
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    (flux(mid) > 0.0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// Runs a still basin of depth h from 10 deg C for `hours` with steps of dt, the
// temperature written every `every` hours; returns its records.
std::vector<Field> run_basin(const std::string& tag, double h, double hours, double dt, double every,
                              ProcessResult& r) {
  const fs::path dir = scratch_dir(tag);
  write_file(dir / "basin.cart", cart_flat(6, 4, 50.0f, static_cast<float>(h)));
  write_file(dir / "fort.41", "1\n0.0 20.0 10.0 0.5 200.0\n");
  std::ostringstream cards;
  cards << "TAV_VERSION 4\nGRID_FILE basin.cart\nHYDRO_TIMESTEP " << dt << "\nDURATION_RUN " << hours
        << "\nWATER_DENSITY 1025\nTIME_LIST_1 1 0.0 " << hours << " " << every
        << "\nHEAT_OUT_TIMES_LIST 1\nCALC_HEAT ON\nWATER_HEAT 10\nEND_PARAMETERS\n";
  write_file(dir / "basin.tavcards", cards.str());
  unsetenv("FORT41");  // the records come from fort.41 in the case directory
  r = run_tav({"basin.tavcards"}, dir);
  if (r.status != 0) return {};
  return read_field(dir / "basin_temp.h5", "Simulation/Temperature");
}

// A channel 1 km long, 150 m wide and 2 m deep at 10 deg C for eight hours: a river of
// 30 m^3/s at its west end whose string holds the temperature series (times, values),
// the sea at 10 deg C at its east end, and the heat record of air at 20 deg C that
// balances water at 20 deg C (its sun into `sun`); temperatures hourly.
fs::path river_channel(const std::string& tag, const std::vector<float>& times, const std::vector<float>& temps,
                       double& sun) {
  const fs::path dir = scratch_dir(tag);
  write_file(dir / "channel.cart", cart_flat(20, 3, 50.0f, 2.0f));
  sun = write_balanced_heat_record(dir, 20.0);
  pryl_strings(dir / "channel_bid.h5",
               {{"River", {1, 21, 41}, {{"Temp_Times", times}, {"Temperature", temps}}},
                {"Sea", {20, 40, 60}, {{"Temp_Times", {0.0f, 24.0f}}, {"Temperature", {10.0f, 10.0f}}}}});
  write_file(dir / "channel.tavcards",
             "TAV_VERSION 5.0\nGRID_FILE channel.cart\nHYDRO_TIMESTEP 60.0 sec\nDURATION_RUN 8.0 hrs\n"
             "RAMP_DURATION 0.5 hrs\nWATER_DENSITY 1025\n" +
                 river_and_sea_cards("channel_bid.h5", 30.0) +
                 "TIME_LIST_1 1 0.0 8.0 1.0 hrs\nHEAT_OUT_TIMES_LIST 1\nCALC_HEAT ON\nWATER_HEAT 10\nEND_PARAMETERS\n");
  unsetenv("FORT41");  // the record comes from fort.41 in the case directory
  return dir;
}

}  // namespace

// The first day of a basin 2 m deep: every cell follows dT/dt = H(T) / (rho c_p h),
// integrated here by fourth-order steps of 10 s. The model's first-order step of 600 s
// departs from it by the time scheme's error (about 2e-4 deg C over the day for a
// relaxation time rho c_p h / |dH/dT| of some 120 h), the rounding of single-precision
// temperatures near 12 deg C at each of the 144 steps (at most 1.4e-4) and what the
// iterations of a step leave of its change (0.2^6 of it, 1e-4 over the day).
TEST(HeatRun, a_still_basin_follows_the_surface_heat_balance_through_its_first_day) {
  ProcessResult r;
  const std::vector<Field> rec = run_basin("heat_run_day", 2.0, 24.0, 600.0, 1.0, r);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(" Temperature num=           1"), std::string::npos);
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed";
  ASSERT_EQ(rec.size(), 25u);
  double T = 10.0, t = 0.0;
  const double c = 1.0 / (RHO * CP * 2.0), dt = 10.0;
  for (const Field& x : rec) {
    while (t < x.t * 3600.0 - 1e-6) {
      const double k1 = c * flux(T), k2 = c * flux(T + 0.5 * dt * k1), k3 = c * flux(T + 0.5 * dt * k2),
                   k4 = c * flux(T + dt * k3);
      T += dt / 6.0 * (k1 + 2.0 * k2 + 2.0 * k3 + k4);
      t += dt;
    }
    ASSERT_EQ(x.v.size(), 24u);
    for (std::size_t i = 0; i < x.v.size(); ++i) EXPECT_NEAR(x.v[i], T, 1e-3) << x.t << " h, cell " << i + 1;
  }
  EXPECT_GT(T, 11.0);  // the basin did warm
}

// A basin 0.5 m deep run for fifteen relaxation times tau = rho c_p h / |dH/dT| (about
// 30 h) holds the temperature at which the net flux vanishes: what is left of the start
// is e^-15 of 13 deg C.
TEST(HeatRun, after_fifteen_relaxation_times_the_basin_holds_the_root_of_the_flux) {
  const double Te = equilibrium();
  const double slope = (flux(Te + 1e-3) - flux(Te - 1e-3)) / 2e-3;
  const double tau_h = RHO * CP * 0.5 / std::fabs(slope) / 3600.0;
  const double hours = std::ceil(15.0 * tau_h);
  ProcessResult r;
  const std::vector<Field> rec = run_basin("heat_run_equilibrium", 0.5, hours, 1800.0, hours, r);
  ASSERT_EQ(r.status, 0) << r.out;
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed";
  ASSERT_EQ(rec.size(), 2u);
  for (std::size_t i = 0; i < rec.back().v.size(); ++i) EXPECT_NEAR(rec.back().v[i], Te, 1e-3) << "cell " << i + 1;
}

// A channel 1 km long, 150 m wide and 2 m deep at 10 deg C; a river of 30 m^3/s enters
// at the west end from a string whose series holds 20 deg C, the sea holds the level at
// the east end. Air and dew point at 20 deg C, clear sky and still air, and the sun
// that balances the long-wave loss of water at 20 deg C: at 20 deg C no heat crosses
// the surface (the sun is written to 1e-4 W/m2, which moves a column 2 m deep by 1e-6
// deg C an hour). The river's water moves at 0.1 m/s; what enters during the 0.5 h
// ramp is a blend of the start value and the string's, so one hour in the front of
// the river's water lies some 200 m in, spread over a few cells. The east end, 800 m
// and more from the inlet, still holds the water of the start, warmed for the hour by
// the surface at H(10) / (rho c_p h) (0.07 deg C; over the hour H changes by 1 % of
// itself). By 2 h the first 150 m are 500 m behind the front and hold the river's
// 20 deg C; after eight hours, close to three volumes of the channel, the river's
// water fills it.
TEST(HeatRun, a_river_brings_the_temperature_of_its_string_into_a_channel) {
  const double TaK = 20.0 + 273.16;
  const double air = 0.938e-5 * TaK * TaK * 5.49893045e-8 * std::pow(TaK, 4);
  auto e = [](double t) { return 6.108 * std::exp(17.27 * t / (t + 237.3)); };
  auto H = [&](double T, double sun) {
    return sun + air - 5.44224e-8 * std::pow(T + 273.16, 4) - 6.9 * (e(T) - e(20.0)) - 0.62 * 6.9 * (T - 20.0);
  };
  double sun = 0.0;
  const fs::path dir = river_channel("heat_run_river", {0.0f, 24.0f}, {20.0f, 20.0f}, sun);
  const double warmed = 10.0 + H(10.0, sun) * 3600.0 / (RHO * CP * 2.0);
  const ProcessResult r = run_tav({"channel.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(other_warning(r.out), std::string::npos) << r.out;
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed";
  const std::vector<Field> temp = read_field(dir / "channel_temp.h5", "Simulation/Temperature");
  ASSERT_EQ(temp.size(), 9u);
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t i = 16; i < 20; ++i)
      EXPECT_NEAR(temp[1].v[row * 20 + i], warmed, 0.01 * (warmed - 10.0)) << "1 h, cell " << row * 20 + i + 1;
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_NEAR(temp[2].v[row * 20 + i], 20.0, 1e-2) << "2 h, cell " << row * 20 + i + 1;
  }
  for (std::size_t c = 0; c < 60; ++c) EXPECT_NEAR(temp[8].v[c], 20.0, 1e-2) << "8 h, cell " << c + 1;
}

// A temperature boundary block that lacks its end card does not take the cards after it
// (the case that took "CALC_HEAT OFF", a friction card and a size-class block up to the
// block's bare "END", then ran): the run stops before its first step, exit 1, naming the
// block and the line it begins at, and the card of the other block it reached.
TEST(HeatRun, an_unterminated_boundary_block_is_refused_naming_it) {
  const fs::path dir = scratch_dir("heat_run_open_block");
  write_file(dir / "basin.cart", cart_flat(6, 4, 50.0f, 2.0f));
  write_file(dir / "basin.tavcards",
             "GRID_FILE basin.cart\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 0.05\nCALC_HEAT ON\nWATER_HEAT 10\n"
             "HEAT_BOUNDARY_BEGIN\n  HEAT_CONSTANT 12\nCALC_HEAT OFF\nMANNINGS_N_CONSTANT 0.03\n"
             "SEDIMENT_SIZE_CLASS_BEGIN\n  DIAMETER 0.2\nEND\nEND_PARAMETERS\n");
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("ERROR: Block HEAT_BOUNDARY_BEGIN without its end card\n"
                       "  The block begins at line 6 of the card file basin.tavcards\n"
                       "  Line 10: SEDIMENT_SIZE_CLASS_BEGIN\n"),
            std::string::npos)
      << r.out;
  // The cards it passed over are named as inside the block.
  EXPECT_NE(r.out.find("WARNING: Invalid Card: CALC_HEAT in a temperature boundary block"), std::string::npos) << r.out;
}

// The river's series rises from 20 to 30 deg C over its first hour and ends there; the
// run goes on for eight hours. Past its end the series holds 30 deg C (with one
// warning): no cell of the channel ever stands above what came in, and the inlet ends
// near 30 deg C, cooled a little by the surface (at 30 deg C the water loses heat to air
// at 20). Carried on along its last interval the series gave 100 deg C at 8 h.
TEST(HeatRun, a_boundary_series_holds_its_last_value_past_its_end) {
  double sun = 0.0;
  const fs::path dir = river_channel("heat_run_series_end", {0.0f, 1.0f}, {20.0f, 30.0f}, sun);
  const ProcessResult r = run_tav({"channel.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string warning = "The value of the nearest end of the series is held";
  const std::size_t at = r.out.find(warning);
  EXPECT_NE(at, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(warning, at + 1), std::string::npos) << "warned more than once";
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed";
  const std::vector<Field> temp = read_field(dir / "channel_temp.h5", "Simulation/Temperature");
  ASSERT_EQ(temp.size(), 9u);
  for (const Field& x : temp)
    for (std::size_t c = 0; c < x.v.size(); ++c) EXPECT_LE(x.v[c], 30.0 + 1e-3) << x.t << " h, cell " << c + 1;
  for (std::size_t row = 0; row < 3; ++row) EXPECT_GT(temp[8].v[row * 20], 28.0) << "8 h, row " << row + 1;
}
