// Face fluxes of the implicit flow step by momentum interpolation.
//
// Each outer iteration predicts the volume flux through every face from the velocities
// just solved and the current water-surface pressure P = g * level. The face-normal
// velocity is the pseudo-velocity (HU, HV: the cell velocity with the cell's own
// pressure-gradient part taken out) interpolated to the face, and the pressure enters
// only through the difference of the two cells that share the face:
//   FLUX(k,i) = DS HK ( n . <HU, HV> - HK <APUAREAP> (P(nb) - P(i)) / DN ),
// so a checkerboard level cannot hide from continuity. <x> is the face interpolate
// FINTP(k,i) x(nb) + (1 - FINTP(k,i)) x(i). A face with a dry cell carries no flux; a
// face to a ghost cell uses the active cell's values and the ghost's P. Every face is
// visited once, by the cell that owns it, which writes both of its entries
// (FLUX(LLEC2LLEC(k,i), nb) = -FLUX(k,i)).
#pragma once

#include <algorithm>

#include "flow/flow_imp.h"
#include "model/model.h"

// The per-face pieces of the fluxes, inline so that the loops that predict the fluxes
// while they form other face terms (the pressure-correction coefficients) take them
// in the same pass over the faces.
namespace flow_flux {

// Face flux of the plain momentum interpolation from the values of the two sides; `step`
// is added to the interpolated normal pseudo-velocity (step_shift).
inline float interp_flux(float ds, float hk, float dn, float fnx, float fny, float w, float hui, float hun, float hvi,
                         float hvn, float api, float apn, float pi, float pn, float step = 0.0f) {
  const float huf = w * hun + (1.0f - w) * hui;
  const float hvf = w * hvn + (1.0f - w) * hvi;
  const float apf = w * apn + (1.0f - w) * api;
  return ds * hk * (fnx * huf + fny * hvf + step - apf * hk * (pn - pi) / dn);
}

// Where the bed steps between the two cells of a face, the velocity the face carries is
// that of the water the two cells carry, not the mean of their velocities: a river that
// carries the same discharge through a cell 5 m deep and one 10 m deep beyond moves at
// twice the speed in the first, and the mean of the two speeds over the face depth
// between them passes 12 % more than the river. The momentum interpolation would then
// hold the face to the river by a level rising across the step, whose force slows both
// cells below the water they pass (6 % and 8 % of a river into a pool 10 m deep over a
// ledge 5 m below its surface). The cells' velocities are therefore weighted by the
// depth of each one's water column at the face level, of a cell holding water above the
// higher bed: a cell whose level lies below it passes none across the face. (A puddle
// below a bank, wet again once the bank's water reached it and started with its
// neighbours' velocity, otherwise set the speed of the bank's water falling into it by
// its own deep column: the bank cell passed more than it held in one step, its level
// went below its bed, and the next step put it back on its bed, 36 m^3 made on a mesh
// beside a river.) At a bed step higher than the
// water over it (crest degree c above 0) the face carries the water above the crest.
// Where that water comes from the cell on the crest (`from_crest`, crest_source), by
// the crest degree it moves as the water of that cell does: its discharge over the face
// depth, taken over no more than the face depth (the deep cell's velocity, the mean of
// its whole column, most of it below the crest, says nothing of the water crossing the
// crest). Where a deep cell pushes its water up onto the crest, that water comes with
// the deep cell's velocity, the interpolate towards the upstream cell, as on a face
// without a step: the water on the crest, a film where the crest has just wetted, has
// not yet been reached by it. (Its velocity took from the face all the water the deep
// cell brings, and the pressure part of that cell's pseudo-velocity then drew water back
// down off the crest, out of a cell holding none above its bed, whose level the next
// step put back on its bed: water made at every step.) Returns what this adds to the
// interpolated normal velocity of weight w (none where the two beds are one, or where no
// water stands at the face).
inline float step_shift(const Model& m, int k, int i, int nb, float w, float c, bool from_crest = false) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  if (c == 0.0f && g.ZB(i) == g.ZB(nb)) return 0.0f;
  const float fnx = g.FNX(k, i), fny = g.FNY(k, i);
  const float ui = fnx * f.U(i) + fny * f.V(i), un = fnx * f.U(nb) + fny * f.V(nb);
  const float mean = w * un + (1.0f - w) * ui;
  const float level = f.PK(k, i) * f.GRAVINV;
  // A cell whose level stood no higher than the higher bed at the step's start passes no
  // water across the face: its water column, however deep below that bed, does not reach
  // the water that crosses, and its velocity says nothing of that water's.
  const Array1<float>& P0 = FLOW_STEP_START_LEVELS(f, g.NCELLS);
  const float pc = f.GRAV * std::max(g.ZB(i), g.ZB(nb));
  const float di = P0(i) > pc ? std::max(0.0f, level - g.ZB(i)) * (1.0f - w) : 0.0f;
  const float dn = P0(nb) > pc ? std::max(0.0f, level - g.ZB(nb)) * w : 0.0f;
  const float carried = dn * un + di * ui;
  const float column = di + dn > 0.0f ? carried / (di + dn) : mean;
  if (c == 0.0f) return column - mean;
  float crest = mean;
  if (from_crest) {
    const float hk = f.HK(k, i);
    if (!(hk > 0.0f)) return 0.0f;
    const bool top_i = g.ZB(i) > g.ZB(nb);
    crest = std::min(f.H(top_i ? i : nb), hk) * (top_i ? ui : un) / hk;
  }
  return c * crest + (1.0f - c) * column - mean;
}

// Flux of a face towards a ghost cell: the active cell's values, the ghost's P, and the
// depth `hp` in the pressure term.
inline float ghost_flux(const Model& m, int k, int i, int nb, float hp) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  return g.DS(k, i) * f.HK(k, i) *
         (f.HU(i) * g.FNX(k, i) + f.HV(i) * g.FNY(k, i) - f.APUAREAP(i) * hp * (f.P(nb) - f.P(i)) / g.DN(k, i));
}

inline void store(FLOW_DEF& f, const GEO_DEF& g, int k, int i, int nb, float F) {
  f.FLUX(k, i) = F;
  f.FLUX(g.LLEC2LLEC(k, i), nb) = -F;
}

inline bool wet_pair(const FLOW_DEF& f, int i, int nb) { return f.IWET(i) * f.IWET(nb) != 0; }

// Does the water crossing face k of cell i at a bed step come from the cell on the
// crest? It does where the face passed water out of that cell over the last step: the
// flux the step starts from, held through its iterations (a choice that followed the
// fluxes of every iteration would feed back on them), and not the levels, which a deep
// cell's water, carried up onto the crest by its own speed, may leave standing higher
// on the crest than behind it, step after step in turn. A face that has just become
// wet has passed nothing and takes the deep cell's water.
inline bool crest_source(const FLOW_DEF& f, const GEO_DEF& g, int k, int i, int nb) {
  if (f.FLUX1.size1() < k || f.FLUX1.size2() < i) return false;
  const float F = f.FLUX1(k, i);  // > 0: out of cell i
  return g.ZB(i) > g.ZB(nb) ? F > 0.0f : F < 0.0f;
}

// Flux of a face at a bed step (crest degree above 0). The face carries the water above
// the crest, which moves at the speed of the side it comes from: the deep, slow cell
// below a step does not slow the water falling over its edge, nor does the shallow water
// on the crest speed up the water a deep cell pushes onto it. The pseudo-velocity and
// response are therefore taken with the weight moved towards the upstream cell, and the
// pressure term is the face's thrust.
inline float crest_flux(const Model& m, int k, int i, int nb) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const float w = FLOW_CREST_WEIGHT(m, k, i);
  const bool from_crest = crest_source(f, g, k, i, nb);
  const float huf = w * f.HU(nb) + (1.0f - w) * f.HU(i);
  const float hvf = w * f.HV(nb) + (1.0f - w) * f.HV(i);
  const float apf = w * f.APUAREAP(nb) + (1.0f - w) * f.APUAREAP(i);
  return g.DS(k, i) * f.HK(k, i) *
         (g.FNX(k, i) * huf + g.FNY(k, i) * hvf + step_shift(m, k, i, nb, w, FLOW_CREST_DEGREE(f, k, i), from_crest) -
          apf * FLOW_FACE_THRUST(m, k, i) / g.DN(k, i));
}

// Plain formula of face k of cell i (interior or ghost), both sides wet; inlined into
// the face loops, whose loads of the face's tables it shares.
[[gnu::always_inline]] inline float plain_flux(const Model& m, int k, int i, int nb) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  if (nb > g.NCELLS) return ghost_flux(m, k, i, nb, f.HK(k, i));
  if (FLOW_CREST_DEGREE(f, k, i) > 0.0f) return crest_flux(m, k, i, nb);
  const float w = m.interp.FINTP(k, i);
  return interp_flux(g.DS(k, i), f.HK(k, i), g.DN(k, i), g.FNX(k, i), g.FNY(k, i), w, f.HU(i), f.HU(nb), f.HV(i),
                     f.HV(nb), f.APUAREAP(i), f.APUAREAP(nb), f.P(i), f.P(nb), step_shift(m, k, i, nb, w, 0.0f));
}

}  // namespace flow_flux

// The flux of face k of cell i towards nb, both sides wet, without skewness terms: the
// plain momentum interpolation, the ghost form towards a ghost and the crest form at a
// bed step higher than the water over it.
[[gnu::always_inline]] inline float FLOW_FACE_FLUX_PLAIN(const Model& m, int k, int i, int nb) {
  return flow_flux::plain_flux(m, k, i, nb);
}

// Fluxes without skewness terms (regular grids, or the skewness correction off).
void FLOW_IMP_FLUX_NOSKEW(Model& m);
// The same contract, interpolating the velocities and the normal pressure gradients
// separately: F = DS HK ( n . <U, V> + <APUAREAP> HK ( <dP/dn> - (P(nb) - P(i)) / DN ) ).
// Offered as an alternative; the flow step does not use it.
void FLOW_IMP_FLUX_NOSKEW_RC(Model& m);
// Fluxes with the skewness correction: on telescoping grids the faces of joint cells
// move the values of the side whose centre line misses the face point to that point
// with the cell gradients (one side only); on polygon meshes both sides of every face
// move HU, HV and P with their full gradients. Fills DHUX, DHUY, DHVX, DHVY and
// DAPUAREAPX, DAPUAREAPY first.
void FLOW_IMP_FLUX_SKEW(Model& m);
// As FLOW_IMP_FLUX_SKEW, except on polygon interior faces, which interpolate the moved
// velocities, moved APUAREAP and the cell pressure gradients separately. Not used by
// the flow step.
void FLOW_IMP_FLUX_SKEW_RC(Model& m);
