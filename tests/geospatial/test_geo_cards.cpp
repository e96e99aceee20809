// Grid cards, defaults, projection blocks, the grid-type rule and the grid summary.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geospatial/geo_test_grids.h"
#include "geospatial/geospatial.h"
#include "input/card_stream.h"
#include "utilities/free_format.h"

namespace fs = std::filesystem;

namespace {

// Offers every line of a card file to the grid cards as the card loop does; returns
// the keywords the grid did not know.
std::vector<std::string> feed(Model& m, std::vector<std::string> lines) {
  CardStream cards;
  cards.assign(std::move(lines), "test.tavcards");
  std::vector<std::string> unknown;
  std::string line;
  while (cards.read_line(line)) {
    FreeReader rd(line);
    std::string key;
    if (!rd.read(key) || key.empty()) continue;
    // GEO_CARDS is passed no keyword, so the stream must carry it in CARDNAME before the call.
    cards.CARDNAME = key;
    // A block card reads its following lines from this same stream, so the loop resumes after the
    // block's end card and the lines inside never turn up as unknown keywords.
    if (!GEO_CARDS(m, cards)) unknown.push_back(key);
  }
  return unknown;
}

// A model as it stands before the first card is read. PARAMS_FILE matters to cards that give a
// dataset path without a file: CELL_LATITUDES with a path alone leaves LATFILE at bay_mp.h5.
std::unique_ptr<Model> card_model(const fs::path& dir) {
  auto m = std::make_unique<Model>();
  m->tav.FLOWPATH = dir.string() + "/";
  m->tav.CASENAME = "bay";
  m->tav.PARAMS_FILE = dir.string() + "/bay_mp.h5";
  GEO_DEFAULT(*m);
  return m;
}

}  // namespace

TEST(GridCards, defaults_reset_the_grid_but_keep_file_names_and_zone) {
  Model m;
  m.geo.NCELLS = 5;
  m.geo.NMAXFACES = 6;
  m.geo.GRIDANGLE = 12.0f;
  m.geo.IGRIDTYPE = GRID_MESH;
  m.geo.GRDFILE = "keep.h5";
  m.geo.LATPATH = "lat";
  // In order: horizontal datum, system, zone and units, then vertical datum, units and offset.
  // Each value but the zone differs from the default expected below, so a field GEO_DEFAULT
  // skipped would show; zone 18 has to survive.
  m.geo.GRIDPROJ = {0, 1, 18, 4, 3, 1, 2.5f};
  GEO_DEFAULT(m);
  EXPECT_EQ(m.geo.NCELLS, 0);
  EXPECT_EQ(m.geo.NMAXFACES, 4);
  EXPECT_EQ(m.geo.NMAXXYFACES, 2);
  EXPECT_EQ(m.geo.NMAXNODECELLS, 4);
  EXPECT_EQ(m.geo.GRIDANGLE, 0.0f);
  EXPECT_EQ(m.geo.IGRIDTYPE, GRID_CARTESIAN);
  EXPECT_EQ(m.geo.GRDFILE, "keep.h5");
  EXPECT_EQ(m.geo.LATPATH, "");
  const PROJECTION& p = m.geo.GRIDPROJ;
  EXPECT_EQ(p.HORIZ_DATUM, 2);
  EXPECT_EQ(p.HORIZ_COORD_SYSTEM, 22);
  EXPECT_EQ(p.HORIZ_ZONE, 18);
  EXPECT_EQ(p.HORIZ_UNITS, 2);
  EXPECT_EQ(p.VERT_DATUM, 9);
  EXPECT_EQ(p.VERT_UNITS, 2);
  EXPECT_EQ(p.VERT_OFFSET, 0.0f);
  // Ties the default codes to the name tables: 22, 2 and 9 must each index the entry LOCAL, so
  // reordering a table without changing the defaults fails here.
  EXPECT_EQ(AHORIZCOORDSYSTEM[22], "LOCAL");
  EXPECT_EQ(AHORIZDATUM[2], "LOCAL");
  EXPECT_EQ(AVERTDATUM[9], "LOCAL");
}

TEST(GridCards, each_card_fills_its_member) {
  const auto dir = scratch_dir("cards");
  fs::create_directories(dir / "sub");
  // An empty file will do, since the cards only have to find it and GEO_READ_GRID is not called in
  // this test.
  write_file(dir / "sub" / "g.cart", "");
  auto m = card_model(dir);
  const auto unknown =
      feed(*m, {"GRID_MODIFICATION_NUMBER 7", "GRID_FILE sub/g.cart", "TELESCOPING_FILE bay2.tel",
                "BATHYMETRY_DATASET grid.h5 Datasets/Depth", "BATHYMETRY_UPDATE_DATASET '/data/upd.h5' Bathy/Update",
                "GRID_CELL_TYPES Grid/PROPERTIES/CellTypes", "GRID_ORIGIN_X 1.5 km", "GRID_ORIGIN_Y -20",
                "AVERAGE_LATITUDE 35.5", "AVERAGE_LONGITUDE -75", "CELL_LATITUDES Datasets/Lat",
                "grid_file other.h5", "FLOW_TIMESTEP 600"});
  const GEO_DEF& g = m->geo;
  // Keywords are case-sensitive: the lower-case grid_file comes back as unknown, and its other.h5
  // must not replace the file set by GRID_FILE.
  EXPECT_EQ(unknown, (std::vector<std::string>{"grid_file", "FLOW_TIMESTEP"}));
  EXPECT_EQ(g.GRIDMODNUM, 7);
  // Relative names are found in the card file's directory.
  EXPECT_EQ(g.GRDFILE, (dir / "sub" / "g.cart").string());
  EXPECT_EQ(g.TELFILE, (dir / "bay2.tel").string());
  // Naming a telescoping file does not change the type by itself; GEO_SET_GRIDTYPE does that
  // later, if the file exists.
  EXPECT_EQ(g.IGRIDTYPE, GRID_CARTESIAN);
  // BATHYMETRY_DATASET also names grid.h5, yet GRDFILE, checked above, is still the file of the
  // earlier GRID_FILE card; here the dataset card contributes its path.
  EXPECT_EQ(g.GRDPATH, "Datasets/Depth");
  EXPECT_TRUE(g.BATHYUPDATE);
  EXPECT_EQ(g.BATHYUPDFILE, "/data/upd.h5");
  EXPECT_EQ(g.BATHYUPDPATH, "Bathy/Update");
  EXPECT_EQ(g.TYPESPATH, "Grid/PROPERTIES/CellTypes");
  // A length may carry a unit and is stored in metres: 1.5 km becomes 1500, while the bare -20 of
  // the y-origin is taken as metres already.
  EXPECT_FLOAT_EQ(g.XORIGIN, 1500.0f);
  EXPECT_FLOAT_EQ(g.YORIGIN, -20.0f);
  EXPECT_FLOAT_EQ(g.AVGLAT, 35.5f);
  EXPECT_EQ(g.LATFILE, dir.string() + "/bay_mp.h5");
  EXPECT_EQ(g.LATPATH, "Datasets/Lat");
}

TEST(GridCards, grid_file_extension_raises_the_grid_type_and_angle_is_stored_from_360) {
  struct Case {
    std::vector<std::string> cards;
    int type;
    float angle;
  };
  // 0.5 rad is about 28.648 degrees, so the last case expects about 331.352 to be stored. A card
  // angle a is kept as 360 - a, while a grid without an angle card stays at 0, not 360.
  const float rad = 0.5f * 180.0f / std::numbers::pi_v<float>;
  // The extension is matched whatever its case (.2DM), and .tel2 counts as telescoping. An .h5
  // name says nothing about the type, so it leaves the one already found.
  const Case cases[] = {
      {{"GRID_FILE bay.2DM"}, GRID_MESH, 0.0f},
      {{"GRID_FILE bay.tel2"}, GRID_TELESCOPING, 0.0f},
      {{"GRID_FILE bay.2dm", "GRID_FILE bay.h5"}, GRID_MESH, 0.0f},  // never lowered
      {{"GRID_FILE bay_grid.h5", "GRID_ANGLE 30"}, GRID_CARTESIAN, 330.0f},
      {{"GRID_ANGLE 0.5 rad"}, GRID_CARTESIAN, 360.0f - rad},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards.front());
    auto m = card_model(scratch_dir("cards"));
    feed(*m, c.cards);
    EXPECT_EQ(m->geo.IGRIDTYPE, c.type);
    // Floats near 330 lie about 3e-5 apart, so 1e-4 leaves room for a few rounding steps in the
    // conversion from radians.
    EXPECT_NEAR(m->geo.GRIDANGLE, c.angle, 1e-4);
  }
  // A name without a directory that is not found as given lies beside the cards.
  const auto dir = scratch_dir("cards");
  auto m = card_model(dir);
  feed(*m, {"GRID_FILE bay_grid.h5"});
  EXPECT_EQ(m->geo.GRDFILE, dir.string() + "/bay_grid.h5");
  feed(*m, {"GRID_FILE '/abs/bay_grid.h5'"});  // a slash would end the values unquoted
  EXPECT_EQ(m->geo.GRDFILE, "/abs/bay_grid.h5");
}

TEST(GridCards, cards_without_their_values_stop_the_run_naming_the_card) {
  // The cards fail in different ways: most have no value at all, while BATHYMETRY_DATASET has its
  // file but lacks the dataset path.
  for (const char* card : {"GRID_FILE", "GRID_MODIFICATION_NUMBER", "BATHYMETRY_DATASET grid.h5", "GRID_ANGLE",
                           "TELESCOPING"}) {
    SCOPED_TRACE(card);
    auto m = card_model(scratch_dir("cards"));
    const StopResult r = run_captured([&] { feed(*m, {card}); });
    EXPECT_TRUE(r.stopped);
    // The whole card text is looked for, so for BATHYMETRY_DATASET the message must repeat grid.h5
    // as well and not just the keyword.
    EXPECT_NE(r.screen.find(std::string("ERROR: Invalid Card Specification:\n") + card), std::string::npos)
        << r.screen;
  }
}

TEST(GridCards, projection_blocks_fill_the_grid_projection) {
  auto m = card_model(scratch_dir("cards"));
  const auto unknown = feed(*m, {"HORIZONTAL_PROJECTION_BEGIN", "  DATUM NAD83", "  SYSTEM STATE_PLANE", "  ZONE 3104",
                                 "  UNITS FEET", "HORIZONTAL_PROJECTION_END", "VERT_PROJ_BEGIN", "  DATUM NAVD88",
                                 "  UNITS US_FEET", "  OFFSET 1.5", "VERT_PROJ_END", "GRID_ORIGIN_X 3"});
  // Nothing may be left over: the DATUM, SYSTEM and other lines belong to the block readers, and
  // one that stopped early would hand them back to feed as unknown cards.
  EXPECT_TRUE(unknown.empty());
  const PROJECTION& p = m->geo.GRIDPROJ;
  EXPECT_EQ(p.HORIZ_DATUM, 1);
  EXPECT_EQ(p.HORIZ_COORD_SYSTEM, 2);
  EXPECT_EQ(p.HORIZ_ZONE, 3104);
  // FEET is code 1, whereas the US_FEET of the vertical block is code 3; the two must not be
  // merged.
  EXPECT_EQ(p.HORIZ_UNITS, 1);
  EXPECT_EQ(p.VERT_DATUM, 7);
  EXPECT_EQ(p.VERT_UNITS, 3);
  EXPECT_FLOAT_EQ(p.VERT_OFFSET, 1.5f);
  // The card after the block is read by the card loop again.
  EXPECT_FLOAT_EQ(m->geo.XORIGIN, 3.0f);
}

TEST(GridCards, projection_values_match_on_their_leading_characters) {
  struct Case {
    std::vector<std::string> block;
    int datum, system, zone, units;
  };
  // A field whose name is not recognised keeps its default, so lower-case nad83 leaves datum 2 and
  // US_FEET leaves units 2. NAD83_HARN passes as NAD83, code 1, because its first five characters
  // match.
  const Case cases[] = {
      // Names as written only; a datum needs its first five characters.
      {{"DATUM NAD83_HARN", "UNITS US_FEET"}, 1, 22, 0, 2},
      {{"DATUM nad83", "UNITS meters", "SYSTEM UTM", "ZONE 17"}, 2, 1, 17, 2},
      {{"COORDINATE_SYSTEM GEOGRAPHIC", "COORDINATE_UNITS DEGREES", "COORDINATE_ZONE 5"}, 2, 0, 5, 4},
      // A block is read to its end card whatever its length: comments and unknown words
      // pass, and its twelfth line is still its own.
      {{"! comment", "SYSTEM MERCATOR", "x", "x", "x", "x", "x", "x", "x", "x", "ZONE 9"}, 2, 5, 9, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block.front());
    auto m = card_model(scratch_dir("cards"));
    std::vector<std::string> lines = {"HORIZ_PROJ_BEGIN"};
    lines.insert(lines.end(), c.block.begin(), c.block.end());
    lines.push_back("HORIZ_PROJ_END");
    feed(*m, lines);
    const PROJECTION& p = m->geo.GRIDPROJ;
    EXPECT_EQ(p.HORIZ_DATUM, c.datum);
    EXPECT_EQ(p.HORIZ_COORD_SYSTEM, c.system);
    // Where no zone card is given, 0 is the value of a fresh Model, since GEO_DEFAULT leaves the
    // zone alone.
    EXPECT_EQ(p.HORIZ_ZONE, c.zone);
    EXPECT_EQ(p.HORIZ_UNITS, c.units);
  }
}

TEST(GridCards, faulty_projection_blocks_stop_the_run) {
  struct Case {
    std::vector<std::string> cards;
    std::string message;
  };
  // Values are checked at two moments. A bad name or a zone that is not an integer stops the run
  // on its own line, so those cases need no end card. Zone against system is checked at the end
  // card, because the two may come in either order, as in ZONE 61 before SYSTEM UTM; a STATE_PLANE
  // block that never ends is therefore reported as unclosed, not as lacking a zone.
  const Case cases[] = {
      {{"HORIZONTAL_PROJECTION_BEGIN", "SYSTEM STATE_PLANE", "HORIZONTAL_PROJECTION_END"},
       "ERROR: Invalid horizontal projection specified\n  Zone must be specified for State Plane Coordinate System"},
      // A block without its end card, whatever ends it first, names itself and its line.
      {{"GRID_ORIGIN_X 3", "HORIZONTAL_PROJECTION_BEGIN", "SYSTEM STATE_PLANE"},
       "ERROR: Block HORIZONTAL_PROJECTION_BEGIN without its end card\n"
       "  The block begins at line 2 of the card file test.tavcards\n  The card file ends before it\n"
       "  End card: HORIZONTAL_PROJECTION_END or HORIZ_PROJ_END or END"},
      {{"VERT_PROJ_BEGIN", "DATUM MSL", "END_PARAMETERS"},
       "ERROR: Block VERT_PROJ_BEGIN without its end card\n  The block begins at line 1 of the card file "
       "test.tavcards\n  Line 3: END_PARAMETERS"},
      {{"HORIZ_PROJ_BEGIN", "DATUM NAD83", "VERT_PROJ_BEGIN", "DATUM MSL", "VERT_PROJ_END"},
       "ERROR: Block HORIZ_PROJ_BEGIN without its end card\n  The block begins at line 1 of the card file "
       "test.tavcards\n  Line 3: VERT_PROJ_BEGIN"},
      {{"HORIZONTAL_PROJECTION_BEGIN", "HORIZ_PROJ_BEGIN"},
       "ERROR: Found a horizontal projection block within another\n  horizontal projection block"},
      {{"VERTICAL_PROJECTION_BEGIN", "UNITS ft"}, "ERROR: Invalid Input Vertical Coordinate Units:\nft"},
      {{"VERTICAL_PROJECTION_BEGIN", "DATUM MSLX"}, "ERROR: Invalid Input Vertical Coordinate Datum:\nMSLX"},
      {{"VERTICAL_PROJECTION_BEGIN", "VERT_PROJ_BEGIN"},
       "ERROR: Found a vertical projection block within another\n  vertical projection block"},
      {{"VERTICAL_PROJECTION_BEGIN", "DATUM"}, "ERROR: Invalid Card Specification:\nDATUM\n  Missing Card Value"},
      // A zone is an integer, and a UTM zone one of the 60.
      {{"HORIZ_PROJ_BEGIN", "SYSTEM MERCATOR", "ZONE 17a", "HORIZ_PROJ_END"},
       "ERROR: Invalid Card Specification:\nZONE 17a\n  Zone must be an integer"},
      {{"HORIZ_PROJ_BEGIN", "COORDINATE_ZONE 1.5"}, "ERROR: Invalid Card Specification:\nCOORDINATE_ZONE 1.5"},
      {{"HORIZ_PROJ_BEGIN", "SYSTEM UTM", "HORIZ_PROJ_END"},
       "ERROR: Invalid horizontal projection specified\n  UTM zone must be 1 to 60: 0"},
      {{"HORIZ_PROJ_BEGIN", "SYSTEM UTM", "ZONE -17", "HORIZ_PROJ_END"}, "UTM zone must be 1 to 60: -17"},
      {{"HORIZ_PROJ_BEGIN", "ZONE 61", "SYSTEM UTM", "END"}, "UTM zone must be 1 to 60: 61"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto m = card_model(scratch_dir("cards"));
    const StopResult r = run_captured([&] { feed(*m, c.cards); });
    EXPECT_TRUE(r.stopped);
    // A substring is enough, so the last two cases give just the part of the message that holds
    // the zone.
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
  }
}

// Projection blocks through the program: a zone that is none of its system, an offset
// beyond the earth's relief, and names of no table stop the run naming the block (the
// grid's or that of the input holding it) and its line.
TEST(ProjectionInput, malformed_blocks_stop_the_run_naming_the_block_and_its_line) {
  struct Case {
    std::string cards;
    std::vector<std::string> words;
  };
  const std::string grid4 = "Horizontal projection block of the grid, line 4 of bay.tavcards";
  const Case cases[] = {
      {"HORIZONTAL_PROJECTION_BEGIN\n SYSTEM UTM\n ZONE 61\nHORIZONTAL_PROJECTION_END\n",
       {"UTM zone must be 1 to 60: 61", grid4}},
      {"HORIZONTAL_PROJECTION_BEGIN\n DATUM NAD83\n SYSTEM STATE_PLANE\n ZONE 99999\nHORIZONTAL_PROJECTION_END\n",
       {"Not a state plane zone code of the datum: 99999", grid4}},
      {"HORIZONTAL_PROJECTION_BEGIN\n DATUM NAD27\n SYSTEM STATE_PLANE\n ZONE -1\nHORIZONTAL_PROJECTION_END\n",
       {"Not a state plane zone code of the datum: -1", grid4}},
      {"HORIZONTAL_PROJECTION_BEGIN\n ZONE 17a\nHORIZONTAL_PROJECTION_END\n",
       {"Zone must be an integer", "Card: ZONE, line 5", grid4}},
      {"VERTICAL_PROJECTION_BEGIN\n OFFSET 1e39\nVERTICAL_PROJECTION_END\n",
       {"Vertical offset out of range: 1e39", "Card: OFFSET, line 5",
        "Vertical projection block of the grid, line 4"}},
      {"VERTICAL_PROJECTION_BEGIN\n DATUM MSLX\nVERTICAL_PROJECTION_END\n",
       {"Invalid Input Vertical Coordinate Datum:", "MSLX", "Vertical projection block of the grid, line 4"}},
      // Blocks within the blocks of other inputs are theirs, not the grid's.
      {"WIND_PRESSURE_SINGLE_BEGIN\n FILE wp.txt\n HORIZONTAL_PROJECTION_BEGIN\n  SYSTEM UTM\n"
       " HORIZONTAL_PROJECTION_END\nWIND_PRESSURE_SINGLE_END\n",
       {"UTM zone must be 1 to 60: 0", "Horizontal projection block of the wind and pressure field, line 6"}},
      {"BOUNDARY_BEGIN\n CELLSTRING cells.bid 1\n WSE_BEGIN\n  WSE_CONSTITUENTS TIDAL_DATABASE\n WSE_END\n"
       " TIDAL_DATABASE_BEGIN\n  NAME TPXO7\n  HORIZONTAL_PROJECTION_BEGIN\n   SYSTEM STATE_PLANE\n   ZONE 1\n"
       "  HORIZONTAL_PROJECTION_END\n TIDAL_DATABASE_END\nBOUNDARY_END\n",
       {"Not a state plane zone code of the datum: 1", "Horizontal projection block of the tidal database, line 11"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    // cells.bid goes along with every case, although just the boundary case names it in a
    // CELLSTRING card.
    expect_stop(run_bay_cards(c.cards, {{"cells.bid", "1\n2\n1 2\n"}}), c.words);
  }
}

// A name of no table keeps the run going: one warning names the card, however many
// passes read the card file.
TEST(ProjectionInput, an_unknown_datum_is_warned_of_once) {
  const CaseRun run = run_bay_cards("HORIZONTAL_PROJECTION_BEGIN\n DATUM NAD99\nHORIZONTAL_PROJECTION_END\n");
  EXPECT_EQ(run.r.status, 0) << run.r.out;
  const std::string w = "WARNING: Unknown horizontal datum: NAD99";
  const std::size_t at = run.r.out.find(w);
  // This has to be an ASSERT: with npos the substr call below would throw instead of reporting the
  // missing warning.
  ASSERT_NE(at, std::string::npos) << run.r.out;
  // Searching on from at + 1 finds a second copy of the warning, which a repeated pass over the
  // card file would print.
  EXPECT_EQ(run.r.out.find(w, at + 1), std::string::npos) << run.r.out;
  expect_in_order(run.r.out.substr(at), {"  Kept: LOCAL", "  Card: DATUM, line 5 of bay.tavcards"});
}

// Unknown names are treated differently in the two blocks: here the run goes on with the old
// value, while an unknown vertical datum or unit, such as MSLX or ft, stops it.
TEST(GridCards, unknown_horizontal_names_warn_and_keep_the_field) {
  struct Case {
    std::string card, warning, kept;
  };
  // UTM_ZONE is refused although it begins with UTM, so the tolerance for trailing characters that
  // lets NAD83_HARN through does not extend to systems. US_FEET is a vertical unit and not a
  // horizontal one.
  const Case cases[] = {
      {"DATUM nad83", "WARNING: Unknown horizontal datum: nad83", "  Kept: LOCAL"},
      {"SYSTEM UTM_ZONE", "WARNING: Unknown horizontal coordinate system: UTM_ZONE", "  Kept: LOCAL"},
      {"UNITS US_FEET", "WARNING: Unknown horizontal units: US_FEET", "  Kept: METERS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    auto m = card_model(scratch_dir("cards"));
    const StopResult r = run_captured([&] { feed(*m, {"HORIZ_PROJ_BEGIN", c.card, "HORIZ_PROJ_END"}); });
    EXPECT_FALSE(r.stopped);
    EXPECT_NE(r.screen.find(c.warning + "\n" + c.kept + "\n  Card: "), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find(", line 2 of test.tavcards"), std::string::npos) << r.screen;
    const PROJECTION& p = m->geo.GRIDPROJ;
    EXPECT_EQ(p.HORIZ_DATUM, 2);
    EXPECT_EQ(p.HORIZ_COORD_SYSTEM, 22);
    EXPECT_EQ(p.HORIZ_UNITS, 2);
  }
}

TEST(GridCards, undefined_record_takes_the_code_everywhere_but_the_zone) {
  // No field starts at the code -999, so each comparison below shows a real change, or for the
  // zone that none was made.
  PROJECTION p{1, 2, 3104, 2, 7, 3, 1.5f};
  PROJ_UNDEF(-999, p);
  EXPECT_EQ(p.HORIZ_DATUM, -999);
  EXPECT_EQ(p.HORIZ_COORD_SYSTEM, -999);
  EXPECT_EQ(p.HORIZ_ZONE, 3104);
  EXPECT_EQ(p.HORIZ_UNITS, -999);
  EXPECT_EQ(p.VERT_DATUM, -999);
  EXPECT_EQ(p.VERT_UNITS, -999);
  EXPECT_EQ(p.VERT_OFFSET, -999.0f);
}

TEST(GridCards, state_plane_zone_names_give_their_fips_codes) {
  struct Case {
    const char* name;
    const char* code;
  };
  // Case is ignored and underscores count as blanks, but the rest must match: a leading blank
  // fails, and so does the South Carolina name without its (NAD27). Codes are text because 0101
  // would lose its leading zero as a number.
  const Case cases[] = {
      {"NEW YORK LONG ISLAND ZONE", "3104"}, {"new_york_long_island_zone", "3104"},
      {"MONTANA", "2500"},                   {"MONTANA NORTH ZONE", "2501"},
      {"SOUTH CAROLINA NORTH ZONE (NAD27)", "3901"}, {"ALABAMA EAST ZONE", "0101"},
      {"Wyoming_West_Zone", "4904"},         {"ALASKA ZONE 10", "5010"},
      {"SOUTH CAROLINA NORTH ZONE", "none"}, {"", "none"}, {" MONTANA", "none"},
  };
  for (const Case& c : cases) {
    // ZONE2FIP leaves code untouched when it knows no such zone. Setting it anew for each name
    // keeps an earlier hit from passing for a result.
    std::string code = "none";
    ZONE2FIP(c.name, code);
    EXPECT_EQ(code, c.code) << c.name;
  }
}

TEST(GridCards, telescoping_file_beside_the_cards_makes_the_grid_telescoping) {
  const auto dir = scratch_dir("cards");
  auto m = card_model(dir);
  m->geo.TELFILE = (dir / "bay.tel").string();
  feed(*m, {"GRID_FILE bay_grid.h5"});
  GEO_SET_GRIDTYPE(*m);
  EXPECT_EQ(m->geo.IGRIDTYPE, GRID_CARTESIAN);
  // The same model is asked twice, and just the presence of this file differs between the calls;
  // its content plays no part, so it may be empty.
  write_file(dir / "bay.tel", "");
  GEO_SET_GRIDTYPE(*m);
  EXPECT_EQ(m->geo.IGRIDTYPE, GRID_TELESCOPING);
}

TEST(GridSummary, cartesian_summary_goes_to_screen_and_file_and_writes_the_ascii_grid) {
  const auto dir = scratch_dir("summary");
  auto m = cart_model(dir, "GRID_ANGLE 30\nGRID_ORIGIN_X 100\nGRID_ORIGIN_Y -50\n" + std::string(CART_3X3_HOLE));
  m->geo.GRDPATH = "Datasets/Depth";
  m->geo.AVGLAT = 35.5f;
  m->out.WRITE_ASCII_INPUT = true;
  m->out.OUTPREFIX = (dir / "bay").string();
  // The capture starts after the model is built, so the exact comparison below covers the output
  // of GEO_PRINT alone.
  CapturedMessages cap;
  GEO_PRINT(*m);
  // Total cells include the ghosts: 8 active cells, 12 faces on the outer edge and 4 around the
  // dry middle cell make 24. Datum and zone lines are absent for a LOCAL system, unlike the UTM
  // summary of the next test.
  const std::string summary =
      "\n"
      "Grid\n"
      "  Grid File:                    grid.cart\n"
      "  Depth Dataset:                Datasets/Depth\n"
      "  Orientation:                   30.000 deg\n"
      "  x-Origin:                          100.000 m\n"
      "  y-Origin:                          -50.000 m\n"
      "  Average Latitude:             35.50 deg\n"
      "  Total cells:                 24\n"
      "  Active cells:                8\n"
      "  Telescoping:                  OFF\n"
      "  Horizontal Projection\n"
      "    Coordinate System:          LOCAL\n"
      "    Units:                      METERS\n";
  const std::string message = "Writing ASCII grid file\n";
  EXPECT_EQ(cap.screen(), summary + message);
  EXPECT_EQ(cap.diag_file(), summary + message);
  EXPECT_TRUE(fs::exists(dir / "bay_grid.cart"));
}

TEST(GridSummary, telescoping_summary_counts_regular_and_joint_cells_and_shows_the_projection) {
  const auto dir = scratch_dir("summary");
  // Passing false leaves the geometry unbuilt, so that the projection is already in place when
  // GEO_INIT_CART runs.
  auto m = tel_model(dir, TEL_STEP, false);
  m->geo.GRIDPROJ = {1, 1, 17, 2, 9, 2, 0.0f};
  GEO_INIT_CART(*m);
  m->out.WRITE_ASCII_INPUT = true;
  m->out.OUTPREFIX = (dir / "bay").string();
  CapturedMessages cap;
  GEO_PRINT(*m);
  // The 10 cells are 3 active ones and 7 ghosts: three sides of the 20 m cell and two of each 10 m
  // cell have no water beyond them, the land cell counting as none. The orientation is printed as
  // 360 minus the stored angle, so an unrotated grid shows 360.000. There is no Depth Dataset line
  // because no path is set.
  EXPECT_EQ(cap.screen(),
            "\n"
            "Grid\n"
            "  Grid File:                    grid.tel\n"
            "  Orientation:                  360.000 deg\n"
            "  x-Origin:                            0.000 m\n"
            "  y-Origin:                            0.000 m\n"
            "  Average Latitude:              0.00 deg\n"
            "  Total cells:                 10\n"
            "  Active cells:                3\n"
            "  Telescoping:                  ON\n"
            "  Regular cells:              0\n"
            "  Joint cells:                3\n"
            "  Horizontal Projection\n"
            "    Coordinate System:          UTM\n"
            "    Datum:                      NAD83\n"
            "    Zone:                         17\n"
            "    Units:                      METERS\n");
  // Telescoping grids have no column and row sizes for an ASCII copy.
  EXPECT_FALSE(fs::exists(dir / "bay_grid.cart"));
}

TEST(GridSummary, set_up_sequence_reads_the_grid_a_card_file_names_and_prints_its_summary) {
  // The card file and its grid lie in a directory other than the working one.
  const auto dir = scratch_dir("setup");
  fs::create_directories(dir / "grids");
  write_file(dir / "grids" / "bay.cart", CART_3X3_HOLE);
  auto m = card_model(dir);
  // Starting names that the cards may replace: GRID_FILE overrides this one, while bay.tel is
  // never written, so GEO_SET_GRIDTYPE leaves the grid Cartesian.
  m->geo.GRDFILE = dir.string() + "/bay_grid.h5";
  m->geo.TELFILE = dir.string() + "/bay.tel";
  CapturedMessages cap;
  feed(*m, {"GRID_FILE grids/bay.cart", "GRID_ANGLE 45"});
  // The order matters: the type is settled before the file is read, the geometry is built from
  // what was read, and the summary prints the resulting cell counts.
  GEO_SET_GRIDTYPE(*m);
  GEO_READ_GRID(*m);
  GEO_INIT(*m);
  GEO_PRINT(*m);
  EXPECT_EQ(m->geo.NCELLS, 8);
  const std::string screen = cap.screen();
  // One string spans the reading message and the head of the summary, so any output between the
  // two fails the test. The file is shown without its directory.
  EXPECT_NE(screen.find(" Reading Grid\n\nGrid\n  Grid File:                    bay.cart\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  Orientation:                   45.000 deg\n"), std::string::npos) << screen;
  EXPECT_NE(cap.diag_file().find("  Active cells:                8\n"), std::string::npos);
}
