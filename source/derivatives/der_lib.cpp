// Gradient operator records: allocation, compaction of candidate weights into record
// columns, and the finite-difference operator of Cartesian grids.
#include "derivatives/der_lib.h"

#include <algorithm>
#include <cmath>

#include "main/model.h"
#include "utilities/fortran_format.h"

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

namespace {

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

}  // namespace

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
    if (op.IDOP == 1 && iwet(c) == 0) {
      op.NCX(c) = 0;
      op.NCY(c) = 0;
      continue;
    }
    const int n = g.CELL2CELL(1, c), e = g.CELL2CELL(2, c), s = g.CELL2CELL(3, c), w = g.CELL2CELL(4, c);
    icel(0) = c;
    icel(1) = n;
    icel(2) = e;
    icel(3) = s;
    icel(4) = w;
    wcxt(1) = wcxt(3) = 0.0f;
    wcyt(2) = wcyt(4) = 0.0f;

    // x: three-point first derivative on unequal spacing, else one-sided.
    const float he = g.X(e) - g.X(c), hw = g.X(c) - g.X(w);
    if (wet(e) && wet(w)) {
      wcxt(2) = hw / (he * (he + hw));
      wcxt(4) = -he / (hw * (he + hw));
      wcxt(0) = -(wcxt(4) + wcxt(2));
    } else if (iwet(e) == 1) {
      wcxt(4) = 0.0f;
      wcxt(2) = 1.0f / he;
      wcxt(0) = -wcxt(2);
    } else if (iwet(w) == 1) {
      wcxt(2) = 0.0f;
      wcxt(4) = -1.0f / hw;
      wcxt(0) = -wcxt(4);
    } else {
      wcxt(0) = wcxt(2) = wcxt(4) = 0.0f;
    }

    // y: the same along the north-south line.
    const float hn = g.Y(n) - g.Y(c), hs = g.Y(c) - g.Y(s);
    if (wet(n) && wet(s)) {
      wcyt(1) = hs / (hn * (hn + hs));
      wcyt(3) = -hn / (hs * (hn + hs));
      wcyt(0) = -(wcyt(3) + wcyt(1));
    } else if (iwet(n) == 1) {
      wcyt(3) = 0.0f;
      wcyt(1) = 1.0f / hn;
      wcyt(0) = -wcyt(1);
    } else if (iwet(s) == 1) {
      wcyt(1) = 0.0f;
      wcyt(3) = -1.0f / hs;
      wcyt(0) = -wcyt(3);
    } else {
      wcyt(0) = wcyt(1) = wcyt(3) = 0.0f;
    }

    // The weights of each direction must cancel, relative to their largest magnitude.
    float sx = 0.0f, sy = 0.0f, mx = 0.0f, my = 0.0f;
    for (int j = 0; j <= g.NCFACE(c); ++j) {
      sx += wcxt(j);
      sy += wcyt(j);
      mx = std::max(mx, std::fabs(wcxt(j)));
      my = std::max(my, std::fabs(wcyt(j)));
    }
    if ((mx > 0.0f && std::fabs(sx / mx) > 1e-5f) || (my > 0.0f && std::fabs(sy / my) > 1e-5f)) {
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
