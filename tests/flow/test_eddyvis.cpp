// Horizontal eddy viscosity: every model on a uniform shear flow against its closed
// form, the cap, the wave terms, the wall and corner passes beside dry cells, the face
// values, the same values on any number of threads, and the wall distance.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <vector>

#include "flow/flow_eddyvis.h"
#include "friction/fric_fixtures.h"

namespace {

constexpr float H = 2.0f, USTAR = 0.05f, CF = 0.003f, SPEED = 1.0f;

// A 5 x 5 grid of 10 m cells in 2 m of water, a current of 1 m/s with shear du/dy =
// `shear`, bed shear velocity 0.05 m/s and drag 0.003 everywhere.
std::unique_ptr<Model> shear_flow(const std::filesystem::path& dir, int model, float shear) {
  auto m = fric_test::flow_grid(dir, 5, 5, H);
  Model& md = *m;
  INTERP_INIT(md);
  const int n = md.geo.NCELLSD;
  FLOW_DEF& f = md.flow;
  f.TURB_MODEL = model;
  f.SUBGRID_LM2 = f.EDDY_VIS_HORIZ * f.EDDY_VIS_HORIZ * 100.0f;  // ch^2 times the cell area
  f.SUBGRID_LM4 = f.SUBGRID_LM2 * f.SUBGRID_LM2;
  f.DUY.fill(shear);
  f.UV.fill(SPEED);
  f.DISWALL.allocate(n, 1.0e6f);
  md.fric.CFRICT.allocate(n, CF);
  md.fric.BSVEL.allocate(n, USTAR);
  return m;
}

// Cell across face `dir` (1 north, 2 east, 3 south, 4 west) of cell i.
int across(const GEO_DEF& g, int i, int dir) {
  for (int k = 1; k <= g.NCFACE(i); ++k)
    if (g.IDIRFACE(k, i) == dir) return g.CELL2CELL(k, i);
  return 0;
}

}  // namespace

TEST(EddyViscosity, every_model_matches_its_closed_form_on_a_uniform_shear_flow) {
  const float nu0 = 1.0e-6f, cb = 0.0667f, ch = 0.2f, lm2 = ch * ch * 100.0f;
  const float B = cb * USTAR * H;
  auto mixing = [&](float lm, float S) { return nu0 + std::sqrt(std::pow(lm, 4.0f) * S * S + B * B); };
  struct Case {
    int model;
    float shear, diswall, expected;
  } cases[] = {
      {0, 0.05f, 1e6f, nu0},
      {1, 0.05f, 1e6f, nu0 + cb * CF * SPEED * H},
      {2, 0.05f, 1e6f, nu0 + B},
      {3, 0.05f, 1e6f, nu0 + std::sqrt(lm2 * lm2 * 0.05f * 0.05f + B * B)},
      {4, 0.05f, 1e6f, mixing(0.41f * ch * H, 0.05f)},  // far from walls: lm = 0.41 ch h
      {4, 0.05f, 0.1f, mixing(0.41f * 0.1f, 0.05f)},    // close to a wall: lm = 0.41 d
      {5, 0.05f, 1e6f, nu0 + B + lm2 * 0.05f},
      {5, 10.0f, 1e6f, 20.0f},  // capped at the maximum
  };
  CapturedMessages cap;
  for (const Case& c : cases) {
    auto m = shear_flow(cap.dir(), c.model, c.shear);
    m->flow.DISWALL.fill(c.diswall);
    FLOW_EDDYVIS(*m);
    const GEO_DEF& g = m->geo;
    for (int i = 1; i <= g.NCELLS; ++i) {
      ASSERT_NEAR(m->flow.VIS(i), c.expected, 1e-5f * c.expected) << "model " << c.model << " cell " << i;
      for (int k = 1; k <= g.NCFACE(i); ++k) {
        // Faces between wet cells carry the cell value, wall faces nothing.
        const float face = g.CELL2CELL(k, i) > g.NCELLS ? 0.0f : c.expected;
        ASSERT_NEAR(m->flow.VISK(k, i), face, 1e-5f * c.expected) << "model " << c.model << " cell " << i;
      }
    }
  }
}

TEST(EddyViscosity, wave_terms_only_in_runs_with_waves) {
  CapturedMessages cap;
  auto m = shear_flow(cap.dir(), 2, 0.0f);
  WAVE_FLOWGRID_DEF& w = m->wavfl;
  for (Array1<float>* a : {&w.WHGT, &w.WORB, &w.WAVEDISS}) a->allocate(m->geo.NCELLSD, 0.0f);
  w.WHGT.fill(1.0f);
  w.WORB.fill(0.3f);
  w.WAVEDISS(13) = 50.0f;
  const float base = 1.0e-6f + 0.0667f * USTAR * H;
  FLOW_EDDYVIS(*m);  // flow-only run: the wave fields are ignored
  EXPECT_NEAR(m->flow.VIS(7), base, 1e-7f);
  m->tav.noptset = RUNMODE_FLOW_WAVE_INLINE;
  FLOW_EDDYVIS(*m);
  // Orbital term 0.5 Hs Uw; breaking term 0.1 h (D/rho)^(1/3), D floored at 1e-15.
  EXPECT_NEAR(m->flow.VIS(7), base + 0.5f * 0.3f + 0.1f * H * std::cbrt(1e-15f / 1025.0f), 1e-6f);
  EXPECT_NEAR(m->flow.VIS(13), base + 0.15f + 0.1f * H * std::cbrt(50.0f / 1025.0f), 1e-3f);
}

TEST(EddyViscosity, a_cell_beside_a_dry_cell_takes_the_value_across_from_it) {
  // Model 5 on a shear that grows from cell to cell, so every cell has its own value.
  CapturedMessages cap;
  auto m = shear_flow(cap.dir(), 5, 0.0f);
  const GEO_DEF& g = m->geo;
  FLOW_DEF& f = m->flow;
  for (int i = 1; i <= g.NCELLS; ++i) f.DUY(i) = 0.01f * static_cast<float>(i);
  const int c = 13, north = across(g, c, 1), south = across(g, c, 3);
  ASSERT_GT(north, 0);
  ASSERT_GT(south, 0);
  f.IWET(north) = 0;
  FLOW_EDDYVIS(*m);
  const float vis_south = 1.0e-6f + 0.0667f * USTAR * H + f.SUBGRID_LM2 * 0.01f * static_cast<float>(south);
  EXPECT_NEAR(f.VIS(south), vis_south, 1e-5f);  // an interior cell keeps its model value
  EXPECT_NEAR(f.VIS(c), vis_south, 1e-5f);
  for (int k = 1; k <= g.NCFACE(c); ++k)
    if (g.CELL2CELL(k, c) == north) {
      EXPECT_EQ(f.VISK(k, c), 0.0f);
      EXPECT_EQ(f.VISK(g.LLEC2LLEC(k, c), north), 0.0f);
    }
}

TEST(EddyViscosity, a_channel_one_cell_wide_keeps_its_model_values) {
  // Walls on both sides of every cell: no interior value to borrow, and nothing below nu0.
  CapturedMessages cap;
  auto m = fric_test::flow_grid(cap.dir(), 5, 1, H);
  INTERP_INIT(*m);
  FLOW_DEF& f = m->flow;
  f.TURB_MODEL = 2;
  m->fric.CFRICT.allocate(m->geo.NCELLSD, CF);
  m->fric.BSVEL.allocate(m->geo.NCELLSD, USTAR);
  for (int i = 1; i <= m->geo.NCELLS; ++i) m->fric.BSVEL(i) = USTAR * static_cast<float>(i);
  f.VIS.fill(-7.0f);  // whatever an earlier call left in the ghost cells
  FLOW_EDDYVIS(*m);
  auto model = [&](int i) { return 1.0e-6f + 0.0667f * USTAR * static_cast<float>(i) * H; };
  for (int i = 2; i <= 4; ++i) EXPECT_NEAR(f.VIS(i), model(i), 1e-6f) << i;
  // The end cells have a wall across from an inner cell too, and take that cell's value.
  EXPECT_NEAR(f.VIS(1), model(2), 1e-6f);
  EXPECT_NEAR(f.VIS(5), model(4), 1e-6f);
}

TEST(EddyViscosity, a_corner_cell_among_dry_cells_gets_the_background_value) {
  CapturedMessages cap;
  auto m = shear_flow(cap.dir(), 5, 0.05f);
  FLOW_DEF& f = m->flow;
  f.EDDY_VIS_CONST = 0.01f;
  for (int dir = 1; dir <= 4; ++dir) f.IWET(across(m->geo, 13, dir)) = 0;
  f.ICORNER(13) = 1;
  FLOW_EDDYVIS(*m);
  EXPECT_FLOAT_EQ(f.VIS(13), 0.01f);
  for (int k = 1; k <= m->geo.NCFACE(13); ++k) EXPECT_EQ(f.VISK(k, 13), 0.0f);
}

TEST(EddyViscosity, wall_and_corner_passes_give_the_same_values_on_any_thread_count) {
  // A 12 x 10 grid with a quarter of its cells dry at scattered places: wall cells next
  // to each other read the values set before them in the ordered pass.
  auto run = [](int threads) {
    const int saved = omp_get_max_threads();
    omp_set_num_threads(threads);
    CapturedMessages cap;
    auto m = fric_test::flow_grid(cap.dir(), 12, 10, H);
    m->tav.TEAM_CELLS = 1;  // every loop on all the threads, however few its cells
    INTERP_INIT(*m);
    const GEO_DEF& g = m->geo;
    FLOW_DEF& f = m->flow;
    f.TURB_MODEL = 5;
    f.SUBGRID_LM2 = 1.0f;
    m->fric.CFRICT.allocate(g.NCELLSD, CF);
    m->fric.BSVEL.allocate(g.NCELLSD, USTAR);
    for (int i = 1; i <= g.NCELLS; ++i) {
      f.DUY(i) = 0.003f * static_cast<float>(i % 13);
      if ((i * 7) % 4 == 0 && i % 3 != 0) f.IWET(i) = 0;
    }
    for (int i = 1; i <= g.NCELLS; ++i) {
      int dry = 0;
      for (int k = 1; k <= g.NCFACE(i); ++k) dry += f.IWET(g.CELL2CELL(k, i)) == 0 ? 1 : 0;
      f.ICORNER(i) = f.IWET(i) == 1 && dry >= 2 ? 1 : 0;
    }
    FLOW_EDDYVIS(*m);
    omp_set_num_threads(saved);
    std::vector<float> out(f.VIS.data(), f.VIS.data() + f.VIS.size());
    out.insert(out.end(), f.VISK.data(), f.VISK.data() + f.VISK.size());
    return out;
  };
  const std::vector<float> one = run(1);
  for (int threads : {2, 3, 4}) EXPECT_TRUE(run(threads) == one) << threads << " threads";
}

TEST(EddyViscosity, wall_distance_to_the_nearest_dry_cell_is_never_negative) {
  CapturedMessages cap;
  auto m = shear_flow(cap.dir(), 4, 0.0f);
  GEO_DEF& g = m->geo;
  FLOW_DEF& f = m->flow;
  f.IWET.fill(1);  // ghosts too: nothing dry
  Array1<float> d(g.NCELLSD, -1.0f);
  DISTANCE2WALL(*m, d);
  for (int i = 1; i <= g.NCELLS; ++i) EXPECT_EQ(d(i), 1.0e6f) << i;
  // One dry cell east of cell 13: 10 m centre to centre, less half its 10 m side.
  const int east = across(g, 13, 2);
  f.IWET(east) = 0;
  DISTANCE2WALL(*m, d);
  EXPECT_NEAR(d(13), 5.0f, 1e-5f);
  EXPECT_NEAR(d(across(g, 13, 4)), 15.0f, 1e-5f);
  // A dry cell larger than its distance (irregular meshes) gives zero, not a negative length.
  g.AREAP(east) = 1.0e4f;
  DISTANCE2WALL(*m, d);
  EXPECT_EQ(d(13), 0.0f);
  EXPECT_EQ(d(east), 1.0e6f);  // the dry cell itself: no other dry cell
}
