// The outflow limit after the outer iterations: a cell whose faces passed on more water
// than it held takes the shortfall back from the cells it fed, and they from theirs,
// with every face flux, every level and continuity kept together.
//
// The fixtures are small grids whose face fluxes are drawn at random (so that water
// runs in cycles as well as along chains) and whose levels are set from continuity,
//   S_i (P_i - P1_i)/g = -dt sum_k FLUX(k, i),   S_i = w A_i (pores of a mound),
// from a start at or above every bed: the cells that pass on more than they held and
// received end below their beds, as the faces of a step can leave them. The limit must
// leave every cell on or above its bed, continuity as it was, and every flux with its
// own sign and no larger.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "flow/flow_imp.h"
#include "flow/wetdry_grids.h"
#include "model/model.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr float DT = 60.0f;

struct Start {
  std::vector<float> P1, F;  // the start levels, the face fluxes (k, i) in column order
};

// The storage of cell i per unit of its level over the step: w A (pores) / (g dt).
double storage(const Model& m, int i) {
  const float w = m.time.TIME_ORDER != 1 ? m.flow.THETA_NEW : 1.0f;
  const float pore = m.strc.PORECELL.allocated() ? m.strc.PORECELL(i) : 1.0f;
  return static_cast<double>(w) * m.geo.AREAP(i) * pore / (m.flow.GRAV * DT);
}

// In the three-level scheme, the storage of the level change of the step before.
double storage_old(const Model& m, int i) {
  return m.flow.P2.size() >= i ? storage(m, i) * m.flow.THETA_OLD2 / m.flow.THETA_NEW : 0.0;
}

// Continuity residual of cell i (m^3/s): storage of its level change (less, in the
// three-level scheme, the part of the change of the step before) plus its outflow.
double residual(const Model& m, const Start& s, int i) {
  const FLOW_DEF& f = m.flow;
  double out = 0.0;
  for (int k = 1; k <= m.geo.NCFACE(i); ++k) out += f.FLUX(k, i);
  const double old = f.P2.size() >= i ? storage_old(m, i) * (f.P1(i) - f.P2(i)) : 0.0;
  // What the culverts took out of the cell.
  const STRUCT_DEF& st = m.strc;
  for (int c = 1; c <= st.NUMCULVERT; ++c) {
    if (st.IDCULVERT(c, 1) == i) out += st.QCVMOVED(c, 1);
    if (st.IDCULVERT(c, 2) == i) out -= st.QCVMOVED(c, 2);
  }
  return storage(m, i) * (f.P(i) - s.P1[static_cast<std::size_t>(i)]) - old + out;
}

// The size of the terms of cell i's continuity, for its round-off.
double terms(const Model& m, const Start& s, int i) {
  double t = (storage(m, i) + storage_old(m, i)) * (std::fabs(m.flow.P(i)) + 2.0 * std::fabs(s.P1[static_cast<std::size_t>(i)]));
  if (m.flow.P2.size() >= i) t += storage_old(m, i) * std::fabs(m.flow.P2(i));
  for (int k = 1; k <= m.geo.NCFACE(i); ++k) t += std::fabs(s.F[static_cast<std::size_t>((i - 1) * m.geo.NMAXFACES + k - 1)]);
  return t;
}

// Random beds, start depths (a third of the cells empty, the rest a few centimetres to a
// metre) and face fluxes (up to `q`, a share of the faces to the ghosts at the west
// side, the open boundary), in the three-level scheme a level before the start up to 5
// cm higher or lower (no lower than the bed), then the levels of continuity from them.
Start draw(Model& m, unsigned seed, float q) {
  GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  const int nc = g.NCELLS;
  f.FLUX.fill(0.0f);
  for (int i = 1; i <= nc; ++i) {
    g.ZB(i) = -1.0f + 2.0f * u(rng);
    const float depth = u(rng) < 0.33f ? 0.0f : u(rng) < 0.5f ? 0.05f * u(rng) : u(rng);
    f.P1(i) = f.GRAV * (g.ZB(i) + depth);
    f.IWET(i) = 1;
    if (f.P2.size() >= i) {
      f.P2(i) = std::max(f.P1(i) + f.GRAV * 0.05f * (2.0f * u(rng) - 1.0f), f.GRAV * g.ZB(i));
      f.H2(i) = std::max(f.P2(i) * f.GRAVINV - g.ZB(i), f.HMIN);
      f.H1(i) = std::max(f.P1(i) * f.GRAVINV - g.ZB(i), f.HMIN);
    }
  }
  for (int i = 1; i <= nc; ++i)
    for (int n = 1; n <= g.NXYFACE(i); ++n) {
      const int k = g.KXYFACE(n, i), nb = g.CELL2CELL(k, i);
      const bool open = nb > nc && g.FNX(k, i) < -0.9f;
      if (nb > nc && !open) continue;  // a wall
      const float F = q * (2.0f * u(rng) - 1.0f);
      f.FLUX(k, i) = F;
      f.FLUX(g.LLEC2LLEC(k, i), nb) = -F;
    }
  Start s;
  s.P1.assign(static_cast<std::size_t>(g.NCELLSD + 1), 0.0f);
  for (int i = 1; i <= nc; ++i) {
    double out = 0.0;
    for (int k = 1; k <= g.NCFACE(i); ++k) out += f.FLUX(k, i);
    const double old = f.P2.size() >= i ? storage_old(m, i) * (f.P1(i) - f.P2(i)) : 0.0;
    f.P(i) = static_cast<float>(f.P1(i) + (old - out) / storage(m, i));
    f.H(i) = std::max(f.P(i) * f.GRAVINV - g.ZB(i), f.HMIN);
    s.P1[static_cast<std::size_t>(i)] = f.P1(i);
  }
  s.F.assign(f.FLUX.size(), 0.0f);
  for (int i = 1; i <= g.NCELLSD; ++i)
    for (int k = 1; k <= g.NMAXFACES; ++k) s.F[static_cast<std::size_t>((i - 1) * g.NMAXFACES + k - 1)] = f.FLUX(k, i);
  return s;
}

int below_beds(const Model& m) {
  int n = 0;
  for (int i = 1; i <= m.geo.NCELLS; ++i)
    if (m.flow.P(i) < m.flow.GRAV * m.geo.ZB(i)) ++n;
  return n;
}

// Every cell on or above its bed, continuity kept, every flux of its own sign and no
// larger, both entries of each face opposite, and the cells the limit had no cause to
// touch as they were.
void expect_the_water_kept(const Model& m, const Start& s, const std::string& what) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  for (int i = 1; i <= g.NCELLS; ++i) {
    EXPECT_GE(f.P(i), f.GRAV * g.ZB(i)) << what << ", cell " << i;
    EXPECT_LE(std::fabs(residual(m, s, i)), 8.0 * FLT_EPSILON * terms(m, s, i)) << what << ", cell " << i;
    EXPECT_EQ(f.H(i), std::max(f.P(i) * f.GRAVINV - g.ZB(i), f.HMIN)) << what << ", cell " << i;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const float F0 = s.F[static_cast<std::size_t>((i - 1) * g.NMAXFACES + k - 1)], F = f.FLUX(k, i);
      EXPECT_TRUE(F0 > 0.0f ? F >= 0.0f && F <= F0 : F0 < 0.0f ? F <= 0.0f && F >= F0 : F == 0.0f) << what << ", cell " << i << " face " << k << ": "
                                                              << F0 << " became " << F;
      EXPECT_EQ(f.FLUX(g.LLEC2LLEC(k, i), g.CELL2CELL(k, i)), -F) << what << ", cell " << i << " face " << k;
    }
  }
}

std::unique_ptr<Model> grid(const std::string& kind) {
  const fs::path dir = scratch_dir("outflow_limit");
  std::unique_ptr<Model> m = kind == "mesh" ? quad_mesh(dir, 5, 4, 10.0f) : cart_grid(dir, 5, 4, 10.0f);
  prepare_flow(*m, [](float, float) { return 0.0f; });
  set_boundaries(*m, true);
  m->time.STEP_DT = DT;
  m->time.STEP_DT_SP = DT;
  m->time.TIME_ORDER = 1;
  FLOW_LIMIT_SETUP(*m);
  return m;
}

}  // namespace

// Random fluxes on a Cartesian grid and a mesh, in the two-level scheme and in the
// three-level one (the new level weighted 1.5, the old level's change 0.5, so that a
// cell that fell over the last step falls on, and below its bed even without an
// outflow), and in a rubble mound of a third pores over half the cells: each draw
// leaves cells below their beds, some in chains of empty cells and some in cycles, and
// the limit brings every one of them back onto its bed.
TEST(OutflowLimit, cells_that_passed_on_more_than_they_held_take_it_back_down_every_chain_and_cycle) {
  struct Case {
    const char* grid;
    bool three_level, mound;
  };
  for (const Case c : {Case{"cartesian", false, false}, Case{"mesh", false, false}, Case{"cartesian", true, false},
                       Case{"mesh", false, true}}) {
    std::unique_ptr<Model> m = grid(c.grid);
    if (c.three_level) {
      m->time.TIME_ORDER = 2;
      m->flow.THETA_NEW = 1.5f;
      m->flow.THETA_OLD1 = 2.0f;
      m->flow.THETA_OLD2 = 0.5f;
      m->flow.P2.allocate(m->geo.NCELLSD, 0.0f);
      m->flow.H2.allocate(m->geo.NCELLSD, 0.0f);
    }
    if (c.mound) {
      m->strc.PORECELL.allocate(m->geo.NCELLSD, 1.0f);
      for (int i = 1; i <= m->geo.NCELLS; i += 2) m->strc.PORECELL(i) = 0.33f;
    }
    int limited = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
      const std::string what = std::string(c.grid) + (c.three_level ? ", three levels" : "") +
                               (c.mound ? ", a mound" : "") + ", seed " + std::to_string(seed);
      const Start s = draw(*m, seed, 0.02f);
      const int below = below_beds(*m);
      const bool changed = FLOW_OUTFLOW_LIMIT(*m);
      EXPECT_EQ(changed, below > 0) << what;
      if (below > 0) ++limited;
      expect_the_water_kept(*m, s, what);
    }
    EXPECT_GE(limited, 30) << c.grid;  // the draws leave cells below their beds
  }
}

// Three cells of 100 m^2 in a row, the west one on an open boundary, steps of 60 s. The
// middle cell (bed at datum) held 2 m^3 and passed 5 m^3 west and 1 m^3 east, through
// the face or through a culvert: it stands 4 cm below its bed, 4 m^3 short. Its two
// outgoing ways keep the same share of what they passed, 2/6: 5/3 m^3 west and 1/3 m^3
// east (both ends of the culvert). The east cell (bed -1 m, 1 m deep) receives 2/3 m^3
// less and stands 6.7 mm lower; the west cell (bed -2 m, 1 m deep, passing 5 m^3 out
// through the boundary) receives 10/3 m^3 less and stands 33 mm lower, its boundary
// face untouched.
TEST(OutflowLimit, a_cell_short_of_water_cuts_each_outgoing_face_by_one_share_and_lowers_the_cells_it_fed) {
  for (const bool culvert : {false, true}) {
    SCOPED_TRACE(culvert ? "east through a culvert" : "east through the face");
    const fs::path dir = scratch_dir("outflow_limit_row");
    std::unique_ptr<Model> m = cart_grid(dir, 3, 1, 10.0f);
    prepare_flow(*m, [](float x, float) { return x < 10.0f ? -2.0f : x < 20.0f ? 0.0f : -1.0f; });
    set_boundaries(*m, true);
    m->time.STEP_DT = DT;
    m->time.STEP_DT_SP = DT;
    m->time.TIME_ORDER = 1;
    STRUCT_DEF& st = m->strc;
    if (culvert) {
      st.NUMCULVERT = 1;
      st.IDCULVERT.allocate(1, 2, 0);
      st.IDCULVERT(1, 1) = 2;
      st.IDCULVERT(1, 2) = 3;
      st.QCVMOVED.allocate(1, 2, 1.0f / DT);  // out of cell 2, into cell 3
    }
    FLOW_LIMIT_SETUP(*m);
    GEO_DEF& g = m->geo;
    FLOW_DEF& f = m->flow;
    f.FLUX.fill(0.0f);
    // The face of cell i whose normal points along x by fnx.
    const auto face = [&](int i, float fnx) {
      for (int k = 1; k <= g.NCFACE(i); ++k)
        if (std::fabs(g.FNX(k, i) - fnx) < 1e-3f) return k;
      return 0;
    };
    const auto pass = [&](int i, float fnx, float volume) {
      const int k = face(i, fnx);
      f.FLUX(k, i) = volume / DT;
      f.FLUX(g.LLEC2LLEC(k, i), g.CELL2CELL(k, i)) = -volume / DT;
    };
    pass(1, -1.0f, 5.0f);
    pass(2, -1.0f, 5.0f);
    if (!culvert) pass(2, 1.0f, 1.0f);
    Start s;
    s.P1.assign(static_cast<std::size_t>(g.NCELLSD + 1), 0.0f);
    const float start[] = {-1.0f, 0.02f, 0.0f};
    for (int i = 1; i <= 3; ++i) {
      f.IWET(i) = 1;
      f.P1(i) = f.GRAV * start[i - 1];
      s.P1[static_cast<std::size_t>(i)] = f.P1(i);
      f.P(i) = f.P1(i);
      f.P(i) = static_cast<float>(f.P1(i) - residual(*m, s, i) / storage(*m, i));
      f.H(i) = std::max(f.P(i) * f.GRAVINV - g.ZB(i), f.HMIN);
    }
    s.F.assign(f.FLUX.size(), 0.0f);
    for (int i = 1; i <= g.NCELLSD; ++i)
      for (int k = 1; k <= g.NMAXFACES; ++k) s.F[static_cast<std::size_t>((i - 1) * g.NMAXFACES + k - 1)] = f.FLUX(k, i);
    ASSERT_NEAR(f.P(2) / f.GRAV, -0.04, 1e-6);
    const float p1 = f.P(1), p3 = f.P(3);

    ASSERT_TRUE(FLOW_OUTFLOW_LIMIT(*m));
    expect_the_water_kept(*m, s, "three cells in a row");
    EXPECT_NEAR(f.P(2) / f.GRAV, g.ZB(2), 1e-6);
    EXPECT_NEAR(f.FLUX(face(2, -1.0f), 2) * DT, 5.0 / 3.0, 1e-5);
    if (culvert) {
      EXPECT_NEAR(st.QCVMOVED(1, 1) * DT, 1.0 / 3.0, 1e-5);
      EXPECT_NEAR(st.QCVMOVED(1, 2) * DT, 1.0 / 3.0, 1e-5);
    } else {
      EXPECT_NEAR(f.FLUX(face(2, 1.0f), 2) * DT, 1.0 / 3.0, 1e-5);
    }
    EXPECT_NEAR((p3 - f.P(3)) / f.GRAV, 2.0 / 300.0, 1e-6);
    EXPECT_NEAR((p1 - f.P(1)) / f.GRAV, 10.0 / 300.0, 1e-6);
    EXPECT_EQ(f.FLUX(face(1, -1.0f), 1), 5.0f / DT);
  }
}

// A step whose cells all stand on or above their beds is left as it was, to the bit.
TEST(OutflowLimit, a_step_without_a_cell_below_its_bed_changes_nothing) {
  std::unique_ptr<Model> m = grid("cartesian");
  draw(*m, 7, 0.02f);
  // Every level lifted 1 cm above its bed where it stood lower.
  for (int i = 1; i <= m->geo.NCELLS; ++i) m->flow.P(i) = std::max(m->flow.P(i), m->flow.GRAV * (m->geo.ZB(i) + 0.01f));
  const Array1<float> P = m->flow.P;
  const Array2<float> F = m->flow.FLUX;
  EXPECT_FALSE(FLOW_OUTFLOW_LIMIT(*m));
  for (int i = 1; i <= m->geo.NCELLSD; ++i) {
    EXPECT_EQ(m->flow.P(i), P(i)) << i;
    for (int k = 1; k <= m->geo.NMAXFACES; ++k) EXPECT_EQ(m->flow.FLUX(k, i), F(k, i)) << i << " " << k;
  }
}
