// Terms of the structures in the implicit flow equations, and their hooks in the face
// velocities, the eddy viscosity and the ponding mark.
//
// Continuity (STRUCT_PP): the discharge q L of a gate or weir cell of method 1 (a dry
// cell) leaves its bay-side neighbour and enters its sea-side one, each side linearised
// in its own correction; a culvert takes Q + a PP(bay end) + b PP(sea end) from its bay
// end to its sea end; a wet rubble-mound cell stores water in its pores only. The first
// discharge evaluation after the solve (STRUCT_MOVED) keeps what that linearisation
// moved at the solved corrections. Momentum (STRUCT_UV): the neighbours of a
// method-1 cell lose their coupling to it and the downstream one receives the jet;
// method-2 cells and their bay and sea neighbours feel a Manning friction with the
// structure's coefficient; a culvert's outflow end receives its jet; rubble-mound cells
// keep only the time derivative and the surface slope, with a Forchheimer drag; these
// two drags, of both components alike, enter the velocity response of the pressure
// correction too. Transported scalars (STRUCT_SAL, STRUCT_SCALAR, STRUCT_SCALAR_SOURCE, STRUCT_CTK):
// the water a structure moved in continuity brings the value of the side it comes from
// (salinity, temperature, the suspended part of a sediment class) into the cells it
// enters; the side it leaves needs no term for a dissolved scalar, the scalar's storage
// being the old depth's with continuity substituted, and keeps back the sediment that
// does not pass. Carried by the very water continuity moved, the scalar keeps its mass
// as the water does. Bed (STRUCT_DZB, STRUCT_HARDZB): no bed change at gates and
// weirs, the change of a rubble mound fills its pores, and a gate's bottom is a hard
// bottom.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "structures/structures.h"

namespace {

constexpr float PI_SP = 3.1415927f;
constexpr float MANNING_DEPTH_EXP = 0.33333f;

// Calls f for every open cell entry of the method-`meth` tide gates and every cell
// entry of the method-`meth` weirs, with the structure's bay and sea codes, its
// discharge per unit width, derivatives and coefficients, and the entry's kind and
// index in its list.
enum class LineKind { GATE, WEIR };
struct LineCell {
  int c, bay, sea;
  float q, dup, ddown, coef1, coef2, clat;
  LineKind kind;
  int j;
};
template <class F>
void for_line_cells(const STRUCT_DEF& s, int meth, F&& f) {
  for (int i = 1; i <= s.NUMTIDEGATE; ++i) {
    if (s.METHTIDEGATE(i) != meth) continue;
    for (int j = s.NTIDEGATE(i - 1) + 1; j <= s.NTIDEGATE(i); ++j)
      if (s.OPENTIDEGATE(j) == 1)
        f(LineCell{s.IDTIDEGATE(j), s.ORIENTTGBAY(i), s.ORIENTTGSEA(i), s.QTIDEGATE(j), s.DQTGDZUP(j),
                   s.DQTGDZDOWN(j), s.COEFTIDEGATE(i, 1), s.COEFTIDEGATE(i, 2), s.COEFTGLATERAL(j), LineKind::GATE,
                   j});
  }
  for (int i = 1; i <= s.NUMWEIR; ++i) {
    if (s.METHWEIR(i) != meth) continue;
    for (int j = s.NWEIR(i - 1) + 1; j <= s.NWEIR(i); ++j)
      f(LineCell{s.IDWEIR(j), s.ORIENTWEIRBAY(i), s.ORIENTWEIRSEA(i), s.QWEIR(j), s.DQWEIRDZUP(j),
                 s.DQWEIRDZDOWN(j), s.COEFWEIR(i, 1), s.COEFWEIR(i, 2), s.COEFWEIRLATERAL(j), LineKind::WEIR, j});
  }
}

// The water moved across the faces of a line cell, from the last solve.
Array2<float>& moved_of(STRUCT_DEF& s, const LineCell& x) {
  return x.kind == LineKind::GATE ? s.QTGMOVED : s.QWEIRMOVED;
}
const Array2<float>& moved_of(const STRUCT_DEF& s, const LineCell& x) {
  return x.kind == LineKind::GATE ? s.QTGMOVED : s.QWEIRMOVED;
}

// A bay or sea face of a method-1 cell in continuity: the water crossing it from the
// bay side to the sea side is q + dpp PP(nb), with nb the neighbour across the face and
// each side linearised in its own level (the upstream derivative on the side the water
// comes from, the downstream one on the side it goes to; at q = 0 both the upstream).
// `side` is -1 for a bay face (nb loses that water), +1 for a sea face (nb gains it),
// 0 for any other face.
struct FaceTerm {
  int side = 0;
  float q = 0.0f, dpp = 0.0f;
};
FaceTerm line_face(const LineCell& x, int d, float L, float grav) {
  FaceTerm t;
  if (d == x.bay) {
    t.side = -1;
    t.dpp = std::fabs(x.q < 0.0f ? x.ddown : x.dup) * L / grav;
  } else if (d == x.sea) {
    t.side = 1;
    t.dpp = -std::fabs(x.q > 0.0f ? x.ddown : x.dup) * L / grav;
  } else {
    return t;
  }
  t.q = x.q * L;
  return t;
}

// True when cell c is one of the cells of rubble mound r.
bool in_mound(const STRUCT_DEF& s, int r, int c) {
  for (int j = s.NRUBMOUND(r - 1) + 1; j <= s.NRUBMOUND(r); ++j)
    if (s.IDRUBMOUND(j) == c) return true;
  return false;
}

}  // namespace

// ---- Pressure correction ---------------------------------------------------------------

void STRUCT_PP(Model& m) {
  STRUCT_DEF& s = m.strc;
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const float grav = f.GRAV;
  // The state the solve starts from, for the water it moves (when the set-up made room).
  const bool record = s.PASSEMBLY.size() >= g.NCELLSD;

  // Gates and weirs of method 1: out of the bay-side neighbour, into the sea-side one;
  // each side's diagonal takes the derivative by its own level.
  for_line_cells(s, 1, [&](const LineCell& x) {
    for (int k = 1; k <= g.NCFACE(x.c); ++k) {
      const int nb = g.CELL2CELL(k, x.c);
      const FaceTerm t = line_face(x, g.IDIRFACE(k, x.c), g.DS(k, x.c), grav);
      if (t.side == 0) continue;
      f.SU(nb) += static_cast<float>(t.side) * t.q;
      f.SP(nb) += static_cast<float>(t.side) * t.dpp;
      if (record) s.PASSEMBLY(nb) = f.P(nb);
    }
  });

  // Culverts: the discharge linearised in the corrections of both ends.
  for (int i = 1; i <= s.NUMCULVERT; ++i) {
    const int c1 = s.IDCULVERT(i, 1), c2 = s.IDCULVERT(i, 2);
    const float Q = s.QCULVERT(i), a = s.DQCVDZUP(i) / grav, b = s.DQCVDZDOWN(i) / grav;
    f.SU(c1) -= Q;
    f.SU(c2) += Q;
    f.SP(c1) -= a;
    f.SP(c2) += b;
    f.SU(c1) -= b * f.PP(c2);
    f.SU(c2) += a * f.PP(c1);
    if (record && s.PPCVASSEMBLY.size1() >= i) {
      s.PASSEMBLY(c1) = f.P(c1);
      s.PASSEMBLY(c2) = f.P(c2);
      s.PPCVASSEMBLY(i, 1) = f.PP(c1);
      s.PPCVASSEMBLY(i, 2) = f.PP(c2);
    }
  }
  if (record) s.MOVED_PENDING = true;

  // Rubble mounds: the solid fraction of a wet cell's storage is taken out again, with
  // the weights the storage term of the time scheme carries.
  const bool three = m.time.TIME_ORDER != 1;
  const float wnew = three ? f.THETA_NEW : 1.0f;
  for (int r = 1; r <= s.NUMRUBMOUND; ++r)
    for (int j = s.NRUBMOUND(r - 1) + 1; j <= s.NRUBMOUND(r); ++j) {
      const int c = s.IDRUBMOUND(j);
      const float C = (1.0f - s.RUBMOUNDPORO(r)) * static_cast<float>(f.IWET(c)) * g.AREAP(c) /
                      (m.time.STEP_DT_SP * grav);
      if (!three) f.SU(c) += C * (f.P(c) - f.P1(c));
      else f.SU(c) += C * (f.THETA_NEW * f.P(c) - f.THETA_OLD1 * f.P1(c) + f.THETA_OLD2 * f.P2(c));
      f.SP(c) += wnew * C;
    }
}

void STRUCT_MOVED(Model& m) {
  STRUCT_DEF& s = m.strc;
  if (!s.MOVED_PENDING) return;
  s.MOVED_PENDING = false;
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const float grav = f.GRAV;
  // The correction the solve found: the correction of the levels moved P by the
  // pressure relaxation times it.
  const float relax = m.solv.RELAX(8);
  auto solved = [&](int c) { return (f.P(c) - s.PASSEMBLY(c)) / relax; };

  s.QTGMOVED.fill(0.0f);
  s.QWEIRMOVED.fill(0.0f);
  for_line_cells(s, 1, [&](const LineCell& x) {
    Array2<float>& moved = moved_of(s, x);
    for (int k = 1; k <= g.NCFACE(x.c); ++k) {
      const FaceTerm t = line_face(x, g.IDIRFACE(k, x.c), g.DS(k, x.c), grav);
      if (t.side != 0) moved(k, x.j) = t.q + t.dpp * solved(g.CELL2CELL(k, x.c));
    }
  });
  for (int i = 1; i <= s.NUMCULVERT; ++i) {
    const int c1 = s.IDCULVERT(i, 1), c2 = s.IDCULVERT(i, 2);
    const float Q = s.QCULVERT(i), a = s.DQCVDZUP(i) / grav, b = s.DQCVDZDOWN(i) / grav;
    s.QCVMOVED(i, 1) = Q + a * solved(c1) + b * s.PPCVASSEMBLY(i, 2);
    s.QCVMOVED(i, 2) = Q + a * s.PPCVASSEMBLY(i, 1) + b * solved(c2);
  }
}

bool STRUCT_MOVES_WATER(const STRUCT_DEF& s) {
  for (int i = 1; i <= s.NUMTIDEGATE; ++i)
    if (s.METHTIDEGATE(i) == 1) return true;
  for (int i = 1; i <= s.NUMWEIR; ++i)
    if (s.METHWEIR(i) == 1) return true;
  return s.NUMCULVERT > 0;
}

namespace {

// The water that leaves neighbour nb across face k of a method-1 cell through the cell:
// a bay face takes the face's discharge out of its neighbour, a sea face gives it to
// its neighbour (negative: the water enters nb). 0 for the other faces.
inline float line_leaving(const GEO_DEF& g, const LineCell& x, const Array2<float>& moved, int k, float grav) {
  const FaceTerm t = line_face(x, g.IDIRFACE(k, x.c), g.DS(k, x.c), grav);
  return -static_cast<float>(t.side) * moved(k, x.j);
}

// A cell's share of the cut: what it passed through the structure and keeps (> 0) or
// received and no longer gets (< 0).
inline void keep(int c, int nc, float kept, Array1<float>& GAIN, Array1<float>& LOSS) {
  if (c < 1 || c > nc) return;
  if (kept > 0.0f) GAIN(c) += kept;
  else LOSS(c) -= kept;
}

}  // namespace

void STRUCT_OUTFLOWS(const Model& m, Array1<float>& OUT) {
  const STRUCT_DEF& s = m.strc;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  const auto add = [&](int c, float out) {
    if (c >= 1 && c <= nc && out > 0.0f) OUT(c) += out;
  };
  for_line_cells(s, 1, [&](const LineCell& x) {
    const Array2<float>& moved = moved_of(s, x);
    if (moved.size2() < x.j) return;
    for (int k = 1; k <= g.NCFACE(x.c); ++k) add(g.CELL2CELL(k, x.c), line_leaving(g, x, moved, k, m.flow.GRAV));
  });
  for (int i = 1; i <= s.NUMCULVERT && i <= s.QCVMOVED.size1(); ++i) {
    add(s.IDCULVERT(i, 1), s.QCVMOVED(i, 1));
    add(s.IDCULVERT(i, 2), -s.QCVMOVED(i, 2));
  }
}

void STRUCT_CUT_MOVED(Model& m, const Array1<float>& R, Array1<float>& GAIN, Array1<float>& LOSS) {
  STRUCT_DEF& s = m.strc;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  const float grav = m.flow.GRAV;
  // The share a cell asks of the structures it passes water through.
  const auto asked = [&](int c, float out) {
    return out > 0.0f && c >= 1 && c <= nc && R(c) > 0.0f ? std::min(R(c), 1.0f) : 0.0f;
  };
  // What is left of a moved discharge q cut by the share r.
  const auto cut_of = [](float q, float r) { return r < 1.0f ? r * q : q; };
  for_line_cells(s, 1, [&](const LineCell& x) {
    Array2<float>& moved = moved_of(s, x);
    if (moved.size2() < x.j) return;
    float r = 0.0f;
    for (int k = 1; k <= g.NCFACE(x.c); ++k)
      r = std::max(r, asked(g.CELL2CELL(k, x.c), line_leaving(g, x, moved, k, grav)));
    if (!(r > 0.0f)) return;
    for (int k = 1; k <= g.NCFACE(x.c); ++k) {
      const float out = line_leaving(g, x, moved, k, grav);
      if (out == 0.0f) continue;
      const float cut = cut_of(moved(k, x.j), r);
      moved(k, x.j) -= cut;
      keep(g.CELL2CELL(k, x.c), nc, out > 0.0f ? std::fabs(cut) : -std::fabs(cut), GAIN, LOSS);
    }
  });
  for (int i = 1; i <= s.NUMCULVERT && i <= s.QCVMOVED.size1(); ++i) {
    const int c1 = s.IDCULVERT(i, 1), c2 = s.IDCULVERT(i, 2);
    const float r = std::max(asked(c1, s.QCVMOVED(i, 1)), asked(c2, -s.QCVMOVED(i, 2)));
    if (!(r > 0.0f)) continue;
    const float cut1 = cut_of(s.QCVMOVED(i, 1), r), cut2 = cut_of(s.QCVMOVED(i, 2), r);
    s.QCVMOVED(i, 1) -= cut1;
    s.QCVMOVED(i, 2) -= cut2;
    keep(c1, nc, cut1, GAIN, LOSS);
    keep(c2, nc, -cut2, GAIN, LOSS);
  }
}

void STRUCT_RESTORE(Model& m) {
  STRUCT_DEF& s = m.strc;
  for (int i = 1; i <= s.NUMCULVERT; ++i) s.QCULVERT(i) = s.QCULVERT1(i);
  s.MOVED_PENDING = false;
}

// ---- Transported scalars ---------------------------------------------------------------

namespace {

// The water the last solve moved through one gate or weir cell: the side it leaves
// (bay or sea code) and the sign turning the bay-to-sea discharges of the faces into
// water leaving a sending neighbour or entering a receiving one. A face of both
// orientations counts on the bay side.
struct LineDelivery {
  const Array2<float>* moved = nullptr;
  int from = 0;
  float dir = 1.0f;
  bool have() const { return moved != nullptr; }
};
LineDelivery line_delivery(const GEO_DEF& g, const Array2<float>& moved, const LineCell& x) {
  LineDelivery d;
  if (moved.size2() < x.j) return d;
  d.moved = &moved;
  float net = 0.0f;
  for (int k = 1; k <= g.NCFACE(x.c); ++k) net += moved(k, x.j);
  d.from = net >= 0.0f ? x.bay : x.sea;
  d.dir = net >= 0.0f ? 1.0f : -1.0f;
  return d;
}
// The water entering the neighbour across face k of the cell (0 unless that face is on
// the receiving side; a receiving face the water left by counts nothing, the neighbour
// losing that water with its own value).
float entering(const GEO_DEF& g, const LineDelivery& d, const LineCell& x, int k) {
  const int dk = g.IDIRFACE(k, x.c);
  if (!d.have() || (dk != x.bay && dk != x.sea) || dk == d.from) return 0.0f;
  return std::max(0.0f, d.dir * (*d.moved)(k, x.j));
}
// The water leaving the neighbour across face k (0 unless that face is on the sending
// side).
float leaving(const GEO_DEF& g, const LineDelivery& d, const LineCell& x, int k) {
  if (!d.have() || g.IDIRFACE(k, x.c) != d.from) return 0.0f;
  return std::max(0.0f, d.dir * (*d.moved)(k, x.j));
}

// The water the last solve moved through culvert i: the end it leaves, the end it
// enters, what left the one and what entered the other.
struct CulvertDelivery {
  int up = 0, down = 0;
  float sent = 0.0f, received = 0.0f;
};
CulvertDelivery culvert_delivery(const STRUCT_DEF& s, int i) {
  CulvertDelivery d;
  const float out1 = s.QCVMOVED(i, 1), in2 = s.QCVMOVED(i, 2);
  const bool ebb = out1 + in2 >= 0.0f;
  d.up = ebb ? s.IDCULVERT(i, 1) : s.IDCULVERT(i, 2);
  d.down = ebb ? s.IDCULVERT(i, 2) : s.IDCULVERT(i, 1);
  d.sent = std::max(0.0f, ebb ? out1 : -in2);
  d.received = std::max(0.0f, ebb ? in2 : -out1);
  return d;
}

// The matrix terms of a transported scalar of which the fraction rs(c) passes the
// structures (1 for a dissolved scalar): the neighbours of a gate or weir cell lose
// their coupling to it whatever the discharge; each cell the water enters takes it
// into its diagonal (SP -= water); each cell it leaves keeps back what does not pass
// (SP += water (1 - rs)). A closed gate cell changes nothing.
template <class Rs>
void scalar_matrix(Model& m, Rs&& rs) {
  const STRUCT_DEF& s = m.strc;
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const int n = g.NCELLS;
  auto active = [&](int c) { return c >= 1 && c <= n; };
  for_line_cells(s, 1, [&](const LineCell& x) {
    const LineDelivery d = line_delivery(g, moved_of(s, x), x);
    for (int k = 1; k <= g.NCFACE(x.c); ++k) {
      const int nb = g.CELL2CELL(k, x.c), dk = g.IDIRFACE(k, x.c);
      if ((dk != x.bay && dk != x.sea) || !active(nb)) continue;
      f.ACOEF(g.LLEC2LLEC(k, x.c), nb) = 0.0f;
      f.SP(nb) -= entering(g, d, x, k);
      const float out = leaving(g, d, x, k);
      if (out > 0.0f) f.SP(nb) += out * (1.0f - rs(nb));
    }
  });
  for (int i = 1; i <= s.NUMCULVERT && s.QCVMOVED.size1() >= i; ++i) {
    const CulvertDelivery d = culvert_delivery(s, i);
    if (!active(d.up) || !active(d.down)) continue;
    f.SP(d.down) -= d.received;
    if (d.sent > 0.0f) f.SP(d.up) += d.sent * (1.0f - rs(d.up));
  }
}

// The source of that scalar, of values phi(c): each receiving cell gains its water
// with the passing value of the side it comes from, the mean of rs phi over the
// sending cells weighted by the water each gave (their plain mean when none gave any);
// for a culvert rs phi of its upstream end.
template <class Phi, class Rs>
void scalar_source(Model& m, Phi&& phi, Rs&& rs, Array1<float>& su) {
  const STRUCT_DEF& s = m.strc;
  const GEO_DEF& g = m.geo;
  const int n = g.NCELLS;
  auto active = [&](int c) { return c >= 1 && c <= n; };
  for_line_cells(s, 1, [&](const LineCell& x) {
    const LineDelivery d = line_delivery(g, moved_of(s, x), x);
    if (!d.have()) return;
    double given = 0.0, load = 0.0, sum = 0.0;
    int senders = 0;
    for (int k = 1; k <= g.NCFACE(x.c); ++k) {
      if (g.IDIRFACE(k, x.c) != d.from) continue;
      const int nb = g.CELL2CELL(k, x.c);
      const double v = static_cast<double>(rs(nb)) * phi(nb), w = leaving(g, d, x, k);
      given += w;
      load += w * v;
      sum += v;
      ++senders;
    }
    if (senders == 0) return;
    const float value = static_cast<float>(given > 0.0 ? load / given : sum / senders);
    for (int k = 1; k <= g.NCFACE(x.c); ++k) {
      const int nb = g.CELL2CELL(k, x.c);
      if (active(nb)) su(nb) += entering(g, d, x, k) * value;
    }
  });
  for (int i = 1; i <= s.NUMCULVERT && s.QCVMOVED.size1() >= i; ++i) {
    const CulvertDelivery d = culvert_delivery(s, i);
    if (active(d.up) && active(d.down)) su(d.down) += d.received * rs(d.up) * phi(d.up);
  }
}

}  // namespace

void STRUCT_SAL(Model& m) { STRUCT_SCALAR(m); }

void STRUCT_SCALAR(Model& m) {
  scalar_matrix(m, [](int) { return 1.0f; });
}

void STRUCT_SCALAR_SOURCE(Model& m, const Array1<float>& phi, Array1<float>& su) {
  scalar_source(m, [&](int c) { return phi(c); }, [](int) { return 1.0f; }, su);
}

void STRUCT_CTK(Model& m, int ks) {
  const SED_DEF& s = m.sed;
  auto rs = [&](int c) { return s.RSK(c, ks); };
  scalar_matrix(m, rs);
  scalar_source(m, [&](int c) { return s.CTK(c, ks); }, rs, m.flow.SU);
}

// ---- Bed change and hard bottom ------------------------------------------------------

void STRUCT_DZB(Model& m) {
  const STRUCT_DEF& s = m.strc;
  SED_DEF& sed = m.sed;
  const bool classes = sed.NSED > 1 && sed.DZBK.allocated();
  auto zero = [&](int c) {
    sed.DZB(c) = 0.0f;
    if (classes)
      for (int k = 1; k <= sed.NSED; ++k) sed.DZBK(c, k) = 0.0f;
  };
  // No bed change at gate and weir cells, whatever their method and state.
  for (int j = 1; s.NUMTIDEGATE > 0 && j <= s.NTIDEGATE(s.NUMTIDEGATE); ++j) zero(s.IDTIDEGATE(j));
  for (int j = 1; s.NUMWEIR > 0 && j <= s.NWEIR(s.NUMWEIR); ++j) zero(s.IDWEIR(j));
  // In a rubble mound the change fills the pores only: divided by the mound's porosity.
  for (int r = 1; r <= s.NUMRUBMOUND; ++r) {
    const float poro = s.RUBMOUNDPORO(r);
    for (int j = s.NRUBMOUND(r - 1) + 1; j <= s.NRUBMOUND(r); ++j) {
      const int c = s.IDRUBMOUND(j);
      sed.DZB(c) /= poro;
      if (classes)
        for (int k = 1; k <= sed.NSED; ++k) sed.DZBK(c, k) /= poro;
    }
  }
}

void STRUCT_HARDZB(Model& m) {
  const STRUCT_DEF& s = m.strc;
  SED_DEF& sed = m.sed;
  // The bottom of a tide gate is a hard bottom.
  for (int i = 1; i <= s.NUMTIDEGATE; ++i)
    for (int j = s.NTIDEGATE(i - 1) + 1; j <= s.NTIDEGATE(i); ++j) {
      const int c = s.IDTIDEGATE(j);
      sed.HARDZB(c) = std::max(sed.HARDZB(c), s.ELEVTIDEGATE(i));
    }
}

// ---- Momentum --------------------------------------------------------------------------

void STRUCT_UV(Model& m) {
  const STRUCT_DEF& s = m.strc;
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const float grav = f.GRAV, hmin = f.HMIN;
  auto depth = [&](int c) { return std::max(f.H(c), hmin); };

  // Method 1: the neighbours lose their coupling to the structure cell; the normal
  // component exchanges L |q|, and the neighbour downstream receives the jet.
  for_line_cells(s, 1, [&](const LineCell& x) {
    for (int k = 1; k <= g.NCFACE(x.c); ++k) {
      const int nb = g.CELL2CELL(k, x.c), d = g.IDIRFACE(k, x.c), kk = g.LLEC2LLEC(k, x.c);
      const float L = g.DS(k, x.c);
      float qj = 0.0f;
      if (d == x.bay) qj = std::max(0.0f, -x.q);
      else if (d == x.sea) qj = std::max(0.0f, x.q);
      const float sign = d >= 1 && d <= 4 ? GEO_DEF::SIGNFACE[d - 1] : 0.0f;
      const float M = sign * L * qj * qj / depth(nb);
      if (d == 2 || d == 4) {
        f.SU(nb) += M;
        f.SPU(nb) -= L * std::fabs(x.q);
        f.SPV(nb) -= f.ACOEF(kk, nb);
      } else if (d == 1 || d == 3) {
        f.SV(nb) += M;
        f.SPV(nb) -= L * std::fabs(x.q);
        f.SPU(nb) -= f.ACOEF(kk, nb);
      }
      f.ACOEF(kk, nb) = 0.0f;
    }
  });

  // Method 2: Manning friction n^2 g |u| A / h^(1/3) in the cell and in its bay-side and
  // sea-side neighbours, n the coefficient of the flow direction times the cell's share.
  // A drag of both components alike goes into the shared diagonal SP as well, from
  // which the pressure correction takes each cell's velocity response: with the
  // response of the undragged cell, the faces between a dragged cell and its
  // neighbours carry water against the surface slope (and a rubble mound passes more
  // than its Forchheimer law).
  auto friction = [&](int c, float n) {
    return grav * n * n * f.UV(c) * g.AREAP(c) * static_cast<float>(f.IWET(c)) /
           std::pow(depth(c), MANNING_DEPTH_EXP);
  };
  for_line_cells(s, 2, [&](const LineCell& x) {
    float sb = 0.0f, ss = 0.0f;
    int nbay = 0, nsea = 0;
    for (int k = 1; k <= g.NCFACE(x.c); ++k) {
      const int nb = g.CELL2CELL(k, x.c), d = g.IDIRFACE(k, x.c);
      if (d == x.bay) sb += f.P(nb) / grav, ++nbay;
      if (d == x.sea) ss += f.P(nb) / grav, ++nsea;
    }
    const bool ebb = nbay > 0 && nsea > 0 && sb / static_cast<float>(nbay) >= ss / static_cast<float>(nsea);
    const float n = (ebb ? x.coef1 : x.coef2) * x.clat;
    const float F = friction(x.c, n);
    f.SPU(x.c) -= F;
    f.SPV(x.c) -= F;
    f.SP(x.c) -= F;
    for (int k = 1; k <= g.NCFACE(x.c); ++k) {
      const int nb = g.CELL2CELL(k, x.c), d = g.IDIRFACE(k, x.c);
      if (d != x.bay && d != x.sea) continue;
      const float Fn = friction(nb, n);
      f.SPU(nb) -= Fn;
      f.SPV(nb) -= Fn;
      f.SP(nb) -= Fn;
    }
  });

  // Culverts: the jet leaves the outflow end in the direction of the cards.
  for (int i = 1; i <= s.NUMCULVERT; ++i) {
    const float Q = s.QCULVERT(i);
    const int c = Q < 0.0f ? s.IDCULVERT(i, 1) : s.IDCULVERT(i, 2);
    const float theta = Q < 0.0f ? s.ANGLECULVERTBAY(i) : s.ANGLECULVERTSEA(i);
    if (std::fabs(theta - PI_SP) > PI_SP) continue;
    const float M = std::fabs(s.UVCULVERT(i) * Q);
    f.SU(c) += M * std::cos(theta);
    f.SV(c) += M * std::sin(theta);
    f.SPU(c) -= std::fabs(Q);
    f.SPV(c) -= std::fabs(Q);
  }

  // Rubble mounds: time derivative and surface slope only, with the Forchheimer drag
  // (A + B |u|) g h A in the cell and half of it in each neighbour outside the mound,
  // in SP too, as the friction of method 2.
  const bool three = m.time.TIME_ORDER != 1;
  const float rdt = 1.0f / m.time.STEP_DT_SP;
  for (int r = 1; r <= s.NUMRUBMOUND; ++r) {
    const float A = s.RUBMOUNDA(r), B = s.RUBMOUNDB(r);
    for (int j = s.NRUBMOUND(r - 1) + 1; j <= s.NRUBMOUND(r); ++j) {
      const int c = s.IDRUBMOUND(j);
      const float area = g.AREAP(c);
      if (!three) {
        const float t1 = f.H1(c) * area * rdt;
        f.SPUV0(c) = -t1;
        f.SSU0(c) = f.U1(c) * t1;
        f.SSV0(c) = f.V1(c) * t1;
      } else {
        const float t1 = f.H1(c) * f.THETA_OLD1 * area * rdt;
        const float t2 = f.H2(c) * f.THETA_OLD2 * area * rdt;
        f.SPUV0(c) = t2 - t1;
        f.SSU0(c) = f.U1(c) * t1 - f.U2(c) * t2;
        f.SSV0(c) = f.V1(c) * t1 - f.V2(c) * t2;
      }
      f.SU(c) = f.SSU0(c) - f.H(c) * f.DPX(c) * area;
      f.SV(c) = f.SSV0(c) - f.H(c) * f.DPY(c) * area;
      const float F = (A + B * f.UV(c)) * grav * f.H(c) * area * static_cast<float>(f.IWET(c));
      f.SPU(c) -= F;
      f.SPV(c) -= F;
      f.SP(c) -= F;
      for (int k = 1; k <= g.NCFACE(c); ++k) {
        const int nb = g.CELL2CELL(k, c);
        if (nb > g.NCELLS || in_mound(s, r, nb)) continue;
        const float Fn = (A + B * f.UV(nb)) * (0.5f * grav) * f.H(nb) * g.AREAP(nb) * static_cast<float>(f.IWET(nb));
        f.SPU(nb) -= Fn;
        f.SPV(nb) -= Fn;
        f.SP(nb) -= Fn;
      }
    }
  }
}

void STRUCT_VIS(Model& m) {
  const STRUCT_DEF& s = m.strc;
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  // No eddy viscosity across any face of a rubble-mound cell, seen from either side.
  for (int j = 1; s.NUMRUBMOUND > 0 && j <= s.NRUBMOUND(s.NUMRUBMOUND); ++j) {
    const int c = s.IDRUBMOUND(j);
    for (int k = 1; k <= g.NCFACE(c); ++k) {
      f.VISK(k, c) = 0.0f;
      f.VISK(g.LLEC2LLEC(k, c), g.CELL2CELL(k, c)) = 0.0f;
    }
  }
}

// ---- Velocities and ponding ------------------------------------------------------------

void STRUCT_VELBND(Model& m) {
  const STRUCT_DEF& s = m.strc;
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  // The normal velocity of the cell across each bay and sea face of a method-1 cell.
  for_line_cells(s, 1, [&](const LineCell& x) {
    for (int k = 1; k <= g.NCFACE(x.c); ++k) {
      const int nb = g.CELL2CELL(k, x.c), d = g.IDIRFACE(k, x.c);
      if (d != x.bay && d != x.sea) continue;
      if (d % 2 == 0) f.U(nb) *= 2.0f;
      else f.V(nb) *= 2.0f;
    }
  });
}

void STRUCT_POND(Model& m, const Array1<int>& iwet, Array1<int>& ipond) {
  const STRUCT_DEF& s = m.strc;
  const GEO_DEF& g = m.geo;
  // Water on either side of a structure is connected through it.
  auto seed = [&](int c) {
    ipond(c) = iwet(c);
    for (int k = 1; k <= g.NCFACE(c); ++k) {
      const int nb = g.CELL2CELL(k, c);
      if (nb >= 1 && iwet(nb) == 1) ipond(nb) = 1;
    }
  };
  for (int j = 1; s.NUMTIDEGATE > 0 && j <= s.NTIDEGATE(s.NUMTIDEGATE); ++j) seed(s.IDTIDEGATE(j));
  for (int j = 1; s.NUMWEIR > 0 && j <= s.NWEIR(s.NUMWEIR); ++j) seed(s.IDWEIR(j));
  for (int k = 1; k <= s.NUMCULVERT; ++k)
    for (int e = 1; e <= 2; ++e) ipond(s.IDCULVERT(k, e)) = iwet(s.IDCULVERT(k, e));
}
