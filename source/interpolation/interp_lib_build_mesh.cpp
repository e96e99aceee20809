// Weight sets whose sources are unstructured meshes: the nodes of a triangle mesh to
// points and grid cells (barycentric weights in the first element that holds the
// target), and the cell centres of a polygon mesh to the regular wave grid (a matching
// centre, a triangle of centres, the polygon of the cells around a node, or the nearest
// cell).
#include <algorithm>
#include <cmath>
#include <fstream>
#include <span>
#include <vector>

#include "interpolation/interp_build_common.h"
#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

using namespace interp_build;

namespace {

void check_elements(const char* who, int NE, int NN, const Array2<int>& E2N) {
  check_extent(who, "element table", E2N.size2(), NE);
  for (int e = 1; e <= NE; ++e)
    for (int k = 1; k <= 3; ++k)
      if (E2N(k, e) < 1 || E2N(k, e) > NN)
        DIAG_PRINT_ERROR("Interpolation weights: an element names a node the mesh does not have", std::string("  ") + who,
                         "  Element " + fmt_i0(e) + ", node " + fmt_i0(E2N(k, e)));
}

// Column p for the point (x, y): the first element that holds it, else the nearest node.
void locate_in_triangles(int NE, int NN, const Array1<float>& XN, const Array1<float>& YN, const Array2<int>& E2N,
                         const Array1<float>* AE, float x, float y, float DMAX, int p, Array2<int>& INTP,
                         Array2<float>& CNTP) {
  for (int e = 1; e <= NE; ++e) {
    TRI_XY xt, yt;
    for (int k = 0; k < 3; ++k) {
      xt[k] = XN(E2N(k + 1, e));
      yt[k] = YN(E2N(k + 1, e));
    }
    const bool inside = AE ? INTRIANGLE(x, y, xt, yt, (*AE)(e)) : INTRIANGLE(x, y, xt, yt);
    if (!inside) continue;
    TRI_XY w;
    INTERP_COEF_TRI(x, y, xt, yt, w);
    INTP(0, p) = 3;
    for (int k = 1; k <= 3; ++k) {
      INTP(k, p) = E2N(k, e);
      CNTP(k, p) = w[k - 1];
    }
    return;
  }
  float dmin = 1e20f;
  for (int n = 1; n <= NN; ++n) {
    const float d = search_distance(x - XN(n), y - YN(n));
    if (d < dmin) {
      dmin = d;
      INTP(1, p) = n;
    }
  }
  INTP(0, p) = 0;
  CNTP(1, p) = XTRAPFUNC(dmin, DMAX);
}

// The progress table line: percentage, then the points matched, in triangles, in
// polygons and extrapolated.
void poly_progress(float percent, const int (&count)[4]) {
  std::string line = fmt_f(percent, 7, 2);
  for (int c : count) line += fmt_i(c, 10);
  diag_write_screen({line});
}

}  // namespace

void INTERP_COEF_TRI2PTS(int NE, int NN, const Array1<float>& XN, const Array1<float>& YN, const Array2<int>& E2N,
                         int M, const Array1<float>& XPTS, const Array1<float>& YPTS, float DMAX, Array2<int>& INTP,
                         Array2<float>& CNTP) {
  INTERP_CHECK_XTRAP_DISTANCE(DMAX, "INTERP_COEF_TRI2PTS");
  check_elements("INTERP_COEF_TRI2PTS", NE, NN, E2N);
  check_extent("INTERP_COEF_TRI2PTS", "point arrays", std::min(XPTS.size(), YPTS.size()), M);
  INTP.allocate(0, 3, 1, std::max(M, 0), 0);
  CNTP.allocate(3, std::max(M, 0), 0.0f);
  for (int p = 1; p <= M; ++p)
    locate_in_triangles(NE, NN, XN, YN, E2N, nullptr, XPTS(p), YPTS(p), DMAX, p, INTP, CNTP);
}

void INTERP_COEF_TRI2TEL(int NE, int NN, const Array1<float>& XN, const Array1<float>& YN, const Array2<int>& E2N,
                         int ND, float X0, float Y0, float THETA, const Array1<float>& XTEL,
                         const Array1<float>& YTEL, float DMAX, int M, const Array1<int>& IINTPCELLS,
                         Array2<int>& INTP, Array2<float>& CNTP) {
  INTERP_CHECK_XTRAP_DISTANCE(DMAX, "INTERP_COEF_TRI2TEL");
  check_elements("INTERP_COEF_TRI2TEL", NE, NN, E2N);
  check_extent("INTERP_COEF_TRI2TEL", "cell list", IINTPCELLS.size(), M);
  const Rotation r(THETA);
  INTP.allocate(0, 4, 1, std::max(M, 0), 0);
  CNTP.allocate(4, std::max(M, 0), 0.0f);
  // Element areas once for all targets.
  Array1<float> ae(std::max(NE, 1), 0.0f);
  for (int e = 1; e <= NE; ++e) {
    TRI_XY xt, yt;
    for (int k = 0; k < 3; ++k) {
      xt[k] = XN(E2N(k + 1, e));
      yt[k] = YN(E2N(k + 1, e));
    }
    ae(e) = TRIANGLE_AREA(xt, yt);
  }
  for (int p = 1; p <= M; ++p) {
    const int q = listed_cell("INTERP_COEF_TRI2TEL", IINTPCELLS, p, ND, XTEL, YTEL);
    const float x = X0 + r.c * XTEL(q) - r.s * YTEL(q);
    const float y = Y0 + r.s * XTEL(q) + r.c * YTEL(q);
    locate_in_triangles(NE, NN, XN, YN, E2N, &ae, x, y, DMAX, p, INTP, CNTP);
  }
}

void INTERP_COEF_POLY(float XI, float YI, int NMAX, int NP, const Array1<float>& XP, const Array1<float>& YP,
                      Array1<float>& W) {
  const int np = std::clamp(NP, 0, NMAX);
  float xmin = 0.0f, xmax = 0.0f, ymin = 0.0f, ymax = 0.0f;
  for (int k = 1; k <= np; ++k) {
    xmin = k == 1 ? XP(k) : std::min(xmin, XP(k));
    xmax = k == 1 ? XP(k) : std::max(xmax, XP(k));
    ymin = k == 1 ? YP(k) : std::min(ymin, YP(k));
    ymax = k == 1 ? YP(k) : std::max(ymax, YP(k));
  }
  for (int k = 1; k <= NMAX; ++k) W(k) = 0.0f;
  // Distances in the bounding box scaled to the unit square; a distance that cannot be
  // formed (no extent in x or y) takes the floor like a corner at the point.
  const float xi = (XI - xmin) / (xmax - xmin), yi = (YI - ymin) / (ymax - ymin);
  float wsum = 0.0f;
  for (int k = 1; k <= np; ++k) {
    const float dx = (XP(k) - xmin) / (xmax - xmin) - xi;
    const float dy = (YP(k) - ymin) / (ymax - ymin) - yi;
    const float d = std::sqrt(dx * dx + dy * dy);
    W(k) = 1.0f / (d > 1e-6f ? d : 1e-6f);
    wsum += W(k);
  }
  for (int k = 1; k <= np; ++k) W(k) = W(k) / wsum;
  float s = 0.0f;
  for (int k = 1; k <= np; ++k) s += W(k);
  if (NP > NMAX || !(std::fabs(s - 1.0f) <= 1e-4f))
    DIAG_PRINT_ERROR("Problem calculating polygon interpolation coefficients", ld_list("w(1:np) = ", W, np),
                     ld_value("wsum = ", s), ld_list("xp(1:np) = ", XP, np), ld_list("yp(1:np) = ", YP, np),
                     ld_value("xi = ", XI), ld_value("yi = ", YI));
}

void INTERP_COEF_POLY2CART(Model& m, int NCELLS, int NCELLSD, int MAXFACES, const Array1<float>& XC,
                           const Array1<float>& YC, const Array1<int>& NCF, const Array2<int>& C2CF, int NNODES,
                           int NMAX, const Array1<int>& NNC, const Array2<int>& N2C, int NI, int NJ, float X0,
                           float Y0, float ANGLE, const Array1<float>& XI, const Array1<float>& YJ, float DMAX,
                           Array2<int>& INTP, Array2<float>& CNTP) {
  const char* who = "INTERP_COEF_POLY2CART";
  INTERP_CHECK_XTRAP_DISTANCE(DMAX, who);
  if (NMAX < 3)
    DIAG_PRINT_ERROR("Interpolation weights: the node cell lists hold fewer than three cells", std::string("  ") + who,
                     "  Capacity: " + fmt_i0(NMAX));
  for (int nd = 1; nd <= NNODES; ++nd)
    if (NNC(nd) < 0 || NNC(nd) > NMAX)
      DIAG_PRINT_ERROR("Interpolation weights: a node lists more cells than its capacity", std::string("  ") + who,
                       "  Node " + fmt_i0(nd) + ": " + fmt_i0(NNC(nd)) + " cells for " + fmt_i0(NMAX));

  const Rotation r(ANGLE);
  const float tol = 0.1f * std::sqrt(m.geo.AREAPMIN);
  const int npts = std::max(NI, 0) * std::max(NJ, 0);
  INTP.allocate(0, NMAX, 1, npts, 0);
  CNTP.allocate(NMAX, npts, 0.0f);
  Array2<int> method(std::max(NI, 0), std::max(NJ, 0), 0);
  Array1<int> idpoly(NMAX, 0);
  Array1<float> xpoly(NMAX, 0.0f), ypoly(NMAX, 0.0f), wpoly(NMAX, 0.0f);
  int count[4] = {0, 0, 0, 0};

  // Each test below passes only inside a box: the tolerance square of a centre with the
  // triangles of its fan, the centres of a node's cells. Boxes grow by a thousandth of
  // their size, beyond the tolerance of the triangle test, and the cells and nodes of a
  // point's raster square are read in order.
  auto grown = [](BoxIndex::Box b) {
    const float e = 1e-3f * std::max(b.xhi - b.xlo, b.yhi - b.ylo);
    return BoxIndex::Box{b.xlo - e, b.xhi + e, b.ylo - e, b.yhi + e};
  };
  std::vector<BoxIndex::Box> box(static_cast<std::size_t>(std::max(NCELLS, 0)));
  for (int k = 1; k <= NCELLS; ++k) {
    BoxIndex::Box b{XC(k) - tol, XC(k) + tol, YC(k) - tol, YC(k) + tol};
    for (int f = 1; f <= NCF(k); ++f) {
      const int nb = C2CF(f, k);
      if (nb < 1 || nb > NCELLS) continue;
      b = {std::min(b.xlo, XC(nb)), std::max(b.xhi, XC(nb)), std::min(b.ylo, YC(nb)), std::max(b.yhi, YC(nb))};
    }
    box[static_cast<std::size_t>(k - 1)] = grown(b);
  }
  const BoxIndex cells(NCELLS, box);
  box.assign(static_cast<std::size_t>(std::max(NNODES, 0)), BoxIndex::Box{1.0f, 0.0f, 1.0f, 0.0f});
  for (int nd = 1; nd <= NNODES; ++nd) {
    BoxIndex::Box b{1e30f, -1e30f, 1e30f, -1e30f};
    for (int c = 1; c <= NNC(nd); ++c) {
      const int mc = N2C(c, nd);
      if (mc < 1 || mc > NCELLS) continue;
      b = {std::min(b.xlo, XC(mc)), std::max(b.xhi, XC(mc)), std::min(b.ylo, YC(mc)), std::max(b.yhi, YC(mc))};
    }
    if (b.xlo <= b.xhi) box[static_cast<std::size_t>(nd - 1)] = grown(b);
  }
  const BoxIndex nodes(NNODES, box);
  box.resize(static_cast<std::size_t>(std::max(NCELLS, 0)));
  for (int k = 1; k <= NCELLS; ++k) box[static_cast<std::size_t>(k - 1)] = {XC(k), XC(k), YC(k), YC(k)};
  const BoxIndex centres(NCELLS, box);

  diag_write_screen({" Percent   Matching  Interp.    Interp.   ", " Complete   Points   Triangles  Polygons  Extrap."});
  for (int i = 1; i <= NI; ++i) {
    for (int j = 1; j <= NJ; ++j) {
      const float x = X0 + XI(i) * r.c - YJ(j) * r.s;
      const float y = Y0 + XI(i) * r.s + YJ(j) * r.c;
      const int n = (i - 1) * NJ + j;
      if (n % 5000 == 0) poly_progress(100.0f * static_cast<float>(n) / static_cast<float>(npts), count);
      const int t = i + (j - 1) * NI;
      int code = 0;

      // A centre within the tolerance square.
      const std::span<const int> near = cells.near(x, y);
      for (const int k : near)
        if (std::fabs(XC(k) - x) < tol && std::fabs(YC(k) - y) < tol) {
          INTP(0, t) = 1;
          INTP(1, t) = k;
          CNTP(1, t) = 1.0f;
          code = 1;
          break;
        }
      // A triangle of a centre and two consecutive face neighbours.
      for (const int k : near) {
        if (code != 0) break;
        int ka = 0, kb = 0;
        TRI_XY xt, yt, w;
        if (!fan_triangle(k, x, y, NCELLS, NCF, C2CF, XC, YC, ka, kb, xt, yt)) continue;
        INTERP_COEF_TRI(x, y, xt, yt, w);
        set_triangle(INTP, CNTP, t, k, ka, kb, w);
        code = 2;
      }
      // The polygon of the active cells around a node.
      for (const int nd : nodes.near(x, y)) {
        if (code != 0) break;
        int np = 0;
        for (int c = 1; c <= NNC(nd); ++c) {
          const int mc = N2C(c, nd);
          if (mc < 1 || mc > NCELLS) continue;
          ++np;
          idpoly(np) = mc;
          xpoly(np) = XC(mc);
          ypoly(np) = YC(mc);
        }
        if (np < 3 || !INPOLY(x, y, np, xpoly, ypoly)) continue;
        INTERP_COEF_POLY(x, y, NMAX, np, xpoly, ypoly, wpoly);
        INTP(0, t) = np;
        for (int k = 1; k <= np; ++k) {
          INTP(k, t) = idpoly(k);
          CNTP(k, t) = wpoly(k);
        }
        code = 3;
      }
      // The nearest cell, with the taper.
      if (code == 0) {
        float dmin = 1e20f;
        const int k = centres.nearest(x, y, [&](int c) { return search_distance(x - XC(c), y - YC(c)); }, dmin);
        if (k > 0) INTP(1, t) = k;
        INTP(0, t) = 0;
        CNTP(1, t) = XTRAPFUNC(dmin, DMAX);
        code = 4;
      }
      ++count[code - 1];
      method(i, j) = code;
    }
  }
  poly_progress(100.0f, count);

  // The method of every point, for inspection in debug runs.
  if (m.diag.DEBUGMODE) {
    const std::string name = m.out.OUTPREFIX + "_Poly2cart.xyz";
    std::ofstream out(name, std::ios::trunc);
    if (!out) DIAG_PRINT_ERROR("Could not open file for writing: ", "  " + name);
    for (int i = 1; i <= NI; ++i)
      for (int j = 1; j <= NJ; ++j) {
        const float x = X0 + XI(i) * r.c - YJ(j) * r.s;
        const float y = Y0 + XI(i) * r.s + YJ(j) * r.c;
        out << (ListDirected() << x << y << method(i, j)).str() << "\n";
      }
    out.close();
    if (!out) DIAG_PRINT_ERROR("Could not write file: ", name);
  }
}
