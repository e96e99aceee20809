// The grid component's entry routines: defaults, grid cards, the geometry set-up of
// the grid type, and the grid summary.
#include "geospatial/geospatial.h"

#include <cmath>

#include "geospatial/bathy_update.h"
#include "geospatial/geo_text.h"
#include "geospatial/mesh_geometry.h"
#include "input/card_parsers.h"
#include "model/model.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

// The values of the current card line after its keyword.
FreeReader reread(CardStream& cards) {
  // Steps back one line so that the card just taken by the stream is delivered again as a whole.
  // The keyword is then read and dropped, which leaves the reader at the first value.
  cards.backspace();
  std::string line, key;
  cards.read_line(line);
  FreeReader rd(line);
  rd.read(key);
  return rd;
}

// An empty text is handled like an absent one, so a pair of quotes with nothing between them does
// not pass as a path.
std::string read_text(CardStream& cards, FreeReader& rd) {
  std::string v;
  if (!rd.read(v) || v.empty()) missing_card_value(cards.current_line());
  return v;
}

}  // namespace

// RELIEF_TOP is a height, so its sign is turned to compare it with a depth that is positive down.
// A depth equal to either limit passes; NaN and infinities give false.
bool GRID_DEPTH_WITHIN_RELIEF(float depth) {
  return std::isfinite(depth) && depth >= -CONST_DEF::RELIEF_TOP && depth <= CONST_DEF::RELIEF_BOTTOM;
}

void GRID_DEPTH_ERROR(float depth, const std::string& where1, const std::string& where2, const std::string& where3) {
  const std::string value = "  Depth: " + ld_value(depth) + " m",
                    range = "  Allowed: " + ld_value(-CONST_DEF::RELIEF_TOP) + " to " +
                            ld_value(CONST_DEF::RELIEF_BOTTOM) + " m below datum";
  const char* what = "Grid depth beyond the Earth's relief";
  // The first empty text ends the list, so where3 is shown only when where2 is given as well. The
  // branches need no else because DIAG_PRINT_ERROR does not return.
  if (where2.empty()) DIAG_PRINT_ERROR(what, value, range, where1);
  if (where3.empty()) DIAG_PRINT_ERROR(what, value, range, where1, where2);
  DIAG_PRINT_ERROR(what, value, range, where1, where2, where3);
}

// Has to run before the cards: a GRID_FILE card with neither a mesh nor a telescoping extension
// leaves the grid type as it is set here, and AVGLAT_CARD must start false to tell a given
// latitude from the default 0.
void GEO_DEFAULT(Model& m) {
  GEO_DEF& g = m.geo;
  g.NCELLSFULL = g.NCELLS = g.NCELLSD = 0;
  g.NCELLSSIMPLE = g.NCELLSJOINT = g.NCELLSPOLY = 0;
  g.NNODES = 0;
  g.NMAXFACES = 4;
  g.NMAXXYFACES = 2;
  g.NMAXNODECELLS = 4;
  g.YORIGIN = g.XORIGIN = g.GRIDANGLE = 0.0f;
  g.IGRIDTYPE = GRID_CARTESIAN;
  g.GRIDMODNUM = 0;
  g.AVGLAT = 0.0f;
  g.AVGLAT_CARD = g.AVGLAT_WARNED = false;
  g.LATPATH.clear();
  g.LONPATH.clear();
  PROJ_DEFAULT(g.GRIDPROJ);
  g.AHORIZPROJ.clear();
  g.AVERTPROJ.clear();
}

bool GEO_CARDS(Model& m, CardStream& cards) {
  GEO_DEF& g = m.geo;
  // A reference into the stream, not a copy. The else-if chain does not compare it again once a
  // branch has started to read.
  const std::string& key = cards.CARDNAME;
  if (key == "GRID_MODIFICATION_NUMBER") {
    FreeReader rd = reread(cards);
    int v = 0;
    if (!rd.read(v)) missing_card_value(cards.current_line());
    g.GRIDMODNUM = v;
  } else if (key == "GRID_FILE") {
    FreeReader rd = reread(cards);
    g.GRDFILE = resolve_card_file(m.tav.FLOWPATH, read_text(cards, rd));
    g.GRDFILE_AT = card_where(cards);
    // The extension raises the grid type; it is never lowered by a later card.
    const std::string ext = lower_ext(g.GRDFILE).substr(0, 3);
    // Just the first three characters of the lower-case extension are compared, so "BAY.2DM"
    // selects a mesh. An empty extension matches neither test and changes nothing.
    if (ext == "2dm") g.IGRIDTYPE = GRID_MESH;
    if (ext == "tel") g.IGRIDTYPE = GRID_TELESCOPING;
  } else if (is_one_of(key, {"TELESCOPING", "TELESCOPING_FILE"})) {
    FreeReader rd = reread(cards);
    // Names the file without touching the grid type, which GEO_SET_GRIDTYPE settles after the last
    // card.
    g.TELFILE = resolve_card_file(m.tav.FLOWPATH, read_text(cards, rd));
  } else if (key == "BATHYMETRY_DATASET") {
    // The depths are always read from the grid file; only the path is kept.
    FreeReader rd = reread(cards);
    // The first text is discarded but must be present, otherwise the dataset path would be taken
    // in its place.
    read_text(cards, rd);
    g.GRDPATH = read_text(cards, rd);
  } else if (is_one_of(key, {"BATHYMETRY_UPDATE_DATASET", "BATHYMETRY_DATASETS"})) {
    FreeReader rd = reread(cards);
    g.BATHYUPDFILE = resolve_card_file(m.tav.FLOWPATH, read_text(cards, rd));
    g.BATHYUPDPATH = read_text(cards, rd);
    // Makes GEO_INIT call GEO_INIT_BATHYDATA, so it is set once both the file and the path have
    // been read.
    g.BATHYUPDATE = true;
  } else if (key == "GRID_CELL_TYPES") {
    FreeReader rd = reread(cards);
    g.TYPESPATH = read_text(cards, rd);
  } else if (key == "GRID_ANGLE") {
    // Stored as the complement to a full turn: a card value of 30 is kept as 330, and GEO_PRINT
    // turns it back with 360 - 330 = 30. Code that uses GRIDANGLE must expect the complement.
    g.GRIDANGLE = 360.0f - card_scalar(cards, "deg");
  } else if (key == "GRID_ORIGIN_X") {
    g.XORIGIN = card_scalar(cards, "m");
  } else if (key == "GRID_ORIGIN_Y") {
    g.YORIGIN = card_scalar(cards, "m");
  } else if (key == "CELL_LATITUDES") {
    // A dataset path alone lies in the model parameters file.
    CARD_DATASET(cards, m.tav.PARAMS_FILE, m.tav.FLOWPATH, g.LATFILE, g.LATPATH);
  } else if (key == "CELL_LONGITUDES") {
    CARD_DATASET(cards, m.tav.PARAMS_FILE, m.tav.FLOWPATH, g.LONFILE, g.LONPATH);
  } else if (is_one_of(key, {"AVERAGE_LATITUDE", "LATITUDE_AVERAGE"})) {
    g.AVGLAT = card_scalar(cards, "deg");
    card_check_range(cards, g.AVGLAT, -90.0, 90.0);
    // Set after the range check. The flag is needed because 0 degrees is a valid latitude as well
    // as the default.
    g.AVGLAT_CARD = true;
  } else if (key == "AVERAGE_LONGITUDE") {
    // Accepted for older card files; the longitude plays no part.
  } else if (is_one_of(key, {"HORIZONTAL_PROJECTION_BEGIN", "HORIZ_PROJ_BEGIN"})) {
    PROJ_HORIZ_BLOCK(cards, g.GRIDPROJ, "grid");
  } else if (is_one_of(key, {"VERTICAL_PROJECTION_BEGIN", "VERT_PROJ_BEGIN"})) {
    PROJ_VERT_BLOCK(cards, g.GRIDPROJ, "grid");
  } else {
    return false;
  }
  return true;
}

void GEO_INIT(Model& m) {
  GEO_DEF& g = m.geo;
  // Depends on the numeric order of the grid types: those up to GRID_TELESCOPING get the Cartesian
  // set-up, those above it the polygon one. A new type must take its place in that order.
  if (g.IGRIDTYPE <= GRID_TELESCOPING)
    GEO_INIT_CART(m);
  else
    GEO_INIT_POLY(m);
  if (g.BATHYUPDATE) GEO_INIT_BATHYDATA(m);
}

// The world centres of GEO_INIT_CART where it made them, the mesh's own otherwise.
const Array1<float>& GEO_WORLD_X(const Model& m) { return m.geo.NCELLSPOLY > 0 || !m.geo.XC.allocated() ? m.geo.X : m.geo.XC; }
// A mesh is tested first and gives its own centres even if YC is allocated. Without YC the plain Y
// comes back, so a Cartesian grid has world centres here only after GEO_INIT. The result refers to
// the model's array and follows later changes to it.
const Array1<float>& GEO_WORLD_Y(const Model& m) { return m.geo.NCELLSPOLY > 0 || !m.geo.YC.allocated() ? m.geo.Y : m.geo.YC; }

// Collects the whole summary in a list first, so that screen and file get the same lines.
void GEO_PRINT(Model& m) {
  GEO_DEF& g = m.geo;
  const PROJECTION& p = g.GRIDPROJ;
  // The file the grid was read from.
  std::string path, base, ext;
  FILEPARTS(g.IGRIDTYPE == GRID_TELESCOPING ? g.TELFILE : g.GRDFILE, path, base, ext);
  std::vector<std::string> lines = {"", "Grid ",
                                    "  Grid File:                   " + fmt_x(1) + rtrim(base) + "." + rtrim(ext)};
  if (g.IGRIDTYPE < GRID_MESH) {
    // The test for an empty path must come first, as the next one looks at its first character. A
    // path that starts with a blank counts as not given.
    if (!g.GRDPATH.empty() && g.GRDPATH[0] != ' ')
      lines.push_back("  Depth Dataset:               " + fmt_x(1) + rtrim(g.GRDPATH));
    lines.push_back("  Orientation:                 " + fmt_f(360.0f - g.GRIDANGLE, 8, 3) + " deg");
    lines.push_back("  x-Origin:                    " + fmt_f(g.XORIGIN, 13, 3) + " m");
    lines.push_back("  y-Origin:                    " + fmt_f(g.YORIGIN, 13, 3) + " m");
  }
  lines.push_back("  Average Latitude:            " + fmt_f(g.AVGLAT, 6, 2) + " deg");
  lines.push_back("  Total cells:                 " + fmt_i0(g.NCELLSD));
  lines.push_back("  Active cells:                " + fmt_i0(g.NCELLS));
  if (g.IGRIDTYPE == GRID_TELESCOPING) {
    lines.push_back("  Telescoping:                  ON");
    lines.push_back("  Regular cells:              " + fmt_i0(g.NCELLSSIMPLE));
    lines.push_back("  Joint cells:                " + fmt_i0(g.NCELLSJOINT));
  } else {
    lines.push_back("  Telescoping:                  OFF");
  }
  lines.push_back("  Horizontal Projection");
  lines.push_back("    Coordinate System:          " + std::string(proj_name(AHORIZCOORDSYSTEM, p.HORIZ_COORD_SYSTEM)));
  // A local system has neither datum nor zone, so both lines are left out.
  if (p.HORIZ_COORD_SYSTEM != PROJ_LOCAL_SYSTEM) {
    lines.push_back("    Datum:                      " + std::string(proj_name(AHORIZDATUM, p.HORIZ_DATUM)));
    lines.push_back("    Zone:                       " + fmt_i(p.HORIZ_ZONE, 4));
  }
  lines.push_back("    Units:                      " + std::string(proj_name(AHORIZUNITS, p.HORIZ_UNITS)));
  for (auto& l : lines) l = diag_trim_line(l);
  {
    // The hold lasts to the end of this block and covers both writes. It is released before the
    // ASCII grid message below is printed.
    DiagFileHold hold;
    diag_write_screen(lines);
    diag_write_file(lines);
  }

  // ASCII copy of a Cartesian grid.
  if (m.out.WRITE_ASCII_INPUT && g.IGRIDTYPE == GRID_CARTESIAN) {
    DIAG_PRINT_MESSAGE("Writing ASCII grid file");
    GRID_CART_WRITE_ASCII(m);
  }
}
