// Radiation-stress forcing of linear waves on the wave grid and on the flow cells:
// still and uniform wave fields give none, and a wave height rising linearly along x
// gives the derivative of Sxx = (2n - 1/2) g H^2 / 16 on both grids; the breaking
// dissipation of the energy flux on the wave grid.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "flow/flow_test_support.h"
#include "model/model.h"
#include "roller/roller.h"
#include "support/test_support.h"
#include "waves/wave_solution.h"
#include "waves/wave_rad_stress.h"

namespace fs = std::filesystem;

namespace {

constexpr int NX = 12, NY = 4;
constexpr float DX = 20.0f, DEPTH = 3.0f, PERIOD = 6.0f;

// Wave height at distance x (m) along the ramp: 0.5 m rising by 0.01 m per metre.
float ramp(float x) { return 0.5f + 0.01f * x; }

// The relative depth of the waves of PERIOD in DEPTH, and the stress factor 2n - 1/2.
float kh_of() {
  float c, cg, s, k;
  WCCG(0.0f, DEPTH, 0.0f, 0.0f, 6.2831855f / PERIOD, c, cg, s, k);
  return k * DEPTH;
}
float sxx_factor(float kh) { return 2.0f * (kh / std::sinh(2.0f * kh) + 0.5f) - 0.5f; }

// A wave grid of NX x NY points DX apart, waves along x of height height(x).
Model wave_grid(float (*height)(float)) {
  Model m;
  m.steer.NI = NX;
  m.steer.NJ = NY;
  WAVE_WAVEGRID_DEF& w = m.wavwav;
  w.DXWAV.allocate(NX, DX);
  w.DYWAV.allocate(NY, DX);
  w.XWAVE.allocate(NX, 0.0f);
  w.YWAVE.allocate(NY, 0.0f);
  for (int i = 1; i <= NX; ++i) w.XWAVE(i) = (static_cast<float>(i) - 0.5f) * DX;
  for (int j = 1; j <= NY; ++j) w.YWAVE(j) = (static_cast<float>(j) - 0.5f) * DX;
  w.WHEIGHT.allocate(NX, NY, 0.0f);
  for (int i = 1; i <= NX; ++i)
    for (int j = 1; j <= NY; ++j) w.WHEIGHT(i, j) = height(w.XWAVE(i));
  w.WPERIOD.allocate(NX, NY, PERIOD);
  w.WCOS.allocate(NX, NY, 1.0f);
  w.WSIN.allocate(NX, NY, 0.0f);
  w.WXRS1.allocate(NX, NY, 99.0f);
  w.WYRS1.allocate(NX, NY, 99.0f);
  m.flwav.HWAVE.allocate(NX, NY, DEPTH);
  m.flwav.UWAVE.allocate(NX, NY, 0.0f);
  m.flwav.VWAVE.allocate(NX, NY, 0.0f);
  ROL_DEFAULT(m);
  ROL_INIT(m);
  return m;
}

// The same NX x NY cells as a flow grid through the run set-up, with the waves of
// height(x) and their wave length on every cell.
std::unique_ptr<Model> flow_grid(float (*height)(float), float ux, float uy) {
  const fs::path dir = scratch_dir("wave_rad_stress_fl");
  std::string grid = "GRID_NUMBER_CELLS_X " + std::to_string(NX) + "\nGRID_NUMBER_CELLS_Y " + std::to_string(NY) +
                     "\nGRID_RESOLUTION_X 20\nGRID_RESOLUTION_Y 20\nGRID_DEPTHS_BEGIN\n";
  for (int j = 0; j < NY; ++j) {
    for (int i = 0; i < NX; ++i) grid += "3 ";
    grid += "\n";
  }
  write_file(dir / "basin.cart", grid + "GRID_DEPTHS_END\n");
  write_file(dir / "basin.tavcards", "GRID_FILE basin.cart\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\nEND_PARAMETERS\n");
  CapturedMessages quiet;
  auto m = prestart_basin(dir);
  const int nd = m->geo.NCELLSD;
  WAVE_FLOWGRID_DEF& w = m->wavfl;
  w.WHGT.allocate(nd, 0.0f);
  w.WLEN.allocate(nd, 6.2831855f / (kh_of() / DEPTH));
  w.WUNITX.allocate(nd, ux);
  w.WUNITY.allocate(nd, uy);
  w.WAVESTRX.allocate(nd, 99.0f);
  w.WAVESTRY.allocate(nd, 99.0f);
  for (int i = 1; i <= m->geo.NCELLS; ++i) {
    m->flow.H(i) = DEPTH;
    w.WHGT(i) = height((static_cast<float>(m->geo.ICOL(i)) - 0.5f) * DX);
  }
  return m;
}

float still(float) { return 0.0f; }
float uniform(float) { return 1.2f; }

TEST(WaveRadStress, StillAndUniformWavesGiveNoForcing) {
  for (float (*height)(float) : {still, uniform}) {
    Model w = wave_grid(height);
    WAVE_RAD_STRESS(w);
    for (int i = 1; i <= NX; ++i)
      for (int j = 1; j <= NY; ++j) {
        EXPECT_NEAR(w.wavwav.WXRS1(i, j), 0.0f, 1.0e-6f) << i << "," << j;
        EXPECT_NEAR(w.wavwav.WYRS1(i, j), 0.0f, 1.0e-6f) << i << "," << j;
      }
    auto f = flow_grid(height, 0.6f, 0.8f);
    WAVE_RAD_STRESS_FL(*f);
    for (int i = 1; i <= f->geo.NCELLS; ++i) {
      EXPECT_NEAR(f->wavfl.WAVESTRX(i), 0.0f, 1.0e-6f) << "cell " << i;
      EXPECT_NEAR(f->wavfl.WAVESTRY(i), 0.0f, 1.0e-6f) << "cell " << i;
    }
  }
}

// Along the ramp d(Sxx)/dx = (2n - 1/2) (g / 16) 2 H dH/dx, exact for central
// differences of the quadratic H^2; Sxy and Syy's y-derivative vanish.
TEST(WaveRadStress, BothGridsGiveTheDivergenceOfTheRamp) {
  const float kh = kh_of(), g = 9.81f;
  Model w = wave_grid(ramp);
  WAVE_RAD_STRESS(w);
  auto f = flow_grid(ramp, 1.0f, 0.0f);
  WAVE_RAD_STRESS_FL(*f);
  for (int i = 2; i <= NX - 1; ++i) {
    const float x = (static_cast<float>(i) - 0.5f) * DX;
    const float want = -sxx_factor(kh) * g / 16.0f * 2.0f * ramp(x) * 0.01f;
    for (int j = 1; j <= NY; ++j) {
      EXPECT_NEAR(w.wavwav.WXRS1(i, j), want, 1.0e-4f * std::fabs(want)) << i << "," << j;
      EXPECT_NEAR(w.wavwav.WYRS1(i, j), 0.0f, 1.0e-7f) << i << "," << j;
    }
  }
  int checked = 0;
  for (int c = 1; c <= f->geo.NCELLS; ++c) {
    const int i = f->geo.ICOL(c);
    if (i < 2 || i > NX - 1) continue;
    const float x = (static_cast<float>(i) - 0.5f) * DX;
    const float want = -sxx_factor(kh) * g / 16.0f * 2.0f * ramp(x) * 0.01f;
    EXPECT_NEAR(f->wavfl.WAVESTRX(c), want, 1.0e-4f * std::fabs(want)) << "cell " << c;
    EXPECT_NEAR(f->wavfl.WAVESTRY(c), 0.0f, 1.0e-6f) << "cell " << c;
    // The two grids agree.
    EXPECT_NEAR(f->wavfl.WAVESTRX(c), w.wavwav.WXRS1(i, f->geo.IROW(c)), 1.0e-4f * std::fabs(want)) << "cell " << c;
    ++checked;
  }
  EXPECT_EQ(checked, (NX - 2) * NY);
}

TEST(WaveRadStress, ForcingAboveTenIsWarnedOfOnceWithoutWaiting) {
  auto f = flow_grid(uniform, 1.0f, 0.0f);
  f->wavfl.WHGT(5) = 60.0f;  // a spike: stress differences of hundreds over 20 m
  CapturedMessages msgs;
  WAVE_RAD_STRESS_FL(*f);
  const std::string out = msgs.screen();
  EXPECT_NE(out.find("Wave forcing not finite or above 10 m^2/s^2 in"), std::string::npos) << out;
  EXPECT_EQ(out.find("Press any key"), std::string::npos) << out;
}

// Waves along x with heights rising 0.01 m per metre: the energy flux E C n (E = rho g
// H^2 / 16) grows as 2 H 0.01, which central differences of H^2 give exactly (the wave
// number without current that of Guo's explicit form, k h = x^2 / (1 - exp(-x^2.5))^0.4,
// x = omega sqrt(h / g), g = 9.806, as the wave grid takes it); the dissipation is its
// magnitude where the waves break, the larger of it and what the point held, and zero
// where they do not.
TEST(WaveDissipation, EnergyFluxLossWhereTheWavesBreak) {
  Model m = wave_grid(ramp);
  WAVE_WAVEGRID_DEF& w = m.wavwav;
  w.WIBR.allocate(NX, NY, 0.0f);
  w.WDISS.allocate(NX, NY, 0.0f);
  for (int i = 1; i <= NX; ++i) {
    w.WIBR(i, 2) = w.WIBR(i, 3) = 1.0f;  // breaking on rows 2 and 3
    w.WDISS(i, 3) = 1.0e6f;              // row 3 already holds more
    w.WDISS(i, 4) = 5.0f;                // row 4 does not break
  }
  WAVE_DISSIPATION(m);
  const double pi = 3.14159265358979, xg = 2.0 * pi / PERIOD * std::sqrt(DEPTH / 9.806);
  const double kh = xg * xg / std::pow(1.0 - std::exp(-std::pow(xg, 2.5)), 0.4), k = kh / DEPTH;
  const double cn = 2.0 * pi / k / PERIOD * (kh / std::sinh(2.0 * kh) + 0.5);
  for (int i = 2; i <= NX - 1; ++i) {
    const double want = cn * 1025.0 * 9.81 / 16.0 * 2.0 * ramp(w.XWAVE(i)) * 0.01;
    EXPECT_NEAR(w.WDISS(i, 2), want, 1.0e-4 * want) << i;
    EXPECT_FLOAT_EQ(w.WDISS(i, 3), 1.0e6f) << i;
    EXPECT_EQ(w.WDISS(i, 1), 0.0f) << i;
    EXPECT_EQ(w.WDISS(i, 4), 0.0f) << i;
  }
}

}  // namespace
