// Nesting set-up shared by the boundary set-up and the one-call library routines: the
// projection of the parent points, the angle of the parent's currents and the stencils
// from the parent's points to a list of points in the grid's projection.
#include <cmath>
#include <string>
#include <utility>

#include "boundaries/nest_lib.h"
#include "geospatial/grid14.h"
#include "input/card_stream.h"
#include "input/read_adcirc.h"
#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"

namespace {

// Taper distance of points outside the parent, m.
constexpr float NEST_DMAX = 1.0e6f;
constexpr float DEG2RAD = 0.017453292f;

// The first two characters of a file's extension.
std::string kind_of(const std::string& file) { return FILEEXT(rtrim(file)).substr(0, 2); }

// An ADCIRC output that must exist: its header and node count checked.
void check_adcirc_output(const std::string& file, int kind, int nn) {
  ADCIRC_OUTPUT f;
  int np = 0;
  OPEN_ADCIRC_OUTPUT(file, kind, f, np);
  if (np != nn) NEST_NODE_COUNT_ERROR(file, np, nn);
}

}  // namespace

void NEST_ADCIRC_PROJECTION_DEFAULT(PROJECTION& PROJPAR) {
  if (PROJPAR.HORIZ_GIVEN) return;
  if (PROJPAR.HORIZ_DATUM != PROJ_LOCAL_DATUM && PROJPAR.HORIZ_COORD_SYSTEM != PROJ_LOCAL_SYSTEM) return;
  DIAG_PRINT_WARNING("No horizontal projection defined for ADCIRC grid", "   Assuming Geographic, NAD83, Degrees");
  PROJ_GEOGRAPHIC_NAD83(PROJPAR);
}

void NEST_NODE_COUNT_ERROR(const std::string& file, int np, int nn) {
  DIAG_PRINT_ERROR("ADCIRC output does not belong to the parent mesh: ", rtrim(file),
                   "  Nodes in the output: " + std::to_string(np), "  Nodes of the mesh:   " + std::to_string(nn));
}

float NEST_ROTATION_ANGLE(float GRIDANGLE, int PARTYPE, float ANGLEPAR) {
  const float a = PARTYPE == 1 ? GRIDANGLE - ANGLEPAR : GRIDANGLE;
  return std::fmod(a, 360.0f);
}

void NEST_READ_PARENT_GRID(Model& m, PARSIM_RECORD& p, const std::string& who) {
  if (p.PARTYPE == 2) {
    p.NMAXFACEPAR = 3;
    READ_GRID14(p.GRDFILEPAR, p.NELEMPAR, p.NCELLSPAR, p.XPAR, p.YPAR, p.ZPAR, p.ELEM2NODE);
    p.ZPAR.deallocate();
    NEST_ADCIRC_PROJECTION_DEFAULT(p.PROJPAR);
  } else {
    PARENT_CELLS c;
    // The parent's run reads a GRID_FILE with the extension ".tel" as its telescoping
    // grid, and so does the nesting; its ".cart" or ".2dm" grids are not read here.
    const std::string ext = lower(FILEEXT(rtrim(p.GRDFILEPAR)));
    if (ext.compare(0, 3, "tel") == 0) p.TELPAR = true;
    if (!p.TELPAR && ext.compare(0, 2, "h5") != 0)
      DIAG_PRINT_ERROR("Parent grid file is neither a PRYL nor a telescoping grid: ", rtrim(p.GRDFILEPAR), who,
                       "  A parent of this model is read from its PRYL grid file (.h5) or its telescoping",
                       "  grid file (.tel), named by GRID_FILE or TELESCOPING in its card file");
    if (p.TELPAR) {
      p.NMAXFACEPAR = 6;
      READ_PARENT_GRID_TEL(p.GRDFILEPAR, c);
    } else {
      p.NMAXFACEPAR = 4;
      READ_PARENT_GRID_PRYL(p.GRDFILEPAR, p.TYPESPATHPAR, c);
    }
    PARENT_CELLS_TO_RECORD(std::move(c), p);
    // The cell centres are in the parent grid's own axes, placed by its origin and
    // angle in its own projection. They stay as they are: the stencils take the points
    // into the parent's projection and then into its axes. Records that no conversion
    // joins stop the run here.
    PROJ_HORIZ_CONV(m, m.geo.GRIDPROJ, p.PROJPAR, 0, static_cast<double*>(nullptr), static_cast<double*>(nullptr));
    return;
  }
  if (p.NCELLSPAR > 0) PROJ_HORIZ_CONV(m, p.PROJPAR, m.geo.GRIDPROJ, p.NCELLSPAR, &p.XPAR(1), &p.YPAR(1));
}

void NEST_STENCILS(Model& m, const PARSIM_RECORD& p, int NPTS, const Array1<float>& XPTS, const Array1<float>& YPTS,
                   int& NINTP, Array2<int>& INTP, Array2<float>& CNTP) {
  if (p.PARTYPE == 2) {
    NINTP = 3;
    INTERP_COEF_TRI2PTS(p.NELEMPAR, p.NCELLSPAR, p.XPAR, p.YPAR, p.ELEM2NODE, NPTS, XPTS, YPTS, NEST_DMAX, INTP,
                        CNTP);
    return;
  }
  // The builder takes the first N1 cells as the sources. The parent's solutions hold
  // every cell of its grid (-999 where inactive), so the sources are the active cells
  // when they come first, and every cell otherwise: an inactive cell then gives no
  // value and drops out of the weights.
  NINTP = 4;
  // The points in the parent's projection (a copy when the records differ).
  Array1<float> xp = XPTS, yp = YPTS;
  if (NPTS > 0) PROJ_HORIZ_CONV(m, m.geo.GRIDPROJ, p.PROJPAR, NPTS, &xp(1), &yp(1));
  bool leading = true;
  for (int k = 1; k <= p.NCELLSPAR && leading; ++k) leading = (p.ACTIVEPAR(k) == 1) == (k <= p.NACTIVEPAR);
  const int n1 = leading ? p.NACTIVEPAR : p.NCELLSPAR;
  INTERP_COEF_TEL2PTS(n1, p.NCELLSPAR, p.NMAXFACEPAR, p.XORIGINPAR, p.YORIGINPAR, p.ANGLEPAR, p.XPAR, p.YPAR, p.DXPAR,
                      p.DYPAR, p.C2CPAR, p.IDFPAR, p.NCFPAR, NPTS, xp, yp, NEST_DMAX, INTP, CNTP);
}

void NESTPARENTADCIRC_INIT(Model& m, const std::string& GRDFILE, int& NN, PROJECTION& PROJPAR, int NPTS,
                           const Array1<float>& XPTS, const Array1<float>& YPTS, int& NINTP, Array2<int>& INTP,
                           Array2<float>& CNTP, const std::string& WSEFILE, std::string& WSEPATH,
                           const std::string* VELFILE, std::string* VELPATH, float* ANGLE) {
  PARSIM_RECORD p;
  p.PARTYPE = 2;
  p.GRDFILEPAR = GRDFILE;
  p.PROJPAR = PROJPAR;
  NEST_READ_PARENT_GRID(m, p, "  ADCIRC grid: " + rtrim(GRDFILE));
  PROJPAR = p.PROJPAR;
  NN = p.NCELLSPAR;
  NEST_STENCILS(m, p, NPTS, XPTS, YPTS, NINTP, INTP, CNTP);

  // Water-level solution: an ADCIRC output of the mesh, or a PRYL file.
  if (!file_exists(native_path(rtrim(WSEFILE))))
    DIAG_PRINT_ERROR("Could not find parent water level solution file: ", rtrim(WSEFILE));
  if (kind_of(WSEFILE) == "63") {
    WSEPATH.clear();
    check_adcirc_output(WSEFILE, 63, NN);
  } else if (kind_of(WSEFILE) == "h5" && trim(WSEPATH).empty()) {
    WSEPATH = "Datasets/Water Surface Elevation (63)";
    DIAG_PRINT_WARNING("Path not specified for water surface elevation in PRYL file", "  Setting path to default: ",
                       WSEPATH);
  }
  if (!VELFILE) return;
  if (!file_exists(native_path(rtrim(*VELFILE))))
    DIAG_PRINT_ERROR("Could not find parent current velocity solution file: ", rtrim(*VELFILE));
  if (kind_of(*VELFILE) == "64") {
    if (VELPATH) VELPATH->clear();
    check_adcirc_output(*VELFILE, 64, NN);
  } else if (kind_of(*VELFILE) == "h5" && VELPATH && trim(*VELPATH).empty()) {
    *VELPATH = "Datasets/Depth-averaged Velocity (64)";
    DIAG_PRINT_WARNING("Path not specified for depth-averaged current velocity in PRYL file",
                       "  Setting path to default: ", *VELPATH);
  }
  if (ANGLE) *ANGLE = NEST_ROTATION_ANGLE(m.geo.GRIDANGLE, 2, 0.0f) * DEG2RAD;
}

void NESTPARENTTAV_INIT(Model& m, const std::string& CTLFILEPAR, double& STARTDAY, std::string& GRDFILEPAR,
                        int& NCELLSPAR, PROJECTION& PROJPAR, int NPTS, const Array1<float>& XPTS,
                        const Array1<float>& YPTS, int& NINTP, Array2<int>& INTP, Array2<float>& CNTP,
                        std::string& WSEFILEPAR, std::string& WSEPATHPAR, std::string* VELFILEPAR,
                        std::string* VELPATHPAR, float* ANGLE) {
  PARSIM_RECORD p;
  p.PARTYPE = 1;
  const bool vel = VELFILEPAR && VELPATHPAR;
  READ_PARENT_TAVCARDS(m, CTLFILEPAR, STARTDAY, GRDFILEPAR, PROJPAR, p.TYPESPATHPAR, p.XORIGINPAR, p.YORIGINPAR,
                       p.ANGLEPAR, p.TELPAR, WSEFILEPAR, WSEPATHPAR, vel ? VELFILEPAR : nullptr,
                       vel ? VELPATHPAR : nullptr);
  if (ANGLE) *ANGLE = NEST_ROTATION_ANGLE(m.geo.GRIDANGLE, 1, p.ANGLEPAR) * DEG2RAD;
  p.GRDFILEPAR = GRDFILEPAR;
  p.PROJPAR = PROJPAR;
  NEST_READ_PARENT_GRID(m, p, "  Parent card file: " + rtrim(CTLFILEPAR));
  NCELLSPAR = p.NCELLSPAR;
  NEST_STENCILS(m, p, NPTS, XPTS, YPTS, NINTP, INTP, CNTP);
}
