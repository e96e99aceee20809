// Set-up of tidal-database strings: constituents of the database completed from the
// constituent table of the start year, smoothing along the string, radians.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "boundaries/tdb_init.h"
#include "model/model.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
constexpr double DEG = std::numbers::pi / 180.0;

std::string num(double v) {
  std::ostringstream o;
  o << std::setprecision(12) << v;
  return o.str();
}

// Frequency in rad/s of a speed in degrees per hour.
double rads(double deg_per_hour) { return deg_per_hour * DEG / 3600.0; }

// A database over the unit square of longitude and latitude (two triangles) whose
// constituents are given as (name, speed in deg/h); every node has water-level
// amplitude 1 + x at phase 40, u amplitude 0.1 at 0 and v amplitude 0.2 at 90.
void write_db(const fs::path& dir, const std::vector<std::pair<std::string, double>>& cons) {
  write_file(dir / "korven.grd", "square\n2 4\n1 0 0 10\n2 1 0 10\n3 1 1 10\n4 0 1 10\n1 3 1 2 3\n2 3 1 3 4\n");
  const float nx[4] = {0, 1, 1, 0};
  std::string s = std::to_string(cons.size()) + "\n";
  for (const auto& c : cons) s += num(rads(c.second)) + " 1 0 " + c.first + "\n";
  s += "4\n";
  for (int n = 0; n < 4; ++n) {
    std::string e = std::to_string(n + 1), u, v;
    for (std::size_t k = 0; k < cons.size(); ++k) {
      e += " " + num(1 + nx[n]) + " 40";
      u += " 0.1 0";
      v += " 0.2 90";
    }
    s += e + "\n" + u + "\n" + v + "\n";
  }
  write_file(dir / "korven.tdb", s);
}

// A LEPROVOST grid of 30 x 3 nodes, amplitude 50 cm, phase 10 degrees everywhere.
std::string legi_text() {
  std::string s = "0 348\n-10 10\n12 10\n30 3\n999 999\n";
  for (int j = 0; j < 3; ++j) {
    for (int k = 0; k < 30; ++k) s += " 50";
    s += "\n";
    for (int k = 0; k < 30; ++k) s += " 10";
    s += "\n";
  }
  return s;
}

// A model whose grid is in geographic NAD83 degrees, starting in 2000.
void geographic_2000(Model& m) {
  m.geo.GRIDPROJ.HORIZ_DATUM = PROJ_NAD83;
  m.geo.GRIDPROJ.HORIZ_COORD_SYSTEM = PROJ_GEOGRAPHIC;
  m.geo.GRIDPROJ.HORIZ_UNITS = 4;
  m.flow.START_YEAR = 2000;
  m.geo.GRIDANGLE = 270.0f;
}

struct Result {
  int NTC = 0;
  Array1<std::string> NAME;
  Array1<float> SPEED, F, VU;
  Array2<float> AMP, PHASE;
  TDB_CURRENTS cur;
  float ROTANGLE = -1.0f;
  PROJECTION proj = [] {
    PROJECTION p;
    PROJ_DEFAULT(p);
    return p;
  }();
};

Result run_init(Model& m, const std::string& name, const fs::path& dir, const std::vector<float>& x,
                const std::vector<float>& y, const std::vector<std::string>& want, bool currents, int iter = 0,
                int width = 0) {
  Result r;
  const int n = static_cast<int>(x.size());
  Array1<float> X(n), Y(n);
  for (int i = 1; i <= n; ++i) X(i) = x[i - 1], Y(i) = y[i - 1];
  Array1<std::string> NAMEIN(static_cast<int>(want.size()));
  for (int k = 1; k <= NAMEIN.size(); ++k) NAMEIN(k) = want[k - 1];
  TDB_INIT(m, name, dir.string() + "/", r.proj, n, X, Y, iter, width, NAMEIN.size(), NAMEIN, r.NTC, r.NAME, r.SPEED,
           r.F, r.VU, r.AMP, r.PHASE, currents ? &r.cur : nullptr, currents ? &r.ROTANGLE : nullptr);
  return r;
}

TEST(TdbInit, regional_constituents_take_the_tables_factors_and_come_back_in_radians) {
  CapturedMessages cap;
  Model m;
  geographic_2000(m);
  write_db(cap.dir(), {{"M2", 28.9841042}, {"K1", 15.0410686}, {"STEADY", 0.0}, {"MSQM", 2.1139}});
  const Result r = run_init(m, "KORVEN", cap.dir(), {0.5f, 0.25f}, {0.25f, 0.5f}, {}, true);
  ASSERT_EQ(r.NTC, 4);
  // Rows of the year 2000: M2 1.022, 134.705; K1 0.944, 2.060.
  EXPECT_NEAR(r.F(1), 1.022f, 1e-6);
  EXPECT_NEAR(r.VU(1), 134.705 * DEG, 1e-6);
  EXPECT_NEAR(r.F(2), 0.944f, 1e-6);
  EXPECT_NEAR(r.VU(2), 2.060 * DEG, 1e-6);
  EXPECT_NEAR(r.SPEED(1), 0.505868f, 1e-6);
  // STEADY and a constituent the table lacks: f = 1, V0+u = 0, the database's speed.
  for (int k : {3, 4}) {
    EXPECT_EQ(r.F(k), 1.0f);
    EXPECT_EQ(r.VU(k), 0.0f);
  }
  EXPECT_NEAR(r.SPEED(4), 2.1139 * DEG, 1e-6);
  const std::string s = cap.screen();
  EXPECT_NE(s.find("WARNING: Tidal Database Horizontal Projection not specified"), std::string::npos);
  EXPECT_NE(s.find(" Assuming Projection: Geographic, NAD83, degrees"), std::string::npos);
  EXPECT_EQ(s.find("Name: STEADY"), std::string::npos);
  EXPECT_NE(s.find("WARNING: Tidal constituent not found\n  Name: MSQM\n  Speed:"), std::string::npos) << s;
  EXPECT_NE(s.find("  Setting nodal factor to 1.0\n  Setting equilibrium argument to 0.0"), std::string::npos);
  EXPECT_EQ(r.proj.HORIZ_DATUM, PROJ_NAD83);
  EXPECT_EQ(r.proj.HORIZ_COORD_SYSTEM, PROJ_GEOGRAPHIC);
  // Amplitudes 1 + x at the cells, phases in radians.
  EXPECT_NEAR(r.AMP(1, 1), 1.5f, 1e-5);
  EXPECT_NEAR(r.PHASE(2, 1), 40.0 * DEG, 1e-5);
  EXPECT_NEAR(r.cur.VPHA(1, 1), 90.0 * DEG, 1e-5);
  EXPECT_NEAR(r.cur.UAMP(2, 2), 0.1f, 1e-6);
  EXPECT_EQ(r.ROTANGLE, 270.0f);
}

TEST(TdbInit, smoothing_along_the_string_only_with_passes_and_a_width_of_three) {
  struct Case {
    int iter, width;
    bool smoothed;
    int width_after;
  };
  const std::vector<Case> cases = {{2, 2, false, 2}, {0, 5, false, 5}, {1, 3, true, 3}, {1, 4, true, 5}};
  for (const Case& c : cases) {
    CapturedMessages cap;
    Model m;
    geographic_2000(m);
    write_db(cap.dir(), {{"M2", 28.9841042}});
    // Three cells: amplitudes 1.1, 1.9, 1.1 at one phase.
    Result r;
    const std::vector<float> x = {0.1f, 0.9f, 0.1f};
    Array1<float> X(3), Y(3, 0.0f);
    for (int i = 1; i <= 3; ++i) X(i) = x[i - 1];
    int width = c.width;
    TDB_INIT(m, "KORVEN", cap.dir().string() + "/", r.proj, 3, X, Y, c.iter, width, 0, Array1<std::string>(), r.NTC,
             r.NAME, r.SPEED, r.F, r.VU, r.AMP, r.PHASE, nullptr, nullptr);
    EXPECT_EQ(width, c.width_after);
    // The centred window shrinks to one cell at the ends: only the middle changes, to the
    // mean of the three vectors.
    EXPECT_NEAR(r.AMP(1, 1), 1.1f, 1e-5);
    EXPECT_NEAR(r.AMP(2, 1), c.smoothed ? (1.1f + 1.9f + 1.1f) / 3.0f : 1.9f, 1e-5) << c.iter << " " << c.width;
    EXPECT_NEAR(r.PHASE(2, 1), 40.0 * DEG, 1e-5);
  }
}

TEST(TdbInit, faults_stop_naming_the_database_or_constituent) {
  struct Case {
    std::string what, db;
    std::vector<std::pair<std::string, double>> cons;
    std::vector<std::string> want;
    bool currents;
    std::vector<std::string> expect;
  };
  const std::vector<Case> cases = {
      {"speed off the table", "KORVEN", {{"M2", 28.9843}}, {}, false,
       {"Invalid tidal constituent", "  speed found in tidal database", "  Name: M2"}},
      {"no reader for TPXO", "TPXO", {}, {}, false, {"Invalid Tidal Database Name TPXO"}},
      {"unknown name", "EXAMPLE", {}, {}, false, {"Invalid Tidal Database Name EXAMPLE"}},
      {"atlas constituent without a speed", "LEPROVOST", {}, {"MSQM"}, false,
       {"Tidal constituent not found", "  Name: MSQM"}},
      {"currents from an atlas", "FES2004", {}, {"M2"}, true,
       {"Invalid Boundary Specified", "  Cannot use the LEPROVOST, FES952 or FES2004 tidal databases",
        "  These databases do not contain velocities."}},
  };
  for (const Case& c : cases) {
    CapturedMessages cap;
    Model m;
    geographic_2000(m);
    write_db(cap.dir(), c.cons.empty() ? std::vector<std::pair<std::string, double>>{{"M2", 28.9841042}} : c.cons);
    // An atlas file for the requested name, so that only the table can refuse it.
    write_file(cap.dir() / "MSQ.legi", legi_text());
    EXPECT_THROW(run_init(m, c.db, cap.dir(), {0.5f}, {0.25f}, c.want, c.currents), RunStop) << c.what;
    for (const std::string& e : c.expect) EXPECT_NE(cap.screen().find(e), std::string::npos) << c.what << ": " << e;
  }
}

TEST(TdbInit, atlas_constituents_take_the_tables_speeds) {
  CapturedMessages cap;
  Model m;
  geographic_2000(m);
  write_file(cap.dir() / "K1.legi", legi_text());
  const Result r = run_init(m, "LEPROVOST", cap.dir(), {5.0f}, {1.0f}, {"K1"}, false);
  ASSERT_EQ(r.NTC, 1);
  EXPECT_NEAR(r.SPEED(1), 15.0410690 * DEG, 1e-7);
  EXPECT_NEAR(r.F(1), 0.944f, 1e-6);
  EXPECT_NEAR(r.AMP(1, 1), 0.5f, 1e-6);
  EXPECT_NEAR(r.PHASE(1, 1), 10.0 * DEG, 1e-6);
}

}  // namespace
