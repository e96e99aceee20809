// Finite-volume geometry and connectivity of Cartesian and telescoping grids.
//
// Every cell is a rectangle DX x DY centred at (X, Y) in the unrotated local frame.
// For face k of cell i towards nb (direction d: 1 north, 2 east, 3 south, 4 west):
//   DS  = the smaller of the two cell sizes along the face, so the two faces of a
//         large telescoping cell towards two small ones cover its side;
//   DN  = centre distance along the outward normal (FNX, FNY), DSXY = DS / DN;
//   (RX, RY) = from the centre of i along the normal to the face line and along the
//         face to the face centre (the middle of the side the two cells share), split
//         into the normal part (RNX, RNY) and the tangential offset (RPX, RPY) of the
//         skewness corrections. Across a refinement step only the large cell has a
//         tangential offset (half the small size); the small cell's centre is level
//         with the face centre.
// Every face is owned once (the lower-numbered active cell, or the active cell of a
// boundary face) and listed in NXYFACE/KXYFACE. Cells across a face whose sizes along
// the face differ by more than a factor 1.2 are joint cells.
#include <cmath>

#include "geospatial/geom_lib.h"
#include "geospatial/geospatial.h"
#include "model/model.h"
#include "utilities/fortran_format.h"
#include "utilities/math_lib.h"

namespace {

// The cell, face and neighbour of a face for messages; a ghost cell has no full-grid id
// and is named by its owner.
[[noreturn]] void face_error(const GEO_DEF& g, const char* what, int i, int k) {
  const int nb = g.CELL2CELL(k, i);
  const std::string neighbour = nb >= 1 && nb <= g.NCELLS ? fmt_i0(g.MAPID(nb))
                                                         : "boundary ghost of cell " + fmt_i0(g.MAPID(i));
  DIAG_PRINT_ERROR(what, "  Cell: " + fmt_i0(g.MAPID(i)), "  Face: " + fmt_i0(k), "  Neighbor: " + neighbour);
}

}  // namespace

void GEO_INIT_CART(Model& m) {
  GEO_DEF& g = m.geo;
  const int nc = g.NCELLS, nd = g.NCELLSD, nf = g.NMAXFACES;

  // Geometry is computed in metres only.
  if (g.GRIDPROJ.HORIZ_UNITS != PROJ_METERS) DIAG_PRINT_ERROR("Input horizontal units must be meters");

  // Cell areas and their statistics over the active cells.
  g.AREAP.allocate(nd, 0.0f);
  for (int i = 1; i <= nd; ++i) g.AREAP(i) = g.DX(i) * g.DY(i);
  float sum = 0.0f;
  g.AREAPMAX = nc > 0 ? g.AREAP(1) : 0.0f;
  g.AREAPMIN = g.AREAPMAX;
  for (int i = 1; i <= nc; ++i) {
    sum += g.AREAP(i);
    g.AREAPMAX = std::max(g.AREAPMAX, g.AREAP(i));
    g.AREAPMIN = std::min(g.AREAPMIN, g.AREAP(i));
  }
  g.AREAPAVG = nc > 0 ? sum / static_cast<float>(nc) : 0.0f;

  // The same face as seen from the neighbour; towards a ghost the opposite direction.
  g.LLEC2LLEC.allocate(nf, nd, 0);
  for (int i = 1; i <= nc; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i), d = g.IDIRFACE(k, i);
      if (nb < 1 || nb > nd) {
        face_error(g, "Problem is calculating backwards cell to cell connectivity", i, k);
      } else if (nb > nc) {
        if (d >= 1 && d <= 4) g.LLEC2LLEC(k, i) = GEO_DEF::KKFACE[d - 1];
      } else {
        for (int j = 1; j <= g.NCFACE(nb); ++j)
          if (g.CELL2CELL(j, nb) == i) g.LLEC2LLEC(k, i) = j;
      }
      if (g.LLEC2LLEC(k, i) == 0) face_error(g, "Problem is calculating backwards cell to cell connectivity", i, k);
    }

  // Face lengths.
  g.DS.allocate(nf, nd, 0.0f);
  for (int i = 1; i <= nc; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i), d = g.IDIRFACE(k, i);
      if (d == 1 || d == 3) g.DS(k, i) = std::min(g.DX(i), g.DX(nb));
      if (d == 2 || d == 4) g.DS(k, i) = std::min(g.DY(i), g.DY(nb));
      if (g.DS(k, i) < 1e-20f) face_error(g, "Problem in calculating cell face length at:", i, k);
    }

  // Centre-to-centre distances.
  g.DC.allocate(nf, nd, 0.0f);
  for (int i = 1; i <= nc; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      const float dx = g.X(i) - g.X(nb), dy = g.Y(i) - g.Y(nb);
      g.DC(k, i) = std::sqrt(dx * dx + dy * dy);
    }

  // Joint cells: both cells of a face across which the face-parallel sizes differ by
  // more than a factor 1.2.
  Array1<int> isjoint(nd, 0);
  for (int i = 1; i <= nc; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i), d = g.IDIRFACE(k, i);
      if (nb > nc) continue;
      const float r = (d == 2 || d == 4) ? g.DY(i) / g.DY(nb) : g.DX(i) / g.DX(nb);
      if (r > 1.2f || r < 0.8f) isjoint(i) = isjoint(nb) = 1;
    }
  g.NCELLSJOINT = 0;
  for (int i = 1; i <= nc; ++i) g.NCELLSJOINT += isjoint(i);
  g.NCELLSSIMPLE = nc - g.NCELLSJOINT;
  g.IDCELLSIMPLE.allocate(1, g.NCELLSSIMPLE, 0);
  g.IDCELLJOINT.allocate(1, g.NCELLSJOINT, 0);
  for (int i = 1, ns = 0, nj = 0; i <= nc; ++i) {
    if (isjoint(i) == 1)
      g.IDCELLJOINT(++nj) = i;
    else
      g.IDCELLSIMPLE(++ns) = i;
  }

  // Owned-face lists: each face once, in the first of its cells to reach it.
  Array2<int> indictface(nf, nd, 1);
  g.NXYFACE.allocate(1, nd, 0);
  g.NXFACE.allocate(1, nd, 0);
  g.NYFACE.allocate(1, nd, 0);
  g.KXYFACE.allocate(nf, nd, 0);
  g.KXFACE.allocate(g.NMAXXYFACES, nd, 0);
  g.KYFACE.allocate(g.NMAXXYFACES, nd, 0);
  for (int i = 1; i <= nc; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      if (indictface(k, i) != 1) continue;
      const int nb = g.CELL2CELL(k, i), d = g.IDIRFACE(k, i);
      indictface(k, i) = 0;
      indictface(g.LLEC2LLEC(k, i), nb) = 0;
      g.KXYFACE(++g.NXYFACE(i), i) = k;
      if (d == 2 || d == 4)
        g.KXFACE(++g.NXFACE(i), i) = k;
      else
        g.KYFACE(++g.NYFACE(i), i) = k;
    }

  // Outward normals, normal distances and centre-to-face vectors.
  g.FNX.allocate(nf, nd, 0.0f);
  g.FNY.allocate(nf, nd, 0.0f);
  g.DN.allocate(nf, nd, 0.0f);
  g.RX.allocate(nf, nd, 0.0f);
  g.RY.allocate(nf, nd, 0.0f);
  for (int i = 1; i <= nc; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i), d = g.IDIRFACE(k, i);
      const bool yface = d == 1 || d == 3;
      const float sign = GEO_DEF::SIGNFACE[d - 1];
      g.FNX(k, i) = yface ? 0.0f : sign;
      g.FNY(k, i) = yface ? sign : 0.0f;
      g.DN(k, i) = yface ? std::fabs(g.Y(nb) - g.Y(i)) : std::fabs(g.X(nb) - g.X(i));
      // To the face centre: the middle of the part of the side the two cells share.
      g.RX(k, i) = yface ? FACE_CENTRE_OFFSET(g.X(i), g.DX(i), g.X(nb), g.DX(nb)) : sign * 0.5f * g.DX(i);
      g.RY(k, i) = yface ? sign * 0.5f * g.DY(i) : FACE_CENTRE_OFFSET(g.Y(i), g.DY(i), g.Y(nb), g.DY(nb));
      if (g.DN(k, i) < 1e-20f) face_error(g, "Problem in calculating cell centre distance at:", i, k);
    }

  // Derived face quantities.
  g.RNX.allocate(nf, nd, 0.0f);
  g.RNY.allocate(nf, nd, 0.0f);
  g.DNX.allocate(nf, nd, 0.0f);
  g.DNY.allocate(nf, nd, 0.0f);
  g.RPX.allocate(nf, nd, 0.0f);
  g.RPY.allocate(nf, nd, 0.0f);
  g.DSX.allocate(nf, nd, 0.0f);
  g.DSY.allocate(nf, nd, 0.0f);
  g.DSXY.allocate(nf, nd, 0.0f);
  for (int i = 1; i <= nc; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      g.RNX(k, i) = g.FNX(k, i) * std::fabs(g.RX(k, i));
      g.RNY(k, i) = g.FNY(k, i) * std::fabs(g.RY(k, i));
      g.DNX(k, i) = g.FNX(k, i) * g.DN(k, i);
      g.DNY(k, i) = g.FNY(k, i) * g.DN(k, i);
      g.RPX(k, i) = g.RX(k, i) - g.RNX(k, i);
      g.RPY(k, i) = g.RY(k, i) - g.RNY(k, i);
      g.DSX(k, i) = g.FNX(k, i) * g.DS(k, i);
      g.DSY(k, i) = g.FNY(k, i) * g.DS(k, i);
      g.DSXY(k, i) = g.DS(k, i) / g.DN(k, i);
    }

  // Cell centres in world coordinates: rotated by the grid angle, shifted by the origin,
  // formed in double precision (an unturned grid keeps its centres as they are).
  double ct = 1.0, st = 0.0;
  ANGLE_COS_SIN(g.GRIDANGLE, ct, st);
  g.XC.allocate(nd, 0.0f);
  g.YC.allocate(nd, 0.0f);
  for (int i = 1; i <= nd; ++i) {
    const double x = g.X(i), y = g.Y(i);
    g.XC(i) = static_cast<float>(g.XORIGIN + x * ct - y * st);
    g.YC(i) = static_cast<float>(g.YORIGIN + x * st + y * ct);
  }

  // Projection texts for the output headers.
  const PROJECTION& p = g.GRIDPROJ;
  g.AHORIZPROJ = "\"" + std::string(proj_name(AHORIZDATUM, p.HORIZ_DATUM)) + ", " +
                 std::string(proj_name(AHORIZCOORDSYSTEM, p.HORIZ_COORD_SYSTEM)) + ", ZONE " +
                 fmt_i(p.HORIZ_ZONE, 4) + ", " + std::string(proj_name(AHORIZUNITS, p.HORIZ_UNITS)) + "\"";
  g.AVERTPROJ = "\"" + std::string(proj_name(AVERTDATUM, p.VERT_DATUM)) + ", " +
                std::string(proj_name(AVERTUNITS, p.VERT_UNITS)) + "\"";

  // Bed slopes, filled by the bed and flow components.
  g.DZBX.allocate(nd, 0.0f);
  g.DZBY.allocate(nd, 0.0f);
}
