// Choice of the explicit driver by grid type.
#include "explicit/tav_flow_exp.h"

#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

void TAV_FLOW_EXP_GRIDTYPE(Model& m) {
  const int igridtype = m.geo.IGRIDTYPE;
  diag_write_screen({(ListDirected() << "igridtype = " << igridtype).str()});
  if (igridtype < 0) return;
  if (igridtype > GRID_TELESCOPING)
    DIAG_PRINT_ERROR("Grid Type not supported by the explicit solver", "Program terminated");
  diag_write_screen({igridtype == GRID_CARTESIAN ? "      using explicit cartesian grid solver"
                                                 : "      using explicit telescoping grid solver"});
  // The explicit drivers of the Cartesian and telescoping grids are not part of the
  // model yet; a run that asks for them stops rather than pretend to have run.
  DIAG_PRINT_ERROR("The explicit solver is not available in this version of TAV",
                   "  Use SOLUTION_SCHEME IMPLICIT");
}
