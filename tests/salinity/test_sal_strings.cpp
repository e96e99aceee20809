// Salinity strings: one per open flow string in the order of the string types, with the
// series of the PRYL group of its cells; the faults of a series; the value of a series
// in time and its extension beyond the records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "boundaries/bnd_fixtures.h"
#include "boundaries/bnd_lib.h"
#include "boundaries/boundaries.h"
#include "salinity/sal_fixtures.h"
#include "salinity/salinity.h"
#include "schemes/scalar_transport.h"

using namespace sal_test;

namespace {

using Series = std::vector<std::pair<std::string, std::vector<float>>>;

// A cell string of the PRYL file `file`, group `group`.
template <class R>
R& on_pryl(R& r, const fs::path& file, const std::string& group) {
  r.STRKIND = 1;
  r.BIDFILE = file.string();
  r.BIDPATH = group;
  return r;
}

// The 5 by 4 grid with a flux string on the west edge and a water-level string on the
// east edge (defined first), their groups "West" and "East" holding the series given.
std::unique_ptr<Model> two_strings(const std::string& tag, const Series& west, const Series& east) {
  auto mp = grid_5x4(tag);
  Model& m = *mp;
  const fs::path h5 = scratch_dir(tag + "_files") / "strings.h5";
  pryl_strings(h5, {{"West", {1, 6, 11, 16}, west}, {"East", {5, 10, 15, 20}, east}});
  on_pryl(SINGLEWSE_ALLOC(m.bnd), h5, "East").WSECONST = 0.5f;
  Q_STR_RECORD& q = on_pryl(FLUX_ALLOC(m.bnd), h5, "West");
  q.QTYPE = 1;
  q.QCONST = 1.0f;
  BND_INIT(m);
  return mp;
}

std::vector<int> ids(const Model& m, const SAL_STR_RECORD& r) {
  std::vector<int> v;
  for (int j = 1; j <= r.NCELLS; ++j) v.push_back(BND_CELL_ID(m, r.CELLS(j)));
  return v;
}

}  // namespace

TEST(SalSeries, values_between_and_beyond_the_records) {
  Array1<float> times(3), vals(3);
  times(1) = 0.0f, times(2) = 1.0f, times(3) = 3.0f;
  vals(1) = 10.0f, vals(2) = 20.0f, vals(3) = 0.0f;
  struct Case {
    float t, value;
    bool outside;
    int inc;
  };
  // Time only moves forward through a run; the interval follows it. Beyond the records
  // the value of the nearer end holds (a 20-30 deg C series extended along its last
  // interval fed 140 deg C half a day after its end).
  const std::vector<Case> cases = {
      {-1.0f, 10.0f, true, 1}, {0.0f, 10.0f, false, 1}, {0.5f, 15.0f, false, 1}, {1.0f, 20.0f, false, 2},
      {2.0f, 10.0f, false, 2}, {3.0f, 0.0f, false, 2},  {4.0f, 0.0f, true, 2},   {40.0f, 0.0f, true, 2},
  };
  int inc = 1;
  for (const Case& c : cases) {
    bool outside = false;
    EXPECT_FLOAT_EQ(SCALAR_SERIES_VALUE(3, times, vals, inc, c.t, outside), c.value) << c.t;
    EXPECT_EQ(outside, c.outside) << c.t;
    EXPECT_EQ(inc, c.inc) << c.t;
  }
  // One record is a constant, at any time.
  Array1<float> t1(1, 5.0f), v1(1, 7.5f);
  for (float t : {0.0f, 5.0f, 100.0f}) {
    bool outside = true;
    int i1 = 1;
    EXPECT_EQ(SCALAR_SERIES_VALUE(1, t1, v1, i1, t, outside), 7.5f);
    EXPECT_FALSE(outside);
  }
}

// Strings follow the order of the types (flux before water level), whatever the order
// of definition; each takes the cells and open faces of its flow string and the series
// of its group.
TEST(SalStrings, one_string_per_flow_string_in_type_order_with_its_series) {
  CapturedMessages cap;
  auto mp = two_strings("sal_strings", {{"Sal_Times", {0.0f, 2.0f}}, {"Salinity", {5.0f, 15.0f}}},
                        {{"Sal_Times", {0.0f}}, {"Salinity", {30.0f}}});
  Model& m = *mp;
  SAL_BC_INIT(m);
  const SAL_DEF& s = m.sal;
  ASSERT_EQ(s.NSALSTR, 2);
  const SAL_STR_RECORD& w = s.SAL_STR(1);
  const SAL_STR_RECORD& e = s.SAL_STR(2);
  EXPECT_EQ(w.LABEL, "Salinity string 1 (Flux string 1)");
  EXPECT_EQ(e.LABEL, "Salinity string 2 (Water level string 1)");
  EXPECT_EQ(ids(m, w), (std::vector<int>{1, 6, 11, 16}));
  EXPECT_EQ(ids(m, e), (std::vector<int>{5, 10, 15, 20}));
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(w.FACES(j), 4);
    EXPECT_EQ(e.FACES(j), 2);
  }
  EXPECT_EQ(w.NTIMES, 2);
  EXPECT_EQ(as_vector(w.TIMESAL), (std::vector<float>{0.0f, 2.0f}));
  EXPECT_EQ(as_vector(w.VAL), (std::vector<float>{5.0f, 15.0f}));

  m.time.SIM_TIME_HOURS = 1.0f;
  BNDSALEVAL(m);
  EXPECT_FLOAT_EQ(s.SAL_STR(1).SALBND, 10.0f);
  EXPECT_FLOAT_EQ(s.SAL_STR(2).SALBND, 30.0f);
  EXPECT_EQ(cap.screen().find("WARNING"), std::string::npos) << cap.screen();
}

// Records made by boundary blocks of the cards give way to the flow's strings; the cards
// that have no effect are named once.
TEST(SalStrings, card_blocks_give_way_with_one_warning) {
  CapturedMessages cap;
  auto mp = two_strings("sal_strings_blocks", {{"Sal_Times", {0.0f}}, {"Salinity", {5.0f}}},
                        {{"Sal_Times", {0.0f}}, {"Salinity", {30.0f}}});
  Model& m = *mp;
  SALSTR_RESIZE(m);
  SALSTR_RESIZE(m);
  SALSTR_RESIZE(m);
  m.sal.SALUNUSED = {"SALINITY_BOUNDARY_BEGIN", "SALINITY_BOUNDARY_BEGIN", "SALINITY_CALC_INTERVAL"};
  SAL_BC_INIT(m);
  EXPECT_EQ(m.sal.NSALSTR, 2);
  EXPECT_EQ(m.sal.SAL_STR.size(), 2);
  const std::vector<std::string> w = lines_with(cap.screen(), "WARNING");
  ASSERT_EQ(w.size(), 1u) << cap.screen();
  EXPECT_NE(w[0].find("salinity cards without effect: SALINITY_BOUNDARY_BEGIN, SALINITY_CALC_INTERVAL"),
            std::string::npos)
      << w[0];
}

// A series that cannot serve stops the run naming the file, the group and the string.
TEST(SalStrings, faulty_series_stop_the_run_naming_file_path_and_string) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Series west;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {"no series", {}, {"Salinity must be specified at multi-wse boundary conditions", "  Path: West"}},
      {"no values", {{"Sal_Times", {0.0f}}}, {"Invalid salinity series", "The property \"Salinity\" is missing"}},
      {"other length",
       {{"Sal_Times", {0.0f, 1.0f}}, {"Salinity", {1.0f}}},
       {"Invalid salinity series", "\"Salinity\" holds 1 values, \"Sal_Times\" 2"}},
      {"not a number",
       {{"Sal_Times", {0.0f, 1.0f}}, {"Salinity", {1.0f, nan}}},
       {"Invalid salinity series", "Record 2 holds a value that is not a number"}},
      {"times back",
       {{"Sal_Times", {0.0f, 2.0f, 2.0f}}, {"Salinity", {1.0f, 2.0f, 3.0f}}},
       {"Invalid salinity series", "must increase strictly (record 3)"}},
      {"beyond what water holds",
       {{"Sal_Times", {0.0f, 1.0f}}, {"Salinity", {30.0f, 1.0e9f}}},
       {"Invalid salinity series", "Record 2 of \"Salinity\": 1000000000", "Allowed: 0 to 300 ppt"}},
  };
  for (const Case& c : cases) {
    auto mp = two_strings(std::string("sal_strings_fault"), c.west, {{"Sal_Times", {0.0f}}, {"Salinity", {30.0f}}});
    std::vector<std::string> texts = c.texts;
    texts.push_back("  File: " + mp->bnd.Q_STR(1).BIDFILE);
    texts.push_back("  String: Salinity string 1 (Flux string 1)");
    expect_stop_with([&] { SAL_BC_INIT(*mp); }, texts, c.what);
  }
}

// An empty series is allowed with a warning: inflow then blends from the initial value
// to 0 over the ramp.
TEST(SalStrings, an_empty_series_warns) {
  CapturedMessages cap;
  auto mp = two_strings("sal_strings_empty", {{"Sal_Times", {}}, {"Salinity", {}}},
                        {{"Sal_Times", {0.0f}}, {"Salinity", {30.0f}}});
  SAL_BC_INIT(*mp);
  EXPECT_EQ(mp->sal.SAL_STR(1).NTIMES, 0);
  EXPECT_NE(cap.screen().find("WARNING: Empty salinity series of a boundary string"), std::string::npos)
      << cap.screen();
}

// Beyond its records a series holds its last value (carried on along its last interval
// it fell to 0 ppt and below); the run is warned once per string.
TEST(SalStrings, beyond_the_records_the_series_holds_its_last_value_once_warned) {
  CapturedMessages cap;
  auto mp = two_strings("sal_strings_beyond", {{"Sal_Times", {0.0f, 1.0f}}, {"Salinity", {10.0f, 5.0f}}},
                        {{"Sal_Times", {0.0f}}, {"Salinity", {30.0f}}});
  Model& m = *mp;
  SAL_BC_INIT(m);
  const std::vector<std::pair<float, float>> at = {{0.5f, 7.5f}, {1.5f, 5.0f}, {2.5f, 5.0f}, {40.0f, 5.0f}};
  for (const auto& [t, v] : at) {
    m.time.SIM_TIME_HOURS = t;
    BNDSALEVAL(m);
    EXPECT_FLOAT_EQ(m.sal.SAL_STR(1).SALBND, v) << t;
  }
  const std::vector<std::string> w = lines_with(cap.screen(), "WARNING");
  ASSERT_EQ(w.size(), 1u) << cap.screen();
  EXPECT_NE(w[0].find("Time outside the salinity series of a boundary string"), std::string::npos);
  EXPECT_NE(cap.screen().find("  String: Salinity string 1 (Flux string 1)"), std::string::npos);
  EXPECT_NE(cap.screen().find("  Time: 1.5000 hrs, series 0.0000 to 1.0000 hrs"), std::string::npos)
      << cap.screen();
}
