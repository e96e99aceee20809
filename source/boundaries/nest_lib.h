// Nesting in a parent simulation: the parent's card file and grids, and the set-up of
// the parent's points and of the stencils of a list of points in them.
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

// ---- Nesting set-up ---------------------------------------------------------------------

// An ADCIRC parent without a projection (local datum or system): the warning, then
// geographic NAD83 degrees.
void NEST_ADCIRC_PROJECTION_DEFAULT(PROJECTION& PROJPAR);
// A parent of this model must be in the grid's projection (datum, system, units, and
// zone where the system has zones): its cell centres are placed by its origin and
// angle, which belong to its own projection. Otherwise the run stops naming both (`who`
// is a message line naming the parent).
void NEST_CHECK_OWN_PROJECTION(const Model& m, const PROJECTION& PROJPAR, const std::string& who);
// The parent's points (PARTYPE set by the caller, and for a parent of this model TELPAR
// and TYPESPATHPAR from its card file): the mesh nodes of an ADCIRC parent (with the
// projection default) converted into the grid's projection, or the cell model of the
// telescoping or PRYL grid of a parent of this model in its own axes (refused in
// another projection than the grid's).
void NEST_READ_PARENT_GRID(Model& m, PARSIM_RECORD& p, const std::string& who);
// Stencils from the parent's points to NPTS points in the grid's projection: the first
// triangle holding a point (NINTP 3, ADCIRC parents), or a coincident centre, the
// rectangle of four regular centres or a triangle of a centre and two neighbours, the
// point first turned into the parent grid's axes (NINTP 4, parents of this model);
// beyond the parent INTP(0, j) = 0 with the nearest point and the taper weight.
void NEST_STENCILS(const PARSIM_RECORD& p, int NPTS, const Array1<float>& XPTS, const Array1<float>& YPTS,
                   int& NINTP, Array2<int>& INTP, Array2<float>& CNTP);
// The angle (degrees) that turns a parent's currents into the grid's axes: the grid's
// stored angle less the parent's for a parent of this model (its vectors are in its own
// grid axes), the grid's stored angle for an ADCIRC parent (east and north); reduced
// into (-360, 360), so that equal angles give 0.
float NEST_ROTATION_ANGLE(float GRIDANGLE, int PARTYPE, float ANGLEPAR);
