// Bed composition from grain-size fields, percentile grain sizes, the mixing-layer
// thickness, the bed change of one class and the hard-bottom cut, the bed change with
// sorting and the bed-layer update.
#include "sediment/sed_bed.h"

#include <omp.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "input/card_parsers.h"
#include "input/read_datasets.h"
#include "model/model.h"
#include "sediment/sediment.h"
#include "sediment/sed_cards_lib.h"
#include "sediment/sed_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/math_lib.h"

namespace {

constexpr float FRACTION_FLOOR = 1.0e-20f;

// One-sided floor and cap: an undefined value takes the bound.
float floor_at(float x, float f) { return x > f ? x : f; }
float cap_at(float x, float c) { return x < c ? x : c; }

// ---- Checks of the grain-size statistics ----

[[noreturn]] void bad_statistics(const std::string& where, int i, const std::string& what) {
  DIAG_PRINT_ERROR("Invalid grain-size statistics for the bed composition", where, "  Cell: " + fmt_i0(i), what);
}

// A percentile diameter must be above 0 at every active cell.
void check_positive(int ncells, const Array1<float>& d, const char* name, const std::string& where) {
  for (int i = 1; i <= ncells; ++i)
    if (!(d(i) > 0.0f) || !std::isfinite(d(i)))
      bad_statistics(where, i, std::string("  ") + name + ": " + ld_real(d(i)) + " mm, must be above 0");
}

void check_sigma(float sigma, const std::string& where) {
  if (!(sigma > 1.0f) || !std::isfinite(sigma))
    DIAG_PRINT_ERROR("Invalid geometric standard deviation for the bed composition", where,
                     "  Geometric standard deviation: " + ld_real(sigma) + ", must be above 1");
}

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
      sum += floor_at(PBKLAY(i, k), FRACTION_FLOOR);
    }
    for (int k = 1; k <= nsed; ++k) PBKLAY(i, k) /= sum;
  }
}

}  // namespace

void BED_SPREAD_CHECK(int ncells, const Array1<float>& lo, const Array1<float>& hi, const char* nlo, const char* nhi,
                      const std::string& where) {
  check_positive(ncells, lo, nlo, where);
  for (int i = 1; i <= ncells; ++i)
    if (!(hi(i) > lo(i)) || !std::isfinite(hi(i)))
      bad_statistics(where, i,
                     std::string("  ") + nhi + " (" + ld_real(hi(i)) + " mm) must be above " + nlo + " (" +
                         ld_real(lo(i)) + " mm)");
}

void BED_D50SIGMA(int ncells, int nsed, const Array1<float>& DIAM, const Array1<float>& DIAMLIM,
                  const Array1<float>& D50LAY, float sigma, Array2<float>& PBKLAY, const std::string& where) {
  check_sigma(sigma, where);
  check_positive(ncells, D50LAY, "D50", where);
  const float s = std::log(sigma);
  lognormal_fractions(ncells, nsed, DIAM, DIAMLIM, D50LAY, [s](int) { return s; }, PBKLAY);
}

void BED_D16D50D84(int ncells, int nsed, const Array1<float>& DIAM, const Array1<float>& DIAMLIM,
                   const Array1<float>& D16LAY, const Array1<float>& D50LAY, const Array1<float>& D84LAY,
                   Array2<float>& PBKLAY, const std::string& where) {
  check_positive(ncells, D50LAY, "D50", where);
  BED_SPREAD_CHECK(ncells, D16LAY, D84LAY, "D16", "D84", where);
  lognormal_fractions(
      ncells, nsed, DIAM, DIAMLIM, D50LAY, [&](int i) { return std::log(std::sqrt(D84LAY(i) / D16LAY(i))); }, PBKLAY);
}

void BED_D35D50D90(int ncells, int nsed, const Array1<float>& DIAM, const Array1<float>& DIAMLIM,
                   const Array1<float>& D35LAY, const Array1<float>& D50LAY, const Array1<float>& D90LAY,
                   Array2<float>& PBKLAY, const std::string& where) {
  check_positive(ncells, D50LAY, "D50", where);
  BED_SPREAD_CHECK(ncells, D35LAY, D90LAY, "D35", "D90", where);
  lognormal_fractions(
      ncells, nsed, DIAM, DIAMLIM, D50LAY,
      [&](int i) { return std::log(std::pow(D90LAY(i) / D35LAY(i), 0.61f)); }, PBKLAY);
}

void D50SIGMA2DIAMLIM(int ncells, int nsed, const Array1<float>& D50LAY, float sigma, Array1<float>& DIAMLIM,
                      const std::string& where) {
  check_sigma(sigma, where);
  check_positive(ncells, D50LAY, "D50", where);
  float dmin = 1000.0f, dmax = -1000.0f;
  for (int i = 1; i <= ncells; ++i) {
    dmin = std::min(dmin, D50LAY(i));
    dmax = std::max(dmax, D50LAY(i));
  }
  const float s = std::log(sigma);
  const float dlo = LOGNINV(0.001f, std::log(dmin), s);
  const float dhi = LOGNINV(0.98f, std::log(dmax), s);
  const float a = std::log(floor_at(dlo, 0.05f)), b = std::log(dhi);
  const float step = (b - a) / static_cast<float>(nsed - 1);
  for (int k = 1; k <= nsed + 1; ++k) DIAMLIM(k) = std::exp(a + (static_cast<float>(k) - 1.5f) * step);
}

namespace {

std::string dataset_line(int p, const PERDIAM_RECORD& e) {
  return "  D" + fmt_i(p, 2, 2) + " dataset: " + rtrim(e.DPERFILE) + ", path " + rtrim(e.DPERPATH);
}

}  // namespace

void BED_READ_PERCENTILE(Model& m, int layer, int p, PERDIAM_RECORD& e, Array1<float>& field) {
  field.allocate(m.geo.NCELLSD, 0.0f);
  int status = 0;
  READSCALH5(m, resolve_card_file(m.tav.FLOWPATH, e.DPERFILE), e.DPERPATH, field, status);
  if (status < 0) DPER_READ_ERROR_MSG(e.DPERFILE, e.DPERPATH);
  for (int i = 1; i <= m.geo.NCELLS; ++i)
    if (!(field(i) > 0.0f && field(i) <= SED_MAX_DIAMETER_MM))
      DIAG_PRINT_ERROR("Invalid percentile diameter dataset of bed layer " + fmt_i0(layer), dataset_line(p, e),
                       "  Cell " + fmt_i0(SED_CELL_ID(m, i)) + ": D" + fmt_i(p, 2, 2) + " " + ld_value(field(i)) +
                           " mm, allowed above 0 to " + ld_value(SED_MAX_DIAMETER_MM) + " mm");
}

void BED_PERCENTILE_ORDER(const Model& m, int layer, int pa, const PERDIAM_RECORD& ea, const Array1<float>& fa,
                          int pb, const PERDIAM_RECORD& eb, const Array1<float>& fb) {
  for (int i = 1; i <= m.geo.NCELLS; ++i)
    if (!(fb(i) > fa(i)))
      DIAG_PRINT_ERROR("Percentile diameters of bed layer " + fmt_i0(layer) + " do not increase",
                       "  Cell " + fmt_i0(SED_CELL_ID(m, i)) + ": D" + fmt_i(pb, 2, 2) + " " + ld_value(fb(i)) +
                           " mm must be above D" + fmt_i(pa, 2, 2) + " " + ld_value(fa(i)) + " mm",
                       dataset_line(pa, ea), dataset_line(pb, eb));
}

void DPER_READ_ERROR_MSG(const std::string& file, const std::string& path) {
  diag_write_block({" ERROR: Could not find percentile dataset ", "        File: " + rtrim(file),
                    "        Path: " + rtrim(path), " Check input files and restart"});
  diag_stop_run("Could not find percentile dataset", "Press <RETURN> to continue...");
}

namespace {

// Divides each active cell's fractions of a layer by their sum, each floored at 1e-20.
void normalise_layer(Model& m, int layer) {
  SED_DEF& s = m.sed;
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    float sum = 0.0f;
    for (int k = 1; k <= s.NSED; ++k) sum += floor_at(s.PBK(i, k, layer), FRACTION_FLOOR);
    for (int k = 1; k <= s.NSED; ++k) s.PBK(i, k, layer) /= sum;
  }
}

}  // namespace

void BED_PERDIAM(Model& m, int layer) {
  SED_DEF& s = m.sed;
  BEDLAY_RECORD& r = s.BEDLAY(layer);
  const int n = s.NSED;
  std::vector<int> idpr;
  for (int j = 1; j <= NPER; ++j) {
    PERDIAM_RECORD& e = r.PERDIAM[j - 1];
    if (!e.DPERGIVEN) continue;
    Array1<float> work;
    BED_READ_PERCENTILE(m, layer, IPER[j - 1], e, work);
    e.DPER = work;
    // The cumulative curve needs the diameters to grow with the percentile.
    if (!idpr.empty()) {
      const PERDIAM_RECORD& below = r.PERDIAM[idpr.back() - 1];
      BED_PERCENTILE_ORDER(m, layer, IPER[idpr.back() - 1], below, below.DPER, IPER[j - 1], e, e.DPER);
    }
    idpr.push_back(j);
  }
  const int M = static_cast<int>(idpr.size());
  if (M == 0)
    DIAG_PRINT_ERROR("No percentile diameter dataset given for bed layer " + fmt_i0(layer),
                     "  Composition method PERCENTILES needs at least one Dnn_DATASET card");
  Array1<float> plim(n + 1, 0.0f);
  int short_cells = 0, first_short = 0;
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    auto per = [&](int q) { return static_cast<float>(IPER[idpr[q - 1] - 1]); };
    auto dia = [&](int q) { return r.PERDIAM[idpr[q - 1] - 1].DPER(i); };
    // Cumulative percentage finer than each class limit: linear in d between the given
    // percentiles, 0 below the smallest and 100 above the largest diameter.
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
      sum += floor_at(s.PBK(i, k, layer), FRACTION_FLOOR);
    }
    if (sum < 0.8f && short_cells++ == 0) first_short = i;
    for (int k = 1; k <= n; ++k) s.PBK(i, k, layer) /= sum;
  }
  // One warning for the layer, naming how many cells and the first of them.
  if (short_cells > 0)
    DIAG_PRINT_WARNING("Sum of fractions is less than 0.8", "  Bed Layer: " + fmt_i0(layer),
                       "  Cells: " + fmt_i0(short_cells) + ", the first " + fmt_i0(SED_CELL_ID(m, first_short)));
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
    // "<path>_NN (layer)", and "<path>_NN" when that one's values cannot be read.
    READSCALH5(m, f, rtrim(path) + suffix + label, work, status);
    if (status != 0) READSCALH5(m, f, rtrim(path) + suffix, work, status);
    if (status != 0)
      DIAG_PRINT_ERROR("Could not read the size-class fractions of bed layer " + fmt_i0(layer), "  File: " + f,
                       "  Path: " + rtrim(path) + suffix);
    for (int i = 1; i <= nd; ++i) s.PBK(i, k, layer) = work(i);
  }
  normalise_layer(m, layer);
}

void SED_THREADWORK(Model& m) {
  SED_DEF& s = m.sed;
  Array2<Array1<float>>& w = s.THREADWORK;
  const int len = std::max(s.NSED, s.NLAY) + 1;
  if (w.allocated() && w.size1() == NTHREADWORK && w(1, 1).size() >= len) return;
  w.allocate(NTHREADWORK, std::max(omp_get_max_threads(), 1), Array1<float>(len, 0.0f));
}

void MIXING_LAYER(Model& m) {
  SED_DEF& s = m.sed;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  const int n = m.geo.NCELLS;
  const float dbmax = s.BED_LAYERS_MAX_THICKNESS, amin = s.ACTIVE_LAYER_MIN_THICKNESS;
  if (s.MIXING_LAYER_CONSTANT) {
    const float c = s.MIXING_LAYER_CONSTANT_THICKNESS;
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= n; ++i) s.DB(i, 1) = cap_at(floor_at(c, 2.0f * s.D50(i)), dbmax);
    return;
  }
  // Half the ripple height, at least two median diameters and the minimum thickness.
  // The current ripples are 1000 D50 / 7 high. With waves on the flow grid the wave
  // ripples count too, 0.22 A for a mobility number psi = Ub^2 / ((s - 1) g D50) up to
  // 10, A 2.8e-13 (250 - psi)^5 up to 250 and none beyond, A = Ub T / (2 pi) the orbital
  // excursion; before the waves reach the flow grid the bed sees still water.
  const bool waves = m.tav.noptset >= RUNMODE_FLOW_WAVE_INLINE && w.WORB.size() >= n && w.WPER.size() >= n;
  const float sg = s.SUBMERGED_GRAVITY;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    const float d50 = s.D50(i);
    float ripple = 142.85715f * d50;
    if (waves) {
      const float ub = w.WORB(i);
      const float psi = ub * ub / (d50 * sg + 1.0e-15f);
      const float A = ub * w.WPER(i) / 6.2831855f;
      float eta = 0.0f;
      if (psi <= 10.0f) {
        eta = 0.22f * A;
      } else if (psi < 250.0f) {
        const float r = 250.0f - psi;
        eta = A * (((r * 2.8e-13f) * (r * r)) * (r * r));
      }
      ripple = floor_at(eta, ripple);
    }
    s.DB(i, 1) = cap_at(floor_at(0.5f * ripple, floor_at(2.0f * d50, amin)), dbmax);
  }
}

void SEDPERCENTILE_BEDLAYER(Model& m, int percentile, int layer, Array1<float>& DPER) {
  SED_DEF& s = m.sed;
  const int n = s.NSED, ncells = m.geo.NCELLS;
  const float p = static_cast<float>(percentile) / 100.0f;
  SED_THREADWORK(m);
  Array2<Array1<float>>& w = s.THREADWORK;
#pragma omp parallel num_threads(w.size2())
  {
    const int t = omp_get_thread_num() + 1;
    Array1<float>& frac = w(1, t);
#pragma omp for schedule(static)
    for (int i = 1; i <= ncells; ++i) {
      float total = 0.0f;
      for (int k = 1; k <= n; ++k) {
        frac(k) = s.PBK(i, k, layer);
        total += frac(k);
      }
      if (std::isfinite(total)) SED_DPER(n, s.DIAM, s.DIAMLIM, s.LOGDIAMLIM, frac, p, DPER(i));
      else DPER(i) = s.DIAMLIM(1);
    }
  }
}

void SEDPERCENTILE(Model& m, int percentile, Array1<float>& DPER) {
  // No percentile at or below 0 lies inside a class: the lower limit of the finest.
  if (percentile <= 0) {
    for (int i = 1; i <= m.geo.NCELLS; ++i) DPER(i) = m.sed.DIAMLIM(1);
    return;
  }
  SEDPERCENTILE_BEDLAYER(m, percentile, 1, DPER);
}

void BEDCHANGE(Model& m) {
  SED_DEF& s = m.sed;
  const int n = m.geo.NCELLS;
  // Exchange rate (kg/m^2/s) to metres of bed over the step, pores included, scaled by
  // the morphologic acceleration.
  const float F = s.MORPH_ACCEL_FACTOR * m.time.STEP_DT_SP / s.SOLID_FRACTION / s.SEDIMENT_DENSITY;
  const float ws = s.WSFALL(1);
  const float rdt = 1.0f / m.time.STEP_DT_SP;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    // A cell that dries in the step lays the sediment its water held on its bed.
    const float exchange = SED_DRIES(m, i) ? SED_DRYING_CONTENT(m, i, 1) * rdt
                                           : s.ALPHAT(i) * ws * (s.CTK(i, 1) - s.CTKSTAR(i, 1));
    s.DZB(i) = F * (exchange + s.SB(i, 1));
  }
}

bool SED_DRIES(const Model& m, int i) {
  const FLOW_DEF& f = m.flow;
  return f.IWET(i) == 0 && f.IWET1.size() >= i && f.IWET1(i) == 1;
}

float SED_DRYING_CONTENT(const Model& m, int i, int k) {
  const SED_DEF& s = m.sed;
  return m.flow.H1(i) * s.CTK1(i, k) / s.BTK1(i, k);
}

void SED_CLEAR_BED_CHANGE(Model& m) {
  SED_DEF& s = m.sed;
  const int n = m.geo.NCELLS, N = s.NSED;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    s.DZB(i) = 0.0f;
    if (N > 1)
      for (int k = 1; k <= N; ++k) s.DZBK(i, k) = 0.0f;
  }
}

void SED_HARDBOTTOM_LIMIT(Model& m, const std::function<void(int, int, float)>& give_back) {
  SED_DEF& s = m.sed;
  if (!s.HARDBOTTOM_DATASET && s.NHARD == 0) return;
  const int N = s.NSED;
  int count = 0, first = 0;
  for (int j = 1; j <= s.NHARD; ++j) {
    const int i = s.IDHARD(j);
    if (!(s.DZB(i) < 0.0f) || s.ZB1(i) + s.DZB(i) >= s.HARDZB(i)) continue;
    const float r = std::clamp((s.HARDZB(i) - s.ZB1(i)) / s.DZB(i), 0.0f, 1.0f);
    for (int k = 1; k <= N; ++k) {
      const float dzk = N > 1 ? s.DZBK(i, k) : s.DZB(i);
      if (N > 1) s.DZBK(i, k) = r * dzk;
      give_back(i, k, (1.0f - r) * dzk);  // negative where the class eroded
    }
    s.DZB(i) *= r;
    if (count == 0) first = i;
    ++count;
  }
  if (count > 0)
    DIAG_PRINT_WARNING(" Erosion limited to the hard bottom in cells: " + fmt_i0(count),
                       "  First cell: " + fmt_i0(SED_CELL_ID(m, first)));
}

void CHECK_HARDBOTTOM(Model& m) {
  SED_DEF& s = m.sed;
  for (int j = 1; j <= s.NHARD; ++j) {
    const int c = s.IDHARD(j);
    if (s.HARDZB(c) > s.ZB1(c) + s.DZB(c))
      for (int k = 1; k <= s.NSED; ++k) s.CTSTARP(c, k) *= 0.7f;
  }
}

// ---- Bed change with sorting ----
//
// For a wet cell with mixing layer delta (delta1 at the end of the previous step), the
// class bed changes dZk, the bed change dZ and the new fractions Pk solve
//   rho' dZk = f dt (Ak (CTK_k - Ck Pk) + SB_k),        Ak = ALPHAT ws_k, Ck = CTKSTAR_k / PBK_k,
//   dZ = sum dZk,
//   delta Pk = delta1 PBK1_k + dZk - P*k (dZ - delta + delta1),
// with rho' the dry bulk density of the bed and P* the composition that crosses the
// bottom of the mixing layer: the old mixing layer when that bottom rises, layer 2 when
// it sinks (by the bed change on entry). Eliminating Pk gives dZk = (Ek dZ + gk) / Dk and
// dZ = sum(gk / Dk) / (1 - sum(Ek / Dk)).
void BEDCHANGESORT(Model& m, bool relaxed) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& fl = m.flow;
  const int n = m.geo.NCELLS, N = s.NSED;
  const float fdt = s.MORPH_ACCEL_FACTOR * m.time.STEP_DT_SP;
  const float rhob = s.SEDIMENT_DENSITY * (1.0f - s.SEDIMENT_POROSITY);
  SED_THREADWORK(m);
  Array2<Array1<float>>& w = s.THREADWORK;
  float cmax = -3.4028235e38f;
  int nneg = 0, first_neg = INT_MAX;
#pragma omp parallel num_threads(w.size2()) reduction(max : cmax) reduction(+ : nneg) reduction(min : first_neg)
  {
    const int t = omp_get_thread_num() + 1;
    Array1<float>&D = w(1, t), &G = w(2, t), &E = w(3, t), &P0 = w(4, t);
#pragma omp for schedule(static)
    for (int i = 1; i <= n; ++i) {
      const bool dries = SED_DRIES(m, i);
      if (fl.IWET(i) == 0 && !dries) {
        s.DZB(i) = 0.0f;
        for (int k = 1; k <= N; ++k) s.DZBK(i, k) = 0.0f;
        continue;
      }
      const float db = s.DB(i, 1), db1 = s.DB1(i, 1);
      if (dries) {
        // A cell that dries in the step lays the sediment its water held on its bed: the
        // deposit of each class is known, and the mixing layer takes it as it takes any
        // deposit, its old material crossing its bottom.
        float dzb = 0.0f;
        for (int k = 1; k <= N; ++k) {
          s.DZBK(i, k) = fdt / rhob * SED_DRYING_CONTENT(m, i, k) / m.time.STEP_DT_SP;
          dzb += s.DZBK(i, k);
        }
        s.DZB(i) = dzb;
        const float Xn = dzb - db + db1;
        float sum = 0.0f;
        for (int k = 1; k <= N; ++k) {
          s.PBKSTAR(i, k) = Xn >= 0.0f ? s.PBK1(i, k) : s.PBK(i, k, 2);
          const float p = (s.PBK1(i, k) * db1 - Xn * s.PBKSTAR(i, k) + s.DZBK(i, k)) / db;
          s.PBK(i, k, 1) = std::max(p, 0.0f);
          sum += floor_at(s.PBK(i, k, 1), FRACTION_FLOOR);
        }
        for (int k = 1; k <= N; ++k) s.PBK(i, k, 1) /= sum;
        continue;
      }
      // Exchange composition from the rise of the mixing layer's bottom on entry.
      const float X = s.DZB(i) - db + db1;
      if (X >= 0.0f)
        for (int k = 1; k <= N; ++k) s.PBKSTAR(i, k) = s.PBK1(i, k);
      else
        for (int k = 1; k <= N; ++k) s.PBKSTAR(i, k) = s.PBK(i, k, 2);
      float S1 = 0.0f, S2 = 0.0f;
      for (int k = 1; k <= N; ++k) {
        const float ps = s.PBKSTAR(i, k);
        const float a = s.CTKSTAR(i, k) / floor_at(s.PBK(i, k, 1), FRACTION_FLOOR);
        const float b = s.ALPHAT(i) * s.WSFALL(k);
        D(k) = (b * fdt) * a + rhob * db;
        float g = ps * (db - db1) + s.PBK1(i, k) * db1;
        g = s.CTK(i, k) * db - a * g;
        G(k) = (s.SB(i, k) * db + b * g) * fdt;
        E(k) = ((ps * fdt) * b) * a;
        S1 += E(k) / D(k);
        S2 += G(k) / D(k);
      }
      float dzb = S2 / (1.0f - S1);
      for (int k = 1; k <= N; ++k) s.DZBK(i, k) = (E(k) * dzb + G(k)) / D(k);
      // A class eroded beyond what the layer holds of it (its new fraction would fall
      // below 0) erodes only that: with Xn = dZ - delta + delta1 the layer holds
      // delta1 PBK1_k - Xn P*_k + dZk of it, and the limited dZk makes that 0 (Xn moving
      // with it). Limiting one class moves the layer's bottom for the others, so the
      // test is repeated, at most once per class.
      bool negative = false;
      for (int pass = 1; pass <= N; ++pass) {
        float Xn = dzb - db + db1;
        bool limited = false;
        for (int k = 1; k <= N; ++k) {
          const float q = s.PBKSTAR(i, k), held = s.PBK1(i, k) * db1;
          if (held - Xn * q + s.DZBK(i, k) >= 0.0f || !(1.0f - q > 1.0e-6f)) continue;
          const float lim = ((Xn - s.DZBK(i, k)) * q - held) / (1.0f - q);
          if (!(lim > s.DZBK(i, k))) continue;
          dzb += lim - s.DZBK(i, k);
          Xn = dzb - db + db1;
          s.DZBK(i, k) = lim;
          limited = true;
        }
        if (!limited) break;
        negative = true;
      }
      s.DZB(i) = dzb;
      // New mixing-layer fractions, relaxed half-way from those on entry when asked (the
      // rounding of a limited class's 0 kept at 0).
      const float Xn = dzb - db + db1;
      for (int k = 1; k <= N; ++k) {
        P0(k) = s.PBK(i, k, 1);
        const float p = (s.PBK1(i, k) * db1 - Xn * s.PBKSTAR(i, k) + s.DZBK(i, k)) / db;
        s.PBK(i, k, 1) = std::max(relaxed ? 0.5f * p + 0.5f * P0(k) : p, 0.0f);
      }
      if (negative) {
        ++nneg;
        first_neg = std::min(first_neg, i);
      }
      float sum = 0.0f;
      for (int k = 1; k <= N; ++k) sum += floor_at(s.PBK(i, k, 1), FRACTION_FLOOR);
      float c = 0.0f;
      for (int k = 1; k <= N; ++k) {
        s.PBK(i, k, 1) /= sum;
        c = std::max(c, std::fabs(s.PBK(i, k, 1) - P0(k)));
      }
      cmax = std::max(cmax, c);
    }
  }
  s.COMP_ERROR = std::max(s.COMP_ERROR, cmax);
  if (nneg > 0 && s.NEGFRAC_WARNED_STEP != m.time.STEP_COUNT) {
    s.NEGFRAC_WARNED_STEP = m.time.STEP_COUNT;
    DIAG_PRINT_WARNING("Erosion of size classes limited to what the mixing layer holds",
                       "  Cells: " + fmt_i0(nneg) + ", the first " + fmt_i0(SED_CELL_ID(m, first_neg)));
  }
}

// ---- Bed layers ----

void BED_COLUMN_SLAB(const SED_DEF& s, int i, float top, float bottom, Array1<float>& out) {
  const int N = s.NSED, L = s.NLAY;
  int deepest = 1;
  for (int j = 1; j <= L; ++j)
    if (s.DB(i, j) > 0.0f) deepest = j;
  // Each layer's share of the slab at the layer's fractions; the deepest layer that
  // holds material reaches down without end.
  float z = 0.0f;
  for (int j = 1; j <= deepest && z < bottom; ++j) {
    const float base = j == deepest ? bottom : z + std::max(s.DB(i, j), 0.0f);
    const float x = std::min(base, bottom) - std::max(z, top);
    if (x > 0.0f)
      for (int k = 1; k <= N; ++k) out(k) += x * s.PBK(i, k, j);
    z = base;
  }
}

//
// The second layer takes what the bottom of the mixing layer leaves behind (d > 0, of
// the composition PBKSTAR) or gives up what it takes (d < 0); a second layer thicker
// than the maximum is split (the two bottom layers merge to keep the count), one thinner
// than the minimum merges with the third (the bottom layer is halved when it is at least
// the maximum, otherwise repeated, which adds its thickness to the column). Erosion
// deeper than the second layer takes the rest from the layers below in turn; a layer
// of no thickness keeps its fractions.
bool BED_STACK_EXCHANGE(SED_DEF& s, int i, float d, Array1<float>& th) {
  const int N = s.NSED, L = s.NLAY;
  const float dbmin = s.BED_LAYERS_MIN_THICKNESS, dbmax = s.BED_LAYERS_MAX_THICKNESS;
  auto copy_layer = [&s, N, i](int from, int to) {
    for (int k = 1; k <= N; ++k) s.PBK(i, k, to) = s.PBK(i, k, from);
  };
  bool through = false;
  // Exchange with the second layer.
  float T = th(2) + d;
  if (T > 0.0f) {
    for (int k = 1; k <= N; ++k) s.PBK(i, k, 2) = (s.PBKSTAR(i, k) * d + s.PBK(i, k, 2) * th(2)) / T;
  } else if (T <= 0.0f) {
    float rest = -T;
    T = 0.0f;
    for (int j = 3; j <= L && rest > 0.0f; ++j) {
      const float take = std::min(rest, th(j));
      th(j) -= take;
      rest -= take;
    }
    through = rest > 0.0f;
  }
  s.DB(i, 2) = T;

  if (T >= dbmin && T <= dbmax) {
    for (int j = 3; j <= L; ++j) s.DB(i, j) = th(j);
  } else if (T > dbmax) {
    // Split: the two bottom layers merge and the stack below moves down one layer.
    const float bottom = th(L - 1) + th(L);
    if (bottom > 0.0f)
      for (int k = 1; k <= N; ++k)
        s.PBK(i, k, L) = (s.PBK(i, k, L - 1) * th(L - 1) + s.PBK(i, k, L) * th(L)) / bottom;
    s.DB(i, L) = bottom;
    for (int j = L - 2; j >= 3; --j) {
      s.DB(i, j + 1) = th(j);
      copy_layer(j, j + 1);
    }
    copy_layer(2, 3);
    if (d > dbmin) {
      s.DB(i, 2) = d;
      s.DB(i, 3) = th(2);
    } else {
      s.DB(i, 2) = 0.5f * T;
      s.DB(i, 3) = 0.5f * T;
    }
  } else {
    // Merge with the third layer; the stack below moves up one layer.
    const float M = T + th(3);
    if (M > 0.0f)
      for (int k = 1; k <= N; ++k) s.PBK(i, k, 2) = (s.PBK(i, k, 3) * th(3) + s.PBK(i, k, 2) * T) / M;
    s.DB(i, 2) = M;
    if (th(L) >= dbmax) {
      for (int j = 3; j <= L - 2; ++j) {
        s.DB(i, j) = th(j + 1);
        copy_layer(j + 1, j);
      }
      s.DB(i, L - 1) = 0.5f * th(L);
      s.DB(i, L) = 0.5f * th(L);
      copy_layer(L, L - 1);
    } else {
      for (int j = 3; j <= L - 1; ++j) {
        s.DB(i, j) = th(j + 1);
        copy_layer(j + 1, j);
      }
      s.DB(i, L) = th(L);
    }
  }
  return !through;
}

void SED_BED_LAYERS_TO_PREVIOUS(SED_DEF& s, int i) {
  for (int k = 1; k <= s.NSED; ++k) s.PBK1(i, k) = s.PBK(i, k, 1);
  for (int l = 1; l <= s.NLAY; ++l) s.DB1(i, l) = s.DB(i, l);
}

void BEDGRAD(Model& m) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& fl = m.flow;
  const int n = m.geo.NCELLS, L = s.NLAY;
  SED_THREADWORK(m);
  Array2<Array1<float>>& w = s.THREADWORK;
  int nthrough = 0, first_through = INT_MAX;
#pragma omp parallel num_threads(w.size2()) reduction(+ : nthrough) reduction(min : first_through)
  {
    const int t = omp_get_thread_num() + 1;
    // Layer thicknesses of the previous step, less what erosion takes from them.
    Array1<float>& th = w(1, t);
#pragma omp for schedule(static)
    for (int i = 1; i <= n; ++i) {
      if (fl.IWET(i) == 0 && !SED_DRIES(m, i)) {
        for (int j = 1; j <= L; ++j) s.DB(i, j) = s.DB1(i, j);
        continue;
      }
      for (int j = 1; j <= L; ++j) th(j) = s.DB1(i, j);
      // The bottom of the mixing layer moves by the bed change less the change of the
      // layer's thickness.
      if (!BED_STACK_EXCHANGE(s, i, s.DZB(i) - s.DB(i, 1) + s.DB1(i, 1), th)) {
        ++nthrough;
        first_through = std::min(first_through, i);
      }
    }
  }
  if (nthrough > 0)
    DIAG_PRINT_WARNING("Bed layers eroded through",
                       "  Cells: " + fmt_i0(nthrough) + ", the first " + fmt_i0(SED_CELL_ID(m, first_through)));
}
