// Face fluxes by momentum interpolation, with and without the skewness correction.
//
// The predicted flux of a face between two wet cells is
//   F = DS HK ( nx <HU> + ny <HV> - HK <APUAREAP> (P(nb) - P(i)) / DN ),
// the interpolated pseudo-velocity plus a pressure term formed from the two cells of the
// face alone. On skewed faces the cell values are first moved to the face point with their
// gradients, so that the interpolate is taken where the face really is. At a bed step
// higher than the water over it (crest degree above 0) the values are taken towards the
// upstream cell and the pressure term is the thrust of the water above the crest
// (crest_flux). Where the bed steps between the two cells the velocities are weighted by
// the water each cell carries at the face (step_shift).
#include "flow/flow_imp_flux.h"

#include <algorithm>
#include <cmath>

#include "derivatives/der_lib.h"
#include "flow/flow_imp.h"
#include "model/model.h"
#include "utilities/omp_team.h"

namespace {

using flow_flux::crest_flux;
using flow_flux::ghost_flux;
using flow_flux::interp_flux;
using flow_flux::plain_flux;
using flow_flux::step_shift;
using flow_flux::store;
using flow_flux::wet_pair;

constexpr float OFFSET_MIN = 1e-6f;  // offsets at most this large count as zero

// A cell field moved from the centre of cell c along the face by r with its gradient d.
// A cell beside a bed step higher than the water over it (crest degree above 0) has its
// move held within the range of the field over c and the wet neighbours whose water it
// shares, those across faces the water covers. Across a crest the fields jump: the
// response APUAREAP of a cell just wetted on a crest is some hundred times that of the
// deep cells about it, and the face level of the crest is the water on it, not the deep
// cell's surface; the Green-Gauss gradients take those jumps in, and the straight line
// from them overshoots. The response of a deep cell beside such a crest, moved 37.5 m
// along its face to a finer cell, came out at -17 times its own, and that face drove
// water against the level, by metres within minutes; its level, moved by the crest's
// face level, stood a centimetre off the water about it. Where the field varies
// smoothly the move stays inside the range, and a cell without a crest is moved as it is.
float moved_within(const Model& m, const Array1<float>& phi, int c, float r, float d) {
  const float v = phi(c) + r * d;
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  if (c > f.HK_FACE_FLAGS.size() || (f.HK_FACE_FLAGS(c) & HK_FLAG_CREST) == 0) return v;
  float lo = phi(c), hi = phi(c);
  for (int k = 1; k <= g.NCFACE(c); ++k) {
    const int nb = g.CELL2CELL(k, c);
    if (nb < 1 || nb > g.NCELLS || f.IWET(nb) != 1 || FLOW_CREST_DEGREE(f, k, c) > 0.0f) continue;
    lo = std::min(lo, phi(nb));
    hi = std::max(hi, phi(nb));
  }
  return std::clamp(v, lo, hi);
}

// One-sided correction of a face of a joint cell. `xface` selects an x-face (HU, offset
// RPY, y gradients) or a y-face (HV, offset RPX, x gradients). The side whose centre line
// misses the face point has its values moved to that point (moved_within).
float joint_flux(const Model& m, int k, int i, int nb, bool xface) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  if (FLOW_CREST_DEGREE(f, k, i) > 0.0f) return crest_flux(m, k, i, nb);
  const int L = g.LLEC2LLEC(k, i);
  const Array2<float>& R = xface ? g.RPY : g.RPX;
  const Array1<float>& Q = xface ? f.HU : f.HV;
  const Array1<float>& DQ = xface ? f.DHUY : f.DHVX;
  const Array1<float>& DA = xface ? f.DAPUAREAPY : f.DAPUAREAPX;
  const Array1<float>& DP = xface ? f.DPY : f.DPX;
  float qi = Q(i), qn = Q(nb), ai = f.APUAREAP(i), an = f.APUAREAP(nb), pi = f.P(i), pn = f.P(nb);
  if (std::fabs(R(k, i)) > OFFSET_MIN) {
    const float r = R(k, i);
    ai = moved_within(m, f.APUAREAP, i, r, DA(i));
    qi = moved_within(m, Q, i, r, DQ(i));
    pi = moved_within(m, f.P, i, r, DP(i));
  } else if (std::fabs(R(L, nb)) > OFFSET_MIN) {
    const float r = R(L, nb);
    an = moved_within(m, f.APUAREAP, nb, r, DA(nb));
    qn = moved_within(m, Q, nb, r, DQ(nb));
    pn = moved_within(m, f.P, nb, r, DP(nb));
  }
  const float w = m.interp.FINTP(k, i);
  const float qf = w * qn + (1.0f - w) * qi;
  const float af = w * an + (1.0f - w) * ai;
  const float fn = xface ? g.FNX(k, i) : g.FNY(k, i);
  const float hk = f.HK(k, i);
  return g.DS(k, i) * hk * (qf * fn + step_shift(m, k, i, nb, w, 0.0f) - hk * af * (pn - pi) / g.DN(k, i));
}

// A cell field moved from the centre of cell c to the point of its face k.
inline float moved(const Array1<float>& phi, const Array1<float>& dx, const Array1<float>& dy, const GEO_DEF& g,
                   int k, int c) {
  return phi(c) + g.RPX(k, c) * dx(c) + g.RPY(k, c) * dy(c);
}

// Two-sided correction of an interior polygon face.
float poly_flux(const Model& m, int k, int i, int nb) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  if (FLOW_CREST_DEGREE(f, k, i) > 0.0f) return crest_flux(m, k, i, nb);
  const int L = g.LLEC2LLEC(k, i);
  const float w = m.interp.FINTP(k, i);
  return interp_flux(g.DS(k, i), f.HK(k, i), g.DN(k, i), g.FNX(k, i), g.FNY(k, i), w,
                     moved(f.HU, f.DHUX, f.DHUY, g, k, i), moved(f.HU, f.DHUX, f.DHUY, g, L, nb),
                     moved(f.HV, f.DHVX, f.DHVY, g, k, i), moved(f.HV, f.DHVX, f.DHVY, g, L, nb), f.APUAREAP(i),
                     f.APUAREAP(nb), moved(f.P, f.DPX, f.DPY, g, k, i), moved(f.P, f.DPX, f.DPY, g, L, nb),
                     step_shift(m, k, i, nb, w, 0.0f));
}

// Interior polygon face of the variant: moved velocities and APUAREAP, interpolated
// cell pressure gradients.
float poly_flux_rc(const Model& m, int k, int i, int nb) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const int L = g.LLEC2LLEC(k, i);
  const float w = m.interp.FINTP(k, i);
  auto face = [&](float a, float b) { return w * b + (1.0f - w) * a; };
  const float uf = face(moved(f.U, f.DUX, f.DUY, g, k, i), moved(f.U, f.DUX, f.DUY, g, L, nb));
  const float vf = face(moved(f.V, f.DVX, f.DVY, g, k, i), moved(f.V, f.DVX, f.DVY, g, L, nb));
  const float af = face(moved(f.APUAREAP, f.DAPUAREAPX, f.DAPUAREAPY, g, k, i),
                        moved(f.APUAREAP, f.DAPUAREAPX, f.DAPUAREAPY, g, L, nb));
  const float dpxf = face(f.DPX(i), f.DPX(nb));
  const float dpyf = face(f.DPY(i), f.DPY(nb));
  const float pi = moved(f.P, f.DPX, f.DPY, g, k, i), pn = moved(f.P, f.DPX, f.DPY, g, L, nb);
  const float fnx = g.FNX(k, i), fny = g.FNY(k, i), hk = f.HK(k, i);
  return g.DS(k, i) * hk * (fnx * uf + fny * vf + hk * af * (fnx * dpxf + fny * dpyf - (pn - pi) / g.DN(k, i)));
}

// Gradients of the pseudo-velocities and of APUAREAP for the skewness terms.
void skew_gradients(Model& m) {
  FLOW_DEF& f = m.flow;
  DER_GRADVEC_EVAL(m, m.der.GRADOP_WET, m.der.ILIM, f.HU, f.HV, f.DHUX, f.DHUY, f.DHVX, f.DHVY);
  DER_GRAD_EVAL(m, m.der.GRADOP_WET, m.der.ILIM, f.APUAREAP, f.DAPUAREAPX, f.DAPUAREAPY);
}

// The three face loops of the skewness-corrected fluxes; `rc` selects the variant of
// the polygon interior faces.
void skew_loops(Model& m, bool rc) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const int nc = g.NCELLS;
#pragma omp parallel num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
    // Simple cells: the plain formula on their x-faces, then their y-faces.
#pragma omp for schedule(static)
    for (int p = 1; p <= g.NCELLSSIMPLE; ++p) {
      const int i = g.IDCELLSIMPLE(p);
      for (int j = 1; j <= g.NXFACE(i) + g.NYFACE(i); ++j) {
        const int k = j <= g.NXFACE(i) ? g.KXFACE(j, i) : g.KYFACE(j - g.NXFACE(i), i);
        const int nb = g.CELL2CELL(k, i);
        store(f, g, k, i, nb, wet_pair(f, i, nb) ? plain_flux(m, k, i, nb) : 0.0f);
      }
    }
    // Joint cells: the one-sided correction on interior faces.
#pragma omp for schedule(static)
    for (int p = 1; p <= g.NCELLSJOINT; ++p) {
      const int i = g.IDCELLJOINT(p);
      for (int j = 1; j <= g.NXFACE(i) + g.NYFACE(i); ++j) {
        const bool xface = j <= g.NXFACE(i);
        const int k = xface ? g.KXFACE(j, i) : g.KYFACE(j - g.NXFACE(i), i);
        const int nb = g.CELL2CELL(k, i);
        float F = 0.0f;
        if (wet_pair(f, i, nb)) F = nb > nc ? ghost_flux(m, k, i, nb, f.HK(k, i)) : joint_flux(m, k, i, nb, xface);
        store(f, g, k, i, nb, F);
      }
    }
    // Polygon cells: the two-sided correction; boundary faces take the cell depth in
    // the pressure term.
#pragma omp for schedule(static)
    for (int i = 1; i <= g.NCELLSPOLY; ++i) {
      for (int j = 1; j <= g.NXYFACE(i); ++j) {
        const int k = g.KXYFACE(j, i);
        const int nb = g.CELL2CELL(k, i);
        float F = 0.0f;
        if (wet_pair(f, i, nb)) {
          if (nb > nc) F = ghost_flux(m, k, i, nb, f.H(i));
          else F = rc ? poly_flux_rc(m, k, i, nb) : poly_flux(m, k, i, nb);
        }
        store(f, g, k, i, nb, F);
      }
    }
  }
}

}  // namespace

void FLOW_IMP_FLUX_NOSKEW(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, g.NCELLS))
  for (int i = 1; i <= g.NCELLS; ++i) {
    for (int j = 1; j <= g.NXYFACE(i); ++j) {
      const int k = g.KXYFACE(j, i);
      const int nb = g.CELL2CELL(k, i);
      store(f, g, k, i, nb, wet_pair(f, i, nb) ? plain_flux(m, k, i, nb) : 0.0f);
    }
  }
}

void FLOW_IMP_FLUX_NOSKEW_RC(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const Array2<float>& W = m.interp.FINTP;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, g.NCELLS))
  for (int i = 1; i <= g.NCELLS; ++i) {
    for (int j = 1; j <= g.NXYFACE(i); ++j) {
      const int k = g.KXYFACE(j, i);
      const int nb = g.CELL2CELL(k, i);
      float F = 0.0f;
      if (wet_pair(f, i, nb)) {
        const float fnx = g.FNX(k, i), fny = g.FNY(k, i), hk = f.HK(k, i);
        const float dpn = (f.P(nb) - f.P(i)) / g.DN(k, i);
        const float gni = f.DPX(i) * fnx + f.DPY(i) * fny;
        if (nb > g.NCELLS) {
          F = g.DS(k, i) * hk * (f.U(i) * fnx + f.V(i) * fny + f.APUAREAP(i) * hk * (gni - dpn));
        } else {
          const float w = W(k, i);
          const float gnn = f.DPX(nb) * fnx + f.DPY(nb) * fny;
          const float uf = w * f.U(nb) + (1.0f - w) * f.U(i);
          const float vf = w * f.V(nb) + (1.0f - w) * f.V(i);
          const float apf = w * f.APUAREAP(nb) + (1.0f - w) * f.APUAREAP(i);
          const float gnf = w * gnn + (1.0f - w) * gni;
          F = g.DS(k, i) * hk * (fnx * uf + fny * vf + apf * hk * (gnf - dpn));
        }
      }
      store(f, g, k, i, nb, F);
    }
  }
}

void FLOW_IMP_FLUX_SKEW(Model& m) {
  skew_gradients(m);
  skew_loops(m, false);
}

void FLOW_IMP_FLUX_SKEW_RC(Model& m) {
  skew_gradients(m);
  skew_loops(m, true);
}
