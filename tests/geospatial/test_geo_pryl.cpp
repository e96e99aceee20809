// Cartesian grids from PRYL grid files, the reader choice by grid type and extension,
// and the projection of a grid file's coordinate group.
#include <gtest/gtest.h>

#include "PRYL/prl_binding.h"
#include "geospatial/geo_test_grids.h"
#include "geospatial/geospatial.h"

namespace fs = std::filesystem;

namespace {

// The 3 x 3 grid with its dry middle as a PRYL grid file: cell types, edge coordinates
// and depths in "Grid/PROPERTIES". Parts can be left out or miscounted.
struct PrylGrid {
  // The cases fill these members by position, so {false, true, 9} leaves out CoordsJ. Changing
  // their order would change what the cases mean.
  bool coords_j = true;
  bool depth = true;
  // Number of cell types written; 9 fills the 3 x 3 grid. It must not exceed the ten entries of
  // the types vector in write_pryl_grid.
  int ntypes = 9;
};

std::string write_pryl_grid(const fs::path& dir, const PrylGrid& spec, bool coordinates = false) {
  const std::string name = (dir / "bay_grid.h5").string();
  PrlId f = -1, grid = -1, props = -1, ds = -1, coords = -1;
  PrlStatus st = 0;
  PRL_CREATE_FILE(name, true, f, st);
  // EXPECT is used rather than ASSERT because a fatal assertion returns without a value, which a
  // function returning a string does not allow.
  EXPECT_GE(st, 0);
  // The group names must agree with the paths set in pryl_model, or the reader will not find the
  // datasets.
  PRL_CREATE_GENERIC_GROUP(f, "Grid", grid, st);
  PRL_CREATE_PROPERTY_GROUP(grid, props, st);
  EXPECT_GE(st, 0);
  // The fifth entry, 0, is the dry middle. The tenth is written only when a case asks for ten
  // types.
  std::vector<int> types = {1, 1, 1, 1, 0, 1, 1, 1, 1, 1};
  // These are the far edges of columns and rows, counted from 0: columns are 10, 10 and 20 wide,
  // rows 5 each.
  const float ci[] = {10, 20, 40}, cj[] = {5, 10, 15};
  const float z[] = {1, 2, 3, 4, -999, 6, 7, 8, 9};
  PRL_WRITE_PROPERTY_INT(props, "CellTypes", spec.ntypes, types.data(), -1, st);
  EXPECT_GE(st, 0);
  PRL_WRITE_PROPERTY_FLOAT(props, "CoordsI", 3, ci, -1, st);
  if (spec.coords_j) PRL_WRITE_PROPERTY_FLOAT(props, "CoordsJ", 3, cj, -1, st);
  if (spec.depth) {
    PRL_CREATE_SCALAR_DATASET(props, "Depth", "m", "Hours", -1, ds, st);
    EXPECT_GE(st, 0);
    PRL_WRITE_SCALAR_TIMESTEP(ds, 0.0, 9, z, st);
    EXPECT_GE(st, 0);
  }
  if (coordinates) {
    // The group gets units and a datum but no projection text. That lets the coordinate test see
    // what is stored before the missing text stops the run.
    PRL_CREATE_COORDINATE_GROUP(grid, coords, st);
    EXPECT_GE(st, 0);
    PRL_SET_HORIZ_UNITS(coords, 0, st);
    PRL_SET_VERT_UNITS(coords, 2, st);
    PRL_SET_VERT_DATUM(coords, 2, st);
  }
  // The file is closed before its name is returned, so the reader opens a finished file.
  PRL_CLOSE_FILE(f, st);
  EXPECT_GE(st, 0);
  return name;
}

std::unique_ptr<Model> pryl_model(const std::string& file) {
  auto m = std::make_unique<Model>();
  // Defaults come first, then the settings of the grid file on top. Tests change single paths
  // afterwards to imitate other cards.
  GEO_DEFAULT(*m);
  m->geo.GRDFILE = file;
  m->geo.TYPESPATH = "Grid/PROPERTIES/CellTypes";
  m->geo.GRDPATH = "Grid/PROPERTIES/Depth";
  return m;
}

}  // namespace

TEST(PrylGrid, grid_file_gives_the_same_cells_as_the_cart_file) {
  const auto dir = scratch_dir("pryl");
  auto m = pryl_model(write_pryl_grid(dir, {}));
  // Reading has to precede GEO_INIT_CART, which builds the geometry from what was read.
  READ_GRID_PRYL(*m);
  GEO_INIT_CART(*m);
  auto c = cart_model(dir, CART_3X3_HOLE);
  const GEO_DEF &g = m->geo, &gc = c->geo;
  // The group is the dataset path up to and including its last slash.
  EXPECT_EQ(g.TYPESGROUP, "Grid/PROPERTIES/");
  EXPECT_EQ(g.GRDGROUP, "Grid/PROPERTIES/");
  // Both counts are asserted because the loop indexes the two models with the same n, ghosts
  // included.
  ASSERT_EQ(g.NCELLS, gc.NCELLS);
  ASSERT_EQ(g.NCELLSD, gc.NCELLSD);
  for (int n = 1; n <= g.NCELLSD; ++n) {
    EXPECT_FLOAT_EQ(g.X(n), gc.X(n));
    EXPECT_FLOAT_EQ(g.Y(n), gc.Y(n));
    EXPECT_FLOAT_EQ(g.ZB(n), gc.ZB(n));
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(g.CELL2CELL(k, n), gc.CELL2CELL(k, n));
  }
  // 550 is the wet area: 40 x 15 for the whole grid less 10 x 5 for the dry middle.
  expect_grid_invariants(g, 550.0);
}

TEST(PrylGrid, faulty_grid_files_stop_the_run_naming_the_file) {
  struct Case {
    const char* what;
    PrylGrid spec;
    // An empty string keeps the path from pryl_model, "-" clears it as if the card were not given,
    // and other text replaces it.
    std::string types, depth;
    std::string message;
  };
  const Case cases[] = {
      {"types do not fill the grid", {true, true, 10}, "", "", "Grid structure is not understood by this code"},
      {"no row coordinates", {false, true, 9}, "", "", "Could not read grid property CoordsJ"},
      {"no depth dataset", {true, false, 9}, "", "", "Could not open group of grid file\n  Group: Grid/PROPERTIES/Depth"},
      {"types group missing", {}, "Mesh/PROPERTIES/CellTypes", "", "Could not open group of grid file\n  Group: Mesh/PROPERTIES/"},
      {"no depth card", {}, "", "-", "No depth dataset given for the grid file (card BATHYMETRY_DATASET)"},
      {"no cell types card", {}, "-", "", "No cell types given for the grid file (card GRID_CELL_TYPES)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = scratch_dir("pryl");
    auto m = pryl_model(write_pryl_grid(dir, c.spec));
    if (!c.types.empty()) m->geo.TYPESPATH = c.types == "-" ? "" : c.types;
    if (!c.depth.empty()) m->geo.GRDPATH = c.depth == "-" ? "" : c.depth;
    const StopResult r = run_captured([&] { READ_GRID_PRYL(*m); });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.screen.find("ERROR: " + c.message), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find(m->geo.GRDFILE), std::string::npos) << r.screen;
    // The stop must come before the connectivity is allocated, so a faulty file leaves no
    // half-built grid behind.
    EXPECT_FALSE(m->geo.CELL2CELL.allocated());
  }
  // A text file is no PRYL file.
  const auto dir = scratch_dir("pryl");
  // The extension is right but the content is not, so the failure has to come from opening the
  // file.
  write_file(dir / "bay_grid.h5", "not a grid\n");
  auto m = pryl_model((dir / "bay_grid.h5").string());
  const StopResult r = run_captured([&] { READ_GRID_PRYL(*m); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.screen.find("ERROR: Could not open file:\n" + m->geo.GRDFILE), std::string::npos) << r.screen;
}

TEST(PrylGrid, grid_type_and_extension_choose_the_reader) {
  const auto dir = scratch_dir("pryl");
  write_file(dir / "bay.CART", CART_3X3_HOLE);
  write_file(dir / "bay.tel", TEL_STEP);
  const std::string h5 = write_pryl_grid(dir, {});
  struct Case {
    int type;
    std::string grdfile, telfile;
    // The cell count tells the grids apart: 8 for the 3 x 3 grid with its hole, 3 for the
    // telescoping one.
    int ncells;
  };
  const Case cases[] = {
      {GRID_CARTESIAN, h5, "", 8},
      {GRID_CARTESIAN, (dir / "bay.CART").string(), "", 8},
      {GRID_TELESCOPING, "", (dir / "bay.tel").string(), 3},
      // A GRID_FILE naming the telescoping file stands in for a missing TELFILE.
      {GRID_TELESCOPING, (dir / "bay.tel").string(), (dir / "absent.tel").string(), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grdfile + c.telfile);
    auto m = pryl_model(c.grdfile);
    m->geo.TELFILE = c.telfile;
    m->geo.IGRIDTYPE = c.type;
    CapturedMessages cap;
    GEO_READ_GRID(*m);
    GEO_INIT(*m);
    // The comparison is exact, so falling back from an absent TELFILE to GRDFILE must not print
    // anything further.
    EXPECT_EQ(cap.screen(), " Reading Grid\n");
    EXPECT_EQ(m->geo.NCELLS, c.ncells);
    EXPECT_TRUE(m->geo.AREAP.allocated());
  }
  struct Bad {
    int type;
    std::string grdfile, message;
  };
  const Bad bad[] = {
      {GRID_CARTESIAN, (dir / "bay.grd").string(), "ERROR: Unknown grid file type:\n  " + (dir / "bay.grd").string()},
      {GRID_CARTESIAN, (dir / "bay").string(), "ERROR: Unknown grid file type:"},
      {7, h5, "ERROR: Unsupported Input Grid Type"},
  };
  // The test writes neither bay.grd nor bay, so the type error has to come from the name alone.
  // Type 7 is refused even with a readable PRYL file.
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.message);
    auto m = pryl_model(b.grdfile);
    m->geo.IGRIDTYPE = b.type;
    const StopResult r = run_captured([&] { GEO_READ_GRID(*m); });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.screen.find(b.message), std::string::npos) << r.screen;
  }
}

TEST(PrylGrid, coordinate_information_of_the_grid_file) {
  const auto dir = scratch_dir("pryl");
  // Without a coordinate group the grid is local and its projection record unchanged.
  auto m = pryl_model(write_pryl_grid(dir, {}));
  // A copy, taken before the call, to compare the record with afterwards.
  const PROJECTION before = m->geo.GRIDPROJ;
  GET_COORD_INFO(*m);
  EXPECT_EQ(m->geo.AHORIZPROJ, "\"Local, m\"");
  EXPECT_EQ(m->geo.AVERTPROJ, "\"Local, m\"");
  EXPECT_EQ(m->geo.GRIDPROJ.HORIZ_UNITS, before.HORIZ_UNITS);
  EXPECT_EQ(m->geo.GRIDPROJ.VERT_DATUM, before.VERT_DATUM);

  // A coordinate group without its projection text.
  auto c = pryl_model(write_pryl_grid(dir, {}, true));
  const StopResult r = run_captured([&] { GET_COORD_INFO(*c); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.screen.find("ERROR: Error reading WKT_STRING_SIZE\n  File: " + c->geo.GRDFILE), std::string::npos)
      << r.screen;
  // Units and datum are stored before the text is read, so they survive the stop. The file's codes
  // are translated on the way: horizontal units 0 become 1 and vertical datum 2 becomes 7.
  EXPECT_EQ(c->geo.GRIDPROJ.HORIZ_UNITS, 1);  // US survey feet
  EXPECT_EQ(c->geo.GRIDPROJ.VERT_DATUM, 7);   // NAVD88
}

TEST(PrylGrid, well_known_text_gives_system_zone_and_datum) {
  struct Case {
    std::string wkt;
    int system, zone, datum;
    std::string system_text, zone_text, datum_text;
  };
  // The datum name goes between geo and sph, so the cases differ only in projection name and
  // datum.
  const std::string geo = "GEOGCS[\"GCS_North_American_1983\",DATUM[\"";
  const std::string sph = "\",SPHEROID[\"GRS_1980\",6378137.0,298.257222101]]]";
  const Case cases[] = {
      {"PROJCS[\"UTM_Zone_17_Northern_Hemisphere\"," + geo + "D_NORTH_AMERICAN_1983" + sph, 1, 17, 1, "UTM", "17",
       "NAD83"},
      {"PROJCS[\"NAD83_New_York_Long_Island_Zone\"," + geo + "NAD83" + sph, 2, 3104, 1, "State Plane", "3104", "NAD83"},
      {"PROJCS[\"NAD27_Florida_East_Zone\"," + geo + "D_NORTH_AMERICAN_1927" + sph, 2, 901, 0, "State Plane", "0901",
       "NAD27"},
      // Mixed case does not match the datum names, and the record keeps its datum.
      {"PROJCS[\"UTM_Zone_5_Northern_Hemisphere\"," + geo + "D_North_American_1983" + sph, 1, 5, 2, "UTM", "5",
       "D_North_American_1983"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wkt);
    PROJECTION p;
    // The default record holds datum 2. The last case relies on this, since an unmatched datum
    // name leaves the number alone and only the text is returned.
    PROJ_DEFAULT(p);
    std::string datum, system, zone;
    wkt_projection(c.wkt, "bay_grid.h5", p, datum, system, zone);
    EXPECT_EQ(p.HORIZ_COORD_SYSTEM, c.system);
    EXPECT_EQ(p.HORIZ_ZONE, c.zone);
    EXPECT_EQ(p.HORIZ_DATUM, c.datum);
    EXPECT_EQ(system, c.system_text);
    // State plane zones are written with four digits, so 901 gives "0901"; UTM zones are not
    // padded, so 5 stays "5".
    EXPECT_EQ(zone, c.zone_text);
    EXPECT_EQ(datum, c.datum_text);
  }
  PROJECTION p;
  std::string datum, system, zone;
  const StopResult r = run_captured(
      [&] { wkt_projection("PROJCS[\"NAD83_Atlantis_Zone\"," + geo + "NAD83" + sph, "bay_grid.h5", p, datum, system, zone); });
  EXPECT_TRUE(r.stopped);
  // The message shows the name left once the leading "NAD83_" is removed, which is the part looked
  // up as a zone.
  EXPECT_NE(r.screen.find("Unknown state plane zone in the grid file projection:\nAtlantis_Zone"), std::string::npos)
      << r.screen;
}

TEST(PrylGrid, grid_set_up_starts_the_bathymetry_update_when_its_card_was_given) {
  const auto dir = scratch_dir("pryl");
  auto m = pryl_model(write_pryl_grid(dir, {}));
  m->geo.BATHYUPDATE = true;
  // The update reads the same file and dataset as the grid, so the expected depths are known
  // without a second file.
  m->geo.BATHYUPDFILE = m->geo.GRDFILE;
  m->geo.BATHYUPDPATH = m->geo.GRDPATH;
  READ_GRID_PRYL(*m);
  GEO_INIT(*m);
  const GEO_DEF& g = m->geo;
  // GEO_INIT must have allocated both arrays before the loop may index them.
  ASSERT_TRUE(g.DEPTH1.allocated());
  ASSERT_TRUE(g.ZB0.allocated());
  // The update series is the grid's own depth dataset: depth 1..9 by full index.
  for (int n = 1; n <= g.NCELLS; ++n) {
    EXPECT_FLOAT_EQ(g.DEPTH1(n), static_cast<float>(g.MAPID(n)));
    // ZB0 is an elevation, hence minus the depth: cell 5 has full index 6, depth 6 and ZB0 -6. The
    // -999 of the hole is not met, as no active cell maps to index 5.
    EXPECT_FLOAT_EQ(g.ZB0(n), -static_cast<float>(g.MAPID(n)));
  }
}
