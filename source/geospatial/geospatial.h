// The grid component: cards and defaults, the grid readers, the cell and face model
// with ghost cells, the finite-volume geometry of Cartesian and telescoping grids, the
// full-grid and active-cell maps and the grid summary.
//
// Set-up order: GEO_DEFAULT, GEO_CARDS for every card line, GEO_SET_GRIDTYPE after
// the cards, GEO_READ_GRID (the reader of the grid type), GEO_INIT (first of the
// component initialisations), GEO_PRINT with the other settings summaries.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/proj_def.h"
#include "utilities/array.h"

struct Model;
class CardStream;

void GEO_DEFAULT(Model& m);
// True when the current card (cards.CARDNAME) is a grid card; it is then read.
bool GEO_CARDS(Model& m, CardStream& cards);
// Final grid type after all cards: a file named TELFILE makes the grid telescoping.
void GEO_SET_GRIDTYPE(Model& m);
// Reads the grid of the grid type: "Reading Grid", then the PRYL or ".cart" reader
// for Cartesian grids (by the extension of GRDFILE) or the ".tel" reader.
void GEO_READ_GRID(Model& m);
void GEO_INIT(Model& m);
void GEO_PRINT(Model& m);
// The cell centres in world coordinates: a mesh's own centres, the centres of Cartesian
// and telescoping grids turned by the grid angle and shifted by the origin.
const Array1<float>& GEO_WORLD_X(const Model& m);
const Array1<float>& GEO_WORLD_Y(const Model& m);

// Depths of grid files, positive down: a number within the Earth's relief
// (CONST_DEF::RELIEF_TOP above datum to RELIEF_BOTTOM below). GRID_DEPTH_ERROR stops
// the run with "Grid depth beyond the Earth's relief", the depth, the range and the
// lines `where` (file, line or record) name.
bool GRID_DEPTH_WITHIN_RELIEF(float depth);
[[noreturn]] void GRID_DEPTH_ERROR(float depth, const std::string& where1, const std::string& where2 = "",
                                   const std::string& where3 = "");

// Cartesian grids.
void READ_GRID_PRYL(Model& m);
// The layout of a PRYL Cartesian grid in the open file `fid`: "CellTypes" of the group
// `typesgroup` (one per full-grid cell, columns fastest), "CoordsI" and "CoordsJ" of the
// group `coordsgroup` (east edges of the columns and north edges of the rows, measured
// from the grid's south-west corner). A missing group or property, a count outside its
// range, columns times rows unequal to the number of cell types and an edge that is not
// a number stop the run naming the file and the group.
struct PRYL_GRID_LAYOUT {
  int NCOLS = 0, NROWS = 0, NCELLS = 0;
  Array1<float> COORDSI, COORDSJ;
  Array1<int> TYPES;
};
void READ_PRYL_GRID_LAYOUT(std::int64_t fid, const std::string& file, const std::string& typesgroup,
                           const std::string& coordsgroup, PRYL_GRID_LAYOUT& l);
void READ_GRID_CART(Model& m);
void GRID_CART_WRITE_ASCII(Model& m);
// Active cells, neighbours and ghosts from the raw Cartesian description.
void GEO_CART(Model& m);

// Telescoping grid from TELFILE.
void READ_TEL(Model& m);

// The records of a telescoping grid file as written: per record (1..N, the id of every
// record being its place in the file) the centre, the cell sizes, the depth and the
// eight neighbour slots SLOTS(slot, record) (two per side, north, east, south, west;
// 0 none). A missing file, a header without a cell count in 1..1e8 or announcing more
// records than the file has lines, a record that is short, out of order or not a
// number, and a slot outside 0..N stop the run naming the file and the record.
struct TEL_RECORDS {
  int N = 0;
  Array1<float> X, Y, DX, DY, Z;
  Array2<int> SLOTS;
};
void READ_TEL_RECORDS(const std::string& file, TEL_RECORDS& t);

// Areas, back-connectivity, face geometry, owned-face lists, simple and joint cells,
// world centres and projection texts of Cartesian and telescoping grids.
void GEO_INIT_CART(Model& m);

// Projection of a PRYL grid file's coordinate group into GRIDPROJ and the texts.
void GET_COORD_INFO(Model& m);
// Coordinate system, zone and datum of a well-known projection text: UTM names give
// system 1 and their zone number, NAD83 and NAD27 state plane names system 2 and the
// zone's FIPS code; the texts come back for the projection line. A zone that cannot be
// read stops the run naming `file`.
void wkt_projection(const std::string& wkt, const std::string& file, PROJECTION& proj, std::string& datum,
                    std::string& system, std::string& zone);

// The dry cells of the output: an active cell (1..NCELLS) whose wet flag IWET is not
// 1. Every writer of a field written for wet cells only (the maps below, the nodes of a
// mesh, the text files of the solution output) gives such a cell the null value, in
// both solvers; cells beyond the active ones are no dry cells by it.
bool MAP_CELL_DRY(const Model& m, int n);

// Maps between the full index space of files and the active cells. MODE 1 maps every
// active cell; any other MODE only those that are not dry (MAP_CELL_DRY), so dry cells
// stay at the fill value -999.
void MAP_CELL_FULL2ACTIVE(Model& m, int N, Array1<int>& CELLS);
// As above; `where(k)` is a message line naming the card or record that gave entry k,
// added to the stop of an entry that is no active cell.
void MAP_CELL_FULL2ACTIVE(Model& m, int N, Array1<int>& CELLS, const std::function<std::string(int)>& where);
void MAP_SCAL_ACTIVE2FULL(Model& m, const Array1<float>& VAR, Array1<float>& SCALOUT, int MODE);
void MAP_VEC_ACTIVE2FULL(Model& m, const Array1<float>& VARX, const Array1<float>& VARY, Array2<float>& VECOUT,
                         int MODE);
void MAP_SCAL_FULL2ACTIVE(Model& m, const Array1<float>& VTEMP, Array1<float>& VAR);
void MAP_VEC_FULL2ACTIVE(Model& m, const Array2<float>& VTEMP, Array1<float>& VECX, Array1<float>& VECY);
