// Set-up of nested strings: the parents of this model and of ADCIRC placed in the grid's
// frame and on the run's time axis, the stencils of the string cells in the parent's
// points, and the faults that stop the set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "boundaries/bnd_eval.h"
#include "boundaries/bnd_lib.h"
#include "boundaries/nest_fixtures.h"
#include "boundaries/nest_lib.h"
#include "support/proj_oracle.h"
#include "utilities/time_lib.h"

namespace {

using namespace nest_test;

TEST(NestSetup, a_parent_of_this_model_is_placed_and_its_stencils_built) {
  const fs::path dir = scratch_dir("nest_setup_own");
  own_parent(dir);
  CapturedMessages cap;
  auto mp = set_up(dir, child_cards("WSE_BEGIN\n WSE_NEST\n TIME_INTERP_ORDER 3\nWSE_END\n" + PARENT_BLOCK));
  const Model& m = *mp;
  const BND_DEF& b = m.bnd;
  ASSERT_EQ(b.NPARSIM, 1);
  ASSERT_EQ(b.NNHSTR, 1);
  const PARSIM_RECORD& p = b.PARSIM(1);
  EXPECT_EQ(p.PARTYPE, 1);
  EXPECT_FALSE(p.TELPAR);
  EXPECT_EQ(p.NCELLSPAR, 16);
  EXPECT_EQ(p.NMAXFACEPAR, 4);
  EXPECT_EQ(p.ANGLEPAR, 330.0f);
  EXPECT_EQ(p.XORIGINPAR, X0P);
  EXPECT_EQ(p.YORIGINPAR, Y0P);
  // Same start as the run's; PRYL times are hours.
  EXPECT_EQ(p.STARTHRSPAR, 0.0);
  EXPECT_EQ(p.TIMEFACPAR, 1.0f);
  EXPECT_EQ(p.WSEFILEPAR, (dir / "parent_wse.h5").string());
  EXPECT_EQ(p.WSEPATHPAR, "Bay/Water_Elevation");
  // The grid's axes are the world's; the parent's are turned by -30 degrees.
  EXPECT_EQ(p.ROTANGLEPAR, -330.0f);
  // The window of the largest order asked for (3): four levels, zeroed.
  EXPECT_EQ(p.IORDERPAR, 3);
  EXPECT_EQ(p.TIMEWSEHRSPAR.size(), 4);
  EXPECT_EQ(p.WSEPAR.size1(), 16);
  EXPECT_EQ(p.WSEPAR.size2(), 4);
  EXPECT_EQ(p.NSTEPWSEPAR, 0);
  // The stencils are all the run keeps of the parent's grid beyond its centres.
  EXPECT_FALSE(p.C2CPAR.allocated());
  EXPECT_FALSE(p.DXPAR.allocated());
  EXPECT_EQ(p.XPAR.size(), 16);

  const NH_STR_RECORD& s = b.NH_STR(1);
  ASSERT_EQ(s.NCELLS, 10);
  EXPECT_EQ(s.NINTP, 4);
  EXPECT_EQ(s.TIMEWSEHRS.size(), 4);
  EXPECT_EQ(s.WSEDATA.size2(), 4);
  // The weights of every cell inside reproduce the linear field of the parent's centres.
  int inside = 0;
  for (int j = 1; j <= 10; ++j) {
    EXPECT_FLOAT_EQ(s.XBND(j), 1250.0f);
    EXPECT_FLOAT_EQ(s.YBND(j), west_y(j));
    if (s.INTP(0, j) == 0) continue;
    ++inside;
    double sum = 0.0, w = 0.0;
    for (int k = 1; k <= s.INTP(0, j); ++k) {
      double xw = 0, yw = 0;
      parent_centre(s.INTP(k, j), xw, yw);
      sum += s.CNTP(k, j) * linear(xw, yw);
      w += s.CNTP(k, j);
    }
    // Centres of 2 km in single precision carry 2e-4 m, the field's gradient 2e-3.
    EXPECT_NEAR(w, 1.0, 1e-5) << j;
    EXPECT_NEAR(sum, linear(1250.0, west_y(j)), 5e-6) << j;
  }
  // The centres at y = 1875, 2175 and 2225 lie beyond the parent's centres.
  EXPECT_EQ(inside, 7);
  for (int j : {1, 9, 10}) EXPECT_EQ(s.INTP(0, j), 0) << j;
  EXPECT_NE(cap.screen().find("Nested boundary cells outside the parent simulation\n"
                              "  String: Nested water level string 1"),
            std::string::npos)
      << cap.screen();
  EXPECT_NE(cap.screen().find("  Cells: 1 33 37\n"), std::string::npos) << cap.screen();
}

TEST(NestSetup, inactive_cells_leave_the_sources_when_they_come_last_and_stay_otherwise) {
  struct Case {
    const char* what;
    std::vector<int> types;
    int nactive;
  };
  std::vector<int> last(16, 1), first(16, 1);
  last[15] = 0;   // the north-east cell
  first[0] = 0;   // the south-west cell
  const std::vector<Case> cases = {{"inactive last", last, 15}, {"inactive first", first, 15}};
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("nest_setup_active");
    own_parent(dir, c.types);
    auto mp = set_up(dir, child_cards("WSE_BEGIN\n WSE_NEST\nWSE_END\n" + PARENT_BLOCK));
    const PARSIM_RECORD& p = mp->bnd.PARSIM(1);
    EXPECT_EQ(p.NACTIVEPAR, c.nactive) << c.what;
    // Every stencil names parent cells of the solution's numbering; an inactive cell
    // gives no value later and drops out of the weights.
    const NH_STR_RECORD& s = mp->bnd.NH_STR(1);
    for (int j = 1; j <= s.NCELLS; ++j)
      for (int k = 1; k <= s.INTP(0, j); ++k) {
        EXPECT_GE(s.INTP(k, j), 1) << c.what;
        EXPECT_LE(s.INTP(k, j), 16) << c.what;
      }
  }
}

TEST(NestSetup, the_parent_start_comes_from_its_block_or_its_card_file) {
  struct Case {
    const char* what;
    std::string parent_block, child_start;
    double hours;
  };
  const double day = CALENDAR2JULIAN(2010, 1, 1, 0, 0, 0);
  const std::vector<Case> cases = {
      {"card file date, run starts 12 h later", PARENT_BLOCK, "STARTING_DATE_TIME 2010-01-01 12:00:00\n", -12.0},
      {"block date 12 h after the run's", "PARENT_BEGIN\n CONTROL_FILE parent.tavcards\n"
       " STARTING_DATE_TIME 2010-01-01 12:00:00\nPARENT_END\n", "STARTING_DATE_TIME 2010-01-01 00:00:00\n", 12.0},
      {"block date", "PARENT_BEGIN\n CONTROL_FILE parent.tavcards\n STARTING_DATE_TIME 2010-01-02 06:00:00\n"
       "PARENT_END\n", "STARTING_DATE_TIME 2010-01-01 00:00:00\n", 30.0},
      {"relative start, no run date",
       "PARENT_BEGIN\n CONTROL_FILE parent.tavcards\n RELATIVE_START_TIME 12\nPARENT_END\n", "", 12.0},
  };
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("nest_setup_start");
    own_parent(dir);
    auto mp = set_up(dir, child_cards("WSE_BEGIN\n WSE_NEST\nWSE_END\n" + c.parent_block, c.child_start));
    const PARSIM_RECORD& p = mp->bnd.PARSIM(1);
    // Day numbers of whole hours differ by exact binary fractions: the hours are exact.
    EXPECT_EQ(p.STARTHRSPAR, c.hours) << c.what;
    if (c.hours == -12.0) {
      EXPECT_EQ(p.STARTDAYPAR, day) << c.what;
    }
  }
}

TEST(NestSetup, faults_of_a_parent_of_this_model_stop_the_set_up) {
  struct Case {
    const char* what;
    std::string parent_cards, block, child_start;
    std::vector<std::string> expect;
  };
  const std::string undated = "GRID_FILE parent_grid.h5\nGRID_CELL_TYPES Grid/PROPERTIES/CellTypes\n";
  const std::string date = "STARTING_DATE_TIME 2010-01-01 00:00:00\n";
  const std::string nest = "WSE_BEGIN\n WSE_NEST\nWSE_END\n";
  const std::vector<Case> cases = {
      {"no start anywhere", undated, nest + PARENT_BLOCK, date,
       {"No start time for the parent simulation", "Parent simulation 1: ", "parent.tavcards",
        "or STARTING_DATE_TIME in the parent's card file"}},
      {"a dated parent, an undated run", PARENT_CARDS, nest + PARENT_BLOCK, "",
       {"The run has no start date to place its parent simulation on", "Parent simulation 1: "}},
      {"parent in a projection no conversion reaches", std::string(PARENT_CARDS) + STATE_PLANE, nest + PARENT_BLOCK,
       date + UTM17, {"Cannot convert from\nUTM\n to\nSTATE_PLANE\n"}},
      {"parent far from the string", undated + "GRID_ORIGIN_X 90000\n" + date, nest + PARENT_BLOCK, date,
       {"No cell of the nested string lies inside its parent simulation", "  String: Nested water level string 1",
        "  Cells: 1 5 9 13 17 21 25 29 33 37"}},
      {"no velocity solution", PARENT_CARDS,
       "WSE_BEGIN\n WSE_NEST\nWSE_END\nVEL_BEGIN\n VEL_NEST\nVEL_END\n" + PARENT_BLOCK, date,
       {"Could not find parent velocity solution file: ", "parent_sol.h5"}},
  };
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("nest_setup_fault");
    own_parent(dir, std::vector<int>(16, 1), c.parent_cards);
    expect_stop_with([&] { set_up(dir, child_cards(c.block, c.child_start)); }, c.expect, c.what);
  }
}

// ---- ADCIRC parents ----

// Two triangles over the square of side 400 m at (x0, y0), cut from the south-west to the
// north-east corner; nodes counter-clockwise from the south-west.
std::string two_triangles(const std::vector<Pt>& nodes) {
  std::string s = "two triangles\n2 4\n";
  char line[128];
  for (int n = 0; n < 4; ++n) {
    std::snprintf(line, sizeof line, "%d %.9g %.9g 5.0\n", n + 1, nodes[n][0], nodes[n][1]);
    s += line;
  }
  return s + "1 3 1 2 3\n2 3 1 3 4\n";
}

TEST(NestSetup, an_adcirc_parent_in_the_grid_projection_gives_barycentric_weights) {
  const fs::path dir = scratch_dir("nest_setup_adcirc");
  // The square (1200, 1800) - (1600, 2200) holds the centres y = 1875 .. 2175 of the
  // string; y = 2225 .. 2325 lie beyond it.
  const double x0 = 1200, y0 = 1800;
  write_file(dir / "parent.15", "");  // an ADCIRC control file, never read
  write_file(dir / "parent.14", two_triangles({{x0, y0}, {x0 + 400, y0}, {x0 + 400, y0 + 400}, {x0, y0 + 400}}));
  write_file(dir / "fort.63", "run\n1 4 3600 1 1\n3600 1\n1 0\n2 0\n3 0\n4 0\n");
  write_file(dir / "grid.cart", child_grid());
  west_string(dir);
  CapturedMessages cap;
  auto mp = set_up(dir, UTM17 + child_cards("WSE_BEGIN\n WSE_NEST\n TIME_INTERP_ORDER 1\nWSE_END\n"
                                            "PARENT_BEGIN\n GRID_FILE parent.14\n WSE_SOLUTION fort.63\n"
                                            " RELATIVE_START_TIME 2\n" +
                                            UTM17 + "PARENT_END\n"));
  const PARSIM_RECORD& p = mp->bnd.PARSIM(1);
  EXPECT_EQ(p.PARTYPE, 2);
  EXPECT_EQ(p.NCELLSPAR, 4);
  EXPECT_FLOAT_EQ(p.TIMEFACPAR, 1.0f / 3600.0f);
  EXPECT_EQ(p.STARTHRSPAR, 2.0);
  EXPECT_EQ(p.ROTANGLEPAR, 0.0f);
  EXPECT_EQ(p.TIMEWSEHRSPAR.size(), 2);
  EXPECT_FALSE(p.ELEM2NODE.allocated());
  const NH_STR_RECORD& s = mp->bnd.NH_STR(1);
  EXPECT_EQ(s.NINTP, 3);
  const auto node = [&](int n) { return Pt{n == 1 || n == 4 ? x0 : x0 + 400, n <= 2 ? y0 : y0 + 400}; };
  for (int j = 1; j <= 10; ++j) {
    if (west_y(j) > 2200.0f) {
      EXPECT_EQ(s.INTP(0, j), 0) << j;
      continue;
    }
    ASSERT_EQ(s.INTP(0, j), 3) << j;
    double sum = 0, w = 0;
    for (int k = 1; k <= 3; ++k) {
      const Pt q = node(s.INTP(k, j));
      sum += s.CNTP(k, j) * linear(q[0], q[1]);
      w += s.CNTP(k, j);
    }
    EXPECT_NEAR(w, 1.0, 1e-5) << j;
    EXPECT_NEAR(sum, linear(1250.0, west_y(j)), 5e-6) << j;
  }
  EXPECT_NE(cap.screen().find("  Cells: 29 33 37\n"), std::string::npos) << cap.screen();
}

// On a mesh the string's centres are those of its cells, already in the grid's frame.
TEST(NestSetup, a_nested_string_on_a_mesh_takes_its_cell_centres) {
  const fs::path dir = scratch_dir("nest_setup_mesh");
  write_file(dir / "case.2dm", MESH_TWO_TRIANGLES);
  write_file(dir / "parent.15", "");  // an ADCIRC control file, never read
  write_file(dir / "parent.14", two_triangles({{-1, -1}, {2, -1}, {2, 2}, {-1, 2}}));
  write_file(dir / "fort.63", "run\n1 4 3600 1 1\n3600 1\n1 0\n2 0\n3 0\n4 0\n");
  auto mp = set_up(dir, UTM17 + "GRID_FILE case.2dm\nSTARTING_DATE_TIME 2010-01-01 00:00:00\n"
                                "BOUNDARY_BEGIN\n NODESTRING case.2dm 1\n WSE_BEGIN\n  WSE_NEST\n WSE_END\n"
                                " PARENT_BEGIN\n  GRID_FILE parent.14\n  WSE_SOLUTION fort.63\n"
                                "  RELATIVE_START_TIME 0\n" +
                                UTM17 + " PARENT_END\nBOUNDARY_END\nEND_PARAMETERS\n");
  const Model& m = *mp;
  ASSERT_EQ(m.bnd.NNHSTR, 1);
  const NH_STR_RECORD& s = m.bnd.NH_STR(1);
  ASSERT_GT(s.NCELLS, 0);
  // The parent's nodes at (-1, -1) .. (2, 2), cut from the south-west to the north-east.
  const auto node = [](int n) { return Pt{n == 1 || n == 4 ? -1.0 : 2.0, n <= 2 ? -1.0 : 2.0}; };
  for (int j = 1; j <= s.NCELLS; ++j) {
    // The string's cells are the first triangle, centre (2/3, 1/3).
    const int c = s.CELLS(j);
    EXPECT_FLOAT_EQ(s.XBND(j), m.geo.X(c)) << j;
    EXPECT_FLOAT_EQ(s.YBND(j), m.geo.Y(c)) << j;
    EXPECT_NEAR(s.XBND(j), 2.0 / 3.0, 1e-6) << j;
    EXPECT_NEAR(s.YBND(j), 1.0 / 3.0, 1e-6) << j;
    ASSERT_EQ(s.INTP(0, j), 3) << j;
    double sum = 0;
    for (int k = 1; k <= 3; ++k) {
      const Pt q = node(s.INTP(k, j));
      sum += s.CNTP(k, j) * linear(q[0], q[1]);
    }
    EXPECT_NEAR(sum, linear(s.XBND(j), s.YBND(j)), 1e-6) << j;
  }
}

TEST(NestSetup, an_adcirc_parent_without_projection_is_taken_in_geographic_degrees) {
  NEED_PROJ_ORACLE();
  const fs::path dir = scratch_dir("nest_setup_adcirc_geo");
  // The child in UTM zone 17 about (500 km, 1 km from the equator); the parent's nodes
  // at the corners of a 400 m square about the string, in degrees.
  const double x0 = 501200, y0 = 1800;
  const std::vector<Pt> utm_nodes = {{x0, y0}, {x0 + 400, y0}, {x0 + 400, y0 + 400}, {x0, y0 + 400}};
  std::vector<ProjJob> jobs = {{"+proj=utm +zone=17 +ellps=GRS80", "+proj=longlat +ellps=GRS80", utm_nodes, {}}};
  std::string why;
  ASSERT_TRUE(run_proj_oracle(jobs, why)) << why;
  write_file(dir / "parent.15", "");  // an ADCIRC control file, never read
  write_file(dir / "parent.14", two_triangles(jobs[0].out));
  write_file(dir / "fort.63", "run\n1 4 3600 1 1\n3600 1\n1 0\n2 0\n3 0\n4 0\n");
  write_file(dir / "grid.cart", "GRID_ORIGIN_X 501225\nGRID_ORIGIN_Y 1850\n" + cart_uniform(4, 10, 50.0f));
  west_string(dir);
  CapturedMessages cap;
  auto mp = set_up(dir, UTM17 + child_cards("WSE_BEGIN\n WSE_NEST\nWSE_END\nPARENT_BEGIN\n GRID_FILE parent.14\n"
                                          " WSE_SOLUTION fort.63\n RELATIVE_START_TIME 0\nPARENT_END\n"));
  EXPECT_NE(cap.screen().find("No horizontal projection defined for ADCIRC grid\n"
                              "   Assuming Geographic, NAD83, Degrees"),
            std::string::npos)
      << cap.screen();
  const PARSIM_RECORD& p = mp->bnd.PARSIM(1);
  EXPECT_EQ(p.PROJPAR.HORIZ_COORD_SYSTEM, PROJ_GEOGRAPHIC);
  // The nodes back in the grid's metres: degrees in single precision hold 1e-5 degrees
  // of longitude, about 1 m.
  for (int n = 1; n <= 4; ++n) {
    EXPECT_NEAR(p.XPAR(n), utm_nodes[n - 1][0], 1.5) << n;
    EXPECT_NEAR(p.YPAR(n), utm_nodes[n - 1][1], 1.5) << n;
  }
  const NH_STR_RECORD& s = mp->bnd.NH_STR(1);
  for (int j = 1; j <= 7; ++j) EXPECT_EQ(s.INTP(0, j), 3) << j;
}

TEST(NestSetup, faults_of_an_adcirc_parent_stop_the_set_up) {
  struct Case {
    const char* what;
    std::string fort63, solution;
    std::vector<std::string> expect;
  };
  const std::vector<Case> cases = {
      {"solution missing", "", "fort.63", {"Could not find file:", "fort.63"}},
      {"no solution named", "", "",
       {"No water-level solution of the parent simulation", "Parent simulation 1: ", "Give WSE_SOLUTION"}},
  };
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("nest_setup_adcirc_fault");
    write_file(dir / "parent.15", "");  // an ADCIRC control file, never read
  write_file(dir / "parent.14", two_triangles({{1200, 1800}, {1600, 1800}, {1600, 2200}, {1200, 2200}}));
    if (!c.fort63.empty()) write_file(dir / "fort.63", c.fort63);
    write_file(dir / "grid.cart", child_grid());
    west_string(dir);
    const std::string sol = c.solution.empty() ? "" : " WSE_SOLUTION " + c.solution + "\n";
    expect_stop_with(
        [&] {
          set_up(dir, child_cards("WSE_BEGIN\n WSE_NEST\nWSE_END\nPARENT_BEGIN\n GRID_FILE parent.14\n" + sol +
                                  " RELATIVE_START_TIME 0\nPARENT_END\n"));
        },
        c.expect, c.what);
  }
}

// ---- The one-call nesting set-up of a list of points ----

Array1<float> values(const std::vector<float>& v) {
  Array1<float> a(static_cast<int>(v.size()));
  for (int k = 1; k <= a.size(); ++k) a(k) = v[k - 1];
  return a;
}

TEST(NestLibrary, adcirc_parent_of_a_list_of_points) {
  const fs::path dir = scratch_dir("nest_lib_adcirc");
  write_file(dir / "parent.14", two_triangles({{0, 0}, {400, 0}, {400, 400}, {0, 400}}));
  write_file(dir / "fort.63", "run\n1 4 3600 1 1\n3600 1\n1 0\n2 0\n3 0\n4 0\n");
  write_file(dir / "fort.64", "run\n1 4 3600 1 2\n3600 1\n1 0 0\n2 0 0\n3 0 0\n4 0 0\n");
  write_file(dir / "parent.h5", "");
  Model m;
  GEO_DEFAULT(m);
  m.geo.GRIDPROJ.HORIZ_DATUM = PROJ_NAD83;
  m.geo.GRIDPROJ.HORIZ_COORD_SYSTEM = PROJ_UTM;
  m.geo.GRIDPROJ.HORIZ_ZONE = 17;
  m.geo.GRIDANGLE = 270.0f;
  const Array1<float> x = values({100, 300, 900}), y = values({300, 100, 900});
  struct Case {
    const char* what;
    std::string wse, wsepath, vel, velpath;
    std::string expect_wsepath, expect_velpath, warning;
    bool angle;
  };
  const std::vector<Case> cases = {
      {"ADCIRC outputs", "fort.63", "ignored", "fort.64", "ignored", "", "", "", true},
      {"PRYL files without paths", "parent.h5", "", "parent.h5", "", "Datasets/Water Surface Elevation (63)",
       "Datasets/Depth-averaged Velocity (64)",
       "Path not specified for depth-averaged current velocity in PRYL file\n  Setting path to default:\n"
       "Datasets/Depth-averaged Velocity (64)",
       true},
      {"PRYL file with its path, no velocity", "parent.h5", "Run/WSE", "", "", "Run/WSE", "", "", false},
  };
  for (const Case& c : cases) {
    PROJECTION proj = m.geo.GRIDPROJ;
    int nn = 0, nintp = 0;
    Array2<int> INTP;
    Array2<float> CNTP;
    std::string wsepath = c.wsepath, velpath = c.velpath;
    const std::string wse = (dir / c.wse).string(), vel = (dir / c.vel).string();
    float angle = -1.0f;
    CapturedMessages cap;
    if (c.vel.empty())
      NESTPARENTADCIRC_INIT(m, (dir / "parent.14").string(), nn, proj, 3, x, y, nintp, INTP, CNTP, wse, wsepath,
                            nullptr, nullptr, &angle);
    else
      NESTPARENTADCIRC_INIT(m, (dir / "parent.14").string(), nn, proj, 3, x, y, nintp, INTP, CNTP, wse, wsepath, &vel,
                            &velpath, &angle);
    EXPECT_EQ(nn, 4) << c.what;
    EXPECT_EQ(nintp, 3) << c.what;
    // Points 1 and 2 lie in the triangles, point 3 beyond them.
    EXPECT_EQ(std::vector<int>({INTP(0, 1), INTP(0, 2), INTP(0, 3)}), std::vector<int>({3, 3, 0})) << c.what;
    EXPECT_EQ(wsepath, c.expect_wsepath) << c.what;
    if (!c.vel.empty()) {
      EXPECT_EQ(velpath, c.expect_velpath) << c.what;
    }
    // The grid's stored angle, in radians, only with a velocity file.
    EXPECT_NEAR(angle, c.angle ? 270.0 * DEG : -1.0, 1e-6) << c.what;
    EXPECT_EQ(cap.screen().find("No horizontal projection defined"), std::string::npos) << c.what;
    if (!c.warning.empty()) {
      EXPECT_NE(cap.screen().find(c.warning), std::string::npos) << c.what << cap.screen();
    }
  }
  // Missing solution files stop the set-up.
  PROJECTION proj = m.geo.GRIDPROJ;
  int nn = 0, nintp = 0;
  Array2<int> INTP;
  Array2<float> CNTP;
  std::string path;
  const std::string none = (dir / "none.63").string(), f63 = (dir / "fort.63").string();
  expect_stop_with(
      [&] { NESTPARENTADCIRC_INIT(m, (dir / "parent.14").string(), nn, proj, 3, x, y, nintp, INTP, CNTP, none, path); },
      {"Could not find parent water level solution file: ", "none.63"}, "no water levels");
  expect_stop_with(
      [&] {
        NESTPARENTADCIRC_INIT(m, (dir / "parent.14").string(), nn, proj, 3, x, y, nintp, INTP, CNTP, f63, path, &none,
                              &path);
      },
      {"Could not find parent current velocity solution file: ", "none.63"}, "no velocities");
}

TEST(NestLibrary, own_model_parent_of_a_list_of_points) {
  const fs::path dir = scratch_dir("nest_lib_own");
  own_parent(dir);
  Model m;
  GEO_DEFAULT(m);
  m.geo.GRIDANGLE = 360.0f;  // card angle 0
  const Array1<float> x = values({1250, 1250}), y = values({2025, 9000});
  for (bool pair : {true, false}) {
    double day = 0.0;
    std::string grid = "ignored", wse, wsepath, vel, velpath;
    int ncells = 0, nintp = 0;
    PROJECTION proj;
    PROJ_DEFAULT(proj);
    Array2<int> INTP;
    Array2<float> CNTP;
    float angle = -1.0f;
    // With one of the velocity pair only, no velocity file is looked for (none exists).
    NESTPARENTTAV_INIT(m, (dir / "parent.tavcards").string(), day, grid, ncells, proj, 2, x, y, nintp, INTP, CNTP, wse,
                       wsepath, pair ? nullptr : &vel, nullptr, &angle);
    EXPECT_EQ(day, CALENDAR2JULIAN(2010, 1, 1, 0, 0, 0));
    EXPECT_EQ(grid, (dir / "parent_grid.h5").string());
    EXPECT_EQ(ncells, 16);
    EXPECT_EQ(nintp, 4);
    EXPECT_EQ(wsepath, "Bay/Water_Elevation");
    EXPECT_TRUE(vel.empty());
    // Stored angles 360 and 330: 30 degrees.
    EXPECT_NEAR(angle, 30.0 * DEG, 1e-6);
    EXPECT_EQ(INTP(0, 1), 4);
    EXPECT_EQ(INTP(0, 2), 0);
    double sum = 0;
    for (int k = 1; k <= 4; ++k) {
      double xw = 0, yw = 0;
      parent_centre(INTP(k, 1), xw, yw);
      sum += CNTP(k, 1) * linear(xw, yw);
    }
    EXPECT_NEAR(sum, linear(1250, 2025), 5e-6);
  }
}

}  // namespace
