// Placement of the material an operation dredged in one update.
//
// The volume goes to the placement areas whole (one area), area after area, each
// taking what it has room for (SEQUENTIAL), or by the areas' shares (PERCENT): area j
// is offered its share of the volume and a part of what earlier areas could not take,
// the part its share bears to the shares of the areas from j on, so that every
// remainder is offered on and what the last area leaves is the excess. Dredged volume =
// placed + excess.
//
// An area is filled UNIFORM (all its cells raised together by h = W / A over the plan
// area A of the cells still open; a cell with less room left than h is filled to its
// limit and drops out first, least room first) or from its CELL cursor, cell by cell up
// to each limit.
#include <algorithm>

#include "dredge/dredge.h"
#include "dredge/dredge_op.h"
#include "dredge/dredge_sort.h"
#include "model/model.h"
#include "sediment/sed_bed_level.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

void screen_line(const ListDirected& l) { diag_write_screen({l.str()}); }

// All cells raised together, the one with the least room left dropping out first;
// false, the bed untouched, when the area has no cell or no room, or when nothing is
// offered (an offer at or below 0, such as the rounding of what earlier areas left,
// would lower the bed).
bool place_uniform(Model& m, int nc, float offer) {
  DREDGE_DEF& d = m.dredge;
  const GEO_DEF& g = m.geo;
  const Array1<int>& cells = d.WORK_CELLS;
  Array1<double>& depth = d.WORK_DEPTH;
  Array1<float>&limit = d.WORK_LIMIT, &room = d.WORK_KEY;
  Array1<int>& order = d.WORK_POS;
  Array1<double>& open_area = d.WORK_AREA;

  // Room of each cell below its limit, least first; the plan area from each place of
  // that order on.
  float capacity = 0.0f;
  for (int i = 1; i <= nc; ++i) {
    room(i) = static_cast<float>(std::max(depth(i) - limit(i), 0.0));
    order(i) = i;
    capacity += DREDGE_PLAN_AREA(g, cells(i)) * room(i);
  }
  if (nc <= 0 || !(capacity > 0.0f) || !(offer > 0.0f)) return false;
  SORT2(room, order, nc);
  open_area(nc) = DREDGE_PLAN_AREA(g, cells(order(nc)));
  for (int r = nc - 1; r >= 1; --r) open_area(r) = open_area(r + 1) + DREDGE_PLAN_AREA(g, cells(order(r)));

  float w = std::min(offer, capacity);
  for (int r = 1; r <= nc; ++r) {
    const float h = w / static_cast<float>(open_area(r));
    if (room(r) >= h) {
      for (int q = r; q <= nc; ++q) depth(order(q)) -= h;
      break;
    }
    const int i = order(r);
    w -= DREDGE_PLAN_AREA(g, cells(i)) * room(r);
    depth(i) = std::min(depth(i), static_cast<double>(limit(i)));
  }
  return true;
}

// Cell by cell from the area's cursor, each up to its limit.
void place_by_cell(Model& m, int& cursor, int nc, float offer) {
  DREDGE_DEF& d = m.dredge;
  const GEO_DEF& g = m.geo;
  const Array1<int>& cells = d.WORK_CELLS;
  Array1<double>& depth = d.WORK_DEPTH;
  const Array1<float>& limit = d.WORK_LIMIT;
  float rest = offer;
  for (int i = cursor; i <= nc && rest > 0.0f; ++i) {
    if (!(depth(i) > limit(i))) continue;  // full: passed over
    const float a = DREDGE_PLAN_AREA(g, cells(i));
    const float v = static_cast<float>((depth(i) - limit(i)) * a);
    float t = 0.0f;
    if (v > rest) {
      // Part way: this cell is resumed at the next update.
      t = rest / a;
      rest = 0.0f;
      cursor = i;
    } else {
      t = v / a;
      rest -= v;
      cursor = i + 1;
    }
    depth(i) -= t;
  }
}

}  // namespace

void PLACE_IT(Model& m, int k, int j, float offer, float& placed, float& left) {
  DREDGE_DEF& d = m.dredge;
  DREDGE_OPERATION& op = d.DREDGE_OPERATIONS(k);
  GEO_DEF& g = m.geo;
  placed = 0.0f;
  left = 0.0f;
  d.BED_CHANGE.fill(0.0f);
  const int nc = op.NUMPLACEMENTAREACELLS(j);
  Array1<int>& cells = d.WORK_CELLS;
  Array1<double>&depth = d.WORK_DEPTH, &depth1 = d.WORK_DEPTH1;
  Array1<float>& limit = d.WORK_LIMIT;
  for (int i = 1; i <= nc; ++i) {
    cells(i) = op.PLACEMENTAREACELLS(j, i);
    depth(i) = -SED_BED_LEVEL(m, cells(i));
    depth1(i) = depth(i);
    limit(i) = op.PLACEMENT_LIMIT(j, i);
  }

  const int approach = op.PLACEMENT_APPROACH(j);
  if (approach == PLACEMENT_UNIFORM || approach == PLACEMENT_CELL) {
    if (approach == PLACEMENT_UNIFORM) {
      // No cells, no room in any or nothing offered: the whole offer comes back, the
      // layers untouched.
      if (!place_uniform(m, nc, offer)) {
        left = offer;
        return;
      }
    } else {
      place_by_cell(m, op.PLACEMENT_CELL_INC(j), nc, offer);
    }
    // The raised beds and the volume laid, measured from them; the beds carry a rise
    // below their single-precision resolution.
    for (int i = 1; i <= nc; ++i) {
      const int c = cells(i);
      const double raised = depth1(i) - depth(i);
      d.BED_CHANGE(i) = static_cast<float>(raised);
      SED_BED_ADD(m, c, raised);
      placed += static_cast<float>(raised) * DREDGE_PLAN_AREA(g, c);
    }
    left = offer - placed;
  } else {
    screen_line(ListDirected() << "Approach specified for dredge material placement is not recognized");
    screen_line(ListDirected() << "Approach specified is: " << approach);
  }

  if (d.DREDGE_BED_COMPOSITION) PLACE_BED_SORT(m, nc, cells);
}

void PLACEMENT_ALLOCATION(Model& m, int k) {
  DREDGE_DEF& d = m.dredge;
  DREDGE_OPERATION& op = d.DREDGE_OPERATIONS(k);
  const int n = op.NUM_PLACEMENT_AREAS;
  const float v = op.DREDGED_VOL;
  float placed = 0.0f, left = 0.0f;

  if (n == 0) {
    d.DREDGETS_VARS(k, 3) = v;
    if (op.DISTRIBUTION == DREDGE_DISTRIBUTION_SEQUENTIAL || op.DISTRIBUTION == DREDGE_DISTRIBUTION_PERCENT) {
      d.DREDGETS_VARS(k, 2) = 0.0f;
      op.TOTAL_EXCESS_VOL += v;
    }
    return;
  }
  if (n == 1) {
    // The one area is offered everything, whatever the distribution.
    PLACE_IT(m, k, 1, v, placed, left);
    d.DREDGETS_VARS(k, 2) = placed;
    d.DREDGETS_VARS(k, 3) = left;
    op.TOTAL_EXCESS_VOL += left;
    op.TOTAL_PLACED_VOL += placed;
    return;
  }
  if (op.DISTRIBUTION != DREDGE_DISTRIBUTION_SEQUENTIAL && op.DISTRIBUTION != DREDGE_DISTRIBUTION_PERCENT) return;

  auto record = [&](int j, float p) {
    d.DREDGETS_VARS(k, 2) += p;
    op.PLACED_VOL_BY_AREA(j) = p;
    op.TOTAL_PLACED_BY_AREA(j) += p;
    op.TOTAL_PLACED_VOL += p;
  };
  d.DREDGETS_VARS(k, 2) = 0.0f;
  float excess = 0.0f;
  if (op.DISTRIBUTION == DREDGE_DISTRIBUTION_SEQUENTIAL) {
    // Each area is offered what the earlier ones left.
    excess = v;
    for (int j = 1; j <= n; ++j) {
      PLACE_IT(m, k, j, excess, placed, left);
      record(j, placed);
      excess = left;
    }
  } else {
    // The shares were checked at set-up: given, not negative, their sum above 0.
    const Array1<float>& share = op.DREDGEPLACEMENTALLOCATION;
    float total = 0.0f;
    for (int j = 1; j <= n; ++j) total += share(j);
    float pool = 0.0f;  // what earlier areas left and later ones were not yet offered
    for (int j = 1; j <= n; ++j) {
      float later = 0.0f;
      for (int l = j; l <= n; ++l) later += share(l);
      const float part = later > 0.0f ? share(j) / later : 1.0f / static_cast<float>(n - j + 1);
      const float carried = j == n ? pool : pool * part;
      PLACE_IT(m, k, j, share(j) * v / total + carried, placed, left);
      record(j, placed);
      pool = pool - carried + left;
    }
    excess = pool;
  }
  d.DREDGETS_VARS(k, 3) = excess;
  op.TOTAL_EXCESS_VOL += excess;
}
