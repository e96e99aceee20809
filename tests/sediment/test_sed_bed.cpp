// The bed of several size classes, cell by cell on small hand-made beds: percentile
// grain sizes of the mixing layer, its thickness, the bed change with sorting and the
// update of the storage layers, and the log-normal bed of a median and a spread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "main/bed_table.h"
#include "model/model.h"
#include "sediment/sed_bed.h"
#include "sediment/sed_lib.h"
#include "sediment/sediment.h"
#include "input/reader_test_helpers.h"
#include "support/test_support.h"

namespace {

// A bed of `ncells` active cells and one ghost, `nsed` classes and `nlay` layers, with
// the arrays the per-cell routines of several size classes read and write; every cell
// wet. Class limits in m, their logarithms and the geometric-mean diameters.
std::unique_ptr<Model> bed_model(int ncells, const std::vector<float>& lim_mm, int nlay = 5) {
  auto m = std::make_unique<Model>();
  SED_DEFAULT(*m);
  const int nsed = static_cast<int>(lim_mm.size()) - 1, nd = ncells + 1;
  m->geo.NCELLS = ncells;
  m->geo.NCELLSD = nd;
  m->flow.IWET.allocate(nd, 1);
  m->time.STEP_DT_SP = 60.0f;
  SED_DEF& s = m->sed;
  s.NSED = nsed;
  s.NLAY = nlay;
  s.SINGLE_GRAIN_SIZE = false;
  s.DIAMLIM.allocate(nsed + 1);
  s.LOGDIAMLIM.allocate(nsed + 1);
  for (int k = 1; k <= nsed + 1; ++k) {
    s.DIAMLIM(k) = lim_mm[static_cast<std::size_t>(k - 1)] / 1000.0f;
    s.LOGDIAMLIM(k) = std::log(s.DIAMLIM(k));
  }
  s.DIAM.allocate(nsed);
  DIAMLIM2DIAM(nsed, s.DIAMLIM, s.DIAM);
  s.SUBMERGED_GRAVITY = (2650.0f / 1025.0f - 1.0f) * 9.81f;
  s.PBK.allocate(nd, nsed, nlay, 0.0f);
  s.PBK1.allocate(nd, nsed, 0.0f);
  s.PBKSTAR.allocate(nd, nsed, 0.0f);
  s.DB.allocate(nd, nlay, 0.0f);
  s.DB1.allocate(nd, nlay, 0.0f);
  s.D50.allocate(nd, 0.0f);
  for (Array2<float>* a : {&s.CTK, &s.CTKSTAR, &s.SB, &s.DZBK}) a->allocate(nd, nsed, 0.0f);
  s.ALPHAT.allocate(nd, 1.0f);
  s.WSFALL.allocate(nsed, 0.0f);
  s.DZB.allocate(nd, 0.0f);
  return m;
}

void set_fractions(SED_DEF& s, int i, int layer, const std::vector<float>& f) {
  for (int k = 1; k <= s.NSED; ++k) s.PBK(i, k, layer) = f[static_cast<std::size_t>(k - 1)];
}

}  // namespace

// ---- Percentile grain sizes ----

// Limits 0.1, 0.2, 0.4 and 0.8 mm; the diameter of each case by hand from the
// cumulative fractions 0, P1, P1 + P2, ... at the limits, ln d linear in between.
TEST(SedPercentile, log_linear_in_the_cumulative_fraction_of_the_mixing_layer) {
  struct Case {
    const char* what;
    std::vector<float> frac;
    int p;
    double mm;
  };
  const std::vector<Case> cases = {
      {"all in class 2: the geometric mean for the median", {0.0f, 1.0f, 0.0f}, 50, std::sqrt(0.2 * 0.4)},
      {"all in class 2, 90th percentile", {0.0f, 1.0f, 0.0f}, 90, std::pow(0.2, 0.1) * std::pow(0.4, 0.9)},
      {"all in class 3, 16th percentile", {0.0f, 0.0f, 1.0f}, 16, std::pow(0.4, 0.84) * std::pow(0.8, 0.16)},
      {"sum 0.8: the 90th percentile is the top limit", {0.4f, 0.4f, 0.0f}, 90, 0.8},
      {"sum 0.8: the median interpolated in class 2", {0.4f, 0.4f, 0.0f}, 50,
       std::exp(0.25 * std::log(0.4) + 0.75 * std::log(0.2))},
      {"percentile exactly at a cumulative value: the upper limit of the class below", {0.5f, 0.5f, 0.0f}, 50, 0.2},
      {"an empty class between two filled ones is skipped", {0.5f, 0.0f, 0.5f}, 75,
       std::sqrt(0.4 * 0.8)},
      {"no sediment: the top limit", {0.0f, 0.0f, 0.0f}, 50, 0.8},
      {"a percentile of 0: the lowest limit", {0.2f, 0.3f, 0.5f}, 0, 0.1},
      {"a fraction that is not a number: the lowest limit", {0.2f, std::nanf(""), 0.5f}, 50, 0.1},
  };
  const int n = static_cast<int>(cases.size());
  auto m = bed_model(n, {0.1f, 0.2f, 0.4f, 0.8f});
  SED_DEF& s = m->sed;
  for (int i = 1; i <= n; ++i) set_fractions(s, i, 1, cases[static_cast<std::size_t>(i - 1)].frac);
  for (const int p : {0, 16, 50, 75, 90}) {
    Array1<float> d(m->geo.NCELLSD, -1.0f);
    SEDPERCENTILE(*m, p, d);
    EXPECT_EQ(d(n + 1), -1.0f) << "the ghost cell is left alone";
    for (int i = 1; i <= n; ++i) {
      const Case& c = cases[static_cast<std::size_t>(i - 1)];
      if (c.p == p) { EXPECT_NEAR(d(i), c.mm / 1000.0, 2e-6 * c.mm / 1000.0) << c.what; }
    }
  }
}

// Two classes of one diameter (limits 0.1, 0.2 and 0.4 mm, fractions 0.3 and 0.7) act as
// one class from 0.1 to 0.4 mm: the 30th percentile lies 0.3 of the way up in ln d,
// 0.1 4^0.3 mm, not at the shared limit 0.2 mm.
TEST(SedPercentile, classes_of_one_diameter_count_as_one) {
  auto m = bed_model(1, {0.1f, 0.2f, 0.4f});
  SED_DEF& s = m->sed;
  s.DIAM(1) = s.DIAM(2) = 0.0002f;
  set_fractions(s, 1, 1, {0.3f, 0.7f});
  Array1<float> d(2, 0.0f);
  SEDPERCENTILE(*m, 30, d);
  EXPECT_NEAR(d(1), 0.0001 * std::pow(4.0, 0.3), 1e-6 * 0.0001 * std::pow(4.0, 0.3));
}

// A deeper layer's percentile from that layer's fractions alone (limits 0.1, 0.4 and
// 1.6 mm): all of layer 3 in class 2 gives the geometric mean 0.8 mm for the median
// whatever the mixing layer holds; a layer without material gives the top limit even
// for the percentile 0, where the mixing layer's routine gives the lowest limit; the
// percentile 100 of a full layer is the top limit.
TEST(SedPercentile, a_bed_layer_by_its_own_fractions) {
  auto m = bed_model(3, {0.1f, 0.4f, 1.6f}, 3);
  SED_DEF& s = m->sed;
  for (int i = 1; i <= 3; ++i) set_fractions(s, i, 1, {1.0f, 0.0f});
  set_fractions(s, 1, 3, {0.0f, 1.0f});
  set_fractions(s, 2, 3, {0.0f, 0.0f});
  set_fractions(s, 3, 3, {0.5f, 0.5f});
  Array1<float> d(4, -1.0f);
  SEDPERCENTILE_BEDLAYER(*m, 50, 3, d);
  EXPECT_NEAR(d(1), 0.0008, 1e-6 * 0.0008);
  EXPECT_NEAR(d(2), 0.0016, 1e-6 * 0.0016);
  EXPECT_NEAR(d(3), 0.0004, 1e-6 * 0.0004);
  EXPECT_EQ(d(4), -1.0f) << "the ghost cell is left alone";
  SEDPERCENTILE_BEDLAYER(*m, 0, 3, d);
  EXPECT_NEAR(d(2), 0.0016, 1e-6 * 0.0016);
  EXPECT_NEAR(d(1), 0.0001, 1e-6 * 0.0001);
  SEDPERCENTILE_BEDLAYER(*m, 100, 3, d);
  EXPECT_NEAR(d(3), 0.0016, 1e-6 * 0.0016);
  SEDPERCENTILE(*m, 0, d);
  EXPECT_NEAR(d(2), 0.0001, 1e-6 * 0.0001);
}

// The bed-distribution table: full-grid cells 2517 to 2539 that are active (here 2517
// and 2530, active cells 1 and 2; 2539 lies beyond the grid), four rows each: at the
// bed surface, at the middle of layer 1, the middle of layer 2 and the bottom, the
// elevation drawn as (zb + 6.8) 20 - 6.8 less ten times the thicknesses passed. Layer 1
// all in class 1 (d50 the geometric mean of 0.1 and 0.4 mm), layer 2 all in class 2
// (0.4 and 1.6 mm).
TEST(SedPercentile, the_bed_distribution_table_draws_each_layer_at_its_middle) {
  auto m = bed_model(2, {0.1f, 0.4f, 1.6f}, 2);
  SED_DEF& s = m->sed;
  GEO_DEF& g = m->geo;
  s.CALC_SEDIMENT_TRANSPORT = true;
  g.NCELLSFULL = 2535;
  g.IDMAP.allocate(g.NCELLSFULL, 0);
  g.IDMAP(2517) = 1;
  g.IDMAP(2530) = 2;
  g.X.allocate(3, 0.0f);
  g.ZB.allocate(3, 0.0f);
  g.X(1) = 12.5f;
  g.X(2) = 37.5f;
  g.ZB(1) = -2.0f;
  g.ZB(2) = -3.0f;
  for (int i = 1; i <= 2; ++i) {
    set_fractions(s, i, 1, {1.0f, 0.0f});
    set_fractions(s, i, 2, {0.0f, 1.0f});
    s.DB(i, 1) = 0.1f;
    s.DB(i, 2) = 0.5f;
  }
  const std::filesystem::path dir = scratch_dir("sed_bed_table");
  {
    WorkingDirectory here(dir);
    BED_DIST_TABLE(*m);
  }
  std::istringstream in(read_file(dir / "beddist.txt"));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 1u + 8u);
  EXPECT_EQ(lines[0], " X Z d50 F1 F2 F3");
  for (int c = 0; c < 2; ++c) {
    const double x = c == 0 ? 12.5 : 37.5, z0 = ((c == 0 ? -2.0 : -3.0) + 6.8) * 20.0 - 6.8;
    const double z[4] = {z0, z0 - 1.0, z0 - 1.0 - 6.0, z0 - 1.0 - 6.0 - 5.0};
    for (int r = 0; r < 4; ++r) {
      const std::string& l = lines[static_cast<std::size_t>(1 + 4 * c + r)];
      SCOPED_TRACE(l);
      ASSERT_EQ(l.size(), 5u * 15u);
      std::vector<double> v;
      for (int f = 0; f < 5; ++f) {
        const std::string field = l.substr(static_cast<std::size_t>(15 * f), 15);
        EXPECT_EQ(field.substr(2, 2), "0.");  // mantissa between 0.1 and 1 (or 0)
        v.push_back(std::stod(field));
      }
      const bool layer1 = r < 2;
      EXPECT_DOUBLE_EQ(v[0], x);
      EXPECT_NEAR(v[1], z[r], 1e-4);
      EXPECT_NEAR(v[2], layer1 ? 0.2 : 0.8, 1e-6);
      EXPECT_EQ(v[3], layer1 ? 1.0 : 0.0);
      EXPECT_EQ(v[4], layer1 ? 0.0 : 1.0);
    }
  }
}

// ---- Mixing-layer thickness ----

// Half the ripple height, at least 2 D50 and 0.1 mm, at most 0.5 m. Current ripples
// 1000 D50 / 7; wave ripples (van Rijn) from the mobility number
// psi = Ub^2 / ((s - 1) g D50) and the excursion A = Ub T / (2 pi): with Ub 0.2 m/s, T 8 s
// and D50 0.2 mm, psi = 12.86 and A = 0.2546 m, so 2.8e-13 (250 - psi)^5 A = 53.47 mm.
TEST(SedMixingLayer, thickness_from_the_ripples_of_current_and_waves_or_a_constant) {
  struct Case {
    const char* what;
    int runmode;
    bool constant;
    float d50, worb, wper;
    float expect;
  };
  const float current = 0.5f * 1000.0f * 0.0002f / 7.0f;  // D50 0.2 mm: 14.29 mm
  const std::vector<Case> cases = {
      {"current ripples, D50 0.2 mm", RUNMODE_FLOW_ALONE, false, 0.0002f, 0.0f, 0.0f, current},
      {"wave ripples above the current ripples", RUNMODE_FLOW_WAVE_INLINE, false, 0.0002f, 0.2f, 8.0f, 0.0267359f},
      {"waves of a flow-alone run are not seen", RUNMODE_FLOW_ALONE, false, 0.0002f, 0.2f, 8.0f, current},
      {"still water of a wave run: current ripples", RUNMODE_FLOW_CONST_WAVES, false, 0.0002f, 0.0f, 8.0f, current},
      {"a sheet-flow mobility (psi above 250) flattens the wave ripples", RUNMODE_FLOW_WAVE_DATASETS, false, 0.0002f,
       2.0f, 8.0f, current},
      {"a coarse bed: the ripples exceed the maximum layer", RUNMODE_FLOW_ALONE, false, 0.008f, 0.0f, 0.0f, 0.5f},
      {"no sediment: the minimum thickness", RUNMODE_FLOW_WAVE_INLINE, false, 0.0f, 0.2f, 8.0f, 1.0e-4f},
      {"constant 0.01 m over fine sand", RUNMODE_FLOW_ALONE, true, 0.0002f, 0.0f, 0.0f, 0.01f},
      {"constant 0.01 m over 8 mm gravel: twice its median", RUNMODE_FLOW_WAVE_INLINE, true, 0.008f, 0.2f, 8.0f,
       0.016f},
  };
  for (const Case& c : cases) {
    auto m = bed_model(3, {0.1f, 0.2f, 0.4f});
    m->tav.noptset = c.runmode;
    SED_DEF& s = m->sed;
    s.MIXING_LAYER_CONSTANT = c.constant;
    s.D50.fill(c.d50);
    m->wavfl.WORB.allocate(4, c.worb);
    m->wavfl.WPER.allocate(4, c.wper);
    s.DB.fill(-1.0f);
    m->flow.IWET(2) = 0;  // a dry cell gets its thickness like a wet one
    MIXING_LAYER(*m);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(s.DB(i, 1), c.expect, 1e-5f * c.expect) << c.what << ", cell " << i;
    EXPECT_EQ(s.DB(4, 1), -1.0f) << c.what << ": the ghost cell is left alone";
    EXPECT_EQ(s.DB(1, 2), -1.0f) << c.what << ": only the mixing layer";
  }
  // Before the wave fields reach the flow grid a wave run's bed sees still water.
  auto m = bed_model(1, {0.1f, 0.2f, 0.4f});
  m->tav.noptset = RUNMODE_FLOW_WAVE_INLINE;
  m->sed.D50.fill(0.0002f);
  MIXING_LAYER(*m);
  EXPECT_NEAR(m->sed.DB(1, 1), current, 1e-5f * current);
}

// ---- Bed change with sorting ----

namespace {

constexpr double RHOB = 2650.0 * (1.0 - 0.4);  // dry bulk density of the default bed (kg/m^3)
constexpr double FDT = 60.0;                   // morphologic factor 1 times the 60 s step

// One wet cell on entry to the sorting; ALPHAT is 1.
struct SortCell {
  const char* what;
  double db1, db;                      // mixing layer at the end of the previous step and now (m)
  std::vector<double> p1, p0, layer2;  // fractions: previous step, on entry, second layer
  std::vector<double> cap, ctk, sb;    // potential capacity, concentration (kg/m^3), exchange (kg/m^2/s)
  double dzb_in;                       // bed change on entry (m)
};

struct Sorted {
  std::vector<double> pstar, dzk, p, stored;  // stored: the fractions the step keeps
  double dz = 0.0;
};

// Solves the balances of the mixing layer as one linear system in dZ1..dZN, P1..PN, dZ
// (Gauss elimination with partial pivoting in double precision):
//   rho' dZk + f dt Ak Ck Pk = f dt (Ak CTK_k + SB_k),
//   dZ - sum dZk = 0,
//   delta Pk - dZk + P*k dZ = delta1 P1_k + P*k (delta - delta1),
// with P* the old mixing layer when the bed change on entry raises the layer's bottom
// and the second layer otherwise; the fractions kept are halfway between Pk and those on
// entry, none below 0, normalised.
Sorted solve_sorting(const SortCell& c, const std::vector<double>& ws) {
  const int N = static_cast<int>(c.p0.size()), n = 2 * N + 1;
  Sorted r;
  r.pstar = c.dzb_in - c.db + c.db1 >= 0.0 ? c.p1 : c.layer2;
  std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
  for (int k = 0; k < N; ++k) {
    a[k][k] = RHOB;
    a[k][N + k] = FDT * ws[k] * c.cap[k];
    a[k][n] = FDT * (ws[k] * c.ctk[k] + c.sb[k]);
    a[N][k] = -1.0;
    a[N + 1 + k][N + k] = c.db;
    a[N + 1 + k][k] = -1.0;
    a[N + 1 + k][2 * N] = r.pstar[k];
    a[N + 1 + k][n] = c.db1 * c.p1[k] + r.pstar[k] * (c.db - c.db1);
  }
  a[N][2 * N] = 1.0;
  for (int col = 0; col < n; ++col) {
    int piv = col;
    for (int row = col + 1; row < n; ++row)
      if (std::fabs(a[row][col]) > std::fabs(a[piv][col])) piv = row;
    std::swap(a[col], a[piv]);
    for (int row = 0; row < n; ++row) {
      if (row == col) continue;
      const double f = a[row][col] / a[col][col];
      for (int j = col; j <= n; ++j) a[row][j] -= f * a[col][j];
    }
  }
  for (int k = 0; k < N; ++k) {
    r.dzk.push_back(a[k][n] / a[k][k]);
    r.p.push_back(a[N + k][n] / a[N + k][N + k]);
  }
  r.dz = a[2 * N][n] / a[2 * N][2 * N];
  double sum = 0.0;
  for (int k = 0; k < N; ++k) {
    r.stored.push_back(std::max(0.5 * r.p[k] + 0.5 * c.p0[k], 0.0));
    sum += std::max(r.stored.back(), 1e-20);
  }
  for (double& v : r.stored) v /= sum;
  return r;
}

// Puts a cell's state into the bed: CTKSTAR is the capacity times the fractions on entry.
void put_cell(SED_DEF& s, int i, const SortCell& c) {
  s.DB1(i, 1) = static_cast<float>(c.db1);
  s.DB(i, 1) = static_cast<float>(c.db);
  for (int k = 1; k <= s.NSED; ++k) {
    const std::size_t q = static_cast<std::size_t>(k - 1);
    s.PBK1(i, k) = static_cast<float>(c.p1[q]);
    s.PBK(i, k, 1) = static_cast<float>(c.p0[q]);
    s.PBK(i, k, 2) = static_cast<float>(c.layer2[q]);
    s.CTKSTAR(i, k) = static_cast<float>(c.cap[q]) * s.PBK(i, k, 1);
    s.CTK(i, k) = static_cast<float>(c.ctk[q]);
    s.SB(i, k) = static_cast<float>(c.sb[q]);
  }
  s.DZB(i) = static_cast<float>(c.dzb_in);
}

}  // namespace

// Three classes of 0.005, 0.02 and 0.06 m/s: each wet cell's bed changes, new fractions
// and exchange composition against the balances solved as a linear system, the class
// changes adding up to the bed change, and the composition error the largest move of a
// fraction over the cells (on two threads, a reduction).
TEST(SedBedChangeSort, the_class_bed_changes_solve_the_balances_of_the_mixing_layer) {
  const std::vector<double> ws = {0.005, 0.02, 0.06};
  const std::vector<double> p = {0.3, 0.4, 0.3}, cap = {1.0, 0.5, 0.2};
  const std::vector<SortCell> cells = {
      {"fines winnowed under a thickening layer", 0.01, 0.012, {0.2, 0.5, 0.3}, {0.25, 0.45, 0.3}, {0.1, 0.3, 0.6},
       {2.0, 0.8, 0.1}, {0.1, 0.4, 0.04}, {0.0, 1e-5, 0.0}, 0.001},
      {"the middle class deposits", 0.01, 0.01, p, p, p, cap, {0.3, 0.4, 0.06}, {0.0, 0.0, 0.0}, 0.0},
      {"clear water erodes into the second layer", 0.01, 0.01, p, p, {0.6, 0.3, 0.1}, cap, {0.0, 0.0, 0.0},
       {0.0, 0.0, 0.0}, -0.001},
      {"a bottom that rises hands the old layer down", 0.02, 0.01, {0.5, 0.3, 0.2}, {0.4, 0.35, 0.25},
       {0.1, 0.1, 0.8}, {0.5, 0.5, 0.5}, {0.3, 0.1, 0.05}, {-2e-6, 0.0, 3e-6}, 0.0},
  };
  const int n = static_cast<int>(cells.size());
  auto m = bed_model(n, {0.05f, 0.1f, 0.2f, 0.4f});
  SED_DEF& s = m->sed;
  for (int k = 1; k <= 3; ++k) s.WSFALL(k) = static_cast<float>(ws[static_cast<std::size_t>(k - 1)]);
  for (int i = 1; i <= n; ++i) put_cell(s, i, cells[static_cast<std::size_t>(i - 1)]);
  s.COMP_ERROR = 0.0f;
  BEDCHANGESORT(*m);
  double largest = 0.0;
  for (int i = 1; i <= n; ++i) {
    const SortCell& c = cells[static_cast<std::size_t>(i - 1)];
    SCOPED_TRACE(c.what);
    const Sorted e = solve_sorting(c, ws);
    double scale = 0.0, sum = 0.0;
    for (double v : e.dzk) scale = std::max(scale, std::fabs(v));
    for (int k = 1; k <= 3; ++k) {
      const std::size_t q = static_cast<std::size_t>(k - 1);
      EXPECT_FLOAT_EQ(s.PBKSTAR(i, k), static_cast<float>(e.pstar[q])) << k;
      EXPECT_NEAR(s.DZBK(i, k), e.dzk[q], 1e-5 * scale) << k;
      EXPECT_NEAR(s.PBK(i, k, 1), e.stored[q], 2e-6) << k;
      sum += s.DZBK(i, k);
      largest = std::max(largest, std::fabs(e.stored[q] - c.p0[q]));
    }
    EXPECT_NEAR(s.DZB(i), e.dz, 1e-5 * scale);
    EXPECT_NEAR(sum, s.DZB(i), 1e-6 * scale);
  }
  EXPECT_NEAR(s.COMP_ERROR, largest, 2e-6);

  // The directions the physics gives them.
  EXPECT_LT(s.PBK(1, 1, 1), 0.25f);  // winnowed fines
  EXPECT_GT(s.DZBK(2, 2), 0.0f);     // the depositing class gains
  EXPECT_GT(s.PBK(2, 2, 1), 0.4f);
  EXPECT_LT(s.DZB(3), 0.0f);         // clear water erodes
}

// A cell in equilibrium (concentrations at the capacity of its fractions, no exchange,
// a layer of constant thickness that held these fractions) stays as it is, exactly; a
// dry cell has no bed change and keeps its fractions and exchange composition; with no
// wet cell the composition error keeps the value it had.
TEST(SedBedChangeSort, equilibrium_and_dry_cells_do_not_change) {
  auto m = bed_model(2, {0.05f, 0.1f, 0.2f, 0.4f});
  SED_DEF& s = m->sed;
  for (int k = 1; k <= 3; ++k) s.WSFALL(k) = 0.01f * static_cast<float>(k);
  const std::vector<double> p = {0.5, 0.25, 0.25};
  put_cell(s, 1, {"equilibrium", 0.01, 0.01, p, p, {0.1, 0.2, 0.7}, {2.0, 0.75, 0.5}, {1.0, 0.1875, 0.125},
                  {0.0, 0.0, 0.0}, 0.0});
  put_cell(s, 2, {"dry", 0.01, 0.02, p, p, {0.1, 0.2, 0.7}, {2.0, 0.75, 0.5}, {0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, 0.3});
  for (int k = 1; k <= 3; ++k) s.PBKSTAR(2, k) = 0.125f;
  m->flow.IWET(2) = 0;
  s.COMP_ERROR = 0.0f;
  BEDCHANGESORT(*m);
  EXPECT_EQ(s.DZB(1), 0.0f);
  EXPECT_EQ(s.DZB(2), 0.0f);
  for (int k = 1; k <= 3; ++k) {
    const float pk = static_cast<float>(p[static_cast<std::size_t>(k - 1)]);
    EXPECT_EQ(s.DZBK(1, k), 0.0f) << k;
    EXPECT_EQ(s.PBK(1, k, 1), pk) << k;
    EXPECT_EQ(s.DZBK(2, k), 0.0f) << k;
    EXPECT_EQ(s.PBK(2, k, 1), pk) << k;
    EXPECT_EQ(s.PBKSTAR(2, k), 0.125f) << k;
  }
  EXPECT_EQ(s.COMP_ERROR, 0.0f);

  m->flow.IWET(1) = 0;
  s.COMP_ERROR = 0.25f;
  BEDCHANGESORT(*m);
  EXPECT_EQ(s.COMP_ERROR, 0.25f);
}

// A cell that dries in the step (wet at its start) lays what its water held, h1 C1k /
// beta1k of each class, on its bed: dZk = f h1 C1k / beta1k / ((1 - p) rho_s), twice
// that at a morphologic factor of 2, whatever its exchange would have been. Its mixing
// layer keeps its 10 mm and takes the deposit, its old material crossing the bottom
// (dZ of the old fractions), so each class's content of the layer and the deposit add
// up.
TEST(SedBedChangeSort, a_drying_cell_lays_the_sand_of_its_water_on_its_bed) {
  auto m = bed_model(1, {0.1f, 0.2f, 0.4f});
  SED_DEF& s = m->sed;
  FLOW_DEF& f = m->flow;
  s.MORPH_ACCEL_FACTOR = 2.0f;
  s.SEDIMENT_POROSITY = 0.4f;
  s.SEDIMENT_DENSITY = 2650.0f;
  f.IWET(1) = 0;
  f.IWET1.allocate(2, 1);
  f.H1.allocate(2, 0.0f);
  f.H1(1) = 0.05f;
  s.CTK1.allocate(2, 2, 0.0f);
  s.BTK1.allocate(2, 2, 1.0f);
  s.CTK1(1, 1) = 2.0f;
  s.CTK1(1, 2) = 0.5f;
  s.BTK1(1, 2) = 0.5f;
  const std::vector<double> p = {0.6, 0.4};
  put_cell(s, 1, {"drying", 0.01, 0.01, p, p, {0.5, 0.5}, {3.0, 3.0}, {0.0, 0.0}, {0.0, 0.0}, 0.0});
  BEDCHANGESORT(*m);
  const double rhob = 0.6 * 2650.0;
  const double dz1 = 2.0 * 0.05 * 2.0 / rhob, dz2 = 2.0 * 0.05 * 0.5 / 0.5 / rhob;
  EXPECT_NEAR(s.DZBK(1, 1), dz1, 1e-6 * dz1);
  EXPECT_NEAR(s.DZBK(1, 2), dz2, 1e-6 * dz2);
  EXPECT_NEAR(s.DZB(1), dz1 + dz2, 1e-6 * (dz1 + dz2));
  const double dz = dz1 + dz2;
  EXPECT_NEAR(s.PBK(1, 1, 1), (0.6 * (0.01 - dz) + dz1) / 0.01, 1e-6);
  EXPECT_NEAR(s.PBK(1, 2, 1), (0.4 * (0.01 - dz) + dz2) / 0.01, 1e-6);
  for (int k = 1; k <= 2; ++k) EXPECT_EQ(s.PBKSTAR(1, k), s.PBK1(1, k)) << k;

  // Dry since the step before: nothing.
  f.IWET1(1) = 0;
  BEDCHANGESORT(*m);
  EXPECT_EQ(s.DZB(1), 0.0f);
}

// A class carried off faster than the layer holds it (a bed-slope export of 2
// kg/m^2/s from a 10 mm layer, 60 s) erodes only what the layer holds of it: the 5 mm
// of the old layer and what its sinking bottom takes in from layer 2 (Xn P*), so that
// the layer ends with none of it (no sediment is made) and the bed change is the sum
// of the classes' changes. The cells are reported once per step.
TEST(SedBedChangeSort, a_class_erodes_no_more_than_the_layer_holds) {
  CapturedMessages cap;
  auto m = bed_model(3, {0.1f, 0.2f, 0.4f});
  SED_DEF& s = m->sed;
  s.WSFALL(1) = 0.01f;
  s.WSFALL(2) = 0.03f;
  const std::vector<double> p = {0.5, 0.5};
  for (int i = 1; i <= 3; ++i)
    put_cell(s, i, {"export", 0.01, 0.01, p, p, p, {0.1, 0.1}, {0.05, 0.05}, {0.0, i == 2 ? 0.0 : -2.0}, -0.01});
  const std::string warning = "WARNING: Erosion of size classes limited to what the mixing layer holds";
  auto count = [&] {
    const std::string out = cap.screen();
    int c = 0;
    for (std::size_t at = out.find(warning); at != std::string::npos; at = out.find(warning, at + 1)) ++c;
    return c;
  };
  // What the layer of a cell holds of class k at the end of the iteration, m.
  auto held = [&](int i, int k) {
    const double Xn = static_cast<double>(s.DZB(i)) - s.DB(i, 1) + s.DB1(i, 1);
    return static_cast<double>(s.PBK1(i, k)) * s.DB1(i, 1) - Xn * s.PBKSTAR(i, k) + s.DZBK(i, k);
  };
  m->time.STEP_COUNT = 7;
  BEDCHANGESORT(*m);
  for (int i : {1, 3}) {
    EXPECT_NEAR(held(i, 2), 0.0, 1e-8) << i;
    EXPECT_NEAR(held(i, 1), s.DB(i, 1), 1e-8) << i;  // the other class fills the layer
    EXPECT_NEAR(s.DZBK(i, 1) + s.DZBK(i, 2), s.DZB(i), 1e-8) << i;
    EXPECT_LT(s.DZBK(i, 2), 0.0f) << i;  // it still erodes
    for (int k = 1; k <= 2; ++k) EXPECT_GE(s.PBK(i, k, 1), 0.0f) << i;
  }
  EXPECT_GT(held(2, 2), 0.0);  // the cell without the export keeps its class
  EXPECT_NE(cap.screen().find("  Cells: 2, the first 1"), std::string::npos) << cap.screen();
  // The next iteration of the step, on the equilibrium concentrations of the new layer.
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 2; ++k) s.CTKSTAR(i, k) = 0.1f * s.PBK(i, k, 1);
  BEDCHANGESORT(*m);
  EXPECT_EQ(count(), 1);
  for (int i : {1, 3}) {
    EXPECT_GE(held(i, 2), -1e-8) << i;
    for (int k = 1; k <= 2; ++k) EXPECT_GE(s.PBK(i, k, 1), 0.0f);
  }
  for (int i : {1, 3}) put_cell(s, i, {"export", 0.01, 0.01, p, p, p, {0.1, 0.1}, {0.05, 0.05}, {0.0, -2.0}, -0.01});
  m->time.STEP_COUNT = 8;
  BEDCHANGESORT(*m);
  EXPECT_EQ(count(), 2);
}

// ---- Bed layers ----

// Two classes in five layers with the default limits 0.05 and 0.5 m; the class-1
// fraction of the layers is 0.6 (mixing layer), 0.2, 0.3, 0.4 and 0.5, and the
// material crossing the bottom of the mixing layer is (0.9, 0.1) when it rises, the
// second layer's own when it sinks. Thicknesses and fractions of layers 2 to 5 by hand.
TEST(SedBedLayers, the_second_layer_takes_the_exchange_and_splits_or_merges) {
  struct Case {
    const char* what;
    std::vector<float> db1;                 // layers 2..5 at the end of the previous step
    float d;                                // rise of the mixing layer's bottom
    std::vector<float> db, fine;            // layers 2..5 afterwards: thickness, class-1 fraction
    bool repeated;                          // the bottom layer is repeated
  };
  const float mix = (0.9f * 0.1f + 0.2f * 0.45f) / 0.55f, halve = (0.9f * 0.03f + 0.2f * 0.49f) / 0.52f;
  const float merged = (0.3f * 0.2f + 0.2f * 0.04f) / 0.24f;
  const std::vector<Case> cases = {
      {"no exchange", {0.2f, 0.3f, 0.3f, 0.3f}, 0.0f, {0.2f, 0.3f, 0.3f, 0.3f}, {0.2f, 0.3f, 0.4f, 0.5f}, false},
      {"exactly the minimum", {0.05f, 0.3f, 0.3f, 0.3f}, 0.0f, {0.05f, 0.3f, 0.3f, 0.3f}, {0.2f, 0.3f, 0.4f, 0.5f},
       false},
      {"exactly the maximum", {0.5f, 0.3f, 0.3f, 0.3f}, 0.0f, {0.5f, 0.3f, 0.3f, 0.3f}, {0.2f, 0.3f, 0.4f, 0.5f},
       false},
      {"deposit within the limits", {0.2f, 0.3f, 0.3f, 0.3f}, 0.1f, {0.3f, 0.3f, 0.3f, 0.3f},
       {(0.09f + 0.04f) / 0.3f, 0.3f, 0.4f, 0.5f}, false},
      {"erosion within the limits keeps the composition", {0.2f, 0.3f, 0.3f, 0.3f}, -0.1f, {0.1f, 0.3f, 0.3f, 0.3f},
       {0.2f, 0.3f, 0.4f, 0.5f}, false},
      {"split: the deposit over the old layer", {0.45f, 0.3f, 0.3f, 0.3f}, 0.1f, {0.1f, 0.45f, 0.3f, 0.6f},
       {mix, mix, 0.3f, 0.45f}, false},
      {"split: a thin deposit halves the layer", {0.49f, 0.3f, 0.3f, 0.3f}, 0.03f, {0.26f, 0.26f, 0.3f, 0.6f},
       {halve, halve, 0.3f, 0.45f}, false},
      {"merge over a thick bottom layer, which halves", {0.06f, 0.2f, 0.3f, 0.6f}, -0.02f, {0.24f, 0.3f, 0.3f, 0.3f},
       {merged, 0.4f, 0.5f, 0.5f}, false},
      {"merge over a thin bottom layer, which repeats", {0.06f, 0.2f, 0.3f, 0.3f}, -0.02f, {0.24f, 0.3f, 0.3f, 0.3f},
       {merged, 0.4f, 0.5f, 0.5f}, true},
      {"erosion through layers 2 and 3 into 4", {0.06f, 0.1f, 0.3f, 0.3f}, -0.2f, {0.0f, 0.26f, 0.3f, 0.3f},
       {0.2f, 0.4f, 0.5f, 0.5f}, true},
      {"a column eroded through", {0.06f, 0.1f, 0.1f, 0.1f}, -1.0f, {0.0f, 0.0f, 0.0f, 0.0f},
       {0.2f, 0.4f, 0.5f, 0.5f}, true},
  };
  CapturedMessages cap;
  const int n = static_cast<int>(cases.size()) + 1, dry = n;
  auto m = bed_model(n, {0.1f, 0.2f, 0.4f});
  SED_DEF& s = m->sed;
  const float fine[] = {0.6f, 0.2f, 0.3f, 0.4f, 0.5f};
  for (int i = 1; i <= n; ++i) {
    const Case* c = i < n ? &cases[static_cast<std::size_t>(i - 1)] : nullptr;
    s.DB1(i, 1) = 0.01f;
    s.DB(i, 1) = i == dry ? 0.02f : 0.01f;
    for (int j = 2; j <= 5; ++j) s.DB1(i, j) = c ? c->db1[static_cast<std::size_t>(j - 2)] : 0.3f;
    for (int j = 1; j <= 5; ++j) set_fractions(s, i, j, {fine[j - 1], 1.0f - fine[j - 1]});
    s.DZB(i) = c ? c->d : 0.1f;
    for (int k = 1; k <= 2; ++k) s.PBKSTAR(i, k) = c && c->d < 0.0f ? s.PBK(i, k, 2) : (k == 1 ? 0.9f : 0.1f);
  }
  m->flow.IWET(dry) = 0;
  const SED_DEF before = s;
  BEDGRAD(*m);
  for (int i = 1; i < n; ++i) {
    const Case& c = cases[static_cast<std::size_t>(i - 1)];
    SCOPED_TRACE(c.what);
    EXPECT_EQ(s.DB(i, 1), 0.01f) << "the mixing layer is not this routine's";
    for (int j = 2; j <= 5; ++j) {
      const std::size_t q = static_cast<std::size_t>(j - 2);
      EXPECT_NEAR(s.DB(i, j), c.db[q], 1e-6f) << "layer " << j;
      EXPECT_GE(s.DB(i, j), 0.0f) << "layer " << j;
      EXPECT_NEAR(s.PBK(i, 1, j), c.fine[q], 1e-5f) << "layer " << j;
      EXPECT_NEAR(s.PBK(i, 1, j) + s.PBK(i, 2, j), 1.0f, 1e-6f) << "layer " << j;
    }
    // Each class's volume in the storage layers changes by what crosses the bottom of
    // the mixing layer, and by the repeated bottom layer where it repeats; erosion below
    // the second layer takes the layers' own compositions.
    if (c.d < -c.db1[0]) continue;
    for (int k = 1; k <= 2; ++k) {
      double was = 0.0, now = 0.0;
      for (int j = 2; j <= 5; ++j) {
        was += before.PBK(i, k, j) * before.DB1(i, j);
        now += s.PBK(i, k, j) * s.DB(i, j);
      }
      const double change = before.PBKSTAR(i, k) * c.d + (c.repeated ? before.PBK(i, k, 5) * before.DB1(i, 5) : 0.0);
      EXPECT_NEAR(now - was, change, 2e-6) << "class " << k;
    }
  }
  // A dry cell takes back every thickness of the previous step and keeps its fractions.
  for (int j = 1; j <= 5; ++j) {
    EXPECT_EQ(s.DB(dry, j), s.DB1(dry, j)) << j;
    EXPECT_EQ(s.PBK(dry, 1, j), before.PBK(dry, 1, j)) << j;
  }
  EXPECT_NE(cap.screen().find("WARNING: Bed layers eroded through"), std::string::npos) << cap.screen();
  EXPECT_NE(cap.screen().find("  Cells: 1, the first " + std::to_string(n - 1)), std::string::npos) << cap.screen();
}

// ---- Bed composition from grain-size statistics ----

// Ten classes for a log-normal bed of median 0.3 mm and geometric standard deviation
// 1.5, the limits spread from its 0.1 % to its 98 % diameter: the fractions sum to 1,
// the median of the mixing layer lies within one class of 0.3 mm, and (D84 / D16)^(1/2)
// within 2 % of 1.5.
TEST(SedBedComposition, a_log_normal_layer_gives_back_its_median_and_spread) {
  const int N = 10, ncells = 3;
  auto m = bed_model(ncells, std::vector<float>(N + 1, 1.0f));
  SED_DEF& s = m->sed;
  Array1<float> d50(ncells + 1, 0.3f);
  D50SIGMA2DIAMLIM(ncells, N, d50, 1.5f, s.DIAMLIM, "  Bed Layer: 1");
  DIAMLIM2DIAM(N, s.DIAMLIM, s.DIAM);
  // The finest and coarsest class diameters are the 0.1 % and 98 % diameters
  // exp(ln 0.3 + z ln 1.5), z = -3.0801 and 2.0504 by the closed-form inverse error
  // function of the log-normal quantile (-3.0902 and 2.0537 exactly).
  const double lo = 0.3 * std::exp(-3.0801319 * std::log(1.5)), hi = 0.3 * std::exp(2.0504413 * std::log(1.5));
  EXPECT_NEAR(std::sqrt(s.DIAMLIM(1) * s.DIAMLIM(2)), lo, 1e-5 * lo);
  EXPECT_NEAR(std::sqrt(s.DIAMLIM(N) * s.DIAMLIM(N + 1)), hi, 1e-5 * hi);
  Array2<float> layer(ncells + 1, N, 0.0f);
  BED_D50SIGMA(ncells, N, s.DIAM, s.DIAMLIM, d50, 1.5f, layer, "  Bed Layer: 1");
  for (int k = 1; k <= N + 1; ++k) {
    s.DIAMLIM(k) /= 1000.0f;
    s.LOGDIAMLIM(k) = std::log(s.DIAMLIM(k));
  }
  for (int k = 1; k <= N; ++k) s.DIAM(k) /= 1000.0f;
  for (int i = 1; i <= ncells; ++i) {
    float sum = 0.0f;
    for (int k = 1; k <= N; ++k) {
      s.PBK(i, k, 1) = layer(i, k);
      sum += layer(i, k);
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6f) << i;
  }
  Array1<float> med(ncells + 1, 0.0f), d16(ncells + 1, 0.0f), d84(ncells + 1, 0.0f);
  SEDPERCENTILE(*m, 50, med);
  SEDPERCENTILE(*m, 16, d16);
  SEDPERCENTILE(*m, 84, d84);
  const float width = s.LOGDIAMLIM(2) - s.LOGDIAMLIM(1);
  for (int i = 1; i <= ncells; ++i) {
    EXPECT_NEAR(std::log(med(i)), std::log(0.0003f), width) << i;
    EXPECT_NEAR(std::sqrt(d84(i) / d16(i)), 1.5f, 0.02f * 1.5f) << i;
  }
}

// Statistics without a spread stop the run naming the layer and the cell: the median and
// the spread of the cells are the routines' only input.
TEST(SedBedComposition, statistics_without_a_spread_stop_the_run) {
  const int ncells = 3;
  auto m = bed_model(ncells, {0.1f, 0.2f, 0.4f});
  SED_DEF& s = m->sed;
  Array2<float> layer(ncells + 1, 2, 0.0f);
  auto field = [&](float a, float b, float c) {
    Array1<float> f(ncells + 1, 0.0f);
    f(1) = a;
    f(2) = b;
    f(3) = c;
    return f;
  };
  const Array1<float> d50 = field(0.3f, 0.3f, 0.3f);
  struct Case {
    const char* what;
    std::function<void()> call;
    std::vector<std::string> message;
  };
  const std::string where = "  Bed Layer: 2";
  const std::vector<Case> cases = {
      {"sigma 1", [&] { BED_D50SIGMA(ncells, 2, s.DIAM, s.DIAMLIM, d50, 1.0f, layer, where); },
       {"Invalid geometric standard deviation", "Bed Layer: 2", "must be above 1"}},
      {"a median of 0",
       [&] { BED_D50SIGMA(ncells, 2, s.DIAM, s.DIAMLIM, field(0.3f, 0.0f, 0.3f), 1.5f, layer, where); },
       {"Invalid grain-size statistics", "Bed Layer: 2", "Cell: 2", "D50:"}},
      {"D84 below D16",
       [&] { BED_D16D50D84(ncells, 2, s.DIAM, s.DIAMLIM, field(0.2f, 0.2f, 0.2f), d50, field(0.4f, 0.4f, 0.1f),
                           layer, where); },
       {"Invalid grain-size statistics", "Cell: 3", "D84 (", "must be above D16"}},
      {"D90 equal to D35",
       [&] { BED_D35D50D90(ncells, 2, s.DIAM, s.DIAMLIM, field(0.2f, 0.25f, 0.2f), d50, field(0.5f, 0.25f, 0.5f),
                           layer, where); },
       {"Cell: 2", "D90 (", "must be above D35"}},
      {"limits from a median of 0",
       [&] { D50SIGMA2DIAMLIM(ncells, 2, field(0.3f, 0.3f, -0.1f), 1.5f, s.DIAMLIM, where); },
       {"Invalid grain-size statistics", "Cell: 3"}},
  };
  for (const Case& c : cases) {
    CapturedMessages quiet;
    const reader_test::Stop st = reader_test::stop_of(c.call);
    EXPECT_TRUE(st.stopped) << c.what;
    EXPECT_EQ(st.status, 1) << c.what;
    for (const std::string& t : c.message) EXPECT_NE(st.screen.find(t), std::string::npos) << c.what << ": " << t;
  }
}
