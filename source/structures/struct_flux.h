// Discharge laws of the structures, with the derivatives of each discharge by the
// water levels on its two sides (the pressure correction takes them implicitly).
//
// Discharges are positive from the bay side to the sea side. Tide gates and weirs give
// a discharge per unit width of their cell (m2/s) and derivatives by the upstream
// (higher) and downstream level; a culvert gives its whole discharge (m3/s) and the
// derivatives by the levels of its bay-end and sea-end cells. Every derivative is the
// exact one of its law. The square root of a head below STRUCT_DH_FLOOR is taken on a
// cubic of the head that leaves 0 with the root's slope at the floor and joins the root
// there in value and slope: at equal levels the derivative of sqrt(dh) has no bound,
// and such a diagonal would pin the neighbours' corrections, while a bounded derivative
// under the steeper root lets the levels overshoot each other as they meet (the
// culvert's further exceptions are listed at CULVERT_DISCHARGE).
// Pure functions in single precision.
#pragma once

#include "model/struct_def.h"

// Head below which the square-root laws run on their cubic (m).
inline constexpr float STRUCT_DH_FLOOR = 1e-3f;

// A gate or weir cell's discharge per unit width and its derivatives by the upstream
// and downstream level (Q carries the sign of the flow, as do the derivatives).
struct LineDischarge {
  float q = 0.0f, dq_up = 0.0f, dq_down = 0.0f;
};

// Gate as an orifice under its opening: with eu, ed the upstream and downstream levels
// (the bay side counts as upstream on equal levels), h = max(0, eu - zb) the upstream
// depth over the cell bed zb,
//   Q = s Cg Clat min(h, Ho) r2 sqrt(2 g (eu - ed)),  r2 = min(1, h / (eu - zgate)),
// s = +1 from bay to sea (coefficient cg_bay), -1 the other way (cg_sea). Zero when the
// opening height is not above 0 or the upstream depth is 0.
LineDischarge TIDEGATE_DISCHARGE(float eta_bay, float eta_sea, float zb, float zgate, float ho, float cg_bay,
                                 float cg_sea, float clat, float g);
// Weir over its crest (the cell bed zb): with h = max(0, eu - zb) the head over the crest,
//   Q = s (1 - exp(-8.5 dh / h)) Cw Clat sqrt(g) h^1.5,  dh = eu - ed;
// free overflow (dh much larger than h) tends to Cw Clat sqrt(g) h^1.5.
LineDischarge WEIR_DISCHARGE(float eta_bay, float eta_sea, float zb, float cw_bay, float cw_sea, float clat, float g);

// Regime of a culvert discharge.
enum class CulvertRegime { NONE, FULL, INLET, TRANSITION, OUTLET_TRANSITION, PART_FRICTION, PART_CRITICAL };

// A culvert's new (unrelaxed) discharge, its derivatives by the bay-end and sea-end
// levels, the mean barrel velocity and the regime that gave them. `carries` is false
// when the culvert cannot pass water (upstream level not above the higher invert plus
// the minimum depth, or a flap gate against flow from the sea end): then everything is 0.
struct CulvertDischarge {
  float q = 0.0f, dq_bay = 0.0f, dq_sea = 0.0f, uv = 0.0f;
  bool carries = true;
  CulvertRegime regime = CulvertRegime::NONE;
};
// Culvert k of the block at the bay-end level eb and the sea-end level es:
//   full barrel (outlet soffit under water): Q = A sqrt(2 g (eu - ed) / K),
//     K = Ken + Kex + f L / (4 R), joined over the first 0.5 D of tailwater above the
//     soffit to the discharge of the free outlet with its tailwater at the soffit
//     (OUTLET_TRANSITION), so that Q does not jump as the outlet goes under;
//   inlet submerged (upstream above max(zu + 1.5 D, zd + D)): Q = A sqrt(2 g (eu - zd - D) / K),
//     K = Ken + 1 + f L / (4 R), joined to the part-full discharge of that level over a
//     span of headwater (TRANSITION) so that Q neither jumps nor falls as the level rises;
//   part full at depth y = max(0.6666 (eu - zu), ed - zd), at most 0.94 D in a circle and
//     D in a box: the smaller of the friction discharge
//     A sqrt(2 g (eu - max(ed, zd)) / (Ken + Kex + 2 g L n^2 / R^1.3333)) (the head to
//     the tailwater, or to the outlet invert above it) and the critical discharge
//     A sqrt(g A / T).
// The derivatives are those of the discharge, except that a critical discharge whose
// depth is the tailwater's takes its derivative by the depth on the upstream side, and
// no derivative by the upstream level is negative nor one by the downstream level
// positive (each would weaken the diagonal of its cell in the pressure correction).
CulvertDischarge CULVERT_DISCHARGE(const STRUCT_DEF& s, int k, float eb, float es, float g, float hmin);
