// Momentum advection corrections (see momentum_corrections.h).
//
// For one face of cell P towards N the implicit u (or v) flux out of P is
//   (A + F) phiP - A phiN,    A = ACOEF(k,P), F = FLUX(k,P),
// with the cell-centre values. Each correction adds to it, explicitly in the current
// iterate, c = (scheme's flux) - (that flux); c goes into UFNORM(k,P) and -c into the
// neighbour's entry of the same face, and the sum over a cell's faces leaves its
// source: SU(i) -= sum_k UFNORM(k,i). Two parts make up c:
//   - the skewness term: the two values carried from the cell centres along their face
//     offsets (RPX, RPY) with the cell gradients, (A + F) rP.grad(phiP) - A rN.grad(phiN);
//   - the higher-order term: F (phi_face - phiC) with phiC the upwind value and
//     phi_face the HLPA or NVD face value, built from the normalised upwind value t of
//     the upwind cell C towards the downwind cell D.
// On regular grids t comes from the far-upwind cell behind C; elsewhere from C's
// gradient, with the far-upwind value estimated as phiD - 2 grad(phiC).d.
//
// Arithmetic is single precision throughout, every product formed in the order written.
#include "schemes/momentum_corrections.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/omp_team.h"

namespace {

constexpr float OFFSET_MIN = 1.0e-6f;  // face offsets at or below this (m) count as none on joint cells
constexpr float GRAD_MIN = 1.0e-10f;   // smallest projected gradient that normalises a face
constexpr float DIFF_MIN = 1.0e-20f;   // smallest far-upwind difference that normalises a face
// Share of the range of a face's neighbourhood by which a value carried to the face may
// pass it in the higher-order terms on polygon cells (as for the face levels).
constexpr float CARRIED_MARGIN = 0.25f;
// Skewness of a polygon face (distance of the face centre from the line of the two cell
// centres over the centre distance) and area ratio of its two cells up to which the
// higher-order term is taken in full, and from which it is not taken (upwind); between
// them it falls linearly.
constexpr float SKEW_FULL = 0.25f, SKEW_NONE = 0.5f;
constexpr float AREA_RATIO_FULL = 5.0f, AREA_RATIO_NONE = 10.0f;

// The cell ranges a general-grid correction walks, by grid kind: telescoping and
// Cartesian grids through their simple and joint lists, meshes through the polygon
// cells 1 .. NCELLSPOLY.
struct CellRanges {
  int nsimple = 0, njoint = 0, npoly = 0;
};

CellRanges cell_ranges(const GEO_DEF& g) {
  if (g.IGRIDTYPE == GRID_MESH) return {0, 0, g.NCELLSPOLY};
  return {g.NCELLSSIMPLE, g.NCELLSJOINT, 0};
}

// A face whose normal lies along x (east or west) on Cartesian and telescoping cells.
inline bool is_xface(const GEO_DEF& g, int k, int i) {
  const int d = g.IDIRFACE(k, i);
  return d == 2 || d == 4;
}

// Share of the higher-order term a polygon face takes, from 1 on faces of moderate
// skewness between cells of like size down to 0 (upwind) where the face centre lies
// far off the line of centres or one cell is many times the other (a sliver beside a
// large triangle). There the cell gradients that build the normalised value and the
// face value are poor: a face value taken from them fed a sliver's neighbour more
// momentum with every iteration than the flow around it held.
float higher_order_share(const GEO_DEF& g, int P, int k, int N) {
  const float dx = g.X(N) - g.X(P), dy = g.Y(N) - g.Y(P);
  const float d2 = dx * dx + dy * dy;
  if (!(d2 > 0.0f)) return 0.0f;
  const float skew = std::fabs(dx * g.RY(k, P) - dy * g.RX(k, P)) / d2;
  const float ratio = std::max(g.AREAP(P), g.AREAP(N)) / std::max(std::min(g.AREAP(P), g.AREAP(N)), 1e-30f);
  const float by_skew = std::clamp((SKEW_NONE - skew) / (SKEW_NONE - SKEW_FULL), 0.0f, 1.0f);
  const float by_area = std::clamp((AREA_RATIO_NONE - ratio) / (AREA_RATIO_NONE - AREA_RATIO_FULL), 0.0f, 1.0f);
  return by_skew * by_area;
}

// The work arrays and the face data every correction reads must match the grid.
void require_setup(const Model& m, const char* routine, bool needs_weights) {
  const GEO_DEF& g = m.geo;
  const MOMADV_DEF& w = m.momadv;
  const bool work = w.UFNORM.size1() == g.NMAXFACES && w.UFNORM.size2() == g.NCELLSD &&
                    w.VFNORM.size1() == g.NMAXFACES && w.VFNORM.size2() == g.NCELLSD &&
                    w.CELLKIND.size() == g.NCELLSD && w.OPENCELL.size() == g.NCELLSD &&
                    g.CELL2UPWDCELL.size2() == g.NCELLSD;
  if (!work) DIAG_PRINT_ERROR("Momentum advection work arrays are not set up", std::string("  Routine: ") + routine);
  const FLOW_DEF& f = m.flow;
  const bool flow = f.FLUX.size2() == g.NCELLSD && f.ACOEF.size2() == g.NCELLSD && f.IWET.size() == g.NCELLSD;
  if (!flow) DIAG_PRINT_ERROR("Momentum advection needs the face fluxes, coefficients and wet flags",
                              std::string("  Routine: ") + routine);
  if (needs_weights && m.interp.FINTP.size2() != g.NCELLSD)
    DIAG_PRINT_ERROR("Momentum advection needs the face interpolation weights", std::string("  Routine: ") + routine);
}

// ---- Passes ------------------------------------------------------------------------
// Each is a work-shared loop over cell_at(1..n) with a static schedule, called inside
// the routine's parallel region; the implicit barrier at its end makes the next pass
// see its complete result.

template <class CellAt>
void clear_pass(const GEO_DEF& g, MOMADV_DEF& w, int n, CellAt cell_at) {
#pragma omp for schedule(static)
  for (int j = 1; j <= n; ++j) {
    const int i = cell_at(j);
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      w.UFNORM(k, i) = 0.0f;
      w.VFNORM(k, i) = 0.0f;
    }
  }
}

// Face pass: a cell P with in_pass(P) (wet and of the pass's kind) evaluates every face
// towards a wet active neighbour N and stores the pair, c for itself and -c for N;
// when N is in the pass too the higher-numbered of the two is the one that stores.
// eval(P, k, N, kn, cu, cv) returns false for a face that keeps what it holds.
template <class CellAt, class InPass, class Eval>
void face_pass(const GEO_DEF& g, const Array1<int>& IWET, MOMADV_DEF& w, int n, CellAt cell_at, InPass in_pass,
               Eval eval) {
#pragma omp for schedule(static)
  for (int j = 1; j <= n; ++j) {
    const int P = cell_at(j);
    if (!in_pass(P)) continue;
    for (int k = 1; k <= g.NCFACE(P); ++k) {
      const int N = g.CELL2CELL(k, P);
      if (N < 1 || N > g.NCELLS || IWET(N) == 0) continue;
      if (N > P && in_pass(N)) continue;
      const int kn = g.LLEC2LLEC(k, P);
      float cu = 0.0f, cv = 0.0f;
      if (!eval(P, k, N, kn, cu, cv)) continue;
      w.UFNORM(k, P) = cu;
      w.UFNORM(kn, N) = -cu;
      w.VFNORM(k, P) = cv;
      w.VFNORM(kn, N) = -cv;
    }
  }
}

// Source pass: each cell's face entries summed from 0 in face order and taken from its
// sources.
template <class CellAt>
void sum_pass(const GEO_DEF& g, const MOMADV_DEF& w, int n, CellAt cell_at, Array1<float>& SSU,
              Array1<float>& SSV) {
#pragma omp for schedule(static)
  for (int j = 1; j <= n; ++j) {
    const int i = cell_at(j);
    float su = 0.0f, sv = 0.0f;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      su += w.UFNORM(k, i);
      sv += w.VFNORM(k, i);
    }
    SSU(i) = SSU(i) - su;
    SSV(i) = SSV(i) - sv;
  }
}

// The three passes over all active cells, every wet cell evaluating its faces: the form
// of the corrections that walk the cells in one face pass.
template <class Eval>
void single_face_pass(Model& m, Eval eval, Array1<float>& SSU, Array1<float>& SSV) {
  const GEO_DEF& g = m.geo;
  const Array1<int>& IWET = m.flow.IWET;
  MOMADV_DEF& w = m.momadv;
  auto all = [](int j) { return j; };
  auto wet = [&](int c) { return IWET(c) != 0; };
#pragma omp parallel default(shared) num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
    clear_pass(g, w, g.NCELLS, all);
    face_pass(g, IWET, w, g.NCELLS, all, wet, eval);
    sum_pass(g, w, g.NCELLS, all, SSU, SSV);
  }
}

// The two sides' values carried along their face offsets with the cell gradients,
// rP.grad(phi) on the visiting cell's side and rN.grad(phi) on the neighbour's, for u
// and for v.
struct Carried {
  float uP, uN, vP, vN;
};
inline Carried carried(const GEO_DEF& g, const Array1<float>& DUDX, const Array1<float>& DUDY,
                       const Array1<float>& DVDX, const Array1<float>& DVDY, int P, int k, int N, int kn) {
  return {DUDX(P) * g.RPX(k, P) + DUDY(P) * g.RPY(k, P), DUDX(N) * g.RPX(kn, N) + DUDY(N) * g.RPY(kn, N),
          DVDX(P) * g.RPX(k, P) + DVDY(P) * g.RPY(k, P), DVDX(N) * g.RPX(kn, N) + DVDY(N) * g.RPY(kn, N)};
}

// Skewness term of a face with both sides carried: (A + F) dP - A dN.
inline float skew_term(float A, float F, float dP, float dN) { return (A + F) * dP - A * dN; }

// ---- Face rules ----------------------------------------------------------------------

// Normalised upwind value from the upwind cell's gradient projected on the centre
// distance, g: t = 1 - (0.5 (phiD - phiC)) / g, that is (phiC - phiU) / (phiD - phiU)
// with phiU = phiD - 2g. False when |g| is not above 1e-10 or t is not inside (0, 1)
// (a NaN fails both tests).
inline bool gradient_t(float phiC, float phiD, float g, float& t) {
  if (!(std::fabs(g) > GRAD_MIN)) return false;
  t = 1.0f - (0.5f * (phiD - phiC)) / g;
  return t > 0.0f && t < 1.0f;
}

// Normalised upwind value from a far-upwind cell value: t = (phiC - phiUU) / (phiD - phiUU).
inline bool far_upwind_t(float phiC, float phiD, float phiUU, float& t) {
  const float d = phiD - phiUU;
  if (!(std::fabs(d) > DIFF_MIN)) return false;
  t = (phiC - phiUU) / d;
  return t > 0.0f && t < 1.0f;
}

// Higher-order terms of the general grids, from the two values of the face (plain or
// carried along the offsets), the upwind side and the projected gradient of C.
struct HlpaTerm {
  // With face_weight (polygon cells) the face value moves from the upwind value by t
  // times the share of the way that linear interpolation goes at that face, wD the
  // weight of the downwind cell: phiC + 2 wD t (phiD - phiC), which is the plain form
  // where the face lies midway. Where the face lies near the upwind centre (a small
  // triangle upwind of a large one) the plain form took the face value up to the
  // downwind value, far beyond what interpolation gives: a downwind scheme, which grew a
  // mode of the cell velocities until the step diverged.
  bool face_weight = false;
  // HLPA face value phiC + t (phiD - phiC): term ((phiD - phiC) F) t.
  bool operator()(float phiP, float phiN, bool p_upwind, float g, float F, float w, float& term) const {
    const float phiC = p_upwind ? phiP : phiN, phiD = p_upwind ? phiN : phiP;
    float t;
    if (!gradient_t(phiC, phiD, g, t)) return false;
    term = ((phiD - phiC) * F) * t;
    if (face_weight) term *= 2.0f * (p_upwind ? w : 1.0f - w);
    return true;
  }
};

// The form of a higher-order term that the polygon pass takes.
HlpaTerm polygon_form(HlpaTerm t) {
  t.face_weight = true;
  return t;
}
template <class Term>
const Term& polygon_form(const Term& t) {
  return t;
}

struct NvdTerm {
  NvdFunction fn;
  // NVD face value phiC + psi (phi_lin - phiC), phi_lin = w phiN + (1 - w) phiP with the
  // weight of the evaluating cell's face: term (psi (phi_lin - phiC)) F.
  bool operator()(float phiP, float phiN, bool p_upwind, float g, float F, float w, float& term) const {
    const float phiC = p_upwind ? phiP : phiN, phiD = p_upwind ? phiN : phiP;
    float t;
    if (!gradient_t(phiC, phiD, g, t)) return false;
    const float psi = fn(t);
    const float phif = w * phiN + (1.0f - w) * phiP;
    term = (psi * (phif - phiC)) * F;
    return true;
  }
};

// HLPA or NVD correction on grids with joint or polygon cells: simple-cell pass (plain
// values, normal gradient component), joint-cell pass (one side carried along its
// tangential offset, with its skewness term), polygon-cell pass (both sides carried
// along their full offsets, full projected gradient). A face between a simple and a
// joint cell is evaluated in both list passes; the joint pass comes later and stands.
template <class Term>
void general_correction(Model& m, const Term& term, const Array1<float>& U, const Array1<float>& V,
                        const Array1<float>& DUDX, const Array1<float>& DUDY, const Array1<float>& DVDX,
                        const Array1<float>& DVDY, Array1<float>& SSU, Array1<float>& SSV) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  MOMADV_DEF& w = m.momadv;
  const Array1<int>& IWET = f.IWET;
  const Array1<int>& KIND = w.CELLKIND;
  const Array2<float>& FINTP = m.interp.FINTP;
  const bool have_weights = FINTP.size2() == g.NCELLSD;
  const CellRanges r = cell_ranges(g);

  // One face of a simple (joint) cell: plain values, or on a joint cell the side whose
  // tangential offset exceeds 1e-6 m carried along it (the cell's own first).
  auto list_face = [&](bool joint, int P, int k, int N, int kn, float& cu, float& cv) {
    const float F = f.FLUX(k, P), A = f.ACOEF(k, P);
    const float wt = have_weights ? FINTP(k, P) : 0.0f;
    const bool p_up = F > 0.0f;
    const int C = p_up ? P : N;
    const bool x = is_xface(g, k, P);
    // Normal component of the upwind cell's gradient along its centre distance.
    const float gu = x ? DUDX(C) * (p_up ? g.DNX(k, P) : g.DNX(kn, N)) : DUDY(C) * (p_up ? g.DNY(k, P) : g.DNY(kn, N));
    const float gv = x ? DVDX(C) * (p_up ? g.DNX(k, P) : g.DNX(kn, N)) : DVDY(C) * (p_up ? g.DNY(k, P) : g.DNY(kn, N));
    float uP = U(P), uN = U(N), vP = V(P), vN = V(N), Su = 0.0f, Sv = 0.0f;
    if (joint) {
      // The tangential offset of an x-face is along y, of a y-face along x.
      const Array2<float>& RP = x ? g.RPY : g.RPX;
      const Array1<float>& GU = x ? DUDY : DUDX;
      const Array1<float>& GV = x ? DVDY : DVDX;
      if (std::fabs(RP(k, P)) > OFFSET_MIN) {
        const float su = GU(P) * RP(k, P), sv = GV(P) * RP(k, P);
        uP = U(P) + su;
        vP = V(P) + sv;
        Su = su * (A + F);
        Sv = sv * (A + F);
      } else if (std::fabs(RP(kn, N)) > OFFSET_MIN) {
        const float su = GU(N) * RP(kn, N), sv = GV(N) * RP(kn, N);
        uN = U(N) + su;
        vN = V(N) + sv;
        Su = -(su * A);
        Sv = -(sv * A);
      }
    }
    float h;
    cu = term(uP, uN, p_up, gu, F, wt, h) ? Su + h : Su;
    cv = term(vP, vN, p_up, gv, F, wt, h) ? Sv + h : Sv;
    return true;
  };

  // A value of the field q carried to the face of P and N, kept within a quarter of
  // the range of the two cells and their wet active face neighbours beyond that range.
  auto near_range = [&](const Array1<float>& q, int P, int N, float v) {
    float lo = std::min(q(P), q(N)), hi = std::max(q(P), q(N));
    for (int c : {P, N})
      for (int j = 1; j <= g.NCFACE(c); ++j) {
        const int n = g.CELL2CELL(j, c);
        if (n < 1 || n > g.NCELLS || IWET(n) == 0) continue;
        lo = std::min(lo, q(n));
        hi = std::max(hi, q(n));
      }
    const float d = CARRIED_MARGIN * (hi - lo);
    return std::min(std::max(v, lo - d), hi + d);
  };

  // One face of a polygon cell: both sides carried along their offsets.
  const auto poly_term = polygon_form(term);
  auto polygon_face = [&](int P, int k, int N, int kn, float& cu, float& cv) {
    const float F = f.FLUX(k, P), A = f.ACOEF(k, P);
    const float wt = have_weights ? FINTP(k, P) : 0.0f;
    const bool p_up = F > 0.0f;
    const int C = p_up ? P : N;
    const float dx = p_up ? g.DNX(k, P) : g.DNX(kn, N), dy = p_up ? g.DNY(k, P) : g.DNY(kn, N);
    const Carried d = carried(g, DUDX, DUDY, DVDX, DVDY, P, k, N, kn);
    const float Su = skew_term(A, F, d.uP, d.uN), Sv = skew_term(A, F, d.vP, d.vN);
    const float gu = DUDX(C) * dx + DUDY(C) * dy, gv = DVDX(C) * dx + DVDY(C) * dy;
    // Where the upwind cell lies on an open string the face takes the upwind value: the
    // string's ghost holds the face's normal velocity alone, so the cell's gradient is
    // made of its inner neighbours and the ghost, and a face value carried from it
    // towards an inner neighbour rose with that neighbour's velocity; fed back through
    // every iteration, an eddy beside the string grew until the step diverged.
    const float share = w.OPENCELL(C) != 0 ? 0.0f : higher_order_share(g, P, k, N);
    cu = Su;
    cv = Sv;
    if (share == 0.0f) return true;
    // The higher-order part from the two values carried to the face, each within the
    // margin of the range of the two cells and their wet face neighbours: carried along
    // offsets that are long beside the face (a sliver triangle), the values would leave
    // that range, and the face value built from them would feed the cell more than the
    // flow around it holds, growing step by step. A smooth field stays within it.
    float h;
    if (poly_term(near_range(U, P, N, U(P) + d.uP), near_range(U, P, N, U(N) + d.uN), p_up, gu, F, wt, h))
      cu += share * h;
    if (poly_term(near_range(V, P, N, V(P) + d.vP), near_range(V, P, N, V(N) + d.vN), p_up, gv, F, wt, h))
      cv += share * h;
    return true;
  };

  auto all = [](int j) { return j; };
  auto simple_at = [&](int j) { return g.IDCELLSIMPLE(j); };
  auto joint_at = [&](int j) { return g.IDCELLJOINT(j); };
  auto in_simple = [&](int c) { return KIND(c) == MOMADV_SIMPLE && IWET(c) != 0; };
  auto in_joint = [&](int c) { return KIND(c) == MOMADV_JOINT && IWET(c) != 0; };
  auto in_poly = [&](int c) { return KIND(c) == MOMADV_POLYGON && IWET(c) != 0; };

#pragma omp parallel default(shared) num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
    clear_pass(g, w, g.NCELLS, all);
    face_pass(g, IWET, w, r.nsimple, simple_at, in_simple,
              [&](int P, int k, int N, int kn, float& cu, float& cv) { return list_face(false, P, k, N, kn, cu, cv); });
    face_pass(g, IWET, w, r.njoint, joint_at, in_joint,
              [&](int P, int k, int N, int kn, float& cu, float& cv) { return list_face(true, P, k, N, kn, cu, cv); });
    face_pass(g, IWET, w, r.npoly, all, in_poly, polygon_face);
    sum_pass(g, w, g.NCELLS, all, SSU, SSV);
  }
}

// HLPA or NVD correction on regular grids: one face pass over the active cells with the
// far-upwind cell behind the upwind cell (the upwind-cell map of the grid, which on a
// regular grid names for face k of cell i the cell across the opposite face).
template <class FaceTerm>
void regular_correction(Model& m, bool skip_outside_far_upwind, const FaceTerm& face_term, const Array1<float>& U,
                        const Array1<float>& V, Array1<float>& SSU, Array1<float>& SSV) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const Array1<int>& IWET = f.IWET;
  const Array2<int>& BEHIND = g.CELL2UPWDCELL;

  auto face = [&](int P, int k, int N, int kn, float& cu, float& cv) {
    const float F = f.FLUX(k, P);
    // Zero flux takes the visiting cell as upwind cell; its terms are 0 either way.
    const bool p_up = F >= 0.0f;
    const int C = p_up ? P : N, D = p_up ? N : P;
    const int UU = p_up ? BEHIND(k, P) : BEHIND(kn, N);
    if (UU < 1) return false;
    if (skip_outside_far_upwind && (UU > g.NCELLS || IWET(UU) == 0)) return false;
    float t;
    cu = far_upwind_t(U(C), U(D), U(UU), t) ? face_term(U, P, k, N, C, D, F, t, true) : 0.0f;
    cv = far_upwind_t(V(C), V(D), V(UU), t) ? face_term(V, P, k, N, C, D, F, t, false) : 0.0f;
    return true;
  };
  single_face_pass(m, face, SSU, SSV);
}

}  // namespace

bool MOMADV_REGULAR_GRID(const Model& m) {
  const GEO_DEF& g = m.geo;
  return (g.IGRIDTYPE == GRID_CARTESIAN || g.IGRIDTYPE == GRID_TELESCOPING) && g.NCELLSSIMPLE == g.NCELLS;
}

void MOMADV_INIT(Model& m) {
  GEO_DEF& g = m.geo;
  MOMADV_DEF& w = m.momadv;
  const int nf = g.NMAXFACES, nd = g.NCELLSD, nc = g.NCELLS;
  w.UFNORM.allocate(nf, nd, 0.0f);
  w.VFNORM.allocate(nf, nd, 0.0f);

  // Cell kinds: on a mesh every active cell is a polygon cell, elsewhere the grid's
  // simple and joint lists hold every active cell once.
  w.CELLKIND.allocate(nd, MOMADV_GHOST);
  // Cells of the open boundary strings.
  w.OPENCELL.allocate(nd, 0);
  for (int s = 1; s <= m.bnd.NBNDSTR; ++s) {
    const BND_STR_RECORD& b = m.bnd.BND_STR(s);
    for (int j = 1; j <= b.NCELLS; ++j) w.OPENCELL(b.CELLS(j)) = 1;
  }
  const bool mesh = g.IGRIDTYPE == GRID_MESH;
  if (mesh) {
    for (int i = 1; i <= nc; ++i) w.CELLKIND(i) = MOMADV_POLYGON;
  } else {
    for (int j = 1; j <= g.NCELLSSIMPLE; ++j) w.CELLKIND(g.IDCELLSIMPLE(j)) = MOMADV_SIMPLE;
    for (int j = 1; j <= g.NCELLSJOINT; ++j) w.CELLKIND(g.IDCELLJOINT(j)) = MOMADV_JOINT;
  }

  // Upwind-cell map: for face k of a simple cell the cell across its one face of the
  // opposite direction, the far-upwind cell of the face when the cell is upwind. Joint
  // and polygon cells have none. A face between two active cells keeps its entries
  // only when both cells have one, so that both sides of every face take the same rule.
  g.CELL2UPWDCELL.allocate(nf, nd, 0);
  if (mesh) return;
  Array2<int> behind(nf, nd, 0);
  for (int i = 1; i <= nc; ++i) {
    if (w.CELLKIND(i) != MOMADV_SIMPLE) continue;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int d = g.IDIRFACE(k, i);
      if (d < 1 || d > 4) continue;
      const int opposite = GEO_DEF::KKFACE[d - 1];
      int found = 0, count = 0;
      for (int j = 1; j <= g.NCFACE(i); ++j)
        if (g.IDIRFACE(j, i) == opposite) {
          found = g.CELL2CELL(j, i);
          ++count;
        }
      if (count == 1) behind(k, i) = found;
    }
  }
  for (int i = 1; i <= nc; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      const bool other_side = nb > nc || behind(g.LLEC2LLEC(k, i), nb) != 0;
      if (other_side) g.CELL2UPWDCELL(k, i) = behind(k, i);
    }
}

void DEFCORPARAGRADVEC(Model& m, const Array1<float>& DUDX, const Array1<float>& DUDY, const Array1<float>& DVDX,
                       const Array1<float>& DVDY, Array1<float>& SSU, Array1<float>& SSV) {
  const GEO_DEF& g = m.geo;
  const CellRanges r = cell_ranges(g);
  if (r.njoint == 0 && r.npoly == 0) return;  // no skewed faces
  require_setup(m, "DEFCORPARAGRADVEC", false);
  const FLOW_DEF& f = m.flow;
  MOMADV_DEF& w = m.momadv;
  const Array1<int>& IWET = f.IWET;
  const Array1<int>& KIND = w.CELLKIND;

  // Transition faces of joint cells: one side's tangential offset, the cell's own when
  // it exceeds 1e-6 m, else the neighbour's; a face with neither stays untouched.
  auto joint_face = [&](int P, int k, int N, int kn, float& cu, float& cv) {
    const float A = f.ACOEF(k, P), F = f.FLUX(k, P);
    const bool x = is_xface(g, k, P);
    const Array2<float>& RP = x ? g.RPY : g.RPX;
    const Array1<float>& GU = x ? DUDY : DUDX;
    const Array1<float>& GV = x ? DVDY : DVDX;
    if (std::fabs(RP(k, P)) > OFFSET_MIN) {
      const float wt = (A + F) * RP(k, P);
      cu = wt * GU(P);
      cv = wt * GV(P);
      return true;
    }
    if (std::fabs(RP(kn, N)) > OFFSET_MIN) {
      const float wt = -A * RP(kn, N);
      cu = wt * GU(N);
      cv = wt * GV(N);
      return true;
    }
    return false;
  };
  // Polygon faces: both offsets in full.
  auto polygon_face = [&](int P, int k, int N, int kn, float& cu, float& cv) {
    const float A = f.ACOEF(k, P), F = f.FLUX(k, P);
    const Carried d = carried(g, DUDX, DUDY, DVDX, DVDY, P, k, N, kn);
    cu = skew_term(A, F, d.uP, d.uN);
    cv = skew_term(A, F, d.vP, d.vN);
    return true;
  };

  auto all = [](int j) { return j; };
  auto joint_at = [&](int j) { return g.IDCELLJOINT(j); };
  auto in_joint = [&](int c) { return KIND(c) == MOMADV_JOINT && IWET(c) != 0; };
  // A polygon cell on the grid boundary (a ghost neighbour) is not evaluated itself;
  // its faces shared with interior cells are corrected from the interior side.
  auto in_poly = [&](int c) {
    if (KIND(c) != MOMADV_POLYGON || IWET(c) == 0) return false;
    for (int k = 1; k <= g.NCFACE(c); ++k)
      if (g.CELL2CELL(k, c) > g.NCELLS) return false;
    return true;
  };

#pragma omp parallel default(shared) num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
    clear_pass(g, w, r.njoint, joint_at);
    clear_pass(g, w, r.npoly, all);
    face_pass(g, IWET, w, r.njoint, joint_at, in_joint, joint_face);
    face_pass(g, IWET, w, r.npoly, all, in_poly, polygon_face);
    sum_pass(g, w, r.njoint, joint_at, SSU, SSV);
    sum_pass(g, w, r.npoly, all, SSU, SSV);
  }
}

void DEFCORGAMMAGRADVEC(Model& m, NvdFunction FN, const Array1<float>& U, const Array1<float>& V,
                        const Array1<float>& DUDX, const Array1<float>& DUDY, const Array1<float>& DVDX,
                        const Array1<float>& DVDY, Array1<float>& SSU, Array1<float>& SSV) {
  require_setup(m, "DEFCORGAMMAGRADVEC", true);
  general_correction(m, NvdTerm{FN}, U, V, DUDX, DUDY, DVDX, DVDY, SSU, SSV);
}

void DEFCORGAMMAGRADVECOLD(Model& m, NvdFunction FN, const Array1<float>& U, const Array1<float>& V,
                           const Array1<float>& DUDX, const Array1<float>& DUDY, const Array1<float>& DVDX,
                           const Array1<float>& DVDY, Array1<float>& SSU, Array1<float>& SSV) {
  DEFCORGAMMAGRADVEC(m, FN, U, V, DUDX, DUDY, DVDX, DVDY, SSU, SSV);
}

void DEFCORHLPAGRADVEC(Model& m, const Array1<float>& U, const Array1<float>& V, const Array1<float>& DUDX,
                       const Array1<float>& DUDY, const Array1<float>& DVDX, const Array1<float>& DVDY,
                       Array1<float>& SSU, Array1<float>& SSV) {
  require_setup(m, "DEFCORHLPAGRADVEC", false);
  general_correction(m, HlpaTerm{}, U, V, DUDX, DUDY, DVDX, DVDY, SSU, SSV);
}

void DEFCORGAMMAVEC(Model& m, NvdFunction FN, const Array1<float>& U, const Array1<float>& V, Array1<float>& SSU,
                    Array1<float>& SSV) {
  require_setup(m, "DEFCORGAMMAVEC", true);
  const Array2<float>& FINTP = m.interp.FINTP;
  // NVD face value phiC + psi (phi_lin - phiC) with the linear value of the visiting
  // cell's face; u as ((phi_lin - phiC) psi) F, v as ((phi_lin - phiC) F) psi.
  auto term = [&](const Array1<float>& phi, int P, int k, int N, int C, int, float F, float t, bool is_u) {
    const float psi = FN(t);
    const float wt = FINTP(k, P);
    const float phif = wt * phi(N) + (1.0f - wt) * phi(P);
    return is_u ? ((phif - phi(C)) * psi) * F : ((phif - phi(C)) * F) * psi;
  };
  regular_correction(m, false, term, U, V, SSU, SSV);
}

void DEFCORHLPAVEC(Model& m, const Array1<float>& U, const Array1<float>& V, Array1<float>& SSU,
                   Array1<float>& SSV) {
  require_setup(m, "DEFCORHLPAVEC", false);
  // HLPA face value phiC + t (phiD - phiC).
  auto term = [](const Array1<float>& phi, int, int, int, int C, int D, float F, float t, bool) {
    return ((phi(D) - phi(C)) * F) * t;
  };
  regular_correction(m, true, term, U, V, SSU, SSV);
}

void DEFCORHLPAGRADVECNEW(Model& m, const Array1<float>& U, const Array1<float>& V, const Array1<float>& DUDX,
                          const Array1<float>& DUDY, const Array1<float>& DVDX, const Array1<float>& DVDY,
                          Array1<float>& SSU, Array1<float>& SSV) {
  require_setup(m, "DEFCORHLPAGRADVECNEW", false);
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const Array2<int>& MAP = g.CELL2UPWDCELL;

  auto face = [&](int P, int k, int N, int kn, float& cu, float& cv) {
    const float F = f.FLUX(k, P), A = f.ACOEF(k, P);
    const Carried d = carried(g, DUDX, DUDY, DVDX, DVDY, P, k, N, kn);
    // Skewness term unless the visiting cell has a far-upwind cell for the face.
    float Tu = 0.0f, Tv = 0.0f;
    if (MAP(k, P) == 0) {
      Tu = skew_term(A, F, d.uP, d.uN);
      Tv = skew_term(A, F, d.vP, d.vN);
    }
    const bool p_up = F > 0.0f;
    const int C = p_up ? P : N, D = p_up ? N : P;
    const int UU = p_up ? MAP(k, P) : MAP(kn, N);
    float t;
    if (UU != 0) {
      // Far-upwind rule on the plain cell values.
      if (far_upwind_t(U(C), U(D), U(UU), t)) Tu += ((U(D) - U(C)) * F) * t;
      if (far_upwind_t(V(C), V(D), V(UU), t)) Tv += ((V(D) - V(C)) * F) * t;
    } else {
      // Gradient rule on the values carried along the offsets.
      const float dx = p_up ? g.DNX(k, P) : g.DNX(kn, N), dy = p_up ? g.DNY(k, P) : g.DNY(kn, N);
      const float uP = U(P) + d.uP, uN = U(N) + d.uN, vP = V(P) + d.vP, vN = V(N) + d.vN;
      const float uC = p_up ? uP : uN, uD = p_up ? uN : uP, vC = p_up ? vP : vN, vD = p_up ? vN : vP;
      if (gradient_t(uC, uD, DUDX(C) * dx + DUDY(C) * dy, t)) Tu += ((uD - uC) * F) * t;
      if (gradient_t(vC, vD, DVDX(C) * dx + DVDY(C) * dy, t)) Tv += ((vD - vC) * F) * t;
    }
    cu = Tu;
    cv = Tv;
    return true;
  };
  single_face_pass(m, face, SSU, SSV);
}
