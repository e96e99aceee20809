// Flow-side breaking, dissipation and dispersion: the dispersion relation with a current
// against a bracketed root, the bore dissipation of saturated and unbroken waves, the
// breaking of a saturated field with and without the start-up ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/model.h"
#include "support/test_support.h"
#include "waves/wave_flowgrid_lib.h"

namespace {

constexpr double PI = 3.14159265358979;

// Root of (omega - k U)^2 = g k tanh(k h) with omega - k U > 0, by bisection below
// 3 1/m (under the second, unphysical root of an opposing current).
double dispersion_root(double g, double omega, double h, double U) {
  auto f = [&](double k) {
    const double s = omega - k * U;
    return s * s - g * k * std::tanh(k * h);
  };
  double lo = 1.0e-8, hi = 3.0;
  if (U > 0.0) hi = std::min(hi, omega / U * (1.0 - 1.0e-12));
  for (int it = 0; it < 200; ++it) {
    const double mid = 0.5 * (lo + hi);
    (f(mid) > 0.0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// The current-free start of the solvers: k0 h = x^2 / (1 - exp(-x^2.4908))^0.4015.
double current_free_start(double g, double omega, double h) {
  const double x = omega * std::sqrt(h / g);
  return x * x / std::pow(1.0 - std::exp(-std::pow(x, 2.4908)), 0.4015) / h;
}

TEST(Wccg3, SolvesTheDopplerShiftedDispersionRelation) {
  struct Case {
    float theta, h, u, v, period;
  };
  const Case cases[] = {
      {0.0f, 10.0f, 0.0f, 0.0f, 8.0f},          // no current
      {0.0f, 2.0f, 0.0f, 0.0f, 12.0f},          // shallow water
      {0.0f, 200.0f, 0.0f, 0.0f, 5.0f},         // deep water
      {0.5f, 10.0f, 1.2f, 0.6f, 8.0f},          // following current at an angle
      {float(PI), 6.0f, 1.0f, 0.0f, 7.0f},      // opposing current
      {float(PI / 2), 4.0f, 3.0f, 0.0f, 6.0f},  // current across the waves
  };
  for (const Case& c : cases) {
    const float omega = 6.2831855f / c.period;
    float C = 0, Cg = 0, sigma = 0, k = 0;
    WCCG3(c.theta, c.h, c.u, c.v, omega, C, Cg, sigma, k);
    const double uk = c.u * std::cos(double(c.theta)) + c.v * std::sin(double(c.theta));
    const double kr = dispersion_root(9.806, omega, c.h, uk);
    // Newton stops at steps below 1e-4; it converges quadratically, so the last
    // iterate lies far closer than its step.
    EXPECT_NEAR(k, kr, 1.0e-4 + 1.0e-5 * kr) << c.h << " " << c.u;
    const double sr = omega - kr * uk, khr = kr * c.h;
    EXPECT_NEAR(sigma, sr, 2.0e-4 * sr);
    EXPECT_NEAR(C * k, sigma, 1.0e-5 * sigma);
    EXPECT_NEAR(Cg, sr / kr * (0.5 + khr / std::sinh(2.0 * std::min(khr, 10.0))), 5.0e-4 * sr / kr);
    if (uk == 0.0) { EXPECT_FLOAT_EQ(sigma, omega); }
  }
}

TEST(Wccg3, BlockedWavesTakeTheCurrentFreeStartWithAWarning) {
  const float omega = 6.2831855f / 8.0f, h = 10.0f;
  CapturedMessages msgs;
  float C = 0, Cg = 0, sigma = 0, k = 0;
  WCCG3(0.0f, h, -8.0f, 0.0f, omega, C, Cg, sigma, k);
  const double k0 = current_free_start(9.806, omega, h);
  EXPECT_NEAR(k, 2.5 * k0, 1.0e-5 * k0);
  // sigma, C and Cg follow from that wave number.
  EXPECT_NEAR(sigma, omega + 8.0 * k, 1.0e-5 * sigma);
  EXPECT_NEAR(C, sigma / k, 1.0e-5 * C);
  const std::string out = msgs.screen();
  expect_in_order(out, {"WARNING: Wave blocking detected in wavenumber", "wa=", "wd=", "h=", "u=", "v="});
}

// Bore dissipation: Hmax = 0.14 L tanh((2 pi h / L) 0.78 / 0.88), Qb = exp((0.9698 b -
// 1) / (0.6574 b)), b = (H / sqrt 2)^2 / Hmax^2, D = rho g Qb Hmax^2 / (4 T) at and
// above Qb = 0.5, at most the saturated rho g Hmax^2 / (4 T).
TEST(WaveDiss, BoreDissipationOfUnbrokenBreakingAndSaturatedWaves) {
  Model m;
  const double h = 2.0, L = 20.0, T = 5.0, rho = 1025.0, g = 9.81;
  const double hmax = 0.14 * L * std::tanh(2.0 * PI * h / L * 0.78 / 0.88);
  const double sat = rho * g * hmax * hmax / (4.0 * T);
  struct Case {
    double hrms_over_hmax, want;
  };
  const Case cases[] = {
      {0.5, 0.0},                                                  // Qb = 0.00996
      {0.95, std::exp((0.9698 * 0.9025 - 1.0) / (0.6574 * 0.9025)) * sat},  // Qb = 0.821
      {1.0, std::exp((0.9698 - 1.0) / 0.6574) * sat},              // Qb = 0.955
      {2.0, sat},                                                  // every wave breaks
  };
  for (const Case& c : cases) {
    const float H = static_cast<float>(std::sqrt(2.0) * c.hrms_over_hmax * hmax);
    EXPECT_NEAR(WAVE_DISS(m, float(h), H, float(T), float(L)), c.want, 1.0e-5 * sat) << c.hrms_over_hmax;
  }
  EXPECT_EQ(WAVE_DISS(m, float(h), 0.0f, float(T), float(L)), 0.0f);
}

// A cell field of three cells: deep water, a cell on a slope, a dry cell.
struct BreakCells {
  Model m;
  Array1<float> whgt, wper, wdir, h, u, v, qb, cbr;
  BreakCells() {
    m.geo.NCELLS = 3;
    m.geo.NCELLSD = 3;
    m.geo.DZBX.allocate(3, 0.0f);
    m.geo.DZBY.allocate(3, 0.0f);
    m.geo.DZBX(2) = 0.05f;
    whgt.allocate(3, 0.0f);
    wper.allocate(3, 8.0f);
    wdir.allocate(3, 0.0f);
    h.allocate(3, 3.0f);
    h(3) = 0.0f;
    u.allocate(3, 0.0f);
    v.allocate(3, 0.0f);
    qb.allocate(3, -1.0f);
    cbr.allocate(3, -1.0f);
  }
};

// Saturated breaking (Hrms above Hmax): every wave breaks, D = -(g/4) f Hmax^2, and the
// coefficient is -D / (g Hrms^2 / 8) = 2 f (Hmax / Hrms)^2, with Hmax = 0.88/k
// tanh(gamma k h / 0.88), gamma = max(0.64, 0.29 + 0.76 k h). The ramped height is taken
// back to the full one.
TEST(WaveBreaking, SaturatedWavesBreakAllAtTheDepthLimitedRate) {
  const double k = dispersion_root(9.81, 2.0 * PI / 8.0, 3.0, 0.0), kh = 3.0 * k;
  const double gamma = std::max(0.64, 0.29 + 0.76 * kh);
  const double hmax = 0.88 / k * std::tanh(gamma * kh / 0.88);
  const double hrms = 1.5 * hmax;
  for (const float ramp : {1.0f, 0.25f}) {
    BreakCells c;
    c.m.time.RAMP_FACTOR = ramp;
    c.whgt(1) = c.whgt(2) = static_cast<float>(hrms * std::sqrt(2.0) * std::sqrt(double(ramp)));
    WAVEBREAKING(c.m, c.whgt, c.wper, c.wdir, c.h, c.u, c.v, c.qb, c.cbr);
    for (int i : {1, 2}) {
      EXPECT_FLOAT_EQ(c.qb(i), 1.0f) << i;
      EXPECT_NEAR(c.cbr(i), 2.0 / 8.0 / (1.5 * 1.5), 1.0e-4) << ramp << " cell " << i;
    }
    EXPECT_EQ(c.qb(3), 0.0f);
    EXPECT_EQ(c.cbr(3), 0.0f);
  }
  // At the very start (ramp 0) the height is divided by sqrt(2) sqrt(1e-5).
  BreakCells c;
  c.whgt(1) = static_cast<float>(hrms * std::sqrt(2.0) * std::sqrt(1.0e-5));
  WAVEBREAKING(c.m, c.whgt, c.wper, c.wdir, c.h, c.u, c.v, c.qb, c.cbr);
  EXPECT_FLOAT_EQ(c.qb(1), 1.0f);
  EXPECT_NEAR(c.cbr(1), 2.0 / 8.0 / (1.5 * 1.5), 1.0e-4);
}

}  // namespace
