// The grid-type rule after the card pass and the choice of the grid reader.
#include "geospatial/geo_text.h"
#include "geospatial/geospatial.h"
#include "geospatial/mesh_2dm.h"
#include "model/model.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

void GEO_SET_GRIDTYPE(Model& m) {
  GEO_DEF& g = m.geo;
  // An existing telescoping file makes the grid telescoping, except a file of the
  // case's default name that merely lies beside the cards while GRID_FILE names
  // another grid: that one is reported and left alone.
  if (g.TELFILE.empty() || !file_exists(g.TELFILE)) return;
  const std::string stem = m.tav.FLOWPATH + m.tav.CASENAME;
  const bool other_grid_named = g.GRDFILE != stem + "_grid.h5" && lower_ext(g.GRDFILE).compare(0, 3, "tel") != 0;
  if (g.TELFILE == stem + ".tel" && other_grid_named) {
    DIAG_PRINT_WARNING("Telescoping grid file found beside the card file: ", "  " + g.TELFILE,
                       "  It is not used: GRID_FILE names the grid " + g.GRDFILE);
    return;
  }
  g.IGRIDTYPE = GRID_TELESCOPING;
}

void GEO_READ_GRID(Model& m) {
  GEO_DEF& g = m.geo;
  diag_write_screen({(ListDirected() << "Reading Grid").str()});
  switch (g.IGRIDTYPE) {
    case GRID_CARTESIAN: {
      const std::string ext = lower_ext(g.GRDFILE);
      if (ext.compare(0, 2, "h5") == 0) {
        READ_GRID_PRYL(m);
      } else if (ext.compare(0, 4, "cart") == 0) {
        READ_GRID_CART(m);
      } else {
        DIAG_PRINT_ERROR("Unknown grid file type: ", "  " + g.GRDFILE,
                         "  Cartesian grids are read from .h5 or .cart files");
      }
      break;
    }
    case GRID_TELESCOPING:
      // A GRID_FILE naming the telescoping file stands in for a missing TELFILE.
      if (!file_exists(g.TELFILE) && lower_ext(g.GRDFILE).compare(0, 3, "tel") == 0) g.TELFILE = g.GRDFILE;
      READ_TEL(m);
      break;
    case GRID_MESH:
      READ_2DM(m);
      break;
    default:
      DIAG_PRINT_ERROR("Unsupported Input Grid Type", "  Grid type " + fmt_i0(g.IGRIDTYPE) + " of " + g.GRDFILE);
  }
}

