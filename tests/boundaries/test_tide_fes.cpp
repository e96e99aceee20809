// Global tidal atlases: one grid file per constituent in the three layouts, bilinear
// interpolation of amplitude and phase as complex numbers over the defined corners.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "boundaries/tide_db.h"
#include "model/model.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr float UNDEF = 999.0f;

// The fixture grid: columns every 12 degrees, 30 of them round the globe (31 for
// FES2004, whose last column repeats the first), rows at latitudes -10, 0 and 10.
// Amplitude (cm) 10 i + j, phase 12 (i - 1) + 5 j, except the undefined node (4, 2).
float amp_cm(int i, int j) { return (i == 4 && j == 2) ? UNDEF : 10.0f * i + j; }
float pha_deg(int i, int j) {
  if (i == 4 && j == 2) return UNDEF;
  return std::fmod(12.0f * (i - 1) + 5.0f * j, 360.0f);
}

// An atlas file in one layout. Each block of 30 values is written over two lines of
// 15, as a reader of free-format records must accept.
std::string atlas_text(const std::string& kind, float undef_pha = UNDEF) {
  const bool fes2004 = kind == "FES2004";
  const int nlon = fes2004 ? 31 : 30;
  std::string s;
  s += fes2004 ? "0.0 360.0\n" : "0.0 348.0\n";
  s += "-10.0 10.0\n12.0 10.0\n" + std::to_string(nlon) + " 3\n";
  s += std::to_string(UNDEF) + " " + std::to_string(undef_pha) + "\n";
  auto block = [&](const std::function<float(int)>& v) {
    for (int h = 0; h < 2; ++h) {
      for (int k = 1; k <= 15; ++k) s += " " + std::to_string(v(15 * h + k));
      s += "\n";
    }
  };
  for (int j = 1; j <= 3; ++j) {
    block([&](int i) { return amp_cm(i, j); });
    block([&](int i) { return pha_deg(i, j); });
    if (fes2004) s += "-1 -1 -1\n-1 -1 -1\n";  // the records the reader passes over
  }
  return s;
}

// Independent expectation: bilinear weights over the defined corners, complex sum.
std::complex<double> expected(double lon, double lat, int ncols) {
  const double fxall = lon / 12.0, fyall = (lat + 10.0) / 10.0;
  const int i = static_cast<int>(std::floor(fxall)) + 1, j = static_cast<int>(std::floor(fyall)) + 1;
  const double fx = fxall - (i - 1), fy = fyall - (j - 1);
  const int i2 = i == ncols ? 1 : i + 1;
  const int ci[4] = {i, i2, i2, i}, cj[4] = {j, j, j + 1, j + 1};
  const double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), fx * fy, (1 - fx) * fy};
  std::complex<double> z = 0;
  double sw = 0;
  for (int k = 0; k < 4; ++k) {
    if (amp_cm(ci[k], cj[k]) == UNDEF) continue;
    z += w[k] * std::polar<double>(amp_cm(ci[k], cj[k]) / 100.0, pha_deg(ci[k], cj[k]) * M_PI / 180.0);
    sw += w[k];
  }
  return sw > 0 ? z / sw : 0.0;
}

double phase_of(std::complex<double> z) {
  const double p = std::arg(z) * 180.0 / M_PI;
  return p < 0 ? p + 360.0 : p;
}

Array1<std::string> names(const std::vector<std::string>& v) {
  Array1<std::string> a(static_cast<int>(v.size()));
  for (int k = 1; k <= a.size(); ++k) a(k) = v[k - 1];
  return a;
}

struct AtlasRun {
  int NTC = 0;
  Array1<std::string> NAME;
  Array2<float> AMP, PHA;
};

AtlasRun run_atlas(Model& m, const std::string& db, const fs::path& dir, const std::vector<float>& lon,
                   const std::vector<float>& lat, const std::vector<std::string>& want) {
  AtlasRun r;
  const int n = static_cast<int>(lon.size());
  Array1<float> X(n), Y(n);
  for (int p = 1; p <= n; ++p) X(p) = lon[p - 1], Y(p) = lat[p - 1];
  TIDE_FES(m, db, dir.string() + "/", n, X, Y, static_cast<int>(want.size()), names(want), r.NTC, r.NAME, r.AMP,
           r.PHA);
  return r;
}

TEST(TideFes, points_interpolate_as_complex_numbers_in_every_layout) {
  struct Layout {
    std::string db, file, kind;
    int ncols;  // columns of the wrap rule
    float lon_shift;
  };
  // FES2004 grids are used west of Greenwich: a point at 30 E is the one at 330 W.
  const std::vector<Layout> layouts = {{"LEPROVOST", "M2.legi", "LEPROVOST", 30, 0.0f},
                                       {"FES95", "M2.fes95.2", "FES95", 30, 0.0f},
                                       {"FES2004", "M2_fes2004.asc", "FES2004", 30, -360.0f}};
  // On a node; between phases 350 and 10 degrees; next to the undefined node; in the
  // last column interval (wrap to column 1); on the top row; given 360 degrees off.
  const std::vector<std::array<float, 2>> pts = {{24.0f, 0.0f},  {351.0f, -10.0f}, {40.0f, 2.0f},
                                                 {354.0f, 5.0f}, {100.0f, 10.0f},  {-300.0f, -4.0f}};
  for (const Layout& L : layouts) {
    CapturedMessages cap;
    Model m;
    write_file(cap.dir() / L.file, atlas_text(L.kind));
    std::vector<float> lon, lat;
    for (const auto& p : pts) lon.push_back(p[0] + L.lon_shift), lat.push_back(p[1]);
    const AtlasRun r = run_atlas(m, L.db, cap.dir(), lon, lat, {"M2"});
    ASSERT_EQ(r.NTC, 1) << L.db;
    for (std::size_t p = 0; p < pts.size(); ++p) {
      const double x = std::fmod(pts[p][0] + 360.0, 360.0);
      const std::complex<double> z = expected(x, pts[p][1], L.ncols);
      EXPECT_NEAR(r.AMP(int(p) + 1, 1), std::abs(z), 2e-6) << L.db << " point " << p;
      EXPECT_NEAR(std::remainder(r.PHA(int(p) + 1, 1) - phase_of(z), 360.0), 0.0, 2e-3) << L.db << " " << p;
    }
    // The node itself, and the point between 350 and 10 degrees whose phase must be near 0, not 180.
    EXPECT_NEAR(r.AMP(1, 1), 0.32f, 1e-6);
    EXPECT_NEAR(std::remainder(r.PHA(2, 1), 360.0f), 0.0f, 10.0f) << L.db;
    const std::string s = cap.screen();
    EXPECT_NE(s.find("Reading in Tidal Database File(s): "), std::string::npos);
    EXPECT_NE(s.find("  " + (cap.dir() / L.file).string()), std::string::npos) << s;
  }
}

TEST(TideFes, default_lists_and_file_names_of_each_atlas) {
  struct Case {
    std::string db;
    std::vector<std::string> list;
    std::string ext;
  };
  const std::vector<Case> cases = {
      {"FES952", {"M2", "S2", "N2", "K1", "O1", "2N2", "Q1", "K2"}, ".fes95.2"},
      {"FES2004", {"M2", "S2", "N2", "K1", "M4", "O1", "2N2", "S1", "MM", "MF", "Q1", "P1", "K2"}, "_fes2004.asc"},
      {"LEPROVOST", {"M2", "S2", "N2", "K1", "O1", "NU2", "MU2", "2N2", "Q1", "T2", "P1", "L2", "K2"}, ".legi"},
  };
  for (const Case& c : cases) {
    CapturedMessages cap;
    Model m;
    const std::string kind = c.db == "FES952" ? "FES95" : c.db;
    for (const std::string& n : c.list) write_file(cap.dir() / (n + c.ext), atlas_text(kind));
    const AtlasRun r = run_atlas(m, c.db, cap.dir(), {24.0f}, {0.0f}, {});
    ASSERT_EQ(r.NTC, static_cast<int>(c.list.size())) << c.db;
    for (int k = 1; k <= r.NTC; ++k) EXPECT_EQ(r.NAME(k), c.list[k - 1]);
  }
  // A requested name is cut to three letters for its file.
  CapturedMessages cap;
  Model m;
  write_file(cap.dir() / "LDA.legi", atlas_text("LEPROVOST"));
  const AtlasRun r = run_atlas(m, "LEPROVOST", cap.dir(), {24.0f}, {0.0f}, {"LDA2"});
  ASSERT_EQ(r.NTC, 1);
  EXPECT_EQ(r.NAME(1), "LDA2");
  EXPECT_NEAR(r.AMP(1, 1), 0.32f, 1e-6);
}

TEST(TideFes, faults_stop_naming_file_or_point) {
  struct Case {
    std::string name, db, text;
    float lon, lat;
    std::vector<std::string> expect;
  };
  std::string short_text = atlas_text("LEPROVOST");
  short_text.resize(short_text.size() / 2);
  std::string odd_cols = atlas_text("LEPROVOST");
  odd_cols.replace(odd_cols.find("30 3"), 4, "29 3");
  const std::vector<Case> cases = {
      {"latitude north of the grid", "LEPROVOST", atlas_text("LEPROVOST"), 24.0f, 10.5f,
       {"outside the tidal database grid", "Point 1: longitude 24", "latitude 10.5"}},
      {"latitude south of the grid", "FES2004", atlas_text("FES2004"), -24.0f, -11.0f,
       {"outside the tidal database grid"}},
      {"marks differ", "FES95", atlas_text("FES95", 998.0f), 24.0f, 0.0f, {"FATAL ERROR: UNDEFa <> UNDEFp"}},
      {"file ends early", "LEPROVOST", short_text, 24.0f, 0.0f, {"ends early"}},
      {"columns not in blocks of 30", "LEPROVOST", odd_cols, 24.0f, 0.0f, {"multiple of 30"}},
      {"missing file", "LEPROVOST", "", 24.0f, 0.0f, {"Could not find tidal database file: /"}},
      {"no atlas of that name", "FESTIVAL", atlas_text("LEPROVOST"), 24.0f, 0.0f, {"Invalid Tidal Database Name FESTIVAL"}},
  };
  for (const Case& c : cases) {
    CapturedMessages cap;
    Model m;
    const std::string kind = fes_atlas_kind(c.db);
    const std::string file = kind == "FES2004" ? "M2_fes2004.asc" : kind == "FES95" ? "M2.fes95.2" : "M2.legi";
    if (c.name != "missing file") write_file(cap.dir() / file, c.text);
    EXPECT_THROW(run_atlas(m, c.db, cap.dir(), {c.lon}, {c.lat}, {"M2"}), RunStop) << c.name;
    for (const std::string& e : c.expect) EXPECT_NE(cap.screen().find(e), std::string::npos) << c.name << ": " << e;
    EXPECT_NE(cap.diag_file().find("ERROR: "), std::string::npos) << c.name;
  }
}

TEST(TideFes, debug_mode_writes_the_grid_around_the_points_under_the_output_prefix) {
  CapturedMessages cap;
  Model m;
  m.diag.DEBUGMODE = true;
  m.out.OUTPREFIX = (cap.dir() / "run").string();
  write_file(cap.dir() / "M2.legi", atlas_text("LEPROVOST"));
  run_atlas(m, "LEPROVOST", cap.dir(), {24.0f}, {0.0f}, {"M2"});
  const std::string amp = read_file(cap.dir() / "run_LEPROVOST_M2_Amp.xyz");
  const std::string pha = read_file(cap.dir() / "run_LEPROVOST_M2_Pha.xyz");
  // 30 x 3 nodes, one undefined; three fields of nine columns.
  EXPECT_EQ(std::count(amp.begin(), amp.end(), '\n'), 89);
  EXPECT_EQ(std::count(pha.begin(), pha.end(), '\n'), 89);
  EXPECT_NE(amp.find("   24.000    0.000   32.000\n"), std::string::npos) << amp.substr(0, 200);
  EXPECT_EQ(amp.find("   36.000    0.000"), std::string::npos);
  EXPECT_NE(pha.find("   24.000    0.000   34.000\n"), std::string::npos);
}

// A grid of one degree round the globe (three rows at -10, 0 and 10 degrees), in the
// layout of `kind`: amplitude i cm at column i, phase 0.
std::string degree_atlas(const std::string& kind) {
  const bool fes2004 = kind == "FES2004";
  const int nlon = fes2004 ? 361 : 360;
  std::string s = fes2004 ? "0.0 360.0\n" : "0.0 359.0\n";
  s += "-10.0 10.0\n1.0 10.0\n" + std::to_string(nlon) + " 3\n999.0 999.0\n";
  for (int j = 1; j <= 3; ++j) {
    for (int c = 1; c <= 360; c += 30)
      for (int field = 0; field < 2; ++field) {
        for (int k = 0; k < 30; ++k) s += " " + std::to_string(field == 0 ? c + k : 0);
        s += "\n";
      }
    if (fes2004) s += "-1 -1 -1\n-1 -1 -1\n";
  }
  return s;
}

// In debug mode the grid written around the points is the part the points lie in,
// whatever the longitude convention of the points: a point 60 degrees west on a grid
// from 0 to 359 east, and one 30 degrees east on an FES2004 grid, which runs from 360
// to 0 degrees west. Each file holds the 100 columns before the point's and the 102
// from it on, as far as the grid reaches, and nothing far off.
TEST(TideFes, debug_grid_surrounds_the_points_whatever_their_longitude_convention) {
  struct Case {
    std::string db, file;
    float lon;
    std::string node;   // the line of the point's node on the equator
    std::string far;    // a longitude 150 degrees away
    int columns;        // of the window
  };
  const std::vector<Case> cases = {
      {"LEPROVOST", "M2.legi", -60.0f, "  300.000    0.000  301.000\n", "  150.000", 160},
      {"FES2004", "M2_fes2004.asc", 30.0f, " -330.000    0.000   31.000\n", " -180.000", 132},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.db);
    CapturedMessages cap;
    Model m;
    m.diag.DEBUGMODE = true;
    m.out.OUTPREFIX = (cap.dir() / "run").string();
    write_file(cap.dir() / c.file, degree_atlas(c.db));
    run_atlas(m, c.db, cap.dir(), {c.lon}, {0.0f}, {"M2"});
    const std::string amp = read_file(cap.dir() / ("run_" + c.db + "_M2_Amp.xyz"));
    EXPECT_NE(amp.find(c.node), std::string::npos) << amp.substr(0, 300);
    EXPECT_EQ(amp.find(c.far), std::string::npos);
    EXPECT_EQ(std::count(amp.begin(), amp.end(), '\n'), 3 * c.columns);
  }
}

}  // namespace
