// Axes, tables and look-ups of the suspended-load correction factor.
#include "sediment/sed_beta.h"

#include <algorithm>
#include <cmath>

#include "friction/fric_lib.h"
#include "model/model.h"
#include "sediment/sed_lib.h"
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

namespace {

// The total-load correction factor of every active cell and class: 1/BTK is the
// load-weighted mean of the inverse velocity ratios of the bed load (1 - RSK, the
// bed-load velocity over the current) and of the suspended load (RSK, beta_s of the
// profile). `rouse` selects the Rouse profile (parameter ws / (0.4 u*), the bed-load
// velocity capped by the current); otherwise the exponential one (ws h / eps).
void btk_of_profile(Model& m, bool rouse) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const FRIC_DEF& fr = m.fric;
  const int n = m.geo.NCELLS, N = s.NSED;
  const float g = f.GRAV, sg = s.SPECIFIC_GRAVITY;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    if (f.IWET(i) == 0) {
      for (int k = 1; k <= N; ++k) s.BTK(i, k) = s.BSK(i, k) = 1.0f;
      continue;
    }
    const float za = FRIC_NORMAPPROUGH(fr.UELWC(i), f.UV(i), fr.CFRICT(i));
    // The grain share of the bed shear stress: (n' / n)^(3/2), n' = 0.05 D50^(1/6).
    const float r = std::min(0.05f * std::pow(s.D50(i), 1.0f / 6.0f) / fr.COEFMAN(i), 1.0f);
    const float tau = std::sqrt(r) * fr.BSXY(i) * r;
    for (int k = 1; k <= N; ++k) {
      float ub = BEDVEL_VANRIJN_WU(g, tau, s.TAUCR(k), sg, s.DIAM(k));
      if (rouse) {
        s.BSK(i, k) = BSLOGROUSE_TABLE(m, za, s.WSFALL(k) / (0.4f * fr.BSVEL(i)));
        ub = std::max(std::min(ub, f.UV(i)), 1.0e-20f);
      } else {
        s.BSK(i, k) = BSLOGEXP_TABLE(m, za, s.WSFALL(k) * f.H(i) / std::max(s.EPSVK(i, k), 1.0e-6f));
      }
      float b = ub / std::max(f.UV(i), 1.0e-6f);
      b = std::isnan(b) ? 1.0f : std::min(b, 1.0f);
      b = std::max(b, 0.2f);
      const float rs = s.RSK(i, k);
      float btk = 1.0f / ((1.0f - rs) / b + rs / s.BSK(i, k));
      btk = std::isnan(btk) ? 0.1f : std::max(btk, 0.1f);
      s.BTK(i, k) = std::min(btk, 1.0f);
    }
  }
}

}  // namespace

void BTKLOGEXP(Model& m) { btk_of_profile(m, false); }

void BTKLOGROUSE(Model& m) { btk_of_profile(m, true); }
