// Face values of cell scalars: linear interpolation between the two centres of a face
// with the wet-dry rules of each field, and the skewness correction
//   phi_f += (1 - f) grad phi_i . rp_i + f grad phi_nb . rp_nb,
// which moves the value from the point where the line of centres crosses the face to
// the face centre on joint (telescoping) and polygon cells.
#include <algorithm>

#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "utilities/omp_team.h"

namespace {

// What the first stage put on a face: the linear value, a cell's own centre value, or
// a value that is already final at the face (an extrapolation or a fixed 0).
enum class FaceKind { LINEAR, OWN_I, OWN_NB, FINAL, NONE };

FaceKind stage1_face(int mode, bool wi, bool wn, bool nb_ghost) {
  switch (mode) {
    case 0:
      return FaceKind::LINEAR;
    case 1:
      if (wi && wn) return FaceKind::LINEAR;
      if (wi) return FaceKind::OWN_I;
      if (wn) return FaceKind::OWN_NB;
      return FaceKind::FINAL;
    case 2:
      return nb_ghost && !wn ? FaceKind::OWN_I : FaceKind::LINEAR;
    case 3:
      return wi && wn ? FaceKind::LINEAR : FaceKind::FINAL;
    case -1:
      return wi && wn ? FaceKind::LINEAR : FaceKind::FINAL;
    default:
      return FaceKind::NONE;
  }
}

float clip(float v, float a, float b) { return std::min(std::max(v, std::min(a, b)), std::max(a, b)); }

// Share of the range of a face's neighbourhood by which its value may pass that range.
// Near the extremum of a smooth field the face centres closest to it lie nearer than
// any cell centre, and their values pass the neighbourhood's by up to the curvature
// over the half cell between centre and face, about a ninth of the range over the
// cells around (a cell and a half to either side); a quarter keeps such extrema, and
// still holds the value at a jump to within a quarter of the jump.
constexpr float NBR_MARGIN = 0.25f;
// The same share for a face beside a dry cell or a wall, which lies outside the wet
// neighbourhood: a wet cell at the edge of the water carries a smooth field to such a
// face from within one range of its neighbourhood.
constexpr float EDGE_MARGIN = 1.0f;

// Stage 1 of the face values under the wet-dry rule MODE (0 linear, 1 wet-dry, 2 the
// ghost side, 3 wet faces only, -1 extrapolated with the cell gradients), shared out
// over the team of the enclosing parallel region.
template <int MODE>
void stage1(const GEO_DEF& g, const Array2<float>& FINTP, const Array1<int>& IWET, const Array1<float>& PHI,
            Array2<float>& PHIK, const Array1<float>* DPHIX, const Array1<float>* DPHIY) {
  const int nc = g.NCELLS;
#pragma omp for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    for (int j = 1; j <= g.NXYFACE(i); ++j) {
      const int k = g.KXYFACE(j, i);
      const int nb = g.CELL2CELL(k, i);
      const int kk = g.LLEC2LLEC(k, i);
      const float f = FINTP(k, i);
      const bool wi = IWET(i) == 1, wn = IWET(nb) == 1;
      // The cell value plus the weighted difference: equal cell values give exactly
      // that value on the face, whatever the weight.
      const float lin = PHI(i) + f * (PHI(nb) - PHI(i));
      float v;
      if constexpr (MODE == 0) {
        v = lin;
      } else if constexpr (MODE == 1) {
        v = INTERP_WETDRY_FACE(lin, PHI(i), PHI(nb), wi, wn);
      } else if constexpr (MODE == 2) {
        v = nb > nc && !wn ? PHI(i) : lin;
      } else if constexpr (MODE == 3) {
        v = wi && wn ? lin : 0.0f;
      } else {
        const float ei = PHI(i) + (*DPHIX)(i) * g.RX(k, i) + (*DPHIY)(i) * g.RY(k, i);
        const float en = PHI(nb) + (*DPHIX)(nb) * g.RX(kk, nb) + (*DPHIY)(nb) * g.RY(kk, nb);
        if (wi && wn)
          v = clip((1.0f - f) * ei + f * en, PHI(i), PHI(nb));
        else if (wi)
          v = ei;
        else if (wn)
          v = en;
        else
          v = 0.5f * (PHI(i) + PHI(nb));
      }
      PHIK(k, i) = v;
      PHIK(kk, nb) = v;
    }
  }
}

void cell2face(Model& m, const Array1<float>& PHI, int MODE, Array2<float>& PHIK, const Array1<float>* DPHIX,
               const Array1<float>* DPHIY) {
  const GEO_DEF& g = m.geo;
  const Array2<float>& FINTP = m.interp.FINTP;
  const Array1<int>& IWET = m.flow.IWET;
  const int nc = g.NCELLS;
  const bool gradients = DPHIX != nullptr && DPHIY != nullptr;
  const bool skew = gradients && m.flow.SKEWNESS_CORR_ON;
  if (MODE == -1 && !gradients)
    DIAG_PRINT_ERROR("Face values by extrapolation need the cell gradients", "  INTERP_SCAL_CELL2FACE, mode -1");

#pragma omp parallel num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
    // Stage 1: the linear or wet-dry value of every owned face, on both sides.
    switch (MODE) {
      case 0: stage1<0>(g, FINTP, IWET, PHI, PHIK, DPHIX, DPHIY); break;
      case 1: stage1<1>(g, FINTP, IWET, PHI, PHIK, DPHIX, DPHIY); break;
      case 2: stage1<2>(g, FINTP, IWET, PHI, PHIK, DPHIX, DPHIY); break;
      case 3: stage1<3>(g, FINTP, IWET, PHI, PHIK, DPHIX, DPHIY); break;
      case -1: stage1<-1>(g, FINTP, IWET, PHI, PHIK, DPHIX, DPHIY); break;
      default: break;
    }

    if (skew) {
      const Array1<float>& GX = *DPHIX;
      const Array1<float>& GY = *DPHIY;
      // The bed (mode 0) is one field over wet and dry cells alike.
      auto wet = [&](int c) { return MODE == 0 || IWET(c) == 1; };
      // The smallest and largest value over each cell and its wet face neighbours.
      Array1<float>& lo = m.interp.NBR_MIN;
      Array1<float>& hi = m.interp.NBR_MAX;
      const bool neighbourhood = (g.NCELLSPOLY > 0 || g.NCELLSJOINT > 0) && lo.size() >= g.NCELLSD &&
                                 hi.size() >= g.NCELLSD;
      if (neighbourhood) {
#pragma omp for schedule(static)
        for (int i = 1; i <= g.NCELLSD; ++i) {
          float a = PHI(i), b = PHI(i);
          if (i <= nc)
            for (int k = 1; k <= g.NCFACE(i); ++k) {
              const int nb = g.CELL2CELL(k, i);
              if (nb < 1 || !wet(nb)) continue;
              a = std::min(a, PHI(nb));
              b = std::max(b, PHI(nb));
            }
          lo(i) = a;
          hi(i) = b;
        }
      }
      // A corrected value between two wet cells: held within the range of the two cells
      // and their wet face neighbours, widened by NBR_MARGIN of it. A face centre may
      // well lie beyond the range of its two cells on a smooth field: across a
      // refinement step the line of centres is oblique, so a level sloping along the
      // face puts the face centre beyond both centres, and so does a level sloping
      // along rows of triangles cut along alternating diagonals. Without that range,
      // within the two cell values.
      auto bounded = [&](float v, int i, int nb) {
        if (!neighbourhood) return clip(v, PHI(i), PHI(nb));
        const float a = std::min(lo(i), lo(nb)), b = std::max(hi(i), hi(nb)), d = NBR_MARGIN * (b - a);
        return std::min(std::max(v, a - d), b + d);
      };

      // Joint cells: an east or west face is corrected along y, a north or south face
      // along x (only the larger cell's centre lies off the level of the face centre);
      // beside a dry cell the result stays within the two cell values.
#pragma omp for schedule(static)
      for (int jc = 1; jc <= g.NCELLSJOINT; ++jc) {
        const int i = g.IDCELLJOINT(jc);
        for (int j = 1; j <= g.NXYFACE(i); ++j) {
          const int k = g.KXYFACE(j, i);
          const int nb = g.CELL2CELL(k, i);
          const int kk = g.LLEC2LLEC(k, i);
          const float f = FINTP(k, i);
          const bool ew = std::abs(g.FNX(k, i)) > 0.999f;
          const Array1<float>& G = ew ? GY : GX;
          const Array2<float>& R = ew ? g.RPY : g.RPX;
          const float c = PHIK(k, i) + (1.0f - f) * G(i) * R(k, i) + f * G(nb) * R(kk, nb);
          const float v = wet(i) && wet(nb) ? bounded(c, i, nb) : clip(c, PHI(i), PHI(nb));
          PHIK(k, i) = v;
          PHIK(kk, nb) = v;
        }
      }

      // Polygon cells: the full correction between wet cells, bounded as above; beside a
      // dry cell the wet cell's value is carried from its centre to the face centre when
      // the first stage put that centre value on the face.
#pragma omp for schedule(static)
      for (int i = 1; i <= g.NCELLSPOLY; ++i) {
        for (int j = 1; j <= g.NXYFACE(i); ++j) {
          const int k = g.KXYFACE(j, i);
          const int nb = g.CELL2CELL(k, i);
          const int kk = g.LLEC2LLEC(k, i);
          const float f = FINTP(k, i);
          const bool wi = wet(i), wn = wet(nb);
          const FaceKind kind = stage1_face(MODE, wi, wn, nb > nc);
          float v = PHIK(k, i);
          const float skew_term = (1.0f - f) * (GX(i) * g.RPX(k, i) + GY(i) * g.RPY(k, i)) +
                                  f * (GX(nb) * g.RPX(kk, nb) + GY(nb) * g.RPY(kk, nb));
          if (wi && wn) {
            v = bounded(v + skew_term, i, nb);
          } else if (wi || wn) {
            // The wet cell's value carried to the face centre, within the margin of its
            // neighbourhood: where the wet cell has a single wet neighbour (a triangle in
            // the corner of a shoreline and a wall), its faces beside the dry cells and
            // walls would otherwise carry its own gradient back into it, a gradient that
            // its one wet face cannot settle, and the surface slope would grow step by
            // step under a film of water.
            const int c = kind == FaceKind::OWN_NB ? nb : i;
            if (kind == FaceKind::OWN_I)
              v = v + GX(i) * g.RX(k, i) + GY(i) * g.RY(k, i);
            else if (kind == FaceKind::OWN_NB)
              v = v + GX(nb) * g.RX(kk, nb) + GY(nb) * g.RY(kk, nb);
            else if (kind == FaceKind::LINEAR || kind == FaceKind::NONE)
              v = clip(v + skew_term, PHI(i), PHI(nb));
            if (neighbourhood && (kind == FaceKind::OWN_I || kind == FaceKind::OWN_NB)) {
              const float d = EDGE_MARGIN * (hi(c) - lo(c));
              v = std::min(std::max(v, lo(c) - d), hi(c) + d);
            }
          }
          PHIK(k, i) = v;
          PHIK(kk, nb) = v;
        }
      }
    }
  }
}

}  // namespace

void INTERP_SCAL_CELL2FACE(Model& m, const Array1<float>& PHI, int MODE, Array2<float>& PHIK) {
  cell2face(m, PHI, MODE, PHIK, nullptr, nullptr);
}

void INTERP_SCAL_CELL2FACE(Model& m, const Array1<float>& PHI, int MODE, Array2<float>& PHIK,
                           const Array1<float>& DPHIX, const Array1<float>& DPHIY) {
  cell2face(m, PHI, MODE, PHIK, &DPHIX, &DPHIY);
}
