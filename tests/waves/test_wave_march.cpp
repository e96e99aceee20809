// The march of a spectrum over the working grid with a stand-in row solver: the step
// control, the interpolated rows, the limiters, the height with its depth limit and
// breaking flag, the wave parameters, the incident height, the row report and the
// set-up, and the point spectra in the four orientations of the grid.
#include <cmath>
#include <limits>

#include "waves/wave_lib.h"
#include "waves/wave_march_fixtures.h"
#include "waves/wave_orient.h"

using namespace wave_test;

namespace {

float flat30(int, int) { return 30.0f; }

// Energy of cell j of the row, summed over its bins.
float cell_energy(const GLOBAL& w, int j) {
  float e = 0.0f;
  for (int d = 1; d <= w.ND; ++d)
    for (int f = 1; f <= w.NF; ++f) e += w.SI(j, f, d);
  return e;
}

// Every cell of the row holds energy e, spread evenly over its bins.
void row_energy(GLOBAL& w, const std::function<float(int j)>& e) {
  for (int j = 1; j <= w.NJ; ++j) {
    w.SJ(j) = e(j);
    for (int d = 1; d <= w.ND; ++d)
      for (int f = 1; f <= w.NF; ++f) w.SI(j, f, d) = e(j) / static_cast<float>(w.ND * w.NF);
  }
}

float energy_of(float h) { return (h / 4.0f) * (h / 4.0f); }

}  // namespace

// ---------------------------------------------------------------------------------
// Step control

TEST(WaveMarch, the_step_control_takes_deep_rows_at_once_and_single_rows_where_the_waves_meet_the_bed) {
  struct C {
    const char* what;
    int P;
    std::function<void(GLOBAL&)> set;
    int s;       // length of the next step
    float dx;    // its march distance
    int isrow;
  };
  // Rows 3..42 are 30 m deep everywhere, the rest 10 m; rows 5 m apart.
  const std::vector<C> cases = {
      {"40 deep rows ahead without wind", 1, [](GLOBAL&) {}, 41, 205.0f, 0},
      {"the 250 m limit with 60 m rows", 1, [](GLOBAL& w) { w.DVARX.fill(60.0f); }, 4, 240.0f, 0},
      {"a single row longer than 250 m", 1, [](GLOBAL& w) { w.DVARX.fill(300.0f); }, 1, 300.0f, 0},
      {"at most ten rows under wind", 1, [](GLOBAL& w) { w.WSPD = 5.0f; }, 10, 50.0f, 0},
      {"strong wind: three rows", 21, [](GLOBAL& w) { w.WSPD = 12.0f; }, 3, 15.0f, 0},
      {"strong wind over 25 m: two rows even without deep rows ahead", 45,
       [](GLOBAL& w) {
         w.WSPD = 12.0f;
         w.DEPS(45) = 25.0f;
       },
       2, 10.0f, 0},
      {"strong wind over 15 m: one row", 21,
       [](GLOBAL& w) {
         w.WSPD = 12.0f;
         w.DEPS(21) = 15.0f;
       },
       1, 5.0f, 0},
      {"strong wind near the sea boundary: one row", 5, [](GLOBAL& w) { w.WSPD = 12.0f; }, 1, 5.0f, 0},
      {"a structure in row 9 ends the step before it", 1, [](GLOBAL& w) { w.ISTRROW = 8; }, 6, 30.0f, 0},
      {"a dry interior cell of the solved row", 1, [](GLOBAL& w) { w.D1(1, 3) = 0.0f; }, 1, 5.0f, 1},
      {"a breaking interior cell of the solved row", 1, [](GLOBAL& w) { w.IBR(1, 4) = 1; }, 1, 5.0f, 1},
      {"a dry edge cell does not count", 1, [](GLOBAL& w) { w.D1(1, 1) = 0.0f; }, 41, 205.0f, 0},
      {"a blocked dry cell does not count", 1,
       [](GLOBAL& w) {
         w.D1(1, 3) = 0.0f;
         w.IJB(1, 3) = -1;
       },
       41, 205.0f, 0},
      {"a blocked cell ahead ends the deep rows", 1, [](GLOBAL& w) { w.IJB(10, 3) = -1; }, 8, 40.0f, 0},
      {"once single rows, always single rows", 1, [](GLOBAL& w) { w.isrow = 1; }, 1, 5.0f, 1},
      {"strong wind at the grid's end", 59,
       [](GLOBAL& w) {
         w.WSPD = 12.0f;
         w.DEPS(59) = 25.0f;
       },
       1, 5.0f, 0},
  };
  for (const C& c : cases) {
    WaveDir d;
    WaveRun run(d);
    march_grid(run, 60, 5, [](int i, int) { return i >= 3 && i <= 42 ? 30.0f : 10.0f; }, 5.0f);
    GLOBAL& w = run.w;
    one_bin_sea(run, 1.0f, 0.1f);
    w.DEPS.fill(40.0f);
    w.H13.fill(1.0f);
    c.set(w);
    int P = c.P, s = 0;
    ASSERT_TRUE(WAVE_STEP_CONTROL(*run.m, P, s, 3)) << c.what;
    EXPECT_EQ(s, c.s) << c.what;
    EXPECT_EQ(P, c.P + c.s) << c.what;
    EXPECT_FLOAT_EQ(w.DXSTEP, c.dx) << c.what;
    EXPECT_EQ(w.isrow, c.isrow) << c.what;
  }
}

TEST(WaveMarch, the_march_ends_at_the_last_row_or_where_the_waves_have_died_beyond_the_middle) {
  struct C {
    int P;
    float h;
    bool goes_on;
  };
  for (const C& c : std::vector<C>{{20, 1.0f, false}, {10, 0.0f, false}, {9, 0.0f, true}, {10, 1.0f, true}}) {
    WaveDir d;
    WaveRun run(d);
    march_grid(run, 20, 5, flat30);
    one_bin_sea(run, 1.0f, 0.1f);
    run.w.H13.fill(c.h);
    int P = c.P, s = 1;
    EXPECT_EQ(WAVE_STEP_CONTROL(*run.m, P, s, 2), c.goes_on) << c.P << " " << c.h;
  }
}

TEST(WaveMarch, rows_inside_a_step_of_three_receive_a_third_and_two_thirds_of_the_change) {
  WaveDir d;
  WaveRun run(d);
  // 30 m everywhere and 80 m rows: every step after the first takes three rows.
  march_grid(run, 13, 5, flat30, 80.0f);
  one_bin_sea(run, 0.5f, 0.1f);
  StandIn calc;
  const float e0 = energy_of(0.5f);
  calc.energy = [&](GLOBAL& w, int i) {
    row_energy(w, [&](int) { return e0 * (1.0f + 0.1f * static_cast<float>(i)); });
  };
  WAVE_MARCH(*run.m, run.w.I0, calc.solver());
  EXPECT_EQ(calc.rows, (std::vector<int>{1, 4, 7, 10, 13}));
  const GLOBAL& w = run.w;
  auto e = [&](int i) { return e0 * (1.0f + 0.1f * static_cast<float>(i)); };
  for (int r = 1; r <= 13; ++r) {
    const int solved = 1 + 3 * ((r + 1) / 3), before = solved - 3;
    const float expect = r == 1 || r == solved ? e(r) : e(before) + (e(solved) - e(before)) * static_cast<float>(r - before) / 3.0f;
    EXPECT_NEAR(w.H13(r, 3), 4.0f * std::sqrt(expect), 1e-5f) << r;
  }
}

// ---------------------------------------------------------------------------------
// Limiters

TEST(WaveMarch, the_limiters_hold_the_growth_of_a_new_row) {
  struct C {
    const char* what;
    float wspd;
    int i, s;
    float prev;        // height of the previous row (H13 of row i - 1)
    bool prev_dry;     // the previous row's cell is dry
    float hsg;         // incident height
    float now;         // height of the new row
    float expect;      // ... afterwards
  };
  const float r2 = std::sqrt(2.0f);
  const std::vector<C> cases = {
      {"wind: a jump from 1.0 to 2.0 m ends at sqrt 2", 5.0f, 3, 1, 1.0f, false, 1.0f, 2.0f, r2},
      {"wind: a jump to 1.4 m is left alone", 5.0f, 3, 1, 1.0f, false, 1.0f, 1.4f, 1.4f},
      {"wind: behind a dry cell the previous height counts as 0.5 m", 5.0f, 3, 1, 0.0f, true, 1.0f, 1.0f, 0.5f * r2},
      {"no wind: a jump from 1.0 to 1.2 m ends at sqrt 1.32", 0.0f, 3, 1, 1.0f, false, 1.0f, 1.2f, std::sqrt(1.32f)},
      {"no wind: heights below 0.5 m are left alone", 0.0f, 3, 1, 0.4f, false, 1.0f, 0.48f, 0.48f},
      {"multi-row steps are never capped", 0.0f, 3, 2, 1.0f, false, 1.0f, 2.0f, 2.0f},
      {"wind at the sea boundary: held to the incident height", 5.0f, 1, 1, 0.0f, false, 1.0f, 1.5f, 1.0f},
      {"wind at the sea boundary without incident height: no energy left", 5.0f, 1, 1, 0.0f, false, 0.0f, 1.5f, 0.0f},
  };
  for (const C& c : cases) {
    WaveDir d;
    WaveRun run(d);
    march_grid(run, 6, 5, [](int, int) { return 5.0f; });
    GLOBAL& w = run.w;
    one_bin_sea(run, 1.0f, 0.1f);
    w.WK2.fill(0.05f);
    w.WSPD = c.wspd;
    w.H13.fill(c.prev);
    if (c.prev_dry) w.D1(c.i - 1, 3) = 0.0f;
    w.HSG.fill(c.hsg);
    row_energy(w, [&](int) { return energy_of(c.now); });
    WAVE_ROW_LIMITERS(*run.m, c.i, c.s);
    EXPECT_NEAR(4.0f * std::sqrt(w.SJ(3)), c.expect, 1e-5f) << c.what;
    EXPECT_NEAR(cell_energy(w, 3), w.SJ(3), 1e-7f) << c.what << ": the spectrum follows the energy";
    EXPECT_TRUE(std::isfinite(w.SJ(3))) << c.what;
  }
}

TEST(WaveMarch, the_lateral_limiter_of_a_second_pass_holds_growth_from_cell_to_cell) {
  WaveDir d;
  WaveRun run(d);
  march_grid(run, 4, 9, [](int, int) { return 5.0f; });
  GLOBAL& w = run.w;
  one_bin_sea(run, 1.0f, 0.1f);
  w.WK2.fill(0.05f);
  w.NPASS = 2;
  w.WSPD = 30.0f;
  w.WDIR = w.halfpi;  // growth factor 1.02 + 0.001 x 30 = 1.05
  w.DBIG.fill(w.halfpi);
  w.H13.fill(10.0f);  // no growth cap
  row_energy(w, [](int j) { return 0.01f * std::pow(2.0f, static_cast<float>(j - 1)); });
  WAVE_ROW_LIMITERS(*run.m, 3, 1);
  for (int j = 1; j <= 9; ++j)
    EXPECT_NEAR(w.SJ(j), 0.01f * std::pow(1.05f, static_cast<float>(j - 1)), 1e-6f) << j;

  // A wet cell of 0.5 m behind a dry one holds at most 0.4 times its depth.
  w.NPASS = 2;
  w.DBIG.fill(0.0f);
  w.D1(2, 5) = 0.0f;
  w.D1(3, 5) = 0.5f;
  row_energy(w, [](int) { return 0.01f; });
  WAVE_ROW_LIMITERS(*run.m, 3, 1);
  EXPECT_NEAR(w.SJ(5), 0.0025f, 1e-7f);
  EXPECT_NEAR(cell_energy(w, 5), 0.0025f, 1e-7f);

  // In a single pass nothing of this is done.
  w.NPASS = 0;
  w.DBIG.fill(w.halfpi);
  row_energy(w, [](int j) { return 0.01f * std::pow(2.0f, static_cast<float>(j - 1)); });
  WAVE_ROW_LIMITERS(*run.m, 3, 1);
  EXPECT_FLOAT_EQ(w.SJ(9), 2.56f);
}

TEST(WaveMarch, the_first_cell_follows_the_second_where_their_wave_numbers_part) {
  struct C {
    float k1, k2;
    bool follows;
  };
  for (const C& c : std::vector<C>{{0.10f, 0.10f, false}, {0.104f, 0.10f, false}, {0.11f, 0.10f, true},
                                   {0.05f, 0.0f, true}, {0.0f, 0.0f, false}}) {
    WaveDir d;
    WaveRun run(d);
    march_grid(run, 4, 5, [](int, int) { return 5.0f; });
    GLOBAL& w = run.w;
    one_bin_sea(run, 1.0f, 0.1f);
    row_energy(w, [](int j) { return 0.01f * static_cast<float>(j); });
    for (int dd = 1; dd <= w.ND; ++dd) {
      w.WK2(1, 1, dd) = c.k1;
      w.WK2(2, 1, dd) = c.k2;
    }
    WAVE_ROW_LIMITERS(*run.m, 2, 2);
    EXPECT_FLOAT_EQ(w.SJ(1), c.follows ? 0.02f : 0.01f) << c.k1 << " " << c.k2;
    EXPECT_FLOAT_EQ(w.WK2(1, 1, 3), c.follows ? c.k2 : c.k1);
  }
}

TEST(WaveMarch, an_edge_cell_beside_blocked_cells_takes_its_wet_neighbour) {
  WaveDir d;
  WaveRun run(d);
  march_grid(run, 4, 12, [](int, int) { return 5.0f; });
  GLOBAL& w = run.w;
  one_bin_sea(run, 1.0f, 0.1f);
  w.WK2.fill(0.05f);
  w.IBLOCK = 1;
  for (int j : {4, 6, 8}) w.IJB(3, j) = 2;
  w.IJB(3, 5) = 0;  // dry beside cells 4 and 6
  w.IJB(3, 7) = 0;  // ... and 6 and 8: cell 6 has dry cells on both sides
  row_energy(w, [](int j) { return 0.001f * static_cast<float>(j); });
  WAVE_ROW_LIMITERS(*run.m, 3, 1);
  EXPECT_FLOAT_EQ(w.SJ(6), 0.007f);  // from j + 1, the later copy
  EXPECT_FLOAT_EQ(w.SJ(8), 0.009f);
  EXPECT_FLOAT_EQ(w.SJ(4), 0.004f);  // the four cells at each end are never treated
}

// ---------------------------------------------------------------------------------
// Height, depth limit and breaking

TEST(WaveMarch, the_depth_limited_height_is_the_miche_limit_in_deep_water_and_a_share_of_the_depth_in_shallow) {
  // Deep water: Hmax -> 0.88 / k = 0.14 L.
  float h = 0.0f;
  WAVE_HMAX(100.0f, 0.0f, 0.2f, h);
  EXPECT_NEAR(h, 0.88f / 0.2f, 1e-4f);
  // Shallow water: tanh x -> x, so Hmax -> gamma h with gamma 0.64.
  WAVE_HMAX(0.1f, 0.0f, 0.01f, h);
  EXPECT_NEAR(h / 0.1f, 0.64f, 1e-4f);
  // No wave number: no height.
  WAVE_HMAX(2.0f, 0.0f, 0.0f, h);
  EXPECT_FLOAT_EQ(h, 0.0f);
}

TEST(WaveMarch, a_cell_that_reaches_its_depth_limit_breaks_with_sqrt2_times_the_limit) {
  WaveDir d;
  WaveRun run(d);
  march_grid(run, 4, 9, [](int, int) { return 1.0f; });
  GLOBAL& w = run.w;
  one_bin_sea(run, 1.0f, 0.1f);
  const float k = 0.3f;
  w.WK2.fill(k);
  // The limit of 1 m water with k h = 0.3: gamma = max(0.64, 0.29 + 0.228) = 0.64.
  const float hmax = 0.88f / k * std::tanh(0.64f * 0.3f / 0.88f);
  // Cell 3 above 1.01 x the limit, cell 5 just below it.
  row_energy(w, [&](int j) {
    const float hrms = j == 3 ? 1.05f * hmax : j == 5 ? 1.005f * hmax : 0.5f * hmax;
    return energy_of(1.4142135f * hrms);
  });
  const float sj3 = w.SJ(3);
  WAVE_ROW_HEIGHT(*run.m, 2);
  EXPECT_NEAR(w.H13(2, 3), std::sqrt(2.0f) * hmax, 1e-5f);
  EXPECT_EQ(w.IBR(2, 3), 1);
  EXPECT_NEAR(cell_energy(w, 3), energy_of(std::sqrt(2.0f) * hmax), 1e-7f);
  EXPECT_FLOAT_EQ(w.SJ(3), sj3);  // SJ keeps the unlimited energy
  EXPECT_NEAR(w.H13(2, 5), std::sqrt(2.0f) * 1.005f * hmax, 1e-5f);
  EXPECT_EQ(w.IBR(2, 5), 0);
  EXPECT_EQ(w.HSB(3), w.H13(2, 3));
  // No limit on the sea boundary.
  row_energy(w, [&](int) { return energy_of(3.0f * hmax); });
  WAVE_ROW_HEIGHT(*run.m, 1);
  EXPECT_NEAR(w.H13(1, 3), 3.0f * hmax, 1e-5f);
  EXPECT_EQ(w.IBR(1, 3), 0);
}

TEST(WaveMarch, cells_near_dry_land_in_this_row_or_the_next_three_break) {
  struct C {
    const char* what;
    int di, dj;       // the dry cell relative to cell (3, 5)
    bool blocked;
    float h;          // height of the cell
    bool breaks;
  };
  // Cells 10 m apart: beyond the direct and diagonal neighbours a dry cell at distance
  // r counts when 10 H^2 >= r^2.
  const std::vector<C> cases = {
      {"beside it in the row", 0, 1, false, 0.1f, true},
      {"diagonally in the next row", 1, -1, false, 0.1f, true},
      {"in the row before", -1, 0, false, 5.0f, false},
      {"blocked beside it", 0, 1, true, 0.1f, false},
      {"two rows on, within reach", 2, 0, false, std::sqrt(41.0f), true},
      {"two rows on, out of reach", 2, 0, false, std::sqrt(39.0f), false},
      {"three cells across, within reach", 0, 3, false, std::sqrt(91.0f), true},
      {"three cells across, out of reach", 0, 3, false, std::sqrt(89.0f), false},
  };
  for (const C& c : cases) {
    WaveDir d;
    WaveRun run(d);
    march_grid(run, 8, 9, [](int, int) { return 30.0f; });
    GLOBAL& w = run.w;
    one_bin_sea(run, 1.0f, 0.1f);
    w.WK2.fill(0.001f);  // no depth limit
    w.D1(3 + c.di, 5 + c.dj) = 0.0f;
    if (c.blocked) w.IJB(3 + c.di, 5 + c.dj) = -1;
    row_energy(w, [&](int) { return energy_of(c.h); });
    WAVE_ROW_HEIGHT(*run.m, 3);
    EXPECT_EQ(w.IBR(3, 5), c.breaks ? 1 : 0) << c.what;
  }
}

TEST(WaveMarch, waves_carried_onto_a_beach_are_held_to_their_depth_limit_and_break_at_the_shoreline) {
  WaveDir d;
  WaveRun run(d);
  // A 1:30 beach, rows 3 m apart: 3 m deep at the sea boundary, dry from row 31 on.
  const int ni = 40, nj = 7;
  march_grid(run, ni, nj, [](int i, int) { return 3.0f - 0.1f * static_cast<float>(i - 1); }, 3.0f);
  GLOBAL& w = run.w;
  one_bin_sea(run, 3.0f, 0.1f);
  StandIn calc;
  WAVE_MARCH(*run.m, w.I0, calc.solver());
  int breaking = 0;
  for (int i = 2; i <= ni; ++i)
    for (int j = 1; j <= nj; ++j) {
      const double h = w.D1(i, j);
      if (h < 0.01) {
        EXPECT_EQ(w.H13(i, j), 0.0f) << i;
        continue;
      }
      const double k = linear_k(0.1, h), gamma = std::max(0.64, 0.29 + 0.76 * k * h);
      const double hmax = 0.88 / k * std::tanh(gamma * k * h / 0.88);
      // The rule limits heights whose rms height reaches 1.01 times the limit.
      EXPECT_LE(w.H13(i, j), 1.01 * std::sqrt(2.0) * hmax * (1.0 + 1e-5)) << i << "," << j;
      if (w.IBR(i, j) == 1) ++breaking;
      // The last wet row lies beside the dry beach.
      if (w.D1(i + 1, j) < 0.01f) {
        EXPECT_EQ(w.IBR(i, j), 1) << i << "," << j;
      }
    }
  EXPECT_GT(breaking, 0);
  // The incident 3 m is too high for 2.9 m of water at 10 s: row 2 is already limited.
  EXPECT_EQ(w.IBR(2, 4), 1);
}

// ---------------------------------------------------------------------------------
// Wave parameters

namespace {

// A cell of a row with the given energy in each (frequency, direction) bin.
struct Bin {
  int f, d;
  float e;
};

void cell_bins(GLOBAL& w, int j, const std::vector<Bin>& bins) {
  for (int d = 1; d <= w.ND; ++d)
    for (int f = 1; f <= w.NF; ++f) w.SI(j, f, d) = 0.0f;
  for (const Bin& b : bins) w.SI(j, b.f, b.d) = b.e;
}

void frequencies(GLOBAL& w, const std::vector<float>& f) {
  w.NF = static_cast<int>(f.size());
  for (int k = 1; k <= w.NF; ++k) w.FCN(k) = f[static_cast<std::size_t>(k - 1)];
  WAVE_BIN_WIDTHS(w);
}

}  // namespace

TEST(WaveMarch, the_peak_is_the_highest_of_equal_maxima_and_never_below_0_04_hz) {
  MarchRun mc(4, 5, flat30);
  GLOBAL& w = mc.w;
  frequencies(w, {0.03f, 0.05f, 0.08f, 0.10f, 0.12f});
  cell_bins(w, 1, {{2, 3, 0.2f}, {4, 3, 0.2f}});  // a tie: 0.10 Hz is the peak
  cell_bins(w, 2, {{1, 3, 0.5f}});                // all below 0.04 Hz
  cell_bins(w, 3, {});                            // no energy
  w.WDIR = 0.3f;
  WAVE_ROW_PARAMETERS(mc.m, 2);
  EXPECT_FLOAT_EQ(w.FJF(1), 0.10f);
  EXPECT_FLOAT_EQ(w.T13(2, 1), 10.0f);
  EXPECT_FLOAT_EQ(w.FJF(2), 0.12f);
  EXPECT_FLOAT_EQ(w.FJF(3), 0.12f);
  EXPECT_FLOAT_EQ(w.T13(2, 3), 1.0f / 0.12f);
  EXPECT_FLOAT_EQ(w.DMN(2, 3), 0.0f);
  EXPECT_FLOAT_EQ(w.DBIG(3), 0.3f);
  // Mean direction of a single bin is its direction, in degrees.
  EXPECT_NEAR(w.DMN(2, 1), w.DCM(3) / w.rad, 1e-4f);
}

TEST(WaveMarch, swell_and_sea_split_at_the_bin_above_0_09_hz_or_next_to_a_low_peak) {
  struct C {
    const char* what;
    std::vector<float> freqs;
    std::vector<Bin> bins;
    float swell, sea;  // heights 4 sqrt(m0) of the parts
  };
  const std::vector<C> cases = {
      {"a peak above 0.09 Hz: the 0.10 Hz bin is swell", {0.05f, 0.08f, 0.10f, 0.12f},
       {{1, 3, 0.01f}, {3, 3, 0.04f}, {4, 3, 0.02f}}, 4.0f * std::sqrt(0.05f), 4.0f * std::sqrt(0.02f)},
      {"the lowest bin above 0.09 Hz: everything is sea", {0.10f, 0.12f, 0.14f}, {{1, 3, 0.04f}, {2, 3, 0.01f}},
       0.0f, 4.0f * std::sqrt(0.05f)},
      {"a peak at 0.085 Hz takes the 0.105 Hz bin into the swell", {0.06f, 0.085f, 0.105f, 0.13f},
       {{2, 3, 0.04f}, {3, 3, 0.01f}, {4, 3, 0.02f}}, 4.0f * std::sqrt(0.05f), 4.0f * std::sqrt(0.02f)},
  };
  for (const C& c : cases) {
    MarchRun mc(4, 5, flat30);
    GLOBAL& w = mc.w;
    w.iwet = -1;
    frequencies(w, c.freqs);
    cell_bins(w, 2, c.bins);
    cell_bins(w, 3, {});
    WAVE_ROW_PARAMETERS(mc.m, 2);
    EXPECT_NEAR(w.SW13(2, 2), c.swell, 1e-5f) << c.what;
    EXPECT_NEAR(w.SA13(2, 2), c.sea, 1e-5f) << c.what;
    // An empty cell: no heights, the fallback periods 10 s and 1 s.
    EXPECT_FLOAT_EQ(w.SW13(2, 3), 0.0f);
    EXPECT_FLOAT_EQ(w.TW13(2, 3), 10.0f);
    EXPECT_FLOAT_EQ(w.TA13(2, 3), 1.0f);
  }
}

TEST(WaveMarch, the_second_pass_merges_its_swell_with_the_first_pass_turned_half_a_circle) {
  MarchRun mc(4, 5, flat30);
  GLOBAL& w = mc.w;
  w.iwet = -1;
  w.NPASS = 2;
  frequencies(w, {0.06f, 0.08f, 0.14f});
  // Second pass: swell energy 16 m0 = 3 along the working +i axis (bin 3 of 5 at 0).
  cell_bins(w, 2, {{1, 3, 3.0f / 16.0f}});
  // First pass: swell of height 1 (energy 1) at 90 degrees, period 12 s.
  w.SW13(2, 2) = 1.0f;
  w.DW13(2, 2) = 90.0f;
  w.TW13(2, 2) = 12.0f;
  WAVE_ROW_PARAMETERS(mc.m, 2);
  EXPECT_NEAR(w.DW13(2, 2), std::atan2(-1.0, 3.0) * 180.0 / 3.14159265358979, 1e-3);
  EXPECT_NEAR(w.SW13(2, 2), 2.0f, 1e-5f);
  // Periods weighted by energies: (3 x 1/0.06 + 1 x 12) / (3 + 0.01 + 1).
  EXPECT_NEAR(w.TW13(2, 2), (3.0f / 0.06f + 12.0f) / 4.01f, 1e-3f);
}

TEST(WaveMarch, the_period_of_a_weak_sea_under_wind_is_capped_by_its_height) {
  MarchRun mc(4, 5, flat30, 0.2f);
  GLOBAL& w = mc.w;
  w.WSPD = 5.0f;
  frequencies(w, {0.1f, 0.3f, 0.5f});  // shortest period 2 s
  cell_bins(w, 2, {{1, 3, energy_of(0.16f)}});
  w.H13(2, 2) = 0.16f;
  WAVE_ROW_PARAMETERS(mc.m, 2);
  // cap = max(1, 0.5 (sqrt(0.16 / 0.04) + 2)) = 2 s.
  EXPECT_FLOAT_EQ(w.T13(2, 2), 2.0f);
  EXPECT_FLOAT_EQ(w.FJF(2), 0.5f);
  // Not once a floating breakwater has been met.
  w.IFLOAT = 1;
  WAVE_ROW_PARAMETERS(mc.m, 2);
  EXPECT_FLOAT_EQ(w.T13(2, 2), 10.0f);
}

TEST(WaveMarch, the_spectrum_at_a_backward_reflection_cell_is_kept_for_its_first_entry) {
  MarchRun mc(4, 5, flat30);
  GLOBAL& w = mc.w;
  w.ibref = 1;
  w.NKCR = 3;
  w.KCR(1, 1) = 3, w.KCR(2, 1) = 4;
  w.KCR(1, 2) = 2, w.KCR(2, 2) = 2;
  w.KCR(1, 3) = 2, w.KCR(2, 3) = 2;  // the same cell again
  WAVE_BACKWARD_MAP(w);
  cell_bins(w, 2, {{1, 2, 0.25f}});
  WAVE_ROW_PARAMETERS(mc.m, 2);
  EXPECT_FLOAT_EQ(w.SR(2, 1, 2), 0.25f);
  EXPECT_FLOAT_EQ(w.SR(3, 1, 2), 0.0f);
  EXPECT_FLOAT_EQ(w.SR(1, 1, 2), 0.0f);
}

// ---------------------------------------------------------------------------------
// Incident height

TEST(WaveMarch, the_incident_height_is_lowered_in_shallow_water_and_smoothed_along_the_row) {
  MarchRun mc(4, 7, flat30);
  GLOBAL& w = mc.w;
  // Cell 3 at 1 m between 0.3 m cells; cell 6 at 2 m between 3 m (left) and 1 m (right).
  const float depth[8] = {0, 3.0f, 0.3f, 1.0f, 0.3f, 3.0f, 2.0f, 1.0f};
  for (int j = 1; j <= 7; ++j) w.D1(2, j) = depth[j];
  for (int j = 1; j <= 7; ++j) w.HSG(j) = static_cast<float>(j);
  WAVE_ROW_INCIDENT(mc.m, 2);
  EXPECT_FLOAT_EQ(w.HSGG(3), 0.0f);
  // Cell 6 at 2 m: left 3 m, right 1 m: (HSG(6) + HSG(7)) / 2 / (5 / 4.5).
  EXPECT_FLOAT_EQ(w.HSGG(6), (6.0f + 7.0f) * 0.5f / (5.0f / 4.5f));
  EXPECT_FLOAT_EQ(w.HSGG(5), 5.0f);                    // deeper than 2.5 m: kept
  EXPECT_FLOAT_EQ(w.HSGG(7), 6.0f / (5.0f / 3.5f));    // the last cell takes its inner neighbour
  EXPECT_FLOAT_EQ(w.HSG(4), (w.HSGG(3) + w.HSGG(4) + w.HSGG(5)) / 3.0f);
  EXPECT_FLOAT_EQ(w.HSG(1), 0.5f * (w.HSGG(1) + w.HSGG(2)));
}

// ---------------------------------------------------------------------------------
// Row report and set-up

TEST(WaveMarch, each_row_reports_its_column_and_mean_height_and_every_tenth_row_also_in_the_diagnostic_file) {
  WaveDir d;
  WaveRun run(d);
  march_grid(run, 12, 5, [](int, int j) { return j == 5 ? 0.0f : 5.0f; });
  GLOBAL& w = run.w;
  one_bin_sea(run, 0.5f, 0.1f);
  StandIn calc;
  WAVE_MARCH(*run.m, w.I0, calc.solver());
  std::string expect;
  for (int i = 1; i <= 12; ++i) expect += "Column " + std::to_string(i) + "\nAverage wave height =     0.5000\n";
  EXPECT_NE(run.screen().find(expect), std::string::npos) << run.screen();
  EXPECT_NE(run.cap.diag_file().find("Column 10\nAverage wave height =     0.5000\n"), std::string::npos);
  EXPECT_EQ(run.cap.diag_file().find("Column 9\n"), std::string::npos);

  // The second pass reports the seaward height; a row of dry cells reports 0.
  WaveDir d2;
  WaveRun run2(d2);
  march_grid(run2, 3, 5, [](int i, int) { return i == 3 ? 0.0f : 5.0f; });
  one_bin_sea(run2, 0.25f, 0.1f);
  run2.w.NPASS = 2;
  StandIn calc2;
  WAVE_MARCH(*run2.m, run2.w.I0, calc2.solver());
  EXPECT_NE(run2.screen().find("Column 2\nSeaward wave height =     0.2500\nColumn 3\nSeaward wave height =     0.0000\n"),
            std::string::npos)
      << run2.screen();
}

TEST(WaveMarch, the_set_up_of_a_row_follows_the_stresses_within_its_bounds) {
  struct C {
    const char* what;
    float h_prev, h;      // depths of rows i - 1 and i
    float eta_prev;       // set-up of row i - 1
    float dsxx;           // rise of Sxx from row i - 1 to row i
    int ibr;
    bool dry_ahead;       // row i + 1 dry
    float step;           // set-up of row i before the smoothing
  };
  const std::vector<C> cases = {
      {"a rise of 10 at 2 m: 1 mm per row at most", 2.0f, 2.0f, 0.0f, 10.0f, 0, false, -0.001f},
      {"a small fall of the stress", 2.0f, 2.0f, 0.0f, -0.0005f, 0, false, 0.00025f},
      {"breaking from 1.0 to 0.5 m: a fifth of the depth drop", 1.0f, 0.5f, 0.02f, 0.0f, 1, false, 0.12f},
      {"breaking into deeper water: never below 0", 0.5f, 1.0f, 0.02f, 0.0f, 1, false, 0.0f},
      {"at 3 m at most 1 cm", 3.0f, 3.0f, 0.021f, -5.0f, 0, false, 0.01f},
      {"in front of a dry row", 2.0f, 2.0f, 0.04f, 0.0f, 0, true, 0.5f * (0.085f * 1.8f + 0.04f)},
  };
  for (const C& c : cases) {
    WaveDir d;
    WaveRun run(d);
    march_grid(run, 4, 7, [&](int i, int) { return i <= 1 ? c.h_prev : i == 2 ? c.h : i == 3 && c.dry_ahead ? 0.0f : 2.0f; });
    GLOBAL& w = run.w;
    one_bin_sea(run, 1.0f, 0.1f);
    w.ETA.fill(0.0f);
    for (int j = 1; j <= 7; ++j) {
      w.ETA(1, j) = c.eta_prev;
      w.SXX(1, j) = 1.0f;
      w.SXX(2, j) = 1.0f + c.dsxx;
      w.IBR(2, j) = c.ibr;
      w.H13(1, j) = 1.0f;
      w.H13(2, j) = 0.8f;
    }
    WAVE_ROW_SETUP(*run.m, 2);
    // The inner cells: the three-cell mean of equal steps, relaxed halfway to the row before.
    EXPECT_NEAR(w.ETA(2, 4), 0.5f * (c.step + c.eta_prev), 1e-6f) << c.what;
    EXPECT_FLOAT_EQ(w.ETA(2, 1), w.ETA(2, 2)) << c.what;
    EXPECT_FLOAT_EQ(w.ETA(2, 7), w.ETA(2, 6)) << c.what;
  }
}

TEST(WaveMarch, the_set_up_across_the_row_follows_the_change_of_sxy_and_the_lateral_shoreline) {
  WaveDir d;
  WaveRun run(d);
  march_grid(run, 4, 7, [](int i, int j) { return i == 2 && j == 6 ? 0.0f : 2.0f; }, 20.0f, 10.0f);
  GLOBAL& w = run.w;
  one_bin_sea(run, 1.0f, 0.1f);
  w.ETA.fill(0.0f);
  // Sxy falls across cell 3: (SXY(4) - SXY(2)) dx / dy = -0.0004 x 2, half of it counts.
  w.SXY(2, 2) = 0.0004f;
  w.SXY(2, 4) = 0.0f;
  WAVE_ROW_SETUP(*run.m, 2);
  // Before smoothing: cell 3 rises by 0.0004 / 2; cell 5 takes cell 4 (dry at j + 1); the
  // dry cell keeps 0.
  const float e3 = 0.0004f / 2.0f;
  EXPECT_NEAR(w.ETA(2, 3), 0.5f * (e3 / 3.0f), 1e-7f);
  EXPECT_FLOAT_EQ(w.ETA(2, 6), 0.0f);
}

TEST(WaveMarch, the_march_sets_up_rows_with_irs_2_and_only_computes_stresses_with_irs_1) {
  for (int irs : {1, 2}) {
    WaveDir d;
    WaveRun run(d);
    // A beach steep enough to break: the set-up rises toward the shoreline.
    march_grid(run, 20, 5, [](int i, int) { return 2.0f - 0.1f * static_cast<float>(i - 1); });
    GLOBAL& w = run.w;
    one_bin_sea(run, 1.0f, 0.1f);
    w.irs = irs;
    StandIn calc;
    WAVE_MARCH(*run.m, w.I0, calc.solver());
    float top = 0.0f;
    for (int i = 1; i <= 20; ++i) top = std::max(top, w.ETA(i, 3));
    EXPECT_GT(w.SXX(2, 3), 0.0f) << irs;
    if (irs == 1)
      EXPECT_FLOAT_EQ(top, 0.0f);
    else
      EXPECT_GT(top, 0.0f);
    // The first row takes the set-up of the second.
    EXPECT_FLOAT_EQ(w.ETA(1, 3), w.ETA(2, 3)) << irs;
  }
}

TEST(WaveMarch, radiation_stresses_and_energy_flux_of_one_bin_follow_linear_theory) {
  WaveDir d;
  WaveRun run(d);
  march_grid(run, 4, 5, [](int, int) { return 1.0f; });
  GLOBAL& w = run.w;
  one_bin_sea(run, 1.0f, 0.1f);
  row_energy(w, [](int) { return 0.0f; });
  for (int j = 1; j <= 5; ++j) w.SI(j, 1, 3) = 0.1f;  // along +i (bin 3 of 5 at 0 degrees)
  const double k = linear_k(0.1, 1.0), x = 2.0 * k, n = 0.5 * (1.0 + x / std::sinh(x));
  w.WK2.fill(static_cast<float>(k));
  SXYCALC(*run.m, 2);
  EXPECT_NEAR(w.SXX(2, 3), 9.806 * 0.1 * (2.0 * n - 0.5), 1e-5);
  EXPECT_NEAR(w.SYY(2, 3), 9.806 * 0.1 * (n - 0.5), 1e-5);
  EXPECT_NEAR(w.SXY(2, 3), 0.0f, 1e-6f);
  // The wet edge cells take the stresses of their neighbours, a dry one has none.
  for (Array2<float>* f : {&w.SXX, &w.SYY, &w.SXY}) {
    EXPECT_FLOAT_EQ((*f)(2, 1), (*f)(2, 2));
    EXPECT_FLOAT_EQ((*f)(2, 5), (*f)(2, 4));
  }
  w.D1(2, 5) = 0.0f;
  SXYCALC(*run.m, 2);
  EXPECT_FLOAT_EQ(w.SXX(2, 5), 0.0f);
  w.D1(2, 5) = 1.0f;
  SXYCALC(*run.m, 2);
  // In shallow water Sxx tends to 1.5 E g and Syy to 0.5 E g.
  EXPECT_GT(n, 0.95);
  // The energy flux is g E cg along the bin, cg = n 2 pi f / k.
  DISSIP1(*run.m, 2);
  EXPECT_NEAR(w.EX(2, 3), 9.806 * 0.1 * n * 2.0 * 3.14159265358979 * 0.1 / k, 1e-4);
  EXPECT_NEAR(w.EY(2, 3), 0.0f, 1e-5f);
  // The backward sweep adds its stresses, with the sign of Sxy reversed.
  for (int j = 1; j <= 5; ++j) {
    w.SI(j, 1, 3) = 0.0f;
    w.SI(j, 1, 2) = 0.1f;  // at -30 degrees
  }
  const float sxx = w.SXX(2, 3), sxy = w.SXY(2, 3);
  w.ibwd = 1;
  SXYCALC(*run.m, 2);
  const double c = std::cos(-3.14159265358979 / 6.0), s = std::sin(-3.14159265358979 / 6.0);
  EXPECT_NEAR(w.SXX(2, 3), sxx + 9.806 * 0.1 * ((c * c + 1.0) * n - 0.5), 1e-5);
  EXPECT_NEAR(w.SXY(2, 3), sxy - 9.806 * 0.1 * s * c * n, 1e-5);
}

// ---------------------------------------------------------------------------------
// Point spectra

TEST(WaveMarch, a_save_point_and_a_nest_point_get_the_spectrum_of_their_own_cell_in_every_orientation) {
  // The depth grid has 4 x 3 cells; the stand-in gives every working cell a spectrum
  // of its depth-grid cell (p, q).
  const int ni = 4, nj = 3;
  // Heights stay below 0.5 m, where no growth cap acts.
  auto value = [](int p, int q, int f, int dd) { return 1.0e-5f * static_cast<float>(p + 10 * q) * static_cast<float>(f + dd); };
  for (int corner = 0; corner <= 3; ++corner) {
    WaveDir d;
    WaveRun run(d);
    const WaveCell wc = WAVE_WORKING_COUNTS(corner, ni, nj);
    march_grid(run, wc.i, wc.j, [](int, int) { return 10.0f; });
    GLOBAL& w = run.w;
    w.IORIG = corner;
    one_bin_sea(run, 0.1f, 0.1f);
    frequencies(w, {0.1f, 0.12f});
    w.kout = 1;
    w.IJSP.allocate(2, 1);
    w.IJSP(1, 1) = 3;
    w.IJSP(2, 1) = 2;
    w.inest = 1;
    w.INEST.allocate(1);
    w.JNEST.allocate(1);
    w.INEST(1) = 4;
    w.JNEST(1) = 1;
    w.SOP.allocate(2, WAVE_MAX_BINS, WAVE_MAX_BINS);
    StandIn calc;
    calc.energy = [&](GLOBAL& g, int i) {
      for (int j = 1; j <= g.NJ; ++j) {
        const WaveCell c = WAVE_INPUT_CELL(corner, ni, nj, i, j);
        for (int dd = 1; dd <= g.ND; ++dd)
          for (int f = 1; f <= g.NF; ++f) g.SI(j, f, dd) = value(c.i, c.j, f, dd);
      }
    };
    WAVE_MARCH(*run.m, w.I0, calc.solver());
    for (int dd = 1; dd <= w.ND; ++dd)
      for (int f = 1; f <= w.NF; ++f) {
        EXPECT_FLOAT_EQ(w.SOP(1, f, dd), value(3, 2, f, dd) / w.DF(f) / w.DTH) << corner;
        EXPECT_FLOAT_EQ(w.SOP(2, f, dd), value(4, 1, f, dd) / w.DF(f) / w.DTH) << corner;
      }
    EXPECT_FLOAT_EQ(w.SOP(1, 3, 1), 0.0f);  // bins beyond those in use stay 0
  }
}

// ---------------------------------------------------------------------------------
// The march as a whole

TEST(WaveMarch, the_march_resets_its_fields_and_keeps_the_first_pass_copies_in_the_second_pass) {
  for (int npass : {0, 1, 2}) {
    WaveDir d;
    WaveRun run(d);
    // The waves die beyond the middle: the later rows keep their reset values.
    march_grid(run, 10, 5, [](int i, int) { return i >= 6 ? 0.0f : 5.0f; });
    GLOBAL& w = run.w;
    one_bin_sea(run, 0.5f, 0.1f);
    w.NPASS = npass;
    w.H13.fill(7.0f);
    w.DMN.fill(7.0f);
    w.H13R.fill(7.0f);
    StandIn calc;
    WAVE_MARCH(*run.m, w.I0, calc.solver());
    EXPECT_EQ(calc.rows.back(), 6) << npass;
    EXPECT_FLOAT_EQ(w.H13(8, 3), 0.0f);
    EXPECT_FLOAT_EQ(w.T13(8, 3), 10.0f);
    EXPECT_FLOAT_EQ(w.DMN(8, 3), 0.0f);
    // A first pass copies its heights; a second keeps them.
    EXPECT_FLOAT_EQ(w.H13R(2, 3), npass == 0 ? 0.0f : npass == 1 ? 0.5f : 7.0f) << npass;
  }
}
