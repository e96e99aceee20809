// The closed boundary: every face between an active cell and a ghost cell that no open
// boundary string claims, by ascending cell and face number.
#include "boundaries/boundaries.h"

#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

void BND_WALL_FACES(Model& m) {
  const GEO_DEF& g = m.geo;
  BND_DEF& b = m.bnd;

  // Ghost cells beyond the faces of the open strings are claimed; every string face
  // must have a neighbour.
  Array1<int> unclaimed(g.NCELLSD, 1);
  for (int s = 1; s <= b.NBNDSTR; ++s) {
    const BND_STR_RECORD& str = b.BND_STR(s);
    for (int j = 1; j <= str.NCELLS; ++j) {
      const int c = str.CELLS(j), ghost = g.CELL2CELL(str.FACES(j), c);
      if (ghost == 0) {
        const int id = g.MAPID.allocated() && c <= g.MAPID.size() ? g.MAPID(c) : c;
        DIAG_PRINT_ERROR(" Problem at boundary cell: " + fmt_i0(id));
      }
      unclaimed(ghost) = 0;
    }
  }

  auto is_wall = [&](int k, int c) {
    const int ghost = g.CELL2CELL(k, c);
    return ghost > g.NCELLS && unclaimed(ghost) == 1;
  };
  int n = 0;
  for (int c = 1; c <= g.NCELLS; ++c)
    for (int k = 1; k <= g.NCFACE(c); ++k) n += is_wall(k, c) ? 1 : 0;
  BND_STR_RECORD& w = b.WALL_STR;
  w.NCELLS = n;
  w.CELLS.allocate(n, 0);
  w.FACES.allocate(n, 0);
  n = 0;
  for (int c = 1; c <= g.NCELLS; ++c)
    for (int k = 1; k <= g.NCFACE(c); ++k)
      if (is_wall(k, c)) {
        ++n;
        w.CELLS(n) = c;
        w.FACES(n) = k;
      }
}
