// Velocity boundary terms of the momentum equations of flux and water-level strings.
#include "boundaries/bnd_vel.h"

#include <cmath>

#include "boundaries/bnd_force.h"
#include "derivatives/der_lib.h"
#include "model/model.h"
#include "schemes/comp_lib.h"

namespace {

constexpr float AXIS_NORMAL = 0.9999f;  // |normal component| above this: the face lies across that axis
constexpr float DAMPING_MIN = 1.0e-6f;  // a boundary velocity damping below this is not set

// One boundary entry: cell, face, ghost.
struct Entry {
  int c, k, g;
};

Entry entry(const Model& m, const Array1<int>& cells, const Array1<int>& faces, int i) {
  const int c = cells(i), k = faces(i);
  return {c, k, m.geo.CELL2CELL(k, c)};
}

// Upwind coefficient of the boundary face from the face data.
float face_coef(const Model& m, const Entry& e) {
  const FLOW_DEF& f = m.flow;
  const float D = f.VISK(e.k, e.c) * f.HK(e.k, e.c) * m.geo.DSXY(e.k, e.c);
  return UPWINDCOEF(D, f.FLUX(e.k, e.c));
}

// Depth ratio of the cell to its ghost; 1 where the ghost has no positive depth.
float depth_ratio(const Model& m, const Entry& e) {
  const float hg = m.flow.H(e.g);
  return hg > 0.0f ? m.flow.H(e.c) / hg : 1.0f;
}

// Velocity of the face flux through its wetted area; 0 on a face of no depth or length.
float face_velocity(const Model& m, const Entry& e) {
  const float area = m.flow.HK(e.k, e.c) * m.geo.DS(e.k, e.c);
  return area > 0.0f ? m.flow.FLUX(e.k, e.c) / area : 0.0f;
}

// The face becomes a known ghost value: coefficient into the diagonal, face out.
void close_face(Model& m, const Entry& e, float A) {
  m.flow.SP(e.c) -= A;
  m.flow.ACOEF(e.k, e.c) = 0.0f;
}

// The rule of BND_VEL_OPENWSE for one entry; the normal component of an axis-aligned
// face is given by `normal` (the face-flux velocity unless the caller has another).
void openwse_entry(Model& m, const Entry& e, float A, bool mesh_rule, float (*normal)(Model&, const Entry&)) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const float wet = static_cast<float>(f.IWET(e.c));
  const float fnx = g.FNX(e.k, e.c), fny = g.FNY(e.k, e.c);
  if (!mesh_rule && std::fabs(fny) > AXIS_NORMAL) {
    f.U(e.g) = wet * f.U(e.c) * depth_ratio(m, e);
    f.V(e.g) = normal(m, e);
    f.SV(e.c) += f.V(e.g) * A;
  } else if (!mesh_rule && std::fabs(fnx) > AXIS_NORMAL) {
    f.U(e.g) = normal(m, e);
    f.V(e.g) = wet * f.V(e.c) * depth_ratio(m, e);
    f.SU(e.c) += f.U(e.g) * A;
  } else {
    const float un = face_velocity(m, e);
    f.U(e.g) = fnx * un;
    f.V(e.g) = fny * un;
    f.SU(e.c) += f.U(e.g) * A;
    f.SV(e.c) += f.V(e.g) * A;
  }
  close_face(m, e, A);
}

// Normal ghost component from the face flux (north/south faces give V, east/west U).
float flux_normal(Model& m, const Entry& e) {
  const GEO_DEF& g = m.geo;
  const float fn = std::fabs(g.FNY(e.k, e.c)) > AXIS_NORMAL ? g.FNY(e.k, e.c) : g.FNX(e.k, e.c);
  return fn * face_velocity(m, e);
}

// Normal ghost component of a damped single water-level face: the face flux at outflow,
// the cell's steady momentum balance at inflow or without flux.
float damped_normal(Model& m, const Entry& e) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const float damp = m.bnd.BNDVELDAMP;
  if (damp < DAMPING_MIN || f.FLUX(e.k, e.c) > 0.0f) return flux_normal(m, e);
  const int c = e.c;
  const float den = m.fric.CFRICT(c) * f.UV(c) + damp;
  const GRAD_OPERATOR& op = m.der.GRADOP_WET;
  if (std::fabs(g.FNY(e.k, c)) > AXIS_NORMAL) {
    const float Y = DX2D(op, c, f.DVX);
    const float F = FORCEY(m, c);
    return (F + (-f.FC(c) * f.U(c) - f.DPY(c) - f.VIS(c) * Y) * f.H(c)) / den + f.VS(c);
  }
  const float X = DY2D(op, c, f.DUX);
  const float F = FORCEX(m, c);
  return (F + (f.FC(c) * f.V(c) - f.DPX(c) - X * f.VIS(c)) * f.H(c)) / den + f.US(c);
}

}  // namespace

void BND_VEL_FLUX(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES) {
  FLOW_DEF& f = m.flow;
  for (int i = 1; i <= n; ++i) {
    const Entry e = entry(m, ICELLS, KFACES, i);
    const float A = face_coef(m, e);
    f.SU(e.c) += f.U(e.g) * A;
    f.SV(e.c) += f.V(e.g) * A;
    close_face(m, e, A);
  }
}

void BND_VEL_OPENWSE(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES) {
  for (int i = 1; i <= n; ++i) {
    const Entry e = entry(m, ICELLS, KFACES, i);
    openwse_entry(m, e, face_coef(m, e), false, flux_normal);
  }
}

void BND_VEL_OPENWSEVEL(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES,
                        const Array1<float>& UBND, const Array1<float>& VBND) {
  FLOW_DEF& f = m.flow;
  for (int i = 1; i <= n; ++i) {
    const Entry e = entry(m, ICELLS, KFACES, i);
    const float wet = static_cast<float>(f.IWET(e.c));
    if (f.FLUX(e.k, e.c) < 0.0f) {
      const float A = face_coef(m, e);
      f.U(e.g) = wet * UBND(i);
      f.V(e.g) = wet * VBND(i);
      f.SU(e.c) += f.U(e.g) * A;
      f.SV(e.c) += f.V(e.g) * A;
      f.SP(e.c) -= A;
    } else {
      const float r = depth_ratio(m, e);
      f.U(e.g) = wet * f.U(e.c) * r;
      f.V(e.g) = wet * f.V(e.c) * r;
    }
    f.ACOEF(e.k, e.c) = 0.0f;
  }
}

void BND_VEL_OPENWSE_TEST(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES) {
  const bool mesh = m.geo.NCELLSPOLY > 0;
  for (int i = 1; i <= n; ++i) {
    const Entry e = entry(m, ICELLS, KFACES, i);
    openwse_entry(m, e, face_coef(m, e), mesh, damped_normal);
  }
}
