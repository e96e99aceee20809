// Wave-current mean bed stress models: the parameterisation's published coefficients
// (Soulsby 1997), the boundary-layer models' friction laws, the no-wave branch and the
// stress identity BSXY = rho Cd UV UELWC.
#include <gtest/gtest.h>

#include <cmath>

#include "friction/fric_lib.h"

namespace {

struct MeanFit {
  int model;
  double J;
  double b[4], p[4], q[4];
};

// Mean-stress fitting coefficients of the parameterisation as published, one row per
// boundary-layer model (DATA13 is the fit to the data).
const MeanFit kPublished[] = {
    {WAVCUR_DATA13, 8.8, {0.47, 0.69, -0.09, -0.08}, {-0.53, 0.47, 0.07, -0.02}, {2.34, -2.41, 0.45, -0.61}},
    {WAVCUR_HT91, 2.7, {0.27, 0.51, -0.10, -0.24}, {-0.75, 0.13, 0.12, 0.02}, {0.89, 0.40, 0.50, -0.28}},
    {WAVCUR_F84, 3.0, {0.29, 0.55, -0.10, -0.14}, {-0.77, 0.10, 0.27, 0.14}, {0.91, 0.25, 0.50, 0.45}},
    {WAVCUR_DSK88, 2.7, {0.22, 0.73, -0.05, -0.35}, {-0.86, 0.26, 0.34, -0.07}, {-0.89, 2.33, 2.60, -2.50}},
    {WAVCUR_GM79, 0.5, {0.73, 0.40, -0.23, -0.24}, {-0.68, 0.13, 0.24, -0.07}, {1.04, -0.56, 0.34, -0.27}},
};

// Y = 1 + b X^p (1 - X)^q with b = b1 + b2 c + (b3 + b4 c) log10(fw/Cd), c = |cos phi|^J.
double published_Y(const MeanFit& t, double X, double phi, double fw_over_cd) {
  const double c = std::pow(std::fabs(std::cos(phi)), t.J), L = std::log10(fw_over_cd);
  auto coef = [&](const double* k) { return k[0] + k[1] * c + (k[2] + k[3] * c) * L; };
  return 1.0 + coef(t.b) * std::pow(X, coef(t.p)) * std::pow(1.0 - X, coef(t.q));
}

FRIC_DEF loaded(int model) {
  FRIC_DEF f;
  f.WAVCUR_MEAN_MODEL = model;
  FRIC_WAVCUR_INIT(f);
  return f;
}

}  // namespace

TEST(WaveCurrentModels, mean_stress_factor_of_each_model_follows_its_published_coefficients) {
  const double cd = 0.002;
  for (const MeanFit& t : kPublished) {
    const FRIC_DEF f = loaded(t.model);
    for (double X : {0.1, 0.5, 0.9})
      for (double phi : {0.0, 0.6, 1.4})
        for (double ratio : {10.0, 100.0}) {
          const float tw = 1.0f, tc = static_cast<float>(X / (1.0 - X));
          const float Y = FRIC_WAVCURMEAN_FAC(f, tc, tw, static_cast<float>(cd), static_cast<float>(ratio * cd),
                                              static_cast<float>(phi));
          const double expected = published_Y(t, X, phi, ratio);
          EXPECT_NEAR(Y, expected, 2e-4 * expected)
              << "model " << t.model << " X " << X << " phi " << phi << " fw/Cd " << ratio;
        }
  }
}

TEST(WaveCurrentModels, data2_fit_and_the_tables_other_models_leave_alone) {
  // DATA2: tau_m = tau_c (1 + 1.2 (tau_w/(tau_c + tau_w))^3.2). With u = 1 m/s, Cd = 0.0025,
  // Uw = 0.5 m/s, T = 8 s, z0 = 0.001 m: fw = 0.237 (A/30z0)^-0.52.
  const double rho = 1025, cd = 0.0025, uw = 0.5, T = 8, z0 = 0.001;
  const double A = uw * T / (2 * M_PI), fw = 0.237 * std::pow(A / (30 * z0), -0.52);
  const double tc = rho * cd, tw = 0.5 * rho * fw * uw * uw;
  const double tm = tc * (1 + 1.2 * std::pow(tw / (tc + tw), 3.2));
  float UV, UELWC, BSXY;
  FRIC_WAVCURMEAN_DATA2(1025.0f, 0.0025f, 0.001f, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 8.0f, UV, UELWC, BSXY);
  EXPECT_NEAR(BSXY, tm, 1e-4 * tm);
  EXPECT_NEAR(BSXY, 1025.0f * 0.0025f * UV * UELWC, 1e-4f * BSXY);
  // Neither the quadratic model nor DATA2 has a table: loading leaves every entry zero.
  for (int model : {WAVCUR_QUAD, WAVCUR_DATA2}) {
    const FRIC_DEF f = loaded(model);
    EXPECT_EQ(f.WAVCUR_EXPJ, 0.0f);
    EXPECT_EQ(f.WAVCUR_B[0], 0.0f);
    EXPECT_EQ(f.LOGFW[0], 0.0f);
  }
}

TEST(WaveCurrentModels, ht91_drag_law_agrees_with_the_log_law_and_wave_factor_interpolates_its_nodes) {
  const FRIC_DEF f = loaded(WAVCUR_HT91);
  // The boundary-layer model's current drag lies within 10 % of the depth-averaged log law
  // (its nodes within 5 %, log-linear interpolation between them) ...
  for (double ratio : {1e-2, 3e-3, 1e-3, 1e-4, 1e-5}) {
    const double loglaw = std::pow(0.4 / (std::log(1.0 / ratio) - 1.0), 2);
    EXPECT_NEAR(FRIC_CURDRAGCOEF_INTP(f, 10.0f, static_cast<float>(10.0 * ratio)), loglaw, 0.1 * loglaw)
        << "z0/h " << ratio;
  }
  // ... and between two nodes it is their geometric mean.
  EXPECT_NEAR(FRIC_CURDRAGCOEF_INTP(f, 1.0f, std::pow(10.0f, -3.5f)), std::exp((-5.3349814 - 6.0448656) / 2), 1e-6);
  EXPECT_NEAR(FRIC_CURDRAGCOEF_INTP(f, 0.0f, 1.0e-7f), FRIC_CURDRAGCOEF_INTP(f, 1.0e-5f, 1.0e-7f), 1e-9f);
  // Wave friction factor of F84: the node at A/z0 = 10^3 and the midpoint in logarithm.
  const FRIC_DEF f84 = loaded(WAVCUR_F84);
  const float T = 2.0f * 3.14159265f;  // A = Uw
  EXPECT_NEAR(FRIC_WAVFRICFAC_INTP(f84, 0.001f, 1.0f, T), std::exp(-3.8121777), 2e-5);
  EXPECT_NEAR(FRIC_WAVFRICFAC_INTP(f84, 0.001f, std::sqrt(10.0f) / 10.0f, T),
              std::exp((-2.8268337 - 3.8121777) / 2), 2e-5);
  EXPECT_LE(FRIC_WAVFRICFAC_INTP(f84, 0.01f, 0.001f, 0.0f), 0.3f);  // no excursion: the cap, not a NaN
}

TEST(WaveCurrentModels, weak_waves_take_the_current_only_branch_and_pure_waves_carry_no_mean_stress) {
  const float rho = 1025.0f, cd = 0.003f;
  for (int model = WAVCUR_DATA2; model <= WAVCUR_GM79; ++model) {
    const FRIC_DEF f = loaded(model);
    float UV = -1, UELWC = -1, BSXY = -1;
    auto run = [&](float u, float us, float uw) {
      switch (model) {
        case WAVCUR_DATA2: FRIC_WAVCURMEAN_DATA2(rho, cd, 0.001f, u, 0, us, 0, uw, 8, UV, UELWC, BSXY); break;
        case WAVCUR_DATA13: FRIC_WAVCURMEAN_DATA13(f, rho, cd, 0.001f, u, 0, us, 0, uw, 8, 0.3f, UV, UELWC, BSXY); break;
        case WAVCUR_HT91: FRIC_WAVCURMEAN_HT91(f, rho, 5.0f, 0.001f, u, 0, us, 0, uw, 8, 0.3f, UV, UELWC, BSXY); break;
        case WAVCUR_F84: FRIC_WAVCURMEAN_F84(f, rho, cd, 0.001f, u, 0, us, 0, uw, 8, 0.3f, UV, UELWC, BSXY); break;
        case WAVCUR_DSK88: FRIC_WAVCURMEAN_DSK88(f, rho, cd, 0.001f, u, 0, us, 0, uw, 8, 0.3f, UV, UELWC, BSXY); break;
        default: FRIC_WAVCURMEAN_GM79(f, rho, cd, 0.001f, u, 0, us, 0, uw, 8, 0.3f, UV, UELWC, BSXY); break;
      }
    };
    const float cdm = model == WAVCUR_HT91 ? FRIC_CURDRAGCOEF_INTP(f, 5.0f, 0.001f) : cd;
    run(1.0f, 0.2f, 0.0005f);  // weak waves: total velocity, the mass flux ignored
    EXPECT_FLOAT_EQ(UV, 1.0f) << model;
    EXPECT_FLOAT_EQ(UELWC, 1.0f) << model;
    EXPECT_NEAR(BSXY, rho * cdm, 1e-4f * rho * cdm) << model;
    run(0.0f, 0.0f, 0.6f);  // waves without current
    EXPECT_EQ(BSXY, 0.0f) << model;
    EXPECT_EQ(UELWC, 0.0f) << model;
    run(0.7f, 0.1f, 0.6f);  // both: the mean stress exceeds the current's, and the identity holds
    EXPECT_GT(BSXY, rho * cdm * UV * UV) << model;
    EXPECT_NEAR(BSXY, rho * cdm * UV * UELWC, 1e-4f * BSXY) << model;
  }
  // The quadratic model always uses the relative current and k Uw^2.
  FRIC_DEF f;
  float UV, UELWC, BSXY, BSVEL;
  FRIC_WAVCURMEAN_QUAD(f, rho, cd, 1.0f, 0.0f, 0.2f, 0.0f, 0.0005f, UV, UELWC, BSXY, BSVEL);
  EXPECT_FLOAT_EQ(UV, 0.8f);
  EXPECT_FLOAT_EQ(UELWC, std::sqrt(0.65f * 0.0005f * 0.0005f + 0.64f));
  EXPECT_NEAR(BSVEL, std::sqrt(BSXY / rho), 1e-6f);
}

TEST(WaveCurrentModels, maximum_stress_of_mean_and_wave_stress_at_an_angle) {
  EXPECT_FLOAT_EQ(FRIC_WAVCURMAX_SOULSBY(2.0f, 3.0f, 0.0f), 5.0f);
  EXPECT_NEAR(FRIC_WAVCURMAX_SOULSBY(2.0f, 3.0f, 1.5707963f), std::sqrt(13.0f), 1e-5f);
}
