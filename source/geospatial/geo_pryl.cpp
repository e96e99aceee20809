// Cartesian grids from PRYL grid files, and the projection stored in a grid file's
// coordinate group.
//
// A PRYL Cartesian grid holds the cell types as the property "CellTypes" of the group
// of GRID_CELL_TYPES, the column and row edge coordinates as the properties "CoordsI"
// and "CoordsJ" of the group of BATHYMETRY_DATASET, and the depths as time step 1 of
// that dataset. Every call of the library is checked; a failure names the file and the
// group, property or dataset it concerns.
#include <cmath>

#include "PRYL/prl_binding.h"
#include "geospatial/geo_text.h"
#include "geospatial/geospatial.h"
#include "model/model.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

// Largest column or row count, and largest number of full-grid cells, of a grid file.
constexpr int MAX_PRYL_COUNT = 10000000;
constexpr int MAX_PRYL_CELLS = 100000000;

// The group part of a dataset path: up to and including its last "/".
std::string group_of(const std::string& path) {
  const std::size_t p = path.find_last_of('/');
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

// Up to, not including, the last "/"; the whole text when it has none.
std::string before_last_slash(const std::string& path) {
  const std::size_t p = path.find_last_of('/');
  return p == std::string::npos ? path : path.substr(0, p);
}

[[noreturn]] void pryl_error(const std::string& what, const std::string& item, const std::string& file) {
  DIAG_PRINT_ERROR(what, "  " + item, file_line(file));
}

// A one-dimensional property's length, range-checked.
int property_count(PrlId group, const char* name, const std::string& group_name, const std::string& file) {
  int n = 0;
  PrlStatus st = 0;
  PRL_GET_PROPERTY_NUMBER(group, name, n, st);
  if (st < 0) pryl_error("Could not read grid property " + std::string(name), "Group: " + group_name, file);
  if (n < 1 || n > MAX_PRYL_CELLS)
    pryl_error("Grid property " + std::string(name) + " has " + fmt_i0(n) + " values", "Group: " + group_name, file);
  return n;
}

PrlId open_group(PrlId parent, const std::string& path, const std::string& file) {
  PrlId id = -1;
  PrlStatus st = 0;
  PRL_OPEN_GROUP(parent, path, id, st);
  if (st < 0) pryl_error("Could not open group of grid file", "Group: " + path, file);
  return id;
}

}  // namespace

void READ_PRYL_GRID_LAYOUT(PrlId fid, const std::string& file, const std::string& typesgroup,
                           const std::string& coordsgroup, PRYL_GRID_LAYOUT& l) {
  PrlStatus st = 0;
  // Cell counts: the types give the full grid, the edge coordinates its columns and rows.
  const PrlId types = open_group(fid, typesgroup, file);
  l.NCELLS = property_count(types, "CellTypes", typesgroup, file);
  const PrlId coords = open_group(fid, coordsgroup, file);
  l.NCOLS = property_count(coords, "CoordsI", coordsgroup, file);
  l.NROWS = property_count(coords, "CoordsJ", coordsgroup, file);
  if (l.NCOLS > MAX_PRYL_COUNT || l.NROWS > MAX_PRYL_COUNT || static_cast<long long>(l.NROWS) * l.NCOLS != l.NCELLS)
    DIAG_PRINT_ERROR("Grid structure is not understood by this code",
                     "  " + fmt_i0(l.NCOLS) + " columns and " + fmt_i0(l.NROWS) + " rows, " + fmt_i0(l.NCELLS) +
                         " cell types",
                     file_line(file));
  l.COORDSI.allocate(l.NCOLS, 0.0f);
  l.COORDSJ.allocate(l.NROWS, 0.0f);
  l.TYPES.allocate(1, l.NCELLS, 0);
  PRL_READ_PROPERTY_FLOAT(coords, "CoordsI", l.NCOLS, l.COORDSI.data(), st);
  if (st < 0) pryl_error("Could not read grid property CoordsI", "Group: " + coordsgroup, file);
  PRL_READ_PROPERTY_FLOAT(coords, "CoordsJ", l.NROWS, l.COORDSJ.data(), st);
  if (st < 0) pryl_error("Could not read grid property CoordsJ", "Group: " + coordsgroup, file);
  PRL_READ_PROPERTY_INT(types, "CellTypes", l.NCELLS, l.TYPES.data(), st);
  if (st < 0) pryl_error("Could not read grid property CellTypes", "Group: " + typesgroup, file);
  PRL_CLOSE_GROUP(coords, st);
  PRL_CLOSE_GROUP(types, st);
  // Edge coordinates must be numbers.
  auto check_finite = [&](const Array1<float>& a, const char* what) {
    for (int k = 1; k <= a.size(); ++k)
      if (!std::isfinite(a(k)))
        pryl_error(std::string("Grid property ") + what + " value " + fmt_i0(k) + " is not a finite number",
                   "Group: " + coordsgroup, file);
  };
  check_finite(l.COORDSI, "CoordsI");
  check_finite(l.COORDSJ, "CoordsJ");
}

void READ_GRID_PRYL(Model& m) {
  GEO_DEF& g = m.geo;
  const std::string& file = g.GRDFILE;
  g.NMAXFACES = 4;
  g.NMAXXYFACES = 2;
  // The grid file the card GRID_FILE names, or without that card the one of the case's
  // name beside the cards.
  if (!file_exists(file)) {
    if (g.GRDFILE_AT.empty())
      DIAG_PRINT_ERROR("The card file names no grid: it has no card GRID_FILE", file_line(m.tav.FLOWFILE),
                       "  Nor is there a grid file of the case's name: " + file);
    DIAG_PRINT_ERROR("Could not find the grid file: " + file, g.GRDFILE_AT);
  }
  if (g.TYPESPATH.empty()) DIAG_PRINT_ERROR("No cell types given for the grid file (card GRID_CELL_TYPES)", file_line(file));
  if (g.GRDPATH.empty()) DIAG_PRINT_ERROR("No depth dataset given for the grid file (card BATHYMETRY_DATASET)", file_line(file));

  PrlId fid = -1;
  PrlStatus st = 0;
  PRL_OPEN_FILE(file, true, fid, st);
  if (st < 0) DIAG_PRINT_ERROR("Could not open file: ", file);

  // Cell types and edge coordinates.
  g.TYPESGROUP = group_of(g.TYPESPATH);
  g.GRDGROUP = group_of(g.GRDPATH);
  PRYL_GRID_LAYOUT l;
  READ_PRYL_GRID_LAYOUT(fid, file, g.TYPESGROUP, g.GRDGROUP, l);
  g.NCELLSFULL = l.NCELLS;
  g.NCOLS = l.NCOLS;
  g.NROWS = l.NROWS;
  g.DXX = std::move(l.COORDSI);
  g.DYY = std::move(l.COORDSJ);
  g.CELL_TYPE = std::move(l.TYPES);
  g.Z.allocate(g.NCELLSFULL, 0.0f);

  // Depths: time step 1 of the bathymetry dataset, one value per full-grid cell.
  const PrlId depth = open_group(fid, g.GRDPATH, file);
  int nvals = 0;
  PRL_GET_DATASET_NUMVALS(depth, nvals, st);
  if (st < 0 || nvals != g.NCELLSFULL)
    pryl_error("Depth dataset does not hold one value for each of the " + fmt_i0(g.NCELLSFULL) + " cells",
               "Dataset: " + g.GRDPATH, file);
  PRL_READ_SCALAR_VALUES_TIMESTEP(depth, 1, g.NCELLSFULL, g.Z.data(), st);
  if (st < 0) pryl_error("Could not read time step 1 of the depth dataset", "Dataset: " + g.GRDPATH, file);

  PRL_CLOSE_FILE(fid, st);
  if (st < 0) DIAG_PRINT_ERROR("Could not close file: ", file);
  // Depths must be numbers, and the bed of a cell with water lies within the Earth's
  // relief.
  for (int k = 1; k <= g.Z.size(); ++k) {
    if (!std::isfinite(g.Z(k)))
      pryl_error("Depth of cell value " + fmt_i0(k) + " is not a finite number", "Dataset: " + g.GRDPATH, file);
    if (g.CELL_TYPE(k) > 0 && !GRID_DEPTH_WITHIN_RELIEF(g.Z(k)))
      GRID_DEPTH_ERROR(g.Z(k), file_line(file), "  Dataset: " + g.GRDPATH, "  Value: " + fmt_i0(k));
  }
  GEO_CART(m);
}

void wkt_projection(const std::string& wkt, const std::string& file, PROJECTION& proj, std::string& datum,
                    std::string& system, std::string& zone) {
  // Text from `from` up to, not including, `to`; empty when a marker is missing.
  auto between = [&](std::size_t from, std::size_t to) {
    return from != std::string::npos && to != std::string::npos && to > from ? wkt.substr(from, to - from)
                                                                             : std::string();
  };
  auto find = [&](const char* s) { return wkt.find(s); };
  const std::size_t p = find("PROJCS"), gcs = find("GEOGCS"), u = find("_");
  // The quoted projection name follows PROJCS[" and ends before the quote and comma
  // ahead of GEOGCS; the system is its part before the first "_", the zone the rest.
  const std::size_t name_first = p == std::string::npos ? p : p + 8;
  const std::size_t name_end = gcs == std::string::npos || gcs < 2 ? std::string::npos : gcs - 2;
  system = between(name_first, u);
  zone = between(u == std::string::npos ? u : u + 1, name_end);
  if (system.compare(0, 3, "UTM") == 0) {
    // "Zone_17_Northern_Hemisphere": the number after the first word.
    std::string z = zone.size() > 5 ? zone.substr(5) : std::string();
    z = z.substr(0, z.find('_'));
    const auto n = parse_fortran_int(trim(z.substr(0, 4)));
    if (!n) DIAG_PRINT_ERROR("Could not read the UTM zone of the grid file projection: ", zone, file_line(file));
    proj.HORIZ_COORD_SYSTEM = 1;
    proj.HORIZ_ZONE = static_cast<int>(*n);
    zone = z;
  } else if (system.compare(0, 5, "NAD83") == 0 || system.compare(0, 5, "NAD27") == 0) {
    system = "State Plane";
    std::string fips;
    ZONE2FIP(zone, fips);
    const auto n = parse_fortran_int(fips.substr(0, std::min<std::size_t>(4, fips.size())));
    if (!n) DIAG_PRINT_ERROR("Unknown state plane zone in the grid file projection: ", zone, file_line(file));
    proj.HORIZ_COORD_SYSTEM = 2;
    proj.HORIZ_ZONE = static_cast<int>(*n);
    zone = fips;
  }
  const std::size_t d = find("DATUM"), s = find("SPHEROID");
  datum = between(d == std::string::npos ? d : d + 7, s == std::string::npos || s < 2 ? s : s - 2);
  if (datum == "NAD83" || datum == "D_NORTH_AMERICAN_1983") {
    proj.HORIZ_DATUM = 1;
    datum = "NAD83";
  } else if (datum == "NAD27" || datum == "D_NORTH_AMERICAN_1927") {
    proj.HORIZ_DATUM = 0;
    datum = "NAD27";
  }
}

void GET_COORD_INFO(Model& m) {
  GEO_DEF& g = m.geo;
  const std::string& file = g.GRDFILE;
  const std::string group = before_last_slash(before_last_slash(g.TYPESPATH));
  std::string hunits = "m", vdatum = "Local", vunits = "m", datum, system, zone;

  PrlId fid = -1, gid = -1, cid = -1;
  PrlStatus st = 0;
  PRL_OPEN_FILE(file, true, fid, st);
  if (st >= 0) PRL_OPEN_GROUP(fid, group, gid, st);
  if (st >= 0) PRL_OPEN_COORDINATE_GROUP(gid, cid, st);
  const bool local = st < 0;
  if (!local) {
    auto get = [&](void (*call)(PrlId, int&, PrlStatus&), const char* what) {
      int v = 0;
      call(cid, v, st);
      if (st < 0) DIAG_PRINT_ERROR("Could not read the " + std::string(what) + " of the grid file", file_line(file));
      return v;
    };
    PROJECTION& p = g.GRIDPROJ;
    const int hu = get(PRL_GET_HORIZ_UNITS, "horizontal units");
    hunits = hu == 0 ? "US ft" : hu == 1 ? "Intl ft" : "m";
    p.HORIZ_UNITS = hu == 0 || hu == 1 ? 1 : 2;
    const int vu = get(PRL_GET_VERT_UNITS, "vertical units");
    if (vu >= 0 && vu <= 2) {
      vunits = vu == 0 ? "US ft" : vu == 1 ? "Intl ft" : "m";
      p.VERT_UNITS = vu == 2 ? 2 : 1;
    }
    const int vd = get(PRL_GET_VERT_DATUM, "vertical datum");
    if (vd >= 0 && vd <= 2) {
      vdatum = vd == 0 ? "Local" : vd == 1 ? "NGVD29" : "NAVD88";
      p.VERT_DATUM = vd == 0 ? 9 : vd == 1 ? 8 : 7;
    }
    get(PRL_GET_COORD_VERSION, "coordinate version");
    int size = 0;
    PRL_GET_WKT_STRING_SIZE(cid, size, st);
    if (st < 0) DIAG_PRINT_ERROR("Error reading WKT_STRING_SIZE", file_line(file));
    std::string wkt;
    PRL_GET_WKT(cid, wkt, st);
    if (st < 0) DIAG_PRINT_ERROR("Error reading WKT_STRING_SIZE", file_line(file));
    wkt_projection(wkt, file, p, datum, system, zone);
  }
  if (fid >= 0) PRL_CLOSE_FILE(fid, st);

  g.AHORIZPROJ = local ? "\"Local, m\""
                       : "\"" + trim(datum) + ", " + trim(system) + ", " + trim(zone) + ", " + trim(hunits) + "\"";
  g.AVERTPROJ = "\"" + vdatum + ", " + vunits + "\"";
}
