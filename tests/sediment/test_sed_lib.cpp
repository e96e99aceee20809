// Grain formulas: the dimensionless grain size, the settling velocities of Soulsby and
// of Wu and Wang and the critical Shields numbers, against the published formulas
// evaluated by hand for sand of 2650 kg/m^3 in water of 1025 kg/m^3 and 1.1812e-6 m^2/s.
#include <gtest/gtest.h>

#include <cmath>

#include "sediment/sed_lib.h"

namespace {

constexpr float G = 9.81f, NU = 1.1812e-6f, S = 2650.0f / 1025.0f;

void expect_rel(float got, double want, const char* what, double d) {
  EXPECT_NEAR(got, want, 1e-4 * std::fabs(want)) << what << " at " << d << " mm";
}

}  // namespace

TEST(SedLib, grain_size_settling_and_threshold_of_sand) {
  // ((s - 1) g / nu^2)^(1/3) = 22338.32 1/m.
  EXPECT_NEAR(DIAM2DSTAR(G, NU, S, 1.0f), 22338.32, 22338.32 * 1e-5);
  struct Row {
    double dmm, dstar, ws_soulsby, ws_wuwang, shields_soulsby, shields_wuwang;
  };
  // Corey shape factor 0.7 for Wu and Wang.
  const Row rows[] = {
      {0.1, 2.23383, 0.00649364, 0.00493353, 0.0839116, 0.0841964},
      {0.2, 4.46766, 0.0225196, 0.0170832, 0.0518622, 0.0575078},
      {0.5, 11.1692, 0.0691004, 0.0596341, 0.0318395, 0.0357047},
      {1.0, 22.3383, 0.116076, 0.112676, 0.0306059, 0.0312152},
      {2.0, 44.6766, 0.17462, 0.182831, 0.0379869, 0.0359519},
  };
  for (const Row& r : rows) {
    const float d = static_cast<float>(r.dmm / 1000.0);
    const float dstar = DIAM2DSTAR(G, NU, S, d);
    expect_rel(dstar, r.dstar, "D*", r.dmm);
    expect_rel(FALLVEL_SOULSBY(NU, d, dstar, 0.0f), r.ws_soulsby, "Soulsby fall velocity", r.dmm);
    expect_rel(FALLVEL_WU_WANG(NU, 0.7f, d, dstar), r.ws_wuwang, "Wu-Wang fall velocity", r.dmm);
    expect_rel(SHIELDS_SOULSBY(dstar), r.shields_soulsby, "Soulsby Shields number", r.dmm);
    expect_rel(SHIELDS_WUWANG(dstar), r.shields_wuwang, "Wu-Wang Shields number", r.dmm);
  }
}

// Each range of the Wu-Wang threshold is closed at its lower end.
TEST(SedLib, wu_wang_threshold_takes_the_upper_range_at_each_bound) {
  const struct {
    float dstar;
    double want;
  } cases[] = {{1.0f, 0.126}, {1.5f, 0.104814}, {10.0f, 0.0367867}, {20.0f, 0.0305662},
               {40.0f, 0.0347789}, {150.0f, 0.052}, {400.0f, 0.052}};
  for (const auto& c : cases) EXPECT_NEAR(SHIELDS_WUWANG(c.dstar), c.want, 1e-4 * c.want) << c.dstar;
}

// A denser suspension settles slower: (1 - c)^4.7 scales the inertial term.
TEST(SedLib, hindered_settling_reduces_the_soulsby_velocity) {
  const float d = 0.0002f, dstar = DIAM2DSTAR(G, NU, S, d);
  const double want = NU / 0.0002 * (std::sqrt(107.3296 + 1.049 * std::pow(0.9, 4.7) * std::pow(4.46766, 3)) - 10.36);
  EXPECT_NEAR(FALLVEL_SOULSBY(NU, d, dstar, 0.1f), want, 1e-4 * want);
}
