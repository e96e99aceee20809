#include <gtest/gtest.h>

#include <algorithm>

#include "main/bed_distribution.h"
#include "model/geo_def.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// A grid whose full-grid cells are all active, numbered alike, with X = cell number
// and a flat bed at -1 m; every class and layer of the same composition.
struct Fixture {
  GEO_DEF g;
  Array3<float> PBK;
  Array2<float> DB;
  BedLayerView bed;
  explicit Fixture(int ncells, int nclasses) {
    g.NCELLSFULL = g.NCELLS = g.NCELLSD = ncells;
    g.IDMAP.allocate(ncells);
    g.X.allocate(ncells);
    g.ZB.allocate(ncells);
    for (int i = 1; i <= ncells; ++i) {
      g.IDMAP(i) = i;
      g.X(i) = static_cast<float>(i);
      g.ZB(i) = -1.0f;
    }
    PBK.allocate(ncells, nclasses, 2);
    DB.allocate(ncells, 2);
    for (int i = 1; i <= ncells; ++i) {
      for (int j = 1; j <= 2; ++j)
        for (int k = 1; k <= nclasses; ++k) PBK(i, k, j) = k == 1 ? 0.25f : 0.125f;
      DB(i, 1) = 0.1f;
      DB(i, 2) = 0.5f;
    }
    bed.nclasses = nclasses;
    bed.nlayers = 2;
    bed.PBK = &PBK;
    bed.DB = &DB;
    // d50 of 0.2 mm in layer 1, 0.4 mm in layer 2.
    bed.percentile = [](int pct, int layer, Array1<float>& d) {
      EXPECT_EQ(pct, 50);
      d.fill(0.0002f * static_cast<float>(layer));
    };
  }
};

}  // namespace

TEST(BedDistribution, rows_at_the_surface_the_layer_middles_and_the_bottom) {
  const fs::path dir = scratch_dir("beddist");
  Fixture f(2540, 4);
  ASSERT_TRUE(WRITE_BED_DISTRIBUTION(f.g, f.bed, (dir / "beddist.txt").string()));
  const std::string text = read_file(dir / "beddist.txt");
  // Cell 2517: surface (-1 + 6.8) * 20 - 6.8 = 109.2; middle of layer 1 one
  // thickness times 10 lower (108.2); middle of layer 2 10 * (0.1 + 0.5) lower
  // (102.2); bottom 10 * 0.5 lower (97.2). Seven values a row: six, then one.
  const std::string first =
      " X Z d50 F1 F2 F3\n"
      "  0.2517000E+04  0.1092000E+03  0.2000000E+00  0.2500000E+00  0.1250000E+00  0.1250000E+00\n"
      "  0.1250000E+00\n"
      "  0.2517000E+04  0.1082000E+03  0.2000000E+00  0.2500000E+00  0.1250000E+00  0.1250000E+00\n"
      "  0.1250000E+00\n"
      "  0.2517000E+04  0.1022000E+03  0.4000000E+00  0.2500000E+00  0.1250000E+00  0.1250000E+00\n"
      "  0.1250000E+00\n"
      "  0.2517000E+04  0.9720000E+02  0.4000000E+00  0.2500000E+00  0.1250000E+00  0.1250000E+00\n"
      "  0.1250000E+00\n";
  EXPECT_EQ(text.substr(0, first.size()), first);
  // 23 cells of four rows of two lines, and the head line.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 23 * 4 * 2);
  EXPECT_NE(text.find("  0.2539000E+04  0.9720000E+02"), std::string::npos);
  EXPECT_EQ(text.find("0.2540000E+04"), std::string::npos);
  fs::remove_all(dir);
}

TEST(BedDistribution, nothing_is_written_without_the_cells_or_the_layers) {
  const fs::path dir = scratch_dir("beddist");
  const std::string file = (dir / "beddist.txt").string();
  Fixture small(2000, 2);
  EXPECT_FALSE(WRITE_BED_DISTRIBUTION(small.g, small.bed, file));
  Fixture inactive(2540, 2);
  inactive.g.IDMAP(2530) = 0;
  EXPECT_FALSE(WRITE_BED_DISTRIBUTION(inactive.g, inactive.bed, file));
  Fixture no_layers(2540, 2);
  no_layers.bed.nlayers = 0;
  EXPECT_FALSE(WRITE_BED_DISTRIBUTION(no_layers.g, no_layers.bed, file));
  EXPECT_FALSE(fs::exists(file));
  fs::remove_all(dir);
}

namespace {

// A closed basin of nx x ny cells of 10 m, 2 m deep, on a bed of three sand sizes in
// five layers, run for one step in `dir`.
ProcessResult sand_basin(const fs::path& dir, int nx, int ny) {
  std::string grid = "GRID_NUMBER_CELLS_X " + std::to_string(nx) + "\nGRID_NUMBER_CELLS_Y " + std::to_string(ny) +
                     "\nGRID_RESOLUTION_X 10\nGRID_RESOLUTION_Y 10\nGRID_DEPTHS_BEGIN\n";
  for (int k = 0; k < nx * ny; ++k) grid += "2\n";
  write_file(dir / "sand.cart", grid + "GRID_DEPTHS_END\n");
  write_file(dir / "sand.tavcards",
             "GRID_FILE sand.cart\nHYDRO_TIMESTEP 60\nDURATION_RUN 60 sec\nCALC_SEDIMENT_TRANSPORT ON\n"
             "TRANSPORT_FORMULA VAN_RIJN\nSEDIMENT_SIZE_CLASS_DIAMETERS 3 0.15 0.3 0.6\n"
             "BED_LAYER_BEGIN\n LAYER 1\n THICKNESS 2.0\n FRACTIONS 3 0.3 0.4 0.3\nBED_LAYER_END\nEND_PARAMETERS\n");
  return run_tav({"sand.tavcards"}, dir);
}

}  // namespace

// The table of a sediment run is written only on a grid that holds its cells; a
// "beddist.txt" of another program that it would replace stops the run at set-up, left
// as it was.
TEST(BedDistribution, the_table_of_a_run_needs_its_cells_and_its_own_name) {
  const fs::path small = scratch_dir("beddist_run");
  const ProcessResult a = sand_basin(small, 10, 4);
  EXPECT_EQ(a.status, 0) << a.out;
  EXPECT_FALSE(fs::exists(small / "beddist.txt"));

  const fs::path large = scratch_dir("beddist_run");
  write_file(large / "beddist.txt", "my own notes\n");
  const ProcessResult b = sand_basin(large, 64, 40);
  EXPECT_EQ(b.status, 1) << b.out;
  EXPECT_NE(b.out.find("ERROR: Output file exists and is not a file of its kind written by this model:"),
            std::string::npos)
      << b.out;
  EXPECT_EQ(b.out.find("START OF SIMULATION"), std::string::npos) << b.out;
  EXPECT_EQ(read_file(large / "beddist.txt"), "my own notes\n");

  fs::remove(large / "beddist.txt");
  const ProcessResult c = sand_basin(large, 64, 40);
  EXPECT_EQ(c.status, 0) << c.out;
  const std::string table = read_file(large / "beddist.txt");
  // Cells 2517 to 2539 (row 40, columns 21 to 43): a row at the bed surface, one at the
  // middle of each of the five layers and one at the bottom of the deepest.
  EXPECT_EQ(table.rfind(" X Z d50 F1 F2 F3\n", 0), 0u) << table;
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1 + 23 * 7) << table;
  EXPECT_NE(table.find("  0.2050000E+03"), std::string::npos) << table;  // x of column 21
  fs::remove_all(small);
  fs::remove_all(large);
}
