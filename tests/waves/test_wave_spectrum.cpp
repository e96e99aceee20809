// The incident spectrum of a pass: its direction bins, fast mode, the frequency
// re-basing of an empty sea under wind, the tail cut, the grouping in threes, the wind
// sea and the inflation of a weak swell, the energy invariant of the preparation, the
// spectra along a nested boundary and their rotation, and the loading of the march.
#include <cmath>
#include <numeric>

#include "waves/wave_fixtures.h"

using namespace wave_test;

namespace {

constexpr double PI = 3.14159265358979;

// A block with nf frequencies from f0 in steps df and nd direction bins of the
// half plane (iview 0), its densities all zero.
void spectrum_block(WaveRun& run, int nf, float f0, float df, int nd) {
  small_grid(run, 4, 3, 10.0f);
  GLOBAL& w = run.w;
  w.NF = w.NFIN = nf;
  w.ND = w.NDIN = nd;
  for (int f = 1; f <= nf; ++f) w.FCN(f) = w.FFCN(f) = f0 + df * static_cast<float>(f - 1);
  w.DTH = static_cast<float>(PI / (nd + 1));
  WAVE_BIN_WIDTHS(w);
  w.HSBND = 100.0f;
  w.FP = f0;
  w.D1.fill(10.0f);
}

// 4 sqrt(DTH sum DSFD DF) of the densities in DSFD.
double height_of_densities(const GLOBAL& w) {
  double e = 0.0;
  for (int k = 1; k <= w.ND; ++k)
    for (int f = 1; f <= w.NF; ++f) e += static_cast<double>(w.DSFD(f, k)) * w.DF(f);
  return 4.0 * std::sqrt(w.DTH * e);
}

double energy_sum(const GLOBAL& w) {
  double e = 0.0;
  for (int k = 1; k <= w.ND; ++k)
    for (int f = 1; f <= w.NF; ++f) e += w.DSFD(f, k);
  return e;
}

}  // namespace

TEST(WaveSpectrum, the_direction_bins_cover_the_half_plane_symmetrically) {
  struct C {
    int nd, iview;
    double first, last;  // degrees
  };
  for (const C& c : std::vector<C>{{5, 0, -60.0, 60.0}, {36, 1, -87.5, 87.5}}) {
    WaveDir d;
    WaveRun run(d);
    spectrum_block(run, 3, 0.08f, 0.02f, c.nd);
    GLOBAL& w = run.w;
    w.iview = c.iview;
    w.DTH = static_cast<float>(c.iview > 0 ? PI / c.nd : PI / (c.nd + 1));
    w.DSFD(2, (c.nd + 1) / 2) = 1.0f;
    w.Hs = 1.0f;
    ASSERT_EQ(WAVE_SPECTRUM_BINS(*run.m), WaveStep::GO_ON);
    EXPECT_NEAR(w.DCM(1) * 180.0 / PI, c.first, 1e-4);
    EXPECT_NEAR(w.DCM(c.nd) * 180.0 / PI, c.last, 1e-4);
    EXPECT_NEAR(w.COSA(1), std::cos(c.first * PI / 180.0), 1e-6);
  }
}

TEST(WaveSpectrum, fast_mode_merges_35_bins_and_keeps_the_energy) {
  for (float wspd : {0.0f, 5.0f}) {
    WaveDir d;
    WaveRun run(d);
    spectrum_block(run, 4, 0.08f, 0.02f, 35);
    GLOBAL& w = run.w;
    w.IPRPW = -1;
    w.WSPD = wspd;
    for (int k = 1; k <= 35; ++k)
      for (int f = 1; f <= 4; ++f) w.DSFD(f, k) = 0.01f * static_cast<float>(k + f);
    const double before = height_of_densities(w);
    w.Hs = static_cast<float>(before);
    ASSERT_EQ(WAVE_SPECTRUM_BINS(*run.m), WaveStep::GO_ON);
    const int nd = wspd >= 0.1f ? 7 : 5;
    EXPECT_EQ(w.ND, nd);
    EXPECT_EQ(w.FASTM, 2);
    EXPECT_NEAR(w.DTH, PI / (nd + 1), 1e-6);
    EXPECT_NEAR(w.DCM(1) * 180.0 / PI, -90.0 + 180.0 / (nd + 1), 1e-4);
    // E = DTH sum DSFD DF is the same on 35 bins of 5 degrees and on the merged ones.
    EXPECT_NEAR(w.Hs, before, 1e-5 * before);
    EXPECT_NEAR(height_of_densities(w), before, 1e-5 * before);
    EXPECT_TRUE(run.said("* FAST MODE SELECTED *")) << run.screen();
    EXPECT_TRUE(run.said(" New Total Direction Bins =           " + std::to_string(nd))) << run.screen();
  }
}

TEST(WaveSpectrum, an_empty_sea_under_wind_starts_its_frequencies_at_a_tenth_of_a_hertz) {
  WaveDir d;
  WaveRun run(d);
  spectrum_block(run, 4, 0.05f, 0.0f, 5);
  GLOBAL& w = run.w;
  const float f[4] = {0.05f, 0.08f, 0.12f, 0.2f};
  for (int i = 1; i <= 4; ++i) w.FCN(i) = f[i - 1];
  w.Hs = 0.01f;
  w.WSPD = 8.0f;
  WAVE_SPECTRUM_BINS(*run.m);
  ASSERT_EQ(w.NF, 3);
  EXPECT_FLOAT_EQ(w.FCN(1), 0.1f);
  EXPECT_FLOAT_EQ(w.FCN(2), 0.12f);
  EXPECT_FLOAT_EQ(w.FCN(3), 0.2f);
  EXPECT_FLOAT_EQ(w.DF(2), 0.05f);

  // Fifty frequencies from 0.11 Hz: none is dropped, and there is no room for 0.1 Hz.
  WaveRun full(d);
  spectrum_block(full, 50, 0.11f, 0.01f, 5);
  full.w.Hs = 0.0f;
  full.w.WSPD = 8.0f;
  WAVE_SPECTRUM_BINS(*full.m);
  EXPECT_EQ(full.w.NF, 50);
  EXPECT_FLOAT_EQ(full.w.FCN(1), 0.11f);
  EXPECT_FLOAT_EQ(full.w.FCN(50), 0.11f + 0.01f * 49.0f);
}

TEST(WaveSpectrum, the_height_is_capped_by_the_boundary_and_an_empty_spectrum_gets_a_seed) {
  WaveDir d;
  WaveRun run(d);
  spectrum_block(run, 10, 0.1f, 0.05f, 5);
  GLOBAL& w = run.w;
  w.HSBND = 1.56f;
  w.DSFD(2, 3) = 50.0f;
  w.Hs = static_cast<float>(height_of_densities(w));
  ASSERT_GT(w.Hs, 1.56f);
  WAVE_SPECTRUM_BINS(*run.m);
  EXPECT_FLOAT_EQ(w.Hs, 1.56f);
  EXPECT_NEAR(height_of_densities(w), 1.56, 1e-5);
  EXPECT_FLOAT_EQ(w.DMN0, w.DCM(3));

  // Nothing at all under a 10 m/s wind: 1e-4 at the first frequency above 0.36 Hz, in
  // the middle direction.
  WaveRun empty(d);
  spectrum_block(empty, 10, 0.1f, 0.05f, 5);
  empty.w.WSPD = 10.0f;
  empty.w.ibnd = 1;  // no re-basing, no rescaling by the boundary height
  empty.w.HSBND = 0.0f;
  empty.w.NSPEC = 1;
  WAVE_SPECTRUM_BINS(*empty.m);
  EXPECT_FLOAT_EQ(empty.w.DSFD(7, 3), 1.0e-4f);  // 0.4 Hz
  EXPECT_FLOAT_EQ(energy_sum(empty.w), 1.0e-4f);
}

TEST(WaveSpectrum, the_prepared_spectrum_holds_the_energy_of_its_height) {
  // A peaked spectrum of 20 bins, with and without wind: whatever the steps do, the bin
  // energies sum to (Hs / 4)^2.
  for (float wspd : {0.0f, 6.0f, 30.0f}) {
    WaveDir d;
    WaveRun run(d);
    spectrum_block(run, 20, 0.05f, 0.01f, 7);
    GLOBAL& w = run.w;
    for (int f = 1; f <= 20; ++f)
      for (int k = 1; k <= 7; ++k)
        w.DSFD(f, k) = std::exp(-0.5f * std::pow((static_cast<float>(f) - 8.0f) / 2.0f, 2.0f)) *
                       (1.0f + 0.1f * static_cast<float>(k));
    w.Hs = static_cast<float>(height_of_densities(w));
    w.WSPD = wspd;
    w.FP = 0.12f;
    WAVE_SPECTRUM_PREPARE(*run.m);
    EXPECT_NEAR(energy_sum(w), (w.Hs / 4.0) * (w.Hs / 4.0), 1e-6 * energy_sum(w)) << wspd;
    EXPECT_LE(w.NF, WAVE_MAX_BINS);
    for (int f = 2; f <= w.NF; ++f) EXPECT_GT(w.FCN(f), w.FCN(f - 1)) << wspd;
    EXPECT_FLOAT_EQ(w.DF(1), w.DF(2));
    EXPECT_FLOAT_EQ(w.DF(w.NF), w.DF(w.NF - 1));
    EXPECT_FLOAT_EQ(w.HSG(1), w.Hs);
    EXPECT_TRUE(run.said(" Check 4*sqrt(E) =")) << run.screen();
  }
}

TEST(WaveSpectrum, the_tail_cut_folds_the_weak_tails_into_the_peak_and_keeps_the_energy) {
  WaveDir d;
  WaveRun run(d);
  spectrum_block(run, 12, 0.05f, 0.01f, 3);
  GLOBAL& w = run.w;
  // Peak at bin 6; bins 1, 2 and 11, 12 hold less than 5 % of it, bin 3 and bin 10 more.
  const float fsp[12] = {0.01f, 0.02f, 0.1f, 0.5f, 0.8f, 1.0f, 0.7f, 0.4f, 0.2f, 0.08f, 0.03f, 0.01f};
  for (int f = 1; f <= 12; ++f) w.DSFD(f, 2) = fsp[f - 1];
  const double before = height_of_densities(w);
  w.Hs = static_cast<float>(before);
  w.FP = 0.1f;
  WAVE_SPECTRUM_PREPARE(*run.m);
  EXPECT_EQ(w.NF, 8);  // bins 3 to 10
  EXPECT_FLOAT_EQ(w.FCN(1), 0.07f);
  EXPECT_TRUE(run.said(" Renew frequency bin =           8\n")) << run.screen();
  EXPECT_TRUE(run.said(" New Peak Index=           4")) << run.screen();
  // Equal bin widths: the cut keeps sum DSFD DF, so the height stays.
  EXPECT_NEAR(w.Hs, before, 1e-5 * before);
  EXPECT_TRUE(run.said(" Truncated 4*sqrt(E) =")) << run.screen();
}

TEST(WaveSpectrum, thirty_bins_with_the_peak_at_nine_group_into_ten_with_the_peak_at_three) {
  WaveDir d;
  WaveRun run(d);
  spectrum_block(run, 30, 0.04f, 0.005f, 3);
  GLOBAL& w = run.w;
  for (int f = 1; f <= 30; ++f) w.DSFD(f, 2) = f == 9 ? 2.0f : 1.0f;  // no tail is weak enough to cut
  w.Hs = static_cast<float>(height_of_densities(w));
  w.FP = 0.08f;
  WAVE_SPECTRUM_PREPARE(*run.m);
  ASSERT_EQ(w.NF, 10);
  // The group centres are bins 3, 6, .. 30 of the file.
  for (int m = 1; m <= 10; ++m) EXPECT_NEAR(w.FCN(m), 0.04f + 0.005f * static_cast<float>(3 * m - 1), 1e-6) << m;
  EXPECT_TRUE(run.said(" New group total frequency bin =          10\n")) << run.screen();
  EXPECT_TRUE(run.said(" New Peak Index=           3")) << run.screen();
}

TEST(WaveSpectrum, a_peak_at_a_multiple_of_three_moves_the_lowest_bin_into_the_next) {
  WaveDir d;
  WaveRun run(d);
  spectrum_block(run, 18, 0.04f, 0.005f, 3);
  GLOBAL& w = run.w;
  for (int f = 1; f <= 18; ++f) w.DSFD(f, 2) = f == 6 ? 2.0f : 1.0f;
  w.Hs = static_cast<float>(height_of_densities(w));
  WAVE_SPECTRUM_PREPARE(*run.m);
  // Bin 1 went into bin 2, whose group is centred on bin 3 with bins 2 and 4.
  ASSERT_EQ(w.NF, 6);
  EXPECT_NEAR(w.FCN(1), 0.05f, 1e-6);
  EXPECT_TRUE(run.said(" New Peak Index=           2")) << run.screen();
}

TEST(WaveSpectrum, a_wind_sea_peaks_at_the_wind_frequency_and_inflates_a_weak_swell_at_most_twofold) {
  WaveDir d;
  WaveRun run(d);
  spectrum_block(run, 8, 0.08f, 0.02f, 5);
  GLOBAL& w = run.w;
  w.DSFD(3, 3) = 1.0f;
  w.Hs = static_cast<float>(height_of_densities(w));
  w.WSPD = 9.806f;
  w.WDIR = 0.0f;
  WAVE_SPECTRUM_PREPARE(*run.m);
  EXPECT_NEAR(w.WP, 0.9f, 1e-6);  // 0.9 g / U
  EXPECT_EQ(w.iwvbk, 0);          // 10 m/s would not force the breaking formula either
  // The weights peak in the bin of the wind, here the middle one along +i.
  for (int k = 1; k <= 5; ++k)
    if (k != 3) { EXPECT_LT(w.WDD(k), w.WDD(3)) << k; }

  // A 0.5 m swell at 45 degrees under 40 m/s: the wind could raise far more, so it is
  // doubled; the boundary cells' factors follow the fourth root of their depth.
  WaveRun strong(d);
  spectrum_block(strong, 8, 0.08f, 0.02f, 7);
  GLOBAL& s = strong.w;
  s.DSFD(3, 6) = 1.0f;  // bin 6 of 7 points at 6 x 22.5 - 90 = 45 degrees
  const float h = static_cast<float>(height_of_densities(s));
  s.DSFD(3, 6) *= (0.5f / h) * (0.5f / h);
  s.Hs = s.HSIN = 0.5f;
  s.WSPD = 40.0f;
  s.WDIR = 45.0f;
  s.FP = 0.12f;
  s.D1(1, 1) = 4.0f;
  s.D1(1, 2) = 1.0f;
  s.D1(1, 3) = 4.0f;
  WAVE_SPECTRUM_PREPARE(*strong.m);
  EXPECT_EQ(s.iwvbk, 2);
  EXPECT_NEAR(s.Hs, 1.0f, 1e-5);  // twice the height the spectrum had after its tail bin
  EXPECT_TRUE(strong.said("*** Inflat incident wave ***")) << strong.screen();
  EXPECT_NEAR(energy_sum(s), (s.Hs / 4.0) * (s.Hs / 4.0), 1e-6);
  EXPECT_FLOAT_EQ(s.WCC(1), 1.0f);
  EXPECT_NEAR(s.WCC(2), std::pow(0.25, 0.25), 1e-6);
}

// The peak angular frequency of the wind sea is 0.9 g / U, capped at 2 pi rad/s under
// the lightest winds (U below 1.4046 m/s). A sea the wind builds from an empty input
// peaks where its shape w^-5 exp(-0.74 (c0 / f)^4) does, at f = (0.74 x 4 / 5)^(1/4) c0
// = 0.877 c0 with c0 = min(0.33, 3 WP / 2 pi), and the pass takes that peak.
TEST(WaveSpectrum, the_wind_sea_peaks_at_its_angular_frequency_capped_at_two_pi_under_the_lightest_winds) {
  struct C {
    double wspd, wp;
  };
  for (const C& c : {C{1.0, 2.0 * PI}, C{1.4, 2.0 * PI}, C{20.0, 0.9 * 9.806 / 20.0}}) {
    WaveDir d;
    WaveRun run(d);
    spectrum_block(run, 21, 0.1f, 0.02f, 5);
    GLOBAL& w = run.w;
    w.Hs = 0.0f;
    w.WSPD = static_cast<float>(c.wspd);
    w.WDIR = 0.0f;
    WAVE_SPECTRUM_PREPARE(*run.m);
    EXPECT_NEAR(w.WP, c.wp, 1e-5 * c.wp) << c.wspd;
    const double c0 = std::min(0.33, 3.0 * c.wp / (2.0 * PI));
    EXPECT_NEAR(w.FP, std::pow(0.74 * 4.0 / 5.0, 0.25) * c0, 0.011) << c.wspd;  // the nearest bin of 0.02 Hz
  }
}

TEST(WaveSpectrum, two_nested_spectra_give_the_boundary_their_energy_ratios) {
  // Spectra of energy 1 and 3 at the centres of boundary cells 1 and 3 (cells 10 m
  // along the boundary, origin at 0, 0, azimuth 0).
  WaveDir d;
  std::string second = "2014010112 0.0 0.0 0.1 0.0 0.0 25.0 1.0\n";
  for (int f = 1; f <= 2; ++f) second += f == 1 ? "0 3 0\n" : "0 0 0\n";
  d.put("nested.spc", second);
  WaveRun run(d);
  spectrum_block(run, 2, 0.1f, 0.02f, 3);
  GLOBAL& w = run.w;
  w.ibnd = 1;
  w.NSPEC = 2;
  w.DSFD(1, 2) = 1.0f;
  w.XC(1) = 0.0f;
  w.YC(1) = 5.0f;
  w.HS13(1) = 1.0f;
  w.COSAZ = 1.0f;
  w.SINAZ = 0.0f;
  w.GRID_LY = 30.0f;
  wave_open_old(w, 8, "nested.spc");
  for (int k = 1; k <= 3; ++k) {
    w.COSA(k) = 1.0f;
    w.SINA(k) = 0.0f;
  }
  ASSERT_TRUE(WAVE_NESTED_SPECTRA(*run.m));
  EXPECT_FLOAT_EQ(w.WC(1), 0.5f);
  EXPECT_FLOAT_EQ(w.WC(2), 1.5f);
  EXPECT_FLOAT_EQ(w.DSFD(1, 2), 2.0f);  // the mean spectrum
  EXPECT_FLOAT_EQ(w.HSBND, 1.0f);
  EXPECT_FLOAT_EQ(w.WCC(1), 0.5f);
  EXPECT_FLOAT_EQ(w.WCC(3), 1.5f);
  // Cell 2 lies 10 m from both; the two ends of the boundary take the nearer spectrum.
  EXPECT_NEAR(w.WCC(2), 1.0f, 1e-6);
  EXPECT_FLOAT_EQ(w.DCD(2), 0.0f);
  // The file ends before the next time step's second spectrum: the input ends.
  EXPECT_FALSE(WAVE_NESTED_SPECTRA(*run.m));
  EXPECT_TRUE(w.INPUT_ENDED);
}

TEST(WaveSpectrum, a_nested_spectrum_is_turned_into_the_grids_frame) {
  struct C {
    float turn;
    int shown;
    std::vector<std::pair<int, float>> bins;  // (bin, value) of a spectrum of 1 in bin 10
  };
  const std::vector<C> cases = {
      {7.5f, 2, {{11, 0.5f}, {12, 0.5f}}},
      {10.0f, 2, {{12, 1.0f}}},
      {-2.5f, -1, {{9, 0.5f}, {10, 0.5f}}},
  };
  for (const C& c : cases) {
    WaveDir d;
    WaveRun run(d);
    spectrum_block(run, 1, 0.1f, 0.0f, 35);
    GLOBAL& w = run.w;
    w.DSFD(1, 10) = 1.0f;
    w.AZIMUTH = 20.0f;
    w.ANGNEST = 20.0f + c.turn;
    w.WDIR = 30.0f;
    WAVE_NESTED_ROTATION(*run.m);
    float total = 0.0f;
    for (int k = 1; k <= 35; ++k) total += w.DSFD(1, k);
    for (const auto& [k, v] : c.bins) EXPECT_FLOAT_EQ(w.DSFD(1, k), v) << c.turn << " bin " << k;
    float listed = 0.0f;
    for (const auto& b : c.bins) listed += b.second;
    EXPECT_FLOAT_EQ(total, listed) << c.turn;
    EXPECT_FLOAT_EQ(w.WDIR, 30.0f + c.turn);
    EXPECT_TRUE(run.said(" Child Grid total rotation bin(s) =" + fmt_i(c.shown, 12))) << run.screen();
  }
  // The same frame: nothing moves, nothing is said.
  WaveDir d;
  WaveRun run(d);
  spectrum_block(run, 1, 0.1f, 0.0f, 35);
  run.w.DSFD(1, 10) = 1.0f;
  WAVE_NESTED_ROTATION(*run.m);
  EXPECT_FLOAT_EQ(run.w.DSFD(1, 10), 1.0f);
  EXPECT_FALSE(run.said("rotation"));
}

TEST(WaveSpectrum, the_march_starts_from_the_spectrum_turned_by_each_cells_offset) {
  WaveDir d;
  WaveRun run(d);
  spectrum_block(run, 2, 0.1f, 0.02f, 5);
  GLOBAL& w = run.w;
  w.NIW = 4;
  w.NJW = 3;
  w.DVARX(1) = 25.0f;
  w.ibnd = 2;
  w.DSFD(1, 2) = 0.04f;
  w.Hs = 0.8f;
  w.DMN0 = 0.3f;
  w.DCD(1) = 1.5f;
  w.DCD(2) = -0.004f;
  w.DCD(3) = 3.0f;
  w.WCC(3) = 2.0f;
  INITL(*run.m);
  EXPECT_FLOAT_EQ(w.DXSTEP, 25.0f);
  // Cell 1: one bin up, then half a bin further.
  EXPECT_FLOAT_EQ(w.SI(1, 1, 2), 0.0f);
  EXPECT_FLOAT_EQ(w.SI(1, 1, 3), 0.02f);
  EXPECT_FLOAT_EQ(w.SI(1, 1, 4), 0.02f);
  EXPECT_FLOAT_EQ(w.SIMAX(1, 1, 4), 0.02f);
  // Cell 2 does not move; cell 3 moves three bins up, its energy doubled by its factor.
  EXPECT_FLOAT_EQ(w.SI(2, 1, 2), 0.04f);
  EXPECT_FLOAT_EQ(w.SI(3, 1, 5), 0.08f);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_FLOAT_EQ(w.SJJ(j), 0.04f);  // (0.8 / 4)^2
    EXPECT_FLOAT_EQ(w.HSB(j), 0.8f);
    EXPECT_FLOAT_EQ(w.DMNJ(j), 0.3f);
  }
}

TEST(WaveSpectrum, the_pass_takes_its_peak_period_and_the_bin_nearest_the_peak) {
  WaveDir d;
  WaveRun run(d);
  spectrum_block(run, 2, 0.1f, 0.05f, 3);
  GLOBAL& w = run.w;
  w.FP = 0.125f;
  w.Hs = 1.0f;
  w.DSFD(1, 2) = 0.01f;
  ASSERT_TRUE(WAVE_PASS_INIT(*run.m));
  EXPECT_EQ(w.IFP, 1);  // 0.1 and 0.15 Hz are as near: the lower wins
  EXPECT_FLOAT_EQ(w.TP, 8.0f);
  w.FP = 0.1f;
  ASSERT_TRUE(WAVE_PASS_INIT(*run.m));
  EXPECT_NEAR(w.XL0, 1.56 * std::pow(10.0 / 1.05, 2.0), 1e-3);  // 141.50 m
  EXPECT_TRUE(run.said(" TS(=TP/1.05)   9.5238")) << run.screen();
  // An empty second pass without wind has nothing to solve.
  w.NPASS = 2;
  w.Hs = 0.0f;
  w.WSPD = 0.0f;
  w.H13.fill(3.0f);
  EXPECT_FALSE(WAVE_PASS_INIT(*run.m));
  EXPECT_FLOAT_EQ(w.H13(2, 2), 0.0f);
}

TEST(WaveSpectrum, a_wind_sea_of_fifty_wide_bins_gets_no_fifty_first) {
  // Bins 3 Hz wide are not grouped; the tail bin of the wind sea has no room.
  WaveDir d;
  WaveRun run(d);
  spectrum_block(run, 50, 1.0f, 3.0f, 5);
  GLOBAL& w = run.w;
  w.DSFD(10, 3) = 1.0f;
  w.Hs = static_cast<float>(height_of_densities(w));
  w.WSPD = 5.0f;
  WAVE_SPECTRUM_PREPARE(*run.m);
  EXPECT_EQ(w.NF, WAVE_MAX_BINS);
  EXPECT_NEAR(energy_sum(w), (w.Hs / 4.0) * (w.Hs / 4.0), 1e-6 * energy_sum(w));
}
