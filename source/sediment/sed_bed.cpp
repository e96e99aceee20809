// Bed composition from grain-size fields, percentile grain sizes, and the dispatch of
// the capacity formulas.
#include "sediment/sed_bed.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/math_lib.h"

namespace {

constexpr float FRACTION_FLOOR = 1.0e-20f;

template <class SpreadOf>
void lognormal_fractions(int ncells, int nsed, const Array1<float>& DIAM, const Array1<float>& DIAMLIM,
                         const Array1<float>& D50LAY, SpreadOf spread, Array2<float>& PBKLAY) {
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= ncells; ++i) {
    const float mu = std::log(D50LAY(i));
    const float s = spread(i);
    float sum = 0.0f;
    for (int k = 1; k <= nsed; ++k) {
      PBKLAY(i, k) = (DIAMLIM(k + 1) - DIAMLIM(k)) * LOGNPDF(DIAM(k), mu, s);
      sum += std::max(PBKLAY(i, k), FRACTION_FLOOR);
    }
    for (int k = 1; k <= nsed; ++k) PBKLAY(i, k) /= sum;
  }
}

}  // namespace

void BED_D50SIGMA(int ncells, int nsed, const Array1<float>& DIAM, const Array1<float>& DIAMLIM,
                  const Array1<float>& D50LAY, float sigma, Array2<float>& PBKLAY) {
  const float s = std::log(sigma);
  lognormal_fractions(ncells, nsed, DIAM, DIAMLIM, D50LAY, [s](int) { return s; }, PBKLAY);
}

void BED_D35D50D90(int ncells, int nsed, const Array1<float>& DIAM, const Array1<float>& DIAMLIM,
                   const Array1<float>& D35LAY, const Array1<float>& D50LAY, const Array1<float>& D90LAY,
                   Array2<float>& PBKLAY) {
  lognormal_fractions(
      ncells, nsed, DIAM, DIAMLIM, D50LAY,
      [&](int i) { return std::log(std::pow(D90LAY(i) / D35LAY(i), 0.61f)); }, PBKLAY);
}

void SEDPERCENTILE(Model& m, int percentile, Array1<float>& DPER) {
  const SED_DEF& s = m.sed;
  const int n = s.NSED, ncells = m.geo.NCELLS;
  const float p = static_cast<float>(percentile) / 100.0f;
#pragma omp parallel
  {
    Array1<float> PBCUM(n + 1);
#pragma omp for schedule(static)
    for (int i = 1; i <= ncells; ++i) {
      PBCUM(1) = 0.0f;
      for (int k = 1; k <= n; ++k) PBCUM(k + 1) = PBCUM(k) + s.PBK(i, k, 1);
      if (p >= PBCUM(n + 1)) {
        DPER(i) = s.DIAMLIM(n + 1);
        continue;
      }
      // The class of the percentile; a percentile at or below the first limit gives
      // the lower limit of the finest class.
      int k = 0;
      for (int j = 1; j <= n; ++j)
        if (PBCUM(j) < p && p <= PBCUM(j + 1)) {
          k = j;
          break;
        }
      if (k == 0) {
        DPER(i) = s.DIAMLIM(1);
        continue;
      }
      // Classes of one diameter count as one.
      int j1 = k, jmax = k;
      while (j1 > 1 && std::fabs(s.DIAM(j1 - 1) - s.DIAM(k)) < 1.0e-6f) --j1;
      while (jmax < n && std::fabs(s.DIAM(jmax + 1) - s.DIAM(k)) < 1.0e-6f) ++jmax;
      const int j2 = jmax + 1;
      const float f = (PBCUM(j2) - p) / (PBCUM(j2) - PBCUM(j1));
      DPER(i) = std::exp((1.0f - f) * s.LOGDIAMLIM(j2) + f * s.LOGDIAMLIM(j1));
    }
  }
}

namespace {
const char* const HIDING_NAMES[] = {"NONE", "EGIAZAROFF", "PARKER", "WU", "ASHIDA_MICHIUE", "HAYASHI"};
const char* const CAPACITY_NAMES[] = {"NONE", "LUND-VORK", "VAN_RIJN", "WATANABE", "SOULSBY", "WU"};
}  // namespace

void SED_HIDING_EXPOSURE(Model& m) {
  const int k = m.sed.IHIDEXPFORM;
  if (k < 1 || k > 5) return;
  DIAG_PRINT_ERROR(std::string("Hiding and exposure correction ") + HIDING_NAMES[k] +
                   " is not available in this version of the model");
}

void SED_CAPACITY(Model& m) {
  const int k = m.sed.ICAPAC;
  if (k < 1 || k > 5) return;
  DIAG_PRINT_ERROR(std::string("Sediment transport capacity formula ") + CAPACITY_NAMES[k] +
                   " is not available in this version of the model");
}
