// Weight sets from a Cartesian or telescoping grid to scattered points and to the cells
// of a second such grid: a coincident centre, the bilinear rectangle of four regular
// centres, a triangle of the fan of the cell whose box holds the target, or the nearest
// centre with the extrapolation taper.
#include <algorithm>
#include <cmath>

#include "interpolation/interp_build_common.h"
#include "interpolation/interp_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

using namespace interp_build;

namespace {

struct TelSource {
  int N1;
  const Array1<float>&XTEL, &YTEL, &DXTEL, &DYTEL;
  const Array2<int>&C2CF, &IDF;
  const Array1<int>& NCF;
  Array1<int> iscart;
};

bool is_source(int c, int N1) { return c >= 1 && c <= N1; }

// Settles column p for the target (x, y) in the source grid's frame.
void locate(const TelSource& g, float x, float y, float DMAX, int p, Array2<int>& INTP, Array2<float>& CNTP) {
  // A centre within 0.001 of the target.
  for (int k = 1; k <= g.N1; ++k)
    if (search_distance(g.XTEL(k) - x, g.YTEL(k) - y) < 0.001f) {
      INTP(0, p) = 1;
      INTP(1, p) = k;
      CNTP(1, p) = 1.0f;
      return;
    }
  // The rectangle of four regular centres; the north-east centre is not tested.
  for (int c = 1; c <= g.N1; ++c) {
    if (!g.iscart(c)) continue;
    const int cn = g.C2CF(1, c), ce = g.C2CF(2, c), cne = g.C2CF(1, ce);
    if (!is_source(cn, g.N1) || !is_source(ce, g.N1) || !is_source(cne, g.N1)) continue;
    if (!(g.XTEL(c) <= x + 1e-15f && g.YTEL(c) <= y + 1e-15f && g.XTEL(ce) >= x - 1e-15f &&
          g.YTEL(cn) >= y - 1e-15f))
      continue;
    const float s = (x - g.XTEL(c)) / (g.XTEL(ce) - g.XTEL(c));
    const float t = (y - g.YTEL(c)) / (g.YTEL(cn) - g.YTEL(c));
    set_rectangle(INTP, CNTP, p, c, ce, cne, cn, s, t);
    return;
  }
  // The fan of the first cell whose box holds the target; only that cell is tried.
  for (int k = 1; k <= g.N1; ++k) {
    if (!(g.DXTEL(k) + 1e-5f >= 2.0f * std::fabs(g.XTEL(k) - x) && g.DYTEL(k) + 1e-5f >= 2.0f * std::fabs(g.YTEL(k) - y)))
      continue;
    int a = 0, b = 0;
    TRI_XY xt, yt, w;
    if (fan_triangle(k, x, y, g.N1, g.NCF, g.C2CF, g.XTEL, g.YTEL, a, b, xt, yt)) {
      INTERP_COEF_TRI(x, y, xt, yt, w);
      set_triangle(INTP, CNTP, p, k, a, b, w);
      return;
    }
    break;
  }
  // The nearest centre, with the taper.
  float dmin = 1e20f;
  for (int k = 1; k <= g.N1; ++k) {
    const float d = search_distance(g.XTEL(k) - x, g.YTEL(k) - y);
    if (d < dmin) {
      dmin = d;
      INTP(1, p) = k;
    }
  }
  INTP(0, p) = 0;
  CNTP(1, p) = XTRAPFUNC(dmin, DMAX);
}

TelSource source(const char* who, int N1, int ND, const Array1<float>& XTEL, const Array1<float>& YTEL,
                 const Array1<float>& DXTEL, const Array1<float>& DYTEL, const Array2<int>& C2CF,
                 const Array2<int>& IDF, const Array1<int>& NCF, int M, float DMAX, Array2<int>& INTP,
                 Array2<float>& CNTP) {
  INTERP_CHECK_XTRAP_DISTANCE(DMAX, who);
  check_extent(who, "source cell arrays", ND, N1);
  INTP.allocate(0, 4, 1, std::max(M, 0), 0);
  CNTP.allocate(4, std::max(M, 0), 0.0f);
  return TelSource{N1, XTEL, YTEL, DXTEL, DYTEL, C2CF, IDF, NCF, rectangle_corners(N1, ND, C2CF, IDF, NCF)};
}

}  // namespace

void INTERP_COEF_TEL2PTS(int N1, int ND, int MF, float X0, float Y0, float THETA, const Array1<float>& XTEL,
                         const Array1<float>& YTEL, const Array1<float>& DXTEL, const Array1<float>& DYTEL,
                         const Array2<int>& C2CF, const Array2<int>& IDF, const Array1<int>& NCF, int M,
                         const Array1<float>& XPTS, const Array1<float>& YPTS, float DMAX, Array2<int>& INTP,
                         Array2<float>& CNTP) {
  const TelSource g = source("INTERP_COEF_TEL2PTS", N1, ND, XTEL, YTEL, DXTEL, DYTEL, C2CF, IDF, NCF, M, DMAX, INTP, CNTP);
  check_extent("INTERP_COEF_TEL2PTS", "point arrays", std::min(XPTS.size(), YPTS.size()), M);
  const Rotation r(THETA);
  for (int p = 1; p <= M; ++p) {
    const float dx = XPTS(p) - X0, dy = YPTS(p) - Y0;
    locate(g, r.c * dx + r.s * dy, r.c * dy - r.s * dx, DMAX, p, INTP, CNTP);
  }
}

void INTERP_COEF_TEL2TEL(int N1, int ND, int MF, float X0, float Y0, float THETA, const Array1<float>& XTEL,
                         const Array1<float>& YTEL, const Array1<float>& DXTEL, const Array1<float>& DYTEL,
                         const Array2<int>& C2CF, const Array2<int>& IDF, const Array1<int>& NCF, int N2, int ND2,
                         float X02, float Y02, float THETA2, const Array1<float>& XTEL2, const Array1<float>& YTEL2,
                         float DMAX, int M, const Array1<int>& IINTPCELLS, Array2<int>& INTP, Array2<float>& CNTP) {
  const TelSource g = source("INTERP_COEF_TEL2TEL", N1, ND, XTEL, YTEL, DXTEL, DYTEL, C2CF, IDF, NCF, M, DMAX, INTP, CNTP);
  check_extent("INTERP_COEF_TEL2TEL", "cell list", IINTPCELLS.size(), M);
  const Rotation r(THETA), r2(THETA2);
  for (int p = 1; p <= M; ++p) {
    const int q = listed_cell("INTERP_COEF_TEL2TEL", IINTPCELLS, p, ND2, XTEL2, YTEL2);
    // The target centre in outer coordinates, then in the source grid's frame.
    const float xo = X02 + r2.c * XTEL2(q) - r2.s * YTEL2(q);
    const float yo = Y02 + r2.s * XTEL2(q) + r2.c * YTEL2(q);
    const float dx = xo - X0, dy = yo - Y0;
    locate(g, r.c * dx + r.s * dy, r.c * dy - r.s * dx, DMAX, p, INTP, CNTP);
  }
}
