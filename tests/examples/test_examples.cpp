// The shipped examples, run through the program as the README runs them (from a copy of
// their folder, the working directory being that copy), and their files read back.
//
// examples/channel: a channel 10 km long and 500 m wide, 4 m deep at its upper end and
// 8 m at its mouth, with a river of 100 m^3/s at its upper (west) end; its mouth (east)
// follows M2 of 1 m from 2000-01-01 00:00 (channel.tavcards) or stands at datum
// (channel_level.tavcards). examples/structures: two basins held at 1 m and at datum by
// water-level strings, joined by a weir, a regularly opened tide gate and a box culvert.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "explicit/exp_test_grids.h"
#include "flow/flow_test_support.h"
#include "input/read_dat.h"
#include "output/out_fixtures.h"
#include "support/sed_budget_table.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using out_test::h5_dataset;
using out_test::numbers;
using out_test::steps_of;

namespace {

constexpr double G = 9.81;
constexpr double PI = 3.14159265358979323846;

std::vector<std::string> lines_of(const fs::path& p) {
  std::vector<std::string> v;
  std::istringstream in(read_file(p));
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

std::vector<double> values_of(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (std::string w; in >> w;) v.push_back(std::stod(w));
  return v;
}

int count_starting(const std::vector<std::string>& lines, const std::string& start) {
  int n = 0;
  for (const std::string& l : lines) n += l.rfind(start, 0) == 0 ? 1 : 0;
  return n;
}

// ---- The channel ----

constexpr int NX = 40, NY = 5;
constexpr double DX = 250.0, DY = 100.0, Q_RIVER = 100.0;
double depth_below_datum(int i) { return 4.0 + 4.0 * (i - 0.5) / NX; }
int cell(int i, int j) { return (j - 1) * NX + i; }  // full-grid id, rows from the south

// The mouth of 2000: M2 with its nodal factor 1.022 and V0+u 134.705 degrees.
double m2_2000(double hours) { return 1.022 * std::cos((28.9841042 * hours + 134.705) * PI / 180.0); }

}  // namespace

// Six hours of the tidal channel, its statistics window shortened with it: the solution
// files hold level, velocity, speed and cell areas hourly, the mouth cells follow the
// tide, and the QEL, Tecplot, observation and save-point files hold what the solution
// files hold; the run prints its output settings.
TEST(Examples, the_tidal_channel_writes_its_solution_and_text_output) {
  const fs::path dir =
      copy_example("channel", "channel", {{"DURATION_RUN", "6.0 hrs"}, {"FLOW_STATISTICS", "0.0 6.0 1.0 hrs"}});
  const ProcessResult r = run_tav({"channel.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("not found"), std::string::npos) << r.out;
  for (const char* line : {"Global Output", "  Water Level File:             channel_wse.h5",
                           "  Current Velocity File:        channel_vel.h5",
                           "  Tecplot Snapshot File:        channel_tecplot.dat", "Observation Cells:              ON",
                           "Save Points:                    ON"})
    EXPECT_NE(r.out.find(std::string("\n") + line + "\n"), std::string::npos) << line;

  // Text files: the QEL level at every hour, the observation series every 10 minutes,
  // the save point every half hour, the Tecplot history every 12th step of 300 s.
  const std::vector<std::string> eta_dat = lines_of(dir / "channel_eta.dat");
  EXPECT_EQ(count_starting(eta_dat, "TS "), 7);
  ASSERT_FALSE(eta_dat.empty());
  EXPECT_EQ(eta_dat.back(), "ENDDS");
  const std::vector<std::string> sup = lines_of(dir / "channel_sol.sup");
  for (const char* data : {"DATA    \"channel_eta.dat\"", "DATA    \"channel_vel.dat\"", "DATA    \"channel_area.dat\""})
    EXPECT_EQ(count_starting(sup, data), 1) << data;
  EXPECT_EQ(count_starting(lines_of(dir / "channel_tecplot.his"), " zone t="), 7);
  EXPECT_TRUE(fs::exists(dir / "channel_tecplot.dat"));
  const std::vector<std::string> obs = lines_of(dir / "channel_eta.txt");
  ASSERT_EQ(obs.size(), 1u + 37u);
  EXPECT_EQ(obs[0], "% time(hrs)        81       100       120");
  const std::vector<std::string> sp = lines_of(dir / "channel_eta.sp");
  ASSERT_EQ(sp.size(), 20u + 13u + 1u);
  EXPECT_EQ(sp.back(), "SCALAR_TS_END");
  for (const char* f : {"channel.spx", "channel_uv.sp", "channel_flux.sp", "channel_totdep.sp", "channel.xy",
                        "channel_u.txt", "channel_v.txt", "channel_stat.h5"})
    EXPECT_TRUE(fs::exists(dir / f)) << f;

  OUT_NEED_H5PY();
  const auto eta = steps_of(dir / "channel_wse.h5", "Simulation/Water_Elevation");
  const auto vel = steps_of(dir / "channel_vel.h5", "Simulation/Current_Velocity");
  const auto speed = steps_of(dir / "channel_vel.h5", "Simulation/Current_Magnitude");
  const auto area = steps_of(dir / "channel_sol.h5", "Simulation/Cell_Area");
  ASSERT_EQ(eta.size(), 7u);
  ASSERT_EQ(vel.size(), 7u);
  ASSERT_EQ(speed.size(), 7u);
  ASSERT_EQ(area.size(), 1u);
  EXPECT_EQ(numbers(h5_dataset(dir / "channel_wse.h5", "Simulation/Water_Elevation").at("times")),
            (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
  for (double a : area[0]) EXPECT_EQ(a, DX * DY);
  for (int s = 1; s <= 6; ++s) {
    // The mouth cells stand at the tide but for the head that drives the flow through
    // the mouth, a few millimetres in this channel, once the wave of the start (at rest
    // at datum against a mouth 0.72 m down) has run up the channel and back, 2 x 10 km
    // at sqrt(g 6 m) in some 45 minutes, and its echoes have died away.
    if (s >= 2) {
      for (int j = 1; j <= NY; ++j) EXPECT_NEAR(eta[s][cell(NX, j) - 1], m2_2000(s), 0.01) << "hour " << s;
    }
    for (int p = 0; p < NX * NY; ++p)
      EXPECT_NEAR(speed[s][p], std::hypot(vel[s][2 * p], vel[s][2 * p + 1]), 1e-6) << "hour " << s;
  }
  // The text files carry the values of the solution files.
  int ns = 0, nv = 0;
  Array1<SCAL_DATASET> sd;
  Array1<VEC_DATASET> vd;
  READ_DAT((dir / "channel_eta.dat").string(), ns, sd, nv, vd);
  ASSERT_EQ(ns, 1);
  ASSERT_EQ(sd(1).NT, 7);
  ASSERT_EQ(sd(1).ND, NX * NY);
  for (int s = 0; s <= 6; ++s)
    for (int p = 1; p <= NX * NY; ++p) EXPECT_NEAR(sd(1).VAL(p, s + 1), eta[s][p - 1], 1e-5) << s << " " << p;
  for (int s = 0; s <= 6; ++s) {
    const std::vector<double> row = values_of(obs[1 + 6 * s]);
    ASSERT_EQ(row.size(), 4u);
    EXPECT_NEAR(row[0], s, 1e-4);
    const int ids[] = {81, 100, 120};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(row[k + 1], eta[s][ids[k] - 1], 1e-4 * (1.0 + std::fabs(row[k + 1])));
    // The save point lies in cell 101.
    const std::vector<double> rec = values_of(sp[19 + 2 * s + 1]);
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_NEAR(rec[0], s, 1e-4);
    EXPECT_NEAR(rec[1], eta[s][100], 1e-4 * (1.0 + std::fabs(rec[1])));
  }
}

// The channel with its mouth held at datum: after twelve hours the river's 100 m^3/s
// passes every section from 1 km below the inlet on within 0.5 % (nearer the inlet the
// centre velocities carry the inlet cell's 3 % deficit and its decaying echo), and the
// mouth cells stand at datum.
TEST(Examples, the_channel_at_a_constant_level_carries_the_river_to_its_mouth) {
  OUT_NEED_H5PY();
  const fs::path dir = copy_example("channel", "channel_level");
  const ProcessResult r = run_tav({"channel_level.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << r.out;
  const auto eta = steps_of(dir / "channel_level_wse.h5", "Simulation/Water_Elevation");
  const auto vel = steps_of(dir / "channel_level_vel.h5", "Simulation/Current_Velocity");
  ASSERT_EQ(eta.size(), 13u);
  ASSERT_EQ(vel.size(), 13u);
  const auto& e = eta[12];
  const auto& u = vel[12];
  for (int i = 5; i <= NX; ++i) {
    double q = 0.0;
    for (int j = 1; j <= NY; ++j) {
      const int p = cell(i, j) - 1;
      q += u[2 * p] * (e[p] + depth_below_datum(i)) * DY;
    }
    EXPECT_NEAR(q, Q_RIVER, 0.005 * Q_RIVER) << "column " << i;
  }
  for (int j = 1; j <= NY; ++j) EXPECT_NEAR(e[cell(NX, j) - 1], 0.0, 1e-3);
}

// ---- Two basins joined by structures ----

namespace {

struct Step {
  double hours = 0;
  double culvert = 0;  // the culvert line of the step, m^3/s
  bool has_culvert = false;
};

// The step ends and culvert lines of a run's screen output.
std::vector<Step> culvert_steps(const std::string& out) {
  const std::regex step(R"(^ntime=.*, time=\s*([-+0-9.E]+))"), flow(R"(^   Culvert    1 Flow\s+([-0-9.]+) m\^3/s$)");
  std::vector<Step> steps;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::smatch mt;
    if (std::regex_search(line, mt, step)) steps.push_back({std::stod(mt[1]) / 3600.0, 0.0, false});
    if (!steps.empty() && std::regex_search(line, mt, flow)) {
      steps.back().culvert = std::stod(mt[1]);
      steps.back().has_culvert = true;
    }
  }
  return steps;
}

std::map<long, double> totals_by_second(const fs::path& file) {
  std::map<long, double> t;
  std::istringstream in(read_file(file));
  for (double h, q; in >> h >> q;) t[std::lround(h * 3600.0)] = q;
  return t;
}

}  // namespace

// The structures example as shipped (6 h of 60 s steps). Basin A stands at 1 m, B at
// datum; cells 26 (in A) and 30 (in B) are the culvert's ends, 16 and 18 the weir's
// neighbours, and the gate opens from 0.5 h for half an hour every two hours.
// - The culvert runs full: Q = A sqrt(2 g dh / K) of its end levels, A = 1 m^2,
//   K = 0.5 + 1.0 + f L / (4 R) with f = 0.02, L = 80 m, R = A / (2 (W + D)) = 0.25 m.
// - The weir overflows freely: 0.25 x 20 m of crest at 1.705 h^1.5 per metre, h the
//   head of A's cell beside it over the 0.5 m crest.
// - The gate passes flow while open and none while shut.
// - The water the basins gained is what came in through the strings: the cumulative
//   balance lines close to 1e-6 of the water that moved (the storage and what the
//   structures carried), the rounding of single-precision sums over the run.
TEST(Examples, two_basins_joined_by_structures_pass_what_their_laws_give) {
  const fs::path dir = copy_example("structures", "structures");
  const ProcessResult r = run_tav({"structures.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("not found"), std::string::npos) << r.out;
  const std::vector<Step> steps = culvert_steps(r.out);
  ASSERT_EQ(steps.size(), 360u);
  const std::map<long, double> gate = totals_by_second(dir / "fort.107");
  const std::map<long, double> weir = totals_by_second(dir / "fort.108");
  ASSERT_EQ(gate.size(), 360u);
  ASSERT_EQ(weir.size(), 360u);

  // The gate: open in [0.5 + 2k, 1.0 + 2k] h, the steps at the edges aside.
  int open = 0, shut = 0;
  for (const auto& [sec, q] : gate) {
    const double since = std::fmod(sec / 3600.0 - 0.5 + 2.0, 2.0);
    if (since > 0.02 && since < 0.48) {
      EXPECT_GT(q, 1.0) << sec << " s";
      ++open;
    } else if (since > 0.52 && since < 1.98) {
      EXPECT_EQ(q, 0.0) << sec << " s";
      ++shut;
    }
  }
  EXPECT_GT(open, 75);
  EXPECT_GT(shut, 250);

  // The water balance against the water that moved.
  double carried = 0.0;
  for (const Step& s : steps) {
    ASSERT_TRUE(s.has_culvert) << s.hours << " h";
    const long sec = std::lround(s.hours * 3600.0);
    carried += (s.culvert + gate.at(sec) + weir.at(sec)) * 60.0;
  }
  EXPECT_GT(carried, 1.0e5);
  const std::vector<StepBalance> bal = cumulative_balances(r.out);
  ASSERT_EQ(bal.size(), 360u);
  const StepBalance& end = bal.back();
  EXPECT_NEAR(end.strings.storage, 1.0e4, 0.01e4);  // A's 10^4 m^2 filled by 1 m
  const double moved = std::fabs(end.strings.storage) + carried;
  EXPECT_LT(std::fabs(end.strings.balance), 1e-6 * moved);
  EXPECT_LT(std::fabs(end.faces.balance), 1e-6 * moved);
  EXPECT_NEAR(end.strings.storage + end.strings.efflux, 0.0, 1e-6 * moved);

  OUT_NEED_H5PY();
  const auto eta = steps_of(dir / "structures_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(eta.size(), 25u);
  const double area = 1.0, R = 0.25, K = 0.5 + 1.0 + 0.02 * 80.0 / (4.0 * R);
  int compared = 0;
  for (std::size_t n = 4; n < eta.size(); ++n) {  // from 1 h on
    const double hours = 0.25 * n;
    const long sec = std::lround(hours * 3600.0);
    const Step& s = steps[static_cast<std::size_t>(sec / 60 - 1)];
    ASSERT_NEAR(s.hours, hours, 1e-6);
    const double dh = eta[n][26 - 1] - eta[n][30 - 1];
    const double culvert = area * std::sqrt(2.0 * G * dh / K);
    EXPECT_NEAR(s.culvert, culvert, 0.01 * culvert) << hours << " h";
    const double h = eta[n][16 - 1] - 0.5;
    ASSERT_LT(eta[n][18 - 1], 0.5) << hours << " h";  // B below the crest: free overflow
    const double over = 0.25 * 1.705 * std::pow(h, 1.5) * 20.0;
    EXPECT_NEAR(weir.at(sec), over, 0.01 * over) << hours << " h";
    ++compared;
  }
  EXPECT_EQ(compared, 21);
}

// ---- The sediment channel ----

namespace {

constexpr int SNX = 40, SNY = 3;
constexpr double SDX = 25.0, SDY = 50.0, SQ = 180.0, SL = 100.0;
constexpr double RHO_S = 2650.0, SOLID = 0.6;
int scell(int i, int j) { return (j - 1) * SNX + i; }

}  // namespace

// Without diffusion and without bed change the steady concentration of each row follows
// the upwind solution of u h dC/dx = u h (C* - C) / L: a cell takes in q C of its upstream
// neighbour and exchanges a (C* - C) with the bed, a = U h dy dx / L, so
//   C_i = (q C_{i-1} + a_i C*_i) / (q + a_i),  C_0 = 0 (clear water),
// with q the row's discharge; on a uniform capacity, C/C* = 1 - (1 + dx/L)^-n.
TEST(Examples, the_sediment_channel_takes_up_sand_over_the_adaptation_length) {
  OUT_NEED_H5PY();
  const fs::path dir = copy_example("sediment_channel", "sediment_channel",
                                    {{"ADAPTATION_LENGTH_TOTAL", "100.0\nSEDIMENT_CONSTANT_MIX_COEFF 0.0\n"
                                                                 "MORPH_START_TIME 100.0 hours"}});
  const ProcessResult r = run_tav({"sediment_channel.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const auto C = steps_of(dir / "sediment_channel_sed.h5", "Simulation/Concentration");
  const auto Cs = steps_of(dir / "sediment_channel_sed.h5", "Simulation/Capacity");
  const auto H = steps_of(dir / "sediment_channel_wse.h5", "Simulation/Total_Water_Depth");
  const auto U = steps_of(dir / "sediment_channel_vel.h5", "Simulation/Current_Magnitude");
  const auto dz = steps_of(dir / "sediment_channel_morph.h5", "Simulation/Morphology_Change");
  ASSERT_EQ(C.size(), 7u);
  const std::size_t last = C.size() - 1;
  for (double v : dz[last]) EXPECT_EQ(v, 0.0);
  const double q = SQ / SNY;
  for (int j = 1; j <= SNY; ++j) {
    double c = 0.0;
    for (int i = 1; i <= SNX; ++i) {
      const int p = scell(i, j) - 1;
      const double a = U[last][p] * H[last][p] * SDY * SDX / SL;
      c = (q * c + a * Cs[last][p]) / (q + a);
      EXPECT_NEAR(C[last][p], c, 0.01 * Cs[last][p]) << "row " << j << ", column " << i;
    }
  }
  // The first cells against the closed form of a uniform capacity (the capacity varies
  // by little there).
  const double r1 = 1.0 / (1.0 + SDX / SL);
  EXPECT_NEAR(C[last][scell(1, 2) - 1] / Cs[last][scell(1, 2) - 1], 1.0 - r1, 0.01);
}

// With the bed evolving (ten times accelerated), a constant correction factor beta and no
// diffusion (so nothing crosses the inflow face against the clear water),
// the sediment of the channel balances between two times: the bed,
// sum A (1 - p) rho_s ZB / f, and the suspended load, sum A h C / beta, change by what
// leaves through the mouth, the discharge there times the concentration of the mouth
// cells at every step; clear water brings none in. The mouth's discharge is the river's
// less what the deepening channel stores: Q - sum A dh/dt.
TEST(Examples, the_sediment_channel_keeps_its_sediment_balance) {
  OUT_NEED_H5PY();
  constexpr double F = 10.0, BETA = 0.5, DT = 30.0;
  const fs::path dir = copy_example(
      "sediment_channel", "sediment_channel",
      {{"ADAPTATION_LENGTH_TOTAL", "100.0\nMORPH_ACCEL_FACTOR 10.0\nTOTAL_LOAD_CORR_FACTOR_CONSTANT 0.5\n"
                                   "SEDIMENT_CONSTANT_MIX_COEFF 0.0"},
       {"TIME_LIST_1", "1 7200.0 10800.0 30.0 sec"}});
  const ProcessResult r = run_tav({"sediment_channel.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const auto C = steps_of(dir / "sediment_channel_sed.h5", "Simulation/Concentration");
  const auto H = steps_of(dir / "sediment_channel_wse.h5", "Simulation/Total_Water_Depth");
  const auto D = steps_of(dir / "sediment_channel_morph.h5", "Simulation/Depth");
  ASSERT_EQ(C.size(), 121u);
  ASSERT_EQ(H.size(), C.size());
  ASSERT_EQ(D.size(), C.size());
  const double A = SDX * SDY;
  auto mass = [&](std::size_t n) {
    double m = 0.0;
    for (std::size_t p = 0; p < C[n].size(); ++p) m += A * (SOLID * RHO_S * -D[n][p] / F + H[n][p] * C[n][p] / BETA);
    return m;
  };
  double efflux = 0.0, bed = 0.0;
  for (std::size_t n = 1; n < C.size(); ++n) {
    double stored = 0.0, cmouth = 0.0;
    for (std::size_t p = 0; p < H[n].size(); ++p) stored += A * (H[n][p] - H[n - 1][p]);
    for (int j = 1; j <= SNY; ++j) cmouth += C[n][scell(SNX, j) - 1] / SNY;
    efflux += (SQ - stored / DT) * cmouth * DT;
  }
  for (std::size_t p = 0; p < D[0].size(); ++p) bed += A * SOLID * RHO_S * std::fabs(D.back()[p] - D[0][p]) / F;
  ASSERT_GT(bed, 0.01 * efflux);  // the bed takes part
  // The files hold the bed and depths in single precision (half a unit in the last
  // place of each 2 m value, at both times) and the mouth's discharge only through the
  // flow's volume balance of each step, which its iterations close to some 1e-4 of the
  // river: the balance holds to 1e-3 of the sediment exchanged.
  const double ulp = std::ldexp(1.0, -23) * 2.0;
  const double rounding = 2.0 * C[0].size() * A * 0.5 * ulp * (SOLID * RHO_S / F + 0.1 / BETA);
  EXPECT_NEAR(mass(C.size() - 1) - mass(0) + efflux, 0.0, 1e-3 * efflux + rounding)
      << "efflux " << efflux << " kg, bed " << bed << " kg";
}

// ---- The wave model alone ----

// A plane beach 20 cells (200 m) long, 10 m deep at the sea boundary and rising 0.55 m
// a cell to land at its last row, under two spectra of 1 m and 1.5 m peaked at 0.1 Hz.
// The spectrum file holds each as densities whose energy DTH sum S DF is (Hs / 4)^2; the
// run prepares each, marches it to the shore and writes its block of the field files.
TEST(Examples, the_wave_beach_marches_its_first_spectrum_to_the_shore) {
  const fs::path dir = scratch_dir("example_wave_beach");
  fs::copy(fs::path(TAV_TEST_SOURCE_DIR) / "examples" / "wave_beach", dir, fs::copy_options::recursive);
  const ProcessResult r = run_tav({"wave_beach.sim"}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  const auto after = [&](const std::string& label) {
    const std::size_t at = r.out.find(label);
    return at == std::string::npos ? std::nan("") : std::stod(r.out.substr(at + label.size()));
  };
  // Densities written with five decimals: the heights hold to 1e-4.
  EXPECT_NEAR(after(" Original 4*sqrt(E) :"), 1.0, 1e-4) << r.out;
  // The weak tails are cut and their energy folded into the peak: the height stays.
  EXPECT_NE(r.out.find(" Renew frequency bin ="), std::string::npos) << r.out;
  EXPECT_NEAR(after(" Truncated 4*sqrt(E) ="), 1.0, 1e-4);
  EXPECT_NEAR(after(" Check 4*sqrt(E) ="), 1.0, 1e-4);
  // The peak period 10 s, as TS = TP / 1.05.
  EXPECT_NEAR(after(" TS(=TP/1.05)"), 10.0 / 1.05, 1e-4);
  // Every row of the beach is solved: the waves shoal above their 1 m at the sea
  // boundary and are gone at the land of column 20.
  std::vector<double> h;
  const std::string label = "Average wave height =";
  for (std::size_t at = r.out.find(label); at != std::string::npos; at = r.out.find(label, at + 1))
    h.push_back(std::stod(r.out.substr(at + label.size())));
  // Two spectra of 20 rows each; the second starts at its 1.5 m.
  ASSERT_EQ(h.size(), 40u) << r.out;
  EXPECT_NEAR(h.front(), 1.0, 1e-4);
  EXPECT_GT(*std::max_element(h.begin(), h.begin() + 20), 1.05);
  EXPECT_LT(h[19], 0.01);
  EXPECT_NEAR(h[20], 1.5, 1e-4);
  // The field file: the grid, then per spectrum its identifier and ten rows of 20
  // heights, the user's column p holding the height of row line p (alongshore-uniform:
  // every cell of a row equal), to the three decimals of its layout.
  std::ifstream in(dir / "wavfld");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream s(text);
  double nx = 0, ny = 0, dx = 0, id = 0;
  s >> nx >> ny >> dx >> id;
  EXPECT_EQ(nx, 20);
  EXPECT_EQ(ny, 10);
  for (int q = 1; q <= 10; ++q)
    for (int p = 1; p <= 20; ++p) {
      double v = 0.0;
      ASSERT_TRUE(s >> v) << text;
      EXPECT_NEAR(v, h[static_cast<std::size_t>(p - 1)], 0.0006) << "row " << q << ", cell " << p;
    }
}

// ---- The wave plane beach ----
//
// 45 x 5 cells of 5 m, a 1:50 beach from 4 m at column 1 to land beyond column 40
// (depth 4 - 0.1 (i - 1) m), under a 0.5 m spectrum peaked at 0.1 Hz coming in normal
// to the shore, "ipryl" 1 (the PRYL file instead of the field files), "ibk" 1 (the
// breaking flags), "irs" 1.

namespace {

constexpr int WP_NX = 45, WP_NY = 5;
double wp_depth(int i) { return 4.0 - 0.1 * (i - 1); }

// The wave number of the linear dispersion relation omega^2 = g k tanh(k h), by Newton
// steps from the shallow-water value.
double dispersion_k(double omega, double h) {
  double k = omega / std::sqrt(G * h);
  for (int it = 0; it < 50; ++it) {
    const double t = std::tanh(k * h);
    const double f = G * k * t - omega * omega, df = G * t + G * k * h * (1.0 - t * t);
    k -= f / df;
  }
  return k;
}
double group_velocity(double omega, double h) {
  const double k = dispersion_k(omega, h);
  return 0.5 * (1.0 + 2.0 * k * h / std::sinh(2.0 * k * h)) * omega / k;
}

// The height of the example's spectrum (7 frequencies of 0.07 to 0.13 Hz after its tails
// are cut, 5 direction bins of 30 degrees about the shore normal) shoaled and refracted
// by linear theory from the 4 m of the sea boundary: each bin keeps its energy flux
// E cg cos(theta) towards the shore, theta turned by Snell's law.
double spread_shoaling(double h) {
  const double f[7] = {0.07, 0.08, 0.09, 0.10, 0.11, 0.12, 0.13};
  const double s[7] = {0.10754, 0.32668, 0.6363, 0.79463, 0.6363, 0.32668, 0.10754};  // the rows of the file
  const double d[5] = {0.00538 / 0.04302, 0.02688 / 0.04302, 1.0, 0.02688 / 0.04302, 0.00538 / 0.04302};
  double e0 = 0.0, e = 0.0;
  for (int i = 0; i < 7; ++i) {
    const double omega = 2.0 * PI * f[i], k0 = dispersion_k(omega, 4.0), k = dispersion_k(omega, h);
    const double ratio = group_velocity(omega, 4.0) / group_velocity(omega, h);
    for (int n = 0; n < 5; ++n) {
      const double th = (-60.0 + 30.0 * n) * PI / 180.0, sn = std::sin(th) * k0 / k;
      e0 += s[i] * d[n];
      e += s[i] * d[n] * ratio * std::cos(th) / std::sqrt(1.0 - sn * sn);
    }
  }
  return std::sqrt(e / e0);
}

}  // namespace

// Seaward of the break point the waves shoal as linear theory gives at the peak
// frequency, H = H0 sqrt(cg0 / cg) with cg0 at the 4 m of the sea boundary, less the
// share the spread of the spectrum over its direction bins takes off (4 % at 1.5 m). The break point is where the flags turn to 1, and there the
// shoaling stops: the height peaks within a cell of it. Shoreward the significant height
// stays within the depth limit sqrt(2) Hmax of the rms height, Hmax = (0.88 / k)
// tanh(gamma k h / 0.88) with gamma = max(0.64, 0.29 + 0.76 k h), which the march applies
// once the rms height passes Hmax by 1 %. Every wet cell shoreward of the break point
// carries the flag 1, every cell seaward of it 0; the beach is the same along every row.
TEST(Examples, the_wave_plane_beach_shoals_and_breaks_as_linear_theory_and_the_depth_limit_give) {
  OUT_NEED_H5PY();
  const fs::path dir = scratch_dir("example_wave_plane_beach");
  fs::copy(fs::path(TAV_TEST_SOURCE_DIR) / "examples" / "wave_plane_beach", dir, fs::copy_options::recursive);
  const ProcessResult r = run_tav({"wave_plane_beach.sim"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const fs::path file = dir / "wave_plane_beach_out.h5";
  ASSERT_TRUE(fs::exists(file)) << r.out;
  // With "ipryl" 1 the PRYL file replaces the field files.
  for (const char* text : {"wavfld", "break", "radstress"}) EXPECT_FALSE(fs::exists(dir / text)) << text;
  const std::vector<std::string> names = {"Wave", "RadStress", "Height", "Period", "Direction", "Breaking_Dissipation"};
  expect_in_order(r.out, {" BINARY FILE CREATED: wave_plane_beach_out.h5", " CREATED DATASET - Wave",
                          " CREATED DATASET - RadStress", " CREATED DATASET - Height", " CREATED DATASET - Period",
                          " CREATED DATASET - Direction", " CREATED DATASET - Breaking_Dissipation"});
  for (const std::string& n : names) {
    const auto steps = steps_of(file, "Dataset/" + n);
    ASSERT_EQ(steps.size(), 1u) << n;
    const bool vector = n == "Wave" || n == "RadStress";
    EXPECT_EQ(steps[0].size(), static_cast<std::size_t>((vector ? 2 : 1) * WP_NX * WP_NY)) << n;
  }
  const std::vector<double> H = steps_of(file, "Dataset/Height")[0];
  const std::vector<double> flag = steps_of(file, "Dataset/Breaking_Dissipation")[0];
  const std::vector<double> force = steps_of(file, "Dataset/RadStress")[0];
  const double omega = 2.0 * PI * 0.1, H0 = 0.5, cg0 = group_velocity(omega, wp_depth(1));
  // Waves coming straight on shore over a beach uniform along its rows: Sxy = 0 by
  // symmetry and Syy does not vary along the rows, so the alongshore force
  // -(dSxy/dx + dSyy/dy) vanishes. The edge rows' own Syy/(2 dy), some 0.01 m^2/s^2
  // here, must not be spread over the beach; float rounding of the stresses leaves
  // far less than 2e-5.
  for (int k = 0; k < WP_NX * WP_NY; ++k) EXPECT_NEAR(force[2 * k + 1], 0.0, 2.0e-5) << "cell " << k + 1;
  for (int j = 1; j <= WP_NY; ++j) {
    SCOPED_TRACE("row " + std::to_string(j));
    const auto at = [&](const std::vector<double>& v, int i) { return v[static_cast<std::size_t>((j - 1) * WP_NX + i - 1)]; };
    int ib = 0, top = 1;
    for (int i = 1; i <= WP_NX && ib == 0; ++i)
      if (at(flag, i) == 1.0) ib = i;
    for (int i = 2; wp_depth(i) > 0.0; ++i)
      if (at(H, i) > at(H, top)) top = i;
    // The break point lies inside the beach, where the shoaling ends.
    ASSERT_GT(ib, 10);
    ASSERT_LT(ib, 40);
    EXPECT_LE(std::abs(ib - top), 1) << "break point " << ib << ", highest waves " << top;
    for (int i = 1; i <= WP_NX; ++i) {
      const double h = wp_depth(i);
      if (i < ib) {
        EXPECT_EQ(at(flag, i), 0.0) << "cell " << i;
        const double normal = H0 * std::sqrt(cg0 / group_velocity(omega, h)), spread = H0 * spread_shoaling(h);
        // Between the shoaling of the peak frequency at normal incidence and that of the
        // whole spectrum spread over its bins (the oblique bins turn and shoal less),
        // each to the 0.5 % of the spectrum's written densities; within 2 % of the
        // former wherever the spread itself stays within 2 % of it.
        EXPECT_LE(at(H, i), 1.005 * normal) << "cell " << i;
        EXPECT_GE(at(H, i), 0.995 * spread) << "cell " << i;
        if (spread >= 0.98 * normal) {
          EXPECT_NEAR(at(H, i) / normal, 1.0, 0.02) << "cell " << i;
        }
      } else if (h > 0.0) {
        EXPECT_EQ(at(flag, i), 1.0) << "cell " << i;
        const double k = dispersion_k(omega, h), gamma = std::max(0.64, 0.29 + 0.76 * k * h);
        const double hmax = 0.88 / k * std::tanh(gamma * k * h / 0.88);
        EXPECT_LE(at(H, i), 1.01 * std::sqrt(2.0) * hmax) << "cell " << i;
      } else {
        EXPECT_EQ(at(H, i), 0.0) << "dry cell " << i;
      }
    }
  }
}

// ---- The harbour dredging ----

// The berth (16 cells of 400 m^2 from 5 m to 7 m, 12800 m^3) at 800 m^3 per 15-minute
// update: 0.125 m an update, done at 4 h; the north site takes 6400 m^3 (to 6 m), the
// south site 3200 m^3 (to 7 m), the rest is excess. The channel dredges 200 m^3 an update
// only in [1, 2) and [3, 4) h: 1600 m^3, cells 48 to 51 from 6 to 7 m, spread over the
// eight middle cells, 0.5 m of rise.
TEST(Examples, the_harbour_dredges_its_berth_and_channel_and_places_the_material) {
  const fs::path dir = copy_example("dredging", "dredging");
  const ProcessResult r = run_tav({"dredging.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;

  // The time series: 20 updates, the last line's totals.
  auto totals = [&](int op) {
    const std::vector<std::string> ts = lines_of(dir / ("DredgeDetailsOpNum_" + std::to_string(op) + ".csv"));
    EXPECT_EQ(ts.size(), 21u) << op;
    std::string last = ts.back();
    for (char& ch : last)
      if (ch == ',') ch = ' ';
    return values_of(last);
  };
  const std::vector<double> berth = totals(1), channel = totals(2);
  EXPECT_NEAR(berth[0], 5.0, 1e-6);
  EXPECT_NEAR(berth[4], 12800.0, 0.1);  // dredged
  EXPECT_NEAR(berth[5], 9600.0, 0.1);   // placed
  EXPECT_NEAR(berth[6], 3200.0, 0.1);   // excess
  EXPECT_NEAR(channel[4], 1600.0, 0.1);
  EXPECT_NEAR(channel[5], 1600.0, 0.1);
  EXPECT_NEAR(channel[6], 0.0, 0.1);

  // The bed every half hour: the berth after 2 h is 1 m down, and at the end 2 m.
  const std::vector<std::vector<double>> depth = steps_of(dir / "dredging_morph.h5", "Simulation/Depth");
  ASSERT_EQ(depth.size(), 11u);
  auto at = [&](int step, int row, int col) { return depth[static_cast<std::size_t>(step)][(row - 1) * 20 + col - 1]; };
  for (int row = 2; row <= 5; ++row)
    for (int col = 3; col <= 6; ++col) {
      EXPECT_NEAR(at(4, row, col), 6.0, 1e-4) << row << " " << col;
      EXPECT_NEAR(at(10, row, col), 7.0, 1e-4) << row << " " << col;
    }
  for (int col = 15; col <= 18; ++col) {
    for (int row : {5, 6}) EXPECT_NEAR(at(10, row, col), 6.0, 1e-4) << "north " << row << " " << col;
    for (int row : {1, 2}) EXPECT_NEAR(at(10, row, col), 7.0, 1e-4) << "south " << row << " " << col;
    for (int row : {3, 4}) EXPECT_NEAR(at(10, row, col), 7.5, 1e-4) << "middle " << row << " " << col;
  }
  for (int col = 8; col <= 13; ++col) EXPECT_NEAR(at(10, 3, col), col <= 11 ? 7.0 : 6.0, 1e-4) << "channel " << col;
}

// The harbour as shipped, split by a hot start at 2.5 h (in the middle of the berth's
// dredging and between the channel's two periods), and again with sediment transport and
// its balance on: the continued run takes the dredged bed, the timer, each operation's
// flag, cursors and totals (and the balance's sums) from the hot-start file, so the two
// runs give the bed of every half hour, the lines of both time series and the last
// balance line of the run in one go exactly. (Without them the continued run started
// from the grid's bed and dredged the berth again, and its totals began at 0.)
TEST(Examples, the_harbour_split_by_a_hot_start_dredges_as_one_run) {
  OUT_NEED_H5PY();
  for (const std::string extra : {"", "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2 mm\nGLOBAL_SEDIMENT_BUDGET ON"}) {
    SCOPED_TRACE(extra);
    const std::string interval = "15" + (extra.empty() ? "" : "\n" + extra);
    const fs::path one = copy_example("dredging", "dredging", {{"DREDGE_UPDATE_INTERVAL", interval}}, "dredging_one");
    const ProcessResult whole = run_tav({"dredging.tavcards"}, one);
    ASSERT_EQ(whole.status, 0) << whole.out;
    const fs::path two = copy_example("dredging", "dredging",
                                      {{"DREDGE_UPDATE_INTERVAL", interval + "\nHOT_START_TIME 2.5 hrs"}}, "dredging_two");
    const ProcessResult first = run_tav({"dredging.tavcards"}, two);
    ASSERT_EQ(first.status, 0) << first.out;
    ASSERT_TRUE(fs::exists(two / "dredging_Hot_Start.h5"));
    const fs::path cards = two / "dredging.tavcards";
    write_file(cards, std::regex_replace(read_file(cards), std::regex("HOT_START_TIME 2.5 hrs"),
                                         "INITIAL_CONDITION_FILE dredging_Hot_Start.h5"));
    const ProcessResult rest = run_tav({"dredging.tavcards"}, two);
    ASSERT_EQ(rest.status, 0) << rest.out;
    EXPECT_NE(rest.out.find("Read dredging state of the step end"), std::string::npos) << rest.out;
    for (int op : {1, 2}) {
      const std::string ts = "DredgeDetailsOpNum_" + std::to_string(op) + ".csv";
      EXPECT_EQ(lines_of(two / ts), lines_of(one / ts)) << ts;
    }
    for (const char* path : {"Simulation/Depth", "Simulation/Morphology_Change"}) {
      const auto a = steps_of(one / "dredging_morph.h5", path), b = steps_of(two / "dredging_morph.h5", path);
      ASSERT_EQ(a.size(), 11u) << path;
      ASSERT_EQ(b.size(), a.size()) << path;
      for (std::size_t n = 0; n < a.size(); ++n) EXPECT_EQ(b[n], a[n]) << path << " record " << n;
    }
    if (!extra.empty()) {
      const auto last = [](const std::string& out) { return out.substr(out.rfind(" Cumulative "), 152); };
      EXPECT_EQ(last(rest.out), last(whole.out));
    }
    fs::remove_all(one);
    fs::remove_all(two);
  }
}

// The harbour split by a hot start at 1.2 h under its 15-minute updates (the file holds
// a timer of 720 s) and continued with updates every 5 minutes: the card may change
// between the runs. The continued run says once that its first update comes at the end
// of its first step and then dredges the berth at every 5 minutes, at its rate of
// 76800 m^3 a day over the time since the update before: 780 s at 1.2167 h, 300 s from
// then on. (It stopped, blaming the file for a timer beyond the new interval.)
TEST(Examples, the_harbour_continued_with_a_shorter_update_interval_dredges_every_5_minutes) {
  OUT_NEED_H5PY();
  const fs::path dir = copy_example("dredging", "dredging", {{"DREDGE_UPDATE_INTERVAL", "15\nHOT_START_TIME 1.2 hrs"}},
                                    "dredging_interval");
  ASSERT_EQ(run_tav({"dredging.tavcards"}, dir).status, 0);
  const fs::path cards = dir / "dredging.tavcards";
  write_file(cards, std::regex_replace(read_file(cards), std::regex("DREDGE_UPDATE_INTERVAL 15\nHOT_START_TIME 1.2 hrs"),
                                       "DREDGE_UPDATE_INTERVAL 5\nINITIAL_CONDITION_FILE dredging_Hot_Start.h5 Datasets/"));
  const ProcessResult r = run_tav({"dredging.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string warning =
      "WARNING: The dredging timer of the hot start, 720 s, is beyond this run's DREDGE_UPDATE_INTERVAL of 300 s";
  EXPECT_EQ(count_in(r.out, warning), 1u) << r.out;
  expect_in_order(r.out, {warning,
                          "The first update comes at the end of the first step, at 1.217 hrs, and dredges for the "
                          "780 s since the last one; then one every 300 s",
                          "Card: DREDGE_UPDATE_INTERVAL, line 15 of dredging.tavcards",
                          "Read dredging state of the step end", "END OF SIMULATION"});

  // The berth's series: its four updates up to 1 h, then one at the end of the first
  // step and one every 5 minutes to 5 h.
  const std::vector<std::string> ts = lines_of(dir / "DredgeDetailsOpNum_1.csv");
  ASSERT_GE(ts.size(), 8u);
  auto line = [&](std::size_t k) {
    std::string l = ts[k];
    for (char& ch : l)
      if (ch == ',') ch = ' ';
    return values_of(l);
  };
  const double rate = 76800.0 / 86400.0;  // m^3/s
  EXPECT_NEAR(line(4)[0], 1.0, 1e-6);
  EXPECT_NEAR(line(4)[4], 3200.0, 0.1);
  EXPECT_NEAR(line(5)[0], 1.2 + 60.0 / 3600.0, 1e-5);
  EXPECT_NEAR(line(5)[1], rate * 780.0, 0.05);
  EXPECT_NEAR(line(5)[4], 3200.0 + rate * 780.0, 0.1);
  for (std::size_t k = 6; k <= 7; ++k) {
    EXPECT_NEAR(line(k)[0], line(5)[0] + (static_cast<double>(k) - 5.0) * 300.0 / 3600.0, 1e-5) << k;
    EXPECT_NEAR(line(k)[1], rate * 300.0, 0.05) << k;
  }
  // 12800 m^3 in all, the last 800 m^3 of them by 4 h, as in the run in one go.
  EXPECT_NEAR(line(ts.size() - 1)[4], 12800.0, 0.1);
  fs::remove_all(dir);
}

// The harbour with its south site built up to 0.5 m above datum ("DEPTH_LIMIT -0.5", a
// mound): the berth's 12800 m^3 fill the north site (6400 m^3), then the south site cell
// by cell from cell 15, whose 400 m^2 take 8.5 m (3400 m^3) up to the limit; the next
// cell takes the last 3000 m^3, 7.5 m. Nothing is excess. (The limit was refused: only
// depths of 0 to 12000 m below datum were taken.)
TEST(Examples, the_harbour_builds_its_south_site_above_datum) {
  OUT_NEED_H5PY();
  const fs::path dir = copy_example("dredging", "dredging", {}, "dredging_mound");
  const fs::path cards = dir / "dredging.tavcards";
  const std::string text = read_file(cards);
  const std::string south = "START_CELL       15\n    DEPTH_LIMIT      7.0";
  ASSERT_NE(text.find(south), std::string::npos);
  write_file(cards, std::regex_replace(text, std::regex(south), "START_CELL       15\n    DEPTH_LIMIT      -0.5"));
  const ProcessResult r = run_tav({"dredging.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(other_warning(r.out), std::string::npos) << r.out;  // taken without a word
  std::string last = lines_of(dir / "DredgeDetailsOpNum_1.csv").back();
  for (char& ch : last)
    if (ch == ',') ch = ' ';
  const std::vector<double> berth = values_of(last);
  EXPECT_NEAR(berth[4], 12800.0, 0.1);  // dredged
  EXPECT_NEAR(berth[5], 12800.0, 0.1);  // placed
  EXPECT_NEAR(berth[6], 0.0, 0.1);      // excess

  const std::vector<double> depth = steps_of(dir / "dredging_morph.h5", "Simulation/Depth").back();
  ASSERT_EQ(depth.size(), 120u);
  auto at = [&](int row, int col) { return depth[static_cast<std::size_t>((row - 1) * 20 + col - 1)]; };
  double placed = 0.0;
  for (int row : {1, 2})
    for (int col = 15; col <= 18; ++col) {
      EXPECT_GE(at(row, col), -0.5 - 1e-4) << row << " " << col;
      placed += (8.0 - at(row, col)) * 400.0;
    }
  EXPECT_NEAR(placed, 6400.0, 0.5);
  EXPECT_NEAR(at(1, 15), -0.5, 1e-4);
  EXPECT_NEAR(at(1, 16), 0.5, 1e-4);
  for (int col = 15; col <= 18; ++col)
    for (int row : {5, 6}) EXPECT_NEAR(at(row, col), 6.0, 1e-4) << "north " << row << " " << col;
  fs::remove_all(dir);
}

// The harbour's campaign ends with a hot start at 2.5 h, in the middle of the berth's
// dredging; the run continued from it to 5 h has no dredging cards. It goes on from the
// bed of the file, the one the run in one go has at 2.5 h (the berth at 6.25 m, the
// north site filled to 6 m), not from the grid's: its own hot start at 5 h holds that bed
// for the run after it, its flow stands that deep over it (still water at datum), and
// it says in one line where its bed came from. (It went on from the grid's bed without a
// word: the berth at 5 m, the sites at 8 m.)
TEST(Examples, the_harbour_continued_without_its_dredging_cards_goes_on_from_the_dredged_bed) {
  OUT_NEED_H5PY();
  const fs::path one = copy_example("dredging", "dredging", {}, "dredging_campaign_one");
  ASSERT_EQ(run_tav({"dredging.tavcards"}, one).status, 0);
  const fs::path two = copy_example("dredging", "dredging", {{"DURATION_RUN", "2.5 hrs\nHOT_START_TIME 2.5 hrs"}},
                                    "dredging_campaign_two");
  ASSERT_EQ(run_tav({"dredging.tavcards"}, two).status, 0);
  // The harbour's cards without the dredging ones, continued to 5 h with a hot start there.
  std::string cards;
  bool operation = false;
  for (const std::string& line : lines_of(two / "dredging.tavcards")) {
    if (line.starts_with("DREDGE_OPERATION_BEGIN")) operation = true;
    const bool dredging = operation || line.starts_with("DREDGE_");
    if (line.starts_with("DREDGE_OPERATION_END")) operation = false;
    if (dredging) continue;
    if (line.starts_with("DURATION_RUN"))
      cards += "DURATION_RUN 5.0 hrs\n";
    else if (line.starts_with("HOT_START_TIME"))
      cards += "INITIAL_CONDITION_FILE dredging_Hot_Start.h5 Datasets/\nHOT_START_FILE dredging_later_Hot_Start.h5\n"
               "HOT_START_TIME 5.0 hrs\n";
    else
      cards += line + "\n";
  }
  ASSERT_EQ(cards.find("DREDGE"), std::string::npos);
  write_file(two / "dredging.tavcards", cards);
  const ProcessResult r = run_tav({"dredging.tavcards"}, two);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(other_warning(r.out), std::string::npos) << r.out;
  const std::size_t said = r.out.find("Bed taken from the initial condition file: ");
  ASSERT_NE(said, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Bed taken", said + 1), std::string::npos) << r.out;
  const std::string line = r.out.substr(said, r.out.find('\n', said) - said);
  EXPECT_NE(line.find("dredging_Hot_Start.h5"), std::string::npos) << line;
  EXPECT_NE(line.find("Flow_State/Bed_ZB"), std::string::npos) << line;

  const std::vector<double> dredged = steps_of(one / "dredging_morph.h5", "Simulation/Depth").at(5);
  ASSERT_EQ(dredged.size(), 120u);
  EXPECT_NEAR(dredged[2 * 20 + 3], 6.25, 1e-4);   // the berth, 10 updates of 0.125 m
  EXPECT_NEAR(dredged[4 * 20 + 15], 6.0, 1e-4);   // the north site
  const fs::path hot = two / "dredging_later_Hot_Start.h5";
  ASSERT_EQ(numbers(h5_dataset(hot, "Datasets/Depth").at("times")), std::vector<double>{5.0});
  const std::vector<double> depth = steps_of(hot, "Datasets/Depth").at(0);
  const std::vector<double> level = steps_of(hot, "Datasets/Water_Elevation").at(0);
  const std::vector<double> water = steps_of(hot, "Flow_State/H").at(0);
  ASSERT_EQ(depth.size(), dredged.size());
  ASSERT_GE(water.size(), dredged.size());
  for (std::size_t c = 0; c < dredged.size(); ++c) {
    EXPECT_EQ(depth[c], dredged[c]) << "cell " << c + 1;
    // Still water in a closed basin: the level stays at datum to round-off.
    EXPECT_NEAR(level[c], 0.0, 1e-5) << "cell " << c + 1;
    EXPECT_NEAR(water[c], dredged[c], 1e-5) << "cell " << c + 1;
  }
  fs::remove_all(one);
  fs::remove_all(two);
}

// The harbour under the explicit solver (steps of 1 s) for an hour: its bed output of
// every half hour holds the dredging of that time, as the implicit run's does (the
// explicit loop wrote the output of a step before its dredging update, one record late:
// the berth at 5.125 m at 0.5 h instead of 5.25 m).
TEST(Examples, the_explicit_harbour_writes_the_bed_its_step_dredged) {
  OUT_NEED_H5PY();
  const fs::path imp = copy_example("dredging", "dredging", {{"DURATION_RUN", "1.0 hrs"}}, "dredging_implicit");
  const fs::path exp = copy_example(
      "dredging", "dredging",
      {{"SOLUTION_SCHEME", "EXPLICIT"}, {"HYDRO_TIMESTEP", "1.0 sec"}, {"DURATION_RUN", "1.0 hrs"}},
      "dredging_explicit");
  ASSERT_EQ(run_tav({"dredging.tavcards"}, imp).status, 0);
  const ProcessResult r = run_tav({"dredging.tavcards"}, exp);
  ASSERT_EQ(r.status, 0) << r.out;
  const auto a = steps_of(imp / "dredging_morph.h5", "Simulation/Depth");
  const auto b = steps_of(exp / "dredging_morph.h5", "Simulation/Depth");
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_NEAR(b[1][2 * 20 + 3], 5.25, 1e-5);  // the berth, two updates of 0.125 m
  for (std::size_t n = 0; n < a.size(); ++n)
    for (std::size_t c = 0; c < a[n].size(); ++c) EXPECT_NEAR(b[n][c], a[n][c], 1e-5) << "record " << n << " cell " << c;
  fs::remove_all(imp);
  fs::remove_all(exp);
}

// The sediment balance closes with what crosses the open faces and what dredging takes
// away: the plane beach carrying 0.2 mm sand (van Rijn) under its breakers for half an
// hour, with a constant mixing coefficient of 0.5 m^2/s (diffusion across the sea face)
// or with wave-induced transport; the harbour with sediment transport on, whose excess
// of 3200 m^3 (1920 m^3 of grains) leaves the model. The run's balance closes to 1e-4 of
// what crossed the boundaries (0.025 and 0.033 m^3 of grains on the beach, the excess in
// the harbour) and of the volume moved, in the sum of its steps and against its start. (The
// efflux was the advection of the face flux alone: the beach ended 7.6 % and 9.9 % out,
// the harbour -12.5 %, the dredged volume never placed.)
TEST(Examples, the_sediment_balance_counts_diffusion_waves_and_dredging) {
  struct Case {
    const char* what;
    const char* example;
    std::map<std::string, std::string> cards;
    std::string extra;
  };
  const std::string sand = "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2 mm\nGLOBAL_SEDIMENT_BUDGET ON\n";
  const std::vector<Case> cases = {
      {"diffusion", "plane_beach", {{"DURATION_RUN", "0.5 hrs"}},
       sand + "TRANSPORT_FORMULA VAN_RIJN\nSEDIMENT_CONSTANT_MIX_COEFF 0.5\n"},
      {"waves", "plane_beach", {{"DURATION_RUN", "0.5 hrs"}}, sand + "TRANSPORT_FORMULA VAN_RIJN\nWAVE_INDUCED_SED_TRANS ON\n"},
      {"dredging", "dredging", {}, sand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = copy_example(c.example, c.example, c.cards, std::string("sed_balance_") + c.what);
    const fs::path f = dir / (std::string(c.example) + ".tavcards");
    std::string text = read_file(f);
    text.replace(text.rfind("END_PARAMETERS"), std::string::npos, c.extra + "END_PARAMETERS\n");
    write_file(f, text);
    const ProcessResult r = run_tav({std::string(c.example) + ".tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<sed_budget::Table> t = sed_budget::tables_of(r.out);
    ASSERT_GT(t.size(), 10u);
    // The sum of the steps (in the harbour, still water, nothing moves but the dredges)
    // and the state against the start, which holds the dredging.
    const sed_budget::Row &cum = t.back().cumulative, &net = t.back().net;
    const std::string last = r.out.substr(r.out.rfind(" Cumul"), 180);
    EXPECT_LE(std::fabs(cum.balance), 1e-4 * (std::fabs(cum.efflux) + cum.gross())) << last;
    ASSERT_GT(std::fabs(net.efflux), 0.0) << last;
    EXPECT_LE(std::fabs(net.balance), 1e-4 * std::fabs(net.efflux)) << last;
    EXPECT_LE(std::fabs(net.balance), 1e-4 * net.gross()) << last;
    fs::remove_all(dir);
  }
}

// ---- The plane beach ----
//
// 28 x 3 cells of 10 m, the still-water depth d = 4 - x/50 m at the centre x, the
// offshore column at datum; inside the 2 m contour (x > 100 m) saturated breakers,
// H = 0.78 h. The wave fields come from the datasets of make_waves.py.

namespace {

constexpr int PB_NX = 28;
constexpr double PB_GAMMA = 0.78, PB_TANB = 1.0 / 50.0, PB_XB = 100.0, PB_HB = 2.0, PB_CF = 0.01;
double pb_depth(int i) { return 4.0 - (i - 0.5) * 10.0 * PB_TANB; }

}  // namespace

// Set-up: with F_x = (3/8) g gamma^2 d tan(beta) inside the surf zone the steady level
// obeys g (d + eta) eta_x = F_x, integrated here from the break point (where the level
// is that of the still water offshore of it) by fourth-order Runge-Kutta steps of
// 0.1 m. The forcing is held by cells of 10 m whose faces the break point lies on; the
// offset this leaves in the level is within a quarter cell of the slope at the break
// point, eta_x dx / 4 = (3/8) gamma^2 tan(beta) 10 m / 4 = 0.011 m.
TEST(Examples, the_plane_beach_sets_up_the_level_the_radiation_stress_balances) {
  OUT_NEED_H5PY();
  const fs::path dir = copy_example("plane_beach", "plane_beach");
  const ProcessResult r = run_tav({"plane_beach.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << r.out;
  const auto eta = steps_of(dir / "plane_beach_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(eta.size(), 5u);
  const auto& e = eta.back();
  const auto slope = [](double x, double level) {
    const double d = 4.0 - x * PB_TANB;
    return 3.0 / 8.0 * PB_GAMMA * PB_GAMMA * PB_TANB * d / (d + level);
  };
  double x = PB_XB, level = 0.0;
  const double dx = 0.1;
  int checked = 0;
  for (int i = 11; i <= PB_NX; ++i) {
    const double xc = (i - 0.5) * 10.0;
    while (x < xc - 1e-9) {
      const double k1 = slope(x, level), k2 = slope(x + dx / 2, level + dx / 2 * k1);
      const double k3 = slope(x + dx / 2, level + dx / 2 * k2), k4 = slope(x + dx, level + dx * k3);
      level += dx / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
      x += dx;
    }
    for (int j = 1; j <= 3; ++j) {
      const int p = (j - 1) * PB_NX + i - 1;
      if (pb_depth(i) + e[p] < 0.3) continue;
      EXPECT_NEAR(e[p] - e[(j - 1) * PB_NX + 9], level, 0.011) << "cell " << i << " row " << j;
      ++checked;
    }
  }
  EXPECT_GE(checked, 27);  // nine columns of the surf zone in each row
  // Offshore of the break point the waves carry no forcing: the level stays flat.
  for (int i = 1; i <= 9; ++i) EXPECT_NEAR(e[i - 1], 0.0, 0.005) << i;
}

// Longshore current: F_y = (5/16) g gamma^2 tan(beta) h^(3/2) sin(theta_b) / sqrt(h_b)
// against the bottom friction of the current under the waves and the mixing
// nu = c H U_w, P = pi c gamma tan^2(beta) / (2 Cf): the profile of Longuet-Higgins
// (1970), V / V0 with V0 = (5 pi / 16) (gamma tan(beta) / Cf) sqrt(g h_b) sin(theta_b),
// X = (200 m - x) / 100 m: X inside the surf zone and 0 beyond it for P = 0; for
// P = 0.1, B1 X^p1 + A X inside and B2 X^p2 beyond, p = -3/4 -+ sqrt(9/16 + 1/P),
// A = 1 / (1 - 5P/2), B1 = (p2 - 1) / (p1 - p2) A, B2 = (p1 - 1) / (p1 - p2) A. The
// theory's friction is linear in the current; the model's quadratic mean stress departs
// from it by the square of V / U_w (about 0.1 at the peak), and beyond the break point
// the datasets hold the height of the break point where the theory's mixing grows with
// the distance: 0.03 V0 for P = 0 and 0.06 V0 for P = 0.1.
TEST(Examples, the_plane_beach_longshore_current_follows_the_plane_beach_theory) {
  OUT_NEED_H5PY();
  const double v0 =
      5.0 * PI / 16.0 * (PB_GAMMA * PB_TANB / PB_CF) * std::sqrt(G * PB_HB) * std::sin(2.0 * PI / 180.0);
  // P = 0 (no mixing) follows the theory as closely, but its steps need the full
  // outer iterations of the flow and take minutes; the mixing case alone runs here.
  for (const double P : {0.1}) {
    SCOPED_TRACE(P);
    const double ce = P * 2.0 * PB_CF / (PI * PB_GAMMA * PB_TANB * PB_TANB);
    const fs::path dir = copy_example("plane_beach", "plane_beach_longshore",
                                      {{"EDDY_VISCOSITY_WAVE", std::to_string(ce)}});
    const ProcessResult r = run_tav({"plane_beach_longshore.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto vel = steps_of(dir / "plane_beach_longshore_vel.h5", "Simulation/Current_Velocity");
    ASSERT_EQ(vel.size(), 5u);
    const auto& v = vel.back();
    const double p1 = -0.75 + std::sqrt(9.0 / 16.0 + (P > 0 ? 1.0 / P : 0.0));
    const double p2 = -0.75 - std::sqrt(9.0 / 16.0 + (P > 0 ? 1.0 / P : 0.0));
    const double A = 1.0 / (1.0 - 2.5 * P), B1 = (p2 - 1.0) / (p1 - p2) * A, B2 = (p1 - 1.0) / (p1 - p2) * A;
    const double tol = P > 0 ? 0.06 : 0.03;
    for (int i = 1; i <= 20; ++i) {
      const double X = (200.0 - (i - 0.5) * 10.0) / PB_XB;
      // With P = 0 the theory jumps at the break point, which the cells either side of
      // it smear.
      if (P == 0.0 && std::fabs(X - 1.0) < 0.1) continue;
      const double theory = P == 0.0 ? (X < 1.0 ? X : 0.0) : (X < 1.0 ? B1 * std::pow(X, p1) + A * X : B2 * std::pow(X, p2));
      const int p = PB_NX + i - 1;  // the middle row
      EXPECT_NEAR(v[2 * p + 1] / v0, theory, tol) << "cell " << i;
      EXPECT_NEAR(v[2 * p], 0.0, 0.01 * v0) << "cell " << i;
    }
  }
}

// The longshore beach with one cell of the surf zone's seaward edge raised to an island
// 1 m above the still water, in the south row, whose cross-shore string the current
// enters by. Offshore of the island the string's balance has no forcing and no wet
// neighbour to mix with, so it brings no current in there, and the interior's weak flow
// through those faces must be left to the string's level. The run keeps the case's step
// from start to end and comes to the steady current of a steady forcing: over the last
// half hour nothing changes by more than 1 % of V0 (the current adjusts to friction
// within d / (Cf U_w), some minutes), the island stays dry, and with no cross-shore
// forcing the level stands within 1 cm of the still water.
TEST(Examples, a_one_cell_island_on_the_longshore_beach_keeps_the_step_and_comes_to_a_steady_current) {
  OUT_NEED_H5PY();
  const fs::path dir = copy_example("plane_beach", "plane_beach_longshore", {}, "island");
  std::string cart;
  bool first_row = false;
  for (const std::string& l : lines_of(dir / "plane_beach.cart")) {
    std::string line = l;
    if (first_row) {
      std::vector<double> d = values_of(l);
      d[10] = -1.0;  // column 11, depth 1.9 m: the first cell of the surf zone
      std::ostringstream row;
      for (double x : d) row << x << " ";
      line = row.str();
      first_row = false;
    }
    if (l == "GRID_DEPTHS_BEGIN") first_row = true;
    cart += line + "\n";
  }
  write_file(dir / "plane_beach.cart", cart);
  const ProcessResult r = run_tav({"plane_beach_longshore.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Time Step Reduced"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ntime=     720,  dt=  10.000"), std::string::npos) << r.out;
  const double v0 =
      5.0 * PI / 16.0 * (PB_GAMMA * PB_TANB / PB_CF) * std::sqrt(G * PB_HB) * std::sin(2.0 * PI / 180.0);
  const auto eta = steps_of(dir / "plane_beach_longshore_wse.h5", "Simulation/Water_Elevation");
  const auto vel = steps_of(dir / "plane_beach_longshore_vel.h5", "Simulation/Current_Velocity");
  ASSERT_EQ(eta.size(), 5u);
  ASSERT_EQ(vel.size(), 5u);
  for (const auto& e : eta) EXPECT_EQ(e[10], -999.0) << "the island";
  int wet = 0;
  for (int p = 0; p < 3 * PB_NX; ++p) {
    if (eta[4][p] < -900.0) continue;
    ++wet;
    EXPECT_NEAR(eta[4][p], 0.0, 0.01) << "cell " << p + 1;
    for (int c = 0; c < 2; ++c)
      EXPECT_NEAR(vel[4][2 * p + c], vel[3][2 * p + c], 0.01 * v0) << "cell " << p + 1 << " component " << c;
  }
  EXPECT_EQ(wet, 3 * 20 - 1);  // the beach wet to column 20, but the island
}

// A run coupled with the spectral wave model inline: the plane beach with a wave grid
// on its 28 x 3 cells (the flow's depths) under the wave beach's spectra, the wave
// model run every hour. The wave forcing reaches the flow inside the breaking zone,
// where the steady level balances it, g (d + eta) eta_x = F_x, with F_x the forcing of
// the last wave run (its "radstress" block, the level of the end of the run); a central
// difference over 10 m cells against a forcing that changes over a few cells holds that
// to a tenth of the peak forcing. Offshore the shoaling waves drive nothing: flat level.
TEST(Examples, an_inline_wave_run_sets_up_the_level_its_wave_forcing_balances) {
  OUT_NEED_H5PY();
  const fs::path dir = copy_example("plane_beach", "plane_beach");
  const fs::path beach = fs::path(TAV_TEST_SOURCE_DIR) / "examples" / "wave_beach";
  fs::copy(beach / "wave_beach.spc", dir / "inline.spc");
  write_file(dir / "inline.std", "0 0 0 1\n");
  std::string dep = "28 3 10.0\n";
  const std::vector<std::string> grid = lines_of(dir / "plane_beach.cart");
  for (std::size_t k = 0; k < grid.size(); ++k)
    if (grid[k] == "GRID_DEPTHS_BEGIN")
      for (std::size_t r = k + 1; r <= k + 3; ++r) dep += grid[r] + "\n";
  write_file(dir / "inline.dep", dep);
  write_file(dir / "inline.sim", "TAV       0.0 0.0 0.0\nOPTS  inline.std\nDEP   inline.dep\nSPEC  inline.spc\n");
  std::string cards;
  for (const std::string& l : lines_of(dir / "plane_beach.tavcards"))
    if (l.rfind("WAVE_", 0) != 0) cards += l + "\n";
  write_file(dir / "inline.tavcards", cards);
  const ProcessResult r = run_tav({"inline.tavcards", "inline.sim", "1"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  expect_in_order(r.out, {"Steering Interval:", "*** Starting TAV-Wave run ***", "Average wave height =",
                          "*** TAV-Wave run succesful ***", "END OF SIMULATION"});
  EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;

  // The forcing of the last run, the middle row (pairs F_x, F_y per cell).
  const std::vector<std::string> rads = lines_of(dir / "radstress");
  ASSERT_GE(rads.size(), 5u);
  const std::vector<double> pairs = values_of(rads[rads.size() - 2]);
  ASSERT_EQ(pairs.size(), 2u * PB_NX);
  const auto eta = steps_of(dir / "inline_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(eta.size(), 5u);
  const auto& e = eta.back();
  const auto level = [&](int i) { return e[PB_NX + i - 1]; };
  double fmax = 0.0;
  for (int i = 1; i <= PB_NX; ++i) fmax = std::max(fmax, pairs[2 * (i - 1)]);
  ASSERT_GT(fmax, 0.005);  // the breakers push onshore
  int checked = 0;
  for (int i = 2; i < PB_NX; ++i) {
    const double fx = pairs[2 * (i - 1)], h = pb_depth(i) + level(i);
    if (h < 0.3) continue;
    if (fx > 0.0) {
      EXPECT_NEAR(G * h * (level(i + 1) - level(i - 1)) / 20.0, fx, 0.1 * fmax) << "cell " << i;
      ++checked;
    } else {
      EXPECT_NEAR(level(i), 0.0, 0.005) << "cell " << i;
    }
  }
  EXPECT_GE(checked, 8);
}

// The budget card under a single-size explicit formulation, which keeps no budget, is
// said at set-up to have no effect (it was accepted and ignored).
TEST(Examples, the_explicit_trench_says_its_budget_card_has_no_effect) {
  const fs::path dir =
      copy_example("explicit_trench", "explicit_trench", {{"DURATION_RUN", "0.05 hrs\nGLOBAL_SEDIMENT_BUDGET ON"}},
                   "trench_budget");
  const ProcessResult r = run_tav({"explicit_trench.tavcards"}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("WARNING: GLOBAL_SEDIMENT_BUDGET has no effect with a single-size sediment formulation"),
            std::string::npos)
      << r.out;
  fs::remove_all(dir);
}

// The trench of the explicit sediment example keeps the sand the water over it can no
// longer carry: over the run it gains the difference of the load coming in over the
// flat bed upstream and the load the slower water over the trench carries on, times the
// channel's width and the time (less a little for the ramp at the start).
TEST(Examples, the_explicit_trench_traps_the_load_its_water_cannot_carry) {
  const fs::path dir = copy_example("explicit_trench", "explicit_trench", {{"MORPH_OUTPUT", "ON\nGLOBAL_SUPER_FILES ON"}});
  const ProcessResult r = run_tav({"explicit_trench.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const auto dz = dataset_steps(read_file(dir / "explicit_trench_dzb.dat"));
  const auto qt = dataset_steps(read_file(dir / "explicit_trench_Qt.dat"));
  ASSERT_EQ(dz.size(), 7u);
  ASSERT_EQ(qt.size(), 7u);
  const int nx = 40;
  const double rhos = 2650.0, width = 100.0, area = 50.0 * 50.0, porosity = 0.4, seconds = 6.0 * 3600.0;
  const std::vector<double>&d = dz.back(), &q = qt.back();
  double trapped = 0.0;  // grain volume (m3)
  for (int row = 0; row < 2; ++row)
    for (int i = 18; i <= 22; ++i) trapped += d[static_cast<std::size_t>(row * nx + i - 1)] * area * (1.0 - porosity);
  // The loads (kg/m/s, along x) upstream of the trench and over its middle.
  const double up = q[2 * 4], over = q[2 * 19];
  ASSERT_GT(up, over);
  const double balance = (up - over) / rhos * width * seconds;
  EXPECT_LE(trapped, 1.01 * balance);
  EXPECT_GE(trapped, 0.9 * balance);
  // The reach above it stays flat: each cell gets back what it passes on, and keeps
  // less than 1 % of what the trench's first column gains.
  for (int i = 2; i <= 15; ++i) EXPECT_LT(std::fabs(d[static_cast<std::size_t>(i - 1)]), 0.01 * d[17]) << "column " << i;
}

// Six hours of the tidal channel under the explicit scheme and the implicit one. From hour 2
// the mouth cells of both stand within 1 cm of the tide. The channel is short for the tide
// (k L = 2 pi 10 km / (12.42 h sqrt(g 6 m)) = 0.18), so the forced tide at the upper end
// stands at the mouth's level times 1/cos(k L) = 1.016 (1.7 cm on 1.022 m) plus a friction
// head of a few centimetres (n^2 u|u| / h^(4/3) over 10 km with u some 0.2 m/s): the
// implicit run's upper end is held within 5 cm of the tide. The implicit run starts at rest
// at datum against a mouth 0.72 m down, and its 300 s step damps the seiche that sets off
// within a few periods (omega DT = 0.33). The explicit run starts at rest at the mouth's
// starting level with the river ramped in over an hour; what its 5 s step keeps of the
// channel's quarter-wave seiche (period 4 L / c, c = sqrt(g 6 m)) is set off by the rate r
// at which the mouth falls at the start and by the river: a frictionless quarter-wave
// channel started at rest under a mouth moving at r swings at its head by 4 r L / (pi^2 c)
// in its first mode (5.4 cm), and the river switched on at once would add Q / (B sqrt(g h))
// = 3.2 cm, which the cosine ramp over T = 1 h cuts by |cos(w T / 2) / (1 - (w T / pi)^2)|
// = 0.62 at the seiche's frequency w; friction only reduces both. The explicit upper end
// stays within their sum, 7.4 cm, of the implicit one.
TEST(Examples, the_explicit_channel_follows_the_tide_and_the_implicit_channel) {
  OUT_NEED_H5PY();
  const fs::path edir = copy_example("explicit_channel", "explicit_channel", {{"DURATION_RUN", "6.0 hrs"}});
  const fs::path idir = copy_example("channel", "channel", {{"DURATION_RUN", "6.0 hrs"}});
  const ProcessResult er = run_tav({"explicit_channel.tavcards"}, edir);
  ASSERT_EQ(er.status, 0) << er.out;
  const ProcessResult ir = run_tav({"channel.tavcards"}, idir);
  ASSERT_EQ(ir.status, 0) << ir.out;
  const auto e = steps_of(edir / "explicit_channel_wse.h5", "Simulation/Water_Elevation");
  const auto i = steps_of(idir / "channel_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(e.size(), 7u);
  ASSERT_EQ(i.size(), 7u);
  for (int s = 2; s <= 6; ++s)
    for (int j = 1; j <= NY; ++j) {
      const std::size_t mouth = static_cast<std::size_t>(cell(NX, j) - 1), head = static_cast<std::size_t>(cell(1, j) - 1);
      EXPECT_NEAR(e[static_cast<std::size_t>(s)][mouth], m2_2000(s), 0.01) << "hour " << s << " row " << j;
      EXPECT_NEAR(i[static_cast<std::size_t>(s)][mouth], m2_2000(s), 0.01) << "hour " << s << " row " << j;
      EXPECT_NEAR(i[static_cast<std::size_t>(s)][head], m2_2000(s), 0.05) << "hour " << s << " row " << j;
      const double omega = 28.9841042 * PI / 180.0 / 3600.0, length = NX * DX, c = std::sqrt(G * 6.0);
      const double rate = 1.022 * omega * std::sin(134.705 * PI / 180.0);
      const double w = PI * c / (2.0 * length), ramp = 3600.0;
      const double smoothing = std::fabs(std::cos(w * ramp / 2.0) / (1.0 - std::pow(w * ramp / PI, 2)));
      const double seiche_bound = 4.0 * rate * length / (PI * PI * c) +
                                  smoothing * Q_RIVER / (NY * DY * std::sqrt(G * depth_below_datum(1)));
      EXPECT_NEAR(e[static_cast<std::size_t>(s)][head], i[static_cast<std::size_t>(s)][head], seiche_bound)
          << "hour " << s << " row " << j;
    }
  fs::remove_all(edir);
  fs::remove_all(idir);
}

// The explicit channel on a telescoping grid with a refined middle reach (columns 17 to 24
// split into cells of 125 m by 50 m), six hours. The refinement changes neither the
// channel nor its forcing, only the resolution of a reach where the tide is some 10 km
// long, so the levels at the observation cells (the middle of the channel at its upper
// end, in the refined reach half way and at its mouth) stand within 2 cm of the
// Cartesian run's levels at the same places (both start at rest at the tide's starting
// level with the river ramped in), the upper end's start-up seiche included; the mouth
// follows the tide within 1 cm.
TEST(Examples, the_explicit_channel_on_a_telescoping_grid_follows_the_cartesian_one) {
  OUT_NEED_H5PY();
  const fs::path tdir = copy_example("explicit_channel", "explicit_channel_tel", {{"DURATION_RUN", "6.0 hrs"}}, "tel");
  const fs::path cdir = copy_example("explicit_channel", "explicit_channel", {{"DURATION_RUN", "6.0 hrs"}}, "cart");
  const ProcessResult tr = run_tav({"explicit_channel_tel.tavcards"}, tdir);
  ASSERT_EQ(tr.status, 0) << tr.out;
  const ProcessResult cr = run_tav({"explicit_channel.tavcards"}, cdir);
  ASSERT_EQ(cr.status, 0) << cr.out;
  EXPECT_NE(tr.out.find("using explicit telescoping grid solver"), std::string::npos);
  const auto c = steps_of(cdir / "explicit_channel_wse.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(c.size(), 7u);
  const std::vector<std::string> obs = lines_of(tdir / "explicit_channel_tel_eta.txt");
  // A record every 10 minutes from the start, which holds the initial condition: the
  // tide's starting level 1.022 cos(134.705 deg) = -0.7189 m everywhere.
  ASSERT_EQ(obs.size(), 1u + 37u);
  EXPECT_EQ(obs[0], "% time(hrs)       129       157       192");
  const std::vector<double> first = values_of(obs[1]);
  ASSERT_EQ(first.size(), 4u);
  EXPECT_NEAR(first[0], 0.0, 1e-4);
  for (std::size_t k = 1; k < 4; ++k) EXPECT_NEAR(first[k], 1.022 * std::cos(134.705 * M_PI / 180.0), 1e-4) << k;
  // The Cartesian cells at the same places: the middle row's upper end, the cell holding
  // the refined cell of x = 4812.5 m, y = 225 m, and the mouth.
  const int ids[] = {cell(1, 3), cell(20, 3), cell(NX, 3)};
  for (int s = 1; s <= 6; ++s) {
    const std::vector<double> row = values_of(obs[static_cast<std::size_t>(1 + 6 * s)]);
    ASSERT_EQ(row.size(), 4u);
    EXPECT_NEAR(row[0], s, 1e-4);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(row[static_cast<std::size_t>(k + 1)], c[static_cast<std::size_t>(s)][static_cast<std::size_t>(ids[k] - 1)], 0.02)
          << "hour " << s << " observation cell " << k + 1;
    if (s >= 2) {
      EXPECT_NEAR(row[3], m2_2000(s), 0.01) << "hour " << s;
    }
  }
  fs::remove_all(tdir);
  fs::remove_all(cdir);
}

// The explicit channel carrying three sand classes, cut to six hours, its last hour
// written every 60 s with the bed composition, the total-load correction factor held at
// 1 (the water then holds h C per unit area). Every bed layer of every cell holds
// fractions in [0, 1] summing to 1 (three single-precision fractions: 1e-5), and no
// concentration is negative. In that hour the currents stay below van Rijn's threshold
// (some 0.4 m/s for the finest sand in 4 to 8 m), so the capacities are nil and nothing
// supplies sediment: the river's ghosts and the flooding mouth take the capacities of the
// cells beside them. The channel inside the mouth column can then only lose sediment
// from its water (by settling or through the mouth), A h C summed to single precision of
// h and C (3e-7 of the sum at each time, so 1e-6 of it), and its bed can only rise.
TEST(Examples, the_explicit_sediment_channel_keeps_its_fractions_and_makes_no_sediment) {
  OUT_NEED_H5PY();
  constexpr int NK = 3, NLAYERS = 5;
  const fs::path dir =
      copy_example("explicit_channel", "explicit_channel_sed",
                   {{"DURATION_RUN", "6.0 hrs"},
                    {"TIME_LIST_1", "1 18000.0 21600.0 60.0 sec"},
                    {"MORPH_OUT_TIMES_LIST", "1\nBED_OUT_TIMES_LIST 1\nBED_FRAC_OUTPUT ON\nCONC_FRAC_OUTPUT ON\n"
                                             "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0"}});
  const ProcessResult r = run_tav({"explicit_channel_sed.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const auto eta = steps_of(dir / "explicit_channel_sed_wse.h5", "Simulation/Water_Elevation");
  const auto D = steps_of(dir / "explicit_channel_sed_morph.h5", "Simulation/Depth");
  std::vector<std::vector<std::vector<double>>> C, Cs;
  for (int k = 1; k <= NK; ++k) {
    const std::string s = "_0" + std::to_string(k);
    C.push_back(steps_of(dir / "explicit_channel_sed_sed.h5", "Simulation/Concentration" + s));
    Cs.push_back(steps_of(dir / "explicit_channel_sed_sed.h5", "Simulation/Capacity" + s));
  }
  const std::size_t ns = eta.size();
  ASSERT_EQ(ns, 61u);
  ASSERT_EQ(D.size(), ns);
  for (int k = 0; k < NK; ++k) {
    ASSERT_EQ(C[k].size(), ns);
    ASSERT_EQ(Cs[k].size(), ns);
  }
  for (int l = 1; l <= NLAYERS; ++l) {
    std::vector<std::vector<std::vector<double>>> P;
    for (int k = 1; k <= NK; ++k)
      P.push_back(steps_of(dir / "explicit_channel_sed_bedcomp.h5",
                           "Simulation/Fraction_0" + std::to_string(k) + " (" + std::to_string(l) + ")"));
    for (int k = 0; k < NK; ++k) ASSERT_EQ(P[k].size(), ns) << "layer " << l;
    for (std::size_t n = 0; n < ns; ++n)
      for (std::size_t p = 0; p < eta[n].size(); ++p) {
        double sum = 0.0;
        for (int k = 0; k < NK; ++k) {
          EXPECT_GE(P[k][n][p], 0.0);
          EXPECT_LE(P[k][n][p], 1.0);
          sum += P[k][n][p];
        }
        EXPECT_NEAR(sum, 1.0, 1e-5) << "layer " << l << " record " << n << " cell " << p + 1;
      }
  }
  const double A = DX * DY;
  auto inner = [](std::size_t p) { return static_cast<int>(p % NX) + 1 < NX; };
  auto water = [&](std::size_t n) {
    double m = 0.0;
    for (std::size_t p = 0; p < eta[n].size(); ++p)
      if (inner(p))
        for (int k = 0; k < NK; ++k) m += A * (eta[n][p] + D[n][p]) * C[k][n][p];
    return m;
  };
  ASSERT_GT(water(0), 0.0);  // sediment taken up earlier is still carried
  for (std::size_t n = 0; n < ns; ++n)
    for (std::size_t p = 0; p < eta[n].size(); ++p)
      for (int k = 0; k < NK; ++k) {
        EXPECT_GE(C[k][n][p], 0.0) << "class " << k + 1 << " record " << n << " cell " << p + 1;
        EXPECT_EQ(Cs[k][n][p], 0.0) << "class " << k + 1 << " record " << n << " cell " << p + 1;
      }
  for (std::size_t n = 1; n < ns; ++n) {
    EXPECT_LE(water(n), water(n - 1) * (1.0 + 1e-6)) << "record " << n;
    for (std::size_t p = 0; p < D[n].size(); ++p)
      if (inner(p)) {
        EXPECT_LE(D[n][p], D[n - 1][p]) << "record " << n << " cell " << p + 1;
      }
  }
  fs::remove_all(dir);
}

// The same hour at the example's own morphology factor of 10, where a step's bed change
// (some 1e-8 m) lies far below the resolution of the single-precision bed of 4 to 8 m
// (2^-21 m): what the water loses the bed takes, (1 - p) rho_s sum A dZB / f, since
// nothing leaves either (the flooding mouth takes its cells' zero capacity in; the
// diffusion out of the nearly clear end cells, 1e-8 kg/m3, is below a gram). The bed
// carries each change to its own rounding; what remains is the rounding of the two
// recorded beds ("Depth" is the single-precision level), at most half a unit in the last
// place each per cell, 195 2^-21 m (some 370 kg), and the water's h C at single
// precision (3e-7 of it at each time), where the water gives up some 1600 kg: a bed that
// drops the small changes takes nothing.
TEST(Examples, the_explicit_sediment_channel_gives_its_bed_what_its_water_loses) {
  OUT_NEED_H5PY();
  constexpr int NK = 3;
  constexpr double F = 10.0, RHOS = 2650.0, SOLIDF = 0.6;
  const fs::path dir =
      copy_example("explicit_channel", "explicit_channel_sed",
                   {{"DURATION_RUN", "6.0 hrs"},
                    {"TIME_LIST_1", "1 18000.0 21600.0 60.0 sec"},
                    {"MORPH_ACCEL_FACTOR", "10.0"},
                    {"MORPH_OUT_TIMES_LIST", "1\nCONC_FRAC_OUTPUT ON\nTOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0"}},
                   "sed_budget");
  const ProcessResult r = run_tav({"explicit_channel_sed.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const auto eta = steps_of(dir / "explicit_channel_sed_wse.h5", "Simulation/Water_Elevation");
  const auto D = steps_of(dir / "explicit_channel_sed_morph.h5", "Simulation/Depth");
  std::vector<std::vector<std::vector<double>>> C;
  for (int k = 1; k <= NK; ++k)
    C.push_back(steps_of(dir / "explicit_channel_sed_sed.h5", "Simulation/Concentration_0" + std::to_string(k)));
  const std::size_t ns = eta.size();
  ASSERT_EQ(ns, 61u);
  ASSERT_EQ(D.size(), ns);
  for (int k = 0; k < NK; ++k) ASSERT_EQ(C[k].size(), ns);
  const double A = DX * DY;
  double bed = 0.0, held_start = 0.0, held_end = 0.0;
  for (std::size_t p = 0; p < eta[0].size(); ++p) {
    if (static_cast<int>(p % NX) + 1 == NX) continue;  // the mouth column
    for (int k = 0; k < NK; ++k) {
      held_start += A * (eta[0][p] + D[0][p]) * C[k][0][p];
      held_end += A * (eta.back()[p] + D.back()[p]) * C[k].back()[p];
    }
    bed += A * SOLIDF * RHOS * (D[0][p] - D.back()[p]) / F;
  }
  const double water = held_end - held_start;
  ASSERT_LT(water, -1000.0);  // the water settles out
  const double ulp = std::ldexp(1.0, -21), mass_per_m = A * SOLIDF * RHOS / F;
  EXPECT_NEAR(water + bed, 0.0, 195.0 * ulp * mass_per_m + 1e-6 * (held_start + held_end))
      << "water " << water << " kg, bed " << bed << " kg";
  fs::remove_all(dir);
}

// The explicit sediment channel as shipped, cut to six hours: its total-load correction
// factors follow the concentration profile and change at every sediment step with the
// tide and the start's wave, and the budget it prints after every step (360) still finds
// the store its steps filled: the Net line's store, what the water holds against its
// clear start, is the Cumulative line's sum of the steps' changes (to the three digits
// printed, half a unit in the third of each). Sediment leaves through the strings.
TEST(Examples, the_explicit_sediment_channel_budget_finds_the_store_its_steps_filled) {
  const fs::path dir = copy_example("explicit_channel", "explicit_channel_sed", {{"DURATION_RUN", "6.0 hrs"}},
                                    "sed_budget_profile");
  const ProcessResult r = run_tav({"explicit_channel_sed.tavcards"}, dir);
  fs::remove_all(dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<sed_budget::Table> t = sed_budget::tables_of(r.out);
  ASSERT_EQ(t.size(), 360u);
  for (std::size_t n = 0; n < t.size(); ++n) {
    const double net = t[n].net.storage, cum = t[n].cumulative.storage;
    EXPECT_NEAR(net, cum, 0.005 * (std::fabs(net) + std::fabs(cum))) << "step " << n + 1;
  }
  EXPECT_GT(t.back().cumulative.efflux, 0.0);
}
