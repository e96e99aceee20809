// Small grids for the wetting and drying tests: Cartesian grids and quadrilateral
// meshes read with the model's own readers, flow fields allocated, cell-to-face weights
// built, a bed shaped by a function of the cell centre, optionally an open boundary
// along the west side, and the wall faces listed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "boundaries/boundaries.h"
#include "flow/flow.h"
#include "interpolation/interp_test_grids.h"
#include "model/model.h"

// Bed elevation at a cell centre (m, positive up).
using BedShape = std::function<float(float x, float y)>;

inline void ensure_cells(Array1<float>& a, int n, float v) {
  if (a.size() != n) a.allocate(n, v);
}

// Flow fields of the wet/dry update on the grid of m, every setting at its default
// except the drying depths: HDRY 0.05 m with the minimum depth equal to it and the strip
// depths at 5 and 2 times it (as the flow set-up leaves them), ponding off. Face depths
// are 1 m, so a face flux is the face length times the normal velocity.
inline void prepare_flow(Model& m, const BedShape& bed) {
  GEO_DEF& g = m.geo;
  FLOW_DEFAULT(m);
  FLOW_ALLOC(m);
  FLOW_DEF& f = m.flow;
  const int nd = g.NCELLSD, nf = g.NMAXFACES;
  if (f.ICORNER.size() != nd) f.ICORNER.allocate(nd, 0);
  ensure_cells(f.VIS, nd, 0.0f);
  for (Array2<float>* a : {&f.HK, &f.VISK})
    if (a->size() != nf * nd) a->allocate(nf, nd, 0.0f);
  f.HK.fill(1.0f);
  f.IWET.fill(1);
  f.IWET1.fill(1);
  f.HDRY = f.HMIN = 0.05f;
  f.HDRY1 = 0.25f;
  f.HDRY2 = 0.1f;
  f.PONDING = false;
  f.NARROW_CHANNELS = g.NCELLSPOLY > 0;
  INTERP_INIT(m);

  // Bed from the shape at every active cell; a ghost takes the bed of its cell.
  for (int i = 1; i <= g.NCELLS; ++i) {
    g.ZB(i) = bed(g.X(i), g.Y(i));
    for (int k = 1; k <= g.NCFACE(i); ++k)
      if (g.CELL2CELL(k, i) > g.NCELLS) g.ZB(g.CELL2CELL(k, i)) = g.ZB(i);
  }
}

// One open boundary string over every boundary face whose outward normal points west,
// then the wall faces of the rest of the boundary.
inline void open_west_side(Model& m) {
  const GEO_DEF& g = m.geo;
  BND_STR_RECORD s;
  s.ITYPE = 3;
  for (int pass = 0; pass < 2; ++pass) {
    int n = 0;
    for (int i = 1; i <= g.NCELLS; ++i)
      for (int k = 1; k <= g.NCFACE(i); ++k)
        if (g.CELL2CELL(k, i) > g.NCELLS && g.FNX(k, i) < -0.9f) {
          ++n;
          if (pass == 1) s.CELLS(n) = i, s.FACES(n) = k;
        }
    if (pass == 0) {
      s.NCELLS = n;
      s.CELLS.allocate(n, 0);
      s.FACES.allocate(n, 0);
    }
  }
  m.bnd.NBNDSTR = 1;
  m.bnd.BND_STR.allocate(1);
  m.bnd.BND_STR(1) = s;
}

// A grid closed all round (walls only) or open on its west side.
inline void set_boundaries(Model& m, bool open_west) {
  if (open_west) open_west_side(m);
  BND_WALL_FACES(m);
}

// Water level eta (m) in every cell, ghosts included.
inline void set_level(Model& m, float eta) {
  for (int i = 1; i <= m.geo.NCELLSD; ++i) m.flow.P(i) = m.flow.GRAV * eta;
}

// The end of a time step as far as the wet/dry update sees it: this step's flags become
// the previous ones.
inline void end_step(Model& m) { m.flow.IWET1 = m.flow.IWET; }

// Every face carries the flux q out of the cell that lists it and -q out of the other.
inline void set_face_fluxes(Model& m, float q) {
  const GEO_DEF& g = m.geo;
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int n = 1; n <= g.NXYFACE(i); ++n) {
      const int k = g.KXYFACE(n, i);
      m.flow.FLUX(k, i) = q;
      m.flow.FLUX(g.LLEC2LLEC(k, i), g.CELL2CELL(k, i)) = -q;
    }
}

// Every face of cell c carries the flux q out of it.
inline void set_face_fluxes_between(Model& m, int c, float q) {
  const GEO_DEF& g = m.geo;
  for (int k = 1; k <= g.NCFACE(c); ++k) {
    m.flow.FLUX(k, c) = q;
    m.flow.FLUX(g.LLEC2LLEC(k, c), g.CELL2CELL(k, c)) = -q;
  }
}

// An nx by ny Cartesian grid of square cells of side h.
inline std::unique_ptr<Model> cart_grid(const std::filesystem::path& dir, int nx, int ny, float h) {
  return read_cart(dir, cart_uniform(nx, ny, h));
}

// An nx by ny patch of square quadrilaterals of side h.
inline std::unique_ptr<Model> quad_mesh(const std::filesystem::path& dir, int nx, int ny, float h) {
  return read_mesh(dir, quad_mesh_text(nx, ny, h));
}

// The active cell whose centre lies nearest to (x, y).
inline int cell_at(const Model& m, float x, float y) {
  int best = 1;
  float dbest = 1e30f;
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    const float d = (m.geo.X(i) - x) * (m.geo.X(i) - x) + (m.geo.Y(i) - y) * (m.geo.Y(i) - y);
    if (d < dbest) dbest = d, best = i;
  }
  return best;
}
