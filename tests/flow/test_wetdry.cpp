// Wetting and drying: the sloping beach drying and flooding on a Cartesian grid and a
// mesh, the strip and isolation rules, walls, the dry-only mode, corner flags and the
// start values of newly wet cells, and the same outcome on any number of threads.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "flow/wetdry_grids.h"

namespace {

// A beach 120 m long and 30 m wide, open to the sea on its west side, whose bed rises
// 1.5 cm per metre from -0.925 m at the first cell centre to 0.725 m at the last.
float beach_bed(float x, float) { return -1.0f + 0.015f * x; }

enum class GridKind { cartesian, mesh };

std::unique_ptr<Model> beach(GridKind kind) {
  const auto dir = scratch_dir(kind == GridKind::cartesian ? "wetdry_beach_cart" : "wetdry_beach_mesh");
  auto m = kind == GridKind::cartesian ? cart_grid(dir, 12, 3, 10.0f) : quad_mesh(dir, 12, 3, 10.0f);
  prepare_flow(*m, beach_bed);
  set_boundaries(*m, true);
  return m;
}

bool deep_enough(const Model& m, int i, float eta) { return eta - m.geo.ZB(i) >= m.flow.HDRY; }

// Every face with a dry side carries neither flux nor face viscosity, seen from either
// side, and every face holds opposite fluxes on its two sides.
void expect_faces_consistent(const Model& m) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int j = g.CELL2CELL(k, i), kk = g.LLEC2LLEC(k, i);
      EXPECT_EQ(f.FLUX(kk, j), -f.FLUX(k, i)) << "cell " << i << " face " << k;
      if (f.IWET(i) * f.IWET(j) == 0) {
        EXPECT_EQ(f.FLUX(k, i), 0.0f) << "cell " << i << " face " << k;
        EXPECT_EQ(f.VISK(k, i), 0.0f) << "cell " << i << " face " << k;
        EXPECT_EQ(f.VISK(kk, j), 0.0f) << "cell " << i << " face " << k;
      }
    }
}

class SlopingBeach : public ::testing::TestWithParam<GridKind> {};

TEST_P(SlopingBeach, cells_wet_and_dry_with_the_tide_without_velocity_spikes) {
  auto mp = beach(GetParam());
  Model& m = *mp;
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const float u_sea = 0.3f;  // onshore current of the wet cells
  const std::vector<float> levels = {-0.5f, -0.2f, 0.1f, 0.4f, 0.1f, -0.5f};

  for (std::size_t step = 0; step < levels.size(); ++step) {
    const float eta = levels[step];
    // The water as the previous step left it: wet cells flowing onshore with a viscosity,
    // every face carrying a flux; cells that stay dry at this level still hold the velocity
    // of an earlier flood, cells about to flood lie at rest.
    for (int i = 1; i <= g.NCELLSD; ++i) {
      const bool was_wet = f.IWET1(i) == 1, stays_dry = !deep_enough(m, i, eta);
      f.U(i) = was_wet ? u_sea : (stays_dry ? 3.0f : 0.0f);
      f.V(i) = 0.0f;
      f.VIS(i) = was_wet ? 0.5f : (stays_dry ? 50.0f : 0.0f);
    }
    set_face_fluxes(m, 1.0f);
    f.VISK.fill(1.0f);
    set_level(m, eta);
    FLOW_WETDRY(m, 0);

    for (int i = 1; i <= g.NCELLS; ++i) {
      SCOPED_TRACE("level " + std::to_string(eta) + " cell " + std::to_string(i));
      ASSERT_GT(std::fabs(eta - g.ZB(i) - f.HDRY), 1e-3f);  // no cell sits on the threshold
      const bool wet = deep_enough(m, i, eta);
      EXPECT_EQ(f.IWET(i), wet ? 1 : 0);
      EXPECT_FLOAT_EQ(f.H(i), wet ? eta - g.ZB(i) : f.HDRY);
      if (step > 0 && wet && f.IWET1(i) == 0) {
        // Newly flooded: a share of the neighbouring current, never more.
        EXPECT_GE(f.U(i), 0.0f);
        EXPECT_LE(f.U(i), u_sea / 1.25f + 1e-6f);
        EXPECT_EQ(f.V(i), 0.0f);
        EXPECT_LE(f.VIS(i), 0.5f + 1e-6f);
      } else if (f.IWET1(i) == 1) {
        EXPECT_EQ(f.U(i), u_sea);  // wet cells, and cells that just dried, keep their velocity
      }
    }
    expect_faces_consistent(m);
    // A face flooded on both sides is seeded with the onshore flux between the
    // velocities of its cells; a face wet before keeps its flux.
    for (int i = 1; i <= g.NCELLS; ++i)
      for (int n = 1; n <= g.NXYFACE(i); ++n) {
        const int k = g.KXYFACE(n, i), j = g.CELL2CELL(k, i);
        if (f.IWET(i) * f.IWET(j) == 0) continue;
        if (f.IWET1(i) * f.IWET1(j) == 1) {
          EXPECT_EQ(f.FLUX(k, i), 1.0f);
        } else {
          const float un = g.FNX(k, i) * std::max(f.U(i), f.U(j));
          EXPECT_LE(std::fabs(f.FLUX(k, i)), g.DS(k, i) * std::fabs(un) + 1e-5f);
          EXPECT_GE(f.FLUX(k, i) * g.FNX(k, i), 0.0f);
        }
      }
    end_step(m);
  }
}

INSTANTIATE_TEST_SUITE_P(GridKinds, SlopingBeach, ::testing::Values(GridKind::cartesian, GridKind::mesh));

// Wet ('~') and dry ('.') cells of a Cartesian grid of 10 m cells, rows from north to
// south; water cells are `depth` deep under a level of 0, land lies 1 m above it.
struct StripCase {
  const char* name;
  std::vector<std::string> map;
  float depth;
  bool narrow_channels;
  std::vector<std::string> expected;
};

TEST(WetDry, isolated_cells_dead_ends_and_shallow_strips_dry) {
  const std::vector<std::string> channel = {"~~~~~", "~~~~~", "..~..", "..~..", "..~..", "~~~~~", "~~~~~"};
  const std::vector<std::string> channel_dry = {"~~~~~", "~~~~~", ".....", ".....", ".....", "~~~~~", "~~~~~"};
  const std::vector<std::string> dead_end = {"..~..", "..~..", "..~..", "~~~~~", "~~~~~"};
  const std::vector<std::string> dead_end_dry = {".....", ".....", ".....", "~~~~~", "~~~~~"};
  const std::vector<std::string> strip_ew = {"......", "~~~~~~", "~~~~~~", "......"};
  const std::vector<std::string> strip_ns = {".~~.", ".~~.", ".~~.", ".~~.", ".~~."};
  const std::vector<std::string> strip_3 = {"......", "~~~~~~", "~~~~~~", "~~~~~~", "......"};
  const std::vector<std::string> lone = {"~~...", "....~", "....."};
  const std::vector<std::string> lone_dry = {"~~...", ".....", "....."};
  auto all_dry = [](const std::vector<std::string>& map) {
    std::vector<std::string> d = map;
    for (auto& row : d) row.assign(row.size(), '.');
    return d;
  };
  const std::vector<StripCase> cases = {
      {"one-cell channel below the one-cell depth", channel, 0.2f, false, channel_dry},
      {"one-cell channel above the one-cell depth", channel, 0.3f, false, channel},
      {"dead-end channel of any depth", dead_end, 0.3f, false, dead_end_dry},
      {"two-cell strip east-west, shallow", strip_ew, 0.08f, false, all_dry(strip_ew)},
      {"two-cell strip east-west, deep enough", strip_ew, 0.12f, false, strip_ew},
      {"two-cell strip north-south, shallow", strip_ns, 0.08f, false, all_dry(strip_ns)},
      {"two-cell strip north-south, deep enough", strip_ns, 0.12f, false, strip_ns},
      {"three-cell strip, shallow", strip_3, 0.08f, false, strip_3},
      {"narrow channels: one wet neighbour is enough", lone, 0.2f, true, lone_dry},
      {"narrow channels: shallow one-cell channel stays", channel, 0.08f, true, channel},
  };
  for (const StripCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int ny = static_cast<int>(c.map.size()), nx = static_cast<int>(c.map[0].size());
    auto mp = cart_grid(scratch_dir("wetdry_strips"), nx, ny, 10.0f);
    Model& m = *mp;
    const float ytop = m.geo.Y(cell_at(m, -1e6f, 1e6f)), xleft = m.geo.X(cell_at(m, -1e6f, 1e6f));
    auto cell_of = [&](int row, int col) { return cell_at(m, xleft + 10.0f * col, ytop - 10.0f * row); };
    prepare_flow(m, [](float, float) { return 1.0f; });
    for (int row = 0; row < ny; ++row)
      for (int col = 0; col < nx; ++col)
        if (c.map[row][col] == '~') m.geo.ZB(cell_of(row, col)) = -c.depth;
    m.flow.PONDING = true;
    m.flow.NARROW_CHANNELS = c.narrow_channels;
    set_boundaries(m, false);
    set_level(m, 0.0f);
    FLOW_WETDRY(m, 0);
    for (int row = 0; row < ny; ++row) {
      std::string got;
      for (int col = 0; col < nx; ++col) got += m.flow.IWET(cell_of(row, col)) == 1 ? '~' : '.';
      EXPECT_EQ(got, c.expected[row]) << "row " << row;
    }
    // Cells dried by these rules keep the depth of their water.
    for (int row = 0; row < ny; ++row)
      for (int col = 0; col < nx; ++col)
        if (c.map[row][col] == '~') { EXPECT_FLOAT_EQ(m.flow.H(cell_of(row, col)), c.depth); }
  }
}

// A river through the west face of its cell ('R', 0.3 m deep, or 'r', standing 0.2 m
// above the water about it) into a map of 10 m cells, rows from north to south: water
// ('~', 0.1 m deep; ',', 0.07 m, shallower than a strip two cells wide may be; 'o', a
// puddle 0.5 m deep; '=', 0.1 m deep standing level with the cell west of it, as in a
// pool; '^', 0.1 m deep standing 2 mm above the cell west of it, which passed it water
// over the last step, as at the front of a river) under a level falling 1 mm a cell to
// the south and to the east, dry land ('.') 1 m above datum, and dry ledge (':') whose
// bed lies 0.2 m below datum, holding nothing. The river's ghost carries its cell's
// level; with `outlet` the cells of the east column are a string holding the level, the
// way out of the water there. Narrow channels are not allowed; the grid is Cartesian or
// a mesh of squares (the polygon tests).
struct RiverCase {
  const char* name;
  std::vector<std::string> map;
  std::vector<std::string> expected;  // with the river bringing 30 m^3/s
  std::vector<std::string> without;   // with the river at rest
  // On the mesh, where the polygon tests differ, with the river at rest (none: as above).
  std::vector<std::string> mesh_without = {};
  bool outlet = false;
};

TEST(WetDry, a_river_keeps_its_cells_and_the_narrow_water_it_runs_into_wet) {
  const std::vector<std::string> lone = {".....", "R....", "....."};
  const std::vector<std::string> lone_wet = {".....", "~....", "....."};
  const std::vector<std::string> none = {".....", ".....", "....."};
  const auto none6 = [] { return std::vector<std::string>{"......", "......", "......"}; };
  const std::vector<std::string> tongue = {".....", "R~~~.", "....."};
  const std::vector<std::string> tongue_wet = {".....", "~~~~.", "....."};
  const std::vector<std::string> basin = {"~~~~~~", "R~~~~~", "~~~~~~", "...~.."};
  const std::vector<std::string> basin_wet = {"~~~~~~", "~~~~~~", "~~~~~~", "......"};
  const std::vector<std::string> basin_all_wet = {"~~~~~~", "~~~~~~", "~~~~~~", "...~.."};
  // A channel one cell wide running down from the river, through a pool whose water
  // stands level over two cells or past a front standing above the cell behind it, and
  // on to a dead end: the river runs on through them, so the whole channel carries it.
  const std::vector<std::string> channel_wet = {"......", "~~~~~~", "......"};
  // A river on a shallow ledge beside a puddle, a strip one cell wide beyond it. At the
  // start every cell beside the river has wet cells on both sides, so the course ends at
  // the river's cell; the strip tests then dry the ledge from its far edge back, and with
  // it the puddle, leaving the river nowhere to go. The polygon tests, depth aside, take
  // out the two cells beside the dry one and leave the rest of the ledge, wide water with
  // no way out but those two: with the river at rest they dry, and with the river
  // flowing the ledge is a pool it fills, so the course runs on out of it through them,
  // as on the Cartesian grid.
  const std::vector<std::string> puddle_below = {",,,~~~", "ro.~~~", ",,,~~~", "......", ",,,,,,"};
  const std::vector<std::string> puddle_beside = {"o,,~~~", "r,.~~~", ",,,~~~", "......", ",,,,,,"};
  const std::vector<std::string> ledge_wet = {"~~~~~~", "~~.~~~", "~~~~~~", "......", "......"};
  const std::vector<std::string> ledge_dry = {"...~~~", "...~~~", "...~~~", "......", "......"};
  const std::vector<std::string> ledge_mesh = {"~~.~~~", "~~.~~~", "~~.~~~", "......", "......"};
  const std::vector<RiverCase> cases = {
      {"a lone cell on dry land", lone, lone_wet, none},
      {"the dry ledge beside it wets as the river runs in", {"::...", "R:...", "::..."},
       {"~....", "~~...", "~...."}, none},
      {"a shallow dead end one cell wide running down from it", tongue, tongue_wet, none},
      {"a dead end beyond the wide water it reaches, which has a way out", basin, basin_wet, basin_wet, {}, true},
      {"a dead end below a basin without a way out, which the river fills", basin, basin_all_wet, basin_wet},
      {"a level pool on the way down", {"......", "R~==~~", "......"}, channel_wet, none6()},
      {"a front standing above the cell behind it", {"......", "R~^^~~", "......"}, channel_wet, none6()},
      {"water standing above it", {"~....", "R....", "....."}, lone_wet, none},
      {"a puddle below it on a shallow ledge", puddle_below, ledge_wet, ledge_dry, ledge_mesh},
      {"a puddle beside it on a shallow ledge", puddle_beside, ledge_wet, ledge_dry, ledge_mesh},
  };
  for (const bool mesh : {false, true}) {
    for (const RiverCase& c : cases) {
      SCOPED_TRACE(std::string(mesh ? "mesh: " : "Cartesian: ") + c.name);
      const int ny = static_cast<int>(c.map.size()), nx = static_cast<int>(c.map[0].size());
      const auto dir = scratch_dir("wetdry_river");
      auto mp = mesh ? quad_mesh(dir, nx, ny, 10.0f) : cart_grid(dir, nx, ny, 10.0f);
      Model& m = *mp;
      GEO_DEF& g = m.geo;
      FLOW_DEF& f = m.flow;
      const float ytop = g.Y(cell_at(m, -1e6f, 1e6f)), xleft = g.X(cell_at(m, -1e6f, 1e6f));
      auto cell_of = [&](int row, int col) { return cell_at(m, xleft + 10.0f * col, ytop - 10.0f * row); };
      prepare_flow(m, [](float, float) { return 1.0f; });
      f.PONDING = true;
      f.NARROW_CHANNELS = false;
      // The river's string and its ghost.
      int river = 0, ghost = 0, face = 0;
      for (int row = 0; row < ny; ++row)
        if (c.map[row][0] == 'R' || c.map[row][0] == 'r') river = cell_of(row, 0);
      ASSERT_NE(river, 0);
      for (int k = 1; k <= g.NCFACE(river); ++k)
        if (g.CELL2CELL(k, river) > g.NCELLS && g.FNX(k, river) < -0.9f) face = k, ghost = g.CELL2CELL(k, river);
      ASSERT_NE(ghost, 0);
      Q_STR_RECORD& q = FLUX_ALLOC(m.bnd);
      q.NCELLS = 1;
      q.CELLS.allocate(1, river);
      q.FACES.allocate(1, face);
      m.bnd.NBNDSTR = c.outlet ? 2 : 1;
      m.bnd.BND_STR.allocate(m.bnd.NBNDSTR);
      m.bnd.BND_STR(1).ITYPE = 1;
      m.bnd.BND_STR(1).NCELLS = 1;
      m.bnd.BND_STR(1).CELLS = q.CELLS;
      m.bnd.BND_STR(1).FACES = q.FACES;
      if (c.outlet) {
        // The east column holds its level through its east faces.
        BND_STR_RECORD& sea = m.bnd.BND_STR(2);
        sea.ITYPE = 3;
        sea.NCELLS = ny;
        sea.CELLS.allocate(ny, 0);
        sea.FACES.allocate(ny, 0);
        for (int row = 0; row < ny; ++row) {
          const int c = cell_of(row, nx - 1);
          sea.CELLS(row + 1) = c;
          for (int k = 1; k <= g.NCFACE(c); ++k)
            if (g.CELL2CELL(k, c) > g.NCELLS && g.FNX(k, c) > 0.9f) sea.FACES(row + 1) = k;
          ASSERT_NE(sea.FACES(row + 1), 0);
        }
      }
      set_boundaries(m, false);
      auto lay_out = [&] {
        for (int row = 0; row < ny; ++row)
          for (int col = 0; col < nx; ++col) {
            const int i = cell_of(row, col);
            const float eta = -0.001f * static_cast<float>(row + col);
            const char ch = c.map[row][col];
            // A pool or a front stands by the cell west of it, laid out before it.
            const float west = col > 0 ? f.P(cell_of(row, col - 1)) * f.GRAVINV : eta;
            const float level = ch == 'r'   ? eta + 0.2f
                                : ch == ':' ? -0.2f
                                : ch == '.' ? 0.0f
                                : ch == '=' ? west
                                : ch == '^' ? west + 0.002f
                                            : eta;
            const float depth = ch == 'R' || ch == 'r'            ? 0.3f
                                : ch == '~' || ch == '=' || ch == '^' ? 0.1f
                                : ch == ','                         ? 0.07f
                                                                    : 0.5f;
            g.ZB(i) = ch == '.' ? 1.0f : ch == ':' ? -0.2f : level - depth;
            f.P(i) = ch == '=' ? f.P(cell_of(row, col - 1)) : f.GRAV * level;
          }
        // A front took water from the cell west of it over the last step.
        set_face_fluxes(m, 0.0f);
        for (int row = 0; row < ny; ++row)
          for (int col = 1; col < nx; ++col) {
            if (c.map[row][col] != '^') continue;
            const int i = cell_of(row, col), w = cell_of(row, col - 1);
            for (int k = 1; k <= g.NCFACE(w); ++k)
              if (g.CELL2CELL(k, w) == i) {
                f.FLUX(k, w) = 0.01f;
                f.FLUX(g.LLEC2LLEC(k, w), i) = -0.01f;
              }
          }
        g.ZB(ghost) = g.ZB(river);
        f.P(ghost) = f.P(river);
        f.IWET.fill(1);
        f.IWET1.fill(1);
      };
      for (const bool flowing : {true, false}) {
        q.QBND = flowing ? 30.0f : 0.0f;
        lay_out();
        FLOW_WETDRY(m, 0);
        const std::vector<std::string>& expected =
            flowing ? c.expected : mesh && !c.mesh_without.empty() ? c.mesh_without : c.without;
        for (int row = 0; row < ny; ++row) {
          std::string got;
          for (int col = 0; col < nx; ++col) got += f.IWET(cell_of(row, col)) == 1 ? '~' : '.';
          EXPECT_EQ(got, expected[row]) << (flowing ? "river flowing" : "river at rest") << ", row " << row;
        }
      }
    }
  }
}

TEST(WetDry, walls_stay_dry_corners_are_flagged_and_the_dry_only_mode_never_wets) {
  auto mp = cart_grid(scratch_dir("wetdry_walls"), 3, 3, 10.0f);
  Model& m = *mp;
  prepare_flow(m, [](float, float) { return -2.0f; });
  m.flow.PONDING = true;
  m.flow.NARROW_CHANNELS = true;  // a 3 by 3 basin is all narrow strips otherwise
  set_boundaries(m, false);
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const int centre = cell_at(m, 15.0f, 15.0f), corner = cell_at(m, 0.0f, 0.0f), edge = cell_at(m, 15.0f, 0.0f);

  // Deep water everywhere, ghosts included: the ghosts behind the walls are still dry.
  set_level(m, 0.0f);
  FLOW_WETDRY(m, 0);
  ASSERT_EQ(m.bnd.WALL_STR.NCELLS, 12);
  for (int i = g.NCELLS + 1; i <= g.NCELLSD; ++i) EXPECT_EQ(f.IWET(i), 0) << "ghost " << i;
  for (int i = 1; i <= g.NCELLS; ++i) EXPECT_EQ(f.IWET(i), 1);
  EXPECT_EQ(f.ICORNER(corner), 1);
  EXPECT_EQ(f.ICORNER(edge), 0);
  EXPECT_EQ(f.ICORNER(centre), 0);

  // The dry-only mode: a dry cell stays dry however deep, a shallow cell dries.
  f.IWET(centre) = 0;
  f.P(edge) = f.GRAV * (-1.99f);
  FLOW_WETDRY(m, 1);
  EXPECT_EQ(f.IWET(centre), 0);
  EXPECT_EQ(f.IWET(edge), 0);
  EXPECT_FLOAT_EQ(f.H(edge), f.HDRY);
  EXPECT_FLOAT_EQ(f.H(centre), 2.0f);
  FLOW_WETDRY(m, 0);
  EXPECT_EQ(f.IWET(centre), 1);

  // With the centre dry (a mound above the water, which cannot flow onto it) each edge
  // cell beside it has a second dry side.
  f.P(edge) = 0.0f;
  m.geo.ZB(centre) = 0.5f;
  f.P(centre) = f.GRAV * 0.5f;
  FLOW_WETDRY(m, 0);
  EXPECT_EQ(f.IWET(centre), 0);
  EXPECT_EQ(f.ICORNER(edge), 1);
  EXPECT_EQ(f.ICORNER(centre), 0);
}

TEST(WetDry, the_mixing_length_model_gets_the_distance_to_the_new_dry_cells) {
  for (const int model : {4, 5}) {
    auto mp = cart_grid(scratch_dir("wetdry_wall_distance"), 3, 3, 10.0f);
    Model& m = *mp;
    prepare_flow(m, [](float, float) { return -2.0f; });
    m.flow.PONDING = true;
    m.flow.NARROW_CHANNELS = true;
    m.flow.TURB_MODEL = model;
    m.flow.DISWALL.allocate(m.geo.NCELLSD, 1.0e8f);
    set_boundaries(m, false);
    const int centre = cell_at(m, 15.0f, 15.0f), edge = cell_at(m, 15.0f, 0.0f);
    set_level(m, 0.0f);
    m.geo.ZB(centre) = 0.5f;  // a mound above the water
    m.flow.P(centre) = m.flow.GRAV * 0.5f;
    FLOW_WETDRY(m, 0);
    ASSERT_EQ(m.flow.IWET(centre), 0);
    // 10 m between the centres, less half the side of the dry cell; other models keep it.
    EXPECT_FLOAT_EQ(m.flow.DISWALL(edge), model == 4 ? 5.0f : 1.0e8f) << model;
  }
}

TEST(WetDry, the_earlier_form_copies_boundary_flags_and_clears_only_newly_dry_faces) {
  auto mp = cart_grid(scratch_dir("wetdry_earlier"), 3, 3, 10.0f);
  Model& m = *mp;
  prepare_flow(m, [](float, float) { return -2.0f; });
  m.flow.NARROW_CHANNELS = true;
  set_boundaries(m, true);
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const BND_STR_RECORD& sea = m.bnd.BND_STR(1);
  // The first sea cell is deep, the ghost beyond it too shallow on its own; the second
  // sea cell is shallow, its ghost deep. The second sea cell and the two dry cells stand
  // on a shoal at the level of the water around, so no water can flow onto them.
  const int c1 = sea.CELLS(1), c2 = sea.CELLS(2);
  const int g1 = g.CELL2CELL(sea.FACES(1), c1), g2 = g.CELL2CELL(sea.FACES(2), c2);
  const int east = cell_at(m, 25.0f, 15.0f), north_east = cell_at(m, 25.0f, 25.0f);
  int k_dry = 0;  // the face between two cells that were dry and stay dry
  for (int k = 1; k <= g.NCFACE(east); ++k)
    if (g.CELL2CELL(k, east) == north_east) k_dry = k;
  ASSERT_NE(k_dry, 0);
  for (const int c : {c2, east, north_east}) m.geo.ZB(c) = 0.0f;
  for (const bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "earlier form" : "current form");
    set_level(m, 0.0f);
    f.P(g1) = f.GRAV * -1.99f;
    f.P(c2) = f.GRAV * 0.01f;
    for (const int c : {east, north_east}) f.P(c) = f.GRAV * -0.5f;
    f.IWET1.fill(1);
    f.IWET1(east) = f.IWET1(north_east) = 0;
    set_face_fluxes(m, 0.0f);
    f.FLUX(k_dry, east) = 5.0f;
    f.FLUX(g.LLEC2LLEC(k_dry, east), north_east) = -5.0f;
    set_face_fluxes_between(m, c2, 2.0f);
    if (earlier)
      FLOW_WETDRY0(m);
    else
      FLOW_WETDRY(m, 0);
    EXPECT_EQ(f.IWET(c1), 1);
    EXPECT_EQ(f.IWET(c2), 0);
    EXPECT_EQ(f.IWET(g1), earlier ? 1 : 0);
    EXPECT_EQ(f.IWET(g2), earlier ? 0 : 1);
    EXPECT_EQ(f.FLUX(k_dry, east), earlier ? 5.0f : 0.0f);
    for (int k = 1; k <= g.NCFACE(c2); ++k) EXPECT_EQ(f.FLUX(k, c2), 0.0f) << k;  // just dried: cleared
  }
}

// A dry cell wets when water can enter it: a neighbour passing the depth test stands
// more than the drying depth (0.05 m) above the dry cell's surface, its level or, where
// it holds no water, its bed. It wets with the water it holds: its level is not moved,
// but for a level below its bed (no water), which is put on the bed.
TEST(WetDry, a_dry_cell_wets_only_where_water_beside_it_can_flow_in) {
  struct Case {
    const char* what;
    float bed, level;          // of the centre cell (m)
    float around, bed_around;  // level and bed of the cells around it (m)
    int wet;
  };
  const std::vector<Case> cases = {
      {"level 0.5 m above its bed, holding nothing", 0.0f, -0.3f, 0.5f, -2.0f, 1},
      {"the water beside it 0.04 m above its bed", 0.0f, 0.0f, 0.04f, -2.0f, 0},
      {"holding 0.03 m, the water beside it 0.04 m above its level", 0.0f, 0.03f, 0.07f, -2.0f, 0},
      {"holding 0.03 m, the water beside it 0.09 m above its level", 0.0f, 0.03f, 0.12f, -2.0f, 1},
      {"the cells beside it shallower than the drying depth", -0.5f, -0.5f, 0.0f, -0.04f, 0},
  };
  for (const Case& c : cases) {
    auto mp = cart_grid(scratch_dir("wetdry_inflow"), 3, 3, 10.0f);
    Model& m = *mp;
    prepare_flow(m, [&](float, float) { return c.bed_around; });
    m.flow.PONDING = true;
    m.flow.NARROW_CHANNELS = true;
    set_boundaries(m, false);
    const int centre = cell_at(m, 15.0f, 15.0f);
    set_level(m, c.around);
    m.geo.ZB(centre) = c.bed;
    m.flow.P(centre) = m.flow.GRAV * c.level;
    const float before = m.flow.P(centre);
    FLOW_WETDRY(m, 0);
    EXPECT_EQ(m.flow.IWET(centre), c.wet) << c.what;
    EXPECT_EQ(m.flow.P(centre), c.wet == 1 ? std::max(before, m.flow.GRAV * c.bed) : before) << c.what;
  }
}

TEST(WetDry, meshes_keep_their_corner_flags) {
  auto mp = quad_mesh(scratch_dir("wetdry_mesh_corner"), 3, 3, 10.0f);
  Model& m = *mp;
  prepare_flow(m, [](float, float) { return -2.0f; });
  m.flow.PONDING = true;
  set_boundaries(m, false);
  m.flow.ICORNER.fill(7);
  set_level(m, 0.0f);
  FLOW_WETDRY(m, 0);
  for (int i = 1; i <= m.geo.NCELLS; ++i) EXPECT_EQ(m.flow.ICORNER(i), 7);
}

// A cell that has just become wet, in the middle of a 3 by 3 grid, with its four face
// neighbours wet or dry as the case says and every other cell wet for a while.
struct NewlyWetCase {
  const char* name;
  int wet[4];
  float u[4];
  float vis[4];
  float u_expected;
  float vis_expected;
};

TEST(WetDry, newly_wet_cells_start_from_the_mean_of_their_wet_neighbours) {
  const std::vector<NewlyWetCase> cases = {
      {"four wet neighbours", {1, 1, 1, 1}, {1.0f, 1.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 4.0f, 4.0f}, 0.4f, 3.0f},
      {"a dry neighbour holding a velocity does not count",
       {1, 1, 1, 0},
       {1.0f, 1.0f, 0.0f, 7.0f},
       {3.0f, 3.0f, 3.0f, 100.0f},
       2.0f / 3.0f / 1.25f,
       3.0f},
  };
  for (const NewlyWetCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto mp = cart_grid(scratch_dir("wetdry_newly_wet"), 3, 3, 10.0f);
    Model& m = *mp;
    prepare_flow(m, [](float, float) { return -2.0f; });
    m.flow.PONDING = true;
    m.flow.NARROW_CHANNELS = true;
    set_boundaries(m, false);
    FLOW_DEF& f = m.flow;
    const int centre = cell_at(m, 15.0f, 15.0f);
    f.IWET(centre) = 1;
    f.IWET1(centre) = 0;
    f.U(centre) = f.V(centre) = f.VIS(centre) = 0.0f;
    for (int k = 1; k <= 4; ++k) {
      const int j = m.geo.CELL2CELL(k, centre);
      f.IWET(j) = c.wet[k - 1];
      f.IWET1(j) = c.wet[k - 1];
      f.U(j) = c.u[k - 1];
      f.V(j) = -c.u[k - 1];
      f.VIS(j) = c.vis[k - 1];
    }
    FLOW_WETDRY(m, 2);  // flags as they stand
    ASSERT_EQ(f.IWET(centre), 1);
    EXPECT_NEAR(f.U(centre), c.u_expected, 1e-6f);
    EXPECT_NEAR(f.V(centre), -c.u_expected, 1e-6f);
    EXPECT_NEAR(f.VIS(centre), c.vis_expected, 1e-6f);
  }
}

}  // namespace

namespace {

// Everything the wet/dry update writes, for comparing two runs of it.
struct WetDryState {
  std::vector<int> iwet, icorner;
  std::vector<float> u, v, vis, flux, visk;
  bool operator==(const WetDryState&) const = default;
};

WetDryState state_of(const Model& m) {
  const FLOW_DEF& f = m.flow;
  auto cells = [](const auto& a) { return std::vector(a.data(), a.data() + a.size()); };
  return {cells(f.IWET), cells(f.ICORNER), cells(f.U), cells(f.V), cells(f.VIS), cells(f.FLUX), cells(f.VISK)};
}

// A 40 by 30 shore whose bed scatters between 0.3 m below and 0.15 m above the level,
// so that cells dry alone, in strips and in chains that dry one after the other; the
// level then rises 0.1 m and floods part of it again.
WetDryState ragged_shore(int threads, int& dried_deep) {
  const int saved = omp_get_max_threads();
  omp_set_num_threads(threads);
  auto mp = cart_grid(scratch_dir("wetdry_ragged"), 40, 30, 10.0f);
  Model& m = *mp;
  m.tav.TEAM_CELLS = 1;  // every loop on all the threads, however few its cells
  prepare_flow(m, [](float x, float y) {
    const float r = std::sin(x * 12.9898f + y * 78.233f) * 43758.547f;
    return -0.3f + 0.45f * (r - std::floor(r));
  });
  set_boundaries(m, false);
  FLOW_DEF& f = m.flow;
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    f.U(i) = 0.01f * static_cast<float>(i % 17);
    f.V(i) = -0.02f * static_cast<float>(i % 5);
    f.VIS(i) = 0.1f + 0.001f * static_cast<float>(i % 11);
  }
  set_level(m, 0.0f);
  FLOW_WETDRY(m, 0);
  dried_deep = 0;
  for (int i = 1; i <= m.geo.NCELLS; ++i) dried_deep += f.IWET(i) == 0 && f.H(i) >= f.HDRY ? 1 : 0;
  end_step(m);
  set_level(m, 0.1f);
  FLOW_WETDRY(m, 0);
  omp_set_num_threads(saved);
  return state_of(m);
}

}  // namespace

TEST(WetDry, a_ragged_shore_dries_and_floods_alike_on_any_thread_count) {
  int dried_deep = 0;
  const WetDryState one = ragged_shore(1, dried_deep);
  // The strip and isolation rules had cells to remove that were deep enough by depth.
  EXPECT_GT(dried_deep, 20);
  for (int threads : {2, 3, 4}) {
    int deep = 0;
    EXPECT_TRUE(ragged_shore(threads, deep) == one) << threads << " threads";
    EXPECT_EQ(deep, dried_deep) << threads << " threads";
  }
}
