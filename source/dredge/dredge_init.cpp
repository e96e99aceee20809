// Set-up of the dredge operations once the grid and every other component are ready.
//
// An area is the set of active cells where its dataset (time step 1 of a PRYL scalar
// dataset over the full grid) holds a value above 1e-20; the source dataset's value is
// the depth below datum each source cell is dredged to. On meshes the dataset holds the
// nodes: a cell is in the area when all its corner nodes are, and takes their mean.
// Lists follow full-grid order, or the distance from the operation's (or area's) start
// cell for the CELL methods, each cell keeping its own depth or limit.
//
// A placement cell stops receiving material at its limit depth: with a depth limit d and
// a thickness limit t on a bed at depth D, the larger of d and D - t, so that both
// limits hold; one limit alone is that limit; with neither, 999 m below the bed, which
// receives nothing.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "PRYL/prl_binding.h"
#include "dredge/dredge.h"
#include "dredge/dredge_sort.h"
#include "model/model.h"
#include "output/out_files.h"
#include "output/out_text.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/time_lib.h"

namespace {

// Dataset values above this mark the cells of an area.
constexpr float AREA_MEMBER_MIN = 1.0e-20f;
// The first channel of the time series; operation k writes to 850 + k.
constexpr int DREDGE_FIRST_UNIT = 850;

void screen_line(const ListDirected& l) { diag_write_screen({l.str()}); }

std::string operation_label(const DREDGE_DEF& d, int k) {
  return "Dredge operation " + fmt_i0(k) + " (" + d.DREDGE_OPERATIONS(k).NAME + ")";
}

// The cells of one area with their dataset values, in full-grid order.
struct AreaCells {
  std::vector<int> cells;
  std::vector<float> values;
};

// A dataset file opened for reading; closing the file also closes its group.
class OpenDataset {
 public:
  ~OpenDataset() {
    PrlStatus st = 0;
    if (fid > 0) PRL_CLOSE_FILE(fid, st);
  }
  PrlId fid = -1, gid = -1;
};

[[noreturn]] void dataset_error(const std::string& what, const std::string& why, const std::string& file,
                                const std::string& path, const std::string& more = "") {
  if (more.empty()) DIAG_PRINT_ERROR(what + ": " + why, "  File: " + file, "  Path: " + path);
  DIAG_PRINT_ERROR(what + ": " + why, "  File: " + file, "  Path: " + path, more);
}

// Reads time step 1 of an area's dataset into `full` (one value per full-grid cell, or
// per node of a mesh). Each library call's status goes to the screen after "<kind> data
// file error = ", "... path error = " and "... read error = "; a file, dataset or step
// that cannot be read, a dataset of another size than the grid and a value that is not
// a number stop the run naming file and path.
void read_area_dataset(Model& m, const std::string& what, const std::string& kind, const std::string& file,
                       const std::string& path, Array1<float>& full) {
  const std::string name = DREDGE_DATASET_FILE(m, rtrim(file)), group = rtrim(path);
  const int n = m.geo.NCELLSFULL;
  OpenDataset ds;
  PrlStatus st = 0;
  PRL_OPEN_FILE(name, true, ds.fid, st);
  screen_line(ListDirected() << kind + " data file error = " + fmt_i0(st));
  if (st < 0) {
    ds.fid = -1;
    dataset_error(what, "the dataset file cannot be opened", name, group);
  }
  PRL_OPEN_GROUP(ds.fid, group, ds.gid, st);
  screen_line(ListDirected() << kind + " data path error = " + fmt_i0(st));
  if (st < 0) dataset_error(what, "the file holds no dataset at the path", name, group);
  int nvals = 0;
  PRL_GET_DATASET_NUMVALS(ds.gid, nvals, st);
  if (st >= 0 && nvals != n)
    dataset_error(what, "the dataset does not match the grid", name, group,
                  "  Values per time step: " + fmt_i0(nvals) + ", grid positions: " + fmt_i0(n));
  full.allocate(n, 0.0f);
  PRL_READ_SCALAR_VALUES_TIMESTEP(ds.gid, 1, n, full.data(), st);
  screen_line(ListDirected() << kind + " data read error = " + fmt_i0(st));
  if (st < 0) dataset_error(what, "time step 1 of the dataset cannot be read", name, group);
  for (int i = 1; i <= n; ++i)
    if (!std::isfinite(full(i)))
      dataset_error(what, "a value of the dataset is not a number", name, group, "  Position: " + fmt_i0(i));
}

// The active cells of an area and their values. A value above the threshold at an
// inactive full-grid cell is left out, with one warning for the dataset.
AreaCells area_cells(Model& m, const std::string& what, const std::string& file, const std::string& path,
                     const Array1<float>& full) {
  const GEO_DEF& g = m.geo;
  AreaCells a;
  if (g.IGRIDTYPE == GRID_MESH) {
    // A cell belongs to the area when every corner node does; it takes the mean of
    // their values. (A mean over all the corners would take in the ring of cells that
    // touch the area at one node, with a diluted depth.)
    for (int i = 1; i <= g.NCELLS; ++i) {
      double sum = 0.0;
      bool inside = g.NCFACE(i) > 0;
      for (int j = 1; j <= g.NCFACE(i) && inside; ++j) {
        const float v = full(g.CELL2NODE(j, i));
        inside = v > AREA_MEMBER_MIN;
        sum += v;
      }
      if (!inside) continue;
      a.cells.push_back(i);
      a.values.push_back(static_cast<float>(sum / g.NCFACE(i)));
    }
    return a;
  }
  int inactive = 0;
  for (int i = 1; i <= g.NCELLSFULL; ++i) {
    if (!(full(i) > AREA_MEMBER_MIN)) continue;
    const int c = g.IDMAP(i);
    if (c == 0) {
      ++inactive;
      continue;
    }
    a.cells.push_back(c);
    a.values.push_back(full(i));
  }
  if (inactive > 0)
    DIAG_PRINT_WARNING(what + ": " + fmt_i0(inactive) + " cells of the dataset with a value above 1e-20 are not " +
                           "active cells of the grid",
                       "  File: " + DREDGE_DATASET_FILE(m, rtrim(file)), "  Path: " + rtrim(path),
                       "  They are left out of the area");
  return a;
}

// The active cell of a start cell given on the cards (a full-grid cell; a mesh cell on
// meshes); a cell outside the grid or not active stops the run.
int active_start_cell(const Model& m, const std::string& what, const char* card, int id) {
  const GEO_DEF& g = m.geo;
  if (g.IGRIDTYPE == GRID_MESH) {
    if (id >= 1 && id <= g.NCELLS) return id;
    DIAG_PRINT_ERROR(what + ": " + card + " " + fmt_i0(id) + " is not a cell of the mesh",
                     "  The mesh has the cells 1 to " + fmt_i0(g.NCELLS));
  }
  if (id < 1 || id > g.NCELLSFULL)
    DIAG_PRINT_ERROR(what + ": " + card + " " + fmt_i0(id) + " is not a cell of the grid",
                     "  The full grid has the cells 1 to " + fmt_i0(g.NCELLSFULL));
  if (g.IDMAP(id) == 0) DIAG_PRINT_ERROR(what + ": " + card + " " + fmt_i0(id) + " is not an active cell of the grid");
  return g.IDMAP(id);
}

// The positions 1..n of a cell list in order of the distance of their cells from
// `start` (single precision, the order SORT2 leaves at equal distances).
template <class CellAt>
Array1<int> distance_order(const GEO_DEF& g, int start, int n, CellAt cell_at) {
  Array1<float> dist(n);
  Array1<int> pos(n);
  for (int k = 1; k <= n; ++k) {
    const int c = cell_at(k);
    const float dx = g.X(start) - g.X(c), dy = g.Y(start) - g.Y(c);
    dist(k) = std::sqrt(dx * dx + dy * dy);
    pos(k) = k;
  }
  SORT2(dist, pos, n);
  return pos;
}

float placement_limit(float depth_limit, float thickness, float zb) {
  const float t = -(thickness + zb);
  const bool depth_given = depth_limit > DREDGE_NOT_GIVEN, thickness_given = thickness > DREDGE_NOT_GIVEN;
  if (depth_given && thickness_given) return std::max(depth_limit, t);
  if (depth_given) return depth_limit;
  return t;
}

void source_area(Model& m, int k, Array1<float>& full) {
  DREDGE_DEF& d = m.dredge;
  DREDGE_OPERATION& op = d.DREDGE_OPERATIONS(k);
  const std::string what = operation_label(d, k) + ", source area";
  if (trim(op.DREDGEAREAFILE).empty()) DIAG_PRINT_ERROR(what + ": no DEPTH_DATASET card names its dataset");
  screen_line(ListDirected() << "k = " << k << "  in dredge init");
  screen_line(ListDirected() << "name= " << rtrim(op.DREDGEAREAFILE));
  screen_line(ListDirected() << "path= " << rtrim(op.DREDGEAREAPATH));
  read_area_dataset(m, what, "dredge", op.DREDGEAREAFILE, op.DREDGEAREAPATH, full);
  const AreaCells a = area_cells(m, what, op.DREDGEAREAFILE, op.DREDGEAREAPATH, full);
  const int n = static_cast<int>(a.cells.size());
  op.NUMDREDGEAREACELLS = n;
  op.DREDGEAREACELLS.allocate(n);
  op.DREDGE_DEPTH.allocate(n);
  for (int i = 1; i <= n; ++i) {
    op.DREDGEAREACELLS(i) = a.cells[static_cast<std::size_t>(i - 1)];
    op.DREDGE_DEPTH(i) = a.values[static_cast<std::size_t>(i - 1)];
  }
  if (n == 0)
    DIAG_PRINT_WARNING(what + " holds no active cell: the operation dredges nothing",
                       "  File: " + DREDGE_DATASET_FILE(m, op.DREDGEAREAFILE), "  Path: " + op.DREDGEAREAPATH);
}

void placement_areas(Model& m, int k, Array1<float>& full) {
  DREDGE_DEF& d = m.dredge;
  DREDGE_OPERATION& op = d.DREDGE_OPERATIONS(k);
  const GEO_DEF& g = m.geo;
  const int na = op.NUM_PLACEMENT_AREAS;
  std::vector<AreaCells> areas;
  int largest = 0;
  op.NUMPLACEMENTAREACELLS.allocate(na, 0);
  for (int j = 1; j <= na; ++j) {
    const std::string what = operation_label(d, k) + ", placement area " + fmt_i0(j);
    const std::string &file = op.DREDGEPLACEAREAFILE(j), &path = op.DREDGEPLACEAREAPATH(j);
    if (trim(file).empty()) DIAG_PRINT_ERROR(what + ": no AREA card names its dataset");
    screen_line(ListDirected() << "j = " << j << "  in dredge init (placement areas)");
    screen_line(ListDirected() << "name= " << rtrim(file));
    screen_line(ListDirected() << "path= " << rtrim(path));
    read_area_dataset(m, what, "placement", file, path, full);
    areas.push_back(area_cells(m, what, file, path, full));
    const int n = static_cast<int>(areas.back().cells.size());
    op.NUMPLACEMENTAREACELLS(j) = n;
    screen_line(ListDirected() << "PA # of cells: " << k << j << n);
    largest = std::max(largest, n);
    if (n == 0)
      DIAG_PRINT_WARNING(what + " holds no active cell: it receives nothing", "  File: " + DREDGE_DATASET_FILE(m, file),
                         "  Path: " + path);
    else if (!(op.PLACEMENT_DEPTH(j) > DREDGE_NOT_GIVEN) && !(op.PLACEMENT_THICKNESS(j) > DREDGE_NOT_GIVEN))
      DIAG_PRINT_WARNING(what + " has neither a DEPTH_LIMIT nor a THICKNESS_LIMIT: it receives nothing",
                         "  Its cells are limited to 999 m below their bed");
  }

  // Cells, plan areas and limits, row j for area j.
  op.PLACEMENTAREACELLS.allocate(na, largest, 0);
  op.PLACEMENT_LIMIT.allocate(na, largest, 0.0f);
  op.PLACEMENT_AREA.allocate(na, 0.0f);
  for (int j = 1; j <= na; ++j) {
    const AreaCells& a = areas[static_cast<std::size_t>(j - 1)];
    for (int p = 1; p <= op.NUMPLACEMENTAREACELLS(j); ++p) {
      const int c = a.cells[static_cast<std::size_t>(p - 1)];
      op.PLACEMENTAREACELLS(j, p) = c;
      op.PLACEMENT_AREA(j) += DREDGE_PLAN_AREA(g, c);
      op.PLACEMENT_LIMIT(j, p) = placement_limit(op.PLACEMENT_DEPTH(j), op.PLACEMENT_THICKNESS(j), g.ZB(c));
    }
  }
}

// Source order of the CELL method: outward from the start cell, depths with their cells.
void order_source(Model& m, int k) {
  DREDGE_OPERATION& op = m.dredge.DREDGE_OPERATIONS(k);
  if (op.START_METHOD != DREDGE_START_CELL) return;
  const GEO_DEF& g = m.geo;
  op.START_CELL = active_start_cell(m, operation_label(m.dredge, k), "START_CELL", op.START_CELL);
  const int n = op.NUMDREDGEAREACELLS;
  const Array1<int> pos = distance_order(g, op.START_CELL, n, [&](int p) { return op.DREDGEAREACELLS(p); });
  const Array1<int> cells = op.DREDGEAREACELLS;
  const Array1<float> depth = op.DREDGE_DEPTH;
  for (int p = 1; p <= n; ++p) {
    op.DREDGEAREACELLS(p) = cells(pos(p));
    op.DREDGE_DEPTH(p) = depth(pos(p));
  }
}

// Order of the CELL placement areas: outward from each area's start cell, limits with
// their cells.
void order_placement(Model& m, int k) {
  DREDGE_OPERATION& op = m.dredge.DREDGE_OPERATIONS(k);
  const GEO_DEF& g = m.geo;
  const int na = op.NUM_PLACEMENT_AREAS;
  op.PLACEMENT_CELL_INC.allocate(na, 0);
  for (int j = 1; j <= na; ++j) {
    if (op.PLACEMENT_APPROACH(j) != PLACEMENT_CELL) continue;
    const std::string what = operation_label(m.dredge, k) + ", placement area " + fmt_i0(j);
    op.PLACEMENT_START_CELL(j) = active_start_cell(m, what, "START_CELL", op.PLACEMENT_START_CELL(j));
    const int n = op.NUMPLACEMENTAREACELLS(j);
    const Array1<int> pos =
        distance_order(g, op.PLACEMENT_START_CELL(j), n, [&](int p) { return op.PLACEMENTAREACELLS(j, p); });
    std::vector<int> cells(static_cast<std::size_t>(n));
    std::vector<float> limit(static_cast<std::size_t>(n));
    for (int p = 1; p <= n; ++p) {
      cells[static_cast<std::size_t>(p - 1)] = op.PLACEMENTAREACELLS(j, p);
      limit[static_cast<std::size_t>(p - 1)] = op.PLACEMENT_LIMIT(j, p);
    }
    for (int p = 1; p <= n; ++p) {
      op.PLACEMENTAREACELLS(j, p) = cells[static_cast<std::size_t>(pos(p) - 1)];
      op.PLACEMENT_LIMIT(j, p) = limit[static_cast<std::size_t>(pos(p) - 1)];
    }
    op.PLACEMENT_CELL_INC(j) = 1;
  }
}

// The shares of a PERCENT distribution over two or more areas: each given and not
// negative, and not all 0. A sum other than 100 warns: each area is then offered its
// share of the dredged volume relative to the sum, so that no more and no less than was
// dredged is offered.
void check_shares(const Model& m, int k) {
  const DREDGE_OPERATION& op = m.dredge.DREDGE_OPERATIONS(k);
  if (op.DISTRIBUTION != DREDGE_DISTRIBUTION_PERCENT || op.NUM_PLACEMENT_AREAS < 2) return;
  const std::string what = operation_label(m.dredge, k);
  float sum = 0.0f;
  for (int j = 1; j <= op.NUM_PLACEMENT_AREAS; ++j) {
    const float p = op.DREDGEPLACEMENTALLOCATION(j);
    const std::string area = what + ", placement area " + fmt_i0(j);
    if (!(p > DREDGE_NOT_GIVEN))
      DIAG_PRINT_ERROR(area + ": no DISTRIBUTION_PERCENTAGE card gives its share",
                       "  The PERCENT distribution needs the share of every placement area");
    if (p < 0.0f)
      DIAG_PRINT_ERROR(area + ": its DISTRIBUTION_PERCENTAGE is negative", "  Share: " + trim(ld_real(p)) + " percent");
    sum += p;
  }
  if (!(sum > 0.0f))
    DIAG_PRINT_ERROR(what + ": the DISTRIBUTION_PERCENTAGE shares of its placement areas add up to 0",
                     "  The PERCENT distribution needs a share above 0");
  if (std::fabs(sum - 100.0f) > 0.01f)
    DIAG_PRINT_WARNING(what + ": the DISTRIBUTION_PERCENTAGE shares of its placement areas add up to " + trim(ld_real(sum)) +
                           " percent, not 100",
                       "  Each area is offered its share of the dredged volume divided by their sum");
}

// Trigger periods that begin at or after the end of the run never dredge: each is
// warned of, naming the operation and the line of its card.
void check_periods(const Model& m, int k) {
  const DREDGE_OPERATION& op = m.dredge.DREDGE_OPERATIONS(k);
  if (op.TRIGGER_METHOD != DREDGE_TRIGGER_TIME) return;
  const double end = m.time.RUN_DURATION_SEC / 3600.0;
  for (int i = 1; i <= op.NUM_TRIGGER_PERIODS; ++i)
    if (op.TRIGGER_START(i) >= end)
      DIAG_PRINT_WARNING(operation_label(m.dredge, k) + ": trigger period " + fmt_i0(i) + " begins at " +
                             ld_value(op.TRIGGER_START(i)) + " h, after the end of the run at " + ld_value(end) + " h",
                         "  Card: TRIGGER_TIME_PERIODS, line " + fmt_i0(op.TRIGGER_LINE) + " of " + m.tav.FLOWFILE,
                         "  The operation never dredges in that period");
}

}  // namespace

void DREDGE_WARN_UNREACHED_UPDATE(const Model& m) {
  const DREDGE_DEF& d = m.dredge;
  const TIME_DEF& t = m.time;
  // The steps of the cards from the start up to the first step end that reaches the end
  // of the run, as the time loops take them.
  const double dt = t.STEP_DT_CARD, start = t.SIM_TIME_SEC, span = t.RUN_DURATION_SEC - start;
  if (!(dt > 0.0) || !(span > 0.0)) return;
  const double tol = 1.0e-3 * std::min(dt, span);
  const double last = start + std::max(1.0, std::ceil((span - tol) / dt)) * dt;
  const double first = start + DREDGE_UPDATE_DUE(d) - d.DREDGE_TIMER;
  if (!(first > last + tol)) return;
  const double minutes = d.DREDGE_UPDATE_INTERVAL / 60.0, at = first / 3600.0, end = t.RUN_DURATION_SEC / 3600.0;
  const int decimals = TIME_DECIMALS_APART(at, end, 3);
  DIAG_PRINT_WARNING("DREDGE_UPDATE_INTERVAL " + ld_value(minutes) + " min: the first dredging update would come at " +
                         fmt_f(at, 0, decimals) + " h, after the end of the run at " + fmt_f(end, 0, decimals) + " h",
                     d.INTERVAL_CARD.empty() ? "  No DREDGE_UPDATE_INTERVAL card: the interval is the default of 5 min"
                                             : d.INTERVAL_CARD,
                     "  No dredge operation dredges in this run");
}

namespace {

// The bed composition follows dredging and placement only with size classes and the
// sediment set-up that made the bed layers.
void composition(Model& m) {
  DREDGE_DEF& d = m.dredge;
  const SED_DEF& s = m.sed;
  d.DREDGE_BED_COMPOSITION = false;
  if (s.CALC_SEDIMENT_TRANSPORT && !s.SINGLE_GRAIN_SIZE) {
    // No gradation before the first update that removes material (all 0).
    d.DREDGE_MAT_GRADATION.allocate(s.NSED, 0.0f);
    d.WORK_CLASS.allocate(s.NSED, 0.0f);
    d.DREDGE_BED_COMPOSITION = true;
  } else if (!s.CALC_SEDIMENT_TRANSPORT && (!s.SINGLE_GRAIN_SIZE || s.NSED >= 2)) {
    DIAG_PRINT_WARNING("Dredging: the cards give sediment size classes, but sediment transport is off",
                       "  The bed has no layers: dredging and placement change the bed elevation only");
  }
}

}  // namespace

void DREDGE_INIT(Model& m) {
  DREDGE_DEF& d = m.dredge;
  GEO_DEF& g = m.geo;
  const int nop = d.NDREDGE_OPERATIONS;

  // Every file the set-up and the summary write: none may be an input of the run or a
  // file of another kind, and nothing is written before all are known to be free.
  RUN_FILE_WRITTEN(m, DREDGE_SETUP_FILE, "dredging set-up summary", {}, "",
                   "the fixed name of the summary, in the working directory");
  for (int k = 1; k <= nop; ++k) OUT_CHECK_REPLACEABLE(m, DREDGE_TS_FILE(k), DREDGE_TS_HEADER);
  OUT_CHECK_REPLACEABLE_AFTER_BLANKS(m, DREDGE_SETUP_FILE, " dredging = ");
  for (int k = 1; k <= nop; ++k) {
    check_shares(m, k);
    check_periods(m, k);
  }

  Array1<float> full;
  d.DREDGETS_VARS.allocate(nop, DREDGE_NTSVARS, 0.0f);
  d.DREDGEUNIT.allocate(nop, 0);
  for (int k = 1; k <= nop; ++k) {
    DREDGE_OPERATION& op = d.DREDGE_OPERATIONS(k);
    source_area(m, k, full);
    placement_areas(m, k, full);
    op.TOTAL_DREDGE_VOL = op.TOTAL_PLACED_VOL = 0.0f;
    op.TOTAL_PLACED_BY_AREA.allocate(op.NUM_PLACEMENT_AREAS, 0.0f);
    op.PLACED_VOL_BY_AREA.allocate(op.NUM_PLACEMENT_AREAS, 0.0f);
    order_source(m, k);
    order_placement(m, k);
    op.DREDGE_RATE /= 86400.0f;  // m^3 per day to m^3 per second

    const std::string name = DREDGE_TS_FILE(k);
    screen_line(ListDirected() << "writing data into file: " << name);
    d.DREDGEUNIT(k) = DREDGE_FIRST_UNIT + k;
    // A continued run goes on with the series of the run it continues (the output
    // set-up keeps its lines up to the hot-start time); any other run begins it afresh,
    // once the run's files are started.
    RUN_FILES_AT_START(m, [name, header = DREDGE_TS_HEADER_LINE(op)](Model& m) {
      if (m.hot.CONTINUED && std::filesystem::exists(name)) return;
      TextOutFile ts(name, TextOutFile::CREATE);
      ts.line(header);
      ts.close();
    });
  }
  d.DREDGE_UPDATE_INTERVAL *= 60.0f;  // minutes to seconds

  // The initial bed, unless the sediment or bathymetry set-up keeps it already; the
  // remainder of the bed's changes (sediment/sed_bed_level.h), unless the sediment set-up
  // made it.
  if (!g.ZB0.allocated()) g.ZB0 = g.ZB;
  if (!m.sed.ZBREST.allocated()) m.sed.ZBREST.allocate(g.NCELLSD, 0.0f);

  int largest = 0;
  for (int k = 1; k <= nop; ++k) {
    const DREDGE_OPERATION& op = d.DREDGE_OPERATIONS(k);
    largest = std::max(largest, op.NUMDREDGEAREACELLS);
    for (int j = 1; j <= op.NUM_PLACEMENT_AREAS; ++j) largest = std::max(largest, op.NUMPLACEMENTAREACELLS(j));
  }
  d.BED_CHANGE.allocate(largest, 0.0f);
  d.WORK_CELLS.allocate(largest, 0);
  d.WORK_POS.allocate(largest, 0);
  for (Array1<double>* a : {&d.WORK_BED, &d.WORK_BED1, &d.WORK_DEL, &d.WORK_AREA}) a->allocate(largest, 0.0);
  for (Array1<double>* a : {&d.WORK_DEPTH, &d.WORK_DEPTH1}) a->allocate(largest, 0.0);
  for (Array1<float>* a : {&d.WORK_LIMIT, &d.WORK_KEY}) a->allocate(largest, 0.0f);
  composition(m);
}
