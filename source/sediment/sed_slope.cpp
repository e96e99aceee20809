// Gravity on a sloping bed: the bed-slope term of the bed change, and the corrections of
// Dey (on the critical stress) and Bailard (on the capacity).
//
// The bed-slope term moves bed load downslope as a diffusion of the bed level:
//   SB(i) = c_slope / A_i sum_f a_f (zb_nb - zb_i),  a_f = (L_f / d_f) q_f,
// with q_f the face's harmonic mean of the bed loads of its two cells. One value of a_f
// serves both cells of a face, so the term moves bed volume and never makes it:
// sum_i SB(i) A_i = 0.
#include <cmath>

#include "model/model.h"
#include "sediment/sed_lib.h"
#include "sediment/sed_morph.h"

namespace {

// Slope of the bed along the current (positive where the current runs upslope).
float slope_along(const Model& m, int i) {
  const FLOW_DEF& f = m.flow;
  return (m.geo.DZBX(i) * f.U(i) + m.geo.DZBY(i) * f.V(i)) / f.UV(i);
}

}  // namespace

void BEDSLOPE(Model& m) {
  SED_DEF& s = m.sed;
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const int n = g.NCELLS;
  Array2<float>& a = s.BSFACE;
  const float c = s.SLOPE_COEFFICIENT;

  for (int k = 1; k <= s.NSED; ++k) {
#pragma omp parallel
    {
      // Bed load of every cell.
#pragma omp for schedule(static)
      for (int i = 1; i <= n; ++i) s.QBK(i, k) = f.H(i) * f.UV(i) * (1.0f - s.RSK(i, k)) * s.CTK(i, k);

      // Face coefficients, each formed by the higher-numbered cell of its face and stored
      // on both sides; faces to ghost cells (open boundaries, walls) carry nothing.
#pragma omp for schedule(static)
      for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= g.NCFACE(i); ++j) {
          const int nb = g.CELL2CELL(j, i);
          if (nb < 1 || nb > n) {
            a(j, i) = 0.0f;
            continue;
          }
          if (nb > i) continue;
          const float qi = s.QBK(i, k), qn = s.QBK(nb, k);
          float qf = 0.0f;
          if (qn > 1.0e-10f && qi > 1.0e-10f) {
            const float w = m.interp.FINTP(j, i);
            qf = 1.0f / ((1.0f - w) / qi + w / qn);
          }
          const float af = static_cast<float>(f.IWET(i) * f.IWET(nb)) * g.DSXY(j, i) * qf;
          a(j, i) = af;
          a(g.LLEC2LLEC(j, i), nb) = af;
        }
      }
    }

    // No slope flux through an open boundary.
    for (int b = 1; b <= m.bnd.NBNDSTR; ++b) {
      const BND_STR_RECORD& str = m.bnd.BND_STR(b);
      for (int j = 1; j <= str.NCELLS; ++j) a(str.FACES(j), str.CELLS(j)) = 0.0f;
    }
    // Nothing leaves an exposed hard bottom downslope, nothing moves between two exposed
    // cells; material may still slide onto it from a higher erodible neighbour.
    for (int j = 1; j <= s.NHARD; ++j) {
      const int cc = s.IDHARD(j);
      if (g.ZB(cc) > s.HARDZB(cc)) continue;
      for (int l = 1; l <= g.NCFACE(cc); ++l) {
        const int nb = g.CELL2CELL(l, cc);
        if (nb < 1 || nb > n) continue;
        if (g.ZB(nb) <= s.HARDZB(nb) || g.ZB(nb) < g.ZB(cc)) {
          a(l, cc) = 0.0f;
          a(g.LLEC2LLEC(l, cc), nb) = 0.0f;
        }
      }
    }

    // The exchange of each cell, positive (deposition) where it lies below its
    // neighbours.
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= n; ++i) {
      float sum = 0.0f, az = 0.0f;
      for (int j = 1; j <= g.NCFACE(i); ++j) {
        const int nb = g.CELL2CELL(j, i);
        if (nb < 1 || nb > n) continue;
        az += a(j, i) * s.ZB1(nb);
        sum += a(j, i);
      }
      s.SB(i, k) = c * (az - sum * s.ZB1(i)) / g.AREAP(i);
    }
  }
}

void BEDSLOPECOR_DEY(Model& m) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const int n = m.geo.NCELLS, nsed = s.NSED;
  const float t = s.REPOSE_ANGLE, lo = s.HIDING_EXPOSURE_MINIMUM, hi = s.HIDING_EXPOSURE_MAXIMUM;
  // Without a hiding formula nothing resets the factor in each step: Dey's factor then
  // multiplies 1, and a still cell goes back to 1.
  const bool hiding = s.IHIDEXPFORM >= 1 && s.IHIDEXPFORM <= 5;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    if (!(f.UV(i) > 1.0e-4f)) {
      if (!hiding)
        for (int k = 1; k <= nsed; ++k) s.VARSIGMA(i, k) = 1.0f;
      continue;
    }
    const float sl = slope_along(m, i);
    const float st = (f.U(i) * m.geo.DZBY(i) - m.geo.DZBX(i) * f.V(i)) / f.UV(i);
    const float fd = CRITSLPCOR_DEY(sl, st, t);
    for (int k = 1; k <= nsed; ++k)
      s.VARSIGMA(i, k) = HIDEXP_LIMIT((hiding ? s.VARSIGMA(i, k) : 1.0f) * fd, lo, hi);
  }
}

void BEDSLOPECOR_BAILARD(Model& m) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const int n = m.geo.NCELLS, nsed = s.NSED;
  const float cb = s.BEDSLOPE_BEDLOAD_COEFFICIENT, cs = s.BEDSLOPE_SUSPENDED_COEFFICIENT;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    if (!(f.UV(i) > 1.0e-4f)) continue;
    const float sl = slope_along(m, i);
    const float B = 1.0f - cb * sl, S = m.fric.UELWC(i) * cs * sl;
    for (int k = 1; k <= nsed; ++k) {
      const float C = s.CTSTARP(i, k);
      if (!(C >= 1.0e-5f)) continue;
      const float r = s.RSK(i, k);
      const float susp = sed_floor(C * r * (1.0f - S / s.WSFALL(k)), 0.0f);
      const float bed = sed_floor((1.0f - r) * B * C, 0.0f);
      s.CTSTARP(i, k) = bed + susp;
      s.RSK(i, k) = susp / sed_floor(s.CTSTARP(i, k), 1.0e-6f);
    }
  }
}
