// Full-grid and active-cell maps.
#include <gtest/gtest.h>

#include "geospatial/geo_test_grids.h"
#include "geospatial/geospatial.h"

namespace {

// Cell values 10 n on the active cells, ghosts 0.
Array1<float> cell_values(const GEO_DEF& g, float scale = 10.0f) {
  // The array is 1-based and runs on to NCELLSD, so ghosts follow the active cells and keep 0. A
  // scale of -1 gives -n, which serves as the second vector component.
  Array1<float> v(g.NCELLSD, 0.0f);
  for (int n = 1; n <= g.NCELLS; ++n) v(n) = scale * static_cast<float>(n);
  return v;
}

}  // namespace

TEST(GridMaps, cell_fields_expand_to_the_full_grid_with_the_fill_value) {
  const auto dir = scratch_dir("maps");
  auto m = cart_model(dir, CART_3X3_HOLE);
  const GEO_DEF& g = m->geo;
  const Array1<float> v = cell_values(g), w = cell_values(g, -1.0f);
  m->flow.IWET.allocate(1, g.NCELLSD, 1);
  // One dry cell separates the two modes: mode 1 ignores IWET and returns 30 at full index 3,
  // while mode 0 puts the fill value there.
  m->flow.IWET(3) = 0;

  // Full index order: cells 1..4, the dry middle, cells 5..8.
  const float all[] = {10, 20, 30, 40, -999, 50, 60, 70, 80};
  const float wet_only[] = {10, 20, -999, 40, -999, 50, 60, 70, 80};
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    const float* want = mode == 1 ? all : wet_only;
    Array1<float> full;
    MAP_SCAL_ACTIVE2FULL(*m, v, full, mode);
    Array2<float> vec;
    MAP_VEC_ACTIVE2FULL(*m, v, w, vec, mode);
    // The result goes in without a size, so the map must allocate it. The assertion guards the
    // reads up to index 9.
    ASSERT_EQ(full.size(), 9);
    for (int mf = 1; mf <= 9; ++mf) {
      EXPECT_FLOAT_EQ(full(mf), want[mf - 1]) << mf;
      EXPECT_FLOAT_EQ(vec(1, mf), want[mf - 1]) << mf;
      // Since v = 10n and w = -n, the second component is the first over -10: 50 at full index 6
      // pairs with -5. The fill value is not scaled.
      EXPECT_FLOAT_EQ(vec(2, mf), want[mf - 1] == -999.0f ? -999.0f : -want[mf - 1] / 10.0f) << mf;
    }
  }

  // And back: active cells take their full-grid values, ghosts keep theirs.
  Array1<float> full(9, 0.0f);
  Array2<float> vec(2, 9, 0.0f);
  for (int mf = 1; mf <= 9; ++mf) {
    full(mf) = static_cast<float>(mf);
    vec(1, mf) = static_cast<float>(mf);
    vec(2, mf) = -static_cast<float>(mf);
  }
  // The preset 7 shows whether an entry beyond NCELLS was written.
  Array1<float> s(g.NCELLSD, 7.0f), vx(g.NCELLSD, 7.0f), vy(g.NCELLSD, 7.0f);
  MAP_SCAL_FULL2ACTIVE(*m, full, s);
  MAP_VEC_FULL2ACTIVE(*m, vec, vx, vy);
  for (int n = 1; n <= g.NCELLS; ++n) {
    // Each full-grid entry holds its own index, so a cell must receive its MAPID. Cell 5 gets 6,
    // because index 5 is the hole.
    EXPECT_FLOAT_EQ(s(n), static_cast<float>(g.MAPID(n)));
    EXPECT_FLOAT_EQ(vx(n), static_cast<float>(g.MAPID(n)));
    EXPECT_FLOAT_EQ(vy(n), -static_cast<float>(g.MAPID(n)));
  }
  for (int n = g.NCELLS + 1; n <= g.NCELLSD; ++n) {
    EXPECT_FLOAT_EQ(s(n), 7.0f);
    EXPECT_FLOAT_EQ(vx(n), 7.0f);
  }
}

TEST(GridMaps, telescoping_records_map_to_cells_and_land_records_stay_empty) {
  const auto dir = scratch_dir("maps");
  auto m = tel_model(dir, TEL_STEP);
  Array1<float> full;
  // The fourth record is land and has no active cell, so it takes -999.
  MAP_SCAL_ACTIVE2FULL(*m, cell_values(m->geo), full, 1);
  ASSERT_EQ(full.size(), 4);
  const float want[] = {10, 20, 30, -999};
  for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(full(k), want[k - 1]);
}

TEST(GridMaps, cell_ids_map_to_active_cells_and_unknown_ids_stop_the_run) {
  const auto dir = scratch_dir("maps");
  auto m = cart_model(dir, CART_3X3_HOLE);
  Array1<int> ids(3, 0);
  ids(1) = 1;
  ids(2) = 9;
  ids(3) = 6;
  // Ids are replaced in place. Those behind the hole drop by one: 9 becomes 8 and 6 becomes 5.
  MAP_CELL_FULL2ACTIVE(*m, 3, ids);
  EXPECT_EQ(ids(1), 1);
  EXPECT_EQ(ids(2), 8);
  EXPECT_EQ(ids(3), 5);

  // The dry cell, and ids outside the full grid, have no active cell.
  for (int bad : {5, 0, 10, -3}) {
    SCOPED_TRACE(bad);
    Array1<int> list(2, 0);
    list(1) = 1;
    list(2) = bad;
    // run_captured returns after the stop, so the loop goes on with the same model.
    const StopResult r = run_captured([&] { MAP_CELL_FULL2ACTIVE(*m, 2, list); });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(list(1), 1);
    EXPECT_NE(r.screen.find("ERROR: Problem mapping cell from full grid to active\n   Cell: "), std::string::npos)
        << r.screen;
    // The space before the id and the line break after it pin the whole number, so 5 cannot match
    // within a longer id.
    EXPECT_NE(r.screen.find(" " + std::to_string(bad) + "\n  Check all cell references including cell strings and "
                                                         "structures.\n"),
              std::string::npos)
        << r.screen;
  }
}
