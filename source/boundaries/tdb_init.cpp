// Set-up of tidal-database boundary strings.
//
// The database gives amplitude and phase of each constituent at every cell of the
// string (and, for a regional database, of the currents); the constituent table gives
// its speed and, for the start year, its nodal factor f and equilibrium argument V0+u.
// A regional database states its own speeds, which must agree with the table's; an
// atlas states none and takes the table's.
#include "boundaries/tdb_init.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "boundaries/tide_lib.h"
#include "input/card_stream.h"
#include "model/model.h"
#include "schemes/computational.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

constexpr float DEG2RAD = 0.017453292f;
constexpr float SPEED_TOLERANCE = 1.0e-4f;  // degrees per hour

std::string speed_text(float v) {
  std::string s = ld_real(v);
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

// Smooths amplitude and phase (radians) of every constituent along the string.
void smooth_along(int NCELLS, int NTC, int SMOOTHITER, int& SMOOTHWIDTH, Array2<float>& A, Array2<float>& P) {
  for (int k = 1; k <= NTC; ++k) SMOOTHAMPDIR(SMOOTHITER, SMOOTHWIDTH, NCELLS, &A(1, k), &P(1, k));
}

void to_radians(int NCELLS, int NTC, Array2<float>& P) {
  for (int k = 1; k <= NTC; ++k)
    for (int i = 1; i <= NCELLS; ++i) P(i, k) = P(i, k) * DEG2RAD;
}

}  // namespace

void TDB_CHECK_CURRENTS(const std::string& TDBNAME) {
  if (TDBNAME.compare(0, 9, "LEPROVOST") == 0 || TDBNAME.compare(0, 3, "FES") == 0)
    DIAG_PRINT_ERROR("Invalid Boundary Specified", "  Cannot use the LEPROVOST, FES952 or FES2004 tidal databases",
                     "  These databases do not contain velocities.", "  Either change the boundary condition or select",
                     "  a the tidal database which contains current velocities", "  such as KORVEN or TALMIR");
}

void TDB_INIT(Model& m, const std::string& TDBNAME, const std::string& TDBPATH, PROJECTION& TDBPROJ, int NCELLS,
              const Array1<float>& XBND, const Array1<float>& YBND, int SMOOTHITER, int& SMOOTHWIDTH, int NTCIN,
              const Array1<std::string>& NAMEIN, int& NTC, Array1<std::string>& NAME, Array1<float>& SPEED,
              Array1<float>& F, Array1<float>& VU, Array2<float>& AMP, Array2<float>& PHASE, TDB_CURRENTS* cur,
              float* ROTANGLE) {
  // The constituent table of the start year.
  const TIDE_LIB table = TIDAL_DATA(m.flow.START_YEAR);

  // Database coordinates: geographic NAD83 degrees unless a projection was given.
  if (TDBPROJ.HORIZ_DATUM == PROJ_LOCAL_DATUM) {
    DIAG_PRINT_WARNING("Tidal Database Horizontal Projection not specified",
                       " Assuming Projection: Geographic, NAD83, degrees");
    PROJ_GEOGRAPHIC_NAD83(TDBPROJ);
  }
  Array1<float> XOUT(NCELLS), YOUT(NCELLS);
  for (int i = 1; i <= NCELLS; ++i) {
    XOUT(i) = XBND(i);
    YOUT(i) = YBND(i);
  }
  if (NCELLS > 0) PROJ_HORIZ_CONV(m, m.geo.GRIDPROJ, TDBPROJ, NCELLS, &XOUT(1), &YOUT(1));

  // Amplitudes and phases at the cells. A relative directory that is not there as given
  // is taken in the card file's directory.
  std::string dir = TDBPATH;
  {
    const std::string native = native_path(TDBPATH);
    if (!native.empty() && native[0] != '/' && !std::filesystem::is_directory(native) &&
        std::filesystem::is_directory(native_path(m.tav.FLOWPATH + TDBPATH)))
      dir = m.tav.FLOWPATH + TDBPATH;
  }
  const bool regional = TDBNAME.rfind("KORVEN", 0) == 0 || TDBNAME.rfind("TALMIR", 0) == 0;
  const bool atlas = TDBNAME.rfind("LEPROVOST", 0) == 0 || TDBNAME.rfind("FES", 0) == 0;
  if (regional) {
    TIDE_ADCIRC(TDBNAME, dir, NCELLS, XOUT, YOUT, NTCIN, NAMEIN, NTC, NAME, SPEED, AMP, PHASE, cur);
  } else if (atlas) {
    if (cur) TDB_CHECK_CURRENTS(TDBNAME);
    TIDE_FES(m, TDBNAME, dir, NCELLS, XOUT, YOUT, NTCIN, NAMEIN, NTC, NAME, AMP, PHASE);
    SPEED.allocate(NTC, -1.0f);  // no speeds in an atlas
  } else {
    DIAG_PRINT_ERROR("Invalid Tidal Database Name " + TDBNAME);
  }

  // Speeds, nodal factors and equilibrium arguments from the table.
  F.allocate(NTC, 1.0f);
  VU.allocate(NTC, 0.0f);
  for (int k = 1; k <= NTC; ++k) {
    const std::string name = tdb_constituent_name(NAME(k));
    if (name == "STEADY") {
      if (SPEED(k) < 0.0f) SPEED(k) = 0.0f;
      continue;
    }
    const int ind = tide_index(table, name);
    if (ind < 1) {
      if (SPEED(k) < 0.0f)
        DIAG_PRINT_ERROR("Tidal constituent not found", "  Name: " + name,
                         "  The tidal atlases give no speeds: only constituents of the constituent table can be used",
                         "  Database: " + TDBNAME);
      DIAG_PRINT_WARNING("Tidal constituent not found", "  Name: " + name, "  Speed: " + speed_text(SPEED(k)),
                         "  Setting nodal factor to 1.0", "  Setting equilibrium argument to 0.0");
      continue;
    }
    const auto j = static_cast<std::size_t>(ind - 1);
    F(k) = table.F[j];
    VU(k) = table.VU[j];
    if (SPEED(k) < 0.0f) {
      SPEED(k) = table.SPEED[j];
    } else if (std::fabs(SPEED(k) - table.SPEED[j]) > SPEED_TOLERANCE) {
      DIAG_PRINT_ERROR("Invalid tidal constituent ", "  speed found in tidal database", "  Name: " + name,
                       "  Speed: " + speed_text(SPEED(k)), "  Speed of the constituent table: " +
                       speed_text(table.SPEED[j]), "  Database: " + TDBNAME);
    }
  }

  // Radians, then smoothing along the string as amplitude-direction vectors.
  for (int k = 1; k <= NTC; ++k) {
    VU(k) = VU(k) * DEG2RAD;
    SPEED(k) = SPEED(k) * DEG2RAD;
  }
  to_radians(NCELLS, NTC, PHASE);
  const bool smooth = SMOOTHITER > 0 && SMOOTHWIDTH >= 3;
  if (smooth) smooth_along(NCELLS, NTC, SMOOTHITER, SMOOTHWIDTH, AMP, PHASE);

  if (cur && ROTANGLE) {
    *ROTANGLE = m.geo.GRIDANGLE;
    to_radians(NCELLS, NTC, cur->UPHA);
    to_radians(NCELLS, NTC, cur->VPHA);
    if (smooth) {
      smooth_along(NCELLS, NTC, SMOOTHITER, SMOOTHWIDTH, cur->UAMP, cur->UPHA);
      smooth_along(NCELLS, NTC, SMOOTHITER, SMOOTHWIDTH, cur->VAMP, cur->VPHA);
    }
  }
}
