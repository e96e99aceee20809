// Runs of the wave model through the program that hold it to its balances: no
// alongshore force on a beach uniform along its rows, and a forcing symmetric about its
// middle row under a current across them, bottom friction over deep water whatever the
// cell size, two passes against one, the point spectra of the fast mode, the energy in
// front of a reflecting wall, the shadow of an island, the water level of later spectra
// over a bottom mound, and the count of what the row solver left.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "waves/wave_fixtures.h"

using namespace wave_test;

namespace {

constexpr double G = 9.806, PI = 3.14159265358979;

// Wave number of linear theory: (2 pi f)^2 = g k tanh(k h).
double wave_number(double f, double h) {
  const double s2 = std::pow(2.0 * PI * f, 2.0);
  double k = s2 / G / std::sqrt(std::tanh(s2 / G * h));
  for (int n = 0; n < 50; ++n) {
    const double t = std::tanh(k * h);
    k -= (G * k * t - s2) / (G * (t + k * h * (1.0 - t * t)));
  }
  return k;
}

// A spectrum file of nf frequencies from f0 in steps of df (Hz) and nd direction bins of
// width dth, one record per entry of `records`: the header's wind speed and direction
// and the share of the height hs in each bin (f, k).
struct Record {
  double wspd = 0.0, wdir = 0.0, hs = 0.0;
  std::map<std::pair<int, int>, double> share;
};
std::string spectrum_file(int nf, int nd, double f0, double dth, double fp, const std::vector<Record>& records,
                          double df = 0.02) {
  std::ostringstream t;
  t << nf << " " << nd << "\n";
  for (int f = 0; f < nf; ++f) t << f0 + df * f << " ";
  t << "\n";
  int n = 0;
  for (const Record& r : records) {
    t << ++n << " " << r.wspd << " " << r.wdir << " " << fp << " 0.0\n";
    for (int f = 1; f <= nf; ++f) {
      for (int k = 1; k <= nd; ++k) {
        const auto it = r.share.find({f, k});
        const double s = it == r.share.end() ? 0.0 : it->second;
        char v[32];
        std::snprintf(v, sizeof v, "%.9g ", (r.hs / 4.0) * (r.hs / 4.0) * s / (dth * df));
        t << v;
      }
      t << "\n";
    }
  }
  return t.str();
}

// The plain options: iprp icur ibk irs kout ibnd iwet ibf iark iarkr akap bf ark arkr
// iwvbk nonln igrav irunup imud iwnd isolv ipryl iproc iview iroll, then the point lines.
struct Options {
  int iprp = 0, icur = 0, ibk = 0, irs = 0, kout = 0, ibf = 0, iarkr = 0, iview = 0;
  double bf = 0.0, arkr = 0.3;
  std::string points = "";
  std::string text() const {
    std::ostringstream s;
    s << iprp << " " << icur << " " << ibk << " " << irs << " " << kout << " 0 0 " << ibf << " 0 " << iarkr << " 1 "
      << bf << " 0.5 " << arkr << " 2 0 0 0 0 0 0 0 1 " << iview << " 0\n"
      << points;
    return s.str();
  }
};

void write_case(const WaveDir& d, const Options& o, const std::string& dep, const std::string& spc,
                const std::string& extra = "") {
  d.put("case.sim", sim_text(extra));
  d.put("case.std", o.text());
  d.put("case.dep", dep);
  d.put("case.spc", spc);
}

ProcessResult run_case(const WaveDir& d) { return run_tav({"case.sim"}, d.dir); }

// One field of a spectrum's block of a field file ("wavfld": heights, periods,
// directions; "radstress": the force pairs), as f(i, j) of the user's grid.
struct Field {
  int ni = 0, nj = 0;
  std::vector<double> v;  // rows from j = nj down, per-cell values `per` apart
  int per = 1;
  double at(int i, int j, int c = 0) const {
    return v[static_cast<std::size_t>(((nj - j) * ni + (i - 1)) * per + c)];
  }
};
// Block b (from 0) and field n of it, each field ni x nj x per values after the block's
// identifier.
Field field_of(const std::string& text, int nfields, int per, int b, int n) {
  const std::vector<double> all = numbers(text);
  Field f;
  f.ni = static_cast<int>(all.at(0));
  f.nj = static_cast<int>(all.at(1));
  f.per = per;
  const std::size_t cells = static_cast<std::size_t>(f.ni * f.nj * per);
  const std::size_t start = 3 + static_cast<std::size_t>(b) * (1 + nfields * cells) + 1 + n * cells;
  f.v.assign(all.begin() + static_cast<std::ptrdiff_t>(start), all.begin() + static_cast<std::ptrdiff_t>(start + cells));
  return f;
}

// Every value that follows `label` on the screen, in order.
std::vector<double> values_after(const std::string& out, const std::string& label) {
  std::vector<double> v;
  for (std::size_t at = out.find(label); at != std::string::npos; at = out.find(label, at + 1))
    v.push_back(std::stod(out.substr(at + label.size())));
  return v;
}

// A plane beach of slope 1:50 uniform along its rows: 45 rows of 7 cells of 5 m, 4 m
// deep at the sea boundary.
float beach(int i, int) { return 4.0f - 0.1f * static_cast<float>(i - 1); }

// A spread of five bins about bin `mid` of one frequency bin: 0.1, 0.2, 0.4, 0.2, 0.1.
std::map<std::pair<int, int>, double> spread(int f, int mid) {
  std::map<std::pair<int, int>, double> s;
  const double w[5] = {0.1, 0.2, 0.4, 0.2, 0.1};
  for (int k = 0; k < 5; ++k) s[{f, mid - 2 + k}] = w[k];
  return s;
}

}  // namespace

// Waves coming in normal to a beach uniform along its rows push the water across the
// shore and not along it, in every row, the lateral edges included, whether the
// alongshore fill of the outputs applies (no wind direction) or not (a wind direction a
// few degrees off the x axis, with or without wind).
TEST(WaveRuns, a_beach_uniform_along_its_rows_has_no_alongshore_forcing_in_any_row) {
  struct C {
    const char* what;
    double wspd, wdir;
  };
  for (const C& c : {C{"the fill applies", 0.0, 0.0}, C{"a wind direction of 3 degrees", 0.0, 3.0},
                     C{"a wind of 6 m/s at 3 degrees", 6.0, 3.0}}) {
    WaveDir d;
    Options o;
    o.irs = 1;
    Record r;
    r.wspd = c.wspd, r.wdir = c.wdir, r.hs = 0.5, r.share = {{{2, 3}, 1.0}};
    write_case(d, o, depth_file(45, 7, 5.0f, beach), spectrum_file(3, 5, 0.08, PI / 6.0, 0.1, {r}));
    const ProcessResult run = run_case(d);
    ASSERT_EQ(run.status, 0) << run.out;
    const Field f = field_of(d.get("radstress"), 1, 2, 0, 0);
    double fx_most = 0.0;
    for (int i = 1; i <= 45; ++i) {
      for (int j = 1; j <= 7; ++j) {
        EXPECT_NEAR(f.at(i, j, 1), 0.0, 1e-5) << c.what << ": cell " << i << ", " << j;
        EXPECT_NEAR(f.at(i, j, 0), f.at(i, 4, 0), 1e-5) << c.what << ": cell " << i << ", " << j;
      }
      fx_most = std::max(fx_most, f.at(i, 4, 0));
    }
    // The breaking waves push the water shoreward.
    EXPECT_GT(fx_most, 0.001) << c.what;
  }
}

// Nested input of two spectra at the ends of the sea boundary, of 0.5 m and 1 m, over a
// flat sea 10 m deep, the waves normal to the boundary: the run solves their mean with
// each boundary cell's own share of the energy, so the first column carries 0.5 m at
// the first spectrum and 1 m at the second, and the heights between them rise from the
// one to the other, down the whole march. The alongshore fill of the outputs (no
// current, no wind direction, a depth uniform along the rows) must not put the middle
// row's 0.77 m everywhere.
TEST(WaveRuns, nested_spectra_of_unequal_height_along_the_sea_boundary_keep_their_heights) {
  const double dth = PI / 6.0, df = 0.02;
  std::ostringstream spc;
  spc << "3 5 2 0.0\n0.08 0.10 0.12\n";
  for (const auto& [y, hs] : {std::pair<double, double>{5.0, 0.5}, {195.0, 1.0}}) {
    spc << "1 0.0 0.0 0.1 0.0 0.0 " << y << " " << hs << "\n";
    for (int f = 1; f <= 3; ++f) {
      for (int k = 1; k <= 5; ++k) spc << (f == 2 && k == 3 ? (hs / 4.0) * (hs / 4.0) / (dth * df) : 0.0) << " ";
      spc << "\n";
    }
  }
  WaveDir d;
  d.put("case.sim", sim_text());
  d.put("case.std", "0 0 0 0 0 1 0 0 0 0 1 0 .5 .3 2 0 0 0 0 0 0 0\n0\n");
  d.put("case.dep", flat_depth(20, 20, 10.0f, 10.0f));
  d.put("case.spc", spc.str());
  const ProcessResult run = run_case(d);
  ASSERT_EQ(run.status, 0) << run.out;
  const Field h = field_of(d.get("wavfld"), 3, 1, 0, 0);
  EXPECT_NEAR(h.at(1, 1), 0.5, 0.005);
  EXPECT_NEAR(h.at(1, 20), 1.0, 0.005);
  for (int i = 1; i <= 19; ++i) {
    EXPECT_LT(h.at(i, 1), 0.6) << "column " << i;
    EXPECT_GT(h.at(i, 20), 0.9) << "column " << i;
    for (int j = 2; j <= 20; ++j) EXPECT_GE(h.at(i, j), h.at(i, j - 1)) << "column " << i << ", row " << j;
  }
}

// A current field of one record on the beach's ni x nj cells: (u, v) of cell (i, j),
// rows from j = nj down.
std::string current_file(int ni, int nj, const std::function<std::pair<double, double>(int i, int j)>& uv) {
  std::ostringstream t;
  t << ni << " " << nj << "\n1\n";
  for (int j = nj; j >= 1; --j) {
    for (int i = 1; i <= ni; ++i) {
      const auto [u, v] = uv(i, j);
      t << u << " " << v << " ";
    }
    t << "\n";
  }
  return t.str();
}

// The same beach under a return current of 0.2 m/s across its rows (offshore, on every
// wet cell), a sea spread over five direction bins (two of them at 60 degrees to the
// current on either side) coming in normal to the shore: the forcing stays symmetric
// about the middle row, its alongshore component antisymmetric and nought in the middle
// row. The bound, 1e-5 of the largest cross-shore forcing, is the round-off of single
// precision gathered over the march; the waves at 60 degrees, taking the current on one
// side only, forced the middle row by some 7e-5 of it.
TEST(WaveRuns, a_beach_uniform_along_its_rows_under_a_current_across_them_is_forced_symmetrically_about_its_middle) {
  WaveDir d;
  Options o;
  o.icur = 1;
  o.irs = 1;
  Record r;
  r.hs = 0.5, r.share = spread(2, 3);
  const int ni = 45, nj = 7;
  write_case(d, o, depth_file(ni, nj, 5.0f, beach), spectrum_file(3, 5, 0.08, PI / 6.0, 0.1, {r}), "CURR  case.cur\n");
  d.put("case.cur", current_file(ni, nj, [](int i, int j) {
    return std::pair<double, double>{beach(i, j) > 0.0f ? -0.2 : 0.0, 0.0};
  }));
  const ProcessResult run = run_case(d);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("Current Index ="), std::string::npos) << run.out;
  const Field f = field_of(d.get("radstress"), 1, 2, 0, 0);
  double fx_most = 0.0;
  for (int i = 1; i <= ni; ++i)
    for (int j = 1; j <= nj; ++j) fx_most = std::max(fx_most, std::fabs(f.at(i, j, 0)));
  // The breaking waves push the water shoreward.
  ASSERT_GT(fx_most, 0.001);
  const double bound = 1e-5 * fx_most;
  for (int i = 1; i <= ni; ++i) {
    EXPECT_NEAR(f.at(i, 4, 1), 0.0, bound) << "cell " << i << ", 4";
    for (int j = 1; j <= 3; ++j) {
      EXPECT_NEAR(f.at(i, j, 1), -f.at(i, nj + 1 - j, 1), bound) << "cell " << i << ", " << j;
      EXPECT_NEAR(f.at(i, j, 0), f.at(i, nj + 1 - j, 0), bound) << "cell " << i << ", " << j;
    }
  }
}

// Bottom friction over water 30 m deep, where the march takes up to 250 m of cells at
// once: a sea of one bin at 0.07 Hz decays by the friction law whatever the cell size.
// With the rate S = 0.5 w^2 cf H / (sqrt(g h) sinh^2 kh) of the height H of the row
// before, the energy balance cg dE/dx = -S E gives H(x) = H0 / (1 + S0 x / (2 cg)), S0
// the rate of H0.
TEST(WaveRuns, bottom_friction_over_deep_water_decays_the_height_alike_on_fine_and_coarse_cells) {
  const double h = 30.0, f = 0.07, h0 = 1.5, n = 0.5;  // Manning's n (ibf 3)
  const double k = wave_number(f, h), w = 2.0 * PI * f, cg = 0.5 * (1.0 + 2.0 * k * h / std::sinh(2.0 * k * h)) * w / k;
  const double cf = n * n / std::pow(h, 0.333333);
  const double s0 = 0.5 * w * w * cf * h0 / (std::sqrt(G * h) * std::sinh(k * h) * std::sinh(k * h));
  auto law = [&](double x) { return h0 / (1.0 + s0 * x / (2.0 * cg)); };
  std::map<double, std::vector<double>> at;  // cell size: heights at 1300 m and 2600 m
  for (double dx : {50.0, 260.0}) {
    WaveDir d;
    Options o;
    o.ibf = 3;
    o.bf = n;
    Record r;
    r.hs = h0, r.share = {{{2, 3}, 1.0}};
    const int ni = static_cast<int>(std::lround(2860.0 / dx)) + 1;
    write_case(d, o, depth_file(ni, 5, static_cast<float>(dx), [&](int, int) { return static_cast<float>(h); }),
               spectrum_file(3, 5, f - 0.02, PI / 6.0, f, {r}));
    const ProcessResult run = run_case(d);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<double> rows = row_heights(run.out);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(ni)) << run.out;
    for (double x : {1300.0, 2600.0}) {
      const double hx = rows[static_cast<std::size_t>(std::lround(x / dx))];  // row 1 lies at x = 0
      EXPECT_NEAR(hx, law(x), 0.01 * law(x)) << "cells of " << dx << " m, x = " << x;
      at[dx].push_back(hx);
    }
  }
  EXPECT_LT(law(2600.0), 0.95 * h0);  // the decay is worth testing
  for (std::size_t p = 0; p < 2; ++p) EXPECT_NEAR(at[50.0][p], at[260.0][p], 0.01 * at[260.0][p]) << p;
}

namespace {

// The breaking beach under a spread sea of 0.5 m, in one pass or two, in the standard
// layout or in fast mode: the run, its heights and dissipation.
struct BeachRun {
  ProcessResult run;
  Field height, diss;
};
BeachRun beach_run(int iview, int iprp) {
  WaveDir d;
  Options o;
  o.iprp = iprp;
  o.ibk = 2;
  o.irs = 1;
  o.iview = iview;
  const double dth = iview > 0 ? PI / 35.0 : PI / 36.0;
  Record r;
  r.hs = 0.5, r.share = spread(2, 18);
  write_case(d, o, depth_file(45, 5, 5.0f, beach), spectrum_file(3, 35, 0.08, dth, 0.1, {r}));
  BeachRun b;
  b.run = run_case(d);
  if (b.run.status == 0) {
    b.height = field_of(d.get("wavfld"), 3, 1, 0, 0);
    b.diss = field_of(d.get("break"), 1, 1, 0, 0);
  }
  return b;
}

double total(const Field& f) {
  double s = 0.0;
  for (double v : f.v) s += v;
  return s;
}

}  // namespace

// A two-pass run (iview 1) solves the half plane of the swell in its first pass and
// nothing in the second: its breaking dissipation is the single pass's, and the fast
// mode's merged bins keep the energy of the sea in either layout.
TEST(WaveRuns, two_passes_keep_the_breaking_and_the_energy_of_a_single_pass) {
  const BeachRun one = beach_run(0, 0), two = beach_run(1, 0);
  ASSERT_EQ(one.run.status, 0) << one.run.out;
  ASSERT_EQ(two.run.status, 0) << two.run.out;
  ASSERT_LT(total(one.diss), -0.1);  // the waves break on the beach
  EXPECT_NEAR(total(two.diss), total(one.diss), 0.05 * std::fabs(total(one.diss)));
  for (int iview : {0, 1}) {
    const BeachRun fast = beach_run(iview, -1);
    ASSERT_EQ(fast.run.status, 0) << fast.run.out;
    EXPECT_NE(fast.run.out.find("* FAST MODE SELECTED *"), std::string::npos);
    const std::vector<double> reported = values_after(fast.run.out, " Original 4*sqrt(E) :");
    ASSERT_FALSE(reported.empty());
    EXPECT_NEAR(reported[0], 0.5, 0.01 * 0.5) << iview;  // energy within 2 %
    // Over the shoaling rows the heights are those of the single pass.
    for (int i = 1; i <= 20; ++i)
      EXPECT_NEAR(fast.height.at(i, 3), one.height.at(i, 3), 0.01 * one.height.at(i, 3)) << iview << ", row " << i;
    EXPECT_NEAR(total(fast.diss), total(one.diss), 0.05 * std::fabs(total(one.diss))) << iview;
  }
}

// The second pass of a swell under a wind blowing off the shore solves the wind sea
// alone: its period is that of the wind sea, it raises no swell of the first pass, and
// its nest spectra carry a wind direction and frequency that are numbers. A second pass
// with nothing to solve writes the same.
TEST(WaveRuns, a_second_pass_of_wind_alone_takes_its_own_period_and_writes_numbers) {
  for (double wdir : {170.0, 0.0}) {
    WaveDir d;
    Options o;
    o.ibk = 2;
    o.irs = 1;
    o.iview = 1;
    o.points = "1\n10 3\n";
    Record r;
    r.wspd = 10.0, r.wdir = wdir, r.hs = 0.5, r.share = spread(2, 18);
    write_case(d, o, depth_file(40, 5, 20.0f, [](int i, int) { return 12.0f - 0.25f * static_cast<float>(i - 1); }),
               spectrum_file(8, 35, 0.08, PI / 35.0, 0.1, {r}));
    const ProcessResult run = run_case(d);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<double> ts = values_after(run.out, " TS(=TP/1.05)");
    ASSERT_FALSE(ts.empty());
    for (double t : ts) EXPECT_LT(t * 1.05, 12.6) << wdir;  // the frequencies run from 0.08 Hz
    EXPECT_EQ(run.out.find("*** Inflat incident wave ***"), std::string::npos) << wdir;
    // Every item of the file is a finite number (no "********", no "Infinity").
    std::istringstream spc(d.get("wav.spc"));
    for (std::string item; spc >> item;) {
      char* end = nullptr;
      const double x = std::strtod(item.c_str(), &end);
      EXPECT_TRUE(*end == '\0' && std::isfinite(x)) << wdir << ": " << item;
    }
  }
}

// A fast-mode save point: its spectrum, written in the 35 input bins, integrates to the
// height of the point and keeps its mean direction, for a swell of 30 degrees over
// water 20 m deep.
TEST(WaveRuns, a_fast_mode_save_point_spectrum_integrates_to_the_height_of_its_point) {
  WaveDir d;
  Options o;
  o.iprp = -1;
  o.irs = 1;
  o.kout = 1;
  o.points = "10 5\n0\n";
  const double din = PI / 36.0;
  Record r;
  r.hs = 1.0;
  for (auto [f, w] : {std::pair<int, double>{2, 0.25}, {3, 0.5}, {4, 0.25}})
    for (const auto& [key, s] : spread(f, 24)) r.share[key] = s * w;  // bin 24 points at 30 degrees
  write_case(d, o, depth_file(30, 9, 20.0f, [](int, int) { return 20.0f; }), spectrum_file(5, 35, 0.06, din, 0.1, {r}));
  const ProcessResult run = run_case(d);
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_NE(run.out.find("* FAST MODE SELECTED *"), std::string::npos);
  // "spec.out": counts, frequencies, then the point's header and 5 records of 35.
  const std::vector<double> v = numbers(d.get("spec.out"));
  ASSERT_EQ(v.size(), 2u + 5u + 5u + 5u * 35u);
  const double height = v[11];
  std::vector<double> fr(v.begin() + 2, v.begin() + 7), df(5);
  for (int m = 1; m < 4; ++m) df[m] = (fr[m + 1] - fr[m - 1]) / 2.0;
  df[0] = df[1];
  df[4] = df[3];
  double e = 0.0, c = 0.0, s = 0.0;
  for (int m = 0; m < 5; ++m)
    for (int k = 1; k <= 35; ++k) {
      const double x = v[12 + m * 35 + (k - 1)] * df[m] * din, th = k * din - PI / 2.0;
      e += x, c += x * std::cos(th), s += x * std::sin(th);
    }
  EXPECT_NEAR(4.0 * std::sqrt(e), height, 0.02 * height);
  EXPECT_NEAR(height, 1.0, 0.02);
  // The mean direction of the point in "selhts.out".
  const std::vector<double> sel = numbers(d.get("selhts.out"));
  ASSERT_GE(sel.size(), 6u);
  EXPECT_NEAR(std::atan2(s, c) / PI * 180.0, sel[5], 1.0);
  EXPECT_NEAR(sel[5], 30.0, 1.0);
}

// In front of a reflecting wall the incident and the reflected waves carry their
// energies together: H = sqrt(Hi^2 + Hr^2), Hr = r Hw for the reflection coefficient r
// and the height Hw that reaches the wall cell (a full seawall, r = 1, stands about
// sqrt 2 times the incident height in front of it, not twice).
TEST(WaveRuns, the_height_in_front_of_a_reflecting_wall_carries_the_energy_of_both_seas) {
  auto front = [](int iarkr, double arkr) {
    WaveDir d;
    Options o;
    o.iarkr = iarkr;
    o.arkr = arkr;
    Record r;
    r.hs = 1.0, r.share = {{{2, 3}, 1.0}};
    write_case(d, o, depth_file(20, 5, 10.0f, [](int i, int) { return i <= 15 ? 8.0f : -2.0f; }),
               spectrum_file(3, 5, 0.08, PI / 6.0, 0.1, {r}));
    const ProcessResult run = run_case(d);
    EXPECT_EQ(run.status, 0) << run.out;
    return field_of(d.get("wavfld"), 3, 1, 0, 0);
  };
  const Field incident = front(0, 0.3);
  const double hw = incident.at(15, 3);
  for (double r : {0.5, 1.0}) {
    const Field both = front(1, r);
    for (int i = 1; i <= 14; ++i) {
      const double hi = incident.at(i, 3);
      EXPECT_NEAR(both.at(i, 3), std::sqrt(hi * hi + r * r * hw * hw), 0.02 * hi) << "r = " << r << ", row " << i;
    }
  }
}

// Waves reflected by a wall at 45 degrees travel at more than 100 degrees below the x
// axis; the field file writes their direction whole, one turn up (no floor at -99.9),
// every value apart from its neighbours.
TEST(WaveRuns, directions_below_minus_100_degrees_are_written_whole) {
  WaveDir d;
  Options o;
  o.iarkr = 1;
  o.arkr = 1.0;
  Record r;
  r.hs = 1.0, r.share = {{{2, 2}, 1.0}};  // bin 2 of 7: -45 degrees
  write_case(d, o, depth_file(20, 11, 10.0f, [](int i, int j) { return i - j <= 9 ? 8.0f : -2.0f; }),
             spectrum_file(3, 7, 0.08, PI / 8.0, 0.1, {r}));
  const ProcessResult run = run_case(d);
  ASSERT_EQ(run.status, 0) << run.out;
  const std::vector<double> all = numbers(d.get("wavfld"));
  ASSERT_EQ(all.size(), 3u + 1u + 3u * 20u * 11u);  // every field parts from the next
  const Field dir = field_of(d.get("wavfld"), 3, 1, 0, 2);
  int turned = 0;
  for (double v : dir.v) {
    EXPECT_NE(v, -99.9);
    EXPECT_GE(v, -99.9);
    if (v > 180.0 && v < 260.0) ++turned;  // below -100 degrees, written one turn up
  }
  EXPECT_GT(turned, 0);
}

// A one-cell island under wind casts a shadow: the cells behind it hold less than the
// sea that passes beside it, and nowhere does the lee hold more than the incident
// height, in the layout of 35 bins and in one of 5 (the spreading beside the lee cells
// turns the action of their neighbours without adding to it).
TEST(WaveRuns, a_one_cell_island_under_wind_casts_a_shadow) {
  for (int nd : {35, 5}) {
    WaveDir d;
    Options o;
    Record r;
    r.wspd = 10.0, r.hs = 0.3, r.share = {{{2, (nd + 1) / 2}, 1.0}};
    write_case(d, o, depth_file(30, 15, 10.0f, [](int i, int j) { return i == 10 && j == 8 ? -2.0f : 6.0f; }),
               spectrum_file(5, nd, 0.1, PI / (nd + 1), 0.14, {r}));
    const ProcessResult run = run_case(d);
    ASSERT_EQ(run.status, 0) << run.out;
    const Field h = field_of(d.get("wavfld"), 3, 1, 0, 0);
    for (int i = 11; i <= 15; ++i) EXPECT_LT(h.at(i, 8), 0.85 * 0.3) << nd << " bins, row " << i;
    for (int i = 11; i <= 30; ++i)
      for (int j = 1; j <= 15; ++j) EXPECT_LE(h.at(i, j), 1.05 * 0.3) << nd << " bins, cell " << i << ", " << j;
  }
}

// Two identical spectra over a bottom mound, with a water-level file of one record of
// 0.5 m: the second spectrum keeps the level of the first (the file has no record
// left), so it sees the same water over the crest and gives the same field; so does a
// two-pass run, whose second pass sees the level and not the first pass's set-up.
TEST(WaveRuns, later_spectra_over_a_mound_keep_the_last_water_level_given) {
  for (int iview : {0, 1}) {
    WaveDir d;
    Options o;
    o.irs = 2;
    o.iview = iview;
    Record r;
    r.hs = 1.2, r.share = {{{2, 3}, 1.0}};
    std::string mound = "5\n";
    for (int j = 1; j <= 5; ++j) mound += "15 " + std::to_string(j) + " 4 -1.0\n";  // crest 1 m below datum
    std::string level = "water level\n1\n";
    for (int j = 1; j <= 5; ++j) {
      for (int i = 1; i <= 30; ++i) level += "0.5 ";
      level += "\n";
    }
    write_case(d, o, depth_file(30, 5, 10.0f, [](int, int) { return 4.0f; }),
               spectrum_file(3, 5, 0.08, PI / (iview > 0 ? 5.0 : 6.0), 0.1, {r, r}),
               "STRUC case.str\nSURGE case.lev\n");
    d.put("case.str", mound);
    d.put("case.lev", level);
    const ProcessResult run = run_case(d);
    ASSERT_EQ(run.status, 0) << run.out;
    const Field first = field_of(d.get("wavfld"), 3, 1, 0, 0), second = field_of(d.get("wavfld"), 3, 1, 1, 0);
    EXPECT_EQ(first.v, second.v) << iview;
  }
}

// A sea of 112 m over water 150 m deep drives the action of its solved cells above 5000,
// which the row solver takes as 0: the row report counts them in the row where it
// happens, the spectrum's count follows its rows, and one warning says so.
TEST(WaveRuns, values_the_row_solver_drops_are_counted_and_warned_of_once) {
  WaveDir d;
  Options o;
  Record r;
  r.hs = 112.0, r.share = {{{2, 3}, 1.0}};
  write_case(d, o, depth_file(12, 5, 100.0f, [](int, int) { return 150.0f; }),
             spectrum_file(3, 5, 0.01, PI / 6.0, 0.02, {r, r}, 0.01));
  const ProcessResult run = run_case(d);
  ASSERT_EQ(run.status, 0) << run.out;
  // The 112 m reach row 2 and break up in the solve of row 3.
  expect_in_order(run.out, {"Column 2\nAverage wave height =    79.",
                            "Column 3\nAverage wave height =     0.0000\n"
                            "Systems not solved =          0, values above 5000 set to 0 =          5\nColumn 4\n",
                            "Spectrum 1: systems not solved = 0, values above 5000 set to 0 = 5\n",
                            "WARNING: Column systems of the wave model not solved in spectrum 1: 0",
                            "Spectrum 2: systems not solved = 0, values above 5000 set to 0 = "});
  std::size_t warnings = 0;
  for (std::size_t at = run.out.find("WARNING: Column systems"); at != std::string::npos;
       at = run.out.find("WARNING: Column systems", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 1u);
  EXPECT_NE(d.get("TAV_DIAG.txt").find("Spectrum 2: systems not solved"), std::string::npos);
}
