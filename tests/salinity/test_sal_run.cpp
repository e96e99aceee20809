// Salinity through the program on a closed basin: the values of the PRYL output and of
// the salinity statistics, read with h5py, against the salt balance of rain and
// evaporation.
#include <gtest/gtest.h>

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
