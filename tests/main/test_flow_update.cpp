#include <gtest/gtest.h>

#include "flow/flow.h"
#include "main/flow_update.h"
#include "main/model.h"

namespace {

// Two cells with two face slots and distinct values on every level.
void two_cells(Model& m) {
  m.geo.NCELLSD = 2;
  m.geo.NMAXFACES = 2;
  FLOW_ALLOC(m);
  FLOW_DEF& f = m.flow;
  for (int i = 1; i <= 2; ++i) {
    f.U(i) = 1.0f * i, f.V(i) = 2.0f * i, f.P(i) = 3.0f * i, f.H(i) = 4.0f * i;
    f.U1(i) = 10.0f * i, f.V1(i) = 20.0f * i, f.P1(i) = 30.0f * i, f.H1(i) = 40.0f * i;
    f.U2(i) = f.V2(i) = f.P2(i) = f.H2(i) = -1.0f;
    f.IWET(i) = i - 1;
    f.IWET1(i) = 2 - i;
    f.PP(i) = f.DPPX(i) = f.DPPY(i) = 7.0f;
    for (int k = 1; k <= 2; ++k) f.FLUX(k, i) = 100.0f * i + k;
  }
  m.time.STEP_DT_SP = 15.0f;
  m.time.STEP_DT_PREV_SP = 30.0f;
}

}  // namespace

TEST(FlowUpdate, shifts_the_levels_by_the_weighting_and_the_scheme) {
  struct Case {
    float weight;
    int nfsch;
    bool level2_written;
    float pp_after;
  };
  for (const Case c : {Case{-1.0f, 0, false, 0.0f}, Case{1.0f, 0, true, 0.0f}, Case{0.5f, 2, true, 7.0f}}) {
    Model m;
    two_cells(m);
    m.time.TIME_WEIGHT = c.weight;
    m.tav.nfsch = c.nfsch;
    FLOW_UPDATE(m);
    const FLOW_DEF& f = m.flow;
    EXPECT_FLOAT_EQ(m.time.STEP_DT_PREV_SP, 15.0f);
    for (int i = 1; i <= 2; ++i) {
      EXPECT_FLOAT_EQ(f.U1(i), 1.0f * i);
      EXPECT_FLOAT_EQ(f.V1(i), 2.0f * i);
      EXPECT_FLOAT_EQ(f.P1(i), 3.0f * i);
      EXPECT_FLOAT_EQ(f.H1(i), 4.0f * i);
      EXPECT_EQ(f.IWET1(i), i - 1);
      for (int k = 1; k <= 2; ++k) EXPECT_FLOAT_EQ(f.FLUX1(k, i), 100.0f * i + k);
      EXPECT_FLOAT_EQ(f.U2(i), c.level2_written ? 10.0f * i : -1.0f);
      EXPECT_FLOAT_EQ(f.H2(i), c.level2_written ? 40.0f * i : -1.0f);
      EXPECT_FLOAT_EQ(f.PP(i), c.pp_after);
      EXPECT_FLOAT_EQ(f.DPPY(i), c.pp_after);
    }
  }
}

TEST(FlowWetDry, a_cell_is_wet_when_its_depth_exceeds_the_drying_depth) {
  Model m;
  FLOW_DEFAULT(m);
  m.geo.NCELLSD = 3;
  m.geo.ZB.allocate(3, 0.0f);
  m.geo.ZB(1) = -1.0f;   // 1 m deep at rest
  m.geo.ZB(2) = -0.04f;  // below the drying depth
  m.geo.ZB(3) = 0.5f;    // above the water
  FLOW_ALLOC(m);
  FLOW_WETDRY(m, 0);
  EXPECT_EQ(m.flow.IWET(1), 1);
  EXPECT_EQ(m.flow.IWET(2), 0);
  EXPECT_EQ(m.flow.IWET(3), 0);
  EXPECT_NEAR(m.flow.H(1), 1.0f, 1e-6f);
}
