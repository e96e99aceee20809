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
