// Slope limiters of cell gradients, for one field and for the two components of a
// vector field, and the limiter functions they apply.
//
// Ratio limiters (codes 1 to 4) scale each gradient component by psi(r) of the ratio
// of the forward to the backward slope along the grid line through the cell.
// Barth-Jespersen limiters (5, 6) scale the gradient so that the values it
// reconstructs at the faces stay within the range of the cell and its neighbours;
// LCD limiters (7, 8) hold each face to the difference towards its own neighbour. On
// joint and polygon cells the change is taken where the line of centres meets the face,
// so that a linear field keeps its gradient, and the LCD bounds are widened by a share
// of the cell's range (LCD_MARGIN). A factor starts at 1 and only decreases, so no
// gradient is ever enlarged.
#include <algorithm>
#include <array>
#include <cmath>

#include "derivatives/der_lib.h"
#include "model/model.h"
#include "utilities/omp_team.h"

float MINMODSLOPELIM(float r) {
  const float a = r > 0.0f ? r : 0.0f;
  const float b = 2.0f / (1.0f + a);
  return std::min(a * b, b);
}

float VANLEERSLOPELIM(float r) {
  const float a = r > 0.0f ? r : 0.0f;
  return (4.0f * a) / ((1.0f + a) * (1.0f + a));
}

float VANALBADASLOPELIM(float r) {
  const float a = r > 0.0f ? r : 0.0f;
  return (a + a) / (a * a + 1.0f);
}

float MUSCLSLOPELIM(float r) {
  const float a = r > 0.0f ? r : 0.0f;
  const float b = 4.0f / (1.0f + a);
  return std::min(a * b, std::min(b, 1.0f));
}

float MINMODFUN(float r) { return std::max(0.0f, std::min(1.0f, r)); }

float VENKATAKRISHNAN(float r) {
  const float q = ((2.0f + r) * r + 0.001f) / ((r * r + 2.001f) + r);
  return q < 0.0f ? 0.0f : q;
}

namespace {

template <int NF>
using Fields = std::array<const Array1<float>*, NF>;
template <int NF>
using Grads = std::array<Array1<float>*, NF>;

// One component limited by the ratio of its forward to its backward difference,
// scaled by the spacing ratio.
inline void ratio_limit(LimiterFunction f, float pc, float pback, float pfwd, float rg, float& grad) {
  const float db = pc - pback;
  if (std::fabs(db) > 1e-10f) {
    const float r = ((pfwd - pc) / db) * rg;
    grad = f(r) * grad;
  }
}

template <int NF>
void limit_ratio(const Model& m, LimiterFunction f, const Fields<NF>& phi, const Grads<NF>& gx, const Grads<NF>& gy) {
  const GEO_DEF& g = m.geo;
  const DER_DEF& d = m.der;
  const int ns = g.NCELLSSIMPLE, nj = g.NCELLSJOINT;
  if (ns + nj == 0) return;
  if (d.RGX.size() < g.NCELLSD || d.RGY.size() < g.NCELLSD)
    DIAG_PRINT_ERROR("Slope limiter spacing ratios are not set", "  Set SLOPE_LIMITER before the derivative set-up");

#pragma omp parallel num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
    // Simple cells: faces 1..4 lead north, east, south and west.
#pragma omp for schedule(static) nowait
    for (int p = 1; p <= ns; ++p) {
      const int c = g.IDCELLSIMPLE(p);
      const int n = g.CELL2CELL(1, c), e = g.CELL2CELL(2, c), s = g.CELL2CELL(3, c), w = g.CELL2CELL(4, c);
      for (int fi = 0; fi < NF; ++fi) {
        const Array1<float>& v = *phi[fi];
        ratio_limit(f, v(c), v(w), v(e), d.RGX(c), (*gx[fi])(c));
        ratio_limit(f, v(c), v(s), v(n), d.RGY(c), (*gy[fi])(c));
      }
    }

    // Joint cells: each direction takes the neighbour value farthest from the cell's
    // own; a direction without a face keeps the cell's value. Across a refinement step
    // a neighbour's centre lies off the cell's grid line: its value is first carried
    // along the face to that line with the cell's own gradient along the face, so that
    // a linear field keeps its gradient.
    std::array<float, 4> nb{};
#pragma omp for schedule(static)
    for (int p = 1; p <= nj; ++p) {
      const int c = g.IDCELLJOINT(p);
      for (int fi = 0; fi < NF; ++fi) {
        const Array1<float>& v = *phi[fi];
        nb.fill(v(c));
        for (int k = 1; k <= g.NCFACE(c); ++k) {
          const int n = g.CELL2CELL(k, c), d = g.IDIRFACE(k, c);
          const float off = d == 2 || d == 4 ? (*gy[fi])(c) * (g.Y(n) - g.Y(c)) : (*gx[fi])(c) * (g.X(n) - g.X(c));
          const float vn = v(n) - off;
          float& slot = nb[d - 1];
          if (std::fabs(vn - v(c)) > std::fabs(slot - v(c))) slot = vn;
        }
        ratio_limit(f, v(c), nb[3], nb[1], d.RGX(c), (*gx[fi])(c));
        ratio_limit(f, v(c), nb[2], nb[0], d.RGY(c), (*gy[fi])(c));
      }
    }
  }
}

// How a face of a bounded limiter is tested.
struct BoundRule {
  bool per_face;       // LCD: each face bounded by its own neighbour; else the cell's range
  bool bound_test;     // the face counts when its change passes a bound; else beyond +-1e-6
  float margin = 0.0f;  // per-face bounds widened by this share of the cell's range
};

// One face: the running factor a lowered so that the reconstructed change d stays in
// [lo, up].
inline void face_step(LimiterFunction f, bool bound_test, float d, float up, float lo, float& a) {
  if (bound_test) {
    if (d > up)
      a = std::min(a, f(up / d));
    else if (d < lo)
      a = std::min(a, f(lo / d));
  } else {
    if (d > 1e-6f)
      a = std::min(a, f(up / d));
    else if (d < -1e-6f)
      a = std::min(a, f(lo / d));
  }
}

// Factor of one cell over the faces `sel` accepts, with the reconstructed change of
// face k given by `change(k)`.
template <class Sel, class Change>
float cell_factor(const GEO_DEF& g, LimiterFunction f, BoundRule rule, const Array1<float>& v, int c, Sel sel,
                  Change change) {
  const float pc = v(c);
  float vmax = pc, vmin = pc;
  if (!rule.per_face || rule.margin > 0.0f)
    for (int k = 1; k <= g.NCFACE(c); ++k)
      if (sel(k)) {
        vmax = std::max(vmax, v(g.CELL2CELL(k, c)));
        vmin = std::min(vmin, v(g.CELL2CELL(k, c)));
      }
  const float widen = rule.margin * (vmax - vmin);
  float a = 1.0f;
  for (int k = 1; k <= g.NCFACE(c); ++k) {
    if (!sel(k)) continue;
    float up = vmax - pc, lo = vmin - pc;
    if (rule.per_face) {
      const float dn = v(g.CELL2CELL(k, c)) - pc;
      up = std::max(dn, 0.0f) + widen;
      lo = std::min(dn, 0.0f) - widen;
    }
    face_step(f, rule.bound_test, change(k), up, lo, a);
  }
  return a;
}

// The change a gradient (gx, gy) makes from the centre of cell c to the point where the
// line of centres towards the neighbour across face k meets the face: the part t of
// the way to the neighbour's centre, t the normal distance to the face over the one
// between the centres. For a linear field it lies between no change and the change to
// the neighbour, so the bounds of every face hold a linear field's gradient also where
// the face centre lies off that line (skewed mesh faces, refinement steps). On a
// simple cell the point is the face centre.
inline float centre_line_change(const GEO_DEF& g, float gx, float gy, int k, int c) {
  const int n = g.CELL2CELL(k, c);
  const float t = (g.RX(k, c) * g.FNX(k, c) + g.RY(k, c) * g.FNY(k, c)) / g.DN(k, c);
  return t * (gx * (g.X(n) - g.X(c)) + gy * (g.Y(n) - g.Y(c)));
}

// Bounded limiting of NF fields: simple cells direction by direction over all their
// x-faces and y-faces, joint and polygon cells over all faces with the full gradient.
template <int NF>
void limit_bound(const Model& m, LimiterFunction f, BoundRule simple, BoundRule joint, BoundRule poly,
                 const Fields<NF>& phi, const Grads<NF>& gx, const Grads<NF>& gy) {
  const GEO_DEF& g = m.geo;
  const int ns = g.NCELLSSIMPLE, nj = g.NCELLSJOINT, np = g.NCELLSPOLY;

  // Both components of a joint or polygon cell get one factor.
  auto limit_full = [&](int c, BoundRule rule) {
    for (int fi = 0; fi < NF; ++fi) {
      float& dx = (*gx[fi])(c);
      float& dy = (*gy[fi])(c);
      const float a = cell_factor(
          g, f, rule, *phi[fi], c, [](int) { return true; },
          [&](int k) { return centre_line_change(g, dx, dy, k, c); });
      dx = dx * a;
      dy = dy * a;
    }
  };

#pragma omp parallel num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
#pragma omp for schedule(static) nowait
    for (int p = 1; p <= ns; ++p) {
      const int c = g.IDCELLSIMPLE(p);
      auto xface = [&](int k) { return g.IDIRFACE(k, c) == 2 || g.IDIRFACE(k, c) == 4; };
      auto yface = [&](int k) { return g.IDIRFACE(k, c) == 1 || g.IDIRFACE(k, c) == 3; };
      for (int fi = 0; fi < NF; ++fi) {
        float& dx = (*gx[fi])(c);
        float& dy = (*gy[fi])(c);
        const float ax = cell_factor(g, f, simple, *phi[fi], c, xface, [&](int k) { return dx * g.RX(k, c); });
        const float ay = cell_factor(g, f, simple, *phi[fi], c, yface, [&](int k) { return dy * g.RY(k, c); });
        dx = dx * ax;
        dy = dy * ay;
      }
    }
#pragma omp for schedule(static) nowait
    for (int p = 1; p <= nj; ++p) limit_full(g.IDCELLJOINT(p), joint);
#pragma omp for schedule(static) nowait
    for (int c = 1; c <= np; ++c) limit_full(c, poly);
  }
}

// Share of a cell's range (over the cell and its face neighbours) by which the LCD
// bounds of a joint or polygon cell's face are widened. Where a face lies along the
// contours of a field, its neighbour differs from the cell by almost nothing, and the
// change a gradient of a smooth field reconstructs there (off by the field's curvature
// or by round-off, of either sign) would pass that bound and take the whole gradient
// to zero: a hump spreading over triangles then ends every step at the iteration
// limit. A quarter of the range, as for the corrected face values, keeps the gradient
// of a smooth field and still holds a face at a jump to a quarter of the jump.
constexpr float LCD_MARGIN = 0.25f;

constexpr BoundRule BJ_RULE{false, false};
constexpr BoundRule LCD_RULE{true, true};
// Joint and polygon cells: the widened bounds, every face whose change passes the fixed
// thresholds tested, so that Venkatakrishnan's function (LCDV), which is below 1 up to
// twice the bound, acts on a face without a jump where its change reaches the bound.
constexpr BoundRule LCD_FULL_RULE{true, false, LCD_MARGIN};

// The driver and function of each limiter code.
enum class Driver { NONE, RATIO, BJ, LCD };
struct LimiterChoice {
  Driver driver;
  LimiterFunction f;
};
LimiterChoice choose(int code) {
  switch (code) {
    case 1: return {Driver::RATIO, MINMODSLOPELIM};
    case 2: return {Driver::RATIO, VANLEERSLOPELIM};
    case 3: return {Driver::RATIO, VANALBADASLOPELIM};
    case 4: return {Driver::RATIO, MUSCLSLOPELIM};
    case 5: return {Driver::BJ, MINMODFUN};
    case 6: return {Driver::BJ, VENKATAKRISHNAN};
    case 7: return {Driver::LCD, MINMODFUN};
    case 8: return {Driver::LCD, VENKATAKRISHNAN};
    default: return {Driver::NONE, nullptr};
  }
}

}  // namespace

void LIMITSLOPE(const Model& m, LimiterFunction f, const Array1<float>& PHI, Array1<float>& DPHIX,
                Array1<float>& DPHIY) {
  limit_ratio<1>(m, f, {&PHI}, {&DPHIX}, {&DPHIY});
}

void BJLIM(const Model& m, LimiterFunction f, const Array1<float>& PHI, Array1<float>& DPHIX, Array1<float>& DPHIY) {
  limit_bound<1>(m, f, BJ_RULE, BJ_RULE, BJ_RULE, {&PHI}, {&DPHIX}, {&DPHIY});
}

void LCDLIM(const Model& m, LimiterFunction f, const Array1<float>& PHI, Array1<float>& DPHIX,
            Array1<float>& DPHIY) {
  limit_bound<1>(m, f, LCD_RULE, LCD_FULL_RULE, LCD_FULL_RULE, {&PHI}, {&DPHIX}, {&DPHIY});
}

void SLOPELIM(const Model& m, const Array1<float>& PHI, int ILIM, Array1<float>& DPHIX, Array1<float>& DPHIY) {
  const LimiterChoice ch = choose(ILIM);
  switch (ch.driver) {
    case Driver::RATIO: LIMITSLOPE(m, ch.f, PHI, DPHIX, DPHIY); break;
    case Driver::BJ: BJLIM(m, ch.f, PHI, DPHIX, DPHIY); break;
    case Driver::LCD: LCDLIM(m, ch.f, PHI, DPHIX, DPHIY); break;
    case Driver::NONE: break;
  }
}

void LIMITSLOPEVEC(const Model& m, LimiterFunction f, const Array1<float>& U, const Array1<float>& V,
                   Array1<float>& DUX, Array1<float>& DUY, Array1<float>& DVX, Array1<float>& DVY) {
  limit_ratio<2>(m, f, {&U, &V}, {&DUX, &DVX}, {&DUY, &DVY});
}

void BJLIMVEC(const Model& m, LimiterFunction f, const Array1<float>& U, const Array1<float>& V, Array1<float>& DUX,
              Array1<float>& DUY, Array1<float>& DVX, Array1<float>& DVY) {
  limit_bound<2>(m, f, BJ_RULE, BJ_RULE, BJ_RULE, {&U, &V}, {&DUX, &DVX}, {&DUY, &DVY});
}

void LCDLIMVEC(const Model& m, LimiterFunction f, const Array1<float>& U, const Array1<float>& V,
               Array1<float>& DUX, Array1<float>& DUY, Array1<float>& DVX, Array1<float>& DVY) {
  limit_bound<2>(m, f, LCD_RULE, LCD_FULL_RULE, LCD_FULL_RULE, {&U, &V}, {&DUX, &DVX}, {&DUY, &DVY});
}

void SLOPELIMVEC(const Model& m, const Array1<float>& U, const Array1<float>& V, int ILIM, Array1<float>& DUX,
                 Array1<float>& DUY, Array1<float>& DVX, Array1<float>& DVY) {
  const LimiterChoice ch = choose(ILIM);
  switch (ch.driver) {
    case Driver::RATIO: LIMITSLOPEVEC(m, ch.f, U, V, DUX, DUY, DVX, DVY); break;
    case Driver::BJ: BJLIMVEC(m, ch.f, U, V, DUX, DUY, DVX, DVY); break;
    case Driver::LCD: LCDLIMVEC(m, ch.f, U, V, DUX, DUY, DVX, DVY); break;
    case Driver::NONE: break;
  }
}
