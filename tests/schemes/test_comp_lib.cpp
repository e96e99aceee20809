// Coefficient and normalised-variable functions of the convection schemes, and their
// selection by the advection scheme index.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "schemes/comp_lib.h"

namespace {

struct NamedCoef {
  const char* name;
  CoefFunction f;
};
const std::vector<NamedCoef> nonzero_coefs = {
    {"UPWINDCOEF", UPWINDCOEF},
    {"HYBRIDCOEF", HYBRIDCOEF},
    {"POWERLAWCOEF", POWERLAWCOEF},
    {"EXPONENTIALCOEF", EXPONENTIALCOEF},
};

struct NamedNvd {
  const char* name;
  NvdFunction f;
  std::vector<float> breaks;  // interior breakpoints of the piecewise definition
};
const std::vector<NamedNvd> nvd_functions = {
    {"GAMMADEFCOR", GAMMADEFCOR, {0.5f}},
    {"CUBISTADEFCOR", CUBISTADEFCOR, {0.375f, 0.75f}},
    {"ALVSMARTDEFCOR", ALVSMARTDEFCOR, {0.25f, 0.75f}},
    {"HOABDEFCOR", HOABDEFCOR, {0.1667f, 0.5f, 0.75f}},
};

// The other side of a face sees the flux -F: its coefficient is larger by F, for
// pure diffusion, pure advection and everything between.
TEST(CoefFunctions, opposite_side_of_a_face_differs_by_the_flux) {
  const float Ds[] = {0.0f, 1.0e-7f, 0.3f, 2.0f, 17.0f, 1.0e4f};
  const float Fs[] = {0.0f, 1.0e-7f, 0.01f, 0.5f, 1.0f, 2.0f, 3.0f, 5.0f, 40.0f, 1.0e5f};
  for (const auto& c : nonzero_coefs)
    for (float D : Ds)
      for (float F : Fs) {
        const float fp = c.f(D, F), fm = c.f(D, -F);
        const float tol = 4.0e-6f * (std::fabs(fp) + std::fabs(fm) + std::fabs(F));
        EXPECT_NEAR(fm - fp, F, tol) << c.name << " D=" << D << " F=" << F;
        EXPECT_GE(fp, 0.0f) << c.name << " D=" << D << " F=" << F;
      }
}

// Values from the closed forms of each scheme's diffusion factor.
TEST(CoefFunctions, match_the_closed_forms) {
  const float e = std::exp(1.0f);
  struct Case {
    CoefFunction f;
    float D, F, expected;
  };
  const Case cases[] = {
      {UPWINDCOEF, 2, 3, 2},          {UPWINDCOEF, 2, -3, 5},
      {HYBRIDCOEF, 2, 3, 0.5f},       {HYBRIDCOEF, 2, -3, 3.5f},
      {HYBRIDCOEF, 2, 5, 0},          {POWERLAWCOEF, 2, 1, 1.9375f},
      {POWERLAWCOEF, 2, -1, 2.9375f}, {POWERLAWCOEF, 2, 2, 0},
      {POWERLAWCOEF, 2, 3, 0},        {POWERLAWCOEF, 2, -3, 3},
      {EXPONENTIALCOEF, 2, 1, 1.0f / (std::exp(0.5f) - 1.0f)},
      {EXPONENTIALCOEF, 2, -1, 1.0f + 1.0f / (std::exp(0.5f) - 1.0f)},
      {EXPONENTIALCOEF, 2, 2, 2.0f / (e - 1.0f)},
      {EXPONENTIALCOEF, 2, 5, 2.0f / (e - 1.0f)},
      {EXPONENTIALCOEF, 2, -5, 5.0f + 2.0f / (e - 1.0f)},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.f(c.D, c.F), c.expected, 1.0e-5f) << "D=" << c.D << " F=" << c.F;
}

TEST(CoefFunctions, no_flow_gives_the_conductance_and_no_conductance_gives_upwind) {
  for (const auto& c : nonzero_coefs) {
    EXPECT_FLOAT_EQ(c.f(2.5f, 0.0f), 2.5f) << c.name;
    EXPECT_FLOAT_EQ(c.f(0.0f, 4.0f), 0.0f) << c.name;
    EXPECT_FLOAT_EQ(c.f(0.0f, -4.0f), 4.0f) << c.name;
  }
  EXPECT_EQ(ZEROCOEF(2.5f, -4.0f), 0.0f);
}

TEST(NvdFunctions, blending_factors_at_sample_points) {
  struct Row {
    float t;
    float gamma, cubista, alvsmart, hoab;
  };
  const Row rows[] = {
      {0.25f, 0.5f, 0.5f, 5.0f / 6.0f, 1.0f}, {0.6f, 1.0f, 1.125f, 1.125f, 1.25f},
      {0.75f, 1.0f, 1.5f, 1.5f, 2.0f},        {1.0f, 1.0f, 1.5f, 1.5f, 2.0f},
      {0.1f, 0.2f, 1.5f * 0.1f / 0.9f, 2.5f * 0.1f / 0.9f, 5.0f * 0.1f / 0.9f},
      {0.0f, 0, 0, 0, 0},                     {-0.3f, 0, 0, 0, 0},
      {1.0001f, 0, 0, 0, 0},
  };
  for (const auto& r : rows) {
    EXPECT_NEAR(GAMMADEFCOR(r.t), r.gamma, 1.0e-6f) << r.t;
    EXPECT_NEAR(CUBISTADEFCOR(r.t), r.cubista, 1.0e-6f) << r.t;
    EXPECT_NEAR(ALVSMARTDEFCOR(r.t), r.alvsmart, 1.0e-6f) << r.t;
    EXPECT_NEAR(HOABDEFCOR(r.t), r.hoab, 1.0e-6f) << r.t;
  }
  // The first HOAB bound is the single-precision 0.1667 itself: still the rising branch.
  const float tb = 0.1667f;
  EXPECT_FLOAT_EQ(HOABDEFCOR(tb), static_cast<float>(5.0 * tb / (1.0 - tb)));
  EXPECT_NE(HOABDEFCOR(tb), 1.0f);
}

// No jump at the breakpoints: the values on either side of each break agree. The
// first HOAB break, 0.1667 rather than 1/6, leaves a step of 2.4e-4 by definition.
TEST(NvdFunctions, continuous_at_their_breakpoints) {
  for (const auto& n : nvd_functions)
    for (float b : n.breaks) {
      const float below = n.f(b), above = n.f(std::nextafter(b, 2.0f));
      EXPECT_NEAR(below, above, 5.0e-4f) << n.name << " at " << b;
    }
}

// Convection boundedness on a uniform grid: there the linear face value has the
// normalised value (1 + t) / 2, so the face value is t + beta (1 - t) / 2; it must lie
// between the upwind value t and the downwind value 1 for every 0 < t < 1.
TEST(NvdFunctions, keep_the_face_value_between_upwind_and_downwind) {
  for (const auto& n : nvd_functions)
    for (int j = 1; j < 2000; ++j) {
      const float t = static_cast<float>(j) / 2000.0f;
      const float beta = n.f(t);
      const float tf = t + beta * (1.0f - t) * 0.5f;
      EXPECT_GE(beta, 0.0f) << n.name << " t=" << t;
      EXPECT_GE(tf, t) << n.name << " t=" << t;
      EXPECT_LE(tf, 1.0f + 1.0e-6f) << n.name << " t=" << t;
    }
}

TEST(SchemeSelection, advection_scheme_index_chooses_the_functions) {
  struct Row {
    int index;
    CoefFunction momentum, scalar;
    NvdFunction nvd;
  };
  const Row rows[] = {
      {0, ZEROCOEF, UPWINDCOEF, nullptr},
      {1, UPWINDCOEF, UPWINDCOEF, nullptr},
      {2, HYBRIDCOEF, HYBRIDCOEF, nullptr},
      {3, POWERLAWCOEF, POWERLAWCOEF, nullptr},
      {4, EXPONENTIALCOEF, EXPONENTIALCOEF, nullptr},
      {5, UPWINDCOEF, UPWINDCOEF, nullptr},
      {6, UPWINDCOEF, UPWINDCOEF, GAMMADEFCOR},
      {7, UPWINDCOEF, UPWINDCOEF, CUBISTADEFCOR},
      {8, UPWINDCOEF, UPWINDCOEF, ALVSMARTDEFCOR},
      {9, UPWINDCOEF, UPWINDCOEF, HOABDEFCOR},
      {12, UPWINDCOEF, UPWINDCOEF, nullptr},
      {18, UPWINDCOEF, UPWINDCOEF, nullptr},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(MOMENTUM_COEF_FUNCTION(r.index), r.momentum) << r.index;
    EXPECT_EQ(SCALAR_COEF_FUNCTION(r.index), r.scalar) << r.index;
    EXPECT_EQ(NVD_FUNCTION(r.index), r.nvd) << r.index;
  }
}

}  // namespace
