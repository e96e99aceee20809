// Propagation of the spectral wave model against linear wave theory: shoaling on a
// plane beach through the program (the heights of the row lines), and in process (the
// fields the march leaves in the block): waves on a current, refraction by Snell's law,
// the shadow of a breakwater and the reflection at a wall.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <vector>

#include "waves/wave_fixtures.h"
#include "waves/wave_march_fixtures.h"

using namespace wave_test;

namespace {

constexpr double G = 9.806, PI = 3.14159265358979;

// Linear theory without current in depth h for frequency f: phase and group speed.
struct Linear {
  double c, cg;
};
Linear linear(double f, double h) {
  const double k = linear_k(f, h), w = 2.0 * PI * f;
  const double c = w / k;
  return {c, c * (0.5 + k * h / std::sinh(2.0 * k * h))};
}

// The options of a case (plain form): iprp icur ibk irs kout ibnd iwet ibf iark iarkr
// akap bf ark arkr iwvbk nonln igrav irunup imud iwnd isolv ipryl iproc iview iroll.
struct Options {
  int iprp = 1, icur = 0, irs = 0, iark = 0, iwvbk = 2, isolv = 0, iview = 0;
  float akap = 0.0f, ark = 0.5f;
  std::string text() const {
    std::ostringstream s;
    s << iprp << " " << icur << " 0 " << irs << " 0 0 0 0 " << iark << " 0 " << akap << " 0 " << ark << " 0.3 " << iwvbk
      << " 0 0 0 0 0 " << isolv << " 0 1 " << iview << " 0\n";
    return s.str();
  }
};

// A current file of one field, (u, v) of each cell.
std::string current_file(int ni, int nj, const std::function<float(int i)>& u) {
  std::string t = std::to_string(ni) + " " + std::to_string(nj) + "\n1\n";
  char v[48];
  for (int j = nj; j >= 1; --j) {
    for (int i = 1; i <= ni; ++i) {
      std::snprintf(v, sizeof v, "%.6f 0 ", u(i));
      t += v;
    }
    t += "\n";
  }
  return t;
}

// A spectrum of nd direction bins of pi / (nd + 1) at the middle of three frequencies
// f - 0.02, f, f + 0.02 Hz, of height hs, spread over the bins by share(k) (summing to 1).
std::string spectrum(float f, int nd, double hs, const std::function<double(int k)>& share) {
  const double dth = PI / (nd + 1), df = 0.02;
  std::string t = "3 " + std::to_string(nd) + "\n";
  char v[40];
  std::snprintf(v, sizeof v, "%.6f %.6f %.6f\n", f - 0.02, f, f + 0.02);
  t += v;
  t += "2014010112 0.0 0.0 " + std::to_string(f) + " 0.0\n";
  for (int fr = 1; fr <= 3; ++fr) {
    for (int k = 1; k <= nd; ++k) {
      const double e = fr == 2 ? (hs / 4.0) * (hs / 4.0) * share(k) / (dth * df) : 0.0;
      std::snprintf(v, sizeof v, "%.9g ", e);
      t += v;
    }
    t += "\n";
  }
  return t;
}

// Direction of bin k of nd (radians from +i).
double bin_direction(int k, int nd) { return k * PI / (nd + 1) - PI / 2.0; }

// A case directory with its simulation file.
void write_case(const WaveDir& d, const Options& o, const std::string& dep, const std::string& spc,
                const std::string& curr = "") {
  d.put("case.sim", sim_text(curr.empty() ? "" : "CURR  case.cur\n"));
  d.put("case.std", o.text());
  d.put("case.dep", dep);
  d.put("case.spc", spc);
  if (!curr.empty()) d.put("case.cur", curr);
}

// The in-process run of a case's first spectrum through its march and text outputs:
// the fields the march computed stay in the block, in the working orientation.
struct InProcess {
  WaveRun run;
  GLOBAL& w;
  explicit InProcess(const WaveDir& d) : run(d), w(run.w) {
    WaveSpectrum s = WaveSpectrum::RUN_ENDED;
    const bool stopped = run.stops([&] {
      WAVE_SETUP(*run.m);
      s = WAVE_NEXT_SPECTRUM(*run.m);
    });
    EXPECT_FALSE(stopped) << run.screen();
    EXPECT_EQ(s, WaveSpectrum::SOLVED) << run.screen();
  }
};

}  // namespace

TEST(WavePropagation, a_plane_beach_shoals_normal_waves_as_the_group_speed_demands) {
  // 10 m at the sea boundary to 2 m over 161 rows of 5 m: a slope of 1:100.
  const int ni = 161, nj = 4;
  auto depth = [](int i, int) { return 10.0f - 0.05f * static_cast<float>(i - 1); };
  struct C {
    const char* what;
    int nd;
    std::function<double(int k)> share;
  };
  const int mid = 18;
  double norm = 0.0;
  for (int k = 1; k <= 35; ++k) norm += std::pow(std::cos(bin_direction(k, 35)), 2.0);
  const std::vector<C> cases = {
      {"one direction", 35, [&](int k) { return k == mid ? 1.0 : 0.0; }},
      {"a cos^2 spread", 35, [&](int k) { return std::pow(std::cos(bin_direction(k, 35)), 2.0) / norm; }},
  };
  for (const C& c : cases) {
    WaveDir d;
    write_case(d, Options{}, depth_file(ni, nj, 5.0f, depth), spectrum(0.1f, c.nd, 0.2, c.share));
    const ProcessResult r = run_tav({"case.sim"}, d.dir);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::vector<double> h = row_heights(r.out);
    ASSERT_EQ(h.size(), static_cast<std::size_t>(ni)) << r.out;
    // Each component keeps its energy flux E cg cos(theta) along its ray, turned by
    // Snell's law sin(theta) / c constant.
    const Linear l0 = linear(0.1, depth(1, 1));
    for (int i = 1; i <= ni; ++i) {
      const Linear l = linear(0.1, depth(i, 1));
      double e = 0.0;
      for (int k = 1; k <= c.nd; ++k) {
        const double t0 = bin_direction(k, c.nd), t = std::asin(std::sin(t0) * l.c / l0.c);
        e += c.share(k) * l0.cg * std::cos(t0) / (l.cg * std::cos(t));
      }
      const double expected = 0.2 * std::sqrt(e);
      EXPECT_NEAR(h[static_cast<std::size_t>(i - 1)], expected, (c.nd == 35 && c.what[0] == 'a' ? 0.015 : 0.01) * expected)
          << c.what << ", row " << i << ", depth " << depth(i, 1);
    }
  }
}

TEST(WavePropagation, deep_water_waves_on_a_current_ramp_keep_their_wave_action) {
  // 20 m deep (kh about 5 at 4 s), a current along the waves rising from 0 at row 10 to
  // U at row 60 and held to row 80.
  const int ni = 80, nj = 3;
  for (double U : {1.0, 0.5, -0.5, -1.0}) {
    auto u = [&](int i) { return static_cast<float>(U * std::clamp((i - 10) / 50.0, 0.0, 1.0)); };
    WaveDir d;
    Options o;
    o.icur = 1;
    write_case(d, o, depth_file(ni, nj, 10.0f, [](int, int) { return 20.0f; }),
               spectrum(0.25f, 35, 0.2, [](int k) { return k == 18 ? 1.0 : 0.0; }), current_file(ni, nj, u));
    InProcess p(d);
    // Longuet-Higgins and Stewart: (H / H0)^2 = c0^2 / (c (c + 2U)), c the intrinsic
    // phase speed g / sigma, w = sigma + sigma^2 U / g.
    const double w = 2.0 * PI * 0.25, c0 = G / w;
    const double h0 = p.w.H13(1, 2);
    for (int i = 2; i <= ni; ++i) {
      const double ui = u(i);
      const double sigma = std::fabs(ui) < 1e-9 ? w : (-1.0 + std::sqrt(1.0 + 4.0 * w * ui / G)) / (2.0 * ui / G);
      const double c = G / sigma;
      const double ratio2 = c0 * c0 / (c * (c + 2.0 * ui));
      const double got = std::pow(p.w.H13(i, 2) / h0, 2.0);
      EXPECT_NEAR(got, ratio2, 0.02 * ratio2) << "U " << U << ", row " << i << ", u " << ui;
    }
  }
}

TEST(WavePropagation, oblique_waves_on_a_plane_beach_turn_by_snells_law_and_keep_their_energy_flux) {
  const int ni = 121, nj = 6;
  auto depth = [](int i, int) { return 10.0f - 0.05f * static_cast<float>(i - 1); };  // to 4 m
  for (int k0 : {12, 24}) {  // -30 and +30 degrees
    WaveDir d;
    write_case(d, Options{}, depth_file(ni, nj, 5.0f, depth),
               spectrum(0.1f, 35, 0.2, [&](int k) { return k == k0 ? 1.0 : 0.0; }));
    InProcess p(d);
    const double t0 = bin_direction(k0, 35);
    const Linear l0 = linear(0.1, depth(1, 1));
    for (int i = 20; i <= ni; i += 10) {
      const Linear l = linear(0.1, depth(i, 1));
      const double t = std::asin(std::sin(t0) * l.c / l0.c);
      const double h = 0.2 * std::sqrt(l0.cg * std::cos(t0) / (l.cg * std::cos(t)));
      for (int j = 2; j <= nj - 1; ++j) {
        EXPECT_NEAR(p.w.DMN(i, j), t * 180.0 / PI, 2.0) << "bin " << k0 << ", row " << i << ", cell " << j;
        EXPECT_NEAR(p.w.H13(i, j), h, 0.03 * h) << "bin " << k0 << ", row " << i << ", cell " << j;
      }
    }
  }
}

namespace {

// A breakwater across the waves: cells 1..40 of row 11 dry, its tip between cells 40
// and 41; rows and cells 5 m, 10 m deep; a cos^2 spread sea of 0.2 m at 0.1 Hz.
struct Breakwater {
  static constexpr int ni = 60, nj = 80, row = 11, tip = 40, nd = 35;
  static double share(int k) {
    double norm = 0.0;
    for (int q = 1; q <= nd; ++q) norm += std::pow(std::cos(bin_direction(q, nd)), 2.0);
    return std::pow(std::cos(bin_direction(k, nd)), 2.0) / norm;
  }
  // The share of the sea whose rays pass the tip into cell (i, j) of the shadow: the
  // parts of the bins travelling more steeply towards -j than the line from the tip.
  static double ray_share(int i, int j) {
    const double x = (i - row) * 5.0, y = (j - tip - 0.5) * 5.0;
    const double alpha = std::atan2(y, x), dth = PI / (nd + 1);
    double s = 0.0;
    for (int k = 1; k <= nd; ++k) {
      const double lo = bin_direction(k, nd) - dth / 2.0;
      s += share(k) * std::clamp((alpha - lo) / dth, 0.0, 1.0);
    }
    return s;
  }
  WaveDir d;
  Breakwater(float akap) {
    Options o;
    o.akap = akap;
    write_case(d, o, depth_file(ni, nj, 5.0f, [](int i, int j) { return i == row && j <= tip ? -1.0f : 10.0f; }),
               spectrum(0.1f, nd, 0.2, share));
  }
};

}  // namespace

TEST(WavePropagation, behind_a_breakwater_tip_the_rays_bring_the_share_of_the_spread_that_passes_the_tip) {
  Breakwater b(0.0f);
  InProcess ray(b.d);
  const int i = 41;  // 150 m behind the breakwater
  // On the shadow line (between cells 40 and 41) the half of the spread, K = 0.71; about
  // 30 degrees into the shadow (cell 23) K = 0.44.
  const double k_line = std::sqrt(0.5 * (std::pow(ray.w.H13(i, 40), 2) + std::pow(ray.w.H13(i, 41), 2))) / 0.2;
  EXPECT_NEAR(k_line, std::sqrt(0.5 * (Breakwater::ray_share(i, 40) + Breakwater::ray_share(i, 41))), 0.06);
  EXPECT_NEAR(std::sqrt(Breakwater::ray_share(i, 23)), 0.44, 0.01);
  EXPECT_NEAR(ray.w.H13(i, 23) / 0.2, std::sqrt(Breakwater::ray_share(i, 23)), 0.06);

  // With diffraction the shadow line keeps Goda's random-sea value, and more energy
  // reaches into the shadow.
  Breakwater bd(1.0f);
  InProcess diff(bd.d);
  const double kd_line = std::sqrt(0.5 * (std::pow(diff.w.H13(i, 40), 2) + std::pow(diff.w.H13(i, 41), 2))) / 0.2;
  EXPECT_NEAR(kd_line, 0.71, 0.07);
  EXPECT_GT(diff.w.H13(i, 23), ray.w.H13(i, 23));
}

TEST(WavePropagation, a_listed_wall_returns_the_share_of_the_wave_energy_flux_its_coefficient_gives) {
  // A channel 10 m deep, its first cell dry along every row: the second cell is a wall
  // of the forward reflection list, a vertical wall in 10 m of water. The sea of height
  // H0 arrives at theta = -30 degrees; the far edge lets the same sea in as the wall
  // takes it.
  const int ni = 41, nj = 80;
  const double theta = PI / 6.0, dx = 5.0, width = (nj - 1) * 5.0, per_row = dx * std::tan(theta) / width;
  const int from = 20, to = 40;  // clear of the start at the sea boundary and of the last row
  const double expected_full = (to - from) * per_row;
  double absorbed = 0.0;  // the rise of the same channel with a wall that returns nothing
  for (float r : {0.0f, 0.25f, 0.5f, 1.0f}) {
    WaveDir d;
    Options o;
    o.iark = 1;
    o.ark = r;
    write_case(d, o, depth_file(ni, nj, 5.0f, [](int, int j) { return j == 1 ? -1.0f : 10.0f; }),
               spectrum(0.1f, 35, 0.2, [](int k) { return k == 12 ? 1.0 : 0.0; }));
    InProcess p(d);
    // Each row the wall receives the flux E0 cg sin(theta) dx and returns r^2 of it at
    // +30 degrees, while E cg cos(theta) W crosses the channel's width W: row by row the
    // mean energy across the channel grows by E0 r^2 dx tan(theta) / W over what the
    // channel gains or loses with r = 0. A wall returning its share once, without
    // turning the sea into itself again, makes the gain exactly proportional to r^2.
    auto mean_energy = [&](int i) {
      double e = 0.0;
      for (int j = 2; j <= nj; ++j) e += std::pow(p.w.H13(i, j) / 0.2, 2.0);
      return e / (nj - 1);
    };
    const double rise = mean_energy(to) - mean_energy(from);
    if (r == 0.0f) {
      absorbed = rise;
      continue;
    }
    EXPECT_NEAR((rise - absorbed) / expected_full, r * r, 0.03 * r * r) << "r " << r;
    // The reflected sea stays beside the wall.
    EXPECT_GT(p.w.H13(41, 4), p.w.H13(41, 70)) << r;
  }
}

namespace {

// The steady 1-D balance of a normally incident random sea on a plane beach,
//   d(cg e)/dx = -D,  e = Hrms^2 / 8,
// with the dissipation D of Battjes and Janssen, (f / 4) Qb Hmax^2, or of Janssen and
// Battjes, (3 sqrt 2 / 16) f Qb Hrms^3 / h, on the depth-limited height Hmax of the
// linear wave number (no breaking at a fraction of 0.02 or less); integrated in steps
// of 1 cm. Also the set-up of the classic balance g (h + eta) deta/dx = -d(Sxx)/dx,
// Sxx = g e (2n - 1/2).
struct Beach1D {
  std::vector<double> x, h, hrms, eta;
  std::size_t ibreak = 0;  // first point that breaks
  Beach1D(bool jb07, double f, double hs0, double h0, double slope, double length) {
    const double dx = 0.01;
    auto depth = [&](double xx) { return h0 - slope * xx; };
    auto dissipation = [&](double hh, double hr) {
      const double k = linear_k(f, hh), kh = k * hh;
      const double gamma = std::max(0.64, 0.29 + 0.76 * kh);
      const double hmax = 0.88 / k * std::tanh(gamma * kh / 0.88);
      double qb;
      if (jb07) {
        const double r = hmax / hr;
        qb = std::clamp(1.0 + 4.0 / (3.0 * std::sqrt(PI)) * (r * r * r + 1.5 * r) * std::exp(-r * r) - std::erf(r), 0.0, 1.0);
      } else {
        qb = hr >= hmax ? 1.0 : 15.7053 * std::exp(-2.754 / std::pow(hr / hmax, 1.342));
      }
      if (qb <= 0.02) return 0.0;
      return jb07 ? 3.0 * std::sqrt(2.0) / 16.0 * f * qb * hr * hr * hr / hh : f / 4.0 * qb * hmax * hmax;
    };
    auto group = [&](double hh) { return linear(f, hh).cg; };
    auto sxx = [&](double hh, double e) {
      const double kh = linear_k(f, hh) * hh;
      return G * e * (2.0 * (0.5 + kh / std::sinh(2.0 * kh)) - 0.5);
    };
    double flux = group(h0) * hs0 * hs0 / 16.0, et = 0.0;
    double xx = 0.0, s_old = sxx(h0, hs0 * hs0 / 16.0);
    for (std::size_t n = 0; xx <= length + 1e-9; ++n) {
      const double hh = depth(xx), e = flux / group(hh), hr = std::sqrt(8.0 * e);
      if (n > 0) {
        const double s_new = sxx(hh, e);
        et -= (s_new - s_old) / (G * (hh + et));
        s_old = s_new;
      }
      x.push_back(xx);
      h.push_back(hh);
      hrms.push_back(hr);
      eta.push_back(et);
      const double d = dissipation(hh, hr);
      if (d > 0.0 && ibreak == 0) ibreak = n;
      flux -= d * dx;
      xx += dx;
    }
  }
  std::size_t at(double xx) const { return static_cast<std::size_t>(std::lround(xx / 0.01)); }
};

}  // namespace

TEST(WaveBreaking, waves_on_a_plane_beach_break_and_set_up_the_water_as_the_one_dimensional_balance_says) {
  // 1:50 from 6 m, cells of 2 m, T 8 s, Hs 1 m at normal incidence, no wind, no friction.
  const int ni = 146, nj = 5;
  const double slope = 1.0 / 50.0, dx = 2.0, f = 0.125;
  auto depth = [&](int i, int) { return static_cast<float>(6.0 - slope * dx * (i - 1)); };
  for (int iwvbk : {2, 4}) {
    const bool jb07 = iwvbk == 4;
    const Beach1D b(jb07, f, 1.0, 6.0, slope, dx * (ni - 1));
    if (!jb07) {
      // The balance itself against its known values: Hs/h 0.55 at 2 m, 0.68 at 1 m.
      EXPECT_NEAR(std::sqrt(2.0) * b.hrms[b.at(200.0)] / 2.0, 0.55, 0.01);
      EXPECT_NEAR(std::sqrt(2.0) * b.hrms[b.at(250.0)] / 1.0, 0.68, 0.01);
    }
    WaveDir d;
    Options o;
    o.iwvbk = iwvbk;
    o.irs = 1;
    write_case(d, o, depth_file(ni, nj, static_cast<float>(dx), depth),
               spectrum(static_cast<float>(f), 35, 1.0, [](int k) { return k == 18 ? 1.0 : 0.0; }));

    // The heights of the row lines down to 1 m.
    const ProcessResult r = run_tav({"case.sim"}, d.dir);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::vector<double> hl = row_heights(r.out);
    ASSERT_EQ(hl.size(), static_cast<std::size_t>(ni)) << r.out;
    for (int i = 1; depth(i, 1) >= 1.0f - 1e-4f; ++i) {
      const double expected = std::sqrt(2.0) * b.hrms[b.at(dx * (i - 1))];
      EXPECT_NEAR(hl[static_cast<std::size_t>(i - 1)], expected, 0.05 * expected)
          << iwvbk << ", row " << i << ", depth " << depth(i, 1);
    }

    // The breaking flag and the set-up of the same case in process.
    InProcess p(d);
    const int ib = static_cast<int>(std::lround(b.x[b.ibreak] / dx)) + 1;  // the row of the break point
    ASSERT_GT(ib, 5);
    for (int i = 2; i <= ni; ++i) {
      if (i < ib - 2) {
        EXPECT_EQ(p.w.IBR(i, 3), 0) << iwvbk << ", row " << i << ", break point " << ib;
      } else if (i > ib + 2) {
        EXPECT_EQ(p.w.IBR(i, 3), 1) << iwvbk << ", row " << i << ", break point " << ib;
      }
    }
    // g (h + eta) deta/dx = WXRS from the sea boundary on.
    std::vector<double> eta(ni + 1, 0.0);
    for (int i = 1; i < ni; ++i) {
      const double fx = 0.5 * (p.w.WXRS(i, 3) + p.w.WXRS(i + 1, 3));
      const double hh = 0.5 * (depth(i, 3) + depth(i + 1, 3));
      eta[i + 1] = eta[i] + dx * fx / (G * (hh + eta[i]));
    }
    // The set-down at the break point: -E k / sinh 2kh against the sea boundary's.
    const double h_b = b.h[b.ibreak], e_b = b.hrms[b.ibreak] * b.hrms[b.ibreak] / 8.0, k_b = linear_k(f, h_b);
    const double k_0 = linear_k(f, 6.0);
    const double setdown = -e_b * k_b / std::sinh(2.0 * k_b * h_b) + (1.0 / 16.0) * k_0 / std::sinh(2.0 * k_0 * 6.0);
    EXPECT_NEAR(b.eta[b.ibreak], setdown, 0.05 * std::fabs(setdown));  // the balance's own set-down
    EXPECT_NEAR(eta[ib], setdown, 0.2 * std::fabs(setdown)) << iwvbk;
    for (double hh : {1.0, 0.5}) {
      const int i = static_cast<int>(std::lround((6.0 - hh) / (slope * dx))) + 1;
      const double expected = b.eta[b.at(dx * (i - 1))];
      EXPECT_GT(expected, 0.0);
      EXPECT_NEAR(eta[i], expected, 0.2 * expected) << iwvbk << ", depth " << hh;
    }
  }
}

namespace {

// The blocks of a field file after its first line: per block its identifier, then the
// values of the user's rows from the top down, each row from its first cell.
std::vector<double> file_values(const std::string& text) {
  const std::vector<double> v = numbers(text.substr(text.find('\n') + 1));
  return std::vector<double>(v.begin() + 1, v.end());
}

}  // namespace

// The text output of a marched sea: waves breaking on a 1:50 beach from 6 m whose depth
// also rises along the rows, solved in one pass (origin corner 0) or in two (the second
// pass, with no wind into its half plane, writes the files on the grid turned to the
// upper-right corner). Every file lists the user's cells: the heights are the first
// pass's, the forcing points shoreward along +x, the set-up is the march's.
TEST(WaveOutput, the_field_files_of_a_marched_sea_give_the_march_in_the_users_grid_from_either_corner) {
  const int ni = 121, nj = 5;
  auto depth = [](int i, int j) { return 6.0f - 0.04f * static_cast<float>(i - 1) + 0.05f * static_cast<float>(j - 1); };
  std::vector<double> fx0;
  for (int iview : {0, 1}) {
    WaveDir d;
    Options o;
    o.iprp = 0;  // a single pass forces iview 0
    o.irs = 2;
    o.iview = iview;
    write_case(d, o, depth_file(ni, nj, 2.0f, depth),
               spectrum(0.125f, 35, 1.0, [](int k) { return k == 18 ? 1.0 : 0.0; }));
    const ProcessResult r = run_tav({"case.sim"}, d.dir);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<double> wav = file_values(d.get("wavfld"));
    ASSERT_EQ(wav.size(), 3u * ni * nj);
    const std::vector<double> rad = file_values(d.get("radstress"));
    ASSERT_EQ(rad.size(), 2u * ni * nj);
    const std::vector<double> set = file_values(d.get("setup.wav"));
    ASSERT_EQ(set.size(), 1u + 3u * ni * nj);  // the header's second number, then three fields
    // The same case in process (it writes its own files over the program's).
    InProcess p(d);
    // In either case the first pass's heights, in its working grid, are the user's.
    const Array2<float>& first = iview == 0 ? p.w.H13 : p.w.H13R;
    double most = 0.0, most_signed = 0.0, most_y = 0.0;
    for (int q = nj; q >= 1; --q)
      for (int c = 1; c <= ni; ++c) {
        const std::size_t at = static_cast<std::size_t>((nj - q) * ni + (c - 1));
        EXPECT_NEAR(wav[at], first(c, q), 0.0006) << iview << ", cell " << c << ", " << q;
        // The forcing: along the user's axes; a single pass holds it so, a first pass
        // turned for the second.
        const double fx = rad[2 * at], fy = rad[2 * at + 1];
        if (iview == 0) {
          EXPECT_NEAR(fx, p.w.WXRS(c, q), 1e-5 * (1.0 + std::fabs(p.w.WXRS(c, q))));
          EXPECT_NEAR(fy, p.w.WYRS(c, q), 1e-5 * (1.0 + std::fabs(p.w.WYRS(c, q))));
          fx0.push_back(fx);
          if (std::fabs(fx) > most) most = std::fabs(fx), most_signed = fx;
          most_y = std::max(most_y, std::fabs(fy));
        } else {
          EXPECT_NEAR(fx, -p.w.WXRS(ni + 1 - c, nj + 1 - q), 1e-5 * (1.0 + std::fabs(fx)));
          if (std::fabs(fx0[at]) > 0.01) {
            EXPECT_GT(fx * fx0[at], 0.0) << "cell " << c << ", " << q;
          }
        }
        if (iview == 0) {
          EXPECT_NEAR(set[1 + at], p.w.ETA(c, q), 0.0006) << "cell " << c << ", " << q;
        }
        // Seaward of the surf zone the level is set down, never up.
        if (depth(c, q) > 3.0f) {
          EXPECT_LE(set[1 + at], 0.0005) << iview << ", cell " << c << ", " << q;
        }
      }
    // The breaking waves push the water shoreward, and on a beach that deepens only a
    // little along its rows the forcing is cross-shore in every row, the lateral edges
    // included.
    if (iview == 0) {
      EXPECT_GT(most_signed, 0.0);
      EXPECT_LT(most_y, 0.5 * most);
    }
    // The set-up rises in the surf zone.
    double top = 0.0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(ni * nj); ++k) top = std::max(top, set[1 + k]);
    EXPECT_GT(top, 0.005) << iview;
  }
}
