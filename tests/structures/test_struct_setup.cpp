// Structure set-up on a 3 x 3 grid: the cell lists mapped to active ids, the bed rules
// at structure cells in their order, rubble mounds built from datasets or constants with
// their Forchheimer coefficients, and the refusals of cells and settings that cannot be.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "PRYL/prl_binding.h"
#include "struct_fixtures.h"
#include "structures/struct_lib.h"

namespace fs = std::filesystem;
using struct_test::expect_stop;
using struct_test::grid_model;
using struct_test::read_cards;
using struct_test::values;

namespace {

using VI = std::vector<int>;

// Scalar datasets of one time step with one value per full-grid cell, in one file.
void write_datasets(const fs::path& file, const std::map<std::string, std::vector<float>>& sets,
                    const std::string& empty_path = "") {
  PrlId fid = -1, ds = -1;
  PrlStatus st = 0;
  PRL_CREATE_FILE(file.string(), true, fid, st);
  ASSERT_GT(st, 0);
  for (const auto& [path, v] : sets) {
    PRL_CREATE_SCALAR_DATASET(fid, path, "m", "Hours", -1, ds, st);
    ASSERT_GT(st, 0);
    PRL_WRITE_SCALAR_TIMESTEP(ds, 0.0, static_cast<int>(v.size()), v.data(), st);
    ASSERT_GE(st, 0);
    PRL_CLOSE_GROUP(ds, st);
  }
  if (!empty_path.empty()) {  // a dataset without any time step
    PRL_CREATE_SCALAR_DATASET(fid, empty_path, "m", "Hours", -1, ds, st);
    PRL_CLOSE_GROUP(ds, st);
  }
  PRL_CLOSE_FILE(fid, st);
}

// Hand-evaluated Forchheimer coefficients at d = 0.5 m and n = 0.4 with nu = 1.1812e-6
// m2/s and g = 9.81 m/s2.
constexpr double KADLEC_A = 2.1866732e-3, KADLEC_B = 3.8226300;
constexpr double WARD_A = 1.7338716e-4, WARD_B = 2.1284404;
constexpr double SIDIROPOULOU_A = 8.9148251e-3, SIDIROPOULOU_B = 1.3251233;

}  // namespace

TEST(StructLib, forchheimer_rows_against_hand_evaluation) {
  float a = 0.0f, b = 0.0f;
  RUBBLE_KADLEC(1.1812e-6f, 9.81f, 0.5f, 0.4f, a, b);
  EXPECT_NEAR(a, KADLEC_A, 1e-4 * KADLEC_A);
  EXPECT_NEAR(b, KADLEC_B, 1e-4 * KADLEC_B);
  RUBBLE_WARD(1.1812e-6f, 9.81f, 0.5f, a, b);
  EXPECT_NEAR(a, WARD_A, 1e-4 * WARD_A);
  EXPECT_NEAR(b, WARD_B, 1e-4 * WARD_B);
  RUBBLE_SIDIROPOULOU(0.5f, 0.4f, a, b);
  EXPECT_NEAR(a, SIDIROPOULOU_A, 1e-4 * SIDIROPOULOU_A);
  EXPECT_NEAR(b, SIDIROPOULOU_B, 1e-4 * SIDIROPOULOU_B);
}

// Ids of every kind become active ids, and the bed follows the rules in their order:
// raised to a gate bottom or a weir crest where lower, lowered to a culvert invert
// where higher (the weir cell that is also a culvert end ends at the invert), a culvert
// with both ends in one cell leaves the lower invert; the flat rubble mound, which has
// no base depth, leaves its bed alone.
TEST(StructSetup, ids_mapped_and_bed_rules_in_order) {
  CapturedMessages cap;
  const fs::path dir = scratch_dir("structsetup");
  auto m = grid_model(dir, struct_test::GRID_3X3_HOLE);
  read_cards(*m,
             "TIDE_GATE 1 2 1 2 1 1 1 0.6 0.6 1.0 -2.5 1\n"
             "TIDE_GATE_OPERATION_SCHEDULE 4 0\n"
             "WEIR 1 2 3 4 1 1 1 1 0.6 0.6 -1.0 1\n"
             "CULVERT 2\n"
             " 4 9 2 0 1 1 -1.5 -1.0 10 0.5 0.5 0.5 0.5 0.04 0.02 0 0\n"
             " 6 6 2 0 1 1 -2.2 -2.6 10 0.5 0.5 0.5 0.5 0.04 0.02 0 0\n"
             "RUBBLE_MOUND 1 1 8 0.5 0.4 1\n");
  STRUCT_INIT(*m);
  const STRUCT_DEF& s = m->strc;
  EXPECT_EQ(values(s.IDTIDEGATE), (VI{1, 2}));
  EXPECT_EQ(values(s.IDWEIR), (VI{3, 4}));
  EXPECT_EQ(s.IDCULVERT(1, 1), 4);
  EXPECT_EQ(s.IDCULVERT(1, 2), 8);
  EXPECT_EQ(s.IDCULVERT(2, 1), 5);
  EXPECT_EQ(s.IDCULVERT(2, 2), 5);
  EXPECT_EQ(values(s.IDRUBMOUND), (VI{7}));

  // Active cell: full id, bed after the set-up.
  const float bed[] = {-2.0f, -2.5f, -1.0f, -1.5f, -2.6f, -2.0f, -2.0f, -2.0f};
  for (int i = 1; i <= 8; ++i) EXPECT_FLOAT_EQ(m->geo.ZB(i), bed[i - 1]) << "active cell " << i;
  EXPECT_EQ(cap.screen().find("WARNING"), std::string::npos) << cap.screen();
}

// Block mode: one mound per marked cell in increasing active order (full cells 1, 6 and
// 8), porosity from its constant, diameter, base depth and method from datasets at the
// marked cells only; the method 2 gives Kadlec, 3 Ward and 2.5 Sidiropoulou. The base
// depth sets the bed higher or lower than before, also at a tide-gate cell. The summary
// gives the range of each property over the mounds.
TEST(StructSetup, rubble_mounds_from_datasets_and_constants) {
  CapturedMessages cap;
  const fs::path dir = scratch_dir("moundsetup");
  auto m = grid_model(dir, struct_test::GRID_3X3_HOLE);
  // Full-grid values; cell 5 has no active cell.
  write_datasets(dir / "mounds.h5", {{"Datasets/mound", {1, 0, 0, 0, 1, 2, 0, 1, 0}},
                                     {"Datasets/diameter", {0.5f, 9, 9, 9, 9, 0.5f, 9, 0.5f, 9}},
                                     {"Datasets/base", {1.5f, 0, 0, 0, 0, 2.5f, 0, 3.0f, 0}},
                                     {"Datasets/method", {2, 0, 0, 0, 0, 3, 0, 2.5f, 0}}});
  read_cards(*m,
             "TIDE_GATE 1 1 1 1 1 0.6 0.6 1.0 -1.8 1\n"
             "RUBBLE_MOUND_BEGIN\n"
             "RUBBLE_MOUND_DATASET mounds.h5 Datasets/mound\n"
             "ROCK_DIAMETER_DATASET mounds.h5 Datasets/diameter\n"
             "STRUCTURE_POROSITY_CONSTANT 0.4\n"
             "STRUCTURE_BASE_DEPTH_DATASET mounds.h5 Datasets/base\n"
             "FORCHHEIMER_COEFF_METHOD_DATASET mounds.h5 Datasets/method\n"
             "FORCHHEIMER_COEFF_METHOD 0\n"
             "RUBBLE_MOUND_END\n",
             dir);
  STRUCT_INIT(*m);
  const STRUCT_DEF& s = m->strc;
  ASSERT_EQ(s.NUMRUBMOUND, 3);
  EXPECT_EQ(values(s.NRUBMOUND), (VI{0, 1, 2, 3}));
  EXPECT_EQ(values(s.IDRUBMOUND), (VI{1, 5, 7}));  // full cells 1, 6, 8 as active ids
  EXPECT_EQ(values(s.RUBMOUNDDIA), (std::vector<float>{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(values(s.RUBMOUNDPORO), (std::vector<float>{0.4f, 0.4f, 0.4f}));
  EXPECT_EQ(values(s.METHRUBMOUNDAB), (std::vector<float>{2.0f, 3.0f, 2.5f}));
  const double a[] = {KADLEC_A, WARD_A, SIDIROPOULOU_A}, b[] = {KADLEC_B, WARD_B, SIDIROPOULOU_B};
  for (int j = 1; j <= 3; ++j) {
    EXPECT_NEAR(s.RUBMOUNDA(j), a[j - 1], 1e-4 * a[j - 1]) << "mound " << j;
    EXPECT_NEAR(s.RUBMOUNDB(j), b[j - 1], 1e-4 * b[j - 1]) << "mound " << j;
  }
  // The gate raised cell 1 to -1.8 m; the mound's base puts it at -1.5 m. Cells 6 and 8
  // go down from -2 m to their bases.
  EXPECT_FLOAT_EQ(m->geo.ZB(1), -1.5f);
  EXPECT_FLOAT_EQ(m->geo.ZB(5), -2.5f);
  EXPECT_FLOAT_EQ(m->geo.ZB(7), -3.0f);
  EXPECT_FLOAT_EQ(m->geo.ZB(2), -3.0f);  // untouched
  // The gate has no schedule: it stays closed, and the set-up says so.
  EXPECT_NE(cap.screen().find("WARNING: The tide gates have no operation schedule: they stay closed"),
            std::string::npos)
      << cap.screen();
  // The summary gives the ranges over the mounds of the block.
  cap.clear_screen();
  STRUCT_PRINT(*m);
  EXPECT_NE(cap.screen().find("    Number of Rubble Mounds:        3\n"
                              "    One mound per marked cell:      Min       Max\n"
                              "      Rock Diameter (m):          0.500     0.500\n"
                              "      Porosity:                   0.400     0.400\n"
                              "      Base Depth (m):             1.500     3.000\n"
                              "      Forchheimer Method:           2.0       3.0\n"),
            std::string::npos)
      << cap.screen();
}

// A rubble-mound dataset without a marked cell builds no mound.
TEST(StructSetup, rubble_mound_dataset_without_marks_builds_nothing) {
  CapturedMessages cap;
  const fs::path dir = scratch_dir("moundnone");
  auto m = grid_model(dir, struct_test::GRID_3X3_HOLE);
  write_datasets(dir / "mounds.h5", {{"Datasets/mound", {0, 0, 0, 0, 1, -1, 0, 0, 0}}});
  read_cards(*m, "RUBBLE_MOUND_BEGIN\nRUBBLE_MOUND_DATASET mounds.h5 Datasets/mound\nRUBBLE_MOUND_END\n", dir);
  STRUCT_INIT(*m);
  EXPECT_EQ(m->strc.NUMRUBMOUND, 0);
  EXPECT_FALSE(m->strc.IDRUBMOUND.allocated());
  EXPECT_EQ(m->strc.PERMEABILITY(5), -1.0f);  // full cell 6: read, but not a mound
}

// Cells and settings that cannot be set up stop the run naming the structure, the
// cell, the file or the setting.
TEST(StructSetup, refusals_name_the_structure_and_the_cell) {
  const fs::path dir = scratch_dir("setuprefuse");
  write_datasets(dir / "mounds.h5",
                 {{"Datasets/mound", {1, 0, 0, 0, 0, 1, 0, 0, 0}},
                  {"Datasets/diameter", {0.5f, 0, 0, 0, 0, 0.0f, 0, 0, 0}},
                  {"Datasets/porosity", {0.4f, 0, 0, 0, 0, 1.2f, 0, 0, 0}}},
                 "Datasets/unwritten");
  const std::string mounds = "RUBBLE_MOUND_BEGIN\nRUBBLE_MOUND_DATASET mounds.h5 Datasets/mound\n";
  const std::string constants =
      "STRUCTURE_BASE_DEPTH_CONSTANT 2\nFORCHHEIMER_COEFF_METHOD 1\nRUBBLE_MOUND_END\n";
  struct Case {
    const char* what;
    std::string cards;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"gate cell outside the grid", "TIDE_GATE 1 2 3 10 1 1 1 1 1 0 0 1\n",
       {"Tide gate 1: cell 10 is not a cell of the grid", "The full grid has the cells 1 to 9"}},
      {"weir cell 0", "WEIR 2 1 2 1 0 1 1 1 1 1 1 0 1 1 1 1 1 0 1\n", {"Weir 2: cell 0 is not a cell of the grid"}},
      {"culvert sea end outside",
       "CULVERT 1 1 -3 2 0 1 1 -1 -1 10 0.5 0.5 0.5 0.5 0.04 0.02 0 0\n",
       {"Culvert (sea end) 1: cell -3 is not a cell of the grid"}},
      {"mound cell outside", "RUBBLE_MOUND 1 1 99 0.5 0.4 1\n", {"Rubble mound 1: cell 99 is not a cell of the grid"}},
      {"structure cell without water", "WEIR 1 1 5 1 1 1 1 1 0 1\n",
       {"Problem mapping cell from full grid to active", "Check all cell references including cell strings and structures."}},
      {"mound dataset missing", "RUBBLE_MOUND_BEGIN\nROCK_DIAMETER_CONSTANT 1\nRUBBLE_MOUND_END\n",
       {"Rubble-mound block: no dataset for RUBBLE_MOUND_DATASET"}},
      {"property neither constant nor dataset", mounds + "ROCK_DIAMETER_CONSTANT 1\n" + constants,
       {"Rubble-mound block: no dataset for STRUCTURE_POROSITY_DATASET", "or its constant"}},
      {"dataset without values", mounds + "ROCK_DIAMETER_DATASET mounds.h5 Datasets/unwritten\n" + constants,
       {"Could not read the rubble-mound dataset of ROCK_DIAMETER_DATASET", "File: " + (dir / "mounds.h5").string(),
        "Path: Datasets/unwritten"}},
      {"dataset group missing", mounds + "ROCK_DIAMETER_DATASET mounds.h5 Datasets/nothing\n" + constants,
       {"Could not open dataset from", "Datasets/nothing"}},
      {"diameter 0 in a cell",
       mounds + "ROCK_DIAMETER_DATASET mounds.h5 Datasets/diameter\nSTRUCTURE_POROSITY_CONSTANT 0.4\n" + constants,
       {"Rubble mound: rock diameter 0 is not above 0", "Cell: 6"}},
      {"porosity above 1 in a cell",
       mounds + "ROCK_DIAMETER_CONSTANT 0.5\nSTRUCTURE_POROSITY_DATASET mounds.h5 Datasets/porosity\n" + constants,
       {"Rubble mound: porosity 1.2 is not above 0 and at most 1", "Cell: 6"}},
  };
  for (const Case& c : cases) {
    CapturedMessages quiet;
    auto m = grid_model(dir, struct_test::GRID_3X3_HOLE);
    read_cards(*m, c.cards, dir);
    expect_stop([&] { STRUCT_INIT(*m); }, c.texts, c.what);
  }
}

// Tide gates and weirs face the sea along a grid direction: a mesh has none.
TEST(StructSetup, gates_and_weirs_refused_on_a_mesh) {
  const fs::path dir = scratch_dir("structmesh");
  for (const char* cards : {"WEIR 1 1 1 1 1 1 1 1 0 1\n", "TIDE_GATE 1 1 1 1 1 1 1 1 0 1\n"}) {
    CapturedMessages quiet;
    auto m = read_mesh(dir, quad_mesh_text(2, 2, 10.0f));
    FLOW_DEFAULT(*m);
    read_cards(*m, cards, dir);
    expect_stop([&] { STRUCT_INIT(*m); }, {"Tide gates and weirs need a Cartesian or telescoping grid"}, cards);
  }
}
