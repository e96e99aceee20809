// The boundary block: one record array per open boundary string type, the parent
// simulations of nested strings, the nodestrings of a mesh grid file and the list of
// all open boundary strings with their cells and boundary faces.
//
// String type codes: 1 flux, 2 tidal or harmonic constituents, 3 single water level,
// 4 water level per cell, 5 water level and velocity per cell, 6 cross-shore, 7 nested
// water level, 8 nested water level and velocity, 9 tidal-database water level,
// 10 tidal-database water level and velocity.
//
// Records are numbered from 1 and are appended one at a time during card input, when
// every array member of every record is still empty; a record already present never
// changes when another is appended. The boundary set-up then fills cells, faces and
// forcing data, and the time loop updates the current boundary values in place.
//
// Units inside the records: lengths and levels in m, velocities in m/s, discharges in
// m^3/s for the whole string (after the set-up), angles and phases in radians, tidal
// speeds in radians per hour, times in hours. -999 marks a setting no card gave.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/proj_def.h"
#include "utilities/array.h"

struct ADCIRC_OUTPUT;  // input/read_adcirc.h: an open text output of an ADCIRC parent

// Type 1: a prescribed discharge (river) through the string.
struct Q_STR_RECORD {
  int IDNUM = 0;            // string id in its boundary-id source
  int STRKIND = 0;          // 1 cellstring card, 2 nodestring card
  int QTYPE = 2;            // 1 constant, 2 discharge series, 3 rating curve
  std::string BIDFILE;      // boundary-id file
  std::string BIDPATH;      // dataset path, or the string number as text
  int NCELLS = 0;
  Array1<int> CELLS;        // (NCELLS) active cells along the string
  Array1<int> FACES;        // (NCELLS) face k of each cell on the open boundary
  int NTIMES = 0;           // points of the discharge series
  int ITIME = 1;            // start of the next time search in TIMES
  float CONVCOEF = 0.667f;  // conveyance coefficient, 0.5..1
  float QANGLE = -999.0f;   // inflow direction, degrees from the grid x axis (the card's map
                            // direction until the set-up); -999 none
  float QBND = 0.0f;        // discharge of the whole string now, m^3/s (ramped)
  float QCONST = 0.0f;      // constant discharge, in the units of IUNITS until set-up
  Array1<float> TIMES;      // (NTIMES) hours
  int NSTAGE = 0;           // points of the rating curve
  Array1<float> STAGE;      // (NSTAGE)
  Array1<float> QCURV;      // (NTIMES) discharges of the series
  Array1<float> RFLOW;      // (NSTAGE) discharges of the rating curve, m^3/s for the string after set-up
  int IUNITS = 0;           // 0 m^3/s/cell, 1 m^3/s, 2 ft^3/s, 3 ft^3/s/cell
  int IORDER = 1;           // order of the time interpolation, 1..3
  int SMOOTHWIDTH = 0;      // moving-average window, 0..9
  int SMOOTHITER = 0;       // moving-average passes, 0..3
  std::string QFILE;        // file of the series or rating curve
  std::string QPATH;        // its dataset path
  bool DRYSTRING = false;   // an inflow found no wet face at the last distribution: it fills the dry cells
  bool DRYWARNED = false;   // the run has been told that the river pours onto dry cells
};

// Type 2: water level from a sum of tidal constituents or harmonics.
struct TH_STR_RECORD {
  int IDNUM = 0;
  int STRKIND = 0;
  int NCELLS = 0;
  std::string BIDFILE;
  std::string BIDPATH;
  Array1<int> CELLS;         // (NCELLS)
  Array1<int> FACES;         // (NCELLS)
  bool ISTIDAL = true;       // named constituents: nodal factors and equilibrium arguments apply
  std::string STANAME;       // tidal station the constituents came from; blank otherwise
  int NCON = 0;              // constituents or harmonics
  Array1<float> AMP;         // (NCON) m
  Array1<float> SPEED;       // (NCON) rad/h
  Array1<float> PHASE;       // (NCON) rad
  Array1<float> F;           // (NCON) nodal factor of the start year
  Array1<float> VU;          // (NCON) equilibrium argument of the start year, rad
  Array1<std::string> NAME;  // (NCON) constituent names as in the constituent table
  float INCANGLE = -999.0f;  // direction the tide arrives from, rad, grid convention (the card's
                             // map direction in degrees until the set-up); -999 none
  Array2<float> PSI;         // (NCELLS, NCON) phase lag of each cell and constituent
  float WSEGRADX = 0.0f;     // water-level gradient along grid x, m/m (map x until the set-up)
  float WSEGRADY = 0.0f;     // along grid y (map y until the set-up)
  float WSEOFFSET = 0.0f;    // level added to the constituent sum, m
  Array1<float> WSEBND0;     // (NCELLS) level at the start
  Array1<float> WSEBND;      // (NCELLS) level now
  Array1<float> WSEVAR;      // (NCELLS) level difference from the gradient
  Array1<float> WSEADJ;      // (NCELLS) wind and wave correction
  bool WSEFORCECORR = true;  // wind and wave correction of the level
};

// Type 3: one water level (constant or one series) for the whole string.
struct H_STR_RECORD {
  int IDNUM = 0;
  int STRKIND = 0;
  std::string BIDFILE;
  std::string BIDPATH;
  int NCELLS = 0;
  Array1<int> CELLS;
  Array1<int> FACES;
  int NTIMES = 0;             // points of the series; 0: constant WSECONST
  int ITIME = 0;              // start of the next time search in TIMES
  float WSECONST = 0.0f;      // constant level, m
  float WSEOFFSET = 0.0f;     // offset, m
  float WSEGRADX = 0.0f;      // gradient along grid x, m/m (map x until the set-up)
  float WSEGRADY = 0.0f;      // gradient along grid y, m/m (map y until the set-up)
  Array1<float> WSEBND0;      // (NCELLS)
  Array1<float> WSEBND;       // (NCELLS)
  Array1<float> WSEVAR;       // (NCELLS) level difference from the gradient
  Array1<float> WSEADJ;       // (NCELLS) wind and wave correction
  Array1<float> TIMES;        // (NTIMES) hours
  Array1<float> WSECURV;      // (NTIMES) levels of the series, m
  int INTERPMETHOD = 0;       // 1 piecewise polynomial, 2 cubic spline
  int IORDER = 0;             // order of the time interpolation; 0 for a constant level
  int SMOOTHWIDTH = 0;        // 0..9
  int SMOOTHITER = 0;         // 0..10
  std::string WSEFILE;        // file of the series; blank: constant level
  std::string WSEPATH;        // its dataset path
  bool WSEFORCECORR = false;  // wind and wave correction of the level
};

// Type 4: one water-level series per cell.
struct MH_STR_RECORD {
  int IDNUM = 0;
  int STRKIND = 0;
  std::string BIDFILE;
  std::string BIDPATH;
  int NCELLS = 0;
  Array1<int> CELLS;
  Array1<int> FACES;
  int NTIMES = 0;
  int ITIME = 0;
  float WSEOFFSET = 0.0f;
  Array1<float> WSEBND;   // (NCELLS)
  Array1<float> WSEBND0;  // (NCELLS)
  Array1<float> TIMES;    // (NTIMES) hours
  Array2<float> WSEDATA;  // (NTIMES, NCELLS) m
  int IORDER = 0;
  int SMOOTHITER = 0;     // time smoothing passes, 0..10
  int SMOOTHWIDTH = 0;    // time smoothing width, 0..9
  int SPACEITER = 0;      // spatial smoothing passes
  int SPACEWIDTH = 0;     // spatial smoothing width
  std::string WSEFILE;
  std::string WSEPATH;
};

// Type 5: water-level and velocity series per cell.
struct MHV_STR_RECORD {
  int IDNUM = 0;
  int STRKIND = 0;
  std::string BIDFILE;
  std::string BIDPATH;
  int NCELLS = 0;
  Array1<int> CELLS;
  Array1<int> FACES;
  int NTIMES = 0;          // times of the water-level series
  int ITIME = 0;
  float WSEOFFSET = 0.0f;
  Array1<float> WSEBND;    // (NCELLS)
  Array1<float> WSEBND0;   // (NCELLS)
  int NTIMESVEL = 0;       // times of the velocity series
  int ITIMEVEL = 0;
  Array1<float> UBND;      // (NCELLS) m/s
  Array1<float> UBND0;
  Array1<float> VBND;
  Array1<float> VBND0;
  Array1<float> TIMESWSE;  // (NTIMES) hours
  Array2<float> WSEDATA;   // (NTIMES, NCELLS) m
  Array1<float> TIMESVEL;  // (NTIMESVEL) hours
  Array2<float> UDATA;     // (NTIMESVEL, NCELLS) m/s
  Array2<float> VDATA;     // (NTIMESVEL, NCELLS) m/s
  int IORDER = 0;
  int IORDERVEL = 0;
  int SMOOTHWIDTH = 0;
  int SMOOTHITER = 0;
  int SMOOTHWIDTHVEL = 0;
  int SMOOTHITERVEL = 0;
  int SPACEITER = 0;
  int SPACEWIDTH = 0;
  int SPACEITERVEL = 0;
  int SPACEWIDTHVEL = 0;
  std::string WSEFILE;
  std::string WSEPATH;
  std::string VELFILE;
  std::string VELPATH;
};

// Type 6: cross-shore string, solved along the string by the flow solver.
struct CS_STR_RECORD {
  int IDNUM = 0;
  int STRKIND = 0;
  std::string BIDFILE;
  std::string BIDPATH;
  int NCELLS = 0;
  Array1<int> CELLS;
  Array1<int> FACES;
  Array1<float> WSECSH;  // (NCELLS) water-level setup, m
  Array1<float> UCSH;    // (NCELLS) u of the cross-shore current, m/s
  Array1<float> VCSH;    // (NCELLS) v, m/s
};

// Type 7: water level nested in a parent simulation.
struct NH_STR_RECORD {
  int IDNUM = 0;
  int STRKIND = 0;
  std::string BIDFILE;
  std::string BIDPATH;
  int NCELLS = 0;
  Array1<int> CELLS;
  Array1<int> FACES;
  Array1<float> XBND;        // (NCELLS) cell centres, grid coordinates, m
  Array1<float> YBND;
  int IORDER = 1;            // order of the time interpolation, 1..3
  Array1<float> TIMEWSEHRS;  // (IORDER+1) hours of the stored levels
  float WSEOFFSET = 0.0f;
  Array1<float> WSEBND0;     // (NCELLS)
  Array1<float> WSEBND;      // (NCELLS)
  float WSEMIDDLE = -999.0f; // unramped level (offset in) of the middle cell at the last evaluation; -999 none
  Array2<float> WSEDATA;     // (NCELLS, IORDER+1) parent levels at the cells
  int NINTP = 0;             // parent points per cell: 4 this model, 3 ADCIRC
  Array2<int> INTP;          // (0:NINTP, NCELLS) count, then parent point indices
  Array2<float> CNTP;        // (NINTP, NCELLS) weights
  bool WSEOUT = false;       // write the nested levels to a time-series file
  std::string WSEOUTFILE;    // that file
  int IPARSIM = 0;           // parent record in PARSIM
  bool WSESTARTED = false;   // the stored levels have been taken from the parent
  Array1<int> INDGAP;        // (NCELLS) work: wet cells without a level
};

// Type 8: water level and velocity nested in a parent simulation.
struct NHV_STR_RECORD {
  int IDNUM = 0;
  int STRKIND = 0;
  std::string BIDFILE;
  std::string BIDPATH;
  int NCELLS = 0;
  Array1<int> CELLS;
  Array1<int> FACES;
  Array1<float> XBND;
  Array1<float> YBND;
  int IORDER = 1;
  int IORDERVEL = 1;
  float WSEOFFSET = 0.0f;
  Array1<float> WSEBND0;
  Array1<float> WSEBND;
  float WSEMIDDLE = -999.0f; // as NH_STR_RECORD
  Array2<float> WSEDATA;     // (NCELLS, IORDER+1)
  Array1<float> UBND0;
  Array1<float> UBND;
  Array2<float> UDATA;       // (NCELLS, IORDERVEL+1)
  Array1<float> VBND0;
  Array1<float> VBND;
  Array2<float> VDATA;       // (NCELLS, IORDERVEL+1)
  Array1<float> TIMEWSEHRS;  // (IORDER+1)
  Array1<float> TIMEVELHRS;  // (IORDERVEL+1)
  int NINTP = 0;
  Array2<int> INTP;          // (0:NINTP, NCELLS)
  Array2<float> CNTP;        // (NINTP, NCELLS)
  bool WSEOUT = false;
  bool VELOUT = false;
  std::string WSEOUTFILE;
  std::string VELOUTFILE;
  int IPARSIM = 0;
  bool WSESTARTED = false;
  bool VELSTARTED = false;
  Array1<int> INDGAP;        // (NCELLS) work
  Array1<int> VELGAP;        // (NCELLS) 1 where the cell has no parent point: its currents come from its neighbours
  Array1<float> VELREC;      // (2 NCELLS) work: one velocity record of the output file
};

// The default projection of a new record: local datum and system in metres, zone 0.
inline PROJECTION bnd_default_projection() {
  PROJECTION p;
  PROJ_DEFAULT(p);
  p.HORIZ_ZONE = 0;
  return p;
}

// Type 9: water level from the constituents of a tidal database at the string's cells.
struct NTH_STR_RECORD {
  int IDNUM = 0;
  int STRKIND = 0;
  std::string BIDFILE;
  std::string BIDPATH;
  int NCELLS = 0;
  Array1<int> CELLS;
  Array1<int> FACES;
  Array1<float> XBND;          // (NCELLS) cell centres in the grid's projection
  Array1<float> YBND;
  float WSEOFFSET = 0.0f;
  Array1<float> WSEBND;        // (NCELLS)
  Array1<float> WSEADJ;        // (NCELLS)
  Array1<float> WSEBND0;       // (NCELLS)
  int NCONIN = 0;              // constituents asked for on the cards; 0 all
  Array1<std::string> NAMEIN;  // (NCONIN)
  int NCON = 0;                // constituents the database supplied
  Array2<float> AMP;           // (NCELLS, NCON) m
  Array2<float> PHASE;         // (NCELLS, NCON) rad
  Array1<float> F;             // (NCON)
  Array1<float> VU;            // (NCON) rad
  Array1<float> SPEED;         // (NCON) rad/h
  Array1<std::string> NAME;    // (NCON)
  std::string TDBNAME;         // database name, first 10 characters as written
  std::string TDBPATH;         // directory of the database files, with its separator
  PROJECTION TDBPROJ = bnd_default_projection();
  bool WSEOUT = false;
  int SPACEITER = 0;           // smoothing passes along the string
  int SPACEWIDTH = 0;          // smoothing width
  bool WSEFORCECORR = true;
};

// Type 10: water level and velocity from a tidal database.
struct NTHV_STR_RECORD {
  int IDNUM = 0;
  int STRKIND = 0;
  std::string BIDFILE;
  std::string BIDPATH;
  int NCELLS = 0;
  Array1<int> CELLS;
  Array1<int> FACES;
  Array1<float> XBND;
  Array1<float> YBND;
  float WSEOFFSET = 0.0f;
  Array1<float> WSEBND0;
  Array1<float> WSEADJ;
  Array1<float> WSEBND;
  Array1<float> UBND0;
  Array1<float> UBND;          // grid axes, m/s
  Array1<float> VBND0;
  Array1<float> VBND;
  int NCONIN = 0;
  Array1<std::string> NAMEIN;  // (NCONIN)
  int NCON = 0;
  Array2<float> AMP;           // (NCELLS, NCON) m
  Array2<float> AMPU;          // (NCELLS, NCON) m/s
  Array2<float> AMPV;
  Array2<float> PHASE;         // (NCELLS, NCON) rad
  Array2<float> PHASEU;
  Array2<float> PHASEV;
  Array1<float> F;
  Array1<float> VU;
  Array1<float> SPEED;
  Array1<std::string> NAME;
  std::string TDBNAME;
  std::string TDBPATH;
  PROJECTION TDBPROJ = bnd_default_projection();
  bool WSEOUT = false;
  bool VELOUT = false;
  int SPACEITER = 0;
  int SPACEWIDTH = 0;
  float ROTANGLE = 0.0f;       // grid's stored angle, degrees: turns east and north into grid axes
  bool WSEFORCECORR = true;
};

// A parent simulation shared by nested strings: a run of this model (its card file)
// or an ADCIRC run (its control file fort.15 and grid fort.14).
struct PARSIM_RECORD {
  int PARTYPE = 0;             // 1 this model, 2 ADCIRC
  bool USEVELPAR = false;      // a type-8 string needs the parent's velocities
  int IORDERPAR = 1;           // time interpolation order of the levels (largest of its strings)
  int IORDERVELPAR = 1;        // of the velocities
  int NSTEPWSEPAR = 0;         // level steps read so far
  int NSTEPVELPAR = 0;         // velocity steps read so far
  float TIMEFACPAR = 0.0f;     // file time unit to hours
  double STARTDAYPAR = 0.0;    // day number of the parent's output time zero; -999 none
  double STARTHRSPAR = 0.0;    // the same instant on this run's time axis, hours; -999 none
  Array1<float> TIMEWSEHRSPAR; // (IORDERPAR+1) hours of the stored levels, oldest first
  Array1<float> TIMEVELHRSPAR; // (IORDERVELPAR+1)
  Array2<float> WSEPAR;        // (NCELLSPAR, IORDERPAR+1) m
  Array2<float> UPAR;          // (NCELLSPAR, IORDERVELPAR+1) m/s
  Array2<float> VPAR;
  int NCELLSPAR = 0;           // parent cells (full grid), or ADCIRC nodes
  Array1<int> ACTIVEPAR;       // (NCELLSPAR) 1 active
  std::string CTLFILEPAR;      // parent card file or ADCIRC control file
  std::string GRDFILEPAR;      // parent grid file
  std::string WSEFILEPAR;      // parent water-level solution
  std::string WSEPATHPAR;
  std::string VELFILEPAR;      // parent velocity solution
  std::string VELPATHPAR;
  std::string TYPESPATHPAR;    // cell-type dataset of a parent PRYL grid
  bool TELPAR = false;         // the parent grid is telescoping
  PROJECTION PROJPAR = bnd_default_projection();
  int NACTIVEPAR = 0;
  int NMAXFACEPAR = 0;         // 6 telescoping, 4 Cartesian, 3 ADCIRC
  float XORIGINPAR = 0.0f;
  float YORIGINPAR = 0.0f;
  float ANGLEPAR = 0.0f;       // degrees: 360 minus the parent's grid angle
  Array2<int> C2CPAR;          // (6 or 4, NCELLSPAR) neighbour across each face, as CELL2CELL
  Array2<int> IDFPAR;          // (6 or 4, NCELLSPAR) side of each face: 1 N, 2 E, 3 S, 4 W
  Array1<int> NCFPAR;          // (NCELLSPAR) faces of each cell
  int NELEMPAR = 0;            // ADCIRC triangles
  Array2<int> ELEM2NODE;       // (3, NELEMPAR)
  Array1<float> DXPAR;         // (NCELLSPAR) m
  Array1<float> DYPAR;
  Array1<float> XPAR;          // (NCELLSPAR) centres or nodes
  Array1<float> YPAR;
  Array1<float> ZPAR;          // (NCELLSPAR) ADCIRC node depths
  int STARTCARDPAR = 0;        // start card read last: 0 none, 1 start date, 2 relative start
  float ROTANGLEPAR = 0.0f;    // degrees: turns the parent's currents into the grid's axes
  // Held for the run by the windows: the open ADCIRC outputs, the times of the PRYL
  // datasets (read once) and the buffers of one parent step.
  std::shared_ptr<ADCIRC_OUTPUT> WSESTREAMPAR;
  std::shared_ptr<ADCIRC_OUTPUT> VELSTREAMPAR;
  std::vector<double> WSETIMESPAR;
  std::vector<double> VELTIMESPAR;
  Array1<float> BUFPAR;        // (NCELLSPAR, or 2 NCELLSPAR with velocities)
  Array1<float> BUFVPAR;       // (NCELLSPAR with velocities)
};

// One nodestring of a mesh file, in file order: its nodes along the string, the last
// one (marked negative in the file) stored positive.
struct BC_STR_RECORD {
  int NSTRSEG = 0;    // segments, NNODES - 1
  int NNODES = 0;     // nodes of the string
  Array1<int> NODES;  // (NNODES) mesh node ids in string order
};

// One open boundary string of any type, as the boundary set-up lists them.
struct BND_STR_RECORD {
  int ITYPE = 0;      // string type code 1..10
  int NCELLS = 0;     // cells of the string
  Array1<int> CELLS;  // (NCELLS) active cells in order along the string
  Array1<int> FACES;  // (NCELLS) face k of each cell on the open boundary
};

struct BND_DEF {
  int NQSTR = 0;                    // type 1
  Array1<Q_STR_RECORD> Q_STR;
  int NTHSTR = 0;                   // type 2
  Array1<TH_STR_RECORD> TH_STR;
  int NHSTR = 0;                    // type 3
  Array1<H_STR_RECORD> H_STR;
  int NMHSTR = 0;                   // type 4
  Array1<MH_STR_RECORD> MH_STR;
  int NMHVSTR = 0;                  // type 5
  Array1<MHV_STR_RECORD> MHV_STR;
  int NCSSTR = 0;                   // type 6
  Array1<CS_STR_RECORD> CS_STR;
  int NNHSTR = 0;                   // type 7
  Array1<NH_STR_RECORD> NH_STR;
  int NNHVSTR = 0;                  // type 8
  Array1<NHV_STR_RECORD> NHV_STR;
  int NNTHSTR = 0;                  // type 9
  Array1<NTH_STR_RECORD> NTH_STR;
  int NNTHVSTR = 0;                 // type 10
  Array1<NTHV_STR_RECORD> NTHV_STR;
  int NPARSIM = 0;                  // parent simulations
  Array1<PARSIM_RECORD> PARSIM;
  int NBCSTR = 0;                   // mesh nodestrings
  Array1<BC_STR_RECORD> BC_STR;     // (NBCSTR)
  int NBNDSTR = 0;                  // all open boundary strings
  Array1<BND_STR_RECORD> BND_STR;   // (NBNDSTR), grouped by type in type order
  bool TIDCONPEND = false;          // a one-line constituent list waits for its cellstring card
  bool TIDSTRPEND = false;          // a one-line tidal cellstring card waits for its list
  int TIDPENDREC = 0;               // the TH_STR record that waits while a flag is on
  float BNDVELDAMP = 0.0f;          // boundary velocity damping, 0..100
  BND_STR_RECORD WALL_STR;          // closed-boundary faces: active cell and face k towards a ghost no string claims
};

// The growers: each appends one record with its type's defaults to its array, raises
// the array's count by one and returns the new record (index = the new count). The
// records already present keep every field and every array member.
Q_STR_RECORD& FLUX_ALLOC(BND_DEF& b);
TH_STR_RECORD& TIDAL_ALLOC(BND_DEF& b);
H_STR_RECORD& SINGLEWSE_ALLOC(BND_DEF& b);
MH_STR_RECORD& MULTIWSE_ALLOC(BND_DEF& b);
MHV_STR_RECORD& MULTIWSEVEL_ALLOC(BND_DEF& b);
CS_STR_RECORD& XSHORE_ALLOC(BND_DEF& b);
NH_STR_RECORD& NESTWSE_INIT(BND_DEF& b);
NHV_STR_RECORD& NESTWSEVEL_INIT(BND_DEF& b);
NTH_STR_RECORD& TIDALWSE_INIT(BND_DEF& b);
NTHV_STR_RECORD& TIDALWSEVEL_INIT(BND_DEF& b);
PARSIM_RECORD& PARSIM_INIT(BND_DEF& b);

// Grow-by-one: the array holds exactly `count` records; the new last one is `fresh`.
template <class R>
R& bnd_grow(int& count, Array1<R>& records, R fresh = R{}) {
  ++count;
  records.resize(count);
  records(count) = std::move(fresh);
  return records(count);
}
