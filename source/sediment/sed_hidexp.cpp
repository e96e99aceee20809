// Hiding and exposure in a mixture of grain sizes: the factor VARSIGMA(i, k) on the
// critical shear stress of class k in cell i, from the composition of the mixing layer.
// Above 1 the class shelters behind coarser grains (hiding), below 1 it stands out into
// the flow (exposure).
#include <omp.h>

#include "model/model.h"
#include "sediment/sed_bed.h"
#include "sediment/sed_capac.h"
#include "sediment/sed_lib.h"

namespace {

// Formulas of the class diameter and the arithmetic mean diameter of the mixing layer,
// sum_k DIAM(k) PBK(i, k, 1) (the fractions are not divided by their sum).
template <class Formula>
void by_mean_diameter(Model& m, Formula formula) {
  SED_DEF& s = m.sed;
  const int n = m.geo.NCELLS, nsed = s.NSED;
  const float lo = s.HIDING_EXPOSURE_MINIMUM, hi = s.HIDING_EXPOSURE_MAXIMUM;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    float dm = 0.0f;
    for (int k = 1; k <= nsed; ++k) dm += s.DIAM(k) * s.PBK(i, k, 1);
    for (int k = 1; k <= nsed; ++k) s.VARSIGMA(i, k) = HIDEXP_LIMIT(formula(s.DIAM(k), dm), lo, hi);
  }
}

}  // namespace

void HIDEXPEGIAZAROFF(Model& m) { by_mean_diameter(m, HIDEXP_EGIAZAROFF); }

void HIDEXPASHIDAMICHIUE(Model& m) { by_mean_diameter(m, HIDEXP_ASHIDA_MICHIUE); }

void HIDEXPHAYASHI(Model& m) { by_mean_diameter(m, HIDEXP_HAYASHI); }

void HIDEXPPARKER(Model& m) {
  SED_DEF& s = m.sed;
  const int n = m.geo.NCELLS, nsed = s.NSED;
  const float lo = s.HIDING_EXPOSURE_MINIMUM, hi = s.HIDING_EXPOSURE_MAXIMUM, e = s.HIDING_EXPOSURE_COEFFICIENT;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= nsed; ++k) s.VARSIGMA(i, k) = HIDEXP_LIMIT(HIDEXP_PARKER(s.DIAM(k), s.D50(i), e), lo, hi);
}

void HIDEXPWU(Model& m) {
  SED_DEF& s = m.sed;
  const int n = m.geo.NCELLS, nsed = s.NSED;
  const float lo = s.HIDING_EXPOSURE_MINIMUM, hi = s.HIDING_EXPOSURE_MAXIMUM, e = s.HIDING_EXPOSURE_COEFFICIENT;
  SED_THREADWORK(m);
  Array2<Array1<float>>& w = s.THREADWORK;
#pragma omp parallel num_threads(w.size2())
  {
    // The fractions of the cell at hand, in the thread's own work vector.
    Array1<float>& p = w(1, omp_get_thread_num() + 1);
#pragma omp for schedule(static)
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= nsed; ++j) p(j) = s.PBK(i, j, 1);
      for (int k = 1; k <= nsed; ++k) s.VARSIGMA(i, k) = HIDEXP_LIMIT(HIDEXP_WU(nsed, s.DIAM, k, p, e), lo, hi);
    }
  }
}

void SED_HIDING_EXPOSURE(Model& m) {
  switch (m.sed.IHIDEXPFORM) {
    case 1:
      HIDEXPEGIAZAROFF(m);
      break;
    case 2:
      HIDEXPPARKER(m);
      break;
    case 3:
      HIDEXPWU(m);
      break;
    case 4:
      HIDEXPASHIDAMICHIUE(m);
      break;
    case 5:
      HIDEXPHAYASHI(m);
      break;
    default:
      break;
  }
}
