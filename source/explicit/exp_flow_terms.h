// Terms of the explicit momentum step shared by the Cartesian and the telescoping
// faces: the pressure head of the atmospheric forcing, the pressure bracket of the
// slope term and the wave mass-flux velocity the bottom friction acts against.
#pragma once

#include "model/model.h"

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
