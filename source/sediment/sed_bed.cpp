// Bed composition from grain-size fields, percentile grain sizes, the mixing-layer
// thickness, and the dispatch of the capacity formulas.
#include "sediment/sed_bed.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/card_parsers.h"
#include "input/read_datasets.h"
#include "model/model.h"
#include "sediment/sed_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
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

void BED_D16D50D84(int ncells, int nsed, const Array1<float>& DIAM, const Array1<float>& DIAMLIM,
                   const Array1<float>& D16LAY, const Array1<float>& D50LAY, const Array1<float>& D84LAY,
                   Array2<float>& PBKLAY) {
  lognormal_fractions(
      ncells, nsed, DIAM, DIAMLIM, D50LAY, [&](int i) { return std::log(std::sqrt(D84LAY(i) / D16LAY(i))); }, PBKLAY);
}

void BED_D35D50D90(int ncells, int nsed, const Array1<float>& DIAM, const Array1<float>& DIAMLIM,
                   const Array1<float>& D35LAY, const Array1<float>& D50LAY, const Array1<float>& D90LAY,
                   Array2<float>& PBKLAY) {
  lognormal_fractions(
      ncells, nsed, DIAM, DIAMLIM, D50LAY,
      [&](int i) { return std::log(std::pow(D90LAY(i) / D35LAY(i), 0.61f)); }, PBKLAY);
}

void D50SIGMA2DIAMLIM(int ncells, int nsed, const Array1<float>& D50LAY, float sigma, Array1<float>& DIAMLIM) {
  float dmin = 1000.0f, dmax = -1000.0f;
  for (int i = 1; i <= ncells; ++i) {
    dmin = std::min(dmin, D50LAY(i));
    dmax = std::max(dmax, D50LAY(i));
  }
  const float s = std::log(sigma);
  const float dlo = LOGNINV(0.001f, std::log(dmin), s);
  const float dhi = LOGNINV(0.98f, std::log(dmax), s);
  const float a = std::log(std::max(dlo, 0.05f)), b = std::log(dhi);
  const float step = (b - a) / static_cast<float>(nsed - 1);
  for (int k = 1; k <= nsed + 1; ++k) DIAMLIM(k) = std::exp(a + (static_cast<float>(k) - 1.5f) * step);
}

void DPER_READ_ERROR_MSG(const std::string& file, const std::string& path) {
  diag_write_block({" ERROR: Could not find percentile dataset ", "        File: " + rtrim(file),
                    "        Path: " + rtrim(path), " Check input files and restart"});
  diag_stop_run("Could not find percentile dataset");
}

namespace {

// Divides each active cell's fractions of a layer by their sum, each floored at 1e-20.
void normalise_layer(Model& m, int layer) {
  SED_DEF& s = m.sed;
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    float sum = 0.0f;
    for (int k = 1; k <= s.NSED; ++k) sum += std::max(s.PBK(i, k, layer), FRACTION_FLOOR);
    for (int k = 1; k <= s.NSED; ++k) s.PBK(i, k, layer) /= sum;
  }
}

}  // namespace

void BED_PERDIAM(Model& m, int layer) {
  SED_DEF& s = m.sed;
  BEDLAY_RECORD& r = s.BEDLAY(layer);
  const int nd = m.geo.NCELLSD, n = s.NSED;
  std::vector<int> idpr;
  for (int j = 1; j <= NPER; ++j) {
    PERDIAM_RECORD& e = r.PERDIAM[j - 1];
    if (!e.DPERGIVEN) continue;
    Array1<float> work(nd, 0.0f);
    int status = 0;
    READSCALH5(m, resolve_card_file(m.tav.FLOWPATH, e.DPERFILE), e.DPERPATH, work, status);
    if (status < 0) DPER_READ_ERROR_MSG(e.DPERFILE, e.DPERPATH);
    e.DPER = work;
    idpr.push_back(j);
  }
  const int M = static_cast<int>(idpr.size());
  if (M == 0)
    DIAG_PRINT_ERROR("No percentile diameter dataset given for bed layer " + fmt_i0(layer),
                     "  Composition method PERCENTILES needs at least one Dnn_DATASET card");
  Array1<float> plim(n + 1, 0.0f);
  bool short_sum = false;
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    auto per = [&](int q) { return static_cast<float>(IPER[idpr[q - 1] - 1]); };
    auto dia = [&](int q) { return r.PERDIAM[idpr[q - 1] - 1].DPER(i); };
    plim.fill(0.0f);
    int m0 = 1;
    for (int k = 1; k <= n + 1; ++k) {
      const float x = s.DIAMLIM(k);
      if (dia(1) > x) {
        plim(k) = 0.0f;
      } else if (x > dia(M)) {
        for (int l = k; l <= n + 1; ++l) plim(l) = 100.0f;
        break;
      } else {
        for (int q = m0; q <= M - 1; ++q)
          if (dia(q) < x && x <= dia(q + 1)) {
            const float f = std::clamp((x - dia(q)) / (dia(q + 1) - dia(q)), 0.0f, 1.0f);
            plim(k) = (1.0f - f) * per(q) + f * per(q + 1);
            m0 = q;
            break;
          }
      }
    }
    float sum = 0.0f;
    for (int k = 1; k <= n; ++k) {
      s.PBK(i, k, layer) = (plim(k + 1) - plim(k)) / 100.0f;
      sum += std::max(s.PBK(i, k, layer), FRACTION_FLOOR);
    }
    if (sum < 0.8f) short_sum = true;
    for (int k = 1; k <= n; ++k) s.PBK(i, k, layer) /= sum;
  }
  // One warning for the layer rather than one per cell.
  if (short_sum) DIAG_PRINT_WARNING("Sum of fractions is less than 0.8", "  Bed layer " + fmt_i0(layer));
}

void READ_PBK(Model& m, int layer, const std::string& file, const std::string& path) {
  SED_DEF& s = m.sed;
  const int nd = m.geo.NCELLSD;
  const std::string f = resolve_card_file(m.tav.FLOWPATH, file);
  const std::string label = " (" + fmt_i0(layer) + ")";
  Array1<float> work(nd, 0.0f);
  for (int k = 1; k <= s.NSED; ++k) {
    const std::string suffix = "_" + fmt_i(k, 2, 2);
    int status = 0;
    for (int i = 1; i <= nd; ++i) work(i) = s.PBK(i, k, layer);
    READSCALH5(m, f, rtrim(path) + suffix + label, work, status);
    if (status != 0) READSCALH5(m, f, rtrim(path) + suffix, work, status);
    if (status != 0)
      DIAG_PRINT_ERROR("Could not read the size-class fractions of bed layer " + fmt_i0(layer), "  File: " + f,
                       "  Path: " + rtrim(path) + suffix);
    for (int i = 1; i <= nd; ++i) s.PBK(i, k, layer) = work(i);
  }
  normalise_layer(m, layer);
}

void MIXING_LAYER(Model& m) {
  SED_DEF& s = m.sed;
  const int n = m.geo.NCELLS;
  const float dbmax = s.BED_LAYERS_MAX_THICKNESS, amin = s.ACTIVE_LAYER_MIN_THICKNESS;
  if (s.MIXING_LAYER_CONSTANT) {
    const float c = s.MIXING_LAYER_CONSTANT_THICKNESS;
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= n; ++i) s.DB(i, 1) = std::min(std::max(c, 2.0f * s.D50(i)), dbmax);
    return;
  }
  if (m.tav.noptset >= RUNMODE_FLOW_WAVE_INLINE)
    DIAG_PRINT_ERROR("The mixing-layer thickness from wave ripples is not available in this version of the model",
                     "  Use MIXING_LAYER_FORMULATION CONSTANT with MIXING_LAYER_CONSTANT_THICKNESS");
  // Half the current-ripple height 1000 D50 / 7.
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    const float ripple = 142.85715f * s.D50(i);
    s.DB(i, 1) = std::min(std::max(0.5f * ripple, std::max(2.0f * s.D50(i), amin)), dbmax);
  }
}

void SEDPERCENTILE(Model& m, int percentile, Array1<float>& DPER) {
  const SED_DEF& s = m.sed;
  const int n = s.NSED, ncells = m.geo.NCELLS;
  const float p = static_cast<float>(percentile) / 100.0f;
#pragma omp parallel
  {
    Array1<float> frac(n);
#pragma omp for schedule(static)
    for (int i = 1; i <= ncells; ++i) {
      for (int k = 1; k <= n; ++k) frac(k) = s.PBK(i, k, 1);
      SED_DPER(n, s.DIAM, s.DIAMLIM, s.LOGDIAMLIM, frac, p, DPER(i));
    }
  }
}

void BEDCHANGE(Model& m) {
  SED_DEF& s = m.sed;
  const int n = m.geo.NCELLS;
  // Exchange rate (kg/m^2/s) to metres of bed over the step, pores included, scaled by
  // the morphologic acceleration.
  const float F = s.MORPH_ACCEL_FACTOR * m.time.STEP_DT_SP / s.SOLID_FRACTION / s.SEDIMENT_DENSITY;
  const float ws = s.WSFALL(1);
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) s.DZB(i) = F * (s.ALPHAT(i) * ws * (s.CTK(i, 1) - s.CTKSTAR(i, 1)) + s.SB(i, 1));
}

void CHECK_HARDBOTTOM(Model& m) {
  SED_DEF& s = m.sed;
  for (int j = 1; j <= s.NHARD; ++j) {
    const int c = s.IDHARD(j);
    if (s.HARDZB(c) > s.ZB1(c) + s.DZB(c))
      for (int k = 1; k <= s.NSED; ++k) s.CTSTARP(c, k) *= 0.7f;
  }
}
