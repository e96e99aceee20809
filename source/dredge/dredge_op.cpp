// The clock and the decisions of dredging: the timer of the time loop, the update over
// the operations with their triggers, the hard bottom that follows the dredged bed and
// the line of each operation's time series.
//
// An operation that has started goes on dredging at every update while some source cell
// lies above its dredge depth (strictly: ZB > -depth), whatever its trigger says, unless
// a time-period trigger's period has ended; once its source is dredged out the trigger
// is tested again. The DEPTH and PERCENT triggers compare the bed with the trigger
// depth, the VOLUME trigger the volume above the dredge depths with its volume.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "dredge/dredge.h"
#include "dredge/dredge_op.h"
#include "geospatial/bathy_update.h"
#include "hot_start/hot_start.h"
#include "model/model.h"
#include "output/out_text.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

void screen_line(const ListDirected& l) { diag_write_screen({l.str()}); }

// A source cell whose bed lies above its dredge depth keeps a started operation going.
bool material_left(const Model& m, const DREDGE_OPERATION& op) {
  bool left = false;
  for (int i = 1; i <= op.NUMDREDGEAREACELLS; ++i)
    if (m.geo.ZB(op.DREDGEAREACELLS(i)) > -op.DREDGE_DEPTH(i)) left = true;
  return left;
}

// The depth of every source and placement cell follows its new bed under the level it
// keeps, as the rescaling of the suspended sediment makes every depth do when sediment
// is transported: the next step, and the storage of its water balance, start from the
// depth of the dredged or raised bed, not from the depth of the bed before the update.
void depths_follow_bed(Model& m) {
  const DREDGE_DEF& d = m.dredge;
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  auto follow = [&](int c) { f.H(c) = std::max(f.P(c) * f.GRAVINV - g.ZB(c), f.HMIN); };
  for (int k = 1; k <= d.NDREDGE_OPERATIONS; ++k) {
    const DREDGE_OPERATION& op = d.DREDGE_OPERATIONS(k);
    for (int i = 1; i <= op.NUMDREDGEAREACELLS; ++i) follow(op.DREDGEAREACELLS(i));
    for (int j = 1; j <= op.NUM_PLACEMENT_AREAS; ++j)
      for (int p = 1; p <= op.NUMPLACEMENTAREACELLS(j); ++p) follow(op.PLACEMENTAREACELLS(j, p));
  }
}

// A volume or time of the time series: 0.dddddddE+dd in 15 columns.
std::string ts_field(float v) { return fmt_e(v, 15, 7); }

}  // namespace

float DREDGE_SOURCE_VOLUME(const Model& m, int k) {
  const DREDGE_OPERATION& op = m.dredge.DREDGE_OPERATIONS(k);
  const GEO_DEF& g = m.geo;
  float v = 0.0f;
  for (int i = 1; i <= op.NUMDREDGEAREACELLS; ++i) {
    const int c = op.DREDGEAREACELLS(i);
    v += DREDGE_PLAN_AREA(g, c) * std::max(op.DREDGE_DEPTH(i) + g.ZB(c), 0.0f);
  }
  return v;
}

void DREDGE_EVAL(Model& m) {
  DREDGE_DEF& d = m.dredge;
  d.DREDGE_TIMER += m.time.STEP_DT;
  if (d.DREDGE_TIMER < DREDGE_UPDATE_DUE(d)) return;
  // The dredging works with the whole time since the last update, so the timer is
  // reset only afterwards; time beyond the interval is not carried over.
  DREDGE_OP(m);
  d.DREDGE_TIMER = 0.0;
  // The flow's faces see the dredged and raised beds from the next step on, and so do
  // the depths (with sediment transport its rescaling of the concentrations follows).
  GEO_BED_FACES_UPDATE(m);
  if (!m.sed.CALC_SEDIMENT_TRANSPORT) depths_follow_bed(m);
}

void DREDGE_OP(Model& m) {
  DREDGE_DEF& d = m.dredge;
  for (int k = 1; k <= d.NDREDGE_OPERATIONS; ++k) {
    DREDGE_OPERATION& op = d.DREDGE_OPERATIONS(k);

    // The source area as the update finds it.
    const float v = DREDGE_SOURCE_VOLUME(m, k);
    d.DREDGETS_VARS(k, 8) = v;
    d.DREDGETS_VARS(k, 7) = v;

    // A started operation goes on while material is left; otherwise its trigger decides.
    if (op.OPERATION_ACTIVE) op.OPERATION_ACTIVE = material_left(m, op);
    if (!op.OPERATION_ACTIVE) TRIGGER_IT(m, k);
    if (op.OPERATION_ACTIVE && op.TRIGGER_METHOD == DREDGE_TRIGGER_TIME) CANCEL_IT(m, k);
    if (op.OPERATION_ACTIVE) {
      DREDGE_IT(m, k);
      // Placement also follows the update in which the CELL method finished its list.
      PLACEMENT_ALLOCATION(m, k);
    }

    d.DREDGETS_VARS(k, 6) = op.TOTAL_EXCESS_VOL;
    d.DREDGETS_VARS(k, 4) = op.TOTAL_DREDGE_VOL;
    d.DREDGETS_VARS(k, 5) = op.TOTAL_PLACED_VOL;
    WRITEDREDGETS(m, k);
    DREDGE_HARDBOTTOM(m);
  }
}

void TRIGGER_IT(Model& m, int k) {
  DREDGE_OPERATION& op = m.dredge.DREDGE_OPERATIONS(k);
  const GEO_DEF& g = m.geo;
  const int n = op.NUMDREDGEAREACELLS;
  switch (op.TRIGGER_METHOD) {
    case DREDGE_TRIGGER_DEPTH:
      for (int i = 1; i <= n; ++i)
        if (g.ZB(op.DREDGEAREACELLS(i)) > -op.TRIGGER_DEPTH) op.OPERATION_ACTIVE = true;
      break;
    case DREDGE_TRIGGER_VOLUME:
      if (DREDGE_SOURCE_VOLUME(m, k) >= op.TRIGGER_VOLUME) op.OPERATION_ACTIVE = true;
      break;
    case DREDGE_TRIGGER_PERCENT: {
      // Share of the source's plan area above the trigger depth.
      float all = 0.0f, above = 0.0f;
      for (int i = 1; i <= n; ++i) {
        const int c = op.DREDGEAREACELLS(i);
        const float a = DREDGE_PLAN_AREA(g, c);
        all += a;
        if (g.ZB(c) > -op.TRIGGER_DEPTH) above += a;
      }
      if (100.0f * above / (all + 1.0e-20f) >= op.TRIGGER_PERCENT) op.OPERATION_ACTIVE = true;
      break;
    }
    case DREDGE_TRIGGER_TIME: {
      // A period holds its start time but not its finish time.
      const float t = m.time.SIM_TIME_HOURS;
      op.OPERATION_ACTIVE = false;
      for (int j = 1; j <= op.NUM_TRIGGER_PERIODS; ++j)
        if (t >= op.TRIGGER_START(j) && op.TRIGGER_FINISH(j) > t) op.OPERATION_ACTIVE = true;
      break;
    }
    default:
      screen_line(ListDirected() << "Approach specified for triggering dredging is not recognized");
      screen_line(ListDirected() << "Approach specified is: " << op.TRIGGER_METHOD);
      break;
  }
}

void CANCEL_IT(Model& m, int k) {
  DREDGE_OPERATION& op = m.dredge.DREDGE_OPERATIONS(k);
  const float t = m.time.SIM_TIME_HOURS;
  const int n = op.NUM_TRIGGER_PERIODS;
  // In the gap after period j, or after the last period.
  for (int j = 1; j <= n - 1; ++j)
    if (t >= op.TRIGGER_FINISH(j) && op.TRIGGER_START(j + 1) > t) op.OPERATION_ACTIVE = false;
  if (n >= 1 && t >= op.TRIGGER_FINISH(n)) op.OPERATION_ACTIVE = false;
}

void DREDGE_HARDBOTTOM(Model& m) {
  SED_DEF& s = m.sed;
  const GEO_DEF& g = m.geo;
  // Without sediment transport there is no hard bottom.
  if (!s.HARDZB.allocated()) return;
  // The hard-bottom list keeps elevations, as the hard-bottom reader stores them.
  for (int k = 1; k <= s.NHARD; ++k) s.HARDBED(k) = std::min(s.HARDBED(k), g.ZB(s.IDHARD(k)));
  // The sediment step's hard bottom, -999 where neither the dataset nor a structure
  // gives one.
  for (int c = 1; c <= g.NCELLS; ++c)
    if (s.HARDZB(c) != -999.0f) s.HARDZB(c) = std::min(s.HARDZB(c), g.ZB(c));
}

void WRITEDREDGETS(Model& m, int k) {
  DREDGE_DEF& d = m.dredge;
  DREDGE_OPERATION& op = d.DREDGE_OPERATIONS(k);
  std::string line = ts_field(m.time.SIM_TIME_HOURS);
  for (int c = 1; c <= 8; ++c) line += "," + ts_field(d.DREDGETS_VARS(k, c));
  const bool by_area = op.NUM_PLACEMENT_AREAS >= 2;
  if (by_area)
    for (int j = 1; j <= op.NUM_PLACEMENT_AREAS; ++j)
      line += "," + ts_field(op.PLACED_VOL_BY_AREA(j)) + "," + ts_field(op.TOTAL_PLACED_BY_AREA(j));
  // One line per update, on disk before the run goes on.
  TextOutFile ts(DREDGE_TS_FILE(k), TextOutFile::APPEND);
  ts.line(line);
  ts.close();

  for (int c = 1; c <= DREDGE_NTSVARS; ++c) d.DREDGETS_VARS(k, c) = 0.0f;
  if (by_area) op.PLACED_VOL_BY_AREA.fill(0.0f);
}

namespace {

// The values of one operation: active, source cursor, the three totals, then per
// placement area its cursor and its total.
constexpr int OP_VALUES = 5;
constexpr int AREA_VALUES = 2;
constexpr int HEAD_VALUES = 3;  // the timer in two parts, the number of operations

}  // namespace

int DREDGE_STATE_SIZE(const Model& m) {
  const DREDGE_DEF& d = m.dredge;
  int n = HEAD_VALUES;
  for (int k = 1; k <= d.NDREDGE_OPERATIONS; ++k)
    n += OP_VALUES + AREA_VALUES * d.DREDGE_OPERATIONS(k).NUM_PLACEMENT_AREAS;
  return n;
}

std::vector<float> DREDGE_STATE(const Model& m) {
  const DREDGE_DEF& d = m.dredge;
  std::vector<float> v;
  v.reserve(static_cast<std::size_t>(DREDGE_STATE_SIZE(m)));
  const float hi = static_cast<float>(d.DREDGE_TIMER);
  v.push_back(hi);
  v.push_back(static_cast<float>(d.DREDGE_TIMER - static_cast<double>(hi)));
  v.push_back(static_cast<float>(d.NDREDGE_OPERATIONS));
  for (int k = 1; k <= d.NDREDGE_OPERATIONS; ++k) {
    const DREDGE_OPERATION& op = d.DREDGE_OPERATIONS(k);
    v.push_back(op.OPERATION_ACTIVE ? 1.0f : 0.0f);
    v.push_back(static_cast<float>(op.DREDGE_CELL_INC));
    v.push_back(op.TOTAL_DREDGE_VOL);
    v.push_back(op.TOTAL_PLACED_VOL);
    v.push_back(op.TOTAL_EXCESS_VOL);
    for (int j = 1; j <= op.NUM_PLACEMENT_AREAS; ++j) {
      v.push_back(op.PLACEMENT_CELL_INC.size() >= j ? static_cast<float>(op.PLACEMENT_CELL_INC(j)) : 1.0f);
      v.push_back(op.TOTAL_PLACED_BY_AREA.size() >= j ? op.TOTAL_PLACED_BY_AREA(j) : 0.0f);
    }
  }
  return v;
}

VALUE_RANGES DREDGE_STATE_RANGES(const Model& m, const VALUE_RANGE& volume, const VALUE_RANGE& count) {
  const DREDGE_DEF& d = m.dredge;
  VALUE_RANGE total = volume;
  total.LO = 0.0;
  const VALUE_RANGE& cursor = count;
  // The timer stays below the interval of the run that wrote it at the end of a step,
  // and the interval card may change between a run and its continuation: any timer
  // a run can have gathered, the time the runs have gone on from their cold start at 0
  // (the age of the file on the run's clock). Its single-precision remainder lies within
  // the rounding of that.
  const VALUE_RANGE timer = HOT_RANGE(m, StateKind::CLOCK_SECONDS);
  const float top = static_cast<float>(std::min(timer.HI, static_cast<double>(FLT_MAX)));
  const double ulp = std::max(static_cast<double>(top) - std::nextafter(top, 0.0f), 0.0);
  VALUE_RANGES v = {timer, VALUE_BETWEEN(-ulp, ulp, "s"), cursor};
  for (int k = 1; k <= d.NDREDGE_OPERATIONS; ++k) {
    v.insert(v.end(), {VALUE_BETWEEN(0.0, 1.0, "", true), cursor, total, total, total});
    for (int j = 1; j <= d.DREDGE_OPERATIONS(k).NUM_PLACEMENT_AREAS; ++j) v.insert(v.end(), {cursor, total});
  }
  return v;
}

bool DREDGE_STATE_RESTORE(Model& m, const std::vector<float>& v) {
  DREDGE_DEF& d = m.dredge;
  if (static_cast<int>(v.size()) != DREDGE_STATE_SIZE(m) || static_cast<int>(v[2]) != d.NDREDGE_OPERATIONS)
    return false;
  // Cursors within their lists (the cards of the continued run name the same areas).
  std::size_t p = HEAD_VALUES;
  for (int k = 1; k <= d.NDREDGE_OPERATIONS; ++k) {
    const DREDGE_OPERATION& op = d.DREDGE_OPERATIONS(k);
    const int cursor = static_cast<int>(v[p + 1]);
    if (cursor < 1 || cursor > op.NUMDREDGEAREACELLS + 1) return false;
    p += OP_VALUES;
    for (int j = 1; j <= op.NUM_PLACEMENT_AREAS; ++j, p += AREA_VALUES) {
      const int c = static_cast<int>(v[p]);
      if (op.NUMPLACEMENTAREACELLS.size() < j || c < 0 || c > op.NUMPLACEMENTAREACELLS(j) + 1) return false;
    }
  }
  d.DREDGE_TIMER = static_cast<double>(v[0]) + static_cast<double>(v[1]);
  // A timer beyond this run's interval (the card changed since the run that wrote it):
  // the first update comes at the end of the first step and works with all the time
  // since the last one; the updates then follow at the interval.
  if (d.DREDGE_TIMER > d.DREDGE_UPDATE_INTERVAL) {
    const TIME_DEF& t = m.time;
    DIAG_PRINT_WARNING(
        "The dredging timer of the hot start, " + ld_value(d.DREDGE_TIMER) +
            " s, is beyond this run's DREDGE_UPDATE_INTERVAL of " + ld_value(d.DREDGE_UPDATE_INTERVAL) + " s",
        "  The first update comes at the end of the first step, at " +
            fmt_f((t.SIM_TIME_SEC + t.STEP_DT) / 3600.0, 0, 3) + " hrs, and dredges for the " +
            ld_value(d.DREDGE_TIMER + t.STEP_DT) + " s since the last one; then one every " +
            ld_value(d.DREDGE_UPDATE_INTERVAL) + " s",
        d.INTERVAL_CARD.empty() ? "  No DREDGE_UPDATE_INTERVAL card: the interval is the default of 5 min"
                                : d.INTERVAL_CARD);
  }
  p = HEAD_VALUES;
  for (int k = 1; k <= d.NDREDGE_OPERATIONS; ++k) {
    DREDGE_OPERATION& op = d.DREDGE_OPERATIONS(k);
    op.OPERATION_ACTIVE = v[p] != 0.0f;
    op.DREDGE_CELL_INC = static_cast<int>(v[p + 1]);
    op.TOTAL_DREDGE_VOL = v[p + 2];
    op.TOTAL_PLACED_VOL = v[p + 3];
    op.TOTAL_EXCESS_VOL = v[p + 4];
    p += OP_VALUES;
    for (int j = 1; j <= op.NUM_PLACEMENT_AREAS; ++j, p += AREA_VALUES) {
      op.PLACEMENT_CELL_INC(j) = static_cast<int>(v[p]);
      op.TOTAL_PLACED_BY_AREA(j) = v[p + 1];
    }
  }
  return true;
}
