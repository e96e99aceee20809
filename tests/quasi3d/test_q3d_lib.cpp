// Quasi-3D formulas: every profile family keeps the depth mean, the closed-form
// dispersion terms and surface deviations equal the integrals of the evaluated
// profiles, and the eddy viscosity and surface stress follow their formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model/model.h"
#include "quasi3d/q3d_lib.h"

namespace {

constexpr int NQ = 10000;  // heights of the quadrature in each of its three spans

// Midpoints of NQ equal layers in each of [0, 0.01], [0.01, 0.99] and [0.99, 1], finer
// at the bed and the surface where the log layers are singular, and their thicknesses.
struct Heights {
  std::vector<float> z;
  std::vector<double> w;
};
Heights heights() {
  Heights q;
  const double edges[] = {0.0, 0.01, 0.99, 1.0};
  for (int s = 0; s < 3; ++s) {
    const double dz = (edges[s + 1] - edges[s]) / NQ;
    for (int k = 0; k < NQ; ++k) {
      q.z.push_back(static_cast<float>(edges[s] + (k + 0.5) * dz));
      q.w.push_back(dz);
    }
  }
  return q;
}

// A profile family evaluated at the heights z.
using Profile = std::function<void(std::span<const float>, std::span<float>, std::span<float>)>;

struct Moments {
  double mu = 0, mv = 0, uu = 0, uv = 0, vv = 0;  // depth means of u, v and of the deviation products
};

Moments moments(const Profile& p, float U, float V) {
  const Heights q = heights();
  std::vector<float> u(q.z.size()), v(q.z.size());
  p(q.z, u, v);
  Moments r;
  for (std::size_t k = 0; k < q.z.size(); ++k) {
    const double du = u[k] - double(U), dv = v[k] - double(V), w = q.w[k];
    r.mu += w * u[k];
    r.mv += w * v[k];
    r.uu += w * du * du;
    r.uv += w * du * dv;
    r.vv += w * dv * dv;
  }
  return r;
}

// The profile's deviation at one height.
void deviation_at(const Profile& p, float z, float U, float V, float& du, float& dv) {
  float zz[1] = {z}, u[1], v[1];
  p(zz, u, v);
  du = u[0] - U;
  dv = v[0] - V;
}

struct FamilyCase {
  std::string name;
  float U, V, h;
  Profile profile;
  std::function<void(float&, float&, float&)> disp;  // closed-form Dxx, Dxy, Dyy
  std::function<void(float&, float&)> surface;      // closed-form surface deviation
  float zsurf;                                      // height of the surface value
};

constexpr float WIND_RATIO = 0.0349215f / 0.035355337f;  // flow-side over profile wind factor

std::vector<FamilyCase> families() {
  std::vector<FamilyCase> c;
  const float h = 3.0f;
  {
    const float U = 0.4f, V = -0.2f, ax = 0.3f, ay = -0.1f, bx = 0.25f, by = 0.15f;
    c.push_back({"SURFQUAD", U, V, h,
                 [=](std::span<const float> z, std::span<float> u, std::span<float> v) {
                   Q3D_VELPRO_SURFQUAD(z, U, V, ax, ay, bx, by, u, v);
                 },
                 [=](float& a, float& b, float& d) { Q3D_FLOW_DISP_SURFQUAD(h, ax, ay, bx, by, a, b, d); },
                 [=](float& a, float& b) { Q3D_FLOW_UDS_SURFQUAD(ax, ay, bx, by, a, b); }, 1.0f});
  }
  {
    // Coefficients of a real surf-zone case: surface stress 1.2 Pa onshore, bed
    // stress 0.5 Pa offshore with a small alongshore part, linear viscosity.
    Model m;
    float Ax, Ay, Px, Py, Mx, My, C;
    Q3D_FLOW_COEF_SURFLOG(m, h, 1.2f, 0.1f, -0.5f, 0.2f, 0.002f, 0.01f, Ax, Ay, Px, Py, Mx, My, C);
    const float U = -0.3f, V = 0.5f;
    c.push_back({"SURFLOG", U, V, h,
                 [=](std::span<const float> z, std::span<float> u, std::span<float> v) {
                   Q3D_VELPRO_SURFLOG(z, U, V, Ax, Ay, Px, Py, Mx, My, C, u, v);
                 },
                 [=](float& a, float& b, float& d) { Q3D_FLOW_DISP_SURFLOG(h, Ax, Ay, Px, Py, Mx, My, C, a, b, d); },
                 [=](float& a, float& b) { Q3D_FLOW_UDS_SURFLOG(Ax, Ay, Px, Py, Mx, My, C, a, b); }, 1.0f});
  }
  {
    const float U = 0.8f, V = 0.3f, Tx = 0.05f, Ty = -0.04f, zb = 1.0e-7f, Wx = 6.0f, Wy = -4.0f, zs = 1.0e-3f;
    c.push_back({"LOGLOGLIN", U, V, h,
                 [=](std::span<const float> z, std::span<float> u, std::span<float> v) {
                   Q3D_VELPRO_LOGLOGLIN(z, U, V, Tx, Ty, zb, Wx * WIND_RATIO, Wy * WIND_RATIO, zs, u, v);
                 },
                 [=](float& a, float& b, float& d) { Q3D_FLOW_DISP_LOGLOGLIN(h, U, V, Tx, Ty, zb, Wx, Wy, zs, a, b, d); },
                 [=](float& a, float& b) { Q3D_FLOW_UDS_LOGLOGLIN(U, V, Tx, Ty, zb, Wx, Wy, zs, a, b); },
                 1.0f - std::exp(-11.511568f)});
  }
  {
    const float U = 0.6f, V = -0.5f, Tx = -0.03f, Ty = 0.06f, pb = 7.0f, Wx = 5.0f, Wy = 8.0f, ps = 4.0f;
    c.push_back({"POWPOWLIN", U, V, h,
                 [=](std::span<const float> z, std::span<float> u, std::span<float> v) {
                   Q3D_VELPRO_POWPOWLIN(z, U, V, Tx, Ty, pb, Wx * WIND_RATIO, Wy * WIND_RATIO, ps, u, v);
                 },
                 [=](float& a, float& b, float& d) { Q3D_FLOW_DISP_POWPOWLIN(h, U, V, Tx, Ty, pb, Wx, Wy, ps, a, b, d); },
                 [=](float& a, float& b) { Q3D_FLOW_UDS_POWPOWLIN(U, V, Tx, Ty, pb, Wx, Wy, a, b); }, 1.0f});
  }
  return c;
}

TEST(Q3dProfiles, EveryFamilyKeepsTheDepthMeanAndMatchesItsClosedForms) {
  for (const FamilyCase& c : families()) {
    SCOPED_TRACE(c.name);
    const Moments q = moments(c.profile, c.U, c.V);
    EXPECT_NEAR(q.mu, c.U, 1.0e-4);
    EXPECT_NEAR(q.mv, c.V, 1.0e-4);
    float Dxx, Dxy, Dyy;
    c.disp(Dxx, Dxy, Dyy);
    // Agreement to 1e-4 of the largest term (the bed roughness of LOGLOGLIN lies
    // below the first height, which would otherwise cap it).
    const double scale = c.h * std::max({q.uu, q.vv, std::fabs(q.uv)});
    EXPECT_NEAR(Dxx, c.h * q.uu, 1.0e-4 * scale + 1.0e-7);
    EXPECT_NEAR(Dxy, c.h * q.uv, 1.0e-4 * scale + 1.0e-7);
    EXPECT_NEAR(Dyy, c.h * q.vv, 1.0e-4 * scale + 1.0e-7);
    float dus, dvs, eu, ev;
    c.surface(dus, dvs);
    deviation_at(c.profile, c.zsurf, c.U, c.V, eu, ev);
    EXPECT_NEAR(dus, eu, 1.0e-4 * (std::fabs(eu) + std::fabs(ev)) + 1.0e-6);
    EXPECT_NEAR(dvs, ev, 1.0e-4 * (std::fabs(eu) + std::fabs(ev)) + 1.0e-6);
  }
}

// Depth mean of a profile's deviation weighted with the wave orbital motion
// x cosh(x z) / sinh(x), x = 2 k h. `less_mean` weights with w - 1 instead, the same for
// a deviation of zero mean, with the quadrature's error at a singular end cancelled but
// for its share x^2 (z^2/2 - 1/6).
void weighted_deviation(const Profile& p, float U, float V, double kh, double& eu, double& ev,
                        bool less_mean = false) {
  const Heights q = heights();
  std::vector<float> u(q.z.size()), v(q.z.size());
  p(q.z, u, v);
  const double x = 2.0 * std::min(kh, 10.0);
  eu = ev = 0.0;
  for (std::size_t k = 0; k < q.z.size(); ++k) {
    const double w = q.w[k] * (x * std::cosh(x * q.z[k]) / std::sinh(x) - (less_mean ? 1.0 : 0.0));
    eu += w * (u[k] - double(U));
    ev += w * (v[k] - double(V));
  }
}

// The wave-weighted deviations against the weighted quadrature of their profiles, from
// nearly uniform weight (k h 0.05) to the cap (k h 10, and 15 giving the same). The
// linear-viscosity profile is weighted with its logarithm replaced by the parabola
// through mid-depth that its closed form takes; the wind layer of the log profile is
// checked apart below.
TEST(Q3dProfiles, WaveWeightedDeviationsMatchTheirWeightedProfiles) {
  const float h = 3.0f;
  Model m;
  const float ax = 0.3f, ay = -0.1f, bx = 0.25f, by = 0.15f;
  float Ax, Ay, Px, Py, Mx, My, C;
  Q3D_FLOW_COEF_SURFLOG(m, h, 1.2f, 0.1f, -0.5f, 0.2f, 0.002f, 0.01f, Ax, Ay, Px, Py, Mx, My, C);
  const double q1 = 2.0 * C / (2.0 + C), q2 = 2.0 * C * C / ((2.0 + C) * (2.0 + C)), l0 = std::log(1.0 + 0.5 * C);
  const float U = 0.8f, V = 0.3f, Tx = 0.05f, Ty = -0.04f, zb = 1.0e-7f, zs = 1.0e-3f;
  struct Weighted {
    const char* name;
    Profile profile;
    std::function<void(float, float&, float&)> closed;  // of the wave number
  };
  const Weighted cases[] = {
      {"SURFQUAD",
       [=](std::span<const float> z, std::span<float> u, std::span<float> v) {
         Q3D_VELPRO_SURFQUAD(z, 0.0f, 0.0f, ax, ay, bx, by, u, v);
       },
       [=](float k, float& a, float& b) { Q3D_FLOW_UDE_SURFQUAD(h, ax, ay, bx, by, k, a, b); }},
      {"SURFLOG",
       [=](std::span<const float> z, std::span<float> u, std::span<float> v) {
         for (std::size_t k = 0; k < z.size(); ++k) {
           const double d = z[k] - 0.5, l = l0 + q1 * d - q2 * d * d;
           u[k] = static_cast<float>(Ax * z[k] + Px * l - Mx);
           v[k] = static_cast<float>(Ay * z[k] + Py * l - My);
         }
       },
       [=](float k, float& a, float& b) { Q3D_FLOW_UDE_SURFLOG(h, Ax, Ay, Px, Py, Mx, My, C, k, a, b); }},
      {"LOGLOGLIN bed and transverse",
       [=](std::span<const float> z, std::span<float> u, std::span<float> v) {
         Q3D_VELPRO_LOGLOGLIN(z, U, V, Tx, Ty, zb, 0.0f, 0.0f, zs, u, v);
         for (std::size_t k = 0; k < z.size(); ++k) {
           u[k] -= U;
           v[k] -= V;
         }
       },
       [=](float k, float& a, float& b) { Q3D_FLOW_UDE_LOGLOGLIN(h, U, V, Tx, Ty, zb, 0.0f, 0.0f, zs, k, a, b); }},
  };
  for (const Weighted& c : cases)
    for (const double kh : {0.05, 0.5, 1.5, 4.0, 10.0, 15.0}) {
      SCOPED_TRACE(std::string(c.name) + " kh " + std::to_string(kh));
      double eu, ev;
      weighted_deviation(c.profile, 0.0f, 0.0f, kh, eu, ev);
      float due, dve;
      c.closed(static_cast<float>(kh / h), due, dve);
      const double scale = std::fabs(eu) + std::fabs(ev) + 1.0e-3;
      EXPECT_NEAR(due, eu, 1.0e-4 * scale);
      EXPECT_NEAR(dve, ev, 1.0e-4 * scale);
    }
}

// The wind layer's weighted deviation is a fit that holds the term of second order in k h
// exactly (5/9 (k h)^2 times the wind factor over -1 - ln zs); its error grows as
// (k h)^4: 2e-4 of the value at k h 0.05.
TEST(Q3dProfiles, WaveWeightedWindLayerHoldsItsShallowLimit) {
  const float h = 3.0f, zs = 1.0e-3f, Wx = 6.0f, Wy = -4.0f;
  const Profile wind = [=](std::span<const float> z, std::span<float> u, std::span<float> v) {
    Q3D_VELPRO_LOGLOGLIN(z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0e-7f, Wx, Wy, zs, u, v);
  };
  const double kh = 0.05;
  double eu, ev;
  weighted_deviation(wind, 0.0f, 0.0f, kh, eu, ev, true);
  float due, dve;
  Q3D_FLOW_UDE_LOGLOGLIN(h, 0.0f, 0.0f, 0.0f, 0.0f, 1.0e-7f, Wx, Wy, zs, float(kh / h), due, dve);
  EXPECT_NEAR(due, eu, 5.0e-4 * std::fabs(eu));
  EXPECT_NEAR(dve, ev, 5.0e-4 * std::fabs(ev));
}

TEST(Q3dProfiles, QuadraticWithoutStressIsUniformAndEqualCoefficientsGiveEqualTerms) {
  const std::vector<float> z = {0.1f, 0.5f, 0.9f};
  std::vector<float> u(3), v(3);
  Q3D_VELPRO_SURFQUAD(z, 0.7f, -0.2f, 0.0f, 0.0f, 0.0f, 0.0f, u, v);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(u[k], 0.7f);
    EXPECT_EQ(v[k], -0.2f);
  }
  float Dxx, Dxy, Dyy;
  Q3D_FLOW_DISP_SURFQUAD(2.0f, 0.3f, 0.3f, 0.2f, 0.2f, Dxx, Dxy, Dyy);
  EXPECT_FLOAT_EQ(Dxx, Dxy);
  EXPECT_FLOAT_EQ(Dyy, Dxy);
}

TEST(Q3dProfiles, LogBedRoughnessAboveTheFirstHeightIsCappedThere) {
  const std::vector<float> z = {0.01f, 0.5f};
  std::vector<float> u(2), v(2);
  Q3D_VELPRO_LOGLOGLIN(z, 1.0f, 0.0f, 0.0f, 0.0f, 0.05f, 0.0f, 0.0f, 1.0e-3f, u, v);
  EXPECT_NEAR(u[0], 0.0f, 1.0e-6f);
  // ln(0.5/0.01) / (ln(100) - 1)
  EXPECT_NEAR(u[1], std::log(50.0f) / (std::log(100.0f) - 1.0f), 1.0e-5f);
}

// Calm air has no surface roughness and still water no bed roughness: the layers
// take their limits instead of turning the profile into NaN.
TEST(Q3dProfiles, NoSurfaceRoughnessMeansNoWindLayer) {
  const std::vector<float> z = {0.25f, 0.75f};
  std::vector<float> u(2), v(2);
  Q3D_VELPRO_LOGLOGLIN(z, 0.5f, 0.0f, 0.0f, 0.0f, 1.0e-4f, 0.0f, 0.0f, 0.0f, u, v);
  for (std::size_t k = 0; k < 2; ++k)
    EXPECT_NEAR(u[k], 0.5f * std::log(z[k] / 1.0e-4f) / (std::log(1.0e4f) - 1.0f), 1.0e-6f);
  Q3D_VELPRO_POWPOWLIN(z, 0.5f, 0.0f, 0.0f, 0.0f, 6.0f, 0.0f, 0.0f, INFINITY, u, v);
  for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(u[k], 0.5f * 7.0f / 6.0f * std::pow(z[k], 1.0f / 6.0f), 1.0e-6f);
  // Still water: the bed roughness underflows to 0 and the bed law becomes uniform.
  Q3D_VELPRO_LOGLOGLIN(z, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, u, v);
  EXPECT_EQ(u, std::vector<float>(2, 0.5f));
  Q3D_VELPRO_POWPOWLIN(z, 0.5f, 0.0f, 0.0f, 0.0f, INFINITY, 0.0f, 0.0f, INFINITY, u, v);
  EXPECT_EQ(u, std::vector<float>(2, 0.5f));
}

TEST(Q3dProfiles, PowerLawWithoutWindOrTransverseTermIsTheBedLaw) {
  const std::vector<float> z = {0.2f, 0.7f};
  std::vector<float> u(2), v(2);
  Q3D_VELPRO_POWPOWLIN(z, 0.5f, -0.4f, 0.0f, 0.0f, 6.0f, 0.0f, 0.0f, 4.0f, u, v);
  for (std::size_t k = 0; k < 2; ++k) {
    const float b = 7.0f / 6.0f * std::pow(z[k], 1.0f / 6.0f);
    EXPECT_NEAR(u[k], 0.5f * b, 1.0e-6f);
    EXPECT_NEAR(v[k], -0.4f * b, 1.0e-6f);
  }
}

// Simpson's rule in double of ca exp(-sigma z) times the quadratic deviation.
void sediment_flux_quadrature(double sigma, double ax, double bx, double ca, double& S) {
  const int n = 200000;
  const double dz = 1.0 / n;
  S = 0.0;
  for (int k = 0; k <= n; ++k) {
    const double z = k * dz;
    const double w = (k == 0 || k == n) ? 1.0 : (k % 2 ? 4.0 : 2.0);
    S += w * ca * std::exp(-sigma * z) * (ax * (z * z - 1.0 / 3.0) + bx * (z - 0.5));
  }
  S *= dz / 3.0;
}

TEST(Q3dSediment, QuadraticFluxEqualsTheIntegralOverTheConcentrationProfile) {
  const float h = 2.0f, ax = 0.3f, ay = -0.2f, bx = -0.15f, by = 0.1f, ca = 0.8f, ws = 0.02f;
  for (double sigma : {1.0e-4, 2.5, 200.0}) {
    SCOPED_TRACE(sigma);
    const float eps = static_cast<float>(h * ws / sigma);
    float Sx, Sy;
    Q3D_SED_SURFQUAD(h, ax, ay, bx, by, ca, ws, eps, Sx, Sy);
    double ex, ey;
    sediment_flux_quadrature(sigma, ax, bx, ca, ex);
    sediment_flux_quadrature(sigma, ay, by, ca, ey);
    EXPECT_NEAR(Sx, ex, 1.0e-4 * std::fabs(ex) + 1.0e-9);
    EXPECT_NEAR(Sy, ey, 1.0e-4 * std::fabs(ey) + 1.0e-9);
    EXPECT_TRUE(std::isfinite(Sx) && std::isfinite(Sy));
  }
  // No mixing is read as 1e-6 m^2/s: a steep, finite profile.
  float Sx, Sy;
  Q3D_SED_SURFQUAD(h, ax, ay, bx, by, ca, ws, 0.0f, Sx, Sy);
  EXPECT_TRUE(std::isfinite(Sx) && std::isfinite(Sy));
}

TEST(Q3dEddyViscosity, MeanOfBedAndSurfaceShearAndTheLinearSlope) {
  Model m;
  m.q3d.EDDYVERT_SHEAR = 0.067f;
  m.q3d.EDDYVERT_BASE = 1.0e-4f;
  // (0.067 * 0.07) * 4 + 1e-4
  EXPECT_NEAR(Q3D_EDDYVERT_MEAN(m, 4.0f, 0.05f, 0.02f), 0.01886f, 1.0e-6f);

  m.q3d.EDDYVERT_SLOPECOEF = 0.0085f;
  m.q3d.EDDYVERT_SLOPEBASE = 0.05f;
  float eb, s;
  // Waves of 1 m in 2 m: s1 = sqrt(9.81 * 2) 0.0085 / (0.7071 / 2) + 0.05 = 0.15649,
  // s2 = 2 (0.01 - nu) / 2 = 0.0099988: the bed value keeps nu.
  Q3D_EDDYVERT_BOTTOM_SLOPE(m, 2.0f, 1.0f, 0.01f, eb, s);
  EXPECT_NEAR(s, 2.0f * (0.01f - m.flow.VISKIN) / 2.0f, 1.0e-7f);
  EXPECT_NEAR(eb, m.flow.VISKIN, 1.0e-7f);
  // Small relative waves lift the wave-height slope s1 above s2 and back.
  Q3D_EDDYVERT_BOTTOM_SLOPE(m, 4.0f, 0.5f, 0.05f, eb, s);
  const float s1 = std::sqrt(9.81f * 4.0f) * 0.0085f / (0.7071f * 0.5f / 4.0f) + 0.05f;
  EXPECT_NEAR(s, std::min(s1, 2.0f * (0.05f - m.flow.VISKIN) / 4.0f), 1.0e-6f);
  // No waves: the slope that keeps nu at the bed; a mean below nu holds eb at nu.
  Q3D_EDDYVERT_BOTTOM_SLOPE(m, 4.0f, 0.0f, 0.05f, eb, s);
  EXPECT_TRUE(std::isfinite(s));
  EXPECT_NEAR(eb, m.flow.VISKIN, 1.0e-7f);
  Q3D_EDDYVERT_BOTTOM_SLOPE(m, 4.0f, 1.0f, 1.0e-7f, eb, s);
  EXPECT_LT(s, 0.0f);
  EXPECT_NEAR(eb, m.flow.VISKIN, 1.0e-7f);
}

TEST(Q3dSurfaceStress, BreakingWavesWithoutRollerGiveTheirShareOfTheDissipation) {
  Model m;
  m.tav.noptset = RUNMODE_FLOW_WAVE_INLINE;
  m.flow.H.allocate(1, 2.0f);
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  w.WHGT.allocate(1, 1.0f);
  w.WUNITX.allocate(1, 1.0f);
  w.WUNITY.allocate(1, 0.0f);
  w.WAVEDISS.allocate(1, 100.0f);
  w.SSR.allocate(1, 0.0f);
  m.q3d.EDDYVERT_EFF = 0.5f;
  m.rol.ROL_EFFCOEF = 0.0f;
  float tx = 7.0f, ty = 7.0f, us = 7.0f;
  SURFACE_WINDWAVE_STRESS(m, 1, tx, ty, us);
  // 0.5 * 100 / sqrt(9.81 * 2) * 0.5 / sqrt(2) / 2
  EXPECT_NEAR(tx, 1.996f, 0.001f);
  EXPECT_EQ(ty, 0.0f);
  EXPECT_NEAR(us, std::sqrt(1.996f / 1025.0f), 1.0e-4f);
  // All the dissipation kept by the roller, no roller energy: nothing at the surface.
  m.rol.ROL_EFFCOEF = 1.0f;
  SURFACE_WINDWAVE_STRESS(m, 1, tx, ty, us);
  EXPECT_EQ(tx, 0.0f);
  EXPECT_EQ(us, 0.0f);
}

TEST(Q3dTransverse, SecondaryFlowStrengthTakesZeroAsPositive) {
  float Tx, Ty;
  const float zb = 1.0e-4f, G = 6.25f * (1.5f - 3.0f / (std::log(1.0e4f) - 1.0f));
  Q3D_FLOW_NORMAL(2.0f, -0.5f, 0.0f, 1.0e-4f, zb, 0.01f, Tx, Ty);
  EXPECT_NEAR(Tx, (0.5f * 1.0e-4f) * 2.0f * G, 1.0e-7f);
  EXPECT_NEAR(Ty, (0.5f * 1.0e-4f - 0.5f * 0.01f) * 2.0f * G, 1.0e-6f);
}

TEST(Q3dWaveCurrent, InteractionLowersTheDispersionByTheSurfaceDeviation) {
  Model m;
  m.q3d.Q3D_WAVCUR_FAC = 0.5f;
  float Dxx = 1.0f, Dxy = 1.0f, Dyy = 1.0f;
  Q3D_FLOW_WAVCUR(m, 2.0f, 0.2f, -0.1f, 0.3f, 0.4f, Dxx, Dxy, Dyy);
  EXPECT_NEAR(Dxx, 1.0f - 2.0f * 0.5f * 2.0f * 0.2f * 0.3f, 1.0e-6f);
  EXPECT_NEAR(Dxy, 1.0f - 0.5f * 2.0f * (-0.1f * 0.3f + 0.2f * 0.4f), 1.0e-6f);
  EXPECT_NEAR(Dyy, 1.0f - 2.0f * 0.5f * 2.0f * -0.1f * 0.4f, 1.0e-6f);
}

}  // namespace
