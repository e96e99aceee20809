// Grain and point formulas of the sediment library: grain size and classes, settling,
// thresholds, bed-slope factors, point transport rates, hiding and exposure and the
// adaptation coefficients, against the published formulas evaluated by hand for sand of
// 2650 kg/m^3 in water of 1025 kg/m^3 and 1.1812e-6 m^2/s.
#include <gtest/gtest.h>

#include <cmath>

#include "sediment/sed_fixtures.h"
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

// Fine grains tend to Stokes settling with Soulsby's drag, (s - 1) g d^2 / (19.75 nu).
TEST(SedLib, soulsby_settling_of_fine_grains_tends_to_its_viscous_limit) {
  const float d = 0.00002f;
  const double limit = (2650.0 / 1025.0 - 1.0) * 9.81 * 0.00002 * 0.00002 / (19.75 * 1.1812e-6);
  EXPECT_NEAR(FALLVEL_SOULSBY(NU, d, DIAM2DSTAR(G, NU, S, d), 0.0f), limit, 1e-3 * limit);
  // 0.25 mm sand, by hand.
  EXPECT_NEAR(FALLVEL_SOULSBY(NU, 0.00025f, DIAM2DSTAR(G, NU, S, 0.00025f), 0.0f), 0.0315161, 1e-5 * 0.0315161);
  // A packed bed does not settle.
  EXPECT_NEAR(FALLVEL_SOULSBY(NU, 0.0002f, DIAM2DSTAR(G, NU, S, 0.0002f), 1.0f), 0.0f, 1e-7f);
}

// The settling laws of van Rijn (Stokes to 0.1 mm, also below 0.065 mm; the middle law to
// 1 mm), Zhang and Rubey, and the porosity of Wu and Wang, by hand.
TEST(SedLib, settling_laws_and_porosity_by_hand) {
  const struct {
    double d, vanrijn, zhang, rubey;
  } rows[] = {
      {0.00005, 0.00182870, 0.00128349, 0.00181706}, {0.0001, 0.00731480, 0.00506608, 0.00697191},
      {0.0002, 0.0221716, 0.0184990, 0.0222648},      {0.001, 0.113456, 0.114761, 0.0949842},
      {0.002, 0.194002, 0.176077, 0.140502},
  };
  for (const auto& r : rows) {
    const float d = static_cast<float>(r.d);
    expect_rel(FALLVEL_VANRIJN(G, NU, S, d), r.vanrijn, "van Rijn fall velocity", r.d * 1000);
    expect_rel(FALLVEL_ZHANG(G, NU, S, d), r.zhang, "Zhang fall velocity", r.d * 1000);
    expect_rel(FALLVEL_RUBY(G, NU, S, d), r.rubey, "Rubey fall velocity", r.d * 1000);
  }
  EXPECT_NEAR(SED_PORO_WU_WANG(0.2f), 0.423830, 1e-5);
}

// Critical velocities: Soulsby's with his Shields number; van Rijn's and Komar and
// Miller's each take the coarse law from 0.5 mm on.
TEST(SedLib, critical_velocities_by_hand) {
  EXPECT_NEAR(CRITVEL_SOULSBY(G, 2.0f, S, 0.0002f, DIAM2DSTAR(G, NU, S, 0.0002f)), 0.331411, 1e-4 * 0.331411);
  EXPECT_NEAR(CRITVEL_VANRIJN(5.0f, 0.00025f, 0.00025f), 0.406460, 1e-4 * 0.406460);
  EXPECT_NEAR(CRITVEL_VANRIJN(2.0f, 0.0005f, 0.00125f), 0.338291, 1e-4 * 0.338291);
  EXPECT_NEAR(CRITVEL_KOMAR_MILLER(G, 8.0f, S, 0.0002f), 0.175452, 1e-4 * 0.175452);
  EXPECT_NEAR(CRITVEL_KOMAR_MILLER(G, 8.0f, S, 0.0005f), 0.231227, 1e-4 * 0.231227);
}

// Class limits and diameters are geometric means of each other; percentiles interpolate
// ln d inside the class that holds them.
TEST(SedLib, class_limits_and_percentile_diameters) {
  Array1<float> lim(4), diam(3), back(4);
  lim(1) = 0.0001f;
  lim(2) = 0.0002f;
  lim(3) = 0.0004f;
  lim(4) = 0.0008f;
  DIAMLIM2DIAM(3, lim, diam);
  DIAM2DIAMLIM(3, diam, back);
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(back(k), lim(k), 1e-6f * lim(k)) << k;
  Array1<float> one(1, 0.0002f), lim1(2);
  sed_test::expect_stop_with([&] { DIAM2DIAMLIM(1, one, lim1); }, {"at least two size classes"}, "one class");

  Array1<float> loglim(4), frac(3);
  for (int k = 1; k <= 4; ++k) loglim(k) = std::log(lim(k));
  frac(1) = 0.2f;
  frac(2) = 0.5f;
  frac(3) = 0.3f;
  const struct {
    float p;
    double want;
  } cases[] = {{0.5f, 0.000303143}, {0.7f, 0.0004}, {0.1f, 0.000141421}, {1.0f, 0.0008}, {1.2f, 0.0008},
               {0.0f, 0.0001},      {-0.1f, 0.0001}};
  for (const auto& c : cases) {
    float dper = -1.0f;
    SED_DPER(3, diam, lim, loglim, frac, c.p, dper);
    EXPECT_NEAR(dper, c.want, 1e-5 * c.want) << "p = " << c.p;
  }
  // Two classes of one diameter count as one class from 0.1 to 0.4 mm.
  Array1<float> same(3);
  same(1) = same(2) = diam(1);
  same(3) = diam(3);
  float dper = 0.0f;
  SED_DPER(3, same, lim, loglim, frac, 0.35f, dper);
  EXPECT_NEAR(dper, std::exp(0.5 * std::log(0.0001) + 0.5 * std::log(0.0004)), 1e-9);
}

// Bed-slope factors: Dey's is 1 on a flat bed, blind to the sign of the cross slope and 0
// (not undefined) beyond repose; Wu's effective stress is the stress itself on a flat bed.
TEST(SedLib, bed_slope_factors_on_the_critical_stress) {
  const float t = std::tan(32.0f * 0.0174532924f);
  EXPECT_FLOAT_EQ(CRITSLPCOR_DEY(0.0f, 0.0f, t), 1.0f);
  EXPECT_NEAR(CRITSLPCOR_DEY(0.1f, 0.2f, t), 0.969093, 1e-5);
  EXPECT_FLOAT_EQ(CRITSLPCOR_DEY(0.1f, -0.2f, t), CRITSLPCOR_DEY(0.1f, 0.2f, t));
  EXPECT_EQ(CRITSLPCOR_DEY(-1.0f, 0.0f, t), 0.0f);
  EXPECT_EQ(CRITSLPCOR_DEY(0.0f, 0.9f, t), 0.0f);
  const float phi = 32.0f * 0.0174532924f;
  EXPECT_FLOAT_EQ(EFFSHEAR_WU(0.0f, phi, 2.0f, 0.5f), 2.0f);
  EXPECT_NEAR(EFFSHEAR_WU(0.1f, phi, 2.0f, 0.5f), 2.131385, 1e-5);
  EXPECT_NEAR(EFFSHEAR_WU(-0.1f, phi, 2.0f, 0.5f), 1.905803, 1e-5);
}

// van Rijn's simplified loads (2007) and Soulsby-van Rijn (1997) for 0.25 mm sand under
// 1 m/s in 5 m of water, d90 = d.
TEST(SedLib, point_transport_rates_by_hand) {
  const float h = 5.0f, U = 1.0f, d = 0.00025f, ds = DIAM2DSTAR(G, NU, S, d);
  const auto rel = [](float got, double want, const char* what) {
    EXPECT_NEAR(got, want, 1e-4 * std::fabs(want)) << what;
  };
  float qb = -1.0f, qs = -1.0f;
  SEDTRANS_CUR_VANRIJN(G, h, U, S, d, d, ds, 1.0f, qb, qs);
  rel(qb, 1.519486e-5, "van Rijn bed load");
  rel(qs, 2.385181e-4, "van Rijn suspended load");
  // Without waves the wave-and-current form is the current form.
  float qbw = -1.0f, qsw = -1.0f;
  SEDTRANS_WAVCUR_VANRIJN(G, h, U, 0.0f, 0.0f, S, d, d, ds, 1.0f, qbw, qsw);
  rel(qbw, 1.519486e-5, "van Rijn bed load, no waves");
  rel(qsw, 2.385181e-4, "van Rijn suspended load, no waves");
  // sigma = 4 doubles the critical velocity to 0.8129 m/s.
  SEDTRANS_CUR_VANRIJN(G, h, U, S, d, d, ds, 4.0f, qb, qs);
  rel(qb, 2.688838e-6, "van Rijn bed load, sigma 4");
  rel(qs, 1.493173e-5, "van Rijn suspended load, sigma 4");
  SEDTRANS_CUR_VANRIJN(G, h, 0.8129f, S, d, d, ds, 4.0f, qb, qs);
  EXPECT_EQ(qb + qs, 0.0f) << "below the doubled critical velocity";
  // No current and no waves carry nothing.
  SEDTRANS_WAVCUR_VANRIJN(G, h, 0.0f, 0.0f, 8.0f, S, d, d, ds, 1.0f, qb, qs);
  EXPECT_EQ(qb + qs, 0.0f);

  SEDTRANS_CUR_SOULSBY(G, h, U, S, d, d, ds, 1.0f, qb, qs);
  rel(qb, 3.848561e-5, "Soulsby bed load");
  rel(qs, 2.385181e-4, "Soulsby suspended load");
  // Waves of Urms 0.3 m/s with the drag coefficient of the 0.0006 m roughness.
  const float cd = std::pow(0.4f / (std::log(h / 0.0006f) - 1.0f), 2.0f);
  rel(cd, 0.00248258, "drag coefficient");
  SEDTRANS_WAVCUR_SOULSBY(G, h, U, cd, 0.3f, S, d, d, ds, 1.0f, qb, qs);
  rel(qb, 9.877701e-5, "Soulsby bed load with waves");
  rel(qs, 6.121795e-4, "Soulsby suspended load with waves");

  // Watanabe: A 0.5, tau 2 Pa, tau_cr 0.2 Pa, U 1 m/s; nothing at or below sigma tau_cr.
  const float aw = 0.5f / 1025.0f * (1.0f / 9.81f);
  float qt = -1.0f;
  SEDTRANS_WAVCUR_WATANABE(aw, 1.0f, 2.0f, 0.2f, 1.0f, qt);
  rel(qt, 8.950548e-5, "Watanabe total load");
  SEDTRANS_WAVCUR_WATANABE(aw, 1.0f, 2.0f, 0.2f, 10.0f, qt);
  EXPECT_EQ(qt, 0.0f);
  // An orbital excursion within the roughness: fw = exp(-0.8); still water adds nothing.
  float taumax = 0.0f;
  SHEARWATANABECW(1025.0f, 0.0002f, 0.0f, 0.0f, 0.1f, 0.001f, taumax);
  rel(taumax, 0.5 * 1025.0 * std::exp(-0.8) * 0.01, "Watanabe wave stress");
}

// Grain velocities: the floors keep them above 0 below the threshold.
TEST(SedLib, bed_load_velocities_by_hand) {
  const float d = 0.0002f;
  EXPECT_NEAR(BEDVEL_VANRIJN(G, 2.0f, 0.5f, S, d), 0.161725, 1e-5);
  EXPECT_NEAR(BEDVEL_VANRIJN_WU(G, 2.0f, 0.5f, S, d), 0.158423, 1e-5);
  EXPECT_NEAR(BEDVEL_GREIMANN(G, 2.0f, 0.5f, S, d), 0.155306, 1e-5);
  EXPECT_NEAR(BEDVEL_FREDSOE(1.0f, 2.0f, 3.0f, 4.0f), 7.142136, 1e-5);
  EXPECT_EQ(BEDVEL_FREDSOE(1.0f, 2.0f, 4.0f, 4.0f), 0.0f);
  const double root = std::sqrt((S - 1.0) * 9.81 * 0.0002);
  EXPECT_NEAR(BEDVEL_VANRIJN(G, 0.1f, 0.5f, S, d), 1.5 * std::pow(1e-15, 0.6) * root, 1e-3 * 1.5e-9 * root);
  EXPECT_GT(BEDVEL_VANRIJN_WU(G, 0.1f, 0.5f, S, d), 0.0f);
  // Ackers and White: coarse grains (D* >= 60) below the mobility threshold carry nothing.
  EXPECT_EQ(SEDTRANS_ACKERS_WHITE(G, 1.0f, 2.0f, 0.01f, 0.001f, S, 100.0f, 0.005f, 1.0f, 1.0f), 0.0f);
}

// Hiding factors: one class is in no mixture; the published forms by hand for two
// classes of 0.1 and 0.4 mm at fractions 0.3 and 0.7 (dm = 0.31 mm).
TEST(SedLib, hiding_and_exposure_factors_by_hand) {
  Array1<float> d1(1, 0.0003f), p1(1, 1.0f);
  EXPECT_EQ(HIDEXP_WU(1, d1, 1, p1, 0.6f), 1.0f);
  EXPECT_FLOAT_EQ(HIDEXP_HAYASHI(0.0003f, 0.0003f), 1.0f);
  EXPECT_NEAR(HIDEXP_EGIAZAROFF(0.0003f, 0.0003f), 1.0f, 1e-6f);
  EXPECT_NEAR(HIDEXP_ASHIDA_MICHIUE(0.0003f, 0.0003f), 1.0f, 1e-6f);
  EXPECT_EQ(HIDEXP_PARKER(0.0003f, 0.0003f, 0.6f), 1.0f);
  EXPECT_FLOAT_EQ(HIDEXP_HAYASHI(0.0001f, 0.0002f), 2.0f);

  Array1<float> d(2), p(2);
  d(1) = 0.0001f;
  d(2) = 0.0004f;
  p(1) = 0.3f;
  p(2) = 0.7f;
  const float dm = 0.00031f;
  EXPECT_NEAR(HIDEXP_WU(2, d, 1, p, 0.6f), 1.711261, 1e-5);
  EXPECT_NEAR(HIDEXP_WU(2, d, 2, p, 0.6f), 0.803821, 1e-5);
  EXPECT_NEAR(HIDEXP_EGIAZAROFF(d(1), dm), 2.637496, 1e-5);
  EXPECT_NEAR(HIDEXP_EGIAZAROFF(d(2), dm), 0.847006, 1e-5);
  EXPECT_NEAR(HIDEXP_HAYASHI(d(1), dm), 3.1, 1e-5);
  EXPECT_NEAR(HIDEXP_HAYASHI(d(2), dm), 0.793538, 1e-5);
  // Ashida and Michiue below r = 0.4: 0.843/r, meeting the upper branch at 0.4.
  EXPECT_NEAR(HIDEXP_ASHIDA_MICHIUE(0.2f, 1.0f), 4.215, 1e-5);
  EXPECT_NEAR(HIDEXP_ASHIDA_MICHIUE(0.39999f, 1.0f), HIDEXP_ASHIDA_MICHIUE(0.4f, 1.0f), 2e-3);
  EXPECT_NEAR(HIDEXP_ASHIDA_MICHIUE(0.4f, 1.0f), 2.107685, 1e-5);
  EXPECT_NEAR(HIDEXP_DAY(0.0001f, 0.0002f, 0.0004f, 0.0004f), 1.117747, 1e-5);
  EXPECT_NEAR(HIDEXP_PROFFITT_SUTHERLAND(0.05f, 0.0002f, 0.0004f), 1.183797, 1e-5);
  EXPECT_EQ(HIDEXP_PROFFITT_SUTHERLAND(0.05f, 0.0002f, 0.01f), 1.3f);
  EXPECT_EQ(HIDEXP_PROFFITT_SUTHERLAND(0.05f, 0.0002f, 0.00001f), 0.4f);

  // Limits: the cap first, an undefined value to the cap, then the floor.
  EXPECT_EQ(HIDEXP_LIMIT(std::nanf(""), 0.01f, 100.0f), 100.0f);
  EXPECT_EQ(HIDEXP_LIMIT(HIDEXP_EGIAZAROFF(1.0f, 19.0f), 0.01f, 100.0f), 100.0f);
  EXPECT_EQ(HIDEXP_LIMIT(0.001f, 0.01f, 100.0f), 0.01f);
  EXPECT_EQ(HIDEXP_LIMIT(1.5f, 2.0f, 1.0f), 2.0f);
}

// Suspended-load adaptation coefficients and time, with their clamps.
TEST(SedLib, adaptation_coefficients_by_hand) {
  EXPECT_NEAR(ADAPTSUSP_LIN(0.02f, 0.05f), 3.25, 1e-5);
  EXPECT_NEAR(ADAPTSUSP_LIN(0.05f, 0.02f), 4.257920, 1e-5);
  EXPECT_EQ(ADAPTSUSP_LIN(0.0f, 0.05f), 0.1f);
  EXPECT_EQ(ADAPTSUSP_LIN(0.02f, 0.0f), 30.0f);
  EXPECT_EQ(ADAPTSUSP_LIN(0.0f, 0.0f), 30.0f);
  const float sqrtg = std::sqrt(9.81f);
  EXPECT_NEAR(ADAPTSUSP_ARMANINI_DISILVIO(sqrtg, 2.0f, 0.0005f, 0.0001f, 0.05f), 1.084158, 1e-4);
  EXPECT_EQ(ADAPTSUSP_ARMANINI_DISILVIO(sqrtg, 2.0f, 0.0005f, 0.02f, 0.05f), 30.0f);
  EXPECT_NEAR(ADAPTSUSP_GALLAPPATTI(2.0f, 1.0f, 0.02f, 0.05f), 25.98553, 1e-4 * 25.98553);
  EXPECT_EQ(ADAPTSUSP_GALLAPPATTI(0.005f, 1.0f, 0.001f, 0.5f), 0.2f);  // 0.117 s raised
}
