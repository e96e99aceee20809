// The salinity step with prescribed flows: the terms of open boundaries and dry cells,
// a uniform field under any flow, the spreading of a pulse carried along a channel, the
// three-level time scheme, the iteration lines and the stop on a value that is not a
// number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "input/reader_test_helpers.h"
#include "salinity/sal_fixtures.h"
#include "salinity/salinity.h"
#include "support/mesh_text.h"

using namespace sal_test;

namespace {

constexpr int UPWIND = 1, HLPA = 5;

// A closed Cartesian basin of nx by ny cells of side d with salinity on.
std::unique_ptr<Model> basin(const std::string& tag, int nx, int ny, float d, const std::string& cards = "") {
  return set_up_case(scratch_dir(tag), "basin.cart", cart_flat(nx, ny, d, 2.0f),
                     "HYDRO_TIMESTEP 10.0\nDURATION_RUN 1.0\nCALC_SALINITY ON\n" + cards);
}

void fill_salinity(Model& m, float (*value)(const Model&, int)) {
  for (int i = 1; i <= m.geo.NCELLSD; ++i) m.sal.SAL(i) = m.sal.SAL1(i) = value(m, i);
}

int face_towards(const Model& m, int c, int dir) {
  for (int k = 1; k <= m.geo.NCFACE(c); ++k)
    if (m.geo.IDIRFACE(k, c) == dir) return k;
  return 0;
}

// An antisymmetric flux through every face between active cells, from a fixed
// pseudo-random pattern of up to `amp` m3/s; walls carry none. Depths of the old level
// vary from cell to cell.
void prescribe_any_flow(Model& m, float amp, double dt) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  for (int i = 1; i <= g.NCELLSD; ++i) {
    f.IWET(i) = i <= g.NCELLS ? 1 : 0;
    f.H(i) = f.H1(i) = 1.0f + 0.5f * static_cast<float>(std::sin(1.7 * i));
    for (int k = 1; k <= g.NMAXFACES; ++k) {
      f.FLUX(k, i) = 0.0f;
      f.HK(k, i) = 1.5f;
      f.VISKFL(k, i) = 0.3f;
    }
  }
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      if (nb <= i || nb > g.NCELLS) continue;
      const float q = amp * static_cast<float>(std::sin(12.9898 * i + 78.233 * k));
      f.FLUX(k, i) = q;
      f.FLUX(g.LLEC2LLEC(k, i), nb) = -q;
    }
  m.time.TIME_ORDER = 1;
  m.time.STEP_DT = dt;
  m.time.STEP_DT_SP = static_cast<float>(dt);
  m.time.RAMP_FACTOR = 1.0f;
}

}  // namespace

// Inflow across an open face brings the ramped boundary value r S + (1 - r) S0: the
// ghost holds it, the cell's fixed source receives it times the face coefficient, which
// moves into the diagonal. Outflow and still faces give the ghost the cell's value and
// exchange nothing.
TEST(SalBound, open_faces_take_the_ramped_value_on_inflow_and_a_zero_gradient_on_outflow) {
  CapturedMessages cap;
  auto mp = basin("sal_bound_open", 5, 4, 10.0f);
  Model& m = *mp;
  prescribe_channel(m, 0.2f, 2.0f, 0.5f, 10.0);
  fill_salinity(m, [](const Model& mm, int i) { return i <= mm.geo.NCELLS ? 30.0f + i : -1.0f; });
  SAL_STR_RECORD& west = add_sal_string(m, edge_faces(m, 4), 10.0f);
  west.SALBND0.fill(20.0f);
  add_sal_string(m, edge_faces(m, 2), 0.0f);
  add_sal_string(m, edge_faces(m, 3), 0.0f);  // no flow across the south edge
  m.time.RAMP_FACTOR = 0.25f;

  COEFFSOURCESINK_SAL(m, UPWINDCOEF);
  const FLOW_DEF& f = m.flow;
  const Array2<float> a = f.ACOEF;
  const Array1<float> sp = f.SP, su = m.sal.SUSAL0;
  BOUND_SAL(m);

  const float ramped = 0.25f * 10.0f + 0.75f * 20.0f;
  for (const auto& [c, k] : edge_faces(m, 4)) {
    EXPECT_GT(a(k, c), 0.0f);
    EXPECT_FLOAT_EQ(m.sal.SAL(m.geo.CELL2CELL(k, c)), ramped) << c;
    EXPECT_FLOAT_EQ(m.sal.SUSAL0(c), su(c) + a(k, c) * ramped) << c;
    EXPECT_FLOAT_EQ(f.SP(c), sp(c) - a(k, c)) << c;
    EXPECT_EQ(f.ACOEF(k, c), 0.0f) << c;
  }
  for (int dir : {2, 3}) {
    for (const auto& [c, k] : edge_faces(m, dir)) {
      if (dir == 3 && face_towards(m, c, 4) != 0 && m.geo.CELL2CELL(face_towards(m, c, 4), c) > m.geo.NCELLS)
        continue;  // the south-west corner also takes inflow from the west
      EXPECT_EQ(m.sal.SAL(m.geo.CELL2CELL(k, c)), m.sal.SAL(c)) << dir << " " << c;
      EXPECT_EQ(f.ACOEF(k, c), 0.0f) << dir << " " << c;
      EXPECT_EQ(m.sal.SUSAL0(c), su(c)) << dir << " " << c;
      EXPECT_EQ(f.SP(c), sp(c)) << dir << " " << c;
    }
  }
  // The walls of the north edge are dry ghosts: no coupling.
  for (const auto& [c, k] : edge_faces(m, 1)) EXPECT_EQ(f.ACOEF(k, c), 0.0f) << c;
}

// A wet cell loses its couplings to a dry neighbour; a dry cell has no source and takes
// the mean of its wet active neighbours, or the DSXY-weighted mean of all of them when
// none is wet; after the step a dry cell holds what it held before.
TEST(SalBound, dry_cells_average_their_neighbours_and_keep_their_value) {
  CapturedMessages cap;
  auto mp = basin("sal_bound_dry", 5, 5, 10.0f);
  Model& m = *mp;
  const GEO_DEF& g = m.geo;
  prescribe_channel(m, 0.0f, 2.0f, 0.5f, 10.0);
  FLOW_DEF& f = m.flow;
  // Full-grid ids row by row from the south-west: 13 the centre, 1 the corner with its
  // neighbours 2 and 6 dry too.
  auto cell = [&](int id) { return g.IDMAP(id); };
  for (int id : {13, 1, 2, 6}) f.IWET(cell(id)) = 0;
  fill_salinity(m, [](const Model&, int i) { return 10.0f + static_cast<float>(i % 7); });
  COEFFSOURCESINK_SAL(m, UPWINDCOEF);
  BOUND_SAL(m);

  for (int k = 1; k <= g.NCFACE(cell(13)); ++k) {
    const int nb = g.CELL2CELL(k, cell(13));
    EXPECT_EQ(f.ACOEF(k, cell(13)), 1.0f);
    EXPECT_EQ(f.ACOEF(g.LLEC2LLEC(k, cell(13)), nb), 0.0f);
  }
  EXPECT_EQ(m.sal.SUSAL0(cell(13)), 0.0f);
  EXPECT_EQ(f.SP(cell(13)), 0.0f);
  // Cell 1: its active neighbours 2 and 6 are dry, so all of them count by DSXY; its
  // wall ghosts never do.
  for (int k = 1; k <= g.NCFACE(cell(1)); ++k) {
    const int nb = g.CELL2CELL(k, cell(1));
    EXPECT_EQ(f.ACOEF(k, cell(1)), nb <= g.NCELLS ? g.DSXY(k, cell(1)) : 0.0f) << k;
  }

  const float before13 = m.sal.SAL(cell(13)), before1 = m.sal.SAL(cell(1));
  SAL_IMP(m);
  EXPECT_EQ(m.sal.SAL(cell(13)), before13);
  EXPECT_EQ(m.sal.SAL(cell(1)), before1);
}

// With continuity substituted into the storage, a uniform field has no gradient to
// carry and stays uniform under any flow, on every grid kind and with every scheme.
// Single-precision coefficients summed over a few faces hold about 1e-6 of the value.
TEST(SalStep, a_uniform_field_stays_uniform_under_any_flow) {
  struct Grid {
    const char* kind;
    std::string file, text;
  };
  const std::vector<Grid> grids = {
      {"cartesian", "basin.cart", cart_flat(6, 4, 25.0f, 2.0f)},
      {"mesh", "basin.2dm", tri_mesh_2dm(5, 3, 30.0, 0.2, true)},
      {"telescoping", "basin.tel",
       "telescoping basin\n0.0 0.0 0.0 5\n"
       "1  10 10 20 20   0 0  4 2  0 0  0 0   3.0\n"
       "2  25  5 10 10   4 0  3 0  0 0  1 0   2.0\n"
       "3  35  5 10 10   5 0  0 0  0 0  2 0   1.5\n"
       "4  25 15 10 10   0 0  5 0  2 0  1 0   2.5\n"
       "5  35 15 10 10   0 0  0 0  3 0  4 0   1.0\n"},
  };
  for (const Grid& gr : grids)
    for (int scheme : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
      SCOPED_TRACE(std::string(gr.kind) + " scheme " + std::to_string(scheme));
      CapturedMessages cap;
      auto m = set_up_case(scratch_dir("sal_uniform"), gr.file, gr.text,
                           "HYDRO_TIMESTEP 30.0\nDURATION_RUN 1.0\nCALC_SALINITY ON\nWATER_SALINITY 20\n");
      m->flow.ADVECTION_SCHEME_CODE = scheme;
      prescribe_any_flow(*m, 2.0f, 30.0);
      for (int n = 0; n < 3; ++n) {
        SAL_IMP(*m);
        m->sal.SAL1 = m->sal.SAL;
      }
      for (int i = 1; i <= m->geo.NCELLS; ++i) EXPECT_NEAR(m->sal.SAL(i), 20.0f, 20.0f * 5e-6f) << "cell " << i;
    }
}

// A Gaussian pulse carried by a uniform current along a channel. The content is
// conserved; the centroid moves with the current; by the modified equation of the
// implicit upwind step, the variance grows as 2 (K + u dx/2 + u^2 dt/2) t, the eddy
// diffusivity with the scheme's numerical diffusion. The bounded higher-order scheme
// (HLPA) keeps the values within the initial range and spreads the pulse less.
TEST(SalStep, a_pulse_in_a_uniform_channel_flow_spreads_as_the_scheme_diffuses) {
  const int nx = 300, steps = 200;
  const float dx = 10.0f, u = 0.5f, h = 2.0f, K = 1.0f;
  const double dt = 10.0, x0 = 800.0, sigma0 = 50.0;
  double var_upwind = 0.0;
  for (int scheme : {UPWIND, HLPA}) {
    SCOPED_TRACE(scheme);
    CapturedMessages cap;
    auto mp = basin("sal_pulse", nx, 1, dx);
    Model& m = *mp;
    m.flow.ADVECTION_SCHEME_CODE = scheme;
    prescribe_channel(m, u, h, K, dt);
    for (int i = 1; i <= m.geo.NCELLSD; ++i) {
      const double x = m.geo.X(i) - x0;
      m.sal.SAL(i) = m.sal.SAL1(i) =
          i <= m.geo.NCELLS ? static_cast<float>(10.0 * std::exp(-x * x / (2.0 * sigma0 * sigma0))) : 0.0f;
    }
    add_sal_string(m, edge_faces(m, 4), 0.0f);
    add_sal_string(m, edge_faces(m, 2), 0.0f);
    const Moments start = moments_x(m, m.sal.SAL);
    const double c0 = content(m, m.sal.SAL);
    float lo = 0.0f, hi = 0.0f;
    for (int n = 0; n < steps; ++n) {
      SAL_IMP(m);
      m.sal.SAL1 = m.sal.SAL;
    }
    for (int i = 1; i <= m.geo.NCELLS; ++i) {
      lo = std::min(lo, m.sal.SAL(i));
      hi = std::max(hi, m.sal.SAL(i));
    }
    const double t = steps * dt;
    const Moments end = moments_x(m, m.sal.SAL);
    // Single-precision sums of 300 cells over 200 steps: 1e-5 of the content.
    EXPECT_NEAR(content(m, m.sal.SAL), c0, 1e-5 * c0);
    EXPECT_NEAR(end.centre - start.centre, u * t, dx);
    if (scheme == UPWIND) {
      const double growth = 2.0 * (K + u * dx / 2.0 + u * u * dt / 2.0) * t;
      EXPECT_NEAR(end.variance - start.variance, growth, 0.05 * growth);
      var_upwind = end.variance;
      // A positive scheme: nothing below 0.
      EXPECT_GE(lo, 0.0f);
    } else {
      // Bounded: within the initial range up to the solver's tolerance.
      EXPECT_GE(lo, -1e-4f);
      EXPECT_LE(hi, 10.0f + 1e-4f);
      EXPECT_LT(end.variance, var_upwind);
      // At least the physical diffusion and the time scheme's.
      EXPECT_GT(end.variance - start.variance, 2.0 * (K + u * u * dt / 2.0) * t * 0.95);
    }
  }
}

// The three-level storage 1.5 (S - S1) - 0.5 (S1 - S2) = 0 of still water continues the
// trend of the last two levels: S = S1 + (S1 - S2) / 3.
TEST(SalStep, the_three_level_scheme_continues_the_trend_of_still_water) {
  CapturedMessages cap;
  auto mp = basin("sal_three", 4, 3, 10.0f, "TEMPORAL_SCHEME THREE-LEVEL\n");
  Model& m = *mp;
  prescribe_channel(m, 0.0f, 2.0f, 0.0f, 10.0);
  m.time.TIME_ORDER = 2;
  m.flow.H2 = m.flow.H1;
  ASSERT_EQ(m.sal.SAL2.size(), m.geo.NCELLSD);
  for (int i = 1; i <= m.geo.NCELLSD; ++i) {
    m.sal.SAL1(i) = 20.0f + i;
    m.sal.SAL2(i) = 20.0f;
    m.sal.SAL(i) = m.sal.SAL1(i);
  }
  SAL_IMP(m);
  for (int i = 1; i <= m.geo.NCELLS; ++i)
    EXPECT_NEAR(m.sal.SAL(i), 20.0f + i + i / 3.0f, 1e-4f) << i;
}

// The iterations of a step: at least six unless the limit is lower, lines on the screen
// at the first and every tenth, the last one on both destinations.
TEST(SalStep, the_iteration_lines_show_the_first_every_tenth_and_the_last) {
  struct Case {
    int maxiter;
    float tol;
    bool uniform;                     // a uniform field: no residual from the start
    std::vector<std::string> counts;  // iteration counts on the screen, in order
    std::string last;                 // the count in the diagnostic file
  };
  const std::vector<Case> cases = {
      {30, 1.0e-5f, true, {"1", "6"}, "6"},              // met at once, yet six iterations
      {30, -1.0f, false, {"1", "10", "20", "30"}, "30"},  // never met: the limit, its line once
      {3, 1.0e-5f, false, {"1", "3"}, "3"},              // a limit below six
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxiter);
    CapturedMessages cap;
    auto mp = basin("sal_iter", 6, 3, 10.0f);
    Model& m = *mp;
    m.sal.SALMAXITER = c.maxiter;
    m.sal.SALTOL = c.tol;
    prescribe_channel(m, 0.0f, 2.0f, 0.5f, 10.0);
    if (c.uniform)
      fill_salinity(m, [](const Model&, int) { return 20.0f; });
    else
      fill_salinity(m, [](const Model&, int i) { return 20.0f + (i % 3); });
    cap.clear_screen();
    SAL_IMP(m);
    const std::vector<std::string> header = lines_with(cap.screen(), " Salinity: iteration     residual");
    EXPECT_EQ(header.size(), 1u);
    EXPECT_EQ(iteration_counts(cap.screen()), c.counts) << cap.screen();
    const std::vector<std::string> file = iteration_counts(cap.diag_file());
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.back(), c.last);
    // The statistics line follows on both destinations.
    EXPECT_EQ(lines_with(cap.screen(), "   salavg=").size(), 1u);
    EXPECT_EQ(lines_with(cap.diag_file(), "   salavg=").size(), 1u);
  }
}

// A limit of 0 performs no solve: the line shows iteration 1 with the residual as set
// before the iterations, and the field is unchanged.
TEST(SalStep, a_limit_of_zero_solves_nothing) {
  CapturedMessages cap;
  auto mp = basin("sal_iter0", 4, 3, 10.0f);
  Model& m = *mp;
  m.sal.SALMAXITER = 0;
  prescribe_channel(m, 0.3f, 2.0f, 0.5f, 10.0);
  fill_salinity(m, [](const Model&, int i) { return 20.0f + (i % 3); });
  const Array1<float> before = m.sal.SAL;
  cap.clear_screen();
  SAL_IMP(m);
  EXPECT_NE(cap.screen().find("             1    0.1000E+03 \n"), std::string::npos) << cap.screen();
  for (int i = 1; i <= m.geo.NCELLS; ++i) EXPECT_EQ(m.sal.SAL(i), before(i));
}

// The statistics of the wet cells: mean, maximum and minimum with their full-grid ids.
TEST(SalStep, the_statistics_line_names_the_extreme_cells) {
  CapturedMessages cap;
  auto mp = basin("sal_stat", 4, 2, 10.0f);
  Model& m = *mp;
  prescribe_channel(m, 0.0f, 2.0f, 0.0f, 10.0);
  for (int i = 1; i <= m.geo.NCELLS; ++i) m.sal.SAL(i) = 10.0f;
  m.sal.SAL(m.geo.IDMAP(3)) = 30.0f;
  m.sal.SAL(m.geo.IDMAP(6)) = 2.0f;
  m.flow.IWET(m.geo.IDMAP(7)) = 0;
  m.sal.SAL(m.geo.IDMAP(7)) = 99.0f;  // dry: not counted
  cap.clear_screen();
  SAL_STEP_STAT(m);
  EXPECT_EQ(cap.screen(), "   salavg=11.714, salmax(     3)=30.000, salmin(     6)= 2.000\n");
}

// A value that is not a number in a wet cell stops the run naming the cell and the time.
TEST(SalStep, a_value_that_is_not_a_number_stops_the_run) {
  auto mp = basin("sal_nan", 4, 3, 10.0f);
  Model& m = *mp;
  prescribe_channel(m, 0.2f, 2.0f, 0.5f, 10.0);
  m.time.SIM_TIME_SEC = 7200.0;
  m.sal.SAL1(m.geo.IDMAP(6)) = std::numeric_limits<float>::quiet_NaN();
  const reader_test::Stop s = reader_test::stop_of([&] { SAL_IMP(m); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.screen.find("The salinity step gave a value that is not a number"), std::string::npos) << s.screen;
  EXPECT_NE(s.screen.find("  Time: 2.0000 hrs"), std::string::npos) << s.screen;
  EXPECT_NE(s.diag.find("  Cell: "), std::string::npos);
}

// A dry cell whose faces all lead to ghosts (a triangle of a mesh that shares no face
// with another) has nothing to average and keeps its value through the step.
TEST(SalBound, a_dry_cell_without_active_neighbours_keeps_its_value) {
  CapturedMessages cap;
  const std::string mesh = "MESH2D\n"
                           "E3T 1 1 2 3 1\nE3T 2 1 3 4 1\nE3T 3 5 6 7 1\n"
                           "ND 1 0 0 2\nND 2 10 0 2\nND 3 10 10 2\nND 4 0 10 2\n"
                           "ND 5 30 0 2\nND 6 40 0 2\nND 7 40 10 2\n";
  auto mp = set_up_case(scratch_dir("sal_bound_alone"), "basin.2dm", mesh,
                        "HYDRO_TIMESTEP 10.0\nDURATION_RUN 1.0\nCALC_SALINITY ON\n");
  Model& m = *mp;
  prescribe_channel(m, 0.0f, 2.0f, 0.5f, 10.0);
  const int alone = 3;
  for (int k = 1; k <= m.geo.NCFACE(alone); ++k) ASSERT_GT(m.geo.CELL2CELL(k, alone), m.geo.NCELLS);
  m.flow.IWET(alone) = 0;
  fill_salinity(m, [](const Model&, int i) { return 5.0f * i; });
  COEFFSOURCESINK_SAL(m, UPWINDCOEF);
  BOUND_SAL(m);
  EXPECT_EQ(m.flow.SP(alone), -1.0f);
  EXPECT_EQ(m.sal.SUSAL0(alone), 15.0f);
  for (int k = 1; k <= m.geo.NCFACE(alone); ++k) EXPECT_EQ(m.flow.ACOEF(k, alone), 0.0f);
  SAL_IMP(m);
  EXPECT_EQ(m.sal.SAL(alone), 15.0f);
}
