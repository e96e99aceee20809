// Vegetation drag: the cards, the implicit drag of emergent and submerged stems in the
// current equations, and a vegetated channel run through the program at normal depth.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "boundaries/bnd_run_fixtures.h"
#include "model/model.h"
#include "output/out_fixtures.h"
#include "support/test_support.h"
#include "vegetation/vegetation.h"

namespace fs = std::filesystem;

namespace {

// Cells of 10 m^2 with 100 stems per m^2 moving at 0.5 m/s, the default stems.
Model cells(int n, float h) {
  Model m;
  VEG_DEFAULT(m);
  m.geo.NCELLS = n;
  m.geo.NCELLSD = n;
  m.geo.AREAP.allocate(n, 10.0f);
  m.flow.H.allocate(n, h);
  m.flow.UV.allocate(n, 0.5f);
  m.flow.SP.allocate(n, 0.0f);
  m.flow.IWET.allocate(n, 1);
  m.veg.NV.allocate(n, 100.0f);
  m.veg.VEG_ON = true;
  return m;
}

TEST(VegDrag, StemsLowerTheLinearisedSourceByTheirFrontalArea) {
  // Submerged stems of 1 m in 2 m: 0.5 * 0.75 * 0.0064 * 100 * 1 * 1 / 2 * 0.5 * 10.
  Model m = cells(4, 2.0f);
  m.flow.UV(3) = 0.0f;
  m.veg.NV(4) = 0.0f;
  VEG_DRAG(m);
  EXPECT_NEAR(m.flow.SP(1), -0.6f, 1.0e-6f);
  EXPECT_EQ(m.flow.SP(3), 0.0f);
  EXPECT_EQ(m.flow.SP(4), 0.0f);
  // Emergent stems in 0.25 m: the full depth, 0.5 * 0.75 * 0.0064 * 100 * 0.25 * 0.5 * 10.
  Model e = cells(1, 0.25f);
  VEG_DRAG(e);
  EXPECT_NEAR(e.flow.SP(1), -0.3f, 1.0e-6f);
  // A dry cell takes no drag.
  Model d = cells(2, 0.5f);
  d.flow.H(2) = 0.0f;
  d.flow.IWET(1) = 0;
  VEG_DRAG(d);
  EXPECT_EQ(d.flow.SP(1), 0.0f);
  EXPECT_EQ(d.flow.SP(2), 0.0f);
}

TEST(VegCards, SwitchStemsAndDataset) {
  Model m;
  VEG_DEFAULT(m);
  EXPECT_TRUE(offer_card_line(m, "INCLUDE_VEGETATION OFF", VEG_CARDS));
  EXPECT_FALSE(m.veg.VEG_ON);
  EXPECT_TRUE(offer_card_line(m, "INCLUDE_VEGETATION on", VEG_CARDS));
  EXPECT_FALSE(m.veg.VEG_ON);
  EXPECT_TRUE(offer_card_line(m, "INCLUDE_VEGETATION ON", VEG_CARDS));
  EXPECT_TRUE(m.veg.VEG_ON);
  EXPECT_TRUE(offer_card_line(m, "INCLUDE_VEGETATION OFF", VEG_CARDS));
  EXPECT_TRUE(m.veg.VEG_ON);
  EXPECT_TRUE(offer_card_line(m, "VEGETATION_DIAMETER 0.01", VEG_CARDS));
  EXPECT_EQ(m.veg.VEG_DIAM, 0.01f);
  EXPECT_TRUE(offer_card_line(m, "VEGETATION_HEIGHT 0.4", VEG_CARDS));
  EXPECT_EQ(m.veg.VEG_HGT, 0.4f);
  EXPECT_TRUE(offer_card_line(m, "VEGETATION_STEM_DENSITY stems.h5 Datasets/Stems", VEG_CARDS));
  EXPECT_EQ(m.veg.VEG_PATH, "Datasets/Stems");
  EXPECT_THROW(offer_card_line(m, "VEGETATION_HEIGHT tall", VEG_CARDS), RunStop);
  EXPECT_FALSE(offer_card_line(m, "VEGETATION_COLOUR GREEN", VEG_CARDS));
  EXPECT_EQ(VEG_PRINT_LINES(m), std::vector<std::string>{"Vegetation Flow Drag:           ON"});
}

TEST(VegInit, DragWithoutStemDensityStopsTheRun) {
  Model m;
  VEG_DEFAULT(m);
  m.geo.NCELLSD = 3;
  VEG_INIT(m);  // off: nothing is read
  EXPECT_FALSE(m.veg.NV.allocated());
  m.veg.VEG_ON = true;
  EXPECT_THROW(VEG_INIT(m), RunStop);
}

// 2 km of channel 150 m wide on a slope of 1e-3, drag coefficient 0.003, emergent stems
// 100 m^-2 of 6.4 mm with Cd 0.75, free-slip walls, at its normal depth of 1 m. The
// momentum balance of the uniform flow, g h S = (Cf + 0.5 Cd D N h) U^2, gives
// U = sqrt(9.81e-3 / 0.243) = 0.2009 m/s; the run is fed that discharge at its upper
// end and held at the normal level at its lower one.
TEST(VegRun, a_vegetated_channel_carries_its_normal_flow) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("veg_channel");
  const int nx = 40, ny = 3;
  const double dx = 50.0, dy = 50.0, slope = 1.0e-3, hn = 1.0, width = ny * dy;
  const double un = std::sqrt(9.81 * hn * slope / (0.003 + 0.5 * 0.75 * 0.0064 * 100.0 * hn));
  ASSERT_NEAR(un, 0.2009, 5e-5);
  auto bed = [&](double x) { return -0.5 - slope * x; };
  using namespace bnd_run_test;
  write_file(dir / "case.cart", cart_grid(nx, ny, dx, dy, [&](int i, int) { return -bed((i - 0.5) * dx); }));
  write_file(dir / "channel.bid", bid_text({column_ids(nx, ny, 1), column_ids(nx, ny, nx)}));
  std::ostringstream script;
  script << "import sys\nsys.path.insert(0, '" << TAV_TEST_SOURCE_DIR << "/tests/support')\nimport pryl_h5\n"
         << "with pryl_h5.open_pryl('" << (dir / "stems.h5").string() << "', 'w') as f:\n"
         << "    pryl_h5.write_dataset(f, 'Datasets/Stems', [0.0], [['100.0'] * " << nx * ny << "], units='1/m^2')\n";
  write_file(dir / "stems.py", script.str());
  const ProcessResult py = run_command(h5py_python() + " '" + (dir / "stems.py").string() + "'");
  ASSERT_EQ(py.status, 0) << py.out;
  const double outlet = bed((nx - 0.5) * dx) + hn - slope * dx;
  std::ostringstream cards;
  cards.precision(9);
  cards << "TAV_VERSION 4\nHYDRO_TIMESTEP 30.0\nDURATION_RUN 3.0\nBOTTOM_FRICTION_COEF_CONSTANT 0.003\n"
        << "USE_WALL_FRICTION_TERMS OFF\nTIME_LIST_1 1 3 3 1\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n"
        << "INCLUDE_VEGETATION ON\nVEGETATION_STEM_DENSITY stems.h5 Datasets/Stems\n"
        << boundary("channel.bid", 1, "FLUX",
                    "  FLUX_VALUE " + std::to_string(un * hn * width) + "\n  FLUX_UNITS m^3/s/boundary\n")
        << boundary("channel.bid", 2, "WSE", "  WSE_CONSTANT " + std::to_string(outlet) + "\n");
  const ProcessResult r = run_case(dir, cards.str());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Vegetation Flow Drag:           ON"), std::string::npos) << r.out;
  const auto eta = out_test::steps_of(dir / "case_wse.h5", "Simulation/Water_Elevation");
  const auto vel = out_test::steps_of(dir / "case_vel.h5", "Simulation/Current_Velocity");
  ASSERT_EQ(eta.size(), 1u);
  ASSERT_EQ(vel.size(), 1u);
  // Depths everywhere; velocities away from the two end columns, whose centre values
  // come from level gradients against their boundary ghosts.
  for (int i = 1; i <= nx; ++i)
    for (int j = 1; j <= ny; ++j) {
      const int p = (j - 1) * nx + i - 1;
      EXPECT_NEAR(eta[0][p] - bed((i - 0.5) * dx), hn, 0.01 * hn) << "column " << i << " row " << j;
      if (i > 1 && i < nx) { EXPECT_NEAR(vel[0][2 * p], un, 0.01 * un) << "column " << i << " row " << j; }
    }
}

}  // namespace
