// Axes and look-ups of the suspended-load correction factor tables.
#include "sediment/sed_beta.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "utilities/diag_lib.h"

namespace {

void axis(BETA_AXIS& ax, Array1<float>& table, float first, float step, int count) {
  ax = {first, step, count};
  table.allocate(count, 0.0f);
  for (int i = 1; i <= count; ++i) table(i) = static_cast<float>(i - 1) * step + first;
}

// Index of the interval of position p on an axis of n points, held to 1..n-1, and the
// weight within it.
void cell_of(float p, int n, int& i, float& w) {
  const float t = std::isfinite(p) ? std::clamp(p, -1.0e6f, 1.0e6f) : 1.0f;
  i = std::clamp(static_cast<int>(t), 1, n - 1);
  w = std::clamp(t - static_cast<float>(i), 0.0f, 1.0f);
}

float lookup(const BETA_DEF& b, const BETA_AXIS& second, float a, float v) {
  if (b.BETAS_TABLE.size() == 0 || second.COUNT < 2)
    DIAG_PRINT_ERROR("Total-load correction factor tables are not available in this version of the model",
                     "  Use TOTAL_LOAD_CORR_FACTOR_CONSTANT for a constant factor");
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
  axis(b.ZAP, b.ZAP_TABLE, 0.0001f, 0.0001f, 120);
  if (s.IBTKMETHOD == 1) axis(b.PHIP, b.PHIP_TABLE, 0.01f, 1.01f, 100);
  if (s.IBTKMETHOD == 2) axis(b.R, b.R_TABLE, 0.001f, 0.05f, 100);
}

float BSLOGEXP_TABLE(const Model& m, float a, float phi) { return lookup(m.sed.BETA, m.sed.BETA.PHIP, a, phi); }

float BSLOGROUSE_TABLE(const Model& m, float a, float r) { return lookup(m.sed.BETA, m.sed.BETA.R, a, r); }
