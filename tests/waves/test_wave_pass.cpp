// The fields of a pass from their files, spectrum after spectrum: the current fields in
// file order and their start-over, the wind fields with the steering cycles passed
// over, friction, the second pass of a two-pass spectrum, and the partition fields
// turned for it.
#include <cmath>

#include "waves/wave_fixtures.h"

using namespace wave_test;

namespace {

// A field file of the 4 x 3 grid: header, then per field its index line and the rows
// q = 3 down to 1, the pair of cell (p, q) from f(n, p, q) for field n.
template <class F>
std::string vector_fields(int nfields, F f, const std::string& head = "4 3\n") {
  std::string t = head;
  for (int n = 1; n <= nfields; ++n) {
    t += std::to_string(100 + n) + ".0\n";
    for (int q = 3; q >= 1; --q) {
      for (int p = 1; p <= 4; ++p) {
        const auto [u, v] = f(n, p, q);
        t += std::to_string(u) + " " + std::to_string(v) + " ";
      }
      t += "\n";
    }
  }
  return t;
}

// The wind file open with its header read, as the start-up leaves it.
void open_wind(WaveRun& run) {
  GLOBAL& w = run.w;
  wave_open_old(w, 27, "wind.dat");
  ASSERT_TRUE(wave_in(w, 27).read(w.NIWIND, w.NJWIND));
  w.iwind = 1;
}

// The first (or only) pass of spectrum `itms` on the grid's own orientation.
void first_pass(WaveRun& run, int itms) {
  run.w.itms = itms;
  run.w.NPASS = 0;
  run.w.IORIG = 0;
  WAVE_WORKING_GRID(*run.m);
}

}  // namespace

TEST(WavePass, current_fields_follow_the_spectra_and_start_over_at_the_end_of_the_file) {
  WaveDir d;
  d.put("curr.dat", vector_fields(3, [](int n, int, int) { return std::pair<float, float>(0.1f * n, 0.0f); }));
  WaveRun run(d);
  small_grid(run, 4, 3, 3.0f);
  GLOBAL& w = run.w;
  w.CURRFILE = "curr.dat";
  w.icur = 1;
  const float expect[5] = {0.1f, 0.2f, 0.3f, 0.1f, 0.1f};
  for (int s = 1; s <= 5; ++s) {
    first_pass(run, s);
    w.U1.fill(0.0f);
    WAVE_CURRENT(*run.m);
    EXPECT_FLOAT_EQ(w.U1(2, 2), expect[s - 1]) << "spectrum " << s;
    EXPECT_EQ(w.icur, s >= 3 ? 3 : 1) << s;
  }
  // Each field's index is echoed as it is read.
  const std::string screen = run.screen();
  int echoes = 0;
  for (std::size_t at = screen.find(" Current Index ="); at != std::string::npos; at = screen.find(" Current Index =", at + 1))
    ++echoes;
  EXPECT_EQ(echoes, 5) << screen;

  // The corner velocities average the cells around each corner.
  w.icur = 1;
  WAVE_CORNER_CURRENT(*run.m);
  EXPECT_FLOAT_EQ(w.U(1, 1), 0.1f);
  EXPECT_FLOAT_EQ(w.U(3, 2), 0.1f);
  EXPECT_FLOAT_EQ(w.U(5, 4), 0.1f);
}

TEST(WavePass, a_current_file_of_another_grid_or_with_a_bad_index_stops_the_run) {
  const auto still = [](int, int, int) { return std::pair<float, float>(0, 0); };
  struct C {
    std::string file;
    std::vector<std::string> said;
  };
  const std::vector<C> cases = {
      {vector_fields(1, still, "3 4\n"), {" current field size does not match depth grid size\n", "  File: curr.dat\n"}},
      {vector_fields(1, still) + "next\n", {" Current Input Index Error\n", "  File: curr.dat\n"}},
  };
  for (const C& c : cases) {
    WaveDir d;
    d.put("curr.dat", c.file);
    WaveRun run(d);
    small_grid(run, 4, 3, 3.0f);
    run.w.CURRFILE = "curr.dat";
    run.w.icur = 1;
    first_pass(run, 1);
    EXPECT_TRUE(run.stops([&] { WAVE_CURRENT(*run.m); }));
    for (const std::string& line : c.said) EXPECT_TRUE(run.said(line)) << line << "\n" << run.screen();
  }
}

TEST(WavePass, wind_fields_follow_the_spectra_and_the_cycles_of_a_steered_run) {
  struct C {
    int fields, nwcycle;
    std::vector<int> used;  // the field of each spectrum
  };
  for (const C& c : std::vector<C>{{2, 0, {1, 2, 1}}, {3, 1, {2, 1}}}) {
    WaveDir d;
    d.put("wind.dat", vector_fields(c.fields, [](int n, int, int) { return std::pair<float, float>(3.0f * n, 4.0f * n); }));
    WaveRun run(d);
    small_grid(run, 4, 3, 3.0f);
    GLOBAL& w = run.w;
    open_wind(run);
    w.nwcycle = c.nwcycle;
    for (std::size_t s = 0; s < c.used.size(); ++s) {
      first_pass(run, static_cast<int>(s) + 1);
      w.Hs = 1.0f;
      WAVE_WIND_FIELD(*run.m);
      WAVE_WIND(*run.m);
      const float n = static_cast<float>(c.used[s]);
      EXPECT_FLOAT_EQ(w.U10(3, 2), 3.0f * n) << s;
      // The speed 5 n at every cell: the mean speed taken as sum / (2 NI NJ).
      EXPECT_NEAR(w.WSPD, 2.5f * n, 1e-5) << s;
      EXPECT_NEAR(w.WDIR, std::atan2(4.0 * n, 3.0 * n + 0.0001) * 180.0 / 3.14159265358979, 1e-3) << s;
    }
    EXPECT_TRUE(run.said(" Max internal-grid wind (m/sec, deg)=")) << run.screen();
  }
}

TEST(WavePass, wind_alone_closes_the_sea_boundary_and_a_wind_field_of_another_grid_stops_the_run) {
  WaveDir d;
  d.put("wind.dat", vector_fields(1, [](int, int, int) { return std::pair<float, float>(3.0f, 4.0f); }));
  WaveRun run(d);
  small_grid(run, 4, 3, 3.0f);
  open_wind(run);
  first_pass(run, 1);
  run.w.Hs = 0.001f;
  WAVE_WIND_FIELD(*run.m);
  WAVE_WIND(*run.m);
  for (int j = 1; j <= 3; ++j) EXPECT_FLOAT_EQ(run.w.D1(1, j), -100.0f);
  EXPECT_NEAR(run.w.DMN0, std::atan2(4.0, 3.0001), 1e-5);

  d.put("wind.dat", vector_fields(1, [](int, int, int) { return std::pair<float, float>(3.0f, 4.0f); }, "5 3\n"));
  WaveRun other(d);
  small_grid(other, 4, 3, 3.0f);
  open_wind(other);
  first_pass(other, 1);
  EXPECT_TRUE(other.stops([&] { WAVE_WIND_FIELD(*other.m); }));
  EXPECT_TRUE(other.said("ERROR: The wind field size does not match the depth grid size\n  File: wind.dat\n"))
      << other.screen();
}

TEST(WavePass, friction_is_bounded_and_turned_from_mannings_n_by_the_depth) {
  struct C {
    int ibf;
    float bf, hs, depth;
    int ibf_after;
    float expect;
  };
  const std::vector<C> cases = {
      {0, 0.0f, 1.0f, 8.0f, 0, 0.001f},
      {1, 0.03f, 1.0f, 8.0f, 1, 0.03f},
      // A high sea takes the coefficient as Manning's n: n^2 / h^(1/3).
      {1, 0.03f, 2.0f, 8.0f, 3, static_cast<float>(0.03 * 0.03 / std::pow(8.0, 0.333333))},
      {3, 0.03f, 0.5f, 0.1f, 3, static_cast<float>(0.03 * 0.03 / std::pow(0.3, 0.333333))},
  };
  for (const C& c : cases) {
    WaveDir d;
    WaveRun run(d);
    small_grid(run, 4, 3, c.depth);
    GLOBAL& w = run.w;
    w.ibf = c.ibf;
    w.bf = c.bf;
    w.Hs = c.hs;
    w.imud = 1;
    first_pass(run, 1);
    WAVE_FRICTION_MUD(*run.m);
    EXPECT_EQ(w.ibf, c.ibf_after) << c.ibf << " " << c.hs;
    EXPECT_NEAR(w.BFRIC(2, 2), c.expect, 1e-5 * c.expect) << c.ibf << " " << c.hs;
    EXPECT_FLOAT_EQ(w.BFMAX, w.BFRIC(2, 2));
    EXPECT_TRUE(run.said(" Use friction coef=")) << run.screen();
  }
  // A friction file a row short: the constant for the pass, and the file is read again
  // from its start by the next one.
  WaveDir d;
  d.put("fric.dat", "4 3\n0.05 0.05 0.05 0.05\n0.05 0.05 0.05 0.05\n");
  WaveRun run(d);
  small_grid(run, 4, 3, 3.0f);
  run.w.ibf = 1;
  run.w.bf = 0.02f;
  run.w.FRIC_FOUND = true;
  run.w.FRICFILE = "fric.dat";
  run.w.imud = 1;
  first_pass(run, 1);
  WAVE_FRICTION_MUD(*run.m);
  EXPECT_TRUE(run.said(" *** Error reading friction field data ***\n Use friction coef=")) << run.screen();
  EXPECT_FLOAT_EQ(run.w.BFRIC(1, 3), 0.02f);
  d.put("fric.dat", "4 3\n0.05 0.05 0.05 0.05\n0.05 0.05 0.05 0.05\n0.05 0.05 0.05 0.06\n");
  WAVE_FRICTION_MUD(*run.m);
  EXPECT_FLOAT_EQ(run.w.BFRIC(4, 1), 0.06f);
}

TEST(WavePass, the_second_pass_lays_the_first_passs_fields_out_on_the_turned_grid) {
  // A current and a wind that vary over the grid; the first pass's own changes (the
  // cross-shore override of a rough bed) do not reach the second.
  WaveDir d;
  const auto field = [](int, int p, int q) {
    return std::pair<float, float>(static_cast<float>(10 * p + q), static_cast<float>(100 + 10 * p + q));
  };
  d.put("curr.dat", vector_fields(1, field));
  d.put("wind.dat", vector_fields(1, field));
  WaveRun run(d);
  small_grid(run, 4, 3, 3.0f, 10.0f, 10.0f, 1);
  GLOBAL& w = run.w;
  for (int q = 1; q <= 3; ++q)
    for (int p = 1; p <= 4; ++p) w.DEP0(p, q) = 1.0f + static_cast<float>(q);  // no lateral smoothing
  w.CURRFILE = "curr.dat";
  w.icur = 1;
  w.ibf = 1;
  w.bf = 0.02f;
  w.imud = 1;
  open_wind(run);
  w.itms = 1;
  w.NPASS = 1;
  w.IORIG = 0;
  w.Hs = 1.0f;
  WAVE_WORKING_GRID(*run.m);
  WAVE_FRICTION_MUD(*run.m);
  WAVE_CURRENT(*run.m);
  WAVE_WIND_FIELD(*run.m);
  WAVE_WIND(*run.m);
  EXPECT_FLOAT_EQ(w.U1(2, 2), -122.0f);  // |v| > |u|: u = -|v| over the rough bed

  w.NPASS = 2;
  w.IORIG = 2;
  WAVE_WORKING_GRID(*run.m);
  WAVE_CURRENT(*run.m);
  WAVE_WIND(*run.m);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 3; ++j) {
      // Working cell (i, j) of the half turn is depth-grid cell (5 - i, 4 - j).
      const float u = static_cast<float>(10 * (5 - i) + 4 - j), v = 100.0f + u;
      EXPECT_FLOAT_EQ(w.U1(i, j), -u) << i << "," << j;
      EXPECT_FLOAT_EQ(w.V1(i, j), -v) << i << "," << j;
      EXPECT_FLOAT_EQ(w.U10(i, j), -u) << i << "," << j;
      EXPECT_FLOAT_EQ(w.V10(i, j), -v) << i << "," << j;
    }
}

TEST(WavePass, a_second_pass_without_wind_into_its_half_plane_has_nothing_to_solve) {
  WaveDir d;
  WaveRun run(d);
  small_grid(run, 4, 3, 3.0f, 10.0f, 10.0f, 1);
  GLOBAL& w = run.w;
  w.NPASS = 2;
  w.WDIR = 0.0f;  // radians, from the first pass: the wind blows away from the far side
  w.H13.fill(1.0f);
  EXPECT_EQ(WAVE_SECOND_PASS(*run.m), WaveStep::TO_OUTPUT);
  EXPECT_FLOAT_EQ(w.WDIR, -180.0f * w.rad);  // seen from the turned grid, in radians for the outputs
  EXPECT_EQ(w.IORIG, 2);
  EXPECT_FLOAT_EQ(w.H13(1, 1), 0.0f);
  // A wind towards the far side makes a wind-only pass.
  w.IORIG = 0;
  w.WDIR = 3.1415927f;
  EXPECT_EQ(WAVE_SECOND_PASS(*run.m), WaveStep::GO_ON);
  EXPECT_NEAR(w.WDIR, 0.0f, 1e-4);
  EXPECT_FLOAT_EQ(w.Hs, 0.0f);
}

TEST(WavePass, the_partition_fields_of_a_first_pass_are_turned_by_half_a_turn) {
  WaveDir d;
  WaveRun run(d);
  small_grid(run, 4, 3, 3.0f);
  GLOBAL& w = run.w;
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 3; ++j) {
      w.SW13(i, j) = static_cast<float>(10 * i + j);
      w.DA13(i, j) = -static_cast<float>(10 * i + j);
    }
  WAVE_PARTITION_TURN(w);
  EXPECT_FLOAT_EQ(w.SW13(1, 1), 43.0f);
  EXPECT_FLOAT_EQ(w.SW13(4, 3), 11.0f);
  EXPECT_FLOAT_EQ(w.DA13(2, 1), -33.0f);
}
