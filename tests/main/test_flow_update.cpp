/*
 * Fills small models by hand, calls FLOW_UPDATE, FLOW_WETDRY or MAKEFLOW1D on them, and reads back
 * where the values ended up. Plain array names hold the current time level, the suffix 1 the level
 * before and 2 the one before that. FLOW_UPDATE moves each level down by one, and the cases show
 * how the time weighting, the scheme and the transport switches decide which arrays take part.
 * Cells, faces, classes and layers count from 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "flow/flow.h"
#include "flow/flow_update.h"
#include "main/tav_flow.h"
#include "model/model.h"

namespace {

// Two cells with two face slots and distinct values on every level.
void two_cells(Model& m) {
  // The sizes and the weighting must be set before FLOW_ALLOC, which dimensions the arrays from
  // them.
  m.geo.NCELLSD = 2;
  m.geo.NMAXFACES = 2;
  m.time.TIME_WEIGHT = 1.0f;  // the level-2 arrays exist
  FLOW_ALLOC(m);
  FLOW_DEF& f = m.flow;
  for (int i = 1; i <= 2; ++i) {
    // Within a cell each variable has its own value on each level, ten times larger on level 1, so
    // a value copied from the wrong array shows up.
    f.U(i) = 1.0f * i, f.V(i) = 2.0f * i, f.P(i) = 3.0f * i, f.H(i) = 4.0f * i;
    f.U1(i) = 10.0f * i, f.V1(i) = 20.0f * i, f.P1(i) = 30.0f * i, f.H1(i) = 40.0f * i;
    // Marks level 2 as untouched; a -1 after the update means nothing was written there.
    f.U2(i) = f.V2(i) = f.P2(i) = f.H2(i) = -1.0f;
    // The two wet flags are opposite in each cell, so a missing copy cannot pass unnoticed.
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
  // A weight of -1 leaves level 2 alone, while 0.5 and 1 fill it. Level 1 must reach level 2
  // before it is overwritten: for cell 2, U2 has to become the old U1 of 20, and the reverse order
  // would give 2. The pressure correction arrays are cleared under scheme 0 and keep their 7 under
  // scheme 2.
  for (const Case c : {Case{-1.0f, 0, false, 0.0f}, Case{1.0f, 0, true, 0.0f}, Case{0.5f, 2, true, 7.0f}}) {
    Model m;
    two_cells(m);
    // Set only now, after the allocation, so that level 2 exists and can be checked even for the
    // weight -1.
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

TEST(FlowUpdate, sediment_salinity_and_temperature_levels_follow_their_switches) {
  // Current values are 1, level 1 holds 2 and level 2 holds 3 in every array; after the
  // shift a level that moved holds the value of the level above it.
  struct Case {
    const char* what;
    bool on;
    float weight;
    int btk_method;
    bool single;
    float ctk1, ctk2, btk1, btk2, pbk1, db1, sal1, sal2;
  };
  // Reading the last row: the weight 1 moves CTK down both levels (1, 2), but with method 0 BTK
  // stays at 2, 3, and with a single grain size PBK1 and DB1 keep their 2. Salinity and heat do
  // not depend on these sediment settings.
  const Case cases[] = {
      {"components off", false, 1.0f, 1, false, 2, 3, 2, 3, 2, 2, 2, 3},
      {"two levels, varying factor, sorting bed", true, -1.0f, 1, false, 1, 3, 1, 3, 1, 1, 1, 3},
      {"three levels, varying factor, sorting bed", true, 1.0f, 2, false, 1, 2, 1, 2, 1, 1, 1, 2},
      {"three levels, constant factor, one grain size", true, 1.0f, 0, true, 1, 2, 2, 3, 2, 2, 1, 2},
  };
  for (const auto& c : cases) {
    Model m;
    two_cells(m);
    m.time.TIME_WEIGHT = c.weight;
    const int n = 2, nsed = 2, nlay = 3;
    SED_DEF& d = m.sed;
    d.CALC_SEDIMENT_TRANSPORT = c.on;
    d.IBTKMETHOD = c.btk_method;
    d.SINGLE_GRAIN_SIZE = c.single;
    d.NSED = nsed;
    d.NLAY = nlay;
    m.geo.ZB.allocate(n, 1.0f);
    d.ZB1.allocate(n, 2.0f);
    for (auto [a, v] : {std::pair{&d.CTK, 1.0f}, {&d.CTK1, 2.0f}, {&d.CTK2, 3.0f}, {&d.BTK, 1.0f}, {&d.BTK1, 2.0f},
                        {&d.BTK2, 3.0f}, {&d.PBK1, 2.0f}})
      a->allocate(n, nsed, v);
    d.PBK.allocate(n, nsed, nlay, 1.0f);
    d.DB.allocate(n, nlay, 1.0f);
    d.DB1.allocate(n, nlay, 2.0f);
    // Salinity and heat are switched together with sediment, so the sal1 and sal2 columns serve
    // for both.
    m.sal.SALTRANS = m.heat.CALC_HEAT = c.on;
    for (auto* lv : {&m.sal.SAL, &m.heat.HEAT}) lv->allocate(n, 1.0f);
    for (auto* lv : {&m.sal.SAL1, &m.heat.HEAT1}) lv->allocate(n, 2.0f);
    for (auto* lv : {&m.sal.SAL2, &m.heat.HEAT2}) lv->allocate(n, 3.0f);
    FLOW_UPDATE(m);
    for (int i = 1; i <= n; ++i) {
      // The bed level follows the sediment switch alone, so it shifts even for one grain size,
      // where the layer arrays stay.
      EXPECT_FLOAT_EQ(d.ZB1(i), c.on ? 1.0f : 2.0f) << c.what;
      for (int ks = 1; ks <= nsed; ++ks) {
        EXPECT_FLOAT_EQ(d.CTK1(i, ks), c.ctk1) << c.what;
        EXPECT_FLOAT_EQ(d.CTK2(i, ks), c.ctk2) << c.what;
        EXPECT_FLOAT_EQ(d.BTK1(i, ks), c.btk1) << c.what;
        EXPECT_FLOAT_EQ(d.BTK2(i, ks), c.btk2) << c.what;
        EXPECT_FLOAT_EQ(d.PBK1(i, ks), c.pbk1) << c.what;
      }
      for (int l = 1; l <= nlay; ++l) EXPECT_FLOAT_EQ(d.DB1(i, l), c.db1) << c.what;
      EXPECT_FLOAT_EQ(m.sal.SAL1(i), c.sal1) << c.what;
      EXPECT_FLOAT_EQ(m.sal.SAL2(i), c.sal2) << c.what;
      EXPECT_FLOAT_EQ(m.heat.HEAT1(i), c.sal1) << c.what;
      EXPECT_FLOAT_EQ(m.heat.HEAT2(i), c.sal2) << c.what;
    }
  }
}

TEST(FlowWetDry, a_cell_is_wet_when_its_depth_exceeds_the_drying_depth) {
  Model m;
  // Supplies the drying depth and the still water level that the expected results rest on.
  FLOW_DEFAULT(m);
  m.geo.NCELLSD = 3;
  m.geo.ZB.allocate(3, 0.0f);
  m.geo.ZB(1) = -1.0f;   // 1 m deep at rest
  m.geo.ZB(2) = -0.04f;  // below the drying depth
  m.geo.ZB(3) = 0.5f;    // above the water
  FLOW_ALLOC(m);
  m.flow.PONDING = true;  // no open boundary: ponding would dry every cell
  FLOW_WETDRY(m, 0);
  EXPECT_EQ(m.flow.IWET(1), 1);
  EXPECT_EQ(m.flow.IWET(2), 0);
  EXPECT_EQ(m.flow.IWET(3), 0);
  // Depth is water level minus bed level: 0 - (-1) = 1 m.
  EXPECT_NEAR(m.flow.H(1), 1.0f, 1e-6f);
}

TEST(FlowOneDimensional, each_column_takes_the_mean_of_its_active_cells) {
  // Columns of a 2 x 3 Cartesian grid; full position (2, 2) is inactive, so column 2
  // averages its two active cells.
  Model m;
  GEO_DEF& g = m.geo;
  g.IGRIDTYPE = GRID_CARTESIAN;
  g.NCOLS = 2;
  g.NROWS = 3;
  g.IDMAP.allocate(6, 0);
  // Position (2, 2) has the full index 2 + (2 - 1) * 2 = 4, which maps to 0, meaning inactive.
  // Column 1 therefore holds cells 1, 3 and 4, and column 2 cells 2 and 5.
  const int active[6] = {1, 2, 3, 0, 4, 5};  // full index i + (j-1) nx -> cell
  for (int k = 1; k <= 6; ++k) g.IDMAP(k) = active[k - 1];
  FLOW_DEF& f = m.flow;
  for (Array1<float>* a : {&f.U, &f.V, &f.P, &f.UV}) a->allocate(5, 0.0f);
  // For column 1 the mean U is (1 + 2 + 6) / 3 = 3. Column 2 divides by its two active cells, (3 +
  // 4) / 2 = 3.5; dividing by the three rows would give about 2.33.
  const float u[5] = {1, 3, 2, 6, 4}, v[5] = {0, 4, 3, 0, 5}, p[5] = {9, 9, 12, 6, 3};
  for (int c = 1; c <= 5; ++c) f.U(c) = u[c - 1], f.V(c) = v[c - 1], f.P(c) = p[c - 1];

  MAKEFLOW1D(m);  // card off: nothing changes
  EXPECT_FLOAT_EQ(f.U(1), 1.0f);
  EXPECT_FLOAT_EQ(f.UV(1), 0.0f);

  f.MAKE_FLOW_1D_ON = true;
  MAKEFLOW1D(m);
  // Column 1: cells 1, 3, 4 -> U 3, V 1, P 9; column 2: cells 2, 5 -> U 3.5, V 4.5, P 6.
  for (int c : {1, 3, 4}) {
    EXPECT_FLOAT_EQ(f.U(c), 3.0f);
    EXPECT_FLOAT_EQ(f.V(c), 1.0f);
    EXPECT_FLOAT_EQ(f.P(c), 9.0f);
    // The speed is recomputed from the averaged components, sqrt(3 * 3 + 1 * 1), and is not the
    // mean of the speeds of the cells.
    EXPECT_FLOAT_EQ(f.UV(c), std::sqrt(10.0f));
  }
  for (int c : {2, 5}) {
    EXPECT_FLOAT_EQ(f.U(c), 3.5f);
    EXPECT_FLOAT_EQ(f.V(c), 4.5f);
    EXPECT_FLOAT_EQ(f.P(c), 6.0f);
    EXPECT_FLOAT_EQ(f.UV(c), std::sqrt(3.5f * 3.5f + 4.5f * 4.5f));
  }
}
