// A parent simulation of this model: the cards of its card file that place it and name
// its solutions, and its telescoping or PRYL grid reduced to the cell model of the
// nesting stencils.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PRYL/prl_binding.h"
#include "boundaries/bnd_fixtures.h"
#include "boundaries/nest_fixtures.h"
#include "boundaries/nest_lib.h"
#include "geospatial/geospatial.h"
#include "model/model.h"
#include "utilities/time_lib.h"

namespace {

// Runs the parent card reader and the two parent grid readers on small files written into scratch
// directories, and compares what they return, or the messages with which they stop, with values
// worked out by hand. The card tests go through one helper that writes the text, calls the reader
// and gathers its output arguments in a struct. The grid tests read into PARENT_CELLS, whose
// arrays count from 1 and take the face before the cell. Fault tests wrap the call in
// expect_stop_with and look for the file name among the texts, and for the record where one is at
// fault.
struct ParentCards {
  // The starting values differ from the reader's defaults where the reader must write one: an
  // origin or angle of 0 and a false `tel` can only come from the call. The day is the exception,
  // as -999 has to survive a card file without a date.
  double day = -999.0;
  bool dated = false;
  std::string grid, types, wse, wsepath, vel, velpath;
  PROJECTION proj = bnd_default_projection();
  float x0 = -1.0f, y0 = -1.0f, angle = -1.0f;
  bool tel = true;
};

// Reads `text` as "<dir>/parent.tavcards"; `velocity` passes the velocity pair.
ParentCards read_parent(Model& m, const fs::path& dir, const std::string& text, bool velocity = true) {
  write_file(dir / "parent.tavcards", text);
  ParentCards p;
  // The grid name is input as well as output: it stays "given.h5" unless a card names another
  // file.
  p.grid = "given.h5";
  // The return value tells whether the cards gave a start date. Null velocity pointers ask for
  // water levels only.
  p.dated = READ_PARENT_TAVCARDS(m, (dir / "parent.tavcards").string(), p.day, p.grid, p.proj, p.types, p.x0, p.y0,
                                 p.angle, p.tel, p.wse, p.wsepath, velocity ? &p.vel : nullptr,
                                 velocity ? &p.velpath : nullptr);
  return p;
}

TEST(NestParentCards, cards_of_the_parent_card_file_place_and_name_the_parent) {
  struct Case {
    const char* what;
    std::string text;
    std::function<void(const ParentCards&, const fs::path&)> check;
  };
  // STARTING_JDATE is a two-digit year followed by the day of the year. 09123 is day 123 of 2009:
  // the first four months take 120 days, which leaves 3 May. 21001 is the first day of 1921.
  const std::vector<Case> cases = {
      {"no cards: defaults and derived solutions", "! nothing here\nEND_PARAMETERS\n",
       [](const ParentCards& p, const fs::path& d) {
         EXPECT_EQ(p.grid, "given.h5");
         EXPECT_EQ(p.x0, 0.0f);
         EXPECT_EQ(p.y0, 0.0f);
         EXPECT_EQ(p.angle, 0.0f);
         EXPECT_FALSE(p.tel);
         EXPECT_FALSE(p.dated);
         EXPECT_EQ(p.day, -999.0);
         // "_wse.h5" does not exist, "_sol.h5" does; "_vel.h5" exists.
         EXPECT_EQ(p.wse, d.string() + "/parent_sol.h5");
         EXPECT_EQ(p.vel, d.string() + "/parent_vel.h5");
         EXPECT_EQ(p.wsepath, "Simulation/Water_Elevation");
         EXPECT_EQ(p.velpath, "Simulation/Current_Velocity");
       }},
      {"label, grid beside the card file, angle, origin",
       "SIMULATION_LABEL Harbour\nGRID_FILE parent.tel\nGRID_ANGLE 30\nGRID_ORIGIN_X 1.5 km\nGRID_ORIGIN_Y 200\n"
       "grid_file other.tel\n",
       [](const ParentCards& p, const fs::path& d) {
         // The first grid card holds: the later lower-case line naming other.tel does not replace
         // it.
         EXPECT_EQ(p.grid, d.string() + "/parent.tel");
         // The card angle is turned into its complement to 360 degrees: 360 - 30 = 330.
         EXPECT_EQ(p.angle, 330.0f);
         // A unit after the number is converted to metres, 1.5 km to 1500; the 200 of the next
         // card has no unit and stays as it is.
         EXPECT_EQ(p.x0, 1500.0f);
         EXPECT_EQ(p.y0, 200.0f);
         // The label replaces "Simulation" as the first part of both dataset paths.
         EXPECT_EQ(p.wsepath, "Harbour/Water_Elevation");
         EXPECT_EQ(p.velpath, "Harbour/Current_Velocity");
       }},
      {"telescoping card, outputs named", "TELESCOPING grids/p.tel\nWSE_OUT_FILE run_eta.h5\nVEL_OUT_FILE run_uv.h5\n",
       [](const ParentCards& p, const fs::path& d) {
         // This one card gives the grid file and also sets the flag.
         EXPECT_TRUE(p.tel);
         // A relative directory that is not there as given lies beside the card file.
         EXPECT_EQ(p.grid, d.string() + "/grids/p.tel");
         // Neither named output exists in the scratch directory, so a name given by a card is
         // taken without looking for the file, unlike the derived names.
         EXPECT_EQ(p.wse, d.string() + "/run_eta.h5");
         EXPECT_EQ(p.vel, d.string() + "/run_uv.h5");
       }},
      {"start date", "STARTING_DATE_TIME 2010-01-01 12:00:00\n",
       [](const ParentCards& p, const fs::path&) {
         EXPECT_TRUE(p.dated);
         EXPECT_EQ(p.day, CALENDAR2JULIAN(2010, 1, 1, 12, 0, 0));
       }},
      {"day of the year with its hour", "STARTING_JDATE 09123\nSTARTING_JDATE_HOUR 6\n",
       [](const ParentCards& p, const fs::path&) { EXPECT_EQ(p.day, CALENDAR2JULIAN(2009, 5, 3, 6, 0, 0)); }},
      {"two-digit years above 20 are 19xx", "STARTING_JDATE 21001\nSTARTING_JDATE_HOUR 0\n",
       [](const ParentCards& p, const fs::path&) { EXPECT_EQ(p.day, CALENDAR2JULIAN(1921, 1, 1, 0, 0, 0)); }},
      {"day of the year without its hour gives no date", "STARTING_JDATE 09123\n",
       [](const ParentCards& p, const fs::path&) { EXPECT_FALSE(p.dated); }},
  };
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("nest_cards");
    // Empty files will do, since the reader is only asked for names and paths here. parent_wse.h5
    // is left out on purpose, so that the derived water-level name has to fall back on
    // parent_sol.h5.
    write_file(dir / "parent_sol.h5", "");
    write_file(dir / "parent_vel.h5", "");
    Model m;
    GEO_DEFAULT(m);
    // The capture must exist before the read, which is when the message naming the card file is
    // written.
    CapturedMessages cap;
    const ParentCards p = read_parent(m, dir, c.text);
    EXPECT_NE(cap.screen().find("Reading parent TAV grid control file:\n" + (dir / "parent.tavcards").string()),
              std::string::npos)
        << c.what;
    c.check(p, dir);
    SCOPED_TRACE(c.what);
  }
}

TEST(NestParentCards, the_whole_card_file_is_read) {
  const fs::path dir = scratch_dir("nest_cards_long");
  write_file(dir / "parent_wse.h5", "");
  std::string text;
  for (int k = 0; k < 1500; ++k) text += "! comment line\n";
  Model m;
  GEO_DEFAULT(m);
  const ParentCards p = read_parent(m, dir, text + "GRID_ANGLE 45\n", false);
  EXPECT_EQ(p.angle, 315.0f);
  // With parent_wse.h5 present the derived name is that file, not the parent_sol.h5 of the test
  // above.
  EXPECT_EQ(p.wse, dir.string() + "/parent_wse.h5");
  // Without the velocity pair no velocity file is looked for.
  EXPECT_TRUE(p.vel.empty());
}

TEST(NestParentCards, faults_stop_the_run) {
  struct Case {
    const char* what;
    std::string text;
    bool grid_local;
    std::vector<std::string> expect;
  };
  // Only the system is local here, not the datum. That does not count as a local projection, so a
  // local child must refuse it.
  const std::string nad83_local =
      "HORIZONTAL_PROJECTION_BEGIN\n DATUM NAD83\n SYSTEM LOCAL\n UNITS METERS\nHORIZONTAL_PROJECTION_END\n";
  const std::string local = "HORIZONTAL_PROJECTION_BEGIN\n DATUM LOCAL\n SYSTEM LOCAL\nHORIZONTAL_PROJECTION_END\n";
  // The projection cases name a solution file so that the missing-solution stop of the third case
  // cannot be what ends them. That third case reports parent_sol.h5, the fallback name.
  const std::vector<Case> cases = {
      {"local child, parent not local in both", nad83_local + "WSE_OUT_FILE a.h5\n", true,
       {"If the child TAV-Flow simulation has a local projection",
        "  then the Parent TAV-Flow Simulatation must also have a local projection",
        "  either in the parent or child TAV-Flow card files."}},
      {"projected child, local parent", local + "WSE_OUT_FILE a.h5\n", false,
       {"If the child TAV-Flow simulation does not have a local projection",
        "  then the parent TAV-Flow simulation must also have a non-local projection."}},
      {"no water-level solution", "", true, {"Could not find parent wse solution file: ", "parent_sol.h5"}},
      {"hour without its day", "STARTING_JDATE_HOUR 6\n", true, {"STARTING_JDATE_HOUR needs a STARTING_JDATE"}},
      {"angle without a value", "GRID_ANGLE\n", true, {"Invalid Card Specification: "}},
  };
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("nest_cards_fault");
    Model m;
    GEO_DEFAULT(m);
    // The default projection serves as the local child; this branch makes the child a projected
    // one, UTM zone 17 on NAD83.
    if (!c.grid_local) {
      m.geo.GRIDPROJ.HORIZ_DATUM = PROJ_NAD83;
      m.geo.GRIDPROJ.HORIZ_COORD_SYSTEM = PROJ_UTM;
      m.geo.GRIDPROJ.HORIZ_ZONE = 17;
    }
    std::vector<std::string> texts = c.expect;
    expect_stop_with([&] { read_parent(m, dir, c.text); }, texts, c.what);
  }
  // read_parent writes the card file before reading it, so a missing one can only be tested by
  // calling the reader directly.
  Model m;
  expect_stop_with(
      [&] {
        double day = 0;
        std::string g, t, w, wp;
        PROJECTION pr = bnd_default_projection();
        float x, y, a;
        bool tel;
        READ_PARENT_TAVCARDS(m, "/nonexistent/parent.tavcards", day, g, pr, t, x, y, a, tel, w, wp);
      },
      {"Could not find parent control file: ", "/nonexistent/parent.tavcards"}, "missing card file");
}

// ---- Parent grids ----

TEST(NestParentGrids, telescoping_cells_take_their_faces_in_slot_order) {
  const fs::path dir = scratch_dir("nest_tel");
  std::string text = "parent\n0 0 0 14\n";
  for (int k = 1; k <= 14; ++k) {
    // The eight slots go in pairs, two to a side, and 0 marks an empty one. Cell 1 fills slots 1,
    // 3, 4 and 8.
    const std::string slots = k == 1 ? "12 0 13 14 0 0 0 9" : "0 0 0 0 0 0 0 0";
    // These two depths bracket the limit for inactive cells: -999.0 switches cell 2 off, while
    // -998.9 leaves cell 3 active.
    const std::string depth = k == 2 ? "-999.0" : k == 3 ? "-998.9" : "5.0";
    text += std::to_string(k) + " " + std::to_string(10 * k) + " 5 10 20 " + slots + " " + depth + "\n";
  }
  write_file(dir / "parent.tel", text);
  PARENT_CELLS c;
  READ_PARENT_GRID_TEL((dir / "parent.tel").string(), c);
  ASSERT_EQ(c.NCELLSPAR, 14);
  EXPECT_EQ(c.NACTIVEPAR, 13);
  EXPECT_EQ(c.ACTIVEPAR(2), 0);
  EXPECT_EQ(c.ACTIVEPAR(3), 1);
  // Stops here on a wrong count, because the checks below read four faces.
  ASSERT_EQ(c.NCFPAR(1), 4);
  EXPECT_EQ(std::vector<int>({c.C2CPAR(1, 1), c.C2CPAR(2, 1), c.C2CPAR(3, 1), c.C2CPAR(4, 1)}),
            std::vector<int>({12, 13, 14, 9}));
  // The direction of a face is its slot pair, (slot + 1) / 2 in whole numbers: slots 1, 3, 4 and 8
  // give 1, 2, 2 and 4. Empty slots are dropped, so the faces are packed without gaps.
  EXPECT_EQ(std::vector<int>({c.IDFPAR(1, 1), c.IDFPAR(2, 1), c.IDFPAR(3, 1), c.IDFPAR(4, 1)}),
            std::vector<int>({1, 2, 2, 4}));
  EXPECT_EQ(c.NCFPAR(5), 0);
  EXPECT_EQ(c.XPAR(4), 40.0f);
  EXPECT_EQ(c.DYPAR(4), 20.0f);
}

TEST(NestParentGrids, faulty_telescoping_files_stop_naming_file_and_record) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> expect;
  };
  // A record is id, centre, size, eight slots and depth. In the first case record 1 fills seven
  // slots with cells 2 to 8, one more than the six allowed. In the second, record 2 breaks off
  // after two slots.
  const std::vector<Case> cases = {
      {"seven neighbours", "p\n0 0 0 8\n1 0 0 1 1 2 3 4 5 6 7 8 0 1\n2 0 0 1 1 0 0 0 0 0 0 0 0 1\n"
                           "3 0 0 1 1 0 0 0 0 0 0 0 0 1\n4 0 0 1 1 0 0 0 0 0 0 0 0 1\n5 0 0 1 1 0 0 0 0 0 0 0 0 1\n"
                           "6 0 0 1 1 0 0 0 0 0 0 0 0 1\n7 0 0 1 1 0 0 0 0 0 0 0 0 1\n8 0 0 1 1 0 0 0 0 0 0 0 0 1\n",
       {"Parent cell with more than six neighbours in telescoping file", "  Record: 1"}},
      {"short record", "p\n0 0 0 2\n1 0 0 1 1 0 0 0 0 0 0 0 0 1\n2 0 0 1 1 0 0\n",
       {"Telescoping file ended before all cell records were read", "  Record: 2"}},
      {"not a number", "p\n0 0 0 1\n1 0 zero 1 1 0 0 0 0 0 0 0 0 1\n", {"Value is not a number: zero", "  Record: 1"}},
      {"count beyond the file", "p\n0 0 0 5\n1 0 0 1 1 0 0 0 0 0 0 0 0 1\n", {"The header announces 5 cells"}},
  };
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("nest_tel_fault");
    write_file(dir / "parent.tel", c.text);
    PARENT_CELLS cells;
    std::vector<std::string> texts = c.expect;
    texts.push_back((dir / "parent.tel").string());
    expect_stop_with([&] { READ_PARENT_GRID_TEL((dir / "parent.tel").string(), cells); }, texts, c.what);
  }
  PARENT_CELLS cells;
  expect_stop_with([&] { READ_PARENT_GRID_TEL("/nonexistent/p.tel", cells); },
                   {"Could not find parent grid: ", "/nonexistent/p.tel",
                    "   Make sure path is assigned to parent grid."},
                   "missing file");
}

// The PRYL grid of 3 x 2 cells: columns 10, 20, 30 m wide, rows 5 and 10 m high; the
// first cell inactive.
fs::path pryl_grid(const fs::path& dir, int ntypes, bool coords = true) {
  // At most seven types can be asked for: six fill the 3 x 2 grid and the seventh is one too many.
  // The 2 checks that a type other than 1 can be active.
  const std::vector<int> types = {0, 1, 2, 1, 1, 1, 1};
  // The name carries the type count and the lack of coordinates, so that variants can lie in one
  // directory without overwriting each other.
  const fs::path file = dir / ("parent_grid" + std::to_string(ntypes) + (coords ? "" : "n") + ".h5");
  // The coordinates are the far edges of the cells, counted from 0: 10, 30, 60 give widths of 10,
  // 20 and 30.
  return nest_test::pryl_grid(file, {10, 30, 60}, {5, 15}, std::vector<int>(types.begin(), types.begin() + ntypes),
                              coords);
}

TEST(NestParentGrids, pryl_cells_are_numbered_columns_first_with_four_faces) {
  const fs::path file = pryl_grid(scratch_dir("nest_pryl"), 6);
  PARENT_CELLS c;
  READ_PARENT_GRID_PRYL(file.string(), "Grid/PROPERTIES/CellTypes", c);
  ASSERT_EQ(c.NCELLSPAR, 6);
  // Faces come in the order north, east, south, west.
  const auto faces = [&](int k) {
    return std::vector<int>({c.C2CPAR(1, k), c.C2CPAR(2, k), c.C2CPAR(3, k), c.C2CPAR(4, k)});
  };
  EXPECT_EQ(c.XPAR(1), 5.0f);
  EXPECT_EQ(c.YPAR(1), 2.5f);
  EXPECT_EQ(c.DXPAR(1), 10.0f);
  EXPECT_EQ(c.DYPAR(1), 5.0f);
  EXPECT_EQ(faces(1), std::vector<int>({4, 2, 0, 0}));
  EXPECT_EQ(faces(3), std::vector<int>({6, 0, 0, 2}));
  // The third column runs from 30 to 60 and the second row from 5 to 15, hence the centre (45,
  // 10).
  EXPECT_EQ(c.XPAR(6), 45.0f);
  EXPECT_EQ(c.YPAR(6), 10.0f);
  EXPECT_EQ(c.DXPAR(6), 30.0f);
  EXPECT_EQ(c.DYPAR(6), 10.0f);
  // Cell 6 is column 3 of row 2, (2 - 1) * 3 + 3. Its southern neighbour is 6 - 3 = 3 and its
  // western one 5; the grid ends to the north and east, which gives 0.
  EXPECT_EQ(faces(6), std::vector<int>({0, 0, 3, 5}));
  // Edge cells keep all four faces, with 0 as the neighbour, whereas the telescoping reader drops
  // empty slots.
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(c.NCFPAR(k), 4);
  EXPECT_EQ(std::vector<int>({c.ACTIVEPAR(1), c.ACTIVEPAR(2), c.ACTIVEPAR(3)}), std::vector<int>({0, 1, 1}));
  EXPECT_EQ(c.NACTIVEPAR, 5);
}

TEST(NestParentGrids, faulty_pryl_grids_stop_naming_the_file) {
  const fs::path dir = scratch_dir("nest_pryl_fault");
  PARENT_CELLS c;
  const std::string f7 = pryl_grid(dir, 7).string();
  expect_stop_with([&] { READ_PARENT_GRID_PRYL(f7, "Grid/PROPERTIES/CellTypes", c); },
                   {"Grid structure is not understood by this code", "3 columns and 2 rows, 7 cell types", f7},
                   "types do not fill the grid");
  const std::string f6 = pryl_grid(dir, 6, false).string();
  expect_stop_with([&] { READ_PARENT_GRID_PRYL(f6, "Grid/PROPERTIES/CellTypes", c); },
                   {"Could not read grid property CoordsI", f6}, "no edge coordinates");
  // This file also lacks its edge coordinates, so the expected message requires the cell-type
  // group to be opened before the coordinates are read.
  expect_stop_with([&] { READ_PARENT_GRID_PRYL(f6, "Mesh/PROPERTIES/CellTypes", c); },
                   {"Could not open group of grid file", "Mesh/PROPERTIES/", f6}, "no cell-type group");
  expect_stop_with([&] { READ_PARENT_GRID_PRYL(f6, "", c); }, {"No cell types for the parent grid file", f6},
                   "no cell-type path");
}

}  // namespace
