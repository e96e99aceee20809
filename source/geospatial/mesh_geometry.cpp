// Finite-volume geometry of an unstructured mesh: cell areas, centroids and face
// vectors, ghost cells mirrored across the boundary faces, distances across faces,
// owned-face lists and the extended node-neighbour stencil.
#include "geospatial/mesh_geometry.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "geospatial/geom_lib.h"
#include "input/card_stream.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

[[noreturn]] void cell_error(const GEO_DEF& g, int i, const std::string& reason) {
  DIAG_PRINT_ERROR("Invalid mesh cell geometry", (ListDirected() << "  Element:" << i).str(), reason,
                   "  File: " + g.GRDFILE);
}

// Twice the signed area of cell i from its node coordinates: positive when the nodes
// run counter-clockwise.
double signed_area2(const GEO_DEF& g, int i) {
  const int n = g.NCFACE(i);
  const double x0 = g.XN(g.CELL2NODE(1, i)), y0 = g.YN(g.CELL2NODE(1, i));
  double a = 0.0;
  for (int k = 1; k <= n; ++k) {
    const int p = g.CELL2NODE(k, i), q = g.CELL2NODE(k < n ? k + 1 : 1, i);
    a += (g.XN(p) - x0) * (g.YN(q) - y0) - (g.XN(q) - x0) * (g.YN(p) - y0);
  }
  return a;
}

void write_geometry_file(const Model& m) {
  const GEO_DEF& g = m.geo;
  const std::string name = rtrim(m.tav.FLOWPATH) + rtrim(m.tav.CASENAME) + "_geo.txt";
  std::ofstream f(native_path(name), std::ios::trunc);
  if (!f) DIAG_PRINT_ERROR("Could not open file for writing: ", "  " + name);
  f << (ListDirected() << g.NCELLSD << g.NMAXFACES).str() << '\n';
  for (int i = 1; i <= g.NCELLSD; ++i) {
    f << "     i,       x,          y,        areap,   ncface\n";
    f << fmt_i(i, 6) << fmt_es(g.X(i), 12, 4) << fmt_es(g.Y(i), 12, 4) << fmt_es(g.AREAP(i), 12, 4)
      << fmt_i(g.NCFACE(i), 4) << '\n';
    f << "         k, cell2cell,   fnx,      fny,        ds,        dsx,       dsy,      "
      << "   rx,         ry,        rnx,        rny,        rpx,        rpy,         dsxy,       dn\n";
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      f << fmt_x(8) << fmt_i(k, 2) << fmt_i(g.CELL2CELL(k, i), 8) << fmt_x(2) << fmt_f(g.FNX(k, i), 10, 5)
        << fmt_f(g.FNY(k, i), 10, 5);
      for (const Array2<float>* a : {&g.DS, &g.DSX, &g.DSY, &g.RX, &g.RY, &g.RNX, &g.RNY, &g.RPX, &g.RPY, &g.DSXY, &g.DN})
        f << fmt_es((*a)(k, i), 12, 4);
      f << '\n';
    }
  }
  // A partial file (a full disk) is removed, so that it is not taken for a whole one.
  f.close();
  if (!f) {
    DELETE_FILE(name);
    DIAG_PRINT_ERROR("Could not write file: ", name);
  }
}

}  // namespace

void GEO_INIT_POLY(Model& m) {
  GEO_DEF& g = m.geo;
  const int nf = g.NMAXFACES, nd = g.NCELLSD;
  for (Array1<float>* a : {&g.ZB, &g.DZBX, &g.DZBY, &g.X, &g.Y, &g.AREAP}) a->allocate(nd, 0.0f);
  for (Array2<float>* a : {&g.ZBK, &g.FNX, &g.FNY, &g.DS, &g.DSX, &g.DSY, &g.RX, &g.RY, &g.RNX, &g.RNY, &g.RPX, &g.RPY})
    a->allocate(nf, nd, 0.0f);

  // Active cells: bed as the mean of the node elevations, polygon geometry.
  Array1<float> xni(nf), yni(nf);
  POLY_FACES fi(nf);
  for (int i = 1; i <= g.NCELLS; ++i) {
    const int n = g.NCFACE(i);
    float zsum = 0.0f;
    for (int k = 1; k <= n; ++k) {
      const int node = g.CELL2NODE(k, i);
      zsum += g.ZBN(node);
      xni(k) = g.XN(node);
      yni(k) = g.YN(node);
    }
    const int status = POLYVAR(nf, n, xni, yni, g.AREAP(i), g.X(i), g.Y(i), fi);
    if (status == POLYVAR_FEW_VERTICES) cell_error(g, i, "  The cell has fewer than three vertices");
    if (status == POLYVAR_ZERO_AREA) cell_error(g, i, "  The cell has no area");
    if (status > 0)
      cell_error(g, i, (ListDirected() << "  Zero-length face from node" << g.CELL2NODE(status, i) << "to node"
                                    << g.CELL2NODE(status < n ? status + 1 : 1, i))
                        .str());
    // Element nodes run counter-clockwise; a cell whose signed area is not positive is
    // ordered the wrong way round or twisted (a node out of place).
    if (!(signed_area2(g, i) > 0.0))
      cell_error(g, i, "  The cell's nodes do not run counter-clockwise (signed area not positive)");
    g.ZB(i) = zsum / static_cast<float>(n);
    for (int k = 1; k <= n; ++k) {
      g.FNX(k, i) = fi.CNX(k);
      g.FNY(k, i) = fi.CNY(k);
      g.DS(k, i) = fi.S(k);
      g.DSX(k, i) = fi.SX(k);
      g.DSY(k, i) = fi.SY(k);
      g.RX(k, i) = fi.RX(k);
      g.RY(k, i) = fi.RY(k);
      g.RNX(k, i) = fi.RNX(k);
      g.RNY(k, i) = fi.RNY(k);
      g.RPX(k, i) = fi.RPX(k);
      g.RPY(k, i) = fi.RPY(k);
    }
  }

  // Ghost cells: the active cell mirrored across the shared face, which the ghost
  // sees with the opposite normal.
  for (int gh = g.NCELLS + 1; gh <= nd; ++gh) {
    const int ic = g.CELL2CELL(1, gh), kf = g.LLEC2LLEC(1, gh);
    g.AREAP(gh) = g.AREAP(ic);
    g.ZB(gh) = g.ZB(ic);
    g.DS(1, gh) = g.DS(kf, ic);
    g.X(gh) = g.X(ic) + 2.0f * g.RNX(kf, ic);
    g.Y(gh) = g.Y(ic) + 2.0f * g.RNY(kf, ic);
    g.RX(1, gh) = g.X(ic) - g.X(gh) + g.RX(kf, ic);
    g.RY(1, gh) = g.Y(ic) - g.Y(gh) + g.RY(kf, ic);
    for (Array2<float>* a : {&g.FNX, &g.FNY, &g.DSX, &g.DSY, &g.RNX, &g.RNY, &g.RPX, &g.RPY})
      (*a)(1, gh) = -(*a)(kf, ic);
  }

  // Area statistics of the active cells.
  if (g.NCELLS > 0) {
    float sum = 0.0f;
    g.AREAPMIN = g.AREAPMAX = g.AREAP(1);
    for (int i = 1; i <= g.NCELLS; ++i) {
      sum += g.AREAP(i);
      g.AREAPMIN = std::min(g.AREAPMIN, g.AREAP(i));
      g.AREAPMAX = std::max(g.AREAPMAX, g.AREAP(i));
    }
    g.AREAPAVG = sum / static_cast<float>(g.NCELLS);
  }

  // Distances across faces: the normal parts of both sides added, and centre to centre.
  for (Array2<float>* a : {&g.DC, &g.DSXY, &g.DN, &g.DNX, &g.DNY}) a->allocate(nf, nd, 0.0f);
  for (int i = 1; i <= nd; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i), kk = g.LLEC2LLEC(k, i);
      const float dn = std::sqrt(g.RNX(k, i) * g.RNX(k, i) + g.RNY(k, i) * g.RNY(k, i)) +
                       std::sqrt(g.RNX(kk, nb) * g.RNX(kk, nb) + g.RNY(kk, nb) * g.RNY(kk, nb));
      if (!(dn > 0.0f))
        cell_error(g, i <= g.NCELLS ? i : g.CELL2CELL(1, i),
                   (ListDirected() << "  Face" << (i <= g.NCELLS ? k : g.LLEC2LLEC(1, i))
                                   << "passes through the centres of both of its cells")
                       .str());
      g.DN(k, i) = dn;
      g.DNX(k, i) = g.FNX(k, i) * dn;
      g.DNY(k, i) = g.FNY(k, i) * dn;
      g.DSXY(k, i) = g.DS(k, i) / dn;
      const float dx = g.X(i) - g.X(nb), dy = g.Y(i) - g.Y(nb);
      g.DC(k, i) = std::sqrt(dx * dx + dy * dy);
    }

  // Owned faces: a face between two active cells in the first of them, a boundary
  // face in its active cell.
  g.NCELLSPOLY = g.NCELLS;
  g.NXYFACE.allocate(nd);
  g.KXYFACE.allocate(nf, nd, 0);
  Array2<int> indictface(nf, nd, 1);
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k)
      if (indictface(k, i) == 1) {
        indictface(g.LLEC2LLEC(k, i), g.CELL2CELL(k, i)) = 0;
        g.KXYFACE(++g.NXYFACE(i), i) = k;
      }

  // Extended stencil: cells sharing a node but no face, in node order.
  g.NMAXEXT = 12;
  g.CELL2EXTCELL.allocate(g.NMAXEXT, nd, 0);
  g.NCNODE.allocate(nd);
  for (int i = 1; i <= nd; ++i) {
    const int n = g.NCFACE(i);
    bool full = false;
    for (int kn = 1; kn <= n && !full; ++kn) {
      const int node = g.CELL2NODE(kn, i);
      for (int l = 1; l <= g.NNCELL(node) && !full; ++l) {
        const int c = g.NODE2CELL(l, node);
        if (c == i || c == 0) continue;
        bool face_neighbour = false;
        for (int k = 1; k <= n; ++k) face_neighbour = face_neighbour || g.CELL2CELL(k, i) == c;
        if (face_neighbour) continue;
        if (g.NCNODE(i) == g.NMAXEXT) {
          DIAG_PRINT_WARNING("Reached limit for extended stencil");
          full = true;
        } else {
          g.CELL2EXTCELL(++g.NCNODE(i), i) = c;
        }
      }
    }
  }

  if (m.out.OUT_GEO_CELLS) write_geometry_file(m);
}
