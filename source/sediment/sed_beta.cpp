// Axes, tables and look-ups of the suspended-load correction factor.
#include "sediment/sed_beta.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "sediment/sed_beta_tables.h"
#include "utilities/math_lib.h"

namespace {

void axis(BETA_AXIS& ax, Array1<float>& table, double first, double step, int count) {
  ax = {static_cast<float>(first), static_cast<float>(step), count};
  table.allocate(count, 0.0f);
  for (int i = 1; i <= count; ++i) table(i) = static_cast<float>(i - 1) * ax.STEP + ax.FIRST;
}

// The interval i (1..n-1) of position p on an axis of n points and the weight w in
// [0, 1] within it; outside the axis the edge point, a position that is not a number
// the first point.
void cell_of(float p, int n, int& i, float& w) {
  const float t = std::isnan(p) ? 1.0f : std::clamp(p, 1.0f, static_cast<float>(n));
  i = std::min(static_cast<int>(t), n - 1);
  w = t - static_cast<float>(i);
}

float lookup(const BETA_DEF& b, const BETA_AXIS& second, float a, float v) {
  int i = 1, j = 1;
  float w1 = 0.0f, w2 = 0.0f;
  cell_of((a - b.ZAP.FIRST) / b.ZAP.STEP + 1.0f, b.ZAP.COUNT, i, w1);
  cell_of((v - second.FIRST) / second.STEP + 1.0f, second.COUNT, j, w2);
  const Array2<float>& T = b.BETAS_TABLE;
  return (T(i, j) * (1.0f - w1) + T(i + 1, j) * w1) * (1.0f - w2) + (T(i, j + 1) * (1.0f - w1) + T(i + 1, j + 1) * w1) * w2;
}

}  // namespace

void BS_INIT(Model& m) {
  SED_DEF& s = m.sed;
  BETA_DEF& b = s.BETA;
  axis(b.ZAP, b.ZAP_TABLE, BETA_ZAP_FIRST, BETA_ZAP_STEP, BETA_ZAP_COUNT);
  if (s.IBTKMETHOD == 1) {
    axis(b.PHIP, b.PHIP_TABLE, BETA_PHIP_FIRST, BETA_PHIP_STEP, BETA_PHIP_COUNT);
    b.BETAS_TABLE.allocate(BETA_ZAP_COUNT, BETA_PHIP_COUNT, 0.0f);
    for (int i = 1; i <= BETA_ZAP_COUNT; ++i)
      for (int j = 1; j <= BETA_PHIP_COUNT; ++j) b.BETAS_TABLE(i, j) = BETAS_EXP_CONSTANTS[i - 1][j - 1];
  } else if (s.IBTKMETHOD == 2) {
    axis(b.R, b.R_TABLE, BETA_R_FIRST, BETA_R_STEP, BETA_R_COUNT);
    b.BETAS_TABLE.allocate(BETA_ZAP_COUNT, BETA_R_COUNT, 1.0f);
    for (int i = 1; i <= BETA_ROUSE_ROWS; ++i)
      for (int j = 1; j <= BETA_R_COUNT; ++j) b.BETAS_TABLE(i, j) = BETAS_ROUSE_CONSTANTS[i - 1][j - 1];
  }
}

float BSLOGEXP_TABLE(const Model& m, float a, float phi) { return lookup(m.sed.BETA, m.sed.BETA.PHIP, a, phi); }

float BSLOGROUSE_TABLE(const Model& m, float a, float r) { return lookup(m.sed.BETA, m.sed.BETA.R, a, r); }

float BSLOGEXP(float a, float phi) {
  const float L = std::log(1.0f / a);
  const float e30 = std::exp(30.0f * a * phi);
  const float ephi = std::exp(phi);
  const float f1 = E1X(30.0f * a * phi);
  const float f2 = E1X(phi);
  // 3.4011974 = ln 30: the velocity at the reference level 30a.
  float beta = e30 / (L - 1.0f) / (1.0f - e30 / ephi) * ((-f2 - L / ephi) - (-f1 - 3.4011974f / e30));
  beta = beta > 0.1f ? beta : 0.1f;
  return beta < 1.0f ? beta : 1.0f;
}
