// Set-up of tidal-database boundary strings: the constituents of a regional database or
// a global atlas at the string's cells, completed with the speeds, nodal factors and
// equilibrium arguments of the constituent table for the start year, smoothed along the
// string when asked, in radians.
#pragma once

#include <string>

#include "boundaries/tide_db.h"
#include "model/proj_def.h"
#include "utilities/array.h"

struct Model;

// A string with currents on a database that holds none (a name beginning "LEPROVOST"
// or "FES", as written) stops the run with "Invalid Boundary Specified".
void TDB_CHECK_CURRENTS(const std::string& TDBNAME);

// Fills the constituents of one string from the database TDBNAME ("KORVEN", "TALMIR",
// "LEPROVOST", "FES95", "FES2004", by their leading characters) in the directory
// TDBPATH. The cell centres XBND, YBND (grid projection) are converted into TDBPROJ,
// which becomes geographic NAD83 degrees, with a warning, when it is local. With
// SMOOTHITER > 0 and SMOOTHWIDTH >= 3 amplitude and phase are smoothed along the string
// as vectors (an even width is raised by one in SMOOTHWIDTH). On return SPEED is in
// rad/h and VU and the phases in radians. For a string with currents (`cur` and
// `ROTANGLE` given) the u and v constants are filled too and ROTANGLE is the grid's
// stored angle in degrees, the angle that turns east and north into the grid's axes.
// A name of no database, an atlas constituent the table does not know, and a regional
// constituent whose speed is more than 1e-4 degrees per hour off the table's stop the
// run naming it.
void TDB_INIT(Model& m, const std::string& TDBNAME, const std::string& TDBPATH, PROJECTION& TDBPROJ, int NCELLS,
              const Array1<float>& XBND, const Array1<float>& YBND, int SMOOTHITER, int& SMOOTHWIDTH, int NTCIN,
              const Array1<std::string>& NAMEIN, int& NTC, Array1<std::string>& NAME, Array1<float>& SPEED,
              Array1<float>& F, Array1<float>& VU, Array2<float>& AMP, Array2<float>& PHASE, TDB_CURRENTS* cur,
              float* ROTANGLE);
