// Cartesian grids: the ".cart" file read and written, active cells, neighbours and
// ghost cells.
#include <gtest/gtest.h>

#include <vector>

#include "geospatial/geo_test_grids.h"
#include "geospatial/geospatial.h"

namespace {

// Builds small Cartesian grids from card text and checks the cell numbers, edges, ghosts and
// messages that come out. The text given to cart_model goes into a scratch file and is read into a
// model, whose geo part the assertions inspect with indices from 1; false as third argument leaves
// out the geometry step. Written files are compared as whole texts or read back into a second
// model. Faulty input runs inside run_captured, which hands back the stop and the screen text so
// the test can go on. The pad helper needs a width no smaller than its label, because the
// subtraction is unsigned.
std::string pad(const std::string& label, std::size_t width) { return label + std::string(width - label.size(), ' '); }

}  // namespace

// Each wet cell's depth equals its place in the full grid, so ZB(n) must be minus MAPID(n) and a
// slip in the mapping shows as a wrong bed level. Faces are numbered 1 north, 2 east, 3 south and
// 4 west, and row 1 is the southern row.
TEST(CartGrid, three_by_three_with_a_dry_middle_numbers_cells_row_by_row_and_rings_ghosts) {
  const auto dir = scratch_dir("cart");
  auto m = cart_model(dir, CART_3X3_HOLE);
  const GEO_DEF& g = m->geo;
  // A wrong count ends the test here, because the loops below index the arrays up to cell 8 and
  // ghost 24.
  ASSERT_EQ(g.NCELLS, 8);
  // 12 faces on the outer edge and 4 around the dry middle.
  ASSERT_EQ(g.NCELLSD, 24);
  // DXX holds the right edge of each column, not its width: columns of 10, 10 and 20 m give 10, 20
  // and 40. The centre of column 3 is then (20 + 40) / 2 = 30.
  const float dxx[] = {10, 20, 40};
  for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(g.DXX(i), dxx[i - 1]);

  // Full-grid number of each active cell. The dry cell 5 is skipped, so from there on the two
  // numberings differ by one: active cell 5 is full cell 6, in column 3 of row 2, centred at (30,
  // 7.5).
  const int mapid[] = {1, 2, 3, 4, 6, 7, 8, 9};
  const float x[] = {5, 15, 30, 5, 30, 5, 15, 30};
  const float y[] = {2.5f, 2.5f, 2.5f, 7.5f, 7.5f, 12.5f, 12.5f, 12.5f};
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(g.MAPID(n), mapid[n - 1]);
    EXPECT_FLOAT_EQ(g.X(n), x[n - 1]);
    EXPECT_FLOAT_EQ(g.Y(n), y[n - 1]);
    EXPECT_FLOAT_EQ(g.ZB(n), -static_cast<float>(mapid[n - 1]));
  }
  // Zero marks a full-grid cell without an active number, so an IDMAP value has to be tested
  // before it serves as a 1-based index.
  EXPECT_EQ(g.IDMAP(5), 0);

  // Ghosts follow their owners, and each owner's ghosts go north, east, south, west.
  struct Ghost {
    int owner, face, ghost;
  };
  // Cell 1 is closed to the south and west and takes 9 and 10; cell 2 meets the dry middle to its
  // north and takes 11 there, then 12 to the south. The dry cell has no number of its own: its
  // neighbours 2, 4, 5 and 7 hold the ghosts towards it, 11, 15, 18 and 22.
  const Ghost ghosts[] = {{1, 3, 9},   {1, 4, 10},  {2, 1, 11}, {2, 3, 12}, {3, 2, 13}, {3, 3, 14},
                          {4, 2, 15},  {4, 4, 16},  {5, 2, 17}, {5, 4, 18}, {6, 1, 19}, {6, 4, 20},
                          {7, 1, 21},  {7, 3, 22},  {8, 1, 23}, {8, 2, 24}};
  for (const Ghost& c : ghosts) {
    EXPECT_EQ(g.CELL2CELL(c.face, c.owner), c.ghost) << "owner " << c.owner << " face " << c.face;
    EXPECT_EQ(g.NCFACE(c.ghost), 4);
    EXPECT_EQ(g.IDIRFACE(1, c.ghost), 0);
    EXPECT_FLOAT_EQ(g.ZB(c.ghost), g.ZB(c.owner));
  }
  // The east ghost of cell 3 (column width 20) lies one width beyond the face.
  EXPECT_FLOAT_EQ(g.X(13), 50.0f);
  EXPECT_FLOAT_EQ(g.DX(13), 20.0f);
  // The link runs both ways: cell 3 reaches ghost 13 through its east face 2, and the ghost
  // reaches cell 3 through the opposite face 4.
  EXPECT_EQ(g.CELL2CELL(4, 13), 3);
  // Neither array exists once the model is built, so code that runs later has to take bed levels
  // from ZB and activity from IDMAP.
  EXPECT_FALSE(g.Z.allocated());
  EXPECT_FALSE(g.CELL_TYPE.allocated());

  // Geometry: 600 m2 less the dry 10 x 5 m cell; a Cartesian grid has no joint cells.
  expect_grid_invariants(g, 550.0);
  EXPECT_EQ(g.NCELLSJOINT, 0);
  EXPECT_FLOAT_EQ(g.AREAPMIN, 50.0f);
  EXPECT_FLOAT_EQ(g.AREAPMAX, 100.0f);
  // Ghosts stay out of the mean: 550 m2 over the 8 active cells is 68.75.
  EXPECT_FLOAT_EQ(g.AREAPAVG, 550.0f / 8.0f);
}

// Column edges are taken from a list as they stand, whereas a single resolution is summed up: 10
// gives edges at 10, 20 and 30.
TEST(CartGrid, edge_lists_regular_lines_and_activity_blocks_describe_the_same_grids) {
  struct Case {
    const char* what;
    std::string text;
    int ncells, ncellsd;
    std::vector<float> dxx;
    double area;
  };
  const std::string counts = "GRID_NUMBER_CELLS_X 3\nGRID_NUMBER_CELLS_Y 3\n";
  const std::string rows = "GRID_RESOLUTION_Y 5.0 m\n";
  const std::string full = "GRID_DEPTHS_BEGIN\n1 1 1 1 1 1 1 1 1\nGRID_DEPTHS_END\n";
  // Nine active cells have 12 outer faces, so NCELLSD is 9 + 12 = 21. Turning the middle cell off
  // removes one cell and adds four ghosts, 8 + 16 = 24, and takes 10 x 5 m from the 450 m2.
  const Case cases[] = {
      // All nine cells active: cell 1 gets ghosts 10 (south) and 11 (west), and so on.
      {"edges over two lines", counts + "GRID_COORDS_I_BEGIN\n10 20\n40\nGRID_COORDS_I_END\n" + rows + full, 9, 21,
       {10, 20, 40}, 40 * 15},
      {"edges on one line", counts + "GRID_COORDSI_BEGIN\n10 20 40\nGRID_COORDSI_END\n" + rows + full, 9, 21,
       {10, 20, 40}, 40 * 15},
      {"regular widths", counts + "GRID_RESOLUTION_X 10.0 m\n" + rows + full, 9, 21, {10, 20, 30}, 30 * 15},
      // A negative cell type is inactive like 0, whatever the depth says.
      {"activity block", counts + "GRID_RESOLUTION_X 10.0\n" + rows + full +
                             "GRID_ACTIVITY_BEGIN\n1 1 1\n1 -1 1\n1 1 1\nGRID_ACTIVITY_END\n",
       8, 24, {10, 20, 30}, 30 * 15 - 50},
      // The other begin card of the block, with the end card of both.
      {"activity block begun as active", counts + "GRID_RESOLUTION_X 10.0\n" + rows + full +
                                             "GRID_ACTIVE_BEGIN\n1 1 1\n1 0 1\n1 1 1\nGRID_ACTIVITY_END\n",
       8, 24, {10, 20, 30}, 30 * 15 - 50},
      // Keywords in any order once the counts are known; comments ignored.
      {"reordered", "! comment\n" + counts + full + rows + "GRID_TYPE REGULAR\nGRID_RESOLUTION_X 10.0\n", 9, 21,
       {10, 20, 30}, 30 * 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = scratch_dir("cart");
    auto m = cart_model(dir, c.text);
    const GEO_DEF& g = m->geo;
    EXPECT_EQ(g.NCELLS, c.ncells);
    EXPECT_EQ(g.NCELLSD, c.ncellsd);
    for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(g.DXX(i), c.dxx[static_cast<std::size_t>(i - 1)]);
    // These numbers hold only while all nine cells are active; with the middle off, ghosts start
    // at 9. Cell 2 has a wet neighbour to its north here, so it needs only the south ghost 12, and
    // cell 3 goes on with 13 east and 14 south.
    if (c.ncells == 9) {
      EXPECT_EQ(g.CELL2CELL(3, 1), 10);
      EXPECT_EQ(g.CELL2CELL(4, 1), 11);
      EXPECT_EQ(g.CELL2CELL(3, 2), 12);
      EXPECT_EQ(g.CELL2CELL(2, 3), 13);
      EXPECT_EQ(g.CELL2CELL(3, 3), 14);
    }
    expect_grid_invariants(g, c.area);
  }
}

TEST(CartGrid, one_column_channel_gets_side_ghosts_on_every_cell) {
  const auto dir = scratch_dir("cart");
  auto m = cart_model(dir,
                      "GRID_NUMBER_CELLS_X 1\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 4\nGRID_RESOLUTION_Y 8\n"
                      "GRID_DEPTHS_BEGIN\n1 2 3\nGRID_DEPTHS_END\n");
  const GEO_DEF& g = m->geo;
  // Three cells, an east and a west ghost for each, and one ghost at either end of the channel
  // make 11.
  EXPECT_EQ(g.NCELLSD, 3 + 3 * 2 + 2);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_GT(g.CELL2CELL(2, n), 3);
    EXPECT_GT(g.CELL2CELL(4, n), 3);
  }
  expect_grid_invariants(g, 3 * 32.0);
}

TEST(CartGrid, written_file_has_the_fixed_layout_and_reads_back_to_the_same_grid) {
  const auto dir = scratch_dir("cart");
  auto m = cart_model(dir,
                      "GRID_ANGLE 30\nGRID_ORIGIN_X 100\nGRID_ORIGIN_Y -50\nGRID_NUMBER_CELLS_X 2\n"
                      "GRID_NUMBER_CELLS_Y 1\nGRID_RESOLUTION_X_BEGIN\n10\n20\nGRID_RESOLUTION_X_END\n"
                      "GRID_RESOLUTION_Y_BEGIN\n5\nGRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n4.5 2\nGRID_DEPTHS_END\n");
  // The writer forms its file name by adding "_grid.cart" to this prefix.
  m->out.OUTPREFIX = (dir / "out").string();
  GRID_CART_WRITE_ASCII(*m);
  // The model keeps 360 minus the angle card, so the writer has to turn it back: 30 is stored as
  // 330 and written as 30. The resolution blocks hold widths, not the running edges of DXX, and
  // depths are positive although ZB is negative. The activity block is written even when the input
  // had none.
  const std::string want = pad("GRID_TYPE", 25) + "RECTILINEAR\n" + pad("GRID_VERSION", 25) + " 1.0\n" +
                           pad("GRID_MODIFICATION_NUMBER", 27) + "    0\n" + pad("GRID_ANGLE", 21) +
                           "   3.00000000E+01 'deg'\n" + pad("GRID_ORIGIN_X", 21) + "   1.00000000E+02 'm'\n" +
                           pad("GRID_ORIGIN_Y", 21) + "  -5.00000000E+01 'm'\n" + pad("GRID_NUMBER_CELLS_X", 21) +
                           "     2\n" + pad("GRID_NUMBER_CELLS_Y", 21) + "     1\n" +
                           "GRID_RESOLUTION_X_BEGIN\n   1.00000000E+01\n   2.00000000E+01\nGRID_RESOLUTION_X_END\n"
                           "GRID_RESOLUTION_Y_BEGIN\n   5.00000000E+00\nGRID_RESOLUTION_Y_END\n"
                           "GRID_DEPTHS_BEGIN\n   4.50000000E+00\n   2.00000000E+00\nGRID_DEPTHS_END\n"
                           "GRID_ACTIVITY_BEGIN\n    1\n    1\nGRID_ACTIVITY_END\n";
  EXPECT_EQ(read_file(dir / "out_grid.cart"), want);

  // The 3 x 3 grid with its dry cell, rectilinear, a regular one, and a laboratory
  // basin of millimetre cells far from its projection's origin, at an angle of many
  // digits: written and read again.
  const std::string regular =
      "GRID_ANGLE 12.5\nGRID_NUMBER_CELLS_X 3\nGRID_NUMBER_CELLS_Y 2\nGRID_RESOLUTION_X 7.5\n"
      "GRID_RESOLUTION_Y 2.5\nGRID_DEPTHS_BEGIN\n1 2 3 4 -999 6\nGRID_DEPTHS_END\n";
  // Both origins have nine significant digits, which just fit the eight decimals of the layout
  // above: 4000123.45 is 4.00012345E+06.
  const std::string lab =
      "GRID_ANGLE 33.3333\nGRID_ORIGIN_X 4000123.45\nGRID_ORIGIN_Y 512345.678\nGRID_NUMBER_CELLS_X 3\n"
      "GRID_NUMBER_CELLS_Y 1\nGRID_RESOLUTION_X_BEGIN\n0.005\n0.0025\n0.00125\nGRID_RESOLUTION_X_END\n"
      "GRID_RESOLUTION_Y_BEGIN\n0.003\nGRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n0.0123456 0.0234567 1234.5678\n"
      "GRID_DEPTHS_END\n";
  for (const std::string& text : {std::string(CART_3X3_HOLE), regular, lab}) {
    auto a = cart_model(dir, text, true, "a.cart");
    a->out.OUTPREFIX = (dir / "copy").string();
    GRID_CART_WRITE_ASCII(*a);
    const std::string written = read_file(dir / "copy_grid.cart");
    // Comparing two booleans tests both directions: the even grid must be labelled REGULAR, and
    // the two with uneven columns must not be.
    EXPECT_EQ(written.find("GRID_TYPE                REGULAR") == 0, text == regular);
    auto b = cart_model(dir, written, true, "b.cart");
    const GEO_DEF &ga = a->geo, &gb = b->geo;
    ASSERT_EQ(gb.NCOLS, ga.NCOLS);
    ASSERT_EQ(gb.NROWS, ga.NROWS);
    ASSERT_EQ(gb.NCELLSD, ga.NCELLSD);
    // Angle and origin must come back exactly, or a grid could drift a little with each write and
    // read. The edges below get a tolerance, because the file carries widths and the running sums
    // are formed anew.
    EXPECT_EQ(gb.GRIDANGLE, ga.GRIDANGLE);
    EXPECT_EQ(gb.XORIGIN, ga.XORIGIN);
    EXPECT_EQ(gb.YORIGIN, ga.YORIGIN);
    for (int i = 1; i <= ga.NCOLS; ++i) EXPECT_FLOAT_EQ(gb.DXX(i), ga.DXX(i));
    for (int j = 1; j <= ga.NROWS; ++j) EXPECT_FLOAT_EQ(gb.DYY(j), ga.DYY(j));
    // Runs over the full grid, so a dry cell that moved is noticed even when the counts agree.
    for (int mf = 1; mf <= ga.NCELLSFULL; ++mf) EXPECT_EQ(gb.IDMAP(mf), ga.IDMAP(mf));
    for (int n = 1; n <= ga.NCELLSD; ++n) EXPECT_EQ(gb.ZB(n), ga.ZB(n));
    for (int n = 1; n <= ga.NCELLS; ++n) EXPECT_FLOAT_EQ(gb.XC(n), ga.XC(n));
  }
}

TEST(CartGrid, writer_refuses_to_replace_the_grid_file_it_was_read_from) {
  const auto dir = scratch_dir("cart");
  // The name is chosen so that the prefix "case" and the writer's ending meet the input file.
  auto m = cart_model(dir, CART_3X3_HOLE, true, "case_grid.cart");
  m->out.OUTPREFIX = (dir / "case").string();
  const StopResult r = run_captured([&] { GRID_CART_WRITE_ASCII(*m); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.screen.find("would replace the input grid file"), std::string::npos);
  // The unchanged text shows that the stop comes before the file is opened for writing; a later
  // check would leave it cut short.
  EXPECT_EQ(read_file(dir / "case_grid.cart"), CART_3X3_HOLE);
}

TEST(CartGrid, malformed_files_stop_the_run_naming_the_fault_and_the_file) {
  // The cards are kept in pieces so that a case can drop one or change their order. Counts have to
  // come before the blocks, whose lengths depend on them.
  const std::string counts = "GRID_NUMBER_CELLS_X 2\nGRID_NUMBER_CELLS_Y 1\n";
  const std::string sizes = "GRID_RESOLUTION_X 10\nGRID_RESOLUTION_Y 10\n";
  const std::string depths = "GRID_DEPTHS_BEGIN\n1 2\nGRID_DEPTHS_END\n";
  struct Case {
    const char* what;
    std::string text;
    std::string message;
    bool names_file = true;
  };
  // Edges 20 and 10 make the second column 10 - 20 = -10 m wide. A width of 3e38 still fits a
  // float, but the second edge would be 6e38, above the limit of about 3.4e38, so that fault
  // appears at column 2 and not on the card itself.
  const Case cases[] = {
      {"no depth block", counts + sizes, "Problem reading water depths"},
      {"depths before the counts", depths + counts + sizes, "GRID_NUMBER_CELLS_X must come before GRID_DEPTHS_BEGIN"},
      {"widths before the counts", "GRID_RESOLUTION_X_BEGIN\n10\n", "GRID_NUMBER_CELLS_X must come before GRID_RESOLUTION_X_BEGIN"},
      {"short depth block", counts + sizes + "GRID_DEPTHS_BEGIN\n1\n", "Problem reading water depths"},
      {"text among the depths", counts + sizes + "GRID_DEPTHS_BEGIN\n1 deep\nGRID_DEPTHS_END\n",
       "Problem reading water depths"},
      {"short width block", counts + "GRID_RESOLUTION_X_BEGIN\n10\nGRID_RESOLUTION_X_END\n",
       "Problem reading grid resolution in x-direction"},
      {"no row sizes", counts + "GRID_RESOLUTION_X 10\n" + depths, "Problem reading grid resolution in y-direction"},
      {"bad edge list", counts + "GRID_COORDS_I_BEGIN\n10 x\n", "Problem reading grid resolution in x-direction"},
      {"edges that do not increase", counts + "GRID_COORDS_I_BEGIN\n20 10\nGRID_COORDS_I_END\n",
       "Problem reading grid resolution in x-direction\n  Column 2: its size -10 m is not a finite number above 0"},
      {"widths beyond single precision", counts + "GRID_RESOLUTION_X 3e38\n",
       "Problem reading grid resolution in x-direction\n  Column 2: its size"},
      {"short activity block", counts + sizes + depths + "GRID_ACTIVITY_BEGIN\n1\n", "Problem reading cell activity"},
      {"zero columns", "GRID_NUMBER_CELLS_X 0\n", "Number of grid cells out of range"},
      {"negative rows", "GRID_NUMBER_CELLS_X 2\nGRID_NUMBER_CELLS_Y -4\n", "Number of grid cells out of range"},
      {"count without value", "GRID_NUMBER_CELLS_X\n", "Invalid number of grid cells"},
      {"angle without value", "GRID_ANGLE\n", "Invalid value in grid file for GRID_ANGLE"},
      {"no counts at all", "GRID_TYPE REGULAR\n", "Missing number of grid cells"},
      {"only dry cells", counts + sizes + "GRID_DEPTHS_BEGIN\n-999 -999\nGRID_DEPTHS_END\n", "Grid has no active cells"},
      {"counts changed after the depths", counts + sizes + depths + "GRID_NUMBER_CELLS_X 3\n",
       "Problem reading grid resolution in x-direction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = scratch_dir("cart");
    // With the geometry step left out, the message has to come from reading the file.
    const StopResult r = run_captured([&] { cart_model(dir, c.text, false); });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.screen.find("ERROR: " + c.message), std::string::npos) << r.screen;
    if (c.names_file) {
      EXPECT_NE(r.screen.find((dir / "grid.cart").string()), std::string::npos) << r.screen;
    }
  }
}

// Typing mistakes in a grid file: every one stops the run naming the file and the line
// where the reader met it.
TEST(CartGrid, blocks_hold_exactly_their_count_and_every_keyword_is_known) {
  const std::string counts = "GRID_NUMBER_CELLS_X 2\nGRID_NUMBER_CELLS_Y 1\n";
  const std::string sizes = "GRID_RESOLUTION_X 10\nGRID_RESOLUTION_Y 10\n";
  const std::string depths = "GRID_DEPTHS_BEGIN\n1 2\nGRID_DEPTHS_END\n";
  struct Case {
    const char* what;
    std::string text, first, detail;
    // Line, counted from 1, where the reader notices the fault; this can lie after the mistake
    // itself.
    int line;
  };
  const Case cases[] = {
      {"depths fewer than the count", counts + sizes + "GRID_DEPTHS_BEGIN\n1\nGRID_DEPTHS_END\n",
       "Problem reading water depths", "  Values read: 1", 7},
      {"depths more than the count", counts + sizes + "GRID_DEPTHS_BEGIN\n1 2 3\nGRID_DEPTHS_END\n",
       "Problem reading water depths", "  More values than the count of the block", 6},
      {"depths running on past the count", counts + sizes + "GRID_DEPTHS_BEGIN\n1 2\n3\nGRID_DEPTHS_END\n",
       "Problem reading water depths", "  More values than the count of the block", 7},
      {"depth block without its end", counts + sizes + "GRID_DEPTHS_BEGIN\n1 2\nGRID_ACTIVITY_BEGIN\n1 1\n",
       "Problem reading water depths", "  Expected GRID_DEPTHS_END, found GRID_ACTIVITY_BEGIN", 7},
      {"activity block with the wrong end", counts + sizes + depths + "GRID_ACTIVITY_BEGIN\n1 1\nGRID_DEPTHS_END\n",
       "Problem reading cell activity", "  Expected GRID_ACTIVITY_END, found GRID_DEPTHS_END", 10},
      {"widths more than the count", counts + "GRID_RESOLUTION_X_BEGIN\n10\n10\n10\nGRID_RESOLUTION_X_END\n",
       "Problem reading grid resolution in x-direction", "  More values than the count of the block", 6},
      {"two values on a width line", counts + "GRID_RESOLUTION_X_BEGIN\n10 10\n10\nGRID_RESOLUTION_X_END\n",
       "Problem reading grid resolution in x-direction", "  More values than the count of the block", 5},
      {"extra value on a count line", "GRID_NUMBER_CELLS_X 2 3\n", "Unexpected value on grid file line: 3", "", 1},
      {"misspelt origin card", counts + sizes + depths + "GRID_ORIGN_X 100\n", "Unknown keyword in grid file: GRID_ORIGN_X",
       "", 8},
      {"infinite angle", "GRID_ANGLE 1e39\n" + counts + sizes + depths, "Invalid value in grid file for GRID_ANGLE",
       "  Not a finite number: 1e39", 1},
      {"origin that is no number", "GRID_ORIGIN_X Infinity\n" + counts + sizes + depths,
       "Invalid value in grid file for GRID_ORIGIN_X", "  Not a finite number: Infinity", 1},
      {"resolution without value", counts + "GRID_RESOLUTION_X\n", "Invalid value in grid file for GRID_RESOLUTION_X",
       "  Missing value", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = scratch_dir("cart");
    const StopResult r = run_captured([&] { cart_model(dir, c.text, false); });
    EXPECT_TRUE(r.stopped);
    // The line break is part of the match, so nothing may follow the expected text on its line.
    EXPECT_NE(r.screen.find("ERROR: " + c.first + "\n"), std::string::npos) << r.screen;
    if (!c.detail.empty()) {
      EXPECT_NE(r.screen.find(c.detail + "\n"), std::string::npos) << r.screen;
    }
    EXPECT_NE(r.screen.find((dir / "grid.cart").string()), std::string::npos) << r.screen;
    const std::string at = "line " + std::to_string(c.line), at2 = "Line: " + std::to_string(c.line);
    EXPECT_TRUE(r.screen.find(at + " ") != std::string::npos || r.screen.find(at + "\n") != std::string::npos ||
                r.screen.find(at2 + "\n") != std::string::npos)
        << r.screen;
  }
}

TEST(CartGrid, missing_file_and_isolated_cell_give_their_messages) {
  const auto dir = scratch_dir("cart");
  // Built by hand, because cart_model would write the file that has to be absent here. GRDFILE is
  // set after GEO_DEFAULT so that the defaults cannot replace it.
  Model m;
  GEO_DEFAULT(m);
  m.geo.GRDFILE = (dir / "absent.cart").string();
  StopResult r = run_captured([&] { READ_GRID_CART(m); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.screen.find("ERROR: Grid file:\n" + m.geo.GRDFILE + "\n  not found.\n"), std::string::npos);

  // One wet cell in the middle of dry land cannot exchange water.
  r = run_captured([&] {
    // Depths fill rows of three, so the fifth value, 2, belongs to column 2 of row 2, the cell the
    // message names.
    cart_model(dir,
               "GRID_NUMBER_CELLS_X 3\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 1\nGRID_RESOLUTION_Y 1\n"
               "GRID_DEPTHS_BEGIN\n-999 -999 -999 -999 2 -999 -999 -999 -999\nGRID_DEPTHS_END\n",
               false);
  });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.screen.find("ERROR: Invalid ocean cell at:\ni=     2 j=     2\n"), std::string::npos) << r.screen;
}
