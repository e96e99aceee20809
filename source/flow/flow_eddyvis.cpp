// Horizontal eddy viscosity.
//
// The viscosity of a cell is a background value nu0 plus the turbulence the model
// attributes to the bed shear, the horizontal shear and the waves:
//   bed term        B = cb u* h
//   shear term      Smagorinsky-type lm^2 S with S = sqrt(2 ux^2 + 2 vy^2 + (uy + vx)^2)
//   wave term       W = cw Hs Uw + cbr h (D / rho)^(1/3)   (runs with waves only)
// limited to EDDY_VIS_MAX. Next to walls and dry cells the cell takes the value of its
// neighbour across the cell (the viscosity of the interior flow), and a wet-dry corner
// cell the mean of its wet neighbours, so that no wall-side value is driven by the
// velocity gradients across a dry face.
#include "flow/flow_eddyvis.h"

#include <omp.h>

#include <algorithm>
#include <cmath>

#include "boundaries/bnd_terms.h"
#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"
#include "utilities/omp_team.h"

namespace {

constexpr float VIS_DRY = 1.0e-6f;  // m2/s: viscosity of a dry cell under models 3 to 5
constexpr float TINY = 1.0e-15f;

bool waves_on(const Model& m) {
  const int n = m.geo.NCELLS;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  return m.tav.noptset >= RUNMODE_FLOW_WAVE_INLINE && w.WHGT.size() >= n && w.WORB.size() >= n &&
         w.WAVEDISS.size() >= n;
}

// Model pass: the new viscosity of every active cell.
void model_pass(Model& m) {
  FLOW_DEF& f = m.flow;
  const FRIC_DEF& fr = m.fric;
  const int ncells = m.geo.NCELLS;
  const int model = f.TURB_MODEL;
  const float nu0 = f.EDDY_VIS_CONST, cb = f.EDDY_VIS_BOTTOM, ch = f.EDDY_VIS_HORIZ;
  const float cw = f.EDDY_VIS_WAVE, cbr = f.EDDY_VIS_BREAKING, numax = f.EDDY_VIS_MAX;
  const float rho = f.RHOW, lm2 = f.SUBGRID_LM2, lm4 = f.SUBGRID_LM4;
  const bool waves = waves_on(m);
  const WAVE_FLOWGRID_DEF& w = m.wavfl;

#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, ncells))
  for (int i = 1; i <= ncells; ++i) {
    if (model == 0) {
      f.VIS(i) = nu0;
      continue;
    }
    const float h = f.H(i);
    const bool wet = f.IWET(i) == 1;
    if (!wet && model >= 3) {
      f.VIS(i) = VIS_DRY;
      continue;
    }
    const float B = cb * fr.BSVEL(i) * h;
    const float a = f.DUY(i) + f.DVX(i);
    const float S2 = 2.0f * f.DUX(i) * f.DUX(i) + 2.0f * f.DVY(i) * f.DVY(i) + a * a;
    float nu;
    switch (model) {
      case 1: nu = nu0 + cb * fr.CFRICT(i) * f.UV(i) * h; break;
      case 2: nu = nu0 + B; break;
      case 3: nu = nu0 + std::sqrt(lm4 * S2 + B * B); break;
      case 4: {
        const float lm = 0.41f * std::min(f.DISWALL(i), ch * h);
        const float lm_2 = lm * lm;
        nu = nu0 + std::sqrt(lm_2 * lm_2 * S2 + B * B);
        break;
      }
      default: nu = nu0 + B + lm2 * std::sqrt(S2); break;
    }
    if (waves) {
      nu += cw * w.WHGT(i) * w.WORB(i);
      nu += cbr * h * std::pow(std::max(w.WAVEDISS(i), TINY) / rho, 0.33333f);
    }
    f.VIS(i) = std::min(nu, numax);
  }
}

// A wall face looks onto a dry or a ghost cell.
bool wall_face(const Model& m, int k, int i) {
  const int n = m.geo.CELL2CELL(k, i);
  return n > m.geo.NCELLS || m.flow.IWET(n) == 0;
}

// Wall pass, in increasing cell order (later cells read the values earlier ones set).
// The wet cells with a wall face are marked side by side first; only they take part in
// the ordered pass.
void wall_pass(Model& m) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const float nu0 = f.EDDY_VIS_CONST;
  const bool mesh = g.NCELLSPOLY > 0;
  const int ncells = g.NCELLS;
  if (f.IWALLCELL.size() < ncells) DIAG_PRINT_ERROR("Eddy viscosity called before the flow arrays were allocated");
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, ncells))
  for (int i = 1; i <= ncells; ++i) {
    int wall = 0;
    if (f.IWET(i) == 1)
      for (int k = 1; k <= g.NCFACE(i) && wall == 0; ++k) wall = wall_face(m, k, i) ? 1 : 0;
    f.IWALLCELL(i) = wall;
  }
  for (int i = 1; i <= ncells; ++i) {
    if (f.IWALLCELL(i) == 0) continue;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      if (!wall_face(m, k, i)) continue;
      const int n = g.CELL2CELL(k, i);
      if (mesh) {
        f.VIS(n) = f.VIS(i);
        continue;
      }
      // Cartesian and telescoping cells: the mean excess over nu0 of the wet neighbours
      // on the side opposite the wall (two on the coarse side of a refinement). Where
      // that side is a wall or dry too (a channel one cell wide) there is no interior
      // flow to take the value from, and the cell keeps its own.
      const int t = GEO_DEF::KKFACE[g.IDIRFACE(k, i) - 1];
      float c = 0.0f, s = 0.0f;
      for (int q = 1; q <= g.NCFACE(i); ++q) {
        const int o = g.CELL2CELL(q, i);
        if (g.IDIRFACE(q, i) == t && o <= g.NCELLS && f.IWET(o) == 1) {
          c += 1.0f;
          s += f.VIS(o) - nu0;
        }
      }
      if (c > 0.0f) f.VIS(i) = s / c + nu0;
      f.VIS(n) = f.VIS(i);
    }
  }
}

// Corner pass: a wet cell with two or more dry neighbours takes the mean of its wet ones.
void corner_pass(Model& m) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const float nu0 = f.EDDY_VIS_CONST;
  for (int i = 1; i <= g.NCELLS; ++i) {
    if (f.ICORNER(i) != 1) continue;
    float c = 0.0f, s = 0.0f;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int n = g.CELL2CELL(k, i);
      const float wn = static_cast<float>(f.IWET(n));
      c += wn;
      s += wn * (f.VIS(n) - nu0);
    }
    f.VIS(i) = s / (c + TINY) + nu0;
  }
}

}  // namespace

void FLOW_EDDYVIS(Model& m) {
  model_pass(m);
  BNDCOPY2GHOST(m, m.flow.VIS);
  wall_pass(m);
  corner_pass(m);
  // Face values between wet cells; zero on every face that touches a dry cell, and on
  // every face of a rubble-mound cell.
  INTERP_SCAL_CELL2FACE(m, m.flow.VIS, 3, m.flow.VISK);
  STRUCT_VIS(m);
}

namespace {

constexpr float NO_DRY_CELL = 1.0e6f;  // m: wall distance of a cell with no dry cell to see

// Value of dry cell j seen from cell i: the centre distance less half the side of j.
inline float dry_cell_value(const GEO_DEF& g, int i, int j) {
  const float dx = g.X(i) - g.X(j), dy = g.Y(i) - g.Y(j);
  return std::sqrt(dx * dx + dy * dy) - 0.5f * std::sqrt(g.AREAP(j));
}

// The dry cells bucketed on a uniform square lattice over their centres; the bucket
// lists live in WALL_START and WALL_CELLS of the flow block.
struct DryLattice {
  double x0 = 0.0, y0 = 0.0, size = 1.0;
  int nx = 0, ny = 0;
  float half_max = 0.0f;  // largest half side 0.5 sqrt(AREAP) of a dry cell
  int column(double x) const { return index(x - x0, nx); }
  int row(double y) const { return index(y - y0, ny); }
  int index(double offset, int n) const {
    return static_cast<int>(std::clamp(std::floor(offset / size), 0.0, static_cast<double>(n - 1)));
  }
  int bucket(double x, double y) const { return row(y) * nx + column(x); }
};

// A dry cell with a centre off the finite plane never gives a value below NO_DRY_CELL
// (its value is infinite or NaN), so it is left out of the lattice.
bool in_lattice(const GEO_DEF& g, const FLOW_DEF& f, int j) {
  return f.IWET(j) == 0 && std::isfinite(g.X(j)) && std::isfinite(g.Y(j));
}

// Buckets the dry cells 1..NCELLSD, about one to a bucket and never more buckets than
// dry cells. Returns nx = 0 when there is none.
DryLattice bucket_dry_cells(const GEO_DEF& g, FLOW_DEF& f) {
  DryLattice b;
  const int nd = g.NCELLSD;
  int ndry = 0;
  double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
  for (int j = 1; j <= nd; ++j) {
    if (!in_lattice(g, f, j)) continue;
    const double x = g.X(j), y = g.Y(j);
    if (ndry == 0) {
      xmin = xmax = x;
      ymin = ymax = y;
    }
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
    b.half_max = std::max(b.half_max, 0.5f * std::sqrt(g.AREAP(j)));
    ++ndry;
  }
  if (ndry == 0) return b;
  const double w = xmax - xmin, h = ymax - ymin;
  b.x0 = xmin;
  b.y0 = ymin;
  b.size = std::max(std::sqrt(w * h / ndry), std::max(w, h) / ndry);
  if (!(b.size > 0.0)) b.size = 1.0;  // every dry centre at one point
  for (;;) {
    b.nx = static_cast<int>(w / b.size) + 1;
    b.ny = static_cast<int>(h / b.size) + 1;
    if (static_cast<double>(b.nx) * b.ny <= ndry) break;
    b.size *= 1.25;
  }
  if (f.WALL_START.size() < nd + 1 || f.WALL_CELLS.size() < nd) {
    // Sized at set-up for the mixing-length model; a caller without it gets them here once.
    f.WALL_START.allocate(0, nd, 0);
    f.WALL_CELLS.allocate(nd, 0);
  }
  // Counting sort of the dry cells by bucket.
  const int nb = b.nx * b.ny;
  for (int k = 0; k <= nb; ++k) f.WALL_START(k) = 0;
  for (int j = 1; j <= nd; ++j)
    if (in_lattice(g, f, j)) ++f.WALL_START(b.bucket(g.X(j), g.Y(j)) + 1);
  for (int k = 1; k <= nb; ++k) f.WALL_START(k) += f.WALL_START(k - 1);
  for (int j = 1; j <= nd; ++j)
    if (in_lattice(g, f, j)) f.WALL_CELLS(++f.WALL_START(b.bucket(g.X(j), g.Y(j)))) = j;
  // The fill moved each bucket's start to the next one's: shift back.
  for (int k = nb; k > 0; --k) f.WALL_START(k) = f.WALL_START(k - 1);
  f.WALL_START(0) = 0;
  return b;
}

// The least value over the dry cells other than i, NO_DRY_CELL when there is none. The
// rings of buckets around the bucket of i are visited outwards; every cell of ring r
// lies at least (r - 1) bucket sizes from the centre of i, so once that distance, less
// the largest half side and a margin far above the float rounding of a value, exceeds
// the best value found, no further cell can lower it. The minimum of the same float
// values in any order is the same float.
float nearest_dry_value(const GEO_DEF& g, const FLOW_DEF& f, const DryLattice& b, int i) {
  float best = NO_DRY_CELL;
  const double xi = g.X(i), yi = g.Y(i);
  // Every value of a cell off the finite plane is infinite or NaN.
  if (b.nx == 0 || !std::isfinite(xi) || !std::isfinite(yi)) return best;
  const int cx = b.column(xi), cy = b.row(yi);
  const int rmax = std::max({cx, b.nx - 1 - cx, cy, b.ny - 1 - cy});
  const double half_max = static_cast<double>(b.half_max) * (1.0 + 1.0e-6);
  for (int r = 0; r <= rmax; ++r) {
    const double lower = (r - 1) * b.size * (1.0 - 1.0e-6) - half_max;
    if (r >= 2 && lower > static_cast<double>(best)) break;
    const int y0 = std::max(cy - r, 0), y1 = std::min(cy + r, b.ny - 1);
    const int x0 = std::max(cx - r, 0), x1 = std::min(cx + r, b.nx - 1);
    for (int jy = y0; jy <= y1; ++jy) {
      const bool full_row = jy == cy - r || jy == cy + r;
      for (int jx = x0; jx <= x1; ++jx) {
        if (!full_row && jx != cx - r && jx != cx + r) {
          // Inside the ring: jump to its east side.
          if (cx + r > x1) break;
          jx = cx + r;
        }
        const int k = jy * b.nx + jx;
        for (int n = f.WALL_START(k) + 1; n <= f.WALL_START(k + 1); ++n) {
          const int j = f.WALL_CELLS(n);
          if (j == i) continue;
          const float v = dry_cell_value(g, i, j);
          if (v < best) best = v;
        }
      }
    }
  }
  return best;
}

}  // namespace

void DISTANCE2WALL(Model& m, Array1<float>& d) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const DryLattice b = bucket_dry_cells(g, f);
  const int ncells = g.NCELLS;
#pragma omp parallel for schedule(dynamic, 256) num_threads(OMP_TEAM(m.tav, ncells))
  for (int i = 1; i <= ncells; ++i) {
    // Half a dry cell's side can exceed the centre distance on irregular meshes.
    d(i) = std::max(nearest_dry_value(g, f, b, i), 0.0f);
  }
}
