// The sediment step through the program on the shipped sediment channel (40 x 3 cells of
// 25 m x 50 m, 2 m deep, a river of 180 m^3/s in at the west end, datum at the east
// end) and on the same grid closed and at rest; the PRYL files read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "output/out_fixtures.h"
#include "salinity/sal_fixtures.h"
#include "support/sed_budget_table.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using out_test::h5_dataset;
using out_test::h5_datasets;
using out_test::H5View;
using out_test::numbers;
using out_test::steps_of;

namespace {

constexpr int NX = 40, NY = 3;
constexpr double DX = 25.0, DY = 50.0, Q = 180.0, DEPTH = 2.0;
constexpr double RHO_S = 2650.0, SOLID = 0.6;  // porosity 0.4
int cell(int i, int j) { return (j - 1) * NX + i; }

using Cards = std::map<std::string, std::string>;

// The sediment channel with its card lines replaced; `extra` goes before the end card.
fs::path channel(const std::string& tag, Cards cards, const std::string& extra = "") {
  cards["END_PARAMETERS"] = "";
  const fs::path dir = copy_example("sediment_channel", "sediment_channel", cards, tag);
  const fs::path f = dir / "sediment_channel.tavcards";
  // A card given an empty value is dropped.
  std::string text = std::regex_replace(read_file(f), std::regex("\n[A-Z_0-9]+ \n"), "\n");
  text.replace(text.rfind("END_PARAMETERS"), std::string::npos, extra + "END_PARAMETERS\n");
  write_file(f, text);
  return dir;
}

ProcessResult run(const fs::path& dir) { return run_tav({"sediment_channel.tavcards"}, dir); }

double largest(const std::vector<double>& v) {
  double a = 0.0;
  for (double x : v) a = std::max(a, std::fabs(x));
  return a;
}

// Three size classes of sand in a bed of two layers over a thick one; each class's
// concentration and the bed's thicknesses and fractions written.
const char* const THREE_CLASSES =
    "SEDIMENT_SIZE_CLASS_DIAMETERS 3 0.15 0.2 0.3\n"
    "SEDIMENT_SIZE_CLASS_FRACTIONS 3 0.3 0.4 0.3\n"
    "MIXING_LAYER_CONSTANT_THICKNESS 0.05\n"
    "BED_LAYERS_NUMBER 2\n"
    "BED_LAYERS_THICKNESS 2 0.05 0.5\n"
    "CONC_FRAC_OUTPUT ON\nTHICKNESS_OUTPUT ON\nBED_FRAC_OUTPUT ON\n";

// The sediment summary line of the diagnostic file: iteration number and residual.
std::vector<int> summary_iterations(const std::string& text) {
  std::vector<int> v;
  std::istringstream in(text);
  std::string line, prev;
  while (std::getline(in, line)) {
    if (prev.rfind(" Sediment: iter", 0) == 0 && line.size() > 14) v.push_back(std::stoi(line.substr(5, 9)));
    prev = line;
  }
  return v;
}

}  // namespace

// Three classes with the bed evolving (ten times accelerated), a constant correction
// factor and no diffusion: for each class k, the bed's share, the sum over the layers of
// thickness times fraction, (1 - p) rho_s sum A dB_k / f, and the suspended share,
// sum A h C_k / beta, change by what leaves through the mouth, the discharge there
// (the river's less what the channel stores) times C_k of the mouth cells at every step.
// The mass of every class is conserved by the sorting of the bed as by the transport.
TEST(SedRun, three_classes_keep_their_sediment_balance_class_by_class) {
  OUT_NEED_H5PY();
  constexpr double F = 10.0, BETA = 0.5, DT = 30.0;
  const fs::path dir = channel("sed_run_classes",
                               {{"SEDIMENT_GRAIN_SIZE", ""},
                                {"ADAPTATION_LENGTH_TOTAL", "100.0"},
                                {"TIME_LIST_1", "1 3600.0 5400.0 30.0 sec"},
                                {"DURATION_RUN", "1.5 hrs"}},
                               std::string(THREE_CLASSES) +
                                   "MORPH_ACCEL_FACTOR 10.0\nTOTAL_LOAD_CORR_FACTOR_CONSTANT 0.5\n"
                                   "SEDIMENT_CONSTANT_MIX_COEFF 0.0\nBED_OUT_TIMES_LIST 1\n");
  const ProcessResult r = run(dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const fs::path sed = dir / "sediment_channel_sed.h5", bed = dir / "sediment_channel_bedcomp.h5";
  const auto H = steps_of(dir / "sediment_channel_wse.h5", "Simulation/Total_Water_Depth");
  const auto D = steps_of(dir / "sediment_channel_morph.h5", "Simulation/Depth");
  ASSERT_EQ(H.size(), 61u);
  const double A = DX * DY;
  double all_exchanged = 0.0;
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const std::string c2 = "_0" + std::to_string(k);
    const auto C = steps_of(sed, "Simulation/Concentration" + c2);
    const auto T1 = steps_of(bed, "Simulation/Thickness (1)"), T2 = steps_of(bed, "Simulation/Thickness (2)");
    const auto P1 = steps_of(bed, "Simulation/Fraction" + c2 + " (1)");
    const auto P2 = steps_of(bed, "Simulation/Fraction" + c2 + " (2)");
    ASSERT_EQ(C.size(), H.size());
    ASSERT_EQ(T1.size(), H.size());
    auto mass = [&](std::size_t n) {
      double m = 0.0;
      for (std::size_t p = 0; p < C[n].size(); ++p)
        m += A * (SOLID * RHO_S * (T1[n][p] * P1[n][p] + T2[n][p] * P2[n][p]) / F + H[n][p] * C[n][p] / BETA);
      return m;
    };
    double efflux = 0.0;
    for (std::size_t n = 1; n < C.size(); ++n) {
      double stored = 0.0, cmouth = 0.0;
      for (std::size_t p = 0; p < H[n].size(); ++p) stored += A * (H[n][p] - H[n - 1][p]);
      for (int j = 1; j <= NY; ++j) cmouth += C[n][cell(NX, j) - 1] / NY;
      efflux += (Q - stored / DT) * cmouth * DT;
    }
    double eroded = 0.0;
    for (std::size_t p = 0; p < C[0].size(); ++p)
      eroded += A * SOLID * RHO_S *
                std::fabs(T1.back()[p] * P1.back()[p] + T2.back()[p] * P2.back()[p] - T1[0][p] * P1[0][p] -
                          T2[0][p] * P2[0][p]) /
                F;
    ASSERT_GT(eroded, 0.01 * efflux);  // the bed of the class takes part
    all_exchanged += efflux;
    // The files hold thicknesses, fractions and depths in single precision (half a unit
    // in the last place of each value, at both times); the mouth's discharge holds
    // only through the flow's volume balance of each step, closed by its iterations to
    // some 1e-4 of the river: the balance holds to 1e-3 of the sediment exchanged.
    const double ulp = std::ldexp(1.0, -24);
    const double rounding = 2.0 * C[0].size() * A * ulp * (SOLID * RHO_S * 0.55 / F * 2.0 + DEPTH * 1.0 / BETA);
    EXPECT_NEAR(mass(C.size() - 1) - mass(0) + efflux, 0.0, 1e-3 * efflux + rounding)
        << "efflux " << efflux << " kg, bed " << eroded << " kg";
  }
  // The bed elevation follows the layers: its change is the change of their thickness.
  const auto T1 = steps_of(bed, "Simulation/Thickness (1)"), T2 = steps_of(bed, "Simulation/Thickness (2)");
  for (std::size_t p = 0; p < D[0].size(); ++p)
    EXPECT_NEAR(-(D.back()[p] - D[0][p]), T1.back()[p] + T2.back()[p] - T1[0][p] - T2[0][p], 1e-6) << p;
  EXPECT_GT(all_exchanged, 0.0);
}

// The channel's grid closed on every side and at rest, with three classes and the bed
// free to move: no current, no capacity, so nothing is taken up or laid down. Every
// concentration stays 0 and the bed where it was; each step's residual is 0 and the
// step stops at its first iteration, the residual being below the rounding floor.
TEST(SedRun, a_closed_basin_at_rest_keeps_its_bed_and_clear_water) {
  OUT_NEED_H5PY();
  const fs::path dir = channel("sed_run_rest",
                               {{"SEDIMENT_GRAIN_SIZE", ""},
                                {"DURATION_RUN", "0.5 hrs"},
                                {"TIME_LIST_1", "1 0.0 0.5 0.25 hrs"},
                                {"SEDIMENT_INFLOW_BC", "CAPACITY"}},
                               std::string(THREE_CLASSES) + "MORPH_ACCEL_FACTOR 10.0\n");
  // No boundary blocks: drop them from the card file.
  const fs::path f = dir / "sediment_channel.tavcards";
  std::string text = read_file(f);
  text = std::regex_replace(text, std::regex("BOUNDARY_BEGIN[^]*?BOUNDARY_END\n"), "");
  write_file(f, text);
  const ProcessResult r = run(dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const auto dz = steps_of(dir / "sediment_channel_morph.h5", "Simulation/Morphology_Change");
  ASSERT_EQ(dz.size(), 3u);
  for (int k = 1; k <= 3; ++k) {
    const auto C = steps_of(dir / "sediment_channel_sed.h5", "Simulation/Concentration_0" + std::to_string(k));
    ASSERT_EQ(C.size(), 3u);
    for (const auto& step : C) EXPECT_EQ(largest(step), 0.0) << k;
  }
  for (const auto& step : dz) EXPECT_EQ(largest(step), 0.0);
  const std::vector<int> iters = summary_iterations(read_file(dir / "TAV_DIAG.txt"));
  ASSERT_EQ(iters.size(), 60u);
  // The first step may take a second iteration to settle the initial fractions to their
  // single-precision sums (a composition change of a unit in the last place).
  EXPECT_LE(iters[0], 2);
  for (std::size_t n = 1; n < iters.size(); ++n) EXPECT_EQ(iters[n], 1) << "step " << n + 1;
}

// Inflow at capacity in a steady channel, for each of the five capacity formulas, with
// a short adaptation length L = 10 m. Without diffusion the steady concentration of each
// row follows the upwind solution of u h dC/dx = u h (C* - C) / L from the capacity at
// the inflow: C_i = (q C_{i-1} + a_i C*_i) / (q + a_i), C_0 = C*_1, a_i = U h dy dx / L.
// Where the flow is uniform, from the fifth cell on (the depth, and so the capacity,
// change by some 5 % over the 1 km), C lags the capacity by L dC*/dx, 0.1 % of it, so
// C = C* within 1 %; the bed there, free from the hour when the flow has settled,
// changes by no more than what 1 % of the capacity exchanged over the half hour lays
// down: U h 0.01 C* T / (L (1 - p) rho_s).
TEST(SedRun, inflow_at_capacity_stays_at_capacity_for_every_formula) {
  OUT_NEED_H5PY();
  constexpr double L = 10.0, T = 1800.0;
  for (const char* formula : {"LUND-VORK", "VAN_RIJN", "WATANABE", "SOULSBY", "WU"}) {
    SCOPED_TRACE(formula);
    const fs::path dir = channel(std::string("sed_run_capacity_") + formula,
                                 {{"TRANSPORT_FORMULA", formula},
                                  {"SEDIMENT_INFLOW_BC", "CAPACITY"},
                                  {"ADAPTATION_LENGTH_TOTAL", "10.0\nSEDIMENT_CONSTANT_MIX_COEFF 0.0"},
                                  {"DURATION_RUN", "1.5 hrs"},
                                  {"TIME_LIST_1", "1 1.0 1.5 0.5 hrs"}},
                                 "MORPH_START_TIME 1.0 hours\n");
    const ProcessResult r = run(dir);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto C = steps_of(dir / "sediment_channel_sed.h5", "Simulation/Concentration");
    const auto Cs = steps_of(dir / "sediment_channel_sed.h5", "Simulation/Capacity");
    const auto U = steps_of(dir / "sediment_channel_vel.h5", "Simulation/Current_Magnitude");
    const auto H = steps_of(dir / "sediment_channel_wse.h5", "Simulation/Total_Water_Depth");
    const auto dz = steps_of(dir / "sediment_channel_morph.h5", "Simulation/Morphology_Change");
    ASSERT_EQ(C.size(), 2u);
    ASSERT_GT(largest(Cs[1]), 1e-3);  // the river carries sand at 0.6 m/s
    const double q = Q / NY;
    for (int j = 1; j <= NY; ++j) {
      double c = Cs[1][cell(1, j) - 1];
      for (int i = 1; i <= NX; ++i) {
        const int p = cell(i, j) - 1;
        const double a = U[1][p] * H[1][p] * DY * DX / L;
        c = (q * c + a * Cs[1][p]) / (q + a);
        EXPECT_NEAR(C[1][p], c, 0.01 * Cs[1][p]) << "row " << j << ", column " << i;
        if (i < 5) continue;
        EXPECT_NEAR(C[1][p], Cs[1][p], 0.01 * Cs[1][p]) << "row " << j << ", column " << i;
        const double bound = U[1][p] * H[1][p] * 0.01 * Cs[1][p] * T / (L * SOLID * RHO_S);
        EXPECT_LE(std::fabs(dz[1][p] - dz[0][p]), bound) << "row " << j << ", column " << i;
      }
    }
  }
}

// 0 - 1 h in one run against 0 - 0.5 h with a hot start at 0.5 h and the run continued
// from it, the bed evolving (ten times accelerated) and sediment statistics over the
// whole hour. The hot-start file holds the exact state of the step end, the sediment's
// with it, so the bed agrees to the rounding of single precision; the flow's continued
// run agrees in speed to a few units in the last place, which a capacity growing with up
// to the fifth power of the speed, and a transport of speed, depth and concentration,
// carry to some 30 units in the last place of the concentrations and transports.
TEST(SedRun, a_run_continued_from_a_sediment_hot_start_equals_the_run_in_one_go) {
  OUT_NEED_H5PY();
  const Cards cards = {{"TIME_LIST_1", "1 0.0 1.0 0.5 hrs"}};
  const std::string extra = "MORPH_ACCEL_FACTOR 10.0\nSEDIMENT_STATISTICS 0.0 1.0 1.0 hrs\n";
  Cards one_cards = cards, half = cards, rest = cards;
  one_cards["DURATION_RUN"] = "1.0 hrs";
  half["DURATION_RUN"] = "0.5 hrs";
  rest["DURATION_RUN"] = "1.0 hrs";
  const fs::path one = channel("sed_run_hot_one", one_cards, extra);
  const fs::path two = channel("sed_run_hot_two", half, extra + "HOT_START_TIME 0.5\n");
  ASSERT_EQ(run(one).status, 0);
  const ProcessResult b = run(two);
  ASSERT_EQ(b.status, 0) << b.out;
  // The continued run in the same directory, from the hot-start file.
  const fs::path f = two / "sediment_channel.tavcards";
  std::string text = read_file(f);
  text = std::regex_replace(text, std::regex("DURATION_RUN[^\n]*\n"), "DURATION_RUN 1.0 hrs\n");
  text = std::regex_replace(text, std::regex("HOT_START_TIME[^\n]*\n"),
                            "INITIAL_CONDITION_FILE sediment_channel_Hot_Start.h5\n");
  write_file(f, text);
  const ProcessResult c = run(two);
  ASSERT_EQ(c.status, 0) << c.out;
  EXPECT_NE(c.out.find("Read sediment concentration"), std::string::npos) << c.out;

  const double eps = std::ldexp(1.0, -23);
  for (const auto& [file, path] : std::vector<std::pair<std::string, std::string>>{
           {"sediment_channel_sed.h5", "Simulation/Concentration"},
           {"sediment_channel_sed.h5", "Simulation/Total_Sediment_Transport"},
           {"sediment_channel_morph.h5", "Simulation/Depth"},
           {"sediment_channel_morph.h5", "Simulation/Morphology_Change"}}) {
    SCOPED_TRACE(path);
    const auto x = steps_of(one / file, path), y = steps_of(two / file, path);
    ASSERT_EQ(x.size(), 3u);
    ASSERT_EQ(y.size(), 3u);
    const bool bed = path.find("morph") != std::string::npos || file.find("morph") != std::string::npos;
    const double scale = path.ends_with("Depth") ? DEPTH : largest(x[2]);
    ASSERT_GT(scale, 0.0);
    for (std::size_t p = 0; p < x[2].size(); ++p) EXPECT_NEAR(x[2][p], y[2][p], (bed ? 8.0 : 32.0) * eps * scale) << p;
  }
  // The sediment statistics of the hour, with the half hour before the hot start read
  // back from its file.
  std::vector<std::string> names;
  {
    std::istringstream in(h5_dataset(one / "sediment_channel_stat.h5", "").at("dataset"));
    for (std::string n; std::getline(in, n, ';');)
      if (n.find("Sed_Transp") != std::string::npos) names.push_back(n);
  }
  ASSERT_GE(names.size(), 3u);
  const std::vector<H5View> s1 = h5_datasets(one / "sediment_channel_stat.h5", names);
  const std::vector<H5View> s2 = h5_datasets(two / "sediment_channel_stat.h5", names);
  for (std::size_t k = 0; k < names.size(); ++k) {
    SCOPED_TRACE(names[k]);
    ASSERT_EQ(numbers(s2[k].at("times")), (std::vector<double>{0.0, 1.0}));
    const auto x = numbers(s1[k].at("values2")), y = numbers(s2[k].at("values2"));
    ASSERT_EQ(x.size(), y.size());
    ASSERT_GT(largest(x), 0.0);
    for (std::size_t p = 0; p < x.size(); ++p) EXPECT_NEAR(x[p], y[p], 32.0 * eps * largest(x)) << p;
  }
  EXPECT_NE(c.out.find("Read sediment state of the step end"), std::string::npos) << c.out;
}

namespace {

// The sediment channel run to `until` hours with a hot start at 0.5 h and records
// every half hour (the run in one go), and the run continued from a copy of its
// hot-start file in a folder of its own to `continued_until`, so that it writes its own
// record at 0.5 h; `continued` holds cards of the continued run alone, `prepare`
// changes the copy of the file before that run.
struct SplitChannel {
  fs::path one, two;
};
SplitChannel continued_in_a_folder_of_its_own(const std::string& tag, const std::string& cards, double until,
                                              double continued_until, const Cards& continued = {},
                                              const std::function<void(const fs::path&)>& prepare = {}) {
  const bool classes = cards.find("SIZE_CLASS") != std::string::npos;
  const Cards common = {{"SEDIMENT_GRAIN_SIZE", classes ? "" : "0.2 mm"},
                        {"TIME_LIST_1", "1 0.0 " + std::to_string(until) + " 0.5 hrs"}};
  Cards first = common, second = common;
  first["DURATION_RUN"] = std::to_string(until) + " hrs";
  second["DURATION_RUN"] = std::to_string(continued_until) + " hrs";
  for (const auto& [card, value] : continued) second[card] = value;
  const std::string both = cards + "FRAC_SUSP_OUTPUT ON\nADAPTATION_TOTAL_OUTPUT ON\n";
  const SplitChannel s{channel(tag + "_one", first, both + "HOT_START_TIME 0.5\n"),
                       channel(tag + "_two", second, both + "INITIAL_CONDITION_FILE sediment_channel_Hot_Start.h5\n")};
  const ProcessResult a = run(s.one);
  EXPECT_EQ(a.status, 0) << a.out;
  fs::copy_file(s.one / "sediment_channel_Hot_Start.h5", s.two / "sediment_channel_Hot_Start.h5");
  if (prepare) prepare(s.two / "sediment_channel_Hot_Start.h5");
  const ProcessResult b = run(s.two);
  EXPECT_EQ(b.status, 0) << b.out;
  return s;
}

// The records at `hours` of the datasets `names` of the file `file` of `dir`, by name
// (a vector's two components of each cell side by side).
std::map<std::string, std::vector<double>> records_at(const fs::path& dir, const std::vector<std::string>& names,
                                                      double hours, const char* file = "sediment_channel_sed.h5") {
  std::vector<std::string> paths;
  for (const std::string& n : names) paths.push_back("Simulation/" + n);
  const std::vector<H5View> d = h5_datasets(dir / file, paths);
  std::map<std::string, std::vector<double>> records;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::vector<double> times = d[k].count("times") ? numbers(d[k].at("times")) : std::vector<double>{};
    for (std::size_t s = 0; s < times.size(); ++s)
      if (std::fabs(times[s] - hours) < 1e-6) records[names[k]] = numbers(d[k].at("values" + std::to_string(s + 1)));
    if (!records.count(names[k])) ADD_FAILURE() << names[k] << " has no record at " << hours << " h in " << dir / file;
  }
  return records;
}

// The sediment datasets of the channel's records: the totals, the adaptation
// coefficient and, with several classes, each class's concentration and capacity.
std::vector<std::string> sediment_records(int classes) {
  std::vector<std::string> v = {"Concentration", "Capacity", "Total_Sediment_Transport", "Fraction_Suspended",
                                "alphat"};
  for (int k = 1; classes > 1 && k <= classes; ++k)
    for (const char* name : {"Concentration_0", "Capacity_0"}) v.push_back(name + std::to_string(k));
  return v;
}

}  // namespace

// A run continued in a folder of its own from the hot start the run in one go wrote at
// 0.5 h writes its own record at 0.5 h: it holds what the run in one go's record holds
// then, the total concentration, capacity, suspended fraction, total-load transport and
// adaptation coefficient and, with several classes, every class's concentration and
// capacity, each to the rounding of single precision (the file holds the concentrations
// and what the step formed its totals from as the step ended). With the adaptation length weighted by the
// suspended fraction, the first step of the run continued takes the fraction the run in
// one go formed at 0.5 h, and its record at 1 h agrees as the other records of a
// continued run do (to 32 units in the last place, as the test above argues).
TEST(SedRun, a_run_continued_in_a_folder_of_its_own_starts_with_the_totals_of_the_run_in_one_go) {
  OUT_NEED_H5PY();
  const double eps = std::ldexp(1.0, -23);
  struct Case {
    const char* tag;
    int classes;
    std::string cards;
  };
  const std::vector<Case> cases = {
      {"sed_run_start_one", 1, ""},
      {"sed_run_start_three", 3, THREE_CLASSES},
      {"sed_run_start_weighted", 1,
       "ADAPTATION_METHOD_TOTAL WGHT_AVG_BED_SUSP_LENGTH\nADAPTATION_METHOD_BED CONSTANT_LENGTH\n"
       "ADAPTATION_LENGTH_BED 50.0\nADAPTATION_METHOD_SUSPENDED CONSTANT_LENGTH\nADAPTATION_LENGTH_SUSPENDED 150.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const SplitChannel s = continued_in_a_folder_of_its_own(c.tag, c.cards, 1.0, 1.0);
    const std::vector<std::string> names = sediment_records(c.classes);
    for (const auto& [hours, ulps] : {std::pair{0.5, 1.0}, std::pair{1.0, 32.0}}) {
      auto one = records_at(s.one, names, hours), two = records_at(s.two, names, hours);
      for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::vector<double>& x = one[name];
        const std::vector<double>& y = two[name];
        ASSERT_EQ(x.size(), (name.starts_with("Total") ? 2u : 1u) * NX * NY);
        ASSERT_EQ(y.size(), x.size());
        const double scale = largest(x);
        ASSERT_GT(scale, 0.0);
        for (std::size_t p = 0; p < x.size(); ++p) EXPECT_NEAR(x[p], y[p], ulps * eps * scale) << hours << " h, " << p;
      }
    }
  }
}

// A start from a file without what the step formed its totals from takes the totals of
// the state read: an implicit run from a hot start that lacks one of them (as a file of
// an earlier version lacks all), and an explicit run, whose step forms its capacity its
// own way and keeps no concentration gradients. Its record at the start holds the
// concentrations read, exactly as the run in one go's record; as capacity and
// adaptation coefficient what the formulas give for the flow and bed read, where the run
// in one go formed them with the bed, mixing layer and depth of one step earlier (in
// which the bed moves by micrometres against a mixing layer of 5 cm and 2 m of water):
// to a thousandth of the largest, the total capacity that of the classes to the rounding
// of the sum; and as transport the concentration carried by the current, u h C in every
// wet cell, to the roundings of the product.
TEST(SedRun, a_start_without_the_step_results_records_the_totals_of_the_state_read) {
  OUT_NEED_H5PY();
  const double eps = std::ldexp(1.0, -23);
  const auto without_suspended_shares = [](const fs::path& file) {
    const ProcessResult r = run_command(h5py_python() + " -c \"import h5py, sys; f = h5py.File(sys.argv[1], 'a'); " +
                                        "del f['Flow_State/Sed_RSK']\" '" + file.string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;
  };
  struct Case {
    const char* tag;
    int classes;
    Cards continued;
    std::function<void(const fs::path&)> prepare;
  };
  const std::vector<Case> cases = {
      {"sed_run_state_one", 1, {}, without_suspended_shares},
      {"sed_run_state_three", 3, {}, without_suspended_shares},
      {"sed_run_state_explicit", 3, {{"SOLUTION_SCHEME", "EXPLICIT"}, {"HYDRO_TIMESTEP", "2.0 sec"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const SplitChannel s = continued_in_a_folder_of_its_own(c.tag, c.classes > 1 ? THREE_CLASSES : "", 0.5, 0.52,
                                                            c.continued, c.prepare);
    const std::vector<std::string> names = sediment_records(c.classes);
    auto one = records_at(s.one, names, 0.5), two = records_at(s.two, names, 0.5);
    for (const std::string& name : names) {
      if (name.starts_with("Concentration")) {
        EXPECT_EQ(two[name], one[name]) << name;
      }
    }

    std::vector<double> sum(NX * NY, 0.0);
    for (const std::string& name : names) {
      if (!name.starts_with("Capacity") && name != "alphat") continue;
      SCOPED_TRACE(name);
      const std::vector<double>& x = one[name];
      const std::vector<double>& y = two[name];
      ASSERT_EQ(x.size(), NX * NY);
      ASSERT_EQ(y.size(), x.size());
      ASSERT_GT(largest(x), 0.0);
      for (std::size_t p = 0; p < x.size(); ++p) {
        EXPECT_NEAR(y[p], x[p], 1e-3 * largest(x)) << p;
        if (name.starts_with("Capacity_")) sum[p] += y[p];
      }
    }
    const std::vector<double>& capacity = two["Capacity"];
    if (c.classes > 1) {
      for (std::size_t p = 0; p < capacity.size(); ++p) EXPECT_NEAR(capacity[p], sum[p], 4 * eps * largest(capacity));
    }

    const std::vector<double>& C = two["Concentration"];
    const std::vector<double>& q = two["Total_Sediment_Transport"];
    auto flow = records_at(s.two, {"Current_Velocity"}, 0.5, "sediment_channel_vel.h5");
    auto depth = records_at(s.two, {"Total_Water_Depth"}, 0.5, "sediment_channel_wse.h5");
    const std::vector<double>& u = flow["Current_Velocity"];
    const std::vector<double>& h = depth["Total_Water_Depth"];
    ASSERT_EQ(C.size(), NX * NY);
    ASSERT_EQ(q.size(), 2 * C.size());
    ASSERT_EQ(u.size(), q.size());
    ASSERT_EQ(h.size(), C.size());
    ASSERT_GT(largest(q), 0.0);
    for (std::size_t p = 0; p < C.size(); ++p) {
      if (C[p] == -999.0) continue;
      for (std::size_t d = 0; d < 2; ++d)
        EXPECT_NEAR(q[2 * p + d], u[2 * p + d] * h[p] * C[p], 4 * eps * largest(q)) << p << " " << d;
    }
  }
}

// The iteration limit: three classes with tolerances no residual meets run every step
// to the limit of 5; the summary in the diagnostic file shows the limit plus one, and
// the screen shows only the first iteration's line (the step goes on all the same).
// The run also writes its sediment group as QEL datasets listed in the super file: the
// total concentration of the last record as the PRYL file holds it, to the five
// significant digits of the ASCII form. Its transport observation cells hold the
// total load at 0, 150 and 300 s, the last as the PRYL file holds it; its bed
// observation cell one line per class at 0 and 300 s, the three mixing-layer fractions
// adding up to 1. The sediment save point in cell (21, 2) holds the total load in
// the projected frame (the grid's own, at angle 0) at the same times.
TEST(SedRun, the_iteration_limit_ends_the_iterations_and_shows_limit_plus_one) {
  OUT_NEED_H5PY();
  const fs::path dir = channel("sed_run_limit",
                               {{"SEDIMENT_GRAIN_SIZE", ""}, {"DURATION_RUN", "300.0 sec"},
                                {"TIME_LIST_1", "1 0.0 300.0 300.0 sec"}},
                               std::string(THREE_CLASSES) +
                                   "SEDIMENT_MAX_ITERATIONS 5\nCONC_TOLERANCE 1.0e-30\nCOMP_TOLERANCE 1.0e-30\n"
                                   "GLOBAL_SUPER_FILES ON\n"
                                   "Q_TRANS_OBS_CELLS_BEGIN\n42\n80\nQ_TRANS_OBS_CELLS_END\nQ_TRANS_RATE_INCREMENT 150\n"
                                   "BED_OBS_CELLS_BEGIN\n42\nBED_OBS_CELLS_END\nBED_COMPOSITION_INCREMENT 300\n"
                                   "SAVE_POINT_LABEL \"Channel\"\nSAVE_POINT_BEGIN\n  NAME \"Mid\"\n"
                                   "  COORDINATES 512.5 75.0\n  GROUPS SEDIMENT\nSAVE_POINT_END\n"
                                   "SEDIMENT_OUTPUT_INTERVAL 150 sec\n");
  const ProcessResult r = run(dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<int> iters = summary_iterations(read_file(dir / "TAV_DIAG.txt"));
  ASSERT_EQ(iters.size(), 10u);
  for (int n : iters) EXPECT_EQ(n, 6);
  const std::vector<int> screen = summary_iterations(r.out);
  ASSERT_EQ(screen.size(), 10u);
  for (int n : screen) EXPECT_EQ(n, 1);  // the first iteration's line, no summary

  const std::string sup = read_file(dir / "sediment_channel_sol.sup");
  for (const char* data : {"DATA    \"sediment_channel_Ct.dat\"", "DATA    \"sediment_channel_Ctstar.dat\"",
                           "DATA    \"sediment_channel_Qt.dat\""})
    EXPECT_NE(sup.find(data), std::string::npos) << data;
  std::istringstream in(read_file(dir / "sediment_channel_Ct.dat"));
  std::vector<double> last;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("TS ", 0) == 0) last.clear();
    else if (l.size() > 1 && (l[1] == '0' || l[1] == '-' || std::isdigit(static_cast<unsigned char>(l[1]))))
      last.push_back(std::stod(l));
  }
  const auto C = steps_of(dir / "sediment_channel_sed.h5", "Simulation/Concentration").back();
  ASSERT_EQ(last.size(), C.size());
  ASSERT_GT(largest(C), 0.0);
  for (std::size_t p = 0; p < C.size(); ++p) EXPECT_NEAR(last[p], C[p], 5e-6 * std::fabs(C[p]) + 1e-12) << p;

  auto rows = [&](const char* name) {
    std::istringstream f(read_file(dir / name));
    std::vector<std::vector<double>> v;
    std::string l;
    std::getline(f, l);
    EXPECT_EQ(l, name == std::string("sediment_channel_bed.txt") ? "% time(hrs)        42"
                                                                : "% time(hrs)        42        80");
    while (std::getline(f, l)) {
      std::istringstream w(l);
      v.emplace_back();
      for (double x; w >> x;) v.back().push_back(x);
    }
    return v;
  };
  const auto qtx = rows("sediment_channel_qtx.txt");
  ASSERT_EQ(qtx.size(), 3u);
  EXPECT_NEAR(qtx[2][0], 300.0 / 3600.0, 1e-4);
  const auto Q = steps_of(dir / "sediment_channel_sed.h5", "Simulation/Total_Sediment_Transport").back();
  ASSERT_EQ(Q.size(), 2 * C.size());  // x and y by cell
  ASSERT_GT(std::fabs(Q[2 * 41]), 0.0);
  EXPECT_NEAR(qtx[2][1], Q[2 * 41], 5e-4 * std::fabs(Q[2 * 41]));
  EXPECT_NEAR(qtx[2][2], Q[2 * 79], 5e-4 * std::fabs(Q[2 * 79]));
  EXPECT_EQ(rows("sediment_channel_Csus.txt").size(), 3u);
  const auto bed = rows("sediment_channel_bed.txt");
  ASSERT_EQ(bed.size(), 6u);
  for (std::size_t t : {0u, 3u}) {
    EXPECT_EQ(bed[t][0], bed[t + 2][0]);
    EXPECT_NEAR(bed[t][1] + bed[t + 1][1] + bed[t + 2][1], 1.0, 1e-3);
  }
  EXPECT_NEAR(bed[0][1], 0.3, 1e-3);  // the fractions of the cards at the start

  auto records = [&](const char* name, const char* begin, const char* end) {
    const std::string text = read_file(dir / name);
    const std::size_t a = text.find(begin), b = text.find(end);
    EXPECT_NE(a, std::string::npos) << name;
    EXPECT_NE(b, std::string::npos) << name;
    std::istringstream in(text.substr(a + std::strlen(begin), b - a - std::strlen(begin)));
    std::vector<std::vector<double>> v;
    for (std::string l; std::getline(in, l);) {
      std::istringstream w(l);
      std::vector<double> r;
      for (double x; w >> x;) r.push_back(x);
      if (!r.empty()) v.push_back(r);
    }
    return v;
  };
  const auto trans = records("sediment_channel_trans.sp", "VECTOR_TS_BEGIN    !Global space", "VECTOR_TS_END");
  const auto conc = records("sediment_channel_susp_conc.sp", "SCALAR_TS_BEGIN", "SCALAR_TS_END");
  ASSERT_EQ(trans.size(), 3u);
  ASSERT_EQ(conc.size(), 3u);
  const int mid = cell(21, 2) - 1;
  EXPECT_NEAR(trans[2][0], 300.0 / 3600.0, 1e-4);
  EXPECT_NEAR(trans[2][1], Q[2 * mid], 5e-4 * std::fabs(Q[2 * mid]));
  EXPECT_NEAR(trans[2][2], Q[2 * mid + 1], 5e-4 * std::fabs(Q[2 * mid]));
  EXPECT_GT(conc[2][1], 0.0);
  EXPECT_LE(conc[2][1], C[mid] * (1.0 + 5e-4));  // the suspended share of the total
}

// The acceleration factor multiplies the bed change and nothing else: over half an hour
// of the clear-water channel the bed change with factor 10 is 10 times that with 1. The
// larger change alters depth and so capacity a little: at most 2e-3 of the depth, half
// of it on average over the half hour, a capacity growing with up to the fifth power of
// the speed moves by 0.5 %, within the 1 % allowed.
TEST(SedRun, the_acceleration_factor_multiplies_the_bed_change) {
  OUT_NEED_H5PY();
  std::vector<std::vector<double>> dz;
  for (const char* factor : {"1.0", "10.0"}) {
    const fs::path dir = channel(std::string("sed_run_accel_") + factor,
                                 {{"DURATION_RUN", "0.5 hrs"}, {"TIME_LIST_1", "1 0.5 0.5 0.5 hrs"}},
                                 std::string("MORPH_ACCEL_FACTOR ") + factor + "\n");
    const ProcessResult r = run(dir);
    ASSERT_EQ(r.status, 0) << r.out;
    dz.push_back(steps_of(dir / "sediment_channel_morph.h5", "Simulation/Morphology_Change").back());
  }
  ASSERT_EQ(dz[0].size(), dz[1].size());
  const double big = largest(dz[1]);
  ASSERT_GT(big, 0.0);
  ASSERT_LT(big, 2e-3 * DEPTH);
  for (std::size_t p = 0; p < dz[0].size(); ++p)
    EXPECT_NEAR(dz[1][p], 10.0 * dz[0][p], 0.01 * std::fabs(dz[1][p]) + 1e-6 * big) << "cell " << p + 1;
}

// One thread and four give one result: the loops of the step split the cells, each
// written by its own thread, and the reductions are of maxima; the solver's sums differ
// only in their order, so concentrations and bed agree to the rounding of single
// precision, carried over the steps.
TEST(SedRun, one_and_four_threads_give_one_result) {
  OUT_NEED_H5PY();
  const char* saved = std::getenv("OMP_NUM_THREADS");
  const std::string keep = saved ? saved : "";
  std::vector<fs::path> dirs;
  for (const char* threads : {"1", "4"}) {
    setenv("OMP_NUM_THREADS", threads, 1);
    dirs.push_back(channel(std::string("sed_run_threads_") + threads,
                           {{"SEDIMENT_GRAIN_SIZE", ""}, {"DURATION_RUN", "0.5 hrs"},
                            {"TIME_LIST_1", "1 0.5 0.5 0.5 hrs"}},
                           std::string(THREE_CLASSES) + "MORPH_ACCEL_FACTOR 10.0\n"));
    const ProcessResult r = run(dirs.back());
    ASSERT_EQ(r.status, 0) << r.out;
  }
  if (saved) setenv("OMP_NUM_THREADS", keep.c_str(), 1);
  else unsetenv("OMP_NUM_THREADS");
  for (const auto& [file, path] : std::vector<std::pair<std::string, std::string>>{
           {"sediment_channel_sed.h5", "Simulation/Concentration_01"},
           {"sediment_channel_sed.h5", "Simulation/Concentration_03"},
           {"sediment_channel_morph.h5", "Simulation/Morphology_Change"},
           {"sediment_channel_wse.h5", "Simulation/Water_Elevation"}}) {
    SCOPED_TRACE(path);
    const auto x = steps_of(dirs[0] / file, path).back(), y = steps_of(dirs[1] / file, path).back();
    ASSERT_EQ(x.size(), y.size());
    const double scale = largest(x);
    ASSERT_GT(scale, 0.0);
    for (std::size_t p = 0; p < x.size(); ++p) EXPECT_NEAR(x[p], y[p], 1e-5 * scale) << p;
  }
}

// A river of 30 m^3/s (0.1 m/s, too slow to lift the bed) brings 5 kg/s of 0.2 mm and
// 0.05 kg/s of 0.4 mm sand through the series "Sediment_1" and "Sediment_2" of its
// string, into a bed that holds 0.1 % of the coarse class, or none of it. Each class
// enters at its rate: over the 20 minutes (no sand reaches the mouth, 1 km away) what
// the water holds and the bed gained of it is the rate times the time, as the balance
// lines of the class give them (to the three digits they print). The boundary value was
// once formed from the bed fraction the step started with and applied with each
// iteration's: the absent class never entered, the scarce one came in above its rate.
TEST(SedRun, each_class_of_a_sediment_string_enters_at_its_rate) {
  const double T = 1200.0, rates[] = {5.0, 0.05};
  for (const char* fractions : {"0.999 0.001", "1.0 0.0"}) {
    SCOPED_TRACE(fractions);
    const fs::path dir = copy_example("sediment_channel", "sediment_channel", {}, "sed_run_string_classes");
    sal_test::pryl_strings(dir / "strings.h5",
                           {{"River", {1, 41, 81}, {{"Sed_Times", {0.0f, 24.0f}}, {"Sediment_1", {5.0f, 5.0f}},
                                                    {"Sediment_2", {0.05f, 0.05f}}}},
                            {"Sea", {40, 80, 120}, {}}});
    write_file(dir / "sediment_channel.tavcards",
               "GRID_FILE sediment_channel.cart\nHYDRO_TIMESTEP 30.0 sec\nDURATION_RUN 0.3333333 hrs\n"
               "RAMP_DURATION 0.0 hrs\nMANNINGS_N_CONSTANT 0.025\n" +
                   sal_test::river_and_sea_cards("strings.h5", 30.0) +
                   "CALC_SEDIMENT_TRANSPORT ON\nTRANSPORT_FORMULA VAN_RIJN\n"
                   "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.2 0.4\nSEDIMENT_SIZE_CLASS_FRACTIONS 2 " +
                   fractions +
                   "\nADAPTATION_METHOD_TOTAL CONSTANT_LENGTH\nADAPTATION_LENGTH_TOTAL 100.0\n"
                   "GLOBAL_SEDIMENT_BUDGET ON\nEND_PARAMETERS\n");
    const ProcessResult r = run(dir);
    ASSERT_EQ(r.status, 0) << r.out;
    // The class lines of the last table: " Cummulative_0k".
    for (int k = 1; k <= 2; ++k) {
      const std::string label = " Cummulative_0" + std::to_string(k);
      const std::size_t at = r.out.rfind(label);
      ASSERT_NE(at, std::string::npos) << r.out;
      const sed_budget::Row c = sed_budget::row_of(r.out.substr(at, r.out.find('\n', at) - at));
      const double entered = rates[k - 1] * T / RHO_S;
      EXPECT_NEAR(c.storage + c.deposition + c.erosion, entered, 0.01 * entered) << k;
      EXPECT_NEAR(-c.efflux, entered, 0.01 * entered) << k;
    }
    // The inflow printed is what the string's faces take in.
    std::istringstream in(r.out);
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
      const std::size_t p = line.find("Calculated Total Inflow Sediment Transport Rate:");
      if (p == std::string::npos) continue;
      ++lines;
      EXPECT_NEAR(std::stod(line.substr(p + 48)), 5.05, 1e-5) << line;
    }
    EXPECT_EQ(lines, 40);
    fs::remove_all(dir);
  }
}

// Three classes with the bed not yet moving ("MORPH_START_TIME" after the end of the
// run): the water takes up sand towards the capacity, but the bed, its mixing layer and
// the storage layers stay exactly as they are (the layers were updated before the bed
// change was cleared, and the mixing layer's fractions moved at every iteration: layer 2
// thinned 0.27 mm and D50 drifted in half an hour while the bed stayed fixed).
TEST(SedRun, before_morphology_starts_the_bed_and_its_layers_stay) {
  OUT_NEED_H5PY();
  const fs::path dir = channel("sed_run_no_morph",
                               {{"SEDIMENT_GRAIN_SIZE", ""}, {"DURATION_RUN", "0.5 hrs"},
                                {"TIME_LIST_1", "1 0.0 0.5 0.25 hrs"}},
                               std::string(THREE_CLASSES) + "MORPH_START_TIME 10.0 hrs\nBED_OUT_TIMES_LIST 1\n");
  const ProcessResult r = run(dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const fs::path bed = dir / "sediment_channel_bedcomp.h5";
  std::vector<std::string> paths = {"Simulation/D50", "Simulation/Thickness (1)", "Simulation/Thickness (2)"};
  for (int k = 1; k <= 3; ++k)
    for (int j = 1; j <= 2; ++j)
      paths.push_back("Simulation/Fraction_0" + std::to_string(k) + " (" + std::to_string(j) + ")");
  for (const std::string& p : paths) {
    SCOPED_TRACE(p);
    const auto v = steps_of(bed, p);
    ASSERT_EQ(v.size(), 3u);
    for (std::size_t n = 1; n < v.size(); ++n) EXPECT_EQ(v[n], v[0]) << "record " << n;
  }
  const auto D = steps_of(dir / "sediment_channel_morph.h5", "Simulation/Depth");
  ASSERT_EQ(D.size(), 3u);
  EXPECT_EQ(D[2], D[0]);
  // The water did take sand up.
  const auto C = steps_of(dir / "sediment_channel_sed.h5", "Simulation/Concentration");
  EXPECT_GT(largest(C[2]), 0.0);
}

// A closed basin of 30 x 3 cells of 20 m whose bed rises from 2.9 m below datum to
// 0.4 m above it, started with its level tilted by 0.5 m: the water runs up the beach,
// wetting one column after another, and drains back. Sand of 0.15 mm (Soulsby's
// capacity, one class or three) is lifted and laid down, nothing leaves the basin, so
// the grains of the bed (its change times (1 - p), from the depths written) and of the
// water (h C over the wet cells, beta = 1) add up to nothing at every output time, and
// so does the budget's Net line. A cell that wetted once took its film of the drying
// depth (0.05 m) as water at its neighbour's concentration that nothing had brought
// (the run made 0.18 m^3 of grains, 17 % of the sand it moved), and a cell that dried lost
// what its water held. The flow's own balance of the wetting cells leaves some 0.2 %
// of the sand moved; 1 % bounds it.
TEST(SedRun, a_beach_that_floods_and_dries_keeps_its_sediment) {
  OUT_NEED_H5PY();
  constexpr int nx = 30, ny = 3;
  constexpr double d = 20.0, A = d * d, span = nx * d;
  std::ostringstream grid, start;
  grid << "GRID_TYPE RECTILINEAR\nGRID_NUMBER_CELLS_X " << nx << "\nGRID_NUMBER_CELLS_Y " << ny
       << "\nGRID_RESOLUTION_X " << d << "\nGRID_RESOLUTION_Y " << d << "\nGRID_DEPTHS_BEGIN\n";
  start.precision(9);
  start << "DATASET\nOBJTYPE \"scat2d\"\nBEGSCL\nOBJID 1\nND " << nx * ny << "\nNC " << nx * ny
        << "\nNAME \"Water_Elevation\"\nTIMEUNITS hours\nTS 0 0.0\n";
  std::vector<double> depth;
  for (int j = 1; j <= ny; ++j) {
    for (int i = 1; i <= nx; ++i) {
      const double x = (i - 0.5) * d, h = 3.0 - 3.5 * x / span;
      depth.push_back(h);
      grid << h << " ";
      start << std::max(0.5 * std::cos(M_PI * x / span), -h) << "\n";
    }
    grid << "\n";
  }
  grid << "GRID_DEPTHS_END\n";
  start << "ENDDS\n";
  const std::string sand1 = "SEDIMENT_GRAIN_SIZE 0.15 mm\n";
  const std::string sand3 =
      "SEDIMENT_SIZE_CLASS_DIAMETERS 3 0.1 0.2 0.4\n"
      "BED_LAYER_BEGIN\nLAYER 1\nTHICKNESS 2.0\nFRACTIONS 3 0.3 0.4 0.3\nBED_LAYER_END\n";
  for (const std::string& sand : {sand1, sand3}) {
    SCOPED_TRACE(sand);
    const fs::path dir = scratch_dir("sed_run_beach");
    write_file(dir / "beach.cart", grid.str());
    write_file(dir / "start.dat", start.str());
    write_file(dir / "beach.tavcards",
               "TAV_VERSION 5.0\nSOLUTION_SCHEME IMPLICIT\nGRID_FILE beach.cart\nHYDRO_TIMESTEP 5.0 sec\n"
               "DURATION_RUN 0.1 hrs\nSTARTING_DATE_TIME 2000-01-01 00:00:00\nMANNINGS_N_CONSTANT 0.02\n"
               "INITIAL_CONDITION_FILE start.dat\nCALC_SEDIMENT_TRANSPORT ON\nTRANSPORT_FORMULA SOULSBY\n" +
                   sand +
                   "SEDIMENT_DENSITY 2650.0\nSEDIMENT_POROSITY 0.4\nTOTAL_LOAD_CORR_FACTOR_CONSTANT 1.0\n"
                   "GLOBAL_SEDIMENT_BUDGET ON\nTIME_LIST_1 1 0.0 0.1 0.05 hrs\nWSE_OUT_TIMES_LIST 1\n"
                   "SED_OUT_TIMES_LIST 1\nMORPH_OUT_TIMES_LIST 1\nWATER_DEPTH_OUTPUT ON\nEND_PARAMETERS\n");
    const ProcessResult r = run_tav({"beach.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto D = steps_of(dir / "beach_morph.h5", "Simulation/Depth");
    const auto H = steps_of(dir / "beach_wse.h5", "Simulation/Total_Water_Depth");
    const auto C = steps_of(dir / "beach_sed.h5", "Simulation/Concentration");
    ASSERT_EQ(D.size(), 3u);
    ASSERT_EQ(H.size(), 3u);
    ASSERT_EQ(C.size(), 3u);
    for (std::size_t n = 1; n < D.size(); ++n) {
      double bed = 0.0, eroded = 0.0, water = 0.0;
      int dry_then_wet = 0;
      for (std::size_t p = 0; p < D[n].size(); ++p) {
        const double dz = -(D[n][p] - D[0][p]) * A * SOLID;
        bed += dz;
        eroded += std::max(-dz, 0.0);
        if (H[n][p] > -900.0) water += H[n][p] * C[n][p] * A / RHO_S;
        if (H[0][p] < -900.0 && H[n][p] > -900.0) ++dry_then_wet;
      }
      SCOPED_TRACE(n);
      ASSERT_GT(dry_then_wet, 6);  // the beach floods
      ASSERT_GT(eroded, 0.05);
      EXPECT_NEAR(bed + water, 0.0, 0.01 * eroded) << "bed " << bed << ", water " << water;
    }
    const std::vector<sed_budget::Table> t = sed_budget::tables_of(r.out);
    ASSERT_FALSE(t.empty());
    EXPECT_LE(std::fabs(t.back().net.balance), 0.01 * t.back().net.gross()) << r.out.substr(r.out.size() - 2000);
  }
}

// A closed basin at rest, 40 x 3 cells of 25 m by 50 m, whose bed steps down from 2 m
// to 4 m below datum at its middle, with two classes of 0.2 and 0.4 mm in three layers
// (0.05 m half and half, 0.5 m at 0.3/0.7, 3 m at 0.8/0.2) and a repose angle of 3 deg.
// The first step's avalanching lowers the top of the step and raises its foot by some
// 0.34 m, far deeper than the mixing layer of 2 cm, so the giver gives from its second
// layer and the taker's storage layers take what its mixing layer cannot hold. The
// water stays clear and nothing leaves: each class keeps its volume, so the budget's
// Net line and each class's cumulative line close to 1e-4 of what moved, and every
// fraction of every layer stays within [0, 1] at every step (to the rounding of its
// normalisation); the slope left stands at repose. The bed, class by class, summed over
// the layers (thickness times fraction, from the files), keeps its volume as well, to
// 1e-4 of what moved and the single-precision rounding of the products at both times;
// in the explicit step (sediment every 30 s) the budget and the fractions hold it.
TEST(SedRun, avalanching_deeper_than_the_mixing_layer_keeps_every_class) {
  OUT_NEED_H5PY();
  constexpr int nx = 40, ny = 3, L = 5;
  constexpr double dx = 25.0, dy = 50.0, A = dx * dy;
  std::ostringstream grid;
  grid << "GRID_TYPE RECTILINEAR\nGRID_NUMBER_CELLS_X " << nx << "\nGRID_NUMBER_CELLS_Y " << ny
       << "\nGRID_RESOLUTION_X " << dx << "\nGRID_RESOLUTION_Y " << dy << "\nGRID_DEPTHS_BEGIN\n";
  for (int j = 1; j <= ny; ++j) {
    for (int i = 1; i <= nx; ++i) grid << (i <= nx / 2 ? "2.0 " : "4.0 ");
    grid << "\n";
  }
  grid << "GRID_DEPTHS_END\n";
  const std::string sand =
      "CALC_SEDIMENT_TRANSPORT ON\nTRANSPORT_FORMULA SOULSBY\nSEDIMENT_SIZE_CLASS_DIAMETERS 2 0.2 0.4\n"
      "BED_LAYER_BEGIN\nTHICKNESS 0.05\nFRACTIONS 2 0.5 0.5\nBED_LAYER_END\n"
      "BED_LAYER_BEGIN\nTHICKNESS 0.5\nFRACTIONS 2 0.3 0.7\nBED_LAYER_END\n"
      "BED_LAYER_BEGIN\nTHICKNESS 3.0\nFRACTIONS 2 0.8 0.2\nBED_LAYER_END\n"
      "SEDIMENT_DENSITY 2650.0\nSEDIMENT_POROSITY 0.4\nUSE_AVALANCHING ON\nREPOSE_ANGLE 3.0 deg\n"
      "GLOBAL_SEDIMENT_BUDGET ON\nTIME_LIST_1 1 0.0 360.0 30.0 sec\nMORPH_OUT_TIMES_LIST 1\nBED_OUT_TIMES_LIST 1\n"
      "THICKNESS_OUTPUT ON\nBED_FRAC_OUTPUT ON\n";
  struct Case {
    const char* scheme;
    const char* timing;
    bool layers_checked;
  };
  const Case cases[] = {
      {"IMPLICIT", "HYDRO_TIMESTEP 30.0 sec\n", true},
      {"EXPLICIT", "HYDRO_TIMESTEP 1.0 sec\nSED_TRAN_CALC_INTERVAL 30.0 sec\nMORPH_START_TIME 0.0\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    const fs::path dir = scratch_dir("sed_run_avalanche");
    write_file(dir / "step.cart", grid.str());
    write_file(dir / "step.tavcards", std::string("TAV_VERSION 5.0\nSOLUTION_SCHEME ") + c.scheme +
                                          "\nGRID_FILE step.cart\n" + c.timing +
                                          "DURATION_RUN 0.1 hrs\nSTARTING_DATE_TIME 2000-01-01 00:00:00\n"
                                          "MANNINGS_N_CONSTANT 0.02\n" +
                                          sand + "END_PARAMETERS\n");
    const ProcessResult r = run_tav({"step.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;

    // The budget: the water holds nothing, the Net line and each class's cumulative
    // line close.
    const std::vector<sed_budget::Table> t = sed_budget::tables_of(r.out);
    ASSERT_FALSE(t.empty());
    const sed_budget::Row& net = t.back().net;
    ASSERT_GT(-net.erosion, 100.0) << "the step avalanches";
    EXPECT_EQ(net.storage, 0.0);
    EXPECT_LE(std::fabs(net.balance), 1e-4 * net.gross()) << r.out.substr(r.out.size() - 1500);
    std::vector<sed_budget::Row> cum(3);
    {
      std::istringstream in(r.out);
      std::string line;
      while (std::getline(in, line))
        for (int k = 1; k <= 2; ++k)
          if (line.rfind(" Cummulative_0" + std::to_string(k), 0) == 0) cum[k] = sed_budget::row_of(line);
    }
    for (int k = 1; k <= 2; ++k) {
      ASSERT_GT(-cum[k].erosion, 10.0) << "class " << k << " moves";
      EXPECT_LE(std::fabs(cum[k].balance), 1e-4 * cum[k].gross()) << "class " << k;
    }

    // The fractions of every class in every layer at every output time.
    const fs::path bed = dir / "step_bedcomp.h5";
    std::vector<std::vector<std::vector<double>>> th(L + 1), frac[3];
    for (int j = 1; j <= L; ++j) {
      const std::string lay = " (" + std::to_string(j) + ")";
      th[j] = steps_of(bed, "Simulation/Thickness" + lay);
      ASSERT_EQ(th[j].size(), 13u) << "layer " << j;
      for (int k = 1; k <= 2; ++k) {
        frac[k].push_back(steps_of(bed, "Simulation/Fraction_0" + std::to_string(k) + lay));
        for (const auto& step : frac[k].back())
          for (double p : step) {
            EXPECT_GE(p, 0.0) << "class " << k << ", layer " << j;
            EXPECT_LE(p, 1.0 + 2.0 * sed_budget::EPS) << "class " << k << ", layer " << j;
          }
      }
    }

    // The slope left: no neighbours steeper than the trigger of the repose slope, but
    // for the depths written (below 8 m, half a unit in the last place each).
    const auto D = steps_of(dir / "step_morph.h5", "Simulation/Depth");
    ASSERT_EQ(D.size(), 13u);
    const double trigger = std::tan(3.0 * M_PI / 180.0) + 1e-4, written = 2.0 * 8.0 * sed_budget::EPS;
    for (int j = 1; j <= ny; ++j)
      for (int i = 1; i < nx; ++i) {
        const double a = D.back()[(j - 1) * nx + i - 1], b = D.back()[(j - 1) * nx + i];
        EXPECT_LE(std::fabs(b - a) / dx, trigger + written / dx) << "columns " << i << ", " << i + 1;
      }
    EXPECT_GT(D.back()[nx / 2 - 1], 2.2) << "the top of the step came down";

    if (!c.layers_checked) continue;
    for (int k = 1; k <= 2; ++k) {
      for (std::size_t n = 1; n < th[1].size(); ++n) {
        double change = 0.0, rounding = 0.0;
        for (int j = 1; j <= L; ++j)
          for (std::size_t p = 0; p < th[j][n].size(); ++p) {
            const double now = th[j][n][p] * frac[k][j - 1][n][p], then = th[j][0][p] * frac[k][j - 1][0][p];
            change += SOLID * A * (now - then);
            rounding += SOLID * A * (now + then) * 2.0 * sed_budget::EPS;
          }
        EXPECT_NEAR(change, 0.0, 1e-4 * -cum[k].erosion + rounding) << "class " << k << ", output " << n;
      }
    }
  }
}
