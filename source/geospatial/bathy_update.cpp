// Bathymetry update datasets: the two steps that bracket the current time, their
// interpolation in time and the ramp blend with the bed of the grid file; the water
// depth and velocities after a bed change.
#include "geospatial/bathy_update.h"

#include <algorithm>
#include <cmath>

#include "derivatives/der_lib.h"
#include "input/read_datasets.h"
#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

constexpr float kNoEnd = 3.4028235e38f;  // no last step found yet

[[noreturn]] void dataset_error(const Model& m, const std::string& what, int step) {
  const GEO_DEF& g = m.geo;
  DIAG_PRINT_ERROR(what, "  File: " + g.BATHYUPDFILE, "  Path: " + g.BATHYUPDPATH,
                   (ListDirected() << "  Time step: " << step).str());
}

// Largest depth (or height above datum) an update may give a cell (m).
constexpr float MAX_UPDATE_DEPTH = 1.0e5f;

// Reads one step of the update dataset into `depth` (active cells) with its time in
// hours as stored; false when the dataset has no such step.
bool read_step(Model& m, int step, Array1<float>& depth, float& hours) {
  float t = 0.0f;
  int status = 0;
  READSCALSTEPH5(m, m.geo.BATHYUPDFILE, m.geo.BATHYUPDPATH, step, t, depth, status);
  if (status == -2) dataset_error(m, "Bathymetry update dataset not found", step);
  if (status == 3) return false;
  if (status != 0) dataset_error(m, "Could not read bathymetry update dataset", step);
  // A step without its time cannot be placed in the series.
  if (t == -999.0f) dataset_error(m, "Bathymetry update step has no time", step);
  // A depth beyond any on Earth is a fault of the dataset, not a bed.
  for (int i = 1; i <= m.geo.NCELLS; ++i)
    if (std::fabs(depth(i)) > MAX_UPDATE_DEPTH)
      DIAG_PRINT_ERROR("Bathymetry update depth out of range:", "  File: " + m.geo.BATHYUPDFILE,
                       "  Path: " + m.geo.BATHYUPDPATH, (ListDirected() << "  Time step: " << step).str(),
                       (ListDirected() << "  Cell:" << i << " Depth:" << depth(i)).str(),
                       (ListDirected() << "  Depths lie within +/-" << MAX_UPDATE_DEPTH << "m").str());
  hours = t / 3600.0f;
  return true;
}

// f(cell, ghost) for every face of every open boundary string, in string order.
template <class F>
void each_boundary_ghost(const Model& m, F f) {
  for (int k = 1; k <= m.bnd.NBNDSTR; ++k) {
    const BND_STR_RECORD& str = m.bnd.BND_STR(k);
    for (int j = 1; j <= str.NCELLS; ++j) f(str.CELLS(j), m.geo.CELL2CELL(str.FACES(j), str.CELLS(j)));
  }
}

void copy_cells(const Array1<float>& from, Array1<float>& to) {
  for (int i = from.lbound(); i <= from.ubound(); ++i) to(i) = from(i);
}

// Moves the two held steps so that they bracket the current time and returns the time
// weight of the later one.
float bracket_time(Model& m) {
  GEO_DEF& g = m.geo;
  const float& now = m.time.SIM_TIME_HOURS;
  float t = 0.0f;

  // Backward: DEPTH1 holds step BATHYSTEP - 1. Before the first step the first step
  // is held in both arrays.
  while (g.BATHYT1 > now && g.BATHYSTEP > 1) {
    g.BATHYT2 = g.BATHYT1;
    copy_cells(g.DEPTH1, g.DEPTH2);
    if (g.BATHYSTEP == 2) {
      g.BATHYSTEP = 1;
      break;
    }
    g.BATHYSTEP -= 1;
    if (!read_step(m, g.BATHYSTEP - 1, g.DEPTH1, t))
      dataset_error(m, "Could not read bathymetry update dataset", g.BATHYSTEP - 1);
    g.BATHYT1 = t - g.BATHYTREF;
  }

  // Forward, until the later step lies beyond the current time or the series ends.
  while (now >= g.BATHYT2 && g.BATHYT2 < g.BATHYTEND) {
    g.BATHYSTEP += 1;
    g.BATHYT1 = g.BATHYT2;
    copy_cells(g.DEPTH2, g.DEPTH1);
    if (!read_step(m, g.BATHYSTEP, g.DEPTH2, t)) {
      g.BATHYTEND = g.BATHYT2;
      break;
    }
    g.BATHYT2 = t - g.BATHYTREF;
  }

  if (g.BATHYT1 == g.BATHYT2) return 1.0f;  // both arrays hold the same step
  const float u = (now - g.BATHYT1) / (g.BATHYT2 - g.BATHYT1);
  return u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
}

// out = sign x (ramp x series depth - (1 - ramp) x ZB0) at the active cells, then the
// ghost cell behind every open boundary face takes its cell's value.
void blend(Model& m, Array1<float>& out, int sign, float u) {
  const GEO_DEF& g = m.geo;
  const float r = m.time.RAMP_FACTOR, s = static_cast<float>(sign);
  const float w0 = -(1.0f - r) * s, w1 = (1.0f - u) * s * r, w2 = u * s * r;
  const int n = g.NCELLS;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) out(i) = w0 * g.ZB0(i) + w1 * g.DEPTH1(i) + w2 * g.DEPTH2(i);
  each_boundary_ghost(m, [&out](int c, int gh) { out(gh) = out(c); });
}

}  // namespace

void GEO_INIT_BATHYDATA(Model& m) {
  GEO_DEF& g = m.geo;
  if (!g.ZB0.allocated()) g.ZB0.allocate(g.NCELLSD, 0.0f);
  copy_cells(g.ZB, g.ZB0);
  g.DEPTH1.allocate(g.NCELLSD, 0.0f);
  g.DEPTH2.allocate(g.NCELLSD, 0.0f);
  for (int i = 1; i <= g.NCELLSD; ++i) g.DEPTH1(i) = g.DEPTH2(i) = -g.ZB(i);

  // The first step places the series: its time becomes time 0 of the bracket.
  g.BATHYSTEP = 1;
  float t = 0.0f;
  if (!read_step(m, 1, g.DEPTH1, t)) dataset_error(m, "Could not read bathymetry update dataset", 1);
  g.BATHYTREF = t;
  g.BATHYTEND = kNoEnd;
  g.BATHYT1 = 0.0f;
  g.BATHYT2 = 0.0f;
  copy_cells(g.DEPTH1, g.DEPTH2);

  const float u = bracket_time(m);
  blend(m, g.ZB, -1, u);
}

void GEO_BATHY_UPDATE(Model& m, Array1<float>& ZBED, int sign) {
  const float u = bracket_time(m);
  blend(m, ZBED, sign, u);
}

void GEO_BED_FACES_UPDATE(Model& m) {
  GEO_DEF& g = m.geo;
  DER_GRAD_EVAL(m, m.der.GRADOP_ALL, 0, g.ZB, g.DZBX, g.DZBY);
  INTERP_SCAL_CELL2FACE(m, g.ZB, 0, g.ZBK, g.DZBX, g.DZBY);
}

void GEO_FLOWDEPTH_UPDATE(Model& m) {
  GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  GEO_BED_FACES_UPDATE(m);

  // New depth under the same level; the unit discharges h u and h v are kept.
  const int n = g.NCELLS;
  const float hdry = f.HDRY, ginv = f.GRAVINV;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    const float h0 = f.H(i);
    const float h = std::max(hdry, f.P(i) * ginv - g.ZB(i));
    f.H(i) = h;
    const float scale = h > 0.0f ? h0 / h : 0.0f;
    f.U(i) = scale * f.U(i);
    f.V(i) = scale * f.V(i);
  }
  each_boundary_ghost(m, [&](int, int gh) { f.H(gh) = std::max(f.HMIN, f.P(gh) * ginv - g.ZB(gh)); });
}
