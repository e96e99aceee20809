// Deferred corrections of the transported scalars (see scalar_corrections.h).
//
// Every routine runs in one parallel region: the correction fluxes FNORM of the
// active cells are zeroed, the face passes fill them (each pass finished by all
// threads before the next begins, a face keeping the values of the last pass that
// evaluates it), and each cell's source is lowered by the sum of its entries in
// ascending face order. All arithmetic is single precision.
#include "schemes/scalar_corrections.h"

#include <cmath>

#include "derivatives/der_lib.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/omp_team.h"

namespace {

constexpr float TINY_REGULAR = 1.0e-20f;  // |phiD - phiU| below which t is not formed
constexpr float TINY_GRADIENT = 1.0e-10f; // |g| below which t is not formed
constexpr float TINY_OFFSET = 1.0e-6f;    // offset component that counts on a joint face

enum : int { PASS_NONE = 0, PASS_SIMPLE = 1, PASS_JOINT = 2, PASS_POLY = 3 };

// The work arrays fit the grid; the pass of each cell follows the grid's cell lists.
void workspace(Model& m) {
  const GEO_DEF& g = m.geo;
  const SCHEME_DEF& s = m.scheme;
  if (s.FNORM.size1() != g.NMAXFACES || s.FNORM.size2() != g.NCELLSD || s.IPASS.size() != g.NCELLSD) DEFCOR_INIT(m);
}

// The flow fields a correction reads must exist for this grid: a call before the
// set-up would otherwise read outside them from every thread.
void require_fields(const Model& m, bool coefficients, bool weights) {
  const GEO_DEF& g = m.geo;
  auto fits = [&](const Array2<float>& a) { return a.size1() >= g.NMAXFACES && a.size2() >= g.NCELLSD; };
  const bool ok = fits(m.flow.FLUX) && m.flow.IWET.size() >= g.NCELLSD && (!coefficients || fits(m.flow.ACOEF)) &&
                  (!weights || fits(m.interp.FINTP));
  if (!ok) DIAG_PRINT_ERROR("Scalar advection correction called before the flow fields of the grid exist");
}

// Cell across the face of cell c that faces direction d (1 north .. 4 west), 0 if none.
int across(const GEO_DEF& g, int c, int d) {
  if (d <= g.NCFACE(c) && g.IDIRFACE(d, c) == d) return g.CELL2CELL(d, c);
  for (int k = 1; k <= g.NCFACE(c); ++k)
    if (g.IDIRFACE(k, c) == d) return g.CELL2CELL(k, c);
  return 0;
}

inline bool is_xface(const GEO_DEF& g, int k, int i) {
  const int d = g.IDIRFACE(k, i);
  return d == 2 || d == 4;
}

// The side of a joint face whose value is carried along the face to its reference
// point: 1 cell i, 2 the neighbour, 0 neither (no offset above 1e-6). The grid gives
// both cells of a size change an offset (to the level of the other centre); only the
// larger cell's centre lies off the normal line through the face centre, so where both
// sides have one, the larger cell along the face is carried.
inline int offset_side(const GEO_DEF& g, bool xf, int i, int nb, float rpi, float rpn) {
  const bool oi = std::fabs(rpi) > TINY_OFFSET, on = std::fabs(rpn) > TINY_OFFSET;
  if (oi && on) {
    const float si = xf ? g.DY(i) : g.DX(i), sn = xf ? g.DY(nb) : g.DX(nb);
    return sn > si ? 2 : 1;
  }
  return oi ? 1 : on ? 2 : 0;
}

// Higher-order parts of a face with upwind cell C and downwind cell D, for 0 < t < 1.
// pi and pn are the (possibly shifted) values of cell i and of its neighbour.
struct HlpaPart {
  static constexpr bool uses_weights = false;
  float operator()(float t, float F, float pC, float pD, float, float, int, int) const {
    return (F * (pD - pC)) * t;
  }
};
struct NvdPart {
  static constexpr bool uses_weights = true;
  NvdFunction fn;
  const Array2<float>& FINTP;
  float operator()(float t, float F, float pC, float, float pi, float pn, int k, int i) const {
    const float w = FINTP(k, i);
    const float plin = w * pn + (1.0f - w) * pi;
    return ((plin - pC) * F) * fn(t);
  }
};

// Zero the correction fluxes of the active cells; to be called inside the region.
void zero_fluxes(const GEO_DEF& g, Array2<float>& FNORM) {
#pragma omp for schedule(static)
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) FNORM(k, i) = 0.0f;
}

// Each cell's source lowered by its net correction flux; inside the region.
void apply_fluxes(const GEO_DEF& g, const Array2<float>& FNORM, Array1<float>& SSPHI) {
#pragma omp for schedule(static)
  for (int i = 1; i <= g.NCELLS; ++i) {
    float sum = 0.0f;
    for (int k = 1; k <= g.NCFACE(i); ++k) sum += FNORM(k, i);
    SSPHI(i) -= sum;
  }
}

// Every face that one pass writes, once: for the wet cells cell_at(1..n) of the pass,
// the faces towards wet active cells, from the higher-numbered cell when both cells
// belong to the pass and from the pass's own cell when the neighbour belongs to a
// later pass; the simple-cell pass leaves faces towards joint cells to the joint
// pass. body(i, k, nb, kk) stores both entries of the face. Work-shared; inside the
// region.
template <class CellAt, class Body>
void pass_faces(const Model& m, int pass, int n, CellAt cell_at, Body body) {
  const GEO_DEF& g = m.geo;
  const Array1<int>& IWET = m.flow.IWET;
  const Array1<int>& IPASS = m.scheme.IPASS;
#pragma omp for schedule(static)
  for (int j = 1; j <= n; ++j) {
    const int i = cell_at(j);
    if (IWET(i) == 0) continue;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      if (nb < 1 || nb > g.NCELLS || IWET(nb) == 0) continue;  // ghost or dry: stays as assembled
      if (IPASS(nb) == pass ? nb > i : pass == PASS_SIMPLE) continue;
      body(i, k, nb, g.LLEC2LLEC(k, i));
    }
  }
}

// The shift of a joint face: d = (gradient component along the face) x (offset) of
// the carried side (1 cell i, 2 the neighbour, 0 none).
struct JointShift {
  int side;
  float d;
};
inline JointShift joint_shift(const GEO_DEF& g, int k, int i, int kk, int nb, const Array1<float>& DPHIX,
                              const Array1<float>& DPHIY) {
  const bool xf = is_xface(g, k, i);
  const float rpi = xf ? g.RPY(k, i) : g.RPX(k, i), rpn = xf ? g.RPY(kk, nb) : g.RPX(kk, nb);
  const Array1<float>& along = xf ? DPHIY : DPHIX;
  switch (offset_side(g, xf, i, nb, rpi, rpn)) {
    case 1: return {1, along(i) * rpi};
    case 2: return {2, along(nb) * rpn};
    default: return {0, 0.0f};
  }
}

// The shift of a polygon face's side: the full gradient times the offset of face k of c.
inline float poly_shift(const GEO_DEF& g, int k, int c, const Array1<float>& DPHIX, const Array1<float>& DPHIY) {
  return DPHIX(c) * g.RPX(k, c) + DPHIY(c) * g.RPY(k, c);
}

// Regular grid: one pass over all cells, the far-upwind cell across the face opposite.
// With `far_wet` a ghost or dry far-upwind cell leaves the face upwind.
template <class Part>
void regular_correction(Model& m, const Part& part, bool far_wet, const Array1<float>& PHI, Array1<float>& SSPHI,
                        const char* name) {
  const GEO_DEF& g = m.geo;
  if (!DEFCOR_REGULAR_GRID(g))
    DIAG_PRINT_ERROR(std::string(name) + " needs a Cartesian or telescoping grid of simple cells",
                     "  Use the gradient form of the correction on this grid");
  require_fields(m, false, Part::uses_weights);
  workspace(m);
  Array2<float>& FNORM = m.scheme.FNORM;
  const Array1<int>& IWET = m.flow.IWET;
  const Array2<float>& FLUX = m.flow.FLUX;
  const int nc = g.NCELLS;
#pragma omp parallel num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
    zero_fluxes(g, FNORM);
    pass_faces(m, PASS_SIMPLE, nc, [](int j) { return j; }, [&](int i, int k, int nb, int kk) {
      const int d = g.IDIRFACE(k, i);
      const float F = FLUX(k, i);
      // Upwind cell C, downwind D, far-upwind u one cell further upstream.
      const bool iup = F >= 0.0f;
      const int c = iup ? i : nb, dn = iup ? nb : i;
      const int u = iup ? across(g, i, GEO_DEF::KKFACE[d - 1]) : across(g, nb, d);
      if (u == 0) return;
      if (far_wet && (u > nc || IWET(u) == 0)) return;
      const float pC = PHI(c), pD = PHI(dn), pU = PHI(u);
      if (!(std::fabs(pD - pU) > TINY_REGULAR)) return;
      const float t = (pC - pU) / (pD - pU);
      if (!(t > 0.0f && t < 1.0f)) return;  // local extremum or flat: stays upwind
      const float S = part(t, F, pC, pD, PHI(i), PHI(nb), k, i);
      FNORM(k, i) = S;
      FNORM(kk, nb) = -S;
    });
    apply_fluxes(g, FNORM, SSPHI);
  }
}

// Higher-order part from the gradient: g is the gradient of the upwind cell along its
// distance vector across the face, so the far-upwind value is phiD - 2g.
template <class Part>
inline float gradient_part(const Part& part, int k, int i, float F, float pi, float pn, float gx, float gy,
                           float dx, float dy) {
  const bool iup = F > 0.0f;
  const float pC = iup ? pi : pn, pD = iup ? pn : pi;
  const float grad = gx * dx + gy * dy;
  if (!(std::fabs(grad) > TINY_GRADIENT)) return 0.0f;
  const float t = 1.0f - (0.5f * (pD - pC)) / grad;
  if (!(t > 0.0f && t < 1.0f)) return 0.0f;
  return part(t, F, pC, pD, pi, pn, k, i);
}

// Higher-order part of a Cartesian or telescoping face from the gradient component
// normal to it.
template <class Part>
inline float normal_part(const GEO_DEF& g, const Part& part, int k, int i, int kk, int nb, float F, float pi,
                         float pn, const Array1<float>& DPHIX, const Array1<float>& DPHIY) {
  const int c = F > 0.0f ? i : nb, kc = F > 0.0f ? k : kk;
  return is_xface(g, k, i) ? gradient_part(part, k, i, F, pi, pn, DPHIX(c), 0.0f, g.DNX(kc, c), 0.0f)
                           : gradient_part(part, k, i, F, pi, pn, 0.0f, DPHIY(c), 0.0f, g.DNY(kc, c));
}

// The passes of a grid kind: simple and joint cells on Cartesian and telescoping
// grids, polygon cells on meshes; no pass walks a list its grid does not build.
struct Passes {
  int nsimple, njoint, npoly;
};
inline Passes passes_of(const GEO_DEF& g) {
  if (g.IGRIDTYPE == GRID_MESH) return {0, 0, g.NCELLSPOLY};
  return {g.NCELLSSIMPLE, g.NCELLSJOINT, 0};
}

template <class Part>
void gradient_correction(Model& m, const Part& part, const Array1<float>& PHI, const Array1<float>& DPHIX,
                         const Array1<float>& DPHIY, Array1<float>& SSPHI) {
  require_fields(m, true, Part::uses_weights);
  workspace(m);
  const GEO_DEF& g = m.geo;
  Array2<float>& FNORM = m.scheme.FNORM;
  const Array2<float>& FLUX = m.flow.FLUX;
  const Array2<float>& ACOEF = m.flow.ACOEF;
  const Passes p = passes_of(g);
  auto simple_at = [&](int j) { return g.IDCELLSIMPLE(j); };
  auto joint_at = [&](int j) { return g.IDCELLJOINT(j); };
  auto poly_at = [](int j) { return j; };
#pragma omp parallel num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
    zero_fluxes(g, FNORM);

    // Simple cells: the higher-order part alone.
    pass_faces(m, PASS_SIMPLE, p.nsimple, simple_at, [&](int i, int k, int nb, int kk) {
      const float S = normal_part(g, part, k, i, kk, nb, FLUX(k, i), PHI(i), PHI(nb), DPHIX, DPHIY);
      FNORM(k, i) = S;
      FNORM(kk, nb) = -S;
    });

    // Joint cells: one side's value first carried along the face to the face's
    // reference point, the change of the assembled face term being the offset part;
    // then the higher-order part from the carried values.
    pass_faces(m, PASS_JOINT, p.njoint, joint_at, [&](int i, int k, int nb, int kk) {
      const float F = FLUX(k, i), A = ACOEF(k, i);
      const JointShift sh = joint_shift(g, k, i, kk, nb, DPHIX, DPHIY);
      float pi = PHI(i), pn = PHI(nb), S0 = 0.0f;
      if (sh.side == 1) {
        pi += sh.d;
        S0 = (A + F) * sh.d;
      } else if (sh.side == 2) {
        pn += sh.d;
        S0 = -A * sh.d;
      }
      const float S = S0 + normal_part(g, part, k, i, kk, nb, F, pi, pn, DPHIX, DPHIY);
      FNORM(k, i) = S;
      FNORM(kk, nb) = -S;
    });

    // Polygon cells: both values carried to the face's reference points, the full
    // gradient along the upwind cell's distance vector.
    pass_faces(m, PASS_POLY, p.npoly, poly_at, [&](int i, int k, int nb, int kk) {
      const float F = FLUX(k, i), A = ACOEF(k, i);
      const float ri = poly_shift(g, k, i, DPHIX, DPHIY), rn = poly_shift(g, kk, nb, DPHIX, DPHIY);
      const float S0 = (A + F) * ri - A * rn;
      const int c = F > 0.0f ? i : nb, kc = F > 0.0f ? k : kk;
      const float H =
          gradient_part(part, k, i, F, PHI(i) + ri, PHI(nb) + rn, DPHIX(c), DPHIY(c), g.DNX(kc, c), g.DNY(kc, c));
      const float S = S0 + H;
      FNORM(k, i) = S;
      FNORM(kk, nb) = -S;
    });

    apply_fluxes(g, FNORM, SSPHI);
  }
}

}  // namespace

void DEFCOR_INIT(Model& m) {
  const GEO_DEF& g = m.geo;
  SCHEME_DEF& s = m.scheme;
  s.FNORM.allocate(g.NMAXFACES, g.NCELLSD, 0.0f);
  s.GX.allocate(1, g.NCELLSD, 0.0f);
  s.GY.allocate(1, g.NCELLSD, 0.0f);
  s.IPASS.allocate(1, g.NCELLSD, PASS_NONE);
  if (g.IGRIDTYPE == GRID_MESH) {
    for (int i = 1; i <= g.NCELLSPOLY; ++i) s.IPASS(i) = PASS_POLY;
  } else {
    for (int j = 1; j <= g.NCELLSSIMPLE; ++j) s.IPASS(g.IDCELLSIMPLE(j)) = PASS_SIMPLE;
    for (int j = 1; j <= g.NCELLSJOINT; ++j) s.IPASS(g.IDCELLJOINT(j)) = PASS_JOINT;
  }
}

bool DEFCOR_REGULAR_GRID(const GEO_DEF& g) { return g.IGRIDTYPE != GRID_MESH && g.NCELLSSIMPLE == g.NCELLS; }

void DEFCORHLPA(Model& m, const Array1<float>& PHI, Array1<float>& SSPHI) {
  regular_correction(m, HlpaPart{}, false, PHI, SSPHI, "DEFCORHLPA");
}

void DEFCORHLPAGRAD(Model& m, const Array1<float>& PHI, const Array1<float>& DPHIX, const Array1<float>& DPHIY,
                    Array1<float>& SSPHI) {
  gradient_correction(m, HlpaPart{}, PHI, DPHIX, DPHIY, SSPHI);
}

void DEFCORGAMMA(Model& m, NvdFunction FN, const Array1<float>& PHI, Array1<float>& SSPHI) {
  regular_correction(m, NvdPart{FN, m.interp.FINTP}, true, PHI, SSPHI, "DEFCORGAMMA");
}

void DEFCORGAMMAGRAD(Model& m, NvdFunction FN, const Array1<float>& PHI, const Array1<float>& DPHIX,
                     const Array1<float>& DPHIY, Array1<float>& SSPHI) {
  gradient_correction(m, NvdPart{FN, m.interp.FINTP}, PHI, DPHIX, DPHIY, SSPHI);
}

void DEFCORPARAGRAD(Model& m, const Array1<float>& DPHIX, const Array1<float>& DPHIY, Array1<float>& SSPHI) {
  const GEO_DEF& g = m.geo;
  const Passes p = passes_of(g);
  if (p.njoint == 0 && p.npoly == 0) return;
  require_fields(m, true, false);
  workspace(m);
  Array2<float>& FSKEW = m.scheme.FNORM;
  const Array2<float>& FLUX = m.flow.FLUX;
  const Array2<float>& ACOEF = m.flow.ACOEF;
  auto joint_at = [&](int j) { return g.IDCELLJOINT(j); };
  auto poly_at = [](int j) { return j; };
#pragma omp parallel num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
    zero_fluxes(g, FSKEW);

    // Joint cells: the offset component along the face, on one side of the face.
    pass_faces(m, PASS_JOINT, p.njoint, joint_at, [&](int i, int k, int nb, int kk) {
      const float F = FLUX(k, i), A = ACOEF(k, i);
      const JointShift sh = joint_shift(g, k, i, kk, nb, DPHIX, DPHIY);
      if (sh.side == 0) return;
      const float S = sh.side == 1 ? (A + F) * sh.d : -A * sh.d;
      FSKEW(k, i) = S;
      FSKEW(kk, nb) = -S;
    });

    // Polygon cells: both sides carried to the face's reference points.
    pass_faces(m, PASS_POLY, p.npoly, poly_at, [&](int i, int k, int nb, int kk) {
      const float F = FLUX(k, i), A = ACOEF(k, i);
      const float S = (F + A) * poly_shift(g, k, i, DPHIX, DPHIY) - A * poly_shift(g, kk, nb, DPHIX, DPHIY);
      FSKEW(k, i) = S;
      FSKEW(kk, nb) = -S;
    });

    // Every active cell takes its sum, so the simple neighbour of a joint cell receives
    // the opposite of what the joint cell gives up and the scalar is conserved.
    apply_fluxes(g, FSKEW, SSPHI);
  }
}

void DEFCORPARA(Model& m, const Array1<float>& PHI, Array1<float>& SSPHI) {
  workspace(m);
  SCHEME_DEF& s = m.scheme;
  DER_GRAD_EVAL_RECON(m, m.der.GRADOP_ALL, m.der.ILIM, PHI, s.GX, s.GY);
  DEFCORPARAGRAD(m, s.GX, s.GY, SSPHI);
}

bool SCALAR_DEFCOR_NEEDS_GRADIENT(const Model& m, int IADVSC) {
  if (DEFCOR_REGULAR_GRID(m.geo)) return false;
  return (IADVSC >= 5 && IADVSC <= 9) || m.flow.SKEWNESS_CORR_ON;
}

void SCALAR_DEFCOR(Model& m, int IADVSC, const Array1<float>& PHI, const Array1<float>& DPHIX,
                   const Array1<float>& DPHIY, Array1<float>& SSPHI) {
  const bool regular = DEFCOR_REGULAR_GRID(m.geo);
  const NvdFunction fn = NVD_FUNCTION(IADVSC);
  if (IADVSC == 5) {
    if (regular)
      DEFCORHLPA(m, PHI, SSPHI);
    else
      DEFCORHLPAGRAD(m, PHI, DPHIX, DPHIY, SSPHI);
  } else if (fn != nullptr) {
    if (regular)
      DEFCORGAMMA(m, fn, PHI, SSPHI);
    else
      DEFCORGAMMAGRAD(m, fn, PHI, DPHIX, DPHIY, SSPHI);
  } else if (!regular && m.flow.SKEWNESS_CORR_ON) {
    DEFCORPARAGRAD(m, DPHIX, DPHIY, SSPHI);
  }
}
