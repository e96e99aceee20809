// Structures through the program on closed basins.
//
// Two basins of 5 x 3 cells of 20 m, joined only by a structure through the land
// column between them: basin A (west, bed -2 m) and basin B (east, bed +0.4 m, dry at
// the start). The first hour evaporates water from the wet basin A only; the second
// rains 1 m on both, which fills B to a higher level than A; from 2 h on, with neither
// rain nor evaporation, the structure alone moves water from B to A. The water levels
// are read from the solution file with h5py, the discharges from the culvert lines and
// the flow totals files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr double G = 9.81;
constexpr int NX = 11;
constexpr double CELL_AREA = 400.0;

// Full-grid id of column i, row j (both from 1; rows from the south).
int id(int i, int j) { return (j - 1) * NX + i; }
double bed(int mf) {
  const int i = (mf - 1) % NX + 1;
  return i < 6 ? -2.0 : 0.4;
}

// The grid with the middle cell of the land column given the depth `gap` (-999: land).
std::string grid(const std::string& gap) {
  std::string land = "2 2 2 2 2 -999 -0.4 -0.4 -0.4 -0.4 -0.4\n";
  std::string mid = "2 2 2 2 2 " + gap + " -0.4 -0.4 -0.4 -0.4 -0.4\n";
  return "GRID_NUMBER_CELLS_X 11\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 20.0\nGRID_RESOLUTION_Y 20.0\n"
         "GRID_DEPTHS_BEGIN\n" +
         land + mid + land + "GRID_DEPTHS_END\n";
}

struct Levels {
  double t;
  std::vector<double> eta;  // by full-grid id - 1
};

struct BasinRun {
  ProcessResult r;
  fs::path dir;
  std::vector<Levels> levels;                // every quarter hour
  std::map<long, double> culvert;            // step end time (s) -> culvert line flow
  std::vector<std::pair<double, double>> totals;  // (hours, m3/s) records of the totals file
};

// Runs the two basins for 4 h with steps of 60 s, evaporating `evap` m in the first
// hour, with the structure `cards` and the gap cell `gap`; `totals` names the totals
// file to read.
BasinRun run_basins(const std::string& tag, const std::string& gap, const std::string& cards, float evap,
               const std::string& totals = "") {
  BasinRun run;
  run.dir = scratch_dir(tag);
  write_file(run.dir / "basins.cart", grid(gap));
  std::ostringstream rain;
  rain << "rain evaporation (m/hr)\n0.0 " << evap << "\n1.0 0.0\n0 0\n0 0\n0 0\n";
  write_file(run.dir / "rain.txt", rain.str());
  write_file(run.dir / "basins.tavcards", "TAV_VERSION 4\nGRID_FILE basins.cart\nHYDRO_TIMESTEP 60.0\n"
                                          "DURATION_RUN 4.0\nRAIN_EVAP_INPUT_CURVE rain.txt\n"
                                          "TIME_LIST_1 1 0.0 4.0 0.25\nWSE_OUT_TIMES_LIST 1\n" +
                                              cards + "END_PARAMETERS\n");
  run.r = run_tav({"basins.tavcards"}, run.dir);
  if (run.r.status != 0 || h5py_python().empty()) return run;

  const ProcessResult dump = run_command(h5py_python() + " '" + std::string(TAV_TEST_SOURCE_DIR) +
                                         "/tests/structures/wse_levels.py' '" + (run.dir / "basins_wse.h5").string() +
                                         "'");
  EXPECT_EQ(dump.status, 0) << dump.out;
  std::istringstream in(dump.out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    Levels l;
    ls >> l.t;
    for (double v; ls >> v;) l.eta.push_back(v);
    run.levels.push_back(l);
  }
  // The culvert line of each step follows its step line.
  const std::regex step(R"(, time=\s*([-+0-9.E]+))"), flow(R"(^   Culvert    1 Flow\s+([-0-9.]+) m\^3/s$)");
  std::istringstream out(run.r.out);
  long now = -1;
  while (std::getline(out, line)) {
    std::smatch mt;
    if (line.rfind("ntime=", 0) == 0 && std::regex_search(line, mt, step)) now = std::lround(std::stod(mt[1]));
    if (std::regex_search(line, mt, flow)) run.culvert[now] = std::stod(mt[1]);
  }
  if (!totals.empty()) {
    std::istringstream tf(read_file(run.dir / totals));
    for (double t, q; tf >> t >> q;) run.totals.emplace_back(t, q);
  }
  return run;
}

// Volume of water in the basin whose columns are [i0, i1].
double volume(const Levels& l, int i0, int i1) {
  double v = 0.0;
  for (int mf = 1; mf <= static_cast<int>(l.eta.size()); ++mf) {
    const int i = (mf - 1) % NX + 1;
    if (i < i0 || i > i1 || l.eta[mf - 1] == -999.0) continue;
    v += (l.eta[mf - 1] - bed(mf)) * CELL_AREA;
  }
  return v;
}

// The totals record of the step ending at `hours`.
double total_at(const BasinRun& run, double hours) {
  for (const auto& [t, q] : run.totals)
    if (std::fabs(t - hours) < 1e-4) return q;
  ADD_FAILURE() << "no totals record at " << hours << " h";
  return 0.0;
}

#define NEED_H5PY() \
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed"

// The levels of the exchange phase (2 h to 4 h), with the total volume of both basins
// kept: the single-precision levels of a few metres hold about 1e-7 of themselves.
void expect_volume_kept(const BasinRun& run) {
  ASSERT_EQ(run.levels.size(), 17u);
  const double v0 = volume(run.levels[8], 1, NX);
  for (std::size_t n = 8; n < run.levels.size(); ++n)
    EXPECT_NEAR(volume(run.levels[n], 1, NX), v0, 1e-6 * v0) << run.levels[n].t << " h";
}

}  // namespace

// A box culvert of 0.3 m by 0.3 m, 20 m long, from a cell of B (bay end, invert at
// B's bed) to a cell of A (sea end, invert -1 m): its outlet stays under water, so it
// runs full, Q = A sqrt(2 g dh / K) with K = 0.5 + 1 + f L / (4 R), R = A / (2 (W + D)).
// The discharge of the culvert lines follows the closed form of its end levels, the
// water B loses is what the culvert carried, and the two basins together keep their
// water.
TEST(StructRun, a_culvert_joins_two_basins_at_the_full_barrel_discharge) {
  const BasinRun run = run_basins("struct_run_culvert", "-999",
                             "CULVERT 1\n " + std::to_string(id(8, 2)) + " " + std::to_string(id(4, 2)) +
                                 " 2 0 0.3 0.3 0.4 -1.0 20 0.5 1.0 0.5 1.0 0.02 0.015 0 180\n",
                             0.3f);
  ASSERT_EQ(run.r.status, 0) << run.r.out;
  EXPECT_EQ(run.r.out.find("not found"), std::string::npos) << run.r.out;
  EXPECT_EQ(other_warning(run.r.out), std::string::npos) << run.r.out;
  EXPECT_GE(run.culvert.size(), 240u);  // a step may be halved while basin B wets
  NEED_H5PY();
  expect_volume_kept(run);

  const double area = 0.09, R = area / (2.0 * 0.6), K = 0.5 + 1.0 + 0.02 * 20.0 / (4.0 * R);
  const int bay = id(8, 2), sea = id(4, 2);
  for (std::size_t n = 9; n < run.levels.size(); ++n) {
    const Levels& l = run.levels[n];
    const double dh = l.eta[bay - 1] - l.eta[sea - 1];
    ASSERT_GT(dh, 0.01) << l.t << " h";
    const double closed = area * std::sqrt(2.0 * G * dh / K);
    const long s = std::lround(l.t * 3600.0);
    ASSERT_TRUE(run.culvert.count(s)) << l.t << " h";
    EXPECT_NEAR(run.culvert.at(s), closed, 0.01 * closed) << l.t << " h";
  }
  // What basin B lost over the exchange is the sum of the step discharges times the step.
  double carried = 0.0;
  for (const auto& [t, q] : run.culvert)
    if (t > 7200) carried += q * 60.0;
  const double lost = volume(run.levels[8], 7, NX) - volume(run.levels[16], 7, NX);
  EXPECT_GT(carried, 100.0);
  EXPECT_NEAR(lost, carried, 0.01 * carried);
}

// A weir of method 1 in the gap, crest at 0.5 m, facing the sea (A) to the west. A
// first evaporates 1.5 m, so it stays below the crest: the weir overflows freely and
// passes the broad-crested discharge Clat Cw sqrt(g) h^1.5 L, with Cw = (2/3)^1.5 that
// is 1.705 h^1.5 per metre of crest, h the head of B's cell beside the weir.
TEST(StructRun, a_weir_in_free_overflow_passes_the_broad_crested_discharge) {
  const std::string cw = "0.5443311";  // (2/3)^1.5
  const BasinRun run = run_basins("struct_run_weir", "2",
                             "WEIR 1 1 " + std::to_string(id(6, 2)) + " 0.05\n 4 1 " + cw + " " + cw + " 0.5 1\n",
                             1.5f, "fort.108");
  ASSERT_EQ(run.r.status, 0) << run.r.out;
  EXPECT_GE(run.totals.size(), 240u);
  NEED_H5PY();
  expect_volume_kept(run);
  const int up = id(7, 2), down = id(5, 2);
  // From the first output after the rain: the rain of a step comes after its discharges.
  for (std::size_t n = 9; n < run.levels.size(); ++n) {
    const Levels& l = run.levels[n];
    const double h = l.eta[up - 1] - 0.5;
    ASSERT_GT(h, 0.02) << l.t << " h";
    ASSERT_LT(l.eta[down - 1], 0.5) << l.t << " h";
    const double closed = 0.05 * 1.705 * std::pow(h, 1.5) * 20.0;
    EXPECT_NEAR(total_at(run, l.t), closed, 0.01 * closed) << l.t << " h";
  }
  EXPECT_LT(volume(run.levels[16], 7, NX), volume(run.levels[8], 7, NX) - 500.0);
}

// A tide gate of method 1 opened on the ebb (the bay side above the sea side) passes
// flow from its bay side only. With B on its bay side it drains B into A as an orifice
// under its 0.3 m opening, Cg Clat Ho sqrt(2 g dh) per metre; with B on its sea side
// it never opens and the two basins keep their levels.
TEST(StructRun, an_ebb_tide_gate_passes_flow_one_way_only) {
  for (const int orient : {4, 2}) {
    const bool passes = orient == 4;  // sea side to the west: A
    const BasinRun run = run_basins(passes ? "struct_run_gate" : "struct_run_gate_shut", "2",
                               "TIDE_GATE 1 1 " + std::to_string(id(6, 2)) + " 0.02\n " + std::to_string(orient) +
                                   " 0.6 0.6 0.3 -1.0 1\nTIDE_GATE_OPERATION_SCHEDULE 3 0\n",
                               0.3f, "fort.107");
    ASSERT_EQ(run.r.status, 0) << run.r.out;
    EXPECT_GE(run.totals.size(), 240u);
    NEED_H5PY();
    expect_volume_kept(run);
    const int b = id(7, 2), a = id(5, 2);
    int compared = 0;
    for (std::size_t n = 9; n < run.levels.size(); ++n) {
      const Levels& l = run.levels[n];
      const double dh = l.eta[b - 1] - l.eta[a - 1];
      if (passes) {
        if (dh < 0.01) continue;  // drained: the orifice law's head is lost in the rounding
        ++compared;
        const double closed = 0.6 * 0.02 * 0.3 * std::sqrt(2.0 * G * dh) * 20.0;
        EXPECT_NEAR(total_at(run, l.t), closed, 0.01 * closed) << l.t << " h";
      } else {
        EXPECT_EQ(total_at(run, l.t), 0.0) << l.t << " h";
        // B's metre of rain stands on its bed, 0.4 m above datum, at 1.4 m; A lost
        // 0.3 m to evaporation before the rain, and stands at 0.7 m. B stays 0.7 m
        // above A.
        EXPECT_NEAR(dh, 0.7, 0.02) << l.t << " h";
        for (std::size_t mf = 1; mf <= l.eta.size(); ++mf)
          EXPECT_NEAR(l.eta[mf - 1], run.levels[8].eta[mf - 1], 1e-5) << l.t << " h, cell " << mf;
      }
    }
    const double moved = volume(run.levels[8], 7, NX) - volume(run.levels[16], 7, NX);
    if (passes) { EXPECT_GE(compared, 3); }
    if (passes) EXPECT_GT(moved, 100.0);
    else EXPECT_NEAR(moved, 0.0, 1e-6 * volume(run.levels[8], 1, NX));
  }
}

// A tide gate opened a quarter of an hour every hour from 2.5 h passes flow only while
// it is open: its totals are 0 at every step it is shut, and the basins keep their
// levels between the openings.
TEST(StructRun, a_regularly_opened_tide_gate_passes_flow_only_while_open) {
  const BasinRun run = run_basins("struct_run_gate_regular", "2",
                                  "TIDE_GATE 1 1 " + std::to_string(id(6, 2)) + " 0.02\n 4 0.6 0.6 0.3 -1.0 1\n"
                                      "TIDE_GATE_OPERATION_SCHEDULE 1 3\n 2.5 1.0 0.25\n",
                                  0.3f, "fort.107");
  ASSERT_EQ(run.r.status, 0) << run.r.out;
  int open = 0, shut = 0;
  for (const auto& [t, q] : run.totals) {
    if (t <= 2.0) continue;  // before the basins are filled
    const double s = std::fmod(t - 2.5 + 10.0, 1.0);  // hours since the latest opening
    if (s > 0.02 && s < 0.23) {
      EXPECT_GT(q, 0.0) << t << " h";
      ++open;
    } else if (s > 0.27 && s < 0.98) {
      EXPECT_EQ(q, 0.0) << t << " h";
      ++shut;
    }
  }
  EXPECT_GT(open, 10);
  EXPECT_GT(shut, 40);
  NEED_H5PY();
  expect_volume_kept(run);
  // Shut from 2 h to 2.5 h and from 2.75 h to 3.5 h: the levels stand still.
  const int b = id(7, 2);
  EXPECT_NEAR(run.levels[9].eta[b - 1], run.levels[8].eta[b - 1], 1e-5);   // 2.25 h and 2 h
  EXPECT_NEAR(run.levels[13].eta[b - 1], run.levels[12].eta[b - 1], 1e-5); // 3.25 h and 3 h
  EXPECT_LT(run.levels[11].eta[b - 1], run.levels[10].eta[b - 1] - 0.005); // 2.75 h below 2.5 h
}

// A tide gate that is always open, or a box culvert, settles the two basins to one
// level. The square-root laws' slope grows without bound as the head vanishes; taken
// as it is, the levels on the two sides overshoot each other at every step as they
// meet: the step was halved hundreds of times under the gate, the basins lost some
// 9 m^3 an hour through the culvert, and with a larger gate or barrel the run stopped
// as divergent. The basins keep their water, the step is never halved once only the
// structure moves water (from 2 h; B's wetting under the rain may halve it), and at
// 4 h the cells on the two sides stand at one level (to a millimetre), B's metre of
// rain on its bed at 0.4 m gone through the structure into A.
TEST(StructRun, an_open_gate_or_culvert_settles_the_basins_without_halving_the_step) {
  struct Case {
    const char* tag;
    std::string cards;
    int a, b;  // the cells on the structure's two sides
  };
  const Case cases[] = {
      {"struct_run_gate_open",
       "TIDE_GATE 1 1 " + std::to_string(id(6, 2)) + " 0.25\n 4 0.6 0.6 0.3 -1.0 1\nTIDE_GATE_OPERATION_SCHEDULE 4 0\n",
       id(5, 2), id(7, 2)},
      {"struct_run_culvert_open",
       "CULVERT 1\n " + std::to_string(id(8, 2)) + " " + std::to_string(id(4, 2)) +
           " 2 0 2.0 1.0 -1.0 -1.0 20 0.5 1.0 0.5 1.0 0.02 0.015 0 180\n",
       id(4, 2), id(8, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const BasinRun run = run_basins(c.tag, c.cards.rfind("TIDE", 0) == 0 ? "2" : "-999", c.cards, 0.3f);
    ASSERT_EQ(run.r.status, 0) << run.r.out;
    // From 2 h, while only the structure moves water, every step is the card's 60 s and
    // none is computed again. (B's first wetting under the rain, at 1.08 h, reaches its
    // last iteration with 4e-4 m^3 of its 0.08 m^3 still untaken, and is computed again
    // at half its length.)
    const std::regex step(R"(^ntime=\s*\d+,\s*dt=\s*([0-9.]+), time=\s*([-+0-9.E]+))");
    std::istringstream out(run.r.out);
    int late = 0;
    double now = 0.0;
    for (std::string line; std::getline(out, line);) {
      if (line.find("Recalculating") != std::string::npos) EXPECT_LE(now, 7200.0) << line;
      std::smatch mt;
      if (!std::regex_search(line, mt, step)) continue;
      now = std::stod(mt[2]);
      if (now <= 7200.0) continue;
      ++late;
      EXPECT_EQ(std::stod(mt[1]), 60.0) << line;
    }
    EXPECT_EQ(late, 120);
    if (h5py_python().empty()) continue;
    expect_volume_kept(run);
    const Levels& end = run.levels.back();
    EXPECT_NEAR(end.eta[c.b - 1], end.eta[c.a - 1], 1e-3);
    EXPECT_LT(end.eta[c.b - 1], 1.2);
  }
}

// A weir of method 2 is a wet cell of the grid with a Manning friction of its flow
// coefficient times its distribution coefficient, here 0.54 x 0.5 = 0.27, on itself and
// on its two neighbours across it. With the friction in their momentum diagonal but not
// in the velocity response the pressure correction gives their faces, those faces
// passed water against the surface slope: B, standing above A after the rain, rose to
// 1.92 m while A fell to 0.18 m. The friction slows the exchange and no more: no level
// ever rises once only the weir moves water (from 2 h), the basins keep their water,
// and at 4 h the cells on the weir's two sides stand at one level (to a millimetre).
TEST(StructRun, a_method_two_weir_of_strong_friction_drives_no_water_uphill) {
  const BasinRun run = run_basins("struct_run_weir_friction", "2",
                                  "WEIR 1 1 " + std::to_string(id(6, 2)) + " 0.5\n 4 1 0.5443311 0.5443311 0.4 2\n",
                                  0.3f, "fort.208");
  ASSERT_EQ(run.r.status, 0) << run.r.out;
  NEED_H5PY();
  expect_volume_kept(run);
  const Levels& start = run.levels[8];  // 2 h
  double top = -1e30;
  for (double e : start.eta) top = std::max(top, e);
  for (std::size_t n = 9; n < run.levels.size(); ++n)
    for (double e : run.levels[n].eta) EXPECT_LE(e, top + 1e-4) << run.levels[n].t << " h";
  const Levels& end = run.levels.back();
  EXPECT_NEAR(end.eta[id(7, 2) - 1], end.eta[id(5, 2) - 1], 1e-3);
}

namespace {

// The totals records of a file: time and discharge of each line.
std::vector<std::pair<double, double>> totals_of(const fs::path& file) {
  std::vector<std::pair<double, double>> v;
  std::istringstream in(read_file(file));
  for (double t, q; in >> t >> q;) v.emplace_back(t, q);
  return v;
}

}  // namespace

// A run continued from a hot start keeps the totals its earlier run wrote up to the hot
// start and writes its own steps after them, once each: the continued file holds the
// records of the run in one go. The earlier run goes on past its hot start, so its last
// hour is written again by the continued run and must not stand twice.
TEST(StructRun, a_continued_run_keeps_the_earlier_totals_up_to_its_hot_start) {
  const std::string gate = "TIDE_GATE 1 1 " + std::to_string(id(6, 2)) +
                           " 0.02\n 4 0.6 0.6 0.3 -1.0 1\nTIDE_GATE_OPERATION_SCHEDULE 3 0\n";
  const BasinRun whole = run_basins("struct_run_totals_whole", "2", gate, 0.3f, "fort.107");
  ASSERT_EQ(whole.r.status, 0) << whole.r.out;
  const BasinRun first =
      run_basins("struct_run_totals_split", "2", gate + "HOT_START_TIME 2.5\nDURATION_RUN 3.0\n", 0.3f, "fort.107");
  ASSERT_EQ(first.r.status, 0) << first.r.out;
  ASSERT_TRUE(fs::exists(first.dir / "basins_Hot_Start.h5")) << first.r.out;
  ASSERT_NEAR(first.totals.back().first, 3.0, 1e-4);

  std::string cards = read_file(first.dir / "basins.tavcards");
  cards.replace(cards.find("HOT_START_TIME 2.5\nDURATION_RUN 3.0\n"), 36,
                "INITIAL_CONDITION_FILE basins_Hot_Start.h5\n");
  write_file(first.dir / "basins.tavcards", cards);
  const ProcessResult c = run_tav({"basins.tavcards"}, first.dir);
  ASSERT_EQ(c.status, 0) << c.out;
  EXPECT_NE(c.out.find("   Hot Start Time:        2.500 hours"), std::string::npos) << c.out;

  const auto one = whole.totals, two = totals_of(first.dir / "fort.107");
  ASSERT_EQ(two.size(), one.size());
  for (std::size_t k = 0; k < one.size(); ++k) {
    EXPECT_NEAR(two[k].first, one[k].first, 1e-4) << k;
    // The continued run starts from the single-precision state of the hot start: its
    // discharges agree with the run in one go to a small fraction of the gate's flow.
    EXPECT_NEAR(two[k].second, one[k].second, 1e-3 * std::fabs(one[k].second) + 1e-6) << one[k].first << " h";
  }

  // An earlier file holding a value that is no finite number is not carried on: the
  // continued run stops naming the file and the line, and leaves the file as it is.
  const std::string damaged = "0.5 1.0\n1.0 NaN\n1.5 1e39\n";
  write_file(first.dir / "fort.107", damaged);
  const ProcessResult d = run_tav({"basins.tavcards"}, first.dir);
  EXPECT_EQ(d.status, 1) << d.out;
  EXPECT_NE(d.out.find("Structure flow totals: line 2 of fort.107 holds a value that is not a finite number"),
            std::string::npos)
      << d.out;
  EXPECT_EQ(read_file(first.dir / "fort.107"), damaged);
}
