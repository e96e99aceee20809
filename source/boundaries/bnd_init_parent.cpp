// The parent simulations of nested strings at set-up: the kind of each parent, its
// grid (cell centres of a parent of this model, mesh nodes of an ADCIRC parent) in the
// grid's projection, its time axis, and its zeroed stored time levels.
//
// A parent time t (hours in the PRYL solutions of this model, seconds in ADCIRC
// outputs) lies at t * TIMEFACPAR + STARTHRSPAR hours on this run's axis.
#include <cmath>
#include <string>

#include "boundaries/bnd_init_parent.h"
#include "boundaries/nest_lib.h"
#include "input/card_stream.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

bool missing(double v) { return std::fabs(v + 999.0) <= 1.0e-4; }

// A parent of this model: its card file, its grid and its start.
void own_model_parent(Model& m, PARSIM_RECORD& p, const std::string& who) {
  p.PARTYPE = 1;
  double day = -999.0;
  const bool dated =
      READ_PARENT_TAVCARDS(m, p.CTLFILEPAR, day, p.GRDFILEPAR, p.PROJPAR, p.TYPESPATHPAR, p.XORIGINPAR, p.YORIGINPAR,
                           p.ANGLEPAR, p.TELPAR, p.WSEFILEPAR, p.WSEPATHPAR, p.USEVELPAR ? &p.VELFILEPAR : nullptr,
                           p.USEVELPAR ? &p.VELPATHPAR : nullptr);
  p.TIMEFACPAR = 1.0f;

  // The start: the parent block's, else the parent card file's.
  if (missing(p.STARTDAYPAR) && missing(p.STARTHRSPAR)) {
    if (!dated)
      DIAG_PRINT_ERROR("No start time for the parent simulation", who,
                       "  Give STARTING_DATE_TIME or RELATIVE_START_TIME in its PARENT_BEGIN sub-block,",
                       "  or STARTING_DATE_TIME in the parent's card file");
    p.STARTDAYPAR = day;
    p.STARTCARDPAR = 1;
  }
  if (p.STARTCARDPAR == 1) p.STARTHRSPAR = (p.STARTDAYPAR - m.flow.START_DAYNUMBER) * 24.0;
}

}  // namespace

void BND_PARENT_INIT(Model& m, int ip) {
  PARSIM_RECORD& p = m.bnd.PARSIM(ip);
  const std::string who = "  Parent simulation " + fmt_i0(ip) + ": " + rtrim(p.CTLFILEPAR);
  // The control file tells the kind: a card file of this model, or an ADCIRC run.
  if (lower(FILEEXT(rtrim(p.CTLFILEPAR))) == "tavcards") {
    own_model_parent(m, p, who);
  } else {
    p.PARTYPE = 2;
    p.TIMEFACPAR = 1.0f / 3600.0f;
  }

  // A start placed by a date needs the run's own start date.
  if (p.STARTCARDPAR == 1 && m.flow.START_DAYNUMBER == 0.0)
    DIAG_PRINT_ERROR("The run has no start date to place its parent simulation on", who,
                     "  The parent starts at a date; give STARTING_DATE_TIME on the cards of the run,",
                     "  or RELATIVE_START_TIME in the PARENT_BEGIN sub-block");
  // The card reader refuses a parent without a start; the windows need one.
  if (missing(p.STARTHRSPAR))
    DIAG_PRINT_ERROR("No start time for the parent simulation", who,
                     "  Give STARTING_DATE_TIME or RELATIVE_START_TIME in its PARENT_BEGIN sub-block");
  if (trim(p.WSEFILEPAR).empty())
    DIAG_PRINT_ERROR("No water-level solution of the parent simulation", who,
                     "  Give WSE_SOLUTION in its PARENT_BEGIN sub-block");
  if (p.USEVELPAR && trim(p.VELFILEPAR).empty())
    DIAG_PRINT_ERROR("No velocity solution of the parent simulation", who,
                     "  Give VEL_SOLUTION in its PARENT_BEGIN sub-block");
  // The solutions are read from the first step on: they must be there now.
  if (!file_exists(native_path(rtrim(p.WSEFILEPAR))))
    DIAG_PRINT_ERROR("Could not find parent water level solution file: ", rtrim(p.WSEFILEPAR), who);
  if (p.USEVELPAR && !file_exists(native_path(rtrim(p.VELFILEPAR))))
    DIAG_PRINT_ERROR("Could not find parent current velocity solution file: ", rtrim(p.VELFILEPAR), who);
  NEST_READ_PARENT_GRID(m, p, who);

  if (p.NCELLSPAR < 1) DIAG_PRINT_ERROR("Parent simulation without cells or nodes", who);

  p.ROTANGLEPAR = NEST_ROTATION_ANGLE(m.geo.GRIDANGLE, p.PARTYPE, p.ANGLEPAR);

  // Stored time levels, zeroed, and the buffers of one parent step.
  const int n = p.NCELLSPAR;
  p.NSTEPWSEPAR = 0;
  p.TIMEWSEHRSPAR.allocate(p.IORDERPAR + 1, 0.0f);
  p.WSEPAR.allocate(n, p.IORDERPAR + 1, 0.0f);
  p.BUFPAR.allocate(p.USEVELPAR ? 2 * n : n, 0.0f);
  if (p.USEVELPAR) {
    p.NSTEPVELPAR = 0;
    p.TIMEVELHRSPAR.allocate(p.IORDERVELPAR + 1, 0.0f);
    p.UPAR.allocate(n, p.IORDERVELPAR + 1, 0.0f);
    p.VPAR.allocate(n, p.IORDERVELPAR + 1, 0.0f);
    p.BUFVPAR.allocate(n, 0.0f);
  }
}

void BND_PARENT_RELEASE(PARSIM_RECORD& p) {
  if (p.PARTYPE == 1) {
    p.C2CPAR.deallocate();
    p.IDFPAR.deallocate();
    p.NCFPAR.deallocate();
    p.DXPAR.deallocate();
    p.DYPAR.deallocate();
    p.ACTIVEPAR.deallocate();
  } else {
    p.ELEM2NODE.deallocate();
  }
}
