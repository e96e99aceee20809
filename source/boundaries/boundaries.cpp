// Open boundaries: defaults, the growers of string types 1 to 6, the (still empty)
// card reader, set-up and summary.
#include "boundaries/boundaries.h"

#include "main/model.h"

Q_STR_RECORD& FLUX_ALLOC(BND_DEF& b) { return bnd_grow(b.NQSTR, b.Q_STR); }
TH_STR_RECORD& TIDAL_ALLOC(BND_DEF& b) { return bnd_grow(b.NTHSTR, b.TH_STR); }
H_STR_RECORD& SINGLEWSE_ALLOC(BND_DEF& b) { return bnd_grow(b.NHSTR, b.H_STR); }
MH_STR_RECORD& MULTIWSE_ALLOC(BND_DEF& b) { return bnd_grow(b.NMHSTR, b.MH_STR); }
MHV_STR_RECORD& MULTIWSEVEL_ALLOC(BND_DEF& b) { return bnd_grow(b.NMHVSTR, b.MHV_STR); }
CS_STR_RECORD& XSHORE_ALLOC(BND_DEF& b) { return bnd_grow(b.NCSSTR, b.CS_STR); }

void BND_DEFAULT(Model& m) { m.bnd = BND_DEF{}; }

bool BND_CARDS(Model&, CardStream&) { return false; }

void BND_INIT(Model& m) { BND_WALL_FACES(m); }

void BND_PRINT(Model&) {}
