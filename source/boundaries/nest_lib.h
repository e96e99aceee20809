// Nesting in a parent simulation: the parent's card file and grids.
//
// A parent is a run of this model (card file "<case>.tavcards", telescoping or PRYL
// Cartesian grid, PRYL solutions with times in hours from the parent's start) or an
// ADCIRC run (triangle mesh, fort.63 and fort.64 outputs with times in seconds). A
// parent time t becomes t * TIMEFACPAR + STARTHRSPAR hours on this run's axis.
// Water levels at or below -90 m are missing (dry) parent values; -999 marks a missing
// nested level.
#pragma once

#include <string>
#include <vector>

#include "boundaries/bnd_def.h"
#include "geospatial/proj_def.h"
#include "utilities/array.h"

struct Model;

// ---- Parent card file and grids ---------------------------------------------------------

// Reads the cards of a parent's card file that locate and place the parent: grid file
// and kind, cell-type path, origin and angle (ANGLEPAR = 360 - card), start date,
// projection blocks and solution files; the whole file is read, cards compared exactly
// and in file order, a later card replacing an earlier one. A grid or solution file
// without a directory lies in the card file's directory. STARTDAY is set only when
// the file has a start card (then the return value is true). Afterwards: the
// projection check against the grid's (a local child needs a parent local in datum and
// system; a child that is not local, a parent that is not local in either), and blank
// solution files and paths derived from the card file's name ("_wse.h5" or "_sol.h5",
// "_vel.h5" or "_sol.h5") and the label ("<label>/Water_Elevation",
// "<label>/Current_Velocity"); the velocity pair only when it is passed. A missing
// card file, a projection mismatch and a missing derived solution file stop the run.
bool READ_PARENT_TAVCARDS(Model& m, const std::string& CTLFILEPAR, double& STARTDAY, std::string& GRDFILEPAR,
                          PROJECTION& PROJPAR, std::string& TYPESPATHPAR, float& XORIGINPAR, float& YORIGINPAR,
                          float& ANGLEPAR, bool& TELPAR, std::string& WSEFILEPAR, std::string& WSEPATHPAR,
                          std::string* VELFILEPAR = nullptr, std::string* VELPATHPAR = nullptr);

// The cell model of a parent grid: centres XPAR, YPAR in the grid's own axes, sizes
// DXPAR, DYPAR, the faces with a neighbour C2CPAR(f, cell) and their sides IDFPAR(f, cell)
// (1 north, 2 east, 3 south, 4 west), NCFPAR faces per cell, ACTIVEPAR 1 for active
// cells, NACTIVEPAR their number.
struct PARENT_CELLS {
  int NACTIVEPAR = 0, NCELLSPAR = 0;
  Array1<float> XPAR, YPAR, DXPAR, DYPAR;
  Array2<int> C2CPAR, IDFPAR;
  Array1<int> NCFPAR, ACTIVEPAR;
};
// Telescoping grid file: the cells in record order with the faces of their non-zero
// neighbour slots (six at most); a cell of depth -999 (within 1e-4) is inactive. A
// missing file stops the run with "Could not find parent grid: "; a short or
// malformed record, a record out of order and a cell with more than six neighbours
// stop it naming the file and the record.
void READ_PARENT_GRID_TEL(const std::string& GRDFILEPAR, PARENT_CELLS& c);
// PRYL Cartesian grid file: "CellTypes" of the group of TYPESPATHPAR (up to its last
// "/"), "CoordsI" and "CoordsJ" of the property group of the grid group (the first
// component of TYPESPATHPAR), or of the cell-type group when the grid group has none;
// cells numbered columns first, four faces each (neighbour 0 beyond the grid), active
// where the type is positive.
void READ_PARENT_GRID_PRYL(const std::string& GRDFILEPAR, const std::string& TYPESPATHPAR, PARENT_CELLS& c);
// Moves the cell model into the parent record (NMAXFACEPAR 6 or 4 is the caller's).
void PARENT_CELLS_TO_RECORD(PARENT_CELLS&& c, PARSIM_RECORD& p);
