// The losses and the forcing of the row solution: the five breaking routines against
// the closed forms of their models, the sinks on the diagonal of the row system, the
// radiation stresses of one bin by linear theory and the forcing of stress fields
// whose gradients are known.
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "waves/wave_lib.h"
#include "waves/wave_march.h"
#include "waves/wave_march_fixtures.h"
#include "waves/wave_solution.h"

using namespace wave_test;

namespace {

constexpr double PI = 3.14159265358979;

// One cell (i 3, j 2, position 1) prepared for a breaking routine: depth d, wave
// number k of the cell's mean wave, height hs of the row before, slope s.
struct BreakCell {
  WaveDir dir;
  WaveRun run{dir};
  GLOBAL& w = run.w;
  Model& m = *run.m;
  BreakCell(float d, float k, float hs, float s = 0.0f) {
    march_grid(run, 5, 4, [](int, int) { return 5.0f; });
    w.DEPM(1) = d;
    w.WLMN(1) = w.twopi / k;
    w.SIGM(1) = w.twopi * 0.125f;  // 8 s
    w.CMN(1) = std::sqrt(w.g * d);
    w.SLF(1) = s;
    w.HSB(2) = hs;
    w.TP = 8.0f;
    w.XL0 = 1.56f * (8.0f / 1.05f) * (8.0f / 1.05f);
    w.DXSTEP = 2.0f;
  }
  float hrms() const { return w.HSB(2) / std::sqrt(2.0f); }
  float call(int iwvbk, int code = 1) {
    float q = -1.0f;
    switch (iwvbk) {
      case 1: WVBRK1(m, q, code, 3, 1, 2, 0.125f); break;
      case 2: WVBRK2(m, q, code, 3, 1, 2); break;
      case 3: WVBRK3(m, q, code, 3, 1, 2); break;
      case 4: WVBRK4(m, q, code, 3, 1, 2); break;
      default: WVBRK(m, q, code, 3, 1, 2, 0.0f, 0.0f, 0.125f); break;
    }
    return q;
  }
};

}  // namespace

TEST(WaveBreaking, the_random_wave_models_give_the_breaking_fractions_of_their_closed_forms) {
  // Depth 2 m, k 0.18112: Hmax = 1.2512 m. Battjes and Janssen: Qb = 15.7053
  // exp(-2.754 / (Hrms/Hmax)^1.342) with Q = 2 f Qb Hmax^2 / Hrms^2; Janssen and
  // Battjes with R = Hmax / Hrms: Qb = 1 + 4/(3 sqrt(pi)) (R^3 + 3R/2) exp(-R^2) - erf(R)
  // and Q = 3 sqrt(2) 9.81/16 / (9.81/8) f Qb Hrms / h.
  const double hmax = 1.2512, f = 0.125, h = 2.0;
  struct C {
    int iwvbk;
    double hrms, qb;  // expected fraction, 0 for no breaking
  };
  const std::vector<C> cases = {
      {2, 0.52 * hmax, 0.020865}, {2, 0.50 * hmax, 0.0}, {2, 1.0 * hmax, 1.0}, {2, 1.3 * hmax, 1.0},
      {4, hmax / 1.0, 0.84914},   {4, hmax / 2.0, 0.15624},
  };
  for (const C& c : cases) {
    BreakCell b(2.0f, 0.18112f, static_cast<float>(c.hrms * std::sqrt(2.0)));
    const float q = b.call(c.iwvbk);
    const double hr = b.hrms();
    const double expected_q = c.iwvbk == 2 ? 2.0 * f * c.qb * hmax * hmax / (hr * hr)
                                           : 2.601269 * 0.8154944 * f * c.qb * hr / h;
    EXPECT_NEAR(q, expected_q, 2e-3 * expected_q + 1e-9) << c.iwvbk << " " << c.hrms / hmax;
    EXPECT_EQ(b.w.IBR(3, 2), c.qb > 0.0 ? 1 : 0) << c.iwvbk << " " << c.hrms / hmax;
    // The dissipation is the rate on the energy, with the formulas' own g.
    EXPECT_NEAR(b.w.DISS(3, 2), -(9.81 / 8.0) * q * hr * hr, 1e-5 * (1.0 + q)) << c.iwvbk;
  }
}

TEST(WaveBreaking, every_routine_stores_the_dissipation_of_its_rate_and_knows_its_early_returns) {
  // A cell of 1.5 m on a 1:20 slope with waves of 2.4 m: each model breaks.
  for (int r : {0, 1, 2, 3, 4}) {
    BreakCell b(1.5f, 0.27f, 2.4f, 0.05f);
    const float q = b.call(r);
    EXPECT_GT(q, 0.0f) << r;
    EXPECT_EQ(b.w.IBR(3, 2), 1) << r;
    const double g = r == 2 || r == 4 ? 9.81 : 9.806;
    EXPECT_NEAR(b.w.DISS(3, 2), -(g / 8.0) * q * b.hrms() * b.hrms(), 1e-5 * b.hrms() * b.hrms() * (1.0 + q)) << r;
  }
  struct C {
    const char* what;
    int iwvbk;
    std::function<void(BreakCell&)> set;
    bool keeps;  // DISS and IBR left as they were (else cleared)
  };
  const std::vector<C> cases = {
      {"Goda on a falling bed", 0, [](BreakCell& b) { b.w.SLF(1) = -0.01f; }, false},
      {"Goda on a flat bed", 0, [](BreakCell& b) { b.w.SLF(1) = 0.0f; }, false},
      {"Miche in the lee", 1, [](BreakCell& b) { b.w.IJB(3, 2) = 8; }, false},
      {"Miche in the backward sweep", 1, [](BreakCell& b) { b.w.ibwdbrk = 1; }, false},
      {"Battjes and Janssen in the backward sweep", 2, [](BreakCell& b) { b.w.ibwd = b.w.ibwdbrk = 1; }, true},
      {"Janssen and Battjes in the backward sweep", 4, [](BreakCell& b) { b.w.ibwd = b.w.ibwdbrk = 1; }, true},
      {"Janssen and Battjes in the lee", 4, [](BreakCell& b) { b.w.IJB(3, 2) = 6; }, false},
      {"Thornton and Guza without waves", 3, [](BreakCell& b) { b.w.HSB(2) = 0.0f; }, false},
  };
  for (const C& c : cases) {
    BreakCell b(1.5f, 0.27f, 1.6f, 0.05f);
    c.set(b);
    b.w.DISS(3, 2) = -7.0f;
    b.w.IBR(3, 2) = 1;
    float q = b.call(c.iwvbk, b.w.IJB(3, 2));
    if (c.iwvbk == 2) {
      // The backward sweep takes the rate of Battjes and Janssen.
      EXPECT_GT(q, 0.0f) << c.what;
    } else {
      EXPECT_EQ(q, 0.0f) << c.what;
    }
    EXPECT_EQ(b.w.DISS(3, 2), c.keeps ? -7.0f : 0.0f) << c.what;
    EXPECT_EQ(b.w.IBR(3, 2), c.keeps ? 1 : 0) << c.what;
  }
  // Miche on a flat bed above its limit breaks at no rate.
  BreakCell flat(1.0f, 0.3f, 2.0f, 0.0f);
  EXPECT_EQ(flat.call(1), 0.0f);
  EXPECT_EQ(flat.w.IBR(3, 2), 1);
}

namespace {

// The row system of the cells 2..3 of row 3 of a flat grid of depth h, one bin of
// 0.1 Hz and 5 direction bins; the sinks asked for by `set`; returns the diagonal of
// the middle bin of cell 2.
struct SinkSystem {
  WaveDir dir;
  WaveRun run{dir};
  GLOBAL& w = run.w;
  Model& m = *run.m;
  int n = 0;
  float h;
  explicit SinkSystem(float h_) : h(h_) {
    march_grid(run, 5, 4, [&](int, int) { return h; });
    one_bin_sea(run, 0.5f, 0.1f, 5, 3);
    w.akap = 0.0f;
    w.DXSTEP = 10.0f;
    w.T13.fill(10.0f);
    w.H13.fill(0.5f);
    w.HSB.fill(0.0f);
    w.BFRIC.fill(0.0f);
    w.AMUD.fill(0.0f);
    w.WSPD = 0.0f;
    w.iwvbk = 2;
    w.IJB(3, 2) = 1;
    w.IJB(3, 3) = 2;
    for (int j = 2; j <= 3; ++j)
      for (int k = 1; k <= 5; ++k) w.SCP(j, k) = 0.01f;
  }
  float diagonal() {
    VELOC(m, 3, 2, 3, 0.1f);
    SETAB(m, 3, 2, 3, n, 0.1f, 0.02f, 1, 1);
    return w.AA(1, 3);
  }
  // The wave of the middle bin at its two direction faces.
  void faces(float& kbar, float& kbarh) const {
    Wave a, b;
    WCCG(w.DCM(3) - w.DTH / 2.0f, h, 0.0f, 0.0f, w.twopi * 0.1f, a.c, a.cg, a.sig, a.k);
    WCCG(w.DCM(3) + w.DTH / 2.0f, h, 0.0f, 0.0f, w.twopi * 0.1f, b.c, b.cg, b.sig, b.k);
    kbar = (a.k + b.k) / 2.0f;
    kbarh = (a.k * h + b.k * h) / 2.0f;
  }
  struct Wave {
    float c = 0, cg = 0, sig = 0, k = 0;
  };
};

}  // namespace

TEST(WaveSinks, strong_bottom_friction_of_high_waves_is_softened_more_for_long_waves) {
  // BFRIC 0.2 under waves of Hd = H / sqrt(h) = 0.6: cf 0.08 + 0.12 / 4 = 0.11 at a
  // peak period of 10 s, 0.08 + 0.12 / 2 = 0.14 at 6 s.
  for (auto [tp, cf] : {std::pair<float, double>{10.0f, 0.11}, {6.0f, 0.14}}) {
    SinkSystem none(4.0f), fric(4.0f);
    for (SinkSystem* s : {&none, &fric}) {
      s->w.TP = tp;
      s->w.H13.fill(0.6f * 2.0f);
    }
    fric.w.BFRIC.fill(0.2f);
    const double df = fric.diagonal() - none.diagonal();
    float kbar = 0, kbarh = 0;
    fric.faces(kbar, kbarh);
    const double om = 2.0 * PI * 0.1;
    const double expected = 0.6 * 0.5 * om * om / std::sqrt(9.806) * cf / std::pow(std::sinh(std::min(5.0f, kbarh)), 2);
    EXPECT_NEAR(df, expected, 1e-3 * expected) << tp;
  }
}

TEST(WaveSinks, without_wind_the_sinks_are_mud_friction_and_breaking) {
  SinkSystem none(2.0f), all(2.0f);
  for (SinkSystem* s : {&none, &all}) s->w.H13.fill(1.0f);
  all.w.AMUD.fill(0.2f);
  all.w.BFRIC.fill(0.05f);
  all.w.HSB.fill(1.4f);  // breaks in 2 m
  const double a0 = none.diagonal(), a1 = all.diagonal();
  const GLOBAL& w = all.w;
  const double om = 2.0 * PI * 0.1;
  // Mud: 4 om^2 A / C^2 with C the south-face phase speed and A = AMUD min(1, H / h).
  const double cs = (w.CWK(1, 1, 3) + w.CWK(1, 2, 3)) / 2.0;
  const double sm = 4.0 * om * om * 0.2 * std::min(1.0, 1.0 / (2.0 + 0.01)) / (cs * cs);
  float kbar = 0, kbarh = 0;
  all.faces(kbar, kbarh);
  const double dfr = 1.0 / std::sqrt(2.0) * 0.5 * om * om / std::sqrt(9.806) * 0.05 / std::pow(std::sinh(kbarh), 2);
  // Breaking by Battjes and Janssen on the cell's mean wave.
  float hmax = 0.0f;
  WAVE_HMAX(w.DEPM(1), 0.0f, w.twopi / w.WLMN(1), hmax);
  const double hrms = 1.4 / std::sqrt(2.0), f = w.SIGM(1) / (2.0 * PI);
  const double qb = hrms >= hmax ? 1.0 : 15.7053 * std::exp(-2.754 / std::pow(hrms / hmax, 1.342));
  ASSERT_GT(qb, 0.02);
  const double q = 2.0 * f * qb * hmax * hmax / (hrms * hrms);
  EXPECT_NEAR(a1 - a0, sm + dfr + q, 1e-3 * (sm + dfr + q));
  EXPECT_GT(sm, 0.05 * q);
  EXPECT_GT(dfr, 0.05 * q);
}

TEST(WaveSinks, a_wind_field_under_a_calm_spectrum_leaves_the_row_finite) {
  // No wind at the spectrum (no wind-sea shape), a 10 m/s wind field over the grid and
  // the four-wave terms on: the wind-sea floor has nothing to scale and is left out.
  SinkSystem s(4.0f);
  s.w.iwind = 1;
  s.w.nonln = 1;
  s.w.U10.fill(10.0f);
  s.w.V10.fill(0.0f);
  s.w.WDD.fill(1.0e-3f);
  s.diagonal();
  EXPECT_FLOAT_EQ(s.w.WSPD, 10.0f);  // the row's wind is left for the next call
  for (int r = 1; r <= s.n; ++r) {
    EXPECT_TRUE(std::isfinite(s.w.B(r))) << r;
    for (int q = 1; q <= 5; ++q) EXPECT_TRUE(std::isfinite(s.w.AA(q, r))) << r;
  }
  for (int j = 2; j <= 3; ++j)
    for (int k = 1; k <= 5; ++k) EXPECT_FLOAT_EQ(s.w.SCP(j, k), 0.01f) << j << " " << k;
}

TEST(WaveStresses, one_bin_gives_the_radiation_stresses_of_linear_theory) {
  // Bins at -45, 0 and 45 degrees; 3 m deep, k 0.25: n = (1 + 2kh / sinh 2kh) / 2.
  struct C {
    int bin;
    double sxx, syy, sxy;  // over g E
  };
  const double kh = 0.75, n = 0.5 * (1.0 + 2.0 * kh / std::sinh(2.0 * kh));
  const std::vector<C> cases = {{2, 2.0 * n - 0.5, n - 0.5, 0.0}, {3, 1.5 * n - 0.5, 1.5 * n - 0.5, n / 2.0}};
  for (const C& c : cases) {
    WaveDir d;
    WaveRun run(d);
    march_grid(run, 4, 5, [](int, int) { return 3.0f; });
    direction_bins(run.w, 3);
    run.w.NF = 1;
    run.w.SXX.fill(-1.0f);
    const double e = 0.02;
    for (int j = 1; j <= 5; ++j) {
      run.w.SI(j, 1, c.bin) = static_cast<float>(e);
      run.w.WK2(j, 1, c.bin) = 0.25f;
    }
    SXYCALC(*run.m, 2);
    const double ge = 9.806 * e;
    for (int j = 2; j <= 4; ++j) {
      EXPECT_NEAR(run.w.SXX(2, j), ge * c.sxx, 1e-6 * ge) << c.bin;
      EXPECT_NEAR(run.w.SYY(2, j), ge * c.syy, 1e-6 * ge) << c.bin;
      EXPECT_NEAR(run.w.SXY(2, j), ge * c.sxy, 1e-6 * ge) << c.bin;
    }
    // The wet edge cells have the stresses of their neighbours.
    EXPECT_EQ(run.w.SXX(2, 1), run.w.SXX(2, 2));
    EXPECT_EQ(run.w.SXX(2, 5), run.w.SXX(2, 4));
  }
}

namespace {

// A flat grid of ni x nj cells (dx along i, dy along j) with stresses set by `s`.
struct StressGrid {
  WaveDir d;
  WaveRun run{d};
  GLOBAL& w = run.w;
  int ni, nj;
  StressGrid(int ni_, int nj_, float dx, float dy, const std::function<void(GLOBAL&, int, int)>& s) : ni(ni_), nj(nj_) {
    march_grid(run, ni, nj, [](int, int) { return 3.0f; }, dx, dy);
    w.irs = 1;
    for (int i = 1; i <= ni; ++i)
      for (int j = 1; j <= nj; ++j) s(w, i, j);
  }
};

}  // namespace

TEST(WaveForcing, uniform_stresses_give_no_forcing_and_a_linear_sxx_its_exact_slope_everywhere) {
  StressGrid u(8, 6, 10.0f, 5.0f, [](GLOBAL& w, int i, int j) {
    w.SXX(i, j) = 3.0f;
    w.SXY(i, j) = 1.0f;
    w.SYY(i, j) = 2.0f;
  });
  RSTRESS(*u.run.m);
  // Sxx rising by 0.5 per row of 10 m: 0.05 per m.
  StressGrid l(8, 6, 10.0f, 5.0f, [](GLOBAL& w, int i, int j) { w.SXX(i, j) = 0.5f * static_cast<float>(i); });
  RSTRESS(*l.run.m);
  for (int i = 1; i <= 8; ++i)
    for (int j = 1; j <= 6; ++j) {
      EXPECT_NEAR(u.w.WXRS(i, j), 0.0f, 1e-6f) << i << " " << j;
      EXPECT_NEAR(u.w.WYRS(i, j), 0.0f, 1e-6f) << i << " " << j;
      EXPECT_NEAR(l.w.SXXX(i, j), 0.05f, 1e-6f) << i << " " << j;
      EXPECT_NEAR(l.w.WXRS(i, j), -0.05f, 1e-6f) << i << " " << j;
    }
}

TEST(WaveForcing, next_to_land_the_forcing_keeps_its_direction_and_is_capped) {
  // A strong linear Sxx (forcing 1 m2/s2) on cells of 10 x 10 m: the cap is
  // 0.0005 x 14.14 m / n for n dry neighbours.
  StressGrid g(9, 9, 10.0f, 10.0f, [](GLOBAL& w, int i, int j) { w.SXX(i, j) = 10.0f * static_cast<float>(i); });
  g.w.D1(5, 6) = 0.0f;    // a side neighbour of (5, 5)
  g.w.D1(3, 3) = -1.0f;   // the one dry neighbour of (4, 4), on its diagonal
  g.w.D1(7, 4) = 0.0f;    // with (7, 6): two side neighbours of (7, 5)
  g.w.D1(7, 6) = 0.0f;
  g.w.D1(2, 8) = 0.005f;  // too shallow for forcing, yet no land
  RSTRESS(*g.run.m);
  const double diag = std::sqrt(200.0), f = 1.0;
  auto cap = [&](int n) { return 0.0005 * diag / n / std::sqrt(f * f + 1e-10); };
  EXPECT_NEAR(g.w.WXRS(5, 5), -f * cap(1), 1e-7);  // one side neighbour
  EXPECT_NEAR(g.w.WXRS(4, 4), -f * cap(1), 1e-7);  // one diagonal neighbour
  EXPECT_NEAR(g.w.WXRS(7, 5), -f * cap(2), 1e-7);  // two side neighbours
  EXPECT_EQ(g.w.WXRS(2, 8), 0.0f);
  EXPECT_NEAR(g.w.WXRS(2, 7), -f, 1e-5);  // the shallow cell is no land
  EXPECT_NEAR(g.w.WXRS(5, 3), -f, 1e-5);
  for (int i = 1; i <= 9; ++i) EXPECT_NEAR(g.w.WYRS(i, 5), 0.0f, 1e-7);
  // The edge cells are not capped for the cells beyond the grid.
  EXPECT_NEAR(g.w.WXRS(1, 1), -f, 1e-5);
}

TEST(WaveForcing, the_first_of_two_passes_turns_its_forcing_into_the_frame_of_the_second) {
  auto stress = [](GLOBAL& w, int i, int j) {
    w.SXX(i, j) = 0.3f * static_cast<float>(i * i);
    w.SXY(i, j) = 0.2f * static_cast<float>(i * j);
    w.SYY(i, j) = 0.1f * static_cast<float>(j * j * j);
  };
  StressGrid one(7, 6, 10.0f, 8.0f, stress), first(7, 6, 10.0f, 8.0f, stress);
  first.w.NPASS = 1;
  RSTRESS(*one.run.m);
  RSTRESS(*first.run.m);
  for (int i = 1; i <= 7; ++i)
    for (int j = 1; j <= 6; ++j) {
      EXPECT_FLOAT_EQ(first.w.WXRS(8 - i, 7 - j), -one.w.WXRS(i, j)) << i << " " << j;
      EXPECT_FLOAT_EQ(first.w.WYRS(8 - i, 7 - j), -one.w.WYRS(i, j)) << i << " " << j;
    }
  // The second pass adds its own forcing to the turned one.
  StressGrid second(7, 6, 10.0f, 8.0f, stress);
  second.w.NPASS = 2;
  for (int i = 1; i <= 7; ++i)
    for (int j = 1; j <= 6; ++j) second.w.WXRS(i, j) = first.w.WXRS(i, j);
  RSTRESS(*second.run.m);
  for (int i = 1; i <= 7; ++i)
    for (int j = 1; j <= 6; ++j) EXPECT_FLOAT_EQ(second.w.WXRS(i, j), first.w.WXRS(i, j) + one.w.WXRS(i, j));
}

TEST(WaveForcing, a_roller_without_breaking_changes_nothing) {
  auto stress = [](GLOBAL& w, int i, int j) {
    w.SXX(i, j) = 0.3f * static_cast<float>(i * i);
    w.SXY(i, j) = 0.2f * static_cast<float>(i * j);
    w.SYY(i, j) = 0.1f * static_cast<float>(j);
    w.H13(i, j) = 0.5f;
    w.T13(i, j) = 8.0f;
    w.DMN(i, j) = 10.0f;
  };
  StressGrid plain(7, 6, 20.0f, 8.0f, stress), roll(7, 6, 20.0f, 8.0f, stress);
  roll.w.ibk = 2;
  roll.w.iroll = 1;
  RSTRESS(*plain.run.m);
  RSTRESS(*roll.run.m);
  for (int i = 1; i <= 7; ++i)
    for (int j = 1; j <= 6; ++j) {
      EXPECT_EQ(roll.w.WXRS(i, j), plain.w.WXRS(i, j));
      EXPECT_EQ(roll.w.WYRS(i, j), plain.w.WYRS(i, j));
    }
  // The roller's celerity is the shallow-water one.
  EXPECT_FLOAT_EQ(roll.w.CGP(3, 3), std::sqrt(9.806f * 3.0f));
}
