// Statistics settings: the cards with their aliases and units, the groups and windows
// the set-up derives, the accumulators it allocates, the grid smoothness, the summary
// and the old statistics file of a cold start.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "input/card_stream.h"
#include "stat_fixtures.h"
#include "statistics/statistics.h"

namespace fs = std::filesystem;
using namespace stat_test;

namespace {

std::unique_ptr<Model> defaults_in(const fs::path& dir) {
  auto m = std::make_unique<Model>();
  m->tav.FLOWPATH = dir.string() + "/";
  m->tav.CASENAME = "inlet";
  STAT_DEFAULT(*m);
  return m;
}

void expect_window(const STAT_WINDOW& w, float start, float end, float interval, const std::string& what) {
  EXPECT_FLOAT_EQ(w.TSTART, start) << what;
  EXPECT_FLOAT_EQ(w.TEND, end) << what;
  EXPECT_FLOAT_EQ(w.TINTERVAL, interval) << what;
}

}  // namespace

TEST(StatCards, every_card_and_alias_sets_its_window_in_seconds) {
  CapturedMessages cap;
  auto m = defaults_in(cap.dir());
  EXPECT_EQ(m->stat.STATFILE, cap.dir().string() + "/inlet_stat.h5");
  struct Case {
    std::string line;
    STAT_WINDOW STAT_DEF::*window;
    bool STAT_DEF::*on;
    float start, end, interval;
  };
  using S = STAT_DEF;
  const std::vector<Case> cases = {
      {"GLOBAL_STATISTICS 0 720 1", &S::STATGLOBAL, &S::STATGLOBALON, 0.0f, 2592000.0f, 3600.0f},
      {"HYDRO_STATISTICS 24 48 1 hrs", &S::STATFLOW, &S::STATFLOWON, 86400.0f, 172800.0f, 3600.0f},
      {"FLOW_STATISTICS 0 60 10 min", &S::STATFLOW, &S::STATFLOWON, 0.0f, 3600.0f, 600.0f},
      {"SEDIMENT_STATISTICS 1 2 0.5 days", &S::STATSED, &S::STATSEDON, 86400.0f, 172800.0f, 43200.0f},
      {"SED_STATISTICS 0 3600 60 sec ! seconds", &S::STATSED, &S::STATSEDON, 0.0f, 3600.0f, 60.0f},
      {"SALINITY_STATISTICS 0 12 0.25", &S::STATSAL, &S::STATSALON, 0.0f, 43200.0f, 900.0f},
      {"SALT_STATISTICS 6, 12, 1", &S::STATSAL, &S::STATSALON, 21600.0f, 43200.0f, 3600.0f},
      {"WAVE_STATISTICS 0 24 0", &S::STATWAVE, &S::STATWAVEON, 0.0f, 86400.0f, 0.0f},
  };
  for (const Case& c : cases) {
    auto mm = defaults_in(cap.dir());
    ASSERT_TRUE(offer_card_line(*mm, c.line, STAT_CARDS)) << c.line;
    EXPECT_TRUE((*mm).stat.*(c.on)) << c.line;
    expect_window((*mm).stat.*(c.window), c.start, c.end, c.interval, c.line);
  }
  EXPECT_EQ(cap.screen().find("WARNING"), std::string::npos) << cap.screen();
  EXPECT_FALSE(offer_card_line(*m, "STATISTICS_FLOW 0 1 1", STAT_CARDS));
  EXPECT_FALSE(offer_card_line(*m, "FLOW_STATISTICS_X 0 1 1", STAT_CARDS));
}

// A card without all three values keeps the others and says so; a later card for the
// same group changes what it gives and leaves the rest in seconds as they were.
TEST(StatCards, missing_values_keep_their_earlier_values_with_a_warning) {
  CapturedMessages cap;
  auto m = defaults_in(cap.dir());
  ASSERT_TRUE(offer_card_line(*m, "FLOW_STATISTICS 2", STAT_CARDS));
  EXPECT_TRUE(m->stat.STATFLOWON);
  expect_window(m->stat.STATFLOW, 7200.0f, -1.0f, -1.0f, "start only");
  EXPECT_NE(cap.screen().find("WARNING: Missing values on statistics card: FLOW_STATISTICS"), std::string::npos)
      << cap.screen();
  ASSERT_TRUE(offer_card_line(*m, "FLOW_STATISTICS 0 24 1", STAT_CARDS));
  ASSERT_TRUE(offer_card_line(*m, "FLOW_STATISTICS 3", STAT_CARDS));
  expect_window(m->stat.STATFLOW, 10800.0f, 86400.0f, 3600.0f, "second card");
}

TEST(StatCards, a_value_that_is_no_number_or_an_unknown_unit_stops_the_run_naming_the_card) {
  for (const std::string line : {"FLOW_STATISTICS 0 24 min", "FLOW_STATISTICS 0 x 1", "FLOW_STATISTICS 0 24 1 furlongs",
                                 "FLOW_STATISTICS 0 24 1 m", "FLOW_STATISTICS 0 1e38 1 days"}) {
    CapturedMessages cap;
    auto m = defaults_in(cap.dir());
    EXPECT_THROW(offer_card_line(*m, line, STAT_CARDS), RunStop) << line;
    EXPECT_NE(cap.screen().find("ERROR: "), std::string::npos) << line;
    EXPECT_NE(cap.screen().find("FLOW_STATISTICS"), std::string::npos) << cap.screen();
  }
}

// The groups and windows after the set-up of a flow run with a 600 s step.
TEST(StatInit, groups_take_the_global_window_unless_they_have_an_end_of_their_own) {
  struct Case {
    std::string cards;
    std::function<void(const Model&)> check;
  };
  const std::vector<Case> cases = {
      {"GLOBAL_STATISTICS 0 720 0.1\n",
       [](const Model& m) {
         const STAT_DEF& s = m.stat;
         EXPECT_TRUE(s.STATFLOWON);
         EXPECT_FALSE(s.STATSEDON || s.STATSALON || s.STATWAVEON);
         // The global interval is at least the step.
         expect_window(s.STATGLOBAL, 0.0f, 2592000.0f, 600.0f, "global");
         expect_window(s.STATFLOW, 0.0f, 2592000.0f, 600.0f, "flow from global");
       }},
      {"GLOBAL_STATISTICS 0 720 1\nFLOW_STATISTICS 24 48 1 hrs\n",
       [](const Model& m) { expect_window(m.stat.STATFLOW, 86400.0f, 172800.0f, 3600.0f, "own window"); }},
      // A start alone leaves the end unset: the whole window is the global one.
      {"GLOBAL_STATISTICS 0 720 1\nFLOW_STATISTICS 5\n",
       [](const Model& m) { expect_window(m.stat.STATFLOW, 0.0f, 2592000.0f, 3600.0f, "start only"); }},
      {"FLOW_STATISTICS 5\n",
       [](const Model& m) {
         EXPECT_TRUE(m.stat.STATFLOWON);
         expect_window(m.stat.STATFLOW, -1.0f, -1.0f, -1.0f, "no global window");
       }},
      // An interval below the step is raised to it.
      {"FLOW_STATISTICS 0 60 1 min\n",
       [](const Model& m) { expect_window(m.stat.STATFLOW, 0.0f, 3600.0f, 600.0f, "interval raised"); }},
      // Groups whose components do not run stay off and keep no arrays.
      {"SEDIMENT_STATISTICS 0 1 1\nSALINITY_STATISTICS 0 1 1\nWAVE_STATISTICS 0 1 1\n",
       [](const Model& m) {
         const STAT_DEF& s = m.stat;
         EXPECT_FALSE(s.STATFLOWON || s.STATSEDON || s.STATSALON || s.STATWAVEON);
         EXPECT_FALSE(s.QTXN.allocated() || s.SALAVG.allocated() || s.WHGTMAX.allocated() || s.ETAMAX.allocated());
       }},
  };
  for (const Case& c : cases) {
    CapturedMessages cap;
    out_test::write_basin(cap.dir(), c.cards + "HYDRO_TIMESTEP 600 sec\n");
    auto m = out_test::prestart_basin(cap.dir());
    c.check(*m);
  }
}

// The wave group takes the step as its interval only when it has none; its window
// then comes from the global card.
TEST(StatInit, the_wave_window_takes_its_interval_before_the_global_window) {
  CapturedMessages cap;
  out_test::write_basin(cap.dir(), "HYDRO_TIMESTEP 600 sec\n");
  auto m = out_test::prestart_basin(cap.dir());
  STAT_DEF& s = m->stat;
  s.STATGLOBAL = {0.0f, 7200.0f, 1200.0f};
  s.STATWAVE = {0.0f, 3600.0f, 0.0f};
  STAT_INIT_WAVE(*m);
  expect_window(s.STATWAVE, 0.0f, 3600.0f, 0.0f, "interval 0 kept");
  s.STATWAVE = {0.0f, -1.0f, -1.0f};
  STAT_INIT_WAVE(*m);
  expect_window(s.STATWAVE, 0.0f, 7200.0f, 1200.0f, "global window");
  s.STATWAVE = {100.0f, 3600.0f, -1.0f};
  STAT_INIT_WAVE(*m);
  expect_window(s.STATWAVE, 100.0f, 3600.0f, 600.0f, "step as interval");
  EXPECT_EQ(s.WHGTMEANX.size(), m->geo.NCELLSD);
}

// Every array of the flow group over every cell, with its start value: maxima below
// any level, minima above, the rest 0; the grid-quality arrays only on grids without
// polygon cells.
TEST(StatInit, flow_accumulators_start_from_their_set_up_values) {
  CapturedMessages cap;
  out_test::write_basin(cap.dir(), "FLOW_STATISTICS 0 1 1\n");
  auto m = out_test::prestart_basin(cap.dir());
  const STAT_DEF& s = m->stat;
  const int nd = m->geo.NCELLSD;
  for (const Array1<float>* a : {&s.ETAMEAN, &s.TETAMAX, &s.UVMAX, &s.UMAX, &s.UR, &s.HYDPER, &s.RSPMAX, &s.CFLXMAX,
                                 &s.QCFLXMAX, &s.QFRYMAX, &s.VMAXCURVY}) {
    ASSERT_EQ(a->size(), nd);
    for (int i = 1; i <= nd; ++i) EXPECT_EQ((*a)(i), 0.0f);
  }
  for (int i = 1; i <= nd; ++i) {
    EXPECT_EQ(s.ETAMAX(i), -1.0e20f);
    EXPECT_EQ(s.ETAMIN(i), 1.0e20f);
  }
  EXPECT_EQ(m->stat.STATGROUP, "Simulation/");
}

// Grid smoothness: the largest area change to a neighbour per unit distance, relative
// to the root of the smaller area, or of the cell's own when a neighbour is larger.
// Cells of 100 m by 50 m (area 5000 m2): one cell made four times larger gives its
// east neighbour, 100 m away, (20000 - 5000) / sqrt(5000) / 100 and itself the change
// to its north and south neighbours, 50 m away, (20000 - 5000) / sqrt(5000) / 50;
// neighbours without area or at no distance count for nothing.
TEST(StatInit, grid_smoothness_follows_the_area_changes_and_skips_degenerate_neighbours) {
  CapturedMessages cap;
  out_test::write_basin(cap.dir(), "FLOW_STATISTICS 0 1 1\n");
  auto m = out_test::prestart_basin(cap.dir());
  GEO_DEF& g = m->geo;
  for (int i = 1; i <= g.NCELLS; ++i) EXPECT_EQ(m->stat.QAREACHG(i), 0.0f) << i;

  // Full-grid cell 6 (second row, second column) and its east neighbour 7.
  const int big = g.IDMAP(6), east = g.IDMAP(7);
  ASSERT_GT(big, 0);
  ASSERT_GT(east, 0);
  g.AREAP(big) = 20000.0f;
  // A ghost of no area beside the east neighbour, and one at its own centre.
  for (int k = 1; k <= g.NCFACE(east); ++k) {
    const int j = g.CELL2CELL(k, east);
    if (j > g.NCELLS) g.AREAP(j) = 0.0f;
  }
  STAT_GRID_SMOOTHNESS(*m);
  const double expected = (20000.0 - 5000.0) / std::sqrt(5000.0) / 100.0;
  EXPECT_NEAR(m->stat.QAREACHG(big), 2.0 * expected, 2e-5 * expected);
  EXPECT_NEAR(m->stat.QAREACHG(east), expected, 1e-5 * expected);
  for (int i = 1; i <= g.NCELLS; ++i) EXPECT_TRUE(std::isfinite(m->stat.QAREACHG(i))) << i;

  for (int k = 1; k <= g.NCFACE(east); ++k) {
    const int j = g.CELL2CELL(k, east);
    if (j > g.NCELLS) {
      g.AREAP(j) = 5000.0f;
      g.X(j) = g.X(east);
      g.Y(j) = g.Y(east);
    }
  }
  STAT_GRID_SMOOTHNESS(*m);
  for (int i = 1; i <= g.NCELLS; ++i) EXPECT_TRUE(std::isfinite(m->stat.QAREACHG(i))) << i;
  EXPECT_NEAR(m->stat.QAREACHG(east), expected, 1e-5 * expected);
}

TEST(StatPrint, the_summary_shows_each_group_that_is_on_in_hours) {
  CapturedMessages cap;
  out_test::write_basin(cap.dir(), "FLOW_STATISTICS 0 60 10 min\nHYDRO_TIMESTEP 600 sec\n");
  auto m = out_test::prestart_basin(cap.dir());
  const std::string block =
      "\nFlow Statistics:                ON\n"
      "  Starting at:                      0.00 hrs\n"
      "  Ending at:                        1.00 hrs\n"
      "  Duration:                         1.00 hrs\n"
      "  Update Interval:                  0.17 hrs\n";
  EXPECT_NE(cap.screen().find(block), std::string::npos) << cap.screen();
  EXPECT_NE(cap.diag_file().find(block), std::string::npos);
  EXPECT_EQ(cap.screen().find("Sediment Statistics"), std::string::npos);
}

// A cold start removes the statistics file of an earlier run of this model, a
// continued run keeps it; a file of that name that is not a PRYL file is left alone,
// and stops a run that would write statistics into it.
TEST(StatInit, a_cold_start_removes_an_old_statistics_file_of_this_model_only) {
  STAT_NEED_H5PY();
  CapturedMessages cap;
  const fs::path dir = cap.dir();
  out_test::write_basin(dir, "FLOW_STATISTICS 0 1 1\n");
  {
    auto m = out_test::prestart_basin(dir);
    set_clock(*m, 0.0, 3600.0);
    STAT_UPDATE(*m);
  }
  ASSERT_TRUE(fs::exists(dir / "basin_stat.h5"));
  // Without statistics on, the old file goes too.
  out_test::write_basin(dir, "");
  out_test::prestart_basin(dir);
  EXPECT_FALSE(fs::exists(dir / "basin_stat.h5"));

  write_file(dir / "basin_stat.h5", "not a PRYL file\n");
  out_test::prestart_basin(dir);
  EXPECT_EQ(read_file(dir / "basin_stat.h5"), "not a PRYL file\n");
  out_test::write_basin(dir, "FLOW_STATISTICS 0 1 1\n");
  EXPECT_THROW(out_test::prestart_basin(dir), RunStop);
  EXPECT_NE(cap.screen().find("Output file exists and is not a PRYL file written by this model:\n"), std::string::npos) << cap.screen();
  EXPECT_EQ(read_file(dir / "basin_stat.h5"), "not a PRYL file\n");
}

// Statistics windows a user got wrong, through the program: a window that ends before
// it starts, a negative time and updates longer than the window stop the run naming
// the card; an update shorter than the step is raised with a warning naming it.
TEST(StatInput, malformed_windows_stop_the_run_naming_the_card) {
  struct Case {
    std::string cards;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"FLOW_STATISTICS 2 1 0.1\n", {"Statistics window does not end after it starts", "Card: FLOW_STATISTICS, line 4"}},
      {"GLOBAL_STATISTICS 0 -1 1\n", {"Card value out of range: -3600", "Card: GLOBAL_STATISTICS, line 4"}},
      {"SALT_STATISTICS 0 1 90 min\n", {"Statistics update interval is longer than the window", "SALT_STATISTICS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    expect_stop(run_bay_cards(c.cards), c.words);
  }
  const CaseRun run = run_bay_cards("HYDRO_STATISTICS 0 1 0\n");
  EXPECT_EQ(run.r.status, 0) << run.r.out;
  for (const std::string& d : {run.r.out, run.diag})
    expect_in_order(d, {"WARNING: Statistics update interval is shorter than the time step:",
                        "Interval: 0.00 s, raised to the time step 60.00 s", "Card: HYDRO_STATISTICS, line 4"});
}
