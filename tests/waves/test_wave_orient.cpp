// The working orientation of a pass: the index map between the depth grid and the grid
// turned to each origin corner, the fields laid out through it (depths, cell sizes,
// friction, current and wind), the choice of the corner by the wind direction and the
// spectrum's shift for a quarter turn.
#include <cmath>

#include "waves/wave_fixtures.h"
#include "waves/wave_orient.h"

using namespace wave_test;

namespace {

// A 3 x 2 depth grid whose cell (p, q) holds 10 p + q, with sizes 1, 2, 3 along i and
// 10, 20 along j.
void grid_3x2(WaveRun& run) {
  small_grid(run, 3, 2, 1.0f);
  GLOBAL& w = run.w;
  for (int q = 1; q <= 2; ++q)
    for (int p = 1; p <= 3; ++p) w.DEP0(p, q) = static_cast<float>(10 * p + q);
  for (int p = 1; p <= 3; ++p) w.DVARXX(p) = static_cast<float>(p);
  w.DVARYY(1) = 10.0f;
  w.DVARYY(2) = 20.0f;
}

// Each corner's working grid written out by hand from the corner's geometry: the
// depth-grid cells (as 10 p + q) row by row, and the cell sizes along i and j.
struct Layout {
  int corner;
  std::vector<std::vector<int>> cells;  // cells[i-1][j-1]
  std::vector<float> dvarx, dvary;
};
const std::vector<Layout>& layouts() {
  static const std::vector<Layout> l = {
      {0, {{11, 12}, {21, 22}, {31, 32}}, {1, 2, 3}, {10, 20}},
      // Lower-right origin: the first working row runs up the depth grid's last column.
      {1, {{31, 21, 11}, {32, 22, 12}}, {10, 20}, {3, 2, 1}},
      {2, {{32, 31}, {22, 21}, {12, 11}}, {3, 2, 1}, {20, 10}},
      // Upper-left origin: the first working row runs along the depth grid's top row.
      {3, {{12, 22, 32}, {11, 21, 31}}, {20, 10}, {1, 2, 3}},
  };
  return l;
}

// The file form of a field on the 3 x 2 grid: the header, then the rows q = 2 and q = 1,
// each cell's value(s) from f(p, q).
template <class F>
std::string field_file(const std::string& head, F f) {
  std::string t = head;
  for (int q = 2; q >= 1; --q) {
    for (int p = 1; p <= 3; ++p) t += f(p, q) + " ";
    t += "\n";
  }
  return t;
}

}  // namespace

TEST(WaveOrient, the_map_and_its_inverse_compose_to_the_identity_on_every_corner) {
  for (int corner = 0; corner <= 3; ++corner) {
    const WaveCell n = WAVE_WORKING_COUNTS(corner, 3, 2);
    EXPECT_EQ(n.i * n.j, 6);
    std::vector<int> seen(6, 0);
    for (int q = 1; q <= 2; ++q)
      for (int p = 1; p <= 3; ++p) {
        const WaveCell c = WAVE_WORKING_CELL(corner, 3, 2, p, q);
        ASSERT_TRUE(c.i >= 1 && c.i <= n.i && c.j >= 1 && c.j <= n.j) << corner;
        ++seen[static_cast<std::size_t>((c.i - 1) * n.j + c.j - 1)];
        const WaveCell back = WAVE_INPUT_CELL(corner, 3, 2, c.i, c.j);
        EXPECT_EQ(back.i, p) << corner;
        EXPECT_EQ(back.j, q) << corner;
      }
    for (int s : seen) EXPECT_EQ(s, 1) << "corner " << corner << " is not one to one";
  }
  // A vector keeps its length and turns with the axes: (1, 0) along the depth grid's
  // first axis points along -j, -i and +j of the working grids of corners 1, 2 and 3.
  const float expect[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
  for (int corner = 0; corner <= 3; ++corner) {
    float u = 0.0f, v = 0.0f;
    WAVE_WORKING_VECTOR(corner, 1.0f, 0.0f, u, v);
    EXPECT_EQ(u, expect[corner][0]) << corner;
    EXPECT_EQ(v, expect[corner][1]) << corner;
  }
}

TEST(WaveOrient, depths_cell_sizes_friction_current_and_wind_land_on_the_cells_of_the_map) {
  for (const Layout& l : layouts()) {
    WaveDir d;
    // Friction coefficients of 0.11 to 0.32, the cell's digits in hundredths.
    d.put("fric.dat", field_file("3 2\n", [](int p, int q) { return "0." + std::to_string(10 * p + q); }));
    d.put("curr.dat", field_file("3 2\n7\n", [](int p, int q) {
            return std::to_string(10 * p + q) + " " + std::to_string(100 + 10 * p + q);
          }));
    d.put("wind.dat", field_file("3 2\n1\n", [](int p, int q) {
            return std::to_string(10 * p + q) + " " + std::to_string(100 + 10 * p + q);
          }));
    WaveRun run(d);
    grid_3x2(run);
    GLOBAL& w = run.w;
    w.WLEV = 0.5f;
    w.IORIG = l.corner;
    WAVE_WORKING_GRID(*run.m);
    ASSERT_EQ(w.NI, static_cast<int>(l.cells.size())) << l.corner;
    ASSERT_EQ(w.NJ, static_cast<int>(l.cells[0].size())) << l.corner;
    // Friction from its file, current and wind from theirs.
    w.ibf = 1;
    w.FRIC_FOUND = true;
    w.FRICFILE = "fric.dat";
    w.imud = 1;
    WAVE_FRICTION_MUD(*run.m);
    w.icur = 1;
    w.itms = 1;
    w.CURRFILE = "curr.dat";
    WAVE_CURRENT(*run.m);
    wave_open_old(w, 27, "wind.dat");
    ASSERT_TRUE(wave_in(w, 27).read(w.NIWIND, w.NJWIND));
    w.iwind = 1;
    w.Hs = 1.0f;
    WAVE_WIND_FIELD(*run.m);
    WAVE_WIND(*run.m);
    for (int i = 1; i <= w.NI; ++i)
      for (int j = 1; j <= w.NJ; ++j) {
        const int cell = l.cells[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        const float p = static_cast<float>(cell / 10), q = static_cast<float>(cell % 10);
        SCOPED_TRACE("corner " + std::to_string(l.corner) + " cell " + std::to_string(i) + "," + std::to_string(j));
        EXPECT_FLOAT_EQ(w.D1(i, j), 0.5f + static_cast<float>(cell));
        EXPECT_FLOAT_EQ(w.BFRIC(i, j), static_cast<float>(cell) / 100.0f);
        // The file's (u, v) along the depth grid's axes in working components.
        const float u = 10 * p + q, v = 100 + 10 * p + q;
        const float wu[4] = {u, v, -u, -v}, wv[4] = {v, -u, -v, u};
        EXPECT_FLOAT_EQ(w.U1(i, j), wu[l.corner]);
        EXPECT_FLOAT_EQ(w.V1(i, j), wv[l.corner]);
        EXPECT_FLOAT_EQ(w.U10(i, j), wu[l.corner]);
        EXPECT_FLOAT_EQ(w.V10(i, j), wv[l.corner]);
      }
    for (int i = 1; i <= w.NI; ++i) EXPECT_FLOAT_EQ(w.DVARX(i), l.dvarx[static_cast<std::size_t>(i - 1)]) << l.corner;
    for (int j = 1; j <= w.NJ; ++j) EXPECT_FLOAT_EQ(w.DVARY(j), l.dvary[static_cast<std::size_t>(j - 1)]) << l.corner;
    EXPECT_TRUE(run.said("Current Index =   7.0000000000000000")) << run.screen();
  }
}

TEST(WaveOrient, a_coupled_current_is_taken_from_the_flow_model_through_the_map) {
  WaveDir d;
  WaveRun run(d, RUNMODE_FLOW_WAVE_INLINE);
  grid_3x2(run);
  GLOBAL& w = run.w;
  w.UIN.fill(0.0f);
  w.VIN.fill(0.0f);
  w.UIN(3, 1) = 0.3f;  // the depth-grid cell at the working origin of corner 1
  w.VIN(3, 1) = 0.4f;
  w.UIN(1, 2) = -999.0f;  // no value: still water
  w.VIN(1, 2) = -900.0f;  // a value
  w.IORIG = 1;
  WAVE_WORKING_GRID(*run.m);
  WAVE_CURRENT(*run.m);
  EXPECT_FLOAT_EQ(w.U1(1, 1), 0.4f);
  EXPECT_FLOAT_EQ(w.V1(1, 1), -0.3f);
  // Depth-grid cell (1, 2) is working cell (2, 3) of corner 1: (u, v) = (0, -900).
  EXPECT_FLOAT_EQ(w.U1(2, 3), -900.0f);
  EXPECT_FLOAT_EQ(w.V1(2, 3), 0.0f);
}

TEST(WaveOrient, the_wind_direction_chooses_the_corner) {
  struct C {
    float wdir;
    int corner;
    const char* message;
    float turned;  // the wind direction on the working grid (degrees)
  };
  const std::vector<C> cases = {
      {45.0f, 0, "*** Set Local Lower-Left Corner as Origin", 45.0f},
      {45.01f, 1, "*** Set Local Lower-Right Corner as Origin", -44.99f},
      {135.0f, 2, "*** Set Local Upper-Right Corner as Origin", -45.0f},
      {-45.0f, 0, "*** Set Local Lower-Left Corner as Origin", -45.0f},
      {-135.0f, 2, "*** Set Local Upper-Right Corner as Origin", 45.0f},
      {190.0f, 2, "*** Set Local Upper-Right Corner as Origin", 10.0f},
      {-100.0f, 3, "*** Set Local Upper-Left Corner as Origin", -10.0f},
  };
  for (const C& c : cases) {
    WaveDir d;
    WaveRun run(d);
    small_grid(run, 4, 3, 2.0f);
    GLOBAL& w = run.w;
    w.NF = 3;
    w.ND = 5;
    w.DTH = w.pi / 6.0f;
    w.DF.fill(0.02f);
    w.DSFD(2, 3) = 1.0f;
    w.Hs = 0.5f;
    w.WSPD = 5.0f;
    w.IPRPW = 2;
    w.WDIR = c.wdir;
    WAVE_ORIGIN_CORNER(*run.m);
    EXPECT_EQ(w.IORIG, c.corner) << c.wdir;
    EXPECT_TRUE(run.said(c.message)) << c.wdir << "\n" << run.screen();
    EXPECT_NEAR(w.WDIR, c.turned, 1e-4) << c.wdir;
    if (c.corner == 2) {
      // The incident waves are dropped; the sea keeps only the tiny bin of an empty
      // spectrum, as a wind sea of the lower-left corner does.
      EXPECT_LT(w.Hs, 0.005f);
      EXPECT_EQ(w.DSFD(2, 3), 0.0f);
    }
  }
  // Without a wind-driven sea the grid keeps its orientation.
  WaveDir d;
  WaveRun run(d);
  small_grid(run, 4, 3, 2.0f);
  run.w.WSPD = 5.0f;
  run.w.Hs = 0.5f;
  run.w.IPRPW = 0;
  run.w.WDIR = 90.0f;
  WAVE_ORIGIN_CORNER(*run.m);
  EXPECT_EQ(run.w.IORIG, 0);
  EXPECT_FALSE(run.said("Origin"));
}

TEST(WaveOrient, a_quarter_turn_shifts_the_spectrum_by_half_the_bins) {
  struct C {
    int corner, nd;
    std::vector<float> expect;  // bins 1..nd after the shift, the bins held their numbers
  };
  const std::vector<C> cases = {
      {1, 7, {5, 6, 7, 0, 0, 0, 0}},
      {1, 8, {5, 6, 7, 8, 0, 0, 0, 0}},
      {3, 7, {0, 0, 0, 0, 1, 2, 3}},
  };
  for (const C& c : cases) {
    WaveDir d;
    WaveRun run(d);
    small_grid(run, 4, 3, 2.0f);
    GLOBAL& w = run.w;
    w.NF = 2;
    w.ND = c.nd;
    w.DTH = w.pi / static_cast<float>(c.nd + 1);
    w.DF.fill(0.05f);
    for (int k = 1; k <= c.nd; ++k) w.DSFD(1, k) = w.DSFD(2, k) = static_cast<float>(k);
    w.Hs = 0.005f;  // nothing incident: a wind-driven sea
    w.WSPD = 5.0f;
    w.WDIR = c.corner == 1 ? 90.0f : -90.0f;
    WAVE_ORIGIN_CORNER(*run.m);
    ASSERT_EQ(w.IORIG, c.corner);
    float e = 0.0f;
    for (int k = 1; k <= c.nd; ++k) {
      EXPECT_FLOAT_EQ(w.DSFD(1, k), c.expect[static_cast<std::size_t>(k - 1)]) << c.corner << " " << c.nd << " " << k;
      EXPECT_FLOAT_EQ(w.DSFD(2, k), c.expect[static_cast<std::size_t>(k - 1)]);
      e += 2.0f * c.expect[static_cast<std::size_t>(k - 1)] * 0.05f;
    }
    // The height of the turned spectrum is reported.
    EXPECT_NEAR(w.Hs, 4.0f * std::sqrt(w.DTH * e), 1e-5);
    EXPECT_TRUE(run.said("Original 4*sqrt(E) =")) << run.screen();
  }
}

TEST(WaveOrient, the_spectrum_turned_onto_a_shallower_boundary_loses_energy_by_the_depth_ratio) {
  // The old sea boundary (column 1) is 4 m deep; the new one (row q = 1) has a mean wet
  // depth of 1 m: r = sqrt(1 / 4).
  WaveDir d;
  WaveRun run(d);
  small_grid(run, 7, 3, 4.0f);
  GLOBAL& w = run.w;
  for (int p = 2; p <= 7; ++p) w.DEP0(p, 1) = 0.5f;  // (4 + 6 x 0.5) / 7 = 1
  w.NF = 1;
  w.ND = 7;
  w.DTH = w.pi / 8.0f;
  w.DF.fill(0.05f);
  for (int k = 1; k <= 7; ++k) w.DSFD(1, k) = 1.0f;
  w.Hs = 0.0f;
  w.WSPD = 5.0f;
  w.WDIR = 80.0f;
  WAVE_ORIGIN_CORNER(*run.m);
  ASSERT_EQ(w.IORIG, 1);
  for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(w.DSFD(1, k), 0.5f);
  for (int k = 4; k <= 7; ++k) EXPECT_FLOAT_EQ(w.DSFD(1, k), 0.0f);
  // A deeper new boundary never raises the energy.
  WaveRun deeper(d);
  small_grid(deeper, 4, 3, 1.0f);
  for (int p = 2; p <= 4; ++p) deeper.w.DEP0(p, 1) = 9.0f;
  deeper.w.NF = 1;
  deeper.w.ND = 7;
  deeper.w.DTH = deeper.w.pi / 8.0f;
  deeper.w.DSFD(1, 6) = 1.0f;
  deeper.w.WSPD = 5.0f;
  deeper.w.WDIR = 80.0f;
  WAVE_ORIGIN_CORNER(*deeper.m);
  EXPECT_FLOAT_EQ(deeper.w.DSFD(1, 2), 1.0f);
}
