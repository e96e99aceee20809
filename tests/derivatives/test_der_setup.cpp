// Set-up of the two operators and the per-step refresh of the wet one: stencil sizes,
// build lists, scheme fallback, limiter spacing ratios, and the incremental rebuild
// after wet and dry changes against a full rebuild.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "derivatives/der_fixtures.h"
#include "derivatives/der_lib.h"
#include "derivatives/derivatives.h"

namespace {

// Built once on the first call and shared by the tests through the reference. The case tables
// below pick entries by position (0 Cartesian, 1 telescoping, 2 mesh), so reordering or inserting
// a grid changes what their expected values refer to.
const std::vector<GridCase>& grids() {
  static const std::vector<GridCase> g = {
      {"cartesian", "g.cart", cart_text({3, 5, 2, 4}, {4, 2, 5, 3})},
      {"telescoping", "g.tel", tel_text(4, 4, 1.0f, 1, 2, 1, 2)},
      {"mesh", "g.2dm", tri_mesh_text(5, 10.0f, 0.25f)},
  };
  return g;
}

// Both records hold the same columns at every active cell.
void expect_same_columns(const GRAD_OPERATOR& a, const GRAD_OPERATOR& b, int ncells, const std::string& what) {
  // The counts are asserted before the entries because the inner loops run to the count of `a` and
  // index both records with it. A differing count returns from this helper only; the calling test
  // goes on to its next comparison.
  for (int i = 1; i <= ncells; ++i) {
    ASSERT_EQ(a.NCX(i), b.NCX(i)) << what << " cell " << i;
    ASSERT_EQ(a.NCY(i), b.NCY(i)) << what << " cell " << i;
    for (int k = 1; k <= a.NCX(i); ++k) {
      EXPECT_EQ(a.ICX(k, i), b.ICX(k, i)) << what << " cell " << i;
      // Weights are compared exactly, without a tolerance: a column rebuilt alone has to come out
      // of the same arithmetic as one built with all the others.
      EXPECT_EQ(a.WCX(k, i), b.WCX(k, i)) << what << " cell " << i;
    }
    for (int k = 1; k <= a.NCY(i); ++k) {
      EXPECT_EQ(a.ICY(k, i), b.ICY(k, i)) << what << " cell " << i;
      EXPECT_EQ(a.WCY(k, i), b.WCY(k, i)) << what << " cell " << i;
    }
    // The second-stage lists exist only for the reconstruction scheme. For least squares, for one,
    // NGX is never allocated, so reading on would index empty arrays.
    if (a.ISCHEME != DER_CBGGCR) continue;
    ASSERT_EQ(a.NGX(i), b.NGX(i)) << what << " cell " << i;
    ASSERT_EQ(a.NGY(i), b.NGY(i)) << what << " cell " << i;
    for (int k = 1; k <= a.NGX(i); ++k) {
      EXPECT_EQ(a.IGX(k, i), b.IGX(k, i)) << what << " cell " << i;
      EXPECT_EQ(a.WGXY(k, i), b.WGXY(k, i)) << what << " cell " << i;
      // WGXX and WGYY are optional even within the reconstruction scheme: on the telescoping grid
      // only the cross weights WGXY and WGYX are held, hence the check before each read.
      if (a.WGXX.allocated()) { EXPECT_EQ(a.WGXX(k, i), b.WGXX(k, i)) << what << " cell " << i; }
    }
    for (int k = 1; k <= a.NGY(i); ++k) {
      EXPECT_EQ(a.IGY(k, i), b.IGY(k, i)) << what << " cell " << i;
      EXPECT_EQ(a.WGYX(k, i), b.WGYX(k, i)) << what << " cell " << i;
      if (a.WGYY.allocated()) { EXPECT_EQ(a.WGYY(k, i), b.WGYY(k, i)) << what << " cell " << i; }
    }
  }
}

}  // namespace

TEST(DerSetup, stencil_storage_fits_the_scheme_and_the_grid) {
  // Least squares needs the cell and every face neighbour, plus the extended stencil
  // on meshes; Green-Gauss and finite differences one entry per face of a direction.
  struct Case {
    // `grid` is an index into grids() and `nmaxc` the expected number of entries per column, which
    // both operators must share.
    int grid, scheme, nmaxc;
  };
  // On the Cartesian grid least squares needs 5 entries, the cell and its 4 face neighbours,
  // against 3 for the two schemes that work by direction. On the telescoping grid and the mesh
  // both schemes tried end up with the same size, 7 and 16.
  const Case cases[] = {{0, DER_CBGG, 3}, {0, DER_CBWLSFS, 5}, {0, DER_CBFD, 3},  {1, DER_CBGGCR, 7},
                        {1, DER_CBWLSFS, 7}, {2, DER_CBGGCR, 16}, {2, DER_CBWLSFS, 16}};
  for (const Case& c : cases) {
    CapturedMessages cap;
    auto m = grid_model(cap.dir(), grids()[c.grid].file, grids()[c.grid].text);
    setup_derivatives(*m, c.scheme);
    EXPECT_EQ(m->der.GRADOP_ALL.NMAXC, c.nmaxc) << grids()[c.grid].name << " scheme " << c.scheme;
    EXPECT_EQ(m->der.GRADOP_WET.NMAXC, c.nmaxc);
    // Every active cell's least-squares column names the cell and its members.
    if (c.scheme == DER_CBWLSFS) {
      // Only active cells are checked, since ghost columns hold no entries. Two is a lower bound
      // over both directions together, the cell itself and at least one member, not the expected
      // size.
      for (int i = 1; i <= m->geo.NCELLS; ++i)
        EXPECT_GE(m->der.GRADOP_ALL.NCX(i) + m->der.GRADOP_ALL.NCY(i), 2) << i;
    }
  }
}

TEST(DerSetup, records_lists_and_second_stage_fields) {
  {
    CapturedMessages cap;
    auto m = grid_model(cap.dir(), grids()[1].file, grids()[1].text);
    setup_derivatives(*m, DER_CBGGCR);
    const GEO_DEF& g = m->geo;
    const DER_DEF& d = m->der;
    // IDOP tells the two records apart: 0 for the operator over all cells, 1 for the one that
    // follows the wet flags.
    EXPECT_EQ(d.GRADOP_ALL.IDOP, 0);
    EXPECT_EQ(d.GRADOP_WET.IDOP, 1);
    EXPECT_EQ(d.GRADOP_WET.NMAXG, g.NMAXFACES + 1);
    EXPECT_TRUE(d.GRADOP_WET.WGXY.allocated());
    EXPECT_FALSE(d.GRADOP_WET.WGXX.allocated());
    // The record is dimensioned over active and ghost cells alike, although only the columns up to
    // NCELLS are filled.
    EXPECT_EQ(d.GRADOP_ALL.NCELLSOP, g.NCELLSD);
    // Columns of ghost cells stay empty.
    for (int i = g.NCELLS + 1; i <= g.NCELLSD; ++i) EXPECT_EQ(d.GRADOP_ALL.NCX(i) + d.GRADOP_ALL.NGX(i), 0);
  }
  {
    CapturedMessages cap;
    auto m = grid_model(cap.dir(), grids()[0].file, grids()[0].text);
    setup_derivatives(*m, DER_CBWLSFS);
    EXPECT_FALSE(m->der.GRADOP_ALL.NGX.allocated());
    // Right after allocation (before any build) every list is the identity.
    DER_ALLOC(*m);
    // Set-up ends with empty lists because its builds have used them up, so DER_ALLOC is called
    // again to see their starting state. The counts stop at the active cells while the identity
    // entries run on through the ghost cells.
    EXPECT_EQ(m->der.NLISTCW, m->geo.NCELLS);
    EXPECT_EQ(m->der.NLISTGW, m->geo.NCELLS);
    for (int i = 1; i <= m->geo.NCELLSD; ++i) EXPECT_EQ(m->der.ILISTGW(i), i);
  }
  {
    CapturedMessages cap;
    auto m = grid_model(cap.dir(), grids()[1].file, grids()[1].text);
    setup_derivatives(*m, DER_CBGGCR);
    DER_ALLOC(*m);
    // Without joint cells the loop below would pass without checking anything. On this grid the
    // second stage starts from the joint cells only, not from the identity list of the Cartesian
    // case.
    ASSERT_GT(m->geo.NCELLSJOINT, 0);
    EXPECT_EQ(m->der.NLISTGW, m->geo.NCELLSJOINT);
    for (int j = 1; j <= m->geo.NCELLSJOINT; ++j) EXPECT_EQ(m->der.ILISTGW(j), m->geo.IDCELLJOINT(j));
  }
}

TEST(DerSetup, reconstruction_falls_back_to_green_gauss_without_skewed_cells_or_correction) {
  struct Case {
    int grid;
    bool skewness;
    // The outcome expected, not the scheme asked for: each case requests DER_CBGGCR.
    int scheme;
  };
  // The Cartesian grid falls back even with the correction on; the other two keep the
  // reconstruction with it and lose it without.
  const Case cases[] = {{0, true, DER_CBGG}, {1, true, DER_CBGGCR}, {1, false, DER_CBGG}, {2, true, DER_CBGGCR},
                        {2, false, DER_CBGG}};
  for (const Case& c : cases) {
    CapturedMessages cap;
    auto m = grid_model(cap.dir(), grids()[c.grid].file, grids()[c.grid].text);
    // Has to be set before the set-up, which settles the scheme and allocates the records
    // accordingly.
    m->flow.SKEWNESS_CORR_ON = c.skewness;
    setup_derivatives(*m, DER_CBGGCR);
    EXPECT_EQ(m->der.IDER, c.scheme) << grids()[c.grid].name;
    EXPECT_EQ(m->der.GRADOP_WET.ISCHEME, c.scheme);
    EXPECT_EQ(m->der.GRADOP_ALL.NGX.allocated(), c.scheme == DER_CBGGCR);
  }
}

TEST(DerSetup, finite_differences_refused_on_telescoping_and_mesh_grids) {
  for (int grid : {1, 2}) {
    CapturedMessages cap;
    auto m = grid_model(cap.dir(), grids()[grid].file, grids()[grid].text);
    // The same request is accepted on the Cartesian grid, as the storage and rebuild tests show,
    // so it is the grid type that causes the stop.
    EXPECT_THROW(setup_derivatives(*m, DER_CBFD), RunStop);
    EXPECT_NE(cap.screen().find("Cannot use CBFD scheme for Telescoping or Unstructured Grids"), std::string::npos);
  }
}

TEST(DerSetup, spacing_ratios_of_the_ratio_limiters) {
  CapturedMessages cap;
  {
    auto m = grid_model(cap.dir(), "u.cart", cart_uniform_text(4, 3, 2.0f));
    // The last argument selects the limiter. With 0 no ratios are stored; the second call on the
    // same model, with 2, has to allocate them.
    setup_derivatives(*m, DER_CBGG, 0);
    EXPECT_FALSE(m->der.RGX.allocated());
    setup_derivatives(*m, DER_CBGG, 2);
    for (int i = 1; i <= m->geo.NCELLS; ++i) {
      EXPECT_FLOAT_EQ(m->der.RGX(i), 1.0f);
      EXPECT_FLOAT_EQ(m->der.RGY(i), 1.0f);
    }
  }
  {
    // Columns 2, 4, 8 m: the middle column's centre is 3 m from the west and 6 m from
    // the east centre.
    auto m = grid_model(cap.dir(), "v.cart", cart_text({2, 4, 8}, {1, 1, 1}));
    setup_derivatives(*m, DER_CBGG, 1);
    // Cell 5 is the middle of the 3 by 3 grid. The column centres lie at 1, 4 and 10 m, so the
    // ratio is 3 / 6 = 0.5, west distance over east; the rows are all 1 m high and give 1.
    EXPECT_FLOAT_EQ(m->der.RGX(5), 0.5f);
    EXPECT_FLOAT_EQ(m->der.RGY(5), 1.0f);
  }
  {
    auto m = grid_model(cap.dir(), grids()[2].file, grids()[2].text);
    setup_derivatives(*m, DER_CBGG, 5);
    EXPECT_FALSE(m->der.RGX.allocated());
  }
}

TEST(DerSetup, refresh_without_changes_rebuilds_nothing) {
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), grids()[1].file, grids()[1].text);
  setup_derivatives(*m, DER_CBGGCR);
  // The set-up has already built every column and emptied both lists, so a refresh with unchanged
  // flags must find nothing to add to them.
  EXPECT_EQ(m->der.NLISTCW, 0);
  EXPECT_EQ(m->der.NLISTGW, 0);
  DER_UPDATE(*m);
  EXPECT_EQ(m->der.NLISTCW, 0);
  EXPECT_EQ(m->der.NLISTGW, 0);
}

TEST(DerSetup, one_cell_drying_rebuilds_it_and_its_face_neighbours) {
  CapturedMessages cap;
  auto m = grid_model(cap.dir(), "u.cart", cart_uniform_text(5, 5, 1.0f));
  setup_derivatives(*m, DER_CBGG);
  // The centre of the 5 by 5 grid, so that all four neighbours exist: 13 - 5 = 8 and 13 + 5 = 18
  // in the rows beside it, 12 and 14 in its own row.
  const int c = 13;
  m->flow.IWET(c) = 0;
  DER_UPDATE(*m);
  const std::vector<int> want = {8, 12, 13, 14, 18};
  // Asserted because the loop below reads five list entries. The list is expected in ascending
  // cell order, whichever cell caused the entry.
  ASSERT_EQ(m->der.NLISTCW, 5);
  for (int q = 1; q <= 5; ++q) EXPECT_EQ(m->der.ILISTCW(q), want[q - 1]);
  // A dry cell's column is emptied in the wet operator only; the operator over all cells ignores
  // the flag and keeps its two entries.
  EXPECT_EQ(m->der.GRADOP_WET.NCX(c), 0);
  EXPECT_EQ(m->der.GRADOP_ALL.NCX(c), 2);
  // The east neighbour now takes its own value on its west face.
  EXPECT_EQ(m->der.GRADOP_WET.ICX(1, 14), 14);
}

TEST(DerSetup, incremental_rebuild_after_random_wet_flips_equals_a_full_rebuild) {
  struct Case {
    int grid, scheme;
  };
  // Each scheme is paired with a grid that accepts it unchanged: plain Green-Gauss stands in for
  // the reconstruction on the Cartesian grid, and finite differences appear there alone.
  const Case cases[] = {{0, DER_CBGG}, {0, DER_CBWLSFS}, {0, DER_CBFD}, {1, DER_CBGGCR},
                        {1, DER_CBWLSFS}, {2, DER_CBGGCR}, {2, DER_CBWLSFS}};
  for (const Case& c : cases) {
    const GridCase& gc = grids()[c.grid];
    CapturedMessages cap;
    auto step = grid_model(cap.dir(), gc.file, gc.text);
    setup_derivatives(*step, c.scheme);
    // A fixed seed per grid and scheme makes a failure repeatable with the same standard library.
    // The comparison itself holds for whatever flips are drawn.
    std::mt19937 rng(17u + c.grid * 7u + c.scheme);
    std::bernoulli_distribution flip(0.2);
    // The four steps run on one model, so a column missed in an early step can still show up as a
    // difference in a later one.
    for (int s = 0; s < 4; ++s) {
      // One time step: the previous flags, then flips at active and ghost cells.
      Array1<int>& wet = step->flow.IWET;
      // Must come before the flips: `wet` refers to the model's own flags, and the refresh needs
      // the old and the new state side by side to find the changed cells.
      step->flow.IWET1 = wet;
      for (int i = 1; i <= step->geo.NCELLSD; ++i)
        if (flip(rng)) wet(i) = 1 - wet(i);
      DER_UPDATE(*step);

      // A fresh model of the same grid that has never seen the earlier steps. With both flag
      // arrays at the current state it has no change to follow, and its set-up builds every column
      // from the flags as they are now.
      auto full = grid_model(cap.dir(), gc.file, gc.text);
      full->flow.IWET = wet;
      full->flow.IWET1 = wet;
      setup_derivatives(*full, c.scheme);
      expect_same_columns(step->der.GRADOP_WET, full->der.GRADOP_WET, step->geo.NCELLS,
                          gc.name + " scheme " + std::to_string(c.scheme) + " step " + std::to_string(s));
      // Wetting and drying must leave the operator over all cells untouched, so it is compared
      // after each step as well.
      expect_same_columns(step->der.GRADOP_ALL, full->der.GRADOP_ALL, step->geo.NCELLS, gc.name + " all");
    }
  }
}
