// Gradients and face values of the flow fields, and the close of an implicit step.
//
// The surface-slope term of the momentum equations is the Green-Gauss gradient of
// P = g * level over the cell boundary, dP/dx = (1/A) sum_k DSX_k (PK_k - P_i), from face
// values PK that follow the wet cells; the face depth HK = PK/g - ZBK carries the fluxes
// and the face diffusion. The face vectors of a closed cell sum to zero, so subtracting
// the cell's own level changes nothing in exact arithmetic; in single precision they
// close only to about 1e-7 of their length, and a level tens of metres above datum
// would otherwise give still water a slope.
#include <algorithm>
#include <cmath>

#include "boundaries/bnd_terms.h"
#include "derivatives/der_lib.h"
#include "flow/flow_imp.h"
#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "structures/structures.h"

namespace {

constexpr float DRY_LEVEL = -999.0f;  // water level written for dry cells
constexpr float BOUND_START = 1.0e6f;  // start of the face-velocity range of a cell
constexpr int SLOPE_PASSES = 10;       // passes of the surface slope on skewed grids, at most
constexpr float SLOPE_SETTLED = 1e-4f;  // change of a pass, relative to the largest slope, that ends them

}  // namespace

void FLOW_PRES_GRAD_FACE_DEPTH(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const float hmin = f.HMIN, gi = f.GRAVINV;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= g.NCELLS; ++i) {
    const float pi = f.P(i);
    float dx = 0.0f, dy = 0.0f;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const float dp = f.PK(k, i) - pi;
      dx += g.DSX(k, i) * dp;
      dy += g.DSY(k, i) * dp;
      f.HK(k, i) = std::max(hmin, f.PK(k, i) * gi - g.ZBK(k, i));
    }
    f.DPX(i) = dx / g.AREAP(i);
    f.DPY(i) = dy / g.AREAP(i);
  }
}

void FLOW_GRAD_INTERP(Model& m) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const int lim = m.der.ILIM;
  DER_GRADVEC_EVAL(m, m.der.GRADOP_WET, lim, f.U, f.V, f.DUX, f.DUY, f.DVX, f.DVY);
  // The gradients of the previous pass, limited, move the face values of skewed faces,
  // and the surface slope is taken from those face values. On a grid with skewed faces
  // that is a fixed point: one pass from the slope of the last iteration lags behind
  // the level just corrected, and its error decays only as fast as the outer
  // iterations go. The passes are repeated until the slope settles to 1e-4 of its
  // largest value (or the pass limit), so that each iteration sees the slope of its
  // own level.
  const bool skewed = f.SKEWNESS_CORR_ON && (g.NCELLSJOINT > 0 || g.NCELLSPOLY > 0);
  for (int pass = 1;; ++pass) {
    if (lim > 0) SLOPELIM(m, f.P, lim, f.DPX, f.DPY);
    if (skewed) {
#pragma omp parallel for schedule(static)
      for (int i = 1; i <= g.NCELLS; ++i) {
        f.DPX_PASS(i) = f.DPX(i);
        f.DPY_PASS(i) = f.DPY(i);
      }
    }
    INTERP_SCAL_CELL2FACE(m, f.P, 1, f.PK, f.DPX, f.DPY);
    FLOW_PRES_GRAD_FACE_DEPTH(m);
    if (!skewed || pass == SLOPE_PASSES) break;
    float change = 0.0f, size = 0.0f;
#pragma omp parallel for schedule(static) reduction(max : change, size)
    for (int i = 1; i <= g.NCELLS; ++i) {
      if (f.IWET(i) != 1) continue;
      change = std::max(change, std::max(std::fabs(f.DPX(i) - f.DPX_PASS(i)), std::fabs(f.DPY(i) - f.DPY_PASS(i))));
      size = std::max(size, std::max(std::fabs(f.DPX(i)), std::fabs(f.DPY(i))));
    }
    if (change <= SLOPE_SETTLED * size) break;
  }
}

void VELFACE_ETA(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const bool poly = g.NCELLSPOLY > 0;
  const float hmin = f.HMIN;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= g.NCELLS; ++i) {
    if (f.H(i) > hmin && f.IWET(i) == 1) {
      if (!poly) {
        // Keep the cell velocity within the range of the normal velocities its faces
        // carry; lower bound first, then upper.
        float amin = BOUND_START, amax = -BOUND_START, bmin = BOUND_START, bmax = -BOUND_START;
        for (int k = 1; k <= g.NCFACE(i); ++k) {
          const float w = f.FLUX(k, i) / (f.HK(k, i) * g.DS(k, i));
          const float a = g.FNX(k, i) * w, b = g.FNY(k, i) * w;
          amin = std::min(amin, a);
          amax = std::max(amax, a);
          bmin = std::min(bmin, b);
          bmax = std::max(bmax, b);
        }
        f.U(i) = std::min(std::max(f.U(i), amin), amax);
        f.V(i) = std::min(std::max(f.V(i), bmin), bmax);
      }
      f.ETA(i) = f.P(i) * f.GRAVINV;
      const float du = f.U(i) - f.US(i), dv = f.V(i) - f.VS(i);
      f.UV(i) = std::sqrt(du * du + dv * dv);
    } else {
      // Rest state of a dry or too shallow cell.
      f.H(i) = std::max(hmin, f.H(i));
      f.U(i) = 0.0f;
      f.V(i) = 0.0f;
      f.US(i) = 0.0f;
      f.VS(i) = 0.0f;
      f.UV(i) = 0.0f;
      f.ETA(i) = DRY_LEVEL;
    }
    for (int k = 1; k <= g.NCFACE(i); ++k) f.VISKFL(k, i) = f.VISK(k, i);
  }
  // Every river boundary must deliver its discharge; then the cells beside gates and
  // weirs take their velocities.
  for (int s = 1; s <= m.bnd.NQSTR; ++s) BND_CHECK_DISCHARGE(m.bnd.Q_STR(s), BND_STRING_INFLOW(m, m.bnd.Q_STR(s)));
  STRUCT_VELBND(m);
}
