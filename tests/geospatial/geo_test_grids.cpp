#include "geospatial/geo_test_grids.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geospatial/geospatial.h"
#include "support/grid_models.h"

namespace fs = std::filesystem;

const char* const CART_3X3_HOLE =
    "GRID_TYPE RECTILINEAR\n"
    "GRID_NUMBER_CELLS_X 3\n"
    "GRID_NUMBER_CELLS_Y 3\n"
    "GRID_RESOLUTION_X_BEGIN\n10\n10\n20\nGRID_RESOLUTION_X_END\n"
    "GRID_RESOLUTION_Y_BEGIN\n5\n5\n5\nGRID_RESOLUTION_Y_END\n"
    "GRID_DEPTHS_BEGIN\n1 2 3\n4 -999 6\n7 8 9\nGRID_DEPTHS_END\n";

const char* const TEL_STEP =
    "telescoping patch\n"
    "0.0 0.0 0.0 4\n"
    "1  10 10 20 20   0 0  2 3  0 0  0 0   3.0\n"
    "2  25 15 10 10   0 0  4 0  3 0  1 0   2.0\n"
    "3  25  5 10 10   2 0  0 0  0 0  1 0   1.0\n"
    "4  35 15 10 10   0 0  0 0  0 0  2 0   -999\n";

std::unique_ptr<Model> cart_model(const fs::path& dir, const std::string& text, bool init, const std::string& name) {
  return read_cart_grid(dir, text, init, name);
}

std::unique_ptr<Model> tel_model(const fs::path& dir, const std::string& text, bool init) {
  return read_tel_grid(dir, text, init);
}

void expect_grid_invariants(const GEO_DEF& g, double area) {
  const int nc = g.NCELLS, nd = g.NCELLSD;

  // Maps: every active cell maps back to itself; the rest of the full grid is empty.
  for (int n = 1; n <= nc; ++n) EXPECT_EQ(g.IDMAP(g.MAPID(n)), n) << "cell " << n;
  int empty = 0;
  for (int mf = 1; mf <= g.NCELLSFULL; ++mf) empty += g.IDMAP(mf) == 0 ? 1 : 0;
  EXPECT_EQ(empty, g.NCELLSFULL - nc);

  Array1<int> refs(nd, 0);
  int faces = 0, boundary = 0, owned = 0;
  double area_sum = 0.0;
  for (int i = 1; i <= nc; ++i) {
    double sx = 0.0, sy = 0.0, div = 0.0, perimeter = 0.0;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      ASSERT_GE(nb, 1);
      ASSERT_LE(nb, nd);
      const int kk = g.LLEC2LLEC(k, i), d = g.IDIRFACE(k, i);
      ++faces;
      // The neighbour of my neighbour across the same face is me.
      EXPECT_EQ(g.CELL2CELL(kk, nb), i) << "cell " << i << " face " << k;
      if (nb > nc) {
        ++boundary;
        ++refs(nb);
        EXPECT_EQ(kk, GEO_DEF::KKFACE[d - 1]);
      } else {
        EXPECT_EQ(g.IDIRFACE(kk, nb), GEO_DEF::KKFACE[d - 1]);
        EXPECT_FLOAT_EQ(g.DS(kk, nb), g.DS(k, i));
        EXPECT_FLOAT_EQ(g.DN(kk, nb), g.DN(k, i));
        EXPECT_FLOAT_EQ(g.FNX(kk, nb), -g.FNX(k, i));
        EXPECT_FLOAT_EQ(g.FNY(kk, nb), -g.FNY(k, i));
      }
      EXPECT_FLOAT_EQ(g.RX(k, i), g.RNX(k, i) + g.RPX(k, i));
      EXPECT_FLOAT_EQ(g.RY(k, i), g.RNY(k, i) + g.RPY(k, i));
      EXPECT_GE(g.DC(k, i), g.DN(k, i) * (1 - 1e-6f));
      EXPECT_NEAR(g.DSXY(k, i), g.DS(k, i) / g.DN(k, i), 1e-6 * g.DSXY(k, i));
      sx += g.DSX(k, i);
      sy += g.DSY(k, i);
      perimeter += g.DS(k, i);
      // Divergence of the position vector over the cell: sum of r.n ds = 2 A.
      div += g.RNX(k, i) * g.DSX(k, i) + g.RNY(k, i) * g.DSY(k, i);
    }
    // The faces of a cell close its boundary.
    EXPECT_NEAR(sx, 0.0, 1e-5 * perimeter) << "cell " << i;
    EXPECT_NEAR(sy, 0.0, 1e-5 * perimeter) << "cell " << i;
    EXPECT_NEAR(div, 2.0 * g.AREAP(i), 1e-5 * g.AREAP(i)) << "cell " << i;
    area_sum += g.AREAP(i);
    owned += g.NXYFACE(i);
    EXPECT_EQ(g.NXYFACE(i), g.NXFACE(i) + g.NYFACE(i));
  }
  // One ghost per boundary face, each with one owner.
  EXPECT_EQ(boundary, nd - nc);
  for (int gh = nc + 1; gh <= nd; ++gh) EXPECT_EQ(refs(gh), 1) << "ghost " << gh;
  // Each face of the grid is owned once.
  EXPECT_EQ(owned, (faces - boundary) / 2 + boundary);
  EXPECT_NEAR(area_sum, area, 1e-6 * area);
  EXPECT_EQ(g.NCELLSSIMPLE + g.NCELLSJOINT, nc);
}
