// The boundary set-up: every string type in its order, the list of all strings and the
// wall faces, with the discharges, phase lags, level variations and smoothed series of
// the strings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "boundaries/bnd_fixtures.h"
#include "boundaries/bnd_lib.h"
#include "boundaries/boundaries.h"
#include "utilities/time_lib.h"

namespace {

// A boundary-id reference to string `id` of a text boundary-id file.
template <class R>
R& on_string(R& r, const fs::path& bid, int id) {
  r.STRKIND = 1;
  r.BIDFILE = bid.string();
  r.BIDPATH = std::to_string(id);
  r.IDNUM = id;
  return r;
}

Entries entries(const Model& m, int n, const Array1<int>& cells, const Array1<int>& faces) {
  Entries e;
  for (int j = 1; j <= n; ++j) e.emplace_back(BND_CELL_ID(m, cells(j)), faces(j));
  return e;
}

// nx by ny square cells of side h, the depth of cell (i, j) given by depth(i, j).
template <class F>
std::string cart_depths(int nx, int ny, float h, F depth) {
  std::string s = "GRID_TYPE RECTILINEAR\nGRID_NUMBER_CELLS_X " + std::to_string(nx) + "\nGRID_NUMBER_CELLS_Y " +
                  std::to_string(ny) + "\nGRID_RESOLUTION_X_BEGIN\n";
  for (int i = 0; i < nx; ++i) s += std::to_string(h) + "\n";
  s += "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n";
  for (int j = 0; j < ny; ++j) s += std::to_string(h) + "\n";
  s += "GRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) s += std::to_string(depth(i, j)) + "\n";
  return s + "GRID_DEPTHS_END\n";
}

TEST(BndSetup, strings_in_type_order_and_the_other_faces_as_walls) {
  auto mp = grid_5x4("setup_walls");
  Model& m = *mp;
  const fs::path bid = bid_file(scratch_dir("setup_walls_bid"), {{1, 6, 11, 16}, {5, 10, 15, 20}});
  // The water-level string is defined first; the list still puts the flux string first.
  on_string(SINGLEWSE_ALLOC(m.bnd), bid, 2).WSECONST = 0.5f;
  Q_STR_RECORD& q = on_string(FLUX_ALLOC(m.bnd), bid, 1);
  q.QTYPE = 1;
  q.QCONST = 2.0f;  // m^3/s per cell
  BND_INIT(m);

  const BND_DEF& b = m.bnd;
  ASSERT_EQ(b.NBNDSTR, 2);
  EXPECT_EQ(b.BND_STR(1).ITYPE, 1);
  EXPECT_EQ(b.BND_STR(2).ITYPE, 3);
  EXPECT_EQ(entries(m, b.BND_STR(1).NCELLS, b.BND_STR(1).CELLS, b.BND_STR(1).FACES),
            (Entries{{1, 4}, {6, 4}, {11, 4}, {16, 4}}));
  EXPECT_EQ(entries(m, b.BND_STR(2).NCELLS, b.BND_STR(2).CELLS, b.BND_STR(2).FACES),
            (Entries{{5, 2}, {10, 2}, {15, 2}, {20, 2}}));
  // The 18 boundary faces less the 8 of the strings: south, then north, by cell.
  EXPECT_EQ(entries(m, b.WALL_STR.NCELLS, b.WALL_STR.CELLS, b.WALL_STR.FACES),
            (Entries{{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {16, 1}, {17, 1}, {18, 1}, {19, 1}, {20, 1}}));

  // Flux string: four cells of 2 m^3/s, the inflow across the west faces eastwards.
  EXPECT_FLOAT_EQ(b.Q_STR(1).QCONST, 8.0f);
  EXPECT_FLOAT_EQ(b.Q_STR(1).QANGLE, 0.0f);
  // Water-level string: a constant level, zeroed arrays of its four entries.
  const H_STR_RECORD& h = b.H_STR(1);
  EXPECT_EQ(h.NTIMES, 0);
  EXPECT_FLOAT_EQ(h.WSECONST, 0.5f);
  EXPECT_EQ(as_vector(h.WSEVAR), std::vector<float>(4, 0.0f));
  EXPECT_EQ(h.WSEBND.size(), 4);
}

TEST(BndSetup, no_strings_leave_every_boundary_face_a_wall) {
  auto mp = grid_5x4("setup_none");
  BND_INIT(*mp);
  EXPECT_EQ(mp->bnd.NBNDSTR, 0);
  EXPECT_EQ(mp->bnd.WALL_STR.NCELLS, 18);
}

TEST(BndSetup, flux_strings_in_cubic_metres_per_second_for_the_string) {
  auto mp = grid_5x4("setup_flux");
  Model& m = *mp;
  m.flow.START_DAYNUMBER = CALENDAR2JULIAN(2020, 1, 1, 0, 0, 0);
  const fs::path dir = scratch_dir("setup_flux_files");
  const fs::path bid = bid_file(dir, {{1, 2, 3, 4, 5}, {5, 10, 15}, {16, 17, 18, 19}});
  write_file(dir / "q.tsd", "\"T\" \"Q\" 2 3 \"01/02/2020 00:00:00\"\n0 0\n3600 10\n7200 0\n");
  struct Case {
    int string, units, type;
    float value, angle;
  };
  // South edge, east edge, north edge.
  const std::vector<Case> cases = {{1, 0, 1, 2.0f, -999.0f}, {2, 2, 1, 100.0f, -999.0f}, {3, 3, 2, 0.0f, 45.0f}};
  for (const Case& c : cases) {
    Q_STR_RECORD& q = on_string(FLUX_ALLOC(m.bnd), bid, c.string);
    q.IUNITS = c.units;
    q.QTYPE = c.type;
    q.QCONST = c.value;
    q.QANGLE = c.angle;
    q.QFILE = (dir / "q.tsd").string();
    q.IORDER = 3;
    q.SMOOTHITER = 1;
    q.SMOOTHWIDTH = 2;
  }
  BND_INIT(m);
  const BND_DEF& b = m.bnd;
  // 2 m^3/s on each of 5 cells; 100 ft^3/s for the boundary.
  EXPECT_FLOAT_EQ(b.Q_STR(1).QCONST, 10.0f);
  EXPECT_NEAR(b.Q_STR(2).QCONST, 2.8316848f, 1e-6f);
  // Inflow directions: across a south face northwards, across an east face westwards;
  // a direction from the cards stays.
  EXPECT_FLOAT_EQ(b.Q_STR(1).QANGLE, 90.0f);
  EXPECT_FLOAT_EQ(b.Q_STR(2).QANGLE, 180.0f);
  EXPECT_FLOAT_EQ(b.Q_STR(3).QANGLE, 45.0f);
  // The series: a day late, hours from the run's start; order limited to the 3 times;
  // width 2 applied as 3; then ft^3/s per cell on 4 cells.
  const Q_STR_RECORD& s = b.Q_STR(3);
  EXPECT_EQ(as_vector(s.TIMES), (std::vector<float>{24.0f, 25.0f, 26.0f}));
  EXPECT_EQ(s.IORDER, 2);
  EXPECT_EQ(s.SMOOTHWIDTH, 3);
  const float f = 4.0f * 0.028316848f;
  ASSERT_EQ(s.NTIMES, 3);
  EXPECT_FLOAT_EQ(s.QCURV(1), 0.0f);
  EXPECT_NEAR(s.QCURV(2), 10.0f / 3.0f * f, 1e-6f);
  EXPECT_FLOAT_EQ(s.QCURV(3), 0.0f);
}

TEST(BndSetup, flux_node_string_flows_from_its_face_into_the_cell) {
  const fs::path dir = scratch_dir("setup_flux_mesh");
  auto mp = read_mesh(dir, MESH_TWO_TRIANGLES);
  Model& m = *mp;
  Q_STR_RECORD& q = FLUX_ALLOC(m.bnd);
  q.STRKIND = 2;
  q.BIDFILE = (dir / "case.2dm").string();
  q.BIDPATH = "1";
  q.QTYPE = 1;
  BND_INIT(m);
  // Reference position 1: the south face of the first triangle, centre (0.5, 0); the
  // triangle's centre (2/3, 1/3).
  const double expect = std::atan2(1.0 / 3.0, 2.0 / 3.0 - 0.5) * 180.0 / M_PI;
  EXPECT_NEAR(std::remainder(m.bnd.Q_STR(1).QANGLE - expect, 360.0), 0.0, 1e-3);
}

// Five cells 100 m apart along x on a bed 10 m deep, one constituent of 28.984104 deg/h.
struct TidalLine {
  std::unique_ptr<Model> m;
  fs::path bid;
  explicit TidalLine(const std::string& tag)
      : m(read_cart(scratch_dir(tag), cart_depths(5, 2, 100.0f, [](int, int) { return 10.0f; }))),
        bid(bid_file(scratch_dir(tag + "_bid"), {{1, 2, 3, 4, 5}, {2, 3}, {6, 7, 8, 9, 10}, {1, 6}, {5, 10}})) {}
  // `incangle`: the direction the tide comes from on the cards, degrees clockwise from
  // north (90: from +x), -999 none.
  TH_STR_RECORD& string(float incangle, int id = 1) {
    TH_STR_RECORD& t = on_string(TIDAL_ALLOC(m->bnd), bid, id);
    t.NCON = 1;
    t.SPEED.allocate(1, 0.5058680f);
    t.INCANGLE = incangle;
    return t;
  }
};

TEST(BndSetup, tidal_phase_lags_follow_the_shallow_water_wave_speed) {
  // Reference position 2 (x = 150 m); c = sqrt(9.81 * 10) m/s.
  const double c = std::sqrt(9.81 * 10.0);
  const std::vector<double> published = {-0.0014187, 0.0, 0.0014187, 0.0028375, 0.0042562};
  // Arriving from +x the lags grow along x, from -x they change sign; from +y, along the
  // string, and without a direction there are none.
  struct Case {
    float incangle;
    double sign;
  };
  const std::vector<Case> cases = {{90.0f, 1.0}, {270.0f, -1.0}, {0.0f, 0.0}, {-999.0f, 0.0}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    TidalLine line("setup_tide_" + std::to_string(i));
    line.string(cases[i].incangle).WSEGRADX = 0.001f;
    BND_INIT(*line.m);
    const TH_STR_RECORD& t = line.m->bnd.TH_STR(1);
    for (int j = 1; j <= 5; ++j) {
      const double dx = 100.0 * (j - 2);
      const double psi = cases[i].sign * 0.5058680 * dx / (3600.0 * c);
      EXPECT_NEAR(t.PSI(j, 1), psi, 1e-5 * std::fabs(psi) + 1e-9) << cases[i].incangle << " " << j;
      if (cases[i].sign > 0.0) { EXPECT_NEAR(t.PSI(j, 1), published[j - 1], 1e-7) << j; }
      // A gradient of 0.001 along x: -0.1 m to 0.3 m.
      EXPECT_NEAR(t.WSEVAR(j), 0.001 * dx, 1e-6) << j;
    }
    EXPECT_TRUE(t.WSEFORCECORR);
    EXPECT_EQ(t.WSEADJ.size(), 5);
  }
}

TEST(BndSetup, short_tidal_strings_and_depthless_ones) {
  TidalLine line("setup_tide_short");
  line.string(-999.0f, 2);
  BND_INIT(*line.m);
  // Two cells: no wind and wave correction.
  EXPECT_FALSE(line.m->bnd.TH_STR(1).WSEFORCECORR);
  EXPECT_FALSE(line.m->bnd.TH_STR(1).WSEADJ.allocated());

  // An incident direction over a string with no depth below its offset level.
  TidalLine dry("setup_tide_dry");
  dry.string(90.0f).WSEOFFSET = -10.0f;
  expect_stop_with(
      [&] { BND_INIT(*dry.m); },
      {"Tidal string has no depth below its offset level for the incident direction", "  String: Tidal string 1"},
      "no depth");
}

// The cards give directions in map terms (degrees clockwise from north) and gradients
// in map axes; the set-up turns them with the grid angle the grid itself gives. A grid
// turned by 30 degrees holds GRIDANGLE 330: 90 - 330 - d, brought once into 0..360.
TEST(BndSetup, card_directions_and_gradients_turn_with_the_grid_angle) {
  TidalLine line("setup_turned");
  Model& m = *line.m;
  m.geo.GRIDANGLE = 330.0f;
  Q_STR_RECORD& q = on_string(FLUX_ALLOC(m.bnd), line.bid, 1);
  q.QTYPE = 1;
  q.QANGLE = 120.0f;  // along the grid's x axis
  Q_STR_RECORD& north = on_string(FLUX_ALLOC(m.bnd), line.bid, 3);
  north.QTYPE = 1;
  north.QANGLE = 0.0f;  // towards map north: 90 - 330 - 0 = -240, so 120 degrees
  line.string(100.0f, 4);  // 90 - 330 - 100 = -340, so 20 degrees
  H_STR_RECORD& h = on_string(SINGLEWSE_ALLOC(m.bnd), line.bid, 5);
  h.WSEGRADX = 0.001f;  // map x
  BND_INIT(m);
  const BND_DEF& b = m.bnd;
  EXPECT_NEAR(b.Q_STR(1).QANGLE, 0.0f, 1e-4);
  EXPECT_NEAR(b.Q_STR(2).QANGLE, 120.0f, 1e-4);
  EXPECT_NEAR(b.TH_STR(1).INCANGLE, 20.0 * M_PI / 180.0, 1e-6);
  // (0.001, 0) turned by 330 degrees: (0.001 cos 330, -0.001 sin 330).
  EXPECT_NEAR(b.H_STR(1).WSEGRADX, 0.001 * std::sqrt(3.0) / 2.0, 1e-9);
  EXPECT_NEAR(b.H_STR(1).WSEGRADY, 0.0005, 1e-9);
}

TEST(BndSetup, water_level_series_limited_and_smoothed) {
  auto mp = grid_5x4("setup_wse");
  Model& m = *mp;
  const fs::path dir = scratch_dir("setup_wse_files");
  const fs::path bid = bid_file(dir, {{5, 10, 15, 20}, {1, 2, 3, 4, 5}});
  write_file(dir / "pulse.xys", "XYS 1 5\n0 0\n1 0\n2 3\n3 0\n4 0\n");
  write_file(dir / "two.xys", "XYS 1 2\n0 1\n1 2\n");
  H_STR_RECORD& a = on_string(SINGLEWSE_ALLOC(m.bnd), bid, 1);
  a.WSEFILE = (dir / "pulse.xys").string();
  a.IORDER = 3;
  a.SMOOTHITER = 3;
  a.SMOOTHWIDTH = 3;
  a.WSEGRADY = 0.002f;
  H_STR_RECORD& c = on_string(SINGLEWSE_ALLOC(m.bnd), bid, 2);
  c.WSEFILE = (dir / "two.xys").string();
  c.IORDER = 2;
  c.SMOOTHITER = 2;
  c.SMOOTHWIDTH = 4;
  BND_INIT(m);
  const H_STR_RECORD& h = m.bnd.H_STR(1);
  // Three passes of width 3 on 0, 0, 3, 0, 0.
  const std::vector<float> expect = {0.0f, 5.0f / 9.0f, 7.0f / 9.0f, 5.0f / 9.0f, 0.0f};
  for (int t = 1; t <= 5; ++t) EXPECT_NEAR(h.WSECURV(t), expect[t - 1], 1e-6f) << t;
  EXPECT_EQ(h.IORDER, 3);
  // North from the reference cell 10 (position 2), 10 m per cell.
  for (int j = 1; j <= 4; ++j) EXPECT_NEAR(h.WSEVAR(j), 0.002 * 10.0 * (j - 2), 1e-7) << j;
  // Two times: first order; the even width is stored raised.
  EXPECT_EQ(m.bnd.H_STR(2).IORDER, 1);
  EXPECT_EQ(m.bnd.H_STR(2).SMOOTHWIDTH, 5);
}

TEST(BndSetup, per_cell_levels_and_velocities_smoothed_along_the_string) {
  auto mp = grid_5x4("setup_multi");
  Model& m = *mp;
  const fs::path dir = scratch_dir("setup_multi_files");
  const fs::path bid = bid_file(dir, {{1, 2, 3, 4, 5}, {16, 17, 18, 19, 20}});
  // One level and velocity series per cell of the south and north edges: a spike at the
  // third cell.
  std::vector<PrylProperty> props = {{"Sea", "Times", {0.0f, 1.0f}}};
  for (int id : {1, 2, 3, 4, 5, 16, 17, 18, 19, 20}) {
    const float v = id == 3 || id == 18 ? 3.0f : 0.0f;
    props.push_back({"Sea/WSE", "WaterLevel_" + std::to_string(id), {v, v}});
    for (const char* side : {"Sea/Left", "Sea/Right"})
      props.push_back({side, "Velocity_" + std::to_string(id), {v, v}});
    for (const char* side : {"Sea/Top", "Sea/Bottom"})
      props.push_back({side, "Velocity_" + std::to_string(id), {-v, -v}});
  }
  pryl_file(dir / "sea.h5", props);
  for (int k = 0; k < 2; ++k) {
    MHV_STR_RECORD& r = on_string(MULTIWSEVEL_ALLOC(m.bnd), bid, k + 1);
    r.WSEFILE = r.VELFILE = (dir / "sea.h5").string();
    r.WSEPATH = r.VELPATH = "Sea";
    r.SPACEITER = 1;
    r.SPACEWIDTH = 3;
    r.SPACEITERVEL = 3;
    r.SPACEWIDTHVEL = k == 0 ? 3 : 1;
  }
  BND_INIT(m);
  const MHV_STR_RECORD& r = m.bnd.MHV_STR(1);
  EXPECT_EQ(column(r.WSEDATA, 1), (std::vector<float>{0.0f, 0.0f}));
  EXPECT_FLOAT_EQ(r.WSEDATA(1, 2), 1.0f);
  EXPECT_FLOAT_EQ(r.WSEDATA(2, 3), 1.0f);
  // Three passes on u, and on v of the opposite sign.
  EXPECT_NEAR(r.UDATA(1, 3), 7.0f / 9.0f, 1e-6f);
  EXPECT_NEAR(r.VDATA(2, 2), -5.0f / 9.0f, 1e-6f);
  EXPECT_EQ(r.UBND.size(), 5);
  // A width of 1 leaves the velocities as read.
  EXPECT_FLOAT_EQ(m.bnd.MHV_STR(2).UDATA(1, 3), 3.0f);
}

TEST(BndSetup, duplicate_per_cell_levels_give_way_to_the_velocity_string) {
  auto mp = grid_5x4("setup_dup");
  Model& m = *mp;
  m.flow.START_DAYNUMBER = CALENDAR2JULIAN(2020, 1, 1, 0, 0, 0);
  const fs::path dir = scratch_dir("setup_dup_files");
  // The other file's string 2 lies on the north edge.
  write_file(dir / "other.bid", read_file(bid_file(dir, {{1, 2, 3, 4, 5}, {16, 17, 18, 19}})));
  const fs::path bid = bid_file(dir, {{1, 2, 3, 4, 5}, {5, 10, 15, 20}});
  // The same path in another file names other cells and stays.
  for (const fs::path& f : {bid, dir / "other.bid", bid}) {
    MH_STR_RECORD& r = on_string(MULTIWSE_ALLOC(m.bnd), f, 2);
    r.WSEFILE = (dir / "east.tsd").string();
  }
  write_file(dir / "east.tsd", "\"T\" \"H\" 5 1 \"01/01/2020 00:00:00\"\n0 1 2 3 4\n");
  MHV_STR_RECORD& v = on_string(MULTIWSEVEL_ALLOC(m.bnd), bid, 2);
  v.WSEFILE = (dir / "east.tsd").string();
  write_file(dir / "vel.tsd", "\"T\" \"V\" 9 1 \"01/01/2020 00:00:00\"\n0 1 2 3 4 5 6 7 8\n");
  v.VELFILE = (dir / "vel.tsd").string();
  CapturedMessages cap;
  BND_INIT(m);
  EXPECT_EQ(m.bnd.NMHSTR, 1);
  EXPECT_EQ(m.bnd.MH_STR(1).BIDFILE, (dir / "other.bid").string());
  EXPECT_NE(cap.screen().find("WARNING: Multiple water level string 1 is dropped"), std::string::npos) << cap.screen();
  EXPECT_NE(cap.screen().find("WARNING: Multiple water level string 3 is dropped"), std::string::npos);
  ASSERT_EQ(m.bnd.NBNDSTR, 2);
  EXPECT_EQ(m.bnd.BND_STR(1).ITYPE, 4);
  EXPECT_EQ(m.bnd.BND_STR(2).ITYPE, 5);
}

TEST(BndSetup, unpaired_one_line_tidal_cards) {
  // A constituent list without its cellstring card is dropped alone; the string of a
  // boundary block defined after it stays.
  TidalLine line("setup_pair");
  TH_STR_RECORD& list = TIDAL_ALLOC(line.m->bnd);
  list.NCON = 1;
  list.SPEED.allocate(1, 0.5f);
  line.m->bnd.TIDCONPEND = true;
  line.m->bnd.TIDPENDREC = 1;
  line.string(-999.0f);
  CapturedMessages cap;
  BND_TIDAL_PAIRING(*line.m);
  BND_INIT(*line.m);
  EXPECT_NE(cap.screen().find("WARNING: Missing cell string for tidal constituents"), std::string::npos);
  EXPECT_NE(cap.screen().find("  Tidal constituents will be ignored"), std::string::npos);
  EXPECT_EQ(line.m->bnd.NTHSTR, 1);
  EXPECT_EQ(line.m->bnd.NBNDSTR, 1);
  EXPECT_EQ(line.m->bnd.TH_STR(1).NCELLS, 5);

  // A cellstring card without its list stops the run.
  TidalLine lone("setup_pair_lone");
  on_string(TIDAL_ALLOC(lone.m->bnd), lone.bid, 2);
  lone.m->bnd.TIDSTRPEND = true;
  lone.m->bnd.TIDPENDREC = 1;
  expect_stop_with([&] { BND_TIDAL_PAIRING(*lone.m); },
                   {"Missing tidal constituents for cell string", "Tread=", "Tide_read=", "String: Tidal string 1"},
                   "cellstring alone");
}

TEST(BndSetup, cross_shore_strings_run_from_their_deeper_end) {
  // Depth grows northwards: 1 m in the south row to 4 m in the north row.
  auto mp = read_cart(scratch_dir("setup_xshore"), cart_depths(5, 4, 10.0f, [](int, int j) { return float(j); }));
  Model& m = *mp;
  const fs::path bid = bid_file(scratch_dir("setup_xshore_bid"), {{1, 6, 11, 16}, {20, 15, 10, 5}, {3}});
  on_string(XSHORE_ALLOC(m.bnd), bid, 1);
  on_string(XSHORE_ALLOC(m.bnd), bid, 2);
  BND_INIT(m);
  const CS_STR_RECORD& a = m.bnd.CS_STR(1);
  EXPECT_EQ(entries(m, a.NCELLS, a.CELLS, a.FACES), (Entries{{16, 4}, {11, 4}, {6, 4}, {1, 4}}));
  EXPECT_EQ(entries(m, m.bnd.CS_STR(2).NCELLS, m.bnd.CS_STR(2).CELLS, m.bnd.CS_STR(2).FACES),
            (Entries{{20, 2}, {15, 2}, {10, 2}, {5, 2}}));
  EXPECT_EQ(as_vector(a.UCSH), std::vector<float>(4, 0.0f));
  EXPECT_EQ(as_vector(a.WSECSH), std::vector<float>(4, 0.0f));
  EXPECT_EQ(m.bnd.BND_STR(1).ITYPE, 6);

  // One cell is no cross-shore string; a mesh has none.
  auto one = grid_5x4("setup_xshore_one");
  on_string(XSHORE_ALLOC(one->bnd), bid, 3);
  expect_stop_with([&] { BND_INIT(*one); },
                   {"Cross-shore string has fewer than two cells", "  String: Cross-shore string 1"}, "one cell");
  auto mesh = read_mesh(scratch_dir("setup_xshore_mesh"), MESH_TWO_TRIANGLES);
  on_string(XSHORE_ALLOC(mesh->bnd), bid, 1);
  expect_stop_with([&] { BND_INIT(*mesh); }, {"Cross-shore boundary condition not supported"}, "mesh");
}

}  // namespace
