// Application of the three layouts of weight sets: wet masks, fill and default values,
// extrapolation modes and the validity window of curvilinear sources.
#include <gtest/gtest.h>

#include <cmath>

#include "interpolation/interp_lib.h"

namespace {

// A source-list set with four columns (targets) and at most four sources each.
struct SourceList {
  Array2<int> intp;
  Array2<float> cntp;
  SourceList(int nt) {
    intp.allocate(0, 4, 1, nt, 0);
    cntp.allocate(4, nt, 0.0f);
  }
  void set(int t, int code, std::initializer_list<std::pair<int, float>> src) {
    intp(0, t) = code;
    int k = 0;
    for (auto [c, w] : src) {
      ++k;
      intp(k, t) = c;
      cntp(k, t) = w;
    }
  }
};

}  // namespace

TEST(ApplySourceList, wet_sources_are_renormalised_and_a_target_without_them_gets_the_fill) {
  // Sources 1..4 with values 10, 20, 30, 40; the target grid is 2 x 2.
  Array1<float> v(4, 0.0f), vy(4, 0.0f);
  for (int c = 1; c <= 4; ++c) {
    v(c) = 10.0f * c;
    vy(c) = -1.0f * c;
  }
  Array1<int> wet(4, 1);
  wet(2) = 0;
  wet(3) = 2;   // only 1 is wet
  SourceList s(4);
  s.set(1, 4, {{1, 0.25f}, {2, 0.25f}, {3, 0.25f}, {4, 0.25f}});  // sources 2, 3 dry
  s.set(2, 2, {{1, 0.3f}, {4, 0.2f}});
  s.set(3, 2, {{2, 0.5f}, {3, 0.5f}});  // all dry
  s.set(4, 1, {{4, 0.0f}});              // wet but weight 0
  Array2<float> out(2, 2, 7.0f), outy(2, 2, 7.0f);
  INTERP_SCAL_TEL2CART(4, v, wet, 2, 2, s.intp, s.cntp, out, -999.0f, 1);
  EXPECT_FLOAT_EQ(out(1, 1), (0.25f * 10 + 0.25f * 40) / 0.5f);
  EXPECT_FLOAT_EQ(out(2, 1), (0.3f * 10 + 0.2f * 40) / 0.5f);
  EXPECT_FLOAT_EQ(out(1, 2), -999.0f);
  EXPECT_FLOAT_EQ(out(2, 2), -999.0f);
  INTERP_VEC_TEL2CART(4, v, vy, wet, 2, 2, s.intp, s.cntp, out, outy, -999.0f, 1);
  EXPECT_FLOAT_EQ(outy(2, 1), (0.3f * -1 + 0.2f * -4) / 0.5f);
  EXPECT_FLOAT_EQ(outy(1, 2), -999.0f);
}

TEST(ApplySourceList, extrapolated_and_negative_targets_follow_the_mode) {
  Array1<float> v(2, 0.0f);
  v(1) = 8.0f;
  v(2) = 6.0f;
  Array1<int> wet(2, 1);
  wet(2) = 0;
  SourceList s(4);
  s.set(1, 0, {{1, 0.25f}});  // extrapolated from a wet source
  s.set(2, 0, {{1, 0.0f}});   // at the extrapolation distance
  s.set(3, 0, {{2, 0.5f}});   // from a dry source
  s.set(4, -1, {{2, 0.5f}});  // no transfer
  struct Case {
    int mode;
    float t1, t2, t3;
  };
  const float before = 4.0f;
  const Case cases[] = {
      {0, before, before, before},
      {-3, before, before, before},
      {1, 0.25f * 8, 0.0f, -999.0f},
      {2, 0.75f * before + 0.25f * 8, before, -999.0f},
      {3, 8.0f, 8.0f, -999.0f},
      {5, before, before, -999.0f},
  };
  for (const Case& c : cases) {
    Array2<float> out(4, 1, before);
    INTERP_SCAL_TEL2CART(2, v, wet, 4, 1, s.intp, s.cntp, out, -999.0f, c.mode);
    EXPECT_FLOAT_EQ(out(1, 1), c.t1) << "mode " << c.mode;
    EXPECT_FLOAT_EQ(out(2, 1), c.t2) << "mode " << c.mode;
    EXPECT_FLOAT_EQ(out(3, 1), c.t3) << "mode " << c.mode;
    EXPECT_FLOAT_EQ(out(4, 1), before) << "mode " << c.mode;
  }
}

TEST(ApplyGridCorner, corners_clamp_at_the_last_column_unset_anchors_fill_and_mixed_signs_transfer_nothing) {
  // 3 x 2 grid of values 10 i + j.
  Array2<float> g(3, 2, 0.0f), gy(3, 2, 0.0f);
  Array2<int> wet(3, 2, 1);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) {
      g(i, j) = 10.0f * i + j;
      gy(i, j) = -g(i, j);
    }
  Array2<int> intp(2, 7, 0);  // target 7 keeps the unset anchor (0, 0)
  Array2<float> cntp(4, 7, 0.0f);
  auto set = [&](int t, int i, int j, std::array<float, 4> w) {
    intp(1, t) = i;
    intp(2, t) = j;
    for (int q = 0; q < 4; ++q) cntp(q + 1, t) = w[q];
  };
  set(1, 1, 1, {0.1f, 0.2f, 0.3f, 0.4f});
  set(2, 3, 1, {0.1f, 0.2f, 0.3f, 0.4f});  // last column: pairs fall on one cell
  set(3, -2, -2, {0.5f, 0, 0, 0});         // extrapolated
  set(4, 3, -2, {1, 0, 0, 0});
  set(5, -3, 2, {1, 0, 0, 0});
  set(6, 2, 1, {0.25f, 0.25f, 0.25f, 0.25f});
  wet(2, 2) = 0;
  wet(3, 1) = -1;
  Array1<float> out(8, 5.0f), outy(8, 5.0f);
  INTERP_SCAL_CART2TEL(3, 2, g, wet, intp, cntp, 7, 8, out, -999.0f, 1);
  EXPECT_FLOAT_EQ(out(1), (0.1f * 11 + 0.2f * 21 + 0.4f * 12) / 0.7f);  // (2,2) dry
  EXPECT_FLOAT_EQ(out(2), 32.0f);                                       // (3,1) dry; (3,2) twice
  EXPECT_FLOAT_EQ(out(3), -999.0f);                                     // (2,2) dry
  EXPECT_FLOAT_EQ(out(4), 5.0f);
  EXPECT_FLOAT_EQ(out(5), 5.0f);
  EXPECT_FLOAT_EQ(out(6), (21.0f + 32.0f) / 2.0f);  // (3,1) and (2,2) dry
  EXPECT_FLOAT_EQ(out(7), -999.0f);  // no anchor
  EXPECT_FLOAT_EQ(out(8), 5.0f);     // beyond NINTP
  wet.fill(1);
  INTERP_VEC_CART2TEL(3, 2, g, gy, wet, intp, cntp, 7, 8, out, outy, -999.0f, 3);
  EXPECT_FLOAT_EQ(out(3), 22.0f);
  EXPECT_FLOAT_EQ(outy(3), -22.0f);
  EXPECT_FLOAT_EQ(outy(2), -(0.1f * 31 + 0.2f * 31 + 0.3f * 32 + 0.4f * 32));
}

TEST(ApplyNodeBlock, only_valid_nodes_count_and_targets_without_them_take_the_default) {
  // 3 x 3 nodes with values 1 + i + 10 j; the undefined flag -99.
  Array2<float> a(3, 3, 0.0f), b(3, 3, 0.0f);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      a(i, j) = 1.0f + i + 10.0f * j;
      b(i, j) = 2.0f;
    }
  Array2<int> ij(2, 5, 0);
  Array3<float> w(2, 2, 5, 0.25f);
  ij(1, 1) = 1, ij(2, 1) = 1;
  ij(1, 2) = 2, ij(2, 2) = 2;
  ij(1, 3) = 0, ij(2, 3) = 2;  // no source
  ij(1, 4) = 1, ij(2, 4) = 2;
  ij(1, 5) = 2, ij(2, 5) = 1;
  a(2, 2) = -99.0005f;  // within 0.001 of the flag
  a(3, 3) = 100.0f;     // equals VMAX
  b(2, 3) = -99.0f;     // only the second component undefined
  Array1<float> o1(5, 0.0f), o2(5, 0.0f);
  INTERP_SCAL_CURV2TEL(3, 3, 5, 5, ij, w, -99.0f, 0.0f, 100.0f, 7.0f, a, o1);
  EXPECT_FLOAT_EQ(o1(1), (12.0f + 22.0f + 13.0f) / 3.0f);
  EXPECT_FLOAT_EQ(o1(2), (33.0f + 24.0f) / 2.0f);
  EXPECT_FLOAT_EQ(o1(3), 7.0f);
  INTERP_CURV2PTS(3, 3, 5, ij, w, -99.0f, 0.0f, 100.0f, 7.0f, a, o1, b, o2);
  EXPECT_FLOAT_EQ(o1(4), (22.0f + 32.0f) / 2.0f);  // (2,3) dropped with its second component
  EXPECT_FLOAT_EQ(o2(4), 2.0f);
  EXPECT_FLOAT_EQ(o1(3), 7.0f);
  EXPECT_FLOAT_EQ(o2(3), 7.0f);
  // Every node invalid: the default.
  a.fill(-99.0f);
  INTERP_CURV2PTS(3, 3, 5, ij, w, -99.0f, 0.0f, 100.0f, 7.0f, a, o1);
  for (int k = 1; k <= 5; ++k) EXPECT_FLOAT_EQ(o1(k), 7.0f);
}

TEST(WeightSetChecks, indices_beyond_the_grids_and_weights_that_are_not_numbers_are_found) {
  Array2<int> ij(2, 3, 0);
  Array3<float> w(2, 2, 3, 0.25f);
  ij(1, 1) = 4, ij(2, 1) = 4;
  EXPECT_TRUE(INTERP_NODE_BLOCK_VALID(ij, w, 3, 5, 5));
  EXPECT_FALSE(INTERP_NODE_BLOCK_VALID(ij, w, 3, 4, 5));  // block would reach row 5
  EXPECT_FALSE(INTERP_NODE_BLOCK_VALID(ij, w, 4, 5, 5));  // fewer columns than targets
  w(1, 2, 1) = NAN;
  EXPECT_FALSE(INTERP_NODE_BLOCK_VALID(ij, w, 3, 5, 5));

  Array2<int> c(2, 2, 1);
  Array2<float> cw(4, 2, 0.25f);
  EXPECT_TRUE(INTERP_GRID_CORNER_VALID(c, cw, 2, 3, 3));
  c(1, 2) = -4, c(2, 2) = -1;
  EXPECT_FALSE(INTERP_GRID_CORNER_VALID(c, cw, 2, 3, 3));
  c(1, 2) = 0;
  EXPECT_FALSE(INTERP_GRID_CORNER_VALID(c, cw, 2, 3, 3));

  Array2<int> s;
  s.allocate(0, 3, 1, 2, 0);
  Array2<float> sw(3, 2, 0.5f);
  s(0, 1) = 2, s(1, 1) = 1, s(2, 1) = 9;
  s(0, 2) = 0, s(1, 2) = 3;
  EXPECT_TRUE(INTERP_SOURCE_LIST_VALID(s, sw, 2, 9));
  EXPECT_FALSE(INTERP_SOURCE_LIST_VALID(s, sw, 2, 8));
  s(0, 1) = 4;  // more sources than the set holds
  EXPECT_FALSE(INTERP_SOURCE_LIST_VALID(s, sw, 2, 9));
}
