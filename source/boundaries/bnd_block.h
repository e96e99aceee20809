// The boundary block reader and its sub-block readers.
//
// A block from "BOUNDARY_BEGIN" to "BOUNDARY_END" names one string's cells and holds the
// sub-blocks of its forcing. Each sub-block reader reads its own lines up to its end
// card and returns its values in its output record; the block reader decides the string
// type from the set of sub-blocks read, appends one string record (and a parent
// simulation for a nested string) and copies the values in.
#pragma once

#include <string>

#include "input/card_stream.h"
#include "model/bnd_def.h"

struct Model;

// Flux sub-block ("FLUX_BEGIN" ... "FLUX_END").
struct FLUX_BLOCK_OUT {
  int ITYPE = -999;         // 1 once a data card was read
  int QTYPE = 2;            // 1 constant, 2 series, 3 rating curve
  std::string QFILE;
  std::string QPATH;
  float QCONST = 0.0f;
  int IUNITS = 0;
  float QANGLE = -999.0f;   // map direction in degrees, as on the card
  float CONVCOEF = 0.667f;
  int IORDER = 1;
  int SMOOTHITER = 0;
  int SMOOTHWIDTH = 0;
};

// Water-level sub-block ("WSE_BEGIN" ... "WSE_END").
struct WSE_BLOCK_OUT {
  int ITYPE = -999;           // type implied by the sub-block's type cards; 0 none
  bool ISTIDAL = true;
  std::string WSEFILE;        // data file of the series
  std::string WSEPATH;
  float WSECONST = 0.0f;
  float WSEOFFSET = 0.0f;
  float WSEGRADX = 0.0f;      // map axes, as on the card
  float WSEGRADY = 0.0f;
  int INTERPMETHOD = 1;
  int IORDER = 2;             // also set by the parent sub-block's order card
  int SMOOTHITER = 0;
  int SMOOTHWIDTH = 0;
  int SPACEITER = 0;
  int SPACEWIDTH = 0;
  bool WSEOUT = false;
  bool WSEFORCECORR = true;
  std::string WSEOUTFILE;     // output file of the nested levels, a field of its own
  bool HASGRAD = false;       // a gradient card was read
};

// Velocity sub-block ("VEL_BEGIN" ... "VEL_END").
struct VEL_BLOCK_OUT {
  int ITYPE = -999;
  std::string VELFILE;
  std::string VELPATH;
  int IORDERVEL = 1;
  int SMOOTHITERVEL = 0;
  int SMOOTHWIDTHVEL = 0;
  int SPACEITERVEL = 0;
  int SPACEWIDTHVEL = 0;
  bool VELOUT = false;
  std::string VELOUTFILE;     // output file of the nested velocities
};

// Tidal, harmonic and station sub-blocks: the constituents of a tidal string. F and VU
// of named constituents belong to the start year and are filled after the card loop.
struct TIDAL_BLOCK_OUT {
  int ITYPE = -999;
  int NCON = 0;
  Array1<std::string> NAME;   // (NCON) named constituents only
  Array1<float> AMP;          // (NCON) m
  Array1<float> PHASE;        // (NCON) rad
  Array1<float> SPEED;        // (NCON) rad/h
  float INCANGLE = -999.0f;   // map direction in degrees, as on the card
  std::string STANAME;
};

// Parent sub-block ("PARENT_BEGIN" ... "PARENT_END").
struct PARENT_BLOCK_OUT {
  std::string CTLFILEPAR;
  std::string GRDFILEPAR;
  PROJECTION PROJPAR = bnd_default_projection();
  std::string WSEFILEPAR;
  std::string WSEPATHPAR;
  std::string VELFILEPAR;
  std::string VELPATHPAR;
  double STARTDAYPAR = -999.0;
  double STARTHRSPAR = -999.0;
  int STARTCARDPAR = 0;       // 1 start date, 2 relative start, as read last
};

// Tidal-database sub-block ("TIDAL_DATABASE_BEGIN" ... "TIDAL_DATABASE_END").
struct TDB_BLOCK_OUT {
  int NCONIN = 0;
  Array1<std::string> NAMEIN;
  std::string TDBNAME;
  std::string TDBPATH;
  PROJECTION TDBPROJ = bnd_default_projection();
  int SPACEITER = -999;
  int SPACEWIDTH = -999;
};

// Each reads the lines after its begin card up to its end card.
void FLUX_BLOCK(Model& m, CardStream& cards, FLUX_BLOCK_OUT& out);
void WSE_BLOCK(Model& m, CardStream& cards, WSE_BLOCK_OUT& out);
void VEL_BLOCK(Model& m, CardStream& cards, VEL_BLOCK_OUT& out);
void TIDAL_BLOCK(Model& m, CardStream& cards, TIDAL_BLOCK_OUT& out);
void HARMONIC_BLOCK(Model& m, CardStream& cards, TIDAL_BLOCK_OUT& out);
void TSTA_BLOCK(Model& m, CardStream& cards, TIDAL_BLOCK_OUT& out);
void PARENT_BLOCK(Model& m, CardStream& cards, PARENT_BLOCK_OUT& out, int& IORDER);
void TDB_BLOCK(Model& m, CardStream& cards, TDB_BLOCK_OUT& out);

// Reads one boundary block; the stream stands after its "BOUNDARY_BEGIN" line.
void BND_BLOCK(Model& m, CardStream& cards);

// Completes and checks the parent grid and control file names (each derived from the
// other when blank); a name that cannot be derived or a missing file stops the run. A
// grid name derived from a card file of this model ("<case>_grid.h5") is not checked
// here: the card file names the grid, which the set-up reads.
void CHECK_PARENT_FILES(std::string& GRDFILEPAR, std::string& CTLFILEPAR);
