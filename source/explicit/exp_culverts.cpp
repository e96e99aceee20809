// Culverts of the explicit solver: circular pipes joining two cells, with the discharge
// of a pipe loss from the levels at their ends (never below the invert), running full
// or partly full. The volume of a step moves from one end to the other after the
// end-of-step copy, so both levels of the culvert cells take it; salt and suspended
// sand go with the water at the concentration of the cell it leaves, into the content
// and volume the next transport update starts from, however many steps that is away.
//
// A step moves at most the water the source holds above its bed and the invert less
// the depth floor, and at most the volume that levels the two ends, so an explicit
// step through a short wide pipe never overshoots.
#include <algorithm>
#include <cmath>

#include "explicit/exp_step.h"
#include "model/model.h"

namespace {

// The discharge (m3/s, positive from the first cell to the second) of a pipe of
// diameter d, invert z, length len and wall friction n between levels eta1 and eta2.
float culvert_flow(float eta1, float eta2, float d, float z, float len, float n) {
  const float h1 = std::max(eta1, z), h2 = std::max(eta2, z);
  const float dh = h1 - h2, hm = 0.5f * (h1 + h2);
  if (z >= hm || !(d > 0.0f)) return 0.0f;
  float a = 0.7853982f * d * d, p = 3.1415927f * d;
  if (!(hm > z + d)) {
    const float y = (hm - z) / d;
    a *= y * (0.43f + y * (1.72f - 1.15f * y));
    p *= y * (2.15f + y * (2.15f * y - 3.3f));
  }
  if (!(a > 0.0f) || !(p > 0.0f)) return 0.0f;
  const float r = a / p;
  const float k = 0.091836728f + 6.25f * len * n * n / std::pow(r, 1.33f);
  const float q = a * std::sqrt(std::fabs(dh) / k);
  return dh < 0.0f ? -q : q;
}

// A culvert's share of a transported quantity: its concentration C and the water
// volume VOL that goes with it since the quantity's last update, whose content C VOL the
// next update starts from. The pipe takes v of water at the source's concentration out
// of the source's volume (the concentration there stays) and adds it to the receiving
// cell's content and volume, so the update finds the content the pipe moved and the
// volume of the level the pipe left. A source whose volume since its last update holds
// less than v gives all its content and keeps a tenth of the drying depth of volume.
template <class C, class V>
void carry(C& c_from, V& vol_from, C& c_to, V& vol_to, double v, double floor_volume) {
  const double v_from = vol_from, v_to = std::max(static_cast<double>(vol_to), 0.0);
  const double left = std::max(v_from - v, std::min(floor_volume, v_from));
  const double content = static_cast<double>(c_from) * (v_from - left);
  vol_from = static_cast<V>(left);
  const double v1 = v_to + v;
  if (v1 > 0.0) c_to = static_cast<C>((static_cast<double>(c_to) * v_to + content) / v1);
  vol_to = static_cast<V>(v1);
}

}  // namespace

float EXP_CULVERT_FLOW(float eta1, float eta2, float d, float z, float len, float n) {
  return culvert_flow(eta1, eta2, d, z, len, n);
}

void UPDATE_CULVERTS(Model& m) {
  EXP_STRUCTURES_DEF& s = m.expstruct;
  if (!s.struct_on || !s.cul_on) return;
  CULVERT_LIST& cl = s.CULS;
  EXP_GLOBAL_DEF& e = m.exp;
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const float dt = e.dtexp;
  const double floor = 0.1 * static_cast<double>(e.hdry);
  const auto area = [&](int c) { return static_cast<double>(g.DX(c)) * g.DY(c); };

  for (int k = 1; k <= cl.N; ++k) {
    const int c1 = cl.CELLS1(k), c2 = cl.CELLS2(k);
    float q = culvert_flow(f.ETA(c1), f.ETA(c2), cl.DIA(k), cl.INVERT(k), cl.LENGTH(k), cl.FRIC(k));
    if (q > 0.0f && f.IWET(c1) == 0) q = 0.0f;
    if (q < 0.0f && f.IWET(c2) == 0) q = 0.0f;
    cl.FLOW(k) = q;
  }
  EXP_TRANSPORT_DEF& tr = m.exptrans;
  SAL_DEF& sal = m.sal;
  const bool salt = sal.SALTRANS && tr.SALT.allocated();
  const bool sand = e.ad_on && tr.ADSS.allocated();
  for (int k = 1; k <= cl.N; ++k) {
    const int c1 = cl.CELLS1(k), c2 = cl.CELLS2(k);
    const float q = cl.FLOW(k);
    if (q == 0.0f) continue;
    const int from = q > 0.0f ? c1 : c2, to = q > 0.0f ? c2 : c1;
    const double a1 = area(from), a2 = area(to);
    const float z = cl.INVERT(k);
    // What the source can give, and what levels the two ends (levels as moved so far).
    const double above = e.ETAN(from) - std::max(static_cast<double>(g.ZB(from)), static_cast<double>(z)) - floor;
    const double level =
        (static_cast<double>(std::max(e.ETAN(from), z)) - std::max(e.ETAN(to), z)) * a1 * a2 / (a1 + a2);
    const double v = std::max(0.0, std::min({std::fabs(static_cast<double>(q)) * dt, above * a1, level}));
    cl.FLOW(k) = static_cast<float>(q > 0.0f ? v / dt : -v / dt);
    // The water leaves at the concentration of its source and mixes into the receiving cell.
    e.ETAN(from) = static_cast<float>(e.ETAN(from) - v / a1);
    e.ETAN(to) = static_cast<float>(e.ETAN(to) + v / a2);
    if (salt) carry(sal.SAL(from), tr.SALT(from).VOL, sal.SAL(to), tr.SALT(to).VOL, v, floor * a1);
    if (sand) {
      ADSS_RECORD &s1 = tr.ADSS(from), &s2 = tr.ADSS(to);
      carry(s1.CONC, s1.VOL, s2.CONC, s2.VOL, v, floor * a1);
    }
  }
  for (int j = 1; j <= cl.NCELLUI; ++j) {
    const int c = cl.CELLUI(j);
    f.ETA(c) = e.ETAN(c);
  }
}
