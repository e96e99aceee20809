// The boundary strings of a transported scalar (see scalar_strings.h).
#include "schemes/scalar_strings.h"

#include "utilities/fileparts.h"

// Sizes, fills and reports on a scalar's boundary string records. This sum over the ten string
// types sets the record count, and SCALAR_STRINGS_FROM_FLOW stops when its walk over the flow
// strings fills a different number.
int SCALAR_OPEN_STRINGS(const BND_DEF& b) {
  return b.NQSTR + b.NTHSTR + b.NHSTR + b.NMHSTR + b.NMHVSTR + b.NCSSTR + b.NNHSTR + b.NNHVSTR + b.NNTHSTR +
         b.NNTHVSTR;
}

void SCALAR_COPY_ENTRIES(int ncells, const Array1<int>& cells, const Array1<int>& faces, int& NCELLS,
                         Array1<int>& CELLS, Array1<int>& FACES) {
  // A negative count is stored as given, but the arrays become empty and the loop copies nothing.
  NCELLS = ncells;
  CELLS.allocate(std::max(ncells, 0));
  FACES.allocate(std::max(ncells, 0));
  for (int j = 1; j <= ncells; ++j) {
    CELLS(j) = cells(j);
    FACES(j) = faces(j);
  }
}

// Keeps no memory of earlier warnings; SCALAR_STRINGS_EVAL limits them through EXTRAPOLATED.
void SCALAR_WARN_OUTSIDE(const ScalarStringTexts& t, const std::string& label, float time, float first, float last) {
  DIAG_PRINT_WARNING(std::string("Time outside the ") + t.series.quantity + " series of a boundary string",
                     "  String: " + label,
                     "  Time: " + trim(fmt_f(time, 14, 4)) + " hrs, series " + trim(fmt_f(first, 14, 4)) + " to " +
                         trim(fmt_f(last, 14, 4)) + " hrs",
                     t.extension);
}
