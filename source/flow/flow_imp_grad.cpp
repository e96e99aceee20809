// Gradients and face values of the flow fields, and the close of an implicit step.
//
// The surface-slope term of the momentum equations is the Green-Gauss gradient of
// P = g * level over the cell boundary, dP/dx = (1/A) sum_k DSX_k (PK_k - P_i), from face
// values PK that follow the wet cells (and, where the flow crosses a face near or above
// the critical speed, the depth upstream); the face depth HK = PK/g - ZBK (limited at a
// bed step higher than the water over it) carries the fluxes and the face diffusion.
// The face vectors of a closed cell sum to zero, so subtracting the cell's own level
// changes nothing in exact arithmetic; in single precision they close only to about
// 1e-7 of their length, and a level tens of metres above datum would otherwise give
// still water a slope.
#include <algorithm>
#include <cmath>

#include "boundaries/bnd_terms.h"
#include "derivatives/der_lib.h"
#include "flow/flow_imp.h"
#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "structures/structures.h"
#include "utilities/omp_team.h"

namespace {

constexpr float DRY_LEVEL = -999.0f;  // water level written for dry cells
constexpr float BOUND_START = 1.0e6f;  // start of the face-velocity range of a cell
// Share of its velocity by which the hold of a cell upstream of a brink must move it for
// the cell to count as running over the brink (below it: the round-off of a reach the
// fall does not draw down), and the most cells upstream of a brink so counted.
constexpr float DRAIN_HELD_MIN = 1e-3f;
constexpr int DRAIN_ROUNDS_MAX = 32;
constexpr int SLOPE_PASSES = 10;       // passes of the surface slope on skewed grids, at most
constexpr float SLOPE_SETTLED = 1e-4f;  // change of a pass, relative to the largest slope, that ends them
// Froude number at a face from which its depth moves towards the upstream cell's.
constexpr float FROUDE_UPSTREAM_FROM = 0.5f;
// Slope of the crest degree in 1 - (water above the crest)/(interpolated face depth).
constexpr float CREST_RAMP = 2.0f;

}  // namespace

// Where the flow crosses a face near or above the speed of a long wave, the face's
// depth comes from upstream: from a Froude number of 1/2 at the face it moves from the
// depth of the level interpolated between the two cells towards the upstream cell's
// depth, which it takes from a Froude number of 1 on. A long wave cannot run upstream
// against such a flow, so what crosses the face, its water and its thrust, is set by
// the upstream side, as in an upwind (Godunov) flux; the interpolated level would let
// the shallow side hold back the flow, and a flow onto a dry or shallow bed would be
// carried at half the depth it brings. The depth, not the level, is taken upstream, so
// a uniform flow down a slope keeps its depth at the faces; the face level follows the
// face depth. The share of each face is that of the Froude number of the flux the step
// starts from over the face depth that carried it (FLOW_UPSTREAM_SHARES, HK_UPSTREAM),
// held through the step's iterations: a share that followed the fluxes of every
// iteration would feed back on them and keep the iterations of an overflow from
// settling, and one taken from the first iteration of a jump (a dam opened) would
// carry the whole depth behind it. Faces towards ghosts keep the interpolated level.
//
// Where the bed steps up between two cells by more than the water of both stands above
// the higher bed (a bank, a bench or a levee whose crest the water barely covers), the
// level and bed interpolated to the face would give it a depth of about half the step,
// and the face would drain the cell on the crest of water it does not hold, taking its
// level below its bed: water made from nothing. Such a face carries at most the depths
// of the two cells' water above the higher bed, the water that can cross the crest, as
// the step found them at its start (a limit that followed every iteration's levels
// would keep the iterations of an overflow from settling). Its level moves, by the
// face's crest degree for the step (HK_CREST, from the levels the step starts from),
// from the interpolated one to the crest plus the lesser of the two cells' water above
// it: still water over the step stays still, and water that falls from the crest into
// a cell whose level lies below it stands on the crest with nothing, as at the brink of
// a free overfall, instead of at the level halfway down its fall. On beds that change
// little from cell to cell (a step below the depth of the water over it) nothing
// changes.
namespace {

// The thrust term of face k of cell i (towards nb) in the surface-slope force, from the
// face depth and level hk, pk, the cell's level and depth pi, hi, and the face's crest
// degree c (FLOW_DEPTH_SLOPE).
inline float depth_slope_term(const FLOW_DEF& f, const GEO_DEF& g, int i, int nb, float hk, float pk, float pi,
                              float hi, float c) {
  float t = 0.5f * (hk + hi) * (pk - pi);
  if (c > 0.0f) {
    const float pc = f.GRAV * std::max(g.ZB(i), g.ZB(nb));
    const float a = crest_depth(pk, pc), b = crest_depth(pi, pc);
    t += c * (0.5f * f.GRAVINV * (a - b) * (a + b) - t);
  }
  return t;
}

// The face depths, face levels and surface slope of every active cell. With `levels`
// the pass first forms the face levels themselves, as the wet-dry interpolation of P
// (INTERP_SCAL_CELL2FACE, mode 1) does on faces without skewness terms: each cell takes
// the value of its own side of every face, the interpolate from the side of the cell
// that owns the face (the lower-numbered one), so both sides hold the same value, and
// the ghost side of a boundary face as well. It then also forms the surface-slope force
// of the momentum assembly (FLOW_DEPTH_SLOPE) into SLOPEX, SLOPEY from the face values
// it has just made, and returns whether it did.
template <bool levels>
bool face_depth_pass(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const float hmin = f.HMIN, gi = f.GRAVINV, grav = f.GRAV;
  const int nc = g.NCELLS;
  const bool shares = f.HK_UPSTREAM.size1() == g.NMAXFACES && f.HK_UPSTREAM.size2() >= nc;
  const bool crests = f.HK_CREST.size1() == g.NMAXFACES && f.HK_CREST.size2() >= nc;
  const Array1<float>& P0 = FLOW_STEP_START_LEVELS(f, nc);
  const Array2<float>& W = m.interp.FINTP;
  const bool flags = f.HK_FACE_FLAGS.size() >= nc;
  const bool slopes = levels && f.SLOPEX.size() >= nc && f.SLOPEY.size() >= nc;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
  for (int i = 1; i <= nc; ++i) {
    // The cell's own values, read once for all its faces.
    const float pi = f.P(i), hi = f.H(i), zbi = g.ZB(i), p0i = P0(i) * gi;
    const bool wi = f.IWET(i) == 1;
    // Only the cells with a face of an upstream share or a crest read those rows.
    const int cell_flags = flags ? f.HK_FACE_FLAGS(i) : HK_FLAG_UPSTREAM | HK_FLAG_CREST;
    const bool up_cell = shares && (cell_flags & HK_FLAG_UPSTREAM) != 0;
    const bool crest_cell = crests && (cell_flags & HK_FLAG_CREST) != 0;
    float dx = 0.0f, dy = 0.0f, sx = 0.0f, sy = 0.0f;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      if constexpr (levels) {
        if (nb >= 1) {
          // The linear value from the side of the face's owner, the lower-numbered cell.
          const float pn = f.P(nb);
          const float lin = nb > i ? pi + W(k, i) * (pn - pi) : pn + W(g.LLEC2LLEC(k, i), nb) * (pi - pn);
          const float v = INTERP_WETDRY_FACE(lin, pi, pn, wi, f.IWET(nb) == 1);
          f.PK(k, i) = v;
          if (nb > nc) f.PK(g.LLEC2LLEC(k, i), nb) = v;
        }
      }
      float hk = std::max(hmin, f.PK(k, i) * gi - g.ZBK(k, i));
      const bool wet_pair = nb >= 1 && nb <= nc && wi && f.IWET(nb) == 1;
      // A bed step higher than the water over its crest: the face carries no more than
      // the depths of the two cells' water above the higher bed at the step's start,
      // none where neither holds water above it. The minimum depth is no floor here: a
      // crest cell with less than it above its bed would pass on water it does not hold
      // and drain below its bed, step after step.
      bool crest = false;
      if (wet_pair) {
        const float zc = std::max(zbi, g.ZB(nb));
        const float over = std::max(0.0f, p0i - zc) + std::max(0.0f, P0(nb) * gi - zc);
        if (hk > over) {
          hk = over;
          crest = true;
        }
      }
      // The share of the upstream depth the step holds for the face.
      const float s = up_cell ? f.HK_UPSTREAM(k, i) : 0.0f;
      if (s != 0.0f && wet_pair && !crest) {
        hk += std::fabs(s) * (f.H(s > 0.0f ? i : nb) - hk);
        f.PK(k, i) = grav * (g.ZBK(k, i) + hk);
      }
      // At a crest the level moves from the interpolated one towards the crest plus the
      // lesser of the two cells' water above it: the water that stands on the crest on
      // both sides (all of it in still water, none where the water falls from the crest
      // into a cell whose level lies below it).
      const float c = crest_cell && wet_pair ? f.HK_CREST(k, i) : 0.0f;
      if (c > 0.0f) {
        const float pc = grav * std::max(g.ZB(i), g.ZB(nb));
        const float on_crest = pc + std::min(crest_depth(pi, pc), crest_depth(f.P(nb), pc));
        f.PK(k, i) += c * (on_crest - f.PK(k, i));
      }
      f.HK(k, i) = hk;
      const float pk = f.PK(k, i);
      const float dp = pk - pi;
      dx += g.DSX(k, i) * dp;
      dy += g.DSY(k, i) * dp;
      if (slopes) {
        const float t = depth_slope_term(f, g, i, nb, hk, pk, pi, hi, crest_cell ? f.HK_CREST(k, i) : 0.0f);
        sx += g.DSX(k, i) * t;
        sy += g.DSY(k, i) * t;
      }
    }
    f.DPX(i) = dx / g.AREAP(i);
    f.DPY(i) = dy / g.AREAP(i);
    if (slopes) {
      f.SLOPEX(i) = sx / g.AREAP(i);
      f.SLOPEY(i) = sy / g.AREAP(i);
    }
  }
  return slopes;
}

}  // namespace

void FLOW_PRES_GRAD_FACE_DEPTH(Model& m) { face_depth_pass<false>(m); }

void FLOW_UPSTREAM_SHARES(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  if (f.HK_UPSTREAM.size1() != g.NMAXFACES || f.HK_UPSTREAM.size2() < g.NCELLS) return;
  const bool crests = f.HK_CREST.size1() == g.NMAXFACES && f.HK_CREST.size2() >= g.NCELLS;
  const float hmin = f.HMIN, grav = f.GRAV, gi = f.GRAVINV;
  const int nc = g.NCELLS;
  const bool flags = f.HK_FACE_FLAGS.size() >= nc;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
  for (int i = 1; i <= nc; ++i) {
    int cell_flags = 0;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      const float F = f.FLUX(k, i);
      const bool wet_pair = nb >= 1 && nb <= nc && f.IWET(i) == 1 && f.IWET(nb) == 1;
      float s = 0.0f;
      if (F != 0.0f && wet_pair) {
        // Froude number squared of the face velocity F / (DS HK) at the face depth HK.
        const float hk = std::max(f.HK(k, i), hmin);
        const float un = F / (g.DS(k, i) * hk);
        const float fr2 = un * un / (grav * hk);
        if (fr2 > FROUDE_UPSTREAM_FROM * FROUDE_UPSTREAM_FROM)
          s = std::copysign(
              std::min(1.0f, (std::sqrt(fr2) - FROUDE_UPSTREAM_FROM) / (1.0f - FROUDE_UPSTREAM_FROM)), F);
      }
      f.HK_UPSTREAM(k, i) = s;
      if (s != 0.0f) cell_flags |= HK_FLAG_UPSTREAM;
      // The crest degree: 0 where the water of the two cells, interpolated to the face,
      // stands no deeper there than their water above the higher bed (a ramp, a ledge the
      // water covers well), rising to 1 where that water is at most half the
      // interpolated depth (a step higher than the water over it).
      if (!crests) continue;
      float c = 0.0f;
      if (wet_pair) {
        const float w = m.interp.FINTP(k, i);
        const float hk = (w * f.P(nb) + (1.0f - w) * f.P(i)) * gi - g.ZBK(k, i);
        const float zc = std::max(g.ZB(i), g.ZB(nb));
        const float over = std::max(0.0f, f.P(i) * gi - zc) + std::max(0.0f, f.P(nb) * gi - zc);
        if (hk > std::max(hmin, over)) c = std::min(1.0f, CREST_RAMP * (1.0f - over / hk));
      }
      f.HK_CREST(k, i) = c;
      if (c > 0.0f) cell_flags |= HK_FLAG_CREST;
    }
    if (flags) f.HK_FACE_FLAGS(i) = cell_flags;
  }
}

// On a flat bed (HK + H)/2 (PK - P) is g (HK^2 - H^2)/2: the cell's own thrust sums to
// nothing over its closed faces, and the thrust g HK^2/2 of each face pushes its two
// cells equally and oppositely, so no momentum is made or lost between cells, whatever
// the depths. Where the depth falls steeply from cell to cell (a flow onto a dry or very
// shallow bed) the cell depth alone would give the deep cell the shallow one's share and
// leave it none, and the front would run slow; the face depth alone would give the
// shallow cell twice its share. Still water has PK = P: no force at any datum.
//
// At a bed step higher than the water over it the face thrust is that of the water the
// face holds above the crest, a = PK/g - zc, against the cell's own water above the
// crest, b: g (a^2 - b^2)/2. Below the crest the riser holds the cell's water as its own
// wall would, so a cell below a step feels only the water on the crest, and water falling
// from the crest into a cell whose level lies below it pushes neither cell; the mean of
// the depths would push the cell below by the height the water falls. The faces move from
// the one form to the other by their crest degree (HK_CREST).
void FLOW_DEPTH_SLOPE(const Model& m, int i, float& FX, float& FY) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const float pi = f.P(i), hi = f.H(i);
  const bool crests = f.HK_CREST.size1() == g.NMAXFACES && f.HK_CREST.size2() >= g.NCELLS &&
                      (i > f.HK_FACE_FLAGS.size() || (f.HK_FACE_FLAGS(i) & HK_FLAG_CREST) != 0);
  float fx = 0.0f, fy = 0.0f;
  for (int k = 1; k <= g.NCFACE(i); ++k) {
    const float c = crests ? f.HK_CREST(k, i) : 0.0f;
    const float t = depth_slope_term(f, g, i, g.CELL2CELL(k, i), f.HK(k, i), f.PK(k, i), pi, hi, c);
    fx += g.DSX(k, i) * t;
    fy += g.DSY(k, i) * t;
  }
  FX = fx / g.AREAP(i);
  FY = fy / g.AREAP(i);
}

float FLOW_FACE_THRUST(const Model& m, int k, int i) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const int nb = g.CELL2CELL(k, i);
  const float t = f.HK(k, i) * (f.P(nb) - f.P(i));
  const float c = FLOW_CREST_DEGREE(f, k, i);
  if (c == 0.0f) return t;
  const float pc = f.GRAV * std::max(g.ZB(i), g.ZB(nb));
  const float a = crest_depth(f.P(nb), pc), b = crest_depth(f.P(i), pc);
  return t + c * (0.5f * f.GRAVINV * (a - b) * (a + b) - t);
}

float FLOW_CREST_WEIGHT(const Model& m, int k, int i) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const int nb = g.CELL2CELL(k, i);
  const float w = m.interp.FINTP(k, i);
  const float c = FLOW_CREST_DEGREE(f, k, i);
  if (c == 0.0f) return w;
  const Array1<float>& P0 = FLOW_STEP_START_LEVELS(f, g.NCELLS);
  const float pc = f.GRAV * std::max(g.ZB(i), g.ZB(nb));
  const float ai = crest_depth(P0(i), pc), an = crest_depth(P0(nb), pc);
  const float s = ai + an > 0.0f ? (ai - an) / (ai + an) : 0.0f;  // > 0: i upstream
  return w + c * std::fabs(s) * ((s > 0.0f ? 0.0f : 1.0f) - w);
}

float FLOW_CREST_MOMENTUM_SHARE(const Model& m, int k, int i) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const int nb = g.CELL2CELL(k, i);
  const float c = FLOW_CREST_DEGREE(f, k, i);
  if (c == 0.0f || !(g.ZB(i) < g.ZB(nb))) return 1.0f;
  const Array1<float>& P0 = FLOW_STEP_START_LEVELS(f, g.NCELLS);
  const float pc = f.GRAV * g.ZB(nb);
  const float own = crest_depth(P0(i), pc), up = crest_depth(P0(nb), pc);
  return own >= up ? 1.0f : 1.0f - c * (1.0f - own / up);
}

bool FLOW_GRAD_INTERP(Model& m) {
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
  // Without skewed faces no face value reads the (limited) slope: one pass forms the
  // face levels with the face depths and the gradient afresh.
  if (!skewed) return face_depth_pass<true>(m);
  for (int pass = 1;; ++pass) {
    if (lim > 0) SLOPELIM(m, f.P, lim, f.DPX, f.DPY);
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, g.NCELLS))
    for (int i = 1; i <= g.NCELLS; ++i) {
      f.DPX_PASS(i) = f.DPX(i);
      f.DPY_PASS(i) = f.DPY(i);
    }
    INTERP_SCAL_CELL2FACE(m, f.P, 1, f.PK, f.DPX, f.DPY);
    FLOW_PRES_GRAD_FACE_DEPTH(m);
    if (pass == SLOPE_PASSES) break;
    float change = 0.0f, size = 0.0f;
#pragma omp parallel for schedule(static) reduction(max : change, size) num_threads(OMP_TEAM(m.tav, g.NCELLS))
    for (int i = 1; i <= g.NCELLS; ++i) {
      if (f.IWET(i) != 1) continue;
      change = std::max(change, std::max(std::fabs(f.DPX(i) - f.DPX_PASS(i)), std::fabs(f.DPY(i) - f.DPY_PASS(i))));
      size = std::max(size, std::max(std::fabs(f.DPX(i)), std::fabs(f.DPY(i))));
    }
    if (change <= SLOPE_SETTLED * size) break;
  }
  return false;
}

namespace {

// Rows of the work array of the velocity hold, one value per cell.
enum HoldRow : int {
  HOLD_EXCESS = 1,  // momentum beyond the face range not yet handed on: above (> 0) or below (< 0)
  HOLD_ROOM_UP,     // momentum the cell can still take without rising above its range
  HOLD_ROOM_DOWN,   // the same below
  HOLD_CAPACITY,    // room of the receivers of a cell with an excess
  HOLD_SCALE_UP,    // share of its offers of momentum a receiver takes
  HOLD_SCALE_DOWN,
  HOLD_TAKEN_UP,    // momentum a receiver takes in one round
  HOLD_TAKEN_DOWN,
  HOLD_DRAIN,       // 1 where the cell's water runs over a brink (see drain_rounds), else 0
  HOLD_DRAIN_NEXT,  // the same, as a round of drain_rounds finds it
  HOLD_VALUE,       // the held velocity, then the velocity with what the cell received
};
static_assert(HOLD_VALUE == HOLD_ROWS);

// What the hold of one velocity component reads: the grid, the flow, the normals' part
// FN of the component (FNX for u, FNY for v) and the work array.
struct Hold {
  const GEO_DEF& g;
  const FLOW_DEF& f;
  const Array2<float>& FN;
  Array2<float>& W;
  int team;  // threads of its loops
  // An active cell whose velocity the step computed.
  bool wet(int c) const { return c >= 1 && c <= g.NCELLS && f.IWET(c) == 1 && f.H(c) > f.HMIN; }
};

// One round of handing on the cells' excess to their neighbours across the faces of the
// component (FN not 0): downstream only (the faces the cell's velocity q points
// through), or across all of them. A receiver offered more than its room takes the same
// share of every offer; what it takes leaves the donor's excess and its own room.
// Returns whether any cell still has an excess to hand on.
bool hand_on(const Hold& h, const Array1<float>& q, bool downstream) {
  const GEO_DEF& g = h.g;
  const FLOW_DEF& f = h.f;
  const Array2<float>& FN = h.FN;
  Array2<float>& W = h.W;
  const int n = g.NCELLS;
  const auto wet = [&](int c) { return h.wet(c); };
  // Does cell i hand on across its face k? A cell whose water runs over a brink hands on
  // downstream only, never back up against the flow.
  const auto gives = [&](int k, int i) {
    return downstream || W(HOLD_DRAIN, i) != 0.0f ? FN(k, i) * q(i) > 0.0f : FN(k, i) != 0.0f;
  };
  const auto room_row = [](float e) { return e > 0.0f ? HOLD_ROOM_UP : HOLD_ROOM_DOWN; };
  const auto scale_row = [](float o) { return o > 0.0f ? HOLD_SCALE_UP : HOLD_SCALE_DOWN; };
  // The momentum cell j is offered across its face k by the cell beyond it: that cell's
  // excess, or as much of it as its receivers have room for, shared by their room.
  const auto offer = [&](int k, int j) {
    if (FN(k, j) == 0.0f) return 0.0f;
    const int i = g.CELL2CELL(k, j);
    if (!wet(i)) return 0.0f;
    const float e = W(HOLD_EXCESS, i), cap = W(HOLD_CAPACITY, i);
    if (e == 0.0f || !(cap > 0.0f) || !gives(g.LLEC2LLEC(k, j), i)) return 0.0f;
    return std::copysign(std::min(std::fabs(e), cap) * (W(room_row(e), j) / cap), e);
  };
  int left = 0;
#pragma omp parallel num_threads(h.team)
  {
#pragma omp for schedule(static)
    for (int i = 1; i <= n; ++i) {
      const float e = W(HOLD_EXCESS, i);
      float cap = 0.0f;
      if (e != 0.0f)
        for (int k = 1; k <= g.NCFACE(i); ++k)
          if (gives(k, i)) cap += W(room_row(e), g.CELL2CELL(k, i));
      W(HOLD_CAPACITY, i) = cap;
    }
#pragma omp for schedule(static)
    for (int j = 1; j <= n; ++j) {
      float up = 0.0f, down = 0.0f;
      if (wet(j))
        for (int k = 1; k <= g.NCFACE(j); ++k) {
          const float o = offer(k, j);
          if (o > 0.0f) up += o;
          else down -= o;
        }
      const float su = up > W(HOLD_ROOM_UP, j) ? W(HOLD_ROOM_UP, j) / up : 1.0f;
      const float sd = down > W(HOLD_ROOM_DOWN, j) ? W(HOLD_ROOM_DOWN, j) / down : 1.0f;
      W(HOLD_SCALE_UP, j) = su;
      W(HOLD_SCALE_DOWN, j) = sd;
      W(HOLD_TAKEN_UP, j) = up * su;
      W(HOLD_TAKEN_DOWN, j) = down * sd;
    }
    // A donor reads its offers from its receivers' side of each face; only its own
    // excess is written, and no other cell's pass reads it.
#pragma omp for schedule(static) reduction(max : left)
    for (int i = 1; i <= n; ++i) {
      if (!(W(HOLD_CAPACITY, i) > 0.0f)) {
        if (W(HOLD_EXCESS, i) != 0.0f) left = 1;
        continue;
      }
      float given = 0.0f;
      for (int k = 1; k <= g.NCFACE(i); ++k) {
        if (!gives(k, i)) continue;
        const int j = g.CELL2CELL(k, i);
        const float o = offer(g.LLEC2LLEC(k, i), j);
        given += o * W(scale_row(o), j);
      }
      W(HOLD_EXCESS, i) -= given;
      if (W(HOLD_EXCESS, i) * given < 0.0f) W(HOLD_EXCESS, i) = 0.0f;  // round-off past zero
      if (W(HOLD_EXCESS, i) != 0.0f) left = 1;
    }
#pragma omp for schedule(static)
    for (int j = 1; j <= n; ++j) {
      const float up = W(HOLD_TAKEN_UP, j), down = W(HOLD_TAKEN_DOWN, j);
      if (up == 0.0f && down == 0.0f) continue;
      W(HOLD_ROOM_UP, j) = std::max(0.0f, W(HOLD_ROOM_UP, j) - up);
      W(HOLD_ROOM_DOWN, j) = std::max(0.0f, W(HOLD_ROOM_DOWN, j) - down);
      W(HOLD_VALUE, j) += (up - down) / (f.H(j) * g.AREAP(j));
    }
  }
  return left != 0;
}

// Does cell i pass its water across face k of the component down a bed step higher than
// the water over it, from the crest the cell stands on (a brink)? The water beyond may
// lie below the crest, the water falling freely from it, or stand above it, drowning it.
bool brink_face(const Hold& h, int k, int i) {
  const GEO_DEF& g = h.g;
  const FLOW_DEF& f = h.f;
  return h.FN(k, i) != 0.0f && f.FLUX(k, i) > 0.0f && g.ZB(i) > g.ZB(g.CELL2CELL(k, i)) &&
         FLOW_CREST_DEGREE(f, k, i) > 0.0f;
}

// The range [lo, hi] of the parts along the component of the normal velocities of cell
// i's faces, and whether a face across the component is closed or dry. A face's normal
// velocity is the water it passes spread over the face depth, or over the cell's where
// the cell lies below its neighbour and is deeper than the face (water that comes down a
// bed step into the cell does not keep the speed it had above it), or, where the cell
// passes its water over a brink, over the water the cell held above the crest at the
// step's start where the face is deeper: the depth of a face over a crest is the water
// the two cells held above it together, the most it carries, not the depth at which the
// water of the cell on the crest leaves it, and a drowned brink would hold that cell
// below the speed of the water it passes (at a free fall the two are one). With
// `drains`, so is the water the cell passes into a cell that runs over a brink
// (HOLD_DRAIN), and `into_drain` tells whether it has such a face.
struct FaceRange {
  float lo = BOUND_START, hi = -BOUND_START;
  bool sealed = false, into_drain = false;
};
FaceRange face_range(const Hold& h, int i, bool drains) {
  const GEO_DEF& g = h.g;
  const FLOW_DEF& f = h.f;
  const Array2<float>& FN = h.FN;
  const Array1<float>& P0 = FLOW_STEP_START_LEVELS(f, g.NCELLS);
  FaceRange r;
  for (int k = 1; k <= g.NCFACE(i); ++k) {
    const int nb = g.CELL2CELL(k, i);
    const float hk = f.HK(k, i);
    float hc = hk;
    if (g.ZB(i) < g.ZB(nb)) {
      hc = std::max(hk, f.H(i));
    } else if (brink_face(h, k, i)) {
      // As the face depth reckons it (face_depth_pass).
      const float own = P0(i) * f.GRAVINV - g.ZB(i);
      if (own > 0.0f) hc = std::min(hk, own);
    }
    if (drains && FN(k, i) != 0.0f && f.FLUX(k, i) > 0.0f && h.wet(nb) && h.W(HOLD_DRAIN, nb) != 0.0f) {
      hc = std::max(hk, f.H(i));
      r.into_drain = true;
    }
    const float a = FN(k, i) * (f.FLUX(k, i) / (hc * g.DS(k, i)));
    r.lo = std::min(r.lo, a);
    r.hi = std::max(r.hi, a);
    if (FN(k, i) != 0.0f && !h.wet(nb)) r.sealed = true;
  }
  return r;
}

// Does the water of cell i leave across the component over a brink?
bool at_brink(const Hold& h, int i) {
  const FLOW_DEF& f = h.f;
  // Only a cell the step flags for a crest degree has such a face.
  if (!f.HK_CREST.allocated() || (i <= f.HK_FACE_FLAGS.size() && (f.HK_FACE_FLAGS(i) & HK_FLAG_CREST) == 0))
    return false;
  for (int k = 1; k <= h.g.NCFACE(i); ++k)
    if (brink_face(h, k, i)) return true;
  return false;
}

// The held velocity of cell i, its excess and its room, from its range r.
void hold_cell(const Hold& h, const Array1<float>& q, int i, const FaceRange& r) {
  Array2<float>& W = h.W;
  // Lower bound first, then upper.
  const float held = std::min(std::max(q(i), r.lo), r.hi);
  W(HOLD_VALUE, i) = held;
  if (r.sealed) return;
  const float ha = h.f.H(i) * h.g.AREAP(i);
  W(HOLD_EXCESS, i) = (q(i) - held) * ha;
  W(HOLD_ROOM_UP, i) = std::max(0.0f, r.hi - held) * ha;
  W(HOLD_ROOM_DOWN, i) = std::max(0.0f, held - r.lo) * ha;
}

// The cells whose water runs over a brink, upstream of it. Towards a brink the water
// surface falls ever faster, and on cells long against that fall the levels
// interpolated to the faces between them stand below the water that passes there: the
// momentum balance of such a cell, with those face levels and the friction of its own
// depth, runs its velocity ahead of the water its faces pass (3 % to 6 % on cells of
// 100 m before a free overfall, where the face towards the brink cell stands some 11 %
// shallower than the cell before it). A face through which a cell passes its water into
// a cell that runs over the brink therefore takes that water over no less than the
// cell's own depth; a cell whose velocity that face holds down (by more than
// DRAIN_HELD_MIN of it) runs over the brink in turn, so the rounds go up the fall one cell
// at a time, as far as it draws the water down. Returns whether any cell joined.
bool drain_rounds(const Hold& h, const Array1<float>& q) {
  const int n = h.g.NCELLS;
  Array2<float>& W = h.W;
  bool any = false;
  for (int round = 1; round <= DRAIN_ROUNDS_MAX; ++round) {
    int joined = 0;
#pragma omp parallel num_threads(h.team)
    {
#pragma omp for schedule(static) reduction(max : joined)
      for (int i = 1; i <= n; ++i) {
        W(HOLD_DRAIN_NEXT, i) = W(HOLD_DRAIN, i);
        if (!h.wet(i) || W(HOLD_DRAIN, i) != 0.0f) continue;
        const FaceRange r = face_range(h, i, true);
        if (!r.into_drain) continue;
        const float before = W(HOLD_VALUE, i);
        const float held = std::min(std::max(q(i), r.lo), r.hi);
        if (!(std::fabs(held - before) > DRAIN_HELD_MIN * std::max(std::fabs(held), std::fabs(before)))) continue;
        hold_cell(h, q, i, r);
        W(HOLD_DRAIN_NEXT, i) = 1.0f;
        joined = 1;
      }
#pragma omp for schedule(static)
      for (int i = 1; i <= n; ++i) W(HOLD_DRAIN, i) = W(HOLD_DRAIN_NEXT, i);
    }
    if (joined == 0) break;
    any = true;
  }
  return any;
}

// One velocity component q, its direction given by the face normals' part FN. The cell
// velocity of a collocated grid can run beyond the normal velocities its faces carry in a
// mode the face fluxes do not see: beside walls and structures, whose one-sided balances
// feed it, it grows step by step. Each wet cell's velocity is therefore held to the range
// of the normal velocities of its faces. What the hold takes from a cell in a line of wet
// cells is momentum the flow carries (behind a bore the cell velocity runs ahead of its
// faces): it is handed on, first to the cells downstream and then to the other neighbours
// across the faces of the component, as far as each has room within its own range, so
// that a channel keeps the momentum its forces give it; only what no neighbour can take
// is lost. A cell with a closed or dry face across the component (a wall, a dry cell, a
// structure that takes its water as a source) is held as before, its excess not handed
// on, and it takes none.
//
// What the hold takes from a cell whose water runs over a brink (the cell on the crest,
// whose momentum balance the fall's thrust drives beyond its faces, and the cells before
// it that the fall draws down, drain_rounds) goes on downstream with the water, as far
// as the cells there have room for it, and the rest is lost with its fall: the cell below
// a free overfall takes none of the momentum of the water that falls into it either. It
// is never handed back up against the flow, where it would lift the cell before the
// brink to the speed of its face towards the brink. A brink drowned by the water beyond
// is held alike: the water still falls towards it, and what the cell on the crest held
// beyond its faces, handed back up the ledge, lifted the cell before it 12 % above the
// river.
void hold_component(Model& m, Array1<float>& q, const Array2<float>& FN) {
  const Hold h{m.geo, m.flow, FN, m.flow.HOLD_WORK, OMP_TEAM(m.tav, m.geo.NCELLS)};
  const GEO_DEF& g = h.g;
  Array2<float>& W = h.W;
  const int n = g.NCELLS;
  int excess = 0, brinks = 0;
#pragma omp parallel for schedule(static) reduction(max : excess, brinks) num_threads(OMP_TEAM(m.tav, n))
  for (int i = 1; i <= n; ++i) {
    for (int r = 1; r < HOLD_VALUE; ++r) W(r, i) = 0.0f;
    W(HOLD_VALUE, i) = q(i);
    if (!h.wet(i)) continue;
    hold_cell(h, q, i, face_range(h, i, false));
    if (W(HOLD_EXCESS, i) != 0.0f) excess = 1;
    if (at_brink(h, i)) {
      W(HOLD_DRAIN, i) = 1.0f;
      brinks = 1;
    }
  }
  if (brinks != 0 && drain_rounds(h, q)) excess = 1;
  // Rounds without an excess to hand on change nothing.
  if (excess != 0 && hand_on(h, q, true)) hand_on(h, q, false);
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
  for (int i = 1; i <= n; ++i) q(i) = W(HOLD_VALUE, i);
}

}  // namespace

void VELFACE_ETA(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const float hmin = f.HMIN;
  if (g.NCELLSPOLY == 0) {
    hold_component(m, f.U, g.FNX);
    hold_component(m, f.V, g.FNY);
  }
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, g.NCELLS))
  for (int i = 1; i <= g.NCELLS; ++i) {
    if (f.H(i) > hmin && f.IWET(i) == 1) {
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
