// The bed layers under dredging and placement with several size classes, on a row of
// ten 10 m cells whose layers are set by hand: the volume of every class is kept over
// source and placement through the updates, cuts and placements keep each column's
// thickness in step with its bed, the gradation of removed material, the mixing of
// placed material, and updates that remove nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dredge/dredge_op.h"
#include "dredge/dredge_update_fixtures.h"

using namespace dredge_test;

namespace {

using VF = std::vector<float>;

// Five layers of three classes, each layer of its own composition.
const VF DB5 = {0.1f, 0.2f, 0.3f, 0.4f, 3.0f};
const std::vector<VF> PBK5 = {{0.6f, 0.3f, 0.1f}, {0.2f, 0.5f, 0.3f}, {0.1f, 0.2f, 0.7f}, {0.3f, 0.3f, 0.4f},
                              {0.5f, 0.25f, 0.25f}};

void expect_fractions_sum_to_one(const Model& m, int c, const std::string& what) {
  for (int l = 1; l <= m.sed.NLAY; ++l) {
    double s = 0.0;
    for (int k = 1; k <= m.sed.NSED; ++k) s += m.sed.PBK(c, k, l);
    EXPECT_NEAR(s, 1.0, 1e-5) << what << ", cell " << c << ", layer " << l;
  }
}

const char* const SHALLOW_UNIFORM =
    "DREDGE_RATE 86400\nTRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 4\nSTART_METHOD SHALLOW\n";

}  // namespace

// Source cells 1 to 4 from 3 m to their dredge depth of 5 m (300, 300, 200 m^3), the
// material laid uniformly on cells 8 and 9 (from 9 m, limit 4 m: room for all of it).
// Each class's volume over source and placement cells stays; every column changes by
// its bed change; the first gradation is that of the first cut, worked by hand.
TEST(DredgeBed, three_classes_keep_their_volumes_through_dredging_and_placement) {
  auto m = row_model("dredge_bed_balance", {3, 3, 3, 3, 9, 9, 9, 9, 9, 9},
                     src_operation(SHALLOW_UNIFORM,
                                   placement("Data/P89", "PLACEMENT_METHOD UNIFORM\nDEPTH_LIMIT 4\n")));
  set_layers(*m, DB5, PBK5);
  const std::vector<int> cells = {1, 2, 3, 4, 8, 9};
  std::vector<double> v0, col0, zb0;
  for (int k = 1; k <= 3; ++k) v0.push_back(class_volume(*m, cells, k));
  for (int c : cells) {
    col0.push_back(column(*m, c));
    zb0.push_back(m->geo.ZB(c));
  }

  WorkingDirectory here(m->tav.FLOWPATH);
  for (int u = 1; u <= 4; ++u) {
    m->dredge.DREDGE_TIMER = 300.0;
    DREDGE_OP(*m);
    if (u == 1) {
      // Each cell lost 0.75 m: layers 1 to 3 whole and 0.15 m of layer 4.
      const double taken[3] = {0.1 * 0.6 + 0.2 * 0.2 + 0.3 * 0.1 + 0.15 * 0.3, 0.1 * 0.3 + 0.2 * 0.5 + 0.3 * 0.2 + 0.15 * 0.3,
                               0.1 * 0.1 + 0.2 * 0.3 + 0.3 * 0.7 + 0.15 * 0.4};
      for (int k = 1; k <= 3; ++k) EXPECT_NEAR(m->dredge.DREDGE_MAT_GRADATION(k), taken[k - 1] / 0.75, 1e-6) << k;
    }
    const std::string what = "update " + std::to_string(u);
    for (int k = 1; k <= 3; ++k)
      EXPECT_NEAR(class_volume(*m, cells, k), v0[static_cast<std::size_t>(k - 1)],
                  1e-5 * v0[static_cast<std::size_t>(k - 1)])
          << what << ", class " << k;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      EXPECT_NEAR(column(*m, cells[i]) - col0[i], m->geo.ZB(cells[i]) - zb0[i], 1e-5) << what << ", cell " << cells[i];
      expect_fractions_sum_to_one(*m, cells[i], what);
    }
  }
  EXPECT_FLOAT_EQ(m->dredge.DREDGE_OPERATIONS(1).TOTAL_DREDGE_VOL, 800.0f);
  EXPECT_NEAR(m->dredge.DREDGE_OPERATIONS(1).TOTAL_PLACED_VOL, 800.0f, 1e-3f);
  EXPECT_EQ(m->dredge.DREDGE_OPERATIONS(1).TOTAL_EXCESS_VOL, 0.0f);
}

// Cuts of one cell, each checked against the layers as set: the column loses exactly
// the cut, every class loses what the cut went through, and the fractions stay whole.
TEST(DredgeBed, cuts_take_from_the_top_and_keep_the_rest_of_the_column) {
  struct Case {
    const char* what;
    VF db;
    float r;
  };
  const Case cases[] = {
      {"within the mixing layer", DB5, 0.05f},
      {"exactly the mixing layer", DB5, 0.1f},
      {"to the bottom of layer 2", DB5, 0.3f},
      {"into layer 4, layer 2 then too thick", DB5, 0.75f},
      {"to the bottom of layer 2 over a thin layer 3", {0.1f, 0.2f, 0.02f, 0.3f, 1.0f}, 0.3f},
      {"deep into the layers", {0.1f, 0.1f, 0.1f, 0.1f, 2.0f}, 0.45f},
  };
  for (const Case& c : cases) {
    auto m = row_model("dredge_bed_cut", {3, 3, 3, 3, 9, 9, 9, 9, 9, 9}, src_operation(SHALLOW_UNIFORM));
    set_layers(*m, c.db, PBK5);
    // What the cut goes through, layer by layer from the top.
    double left = c.r, taken[3] = {0, 0, 0}, before[3];
    for (std::size_t l = 0; l < c.db.size() && left > 0.0; ++l) {
      const double part = std::min<double>(left, c.db[l]);
      for (int k = 0; k < 3; ++k) taken[k] += part * PBK5[l][static_cast<std::size_t>(k)];
      left -= part;
    }
    for (int k = 1; k <= 3; ++k) before[k - 1] = class_volume(*m, {1}, k);
    const double col = column(*m, 1);

    Array1<int> cells(1, 1);
    m->dredge.BED_CHANGE(1) = c.r;
    DREDGE_BED_SORT(*m, 1, cells);
    EXPECT_NEAR(column(*m, 1), col - c.r, 1e-6) << c.what;
    for (int k = 1; k <= 3; ++k) {
      EXPECT_NEAR(class_volume(*m, {1}, k), before[k - 1] - 100.0 * taken[k - 1], 1e-4) << c.what << ", class " << k;
      EXPECT_NEAR(m->dredge.DREDGE_MAT_GRADATION(k), taken[k - 1] / c.r, 1e-6) << c.what << ", class " << k;
    }
    expect_fractions_sum_to_one(*m, 1, c.what);
  }

  // Exactly the mixing layer: it is left empty, nothing below moves.
  auto m = row_model("dredge_bed_top", {3, 3, 3, 3, 9, 9, 9, 9, 9, 9}, src_operation(SHALLOW_UNIFORM));
  set_layers(*m, DB5, PBK5);
  Array1<int> cells(1, 1);
  m->dredge.BED_CHANGE(1) = 0.1f;
  DREDGE_BED_SORT(*m, 1, cells);
  EXPECT_EQ(m->sed.DB(1, 1), 0.0f);
  for (int l = 2; l <= 5; ++l) EXPECT_EQ(m->sed.DB(1, l), DB5[static_cast<std::size_t>(l - 1)]) << l;
}

// Placed material mixes into the mixing layer; a mixing layer grown beyond the maximum
// splits into two halves of its composition over the lower layers moved down, the two
// lowest merged.
TEST(DredgeBed, placement_mixes_into_the_mixing_layer_and_splits_a_thick_one) {
  auto m = row_model("dredge_bed_place", {3, 3, 3, 3, 9, 9, 9, 9, 9, 9}, src_operation(SHALLOW_UNIFORM));
  set_layers(*m, {0.1f, 0.3f, 0.3f, 0.4f, 1.0f}, {{0.5f, 0.5f}, {0.2f, 0.8f}, {0.4f, 0.6f}, {0.9f, 0.1f}, {0.3f, 0.7f}});
  SED_DEF& s = m->sed;
  DREDGE_DEF& d = m->dredge;
  Array1<int> cells(1, 8);
  d.DREDGE_MAT_GRADATION(1) = 1.0f;
  d.DREDGE_MAT_GRADATION(2) = 0.0f;

  // 0.1 m of (1, 0) on 0.1 m of (0.5, 0.5).
  d.BED_CHANGE(1) = 0.1f;
  PLACE_BED_SORT(*m, 1, cells);
  EXPECT_NEAR(s.DB(8, 1), 0.2f, 1e-7f);
  EXPECT_NEAR(s.PBK(8, 1, 1), 0.75f, 1e-6f);
  EXPECT_NEAR(s.PBK(8, 2, 1), 0.25f, 1e-6f);
  EXPECT_EQ(s.DB(8, 2), 0.3f);
  EXPECT_EQ(s.DB(8, 5), 1.0f);

  // 0.4 m more: 0.6 m of (0.9166..., 0.0833...) split into two layers of 0.3 m; the old
  // layers 2 and 3 move to 3 and 4; layers 4 and 5 merge (1.4 m, (0.9 0.4 + 0.3)/1.4).
  d.BED_CHANGE(1) = 0.4f;
  PLACE_BED_SORT(*m, 1, cells);
  const float p1 = (0.75f * 0.2f + 0.4f) / 0.6f;
  const VF db = {0.3f, 0.3f, 0.3f, 0.3f, 1.4f};
  const VF f1 = {p1, p1, 0.2f, 0.4f, (0.9f * 0.4f + 0.3f * 1.0f) / 1.4f};
  for (int l = 1; l <= 5; ++l) {
    EXPECT_NEAR(s.DB(8, l), db[static_cast<std::size_t>(l - 1)], 1e-6f) << l;
    EXPECT_NEAR(s.PBK(8, 1, l), f1[static_cast<std::size_t>(l - 1)], 1e-6f) << l;
    EXPECT_NEAR(s.PBK(8, 1, l) + s.PBK(8, 2, l), 1.0f, 1e-6f) << l;
  }
}

// An update that removes nothing keeps the gradation it had, at first that of the
// source's mixing layers; placing on an empty mixing layer nothing keeps its fractions.
// No fraction becomes NaN.
TEST(DredgeBed, nothing_removed_keeps_the_gradation_and_no_fraction_is_lost) {
  auto m = row_model("dredge_bed_empty", {3, 3, 3, 3, 9, 9, 9, 9, 9, 9}, src_operation(SHALLOW_UNIFORM));
  set_layers(*m, DB5, PBK5);
  DREDGE_DEF& d = m->dredge;
  SED_DEF& s = m->sed;
  Array1<int> cells(4, 0);
  for (int i = 1; i <= 4; ++i) cells(i) = i;
  d.BED_CHANGE.fill(0.0f);
  DREDGE_BED_SORT(*m, 4, cells);
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(d.DREDGE_MAT_GRADATION(k), PBK5[0][static_cast<std::size_t>(k - 1)], 1e-6f);

  // A cut sets it; a later empty update keeps it.
  d.BED_CHANGE(1) = 0.3f;
  DREDGE_BED_SORT(*m, 4, cells);
  const VF cut = {d.DREDGE_MAT_GRADATION(1), d.DREDGE_MAT_GRADATION(2), d.DREDGE_MAT_GRADATION(3)};
  EXPECT_NEAR(cut[0], (0.1f * 0.6f + 0.2f * 0.2f) / 0.3f, 1e-6f);
  d.BED_CHANGE.fill(0.0f);
  DREDGE_BED_SORT(*m, 4, cells);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(d.DREDGE_MAT_GRADATION(k), cut[static_cast<std::size_t>(k - 1)]);

  // Nothing placed on an empty mixing layer: fractions and thickness as they were.
  s.DB(8, 1) = 0.0f;
  Array1<int> place(1, 8);
  d.BED_CHANGE.fill(0.0f);
  PLACE_BED_SORT(*m, 1, place);
  EXPECT_EQ(s.DB(8, 1), 0.0f);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(s.PBK(8, k, 1), PBK5[0][static_cast<std::size_t>(k - 1)]);
}
