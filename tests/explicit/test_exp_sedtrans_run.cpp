// Single-size sediment runs of the explicit Cartesian solver: a uniform channel
// through the program against the Watanabe and Lund-VORK rates by hand and the A-D
// suspension of the Lund-VORK load, the grain volume of closed basins (a gyre and a
// wind-driven basin, with avalanching into a pit) kept by the bed change and, with A-D
// and cohesive sediment, by suspension and bed together, and results that do not
// depend on the threads.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "explicit/exp_test_grids.h"
#include "explicit/lundvork_reference.h"
#include "explicit/tav_flow_exp.h"
#include "main/banners.h"
#include "main/prestart.h"
#include "utilities/diag_lib.h"

namespace fs = std::filesystem;

namespace {

constexpr double G = 9.81, RHO = 1025.0, RHOS = 2650.0, NU = 1.1812e-6, D = 0.0003;

std::string sand(const char* formulation, const std::string& more = "") {
  return std::string("CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.3 mm\nSED_TRAN_FORMULATION ") + formulation +
         "\n" + more;
}

// ---- The uniform channel ----

// 40 by 2 cells of 50 m along x, bed at -4 m; 320 m3/s (3.2 m2/s) in at the west
// column, the level held at 0 at the east column: 4 m deep at 0.8 m/s.
struct ChannelRun {
  ProcessResult r;
  std::string diag;
  std::vector<std::vector<double>> levels, velocities, rates, changes, concentrations;
};

// `trench`: columns 18 to 22 are 6 m deep; `scheme` the solution-scheme cards.
ChannelRun run_channel(const std::string& cards, bool trench = false,
                       const std::string& scheme = "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 2\n",
                       const std::string& duration = "1.5", const std::string& after_end = "") {
  const fs::path dir = scratch_dir("expsedch");
  const int nx = 40, ny = 2;
  std::vector<std::vector<float>> depth(ny, std::vector<float>(nx, 4.0f));
  if (trench)
    for (auto& row : depth)
      for (int i = 18; i <= 22; ++i) row[static_cast<std::size_t>(i - 1)] = 6.0f;
  write_file(dir / "ch.cart", cart_text(nx, ny, 50.0f, depth));
  std::ostringstream bid;
  bid << "2\n" << ny << "\n";
  for (int j = 0; j < ny; ++j) bid << j * nx + 1 << "\n";
  bid << ny << "\n";
  for (int j = 1; j <= ny; ++j) bid << j * nx << "\n";
  write_file(dir / "ch.bid", bid.str());
  write_file(dir / "ch.tavcards",
             "GRID_FILE ch.cart\n" + scheme + "SIMULATION_DURATION " + duration +
                 " hrs\nDURATION_RAMP 0.25 hrs\nMANNINGS_N_CONSTANT 0.012\nGLOBAL_SUPER_FILES ON\n"
                 "TIME_LIST_1 1 " + duration + " " + duration +
                 " 1 hrs\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\nSED_OUT_TIMES_LIST 1\n"
                 "MORPH_OUT_TIMES_LIST 1\nMORPH_OUTPUT ON\n" +
                 cards +
                 "BOUNDARY_BEGIN\nCELLSTRING ch.bid 1\nFLUX_BEGIN\nFLUX_VALUE 320.0\nFLUX_UNITS m^3/s/boundary\n"
                 "FLUX_END\nBOUNDARY_END\nBOUNDARY_BEGIN\nCELLSTRING ch.bid 2\nWSE_BEGIN\nWSE_CONSTANT 0.0\n"
                 "WSE_END\nBOUNDARY_END\nEND_PARAMETERS\n" + after_end);
  ChannelRun run;
  run.r = run_tav({"ch.tavcards"}, dir);
  run.diag = read_file(dir / "TAV_DIAG.txt");
  auto steps = [&](const char* name) {
    return fs::exists(dir / name) ? dataset_steps(read_file(dir / name)) : std::vector<std::vector<double>>{};
  };
  run.levels = steps("ch_eta.dat");
  run.velocities = steps("ch_vel.dat");
  run.rates = steps("ch_Qt.dat");
  run.changes = steps("ch_dzb.dat");
  run.concentrations = steps("ch_Ct.dat");
  fs::remove_all(dir);
  return run;
}

// Watanabe's rate (m2/s) in depth h at speed U, A = 0.5, threshold of Soulsby.
double watanabe_by_hand(double h, double U) {
  const double ks = 2.5 * D;
  const double fc = 0.24 / std::pow(std::log10(12.0 * h / ks), 2.0);
  const double tauc = RHO / 8.0 * fc * U * U;
  const double dstar = D * std::cbrt((RHOS / RHO - 1.0) * G / (NU * NU));
  const double theta = 0.3 / (1.0 + 1.2 * dstar) + 0.055 * (1.0 - std::exp(-0.02 * dstar));
  const double taucr = (RHOS - RHO) * G * theta * D;
  return 0.5 * std::max(tauc - taucr, 0.0) * U / (RHO * G);
}

void check_channel(const char* formulation, const std::function<double(double, double)>& by_hand) {
  const ChannelRun run = run_channel(sand(formulation, "SED_TRAN_CALC_INTERVAL 10\nMORPH_UPDATE_INTERVAL 60\n"));
  ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
  ASSERT_EQ(run.rates.size(), 1u) << run.r.out;
  ASSERT_EQ(run.levels.size(), 1u);
  ASSERT_EQ(run.changes.size(), 1u);
  const std::vector<double>&eta = run.levels[0], &uv = run.velocities[0], &qt = run.rates[0], &dz = run.changes[0];
  ASSERT_EQ(qt.size(), 160u);
  double qmax = 0.0;
  for (int i = 5; i <= 35; ++i) {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    const double h = eta[k] + 4.0, U = std::hypot(uv[2 * k], uv[2 * k + 1]);
    EXPECT_NEAR(h, 4.0, 0.05) << formulation << " column " << i;
    EXPECT_NEAR(U, 0.8, 0.04) << formulation << " column " << i;
    const double q = by_hand(h, U) * RHOS;  // kg/m/s
    ASSERT_GT(q, 0.0);
    EXPECT_NEAR(qt[2 * k], q, 0.01 * q) << formulation << " column " << i;
    EXPECT_NEAR(qt[2 * k + 1], 0.0, 1e-3 * q) << formulation << " column " << i;
    qmax = std::max(qmax, q / RHOS);
  }
  // The bed stays flat: each cell gets back what it passes on. Over the run a cell
  // keeps less than 5 % of what it would lose if nothing came in (q t / (dx (1 - n)));
  // the rest is the few percent the rate varies along the channel while its start-up
  // oscillation dies out.
  const double lost = qmax * 1.5 * 3600.0 / (50.0 * 0.6);
  for (std::size_t k = 0; k < dz.size(); ++k) EXPECT_LT(std::fabs(dz[k]), 0.05 * lost) << formulation << " cell " << k + 1;
}

// The A-D formulation: the sediment component's own reader refuses the word, so the
// card stands where only the explicit card pass reads it, after END_PARAMETERS.
const std::string AD_CARD = "SED_TRAN_FORMULATION A-D\n";

// Cohesive settings: erosion above 0.002 Pa (about 0.05 m/s in 3 m), deposition below
// 0.001 Pa, settling fastest at 5e-4.
const std::string COHESIVE =
    "COHESIVE_E 2e-6\nCOHESIVE_TCRIT_EROSION 0.002\nCOHESIVE_TCRIT_DEPOSITION 0.001\nCOHESIVE_WS_MAX 5e-4\n"
    "COHESIVE_CONC_PEAK 5e-4\nCOHESIVE_CONC_MAX 1e-3\n";

// ---- Closed basins in the process ----

// A closed basin of 24 by 16 cells of 20 m, 3 m deep with a 16 m pit at cell (8, 8)
// (its walls at 0.65, steeper than repose), run in the process for `steps` steps of 1 s; `check` sees the model after every step.
void run_basin(const std::string& cards, const std::string& start, int steps, const std::function<void(Model&)>& check,
               const std::vector<std::pair<std::string, std::string>>& files = {}) {
  const fs::path dir = scratch_dir("expsedbasin");
  const int nx = 24, ny = 16;
  std::vector<std::vector<float>> depth(ny, std::vector<float>(nx, 3.0f));
  depth[7][7] = 16.0f;
  write_file(dir / "basin.cart", cart_text(nx, ny, 20.0f, depth));
  for (const auto& [name, text] : files) write_file(dir / name, text);
  if (!start.empty()) write_file(dir / "start.dat", start);
  write_file(dir / "basin.tavcards",
             "GRID_FILE basin.cart\nSOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 1\nSIMULATION_DURATION 1 hrs\n"
             "MANNINGS_N_CONSTANT 0.02\nSED_TRAN_CALC_INTERVAL 10\nMORPH_UPDATE_INTERVAL 40\nUSE_AVALANCHING ON\n" +
                 std::string(start.empty() ? "" : "INITIAL_CONDITION_FILE start.dat\n") + cards + "END_PARAMETERS\n");
  CapturedMessages cap;
  {
    Model m;
    m.tav.FLOWPATH = dir.string() + "/";
    m.tav.CASENAME = "basin";
    m.tav.FLOWFILE = (dir / "basin.tavcards").string();
    m.tav.noptset = RUNMODE_FLOW_ALONE;
    diag_sink().DIAGFILE = (dir / "TAV_DIAG.txt").string();
    diag_sink().DIAGUNIT = 9;
    try {
      EXP_SETUP_C(m, EXP_SHARED_SETUP{PRESTART, SIM_START_PRINT, SIM_END_PRINT});
      for (int s = 0; s < steps; ++s) {
        EXP_STEP_C(m);
        EXP_SURFACE_PRESSURE(m);
        EXP_MIRROR_DUMMY_LEVELS(m);
        check(m);
      }
    } catch (const RunStop&) {
      ADD_FAILURE() << cap.screen();
    }
  }
  fs::remove_all(dir);
}

// A gyre of 1 m/s at rest level: the stream function sin(pi x/Lx) sin(pi y/Ly).
std::string gyre_start() {
  const int nx = 24, ny = 16, n = nx * ny;
  const double Lx = 480.0, Ly = 320.0;
  std::ostringstream s;
  s.precision(9);
  s << "DATASET\nOBJTYPE \"grid2d\"\nBEGSCL\nND " << n << "\nNC " << n
    << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 1 0.0\n";
  for (int p = 0; p < n; ++p) s << "1\n";
  for (int p = 0; p < n; ++p) s << "0\n";
  s << "ENDDS\nBEGVEC\nND " << n << "\nNAME \"Current_Velocity\"\nTS 0 0.0\n";
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) {
      const double x = (i - 0.5) * 20.0, y = (j - 0.5) * 20.0;
      const double u = std::sin(M_PI * x / Lx) * std::cos(M_PI * y / Ly);
      const double v = -std::cos(M_PI * x / Lx) * std::sin(M_PI * y / Ly) * Ly / Lx;
      s << u << " " << v << "\n";
    }
  s << "ENDDS\n";
  return s.str();
}

const std::vector<std::pair<std::string, std::string>> WIND_FILES = {{"s.xys", "XYS 1 2 speed\n0 25\n48 25\n"},
                                                                     {"d.xys", "XYS 2 2 dir\n0 250\n48 250\n"}};
const std::string WIND = "WIND_SPEED_CURVE s.xys\nWIND_DIRECTION_CURVE d.xys\n";

}  // namespace

TEST(ExpSedRun, a_uniform_channel_carries_the_watanabe_rate_over_a_flat_bed) {
  check_channel("WATANABE", watanabe_by_hand);
}

TEST(ExpSedRun, a_uniform_channel_carries_the_lund_vork_rate_over_a_flat_bed) {
  check_channel("LUND_VORK", [](double h, double U) {
    const LvRef r = lundvork_reference(G, 0, 0, 0, U, h, D, 0, 1e-6, RHO, RHOS, 1, 0.0);
    return r.qs + r.qb;
  });
}

TEST(ExpSedRun, a_trench_fills_as_in_the_implicit_run_of_the_same_load) {
  // A trench 2 m deeper over five columns of the uniform channel, six hours: the sand
  // that settles in it under the explicit Lund-VORK rate and under the implicit step
  // with the Lund-VORK capacity and an adaptation length of one cell (nearly in
  // equilibrium with the flow).
  const ChannelRun exp = run_channel(sand("LUND_VORK", "SED_TRAN_CALC_INTERVAL 10\nMORPH_UPDATE_INTERVAL 600\n"), true,
                                     "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 2\n", "6");
  const ChannelRun imp = run_channel("CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.3 mm\nTRANSPORT_FORMULA LUND-VORK\n"
                                     "ADAPTATION_METHOD_TOTAL CONSTANT_LENGTH\nADAPTATION_LENGTH_TOTAL 50\n",
                                     true, "SOLUTION_SCHEME IMPLICIT\nHYDRO_TIMESTEP 60\n", "6");
  ASSERT_EQ(exp.r.status, 0) << exp.r.out;
  ASSERT_EQ(imp.r.status, 0) << imp.r.out;
  ASSERT_EQ(exp.changes.size(), 1u);
  ASSERT_EQ(imp.changes.size(), 1u);
  const auto infill = [](const std::vector<double>& dz) {
    double v = 0.0;
    for (int i = 18; i <= 22; ++i) v += dz[static_cast<std::size_t>(i - 1)] + dz[static_cast<std::size_t>(i + 39)];
    return v;
  };
  const double e = infill(exp.changes[0]), i = infill(imp.changes[0]);
  ASSERT_GT(i, 0.0);
  EXPECT_NEAR(e, i, 0.2 * i);
}

TEST(ExpSedRun, closed_basins_keep_their_grain_volume_through_bed_change_and_avalanching) {
  struct Case {
    const char* what;
    const char* formulation;
    bool gyre;
  };
  const Case cases[] = {{"Watanabe gyre", "WATANABE", true},
                        {"Lund-VORK gyre", "LUND_VORK", true},
                        {"Lund-VORK wind", "LUND_VORK", false},
                        {"Watanabe wind", "WATANABE", false}};
  for (const Case& c : cases) {
    int checked = 0, updates = 0;
    double moved = 0.0, pit_before = 0.0, pit_after = 0.0;
    const int pit = 7 * 24 + 8;
    run_basin(
        sand(c.formulation, c.gyre ? "" : WIND), c.gyre ? gyre_start() : "", 600,
        [&](Model& m) {
          const GEO_DEF& g = m.geo;
          if (pit_before == 0.0) pit_before = g.ZB(pit);
          pit_after = g.ZB(pit);
          // BED waits for the morphology update: its grain volume sums to zero.
          if (m.exptrans.tmorph == 0.0f) {
            ++updates;
            return;
          }
          double sum = 0.0, abs = 0.0;
          for (int i = 1; i <= g.NCELLS; ++i) {
            const double a = static_cast<double>(g.DX(i)) * g.DY(i) * m.exptrans.BED(i);
            sum += a;
            abs += std::fabs(a);
          }
          if (abs == 0.0) return;
          ++checked;
          moved = std::max(moved, abs);
          EXPECT_LE(std::fabs(sum), 1e-6 * abs) << c.what << " at " << m.time.SIM_TIME_SEC << " s";
        },
        c.gyre ? std::vector<std::pair<std::string, std::string>>{} : WIND_FILES);
    EXPECT_GT(checked, 100) << c.what;
    EXPECT_EQ(updates, 600 / 40) << c.what;  // every 40 s
    EXPECT_GT(moved, 0.0) << c.what;
    // The pit's walls, steeper than repose, slide into it.
    EXPECT_GT(pit_after, pit_before + 0.01) << c.what;
  }
}

TEST(ExpSedRun, a_uniform_channel_carries_the_a_de_suspension_of_the_lund_vork_load) {
  // Pick-up balances settling where CONC = qs / (U h), qs the suspended Lund-VORK load;
  // the interval of one step keeps the settling limit out of the way, and four hours
  // let the channel's long-wave oscillation die out. The depth falls
  // a little along the channel, and the suspension follows its equilibrium over the
  // adaptation length La = U F / ws of U h dC/dx = ws h / F (Ceq - C): to first order
  // C = Ceq - La dCeq/dx, the slope taken over the cell upstream as the water brings it.
  const ChannelRun run = run_channel(sand("LUND_VORK", "SED_TRAN_CALC_INTERVAL 2\nMORPH_UPDATE_INTERVAL 60\nCONC_OUTPUT ON\n"),
                                     false, "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 2\n", "4", AD_CARD);
  ASSERT_EQ(run.r.status, 0) << run.r.out << run.diag;
  ASSERT_EQ(run.concentrations.size(), 1u) << run.r.out;
  ASSERT_EQ(run.levels.size(), 1u);
  const std::vector<double>&eta = run.levels[0], &uv = run.velocities[0], &ct = run.concentrations[0];
  ASSERT_GE(ct.size(), 80u);
  const auto equilibrium = [&](int i, double& La) {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    const double h = eta[k] + 4.0, U = std::hypot(uv[2 * k], uv[2 * k + 1]);
    EXPECT_NEAR(U, 0.8, 0.04) << "column " << i;
    const LvRef r = lundvork_reference(G, 0, 0, 0, U, h, D, 0, 1e-6, RHO, RHOS, 1, 0.0);
    EXPECT_GT(r.qs, 0.0);
    La = U * r.F / r.ws;
    return r.qs / (U * h) * RHOS;  // kg/m3
  };
  for (int i = 5; i <= 35; ++i) {
    double La = 0.0, La_up = 0.0;
    const double c = equilibrium(i, La), c_up = equilibrium(i - 1, La_up);
    const double want = c - La * (c - c_up) / 50.0;
    EXPECT_NEAR(ct[static_cast<std::size_t>(i - 1)], want, 0.01 * want) << "column " << i << ", equilibrium " << c;
  }
}

TEST(ExpSedRun, closed_basins_keep_suspension_and_bed_together) {
  // Without a morphology update during the run, the grains in suspension and those
  // the bed gained or lost add up to nothing at every step (the update itself keeps
  // the content, a unit check). The wind alone drives currents of some 0.07 m/s, far
  // below the threshold of motion of the 0.3 mm sand: the sand's wind case starts from
  // the gyre as well, so that it has grains in suspension to keep.
  struct Case {
    const char* what;
    std::string cards;
    bool gyre, wind;
  };
  const std::string held = "MORPH_UPDATE_INTERVAL 7200\n";
  const Case cases[] = {
      {"A-D gyre", sand("LUND_VORK", held + "END_PARAMETERS\n" + AD_CARD), true, false},
      {"A-D gyre under wind", sand("LUND_VORK", held + WIND + "END_PARAMETERS\n" + AD_CARD), true, true},
      {"cohesive gyre", "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.3 mm\n" + held + COHESIVE, true, false},
      {"cohesive wind", "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.3 mm\n" + held + WIND + COHESIVE, false,
       true}};
  for (const Case& c : cases) {
    double worst = 0.0, most = 0.0, in_suspension = 0.0;
    int steps = 0;
    run_basin(
        c.cards, c.gyre ? gyre_start() : "", 600,
        [&](Model& m) {
          const GEO_DEF& g = m.geo;
          const EXP_TRANSPORT_DEF& t = m.exptrans;
          const bool ad = m.exp.ad_on;
          ASSERT_TRUE(ad || t.cohes_on) << c.what;
          double susp = 0.0, bed = 0.0, moved = 0.0;
          for (int i = 1; i <= g.NCELLS; ++i) {
            susp += ad ? static_cast<double>(t.ADSS(i).CONC) * t.ADSS(i).VOL : t.COHES(i).CONC * t.COHES(i).VOL;
            const double b = static_cast<double>(g.DX(i)) * g.DY(i) * t.BED(i);
            bed += b;
            moved += std::fabs(b);
          }
          ++steps;
          in_suspension = std::max(in_suspension, susp);
          most = std::max(most, susp + moved);
          worst = std::max(worst, std::fabs(susp + bed));
        },
        c.wind ? WIND_FILES : std::vector<std::pair<std::string, std::string>>{});
    EXPECT_EQ(steps, 600) << c.what;
    EXPECT_GT(in_suspension, 0.0) << c.what;
    // Of the grain volume moved, in suspension and in the bed.
    EXPECT_LE(worst, 1e-5 * most) << c.what << ": moved " << most;
  }
}

TEST(ExpSedRun, one_and_four_threads_give_the_same_bed) {
  const auto bed = [](const char* threads) {
    std::vector<float> zb;
    run_basin(sand("LUND_VORK", std::string("NUM_THREADS ") + threads + "\n"), gyre_start(), 300, [&](Model& m) {
      zb.clear();
      for (int i = 1; i <= m.geo.NCELLSD; ++i) zb.push_back(m.geo.ZB(i));
      for (int i = 1; i <= m.geo.NCELLS; ++i) zb.push_back(m.exptrans.BED(i));
    });
    return zb;
  };
  const std::vector<float> one = bed("1");
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(bed("4"), one);

  // The suspended formulations: bed, bed change and concentration.
  const auto suspended = [](const std::string& cards, const char* threads) {
    std::vector<float> all;
    run_basin(cards + "NUM_THREADS " + threads + "\n", gyre_start(), 300, [&](Model& m) {
      all.clear();
      const EXP_TRANSPORT_DEF& t = m.exptrans;
      for (int i = 1; i <= m.geo.NCELLSD; ++i) all.push_back(m.geo.ZB(i));
      for (int i = 1; i <= m.geo.NCELLS; ++i) {
        all.push_back(t.BED(i));
        all.push_back(m.exp.ad_on ? t.ADSS(i).CONC : t.COHES(i).CONC);
      }
    });
    return all;
  };
  for (const std::string& cards : {sand("LUND_VORK", "END_PARAMETERS\n" + AD_CARD),
                                   "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.3 mm\n" + COHESIVE}) {
    const std::vector<float> a = suspended(cards, "1");
    ASSERT_FALSE(a.empty()) << cards;
    EXPECT_EQ(suspended(cards, "4"), a) << cards;
  }
}
