// The grid block: counts, the cell/face/neighbour model with ghost cells, the
// finite-volume geometry, the full-grid/active-cell maps and the bed arrays.
//
// Cells 1..NCELLS are active, NCELLS+1..NCELLSD ghosts outside boundary faces (a
// neighbour number above NCELLS marks a boundary face). Per-cell arrays have NCELLSD
// entries, per-face arrays (NMAXFACES, NCELLSD), entry (k, i) for face k of cell i.
// Faces of Cartesian and telescoping cells point 1 north, 2 east, 3 south, 4 west.
#pragma once

#include <array>
#include <string>

#include "model/proj_def.h"
#include "utilities/array.h"

enum : int { GRID_CARTESIAN = 0, GRID_TELESCOPING = 1, GRID_MESH = 2 };

struct GEO_DEF {
  // Counts and capacities.
  int NCELLS = 0;         // active cells
  int NCELLSD = 0;        // active plus ghost cells
  int NCELLSFULL = 0;     // full index space of the grid files
  int NMAXFACES = 4;      // largest number of faces of a cell
  int NMAXXYFACES = 2;    // largest number of x-faces (and of y-faces) of a cell
  int NMAXNODECELLS = 4;  // capacity of a node's cell list
  int NMAXEXT = 0;        // capacity of a cell's extended stencil
  int NCELLSSIMPLE = 0;   // length of IDCELLSIMPLE
  int NCELLSJOINT = 0;    // length of IDCELLJOINT
  int NCELLSPOLY = 0;     // polygon cells of a mesh (0 on other grids)
  int NNODES = 0;         // mesh nodes
  int NCOLS = 0, NROWS = 0;

  // Grid-level values.
  int IGRIDTYPE = GRID_CARTESIAN;
  float GRIDANGLE = 0.0f;  // degrees: 360 minus the card's grid angle
  float XORIGIN = 0.0f, YORIGIN = 0.0f;
  float AVGLAT = 0.0f;
  bool AVGLAT_CARD = false;    // the average latitude was given on a card
  bool AVGLAT_WARNED = false;  // a UTM conversion has warned that it was not
  int GRIDMODNUM = 0;
  float AREAPMIN = 0.0f, AREAPMAX = 0.0f, AREAPAVG = 0.0f;
  PROJECTION GRIDPROJ;      // horizontal and vertical projection of the grid
  std::string AHORIZPROJ, AVERTPROJ;  // one-line texts of the two projections
  std::string GRDFILE, TELFILE, GRDPATH, TYPESPATH, LATFILE, LATPATH, LONFILE, LONPATH, BATHYUPDFILE, BATHYUPDPATH;
  std::string GRDFILE_AT;  // where the card GRID_FILE stands; empty: the grid file of the case's name
  std::string TYPESGROUP, GRDGROUP;
  bool BATHYUPDATE = false;
  int BATHYSTEP = 0;
  float BATHYT1 = 0.0f, BATHYT2 = 0.0f, BATHYTEND = 0.0f, BATHYTREF = 0.0f;
  static constexpr std::array<int, 4> KKFACE = {3, 4, 1, 2};             // opposite direction
  static constexpr std::array<float, 4> SIGNFACE = {1.0f, 1.0f, -1.0f, -1.0f};  // sign of the outward normal

  // Maps between the full index space and the active cells.
  Array1<int> IDMAP;      // (NCELLSFULL) active cell of each full-grid cell, 0 inactive
  Array1<int> MAPID;      // (>= NCELLS) full index of each active cell
  Array1<int> CELL_TYPE;  // Cartesian input, freed once the cell list exists
  Array1<float> Z;        // Cartesian input depths, freed once the cell list exists
  Array1<float> DXX, DYY;  // far-edge coordinates of columns and rows
  Array1<int> ICOL, IROW;

  // Cell arrays (NCELLSD).
  Array1<float> X, Y, XC, YC, DX, DY, AREAP, ZB, ZB0, DZBX, DZBY, DEPTH1, DEPTH2, LAT;
  Array1<int> NCFACE;

  // Face arrays (NMAXFACES, NCELLSD).
  Array2<int> CELL2CELL, LLEC2LLEC, IDIRFACE;
  Array2<float> ZBK, FNX, FNY, DS, DSX, DSY, DN, DNX, DNY, DSXY, DC, RX, RY, RNX, RNY, RPX, RPY;

  // Face lists: every face once, in the first cell of the pair; x- and y-faces.
  Array1<int> NXYFACE, NXFACE, NYFACE;
  Array2<int> KXYFACE, KXFACE, KYFACE;
  Array1<int> IDCELLSIMPLE, IDCELLJOINT;
  Array2<int> CELL2UPWDCELL;  // (NMAXFACES, NCELLSD) far-upwind cell of face k when i is upwind, 0 none

  // Meshes.
  Array2<int> CELL2NODE;          // (NMAXFACES, NCELLSD)
  Array1<float> XN, YN, ZBN;      // (NNODES)
  Array1<int> NNCELL;             // (NNODES)
  Array2<int> NODE2CELL;          // (NMAXNODECELLS, NNODES)
  Array1<int> NCNODE;             // (NCELLSD)
  Array2<int> CELL2EXTCELL;       // (NMAXEXT, NCELLSD)
};
