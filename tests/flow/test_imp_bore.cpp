// A dam break onto a wet bed through the implicit step: the momentum of a closed,
// frictionless channel changes only by the pressure on its end walls, and the bore it
// sends into the shallow water stands as high and runs as fast as the shock relations
// of the shallow-water equations say.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "flow/flow_imp.h"
#include "flow/flow_test_support.h"
#include "flow/flow_update.h"
#include "main/timing.h"
#include "model/model.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

// A 1 m reservoir (x < 300 m) released onto 0.1 m of still water in a channel of
// 120 x 3 cells of 5 m, frictionless, 0.25 s steps, to 20 s. Neither the rarefaction
// (back at 300 m - sqrt(g h0) t = 237 m at 20 s) nor the bore reaches an end wall, so
// the walls hold 1 m and 0.1 m and push the water with g (h0^2 - hd^2)/2 per metre of
// width: the x-momentum sum h u A grows by exactly that times the width and the time.
// Checked after every step to 0.5 % of the momentum gathered: a cell velocity held to
// the range of its face velocities without handing on what it loses sheds some 6 %.
// Stoker's solution (mass and momentum balanced across the bore, the plateau joined
// to the fan by u + 2 sqrt(g h) = 2 sqrt(g h0), solved by hand): the plateau holds
// h_m = 0.3962 m at u_m = 2.321 m/s, its corner with the fan runs at
// u_m - sqrt(g h_m) = 0.35 m/s and the bore at S = h_m u_m / (h_m - hd) = 3.105 m/s,
// at 307 m and 362.1 m after 20 s. The plateau away from its ends (cells from 320 to
// 340 m: the fan's corner and the bore are each smeared over a few cells by the
// first-order scheme) within 2 % of h_m, and the bore, where the level falls through
// the mean of h_m and hd, within a cell of 362.1 m.
TEST(ImplicitStep, a_dam_break_onto_a_wet_bed_keeps_its_momentum_and_sends_stokers_bore) {
  CapturedMessages cap;
  const int nx = 120, ny = 3;
  const double dx = 5.0, dt = 0.25, x0 = 300.0, h0 = 1.0, hd = 0.1, g = 9.81;
  const double hm = 0.3962, bore = 362.1;
  const fs::path dir = scratch_dir("imp_wet_dambreak");
  write_flat_channel(dir, nx, ny, dx,
                     "HYDRO_TIMESTEP 0.25 sec\nDURATION_RUN 20.0 sec\nMANNINGS_N_CONSTANT 0.0\n"
                     "USE_MIXING_TERMS OFF\nUSE_WALL_FRICTION_TERMS OFF\n");
  auto mp = prestart_basin(dir);
  Model& m = *mp;
  const GEO_DEF& geo = m.geo;
  start_level(m, [&](float x, float) { return x < x0 ? h0 : hd; });
  const auto depth = [&](int i) { return static_cast<double>(m.flow.P(i)) / m.flow.GRAV - geo.ZB(i); };
  const auto momentum = [&]() {
    double s = 0.0;
    for (int i = 1; i <= geo.NCELLS; ++i) s += depth(i) * m.flow.U(i) * geo.AREAP(i);
    return s;
  };
  const double force = 0.5 * g * (h0 * h0 - hd * hd) * ny * dx;  // on the walls, N/rho
  const int steps = 80;
  for (int n = 1; n <= steps; ++n) {
    TIMING(m);
    FLOW_IMP(m);
    FLOW_UPDATE(m);
    const double expected = force * n * dt;
    EXPECT_NEAR(momentum(), expected, 0.005 * expected) << "step " << n;
  }
  // Middle row.
  double plateau = 0.0;
  int count = 0;
  double front = 0.0;
  const double mid = 0.5 * (hm + hd);
  for (int i = 1; i <= nx; ++i) {
    const int c = nx + i;
    const double x = geo.X(c);
    if (x > 320.0 && x < 340.0) {
      plateau += depth(c);
      ++count;
    }
    if (i < nx && depth(c) >= mid && depth(c + 1) < mid)
      front = x + dx * (depth(c) - mid) / (depth(c) - depth(c + 1));
  }
  ASSERT_GT(count, 0);
  EXPECT_NEAR(plateau / count, hm, 0.02 * hm);
  EXPECT_NEAR(front, bore, dx);
}
