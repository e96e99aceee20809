// Wetting and drying of the implicit flow and the face fluxes of the initial state.
//
// The update runs in a fixed order: depth and wet flag of every cell from the water
// level, dry ghosts behind walls, structure cells, removal of cells that cannot carry
// a flow (isolated cells, dead ends and shallow narrow strips, but for the cells a
// river fills and those its water runs on into), ponds, corner flags, start values of
// newly wet cells, wall distance, and the faces: a face with a dry side carries neither
// flux nor face viscosity, a face that has just become wet is seeded from the cell
// velocities the way the initial fluxes are.
#include "flow/flow_wetdry.h"

#include <algorithm>

#include "boundaries/bnd_terms.h"
#include "flow/flow_eddyvis.h"
#include "model/model.h"
#include "structures/structures.h"
#include "utilities/omp_team.h"

namespace {

// Face directions of regular and telescoping cells.
constexpr int NORTH = 1, EAST = 2, SOUTH = 3, WEST = 4;

int opposite(int d) { return GEO_DEF::KKFACE[static_cast<std::size_t>(d - 1)]; }

// Wet flag of the cell across face k of cell i; a face without a neighbour counts dry.
int wet_across(const Model& m, int k, int i) {
  const int j = m.geo.CELL2CELL(k, i);
  return j >= 1 ? m.flow.IWET(j) : 0;
}

// Flux through face k of cell i interpolated from the two cell velocities:
//   F = DS * HK * ((1 - w) n.u_i + w n.u_j),  w = FINTP(k, i),
// with n the outward normal of the face.
float interpolated_face_flux(const Model& m, int k, int i) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const int j = g.CELL2CELL(k, i);
  const float w = m.interp.FINTP(k, i);
  const float ui = g.FNX(k, i) * f.U(i) + g.FNY(k, i) * f.V(i);
  const float uj = g.FNX(k, i) * f.U(j) + g.FNY(k, i) * f.V(j);
  return g.DS(k, i) * f.HK(k, i) * ((1.0f - w) * ui + w * uj);
}

// Both sides of face k of cell i at rest: no flux, no face viscosity.
void clear_face(Model& m, int k, int i) {
  FLOW_DEF& f = m.flow;
  const int j = m.geo.CELL2CELL(k, i), kk = m.geo.LLEC2LLEC(k, i);
  f.FLUX(k, i) = 0.0f;
  f.VISK(k, i) = 0.0f;
  f.FLUX(kk, j) = 0.0f;
  f.VISK(kk, j) = 0.0f;
}

// A face that has just become wet: flux from the cell velocities and the face
// viscosity interpolated with the same weight, written on both sides.
void seed_face(Model& m, int k, int i) {
  FLOW_DEF& f = m.flow;
  const int j = m.geo.CELL2CELL(k, i), kk = m.geo.LLEC2LLEC(k, i);
  const float w = m.interp.FINTP(k, i);
  f.FLUX(k, i) = interpolated_face_flux(m, k, i);
  f.VISK(k, i) = w * f.VIS(j) + (1.0f - w) * f.VIS(i);
  f.FLUX(kk, j) = -f.FLUX(k, i);
  f.VISK(kk, j) = f.VISK(k, i);
}

// Depth of every cell from the water level; mode 0 sets the flag both ways, mode 1
// only dries. A dry cell keeps at least the minimum depth.
void depth_and_flags(Model& m, int mode) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const int nd = g.NCELLSD;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nd))
  for (int i = 1; i <= nd; ++i) {
    const float h = f.P(i) * f.GRAVINV - g.ZB(i);
    f.H(i) = h;
    if (f.HDRY > h) {
      f.H(i) = std::max(h, f.HMIN);
      f.IWET(i) = 0;
    } else if (mode == 0) {
      f.IWET(i) = 1;
    }
  }
}

// Ghost cells behind closed boundaries never carry water.
void dry_wall_ghosts(Model& m) {
  const BND_STR_RECORD& w = m.bnd.WALL_STR;
  for (int n = 1; n <= w.NCELLS; ++n) m.flow.IWET(m.geo.CELL2CELL(w.FACES(n), w.CELLS(n))) = 0;
}

// Dry cells that water can enter: a dry cell beside a wet one whose level stands more
// than the drying depth above the dry cell's own surface (its level, or its bed where
// it holds no water) takes part in the step as a wet cell, with the water it holds.
// Its level then rises by the fluxes its faces bring, as any wet cell's does, so no
// water is made by wetting; one that gains less than the drying depth dries again at
// the next step and keeps what it gained. A level below the bed (a cell that holds no
// water) is first put on the bed, in this and the earlier time levels, which the
// storage term compares: no water is added, and the water that comes in is stored
// above the bed, not in the hole below it. The neighbours are judged by the depth test
// (ghosts by their flags), never by the flags this pass sets, so the outcome does not
// depend on the order of the cells.
void wet_by_inflow(Model& m) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
  for (int i = 1; i <= nc; ++i) {
    if (f.IWET(i) != 0) continue;
    const float surface = std::max(f.P(i) * f.GRAVINV, g.ZB(i));
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int j = g.CELL2CELL(k, i);
      if (j < 1) continue;
      const bool wet = j > nc ? f.IWET(j) == 1 : f.P(j) * f.GRAVINV - g.ZB(j) >= f.HDRY;
      if (wet && f.P(j) * f.GRAVINV - surface > f.HDRY) {
        f.IWET(i) = 1;
        break;
      }
    }
  }
  // The cells just wetted are those wet without the depth of the test.
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
  for (int i = 1; i <= nc; ++i) {
    if (f.IWET(i) != 1 || f.P(i) * f.GRAVINV - g.ZB(i) >= f.HDRY) continue;
    const float bed = f.GRAV * g.ZB(i);
    f.P(i) = std::max(f.P(i), bed);
    if (f.P1.size() >= i) f.P1(i) = std::max(f.P1(i), bed);
    if (f.P2.size() >= i) f.P2(i) = std::max(f.P2(i), bed);
  }
}

// Sum of the wet flags across the faces of cell i that face direction d.
int wet_towards(const Model& m, int i, int d) {
  const GEO_DEF& g = m.geo;
  int s = 0;
  for (int k = 1; k <= g.NCFACE(i); ++k)
    if (g.IDIRFACE(k, i) == d) s += wet_across(m, k, i);
  return s;
}

// Two-cell-wide strip on side d: the cells across side d and the cells two steps away
// on the opposite side are all dry. A ghost cell on the opposite side has no cells
// beyond it, so that side cannot show a strip.
bool two_cell_strip(const Model& m, int i, int d) {
  const GEO_DEF& g = m.geo;
  const int dd = opposite(d);
  int s = wet_towards(m, i, d);
  for (int k = 1; k <= g.NCFACE(i); ++k) {
    if (g.IDIRFACE(k, i) != dd) continue;
    const int j = g.CELL2CELL(k, i);
    if (j < 1 || j > g.NCELLS) return false;
    s += wet_towards(m, j, dd);
  }
  return s == 0;
}

// The tests of a regular or telescoping grid: at most one wet neighbour, a one-cell
// strip (no wet neighbour north-south or east-west) shallower than HDRY1, or a
// two-cell strip on any side shallower than HDRY2. With depth_aside the strips count
// whatever their depth: the cell stands in narrow water.
bool cannot_carry_flow_regular(const Model& m, int i, bool has_directions, bool depth_aside = false) {
  const FLOW_DEF& f = m.flow;
  int wet = 0;
  for (int k = 1; k <= m.geo.NCFACE(i); ++k) wet += wet_across(m, k, i);
  if (wet <= 1) return true;
  if (!has_directions) return false;
  const int ns = wet_towards(m, i, NORTH) + wet_towards(m, i, SOUTH);
  const int ew = wet_towards(m, i, EAST) + wet_towards(m, i, WEST);
  if ((ns == 0 || ew == 0) && (depth_aside || f.H(i) < f.HDRY1)) return true;
  if (depth_aside || f.H(i) < f.HDRY2)
    for (const int d : {NORTH, SOUTH, EAST, WEST})
      if (two_cell_strip(m, i, d)) return true;
  return false;
}

// The tests of a mesh: at most one wet neighbour, or a quadrilateral without wet
// neighbours across one pair of opposite faces.
bool cannot_carry_flow_polygon(const Model& m, int i) {
  const int nf = m.geo.NCFACE(i);
  int wet = 0;
  for (int k = 1; k <= nf; ++k) wet += wet_across(m, k, i);
  if (wet <= 1) return true;
  if (nf != 4) return false;
  return wet_across(m, 1, i) + wet_across(m, 3, i) == 0 || wet_across(m, 2, i) + wet_across(m, 4, i) == 0;
}

// The course of the rivers. A river pours its discharge into its cells whatever lies
// beside them, so a cell it fills is no puddle and no strip to be dried, and nor is a
// cell its water runs on into. RIVER_COURSE marks a cell of the course (COURSE, listed in
// RIVER_CELLS from the bottom in the order they joined it), a cell of wide water that
// has a way out (OPEN, listed in RIVER_CELLS from the top) and a cell of a string the
// water may leave by (OUTLET: a held level, a discharge taken out).
constexpr int COURSE = 1, OPEN = 2, OUTLET = 4;

// The list of the course and of the open wide water it met.
struct RiverCourse {
  int n = 0;      // cells of the course, RIVER_CELLS(1..n)
  int nopen = 0;  // cells of open wide water, RIVER_CELLS(NCELLS - nopen + 1..NCELLS)
};

// Marks the outlets and starts the course from the wet cells of every string that
// brings water in.
RiverCourse start_river_course(Model& m) {
  FLOW_DEF& f = m.flow;
  const BND_DEF& b = m.bnd;
  Array1<int>& course = f.RIVER_COURSE;
  Array1<int>& cells = f.RIVER_CELLS;
  RiverCourse rc;
  for (int s = 1; s <= b.NBNDSTR; ++s)
    if (b.BND_STR(s).ITYPE != 1)
      for (int j = 1; j <= b.BND_STR(s).NCELLS; ++j) course(b.BND_STR(s).CELLS(j)) |= OUTLET;
  for (int s = 1; s <= b.NQSTR; ++s)
    if (b.Q_STR(s).QBND < 0.0f)
      for (int j = 1; j <= b.Q_STR(s).NCELLS; ++j) course(b.Q_STR(s).CELLS(j)) |= OUTLET;
  for (int s = 1; s <= b.NQSTR; ++s) {
    const Q_STR_RECORD& q = b.Q_STR(s);
    if (!(q.QBND > 0.0f)) continue;
    for (int j = 1; j <= q.NCELLS; ++j) {
      const int c = q.CELLS(j);
      if (f.IWET(c) == 0 || (course(c) & COURSE) != 0) continue;
      course(c) |= COURSE;
      cells(++rc.n) = c;
    }
  }
  return rc;
}

// Whether the water of cell y of the course runs on into its neighbour x across face k:
// x stands no higher than y (the water's surface falls towards it, or runs level through
// a pool), or y's water ran into x over the last step (the river's momentum carries it on
// over a pool's rim or against the front it pushes ahead). A cell standing higher that
// gave y water feeds the course; it is not on the river's way down.
bool runs_on_into(const Model& m, int y, int k, int x) {
  return m.flow.P(x) <= m.flow.P(y) || m.flow.FLUX(k, y) > 0.0f;
}

// The wide water the course runs into at cell x: the wet cells joined to it that do not
// lie in narrow water. Wide water with an outlet, or joined to wide water already found
// to have one, takes the river on, and the course ends there (its cells are marked
// OPEN). Wide water without one is a pool the river fills: the strip tests would close
// the narrow water it runs out by, and the river would pile up in it and spill, so the
// pool joins the course and the course runs on from every cell of it. The cells are
// appended to the course as they are found, and moved to the open list if an outlet
// turns up.
template <class Narrow>
void take_wide_water(Model& m, int x, RiverCourse& rc, Narrow narrow) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  Array1<int>& course = f.RIVER_COURSE;
  Array1<int>& cells = f.RIVER_CELLS;
  int end = rc.n;
  course(x) |= COURSE;
  cells(++end) = x;
  bool open = (course(x) & OUTLET) != 0;
  for (int h = rc.n + 1; h <= end && !open; ++h) {
    const int y = cells(h);
    for (int k = 1; k <= g.NCFACE(y) && !open; ++k) {
      const int z = g.CELL2CELL(k, y);
      if (z < 1 || z > nc || f.IWET(z) == 0 || (course(z) & COURSE) != 0) continue;
      if ((course(z) & OPEN) != 0) {
        open = true;
      } else if (!narrow(z)) {
        course(z) |= COURSE;
        cells(++end) = z;
        open = (course(z) & OUTLET) != 0;
      }
    }
  }
  if (!open) {
    rc.n = end;
    return;
  }
  // The open list grows down from the top of the list; the course and it together hold
  // each cell once, so they never meet.
  for (int h = rc.n + 1; h <= end; ++h) {
    const int c = cells(h);
    course(c) = (course(c) & ~COURSE) | OPEN;
    cells(nc - rc.nopen) = c;
    ++rc.nopen;
  }
}

// Steps the course on from its cells head..n, on the flags as they stand: each wet
// neighbour the water of a cell of the course runs on into joins it if it lies in narrow
// water (it would be taken out by the tests, whatever its depth), and so on down; wide
// water it runs into joins it if that is a pool without a way out. The course ends where
// the river reaches wide water that takes it on, which the tests leave alone, so a dead
// end or a shallow strip beyond that dries as before.
template <class Narrow>
void extend_river_course(Model& m, int head, RiverCourse& rc, Narrow narrow) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  Array1<int>& course = f.RIVER_COURSE;
  Array1<int>& cells = f.RIVER_CELLS;
  // Down from each cell of the course, in the order the cells joined it.
  for (; head <= rc.n; ++head) {
    const int y = cells(head);
    for (int k = 1; k <= g.NCFACE(y); ++k) {
      const int x = g.CELL2CELL(k, y);
      if (x < 1 || x > nc || f.IWET(x) == 0 || (course(x) & (COURSE | OPEN)) != 0) continue;
      if (!runs_on_into(m, y, k, x)) continue;
      if (narrow(x)) {
        course(x) |= COURSE;
        cells(++rc.n) = x;
      } else {
        take_wide_water(m, x, rc, narrow);
      }
    }
  }
}

// The cells the passes dried beside the course that its water runs on into: they are
// the river's way on, so they join it. RIVER_WET holds the flags the passes started
// from.
void join_dried_way_on(Model& m, RiverCourse& rc) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  Array1<int>& course = f.RIVER_COURSE;
  Array1<int>& cells = f.RIVER_CELLS;
  const int before = rc.n;
  for (int c = 1; c <= before; ++c) {
    const int y = cells(c);
    for (int k = 1; k <= g.NCFACE(y); ++k) {
      const int x = g.CELL2CELL(k, y);
      if (x < 1 || x > nc || (course(x) & (COURSE | OPEN)) != 0 || f.IWET(x) != 0 || f.RIVER_WET(x) == 0) continue;
      if (runs_on_into(m, y, k, x)) {
        course(x) |= COURSE;
        cells(++rc.n) = x;
      }
    }
  }
}

// Clears every mark of the course, of the open water and of the outlets.
void clear_river_course(Model& m, const RiverCourse& rc) {
  FLOW_DEF& f = m.flow;
  const BND_DEF& b = m.bnd;
  const int nc = m.geo.NCELLS;
  for (int c = 1; c <= rc.n; ++c) f.RIVER_COURSE(f.RIVER_CELLS(c)) = 0;
  for (int c = nc - rc.nopen + 1; c <= nc; ++c) f.RIVER_COURSE(f.RIVER_CELLS(c)) = 0;
  for (int s = 1; s <= b.NBNDSTR; ++s)
    for (int j = 1; j <= b.BND_STR(s).NCELLS; ++j) f.RIVER_COURSE(b.BND_STR(s).CELLS(j)) = 0;
}

// Removes cells that cannot carry a flow, pass after pass until a pass dries none.
// With narrow channels allowed only cells without a wet neighbour dry; such a cell is
// no neighbour of any wet cell, so the passes read no flag another thread writes and
// the outcome does not depend on the order (a wet cell of a river has one in the ghost
// beyond its string face, which holds the cell's level, and a cell its water runs into
// has the cell the water comes from). Otherwise the cells are visited in increasing
// number, each seeing the cells dried before it in the same pass, and the course of the
// rivers (through narrow water and the pools they fill) is kept. Up to the first cell that dries,
// such a pass sees the flags as they stood at its start, so that first cell is found
// side by side and the ordered pass starts there (a pass that would dry nothing is not
// walked at all).
//
// The course is found on the flags the passes start from, but drying the cells beside
// it can leave narrow the water it runs on into: a cell below the course that the
// passes dried is then the river's way on, and the water poured onto the course would
// have none. Such cells join the course, it steps on from them, and the passes run
// again from the flags they started from, until every cell the passes dry lies off the
// course's way down; so a river always keeps the water it runs into.
void remove_isolated(Model& m, bool polygon_tests) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  const bool has_directions = g.IDIRFACE.allocated();
  if (f.NARROW_CHANNELS) {
    int ndried = 0;
    do {
      ndried = 0;
#pragma omp parallel for schedule(static) reduction(+ : ndried) num_threads(OMP_TEAM(m.tav, nc))
      for (int i = 1; i <= nc; ++i) {
        if (f.IWET(i) == 0) continue;
        int wet = 0;
        for (int k = 1; k <= g.NCFACE(i); ++k) wet += wet_across(m, k, i);
        if (wet == 0) {
          f.IWET(i) = 0;
          ++ndried;
        }
      }
    } while (ndried > 0);
    return;
  }
  const auto fails_tests = [&](int i, bool depth_aside) {
    return polygon_tests ? cannot_carry_flow_polygon(m, i)
                         : cannot_carry_flow_regular(m, i, has_directions, depth_aside);
  };
  const auto narrow = [&](int i) { return fails_tests(i, true); };
  RiverCourse rc = start_river_course(m);
  extend_river_course(m, 1, rc, narrow);
  const Array1<int>& course = f.RIVER_COURSE;
  const auto cannot_carry_flow = [&](int i) { return (course(i) & COURSE) == 0 && fails_tests(i, false); };
  if (rc.n > 0) {
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
    for (int i = 1; i <= nc; ++i) f.RIVER_WET(i) = f.IWET(i);
  }
  for (;;) {
    int ndried = 0;
    do {
      ndried = 0;
      int first = nc + 1;
#pragma omp parallel for schedule(static) reduction(min : first) num_threads(OMP_TEAM(m.tav, nc))
      for (int i = 1; i <= nc; ++i)
        if (i < first && f.IWET(i) != 0 && cannot_carry_flow(i)) first = i;
      for (int i = first; i <= nc; ++i) {
        if (f.IWET(i) == 0) continue;
        if (cannot_carry_flow(i)) {
          f.IWET(i) = 0;
          ++ndried;
        }
      }
    } while (ndried > 0);
    if (rc.n == 0) break;
    const int before = rc.n;
    join_dried_way_on(m, rc);
    if (rc.n == before) break;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
    for (int i = 1; i <= nc; ++i) f.IWET(i) = f.RIVER_WET(i);
    extend_river_course(m, before + 1, rc, narrow);
  }
  clear_river_course(m, rc);
}

// A wet cell with at least two dry neighbours (ghosts behind walls included) is a
// corner cell for the eddy viscosity. Meshes keep their flags.
void corner_flags(Model& m) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  if (g.NCELLSPOLY > 0) return;
  const int nc = g.NCELLS;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
  for (int i = 1; i <= nc; ++i) {
    f.ICORNER(i) = 0;
    if (f.IWET(i) != 1) continue;
    int dry = 0;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int j = g.CELL2CELL(k, i);
      if (j >= 1 && f.IWET(j) == 0) ++dry;
    }
    if (dry >= 2) f.ICORNER(i) = 1;
  }
}

// Start values of cells that have just become wet: five passes, each giving such a cell
// the mean velocity (damped by 1/1.25) and the mean viscosity of its wet neighbours as
// they stood after the previous pass, so that values spread into clusters of newly wet
// cells. A cell without a wet neighbour starts at rest with zero viscosity.
void seed_newly_wet(Model& m) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  if (f.UWET.size() != nc) {
    f.UWET.allocate(nc, 0.0f);
    f.VWET.allocate(nc, 0.0f);
    f.VISWET.allocate(nc, 0.0f);
  }
  int any = 0;
#pragma omp parallel for schedule(static) reduction(max : any) num_threads(OMP_TEAM(m.tav, nc))
  for (int i = 1; i <= nc; ++i)
    if (f.IWET(i) == 1 && f.IWET1(i) == 0) any = 1;
  if (any == 0) return;
  for (int pass = 1; pass <= 5; ++pass) {
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
    for (int i = 1; i <= nc; ++i) {
      if (f.IWET(i) != 1 || f.IWET1(i) != 0) continue;
      float su = 0.0f, sv = 0.0f, svis = 0.0f;
      int n = 0;
      for (int k = 1; k <= g.NCFACE(i); ++k) {
        const int j = g.CELL2CELL(k, i);
        if (j < 1 || f.IWET(j) != 1) continue;
        su += f.U(j);
        sv += f.V(j);
        svis += f.VIS(j);
        ++n;
      }
      const float rn = n > 0 ? 1.0f / static_cast<float>(n) : 0.0f;
      f.UWET(i) = su * rn / 1.25f;
      f.VWET(i) = sv * rn / 1.25f;
      f.VISWET(i) = svis * rn;
    }
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
    for (int i = 1; i <= nc; ++i) {
      if (f.IWET(i) != 1 || f.IWET1(i) != 0) continue;
      f.U(i) = f.UWET(i);
      f.V(i) = f.VWET(i);
      f.VIS(i) = f.VISWET(i);
    }
  }
}

// Steps after the depth test and the boundary flags, shared by both forms of the
// update up to the face step.
void isolation_to_wall_distance(Model& m, bool polygon_tests) {
  FLOW_DEF& f = m.flow;
  STRUCT_WETDRY(m);
  remove_isolated(m, polygon_tests);
  if (!f.PONDING) FLOW_POND(m);
  corner_flags(m);
  seed_newly_wet(m);
  if (f.TURB_MODEL == 4) DISTANCE2WALL(m, f.DISWALL);
}

}  // namespace

void FLOW_WETDRY(Model& m, int mode) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  if (mode == 0 || mode == 1) depth_and_flags(m, mode);
  dry_wall_ghosts(m);
  if (mode == 0) wet_by_inflow(m);
  isolation_to_wall_distance(m, g.NCELLSPOLY > 0);

  // Faces: cleared wherever a side is dry, seeded where both sides have just become
  // wet together; faces wet now and before keep their values. Each face is listed once,
  // in the first cell of its pair, so the cells can go side by side.
  const int nc = g.NCELLS;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
  for (int i = 1; i <= nc; ++i)
    for (int n = 1; n <= g.NXYFACE(i); ++n) {
      const int k = g.KXYFACE(n, i), j = g.CELL2CELL(k, i);
      if (f.IWET(i) * f.IWET(j) == 0)
        clear_face(m, k, i);
      else if (f.IWET1(i) * f.IWET1(j) == 0)
        seed_face(m, k, i);
    }
}

void FLOW_WETDRY0(Model& m) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  depth_and_flags(m, 0);
  dry_wall_ghosts(m);
  // The ghost beyond an open boundary face carries the flag of the cell in front of it.
  for (int s = 1; s <= m.bnd.NBNDSTR; ++s) {
    const BND_STR_RECORD& b = m.bnd.BND_STR(s);
    for (int n = 1; n <= b.NCELLS; ++n) {
      const int c = b.CELLS(n), ghost = g.CELL2CELL(b.FACES(n), c);
      if (ghost >= 1) f.IWET(ghost) = f.IWET(c);
    }
  }
  isolation_to_wall_distance(m, false);

  // Faces: only a change of the wet state since the previous step touches a face.
  const int nc = g.NCELLS;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
  for (int i = 1; i <= nc; ++i)
    for (int n = 1; n <= g.NXYFACE(i); ++n) {
      const int k = g.KXYFACE(n, i), j = g.CELL2CELL(k, i);
      const int p = f.IWET(i) * f.IWET(j), p1 = f.IWET1(i) * f.IWET1(j);
      if (p == p1) continue;
      if (p == 0)
        clear_face(m, k, i);
      else
        seed_face(m, k, i);
    }
}

void FLOW_CONVFLUX(Model& m) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  // Every face is listed once, in one of its cells, so each side has one writer.
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
  for (int i = 1; i <= nc; ++i)
    for (int n = 1; n <= g.NXYFACE(i); ++n) {
      const int k = g.KXYFACE(n, i), j = g.CELL2CELL(k, i);
      const float flux = f.IWET(i) * f.IWET(j) != 0 ? interpolated_face_flux(m, k, i) : 0.0f;
      f.FLUX(k, i) = flux;
      f.FLUX(g.LLEC2LLEC(k, i), j) = -flux;
    }
  BNDFLUX(m);
}
