// Salinity through structures, run through the program: two closed basins of 5 x 5
// cells of 20 m (beds -2 m) on either side of a land column, joined through it by a
// weir and a tide gate standing in two of its cells and by a culvert under it. The
// western basin starts at 1 m with 30 ppt, the eastern at 0 m with fresh water; the
// initial state is a PRYL file written with h5py, the outputs are read with h5py.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "salinity/sal_fixtures.h"

using namespace sal_test;

namespace {

constexpr int NX = 11, NY = 5;
constexpr double AREA = 400.0, BED = -2.0;
int id(int i, int j) { return (j - 1) * NX + i; }

// The grid: the land column 6 holds the weir cell (row 2) and the gate cell (row 4).
std::string grid() {
  std::ostringstream s;
  s << "GRID_NUMBER_CELLS_X " << NX << "\nGRID_NUMBER_CELLS_Y " << NY
    << "\nGRID_RESOLUTION_X 20.0\nGRID_RESOLUTION_Y 20.0\nGRID_DEPTHS_BEGIN\n";
  for (int j = 1; j <= NY; ++j) {
    for (int i = 1; i <= NX; ++i) s << (i == 6 && j != 2 && j != 4 ? "-999 " : "2 ");
    s << "\n";
  }
  s << "GRID_DEPTHS_END\n";
  return s.str();
}

// The initial state: level and salinity by basin, water at rest.
std::string initial_state_script(const fs::path& file) {
  return "import sys\nsys.path.insert(0, '" + std::string(TAV_TEST_SOURCE_DIR) +
         "/tests/support')\nimport pryl_h5\n"
         "lev, sal, vel = [], [], []\n"
         "for j in range(1, " + std::to_string(NY + 1) + "):\n"
         "    for i in range(1, " + std::to_string(NX + 1) + "):\n"
         "        lev.append('1.0' if i < 6 else '0.0')\n"
         "        sal.append('30.0' if i < 6 else '0.0')\n"
         "        vel.append('0:0')\n"
         "with pryl_h5.open_pryl('" + file.string() + "', 'w') as f:\n"
         "    pryl_h5.write_dataset(f, 'Datasets/Water_Elevation', [0.0], [lev])\n"
         "    pryl_h5.write_dataset(f, 'Datasets/Current_Velocity', [0.0], [vel], units='m/s')\n"
         "    pryl_h5.write_dataset(f, 'Datasets/Salinity', [0.0], [sal], units='ppt')\n";
}

}  // namespace

// Over 6 h in steps of 60 s the levels even out, which takes half a metre of the
// western water and nearly a sixth of the salt east; the total salt, sum of (eta - bed) S over the wet cells, stays
// within 1e-6 of itself, as the water does (single-precision levels and salinities of
// the outputs hold a few 1e-8 of the totals).
TEST(SalStructRun, two_basins_joined_by_a_weir_a_gate_and_a_culvert_keep_their_salt) {
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed";
  const fs::path dir = scratch_dir("sal_struct_run");
  write_file(dir / "basins.cart", grid());
  write_file(dir / "ic.py", initial_state_script(dir / "ic.h5"));
  const ProcessResult ic = run_command(h5py_python() + " '" + (dir / "ic.py").string() + "'");
  ASSERT_EQ(ic.status, 0) << ic.out;
  std::ostringstream cards;
  cards << "TAV_VERSION 4\nGRID_FILE basins.cart\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 6.0\n"
           "INITIAL_CONDITION_FILE ic.h5 \"Datasets/\"\nCALC_SALINITY ON\nTIME_LIST_1 1 0.0 6.0 0.5\n"
           "WSE_OUT_TIMES_LIST 1\nSALT_OUT_TIMES_LIST 1\n"
        << "WEIR 1 1 " << id(6, 2) << " 0.05\n 2 1 0.55 0.55 0.5 1\n"
        << "TIDE_GATE 1 1 " << id(6, 4) << " 0.05\n 2 0.6 0.6 0.3 -1.0 1\nTIDE_GATE_OPERATION_SCHEDULE 4 0\n"
        << "CULVERT 1\n " << id(9, 3) << " " << id(3, 3)
        << " 2 0 0.3 0.3 -1.5 -1.5 20 0.5 1.0 0.5 1.0 0.02 0.015 0 180\nEND_PARAMETERS\n";
  write_file(dir / "basins.tavcards", cards.str());
  const ProcessResult r = run_tav({"basins.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(other_warning(r.out), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Read salinity concentrations"), std::string::npos) << r.out;

  const std::vector<Field> sal = read_field(dir / "basins_salt.h5", "Simulation/Salinity");
  const std::vector<Field> wse = read_field(dir / "basins_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(sal.size(), 13u);
  ASSERT_EQ(wse.size(), 13u);
  struct Totals {
    double water = 0.0, salt = 0.0, salt_east = 0.0;
  };
  auto totals = [&](std::size_t n) {
    Totals t;
    for (std::size_t c = 0; c < wse[n].v.size(); ++c) {
      if (wse[n].v[c] <= -900.0) continue;
      const double h = wse[n].v[c] - BED;
      t.water += h * AREA;
      t.salt += h * sal[n].v[c] * AREA;
      if (static_cast<int>(c % NX) + 1 > 6) t.salt_east += h * sal[n].v[c] * AREA;
    }
    return t;
  };
  const Totals start = totals(0);
  ASSERT_NEAR(start.salt, 30.0 * 3.0 * 25.0 * AREA, 1e-6 * start.salt);
  for (std::size_t n = 1; n < sal.size(); ++n) {
    const Totals t = totals(n);
    EXPECT_NEAR(t.water, start.water, 1e-6 * start.water) << wse[n].t << " h";
    EXPECT_NEAR(t.salt, start.salt, 1e-6 * start.salt) << sal[n].t << " h";
  }
  // The structures moved salt and water: the levels stand within a few centimetres of
  // each other and the east holds a good part of the salt.
  const Totals end = totals(12);
  EXPECT_GT(end.salt_east, 0.12 * end.salt);
  EXPECT_NEAR(wse[12].v[id(3, 3) - 1], wse[12].v[id(9, 3) - 1], 0.05);
}
