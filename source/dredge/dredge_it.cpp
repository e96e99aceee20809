// Dredging of an operation's source area in one update.
//
// The update may remove V = min(rate x timer, V_avail), V_avail the volume above the
// dredge depths (from the cursor on for CELL). SHALLOW sorts the cells by depth
// (double-precision depths) and lowers the k shallowest to the one level L at which
//   sum_{i<=k} a_i (L - D_i) = V,
// k the first cell whose step to the next depth would yield more than V. The dredge
// depths bound only V: with differing dredge depths a levelled cell can end below its
// own. CELL lowers the cells in list order from the cursor, each down to its dredge
// depth, the last one part way; the cursor is kept for the next update, and the end of
// the list switches the operation off.
#include <algorithm>
#include <cmath>

#include "dredge/dredge.h"
#include "dredge/dredge_op.h"
#include "dredge/dredge_sort.h"
#include "model/model.h"
#include "sediment/sed_bed_level.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

void screen_line(const ListDirected& l) { diag_write_screen({l.str()}); }

// The k shallowest cells to a common level that yields `target`.
void level_shallowest(Model& m, int n, float target) {
  DREDGE_DEF& d = m.dredge;
  GEO_DEF& g = m.geo;
  Array1<int>& cells = d.WORK_CELLS;
  Array1<double>&bed = d.WORK_BED, &bed1 = d.WORK_BED1, &del = d.WORK_DEL;
  SORT2DP(bed, cells, n);
  for (int i = 1; i <= n; ++i) bed1(i) = bed(i);
  if (n == 0) return;
  for (int i = 1; i < n; ++i) del(i) = bed(i + 1) - bed(i);
  del(n) = 0.0;

  // Volume above each next depth: the walk stops at the first cell beyond the target.
  float area = 0.0f, vol = 0.0f, before = 0.0f;
  int k = n;
  for (int j = 1; j <= n; ++j) {
    area += DREDGE_PLAN_AREA(g, cells(j));
    before = vol;
    vol += static_cast<float>(static_cast<double>(area) * del(j));
    if (vol > target) {
      k = j;
      break;
    }
  }
  const float level = static_cast<float>(bed(k) + static_cast<double>((target - before) / area));
  for (int i = 1; i <= k; ++i) {
    const float t = static_cast<float>(static_cast<double>(level) - bed(i));
    d.BED_CHANGE(i) = t;
    bed(i) += t;
    SED_BED_ADD(m, cells(i), -static_cast<double>(t));
  }
}

// Cell by cell from the cursor, each to its own dredge depth.
void dredge_by_cell(Model& m, DREDGE_OPERATION& op, int n, float target) {
  DREDGE_DEF& d = m.dredge;
  GEO_DEF& g = m.geo;
  const Array1<int>& cells = d.WORK_CELLS;
  Array1<double>&bed = d.WORK_BED, &bed1 = d.WORK_BED1;
  for (int i = 1; i <= n; ++i) bed1(i) = bed(i);
  const int p = op.DREDGE_CELL_INC;
  int cursor = p;
  float rest = target;
  for (int i = p; i <= n && rest > 0.0f; ++i) {
    const double depth = op.DREDGE_DEPTH(i);
    if (!(depth > bed(i))) continue;  // already at its dredge depth: passed over
    const float a = DREDGE_PLAN_AREA(g, cells(i));
    const float room = static_cast<float>(depth - bed(i));
    const float v = a * room;
    float t = room;
    if (v > rest) {
      // Part way: this cell is resumed at the next update.
      t = rest / a;
      rest = 0.0f;
      cursor = i;
    } else {
      rest -= v;
      cursor = i + 1;
    }
    d.BED_CHANGE(i) = t;
    SED_BED_ADD(m, cells(i), -static_cast<double>(t));
    bed(i) += t;
  }
  op.DREDGE_CELL_INC = cursor;
  // The end of the list: the operation stops and its next start is the first cell.
  if (cursor > n || (cursor == n && bed(n) >= static_cast<double>(op.DREDGE_DEPTH(n)))) {
    op.OPERATION_ACTIVE = false;
    op.DREDGE_CELL_INC = 1;
  }
}

}  // namespace

void DREDGE_IT(Model& m, int k) {
  DREDGE_DEF& d = m.dredge;
  DREDGE_OPERATION& op = d.DREDGE_OPERATIONS(k);
  const GEO_DEF& g = m.geo;
  const int n = op.NUMDREDGEAREACELLS;
  Array1<int>& cells = d.WORK_CELLS;
  Array1<double>&bed = d.WORK_BED, &bed1 = d.WORK_BED1;
  for (int i = 1; i <= n; ++i) {
    cells(i) = op.DREDGEAREACELLS(i);
    bed(i) = -SED_BED_LEVEL(m, cells(i));
    d.BED_CHANGE(i) = 0.0f;
  }

  if (op.START_METHOD == DREDGE_START_SHALLOW || op.START_METHOD == DREDGE_START_CELL) {
    // What lies above the dredge depths, and what the update takes of it.
    const int first = op.START_METHOD == DREDGE_START_CELL ? op.DREDGE_CELL_INC : 1;
    float avail = 0.0f;
    for (int i = first; i <= n; ++i) {
      const float above = static_cast<float>(static_cast<double>(op.DREDGE_DEPTH(i)) - bed(i));
      avail += DREDGE_PLAN_AREA(g, cells(i)) * (above > 0.0f ? above : 0.0f);
    }
    d.DREDGETS_VARS(k, 7) = avail;
    const float target = std::min(static_cast<float>(d.DREDGE_TIMER) * op.DREDGE_RATE, avail);

    if (op.START_METHOD == DREDGE_START_SHALLOW) level_shallowest(m, n, target);
    else dredge_by_cell(m, op, n, target);

    // The volume of the update from the lowered depths.
    double vol = 0.0;
    for (int i = 1; i <= n; ++i) vol += (bed(i) - bed1(i)) * static_cast<double>(DREDGE_PLAN_AREA(g, cells(i)));
    const float v = static_cast<float>(vol);
    d.DREDGETS_VARS(k, 1) = v;
    op.DREDGED_VOL = v;
    op.TOTAL_DREDGE_VOL += v;
  } else {
    screen_line(ListDirected() << "Approach specified for dredging source area is not recognized");
    screen_line(ListDirected() << "Approach specified is: " << op.START_METHOD);
  }

  if (d.DREDGE_BED_COMPOSITION) DREDGE_BED_SORT(m, n, cells);
}
