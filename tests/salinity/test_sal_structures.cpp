// Salinity at hydraulic structures: the water a weir, a gate or a culvert delivers
// brings the salinity of the side it comes from, and a uniform salinity stays uniform
// while the implicit flow step drives water through each of them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "boundaries/bnd_terms.h"
#include "flow/flow_imp.h"
#include "flow/flow_update.h"
#include "flow/flow_wetdry.h"
#include "main/timing.h"
#include "salinity/sal_fixtures.h"
#include "salinity/salinity.h"
#include "structures/structures.h"

using namespace sal_test;

namespace {

// Beds -2 m; the channel is the middle row of a 5 x 3 basin of 20 m cells, cells 6..10
// from the west.
const char* const CHANNEL = "GRID_NUMBER_CELLS_X 5\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 20.0\n"
                            "GRID_RESOLUTION_Y 20.0\nGRID_DEPTHS_BEGIN\n2 2 2 2 2\n2 2 2 2 2\n2 2 2 2 2\nGRID_DEPTHS_END\n";
constexpr int ch(int k) { return 5 + k; }

std::unique_ptr<Model> channel(const std::string& tag, const std::string& cards) {
  return set_up_case(scratch_dir(tag), "channel.cart", CHANNEL,
                     "HYDRO_TIMESTEP 10.0\nDURATION_RUN 1.0\nCALC_SALINITY ON\nWATER_SALINITY 20\n" + cards);
}

// Still levels by column 1..5 on all three rows, the state the first step starts from.
void start_levels(Model& m, const std::vector<float>& eta) {
  start_level(m, [&](float x, float) { return eta[static_cast<std::size_t>(x / 20.0f)]; });
}

int face_towards(const Model& m, int c, int nb) {
  for (int k = 1; k <= m.geo.NCFACE(c); ++k)
    if (m.geo.CELL2CELL(k, c) == nb) return k;
  return 0;
}

const char* const WEIR = "WEIR 1 1 8 1.0 2 1 0.55 0.4 -1.0 1\n";
const char* const CULVERT = "CULVERT 1\n 6 10 2 0 0.5 0.5 -1.5 -1.5 20 0.5 1.0 0.5 1.0 0.02 0.02 0 180\n";
const char* const GATE = "TIDE_GATE 1 1 8 1.0\n 2 0.6 0.6 0.3 -1.0 1\nTIDE_GATE_OPERATION_SCHEDULE 3 0\n";

}  // namespace

// A weir of method 1 in cell 3 (sea side east) passing water from west to east, and a
// culvert from cell 1 to cell 5. Continuity takes each structure's discharge linearised
// in the corrections of the cells it joins; after a solve moves the levels, each cell
// the water enters gains exactly the water continuity gave it, with the value of the
// side it comes from; the sending side gets no term, and the weir's neighbours lose
// their coupling to it.
TEST(SalStructures, delivered_water_is_what_continuity_moved_with_the_value_of_its_source) {
  CapturedMessages cap;
  auto mp = channel("sal_struct_terms", std::string(WEIR) + CULVERT);
  Model& m = *mp;
  FLOW_DEF& f = m.flow;
  const STRUCT_DEF& s = m.strc;
  start_levels(m, {0.5f, 0.5f, 0.5f, 0.2f, 0.2f});
  STRUCT_FLUX(m);
  const float q = s.QWEIR(1), ddown = s.DQWEIRDZDOWN(1), L = 20.0f;
  const float Q = s.QCULVERT(1), a = s.DQCVDZUP(1), b = s.DQCVDZDOWN(1), g = f.GRAV;
  ASSERT_GT(q, 0.0f);
  ASSERT_GT(Q, 0.0f);
  ASSERT_LT(ddown, 0.0f);
  ASSERT_LT(b, 0.0f);

  // The assembly, with the corrections the culvert's ends stand at, then a solve moving
  // the levels of the cells beside the structures (corrections in the units of P).
  f.PP.fill(0.0f);
  f.PP(ch(1)) = 0.02f * g;
  f.PP(ch(5)) = -0.01f * g;
  f.SU.fill(0.0f);
  f.SP.fill(0.0f);
  STRUCT_PP(m);
  const float relax = m.solv.RELAX(8);
  const std::vector<std::pair<int, float>> solved = {
      {ch(1), -0.03f}, {ch(2), -0.01f}, {ch(4), 0.015f}, {ch(5), 0.005f}};
  for (const auto& [c, dz] : solved) f.P(c) += relax * dz * g;
  STRUCT_FLUX(m);

  const std::vector<float> column = {30.0f, 25.0f, 0.0f, 10.0f, 12.0f};
  for (int i = 1; i <= m.geo.NCELLS; ++i) m.sal.SAL(i) = column[(i - 1) % 5];
  m.sal.SUSAL0.fill(0.0f);
  f.SP.fill(0.0f);
  f.ACOEF.fill(1.0f);
  STRUCT_SAL(m);
  STRUCT_SCALAR_SOURCE(m, m.sal.SAL, m.sal.SUSAL0);

  // Into the weir's sea side: its discharge linearised in its own level, 1.5 cm up.
  const float weir_in = (q + ddown * 0.015f) * L;
  EXPECT_NEAR(f.SP(ch(4)), -weir_in, 1e-5f * q * L);
  EXPECT_NEAR(m.sal.SUSAL0(ch(4)), weir_in * 25.0f, 1e-5f * q * L * 25.0f);
  // Into the culvert's sea end: its own solved correction and the bay end's correction
  // as the assembly took it.
  const float culvert_in = Q + a * 0.02f + b * 0.005f;
  EXPECT_NEAR(f.SP(ch(5)), -culvert_in, 1e-5f * Q);
  EXPECT_NEAR(m.sal.SUSAL0(ch(5)), culvert_in * 30.0f, 1e-5f * Q * 30.0f);
  for (int up : {ch(1), ch(2)}) {
    EXPECT_EQ(m.sal.SUSAL0(up), 0.0f) << up;
    EXPECT_EQ(f.SP(up), 0.0f) << up;
  }
  for (int nb : {ch(2), ch(4)}) EXPECT_EQ(f.ACOEF(face_towards(m, nb, ch(3)), nb), 0.0f) << nb;
}

// Uniform salinity through each structure while the implicit step runs water from the
// high west to the low east: the field keeps its value to single-precision rounding
// of the coefficients (1e-5 of the value) while the structure carries water.
TEST(SalStructures, a_uniform_salinity_stays_uniform_through_weir_gate_and_culvert) {
  struct Case {
    const char* what;
    std::string cards;
  };
  const std::vector<Case> cases = {{"weir", WEIR}, {"gate", GATE}, {"culvert", CULVERT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedMessages cap;
    auto mp = channel("sal_struct_uniform", c.cards);
    Model& m = *mp;
    start_levels(m, {0.5f, 0.5f, 0.5f, 0.2f, 0.2f});
    float carried = 0.0f;
    for (int n = 0; n < 30; ++n) {
      TIMING(m);
      FLOW_IMP(m);
      SAL_IMP(m);
      FLOW_UPDATE(m);
      const STRUCT_DEF& s = m.strc;
      if (s.NUMWEIR > 0) carried = std::max(carried, std::fabs(s.QWEIR(1)));
      if (s.NUMTIDEGATE > 0) carried = std::max(carried, std::fabs(s.QTIDEGATE(1)));
      if (s.NUMCULVERT > 0) carried = std::max(carried, std::fabs(s.QCULVERT(1)));
    }
    EXPECT_GT(carried, 0.0f);
    for (int i = 1; i <= m.geo.NCELLS; ++i)
      if (m.flow.IWET(i) == 1) { EXPECT_NEAR(m.sal.SAL(i), 20.0f, 20.0f * 1e-5f) << "cell " << i; }
  }
}
