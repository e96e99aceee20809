// Removal of ponded water.
//
// Water stays only where a chain of wet cells, stepping from cell to face neighbour,
// reaches an open boundary cell or a structure. The wet cells of the boundary strings
// (and the ghosts beyond their faces) and the structure cells seed a reach that spreads
// through wet active cells by alternating forward and backward sweeps, so a wet front
// crosses the whole grid in one sweep whatever the numbering; every wet cell the reach
// never touched is set dry. Dry cells never become wet here. The first ponds of a run
// are named once, with the water they hold.
#include <algorithm>
#include <string>
#include <vector>

#include "boundaries/bnd_lib.h"
#include "flow/flow_wetdry.h"
#include "model/model.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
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

  // Every wet cell the reach missed is a pond, marked -1 for the report of the ponds.
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nd))
  for (int i = 1; i <= nd; ++i)
    if (ipond(i) == 0 && f.IWET(i) == 1) {
      f.IWET(i) = 0;
      ipond(i) = -1;
    }
}

void FLOW_POND_NOTE(Model& m) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  if (f.POND_SAID || f.PONDING || !RUNS_IMPLICIT_STEP(m.tav) || f.IPOND.size() != g.NCELLSD) return;
  std::vector<int> cells;
  double water = 0.0;  // over the beds of the ponds (m3)
  for (int i = 1; i <= g.NCELLS; ++i) {
    if (f.IPOND(i) != -1) continue;
    cells.push_back(i);
    water += static_cast<double>(g.AREAP(i)) * std::max(0.0f, f.P(i) * f.GRAVINV - g.ZB(i));
  }
  if (cells.empty()) return;
  f.POND_SAID = true;
  int lo = BND_CELL_ID(m, cells.front()), hi = lo;
  for (int c : cells) {
    lo = std::min(lo, BND_CELL_ID(m, c));
    hi = std::max(hi, BND_CELL_ID(m, c));
  }
  const std::string lines[] = {
      "Water ponding is off: " + fmt_i0(static_cast<long long>(cells.size())) +
          " wet cells that no wet path joins to an open boundary or a structure are held dry",
      "  Cells (grid ids " + fmt_i0(lo) + " to " + fmt_i0(hi) + "):" + BND_CELL_ID_LIST(m, cells),
      "  They hold " + fmt_f_wide(water, 1, 1) +
          " m^3 of water, written dry and kept out of the flow until it reaches them",
      "  WATER_PONDING ON keeps them wet and in the flow"};
  if (f.PONDING_CARD)
    DIAG_PRINT_MESSAGE(lines[0], lines[1], lines[2], lines[3]);
  else
    DIAG_PRINT_WARNING(lines[0], lines[1], lines[2], lines[3]);
}
