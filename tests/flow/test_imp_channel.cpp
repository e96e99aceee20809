// A frictionless tidal channel driven through the implicit step: the outer iterations
// of every step stop at the residuals the single-precision fields can resolve, and the
// levels they leave keep the co-oscillating tide of long-wave theory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "flow/flow_imp.h"
#include "flow/flow_test_support.h"
#include "flow/flow_update.h"
#include "main/timing.h"
#include "model/model.h"
#include "model/solv_def.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr double PI = 3.14159265358979323846;

// Channel of nx by 3 square cells of side dx and depth h, closed but for its east
// column, a water-level string holding a tide of amplitude a at the M2 speed.
struct Channel {
  int nx = 200;
  double dx = 250.0, h = 10.0, a = 0.1, dt = 600.0;
};

const double M2_PERIOD = 360.0 / 28.9841042 * 3600.0;  // s

std::unique_ptr<Model> set_up(const std::string& tag, const Channel& c) {
  const fs::path dir = scratch_dir(tag);
  const int ny = 3;
  std::string grid = "GRID_NUMBER_CELLS_X " + std::to_string(c.nx) + "\nGRID_NUMBER_CELLS_Y " + std::to_string(ny) +
                     "\nGRID_RESOLUTION_X " + std::to_string(c.dx) + "\nGRID_RESOLUTION_Y " + std::to_string(c.dx) +
                     "\nGRID_DEPTHS_BEGIN\n";
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < c.nx; ++i) grid += std::to_string(c.h) + " ";
    grid += "\n";
  }
  write_file(dir / "chan.cart", grid + "GRID_DEPTHS_END\n");
  std::string cells = "1\n" + std::to_string(ny) + "\n";
  for (int j = 1; j <= ny; ++j) cells += std::to_string(j * c.nx) + "\n";
  write_file(dir / "chan.bid", cells);
  write_file(dir / "basin.tavcards",
             "GRID_FILE chan.cart\nHYDRO_TIMESTEP " + std::to_string(c.dt) +
                 " sec\nDURATION_RUN 25.0 hrs\nSTARTING_DATE_TIME 2000-01-01 00:00:00\n"
                 "MANNINGS_N_CONSTANT 0.0\nUSE_MIXING_TERMS OFF\nTEMPORAL_SCHEME THREE-LEVEL\nRAMP_DURATION 0.0 hrs\n"
                 "BOUNDARY_BEGIN\n CELLSTRING chan.bid 1\n HARMONIC_BEGIN\n  HARMONIC 28.9841042 " +
                 std::to_string(c.a) + " 0.0\n HARMONIC_END\nBOUNDARY_END\nEND_PARAMETERS\n");
  return prestart_basin(dir);
}

struct ChannelRun {
  std::vector<int> iterations, states;
  std::vector<double> head;                // level at the closed head (m), by step
  std::vector<std::vector<float>> fields;  // ETA, U, V of every cell, by step
};

// Runs the channel from the co-oscillating state at rest, eta = a cos(k x)/cos(k L),
// over `steps` steps; x from the closed end, L its distance to the centres of the
// ghost cells behind the mouth, where the string holds the tide.
ChannelRun run(Model& m, const Channel& c, int steps) {
  const GEO_DEF& g = m.geo;
  double xmin = 1e30, xmax = -1e30;
  for (int i = 1; i <= g.NCELLS; ++i) {
    xmin = std::min(xmin, static_cast<double>(g.X(i)));
    xmax = std::max(xmax, static_cast<double>(g.X(i)));
  }
  const double x0 = xmin - 0.5 * c.dx, length = xmax + c.dx - x0;
  const double k = 2.0 * PI / (M2_PERIOD * std::sqrt(9.81 * c.h));
  start_level(m, [&](float x, float) { return c.a * std::cos(k * (x - x0)) / std::cos(k * length); });
  std::vector<int> west;
  for (int i = 1; i <= g.NCELLS; ++i)
    if (g.X(i) < xmin + 0.5 * c.dx) west.push_back(i);
  ChannelRun r;
  for (int n = 0; n < steps; ++n) {
    TIMING(m);
    FLOW_IMP(m);
    r.iterations.push_back(m.flow.HYDRO_ITER);
    r.states.push_back(m.solv.ICONV);
    double head = 0.0;
    for (int i : west) head += m.flow.ETA(i) / static_cast<double>(west.size());
    r.head.push_back(head);
    std::vector<float> f;
    for (int i = 1; i <= g.NCELLS; ++i) {
      f.push_back(m.flow.ETA(i));
      f.push_back(m.flow.U(i));
      f.push_back(m.flow.V(i));
    }
    r.fields.push_back(f);
    FLOW_UPDATE(m);
  }
  return r;
}

// Amplitude of the M2 part of the series y(n dt), n = 1.., over the samples in
// (t0, t1]: least squares on a constant, cos(w t) and sin(w t).
double m2_amplitude(const std::vector<double>& y, double dt, double t0, double t1) {
  const double w = 2.0 * PI / M2_PERIOD;
  double a[3][4] = {};
  for (std::size_t n = 0; n < y.size(); ++n) {
    const double t = static_cast<double>(n + 1) * dt;
    if (t <= t0 || t > t1) continue;
    const double b[3] = {1.0, std::cos(w * t), std::sin(w * t)};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) a[i][j] += b[i] * b[j];
      a[i][3] += b[i] * y[n];
    }
  }
  for (int p = 0; p < 3; ++p)
    for (int i = p + 1; i < 3; ++i) {
      const double f = a[i][p] / a[p][p];
      for (int j = p; j < 4; ++j) a[i][j] -= f * a[p][j];
    }
  double x[3];
  for (int i = 2; i >= 0; --i) {
    double s = a[i][3];
    for (int j = i + 1; j < 3; ++j) s -= a[i][j] * x[j];
    x[i] = s / a[i][i];
  }
  return std::hypot(x[1], x[2]);
}

}  // namespace

// Three-level steps of 600 s on 250 m cells over two tides. Every step must be
// recognised as converged within 8 outer iterations; the fields must stay within
// 1e-5 m and 1e-5 m/s of a run whose steps all take 16 iterations; and the
// head must keep the co-oscillating tide of the time scheme. Long-wave theory gives
// the head a cos(k x)/cos(k L) with k = w/sqrt(g h); the second-order backward
// difference turns d/dt into D = (3 - 4 z + z^2)/(2 dt), z = exp(-i w dt), so the
// discrete tide has k = -i D/sqrt(g h), 0.15 % higher at the head. What the first
// step (one old level, backward Euler) sets free is a seiche of at most its local
// error, (w dt)^2/2 = 0.36 % of the tide, so the amplitude fitted over the second tide
// must lie within 0.5 % of the discrete one. The 250 m cells resolve the 440 km
// wave to (k dx)^2/24 ~ 1e-6.
TEST(TidalChannel, steps_converge_in_eight_iterations_and_keep_the_co_oscillating_tide) {
  CapturedMessages cap;
  const Channel c;
  const int steps = static_cast<int>(2.0 * M2_PERIOD / c.dt) + 1;
  auto m = set_up("imp_channel", c);
  const ChannelRun got = run(*m, c, steps);

  // The reference: no minimum residual at all, so that every step runs its 16
  // iterations, twice as many as the residuals need to reach round-off.
  auto ref_model = set_up("imp_channel_ref", c);
  ref_model->flow.RES_FLOOR_SCALE = 0.0f;
  ref_model->flow.PRES_MIN_RES = 0.0f;
  ref_model->flow.VEL_MIN_RES = 0.0f;
  ref_model->flow.HYDRO_MAX_ITER = 16;
  const ChannelRun ref = run(*ref_model, c, steps);

  for (int n = 0; n < steps; ++n) {
    EXPECT_EQ(got.states[n], ICONV_CONVERGED) << "step " << n + 1;
    EXPECT_LE(got.iterations[n], 8) << "step " << n + 1;
    EXPECT_GT(ref.iterations[n], 16) << "step " << n + 1;
    float d_eta = 0.0f, d_uv = 0.0f;
    for (std::size_t j = 0; j < got.fields[n].size(); ++j) {
      const float d = std::fabs(got.fields[n][j] - ref.fields[n][j]);
      if (j % 3 == 0) d_eta = std::max(d_eta, d);
      else d_uv = std::max(d_uv, d);
    }
    EXPECT_LE(d_eta, 1e-5f) << "step " << n + 1;
    EXPECT_LE(d_uv, 1e-5f) << "step " << n + 1;
  }

  const double w = 2.0 * PI / M2_PERIOD, cw = std::sqrt(9.81 * c.h);
  const std::complex<double> z = std::exp(std::complex<double>(0.0, -w * c.dt));
  const std::complex<double> k = std::complex<double>(0.0, -1.0) * (3.0 - 4.0 * z + z * z) / (2.0 * c.dt * cw);
  const double x_head = 0.5 * c.dx, length = c.nx * c.dx + 0.5 * c.dx;
  const double expected = c.a * std::abs(std::cos(k * x_head) / std::cos(k * length));
  const double amp = m2_amplitude(got.head, c.dt, M2_PERIOD, 2.0 * M2_PERIOD);
  EXPECT_NEAR(amp / expected, 1.0, 0.005) << "head amplitude " << amp << " m, discrete tide " << expected << " m";
}
