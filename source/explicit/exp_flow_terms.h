// Terms of the explicit momentum step shared by the Cartesian and the telescoping
// faces: the pressure head of the atmospheric forcing, the pressure bracket of the
// slope term, the momentum flux at a cell centre and the wave mass-flux velocity the
// bottom friction acts against.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "model/model.h"
#include "utilities/float_max.h"

// Depth of a cell, unclipped.
inline float depth(const Array1<float>& eta, const Array1<float>& zb, int c) { return eta(c) - zb(c); }

// The water a face carries between a cell of level e1 over bed z1 and one of level e2
// over z2, from their mean depth hm. Where the two cells' water above the higher bed
// (the crest) stands at least as deep together as hm (a slope the water covers, a ledge
// under deep water) that is hm. At a bed step higher than the water over it the face
// carries the water above the crest on the side that holds more of it, the upstream
// side of a fall: a brink cell a few centimetres deep above a pool whose level lies below
// its bed passes its own water over the edge, not the half of the pool's depth the mean
// gives, which drains the brink to its film in a few steps. The crest degree c moves
// from the one to the other, from 0 where the water above the crest is hm to 1 where it
// is at most half of it.
//
// At a bed step (c above 0) the depth the face carries counts the water of both cells
// above the crest cell's film, the drying depth `film`, which the outflow rule of dry
// cells keeps in it: the water over the crest runs on from nothing as the crest cell
// fills past its film, and comes to rest as it drains to it. Counted whole, the crest
// cell at its film passed a face's depth of the drying depth over the brink, drained
// below its film within a few steps, went dry and had its outflow cut, filled again: a
// river first spilling over a crest pulsed over it at the period of its filling and
// rang the pool below.
//
// The film is held from leaving, not from pushing: the water above the crest, a1 and
// a2, which the thrust of the step, the plunge of a fall and the riser shares take,
// is the whole water (a level surface pushes neither way all the same). Taken above the
// film, the thrust of a swash cell a few centimetres above its film on a gentle beach
// fell to an eighth of its weight's: the water the wave mass flux drags up the beach
// piled on it, ran off in bursts, and the shoreline's pulse rang the surf zone.
struct FaceWater {
  float h;       // depth of the face
  float c;       // crest degree, 0 to 1
  float a1, a2;  // water of the two cells above the crest
  bool crest1;   // the first cell's bed is the crest (the higher of the two)
};

inline FaceWater face_water(float hm, float e1, float e2, float z1, float z2, float film) {
  const float zc = max_of(z1, z2);
  const float a1 = max_of(0.0f, e1 - zc), a2 = max_of(0.0f, e2 - zc);
  const float over = a1 + a2;
  const bool crest1 = z1 >= z2;
  // Where the water above the crest is at least hm (nearly every face), c is 0 and the
  // depth hm exactly; the division is left to the faces at a bed step.
  if (!(hm > over)) return {hm, 0.0f, a1, a2, crest1};
  const float c = std::min(1.0f, 2.0f * (1.0f - over / hm));
  if (!(c > 0.0f)) return {hm, c, a1, a2, crest1};
  const float carried = max_of(0.0f, std::max(a1, a2) - film);
  return {hm + c * (carried - hm), c, a1, a2, crest1};
}

// The water of the face between cells a and b (face_water).
inline FaceWater face_water(const Array1<float>& eta, const Array1<float>& zb, int a, int b, float film) {
  return face_water(0.5f * (eta(a) - zb(a) - zb(b) + eta(b)), eta(a), eta(b), zb(a), zb(b), film);
}

// Depth of a face between cells a and b, in the order of the face: their mean depth, or
// at a bed step the water over its crest (face_water).
inline float face_depth(const Array1<float>& eta, const Array1<float>& zb, int a, int b, float film) {
  return face_water(eta, zb, a, b, film).h;
}

// A face mean of a cell quantity (v1 of the cell on one side, v2 of the other, mean m)
// at a bed step: moved by the crest degree towards the cell on the crest (the higher
// bed), whose water the face carries: the friction of the thin water falling over a
// brink is its own, not half that of the deep, slow pool below. By the crest degree
// alone: moved also by the share of the water above the crest that the crest cell
// holds, the friction of a drowned fall fell as the pool below it rose, the fall passed
// more water the higher the pool stood, and the pool's seiche rang itself up on that.
inline float crest_mean(float m, const FaceWater& w, float v1, float v2) {
  if (w.c == 0.0f) return m;
  return m + w.c * ((w.crest1 ? v1 : v2) - m);
}

// The speed of the friction of a face at a bed step, from the mean `m` of its cells'
// speeds as the refresh found them: moved by its crest degree to the speed the water
// over the crest has now, its unit discharge q over its depth h, relative to the wave
// mass-flux velocity us of the face (0 without the mass flux), as the refresh takes the
// current (the discharge carries the mass flux h us; the friction acts on the return
// current beneath it, and a face that carries the mass flux alone drags at the speed of
// that current, not at none). The water on a crest is
// thin and fast, and its friction slows it within a few steps as the crest cell fills or
// drains; held at the speed of the refresh for twenty steps, the drag lagged it (too
// weak as the water over the crest ran up, too strong once it slowed), the outflow over
// the crest pulsed at each refresh, and the pool below it rang on at the refresh's
// period or rang itself up where that lay near its own.
inline float crest_friction_speed(float m, const FaceWater& w, float q, float h, float us) {
  if (w.c == 0.0f || !(h > 0.0f)) return m;
  return m + w.c * (std::fabs(q / h - us) - m);
}

// The share of the momentum fluxes through a corner between two faces of one direction
// and the two faces of the other that meet there: 1, falling by the largest crest
// degree of the four to 0. The water over a crest does not trade momentum sideways with
// the deep water beside and below it: a pool's cross flow under a brink would carry the
// fast water on the crest sideways, and the water falling over it would carry the
// cross current of the reach above into the pool.
inline float corner_share(std::initializer_list<float> crest_degrees) { return 1.0f - std::max(crest_degrees); }

// The water crossing a face from cell `from` into cell `into` over a bed step: the
// share of its momentum that it brings, and the crest degree of its fall (0 where it
// does not fall). The share is 1 but where the water falls over a bed step into the
// lower cell, where by the face's crest degree it falls to the ratio of the water that
// cell holds above the crest to the water the crest cell holds: water falling into a
// pool whose level lies below the crest plunges and brings the pool no momentum.
struct Plunge {
  float share = 1.0f;
  float c = 0.0f;
};

inline Plunge plunge(const Array1<float>& eta, const Array1<float>& zb, int from, int into, float film) {
  const float zc = zb(from);
  if (!(zb(into) < zc)) return {};
  const FaceWater w = face_water(eta, zb, from, into, film);
  if (w.c == 0.0f || !(w.a1 > w.a2)) return {};
  return {1.0f - w.c * (1.0f - w.a2 / w.a1), w.c};
}

// The momentum flux through the centre of a cell that the water falling over a crest
// feeds (plunge), from the flux `plain` of the centre and the discharge q and velocity
// u of the face over the crest: the share the fall brings of the fall's own flux q u,
// by the crest degree in place of the plain flux. The plain flux takes the centred
// discharge of the cell's two faces at the velocity of the face upstream, and below a
// crest that velocity is the fast water on the crest, several times the cell's own:
// the discharge of the cell's far face, carried at it, pushed that face on by its own
// growth, a feedback no friction in deep slow water holds, and a pool below a drowned
// ledge rang up its seiche from nothing.
inline float plunge_flux(const Plunge& p, float plain, float q, float u) {
  if (p.c == 0.0f) return plain;
  return p.share * (plain + p.c * (q * u - plain));
}

// The share of the momentum flux through the centre of a cell beside a face at a bed
// step that the face's momentum feels, where the cell's flow comes from its far side
// (towards the face): 1, falling by the face's crest degree to the ratio of the water
// the cell holds above the crest (a) to its depth (h). Below the crest the riser holds
// the cell's water as a wall would, in its momentum as in its pressure (crest_bracket):
// the deep water running at a step higher than its level pushes none of itself up the
// step, so a shelf or an island above the water about it stays dry, and water rises
// over a step no higher than the water that feeds it by its velocity head. The cell on
// the crest, all of whose water stands above it, keeps its flux whole.
inline float riser_share(const FaceWater& w, float a, float h) {
  if (w.c == 0.0f || !(a < h)) return 1.0f;
  return 1.0f - w.c * (1.0f - a / h);
}

// The share of the mixing through the centre of cell c that passes a face of it at a bed
// step, between cells c1 (its positive side) and c2 of crest degree `crest`: c's riser
// share (riser_share), whichever way the water runs. The water over a crest mixes with
// the water the cell beside it holds above the crest, not with the deep water below:
// taken over the whole depth of a pool below a brink, the stress between the thin fast
// water on the crest and the slow pool dragged the one by the other, each pulling the
// other on, and beside a telescoping transition, where the fine faces over the crest
// share one coarse pool cell, the pool's seiche rang itself up on that loop.
inline float mixing_share(const Array1<float>& eta, const Array1<float>& zb, int c, int c1, int c2, float crest,
                          float film) {
  if (crest == 0.0f) return 1.0f;
  const FaceWater w = face_water(eta, zb, c1, c2, film);
  return riser_share(w, c == c1 ? w.a1 : w.a2, depth(eta, zb, c));
}

// Pressure term of a cell in the bracket of the slope term: twice the excess over the
// ambient pressure as a water height, so that the bracket gives -(h/rho) dp/dx; 0
// without pressure forcing.
struct PressureHead {
  const Array1<float>* p = nullptr;
  float pamb = 0.0f, scale = 0.0f;
  float operator()(int c) const { return p ? ((*p)(c)-pamb) * scale : 0.0f; }
};

inline PressureHead pressure_head(const Model& m) {
  PressureHead ph;
  const MET_DEF& w = m.met;
  if (!(w.PRESCURVE || w.PRESFIELD) || !w.PRESSATM.allocated()) return ph;
  ph.p = &w.PRESSATM;
  ph.pamb = w.PRESAMB;
  ph.scale = 2.0f / (m.flow.RHOW * m.flow.GRAV);
  return ph;
}

// The pressure bracket of a face from the levels e1, e2, beds z1, z2, density factors
// r1, r2 and pressure terms p1, p2 of the cells on its positive (1) and negative (2)
// side: (r1 h1 + p1) h1 - (r2 h2 + p2) h2 - (r1 + r2)/2 (z2 - z1) ((p1 + p2)/2 + h1 + h2).
inline float pressure_bracket(float e1, float e2, float z1, float z2, float r1, float r2, float p1, float p2) {
  const float h1 = e1 - z1, h2 = e2 - z2;
  const float pterm = p1 * h1 - p2 * h2 - 0.5f * (r1 + r2) * (z2 - z1) * 0.5f * (p1 + p2);
  // Of equal density, r (h1^2 - h2^2 - (z2 - z1)(h1 + h2)) is r (h1 + h2)(e1 - e2):
  // formed so, a level surface gives no slope over any bed, to the last bit.
  if (r1 == r2) return r1 * (h1 + h2) * (e1 - e2) + pterm;
  return r1 * h1 * h1 - r2 * h2 * h2 - 0.5f * (r1 + r2) * (z2 - z1) * (h1 + h2) + pterm;
}

// The pressure bracket of a face at a bed step, moved by its crest degree to the thrust
// of the water the two cells hold above the crest, (r1 a1 + p1) a1 - (r2 a2 + p2) a2:
// below the crest the riser holds the lower cell's water as a wall would, so water that
// falls from the crest into a cell whose level lies below it is pushed only by its own
// depth, not by the height it falls, and a cell below the step feels only the water on
// the crest. Still water over a step the water covers gives no slope here either.
inline float crest_bracket(float s, const FaceWater& w, float r1, float r2, float p1, float p2) {
  if (w.c == 0.0f) return s;
  const float t = (r1 * w.a1 + p1) * w.a1 - (r2 * w.a2 + p2) * w.a2;
  return s + w.c * (t - s);
}

// The depths of the face upstream of a cell centre for its momentum flux: its mean
// depth and the depth of the cell its flow comes from.
struct UpstreamDepths {
  float hm, hfrom;
};

// The advective flux of momentum through a cell centre of depth h between its faces on
// the negative side (discharge ql, velocity ul: ql over its mean depth) and on the
// positive side (qh, uh): the centred discharge qa of the two faces times the velocity
// of the face upstream of the centre. `depths(low)` gives the UpstreamDepths of the
// negative-side face (low true) or of the other; it is asked only where the flow runs
// beyond half the critical speed.
//
// Stepped forward in time, that flux is three quarters upwind and one quarter downwind
// in the discharge, and unstable beyond a step that falls to nothing as the Froude
// number grows (c dt/dx <= 1/(2 (1 + Fr)^2)): a flow onto a dry bed, whose tip runs at
// any Froude number, grows walls of water at every step. From half the critical speed
// at the centre the discharge moves towards the upstream face's (all of it from
// Fr = 1); and where the upstream face itself runs faster than twice the speed of a
// long wave, its velocity is taken over a depth moving from its mean depth towards that
// of the cell its flow comes from, by 1 - 2/Fr: a long wave along a current at
// Froude number Fr is damped only while that share is at least 1 - 2/Fr, since the mean
// depth leans half on the cell downstream. The step is then stable up to
// (|u| + c) dt/dx = 3/4 at Fr = 1, 2/3 at 2 and 2/(1 + Fr) beyond. Below half the
// critical speed the flux is the centred one.
//
// The flow beyond half the critical speed is rare in a basin or an estuary and is formed
// apart from the loops of the faces, which it would otherwise crowd.
template <class Depths>
[[gnu::noinline, gnu::cold]] float fast_centre_momentum_flux(float qa, float ql, float ul, float qh, float uh,
                                                              float h, float grav, const Depths& depths) {
  const bool low = qa > 0.0f;
  const float q = low ? ql : qh, u = low ? ul : uh;
  const float um = 0.5f * (ul + uh);
  // Share of the upstream face's discharge, by the Froude number of the centre.
  float s = 1.0f;
  if (h > 0.0f) s = std::min(1.0f, 2.0f * std::sqrt(um * um / (grav * h)) - 1.0f);
  const UpstreamDepths d = depths(low);
  float uu = u;
  if (d.hm > 0.0f && u * u > 4.0f * grav * d.hm) {
    const float hd = d.hm + (1.0f - 2.0f / std::sqrt(u * u / (grav * d.hm))) * (d.hfrom - d.hm);
    uu = hd > 0.0f ? q / hd : 0.0f;
  }
  return ((1.0f - s) * qa + s * q) * ((1.0f - s) * u + s * uu);
}

template <class Depths>
inline float centre_momentum_flux(float qa, float ql, float ul, float qh, float uh, float h, float grav,
                                  const Depths& depths) {
  const float um = 0.5f * (ul + uh);
  if (h > 0.0f && !(um * um > 0.25f * grav * h)) return qa * (qa > 0.0f ? ul : uh);
  return fast_centre_momentum_flux(qa, ql, ul, qh, uh, h, grav, depths);
}

// The largest stable step of the momentum advection along a direction with a current w
// over a depth of long-wave speed c on cells of size dx, for the flux above: the
// centred flux's c dx / (2 (|w| + c)^2) below half the critical speed, the upstream
// flux's dx min(|w| + 2c, 4c) / (2 (|w| + c)^2) from it on, in between by the share of
// the upstream discharge (a Fourier analysis of the step, the level update behind it).
inline double advection_step_limit(double w, double c, double dx) {
  const double a = std::fabs(w) + c;
  const double centred = c * dx / (2.0 * a * a);
  const double fr = c > 0.0 ? std::fabs(w) / c : 1.0;
  const double s = std::clamp(2.0 * fr - 1.0, 0.0, 1.0);
  if (s <= 0.0) return centred;
  const double upstream = dx * std::min(std::fabs(w) + 2.0 * c, 4.0 * c) / (2.0 * a * a);
  return (1.0 - s) * centred + s * upstream;
}

// The wave mass-flux velocity of the cells, which the bottom friction of a run with
// waves and the wave mass flux takes the current relative to, as the implicit step
// does: the unit discharge q of a face carries the wave mass flux h us_f, and the drag
// cf uf (q/h - us_f) acts on the rest, the return current under the waves. us_f is the
// mean of the face's cells, weighted as their friction. Null without the mass flux.
struct MassFluxVelocity {
  const Array1<float>* us = nullptr;
  const Array1<float>* vs = nullptr;
  explicit operator bool() const { return us != nullptr; }
};

inline MassFluxVelocity mass_flux_velocity(const Model& m) {
  const FLOW_DEF& f = m.flow;
  MassFluxVelocity v;
  if (m.tav.noptset < RUNMODE_FLOW_WAVE_INLINE || !f.WAVE_MASS_FLUX_ON) return v;
  if (f.US.size() < m.geo.NCELLSD || f.VS.size() < m.geo.NCELLSD) return v;
  v.us = &f.US;
  v.vs = &f.VS;
  return v;
}
