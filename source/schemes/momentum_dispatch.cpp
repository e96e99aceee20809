// Choice of the momentum advection correction of an outer iteration (see
// momentum_corrections.h): by the advection scheme index and the grid kind.
#include "model/model.h"
#include "schemes/momentum_corrections.h"

void MOMADV_DEFCOR(Model& m) {
  FLOW_DEF& f = m.flow;
  const int index = f.ADVECTION_SCHEME_CODE;
  const NvdFunction nvd = NVD_FUNCTION(index);
  if (MOMADV_REGULAR_GRID(m)) {
    // Regular grids: the upwind-type schemes need no correction.
    if (index == 5) {
      DEFCORHLPAVEC(m, f.U, f.V, f.SU, f.SV);
    } else if (nvd != nullptr) {
      DEFCORGAMMAVEC(m, nvd, f.U, f.V, f.SU, f.SV);
    }
    return;
  }
  // Grids with joint or polygon cells: every index but 0 carries at least the
  // skewness terms.
  if (index == 0) return;
  if (index == 5) {
    DEFCORHLPAGRADVEC(m, f.U, f.V, f.DUX, f.DUY, f.DVX, f.DVY, f.SU, f.SV);
  } else if (nvd != nullptr) {
    DEFCORGAMMAGRADVEC(m, nvd, f.U, f.V, f.DUX, f.DUY, f.DVX, f.DVY, f.SU, f.SV);
  } else {
    DEFCORPARAGRADVEC(m, f.DUX, f.DUY, f.DVX, f.DVY, f.SU, f.SV);
  }
}
