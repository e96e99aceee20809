// Set-up of the interpolation weights: the neighbour's weight on every cell face
// (FINTP) and, on meshes, the weights of the cells around every node (WC2N).
//
// Between two cell centres a field is taken as linear, so the face value is
//   phi_f = (1 - f) phi_i + f phi_nb,   f = (distance centre i to face) / (centre to centre).
// On regular and telescoping cells the distances are the half sizes of the two cells
// across the face; on polygon cells they are the lengths of the centre-to-face vectors
// along the line of centres (RNX, RNY) seen from each side.
#include "interpolation/interpolation.h"

#include <algorithm>
#include <cmath>

#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "utilities/omp_team.h"

void INTERP_INIT(Model& m) {
  const GEO_DEF& g = m.geo;
  INTERP_COEF_CELL2FACE(m);
  if (g.NCELLSPOLY > 0) {
    const int nmaxc = std::max(g.NMAXNODECELLS, 0);
    const int nnodes = std::max(g.NNODES, 0);
    m.interp.WC2N.allocate(nmaxc, nnodes, 0.0f);
    INTERP_COEF_CELL2NODE_INVAREA(g.NNODES, g.NNCELL, g.NMAXNODECELLS, g.NODE2CELL, g.NCELLS, g.NCELLSD, g.AREAP,
                                  m.interp.WC2N);
  }
}

void INTERP_COEF_CELL2FACE(Model& m) {
  const GEO_DEF& g = m.geo;
  Array2<float>& FINTP = m.interp.FINTP;
  FINTP.allocate(std::max(g.NMAXFACES, 0), std::max(g.NCELLSD, 0), 0.0f);
  if (g.NCELLSPOLY > 0 || g.NCELLSJOINT > 0) {
    m.interp.NBR_MIN.allocate(std::max(g.NCELLSD, 0), 0.0f);
    m.interp.NBR_MAX.allocate(std::max(g.NCELLSD, 0), 0.0f);
  }

  // Regular cells: faces 1 and 3 (north, south) share the row heights, faces 2 and 4
  // (east, west) the column widths.
  for (int j = 1; j <= g.NCELLSSIMPLE; ++j) {
    const int i = g.IDCELLSIMPLE(j);
    for (int k = 1; k <= 4; ++k) {
      const int nb = g.CELL2CELL(k, i);
      if (k == 1 || k == 3)
        FINTP(k, i) = g.DY(i) / (g.DY(nb) + g.DY(i));
      else
        FINTP(k, i) = g.DX(i) / (g.DX(nb) + g.DX(i));
    }
  }

  // Joint cells of telescoping grids: the direction of each face decides.
  for (int j = 1; j <= g.NCELLSJOINT; ++j) {
    const int i = g.IDCELLJOINT(j);
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      const int dir = g.IDIRFACE(k, i);
      if (dir == 2 || dir == 4)
        FINTP(k, i) = g.DX(i) / (g.DX(nb) + g.DX(i));
      else
        FINTP(k, i) = g.DY(i) / (g.DY(nb) + g.DY(i));
    }
  }

  // Polygon cells: each owned face writes both of its sides, ghost sides included.
  for (int i = 1; i <= g.NCELLSPOLY; ++i) {
    for (int j = 1; j <= g.NXYFACE(i); ++j) {
      const int k = g.KXYFACE(j, i);
      const int nb = g.CELL2CELL(k, i);
      const int kk = g.LLEC2LLEC(k, i);
      const float d1 = std::sqrt(g.RNX(k, i) * g.RNX(k, i) + g.RNY(k, i) * g.RNY(k, i));
      const float d2 = std::sqrt(g.RNX(kk, nb) * g.RNX(kk, nb) + g.RNY(kk, nb) * g.RNY(kk, nb));
      const float w = d1 / (d2 + d1);
      FINTP(k, i) = w;
      FINTP(kk, nb) = 1.0f - w;
    }
  }
}

void INTERP2FACEGRAD(Model& m, const Array1<float>& PHI, Array1<float>& DPHIX, Array1<float>& DPHIY,
                     Array2<float>& PHIK) {
  const GEO_DEF& g = m.geo;
  const Array2<float>& FINTP = m.interp.FINTP;
  const Array1<int>& IWET = m.flow.IWET;
  const int nc = g.NCELLS;

  // Face values: interpolated towards a wet neighbour, the owner's value towards a dry
  // one; both sides of each owned face.
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
  for (int i = 1; i <= nc; ++i) {
    for (int j = 1; j <= g.NXYFACE(i); ++j) {
      const int k = g.KXYFACE(j, i);
      const int nb = g.CELL2CELL(k, i);
      const float v = IWET(nb) == 1 ? PHI(i) + FINTP(k, i) * (PHI(nb) - PHI(i)) : PHI(i);
      PHIK(k, i) = v;
      PHIK(g.LLEC2LLEC(k, i), nb) = v;
    }
  }

  // Green-Gauss: the face values, less the cell's own (the face vectors of a closed cell
  // sum to zero, but in single precision only to rounding), times the outward face
  // vectors, over the cell area.
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
  for (int i = 1; i <= nc; ++i) {
    DPHIX(i) = 0.0f;
    DPHIY(i) = 0.0f;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      DPHIX(i) += g.DSX(k, i) * (PHIK(k, i) - PHI(i));
      DPHIY(i) += g.DSY(k, i) * (PHIK(k, i) - PHI(i));
    }
    DPHIX(i) = DPHIX(i) / g.AREAP(i);
    DPHIY(i) = DPHIY(i) / g.AREAP(i);
  }
}
