// Nesting in a parent simulation: the parent's card file and grids, the windows of
// parent time levels read from its solutions, the nested values of a string in space
// and time, and the one-call nesting set-up of a list of points.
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

#include "model/bnd_def.h"
#include "model/proj_def.h"
#include "utilities/array.h"

struct Model;

// The level of a nested string at a cell where its parent has none.
inline constexpr float NEST_MISSING_WSE = -999.0f;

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

// ---- Parent solution windows --------------------------------------------------------------

// One step (k from 1) of a PRYL dataset of n values per step: its time as stored and its
// values (vector datasets: u and v of each point). Status 0 on success, -999 when the
// dataset holds fewer than k steps, -998 when its steps do not hold n values, the
// library's negative code on any other failure. With `times` given, the dataset's times
// are read into it when it is empty and taken from it otherwise, so a parent's times
// are read once; `work` (2 n values) holds a vector step while it is split.
void READPARSCALSTEPH5(const std::string& file, const std::string& path, int n, int k, float& time, float* values,
                       int& status, std::vector<double>* times = nullptr);
void READPARVECSTEPH5(const std::string& file, const std::string& path, int k, int n, float& time, float* u,
                      float* v, Array1<float>& work, int& status, std::vector<double>* times = nullptr);

// The run's time lies within this of a parent's last stored time (hours) when it is no
// later than that time for the end of the parent's record.
inline constexpr float NEST_TIME_TOL = 1.0e-5f;

// Keep the windows of parent water levels (PAR_WSE_EVAL) and velocities (PAR_VEL_EVAL)
// current: the first call reads steps 1..order+1; every call then moves the window one
// parent step at a time while the run's time is at or after the time of level
// max(order, 2). When the parent holds no further step, the window stays as it is while
// the time is not after its newest level, so a run may go on to the parent's last
// stored time. PRYL files are read step by step, ADCIRC outputs from a stream held
// open for the run. A file kind that is neither "h5" nor "63" ("64"), a dataset that
// cannot be read or ends before the run needs, and an ADCIRC output whose node count is
// not the mesh's stop the run naming the file; a parent record that begins after the
// start of the run is warned of at the first call, naming the file and the hours it
// lacks (the nested strings hold its first level until then).
void PAR_WSE_EVAL(Model& m, PARSIM_RECORD& p);
void PAR_VEL_EVAL(Model& m, PARSIM_RECORD& p);

// ---- Nested values ----------------------------------------------------------------------

// VARNEST(i) = sum of CNTP(j, i) VARPAR(INTP(j, i)) over the first INTP(0, i) points whose
// value is above -90, divided by the sum of their weights; MISSING when that sum is
// below 1e-4.
void INTERP_NEST(int NPAR, int NCELLS, int NINTP, const Array2<int>& INTP, const Array2<float>& CNTP, float MISSING,
                 const float* VARPAR, float* VARNEST);
// Fills the values flagged 1 linearly by position between the nearest unflagged
// neighbours along the string (the one neighbour's value at an end); a string without
// any unflagged value is warned of once per flagged position and left as it is.
void INTERP_GAP(int N, const Array1<int>& IGAP, float* VALUES);

// The nested water level (and velocity) of a string at the run's time into WSEBND (UBND,
// VBND): the string's own levels follow the parent's window one parent step at a time,
// each mapped onto the string with the stencil (INTP, CNTP), up to the parent's last
// stored level; the value in time is the Lagrange interpolation (at most quadratic) of
// the levels. Water levels missing at wet
// cells are filled along the string, and so are the velocities of the cells flagged in
// VELGAP (those without any parent point); velocities above 3 m/s are warned of. With the
// string's output switch on the levels go to its time-series file as they enter.
// NEST_WSE_EVAL returns the number of wet cells still without a level.
int NEST_WSE_EVAL(Model& m, const PARSIM_RECORD& p, int NCELLS, const Array1<int>& CELLS, int NINTP,
                  const Array2<int>& INTP, const Array2<float>& CNTP, int IORDER, bool& STARTED,
                  Array1<float>& TIMEWSEHRS, Array2<float>& WSEDATA, Array1<float>& WSEBND, Array1<int>& INDGAP,
                  bool WSEOUT, const std::string& WSEOUTFILE);
void NEST_VEL_EVAL(Model& m, const PARSIM_RECORD& p, int NCELLS, int NINTP, const Array2<int>& INTP,
                   const Array2<float>& CNTP, int IORDERVEL, bool& STARTED, Array1<float>& TIMEVELHRS,
                   Array2<float>& UDATA, Array2<float>& VDATA, Array1<float>& UBND, Array1<float>& VBND,
                   const Array1<int>& VELGAP, Array1<float>& VELREC, bool VELOUT, const std::string& VELOUTFILE);

// ---- Nesting set-up ---------------------------------------------------------------------

// An ADCIRC parent whose block gives no projection (the record a local default): the
// warning, then geographic NAD83 degrees. A projection its block gives, local too, is
// kept.
void NEST_ADCIRC_PROJECTION_DEFAULT(PROJECTION& PROJPAR);
// Stops the run: an ADCIRC output of `np` nodes for a mesh of `nn`.
[[noreturn]] void NEST_NODE_COUNT_ERROR(const std::string& file, int np, int nn);
// The parent's points (PARTYPE set by the caller, and for a parent of this model TELPAR
// and TYPESPATHPAR from its card file): the mesh nodes of an ADCIRC parent (with the
// projection default) converted into the grid's projection, or the cell model of the
// telescoping or PRYL grid of a parent of this model in its own axes and projection
// (records that no conversion joins to the grid's stop the run).
void NEST_READ_PARENT_GRID(Model& m, PARSIM_RECORD& p, const std::string& who);
// Stencils from the parent's points to NPTS points in the grid's projection: the first
// triangle holding a point (NINTP 3, ADCIRC parents), or a coincident centre, the
// rectangle of four regular centres or a triangle of a centre and two neighbours, the
// point first converted into the parent's projection and turned into its grid's axes
// (NINTP 4, parents of this model); beyond the parent INTP(0, j) = 0 with the nearest
// point and the taper weight.
void NEST_STENCILS(Model& m, const PARSIM_RECORD& p, int NPTS, const Array1<float>& XPTS, const Array1<float>& YPTS,
                   int& NINTP, Array2<int>& INTP, Array2<float>& CNTP);
// The angle (degrees) that turns a parent's currents into the grid's axes: the grid's
// stored angle less the parent's for a parent of this model (its vectors are in its own
// grid axes), the grid's stored angle for an ADCIRC parent (east and north); reduced
// into (-360, 360), so that equal angles give 0. A parent in another projection than
// the grid's differs by the convergence of their meridians too, which is not added.
float NEST_ROTATION_ANGLE(float GRIDANGLE, int PARTYPE, float ANGLEPAR);

// The whole nesting of NPTS points (grid projection) in an ADCIRC parent: mesh,
// projection default, conversion, stencils (INTP(0:3, NPTS), CNTP(3, NPTS)); a
// water-level (and velocity) file that does not exist stops the run; a fort.63 (fort.64)
// gets a blank path and its header checked, a PRYL file without a path the default
// path with a warning. ANGLE (radians) is set only when a velocity file is given.
void NESTPARENTADCIRC_INIT(Model& m, const std::string& GRDFILE, int& NN, PROJECTION& PROJPAR, int NPTS,
                           const Array1<float>& XPTS, const Array1<float>& YPTS, int& NINTP, Array2<int>& INTP,
                           Array2<float>& CNTP, const std::string& WSEFILE, std::string& WSEPATH,
                           const std::string* VELFILE = nullptr, std::string* VELPATH = nullptr,
                           float* ANGLE = nullptr);
// The same for a parent of this model: its card file, grid, conversion and stencils
// (INTP(0:4, NPTS), CNTP(4, NPTS)); the velocity pair is used only when both are given.
// ANGLE (radians) is the grid's stored angle less the parent's.
void NESTPARENTTAV_INIT(Model& m, const std::string& CTLFILEPAR, double& STARTDAY, std::string& GRDFILEPAR,
                        int& NCELLSPAR, PROJECTION& PROJPAR, int NPTS, const Array1<float>& XPTS,
                        const Array1<float>& YPTS, int& NINTP, Array2<int>& INTP, Array2<float>& CNTP,
                        std::string& WSEFILEPAR, std::string& WSEPATHPAR, std::string* VELFILEPAR = nullptr,
                        std::string* VELPATHPAR = nullptr, float* ANGLE = nullptr);
