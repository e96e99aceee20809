// The profile of one cell: the situation chosen (dry, surf zone with either profile,
// log or power layers outside it, none) and the depth mean it keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/model.h"
#include "quasi3d/q3d_velpro.h"
#include "quasi3d/quasi3d.h"

namespace {

// One wet cell 2 m deep with a current (0.6, -0.2) m/s, bed stress 0.8 Pa, and, from
// run mode 3 up, waves of 1 m along x breaking with dissipation diss.
Model one_cell(int runmode, float diss) {
  Model m;
  Q3D_DEFAULT(m);
  m.tav.noptset = runmode;
  FLOW_DEF& f = m.flow;
  for (Array1<float>* a : {&f.H, &f.U, &f.V, &f.UV, &f.DUX, &f.DUY, &f.DVX, &f.DVY, &f.FC}) a->allocate(1, 0.0f);
  f.IWET.allocate(1, 1);
  f.H(1) = 2.0f;
  f.U(1) = 0.6f;
  f.V(1) = -0.2f;
  f.UV(1) = std::sqrt(0.4f);
  FRIC_DEF& r = m.fric;
  r.BSXY.allocate(1, 0.8f);
  r.BSVEL.allocate(1, std::sqrt(0.8f / 1025.0f));
  r.Z0.allocate(1, 0.001f);
  r.CFRICT.allocate(1, 0.003f);
  r.UELWC.allocate(1, std::sqrt(0.4f));
  if (runmode >= RUNMODE_FLOW_WAVE_INLINE) {
    WAVE_FLOWGRID_DEF& w = m.wavfl;
    for (Array1<float>* a : {&w.WPER, &w.WLEN, &w.WORBREP, &w.WUNITY, &w.SSR}) a->allocate(1, 0.0f);
    w.WHGT.allocate(1, 1.0f);
    w.WUNITX.allocate(1, 1.0f);
    w.WAVEDISS.allocate(1, diss);
    w.WPER(1) = 8.0f;
    w.WLEN(1) = 35.0f;
    m.rol.ROL_EFFCOEF = 0.0f;
  }
  return m;
}

std::vector<float> heights(int n) {
  std::vector<float> z;
  for (int k = 0; k < n; ++k) z.push_back((static_cast<float>(k) + 0.5f) / static_cast<float>(n));
  return z;
}

// Depth mean of a profile at the midpoint heights.
double mean(const std::vector<float>& u) {
  double s = 0.0;
  for (float x : u) s += x;
  return s / static_cast<double>(u.size());
}

struct Profile {
  int code = -1;
  Q3D_PROFILE_PARAMS p;
  std::vector<float> u, v;
};
Profile run(const Model& m, int n) {
  Profile r;
  const std::vector<float> z = heights(n);
  r.u.assign(z.size(), 7.0f);
  r.v.assign(z.size(), 7.0f);
  Q3D_VELPRO(m, 1, z, r.code, r.p, r.u, r.v);
  return r;
}

TEST(Q3dVelpro, EachSituationTakesItsProfileAndKeepsTheDepthMean) {
  struct Case {
    const char* name;
    int runmode;
    float diss;
    int isurf, istream;
    int code;
  };
  const Case cases[] = {
      {"flow alone, log layers", RUNMODE_FLOW_ALONE, 0.0f, 0, 1, 1},
      {"flow alone, power laws", RUNMODE_FLOW_ALONE, 0.0f, 0, 2, 2},
      {"dissipation 0.001 is outside the surf zone", RUNMODE_FLOW_WAVE_INLINE, 0.001f, 0, 1, 1},
      {"surf zone, profile NONE", RUNMODE_FLOW_WAVE_INLINE, 50.0f, 0, 1, 4},
      {"surf zone, LOG", RUNMODE_FLOW_WAVE_INLINE, 50.0f, 2, 1, 4},
      {"surf zone, QUAD", RUNMODE_FLOW_WAVE_INLINE, 50.0f, 1, 1, 3},
      {"no streamwise profile", RUNMODE_FLOW_ALONE, 0.0f, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m = one_cell(c.runmode, c.diss);
    m.q3d.ISURFPRO = c.isurf;
    m.q3d.ISTREAMPRO = c.istream;
    const Profile r = run(m, 20000);
    EXPECT_EQ(r.code, c.code);
    EXPECT_FLOAT_EQ(r.p.du, 0.6f);
    EXPECT_FLOAT_EQ(r.p.dv, -0.2f);
    // The log layers' bed singularity converges as the first height: 1e-3 of the
    // current at 20000 heights.
    EXPECT_NEAR(mean(r.u), 0.6, 1.0e-3);
    EXPECT_NEAR(mean(r.v), -0.2, 1.0e-3);
    EXPECT_EQ(r.p.tx, 0.0f);
    EXPECT_EQ(r.p.curv, 0.0f);
    if (c.code >= 3) { EXPECT_GT(r.p.nu, 0.0f); }
    if (c.code == 1 || c.code == 2) { EXPECT_GT(r.p.zb, 0.0f); }
  }
  // The surf-zone profile NONE is the LOG one.
  Model a = one_cell(RUNMODE_FLOW_WAVE_INLINE, 50.0f), b = one_cell(RUNMODE_FLOW_WAVE_INLINE, 50.0f);
  b.q3d.ISURFPRO = 2;
  EXPECT_EQ(run(a, 7).u, run(b, 7).u);
}

TEST(Q3dVelpro, ADryCellHasNoProfile) {
  Model m = one_cell(RUNMODE_FLOW_ALONE, 0.0f);
  m.flow.IWET(1) = 0;
  const Profile r = run(m, 5);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.u, std::vector<float>(5, 0.0f));
  EXPECT_EQ(r.v, std::vector<float>(5, 0.0f));
  EXPECT_EQ(r.p.du, 0.0f);
  EXPECT_EQ(r.p.nu, 0.0f);
}

}  // namespace
