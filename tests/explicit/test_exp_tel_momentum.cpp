// The momentum step of telescoping grids on a small fixture with a 2:1 size change: 5 x 3
// cells of 20 m whose centre cell is split into four of 10 m, so that the grid has
// faces whose larger cell is on either side, cells with two faces on their far side,
// and faces that are the second of their larger cell's two.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "explicit/exp_flow_arrays.h"
#include "explicit/exp_step.h"
#include "explicit/exp_tel_faces.h"
#include "explicit/exp_test_grids.h"
#include "explicit/tav_flow_exp.h"

namespace {

// The fixture, set up for the step: flat bed at -2 m, still water at 0.5 m, no flow,
// friction or forcing, DT 1 s, both switches on.
std::unique_ptr<Model> patch() {
  const std::string text =
      tel_text_of("2:1 patch", patch_leaves(5, 3, 2, 3, 1, 2), 10, 6, 10.0f, [](std::size_t) { return 2.0f; });
  TelRun r = tel_run(text);
  EXPECT_FALSE(r.stopped) << r.screen;
  Model& m = *r.m;
  const int nd = m.geo.NCELLSD;
  m.exp.dtexp = 1.0f;
  m.exp.iadv = m.exp.imix = 1;
  for (Array1<float>* a : {&m.flow.U, &m.flow.V, &m.flow.UV, &m.flow.VIS}) a->allocate(nd, 0.0f);
  m.fric.CFRICT.allocate(nd, 0.0f);
  m.fric.UELWC.allocate(nd, 0.0f);
  for (int i = 1; i <= nd; ++i) m.flow.ETA(i) = 0.5f;
  return std::move(r.m);
}

void advection(Model& m) {
  UPDATE_ADVECTION_TEL(m);
  UPDATE_ADVECTION_TEL_REG(m);
}
void momentum(Model& m) {
  UPDATE_MOMENTUM_TEL(m);
  UPDATE_MOMENTUM_TEL_REG(m);
}

// A moving state: random levels, beds, discharges, velocities, viscosity and friction.
void stir(Model& m, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  const int nd = m.geo.NCELLSD;
  for (int i = 1; i <= nd; ++i) {
    m.geo.ZB(i) = -2.0f + 0.5f * u(rng);
    m.flow.ETA(i) = 0.1f * u(rng);
    m.flow.VIS(i) = 0.5f + 0.4f * u(rng);
    m.fric.CFRICT(i) = 0.003f + 0.002f * u(rng);
    m.fric.UELWC(i) = 0.5f + 0.3f * u(rng);
  }
  for (bool x : {true, false}) {
    TelFaceArrays a = tel_faces(m.exptel, x);
    for (int f = 1; f <= a.n; ++f) {
      a.Q(f) = 0.5f * u(rng);
      a.VEL(f) = 0.3f * u(rng);
    }
  }
}

// Every x-face and y-face f with p(a, f).
void each_face(Model& m, const std::function<void(TelFaceArrays&, int)>& p) {
  for (bool x : {true, false}) {
    TelFaceArrays a = tel_faces(m.exptel, x);
    for (int f = 1; f <= a.n; ++f) p(a, f);
  }
}

}  // namespace

TEST(ExpTelMomentum, still_water_across_a_size_change_does_not_move) {
  // The interpolated level of the larger cell is that of the surface, as the weights
  // on its side sum to 1: no slope over any bed, whatever the friction.
  auto m = patch();
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> z(-4.0f, -0.5f);
  for (int i = 1; i <= m->geo.NCELLSD; ++i) m->geo.ZB(i) = z(rng);
  m->fric.CFRICT.fill(0.003f);
  m->fric.UELWC.fill(0.4f);
  m->flow.VIS.fill(0.3f);
  each_face(*m, [](TelFaceArrays& a, int f) { a.QN(f) = 9.0f; });
  ASSERT_GT(m->exptel.ntbxfaces, 0);
  advection(*m);
  momentum(*m);
  each_face(*m, [](TelFaceArrays& a, int f) {
    EXPECT_EQ(a.QN(f), a.WALL(f) ? 9.0f : 0.0f) << (a.x ? "x" : "y") << "-face " << f;
  });
}

TEST(ExpTelMomentum, a_regular_face_taken_as_a_transition_face_keeps_its_value) {
  auto m = patch();
  stir(*m, 5);
  advection(*m);
  momentum(*m);
  EXP_TELESCOPING& t = m->exptel;
  // Every regular x-face in turn moved to the transition list, with side 1.
  const Array1<int> reg = t.REGXFACES, tb = t.TBXFACES, side = t.XFACE_SIDE;
  const int nreg = t.nregxfaces, ntb = t.ntbxfaces;
  int tried = 0, equal_lengths = 0;
  for (int k = 1; k <= nreg; ++k) {
    const int f = reg(k);
    if (t.XFACE_WALL(f)) continue;
    const float qn = t.XFACE_QN(f), fi = t.XFACE_ADVDIF_I(1, f), fc = t.XFACE_ADVDIF_C(f);
    t.TBXFACES.allocate(ntb + 1, 0);
    t.XFACE_SIDE.allocate(ntb + 1, 1);
    for (int j = 1; j <= ntb; ++j) {
      t.TBXFACES(j) = tb(j);
      t.XFACE_SIDE(j) = side(j);
    }
    t.TBXFACES(ntb + 1) = f;
    t.ntbxfaces = ntb + 1;
    t.nregxfaces = 0;
    t.XFACE_QN(f) = 7.0f;
    EXP_TEL_FACE_RECORDS(*m);
    UPDATE_MOMENTUM_TEL(*m);
    EXPECT_EQ(t.XFACE_QN(f), qn) << "x-face " << f;
    // The fluxes: the corner discharge is length-weighted there, the same mean where the
    // two faces across the corner have one length, up to rounding.
    UPDATE_ADVECTION_TEL(*m);
    EXPECT_EQ(t.XFACE_ADVDIF_I(1, f), fi) << "x-face " << f;
    if (t.YFACE_LENGTH(t.XFACE_CADVF(1, f)) == t.YFACE_LENGTH(t.XFACE_CADVF(2, f))) {
      EXPECT_NEAR(t.XFACE_ADVDIF_C(f), fc, 1e-6f * std::fabs(fc) + 1e-12f) << "x-face " << f;
      ++equal_lengths;
    }
    t.TBXFACES = tb;
    t.XFACE_SIDE = side;
    t.ntbxfaces = ntb;
    t.nregxfaces = nreg;
    EXP_TEL_FACE_RECORDS(*m);
    advection(*m);
    ++tried;
  }
  EXPECT_GT(tried, 3);
  EXPECT_GT(equal_lengths, 3);
}

TEST(ExpTelMomentum, own_and_far_side_fluxes_are_averaged_or_picked) {
  // Still water, no friction: the new discharge is -DT (AI + AC) from the fluxes set
  // here, AI from the mean of the own cell's two paths where its far side has two faces,
  // from the mean of the two faces of the cell behind where it has two, and else from
  // the path (side) of this face at the face behind; AC from the mean of the two corner
  // fluxes across the negative end.
  auto m = patch();
  each_face(*m, [](TelFaceArrays& a, int f) {
    a.ADVDIF_I(1, f) = 0.01f * static_cast<float>(f) * (a.x ? 1.0f : -1.5f);
    a.ADVDIF_I(2, f) = -0.003f * static_cast<float>(f * f);
    a.ADVDIF_C(f) = 0.002f * static_cast<float>(f) - 0.01f;
  });
  UPDATE_MOMENTUM_TEL(*m);
  int own = 0, far2 = 0, side2 = 0;
  for (bool x : {true, false}) {
    TelFaceArrays a = tel_faces(m->exptel, x);
    const Array1<float>& size = x ? m->geo.DX : m->geo.DY;
    for (int k = 1; k <= a.ntb; ++k) {
      const int f = a.TB(k);
      if (a.WALL(f)) continue;
      const int n2 = a.ADVF(2, f), n3 = a.ADVF(3, f), n4 = a.ADVF(4, f);
      const double fown = n2 > 0 ? 0.5 * (a.ADVDIF_I(1, f) + a.ADVDIF_I(2, f)) : a.ADVDIF_I(1, f);
      const double ffar = n4 > 0 ? 0.5 * (a.ADVDIF_I(1, n3) + a.ADVDIF_I(1, n4)) : a.ADVDIF_I(a.SIDE(k), n3);
      const double dxf = 0.5 * (size(a.CELLS(1, f)) + size(a.CELLS(2, f)));
      const double ac = (a.ADVDIF_C(f) - 0.5 * (a.ADVDIF_C(a.CADVF(4, f)) + a.ADVDIF_C(a.CADVF(6, f)))) / a.LENGTH(f);
      const double expected = -((fown - ffar) / dxf + ac);
      EXPECT_NEAR(a.QN(f), expected, 1e-6 * std::fabs(expected) + 1e-9) << (x ? "x" : "y") << "-face " << f;
      own += n2 > 0;
      far2 += n4 > 0;
      side2 += n4 <= 0 && a.SIDE(k) == 2;
    }
  }
  // The fixture has every kind.
  EXPECT_GT(own, 0);
  EXPECT_GT(far2, 0);
  EXPECT_GT(side2, 0);
}

TEST(ExpTelMomentum, fluxes_follow_the_switches_and_uniform_flow) {
  struct Case {
    const char* what;
    int iadv, imix;
    bool uniform;
  };
  const Case cases[] = {{"both off", 0, 0, false}, {"both on", 1, 1, false}, {"uniform flow", 1, 1, true}};
  for (const Case& c : cases) {
    auto m = patch();
    stir(*m, 9);
    m->exp.iadv = c.iadv;
    m->exp.imix = c.imix;
    const float q = 0.4f, u = 0.2f;
    each_face(*m, [&](TelFaceArrays& a, int f) {
      if (c.uniform) {
        a.Q(f) = a.x ? q : 0.0f;
        a.VEL(f) = a.x ? u : 0.0f;
      }
      a.ADVDIF_I(1, f) = a.ADVDIF_I(2, f) = a.ADVDIF_C(f) = 5.0f;
    });
    advection(*m);
    int nonzero = 0, second = 0;
    each_face(*m, [&](TelFaceArrays& a, int f) {
      const bool centre = a.ADVF(1, f) >= 1, two = a.ADVF(2, f) >= 1;
      if (!centre) {
        EXPECT_EQ(a.ADVDIF_I(1, f), 5.0f) << c.what << " face " << f << " keeps its entries";
      } else if (c.iadv == 0 && c.imix == 0) {
        EXPECT_EQ(a.ADVDIF_I(1, f), 0.0f) << c.what;
        EXPECT_EQ(a.ADVDIF_I(2, f), 0.0f) << c.what;
      } else if (c.uniform) {
        // Uniform flow: the advective flux q u, no diffusion; nothing across.
        const float qu = a.x ? q * u : 0.0f;
        EXPECT_EQ(a.ADVDIF_I(1, f), qu) << c.what << " face " << f;
        EXPECT_EQ(a.ADVDIF_I(2, f), two ? qu : 0.0f) << c.what << " face " << f;
      } else {
        nonzero += a.ADVDIF_I(1, f) != 0.0f;
        second += two && a.ADVDIF_I(2, f) != 0.0f;
        if (!two) {
          EXPECT_EQ(a.ADVDIF_I(2, f), 0.0f) << c.what << " face " << f << ": no second path";
        }
      }
      if (a.WALL(f)) {
        EXPECT_EQ(a.ADVDIF_C(f), 5.0f) << c.what << " wall face " << f << " keeps its corner flux";
      } else if (c.uniform || (c.iadv == 0 && c.imix == 0)) {
        EXPECT_EQ(a.ADVDIF_C(f), 0.0f) << c.what << " face " << f;
      }
    });
    if (c.iadv == 1 && !c.uniform) {
      EXPECT_GT(nonzero, 10) << c.what;
      EXPECT_GT(second, 0) << c.what;
    }
    // The null face stays the zero face.
    for (bool x : {true, false}) {
      TelFaceArrays a = tel_faces(m->exptel, x);
      EXPECT_EQ(a.ADVDIF_I(1, 0), 0.0f);
      EXPECT_EQ(a.ADVDIF_I(2, 0), 0.0f);
      EXPECT_EQ(a.ADVDIF_C(0), 0.0f);
    }
  }
}

TEST(ExpTelMomentum, a_face_without_water_carries_nothing) {
  auto m = patch();
  stir(*m, 11);
  // The whole fixture emptied to a bed at 0.5 m above the water: every face's mean
  // depth is below 0.
  for (int i = 1; i <= m->geo.NCELLSD; ++i) m->geo.ZB(i) = 1.0f;
  advection(*m);
  momentum(*m);
  each_face(*m, [](TelFaceArrays& a, int f) {
    if (!a.WALL(f)) {
      EXPECT_EQ(a.QN(f), 0.0f) << (a.x ? "x" : "y") << "-face " << f;
    }
  });
}

TEST(ExpTelMomentum, the_larger_cells_level_is_interpolated_to_the_smaller_cells_side) {
  // A surface tilted across the faces only: x-faces see a level rising to the north,
  // y-faces one rising to the east. Across a size change the smaller cell's centre lies
  // off the larger cell's by a quarter of its size; the larger cell's level taken 0.75
  // of its own and 0.25 of its neighbour's on that side (as large as it, or the mean of
  // two halves) is the level beside the smaller cell, so such a face does not move. The
  // larger cell's own level would drive it by the tilt over a quarter cell.
  for (bool x : {true, false}) {
    auto m = patch();
    const GEO_DEF& g = m->geo;
    for (int i = 1; i <= g.NCELLS; ++i) m->flow.ETA(i) = 0.01f * (x ? g.Y(i) : g.X(i));
    EXP_MIRROR_DUMMY_LEVELS(*m);
    momentum(*m);
    TelFaceArrays a = tel_faces(m->exptel, x);
    int interpolated[2] = {0, 0};  // by the side of the larger cell
    for (int k = 1; k <= a.ntb; ++k) {
      const int f = a.TB(k);
      if (a.WALL(f) || a.GCOEF(3, f) == 0.0f) continue;
      EXPECT_NEAR(a.QN(f), 0.0f, 1e-5f) << (x ? "x" : "y") << "-face " << f;
      ++interpolated[a.BASIC_ORIENTATION(f) ? 1 : 0];
    }
    EXPECT_GT(interpolated[0], 0) << (x ? "x" : "y") << "-faces whose own cell is the larger";
    EXPECT_GT(interpolated[1], 0) << (x ? "x" : "y") << "-faces whose second cell is the larger";
  }
}

TEST(ExpTelMomentum, wave_and_wind_forcing_drive_their_own_direction) {
  // Still water without friction: one step of the forcing alone, q = DT F, with the
  // waves along x and the wind along y, on both kinds of face.
  auto m = patch();
  m->exp.dtexp = 2.0f;
  m->wavfl.WAVESTRX.fill(0.003f);
  m->met.TAUWINDY.fill(-0.0005f);
  momentum(*m);
  int faces[2] = {0, 0};
  each_face(*m, [&](TelFaceArrays& a, int f) {
    if (a.WALL(f)) return;
    EXPECT_FLOAT_EQ(a.QN(f), a.x ? 2.0f * 0.003f : 2.0f * -0.0005f) << (a.x ? "x" : "y") << "-face " << f;
    ++faces[a.x ? 0 : 1];
  });
  EXPECT_GT(faces[0], 0);
  EXPECT_GT(faces[1], 0);
}

TEST(ExpTelMomentum, a_step_without_crests_takes_the_plain_terms_to_the_last_bit) {
  // A moving state over beds 1.5 to 2.5 m below water about 2 m deep: no face is a
  // crest, and the step that skips the crest terms gives what the full terms give.
  auto m = patch();
  stir(*m, 21);
  UPDATE_UV_FROM_QXQY_TEL(*m);
  ASSERT_EQ(m->exp.ncrestfaces, 0);
  const auto state = [](Model& r) {
    std::vector<float> v;
    each_face(r, [&](TelFaceArrays& a, int f) {
      for (float x : {a.QN(f), a.ADVDIF_I(1, f), a.ADVDIF_I(2, f), a.ADVDIF_C(f)}) v.push_back(x);
    });
    return v;
  };
  advection(*m);
  momentum(*m);
  const std::vector<float> plain = state(*m);
  m->exp.ncrestfaces = 1;
  advection(*m);
  momentum(*m);
  EXPECT_EQ(state(*m), plain);
  // A cell whose bed stands just under the water makes its faces crests, counted.
  m->geo.ZB(1) = m->flow.ETA(1) - 0.01f;
  UPDATE_UV_FROM_QXQY_TEL(*m);
  EXPECT_GT(m->exp.ncrestfaces, 0);
}
