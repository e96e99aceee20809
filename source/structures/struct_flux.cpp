// Discharges through the structures from the current water levels: the laws of the
// gates, weirs and culverts, and STRUCT_FLUX, which evaluates them at every refresh of
// the boundary face fluxes.
#include "structures/struct_flux.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "structures/structures.h"

namespace {

constexpr float EPS = 1e-15f;
constexpr float PI_SP = 3.1415927f;
constexpr float CRIT_DEPTH = 0.6666f;   // critical depth over the upstream head
constexpr float MANNING_EXP = 1.3333f;  // exponent of the hydraulic radius in the Manning loss
constexpr float SUBMERGENCE = 8.5f;     // weir submergence constant
// Largest part-full depth of a circular barrel over its diameter: the depth of the
// largest discharge of the section.
constexpr float CIRCLE_DEPTH_LIMIT = 0.94f;
// Width of the headwater span over which a submerging inlet joins the submerged law,
// in barrel heights.
constexpr float TRANSITION_HEADS = 0.5f;

// The root sqrt(dh) of a square-root law and its derivative. Below the floor head the
// root runs on a cubic that leaves 0 with the slope the root has at the floor and joins
// the root there in value and slope: the discharge keeps a bounded derivative as the
// two levels meet, so the linearised continuity follows it while they cross. (With the
// root itself the slope has no bound at a vanishing head: the correction overshoots,
// and a structure between two basins settling to one level drives their levels across
// each other until the time step is halved to its end.)
struct Root {
  float r, dr;
};
inline Root head_root(float dh) {
  if (dh >= STRUCT_DH_FLOOR) {
    const float r = std::sqrt(dh);
    return {r, 0.5f / r};
  }
  const float sf = std::sqrt(STRUCT_DH_FLOOR), x = std::max(dh, 0.0f) / STRUCT_DH_FLOOR;
  return {sf * x * (0.5f + x * (1.5f - x)), (0.5f + x * (3.0f - 3.0f * x)) / sf};
}

// Upstream and downstream of two side levels: the bay side is upstream on equal levels.
struct Sides {
  float eu, ed, s;
  int column;
};
inline Sides sides(float eta_bay, float eta_sea) {
  if (eta_bay >= eta_sea) return {eta_bay, eta_sea, 1.0f, 1};
  return {eta_sea, eta_bay, -1.0f, 2};
}

// Section of a part-full barrel at flow depth y: area, wetted perimeter, top width and
// the depth derivatives of top width and perimeter.
struct Section {
  float a, pw, t, dt, dpw;
};
Section part_full(int type, float r0, float w, float y) {
  if (type == 1) {
    const float delta = std::fabs(y - r0);
    const float b = std::sqrt(std::max(r0 * r0 - delta * delta, 0.0f));
    const float ac = std::acos(std::min(delta / r0, 1.0f));
    const float alpha = y <= r0 ? ac : PI_SP - ac;
    return {alpha * r0 * r0 - (r0 - y) * b, 2.0f * alpha * r0, 2.0f * b + EPS, 2.0f * (r0 - y) / (b + EPS),
            2.0f * r0 / (b + EPS)};
  }
  return {y * w, w + 2.0f * y, w, 0.0f, 2.0f};
}

}  // namespace

LineDischarge TIDEGATE_DISCHARGE(float eta_bay, float eta_sea, float zb, float zgate, float ho, float cg_bay,
                                 float cg_sea, float clat, float g) {
  const Sides d = sides(eta_bay, eta_sea);
  const float h = std::max(0.0f, d.eu - zb);
  if (!(ho > 0.0f) || h <= 0.0f) return {};
  const float dh = d.eu - d.ed;
  // Wetted part of the opening and the share of the water column above the gate bottom
  // that stands over the bed, with their derivatives by the upstream level.
  const float open = std::min(h, ho);
  const float dopen = h < ho ? 1.0f : 0.0f;
  const float column = std::max(EPS, d.eu - zgate);
  float r2 = 1.0f, dr2 = 0.0f;
  if (h < column) {
    r2 = h / column;
    dr2 = (column - h) / (column * column);
  }
  const float cg = d.column == 1 ? cg_bay : cg_sea;
  const float kc = cg * std::sqrt(2.0f * g) * clat;
  const Root r = head_root(dh);
  LineDischarge out;
  out.q = d.s * kc * open * r2 * r.r;
  out.dq_up = d.s * kc * ((dopen * r2 + open * dr2) * r.r + open * r2 * r.dr);
  out.dq_down = -d.s * kc * open * r2 * r.dr;
  return out;
}

LineDischarge WEIR_DISCHARGE(float eta_bay, float eta_sea, float zb, float cw_bay, float cw_sea, float clat,
                             float g) {
  const Sides d = sides(eta_bay, eta_sea);
  const float h = std::max(0.0f, d.eu - zb);
  const float dh = d.eu - d.ed;
  const float dd = h + EPS;
  const float e = std::exp(-SUBMERGENCE * dh / dd);
  const float f = 1.0f - e;  // submergence factor: 0 at equal levels, 1 in free overflow
  const float cw = d.column == 1 ? cw_bay : cw_sea;
  const float k = cw * std::sqrt(g) * clat * std::sqrt(h);
  LineDischarge out;
  out.q = d.s * f * h * k;
  out.dq_down = -d.s * (SUBMERGENCE * e / dd) * h * k;
  // Both h and dd move with the upstream level.
  const float dup_h = h > 0.0f ? 1.5f * f * k : 0.0f;
  out.dq_up = d.s * ((SUBMERGENCE * e * (dd - dh) / (dd * dd)) * h * k + dup_h);
  return out;
}

namespace {

// A culvert's discharge magnitude in the direction of flow, with its derivatives by the
// upstream and downstream levels and the flow area of its velocity.
struct Barrel {
  float q = 0.0f, dup = 0.0f, ddown = 0.0f, area = 0.0f;
  CulvertRegime regime = CulvertRegime::NONE;
};

// The culvert's geometry and losses for one direction of flow.
struct CulvertFlow {
  int type;
  float r0, W, D, L, f, n, ken, kex, zu, zd, g;
};

// Full-barrel area and its loss coefficient with the exit loss kex.
float full_area(const CulvertFlow& c) { return c.type == 1 ? PI_SP * c.r0 * c.r0 : c.D * c.W; }
float full_conveyance(const CulvertFlow& c, float kex) {
  const float area = full_area(c);
  const float R = c.type == 1 ? 0.5f * c.r0 : 0.5f * area / (c.D + c.W);
  const float K = c.ken + kex + c.f * 0.25f * c.L / R;
  return area * std::sqrt(2.0f * c.g / K);
}

// Part full: flow depth from the critical depth of the upstream head or the tailwater,
// whichever is higher, at most the depth of the largest discharge of the section (0.94 D
// for a circle, the height of a box: a circle's top width closes as the depth nears the
// diameter, and its critical discharge A sqrt(g A / T) would grow without bound). The
// smaller of the friction discharge (tailwater above the outlet invert) and the
// critical discharge.
Barrel part_full_flow(const CulvertFlow& c, float eu, float ed) {
  Barrel out;
  const float yup = CRIT_DEPTH * (eu - c.zu), ydown = ed - c.zd;
  const float ymax = c.type == 1 ? CIRCLE_DEPTH_LIMIT * c.D : c.D;
  const bool from_up = yup >= ydown;
  float y = from_up ? yup : ydown, dy_up = from_up ? CRIT_DEPTH : 0.0f, dy_down = from_up ? 0.0f : 1.0f;
  if (y > ymax) y = ymax, dy_up = 0.0f, dy_down = 0.0f;
  const Section x = part_full(c.type, c.r0, c.W, y);
  out.area = x.a;
  const float qc = x.a * std::sqrt(c.g * x.a / x.t);
  const float dqc = 0.5f * std::sqrt(c.g * x.a / (x.t * x.t * x.t)) * (3.0f * x.t * x.t - x.a * x.dt);
  const float pw = x.pw + EPS;
  const float R = x.a / pw;
  const float fr = 2.0f * c.g * c.L * c.n * c.n;
  const float K = c.ken + c.kex + fr / std::pow(R, MANNING_EXP);
  const float C = x.a * std::sqrt(2.0f * c.g / K);
  // The head of the friction discharge: to the tailwater, or to the outlet invert where
  // the tailwater stands below it (the water leaves the barrel at its invert), so that
  // the discharge does not jump as the tailwater passes the invert.
  const bool free_outfall = ydown <= 0.0f;
  const float dh = free_outfall ? eu - c.zd : eu - ed;
  const Root r = head_root(dh);
  const float qf = C * r.r;
  if (qc >= qf) {
    // Friction controls; the section itself moves with the depth.
    const float dR = (x.t * pw - x.a * x.dpw) / (pw * pw);
    const float dK = -MANNING_EXP * fr * std::pow(R, -MANNING_EXP - 1.0f) * dR;
    const float dC = x.t * std::sqrt(2.0f * c.g / K) - 0.5f * x.a * std::sqrt(2.0f * c.g) * dK / (K * std::sqrt(K));
    out.q = qf;
    out.dup = dC * dy_up * r.r + C * r.dr;
    out.ddown = dC * dy_down * r.r - (free_outfall ? 0.0f : C * r.dr);
    out.regime = CulvertRegime::PART_FRICTION;
  } else {
    // Critical flow at the outlet. A depth set by the tailwater keeps the derivative of
    // the critical discharge by the depth on the upstream side: a discharge that grew
    // with the downstream level would take from the diagonal of the downstream cell.
    out.q = qc;
    out.dup = from_up ? dqc * dy_up : dqc * dy_down;
    out.ddown = 0.0f;
    out.regime = CulvertRegime::PART_CRITICAL;
  }
  return out;
}

// Inlet under water, outlet free: the head is measured to the outlet soffit and the
// exit loss is that of a free outlet (1).
Barrel inlet_flow(const CulvertFlow& c, float eu) {
  Barrel out;
  const float C = full_conveyance(c, 1.0f);
  const float head = eu - c.zd - c.D;
  const Root r = head_root(head);
  out.q = C * r.r;
  out.dup = C * r.dr;
  out.area = full_area(c);
  out.regime = CulvertRegime::INLET;
  return out;
}

// Between a free and a submerged inlet. The inlet counts as submerged from the upstream
// level e1 = max(zu + 1.5 D, zd + D) (above 1.5 D over its invert, and the outlet soffit
// below the water); there the part-full discharge P1 and the submerged one C sqrt(h1),
// h1 = e1 - zd - D, generally differ. Over the heads h1 .. h2 the discharge runs
// linearly from P1 to C sqrt(h2), h2 = max(h1, (P1 / C)^2) + 0.5 D, the head from
// which the submerged law passes more than P1: continuous and never falling as the
// headwater rises, and the submerged law itself above h2.
Barrel submerging_inlet(const CulvertFlow& c, float eu, float ed, float e1) {
  const float C = full_conveyance(c, 1.0f);
  const float h1 = e1 - c.zd - c.D, head = eu - c.zd - c.D;
  const Barrel p1 = part_full_flow(c, e1, ed);
  const float hq = (p1.q / C) * (p1.q / C);
  const bool by_q = hq > h1;
  const float h2 = (by_q ? hq : h1) + TRANSITION_HEADS * c.D;
  if (head >= h2) return inlet_flow(c, eu);
  Barrel out;
  const float q2 = C * std::sqrt(h2);
  const float span = h2 - h1, t = (head - h1) / span;
  out.q = p1.q + (q2 - p1.q) * t;
  out.dup = (q2 - p1.q) / span;
  // The tailwater moves P1 and, through it, the end of the span.
  float dq_dp1 = 1.0f - t;
  if (by_q) {
    const float dh2 = 2.0f * p1.q / (C * C);
    const float dq2 = C * 0.5f / std::sqrt(h2) * dh2;
    dq_dp1 += t * dq2 - (q2 - p1.q) * t / span * dh2;
  }
  out.ddown = dq_dp1 * p1.ddown;
  out.area = (1.0f - t) * p1.area + t * full_area(c);
  out.regime = CulvertRegime::TRANSITION;
  return out;
}

// Outlet soffit under water: the head is the difference of the two levels.
Barrel full_flow(const CulvertFlow& c, float eu, float ed) {
  Barrel out;
  const float C = full_conveyance(c, c.kex);
  const Root r = head_root(eu - ed);
  out.q = C * r.r;
  out.dup = C * r.dr;
  out.ddown = -out.dup;
  out.area = full_area(c);
  out.regime = CulvertRegime::FULL;
  return out;
}

// The outlet going under: the tailwater ed between the outlet soffit es = zd + D and
// es + 0.5 D. The discharge of the free outlet with the tailwater at the soffit, L(eu)
// (submerged, submerging or part-full inlet), and the full-barrel one there, F(eu, es),
// generally differ (the exit loss of a free outlet is 1, that of a drowned one Kex, and
// the part-full barrel has Manning's friction). Over the span the full-barrel discharge
// is scaled by a factor running linearly from L / F at the soffit to 1 at the top:
//   Q = F(eu, ed) ((1 - t) L(eu) / F(eu, es) + t),  t = (ed - es) / (0.5 D),
// continuous with both regimes and, like F, nothing at equal levels.
Barrel drowning_outlet(const CulvertFlow& c, float eu, float ed, float e1) {
  const Barrel full = full_flow(c, eu, ed);
  const float es = c.zd + c.D, span = TRANSITION_HEADS * c.D;
  const float t = (ed - es) / span;
  if (t >= 1.0f) return full;
  const Barrel low = eu > e1 ? submerging_inlet(c, eu, es, e1) : part_full_flow(c, eu, es);
  const Barrel at = full_flow(c, eu, es);
  const float ratio = low.q / at.q;
  const float dratio = (low.dup * at.q - low.q * at.dup) / (at.q * at.q);
  const float phi = (1.0f - t) * ratio + t;
  Barrel out;
  out.q = full.q * phi;
  out.dup = full.dup * phi + full.q * (1.0f - t) * dratio;
  out.ddown = full.ddown * phi + full.q * (1.0f - ratio) / span;
  out.area = (1.0f - t) * low.area + t * full.area;
  out.regime = CulvertRegime::OUTLET_TRANSITION;
  return out;
}

}  // namespace

CulvertDischarge CULVERT_DISCHARGE(const STRUCT_DEF& s, int k, float eb, float es, float g, float hmin) {
  CulvertDischarge out;
  const float zb = s.CULVERTELEVBAY(k), zs = s.CULVERTELEVSEA(k);
  CulvertFlow c{s.ICULVERTTYPE(k), s.CULVERTRAD(k),  s.CULVERTWIDTH(k), s.CULVERTHEIGHT(k),
                s.CULVERTLENGTH(k), s.CULVERTFRICT(k), s.CULVERTMANN(k), 0.0f, 0.0f, 0.0f, 0.0f, g};
  float eu, ed, sg;
  if (eb > es + EPS) {
    eu = eb, ed = es, c.zu = zb, c.zd = zs, sg = 1.0f;
    c.ken = s.CVHEADLOSSBAYENTR(k), c.kex = s.CVHEADLOSSSEAEXIT(k);
  } else if (es > eb + EPS) {
    if (s.ICULVERTFLAP(k) == 1) {
      out.carries = false;
      return out;
    }
    eu = es, ed = eb, c.zu = zs, c.zd = zb, sg = -1.0f;
    c.ken = s.CVHEADLOSSSEAENTR(k), c.kex = s.CVHEADLOSSBAYEXIT(k);
  } else {
    return out;  // equal levels: no flow
  }
  if (!(eu > std::max(zb, zs) + hmin)) {
    out.carries = false;
    return out;
  }

  Barrel b;
  const float e1 = std::max(c.zu + 1.5f * c.D, c.zd + c.D);
  if (ed > c.zd + c.D) {
    b = drowning_outlet(c, eu, ed, e1);
  } else if (eu > e1) {
    b = submerging_inlet(c, eu, ed, e1);
  } else {
    b = part_full_flow(c, eu, ed);
  }
  // A discharge that grows with its downstream level, or falls with its upstream one,
  // would weaken the diagonal of the pressure correction.
  b.dup = std::max(b.dup, 0.0f);
  b.ddown = std::min(b.ddown, 0.0f);
  out.regime = b.regime;
  out.q = sg * b.q;
  // Bay and sea ends: upstream and downstream, or the other way round.
  if (sg > 0.0f) {
    out.dq_bay = b.dup;
    out.dq_sea = b.ddown;
  } else {
    out.dq_bay = -b.ddown;
    out.dq_sea = -b.dup;
  }
  out.uv = out.q / (b.area + EPS);
  return out;
}

// ---- The passes of STRUCT_FLUX ---------------------------------------------------------

namespace {

// Mean levels of the bay-side and sea-side neighbours of cell c, and whether all of
// them are wet; false when either side has no face.
bool side_levels(const Model& m, int c, int bay, int sea, float& eta_bay, float& eta_sea, float& wet) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  float sb = 0.0f, ss = 0.0f;
  int nb_bay = 0, nb_sea = 0;
  wet = 1.0f;
  for (int k = 1; k <= g.NCFACE(c); ++k) {
    const int nb = g.CELL2CELL(k, c), d = g.IDIRFACE(k, c);
    if (d == bay) {
      sb += f.P(nb) / f.GRAV;
      ++nb_bay;
      if (f.IWET(nb) == 0) wet = 0.0f;
    }
    if (d == sea) {
      ss += f.P(nb) / f.GRAV;
      ++nb_sea;
      if (f.IWET(nb) == 0) wet = 0.0f;
    }
  }
  if (nb_bay == 0 || nb_sea == 0) return false;
  eta_bay = sb / static_cast<float>(nb_bay);
  eta_sea = ss / static_cast<float>(nb_sea);
  return true;
}

void gate_pass(Model& m) {
  STRUCT_DEF& s = m.strc;
  for (int i = 1; i <= s.NUMTIDEGATE; ++i) {
    if (s.METHTIDEGATE(i) != 1) continue;
    for (int j = s.NTIDEGATE(i - 1) + 1; j <= s.NTIDEGATE(i); ++j) {
      if (s.OPENTIDEGATE(j) != 1) {
        s.QTIDEGATE(j) = s.DQTGDZUP(j) = s.DQTGDZDOWN(j) = 0.0f;
        continue;
      }
      const int c = s.IDTIDEGATE(j);
      float eb = 0.0f, es = 0.0f, w = 0.0f;
      if (!side_levels(m, c, s.ORIENTTGBAY(i), s.ORIENTTGSEA(i), eb, es, w)) continue;
      const LineDischarge d = TIDEGATE_DISCHARGE(eb, es, m.geo.ZB(c), s.ELEVTIDEGATE(i), s.OPENHGTTIDEGATE(i),
                                                 s.COEFTIDEGATE(i, 1), s.COEFTIDEGATE(i, 2), s.COEFTGLATERAL(j),
                                                 m.flow.GRAV);
      s.QTIDEGATE(j) = d.q * w;
      s.DQTGDZUP(j) = d.dq_up * w;
      s.DQTGDZDOWN(j) = d.dq_down * w;
    }
  }
}

void weir_pass(Model& m) {
  STRUCT_DEF& s = m.strc;
  for (int i = 1; i <= s.NUMWEIR; ++i) {
    if (s.METHWEIR(i) != 1) continue;
    for (int j = s.NWEIR(i - 1) + 1; j <= s.NWEIR(i); ++j) {
      const int c = s.IDWEIR(j);
      float eb = 0.0f, es = 0.0f, w = 0.0f;
      if (!side_levels(m, c, s.ORIENTWEIRBAY(i), s.ORIENTWEIRSEA(i), eb, es, w)) continue;
      const LineDischarge d =
          WEIR_DISCHARGE(eb, es, m.geo.ZB(c), s.COEFWEIR(i, 1), s.COEFWEIR(i, 2), s.COEFWEIRLATERAL(j), m.flow.GRAV);
      s.QWEIR(j) = d.q * w;
      s.DQWEIRDZUP(j) = d.dq_up * w;
      s.DQWEIRDZDOWN(j) = d.dq_down * w;
    }
  }
}

void culvert_pass(Model& m) {
  STRUCT_DEF& s = m.strc;
  const FLOW_DEF& f = m.flow;
  for (int k = 1; k <= s.NUMCULVERT; ++k) {
    const int cb = s.IDCULVERT(k, 1), cs = s.IDCULVERT(k, 2);
    const float q0 = s.QCULVERT(k);
    const CulvertDischarge d = CULVERT_DISCHARGE(s, k, f.P(cb) / f.GRAV, f.P(cs) / f.GRAV, f.GRAV, f.HMIN);
    if (!d.carries) {
      s.QCULVERT(k) = s.DQCVDZUP(k) = s.DQCVDZDOWN(k) = s.UVCULVERT(k) = 0.0f;
      continue;
    }
    // Half way from the last discharge to the new one, through wet ends only.
    const float w = static_cast<float>(f.IWET(cb) * f.IWET(cs));
    s.QCULVERT(k) = 0.5f * (d.q + q0) * w;
    s.DQCVDZUP(k) = d.dq_bay * w;
    s.DQCVDZDOWN(k) = d.dq_sea * w;
    s.UVCULVERT(k) = d.uv;
  }
}

}  // namespace

void STRUCT_FLUX(Model& m) {
  STRUCT_MOVED(m);
  gate_pass(m);
  weir_pass(m);
  culvert_pass(m);
}
