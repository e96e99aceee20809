// Nested and tidal-database strings and parent simulations: their growers and the
// missing-dataset report.
#include "boundaries/nesting.h"

#include <string>

#include "utilities/diag_lib.h"

NH_STR_RECORD& NESTWSE_INIT(BND_DEF& b) { return bnd_grow(b.NNHSTR, b.NH_STR); }
NHV_STR_RECORD& NESTWSEVEL_INIT(BND_DEF& b) { return bnd_grow(b.NNHVSTR, b.NHV_STR); }
NTH_STR_RECORD& TIDALWSE_INIT(BND_DEF& b) { return bnd_grow(b.NNTHSTR, b.NTH_STR); }
NTHV_STR_RECORD& TIDALWSEVEL_INIT(BND_DEF& b) { return bnd_grow(b.NNTHVSTR, b.NTHV_STR); }
PARSIM_RECORD& PARSIM_INIT(BND_DEF& b) { return bnd_grow(b.NPARSIM, b.PARSIM); }

void ERROR_INVALID_DATASET(std::string_view file, std::string_view path, std::string_view name) {
  DIAG_PRINT_ERROR("Dataset not found: ", std::string(name), "   File: ", std::string(file), " Path: ",
                   std::string(path));
}
