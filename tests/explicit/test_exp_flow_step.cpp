// The routines of the explicit flow step on small Cartesian fixtures: the outflow rule
// of dry cells, continuity with porous cells, the depth floor and wet flags, the level
// stop, rubble-mound faces, velocity derivatives and the wall distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "explicit/exp_flow_terms.h"
#include "explicit/exp_step.h"
#include "explicit/exp_tables.h"
#include "explicit/exp_test_grids.h"
#include "explicit/tav_flow_exp.h"

namespace fs = std::filesystem;

namespace {

std::unique_ptr<Model> basin(int nx, int ny, float h, float depth) { return exp_cart_basin(nx, ny, h, depth); }

int cell(int nx, int i, int j) { return (j - 1) * nx + i; }

}  // namespace

TEST(ExpFlowStep, flow_leaves_no_dry_cell) {
  // Cells 1 (west) and 2 (east) of a 2 x 1 basin, their face the west face of cell 2.
  struct Case {
    float depth_west, depth_east, q, expected;
  };
  const float hd = 0.05f;
  const Case cases[] = {
      {hd, hd, 0.2f, 0.0f},          {hd, hd, -0.2f, 0.0f},        // both dry: nothing passes
      {hd, 1.0f, 0.2f, 0.0f},        {hd, 1.0f, -0.2f, -0.2f},     // dry west: only inflow
      {1.0f, hd, 0.2f, 0.2f},        {1.0f, hd, -0.2f, 0.0f},      // dry east: only inflow
      {1.0f, 1.0f, -0.2f, -0.2f},    {hd + 1e-4f, 1.0f, 0.2f, 0.2f},  // wet by any margin
  };
  for (const Case& c : cases) {
    auto m = basin(2, 1, 10.0f, 2.0f);
    Model& r = *m;
    r.flow.ETA(1) = r.geo.ZB(1) + c.depth_west;
    r.flow.ETA(2) = r.geo.ZB(2) + c.depth_east;
    r.exp.QXN(2) = c.q;
    r.exp.QXN(3) = 0.7f;  // a discharge stored at a dummy cell is never touched
    UPDATE_WETDRY(r);
    EXPECT_EQ(r.exp.QXN(2), c.expected) << c.depth_west << " " << c.depth_east << " " << c.q;
    EXPECT_EQ(r.exp.QXN(3), 0.7f);
  }
}

TEST(ExpFlowStep, continuity_porous_cells_depth_floor_and_wet_flags) {
  // 0.1 m2/s into a 10 m x 10 m cell through its west face for 1 s: 1 m3 over 100 m2.
  auto m = basin(3, 1, 10.0f, 2.0f);
  Model& r = *m;
  r.exp.QXN(2) = 0.1f;
  UPDATE_WSE(r);
  EXPECT_FLOAT_EQ(r.exp.ETAN(2), 0.01f);
  EXPECT_FLOAT_EQ(r.exp.ETAN(1), -0.01f);
  EXPECT_EQ(r.exp.ETAN(3), 0.0f);
  // The dummy cells take the level of their cell.
  for (int j = 1; j <= r.geo.NCELLSD - r.geo.NCELLS; ++j)
    EXPECT_EQ(r.exp.ETAN(r.geo.NCELLS + j), r.exp.ETAN(r.exp.LINKTODUMMIES(j)));
  // A mound cell of porosity 0.4 holds the same water in 0.4 of the volume.
  r.expstruct.struct_on = r.expstruct.rm_on = true;
  RM_CELL_LIST& rm = r.expstruct.RMS;
  rm.N = 1;
  rm.CELLS.allocate(1, 2);
  rm.POR.allocate(1, 0.4f);
  UPDATE_WSE(r);
  EXPECT_FLOAT_EQ(r.exp.ETAN(2), 0.025f);

  // The floor of 0.1 hdry and the wet flag (dry at hdry exactly).
  // A bed at 0 m, so that level and depth are the same number.
  struct Case {
    float depth_after, level;  // the depth the fluxes leave, the level kept
    int wet;
  };
  const float floor = static_cast<float>(0.1 * 0.05);
  const Case cases[] = {{floor, floor, 0}, {0.004f, floor, 0}, {-0.3f, floor, 0},
                        {0.006f, 0.006f, 0}, {0.05f, 0.05f, 0}, {0.0501f, 0.0501f, 1}};
  for (const Case& c : cases) {
    auto n = basin(2, 1, 10.0f, 1.0f);
    Model& s = *n;
    s.geo.ZB.fill(0.0f);
    s.flow.ETA(1) = s.geo.ZB(1) + c.depth_after;
    UPDATE_WSE(s);
    EXPECT_FLOAT_EQ(s.exp.ETAN(1), c.level) << c.depth_after;
    EXPECT_EQ(s.flow.IWET(1), c.wet) << c.depth_after;
  }
}

TEST(ExpFlowStep, a_level_above_1000_m_or_no_number_stops_before_any_discharge) {
  struct Case {
    int cell;  // 0: an active cell, 1: a dummy cell
    float level;
    bool stops;
  };
  const Case cases[] = {{0, 1000.0f, false},
                        {0, 1000.1f, true},
                        {1, 2000.0f, true},
                        {0, std::numeric_limits<float>::quiet_NaN(), true},
                        {1, std::numeric_limits<float>::infinity(), true}};
  for (const Case& c : cases) {
    auto m = basin(3, 2, 10.0f, 2.0f);
    Model& r = *m;
    const int at = c.cell == 0 ? 2 : r.geo.NCELLS + 1;
    r.flow.ETA(at) = c.level;
    r.exp.QXN(3) = 0.3f;
    CapturedMessages cap;
    bool stopped = false;
    try {
      UPDATE_MOMENTUM(r);
    } catch (const RunStop&) {
      stopped = true;
    }
    EXPECT_EQ(stopped, c.stops) << c.level;
    if (!c.stops) continue;
    EXPECT_NE(cap.screen().find("ERROR: ETA values greater than 100 are evident.  Reduce the timestep"),
              std::string::npos)
        << cap.screen();
    // A cell by its grid id, a dummy by the cell it lies beyond.
    const std::string where = c.cell == 0 ? "  Cell " + std::to_string(r.geo.MAPID(at))
                                          : "  Dummy cell beyond cell " + std::to_string(r.geo.MAPID(r.exp.LINKTODUMMIES(1)));
    EXPECT_NE(cap.screen().find(where + ": water level"), std::string::npos) << cap.screen();
    EXPECT_EQ(r.exp.QXN(3), 0.3f);
  }
}

TEST(ExpFlowStep, a_mound_face_without_resistance_feels_only_the_slope) {
  // Three cells of 10 m, 2 m deep; cell 2 is 0.1 m above cell 1. The mound face is the
  // west face of cell 2, its path L = 10 m: dq/dt = -g H (eta2 - eta1)/L, H the mean depth.
  auto m = basin(3, 1, 10.0f, 2.0f);
  Model& r = *m;
  r.flow.ETA(2) = 0.1f;
  r.expstruct.struct_on = r.expstruct.rm_on = true;
  RM_FACE_LIST& u = r.expstruct.RM_UFACES;
  u.N = 1;
  u.CELLS.allocate(1, 2);
  u.L.allocate(1, 10.0f);
  u.A.allocate(1, 0.0f);
  u.B.allocate(1, 0.0f);
  r.exp.VE.fill(0.0f);
  r.fric.CFRICT.fill(0.01f);  // friction does not act on a mound face
  r.fric.UELWC.fill(1.0f);
  UPDATE_MOMENTUM(r);
  EXPECT_NEAR(r.exp.QXN(2), -9.81 * 2.05 * 0.1 / 10.0, 1e-6);
}

TEST(ExpFlowStep, a_step_without_crests_takes_the_plain_terms_to_the_last_bit) {
  // 12 x 8 cells of 10 m over a rippled bed 4.9 to 5.1 m deep, moving water: no face is
  // a crest, and the step that skips the crest terms gives what the full terms give,
  // with and without advection.
  for (const bool advect : {true, false}) {
    auto m = basin(12, 8, 10.0f, 5.0f);
    Model& r = *m;
    r.exp.adv_on = advect;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int i = 1; i <= r.geo.NCELLSD; ++i) {
      r.geo.ZB(i) = -5.0f + 0.1f * u(rng);
      r.flow.ETA(i) = 0.05f * u(rng);
      r.flow.VIS(i) = 0.5f + 0.4f * u(rng);
      r.fric.CFRICT(i) = 0.003f + 0.002f * u(rng);
      r.fric.UELWC(i) = 0.5f + 0.3f * u(rng);
      r.exp.QX(i) = 0.5f * u(rng);
      r.exp.QY(i) = 0.5f * u(rng);
    }
    UPDATE_UV_FROM_QXQY(r);
    ASSERT_EQ(r.exp.ncrestfaces, 0);
    UPDATE_MOMENTUM(r);
    const std::vector<float> qx(r.exp.QXN.begin(), r.exp.QXN.end()), qy(r.exp.QYN.begin(), r.exp.QYN.end());
    r.exp.ncrestfaces = 1;
    UPDATE_MOMENTUM(r);
    EXPECT_EQ(std::vector<float>(r.exp.QXN.begin(), r.exp.QXN.end()), qx) << advect;
    EXPECT_EQ(std::vector<float>(r.exp.QYN.begin(), r.exp.QYN.end()), qy) << advect;
    // A cell whose bed stands just under the water makes its faces crests, counted.
    r.geo.ZB(cell(12, 6, 4)) = r.flow.ETA(cell(12, 6, 4)) - 0.01f;
    UPDATE_UV_FROM_QXQY(r);
    EXPECT_EQ(r.exp.ncrestfaces, 4) << advect;
  }
}

TEST(ExpFlowStep, the_water_over_a_brink_is_pushed_by_its_whole_depth_and_carried_above_its_film) {
  // Two cells of 10 m, one a brink 1 m above the other, the lower cell's level below the
  // brink (a fall, crest degree 1), at rest and without friction. One step of 1 s: the
  // brink's water above the crest, a, thrusts with its whole weight, g a^2 / 2 over the
  // face, accelerating the unit discharge by g a^2 / (2 dx) off the brink, whatever
  // share of a the film holds (the drying depth of 0.05 m never leaves a cell, but it
  // pushes as any water does); the face's depth is the water above the film, a - 0.05,
  // 0 for a brink at its film. Level with the brink's water, the lower cell stands as
  // deep above the crest and nothing moves.
  struct Case {
    bool brink_west;
    float a;          // the brink's depth
    float low_level;  // the lower cell's level, over its bed at -1 m under the brink's at 0
  };
  const float film = 0.05f;
  const Case cases[] = {{true, 0.08f, -0.5f}, {false, 0.08f, -0.5f}, {true, 0.2f, -0.3f},
                        {false, film, -0.5f}, {true, 0.06f, 0.06f}, {false, 0.07f, 0.07f}};
  for (const Case& c : cases) {
    auto m = basin(2, 1, 10.0f, 1.0f);
    Model& r = *m;
    const int brink = c.brink_west ? 1 : 2;
    for (int i = 1; i <= r.geo.NCELLSD; ++i) {
      r.geo.ZB(i) = -1.0f;
      r.flow.ETA(i) = c.low_level;
    }
    r.geo.ZB(brink) = 0.0f;
    r.flow.ETA(brink) = c.a;
    ASSERT_EQ(r.exp.hdry, film);
    UPDATE_UV_FROM_QXQY(r);
    ASSERT_EQ(r.exp.CRESTX(2), 1.0f) << c.a << " " << c.low_level;
    const FaceWater w = face_water(r.flow.ETA, r.geo.ZB, 2, 1, film);
    EXPECT_NEAR(w.h, std::max(0.0f, c.a - film), 1e-6f) << c.a << " " << c.low_level;
    UPDATE_MOMENTUM(r);
    // Towards the lower cell; nothing off a brink at its film or beside a level surface.
    const bool fall = c.low_level < 0.0f && c.a > film;
    const float off = fall ? 0.5f * r.flow.GRAV * c.a * c.a / 10.0f : 0.0f;
    EXPECT_NEAR(r.exp.QXN(2), c.brink_west ? off : -off, 1e-5f * r.flow.GRAV * c.a * c.a)
        << c.brink_west << " " << c.a << " " << c.low_level;
  }
}

TEST(ExpFlowStep, the_bed_drags_the_return_current_under_the_wave_mass_flux_over_a_crest) {
  // The face of the brink above, the lower cell level with it (no slope), drag
  // coefficient 0.01, no friction speed from the last refresh, the wave mass-flux
  // velocity us = 0.1 m/s towards +x in both cells. At rest the water moves at -us
  // relative to the mass flux: the bed drags it on by cf us^2 against the implicit
  // friction of the step's own speed, so that after a step of 1 s the face carries
  // dt cf us^2 / (1 + dt cf us / h), with h the face's depth over the film. A face that
  // carries the mass flux alone, q = h us, feels no drag and keeps it.
  const float cf = 0.01f, us = 0.1f, a = 0.08f;
  for (const bool carried : {false, true}) {
    auto m = basin(2, 1, 10.0f, 1.0f);
    Model& r = *m;
    for (int i = 1; i <= r.geo.NCELLSD; ++i) {
      r.geo.ZB(i) = -1.0f;
      r.flow.ETA(i) = a;
      r.fric.CFRICT(i) = cf;
    }
    r.geo.ZB(1) = 0.0f;
    r.exp.adv_on = r.exp.mix_on = false;  // the face's own momentum alone
    r.tav.noptset = RUNMODE_FLOW_WAVE_INLINE;
    r.flow.WAVE_MASS_FLUX_ON = true;
    r.flow.US.allocate(r.geo.NCELLSD, us);
    r.flow.VS.allocate(r.geo.NCELLSD, 0.0f);
    const float h = a - r.exp.hdry;
    r.exp.QX(2) = carried ? h * us : 0.0f;
    UPDATE_UV_FROM_QXQY(r);
    ASSERT_EQ(r.exp.CRESTX(2), 1.0f);
    UPDATE_MOMENTUM(r);
    const float expected = carried ? h * us : cf * us * us / (1.0f + cf * us / h);
    EXPECT_NEAR(r.exp.QXN(2), expected, 1e-5f * h * us) << carried;
  }
}

TEST(ExpFlowStep, face_and_cell_velocities_are_those_of_each_face_and_cell_whatever_the_last_step_found) {
  // 40 x 17 cells of 10 m over a rippled bed 5 m deep: the loops run the cells in
  // blocks, the last one short. The steps in turn: deep water throughout, crests over
  // beds raised to just under or above the water (some dry) in every block, crests at
  // other cells, deep water again. Each step's face velocities, crest degrees and count
  // are those of the face rule at every face of the step, the grid's east and north
  // faces included, none left over from the step before; each cell's velocity is the
  // mean discharge of its faces over its depth, 0 in a dry cell.
  const int nx = 40, ny = 17;
  auto m = basin(nx, ny, 10.0f, 5.0f);
  Model& r = *m;
  const GEO_DEF& g = r.geo;
  const EXP_GLOBAL_DEF& e = r.exp;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<float> deep(g.NCELLSD + 1);
  for (int i = 1; i <= g.NCELLSD; ++i) {
    deep[i] = -5.0f + 0.1f * u(rng);
    r.flow.ETA(i) = 0.05f * u(rng);
    r.exp.QX(i) = 0.5f * u(rng);
    r.exp.QY(i) = 0.5f * u(rng);
  }
  const auto beds = [&](unsigned seed) {
    for (int i = 1; i <= g.NCELLSD; ++i) r.geo.ZB(i) = deep[i];
    if (seed == 0) return;
    std::mt19937 pick(seed);
    for (int k = 0; k < 60; ++k) {
      const int c = 1 + static_cast<int>(pick() % g.NCELLS);
      r.geo.ZB(c) = r.flow.ETA(c) - 0.3f + 0.4f * std::uniform_real_distribution<float>(0.0f, 1.0f)(pick);
    }
  };
  for (const unsigned seed : {0u, 3u, 4u, 0u}) {
    beds(seed);
    UPDATE_UV_FROM_QXQY(r);
    int crests = 0;
    const auto face = [&](int i, int slot, const Array1<float>& q, const Array1<float>& vel, const Array1<float>& crest) {
      const int b = g.CELL2CELL(slot, i);
      if (b < 1) return;
      const FaceWater w = face_water(r.flow.ETA, g.ZB, i, b, e.hdry);
      EXPECT_EQ(vel(i), w.h > 0.0f ? q(i) / w.h : 0.0f) << seed << " cell " << i << " slot " << slot;
      EXPECT_EQ(crest(i), w.c) << seed << " cell " << i << " slot " << slot;
      crests += w.c != 0.0f ? 1 : 0;
    };
    for (int i = 1; i <= g.NCELLSD; ++i) {
      face(i, 4, e.QX, e.UE, e.CRESTX);
      face(i, 3, e.QY, e.VE, e.CRESTY);
    }
    EXPECT_EQ(e.ncrestfaces, crests) << seed;
    EXPECT_EQ(crests > 0, seed != 0) << seed;

    EXP_CELL_VELOCITIES(r);
    int dry = 0;
    for (int i = 1; i <= g.NCELLS; ++i) {
      const float h = r.flow.ETA(i) - g.ZB(i);
      dry += h > 0.0f ? 0 : 1;
      const float uc = h > 0.0f ? 0.5f * (e.QX(i) + e.QX(g.CELL2CELL(2, i))) / h : 0.0f;
      const float vc = h > 0.0f ? 0.5f * (e.QY(i) + e.QY(g.CELL2CELL(1, i))) / h : 0.0f;
      EXPECT_EQ(r.flow.U(i), uc) << seed << " cell " << i;
      EXPECT_EQ(r.flow.V(i), vc) << seed << " cell " << i;
      EXPECT_EQ(r.flow.UV(i), std::sqrt(uc * uc + vc * vc)) << seed << " cell " << i;
    }
    EXPECT_EQ(dry > 0, seed != 0) << seed;
  }
}

TEST(ExpFlowStep, derivatives_of_linear_fields_are_exact) {
  // U = 0.01 x - 0.02 y, V = 0.03 x + 0.005 y on a 6 x 5 grid of 20 m cells.
  const int nx = 6, ny = 5;
  auto m = basin(nx, ny, 20.0f, 2.0f);
  Model& r = *m;
  const GEO_DEF& g = r.geo;
  for (int i = 1; i <= g.NCELLSD; ++i) {
    r.flow.U(i) = 0.01f * g.X(i) - 0.02f * g.Y(i);
    r.flow.V(i) = 0.03f * g.X(i) + 0.005f * g.Y(i);
  }
  DERIVATIVEEXP(r);
  for (int j = 2; j < ny; ++j)
    for (int i = 2; i < nx; ++i) {
      const int c = cell(nx, i, j);
      EXPECT_NEAR(r.flow.DUX(c), 0.01f, 1e-6f) << c;
      EXPECT_NEAR(r.flow.DUY(c), -0.02f, 1e-6f) << c;
      EXPECT_NEAR(r.flow.DVX(c), 0.03f, 1e-6f) << c;
      EXPECT_NEAR(r.flow.DVY(c), 0.005f, 1e-6f) << c;
    }
}

TEST(ExpFlowStep, wall_distance_to_the_nearest_dry_cell) {
  // Uniform 10 m grid with one dry cell: 5 m beside it, sqrt(200) - 5 m diagonally.
  const int nx = 5, ny = 5;
  auto m = basin(nx, ny, 10.0f, 2.0f);
  Model& r = *m;
  r.flow.IWET.fill(1);
  r.flow.IWET(cell(nx, 3, 3)) = 0;
  DISWALLEXP(r);
  EXPECT_FLOAT_EQ(r.flow.DISWALL(cell(nx, 4, 3)), 5.0f);
  EXPECT_NEAR(r.flow.DISWALL(cell(nx, 4, 4)), 9.142f, 5e-4f);
  EXPECT_NEAR(r.flow.DISWALL(cell(nx, 1, 1)), std::sqrt(800.0f) - 5.0f, 1e-4f);
  // No dry cell: no wall.
  r.flow.IWET.fill(1);
  DISWALLEXP(r);
  EXPECT_EQ(r.flow.DISWALL(cell(nx, 2, 2)), 1.0e9f);
}

TEST(ExpFlowStep, the_wall_search_equals_comparing_every_pair) {
  // Scattered centres and sizes, some dry: every cell's distance is the minimum over
  // all dry cells but itself.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(0.0f, 500.0f), size(1.0f, 30.0f), coin(0.0f, 1.0f);
  const int nx = 20, ny = 15;
  for (float dry_share : {0.02f, 0.3f, 0.9f}) {
    auto m = basin(nx, ny, 10.0f, 2.0f);
    Model& r = *m;
    GEO_DEF& g = r.geo;
    for (int i = 1; i <= g.NCELLS; ++i) {
      g.X(i) = pos(rng);
      g.Y(i) = i % 7 == 0 ? 900.0f + pos(rng) : pos(rng);
      g.DX(i) = size(rng);
      g.DY(i) = size(rng);
      r.flow.IWET(i) = coin(rng) < dry_share ? 0 : 1;
    }
    DISWALLEXP(r);
    for (int i = 1; i <= g.NCELLS; ++i) {
      float best = 1.0e9f;
      for (int j = 1; j <= g.NCELLS; ++j) {
        if (j == i || r.flow.IWET(j) != 0) continue;
        const float dx = g.X(i) - g.X(j), dy = g.Y(i) - g.Y(j);
        best = std::min(best, std::sqrt(dx * dx + dy * dy) - 0.5f * std::min(g.DX(j), g.DY(j)));
      }
      ASSERT_EQ(r.flow.DISWALL(i), best) << "cell " << i << ", dry share " << dry_share;
    }
  }
}
