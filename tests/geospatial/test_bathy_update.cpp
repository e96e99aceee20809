// Bathymetry update datasets followed in time: bracketing steps, time interpolation,
// the ramp blend and the ghost cells of the open boundaries. The series lives on the
// full index space of a small Cartesian grid with one dry position.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PRYL/prl_binding.h"
#include "derivatives/derivatives.h"
#include "geospatial/bathy_update.h"
#include "geospatial/geo_test_grids.h"
#include "geospatial/mesh_geometry.h"
#include "geospatial/mesh_test_fixture.h"
#include "interpolation/interpolation.h"

namespace {

// Depth at full position mf of step k (1-based) of the series: 10 k + mf metres.
float full_depth(int k, int mf) { return 10.0f * k + static_cast<float>(mf); }

struct BathyRun {
  CapturedMessages cap;
  std::unique_ptr<Model> model;
  Model& m;
  std::string file;

  // The grid and a series with the given step times (seconds) at path.
  explicit BathyRun(const std::vector<double>& times, const std::string& path = "Grid/Datasets/Depth")
      : model(cart_model(cap.dir(), CART_3X3_HOLE)), m(*model) {
    file = (cap.dir() / "bathy.h5").string();
    PrlId fid = 0, did = 0;
    PrlStatus st = 0;
    PRL_CREATE_FILE(file, true, fid, st);
    EXPECT_GT(st, 0);
    PRL_CREATE_SCALAR_DATASET(fid, path, "m", "Seconds", -1, did, st);
    EXPECT_GT(st, 0);
    for (std::size_t k = 1; k <= times.size(); ++k) {
      std::vector<float> v;
      for (int mf = 1; mf <= m.geo.NCELLSFULL; ++mf) v.push_back(full_depth(static_cast<int>(k), mf));
      PRL_WRITE_SCALAR_TIMESTEP(did, times[k - 1], m.geo.NCELLSFULL, v.data(), st);
      EXPECT_GE(st, 0);
    }
    PRL_CLOSE_GROUP(did, st);
    PRL_CLOSE_FILE(fid, st);
    m.geo.BATHYUPDATE = true;
    m.geo.BATHYUPDFILE = file;
    m.geo.BATHYUPDPATH = "Grid/Datasets/Depth";
  }

  // Depth of active cell n at step k.
  float cell_depth(int k, int n) const { return full_depth(k, m.geo.MAPID(n)); }

  // Water depth on the cells at time t (hours) with the ramp r.
  Array1<float> depth_at(float t, float r) {
    m.time.SIM_TIME_HOURS = t;
    m.time.RAMP_FACTOR = r;
    Array1<float> z(m.geo.NCELLSD, 77.0f);
    GEO_BATHY_UPDATE(m, z, 1);
    return z;
  }
};

}  // namespace

TEST(BathyUpdate, setup_keeps_the_bed_and_the_ramp_blends_it_away) {
  BathyRun r({0.0, 3600.0, 7200.0});
  const GEO_DEF& g = r.m.geo;
  const Array1<float> zb = g.ZB;
  GEO_INIT_BATHYDATA(r.m);
  ASSERT_EQ(g.NCELLS, 8);
  for (int i = 1; i <= g.NCELLSD; ++i) {
    EXPECT_EQ(g.ZB(i), zb(i));
    EXPECT_EQ(g.ZB0(i), zb(i));
  }
  EXPECT_EQ(g.BATHYTREF, 0.0f);
  // Ramp 0: the initial bed whatever the series holds, in both signs.
  Array1<float> z = r.depth_at(1.5f, 0.0f);
  for (int n = 1; n <= g.NCELLS; ++n) EXPECT_EQ(z(n), -zb(n));
  r.m.time.RAMP_FACTOR = 0.0f;
  GEO_BATHY_UPDATE(r.m, z, -1);
  for (int n = 1; n <= g.NCELLS; ++n) EXPECT_EQ(z(n), zb(n));
  // Ramp 1: the series alone, halfway between steps 2 and 3; ramp 0.25: a quarter of
  // the way from the initial depth to the series.
  z = r.depth_at(1.5f, 1.0f);
  for (int n = 1; n <= g.NCELLS; ++n) EXPECT_FLOAT_EQ(z(n), 0.5f * (r.cell_depth(2, n) + r.cell_depth(3, n)));
  z = r.depth_at(1.5f, 0.25f);
  for (int n = 1; n <= g.NCELLS; ++n)
    EXPECT_FLOAT_EQ(z(n), 0.25f * 0.5f * (r.cell_depth(2, n) + r.cell_depth(3, n)) - 0.75f * zb(n));
  // Ghosts behind no boundary string keep what they held.
  for (int gh = g.NCELLS + 1; gh <= g.NCELLSD; ++gh) EXPECT_EQ(z(gh), 77.0f);
}

TEST(BathyUpdate, follows_the_series_forward_and_back) {
  BathyRun r({0.0, 3600.0, 7200.0});
  GEO_INIT_BATHYDATA(r.m);
  const GEO_DEF& g = r.m.geo;
  struct Case {
    float t;
    int k1;   // step of the earlier depth
    float u;  // weight of the later step
  };
  // Exactly on a step the later step is the next one, with weight 0; past the end and
  // before the start the nearest step is held (no step before the first is asked for).
  const Case cases[] = {{1.0f, 2, 0.0f},   {1.5f, 2, 0.5f},  {5.0f, 3, 0.0f}, {0.25f, 1, 0.25f},
                        {1.75f, 2, 0.75f}, {-0.5f, 1, 0.0f}, {0.5f, 1, 0.5f}};
  for (const auto& c : cases) {
    const Array1<float> z = r.depth_at(c.t, 1.0f);
    for (int n = 1; n <= g.NCELLS; ++n) {
      const float later = c.u > 0.0f ? r.cell_depth(c.k1 + 1, n) : 0.0f;
      EXPECT_FLOAT_EQ(z(n), (1.0f - c.u) * r.cell_depth(c.k1, n) + c.u * later) << "t = " << c.t;
    }
  }
  EXPECT_EQ(g.BATHYTEND, 2.0f);  // found when the time passed the last step
  EXPECT_EQ(r.cap.screen(), "");
}

TEST(BathyUpdate, a_single_step_holds_for_ever_and_times_start_at_the_first_step) {
  BathyRun one({0.0});
  GEO_INIT_BATHYDATA(one.m);
  const Array1<float> z = one.depth_at(3.0f, 1.0f);
  EXPECT_EQ(one.m.geo.BATHYTEND, 0.0f);
  for (int n = 1; n <= one.m.geo.NCELLS; ++n) EXPECT_FLOAT_EQ(z(n), one.cell_depth(1, n));

  // A series whose first step is stamped 2 h: simulation time 0.5 h is halfway
  // between its first two steps.
  BathyRun late({7200.0, 10800.0});
  GEO_INIT_BATHYDATA(late.m);
  EXPECT_EQ(late.m.geo.BATHYTREF, 2.0f);
  const Array1<float> w = late.depth_at(0.5f, 1.0f);
  for (int n = 1; n <= late.m.geo.NCELLS; ++n)
    EXPECT_FLOAT_EQ(w(n), 0.5f * (late.cell_depth(1, n) + late.cell_depth(2, n)));
}

TEST(BathyUpdate, ghost_cells_behind_boundary_strings_take_their_cells_value) {
  BathyRun r({0.0, 3600.0});
  GEO_INIT_BATHYDATA(r.m);
  const GEO_DEF& g = r.m.geo;
  // One open string over two boundary faces of cell 1.
  std::vector<int> faces;
  for (int k = 1; k <= g.NCFACE(1); ++k)
    if (g.CELL2CELL(k, 1) > g.NCELLS) faces.push_back(k);
  ASSERT_GE(faces.size(), 2u);
  BND_DEF& b = r.m.bnd;
  b.NBNDSTR = 1;
  b.BND_STR.allocate(1);
  BND_STR_RECORD& s = b.BND_STR(1);
  s.NCELLS = 2;
  s.CELLS.allocate(2);
  s.FACES.allocate(2);
  for (int j = 1; j <= 2; ++j) {
    s.CELLS(j) = 1;
    s.FACES(j) = faces[j - 1];
  }
  const Array1<float> z = r.depth_at(0.5f, 1.0f);
  const int g1 = g.CELL2CELL(faces[0], 1), g2 = g.CELL2CELL(faces[1], 1);
  EXPECT_EQ(z(g1), z(1));
  EXPECT_EQ(z(g2), z(1));
  EXPECT_NE(z(1), 77.0f);
  for (int gh = g.NCELLS + 1; gh <= g.NCELLSD; ++gh)
    if (gh != g1 && gh != g2) { EXPECT_EQ(z(gh), 77.0f); }
}

TEST(BathyUpdate, a_dataset_that_cannot_be_followed_stops_the_run) {
  struct Case {
    std::vector<double> times;
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {{0.0, 3600.0}, "Grid/Datasets/Other", "Bathymetry update dataset not found"},
      {{}, "Grid/Datasets/Depth", "Could not read bathymetry update dataset"},
  };
  for (const auto& c : cases) {
    BathyRun r(c.times);
    r.m.geo.BATHYUPDPATH = c.path;
    try {
      GEO_INIT_BATHYDATA(r.m);
      ADD_FAILURE() << "no stop: " << c.error;
    } catch (const RunStop& stop) {
      EXPECT_EQ(std::string(stop.what()), c.error);
    }
    EXPECT_NE(r.cap.screen().find("  File: " + r.file + "\n"), std::string::npos) << r.cap.screen();
    EXPECT_NE(r.cap.screen().find("  Path: " + c.path + "\n"), std::string::npos);
  }
}

// The flow depth after a bed change on a mesh with a planar bed.
TEST(BathyUpdate, flow_depth_follows_the_bed_and_keeps_the_unit_discharge) {
  MeshRun r;
  r.read(quad_patch(3, 3));
  GEO_INIT_POLY(r.m);
  Model& m = r.m;
  GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const int nd = g.NCELLSD;
  f.IWET.allocate(nd, 1);
  f.IWET1.allocate(nd, 1);
  INTERP_INIT(m);
  DER_DEFAULT(m);
  DER_INIT(m);

  // Level 1 m everywhere; bed 0.1 x - 0.2 y - 0.5, above the level in cell 9 (the
  // corner x, y = 2..3) only when raised there below.
  auto bed = [](float x, float y) { return 0.1f * x - 0.2f * y - 0.5f; };
  for (int i = 1; i <= nd; ++i) g.ZB(i) = bed(g.X(i), g.Y(i));
  g.ZB(9) = 1.2f;
  f.H.allocate(nd, 2.0f);
  f.P.allocate(nd, 1.0f / f.GRAVINV);
  f.U.allocate(nd, 1.0f);
  f.V.allocate(nd, -0.5f);
  f.HDRY = 0.0f;  // a drying depth of zero: the dry cell must not divide by it
  // One open string over the west face of cell 1.
  m.bnd.NBNDSTR = 1;
  m.bnd.BND_STR.allocate(1);
  BND_STR_RECORD& s = m.bnd.BND_STR(1);
  s.NCELLS = 1;
  s.CELLS.allocate(1, 1);
  s.FACES.allocate(1, 4);
  const int gw = g.CELL2CELL(4, 1);
  g.ZB(gw) = 0.98f;  // 2 cm of water: the minimum depth holds

  GEO_FLOWDEPTH_UPDATE(m);

  // The centre cell sees the plane through all its neighbours.
  EXPECT_NEAR(g.DZBX(5), 0.1f, 1e-5f);
  EXPECT_NEAR(g.DZBY(5), -0.2f, 1e-5f);
  for (int i = 1; i <= g.NCELLS; ++i) {
    if (i == 9) continue;
    EXPECT_NEAR(f.H(i), 1.0f - g.ZB(i), 1e-5f) << i;
    EXPECT_NEAR(f.H(i) * f.U(i), 2.0f * 1.0f, 1e-5f) << i;
    EXPECT_NEAR(f.H(i) * f.V(i), 2.0f * -0.5f, 1e-5f) << i;
  }
  EXPECT_EQ(f.H(9), 0.0f);
  EXPECT_EQ(f.U(9), 0.0f);
  EXPECT_EQ(f.V(9), 0.0f);
  EXPECT_FLOAT_EQ(f.H(gw), f.HMIN);
  for (int gh = g.NCELLS + 1; gh <= nd; ++gh)
    if (gh != gw) { EXPECT_EQ(f.H(gh), 2.0f); }
}
