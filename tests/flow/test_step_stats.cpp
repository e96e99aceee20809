// Step statistics: extremes of water level, velocity and Courant number over the wet
// cells and the line that reports them.
#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <limits>
#include <string>

#include "flow/flow_stats.h"
#include "flow/wetdry_grids.h"

namespace {

// A 3 by 2 Cartesian grid of 10 m cells, every cell wet and 1 m deep at rest, a 10 s
// step; the full-grid ids of this complete rectangle are the cell numbers.
std::unique_ptr<Model> six_cells() {
  auto m = cart_grid(scratch_dir("step_stats"), 3, 2, 10.0f);
  prepare_flow(*m, [](float, float) { return -1.0f; });
  FLOW_DEF& f = m->flow;
  f.H.fill(1.0f);
  m->time.STEP_DT_SP = 10.0f;
  for (int i = 1; i <= m->geo.NCELLS; ++i) EXPECT_EQ(m->geo.MAPID(i), i);
  return m;
}

TEST(StepStats, reports_the_signed_extremes_of_the_wet_cells) {
  auto mp = six_cells();
  Model& m = *mp;
  FLOW_DEF& f = m.flow;
  f.P(2) = f.GRAV * 2.0f;
  f.P(5) = f.GRAV * -2.5f;  // larger in magnitude than +2.0
  f.U(3) = 0.75f;
  f.U(4) = -0.5f;
  f.U(6) = 9.0f;  // the largest velocity, but in a dry cell
  f.IWET(6) = 0;
  f.V(1) = -0.2f;
  f.V(2) = std::numeric_limits<float>::quiet_NaN();  // never a maximum
  CapturedMessages out;
  FLOW_STEP_STAT(m, 1);
  EXPECT_EQ(out.screen(), "  WSE(     5)=  -2.5000, U(     3)=  0.750, V(     1)= -0.200\n");
  EXPECT_EQ(out.diag_file(), out.screen());
  EXPECT_FLOAT_EQ(f.PMAX_STEP, f.GRAV * -2.5f);
  EXPECT_EQ(f.IUMAX_STEP, 3);
  // Courant number: 10 s x (0.75 + sqrt(9.81 x 1)) / 10 m in cell 3.
  EXPECT_EQ(f.ICRMAX_STEP, 3);
  EXPECT_NEAR(f.CRMAX_STEP, 0.75f + std::sqrt(9.81f), 1e-5f);

  // The semi-implicit scheme adds the Courant number to the line.
  m.tav.nfsch = 2;
  out.clear_screen();
  FLOW_STEP_STAT(m, 1);
  EXPECT_EQ(out.screen(), "  WSE(     5)=  -2.5000, U(     3)=  0.750, V(     1)= -0.200, CR(     3)= 3.882\n");
}

TEST(StepStats, values_too_wide_for_their_fields_print_as_asterisks) {
  auto mp = six_cells();
  Model& m = *mp;
  FLOW_DEF& f = m.flow;
  f.P(4) = f.GRAV * 10000.0f;
  f.U(2) = 1000.0f;
  f.V(3) = -100.0f;
  CapturedMessages out;
  FLOW_STEP_STAT(m, 1);
  EXPECT_EQ(out.screen(), "  WSE(     4)=*********, U(     2)=*******, V(     3)=*******\n");
}

TEST(StepStats, a_silent_call_still_keeps_the_extremes) {
  auto mp = six_cells();
  Model& m = *mp;
  FLOW_DEF& f = m.flow;
  CapturedMessages out;
  // No wet cell: every value 0 at the first cell.
  f.IWET.fill(0);
  f.U(4) = 3.0f;
  FLOW_STEP_STAT(m, 0);
  EXPECT_EQ(out.screen(), "");
  EXPECT_EQ(f.UMAX_STEP, 0.0f);
  EXPECT_EQ(f.CRMAX_STEP, 0.0f);
  EXPECT_EQ(f.IPMAX_STEP, 1);
  EXPECT_EQ(f.IUMAX_STEP, 1);
  EXPECT_EQ(f.ICRMAX_STEP, 1);

  // On one thread a tie goes to the lower-numbered cell.
  f.IWET.fill(1);
  f.V(2) = f.V(5) = -1.5f;
  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
  FLOW_STEP_STAT(m, 0);
  omp_set_num_threads(threads);
  EXPECT_EQ(out.screen(), "");
  EXPECT_EQ(f.IUMAX_STEP, 4);
  EXPECT_EQ(f.IVMAX_STEP, 2);
  EXPECT_FLOAT_EQ(f.VMAX_STEP, -1.5f);
}

TEST(StepStats, a_mesh_takes_the_square_root_of_the_cell_area_as_its_size) {
  // Quadrilaterals of 4 by 1 m: the Courant number uses 2 m, not the 1 m or 4 m sides.
  const std::string mesh =
      "MESH2D\nE4Q 1 1 2 5 4 1\nE4Q 2 2 3 6 5 1\n"
      "ND 1 0 0 1\nND 2 4 0 1\nND 3 8 0 1\nND 4 0 1 1\nND 5 4 1 1\nND 6 8 1 1\n";
  auto mp = read_mesh(scratch_dir("step_stats_mesh"), mesh);
  Model& m = *mp;
  prepare_flow(m, [](float, float) { return -1.0f; });
  ASSERT_EQ(m.geo.NCELLSSIMPLE, 0);
  FLOW_DEF& f = m.flow;
  f.H.fill(0.4f);
  f.U(1) = 0.1f;
  f.V(2) = -1.0f;
  m.time.STEP_DT_SP = 2.0f;
  FLOW_STEP_STAT(m, 0);
  EXPECT_EQ(f.ICRMAX_STEP, 2);
  EXPECT_NEAR(f.CRMAX_STEP, 2.0f * (1.0f + std::sqrt(9.81f * 0.4f)) / 2.0f, 1e-5f);
  EXPECT_EQ(f.IVMAX_STEP, 2);
}

}  // namespace
