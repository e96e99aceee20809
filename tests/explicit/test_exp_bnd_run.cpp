// Open Cartesian channels run through the program under the explicit scheme: a river
// at the head and a level at the mouth against Manning's normal depth, a tide at the
// mouth of a closed channel against the implicit scheme's run of the same case, and
// every kind of water-level string: nested, tidal-database, with velocities, with an
// offset or gradient, and the cross-shore string the explicit step refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "boundaries/tdb_fixtures.h"
#include "explicit/exp_test_grids.h"
#include "output/out_lib.h"
#include "salinity/sal_fixtures.h"

namespace fs = std::filesystem;

namespace {

// A channel of nx by ny square cells of h metres along x, bed(i) at column i from the
// west, with two cell strings: 1 the west column, 2 the east column.
struct Channel {
  int nx = 1, ny = 1;
  float h = 100.0f;
  std::function<float(int)> bed;
};

struct ChannelRun {
  ProcessResult r;
  std::string diag;
  std::vector<std::vector<double>> levels, velocities, salinities;
};

// `after` follows "END_PARAMETERS"; `files` are written beside the cards.
ChannelRun run_channel(const Channel& c, const std::string& cards, const std::string& after = "",
                       const std::vector<std::pair<std::string, std::string>>& files = {},
                       const std::function<void(const fs::path&)>& prepare = {}) {
  const fs::path dir = scratch_dir("expbndrun");
  for (const auto& [name, text] : files) write_file(dir / name, text);
  if (prepare) prepare(dir);
  std::vector<std::vector<float>> rows(static_cast<std::size_t>(c.ny));
  for (auto& row : rows)
    for (int i = 1; i <= c.nx; ++i) row.push_back(-c.bed(i));
  write_file(dir / "ch.cart", cart_text(c.nx, c.ny, c.h, rows));
  std::ostringstream bid;
  bid << "2\n" << c.ny << "\n";
  for (int j = 0; j < c.ny; ++j) bid << j * c.nx + 1 << "\n";
  bid << c.ny << "\n";
  for (int j = 1; j <= c.ny; ++j) bid << j * c.nx << "\n";
  write_file(dir / "ch.bid", bid.str());
  write_file(dir / "ch.tavcards", "GRID_FILE ch.cart\nGLOBAL_SUPER_FILES ON\nWSE_OUT_TIMES_LIST 1\n"
                                  "VEL_OUT_TIMES_LIST 1\n" + cards + "END_PARAMETERS\n" + after);
  ChannelRun run;
  run.r = run_tav({"ch.tavcards"}, dir);
  run.diag = read_file(dir / "TAV_DIAG.txt");
  if (fs::exists(dir / "ch_eta.dat")) run.levels = dataset_steps(read_file(dir / "ch_eta.dat"));
  if (fs::exists(dir / "ch_vel.dat")) run.velocities = dataset_steps(read_file(dir / "ch_vel.dat"));
  if (fs::exists(dir / "ch_sal.dat")) run.salinities = dataset_steps(read_file(dir / "ch_sal.dat"));
  fs::remove_all(dir);
  return run;
}

const std::string RIVER_AT_1 = "BOUNDARY_BEGIN\nCELLSTRING ch.bid 1\nFLUX_BEGIN\nFLUX_VALUE 500.0\n"
                               "FLUX_UNITS m^3/s/boundary\nFLUX_END\nBOUNDARY_END\n";
const std::string LEVEL_0_AT_2 = "BOUNDARY_BEGIN\nCELLSTRING ch.bid 2\nWSE_BEGIN\nWSE_CONSTANT 0.0\nWSE_END\n"
                                 "BOUNDARY_END\n";
const std::string M2_AT_2 = "BOUNDARY_BEGIN\nCELLSTRING ch.bid 2\nTIDAL_CONSTITUENTS_BEGIN\nCONSTITUENT M2 0.5 0.0\n"
                            "TIDAL_CONSTITUENTS_END\nBOUNDARY_END\n";

// An initial condition file of the cell levels `eta` at rest, with the cell
// salinities `sal` when given (full-grid order).
std::string start_file(const std::vector<double>& eta, const std::vector<double>& sal = {}) {
  std::ostringstream o;
  o.precision(9);
  const std::size_t n = eta.size();
  const auto scalar = [&](const char* name, const std::vector<double>& v) {
    o << "BEGSCL\nND " << n << "\nNC " << n << "\nNAME \"" << name << "\"\nTIMEUNITS hours\nTS 0 0.0\n";
    for (double x : v) o << x << "\n";
    o << "ENDDS\n";
  };
  o << "DATASET\nOBJTYPE \"grid2d\"\n";
  scalar("Water_Elevation", eta);
  o << "BEGVEC\nND " << n << "\nNAME \"Current_Velocity\"\nTS 0 0.0\n";
  for (std::size_t p = 0; p < n; ++p) o << "0 0\n";
  o << "ENDDS\n";
  if (!sal.empty()) scalar("Salinity", sal);
  return o.str();
}

// Amplitude and phase (rad) of the fit a cos(w t) + b sin(w t) + c to the samples.
struct Harmonic {
  double amp = 0.0, phase = 0.0;
};
Harmonic fit(const std::vector<double>& t, const std::vector<double>& y, double w) {
  // Normal equations of the three-term fit.
  double A[3][4] = {};
  for (std::size_t k = 0; k < t.size(); ++k) {
    const double f[3] = {std::cos(w * t[k]), std::sin(w * t[k]), 1.0};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) A[i][j] += f[i] * f[j];
      A[i][3] += f[i] * y[k];
    }
  }
  for (int p = 0; p < 3; ++p)
    for (int i = p + 1; i < 3; ++i) {
      const double r = A[i][p] / A[p][p];
      for (int j = p; j < 4; ++j) A[i][j] -= r * A[p][j];
    }
  double x[3];
  for (int i = 2; i >= 0; --i) {
    x[i] = A[i][3];
    for (int j = i + 1; j < 3; ++j) x[i] -= A[i][j] * x[j];
    x[i] /= A[i][i];
  }
  return {std::hypot(x[0], x[1]), std::atan2(x[1], x[0])};
}

// 10 km by 200 m, bed slope 1e-4, n 0.025, 500 m^3/s: q = 2.5 m2/s and the normal
// depth of a wide channel (q n / S^0.5)^(3/5) = 6.25^0.6 = 3.003 m, the bed at the
// outlet 3.003 m below datum.
Channel normal_depth_channel() {
  Channel c;
  c.nx = 100;
  c.ny = 2;
  c.h = 100.0f;
  c.bed = [](int i) { return static_cast<float>(-3.003 + 1e-4 * (9950.0 - (i - 0.5) * 100.0)); };
  return c;
}

}  // namespace

TEST(ExpBndRun, a_river_over_a_sloping_channel_reaches_normal_depth_and_carries_its_discharge) {
  // The level at the outlet, 0, is the normal depth there, so the whole channel is at
  // normal depth once the river has filled it.
  const Channel c = normal_depth_channel();
  const ChannelRun run = run_channel(c, "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 5\nSIMULATION_DURATION 12 hrs\n"
                                        "DURATION_RAMP 1 hrs\nMANNINGS_N_CONSTANT 0.025\n"
                                        "TIME_LIST_1 1 12 12 1 hrs\n" +
                                            RIVER_AT_1 + LEVEL_0_AT_2);
  ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
  ASSERT_EQ(run.levels.size(), 1u) << run.r.out;
  ASSERT_EQ(run.velocities.size(), 1u);
  const std::vector<double>& eta = run.levels[0];
  const std::vector<double>& uv = run.velocities[0];
  ASSERT_EQ(eta.size(), 200u);
  for (int i = 1; i <= c.nx; ++i) {
    double q = 0.0;
    for (int j = 0; j < c.ny; ++j) {
      const std::size_t k = static_cast<std::size_t>(j * c.nx + i - 1);
      const double depth = eta[k] - c.bed(i);
      EXPECT_NEAR(depth, 3.003, 0.01 * 3.003) << "column " << i << " row " << j;
      q += uv[2 * k] * depth * c.h;
    }
    EXPECT_NEAR(q, 500.0, 0.005 * 500.0) << "section " << i;
  }
}

TEST(ExpBndRun, a_tide_at_the_mouth_of_a_closed_channel_reaches_the_head_as_in_the_implicit_run) {
  // 20 km by 1 km, 10 m deep, closed at the west end, M2 of 0.5 m at the east mouth,
  // n 0.02: the head's amplitude and phase over the third tide against the implicit
  // scheme's. Without friction a standing wave would give 0.5 / cos(k L) = 0.521 m in
  // phase with the mouth.
  Channel c;
  c.nx = 40;
  c.ny = 2;
  c.h = 500.0f;
  c.bed = [](int) { return -10.0f; };
  const double period = 12.4206012;  // h
  const std::string common = "SIMULATION_DURATION 37.3 hrs\nMANNINGS_N_CONSTANT 0.02\n"
                             "TIME_LIST_1 1 24.75 37.25 0.25 hrs\n" + M2_AT_2;
  const ChannelRun exp = run_channel(c, "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 10\n" + common);
  const ChannelRun imp = run_channel(c, "SOLUTION_SCHEME IMPLICIT\nHYDRO_TIMESTEP 300 sec\n" + common);
  ASSERT_EQ(exp.r.status, 0) << exp.r.out << exp.diag;
  ASSERT_EQ(imp.r.status, 0) << imp.r.out << imp.diag;
  ASSERT_EQ(exp.levels.size(), imp.levels.size());
  ASSERT_EQ(exp.levels.size(), 51u);
  const double w = 2.0 * M_PI / period;
  const auto harmonic = [&](const ChannelRun& r, std::size_t cell) {
    std::vector<double> t, y;
    for (std::size_t k = 0; k < r.levels.size(); ++k) {
      const double tk = 24.75 + 0.25 * static_cast<double>(k);
      if (tk > 24.75 + period) break;
      t.push_back(tk);
      y.push_back(r.levels[k].at(cell));
    }
    return fit(t, y, w);
  };
  const std::size_t head = 0, mouth = static_cast<std::size_t>(c.nx - 1);
  const Harmonic eh = harmonic(exp, head), ih = harmonic(imp, head);
  const Harmonic em = harmonic(exp, mouth), im = harmonic(imp, mouth);
  EXPECT_NEAR(em.amp, im.amp, 0.01) << "the mouth follows the same tide";
  EXPECT_NEAR(eh.amp, ih.amp, 0.02 * ih.amp);
  EXPECT_GT(eh.amp, em.amp) << "the tide grows towards the closed head";
  EXPECT_LT(eh.amp, 0.53);
  double dphase = std::remainder(eh.phase - ih.phase, 2.0 * M_PI);
  EXPECT_LT(std::fabs(dphase) / (2.0 * M_PI), 0.01) << "phase difference " << dphase;
}

namespace {

// The pipe of the culvert tests between full-grid cells a and b: D 1 m, invert -5 m,
// 5 m long, n 0.025.
std::string culvert_pipe(int a, int b) {
  return "STRUCT_CUL 1\n" + std::to_string(a) + " " + std::to_string(b) +
         "\nSTRUCT_CUL_DIA 1.0\nSTRUCT_CUL_INVERT -5.0\nSTRUCT_CUL_FRIC 0.025\nSTRUCT_CUL_LEN 5.0\n";
}

// Two closed basins of cells of 50 m, 2 rows, with a bed at -5 m, `west` columns at
// 0.5 m, a dry bank column at +2 m and `east` columns at 0, with their start levels in
// full-grid order.
struct Basins {
  Channel c;
  std::vector<double> eta;
};
Basins culvert_basins(int west, int east) {
  Basins b;
  b.c.nx = west + 1 + east;
  b.c.ny = 2;
  b.c.h = 50.0f;
  const int bank = west + 1;
  b.c.bed = [bank](int i) { return i == bank ? 2.0f : -5.0f; };
  for (int j = 1; j <= b.c.ny; ++j)
    for (int i = 1; i <= b.c.nx; ++i) b.eta.push_back(i < bank ? 0.5 : i == bank ? 2.0 : 0.0);
  return b;
}

}  // namespace

// Hourly rainfall records of `n` hours of `mm` millimetres each.
std::string rain_file(int n, double mm) {
  std::ostringstream o;
  for (int k = 0; k < n; ++k) o << mm * 1e-3 << " 0.0\n";
  return o.str();
}

TEST(ExpBndRun, rainfall_fills_a_closed_basin_by_its_records_an_hour_apart) {
  // Still water 2 m deep, DT 600 s, 24 h, records of 1 mm. The rain clock passes the
  // hour first at 4800 s (on entry to step 8) and then every 3600 s: records at 4800 s
  // + 3600 s k, 23 of them by 24 h, so the level at hour h >= 2 is (h - 1) mm.
  Channel c;
  c.nx = 3;
  c.ny = 2;
  c.bed = [](int) { return -2.0f; };
  const ChannelRun run =
      run_channel(c, "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 600\nSIMULATION_DURATION 24 hrs\n"
                     "TIME_LIST_1 1 1 24 1 hrs\n",
                  "RF_FILENAME rain.txt\n", {{"rain.txt", rain_file(24, 1.0)}});
  ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
  ASSERT_EQ(run.levels.size(), 24u) << run.r.out;
  for (std::size_t k = 0; k < 24; ++k) {
    const double hour = static_cast<double>(k + 1);
    const double expected = hour < 2.0 ? 0.0 : 1e-3 * (hour - 1.0);
    for (double eta : run.levels[k]) ASSERT_NEAR(eta, expected, 1e-4) << "hour " << hour;
  }
  EXPECT_NEAR(run.levels[23][0], 0.023, 1e-4);
}

TEST(ExpBndRun, a_rainfall_file_the_run_outruns_cannot_read_or_gives_a_negative_depth_stops_at_set_up) {
  Channel c;
  c.nx = 2;
  c.bed = [](int) { return -2.0f; };
  struct Case {
    std::string text, message, record;
  };
  const std::string bad = rain_file(4, 1.0) + "0.001 wet\n" + rain_file(20, 1.0);
  // Records are depths of rain and evaporation an hour: a negative one is refused with
  // its line (rain of -1 m an hour took the levels of the basin down by a metre).
  const std::string negative = "Rainfall record negative";
  // Nor does any come near 10 m an hour: evaporation of 1e30 m ran to its end with the
  // levels off, rain of 1e30 m stopped the run far on naming no file.
  const std::string beyond = "Rainfall record beyond any rain or evaporation there is";
  for (const Case& k : {Case{rain_file(22, 1.0), "The rainfall file ends before the run does", "Record 23 of the 23"},
                        Case{bad, "Rainfall record unreadable", "Record 5 of the 23"},
                        Case{rain_file(4, 1.0) + "-1.0 0.0\n" + rain_file(20, 1.0), negative, "Line 5: rain -1.0"},
                        Case{rain_file(7, 1.0) + "0.001\n-2e-3\n" + rain_file(20, 1.0), negative,
                             "Line 8: rain 1.00000005E-03 m, evaporation -2.00000009E-03 m"},
                        Case{rain_file(4, 1.0) + "1e30 0.0\n" + rain_file(20, 1.0), beyond, "Line 5: rain 1.00000002E+30"},
                        Case{rain_file(9, 1.0) + "0.0 1e30\n" + rain_file(20, 1.0), beyond, "Record 10 of the 23"}}) {
    const ChannelRun run =
        run_channel(c, "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 600\nSIMULATION_DURATION 24 hrs\n"
                       "TIME_LIST_1 1 1 24 1 hrs\n",
                    "RF_FILENAME rain.txt\n", {{"rain.txt", k.text}});
    EXPECT_NE(run.r.status, 0) << run.r.out;
    const std::string all = run.r.out + run.diag;
    EXPECT_NE(all.find(k.message), std::string::npos) << all;
    EXPECT_NE(all.find("rain.txt"), std::string::npos) << all;
    EXPECT_NE(all.find(k.record), std::string::npos) << all;
    EXPECT_EQ(all.find(" time steps\n"), std::string::npos) << "no step is taken";
  }
}

TEST(ExpBndRun, a_culvert_fills_a_closed_basin_from_a_held_level_by_its_pipe_loss) {
  // A pipe of D 1 m, invert -5 m, 5 m long, n 0.025 running full from a cell held at
  // 0.5 m to a closed 100 m x 100 m basin at 0 (a dry bank between them): K = 0.0918 +
  // 6.25 L n^2 / 0.25^1.33 = 0.2153, Q = A sqrt((0.5 - h) / K). With u = 0.5 - h the
  // basin follows du/dt = -c sqrt(u), c = A / (sqrt(K) 10^4 m2), so sqrt(u) = sqrt(0.5)
  // - c t / 2: h = 0.192 m at 30 min and 0.338 m at 1 h.
  Channel c;
  c.nx = 3;
  c.ny = 1;
  c.bed = [](int i) { return i == 2 ? 2.0f : -5.0f; };
  const ChannelRun run =
      run_channel(c, "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 5\nSIMULATION_DURATION 1 hrs\n"
                     "DURATION_RAMP 0 hrs\nTIME_LIST_1 1 0.5 1 0.5 hrs\n"
                     "BOUNDARY_BEGIN\nCELLSTRING ch.bid 1\nWSE_BEGIN\nWSE_CONSTANT 0.5\nWSE_END\nBOUNDARY_END\n",
                  culvert_pipe(1, 3));
  ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
  ASSERT_EQ(run.levels.size(), 2u) << run.r.out;
  const double a = M_PI / 4.0, k = 0.0918367 + 6.25 * 5.0 * 0.025 * 0.025 / std::pow(0.25, 1.33);
  EXPECT_NEAR(k, 0.2153, 1e-4);
  const auto basin = [&](double t) {
    const double s = std::sqrt(0.5) - a / std::sqrt(k) / 1e4 * t / 2.0;
    return 0.5 - s * s;
  };
  EXPECT_NEAR(basin(1800.0), 0.192, 0.001);
  EXPECT_NEAR(run.levels[0].at(2), basin(1800.0), 0.02 * basin(1800.0));
  EXPECT_NEAR(run.levels[1].at(2), basin(3600.0), 0.02 * basin(3600.0));
  EXPECT_NEAR(run.levels[1].at(0), 0.5, 1e-3) << "the held cell";
}

TEST(ExpBndRun, a_level_string_across_a_plane_beach_sets_up_as_the_wave_forcing_balances_its_slope) {
  // The 1:50 beach of examples/plane_beach (28 x 3 cells of 10 m, still-water depth
  // h0 = 4 - x/50 at the cell centre) under its wave datasets: saturated breakers
  // inside the 2 m contour with the shallow-water forcing F = (3/8) g gamma^2 h0 tan(b),
  // gamma 0.78, tan(b) 1/50, ramped in over 0.5 h. The offshore column is held at 0 and a
  // second string runs across the shore along the south row, cells 2 to 18 (3.7 m to
  // 0.5 m deep), also held at 0: its levels carry the set-up the forcing drives along
  // it. Once still, every link of two cells balances the pressure gradient against the
  // forcing of the cell whose west face it crosses:
  //   g hm (eta(i+1) - eta(i)) / dx = F(i+1),  hm the mean total depth of the pair,
  // so offshore of the break point the string stays level, and the string's volume is
  // unchanged (its set-up sums to zero over its cells of equal area). The balance holds
  // with and without the advection of momentum; with it, the flow that enters the side
  // of the string must not run away at the faces between its cells, which carry no
  // discharge of their own.
  for (const char* advection : {"NONE", "UPWIND"}) {
    const fs::path dir = copy_example("plane_beach", "plane_beach", {}, "expsetup");
    std::ostringstream bid;
    bid << "2\n3\n1\n29\n57\n17\n";
    for (int i = 2; i <= 18; ++i) bid << i << "\n";
    write_file(dir / "setup.bid", bid.str());
    std::string cards =
        "SOLUTION_SCHEME EXPLICIT\nGRID_FILE plane_beach.cart\nHYDRO_TIMESTEP 1.0 sec\nDURATION_RUN 2.0 hrs\n"
        "RAMP_DURATION 0.5 hrs\nBOTTOM_FRICTION_COEF_CONSTANT 0.01\nDRYING_DEPTH 0.05\nADVECTION_SCHEME " +
        std::string(advection) + "\n"
        "WAVE_HEIGHT_DATASET plane_beach_waves.h5 Waves/Height\n"
        "WAVE_PERIOD_DATASET plane_beach_waves.h5 Waves/Period\n"
        "WAVE_DIRECTION_DATASET plane_beach_waves.h5 Waves/Direction\n"
        "WAVE_DISS_DATASET plane_beach_waves.h5 Waves/Dissipation\n"
        "WAVE_RSTRESS_DATASET plane_beach_waves.h5 Waves/Forcing\n"
        "WAVE_BREAKING_SMOOTH_ITER 0\nWAVE_DISSIPATION_SMOOTH_ITER 0\nWAVE_STRESS_SMOOTH_ITER 0\n"
        "WAVE_PERIOD_SMOOTH_ITER 0\n";
    for (int s : {1, 2})
      cards += "BOUNDARY_BEGIN\nCELLSTRING setup.bid " + std::to_string(s) +
               "\nWSE_BEGIN\nWSE_CONSTANT 0.0\nWSE_END\nBOUNDARY_END\n";
    cards += "GLOBAL_SUPER_FILES ON\nTIME_LIST_1 1 1.5 2.0 0.5 hrs\nWSE_OUT_TIMES_LIST 1\nEND_PARAMETERS\n";
    write_file(dir / "setup.tavcards", cards);
    const ProcessResult r = run_tav({"setup.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out << read_file(dir / "TAV_DIAG.txt");
    EXPECT_NE(r.out.find(" WABC =  T\n"), std::string::npos) << r.out;
    const std::vector<std::vector<double>> steps = dataset_steps(read_file(dir / "setup_eta.dat"));
    ASSERT_EQ(steps.size(), 2u);
    const double gamma = 0.78, tanb = 1.0 / 50.0, dx = 10.0;
    const auto h0 = [](int i) { return 4.0 - (i - 0.5) * 10.0 / 50.0; };
    for (const std::vector<double>& eta : steps) {
      ASSERT_GE(eta.size(), 84u);
      const auto level = [&](int i) { return eta.at(static_cast<std::size_t>(i - 1)); };
      double volume = 0.0, size = 0.0;
      for (int i = 2; i <= 18; ++i) {
        volume += level(i);
        size += std::fabs(level(i));
      }
      EXPECT_LT(std::fabs(volume), 2e-3 * size) << "the string keeps its volume";
      for (int i = 2; i < 18; ++i) {
        const double hm = 0.5 * (level(i) + h0(i) + level(i + 1) + h0(i + 1));
        const double f = h0(i + 1) < 2.0 ? 3.0 / 8.0 * gamma * gamma * h0(i + 1) * tanb : 0.0;  // F / g
        const double rise = dx * f / hm;
        // The start-up ramp is slow against the string's own oscillation (about 2 min),
        // so what is left of it and of the friction of the draining flow is small: 3 %
        // of a link's rise, and a millimetre for the written precision and the level
        // the boundary update takes a step late.
        EXPECT_NEAR(level(i + 1) - level(i), rise, 0.03 * rise + 1e-3) << advection << " link " << i << "-" << i + 1;
      }
    }
    fs::remove_all(dir);
  }
}

TEST(ExpBndRun, the_explicit_card_pass_names_only_the_cards_no_reader_of_the_run_knows) {
  // Shared cards, a boundary block, a "#" comment and an explicit card are known to the
  // run; a misspelt card is not, nor is a shared card after "END_PARAMETERS", which
  // the shared readers never see. Each of these two is named once.
  Channel c;
  c.nx = 3;
  c.bed = [](int) { return -2.0f; };
  const ChannelRun run = run_channel(c,
                                     "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 5\nSIMULATION_DURATION 0 hrs\n"
                                     "# a comment\nUSE_MIXING_TERMS OFF\nNO_SUCH_CARD 1\n" +
                                         LEVEL_0_AT_2,
                                     "DRYING_DEPTH 0.1\nRF_FRAC_RO 0.5\n");
  ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
  const std::string warning = " WARNING: UNRECOGNIZED CARD: ";
  std::vector<std::string> named;
  for (std::size_t p = run.r.out.find(warning); p != std::string::npos; p = run.r.out.find(warning, p + 1)) {
    const std::size_t start = p + warning.size();
    named.push_back(run.r.out.substr(start, run.r.out.find('\n', start) - start));
  }
  EXPECT_EQ(named, (std::vector<std::string>{"NO_SUCH_CARD", "DRYING_DEPTH"})) << run.r.out;
}

TEST(ExpBndRun, the_shoreline_of_a_plane_beach_follows_a_rising_sea_within_a_cell_every_hour) {
  // A 1:100 beach of 10 m cells, bed -2 + x/100 (x from the sea string along the west
  // column), its level rising from 0 to 1 m over 6 h by a level series. A long wave
  // crosses the 500 m in about 2 min, so the water stands nearly level with the sea:
  // the shoreline, where that level meets the bed, is x = 100 (eta + 2), from 200 m to
  // 300 m. A cell is wet once its depth is above the drying depth of 0.05 m, so the
  // landward face of the last wet cell lies up to 0.05 / (1/100) + 10 m = 15 m
  // seaward of the line and never landward of it: within a cell, about -5 m.
  Channel c;
  c.nx = 50;
  c.ny = 2;
  c.h = 10.0f;
  const double slope = 1.0 / 100.0, dx = 10.0, hdry = 0.05;
  c.bed = [&](int i) { return static_cast<float>(-2.0 + slope * (i - 0.5) * dx); };
  const ChannelRun run = run_channel(
      c, "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 1\nSIMULATION_DURATION 6 hrs\nDURATION_RAMP 0 hrs\n"
         "DRYING_DEPTH 0.05\nMANNINGS_N_CONSTANT 0.02\nTIME_LIST_1 1 0 6 1 hrs\n"
         "BOUNDARY_BEGIN\nCELLSTRING ch.bid 1\nWSE_BEGIN\n WSE_CURVE tide.xys\n TIME_INTERP_ORDER 1\nWSE_END\n"
         "BOUNDARY_END\n",
      "", {{"tide.xys", "XYS 1 2 \"rise\"\n0.0 0.0\n6.0 1.0\n"}});
  ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
  ASSERT_EQ(run.levels.size(), 7u) << run.r.out;
  int first = 0, last = 0;
  for (std::size_t s = 0; s < 7; ++s) {
    const double level = static_cast<double>(s) / 6.0;
    const double shore = (level + 2.0) / slope;
    for (int j = 0; j < c.ny; ++j) {
      int wet = 0;
      for (int i = 1; i <= c.nx; ++i)
        if (run.levels[s].at(static_cast<std::size_t>(j * c.nx + i - 1)) - c.bed(i) > hdry) wet = i;
      EXPECT_NEAR(wet * dx, shore, dx) << "hour " << s << " row " << j;
      if (j == 0) (s == 0 ? first : last) = wet;
    }
  }
  EXPECT_GE(last - first, 9) << "the sea came 100 m up the beach";
}

TEST(ExpBndRun, a_culvert_carries_the_salt_of_its_source_into_a_fresh_basin) {
  // A sea basin of 5 by 2 cells of 50 m at 0.5 m and 30 ppt, a dry bank, and a closed
  // fresh basin of 2 by 2 cells at 0 over a bed at -5 m, joined by the pipe of the
  // filling test (full flow for an hour). The water leaves at its source's
  // concentration: the basin's salt S (5 + eta) A is 30 ppt times the water it took in,
  // eta A, and the sea basin keeps its 30 ppt; the water only moves, so the levels of
  // the cells of equal area keep their sum. The tolerances are those of single
  // precision and the six digits written.
  const Basins basins = culvert_basins(5, 2);
  const Channel& c = basins.c;
  const std::vector<double>& eta = basins.eta;
  std::vector<double> sal;
  for (int j = 1; j <= c.ny; ++j)
    for (int i = 1; i <= c.nx; ++i) sal.push_back(i <= 5 ? 30.0 : 0.0);
  const auto salinity_file = [&](const fs::path& dir) {
    CapturedMessages quiet;
    std::vector<std::vector<float>> rows(2);
    for (auto& row : rows)
      for (int i = 1; i <= c.nx; ++i) row.push_back(-c.bed(i));
    const fs::path work = scratch_dir("expbndsal");
    auto m = sal_test::set_up_case(work, "basin.cart", cart_text(c.nx, c.ny, c.h, rows),
                                   "HYDRO_TIMESTEP 1.0\nDURATION_RUN 1.0\n");
    Array1<float> v(m->geo.NCELLSD, 0.0f);
    for (int k = 1; k <= m->geo.NCELLS; ++k) v(k) = static_cast<float>(sal.at(static_cast<std::size_t>(k - 1)));
    WRITESCALH5(*m, (dir / "ic.h5").string(), "Simulation/", "Start", v, "ppt", 0.0f, 1);
    fs::remove_all(work);
  };
  const ChannelRun run =
      run_channel(c, "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 5\nSIMULATION_DURATION 1 hrs\n"
                     "DURATION_RAMP 0 hrs\nTIME_LIST_1 1 0.5 1 0.5 hrs\nINITIAL_CONDITION_FILE start.dat\n"
                     "CALC_SALINITY ON\nSALINITY_IC_DATASET ic.h5 \"Simulation/Start\"\nSALT_OUT_TIMES_LIST 1\n",
                  culvert_pipe(1, 8),
                  {{"start.dat", start_file(eta)}}, salinity_file);
  ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
  ASSERT_EQ(run.levels.size(), 2u) << run.r.out;
  ASSERT_EQ(run.salinities.size(), 2u) << run.r.out;
  for (std::size_t s = 0; s < 2; ++s) {
    const std::vector<double>& e = run.levels[s];
    const std::vector<double>& S = run.salinities[s];
    double sea = 0.0, received = 0.0, salt = 0.0;  // m of water, ppt m over a cell's area
    for (int j = 0; j < c.ny; ++j)
      for (int i = 1; i <= c.nx; ++i) {
        const std::size_t k = static_cast<std::size_t>(j * c.nx + i - 1);
        if (i <= 5) {
          EXPECT_NEAR(S.at(k), 30.0, 30.0 * 1e-5) << "sea cell " << k + 1 << ", record " << s;
          sea += e.at(k) - 0.5;
        } else if (i >= 7) {
          received += e.at(k);
          salt += S.at(k) * (5.0 + e.at(k));
        }
      }
    EXPECT_GT(received, 4 * 0.05) << "the pipe ran";
    EXPECT_NEAR(salt, 30.0 * received, 1e-4 * 30.0 * received) << "record " << s;
    EXPECT_NEAR(sea + received, 0.0, 1e-4) << "the levels keep their sum, record " << s;
  }
}

TEST(ExpBndRun, a_still_row_of_cells_started_from_its_levels_keeps_its_water) {
  // A closed row of six cells 2 m deep started at rest at 0.5 m from an initial
  // condition file, and a single cell held apart by banks: still water stays still,
  // though rows one cell wide and lone cells are what the implicit wetting rules dry.
  Channel c;
  c.nx = 9;
  c.ny = 1;
  c.bed = [](int i) { return i == 7 || i == 9 ? 1.0f : -2.0f; };
  std::vector<double> eta(9, 0.5);
  eta[6] = eta[8] = 1.0;
  const ChannelRun run = run_channel(c,
                                     "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 5\nSIMULATION_DURATION 10 min\n"
                                     "TIME_LIST_1 1 0 10 10 min\nINITIAL_CONDITION_FILE start.dat\n",
                                     "", {{"start.dat", start_file(eta)}});
  ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
  ASSERT_EQ(run.levels.size(), 2u) << run.r.out;
  for (const std::vector<double>& e : run.levels)
    for (std::size_t k : {0u, 3u, 5u, 7u}) EXPECT_NEAR(e.at(k), 0.5, 1e-4) << "cell " << k + 1;
}

// ---- Every kind of water-level string ----

// The shipped nested channel: the bay's run (on its telescoping grid), then the channel
// nested in the levels and currents the bay wrote, under each scheme. The channel fills
// and empties with the bay quasi-statically (a long wave crosses it in 114 s, in which
// the bay moves 8 mm), so either scheme keeps it within millimetres of the bay: the
// explicit child stands within 1 cm of the implicit one at every record, and its string
// writes the same parent values as the implicit child's.
TEST(ExpBndRun, a_channel_nested_in_its_bay_follows_the_bay_as_the_implicit_child_does) {
  const fs::path dir = copy_example("nested_channel", "bay", {}, "expnest");
  const ProcessResult bay = run_tav({"bay.tavcards"}, dir);
  ASSERT_EQ(bay.status, 0) << bay.out;
  const std::string cards = read_file(dir / "channel.tavcards");
  struct Child {
    std::vector<std::vector<double>> levels;
    std::string wse, vel;  // the string's series of the parent's values
  };
  const auto child = [&](const std::string& scheme) {
    std::string c = cards;
    c.insert(c.find("END_PARAMETERS"), scheme + "GLOBAL_SUPER_FILES ON\n");
    write_file(dir / "channel.tavcards", c);
    for (const char* f : {"channel_Nest_bnd_wse1.tsd", "channel_Nest_bnd_vel1.tsd"}) fs::remove(dir / f);
    const ProcessResult r = run_tav({"channel.tavcards"}, dir);
    EXPECT_EQ(r.status, 0) << r.out;
    Child k;
    if (fs::exists(dir / "channel_eta.dat")) k.levels = dataset_steps(read_file(dir / "channel_eta.dat"));
    for (auto [file, text] :
         {std::pair{"channel_Nest_bnd_wse1.tsd", &k.wse}, std::pair{"channel_Nest_bnd_vel1.tsd", &k.vel}}) {
      EXPECT_TRUE(fs::exists(dir / file)) << scheme << file;
      if (fs::exists(dir / file)) *text = read_file(dir / file);
    }
    return k;
  };
  const Child imp = child("");
  const Child exp = child("SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 2\n");
  ASSERT_EQ(imp.levels.size(), 17u);
  ASSERT_EQ(exp.levels.size(), 17u);
  double highest = 0.0;
  for (std::size_t k = 0; k < 17; ++k) {
    ASSERT_EQ(exp.levels[k].size(), 128u);
    for (std::size_t p = 0; p < 128; ++p) {
      EXPECT_NEAR(exp.levels[k][p], imp.levels[k].at(p), 0.01) << 0.25 * k << " h, cell " << p + 1;
      highest = std::max(highest, exp.levels[k][p]);
    }
  }
  EXPECT_GT(highest, 0.45) << "the channel rose with the bay";
  EXPECT_EQ(exp.wse, imp.wse);
  EXPECT_EQ(exp.vel, imp.vel);
  fs::remove_all(dir);
}

// A 3 by 3 basin of 100 m cells, 2 m deep, open along its south row to the M2 and K1
// tides of a regional database (0.5 m and 0.1 m): a long wave crosses it in 70 s, so
// the basin stands at its boundary's level under either scheme. Both start at rest at
// the level the string takes in the first explicit step, so that no jump sets the
// basin ringing; the explicit basin follows the implicit one within 1 cm at every
// record, with the database's levels alone and with its currents across the open faces
// too.
TEST(ExpBndRun, a_basin_open_to_a_tidal_database_follows_it_as_the_implicit_run_does) {
  for (const bool currents : {false, true}) {
    SCOPED_TRACE(currents ? "levels and currents" : "levels");
    const auto run = [&](const std::string& scheme, const std::string& more, const std::vector<double>& start) {
      const fs::path dir = scratch_dir("exptdb");
      const std::string block = "BOUNDARY_BEGIN\n CELLSTRING cells.bid 1\n" + tdb_test::TDB_WSE +
                                (currents ? " VEL_BEGIN\n  VEL_CONSTITUENTS TIDAL_DATABASE\n VEL_END\n" : "") +
                                tdb_test::KORVEN_DB + "BOUNDARY_END\n";
      std::string cards = tdb_test::korven_case(dir) + scheme + more +
                          "STARTING_DATE_TIME 2000-01-01 00:00:00\nRAMP_DURATION 0\nGLOBAL_SUPER_FILES ON\n"
                          "WSE_OUT_TIMES_LIST 1\n";
      if (!start.empty()) {
        write_file(dir / "start.dat", start_file(start));
        cards += "INITIAL_CONDITION_FILE start.dat\n";
      }
      write_file(dir / "case.tavcards", cards + block + "END_PARAMETERS\n");
      const ProcessResult r = run_tav({"case.tavcards"}, dir);
      EXPECT_EQ(r.status, 0) << r.out;
      std::vector<std::vector<double>> levels;
      if (fs::exists(dir / "case_eta.dat")) levels = dataset_steps(read_file(dir / "case_eta.dat"));
      fs::remove_all(dir);
      return levels;
    };
    const std::string EXPLICIT = "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 5\n";
    const auto first = run(EXPLICIT, "DURATION_RUN 5 sec\nTIME_LIST_1 1 5 5 1 sec\n", {});
    ASSERT_EQ(first.size(), 1u);
    const std::vector<double> start(9, first[0].at(1));
    const std::string times = "TIME_LIST_1 1 0 1 0.25\n";
    const auto imp = run("", times, start);
    const auto exp = run(EXPLICIT, times, start);
    ASSERT_EQ(imp.size(), 5u);
    ASSERT_EQ(exp.size(), 5u);
    double moved = 0.0;
    for (std::size_t k = 1; k < 5; ++k) {
      ASSERT_EQ(exp[k].size(), 9u);
      for (std::size_t p = 0; p < 9; ++p) {
        EXPECT_NEAR(exp[k][p], imp[k].at(p), 0.01) << 0.25 * k << " h, cell " << p + 1;
        moved = std::max(moved, std::fabs(exp[k][p] - start[p]));
      }
    }
    EXPECT_GT(moved, 0.05) << "the tide moved the basin";
  }
}

TEST(ExpBndRun, a_cross_shore_string_is_refused_at_set_up_naming_it) {
  Channel c;
  c.nx = 4;
  c.ny = 3;
  c.bed = [](int i) { return -1.0f - 0.5f * i; };
  const ChannelRun run = run_channel(c, "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 5\nSIMULATION_DURATION 1 hrs\n"
                                        "CROSS_SHORE_CELLSTRING ch.bid 1\n" + LEVEL_0_AT_2);
  EXPECT_EQ(run.r.status, 1) << run.r.out;
  expect_in_order(run.diag, {"ERROR: The explicit step of these inputs is not available in this version of TAV:",
                             "  Cross-shore string 1 (ch.bid 1): a cross-shore boundary"});
  EXPECT_EQ(run.r.out.find(" time steps\n"), std::string::npos) << "no step is taken";
}

// The river channel of the normal-depth test, its outlet a string of levels and
// velocities per cell: the normal depth's level (0) and the normal flow's velocity,
// q / h = 2.5 / 3.003 = 0.8325 m/s, east. The river reaches normal depth as it does
// against a level alone, and the string cells' current, the mean of their two faces,
// is the string's velocity: the water leaves across the open face at it.
TEST(ExpBndRun, a_river_leaves_through_a_string_of_levels_and_velocities_at_their_velocity) {
  const Channel c = normal_depth_channel();
  const double u = 2.5 / 3.003;
  std::ostringstream vel;
  vel << "\"Sea\" \"VEL\" 5 2 \"01/01/2020 00:00:00\"\n0 " << u << " 0 " << u << " 0\n86400 " << u << " 0 " << u
      << " 0\n";
  const ChannelRun run = run_channel(
      c, "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 5\nSIMULATION_DURATION 12 hrs\nSTARTING_DATE_TIME 2020-01-01 00:00:00\n"
         "DURATION_RAMP 1 hrs\nMANNINGS_N_CONSTANT 0.025\nTIME_LIST_1 1 12 12 1 hrs\n" + RIVER_AT_1 +
         "BOUNDARY_BEGIN\nCELLSTRING ch.bid 2\nWSE_BEGIN\nWSE_DATA sea.tsd\nWSE_END\nVEL_BEGIN\nVEL_DATA vel.tsd\n"
         "VEL_END\nBOUNDARY_END\n",
      "", {{"sea.tsd", "\"Sea\" \"WSE\" 3 2 \"01/01/2020 00:00:00\"\n0 0 0\n86400 0 0\n"}, {"vel.tsd", vel.str()}});
  ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
  ASSERT_EQ(run.levels.size(), 1u) << run.r.out;
  ASSERT_EQ(run.velocities.size(), 1u);
  const std::vector<double>& eta = run.levels[0];
  const std::vector<double>& uv = run.velocities[0];
  for (int i = 1; i <= c.nx; ++i)
    for (int j = 0; j < c.ny; ++j) {
      const std::size_t k = static_cast<std::size_t>(j * c.nx + i - 1);
      EXPECT_NEAR(eta.at(k) - c.bed(i), 3.003, 0.01 * 3.003) << "column " << i << " row " << j;
      if (i == c.nx) {
        EXPECT_NEAR(uv.at(2 * k), u, 0.01 * u) << "string cell, row " << j;
      }
    }
}

// A closed basin of 4 by 2 cells of 100 m, 2 m deep, open along its east column to a
// level of 0 plus the string's offset of 0.3 m: under either scheme the basin fills to
// 0.3 m, whatever card gives the level. A gradient of 0.001 along y raises the north
// cell of the column 0.1 m above the south one, the string's reference cell, where the
// explicit step holds the string's cells (the water then circulates through the basin,
// which the implicit step's boundary cells follow only in part).
TEST(ExpBndRun, the_offset_and_gradient_of_a_level_string_raise_its_level) {
  Channel c;
  c.nx = 4;
  c.ny = 2;
  c.bed = [](int) { return -2.0f; };
  struct Case {
    const char* what;
    std::string block;
    double south, north;  // the string's levels (m)
  };
  const std::vector<Case> cases = {
      {"a constant level", "WSE_CONSTANT 0.0\nWSE_OFFSET 0.3\n", 0.3, 0.3},
      {"a level series", "WSE_CURVE sea.xys\nWSE_OFFSET 0.3\n", 0.3, 0.3},
      {"a series per cell", "WSE_DATA cells.tsd\nWSE_OFFSET 0.3\n", 0.3, 0.3},
      {"a gradient along the string", "WSE_CONSTANT 0.0\nWSE_OFFSET 0.3\nWSE_GRADIENTS 0.0 0.001\n", 0.3, 0.4},
  };
  for (const Case& k : cases)
    for (const char* scheme : {"EXPLICIT\nHYDRO_TIMESTEP 5\n", "IMPLICIT\nHYDRO_TIMESTEP 60\n"}) {
      const bool level = k.south == k.north, explicit_step = scheme[0] == 'E';
      if (!level && !explicit_step) continue;
      SCOPED_TRACE(std::string(k.what) + ", " + scheme);
      const ChannelRun run = run_channel(
          c, std::string("SOLUTION_SCHEME ") + scheme + "SIMULATION_DURATION 2 hrs\nDURATION_RAMP 0.5 hrs\n"
                 "STARTING_DATE_TIME 2020-01-01 00:00:00\nTIME_LIST_1 1 2 2 1 hrs\n"
                 "BOUNDARY_BEGIN\nCELLSTRING ch.bid 2\nWSE_BEGIN\n" + k.block + "WSE_END\nBOUNDARY_END\n",
          "", {{"sea.xys", "XYS 1 2 \"sea\"\n0.0 0.0\n24.0 0.0\n"},
               {"cells.tsd", "\"Sea\" \"WSE\" 3 2 \"01/01/2020 00:00:00\"\n0 0 0\n86400 0 0\n"}});
      ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
      ASSERT_EQ(run.levels.size(), 1u) << run.r.out;
      const std::vector<double>& eta = run.levels[0];
      EXPECT_NEAR(eta.at(3), k.south, 2e-3) << "the string's south cell";
      EXPECT_NEAR(eta.at(7), k.north, 2e-3) << "the string's north cell";
      if (level) {
        for (std::size_t p = 0; p < 8; ++p) EXPECT_NEAR(eta.at(p), k.south, 2e-3) << "cell " << p + 1;
      }
    }
}

// Two closed basins of 3 by 2 cells of 50 m, 5 m deep, both at 20 ppt, a dry bank
// between them, the west one at 0.5 m, the east one at 0, joined by the pipe of the
// filling test: the water only moves, so every cell stays at 20 ppt, whether salinity
// is updated every 1 s step or every 60 s.
TEST(ExpBndRun, a_culvert_between_basins_of_one_salinity_keeps_it_under_any_salinity_interval) {
  const Basins basins = culvert_basins(3, 3);
  for (const char* interval : {"1", "60"}) {
    SCOPED_TRACE(std::string("SALINITY_CALC_INTERVAL ") + interval);
    const ChannelRun run = run_channel(
        basins.c, std::string("SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 1\nSIMULATION_DURATION 1 hrs\nDURATION_RAMP 0 hrs\n"
                       "TIME_LIST_1 1 0.5 1 0.5 hrs\nINITIAL_CONDITION_FILE start.dat\nCALC_SALINITY ON\n"
                       "WATER_SALINITY 20.0\nSALT_OUT_TIMES_LIST 1\nSALINITY_CALC_INTERVAL ") + interval + "\n",
        culvert_pipe(2, 14), {{"start.dat", start_file(basins.eta)}});
    ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
    ASSERT_EQ(run.levels.size(), 2u) << run.r.out;
    ASSERT_EQ(run.salinities.size(), 2u) << run.r.out;
    EXPECT_GT(run.levels[1].at(13), 0.05) << "the pipe ran";
    for (std::size_t s = 0; s < 2; ++s)
      for (std::size_t k = 0; k < 14; ++k) {
        if (k % 7 == 3) continue;  // the bank
        EXPECT_NEAR(run.salinities[s].at(k), 20.0, 0.01) << "cell " << k + 1 << ", record " << s;
      }
  }
}

// A closed basin of 5 by 2 cells of 100 m, 2 m deep, started at rest at -0.5 m from an
// initial condition, with a rubble mound across it on a base 3 m down at cells 3 and 8:
// once with its crest under water (bed -1 m), once standing dry (bed +0.5 m). The mound's pores fill
// to the level around it, so still water stays still.
TEST(ExpBndRun, a_rubble_mound_starts_at_the_level_the_run_starts_from) {
  for (const float crest : {-1.0f, 0.5f}) {
    SCOPED_TRACE(crest);
    Channel c;
    c.nx = 5;
    c.ny = 2;
    c.bed = [&](int i) { return i == 3 ? crest : -2.0f; };
    const ChannelRun run =
        run_channel(c, "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 5\nSIMULATION_DURATION 10 min\n"
                       "TIME_LIST_1 1 0 10 10 min\nINITIAL_CONDITION_FILE start.dat\n",
                    "STRUCT_RM 2\n3 8\nSTRUCT_RM_BASE 3.0\n", {{"start.dat", start_file(std::vector<double>(10, -0.5))}});
    ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
    ASSERT_EQ(run.levels.size(), 2u) << run.r.out;
    for (const std::vector<double>& e : run.levels)
      for (std::size_t k = 0; k < 10; ++k) EXPECT_NEAR(e.at(k), -0.5, 1e-4) << "cell " << k + 1;
  }
}

namespace {

// A river of 2.81 m^3/s on string 1 of "ch.bid" in `dir` into a sea held at datum on
// its string 2, over the grid file `grid` there: 1.5 s steps, the river ramped in over
// an hour, a run of `hours` with records every `every` minutes from minute `from` on,
// whose levels and velocities it returns (a failure where the run or its records fail).
struct RecordsOf {
  std::vector<std::vector<double>> levels, velocities;
};

RecordsOf river_into_the_sea(const fs::path& dir, const std::string& grid, int hours, int from, int every) {
  write_file(dir / "ch.tavcards",
             "GRID_FILE " + grid + "\nGLOBAL_SUPER_FILES ON\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n"
             "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 1.5\nDURATION_RUN " + std::to_string(hours) +
                 "\nRAMP_DURATION 1 hrs\nMANNINGS_N_CONSTANT 0.025\nDRYING_DEPTH 0.05\nTIME_LIST_1 1 " +
                 std::to_string(from) + " " + std::to_string(60 * hours) + " " + std::to_string(every) +
                 " min\nBOUNDARY_BEGIN\nCELLSTRING ch.bid 1\nFLUX_BEGIN\nFLUX_VALUE 2.81\n"
                 "FLUX_UNITS m^3/s/boundary\nFLUX_END\nBOUNDARY_END\n" +
                 LEVEL_0_AT_2 + "END_PARAMETERS\n");
  const ProcessResult r = run_tav({"ch.tavcards"}, dir);
  RecordsOf rec;
  EXPECT_EQ(r.status, 0) << r.out;
  if (r.status != 0) return rec;
  rec.levels = dataset_steps(read_file(dir / "ch_eta.dat"));
  rec.velocities = dataset_steps(read_file(dir / "ch_vel.dat"));
  const std::size_t records = static_cast<std::size_t>((60 * hours - from) / every + 1);
  EXPECT_EQ(rec.levels.size(), records);
  EXPECT_EQ(rec.velocities.size(), records);
  if (rec.levels.size() != records || rec.velocities.size() != records) rec = {};
  return rec;
}

}  // namespace

TEST(ExpBndRun, a_river_first_spilling_over_a_crest_at_the_drying_depth_leaves_the_pool_below_it_settled) {
  // 4 by 4 cells of 51 m: the river's column 1.3 m deep, a crest 3 to 6 cm above the
  // sea, a pool 6.65 m deep and the sea held at datum at the east column; 2.81 m^3/s
  // on row 2 of the west column, ramped in over an hour. The crest cells first stand at
  // the drying depth as the river spills over them. The pool is a quarter-wave basin
  // between the crest and the held sea, its seiche damped by its friction at some
  // 1e-6 1/s (g n^2 u / h^(4/3) at the river's 2 mm/s): only a ring set off by the
  // spill could stay from 6 to 8 h, and a spill as smooth as the river's ramp sets off
  // none. Every section of the pool carries the river there, to 1 %.
  const int nx = 4, ny = 4;
  const float h = 51.0f;
  const auto bed = [](int i, int j) { return i == 1 ? -1.3f : i == 2 ? 0.02f + 0.01f * j : -6.65f; };
  const fs::path dir = scratch_dir("expspill");
  std::vector<std::vector<float>> rows(ny);
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) rows[static_cast<std::size_t>(j - 1)].push_back(-bed(i, j));
  write_file(dir / "ch.cart", cart_text(nx, ny, h, rows));
  write_file(dir / "ch.bid", "2\n1\n5\n4\n4 8 12 16\n");
  const RecordsOf rec = river_into_the_sea(dir, "ch.cart", 8, 360, 2);
  ASSERT_FALSE(rec.levels.empty());
  const std::vector<std::vector<double>>&levels = rec.levels, &velocities = rec.velocities;
  double worst = 0.0;
  for (std::size_t t = 0; t < levels.size(); ++t)
    for (int i = 3; i <= nx; ++i) {
      double q = 0.0;
      for (int j = 1; j <= ny; ++j) {
        const std::size_t k = static_cast<std::size_t>((j - 1) * nx + i - 1);
        q += velocities[t][2 * k] * (levels[t][k] - bed(i, j)) * h;
      }
      worst = std::max(worst, std::fabs(q - 2.81));
    }
  EXPECT_LT(worst, 0.01 * 2.81);
}

TEST(ExpBndRun, a_river_leaves_whole_through_the_cells_of_a_level_string_beside_a_telescoping_refinement) {
  // 4 by 4 cells of 51 m, the third column cut into cells of 25.5 m, so that each cell
  // of the sea's column borders two smaller cells on its west side: the river's half
  // 1.3 m deep, the sea's half 6.65 m, 2.81 m^3/s on row 2 of the west column ramped in
  // over an hour, the sea held at datum at the east column. The river's water reaches
  // the sea cells through both west faces of each, unequally (most of it along the rows
  // the river runs down), and leaves through their open faces: from 2.5 h on, once the
  // ramp's ring has passed, the sea column's section carries the river, to 1 %.
  const int nx = 4, ny = 4;
  const float h = 25.5f;  // the fine raster; the base cells are two units wide
  const std::vector<TelLeaf> leaves = patch_leaves(nx, ny, 2, 3);
  const auto bed = [](const TelLeaf& l) { return l.x < 4 ? -1.3 : -6.65; };
  const fs::path dir = scratch_dir("exptelsea");
  write_file(dir / "ch.tel", tel_text_of("sea beside a refinement", leaves, 2 * nx, 2 * ny, h,
                                         [&](std::size_t k) { return static_cast<float>(-bed(leaves[k])); }));
  std::ostringstream river, sea;
  int nriver = 0, nsea = 0;
  for (std::size_t k = 0; k < leaves.size(); ++k) {
    if (leaves[k].x == 0 && leaves[k].y / 2 == 1) river << k + 1 << "\n", ++nriver;
    if (leaves[k].x + leaves[k].s == 2 * nx) sea << k + 1 << "\n", ++nsea;
  }
  write_file(dir / "ch.bid", "2\n" + std::to_string(nriver) + "\n" + river.str() + std::to_string(nsea) + "\n" + sea.str());
  const RecordsOf rec = river_into_the_sea(dir, "ch.tel", 3, 150, 5);
  ASSERT_FALSE(rec.levels.empty());
  const std::vector<std::vector<double>>&levels = rec.levels, &velocities = rec.velocities;
  // The sections across the fine column and across the sea column.
  for (const int x : {4, 6}) {
    for (std::size_t t = 0; t < levels.size(); ++t) {
      double q = 0.0;
      for (std::size_t k = 0; k < leaves.size(); ++k)
        if (leaves[k].x <= x && x < leaves[k].x + leaves[k].s)
          q += velocities[t][2 * k] * (levels[t][k] - bed(leaves[k])) * leaves[k].s * h;
      EXPECT_NEAR(q, 2.81, 0.01 * 2.81) << "the section at x = " << x * h << " m, record " << t + 1;
    }
  }
}
