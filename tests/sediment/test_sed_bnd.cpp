// Sediment inflow strings: their set-up from the cell-string cards and from the PRYL
// groups of the flow strings, the rates of a step in time, the inflow concentrations
// of the ghost cells (a string's rate delivered through its wet inflow faces, shared by
// face length), the inflow condition of the cards and the bed of the boundary ghosts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "boundaries/bnd_lib.h"
#include "interpolation/interp_test_grids.h"
#include "model/model.h"
#include "sediment/sed_bnd.h"
#include "sediment/sed_fixtures.h"

using namespace sed_test;
using sal_test::edge_faces;
using sal_test::pryl_strings;
using sal_test::StringGroup;

namespace {

using Series = std::vector<std::pair<std::string, std::vector<float>>>;
using Faces = std::vector<std::pair<int, int>>;

// A Cartesian grid of 10 m cells with the sediment defaults and `nsed` size classes;
// full-grid ids run row by row from the south-west corner. The case directory holds
// the card file.
std::unique_ptr<Model> grid_case(const fs::path& dir, int nx, int ny, int nsed) {
  auto m = read_cart(dir, cart_uniform(nx, ny, 10.0f));
  SED_DEFAULT(*m);
  m->sed.NSED = nsed;
  m->tav.FLOWPATH = dir.string() + "/";
  m->tav.PARAMS_FILE = (dir / "case_mp.h5").string();
  return m;
}

// A flow string of the PRYL group `group` of `file` on the grid edge `dir` (1 north,
// 2 east, 3 south, 4 west), with the entries the boundary set-up gives it.
template <class R>
void flow_string(const Model& m, R& r, const fs::path& file, const std::string& group, int dir) {
  r.STRKIND = 1;
  r.BIDFILE = file.string();
  r.BIDPATH = group;
  const Faces e = edge_faces(m, dir);
  r.NCELLS = static_cast<int>(e.size());
  r.CELLS.allocate(r.NCELLS);
  r.FACES.allocate(r.NCELLS);
  for (int j = 1; j <= r.NCELLS; ++j) {
    r.CELLS(j) = e[j - 1].first;
    r.FACES(j) = e[j - 1].second;
  }
}

std::vector<float> column(const SED_STR_RECORD& r, int k) {
  std::vector<float> v;
  for (int i = 1; i <= r.NTIMES; ++i) v.push_back(r.VAL(i, k));
  return v;
}

std::vector<int> ids_of(const Model& m, const SED_STR_RECORD& r) {
  std::vector<int> v;
  for (int j = 1; j <= r.NCELLS; ++j) v.push_back(BND_CELL_ID(m, r.CELLS(j)));
  return v;
}

// ---- The step ----

// The fields a sediment step has when it reaches the boundaries: capacities and
// equilibrium concentrations, bed fractions (uniform over the classes), still water
// of depth 1 m over every wet active cell.
void step_fields(Model& m) {
  SED_DEF& s = m.sed;
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const int nd = g.NCELLSD, n = s.NSED;
  s.CTSTARP.allocate(nd, n, 0.0f);
  s.CTKSTAR.allocate(nd, n, 0.0f);
  s.PBK.allocate(nd, n, 1, 1.0f / static_cast<float>(n));
  if (n > 1) s.PBK1.allocate(nd, n, 1.0f / static_cast<float>(n));
  s.DZB.allocate(nd, 0.0f);
  s.ZBREST.allocate(nd, 0.0f);
  f.FLUX.allocate(g.NMAXFACES, nd, 0.0f);
  f.UV.allocate(nd, 0.0f);
  f.H.allocate(nd, 1.0f);
  f.IWET.allocate(nd, 0);
  for (int i = 1; i <= g.NCELLS; ++i) f.IWET(i) = 1;
  m.time.RAMP_FACTOR = 1.0f;
  m.time.SIM_TIME_HOURS = 0.0f;
}

// The 5 by 4 grid with `nsed` classes and the fields of a step.
std::unique_ptr<Model> step_case(const std::string& tag, int nsed) {
  auto m = grid_case(scratch_dir(tag), 5, 4, nsed);
  step_fields(*m);
  return m;
}

// A flux string with its series (times, then one column per class or the total).
SED_STR_RECORD& add_string(Model& m, const Faces& faces, int format, const std::vector<float>& times,
                           const std::vector<std::vector<float>>& cols) {
  SED_DEF& s = m.sed;
  ++s.NSEDFLUX;
  s.NSEDSTR = s.NSEDFLUX;
  s.SED_STR.resize(s.NSEDFLUX);
  SED_STR_RECORD& r = s.SED_STR(s.NSEDFLUX);
  r.LABEL = "Sediment flux string " + std::to_string(s.NSEDFLUX);
  r.INFORMAT = format;
  r.NCELLS = static_cast<int>(faces.size());
  r.CELLS.allocate(r.NCELLS);
  r.FACES.allocate(r.NCELLS);
  for (int j = 1; j <= r.NCELLS; ++j) {
    r.CELLS(j) = faces[j - 1].first;
    r.FACES(j) = faces[j - 1].second;
  }
  r.NTIMES = static_cast<int>(times.size());
  r.TIMES.allocate(r.NTIMES);
  r.VAL.allocate(r.NTIMES, s.NSED, 0.0f);
  for (int i = 1; i <= r.NTIMES; ++i) {
    r.TIMES(i) = times[i - 1];
    for (std::size_t k = 0; k < cols.size(); ++k) r.VAL(i, static_cast<int>(k) + 1) = cols[k][i - 1];
  }
  s.SEDBND.allocate(s.NSEDSTR, s.NSED, 0.0f);
  return r;
}

// An open string of the flow on the faces (the strings pass 1 and BNDZB visit).
void add_open_string(Model& m, const Faces& faces) {
  BND_DEF& b = m.bnd;
  ++b.NBNDSTR;
  b.BND_STR.resize(b.NBNDSTR);
  BND_STR_RECORD& r = b.BND_STR(b.NBNDSTR);
  r.NCELLS = static_cast<int>(faces.size());
  r.CELLS.allocate(r.NCELLS);
  r.FACES.allocate(r.NCELLS);
  for (int j = 1; j <= r.NCELLS; ++j) {
    r.CELLS(j) = faces[j - 1].first;
    r.FACES(j) = faces[j - 1].second;
  }
}

// Inflow of speed u through the faces (depth 1 m, flow normal to the faces).
void inflow(Model& m, const Faces& faces, float u) {
  for (const auto& [c, k] : faces) {
    m.flow.FLUX(k, c) = -u * m.geo.DS(k, c);
    m.flow.UV(c) = u;
  }
}

int ghost(const Model& m, const std::pair<int, int>& e) { return m.geo.CELL2CELL(e.second, e.first); }

// The values of the report lines "<text>" <value> " kg/sec" of a captured screen.
std::vector<float> reported(const std::string& screen, const std::string& text) {
  std::vector<float> v;
  for (const std::string& l : sal_test::lines_with(screen, text)) {
    EXPECT_EQ(l.rfind(" " + text, 0), 0u) << l;
    const std::size_t at = l.find(text) + text.size(), end = l.find(" kg/sec");
    EXPECT_NE(end, std::string::npos) << l;
    v.push_back(std::stof(l.substr(at, end - at)));
  }
  return v;
}
const char* const SPECIFIED = "Specified Total Inflow Sediment Transport Rate: ";
const char* const CALCULATED = "Calculated Total Inflow Sediment Transport Rate: ";

}  // namespace

// ---- Set-up ----

// One card string, then the flow strings with a series in their group of cells: the
// flux strings in order, then tidal, single and multiple water level; strings of
// another source, or whose group has no "Sed_Times", are none.
TEST(SedBndInit, card_strings_come_first_then_flow_strings_by_type) {
  const fs::path dir = scratch_dir("sedbnd_order");
  auto mp = grid_case(dir, 5, 4, 1);
  Model& m = *mp;
  const Series total = {{"Sed_Times", {0.0f, 1.0f}}, {"Sediment", {2.0f, 4.0f}}};
  pryl_strings(dir / "strings.h5", {{"Card", {1, 2, 3, 4, 5}, total},
                                    {"West", {1, 6, 11, 16}, {{"Sed_Times", {0.0f}}, {"Sediment", {1.0f}}}},
                                    {"North", {16, 17, 18, 19, 20}, {{"Sed_Times", {0.0f}}, {"Sediment", {2.0f}}}},
                                    {"East", {5, 10, 15, 20}, {{"Sed_Times", {0.0f}}, {"Sediment", {3.0f}}}},
                                    {"Plain", {5, 10, 15, 20}, {}},
                                    {"South", {1, 2, 3, 4, 5}, {{"Sed_Times", {0.0f}}, {"Sediment", {4.0f}}}}});
  write_file(dir / "case.bid", "1\n4\n1\n6\n11\n16\n");
  const fs::path h5 = dir / "strings.h5";
  // Defined in another order than the types'.
  flow_string(m, TIDAL_ALLOC(m.bnd), h5, "East", 2);
  flow_string(m, FLUX_ALLOC(m.bnd), h5, "West", 4);
  flow_string(m, SINGLEWSE_ALLOC(m.bnd), h5, "Plain", 2);
  flow_string(m, FLUX_ALLOC(m.bnd), dir / "case.bid", "1", 4);
  flow_string(m, MULTIWSE_ALLOC(m.bnd), h5, "South", 3);
  flow_string(m, FLUX_ALLOC(m.bnd), h5, "North", 1);
  read_sed_cards(m, "SEDIMENT_FLUX_CELLSTRING strings.h5 \"Card\"\n");
  CapturedMessages cap;
  SEDBND_INIT(m);

  const SED_DEF& s = m.sed;
  ASSERT_EQ(s.NSEDFLUX, 5);
  EXPECT_EQ(s.NSEDSOURCE, 0);
  EXPECT_EQ(s.NSEDSTR, 5);
  EXPECT_EQ(s.SEDBND.size1(), 5);
  EXPECT_EQ(s.SEDBND.size2(), 1);
  const std::vector<std::string> labels = {"Sediment flux string 1 (SEDIMENT_FLUX_CELLSTRING 1)",
                                           "Sediment flux string 2 (Flux string 1)",
                                           "Sediment flux string 3 (Flux string 3)",
                                           "Sediment flux string 4 (Tidal string 1)",
                                           "Sediment flux string 5 (Multiple water level string 1)"};
  const std::vector<std::vector<int>> ids = {
      {1, 2, 3, 4, 5}, {1, 6, 11, 16}, {16, 17, 18, 19, 20}, {5, 10, 15, 20}, {1, 2, 3, 4, 5}};
  const std::vector<float> rate = {2.0f, 1.0f, 2.0f, 3.0f, 4.0f};
  for (int i = 1; i <= 5; ++i) {
    const SED_STR_RECORD& r = s.SED_STR(i);
    EXPECT_EQ(r.LABEL, labels[i - 1]);
    EXPECT_EQ(ids_of(m, r), ids[i - 1]) << r.LABEL;
    EXPECT_EQ(r.INFORMAT, 1) << r.LABEL;
    EXPECT_EQ(r.INC, 0) << r.LABEL;
    EXPECT_EQ(r.VAL(1, 1), rate[i - 1]) << r.LABEL;
  }
  // The card string's cells each take their face on the open boundary (south).
  const SED_STR_RECORD& c = s.SED_STR(1);
  for (int j = 1; j <= c.NCELLS; ++j) EXPECT_EQ(m.geo.IDIRFACE(c.FACES(j), c.CELLS(j)), 3) << j;
  EXPECT_EQ(c.NTIMES, 2);
  EXPECT_EQ(c.TIMES(2), 1.0f);
  EXPECT_EQ(column(c, 1), (std::vector<float>{2.0f, 4.0f}));
  // The flow strings keep their entries.
  const Q_STR_RECORD& north = m.bnd.Q_STR(3);
  for (int j = 1; j <= north.NCELLS; ++j) EXPECT_EQ(s.SED_STR(3).FACES(j), north.FACES(j)) << j;
  EXPECT_EQ(cap.screen().find("WARNING"), std::string::npos) << cap.screen();
}

// The rates of a group: "Sediment" when it has a value for every time (the total of
// all classes), else one "Sediment_<k>" per class, numbered without padding; a
// "Sediment" of another length counts as absent.
TEST(SedBndInit, a_total_rate_or_one_rate_per_class) {
  struct Case {
    const char* what;
    int nsed;
    Series series;
    int format;
  };
  const std::vector<float> t = {0.0f, 1.0f};
  Series twelve = {{"Sed_Times", t}};
  for (int k = 1; k <= 12; ++k) twelve.push_back({"Sediment_" + std::to_string(k), {float(k), float(10 * k)}});
  const std::vector<Case> cases = {
      {"three classes", 3,
       {{"Sed_Times", t}, {"Sediment_1", {1.0f, 10.0f}}, {"Sediment_2", {2.0f, 20.0f}}, {"Sediment_3", {3.0f, 30.0f}}},
       2},
      {"a total of another length", 3,
       {{"Sed_Times", t},
        {"Sediment", {5.0f, 5.0f, 5.0f}},
        {"Sediment_1", {1.0f, 10.0f}},
        {"Sediment_2", {2.0f, 20.0f}},
        {"Sediment_3", {3.0f, 30.0f}}},
       2},
      {"twelve classes", 12, twelve, 2},
      {"the total before the classes", 2,
       {{"Sed_Times", t}, {"Sediment", {7.0f, 8.0f}}, {"Sediment_1", {1.0f, 10.0f}}, {"Sediment_2", {2.0f, 20.0f}}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = scratch_dir("sedbnd_formats");
    auto mp = grid_case(dir, 5, 4, c.nsed);
    Model& m = *mp;
    pryl_strings(dir / "s.h5", {{"G", {1, 6, 11, 16}, c.series}});
    read_sed_cards(m, "SEDIMENT_FLUX_CELLSTRING s.h5 \"G\"\n");
    CapturedMessages cap;
    SEDBND_INIT(m);
    ASSERT_EQ(m.sed.NSEDFLUX, 1);
    const SED_STR_RECORD& r = m.sed.SED_STR(1);
    EXPECT_EQ(r.INFORMAT, c.format);
    EXPECT_EQ(m.sed.SEDBND.size2(), c.nsed);
    if (c.format == 1) {
      EXPECT_EQ(column(r, 1), (std::vector<float>{7.0f, 8.0f}));
    } else {
      for (int k = 1; k <= c.nsed; ++k) EXPECT_EQ(column(r, k), (std::vector<float>{float(k), float(10 * k)})) << k;
    }
  }
}

// Each card's string is read from its own card's file; a quoted blank name is the
// model parameter file, and names are found in the card file's directory. Source
// strings follow the flux strings, read and checked, with a warning that no step uses
// them.
TEST(SedBndInit, each_card_reads_its_own_file) {
  const fs::path dir = scratch_dir("sedbnd_files");
  fs::create_directories(dir / "sub");
  auto mp = grid_case(dir, 5, 4, 1);
  Model& m = *mp;
  auto group = [](float v) {
    return std::vector<StringGroup>{{"S", {1, 6, 11, 16}, {{"Sed_Times", {0.0f}}, {"Sediment", {v}}}}};
  };
  pryl_strings(dir / "a.h5", group(1.0f));
  pryl_strings(dir / "sub" / "b.h5", group(2.0f));
  pryl_strings(dir / "case_mp.h5", group(3.0f));
  pryl_strings(dir / "src.h5", {{"Src", {5, 10, 15, 20}, {{"Sed_Times", {0.0f, 2.0f}}, {"Sediment_1", {4.0f, 5.0f}}}}});
  read_sed_cards(m,
                 "SEDIMENT_FLUX_CELLSTRING a.h5 \"S\"\n"
                 "SEDIMENT_SOURCE_CELLSTRING src.h5 \"Src\"\n"
                 "SEDIMENT_FLUX_CELLSTRING sub/b.h5 \"S\"\n"
                 "SEDIMENT_FLUX_CELLSTRING \"\" \"S\"\n");
  EXPECT_EQ(m.sed.SEDFLUXFILES, (std::vector<std::string>{"a.h5", "sub/b.h5", ""}));
  CapturedMessages cap;
  SEDBND_INIT(m);
  const SED_DEF& s = m.sed;
  ASSERT_EQ(s.NSEDFLUX, 3);
  ASSERT_EQ(s.NSEDSOURCE, 1);
  ASSERT_EQ(s.NSEDSTR, 4);
  EXPECT_EQ(s.SEDBND.size1(), 4);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(s.SED_STR(i).VAL(1, 1), float(i)) << i;
  const SED_STR_RECORD& src = s.SED_STR(4);
  EXPECT_EQ(src.LABEL, "Sediment source string 1 (SEDIMENT_SOURCE_CELLSTRING 1)");
  EXPECT_EQ(src.INFORMAT, 4);
  EXPECT_EQ(column(src, 1), (std::vector<float>{4.0f, 5.0f}));
  EXPECT_EQ(ids_of(m, src), (std::vector<int>{5, 10, 15, 20}));
  EXPECT_NE(cap.screen().find("WARNING: Sediment source strings have no effect"), std::string::npos) << cap.screen();
}

// ---- The step ----

// The rates follow the series: linear between its times, the cursor on the last time
// not after t; before the first and after the last time the end rates hold, with one
// warning. One time is a constant rate.
TEST(SedBndEval, rates_follow_the_series_and_hold_its_end_values) {
  auto mp = step_case("sedbnd_times", 1);
  Model& m = *mp;
  const Faces west = edge_faces(m, 4);
  add_string(m, west, 2, {0.0f, 1.0f, 2.0f}, {{10.0f, 20.0f, 40.0f}});
  add_string(m, west, 2, {0.0f, 2.0f}, {{10.0f, 20.0f}});
  add_string(m, west, 2, {5.0f}, {{6.0f}});
  struct Step {
    float t;
    int cursor;
    float rate, part_case;
  };
  const std::vector<Step> steps = {{-0.5f, 0, 10.0f, 10.0f}, {0.0f, 1, 10.0f, 10.0f}, {0.5f, 1, 15.0f, 12.5f},
                                   {1.0f, 2, 20.0f, 15.0f},  {1.5f, 2, 30.0f, 17.5f}, {2.0f, 3, 40.0f, 20.0f},
                                   {3.0f, 3, 40.0f, 20.0f}};
  CapturedMessages cap;
  for (const Step& st : steps) {
    m.time.SIM_TIME_HOURS = st.t;
    SEDBND_EVAL(m);
    EXPECT_EQ(m.sed.SED_STR(1).INC, st.cursor) << st.t;
    EXPECT_FLOAT_EQ(m.sed.SEDBND(1, 1), st.rate) << st.t;
    EXPECT_FLOAT_EQ(m.sed.SEDBND(2, 1), st.part_case) << st.t;
    EXPECT_FLOAT_EQ(m.sed.SEDBND(3, 1), 6.0f) << st.t;
  }
  // The first two strings leave their series before 0 h; each is warned of once.
  const std::vector<std::string> warned = sal_test::lines_with(cap.screen(), "WARNING: Time outside the sediment");
  EXPECT_EQ(warned.size(), 2u) << cap.screen();
  EXPECT_NE(cap.screen().find("  String: Sediment flux string 1"), std::string::npos);
  EXPECT_EQ(cap.screen().find("  String: Sediment flux string 3"), std::string::npos);
  EXPECT_EQ(reported(cap.screen(), SPECIFIED).size(), 3 * steps.size());
}

// A total rate is split by the string's mean mixing-layer fractions of the previous
// step, which each ghost takes from its own cell: 10 kg/s over (0.2, 0.8) and
// (0.4, 0.6) gives 3 and 7 kg/s.
TEST(SedBndEval, a_total_rate_is_split_by_the_mean_bed_fractions) {
  auto mp = step_case("sedbnd_total", 2);
  Model& m = *mp;
  const Faces two = {edge_faces(m, 4)[0], edge_faces(m, 4)[1]};
  const float pb[2][2] = {{0.2f, 0.8f}, {0.4f, 0.6f}};
  for (int j = 0; j < 2; ++j)
    for (int k = 1; k <= 2; ++k) m.sed.PBK1(two[j].first, k) = pb[j][k - 1];
  add_string(m, two, 1, {0.0f, 1.0f}, {{10.0f, 10.0f}});
  inflow(m, two, 0.5f);
  CapturedMessages cap;
  SEDBND_EVAL(m);
  EXPECT_NEAR(m.sed.SEDBND(1, 1), 3.0f, 1e-5);
  EXPECT_NEAR(m.sed.SEDBND(1, 2), 7.0f, 1e-5);
  for (int j = 0; j < 2; ++j)
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(m.sed.PBK(ghost(m, two[j]), k, 1), pb[j][k - 1]) << j << " " << k;
  EXPECT_EQ(reported(cap.screen(), SPECIFIED), (std::vector<float>{10.0f}));
  EXPECT_NEAR(reported(cap.screen(), CALCULATED).at(0), 10.0f, 1e-4);
}

// Faces of 10 and 30 m with equal depth and speed receive the same concentration and
// deliver a quarter and three quarters of the string's rate; the delivered rate
// sum |F| C is the specified one however the current crosses the faces.
TEST(SedBndEval, the_rate_is_shared_by_face_length) {
  const fs::path dir = scratch_dir("sedbnd_lengths");
  // Rows 10 m and 30 m high.
  auto m = read_cart(dir, "GRID_TYPE RECTILINEAR\nGRID_NUMBER_CELLS_X 3\nGRID_NUMBER_CELLS_Y 2\n"
                          "GRID_RESOLUTION_X_BEGIN\n10\n10\n10\nGRID_RESOLUTION_X_END\n"
                          "GRID_RESOLUTION_Y_BEGIN\n10\n30\nGRID_RESOLUTION_Y_END\n"
                          "GRID_DEPTHS_BEGIN\n1 1 1\n1 1 1\nGRID_DEPTHS_END\n");
  SED_DEFAULT(*m);
  m->sed.NSED = 1;
  step_fields(*m);
  const Faces west = edge_faces(*m, 4);
  ASSERT_EQ(west.size(), 2u);
  EXPECT_EQ(m->geo.DS(west[0].second, west[0].first) + m->geo.DS(west[1].second, west[1].first), 40.0f);
  add_string(*m, west, 2, {0.0f}, {{8.0f}});
  // 0.5 m/s normal to the faces, 1 m deep: C = 8 / (40 x 1 x 0.5) = 0.4 kg/m^3.
  inflow(*m, west, 0.5f);
  for (const float speed : {0.5f, 1.0f}) {
    SCOPED_TRACE(speed);
    // A current along the boundary raises the cell speed, not the face flux.
    for (const auto& e : west) m->flow.UV(e.first) = speed;
    CapturedMessages cap;
    SEDBND_EVAL(*m);
    std::vector<double> delivered;
    for (const auto& e : west) {
      const int gh = ghost(*m, e);
      EXPECT_NEAR(m->sed.CTKSTAR(gh, 1), 0.4f, 1e-6);
      EXPECT_NEAR(m->sed.CTSTARP(gh, 1), 0.4f, 1e-6);  // mixing-layer fraction 1
      delivered.push_back(-m->flow.FLUX(e.second, e.first) * m->sed.CTKSTAR(gh, 1));
    }
    EXPECT_NEAR(delivered[0], 2.0, 1e-5);
    EXPECT_NEAR(delivered[1], 6.0, 1e-5);
    EXPECT_NEAR(reported(cap.screen(), CALCULATED).at(0), 8.0f, 1e-4);
  }
}

// Only wet inflow faces take the string's rate; a wet face with outflow or no flow
// passes its cell's concentrations on, a dry cell's ghost keeps what it held. With no
// wet inflow face nothing is delivered while the specified rate is still reported.
TEST(SedBndEval, outflow_still_and_dry_faces) {
  auto mp = step_case("sedbnd_faces", 2);
  Model& m = *mp;
  SED_DEF& s = m.sed;
  const Faces west = edge_faces(m, 4);  // cells 1, 6, 11, 16 from the south
  for (int i = 1; i <= m.geo.NCELLSD; ++i)
    for (int k = 1; k <= 2; ++k) {
      s.CTKSTAR(i, k) = i <= m.geo.NCELLS ? 0.1f * k + i : -1.0f;
      s.CTSTARP(i, k) = i <= m.geo.NCELLS ? 0.2f * k + i : -1.0f;
    }
  add_string(m, west, 2, {0.0f}, {{1.0f}, {3.0f}});
  inflow(m, {west[0]}, 0.25f);
  m.flow.FLUX(west[1].second, west[1].first) = 2.0f;  // outflow
  // west[2] has no flow; west[3] is dry with inflow.
  inflow(m, {west[3]}, 0.25f);
  m.flow.IWET(west[3].first) = 0;
  CapturedMessages cap;
  SEDBND_EVAL(m);
  // The one wet inflow face carries everything: C = S_k / (|F|) with L = DS.
  const int g0 = ghost(m, west[0]);
  EXPECT_NEAR(s.CTKSTAR(g0, 1), 1.0f / 2.5f, 1e-6);
  EXPECT_NEAR(s.CTKSTAR(g0, 2), 3.0f / 2.5f, 1e-6);
  EXPECT_NEAR(s.CTSTARP(g0, 2), 3.0f / 2.5f / 0.5f, 1e-5);  // over the fraction 0.5
  for (const int j : {1, 2}) {
    const int c = west[j].first, gh = ghost(m, west[j]);
    for (int k = 1; k <= 2; ++k) {
      EXPECT_EQ(s.CTKSTAR(gh, k), s.CTKSTAR(c, k)) << j;
      EXPECT_EQ(s.CTSTARP(gh, k), s.CTSTARP(c, k)) << j;
    }
  }
  const int g3 = ghost(m, west[3]);
  EXPECT_EQ(s.CTKSTAR(g3, 1), -1.0f);
  EXPECT_EQ(s.CTSTARP(g3, 2), -1.0f);
  EXPECT_NEAR(reported(cap.screen(), CALCULATED).at(0), 4.0f, 1e-5);

  // Every cell dry: nothing delivered, nothing written.
  for (const auto& e : west) m.flow.IWET(e.first) = 0;
  s.CTKSTAR(g0, 1) = -2.0f;
  cap.clear_screen();
  SEDBND_EVAL(m);
  EXPECT_EQ(s.CTKSTAR(g0, 1), -2.0f);
  EXPECT_EQ(reported(cap.screen(), SPECIFIED), (std::vector<float>{4.0f}));
  EXPECT_EQ(reported(cap.screen(), CALCULATED), (std::vector<float>{0.0f}));
}

// The inflow condition of the cards at every open string's inflow faces: the loading
// factor times the cell's capacity, or the given rate (kg/m/s) over the cell's unit
// discharge (none in still water); the loading factor scales the
// strings' rates too, and clear water imposes nothing. Faces without inflow are left
// alone.
TEST(SedBndEval, inflow_condition_of_the_cards) {
  struct Case {
    const char* cards;
    float inflow_ghost;  // capacity at the ghost of the inflow face of cell 1
    float string_rate;   // the 4 kg/s of the sediment string, times the loading factor
  };
  // Cell 1: capacity 5 kg/m^3, speed 0.5 m/s, depth 2 m.
  const std::vector<Case> cases = {
      {"", 5.0f, 4.0f},
      {"SEDIMENT_INFLOW_LOADING_FACTOR 0.5\n", 2.5f, 2.0f},
      {"SEDIMENT_INFLOW_BC CLEAR_WATER\n", 0.0f, 0.0f},
      {"SEDIMENT_INFLOW_BC INFLOW_RATE\nSEDIMENT_INFLOW_TRANSPORT_RATE 2.65\n", 2.65f / 1.0f, 4.0f},
      {"SEDIMENT_INFLOW_BC INFLOW_RATE\n", 0.0f, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    auto mp = step_case("sedbnd_condition", 1);
    Model& m = *mp;
    read_sed_cards(m, c.cards);
    const Faces west = edge_faces(m, 4);
    add_open_string(m, west);
    for (int i = 1; i <= m.geo.NCELLSD; ++i) m.sed.CTSTARP(i, 1) = i <= m.geo.NCELLS ? 5.0f : -1.0f;
    m.flow.H(west[0].first) = 2.0f;
    m.flow.FLUX(west[0].second, west[0].first) = -10.0f;
    m.flow.UV(west[0].first) = 0.5f;
    m.flow.FLUX(west[1].second, west[1].first) = -10.0f;  // in still water (UV 0)
    m.flow.FLUX(west[2].second, west[2].first) = 10.0f;   // outflow
    // A sediment string on the north edge.
    const Faces north = edge_faces(m, 1);
    add_string(m, north, 2, {0.0f}, {{4.0f}});
    inflow(m, north, 0.5f);
    CapturedMessages cap;
    SEDBND_EVAL(m);
    EXPECT_FLOAT_EQ(m.sed.CTSTARP(ghost(m, west[0]), 1), c.inflow_ghost);
    const bool by_rate = std::string(c.cards).find("INFLOW_RATE") != std::string::npos;
    EXPECT_EQ(m.sed.CTSTARP(ghost(m, west[1]), 1), by_rate ? -1.0f : c.inflow_ghost);
    EXPECT_EQ(m.sed.CTSTARP(ghost(m, west[2]), 1), -1.0f);
    EXPECT_EQ(reported(cap.screen(), SPECIFIED), (std::vector<float>{c.string_rate}));
    EXPECT_NEAR(reported(cap.screen(), CALCULATED).at(0), c.string_rate, 1e-5);
  }
}

// During the ramp every rate and the reported total scale with the ramp factor, and
// with the loading factor.
TEST(SedBndEval, the_ramp_and_the_loading_factor_scale_the_rates) {
  auto mp = step_case("sedbnd_ramp", 2);
  Model& m = *mp;
  read_sed_cards(m, "SEDIMENT_INFLOW_LOADING_FACTOR 2.0\n");
  const Faces west = edge_faces(m, 4);
  add_string(m, west, 2, {0.0f}, {{1.0f}, {3.0f}});
  inflow(m, west, 0.5f);
  m.time.RAMP_FACTOR = 0.25f;
  CapturedMessages cap;
  SEDBND_EVAL(m);
  EXPECT_FLOAT_EQ(m.sed.SEDBND(1, 1), 0.5f);
  EXPECT_FLOAT_EQ(m.sed.SEDBND(1, 2), 1.5f);
  EXPECT_EQ(reported(cap.screen(), SPECIFIED), (std::vector<float>{2.0f}));
  EXPECT_NEAR(reported(cap.screen(), CALCULATED).at(0), 2.0f, 1e-5);
}

// Every open string's ghosts take the bed change and bed level of their cells.
TEST(SedBndEval, boundary_ghosts_follow_the_bed) {
  auto mp = step_case("sedbnd_bed", 1);
  Model& m = *mp;
  GEO_DEF& g = m.geo;
  for (int i = 1; i <= g.NCELLSD; ++i) {
    m.sed.DZB(i) = i <= g.NCELLS ? 0.01f * i : -9.0f;
    g.ZB(i) = i <= g.NCELLS ? -1.0f - 0.1f * i : -99.0f;
    m.sed.ZBREST(i) = i <= g.NCELLS ? 1.0e-9f * i : 0.0f;
  }
  const Faces west = edge_faces(m, 4), east = edge_faces(m, 2);
  add_open_string(m, west);
  add_open_string(m, east);
  BNDZB(m);
  for (const Faces* f : {&west, &east})
    for (const auto& e : *f) {
      EXPECT_EQ(m.sed.DZB(ghost(m, e)), m.sed.DZB(e.first));
      EXPECT_EQ(g.ZB(ghost(m, e)), g.ZB(e.first));
      EXPECT_EQ(m.sed.ZBREST(ghost(m, e)), m.sed.ZBREST(e.first));
    }
  for (const auto& e : edge_faces(m, 1)) {
    EXPECT_EQ(m.sed.DZB(ghost(m, e)), -9.0f);
    EXPECT_EQ(g.ZB(ghost(m, e)), -99.0f);
  }
}
