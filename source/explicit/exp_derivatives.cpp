// Inputs of the eddy viscosity in the explicit solver: the velocity derivatives of the
// cells and, for the mixing-length model, the distance of each cell to the nearest wall.
//
// The derivatives are finite differences over the four neighbours of a cell (on
// telescoping grids the first neighbour of each side): dU/dx and dV/dy one-sided towards
// the east and north neighbours, dU/dy and dV/dx centred over the distance between the
// centres of the two neighbours. Dummy cells carry the velocity of their active cell.
//
// The walls are the dry active cells; for the cells of water-level boundary strings
// the dummy cells count as walls too. The distance of cell i to wall j is the centre
// distance less half the smaller side of j. The search buckets the walls by their
// centres and visits rings of buckets outwards until no closer wall can remain; it
// gives the minimum over all walls, the same value as comparing every pair.
#include <algorithm>
#include <cmath>
#include <vector>

#include "explicit/exp_step.h"
#include "model/model.h"

namespace {

constexpr float NO_WALL = 1.0e9f;

inline float wall_distance(const GEO_DEF& g, int i, int j) {
  const float dx = g.X(i) - g.X(j), dy = g.Y(i) - g.Y(j);
  return std::sqrt(dx * dx + dy * dy) - 0.5f * std::min(g.DX(j), g.DY(j));
}

// Walls bucketed on a uniform square lattice over their centres.
struct WallBuckets {
  double x0 = 0.0, y0 = 0.0, size = 1.0;
  int nx = 0, ny = 0;
  float half_max = 0.0f;              // largest half side of a wall
  const std::vector<int>* start = nullptr;  // walls of bucket b: (*walls)[(*start)[b] .. (*start)[b+1])
  const std::vector<int>* walls = nullptr;

  int bx(double x) const { return std::clamp(static_cast<int>(std::floor((x - x0) / size)), 0, nx - 1); }
  int by(double y) const { return std::clamp(static_cast<int>(std::floor((y - y0) / size)), 0, ny - 1); }
};

// Buckets the walls of `list` into `start` and `walls`, whose storage is kept.
WallBuckets bucket_walls(const GEO_DEF& g, const std::vector<int>& list, std::vector<int>& start,
                         std::vector<int>& walls) {
  WallBuckets b;
  double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
  for (int j : list) {
    xmin = std::min(xmin, static_cast<double>(g.X(j)));
    xmax = std::max(xmax, static_cast<double>(g.X(j)));
    ymin = std::min(ymin, static_cast<double>(g.Y(j)));
    ymax = std::max(ymax, static_cast<double>(g.Y(j)));
    b.half_max = std::max(b.half_max, 0.5f * std::min(g.DX(j), g.DY(j)));
  }
  const double span = std::max({xmax - xmin, ymax - ymin, 1.0});
  // About one wall per bucket, no fewer than one bucket per side.
  const int per_side = std::max(1, std::min(4096, static_cast<int>(std::sqrt(static_cast<double>(list.size())))));
  b.size = span / per_side * (1.0 + 1e-9);
  b.x0 = xmin;
  b.y0 = ymin;
  b.nx = std::max(1, static_cast<int>((xmax - xmin) / b.size) + 1);
  b.ny = std::max(1, static_cast<int>((ymax - ymin) / b.size) + 1);
  const auto cell = [&](int j) { return static_cast<std::size_t>(b.by(g.Y(j))) * b.nx + b.bx(g.X(j)); };
  start.assign(static_cast<std::size_t>(b.nx) * b.ny + 1, 0);
  for (int j : list) ++start[cell(j) + 1];
  for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  walls.resize(list.size());
  for (int j : list) walls[static_cast<std::size_t>(start[cell(j)]++)] = j;
  // The fill moved each bucket's start to the next one's: shift back.
  for (std::size_t k = start.size() - 1; k > 0; --k) start[k] = start[k - 1];
  start[0] = 0;
  b.start = &start;
  b.walls = &walls;
  return b;
}

// The nearest wall of cell i among the bucketed walls other than i itself.
float nearest_wall(const GEO_DEF& g, const WallBuckets& b, int i) {
  float best = NO_WALL;
  if (b.walls == nullptr || b.walls->empty()) return best;
  const double xi = g.X(i), yi = g.Y(i);
  const int cx = b.bx(xi), cy = b.by(yi);
  // Distance of the point from the lattice box of its bucket (0 inside it).
  const double ox = std::max({0.0, b.x0 + cx * b.size - xi, xi - (b.x0 + (cx + 1) * b.size)});
  const double oy = std::max({0.0, b.y0 + cy * b.size - yi, yi - (b.y0 + (cy + 1) * b.size)});
  const double outside = std::max(ox, oy);
  const int rmax = std::max(b.nx, b.ny);
  for (int r = 0; r <= rmax; ++r) {
    // Every wall in ring r lies at least (r - 1) bucket sizes beyond the point's bucket.
    const double bound = (r - 1) * b.size - outside - b.half_max;
    if (r > 0 && bound > static_cast<double>(best) + 1e-6 * b.size) break;
    for (int jy = cy - r; jy <= cy + r; ++jy) {
      if (jy < 0 || jy >= b.ny) continue;
      const bool edge_row = jy == cy - r || jy == cy + r;
      for (int jx = cx - r; jx <= cx + r; jx += (edge_row || r == 0) ? 1 : 2 * r) {
        if (jx < 0 || jx >= b.nx) continue;
        const std::size_t k = static_cast<std::size_t>(jy) * b.nx + jx;
        for (int n = (*b.start)[k]; n < (*b.start)[k + 1]; ++n) {
          const int j = (*b.walls)[static_cast<std::size_t>(n)];
          if (j == i) continue;
          const float d = wall_distance(g, i, j);
          if (d < best) best = d;
        }
      }
    }
  }
  return best;
}

}  // namespace

void DERIVATIVEEXP(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const bool tel = g.IGRIDTYPE == GRID_TELESCOPING;
  const EXP_TELESCOPING& t = m.exptel;
  const int nc = g.NCELLS;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    const int n = tel ? t.CELLMAP(1, i) : g.CELL2CELL(1, i);
    const int e = tel ? t.CELLMAP(3, i) : g.CELL2CELL(2, i);
    const int s = tel ? t.CELLMAP(5, i) : g.CELL2CELL(3, i);
    const int w = tel ? t.CELLMAP(7, i) : g.CELL2CELL(4, i);
    f.DUX(i) = (f.U(e) - f.U(i)) / g.DX(i);
    f.DVY(i) = (f.V(n) - f.V(i)) / g.DY(i);
    f.DUY(i) = (f.U(n) - f.U(s)) / (0.5f * (g.DY(n) + g.DY(s)) + g.DY(i));
    f.DVX(i) = (f.V(e) - f.V(w)) / (0.5f * (g.DX(e) + g.DX(w)) + g.DX(i));
  }
}

void DISWALLEXP(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  EXP_GLOBAL_DEF& e = m.exp;
  const int nc = g.NCELLS, nd = g.NCELLSD;
  std::vector<int>& dry = e.wall_cells;
  dry.clear();
  for (int j = 1; j <= nc; ++j)
    if (f.IWET(j) == 0) dry.push_back(j);
  const WallBuckets walls = bucket_walls(g, dry, e.wall_start, e.wall_list);
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    float best = nearest_wall(g, walls, i);
    // The cells of water-level strings see the dummy cells as walls as well.
    if (e.ACTIVE(i, 3) == 0)
      for (int j = nc + 1; j <= nd; ++j) best = std::min(best, wall_distance(g, i, j));
    f.DISWALL(i) = best;
  }
}
