// A rubble mound through the program: a closed channel of 21 by 3 cells of 50 m, 3 m
// deep, whose sixth column is a mound of porosity 0.4 (a flat card: the bed stays). The
// water west of it starts 0.3 m high and fresh, that east of it 0.3 m low at 30 ppt,
// the mound at datum and 15 ppt, so the water runs through the mound until the levels
// meet. The water of a mound cell fills its pores only, in continuity as in the
// storage of the salt it carries: the basin keeps its water and its salt, counted as
// porosity x area x depth (x salinity) cell by cell from the solution files, to the
// rounding of the levels and salinities (a storage of the whole cell gains the salt of
// a mound cell 2.5 times over: 1.1 % of the basin's salt in this run), and the water
// balance stores the water of the mound's cells in their pores as well.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "flow/flow_test_support.h"
#include "output/out_fixtures.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int NX = 21, NY = 3, MOUND = 6;
constexpr double DX = 50.0, DEPTH = 3.0, POROSITY = 0.4;

int id(int i, int j) { return (j - 1) * NX + i; }

std::string grid() {
  std::ostringstream s;
  s << "GRID_NUMBER_CELLS_X " << NX << "\nGRID_NUMBER_CELLS_Y " << NY << "\nGRID_RESOLUTION_X " << DX
    << "\nGRID_RESOLUTION_Y " << DX << "\nGRID_DEPTHS_BEGIN\n";
  for (int j = 1; j <= NY; ++j) {
    for (int i = 1; i <= NX; ++i) s << DEPTH << " ";
    s << "\n";
  }
  s << "GRID_DEPTHS_END\n";
  return s.str();
}

double start_level(int i) { return i < MOUND ? 0.3 : i > MOUND ? -0.3 : 0.0; }
double start_salinity(int i) { return i < MOUND ? 0.0 : i > MOUND ? 30.0 : 15.0; }

std::string initial_levels() {
  std::ostringstream ic;
  ic << "DATASET\nOBJTYPE \"grid2d\"\nBEGSCL\nND " << NX * NY << "\nNC " << NX * NY
     << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 1 0.0\n";
  for (int k = 0; k < NX * NY; ++k) ic << "1\n";
  for (int j = 1; j <= NY; ++j)
    for (int i = 1; i <= NX; ++i) ic << start_level(i) << "\n";
  ic << "ENDDS\nBEGVEC\nND " << NX * NY << "\nNAME \"Current_Velocity\"\nTS 0 0.0\n";
  for (int k = 0; k < NX * NY; ++k) ic << "0 0\n";
  ic << "ENDDS\n";
  return ic.str();
}

// One measured salinity at every cell centre.
std::string salinity_points() {
  std::ostringstream p;
  p << "x y salinity\n";
  for (int j = 1; j <= NY; ++j)
    for (int i = 1; i <= NX; ++i) p << (i - 0.5) * DX << " " << (j - 0.5) * DX << " " << start_salinity(i) << "\n";
  return p.str();
}

struct ChannelRun {
  ProcessResult r;
  std::vector<std::vector<double>> eta, other;  // the levels and one more dataset, by step
};

// The card file `cards` run in `dir`, with the levels and the dataset `path` of the
// solution file `file` read back.
ChannelRun run_channel(const fs::path& dir, const std::string& cards, const std::string& file,
                       const std::string& path) {
  ChannelRun run;
  write_file(dir / "case.tavcards", cards);
  run.r = run_tav({"case.tavcards"}, dir);
  if (run.r.status != 0) return run;
  run.eta = out_test::steps_of(dir / "case_wse.h5", "Simulation/Water_Elevation");
  run.other = out_test::steps_of(dir / file, path);
  return run;
}

}  // namespace

TEST(StructMoundRun, a_mound_keeps_the_water_and_the_salt_that_pass_through_its_pores) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("struct_mound_salt");
  write_file(dir / "case.cart", grid());
  write_file(dir / "ic.dat", initial_levels());
  write_file(dir / "salt.txt", salinity_points());
  std::ostringstream cards;
  cards << "TAV_VERSION 4\nGRID_FILE case.cart\nHYDRO_TIMESTEP 30.0\nDURATION_RUN 1.0\nINITIAL_CONDITION_FILE ic.dat\n"
           "WATER_BALANCE ON\nCALC_SALINITY ON\nSALINITY_IC_ASCII salt.txt\nTIME_LIST_1 1 0 1 0.1\n"
           "WSE_OUT_TIMES_LIST 1\nSALT_OUT_TIMES_LIST 1\nRUBBLE_MOUND 1 3 "
        << id(MOUND, 1) << " " << id(MOUND, 2) << " " << id(MOUND, 3) << " 0.5 " << POROSITY << " 1\nEND_PARAMETERS\n";
  const ChannelRun run = run_channel(dir, cards.str(), "case_salt.h5", "Simulation/Salinity");
  ASSERT_EQ(run.r.status, 0) << run.r.out;
  const ProcessResult& r = run.r;
  const auto& eta = run.eta;
  const auto& sal = run.other;
  ASSERT_EQ(eta.size(), 11u);
  ASSERT_EQ(sal.size(), 11u);
  auto totals = [&](std::size_t k, double& water, double& salt) {
    water = salt = 0.0;
    for (int j = 1; j <= NY; ++j)
      for (int i = 1; i <= NX; ++i) {
        const int c = id(i, j) - 1;
        const double v = (i == MOUND ? POROSITY : 1.0) * DX * DX * (eta[k][c] + DEPTH);
        water += v;
        salt += v * sal[k][c];
      }
  };
  double w0 = 0.0, s0 = 0.0;
  totals(0, w0, s0);
  // The water moved: the mound cells' level falls to that of the basin and their
  // salinity changes.
  double fall = 0.0, mixed = 0.0;
  for (std::size_t k = 1; k < eta.size(); ++k) {
    double w = 0.0, s = 0.0;
    totals(k, w, s);
    EXPECT_NEAR(w, w0, 1e-6 * w0) << "step " << k;
    EXPECT_NEAR(s, s0, 1e-5 * s0) << "step " << k;
    fall = std::max(fall, -eta[k][id(MOUND, 2) - 1]);
    mixed = std::max(mixed, std::fabs(sal[k][id(MOUND, 2) - 1] - 15.0));
  }
  EXPECT_GT(fall, 0.1);
  EXPECT_GT(mixed, 1.0);
  // The water balance stores the mound's water in its pores too: the closed basin's
  // storage stays at nothing, where the mound's cells counted whole would store
  // (1 - 0.4) x 3 x 2500 m^2 x the fall of their level (more than 400 m^3).
  const auto balances = cumulative_balances(r.out);
  ASSERT_FALSE(balances.empty()) << r.out;
  EXPECT_LT(std::fabs(balances.back().faces.storage), 1.0);
}

// A mound across the channel between the level 0.1 m held at its west column and datum
// at its east one (bed friction negligible, n = 0.0001), one or five columns wide,
// 0.5 m rock of porosity 0.4 (Sidiropoulou: A = 8.91e-3 s/m, B = 1.33 s^2/m^2). Its
// cells balance the surface slope with the Forchheimer gradient A u + B u |u| and its
// two neighbours with half of it, so the steady discharge per metre of the whole head
// lies between the law's over the mound's length alone and over that length and one
// column more. Without the drag in the velocity response that the pressure correction
// gives the mound's faces, the mound passed more than either (0.149 m^2/s through the
// single column, 37 % over the law over its length; 0.048 through five, 9 % over).
TEST(StructMoundRun, a_mound_between_two_held_levels_passes_what_its_forchheimer_law_gives) {
  OUT_NEED_H5PY();
  const double A = 0.00333 * std::pow(0.5, -1.5) * std::pow(POROSITY, 0.06);
  const double B = 0.194 * std::pow(0.5, -1.265) * std::pow(POROSITY, -1.14);
  for (const int width : {1, 5}) {
    SCOPED_TRACE(::testing::Message() << width << " columns");
    const fs::path dir = scratch_dir("struct_mound_law");
    write_file(dir / "case.cart", grid());
    std::ostringstream bid, cards, cells;
    bid << "2\n" << NY << "\n";
    for (int j = 1; j <= NY; ++j) bid << id(1, j) << "\n";
    bid << NY << "\n";
    for (int j = 1; j <= NY; ++j) bid << id(NX, j) << "\n";
    write_file(dir / "case.bid", bid.str());
    const int first = 11, last = first + width - 1;
    for (int i = first; i <= last; ++i)
      for (int j = 1; j <= NY; ++j) cells << " " << id(i, j);
    cards << "TAV_VERSION 4\nGRID_FILE case.cart\nHYDRO_TIMESTEP 30.0\nDURATION_RUN 4.0\nRAMP_DURATION 0.5 hrs\n"
             "MANNINGS_N_CONSTANT 0.0001\n"
             "BOUNDARY_BEGIN\n CELLSTRING case.bid 1\n WSE_BEGIN\n  WSE_CONSTANT 0.1\n WSE_END\nBOUNDARY_END\n"
             "BOUNDARY_BEGIN\n CELLSTRING case.bid 2\n WSE_BEGIN\n  WSE_CONSTANT 0.0\n WSE_END\nBOUNDARY_END\n"
             "RUBBLE_MOUND 1 "
          << width * NY << cells.str() << "\n 0.5 " << POROSITY
          << " 1\nTIME_LIST_1 1 3 4 0.5\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\nEND_PARAMETERS\n";
    const ChannelRun run = run_channel(dir, cards.str(), "case_vel.h5", "Simulation/Current_Velocity");
    ASSERT_EQ(run.r.status, 0) << run.r.out;
    const auto& eta = run.eta;
    const auto& vel = run.other;
    ASSERT_EQ(eta.size(), 3u);
    ASSERT_EQ(vel.size(), 3u);
    const std::size_t k = 2;  // 4 h: steady since 3 h
    // The discharge per metre west of the mound, and the mean depth over it.
    double q = 0.0, h = 0.0;
    int n = 0;
    for (int i = 2; i < first - 1; ++i)
      for (int j = 1; j <= NY; ++j, ++n) {
        const int c = id(i, j) - 1;
        q += vel[k][2 * c] * (eta[k][c] + DEPTH);
      }
    q /= n;
    for (int i = first; i <= last; ++i) h += eta[k][id(i, 2) - 1] + DEPTH;
    h /= width;
    auto law = [&](double length) {
      const double gradient = 0.1 / length;
      return (-A + std::sqrt(A * A + 4.0 * B * gradient)) / (2.0 * B) * h;
    };
    EXPECT_LT(q, law(DX * width));
    EXPECT_GT(q, law(DX * (width + 1)));
  }
}
