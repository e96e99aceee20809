// Removal of ponded water.
//
// Water stays only where a chain of wet cells, stepping from cell to face neighbour,
// reaches an open boundary cell or a structure. The wet cells of the boundary strings
// (and the ghosts beyond their faces) and the structure cells seed a reach that spreads
// through wet active cells by alternating forward and backward sweeps, so a wet front
// crosses the whole grid in one sweep whatever the numbering; every wet cell the reach
// never touched is set dry. Dry cells never become wet here.
#include <algorithm>

#include "flow/flow_wetdry.h"
#include "model/model.h"
#include "structures/structures.h"
#include "utilities/omp_team.h"

namespace {

// Spreads the reach from active cell i to its face neighbours and returns the number
// of wet cells it reached for the first time.
int spread_from(Model& m, int i) {
  const GEO_DEF& g = m.geo;
  const Array1<int>& iwet = m.flow.IWET;
  Array1<int>& ipond = m.flow.IPOND;
  int reached = 0;
  for (int k = 1; k <= g.NCFACE(i); ++k) {
    const int j = g.CELL2CELL(k, i);
    if (j < 1) continue;
    reached += std::max(0, iwet(j) - ipond(j));
    ipond(j) = iwet(j);
  }
  return reached;
}

}  // namespace

void FLOW_POND(Model& m) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const int nd = g.NCELLSD, nc = g.NCELLS;
  if (f.IPOND.size() != nd) f.IPOND.allocate(nd, 0);
  Array1<int>& ipond = f.IPOND;

  // Nothing reached yet.
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nd))
  for (int i = 1; i <= nd; ++i) ipond(i) = 0;

  // Seeds: the cells of every open boundary string and the ghosts beyond their faces,
  // each holding its own flag (a dry seed reaches nothing), then the structures.
  for (int s = 1; s <= m.bnd.NBNDSTR; ++s) {
    const BND_STR_RECORD& b = m.bnd.BND_STR(s);
    for (int n = 1; n <= b.NCELLS; ++n) {
      const int c = b.CELLS(n), ghost = g.CELL2CELL(b.FACES(n), c);
      ipond(c) = f.IWET(c);
      if (ghost >= 1) ipond(ghost) = f.IWET(ghost);
    }
  }
  STRUCT_POND(m, f.IWET, ipond);

  // Spreading from reached wet active cells; ghosts are reached but never spread.
  int reached = 0;
  do {
    reached = 0;
    for (int i = 1; i <= nc; ++i)
      if (ipond(i) == 1) reached += spread_from(m, i);
    for (int i = nc; i >= 1; --i)
      if (ipond(i) == 1) reached += spread_from(m, i);
  } while (reached > 0);

  // Every wet cell the reach missed is a pond.
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nd))
  for (int i = 1; i <= nd; ++i)
    if (ipond(i) == 0 && f.IWET(i) == 1) f.IWET(i) = 0;
}
