// Suspended-load correction factor tables: the published telling entries, the tables
// against the exact ratio of the integrals (closed form for the exponential profile,
// quadrature for the Rouse profile), their shape along both axes, the bilinear look-ups
// inside and far outside the axes, and the closed form BSLOGEXP.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "sediment/sed_beta.h"
#include "sediment/sed_fixtures.h"

using namespace sed_test;

namespace {

std::unique_ptr<Model> tables(int method) {
  auto m = std::make_unique<Model>();
  SED_DEFAULT(*m);
  m->sed.IBTKMETHOD = method;
  BS_INIT(*m);
  return m;
}

// Roughness a_i, phi_j and R_j of the axes, in double precision.
double a_of(int i) { return 0.0001 * i; }
double phi_of(int j) { return 0.01 + 1.01 * (j - 1); }
double r_of(int j) { return 0.001 + 0.05 * (j - 1); }

// The exact ratio [int c ln(xi/a) / int c] / (ln(1/a) - 1) over [30a, 1].
double E1(double x) { return -std::expint(-x); }
double exact_exponential(double a, double phi) {
  const double L = std::log(1.0 / a), za = 30.0 * a;
  const double num = E1(za * phi) - E1(phi) + std::log(30.0) * std::exp(-za * phi) - L * std::exp(-phi);
  const double den = std::exp(-za * phi) - std::exp(-phi);
  return num / den / (L - 1.0);
}
// The ratio by five-point Gauss-Legendre on 32 intervals of u, with xi = (30a)^(1 - s)
// (uniform in ln xi, for the fast decay above the reference level) and
// s = 1 - (1 - u)^2 (for the (1 - xi)^R end of the Rouse profile at the surface).
template <class Profile>
double quadrature(double a, Profile profile) {
  static const double x5[] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640, 0.9061798459386640};
  static const double w5[] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891,
                              0.2369268850561891};
  const double za = 30.0 * a, lza = std::log(za);
  const int n = 32;
  double num = 0.0, den = 0.0;
  for (int k = 0; k < n; ++k) {
    const double u0 = static_cast<double>(k) / n, h = 1.0 / n;
    for (int q = 0; q < 5; ++q) {
      const double u = u0 + 0.5 * h * (1.0 + x5[q]), wu = 0.5 * h * w5[q];
      const double s = 1.0 - (1.0 - u) * (1.0 - u), xi = std::exp(lza * (1.0 - s));
      const double dxi = xi * (-lza) * 2.0 * (1.0 - u);
      const double c = profile(xi);
      num += wu * dxi * c * std::log(xi / a);
      den += wu * dxi * c;
    }
  }
  return num / den / (std::log(1.0 / a) - 1.0);
}
double exact_rouse(double a, double R) {
  const double za = 30.0 * a;
  return quadrature(a, [&](double xi) { return std::pow(std::max(1.0 - xi, 0.0) / xi * za / (1.0 - za), R); });
}

}  // namespace

// Every entry the tables are published with, to the last decimal.
TEST(SedBeta, the_telling_rows_of_both_tables) {
  struct Rows {
    int method;
    std::vector<int> rows, columns;
    std::vector<std::vector<float>> entries;
  };
  const std::vector<Rows> tables_of = {
      {1,
       {1, 10, 50, 100, 120},
       {1, 2, 6, 11, 21, 51, 100},  // phi 0.01, 1.02, 5.06, 10.11, 20.21, 50.51, 100.0
       {{0.999f, 0.966f, 0.848f, 0.763f, 0.677f, 0.565f, 0.492f},
        {1.000f, 0.980f, 0.853f, 0.771f, 0.701f, 0.633f, 0.601f},
        {1.000f, 1.000f, 0.950f, 0.890f, 0.847f, 0.813f, 0.800f},
        {1.000f, 1.000f, 1.000f, 1.000f, 0.981f, 0.958f, 0.950f},
        {1.000f, 1.000f, 1.000f, 1.000f, 1.000f, 1.000f, 0.999f}}},
      {2,
       {1, 10, 50, 100, 115},
       {1, 11, 21, 41, 61, 100, 101, 200},  // R 0.001, 0.501, 1.001, 2.001, 3.001, 4.951, 5.001, 9.951
       {{0.998f, 0.844f, 0.612f, 0.435f, 0.417f, 0.414f, 0.414f, 0.414f},
        {1.000f, 0.906f, 0.801f, 0.675f, 0.626f, 0.595f, 0.594f, 0.579f},
        {1.000f, 1.000f, 0.954f, 0.890f, 0.857f, 0.829f, 0.828f, 0.806f},
        {1.000f, 1.000f, 1.000f, 1.000f, 1.000f, 0.979f, 0.978f, 0.960f},
        {1.000f, 1.000f, 1.000f, 1.000f, 1.000f, 1.000f, 1.000f, 0.998f}}},
  };
  for (const Rows& t : tables_of) {
    auto m = tables(t.method);
    const Array2<float>& T = m->sed.BETA.BETAS_TABLE;
    for (std::size_t r = 0; r < t.rows.size(); ++r)
      for (std::size_t c = 0; c < t.columns.size(); ++c) {
        const int i = t.rows[r], j = t.columns[c];
        EXPECT_EQ(T(i, j), t.entries[r][c]) << "method " << t.method << " (" << i << ", " << j << ")";
        // The look-up at the grid point gives the entry.
        const float a = static_cast<float>(a_of(i)), v = static_cast<float>(t.method == 1 ? phi_of(j) : r_of(j));
        const float got = t.method == 1 ? BSLOGEXP_TABLE(*m, a, v) : BSLOGROUSE_TABLE(*m, a, v);
        EXPECT_NEAR(got, t.entries[r][c], 1e-5) << "look-up, method " << t.method << " (" << i << ", " << j << ")";
      }
  }
}

// The first Rouse row settles at ln 30 / (ln(1/a) - 1) = 0.414 from R = 4.551 on; the
// last five rows are 1; the first column of both tables lies between 0.998 and 1.
TEST(SedBeta, plateau_edge_rows_and_first_column) {
  auto e = tables(1);
  auto r = tables(2);
  const Array2<float>& TE = e->sed.BETA.BETAS_TABLE;
  const Array2<float>& TR = r->sed.BETA.BETAS_TABLE;
  ASSERT_EQ(TE.size1(), 120);
  ASSERT_EQ(TE.size2(), 100);
  ASSERT_EQ(TR.size1(), 120);
  ASSERT_EQ(TR.size2(), 200);
  EXPECT_NEAR(std::log(30.0) / (std::log(1.0e4) - 1.0), 0.414, 5e-4);
  EXPECT_GT(TR(1, 91), 0.414f);
  for (int j = 92; j <= 200; ++j) EXPECT_EQ(TR(1, j), 0.414f) << j;
  for (int i = 116; i <= 120; ++i)
    for (int j = 1; j <= 200; ++j) ASSERT_EQ(TR(i, j), 1.0f) << i << " " << j;
  for (int i = 1; i <= 120; ++i) {
    EXPECT_GE(TE(i, 1), 0.998f) << i;
    EXPECT_GE(TR(i, 1), 0.998f) << i;
    EXPECT_LE(TE(i, 1), 1.0f) << i;
    EXPECT_LE(TR(i, 1), 1.0f) << i;
  }
}

// Each table lies at or below the exact ratio (capped at 1), by at most 0.072 for the
// exponential and 0.125 for the Rouse profile, and never rises along the parameter
// axis. Along the roughness axis the entries rise, but for the dips of rows 2 and 3 of
// the exponential table (at most 0.006, between phi = 2.03 and 26.27).
TEST(SedBeta, tables_follow_the_exact_ratio_and_its_shape) {
  struct Profile {
    int method, rows, columns;
    double gap;
  };
  for (const Profile p : {Profile{1, 120, 100, 0.072}, Profile{2, 115, 200, 0.125}}) {
    auto m = tables(p.method);
    const Array2<float>& T = m->sed.BETA.BETAS_TABLE;
    double widest = 0.0;
    for (int i = 1; i <= p.rows; ++i)
      for (int j = 1; j <= p.columns; ++j) {
        const double ex = p.method == 1 ? exact_exponential(a_of(i), phi_of(j)) : exact_rouse(a_of(i), r_of(j));
        const double capped = std::min(ex, 1.0);
        // Half a thousandth is the rounding of the entries.
        ASSERT_LE(T(i, j), capped + 5e-4) << "method " << p.method << " (" << i << ", " << j << ") exact " << ex;
        ASSERT_LE(capped - T(i, j), p.gap) << "method " << p.method << " (" << i << ", " << j << ") exact " << ex;
        widest = std::max(widest, capped - T(i, j));
        if (j > 1) {
          ASSERT_LE(T(i, j), T(i, j - 1)) << "method " << p.method << " (" << i << ", " << j << ")";
        }
        if (i == 1) continue;
        const bool dip_allowed =
            p.method == 1 && (i == 2 || i == 3) && phi_of(j) >= 2.03 - 1e-9 && phi_of(j) <= 26.27 + 1e-9;
        const float lowest = dip_allowed ? T(i - 1, j) - 0.006f - 1e-6f : T(i - 1, j);
        ASSERT_GE(T(i, j), lowest) << "method " << p.method << " (" << i << ", " << j << ")";
      }
    // The published gaps are reached, not merely bounded.
    EXPECT_GT(widest, p.gap - 0.01) << "method " << p.method;
  }
  // Row 2 does dip below row 1 inside that range.
  auto m = tables(1);
  const Array2<float>& T = m->sed.BETA.BETAS_TABLE;
  bool dip = false;
  for (int j = 3; j <= 27; ++j) dip = dip || T(2, j) < T(1, j);
  EXPECT_TRUE(dip);
}

TEST(SedBeta, look_ups_between_and_far_outside_the_axes) {
  auto e = tables(1);
  auto r = tables(2);
  const Array2<float>& TE = e->sed.BETA.BETAS_TABLE;
  const Array2<float>& TR = r->sed.BETA.BETAS_TABLE;
  // Half-way on both axes: the mean of 0.999, 1.000, 0.966 and 0.967.
  EXPECT_EQ(TE(2, 1), 1.0f);
  EXPECT_EQ(TE(2, 2), 0.967f);
  EXPECT_NEAR(BSLOGEXP_TABLE(*e, 0.00015f, 0.515f), 0.983, 1e-5);
  // Half-way along one axis: the mean of the two neighbours.
  EXPECT_NEAR(BSLOGROUSE_TABLE(*r, 0.0001f, 0.026f), 0.5 * (TR(1, 1) + TR(1, 2)), 1e-5);

  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    float a, v;
    int i, j;  // the edge entry that holds
  };
  // Beyond an axis its edge value holds; an argument that is not a number is the first
  // point of its axis.
  const std::vector<Case> exp_cases = {
      {0.0f, 0.01f, 1, 1},    {-1.0f, 5.06f, 1, 6},  {0.0001f, 1.0e4f, 1, 100}, {0.0f, 1.0e4f, 1, 100},
      {1.0f, 100.0f, 120, 100}, {inf, -inf, 120, 1}, {nan, 10.11f, 1, 11},      {0.001f, nan, 10, 1},
      {0.0001f, -5.0f, 1, 1},
  };
  for (const Case& c : exp_cases) {
    const float v = BSLOGEXP_TABLE(*e, c.a, c.v);
    EXPECT_NEAR(v, TE(c.i, c.j), 1e-6) << c.a << " " << c.v;
    EXPECT_GT(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
  const std::vector<Case> rouse_cases = {
      {0.0f, 0.001f, 1, 1}, {0.0001f, 1.0e4f, 1, 200}, {0.05f, 1.0e4f, 120, 200}, {nan, nan, 1, 1}, {0.001f, inf, 10, 200},
  };
  for (const Case& c : rouse_cases) {
    const float v = BSLOGROUSE_TABLE(*r, c.a, c.v);
    EXPECT_NEAR(v, TR(c.i, c.j), 1e-6) << c.a << " " << c.v;
    EXPECT_GT(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
}

// Only the table of the run's profile exists; a constant factor builds none.
TEST(SedBeta, axes_of_the_selected_profile_only) {
  auto e = tables(1);
  const BETA_DEF& be = e->sed.BETA;
  EXPECT_EQ(be.ZAP.COUNT, 120);
  EXPECT_NEAR(be.ZAP_TABLE(120), 0.012, 1e-7);
  EXPECT_NEAR(be.PHIP_TABLE(100), 100.0, 1e-4);
  EXPECT_EQ(be.R.COUNT, 0);
  EXPECT_FALSE(be.R_TABLE.allocated());

  auto r = tables(2);
  const BETA_DEF& br = r->sed.BETA;
  EXPECT_EQ(br.R.COUNT, 200);
  EXPECT_NEAR(br.R_TABLE(200), 9.951, 1e-5);
  EXPECT_EQ(br.PHIP.COUNT, 0);
  EXPECT_FALSE(br.PHIP_TABLE.allocated());

  CapturedMessages cap;
  auto b = basin("sed_beta_constant");
  sed_setup(*b, "SEDIMENT_GRAIN_SIZE 0.2 mm\nTOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 0.4\n");
  EXPECT_EQ(b->sed.IBTKMETHOD, 0);
  EXPECT_FALSE(b->sed.BETA.BETAS_TABLE.allocated());
  EXPECT_FALSE(b->sed.BETA.ZAP_TABLE.allocated());
  auto p = basin("sed_beta_rouse");
  sed_setup(*p, "SEDIMENT_GRAIN_SIZE 0.2 mm\nCONCENTRATION_PROFILE ROUSE\n");
  EXPECT_EQ(p->sed.BETA.BETAS_TABLE.size2(), 200);
}

// The closed form of the exponential profile in single precision: 0.783 at a = 0.001,
// phi = 10 as the integrals give it, and held to 1 where the ratio passes 1 (1.143 at
// a = 0.01, phi = 0.01).
TEST(SedBeta, closed_form_of_the_exponential_profile) {
  const double integrals = quadrature(0.001, [](double xi) { return std::exp(-10.0 * xi); });
  EXPECT_NEAR(integrals, 0.783, 5e-4);
  EXPECT_NEAR(exact_exponential(0.001, 10.0), integrals, 1e-9);
  EXPECT_NEAR(BSLOGEXP(0.001f, 10.0f), exact_exponential(0.001, 10.0), 1e-4);
  EXPECT_NEAR(exact_exponential(0.01, 0.01), 1.143, 5e-4);
  EXPECT_EQ(BSLOGEXP(0.01f, 0.01f), 1.0f);
  for (const auto& [a, phi] : std::vector<std::pair<double, double>>{{0.0001, 1.02}, {0.0005, 20.21}, {0.002, 50.51}})
    EXPECT_NEAR(BSLOGEXP(static_cast<float>(a), static_cast<float>(phi)), exact_exponential(a, phi), 2e-4)
        << a << " " << phi;
}
