// Face fluxes of the initial state: interpolated from the cell velocities, opposite on
// the two sides of every face, zero where a side is dry, on Cartesian, telescoping and
// mesh grids.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow/wetdry_grids.h"

namespace {

enum class Kind { cartesian_varied, telescoping, mesh_fan };

std::unique_ptr<Model> grid_of(Kind kind) {
  const auto dir = scratch_dir("wetdry_convflux");
  switch (kind) {
    case Kind::cartesian_varied: return read_cart(dir, CART_3X3_VARIED);
    case Kind::telescoping: return read_tel(dir, TEL_STEP3);
    case Kind::mesh_fan: return read_mesh(dir, MESH_FAN);
  }
  return nullptr;
}

// Face depths that differ from face to face, equal on the two sides of a face.
void vary_face_depths(Model& m) {
  const GEO_DEF& g = m.geo;
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int n = 1; n <= g.NXYFACE(i); ++n) {
      const int k = g.KXYFACE(n, i);
      m.flow.HK(k, i) = m.flow.HK(g.LLEC2LLEC(k, i), g.CELL2CELL(k, i)) = 0.5f + 0.25f * static_cast<float>(n + i % 3);
    }
}

class InitialFluxes : public ::testing::TestWithParam<Kind> {};

TEST_P(InitialFluxes, a_uniform_current_gives_its_normal_flux_and_dry_faces_carry_none) {
  auto mp = grid_of(GetParam());
  Model& m = *mp;
  prepare_flow(m, [](float, float) { return -1.0f; });
  vary_face_depths(m);
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const float a = 0.7f, b = -0.4f;
  for (int i = 1; i <= g.NCELLSD; ++i) f.U(i) = a, f.V(i) = b;
  f.IWET(2) = 0;  // one dry active cell; the ghosts stay wet
  f.FLUX.fill(99.0f);
  FLOW_CONVFLUX(m);
  int wet_faces = 0;
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int j = g.CELL2CELL(k, i);
      SCOPED_TRACE("cell " + std::to_string(i) + " face " + std::to_string(k));
      EXPECT_EQ(f.FLUX(g.LLEC2LLEC(k, i), j), -f.FLUX(k, i));
      if (f.IWET(i) * f.IWET(j) == 0) {
        EXPECT_EQ(f.FLUX(k, i), 0.0f);
      } else {
        ++wet_faces;
        const float expected = g.DS(k, i) * f.HK(k, i) * (a * g.FNX(k, i) + b * g.FNY(k, i));
        EXPECT_NEAR(f.FLUX(k, i), expected, 1e-5f * (1.0f + std::fabs(expected)));
      }
    }
  EXPECT_GT(wet_faces, 0);
}

INSTANTIATE_TEST_SUITE_P(Grids, InitialFluxes,
                         ::testing::Values(Kind::cartesian_varied, Kind::telescoping, Kind::mesh_fan));

TEST(InitialFluxes, a_cell_at_rest_beside_a_moving_one_gets_the_neighbours_share) {
  // Columns 10, 10 and 20 m wide: the face between the second and third column gives
  // the third cell's velocity the weight 10 / (10 + 20) seen from the second.
  auto mp = read_cart(scratch_dir("wetdry_convflux_share"), CART_3X3_VARIED);
  Model& m = *mp;
  prepare_flow(m, [](float, float) { return -1.0f; });
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const int rest = cell_at(m, 15.0f, 10.0f), moving = cell_at(m, 30.0f, 10.0f);
  f.U(moving) = 1.2f;
  FLOW_CONVFLUX(m);
  int east = 0;
  for (int k = 1; k <= g.NCFACE(rest); ++k)
    if (g.CELL2CELL(k, rest) == moving) east = k;
  ASSERT_NE(east, 0);
  const float w = g.DX(rest) / (g.DX(rest) + g.DX(moving));
  EXPECT_NEAR(w, 1.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(f.FLUX(east, rest), g.DS(east, rest) * w * 1.2f, 1e-5f);
  EXPECT_NEAR(f.FLUX(g.LLEC2LLEC(east, rest), moving), -g.DS(east, rest) * w * 1.2f, 1e-5f);
}

}  // namespace
