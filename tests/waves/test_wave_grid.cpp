// The wave grid: depth clipping and statistics, cell sizes, the water level with its
// gap filling, the size limits, and the renewal of depth and level per spectrum.
#include "waves/wave_fixtures.h"

using namespace wave_test;

namespace {

// Reads the depth file of the case (and its water-level file) as the set-up does.
struct DepthRun {
  // The directory is declared before the run, so it is built first and destroyed last; the case
  // files stay in place for as long as the run exists.
  WaveDir d;
  std::unique_ptr<WaveRun> run;
  DepthRun(const std::string& depth, const std::string& level = "", int iwet = 0, int runmode = RUNMODE_WAVE_ALONE) {
    d.put("case.sim", sim_text("SUR   case.eta\n"));
    d.put("case.dep", depth);
    // The SUR line names case.eta in every case, so an empty level leaves a named file that does
    // not exist.
    if (!level.empty()) d.put("case.eta", level);
    run = std::make_unique<WaveRun>(d, runmode);
    GLOBAL& w = run->w;
    w.SIMFILE = "case.sim";
    KVNFILES(*run->m);
    // This must come before WAVE_DEPTH_INPUT, whose treatment of shallow cells depends on iwet.
    w.iwet = iwet;
    wave_open_old(w, 15, w.DEPFILE);
    WAVE_DEPTH_INPUT(*run->m);
  }
  GLOBAL& w() { return run->w; }
};

}  // namespace

TEST(WaveGrid, depths_are_clipped_and_the_first_column_seen_as_read) {
  // Rows run from j = 3 down to j = 1, so -35 is cell (1, 3) and 5 is cell (1, 1). Both extremes
  // lie in column i = 1.
  const std::string depth = "3 3 10\n-35 0.005 1\n2 -1 0.005\n5 4 3\n";
  {
    DepthRun r(depth);
    GLOBAL& w = r.w();
    EXPECT_EQ(w.NI, 3);
    EXPECT_EQ(w.NJ, 3);
    EXPECT_FLOAT_EQ(w.DEP0(1, 3), -20.0f);
    EXPECT_FLOAT_EQ(w.DEP0(2, 3), 0.005f);
    EXPECT_FLOAT_EQ(w.DEP0(2, 2), -1.0f);
    EXPECT_FLOAT_EQ(w.DEP0(1, 1), 5.0f);
    EXPECT_FLOAT_EQ(w.DMAX1, 5.0f);
    EXPECT_FLOAT_EQ(w.DMIN1, -35.0f);  // before clipping
    EXPECT_FLOAT_EQ(w.DMAX, 5.0f);
    EXPECT_FLOAT_EQ(w.DMIN, -20.0f);
    EXPECT_FLOAT_EQ(w.HCALM, 0.05f);
    EXPECT_FLOAT_EQ(w.HSBND, 0.78f * 5.0f);
    // DEPIN holds the clipped depth, not the -35 that was read.
    EXPECT_FLOAT_EQ(w.DEPIN(1, 3), -20.0f);
    // Square cells of the header's size, and no message about them.
    EXPECT_FLOAT_EQ(w.DVARXX(3), 10.0f);
    EXPECT_FLOAT_EQ(w.DVARYY(3), 10.0f);
    EXPECT_FLOAT_EQ(w.GRID_LX, 30.0f);
    EXPECT_FALSE(r.run->said("Constant d"));
  }
  {
    DepthRun r(depth, "", 1);  // iwet = 1: shallow cells become land
    EXPECT_FLOAT_EQ(r.w().DEP0(2, 3), -10.0f);
    EXPECT_FLOAT_EQ(r.w().DEP0(2, 2), -10.0f);
    // Only the shallow cells turn into land at -10; a cell of 1 m keeps its depth under iwet = 1.
    EXPECT_FLOAT_EQ(r.w().DEP0(3, 3), 1.0f);
    EXPECT_FLOAT_EQ(r.w().HCALM, 0.05f);
  }
  {
    DepthRun r("3 3 10\n1 1 1\n2 2 2\n3 3 3\n");
    EXPECT_FLOAT_EQ(r.w().HCALM, 0.001f);  // the deepest cell is 3 m
  }
}

TEST(WaveGrid, cell_sizes_constant_variable_or_incomplete) {
  const std::string rows = "1 1 1\n1 1 1\n1 1 1\n";
  {
    DepthRun r("3 3 10 20\n" + rows);
    EXPECT_FLOAT_EQ(r.w().DVARXX(2), 10.0f);
    EXPECT_FLOAT_EQ(r.w().DVARYY(2), 20.0f);
    EXPECT_TRUE(r.run->said("\n Constant dx=   10.0000000\n Constant dy=   20.0000000\n")) << r.run->screen();
  }
  {
    // A dy of 999 in the header announces cell-size arrays after the depth rows. The three dx
    // values may span two lines, and the surplus 7 after the three dy values is ignored.
    DepthRun r("3 3 10 999\n" + rows + "1 2\n3\n4 5 6 7\n");
    GLOBAL& w = r.w();
    EXPECT_FLOAT_EQ(w.DVARXX(1), 1.0f);
    EXPECT_FLOAT_EQ(w.DVARXX(3), 3.0f);
    EXPECT_FLOAT_EQ(w.DVARYY(1), 4.0f);
    EXPECT_FLOAT_EQ(w.DVARYY(3), 6.0f);
    // The grid lengths are sums of the cell sizes: 1 + 2 + 3 = 6 and 4 + 5 + 6 = 15.
    EXPECT_FLOAT_EQ(w.GRID_LX, 6.0f);
    EXPECT_FLOAT_EQ(w.GRID_LY, 15.0f);
    EXPECT_TRUE(r.run->said("  *** Variable dx and dy arrays ***\n")) << r.run->screen();
  }
  {
    // Here dy has two of its three values. The complete dx array is dropped as well, and both
    // directions fall back to the header's 10 m.
    DepthRun r("3 3 10 999\n" + rows + "1 2 3\n4 5\n");
    EXPECT_FLOAT_EQ(r.w().DVARXX(1), 10.0f);
    EXPECT_FLOAT_EQ(r.w().DVARYY(3), 10.0f);
    EXPECT_TRUE(r.run->said(" *** Incomplete dx dy arrays ***\n   So switch to square cell grid\n")) << r.run->screen();
  }
}

TEST(WaveGrid, water_level_gaps_are_filled_and_missing_values_count_as_zero) {
  // Rows from j = 4 down to 1; cell (1, 2) is as deep as (1, 1).
  const std::string depth = "3 4 10\n5 5 5\n4 4 4\n2 3 3\n2 1 1\n";
  // A title, a record header and the rows from j = 4 down. Both -999 and 999 mark a missing level.
  const std::string level = "title\n 0.0\n0.1 0.1 0.1\n-999 0.2 999\n0.3 -999 -999\n-999 0.4 -999\n";
  DepthRun r(depth, level);
  GLOBAL& w = r.w();
  // Column i = 1: the gap at j = 3 takes the mean of its neighbours; row 1 takes row 2's
  // level because the depths agree there.
  const float expected[3][4] = {{0.3f, 0.3f, 0.2f, 0.1f}, {0.4f, 0.3f, 0.2f, 0.1f}, {0.0f, 0.0f, 0.0f, 0.1f}};
  // These tables are indexed by i first and j upward, so each inner list is a column of the file
  // read from bottom to top.
  const float depths[3][4] = {{2, 2, 4, 5}, {1, 3, 4, 5}, {1, 3, 4, 5}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j) {
      // Cell (2, 2) lies between 0.4 and 0.2 and becomes 0.3. Column 3 has three gaps in a row
      // below j = 4, and they all end at 0.
      EXPECT_NEAR(w.ETA(i, j), expected[i - 1][j - 1], 1e-6f) << i << " " << j;
      EXPECT_NEAR(w.ETAIN(i, j), expected[i - 1][j - 1], 1e-6f) << i << " " << j;
      EXPECT_NEAR(w.DEP0(i, j), depths[i - 1][j - 1] + expected[i - 1][j - 1], 1e-6f) << i << " " << j;
      // DEPIN stays free of the level: cell (1, 3) keeps 4 here while DEP0 is 4 + 0.2 = 4.2.
      EXPECT_FLOAT_EQ(w.DEPIN(i, j), depths[i - 1][j - 1]) << i << " " << j;
    }
}

TEST(WaveGrid, a_water_level_file_ending_early_warns_and_leaves_the_depth) {
  // The record holds four of its nine values: the row j = 3 and the first cell of j = 2.
  DepthRun r("3 3 10\n1 1 1\n2 2 2\n3 3 3\n", "title\n 0.0\n0.5 0.5 0.5\n0.5\n");
  GLOBAL& w = r.w();
  EXPECT_TRUE(r.run->said("WARNING: The water-level file ends before its field is complete")) << r.run->screen();
  EXPECT_FLOAT_EQ(w.DEP0(1, 3), 1.0f);
  // ETAIN keeps the values read before the end, yet none of them reaches DEP0: cell (1, 3) stays
  // at 1.0 instead of 1.5.
  EXPECT_FLOAT_EQ(w.ETAIN(1, 3), 0.5f);
  EXPECT_FLOAT_EQ(w.ETAIN(1, 2), 0.5f);
  EXPECT_FLOAT_EQ(w.ETAIN(2, 2), 0.0f);
}

TEST(WaveGrid, grid_sizes_outside_the_limits_stop_naming_the_file) {
  struct C {
    const char* header;
    const char* message;
  };
  // The first three cases have no depth rows, so the header alone must cause the stop. In the
  // last, row j = 3 is complete and j = 2 lacks a value.
  for (const C& c : {C{"2501 3 10\n", "The depth grid has more than 2500 cells along an axis"},
                     C{"3 2 10\n", "The depth grid needs at least 3 cells along each axis"},
                     C{"3 3 0\n", "The cell size of the depth grid is not positive"},
                     C{"3 3 10\n1 1 1\n2 2\n", "End of file reading the depth row j = 2"}}) {
    WaveDir d;
    d.put("case.sim", sim_text());
    d.put("case.dep", c.header);
    WaveRun run(d);
    run.w.SIMFILE = "case.sim";
    KVNFILES(*run.m);
    wave_open_old(run.w, 15, run.w.DEPFILE);
    EXPECT_TRUE(run.stops([&] { WAVE_DEPTH_INPUT(*run.m); })) << c.header;
    EXPECT_TRUE(run.said(std::string("ERROR: ") + c.message)) << run.screen();
    EXPECT_TRUE(run.said("  File: case.dep")) << run.screen();
  }
  WaveDir d;
  d.put("case.sim", sim_text());
  // Now the second axis is too long while the first is within the limit.
  d.put("case.dep", "3 2600 10\n");
  WaveRun run(d);
  run.w.SIMFILE = "case.sim";
  KVNFILES(*run.m);
  wave_open_old(run.w, 15, run.w.DEPFILE);
  EXPECT_TRUE(run.stops([&] { WAVE_DEPTH_INPUT(*run.m); }));
  EXPECT_TRUE(run.said(" This version of TAV-Wave is statically dimensioned\n and has a limit of NI = 2500, NJ = 2500\n"))
      << run.screen();
}

TEST(WaveGrid, fields_are_allocated_to_the_grid_with_their_corner_line) {
  DepthRun r("3 4 10\n1 1 1\n1 1 1\n1 1 1\n1 1 1\n");
  GLOBAL& w = r.w();
  for (Array2<float>* f : {&w.DEP0, &w.D1, &w.DEP, &w.U, &w.H13, &w.REFLTY}) {
    // Each axis has one element more than the grid: 3 + 1 and 4 + 1.
    EXPECT_EQ(f->size1(), 4);
    EXPECT_EQ(f->size2(), 5);
  }
  EXPECT_EQ(w.IJB.size1(), 4);
  EXPECT_EQ(w.IJB(4, 5), 1);  // the halo line holds what a cleared field holds
  EXPECT_EQ(w.DVARX.size(), 5);
  // SI holds a single row of the march, so its first index runs over j and has size NJ + 1 = 5.
  EXPECT_EQ(w.SI.size1(), 5);
  EXPECT_EQ(w.SI.size2(), WAVE_MAX_BINS);
}

TEST(WaveGrid, later_spectra_take_the_next_water_level_record) {
  const std::string depth = "3 3 10\n1 1 1\n2 2 2\n-30 3 3\n";
  // Three records, of which the set-up consumes the first; the third breaks off after four of its
  // nine values.
  const std::string level =
      "title\n 1.0\n0 0 0\n0 0 0\n0 0 0\n"
      " 2.0\n0.5 0.5 0.5\n0.5 -999 0.5\n0.5 0.5 999\n"
      " 3.0\n0.1 0.1 0.1\n0.1\n";
  DepthRun r(depth, level);
  GLOBAL& w = r.w();
  EXPECT_FLOAT_EQ(w.DEP0(2, 2), 2.0f);
  w.itms = 1;
  WAVE_DEPTH_REFRESH(*r.run->m);  // the first spectrum keeps the set-up's level
  EXPECT_FLOAT_EQ(w.DEP0(2, 2), 2.0f);
  w.itms = 2;
  WAVE_DEPTH_REFRESH(*r.run->m);
  EXPECT_FLOAT_EQ(w.DEP0(1, 3), 1.5f);
  EXPECT_FLOAT_EQ(w.DEP0(2, 2), 2.5f);  // the gap between two levels takes their mean
  // The level is added to the clipped depth: -20 + 0.5, not -30 + 0.5.
  EXPECT_FLOAT_EQ(w.DEP0(1, 1), -19.5f);
  // Row 2 has a level of 0.5 here, but its depth of 2 differs from 3, so it is not copied down and
  // the gap counts as zero.
  EXPECT_FLOAT_EQ(w.DEP0(3, 1), 3.0f);  // +999 is no level either
  // A record that ends inside its rows changes nothing and warns.
  w.itms = 3;
  WAVE_DEPTH_REFRESH(*r.run->m);
  // The values 0.1 that were read are discarded; otherwise this would be 1.1.
  EXPECT_FLOAT_EQ(w.DEP0(1, 3), 1.5f);
  EXPECT_FLOAT_EQ(w.DEP0(2, 2), 2.5f);
  EXPECT_TRUE(r.run->said("WARNING: The water-level file ends inside a record")) << r.run->screen();
  // At the end of the file the depth stays as it is.
  w.itms = 4;
  WAVE_DEPTH_REFRESH(*r.run->m);
  EXPECT_FLOAT_EQ(w.DEP0(2, 2), 2.5f);
}

TEST(WaveGrid, without_a_water_level_file_later_spectra_keep_the_depth) {
  DepthRun r("3 3 10\n1 1 1\n2 2 2\n3 3 3\n");
  GLOBAL& w = r.w();
  // A first spectrum would keep the set-up's level anyway, so only a later one tests the absent
  // file.
  w.itms = 2;
  WAVE_DEPTH_REFRESH(*r.run->m);
  EXPECT_FLOAT_EQ(w.DEP0(2, 2), 2.0f);
  EXPECT_FLOAT_EQ(w.ETA(2, 2), 0.0f);
}

TEST(WaveGrid, a_coupled_run_takes_depth_and_level_from_the_coupling) {
  DepthRun r("3 3 10\n1 1 1\n2 2 2\n3 3 3\n", "", 0, RUNMODE_FLOW_WAVE_INLINE);
  GLOBAL& w = r.w();
  // The test writes DEPIN and ETAIN itself, in the place of the coupling; the refresh then forms
  // DEP0 as 4.0 + 0.5.
  w.DEPIN(1, 1) = 4.0f;
  w.ETAIN(1, 1) = 0.5f;
  w.ETAIN(2, 1) = -999.0f;
  w.ETAIN(3, 1) = 999.0f;
  WAVE_DEPTH_REFRESH(*r.run->m);
  EXPECT_FLOAT_EQ(w.DEP0(1, 1), 4.5f);
  // Both missing-value marks count as zero, which leaves the depth of 3 from the row j = 1.
  EXPECT_FLOAT_EQ(w.DEP0(2, 1), 3.0f);
  EXPECT_FLOAT_EQ(w.DEP0(3, 1), 3.0f);
  EXPECT_FLOAT_EQ(w.ETA(2, 1), 0.0f);
}
