// Cell-by-cell quasi-3D quantities against the profile each cell reports: the momentum
// dispersion is h times the depth integral of the profile's squared deviations, the
// surface velocity its value at the surface, the weighted velocity its integral against
// the wave orbital motion, and the sediment flux its integral against the
// concentration profile.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow/flow_test_support.h"
#include "main/timing.h"
#include "model/model.h"
#include "quasi3d/q3d_flow.h"
#include "quasi3d/q3d_lib.h"
#include "quasi3d/q3d_velpro.h"
#include "quasi3d/quasi3d.h"
#include "support/test_support.h"

namespace {

// Cells: 1 dry, 2 breaking waves (dissipation 0.5), 3 waves not breaking. Depth 2 m,
// current (0.6, -0.2) m/s, bed stress 0.8 Pa, waves of 1 m along x with the wave-
// induced velocity (0.05, 0) m/s, no roller; a wind of (8, 3) m/s from the curve.
Model cells(int isurf, int istream) {
  constexpr int N = 3;
  Model m;
  Q3D_DEFAULT(m);
  m.q3d.ISURFPRO = isurf;
  m.q3d.ISTREAMPRO = istream;
  m.q3d.Q3D_ON = true;
  m.geo.NCELLS = N;
  m.geo.NCELLSD = N;
  m.tav.noptset = RUNMODE_FLOW_WAVE_INLINE;
  FLOW_DEF& f = m.flow;
  for (Array1<float>* a : {&f.H, &f.U, &f.V, &f.UV, &f.DUX, &f.DUY, &f.DVX, &f.DVY, &f.FC, &f.US, &f.VS})
    a->allocate(N, 0.0f);
  f.IWET.allocate(N, 1);
  f.IWET(1) = 0;
  for (int i = 1; i <= N; ++i) {
    f.H(i) = 2.0f;
    f.U(i) = 0.6f;
    f.V(i) = -0.2f;
    f.UV(i) = std::sqrt(0.4f);
    f.US(i) = 0.05f;
  }
  FRIC_DEF& r = m.fric;
  r.BSXY.allocate(N, 0.8f);
  r.BSVEL.allocate(N, std::sqrt(0.8f / 1025.0f));
  r.Z0.allocate(N, 0.001f);
  r.CFRICT.allocate(N, 0.003f);
  r.UELWC.allocate(N, std::sqrt(0.4f));
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  for (Array1<float>* a : {&w.WORBREP, &w.WUNITY, &w.SSR}) a->allocate(N, 0.0f);
  w.WHGT.allocate(N, 1.0f);
  w.WUNITX.allocate(N, 1.0f);
  w.WPER.allocate(N, 8.0f);
  w.WLEN.allocate(N, 35.0f);
  w.WAVEDISS.allocate(N, 0.0f);
  w.WAVEDISS(2) = 0.5f;
  m.rol.ROL_EFFCOEF = 0.0f;
  m.met.WNDCURVE = true;
  m.met.UWNDCRV = 8.0f;
  m.met.VWNDCRV = 3.0f;
  Q3D_INIT(m);
  return m;
}

constexpr int NQ = 10000;  // heights of the quadrature in each of its three spans

// Cell i's profile at the midpoints of NQ equal layers in each of [0, 0.01],
// [0.01, 0.99] and [0.99, 1] (the linear-viscosity profile varies over 1/C near the
// bed), with the layer thicknesses w, and its reconstruction parameters.
struct CellProfile {
  std::vector<float> z, u, v;
  std::vector<double> w;
  Q3D_PROFILE_PARAMS p;
  int code = -1;
};
CellProfile profile_of(const Model& m, int i) {
  CellProfile c;
  const double edges[] = {0.0, 0.01, 0.99, 1.0};
  for (int s = 0; s < 3; ++s) {
    const double dz = (edges[s + 1] - edges[s]) / NQ;
    for (int k = 0; k < NQ; ++k) {
      c.z.push_back(static_cast<float>(edges[s] + (k + 0.5) * dz));
      c.w.push_back(dz);
    }
  }
  c.u.resize(c.z.size());
  c.v.resize(c.z.size());
  Q3D_VELPRO(m, i, c.z, c.code, c.p, c.u, c.v);
  return c;
}

TEST(Q3dFlow, SurfZoneDispersionIsTheDepthIntegralOfTheCellsProfile) {
  for (const int isurf : {1, 2, 0}) {
    SCOPED_TRACE("surf-zone profile " + std::to_string(isurf));
    Model m = cells(isurf, 1);
    m.q3d.F3DXX(1) = m.q3d.F3DXY(1) = m.q3d.F3DYY(1) = 9.0f;
    Q3D_FLOW(m);
    const CellProfile c = profile_of(m, 2);
    EXPECT_EQ(c.code, isurf == 1 ? 3 : 4);  // NONE takes the linear-viscosity profile as LOG does
    double uu = 0, uv = 0, vv = 0;
    for (std::size_t k = 0; k < c.z.size(); ++k) {
      const double du = c.u[k] - double(c.p.du), dv = c.v[k] - double(c.p.dv);
      uu += du * du * c.w[k];
      uv += du * dv * c.w[k];
      vv += dv * dv * c.w[k];
    }
    const double h = 2.0, scale = h * (uu + vv);
    EXPECT_NEAR(m.q3d.F3DXX(2), h * uu, 1.0e-4 * scale);
    EXPECT_NEAR(m.q3d.F3DXY(2), h * uv, 1.0e-4 * scale);
    EXPECT_NEAR(m.q3d.F3DYY(2), h * vv, 1.0e-4 * scale);
    EXPECT_GT(scale, 1.0e-4);  // the case carries a real profile
    for (float* d : {&m.q3d.F3DXX(1), &m.q3d.F3DXY(1), &m.q3d.F3DYY(1)}) EXPECT_EQ(*d, 0.0f);  // dry
  }
}

TEST(Q3dFlow, OutsideTheSurfZoneTheStreamwiseProfileOfTheCellsOwnInputsGivesTheTerms) {
  for (const int istream : {1, 2}) {
    Model m = cells(1, istream);
    Q3D_FLOW(m);
    const CellProfile c = profile_of(m, 3);
    const Q3D_PROFILE_PARAMS& p = c.p;
    EXPECT_EQ(c.code, istream);
    // The relative current and wind of the cell.
    EXPECT_FLOAT_EQ(p.du, 0.55f);
    EXPECT_FLOAT_EQ(p.wrx, 8.0f - 0.55f);
    float dxx, dxy, dyy;
    if (istream == 1)
      Q3D_FLOW_DISP_LOGLOGLIN(2.0f, p.du, p.dv, p.tx, p.ty, p.zb, p.wrx, p.wry, p.zs, dxx, dxy, dyy);
    else
      Q3D_FLOW_DISP_POWPOWLIN(2.0f, p.du, p.dv, p.tx, p.ty, -2.0f * std::log10(p.zb), p.wrx, p.wry,
                              -2.0f * std::log10(p.zs), dxx, dxy, dyy);
    EXPECT_FLOAT_EQ(m.q3d.F3DXX(3), dxx) << istream;
    EXPECT_FLOAT_EQ(m.q3d.F3DXY(3), dxy) << istream;
    EXPECT_FLOAT_EQ(m.q3d.F3DYY(3), dyy) << istream;
    EXPECT_GT(dxx, 0.0f);
  }
  // Without a streamwise profile the cell keeps what it held.
  Model m = cells(1, 0);
  m.q3d.F3DXX(3) = 0.25f;
  Q3D_FLOW(m);
  EXPECT_EQ(m.q3d.F3DXX(3), 0.25f);
}

// The wave-current interaction lowers the terms by F h (2 dus US, ...) with the
// profile's surface deviation, which it keeps.
TEST(Q3dFlow, WaveCurrentInteractionKeepsTheSurfaceDeviationAndLowersTheTerms) {
  Model plain = cells(1, 1);
  Q3D_FLOW(plain);
  Model m = cells(1, 1);
  m.q3d.Q3D_WAVCUR = true;
  Q3D_INIT(m);
  Q3D_FLOW(m);
  const CellProfile c = profile_of(m, 2);
  const float dus = c.u.back() - c.p.du;  // the quadratic profile at the surface (to z = 1 - 5e-7)
  EXPECT_NEAR(m.q3d.UDSX(2), dus, 1.0e-4f * std::fabs(dus));
  const float want = plain.q3d.F3DXX(2) - 2.0f * 0.5f * 2.0f * m.q3d.UDSX(2) * 0.05f;
  EXPECT_NEAR(m.q3d.F3DXX(2), want, 1.0e-6f * std::fabs(want) + 1.0e-9f);
  EXPECT_NEAR(m.q3d.F3DYY(2), plain.q3d.F3DYY(2), 1.0e-6f * std::fabs(plain.q3d.F3DYY(2)) + 1.0e-9f);
}

// The effective velocities: the surface value of the cell's profile, its weighted mean
// with x cosh(x z) / sinh(x) (x = 2 k h), and the relative current for MEAN.
TEST(Q3dFlow, EffectiveVelocitiesFollowTheirMethod) {
  Model m = cells(1, 1);
  m.q3d.IEFFVEL = 2;
  Q3D_INIT(m);
  Array1<float> ue(3, 7.0f), ve(3, 7.0f);
  Q3D_FLOW_VEL_EFF(m, ue, ve);
  // The quadratic surf-zone profile at the surface, kept as the surface deviation.
  const CellProfile s2 = profile_of(m, 2);
  EXPECT_NEAR(ue(2), s2.u.back(), 1.0e-5f);
  EXPECT_NEAR(ve(2), s2.v.back(), 1.0e-5f);
  EXPECT_FLOAT_EQ(m.q3d.UDSX(2), ue(2) - 0.55f);
  // With waves a cell that does not break takes the surf-zone profile too: its surface
  // deviation differs from that of its streamwise profile.
  const CellProfile s3 = profile_of(m, 3);
  EXPECT_GT(std::fabs(ue(3) - s3.u.back()), 1.0e-3f);
  EXPECT_EQ(ue(1), 0.0f);
  EXPECT_EQ(ve(1), 0.0f);

  m.q3d.IEFFVEL = 3;
  Q3D_FLOW_VEL_EFF(m, ue, ve);
  const CellProfile c = profile_of(m, 2);
  const double x = 2.0 * 6.2831855 / 35.0 * 2.0;
  double eu = 0, ev = 0;
  for (std::size_t k = 0; k < c.z.size(); ++k) {
    const double w = x * std::cosh(x * c.z[k]) / std::sinh(x) * c.w[k];
    eu += w * c.u[k];
    ev += w * c.v[k];
  }
  EXPECT_NEAR(ue(2), eu, 1.0e-5);
  EXPECT_NEAR(ve(2), ev, 1.0e-5);
  // A cell without waves feels the relative current.
  m.wavfl.WLEN(3) = 0.0f;
  Q3D_FLOW_VEL_EFF(m, ue, ve);
  EXPECT_FLOAT_EQ(ue(3), 0.55f);
  EXPECT_FLOAT_EQ(ve(3), -0.2f);

  m.q3d.IEFFVEL = 1;
  Q3D_FLOW_VEL_EFF(m, ue, ve);
  EXPECT_FLOAT_EQ(ue(2), 0.55f);
  EXPECT_FLOAT_EQ(ve(2), -0.2f);
}

TEST(Q3dFlow, LayerVelocitiesAreTheProfileAtTheLayerHeightsWhenWanted) {
  Model m = cells(1, 1);
  Q3D_VEL_LAY(m);  // layers not wanted: nothing allocated, nothing done
  EXPECT_FALSE(m.q3d.UZPLAY.allocated());
  m.q3d.Q3D_LAYERS = true;
  Q3D_INIT(m);
  Q3D_VEL_LAY(m);
  for (int i : {2, 3}) {
    std::vector<float> z = {0.02f, 0.5f, 0.98f}, u(3), v(3);
    int code = 0;
    Q3D_PROFILE_PARAMS p;
    Q3D_VELPRO(m, i, z, code, p, u, v);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_FLOAT_EQ(m.q3d.UZPLAY(k, i), u[k - 1]) << i << " " << k;
      EXPECT_FLOAT_EQ(m.q3d.VZPLAY(k, i), v[k - 1]) << i << " " << k;
    }
  }
}

// The sediment flux is the integral of ca exp(-sigma z) u'(z), sigma = h ws / eps, over the
// quadratic profile of the cell, whatever the profile settings.
TEST(Q3dSed, FluxIsTheIntegralOfTheConcentrationProfileOverTheQuadraticDeviation) {
  Model quad = cells(1, 1);
  const CellProfile c = profile_of(quad, 2);
  ASSERT_EQ(c.code, 3);
  for (const int isurf : {1, 2}) {
    Model m = cells(isurf, 2);
    m.sed.CALC_SEDIMENT_TRANSPORT = true;
    m.sed.NSED = 2;
    Q3D_INIT(m);
    m.sed.CAK.allocate(3, 2, 0.0f);
    m.sed.EPSVK.allocate(3, 2, 0.0f);
    m.sed.WSFALL.allocate(2, 0.0f);
    const float ca[2] = {0.4f, 1.5f}, ws[2] = {0.01f, 0.05f}, eps = 0.02f;
    for (int k = 1; k <= 2; ++k) {
      m.sed.WSFALL(k) = ws[k - 1];
      for (int i = 1; i <= 3; ++i) {
        m.sed.CAK(i, k) = ca[k - 1];
        m.sed.EPSVK(i, k) = eps;
      }
    }
    m.q3d.S3DXK(1, 1) = 3.0f;
    Q3D_SED(m);
    for (int k = 1; k <= 2; ++k) {
      const double sigma = 2.0 * ws[k - 1] / eps;
      double sx = 0, sy = 0;
      for (std::size_t j = 0; j < c.z.size(); ++j) {
        const double cz = ca[k - 1] * std::exp(-sigma * c.z[j]) * c.w[j];
        sx += cz * (c.u[j] - double(c.p.du));
        sy += cz * (c.v[j] - double(c.p.dv));
      }
      EXPECT_NEAR(m.q3d.S3DXK(2, k), sx, 1.0e-4 * std::fabs(sx)) << isurf << " class " << k;
      EXPECT_NEAR(m.q3d.S3DYK(2, k), sy, 1.0e-4 * std::fabs(sy)) << isurf << " class " << k;
    }
    EXPECT_EQ(m.q3d.S3DXK(1, 1), 0.0f);  // dry
  }
}

// The implicit step forms the dispersion terms of the current it starts from while the
// quasi-3D mode acts on the flow, and leaves them alone when it does not. At rest the
// set-up's bed roughness vanishes, so a current of 0.5 m/s under no wind keeps only the
// wind layer of the relative wind -0.5 m/s: Dxx = h (0.0349215 0.5 / (ln zs + 1))^2 with
// Hsu's drag, ln zs = 1 - (14.56 - 2 ln 0.5) = -14.946294, so Dxx = 3 * 1.567502e-6.
TEST(Q3dFlow, TheImplicitStepFormsTheDispersionOfItsStartingCurrent) {
  for (const bool to_flow : {true, false}) {
    CapturedMessages quiet;
    const std::filesystem::path dir = scratch_dir("q3d_flow_step");
    std::string grid = "GRID_NUMBER_CELLS_X 6\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 50\nGRID_RESOLUTION_Y 50\n"
                       "GRID_DEPTHS_BEGIN\n";
    for (int j = 0; j < 3; ++j) grid += "3 3 3 3 3 3\n";
    write_file(dir / "basin.cart", grid + "GRID_DEPTHS_END\n");
    write_file(dir / "basin.tavcards", std::string("GRID_FILE basin.cart\nHYDRO_TIMESTEP 10.0\nDURATION_RUN 1.0\n") +
                                           "QUASI3D_MODE ON\nQUASI3D_TO_FLOW " + (to_flow ? "ON" : "OFF") +
                                           "\nEND_PARAMETERS\n");
    auto m = prestart_basin(dir);
    ASSERT_TRUE(m->q3d.Q3D_ON);
    for (int i = 1; i <= m->geo.NCELLS; ++i) m->flow.U(i) = m->flow.U1(i) = 0.5f;
    TIMING(*m);
    FLOW_IMP(*m);
    for (int i = 1; i <= m->geo.NCELLS; ++i) {
      EXPECT_NEAR(m->q3d.F3DXX(i), to_flow ? 3.0 * 1.567502e-6 : 0.0, 1.0e-4 * 3.0 * 1.567502e-6) << "cell " << i;
      EXPECT_EQ(m->q3d.F3DXY(i), 0.0f) << "cell " << i;
      EXPECT_EQ(m->q3d.F3DYY(i), 0.0f) << "cell " << i;
    }
  }
}

}  // namespace
