// Linear wave formulas, depth-limited height, random-wave breaking and the cnoidal wave.
#include <gtest/gtest.h>

#include <cmath>

#include "support/test_support.h"
#include "waves/wave_lib.h"

namespace {

constexpr float G = 9.81f;
constexpr double PI = 3.14159265358979;
const float SIGMA8 = static_cast<float>(2.0 * PI / 8.0);  // 8 s waves

// Residual of the dispersion relation with a current, relative to its terms.
double dispersion_residual(double k, double sigma, double theta, double h, double u, double v) {
  const double w = sigma - k * (u * std::cos(theta) + v * std::sin(theta));
  return (w * w - G * k * std::tanh(k * h)) / (w * w);
}

// Complete elliptic integral K(m) by the arithmetic-geometric mean.
double elliptic_k(double m) {
  double a = 1.0, b = std::sqrt(1.0 - m);
  for (int i = 0; i < 30; ++i) {
    const double an = 0.5 * (a + b);
    b = std::sqrt(a * b);
    a = an;
  }
  return PI / (2.0 * a);
}

}  // namespace

TEST(WaveLib, wave_number_and_length_of_linear_theory) {
  // Tables of linear theory, g = 9.81.
  EXPECT_NEAR(WAVENUMBER(G, SIGMA8, 0.0f, 2.0f, 0.0f, 0.0f), 0.18112, 1e-4);
  EXPECT_NEAR(WAVELENGTH(G, SIGMA8, 0.0f, 2.0f, 0.0f, 0.0f), 34.69, 0.01);
  EXPECT_NEAR(WAVELENGTH(G, SIGMA8, 0.0f, 10.0f, 0.0f, 0.0f), 70.90, 0.01);
  // With a current along and across the waves the Doppler-shifted relation holds to the
  // tolerance of the steps (1e-3 1/m of about 0.2 1/m).
  struct Case {
    float theta, u, v;
  } cases[] = {{0.0f, 1.0f, 0.0f}, {0.0f, -0.8f, 0.0f}, {0.6f, 0.5f, 0.7f}, {1.5707964f, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    const float k = WAVENUMBER(G, SIGMA8, c.theta, 3.0f, c.u, c.v, 1.0e-5f);
    EXPECT_NEAR(dispersion_residual(k, SIGMA8, c.theta, 3.0, c.u, c.v), 0.0, 1e-3) << c.theta << " " << c.u;
  }
  // A following current lengthens the waves, an opposing one shortens them.
  EXPECT_GT(WAVELENGTH(G, SIGMA8, 0.0f, 3.0f, 1.0f, 0.0f), WAVELENGTH(G, SIGMA8, 0.0f, 3.0f, 0.0f, 0.0f));
  EXPECT_LT(WAVELENGTH(G, SIGMA8, 0.0f, 3.0f, -0.8f, 0.0f), WAVELENGTH(G, SIGMA8, 0.0f, 3.0f, 0.0f, 0.0f));
}

TEST(WaveLib, waves_blocked_by_an_opposing_current_get_twice_the_start_value) {
  // Guo's start value for 8 s waves on 2 m: y = sigma sqrt(h/g) = 0.35467,
  // k0 = y^2 / (1 - exp(-y^2.4908))^0.4015 / h = 0.180018.
  EXPECT_NEAR(WAVENUMBER(G, SIGMA8, 0.0f, 2.0f, -5.0f, 0.0f), 2.0 * 0.180018, 1e-4);
}

TEST(WaveLib, bottom_orbital_velocities) {
  EXPECT_NEAR(WAVEORB_LINEAR(2.0f, 1.0f, 8.0f, 34.69f), 1.0607, 1e-4);
  // The period is at least 2 s and the height at most 0.78 h.
  EXPECT_NEAR(WAVEORB_LINEAR(2.0f, 1.0f, 1.0f, 34.69f), 4.0 * 1.0607, 4e-4);
  EXPECT_NEAR(WAVEORB_LINEAR(2.0f, 3.0f, 8.0f, 34.69f), 1.56 * 1.0607, 2e-4);
  // Deep water: k h capped at 10, so the result stays finite and tiny.
  EXPECT_NEAR(WAVEORB_LINEAR(1000.0f, 1.0f, 8.0f, 10.0f), PI / (8.0 * std::sinh(10.0)), 1e-9);
  EXPECT_NEAR(WAVEORBREP_SS87(G, 2.0f, 1.0f, 8.0f), 0.7226, 1e-4);
}

TEST(WaveLib, jonswap_orbital_velocity_is_linear_in_height_and_fades_in_deep_water) {
  float u1 = 0.0f, u2 = 0.0f, deep = 0.0f, tu = 0.0f;
  WAVEORBREP_JONSWAP(G, 1.0f, 8.0f, 0.0f, 3.3f, 5.0f, 0.0f, 0.0f, u1, &tu);
  WAVEORBREP_JONSWAP(G, 2.0f, 8.0f, 0.0f, 3.3f, 5.0f, 0.0f, 0.0f, u2);
  WAVEORBREP_JONSWAP(G, 1.0f, 8.0f, 0.0f, 3.3f, 500.0f, 0.0f, 0.0f, deep);
  EXPECT_NEAR(u2 / u1, 2.0, 1e-5);
  EXPECT_GT(u1, 0.1f);
  EXPECT_LT(deep, 1e-6f * u1);
  // The mean period of the velocity spectrum lies within the summed band 0.2 .. 5 fp.
  EXPECT_GT(tu, 8.0f / 5.0f);
  EXPECT_LT(tu, 8.0f / 0.2f);
}

TEST(WaveLib, depth_limited_height) {
  float hmax = 0.0f;
  WAVE_HMAX(2.0f, 123.0f, 0.18112f, hmax);
  EXPECT_NEAR(hmax, 1.2512, 1e-3);
  WAVE_HMAX(2.0f, 0.0f, 0.0f, hmax);
  EXPECT_EQ(hmax, 0.0f);
}

TEST(WaveLib, random_wave_breaking) {
  struct Out {
    float qb = -1, d = -1, drate = -1;
    int ibrk = -1;
  };
  auto bj = [](float hmax, float hrms, float fp) {
    Out o;
    WAVEBREAK_BJ78(hmax, hrms, fp, o.qb, o.d, o.ibrk, o.drate);
    return o;
  };
  auto jb = [](float h, float hmax, float hrms, float fp) {
    Out o;
    WAVEBREAK_JB07(h, hmax, hrms, fp, o.qb, o.d, o.ibrk, o.drate);
    return o;
  };
  // Battjes and Janssen: a fraction of 15.7053 exp(-2.754 / 0.5^1.342) = 0.0146 is
  // below the threshold; a height above Hmax breaks wholly.
  for (const Out& o : {bj(1.0f, 0.5f, 0.1f), bj(1.0f, 0.00005f, 0.1f), jb(2.0f, 1.0f, 0.00005f, 0.1f)}) {
    EXPECT_EQ(o.qb, 0.0f);
    EXPECT_EQ(o.d, 0.0f);
    EXPECT_EQ(o.ibrk, 0);
    EXPECT_EQ(o.drate, 0.0f);
  }
  const Out full = bj(1.0f, 1.2f, 0.1f);
  EXPECT_EQ(full.qb, 1.0f);
  EXPECT_NEAR(full.d, -9.81 / 4 * 0.1, 1e-6);
  EXPECT_EQ(full.ibrk, 1);
  EXPECT_NEAR(full.drate, 0.24525 / (9.81 * 1.2 * 1.2 / 8), 1e-5);
  // Janssen and Battjes with R = 2: Qb = 1 + 4/(3 sqrt(pi)) (8 + 3) e^-4 - erf(2) = 0.15624,
  // D = -3 sqrt(2) 9.81 / 16 fp Qb Hrms^3 / h = -0.00254.
  const Out jb07 = jb(2.0f, 1.0f, 0.5f, 0.1f);
  EXPECT_NEAR(jb07.qb, 0.15624, 1e-3);
  EXPECT_NEAR(jb07.d, -0.00254, 2.54e-6);
  EXPECT_EQ(jb07.ibrk, 1);
  EXPECT_NEAR(jb07.drate, -jb07.d / (9.81 * 0.25 / 8), 1e-5);
}

TEST(WaveLib, cnoidal_wave_between_the_long_wave_and_the_solitary_wave) {
  CapturedMessages cap;
  float ur = 0, L = 0, c = 0, varn = 0;
  const float H = 1.0f, h = 2.0f, T = 10.0f;
  CNOIDAL_SOL(G, H, h, T, ur, L, c, varn);
  // The converged parameter meets m K(m)^2 = 3 Ur / 16; length, celerity and Ursell
  // number agree; the celerity lies between sqrt(g h) and the solitary wave's
  // sqrt(g (h + H)); the surface variance is below that of a sine.
  EXPECT_NEAR(ur, H * L * L / (h * h * h), 1e-3 * ur);
  EXPECT_NEAR(c, L / T, 1e-4 * c);
  EXPECT_GT(c, std::sqrt(G * h));
  EXPECT_LT(c, std::sqrt(G * (h + H)));
  EXPECT_GT(varn, 0.0f);
  EXPECT_LT(varn, 0.125f);
  // m from the screen's last em1 = 1 - m.
  const std::string screen = cap.screen();
  int lines = 0;
  for (std::size_t p = screen.find("i = "); p != std::string::npos; p = screen.find("i = ", p + 1)) ++lines;
  EXPECT_GE(lines, 1);
  EXPECT_LE(lines, 10);
  const std::size_t at = screen.rfind("em1 = ");
  const double m1 = std::stod(screen.substr(at + 6));
  const double m = 1.0 - m1;
  EXPECT_NEAR(m * elliptic_k(m) * elliptic_k(m) / (3.0 * ur / 16.0), 1.0, 0.01);
}

TEST(WaveLib, a_wave_number_that_is_no_number_is_reported_and_gives_the_start_value) {
  CapturedMessages cap;
  const float k = WAVENUMBER(G, SIGMA8, 0.0f, 2.0f, std::nanf(""), 0.0f);
  EXPECT_NEAR(k, 0.180018, 1e-5);
  expect_in_order(cap.screen(), {"ERROR: Calculated NaN value for wk in wavenumber", "wa=", "wd=", "h=", "u=", "v="});
  EXPECT_NE(cap.diag_file().find("Calculated NaN value for wk in wavenumber"), std::string::npos);
}
