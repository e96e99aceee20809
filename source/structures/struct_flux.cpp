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

// d sqrt(dh) / d dh, taken at a head of at least the floor.
inline float half_inv_sqrt(float dh) { return 0.5f / std::sqrt(std::max(dh, STRUCT_DH_FLOOR)); }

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
  const float r = std::sqrt(dh);
  LineDischarge out;
  out.q = d.s * kc * open * r2 * r;
  out.dq_up = d.s * kc * ((dopen * r2 + open * dr2) * r + open * r2 * half_inv_sqrt(dh));
  out.dq_down = -d.s * kc * open * r2 * half_inv_sqrt(dh);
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

CulvertDischarge CULVERT_DISCHARGE(const STRUCT_DEF& s, int k, float eb, float es, float g, float hmin) {
  CulvertDischarge out;
  const float zb = s.CULVERTELEVBAY(k), zs = s.CULVERTELEVSEA(k);
  const float D = s.CULVERTHEIGHT(k), L = s.CULVERTLENGTH(k);
  float eu, ed, zu, zd, sg, ken, kex;
  if (eb > es + EPS) {
    eu = eb, ed = es, zu = zb, zd = zs, sg = 1.0f;
    ken = s.CVHEADLOSSBAYENTR(k), kex = s.CVHEADLOSSSEAEXIT(k);
  } else if (es > eb + EPS) {
    if (s.ICULVERTFLAP(k) == 1) {
      out.carries = false;
      return out;
    }
    eu = es, ed = eb, zu = zs, zd = zb, sg = -1.0f;
    ken = s.CVHEADLOSSSEAENTR(k), kex = s.CVHEADLOSSBAYEXIT(k);
  } else {
    return out;  // equal levels: no flow
  }
  if (!(eu > std::max(zb, zs) + hmin)) {
    out.carries = false;
    return out;
  }

  const int type = s.ICULVERTTYPE(k);
  const float r0 = s.CULVERTRAD(k), W = s.CULVERTWIDTH(k);
  const float dh = eu - ed;
  // Derivatives of the discharge magnitude by the upstream and downstream levels.
  float q = 0.0f, dup = 0.0f, ddown = 0.0f, area = 0.0f;
  const bool full = ed > zd + D;
  const bool inlet = !full && eu > zu + 1.5f * D && eu - zd - D > 0.0f;
  if (full || inlet) {
    area = type == 1 ? PI_SP * r0 * r0 : D * W;
    const float R = type == 1 ? 0.5f * r0 : 0.5f * area / (D + W);
    const float K = ken + (full ? kex : 1.0f) + s.CULVERTFRICT(k) * 0.25f * L / R;
    const float C = area * std::sqrt(2.0f * g / K);
    if (full) {
      // Outlet soffit under water: the head is the difference of the two levels.
      q = C * std::sqrt(dh);
      dup = C * half_inv_sqrt(dh);
      ddown = -dup;
      out.regime = CulvertRegime::FULL;
    } else {
      // Inlet under water, outlet free: the head is measured to the outlet soffit.
      const float head = eu - zd - D;
      q = C * std::sqrt(head);
      dup = C * half_inv_sqrt(head);
      out.regime = CulvertRegime::INLET;
    }
  } else {
    // Part full: flow depth from the critical depth of the upstream head or the
    // tailwater, whichever is higher, within the barrel.
    const float yup = CRIT_DEPTH * (eu - zu), ydown = ed - zd;
    const float ymax = type == 1 ? std::min(D, 2.0f * r0) : D;
    float y = std::max(yup, ydown), dy_up = yup >= ydown ? CRIT_DEPTH : 0.0f, dy_down = yup >= ydown ? 0.0f : 1.0f;
    if (y > ymax) y = ymax, dy_up = 0.0f, dy_down = 0.0f;
    const Section x = part_full(type, r0, W, y);
    area = x.a;
    const float qc = x.a * std::sqrt(g * x.a / x.t);
    const float dqc = 0.5f * std::sqrt(g * x.a / (x.t * x.t * x.t)) * (3.0f * x.t * x.t - x.a * x.dt);
    const float pw = x.pw + EPS;
    const float R = x.a / pw;
    const float n = s.CULVERTMANN(k);
    const float fr = 2.0f * g * L * n * n;
    const float K = ken + kex + fr / std::pow(R, MANNING_EXP);
    const float C = x.a * std::sqrt(2.0f * g / K);
    const float r = std::sqrt(dh);
    const float qf = C * r;
    if (ydown > 0.0f && qc >= qf) {
      // Friction controls; the section itself moves with the depth.
      const float dR = (x.t * pw - x.a * x.dpw) / (pw * pw);
      const float dK = -MANNING_EXP * fr * std::pow(R, -MANNING_EXP - 1.0f) * dR;
      const float dC = x.t * std::sqrt(2.0f * g / K) - 0.5f * x.a * std::sqrt(2.0f * g) * dK / (K * std::sqrt(K));
      q = qf;
      dup = dC * dy_up * r + C * half_inv_sqrt(dh);
      ddown = dC * dy_down * r - C * half_inv_sqrt(dh);
      out.regime = CulvertRegime::PART_FRICTION;
    } else {
      // Critical flow at the outlet.
      q = qc;
      dup = dqc * dy_up;
      ddown = dqc * dy_down;
      out.regime = CulvertRegime::PART_CRITICAL;
    }
  }
  out.q = sg * q;
  // Bay and sea ends: upstream and downstream, or the other way round.
  if (sg > 0.0f) {
    out.dq_bay = dup;
    out.dq_sea = ddown;
  } else {
    out.dq_bay = -ddown;
    out.dq_sea = -dup;
  }
  out.uv = out.q / (area + EPS);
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
  gate_pass(m);
  weir_pass(m);
  culvert_pass(m);
}
