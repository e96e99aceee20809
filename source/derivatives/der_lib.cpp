// Gradient operator records: allocation, compaction of candidate weights into record
// columns, and the operator builders: cell-based Green-Gauss with its cell-reconstruction
// stage, weighted least squares, and finite differences on Cartesian grids.
#include "derivatives/der_lib.h"

#include <algorithm>
#include <cmath>

#include "geospatial/geom_lib.h"
#include "model/model.h"
#include "utilities/fortran_format.h"

namespace {

// The sums of the candidate weights 0..n of each direction, and whether they cancel: a
// constant has no gradient. The sums are tested against the size of the terms they
// are made of (`size_x`, `size_y`; by default the largest weight), since their
// round-off grows with weights that go as one over the cell size, so that cells of
// millimetres pass as cells of kilometres do.
bool weights_cancel(const Array1<float>& wx, const Array1<float>& wy, int n, float& sx, float& sy,
                    float size_x = -1.0f, float size_y = -1.0f) {
  float mx = 0.0f, my = 0.0f;
  sx = sy = 0.0f;
  for (int j = 0; j <= n; ++j) {
    sx += wx(j);
    sy += wy(j);
    mx = std::max(mx, std::fabs(wx(j)));
    my = std::max(my, std::fabs(wy(j)));
  }
  if (size_x >= 0.0f) mx = size_x;
  if (size_y >= 0.0f) my = size_y;
  return !((mx > 0.0f && std::fabs(sx / mx) > 1e-5f) || (my > 0.0f && std::fabs(sy / my) > 1e-5f));
}

// A constant field has no gradient: the kept weights of each direction are shifted to
// sum to zero.
void zero_sum_shift(GRAD_OPERATOR& op, int c) {
  if (op.NCX(c) > 0) {
    float s = 0.0f;
    for (int mm = 1; mm <= op.NCX(c); ++mm) s += op.WCX(mm, c);
    const float shift = s / static_cast<float>(op.NCX(c));
    for (int mm = 1; mm <= op.NCX(c); ++mm) op.WCX(mm, c) -= shift;
  }
  if (op.NCY(c) > 0) {
    float s = 0.0f;
    for (int mm = 1; mm <= op.NCY(c); ++mm) s += op.WCY(mm, c);
    const float shift = s / static_cast<float>(op.NCY(c));
    for (int mm = 1; mm <= op.NCY(c); ++mm) op.WCY(mm, c) -= shift;
  }
}

// Weights of the cell (w0), its forward (wf, distance hf) and backward (wb, distance
// hb) neighbours in the first derivative along a grid line: the three-point difference
// on unequal spacing when both neighbours may be used, else the one-sided difference
// towards the usable one, else none.
void line_weights(bool fwd, bool back, float hf, float hb, float& w0, float& wf, float& wb) {
  if (fwd && back) {
    wf = hb / (hf * (hf + hb));
    wb = -hf / (hb * (hf + hb));
    w0 = -(wb + wf);
  } else if (fwd) {
    wb = 0.0f;
    wf = 1.0f / hf;
    w0 = -wf;
  } else if (back) {
    wf = 0.0f;
    wb = -1.0f / hb;
    w0 = -wb;
  } else {
    w0 = wf = wb = 0.0f;
  }
}

// In the wet record a dry cell gets an empty first stage; nothing else of its column
// is touched.
bool empty_if_dry(GRAD_OPERATOR& op, const Array1<int>& iwet, int c) {
  if (op.IDOP != 1 || iwet(c) != 0) return false;
  op.NCX(c) = 0;
  op.NCY(c) = 0;
  return true;
}

}  // namespace

void DER_GRAD_ALLOC(Model& m, GRAD_OPERATOR& op) {
  const GEO_DEF& g = m.geo;
  const int nc = std::max(op.NCELLSOP, 0), nmax = std::max(op.NMAXC, 0);
  op.NCX.allocate(nc, 0);
  op.NCY.allocate(nc, 0);
  op.ICX.allocate(nmax, nc, 0);
  op.ICY.allocate(nmax, nc, 0);
  op.WCX.allocate(nmax, nc, 0.0f);
  op.WCY.allocate(nmax, nc, 0.0f);
  if (op.ISCHEME != DER_CBGGCR) return;
  op.NMAXG = g.NMAXFACES + 1;
  op.NGX.allocate(nc, 0);
  op.NGY.allocate(nc, 0);
  op.IGX.allocate(op.NMAXG, nc, 0);
  op.IGY.allocate(op.NMAXG, nc, 0);
  op.WGXY.allocate(op.NMAXG, nc, 0.0f);
  op.WGYX.allocate(op.NMAXG, nc, 0.0f);
  if (g.NCELLSPOLY > 0) {
    op.WGXX.allocate(op.NMAXG, nc, 0.0f);
    op.WGYY.allocate(op.NMAXG, nc, 0.0f);
  }
}

void DER_LIM_ALLOC(Model& m) {
  const GEO_DEF& g = m.geo;
  DER_DEF& d = m.der;
  if (d.ILIM > 0 && g.NCELLSSIMPLE + g.NCELLSJOINT > 0) {
    d.RGX.allocate(std::max(g.NCELLSD, 0), 1.0f);
    d.RGY.allocate(std::max(g.NCELLSD, 0), 1.0f);
  }
}

void DER_ALLOC(Model& m) {
  const GEO_DEF& g = m.geo;
  DER_DEF& d = m.der;
  const int nd = std::max(g.NCELLSD, 0);
  DER_GRAD_ALLOC(m, d.GRADOP_ALL);
  DER_GRAD_ALLOC(m, d.GRADOP_WET);

  d.ILISTCW.allocate(nd, 0);
  d.NLISTCW = g.NCELLS;
  for (int i = 1; i <= nd; ++i) d.ILISTCW(i) = i;

  d.ILISTGW.allocate(nd, 0);
  if (g.NCELLSJOINT > 0) {
    d.NLISTGW = g.NCELLSJOINT;
    for (int j = 1; j <= g.NCELLSJOINT; ++j) d.ILISTGW(j) = g.IDCELLJOINT(j);
  } else {
    d.NLISTGW = g.NCELLS;
    for (int i = 1; i <= nd; ++i) d.ILISTGW(i) = i;
  }

  DER_LIM_ALLOC(m);
}

void SCREEN_WEIGHTS(int N, const Array1<float>& WXT, const Array1<float>& WYT, const Array1<int>& IXT,
                    const Array1<int>& IYT, int NMAX, int& NX, int& NY, Array2<int>& IX, Array2<int>& IY,
                    Array2<float>& WX, Array2<float>& WY, int col) {
  // Count first, so that a column that does not fit is refused before it is written.
  int nx = 0, ny = 0;
  for (int j = 0; j <= N; ++j) {
    if (std::fabs(WXT(j)) > 1e-8f) ++nx;
    if (std::fabs(WYT(j)) > 1e-8f) ++ny;
  }
  if (nx > NMAX || ny > NMAX)
    DIAG_PRINT_ERROR("Gradient operator stencil is too small", (ListDirected() << "  Cell:" << col).str(),
                     (ListDirected() << "  Entries:" << std::max(nx, ny) << "  Capacity:" << NMAX).str());
  NX = 0;
  NY = 0;
  for (int j = 0; j <= N; ++j) {
    if (std::fabs(WXT(j)) > 1e-8f) {
      ++NX;
      IX(NX, col) = IXT(j);
      WX(NX, col) = WXT(j);
    }
    if (std::fabs(WYT(j)) > 1e-8f) {
      ++NY;
      IY(NY, col) = IYT(j);
      WY(NY, col) = WYT(j);
    }
  }
}

void DER_GRAD_CBFD(Model& m, GRAD_OPERATOR& op, int NLIST, const Array1<int>& IDLIST) {
  const GEO_DEF& g = m.geo;
  const Array1<int>& iwet = m.flow.IWET;
  if (g.NCELLSSIMPLE != g.NCELLS) DIAG_PRINT_ERROR("Cannot use CBFD scheme for Telescoping or Unstructured Grids");
  if (NLIST < 1) return;

  // Candidates 0..4: the cell, then its north, east, south and west neighbours.
  Array1<float> wcxt(0, 4, 0.0f), wcyt(0, 4, 0.0f);
  Array1<int> icel(0, 4, 0);
  auto wet = [&](int c) { return op.IDOP == 0 || iwet(c) == 1; };

  for (int p = 1; p <= NLIST; ++p) {
    const int c = IDLIST(p);
    if (empty_if_dry(op, iwet, c)) continue;
    const int n = g.CELL2CELL(1, c), e = g.CELL2CELL(2, c), s = g.CELL2CELL(3, c), w = g.CELL2CELL(4, c);
    icel(0) = c;
    icel(1) = n;
    icel(2) = e;
    icel(3) = s;
    icel(4) = w;
    wcxt(1) = wcxt(3) = 0.0f;
    wcyt(2) = wcyt(4) = 0.0f;

    // x along the east-west line, y along the north-south line.
    line_weights(wet(e), wet(w), g.X(e) - g.X(c), g.X(c) - g.X(w), wcxt(0), wcxt(2), wcxt(4));
    line_weights(wet(n), wet(s), g.Y(n) - g.Y(c), g.Y(c) - g.Y(s), wcyt(0), wcyt(1), wcyt(3));

    float sx = 0.0f, sy = 0.0f;
    if (!weights_cancel(wcxt, wcyt, g.NCFACE(c), sx, sy)) {
      ListDirected lx, ly;
      lx << "wcxt(0:ncface(i)):";
      ly << "wcyt(0:ncface(i)):";
      for (int j = 0; j <= g.NCFACE(c); ++j) {
        lx << wcxt(j);
        ly << wcyt(j);
      }
      DIAG_PRINT_ERROR("Problem calculating gradient coefficients", (ListDirected() << "Cell: " << c).str(),
                       (ListDirected() << "sumwx,sumwy: " << sx << sy).str(), lx.str(), ly.str());
    }

    SCREEN_WEIGHTS(4, wcxt, wcyt, icel, icel, op.NMAXC, op.NCX(c), op.NCY(c), op.ICX, op.ICY, op.WCX, op.WCY, c);
    zero_sum_shift(op, c);
  }
}

void DER_GRAD_CBGG(Model& m, GRAD_OPERATOR& op, int NLIST, const Array1<int>& IDLIST) {
  const GEO_DEF& g = m.geo;
  const Array2<float>& fintp = m.interp.FINTP;
  const Array1<int>& iwet = m.flow.IWET;
  const int nf = g.NMAXFACES;
  // Candidates 0..NMAXFACES: the cell itself, then the neighbour across each face.
  Array1<float> wcxt(0, nf, 0.0f), wcyt(0, nf, 0.0f);
  Array1<int> icxt(0, nf, 0);

  for (int p = 1; p <= NLIST; ++p) {
    const int c = IDLIST(p);
    if (empty_if_dry(op, iwet, c)) continue;
    icxt(0) = c;
    wcxt.fill(0.0f);
    wcyt.fill(0.0f);

    // Face values: interpolated between the cell and its neighbour; towards a
    // neighbour that is not wet, in the wet operator, the cell's own value.
    for (int k = 1; k <= g.NCFACE(c); ++k) {
      const int n = g.CELL2CELL(k, c);
      icxt(k) = n;
      if (op.IDOP != 0 && iwet(n) != 1) {
        wcxt(0) += g.DSX(k, c);
        wcyt(0) += g.DSY(k, c);
      } else {
        const float f = fintp(k, c);
        wcxt(0) += (1.0f - f) * g.DSX(k, c);
        wcxt(k) = f * g.DSX(k, c);
        wcyt(0) += (1.0f - f) * g.DSY(k, c);
        wcyt(k) = f * g.DSY(k, c);
      }
    }
    for (int j = 0; j <= nf; ++j) {
      wcxt(j) /= g.AREAP(c);
      wcyt(j) /= g.AREAP(c);
    }

    // A closed cell's face vectors cancel, to the round-off of the face terms (a cell
    // whose neighbours are all dry keeps a cell weight of round-off alone).
    float ax = 0.0f, ay = 0.0f;
    for (int k = 1; k <= g.NCFACE(c); ++k) {
      ax = std::max(ax, std::fabs(g.DSX(k, c)) / g.AREAP(c));
      ay = std::max(ay, std::fabs(g.DSY(k, c)) / g.AREAP(c));
    }
    float sx = 0.0f, sy = 0.0f;
    if (!weights_cancel(wcxt, wcyt, nf, sx, sy, ax, ay)) {
      ListDirected lx, ly;
      lx << "wcxt: ";
      ly << "wcyt: ";
      for (int j = 0; j <= nf; ++j) {
        lx << wcxt(j);
        ly << wcyt(j);
      }
      DIAG_PRINT_ERROR("Problem calculating gradient coefficients", (ListDirected() << c << sx << sy).str(), lx.str(),
                       ly.str());
    }

    SCREEN_WEIGHTS(nf, wcxt, wcyt, icxt, icxt, op.NMAXC, op.NCX(c), op.NCY(c), op.ICX, op.ICY, op.WCX, op.WCY, c);
    zero_sum_shift(op, c);
  }
}

void DER_GRAD_CBGGCR(Model& m, GRAD_OPERATOR& op, int NLIST, const Array1<int>& IDLIST) {
  const GEO_DEF& g = m.geo;
  const Array2<float>& fintp = m.interp.FINTP;
  const Array1<int>& iwet = m.flow.IWET;
  const int nf = g.NMAXFACES;
  Array1<float> wgxxt(0, nf, 0.0f), wgxyt(0, nf, 0.0f), wgyxt(0, nf, 0.0f), wgyyt(0, nf, 0.0f);
  Array1<int> igt(0, nf, 0);
  // Ghost cells have no gradient of their own and never enter.
  auto used = [&](int j) { return j <= g.NCELLS && (op.IDOP == 0 || iwet(j) != 0); };

  for (int p = 1; p <= NLIST; ++p) {
    const int i = IDLIST(p);
    if (op.IDOP == 1 && iwet(i) == 0) {
      op.NGX(i) = 0;
      op.NGY(i) = 0;
      continue;
    }
    const float a = g.AREAP(i);

    if (g.NCELLSJOINT == 0) {
      // Polygon cells: the face value of each side carried from the line of centres
      // to the face centre along RP, with the full gradient of that side.
      wgxxt(0) = wgxyt(0) = wgyxt(0) = wgyyt(0) = 0.0f;
      op.NGX(i) = 1;
      op.NGY(i) = 1;
      op.IGX(1, i) = i;
      op.IGY(1, i) = i;
      for (int k = 1; k <= g.NCFACE(i); ++k) {
        const int j = g.CELL2CELL(k, i);
        if (!used(j)) continue;
        const int kk = g.LLEC2LLEC(k, i), nx = ++op.NGX(i), ny = ++op.NGY(i);
        const float f = fintp(k, i);
        op.IGX(nx, i) = j;
        op.IGY(ny, i) = j;
        wgxxt(0) += (1.0f - f) * g.DSX(k, i) * g.RPX(k, i) / a;
        wgxyt(0) += (1.0f - f) * g.DSX(k, i) * g.RPY(k, i) / a;
        wgyxt(0) += (1.0f - f) * g.DSY(k, i) * g.RPX(k, i) / a;
        wgyyt(0) += (1.0f - f) * g.DSY(k, i) * g.RPY(k, i) / a;
        op.WGXX(nx, i) = f * g.DSX(k, i) * g.RPX(kk, j) / a;
        op.WGXY(nx, i) = f * g.DSX(k, i) * g.RPY(kk, j) / a;
        op.WGYX(ny, i) = f * g.DSY(k, i) * g.RPX(kk, j) / a;
        op.WGYY(ny, i) = f * g.DSY(k, i) * g.RPY(kk, j) / a;
      }
      op.WGXX(1, i) = wgxxt(0);
      op.WGXY(1, i) = wgxyt(0);
      op.WGYX(1, i) = wgyxt(0);
      op.WGYY(1, i) = wgyyt(0);
      continue;
    }

    // Joint cells: across a change of cell size the line of centres meets the face
    // away from its centre. Each side's value is carried along the face, with its
    // gradient component along the face, from its centre level to the face centre:
    // x-faces take the y gradient into the x derivative, y-faces the x gradient into
    // the y derivative. Every face of the cell enters its own Green-Gauss sum.
    igt(0) = i;
    wgxyt.fill(0.0f);
    wgyxt.fill(0.0f);
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int j = g.CELL2CELL(k, i), d = g.IDIRFACE(k, i);
      igt(k) = j;
      if (!used(j)) continue;
      const float f = fintp(k, i);
      if (d == 2 || d == 4) {
        if (std::fabs(g.DY(i) / g.DY(j) - 1.0f) < 0.1f) continue;
        const float ri = FACE_CENTRE_OFFSET(g.Y(i), g.DY(i), g.Y(j), g.DY(j));
        const float rj = FACE_CENTRE_OFFSET(g.Y(j), g.DY(j), g.Y(i), g.DY(i));
        wgxyt(0) += (1.0f - f) * g.DSX(k, i) * ri / a;
        wgxyt(k) = f * g.DSX(k, i) * rj / a;
      } else {
        if (std::fabs(g.DX(i) / g.DX(j) - 1.0f) < 0.1f) continue;
        const float ri = FACE_CENTRE_OFFSET(g.X(i), g.DX(i), g.X(j), g.DX(j));
        const float rj = FACE_CENTRE_OFFSET(g.X(j), g.DX(j), g.X(i), g.DX(i));
        wgyxt(0) += (1.0f - f) * g.DSY(k, i) * ri / a;
        wgyxt(k) = f * g.DSY(k, i) * rj / a;
      }
    }
    SCREEN_WEIGHTS(nf, wgxyt, wgyxt, igt, igt, op.NMAXG, op.NGX(i), op.NGY(i), op.IGX, op.IGY, op.WGXY, op.WGYX, i);
  }
}

void DER_GRAD_CBWLSFS(Model& m, GRAD_OPERATOR& op, int NLIST, const Array1<int>& IDLIST) {
  const GEO_DEF& g = m.geo;
  const Array1<int>& iwet = m.flow.IWET;
  const int ipow = m.der.IPOW, nc = op.NMAXC;
  const bool ext = g.NCELLSPOLY > 0;
  const bool has_map = g.IGRIDTYPE != GRID_MESH && g.MAPID.allocated();
  // Members 1..NC-1 (face neighbours, then the extended stencil); candidates 0..NC-1.
  Array1<float> delx(std::max(nc - 1, 0), 0.0f), dely(std::max(nc - 1, 0), 0.0f), w(std::max(nc - 1, 0), 0.0f);
  Array1<int> use(std::max(nc - 1, 0), 0);
  Array1<float> wcxt(0, nc - 1, 0.0f), wcyt(0, nc - 1, 0.0f);
  Array1<int> ict(0, nc - 1, 0);
  Array1<int> single(1, 0);

  for (int q = 1; q <= NLIST; ++q) {
    const int i = IDLIST(q);
    if (empty_if_dry(op, iwet, i)) continue;
    const int nface = g.NCFACE(i), nmem = nface + (ext ? g.NCNODE(i) : 0);
    if (nmem > nc - 1)
      DIAG_PRINT_ERROR("Gradient operator stencil is too small", (ListDirected() << "  Cell:" << i).str(),
                       (ListDirected() << "  Entries:" << nmem + 1 << "  Capacity:" << nc).str());
    auto member = [&](int s) { return s <= nface ? g.CELL2CELL(s, i) : g.CELL2EXTCELL(s - nface, i); };

    // Gathering: weighted offsets of the members that take part. A member at the
    // cell's own centre carries no offset to fit and is left out.
    ict(0) = i;
    float sxx = 0.0f, syy = 0.0f, sxy = 0.0f;
    for (int s = 1; s <= nmem; ++s) {
      const int j = member(s);
      use(s) = 0;
      if (op.IDOP != 0 && iwet(j) != 1) continue;
      const float dx = g.X(j) - g.X(i), dy = g.Y(j) - g.Y(i);
      const float d = std::sqrt(dx * dx + dy * dy);
      if (!(d > 0.0f)) continue;
      use(s) = 1;
      w(s) = ipow == 0 ? 1.0f : ipow == 1 ? 1.0f / d : 1.0f / (d * d);
      delx(s) = w(s) * dx;
      dely(s) = w(s) * dy;
      sxx += delx(s) * delx(s);
      syy += dely(s) * dely(s);
      sxy += delx(s) * dely(s);
    }

    // Ill-conditioned normal equations: Green-Gauss for this cell.
    const float det = syy * sxx - sxy * sxy;
    if (std::fabs(det) < 1e-10f) {
      const std::string cell = (ListDirected() << "  Cell: " << (has_map ? g.MAPID(i) : i)).str();
      DIAG_PRINT_WARNING("Problem in Cell-based weighted least-squares method", "  Ill conditioned matrix", cell,
                         "  Calculating using CBGG");
      single(1) = i;
      DER_GRAD_CBGG(m, op, 1, single);
      continue;
    }

    // Solution of the normal equations as weights on the member values; the cell's own
    // weight is minus their sum.
    const float r = 1.0f / det;
    wcxt.fill(0.0f);
    wcyt.fill(0.0f);
    for (int s = 1; s <= nmem; ++s) {
      if (use(s) == 0) continue;
      wcxt(s) = (syy * delx(s) - sxy * dely(s)) * (w(s) * r);
      wcxt(0) -= wcxt(s);
      wcyt(s) = (sxx * dely(s) - sxy * delx(s)) * (w(s) * r);
      wcyt(0) -= wcyt(s);
      ict(s) = member(s);
    }

    float sx = 0.0f, sy = 0.0f;
    if (!weights_cancel(wcxt, wcyt, nc - 1, sx, sy)) {
      ListDirected lw;
      for (int j = 0; j <= nc - 1; ++j) lw << wcxt(j);
      for (int j = 0; j <= nc - 1; ++j) lw << wcyt(j);
      DIAG_PRINT_ERROR("Problem calculating gradient coefficients", (ListDirected() << i << sx << sy).str(), lw.str());
    }

    SCREEN_WEIGHTS(nc - 1, wcxt, wcyt, ict, ict, op.NMAXC, op.NCX(i), op.NCY(i), op.ICX, op.ICY, op.WCX, op.WCY, i);
    zero_sum_shift(op, i);
  }
}
