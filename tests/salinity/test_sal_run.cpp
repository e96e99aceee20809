// Salinity through the program: on a closed basin the values of the PRYL output and of
// the salinity statistics, read with h5py, against the salt balance of rain and
// evaporation, and with rain on dry land; the shipped estuary channel against the salt
// its river flushes out, and a basin filled from the sea against the salt its water
// brings, and a run continued from a hot start against the start of the blend of its
// strings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "salinity/sal_fixtures.h"

using namespace sal_test;


// A flat basin 2 m deep that evaporates 0.5 m in the first hour and takes 1 m of rain
// in the second keeps its salt: S h = S0 h0 in every cell at every output, 30 ppt
// becoming 40 at 1.5 m and 24 at 2.5 m. Each 60 s step rescales by the depth ratio in
// single precision (1e-7 of the value) and solves to 1e-5 of the residual norm; over
// the 180 steps the balance holds to 2e-5 of itself.
TEST(SalRun, a_closed_basin_under_rain_and_evaporation_keeps_its_salt) {
  const fs::path dir = scratch_dir("sal_run_rain");
  write_file(dir / "basin.cart", cart_flat(6, 4, 50.0f, 2.0f));
  write_file(dir / "rain.txt", "rain evaporation (m/hr)\n0.0 0.5\n1.0 0.0\n0 0\n");
  write_file(dir / "basin.tavcards",
             "TAV_VERSION 4\nGRID_FILE basin.cart\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 3.0\n"
             "RAIN_EVAP_INPUT_CURVE rain.txt\nTIME_LIST_1 1 0.0 3.0 0.25\nWSE_OUT_TIMES_LIST 1\n"
             "SALT_OUT_TIMES_LIST 1\nCALC_SALINITY ON\nWATER_SALINITY 30\nSALINITY_STATISTICS 0 3 0.5\nEND_PARAMETERS\n");
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("   salavg=24.000, salmax("), std::string::npos);
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed";
  const std::vector<Field> sal = read_field(dir / "basin_salt.h5", "Simulation/Salinity");
  const std::vector<Field> wse = read_field(dir / "basin_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(sal.size(), 13u);
  ASSERT_EQ(wse.size(), 13u);
  for (std::size_t n = 0; n < sal.size(); ++n) {
    ASSERT_EQ(sal[n].v.size(), 24u);
    for (std::size_t c = 0; c < 24; ++c) {
      const double h = wse[n].v[c] + 2.0;
      EXPECT_NEAR(sal[n].v[c] * h, 60.0, 60.0 * 2e-5) << sal[n].t << " h, cell " << c + 1;
    }
  }
  EXPECT_NEAR(sal[4].v[0], 40.0, 40.0 * 2e-5);
  EXPECT_NEAR(sal[12].v[0], 24.0, 24.0 * 2e-5);
  // The salinity statistics of the window: the largest salinity at the end of the
  // evaporation, the smallest at the end of the rain.
  const std::vector<Field> smax = read_field(dir / "basin_stat.h5", "Simulation/Salinity_Max");
  const std::vector<Field> smin = read_field(dir / "basin_stat.h5", "Simulation/Salinity_Min");
  ASSERT_EQ(smax.size(), 2u);
  ASSERT_EQ(smin.size(), 2u);
  for (std::size_t c = 0; c < 24; ++c) {
    EXPECT_NEAR(smax[1].v[c], 40.0, 40.0 * 2e-5) << c + 1;
    EXPECT_NEAR(smin[1].v[c], 24.0, 24.0 * 2e-5) << c + 1;
  }
}

// A closed basin of 10 x 3 cells of 20 m: a pool of sea water (30 ppt) 1 m deep in the
// western half, dry land 0.5 m above datum in the eastern half, under rain for an hour.
// The rain is fresh, and so is the river of the second case, which raises the pool
// over the land: the basin keeps its 180000 ppt m^3 of salt and stores all the water.
// Under 0.1 m/hr the land's film of rain grows deeper than the drying depth and runs,
// fresh, into the pool; under 0.03 m/hr the film stays thinner than the drying depth
// until the pool comes over it. (The rain on the land used to fall into the hole
// between the start level and the bed; kept as a film, the film took the land's
// salinity of the start, 30 ppt, and the basin held 5 % more salt in the first case;
// with the film fresh, the salt equation gave a cell that had just wetted the minimum
// depth, 5 cm of its scalar, instead of its film, and the second case lost 1 % of its
// salt.)
TEST(SalRun, rain_on_dry_land_is_fresh_and_the_basin_keeps_its_salt) {
  struct Case {
    double rain, river;  // m/hr, m^3/s
  } cases[] = {{0.1, 0.0}, {0.03, 1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE("rain " + std::to_string(c.rain) + " m/hr, river " + std::to_string(c.river) + " m^3/s");
    const fs::path dir = scratch_dir("sal_run_rain_land");
    std::string grid = "GRID_NUMBER_CELLS_X 10\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 20\nGRID_RESOLUTION_Y 20\n"
                       "GRID_DEPTHS_BEGIN\n";
    for (int j = 0; j < 3; ++j) grid += "1 1 1 1 1 -0.5 -0.5 -0.5 -0.5 -0.5\n";
    write_file(dir / "basin.cart", grid + "GRID_DEPTHS_END\n");
    std::string river;
    if (c.river > 0.0) {
      pryl_strings(dir / "river.h5", {{"River", {1, 11, 21}, {{"Sal_Times", {0.0f, 48.0f}}, {"Salinity", {0.0f, 0.0f}}}}});
      river = "BOUNDARY_BEGIN\n CELLSTRING river.h5 \"River\"\n FLUX_BEGIN\n  FLUX_VALUE " + std::to_string(c.river) +
              "\n  FLUX_UNITS m^3/s/boundary\n FLUX_END\nBOUNDARY_END\n";
    }
    write_file(dir / "basin.tavcards",
               "TAV_VERSION 4\nGRID_FILE basin.cart\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\nWATER_BALANCE ON\n"
               "RAIN_VALUE " + std::to_string(c.rain) + " m/hr\nTIME_LIST_1 1 0.0 1.0 1.0\nWSE_OUT_TIMES_LIST 1\n"
               "SALT_OUT_TIMES_LIST 1\nCALC_SALINITY ON\nWATER_SALINITY 30\n" + river + "END_PARAMETERS\n");
    const ProcessResult r = run_tav({"basin.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<StepBalance> cum = cumulative_balances(r.out);
    ASSERT_FALSE(cum.empty());
    const double water = c.rain * 12000.0 + c.river * 3600.0;
    EXPECT_NEAR(cum.back().strings.storage, water, 1e-3 * water);  // four digits
    if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed";
    const std::vector<Field> sal = read_field(dir / "basin_salt.h5", "Simulation/Salinity");
    const std::vector<Field> wse = read_field(dir / "basin_wse.h5", "Simulation/Water_Elevation");
    ASSERT_EQ(sal.size(), 2u);
    ASSERT_EQ(wse.size(), 2u);
    double salt = 0.0;
    int wet_land = 0;
    for (std::size_t k = 0; k < 30; ++k) {
      if (wse[1].v[k] < -900.0) continue;
      const bool land = k % 10 >= 5;
      salt += sal[1].v[k] * (wse[1].v[k] - (land ? 0.5 : -1.0)) * 400.0;
      if (!land) continue;
      ++wet_land;
      // The land that ran with its own rain holds fresh water.
      if (c.river == 0.0) {
        EXPECT_LT(sal[1].v[k], 1.0) << "land cell " << k + 1;
      }
    }
    EXPECT_GE(wet_land, 12);  // the water stands or runs on the land
    // Salt kept to the solves' residuals, 1e-5 a step, over the 60 steps.
    EXPECT_NEAR(salt, 180000.0, 1e-3 * 180000.0);
  }
}

// The shipped estuary channel: 3 km by 150 m, 5 m deep, first all sea water (30 ppt);
// the river brings 100 m^3/s of fresh water in at the west end and the sea holds the
// level at the east end. Until the fresh water reaches the sea the channel loses salt
// only through the sea face, at the river's discharge times 30 ppt: 10.8e6 ppt m^3 an
// hour (the level stays within 2 mm of the sea's, so the storage takes a part in 1e-3
// of it). The front of the fresh water moves at 0.13 m/s and reaches the sea 6.25 h
// after the full discharge; a spread of a few hundred metres about it leaves the first
// 250 m fresh (below 1/3000 of the sea's salinity) by 3 h, when the front is 900 m
// further on, and the whole channel by 12 h.
TEST(SalRun, the_estuary_channel_flushes_its_salt_through_the_sea_face) {
  const fs::path dir = scratch_dir("sal_run_estuary");
  copy_estuary_example(dir);
  const ProcessResult r = run_tav({"estuary_channel.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(other_warning(r.out), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed";
  const std::vector<Field> sal = read_field(dir / "estuary_channel_salt.h5", "Simulation/Salinity");
  const std::vector<Field> wse = read_field(dir / "estuary_channel_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(sal.size(), 13u);
  ASSERT_EQ(wse.size(), 13u);
  const auto salt = [&](std::size_t n) { return estuary_salt(sal, wse, n); };
  const double hourly = 100.0 * 30.0 * 3600.0;
  EXPECT_NEAR(salt(0), 30.0 * 5.0 * 450000.0, 1.0);
  for (std::size_t n = 2; n < 4; ++n) EXPECT_NEAR(salt(n) - salt(n + 1), hourly, hourly * 1e-3) << sal[n].t << " h";
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t i = 0; i < 5; ++i) EXPECT_LT(sal[3].v[row * 60 + i], 1e-2) << "3 h, cell " << row * 60 + i + 1;
  for (std::size_t c = 0; c < 180; ++c) EXPECT_LT(sal[12].v[c], 1e-2) << "12 h, cell " << c + 1;
}

// A basin 500 m by 150 m, 2 m deep, of fresh water behind a sea string whose level
// rises by 0.5 m over 4 h and whose series holds 30 ppt: the water that comes in
// brings the sea's salinity, so from 1 h on (past the 0.1 h ramp, whose inflow is a
// blend of the start value and the string's) the salt grows by 30 ppt times the volume
// gained. Diffusion through the face adds to it at most the ratio of the eddy
// viscosity (some 1e-3 m^2/s here) to the inflow's velocity times the cell size
// (0.017 m/s by 50 m): within 1 %.
TEST(SalRun, a_basin_filled_from_the_sea_gains_the_sea_salinity_with_its_water) {
  const fs::path dir = scratch_dir("sal_run_sea_fill");
  write_file(dir / "basin.cart", cart_flat(10, 3, 50.0f, 2.0f));
  write_file(dir / "sea.xys", "XYS 1 2 \"sea\"\n0.0 0.0\n4.0 0.5\n");
  pryl_strings(dir / "sea.h5", {{"Sea", {10, 20, 30}, {{"Sal_Times", {0.0f, 48.0f}}, {"Salinity", {30.0f, 30.0f}}}}});
  write_file(dir / "basin.tavcards",
             "TAV_VERSION 5.0\nGRID_FILE basin.cart\nHYDRO_TIMESTEP 60.0 sec\nDURATION_RUN 4.0 hrs\n"
             "RAMP_DURATION 0.1 hrs\nBOUNDARY_BEGIN\n CELLSTRING sea.h5 \"Sea\"\n WSE_BEGIN\n  WSE_CURVE sea.xys\n"
             " WSE_END\nBOUNDARY_END\nCALC_SALINITY ON\nWATER_SALINITY 0.0\nTIME_LIST_1 1 0.0 4.0 1.0 hrs\n"
             "WSE_OUT_TIMES_LIST 1\nSALT_OUT_TIMES_LIST 1\nEND_PARAMETERS\n");
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(other_warning(r.out), std::string::npos) << r.out;
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed";
  const std::vector<Field> sal = read_field(dir / "basin_salt.h5", "Simulation/Salinity");
  const std::vector<Field> wse = read_field(dir / "basin_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(sal.size(), 5u);
  ASSERT_EQ(wse.size(), 5u);
  const auto sums = [&](std::size_t n) {
    double volume = 0.0, salt = 0.0;
    for (std::size_t c = 0; c < 30; ++c) {
      volume += (2.0 + wse[n].v[c]) * 2500.0;
      salt += sal[n].v[c] * (2.0 + wse[n].v[c]) * 2500.0;
    }
    return std::make_pair(volume, salt);
  };
  const auto [v1, s1] = sums(1);
  const auto [v4, s4] = sums(4);
  EXPECT_NEAR(v4 - v1, 0.375 * 75000.0, 0.375 * 75000.0 * 1e-3);
  EXPECT_NEAR(s4 - s1, 30.0 * (v4 - v1), 30.0 * (v4 - v1) * 1e-2);
  EXPECT_GT(s4 - s1, 30.0 * (v4 - v1));  // diffusion through the face only adds
}

// A channel 500 m long, 150 m wide and 2 m deep, first of sea water (30 ppt, 10 deg C),
// flushed for 3 h by a river of 30 m^3/s (0.1 m/s) whose string holds 0 ppt and
// 20 deg C; the air and the sun hold water at 20 deg C without exchange. A run
// continued from the hot start at 3 h under a start-up ramp of 12 h (the ramp factor r
// going from 0.15 to 0.25 in its first hour, the river's discharge with it) lets the
// water of each string blend from the values its cells had at the hot start to its
// series: for the river both are the river's, so the cells by the river stay fresh and
// at 20 deg C. Blended from the set-up's field instead, the 20000 m^3 the river brings
// in that hour, more than the 15000 m^3 of the three cells at the inlet, would come in
// at 0.8 of the set-up's salinity and temperature difference: 24 ppt and 12 deg C.
TEST(SalRun, a_continued_run_blends_the_strings_from_the_state_it_starts_from) {
  const fs::path dir = scratch_dir("sal_run_hot");
  write_file(dir / "channel.cart", cart_flat(10, 3, 50.0f, 2.0f));
  write_balanced_heat_record(dir, 20.0);
  pryl_strings(dir / "channel_bid.h5",
               {{"River", {1, 11, 21}, {{"Sal_Times", {0.0f, 24.0f}}, {"Salinity", {0.0f, 0.0f}},
                                        {"Temp_Times", {0.0f, 24.0f}}, {"Temperature", {20.0f, 20.0f}}}},
                {"Sea", {10, 20, 30}, {{"Sal_Times", {0.0f, 24.0f}}, {"Salinity", {30.0f, 30.0f}},
                                       {"Temp_Times", {0.0f, 24.0f}}, {"Temperature", {10.0f, 10.0f}}}}});
  const std::string common =
      "TAV_VERSION 5.0\nGRID_FILE channel.cart\nHYDRO_TIMESTEP 60.0 sec\nWATER_DENSITY 1025\n" +
      river_and_sea_cards("channel_bid.h5", 30.0) +
      "CALC_SALINITY ON\nWATER_SALINITY 30.0\nCALC_HEAT ON\nWATER_HEAT 10\n"
      "TIME_LIST_1 1 0.0 4.0 0.5 hrs\nWSE_OUT_TIMES_LIST 1\nSALT_OUT_TIMES_LIST 1\nHEAT_OUT_TIMES_LIST 1\n";
  unsetenv("FORT41");  // the record comes from fort.41 in the case directory
  write_file(dir / "channel.tavcards",
             common + "DURATION_RUN 3.0 hrs\nRAMP_DURATION 0.25 hrs\nHOT_START_TIME 3.0 hrs\nEND_PARAMETERS\n");
  const ProcessResult a = run_tav({"channel.tavcards"}, dir);
  ASSERT_EQ(a.status, 0) << a.out;
  EXPECT_EQ(other_warning(a.out), std::string::npos) << a.out;
  ASSERT_TRUE(fs::exists(dir / "channel_Hot_Start.h5"));
  write_file(dir / "channel.tavcards", common +
                                           "INITIAL_CONDITION_FILE channel_Hot_Start.h5\nDURATION_RUN 4.0 hrs\n"
                                           "RAMP_DURATION 12.0 hrs\nEND_PARAMETERS\n");
  const ProcessResult b = run_tav({"channel.tavcards"}, dir);
  ASSERT_EQ(b.status, 0) << b.out;
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed";
  const std::vector<Field> sal = read_field(dir / "channel_salt.h5", "Simulation/Salinity");
  const std::vector<Field> temp = read_field(dir / "channel_temp.h5", "Simulation/Temperature");
  ASSERT_EQ(sal.size(), 9u);
  ASSERT_EQ(temp.size(), 9u);
  ASSERT_EQ(sal[6].t, 3.0);
  for (std::size_t n : {6, 7, 8})
    for (std::size_t row = 0; row < 3; ++row)
      for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t c = row * 10 + i;
        EXPECT_LT(sal[n].v[c], 0.05) << sal[n].t << " h, cell " << c + 1;
        EXPECT_NEAR(temp[n].v[c], 20.0, 0.05) << temp[n].t << " h, cell " << c + 1;
      }
}

// A salinity boundary block of many lines is read to its end card: the run goes on with
// no card left over for the card loop; a block whose end card is missing stops the run
// before it starts, naming the block.
TEST(SalRun, a_long_boundary_block_is_read_to_its_end_card) {
  std::string block = "SALINITY_BOUNDARY_BEGIN\n";
  for (int i = 0; i < 12; ++i) block += " ! the sea string, note " + std::to_string(i + 1) + "\n";
  block += " SALINITY_CONSTANT 30\n";
  for (const bool ended : {true, false}) {
    const fs::path dir = scratch_dir(ended ? "sal_run_block" : "sal_run_block_open");
    write_file(dir / "basin.cart", cart_flat(6, 4, 50.0f, 2.0f));
    write_file(dir / "basin.tavcards", "GRID_FILE basin.cart\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 0.05\n"
                                       "CALC_SALINITY ON\nWATER_SALINITY 30\n" +
                                           block + (ended ? "SALINITY_BOUNDARY_END\n" : "") + "END_PARAMETERS\n");
    const ProcessResult r = run_tav({"basin.tavcards"}, dir);
    if (ended) {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(r.out.find("not found"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("salinity cards without effect: SALINITY_BOUNDARY_BEGIN"), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_NE(r.out.find("ERROR: Block SALINITY_BOUNDARY_BEGIN without its end card\n"
                           "  The block begins at line 6 of the card file basin.tavcards\n"
                           "  Line 20: END_PARAMETERS\n"
                           "  End card: SALINITY_BOUNDARY_END or SALT_BOUNDARY_END or END"),
                std::string::npos)
          << r.out;
    }
  }
}
