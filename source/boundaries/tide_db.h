// Tidal databases: harmonic constants of the tide at the cells of a boundary string.
//
// Two kinds of source exist. A regional database is a triangular mesh in the ADCIRC
// layout ("korven.grd", "talmir.grd") with a harmonic constants file (".tdb") that
// holds, for every node, amplitude and phase of each constituent for the water level
// and the two current components. A global atlas (LEPROVOST, FES95, FES2004) is one
// text grid per constituent with water-level amplitude and phase on a regular
// longitude-latitude grid. Both are carried to the points as complex numbers
// a e^(i phase), so phases either side of 0/360 degrees never average to the opposite
// side of the circle.
//
// Arrays are (point, constituent); amplitudes in metres (m/s for currents), phases in
// degrees 0..360, speeds in degrees per hour. Constituent names are at most six
// characters, without blanks.
#pragma once

#include <string>

#include "utilities/array.h"

struct Model;

// Current constants, u and v components along the database's x and y axes, kept or
// produced together or not at all.
struct TDB_CURRENTS {
  Array2<float> UAMP, UPHA, VAMP, VPHA;
};

// A name cut to the six characters the constituent tables compare.
std::string tdb_constituent_name(const std::string& name);

// Reads the constants file for the NNS needed mesh nodes KNS (ascending): the
// requested constituents in their order (all of the file's when NTCIN is 0; a name the
// file lacks is warned of and left out, one requested twice is kept once) and, when
// `cur` is given, the currents too. Reading stops after the last needed node. A
// missing file, bad counts, a line that cannot be read, node records out of order, a
// needed node the file lacks and a file that ends early stop the run naming file, line
// and node.
void TDB_ADCIRC_READ(const std::string& file, int NNS, const Array1<int>& KNS, int NTCIN,
                     const Array1<std::string>& NAMEIN, int& NTC, Array1<std::string>& NAME, Array1<float>& SPEED,
                     Array2<float>& EAMP, Array2<float>& EPHA, TDB_CURRENTS* cur);

// Node constants to NPTS points through the weights INTP(0:3, NPTS) (INTP(0, i)
// contributing nodes) and CNTP(3, NPTS), as weighted sums of complex numbers. The
// point arrays must have their shape (NPTS, NTC); a point without contributing nodes
// gets amplitude 0 and phase 0. The currents are done when both `node_cur` and
// `point_cur` are given, each component on its own.
void TDB_INTERP_TRI(int NPTS, const Array2<int>& INTP, const Array2<float>& CNTP, int NNS, int NTC,
                    const Array2<float>& EAMP, const Array2<float>& EPHA, Array2<float>& ETAMP, Array2<float>& ETPHA,
                    const TDB_CURRENTS* node_cur, TDB_CURRENTS* point_cur);

// Amplitude and phase (degrees, 0..360) of the complex number X + iY; phase 0 when
// the amplitude is at most AMIN.
void tdb_amp_phase(float X, float Y, float AMIN, float& amp, float& pha);

// Harmonic constants of a regional database (name beginning "KORVEN" or "TALMIR") at
// the points, given in the database's coordinates: mesh, cut around the points,
// weights of the containing triangles, constants of the needed nodes, interpolation.
// A point in no triangle of the database mesh takes the constants of the nearest mesh
// node, with a warning naming the point. The outputs are created here; currents are
// read and interpolated when `cur` is given.
void TIDE_ADCIRC(const std::string& TDBNAME, const std::string& TDBPATH, int NPTS, const Array1<float>& XPTS,
                 const Array1<float>& YPTS, int NTCIN, const Array1<std::string>& NAMEIN, int& NTC,
                 Array1<std::string>& NAME, Array1<float>& SPEED, Array2<float>& AMP, Array2<float>& PHASE,
                 TDB_CURRENTS* cur);

// The atlas a database name selects by its leading characters: "FES95", "FES2004",
// "LEPROVOST", or blank when none.
std::string fes_atlas_kind(const std::string& TDBNAME);

// Water-level constants of a global atlas at the points (longitude and latitude in
// degrees): the requested constituents, or the atlas's default list when NTCIN is 0.
// A name that selects no atlas stops the run. NAME, ETAMP and ETPHA are created here.
void TIDE_FES(Model& m, const std::string& TDBNAME, const std::string& TDBPATH, int n, const Array1<float>& XLON,
              const Array1<float>& YLAT, int NTCIN, const Array1<std::string>& NAMEIN, int& NTC,
              Array1<std::string>& NAME, Array2<float>& ETAMP, Array2<float>& ETPHA);

// Reads one grid file per constituent, "<TDBPATH><first three letters of the
// name><extension>", and interpolates amplitude and phase bilinearly, as complex
// numbers over the defined corners, to every point. Longitudes are taken modulo 360
// into the grid's span; a point outside the grid in latitude (or in longitude, on a
// grid that does not go round the globe) stops the run naming it. In debug mode the
// grid around the points is written to "<output prefix>_<TDBNAME>_<name>_Amp.xyz" and
// "..._Pha.xyz". ETAMP and ETPHA must have the shape (n, NTC).
void FES_INTERP(Model& m, const std::string& TDBPATH, const std::string& FESNAME, int n, const Array1<float>& XLON,
                const Array1<float>& YLAT, int NTC, const Array1<std::string>& TCNAME, Array2<float>& ETAMP,
                Array2<float>& ETPHA);
