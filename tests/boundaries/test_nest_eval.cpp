// Nested boundary values: the parents' windows of time levels read from their PRYL
// solutions or ADCIRC outputs, the values of a string in space and time with its gaps
// filled, and the boundary evaluation of nested strings with offset, ramp, currents in
// the grid's axes and time-series output.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "boundaries/bnd_eval.h"
#include "boundaries/nest_fixtures.h"
#include "boundaries/nest_lib.h"
#include "utilities/time_lib.h"

namespace {

using namespace nest_test;

void set_clock(Model& m, double hours, float ramp = 1.0f) {
  m.time.SIM_TIME_SEC = hours * 3600.0;
  m.time.SIM_TIME_SEC_SP = static_cast<float>(m.time.SIM_TIME_SEC);
  m.time.SIM_TIME_HOURS = m.time.SIM_TIME_SEC_SP / 3600.0f;
  m.time.RAMP_FACTOR = ramp;
}

// Number of matches of a pattern in a text (numbers are in free format: any blanks).
int count(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// ---- Values in space: weights renormalised over valid parent values ----

// A stencil table: per position, (parent point, weight) pairs.
using Stencil = std::vector<std::vector<std::pair<int, float>>>;
void set_stencil(const Stencil& st, int nintp, Array2<int>& INTP, Array2<float>& CNTP) {
  const int n = static_cast<int>(st.size());
  INTP.allocate(0, nintp, 1, n, 0);
  CNTP.allocate(nintp, n, 0.0f);
  for (int i = 1; i <= n; ++i) {
    INTP(0, i) = static_cast<int>(st[i - 1].size());
    for (int k = 1; k <= INTP(0, i); ++k) {
      INTP(k, i) = st[i - 1][k - 1].first;
      CNTP(k, i) = st[i - 1][k - 1].second;
    }
  }
}

TEST(NestValues, parent_values_at_or_below_minus_90_leave_the_weights) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, float>> stencil;
    float missing, expect;
  };
  // Parent points: 1.0, -999, 3.0, -90 (not above -90), -89.
  const std::vector<float> par = {1.0f, -999.0f, 3.0f, -90.0f, -89.0f};
  const std::vector<Case> cases = {
      {"0.5 and 0.5 on 1.0 and -999", {{1, 0.5f}, {2, 0.5f}}, -999.0f, 1.0f},
      {"rectangle with one missing corner", {{1, 0.25f}, {3, 0.25f}, {2, 0.25f}, {3, 0.25f}}, -999.0f, 7.0f / 3.0f},
      {"all four missing", {{2, 0.25f}, {2, 0.25f}, {4, 0.25f}, {2, 0.25f}}, -999.0f, -999.0f},
      {"velocity: missing is 0", {{2, 1.0f}}, 0.0f, 0.0f},
      {"-89 counts", {{5, 1.0f}}, -999.0f, -89.0f},
      {"weights below 1e-4 give nothing", {{1, 5.0e-5f}}, -999.0f, -999.0f},
      {"outside the parent: no points", {}, -999.0f, -999.0f},
  };
  for (const Case& c : cases) {
    Array2<int> INTP;
    Array2<float> CNTP;
    set_stencil({c.stencil}, 4, INTP, CNTP);
    float out = 12345.0f;
    INTERP_NEST(5, 1, 4, INTP, CNTP, c.missing, par.data(), &out);
    EXPECT_NEAR(out, c.expect, 1e-6f) << c.what;
  }
}

TEST(NestValues, gaps_are_filled_linearly_along_the_string) {
  struct Case {
    const char* what;
    std::vector<int> flags;
    std::vector<float> values, expect;
    int warnings;
  };
  const float M = -999.0f;
  const std::vector<Case> cases = {
      {"gaps 3 and 4 between 1.0 and 2.5", {0, 0, 1, 1, 0, 0}, {0.5f, 1.0f, M, M, 2.5f, 3.0f},
       {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f}, 0},
      {"gaps at the ends take their neighbour", {1, 0, 0, 0, 0, 1}, {M, 1.0f, 1.2f, 1.4f, 2.5f, M},
       {1.0f, 1.0f, 1.2f, 1.4f, 2.5f, 2.5f}, 0},
      // A dry cell without a level (2) is neither filled nor a neighbour.
      {"dry missing cells are passed over", {0, 2, 1, 0}, {1.0f, M, M, 4.0f}, {1.0f, M, 3.0f, 4.0f}, 0},
      {"no value anywhere", {1, 1, 1}, {M, M, M}, {M, M, M}, 3},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.flags.size());
    Array1<int> flags(n);
    for (int i = 1; i <= n; ++i) flags(i) = c.flags[i - 1];
    std::vector<float> v = c.values;
    CapturedMessages cap;
    INTERP_GAP(n, flags, v.data());
    for (int i = 0; i < n; ++i) EXPECT_NEAR(v[i], c.expect[i], 1e-6f) << c.what << " position " << i + 1;
    EXPECT_EQ(count(cap.screen(), "Could not fill-in gap\n +Boundary String Cell: +[0-9]+\n"), c.warnings) << c.what;
  }
}

// ---- Values in time of one string from a hand-made parent window ----

struct Window {
  PARSIM_RECORD p;
  // Parent points `n`, order `order`, level times and values (level j: values[j]).
  Window(int n, int order, const std::vector<float>& times, const std::vector<std::vector<float>>& values) {
    p.NCELLSPAR = n;
    p.IORDERPAR = p.IORDERVELPAR = order;
    p.TIMEWSEHRSPAR.allocate(order + 1, 0.0f);
    p.TIMEVELHRSPAR.allocate(order + 1, 0.0f);
    p.WSEPAR.allocate(n, order + 1, 0.0f);
    p.UPAR.allocate(n, order + 1, 0.0f);
    p.VPAR.allocate(n, order + 1, 0.0f);
    set(times, values);
  }
  void set(const std::vector<float>& times, const std::vector<std::vector<float>>& values) {
    for (int j = 1; j <= p.IORDERPAR + 1; ++j) {
      p.TIMEWSEHRSPAR(j) = p.TIMEVELHRSPAR(j) = times[j - 1];
      for (int i = 1; i <= p.NCELLSPAR; ++i) {
        p.WSEPAR(i, j) = p.UPAR(i, j) = values[j - 1][i - 1];
        p.VPAR(i, j) = -values[j - 1][i - 1];
      }
    }
  }
};

struct String {
  int n, order;
  Array1<int> CELLS, INDGAP, VELGAP;
  Array2<int> INTP;
  Array2<float> CNTP, WSEDATA, UDATA, VDATA;
  Array1<float> TIMES, TIMESV, WSEBND, UBND, VBND, VELREC;
  bool started = false, vstarted = false;
  String(const Stencil& st, int order_) : n(static_cast<int>(st.size())), order(order_) {
    CELLS.allocate(n);
    for (int i = 1; i <= n; ++i) CELLS(i) = i;
    INDGAP.allocate(n, 0);
    set_stencil(st, 4, INTP, CNTP);
    VELGAP.allocate(n, 0);
    for (int i = 1; i <= n; ++i) VELGAP(i) = INTP(0, i) == 0 ? 1 : 0;
    WSEDATA.allocate(n, order + 1, 0.0f);
    UDATA.allocate(n, order + 1, 0.0f);
    VDATA.allocate(n, order + 1, 0.0f);
    TIMES.allocate(order + 1, 0.0f);
    TIMESV.allocate(order + 1, 0.0f);
    WSEBND.allocate(n, 0.0f);
    UBND.allocate(n, 0.0f);
    VBND.allocate(n, 0.0f);
    VELREC.allocate(2 * n, 0.0f);
  }
  int wse(Model& m, const PARSIM_RECORD& p, const std::string& out = "") {
    return NEST_WSE_EVAL(m, p, n, CELLS, 4, INTP, CNTP, order, started, TIMES, WSEDATA, WSEBND, INDGAP, !out.empty(),
                         out);
  }
  void vel(Model& m, const PARSIM_RECORD& p, const std::string& out = "") {
    NEST_VEL_EVAL(m, p, n, 4, INTP, CNTP, order, vstarted, TIMESV, UDATA, VDATA, UBND, VBND, VELGAP, VELREC,
                  !out.empty(), out);
  }
};

std::unique_ptr<Model> wet_model(int n, int wet = 1) {
  auto m = std::make_unique<Model>();
  m->flow.IWET.allocate(n, wet);
  return m;
}

TEST(NestValues, levels_in_time_with_missing_levels_left_out) {
  struct Case {
    const char* what;
    float second, t, expect;
  };
  const std::vector<Case> cases = {
      {"linear between 0.2 and 0.6", 0.6f, 1.25f, 0.3f},
      {"second level missing: the first alone", -999.0f, 1.25f, 0.2f},
      {"at the second level: the last", 0.6f, 2.0f, 0.6f},
      {"before the first level: the first", 0.6f, 0.5f, 0.2f},
  };
  for (const Case& c : cases) {
    auto m = wet_model(1);
    Window w(1, 1, {1.0f, 2.0f}, {{0.2f}, {c.second}});
    String s({{{1, 1.0f}}}, 1);
    set_clock(*m, c.t);
    EXPECT_EQ(s.wse(*m, w.p), 0) << c.what;
    EXPECT_NEAR(s.WSEBND(1), c.expect, 1e-6f) << c.what;
  }
  // Within 1e-5 h of the first level the level is the first as it is; velocities are
  // interpolated from the first instant on.
  auto m = wet_model(1);
  Window w(1, 1, {1.0f, 2.0f}, {{0.2f}, {0.6f}});
  String s({{{1, 1.0f}}}, 1);
  m->time.SIM_TIME_HOURS = 1.000005f;
  s.wse(*m, w.p);
  s.vel(*m, w.p);
  EXPECT_EQ(s.WSEBND(1), 0.2f);
  EXPECT_NE(s.UBND(1), 0.2f);
  EXPECT_NEAR(s.UBND(1), 0.2f + 0.4f * 5.0e-6f, 2e-7f);
  EXPECT_NEAR(s.VBND(1), -s.UBND(1), 1e-7f);
}

TEST(NestValues, a_position_without_parent_values_is_filled_only_when_wet) {
  // Positions 1 and 3 see 1.0 and 2.0; position 2 sees four dry parent points.
  const Stencil st = {{{1, 1.0f}}, {{3, 0.25f}, {3, 0.25f}, {3, 0.25f}, {3, 0.25f}}, {{2, 1.0f}}};
  for (int wet : {1, 0}) {
    auto m = wet_model(3);
    m->flow.IWET(2) = wet;
    Window w(3, 1, {0.0f, 1.0f}, {{1.0f, 2.0f, -999.0f}, {1.0f, 2.0f, -999.0f}});
    String s(st, 1);
    m->time.SIM_TIME_HOURS = 0.5f;
    EXPECT_EQ(s.wse(*m, w.p), 0);
    EXPECT_NEAR(s.WSEBND(2), wet ? 1.5f : -999.0f, 1e-6f) << wet;
    EXPECT_EQ(s.INDGAP(2), wet ? 1 : 2);
  }
  // A wet string without any level anywhere: every position stays -999 and is counted.
  auto m = wet_model(3);
  Window w(3, 1, {0.0f, 1.0f}, {{-999.0f, -999.0f, -999.0f}, {-999.0f, -999.0f, -999.0f}});
  String s(st, 1);
  CapturedMessages cap;
  EXPECT_EQ(s.wse(*m, w.p), 3);
  EXPECT_EQ(count(cap.screen(), "Could not fill-in gap"), 3);
}

TEST(NestValues, a_position_without_parent_points_takes_its_neighbours_currents) {
  // Positions 1 and 4 lie beyond the parent's points; 2 and 3 see the currents 1.0 and
  // 2.0 (v the opposite). Position 5 sees only dry parent points: a current of 0 there is
  // the parent's, and it is kept.
  const Stencil st = {{}, {{1, 1.0f}}, {{2, 1.0f}}, {}, {{3, 1.0f}}};
  auto m = wet_model(5);
  Window w(3, 1, {0.0f, 1.0f}, {{1.0f, 2.0f, -999.0f}, {1.0f, 2.0f, -999.0f}});
  for (int j = 1; j <= 2; ++j) w.p.UPAR(3, j) = w.p.VPAR(3, j) = 0.0f;
  String s(st, 1);
  set_clock(*m, 0.5);
  CapturedMessages cap;
  s.vel(*m, w.p);
  const float u[] = {1.0f, 1.0f, 2.0f, 1.0f, 0.0f};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_NEAR(s.UBND(i), u[i - 1], 1e-6f) << i;
    EXPECT_NEAR(s.VBND(i), -u[i - 1], 1e-6f) << i;
  }
  EXPECT_EQ(cap.screen().find("Could not fill-in gap"), std::string::npos) << cap.screen();
}

TEST(NestValues, the_string_follows_the_parent_window_one_parent_step_at_a_time) {
  // A parent window of order 3 (four levels), a string of order 2 (three).
  auto m = wet_model(1);
  Window w(1, 3, {0, 1, 2, 3}, {{10}, {11}, {12}, {13}});
  String s({{{1, 1.0f}}}, 2);
  const fs::path out = scratch_dir("nest_values_tsd") / "wse.tsd";
  m->time.SIM_TIME_HOURS = 0.0f;
  s.wse(*m, w.p, out.string());
  EXPECT_EQ(std::vector<float>({s.TIMES(1), s.TIMES(2), s.TIMES(3)}), std::vector<float>({0, 1, 2}));
  // At the time of level 2 the string stays; strictly after it, it moves on.
  m->time.SIM_TIME_HOURS = 1.0f;
  s.wse(*m, w.p, out.string());
  EXPECT_EQ(s.TIMES(1), 0.0f);
  EXPECT_NEAR(s.WSEBND(1), 11.0f, 1e-5f);
  // The parent has moved two steps (levels 2 .. 5); the string takes them in order.
  w.set({2, 3, 4, 5}, {{12}, {13}, {14}, {15}});
  m->time.SIM_TIME_HOURS = 3.5f;
  s.wse(*m, w.p, out.string());
  EXPECT_EQ(std::vector<float>({s.TIMES(1), s.TIMES(2), s.TIMES(3)}), std::vector<float>({3, 4, 5}));
  EXPECT_NEAR(s.WSEBND(1), 13.5f, 1e-5f);
  // The file: the three first levels, then one record per level taken (times in s).
  const auto r = tsd_records(out);
  ASSERT_EQ(r.size(), 6u);
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(r[k][0], 3600.0 * k, 1e-3) << k;
    EXPECT_NEAR(r[k][1], 10.0 + k, 1e-4) << k;
  }
  const std::string head = read_file(out);
  EXPECT_EQ(head.substr(0, head.find('\n', head.find('\n') + 1)),
            "TIME_SERIES\n\"Boundary WSE\"  \"Unassigned\"       2       0  \"12/30/1899 00:00:00\"");
}

TEST(NestValues, the_parents_last_stored_level_serves_to_its_time) {
  // The parent's record ends with its window at 0, 1 and 2 h (10, 11 and 14 m: a
  // parabola 10 + t^2). The string of order 2 keeps the three levels after level 2
  // and interpolates through them; after the last one it has nothing to follow.
  auto m = wet_model(1);
  Window w(1, 2, {0, 1, 2}, {{10}, {11}, {14}});
  String s({{{1, 1.0f}}}, 2);
  for (float t : {0.0f, 1.5f, 2.0f}) {
    m->time.SIM_TIME_HOURS = t;
    s.wse(*m, w.p);
    s.vel(*m, w.p);
    EXPECT_EQ(s.TIMES(1), 0.0f) << t;
    EXPECT_NEAR(s.WSEBND(1), 10.0f + t * t, 1e-5f) << t;
    EXPECT_NEAR(s.UBND(1), 10.0f + t * t, 1e-5f) << t;
  }
  m->time.SIM_TIME_HOURS = 2.01f;
  expect_stop_with([&] { s.wse(*m, w.p); }, {"Nested boundary levels have run ahead of the parent's stored levels"},
                   "after the last level");
}

TEST(NestValues, large_velocities_are_warned_of_twice) {
  auto m = wet_model(2);
  Window w(2, 1, {0, 1}, {{3.5f, 0.5f}, {3.5f, 0.5f}});
  String s({{{1, 1.0f}}, {{2, 1.0f}}}, 1);
  const fs::path out = scratch_dir("nest_values_vel") / "vel.tsd";
  CapturedMessages cap;
  m->time.SIM_TIME_HOURS = 0.5f;
  s.vel(*m, w.p, out.string());
  EXPECT_EQ(count(cap.screen(), "WARNING: Large forcing velocities found\n +Cell: +1\n +Velocities: +3\\.5"), 2)
      << cap.screen();
  EXPECT_EQ(count(cap.screen(), "Cell: +2"), 0);
  EXPECT_NE(cap.screen().find("   Interpolation Index: "), std::string::npos);
  EXPECT_NE(cap.screen().find("   Interpolation Coeff: "), std::string::npos);
  // At the first level the first warning has its own heading.
  CapturedMessages first;
  String t({{{1, 1.0f}}, {{2, 1.0f}}}, 1);
  m->time.SIM_TIME_HOURS = 0.0f;
  t.vel(*m, w.p);
  EXPECT_EQ(count(first.screen(), "WARNING: Large forcing velocities\n +Cell: +1\n"), 1);
  EXPECT_EQ(count(first.screen(), "WARNING: Large forcing velocities found\n +Cell: +1\n"), 1);
  // Output: u and v of each position, two levels.
  const auto r = tsd_records(out);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], std::vector<double>({0.0, 3.5, -3.5, 0.5, -0.5}));
}

// ---- Parent windows from the parent's files ----

// A PRYL water-level window of `order` over the dataset times (hours), step k holding
// k + 0.1 i at point i of 3.
PARSIM_RECORD pryl_parent(const fs::path& file, int order, const std::vector<double>& times, double start = 0.0) {
  if (!fs::exists(file)) {
    std::vector<std::vector<std::string>> steps;
    for (std::size_t k = 1; k <= times.size(); ++k) {
      std::vector<float> v;
      for (int i = 1; i <= 3; ++i) v.push_back(static_cast<float>(k) + 0.1f * static_cast<float>(i));
      steps.push_back(numbers(v));
    }
    make_solution(file, "Run/WSE", times, steps);
  }
  PARSIM_RECORD p;
  p.CTLFILEPAR = "parent.tavcards";
  p.WSEFILEPAR = file.string();
  p.WSEPATHPAR = "Run/WSE";
  p.NCELLSPAR = 3;
  p.IORDERPAR = order;
  p.TIMEFACPAR = 1.0f;
  p.STARTHRSPAR = start;
  p.TIMEWSEHRSPAR.allocate(order + 1, 0.0f);
  p.WSEPAR.allocate(3, order + 1, 0.0f);
  p.BUFPAR.allocate(3, 0.0f);
  return p;
}

TEST(NestWindows, the_window_moves_when_the_time_reaches_level_max_order_2) {
  NEST_NEED_H5PY();
  struct Case {
    int order;
    float t, first;  // time, then the time of the window's first level after the call
    int step;
  };
  const std::vector<Case> cases = {
      {1, 0.0f, 0, 2}, {1, 0.99f, 0, 2}, {1, 1.0f, 1, 3}, {1, 3.5f, 3, 5},  // several steps in one call
      {2, 0.0f, 0, 3}, {2, 0.999f, 0, 3}, {2, 1.0f, 1, 4}, {2, 2.5f, 2, 5},
      {3, 0.0f, 0, 4}, {3, 1.9f, 0, 4}, {3, 2.0f, 1, 5},
  };
  const fs::path file = scratch_dir("nest_window") / "sol.h5";
  for (const Case& c : cases) {
    Model m;
    PARSIM_RECORD p = pryl_parent(file, c.order, {0, 1, 2, 3, 4, 5});
    m.time.SIM_TIME_HOURS = 0.0f;
    PAR_WSE_EVAL(m, p);
    m.time.SIM_TIME_HOURS = c.t;
    PAR_WSE_EVAL(m, p);
    EXPECT_EQ(p.TIMEWSEHRSPAR(1), c.first) << c.order << " " << c.t;
    EXPECT_EQ(p.NSTEPWSEPAR, c.step) << c.order << " " << c.t;
    // Consecutive steps, oldest first: level j of step s holds s + 0.1 i.
    for (int j = 1; j <= c.order + 1; ++j) {
      EXPECT_EQ(p.TIMEWSEHRSPAR(j), c.first + static_cast<float>(j - 1));
      EXPECT_NEAR(p.WSEPAR(2, j), c.first + static_cast<float>(j) + 0.2f, 1e-6f);
    }
  }
}

TEST(NestWindows, parent_times_are_placed_on_the_run_axis) {
  NEST_NEED_H5PY();
  const fs::path dir = scratch_dir("nest_window_axis");
  // A parent started 24 h before the run: its time 30 h is 6 h on the run's axis.
  Model m;
  PARSIM_RECORD early = pryl_parent(dir / "early.h5", 2, {30, 31, 32, 33}, -24.0);
  PAR_WSE_EVAL(m, early);
  EXPECT_EQ(early.TIMEWSEHRSPAR(1), 6.0f);
  // A parent whose steps come after the time: the window waits.
  PARSIM_RECORD late = pryl_parent(dir / "late.h5", 2, {0, 1, 2, 3}, 10.0);
  m.time.SIM_TIME_HOURS = 5.0f;
  PAR_WSE_EVAL(m, late);
  EXPECT_EQ(late.TIMEWSEHRSPAR(1), 10.0f);
  EXPECT_EQ(late.NSTEPWSEPAR, 3);
  // An extension that begins with h5 is a PRYL file.
  fs::copy_file(dir / "late.h5", dir / "late.h5x", fs::copy_options::overwrite_existing);
  PARSIM_RECORD x = pryl_parent(dir / "late.h5x", 2, {0, 1, 2, 3}, 10.0);
  PAR_WSE_EVAL(m, x);
  EXPECT_EQ(x.NSTEPWSEPAR, 3);
}

TEST(NestWindows, adcirc_outputs_are_read_forward_in_seconds) {
  const fs::path dir = scratch_dir("nest_window_adcirc");
  write_file(dir / "fort.63", "run\n4 2 3600 1 1\n7200 1\n1 0.1\n2 0.2\n10800 2\n1 0.3\n2 0.4\n14400 3\n1 0.5\n2 0.6\n"
                              "18000 4\n1 0.7\n2 0.8\n");
  write_file(dir / "fort.64", "run\n2 2 3600 1 2\n7200 1\n1 1.0 0.0\n2 0.5 0.5\n10800 2\n1 2.0 0.0\n2 0.5 1.5\n");
  Model m;
  PARSIM_RECORD p;
  p.WSEFILEPAR = (dir / "fort.63").string();
  p.VELFILEPAR = (dir / "fort.64").string();
  p.NCELLSPAR = 2;
  p.IORDERPAR = 1;
  p.IORDERVELPAR = 1;
  p.TIMEFACPAR = 1.0f / 3600.0f;
  p.STARTHRSPAR = 0.0;
  p.TIMEWSEHRSPAR.allocate(2, 0.0f);
  p.TIMEVELHRSPAR.allocate(2, 0.0f);
  p.WSEPAR.allocate(2, 2, 0.0f);
  p.UPAR.allocate(2, 2, 0.0f);
  p.VPAR.allocate(2, 2, 0.0f);
  p.BUFPAR.allocate(4, 0.0f);
  p.BUFVPAR.allocate(2, 0.0f);
  m.time.SIM_TIME_HOURS = 0.0f;
  PAR_WSE_EVAL(m, p);
  PAR_VEL_EVAL(m, p);
  // 7200 s from a start at 0 is 2 h.
  EXPECT_FLOAT_EQ(p.TIMEWSEHRSPAR(1), 2.0f);
  EXPECT_FLOAT_EQ(p.TIMEWSEHRSPAR(2), 3.0f);
  EXPECT_EQ(p.WSEPAR(2, 2), 0.4f);
  EXPECT_EQ(p.UPAR(2, 2), 0.5f);
  EXPECT_EQ(p.VPAR(2, 2), 1.5f);
  // The stream goes on where it stopped.
  m.time.SIM_TIME_HOURS = 4.0f;
  PAR_WSE_EVAL(m, p);
  EXPECT_FLOAT_EQ(p.TIMEWSEHRSPAR(1), 4.0f);
  EXPECT_EQ(p.WSEPAR(1, 2), 0.7f);
  EXPECT_EQ(p.NSTEPWSEPAR, 4);
  // Its last output time (5 h) serves to its end; after it the stream has no time line.
  m.time.SIM_TIME_HOURS = 5.0f;
  PAR_WSE_EVAL(m, p);
  EXPECT_FLOAT_EQ(p.TIMEWSEHRSPAR(2), 5.0f);
  EXPECT_EQ(p.NSTEPWSEPAR, 4);
  m.time.SIM_TIME_HOURS = 5.5f;
  expect_stop_with([&] { PAR_WSE_EVAL(m, p); }, {"Could not read time stamp information in", "fort.63"},
                   "after the last output time");
}

TEST(NestWindows, faults_of_the_parent_files_stop_the_run) {
  NEST_NEED_H5PY();
  const fs::path dir = scratch_dir("nest_window_fault");
  {
    // Three stored steps: the window of order 2 holds them up to the last one at 2 h,
    // and a time after it would need a fourth.
    Model m;
    PARSIM_RECORD p = pryl_parent(dir / "short.h5", 2, {0, 1, 2});
    for (float t : {0.0f, 1.0f, 2.0f}) {
      m.time.SIM_TIME_HOURS = t;
      PAR_WSE_EVAL(m, p);
      EXPECT_EQ(p.NSTEPWSEPAR, 3) << t;
      EXPECT_EQ(p.TIMEWSEHRSPAR(1), 0.0f) << t;
    }
    m.time.SIM_TIME_HOURS = 2.01f;
    expect_stop_with([&] { PAR_WSE_EVAL(m, p); },
                     {"Dataset not found: ", "Water Elevation", "short.h5", "Run/WSE",
                      "  The parent solution holds 3 time steps; the run needs step 4"},
                     "past the last step");
  }
  {
    Model m;
    PARSIM_RECORD p = pryl_parent(dir / "short.h5", 2, {0, 1, 2});
    p.WSEPATHPAR = "Run/Missing";
    expect_stop_with([&] { PAR_WSE_EVAL(m, p); }, {"Dataset not found: ", "Water Elevation", "Run/Missing"},
                     "no dataset");
    p.WSEPATHPAR = "Run/WSE";
    p.NCELLSPAR = 4;
    p.WSEPAR.allocate(4, 3, 0.0f);
    expect_stop_with([&] { PAR_WSE_EVAL(m, p); },
                     {"Dataset not found: ", "Its time steps do not hold one value for each of the 4 points"},
                     "other grid");
  }
  {
    Model m;
    fs::copy_file(dir / "short.h5", dir / "upper.H5", fs::copy_options::overwrite_existing);
    PARSIM_RECORD p = pryl_parent(dir / "upper.H5", 2, {0, 1, 2});
    expect_stop_with([&] { PAR_WSE_EVAL(m, p); }, {"Format not understood for file: ", "upper.H5"}, "upper case");
    // A parent whose start was never placed on the run's axis is never read.
    PARSIM_RECORD u = pryl_parent(dir / "short.h5", 2, {0, 1, 2}, -999.0);
    expect_stop_with([&] { PAR_WSE_EVAL(m, u); }, {"Parent simulation without a start time: ", "parent.tavcards"},
                     "no start");
    EXPECT_EQ(u.NSTEPWSEPAR, 0);
  }
  {
    Model m;
    write_file(dir / "fort.63", "run\n1 5 3600 1 1\n3600 1\n1 0\n2 0\n3 0\n4 0\n5 0\n");
    PARSIM_RECORD p = pryl_parent(dir / "short.h5", 1, {0, 1, 2});
    p.WSEFILEPAR = (dir / "fort.63").string();
    expect_stop_with([&] { PAR_WSE_EVAL(m, p); },
                     {"ADCIRC output does not belong to the parent mesh: ", "fort.63", "  Nodes in the output: 5",
                      "  Nodes of the mesh:   3"},
                     "other mesh");
  }
}

TEST(NestWindows, pryl_velocities_are_split_into_components) {
  NEST_NEED_H5PY();
  const fs::path file = scratch_dir("nest_window_vel") / "vel.h5";
  make_solution(file, "Run/Vel", {0, 1}, {{"1:2", "3:4"}, {"5:6", "7:8"}});
  Model m;
  PARSIM_RECORD p;
  p.VELFILEPAR = file.string();
  p.VELPATHPAR = "Run/Vel";
  p.NCELLSPAR = 2;
  p.IORDERVELPAR = 1;
  p.TIMEFACPAR = 1.0f;
  p.STARTHRSPAR = 0.0;
  p.TIMEVELHRSPAR.allocate(2, 0.0f);
  p.UPAR.allocate(2, 2, 0.0f);
  p.VPAR.allocate(2, 2, 0.0f);
  p.BUFPAR.allocate(4, 0.0f);
  PAR_VEL_EVAL(m, p);
  EXPECT_EQ(std::vector<float>({p.UPAR(1, 1), p.VPAR(1, 1), p.UPAR(2, 1), p.VPAR(2, 1)}),
            std::vector<float>({1, 2, 3, 4}));
  EXPECT_EQ(std::vector<float>({p.UPAR(1, 2), p.VPAR(1, 2), p.UPAR(2, 2), p.VPAR(2, 2)}),
            std::vector<float>({5, 6, 7, 8}));
}

// ---- The boundary evaluation of nested strings ----

// The 4 x 4 parent of this model with water levels linear(centre) + 0.1 (k - 1) at its
// steps k = 1..4 (hours 0..3), and velocities `uv` in its own axes when given.
void own_parent_solution(const fs::path& dir, float fill = 0.0f, const std::string& uv = "") {
  std::vector<std::vector<std::string>> steps;
  for (int k = 1; k <= 4; ++k) {
    std::vector<float> v;
    for (int c = 1; c <= 16; ++c) {
      double x = 0, y = 0;
      parent_centre(c, x, y);
      v.push_back(fill != 0.0f ? fill : static_cast<float>(linear(x, y) + 0.1 * (k - 1)));
    }
    steps.push_back(numbers(v));
  }
  make_solution(dir / "parent_wse.h5", "Bay/Water_Elevation", {0, 1, 2, 3}, steps);
  if (uv.empty()) return;
  make_solution(dir / "parent_vel.h5", "Bay/Current_Velocity", {0, 1, 2, 3},
                std::vector<std::vector<std::string>>(4, std::vector<std::string>(16, uv)));
}

// A child nested in the 4 x 4 parent of this model by the boundary block `block`, its
// cells wet (`wet` 1) or dry (0).
std::unique_ptr<Model> nested_child(const fs::path& dir, const std::string& block, int wet = 1) {
  own_parent(dir);
  auto m = set_up(dir, child_cards(block + PARENT_BLOCK));
  m->flow.IWET.allocate(m->geo.NCELLSD, wet);
  return m;
}

// The level of the west string's position j at `t` hours: inside the parent the linear
// field; positions 1, 9 and 10 lie outside and take their neighbours' levels.
double west_level(int j, double t) {
  const int from = j == 1 ? 2 : j >= 9 ? 8 : j;
  return linear(1250.0, west_y(from)) + 0.1 * t;
}

TEST(NestEval, nested_levels_follow_the_parent_in_space_and_time) {
  NEST_NEED_H5PY();
  const fs::path dir = scratch_dir("nest_eval_own");
  own_parent_solution(dir);
  auto mp = nested_child(dir, "WSE_BEGIN\n WSE_NEST\n WSE_OUTPUT ON\nWSE_END\n");
  Model& m = *mp;
  const NH_STR_RECORD& s = m.bnd.NH_STR(1);
  for (double t : {0.0, 0.5, 1.5}) {
    set_clock(m, t);
    CapturedMessages cap;
    BND_EVAL(m);
    // Centres of 2 km in single precision carry 2e-4 m, the field's gradient 2e-3.
    for (int j = 1; j <= 10; ++j) EXPECT_NEAR(s.WSEBND(j), west_level(j, t), 1e-5) << t << " " << j;
  }
  // The levels as they entered: 0, 3600 and 7200 s at the start, 10800 s after 1 h;
  // -999 beyond the parent, before the filling.
  const auto r = tsd_records(dir / "Nest_bnd_wse1.tsd");
  ASSERT_EQ(r.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(r[k].size(), 11u);
    EXPECT_NEAR(r[k][0], 3600.0 * k, 1e-3);
    EXPECT_EQ(r[k][1], -999.0);
    EXPECT_NEAR(r[k][5], linear(1250.0, west_y(5)) + 0.1 * k, 1e-4);  // F11.4
    EXPECT_EQ(r[k][10], -999.0);
  }
}

TEST(NestEval, offset_and_ramp_act_on_the_nested_level) {
  NEST_NEED_H5PY();
  const fs::path dir = scratch_dir("nest_eval_ramp");
  own_parent_solution(dir);
  auto mp = nested_child(dir, "WSE_BEGIN\n WSE_NEST\n WSE_OFFSET 0.25\nWSE_END\n");
  Model& m = *mp;
  NH_STR_RECORD& s = m.bnd.NH_STR(1);
  for (int j = 1; j <= 10; ++j) s.WSEBND0(j) = 0.1f;
  for (float ramp : {0.0f, 0.5f, 1.0f}) {
    set_clock(m, 0.0, ramp);
    BND_EVAL(m);
    for (int j = 1; j <= 10; ++j)
      EXPECT_NEAR(s.WSEBND(j), ramp * (west_level(j, 0.0) + 0.25) + (1.0f - ramp) * 0.1f, 1e-5) << ramp << " " << j;
  }
}

TEST(NestEval, wet_cells_without_any_parent_level_stop_the_run) {
  NEST_NEED_H5PY();
  const fs::path dir = scratch_dir("nest_eval_dry");
  own_parent_solution(dir, -999.0f);
  // Dry cells keep the missing level and the run goes on.
  auto mp = nested_child(dir, "WSE_BEGIN\n WSE_NEST\nWSE_END\n", 0);
  Model& m = *mp;
  set_clock(m, 0.0);
  BND_EVAL(m);
  EXPECT_EQ(m.bnd.NH_STR(1).WSEBND(3), -999.0f);
  m.flow.IWET.allocate(m.geo.NCELLSD, 1);
  expect_stop_with([&] { BND_EVAL(m); },
                   {"No water level from the parent simulation at wet boundary cells",
                    "  String: Nested water level string 1", "  Cells: 1 5 9 13 17 21 25 29 33 37"},
                   "wet cells");
}

TEST(NestEval, parent_currents_arrive_in_the_grid_axes) {
  NEST_NEED_H5PY();
  // A parent of this model at card angle 30, its current 1 m/s along its own x axis:
  // in the world, and in the child's axes (angle 0), (cos 30, -sin 30).
  const fs::path dir = scratch_dir("nest_eval_vel");
  own_parent_solution(dir, 0.0f, "1:0");
  auto mp = nested_child(dir, "WSE_BEGIN\n WSE_NEST\nWSE_END\nVEL_BEGIN\n VEL_NEST\nVEL_END\n");
  Model& m = *mp;
  set_clock(m, 0.25);
  BND_EVAL(m);
  const NHV_STR_RECORD& s = m.bnd.NHV_STR(1);
  for (int j = 2; j <= 8; ++j) {
    EXPECT_NEAR(s.UBND(j), std::sqrt(3.0) / 2.0, 1e-6) << j;
    EXPECT_NEAR(s.VBND(j), -0.5, 1e-6) << j;
  }
  // Beyond the parent's points the cells take their neighbours' current along the
  // string, as they take their levels.
  EXPECT_NEAR(s.UBND(1), std::sqrt(3.0) / 2.0, 1e-6);
  EXPECT_NEAR(s.VBND(10), -0.5, 1e-6);
  EXPECT_NEAR(s.WSEBND(5), west_level(5, 0.25), 1e-5);
}

TEST(NestEval, an_eastward_adcirc_current_in_a_grid_at_card_angle_90) {
  const fs::path dir = scratch_dir("nest_eval_adcirc_vel");
  // Grid at card angle 90 at (1000, 1000); the parent mesh covers it. Both in UTM.
  write_file(dir / "grid.cart", "GRID_ANGLE 90\nGRID_ORIGIN_X 1000\nGRID_ORIGIN_Y 1000\n" + cart_uniform(4, 10, 50.0f));
  west_string(dir);
  write_file(dir / "parent.15", "");
  write_file(dir / "parent.14",
             "square\n2 4\n1 -10000 -10000 5\n2 10000 -10000 5\n3 10000 10000 5\n4 -10000 10000 5\n1 3 1 2 3\n"
             "2 3 1 3 4\n");
  write_file(dir / "fort.63",
             "run\n3 4 3600 1 1\n0 1\n1 0.5\n2 0.5\n3 0.5\n4 0.5\n3600 2\n1 0.5\n2 0.5\n3 0.5\n4 0.5\n"
             "7200 3\n1 0.5\n2 0.5\n3 0.5\n4 0.5\n");
  write_file(dir / "fort.64",
             "run\n2 4 3600 1 2\n0 1\n1 1 0\n2 1 0\n3 1 0\n4 1 0\n3600 2\n1 1 0\n2 1 0\n3 1 0\n4 1 0\n");
  auto mp = set_up(dir, UTM17 + child_cards("WSE_BEGIN\n WSE_NEST\nWSE_END\nVEL_BEGIN\n VEL_NEST\nVEL_END\n"
                                            "PARENT_BEGIN\n GRID_FILE parent.14\n WSE_SOLUTION fort.63\n"
                                            " VEL_SOLUTION fort.64\n RELATIVE_START_TIME 0\n" +
                                            UTM17 + "PARENT_END\n"));
  Model& m = *mp;
  m.flow.IWET.allocate(m.geo.NCELLSD, 1);
  set_clock(m, 0.5);
  BND_EVAL(m);
  const NHV_STR_RECORD& s = m.bnd.NHV_STR(1);
  for (int j = 1; j <= 10; ++j) {
    // The turn by 270 degrees in single precision: cos is 4e-8 off zero.
    EXPECT_NEAR(s.UBND(j), 0.0f, 1e-6f) << j;
    EXPECT_NEAR(s.VBND(j), 1.0f, 1e-6f) << j;
    EXPECT_NEAR(s.WSEBND(j), 0.5f, 1e-6f) << j;
  }
}

TEST(NestEval, strings_on_one_parent_share_its_window) {
  const fs::path dir = scratch_dir("nest_eval_shared");
  write_file(dir / "grid.cart", child_grid());
  // The west column and the east column of the child.
  std::string west, east;
  for (int j = 0; j < 10; ++j) {
    west += " " + std::to_string(1 + 4 * j);
    east += " " + std::to_string(4 + 4 * j);
  }
  write_file(dir / "cells.bid", "2\n10\n" + west + "\n10\n" + east + "\n");
  write_file(dir / "parent.15", "");
  write_file(dir / "parent.14",
             "square\n2 4\n1 0 0 5\n2 4000 0 5\n3 4000 4000 5\n4 0 4000 5\n1 3 1 2 3\n2 3 1 3 4\n");
  // Levels 0.1 x (node number) at 0 s, twice that at 3600 s, and so on to 10800 s.
  std::string f63 = "run\n4 4 3600 1 1\n";
  for (int k = 0; k < 4; ++k) {
    f63 += std::to_string(3600 * k) + " " + std::to_string(k + 1) + "\n";
    for (int n = 1; n <= 4; ++n) f63 += std::to_string(n) + " " + std::to_string(0.1 * n * (k + 1)) + "\n";
  }
  write_file(dir / "fort.63", f63);
  const std::string parent =
      "PARENT_BEGIN\n GRID_FILE parent.14\n WSE_SOLUTION fort.63\n RELATIVE_START_TIME 0\n" + UTM17 + "PARENT_END\n";
  const auto block = [&](int id, int order) {
    return "BOUNDARY_BEGIN\n CELLSTRING cells.bid " + std::to_string(id) +
           "\n WSE_BEGIN\n WSE_NEST\n TIME_INTERP_ORDER " + std::to_string(order) + "\n WSE_END\n" + parent +
           "BOUNDARY_END\n";
  };
  const std::string cards = UTM17 + "GRID_FILE grid.cart\n" + block(1, 1) + block(2, 3) + "END_PARAMETERS\n";
  auto mp = set_up(dir, cards);
  Model& m = *mp;
  m.flow.IWET.allocate(m.geo.NCELLSD, 1);
  ASSERT_EQ(m.bnd.NPARSIM, 1);
  const PARSIM_RECORD& p = m.bnd.PARSIM(1);
  // The larger order of the two strings (1 and 3): four stored levels; no velocity window.
  EXPECT_EQ(p.IORDERPAR, 3);
  EXPECT_EQ(p.TIMEWSEHRSPAR.size(), 4);
  EXPECT_FALSE(p.USEVELPAR);
  EXPECT_FALSE(p.TIMEVELHRSPAR.allocated());
  set_clock(m, 0.5);
  BND_EVAL(m);
  EXPECT_EQ(p.NSTEPWSEPAR, 4);
  EXPECT_FALSE(p.VELSTREAMPAR);
  // Both strings see the parent's window: a level linear in position at each time.
  const NH_STR_RECORD& a = m.bnd.NH_STR(1);
  const NH_STR_RECORD& b = m.bnd.NH_STR(2);
  EXPECT_EQ(a.TIMEWSEHRS.size(), 2);
  EXPECT_EQ(b.TIMEWSEHRS.size(), 4);
  const auto level = [](double x, double y, double t) {
    // Barycentric over the nodes' levels 0.1 n (1 + t).
    const double u = x / 4000.0, v = y / 4000.0;
    const double n = y <= x ? 1.0 * (1 - u) + 2.0 * (u - v) + 3.0 * v : 1.0 * (1 - v) + 3.0 * u + 4.0 * (v - u);
    return 0.1 * n * (1.0 + t);
  };
  for (int j = 1; j <= 10; ++j) {
    EXPECT_NEAR(a.WSEBND(j), level(a.XBND(j), a.YBND(j), 0.5), 1e-5) << j;
    EXPECT_NEAR(b.WSEBND(j), level(b.XBND(j), b.YBND(j), 0.5), 1e-5) << j;
  }
}

}  // namespace
